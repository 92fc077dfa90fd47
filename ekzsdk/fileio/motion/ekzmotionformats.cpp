#include "ekzsdk/fileio/motion/ekzmotionformats.h"

#include "ekzsdk/core/arch/ekzalloc.h"
#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/core/base/ekzutils.h"
#include "ekzsdk/fileio/ekziosettings.h"
#include "ekzsdk/fileio/motion/ekzfilebiovision.h"
#include "ekzsdk/fileio/motion/ekzfilemotionanalysistrc.h"
#include "ekzsdk/scene/animation/ekzanimcurve.h"
#include "ekzsdk/scene/animation/ekzanimcurvenode.h"
#include "ekzsdk/scene/animation/ekzanimevaluator.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/ekztakeinfo.h"
#include "ekzsdk/scene/geometry/ekzlimitsutilities.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekzskeleton.h"
#include "ekzsdk/utils/ekzclonemanager.h"
#include "ekzsdk/utils/ekzdependencieshelper.h"

#include <algorithm>
#include <vector>

namespace
{
const char* const kNotOpened = "File not opened";
const char* const kCorrupted = "File is corrupted (or invalid)";
const char* const kImportReferenceNode = "Import|AdvOptGrp|FileFormat|Biovision_BVH|MotionCreateReferenceNode";
const char* const kImportStart = "Import|AdvOptGrp|FileFormat|Motion_Base|MotionStart";
const char* const kImportFrameCount = "Import|AdvOptGrp|FileFormat|Motion_Base|MotionFrameCount";
const char* const kExportTranslation = "Export|AdvOptGrp|FileFormat|Biovision_BVH|MotionTranslation";
const char* const kExportFromGlobal = "Export|AdvOptGrp|FileFormat|Motion_Base|MotionFromGlobalPosition";
const char* const kExportStart = "Export|AdvOptGrp|FileFormat|Motion_Base|MotionStart";
const char* const kExportFrameCount = "Export|AdvOptGrp|FileFormat|Motion_Base|MotionFrameCount";

bool Fail(EkzStatus& pStatus, const char* pMessage)
{
    pStatus.SetCode(EkzStatus::eFailure, "%s", pMessage);
    return false;
}

const char* const kExportGapsAsValid = "Export|AdvOptGrp|FileFormat|Motion_Base|MotionGapsAsValidData";

// A marker file object opened in the mode, or null (and nothing left) when it does not open.
template <class T> IEkzFileMotionBase* OpenMotionFile(const char* pFileName, const char* pMode, EkzIOSettings* pSettings)
{
    T* lFile = EkzNew<T>();
    lFile->mIOSettings = pSettings;
    if (!lFile->Open(pFileName, pMode))
    {
        EkzDelete(lFile);
        return nullptr;
    }
    return lFile;
}

void DestroyMotionFile(IEkzFileMotionBase*& pFile)
{
    if (pFile)
        EkzDelete(pFile);
    pFile = nullptr;
}

EkzFileBiovision* NewBiovisionFile(EkzIOSettings* pIOSettings)
{
    EkzFileBiovision* lFile = EkzNew<EkzFileBiovision>(false);
    lFile->mIOSettings = pIOSettings;
    return lFile;
}

// What a skeleton copy takes along: the nodes below, their attributes and their animation.
EkzCriteria SkeletonParts()
{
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
    const bool lCloned = lManager.Clone(pSet, lScene);
    // Cloning copies properties; the pivot sets' states and their limits-only rotation space
    // are not properties, and without them the conversion would apply pre- and post-rotations
    // that the original only uses for its limits.
    for (const EkzCloneManager::CloneSet::RecordType* lRecord = pSet.Minimum(); lRecord; lRecord = lRecord->Successor())
    {
        EkzObject* lOriginal = lRecord->GetKey();
        EkzObject* lClone = lRecord->GetValue().mClone;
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
    EkzNode* lCopy = lCloned && lClone && lClone != pRoot && lClone->Is<EkzNode>() ? static_cast<EkzNode*>(lClone) : nullptr;
    // Copies stop at a depth: a hierarchy deeper than that is not copied whole.
    return lCopy && lCopy->GetChildCount(true) == pRoot->GetChildCount(true) ? lCopy : nullptr;
}

// Every copy made, and whatever the conversions added to them.
void DestroyCopies(EkzCloneManager::CloneSet& pSet, EkzNode* pCopy)
{
    EkzDependenciesHelper::ObjectSet lObjects;
    if (pCopy)
    {
        lObjects.Insert(pCopy);
        EkzDependenciesHelper().AddDependents(lObjects, pCopy, SkeletonParts(), EkzDependenciesHelper::sMaximumDepth);
    }
    for (const EkzCloneManager::CloneSet::RecordType* lRecord = pSet.Minimum(); lRecord; lRecord = lRecord->Successor())
        if (lRecord->GetValue().mClone && lRecord->GetValue().mClone != lRecord->GetKey())
            lObjects.Insert(lRecord->GetValue().mClone);
    // What an object owns goes first, so that nothing is destroyed twice: curves, curve nodes,
    // attributes, then the nodes.
    const EkzClassId kOrder[4] = {EkzAnimCurve::ClassId, EkzAnimCurveNode::ClassId, EkzNodeAttribute::ClassId,
                                  EkzNode::ClassId};
    std::vector<EkzObject*> lDoomed;
    for (const EkzClassId& lClass : kOrder)
        for (const EkzDependenciesHelper::ObjectSet::RecordType* lRecord = lObjects.Minimum(); lRecord;
             lRecord = lRecord->Successor())
            if (lRecord->GetKey()->GetClassId().Is(lClass) &&
                std::find(lDoomed.begin(), lDoomed.end(), lRecord->GetKey()) == lDoomed.end())
                lDoomed.push_back(lRecord->GetKey());
    for (EkzObject* lObject : lDoomed)
        lObject->Destroy(false);
}
} // namespace

// ---------------------------------------------------------------------------------------------
// BVH reader

EkzReaderBiovision::EkzReaderBiovision(EkzManager& pManager, int pID, EkzStatus& pStatus)
    : EkzReader(pManager, pID, pStatus), mFileObject(nullptr)
{
}

EkzReaderBiovision::~EkzReaderBiovision()
{
    if (mFileObject)
        FileClose();
}

bool EkzReaderBiovision::FileOpen(const char* pFileName)
{
    if (mFileObject)
        FileClose();
    mFileObject = NewBiovisionFile(GetIOSettings());
    if (!pFileName || !mFileObject->Open(pFileName, "r"))
    {
        FileClose();
        return Fail(mStatus, kNotOpened);
    }
    mFileName = pFileName;
    return true;
}

bool EkzReaderBiovision::FileClose()
{
    if (!mFileObject)
        return Fail(mStatus, kNotOpened);
    EkzDelete(mFileObject);
    mFileObject = nullptr;
    mFileName = "";
    return true;
}

bool EkzReaderBiovision::IsFileOpen()
{
    return mFileObject != nullptr;
}

bool EkzReaderBiovision::GetReadOptions(bool)
{
    if (!mFileObject)
        return Fail(mStatus, kNotOpened);
    if (EkzIOSettings* lSettings = GetIOSettings())
        lSettings->mImportInfo.Reset(EkzIOInfo::eImport);
    if (!mFileObject->ReadOptions())
        return Fail(mStatus, kCorrupted);
    return true;
}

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
    if (!lSettings || lSettings->GetBoolProp(kImportReferenceNode, true))
    {
        EkzNode* lReference = EkzNode::Create(&mManager, "BVH:reference");
        lScene->GetRootNode()->AddChild(lReference);
        lParent = lReference;
    }
    if (!mFileObject->CreateNodes(&mManager, lScene, lParent, lTake.Buffer()))
        return Fail(mStatus, kCorrupted);
    EkzString lDuplicates;
    if (!CheckDuplicateNodeNames(lParent, lDuplicates) || !mFileObject->ReadFrames())
        return Fail(mStatus, kCorrupted);

