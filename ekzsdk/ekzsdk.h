#ifndef EKZSDK_EKZSDK_H
#define EKZSDK_EKZSDK_H

// Every public header of the SDK. Keep one line per header, grouped by folder.

// core/arch
#include "ekzsdk/core/arch/ekztypes.h"
#include "ekzsdk/core/arch/ekzalloc.h"
#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/arch/ekzfilestatus.h"

// core/base
#include "ekzsdk/core/base/ekzstring.h"
#include "ekzsdk/core/base/ekzarray.h"
#include "ekzsdk/core/base/ekzcontainerallocators.h"
#include "ekzsdk/core/base/ekzdynamicarray.h"
#include "ekzsdk/core/base/ekzpair.h"
#include "ekzsdk/core/base/ekzredblacktree.h"
#include "ekzsdk/core/base/ekzmap.h"
#include "ekzsdk/core/base/ekzset.h"
#include "ekzsdk/core/base/ekzhashmap.h"
#include "ekzsdk/core/base/ekzutils.h"
#include "ekzsdk/core/base/ekzfolder.h"
#include "ekzsdk/core/base/ekzfile.h"
#include "ekzsdk/core/base/ekzmultimap.h"
#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/core/base/ekzstringlist.h"
#include "ekzsdk/core/base/ekzutf8.h"
#include "ekzsdk/core/base/ekztimecode.h"
#include "ekzsdk/core/base/ekztime.h"
#include "ekzsdk/core/base/ekzlocalization.h"

// core/sync
#include "ekzsdk/core/sync/ekzsync.h"

// core
#include "ekzsdk/core/ekzsystemunit.h"
#include "ekzsdk/core/ekzpropertytypes.h"
#include "ekzsdk/core/ekzpropertydef.h"
#include "ekzsdk/core/ekztypeids.h"
#include "ekzsdk/core/ekzvectortypes.h"
#include "ekzsdk/core/ekzconnectionpoint.h"
#include "ekzsdk/core/ekzstream.h"
#include "ekzsdk/core/ekzsymbol.h"
#include "ekzsdk/core/ekzevent.h"
#include "ekzsdk/core/ekzpropertypage.h"
#include "ekzsdk/core/ekzpropertyhandle.h"
#include "ekzsdk/core/ekzdatatypes.h"
#include "ekzsdk/core/ekzobject.h"
#include "ekzsdk/core/ekzmanager.h"

// core/math
#include "ekzsdk/core/math/ekzmath.h"
#include "ekzsdk/core/math/ekzvector2.h"
#include "ekzsdk/core/math/ekzvector4.h"
#include "ekzsdk/core/math/ekzquaternion.h"
#include "ekzsdk/core/math/ekzaffinematrix.h"
#include "ekzsdk/core/math/ekzmatrix.h"
#include "ekzsdk/core/math/ekztransforms.h"

// scene/shading
#include "ekzsdk/scene/shading/xmlHelper.h"

#endif
