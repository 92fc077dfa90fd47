// The geometry's target shapes by position, the pivot baked into points, targets and normals,
// and the older format's shape names.
#include <cctype>
#include <cstdio>

#include "ekzsdk/core/ekzdatatypes.h"
#include "ekzsdk/core/ekzquery.h"
#include "ekzsdk/scene/animation/ekzanimcurve.h"
#include "ekzsdk/scene/animation/ekzanimcurvenode.h"
#include "ekzsdk/scene/animation/ekzanimlayer.h"
#include "ekzsdk/scene/animation/ekzanimstack.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekzblendshape.h"
#include "ekzsdk/scene/geometry/ekzblendshapechannel.h"
#include "ekzsdk/scene/geometry/ekzgeometry.h"
#include "ekzsdk/scene/geometry/ekzlayer.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekzshape.h"

namespace
{
// Starts with a space, which counts as part of the suffix. It is an array and not a pointer so
// that sizeof can give its length: 9 with the terminator, 8 without.
const char gsShapeSuffix[] = " (Shape)";

// Turns a zero-based index into a one-based name: with "Shape %02d", index 0 gives "Shape 01" and
// index 99 gives "Shape 100". The format must consume exactly one int.
EkzString Numbered(const char* pFormat, int pShapeIndex)
{
    // The longest text built here, "Shape " with ten digits and " (Shape)", takes 24 characters
    // and a terminator, so it fits.
    char lText[32];
    std::snprintf(lText, sizeof(lText), pFormat, pShapeIndex + 1);
    return EkzString(lText);
}

// Calls pVisit(shape index, channel, target) for every target in shape-index order.
template <class Visitor> void ForEachTarget(const EkzGeometry& pGeometry, Visitor&& pVisit)
{
    // The index runs on across channels and blend shapes: if the first channel has 2 targets and
    // the next has 3, they get 0 and 1, then 2, 3 and 4. A null target still uses up an index, so
    // visitors must accept a null shape.
    int lShapeIndex = 0;
    const int lBlendShapes = pGeometry.GetDeformerCount(EkzDeformer::eBlendShape);
    for (int b = 0; b < lBlendShapes; ++b)
    {
        EkzBlendShape* lBlendShape =
            static_cast<EkzBlendShape*>(pGeometry.GetDeformer(b, EkzDeformer::eBlendShape));
        const int lChannels = lBlendShape ? lBlendShape->GetBlendShapeChannelCount() : 0;
        for (int c = 0; c < lChannels; ++c)
        {
            EkzBlendShapeChannel* lChannel = lBlendShape->GetBlendShapeChannel(c);
            const int lTargets = lChannel ? lChannel->GetTargetShapeCount() : 0;
            // The counts are read before their loops, so a visitor must not add or remove targets.
            // Returning false ends the whole walk, not just this channel.
            for (int t = 0; t < lTargets; ++t)
                if (!pVisit(lShapeIndex++, lChannel, lChannel->GetTargetShape(t)))
                    return;
        }
    }
}

// The property named after the shape, else its channel's "DeformPercent"; invalid for neither.
EkzProperty ShapeProperty(EkzGeometry& pGeometry, EkzShape& pShape, const EkzString& pName)
{
    // An empty name is not searched for; the lookup then goes straight to the channel.
    EkzProperty lProperty =
        pName.IsEmpty() ? EkzProperty() : pGeometry.RootProperty.Find(pName.Buffer(), true);
    if (lProperty.IsValid())
        return lProperty;
    EkzBlendShapeChannel* lChannel = pShape.GetBlendShapeChannel();
    return lChannel ? EkzProperty(lChannel->DeformPercent) : EkzProperty();
}

EkzAnimCurveNode* CurveNodeIn(EkzProperty pProperty, EkzAnimLayer* pLayer)
{
    // Accepts a null layer and an invalid property, so callers can pass on the result of TakeLayer
    // without testing it.
    return pLayer && pProperty.IsValid() ? pProperty.GetCurveNode(pLayer, false) : nullptr;
}
} // namespace

// ---------------------------------------------------------------------------
// Targets by position.

