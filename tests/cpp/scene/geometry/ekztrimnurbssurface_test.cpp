/*
 * Exercises the boundaries that cut a NURBS surface: whether a loop of curves is valid, which way
 * it turns, what lies inside it, and how a trimmed surface groups loops into regions. Segment and
 * Loop build the curves, while Table and OuterFlags turn regions into vectors that can be compared
 * at once. AddBoundary extends the region table as it goes; a boundary connected straight to
 * RootProperty waits for RebuildRegions, which reads the outer flags. Copy carries the table
 * without the boundaries, and CopyBoundaries supplies those.
 */
#include "ekzsdk/scene/geometry/ekzboundary.h"
#include "ekzsdk/scene/geometry/ekznurbscurve.h"
#include "ekzsdk/scene/geometry/ekznurbssurface.h"
#include "ekzsdk/scene/geometry/ekztrimnurbssurface.h"

#include "core/destructionprobe.h"
#include "scene/geometry/nodetesthelpers.h"

#include "ekzsdk/core/arch/ekznew.h"

#include <initializer_list>
#include <vector>

using EkzTrimNurbsSurfaceTest = NodeTestBase;

namespace
{
// An open, clamped, order-2 curve through the points in the x-y plane.
EkzNurbsCurve* Segment(EkzManager* pManager, std::initializer_list<EkzVector4> pPoints,
                       EkzNurbsCurve::EType pType = EkzNurbsCurve::eOpen,
                       EkzNurbsCurve::EDimension pDimension = EkzNurbsCurve::e2D)
{
    EkzNurbsCurve* lCurve = EkzNurbsCurve::Create(pManager, "segment");
    // The order is set before InitControlPoints and the knots are filled after it, since the knot
    // count follows from the order, the point count and the type.
    lCurve->SetOrder(2);
    lCurve->SetDimension(pDimension);
    const int lCount = static_cast<int>(pPoints.size());
    lCurve->InitControlPoints(lCount, pType);
    int i = 0;
    for (const EkzVector4& lPoint : pPoints)
        lCurve->SetControlPointAt(lPoint, i++);
    // Clamped: the first two and last two knots repeat.
    double* lKnots = lCurve->GetKnotVector();
    // Five knots become 0, 0, 0.5, 1, 1 and four become 0, 0, 1, 1. Inner knots all get 0.5, so
    // the values never decrease.
    for (int k = 0; k < lCurve->GetKnotCount(); ++k)
        lKnots[k] = k < 2 ? 0.0 : (k >= lCurve->GetKnotCount() - 2 ? 1.0 : 0.5);
    return lCurve;
}

// Joins each corner to the next with a two-point curve of its own; the modulo leads the last
// corner back to the first. Of four corners, the fourth curve runs from corner 3 to corner 0.
// Neighbouring curves are given the same corner value, so their ends meet exactly.
EkzBoundary* Loop(EkzManager* pManager, const std::vector<EkzVector4>& pCorners)
{
    EkzBoundary* lBoundary = EkzBoundary::Create(pManager, "loop");
    const size_t lCount = pCorners.size();
    for (size_t i = 0; i < lCount; ++i)
        lBoundary->AddCurve(Segment(pManager, {pCorners[i], pCorners[(i + 1) % lCount]}));
    return lBoundary;
}

const std::vector<EkzVector4> kSquare = {EkzVector4(0, 0, 0, 1), EkzVector4(1, 0, 0, 1), EkzVector4(1, 1, 0, 1),
                                         EkzVector4(0, 1, 0, 1)};
const std::vector<EkzVector4> kSquareReversed = {EkzVector4(0, 1, 0, 1), EkzVector4(1, 1, 0, 1),
                                                 EkzVector4(1, 0, 0, 1), EkzVector4(0, 0, 0, 1)};

// A region that does not exist has a count of -1, so the loop does not run and the result is
// empty.
std::vector<bool> OuterFlags(EkzTrimNurbsSurface* pTrim, int pRegion)
{
    std::vector<bool> lFlags;
    for (int i = 0; i < pTrim->GetBoundaryCount(pRegion); ++i)
        lFlags.push_back(pTrim->GetBoundary(i, pRegion)->OuterFlag.Get());
    return lFlags;
}

// Recovers the region table from the public counts: each entry is the index of the region's last
// boundary, counted over the whole surface. Regions of 3 and 2 boundaries give -1 + 3 = 2 and then
// 2 + 2 = 4. Starting from -1 makes a first region with a single boundary end at 0.
std::vector<int> Table(const EkzTrimNurbsSurface* pTrim)
{
    std::vector<int> lTable;
    for (int r = 0; r < pTrim->GetTrimRegionCount(); ++r)
    {
        const int lPrevious = r == 0 ? -1 : lTable.back();
        lTable.push_back(lPrevious + pTrim->GetBoundaryCount(r));
    }
    return lTable;
}
} // namespace

