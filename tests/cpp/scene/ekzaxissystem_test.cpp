/*
 * Tests the axis system value type: its presets, construction from up, front and handedness,
 * comparison, text parsing and the matrices made from it. A system consists of three signed axes,
 * called up, front and coord, and its handedness follows from their cross product. Expected values
 * come from a hand-written table and small integer helpers instead of the code under test. Matrix
 * elements are compared exactly, since valid systems give entries of 0, 1 and -1. The widest tests
 * run through every ordered pair of presets and of constructed systems.
 */
#include "ekzsdk/scene/ekzaxissystem.h"

#include <gtest/gtest.h>

#include <climits>
#include <sstream>
#include <string>
#include <vector>

namespace
{
typedef EkzAxisSystem AS;

// mIndex is 0, 1 or 2 for X, Y or Z, and mSign is 1 or -1, so {1, -1} means the negative Y
// direction.
struct SignedAxis
{
    int mIndex;
    int mSign;
};

// The presets as their conventions define them, written out by hand.
struct PresetRow
{
    const char* mName;
    const EkzAxisSystem* mPreset;
    int mId;
    SignedAxis mUp;
    SignedAxis mFront;
    SignedAxis mCoord;
    // True when coord x up equals front. For TuvoZUp, X x Z is -Y, which is its front, so it is
    // right-handed. For DirectX, -X x Y is -Z while its front is +Z, so it is left-handed.
    bool mRightHanded;
};

// The table stores the addresses of the presets, not copies of them, so filling it does not depend
// on the presets having been constructed already.
const PresetRow kPresets[] = {
    {"TuvoZUp", &AS::TuvoZUp, AS::eTuvoZUp, {2, 1}, {1, -1}, {0, 1}, true},
    {"TuvoYUp", &AS::TuvoYUp, AS::eTuvoYUp, {1, 1}, {2, 1}, {0, 1}, true},
    {"Gantrix", &AS::Gantrix, AS::eGantrix, {2, 1}, {1, -1}, {0, 1}, true},
    {"Kinestra", &AS::Kinestra, AS::eKinestra, {1, 1}, {2, 1}, {0, 1}, true},
    {"OpenGL", &AS::OpenGL, AS::eOpenGL, {1, 1}, {2, 1}, {0, 1}, true},
    {"DirectX", &AS::DirectX, AS::eDirectX, {1, 1}, {2, 1}, {0, -1}, false},
    {"Lightwave", &AS::Lightwave, AS::eLightwave, {1, 1}, {2, 1}, {0, -1}, false},
};

struct Vec3
{
    int mV[3];
    bool operator==(const Vec3& pOther) const
    {
        return mV[0] == pOther.mV[0] && mV[1] == pOther.mV[1] && mV[2] == pOther.mV[2];
    }
};

// Expects an index from 0 to 2. For example, {1, -1} becomes (0, -1, 0).
Vec3 UnitVector(const SignedAxis& pAxis)
{
    Vec3 lV = {{0, 0, 0}};
    lV.mV[pAxis.mIndex] = pAxis.mSign;
    return lV;
}

Vec3 Cross(const Vec3& pA, const Vec3& pB)
{
    return Vec3{{pA.mV[1] * pB.mV[2] - pA.mV[2] * pB.mV[1], pA.mV[2] * pB.mV[0] - pA.mV[0] * pB.mV[2],
                 pA.mV[0] * pB.mV[1] - pA.mV[1] * pB.mV[0]}};
}

Vec3 Negated(const Vec3& pA)
{
    return Vec3{{-pA.mV[0], -pA.mV[1], -pA.mV[2]}};
}

// Brings library entries into the same local type as the table, so one set of helpers serves both.
SignedAxis Entry(const EkzAxisSystem::AxisEntry& pEntry)
{
    return SignedAxis{pEntry.mAxisIndex, pEntry.mSign};
}

// Gives text such as "-Y" for {1, -1}. The letter is counted on from 'X', so it is meaningful for
// indices 0 to 2.
std::string Describe(const SignedAxis& pAxis)
{
    std::string lText = pAxis.mSign < 0 ? "-" : "+";
    lText += static_cast<char>('X' + pAxis.mIndex);
    return lText;
}

std::string Describe(const EkzAxisSystem& pAxis)
{
    return "up " + Describe(Entry(pAxis.mUpAxis)) + " front " + Describe(Entry(pAxis.mFrontAxis)) +
           " coord " + Describe(Entry(pAxis.mCoordAxis));
}

::testing::AssertionResult HasAxes(const EkzAxisSystem& pAxis, SignedAxis pUp, SignedAxis pFront,
                                   SignedAxis pCoord)
{
    // The fields are compared one by one instead of with operator==, so these checks do not rest
    // on an operator that is itself being tested.
    const SignedAxis lUp = Entry(pAxis.mUpAxis);
    const SignedAxis lFront = Entry(pAxis.mFrontAxis);
    const SignedAxis lCoord = Entry(pAxis.mCoordAxis);
    if (lUp.mIndex == pUp.mIndex && lUp.mSign == pUp.mSign && lFront.mIndex == pFront.mIndex &&
        lFront.mSign == pFront.mSign && lCoord.mIndex == pCoord.mIndex && lCoord.mSign == pCoord.mSign)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << Describe(pAxis) << ", expected up " << Describe(pUp)
                                         << " front " << Describe(pFront) << " coord " << Describe(pCoord);
}

typedef double Expected44[4][4];

void SetIdentity(Expected44& pMatrix)
{
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
            pMatrix[r][c] = r == c ? 1.0 : 0.0;
    }
}

