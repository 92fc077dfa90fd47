/*
 * Turns motion-capture files (BVH, HTR, TRC, ASF, AMC and C3D) into scene nodes with animation,
 * and scenes back into such files, through one reader and one writer per format. A file is opened
 * or created first, the option methods then put their values in the IO settings, and Read or Write
 * uses both. The skeleton formats do the whole conversion here, while TRC and C3D mainly supply a
 * file object and option values to the marker base classes. ASF and AMC depend on each other: the
 * ASF step leaves its skeleton in the import or export info, and the AMC step fails without it.
 * BVH and AMC exports convert pivots on a temporary copy of the skeleton, whereas HTR samples the
 * scene's own nodes.
 */
#include "ekzsdk/fileio/motion/ekzmotionformats.h"

#include "ekzsdk/core/arch/ekzalloc.h"
#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/core/base/ekzutils.h"
#include "ekzsdk/fileio/ekziosettings.h"
#include "ekzsdk/fileio/motion/ekzasfscene.h"
#include "ekzsdk/fileio/motion/ekzfileacclaimamc.h"
#include "ekzsdk/fileio/motion/ekzfileacclaimasf.h"
#include "ekzsdk/fileio/motion/ekzfilebiovision.h"
#include "ekzsdk/fileio/motion/ekzfilemotionanalysishtr.h"
#include "ekzsdk/fileio/motion/ekzfilemotionanalysistrc.h"
#include "ekzsdk/fileio/motion/ekzfilevicon.h"
#include "ekzsdk/fileio/motion/internal/ekzmarkersampler.h"
#include "ekzsdk/scene/animation/ekzanimcurve.h"
#include "ekzsdk/scene/animation/ekzanimcurvenode.h"
#include "ekzsdk/scene/animation/ekzanimevaluator.h"
#include "ekzsdk/scene/animation/ekzanimlayer.h"
#include "ekzsdk/scene/animation/ekzanimstack.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/ekzpose.h"
#include "ekzsdk/scene/ekztakeinfo.h"
#include "ekzsdk/scene/geometry/ekzlimitsutilities.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekzskeleton.h"
#include "ekzsdk/utils/ekzclonemanager.h"
#include "ekzsdk/utils/ekzdependencieshelper.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <cmath>
#include <vector>

// The members create, open and delete a TFile, so each of these lines needs the complete file
// class, which the format headers included above provide.
template class EkzMotionFileReader<EkzFileBiovision>;
template class EkzMotionFileWriter<EkzFileBiovision>;
template class EkzMotionFileReader<EkzFileMotionAnalysisHtr>;
template class EkzMotionFileWriter<EkzFileMotionAnalysisHtr>;
template class EkzMotionFileReader<EkzFileAcclaimAsf>;
template class EkzMotionFileWriter<EkzFileAcclaimAsf>;
template class EkzMotionFileReader<EkzFileAcclaimAmc>;
template class EkzMotionFileWriter<EkzFileAcclaimAmc>;

namespace
{
const char* const kNotOpened = "File not opened";
// The most bytes of sampled positions the integer C3D write keeps between its two passes.
const size_t kKeptPositionBytes = size_t(256) << 20;
// Also the message when the node name check refuses a file that parsed well, so it does not always
// point to a syntax error.
const char* const kCorrupted = "File is corrupted (or invalid)";
const char* const kNoSkeletonImported = "No ASF skeleton to apply the motion to: import its ASF file first";
const char* const kImportReferenceNode = "Import|AdvOptGrp|FileFormat|Biovision_BVH|MotionCreateReferenceNode";
const char* const kImportStart = "Import|AdvOptGrp|FileFormat|Motion_Base|MotionStart";
const char* const kImportFrameCount = "Import|AdvOptGrp|FileFormat|Motion_Base|MotionFrameCount";
const char* const kExportTranslation = "Export|AdvOptGrp|FileFormat|Biovision_BVH|MotionTranslation";
// The GetWriteOptions methods that touch this option store false, but the Write methods here pass
// true as the fallback. An export without settings therefore uses global positions, while one with
// freshly set options does not.
const char* const kExportFromGlobal = "Export|AdvOptGrp|FileFormat|Motion_Base|MotionFromGlobalPosition";
const char* const kExportStart = "Export|AdvOptGrp|FileFormat|Motion_Base|MotionStart";
const char* const kExportFrameCount = "Export|AdvOptGrp|FileFormat|Motion_Base|MotionFrameCount";
const char* const kHtrBaseT = "Import|AdvOptGrp|FileFormat|MotionAnalysis_HTR|MotionBaseTInOffset";
const char* const kHtrBaseR = "Import|AdvOptGrp|FileFormat|MotionAnalysis_HTR|MotionBaseRInPrerotation";

// Returns false in every case, so that a caller can report and leave in one statement. The message
// goes through "%s" because some callers pass text built from node names, where a percent sign
// must not act as a format.
bool Fail(EkzStatus& pStatus, const char* pMessage)
{
    pStatus.SetCode(EkzStatus::eFailure, "%s", pMessage);
    return false;
}

const char* const kExportGapsAsValid = "Export|AdvOptGrp|FileFormat|Motion_Base|MotionGapsAsValidData";

// The take of a motion read: from the import start over the frames read, at the import period
// (without settings the file's count and frame time), and the active stack named after it.
void SetMotionTake(EkzScene& pScene, const EkzString& pTake, EkzIOSettings* pSettings, int pFileFrames,
                   double pFrameTime)
{
    const EkzTime lStart = pSettings ? pSettings->GetTimeProp(kImportStart, EkzTime(0)) : EkzTime(0);
    // With settings, the length comes from the import option and pFileFrames is ignored; in the
    // same way pFrameTime only counts when there are no settings.
    const int lCount = pSettings ? pSettings->GetIntProp(kImportFrameCount, 0) : pFileFrames;
    EkzTime lPeriod;
    if (pSettings)
        lPeriod = pSettings->mImportInfo.GetFramePeriod();
    else
        lPeriod.SetSecondDouble(pFrameTime);
    // N frames span N - 1 periods: 10 frames from time 0 at 1/30 s stop at 9/30 s, the time of the
    // last frame. A count below 1 gives a take that starts and stops at the same moment instead of
    // one that runs backwards.
    const EkzTime lStop = lCount < 1 ? lStart : lStart + lPeriod * (lCount - 1);
    EkzTakeInfo lTakeInfo;
    lTakeInfo.mName = pTake;
    lTakeInfo.mLocalTimeSpan = EkzTimeSpan(lStart, lStop);
    lTakeInfo.mReferenceTimeSpan = EkzTimeSpan(lStart, lStop);
    pScene.SetTakeInfo(lTakeInfo);
    pScene.ActiveAnimStackName.Set(pTake);
}

// A marker file object opened in the mode, or null (and nothing left) when it does not open.
template <class T> IEkzFileMotionBase* OpenMotionFile(const char* pFileName, const char* pMode, EkzIOSettings* pSettings)
{
    // The settings are attached before Open, so that they are in place while the file is being
    // opened. On success the caller owns the object and gives it up through DestroyMotionFile.
    T* lFile = EkzNew<T>();
    lFile->mIOSettings = pSettings;
    if (!lFile->Open(pFileName, pMode))
    {
        EkzDelete(lFile);
        return nullptr;
    }
    return lFile;
}

// Takes the pointer by reference and clears it, so that code running afterwards, such as the base
// class destructor, finds null instead of a deleted object. Null on entry is accepted.
void DestroyMotionFile(IEkzFileMotionBase*& pFile)
{
    if (pFile)
        EkzDelete(pFile);
    pFile = nullptr;
}

// What a skeleton copy takes along: the nodes below, their attributes and their animation.
EkzCriteria SkeletonParts()
{
    // CopySkeleton and DestroyCopies both select with these criteria. A kind of object added for
    // copying is thereby also found again when the copies are destroyed.
    return EkzCriteria::ObjectType(EkzNode::ClassId) || EkzCriteria::ObjectType(EkzNodeAttribute::ClassId) ||
           EkzCriteria::ObjectType(EkzAnimCurveNode::ClassId) || EkzCriteria::ObjectType(EkzAnimCurve::ClassId);
}

// A copy of the skeleton below the same parent, with its animation, for the conversions an
// export makes; null when it cannot be made.
EkzNode* CopySkeleton(EkzNode* pRoot, EkzCloneManager::CloneSet& pSet)
{
    EkzScene* lScene = pRoot->GetScene();
    if (!lScene)
        return nullptr;
    EkzCloneManager lManager;
    const EkzCloneManager::CloneSetElement lElement(EkzCloneManager::sConnectToClone,
                                                    EkzCloneManager::sConnectToOriginal, EkzObject::eDeepClone);
    // The copies join the original's stack and layer rather than copies of them.
    lManager.CheckIfCloneOnSameScene(pRoot, lScene);
    pSet.Insert(pRoot, lElement);
    lManager.AddDependents(pSet, pRoot, lElement, SkeletonParts(), EkzCloneManager::sMaximumCloneDepth);
    // The result is only judged at the end. Even a failed clone may have left copies recorded in
    // pSet, which is why the callers pass the set to DestroyCopies when they get null.
    const bool lCloned = lManager.Clone(pSet, lScene);
    // Cloning copies properties; the pivot sets' states and their limits-only rotation space
    // are not properties, and without them the conversion would apply pre- and post-rotations
    // that the original only uses for its limits.
    for (const EkzCloneManager::CloneSet::RecordType* lRecord = pSet.Minimum(); lRecord; lRecord = lRecord->Successor())
    {
        EkzObject* lOriginal = lRecord->GetKey();
        EkzObject* lClone = lRecord->GetValue().mClone;
        // Skips records without a copy, records that stand for the original itself, and the
        // attributes and curves, which have no pivot sets.
        if (!lClone || lClone == lOriginal || !lOriginal->Is<EkzNode>() || !lClone->Is<EkzNode>())
            continue;
        for (EkzNode::EPivotSet lSet : {EkzNode::eSourcePivot, EkzNode::eDestinationPivot})
        {
            EkzNode* lFrom = static_cast<EkzNode*>(lOriginal);
            EkzNode* lTo = static_cast<EkzNode*>(lClone);
            lTo->SetUseRotationSpaceForLimitOnly(lSet, lFrom->GetUseRotationSpaceForLimitOnly(lSet));
            EkzNode::EPivotState lState = EkzNode::ePivotActive;
            lFrom->GetPivotState(lSet, lState);
            lTo->SetPivotState(lSet, lState);
        }
    }
    const EkzCloneManager::CloneSet::RecordType* lRecord = pSet.Find(pRoot);
    EkzObject* lClone = lRecord ? lRecord->GetValue().mClone : nullptr;
    // The root's copy only counts when the whole clone succeeded and the record holds a different
    // object that is a node. The descendant counts must then agree too: 40 below the original and
    // 32 below the copy give null, and the export works on the scene's nodes instead.
    EkzNode* lCopy = lCloned && lClone && lClone != pRoot && lClone->Is<EkzNode>() ? static_cast<EkzNode*>(lClone) : nullptr;
    // Copies stop at a depth: a hierarchy deeper than that is not copied whole.
    return lCopy && lCopy->GetChildCount(true) == pRoot->GetChildCount(true) ? lCopy : nullptr;
}

// Every copy made, and whatever the conversions added to them.
void DestroyCopies(EkzCloneManager::CloneSet& pSet, EkzNode* pCopy)
{
    // Objects come from two places: what hangs on pCopy now, including curves a conversion added
    // after cloning, and the clones recorded in the set. With a null pCopy, after a failed copy,
    // only the set is used.
    EkzDependenciesHelper::ObjectSet lObjects;
    if (pCopy)
    {
        lObjects.Insert(pCopy);
        EkzDependenciesHelper().AddDependents(lObjects, pCopy, SkeletonParts(), EkzDependenciesHelper::sMaximumDepth);
    }
    // A record whose clone equals its key refers to an object of the scene, which must survive.
    for (const EkzCloneManager::CloneSet::RecordType* lRecord = pSet.Minimum(); lRecord; lRecord = lRecord->Successor())
        if (lRecord->GetValue().mClone && lRecord->GetValue().mClone != lRecord->GetKey())
            lObjects.Insert(lRecord->GetValue().mClone);
    // What an object owns goes first, so that nothing is destroyed twice: curves, curve nodes,
    // attributes, then the nodes.
    const EkzClassId kOrder[4] = {EkzAnimCurve::ClassId, EkzAnimCurveNode::ClassId, EkzNodeAttribute::ClassId,
                                  EkzNode::ClassId};
    // The search for an object already listed matters when a class matches more than one entry of
    // kOrder; without it such an object would be destroyed twice.
    std::vector<EkzObject*> lDoomed;
    for (const EkzClassId& lClass : kOrder)
        for (const EkzDependenciesHelper::ObjectSet::RecordType* lRecord = lObjects.Minimum(); lRecord;
             lRecord = lRecord->Successor())
            if (lRecord->GetKey()->GetClassId().Is(lClass) &&
                std::find(lDoomed.begin(), lDoomed.end(), lRecord->GetKey()) == lDoomed.end())
                lDoomed.push_back(lRecord->GetKey());
    // Destruction starts only after the list is complete, because the sorting above reads the
    // class of each object and so needs all of them alive.
    for (EkzObject* lObject : lDoomed)
        lObject->Destroy(false);
}
} // namespace

