/*
 * Reads and writes motion text made of a header, a segment hierarchy, base positions and one block
 * of frame lines per segment. ReadMain fills the segment records and stops at the first frame
 * block; CreateNodes then turns the records into skeleton nodes with curves, and ReadFrames keys
 * those curves from the rest of the text, so the three run in that order. The unit scales,
 * rotation order and scale factor taken from the header apply to all later lengths and angles.
 * DestroyCreated takes back what CreateNodes made, and the Print methods emit the same sections
 * line by line.
 */
#include "ekzsdk/fileio/motion/ekzfilemotionanalysishtr.h"

#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/math/ekzmatrix.h"
#include "ekzsdk/fileio/ekziosettings.h"
#include "ekzsdk/fileio/motion/ekzfilebiovision.h"
#include "ekzsdk/scene/animation/ekzanimcurve.h"
#include "ekzsdk/scene/animation/ekzanimcurvenode.h"
#include "ekzsdk/scene/animation/ekzanimlayer.h"
#include "ekzsdk/scene/animation/ekzanimstack.h"
#include "ekzsdk/scene/animation/kfcurve.h"
#include "ekzsdk/scene/animation/kfcurvefilter.h"
#include "ekzsdk/scene/animation/kfcurveglobal.h"
#include "ekzsdk/scene/ekzpose.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekzlimitsutilities.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekzskeleton.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
const char* const kFrameCountOption = "Import|AdvOptGrp|FileFormat|Motion_Base|MotionFrameCount";
const char* const kReferenceNodeOption = "Import|AdvOptGrp|FileFormat|MotionAnalysis_HTR|MotionCreateReferenceNode";
const char* const kBaseTOption = "Import|AdvOptGrp|FileFormat|MotionAnalysis_HTR|MotionBaseTInOffset";
const char* const kBaseROption = "Import|AdvOptGrp|FileFormat|MotionAnalysis_HTR|MotionBaseRInPrerotation";
const char* const kChannelNames[3] = {"X", "Y", "Z"};
// The shortest frame line ("0 0 0 0 0 0 0 0" and its end): what every declared frame of every
// segment takes in the file at least.
const EkzInt64 kLeastFrameLine = 16;
// Longest name accepted, terminator not counted: the local buffers given to GetString are declared
// one longer, and Init refuses longer names before it copies.
const int kNameMaximum = 255;

// The HTR word names the product from left to right: its last letter applies first.
const EkzEuler::EOrder kOrders[6] = {EkzEuler::eOrderXYZ, EkzEuler::eOrderZXY, EkzEuler::eOrderYZX,
                                     EkzEuler::eOrderYXZ, EkzEuler::eOrderXZY, EkzEuler::eOrderZYX};
// Indexed by the position of the word in smCalibrationUnitsT, so both lists must keep the same
// order. The results are centimetres: 250 mm becomes 250 * 0.1 = 25, and 10 in becomes 25.4.
const double kCalibrationScales[3] = {0.1, 1.0, 2.54};
// Indexed like smRotationUnitsT. Angles are held in degrees, so radians are multiplied by 180 /
// pi.
const double kRotationScales[2] = {1.0, 57.29577951308232};

// A rotation matrix from angles about X, Y and Z, composed in the order: the matrix takes the
// angles in the order's own axis sequence.
EkzAMatrix RotationInOrder(const EkzVector4& pAngles, int pOrder)
{
    // An order outside the range from XYZ to ZYX is treated as XYZ, which also keeps the table
    // lookup below within its rows.
    const int lOrder = pOrder < EkzEuler::eOrderXYZ || pOrder > EkzEuler::eOrderZYX ? EkzEuler::eOrderXYZ : pOrder;
    EkzVector4 lSequence;
    // For an order whose table row is 2, 0, 1, the angles (10, 20, 30) about X, Y, Z are handed on
    // as (30, 10, 20).
    for (int k = 0; k < 3; ++k)
        lSequence[k] = pAngles[EkzEuler::AxisTable[lOrder][k]];
    EkzAMatrix lMatrix;
    lMatrix.SetR(lSequence, lOrder);
    return lMatrix;
}

// Takes the pointer by reference and clears it, so a second pass over the same field finds null
// and does nothing.
template <class T> void DestroyObject(T*& pObject)
{
    if (pObject)
        pObject->Destroy(false);
    pObject = nullptr;
}
} // namespace

const char* const EkzFileMotionAnalysisHtr::smType = "HTR";
const char* const EkzFileMotionAnalysisHtr::smDel = " \t\r\n";
const char* const EkzFileMotionAnalysisHtr::smCom = "#";
// The position of a word here is its case number in ReadMain: moving or inserting an entry means
// renumbering that switch.
KToken EkzFileMotionAnalysisHtr::smMainT[] = {
    {"[Header]", 0}, {"[SegmentNames&Hierarchy]", 0}, {"[BasePosition]", 0}, {"[EndOfFile]", 0}, {"", 0}};
// Positions are the case numbers of ReadHeader; "ScaleFactor", the twelfth word, is the one its
// default case handles.
KToken EkzFileMotionAnalysisHtr::smHeaderT[] = {
    {"FileType", 0},       {"DataType", 0},           {"FileVersion", 0},      {"NumSegments", 0}, {"NumFrames", 0},
    {"DataFrameRate", 0},  {"EulerRotationOrder", 0}, {"CalibrationUnits", 0}, {"RotationUnits", 0},
    {"GlobalAxisofGravity", 0}, {"BoneLengthAxis", 0}, {"ScaleFactor", 0},      {"", 0}};
