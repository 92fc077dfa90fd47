// The scene-wide part of the scene check: the pass, the cycle walk, the animation and the
// global-settings checks. The geometry checks are in ekzscenecheckgeometry.cpp.
#include "ekzsdk/utils/ekzscenecheckutility.h"

#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/fileio/ekzglobalsettings.h"
#include "ekzsdk/scene/animation/ekzanimcurve.h"
#include "ekzsdk/scene/animation/ekzanimlayer.h"
#include "ekzsdk/scene/animation/ekzanimstack.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/ekzselectionnode.h"
#include "ekzsdk/scene/geometry/ekzgeometry.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekzshape.h"

#include <algorithm>
#include <cstdio>

namespace
{
const char* const kCycleMessage = "Cycle(s) detected in the scene graph";

// The scene's objects of one class, in index order.
EkzArray<EkzObject*> SceneObjects(const EkzScene& pScene, const EkzClassId& pClassId)
{
    EkzArray<EkzObject*> lObjects;
    pScene.RootProperty.AppendSrcObjectsOfClass(pClassId, lObjects);
    return lObjects;
}
} // namespace

EkzSceneCheckUtility::EkzSceneCheckUtility(const EkzScene* pScene, EkzStatus* pStatus,
                                           EkzArray<EkzString*>* pDetails)
    : mScene(pScene), mStatus(pStatus), mDetails(pDetails), mCanTryToRecover(false), mListedStamp(0),
      mListedClassesKnown(false)
{
}

EkzSceneCheckUtility::~EkzSceneCheckUtility() = default;

void EkzSceneCheckUtility::Report()
{
    // Names of the scene's objects are part of the text: never a format.
    if (mStatus)
        mStatus->SetCode(EkzStatus::eSceneCheckFail, "%s", mBuffer.Buffer());
    if (mDetails)
        mDetails->Add(EkzNew<EkzString>(mBuffer));
}

void EkzSceneCheckUtility::Report(const EkzString& pText)
{
    mBuffer = pText;
    Report();
}

bool EkzSceneCheckUtility::Validate(ECheckMode pMode, bool pRepair)
{
    mCanTryToRecover = pRepair;
    bool lResult = true;
    if ((pMode & eCheckCycles) && mScene)
    {
        ListObjects();
        lResult = !HaveCyclesAmong(mListed);
        // A scene with a cycle gets no data check from the readers: the listing is not held.
        if (!lResult)
            DropListing();
    }
    // The selection-node bit lies outside the data mask; alone it still runs its check.
    if (pMode & (eCkeckData | eSelectionNode))
        lResult = !HaveInvalidData(pMode) && lResult;
    return lResult;
}

const EkzArray<EkzObject*>& EkzSceneCheckUtility::ListObjects()
{
    // A listing of the list in the same state is the same listing: a stamp names one state of
    // one list, and a list without a record of its own (stamp 0) is listed again.
    const EkzUInt64 lStamp = ListStamp();
    if (mListedStamp != 0 && mListedStamp == lStamp)
        return mListed;
    DropListing();
    if (!mScene)
        return mListed;
    mScene->RootProperty.AppendSrcObjectsUnread(mListed);
    mListedStamp = lStamp;
    return mListed;
}

const std::vector<EkzClassId>& EkzSceneCheckUtility::GetListedClasses()
{
    if (mListedClassesKnown)
        return mListedClasses;
    mListedClasses.clear();
    EkzClassId lLast;
    for (int i = 0; i < mListed.GetCount(); ++i)
    {
        // Objects of one class mostly come one after the other.
        const EkzClassId lClass = mListed[i]->GetRuntimeClassId();
        if (i > 0 && lClass == lLast)
            continue;
        lLast = lClass;
        if (std::find(mListedClasses.begin(), mListedClasses.end(), lClass) == mListedClasses.end())
            mListedClasses.push_back(lClass);
    }
    mListedClassesKnown = true;
    return mListedClasses;
}

