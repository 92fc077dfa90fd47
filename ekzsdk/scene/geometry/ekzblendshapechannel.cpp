/*
 * Holds the target shapes of one channel, each with the percentage at which it is fully reached,
 * as two parallel lists: the shapes are source connections of the root property, the percentages
 * sit in mFullWeights. Weight i belongs to target i, and the list is padded so that no target goes
 * without one. AddTargetShape supplies a weight itself, while ConnectNotify pads for shapes
 * connected by another route and removes the weight of a shape about to leave. Copy and Clone
 * rebuild the targets first and take over the weights last.
 */
#include "ekzsdk/scene/geometry/ekzblendshapechannel.h"

#include "ekzsdk/core/ekzdatatypes.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzquery.h"
#include "ekzsdk/scene/geometry/ekzblendshape.h"
#include "ekzsdk/scene/geometry/ekzshape.h"
#include "ekzsdk/scene/geometry/internal/ekzdeformerhelpers.h"

namespace
{
// Connection events as the object model numbers them.
enum
{
    eAfterConnect = 2,
    eBeforeDisconnect = 4
};

EkzCriteria Shapes()
{
    // Counting, fetching and searching share this one filter, so a target index means the same in
    // each of them.
    return EkzCriteria::ObjectType(EkzShape::ClassId);
}
} // namespace

EkzClassId EkzBlendShapeChannel::ClassId;

EkzBlendShapeChannel::EkzBlendShapeChannel(EkzManager& pManager, const char* pName)
    : EkzSubDeformer(pManager, pName)
{
}

EkzBlendShapeChannel::~EkzBlendShapeChannel() {}

EkzClassId EkzBlendShapeChannel::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzBlendShapeChannel::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzBlendShapeChannel>(pManager, pName, pFrom, ePropertiesOnce);
}

EkzBlendShapeChannel* EkzBlendShapeChannel::Create(EkzManager* pManager, const char* pName)
{
    return pManager ? static_cast<EkzBlendShapeChannel*>(pManager->CreateNewObjectFromClassId(ClassId, pName))
                    : nullptr;
}

EkzBlendShapeChannel* EkzBlendShapeChannel::Create(EkzObject* pContainer, const char* pName)
{
    if (!pContainer || !pContainer->GetEkzManager())
        return nullptr;
    return static_cast<EkzBlendShapeChannel*>(
        pContainer->GetEkzManager()->CreateNewObjectFromClassId(ClassId, pName, pContainer));
}

void EkzBlendShapeChannel::Construct(const EkzObject* pFrom)
{
    EkzSubDeformer::Construct(pFrom);
    // Reset writes DeformPercent and walks the connections, so it follows the base class's
    // construction. A channel built from pFrom therefore starts at 0 percent too, whatever pFrom
    // holds.
    Reset();
}

void EkzBlendShapeChannel::ConstructProperties(bool pForceSet)
{
    EkzSubDeformer::ConstructProperties(pForceSet);
    DeformPercent.StaticInit(this, "DeformPercent", EkzDoubleDT, 0.0, pForceSet,
                             EkzPropertyFlags::eAnimatable);
}

EkzSubDeformer::EType EkzBlendShapeChannel::GetSubDeformerType() const
{
    return eBlendShapeChannel;
}

EkzStringList EkzBlendShapeChannel::GetTypeFlags() const
{
    EkzStringList lFlags;
    lFlags.Add("SubDeformer", 0);
    return lFlags;
}

bool EkzBlendShapeChannel::SetBlendShapeDeformer(EkzBlendShape* pBlendShape)
{
    return SetSingleDestination(*this, EkzBlendShape::ClassId, pBlendShape);
}

EkzBlendShape* EkzBlendShapeChannel::GetBlendShapeDeformer() const
{
    return static_cast<EkzBlendShape*>(
        RootProperty.GetDstObject(EkzCriteria::ObjectType(EkzBlendShape::ClassId), 0));
}