// ---------------------------------------------------------------------------------------------
// BVH reader

EkzReaderBiovision::EkzReaderBiovision(EkzManager& pManager, int pID, EkzStatus& pStatus)
    : EkzMotionFileReader(pManager, pID, pStatus)
{
}

// An open file is closed by the destructor of the template base class.
EkzReaderBiovision::~EkzReaderBiovision() {}

bool EkzReaderBiovision::GetReadOptions(bool)
{
    if (!mFileObject)
        return Fail(mStatus, kNotOpened);
    // The reset comes before ReadOptions, so that it cannot wipe anything the file object stores
    // in the same settings.
    if (EkzIOSettings* lSettings = GetIOSettings())
        lSettings->mImportInfo.Reset(EkzIOInfo::eImport);
    if (!mFileObject->ReadOptions())
        return Fail(mStatus, kCorrupted);
    return true;
}

// Parses the file, makes the nodes, checks their names, reads the frames and then sets the take.
// The parsed data stays in mFileObject between these calls, so their order is fixed.
bool EkzReaderBiovision::Read(EkzDocument* pDocument)
{
    if (!pDocument)
        return Fail(mStatus, "Invalid document handle");
    if (!pDocument->Is<EkzScene>())
        return Fail(mStatus, "Document not supported");
    if (!mFileObject)
        return Fail(mStatus, kNotOpened);
    EkzScene* lScene = static_cast<EkzScene*>(pDocument);
    if (!mFileObject->ReadMain())
        return Fail(mStatus, kCorrupted);

    const EkzString lTake = EkzPathUtils::GetFileName(mFileName.Buffer(), false);
    EkzIOSettings* lSettings = GetIOSettings();
    EkzNode* lParent = lScene->GetRootNode();
    // Without settings the reference node is made as well. It becomes the parent of the file's
    // nodes, so the name check below starts from it rather than from the scene root.
    if (!lSettings || lSettings->GetBoolProp(kImportReferenceNode, true))
    {
        EkzNode* lReference = EkzNode::Create(&mManager, "BVH:reference");
        lScene->GetRootNode()->AddChild(lReference);
        lParent = lReference;
    }
    if (!mFileObject->CreateNodes(&mManager, lScene, lParent, lTake.Buffer()))
        return Fail(mStatus, kCorrupted);
    // The names are checked before the frames are read; when the check fails, the short circuit
    // skips ReadFrames altogether.
    EkzString lDuplicates;
    if (!CheckDuplicateNodeNames(lParent, lDuplicates) || !mFileObject->ReadFrames())
        return Fail(mStatus, kCorrupted);

    SetMotionTake(*lScene, lTake, lSettings, mFileObject->GetFrameCount(), mFileObject->GetFrameTime());
    return true;
}

// ---------------------------------------------------------------------------------------------
// BVH writer

EkzWriterBiovision::EkzWriterBiovision(EkzManager& pManager, int pID, EkzStatus& pStatus)
    : EkzMotionFileWriter(pManager, pID, pStatus), mRootNode(nullptr), mFromGlobalPosition(false)
{
}

EkzWriterBiovision::~EkzWriterBiovision() {}

// With both options off, a BVH export writes rotations only below the root and takes the root in
// local space, unless the user changes the options before Write.
void EkzWriterBiovision::GetWriteOptions()
{
    EkzIOSettings* lSettings = GetIOSettings();
    if (!lSettings)
        return;
    lSettings->mExportInfo.Reset(EkzIOInfo::eExport);
    lSettings->SetBoolProp(kExportTranslation, false);
    lSettings->SetBoolProp(kExportFromGlobal, false);
}

// Nothing has to be prepared or undone around the export, because Write does its pivot conversion
// on a copy.
bool EkzWriterBiovision::PreprocessScene(EkzScene&)
{
    return true;
}

bool EkzWriterBiovision::PostprocessScene(EkzScene&)
{
    return true;
}

// Checks the scene, copies and converts the skeleton, prints the joint hierarchy and then one
// motion line per frame. The checks run on the scene's own root before any copy exists, so their
// early returns have nothing to release.
bool EkzWriterBiovision::Write(EkzDocument* pDocument)
{
    if (!pDocument)
        return Fail(mStatus, "Invalid document handle");
    if (!pDocument->Is<EkzScene>())
        return Fail(mStatus, "Document not supported");
    EkzScene* lScene = static_cast<EkzScene*>(pDocument);
    EkzVector4 lScale(1.0, 1.0, 1.0, 1.0);
    if (!mFileObject)
        return Fail(mStatus, kNotOpened);
    EkzNode* lRoot = FindRootNode(*lScene);
    if (!lRoot)
        return Fail(mStatus, "Can not find root node");
    EkzString lSpaces("Spaces are not allowed in BVH node names:");
    if (!CheckSpaceInNodeNameRecursive(lRoot, lSpaces))
        return Fail(mStatus, lSpaces.Buffer());

    EkzIOSettings* lSettings = GetIOSettings();
    mFromGlobalPosition = lSettings ? lSettings->GetBoolProp(kExportFromGlobal, true) : true;
    // The option is stored the other way round: MotionTranslation false gives rotation only.
    // Without settings translations are written for every joint.
    const bool lRotationOnly = lSettings ? !lSettings->GetBoolProp(kExportTranslation, true) : false;

    // The pivot reset changes pivots and animation: it works on a copy, so the scene stays as
    // it was.
    EkzCloneManager::CloneSet lCopies;
    EkzNode* lCopy = CopySkeleton(lRoot, lCopies);
    if (!lCopy)
        DestroyCopies(lCopies, nullptr);
    // WriteNode, WriteNodeMotion and EvaluateTransform compare nodes with mRootNode, so it must be
    // the very node they start from. Without a copy the scene's root is used and no conversion
    // takes place.
    mRootNode = lCopy ? lCopy : lRoot;
    if (lCopy)
        lCopy->ResetPivotSetAndConvertAnimation(30.0, false, true, true);
    // Drops what the evaluator worked out before the pivots and curves changed, so that the
    // sampling below sees the converted skeleton.
    if (EkzAnimEvaluator* lEvaluator = lScene->GetAnimationEvaluator())
        lEvaluator->Reset();

    // The hierarchy decides which joint each number of a motion line belongs to. WriteNodeMotion
    // must therefore visit the same joints in the same order as this call.
    WriteNode(mRootNode, 0, lRotationOnly, true, lScale);
    const int lCount = lSettings ? lSettings->GetIntProp(kExportFrameCount, 0) : 0;
    EkzTime lTime = lSettings ? lSettings->GetTimeProp(kExportStart, EkzTime(0)) : EkzTime(0);
    // Without settings the frame count is 0, so the one-second period only reaches the motion
    // header and no frame is sampled.
    EkzTime lPeriod;
    if (lSettings)
        lPeriod = lSettings->mExportInfo.GetFramePeriod();
    else
        lPeriod.SetSecondDouble(1.0);
    mFileObject->PrintMotionHeader(lCount, lPeriod.GetSecondDouble());
    for (int i = 0; i < lCount; ++i)
    {
        EkzVector4 lFrameScale(1.0, 1.0, 1.0, 1.0);
        mFileObject->PrintMotionFrameBegin();
        WriteNodeMotion(mRootNode, lTime, lRotationOnly, true, lFrameScale);
        mFileObject->PrintMotionFrameEnd();
        lTime = lTime + lPeriod;
    }

    if (lCopy)
        DestroyCopies(lCopies, lCopy);
    // Repeated once the copies are gone, so that the evaluator keeps no results for destroyed
    // nodes.
    if (EkzAnimEvaluator* lEvaluator = lScene->GetAnimationEvaluator())
        lEvaluator->Reset();
    // It may point to the copy that was just destroyed, so it must not outlive this call.
    mRootNode = nullptr;
    return true;
}

