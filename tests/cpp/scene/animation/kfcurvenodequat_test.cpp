/*
 * Checks how a rotation node turns three Euler channels into one rotation under the quaternion
 * interpolation modes. Test nodes get keys at shared times on X, Y and Z, are switched to a mode
 * and evaluated at one time, and the resulting angles show whether the quaternion path or the
 * plain Euler path was taken. Later tests cover the candidate totals that evaluation records on
 * the channels and the four Bezier points of a segment. Sentinel values, -999 and 9, reveal
 * outputs that were left unwritten.
 */
#include "ekzsdk/scene/animation/kfcurvenode.h"

#include "scene/animation/kfcurvenodefixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
const int kLinear = KFCURVE_INTERPOLATION_LINEAR;
const int kConstant = KFCURVE_INTERPOLATION_CONSTANT;
const int kCubicAuto = KFCURVE_INTERPOLATION_CUBIC | KFCURVE_TANGEANT_AUTO;

struct Angles
{
    double mX, mY, mZ;
};

class KFCurveNodeQuatTest : public KFCurveNodeFixture
{
protected:
    // A rotation node whose channels share the key times; one angle triple per key.
    KFCurveNode* Rotation(const std::vector<double>& pTimes, const std::vector<Angles>& pKeys, int pMode,
                          int pFlags = kLinear)
    {
        KFCurveNode* lNode = Own(FCurveNodeCreateFromDataType(KDataTypeLclRotation::DataType, "R"));
        lNode->CreateFCurve();
        for (size_t k = 0; k < pTimes.size(); ++k)
        {
            Key(lNode->Get(0)->FCurveGet(), pTimes[k], static_cast<float>(pKeys[k].mX), pFlags);
            Key(lNode->Get(1)->FCurveGet(), pTimes[k], static_cast<float>(pKeys[k].mY), pFlags);
            Key(lNode->Get(2)->FCurveGet(), pTimes[k], static_cast<float>(pKeys[k].mZ), pFlags);
        }
        // pMode is a plain int so that tests can pass values outside the named modes, such as 7.
        lNode->SetUseQuaternion(static_cast<unsigned short>(pMode));
        return lNode;
    }
    std::vector<double> At(KFCurveNode* pNode, double pSeconds, bool pCandidates = false)
    {
        std::vector<double> lValues(3, -999.0);
        pNode->RotationNodeEvaluate(lValues.data(), Seconds(pSeconds), nullptr, pCandidates, false);
        return lValues;
    }
    // Compares the angles themselves and not the orientation, so 270 and -90 about one axis count
    // as different.
    static void ExpectAngles(const std::vector<double>& pActual, const Angles& pExpected,
                             double pTolerance = 1e-3)
    {
        EXPECT_NEAR(pActual[0], pExpected.mX, pTolerance);
        EXPECT_NEAR(pActual[1], pExpected.mY, pTolerance);
        EXPECT_NEAR(pActual[2], pExpected.mZ, pTolerance);
    }
    static EkzQuaternion AboutZ(double pDegrees)
    {
        // Half the angle in radians, as a quaternion needs: 90 degrees gives about 0.785 and the
        // components (0, 0, 0.707, 0.707), with w last.
        const double lHalf = pDegrees * M_PI / 360.0;
        return EkzQuaternion(0.0, 0.0, std::sin(lHalf), std::cos(lHalf));
    }
};
} // namespace

// Keys 270 degrees apart tell the paths apart: halfway, Euler interpolation gives 135, while slerp
// goes the short way and gives -45. On a key or outside the keys the stored angle comes back, 270
// rather than -90.
TEST_F(KFCurveNodeQuatTest, EulerPathWhereNoQuaternionSegmentExists)
{
    struct Case
    {
        const char* mWhat;
        int mMode;
        std::vector<double> mTimes;
        double mAt;
        Angles mExpected;
    };
    // The mode numbers in the last two rows select no quaternion interpolation and give the same
    // 135 as the mode that is off.
    const std::vector<Case> lCases = {
        {"mode off", eQuatInterpOff, {0, 1}, 0.5, {0, 0, 135}},
        {"one key", eQuatInterpSlerp, {0}, 0.5, {0, 0, 0}},
        {"on a key", eQuatInterpSlerp, {0, 1}, 1.0, {0, 0, 270}},
        {"before the keys", eQuatInterpSlerp, {0, 1}, -1.0, {0, 0, 0}},
        {"after the keys", eQuatInterpCubic, {0, 1}, 2.0, {0, 0, 270}},
        {"mode 7", 7, {0, 1}, 0.5, {0, 0, 135}},
        {"mode 5", eQuatInterpCount, {0, 1}, 0.5, {0, 0, 135}},
    };
    for (const Case& lCase : lCases)
    {
        SCOPED_TRACE(lCase.mWhat);
        std::vector<Angles> lKeys = {{0, 0, 0}, {0, 0, 270}};
        // Cuts the keys to the number of times, so the one-key row keeps just the angle 0.
        lKeys.resize(lCase.mTimes.size());
        KFCurveNode* lNode = Rotation(lCase.mTimes, lKeys, lCase.mMode);
        ExpectAngles(At(lNode, lCase.mAt), lCase.mExpected);
    }
}

