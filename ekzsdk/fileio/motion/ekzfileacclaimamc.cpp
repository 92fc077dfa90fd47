/*
 * Reads and writes AMC motion: keyword lines, then frames made of a number and one line per bone.
 * ReadOptions scans the file for rate, range and frames and puts start and frame count in the
 * settings; Read goes over the file again and uses the scanned start to see how far the caller
 * moved the motion. ReadFrame hands each bone line to its bone as a sample. For writing,
 * WriteHeader comes first, then WriteFrame once per frame, with WriteBone turning curve values
 * into DOF values in the bones' own axes and units.
 */
#include "ekzsdk/fileio/motion/ekzfileacclaimamc.h"

#include "ekzsdk/core/base/ekzstring.h"
#include "ekzsdk/fileio/ekziosettings.h"
#include "ekzsdk/fileio/motion/ekzasfscene.h"
#include "ekzsdk/scene/animation/ekzanimcurvenode.h"

#include <algorithm>
#include <climits>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <vector>

namespace
{
const char* const kStartOption = "Import|AdvOptGrp|FileFormat|Motion_Base|MotionStart";
const char* const kFrameCountOption = "Import|AdvOptGrp|FileFormat|Motion_Base|MotionFrameCount";
const double kCentimetresPerInch = 2.54;
} // namespace

const char* EkzFileAcclaimAmc::smType = "AMC";
const char* EkzFileAcclaimAmc::smDel = " \t, ()\r\n";
const char* EkzFileAcclaimAmc::smCom = "#";
// Handle returns positions in this table, and ReadOptions and Read test 0, 5, 6 and 9 by number,
// so entries must keep their places. The bare colon comes after the full keywords; Read reports it
// as an unknown one.
KToken EkzFileAcclaimAmc::smMain[] = {{":FORMAT", 0},        {":FULLY-SPECIFIED", 0}, {":DEGREES", 0},
                                      {":ASF-FILE", 0},      {":ASF-PATH", 0},        {":SAMPLES-PER-SECOND", 0},
                                      {":FRAME-RANGE", 0},   {":KEYFRAME-LIST", 0},   {":SMPTE", 0},
                                      {":", 0},              {"", 0}};

EkzFileAcclaimAmc::EkzFileAcclaimAmc(bool pVerbose) : EkzTextFile(smType, smDel, smCom, true, pVerbose) {}

EkzFileAcclaimAmc::~EkzFileAcclaimAmc()
{
    Close();
}

// Tells whether a number starts at the cursor, without moving it, which is how a new frame is told
// from a bone line. "12" is a number, "root" is turned down by its first letter, and "neck" passes
// that filter but strtod takes nothing from it.
bool EkzFileAcclaimAmc::AtNumber() const
{
    const char* lCursor = GetCursor();
    if (!lCursor || !*lCursor)
        return false;
    // Bone lines start with a name: a letter no number word (inf, nan) starts with is no number,
    // without a scan.
    const char lFirst = *lCursor;
    if (std::isalpha(static_cast<unsigned char>(lFirst)) && lFirst != 'i' && lFirst != 'I' && lFirst != 'n' &&
        lFirst != 'N')
        return false;
    char* lEnd = nullptr;
    std::strtod(lCursor, &lEnd);
    return lEnd != lCursor;
}

EkzTime EkzFileAcclaimAmc::FramePeriod() const
{
    return mIOSettings ? mIOSettings->mImportInfo.GetFramePeriod() : EkzTime(EkzTime::GetOneFrameValue());
}

// Fails when no word follows or when the word is FIRSTFRAME-INDEXED, in any letter case; other
// words are accepted.
bool EkzFileAcclaimAmc::ReadFormat()
{
    char lWord[1024];
    if (!GetString(lWord, sizeof(lWord) - 1))
        return false;
    if (strcasecmp(lWord, "FIRSTFRAME-INDEXED") == 0)
    {
        Error("Unsupported DOF line format\n");
        return false;
    }
    return true;
}

// Moves at least one line on, then stops at the next line that starts with a number or at the end
// of the file, which leaves the cursor ready for Handle.
int EkzFileAcclaimAmc::SkipFrame()
{
    int lSkipped = 0;
    while (NextLine())
    {
        ++lSkipped;
        if (AtNumber())
            break;
    }
    return lSkipped;
}

bool EkzFileAcclaimAmc::Rewind()
{
    // A pass that ran to the end leaves the end flag set; the next one starts afresh.
    mEndOfFile = false;
    return FirstLine();
}