EkzBlendShapeChannel* EkzGeometry::ChannelAt(int pBlendShapeIndex, int pBlendShapeChannelIndex,
                                             EkzStatus* pStatus) const
{
    EkzBlendShape* lBlendShape = nullptr;
    // Only the blend shape index is checked here. The channel index is passed on as it is, and a
    // null channel counts as out of range.
    if (pBlendShapeIndex >= 0 && pBlendShapeIndex < GetDeformerCount(EkzDeformer::eBlendShape))
        lBlendShape = static_cast<EkzBlendShape*>(GetDeformer(pBlendShapeIndex, EkzDeformer::eBlendShape));
    EkzBlendShapeChannel* lChannel =
        lBlendShape ? lBlendShape->GetBlendShapeChannel(pBlendShapeChannelIndex) : nullptr;
    // The status is cleared on success, so an error left from an earlier call does not survive a
    // good lookup.
    if (pStatus)
    {
        if (lChannel)
            pStatus->Clear();
        else
            pStatus->SetCode(EkzStatus::eIndexOutOfRange);
    }
    return lChannel;
}

// Walks from the first target on each call. Null means either that no target has this index, as
// with a negative one, or that the target in that place is itself null.
EkzShape* EkzGeometry::ShapeAt(int pShapeIndex) const
{
    EkzShape* lFound = nullptr;
    ForEachTarget(*this,
                  [&](int pIndex, EkzBlendShapeChannel*, EkzShape* pShape)
                  {
                      if (pIndex != pShapeIndex)
                          return true;
                      lFound = pShape;
                      return false;
                  });
    return lFound;
}

bool EkzGeometry::AddShape(int pBlendShapeIndex, int pBlendShapeChannelIndex, EkzShape* pShape,
                           double pPercent, EkzStatus* pStatus)
{
    // Tested before the position, so a null shape reports eInvalidParameter even when the indices
    // are wrong too.
    if (!pShape)
    {
        if (pStatus)
            pStatus->SetCode(EkzStatus::eInvalidParameter);
        return false;
    }
    EkzBlendShapeChannel* lChannel = ChannelAt(pBlendShapeIndex, pBlendShapeChannelIndex, pStatus);
    // The status describes the position only; the channel's own refusal shows just in the returned
    // false.
    return lChannel && lChannel->AddTargetShape(pShape, pPercent);
}

// Null targets are counted too, so the result is exactly the range of indices that ShapeAt
// understands, and loops from 0 to count - 1 miss nothing.
int EkzGeometry::GetShapeCount() const
{
    int lCount = 0;
    ForEachTarget(*this,
                  [&](int, EkzBlendShapeChannel*, EkzShape*)
                  {
                      ++lCount;
                      return true;
                  });
    return lCount;
}

int EkzGeometry::GetShapeCount(int pBlendShapeIndex, int pBlendShapeChannelIndex, EkzStatus* pStatus) const
{
    EkzBlendShapeChannel* lChannel = ChannelAt(pBlendShapeIndex, pBlendShapeChannelIndex, pStatus);
    // -1 marks a bad position, which keeps it apart from 0 for a channel without targets.
    return lChannel ? lChannel->GetTargetShapeCount() : -1;
}

EkzShape* EkzGeometry::GetShape(int pBlendShapeIndex, int pBlendShapeChannelIndex, int pTargetShapeIndex,
                                EkzStatus* pStatus)
{
    EkzBlendShapeChannel* lChannel = ChannelAt(pBlendShapeIndex, pBlendShapeChannelIndex, pStatus);
    EkzShape* lShape = lChannel ? lChannel->GetTargetShape(pTargetShapeIndex) : nullptr;
    // ChannelAt has cleared the status by now, so a missing target has to be reported separately.
    // When the channel itself was missing, its error is already set.
    if (lChannel && !lShape && pStatus)
        pStatus->SetCode(EkzStatus::eIndexOutOfRange);
    return lShape;
}

const EkzShape* EkzGeometry::GetShape(int pBlendShapeIndex, int pBlendShapeChannelIndex,
                                      int pTargetShapeIndex, EkzStatus* pStatus) const
{
    // Casting const away is sound because the other overload only looks up and changes nothing in
    // the geometry.
    return const_cast<EkzGeometry*>(this)->GetShape(pBlendShapeIndex, pBlendShapeChannelIndex,
                                                    pTargetShapeIndex, pStatus);
}