KToken EkzFileMotionAnalysisHtr::smFileTypeT[] = {{"htr", 0}, {"", 0}};
KToken EkzFileMotionAnalysisHtr::smDataTypeT[] = {{"HTRS", 0}, {"", 0}};
// Runs parallel to kOrders, letters reversed: "ZYX" at index 0 gives eOrderXYZ.
KToken EkzFileMotionAnalysisHtr::smEulerRotationOrderT[] = {{"ZYX", 0}, {"YXZ", 0}, {"XZY", 0}, {"ZXY", 0},
                                                            {"YZX", 0}, {"XYZ", 0}, {"", 0}};
KToken EkzFileMotionAnalysisHtr::smCalibrationUnitsT[] = {{"mm", 0}, {"cm", 0}, {"in", 0}, {"", 0}};
KToken EkzFileMotionAnalysisHtr::smRotationUnitsT[] = {{"Degrees", 0}, {"Radians", 0}, {"", 0}};
// The index doubles as a vector component: 0 for X, 1 for Y, 2 for Z. mBoneLengthAxis stores it
// directly.
KToken EkzFileMotionAnalysisHtr::smAxisT[] = {{"X", 0}, {"Y", 0}, {"Z", 0}, {"", 0}};

// ---------------------------------------------------------------------------------------------
// Segments

EkzHtrSegment::EkzHtrSegment()
    : mName{}, mParentName{}, mNode(nullptr), mCurves{}, mAnimCurves{}, mCurveNodes{}, mEndNode(nullptr)
{
}

// Both names are set or neither is: a null or a name over the limit leaves the two of them empty,
// and the caller gets no signal. The length test has to come before the copies, which have no
// bound of their own.
void EkzHtrSegment::Init(const char* pName, const char* pParentName)
{
    mName[0] = mParentName[0] = '\0';
    if (!pName || !pParentName || std::strlen(pName) > kNameMaximum || std::strlen(pParentName) > kNameMaximum)
        return;
    std::strcpy(mName, pName);
    std::strcpy(mParentName, pParentName);
}

// The angles are turned into a matrix here, so code that uses the base rotation later need not
// know the file's rotation order.
void EkzHtrSegment::SetBasePosition(const EkzVector4& pTranslation, const EkzVector4& pRotation, int pOrder)
{
    mBaseTranslation = pTranslation;
    mBaseRotation = RotationInOrder(pRotation, pOrder);
}

// Prepares the curves for AddFrame, which writes keys in place by index. It opens a key change on
// each curve that exists, and StopSampling must close it.
void EkzHtrSegment::StartSampling(int pFrameCount)
{
    for (KFCurve* lCurve : mCurves)
        if (lCurve)
        {
            lCurve->ResizeKeyBuffer(pFrameCount, false);
            lCurve->KeyModifyBegin();
        }
}

// Writes key pFrame of all nine curves. They lie in groups of three: 0 to 2 translation, 3 to 5
// rotation, 6 to 8 scaling, each as X, Y, Z. StartSampling must have been given a count above
// pFrame.
void EkzHtrSegment::AddFrame(int pFrame, const EkzTime& pTime, const EkzVector4& pTranslation,
                             const EkzVector4& pRotation, const EkzVector4& pScaling)
{
    for (int i = 0; i < 3; ++i)
    {
        EkzSetMotionKey(mCurves[i], pFrame, pTime, pTranslation[i]);
        EkzSetMotionKey(mCurves[3 + i], pFrame, pTime, pRotation[i]);
        EkzSetMotionKey(mCurves[6 + i], pFrame, pTime, pScaling[i]);
    }
}

// Counterpart of StartSampling. ReadFrames calls it after a bad frame line too, so that no curve
// is left in the middle of a key change.
void EkzHtrSegment::StopSampling(int)
{
    for (KFCurve* lCurve : mCurves)
        if (lCurve)
            lCurve->KeyModifyEnd();
}

// ---------------------------------------------------------------------------------------------
// Reading

EkzFileMotionAnalysisHtr::EkzFileMotionAnalysisHtr(bool pVerbose)
    : EkzTextFile(smType, smDel, smCom, true, pVerbose), mSegmentCount(0), mFrameCount(0), mBoneLengthAxis(1),
      mScaleFactor(1.0), mRotationOrder(EkzEuler::eOrderXYZ), mCalibrationScale(0.1), mRotationScale(1.0),
      mSection(-1), mSegmentIndex(0), mRootNode(nullptr), mCreatedStack(nullptr)
{
    // The token tables are static and shared by all readers; they are prepared here because Handle
    // looks words up in them.
    for (KToken* lTable : {smMainT, smHeaderT, smFileTypeT, smDataTypeT, smEulerRotationOrderT, smCalibrationUnitsT,
                           smRotationUnitsT, smAxisT})
        InitTokens(lTable);
}

EkzFileMotionAnalysisHtr::~EkzFileMotionAnalysisHtr()
{
    ClearSegments();
    Close();
}

// The two maps hold indices into mSegments and pointers to its records, so they have to be emptied
// together with it. DestroyCreated finds the scene objects through these records and must
// therefore run earlier if it is needed.
void EkzFileMotionAnalysisHtr::ClearSegments()
{
    for (int i = 0; i < mSegments.GetCount(); ++i)
        EkzDelete(mSegments[i]);
    mSegments.Clear();
    mSegmentByName.clear();
    mSegmentByNode.clear();
}