// Returns false for an unsupported format or a line that starts with neither a keyword nor an
// integer; the settings are not touched then, as they are written after the scan.
bool EkzFileAcclaimAmc::ReadOptions()
{
    Rewind();
    InitTokens(smMain);
    EkzInt64 lFrameCount = 0;
    bool lHasRate = false;
    double lRate = 0.0;
    bool lRangeValid = false;
    int lFirst = 0;
    int lLast = 0;
    bool lHasFrame = false;
    int lFirstFrame = 0;
    bool lHasRange = false;
    while (!IsEndOfFile())
    {
        switch (Handle(smMain))
        {
        case 0:
            if (!ReadFormat())
                return false;
            NextLine();
            break;
        case 5:
        {
            double lValue = 0.0;
            // A rate that cannot give a period is no rate.
            if (GetDouble(lValue) && std::isfinite(lValue) && lValue > 0.0)
            {
                lHasRate = true;
                lRate = lValue;
            }
            NextLine();
            break;
        }
        case 6:
        {
            char lMinus = 0;
            int lEnd = 0;
            lHasRange = true;
            // The dash is taken as a character of its own, or "1-120" would be read as 1 and -120.
            // A range that runs backwards does not limit the frame count.
            if (GetInteger(lFirst) && PeakChar(lMinus) && lMinus == '-' && GetChar(lMinus) && GetInteger(lEnd))
            {
                lLast = lEnd;
                if (lLast >= lFirst)
                    lRangeValid = true;
            }
            NextLine();
            break;
        }
        case -1:
        {
            int lFrame = 0;
            if (!GetInteger(lFrame))
                return false;
            // The frame that comes first in the file gives the start, even if a later one has a
            // smaller number.
            if (!lHasFrame)
                lFirstFrame = lFrame;
            lHasFrame = true;
            ++lFrameCount;
            SkipFrame();
            break;
        }
        default: NextLine(); break;
        }
    }
    // The rate goes in before FramePeriod is called below, so that the start is counted in the
    // file's own periods.
    if (lHasRate && mIOSettings)
        mIOSettings->mImportInfo.SetTimeMode(EkzTime::eDefaultMode, lRate);
    // The range can lower the count but not raise it: 300 frames with 1-120 leave 120, with 1-500
    // they stay 300. The sum is done in 64 bits because the distance between two ints can exceed
    // an int.
    if (lRangeValid)
        lFrameCount = std::min<EkzInt64>(lFrameCount, static_cast<EkzInt64>(lLast) - lFirst + 1);
    // Frame F is at (F - 1) periods: the start is the first frame's time, the frame range's first
    // frame standing in for it in a file without frames.
    const EkzInt64 lStartFrame =
        lHasFrame ? static_cast<EkzInt64>(lFirstFrame) - 1 : (lHasRange ? static_cast<EkzInt64>(lFirst) - 1 : 0);
    // A file that starts at frame 13 starts at 12 periods. One less than the smallest int would
    // not fit the cast, hence the clamp.
    mScannedStart = FramePeriod() * static_cast<int>(std::max<EkzInt64>(lStartFrame, INT_MIN));
    mScanned = true;
    if (mIOSettings)
    {
        mIOSettings->SetTimeProp(kStartOption, mScannedStart);
        mIOSettings->SetIntProp(kFrameCountOption, static_cast<int>(std::min<EkzInt64>(lFrameCount, INT_MAX)));
    }
    return true;
}

