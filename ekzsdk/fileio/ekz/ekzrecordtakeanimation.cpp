// The take walk both older native readers share: takes matched to the take infos, side files,
// time-warp nodes and curves, and the import offset.
#include "ekzsdk/fileio/ekz/internal/ekzrecordtakeanimation.h"

#include "ekzsdk/fileio/ekz/internal/ekzreadcontext.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecorddocument.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordfields.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordtake.h"

#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/core/ekzquery.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/scene/animation/ekzanimcurve.h"
#include "ekzsdk/scene/animation/ekzanimcurvefilter.h"
#include "ekzsdk/scene/animation/ekzanimcurvenode.h"
#include "ekzsdk/scene/animation/ekzanimlayer.h"
#include "ekzsdk/scene/animation/ekzanimstack.h"
#include "ekzsdk/scene/ekzdocumentinfo.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/ekztakeinfo.h"
#include "ekzsdk/scene/geometry/ekznode.h"

#include <cstdint>
#include <memory>
#include <unordered_set>

namespace
{
typedef EkzAnimUtilities::CurveIntfce LegacyCurve;
using EkzTakeAnimationRecord::LegacyNode;

// EkzMultiMap stores integer handles, so pointers pass through uintptr_t on the way in and
// PointerOf reverses the step on the way out. A null pointer becomes handle 0.
EkzHandle HandleOf(const void* pPointer)
{
    return static_cast<EkzHandle>(reinterpret_cast<uintptr_t>(pPointer));
}

// The handle carries no type, so T has to match what was stored: legacy node handles in the
// time-warp map, EkzAnimCurve pointers in the scene's time-warp set.
template <class T> T* PointerOf(EkzHandle pHandle)
{
    return reinterpret_cast<T*>(static_cast<uintptr_t>(pHandle));
}

// The id's legacy node is kept for the curve engine's lookups while the take is read; its keys
// move into a curve of the scene's time-warp set of the take.
void TransferTimeWarp(int pId, LegacyNode& pNode, EkzMultiMap& pTimeWarps, EkzMultiMap& pTimeWarpSet,
                      EkzScene& pScene)
{
    pTimeWarps.Add(static_cast<EkzHandle>(pId), HandleOf(pNode.GetHandle()));
    EkzAnimCurve* lCurve = EkzAnimCurve::Create(&pScene, pNode.GetTimeWarpName());
    // The entry is added before the null check, so an id whose curve could not be created is still
    // listed, with handle 0. ConnectTimeWarp tests for that before it connects.
    pTimeWarpSet.Add(static_cast<EkzHandle>(pId), HandleOf(lCurve));
    if (!lCurve)
        return;
    LegacyCurve(lCurve).SetCurveHandle(pNode.GetCurveHandle(-1));
    // The curve holds the handle from here on. The node lets go of it because the TimeWarpScope
    // destructor destroys the node later, while the curve stays with the scene.
    pNode.SetCurveHandle(nullptr, -1);
}
} // namespace

EkzTakeAnimationRecord::TimeWarpScope::~TimeWarpScope()
{
    // The curve engine is detached from the map first, so it does not point at a map whose nodes
    // are being destroyed or at a scope that is gone.
    EkzAnimUtilities::SetTimeWarpSet(nullptr);
    for (int i = 0; i < mTimeWarps.GetCount(); ++i)
    {
        LegacyNode lNode(PointerOf<void>(mTimeWarps.GetFromIndex(i)));
        EkzAnimUtilities::DestroyCurveNode(lNode);
    }
}

void EkzTakeAnimationRecord::TimeWarpScope::Install()
{
    EkzAnimUtilities::SetTimeWarpSet(&mTimeWarps);
}

