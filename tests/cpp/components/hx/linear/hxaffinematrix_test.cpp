/*
 * Checks affine matrices on points, vectors, planes and ranges, with the value written on the left
 * as in point * matrix. The first test fixes the order in which chained operations act, the second
 * covers inverses and normal matrices, and the third covers outputs that overwrite their inputs.
 * Near compares with a tolerance and prints both points, for results that carry rounding errors
 * from the trigonometry.
 */
#include "hx/linear/hxlinear.h"

#include <cmath>

#include <gtest/gtest.h>

using namespace hxLinear;

namespace
{
const double kTol = 1e-12;

::testing::AssertionResult Near(const Point& a, const Point& b)
{
    if (equivalent(a, b, kTol))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y
                                         << ", " << b.z << ")";
}
} // namespace

TEST(hxAffineMatrixTest, NewOperationsActFirst)
{
    const Point lPoint(1.5, -2.0, 7.0);
    EXPECT_EQ(lPoint * AffineMatrix::Identity, lPoint);
    AffineMatrix lMove;
    lMove.translate(1, 2, 3);
    EXPECT_EQ(Point::origin * lMove, Point(1, 2, 3));
    AffineMatrix lTurn;
    lTurn.rotateZ(M_PI / 2);
    EXPECT_TRUE(Near(Point(1, 0, 0) * lTurn, Point(0, 1, 0)));
    // The rotation put in front acts on the point before the translation.
    AffineMatrix lBoth;
    // (1, 0, 0) first turns to (0, 1, 0) and then moves to (1, 1, 0). In the opposite order it
    // would end at (0, 2, 0).
    lBoth.translate(1, 0, 0).rotateZ(M_PI / 2);
    EXPECT_TRUE(Near(Point(1, 0, 0) * lBoth, Point(1, 1, 0)));
    AffineMatrix lShift;
    lShift.translate(1, 0, 0);
    EXPECT_TRUE(equivalent(lBoth, lTurn * lShift, kTol));

    AffineMatrix lX, lY, lAxis;
    lX.rotateX(M_PI / 2);
    lY.rotateY(M_PI / 2);
    EXPECT_TRUE(Near(Point(0, 1, 0) * lX, Point(0, 0, 1)));
    EXPECT_TRUE(Near(Point(0, 0, 1) * lY, Point(1, 0, 0)));
    lAxis.rotate(M_PI / 2, Normal::yAxis);
    EXPECT_TRUE(equivalent(lAxis, lY, kTol));
    AffineMatrix lAbout;
    // The origin lies 1 to the left of the axis at x = 1, so half a turn puts it 1 to the right,
    // at x = 2.
    lAbout.rotate(M_PI, Line(Point(1, 0, 0), Normal::zAxis));
    EXPECT_TRUE(Near(Point(0, 0, 0) * lAbout, Point(2, 0, 0)));
    AffineMatrix lFromTo;
    lFromTo.rotate(Normal::xAxis, Normal::yAxis);
    EXPECT_TRUE(Near(Point(1, 0, 0) * lFromTo, Point(0, 1, 0)));
    AffineMatrix lOpposite;
    // Opposite directions have a zero cross product, which gives no axis, yet the result must
    // still be a half turn.
    lOpposite.rotate(Normal::xAxis, -Normal::xAxis);
    EXPECT_TRUE(Near(Point(1, 0, 0) * lOpposite, Point(-1, 0, 0)));
    AffineMatrix lMirror;
    lMirror.mirror(Plane(Point(0, 0, 1), Normal::zAxis));
    EXPECT_TRUE(Near(Point(3, 4, 0) * lMirror, Point(3, 4, 2)));
}