bool EkzFileAcclaimAmc::Read(EkzScene* pScene, EkzAsfScene* pSkeleton, bool pTInOffset, bool pRInPreRotation)
{
    if (!pSkeleton || !pSkeleton->mRoot)
        return false;
    // ReadOptions left the scanned start under this option. Unchanged, it makes lShift zero; with
    // a scanned start of 2 s and 0 s set by the caller, the keys move 2 s earlier.
    const EkzTime lStart = mIOSettings ? mIOSettings->GetTimeProp(kStartOption, EkzTime(0)) : EkzTime(0);
    const EkzTime lPeriod = FramePeriod();
    // Keys stand at the file's own times, moved by what the caller changed of the scanned start.
    const EkzTime lShift = lStart - (mScanned ? mScannedStart : EkzTime(0));
    // Zero also marks mFirstKey and mLastKey as not set.
    mKeyedFrames = 0;
    // 0 stands for no limit.
    const int lLimit = mIOSettings ? mIOSettings->GetIntProp(kFrameCountOption, 0) : 0;
    Rewind();
    InitTokens(smMain);
    EkzAsfNode* lRoot = pSkeleton->mRoot;
    // The index serves this pass alone. Errors inside the loop leave it by break, not return, so
    // that the index is dropped and sampling stopped below in those cases too.
    IndexBones(lRoot);
    lRoot->CreateDataFromDOF(pScene);
    lRoot->StartSamplingData();
    bool lResult = true;
    for (int i = 0; !IsEndOfFile();)
    {
        const int lKeyword = Handle(smMain);
        if (lKeyword >= 0)
        {
            if (lKeyword == 0 && !ReadFormat())
            {
                lResult = false;
                break;
            }
            if (lKeyword == 9)
                Warning("Ignoring unknown keyword (:%s)\n", GetCursor());
            // A keyword line has to be followed by another line; a file that ends on one is an
            // error.
            if (!NextLine())
            {
                Error("Unexpected end of file\n");
                lResult = false;
                break;
            }
            continue;
        }
        double lFrame = 0.0;
        if (!GetDouble(lFrame))
        {
            Error("Unknown keyword\n");
            lResult = false;
            break;
        }
        // Checked once the next frame number is read, so a frame beyond the limit is given up
        // before its bone lines are sampled.
        if (lLimit != 0 && i >= lLimit)
            break;
        // Frames far outside 32 bits of periods are damaged numbers, not motion.
        const double lPeriods = std::trunc(lFrame - 1.0);
        // The test comes before the cast, since converting a double that does not fit an int is
        // undefined. Frame 13 gives 12 periods, in step with the scanned start.
        if (!std::isfinite(lPeriods) || lPeriods < INT_MIN || lPeriods > INT_MAX)
        {
            Error("Bad frame number\n");
            lResult = false;
            break;
        }
        const EkzTime lTime = lShift + lPeriod * static_cast<int>(lPeriods);
        // ReadFrame stops on the next frame's number line, so the loop does not move on by itself.
        if (!ReadFrame(pSkeleton, lTime, pTInOffset, pRInPreRotation))
        {
            lResult = false;
            break;
        }
        // Frame numbers need not rise through the file, so the span is kept as a minimum and a
        // maximum.
        if (mKeyedFrames == 0 || lTime < mFirstKey)
            mFirstKey = lTime;
        if (mKeyedFrames == 0 || lTime > mLastKey)
            mLastKey = lTime;
        ++mKeyedFrames;
        ++i;
    }
    IndexBones(nullptr);
    lRoot->StopSamplingData();
    return lResult;
}

// Starts on the frame's number line and reads bone lines until the next number or the end of the
// file, both of which count as success. An unknown bone or a value that is not finite fails at
// once, with the bones above it already sampled.
bool EkzFileAcclaimAmc::ReadFrame(EkzAsfScene* pSkeleton, EkzTime pTime, bool pTInOffset, bool pRInPreRotation)
{
    EkzAsfNode* lRoot = pSkeleton->mRoot;
    // With a unit of 1, a 2 in the file becomes 5.08 cm. WriteBone applies the reverse factor.
    const double lTranslationScale = kCentimetresPerInch / pSkeleton->mLengthUnit;
    bool lRootSeen = false;
    for (;;)
    {
        if (!NextLine() || AtNumber())
            return true;
        char lName[EkzAsfNode::sNameSize];
        if (!GetString(lName, EkzAsfNode::sNameSize - 1))
            continue;
        EkzAsfNode* lBone = nullptr;
        if (std::strcmp(lName, "root") == 0)
        {
            // A second root line in one frame is treated like an unknown bone.
            lBone = lRootSeen ? nullptr : lRoot;
            lRootSeen = true;
        }
        else
            lBone = FindBone(lRoot, lName);
        if (!lBone)
        {
            Error("Unknown bone name (%s)\n", lName);
            return false;
        }
        // One slot per DOF of the bone, up to seven; further values are read and dropped.
        double lValues[EkzAsfNode::sMaxDofs] = {};
        double lValue = 0.0;
        // DOFs the line does not give stay 0 from the initialisation. The finite check also
        // applies to values that are dropped.
        for (int lCount = 0; GetDouble(lValue); ++lCount)
        {
            // Curves and their filters take finite values only.
            if (!std::isfinite(lValue))
            {
                Error("Bad value for bone (%s)\n", lName);
                return false;
            }
            if (lCount < EkzAsfNode::sMaxDofs)
                lValues[lCount] = lValue;
        }
        lBone->AddSampleFromDOF(lValues, pTime, lTranslationScale, pSkeleton->mAngleFactor, pTInOffset,
                                pRInPreRotation);
    }
}