// Exact comparison of all sixteen elements.
template <class M>::testing::AssertionResult MatrixIs(const M& pActual, const Expected44& pExpected)
{
    // Every differing element is collected before the result is decided, so one failure message
    // shows the whole pattern. M can be any type with Get(row, column), which lets EkzMatrix and
    // EkzAMatrix share this check.
    std::ostringstream lDiff;
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
        {
            // Negative zero compares equal to zero, so an element computed as 0 times -1 still
            // matches.
            if (pActual.Get(r, c) != pExpected[r][c])
                lDiff << " (" << r << "," << c << ")=" << pActual.Get(r, c) << " expected "
                      << pExpected[r][c];
        }
    }
    if (lDiff.str().empty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << lDiff.str();
}

// The conversion from pFrom to pTo must carry each role's direction in pFrom (a row vector)
// onto that role's direction in pTo. For a signed permutation this fixes row (from index) to
// hold (from sign) x (to sign) at column (to index), for each of the three roles.
void ExpectedConversion(const SignedAxis pFrom[3], const SignedAxis pTo[3], Expected44& pMatrix)
{
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
            pMatrix[r][c] = 0.0;
    }
    pMatrix[3][3] = 1.0;
    // Both arrays must list the roles in the same order. From TuvoYUp to TuvoZUp, up goes from +Y
    // to +Z and sets [1][2] to 1, front goes from +Z to -Y and sets [2][1] to -1, and coord stays
    // +X and sets [0][0] to 1.
    for (int lRole = 0; lRole < 3; ++lRole)
        pMatrix[pFrom[lRole].mIndex][pTo[lRole].mIndex] = pFrom[lRole].mSign * pTo[lRole].mSign;
}

// Prepares an output matrix with a value that no correct result contains, so an element that was
// never written stands out.
EkzMatrix Filled(double pValue)
{
    EkzMatrix lMatrix;
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
            lMatrix.Set(r, c, pValue);
    }
    return lMatrix;
}

// Keeps the plain integers next to the system built from them, so that a test can work out the
// expected axes from the input alone.
struct ConstructedCase
{
    int mUp;
    int mFront;
    int mCoord;
    EkzAxisSystem mAxis;
};

// Every valid combination of up, front and handedness.
std::vector<ConstructedCase> AllConstructed()
{
    std::vector<ConstructedCase> lCases;
    // The size of the number names the axis, 1 to 3 for X to Z, and a minus sign reverses it. Six
    // ups, four fronts and two kinds of handedness make 48 systems.
    const int lUps[] = {1, 2, 3, -1, -2, -3};
    const int lFronts[] = {1, 2, -1, -2};
    for (int lUp : lUps)
    {
        for (int lFront : lFronts)
        {
            for (int lCoord = 0; lCoord < 2; ++lCoord)
                lCases.push_back(
                    {lUp, lFront, lCoord,
                     EkzAxisSystem(static_cast<AS::EUpVector>(lUp), static_cast<AS::EFrontVector>(lFront),
                                   static_cast<AS::ECoordSystem>(lCoord))});
        }
    }
    return lCases;
}
} // namespace

