// The record that gives back what a pivot conversion changed for a write: the nodes' local values,
// their transform curves on every stack and the geometry whose pivot the conversion applied.
#include "ekzsdk/fileio/ekz/internal/ekzpivotconversionundo.h"

#include "ekzsdk/core/ekzquery.h"
#include "ekzsdk/scene/animation/ekzanimcurve.h"
#include "ekzsdk/scene/animation/ekzanimcurvenode.h"
#include "ekzsdk/scene/animation/ekzanimevaluator.h"
#include "ekzsdk/scene/animation/ekzanimstack.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekzblendshape.h"
#include "ekzsdk/scene/geometry/ekzblendshapechannel.h"
#include "ekzsdk/scene/geometry/ekzgeometry.h"
#include "ekzsdk/scene/geometry/ekzlayer.h"
#include "ekzsdk/scene/geometry/ekzlayerelement.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekzshape.h"

#include <algorithm>
#include <set>

namespace
{
const EkzVector4 kZero(0.0, 0.0, 0.0, 0.0);
const EkzVector4 kOne(1.0, 1.0, 1.0, 1.0);

// Returns a copy, so later changes to the geometry do not reach it. A geometry without points
// gives an empty vector.
std::vector<EkzVector4> PointsOf(const EkzGeometryBase& pGeometry)
{
    const EkzVector4* lPoints = pGeometry.GetControlPoints();
    const int lCount = pGeometry.GetControlPointsCount();
    return lPoints && lCount > 0 ? std::vector<EkzVector4>(lPoints, lPoints + lCount)
                                 : std::vector<EkzVector4>();
}

// Writes into the geometry's own array and never resizes it. If the number of points has changed
// since they were recorded, the geometry is left as it is.
void PutPoints(EkzGeometryBase& pGeometry, const std::vector<EkzVector4>& pPoints)
{
    EkzVector4* lPoints = pGeometry.GetControlPoints();
    if (lPoints && pGeometry.GetControlPointsCount() == static_cast<int>(pPoints.size()))
        std::copy(pPoints.begin(), pPoints.end(), lPoints);
}

// Only the normals of layer 0 are recorded and restored; the result is null when the layer or its
// normals are absent.
EkzLayerElementNormal* NormalsOf(EkzGeometryBase& pGeometry)
{
    EkzLayer* lLayer = pGeometry.GetLayer(0);
    return lLayer ? lLayer->GetNormals() : nullptr;
}

// Values held in at most three doubles.
bool IsPlainType(EEkzType pType)
{
    switch (pType)
    {
    case eEkzBool:
    case eEkzInt:
    case eEkzEnum:
    case eEkzFloat:
    case eEkzDouble:
    case eEkzDouble2:
    case eEkzDouble3:
        return true;
    default:
        // Record skips a property of any other type, so Restore does not touch its value.
        return false;
    }
}

// What a pivot conversion writes on a node: its local transform, the properties that mirror its
// source pivot set, and its limits with their switches.
std::vector<EkzProperty*> WrittenProperties(EkzNode& pNode)
{
    // The pointers lead to members of the node itself and hold only as long as it lives. Record
    // reads the properties in this order and Restore sets them in the same order, so a property
    // the conversion starts to write must be added here to be given back.
    EkzNode& n = pNode;
    return {&n.LclTranslation,
            &n.LclRotation,
            &n.LclScaling,
            &n.RotationOffset,
            &n.RotationPivot,
            &n.PreRotation,
            &n.PostRotation,
            &n.ScalingOffset,
            &n.ScalingPivot,
            &n.GeometricTranslation,
            &n.GeometricRotation,
            &n.GeometricScaling,
            &n.RotationOrder,
            &n.RotationSpaceForLimitOnly,
            &n.QuaternionInterpolate,
            &n.TranslationActive,
            &n.TranslationMin,
            &n.TranslationMax,
            &n.TranslationMinX,
            &n.TranslationMinY,
            &n.TranslationMinZ,
            &n.TranslationMaxX,
            &n.TranslationMaxY,
            &n.TranslationMaxZ,
            &n.RotationActive,
            &n.RotationMin,
            &n.RotationMax,
            &n.RotationMinX,
            &n.RotationMinY,
            &n.RotationMinZ,
            &n.RotationMaxX,
            &n.RotationMaxY,
            &n.RotationMaxZ,
            &n.ScalingActive,
            &n.ScalingMin,
            &n.ScalingMax,
            &n.ScalingMinX,
            &n.ScalingMinY,
            &n.ScalingMinZ,
            &n.ScalingMaxX,
            &n.ScalingMaxY,
            &n.ScalingMaxZ};
}

// The geometric transform of a set differs from the identity layout.
bool MovesGeometry(const EkzNode& pNode, EkzNode::EPivotSet pSet)
{
    return pNode.GetGeometricTranslation(pSet) != kZero || pNode.GetGeometricRotation(pSet) != kZero ||
           pNode.GetGeometricScaling(pSet) != kOne;
}
} // namespace

