#include "ekzsdk/scene/geometry/ekznode.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/base/ekzlasting.h"
#include "ekzsdk/core/ekzdatatypes.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzpropertypage.h"
#include "ekzsdk/core/ekzquery.h"
#include "ekzsdk/core/internal/ekzlinkends.h"
#include "ekzsdk/scene/animation/ekzanimcurvenode.h"
#include "ekzsdk/scene/animation/ekzanimevalstate.h"
#include "ekzsdk/scene/animation/ekzanimevaluator.h"
#include "ekzsdk/scene/animation/ekzanimlayer.h"
#include "ekzsdk/scene/animation/ekzanimstack.h"
#include "ekzsdk/scene/constraint/ekzcharacter.h"
#include "ekzsdk/scene/constraint/ekzcontrolset.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekzcamera.h"
#include "ekzsdk/scene/geometry/ekzgeometry.h"
#include "ekzsdk/scene/geometry/ekzlight.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/ekznodeattribute.h"
#include "ekzsdk/scene/geometry/ekzskeleton.h"
#include "ekzsdk/scene/geometry/internal/ekzunchangingsets.h"
#include "ekzsdk/scene/shading/ekzsurfacematerial.h"

namespace
{
bool IsExactly(const EkzDouble3& pValue, double pX, double pY, double pZ)
{
    return pValue[0] == pX && pValue[1] == pY && pValue[2] == pZ;
}

bool IsExactly(const EkzDouble3& pA, const EkzDouble3& pB)
{
    return IsExactly(pA, pB[0], pB[1], pB[2]);
}

EkzDouble3 ToDouble3(const EkzVector4& pVector)
{
    return EkzDouble3(pVector[0], pVector[1], pVector[2]);
}

// The run of link changes, as numbered by the link lists' stamps, that the child-list upkeep
// accounted for one after the other: every change in (first, last] was a child or attribute
// appended by a node that kept its list current. A list found current at or after the first
// stamp is still current while no other change followed the last one, and is not checked
// against its links again.
struct AccountedLinks
{
    EkzUInt64 mFirst = 0;
    EkzUInt64 mLast = 0;
};

AccountedLinks& Accounted()
{
    static EkzLasting<AccountedLinks> sAccounted;
    return sAccounted.Get();
}

// How many siblings ahead a walk over a large tree starts fetching the nodes it will read.
const int kWalkAhead = 16;

// A number no walk over nodes had before: nodes marked with it are passed already.
EkzUInt64 NewWalk()
{
    static std::atomic<EkzUInt64> sWalks(0);
    return sWalks.fetch_add(1, std::memory_order_relaxed) + 1;
}

// Whether what was found current at stamp pChecked is current still at the latest stamp: no
// list changed since, or only by appends that kept their lists current.
bool StillCurrent(EkzUInt64 pChecked, EkzUInt64 pLatest)
{
    if (pChecked == pLatest)
        return true;
    const AccountedLinks& lAccounted = Accounted();
    return lAccounted.mLast == pLatest && pChecked >= lAccounted.mFirst && pChecked != 0;
}

// The object's own end point of its root property's links, null before its first link: what
// the child-list upkeep reads of a link is read straight from it.
EkzConnectionPoint* RootPoint(const EkzObject* pObject)
{
    const EkzPropertyHandle& lRoot = pObject->RootProperty.GetPropertyHandle();
    EkzPropertyPage* lPage = lRoot.GetPage();
    EkzPropertyConnect* lConnect = lPage ? lPage->GetLocalConnect(lRoot.GetId()) : nullptr;
    return lConnect ? lConnect->GetConnectionPoint() : nullptr;
}

EkzUInt64 SrcStampOf(const EkzConnectionPoint* pPoint)
{
    return pPoint ? pPoint->GetSrcStamp() : 0;
}

int SrcCountOf(const EkzConnectionPoint* pPoint)
{
    return pPoint ? pPoint->GetSrcCount() : 0;
}

// The node whose root property the end point is; null for any other end.
const EkzNode* NodeAt(const EkzConnectionPoint* pEnd)
{
    const EkzObject* lObject = EkzObjectAtEnd(pEnd);
    return lObject && lObject->IsRuntime(EkzNode::ClassId) ? static_cast<const EkzNode*>(lObject) : nullptr;
}

// The tags in the low bits of a child reference (see EkzNode::ChildList).
const std::uintptr_t kLeafRef = 0;
const std::uintptr_t kListRef = 1;
const std::uintptr_t kUnsureRef = 2;
const std::uintptr_t kRefTags = 3;
const EkzUInt32 kNotListed = 0xFFFFFFFFu;

// The three properties of one limit, in the order the node writes them.
struct LimitProperties
{
    EkzClassFixedPropertyT<bool>* mActive;
    EkzClassFixedPropertyT<bool>* mMinActive[3];
    EkzClassFixedPropertyT<bool>* mMaxActive[3];
    EkzClassFixedPropertyT<EkzDouble3>* mMin;
    EkzClassFixedPropertyT<EkzDouble3>* mMax;
};

// The node's limit properties for translation, rotation and scaling, in that order.
struct NodeLimitProperties
{
    explicit NodeLimitProperties(EkzNode& pNode)
        : mChannels{{std::addressof(pNode.TranslationActive),
                     {std::addressof(pNode.TranslationMinX), std::addressof(pNode.TranslationMinY),
                      std::addressof(pNode.TranslationMinZ)},
                     {std::addressof(pNode.TranslationMaxX), std::addressof(pNode.TranslationMaxY),
                      std::addressof(pNode.TranslationMaxZ)},
                     std::addressof(pNode.TranslationMin),
                     std::addressof(pNode.TranslationMax)},
                    {std::addressof(pNode.RotationActive),
                     {std::addressof(pNode.RotationMinX), std::addressof(pNode.RotationMinY),
                      std::addressof(pNode.RotationMinZ)},
                     {std::addressof(pNode.RotationMaxX), std::addressof(pNode.RotationMaxY),
                      std::addressof(pNode.RotationMaxZ)},
                     std::addressof(pNode.RotationMin),
                     std::addressof(pNode.RotationMax)},
                    {std::addressof(pNode.ScalingActive),
                     {std::addressof(pNode.ScalingMinX), std::addressof(pNode.ScalingMinY),
                      std::addressof(pNode.ScalingMinZ)},
                     {std::addressof(pNode.ScalingMaxX), std::addressof(pNode.ScalingMaxY),
                      std::addressof(pNode.ScalingMaxZ)},
                     std::addressof(pNode.ScalingMin),
                     std::addressof(pNode.ScalingMax)}},
          mTransform(pNode.GetTransform())
    {
    }

    // Reading the limits makes none.
    const EkzLimits& Peek(int pIndex) const
    {
        const EkzTransform& lTransform = mTransform;
        return pIndex == 0   ? lTransform.GetTranslationLimits()
               : pIndex == 1 ? lTransform.GetRotationLimits()
                             : lTransform.GetScalingLimits();
    }
    EkzLimits& Get(int pIndex) const
    {
        return pIndex == 0   ? mTransform.GetTranslationLimits()
               : pIndex == 1 ? mTransform.GetRotationLimits()
                             : mTransform.GetScalingLimits();
    }

    LimitProperties mChannels[3];
    EkzTransform& mTransform;
};

bool LimitsMatch(const EkzLimits& pLimits, const LimitProperties& pProperties)
{
    bool lMin[3];
    bool lMax[3];
    pLimits.GetMinActive(lMin[0], lMin[1], lMin[2]);
    pLimits.GetMaxActive(lMax[0], lMax[1], lMax[2]);
    if (pLimits.GetActive() != pProperties.mActive->Get())
        return false;
    for (int i = 0; i < 3; ++i)
    {
        if (lMin[i] != pProperties.mMinActive[i]->Get() || lMax[i] != pProperties.mMaxActive[i]->Get())
            return false;
    }
    return IsExactly(pLimits.GetMin(), pProperties.mMin->Get()) &&
           IsExactly(pLimits.GetMax(), pProperties.mMax->Get());
}

void LimitsFromProperties(EkzLimits& pLimits, const LimitProperties& pProperties)
{
    pLimits.SetActive(pProperties.mActive->Get());
    pLimits.SetMinActive(pProperties.mMinActive[0]->Get(), pProperties.mMinActive[1]->Get(),
                         pProperties.mMinActive[2]->Get());
    pLimits.SetMaxActive(pProperties.mMaxActive[0]->Get(), pProperties.mMaxActive[1]->Get(),
                         pProperties.mMaxActive[2]->Get());
    pLimits.SetMin(pProperties.mMin->Get());
    pLimits.SetMax(pProperties.mMax->Get());
}

void PropertiesFromLimits(const EkzLimits& pLimits, const LimitProperties& pProperties)
{
    bool lMin[3];
    bool lMax[3];
    pLimits.GetMinActive(lMin[0], lMin[1], lMin[2]);
    pLimits.GetMaxActive(lMax[0], lMax[1], lMax[2]);
    pProperties.mActive->Set(pLimits.GetActive());
    for (int i = 0; i < 3; ++i)
        pProperties.mMinActive[i]->Set(lMin[i]);
    pProperties.mMin->Set(pLimits.GetMin());
    for (int i = 0; i < 3; ++i)
        pProperties.mMaxActive[i]->Set(lMax[i]);
    pProperties.mMax->Set(pLimits.GetMax());
}
} // namespace

EkzClassId EkzNode::ClassId;

// ---------------------------------------------------------------------------------------------
// Pivot records.

const EkzVector4 EkzNode::Pivot::sZeroVector(0.0, 0.0, 0.0, 1.0);
const EkzVector4 EkzNode::Pivot::sOneVector(1.0, 1.0, 1.0, 1.0);
EkzNode::Pivot EkzNode::Pivots::smDefaultPivot;

namespace
{
// What a set without a record reads once its rotation space serves the limits only.
const EkzNode::Pivot& LimitOnlyPivot()
{
    static const EkzNode::Pivot* const sPivot = []
    {
        static EkzNode::Pivot sRecord;
        sRecord.mRotationSpaceForLimitOnly = true;
        return &sRecord;
    }();
    return *sPivot;
}
} // namespace

EkzNode::Pivot::Pivot()
    : mRotationOffset(nullptr), mRotationPivot(nullptr), mPreRotation(nullptr), mPostRotation(nullptr),
      mScalingOffset(nullptr), mScalingPivot(nullptr), mGeometricTranslation(nullptr),
      mGeometricRotation(nullptr), mGeometricScaling(nullptr), mRotationOrder(EkzEuler::eOrderXYZ),
      mRotationSpaceForLimitOnly(false), mQuaternionInterpolate(eQuatInterpOff), mPivotState(ePivotReference)
{
}

EkzNode::Pivot::~Pivot()
{
    Reset();
}

void EkzNode::Pivot::Reset()
{
    EkzVector4** lVectors[] = {&mRotationOffset,       &mRotationPivot,     &mPreRotation,
                               &mPostRotation,         &mScalingOffset,     &mScalingPivot,
                               &mGeometricTranslation, &mGeometricRotation, &mGeometricScaling};
    for (EkzVector4** lVector : lVectors)
    {
        EkzDelete(*lVector);
        *lVector = nullptr;
    }
    mRotationOrder = EkzEuler::eOrderXYZ;
    mRotationSpaceForLimitOnly = false;
    mQuaternionInterpolate = eQuatInterpOff;
    mPivotState = ePivotReference;
}

namespace
{
const EkzVector4& ValueOr(const EkzVector4* pVector, const EkzVector4& pDefault)
{
    return pVector ? *pVector : pDefault;
}

void Store(EkzVector4*& pMember, const EkzVector4& pValue)
{
    if (pMember)
        *pMember = pValue;
    else
        pMember = EkzNew<EkzVector4>(pValue);
}
} // namespace

const EkzVector4& EkzNode::Pivot::GetRotationOffset() const
{
    return ValueOr(mRotationOffset, sZeroVector);
}
const EkzVector4& EkzNode::Pivot::GetRotationPivot() const
{
    return ValueOr(mRotationPivot, sZeroVector);
}
const EkzVector4& EkzNode::Pivot::GetPreRotation() const
{
    return ValueOr(mPreRotation, sZeroVector);
}
const EkzVector4& EkzNode::Pivot::GetPostRotation() const
{
    return ValueOr(mPostRotation, sZeroVector);
}
const EkzVector4& EkzNode::Pivot::GetScalingOffset() const
{
    return ValueOr(mScalingOffset, sZeroVector);
}
const EkzVector4& EkzNode::Pivot::GetScalingPivot() const
{
    return ValueOr(mScalingPivot, sZeroVector);
}
const EkzVector4& EkzNode::Pivot::GetGeometricTranslation() const
{
    return ValueOr(mGeometricTranslation, sZeroVector);
}
const EkzVector4& EkzNode::Pivot::GetGeometricRotation() const
{
    return ValueOr(mGeometricRotation, sZeroVector);
}
const EkzVector4& EkzNode::Pivot::GetGeometricScaling() const
{
    return ValueOr(mGeometricScaling, sOneVector);
}