TEST(EkzAxisSystemTest, PresetsHoldTheAxesOfTheirConventions)
{
    for (const PresetRow& lRow : kPresets)
    {
        SCOPED_TRACE(lRow.mName);
        EXPECT_TRUE(HasAxes(*lRow.mPreset, lRow.mUp, lRow.mFront, lRow.mCoord));
        EXPECT_EQ(lRow.mPreset->GetCoorSystem(), lRow.mRightHanded ? AS::eRightHanded : AS::eLeftHanded);
        // The preset constructor gives the same value.
        EXPECT_TRUE(HasAxes(EkzAxisSystem(static_cast<AS::EPreDefinedAxisSystem>(lRow.mId)), lRow.mUp,
                            lRow.mFront, lRow.mCoord));
    }
    // Default construction gives the same axes as the Kinestra preset.
    EXPECT_TRUE(HasAxes(EkzAxisSystem(), {1, 1}, {2, 1}, {0, 1}));
}

TEST(EkzAxisSystemTest, PresetConstructorFallsBackToKinestraOutsideTheIds)
{
    const int lIds[] = {AS::eKinestra, 7, 99, -1, INT_MIN, INT_MAX};
    // An unknown id is not reported in any way; the result is simply the Kinestra axes. Code that
    // casts a number to the enumeration has to check its range itself if it needs to notice a bad
    // one.
    for (int lId : lIds)
    {
        SCOPED_TRACE(lId);
        EXPECT_TRUE(
            HasAxes(EkzAxisSystem(static_cast<AS::EPreDefinedAxisSystem>(lId)), {1, 1}, {2, 1}, {0, 1}));
    }
}

TEST(EkzAxisSystemTest, EqualityComparesAllSixFields)
{
    // Every ordered pair of presets, against the hand-written axes.
    for (const PresetRow& lA : kPresets)
    {
        for (const PresetRow& lB : kPresets)
        {
            SCOPED_TRACE(std::string(lA.mName) + " vs " + lB.mName);
            const bool lSame = lA.mUp.mIndex == lB.mUp.mIndex && lA.mUp.mSign == lB.mUp.mSign &&
                               lA.mFront.mIndex == lB.mFront.mIndex && lA.mFront.mSign == lB.mFront.mSign &&
                               lA.mCoord.mIndex == lB.mCoord.mIndex && lA.mCoord.mSign == lB.mCoord.mSign;
            EXPECT_EQ(*lA.mPreset == *lB.mPreset, lSame);
            EXPECT_EQ(*lA.mPreset != *lB.mPreset, !lSame);
        }
    }
    EXPECT_TRUE(AS::TuvoZUp == AS::Gantrix);
    EXPECT_TRUE(AS::Kinestra == AS::OpenGL);
    EXPECT_TRUE(AS::DirectX == AS::Lightwave);
    EXPECT_TRUE(AS::DirectX != AS::OpenGL);
    // Equal presets are still separate objects, so comparing addresses does not answer whether two
    // systems agree.
    EXPECT_NE(&AS::TuvoZUp, &AS::Gantrix);

    // A difference in any single field counts.
    int EkzAxisSystem::AxisEntry::*const lFields[] = {&EkzAxisSystem::AxisEntry::mAxisIndex,
                                                      &EkzAxisSystem::AxisEntry::mSign};
    EkzAxisSystem::AxisEntry EkzAxisSystem::*const lEntries[] = {
        &EkzAxisSystem::mUpAxis, &EkzAxisSystem::mFrontAxis, &EkzAxisSystem::mCoordAxis};
    for (auto lEntry : lEntries)
    {
        for (auto lField : lFields)
        {
            // Each round starts from a fresh copy, so exactly one of the six fields differs. The
            // changed value names no real axis or sign, which requires equality to look at the raw
            // numbers.
            EkzAxisSystem lChanged(AS::Kinestra);
            (lChanged.*lEntry).*lField += 5;
            EXPECT_FALSE(lChanged == AS::Kinestra);
            EXPECT_TRUE(lChanged != AS::Kinestra);
        }
    }
}