    const EkzTime lStart = lSettings ? lSettings->GetTimeProp(kImportStart, EkzTime(0)) : EkzTime(0);
    const int lCount = lSettings ? lSettings->GetIntProp(kImportFrameCount, 0) : mFileObject->GetFrameCount();
    EkzTime lPeriod;
    if (lSettings)
        lPeriod = lSettings->mImportInfo.GetFramePeriod();
    else
        lPeriod.SetSecondDouble(mFileObject->GetFrameTime());
    const EkzTime lStop = lCount < 1 ? lStart : lStart + lPeriod * (lCount - 1);
    EkzTakeInfo lTakeInfo;
    lTakeInfo.mName = lTake;
    lTakeInfo.mLocalTimeSpan = EkzTimeSpan(lStart, lStop);
    lTakeInfo.mReferenceTimeSpan = EkzTimeSpan(lStart, lStop);
    lScene->SetTakeInfo(lTakeInfo);
    lScene->ActiveAnimStackName.Set(lTake);
    return true;
}

// ---------------------------------------------------------------------------------------------
// BVH writer

EkzWriterBiovision::EkzWriterBiovision(EkzManager& pManager, int pID, EkzStatus& pStatus)
    : EkzWriter(pManager, pID, pStatus), mFileObject(nullptr), mRootNode(nullptr), mFromGlobalPosition(false)
{
}

