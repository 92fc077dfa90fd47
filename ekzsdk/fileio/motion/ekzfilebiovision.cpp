/*
 * Parses a BVH text file into a flat list of joints, builds skeleton nodes and animation curves
 * from that list, and prints the same format. For a full import, ReadMain comes first and stops on
 * the "Frame Time:" line, CreateNodes then gives the joints their nodes and curves, and ReadFrames
 * takes one line per frame from there and keys the curves. The steps share mJoints, kept in file
 * order, so a parent always stands before its children and the values of a frame line can be dealt
 * out by walking the list. ReadOptions reads the motion header alone, to fill the import settings.
 */
#include "ekzsdk/fileio/motion/ekzfilebiovision.h"

#include "ekzsdk/core/arch/ekzalloc.h"
#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/math/ekzaffinematrix.h"
#include "ekzsdk/core/math/ekzquaternion.h"
#include "ekzsdk/core/math/ekztransforms.h"
#include "ekzsdk/fileio/ekziosettings.h"
#include "ekzsdk/scene/animation/ekzanimcurve.h"
#include "ekzsdk/scene/animation/ekzanimcurvenode.h"
#include "ekzsdk/scene/animation/ekzanimlayer.h"
#include "ekzsdk/scene/animation/ekzanimstack.h"
#include "ekzsdk/scene/animation/kfcurve.h"
#include "ekzsdk/scene/animation/kfcurvefilter.h"
#include "ekzsdk/scene/animation/kfcurveglobal.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekzlimitsutilities.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekzskeleton.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
// The count and the rate pass through the settings: ReadMotionHeader stores what the file says and
// EkzMotionFramesToRead fetches it again, so a caller can change it in between.
const char* const kFrameRateOption = "Import|AdvOptGrp|FileFormat|Motion_Base|MotionFrameRate";
const char* const kFrameCountOption = "Import|AdvOptGrp|FileFormat|Motion_Base|MotionFrameCount";
const char* const kStartOption = "Import|AdvOptGrp|FileFormat|Motion_Base|MotionStart";
const char* const kReferenceNodeOption = "Import|AdvOptGrp|FileFormat|Biovision_BVH|MotionCreateReferenceNode";
const char* const kChannelNames[3] = {"X", "Y", "Z"};

// Tests the three coordinates only; the fourth component does not count.
bool IsFinite(const EkzVector4& pVector)
{
    return std::isfinite(pVector[0]) && std::isfinite(pVector[1]) && std::isfinite(pVector[2]);
}

// Key i in place, with the engine's default key: cubic, automatic tangent, default weights.
void SetKey(KFCurve* pCurve, int pIndex, const EkzTime& pTime, double pValue)
{
    // CreateNodes leaves a null where no curve could be had, so a missing curve is skipped here
    // instead of at every call.
    if (!pCurve)
        return;
    const float lValue = static_cast<float>(pValue);
    // Appending gives the same key and shares the default attribute.
    if (pIndex == pCurve->KeyGetCount() && pCurve->KeyAppendFast(pTime, lValue) == pIndex)
        return;
    // Reached when pIndex is not the next free position, or when the append did not land on it:
    // the key is then written over that index.
    KFCurveKey lKey;
    lKey.Set(pTime, lValue, KFCURVE_INTERPOLATION_CUBIC, KFCURVE_TANGEANT_AUTO, 0.0f, 0.0f, 0, 1.0f / 3.0f,
             1.0f / 3.0f, 0.0f, 0.0f);
    pCurve->KeySet(pIndex, lKey);
}

// Takes three curves, the translation or the rotation triple of a joint. Each call needs a
// CloseCurves on the same triple once the keys are in.
void OpenCurves(KFCurve** pCurves, int pKeyCount)
{
    for (int i = 0; i < 3; ++i)
        if (pCurves[i])
        {
            pCurves[i]->ResizeKeyBuffer(pKeyCount, false);
            pCurves[i]->KeyModifyBegin();
        }
}

void CloseCurves(KFCurve** pCurves)
{
    for (int i = 0; i < 3; ++i)
        if (pCurves[i])
            pCurves[i]->KeyModifyEnd();
}

// The filters are handed all three curves at once, so a triple with a gap is left unfiltered.
bool HasCurves(KFCurve* const* pCurves)
{
    return pCurves[0] && pCurves[1] && pCurves[2];
}
} // namespace