TEST(EkzAxisSystemTest, CopyAndAssignmentTakeAllThreeEntries)
{
    EkzAxisSystem lAxis(AS::DirectX);
    EXPECT_TRUE(lAxis == AS::DirectX);
    // The two presets differ in all three entries: up {1, 1} to {2, 1}, front {2, 1} to {1, -1}
    // and coord {0, -1} to {0, 1}. An entry that was not copied would be seen.
    EkzAxisSystem& lResult = (lAxis = AS::TuvoZUp);
    EXPECT_EQ(&lResult, &lAxis);
    EXPECT_TRUE(HasAxes(lAxis, {2, 1}, {1, -1}, {0, 1}));
}

TEST(EkzAxisSystemTest, ConstructionFromEnumeratorsBuildsAValidSystemForEveryCombination)
{
    for (const ConstructedCase& lCase : AllConstructed())
    {
        SCOPED_TRACE("up " + std::to_string(lCase.mUp) + " front " + std::to_string(lCase.mFront) +
                     " coord " + std::to_string(lCase.mCoord));
        const EkzAxisSystem& lAxis = lCase.mAxis;

        // The up axis is named directly; the front picks among the two remaining axes in X, Y, Z
        // order; the coordinate axis is the last one.
        const int lUpIndex = (lCase.mUp < 0 ? -lCase.mUp : lCase.mUp) - 1;
        std::vector<int> lRemaining;
        for (int i = 0; i < 3; ++i)
        {
            if (i != lUpIndex)
                lRemaining.push_back(i);
        }
        // With up 3 the remaining axes are X and Y. Front -2 gives position 1, so the front is -Y
        // and coord takes position 0, which is X. In a right-handed system X x Z = -Y matches the
        // front, so coord is positive; these are the axes of TuvoZUp.
        const int lFrontPos = (lCase.mFront < 0 ? -lCase.mFront : lCase.mFront) - 1;
        EXPECT_EQ(lAxis.mUpAxis.mAxisIndex, lUpIndex);
        EXPECT_EQ(lAxis.mUpAxis.mSign, lCase.mUp < 0 ? -1 : 1);
        EXPECT_EQ(lAxis.mFrontAxis.mAxisIndex, lRemaining[lFrontPos]);
        EXPECT_EQ(lAxis.mFrontAxis.mSign, lCase.mFront < 0 ? -1 : 1);
        EXPECT_EQ(lAxis.mCoordAxis.mAxisIndex, lRemaining[1 - lFrontPos]);
        ASSERT_TRUE(lAxis.mCoordAxis.mSign == 1 || lAxis.mCoordAxis.mSign == -1);

        // Handedness: c x u = f when right-handed, -f when left-handed.
        const Vec3 lCU = Cross(UnitVector(Entry(lAxis.mCoordAxis)), UnitVector(Entry(lAxis.mUpAxis)));
        const Vec3 lF = UnitVector(Entry(lAxis.mFrontAxis));
        EXPECT_TRUE(lCU == (lCase.mCoord == 0 ? lF : Negated(lF)));

        // The getters give back the enumerators the value was built from.
        int lSign = 0;
        EXPECT_EQ(lAxis.GetUpVector(lSign), lCase.mUp < 0 ? -lCase.mUp : lCase.mUp);
        EXPECT_EQ(lSign, lCase.mUp < 0 ? -1 : 1);
        lSign = 0;
        EXPECT_EQ(lAxis.GetFrontVector(lSign), lCase.mFront < 0 ? -lCase.mFront : lCase.mFront);
        EXPECT_EQ(lSign, lCase.mFront < 0 ? -1 : 1);
        EXPECT_EQ(lAxis.GetCoorSystem(), lCase.mCoord == 0 ? AS::eRightHanded : AS::eLeftHanded);
    }
}