bool EkzBlendShapeChannel::AddTargetShape(EkzShape* pShape, double pFullDeformation)
{
    if (!pShape)
        return false;
    // Taken before connecting, to notice a shape that was already a target: the connection may
    // succeed, but the count stays the same.
    const int lTargets = GetTargetShapeCount();
    mFullWeights.Add(pFullDeformation);
    // While this is set, ConnectNotify does no padding, since the new shape's weight is already in
    // the list. With one target and weights {50}, adding a shape at 80 gives {50, 80}; if the
    // shape was already connected, the 80 is taken off again.
    mAddingTarget = true;
    const bool lConnected = RootProperty.ConnectSrcObject(pShape);
    mAddingTarget = false;
    // A refused connection takes its weight back; one that joined nothing new neither pairs it.
    if (!lConnected || GetTargetShapeCount() == lTargets)
        mFullWeights.RemoveLast();
    return lConnected;
}

EkzShape* EkzBlendShapeChannel::RemoveTargetShape(EkzShape* pShape)
{
    // Also covers null, for which the index is -1.
    if (GetTargetShapeIndex(pShape) < 0)
        return nullptr;
    // The weight leaves with the connection (ConnectNotify), from whichever end it is cut.
    return RootProperty.DisconnectSrcObject(pShape) ? pShape : nullptr;
}

int EkzBlendShapeChannel::GetTargetShapeCount() const
{
    return RootProperty.GetSrcObjectCount(Shapes());
}

EkzShape* EkzBlendShapeChannel::GetTargetShape(int pIndex)
{
    if (pIndex < 0 || pIndex >= GetTargetShapeCount())
        return nullptr;
    return static_cast<EkzShape*>(RootProperty.GetSrcObject(Shapes(), pIndex));
}

const EkzShape* EkzBlendShapeChannel::GetTargetShape(int pIndex) const
{
    return const_cast<EkzBlendShapeChannel*>(this)->GetTargetShape(pIndex);
}

int EkzBlendShapeChannel::GetTargetShapeIndex(const EkzShape* pShape) const
{
    if (!pShape)
        return -1;
    // Searches from the end, so the highest index wins if a shape were listed more than once.
    for (int i = GetTargetShapeCount() - 1; i >= 0; --i)
        if (RootProperty.GetSrcObject(Shapes(), i) == pShape)
            return i;
    return -1;
}

double* EkzBlendShapeChannel::GetTargetShapeFullWeights() const
{
    // Padded whenever the count or the targets change: a read never changes what is held.
    return mFullWeights.GetArray();
}

void EkzBlendShapeChannel::PadFullWeights()
{
    const int lTargets = GetTargetShapeCount();
    // Only ever lengthens: with three targets and one weight it adds two of 100, and a list longer
    // than the targets is left alone.
    while (mFullWeights.GetCount() < lTargets)
        mFullWeights.Add(100.0);
}

int EkzBlendShapeChannel::GetFullWeightsCount() const
{
    return mFullWeights.GetCount();
}

void EkzBlendShapeChannel::SetFullWeightsCount(int pCount)
{
    // A negative count is ignored. An equal count returns early only when the capacity matches
    // too; otherwise the code goes on to trim the spare storage.
    if (pCount < 0 || (pCount == mFullWeights.GetCount() && pCount == mFullWeights.GetCapacity()))
        return;
    if (pCount == 0)
        mFullWeights.Clear();
    else
    {
        // Resizing and compacting may move the storage, so fetch the pointer from
        // GetTargetShapeFullWeights again after a call. With three targets and weights {20, 50,
        // 100}, a count of 1 leaves {20}, which the padding turns into {20, 100, 100}.
        mFullWeights.Resize(pCount);
        mFullWeights.Compact();
    }
    // Shortened below the targets: the missing ones weigh 100 again.
    PadFullWeights();
}

void EkzBlendShapeChannel::Reset()
{
    DeformPercent.Set(0.0);
    // Cleared before the shapes go, so ConnectNotify finds no weight to remove for each
    // disconnection.
    mFullWeights.Clear();
    // Goes backwards so that the remaining indices stay valid, and stops at the first shape that
    // can't be disconnected.
    for (int i = GetTargetShapeCount() - 1; i >= 0; --i)
    {
        EkzShape* lShape = GetTargetShape(i);
        if (!lShape || !RootProperty.DisconnectSrcObject(lShape))
            break;
    }
    // A target that stayed keeps a weight.
    PadFullWeights();
}