// Without import settings a base option counts as on, the same default as for a property that
// cannot be read.
bool EkzFileMotionAnalysisHtr::BaseOption(const char* pName) const
{
    return mIOSettings ? mIOSettings->GetBoolProp(pName, true) : true;
}

// A loop over section words with mSection as its state: -1 skips lines, 0 reads the header, 1 the
// hierarchy, 2 the base positions, and 100 means the base positions are complete. A section word
// switches the state; other text goes to the reader of the current state. On success the text
// still stands at the first frame block's name, which is where ReadFrames starts.
bool EkzFileMotionAnalysisHtr::ReadMain()
{
    FirstLine();
    mSection = -1;
    bool lHeader = false;
    bool lHierarchy = false;
    for (;;)
    {
        // Running out of text here means the frame blocks were not reached, so this is a failure
        // in every state.
        if (mEndOfFile)
            return false;
        switch (Handle(smMainT))
        {
        case 0:
            mSection = 0;
            lHeader = true;
            continue;
        case 1:
            // The form "Error(...) && false" reports the message and yields false whatever Error
            // returns.
            if (!lHeader)
                return Error("Header not found") && false;
            // A second hierarchy section starts over instead of adding to the records of the
            // first.
            ClearSegments();
            mSegmentIndex = 0;
            mSection = 1;
            lHierarchy = true;
            NextLine();
            continue;
        case 2:
            if (!lHierarchy)
                return Error("Hierarchy not found") && false;
            // ReadSegments stops by itself at the declared count, so this mainly catches a
            // hierarchy with too few lines. The base positions are matched by index and need the
            // full list.
            if (mSegments.GetCount() != mSegmentCount)
                return Error("Bad segment count") && false;
            mSection = 2;
            mSegmentIndex = 0;
            NextLine();
            continue;
        // The end word in front of the first frame block: there is nothing to key.
        case 3:
            return Error("Animation data not found") && false;
        default:
            break;
        }
        bool lGood = true;
        if (mSection == 0)
            lGood = ReadHeader();
        else if (mSection == 1)
            lGood = ReadSegments();
        else if (mSection == 2)
            lGood = ReadBasePosition();
        else if (mSection == 100)
            return true;
        else
            NextLine();
        if (!lGood)
            return false;
    }
}

// Goes through the header only, for values the import settings need before the real read. The
// result is true only if another section word follows the header and the ReadHeader call made
// there succeeds too; text that ends within the header gives false.
bool EkzFileMotionAnalysisHtr::ReadOptions()
{
    FirstLine();
    mSection = -1;
    bool lResult = false;
    while (!mEndOfFile)
    {
        const int lSection = Handle(smMainT);
        if (lSection == 0)
        {
            mSection = 0;
            continue;
        }
        if (lSection > 0)
        {
            lResult = mSection == 0 && ReadHeader();
            break;
        }
        if (mSection != 0)
        {
            NextLine();
            continue;
        }
        if (!ReadHeader())
            break;
    }
    // Done whether or not the header could be read.
    if (mIOSettings)
        mIOSettings->SetBoolProp(kReferenceNodeOption, true);
    return lResult;
}

// Handles one key and its value. It does not advance after a known key: the next pass finds no key
// in what is left of the line and moves on through the branch below. The same branch skips unknown
// keys.
bool EkzFileMotionAnalysisHtr::ReadHeader()
{
    if (mEndOfFile)
        return Error("Unexpected end of file") && false;
    const int lKey = Handle(smHeaderT);
    if (lKey < 0)
        return NextLine();
    int lValue = 0;
    switch (lKey)
    {
    case 0:
        return Handle(smFileTypeT) == 0 || (Error("Unknown file type") && false);
    case 1:
        return Handle(smDataTypeT) == 0 || (Error("Unknown data type") && false);
    case 2:
        // The version is read but not kept, so an unreadable one is just a warning.
        if (!GetInteger(lValue))
            Warning("Can't read version");
        return true;
    case 3:
        return GetInteger(mSegmentCount) || (Error("Can't read segment count") && false);
    case 4:
        if (!GetInteger(mFrameCount))
            return Error("Can't read frame count") && false;
        // A negative count becomes zero, so the option and the loops of ReadFrames start from a
        // count that is not below zero.
        if (mFrameCount < 0)
            mFrameCount = 0;
        if (mIOSettings)
            mIOSettings->SetIntProp(kFrameCountOption, mFrameCount);
        return true;
    case 5:
        if (!GetInteger(lValue))
            return Error("Can't read data frame rate") && false;
        // The rate is kept in the import settings, not in this object. ReadFrames gets its period
        // from them through EkzMotionFramesToRead, and uses 30 frames per second if there are no
        // settings.
        if (mIOSettings)
            mIOSettings->mImportInfo.SetTimeMode(EkzTime::eDefaultMode, lValue);
        return true;
    case 6:
        lValue = Handle(smEulerRotationOrderT);
        if (lValue < 0)
            return Error("Unknown euler rotation order") && false;
        mRotationOrder = kOrders[lValue];
        return true;
    case 7:
        lValue = Handle(smCalibrationUnitsT);
        // An unknown unit keeps the scale already set, which is that of millimetres unless an
        // earlier line changed it. Unknown rotation units, in contrast, end the read.
        if (lValue < 0)
            Warning("Unknown calibration units");
        else
            mCalibrationScale = kCalibrationScales[lValue];
        return true;
    case 8:
        lValue = Handle(smRotationUnitsT);
        if (lValue < 0)
            return Error("Unknown rotation units") && false;
        mRotationScale = kRotationScales[lValue];
        return true;
    case 9:
        // The axis is checked and then dropped; nothing is turned to match it.
        if (Handle(smAxisT) < 0)
            Warning("Unknown axis of gravity");
        return true;
    case 10:
        lValue = Handle(smAxisT);
        if (lValue < 0)
            return Error("Unknown bone length axis") && false;
        mBoneLengthAxis = lValue;
        return true;
    default:
        // Every length is divided by the factor: none that is zero or not finite.
        if (!GetDouble(mScaleFactor, 1.0) || mScaleFactor == 0.0 || !std::isfinite(mScaleFactor))
            return Error("Can't read scale factor") && false;
        return true;
    }
}