// Building the scope redirects the context to pFile, fills both time-warp maps and hands the
// legacy one to the curve engine. It has to be alive while the take's curves are read, since they
// look up their time warps in that map.
EkzTakeAnimationRecord::TakeScope::TakeScope(EkzReadContext& pContext, EkzIO& pFile, EkzScene& pScene,
                                             const EkzTakeInfo& pTake)
    : mTimeWarpSet(pScene.AddTakeTimeWarpSet(pTake.mImportName.Buffer())), mContext(pContext),
      mMain(pContext.mFile)
{
    // The records the readers share read the file being read, the side file included.
    mContext.mFile = &pFile;
    ReadTimeWarps(pFile, mTimeWarpSet, mWarps.mTimeWarps, pScene);
    mWarps.Install();
    EkzDocumentInfo* lInfo = pScene.GetDocumentInfo();
    // A thumbnail already in the scene is kept, so of several takes the first that supplies one
    // wins. The read goes through mContext, which is why the file had to be switched beforehand.
    if (lInfo && !lInfo->GetSceneThumbnail())
        lInfo->SetSceneThumbnail(EkzThumbnailRecord::Read(mContext));
}

// Only the file pointer is restored here. The time warps are released afterwards, when the mWarps
// member is destroyed.
EkzTakeAnimationRecord::TakeScope::~TakeScope()
{
    mContext.mFile = mMain;
}

EkzAnimLayer* EkzTakeAnimationRecord::StackLayer(EkzAnimStack& pStack, int pIndex)
{
    return static_cast<EkzAnimLayer*>(
        pStack.RootProperty.GetSrcObject(EkzCriteria::ObjectType(EkzAnimLayer::ClassId), pIndex));
}

// Walks the take entries of the file and calls pReadTake for those that match a selected take
// info, with the file positioned inside the take's block. A failing take makes the result false,
// but the walk goes on to the remaining takes.
bool EkzTakeAnimationRecord::ReadTakes(EkzReadContext& pContext, EkzDocument& pDocument,
                                       const EkzArray<EkzTakeInfo*>& pTakes,
                                       const std::function<bool(EkzTakeInfo&, EkzAnimStack*&)>& pReadTake)
{
    EkzIO& lFile = pContext.File();
    bool lResult = true;
    if (lFile.FieldReadBegin(EkzFields::kTakes))
    {
        if (lFile.FieldReadBlockBegin())
        {
            const int lCount = lFile.FieldGetInstanceCount(EkzFields::kTake);
            for (int i = 0; i < lCount; ++i)
            {
                if (!lFile.FieldReadBegin(EkzFields::kTake, i))
                    continue;
                const EkzString lName(lFile.FieldReadC());
                EkzTakeInfo* lTake = nullptr;
                // The first info with the same name is used and null entries are skipped. An entry
                // with an empty name matches nothing and is passed over.
                for (int t = 0; !lName.IsEmpty() && t < pTakes.GetCount() && !lTake; ++t)
                    if (pTakes[t] && pTakes[t]->mName == lName)
                        lTake = pTakes[t];
                // The block is opened last in this condition, so FieldReadBlockEnd runs only for a
                // block that was really entered. A take that is unknown, unselected or without a
                // block is skipped without counting as a failure.
                if (lTake && lTake->mSelect && lFile.FieldReadBlockBegin())
                {
                    EkzAnimStack* lStack = nullptr;
                    if (pReadTake(*lTake, lStack))
                    {
                        // The document resets the stack from what it keeps: the shifted span.
                        EkzTakeInfo lKept(*lTake);
                        if (lStack)
                            lKept.mLocalTimeSpan = lStack->GetLocalTimeSpan();
                        pDocument.SetTakeInfo(lKept);
                    }
                    else
                        lResult = false;
                    lFile.FieldReadBlockEnd();
                }
                lFile.FieldReadEnd();
            }
            lFile.FieldReadBlockEnd();
        }
        lFile.FieldReadEnd();
    }
    const EkzString lCurrent = pContext.GetStringOption(EkzTakeRecord::kCurrentTakeOption, "");
    // The stored current take becomes the active stack only if the document knows a take of that
    // name. Otherwise the active name stays as it was.
    if (pDocument.GetTakeInfo(lCurrent.Buffer()))
        pDocument.ActiveAnimStackName.Set(lCurrent);
    return lResult;
}