void EkzNode::Pivot::SetRotationOffset(const EkzVector4& pVector)
{
    Store(mRotationOffset, pVector);
}
void EkzNode::Pivot::SetRotationPivot(const EkzVector4& pVector)
{
    Store(mRotationPivot, pVector);
}
void EkzNode::Pivot::SetPreRotation(const EkzVector4& pVector)
{
    Store(mPreRotation, pVector);
}
void EkzNode::Pivot::SetPostRotation(const EkzVector4& pVector)
{
    Store(mPostRotation, pVector);
}
void EkzNode::Pivot::SetScalingOffset(const EkzVector4& pVector)
{
    Store(mScalingOffset, pVector);
}
void EkzNode::Pivot::SetScalingPivot(const EkzVector4& pVector)
{
    Store(mScalingPivot, pVector);
}
void EkzNode::Pivot::SetGeometricTranslation(const EkzVector4& pVector)
{
    Store(mGeometricTranslation, pVector);
}
void EkzNode::Pivot::SetGeometricRotation(const EkzVector4& pVector)
{
    Store(mGeometricRotation, pVector);
}
void EkzNode::Pivot::SetGeometricScaling(const EkzVector4& pVector)
{
    Store(mGeometricScaling, pVector);
}

EkzNode::Pivots::Pivots()
{
    for (int i = 0; i < 2; ++i)
    {
        mPivot[i] = nullptr;
        mPivotState[i] = ePivotReference;
        mIsDefault[i] = true;
        mLimitOnly[i] = false;
    }
}

EkzNode::Pivots::~Pivots()
{
    for (Pivot*& lPivot : mPivot)
    {
        EkzDelete(lPivot);
        lPivot = nullptr;
    }
}

EkzNode::Pivot& EkzNode::Pivots::Get(int pPivotSet)
{
    Pivot*& lPivot = mPivot[pPivotSet];
    if (!lPivot)
    {
        if (mIsDefault[pPivotSet])
        {
            smDefaultPivot.mPivotState = static_cast<EPivotState>(mPivotState[pPivotSet]);
            return smDefaultPivot;
        }
        lPivot = EkzNew<Pivot>();
        lPivot->mRotationSpaceForLimitOnly = mLimitOnly[pPivotSet];
    }
    lPivot->mPivotState = static_cast<EPivotState>(mPivotState[pPivotSet]);
    return *lPivot;
}

const EkzNode::Pivot& EkzNode::Pivots::Peek(int pPivotSet) const
{
    if (mPivot[pPivotSet])
        return *mPivot[pPivotSet];
    return mLimitOnly[pPivotSet] ? LimitOnlyPivot() : smDefaultPivot;
}

void EkzNode::Pivots::SetRotationSpaceForLimitOnly(int pPivotSet, bool pValue)
{
    mIsDefault[pPivotSet] = false;
    if (mPivot[pPivotSet])
        mPivot[pPivotSet]->mRotationSpaceForLimitOnly = pValue;
    else
        mLimitOnly[pPivotSet] = pValue;
}

#define EKZ_PIVOTS_SETTER(NAME, DEFAULT)                                                                     \
    void EkzNode::Pivots::NAME(int pPivotSet, const EkzVector4& pVector)                                     \
    {                                                                                                        \
        if (mIsDefault[pPivotSet] && pVector == Pivot::DEFAULT)                                              \
            return;                                                                                          \
        mIsDefault[pPivotSet] = false;                                                                       \
        Get(pPivotSet).NAME(pVector);                                                                        \
    }

EKZ_PIVOTS_SETTER(SetRotationOffset, sZeroVector)
EKZ_PIVOTS_SETTER(SetRotationPivot, sZeroVector)
EKZ_PIVOTS_SETTER(SetPreRotation, sZeroVector)
EKZ_PIVOTS_SETTER(SetPostRotation, sZeroVector)
EKZ_PIVOTS_SETTER(SetScalingOffset, sZeroVector)
EKZ_PIVOTS_SETTER(SetScalingPivot, sZeroVector)
EKZ_PIVOTS_SETTER(SetGeometricTranslation, sZeroVector)
EKZ_PIVOTS_SETTER(SetGeometricRotation, sZeroVector)
EKZ_PIVOTS_SETTER(SetGeometricScaling, sOneVector)

#undef EKZ_PIVOTS_SETTER

// ---------------------------------------------------------------------------------------------
// Child lists.

// A node's children in link order, each as a reference and the hash of its current name. The
// reference tells a search how to go on below the child without reading it:
//  - the child tagged as a leaf: it has no child;
//  - the child's own list tagged as a list: its owner is the child;
//  - the child tagged as unsure: the entry vouches for nothing, the child itself is read.
// A leaf or a list reference vouches for the child only while the list's vouched stamp is
// current (the child may have gained children since by links made some other way), and only
// at the position the child holds as listed at, in a parent it has as a node destination:
// there every move of the child's own list and every rename reach it. The walk mark lets a
// search go below a node linked below two parents, or met in a loop, once.
struct EkzNode::ChildList
{
    EkzNode* mOwner;
    // The latest stamp of all lists when every entry was last made to vouch rightly.
    EkzUInt64 mVouched;
    EkzUInt64 mWalked;
    int mCount;
    int mCapacity;
    // The references, then the hashes, in the same block.
    std::uintptr_t* Refs() { return reinterpret_cast<std::uintptr_t*>(this + 1); }
    EkzUInt32* Hashes() { return reinterpret_cast<EkzUInt32*>(Refs() + mCapacity); }

    static std::uintptr_t Untagged(std::uintptr_t pRef) { return pRef & ~kRefTags; }
    static ChildList* List(std::uintptr_t pRef) { return reinterpret_cast<ChildList*>(Untagged(pRef)); }
    static EkzNode* Node(std::uintptr_t pRef)
    {
        return (pRef & kRefTags) == kListRef ? List(pRef)->mOwner : reinterpret_cast<EkzNode*>(Untagged(pRef));
    }
    static std::uintptr_t RefOf(const void* pTarget, std::uintptr_t pTag)
    {
        return reinterpret_cast<std::uintptr_t>(pTarget) | pTag;
    }
    static size_t Bytes(int pCapacity)
    {
        return sizeof(ChildList) + static_cast<size_t>(pCapacity) * (sizeof(std::uintptr_t) + sizeof(EkzUInt32));
    }
    // The capacity the heap's block for pCapacity entries holds: blocks come in 16-byte steps less
    // a word, so the room up to the step's end takes entries at no cost (a first list holds two).
    static int Fill(int pCapacity)
    {
        const size_t kEntry = sizeof(std::uintptr_t) + sizeof(EkzUInt32);
        const size_t lUsable = ((Bytes(pCapacity) + sizeof(void*) + 15) & ~size_t(15)) - sizeof(void*);
        return static_cast<int>((lUsable - sizeof(ChildList)) / kEntry);
    }
};

// ---------------------------------------------------------------------------------------------
// Life cycle.

EkzNode::EkzNode(EkzManager& pManager, const char* pName)
    : EkzFixedPropertyOwner(pManager, pName), mChildList(nullptr), mChildrenChecked(0), mWalked(0),
      mChildrenStamp(0), mCullingType(eCullingOff), mReadFromFile(false), mRare(nullptr),
      mShadingMode(eLightShading), mListedAt(kNotListed)
{
}

EkzNode::~EkzNode()
{
    EkzFree(mChildList);
    if (mRare)
    {
        for (int i = 0; i < mRare->mChildrenNameList.GetCount(); ++i)
            EkzDelete(mRare->mChildrenNameList[i]);
        EkzDelete(mRare);
    }
}

EkzClassId EkzNode::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzNode::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzNode>(pManager, pName, pFrom, ePropertiesOnce);
}

EkzNode* EkzNode::Create(EkzManager* pManager, const char* pName)
{
    return pManager ? static_cast<EkzNode*>(pManager->CreateNewObjectFromClassId(ClassId, pName)) : nullptr;
}

EkzNode* EkzNode::Create(EkzObject* pContainer, const char* pName)
{
    if (!pContainer || !pContainer->GetEkzManager())
        return nullptr;
    return static_cast<EkzNode*>(
        pContainer->GetEkzManager()->CreateNewObjectFromClassId(ClassId, pName, pContainer));
}

void EkzNode::Construct(const EkzObject* pFrom)
{
    EkzObject::Construct(pFrom);
    mCullingType = eCullingOff;
    mReadFromFile = false;
    mShadingMode = eHardShading;
    if (pFrom)
    {
        // A clone takes its values from the source through Copy.
        mShadingMode = eLightShading;
        return;
    }
    // The pivot sets are made default and in the reference state; the shared default record
    // is not written, so that nodes made on several threads touch nothing in common.
    static thread_local EkzUnchangingSets tVisibility;
    EkzSetUnlessUnchanging(*this, tVisibility, [this] { SetVisibility(true); });
    mShadingMode = eLightShading;
    // The transform's limits mirror the limit properties, whose scaling maximum is one.
    static thread_local EkzUnchangingRead<EkzDouble3> tScalingMax;
    mTransform.SetScalingLimitsMax(EkzReadUnlessUnchanging(*this, tScalingMax, [this] { return ScalingMax.Get(); }));
}