const char* EkzFileBiovision::smType = "BioVision";
const char* EkzFileBiovision::smDel = " \t\r\n";
const char* EkzFileBiovision::smCom = "";
// In these tables the position of a word is the number Handle returns for it, and the switches and
// comparisons below use those numbers. Moving an entry changes their meaning; the empty word ends
// each table.
KToken EkzFileBiovision::smMain[] = {{"HIERARCHY", 0}, {"MOTION", 0}, {"", 0}};
KToken EkzFileBiovision::smHierarchy[] = {{"ROOT", 0}, {"", 0}};
KToken EkzFileBiovision::smJoint[] = {{"{", 0},        {"OFFSET", 0}, {"CHANNELS", 0}, {"JOINT", 0},
                                      {"End Site", 0}, {"}", 0},      {"", 0}};
// Positions come first and rotations second, both in X, Y, Z order: SetFrame uses an index below 3
// as a translation axis and subtracts 3 from the others to get the rotation axis.
KToken EkzFileBiovision::smChannels[] = {{"Xposition", 0}, {"Yposition", 0}, {"Zposition", 0}, {"Xrotation", 0},
                                         {"Yrotation", 0}, {"Zrotation", 0}, {"", 0}};
KToken EkzFileBiovision::smMotion[] = {{"Frames:", 0}, {"Frame Time:", 0}, {"", 0}};

// ---------------------------------------------------------------------------------------------
// Joints

EkzBVHJoint::EkzBVHJoint()
    : mParent(nullptr), mChannelCount(0), mChannels{0, 0, 0, 0, 0, 0}, mIsEndSite(false), mNode(nullptr),
      mCurves{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}, mCurveNodes{nullptr, nullptr}
{
}

// pValues points at this joint's first value in the frame line and must hold mChannelCount values.
// With channels Zrotation Xrotation Yrotation and values 90 10 20, the indexes are 5, 3, 4 and the
// result is Rz(90) * Rx(10) * Ry(20).
void EkzBVHJoint::SetFrame(const double* pValues)
{
    // A position channel replaces the offset on its axis and does not add to it; axes without a
    // channel keep the offset. Offset 0 10 0 with a lone Xposition of 3 gives 3 10 0.
    mTranslation = mOffset;
    EkzAMatrix lRotation;
    for (int k = 0; k < mChannelCount; ++k)
    {
        const int lChannel = mChannels[k];
        if (lChannel < 3)
        {
            mTranslation[lChannel] = pValues[k];
            continue;
        }
        // The first rotation channel listed is the outermost.
        EkzVector4 lAngles;
        lAngles[lChannel - 3] = pValues[k];
        EkzAMatrix lAxis;
        lAxis.SetROnly(lAngles);
        lRotation = lRotation * lAxis;
    }
    // Whatever order the file lists, the curves hold one X, Y, Z triple, so the product is turned
    // back into angles.
    mRotation = lRotation.GetR();
}

// Call it right after SetFrame, with frames in rising order from 0, since each rotation is fitted
// to the one before.
void EkzBVHJoint::AddFrame(int pFrame, const EkzTime& pTime)
{
    // Other joints get no translation keys and keep the fixed translation CreateNodes gave the
    // node. ReadFrames opens and closes the translation curves by the same test.
    if (mChannelCount == 6)
        for (int i = 0; i < 3; ++i)
            SetKey(mCurves[i], pFrame, pTime, mTranslation[i]);
    if (pFrame > 0)
    {
        // Angles taken from a matrix can jump by a full turn, as from 179 to -179; the continuous
        // form is 181, which keeps the curve from swinging back through zero.
        EkzVector4 lContinuous;
        EkzGetContinuousRotation(lContinuous, mRotation, mPreviousRotation);
        mRotation = lContinuous;
    }
    // The adjusted angles are kept, not the raw ones, so a joint that goes on turning can pass 360
    // degrees without a jump.
    mPreviousRotation = mRotation;
    for (int i = 0; i < 3; ++i)
        SetKey(mCurves[3 + i], pFrame, pTime, mRotation[i]);
}

