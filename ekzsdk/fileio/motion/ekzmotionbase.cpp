/*
 * Moves optical marker data between motion files and scenes, leaving the file format to
 * mFileObject, which CreateFileObject supplies. Read takes header, names, frames and footer from
 * it in this order, holds the samples in memory and builds nodes and curves once the whole file is
 * read, so a damaged file adds nothing to the scene. Write goes the other way: it collects the
 * selected nodes, samples them frame by frame through EkzMarkerSampler and prints each frame as it
 * goes. Options come from the IO settings, with defaults where there are none, and failures are
 * reported through mStatus.
 */
#include "ekzsdk/fileio/motion/ekzmotionbase.h"

#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/core/base/ekzutils.h"
#include "ekzsdk/fileio/ekzglobalsettings.h"
#include "ekzsdk/fileio/ekziosettings.h"
#include "ekzsdk/fileio/motion/ekzuniquenameobjectlist.h"
#include "ekzsdk/fileio/motion/internal/ekzmarkersampler.h"
#include "ekzsdk/scene/animation/ekzanimcurve.h"
#include "ekzsdk/scene/animation/ekzanimcurvenode.h"
#include "ekzsdk/scene/animation/ekzanimlayer.h"
#include "ekzsdk/scene/animation/ekzanimstack.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/ekztakeinfo.h"
#include "ekzsdk/scene/geometry/ekzmarker.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekzopticalreference.h"