void EkzNode::ConstructProperties(bool pForceSet)
{
    EkzObject::ConstructProperties(pForceSet);
    const EkzDouble3 lZero(0.0, 0.0, 0.0);
    const EkzDouble3 lOne(1.0, 1.0, 1.0);

    QuaternionInterpolate.StaticInit(this, "QuaternionInterpolate", EkzEnumDT, eQuatInterpOff, pForceSet);
    RotationOffset.StaticInit(this, "RotationOffset", EkzDouble3DT, lZero, pForceSet);
    RotationPivot.StaticInit(this, "RotationPivot", EkzDouble3DT, lZero, pForceSet);
    ScalingOffset.StaticInit(this, "ScalingOffset", EkzDouble3DT, lZero, pForceSet);
    ScalingPivot.StaticInit(this, "ScalingPivot", EkzDouble3DT, lZero, pForceSet);
    TranslationActive.StaticInit(this, "TranslationActive", EkzBoolDT, false, pForceSet);
    TranslationMin.StaticInit(this, "TranslationMin", EkzDouble3DT, lZero, pForceSet);
    TranslationMax.StaticInit(this, "TranslationMax", EkzDouble3DT, lZero, pForceSet);
    TranslationMinX.StaticInit(this, "TranslationMinX", EkzBoolDT, false, pForceSet);
    TranslationMinY.StaticInit(this, "TranslationMinY", EkzBoolDT, false, pForceSet);
    TranslationMinZ.StaticInit(this, "TranslationMinZ", EkzBoolDT, false, pForceSet);
    TranslationMaxX.StaticInit(this, "TranslationMaxX", EkzBoolDT, false, pForceSet);
    TranslationMaxY.StaticInit(this, "TranslationMaxY", EkzBoolDT, false, pForceSet);
    TranslationMaxZ.StaticInit(this, "TranslationMaxZ", EkzBoolDT, false, pForceSet);
    RotationOrder.StaticInit(this, "RotationOrder", EkzEnumDT, EkzEuler::eOrderXYZ, pForceSet);
    RotationSpaceForLimitOnly.StaticInit(this, "RotationSpaceForLimitOnly", EkzBoolDT, false, pForceSet);
    RotationStiffnessX.StaticInit(this, "RotationStiffnessX", EkzDoubleDT, 0.0, pForceSet);
    RotationStiffnessY.StaticInit(this, "RotationStiffnessY", EkzDoubleDT, 0.0, pForceSet);
    RotationStiffnessZ.StaticInit(this, "RotationStiffnessZ", EkzDoubleDT, 0.0, pForceSet);
    AxisLen.StaticInit(this, "AxisLen", EkzDoubleDT, 10.0, pForceSet);
    PreRotation.StaticInit(this, "PreRotation", EkzDouble3DT, lZero, pForceSet);
    PostRotation.StaticInit(this, "PostRotation", EkzDouble3DT, lZero, pForceSet);
    RotationActive.StaticInit(this, "RotationActive", EkzBoolDT, false, pForceSet);
    RotationMin.StaticInit(this, "RotationMin", EkzDouble3DT, lZero, pForceSet);
    RotationMax.StaticInit(this, "RotationMax", EkzDouble3DT, lZero, pForceSet);
    RotationMinX.StaticInit(this, "RotationMinX", EkzBoolDT, false, pForceSet);
    RotationMinY.StaticInit(this, "RotationMinY", EkzBoolDT, false, pForceSet);
    RotationMinZ.StaticInit(this, "RotationMinZ", EkzBoolDT, false, pForceSet);
    RotationMaxX.StaticInit(this, "RotationMaxX", EkzBoolDT, false, pForceSet);
    RotationMaxY.StaticInit(this, "RotationMaxY", EkzBoolDT, false, pForceSet);
    RotationMaxZ.StaticInit(this, "RotationMaxZ", EkzBoolDT, false, pForceSet);
    InheritType.StaticInit(this, "InheritType", EkzEnumDT, EkzTransform::eInheritRrSs, pForceSet);
    ScalingActive.StaticInit(this, "ScalingActive", EkzBoolDT, false, pForceSet);
    ScalingMin.StaticInit(this, "ScalingMin", EkzDouble3DT, lZero, pForceSet);
    ScalingMax.StaticInit(this, "ScalingMax", EkzDouble3DT, lOne, pForceSet);
    ScalingMinX.StaticInit(this, "ScalingMinX", EkzBoolDT, false, pForceSet);
    ScalingMinY.StaticInit(this, "ScalingMinY", EkzBoolDT, false, pForceSet);
    ScalingMinZ.StaticInit(this, "ScalingMinZ", EkzBoolDT, false, pForceSet);
    ScalingMaxX.StaticInit(this, "ScalingMaxX", EkzBoolDT, false, pForceSet);
    ScalingMaxY.StaticInit(this, "ScalingMaxY", EkzBoolDT, false, pForceSet);
    ScalingMaxZ.StaticInit(this, "ScalingMaxZ", EkzBoolDT, false, pForceSet);
    GeometricTranslation.StaticInit(this, "GeometricTranslation", EkzDouble3DT, lZero, pForceSet);
    GeometricRotation.StaticInit(this, "GeometricRotation", EkzDouble3DT, lZero, pForceSet);
    GeometricScaling.StaticInit(this, "GeometricScaling", EkzDouble3DT, lOne, pForceSet);
    MinDampRangeX.StaticInit(this, "MinDampRangeX", EkzDoubleDT, 0.0, pForceSet);
    MinDampRangeY.StaticInit(this, "MinDampRangeY", EkzDoubleDT, 0.0, pForceSet);
    MinDampRangeZ.StaticInit(this, "MinDampRangeZ", EkzDoubleDT, 0.0, pForceSet);
    MaxDampRangeX.StaticInit(this, "MaxDampRangeX", EkzDoubleDT, 0.0, pForceSet);
    MaxDampRangeY.StaticInit(this, "MaxDampRangeY", EkzDoubleDT, 0.0, pForceSet);
    MaxDampRangeZ.StaticInit(this, "MaxDampRangeZ", EkzDoubleDT, 0.0, pForceSet);
    MinDampStrengthX.StaticInit(this, "MinDampStrengthX", EkzDoubleDT, 0.0, pForceSet);
    MinDampStrengthY.StaticInit(this, "MinDampStrengthY", EkzDoubleDT, 0.0, pForceSet);
    MinDampStrengthZ.StaticInit(this, "MinDampStrengthZ", EkzDoubleDT, 0.0, pForceSet);
    MaxDampStrengthX.StaticInit(this, "MaxDampStrengthX", EkzDoubleDT, 0.0, pForceSet);
    MaxDampStrengthY.StaticInit(this, "MaxDampStrengthY", EkzDoubleDT, 0.0, pForceSet);
    MaxDampStrengthZ.StaticInit(this, "MaxDampStrengthZ", EkzDoubleDT, 0.0, pForceSet);
    PreferedAngleX.StaticInit(this, "PreferedAngleX", EkzDoubleDT, 0.0, pForceSet);
    PreferedAngleY.StaticInit(this, "PreferedAngleY", EkzDoubleDT, 0.0, pForceSet);
    PreferedAngleZ.StaticInit(this, "PreferedAngleZ", EkzDoubleDT, 0.0, pForceSet);
    LookAtProperty.StaticInit(this, "LookAtProperty", EkzReferenceObjectDT, nullptr, pForceSet);
    UpVectorProperty.StaticInit(this, "UpVectorProperty", EkzReferenceObjectDT, nullptr, pForceSet);
    Show.StaticInit(this, "Show", EkzBoolDT, true, pForceSet);
    NegativePercentShapeSupport.StaticInit(this, "NegativePercentShapeSupport", EkzBoolDT, true, pForceSet);
    DefaultAttributeIndex.StaticInit(this, "DefaultAttributeIndex", EkzIntDT, -1, pForceSet);
    Freeze.StaticInit(this, "Freeze", EkzBoolDT, false, pForceSet);
    LODBox.StaticInit(this, "LODBox", EkzBoolDT, false, pForceSet);
    LclTranslation.StaticInit(this, "Lcl Translation", EkzLocalTranslationDT, lZero, pForceSet,
                              EkzPropertyFlags::eAnimatable);
    LclRotation.StaticInit(this, "Lcl Rotation", EkzLocalRotationDT, lZero, pForceSet,
                           EkzPropertyFlags::eAnimatable);
    LclScaling.StaticInit(this, "Lcl Scaling", EkzLocalScalingDT, lOne, pForceSet,
                          EkzPropertyFlags::eAnimatable);
    Visibility.StaticInit(this, "Visibility", EkzVisibilityDT, 1.0, pForceSet, EkzPropertyFlags::eAnimatable);
    VisibilityInheritance.StaticInit(this, "Visibility Inheritance", EkzVisibilityInheritanceDT, true,
                                     pForceSet);

    // Every construction offers the labels; the enumeration refuses one it holds already.
    static const char* const sQuaternionLabels[] = {"OFF", "Classic", "Auto", "Slerp", "Squad"};
    static const char* const sRotationOrderLabels[] = {"Euler XYZ", "Euler XZY", "Euler YZX",  "Euler YXZ",
                                                       "Euler ZXY", "Euler ZYX", "Spheric XYZ"};
    static const char* const sInheritTypeLabels[] = {"RrSs", "RSrs", "Rrs"};
    for (const char* lLabel : sQuaternionLabels)
        QuaternionInterpolate.AddEnumValue(lLabel);
    for (const char* lLabel : sRotationOrderLabels)
        RotationOrder.AddEnumValue(lLabel);
    for (const char* lLabel : sInheritTypeLabels)
        InheritType.AddEnumValue(lLabel);
}

void EkzNode::Reset()
{
    Pivots::smDefaultPivot.Reset();
    for (int i = 0; i < 2; ++i)
    {
        mPivots.mIsDefault[i] = true;
        mPivots.mLimitOnly[i] = false;
        mPivots.mPivotState[i] = ePivotReference;
        if (mPivots.mPivot[i])
            mPivots.mPivot[i]->Reset();
    }
}

EkzObject& EkzNode::Copy(const EkzObject& pObject)
{
    if (!Copyable(pObject))
        return *this;
    const EkzNode& lOther = static_cast<const EkzNode&>(pObject);

    if (lOther.mRare)
        MakeRare().mTargets = lOther.mRare->mTargets;
    else if (mRare)
        mRare->mTargets = TargetVectors();
    SetVisibility(lOther.GetVisibility());
    mShadingMode = lOther.mShadingMode;

    // The other's records are read as they are, so that nothing is allocated on it.
    const Pivot& lSource = lOther.mPivots.Peek(eSourcePivot);
    SetRotationOffset(eSourcePivot, lSource.GetRotationOffset());
    SetRotationPivot(eSourcePivot, lSource.GetRotationPivot());
    SetPreRotation(eSourcePivot, lSource.GetPreRotation());
    SetPostRotation(eSourcePivot, lSource.GetPostRotation());
    SetScalingOffset(eSourcePivot, lSource.GetScalingOffset());
    SetScalingPivot(eSourcePivot, lSource.GetScalingPivot());
    SetGeometricTranslation(eSourcePivot, lSource.GetGeometricTranslation());
    SetGeometricRotation(eSourcePivot, lSource.GetGeometricRotation());
    SetGeometricScaling(eSourcePivot, lSource.GetGeometricScaling());
    SetQuaternionInterpolation(eSourcePivot, lSource.mQuaternionInterpolate);

    const Pivot& lDestination = lOther.mPivots.Peek(eDestinationPivot);
    mPivots.SetRotationOffset(eDestinationPivot, lDestination.GetRotationOffset());
    mPivots.SetRotationPivot(eDestinationPivot, lDestination.GetRotationPivot());
    mPivots.SetPreRotation(eDestinationPivot, lDestination.GetPreRotation());
    mPivots.SetPostRotation(eDestinationPivot, lDestination.GetPostRotation());
    mPivots.SetScalingOffset(eDestinationPivot, lDestination.GetScalingOffset());
    mPivots.SetScalingPivot(eDestinationPivot, lDestination.GetScalingPivot());
    mPivots.SetGeometricTranslation(eDestinationPivot, lDestination.GetGeometricTranslation());
    mPivots.SetGeometricRotation(eDestinationPivot, lDestination.GetGeometricRotation());
    mPivots.SetGeometricScaling(eDestinationPivot, lDestination.GetGeometricScaling());
    SetQuaternionInterpolation(eDestinationPivot, lDestination.mQuaternionInterpolate);

    mTransform = lOther.mTransform;
    mCullingType = lOther.mCullingType;
    return EkzObject::Copy(pObject);
}

void EkzNode::ClearCharacterLinks()
{
    if (!mRare)
        return;
    for (int i = 0; i < mRare->mLinkToCharacter.GetCount(); ++i)
    {
        const LinkToCharacter& lLink = mRare->mLinkToCharacter[i];
        if (!lLink.mCharacter)
            continue;
        const unsigned int lIndex = static_cast<unsigned int>(lLink.mIndex);
        if (lLink.mLinkKind == 0)
        {
            EkzCharacterLink* lRecord =
                lLink.mCharacter->GetCharacterLinkPtr(static_cast<EkzCharacter::ENodeId>(lLink.mIndex));
            if (lRecord && lRecord->mNode == this)
                lRecord->mNode = nullptr;
            continue;
        }
        EkzControlSet& lControlSet = lLink.mCharacter->GetControlSet();
        switch (lLink.mLinkKind)
        {
        case 1:
            if (lIndex < EkzCharacter::eNodeIdCount && lControlSet.mControlSetLink[lIndex].mNode == this)
                lControlSet.mControlSetLink[lIndex].mNode = nullptr;
            break;
        case 2:
            if (lIndex < EkzEffector::eNodeIdCount && lControlSet.mEffector[lIndex].mNode == this)
                lControlSet.mEffector[lIndex].mNode = nullptr;
            break;
        case 3:
        {
            const unsigned int lSubIndex = static_cast<unsigned int>(lLink.mSubIndex);
            if (lIndex < EkzEffector::eNodeIdCount && lSubIndex < EkzEffector::eSetIdCount - 1 &&
                lControlSet.mEffectorAux[lIndex][lSubIndex] == this)
                lControlSet.mEffectorAux[lIndex][lSubIndex] = nullptr;
            break;
        }
        default:
            break;
        }
    }
}

void EkzNode::Destruct(bool pRecursive)
{
    // While the manager wipes everything, the characters and poses may be gone already.
    if (!GetWipeMode())
        ClearCharacterLinks();

    // A pose keeps a plain pointer to each of its nodes; it drops this node's entries when the
    // node leaves its "Nodes" in the disconnections below.

    if (mRare)
    {
        for (int i = 0; i < mRare->mChildrenNameList.GetCount(); ++i)
            EkzDelete(mRare->mChildrenNameList[i]);
        mRare->mChildrenNameList.Clear();
    }

    EkzObject::Destruct(pRecursive);
}

bool EkzNode::PropertyNotify(EPropertyNotifyType pType, EkzProperty& pProperty)
{
    // Only an evaluation cache holding records can keep anything computed from the value: while
    // none does, the scene and its evaluator are not looked up.
    if (pType == ePropertySet && EkzAnimEvalState::AnyHoldsRecords())
    {
        // The evaluator the node's properties evaluate through; a default one is not made here.
        EkzScene* lScene = GetScene();
        EkzAnimEvaluator* lEvaluator = lScene ? lScene->GetAnimationEvaluator() : nullptr;
        EkzManager* lManager = GetEkzManager();
        if (!lEvaluator && lManager && lManager->HasDefaultAnimationEvaluator())
            lEvaluator = lManager->GetDefaultAnimationEvaluator();
        if (lEvaluator)
        {
            FlushEvaluation(*lEvaluator);
            // The property's own record holds the value it had before.
            lEvaluator->Flush(pProperty);
        }
    }
    return EkzObject::PropertyNotify(pType, pProperty);
}

// ---------------------------------------------------------------------------------------------
// Hierarchy.

EkzNode* EkzNode::GetParent()
{
    return static_cast<EkzNode*>(RootProperty.GetDstObjectOfClass(ClassId, 0));
}

const EkzNode* EkzNode::GetParent() const
{
    return const_cast<EkzNode*>(this)->GetParent();
}

bool EkzNode::AddChild(EkzNode* pNode)
{
    if (!pNode || pNode == this)
        return false;
    // A node below itself would make every walk of the tree go round for ever. Only a node with
    // children can be an ancestor: a new leaf goes below a deep chain without walking it.
    if (ChildLinkWouldLoop(this, pNode))
        return false;
    EkzNode* lParent = pNode->GetParent();
    if (lParent)
        lParent->RootProperty.DisconnectSrcObject(pNode);
    return ConnectRootSrc(pNode);
}