void EkzSceneCheckUtility::DropListing()
{
    mListed.Clear();
    mListedStamp = 0;
    mListedClasses.clear();
    mListedClassesKnown = false;
}

EkzUInt64 EkzSceneCheckUtility::ListStamp() const
{
    return mScene ? mScene->RootProperty.GetPropertyHandle().GetSrcStamp() : 0;
}

bool EkzSceneCheckUtility::HaveCycles() const
{
    if (!mScene)
        return false;
    EkzArray<EkzObject*> lObjects;
    mScene->RootProperty.AppendSrcObjectsUnread(lObjects);
    return HaveCyclesAmong(lObjects);
}

bool EkzSceneCheckUtility::HaveCyclesAmong(const EkzArray<EkzObject*>& pObjects) const
{
    // Every parent link counts, not only each node's first: raw connections can give a node
    // two parents, and walks over children then go round through the second. The root first,
    // then every node the root does not reach. The scene's objects are listed unread: the walk
    // passes those it reached by their marks and checks the class of the others only.
    const bool lFound = EkzNode::HasLoopBelow(const_cast<EkzScene*>(mScene)->GetRootNode(), pObjects);
    if (lFound && mStatus)
        mStatus->SetCode(EkzStatus::eSceneCheckFail, kCycleMessage);
    return lFound;
}

