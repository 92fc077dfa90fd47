#ifndef EKZSDK_CORE_EKZSTRINGOBJECTMAP_H
#define EKZSDK_CORE_EKZSTRINGOBJECTMAP_H

#include "ekzsdk/core/base/ekzmap.h"
#include "ekzsdk/core/base/ekzredblacktree.h"
#include "ekzsdk/core/base/ekzstring.h"

class EkzObject;

// Objects by name, in byte-wise key order: what the native readers use to find what they read
// by name and to drop duplicates. The map owns copies of its keys, never the objects.
typedef EkzObjectMap<EkzString, EkzStringCompare> EkzStringObjectMap;

#endif