// Reads one "name parent" line into a new record. The record is added only after the advance to
// the next line worked, so a hierarchy line that ends the text fails without leaving a record.
bool EkzFileMotionAnalysisHtr::ReadSegments()
{
    if (mEndOfFile)
        return Error("Unexpected end of file") && false;
    char lName[kNameMaximum + 1];
    char lParent[kNameMaximum + 1];
    if (!GetString(lName, kNameMaximum))
        return Error("Can't read segment name") && false;
    if (!GetString(lParent, kNameMaximum))
        return Error("Can't read parent name") && false;
    if (!NextLine())
        return false;
    EkzHtrSegment* lSegment = EkzNew<EkzHtrSegment>();
    lSegment->Init(lName, lParent);
    mSegments.Add(lSegment);
    // emplace keeps the first entry: if a name occurs twice, both records exist, but lookups and
    // children go to the earlier one.
    mSegmentByName.emplace(lSegment->mName, mSegments.GetCount() - 1);
    // After the declared number of segments the state returns to skipping, so surplus lines are
    // passed over up to the next section word.
    if (++mSegmentIndex >= mSegmentCount)
        mSection = -1;
    return true;
}

// Base positions must come in the order of the hierarchy, as the record is chosen by mSegmentIndex
// and the name only confirms it. The bone length has to parse but is not stored.
bool EkzFileMotionAnalysisHtr::ReadBasePosition()
{
    if (mEndOfFile)
        return Error("Unexpected end of file") && false;
    char lName[kNameMaximum + 1];
    double lTranslation[3];
    double lRotation[3];
    double lLength = 0.0;
    if (!GetString(lName, kNameMaximum))
        return Error("Can't read segment name") && false;
    if (!GetVector(lTranslation, 1.0))
        return Error("Can't read segment base translation") && false;
    if (!GetVector(lRotation, 1.0))
        return Error("Can't read segment base rotation") && false;
    if (!GetDouble(lLength, 1.0))
        return Error("Can't read segment length") && false;
    if (!NextLine())
        return false;
    // The index test comes first because it guards the array access in the name comparison.
    if (mSegmentIndex >= mSegments.GetCount() || std::strcmp(mSegments[mSegmentIndex]->mName, lName) != 0)
        return false;
    // With millimetres and a scale factor of 2 this is 0.1 / 2 = 0.05, so a length of 100 becomes
    // 5. ReadFrame scales frame translations the same way, which keeps the two comparable.
    const double lScale = mCalibrationScale / mScaleFactor;
    const EkzVector4 lT(lTranslation[0] * lScale, lTranslation[1] * lScale, lTranslation[2] * lScale);
    const EkzVector4 lR(lRotation[0] * mRotationScale, lRotation[1] * mRotationScale, lRotation[2] * mRotationScale);
    mSegments[mSegmentIndex]->SetBasePosition(lT, lR, mRotationOrder);
    if (++mSegmentIndex >= mSegmentCount)
    {
        // Tells ReadMain to return at the next word that is not a section word.
        mSection = 100;
        mSegmentIndex = 0;
    }
    return true;
}

EkzHtrSegment* EkzFileMotionAnalysisHtr::GetSegmentByName(const char* pName) const
{
    if (!pName)
        return nullptr;
    const auto lFound = mSegmentByName.find(pName);
    return lFound == mSegmentByName.end() ? nullptr : mSegments[lFound->second];
}

// Knows only the nodes made for segments. An end node is not in the map and gives null, as does a
// null argument.
EkzHtrSegment* EkzFileMotionAnalysisHtr::GetSegmentByNode(const EkzNode* pNode) const
{
    const auto lFound = pNode ? mSegmentByNode.find(pNode) : mSegmentByNode.end();
    return lFound == mSegmentByNode.end() ? nullptr : lFound->second;
}

