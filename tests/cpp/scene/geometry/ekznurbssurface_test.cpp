/*
 * Exercises the NURBS surface attribute and the older EkzNurbs: how orders, types and counts turn
 * into knots and spans, which knot vectors pass as valid, and what copying and resetting keep.
 * MakeSurface sets the orders and then calls InitControlPoints, which creates the point grid and
 * the knot vectors; Fill writes knot values into the arrays the surface hands out. Objects are
 * created in the fixture's mManager.
 */
#include "ekzsdk/scene/geometry/ekznurbs.h"
#include "ekzsdk/scene/geometry/ekznurbscurve.h"
#include "ekzsdk/scene/geometry/ekznurbssurface.h"

#include "scene/geometry/nodetesthelpers.h"

#include <climits>
#include <vector>

using EkzNurbsSurfaceTest = NodeTestBase;

namespace
{
// The orders have to be in place before InitControlPoints, since that call sizes the knot vectors
// and a later SetOrder leaves their length alone.
EkzNurbsSurface* MakeSurface(EkzManager* pManager, int pUOrder, EkzNurbsSurface::EType pUType, int pUCount,
                             int pVOrder, EkzNurbsSurface::EType pVType, int pVCount)
{
    EkzNurbsSurface* lSurface = EkzNurbsSurface::Create(pManager, "surface");
    lSurface->SetOrder(pUOrder, pVOrder);
    lSurface->InitControlPoints(pUCount, pUType, pVCount, pVType);
    return lSurface;
}

// Writes straight into the surface's own array with no bounds check, so pValues must not be longer
// than the knot vector, and InitControlPoints must have run or the pointer is null.
void Fill(double* pKnots, const std::vector<double>& pValues)
{
    for (size_t i = 0; i < pValues.size(); ++i)
        pKnots[i] = pValues[i];
}
} // namespace

TEST_F(EkzNurbsSurfaceTest, ANewSurfaceHasTheDefaults)
{
    EkzNurbsSurface* lSurface = EkzNurbsSurface::Create(mManager, "surface");
    ASSERT_NE(lSurface, nullptr);
    EXPECT_EQ(lSurface->GetAttributeType(), EkzNodeAttribute::eNurbsSurface);
    EXPECT_EQ(lSurface->GetUOrder(), 0);
    EXPECT_EQ(lSurface->GetVCount(), 0);
    EXPECT_EQ(lSurface->GetUStep(), 0);
    EXPECT_EQ(lSurface->GetNurbsUType(), EkzNurbsSurface::eOpen);
    EXPECT_EQ(lSurface->GetNurbsVType(), EkzNurbsSurface::eOpen);
    EXPECT_EQ(lSurface->GetSurfaceMode(), EkzGeometry::eHigh);
    EXPECT_FALSE(lSurface->GetApplyFlip());
    EXPECT_FALSE(lSurface->GetFlipNormals());
    EXPECT_EQ(lSurface->GetUKnotVector(), nullptr);
    EXPECT_FALSE(lSurface->IsValidKnots());
    // Before any initialisation the span count reads -1, not 0, so it cannot be used as a size
    // without a check.
    EXPECT_EQ(lSurface->GetUSpanCount(), -1);
    EXPECT_EQ(lSurface->GetCurveOnSurfaceCount(), 0);
    // Setting the link flag alone is enough to make GetApplyFlip answer true.
    lSurface->SetApplyFlipLinks(true);
    EXPECT_TRUE(lSurface->GetApplyFlip());
}

