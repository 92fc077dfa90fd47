#ifndef EKZSDK_FILEIO_EKZ_EKZRUNTIMECLASS_H
#define EKZSDK_FILEIO_EKZ_EKZRUNTIMECLASS_H

#include "ekzsdk/core/base/ekzstring.h"
#include "ekzsdk/core/ekzclassid.h"

class EkzManager;

// The class a native reader makes for a record of file type and subtype whose row names only a
// base class T: a definition class for the three special types, else the class registered for
// the type and subtype, else a class named like the subtype or the type. A class found this way
// counts only when it is T or derives from it; otherwise, and when none is found, a class
// "<type>_<subtype>" derived from T is found or registered, so that the object remembers the
// record's type and subtype.
template <class T>
EkzClassId CheckRuntimeClass(const T* pWitness, const EkzString& pType, const EkzString& pSubType,
                             EkzManager& pManager);

// The EkzObject form.
EkzClassId CheckRuntimeClass(const EkzString& pType, const EkzString& pSubType, EkzManager& pManager);

#endif