// Speaks for the frames of the last Read. If none was keyed it returns false and leaves both
// arguments alone.
bool EkzFileAcclaimAmc::GetKeyedSpan(EkzTime& pFirst, EkzTime& pLast) const
{
    if (mKeyedFrames == 0)
        return false;
    pFirst = mFirstKey;
    pLast = mLastKey;
    return true;
}

// The index belongs to the skeleton of the running Read; for another root the tree itself is
// searched.
EkzAsfNode* EkzFileAcclaimAmc::FindBone(EkzAsfNode* pRoot, const char* pName)
{
    if (pRoot != mBonesRoot)
        return pRoot->Find(pName);
    const auto lFound = mBones.find(pName);
    return lFound == mBones.end() ? nullptr : lFound->second;
}

// Null empties the index, so no pointers to bones remain after a pass.
void EkzFileAcclaimAmc::IndexBones(EkzAsfNode* pRoot)
{
    mBones.clear();
    mBonesRoot = pRoot;
    if (!pRoot)
        return;
    std::vector<EkzAsfNode*> lBones;
    pRoot->CollectPreOrder(lBones);
    // The first of a name in depth-first order wins, as with Find.
    for (EkzAsfNode* lBone : lBones)
        mBones.emplace(lBone->mName, lBone);
}

// The range is printed as first-last, such as 1-120, the form ReadOptions parses. The angles are
// announced as degrees, and WriteBone prints them without conversion.
void EkzFileAcclaimAmc::WriteHeader(EkzAsfScene*, bool pWriteRate, double pRate, bool pWriteRange, int pFirst,
                                    int pLast)
{
    if (pWriteRate)
        Print(0, "%s %g\n", ":SAMPLES-PER-SECOND", pRate);
    if (pWriteRange)
        Print(0, "%s %d-%d\n", ":FRAME-RANGE", pFirst, pLast);
    Print(0, "%s\n", ":FULLY-SPECIFIED");
    Print(0, "%s\n", ":DEGREES");
}

// Works in place: on return pAngles holds the angles in the sequence of the order, no longer as x,
// y, z. If the table lists z, y, x for an order, (10, 20, 30) becomes (30, 20, 10). WriteBone
// follows each call with RM2V, which overwrites them. An order outside the range falls back to
// XYZ, which also keeps the table index in bounds.
void EkzFileAcclaimAmc::V2RM(EkzAMatrix& pMatrix, EkzVector4& pAngles, EkzEuler::EOrder pOrder)
{
    int lOrder = pOrder;
    if (lOrder < EkzEuler::eOrderXYZ || lOrder > EkzEuler::eOrderZYX)
        lOrder = EkzEuler::eOrderXYZ;
    const EkzVector4 lAngles = pAngles;
    for (int i = 0; i < 3; ++i)
        pAngles[i] = lAngles[EkzEuler::AxisTable[lOrder][i]];
    pMatrix.SetIdentity();
    pMatrix.SetR(pAngles, lOrder);
}

void EkzFileAcclaimAmc::RM2V(EkzVector4& pAngles, const EkzAMatrix& pMatrix, EkzEuler::EOrder pOrder)
{
    pAngles = AsfEulerAngles(pMatrix, pOrder);
}

// pMatrix may be null: the root is then written without a matrix from above.
void EkzFileAcclaimAmc::WriteFrame(EkzAsfScene* pSkeleton, EkzTime pTime, int pFrame, const EkzAMatrix* pMatrix)
{
    Print(0, "%d\n", pFrame);
    if (pSkeleton && pSkeleton->mRoot)
        WriteBone(pSkeleton, pSkeleton->mRoot, pTime, pMatrix);
}

namespace
{
EkzAMatrix XyzRotation(const EkzVector4& pAngles)
{
    EkzAMatrix lMatrix;
    lMatrix.SetR(pAngles);
    return lMatrix;
}

// The curve node's channels at the time (up to three); pValue keeps the components of channels
// the node lacks, and all of them for a node of more than three.
void EvaluateInto(EkzAnimCurveNode* pCurveNode, EkzTime pTime, EkzVector4& pValue)
{
    double lData[3] = {pValue[0], pValue[1], pValue[2]};
    if (pCurveNode && pCurveNode->Evaluate(lData, 3, pTime) <= 3)
        pValue = EkzVector4(lData[0], lData[1], lData[2], pValue[3]);
}
} // namespace