TEST_F(EkzNurbsSurfaceTest, CountsPerDirection)
{
    struct Case
    {
        int mUOrder;
        EkzNurbsSurface::EType mUType;
        int mUCount;
        int mVOrder;
        EkzNurbsSurface::EType mVType;
        int mVCount;
        std::array<int, 5> mExpected; // points, U knots, V knots, U spans, V spans
    };
    // An open direction has count + order knots and count - order + 1 spans: 5 points at order 4
    // give 9 and 2. Periodic, 4 points at order 3 give 9 knots, two more than open, and 4 spans.
    // Closed, 4 points at order 3 give 8 knots and 3 spans, one more of each than open.
    const Case lCases[] = {
        {4, EkzNurbsSurface::eOpen, 5, 3, EkzNurbsSurface::ePeriodic, 4, {20, 9, 9, 2, 4}},
        {3, EkzNurbsSurface::eClosed, 4, 2, EkzNurbsSurface::eOpen, 2, {8, 8, 4, 3, 1}},
    };
    for (const Case& lCase : lCases)
    {
        EkzNurbsSurface* lSurface =
            MakeSurface(mManager, lCase.mUOrder, lCase.mUType, lCase.mUCount, lCase.mVOrder, lCase.mVType, lCase.mVCount);
        const std::array<int, 5> lActual{lSurface->GetControlPointsCount(), lSurface->GetUKnotCount(),
                                         lSurface->GetVKnotCount(), lSurface->GetUSpanCount(),
                                         lSurface->GetVSpanCount()};
        EXPECT_EQ(lActual, lCase.mExpected) << lCase.mUCount;
    }

    // A negative count, a grid or a knot count beyond an int: refused, nothing changed.
    EkzNurbsSurface* lSurface = MakeSurface(mManager, 2, EkzNurbsSurface::eOpen, 2, 2, EkzNurbsSurface::eOpen, 2);
    // Each row is U count, V count, U order, V order. 65536 x 65536 is 2^32, which wraps to 0 in
    // 32 bits, so the product has to be checked in a wider type or before multiplying. INT_MAX as
    // the U order takes the knot sum past an int with only 2 points.
    const std::array<int, 4> lRefused[] = {{-1, 2, 2, 2}, {2, -1, 2, 2}, {65536, 65536, 2, 2}, {2, 2, INT_MAX, 2}};
    for (const std::array<int, 4>& lCase : lRefused)
    {
        // The new orders go in first so that the knot count check sees them. The call then asks
        // for periodic in U, so a type stored before the refusal would show up in GetNurbsUType
        // below.
        lSurface->SetOrder(static_cast<unsigned int>(lCase[2]), static_cast<unsigned int>(lCase[3]));
        lSurface->InitControlPoints(lCase[0], EkzNurbsSurface::ePeriodic, lCase[1], EkzNurbsSurface::eOpen);
        EXPECT_EQ(lSurface->GetControlPointsCount(), 4) << lCase[0] << " " << lCase[1];
        EXPECT_EQ(lSurface->GetUKnotCount(), 4);
        EXPECT_EQ(lSurface->GetNurbsUType(), EkzNurbsSurface::eOpen);
    }
}

TEST_F(EkzNurbsSurfaceTest, KnotValidityPerDirection)
{
    struct Case
    {
        int mUCount;
        std::vector<double> mUKnots;
        bool mValid;
    };
    // Order 4 in U; V is order 2 over two points with knots 0, 0, 1, 1.
    const Case lCases[] = {{4, {0, 0, 0, 0, 1, 1, 1, 1}, true},
                           {5, {0, 0, 0, 0, 0, 1, 1, 1, 1}, false},
                           {5, {0, 0, 0, 0, 0.5, 1, 1, 1, 1}, true},
                           {5, {0, 0, 0, 0.5, 0.25, 1, 1, 1, 1}, false}};
    // The second case fails because its run of five zeros is longer than the order, 4; putting 0.5
    // in place of the fifth zero makes the third case valid. The fourth steps down from 0.5 to
    // 0.25, and knots may not decrease. V is valid throughout, so the result rests on U.
    for (const Case& lCase : lCases)
    {
        EkzNurbsSurface* lSurface =
            MakeSurface(mManager, 4, EkzNurbsSurface::eOpen, lCase.mUCount, 2, EkzNurbsSurface::eOpen, 2);
        Fill(lSurface->GetUKnotVector(), lCase.mUKnots);
        Fill(lSurface->GetVKnotVector(), {0, 0, 1, 1});
        EXPECT_EQ(lSurface->IsValidKnots(), lCase.mValid) << lCase.mUKnots[4];
        // An order changed after the knots were made: the vector keeps its count and fails.
        lSurface->SetOrder(5, 2);
        // Four points at order 5 would need 9 knots while the vector still holds 8, so even the
        // cases that passed above are now invalid.
        EXPECT_EQ(lSurface->GetUKnotCount(), lCase.mUCount + 4);
        EXPECT_FALSE(lSurface->IsValidKnots());
    }
}

