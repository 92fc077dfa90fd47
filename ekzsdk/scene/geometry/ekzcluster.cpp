/*
 * Ties a set of weighted control points to a link node and keeps the matrices that belong to the
 * binding. The link and the associate model are object connections, with their names stored beside
 * them, while matrices, user data and control points are plain members. Indices and weights live
 * in two parallel arrays that must be changed together. Reset brings all of this back to the start
 * state, and both Construct and Copy rely on it.
 */
#include "ekzsdk/scene/geometry/ekzcluster.h"

#include "ekzsdk/core/ekzdatatypes.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzquery.h"
#include "ekzsdk/scene/geometry/ekznode.h"

namespace
{
// The stored matrix seen as an affine one and rebuilt from its translation, rotation and scaling.
EkzAMatrix& ReadBack(const EkzMatrix& pStored, EkzAMatrix& pMatrix)
{
    // The elements are assigned through the 4x4 base so that they arrive unchanged. Rebuilding
    // from the three parts then drops what they cannot express, such as shear, so a getter may
    // differ from the stored matrix.
    EkzAMatrix lAffine;
    static_cast<EkzDouble4x4&>(lAffine) = pStored;
    pMatrix.SetTRS(lAffine.GetT(), lAffine.GetR(), lAffine.GetS());
    return pMatrix;
}
} // namespace

EkzClassId EkzCluster::ClassId;

EkzCluster::EkzCluster(EkzManager& pManager, const char* pName)
    : EkzSubDeformer(pManager, pName), mLinkMode(eAdditive), mIsTransformParentSet(false)
{
}

EkzCluster::~EkzCluster() {}

EkzClassId EkzCluster::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzCluster::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzCluster>(pManager, pName, pFrom, ePropertiesOnce);
}

EkzCluster* EkzCluster::Create(EkzManager* pManager, const char* pName)
{
    return pManager ? static_cast<EkzCluster*>(pManager->CreateNewObjectFromClassId(ClassId, pName))
                    : nullptr;
}

EkzCluster* EkzCluster::Create(EkzObject* pContainer, const char* pName)
{
    if (!pContainer || !pContainer->GetEkzManager())
        return nullptr;
    return static_cast<EkzCluster*>(
        pContainer->GetEkzManager()->CreateNewObjectFromClassId(ClassId, pName, pContainer));
}

// The base class goes first because Reset works on RootProperty and SrcModelReference.
void EkzCluster::Construct(const EkzObject* pFrom)
{
    EkzSubDeformer::Construct(pFrom);
    Reset();
}

void EkzCluster::ConstructProperties(bool pForceSet)
{
    EkzSubDeformer::ConstructProperties(pForceSet);
    SrcModelReference.StaticInit(this, "SrcModelReference", EkzReferenceObjectDT, nullptr, pForceSet);
}

// Null is ignored, so this cannot remove a link; Reset does that. The cast is needed because
// connecting takes a non-const node.
void EkzCluster::SetLink(const EkzNode* pNode)
{
    if (!pNode)
        return;
    RootProperty.ConnectSrcObject(const_cast<EkzNode*>(pNode));
    // The name is taken at this moment; renaming the node later does not change it.
    mLinkName = pNode->GetName();
}

// The criteria let only nodes through, which is what makes the cast valid. The first match is the
// link, and null means there is none.
EkzNode* EkzCluster::GetLink()
{
    return static_cast<EkzNode*>(RootProperty.GetSrcObject(EkzCriteria::ObjectType(EkzNode::ClassId), 0));
}

const EkzNode* EkzCluster::GetLink() const
{
    return const_cast<EkzCluster*>(this)->GetLink();
}

// The set request comes first, as the property may refuse a change. Old sources are disconnected
// before the new one is connected because GetAssociateModel reads source 0.
void EkzCluster::SetAssociateModel(EkzNode* pNode)
{
    if (SrcModelReference.NotifySetRequest())
    {
        SrcModelReference.DisconnectAllSrcObject();
        if (SrcModelReference.ConnectSrcObject(pNode))
        {
            // Marks the value as this object's own, and only after a successful connection;
            // listeners are told last, when the new state is in place.
            SrcModelReference.SetValueInheritType(EkzPropertyFlags::eOverride);
            SrcModelReference.NotifySet();
        }
    }
    mAssociateModelName = pNode ? pNode->GetName() : "";
}

EkzNode* EkzCluster::GetAssociateModel() const
{
    SrcModelReference.NotifyGet();
    EkzObject* lObject = SrcModelReference.GetSrcObject(0);
    return lObject && lObject->Is<EkzNode>() ? static_cast<EkzNode*>(lObject) : nullptr;
}

void EkzCluster::SetLinkMode(ELinkMode pMode)
{
    mLinkMode = pMode;
}

EkzCluster::ELinkMode EkzCluster::GetLinkMode() const
{
    return mLinkMode;
}

// There is room for one pair only; a second call replaces both the id and the data.
void EkzCluster::SetUserData(const char* pUserDataID, const char* pUserData)
{
    mUserDataID = pUserDataID;
    mUserData = pUserData;
}

