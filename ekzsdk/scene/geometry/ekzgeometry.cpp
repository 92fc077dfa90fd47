#include "ekzsdk/scene/geometry/ekzgeometry.h"

#include "ekzsdk/core/ekzquery.h"

EkzClassId EkzGeometry::ClassId;

EkzGeometry::EkzGeometry(EkzManager& pManager, const char* pName) : EkzGeometryBase(pManager, pName) {}

EkzClassId EkzGeometry::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzGeometry::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzGeometry>(pManager, pName, pFrom);
}

int EkzGeometry::AddDeformer(EkzDeformer* pDeformer)
{
    if (!pDeformer)
        return -1;
    const int lIndex = GetDeformerCount();
    return RootProperty.ConnectSrcObject(pDeformer) ? lIndex : -1;
}

int EkzGeometry::GetDeformerCount() const
{
    return RootProperty.GetSrcObjectCount(EkzCriteria::ObjectType(EkzDeformer::ClassId));
}

EkzDeformer* EkzGeometry::GetDeformer(int pIndex, EkzStatus* pStatus) const
{
    if (pStatus)
        pStatus->Clear();
    if (pIndex < 0 || pIndex >= GetDeformerCount())
    {
        if (pStatus)
            pStatus->SetCode(EkzStatus::eIndexOutOfRange);
        return nullptr;
    }
    return static_cast<EkzDeformer*>(
        RootProperty.GetSrcObject(EkzCriteria::ObjectType(EkzDeformer::ClassId), pIndex));
}

int EkzGeometry::GetDeformerCount(EkzDeformer::EDeformerType pType) const
{
    if (pType == EkzDeformer::eUnknown)
        return GetDeformerCount();
    const int lCount = GetDeformerCount();
    int lTyped = 0;
    for (int i = 0; i < lCount; ++i)
    {
        EkzDeformer* lDeformer = GetDeformer(i);
        if (lDeformer && lDeformer->GetDeformerType() == pType)
            ++lTyped;
    }
    return lTyped;
}

EkzDeformer* EkzGeometry::GetDeformer(int pIndex, EkzDeformer::EDeformerType pType, EkzStatus* pStatus) const
{
    if (pType == EkzDeformer::eUnknown)
        return GetDeformer(pIndex, pStatus);
    const int lCount = GetDeformerCount();
    int lTyped = 0;
    for (int i = 0; i < lCount; ++i)
    {
        EkzDeformer* lDeformer = GetDeformer(i);
        if (!lDeformer || lDeformer->GetDeformerType() != pType)
            continue;
        if (lTyped == pIndex)
        {
            if (pStatus)
                pStatus->Clear();
            return lDeformer;
        }
        ++lTyped;
    }
    if (pStatus)
        pStatus->SetCode(EkzStatus::eFailure, "Cannot retrieve deformer");
    return nullptr;
}