TEST_F(KFCurveNodeQuatTest, SlerpTakesTheShorterArc)
{
    ExpectAngles(At(Rotation({0, 1}, {{0, 0, 0}, {0, 0, 90}}, eQuatInterpSlerp), 0.5), {0, 0, 45});
    // 270 is the same orientation as -90, and half of that shorter arc is -45.
    ExpectAngles(At(Rotation({0, 1}, {{0, 0, 0}, {0, 0, 270}}, eQuatInterpSlerp), 0.5), {0, 0, -45});
    ExpectAngles(At(Rotation({0, 1}, {{0, 0, 0}, {0, 0, 90}}, eQuatInterpSlerp), 0.25), {0, 0, 22.5});
    // Equal rotations: the linear weights, and the rotation itself.
    ExpectAngles(At(Rotation({0, 1}, {{10, 20, 30}, {10, 20, 30}}, eQuatInterpSlerp), 0.5), {10, 20, 30});
    // Within the second segment the reference is the rotation at its first key.
    ExpectAngles(At(Rotation({0, 1, 2}, {{0, 0, 0}, {0, 0, 40}, {0, 0, 100}}, eQuatInterpSlerp), 1.5),
                 {0, 0, 70});
}

TEST_F(KFCurveNodeQuatTest, CubicAndTangentDependentModes)
{
    // Evenly spaced rotations about one axis: the spline stays on the arc, halfway in the middle.
    const std::vector<double> lTimes = {0, 1, 2, 3};
    const std::vector<Angles> lEven = {{0, 0, 0}, {0, 0, 30}, {0, 0, 60}, {0, 0, 90}};
    ExpectAngles(At(Rotation(lTimes, lEven, eQuatInterpCubic), 1.5), {0, 0, 45});
    ExpectAngles(At(Rotation(lTimes, lEven, eQuatInterpTangentDependent), 1.5), {0, 0, 45});
    // The first segment has no key before it, so its value is bounded by its two keys and not
    // pinned to 15.
    const std::vector<double> lFirst = At(Rotation(lTimes, lEven, eQuatInterpCubic), 0.5);
    EXPECT_GT(lFirst[2], 0.0);
    EXPECT_LT(lFirst[2], 30.0);

    // A constant key holds its rotation until the next key, or takes the next one's.
    const std::vector<Angles> lTwo = {{0, 0, 0}, {0, 0, 60}};
    ExpectAngles(At(Rotation({0, 1}, lTwo, eQuatInterpTangentDependent, kConstant), 0.5), {0, 0, 0});
    ExpectAngles(
        At(Rotation({0, 1}, lTwo, eQuatInterpTangentDependent, kConstant | KFCURVE_CONSTANT_NEXT), 0.5),
        {0, 0, 60});
}