TEST(EkzAxisSystemTest, ConstructionExamplesGiveTheirAxes)
{
    const EkzAxisSystem lDownY(static_cast<AS::EUpVector>(-AS::eYAxis), AS::eParityOdd, AS::eRightHanded);
    // With Y as up, the odd front is the second of X and Z, hence +Z. A right-handed system then
    // needs c x -Y = Z, which holds for c = -X.
    EXPECT_TRUE(HasAxes(lDownY, {1, -1}, {2, 1}, {0, -1}));
    int lSign = 0;
    EXPECT_EQ(lDownY.GetUpVector(lSign), AS::eYAxis);
    EXPECT_EQ(lSign, -1);

    const EkzAxisSystem lUpX(AS::eXAxis, AS::eParityEven, AS::eRightHanded);
    // With X as up, the even front is the first of Y and Z, hence +Y, and Z x X = Y makes coord
    // +Z.
    EXPECT_TRUE(HasAxes(lUpX, {0, 1}, {1, 1}, {2, 1}));
    EXPECT_EQ(lUpX.GetFrontVector(lSign), AS::eParityEven);

    // The front of TuvoZUp is -Y. Beside a Z up axis the choices are X and Y, so Y is the second
    // and reads as odd, with the minus sign returned separately.
    EXPECT_EQ(AS::TuvoZUp.GetFrontVector(lSign), AS::eParityOdd);
    EXPECT_EQ(lSign, -1);

    // Any non-zero handedness counts as left-handed.
    const EkzAxisSystem lFive(AS::eYAxis, AS::eParityOdd, static_cast<AS::ECoordSystem>(5));
    EXPECT_TRUE(lFive == AS::DirectX);
}

TEST(EkzAxisSystemTest, ConstructionFromValuesOutsideTheEnumeratorsGivesKinestra)
{
    // One bad value, up or front, is enough to reject the whole combination. INT_MIN matters
    // because it has no positive counterpart in int, so taking its absolute value by plain
    // negation would overflow.
    struct
    {
        int mUp;
        int mFront;
    } const lCases[] = {{0, 1}, {4, 1}, {-4, 2}, {INT_MIN, 1}, {INT_MAX, 1},
                        {2, 0}, {2, 3}, {3, -3}, {1, INT_MIN}};
    for (const auto& lCase : lCases)
    {
        SCOPED_TRACE("up " + std::to_string(lCase.mUp) + " front " + std::to_string(lCase.mFront));
        const EkzAxisSystem lAxis(static_cast<AS::EUpVector>(lCase.mUp),
                                  static_cast<AS::EFrontVector>(lCase.mFront), AS::eLeftHanded);
        // The requested left-handedness is dropped together with the bad axes: coord comes out as
        // +X, which makes the result right-handed.
        EXPECT_TRUE(HasAxes(lAxis, {1, 1}, {2, 1}, {0, 1}));
    }
}

TEST(EkzAxisSystemTest, MatrixRowsHoldTheSignedCoordinateUpAndFrontAxes)
{
    for (const PresetRow& lRow : kPresets)
    {
        SCOPED_TRACE(lRow.mName);
        Expected44 lExpected;
        SetIdentity(lExpected);
        // The rows of this matrix are ordered coord, up, front, unlike the up, front, coord order
        // used for the roles elsewhere.
        const SignedAxis lRows[3] = {lRow.mCoord, lRow.mUp, lRow.mFront};
        for (int r = 0; r < 3; ++r)
        {
            for (int c = 0; c < 3; ++c)
                lExpected[r][c] = c == lRows[r].mIndex ? lRows[r].mSign : 0.0;
        }
        EkzAMatrix lMatrix;
        // The last row is filled with other numbers first, because GetMatrix has to overwrite it
        // with 0, 0, 0, 1 and not just set the three axis rows.
        lMatrix.SetRow(3, EkzVector4(5.0, 6.0, 7.0, 8.0));
        lRow.mPreset->GetMatrix(lMatrix);
        EXPECT_TRUE(MatrixIs(lMatrix, lExpected));
    }
}

TEST(EkzAxisSystemTest, ConversionMatrixIsExactForEveryOrderedPairOfPresets)
{
    for (const PresetRow& lFrom : kPresets)
    {
        for (const PresetRow& lTo : kPresets)
        {
            SCOPED_TRACE(std::string(lFrom.mName) + " -> " + lTo.mName);
            const SignedAxis lFromRoles[3] = {lFrom.mUp, lFrom.mFront, lFrom.mCoord};
            const SignedAxis lToRoles[3] = {lTo.mUp, lTo.mFront, lTo.mCoord};
            Expected44 lExpected;
            ExpectedConversion(lFromRoles, lToRoles, lExpected);

            // Every element is written, whatever the output held.
            EkzMatrix lMatrix = Filled(7.0);
            // The call is made on the target system and takes the source as its argument. Swapping
            // the two gives the reverse conversion.
            lTo.mPreset->GetConversionMatrix(*lFrom.mPreset, lMatrix);
            EXPECT_TRUE(MatrixIs(lMatrix, lExpected));
        }
    }
}