EkzAnimCurve* EkzGeometry::GetShapeChannel(int pBlendShapeIndex, int pBlendShapeChannelIndex,
                                           EkzAnimLayer* pLayer, bool pCreateAsNeeded, EkzStatus* pStatus)
{
    // A missing layer is reported as eFailure before the position is looked at.
    if (!pLayer)
    {
        if (pStatus)
            pStatus->SetCode(EkzStatus::eFailure);
        return nullptr;
    }
    EkzBlendShapeChannel* lChannel = ChannelAt(pBlendShapeIndex, pBlendShapeChannelIndex, pStatus);
    if (!lChannel)
        return nullptr;
    // The curve belongs to the channel's DeformPercent, so all targets of one channel share it.
    // The status is not passed on and says nothing about whether a curve was found.
    return lChannel->DeformPercent.GetCurve(pLayer, lChannel->DeformPercent.GetNameAsCStr(), nullptr,
                                            pCreateAsNeeded);
}

void EkzGeometry::SetDefaultShape(int pBlendShapeIndex, int pBlendShapeChannelIndex, double pPercent)
{
    SetDefaultShape(ChannelAt(pBlendShapeIndex, pBlendShapeChannelIndex), pPercent);
}

void EkzGeometry::SetDefaultShape(EkzBlendShapeChannel* pBlendShapeChannel, double pPercent)
{
    // A position that leads to no channel arrives here as null and is ignored without a report.
    if (pBlendShapeChannel)
        pBlendShapeChannel->DeformPercent.Set(pPercent);
}

double EkzGeometry::GetDefaultShape(int pBlendShapeIndex, int pBlendShapeChannelIndex) const
{
    return GetDefaultShape(ChannelAt(pBlendShapeIndex, pBlendShapeChannelIndex));
}

double EkzGeometry::GetDefaultShape(EkzBlendShapeChannel* pBlendShapeChannel) const
{
    // 0.0 is also the answer for a missing channel, so callers who must tell that from a real 0
    // percent need to check the position first.
    return pBlendShapeChannel ? pBlendShapeChannel->DeformPercent.Get() : 0.0;
}

void EkzGeometry::ClearShape()
{
    // The blend shapes are gathered before the first is disconnected, because they are fetched by
    // index and removing one can shift the rest. With two of them, disconnecting index 0 in the
    // first loop could move the second to 0, where index 1 would miss it.
    EkzArray<EkzDeformer*> lBlendShapes;
    const int lCount = GetDeformerCount(EkzDeformer::eBlendShape);
    for (int i = 0; i < lCount; ++i)
        lBlendShapes.Add(GetDeformer(i, EkzDeformer::eBlendShape));
    // Only the connection to this geometry is cut; the blend shapes are not destroyed here.
    for (int i = 0; i < lBlendShapes.GetCount(); ++i)
        if (lBlendShapes[i])
            RootProperty.DisconnectSrcObject(lBlendShapes[i]);
}

// ---------------------------------------------------------------------------
// The pivot baked in.