EkzWriterBiovision::~EkzWriterBiovision()
{
    // Quietly: a writer already closed must not turn a finished export into a failure.
    if (mFileObject)
        FileClose();
}

bool EkzWriterBiovision::FileCreate(const char* pFileName)
{
    if (mFileObject)
        FileClose();
    mFileObject = NewBiovisionFile(GetIOSettings());
    if (!pFileName || !mFileObject->Open(pFileName, "w"))
    {
        EkzDelete(mFileObject);
        mFileObject = nullptr;
        mStatus.SetCode(EkzStatus::eFailure, "Cannot open file \"%s\" for writing", pFileName ? pFileName : "");
        return false;
    }
    return true;
}

bool EkzWriterBiovision::FileClose()
{
    if (!mFileObject)
        return Fail(mStatus, kNotOpened);
    EkzDelete(mFileObject);
    mFileObject = nullptr;
    return true;
}

bool EkzWriterBiovision::IsFileOpen()
{
    return mFileObject != nullptr;
}

void EkzWriterBiovision::GetWriteOptions()
{
    EkzIOSettings* lSettings = GetIOSettings();
    if (!lSettings)
        return;
    lSettings->mExportInfo.Reset(EkzIOInfo::eExport);
    lSettings->SetBoolProp(kExportTranslation, false);
    lSettings->SetBoolProp(kExportFromGlobal, false);
}

bool EkzWriterBiovision::PreprocessScene(EkzScene&)
{
    return true;
}

bool EkzWriterBiovision::PostprocessScene(EkzScene&)
{
    return true;
}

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
    const bool lRotationOnly = lSettings ? !lSettings->GetBoolProp(kExportTranslation, true) : false;

    // The pivot reset changes pivots and animation: it works on a copy, so the scene stays as
    // it was.
    EkzCloneManager::CloneSet lCopies;
    EkzNode* lCopy = CopySkeleton(lRoot, lCopies);
    if (!lCopy)
        DestroyCopies(lCopies, nullptr);
    mRootNode = lCopy ? lCopy : lRoot;
    if (lCopy)
        lCopy->ResetPivotSetAndConvertAnimation(30.0, false, true, true);
    if (EkzAnimEvaluator* lEvaluator = lScene->GetAnimationEvaluator())
        lEvaluator->Reset();

    WriteNode(mRootNode, 0, lRotationOnly, true, lScale);
    const int lCount = lSettings ? lSettings->GetIntProp(kExportFrameCount, 0) : 0;
    EkzTime lTime = lSettings ? lSettings->GetTimeProp(kExportStart, EkzTime(0)) : EkzTime(0);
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
    if (EkzAnimEvaluator* lEvaluator = lScene->GetAnimationEvaluator())
        lEvaluator->Reset();
    mRootNode = nullptr;
    return true;
}