// Decides whether a leaf is written as a bare end offset instead of a joint with channels.
// WriteNode and WriteNodeMotion both rely on it, so for one skeleton it must answer the same in
// both, or the channels no longer line up with the joints.
bool EkzWriterBiovision::IsEndSite(EkzNode* pNode)
{
    if (!pNode || pNode->GetChildCount() > 0)
        return false;
    // A BVH joint closes with a single end site, so a leaf with siblings has to be written as a
    // joint of its own. A leaf without a parent passes this test.
    EkzNode* lParent = pNode->GetParent();
    if (lParent && lParent->GetChildCount() != 1)
        return false;
    EkzSkeleton* lSkeleton = pNode->GetSkeleton();
    // A leaf without a skeleton attribute, or with a type other than limb node, carries no joint
    // of its own and ends its parent, whether it is animated or not.
    if (!lSkeleton || lSkeleton->GetSkeletonType() != EkzSkeleton::eLimbNode)
        return true;
    // An animated limb would lose its motion as an end site, so only the name can still make it
    // one: an animated "Hand" stays a joint, "Hand_End" becomes an end site. An unanimated limb
    // becomes one whatever its name.
    EkzAnimCurveNode* lTranslation = pNode->LclTranslation.GetCurveNode(false);
    EkzAnimCurveNode* lRotation = pNode->LclRotation.GetCurveNode(false);
    if ((lTranslation && lTranslation->IsAnimated(false)) || (lRotation && lRotation->IsAnimated(false)))
        return pNode->GetNameWithoutNameSpacePrefix().Find("_End") >= 0;
    return true;
}

// Only the exported root can be taken in global space, which folds in the nodes above it that the
// file does not contain. All other joints stay relative to their parent, as BVH expects.
EkzAMatrix EkzWriterBiovision::EvaluateTransform(EkzNode* pNode, const EkzTime& pTime)
{
    if (pNode == mRootNode && mFromGlobalPosition)
        return pNode->EvaluateGlobalTransform(pTime);
    return pNode->EvaluateLocalTransform(pTime);
}

// Walks the hierarchy with its own stack, so that a deep skeleton cannot exhaust the call stack. A
// visit stays on the stack until all its children are done, because the closing of a joint must be
// printed after everything nested in it.
void EkzWriterBiovision::WriteNode(EkzNode* pNode, int pLevel, bool pRotationOnly, bool pZXY, EkzVector4& pScale)
{
    struct Visit
    {
        EkzNode* mNode;
        int mLevel;
        EkzVector4 mScale;
        // -1 while the joint has not been opened, afterwards the index of the child to visit next.
        int mNextChild;
    };
    std::vector<Visit> lStack;
    lStack.push_back({pNode, pLevel, pScale, -1});
    while (!lStack.empty())
    {
        // This reference ends with the next push or pop, as the vector may move its elements. That
        // is why each branch below that changes the stack goes straight on to the next round.
        Visit& lVisit = lStack.back();
        EkzNode* lNode = lVisit.mNode;
        if (lVisit.mNextChild < 0)
        {
            EkzVector4 lTranslation;
            EkzVector4 lScaling;
            if (lNode->GetScene())
            {
                // The offsets describe the skeleton rather than a frame, so they are taken at the
                // infinite time and not at the export start.
                const EkzAMatrix lTransform = EvaluateTransform(lNode, EKZSDK_TIME_INFINITE);
                lTranslation = lTransform.GetT();
                lScaling = lTransform.GetS();
            }
            // mScale holds the scale accumulated above the node at first, and is then replaced by
            // the one its children inherit. With 2 from above, a translation of 5 and an own scale
            // of 3, the offset written is 10 and the children get 6.
            lTranslation *= lVisit.mScale;
            lScaling *= lVisit.mScale;
            lVisit.mScale = lScaling;
            // An end site has no children and no closing of its own; the enclosing joint is closed
            // later, when its visit comes back to the top of the stack.
            if (IsEndSite(lNode))
            {
                mFileObject->PrintJointEndSite(lTranslation, lVisit.mLevel);
                lStack.pop_back();
                continue;
            }
            // The root flag compares with mRootNode and not with the level, so it is independent
            // of the pLevel passed in.
            mFileObject->PrintJointBegin(lNode->GetNameWithoutNameSpacePrefix().Buffer(), lNode == mRootNode,
                                         lTranslation, lVisit.mLevel, pRotationOnly, pZXY);
            if (lNode->GetChildCount() == 0)
            {
                // A leaf joint gets an end site along its bone.
                EkzLimitsUtilities lLimits(lNode);
                lLimits.UpdateAutomatic(lNode);
                // The bone direction is the first row of the limit rotation, its rotated X axis.
                // With no rotation, a length of 10 and a scale of 1, the end offset is (10, 0, 0).
                EkzAMatrix lAxis;
                lAxis.SetR(lLimits.GetRotationAxis());
                EkzVector4 lOffset = lAxis.GetRow(0) * lLimits.GetAxisLength();
                lOffset *= lScaling;
                // The end site lies inside this joint, hence one level deeper, and the joint is
                // closed right after it at its own level.
                mFileObject->PrintJointEndSite(lOffset, lVisit.mLevel + 1);
                mFileObject->PrintJointEnd(lVisit.mLevel);
                lStack.pop_back();
                continue;
            }
            // Marks the joint as open, so that coming back to this visit after a child does not
            // print its beginning again.
            lVisit.mNextChild = 0;
        }
        if (lVisit.mNextChild < lNode->GetChildCount())
        {
            // The child's visit is built in full, and mNextChild advanced, before the push, since
            // pushing may invalidate lVisit.
            const Visit lChild = {lNode->GetChild(lVisit.mNextChild++), lVisit.mLevel + 1, lVisit.mScale, -1};
            lStack.push_back(lChild);
            continue;
        }
        mFileObject->PrintJointEnd(lVisit.mLevel);
        lStack.pop_back();
    }
}

// Writes the channels of one frame, parents before children and siblings in order, as WriteNode
// opened the joints. No closing step is needed here, so a visit can leave the stack as soon as it
// is read.
void EkzWriterBiovision::WriteNodeMotion(EkzNode* pNode, EkzTime pTime, bool pRotationOnly, bool pZXY,
                                         EkzVector4& pScale)
{
    std::vector<std::pair<EkzNode*, EkzVector4>> lStack;
    lStack.emplace_back(pNode, pScale);
    while (!lStack.empty())
    {
        EkzNode* lNode = lStack.back().first;
        // A copy and not a reference, because the element is removed on the next line while the
        // scale is still needed below.
        const EkzVector4 lScale = lStack.back().second;
        lStack.pop_back();
        // End sites have no channels in the hierarchy; a value written for one would shift all the
        // numbers after it.
        if (IsEndSite(lNode))
            continue;
        EkzVector4 lTranslation;
        EkzVector4 lScaling;
        EkzVector4 lRotation;
        if (lNode->GetScene())
        {
            const EkzAMatrix lTransform = EvaluateTransform(lNode, pTime);
            lTranslation = lTransform.GetT();
            lScaling = lTransform.GetS();
            // Components 2, 1, 0 follow the channel words: Z, X, Y with the ZXY flag.
            lRotation = pZXY ? lTransform.GetR(EkzEuler::eOrderYXZ) : lTransform.GetR();
        }
        // The same rule as in WriteNode: the translation takes the scale from above, and the
        // product with the node's own scale goes to its children.
        lTranslation *= lScale;
        lScaling *= lScale;
        mFileObject->PrintMotion(lNode == mRootNode, lTranslation, lRotation, pRotationOnly, pZXY);
        // Children go on the stack last first, so that they come out in order.
        for (int i = lNode->GetChildCount() - 1; i >= 0; --i)
            lStack.emplace_back(lNode->GetChild(i), lScaling);
    }
}

// ---------------------------------------------------------------------------------------------
// HTR reader

EkzReaderMotionAnalysisHtr::EkzReaderMotionAnalysisHtr(EkzManager& pManager, int pID, EkzStatus& pStatus)
    : EkzMotionFileReader(pManager, pID, pStatus)
{
}

EkzReaderMotionAnalysisHtr::~EkzReaderMotionAnalysisHtr() {}

bool EkzReaderMotionAnalysisHtr::GetReadOptions(bool)
{
    if (!mFileObject)
        return Fail(mStatus, kNotOpened);
    if (EkzIOSettings* lSettings = GetIOSettings())
    {
        // The reset and both defaults come before ReadOptions, so that parsing the file runs with
        // them in place.
        lSettings->mImportInfo.Reset(EkzIOInfo::eImport);
        lSettings->SetBoolProp(kHtrBaseT, true);
        lSettings->SetBoolProp(kHtrBaseR, true);
    }
    if (!mFileObject->ReadOptions())
        return Fail(mStatus, kCorrupted);
    return true;
}

