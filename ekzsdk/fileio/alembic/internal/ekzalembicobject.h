#ifndef EKZSDK_FILEIO_ALEMBIC_INTERNAL_EKZALEMBICOBJECT_H
#define EKZSDK_FILEIO_ALEMBIC_INTERNAL_EKZALEMBICOBJECT_H

#include "ekzsdk/core/base/ekzstring.h"
#include "ekzsdk/core/base/ekztime.h"

#include <vector>

class EkzAbcArchive;
class EkzObject;
class AlembicObjectImp;

// One handled object of an open archive: its schema, its scalar and array properties in one
// flat list each (depth first, leaf names), and its sample count and time range.
class EkzAlembicObject
{
public:
    EkzAlembicObject(const EkzAbcArchive& pArchive, int pObject);
    ~EkzAlembicObject();
    EkzAlembicObject(const EkzAlembicObject&) = delete;
    EkzAlembicObject& operator=(const EkzAlembicObject&) = delete;

    // The archive object the wrapper reads, or -1 when it follows no known schema.
    int GetPtr() const;
    bool IsAnimated() const;
    EkzTime GetStartTime() const;
    EkzTime GetEndTime() const;
    int GetNumSamples() const;

    // Property kinds, as archive property indices.
    enum EKind
    {
        eScalar,
        eArray
    };
    int GetPropertyCount(EKind pKind) const;
    // The archive property at the index, or -1.
    int GetProperty(EKind pKind, int pIndex) const;
    int FindProperty(EKind pKind, const EkzString& pName) const;

    EkzObject* mSceneObject;

private:
    AlembicObjectImp* mImp;
};

#endif