void ApplyConstantKeyReducer(KFCurve** pCurves, EkzAnimCurveNode* pCurveNode)
{
    if (!pCurves || !HasCurves(pCurves))
        return;
    KFCurveFilterConstantKeyReducer lReducer;
    lReducer.Apply(pCurves, 3);
    if (!pCurveNode)
        return;
    // A curve the reducer has emptied holds its constant only as the curve's own value. It is
    // copied to the matching channel of the curve node; curves that still have keys are left
    // alone.
    for (unsigned j = 0; j < 3; ++j)
    {
        if (pCurves[j]->KeyGetCount() > 0)
            continue;
        EkzProperty lChannel = pCurveNode->GetChannel(j);
        if (lChannel.IsValid())
        {
            const float lValue = pCurves[j]->GetValue();
            lChannel.Set(&lValue, eEkzFloat);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// File

EkzFileBiovision::EkzFileBiovision(bool pVerbose)
    : EkzTextFile(smType, smDel, smCom, true, pVerbose), mKeyLayer(nullptr), mTotalChannelCount(0), mFrameCount(0),
      mFrameTime(0.0)
{
}

EkzFileBiovision::~EkzFileBiovision()
{
    ClearJoints();
}

// mJoints owns the joints, while mParent and mChildren are plain links into the same list, so one
// flat loop frees each joint once.
void EkzFileBiovision::ClearJoints()
{
    for (int i = 0; i < mJoints.GetCount(); ++i)
        EkzDelete(mJoints[i]);
    mJoints.Clear();
    // ReadChannels adds to this total; without the reset a second read would expect the values of
    // both reads on every frame line.
    mTotalChannelCount = 0;
}

// The joint is listed before its block is read, so one left half read by an error is still freed
// by ClearJoints. It also puts parents ahead of their children.
EkzBVHJoint* EkzFileBiovision::NewJoint(EkzBVHJoint* pParent)
{
    EkzBVHJoint* lJoint = EkzNew<EkzBVHJoint>();
    lJoint->mParent = pParent;
    mJoints.Add(lJoint);
    if (pParent)
        pParent->mChildren.Add(lJoint);
    return lJoint;
}

bool EkzFileBiovision::ReadMain()
{
    // A second read of the same file starts over.
    ClearJoints();
    FirstLine();
    InitTokens(smMain);
    for (;;)
    {
        if (mEndOfFile)
            return false;
        switch (Handle(smMain))
        {
        case 0:
            // ReadHierarchy stops on the closing brace of the root, and the last NextLine steps
            // past it. The loop then accepts another HIERARCHY block, which adds a further tree to
            // the list.
            if (!NextLine() || !ReadHierarchy() || !NextLine())
                return false;
            break;
        case 1:
            // The cursor stays on the frame time line; ReadFrames calls NextLine before each frame
            // and so starts on the first one.
            return NextLine() && ReadMotionHeader();
        default:
            return false;
        }
    }
}

// Skips every line up to MOTION without building joints, so the rate and frame count can be had
// without parsing the hierarchy.
bool EkzFileBiovision::ReadOptions()
{
    FirstLine();
    InitTokens(smMain);
    bool lResult = false;
    while (!mEndOfFile)
    {
        if (Handle(smMain) == 1)
        {
            lResult = NextLine() && ReadMotionHeader();
            break;
        }
        NextLine();
    }
    // Set whether or not a motion header was found.
    if (mIOSettings)
        mIOSettings->SetBoolProp(kReferenceNodeOption, true);
    return lResult;
}

bool EkzFileBiovision::ReadHierarchy()
{
    return Handle(smHierarchy) == 0 && ReadRoot();
}

bool EkzFileBiovision::ReadRoot()
{
    // The channels of every tree are counted: frame lines carry them all.
    EkzBVHJoint* lRoot = NewJoint(nullptr);
    return ReadJointHead(lRoot) && ReadBody(lRoot);
}

// Expects the "JOINT" word to be consumed already, and returns on the closing brace of the block,
// not past it.
bool EkzFileBiovision::ReadJoint(EkzBVHJoint* pParent)
{
    EkzBVHJoint* lJoint = NewJoint(pParent);
    return ReadJointHead(lJoint) && ReadBody(lJoint);
}

// Starts at the name and demands the brace, the OFFSET line and the CHANNELS line in exactly that
// order. On success the cursor is on the first line after the channels, where ReadBody takes over.
bool EkzFileBiovision::ReadJointHead(EkzBVHJoint* pJoint)
{
    // The limit passed is 127, one less than the buffer, which leaves a byte for the terminating
    // zero. A joint without a name is accepted.
    char lName[128];
    if (GetString(lName, static_cast<int>(sizeof(lName)) - 1))
        pJoint->mName = lName;
    return NextLine() && Handle(smJoint) == 0 && NextLine() && ReadOffset(pJoint) && NextLine() &&
           ReadChannels(pJoint) && NextLine();
}

// Walks nested blocks in a loop, without recursion. For root A holding B, which holds an end site:
// "JOINT" makes B current at depth 1, the end site is consumed whole, the next "}" returns to A at
// depth 0, and the last one ends the call.
bool EkzFileBiovision::ReadBody(EkzBVHJoint* pJoint)
{
    // The joint whose block is being read; a "JOINT" line descends, its "}" comes back up.
    EkzBVHJoint* lCurrent = pJoint;
    int lDepth = 0;
    for (;;)
    {
        if (mEndOfFile)
            return false;
        switch (Handle(smJoint))
        {
        case 4:
            // ReadEndSite stops on its own closing brace and NextLine passes it, so that brace is
            // never taken for the end of the current joint.
            if (!ReadEndSite(lCurrent) || !NextLine())
                return false;
            break;
        case 3:
        {
            // Counts the joints open below pJoint, not the joints read: siblings do not add up,
            // because each closing brace takes one off.
            if (++lDepth > sMaxDepth)
                return false;
            EkzBVHJoint* lChild = NewJoint(lCurrent);
            if (!ReadJointHead(lChild))
                return false;
            lCurrent = lChild;
            break;
        }
        case 5:
            // The caller advances past the brace of the block it asked for.
            if (lCurrent == pJoint)
                return true;
            lCurrent = lCurrent->mParent;
            --lDepth;
            if (!NextLine())
                return false;
            break;
        default:
            return false;
        }
    }
}

// An end site becomes a joint of its own, so that its offset can give the last bone a direction.
// It has no CHANNELS line and takes no values from a frame.
bool EkzFileBiovision::ReadEndSite(EkzBVHJoint* pParent)
{
    EkzBVHJoint* lSite = NewJoint(pParent);
    // CreateNodes names the node after the parent instead: below "Hand" it becomes "Hand_End".
    lSite->mName = "End";
    lSite->mIsEndSite = true;
    return NextLine() && Handle(smJoint) == 0 && NextLine() && ReadOffset(lSite) && NextLine() &&
           Handle(smJoint) == 5;
}

bool EkzFileBiovision::ReadOffset(EkzBVHJoint* pJoint)
{
    if (mEndOfFile || Handle(smJoint) != 1)
        return false;
    double lValues[3];
    if (!GetVector(lValues, 1.0))
        return false;
    pJoint->mOffset = EkzVector4(lValues[0], lValues[1], lValues[2], 0.0);
    return IsFinite(pJoint->mOffset);
}

bool EkzFileBiovision::ReadChannels(EkzBVHJoint* pJoint)
{
    if (mEndOfFile || Handle(smJoint) != 2)
        return false;
    int lCount = 0;
    // mChannels has six slots, which bounds the count; the last test keeps the running total from
    // overflowing an int.
    if (!GetInteger(lCount) || lCount < 0 || lCount > 6 || mTotalChannelCount > INT_MAX - lCount)
        return false;
    pJoint->mChannelCount = lCount;
    mTotalChannelCount += lCount;
    for (int i = 0; i < lCount; ++i)
    {
        // Channels are kept in the order listed, as the values of a frame line follow that order
        // and the rotations are multiplied in it.
        const int lChannel = Handle(smChannels);
        if (lChannel < 0)
            return false;
        pJoint->mChannels[i] = lChannel;
    }
    return true;
}

bool EkzFileBiovision::ReadMotionHeader()
{
    InitTokens(smMotion);
    if (mEndOfFile)
        return false;
    if (Handle(smMotion) != 0 || !GetInteger(mFrameCount) || !NextLine() || Handle(smMotion) != 1 ||
        !GetDouble(mFrameTime, 1.0))
        return false;
    if (mFrameCount < 0)
        mFrameCount = 0;
    // A rate that is no 32-bit integer counts as no rate, as a zero frame time does.
    double lRate = -1.0;
    // The upper bound shuts out infinity, and a NaN fails both comparisons.
    if (mFrameTime > 0.0 && mFrameTime < std::numeric_limits<double>::max())
    {
        const double lExact = 1.0 / mFrameTime;
        double lWhole = 0.0;
        const double lFraction = std::modf(lExact, &lWhole);
        // Rounds to the nearest whole rate, an exact half going down. A frame time of 0.0333333
        // gives 30.00003 and so 30; 0.4 gives 2.5 and so 2.
        lRate = lFraction > 0.5 ? lWhole + 1.0 : lWhole;
        if (lRate > INT_MAX)
            lRate = -1.0;
    }
    if (lRate >= 0.0)
    {
        if (mIOSettings)
            mIOSettings->mImportInfo.SetTimeMode(EkzTime::eDefaultMode, lRate);
    }
    else
        mFrameTime = 1.0 / (mIOSettings ? mIOSettings->GetDoubleProp(kFrameRateOption, 0.0) : 0.0);
    if (mIOSettings)
        mIOSettings->SetIntProp(kFrameCountOption, mFrameCount);
    return true;
}

// Needs the joints from ReadMain and must run before ReadFrames, which keys the curves stored
// here.
bool EkzFileBiovision::CreateNodes(EkzManager* pManager, EkzScene* pScene, EkzNode* pParentNode,
                                   const char* pTakeName)
{
    if (!pManager || !pScene || !pParentNode)
        return false;
    const char* lTake = pTakeName ? pTakeName : "";
    pScene->CreateAnimStack(lTake);
    pScene->ActiveAnimStackName.Set(EkzString(lTake));
    // Without a stack the nodes are still made, but no curves; SetKey and the curve helpers then
    // pass over the null entries.
    EkzAnimStack* lStack = pScene->FindMember<EkzAnimStack>(lTake);
    mKeyLayer = lStack ? lStack->GetMember<EkzAnimLayer>() : nullptr;

    // List order guarantees that the parent's node exists by the time a child is attached to it.
    for (int j = 0; j < mJoints.GetCount(); ++j)
    {
        EkzBVHJoint* lJoint = mJoints[j];
        EkzString lName = lJoint->mName;
        if (lJoint->mIsEndSite && lJoint->mParent)
            lName = EkzString(lJoint->mParent->mName) + "_End";
        EkzNode* lNode = EkzNode::Create(pManager, lName.Buffer());
        EkzSkeleton* lSkeleton = EkzSkeleton::Create(pManager, "");
        lNode->SetNodeAttribute(lSkeleton);
        lSkeleton->SetSkeletonType(EkzSkeleton::eLimbNode);
        lJoint->mNode = lNode;

        if (lJoint->mParent)
        {
            lJoint->mTranslation = lJoint->mOffset;
            lJoint->mParent->mNode->AddChild(lNode);
        }
        else
        {
            // The root node starts at the origin of pParentNode; its OFFSET is used only by
            // SetFrame, for position axes that no channel drives.
            lJoint->mTranslation = EkzVector4();
            pParentNode->AddChild(lNode);
        }
        lNode->LclTranslation.Set(
            EkzDouble3(lJoint->mTranslation[0], lJoint->mTranslation[1], lJoint->mTranslation[2]));
        lNode->LclRotation.Set(EkzDouble3(lJoint->mRotation[0], lJoint->mRotation[1], lJoint->mRotation[2]));

        if (!lJoint->mIsEndSite && lStack)
        {
            EkzAnimCurveNode** lCurveNodes = lJoint->mCurveNodes;
            lCurveNodes[0] = lNode->LclTranslation.GetCurveNode(lStack, true);
            lCurveNodes[1] = lNode->LclRotation.GetCurveNode(lStack, true);
            for (int c = 0; c < 2; ++c)
            {
                if (!lCurveNodes[c])
                    continue;
                for (unsigned i = 0; i < 3; ++i)
                {
                    EkzAnimCurve* lCurve = lCurveNodes[c]->GetCurve(i);
                    if (!lCurve)
                        lCurve = lCurveNodes[c]->CreateCurve(lCurveNodes[c]->GetName(), kChannelNames[i]);
                    // Translation fills slots 0 to 2 and rotation 3 to 5, so c = 1 with i = 2 is
                    // the Z rotation in slot 5. ReadFrames passes mCurves + 3 for the rotation
                    // triple.
                    lJoint->mCurves[3 * c + i] = lCurve ? lCurve->GetKFCurve() : nullptr;
                }
            }
        }

        if (!lJoint->mParent)
            continue;
        EkzLimitsUtilities lLimits(lNode);
        lLimits.SetAuto(EkzLimitsUtilities::eTranslation, false);
        lLimits.SetDefault(EkzLimitsUtilities::eTranslation, lJoint->mOffset);
        if (lJoint->mChildren.GetCount() == 1)
        {
            // The bone points from the joint to its only child: pre- and post-rotation turn X
            // along it.
            EkzVector4 lDirection = lJoint->mChildren[0]->mOffset;
            const double lLength = lDirection.Length();
            if (lLength > 0.0)
            {
                lDirection = lDirection / lLength;
                // The shortest turn from X to the unit direction d: the vector part is the cross
                // product of X and d, the scalar part 1 plus their dot product. For d = (0, 1, 0)
                // this is (0, 0, 1, 1), a quarter turn about Z before scaling.
                EkzQuaternion lTurn(0.0, -lDirection[2], lDirection[1], 1.0 + lDirection[0]);
                // For a bone along -X all four components vanish and no axis is defined, so a half
                // turn about Z is used.
                if (std::fabs(lTurn[3]) < 1e-9)
                    lTurn = EkzQuaternion(0.0, 0.0, 1.0, 0.0);
                EkzAMatrix lMatrix;
                lMatrix.SetQ(lTurn);
                const EkzVector4 lAngles = lMatrix.GetR();
                lLimits.SetAuto(EkzLimitsUtilities::eRotation, false);
                lLimits.SetDefault(EkzLimitsUtilities::eRotation, lAngles);
                lLimits.SetRotationAxis(lAngles);
                lLimits.SetRotationType(EkzLimitsUtilities::eSphericRotation);
                const EkzVector4 lMin(-180.0, -150.0, -150.0);
                EkzVector4 lMax = lMin;
                lMax[0] = 150.0;
                lLimits.SetMin(EkzLimitsUtilities::eRotation, lMin);
                lLimits.SetMax(EkzLimitsUtilities::eRotation, lMax);
            }
        }
        else if (lJoint->mIsEndSite)
            lLimits.SetAuto(EkzLimitsUtilities::eRotation, false);
    }
    return true;
}

// Tells whether a plain curve-node lookup would find the layer the curves were made on. When it is
// false, KeyedCurveNode does the lookup.
bool EkzFileBiovision::CurrentLayerIsKeyLayer() const
{
    // The first joint with a node stands for all: every node is in the scene the nodes were made in.
    EkzNode* lNode = nullptr;
    for (int j = 0; j < mJoints.GetCount() && !lNode; ++j)
        if (!mJoints[j]->mIsEndSite)
            lNode = mJoints[j]->mNode;
    EkzScene* lScene = lNode ? lNode->GetScene() : nullptr;
    if (!mKeyLayer || !lScene || !lNode->LclRotation.GetAnimationEvaluator())
        return false;
    // The current stack falls back on the scene's first one by itself; its first layer is the one a
    // property's curve-node lookup picks.
    EkzAnimStack* lStack = lScene->GetCurrentAnimationStack();
    return lStack && lStack->GetMember<EkzAnimLayer>() == mKeyLayer;
}

// pIndex 0 is translation, 1 rotation. The joint must have its node. The result may be null, which
// ApplyConstantKeyReducer accepts.
EkzAnimCurveNode* EkzFileBiovision::KeyedCurveNode(EkzBVHJoint* pJoint, int pIndex, bool pOnKeyLayer) const
{
    // On the layer they were made on the curve nodes are those just made: no lookup, which would
    // leave an evaluator lookup record on each property.
    if (pOnKeyLayer)
        return pJoint->mCurveNodes[pIndex];
    EkzNode* lNode = pJoint->mNode;
    return pIndex == 0 ? lNode->LclTranslation.GetCurveNode(false) : lNode->LclRotation.GetCurveNode(false);
}

// Fewer than pCount values, or one that is not finite, fails the frame. Extra values are ignored,
// since the next frame starts with NextLine.
bool EkzFileBiovision::ReadOneFrame(double* pValues, int pCount)
{
    for (int i = 0; i < pCount; ++i)
        if (!GetDouble(pValues[i], 1.0) || !std::isfinite(pValues[i]))
            return false;
    return true;
}

// True only when every frame asked for was read. On a short or broken file the frames before the
// fault stay keyed and the curves are still closed and filtered.
bool EkzFileBiovision::ReadFrames()
{
    EkzTime lTime(0);
    EkzTime lPeriod;
    // The frame time can be infinite when neither the file nor the settings gave a rate; one
    // second then stands in.
    lPeriod.SetSecondDouble(mFrameTime > 0.0 && std::isfinite(mFrameTime) ? mFrameTime : 1.0);
    const int lCount = EkzMotionFramesToRead(mIOSettings, mFrameCount, lTime, lPeriod);

    // Every value takes two bytes at least ("0 "): more frames than the rest of the file holds
    // cannot be there, and must not size the key buffers.
    const EkzInt64 lRemaining = GetRemainingBytes();
    const EkzInt64 lPerFrame = 2 * static_cast<EkzInt64>(mTotalChannelCount > 0 ? mTotalChannelCount : 1);
    // The added byte allows for a last value without a separator after it. With 57 channels a
    // frame takes at least 114 bytes, so 1140 remaining bytes leave room for 10 frames.
    EkzInt64 lRoom = (lRemaining + 1) / lPerFrame;
    // Joints without channels are keyed all the same: the keys, too, stay in proportion to the
    // file, beyond a floor that any real capture stays under.
    EkzInt64 lKeysPerFrame = 0;
    // Counts the keys AddFrame sets per frame: six for a joint with six channels, three for the
    // others.
    for (int j = 0; j < mJoints.GetCount(); ++j)
        if (!mJoints[j]->mIsEndSite)
            lKeysPerFrame += mJoints[j]->mChannelCount == 6 ? 6 : 3;
    if (lKeysPerFrame > 0)
    {
        const EkzInt64 lKeyBudget = std::max<EkzInt64>(lRemaining * sKeysPerByte, sKeyFloor);
        lRoom = std::min(lRoom, lKeyBudget / lKeysPerFrame);
    }
    const int lReadable = static_cast<EkzInt64>(lCount) > lRoom ? static_cast<int>(lRoom) : lCount;

    for (int j = 0; j < mJoints.GetCount(); ++j)
    {
        EkzBVHJoint* lJoint = mJoints[j];
        if (lJoint->mIsEndSite)
            continue;
        if (lJoint->mChannelCount == 6)
            OpenCurves(lJoint->mCurves, lReadable);
        OpenCurves(lJoint->mCurves + 3, lReadable);
    }

    // One buffer serves all frames. Its size is at least one element, for a hierarchy without
    // channels, and the loop below leaves by break, so the buffer is always freed.
    double* lValues =
        static_cast<double*>(EkzMalloc(EkzAllocSize(mTotalChannelCount > 0 ? mTotalChannelCount : 1, sizeof(double))));
    bool lComplete = lReadable == lCount;
    for (int i = 0; i < lReadable; ++i)
    {
        if (!NextLine() || !ReadOneFrame(lValues, mTotalChannelCount))
        {
            lComplete = false;
            break;
        }
        // Joints take their values in list order, each moving the pointer on by its channel count.
        // After a root with six channels, the next joint starts at value 6.
        const double* lFrom = lValues;
        for (int j = 0; j < mJoints.GetCount(); ++j)
        {
            EkzBVHJoint* lJoint = mJoints[j];
            if (lJoint->mIsEndSite)
                continue;
            lJoint->SetFrame(lFrom);
            lJoint->AddFrame(i, lTime);
            lFrom += lJoint->mChannelCount;
        }
        lTime = lTime + lPeriod;
    }
    EkzFree(lValues);

    const bool lReduce = KFCURVE_GetUseConstantKeyReducer();
    const int lFilter = KFCURVE_GetRotationFilterToApply();
    const bool lOnKeyLayer = CurrentLayerIsKeyLayer();
    // Runs after a failed frame too, because every curve opened above must have its edit ended.
    // Filters and reducer work on closed curves.
    for (int j = 0; j < mJoints.GetCount(); ++j)
    {
        EkzBVHJoint* lJoint = mJoints[j];
        if (lJoint->mIsEndSite)
            continue;
        if (lJoint->mChannelCount == 6)
        {
            CloseCurves(lJoint->mCurves);
            if (lReduce)
                ApplyConstantKeyReducer(lJoint->mCurves, KeyedCurveNode(lJoint, 0, lOnKeyLayer));
        }
        KFCurve** lRotation = lJoint->mCurves + 3;
        CloseCurves(lRotation);
        if (HasCurves(lRotation))
        {
            // Keys of a single frame have no neighbour to unroll against: the filter would only
            // work on a copy it then drops.
            const bool lSeveralKeys = lRotation[0]->KeyGetCount() > 1 || lRotation[1]->KeyGetCount() > 1 ||
                                      lRotation[2]->KeyGetCount() > 1;
            if (lFilter == 2 && lSeveralKeys)
            {
                KFCurveFilterUnroll lUnroll;
                lUnroll.Apply(lRotation, 3);
            }
            else if (lFilter == 1)
            {
                KFCurveFilterGimbleKiller lGimbal;
                lGimbal.Apply(lRotation, 3);
            }
        }
        // Reduced after the rotation filter, so that the filter still sees a key for every frame.
        if (lReduce)
            ApplyConstantKeyReducer(lRotation, KeyedCurveNode(lJoint, 1, lOnKeyLayer));
    }
    return lComplete;
}

// ---------------------------------------------------------------------------------------------
// Writing

void EkzFileBiovision::PrintOffset(const EkzVector4& pOffset, int pIndent)
{
    // Magnitudes up to 0.00001 are written as plain 0, so rounding noise such as -3e-07 does not
    // reach the file.
    double lValues[3];
    for (int i = 0; i < 3; ++i)
        lValues[i] = std::fabs(pOffset[i]) > 0.00001 ? pOffset[i] : 0.0;
    Print(pIndent, "%s %g %g %g\n", "OFFSET", lValues[0], lValues[1], lValues[2]);
}

// Leaves the block open: the caller prints the children or an end site and then calls
// PrintJointEnd with the same indent.
void EkzFileBiovision::PrintJointBegin(const char* pName, bool pIsRoot, EkzVector4 pOffset, int pIndent,
                                       bool pRotationOnly, bool pZXY)
{
    const char* lName = pName ? pName : "";
    if (pIsRoot)
    {
        Print(pIndent, "%s\n", "HIERARCHY");
        Print(pIndent, "%s %s\n", "ROOT", lName);
    }
    else
        Print(pIndent, "%s %s\n", "JOINT", lName);
    Print(pIndent, "%s\n", "{");
    PrintOffset(pOffset, pIndent + 1);
    const char* lSecond = pZXY ? "Xrotation" : "Yrotation";
    const char* lThird = pZXY ? "Yrotation" : "Xrotation";
    // The root always gets six channels. PrintMotion makes the same choice, so pRotationOnly must
    // be the same in both calls or the values no longer line up with the channels.
    if (!pIsRoot && pRotationOnly)
        Print(pIndent + 1, "%s 3 %s %s %s\n", "CHANNELS", "Zrotation", lSecond, lThird);
    else
        Print(pIndent + 1, "%s 6 %s %s %s %s %s %s\n", "CHANNELS", "Xposition", "Yposition", "Zposition", "Zrotation",
              lSecond, lThird);
}

void EkzFileBiovision::PrintJointEnd(int pIndent)
{
    Print(pIndent, "%s\n", "}");
}

// Closes its own block, so no PrintJointEnd belongs to it.
void EkzFileBiovision::PrintJointEndSite(EkzVector4 pOffset, int pIndent)
{
    Print(pIndent, "%s\n", "End Site");
    Print(pIndent, "%s\n", "{");
    PrintOffset(pOffset, pIndent + 1);
    Print(pIndent, "%s\n", "}");
}

// Comes after the last joint is closed and before the first frame. Six significant digits are
// enough for common rates: 1/30 is written as 0.0333333, which ReadMotionHeader rounds back to 30.
void EkzFileBiovision::PrintMotionHeader(int pFrameCount, double pFrameTime)
{
    Print(0, "%s\n", "MOTION");
    Print(0, "%s\t%d\n", "Frames:", pFrameCount);
    Print(0, "%s\t%g\n", "Frame Time:", pFrameTime);
}

void EkzFileBiovision::PrintMotionFrameBegin() {}

// Ends the line that the PrintMotion calls have been filling; a frame must stay on one line to be
// read back.
void EkzFileBiovision::PrintMotionFrameEnd()
{
    Print(0, "\n");
}

// Frame lines carry no names, so joints must come in the order their blocks were printed. A
// rotation of (10, 20, 30) is written as 30 20 10, Z first.
void EkzFileBiovision::PrintMotion(bool pIsRoot, EkzVector4 pTranslation, EkzVector4 pRotation, bool pRotationOnly,
                                   bool)
{
    if (!pIsRoot && pRotationOnly)
        Print(0, "%g %g %g ", pRotation[2], pRotation[1], pRotation[0]);
    else
        Print(0, "%g %g %g %g %g %g ", pTranslation[0], pTranslation[1], pTranslation[2], pRotation[2], pRotation[1],
              pRotation[0]);
}

void EkzSetMotionKey(KFCurve* pCurve, int pIndex, const EkzTime& pTime, double pValue)
{
    SetKey(pCurve, pIndex, pTime, pValue);
}

// Without settings the file's count stands and pStart and pPeriod keep the caller's values. pStart
// only shifts the time of the first key in ReadFrames; no frames are skipped.
int EkzMotionFramesToRead(EkzIOSettings* pSettings, int pFileFrames, EkzTime& pStart, EkzTime& pPeriod)
{
    int lCount = pFileFrames;
    if (pSettings)
    {
        lCount = pSettings->GetIntProp(kFrameCountOption, 0);
        // A stored count can shorten the read but not lengthen it: of 100 frames in the file, 40
        // asked for gives 40, while 250 gives 100 and is corrected in the settings.
        if (pFileFrames < lCount)
        {
            pSettings->SetIntProp(kFrameCountOption, pFileFrames);
            lCount = pFileFrames;
        }
        pStart = pSettings->GetTimeProp(kStartOption, EkzTime(0));
        pPeriod = pSettings->mImportInfo.GetFramePeriod();
    }
    return lCount < 0 ? 0 : lCount;
}