bool EkzWriterBiovision::IsEndSite(EkzNode* pNode)
{
    if (!pNode || pNode->GetChildCount() > 0)
        return false;
    EkzNode* lParent = pNode->GetParent();
    if (lParent && lParent->GetChildCount() != 1)
        return false;
    EkzSkeleton* lSkeleton = pNode->GetSkeleton();
    if (!lSkeleton || lSkeleton->GetSkeletonType() != EkzSkeleton::eLimbNode)
        return true;
    EkzAnimCurveNode* lTranslation = pNode->LclTranslation.GetCurveNode(false);
    EkzAnimCurveNode* lRotation = pNode->LclRotation.GetCurveNode(false);
    if ((lTranslation && lTranslation->IsAnimated(false)) || (lRotation && lRotation->IsAnimated(false)))
        return pNode->GetNameWithoutNameSpacePrefix().Find("_End") >= 0;
    return true;
}

EkzAMatrix EkzWriterBiovision::EvaluateTransform(EkzNode* pNode, const EkzTime& pTime)
{
    if (pNode == mRootNode && mFromGlobalPosition)
        return pNode->EvaluateGlobalTransform(pTime);
    return pNode->EvaluateLocalTransform(pTime);
}

void EkzWriterBiovision::WriteNode(EkzNode* pNode, int pLevel, bool pRotationOnly, bool pZXY, EkzVector4& pScale)
{
    struct Visit
    {
        EkzNode* mNode;
        int mLevel;
        EkzVector4 mScale;
        int mNextChild;
    };
    std::vector<Visit> lStack;
    lStack.push_back({pNode, pLevel, pScale, -1});
    while (!lStack.empty())
    {
        Visit& lVisit = lStack.back();
        EkzNode* lNode = lVisit.mNode;
        if (lVisit.mNextChild < 0)
        {
            EkzVector4 lTranslation;
            EkzVector4 lScaling;
            if (lNode->GetScene())
            {
                const EkzAMatrix lTransform = EvaluateTransform(lNode, EKZSDK_TIME_INFINITE);
                lTranslation = lTransform.GetT();
                lScaling = lTransform.GetS();
            }
            lTranslation *= lVisit.mScale;
            lScaling *= lVisit.mScale;
            lVisit.mScale = lScaling;
            if (IsEndSite(lNode))
            {
                mFileObject->PrintJointEndSite(lTranslation, lVisit.mLevel);
                lStack.pop_back();
                continue;
            }
            mFileObject->PrintJointBegin(lNode->GetNameWithoutNameSpacePrefix().Buffer(), lNode == mRootNode,
                                         lTranslation, lVisit.mLevel, pRotationOnly, pZXY);
            if (lNode->GetChildCount() == 0)
            {
                // A leaf joint gets an end site along its bone.
                EkzLimitsUtilities lLimits(lNode);
                lLimits.UpdateAutomatic(lNode);
                EkzAMatrix lAxis;
                lAxis.SetR(lLimits.GetRotationAxis());
                EkzVector4 lOffset = lAxis.GetRow(0) * lLimits.GetAxisLength();
                lOffset *= lScaling;
                mFileObject->PrintJointEndSite(lOffset, lVisit.mLevel + 1);
                mFileObject->PrintJointEnd(lVisit.mLevel);
                lStack.pop_back();
                continue;
            }
            lVisit.mNextChild = 0;
        }
        if (lVisit.mNextChild < lNode->GetChildCount())
        {
            const Visit lChild = {lNode->GetChild(lVisit.mNextChild++), lVisit.mLevel + 1, lVisit.mScale, -1};
            lStack.push_back(lChild);
            continue;
        }
        mFileObject->PrintJointEnd(lVisit.mLevel);
        lStack.pop_back();
    }
}