bool EkzNode::ConnectRootSrc(EkzObject* pObject)
{
    // A current child list stays current, grown in place for a child, when the link appends
    // this object and nothing else links or unlinks on the way: the first walk after building a
    // large tree then lists no node's children again. Anything else leaves the list to be
    // listed again when read. A short stale list is listed first, while its links are at hand.
    const int kListFirstLimit = 16;
    const EkzConnectionPoint* lPoint = RootPoint(this);
    if (SrcCountOf(lPoint) <= kListFirstLimit)
        Children();
    const EkzUInt64 lOldStamp = SrcStampOf(lPoint);
    const bool lListed = lOldStamp == mChildrenStamp;
    const int lOldCount = lListed ? SrcCountOf(lPoint) : 0;
    const bool lHadRecord = lOldStamp != 0;
    const bool lObjectHadRecord = pObject && SrcStampOf(RootPoint(pObject)) != 0;
    const EkzUInt64 lBefore = EkzConnectionPoint::LinkList::GetLatestStamp();
    // The entries vouch rightly still after an append that keeps the list current, as they do
    // when there are none.
    const bool lVouched = !mChildList || mChildList->mCount == 0 || StillCurrent(mChildList->mVouched, lBefore);
    // Only a node source is a child: any other leaves the list as it is wherever it lands.
    EkzNode* lChild = pObject && pObject->IsRuntime(ClassId) ? static_cast<EkzNode*>(pObject) : nullptr;
    if (!RootProperty.ConnectSrcObject(pObject))
        return false;
    if (lListed && mChildrenStamp == lOldStamp)
    {
        // The link touches two lists, this node's sources and the object's destinations, each
        // once, and a link record made on the way touches its two lists: any other touch is
        // something else linked or unlinked.
        // The link made the records it needed: the end points are looked up again.
        EkzUInt64 lTouches = 2;
        lPoint = RootPoint(this);
        const EkzUInt64 lStamp = SrcStampOf(lPoint);
        if (!lHadRecord && lStamp != 0)
            lTouches += 2;
        const EkzConnectionPoint* lObjectPoint = !lObjectHadRecord || lChild ? RootPoint(pObject) : nullptr;
        if (!lObjectHadRecord && SrcStampOf(lObjectPoint) != 0)
            lTouches += 2;
        const EkzUInt64 lAfter = EkzConnectionPoint::LinkList::GetLatestStamp();
        // The last source is the object's root itself: no class test of the object is needed.
        if (lStamp > lBefore && lAfter - lBefore == lTouches && SrcCountOf(lPoint) == lOldCount + 1 &&
            (!lChild || lPoint->GetSrc(lOldCount) == lObjectPoint))
        {
            // The last source is the child.
            ChildList* lList = nullptr;
            if (lChild)
                lList = &ReserveChildren((mChildList ? mChildList->mCount : 0) + 1);
            mChildrenStamp = lStamp;
            // The changes of this link are accounted for: they continue the run when
            // nothing came between, else they start a new one.
            AccountedLinks& lAccounted = Accounted();
            if (lAccounted.mLast != lBefore)
                lAccounted.mFirst = lBefore;
            lAccounted.mLast = lAfter;
            mChildrenChecked = lAfter;
            if (lList)
            {
                // Linked both ways just now: the child has this node as a destination.
                const int lIndex = lList->mCount++;
                SetEntry(*lList, lIndex, lChild, StillCurrent(lChild->mChildrenChecked, lAfter));
            }
            if (mChildList && lVouched)
                mChildList->mVouched = lAfter;
        }
    }
    return true;
}

EkzNode* EkzNode::RemoveChild(EkzNode* pNode)
{
    if (pNode)
        RootProperty.DisconnectSrcObject(pNode);
    return pNode;
}

EkzNode::ChildList* EkzNode::Children() const
{
    // No list of any end point changed since the last look: the list stands without a look at
    // the links, which a walk over a large tree would pay at every node.
    const EkzUInt64 lLatest = EkzConnectionPoint::LinkList::GetLatestStamp();
    if (lLatest == mChildrenChecked)
        return mChildList;
    // Found current within the run of accounted changes, which reaches the latest stamp: only
    // appends that kept their lists current came since.
    if (StillCurrent(mChildrenChecked, lLatest))
    {
        mChildrenChecked = lLatest;
        return mChildList;
    }
    // Without a link record of its own the stamp is 0, as it is before the first listing, and
    // the (empty) list stands.
    const EkzUInt64 lStamp = RootProperty.GetPropertyHandle().GetSrcStamp();
    if (lStamp != mChildrenStamp)
        ListChildren(lStamp);
    mChildrenChecked = lLatest;
    return mChildList;
}

void EkzNode::ListChildren(EkzUInt64 pStamp) const
{
    // The node sources straight from the links, as the class lookups judge them: counted
    // first, so that the list is made at its size with no listing of its own in between, which
    // a walk over a large tree would make and free at every node.
    const EkzConnectionPoint* lPoint = RootPoint(this);
    const int lSources = SrcCountOf(lPoint);
    const EkzClassIdInfo* lClass = ClassId.GetClassIdInfo();
    const auto lChildAt = [lPoint, lClass](int pIndex)
    { return static_cast<EkzNode*>(EkzObjectOfClass(EkzObjectAtEnd(lPoint->GetSrc(pIndex)), lClass)); };
    // The ends of a node of many children lie apart: each is fetched some steps ahead.
    const int kAhead = 8;
    int lCount = 0;
    for (int i = 0; i < lSources; ++i)
    {
        if (i + kAhead < lSources)
            if (const EkzConnectionPoint* lEnd = lPoint->GetSrc(i + kAhead))
                __builtin_prefetch(lEnd->GetUserData());
        if (lChildAt(i))
            ++lCount;
    }
    if (lCount == 0 && !mChildList)
    {
        mChildrenStamp = pStamp;
        return;
    }
    // Out of memory the stamps stay old, so the next reader lists them again.
    ChildList& lList = ReserveChildren(lCount);
    const EkzUInt64 lLatest = EkzConnectionPoint::LinkList::GetLatestStamp();
    // Entries past the new count are left as they were until the count drops: a child listed
    // twice takes the later position, and the earlier entry stops vouching for it.
    // Nothing on the way links or unlinks: the second pass meets the children the first counted.
    int i = 0;
    for (int lAt = 0; i < lCount && lAt < lSources; ++lAt)
    {
        EkzNode* lChild = lChildAt(lAt);
        if (!lChild)
            continue;
        const bool lCurrent = StillCurrent(lChild->mChildrenChecked, lLatest);
        // An entry that stays unsure needs no look at the child's parents.
        if ((!lChild->mChildList && !lCurrent) || lChild->HasParent(this))
            SetEntry(lList, i, lChild, lCurrent);
        else
        {
            // Linked one way only: no change of the child reaches this list.
            lList.Refs()[i] = ChildList::RefOf(lChild, kUnsureRef);
            lList.Hashes()[i] = lChild->GetNameHash();
        }
        ++i;
    }
    lList.mCount = i;
    lList.mVouched = lLatest;
    mChildrenStamp = pStamp;
}

void EkzNode::SetEntry(ChildList& pList, int pIndex, EkzNode* pChild, bool pChildCurrent) const
{
    pChild->ListAt(static_cast<EkzUInt32>(pIndex));
    pList.Hashes()[pIndex] = pChild->GetNameHash();
    // A child's list moves only with its parents' entries; that it has no child holds only as
    // long as its own list is current.
    if (pChild->mChildList)
        pList.Refs()[pIndex] = ChildList::RefOf(pChild->mChildList, kListRef);
    else
        pList.Refs()[pIndex] = ChildList::RefOf(pChild, pChildCurrent ? kLeafRef : kUnsureRef);
}

EkzNode::ChildList& EkzNode::ReserveChildren(int pCount) const
{
    ChildList* lOld = mChildList;
    const int lCapacity = lOld ? lOld->mCapacity : 0;
    if (lOld && pCount <= lCapacity)
        return *lOld;
    // Four more while short, then half as much again: a node of a dozen children does not hold
    // room for twenty, and one of ten moves its list twice, not four times.
    int lNew = lCapacity == 0 ? 1 : lCapacity + std::max(4, lCapacity / 2);
    if (lNew < pCount)
        lNew = pCount;
    lNew = ChildList::Fill(lNew);
    ChildList* lList = static_cast<ChildList*>(EkzMalloc(ChildList::Bytes(lNew)));
    if (lOld)
    {
        std::memcpy(lList, lOld, sizeof(ChildList) + sizeof(std::uintptr_t) * static_cast<size_t>(lOld->mCount));
        lList->mCapacity = lNew;
        std::memcpy(lList->Hashes(), lOld->Hashes(), sizeof(EkzUInt32) * static_cast<size_t>(lOld->mCount));
    }
    else
    {
        lList->mOwner = const_cast<EkzNode*>(this);
        lList->mVouched = 0;
        lList->mWalked = 0;
        lList->mCount = 0;
        lList->mCapacity = lNew;
    }
    mChildList = lList;
    // The entries that vouch for this node follow: as a leaf before its first list, else as
    // the list it had.
    const std::uintptr_t lFrom = lOld ? ChildList::RefOf(lOld, kListRef) : ChildList::RefOf(this, kLeafRef);
    const std::uintptr_t lTo = ChildList::RefOf(lList, kListRef);
    VisitListings(
        [lFrom, lTo](std::uintptr_t& pRef, EkzUInt32&)
        {
            if (pRef == lFrom)
                pRef = lTo;
        });
    EkzFree(lOld);
    return *lList;
}

template <typename Visit> void EkzNode::VisitListings(Visit pVisit) const
{
    if (mListedAt == kNotListed)
        return;
    // The node destinations in one pass over the links, not one lookup from the start for each.
    const EkzConnectionPoint* lPoint = RootPoint(this);
    const int lCount = lPoint ? lPoint->GetDstCount() : 0;
    for (int i = 0; i < lCount; ++i)
    {
        const EkzNode* lParent = NodeAt(lPoint->GetDst(i));
        ChildList* lList = lParent ? lParent->mChildList : nullptr;
        if (lList && mListedAt < static_cast<EkzUInt32>(lList->mCount))
            pVisit(lList->Refs()[mListedAt], lList->Hashes()[mListedAt]);
    }
}

void EkzNode::ListAt(EkzUInt32 pIndex) const
{
    if (mListedAt == pIndex)
        return;
    const std::uintptr_t lLeaf = ChildList::RefOf(this, kLeafRef);
    const std::uintptr_t lList = mChildList ? ChildList::RefOf(mChildList, kListRef) : lLeaf;
    const std::uintptr_t lUnsure = ChildList::RefOf(this, kUnsureRef);
    VisitListings(
        [lLeaf, lList, lUnsure](std::uintptr_t& pRef, EkzUInt32&)
        {
            if (pRef == lLeaf || pRef == lList)
                pRef = lUnsure;
        });
    mListedAt = pIndex;
}

bool EkzNode::HasParent(const EkzNode* pNode) const
{
    for (int i = 0;; ++i)
    {
        const EkzObject* lParent = RootProperty.GetDstObjectOfClass(ClassId, i);
        if (!lParent)
            return false;
        if (lParent == pNode)
            return true;
    }
}

void EkzNode::NameChanged()
{
    EkzObject::NameChanged();
    const std::uintptr_t lLeaf = ChildList::RefOf(this, kLeafRef);
    const std::uintptr_t lList = mChildList ? ChildList::RefOf(mChildList, kListRef) : lLeaf;
    const std::uintptr_t lUnsure = ChildList::RefOf(this, kUnsureRef);
    const EkzUInt32 lHash = GetNameHash();
    VisitListings(
        [lLeaf, lList, lUnsure, lHash](std::uintptr_t& pRef, EkzUInt32& pHash)
        {
            if (pRef == lLeaf || pRef == lList || pRef == lUnsure)
                pHash = lHash;
        });
}

EkzNode::ChildList* EkzNode::VouchedChildren() const
{
    ChildList* lList = Children();
    if (!lList)
        return nullptr;
    const EkzUInt64 lLatest = EkzConnectionPoint::LinkList::GetLatestStamp();
    if (StillCurrent(lList->mVouched, lLatest))
        return lList;
    // Every child is read: whether it gained children some other way shows only in its links.
    for (int i = 0; i < lList->mCount; ++i)
    {
        const std::uintptr_t lRef = lList->Refs()[i];
        EkzNode* lChild = ChildList::Node(lRef);
        const bool lVouching = (lRef & kRefTags) != kUnsureRef;
        lChild->Children();
        if (lVouching || (lChild->mListedAt == static_cast<EkzUInt32>(i) && lChild->HasParent(this)))
            SetEntry(*lList, i, lChild, true);
        else
            lList->Hashes()[i] = lChild->GetNameHash();
    }
    lList->mVouched = lLatest;
    return lList;
}

int EkzNode::GetChildCount(bool pRecursive) const
{
    if (!pRecursive)
    {
        const ChildList* lList = Children();
        return lList ? lList->mCount : 0;
    }

    // Without recursion, so that a deep chain cannot exhaust the stack.
    const EkzUInt64 lWalk = NewWalk();
    MarkWalked(lWalk);
    int lTotal = 0;
    EkzArray<const EkzNode*> lPending;
    lPending.Add(this);
    while (lPending.GetCount() > 0)
    {
        ChildList* lList = lPending.RemoveLast()->Children();
        const int lCount = lList ? lList->mCount : 0;
        for (int i = 0; i < lCount; ++i)
        {
            const EkzNode* lChild = ChildList::Node(lList->Refs()[i]);
            if (lChild->MarkWalked(lWalk))
            {
                ++lTotal;
                lPending.Add(lChild);
            }
        }
    }
    return lTotal;
}

bool EkzNode::MarkWalked(EkzUInt64 pWalk) const
{
    if (mWalked == pWalk)
        return false;
    mWalked = pWalk;
    return true;
}