// Builds one skeleton node per segment and an extra end node under each leaf. ReadMain must have
// filled the records. The parent links are checked completely before the scene is touched, so a
// bad hierarchy returns false with nothing created.
bool EkzFileMotionAnalysisHtr::CreateNodes(EkzManager* pManager, EkzScene* pScene, EkzNode* pParentNode,
                                           const char* pTakeName)
{
    const int lCount = mSegments.GetCount();
    if (!pManager || !pScene || !pParentNode || lCount == 0)
        return false;
    // Parents first: each segment's parent index, then the tree walked from its one root.
    std::vector<int> lParents(static_cast<size_t>(lCount), -1);
    std::vector<std::vector<int>> lChildren(static_cast<size_t>(lCount));
    int lRoot = -1;
    for (int i = 0; i < lCount; ++i)
    {
        // A parent name that is not a segment, such as the "GLOBAL" that PrintHierarchy writes,
        // leaves the index at -1 and marks a root.
        const auto lFound = mSegmentByName.find(mSegments[i]->mParentName);
        if (lFound != mSegmentByName.end())
            lParents[static_cast<size_t>(i)] = lFound->second;
        const int lParent = lParents[static_cast<size_t>(i)];
        // A segment that names itself as parent is refused, and below so is a second root. With no
        // root at all, every segment has a parent and the links form a cycle.
        if (lParent == i)
            return false;
        if (lParent >= 0)
            lChildren[static_cast<size_t>(lParent)].push_back(i);
        else if (lRoot >= 0)
            return false;
        else
            lRoot = i;
    }
    if (lRoot < 0)
        return false;
    std::vector<int> lOrder;
    lOrder.reserve(static_cast<size_t>(lCount));
    lOrder.push_back(lRoot);
    // Breadth first. The list grows while it is walked, so it is indexed and its size read again
    // on each pass. Root 2 with children 0 and 1 gives the order 2, 0, 1.
    for (size_t k = 0; k < lOrder.size(); ++k)
        for (int lChild : lChildren[static_cast<size_t>(lOrder[k])])
            lOrder.push_back(lChild);
    // Segments the walk did not reach hang on a cycle of parents.
    if (static_cast<int>(lOrder.size()) != lCount)
        return false;

    const char* lTake = pTakeName ? pTakeName : "";
    // mCreatedStack is set only when the stack was missing, so DestroyCreated leaves a stack alone
    // that was already in the scene.
    if (!pScene->FindMember<EkzAnimStack>(lTake))
    {
        pScene->CreateAnimStack(lTake);
        mCreatedStack = pScene->FindMember<EkzAnimStack>(lTake);
    }
    pScene->ActiveAnimStackName.Set(EkzString(lTake));
    EkzAnimStack* lStack = pScene->FindMember<EkzAnimStack>(lTake);
    // ReadFrame asks for the same two options. The answers must not change between the two calls,
    // or the base position would be applied twice or not at all.
    const bool lTInOffset = BaseOption(kBaseTOption);
    const bool lRInPre = BaseOption(kBaseROption);
    for (int lIndex : lOrder)
    {
        EkzHtrSegment* lSegment = mSegments[lIndex];
        EkzNode* lNode = EkzNode::Create(pManager, lSegment->mName);
        EkzSkeleton* lSkeleton = EkzSkeleton::Create(pManager, "");
        lNode->SetNodeAttribute(lSkeleton);
        lSkeleton->SetSkeletonType(EkzSkeleton::eLimbNode);
        lSegment->mNode = lNode;
        mSegmentByNode.emplace(lNode, lSegment);
        const int lParent = lParents[static_cast<size_t>(lIndex)];
        // The parent's node already exists because lOrder lists parents before their children.
        if (lParent >= 0)
            mSegments[lParent]->mNode->AddChild(lNode);
        else
        {
            pParentNode->AddChild(lNode);
            mRootNode = lNode;
        }
        const EkzVector4& lT = lSegment->mBaseTranslation;
        if (lTInOffset)
            lNode->SetRotationOffset(EkzNode::eSourcePivot, lT);
        else
            lNode->LclTranslation.Set(EkzDouble3(lT[0], lT[1], lT[2]));
        // The angles come from the matrix and not from the file, whose angles follow the header's
        // rotation order.
        const EkzVector4 lR = lSegment->mBaseRotation.GetR();
        if (lRInPre)
        {
            lNode->SetRotationActive(true);
            lNode->SetPreRotation(EkzNode::eSourcePivot, lR);
        }
        else
            lNode->LclRotation.Set(EkzDouble3(lR[0], lR[1], lR[2]));
        // Without a stack the node keeps its base position but gets no curves.
        if (!lStack)
            continue;
        EkzAnimCurveNode* lCurveNodes[3] = {lNode->LclTranslation.GetCurveNode(lStack, true),
                                            lNode->LclRotation.GetCurveNode(lStack, true),
                                            lNode->LclScaling.GetCurveNode(lStack, true)};
        for (int c = 0; c < 3; ++c)
        {
            lSegment->mCurveNodes[c] = lCurveNodes[c];
            if (!lCurveNodes[c])
                continue;
            for (unsigned i = 0; i < 3; ++i)
            {
                EkzAnimCurve* lCurve = lCurveNodes[c]->GetCurve(i);
                // An existing curve of the channel is reused; a new one is made only where there
                // is none.
                if (!lCurve)
                    lCurve = lCurveNodes[c]->CreateCurve(lCurveNodes[c]->GetName(), kChannelNames[i]);
                // Same layout as AddFrame expects: rotation is group 1, so its Y curve is at 3 * 1
                // + 1 = 4.
                lSegment->mAnimCurves[3 * c + i] = lCurve;
                lSegment->mCurves[3 * c + i] = lCurve ? lCurve->GetKFCurve() : nullptr;
            }
        }
    }

    // Holds the longest segment name, the "_End" suffix and the terminator with room to spare.
    char lName[1024];
    for (int i = 0; i < lCount; ++i)
    {
        EkzHtrSegment* lSegment = mSegments[i];
        // Only leaves get an end node. This runs after the whole tree is linked, since before that
        // a parent could still look like a leaf.
        if (lSegment->mNode->GetChildCount() > 0)
            continue;
        std::snprintf(lName, sizeof(lName), "%s%s", lSegment->mName, "_End");
        EkzNode* lEnd = EkzNode::Create(pManager, lName);
        EkzSkeleton* lSkeleton = EkzSkeleton::Create(pManager, "");
        lEnd->SetNodeAttribute(lSkeleton);
        lSkeleton->SetSkeletonType(EkzSkeleton::eLimbNode);
        lSegment->mNode->AddChild(lEnd);
        lSegment->mEndNode = lEnd;
        SetLimitsEnd(lSegment);
    }
    return true;
}

