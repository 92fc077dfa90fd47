#ifndef HX_BASE_UTILITY_HXUTILITY_H
#define HX_BASE_UTILITY_HXUTILITY_H

// The bottom layer of the point-cache library: strings, characters, file names, errors,
// hashes, files, temporary files and the block allocator.
#include "hx/Base/Utility/hxcharacters.h"
#include "hx/Base/Utility/hxerror.h"
#include "hx/Base/Utility/hxfile.h"
#include "hx/Base/Utility/hxfilename.h"
#include "hx/Base/Utility/hxfsallocator.h"
#include "hx/Base/Utility/hxhash.h"
#include "hx/Base/Utility/hxstring.h"
#include "hx/Base/Utility/hxtempfile.h"

#endif