TEST_F(EkzTrimNurbsSurfaceTest, BoundaryValidity)
{
    EkzBoundary* lEmpty = EkzBoundary::Create(mManager, "empty");
    EXPECT_EQ(lEmpty->GetAttributeType(), EkzNodeAttribute::eBoundary);
    EXPECT_FALSE(lEmpty->OuterFlag.Get());
    EXPECT_STREQ(EkzBoundary::sOuterFlag, "OuterBoundary");
    EXPECT_FALSE(lEmpty->IsValid());
    EXPECT_FALSE(lEmpty->IsCounterClockwise());

    struct Case
    {
        const char* mWhat;
        std::vector<EkzNurbsCurve*> mCurves;
        bool mValidOpenEnded;
        bool mValidClosed;
    };
    const EkzVector4 lA(0, 0, 0, 1);
    const EkzVector4 lB(1, 0, 0, 1);
    const EkzVector4 lC(1, 1, 0, 1);
    // A single curve has to be closed itself, so A, B, C as an open curve fails both ways. Among
    // several, a closed or a 3D curve spoils the set both ways. The argument of IsValid matters
    // only for the pair with a gap: the first curve stops at x = 1 and the second starts at x =
    // 1.001, which passes only when the ends need not meet.
    const Case lCases[] = {
        {"one closed curve", {Segment(mManager, {lA, lB, lC}, EkzNurbsCurve::eClosed)}, true, true},
        {"one open curve", {Segment(mManager, {lA, lB, lC})}, false, false},
        {"two open clamped curves that join",
         {Segment(mManager, {lA, lB, lC}), Segment(mManager, {lC, lA})}, true, true},
        {"two open clamped curves 0.001 apart",
         {Segment(mManager, {lA, lB, lC}), Segment(mManager, {EkzVector4(1.001, 1, 0, 1), lA})}, true, false},
        {"a 3D curve among them",
         {Segment(mManager, {lA, lB}),
          Segment(mManager, {lB, lA}, EkzNurbsCurve::eOpen, EkzNurbsCurve::e3D)},
         false, false},
        {"a closed curve among several", {Segment(mManager, {lA, lB}), Segment(mManager, {lB, lA}, EkzNurbsCurve::eClosed)},
         false, false},
    };
    for (const Case& lCase : lCases)
    {
        EkzBoundary* lBoundary = EkzBoundary::Create(mManager, "b");
        for (EkzNurbsCurve* lCurve : lCase.mCurves)
            lBoundary->AddCurve(lCurve);
        EXPECT_EQ(lBoundary->IsValid(false), lCase.mValidOpenEnded) << lCase.mWhat;
        EXPECT_EQ(lBoundary->IsValid(true), lCase.mValidClosed) << lCase.mWhat;
    }
}