// Writes the same position as local translation and as the default of the translation limits, so
// the two agree.
void EkzFileMotionAnalysisHtr::PlaceEndNode(EkzNode* pEndNode, const EkzVector4& pTranslation)
{
    EkzLimitsUtilities lLimits(pEndNode);
    lLimits.SetAuto(EkzLimitsUtilities::eTranslation, false);
    lLimits.SetAuto(EkzLimitsUtilities::eRotation, false);
    lLimits.SetEnable(EkzLimitsUtilities::eTranslation, true);
    pEndNode->LclTranslation.Set(EkzDouble3(pTranslation[0], pTranslation[1], pTranslation[2]));
    lLimits.SetDefault(EkzLimitsUtilities::eTranslation, pTranslation);
}

// Gives a leaf's end node its first position, along the bone length axis. With that axis at Y and
// an axis length of 5 it is put at 5 on Y. The call must follow the adding of the end node, which
// is then child 0. ReadFrames may move the node again.
void EkzFileMotionAnalysisHtr::SetLimitsEnd(EkzHtrSegment* pSegment)
{
    if (!pSegment || !pSegment->mNode || pSegment->mNode->GetChildCount() == 0)
        return;
    EkzVector4 lAxis;
    lAxis[mBoneLengthAxis >= 0 && mBoneLengthAxis < 3 ? mBoneLengthAxis : 1] =
        EkzLimitsUtilities(pSegment->mNode).GetAxisLength();
    PlaceEndNode(pSegment->mNode->GetChild(0), lAxis);
}

// Null means failure, but a message is given only when no word could be read. A word without
// brackets or with an unknown name gives null silently.
EkzHtrSegment* EkzFileMotionAnalysisHtr::ReadSegmentName()
{
    char lWord[kNameMaximum + 1];
    if (!GetString(lWord, kNameMaximum))
    {
        Error("Can't read frame name");
        return nullptr;
    }
    // The word is a segment's name in brackets.
    const size_t lLength = std::strlen(lWord);
    // The length test also protects the subtraction below: for a single "[" the size 1 - 2 would
    // wrap around. For "[Hips]" the six characters leave the four of "Hips".
    if (lLength < 2 || lWord[0] != '[' || lWord[lLength - 1] != ']')
        return nullptr;
    const auto lFound = mSegmentByName.find(std::string(lWord + 1, lLength - 2));
    return lFound == mSegmentByName.end() ? nullptr : mSegments[lFound->second];
}

// Parses one frame line and keys it at pFrame. The number at the start of the line must parse but
// does not choose the key, so keys follow the order of the lines.
bool EkzFileMotionAnalysisHtr::ReadFrame(EkzHtrSegment* pSegment, int pFrame, EkzTime pTime)
{
    int lNumber = 0;
    double lTranslation[3];
    double lRotation[3];
    double lScale = 0.0;
    if (!GetInteger(lNumber))
        return false;
    if (!GetVector(lTranslation, 1.0))
        return Error("Can't read frame translation") && false;
    if (!GetVector(lRotation, 1.0))
        return Error("Can't read frame rotation") && false;
    // The scale column is only checked: the scaling curves are keyed with 1 below whatever it
    // says.
    if (!GetDouble(lScale, 1.0))
        return Error("Can't read frame scaling") && false;
    const double lLength = mCalibrationScale / mScaleFactor;
    EkzVector4 lT(lTranslation[0] * lLength, lTranslation[1] * lLength, lTranslation[2] * lLength);
    // The frame values are relative to the base position. With a base Y of 10 and a frame Y of 2,
    // the key is 2 if the node carries the 10 as its offset, and 12 if it does not.
    if (!BaseOption(kBaseTOption))
        lT += pSegment->mBaseTranslation;
    EkzAMatrix lM = RotationInOrder(
        EkzVector4(lRotation[0] * mRotationScale, lRotation[1] * mRotationScale, lRotation[2] * mRotationScale),
        mRotationOrder);
    // The base rotation goes on the left, since the frame's rotation is given within the base's
    // axes. With the option on, the node's pre-rotation plays this part.
    if (!BaseOption(kBaseROption))
        lM = pSegment->mBaseRotation * lM;
    pSegment->AddFrame(pFrame, pTime, lT, lM.GetROnly(), EkzVector4(1.0, 1.0, 1.0, 1.0));
    return true;
}

// Moves leaves only. A node with children is left as it is and merely has to belong to a segment;
// if it does not, the result is false and ReadFrames fails.
bool EkzFileMotionAnalysisHtr::MinimizeRotationOffset(EkzNode* pNode, int)
{
    if (!pNode)
        return false;
    if (pNode->GetChildCount() > 0)
        return GetSegmentByNode(pNode) != nullptr;
    EkzNode* lParent = pNode->GetParent();
    EkzAMatrix lAxis;
    if (lParent)
        lAxis.SetR(EkzLimitsUtilities(lParent).GetRotationAxis());
    // The first row of the parent's axis matrix gives the direction and the node's own axis length
    // the distance. This replaces the position set by SetLimitsEnd.
    PlaceEndNode(pNode, lAxis.GetRow(0) * EkzLimitsUtilities(pNode).GetAxisLength());
    return true;
}