bool EkzSceneCheckUtility::HaveInvalidData(int pMode)
{
    // The cycle check's listing serves the listing below only: it goes whichever way the check
    // returns. A stamp of its own names the state of the list it was taken from.
    const bool lReuse = mListedStamp != 0 && mListedStamp == ListStamp();
    struct DropListed
    {
        EkzSceneCheckUtility& mCheck;
        ~DropListed() { mCheck.DropListing(); }
    } lDrop{*this};
    if (!mScene)
        return false;
    bool lResult = false;
    if (pMode & eCheckAnimationData)
    {
        lResult = AnimationHaveInvalidData(pMode);
        if (!(pMode & (eCheckGeometryData | eSelectionNode)))
            return GlobalSettingsHaveInvalidData() || lResult;
    }
    if (!(pMode & (eCheckAnimationData | eCheckGeometryData | eSelectionNode)))
        return false;
    // One walk of the scene's objects lists every class the checks below take, each in index
    // order. Repairs that destroy objects may reorder the scene's list: a later check then
    // lists its class again.
    const bool lShapes = (pMode & eCheckShape) != 0;
    const bool lSelections = (pMode & eSelectionNode) != 0;
    EkzArray<EkzObject*> lKinds[3];
    // The objects among the scene's sources, as GetSrcObjectCount answers: without a view yet,
    // counted on the listing below, as a view made now would count them (asking the scene would
    // make one, kept in step with every later link). Until the list changes the count cannot either.
    int lListed = 0;
    const bool lViewed = mScene->RootProperty.HasSrcObjectView();
    const EkzUInt64 lListedStamp = ListStamp();
    // The classes of the listing taken, when found already, tell that it holds no object of a
    // class taken below: every object then counts, and none is looked at.
    bool lWalk = true;
    if (lReuse && mListedClassesKnown)
    {
        bool lKind = false;
        bool lObjectsOnly = true;
        for (const EkzClassId& lClass : mListedClasses)
        {
            lObjectsOnly = lObjectsOnly && lClass.Is(EkzObject::ClassId);
            lKind = lKind || ((pMode & eCheckGeometryData) && lClass.Is(EkzGeometry::ClassId)) ||
                    (lShapes && lClass.Is(EkzShape::ClassId)) ||
                    (lSelections && lClass.Is(EkzSelectionNode::ClassId));
        }
        if (lObjectsOnly && !lKind)
        {
            lWalk = false;
            lListed = mListed.GetCount();
        }
    }
    if (lWalk)
    {
        EkzArray<EkzObject*> lOwn;
        if (!lReuse)
            mScene->RootProperty.AppendSrcObjectsUnread(lOwn);
        const EkzArray<EkzObject*>& lObjects = lReuse ? mListed : lOwn;
        // A scene holds objects of few classes, often in turns (a node, its attribute): the
        // kinds of the last few classes met are kept, not asked for again up each ancestry.
        struct Seen
        {
            const EkzClassIdInfo* mInfo;
            unsigned int mKinds;
        };
        const int kSeen = 4;
        Seen lSeen[kSeen] = {};
        int lSeenCount = 0;
        int lNextSeen = 0;
        const auto lKindsOf = [&](const EkzClassId& pClass)
        {
            const EkzClassIdInfo* lInfo = pClass.GetClassIdInfo();
            for (int s = 0; s < lSeenCount; ++s)
                if (lSeen[s].mInfo == lInfo)
                    return lSeen[s].mKinds;
            unsigned int lMask = 0;
            if (pClass.Is(EkzObject::ClassId))
                lMask = 1u | ((pMode & eCheckGeometryData) && pClass.Is(EkzGeometry::ClassId) ? 2u : 0u) |
                         (lShapes && pClass.Is(EkzShape::ClassId) ? 4u : 0u) |
                         (lSelections && pClass.Is(EkzSelectionNode::ClassId) ? 8u : 0u);
            lSeen[lNextSeen] = Seen{lInfo, lMask};
            lNextSeen = (lNextSeen + 1) % kSeen;
            lSeenCount = std::min(lSeenCount + 1, kSeen);
            return lMask;
        };
        for (int i = 0; i < lObjects.GetCount(); ++i)
        {
            const unsigned int lMask = lKindsOf(lObjects[i]->GetRuntimeClassId());
            lListed += (lMask & 1u) != 0;
            for (int k = 0; k < 3; ++k)
                if (lMask & (2u << k))
                    lKinds[k].Add(lObjects[i]);
        }
    }
    if (lViewed)
        lListed = mScene->RootProperty.GetSrcObjectCount();
    const auto lListChanged = [&]()
    { return ListStamp() != lListedStamp && mScene->RootProperty.GetSrcObjectCount() != lListed; };
    if (pMode & eCheckGeometryData)
    {
        const EkzArray<EkzObject*>& lGeometries = lKinds[0];
        for (int i = 0; i < lGeometries.GetCount(); ++i)
        {
            EkzGeometry* lGeometry = static_cast<EkzGeometry*>(lGeometries[i]);
            EkzString lLabel;
            if (const EkzNode* lNode = lGeometry->GetNode(0))
                lLabel = lNode->GetName();
            const int lNodes = lGeometry->GetNodeCount();
            if (lNodes > 1)
            {
                lLabel += " (";
                lLabel += lNodes;
                lLabel += ") references";
            }
            if (lGeometry->GetName()[0] != '\0')
                lLabel = lGeometry->GetName();
            lResult = MeshHaveInvalidData(pMode, lGeometry, lLabel) || lResult;
            lResult = NurbsHaveInvalidData(pMode, lGeometry, lLabel) || lResult;
            lResult = LineHaveInvalidData(pMode, lGeometry, lLabel) || lResult;
        }
    }
    if (lShapes)
    {
        if (lListChanged())
            lKinds[1] = SceneObjects(*mScene, EkzShape::ClassId);
        lResult = ShapeHaveInvalidData(lKinds[1]) || lResult;
    }
    if (lSelections)
    {
        if (lListChanged())
            lKinds[2] = SceneObjects(*mScene, EkzSelectionNode::ClassId);
        lResult = SelectionNodeHaveInvalidData(lKinds[2]) || lResult;
    }
    if (pMode & eCheckAnimationData)
        lResult = GlobalSettingsHaveInvalidData() || lResult;
    return lResult;
}

bool EkzSceneCheckUtility::AnimationHaveInvalidData(int pMode)
{
    bool lResult = false;
    if (pMode & eCheckAnimationEmptyLayers)
        lResult = AnimationHaveEmptyLayers();
    if (pMode & eCheckAnimatioCurveData)
        lResult = AnimationHaveInvalidCurveData() || lResult;
    return lResult;
}