TEST_F(EkzTrimNurbsSurfaceTest, OrientationAndContainmentOfTheSquare)
{
    EkzBoundary* lSquare = Loop(mManager, kSquare);
    EXPECT_TRUE(lSquare->IsValid(true));
    EXPECT_TRUE(lSquare->IsCounterClockwise());
    EXPECT_FALSE(Loop(mManager, kSquareReversed)->IsCounterClockwise());
    // All three corners lie on x = 1, so the loop encloses no area and has no direction; the
    // answer is false, as for a boundary without curves.
    EXPECT_FALSE(Loop(mManager, {EkzVector4(1, 0, 0, 1), EkzVector4(1, 1, 0, 1), EkzVector4(1, 3, 0, 1)})
                     ->IsCounterClockwise());

    struct Case
    {
        EkzVector4 mPoint;
        bool mInside;
    };
    // (1.0, 1.5) is in line with the right edge but above the square, and (0.9, 0.1) is near a
    // corner yet still inside.
    const Case lCases[] = {{EkzVector4(0.5, 0.5, 0), true},
                           {EkzVector4(1.5, 0.5, 0), false},
                           {EkzVector4(1.0, 1.5, 0), false},
                           {EkzVector4(0.5, -0.5, 0), false},
                           {EkzVector4(0.9, 0.1, 0), true}};
    for (const Case& lCase : lCases)
        EXPECT_EQ(lSquare->IsPointInControlHull(lCase.mPoint), lCase.mInside)
            << lCase.mPoint[0] << ", " << lCase.mPoint[1];

    // Just inside the corner at the start, along its bisector.
    const EkzVector4 lInside = lSquare->ComputePointInBoundary();
    EXPECT_TRUE(lSquare->IsPointInControlHull(lInside));
    // The loop starts at the origin, where its edges run along x and y, so the bisector is (1, 1)
    // / sqrt(2). A step of 0.01 along it gives about 0.00707 in each coordinate.
    EXPECT_NEAR(lInside[0], 0.01 / std::sqrt(2.0), 1e-12);
    EXPECT_NEAR(lInside[1], 0.01 / std::sqrt(2.0), 1e-12);
    // Without two points on each side, the start itself, or the origin without curves.
    EXPECT_EQ(V4(EkzBoundary::Create(mManager, "none")->ComputePointInBoundary()), V4(EkzVector4()));
}

TEST_F(EkzTrimNurbsSurfaceTest, SegmentIntersections)
{
    EkzBoundary* lBoundary = EkzBoundary::Create(mManager, "b");
    struct Case
    {
        const char* mWhat;
        EkzVector4 mP1, mP2, mQ1, mQ2;
        bool mMeet;
    };
    // Parallel pairs count as not meeting, and so does the collinear pair, although its segments
    // share x from 0 to 1. A common end point does count, as at (1, 1). In the last row the lines
    // through the segments cross at (1, 1), the end of the first segment, but the second covers
    // only x from 2 to 3; the extents of both segments have to be checked.
    const Case lCases[] = {
        {"parallel", EkzVector4(0, 0, 0), EkzVector4(1, 0, 0), EkzVector4(0, 1, 0), EkzVector4(1, 1, 0), false},
        {"collinear, opposite", EkzVector4(0, 0, 0), EkzVector4(1, 0, 0), EkzVector4(2, 0, 0), EkzVector4(0, 0, 0),
         false},
        {"crossing", EkzVector4(0, 0, 0), EkzVector4(1, 1, 0), EkzVector4(0, 1, 0), EkzVector4(1, 0, 0), true},
        {"touching ends", EkzVector4(0, 0, 0), EkzVector4(1, 1, 0), EkzVector4(1, 1, 0), EkzVector4(2, 0, 0), true},
        {"vertical across", EkzVector4(0.5, -1, 0), EkzVector4(0.5, 1, 0), EkzVector4(0, 0, 0), EkzVector4(1, 0, 0),
         true},
        {"apart", EkzVector4(0, 0, 0), EkzVector4(1, 1, 0), EkzVector4(2, 0, 0), EkzVector4(3, -1, 0), false},
    };
    for (const Case& lCase : lCases)
        EXPECT_EQ(lBoundary->LineSegmentIntersect(lCase.mP1, lCase.mP2, lCase.mQ1, lCase.mQ2), lCase.mMeet)
            << lCase.mWhat;
}