// Keys the curves from the frame blocks, then places the end nodes, filters the rotations and
// updates the channels. ReadMain and CreateNodes must have succeeded. Blocks are matched by name,
// so they need not follow the order of the hierarchy, but there must be as many as there are
// segments.
bool EkzFileMotionAnalysisHtr::ReadFrames(EkzNode*)
{
    EkzTime lStart(0);
    EkzTime lPeriod;
    lPeriod.SetSecondDouble(1.0 / 30.0);
    // lCount is how many frames get keys, while mFrameCount stays the number of lines each block
    // holds in the text.
    const int lCount = EkzMotionFramesToRead(mIOSettings, mFrameCount, lStart, lPeriod);
    // Every declared frame line of every segment must fit the rest of the file before any key
    // buffer is sized after the count.
    if (static_cast<EkzInt64>(mSegments.GetCount()) * mFrameCount * kLeastFrameLine > GetRemainingBytes() + 1)
        return false;

    for (int b = 0; b < mSegments.GetCount(); ++b)
    {
        EkzHtrSegment* lSegment = ReadSegmentName();
        if (!lSegment || !lSegment->mNode)
            return false;
        lSegment->StartSampling(lCount);
        bool lGood = true;
        // The name line is still current, so each pass advances first. With the default start and
        // a period of 1/30 second, frame 15 is keyed at 0.5 seconds.
        for (int i = 0; i < lCount && lGood; ++i)
            lGood = NextLine() && ReadFrame(lSegment, i, lStart + lPeriod * i);
        for (int i = lCount; i < mFrameCount && lGood; ++i)
            lGood = NextLine();
        lSegment->StopSampling(lCount);
        // No line is demanded after the last block, so text that ends right there is accepted.
        if (!lGood || (b + 1 < mSegments.GetCount() && !NextLine()))
            return false;
    }

    // End nodes, from the root segment's node down: nodes the read did not make never change.
    if (lCount >= 1 && mRootNode)
    {
        // A stack of nodes instead of recursion, so a deep hierarchy does not use up the call
        // stack. Children are pushed last to first and therefore come off first to last.
        std::vector<EkzNode*> lPending(1, mRootNode);
        while (!lPending.empty())
        {
            EkzNode* lNode = lPending.back();
            lPending.pop_back();
            if (!MinimizeRotationOffset(lNode, 0))
                return false;
            for (int i = lNode->GetChildCount(); i-- > 0;)
                lPending.push_back(lNode->GetChild(i));
        }
    }

    const int lFilter = KFCURVE_GetRotationFilterToApply();
    const bool lReduce = KFCURVE_GetUseConstantKeyReducer();
    for (int s = 0; s < mSegments.GetCount(); ++s)
    {
        EkzHtrSegment* lSegment = mSegments[s];
        KFCurve** lRotation = lSegment->mCurves + 3;
        // Both filters work on the three rotation curves together, so they are left out if one is
        // missing. 2 selects the unroll filter, 1 the gimbal filter, and other values select none.
        const bool lRotationCurves = lRotation[0] && lRotation[1] && lRotation[2];
        if (lRotationCurves && lFilter == 2)
        {
            KFCurveFilterUnroll lUnroll;
            lUnroll.Apply(lRotation, 3);
        }
        else if (lRotationCurves && lFilter == 1)
        {
            KFCurveFilterGimbleKiller lGimbal;
            lGimbal.Apply(lRotation, 3);
        }
        // Reduction comes after the filters, which thus see the keys as they were read.
        // Translation and rotation are reduced, scaling is not.
        if (lReduce)
        {
            ApplyConstantKeyReducer(lSegment->mCurves, nullptr);
            ApplyConstantKeyReducer(lRotation, nullptr);
        }
        for (int c = 0; c < 3; ++c)
        {
            EkzAnimCurveNode* lCurveNode = lSegment->mCurveNodes[c];
            for (unsigned j = 0; lCurveNode && j < 3; ++j)
            {
                EkzProperty lChannel = lCurveNode->GetChannel(j);
                KFCurve* lCurve = lSegment->mCurves[3 * c + j];
                if (lChannel.IsValid() && lCurve)
                {
                    // The null curve nodes above tell the reducer not to set channels; this loop
                    // does it for all nine curves instead, including those that kept their keys.
                    const double lValue = lCurve->GetValue();
                    lChannel.Set(&lValue, eEkzDouble);
                }
            }
        }
    }
    return true;
}

// Records the base positions as a pose, independent of where the base options put them on the
// nodes. It takes the nodes from the records, so CreateNodes must have run. If a node cannot be
// added, the half-filled pose is destroyed.
bool EkzFileMotionAnalysisHtr::StoreRestPose(EkzManager* pManager, EkzScene& pScene, const char* pName)
{
    if (!pManager)
        return false;
    const EkzString lName = EkzString(pName ? pName : "") + "_RESTPOSE";
    EkzPose* lPose = EkzPose::Create(pManager, lName.Buffer());
    for (int i = 0; i < mSegments.GetCount(); ++i)
    {
        const EkzHtrSegment* lSegment = mSegments[i];
        const EkzMatrix lMatrix(lSegment->mBaseTranslation, lSegment->mBaseRotation.GetR(), EkzVector4(1.0, 1.0, 1.0));
        if (lPose->Add(lSegment->mNode, lMatrix, true, true) == -1)
        {
            lPose->Destroy(false);
            return false;
        }
    }
    return pScene.AddPose(lPose);
}