TEST_F(EkzNurbsSurfaceTest, WeightsMakeASurfaceRational)
{
    EkzNurbsSurface* lSurface = MakeSurface(mManager, 2, EkzNurbsSurface::eOpen, 2, 2, EkzNurbsSurface::eOpen, 2);
    // A weight 0.0000005 away from 1 still counts as 1. An exact comparison would call this
    // surface rational.
    for (int i = 0; i < 4; ++i)
        lSurface->SetControlPointAt(EkzVector4(i, 0, 0, 1.0000005), i);
    EXPECT_FALSE(lSurface->IsRational());
    // One weight clearly different from 1, here on the last of the 4 points, is enough.
    lSurface->SetControlPointAt(EkzVector4(0, 0, 0, 2.0), 3);
    EXPECT_TRUE(lSurface->IsRational());
}

// Adding a node twice, or adding null, leaves the count at 1, and an index out of range gives
// null. The second removal returns false because the link is already gone.
TEST_F(EkzNurbsSurfaceTest, CurvesOnTheSurfaceAreItsNodeSources)
{
    EkzNurbsSurface* lSurface = EkzNurbsSurface::Create(mManager, "surface");
    EkzNode* lCurve = EkzNode::Create(mManager, "curve");
    lSurface->AddCurveOnSurface(lCurve);
    lSurface->AddCurveOnSurface(lCurve);
    lSurface->AddCurveOnSurface(nullptr);
    EXPECT_EQ(lSurface->GetCurveOnSurfaceCount(), 1);
    EXPECT_EQ(lSurface->GetCurveOnSurface(0), lCurve);
    EXPECT_EQ(lSurface->GetCurveOnSurface(1), nullptr);
    EXPECT_EQ(lSurface->GetCurveOnSurface(-1), nullptr);
    EXPECT_TRUE(lSurface->RemoveCurveOnSurface(lCurve));
    EXPECT_FALSE(lSurface->RemoveCurveOnSurface(lCurve));
    EXPECT_EQ(lSurface->GetCurveOnSurfaceCount(), 0);
}

TEST_F(EkzNurbsSurfaceTest, CopyTakesTheDefinitionAndClonesTheCurves)
{
    EkzNurbsSurface* lSource = MakeSurface(mManager, 4, EkzNurbsSurface::eOpen, 4, 2, EkzNurbsSurface::eClosed, 3);
    Fill(lSource->GetUKnotVector(), {0, 0, 0, 0, 1, 1, 1, 1});
    lSource->SetStep(7, 8);
    lSource->SetSurfaceMode(EkzGeometry::eLow);
    lSource->SetApplyFlipUV(true);
    lSource->SetFlipNormals(true);
    // The 4 x 3 grid has 12 points, so 11 is the last index; the 2 x 2 target has no such point
    // until the copy resizes it.
    lSource->SetControlPointAt(EkzVector4(5, 6, 7, 1), 11);
    std::vector<EkzNode*> lCurves;
    for (int i = 0; i < 3; ++i)
    {
        // Distinct names let the loop further down match each clone to its original by position,
        // which also checks that the order is kept.
        EkzNode* lNode = EkzNode::Create(mManager, ("on" + std::to_string(i)).c_str());
        EkzNurbsCurve* lCurve = EkzNurbsCurve::Create(mManager, "c");
        lCurve->SetDimension(EkzNurbsCurve::e2D);
        lNode->SetNodeAttribute(lCurve);
        lSource->AddCurveOnSurface(lNode);
        lCurves.push_back(lNode);
    }
    // The target starts with other orders, a smaller grid and two curves of its own, so leftovers
    // would show. It must end with 3 curves: the old ones are dropped, where appending would give
    // 5.
    EkzNurbsSurface* lCopy = MakeSurface(mManager, 2, EkzNurbsSurface::eOpen, 2, 2, EkzNurbsSurface::eOpen, 2);
    lCopy->AddCurveOnSurface(EkzNode::Create(mManager, "old0"));
    lCopy->AddCurveOnSurface(EkzNode::Create(mManager, "old1"));

    lCopy->Copy(*lSource);
    EXPECT_EQ(lCopy->GetUOrder(), 4);
    EXPECT_EQ(lCopy->GetVCount(), 3);
    EXPECT_EQ(lCopy->GetNurbsVType(), EkzNurbsSurface::eClosed);
    EXPECT_EQ(lCopy->GetUStep(), 7);
    EXPECT_EQ(lCopy->GetSurfaceMode(), EkzGeometry::eLow);
    EXPECT_TRUE(lCopy->GetApplyFlipUV());
    EXPECT_TRUE(lCopy->GetFlipNormals());
    EXPECT_EQ(lCopy->GetUKnotVector()[7], 1.0);
    // The copy needs its own knot array; a shared one would let an edit to either surface change
    // both.
    EXPECT_NE(lCopy->GetUKnotVector(), lSource->GetUKnotVector());
    EXPECT_EQ(V4(lCopy->GetControlPointAt(11)), V4(EkzVector4(5, 6, 7, 1)));
    ASSERT_EQ(lCopy->GetCurveOnSurfaceCount(), 3);
    for (int i = 0; i < 3; ++i)
    {
        const EkzNode* lClone = lCopy->GetCurveOnSurface(i);
        EXPECT_NE(lClone, lCurves[i]);
        EXPECT_STREQ(lClone->GetName(), lCurves[i]->GetName());
    }
    // The source keeps its own curves.
    EXPECT_EQ(lSource->GetCurveOnSurface(0), lCurves[0]);

    // Reset drops the knot vectors but leaves the curves and all 12 points, so knots must be made
    // again before anyone writes through the pointer.
    lCopy->Reset();
    EXPECT_EQ(lCopy->GetUKnotVector(), nullptr);
    EXPECT_EQ(lCopy->GetCurveOnSurfaceCount(), 3);
    EXPECT_EQ(lCopy->GetControlPointsCount(), 12);
}