void EkzGeometry::ApplyPivot()
{
    if (!mPivot)
        return;
    // A local copy, shared by the point loop, the target visitor and the normals below.
    const EkzAMatrix lPivot = *mPivot;
    const int lCount = GetControlPointsCount();
    EkzVector4* lPoints = GetControlPoints();
    for (int i = 0; i < lCount && lPoints; ++i)
        lPoints[i] = lPivot.MultT(lPoints[i]);

    // Sparse targets hold other points than the geometry's: only full ones follow.
    ForEachTarget(*this,
                  [&](int, EkzBlendShapeChannel*, EkzShape* pShape)
                  {
                      // Returning true here skips just this target and goes on to the next. With 8
                      // points in the geometry, a target of 8 is transformed and one of 3 is left
                      // alone.
                      if (!pShape || lCount <= 0 || pShape->GetControlPointsCount() != lCount)
                          return true;
                      EkzVector4* lTargetPoints = pShape->GetControlPoints();
                      for (int i = 0; i < lCount && lTargetPoints; ++i)
                          lTargetPoints[i] = lPivot.MultT(lTargetPoints[i]);
                      return true;
                  });

    // Only the normals of layer 0 are turned; without them the work ends here.
    EkzLayer* lLayer = GetLayer(0);
    EkzLayerElementNormal* lNormals = lLayer ? lLayer->GetNormals() : nullptr;
    if (!lNormals)
        return;
    // Normals are directions, so only the rotation of the pivot applies to them. A pivot that just
    // translates by (5, 0, 0) moves the points but leaves the normals as they were.
    EkzAMatrix lRotation;
    lRotation.SetR(lPivot.GetR());
    // Works on the stored values and not through the index array, so a normal that several indices
    // refer to is still turned only once.
    EkzLayerElementArrayTemplate<EkzVector4>& lDirect = lNormals->GetDirectArray();
    const int lNormalCount = lDirect.GetCount();
    // The lock must be paired with the Release below. An empty array is never locked, so the early
    // return has nothing to release.
    void* lItems = lNormalCount > 0 ? lDirect.GetLocked(EkzLayerElementArray::eReadWriteLock) : nullptr;
    if (!lItems)
        return;
    EkzVector4* lOut = static_cast<EkzVector4*>(lItems);
    for (int i = 0; i < lNormalCount; ++i)
        lOut[i] = lRotation.MultT(lOut[i]);
    lDirect.Release(&lItems);
}

// ---------------------------------------------------------------------------
// The older format's names.

EkzString EkzGeometry::CreateShapeChannelName(int pShapeIndex)
{
    // Index 4 gives "Shape 05 (Shape)"; a negative index gives an empty string.
    return pShapeIndex >= 0 ? Numbered("Shape %02d (Shape)", pShapeIndex) : EkzString();
}

// Adds the suffix at most once, after dropping trailing white space: "Smile  " and "Smile (Shape)
// " both become "Smile (Shape)". Applying it to its own result changes nothing.
EkzString EkzGeometry::CreateShapeChannelName(EkzString pShapeName)
{
    size_t lLength = pShapeName.GetLen();
    const char* lText = pShapeName.Buffer();
    // The cast matters because std::isspace is undefined for negative values, which a plain char
    // can hold for non-ASCII bytes.
    while (lLength > 0 && std::isspace(static_cast<unsigned char>(lText[lLength - 1])))
        --lLength;
    EkzString lName = pShapeName.Left(lLength);
    const size_t lSuffix = sizeof(gsShapeSuffix) - 1;
    if (lLength >= lSuffix && lName.Right(lSuffix) == gsShapeSuffix)
        return lName;
    return lName + gsShapeSuffix;
}

// Moves the curves from the property with the older format's name to the one named after the
// shape, within one layer, then destroys the older curve node. Each early return leaves both
// properties as they were.
void EkzGeometry::CleanShapeChannel(EkzAnimLayer* pAnimLayer, int pShapeIndex)
{
    if (!pAnimLayer)
        return;
    EkzShape* lShape = ShapeAt(pShapeIndex);
    const EkzString lName = lShape ? EkzString(lShape->GetName()) : EkzString();
    if (lName.IsEmpty())
        return;
    EkzProperty lTarget = RootProperty.Find(lName.Buffer(), true);
    EkzAnimCurveNode* lTargetNode = CurveNodeIn(lTarget, pAnimLayer);
    // The destination must already have a curve node in this layer, as none is made here. Meshes
    // are left out.
    if (!lTargetNode || GetAttributeType() == eMesh)
        return;
    // The older property may be named after the shape or numbered. For a shape "Smile" at index 2,
    // "Smile (Shape)" is tried first, then "Shape 03 (Shape)".
    EkzProperty lLegacy = RootProperty.Find(CreateShapeChannelName(lName).Buffer(), true);
    if (!lLegacy.IsValid())
        lLegacy = RootProperty.Find(CreateShapeChannelName(pShapeIndex).Buffer(), true);
    // A shape whose own name already ends in the suffix finds its own property again. Without this
    // test, the node in use would be destroyed below.
    if (!lLegacy.IsValid() || lLegacy == lTarget)
        return;
    EkzAnimCurveNode* lLegacyNode = CurveNodeIn(lLegacy, pAnimLayer);
    if (!lLegacyNode || lLegacyNode == lTargetNode)
        return;
    const unsigned int lChannels = lLegacyNode->GetChannelsCount();
    // Channels are paired by position, so curves move only when both nodes have the same number.
    if (lChannels > 0 && lChannels == lTargetNode->GetChannelsCount())
    {
        const EkzCriteria lCurves = EkzCriteria::ObjectType(EkzAnimCurve::ClassId);
        for (unsigned int c = 0; c < lChannels; ++c)
        {
            EkzProperty lFrom = lLegacyNode->GetChannel(c);
            EkzProperty lTo = lTargetNode->GetChannel(c);
            // The same curve objects are connected, not copies. Nothing is disconnected from the
            // source inside the loop, so the index stays in step with its count.
            for (int i = 0; i < lFrom.GetSrcObjectCount(lCurves); ++i)
                lTo.ConnectSrcObject(lFrom.GetSrcObject(lCurves, i));
        }
    }
    lLegacyNode->Destroy();
}