// Dropping the record does not restore anything: only the curve copies are destroyed, and the
// scene keeps its converted state unless Restore ran before.
EkzPivotConversionUndo::~EkzPivotConversionUndo()
{
    Clear();
}

// Has to run before the conversion, as it takes the present state for the original one. An earlier
// record is discarded first, not restored.
void EkzPivotConversionUndo::Record(EkzScene& pScene, const std::vector<EkzNode*>& pNodes)
{
    Clear();
    // Set before the loop because RecordCurveNode takes the manager from it. A non-null scene also
    // tells Restore that there is something to give back.
    mScene = &pScene;
    const EkzCriteria lStackKind = EkzCriteria::ObjectType(EkzAnimStack::ClassId);
    std::vector<EkzAnimStack*> lStacks;
    for (int i = 0; i < pScene.RootProperty.GetSrcObjectCount(lStackKind); ++i)
        if (EkzAnimStack* lStack =
                static_cast<EkzAnimStack*>(pScene.RootProperty.GetSrcObject(lStackKind, i)))
            lStacks.push_back(lStack);
    // Keeps a geometry shared by several nodes from being recorded twice.
    std::set<const EkzGeometry*> lGeometries;
    mNodes.reserve(pNodes.size());
    for (EkzNode* lNode : pNodes)
    {
        // The rotation limits' active switch is kept apart from the property values, so that
        // Restore can set it after them.
        NodeState lState{lNode, {}, static_cast<const EkzNode*>(lNode)->GetRotationLimits().GetActive()};
        // The conversion writes the transform values and switches, and the properties that
        // mirror the pivot sets and limits.
        const std::vector<EkzProperty*> lWritten = WrittenProperties(*lNode);
        lState.mValues.reserve(lWritten.size());
        for (EkzProperty* lAt : lWritten)
        {
            const EEkzType lType = lAt->GetPropertyDataType().GetType();
            if (!IsPlainType(lType))
                continue;
            Value lValue;
            lValue.mProperty = *lAt;
            lValue.mInherit = lAt->GetValueInheritType();
            lValue.mType = lType;
            // A value that cannot be read is not kept, and Restore then leaves that property
            // alone.
            if (lAt->Get(lValue.mData, lType))
                lState.mValues.push_back(lValue);
        }
        // Each of the three properties gets one state per stack, even where it has no curve node:
        // with two stacks, a node adds six states.
        for (EkzProperty* lProperty :
             {static_cast<EkzProperty*>(&lNode->LclTranslation),
              static_cast<EkzProperty*>(&lNode->LclRotation), static_cast<EkzProperty*>(&lNode->LclScaling)})
            for (EkzAnimStack* lStack : lStacks)
                RecordCurveNode(*lProperty, lStack);
        mNodes.push_back(std::move(lState));
        EkzGeometry* lGeometry = lNode->GetGeometry();
        if (!lGeometry || !lGeometries.insert(lGeometry).second)
            continue;
        EkzAMatrix lPivot;
        lGeometry->GetPivot(lPivot);
        // Points and normals are copied only for a geometry that has a pivot of its own, or whose
        // node has a geometric transform in either pivot set.
        if (!lPivot.IsIdentity() || MovesGeometry(*lNode, EkzNode::eSourcePivot) ||
            MovesGeometry(*lNode, EkzNode::eDestinationPivot))
            RecordGeometry(*lGeometry);
    }
}