TEST_F(EkzNurbsSurfaceTest, TheOlderNurbsKeepsSpareKnotsAndMultiplicities)
{
    EkzNurbs* lNurbs = EkzNurbs::Create(mManager, "nurbs");
    ASSERT_NE(lNurbs, nullptr);
    EXPECT_EQ(lNurbs->GetAttributeType(), EkzNodeAttribute::eNurbs);
    EXPECT_EQ(lNurbs->GetNurbsUType(), EkzNurbs::eOpen);
    EXPECT_EQ(lNurbs->GetUMultiplicityVector(), nullptr);
    lNurbs->SetOrder(3, 3);
    // The counts follow the same rules as for EkzNurbsSurface: open, 4 points at order 3 give 7
    // knots and 2 spans; closed, 5 points at order 3 give 9 and 4.
    lNurbs->InitControlPoints(4, EkzNurbs::eOpen, 5, EkzNurbs::eClosed);
    EXPECT_EQ(lNurbs->GetControlPointsCount(), 20);
    EXPECT_EQ(lNurbs->GetUKnotCount(), 7);
    EXPECT_EQ(lNurbs->GetVKnotCount(), 9);
    EXPECT_EQ(lNurbs->GetUSpanCount(), 2);
    EXPECT_EQ(lNurbs->GetVSpanCount(), 4);
    // Two spare values after the knots, written without complaint.
    lNurbs->GetUKnotVector()[8] = 42.0;
    // The 9 V knots fill indices 0 to 8, so 10 is the second spare; in U the 7 knots end at index
    // 6 and the second spare is 8. Neither is included in the knot counts.
    lNurbs->GetVKnotVector()[10] = 43.0;
    // There is one multiplicity per control point, 4 in U and 5 in V, and each starts at 1.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(lNurbs->GetUMultiplicityVector()[i], 1);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(lNurbs->GetVMultiplicityVector()[i], 1);
    lNurbs->GetVMultiplicityVector()[4] = 3;

    // A copy takes the knots and multiplicities it holds, and no more.
    lNurbs->SetOrder(9, 9);
    // The order is now 9 but the U vector still holds 7 knots. Sizing the copy from the order
    // would ask for 4 + 9 = 13 and read past the end of the source.
    EkzNurbs* lCopy = EkzNurbs::Create(mManager, "copy");
    lCopy->Copy(*lNurbs);
    EXPECT_EQ(lCopy->GetUOrder(), 9);
    EXPECT_EQ(lCopy->GetUKnotCount(), 7);
    EXPECT_EQ(lCopy->GetVMultiplicityVector()[4], 3);
    EXPECT_EQ(lCopy->GetControlPointsCount(), 20);

    lNurbs->InitControlPoints(-1, EkzNurbs::eOpen, 5, EkzNurbs::eOpen);
    EXPECT_EQ(lNurbs->GetUCount(), 4);
    // As with the surface, the points outlive Reset; the multiplicities go together with the
    // knots.
    lNurbs->Reset();
    EXPECT_EQ(lNurbs->GetUKnotVector(), nullptr);
    EXPECT_EQ(lNurbs->GetVMultiplicityVector(), nullptr);
    EXPECT_EQ(lNurbs->GetControlPointsCount(), 20);
}