void EkzWriterBiovision::WriteNodeMotion(EkzNode* pNode, EkzTime pTime, bool pRotationOnly, bool pZXY,
                                         EkzVector4& pScale)
{
    std::vector<std::pair<EkzNode*, EkzVector4>> lStack;
    lStack.emplace_back(pNode, pScale);
    while (!lStack.empty())
    {
        EkzNode* lNode = lStack.back().first;
        const EkzVector4 lScale = lStack.back().second;
        lStack.pop_back();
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
        lTranslation *= lScale;
        lScaling *= lScale;
        mFileObject->PrintMotion(lNode == mRootNode, lTranslation, lRotation, pRotationOnly, pZXY);
        // Children go on the stack last first, so that they come out in order.
        for (int i = lNode->GetChildCount() - 1; i >= 0; --i)
            lStack.emplace_back(lNode->GetChild(i), lScaling);
    }
}

EkzReaderMotionAnalysisHtr::EkzReaderMotionAnalysisHtr(EkzManager& pManager, int pID, EkzStatus& pStatus)
    : EkzReaderUnavailable(pManager, pID, pStatus, "HTR")
{
}

EkzReaderMotionAnalysisHtr::~EkzReaderMotionAnalysisHtr() {}

EkzWriterMotionAnalysisHtr::EkzWriterMotionAnalysisHtr(EkzManager& pManager, int pID, EkzStatus& pStatus)
    : EkzWriterUnavailable(pManager, pID, pStatus, "HTR")
{
}

EkzWriterMotionAnalysisHtr::~EkzWriterMotionAnalysisHtr() {}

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

EkzReaderAcclaimAsf::EkzReaderAcclaimAsf(EkzManager& pManager, int pID, EkzStatus& pStatus)
    : EkzReaderUnavailable(pManager, pID, pStatus, "ASF")
{
}

EkzReaderAcclaimAsf::~EkzReaderAcclaimAsf() {}

EkzWriterAcclaimAsf::EkzWriterAcclaimAsf(EkzManager& pManager, int pID, EkzStatus& pStatus)
    : EkzWriterUnavailable(pManager, pID, pStatus, "ASF")
{
}

EkzWriterAcclaimAsf::~EkzWriterAcclaimAsf() {}

EkzReaderAcclaimAmc::EkzReaderAcclaimAmc(EkzManager& pManager, int pID, EkzStatus& pStatus)
    : EkzReaderUnavailable(pManager, pID, pStatus, "AMC")
{
}

EkzReaderAcclaimAmc::~EkzReaderAcclaimAmc() {}

EkzWriterAcclaimAmc::EkzWriterAcclaimAmc(EkzManager& pManager, int pID, EkzStatus& pStatus)
    : EkzWriterUnavailable(pManager, pID, pStatus, "AMC")
{
}

EkzWriterAcclaimAmc::~EkzWriterAcclaimAmc() {}

EkzReaderVicon::EkzReaderVicon(EkzManager& pManager, int pID, EkzStatus& pStatus)
    : EkzReaderUnavailable(pManager, pID, pStatus, "C3D")
{
}

EkzReaderVicon::~EkzReaderVicon() {}

EkzWriterVicon::EkzWriterVicon(EkzManager& pManager, int pID, EkzStatus& pStatus)
    : EkzWriterUnavailable(pManager, pID, pStatus, "C3D")
{
}

EkzWriterVicon::~EkzWriterVicon() {}