void EkzNode::CollectBelow(EkzNode* pStart, EkzArray<EkzNode*>& pNodes)
{
    if (!pStart)
        return;
    const EkzUInt64 lWalk = NewWalk();
    pStart->MarkWalked(lWalk);
    EkzArray<EkzNode*> lPending;
    lPending.Add(pStart);
    while (lPending.GetCount() > 0)
    {
        EkzNode* lNode = lPending.RemoveLast();
        pNodes.Add(lNode);
        ChildList* lList = lNode->Children();
        for (int i = lList ? lList->mCount - 1 : -1; i >= 0; --i)
        {
            EkzNode* lChild = ChildList::Node(lList->Refs()[i]);
            if (lChild->MarkWalked(lWalk))
                lPending.Add(lChild);
        }
    }
}

namespace
{
// The marks of one cycle check, held by the check itself so that it writes nothing the nodes
// hold: checks of one scene may run side by side. Two nodes never overlap, so a node's address
// less a base below the scene's nodes, over the node's size, is an index of its own: the mark of
// a node is found without reading the node. A node outside the span goes to a side table, which
// is taken into a wider span once it holds a good part of what the span holds.
class CycleMarks
{
public:
    enum EMark : unsigned char
    {
        eUnseen = 0,
        eOnPath = 1,
        eDone = 2
    };

    CycleMarks(const EkzNode* pRoot, const EkzArray<EkzObject*>& pNodes)
    {
        std::uintptr_t lLow = UINTPTR_MAX;
        std::uintptr_t lHigh = 0;
        if (pRoot)
            Widen(pRoot, lLow, lHigh);
        const int lCount = pNodes.GetCount();
        for (int i = 0; i < lCount; ++i)
            if (pNodes[i])
                Widen(pNodes[i], lLow, lHigh);
        if (lLow <= lHigh)
            Span(lLow, lHigh, static_cast<size_t>(lCount) + 1);
    }

    unsigned char Get(const void* pNode) const
    {
        const std::uintptr_t lAddress = reinterpret_cast<std::uintptr_t>(pNode);
        const std::uintptr_t lIndex = (lAddress - mLow) / kSize;
        if (lAddress >= mLow && lIndex < mSlots.size())
            return mSlots[static_cast<size_t>(lIndex)];
        const auto lFound = mOutside.find(pNode);
        return lFound == mOutside.end() ? static_cast<unsigned char>(eUnseen) : lFound->second;
    }

    void Set(const void* pNode, unsigned char pMark)
    {
        const std::uintptr_t lAddress = reinterpret_cast<std::uintptr_t>(pNode);
        const std::uintptr_t lIndex = (lAddress - mLow) / kSize;
        if (lAddress >= mLow && lIndex < mSlots.size())
        {
            mSlots[static_cast<size_t>(lIndex)] = pMark;
            return;
        }
        mOutside[pNode] = pMark;
        if (mOutside.size() >= mNextWiden)
            Widen();
    }

private:
    static const std::uintptr_t kSize = sizeof(EkzNode);
    // Nodes scattered among far more memory than they take keep their marks on the side.
    static const std::uintptr_t kSparsest = 32;

    static void Widen(const void* pNode, std::uintptr_t& pLow, std::uintptr_t& pHigh)
    {
        const std::uintptr_t lAddress = reinterpret_cast<std::uintptr_t>(pNode);
        pLow = std::min(pLow, lAddress);
        pHigh = std::max(pHigh, lAddress);
    }

    // A span from pLow to pHigh for about pNodes nodes, the marks held so far kept: a base moved
    // down by whole slots keeps each old slot's addresses in one new slot.
    bool Span(std::uintptr_t pLow, std::uintptr_t pHigh, size_t pNodes)
    {
        std::uintptr_t lBase = pLow;
        size_t lShift = 0;
        if (!mSlots.empty())
        {
            const std::uintptr_t lDown = pLow < mLow ? (mLow - pLow + kSize - 1) / kSize : 0;
            if (lDown > mLow / kSize)
                return false;
            lBase = mLow - lDown * kSize;
            lShift = static_cast<size_t>(lDown);
            pHigh = std::max(pHigh, mLow + (mSlots.size() - 1) * kSize);
        }
        const std::uintptr_t lSlots = (pHigh - lBase) / kSize + 1;
        if (lSlots > kSparsest * (static_cast<std::uintptr_t>(pNodes) + 64))
            return false;
        std::vector<unsigned char> lWider(static_cast<size_t>(lSlots), eUnseen);
        std::copy(mSlots.begin(), mSlots.end(), lWider.begin() + static_cast<std::ptrdiff_t>(lShift));
        mSlots.swap(lWider);
        mLow = lBase;
        return true;
    }

    // Takes the side table into a span wide enough for it and the span so far.
    void Widen()
    {
        std::uintptr_t lLow = UINTPTR_MAX;
        std::uintptr_t lHigh = 0;
        for (const auto& lEntry : mOutside)
            Widen(lEntry.first, lLow, lHigh);
        if (!mSlots.empty())
        {
            lLow = std::min(lLow, mLow);
            lHigh = std::max(lHigh, mLow + (mSlots.size() - 1) * kSize);
        }
        const size_t lMarked = mOutside.size() + mSlots.size() / kSparsest;
        // Nodes made one after the other lie in order: a walk that met nodes past the span meets
        // more beyond them, so the span takes as much room again above them when it may.
        const std::uintptr_t lRoom = lHigh - lLow;
        const bool lSpanned =
            (lHigh <= UINTPTR_MAX - lRoom && Span(lLow, lHigh + lRoom, lMarked)) || Span(lLow, lHigh, lMarked);
        if (!lSpanned)
        {
            // Too sparse still: the next try waits until the side table doubled.
            mNextWiden = 2 * mOutside.size();
            return;
        }
        std::unordered_map<const void*, unsigned char> lOutside;
        lOutside.swap(mOutside);
        for (const auto& lEntry : lOutside)
            Set(lEntry.first, lEntry.second);
        // Each widening copies the span: the next waits until the side table grew by a part of it.
        mNextWiden = std::max<size_t>(1024, mSlots.size() / 8);
    }

    std::uintptr_t mLow = 0;
    std::vector<unsigned char> mSlots;
    std::unordered_map<const void*, unsigned char> mOutside;
    size_t mNextWiden = 1024;
};
} // namespace

bool EkzNode::HasLoopBelow(const EkzNode* pRoot, const EkzArray<EkzObject*>& pNodes)
{
    // The walk keeps its own stack, so that chains of any depth are walked.
    CycleMarks lMarks(pRoot, pNodes);
    // Starts fetching what Children reads of a child: its node fields, or its own list, which
    // leads to them. Its mark lies in a table small enough to stay near: fetching marks too
    // would only crowd out the fetches of the nodes.
    const auto lFetch = [](std::uintptr_t pRef)
    {
        if ((pRef & kRefTags) == kListRef)
            __builtin_prefetch(ChildList::List(pRef));
        else
            __builtin_prefetch(&ChildList::Node(pRef)->mChildList);
    };
    // Then what those lead to, fetched by now.
    const auto lFetchNext = [](std::uintptr_t pRef)
    {
        if ((pRef & kRefTags) == kListRef)
            __builtin_prefetch(&ChildList::List(pRef)->mOwner->mChildList);
        else if (const ChildList* lList = ChildList::Node(pRef)->mChildList)
            __builtin_prefetch(lList);
    };
    struct Frame
    {
        const EkzNode* mNode;
        ChildList* mList;
        int mNext;
    };
    std::vector<Frame> lStack;
    const auto lEnter = [&](const EkzNode* pNode)
    {
        lMarks.Set(pNode, CycleMarks::eOnPath);
        ChildList* lList = pNode->Children();
        const int lFirst = lList ? std::min(lList->mCount, kWalkAhead) : 0;
        for (int i = 0; i < lFirst; ++i)
            lFetch(lList->Refs()[i]);
        lStack.push_back(Frame{pNode, lList, 0});
    };
    const int lCount = pNodes.GetCount();
    for (int i = -1; i < lCount; ++i)
    {
        const EkzObject* lObject = i < 0 ? pRoot : pNodes[i];
        // A node reached already is passed by its mark, without reading it: only the rest are
        // checked for their class.
        if (!lObject || lMarks.Get(lObject) != CycleMarks::eUnseen)
            continue;
        if (i >= 0 && (!lObject->IsRuntime(ClassId) || !lObject->IsRuntime(EkzObject::ClassId)))
            continue;
        const EkzNode* lStart = static_cast<const EkzNode*>(lObject);
        lEnter(lStart);
        while (!lStack.empty())
        {
            Frame& lTop = lStack.back();
            const int lSiblings = lTop.mList ? lTop.mList->mCount : 0;
            if (lTop.mNext >= lSiblings)
            {
                lMarks.Set(lTop.mNode, CycleMarks::eDone);
                lStack.pop_back();
                continue;
            }
            // Entering a child may move the child's own list, never the lists of the nodes on
            // the way to it.
            const std::uintptr_t* lRefs = lTop.mList->Refs();
            const int lNext = lTop.mNext++;
            if (lNext + kWalkAhead < lSiblings)
                lFetch(lRefs[lNext + kWalkAhead]);
            if (lNext + kWalkAhead / 2 < lSiblings)
                lFetchNext(lRefs[lNext + kWalkAhead / 2]);
            const EkzNode* lChild = ChildList::Node(lRefs[lNext]);
            const unsigned char lMark = lMarks.Get(lChild);
            if (lMark == CycleMarks::eOnPath)
                return true;
            if (lMark == CycleMarks::eUnseen)
                lEnter(lChild);
        }
    }
    return false;
}

bool EkzNode::IsSelfOrAbove(const EkzNode* pNode) const
{
    const EkzUInt64 lWalk = NewWalk();
    MarkWalked(lWalk);
    EkzArray<const EkzNode*> lPending;
    lPending.Add(this);
    while (lPending.GetCount() > 0)
    {
        const EkzNode* lNode = lPending.RemoveLast();
        if (lNode == pNode)
            return true;
        for (int i = 0;; ++i)
        {
            const EkzNode* lParent =
                static_cast<const EkzNode*>(lNode->RootProperty.GetDstObjectOfClass(ClassId, i));
            if (!lParent)
                break;
            if (lParent->MarkWalked(lWalk))
                lPending.Add(lParent);
        }
    }
    return false;
}

bool EkzNode::ChildLinkWouldLoop(const EkzObject* pParent, const EkzObject* pChild)
{
    if (!pParent || !pChild || !pParent->Is<EkzNode>() || !pChild->Is<EkzNode>())
        return false;
    const EkzNode* lParent = static_cast<const EkzNode*>(pParent);
    const EkzNode* lChild = static_cast<const EkzNode*>(pChild);
    // Only a node with children can be above another: a new leaf goes below a deep chain
    // without a look up.
    return lChild == lParent ||
           (lChild->RootProperty.HasSrcObjectOfClass(ClassId) && lParent->IsSelfOrAbove(lChild));
}

EkzNode* EkzNode::GetChild(int pIndex)
{
    ChildList* lList = Children();
    if (!lList || pIndex < 0 || pIndex >= lList->mCount)
        return nullptr;
    return ChildList::Node(lList->Refs()[pIndex]);
}

const EkzNode* EkzNode::GetChild(int pIndex) const
{
    return const_cast<EkzNode*>(this)->GetChild(pIndex);
}