TEST_F(KFCurveNodeQuatTest, ClassicMode)
{
    // A linear key blends the quaternions component by component, not on the arc.
    const std::vector<Angles> lKeys = {{0, 0, 0}, {0, 0, 90}};
    // Componentwise blend at a quarter: (0, 0, 0.177, 0.927), an angle of about 21.6 degrees
    // against 22.5 on the arc. It is not of unit length, but atan2 depends on the ratio of the two
    // components, so no normalizing is needed.
    const EkzQuaternion lBlend = AboutZ(0) * 0.75 + AboutZ(90) * 0.25;
    const double lExpected = 2.0 * std::atan2(lBlend[2], lBlend[3]) * 180.0 / M_PI;
    ExpectAngles(At(Rotation({0, 1}, lKeys, eQuatInterpClassic, kLinear), 0.25), {0, 0, lExpected});
    // Makes sure the chosen time separates the two methods; halfway they would both give 45.
    EXPECT_GT(std::fabs(lExpected - 22.5), 0.5);

    // Constant keys take the Euler path.
    ExpectAngles(At(Rotation({0, 1}, lKeys, eQuatInterpClassic, kConstant), 0.5), {0, 0, 0});

    // Cubic keys with automatic tangents, evenly spaced: symmetric about the middle of the segment.
    const std::vector<Angles> lEven = {{0, 0, 0}, {0, 0, 30}, {0, 0, 60}, {0, 0, 90}};
    // Keys at 1 and 2 s hold 30 and 60, so symmetry puts 1.5 s at 45.
    KFCurveNode* lCubic = Rotation({0, 1, 2, 3}, lEven, eQuatInterpClassic, kCubicAuto);
    ExpectAngles(At(lCubic, 1.5), {0, 0, 45}, 1e-2);
    // The first segment mirrors the rotation at key 1 for the missing previous key, so it is as
    // symmetric as the inner ones (the constant extrapolation alone would flatten its start).
    const std::vector<double> lFirst = At(lCubic, 0.5);
    ExpectAngles(lFirst, {0, 0, 15}, 1e-2);

    // TCB keys with neutral parameters.
    KFCurveNode* lTcb =
        Rotation({0, 1, 2, 3}, lEven, eQuatInterpClassic, KFCURVE_INTERPOLATION_CUBIC | KFCURVE_TANGEANT_TCB);
    ExpectAngles(At(lTcb, 1.5), {0, 0, 45}, 1e-2);
}

TEST_F(KFCurveNodeQuatTest, MissingChannelsOrCurvesFallBackToEuler)
{
    KFCurveNode* lNode = Rotation({0, 1}, {{0, 0, 0}, {0, 0, 90}}, eQuatInterpSlerp);
    // Y loses its curve and Z still interpolates from 0 to 90, giving 45. Once Z is deleted as
    // well, its slot is written as 0 and is not left at the sentinel.
    lNode->Get(1)->FCurveSet(nullptr, true);
    ExpectAngles(At(lNode, 0.5), {0, 0, 45});
    lNode->Delete(2);
    ExpectAngles(At(lNode, 0.5), {0, 0, 0});
    EkzQuaternion lP[4] = {EkzQuaternion(9, 9, 9, 9), EkzQuaternion(9, 9, 9, 9), EkzQuaternion(9, 9, 9, 9),
                           EkzQuaternion(9, 9, 9, 9)};
    lNode->GetQuaternionInterpolationBezierPoints(Seconds(0.5), lP[0], lP[1], lP[2], lP[3]);
    for (const EkzQuaternion& lPoint : lP)
        EXPECT_EQ(lPoint[0], 9.0);
}

TEST_F(KFCurveNodeQuatTest, QuaternionModeSevenWithCandidatesEvaluatesAsEuler)
{
    KFCurveNode* lNode = Rotation({0, 1}, {{0, 0, 0}, {0, 0, 90}}, 7);
    std::vector<double> lValues(4, -999.0);
    // The returned pointer is one past the last value written, three here, so the fourth slot must
    // keep its sentinel.
    EXPECT_EQ(lNode->GeneralEvaluate(lValues.data(), Seconds(0.5), nullptr, true), lValues.data() + 3);
    ExpectAngles(lValues, {0, 0, 45});
    EXPECT_EQ(lValues[3], -999.0);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(lNode->Get(i)->GetCandidateTotalMethod(), 2);
        EXPECT_EQ(lNode->Get(i)->GetCandidateTotalValue()[0], lValues[static_cast<size_t>(i)]);
    }
    EXPECT_EQ(lNode->GetCandidateTotalValue()[2], 45.0);
}

TEST_F(KFCurveNodeQuatTest, QuaternionPathRecordsChannelTotalsAndClearsCurveCandidates)
{
    KFCurveNode* lNode = Rotation({0, 1}, {{0, 0, 0}, {0, 0, 90}}, eQuatInterpSlerp);
    // The candidate of 3 on X must not reach the result, which stays at X = 0, and evaluation with
    // candidates clears it from the curve.
    lNode->Get(0)->FCurveGet()->CandidateSet(Seconds(0.5), 3.0);
    const std::vector<double> lValues = At(lNode, 0.5, true);
    ExpectAngles(lValues, {0, 0, 45});
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_FALSE(lNode->Get(i)->FCurveGet()->IsCandidate());
        EXPECT_EQ(lNode->Get(i)->GetCandidateTotalMethod(), 2);
        EXPECT_EQ(lNode->Get(i)->GetCandidateTotalTime(), Seconds(0.5));
        EXPECT_EQ(lNode->Get(i)->GetCandidateTotalValue()[0], lValues[static_cast<size_t>(i)]);
    }
}