const char* EkzCluster::GetUserDataID() const
{
    return mUserDataID.Buffer();
}

const char* EkzCluster::GetUserData() const
{
    return mUserData.Buffer();
}

// The id is compared without regard to case, so data stored under "Foo" is also found as "foo". A
// null id is compared as empty text, and a mismatch gives empty text instead of null.
const char* EkzCluster::GetUserData(const char* pUserDataID) const
{
    return mUserDataID.CompareNoCase(pUserDataID ? pUserDataID : "") == 0 ? mUserData.Buffer() : "";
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

void EkzCluster::SetTransformParentMatrix(const EkzAMatrix& pMatrix)
{
    mTransformParent = EkzMatrix(pMatrix);
    // An identity matrix could be unset or set on purpose, so only this flag tells the two apart.
    mIsTransformParentSet = true;
}

EkzAMatrix& EkzCluster::GetTransformParentMatrix(EkzAMatrix& pMatrix) const
{
    return ReadBack(mTransformParent, pMatrix);
}

bool EkzCluster::IsTransformParentSet() const
{
    return mIsTransformParentSet;
}

int EkzCluster::GetControlPointIndicesCount() const
{
    return mControlPointIndices.GetCount();
}

// Hands out the cluster's own storage: entry i here belongs to entry i of GetControlPointWeights.
// A later resize or added point may move the array, so the pointer should not be kept across one.
int* EkzCluster::GetControlPointIndices() const
{
    return mControlPointIndices.GetArray();
}

double* EkzCluster::GetControlPointWeights() const
{
    return mControlPointWeights.GetArray();
}

// Sizes both arrays alike for filling through the pointers. AddControlPointIndex still appends
// after this: with a count of 4, the next added pair is entry 4, not entry 0.
void EkzCluster::SetControlPointIWCount(int pCount)
{
    if (pCount < 0)
        return;
    mControlPointIndices.Resize(pCount);
    mControlPointWeights.Resize(pCount);
}

// A negative index is ignored along with its weight. Nothing looks for an index already present,
// so adding one twice makes two entries.
void EkzCluster::AddControlPointIndex(int pIndex, double pWeight)
{
    if (pIndex < 0)
        return;
    // A negative result from Add means the index was not stored, so the weight must not be added
    // either.
    if (mControlPointIndices.Add(pIndex) < 0)
        return;
    // The arrays stay parallel even when the weight cannot be stored.
    if (mControlPointWeights.Add(pWeight) < 0)
        mControlPointIndices.RemoveLast();
}

void EkzCluster::Reset()
{
    mUserDataID = "";
    mUserData = "";
    mLinkMode = eAdditive;
    mTransform = EkzMatrix();
    mTransformLink = EkzMatrix();
    mTransformAssociate = EkzMatrix();
    mTransformParent = EkzMatrix();
    mIsTransformParentSet = false;
    mControlPointIndices.Resize(0);
    mControlPointWeights.Resize(0);
    mLinkName = "";
    mAssociateModelName = "";
    if (EkzNode* lLink = GetLink())
        RootProperty.DisconnectSrcObject(lLink);
    // Goes through the setter so that the property's request and disconnect steps run here as
    // well.
    SetAssociateModel(nullptr);
}

EkzObject& EkzCluster::Copy(const EkzObject& pObject)
{
    // A copy onto itself would reset what it is about to copy.
    if (&pObject == this || !Copyable(pObject))
        return *this;
    const EkzCluster& lOther = static_cast<const EkzCluster&>(pObject);
    // Comes before the base copy and the new connections; run later, it would wipe what they had
    // just brought over.
    Reset();
    EkzSubDeformer::Copy(pObject);
    // The copy is connected to the same node as the original, not to a duplicate. SetLink also
    // fills in the link name from the node, so the name is not copied by itself.
    if (const EkzNode* lLink = lOther.GetLink())
        SetLink(lLink);
    SetAssociateModel(lOther.GetAssociateModel());
    mUserDataID = lOther.mUserDataID;
    mUserData = lOther.mUserData;
    mLinkMode = lOther.mLinkMode;
    mTransform = lOther.mTransform;
    mTransformLink = lOther.mTransformLink;
    mTransformAssociate = lOther.mTransformAssociate;
    mTransformParent = lOther.mTransformParent;
    // The flag goes with its matrix, so a copy does not claim a parent transform that the source
    // was never given.
    mIsTransformParentSet = lOther.mIsTransformParentSet;
    mControlPointIndices = lOther.mControlPointIndices;
    mControlPointWeights = lOther.mControlPointWeights;
    return *this;
}

EkzStringList EkzCluster::GetTypeFlags() const
{
    EkzStringList lFlags;
    // The flag names only the general kind; GetSubDeformerType is what tells a cluster from other
    // sub-deformers.
    lFlags.Add("SubDeformer", 0);
    return lFlags;
}

EkzSubDeformer::EType EkzCluster::GetSubDeformerType() const
{
    return eCluster;
}