TEST(EkzAxisSystemTest, ConversionMatrixIsTheSignedPermutationForEveryConstructedPair)
{
    const std::vector<ConstructedCase> lCases = AllConstructed();
    for (const ConstructedCase& lFrom : lCases)
    {
        for (const ConstructedCase& lTo : lCases)
        {
            // The roles are read from the systems themselves, so this test checks the conversion
            // alone; whether those axes are right is settled by the construction test. There are
            // 48 x 48 = 2304 pairs.
            const SignedAxis lFromRoles[3] = {Entry(lFrom.mAxis.mUpAxis), Entry(lFrom.mAxis.mFrontAxis),
                                              Entry(lFrom.mAxis.mCoordAxis)};
            const SignedAxis lToRoles[3] = {Entry(lTo.mAxis.mUpAxis), Entry(lTo.mAxis.mFrontAxis),
                                            Entry(lTo.mAxis.mCoordAxis)};
            Expected44 lExpected;
            ExpectedConversion(lFromRoles, lToRoles, lExpected);
            EkzMatrix lMatrix;
            lTo.mAxis.GetConversionMatrix(lFrom.mAxis, lMatrix);
            EXPECT_TRUE(MatrixIs(lMatrix, lExpected))
                << Describe(lFrom.mAxis) << " -> " << Describe(lTo.mAxis);
        }
    }
}

TEST(EkzAxisSystemTest, ConversionFromKinestraToZUpCarriesYUpToZUp)
{
    EkzMatrix lMatrix;
    AS::TuvoZUp.GetConversionMatrix(AS::Kinestra, lMatrix);
    EkzAMatrix lAffine;
    // The conversion is written to an EkzMatrix while the point is transformed by an EkzAMatrix,
    // so the rows are copied across first.
    for (int r = 0; r < 4; ++r)
        lAffine.SetRow(r, lMatrix.GetRow(r));
    // The point (2, 3, 5) keeps its X of 2. Its height of 3 moves from Y to Z, and its Z of 5,
    // which points to the front, becomes -5 on Y because the target's front is -Y.
    const EkzVector4 lOut = lAffine.MultT(EkzVector4(2.0, 3.0, 5.0, 1.0));
    EXPECT_EQ(lOut[0], 2.0);
    EXPECT_EQ(lOut[1], -5.0);
    EXPECT_EQ(lOut[2], 3.0);
    EXPECT_EQ(lOut[3], 1.0);
}

TEST(EkzAxisSystemTest, MatrixIgnoresAxisIndicesOutsideTheWorldAxes)
{
    // The fields are public; a stray index must not write outside the matrix.
    EkzAxisSystem lAxis;
    lAxis.mUpAxis.mAxisIndex = 7;
    lAxis.mFrontAxis.mAxisIndex = -1;
    EkzAMatrix lMatrix;
    lAxis.GetMatrix(lMatrix);
    Expected44 lExpected;
    SetIdentity(lExpected);
    lExpected[0][0] = 1.0;
    // Up belongs to row 1 and front to row 2. With no valid index there is no column for their
    // sign, so both rows stay zero, while row 0 still holds the intact coord axis.
    lExpected[1][1] = 0.0;
    lExpected[2][2] = 0.0;
    EXPECT_TRUE(MatrixIs(lMatrix, lExpected));
    // Nor when the broken value takes part in a conversion.
    EkzMatrix lConversion;
    lAxis.GetConversionMatrix(AS::Kinestra, lConversion);
    // No result is compared here. Both directions are called so that the stray indices are used
    // once as the source and once as the target.
    AS::Kinestra.GetConversionMatrix(lAxis, lConversion);
}