void EkzPivotConversionUndo::RecordCurveNode(EkzProperty& pProperty, EkzAnimStack* pStack)
{
    // A null curve node is recorded too. It tells RestoreCurveNode that one found later on this
    // property and stack came from the conversion and has to go.
    CurveNodeState lState{pProperty, pStack, pProperty.GetCurveNode(pStack, false), 0, {}};
    if (EkzAnimCurveNode* lCurveNode = lState.mCurveNode)
    {
        lState.mQuaternion = static_cast<int>(lCurveNode->GetQuaternionInterpolation());
        EkzManager* lManager = mScene->GetEkzManager();
        for (unsigned int c = 0; c < lCurveNode->GetChannelsCount(); ++c)
        {
            ChannelState lChannel{lCurveNode->GetChannelValue<double>(c, 0.0), {}, {}};
            const int lCurves = lCurveNode->GetCurveCount(c);
            for (int k = 0; k < lCurves; ++k)
            {
                EkzAnimCurve* lCurve = lCurveNode->GetCurve(c, static_cast<unsigned int>(k));
                EkzAnimCurve* lCopy = lCurve ? EkzAnimCurve::Create(lManager, "") : nullptr;
                // A curve without a copy enters neither list, which keeps mCurves and mCopies
                // paired index by index.
                if (!lCopy)
                    continue;
                lCopy->CopyFrom(*lCurve, true);
                lChannel.mCurves.push_back(lCurve);
                lChannel.mCopies.push_back(lCopy);
            }
            // One state is added per channel, even one without curves, so the position in
            // mChannels is the channel number.
            lState.mChannels.push_back(lChannel);
        }
    }
    mCurveNodes.push_back(lState);
}

// Keeps the pivot, the control points, the points of every blend shape target and the layer 0
// normals. Shapes are kept by pointer, so they must still exist when Restore runs.
void EkzPivotConversionUndo::RecordGeometry(EkzGeometry& pGeometry)
{
    PointsState lState{&pGeometry, EkzAMatrix(), PointsOf(pGeometry), {}, {}};
    pGeometry.GetPivot(lState.mPivot);
    for (int b = 0; b < pGeometry.GetDeformerCount(EkzDeformer::eBlendShape); ++b)
    {
        EkzBlendShape* lBlend =
            static_cast<EkzBlendShape*>(pGeometry.GetDeformer(b, EkzDeformer::eBlendShape));
        for (int c = 0; lBlend && c < lBlend->GetBlendShapeChannelCount(); ++c)
        {
            EkzBlendShapeChannel* lChannel = lBlend->GetBlendShapeChannel(c);
            for (int t = 0; lChannel && t < lChannel->GetTargetShapeCount(); ++t)
                if (EkzShape* lShape = lChannel->GetTargetShape(t))
                    lState.mTargets.emplace_back(lShape, PointsOf(*lShape));
        }
    }
    // Without normals the recorded list stays empty.
    if (EkzLayerElementNormal* lNormals = NormalsOf(pGeometry))
    {
        EkzArray<EkzVector4> lValues;
        lNormals->GetDirectArray().CopyTo(lValues);
        lState.mNormals.assign(lValues.GetArray(), lValues.GetArray() + lValues.GetCount());
    }
    mGeometries.push_back(std::move(lState));
}