namespace
{
const char* const kNotOpened = "File not opened";
const char* const kCorrupted = "File is corrupted (or invalid)";

#define EKZ_MOTION_IMPORT "Import|AdvOptGrp|FileFormat|Motion_Base|"
#define EKZ_MOTION_EXPORT "Export|AdvOptGrp|FileFormat|Motion_Base|"

// The message goes through %s, so a percent sign in it is not read as a format. Returning false
// lets callers report and leave in one statement.
bool Fail(EkzStatus& pStatus, const char* pMessage)
{
    pStatus.SetCode(EkzStatus::eFailure, "%s", pMessage);
    return false;
}

bool BoolOption(EkzIOSettings* pSettings, const char* pName, bool pDefault)
{
    return pSettings ? pSettings->GetBoolProp(pName, pDefault) : pDefault;
}

EkzAnimLayer* FirstLayer(EkzAnimStack* pStack)
{
    return pStack ? pStack->GetMember<EkzAnimLayer>(0) : nullptr;
}

EkzMarker* AsMarker(EkzNode* pNode)
{
    EkzNodeAttribute* lAttribute = pNode ? pNode->GetNodeAttribute() : nullptr;
    return lAttribute && lAttribute->Is<EkzMarker>() ? static_cast<EkzMarker*>(lAttribute) : nullptr;
}

// A null curve is skipped, so markers without an occlusion property run through the same loop as
// the others.
void SetMarkerKey(EkzAnimCurve* pCurve, int pIndex, EkzTime pTime, double pValue,
                  EkzAnimCurveDef::EInterpolationType pInterpolation)
{
    if (pCurve)
        pCurve->KeySet(pIndex, pTime, static_cast<float>(pValue), pInterpolation);
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Reader base

EkzReaderMotionBase::EkzReaderMotionBase(EkzManager& pManager, int pID, EkzStatus& pStatus)
    : EkzReader(pManager, pID, pStatus), mFileObject(nullptr), mGroupNode(nullptr)
{
}

EkzReaderMotionBase::~EkzReaderMotionBase()
{
    if (mFileObject)
        FileClose();
}

// A file still open from an earlier call is closed first, so its object is not leaked. A null name
// fails like a file that can't be opened.
bool EkzReaderMotionBase::FileOpen(const char* pFileName)
{
    if (mFileObject)
        FileClose();
    mFileObject = pFileName ? CreateFileObject(pFileName) : nullptr;
    if (!mFileObject)
        return Fail(mStatus, kNotOpened);
    mFileName = pFileName;
    return true;
}

bool EkzReaderMotionBase::FileClose()
{
    if (!mFileObject)
        return Fail(mStatus, kNotOpened);
    EkzDelete(mFileObject);
    mFileObject = nullptr;
    mFileName = "";
    return true;
}

bool EkzReaderMotionBase::IsFileOpen()
{
    return mFileObject != nullptr;
}

// Puts the file's own start, frame count and rate into the settings before the import. Read takes
// start and frame count from there, so a caller may narrow the range in between.
bool EkzReaderMotionBase::GetReadOptions(bool)
{
    if (!mFileObject)
        return Fail(mStatus, kNotOpened);
    int lMarkers = 0;
    int lFrames = 0;
    EkzTime lStart(0);
    double lRate = 0.0;
    double lScale = 1.0;
    if (!mFileObject->ReadHeader(lMarkers, lStart, lFrames, lRate, lScale))
        return Fail(mStatus, kCorrupted);
    if (EkzIOSettings* lSettings = GetIOSettings())
    {
        lSettings->SetTimeProp(EKZ_MOTION_IMPORT "MotionStart", lStart);
        lSettings->SetIntProp(EKZ_MOTION_IMPORT "MotionFrameCount", lFrames);
        lSettings->SetDoubleProp(EKZ_MOTION_IMPORT "MotionFrameRate", lRate);
    }
    SetReadOptions();
    return true;
}

void EkzReaderMotionBase::CreateNameArray(EkzArray<EkzString*>& pNames, int pCount)
{
    pNames.Reserve(pNames.GetCount() + pCount);
    for (int i = 0; i < pCount; ++i)
        pNames.Add(EkzNew<EkzString>());
}

void EkzReaderMotionBase::DestroyNameArray(EkzArray<EkzString*>& pNames)
{
    for (int i = 0; i < pNames.GetCount(); ++i)
        EkzDelete(pNames[i]);
    pNames.Clear();
}

void EkzReaderMotionBase::DestroySamples(Samples& pSamples)
{
    for (EkzArray<EkzVector4>* lFrame : pSamples)
        if (lFrame)
            EkzDelete(lFrame);
    // Swapping with an empty temporary gives back the vector's own memory too, where clear would
    // keep the capacity.
    Samples().swap(pSamples);
}

// Makes one optical marker node per name, then pExtraCount more for points the frames hold beyond
// the header's count. With 3 names and 2 extra the last two are *Unnamed_4 and *Unnamed_5,
// numbered by their place in the frame.
void EkzReaderMotionBase::CreateNodeArray(EkzArray<EkzNode*>& pNodes, EkzArray<EkzString*>& pNames,
                                          int pExtraCount)
{
    const int lNamed = pNames.GetCount();
    for (int i = 0; i < lNamed + pExtraCount; ++i)
    {
        EkzString lName;
        if (i < lNamed)
            lName = *pNames[i];
        else
            lName = EkzString("*Unnamed_") + (i + 1);
        EkzNode* lNode = EkzNode::Create(&mManager, lName.Buffer());
        EkzMarker* lMarker = EkzMarker::Create(&mManager, "");
        lMarker->SetType(EkzMarker::eOptical);
        lNode->SetNodeAttribute(lMarker);
        pNodes.Add(lNode);
    }
}

// Gathers the markers under a group node, which joins the scene once the names have passed the
// check. On false the group and its markers are still outside the scene, and the caller has to
// destroy them.
bool EkzReaderMotionBase::InsertNodeArrayInScene(EkzScene* pScene, EkzArray<EkzNode*>& pNodes)
{
    const bool lOptical = BoolOption(GetIOSettings(), EKZ_MOTION_IMPORT "MotionAsOpticalSegments", true);
    const EkzString lGroupName = mFormatName + (lOptical ? ":optical" : ":reference");
    mGroupNode = EkzNode::Create(&mManager, lGroupName.Buffer());
    mGroupNode->SetNodeAttribute(EkzOpticalReference::Create(&mManager, ""));
    for (int i = 0; i < pNodes.GetCount(); ++i)
        mGroupNode->AddChild(pNodes[i]);
    EkzString lClashes = EkzString("Duplicate names found in ") + EkzPathUtils::GetFileName(mFileName.Buffer()) + ":";
    if (!CheckDuplicateNodeNames(mGroupNode, lClashes))
        return false;
    pScene->GetRootNode()->AddChild(mGroupNode);
    return true;
}

// The group node is not in pNodes, so it is added here to go with the markers. Read sets
// mGroupNode to null after a successful insert, since the group is then part of the scene and must
// not be destroyed from here.
void EkzReaderMotionBase::DestroyNodes(EkzArray<EkzNode*>& pNodes)
{
    // Attributes first: a node may take its attribute along, and nothing is destroyed twice.
    if (mGroupNode)
        pNodes.Add(mGroupNode);
    for (int i = 0; i < pNodes.GetCount(); ++i)
        if (EkzNodeAttribute* lAttribute = pNodes[i]->GetNodeAttribute())
            lAttribute->Destroy(false);
    for (int i = 0; i < pNodes.GetCount(); ++i)
        pNodes[i]->Destroy(false);
    pNodes.Clear();
    mGroupNode = nullptr;
}

// Gives an occluded marker the position of the frame before and keeps its flag at 1.0. Applied
// frame by frame, this bridges a gap of any length: a marker seen in frame 4 and occluded in 5 to
// 7 stays at its frame 4 position. Points the previous frame lacks stay as read.
void EkzReaderMotionBase::UpdateOccludedAnimationData(EkzArray<EkzVector4>& pCurrent,
                                                      const EkzArray<EkzVector4>& pPrevious)
{
    const int lCount = pCurrent.GetCount() < pPrevious.GetCount() ? pCurrent.GetCount() : pPrevious.GetCount();
    for (int k = 0; k < lCount; ++k)
        if (pCurrent[k][3] == 1.0)
            pCurrent[k] = EkzVector4(pPrevious[k][0], pPrevious[k][1], pPrevious[k][2], 1.0);
}

// Writes the samples as keys on the first layer of the stack named pTakeName, making stack and
// layer if they are missing and returning without a message if that fails. Positions in pSamples
// are multiplied by pScale in place, so the same samples must not pass through twice.
void EkzReaderMotionBase::CreateAnimation(EkzScene* pScene, EkzArray<EkzNode*>& pNodes, const char* pTakeName,
                                          Samples& pSamples, double pScale, EkzTime pStart, EkzTime pPeriod,
                                          int pFrameCount)
{
    EkzAnimStack* lStack = pScene->FindMember<EkzAnimStack>(pTakeName);
    if (!lStack)
    {
        pScene->CreateAnimStack(pTakeName);
        lStack = pScene->FindMember<EkzAnimStack>(pTakeName);
    }
    if (!lStack)
        return;
    EkzAnimLayer* lLayer = FirstLayer(lStack);
    if (!lLayer)
    {
        lLayer = EkzAnimLayer::Create(pScene, "Layer0");
        if (lLayer)
            lStack->AddMember(lLayer);
    }
    if (!lLayer)
        return;
    const char* const kChannels[3] = {"X", "Y", "Z"};
    const int lFrames = pFrameCount < static_cast<int>(pSamples.size()) ? pFrameCount : static_cast<int>(pSamples.size());
    for (int k = 0; k < pNodes.GetCount(); ++k)
    {
        EkzNode* lNode = pNodes[k];
        EkzAnimCurve* lCurves[4] = {nullptr, nullptr, nullptr, nullptr};
        lNode->LclTranslation.GetCurveNode(lLayer, true);
        for (int c = 0; c < 3; ++c)
            lCurves[c] = lNode->LclTranslation.GetCurve(lLayer, kChannels[c], true);
        EkzMarker* lMarker = AsMarker(lNode);
        EkzProperty lOcclusion = lMarker ? lMarker->GetOcclusion() : EkzProperty();
        if (lOcclusion.IsValid())
        {
            lOcclusion.GetCurveNode(lLayer, true);
            lCurves[3] = lOcclusion.GetCurve(lLayer, true);
        }
        for (EkzAnimCurve* lCurve : lCurves)
            if (lCurve)
            {
                // The buffer gets its full size once, and KeySet then fills slots 0 to lFrames - 1
                // by index between KeyModifyBegin and KeyModifyEnd.
                lCurve->ResizeKeyBuffer(lFrames);
                lCurve->KeyModifyBegin();
            }
        for (int f = 0; f < lFrames; ++f)
        {
            const EkzTime lTime = pStart + pPeriod * f;
            EkzArray<EkzVector4>& lFrame = *pSamples[static_cast<size_t>(f)];
            // A marker without a point in this frame gets a key at the origin, flagged as
            // occluded. With 40 markers in the header and a single frame of 43 points, nodes 40 to
            // 42 are treated so in the other frames.
            EkzVector4 lPoint(0.0, 0.0, 0.0, 1.0);
            if (k < lFrame.GetCount())
            {
                EkzVector4& lStored = lFrame[k];
                for (int c = 0; c < 3; ++c)
                    lStored[c] *= pScale;
                lPoint = lStored;
            }
            for (int c = 0; c < 3; ++c)
                SetMarkerKey(lCurves[c], f, lTime, lPoint[c], EkzAnimCurveDef::eInterpolationCubic);
            // Constant interpolation holds the flag until the next key; a cubic curve would run
            // through values between 0 and 1 and move the moment at which the writer's 0.5 test
            // flips.
            SetMarkerKey(lCurves[3], f, lTime, lPoint[3], EkzAnimCurveDef::eInterpolationConstant);
        }
        for (EkzAnimCurve* lCurve : lCurves)
            if (lCurve)
                lCurve->KeyModifyEnd();
    }
}

// Works in two stages: the file is read into lWork, then the scene is built from it. A file
// without markers counts as success and adds nothing.
bool EkzReaderMotionBase::Read(EkzDocument* pDocument)
{
    if (!pDocument)
        return Fail(mStatus, "Invalid document handle");
    if (!pDocument->Is<EkzScene>())
        return Fail(mStatus, "Document not supported");
    if (!mFileObject)
        return Fail(mStatus, kNotOpened);
    EkzScene* lScene = static_cast<EkzScene*>(pDocument);
    EkzIOSettings* lSettings = GetIOSettings();

    int lMarkers = 0;
    int lHeaderFrames = 0;
    EkzTime lHeaderStart(0);
    double lRate = 0.0;
    double lScale = 1.0;
    if (!mFileObject->ReadHeader(lMarkers, lHeaderStart, lHeaderFrames, lRate, lScale))
        return Fail(mStatus, kCorrupted);
    if (lMarkers <= 0)
        return true;

    // The settings may shorten the import but not lengthen it: of 100 frames in the file, a
    // setting of 50 gives 50, while 250 gives 100 and is written back as 100. A missing setting
    // counts as 0 frames.
    int lFrames = lSettings ? lSettings->GetIntProp(EKZ_MOTION_IMPORT "MotionFrameCount", 0) : lHeaderFrames;
    if (lHeaderFrames < lFrames)
    {
        lFrames = lHeaderFrames;
        if (lSettings)
            lSettings->SetIntProp(EKZ_MOTION_IMPORT "MotionFrameCount", lFrames);
    }
    const EkzTime lStart = lSettings ? lSettings->GetTimeProp(EKZ_MOTION_IMPORT "MotionStart", EkzTime(0)) : lHeaderStart;
    // The settings' frame period spaces the keys even where it differs from the header's rate.
    // Without settings the header decides: a rate of 120 gives 1/120 second, and zero or less
    // falls back to one second.
    EkzTime lPeriod;
    if (lSettings)
        lPeriod = lSettings->mImportInfo.GetFramePeriod();
    else
        lPeriod.SetSecondDouble(lRate > 0.0 ? 1.0 / lRate : 1.0);
    // The stop is the time of the last frame, not one period past it: 10 frames span 9 periods.
    const EkzTime lStop = lFrames > 0 ? lStart + lPeriod * (lFrames - 1) : lStart;

    // Everything below is owned here and released on every way out.
    struct Work
    {
        EkzArray<EkzString*> mNames;
        Samples mSamples;
        EkzArray<EkzNode*> mNodes;
        // Nodes are left out here: they are created after the last read that can fail, and then go
        // to the scene or to DestroyNodes.
        ~Work()
        {
            DestroyNameArray(mNames);
            DestroySamples(mSamples);
        }
    } lWork;

    CreateNameArray(lWork.mNames, lMarkers);
    if (!mFileObject->ReadAnimationHeader(lWork.mNames, BoolOption(lSettings, EKZ_MOTION_IMPORT "MotionActorPrefix", true)))
        return Fail(mStatus, kCorrupted);
    if (BoolOption(lSettings, EKZ_MOTION_IMPORT "MotionRenameDuplicateNames", true))
    {
        EkzUniqueNameObjectList lUnique(8, 64);
        for (int k = 0; k < lWork.mNames.GetCount(); ++k)
        {
            EkzString& lName = *lWork.mNames[k];
            if (lName.IsEmpty())
                continue;
            // The list finds names by object pointer, so the marker's index serves as one; adding
            // 1 keeps the first tag from being null.
            void* lTag = reinterpret_cast<void*>(static_cast<intptr_t>(k) + 1);
            lUnique.AddObject(lName.Buffer(), lTag);
            if (const char* lStored = lUnique.GetNameByObject(lTag))
                lName = lStored;
        }
    }

    const bool lExactZero = BoolOption(lSettings, EKZ_MOTION_IMPORT "MotionExactZeroAsOccluded", true);
    const bool lCarryOver = BoolOption(lSettings, EKZ_MOTION_IMPORT "MotionSetOccludedToLastValidPos", true);
    int lExtra = 0;
    lWork.mSamples.reserve(static_cast<size_t>(lFrames));
    for (int f = 0; f < lFrames; ++f)
    {
        // The frame enters mSamples before it is read, so that lWork releases it when the read
        // fails.
        lWork.mSamples.push_back(EkzNew<EkzArray<EkzVector4>>());
        EkzArray<EkzVector4>& lFrame = *lWork.mSamples.back();
        EkzTime lTime;
        int lNumber = 0;
        if (!mFileObject->ReadAnimationFrame(lFrame, lMarkers, lTime, lNumber, lPeriod, lExactZero))
            return Fail(mStatus, kCorrupted);
        // Keeps the largest surplus over the frames: with 40 markers and frames of 40, 43 and 41
        // points, 3 extra nodes are made.
        if (lFrame.GetCount() - lMarkers > lExtra)
            lExtra = lFrame.GetCount() - lMarkers;
        if (f > 0 && lCarryOver)
            UpdateOccludedAnimationData(lFrame, *lWork.mSamples[static_cast<size_t>(f) - 1]);
    }
    if (!mFileObject->ReadFooter())
        return Fail(mStatus, kCorrupted);

    mGroupNode = nullptr;
    CreateNodeArray(lWork.mNodes, lWork.mNames, lExtra);
    if (!InsertNodeArrayInScene(lScene, lWork.mNodes))
    {
        // A failed read leaves nothing: markers, their attributes and the group node go.
        DestroyNodes(lWork.mNodes);
        return Fail(mStatus, kCorrupted);
    }
    mGroupNode = nullptr;

    // The stack, the take info and the active stack name must agree, so all three use the file
    // name without its extension.
    const EkzString lTake = EkzPathUtils::GetFileName(mFileName.Buffer(), false);
    CreateAnimation(lScene, lWork.mNodes, lTake.Buffer(), lWork.mSamples, lScale, lStart, lPeriod, lFrames);
    EkzTakeInfo lTakeInfo;
    lTakeInfo.mName = lTake;
    lTakeInfo.mLocalTimeSpan = EkzTimeSpan(lStart, lStop);
    lTakeInfo.mReferenceTimeSpan = EkzTimeSpan(lStart, lStop);
    lScene->SetTakeInfo(lTakeInfo);
    lScene->ActiveAnimStackName.Set(lTake);
    if (lSettings && lSettings->mImportInfo.GetTimeMode() != EkzTime::eDefaultMode)
        lScene->GetGlobalSettings().SetTimeMode(lSettings->mImportInfo.GetTimeMode());
    return true;
}

// ---------------------------------------------------------------------------------------------
// Writer base

EkzWriterMotionBase::EkzWriterMotionBase(EkzManager& pManager, int pID, EkzStatus& pStatus)
    : EkzWriter(pManager, pID, pStatus), mFileObject(nullptr), mKeptFrames(-1)
{
}

// Lets an override of ChoosePointScale hand over positions it has already worked out, so that
// Write need not sample them again. They lie frame after frame, with x, y and z per node; a frame
// count of -1 means nothing is kept.
void EkzWriterMotionBase::KeepPositions(std::vector<double>&& pPositions, int pFrames)
{
    mKeptPositions = std::move(pPositions);
    mKeptFrames = pFrames;
}

EkzWriterMotionBase::~EkzWriterMotionBase()
{
    if (mFileObject)
        FileClose();
}

bool EkzWriterMotionBase::FileCreate(const char* pFileName)
{
    if (mFileObject)
        FileClose();
    mFileObject = pFileName ? CreateFileObject(pFileName) : nullptr;
    if (!mFileObject)
    {
        mStatus.SetCode(EkzStatus::eFailure, "Cannot open file \"%s\" for writing", pFileName ? pFileName : "");
        return false;
    }
    mFileName = pFileName;
    return true;
}

bool EkzWriterMotionBase::FileClose()
{
    if (!mFileObject)
        return Fail(mStatus, kNotOpened);
    EkzDelete(mFileObject);
    mFileObject = nullptr;
    return true;
}

bool EkzWriterMotionBase::IsFileOpen()
{
    return mFileObject != nullptr;
}

void EkzWriterMotionBase::GetWriteOptions()
{
    SetWriteOptions();
}

// An override that returns false stops Write before it touches the file, and has to set the status
// itself because Write adds none.
bool EkzWriterMotionBase::PreprocessScene(EkzScene&)
{
    return true;
}

bool EkzWriterMotionBase::PostprocessScene(EkzScene&)
{
    return true;
}

double EkzWriterMotionBase::ChoosePointScale(double pScale, EkzArray<EkzNode*>&, EkzTime, EkzTime, int, EkzAnimStack*)
{
    return pScale;
}

// Walks the tree depth first with its own stack, so a deep hierarchy does not use up the call
// stack. Unselected nodes and optical references are not added, but their children are still
// visited.
void EkzWriterMotionBase::FillNodeArray(EkzArray<EkzNode*>& pNodes, EkzNode* pNode)
{
    std::vector<EkzNode*> lPending;
    if (pNode)
        lPending.push_back(pNode);
    while (!lPending.empty())
    {
        EkzNode* lNode = lPending.back();
        lPending.pop_back();
        const EkzNodeAttribute* lAttribute = lNode->GetNodeAttribute();
        const bool lReference = lAttribute && lAttribute->GetAttributeType() == EkzNodeAttribute::eOpticalReference;
        if (lNode->GetSelected() && !lReference)
            pNodes.Add(lNode);
        // Children are pushed last to first, so the first is popped next: with children A and B
        // the order is parent, A, A's subtree, B.
        for (int i = lNode->GetChildCount(); i-- > 0;)
            lPending.push_back(lNode->GetChild(i));
    }
}

// Drops everything up to the last colon: actor:left:hip becomes hip, and a name without a colon
// stays whole. The caller owns the strings and frees them with DestroyNameArray.
void EkzWriterMotionBase::FillNameArray(EkzArray<EkzString*>& pNames, EkzArray<EkzNode*>& pNodes)
{
    for (int i = 0; i < pNodes.GetCount(); ++i)
    {
        const EkzString lName(pNodes[i]->GetName());
        const int lColon = lName.ReverseFind(':');
        pNames.Add(EkzNew<EkzString>(lColon < 0 ? lName : lName.Mid(lColon + 1, lName.GetLen())));
    }
}

// Adds one point per node at its static position. Write replaces the positions for each frame but
// relies on the count made here, as the sampler fills no more points than the array holds.
void EkzWriterMotionBase::FillTranslationArray(EkzArray<EkzVector4>& pPoints, EkzArray<EkzNode*>& pNodes)
{
    for (int i = 0; i < pNodes.GetCount(); ++i)
    {
        const EkzVector4 lT = pNodes[i]->EvaluateGlobalTransform(EKZSDK_TIME_INFINITE).GetT();
        pPoints.Add(EkzVector4(lT[0], lT[1], lT[2], 0.0));
    }
}

// Asks each node's evaluator for a single time and follows the sampler's flag rule: above 0.5 on
// the first layer's occlusion curve gives 1.0. With pGapsAsValid all flags are 0.0.
void EkzWriterMotionBase::UpdateTranslationArray(EkzArray<EkzVector4>& pPoints, EkzArray<EkzNode*>& pNodes,
                                                 EkzTime pTime, bool pGapsAsValid, EkzAnimStack* pStack)
{
    EkzAnimLayer* lLayer = FirstLayer(pStack);
    for (int k = 0; k < pNodes.GetCount() && k < pPoints.GetCount(); ++k)
    {
        EkzNode* lNode = pNodes[k];
        const EkzVector4 lT = lNode->EvaluateGlobalTransform(pTime).GetT();
        double lOccluded = 0.0;
        EkzMarker* lMarker = pGapsAsValid ? nullptr : AsMarker(lNode);
        EkzProperty lOcclusion = lMarker ? lMarker->GetOcclusion() : EkzProperty();
        if (lLayer && lOcclusion.IsValid())
            if (EkzAnimCurve* lCurve = lOcclusion.GetCurve(lLayer, false))
                lOccluded = lCurve->Evaluate(pTime) > 0.5f ? 1.0 : 0.0;
        pPoints[k] = EkzVector4(lT[0], lT[1], lT[2], lOccluded);
    }
}

// Once the names exist, success is carried along in lWritten and not returned early, so the names
// are freed and the file is closed on success and failure alike.
bool EkzWriterMotionBase::Write(EkzDocument* pDocument)
{
    if (!pDocument)
        return Fail(mStatus, "Invalid document handle");
    if (!pDocument->Is<EkzScene>())
        return Fail(mStatus, "Document not supported");
    EkzScene* lScene = static_cast<EkzScene*>(pDocument);
    if (!PreprocessScene(*lScene))
        return false;
    if (!mFileObject)
        return Fail(mStatus, kNotOpened);
    EkzIOSettings* lSettings = GetIOSettings();

    EkzNode* lStart = nullptr;
    if (BoolOption(lSettings, EKZ_MOTION_EXPORT "MotionFromGlobalPosition", true))
        lStart = FindRootNode(*lScene);
    if (!lStart)
        lStart = lScene->GetRootNode();
    // Global transforms already hold the pivots, so the scene is sampled as it stands.
    EkzArray<EkzNode*> lNodes;
    EkzArray<EkzString*> lNames;
    EkzArray<EkzVector4> lPoints;
    FillNodeArray(lNodes, lStart);
    FillNameArray(lNames, lNodes);
    FillTranslationArray(lPoints, lNodes);

    // Falls back to the first stack when the active name matches none. With no stack at all the
    // pointer stays null and the occlusion flags come out as 0.0.
    EkzAnimStack* lStack = lScene->FindMember<EkzAnimStack>(lScene->ActiveAnimStackName.Get().Buffer());
    if (!lStack)
        lStack = lScene->GetMember<EkzAnimStack>(0);

    const int lFrames = lSettings ? lSettings->GetIntProp(EKZ_MOTION_EXPORT "MotionFrameCount", 0) : 0;
    const EkzTime lTime = lSettings ? lSettings->GetTimeProp(EKZ_MOTION_EXPORT "MotionStart", EkzTime(0)) : EkzTime(0);
    const double lRate = lSettings ? lSettings->GetDoubleProp(EKZ_MOTION_EXPORT "MotionFrameRate", 0.0) : 0.0;
    EkzTime lPeriod;
    if (lSettings)
        lPeriod = lSettings->mExportInfo.GetFramePeriod();
    else
        lPeriod.SetSecondDouble(1.0);
    const bool lGaps = BoolOption(lSettings, EKZ_MOTION_EXPORT "MotionGapsAsValidData", false);
    // In the C3D format a negative scale marks points stored as floating-point numbers, a positive
    // one integers to be multiplied by it.
    const double lScale = BoolOption(lSettings, EKZ_MOTION_EXPORT "MotionC3DRealFormat", false) ? -1.0 : 1.0;

    // Drops positions left from an earlier Write, so that lKept can only be set by what
    // ChoosePointScale hands over now.
    KeepPositions(std::vector<double>(), -1);
    const double lPointScale = ChoosePointScale(lScale, lNodes, lTime, lPeriod, lFrames, lStack);
    bool lWritten = mFileObject->PrintHeader(lNodes.GetCount(), lTime, lFrames, lRate, lPointScale);
    lWritten = mFileObject->PrintAnimationHeader(lNames) && lWritten;
    // Built after PreprocessScene and ChoosePointScale, because the constructor captures static
    // transforms and would miss changes made to the nodes afterwards.
    EkzMarkerSampler lSampler(lNodes, lStack, lGaps);
    lSampler.SetFrames(lTime, lPeriod, lFrames);
    const size_t lPerFrame = static_cast<size_t>(lPoints.GetCount()) * 3;
    // Kept positions are used when they match in full: 40 nodes over 100 frames need 40 * 3 * 100
    // = 12000 values. Otherwise the sampler works out the positions.
    const bool lKept = lFrames > 0 && mKeptFrames == lFrames && lPoints.GetCount() == lNodes.GetCount() &&
                       mKeptPositions.size() == lPerFrame * static_cast<size_t>(lFrames);
    for (int n = 1; n <= lFrames && lWritten; ++n)
    {
        // Frames are numbered from 1 for the file and from 0 in the sampler, so frame 1 falls on
        // the start time itself.
        const EkzTime lAt = lTime + lPeriod * (n - 1);
        if (lKept)
        {
            const double* lFrom = mKeptPositions.data() + lPerFrame * static_cast<size_t>(n - 1);
            for (int k = 0; k < lPoints.GetCount(); ++k)
                lPoints[k] = EkzVector4(lFrom[3 * k], lFrom[3 * k + 1], lFrom[3 * k + 2], 0.0);
            // Kept positions carry no flags, so occlusion is still sampled and replaces the 0.0
            // set above.
            lSampler.SampleFrameOcclusion(lPoints, n - 1);
        }
        else
            lSampler.SampleFrame(lPoints, n - 1);
        lWritten = mFileObject->PrintAnimationFrame(lPoints.GetArray(), lNodes.GetCount(), lAt, n);
    }
    // Releases the kept positions as soon as the frames are out, whether or not printing
    // succeeded.
    KeepPositions(std::vector<double>(), -1);
    lWritten = lWritten && mFileObject->PrintFooter();
    EkzReaderMotionBase::DestroyNameArray(lNames);
    // Closing here tells whether the last buffered bytes reached the file.
    lWritten = mFileObject->Close() && lWritten;
    if (!lWritten)
    {
        mStatus.SetCode(EkzStatus::eFailure, "Cannot write file \"%s\"", mFileName.Buffer());
        return false;
    }
    return PostprocessScene(*lScene);
}