TEST(hxAffineMatrixTest, InversesAndNormalMatrices)
{
    AffineMatrix lMatrix;
    lMatrix.translate(1, 2, 3).rotate(0.3, Normal(1, 1, 0)).scale(2, 3, 4);
    AffineMatrix lSlow(lMatrix), lFast(lMatrix);
    ASSERT_TRUE(lSlow.invert());
    ASSERT_TRUE(lFast.invertFast());
    EXPECT_TRUE(equivalent(lSlow, lFast, 1e-12));
    EXPECT_TRUE(equivalent(lMatrix * lSlow, AffineMatrix::Identity, 1e-12));
    // Rotation and translation leave the determinant alone, so the scales remain: 2 * 3 * 4 = 24.
    EXPECT_DOUBLE_EQ(lMatrix.det3x3(), 24.0);

    // The fourth to sixth values are zero, which makes the matrix singular. Both inversions must
    // then return false and leave it unchanged.
    double lValues[12] = {1, 0, 0, 0, 0, 0, 0, 0, 1, 5, 5, 5};
    AffineMatrix lFlat(lValues);
    const AffineMatrix lBefore(lFlat);
    EXPECT_FALSE(lFlat.isInvertible());
    EXPECT_FALSE(lFlat.invert());
    EXPECT_FALSE(lFlat.invertFast());
    EXPECT_EQ(lFlat, lBefore);
    bool lOk = true;
    // On a singular matrix the call hands back the matrix itself, so the flag is the sign of
    // failure. It starts as true to prove that the call writes it.
    EXPECT_EQ(lFlat.vectorMatrix(lOk), lBefore);
    EXPECT_FALSE(lOk);

    AffineMatrix lMirrorX;
    lMirrorX.scale(-1, 1, 1);
    const AffineMatrix lNormals = lMirrorX.normalMatrix(lOk);
    ASSERT_TRUE(lOk);
    // The plain inverse transpose would give (-1, 0, 0). The expected +1 is that value times the
    // negative sign of the determinant.
    EXPECT_EQ(Vector(1, 0, 0) * lNormals, Vector(1, 0, 0));
    const Plane lPlane = Plane(Point(0, 0, 0), Normal::xAxis) * lMatrix;
    // (0, 5, 0) lies in the plane x = 0 and must stay in it after both are transformed, despite
    // the uneven scale.
    EXPECT_TRUE(std::fabs(lPlane.eval(Point(0, 5, 0) * lMatrix)) < 1e-9);
}

TEST(hxAffineMatrixTest, ValuesAreTransformedAlsoInPlace)
{
    AffineMatrix lMove;
    lMove.translate(1, 0, 0);
    Point lPoint(1, 2, 3);
    lMove.preMult(lPoint, lPoint);
    EXPECT_EQ(lPoint, Point(2, 2, 3));
    Vector lVector(1, 2, 3);
    lMove.preMult(lVector, lVector);
    EXPECT_EQ(lVector, Vector(1, 2, 3));
    HPoint lHomogeneous(1, 2, 3, 2);
    lMove.preMult(lHomogeneous, lHomogeneous);
    // The translation is multiplied by the weight: x = 1 + 1 * 2 = 3, with the weight kept at 2.
    EXPECT_EQ(lHomogeneous, HPoint(3, 2, 3, 2));
    AffineMatrix lProduct(lMove);
    // The destination is also an operand, so the old values must be used up before they are
    // overwritten.
    lProduct.preMult(lProduct, lMove);
    EXPECT_EQ(Point::origin * lProduct, Point(2, 0, 0));

    AffineMatrix lTurn;
    lTurn.rotateZ(M_PI / 4);
    Range3d lCube(Point(0, 0, 0), Point(1, 1, 1));
    // After 45 degrees the corners span x from -0.707 to 0.707 and y from 0 to 1.414, so the new
    // range is wider than the cube.
    const Range3d lTurned = lCube * lTurn;
    EXPECT_NEAR(lTurned.size().x, std::sqrt(2.0), 1e-12);
    EXPECT_NEAR(lTurned.size().y, std::sqrt(2.0), 1e-12);
    EXPECT_NEAR(lTurned.size().z, 1.0, 1e-12);
    EXPECT_TRUE((Range3d() * lTurn).isUnbounded());
}