TEST_F(KFCurveNodeQuatTest, BezierPointsOfOneSegment)
{
    // Linear: thirds of the straight segment, composed with the rotation at the first key.
    KFCurveNode* lNode = Rotation({0, 1}, {{0, 0, 30}, {0, 0, 90}}, eQuatInterpClassic, kLinear);
    EkzQuaternion lP0, lP1, lP2, lP3;
    lNode->GetQuaternionInterpolationBezierPoints(Seconds(0.5), lP0, lP1, lP2, lP3);
    // The first key, 30, is the reference; relative to it the segment runs from 0 to 60.
    const EkzQuaternion lRq = AboutZ(30);
    const EkzQuaternion lQ1 = AboutZ(0);
    const EkzQuaternion lQ2 = AboutZ(60);
    // A third of the componentwise difference: the inner points lie on the chord between two unit
    // quaternions and so are shorter than unit length.
    const EkzQuaternion lD = (lQ2 - lQ1) * (1.0 / 3.0);
    EXPECT_EQ(lP0.Compare(lRq.Product(lQ1), 1e-6), 0);
    EXPECT_EQ(lP1.Compare(lRq.Product(lQ1 + lD), 1e-6), 0);
    EXPECT_EQ(lP2.Compare(lRq.Product(lQ1 + lD * 2.0), 1e-6), 0);
    EXPECT_EQ(lP3.Compare(AboutZ(90), 1e-6), 0);

    // Constant: the two key rotations alternate.
    KFCurveNode* lStep = Rotation({0, 1}, {{0, 0, 30}, {0, 0, 90}}, eQuatInterpSlerp, kConstant);
    lStep->GetQuaternionInterpolationBezierPoints(Seconds(0.5), lP0, lP1, lP2, lP3);
    EXPECT_EQ(lP0.Compare(AboutZ(30), 1e-6), 0);
    EXPECT_EQ(lP1.Compare(AboutZ(90), 1e-6), 0);
    EXPECT_EQ(lP2.Compare(AboutZ(30), 1e-6), 0);

    // Cubic: the ends are the key rotations.
    KFCurveNode* lCubic =
        Rotation({0, 1, 2}, {{0, 0, 0}, {0, 0, 30}, {0, 0, 60}}, eQuatInterpClassic, kCubicAuto);
    // 1.5 s falls in the second segment, whose end keys are 30 and 60.
    lCubic->GetQuaternionInterpolationBezierPoints(Seconds(1.5), lP0, lP1, lP2, lP3);
    EXPECT_EQ(lP0.Compare(AboutZ(30), 1e-6), 0);
    EXPECT_EQ(lP3.Compare(AboutZ(60), 1e-6), 0);
}

// When no segment applies, the four outputs are left as they were, so a caller has to give them
// values beforehand if it reads them afterwards.
TEST_F(KFCurveNodeQuatTest, BezierPointsNeedATimeBetweenTwoKeysAndAQuaternionMode)
{
    struct Case
    {
        const char* mWhat;
        int mMode;
        std::vector<double> mTimes;
        double mAt;
    };
    const std::vector<Case> lCases = {
        {"on a key", eQuatInterpClassic, {0, 1}, 1.0}, {"one key", eQuatInterpClassic, {0}, 0.0},
        {"no key", eQuatInterpClassic, {}, 0.0},       {"outside", eQuatInterpClassic, {0, 1}, 3.0},
        {"mode off", eQuatInterpOff, {0, 1}, 0.5},     {"mode 7", 7, {0, 1}, 0.5},
    };
    for (const Case& lCase : lCases)
    {
        SCOPED_TRACE(lCase.mWhat);
        std::vector<Angles> lKeys = {{0, 0, 0}, {0, 0, 60}};
        // Drops the surplus angles; for the row without times the curves exist but hold no keys.
        lKeys.resize(lCase.mTimes.size());
        KFCurveNode* lNode = Rotation(lCase.mTimes, lKeys, lCase.mMode);
        EkzQuaternion lP[4] = {EkzQuaternion(9, 9, 9, 9), EkzQuaternion(9, 9, 9, 9),
                               EkzQuaternion(9, 9, 9, 9), EkzQuaternion(9, 9, 9, 9)};
        lNode->GetQuaternionInterpolationBezierPoints(Seconds(lCase.mAt), lP[0], lP[1], lP[2], lP[3]);
        for (const EkzQuaternion& lPoint : lP)
            EXPECT_EQ(lPoint[3], 9.0);
    }
}