void EkzGeometry::CleanShapeChannels(EkzAnimLayer* pAnimLayer)
{
    if (!GetNode(0))
        return;
    // One count serves the whole loop, since cleaning destroys curve nodes and never a shape.
    const int lCount = GetShapeCount();
    for (int i = 0; i < lCount; ++i)
        CleanShapeChannel(pAnimLayer, i);
}

// Finds the animation stack with this name in the scene of the geometry's first node and returns
// that stack's first layer. The result is null without a node, a scene, a matching stack or a
// layer in it.
EkzAnimLayer* EkzGeometry::TakeLayer(const EkzString& pTakeName) const
{
    EkzNode* lNode = GetNode(0);
    EkzScene* lScene = lNode ? lNode->GetScene() : nullptr;
    if (!lScene)
        return nullptr;
    const EkzCriteria lStacks = EkzCriteria::ObjectType(EkzAnimStack::ClassId);
    const int lCount = lScene->RootProperty.GetSrcObjectCount(lStacks);
    for (int i = 0; i < lCount; ++i)
    {
        EkzObject* lStack = lScene->RootProperty.GetSrcObject(lStacks, i);
        if (lStack && pTakeName == lStack->GetName())
            return static_cast<EkzAnimLayer*>(
                lStack->RootProperty.GetSrcObject(EkzCriteria::ObjectType(EkzAnimLayer::ClassId), 0));
    }
    return nullptr;
}

// Keeps three lists in parallel, with the shape index as position. A reference of 0 marks a slot
// that is still blank, 1 a slot with a recorded name.
void EkzGeometry::RecordShapeNames(int pShapeIndex, const EkzString& pName, const EkzString& pNameV5,
                                   const EkzString& pChannelName)
{
    // Both arrays must keep the same order, as they are paired by position.
    EkzStringList* lLists[3] = {&mShapeNames, &mShapeNamesV5, &mChannelNamesV5};
    const EkzString* lNames[3] = {&pName, &pNameV5, &pChannelName};
    for (int l = 0; l < 3; ++l)
    {
        EkzStringList& lList = *lLists[l];
        // Pads up to the index: if shape 2 is recorded first, slots 0 and 1 are added blank and
        // can still be filled later.
        while (lList.GetCount() <= pShapeIndex)
            lList.Add("", 0);
        // A later stack's conversion finds the shapes renamed already: the first names stay.
        if (lList.GetReferenceAt(pShapeIndex) != 0)
            continue;
        lList.SetStringAt(pShapeIndex, lNames[l]->Buffer());
        lList.SetReferenceAt(pShapeIndex, 1);
    }
}

