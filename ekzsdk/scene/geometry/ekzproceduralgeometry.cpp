#include "ekzsdk/scene/geometry/ekzproceduralgeometry.h"

EkzClassId EkzProceduralGeometry::ClassId;

EkzProceduralGeometry::EkzProceduralGeometry(EkzManager& pManager, const char* pName)
    : EkzGeometry(pManager, pName)
{
}

EkzClassId EkzProceduralGeometry::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzProceduralGeometry::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzProceduralGeometry>(pManager, pName, pFrom);
}
