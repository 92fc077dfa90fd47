// The bridge between animation curves and the curve engine's legacy curve nodes, through which the
// older native readers and writers move animation.
#include "ekzsdk/scene/animation/ekzanimutilities.h"

#include "ekzsdk/core/base/ekzmultimap.h"
#include "ekzsdk/scene/animation/ekzanimcurvefilter.h"
#include "ekzsdk/scene/animation/ekzanimcurvekfcurve.h"
#include "ekzsdk/scene/animation/ekzanimcurvenode.h"
#include "ekzsdk/scene/animation/ekzanimlayer.h"
#include "ekzsdk/scene/animation/ekzanimstack.h"
#include "ekzsdk/scene/animation/kfcurve.h"
#include "ekzsdk/scene/animation/kfcurveglobal.h"
#include "ekzsdk/scene/animation/kfcurvenode.h"
#include "ekzsdk/scene/ekzscene.h"

#include <algorithm>
#include <climits>
#include <vector>

namespace
{
// Out-of-class definitions name their return type before the class scope is entered, so the nested
// wrapper types need these names at file level.
typedef EkzAnimUtilities::CurveNodeIntfce NodeIntfce;
typedef EkzAnimUtilities::CurveIntfce CurveIntfce;

// An empty wrapper gives null here. The cast is unchecked, so the handle must really point to a
// KFCurveNode.
KFCurveNode* NodeOf(const NodeIntfce& pNode)
{
    return static_cast<KFCurveNode*>(pNode.mImp);
}

// The node itself for -1, else its child; null outside.
KFCurveNode* Entry(KFCurveNode* pNode, int pIndex)
{
    // For a node with 3 children, -1 to 2 pass and 3 gives null. A node without children still
    // accepts -1. Testing for null first lets callers pass the node of an empty wrapper directly.
    if (!pNode || pIndex < -1 || pIndex >= pNode->GetCount())
        return nullptr;
    return pIndex == -1 ? pNode : pNode->Get(pIndex);
}

// The casts to EkzAnimCurveKFCurve in this file rest on this check, made before a curve is wrapped
// or its record is shared with a node.
bool IsKeyframeBacked(EkzAnimCurve* pCurve)
{
    return pCurve && pCurve->GetClassId().Is(EkzAnimCurveKFCurve::ClassId);
}

// The flag is the only thing that tells which of two unrelated types mImp points to, so pointer
// and flag must always change together. A wrapped curve is asked for its record on each call, so a
// record replaced through SetCurveHandle is picked up.
KFCurve* RecordOf(const CurveIntfce& pCurve)
{
    if (!pCurve.mImp)
        return nullptr;
    if (pCurve.mIsAnimCurveImp)
        return static_cast<EkzAnimCurveKFCurve*>(pCurve.mImp)->GetKFCurve();
    return static_cast<KFCurve*>(pCurve.mImp);
}

// Null for a bare record as well as for an empty wrapper, so callers that get null must still test
// mImp before treating it as a KFCurve.
EkzAnimCurveKFCurve* AnimCurveOf(const CurveIntfce& pCurve)
{
    return pCurve.mImp && pCurve.mIsAnimCurveImp ? static_cast<EkzAnimCurveKFCurve*>(pCurve.mImp) : nullptr;
}

// Caps instead of wrapping to a negative number: a count of 3000000000 comes back as 2147483647.
int AsInt(unsigned long pCount)
{
    return static_cast<int>(std::min<unsigned long>(pCount, INT_MAX));
}

// The entries of a node that carry its channels' records: its children, or itself without any.
std::vector<KFCurveNode*> ChannelEntries(KFCurveNode* pNode)
{
    // pNode must not be null. A node with three children yields those three and not itself; a node
    // with none yields just itself, so the result is never empty.
    std::vector<KFCurveNode*> lEntries;
    for (int i = 0; i < pNode->GetCount(); ++i)
        lEntries.push_back(pNode->Get(i));
    if (lEntries.empty())
        lEntries.push_back(pNode);
    return lEntries;
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Wrapper of a legacy node

const char* NodeIntfce::GetTimeWarpName() const
{
    return mImp ? NodeOf(*this)->GetTimeWarpName() : nullptr;
}

NodeIntfce NodeIntfce::GetTimeWarp() const
{
    return NodeIntfce(mImp ? NodeOf(*this)->TimeWarpGet() : nullptr);
}

NodeIntfce NodeIntfce::GetLayer(int pLayerId) const
{
    return NodeIntfce(mImp ? NodeOf(*this)->GetLayerNode(pLayerId) : nullptr);
}

unsigned int NodeIntfce::GetCount() const
{
    // A negative count is raised to 0 before the conversion, as it would otherwise become a huge
    // unsigned number and let GetHandle accept bad indices.
    return mImp ? static_cast<unsigned int>(std::max(0, NodeOf(*this)->GetCount())) : 0u;
}

void* NodeIntfce::GetHandle(unsigned int pIndex) const
{
    // The count of an empty wrapper is 0, so this test also keeps the call below from going
    // through a null node.
    if (pIndex >= GetCount())
        return nullptr;
    return NodeOf(*this)->Get(static_cast<int>(pIndex));
}

void* NodeIntfce::GetCurveHandle(int pIndex) const
{
    KFCurveNode* lEntry = Entry(NodeOf(*this), pIndex);
    return lEntry ? lEntry->FCurveGet() : nullptr;
}

void NodeIntfce::SetCurveHandle(void* pCurve, int pIndex)
{
    // False means that the record being replaced is not destroyed; whoever holds it remains
    // responsible for it. An index outside the range changes nothing.
    if (KFCurveNode* lEntry = Entry(NodeOf(*this), pIndex))
        lEntry->FCurveSet(static_cast<KFCurve*>(pCurve), false);
}

NodeIntfce NodeIntfce::FindRecursive(const char* pName) const
{
    if (!mImp || !pName)
        return NodeIntfce();
    return NodeIntfce(NodeOf(*this)->FindRecursive(pName));
}

// ---------------------------------------------------------------------------------------------
// Wrapper of a legacy curve

CurveIntfce::CurveIntfce(EkzAnimCurve* pCurve) : mImp(nullptr), mIsAnimCurveImp(false)
{
    if (!IsKeyframeBacked(pCurve))
        return;
    // The cast to the derived class must come before the conversion to void*, because RecordOf and
    // AnimCurveOf cast back to exactly that type. Storing the base pointer could give a different
    // address.
    mImp = static_cast<EkzAnimCurveKFCurve*>(pCurve);
    mIsAnimCurveImp = true;
}

float CurveIntfce::GetValue() const
{
    KFCurve* lRecord = RecordOf(*this);
    return lRecord ? lRecord->GetValue() : 0.0f;
}

void CurveIntfce::SetValue(float pValue)
{
    if (KFCurve* lRecord = RecordOf(*this))
        lRecord->SetValue(pValue);
}

int CurveIntfce::KeyGetCount() const
{
    // A wrapped curve answers for itself rather than through its record; only a bare record is
    // asked directly. The extrapolation getters below make the same choice.
    if (EkzAnimCurveKFCurve* lCurve = AnimCurveOf(*this))
        return lCurve->KeyGetCount();
    return mImp ? static_cast<KFCurve*>(mImp)->KeyGetCount() : 0;
}

void CurveIntfce::SetCurveHandle(void* pCurve)
{
    // A wrapper around a bare record ignores the call: its mImp is not redirected to the new
    // record.
    if (EkzAnimCurveKFCurve* lCurve = AnimCurveOf(*this))
        lCurve->SetKFCurve(static_cast<KFCurve*>(pCurve));
}

void* CurveIntfce::GetCurveHandle() const
{
    // For a wrapped curve this is the record inside it, not mImp, which points to the animation
    // curve. Callers can therefore treat the result as a KFCurve in both cases.
    return RecordOf(*this);
}

int CurveIntfce::GetPreExtrapolation() const
{
    if (EkzAnimCurveKFCurve* lCurve = AnimCurveOf(*this))
        return lCurve->GetPreExtrapolation();
    // An empty wrapper answers 1 here, not 0, while its repetition count is 0.
    return mImp ? static_cast<KFCurve*>(mImp)->GetPreExtrapolation() : 1;
}

int CurveIntfce::GetPreExtrapolationCount() const
{
    // The animation curve counts in unsigned long, so the value is capped to fit the int returned
    // here.
    if (EkzAnimCurveKFCurve* lCurve = AnimCurveOf(*this))
        return AsInt(lCurve->GetPreExtrapolationCount());
    return mImp ? static_cast<KFCurve*>(mImp)->GetPreExtrapolationCount() : 0;
}

int CurveIntfce::GetPostExtrapolation() const
{
    if (EkzAnimCurveKFCurve* lCurve = AnimCurveOf(*this))
        return lCurve->GetPostExtrapolation();
    return mImp ? static_cast<KFCurve*>(mImp)->GetPostExtrapolation() : 1;
}

int CurveIntfce::GetPostExtrapolationCount() const
{
    if (EkzAnimCurveKFCurve* lCurve = AnimCurveOf(*this))
        return AsInt(lCurve->GetPostExtrapolationCount());
    return mImp ? static_cast<KFCurve*>(mImp)->GetPostExtrapolationCount() : 0;
}

// ---------------------------------------------------------------------------------------------
// Legacy nodes

void EkzAnimUtilities::SetTimeWarpSet(EkzMultiMap* pTimeWarpSet)
{
    KFCurve_SetTWSet(pTimeWarpSet);
}

NodeIntfce EkzAnimUtilities::CreateCurveNode(const char* pName)
{
    // The typed null selects the overload that takes a data type; a plain nullptr would not say
    // which pointer type is meant.
    return NodeIntfce(KFCurveNodeCreate(pName ? pName : "", static_cast<KDataType*>(nullptr), 0, 0));
}

NodeIntfce EkzAnimUtilities::CreateCurveNode(EkzIO* pFileObject)
{
    return NodeIntfce(pFileObject ? KFCurveNodeCreate(pFileObject, false, false) : nullptr);
}

NodeIntfce EkzAnimUtilities::CreateCurveNode(EkzIO* pFileObject, CurveNodeIntfce& pTemplate, bool pOnlyDefaults)
{
    if (!pFileObject || !pTemplate.mImp)
        return NodeIntfce();
    // The node returned is part of the template's tree, not a free-standing one as from the
    // overload without a template.
    return NodeIntfce(KFCurveNodeCreate(pFileObject, NodeOf(pTemplate), pOnlyDefaults, true, false));
}

NodeIntfce EkzAnimUtilities::CreateTimeWarpNode(EkzAnimCurve* pTimeWarpCurve, const char* pName)
{
    if (!IsKeyframeBacked(pTimeWarpCurve))
        return NodeIntfce();
    const char* lName = pTimeWarpCurve->GetName();
    // The curve's own name wins. A curve with an empty name and a pName of "Warp" gives "Warp"; if
    // both are missing the name is an empty string, never null.
    const char* lWarpName = lName && *lName ? lName : (pName ? pName : "");
    KFCurveNode* lNode = KFCurveNodeCreate("", lWarpName, "TimeWarp", 0, 0);
    if (!lNode)
        return NodeIntfce();
    // The record is shared, not copied, so a key changed through the node also changes in the
    // animation curve.
    lNode->FCurveSet(pTimeWarpCurve->GetKFCurve(), false);
    // This reference belongs to the caller, who must give it up in the end.
    lNode->IncReferenceCount();
    return NodeIntfce(lNode);
}

NodeIntfce EkzAnimUtilities::GrabCurveNode(EkzAnimCurveNode* pCurveNode)
{
    // The curve node keeps what it returns, so pair this with ReleaseCurveNode and not with
    // DestroyCurveNode.
    return NodeIntfce(pCurveNode ? pCurveNode->GetKFCurveNode(false) : nullptr);
}

void EkzAnimUtilities::RestrieveCurveNode(CurveNodeIntfce& pCurveNode, EkzIO* pFileObject)
{
    // Reads into the node that is already there, where CreateCurveNode makes a new one from the
    // stream.
    if (pCurveNode.mImp && pFileObject)
        NodeOf(pCurveNode)->EkzInternalRetrieve(pFileObject, false, false, false);
}

void EkzAnimUtilities::StoreCurveNode(CurveNodeIntfce& pCurveNode, EkzIO* pFileObject)
{
    // The field name must stay "Channel", since that is the field the stream overloads of
    // CreateCurveNode look for.
    if (pCurveNode.mImp && pFileObject)
        NodeOf(pCurveNode)->EkzStore(pFileObject, false, true, true, "Channel", true, KFCurve::V4005);
}

void EkzAnimUtilities::ReleaseCurveNode(EkzAnimCurveNode* pCurveNode)
{
    if (pCurveNode)
        pCurveNode->ReleaseKFCurveNode();
}

void EkzAnimUtilities::DestroyCurveNode(CurveNodeIntfce& pCurveNode)
{
    // The wrapper's pointer is not cleared, so IsValid still answers true after the node is gone.
    KFCurveNode* lNode = NodeOf(pCurveNode);
    if (!lNode)
        return;
    // Records that animation curves hold survive: the engine never frees them.
    lNode->Destroy(0);
}

void EkzAnimUtilities::DestroyCurve(CurveIntfce& pCurve)
{
    // For a wrapped curve the animation curve object itself is destroyed, not just its record.
    if (EkzAnimCurveKFCurve* lCurve = AnimCurveOf(pCurve))
        lCurve->Destroy(false);
    else if (pCurve.mImp)
        static_cast<KFCurve*>(pCurve.mImp)->Destroy();
}

void EkzAnimUtilities::ConnectTimeWarp(EkzAnimCurveNode* pCurveNode, CurveNodeIntfce& pLegacyNode,
                                       EkzMultiMap& pTimeWarpNodes)
{
    if (!pCurveNode || !pLegacyNode.mImp)
        return;
    // Walks from the curve node to its first curve, its first layer and that layer's first stack,
    // whose name selects the take's set. A missing link leaves the legacy node as it was.
    EkzObject* lCurve = pCurveNode->RootProperty.GetSrcObject(EkzCriteria::ObjectType(EkzAnimCurve::ClassId), 0);
    EkzScene* lScene = pCurveNode->GetScene();
    EkzObject* lLayer = pCurveNode->RootProperty.GetDstObject(EkzCriteria::ObjectType(EkzAnimLayer::ClassId), 0);
    EkzObject* lStack =
        lLayer ? lLayer->RootProperty.GetDstObject(EkzCriteria::ObjectType(EkzAnimStack::ClassId), 0) : nullptr;
    if (!lCurve || !lScene || !lStack)
        return;
    EkzMultiMap* lSet = lScene->GetTakeTimeWarpSet(lStack->GetName());
    if (!lSet)
        return;
    const EkzHandle lItem = reinterpret_cast<EkzHandle>(lCurve);
    // The set maps ids to curves and the id is what is wanted, so the values are searched one by
    // one. If it holds id 7 for this curve, the node stored under 7 in pTimeWarpNodes becomes the
    // time warp.
    for (int i = 0; i < lSet->GetCount(); ++i)
    {
        EkzHandle lKey = 0;
        if (lSet->GetFromIndex(i, &lKey) != lItem)
            continue;
        // The id is read as signed. A negative one sets no time warp, yet the search still ends at
        // this first match.
        if (static_cast<EkzLongLong>(lKey) >= 0)
            NodeOf(pLegacyNode)->TimeWarpSet(reinterpret_cast<KFCurveNode*>(pTimeWarpNodes.Get(lKey)));
        return;
    }
}

void EkzAnimUtilities::MergeLayerAndTimeWarp(EkzObject* pObj, EkzAnimLayer* pLayer)
{
    if (!pObj || !pLayer)
        return;
    for (EkzProperty lProperty = pObj->RootProperty.GetFirstDescendent(); lProperty.IsValid();
         lProperty = pObj->RootProperty.GetNextDescendent(lProperty))
    {
        EkzAnimCurveNode* lCurveNode = lProperty.GetCurveNode(pLayer, false);
        if (!lCurveNode)
            continue;
        // As it was read, layers and time warp included: building it again would drop them.
        KFCurveNode* lNode = lCurveNode->GetCachedKFCurveNode();
        if (!lNode || !lNode->LayerGet())
            continue;
        KFCurveNode* lTimeWarp = lNode->TimeWarpGet();
        // The interval starts out reversed, so if no key narrows it the start stays after the stop
        // and the plot below is skipped.
        EkzTime lStart = EKZSDK_TIME_INFINITE;
        EkzTime lStop = EKZSDK_TIME_MINUS_INFINITE;
        (lTimeWarp ? lTimeWarp : lNode)->GetAnimationInterval(lStart, lStop);
        // The plot puts new records on the base layer; the animation curves keep theirs, which
        // take the plotted keys and go back on the node.
        const std::vector<KFCurveNode*> lEntries = ChannelEntries(lNode);
        // Runs parallel to lEntries, with null where no animation curve holds the record. It must
        // be filled before the plot, after which the entries no longer lead to the old records.
        std::vector<KFCurve*> lHeld;
        for (KFCurveNode* lEntry : lEntries)
            lHeld.push_back(lEntry && lEntry->FCurveGet() && lEntry->FCurveGet()->IsHeldByAnimCurve()
                                ? lEntry->FCurveGet()
                                : nullptr);
        if (lStart <= lStop)
            KFCurve_PlotInLayers(lNode, nullptr, 0, KFCURVE_PLOT_REPLACE_LAYER, lStart, lStop,
                                 KFCURVE_GetPlotPeriod(), nullptr, nullptr, true, nullptr);
        for (size_t i = 0; i < lEntries.size(); ++i)
        {
            // Read again after the plot, which may have put another record on the entry. Nothing
            // needs copying when the held record is still in place.
            KFCurve* lPlotted = lEntries[i] ? lEntries[i]->FCurveGet() : nullptr;
            if (!lHeld[i] || !lPlotted || lPlotted == lHeld[i])
                continue;
            // The keys are copied before the held record goes back, because the plotted record
            // must not be used once it has been replaced. The animation curve keeps the same
            // record pointer throughout and so sees the plotted keys.
            lHeld[i]->CopyFrom(*lPlotted, true);
            lEntries[i]->FCurveSet(lHeld[i], true);
        }
        // Comes after the held records are back on the node, so the filter works on the keys the
        // animation curves will show. It also runs when the plot was skipped.
        KFCURVE_ApplyRotationFilter(lNode, EKZSDK_TIME_MINUS_INFINITE, EKZSDK_TIME_INFINITE);
        if (KFCURVE_GetUseConstantKeyReducer())
        {
            // Works on the curve node rather than the legacy node; it finds the plotted keys
            // because its curves hold the records restored above.
            EkzAnimCurveFilterConstantKeyReducer lReducer;
            lReducer.Apply(*lCurveNode, nullptr);
        }
    }
}

void EkzAnimUtilities::CopyFrom(EkzAnimCurve* pDst, CurveIntfce& pSrc)
{
    KFCurve* lSource = RecordOf(pSrc);
    KFCurve* lTarget = pDst ? pDst->GetKFCurve() : nullptr;
    // When pSrc wraps pDst itself, both records are the same and nothing is copied. A missing
    // record on either side also leaves the destination unchanged.
    if (lSource && lTarget && lSource != lTarget)
        lTarget->CopyFrom(*lSource, true);
}