// Builds the name with the same suffix as StoreRestPose, so the two must be changed together. The
// first pose with that name is returned, or null.
EkzPose* EkzFileMotionAnalysisHtr::RetrieveRestPose(EkzScene& pScene, const char* pName)
{
    const EkzString lName = EkzString(pName ? pName : "") + "_RESTPOSE";
    for (int i = 0; i < pScene.GetPoseCount(); ++i)
        if (EkzPose* lPose = pScene.GetPose(i))
            if (lName == lPose->GetName())
                return lPose;
    return nullptr;
}

// Undoes CreateNodes while the segment records still exist. The records themselves stay, with
// their scene pointers cleared, so a second call finds nothing to destroy.
void EkzFileMotionAnalysisHtr::DestroyCreated()
{
    // What an object owns goes first: curves, curve nodes, attributes, then the nodes.
    for (int i = 0; i < mSegments.GetCount(); ++i)
    {
        EkzHtrSegment* lSegment = mSegments[i];
        for (EkzAnimCurve*& lCurve : lSegment->mAnimCurves)
            DestroyObject(lCurve);
        for (EkzAnimCurveNode*& lCurveNode : lSegment->mCurveNodes)
            DestroyObject(lCurveNode);
        // The end node is a child of the segment's node and goes before it.
        for (EkzNode** lNode : {&lSegment->mEndNode, &lSegment->mNode})
        {
            if (!*lNode)
                continue;
            // The attribute must be fetched while its node still exists.
            EkzNodeAttribute* lAttribute = (*lNode)->GetNodeAttribute();
            DestroyObject(lAttribute);
            DestroyObject(*lNode);
        }
        // These pointers were obtained from the curves destroyed above, so they are cleared and
        // not destroyed a second time.
        for (KFCurve*& lCurve : lSegment->mCurves)
            lCurve = nullptr;
    }
    mSegmentByNode.clear();
    if (mCreatedStack)
    {
        // The layer is looked up through the stack and so has to be taken before the stack goes.
        EkzAnimLayer* lLayer = mCreatedStack->GetMember<EkzAnimLayer>(0);
        DestroyObject(lLayer);
        DestroyObject(mCreatedStack);
    }
    mRootNode = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Writing

void EkzFileMotionAnalysisHtr::PrintHeader(int pSegmentCount, int pFrameCount, int pFrameRate)
{
    // Units, axes and rotation order are fixed text. Nothing here converts, so callers must pass
    // millimetres and degrees that fit the ZYX order to the methods below. ReadMain needs the
    // sections in the order header, hierarchy, base positions, frame blocks.
    Print(0, "[Header]\n");
    Print(0, "FileType HTR\n");
    Print(0, "DataType HTRS\n");
    Print(0, "FileVersion 1\n");
    Print(0, "NumSegments %d\n", pSegmentCount);
    Print(0, "NumFrames %d\n", pFrameCount);
    Print(0, "DataFrameRate %d\n", pFrameRate);
    Print(0, "EulerRotationOrder ZYX\n");
    Print(0, "CalibrationUnits mm\n");
    Print(0, "RotationUnits Degrees\n");
    Print(0, "GlobalAxisofGravity Y\n");
    Print(0, "BoneLengthAxis Y\n");
    Print(0, "ScaleFactor 1.0\n");
}

void EkzFileMotionAnalysisHtr::PrintHierarchyHeader()
{
    Print(0, "[SegmentNames&Hierarchy]\n");
}

// A null parent marks the root. The reader looks "GLOBAL" up like any other name and, finding no
// such segment, takes the line as the root.
void EkzFileMotionAnalysisHtr::PrintHierarchy(const char* pChild, const char* pParent)
{
    Print(0, "%s\t%s\n", pChild, pParent ? pParent : "GLOBAL");
}

void EkzFileMotionAnalysisHtr::PrintBasePositionHeader()
{
    Print(0, "[BasePosition]\n");
}

// Name, translation, rotation and length in the column order ReadBasePosition parses. These lines
// must repeat the order of the hierarchy lines, because the reader compares the names one by one.
void EkzFileMotionAnalysisHtr::PrintBasePosition(const char* pName, EkzVector4 pTranslation, EkzVector4 pRotation,
                                                 double pLength)
{
    Print(0, "%s\t%.10g\t%.10g\t%.10g\t%.10g\t%.10g\t%.10g\t%.10g\n", pName, pTranslation[0], pTranslation[1],
          pTranslation[2], pRotation[0], pRotation[1], pRotation[2], pLength);
}

// The brackets are what ReadSegmentName strips to find the segment. The frame lines that follow
// must be as many as the count given to PrintHeader.
void EkzFileMotionAnalysisHtr::PrintAnimationHeader(const char* pName)
{
    Print(0, "[%s]\n", pName);
}

// Eight columns, as ReadFrame expects: the frame number, three translations, three rotations and a
// scale that is fixed at 1.0.
void EkzFileMotionAnalysisHtr::PrintAnimation(int pFrame, EkzVector4 pTranslation, EkzVector4 pRotation)
{
    Print(0, "%d\t%.10g\t%.10g\t%.10g\t%.10g\t%.10g\t%.10g\t1.0\n", pFrame, pTranslation[0], pTranslation[1],
          pTranslation[2], pRotation[0], pRotation[1], pRotation[2]);
}

// Belongs after the last frame block: if ReadMain meets this word before any frames, it reports
// that animation data is missing.
void EkzFileMotionAnalysisHtr::PrintFooter()
{
    Print(0, "[EndOfFile]\n");
}