namespace
{
// Compares bytes, not numbers: 0.0 and -0.0 count as different, which merely costs BoneFrameOf a
// new computation. T must hold plain values.
template <class T> bool Same(const T& pA, const T& pB)
{
    return std::memcmp(&pA, &pB, sizeof(T)) == 0;
}
} // namespace

// Keeps the matrices that depend on a bone's fixed fields from one frame to the next. Their six
// source fields are stored alongside and compared on each call, so a merge that changes the parent
// axes, or a different bone at an old address, leads to new matrices. A matrix added here needs
// its sources among the fields compared.
const EkzFileAcclaimAmc::BoneFrame& EkzFileAcclaimAmc::BoneFrameOf(const EkzAsfNode* pBone)
{
    const auto lFound = mBoneFrames.find(pBone);
    if (lFound != mBoneFrames.end())
    {
        const BoneFrame& lFrame = lFound->second;
        if (Same(lFrame.mPreRotation, pBone->mPreRotation) && Same(lFrame.mPostRotation, pBone->mPostRotation) &&
            Same(lFrame.mAxis, pBone->mAxis) && Same(lFrame.mParentOffset, pBone->mParentOffset) &&
            Same(lFrame.mParentAxisInverse, pBone->mParentAxisInverse) && Same(lFrame.mAxisMatrix, pBone->mAxisMatrix))
            return lFrame;
    }
    BoneFrame& lFrame = mBoneFrames[pBone];
    lFrame.mPreRotation = pBone->mPreRotation;
    lFrame.mPostRotation = pBone->mPostRotation;
    lFrame.mAxis = pBone->mAxis;
    lFrame.mParentOffset = pBone->mParentOffset;
    lFrame.mParentAxisInverse = pBone->mParentAxisInverse;
    lFrame.mAxisMatrix = pBone->mAxisMatrix;
    lFrame.mPre = XyzRotation(pBone->mPreRotation);
    lFrame.mPostInverse = XyzRotation(pBone->mPostRotation).Inverse();
    lFrame.mAxisRotation = XyzRotation(pBone->mAxis);
    // The inverse of the bone's axes relative to its parent's; WriteBone puts it in front of the
    // local rotation to take those axes out.
    lFrame.mFromParentAxis = (pBone->mParentAxisInverse * pBone->mAxisMatrix).Inverse();
    // The parent's offset, turned from global axes into the parent's own.
    lFrame.mParentShift = pBone->mParentAxisInverse.MultT(pBone->mParentOffset);
    return lFrame;
}