// Handles three cases: a curve node that was not there before is destroyed, one that is no longer
// the recorded one is left alone, and the recorded one gets its interpolation, curves and channel
// values back.
void EkzPivotConversionUndo::RestoreCurveNode(CurveNodeState& pState)
{
    EkzAnimCurveNode* lNow = pState.mProperty.GetCurveNode(pState.mStack, false);
    if (!pState.mCurveNode)
    {
        // Made by the conversion, with whatever curves it gave it.
        if (lNow)
            lNow->Destroy(true);
        return;
    }
    // The recorded channels and curves describe another curve node, so nothing of them is applied
    // to this one.
    if (lNow != pState.mCurveNode)
        return;
    lNow->SetQuaternionInterpolation(static_cast<unsigned short>(pState.mQuaternion));
    // Bounded by both counts, so a channel present on one side only is passed over.
    for (unsigned int c = 0; c < pState.mChannels.size() && c < lNow->GetChannelsCount(); ++c)
    {
        ChannelState& lChannel = pState.mChannels[c];
        // Curves the conversion added to the channel go again.
        for (int k = lNow->GetCurveCount(c) - 1; k >= 0; --k)
        {
            // The index runs downwards because disconnecting a curve shortens the channel's list:
            // the curves still to be visited keep their indexes.
            EkzAnimCurve* lCurve = lNow->GetCurve(c, static_cast<unsigned int>(k));
            if (lCurve &&
                std::find(lChannel.mCurves.begin(), lChannel.mCurves.end(), lCurve) == lChannel.mCurves.end())
            {
                lNow->DisconnectFromChannel(lCurve, c);
                lCurve->Destroy();
            }
        }
        // The contents go back into the original curve objects instead of the copies being
        // connected in their place, so pointers to those curves stay good.
        for (size_t k = 0; k < lChannel.mCurves.size(); ++k)
            lChannel.mCurves[k]->CopyFrom(*lChannel.mCopies[k], true);
        lNow->SetChannelValue<double>(c, lChannel.mValue);
    }
}

// Puts back curve nodes first, then node values, then geometry. The record is emptied at the end,
// so a second call does nothing.
void EkzPivotConversionUndo::Restore()
{
    if (!mScene)
        return;
    // Every curve node destroyed is looked for in the evaluator's cache of property lookups.
    mScene->GetAnimationEvaluator()->Reset();
    // Goes through the states in the reverse of the order they were recorded in.
    for (auto lAt = mCurveNodes.rbegin(); lAt != mCurveNodes.rend(); ++lAt)
        RestoreCurveNode(*lAt);
    for (NodeState& lState : mNodes)
    {
        for (Value& lValue : lState.mValues)
        {
            lValue.mProperty.Set(lValue.mData, lValue.mType);
            // Follows Set, so that the recorded inheritance stands last whatever setting the value
            // does to it.
            lValue.mProperty.SetValueInheritType(lValue.mInherit);
        }
        lState.mNode->GetRotationLimits().SetActive(lState.mRotationLimitsActive);
    }
    for (PointsState& lState : mGeometries)
    {
        // The pivot goes first and the points after it, so the recorded points are what remains
        // even if setting the pivot should move them.
        lState.mGeometry->SetPivot(lState.mPivot);
        PutPoints(*lState.mGeometry, lState.mPoints);
        for (auto& lTarget : lState.mTargets)
            PutPoints(*lTarget.first, lTarget.second);
        EkzLayerElementNormal* lNormals = NormalsOf(*lState.mGeometry);
        // Normals are put back one by one, and only if their number is unchanged. If none were
        // recorded and the geometry now has four, the counts 0 and 4 differ and the four stay.
        if (lNormals && lNormals->GetDirectArray().GetCount() == static_cast<int>(lState.mNormals.size()))
            for (size_t i = 0; i < lState.mNormals.size(); ++i)
                lNormals->GetDirectArray().SetAt(static_cast<int>(i), lState.mNormals[i]);
    }
    Clear();
}

// Leaves the record empty and ready for another Record; calling it on an empty one does no harm.
void EkzPivotConversionUndo::Clear()
{
    // The record owns the copies but not the original curves, which belong to the scene. The
    // copies are destroyed before the states are cleared, because the states hold the pointers to
    // them.
    for (CurveNodeState& lState : mCurveNodes)
        for (ChannelState& lChannel : lState.mChannels)
            for (EkzAnimCurve* lCopy : lChannel.mCopies)
                lCopy->Destroy();
    mCurveNodes.clear();
    mNodes.clear();
    mGeometries.clear();
    mScene = nullptr;
}