namespace
{
bool ReadFromFileOrBlock(EkzIO& pMain, EkzReader& pReader, EkzStatus& pStatus,
                         const std::function<bool(EkzIO&)>& pRead)
{
    // Without a file name field the take's content lies directly in the block that is open in
    // pMain.
    if (!pMain.FieldReadBegin(EkzFields::kFileName))
        return pRead(pMain);
    const EkzString lName(pMain.FieldReadC());
    pMain.FieldReadEnd();
    // Only a regular file inside the read file's folder is opened, never a path out of it.
    EkzString lPath;
    if (EkzTakeRecord::IsSafeTakeFile(&pMain, lName.Buffer(), lPath))
    {
        EkzStatus lSideStatus;
        // The deleter is EkzDelete, the counterpart of the SDK's own creation call, so the side
        // file object is released on each way out of this scope.
        std::unique_ptr<EkzIO, void (*)(EkzIO*)> lSide(EkzIO::Create(EkzIO::BinaryNormal, lSideStatus),
                                                       &EkzDelete<EkzIO>);
        lSide->Ekz7Support(true);
        if (lSide->ProjectOpenDirect(lPath.Buffer(), &pReader, false, true, nullptr))
        {
            // pRead's result is held until the side file is closed. When it is false and the main
            // file is embedded, pRead runs a second time on pMain, so the callback has to cope
            // with being called again after a partial read.
            const bool lRead = pRead(*lSide);
            lSide->ProjectClose();
            if (lRead)
                return true;
        }
    }
    // Takes kept in the main file read from the take's block when the side file is missing.
    if (!pMain.IsEmbedded())
    {
        pStatus.SetCode(EkzStatus::eFailure, "Unable to open file '%s'", lName.Buffer());
        return false;
    }
    return pRead(pMain);
}
} // namespace

bool EkzTakeAnimationRecord::ReadTakeContent(EkzIO& pMain, EkzReader& pReader, EkzStatus& pStatus,
                                             EkzScene& pScene, EkzAnimStack& pStack, const EkzTakeInfo& pTake,
                                             const std::function<bool(EkzIO&)>& pRead)
{
    // The status from before the take is set aside and added back at the end, whether or not the
    // take was read.
    const EkzStatus lBefore = pStatus;
    // The shift needs the curves in place, so it runs only after a successful read; the && skips
    // it otherwise.
    const bool lResult = ReadFromFileOrBlock(pMain, pReader, pStatus, pRead) &&
                         TimeShift(pScene, pStack, pTake.mImportOffsetType, pTake.mImportOffset);
    pStatus += lBefore;
    return lResult;
}

// Fills two maps under the same ids: pTimeWarps with the legacy nodes and pTimeWarpSet with the
// scene curves. With a null pTimeWarpSet the nodes are still created from the file but destroyed
// at once, and both maps stay unchanged.
void EkzTakeAnimationRecord::ReadTimeWarps(EkzIO& pFile, EkzMultiMap* pTimeWarpSet, EkzMultiMap& pTimeWarps,
                                           EkzScene& pScene)
{
    if (!pFile.FieldReadBegin("TimeWarps"))
        return;
    if (pFile.FieldReadBlockBegin())
    {
        pFile.FieldReadI(EkzFields::kVersion, 0);
        const int lCount = pFile.FieldGetInstanceCount("TW");
        for (int i = 0; i < lCount; ++i)
        {
            if (!pFile.FieldReadBegin("TW", i))
                continue;
            // The id is the field's own value and is read before its block is entered.
            const int lId = pFile.FieldReadI();
            if (pFile.FieldReadBlockBegin())
            {
                LegacyNode lNode = EkzAnimUtilities::CreateCurveNode(&pFile);
                // A second node of an id is not kept: the engine would find the first.
                if (lNode.IsValid() && (!pTimeWarpSet || pTimeWarps.Get(static_cast<EkzHandle>(lId))))
                    EkzAnimUtilities::DestroyCurveNode(lNode);
                else if (lNode.IsValid())
                    TransferTimeWarp(lId, lNode, pTimeWarps, *pTimeWarpSet, pScene);
                pFile.FieldReadBlockEnd();
            }
            pFile.FieldReadEnd();
        }
        pFile.FieldReadBlockEnd();
    }
    pFile.FieldReadEnd();
}