void EkzGeometry::ConvertShapeNamesToV5Format(EkzString pTakeNodeName, int pShapeIndex)
{
    if (pTakeNodeName.IsEmpty() || pShapeIndex < 0)
        return;
    EkzShape* lShape = ShapeAt(pShapeIndex);
    if (!lShape)
        return;
    const EkzString lName = lShape->GetName();
    // Must come before the renaming, because the search uses the shape's current name.
    EkzProperty lProperty = ShapeProperty(*this, *lShape, lName);
    if (!lProperty.IsValid())
        return;
    const bool lMesh = GetAttributeType() == eMesh;
    // A mesh keeps its shape names, while other geometry gets numbered ones. "Smile" at index 0 is
    // recorded as "Smile" and "Smile (Shape)" on a mesh, otherwise as "Shape 01" and "Shape 01
    // (Shape)".
    const EkzString lNameV5 = lMesh ? lName : Numbered("Shape %02d", pShapeIndex);
    const EkzString lChannelName =
        lMesh ? CreateShapeChannelName(lName) : CreateShapeChannelName(pShapeIndex);
    RecordShapeNames(pShapeIndex, lName, lNameV5, lChannelName);
    lShape->SetName(lNameV5.Buffer());
    // A shape without a curve node in this take has still been recorded and renamed by this point.
    if (EkzAnimCurveNode* lCurveNode = CurveNodeIn(lProperty, TakeLayer(pTakeNodeName)))
        lCurveNode->SetName(lName.Buffer());
}

void EkzGeometry::ConvertShapeNamesToV5Format(EkzString pTakeNodeName)
{
    if (!GetNode(0))
        return;
    const int lCount = GetShapeCount();
    for (int i = 0; i < lCount; ++i)
        ConvertShapeNamesToV5Format(pTakeNodeName, i);
}

void EkzGeometry::RevertShapeNamesToV6Format(EkzString pTakeNodeName, int pShapeIndex)
{
    // All three lists must reach this index, so nothing happens before a conversion has recorded
    // names or after ClearTemporaryShapeNames.
    if (pShapeIndex < 0 || pShapeIndex >= GetShapeCount() || pShapeIndex >= mShapeNames.GetCount() ||
        pShapeIndex >= mShapeNamesV5.GetCount() || pShapeIndex >= mChannelNamesV5.GetCount() ||
        pTakeNodeName.IsEmpty())
        return;
    EkzShape* lShape = ShapeAt(pShapeIndex);
    if (!lShape)
        return;
    // Looked up before the name is restored, since the search uses the current one. If no property
    // is called "Shape 01", for example, the channel's DeformPercent is used.
    EkzProperty lProperty = ShapeProperty(*this, *lShape, EkzString(lShape->GetName()));
    if (!lProperty.IsValid())
        return;
    // The saved name comes back whether or not the shape is animated in this stack.
    if (mShapeNames.GetReferenceAt(pShapeIndex) != 0)
        lShape->SetName(mShapeNames.GetStringAt(pShapeIndex));
    // The reference test keeps a blank padded slot from wiping out the node's name.
    if (EkzAnimCurveNode* lCurveNode = CurveNodeIn(lProperty, TakeLayer(pTakeNodeName)))
        if (mChannelNamesV5.GetReferenceAt(pShapeIndex) != 0)
            lCurveNode->SetName(mChannelNamesV5.GetStringAt(pShapeIndex));
}

void EkzGeometry::RevertShapeNamesToV6Format(EkzString pTakeNodeName)
{
    if (!GetNode(0))
        return;
    const int lCount = GetShapeCount();
    for (int i = 0; i < lCount; ++i)
        RevertShapeNamesToV6Format(pTakeNodeName, i);
}

// Belongs after the last revert, which depends on these lists. Clearing also drops the recorded
// marks, so the next conversion stores the names afresh.
void EkzGeometry::ClearTemporaryShapeNames()
{
    mShapeNames.Clear();
    mShapeNamesV5.Clear();
    mChannelNamesV5.Clear();
}

void EkzGeometry::CreateShapeChannelProperties(EkzString& pShapeName)
{
    // An existing property with this name is left alone with its value, so repeated calls do not
    // create duplicates.
    if (pShapeName.IsEmpty() || RootProperty.Find(pShapeName.Buffer(), true).IsValid())
        return;
    EkzPropertyT<double> lProperty = EkzProperty::Create(this, EkzDoubleDT, pShapeName.Buffer(), "", false);
    if (!lProperty.IsValid())
        return;
    // The property is flagged as animatable and starts at 0. Once it exists, ShapeProperty finds
    // it by the shape's name and prefers it to the channel's DeformPercent.
    lProperty.ModifyFlag(EkzPropertyFlags::eAnimatable, true);
    lProperty.Set(0.0);
}