// Follows the steps of the BVH reader, but takes back what it added when one of them fails, and at
// the end stores the rest pose that the HTR writer looks for.
bool EkzReaderMotionAnalysisHtr::Read(EkzDocument* pDocument)
{
    if (!pDocument)
        return Fail(mStatus, "Invalid document handle");
    if (!pDocument->Is<EkzScene>())
        return Fail(mStatus, "Document not supported");
    if (!mFileObject)
        return Fail(mStatus, kNotOpened);
    EkzScene* lScene = static_cast<EkzScene*>(pDocument);
    if (!mFileObject->ReadMain())
        return Fail(mStatus, kCorrupted);

    const EkzString lTake = EkzPathUtils::GetFileName(mFileName.Buffer(), false);
    EkzIOSettings* lSettings = GetIOSettings();
    EkzNode* lParent = lScene->GetRootNode();
    EkzNode* lReference = nullptr;
    if (!lSettings || lSettings->GetBoolProp("Import|AdvOptGrp|FileFormat|MotionAnalysis_HTR|MotionCreateReferenceNode", true))
    {
        lReference = EkzNode::Create(&mManager, "HTR:reference");
        lScene->GetRootNode()->AddChild(lReference);
        lParent = lReference;
    }
    // Kept because making the nodes may change the active stack; the failure branch below puts
    // this name back.
    const EkzString lActive = lScene->ActiveAnimStackName.Get();
    EkzString lDuplicates;
    // Each step runs only when the one before it succeeded, so a single branch can clean up for
    // all three.
    if (!mFileObject->CreateNodes(&mManager, lScene, lParent, lTake.Buffer()) ||
        !CheckDuplicateNodeNames(lParent, lDuplicates) || !mFileObject->ReadFrames(lParent))
    {
        // A failed read leaves the scene as it was.
        mFileObject->DestroyCreated();
        // The reference node goes after the nodes that were made below it.
        if (lReference)
            lReference->Destroy(false);
        lScene->ActiveAnimStackName.Set(lActive);
        return Fail(mStatus, kCorrupted);
    }

    // The file's frame count and the 1/30 s period are only used without settings; otherwise both
    // come from the import options.
    SetMotionTake(*lScene, lTake, lSettings, mFileObject->mFrameCount, 1.0 / 30.0);
    // The pose is stored under the name of the node the segments hang from. The HTR writer
    // searches by the name of the exported root's parent, or of the scene root when it works in
    // local space.
    mFileObject->StoreRestPose(&mManager, *lScene, lParent->GetName());
    return true;
}

// ---------------------------------------------------------------------------------------------
// HTR writer

namespace
{
// Segments of the hierarchy below the node, a node before its children, end sites left out; the
// copy's nodes go in step with the scene's.
void CollectSegments(EkzNode* pNode, EkzNode* pCopy, std::vector<std::pair<EkzNode*, EkzNode*>>& pSegments)
{
    // Uses an explicit stack like the BVH walks. Both calls pass the same node for the two halves,
    // so the two pointers of each pair are equal.
    std::vector<std::pair<EkzNode*, EkzNode*>> lPending(1, std::make_pair(pNode, pCopy));
    while (!lPending.empty())
    {
        const std::pair<EkzNode*, EkzNode*> lVisit = lPending.back();
        lPending.pop_back();
        if (EkzWriterMotionAnalysisHtr::IsEndSite(lVisit.first))
            continue;
        pSegments.push_back(lVisit);
        // Children are pushed last first, so that they come off in order. A child the copy lacks
        // is paired with itself, which keeps the second pointer usable.
        for (int i = lVisit.first->GetChildCount(); i-- > 0;)
            lPending.emplace_back(lVisit.first->GetChild(i),
                                  i < lVisit.second->GetChildCount() ? lVisit.second->GetChild(i) : lVisit.first->GetChild(i));
    }
}

} // namespace

EkzWriterMotionAnalysisHtr::EkzWriterMotionAnalysisHtr(EkzManager& pManager, int pID, EkzStatus& pStatus)
    : EkzMotionFileWriter(pManager, pID, pStatus), mRootNode(nullptr), mCalibrationScale(0.1)
{
}

EkzWriterMotionAnalysisHtr::~EkzWriterMotionAnalysisHtr() {}

void EkzWriterMotionAnalysisHtr::GetWriteOptions()
{
    if (EkzIOSettings* lSettings = GetIOSettings())
    {
        lSettings->mExportInfo.Reset(EkzIOInfo::eExport);
        lSettings->SetBoolProp(kExportFromGlobal, false);
    }
}

bool EkzWriterMotionAnalysisHtr::PreprocessScene(EkzScene&)
{
    return true;
}

bool EkzWriterMotionAnalysisHtr::PostprocessScene(EkzScene&)
{
    return true;
}

// Depends on the name alone, unlike the BVH test: a leaf "Hand_End" is left out, an unanimated
// leaf "Hand" stays a segment. A null node is no end site.
bool EkzWriterMotionAnalysisHtr::IsEndSite(EkzNode* pNode)
{
    return pNode && pNode->GetChildCount() == 0 && pNode->GetNameWithoutNameSpacePrefix().Find("_End") >= 0;
}

// Counts with the same walk that Write uses, so the number agrees with the segments written for
// that node. Null gives 0.
int EkzWriterMotionAnalysisHtr::GetSegmentCount(EkzNode* pNode)
{
    std::vector<std::pair<EkzNode*, EkzNode*>> lSegments;
    if (pNode)
        CollectSegments(pNode, pNode, lSegments);
    return static_cast<int>(lSegments.size());
}