// Finds the scene curve in two steps: the warp node's handle is searched among the values of
// pTimeWarps to get its id, and the id then gives the curve in pTimeWarpSet. A node without a time
// warp, or one not in the map, is left unconnected.
void EkzTakeAnimationRecord::ConnectTimeWarp(const LegacyNode& pNode, EkzAnimCurveNode& pCurveNode,
                                             EkzMultiMap* pTimeWarpSet, EkzMultiMap& pTimeWarps)
{
    const LegacyNode lWarp = pNode.GetTimeWarp();
    if (!lWarp.IsValid() || !pTimeWarpSet)
        return;
    for (int i = 0; i < pTimeWarps.GetCount(); ++i)
    {
        EkzHandle lId = 0;
        if (pTimeWarps.GetFromIndex(i, &lId) != HandleOf(lWarp.GetHandle()))
            continue;
        if (EkzAnimCurve* lCurve = PointerOf<EkzAnimCurve>(pTimeWarpSet->Get(lId)))
            pCurveNode.RootProperty.ConnectSrcObject(lCurve);
        // One match is enough, since ReadTimeWarps keeps a single node for each id.
        break;
    }
}

// Moves the stack's curves and its local span by one amount. A relative offset is that amount
// itself; otherwise the offset is the time at which the earliest animation shall start. With
// animation over 30 to 90 and an offset of 100, the shift is 70 and the animation ends up at 100
// to 160.
bool EkzTakeAnimationRecord::TimeShift(EkzScene& pScene, EkzAnimStack& pStack, int pOffsetType,
                                       EkzTime pOffset)
{
    const EkzCriteria lNodes = EkzCriteria::ObjectType(EkzNode::ClassId);
    const int lCount = pScene.RootProperty.GetSrcObjectCount(lNodes);
    EkzTime lShift = pOffset;
    if (pOffsetType != EkzTakeInfo::eRelative)
    {
        // The roots' intervals cover every node below them.
        EkzTimeSpan lAll(EKZSDK_TIME_INFINITE, EKZSDK_TIME_MINUS_INFINITE);
        bool lAnimated = false;
        for (int i = 0; i < lCount; ++i)
        {
            EkzNode* lNode = static_cast<EkzNode*>(pScene.RootProperty.GetSrcObject(lNodes, i));
            if (lNode->GetParent())
                continue;
            EkzTimeSpan lSpan;
            if (lNode->GetAnimationInterval(lSpan, &pStack, 0))
            {
                lAll.UnionAssignment(lSpan);
                lAnimated = true;
            }
        }
        // Without an animated node there is no start to move: nothing is shifted.
        if (!lAnimated)
            return true;
        lShift = pOffset - lAll.GetStart();
    }
    if (lShift.Get() == 0)
        return true;
    EkzAnimCurveFilterTSS lFilter;
    lFilter.SetShift(lShift);
    // Several nodes can share a curve. The set lets each curve through once; with a shift of 70, a
    // curve met twice would otherwise move by 140.
    std::unordered_set<EkzAnimCurve*> lDone;
    for (int i = 0; i < lCount; ++i)
    {
        EkzArray<EkzAnimCurve*> lCurves;
        GetAllAnimCurves(pScene.RootProperty.GetSrcObject(lNodes, i), &pStack, lCurves);
        for (int c = 0; c < lCurves.GetCount(); ++c)
            if (lCurves[c] && lDone.insert(lCurves[c]).second)
                lFilter.Apply(*lCurves[c]);
    }
    // The stack's span moves along with its keys. ReadTakes later copies this span into the take
    // info it gives the document.
    EkzTimeSpan lSpan = pStack.GetLocalTimeSpan();
    lSpan.Set(lSpan.GetStart() + lShift, lSpan.GetStop() + lShift);
    pStack.SetLocalTimeSpan(lSpan);
    return true;
}