EkzNode* EkzNode::FindChild(const char* pName, bool pRecursive, bool pInitial)
{
    const char* lName = pName ? pName : "";
    const EkzUInt32 lHash = EkzNameHandler::HashName(lName);
    ChildList* lTopList = pRecursive ? VouchedChildren() : Children();
    if (!lTopList)
        return nullptr;

    // The search walks the lists, which hold the current names' hashes: it reads a node where
    // a hash matches, where it looks for the initial name, or where an entry does not vouch
    // for it. A large tree does not fit the caches: the lists of some siblings ahead are
    // fetched, and those of the first siblings as soon as the walk enters a list.
    const auto lFetch = [](std::uintptr_t pRef)
    {
        if ((pRef & kRefTags) != kListRef)
            return;
        const char* lList = reinterpret_cast<const char*>(ChildList::List(pRef));
        __builtin_prefetch(lList);
        __builtin_prefetch(lList + 64);
        __builtin_prefetch(lList + 128);
        __builtin_prefetch(lList + 192);
    };
    // A list fetched some siblings ahead has come by half way: the lists of its first children
    // are fetched then, which the walk enters first once it enters that list.
    const auto lFetchBelow = [&](std::uintptr_t pRef)
    {
        if ((pRef & kRefTags) != kListRef)
            return;
        ChildList* lList = ChildList::List(pRef);
        const int lFirst = std::min(lList->mCount, 2);
        for (int i = 0; i < lFirst; ++i)
            lFetch(lList->Refs()[i]);
    };
    const int kListsAhead = 4;
    const auto lEnter = [&](ChildList* pList)
    {
        const int lFirst = std::min(pList->mCount, kListsAhead);
        for (int i = 0; i < lFirst; ++i)
            lFetch(pList->Refs()[i]);
    };

    // Depth first and pre-order, with the walk's own stack: each level holds a list and the
    // position of the next child to look at. A list is walked once: the node itself, met again
    // below through a loop, counts as walked and is not one of its children.
    struct Level
    {
        ChildList* mList;
        int mNext;
    };
    const EkzUInt64 lWalk = NewWalk();
    lTopList->mWalked = lWalk;
    EkzArray<Level> lLevels;
    lLevels.Add(Level{lTopList, 0});
    lEnter(lTopList);
    while (lLevels.GetCount() > 0)
    {
        Level& lLevel = lLevels[lLevels.GetCount() - 1];
        ChildList* lList = lLevel.mList;
        const int lCount = lList->mCount;
        if (lLevel.mNext >= lCount)
        {
            lLevels.RemoveLast();
            continue;
        }
        const int lNext = lLevel.mNext++;
        if (lNext + kListsAhead < lCount)
            lFetch(lList->Refs()[lNext + kListsAhead]);
        if (pRecursive && lNext + kListsAhead / 2 < lCount)
            lFetchBelow(lList->Refs()[lNext + kListsAhead / 2]);
        std::uintptr_t lRef = lList->Refs()[lNext];
        EkzNode* lChild = nullptr;
        ChildList* lBelow = nullptr;
        EkzUInt32 lChildHash = lList->Hashes()[lNext];
        if ((lRef & kRefTags) == kUnsureRef)
        {
            // Read the child; a walk below it vouches for it from now on when its position
            // allows.
            lChild = ChildList::Node(lRef);
            lChildHash = lChild->GetNameHash();
            lList->Hashes()[lNext] = lChildHash;
            lBelow = pRecursive ? lChild->Children() : nullptr;
            if (pRecursive && lList->mOwner != lChild && lChild->mListedAt == static_cast<EkzUInt32>(lNext) &&
                lChild->HasParent(lList->mOwner))
            {
                lList->mOwner->SetEntry(*lList, lNext, lChild, true);
                lRef = lList->Refs()[lNext];
            }
        }
        else if ((lRef & kRefTags) == kListRef)
            lBelow = ChildList::List(lRef);
        if (pInitial)
        {
            if (!lChild)
                lChild = ChildList::Node(lRef);
            lChildHash = lChild->GetNameHash(true);
        }
        // The text is read only where the hashes agree.
        if (lChildHash == lHash)
        {
            if (!lChild)
                lChild = ChildList::Node(lRef);
            const char* lChildName = pInitial ? lChild->GetInitialName() : lChild->GetName();
            if (lChild != this && std::strcmp(lChildName ? lChildName : "", lName) == 0)
                return lChild;
        }
        if (!pRecursive || !lBelow || lBelow->mWalked == lWalk)
            continue;
        // A list whose entries may no longer vouch rightly is made to, reading its children.
        if (!StillCurrent(lBelow->mVouched, EkzConnectionPoint::LinkList::GetLatestStamp()))
        {
            lBelow = lBelow->mOwner->VouchedChildren();
            if (!lBelow || lBelow->mWalked == lWalk)
                continue;
        }
        lBelow->mWalked = lWalk;
        if (lBelow->mCount > 0)
        {
            lEnter(lBelow);
            lLevels.Add(Level{lBelow, 0});
        }
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Targets.

namespace
{
void SetTargetOf(EkzProperty pProperty, EkzNode* pNode)
{
    if (!pProperty.NotifySetRequest())
        return;
    pProperty.DisconnectAllSrcObject();
    if (pProperty.ConnectSrcObject(pNode))
    {
        pProperty.SetValueInheritType(EkzPropertyFlags::eOverride);
        pProperty.NotifySet();
    }
}

EkzNode* GetTargetOf(const EkzProperty& pProperty)
{
    pProperty.NotifyGet();
    EkzObject* lObject = pProperty.GetSrcObject(0);
    return lObject && lObject->Is<EkzNode>() ? static_cast<EkzNode*>(lObject) : nullptr;
}
} // namespace

void EkzNode::SetTarget(EkzNode* pNode)
{
    SetTargetOf(LookAtProperty.GetProperty(), pNode);
}

EkzNode* EkzNode::GetTarget() const
{
    return GetTargetOf(LookAtProperty.GetProperty());
}

EkzNode::Rare& EkzNode::MakeRare()
{
    if (!mRare)
        mRare = EkzNew<Rare>();
    return *mRare;
}

void EkzNode::SetPostTargetRotation(EkzVector4 pVector)
{
    MakeRare().mTargets.mPostTargetRotation = pVector;
}

EkzVector4 EkzNode::GetPostTargetRotation() const
{
    return mRare ? mRare->mTargets.mPostTargetRotation : EkzVector4();
}

void EkzNode::SetTargetUp(EkzNode* pNode)
{
    SetTargetOf(UpVectorProperty.GetProperty(), pNode);
}

EkzNode* EkzNode::GetTargetUp() const
{
    return GetTargetOf(UpVectorProperty.GetProperty());
}

void EkzNode::SetTargetUpVector(EkzVector4 pVector)
{
    MakeRare().mTargets.mTargetUpVector = pVector;
}

EkzVector4 EkzNode::GetTargetUpVector() const
{
    return mRare ? mRare->mTargets.mTargetUpVector : EkzVector4();
}

// ---------------------------------------------------------------------------------------------
// Display.

void EkzNode::SetVisibility(bool pIsVisible)
{
    if (Visibility.IsValid())
        Visibility.Set(pIsVisible ? 1.0 : 0.0);
}

bool EkzNode::GetVisibility() const
{
    return Visibility.IsValid() && Visibility.Get() != 0.0;
}

void EkzNode::SetShadingMode(EShadingMode pShadingMode)
{
    mShadingMode = pShadingMode;
}

EkzNode::EShadingMode EkzNode::GetShadingMode() const
{
    return mShadingMode;
}

// ---------------------------------------------------------------------------------------------
// Materials.

int EkzNode::AddMaterial(EkzSurfaceMaterial* pMaterial)
{
    ConnectRootSrc(pMaterial);
    return GetMaterialCount() - 1;
}

bool EkzNode::RemoveMaterial(EkzSurfaceMaterial* pMaterial)
{
    return RootProperty.DisconnectSrcObject(pMaterial);
}

int EkzNode::GetMaterialCount() const
{
    return RootProperty.GetSrcObjectCountOfClass(EkzSurfaceMaterial::ClassId);
}

EkzSurfaceMaterial* EkzNode::GetMaterial(int pIndex) const
{
    return static_cast<EkzSurfaceMaterial*>(
        RootProperty.GetSrcObjectOfClass(EkzSurfaceMaterial::ClassId, pIndex));
}

void EkzNode::RemoveAllMaterials()
{
    RootProperty.DisconnectAllSrcObject(EkzCriteria::ObjectType(EkzSurfaceMaterial::ClassId));
}

int EkzNode::GetMaterialIndex(const char* pName) const
{
    if (!pName)
        return -1;
    const int lCount = GetMaterialCount();
    for (int i = 0; i < lCount; ++i)
    {
        const EkzSurfaceMaterial* lMaterial = GetMaterial(i);
        const char* lName = lMaterial ? lMaterial->GetName() : nullptr;
        if (lName && std::strcmp(lName, pName) == 0)
            return i;
    }
    return -1;
}

// ---------------------------------------------------------------------------------------------
// Node attributes.

int EkzNode::GetNodeAttributeCount() const
{
    return RootProperty.GetSrcObjectCountOfClass(EkzNodeAttribute::ClassId);
}

EkzNodeAttribute* EkzNode::GetNodeAttributeByIndex(int pIndex)
{
    return static_cast<EkzNodeAttribute*>(
        RootProperty.GetSrcObjectOfClass(EkzNodeAttribute::ClassId, pIndex));
}

const EkzNodeAttribute* EkzNode::GetNodeAttributeByIndex(int pIndex) const
{
    return const_cast<EkzNode*>(this)->GetNodeAttributeByIndex(pIndex);
}

EkzNodeAttribute* EkzNode::GetNodeAttribute()
{
    return GetNodeAttributeByIndex(GetDefaultNodeAttributeIndex());
}

const EkzNodeAttribute* EkzNode::GetNodeAttribute() const
{
    return GetNodeAttributeByIndex(GetDefaultNodeAttributeIndex());
}

int EkzNode::GetDefaultNodeAttributeIndex() const
{
    return DefaultAttributeIndex.Get();
}

bool EkzNode::SetDefaultNodeAttributeIndex(int pIndex, EkzStatus* pStatus)
{
    if (pStatus)
        pStatus->Clear();
    if (pIndex < 0 || pIndex >= GetNodeAttributeCount())
    {
        if (pStatus)
            pStatus->SetCode(EkzStatus::eIndexOutOfRange);
        return false;
    }
    DefaultAttributeIndex.Set(pIndex);
    return true;
}

int EkzNode::GetNodeAttributeIndex(EkzNodeAttribute* pNodeAttribute, EkzStatus* pStatus) const
{
    if (pStatus)
        pStatus->Clear();
    if (!pNodeAttribute)
    {
        if (pStatus)
            pStatus->SetCode(EkzStatus::eInvalidParameter);
        return -1;
    }
    for (int i = GetNodeAttributeCount() - 1; i >= 0; --i)
    {
        if (GetNodeAttributeByIndex(i) == pNodeAttribute)
            return i;
    }
    if (pStatus)
        pStatus->SetCode(EkzStatus::eFailure, "Cannot find node attribute");
    return -1;
}

bool EkzNode::AddNodeAttribute(EkzNodeAttribute* pNodeAttribute, EkzStatus* pStatus)
{
    if (!pNodeAttribute || RootProperty.IsConnectedSrcObject(pNodeAttribute))
        return false;
    if (!ConnectRootSrc(pNodeAttribute))
        return false;
    if (DefaultAttributeIndex.Get() >= 0)
        return true;
    // An attribute just linked is one the node counts, by the class it was made as: index 0 is
    // in range without a count.
    if (pNodeAttribute->GetRuntimeClassId().Is(EkzNodeAttribute::ClassId))
    {
        if (pStatus)
            pStatus->Clear();
        DefaultAttributeIndex.Set(0);
    }
    else
        SetDefaultNodeAttributeIndex(0, pStatus);
    return true;
}

EkzNodeAttribute* EkzNode::SetNodeAttribute(EkzNodeAttribute* pNodeAttribute)
{
    if (pNodeAttribute && RootProperty.IsConnectedSrcObject(pNodeAttribute))
    {
        const int lIndex = GetNodeAttributeIndex(pNodeAttribute);
        if (lIndex >= 0)
        {
            SetDefaultNodeAttributeIndex(lIndex);
            return nullptr;
        }
    }

    // Without an attribute to take off, the default index is not read.
    const int lCount = GetNodeAttributeCount();
    const int lDefault = lCount > 0 ? GetDefaultNodeAttributeIndex() : -1;
    EkzNodeAttribute* lPrevious = nullptr;
    for (int i = lCount - 1; i >= 0; --i)
    {
        EkzNodeAttribute* lAttribute = GetNodeAttributeByIndex(i);
        RootProperty.DisconnectSrcObject(lAttribute);
        if (i == lDefault)
            lPrevious = lAttribute;
        // An attribute that other nodes still use stays theirs.
        else if (lAttribute->GetNodeCount() == 0)
            lAttribute->Destroy(false);
    }

    if (pNodeAttribute && ConnectRootSrc(pNodeAttribute))
        DefaultAttributeIndex.Set(0);
    else
        DefaultAttributeIndex.Set(-1);
    return lPrevious;
}

EkzNodeAttribute* EkzNode::RemoveNodeAttributeByIndex(int pIndex)
{
    EkzNodeAttribute* lAttribute = GetNodeAttributeByIndex(pIndex);
    if (!lAttribute)
        return nullptr;
    RootProperty.DisconnectSrcObject(lAttribute);
    const int lDefault = GetDefaultNodeAttributeIndex();
    if (lDefault >= pIndex)
        SetDefaultNodeAttributeIndex(lDefault - 1);
    return lAttribute;
}

EkzNodeAttribute* EkzNode::RemoveNodeAttribute(EkzNodeAttribute* pNodeAttribute)
{
    const int lIndex = pNodeAttribute ? GetNodeAttributeIndex(pNodeAttribute) : -1;
    return lIndex >= 0 ? RemoveNodeAttributeByIndex(lIndex) : nullptr;
}

EkzNode* EkzNode::DeepCloneWithNodeAttributes()
{
    EkzObject* lObject = Clone(eDeepClone, nullptr, nullptr);
    if (!lObject)
        return nullptr;
    EkzNode* lClone = static_cast<EkzNode*>(lObject);

    struct Target
    {
        EkzNode* mNode;
        EkzClassFixedPropertyT<EkzObject*> EkzNode::*mProperty;
    };
    const Target lTargets[] = {{GetTarget(), &EkzNode::LookAtProperty},
                               {GetTargetUp(), &EkzNode::UpVectorProperty}};
    for (const Target& lTarget : lTargets)
    {
        if (!lTarget.mNode)
            continue;
        EkzObject* lTargetClone = lTarget.mNode->Clone(eDeepClone, nullptr, nullptr);
        EkzProperty lProperty = (lClone->*lTarget.mProperty).GetProperty();
        if (lTargetClone && lTargetClone->Is<EkzNode>())
        {
            SetTargetOf(lProperty, static_cast<EkzNode*>(lTargetClone));
        }
        else
        {
            lProperty.DisconnectAllSrcObject();
            if (lTargetClone)
                lTargetClone->Destroy();
        }
    }

    const int lCount = GetNodeAttributeCount();
    for (int i = 0; i < lCount; ++i)
    {
        EkzObject* lAttributeClone = GetNodeAttributeByIndex(i)->Clone(eDeepClone, nullptr, nullptr);
        if (!lAttributeClone)
            continue;
        if (!lAttributeClone->Is<EkzNodeAttribute>() ||
            !lClone->AddNodeAttribute(static_cast<EkzNodeAttribute*>(lAttributeClone)))
            lAttributeClone->Destroy();
    }
    return lClone;
}

const char* EkzNode::GetTypeName() const
{
    const EkzNodeAttribute* lAttribute = GetNodeAttribute();
    return lAttribute ? lAttribute->GetTypeName() : "Null";
}

EkzStringList EkzNode::GetTypeFlags() const
{
    const EkzNodeAttribute* lAttribute = GetNodeAttribute();
    if (lAttribute)
        return lAttribute->GetTypeFlags();
    EkzStringList lFlags;
    lFlags.Add("Null", 0);
    return lFlags;
}

// ---------------------------------------------------------------------------------------------
// Transform settings kept in step with their properties.

void EkzNode::SetTransformationInheritType(EkzTransform::EInheritType pInheritType)
{
    InheritType.Set(pInheritType);
    mTransform.SetInheritType(pInheritType);
}

void EkzNode::GetTransformationInheritType(EkzTransform::EInheritType& pInheritType) const
{
    pInheritType = InheritType.Get();
}

void EkzNode::SetRotationActive(bool pVal)
{
    // Limits that were never made are inactive already.
    if (pVal || mTransform.HasLimits())
        mTransform.GetRotationLimits().SetActive(pVal);
    RotationActive.Set(pVal);
}

bool EkzNode::GetRotationActive() const
{
    return RotationActive.Get();
}

void EkzNode::SetRotationActiveProperty(bool pVal)
{
    RotationActive.Set(pVal);
}

void EkzNode::SetQuaternionInterpolation(EPivotSet pPivotSet, EEkzQuatInterpMode pQuatIterp)
{
    if (pPivotSet == eSourcePivot)
        QuaternionInterpolate.Set(pQuatIterp);
    if (mPivots.mIsDefault[pPivotSet] && pQuatIterp == eQuatInterpOff)
        return;
    mPivots.mIsDefault[pPivotSet] = false;
    mPivots.Get(pPivotSet).mQuaternionInterpolate = pQuatIterp;
}

EEkzQuatInterpMode EkzNode::GetQuaternionInterpolation(EPivotSet pPivotSet) const
{
    return mPivots.Peek(pPivotSet).mQuaternionInterpolate;
}

namespace
{
void SetXYZ(EkzClassFixedPropertyT<double>& pX, EkzClassFixedPropertyT<double>& pY, EkzClassFixedPropertyT<double>& pZ,
            const EkzVector4& pValue)
{
    pX.Set(pValue[0]);
    pY.Set(pValue[1]);
    pZ.Set(pValue[2]);
}

EkzVector4 GetXYZ(const EkzClassFixedPropertyT<double>& pX, const EkzClassFixedPropertyT<double>& pY,
                  const EkzClassFixedPropertyT<double>& pZ)
{
    return EkzVector4(pX.Get(), pY.Get(), pZ.Get(), 0.0);
}
} // namespace

void EkzNode::SetRotationStiffness(EkzVector4 pRotationStiffness)
{
    SetXYZ(RotationStiffnessX, RotationStiffnessY, RotationStiffnessZ, pRotationStiffness);
}

EkzVector4 EkzNode::GetRotationStiffness() const
{
    return GetXYZ(RotationStiffnessX, RotationStiffnessY, RotationStiffnessZ);
}

void EkzNode::SetMinDampRange(EkzVector4 pMinDampRange)
{
    SetXYZ(MinDampRangeX, MinDampRangeY, MinDampRangeZ, pMinDampRange);
}

EkzVector4 EkzNode::GetMinDampRange() const
{
    return GetXYZ(MinDampRangeX, MinDampRangeY, MinDampRangeZ);
}

void EkzNode::SetMaxDampRange(EkzVector4 pMaxDampRange)
{
    SetXYZ(MaxDampRangeX, MaxDampRangeY, MaxDampRangeZ, pMaxDampRange);
}

EkzVector4 EkzNode::GetMaxDampRange() const
{
    return GetXYZ(MaxDampRangeX, MaxDampRangeY, MaxDampRangeZ);
}

void EkzNode::SetMinDampStrength(EkzVector4 pMinDampStrength)
{
    SetXYZ(MinDampStrengthX, MinDampStrengthY, MinDampStrengthZ, pMinDampStrength);
}

EkzVector4 EkzNode::GetMinDampStrength() const
{
    return GetXYZ(MinDampStrengthX, MinDampStrengthY, MinDampStrengthZ);
}

void EkzNode::SetMaxDampStrength(EkzVector4 pMaxDampStrength)
{
    SetXYZ(MaxDampStrengthX, MaxDampStrengthY, MaxDampStrengthZ, pMaxDampStrength);
}

EkzVector4 EkzNode::GetMaxDampStrength() const
{
    return GetXYZ(MaxDampStrengthX, MaxDampStrengthY, MaxDampStrengthZ);
}

void EkzNode::SetPreferedAngle(EkzVector4 pPreferedAngle)
{
    SetXYZ(PreferedAngleX, PreferedAngleY, PreferedAngleZ, pPreferedAngle);
}

EkzVector4 EkzNode::GetPreferedAngle() const
{
    return GetXYZ(PreferedAngleX, PreferedAngleY, PreferedAngleZ);
}

// ---------------------------------------------------------------------------------------------
// Pivot-set values.

void EkzNode::SetPivotVector(EPivotSet pPivotSet, void (Pivots::*pSetter)(int, const EkzVector4&),
                             void (EkzTransform::*pTransformSetter)(const EkzVector4&),
                             const EkzVector4& pVector)
{
    (mPivots.*pSetter)(pPivotSet, pVector);
    if (pPivotSet == eSourcePivot && pTransformSetter)
        (mTransform.*pTransformSetter)(pVector);
}

void EkzNode::SetRotationOffset(EPivotSet pPivotSet, EkzVector4 pVector)
{
    SetPivotVector(pPivotSet, &Pivots::SetRotationOffset, &EkzTransform::SetROffset, pVector);
}

const EkzVector4& EkzNode::GetRotationOffset(EPivotSet pPivotSet) const
{
    return mPivots.Peek(pPivotSet).GetRotationOffset();
}

void EkzNode::SetRotationPivot(EPivotSet pPivotSet, EkzVector4 pVector)
{
    SetPivotVector(pPivotSet, &Pivots::SetRotationPivot, &EkzTransform::SetRPivot, pVector);
}

const EkzVector4& EkzNode::GetRotationPivot(EPivotSet pPivotSet) const
{
    return mPivots.Peek(pPivotSet).GetRotationPivot();
}

void EkzNode::SetPreRotation(EPivotSet pPivotSet, EkzVector4 pVector)
{
    SetPivotVector(pPivotSet, &Pivots::SetPreRotation, &EkzTransform::SetPreRM, pVector);
}

const EkzVector4& EkzNode::GetPreRotation(EPivotSet pPivotSet) const
{
    return mPivots.Peek(pPivotSet).GetPreRotation();
}

void EkzNode::SetPostRotation(EPivotSet pPivotSet, EkzVector4 pVector)
{
    SetPivotVector(pPivotSet, &Pivots::SetPostRotation, &EkzTransform::SetPostRM, pVector);
}

const EkzVector4& EkzNode::GetPostRotation(EPivotSet pPivotSet) const
{
    return mPivots.Peek(pPivotSet).GetPostRotation();
}

void EkzNode::SetScalingOffset(EPivotSet pPivotSet, EkzVector4 pVector)
{
    SetPivotVector(pPivotSet, &Pivots::SetScalingOffset, &EkzTransform::SetSOffset, pVector);
}

const EkzVector4& EkzNode::GetScalingOffset(EPivotSet pPivotSet) const
{
    return mPivots.Peek(pPivotSet).GetScalingOffset();
}

void EkzNode::SetScalingPivot(EPivotSet pPivotSet, EkzVector4 pVector)
{
    SetPivotVector(pPivotSet, &Pivots::SetScalingPivot, &EkzTransform::SetSPivot, pVector);
}

const EkzVector4& EkzNode::GetScalingPivot(EPivotSet pPivotSet) const
{
    return mPivots.Peek(pPivotSet).GetScalingPivot();
}

void EkzNode::SetGeometricTranslation(EPivotSet pPivotSet, EkzVector4 pVector)
{
    mPivots.SetGeometricTranslation(pPivotSet, pVector);
}

EkzVector4 EkzNode::GetGeometricTranslation(EPivotSet pPivotSet) const
{
    return mPivots.Peek(pPivotSet).GetGeometricTranslation();
}

void EkzNode::SetGeometricRotation(EPivotSet pPivotSet, EkzVector4 pVector)
{
    mPivots.SetGeometricRotation(pPivotSet, pVector);
}

EkzVector4 EkzNode::GetGeometricRotation(EPivotSet pPivotSet) const
{
    return mPivots.Peek(pPivotSet).GetGeometricRotation();
}

void EkzNode::SetGeometricScaling(EPivotSet pPivotSet, EkzVector4 pVector)
{
    mPivots.SetGeometricScaling(pPivotSet, pVector);
}

EkzVector4 EkzNode::GetGeometricScaling(EPivotSet pPivotSet) const
{
    return mPivots.Peek(pPivotSet).GetGeometricScaling();
}

void EkzNode::SetRotationOrder(EPivotSet pPivotSet, EkzEuler::EOrder pRotationOrder)
{
    if (!mPivots.mIsDefault[pPivotSet] || pRotationOrder != EkzEuler::eOrderXYZ)
    {
        mPivots.mIsDefault[pPivotSet] = false;
        mPivots.Get(pPivotSet).mRotationOrder = pRotationOrder;
    }
    if (pPivotSet == eSourcePivot)
        mTransform.GetRotationOrder().SetOrder(pRotationOrder);
}

void EkzNode::GetRotationOrder(EPivotSet pPivotSet, EkzEuler::EOrder& pRotationOrder) const
{
    pRotationOrder = mPivots.Peek(pPivotSet).mRotationOrder;
}

void EkzNode::SetUseRotationSpaceForLimitOnly(EPivotSet pPivotSet, bool pUseForLimitOnly)
{
    mPivots.SetRotationSpaceForLimitOnly(pPivotSet, pUseForLimitOnly);
    if (pPivotSet == eSourcePivot)
        mTransform.SetRotationSpaceForLimitOnly(pUseForLimitOnly);
}

bool EkzNode::GetUseRotationSpaceForLimitOnly(EPivotSet pPivotSet) const
{
    return mPivots.Peek(pPivotSet).mRotationSpaceForLimitOnly;
}

void EkzNode::SetPivotState(EPivotSet pPivotSet, EPivotState pPivotState)
{
    if (pPivotState == ePivotReference)
        return;
    mPivots.mPivotState[pPivotSet] = static_cast<EkzUInt8>(pPivotState);
    if (mPivots.mPivot[pPivotSet])
        mPivots.mPivot[pPivotSet]->mPivotState = pPivotState;
}

void EkzNode::GetPivotState(EPivotSet pPivotSet, EPivotState& pPivotState) const
{
    pPivotState = static_cast<EPivotState>(mPivots.mPivotState[pPivotSet]);
}

void SetPivotStateRecursive(EkzNode* pNode, EkzNode::EPivotSet pPivotSet, EkzNode::EPivotState pPivotState)
{
    // Listed first, without recursion: a deep chain cannot exhaust the stack, and a node below
    // two parents is set once.
    EkzArray<EkzNode*> lNodes;
    EkzNode::CollectBelow(pNode, lNodes);
    for (int i = 0; i < lNodes.GetCount(); ++i)
        lNodes[i]->SetPivotState(pPivotSet, pPivotState);
}

void EkzNode::PivotSetToKSTransform(EPivotSet pPivotSet)
{
    const Pivot& lPivot = mPivots.Get(pPivotSet);
    mTransform.GetRotationOrder().SetOrder(lPivot.mRotationOrder);
    mTransform.SetRotationSpaceForLimitOnly(lPivot.mRotationSpaceForLimitOnly);
    mTransform.SetROffset(lPivot.GetRotationOffset());
    mTransform.SetRPivot(lPivot.GetRotationPivot());
    mTransform.SetPreRM(lPivot.GetPreRotation());
    mTransform.SetPostRM(lPivot.GetPostRotation());
    mTransform.SetSOffset(lPivot.GetScalingOffset());
    mTransform.SetSPivot(lPivot.GetScalingPivot());
}

namespace
{
bool PivotPropertiesAtDefault(EkzNode& pNode)
{
    return IsExactly(pNode.RotationOffset.Get(), 0.0, 0.0, 0.0) &&
           IsExactly(pNode.RotationPivot.Get(), 0.0, 0.0, 0.0) &&
           IsExactly(pNode.ScalingOffset.Get(), 0.0, 0.0, 0.0) &&
           IsExactly(pNode.ScalingPivot.Get(), 0.0, 0.0, 0.0) &&
           IsExactly(pNode.PreRotation.Get(), 0.0, 0.0, 0.0) && IsExactly(pNode.PostRotation.Get(), 0.0, 0.0, 0.0) &&
           IsExactly(pNode.GeometricTranslation.Get(), 0.0, 0.0, 0.0) &&
           IsExactly(pNode.GeometricRotation.Get(), 0.0, 0.0, 0.0) &&
           IsExactly(pNode.GeometricScaling.Get(), 1.0, 1.0, 1.0) &&
           pNode.RotationOrder.Get() == EkzEuler::eOrderXYZ &&
           pNode.QuaternionInterpolate.Get() == eQuatInterpOff;
}

bool AllLimitsMatch(const NodeLimitProperties& pLimits)
{
    bool lLimitsMatch = true;
    for (int i = 0; i < 3 && lLimitsMatch; ++i)
        lLimitsMatch = LimitsMatch(pLimits.Peek(i), pLimits.mChannels[i]);
    return lLimitsMatch;
}
} // namespace

bool EkzNode::PivotsAndLimitsFollowProperties()
{
    return PivotPropertiesAtDefault(*this) && AllLimitsMatch(NodeLimitProperties(*this));
}

bool EkzNode::IsPivotOrLimitProperty(const int* pIds, int pCount)
{
    if (pCount <= 0)
        return false;
    // The members' ids alone: no handle is made for them, nor the transform the limits live in.
    const EkzClassIdFixedProperty* const lRead[] = {
        std::addressof(RotationOffset),        std::addressof(RotationPivot),
        std::addressof(ScalingOffset),         std::addressof(ScalingPivot),
        std::addressof(PreRotation),           std::addressof(PostRotation),
        std::addressof(GeometricTranslation),  std::addressof(GeometricRotation),
        std::addressof(GeometricScaling),      std::addressof(RotationOrder),
        std::addressof(QuaternionInterpolate), std::addressof(RotationSpaceForLimitOnly),
        std::addressof(TranslationActive),     std::addressof(TranslationMinX),
        std::addressof(TranslationMinY),       std::addressof(TranslationMinZ),
        std::addressof(TranslationMaxX),       std::addressof(TranslationMaxY),
        std::addressof(TranslationMaxZ),       std::addressof(TranslationMin),
        std::addressof(TranslationMax),        std::addressof(RotationActive),
        std::addressof(RotationMinX),          std::addressof(RotationMinY),
        std::addressof(RotationMinZ),          std::addressof(RotationMaxX),
        std::addressof(RotationMaxY),          std::addressof(RotationMaxZ),
        std::addressof(RotationMin),           std::addressof(RotationMax),
        std::addressof(ScalingActive),         std::addressof(ScalingMinX),
        std::addressof(ScalingMinY),           std::addressof(ScalingMinZ),
        std::addressof(ScalingMaxX),           std::addressof(ScalingMaxY),
        std::addressof(ScalingMaxZ),           std::addressof(ScalingMin),
        std::addressof(ScalingMax)};
    // A record sets only a few properties: a mask of their ids' low bits passes over most
    // members with one test.
    EkzUInt64 lMask = 0;
    for (int i = 0; i < pCount; ++i)
        lMask |= EkzUInt64(1) << (static_cast<unsigned int>(pIds[i]) & 63u);
    for (const EkzClassIdFixedProperty* lProperty : lRead)
    {
        const int lId = lProperty->GetPropertyId();
        if (!(lMask & (EkzUInt64(1) << (static_cast<unsigned int>(lId) & 63u))))
            continue;
        for (int i = 0; i < pCount; ++i)
        {
            if (pIds[i] == lId)
                return true;
        }
    }
    return false;
}

void EkzNode::UpdatePivotsAndLimitsFromProperties()
{
    const bool lPivotsAtDefault = PivotPropertiesAtDefault(*this);
    if (!lPivotsAtDefault)
    {
        SetRotationOrder(eSourcePivot, RotationOrder.Get());
        SetRotationOffset(eSourcePivot, EkzVector4(RotationOffset.Get()));
        SetRotationPivot(eSourcePivot, EkzVector4(RotationPivot.Get()));
        SetPreRotation(eSourcePivot, EkzVector4(PreRotation.Get()));
        SetPostRotation(eSourcePivot, EkzVector4(PostRotation.Get()));
        SetScalingOffset(eSourcePivot, EkzVector4(ScalingOffset.Get()));
        SetScalingPivot(eSourcePivot, EkzVector4(ScalingPivot.Get()));
        SetGeometricTranslation(eSourcePivot, EkzVector4(GeometricTranslation.Get()));
        SetGeometricRotation(eSourcePivot, EkzVector4(GeometricRotation.Get()));
        SetGeometricScaling(eSourcePivot, EkzVector4(GeometricScaling.Get()));
        SetUseRotationSpaceForLimitOnly(eSourcePivot, RotationSpaceForLimitOnly.Get());
        SetQuaternionInterpolation(eSourcePivot, QuaternionInterpolate.Get());
        mPivots.Get(eDestinationPivot).Reset();
    }

    const NodeLimitProperties lLimits(*this);
    if (!AllLimitsMatch(lLimits))
    {
        for (int i = 0; i < 3; ++i)
            LimitsFromProperties(lLimits.Get(i), lLimits.mChannels[i]);
    }

    const EEkzQuatInterpMode lMode = QuaternionInterpolate.Get();
    EkzScene* lScene = lMode != eQuatInterpOff ? GetScene() : nullptr;
    if (lScene)
    {
        const EkzCriteria lStacks = EkzCriteria::ObjectType(EkzAnimStack::ClassId);
        const EkzCriteria lLayers = EkzCriteria::ObjectType(EkzAnimLayer::ClassId);
        const int lStackCount = lScene->RootProperty.GetSrcObjectCount(lStacks);
        for (int i = 0; i < lStackCount; ++i)
        {
            EkzObject* lStack = lScene->RootProperty.GetSrcObject(lStacks, i);
            EkzAnimLayer* lLayer = static_cast<EkzAnimLayer*>(lStack->RootProperty.GetSrcObject(lLayers, 0));
            EkzAnimCurveNode* lCurveNode = lLayer ? LclRotation.GetCurveNode(lLayer, false) : nullptr;
            if (lCurveNode)
                lCurveNode->SetQuaternionInterpolation(lMode);
        }
    }
}

void EkzNode::UpdatePropertiesFromPivotsAndLimits()
{
    const Pivot& lPivot = mPivots.Get(eSourcePivot);
    RotationOffset.Set(ToDouble3(lPivot.GetRotationOffset()));
    RotationPivot.Set(ToDouble3(lPivot.GetRotationPivot()));
    PreRotation.Set(ToDouble3(lPivot.GetPreRotation()));
    PostRotation.Set(ToDouble3(lPivot.GetPostRotation()));
    ScalingOffset.Set(ToDouble3(lPivot.GetScalingOffset()));
    ScalingPivot.Set(ToDouble3(lPivot.GetScalingPivot()));
    GeometricTranslation.Set(ToDouble3(lPivot.GetGeometricTranslation()));
    GeometricRotation.Set(ToDouble3(lPivot.GetGeometricRotation()));
    GeometricScaling.Set(ToDouble3(lPivot.GetGeometricScaling()));
    RotationOrder.Set(lPivot.mRotationOrder);
    RotationSpaceForLimitOnly.Set(lPivot.mRotationSpaceForLimitOnly);
    QuaternionInterpolate.Set(lPivot.mQuaternionInterpolate);

    const NodeLimitProperties lLimits(*this);
    for (int i = 0; i < 3; ++i)
        PropertiesFromLimits(lLimits.Peek(i), lLimits.mChannels[i]);
}

void EkzNode::ResetLimitsRecursive(EkzNode* pNode)
{
    // Pre-order, listed first without recursion: a deep chain cannot exhaust the stack, and the
    // property notifications below cannot disturb the walk.
    EkzArray<EkzNode*> lNodes;
    CollectBelow(pNode, lNodes);
    const EkzDouble3 lZero(0.0, 0.0, 0.0);
    const EkzDouble3 lOne(1.0, 1.0, 1.0);
    for (int lAt = 0; lAt < lNodes.GetCount(); ++lAt)
    {
        EkzNode* lNode = lNodes[lAt];
        const NodeLimitProperties lLimits(*lNode);
        for (int i = 0; i < 3; ++i)
        {
            const LimitProperties& lChannel = lLimits.mChannels[i];
            // Scaling limits reset to one, translation and rotation limits to zero.
            const EkzDouble3& lValue = i == 2 ? lOne : lZero;
            lChannel.mActive->Set(false);
            for (EkzClassFixedPropertyT<bool>* lFlag : lChannel.mMaxActive)
                lFlag->Set(false);
            for (EkzClassFixedPropertyT<bool>* lFlag : lChannel.mMinActive)
                lFlag->Set(false);
            lChannel.mMax->Set(lValue);
            lChannel.mMin->Set(lValue);
        }
        lNode->UpdatePivotsAndLimitsFromProperties();
    }
}

EkzTransform& EkzNode::GetTransform()
{
    return mTransform;
}

EkzLimits& EkzNode::GetTranslationLimits()
{
    return mTransform.GetTranslationLimits();
}

EkzLimits& EkzNode::GetRotationLimits()
{
    return mTransform.GetRotationLimits();
}

EkzLimits& EkzNode::GetScalingLimits()
{
    return mTransform.GetScalingLimits();
}

const EkzTransform& EkzNode::GetTransform() const
{
    return mTransform;
}

const EkzLimits& EkzNode::GetTranslationLimits() const
{
    return mTransform.GetTranslationLimits();
}

const EkzLimits& EkzNode::GetRotationLimits() const
{
    return mTransform.GetRotationLimits();
}

const EkzLimits& EkzNode::GetScalingLimits() const
{
    return mTransform.GetScalingLimits();
}

EkzNode::Pivots& EkzNode::GetPivots()
{
    return mPivots;
}

// ---------------------------------------------------------------------------------------------
// Character back references.

void EkzNode::AddCharacterLink(EkzCharacter* pCharacter, int pCharacterLinkType, int pNodeId, int pNodeSubId)
{
    LinkToCharacter lLink;
    lLink.mCharacter = pCharacter;
    lLink.mLinkKind = pCharacterLinkType;
    lLink.mIndex = pNodeId;
    lLink.mSubIndex = pNodeSubId;
    MakeRare().mLinkToCharacter.Add(lLink);
}

int EkzNode::RemoveCharacterLink(EkzCharacter* pCharacter, int pCharacterLinkType, int pNodeId,
                                 int pNodeSubId)
{
    const int lIndex = FindCharacterLink(pCharacter, pCharacterLinkType, pNodeId, pNodeSubId);
    if (lIndex != -1)
        mRare->mLinkToCharacter.RemoveAt(lIndex);
    return lIndex;
}

int EkzNode::GetCharacterLinkCount() const
{
    return mRare ? mRare->mLinkToCharacter.GetCount() : 0;
}

bool EkzNode::GetCharacterLink(int pIndex, EkzCharacter** pCharacter, int* pCharacterLinkType, int* pNodeId,
                               int* pNodeSubId)
{
    if (pIndex < 0 || pIndex >= GetCharacterLinkCount() || !pCharacter || !pCharacterLinkType || !pNodeId ||
        !pNodeSubId)
        return false;
    const LinkToCharacter& lLink = mRare->mLinkToCharacter[pIndex];
    *pCharacter = lLink.mCharacter;
    *pCharacterLinkType = lLink.mLinkKind;
    *pNodeId = lLink.mIndex;
    *pNodeSubId = lLink.mSubIndex;
    return true;
}

int EkzNode::FindCharacterLink(EkzCharacter* pCharacter, int pCharacterLinkType, int pNodeId,
                               int pNodeSubId) const
{
    if (!pCharacter || !mRare)
        return -1;
    for (int i = 0; i < mRare->mLinkToCharacter.GetCount(); ++i)
    {
        const LinkToCharacter& lLink = mRare->mLinkToCharacter[i];
        if (lLink.mCharacter == pCharacter && lLink.mLinkKind == pCharacterLinkType &&
            lLink.mIndex == pNodeId && lLink.mSubIndex == pNodeSubId)
            return i;
    }
    return -1;
}

// ---------------------------------------------------------------------------------------------
// Child names read before the children exist.

void EkzNode::AddChildName(const char* pChildName)
{
    Rare& lRare = MakeRare();
    EkzString* lName = EkzNew<EkzString>(pChildName);
    try
    {
        lRare.mChildrenNameList.Add(lName);
    }
    catch (...)
    {
        EkzDelete(lName);
        throw;
    }
}

const char* EkzNode::GetChildName(unsigned int pIndex) const
{
    if (pIndex >= static_cast<unsigned int>(GetChildNameCount()))
        return nullptr;
    return mRare->mChildrenNameList[static_cast<int>(pIndex)]->Buffer();
}

int EkzNode::GetChildNameCount() const
{
    return mRare ? mRare->mChildrenNameList.GetCount() : 0;
}