EkzShape* EkzBlendShapeChannel::ShapeAt(const EkzProperty* pEnd) const
{
    if (!pEnd || !pEnd->IsValid())
        return nullptr;
    EkzObject* lObject = pEnd->GetEkzObject();
    // Only a link from a shape's root property makes it a target; one from another of its
    // properties does not count.
    if (!lObject || lObject == this || !lObject->Is<EkzShape>() || *pEnd != lObject->RootProperty)
        return nullptr;
    return static_cast<EkzShape*>(lObject);
}

bool EkzBlendShapeChannel::ConnectNotify(const EkzConnectEvent& pEvent)
{
    // The base class's answer is returned on every path, so the weight bookkeeping never changes
    // whether a connection is accepted.
    const bool lResult = EkzSubDeformer::ConnectNotify(pEvent);
    const EkzProperty* lDst = pEvent.GetDst();
    if (!lDst || *lDst != RootProperty)
        return lResult;
    EkzShape* lShape = ShapeAt(pEvent.GetSrc());
    if (!lShape)
        return lResult;
    if (pEvent.GetType() == eAfterConnect && !mAddingTarget)
    {
        // A target joined without a weight of its own: it is reached at 100 percent.
        PadFullWeights();
    }
    else if (pEvent.GetType() == eBeforeDisconnect)
    {
        // Done before the disconnection because the shape's index can still be looked up then.
        // Removing target 1 from weights {30, 60, 100} leaves {30, 100}, so the later weights move
        // down together with their shapes.
        const int lIndex = GetTargetShapeIndex(lShape);
        if (lIndex >= 0 && lIndex < mFullWeights.GetCount())
            mFullWeights.RemoveAt(lIndex);
    }
    return lResult;
}

EkzObject& EkzBlendShapeChannel::Copy(const EkzObject& pObject)
{
    // Without the self test, Reset would discard the targets before they are copied.
    if (&pObject == this || !Copyable(pObject))
        return *this;
    const EkzBlendShapeChannel& lOther = static_cast<const EkzBlendShapeChannel&>(pObject);
    Reset();
    EkzSubDeformer::Copy(pObject);
    DeformPercent.Set(lOther.DeformPercent.Get());
    EkzManager* lManager = GetEkzManager();
    const int lCount = lOther.GetTargetShapeCount();
    for (int i = 0; i < lCount && lManager; ++i)
    {
        const EkzShape* lFrom = lOther.GetTargetShape(i);
        EkzShape* lShape = EkzShape::Create(lManager, "");
        if (!lFrom || !lShape)
            continue;
        // Inside a clone the copy does not join the source's channel.
        lShape->SetObjectFlags(eCopyCalledByClone, true);
        lShape->Copy(*lFrom);
        lShape->SetObjectFlags(eCopyCalledByClone, false);
        AddTargetShape(lShape);
    }
    // Has to come after the loop, in which AddTargetShape appends a weight per shape; the
    // assignment replaces those with the source's list, including entries beyond its targets.
    mFullWeights = lOther.mFullWeights;
    return *this;
}

EkzObject* EkzBlendShapeChannel::Clone(ECloneType pCloneType, EkzObject* pContainer, void* pSet) const
{
    if (pCloneType != eDeepClone)
        return EkzSubDeformer::Clone(pCloneType, pContainer, pSet);
    return EkzDeepClone::Make(*this, pContainer,
                              [&](EkzBlendShapeChannel& pClone)
                              {
                                  pClone.Reset();
                                  // The base class's Copy, not this class's: the latter would make
                                  // shapes outside the clone set, and the loop would add the
                                  // targets again.
                                  pClone.EkzSubDeformer::Copy(*this);
                                  const int lCount = GetTargetShapeCount();
                                  for (int i = 0; i < lCount; ++i)
                                  {
                                      const EkzShape* lShape = GetTargetShape(i);
                                      EkzShape* lShapeClone =
                                          EkzDeepClone::SubClone<EkzShape>(lShape, pContainer, pSet);
                                      if (!lShapeClone)
                                          continue;
                                      // The 100 is a placeholder that keeps the lists paired
                                      // during the loop; the source's weights overwrite it at the
                                      // end.
                                      pClone.AddTargetShape(lShapeClone, 100.0);
                                      // Notes in the caller's set which clone stands for which
                                      // source shape.
                                      EkzDeepClone::Enter(pSet, const_cast<EkzShape*>(lShape), lShapeClone);
                                  }
                                  pClone.DeformPercent.Set(DeformPercent.Get());
                                  pClone.mFullWeights = mFullWeights;
                              });
}