TEST_F(EkzTrimNurbsSurfaceTest, BoundariesFormRegions)
{
    EkzTrimNurbsSurface* lTrim = EkzTrimNurbsSurface::Create(mManager, "trim");
    ASSERT_NE(lTrim, nullptr);
    EXPECT_EQ(lTrim->GetAttributeType(), EkzNodeAttribute::eTrimNurbsSurface);
    EXPECT_EQ(lTrim->GetTrimRegionCount(), 0);
    // Without regions nothing is there to fail, so the missing NURBS surface does not make it
    // invalid.
    EXPECT_TRUE(lTrim->IsValid());
    EXPECT_FALSE(lTrim->AddBoundary(nullptr));

    std::vector<EkzBoundary*> lBoundaries;
    lTrim->BeginTrimRegion();
    for (int i = 0; i < 3; ++i)
    {
        lBoundaries.push_back(EkzBoundary::Create(mManager, "b"));
        EXPECT_TRUE(lTrim->AddBoundary(lBoundaries.back()));
    }
    lTrim->EndTrimRegion();
    // After EndTrimRegion the next AddBoundary opens a region by itself, so these two form region
    // 1 without a BeginTrimRegion.
    for (int i = 0; i < 2; ++i)
    {
        lBoundaries.push_back(EkzBoundary::Create(mManager, "b"));
        EXPECT_TRUE(lTrim->AddBoundary(lBoundaries.back()));
    }
    EXPECT_EQ(Table(lTrim), (std::vector<int>{2, 4}));
    EXPECT_EQ(lTrim->GetBoundaryCount(0), 3);
    EXPECT_EQ(lTrim->GetBoundaryCount(1), 2);
    EXPECT_EQ(lTrim->GetBoundaryCount(-1), -1);
    EXPECT_EQ(lTrim->GetBoundaryCount(2), -1);
    // AddBoundary marks the first boundary of each region as outer; a new boundary starts with the
    // flag off.
    EXPECT_EQ(OuterFlags(lTrim, 0), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(OuterFlags(lTrim, 1), (std::vector<bool>{true, false}));
    // Region 1 starts after index 2, so its boundary 1 is number 3 + 1 = 4 overall. A region or an
    // index out of range gives null.
    EXPECT_EQ(lTrim->GetBoundary(1, 1), lBoundaries[4]);
    EXPECT_EQ(lTrim->GetBoundary(0, 2), nullptr);
    EXPECT_EQ(lTrim->GetBoundary(-1, 0), nullptr);
    EXPECT_EQ(lTrim->GetBoundary(9, 1), nullptr);

    // A fresh trimmed surface opens region 0 without BeginTrimRegion.
    EkzTrimNurbsSurface* lFresh = EkzTrimNurbsSurface::Create(mManager, "fresh");
    EXPECT_TRUE(lFresh->AddBoundary(EkzBoundary::Create(mManager, "b")));
    EXPECT_EQ(Table(lFresh), (std::vector<int>{0}));
}

TEST_F(EkzTrimNurbsSurfaceTest, RebuiltRegionsFollowTheOuterFlags)
{
    struct Case
    {
        std::vector<bool> mFlags;
        std::vector<int> mTable;
    };
    // Each outer flag starts a region. In the first row the flag of boundary 1 ends region 0 at
    // index 0, and that of boundary 4 ends region 1 at index 3, which leaves {0, 3, 4}. In the
    // second row only boundary 2 splits, giving {1, 2}. The first boundary opens region 0 whatever
    // its flag, and is marked outer by the rebuild.
    const Case lCases[] = {{{false, true, false, false, true}, {0, 3, 4}},
                           {{true, false, true}, {1, 2}},
                           {{}, {}}};
    for (const Case& lCase : lCases)
    {
        EkzTrimNurbsSurface* lTrim = EkzTrimNurbsSurface::Create(mManager, "trim");
        std::vector<EkzBoundary*> lBoundaries;
        for (bool lFlag : lCase.mFlags)
        {
            lBoundaries.push_back(EkzBoundary::Create(mManager, "b"));
            lBoundaries.back()->OuterFlag.Set(lFlag);
            lTrim->RootProperty.ConnectSrcObject(lBoundaries.back());
        }
        lTrim->RebuildRegions();
        EXPECT_EQ(Table(lTrim), lCase.mTable);
        if (!lBoundaries.empty())
        {
            EXPECT_TRUE(lBoundaries[0]->OuterFlag.Get());
        }
    }

    // Flags cleared and no table (nothing usable was found): the next boundary still finds a
    // region, region 0, ending at its own number.
    EkzTrimNurbsSurface* lTrim = EkzTrimNurbsSurface::Create(mManager, "trim");
    lTrim->AddBoundary(EkzBoundary::Create(mManager, "b"));
    lTrim->AddBoundary(EkzBoundary::Create(mManager, "b"));
    EkzTrimNurbsSurface* lCopy = EkzTrimNurbsSurface::Create(mManager, "copy");
    lCopy->Copy(*lTrim);
    lCopy->RootProperty.ConnectSrcObject(EkzBoundary::Create(mManager, "stale"));
    EkzBoundary* lLate = EkzBoundary::Create(mManager, "late");
    lCopy->Copy(*EkzTrimNurbsSurface::Create(mManager, "blank"));
    EXPECT_EQ(lCopy->GetTrimRegionCount(), 0);
    lCopy->AddBoundary(EkzBoundary::Create(mManager, "first"));
    lCopy->AddBoundary(lLate);
    EXPECT_EQ(lCopy->GetTrimRegionCount(), 1);
    // The index comes from the region's count and not from a fixed 1, so the check holds however
    // many boundaries region 0 takes in.
    EXPECT_EQ(lCopy->GetBoundary(lCopy->GetBoundaryCount(0) - 1, 0), lLate);
}

TEST_F(EkzTrimNurbsSurfaceTest, AnAddedBoundaryAfterAnEmptyRebuildOpensRegionZero)
{
    EkzTrimNurbsSurface* lTrim = EkzTrimNurbsSurface::Create(mManager, "trim");
    // The new-region flag cleared by a first region, then the table emptied by a rebuild
    // over no boundary at all.
    EkzBoundary* lFirst = EkzBoundary::Create(mManager, "first");
    lTrim->AddBoundary(lFirst);
    lFirst->Destroy();
    lTrim->RebuildRegions();
    ASSERT_EQ(lTrim->GetTrimRegionCount(), 0);
    EkzBoundary* lNext = EkzBoundary::Create(mManager, "next");
    // An empty table has no last region to extend, so the boundary has to open region 0 itself and
    // be marked outer; otherwise no region would hold it.
    ASSERT_TRUE(lTrim->AddBoundary(lNext));
    EXPECT_EQ(Table(lTrim), (std::vector<int>{0}));
    EXPECT_TRUE(lNext->OuterFlag.Get());
    EXPECT_EQ(lTrim->GetBoundary(0, 0), lNext);
}

TEST_F(EkzTrimNurbsSurfaceTest, ValidityNeedsEveryBoundaryAndTheSurface)
{
    EkzTrimNurbsSurface* lTrim = EkzTrimNurbsSurface::Create(mManager, "trim");
    lTrim->BeginTrimRegion();
    lTrim->AddBoundary(Loop(mManager, kSquare));
    lTrim->EndTrimRegion();
    // The square alone would pass, being closed and counter-clockwise. The missing surface fails
    // the region, and the same call succeeds once one is set.
    EXPECT_FALSE(lTrim->IsValid(0, true));
    EkzNurbsSurface* lSurface = EkzNurbsSurface::Create(mManager, "surface");
    lTrim->SetNurbsSurface(lSurface);
    EXPECT_EQ(lTrim->GetNurbsSurface(), lSurface);
    EXPECT_TRUE(lTrim->IsValid(0, true));
    EXPECT_TRUE(lTrim->IsValid(true));
    EXPECT_FALSE(lTrim->IsValid(1, true));

    // A clockwise outer boundary spoils its region.
    lTrim->BeginTrimRegion();
    lTrim->AddBoundary(Loop(mManager, kSquareReversed));
    EXPECT_FALSE(lTrim->IsValid(1, true));
    // One bad region fails the whole surface, though region 0 has not changed.
    EXPECT_FALSE(lTrim->IsValid(true));

    lTrim->SetNurbsSurface(nullptr);
    EXPECT_EQ(lTrim->GetNurbsSurface(), nullptr);
}

TEST_F(EkzTrimNurbsSurfaceTest, ACopyKeepsTheTableButNoBoundaries)
{
    EkzTrimNurbsSurface* lTrim = EkzTrimNurbsSurface::Create(mManager, "trim");
    EkzNurbsSurface* lSurface = EkzNurbsSurface::Create(mManager, "surface");
    lTrim->SetNurbsSurface(lSurface);
    lTrim->SetFlipNormals(true);
    // No BeginTrimRegion stands between the two calls, so both loops land in region 0 and the
    // table is {1}.
    lTrim->AddBoundary(Loop(mManager, kSquare));
    lTrim->AddBoundary(Loop(mManager, kSquare));

    // Under AddressSanitizer: the copy's table names boundaries it does not have.
    EkzTrimNurbsSurface* lCopy = EkzTrimNurbsSurface::Create(mManager, "copy");
    lCopy->Copy(*lTrim);
    EXPECT_TRUE(lCopy->GetFlipNormals());
    EXPECT_EQ(Table(lCopy), (std::vector<int>{1}));
    // The copied table promises indexes 0 and 1 while no boundary is connected, so the lookup must
    // give null and not read past the end.
    EXPECT_EQ(lCopy->GetBoundary(0, 0), nullptr);
    EXPECT_EQ(lCopy->GetNurbsSurface(), nullptr);
    // With a surface set, the absent boundaries are what is left to fail both checks.
    lCopy->SetNurbsSurface(lSurface);
    EXPECT_FALSE(lCopy->IsValid(0, true));
    EXPECT_FALSE(lCopy->IsValid(true));
    lCopy->Reset();
    EXPECT_EQ(lCopy->GetTrimRegionCount(), 0);
    EXPECT_FALSE(lCopy->GetFlipNormals());

    // The boundaries are copied on request, region by region; their curves are not.
    lCopy->CopyBoundaries(*lTrim);
    EXPECT_EQ(Table(lCopy), (std::vector<int>{1}));
    ASSERT_NE(lCopy->GetBoundary(1, 0), nullptr);
    EXPECT_NE(lCopy->GetBoundary(1, 0), lTrim->GetBoundary(1, 0));
    EXPECT_EQ(OuterFlags(lCopy, 0), (std::vector<bool>{true, false}));
    EXPECT_EQ(lCopy->GetBoundary(1, 0)->GetCurveCount(), 0);
}

TEST_F(EkzTrimNurbsSurfaceTest, CopyingFromItselfClonesWhatItHeldOnce)
{
    EkzBoundary* lBoundary = Loop(mManager, kSquare);
    lBoundary->CopyCurves(*lBoundary);
    // Source and target are the same boundary. Its four curves are cloned once, which makes 8; a
    // loop that kept reading the growing count would not end. Index 4 is the clone of curve 0, a
    // separate object.
    EXPECT_EQ(lBoundary->GetCurveCount(), 8);
    EXPECT_NE(lBoundary->GetCurve(4), lBoundary->GetCurve(0));

    EkzTrimNurbsSurface* lTrim = EkzTrimNurbsSurface::Create(mManager, "trim");
    lTrim->AddBoundary(EkzBoundary::Create(mManager, "a"));
    lTrim->AddBoundary(EkzBoundary::Create(mManager, "b"));
    lTrim->CopyBoundaries(*lTrim);
    // Region 0 keeps its two boundaries and ends at 1; the two clones form region 1, which ends at
    // 1 + 2 = 3.
    EXPECT_EQ(Table(lTrim), (std::vector<int>{1, 3}));
}

TEST_F(EkzTrimNurbsSurfaceTest, ResetDestroysTheBoundariesOfTheRegions)
{
    EkzTrimNurbsSurface* lTrim = EkzTrimNurbsSurface::Create(mManager, "trim");
    bool lGone[2] = {false, false};
    // By reference, so that each probe gets the address of an element of lGone and not of a copy
    // that is gone after the loop pass.
    for (bool& lFlag : lGone)
    {
        EkzBoundary* lBoundary = Loop(mManager, kSquare);
        lBoundary->AddListener(*EkzNew<DestructionProbe>(&lFlag));
        lTrim->AddBoundary(lBoundary);
    }
    // Not in any region: it stays.
    bool lOutsideGone = false;
    EkzBoundary* lOutside = EkzBoundary::Create(mManager, "outside");
    lOutside->AddListener(*EkzNew<DestructionProbe>(&lOutsideGone));
    // Connecting adds no table entry, so region 0 still ends at index 1 and Reset passes over this
    // boundary.
    lTrim->RootProperty.ConnectSrcObject(lOutside);
    lTrim->SetFlipNormals(true);
    lTrim->Reset();
    EXPECT_TRUE(lGone[0] && lGone[1]);
    EXPECT_FALSE(lOutsideGone);
    EXPECT_EQ(lTrim->GetTrimRegionCount(), 0);
    EXPECT_FALSE(lTrim->GetFlipNormals());

    EkzBoundary* lLoop = Loop(mManager, kSquare);
    lLoop->ClearCurves();
    EXPECT_EQ(lLoop->GetCurveCount(), 0);
    // Its probe writes into this frame: it must not go with the manager, after the frame.
    lOutside->Destroy();
    EXPECT_TRUE(lOutsideGone);
}

TEST_F(EkzTrimNurbsSurfaceTest, ControlPointsAreTheSurfaces)
{
    EkzTrimNurbsSurface* lTrim = EkzTrimNurbsSurface::Create(mManager, "trim");
    EkzStatus lStatus;
    // Without a surface, reading gives null with eFailure and a count of 0, and writing a point
    // has no effect.
    EXPECT_EQ(lTrim->GetControlPoints(&lStatus), nullptr);
    EXPECT_EQ(lStatus.GetCode(), EkzStatus::eFailure);
    EXPECT_EQ(lTrim->GetControlPointsCount(), 0);
    lTrim->SetControlPointAt(EkzVector4(1, 2, 3, 1), EkzVector4(0, 0, 1, 1), 0, true);
    EXPECT_EQ(lTrim->GetControlPointsCount(), 0);

    EkzNurbsSurface* lSurface = EkzNurbsSurface::Create(mManager, "surface");
    lSurface->SetOrder(2, 2);
    lSurface->InitControlPoints(2, EkzNurbsSurface::eOpen, 2, EkzNurbsSurface::eOpen);
    lSurface->CreateLayer();
    lTrim->SetNurbsSurface(lSurface);
    // Two by two points. The trimmed surface hands out the surface's own array, so the pointers
    // are equal and a write at index 3, the last, shows up in the surface.
    EXPECT_EQ(lTrim->GetControlPointsCount(), 4);
    EXPECT_EQ(lTrim->GetControlPoints(&lStatus), lSurface->GetControlPoints());
    EXPECT_EQ(lStatus.GetCode(), EkzStatus::eSuccess);
    lTrim->SetControlPointAt(EkzVector4(1, 2, 3, 1), EkzVector4(0, 0, 1, 1), 3, true);
    EXPECT_EQ(V4(lSurface->GetControlPointAt(3)), V4(EkzVector4(1, 2, 3, 1)));
}
