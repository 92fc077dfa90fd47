#include "ekzsdk/scene/geometry/ekzmesh.h"

EkzClassId EkzMesh::ClassId;

EkzMesh::EkzMesh(EkzManager& pManager, const char* pName) : EkzGeometry(pManager, pName) {}

EkzClassId EkzMesh::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzMesh::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzMesh>(pManager, pName, pFrom);
}

EkzNodeAttribute::EType EkzMesh::GetAttributeType() const
{
    return eMesh;
}

int EkzMesh::GetPolygonCount() const
{
    return 0;
}

int EkzMesh::GetPolygonSize(int) const
{
    return -1;
}