TEST(EkzAxisSystemTest, ParseTurnsSampleTextsIntoTheirSystems)
{
    struct
    {
        // The letters name coord, up and front in that order, lower case for positive and upper
        // case for negative, and one sign is then reversed. "xyz" ends with coord -X and "xyZ"
        // with front +Z.
        const char* mText;
        SignedAxis mUp;
        SignedAxis mFront;
        SignedAxis mCoord;
        AS::ECoordSystem mHandedness;
    } const lCases[] = {
        {"xyz", {1, 1}, {2, 1}, {0, -1}, AS::eLeftHanded}, {"xyZ", {1, 1}, {2, 1}, {0, 1}, AS::eRightHanded},
        {"Xyz", {1, 1}, {2, 1}, {0, 1}, AS::eRightHanded}, {"xzy", {2, 1}, {1, -1}, {0, 1}, AS::eRightHanded},
        {"zxy", {0, 1}, {1, 1}, {2, -1}, AS::eLeftHanded},
    };
    for (const auto& lCase : lCases)
    {
        SCOPED_TRACE(lCase.mText);
        EkzAxisSystem lAxis(AS::TuvoZUp);
        ASSERT_TRUE(EkzAxisSystem::ParseAxisSystem(lCase.mText, lAxis));
        EXPECT_TRUE(HasAxes(lAxis, lCase.mUp, lCase.mFront, lCase.mCoord));
        EXPECT_EQ(lAxis.GetCoorSystem(), lCase.mHandedness);
    }
}

TEST(EkzAxisSystemTest, ParseFlipsTheHandednessOfEveryWrittenTriple)
{
    // Six orders of the axes times eight sign patterns give 48 texts, which is every well-formed
    // one.
    const int lPermutations[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
    for (const auto& lPermutation : lPermutations)
    {
        for (int lSigns = 0; lSigns < 8; ++lSigns)
        {
            SignedAxis lWritten[3];
            std::string lText;
            for (int i = 0; i < 3; ++i)
            {
                // Bit i of lSigns makes the i-th written axis negative, shown by a capital letter.
                // For the order X, Y, Z, the value 5 has bits 0 and 2 set and gives "XyZ".
                lWritten[i] = {lPermutation[i], (lSigns >> i) & 1 ? -1 : 1};
                lText += static_cast<char>((lWritten[i].mSign > 0 ? 'x' : 'X') + lPermutation[i]);
            }
            SCOPED_TRACE(lText);
            EkzAxisSystem lAxis(AS::TuvoZUp);
            ASSERT_TRUE(EkzAxisSystem::ParseAxisSystem(lText.c_str(), lAxis));

            // Axes as written, up sign as written, exactly one of the coordinate and front signs reversed.
            EXPECT_EQ(lAxis.mCoordAxis.mAxisIndex, lWritten[0].mIndex);
            EXPECT_EQ(lAxis.mUpAxis.mAxisIndex, lWritten[1].mIndex);
            EXPECT_EQ(lAxis.mFrontAxis.mAxisIndex, lWritten[2].mIndex);
            EXPECT_EQ(lAxis.mUpAxis.mSign, lWritten[1].mSign);
            const bool lCoordFlipped = lAxis.mCoordAxis.mSign == -lWritten[0].mSign;
            const bool lFrontFlipped = lAxis.mFrontAxis.mSign == -lWritten[2].mSign;
            // Comparing the two booleans for inequality means that exactly one sign was reversed.
            // Reversing one changes the handedness; reversing both would change it back.
            EXPECT_NE(lCoordFlipped, lFrontFlipped);

            // The triple as written is right-handed when its first axis crossed with its second
            // gives its third. The parsed system must then be the opposite.
            const bool lWrittenRight =
                Cross(UnitVector(lWritten[0]), UnitVector(lWritten[1])) == UnitVector(lWritten[2]);
            EXPECT_EQ(lAxis.GetCoorSystem(), lWrittenRight ? AS::eLeftHanded : AS::eRightHanded);
        }
    }
}

TEST(EkzAxisSystemTest, ParseRefusesMalformedTextAndLeavesTheOutputAlone)
{
    // These cover a null pointer, texts of the wrong length, an axis named twice even in different
    // case as in "xXy", and characters other than the three axis letters, blanks included.
    const char* const lTexts[] = {nullptr, "",    "x",   "xy",  "xyzx", "xxy", "xXy",
                                  "zyZ",   "xyw", "x y", "xy ", "abc",  "XY!"};
    for (const char* lText : lTexts)
    {
        SCOPED_TRACE(lText ? lText : "(null)");
        EkzAxisSystem lAxis(AS::TuvoZUp);
        EXPECT_FALSE(EkzAxisSystem::ParseAxisSystem(lText, lAxis));
        // A caller can put a fallback into the output beforehand and rely on it still being there
        // after a refused text.
        EXPECT_TRUE(HasAxes(lAxis, {2, 1}, {1, -1}, {0, 1}));
    }
}