bool EkzSceneCheckUtility::AnimationHaveEmptyLayers()
{
    if (!mScene)
        return false;
    const EkzArray<EkzObject*> lStacks = SceneObjects(*mScene, EkzAnimStack::ClassId);
    bool lResult = false;
    for (int s = 0; s < lStacks.GetCount(); ++s)
    {
        EkzArray<EkzObject*> lLayers;
        lStacks[s]->RootProperty.AppendSrcObjectsOfClass(EkzAnimLayer::ClassId, lLayers);
        if (lLayers.GetCount() < 2)
            continue;
        for (int l = 0; l < lLayers.GetCount(); ++l)
        {
            if (lLayers[l]->RootProperty.GetSrcObjectCount() > 0)
                continue;
            lResult = true;
            if (mDetails)
            {
                char lText[1024];
                std::snprintf(lText, sizeof(lText), "Empty AnimLayer %d on AnimStack(%d) [%s]", l, s,
                              lStacks[s]->GetName());
                mDetails->Add(EkzNew<EkzString>(lText));
            }
        }
    }
    return lResult;
}

bool EkzSceneCheckUtility::AnimationHaveInvalidCurveData()
{
    if (!mScene)
        return false;
    const EkzArray<EkzObject*> lCurves = SceneObjects(*mScene, EkzAnimCurve::ClassId);
    bool lResult = false;
    for (int c = 0; c < lCurves.GetCount(); ++c)
    {
        const EkzAnimCurve* lCurve = static_cast<const EkzAnimCurve*>(lCurves[c]);
        const int lCount = lCurve->KeyGetCount();
        if (lCount <= 0)
            continue;
        EkzString lLabel = "[Animation Curve (";
        lLabel += c;
        lLabel += ")]: ";
        const char* lProblem = nullptr;
        EkzTime lPrevious = lCurve->KeyGetTime(0);
        for (int i = 0; i < lCount && !lProblem; ++i)
        {
            const EkzTime lTime = lCurve->KeyGetTime(i);
            const int lInterpolation = lCurve->KeyGetInterpolation(i);
            if (lTime < lPrevious)
                lProblem = "Time value of key is not incremental";
            else if (!(lInterpolation & 0xE))
                lProblem = "Unknown Interpolation flag";
            else if ((lInterpolation & EkzAnimCurveDef::eInterpolationCubic) &&
                     !(lCurve->KeyGetTangentMode(i, false) & 0xF00))
                lProblem = "Unknown TangentMode flag";
            else
                lPrevious = lTime;
        }
        if (!lProblem && lCount != 1 && (lCurve->KeyGetTime(lCount - 1) - lCurve->KeyGetTime(0)).Get() == 0)
            lProblem = "Duration is zero";
        if (lProblem)
        {
            Report(lLabel + lProblem);
            lResult = true;
        }
    }
    return lResult;
}

bool EkzSceneCheckUtility::GlobalSettingsHaveInvalidData()
{
    if (!mScene)
        return false;
    const EkzGlobalSettings& lSettings = mScene->GetGlobalSettings();
    const struct
    {
        unsigned int mValue;
        unsigned int mLast;
        const char* mText;
    } kChecks[] = {
        {static_cast<unsigned int>(lSettings.GetTimeMode()), 18, "Invalid TimeMode value"},
        {static_cast<unsigned int>(lSettings.GetTimeProtocol()), 2, "Invalid TimeProtocol value"},
        {static_cast<unsigned int>(lSettings.GetSnapOnFrameMode()), 3, "Invalid SnapOnFrameMode value"},
    };
    bool lResult = false;
    for (const auto& lCheck : kChecks)
    {
        if (lCheck.mValue <= lCheck.mLast)
            continue;
        EkzString lText = "[GlobalSettings]: ";
        lText += lCheck.mText;
        lText += "(";
        lText += static_cast<int>(lCheck.mValue);
        lText += ")";
        Report(lText);
        lResult = true;
    }
    return lResult;
}