// Gathers base positions and all samples first and prints afterwards, because HTR lists the frames
// segment by segment. The output object is not touched until the sampling is complete.
bool EkzWriterMotionAnalysisHtr::Write(EkzDocument* pDocument)
{
    if (!pDocument)
        return Fail(mStatus, "Invalid document handle");
    if (!pDocument->Is<EkzScene>())
        return Fail(mStatus, "Document not supported");
    if (!mFileObject)
        return Fail(mStatus, kNotOpened);
    EkzScene* lScene = static_cast<EkzScene*>(pDocument);
    mRootNode = FindRootNode(*lScene);
    if (!mRootNode)
        return Fail(mStatus, "Can not find root node");
    EkzString lSpaces("Spaces are not allowed in HTR node names:");
    if (!CheckSpaceInNodeNameRecursive(mRootNode, lSpaces))
        return Fail(mStatus, lSpaces.Buffer());
    EkzIOSettings* lSettings = GetIOSettings();
    const bool lFromGlobal = lSettings ? lSettings->GetBoolProp(kExportFromGlobal, true) : true;

    // Base positions are each segment's rotation offset and pre-rotation, or what a rest pose the
    // reader stored holds for it. They are taken, not written into the scene, so that the scene
    // stays as it was.
    std::vector<std::pair<EkzNode*, EkzNode*>> lSegments;
    CollectSegments(mRootNode, mRootNode, lSegments);
    std::vector<std::pair<EkzVector4, EkzVector4>> lBases;
    // This node's name is the key of the stored rest pose. With global positions it is the
    // exported root's parent, which is where the reader put a reference node.
    EkzNode* lOwner = lFromGlobal ? mRootNode->GetParent() : lScene->GetRootNode();
    EkzPose* lPose = lOwner ? EkzFileMotionAnalysisHtr::RetrieveRestPose(*lScene, lOwner->GetName()) : nullptr;
    for (const std::pair<EkzNode*, EkzNode*>& lSegment : lSegments)
    {
        EkzNode* lNode = lSegment.first;
        std::pair<EkzVector4, EkzVector4> lBase(lNode->GetRotationOffset(EkzNode::eSourcePivot),
                                                lNode->GetPreRotation(EkzNode::eSourcePivot));
        // -1 when there is no rest pose or the segment is not in it; the pivot values taken above
        // then stand.
        const int lEntry = lPose && lPose->IsRestPose() ? lPose->Find(EkzNameHandler(lNode->GetName())) : -1;
        // Base positions are relative to the parent, so an entry that holds a global matrix is not
        // used.
        if (lEntry >= 0 && lPose->IsLocalMatrix(lEntry))
        {
            EkzAMatrix lMatrix;
            // The pose keeps a plain matrix; copying its numbers into an affine one gives access
            // to GetT and GetR.
            std::memcpy(lMatrix.mData, lPose->GetMatrix(lEntry).mData, sizeof(lMatrix.mData));
            lBase = std::make_pair(lMatrix.GetT(), lMatrix.GetR());
        }
        lBases.push_back(lBase);
    }
    if (EkzAnimEvaluator* lEvaluator = lScene->GetAnimationEvaluator())
        lEvaluator->Reset();

    // The count sizes the sample buffer below. A negative value cast to size_t would ask for an
    // enormous one, so it is held at 0.
    const int lFrames = lSettings ? std::max(0, lSettings->GetIntProp(kExportFrameCount, 0)) : 0;
    const EkzTime lStart = lSettings ? lSettings->GetTimeProp(kExportStart, EkzTime(0)) : EkzTime(0);
    EkzTime lPeriod;
    if (lSettings)
        lPeriod = lSettings->mExportInfo.GetFramePeriod();
    else
        lPeriod.SetSecondDouble(1.0 / 30.0);
    // The active stack is looked up by name; when no stack has that name, the first one of the
    // scene is used.
    EkzAnimStack* lStack = lScene->FindMember<EkzAnimStack>(lScene->ActiveAnimStackName.Get().Buffer());
    if (!lStack)
        lStack = lScene->GetMember<EkzAnimStack>(0);
    // Without a stack or layer the static pose is written in every frame.
    EkzAnimLayer* lLayer = lStack ? lStack->GetMember<EkzAnimLayer>(0) : nullptr;
    // Lengths are divided by the calibration scale: with 0.1 a translation of 2.5 is written as
    // 25. Rotations are not scaled.
    const double lScale = 1.0 / mCalibrationScale;

    // Per segment and frame: translation and rotation, through 32-bit reals as keys would be.
    // Curves are sampled a segment at a time, each with its own position hint.
    std::vector<float> lValues(lSegments.size() * static_cast<size_t>(lFrames) * 6);
    const char* const kChannels[3] = {"X", "Y", "Z"};
    for (size_t k = 0; k < lSegments.size(); ++k)
    {
        EkzNode* lNode = lSegments[k].first;
        const bool lGlobalRoot = lNode == mRootNode && lFromGlobal;
        // Null entries mean that the channel has no curve, and its static value is then written in
        // every frame.
        EkzAnimCurve* lCurves[6] = {};
        int lHints[6] = {};
        const EkzDouble3 lStaticT = lNode->LclTranslation.Get();
        const EkzDouble3 lStaticR = lNode->LclRotation.Get();
        // Static translations are scaled here, once; values from curves are scaled as they are
        // evaluated below.
        const double lStatic[6] = {lStaticT[0] * lScale, lStaticT[1] * lScale, lStaticT[2] * lScale,
                                   lStaticR[0],          lStaticR[1],          lStaticR[2]};
        // Without a layer, or for a root written globally, the loop does not run and no curve is
        // looked up.
        for (int c = 0; lLayer && !lGlobalRoot && c < 3; ++c)
        {
            lCurves[c] = lNode->LclTranslation.GetCurve(lLayer, kChannels[c], false);
            lCurves[3 + c] = lNode->LclRotation.GetCurve(lLayer, kChannels[c], false);
        }
        // Only the global root uses this inverse. It is worked out once per segment, since the
        // base does not change over the frames.
        EkzAMatrix lPre;
        lPre.SetR(lBases[k].second);
        const EkzAMatrix lPreInverse = lPre.Inverse();
        for (int f = 0; f < lFrames; ++f)
        {
            const EkzTime lTime = lStart + lPeriod * f;
            // Six values per frame, all frames of a segment together. With 100 frames, segment 2
            // at frame 5 starts at (2 * 100 + 5) * 6 = 1230: translation in 1230 to 1232, rotation
            // in 1233 to 1235.
            float* lTo = &lValues[(k * static_cast<size_t>(lFrames) + static_cast<size_t>(f)) * 6];
            if (!lGlobalRoot)
            {
                for (int c = 0; c < 6; ++c)
                    lTo[c] = static_cast<float>(lCurves[c] ? lCurves[c]->Evaluate(lTime, &lHints[c]) * (c < 3 ? lScale : 1.0)
                                                           : lStatic[c]);
                continue;
            }
            EkzAMatrix lGlobal = lNode->EvaluateGlobalTransform(lTime);
            // Brings each axis to length 1, so that scaling above the root does not disturb the
            // rotation taken below: (0, 2, 0) becomes (0, 1, 0). An axis of length 0 is left
            // alone, as dividing by it would give invalid numbers.
            for (int r = 0; r < 3; ++r)
            {
                const double lLength = lGlobal.GetRow(r).Length();
                if (lLength > 0.0)
                    lGlobal.SetRow(r, lGlobal.GetRow(r) / lLength);
            }
            // Frames are relative to the base position, so its offset comes off before scaling: a
            // global 15 with a base of 5 and a scale of 10 gives 100.
            const EkzVector4 lT = (lGlobal.GetT() - lBases[k].first) * lScale;
            // Takes the base rotation out from the left. With a pre-rotation of 30 degrees about Z
            // and a global rotation of 50 degrees about Z, 20 degrees remain for the frame.
            const EkzVector4 lR = (lPreInverse * lGlobal).GetR();
            for (int c = 0; c < 3; ++c)
            {
                lTo[c] = static_cast<float>(lT[c]);
                lTo[3 + c] = static_cast<float>(lR[c]);
            }
        }
    }

    // The header takes a whole frame rate, and the test below keeps a zero period from being
    // divided by.
    const double lSeconds = lPeriod.GetSecondDouble();
    mFileObject->PrintHeader(static_cast<int>(lSegments.size()), lFrames,
                             lSeconds > 0.0 ? static_cast<int>(1.0 / lSeconds) : 0);
    mFileObject->PrintHierarchyHeader();
    for (const std::pair<EkzNode*, EkzNode*>& lSegment : lSegments)
    {
        // The exported root is written without a parent even when it hangs below a reference node,
        // since that node is no segment of the file. The parent of any other segment was listed
        // before it.
        EkzNode* lParent = lSegment.first == mRootNode ? nullptr : lSegment.first->GetParent();
        mFileObject->PrintHierarchy(lSegment.first->GetNameWithoutNameSpacePrefix().Buffer(),
                                    lParent ? lParent->GetNameWithoutNameSpacePrefix().Buffer() : nullptr);
    }
    mFileObject->PrintBasePositionHeader();
    for (size_t k = 0; k < lSegments.size(); ++k)
        mFileObject->PrintBasePosition(lSegments[k].first->GetNameWithoutNameSpacePrefix().Buffer(),
                                       lBases[k].first * lScale, lBases[k].second,
                                       EkzLimitsUtilities(lSegments[k].first).GetAxisLength());
    // The values are read back with the index they were stored under, in the segment order used
    // for the hierarchy and the base positions. Frame numbers in the file start at 1.
    for (size_t k = 0; k < lSegments.size(); ++k)
    {
        mFileObject->PrintAnimationHeader(lSegments[k].first->GetNameWithoutNameSpacePrefix().Buffer());
        for (int f = 0; f < lFrames; ++f)
        {
            const float* lFrom = &lValues[(k * static_cast<size_t>(lFrames) + static_cast<size_t>(f)) * 6];
            mFileObject->PrintAnimation(f + 1, EkzVector4(lFrom[0], lFrom[1], lFrom[2]),
                                        EkzVector4(lFrom[3], lFrom[4], lFrom[5]));
        }
    }
    mFileObject->PrintFooter();
    // Closing tells whether the last buffered bytes reached the file.
    const bool lWritten = std::ferror(mFileObject->mFile) == 0 && mFileObject->Close();
    if (!lWritten)
    {
        mStatus.SetCode(EkzStatus::eFailure, "Cannot write file \"%s\"", mFileName.Buffer());
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// TRC reader and writer

EkzReaderMotionAnalysisTrc::EkzReaderMotionAnalysisTrc(EkzManager& pManager, int pID, EkzStatus& pStatus)
    : EkzReaderMotionBase(pManager, pID, pStatus)
{
    mDescription = "Motion Analysis TRC File Importer";
    mFormatName = "TRC";
}

EkzReaderMotionAnalysisTrc::~EkzReaderMotionAnalysisTrc()
{
    DestroyMotionFile(mFileObject);
}

IEkzFileMotionBase* EkzReaderMotionAnalysisTrc::CreateFileObject(const char* pFileName)
{
    return OpenMotionFile<EkzFileMotionAnalysisTrc>(pFileName, "r", GetIOSettings());
}

void EkzReaderMotionAnalysisTrc::SetReadOptions()
{
    if (EkzIOSettings* lSettings = GetIOSettings())
    {
        lSettings->SetBoolProp("Import|AdvOptGrp|FileFormat|Motion_Base|MotionAsOpticalSegments", true);
        lSettings->SetBoolProp("Import|AdvOptGrp|FileFormat|Motion_Base|MotionSetOccludedToLastValidPos", true);
    }
}

EkzWriterMotionAnalysisTrc::EkzWriterMotionAnalysisTrc(EkzManager& pManager, int pID, EkzStatus& pStatus)
    : EkzWriterMotionBase(pManager, pID, pStatus)
{
    mDescription = "Motion Analysis TRC File Exporter";
}

EkzWriterMotionAnalysisTrc::~EkzWriterMotionAnalysisTrc()
{
    DestroyMotionFile(mFileObject);
}

IEkzFileMotionBase* EkzWriterMotionAnalysisTrc::CreateFileObject(const char* pFileName)
{
    return OpenMotionFile<EkzFileMotionAnalysisTrc>(pFileName, "w", GetIOSettings());
}

void EkzWriterMotionAnalysisTrc::SetWriteOptions()
{
    if (EkzIOSettings* lSettings = GetIOSettings())
    {
        lSettings->SetBoolProp(kExportGapsAsValid, false);
        lSettings->SetBoolProp(kExportFromGlobal, false);
    }
}

// ---------------------------------------------------------------------------------------------
// ASF and AMC readers

namespace
{
// The closing bar belongs to the prefix: the helpers append the bare option name, so that
// "MotionLimits" gives "Import|AdvOptGrp|FileFormat|Acclaim_ASF|MotionLimits".
const char* const kAsfImport = "Import|AdvOptGrp|FileFormat|Acclaim_ASF|";
const char* const kAmcImport = "Import|AdvOptGrp|FileFormat|Acclaim_AMC|";

// A plain function, so that EkzIOInfo can keep a pointer to it and release a skeleton it holds
// through Destroy. The constructors of the ASF reader and of both Acclaim writers register it.
void ReleaseAsfScene(EkzAsfScene* pScene)
{
    pScene->Destroy();
}

// The scene a read goes to, or null with the reason reported.
EkzScene* SceneToRead(EkzStatus& pStatus, EkzDocument* pDocument, bool pFileOpen)
{
    // The null test has to precede the type test, which calls into the document. The Acclaim
    // writers run the same checks through RootToWrite.
    if (!pDocument)
        Fail(pStatus, "Invalid document handle");
    else if (!pDocument->Is<EkzScene>())
        Fail(pStatus, "Document not supported");
    else if (!pFileOpen)
        Fail(pStatus, kNotOpened);
    else
        return static_cast<EkzScene*>(pDocument);
    return nullptr;
}

// Without settings the default is the answer, so each caller's pDefault also decides how a read or
// write without settings behaves.
bool AcclaimOption(EkzIOSettings* pSettings, const char* pGroup, const char* pName, bool pDefault)
{
    return pSettings ? pSettings->GetBoolProp((EkzString(pGroup) + pName).Buffer(), pDefault) : pDefault;
}

// The five import options as the readers ask for them.
void SetAcclaimReadOptions(EkzIOSettings* pSettings, const char* pGroup)
{
    if (!pSettings)
        return;
    const char* const kNames[5] = {"MotionCreateReferenceNode", "MotionDummyNodes", "MotionLimits",
                                   "MotionBaseTInOffset", "MotionBaseRInPrerotation"};
    // Matched to kNames by position, so both lists must change together. The values equal the
    // fallbacks that the ASF and AMC Read methods pass, so a read gives the same result whether or
    // not these were set.
    const bool kValues[5] = {true, false, false, true, true};
    for (int i = 0; i < 5; ++i)
        pSettings->SetBoolProp((EkzString(pGroup) + kNames[i]).Buffer(), kValues[i]);
}

// A skeleton named "walker" gives "walker:reference", an unnamed one "ASF:reference". The ASF and
// AMC reads build the name the same way, which is how the AMC read finds the node again.
EkzString ReferenceName(const EkzAsfScene* pSkeleton)
{
    return EkzString(pSkeleton->GetName()[0] ? pSkeleton->GetName() : "ASF") + ":reference";
}

// Nodes made by a read that cannot go into the scene, with their attributes and curves.
void DestroyNodes(EkzNode* pRoot)
{
    // With an empty set, DestroyCopies works from the given root alone, and the nodes go in its
    // order of owned objects first.
    EkzCloneManager::CloneSet lNone;
    DestroyCopies(lNone, pRoot);
}
} // namespace

EkzReaderAcclaimAsf::EkzReaderAcclaimAsf(EkzManager& pManager, int pID, EkzStatus& pStatus)
    : EkzMotionFileReader(pManager, pID, pStatus)
{
    EkzIOInfo::sReleaseASFScene = &ReleaseAsfScene;
}

EkzReaderAcclaimAsf::~EkzReaderAcclaimAsf() {}

// Only sets option values and does not parse the file; the first parsing happens in Read.
bool EkzReaderAcclaimAsf::GetReadOptions(bool)
{
    if (!mFileObject)
        return Fail(mStatus, kNotOpened);
    SetAcclaimReadOptions(GetIOSettings(), kAsfImport);
    return true;
}

// Parses into a skeleton, turns it into nodes, checks their names and only then hangs them into
// the scene. The skeleton outlives the call when there are settings to keep it for a later AMC
// read.
bool EkzReaderAcclaimAsf::Read(EkzDocument* pDocument)
{
    EkzScene* lScene = SceneToRead(mStatus, pDocument, mFileObject != nullptr);
    if (!lScene)
        return false;
    EkzIOSettings* lSettings = GetIOSettings();
    const bool lDummies = AcclaimOption(lSettings, kAsfImport, "MotionDummyNodes", false);
    const bool lLimits = AcclaimOption(lSettings, kAsfImport, "MotionLimits", false);
    const bool lTInOffset = AcclaimOption(lSettings, kAsfImport, "MotionBaseTInOffset", true);
    const bool lRInPreRotation = AcclaimOption(lSettings, kAsfImport, "MotionBaseRInPrerotation", true);

    // From here each way out must either destroy the skeleton or hand it to the import info.
    EkzAsfScene* lSkeleton = EkzAsfScene::Create();
    EkzNode* lRoot = nullptr;
    // lRoot is assigned inside the condition: the nodes are made only if parsing succeeded, and a
    // null root counts as a failure just as a parse error does.
    if (!mFileObject->Read(lSkeleton, !lDummies, lTInOffset, lRInPreRotation) ||
        !(lRoot = lSkeleton->ASFToEKZ(lScene, "", lLimits, lTInOffset, lRInPreRotation)))
    {
        lSkeleton->Destroy();
        mStatus.SetCode(EkzStatus::eInvalidFile, "%s", kCorrupted);
        return false;
    }
    EkzString lDuplicates =
        EkzString("Duplicate names found in ") + EkzPathUtils::GetFileName(mFileName.Buffer(), true) + ":";
    if (!CheckDuplicateNodeNames(lRoot, lDuplicates))
    {
        // Nothing of a refused file stays in the scene.
        DestroyNodes(lRoot);
        lSkeleton->Destroy();
        return Fail(mStatus, kCorrupted);
    }
    EkzNode* lParent = lScene->GetRootNode();
    if (AcclaimOption(lSettings, kAsfImport, "MotionCreateReferenceNode", true))
    {
        EkzNode* lReference = EkzNode::Create(&mManager, ReferenceName(lSkeleton).Buffer());
        lParent->AddChild(lReference);
        lParent = lReference;
    }
    lParent->AddChild(lRoot);
    // The AMC read fetches the skeleton from this import info. Without settings it could not be
    // reached again, so it is destroyed at once.
    if (lSettings)
        lSettings->mImportInfo.SetASFScene(lSkeleton, true);
    else
        lSkeleton->Destroy();
    return true;
}

EkzReaderAcclaimAmc::EkzReaderAcclaimAmc(EkzManager& pManager, int pID, EkzStatus& pStatus)
    : EkzMotionFileReader(pManager, pID, pStatus)
{
}

EkzReaderAcclaimAmc::~EkzReaderAcclaimAmc() {}

bool EkzReaderAcclaimAmc::GetReadOptions(bool)
{
    if (!mFileObject)
        return Fail(mStatus, kNotOpened);
    EkzIOSettings* lSettings = GetIOSettings();
    if (lSettings)
    {
        // Only the time mode and its rate start afresh: the skeleton of the ASF read stays.
        lSettings->mImportInfo.mImpExp = EkzIOInfo::eImport;
        lSettings->mImportInfo.SetTimeMode(EkzTime::eDefaultMode);
    }
    SetAcclaimReadOptions(lSettings, kAmcImport);
    if (!mFileObject->ReadOptions())
    {
        mStatus.SetCode(EkzStatus::eInvalidFile, "%s", "File is corrupted");
        return false;
    }
    return true;
}

// Returns a name that no stack of the scene has: with "walk" and "walk 1" present, a file giving
// "walk" becomes "walk 2". Loading the same motion twice thus gives two takes instead of
// overwriting the first.
EkzString EkzReaderAcclaimAmc::GenerateTakeName(EkzScene* pScene, const EkzString& pFileName)
{
    const EkzString lBase = EkzPathUtils::GetFileName(pFileName.Buffer(), false);
    EkzArray<EkzString*> lNames;
    pScene->FillAnimStackNameArray(lNames);
    auto lTaken = [&lNames](const EkzString& pName) {
        // Empty slots of the array are passed over before the strings are compared.
        for (int i = 0; i < lNames.GetCount(); ++i)
            if (lNames[i] && *lNames[i] == pName)
                return true;
        return false;
    };
    EkzString lName = lBase;
    for (int i = 1; lTaken(lName); ++i)
        lName = lBase + " " + EkzString(i);
    // The strings in the array belong to this method and must be released after the last
    // comparison.
    for (int i = 0; i < lNames.GetCount(); ++i)
        EkzDelete(lNames[i]);
    return lName;
}

// Needs the skeleton of an earlier ASF read from the same settings. The motion is read onto that
// skeleton first and then merged into the scene's nodes, within a new stack and layer.
bool EkzReaderAcclaimAmc::Read(EkzDocument* pDocument)
{
    EkzScene* lScene = SceneToRead(mStatus, pDocument, mFileObject != nullptr);
    if (!lScene)
        return false;
    EkzIOSettings* lSettings = GetIOSettings();
    // Without settings there is no place to get the skeleton from, so such a read fails. Past this
    // test lSettings is known to be set.
    EkzAsfScene* lSkeleton = lSettings ? lSettings->mImportInfo.GetASFScene() : nullptr;
    if (!lSkeleton || !lSkeleton->mRoot)
        return Fail(mStatus, kNoSkeletonImported);
    const bool lTInOffset = AcclaimOption(lSettings, kAmcImport, "MotionBaseTInOffset", true);
    const bool lRInPreRotation = AcclaimOption(lSettings, kAmcImport, "MotionBaseRInPrerotation", true);
    if (!mFileObject->Read(lScene, lSkeleton, lTInOffset, lRInPreRotation))
    {
        mStatus.SetCode(EkzStatus::eInvalidFile, "%s", kCorrupted);
        return false;
    }
    const EkzString lTake = GenerateTakeName(lScene, mFileName);
    EkzAnimStack* lStack = lScene->FindMember<EkzAnimStack>(lTake.Buffer());
    // The stack is fetched by name after its creation, and the test that follows catches a
    // creation that did not succeed.
    if (!lStack)
    {
        lScene->CreateAnimStack(lTake.Buffer());
        lStack = lScene->FindMember<EkzAnimStack>(lTake.Buffer());
    }
    if (!lStack)
        return Fail(mStatus, "The animation stack of the motion could not be created");
    // Animation curves live in a layer, so the stack must have one before the motion is merged
    // into it.
    if (!lStack->GetMember<EkzAnimLayer>(0))
    {
        EkzAnimLayer* lLayer = EkzAnimLayer::Create(lScene, "Layer0");
        if (!lLayer)
            return Fail(mStatus, "The animation layer of the motion could not be created");
        lStack->AddMember(lLayer);
    }

    const bool lLimits = AcclaimOption(lSettings, kAmcImport, "MotionLimits", false);
    EkzNode* lParent = lScene->GetRootNode();
    if (AcclaimOption(lSettings, kAmcImport, "MotionCreateReferenceNode", true))
    {
        // Looks for the reference node of the ASF read at any depth and makes one only if it is
        // missing, so that reading several motions does not pile up reference nodes.
        const EkzString lName = ReferenceName(lSkeleton);
        EkzNode* lReference = lParent->FindChild(lName.Buffer(), true);
        if (!lReference)
            lReference = EkzNode::Create(&mManager, lName.Buffer());
        lParent->AddChild(lReference);
        lParent = lReference;
    }
    // The nodes of an earlier ASF read take the motion; without them the skeleton's nodes are made.
    lSkeleton->MergeASFToEKZ(lScene, lParent, lTake.Buffer(), lLimits, lTInOffset, lRInPreRotation);
    // The take spans the frames keyed, from the first frame's time to the last one's.
    EkzTime lFirst;
    EkzTime lLast;
    // False means that no frame was keyed. The take then comes from the import options, and the
    // two zeros passed below are not used, because settings exist at this point.
    if (mFileObject->GetKeyedSpan(lFirst, lLast))
    {
        EkzTakeInfo lTakeInfo;
        lTakeInfo.mName = lTake;
        lTakeInfo.mLocalTimeSpan = EkzTimeSpan(lFirst, lLast);
        lTakeInfo.mReferenceTimeSpan = EkzTimeSpan(lFirst, lLast);
        lScene->SetTakeInfo(lTakeInfo);
        lScene->ActiveAnimStackName.Set(lTake);
    }
    else
        SetMotionTake(*lScene, lTake, lSettings, 0, 0.0);
    return true;
}

// ---------------------------------------------------------------------------------------------
// ASF and AMC writers

namespace
{
const char* const kAsfExport = "Export|AdvOptGrp|FileFormat|Acclaim_ASF|";
const char* const kAmcExport = "Export|AdvOptGrp|FileFormat|Acclaim_AMC|";

// Closing tells whether the last buffered bytes reached the file.
bool FinishWrite(EkzStatus& pStatus, EkzTextFile* pFile, const EkzString& pFileName)
{
    // The error flag is tested before closing, while the stream still exists. FileCreate cleared
    // it after opening, so a flag found here comes from the writing itself.
    if (std::ferror(pFile->mFile) == 0 && pFile->Close())
        return true;
    pStatus.SetCode(EkzStatus::eFailure, "Cannot write file \"%s\"", pFileName.Buffer());
    return false;
}

// The root node of a write, or null with the reason reported.
EkzNode* RootToWrite(EkzWriter& pWriter, EkzStatus& pStatus, EkzDocument* pDocument, bool pFileOpen)
{
    // Shares the document and file checks with the readers; the reason for a refusal is already in
    // the status when null comes back.
    EkzScene* lScene = SceneToRead(pStatus, pDocument, pFileOpen);
    if (!lScene)
        return nullptr;
    EkzNode* lRoot = pWriter.FindRootNode(*lScene);
    if (!lRoot)
        Fail(pStatus, "Scene must have a single root node");
    return lRoot;
}

// The Acclaim export options as the writers ask for them; the ASF writer also sets the base pose one.
void SetAcclaimWriteOptions(EkzIOSettings* pSettings, const char* pGroup, bool pWithBase)
{
    // pSettings must not be null; both callers test it first. Several values set here differ from
    // the fallbacks of the Write methods, which are true, so an export without settings writes
    // translations and the frame range as well.
    pSettings->SetBoolProp(kExportFromGlobal, false);
    pSettings->SetBoolProp((EkzString(pGroup) + "MotionTranslation").Buffer(), false);
    pSettings->SetBoolProp((EkzString(pGroup) + "MotionFrameRateUsed").Buffer(), true);
    pSettings->SetBoolProp((EkzString(pGroup) + "MotionFrameRange").Buffer(), false);
    if (pWithBase)
        pSettings->SetBoolProp((EkzString(pGroup) + "MotionWriteDefaultAsBaseTR").Buffer(), false);
}

// Applies the step to the node and each of its descendants.
template <class F> void ForEachBelow(EkzNode* pNode, F pStep)
{
    // A node comes before its children, and siblings in order. The children are read after the
    // step has run, so the step must not destroy the node it is given.
    std::vector<EkzNode*> lPending(1, pNode);
    while (!lPending.empty())
    {
        EkzNode* lNode = lPending.back();
        lPending.pop_back();
        pStep(lNode);
        for (int i = lNode->GetChildCount(); i-- > 0;)
            lPending.push_back(lNode->GetChild(i));
    }
}

// Moves rotation order, rotation offset and pre-rotation into the other pivot set and makes it active.
void CopyPivots(EkzNode* pRoot, EkzNode::EPivotSet pFrom, EkzNode::EPivotSet pTo)
{
    // The three values are copied before the target set is reset, so the reset can only affect
    // pTo. The set they come from keeps its values.
    ForEachBelow(pRoot, [pFrom, pTo](EkzNode* pNode) {
        EkzEuler::EOrder lOrder = EkzEuler::eOrderXYZ;
        pNode->GetRotationOrder(pFrom, lOrder);
        const EkzVector4 lOffset = pNode->GetRotationOffset(pFrom);
        const EkzVector4 lPre = pNode->GetPreRotation(pFrom);
        // Clears the target first, so that it ends up with the carried values and nothing left
        // from earlier use.
        pNode->ResetPivotSet(pTo);
        pNode->SetRotationOrder(pTo, lOrder);
        pNode->SetRotationActive(true);
        pNode->SetPivotState(pTo, EkzNode::ePivotActive);
        pNode->SetRotationOffset(pTo, lOffset);
        pNode->SetPreRotation(pTo, lPre);
    });
}
} // namespace

EkzWriterAcclaimAsf::EkzWriterAcclaimAsf(EkzManager& pManager, int pID, EkzStatus& pStatus)
    : EkzMotionFileWriter(pManager, pID, pStatus)
{
    EkzIOInfo::sReleaseASFScene = &ReleaseAsfScene;
}

EkzWriterAcclaimAsf::~EkzWriterAcclaimAsf() {}

void EkzWriterAcclaimAsf::GetWriteOptions()
{
    EkzIOSettings* lSettings = GetIOSettings();
    if (!lSettings)
        return;
    lSettings->mExportInfo.Reset(EkzIOInfo::eExport);
    SetAcclaimWriteOptions(lSettings, kAsfExport, true);
}

bool EkzWriterAcclaimAsf::PreprocessScene(EkzScene&)
{
    return false;
}

bool EkzWriterAcclaimAsf::PostprocessScene(EkzScene&)
{
    return false;
}

// Walks bones and nodes side by side and pairs children by index, so it relies on EKZToASF having
// made the bones in the nodes' child order. Where one side has fewer children, the surplus is not
// visited.
void EkzWriterAcclaimAsf::InvalidateLimits(EkzAsfNode* pBone, EkzNode* pNode)
{
    std::vector<std::pair<EkzAsfNode*, EkzNode*>> lPending(1, std::make_pair(pBone, pNode));
    while (!lPending.empty())
    {
        EkzAsfNode* lBone = lPending.back().first;
        EkzNode* lNode = lPending.back().second;
        lPending.pop_back();
        if (!lBone || !lNode)
            continue;
        // Any post-rotation component beyond 1e-6 marks the bone: 0.5 degrees does, a rounding
        // remainder of 1e-9 does not. The flag is only set here and never cleared.
        const EkzVector4& lPost = lNode->GetPostRotation(EkzNode::eSourcePivot);
        for (int i = 0; i < 3; ++i)
            if (std::fabs(lPost[i]) > 1e-6)
                lBone->mLimitsInvalid = true;
        for (int i = 0; i < lNode->GetChildCount() && i < lBone->GetChildCount(); ++i)
            lPending.emplace_back(lBone->GetChild(i), lNode->GetChild(i));
    }
}

// Builds a skeleton from the nodes, marks its limits, writes it, and leaves it in the export info
// for the AMC export that may follow.
bool EkzWriterAcclaimAsf::Write(EkzDocument* pDocument)
{
    EkzNode* lRoot = RootToWrite(*this, mStatus, pDocument, mFileObject != nullptr);
    if (!lRoot)
        return false;
    EkzString lSpaces;
    if (!CheckSpaceInNodeNameRecursive(lRoot, lSpaces))
        return Fail(mStatus, "Spaces are not allowed in ASF node names");
    // ASF uses the word "root" for the top of the skeleton, so a bone of that name further down
    // would be ambiguous. Only nodes below the exported root are searched.
    if (lRoot->FindChild("root", true))
        return Fail(mStatus, "Model name \"root\" is only allowed for the ASF root node");

    EkzIOSettings* lSettings = GetIOSettings();
    const bool lTranslation = AcclaimOption(lSettings, kAsfExport, "MotionTranslation", true);
    const bool lDefaultAsBase = AcclaimOption(lSettings, kAsfExport, "MotionWriteDefaultAsBaseTR", true);
    EkzVector4 lScale(1.0, 1.0, 1.0, 1.0);
    // The nodes above the root are not written. When global positions are asked for, the scaling
    // of the root's parent is therefore handed to the conversion; without a parent it stays 1.
    if ((!lSettings || lSettings->GetBoolProp(kExportFromGlobal, true)) && lRoot->GetParent())
        lScale = lRoot->GetParent()->EvaluateLocalScaling(EKZSDK_TIME_INFINITE);

    EkzAsfScene* lSkeleton = EkzAsfScene::Create();
    // Creates the bones, so it must come before InvalidateLimits, and that call before the file is
    // written, or the marks would have no effect on the output.
    lSkeleton->EKZToASF(lRoot, lTranslation, lScale, lDefaultAsBase);
    InvalidateLimits(lSkeleton->mRoot, lRoot);
    // The AMC write binds the skeleton to the nodes it samples.
    if (lSkeleton->mRoot)
        lSkeleton->mRoot->ClearCurveNodePointers();
    mFileObject->Write(lSkeleton);
    // The AMC writer takes the skeleton from here, which is why an ASF export has to come before
    // an AMC one. Without settings nothing could fetch it later.
    if (lSettings)
        lSettings->mExportInfo.SetASFScene(lSkeleton, true);
    else
        lSkeleton->Destroy();
    // Checked last, when the skeleton already has its owner, so a failed write does not leave it
    // without one.
    return FinishWrite(mStatus, mFileObject, mFileName);
}

EkzWriterAcclaimAmc::EkzWriterAcclaimAmc(EkzManager& pManager, int pID, EkzStatus& pStatus)
    : EkzMotionFileWriter(pManager, pID, pStatus)
{
    EkzIOInfo::sReleaseASFScene = &ReleaseAsfScene;
}

EkzWriterAcclaimAmc::~EkzWriterAcclaimAmc() {}

void EkzWriterAcclaimAmc::GetWriteOptions()
{
    EkzIOSettings* lSettings = GetIOSettings();
    if (!lSettings)
        return;
    // Only the time mode and its rate start afresh: the skeleton of the ASF write stays.
    lSettings->mExportInfo.mImpExp = EkzIOInfo::eExport;
    lSettings->mExportInfo.SetTimeMode(EkzTime::eDefaultMode);
    SetAcclaimWriteOptions(lSettings, kAmcExport, false);
}

bool EkzWriterAcclaimAmc::PreprocessScene(EkzScene&)
{
    return false;
}

bool EkzWriterAcclaimAmc::PostprocessScene(EkzScene&)
{
    return false;
}

// The first half of a pair: the source pivots are set aside in the destination set, the animation
// is converted to that set, and ResetPivotForExport brings the result back to the source set.
void EkzWriterAcclaimAmc::SetPivotForExport(EkzNode* pNode)
{
    CopyPivots(pNode, EkzNode::eSourcePivot, EkzNode::eDestinationPivot);
}

void EkzWriterAcclaimAmc::ResetPivotForExport(EkzNode* pNode)
{
    CopyPivots(pNode, EkzNode::eDestinationPivot, EkzNode::eSourcePivot);
}

// Samples a converted copy through the skeleton of the earlier ASF export. The skeleton is bound
// to the copy's nodes for the duration of the call and must be unbound before they are destroyed.
bool EkzWriterAcclaimAmc::Write(EkzDocument* pDocument)
{
    EkzNode* lRoot = RootToWrite(*this, mStatus, pDocument, mFileObject != nullptr);
    if (!lRoot)
        return false;
    EkzIOSettings* lSettings = GetIOSettings();
    EkzAsfScene* lSkeleton = lSettings ? lSettings->mExportInfo.GetASFScene() : nullptr;
    if (!lSkeleton || !lSkeleton->mRoot)
        return Fail(mStatus, "");
    EkzScene* lScene = static_cast<EkzScene*>(pDocument);

    // The pivot conversion rewrites pivots and animation: it works on a copy, so the scene stays
    // as it was.
    EkzCloneManager::CloneSet lCopies;
    EkzNode* lCopy = CopySkeleton(lRoot, lCopies);
    if (!lCopy)
        DestroyCopies(lCopies, nullptr);
    // Without a copy the scene's own nodes are sampled as they are, and none of the pivot steps
    // below run, because they would change the scene.
    EkzNode* lSource = lCopy ? lCopy : lRoot;
    if (lCopy)
    {
        SetPivotForExport(lCopy);
        // The scene shows the nodes through their source pivots, whatever state the set is
        // marked with: the conversion must start from them, or it moves the curves to undo the
        // rotation offsets and pre-rotations the destination set keeps.
        ForEachBelow(lCopy, [](EkzNode* pNode) {
            pNode->SetPivotState(EkzNode::eSourcePivot, EkzNode::ePivotActive);
        });
        lCopy->ConvertPivotAnimationRecursive(nullptr, EkzNode::eDestinationPivot, 30.0, false);
        // Evaluation uses the source pivots, so the converted values have to be back in that set
        // before the first frame is sampled.
        ResetPivotForExport(lCopy);
    }
    if (EkzAnimEvaluator* lEvaluator = lScene->GetAnimationEvaluator())
        lEvaluator->Reset();
    // Bindings left by an earlier AMC export are dropped before the bones are bound to the nodes
    // of this one.
    lSkeleton->mRoot->ClearCurveNodePointers();
    lSkeleton->MergeEKZToASF(lSource);

    const int lCount = lSettings->GetIntProp(kExportFrameCount, 0);
    const EkzTime lStart = lSettings->GetTimeProp(kExportStart, EkzTime(0));
    const double lRate = lSettings->GetDoubleProp("Export|AdvOptGrp|FileFormat|Motion_Base|MotionFrameRate", 0.0);
    const EkzTime lPeriod = lSettings->mExportInfo.GetFramePeriod();
    // The first frame number is the start time in frames, rounded to the nearest with halves going
    // up: 1 s at 29.97 is 29.97 frames and gives 30, and -0.5 gives 0.
    const double lFirstFrames = lStart.GetSecondDouble() * lRate;
    double lFirst = std::floor(lFirstFrames);
    if (lFirstFrames - lFirst >= 0.5)
        lFirst += 1.0;
    // Converting a double outside the int range is undefined in C++, so the number is clamped
    // first. An infinite or undefined one becomes 0.
    lFirst = std::isfinite(lFirst) ? std::min(std::max(lFirst, static_cast<double>(INT_MIN)), static_cast<double>(INT_MAX))
                                   : 0.0;
    // Computed in 64 bits, since a large first frame plus the count could overflow an int; it is
    // clamped when passed on. A first frame of 30 with 100 frames gives 129.
    const EkzInt64 lLast = static_cast<EkzInt64>(lCount) + static_cast<EkzInt64>(lFirst) - 1;
    const bool lGlobal = lSettings->GetBoolProp(kExportFromGlobal, true);
    // The copy hangs below the same parent as the scene's root, so this is the right parent in
    // both cases.
    EkzNode* lParent = lSource->GetParent();

    mFileObject->WriteHeader(lSkeleton, AcclaimOption(lSettings, kAmcExport, "MotionFrameRateUsed", true), lRate,
                             AcclaimOption(lSettings, kAmcExport, "MotionFrameRange", true), static_cast<int>(lFirst),
                             static_cast<int>(std::min<EkzInt64>(std::max<EkzInt64>(lLast, INT_MIN), INT_MAX)));
    // The frames are numbered from 1 whatever first frame the header names; the sampling time
    // starts at the export start and grows by one period per frame.
    EkzTime lTime = lStart;
    for (int i = 1; i <= lCount; ++i)
    {
        EkzAMatrix lMatrix;
        if (lGlobal && lParent)
            lMatrix = lParent->EvaluateGlobalTransform(lTime);
        // The parent's global matrix brings in what lies above the exported root. Null leaves the
        // root in local space.
        mFileObject->WriteFrame(lSkeleton, lTime, i, lGlobal ? &lMatrix : nullptr);
        lTime = lTime + lPeriod;
    }

    // Nothing of the copies stays bound to the skeleton once they are gone.
    lSkeleton->mRoot->ClearCurveNodePointers();
    if (lCopy)
        DestroyCopies(lCopies, lCopy);
    if (EkzAnimEvaluator* lEvaluator = lScene->GetAnimationEvaluator())
        lEvaluator->Reset();
    return FinishWrite(mStatus, mFileObject, mFileName);
}

// ---------------------------------------------------------------------------------------------
// C3D reader and writer

EkzReaderVicon::EkzReaderVicon(EkzManager& pManager, int pID, EkzStatus& pStatus)
    : EkzReaderMotionBase(pManager, pID, pStatus)
{
    mDescription = "Vicon C3D File Importer";
    mFormatName = "C3D";
}

EkzReaderVicon::~EkzReaderVicon()
{
    DestroyMotionFile(mFileObject);
}

IEkzFileMotionBase* EkzReaderVicon::CreateFileObject(const char* pFileName)
{
    // C3D is a binary format: without the "b", some platforms translate line ends and would damage
    // the data. TRC is text and opens with a plain "r".
    return OpenMotionFile<EkzFileVicon>(pFileName, "rb", GetIOSettings());
}

void EkzReaderVicon::SetReadOptions()
{
    if (EkzIOSettings* lSettings = GetIOSettings())
    {
        lSettings->SetBoolProp("Import|AdvOptGrp|FileFormat|Motion_Base|MotionAsOpticalSegments", true);
        lSettings->SetBoolProp("Import|AdvOptGrp|FileFormat|Motion_Base|MotionSetOccludedToLastValidPos", true);
        lSettings->SetBoolProp("Import|AdvOptGrp|FileFormat|Motion_Base|MotionActorPrefix", true);
        lSettings->SetIntProp("Import|AdvOptGrp|FileFormat|Motion_Base|MotionUpAxisUsedInFile", 3);
    }
    // The cast holds because CreateFileObject of this class makes no other type. This step needs
    // the open file, so it is skipped when there is none.
    if (mFileObject)
        static_cast<EkzFileVicon*>(mFileObject)->GetTimeOffset();
}

EkzWriterVicon::EkzWriterVicon(EkzManager& pManager, int pID, EkzStatus& pStatus)
    : EkzWriterMotionBase(pManager, pID, pStatus)
{
    mDescription = "Vicon C3D File Exporter";
}

EkzWriterVicon::~EkzWriterVicon()
{
    DestroyMotionFile(mFileObject);
}

IEkzFileMotionBase* EkzWriterVicon::CreateFileObject(const char* pFileName)
{
    return OpenMotionFile<EkzFileVicon>(pFileName, "wb", GetIOSettings());
}

void EkzWriterVicon::SetWriteOptions()
{
    if (EkzIOSettings* lSettings = GetIOSettings())
    {
        lSettings->SetBoolProp(kExportGapsAsValid, false);
        lSettings->SetBoolProp("Export|AdvOptGrp|FileFormat|Motion_Base|MotionC3DRealFormat", true);
        lSettings->SetBoolProp(kExportFromGlobal, false);
    }
}

// Refuses an export before anything is written when its frame numbers do not fit the 16 bits that
// a C3D header has for them. Without settings the frame count is 0, which is refused too.
bool EkzWriterVicon::PreprocessScene(EkzScene&)
{
    EkzIOSettings* lSettings = GetIOSettings();
    const int lFrames = lSettings ? lSettings->GetIntProp(kExportFrameCount, 0) : 0;
    const EkzTime lStart = lSettings ? lSettings->GetTimeProp(kExportStart, EkzTime(0)) : EkzTime(0);
    const double lRate = lSettings ? lSettings->GetDoubleProp("Export|AdvOptGrp|FileFormat|Motion_Base|MotionFrameRate", 0.0)
                                   : 0.0;
    // Start time in frames, rounded: 2 s at 120 gives 240, and 1000 frames then end at 1239, which
    // passes. Working in doubles avoids int overflow, and an undefined number fails the
    // comparisons below.
    const double lFirst = std::floor(lStart.GetSecondDouble() * lRate + 0.5);
    const double lLast = lFirst + lFrames - 1;
    if (lFrames > 0 && lFirst >= 0.0 && lFirst <= 65535.0 && lLast <= 65535.0)
        return true;
    return Fail(mStatus, "Vicon C3D only support frame range [0, 65536]");
}

// Runs through all frames before the header is written, because the choice between integers and
// floating point applies to the whole file. One coordinate out of range is enough to switch it to
// floating point.
double EkzWriterVicon::ChoosePointScale(double pScale, EkzArray<EkzNode*>& pNodes, EkzTime pStart, EkzTime pPeriod,
                                        int pFrames, EkzAnimStack* pStack)
{
    // A negative scale already asks for floating point, so no range has to be checked and no
    // sampling is done.
    if (pScale < 0.0)
        return pScale;
    // The integer step of the written scale; a coordinate beyond 16 bits of it would wrap.
    const double lLimit = 32767.0 * 0.14490029f * 0.1;
    EkzArray<EkzVector4> lPoints;
    EkzWriterMotionBase::FillTranslationArray(lPoints, pNodes);
    EkzMarkerSampler lSampler(pNodes, pStack, true);
    lSampler.SetFrames(pStart, pPeriod, pFrames);
    // The positions are kept for the write, where they fit in a modest buffer.
    const size_t lValues = static_cast<size_t>(lPoints.GetCount()) * 3 * static_cast<size_t>(pFrames > 0 ? pFrames : 0);
    // 256 MB hold 33,554,432 doubles. 50 markers over 10,000 frames need 1,500,000 and are kept;
    // 300 markers over 40,000 frames need 36,000,000 and are sampled again by the write.
    const bool lKeep = lValues <= kKeptPositionBytes / sizeof(double);
    std::vector<double> lKept;
    if (lKeep)
        lKept.reserve(lValues);
    for (int f = 0; f < pFrames; ++f)
    {
        lSampler.SampleFrame(lPoints, f);
        for (int k = 0; k < lPoints.GetCount(); ++k)
            for (int c = 0; c < 3; ++c)
            {
                // The limit is about 474.8, so 470 stays an integer and 500 makes the method
                // answer -1. The comparison is negated on purpose: an undefined coordinate fails
                // every comparison and so also leads to floating point.
                if (!(std::fabs(lPoints[k][c]) <= lLimit))
                    return -1.0;
                if (lKeep)
                    lKept.push_back(lPoints[k][c]);
            }
    }
    // Handed over only after every frame has passed, in the order KeepPositions asks for: frame by
    // frame, node by node, x, y, z. On the early return above nothing is kept.
    if (lKeep)
        KeepPositions(std::move(lKept), pFrames);
    return pScale;
}