// Writes the bone and its subtree, parents first. For each bone with DOFs it evaluates the curves,
// applies the matrix from above, takes out the offset and axes the skeleton already holds, and
// converts the rest to file units and the bone's axes.
void EkzFileAcclaimAmc::WriteBone(EkzAsfScene* pSkeleton, EkzAsfNode* pBone, EkzTime pTime, const EkzAMatrix* pMatrix)
{
    if (!pSkeleton || !pBone)
        return;
    const double lLengthScale = pSkeleton->mLengthUnit / kCentimetresPerInch;
    // A bone with the matrix it was handed: none for a local root, its parent's for the others.
    struct Visit
    {
        EkzAsfNode* mBone;
        EkzAMatrix mMatrix;
        // Tells a matrix that was handed in from the default one stored for a start bone without
        // any.
        bool mGiven;
    };
    std::vector<Visit> lPending(1, Visit{pBone, pMatrix ? *pMatrix : EkzAMatrix(), pMatrix != nullptr});
    while (!lPending.empty())
    {
        EkzAsfNode* lBone = lPending.back().mBone;
        const EkzAMatrix lM = lPending.back().mMatrix;
        const bool lGiven = lPending.back().mGiven;
        lPending.pop_back();

        // Children get a scale and nothing else from here. A bone without DOFs passes on the scale
        // it was given.
        EkzAMatrix lChildMatrix;
        if (lGiven)
            lChildMatrix.SetS(lM.GetS());
        if (lBone->mDofCount > 0)
        {
            EkzVector4 lT(0.0, 0.0, 0.0, 1.0);
            EkzVector4 lR(0.0, 0.0, 0.0, 1.0);
            EkzVector4 lS(1.0, 1.0, 1.0, 1.0);
            EvaluateInto(lBone->mTranslationCurveNode, pTime, lT);
            EvaluateInto(lBone->mRotationCurveNode, pTime, lR);
            // The bone's own scaling replaces the scale from above for its children; the two are
            // not multiplied.
            if (lBone->mScalingCurveNode)
            {
                EvaluateInto(lBone->mScalingCurveNode, pTime, lS);
                lChildMatrix.SetS(lS);
            }
            const EkzEuler::EOrder lOrder = EulerOrderFromOrderBuf(lBone->mDofs, lBone->mDofCount);
            EkzAMatrix lRotation;
            const BoneFrame& lFrame = BoneFrameOf(lBone);
            // RecursiveCreate left the node's rotation offset in the root's mOffset and its
            // pre-rotation in mAxis; both are combined with the curve values here.
            if (!lBone->mParent)
            {
                lT = lBone->mOffset + lT;
                V2RM(lRotation, lR, lOrder);
                RM2V(lR, lFrame.mAxisRotation * lRotation, lOrder);
            }
            if (lGiven)
            {
                // The translation takes the matrix with its scale, the rotation just its
                // directions: a uniform scale of 2 doubles lT, while the normalised rows form an
                // identity that leaves the angles as they are.
                lT = lM.MultT(lT);
                EkzAMatrix lN;
                bool lIdentity = true;
                for (int i = 0; i < 3; ++i)
                {
                    const EkzVector4 lRow = lM.GetRow(i);
                    const double lLength = lRow.Length();
                    // A row of zeros stays zero, as it has no length to divide by.
                    const EkzVector4 lUnit = lLength > 0.0 ? EkzVector4(lRow[0] / lLength, lRow[1] / lLength, lRow[2] / lLength, 0.0)
                                                           : EkzVector4();
                    lN.SetRow(i, lUnit);
                    for (int j = 0; j < 3; ++j)
                        lIdentity = lIdentity && lUnit[j] == (i == j ? 1.0 : 0.0);
                }
                // Below the root the angles go back to a matrix at once: an identity changes
                // nothing there, and the round trip through angles is skipped.
                if (!lIdentity || !lBone->mParent)
                {
                    V2RM(lRotation, lR, lOrder);
                    RM2V(lR, lN * lRotation, lOrder);
                }
            }
            if (lBone->mParent)
            {
                // Together with the shift taken off below, this leaves motion alone: a rotation
                // offset of (0, 5, 0) against the same parent shift gives 0. Added after the
                // matrix, the offset is not scaled by it.
                for (int i = 0; i < 3; ++i)
                    lT[i] += lBone->mRotationOffset[i];
                V2RM(lRotation, lR, lOrder);
                // For a bone whose axes came from the pre-rotation alone, mFromParentAxis undoes
                // mPre below, so without a post-rotation the curve's own rotation comes out again.
                EkzAMatrix lLocal = lFrame.mPre * lRotation * lFrame.mPostInverse;
                lT -= lFrame.mParentShift;
                lLocal = lFrame.mFromParentAxis * lLocal;
                RM2V(lR, lLocal, lOrder);
            }
            // Centimetres to file units: 5.08 becomes 2 with a unit of 1.
            for (int i = 0; i < 3; ++i)
                lT[i] *= lLengthScale;
            // Below the root lT is in the parent's axes, so it goes to global ones first and from
            // there into the bone's own. The root has no parent axes to leave.
            if (lBone->mParent)
                lT = lBone->mParentAxisMatrix.MultT(lT);
            lT = lBone->mAxisInverse.MultT(lT);

            Print(0, "%s ", lBone->mName);
            for (int i = 0; i < lBone->mDofCount; ++i)
            {
                const int lKind = lBone->mDofs[i];
                // Rotation kinds run backwards: kind 5 is rx and takes lR[0], kind 3 is rz and
                // takes lR[2]. Other kinds print 0, so the line still has one value per DOF.
                const double lValue = lKind >= 0 && lKind <= 2 ? lT[lKind] : lKind >= 3 && lKind <= 5 ? lR[5 - lKind] : 0.0;
                Print(0, " %.10g", lValue);
            }
            Print(0, "\n");
        }
        // Pushed last first, so the first child is written next and the bones come out in
        // depth-first order.
        for (int i = lBone->GetChildCount(); i-- > 0;)
            lPending.push_back(Visit{lBone->GetChild(i), lChildMatrix, true});
    }
}
