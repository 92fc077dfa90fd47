#include "ekzsdk/scene/geometry/ekzcluster.h"

#include "ekzsdk/core/ekzquery.h"
#include "ekzsdk/scene/geometry/ekznode.h"

namespace
{
// The stored matrix seen as an affine one and rebuilt from its translation, rotation and scaling.
EkzAMatrix& ReadBack(const EkzMatrix& pStored, EkzAMatrix& pMatrix)
{
    EkzAMatrix lAffine;
    static_cast<EkzDouble4x4&>(lAffine) = pStored;
    pMatrix.SetTRS(lAffine.GetT(), lAffine.GetR(), lAffine.GetS());
    return pMatrix;
}
} // namespace

EkzClassId EkzCluster::ClassId;

EkzCluster::EkzCluster(EkzManager& pManager, const char* pName) : EkzSubDeformer(pManager, pName) {}

EkzClassId EkzCluster::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzCluster::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzCluster>(pManager, pName, pFrom);
}

EkzNode* EkzCluster::GetLink()
{
    return static_cast<EkzNode*>(RootProperty.GetSrcObject(EkzCriteria::ObjectType(EkzNode::ClassId), 0));
}

const EkzNode* EkzCluster::GetLink() const
{
    return const_cast<EkzCluster*>(this)->GetLink();
}

void EkzCluster::SetTransformMatrix(const EkzAMatrix& pMatrix)
{
    mTransform = EkzMatrix(pMatrix);
}

EkzAMatrix& EkzCluster::GetTransformMatrix(EkzAMatrix& pMatrix) const
{
    return ReadBack(mTransform, pMatrix);
}

void EkzCluster::SetTransformLinkMatrix(const EkzAMatrix& pMatrix)
{
    mTransformLink = EkzMatrix(pMatrix);
}

EkzAMatrix& EkzCluster::GetTransformLinkMatrix(EkzAMatrix& pMatrix) const
{
    return ReadBack(mTransformLink, pMatrix);
}

void EkzCluster::SetTransformAssociateModelMatrix(const EkzAMatrix& pMatrix)
{
    mTransformAssociate = EkzMatrix(pMatrix);
}

EkzAMatrix& EkzCluster::GetTransformAssociateModelMatrix(EkzAMatrix& pMatrix) const
{
    return ReadBack(mTransformAssociate, pMatrix);
}
