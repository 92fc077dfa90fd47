/*
 * Relates points, lines, planes and ranges by projecting, intersecting and comparing them, and
 * adds the ray, segment and triangle tests built on the same steps. Most projections reduce to a
 * projectParam overload, which gives a coordinate along a direction, followed by eval to turn it
 * back into a point. Intersections build on one another: line with plane is the base, and the line
 * pair, plane pair, three-plane, box and segment cases construct helper planes or lines and call
 * it. Functions that can fail report it through ok, hit or their return value and often still
 * return a fallback point, so that result has to be read first. No state is kept between calls.
 */
#include "hx/linear/hxlinearqueries.h"

#include <algorithm>
#include <cmath>

namespace hxLinear
{
namespace
{
template <typename A, typename B> Vector CrossOf(const A& a, const B& b)
{
    return Vector(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

Point Lift(const Point2& p)
{
    return Point(p.x, p.y, 0.0);
}

Point2 Drop(const Point& p)
{
    return Point2(p.x, p.y);
}
} // namespace

Vector cross(const Vector& a, const Vector& b)
{
    return CrossOf(a, b);
}

VectorFlt cross(const VectorFlt& a, const VectorFlt& b)
{
    return VectorFlt(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

Vector cross(const Normal& a, const Normal& b)
{
    return CrossOf(a, b);
}

Vector cross(const Normal& a, const Vector& b)
{
    return CrossOf(a, b);
}

Vector cross(const Vector& a, const Normal& b)
{
    return CrossOf(a, b);
}

double projectMagnitude(const Vector& v, const Normal& n)
{
    return dot(v, n);
}

double projectParam(const Vector& v, const Normal& n)
{
    return dot(v, n);
}

// The result counts multiples of w, not a length: v = (6, 0, 0) on w = (2, 0, 0) gives 12 / 4 = 3.
// The negated comparison also sends a NaN length to the zero result, ahead of the division.
double projectParam(const Vector& v, const Vector& w)
{
    const double lLength2 = w.length2();
    if (!(std::sqrt(lLength2) >= epsilonTol))
        return 0.0;
    return dot(v, w) / lLength2;
}

// The direction is a unit Normal, so the parameter is a signed distance from the origin. The
// ParamLine overload measures in multiples of its direction's length instead, so the two are not
// interchangeable.
double projectParam(const Point& p, const Line& pLine)
{
    return dot(p - pLine.origin, pLine.direction);
}

double projectParam(const Point& p, const ParamLine& pLine)
{
    return projectParam(p - pLine.origin, pLine.direction);
}

// Each coordinate is found on its own, which gives the true plane coordinates only while u and v
// are perpendicular.
Point2 projectParam(const Point& p, const ParamPlane& pPlane)
{
    const Vector lOffset = p - pPlane.origin;
    return Point2(projectParam(lOffset, pPlane.u), projectParam(lOffset, pPlane.v));
}

Vector project(const Vector& v, const Normal& n)
{
    return dot(v, n) * n;
}

Vector project(const Vector& v, const Plane& pPlane)
{
    return v - dot(v, pPlane.normal) * pPlane.normal;
}

Point project(const Point& p, const Line& pLine)
{
    double t = 0.0;
    return project(p, pLine, t);
}

Point project(const Point& p, const Line& pLine, double& t)
{
    t = projectParam(p, pLine);
    return pLine.eval(t);
}

Point project(const Point& p, const ParamLine& pLine, double& t)
{
    t = projectParam(p, pLine);
    return pLine.eval(t);
}

Point project(const Point& p, const Plane& pPlane)
{
    return p - dot(p - pPlane.origin, pPlane.normal) * pPlane.normal;
}

Point project(const Point& p, const ParamPlane& pPlane, Point2& st)
{
    st = projectParam(p, pPlane);
    return pPlane.eval(st);
}

// Removing the normal component from the direction leaves nothing when the line is perpendicular
// to the plane. The Normal built from it is then not valid, and ok reports that.
Line project(const Line& pLine, const Plane& pPlane, bool& ok)
{
    const Vector d(pLine.direction);
    const Line lResult(project(pLine.origin, pPlane), Normal(d - dot(d, pPlane.normal) * pPlane.normal));
    ok = lResult.direction.valid;
    return lResult;
}

// Only the part of v perpendicular to the axis turns, within the plane spanned by w and axis x w;
// the part along the axis is carried over. For v = x, axis = z and a quarter turn, w is x and
// cross(z, x) is y, so the result is y.
Vector rotate(const Vector& v, const Normal& pAxis, double pAngle)
{
    if (!pAxis.valid)
        return v;
    const Vector lAlong = dot(v, pAxis) * pAxis;
    const Vector w = v - lAlong;
    return lAlong + std::cos(pAngle) * w + std::sin(pAngle) * cross(pAxis, w);
}

Point intersect(const Line& pLine, const Plane& pPlane, bool& ok, double tol)
{
    // s is the cosine between the normal and the direction. Near zero the line runs along the
    // plane and the division below would blow up; the negated test catches NaN too.
    const double s = dot(pPlane.normal, pLine.direction);
    if (!(std::fabs(s) >= tol))
    {
        ok = false;
        return pLine.origin;
    }
    ok = true;
    // Solves dot(origin + t * direction, normal) + D = 0 for t. For the plane z = 5 with normal z,
    // D is -5, and a line from z = 1 going up gets t = -(1 - 5) / 1 = 4.
    const double t = -(dot(pLine.origin - Point::origin, pPlane.normal) + pPlane.calculateD()) / s;
    return pLine.eval(t);
}

Point intersect(const Line& l1, const Line& l2, bool& ok, double tol)
{
    const Vector c = cross(l1.direction, l2.direction);
    // The length of c is the sine of the angle between the lines, so tol is compared with a
    // squared sine here.
    if (!(c.length2() >= tol))
    {
        ok = false;
        return l1.origin;
    }
    // This plane contains l1 and the common perpendicular c, so l2 pierces it exactly where it
    // comes closest to l1. For skew lines the returned point therefore lies on l2 and not on l1.
    // The cosine tested in the nested call equals the length of c, which is no smaller than its
    // square, so the same tol is a looser test there.
    const Plane lPlane(l1.origin, Normal(cross(c, l1.direction)));
    return intersect(l2, lPlane, ok, tol);
}

Line intersect(const Plane& p1, const Plane& p2, bool& ok)
{
    const Normal d(cross(p1.normal, p2.normal));
    if (!d.valid)
    {
        ok = false;
        return Line(p1.origin, p1.normal);
    }
    const Vector n1(p1.normal);
    // A line inside p2 that heads for p1 by the steepest route: its direction is p1's normal with
    // the p2 component removed. Where it meets p1 is a point on both planes, and with d that fixes
    // the common line.
    const Line lToward(p2.origin, Normal(n1 - dot(n1, p2.normal) * p2.normal));
    const Point lPoint = intersect(lToward, p1, ok, epsilon2Tol);
    return Line(lPoint, d);
}

Point intersect(const Plane& p1, const Plane& p2, const Plane& p3, bool& ok)
{
    const Line lLine = intersect(p1, p2, ok);
    if (!ok)
        return p1.origin;
    return intersect(lLine, p3, ok, perpendicular2Tol);
}

// The line is cut with the six face planes, and a cut counts only if it lies in the box widened by
// epsilonTol. A cut through an edge or corner is found on several faces, which does no harm
// because the parameters are merged into one range. For the unit cube and a line from (-1, 0.5,
// 0.5) with direction (2, 0, 0), the x faces give 0.5 and 1 and the other four are parallel and
// skipped.
Range1d intersect(const ParamLine& pLine, const Range3d& pBox)
{
    const Line lLine(pLine);
    const struct
    {
        int mAxis;
        bool mMaximum;
    } kFaces[] = {{2, false}, {2, true}, {0, false}, {0, true}, {1, false}, {1, true}};
    const Normal* kNormals[] = {&Normal::xAxis, &Normal::yAxis, &Normal::zAxis};
    double lParameters[6];
    int lCount = 0;
    for (const auto& lFace : kFaces)
    {
        const Point lOrigin = lFace.mMaximum ? pBox.maximum : pBox.minimum;
        bool lMeets = false;
        const Point lPoint = intersect(lLine, Plane(lOrigin, *kNormals[lFace.mAxis]), lMeets, perpendicular2Tol);
        // The cut was made with a unit direction, so the point is projected again to get a
        // parameter in pLine's own units.
        if (lMeets && pBox.contains(lPoint, epsilonTol))
            lParameters[lCount++] = projectParam(lPoint, pLine);
    }
    Range1d lResult;
    if (lCount < 2)
        return lResult;
    // The first value has to go in through set, because include leaves an unbounded range as it
    // is.
    lResult.set(lParameters[0]);
    for (int i = 1; i < lCount; ++i)
        lResult.include(lParameters[i]);
    return lResult;
}

namespace
{
// When the intervals are apart by less than tol, the result is the gap between them: [0, 1] and
// [1.05, 2] with tol 0.1 give [1, 1.05]. A wider gap gives 0 to 0. The output is thus ordered in
// every case.
void IntersectInterval(double aMinimum, double aMaximum, double bMinimum, double bMaximum, double tol,
                       double& pMinimum, double& pMaximum)
{
    const double lLower = std::max(aMinimum, bMinimum);
    const double lUpper = std::min(aMaximum, bMaximum);
    if (lLower > lUpper)
    {
        if (lLower - lUpper < tol)
        {
            pMinimum = lUpper;
            pMaximum = lLower;
        }
        else
            pMinimum = pMaximum = 0.0;
        return;
    }
    pMinimum = lLower;
    pMaximum = lUpper;
}

// An unbounded range is the neutral element, so the other one is returned unchanged. Otherwise the
// axes are handled separately, and one disjoint axis does not affect the values of the others.
template <typename P> RangeT<P> IntersectRanges(const RangeT<P>& a, const RangeT<P>& b, double tol)
{
    if (a.isUnbounded())
        return b;
    if (b.isUnbounded())
        return a;
    RangeT<P> lResult;
    for (int i = 0; i < P::size; ++i)
        IntersectInterval(a.minimum[i], a.maximum[i], b.minimum[i], b.maximum[i], tol, lResult.minimum[i],
                          lResult.maximum[i]);
    return lResult;
}
} // namespace

Range1d intersect(const Range1d& a, const Range1d& b, double tol)
{
    if (a.isUnbounded())
        return b;
    if (b.isUnbounded())
        return a;
    Range1d lResult;
    IntersectInterval(a.minimum, a.maximum, b.minimum, b.maximum, tol, lResult.minimum, lResult.maximum);
    return lResult;
}

Range2d intersect(const Range2d& a, const Range2d& b, double tol)
{
    return IntersectRanges(a, b, tol);
}

Range3d intersect(const Range3d& a, const Range3d& b, double tol)
{
    return IntersectRanges(a, b, tol);
}

// pRoots needs room for two values even when one root is returned. A double root is returned as
// two equal values with a count of 2, so callers that care about tangency must compare them.
int solveQuadratic(double a, double b, double c, double* pRoots)
{
    const double e = epsilonTol;
    if (std::fabs(a) < e)
    {
        if (std::fabs(b) < e)
            return 0;
        pRoots[0] = -c / b;
        return 1;
    }
    // Scaling by B turns the equation into y^2 + 2y + C = 0 with x = B * y, where S = b^2 / 4a and
    // C = c / S. If S is tiny, b hardly matters and dividing by it would be unstable, so a x^2 + c
    // = 0 is solved instead.
    const double B = b / (2.0 * a);
    const double S = a * B * B;
    if (std::fabs(S) < e)
    {
        if (std::fabs(c) < e)
        {
            pRoots[0] = pRoots[1] = 0.0;
            return 2;
        }
        const double r = -c / a;
        if (r < 0.0)
            return 0;
        pRoots[0] = -std::sqrt(r);
        pRoots[1] = std::sqrt(r);
        return 2;
    }
    const double C = c / S;
    const double D = 1.0 - C;
    if (D < 0.0)
        return 0;
    // Both terms of q have the same sign, so no digits cancel, and |q| >= 1 makes the division
    // below possible. The second root comes from the product of the roots. For x^2 - 3x + 2, B =
    // -1.5, C = 8/9 and D = 1/9, so q = -4/3, x1 = 2 and x2 = 1.
    const double q = -1.0 - std::sqrt(D);
    const double x1 = B * q;
    const double x2 = C * B / q;
    pRoots[0] = std::min(x1, x2);
    pRoots[1] = std::max(x1, x2);
    return 2;
}

// t must hold two values. The parameters are those of pRay, in multiples of its unnormalized
// direction, since an affine map keeps the parameter of a point on a line. Negative values are not
// filtered out.
int intersectCylinder(const ParamLine& pRay, const Line& pAxis, double pRadius, double* t)
{
    AffineMatrix lMatrix(AffineMatrix::Identity);
    // Each edit goes in front of the earlier ones, so the translation, though called second, acts
    // first. It brings the axis through the origin, and the rotation then lays it on z. Swapping
    // the calls would rotate the axis about a point it does not pass through.
    lMatrix.rotate(pAxis.direction, Normal::zAxis);
    lMatrix.translate(Point::origin - pAxis.origin);
    ParamLine lRay;
    lMatrix.preMult(lRay, pRay);
    const Point& o = lRay.origin;
    const Vector& d = lRay.direction;
    double lRoots[2];
    // With the axis on z the cylinder is x^2 + y^2 = r^2, and z drops out. A ray parallel to the
    // axis has a vanishing leading coefficient, so the solver returns fewer than two roots and the
    // ray counts as a miss.
    if (solveQuadratic(d.x * d.x + d.y * d.y, 2.0 * (o.x * d.x + o.y * d.y), o.x * o.x + o.y * o.y - pRadius * pRadius,
                       lRoots) != 2)
        return 0;
    t[0] = lRoots[0];
    if (std::fabs(lRoots[1] - lRoots[0]) < epsilonTol)
        return 1;
    t[1] = lRoots[1];
    return 2;
}

namespace
{
// One bit per side: 1 left, 2 right, 4 below, 8 above, so a corner region is a sum such as 5 for
// left and below. Points on the border get 0 and count as inside.
int Outcode(const Range2d& pBox, const Point2& p)
{
    int lCode = 0;
    if (p.x < pBox.minimum.x)
        lCode = 1;
    else if (p.x > pBox.maximum.x)
        lCode = 2;
    if (p.y < pBox.minimum.y)
        lCode += 4;
    else if (p.y > pBox.maximum.y)
        lCode += 8;
    return lCode;
}
} // namespace

int classifySegmentRangeIntersection(const Range2d& pBox, const Point2& p, const Point2& q)
{
    const int cp = Outcode(pBox, p);
    const int cq = Outcode(pBox, q);
    // A shared bit means both ends lie beyond the same side, so the segment cannot reach the box.
    if ((cp & cq) != 0)
        return 0;
    if (cp == 0 && cq == 0)
        return 1;
    if (cp == 0 || cq == 0)
        return 2;
    if ((cp == 1 && cq == 2) || (cp == 2 && cq == 1) || (cp == 4 && cq == 8) || (cp == 8 && cq == 4))
        return 3;
    // For example, codes 1 and 8: the segment from left to above may clip the corner or pass
    // outside it, which the codes alone cannot tell.
    return 4;
}

// t is a parameter along a-b. The point is written only in the cases that set hit, and hit can
// stay true when the function returns false for a crossing outside the segments, so the return
// value comes first. Zero-length segments are rejected.
bool doLineSegmentsIntersect(const Point2& a, const Point2& b, const Point2& c, const Point2& d, double& t,
                             Point2& pPoint, bool& hit, double tol)
{
    t = -1.0;
    hit = false;
    const ParamLine l1(Lift(a), Lift(b));
    const ParamLine l2(Lift(c), Lift(d));
    const Line lLine1(l1);
    const Line lLine2(l2);
    if (!lLine1.isValid() || !lLine2.isValid())
        return false;

    const double s1 = projectParam(Lift(c), l1);
    const double s2 = projectParam(Lift(d), l1);
    // Both ends of c-d lie within tol of the line through a-b, so the segments are treated as
    // collinear and compared as intervals in l1's parameter, where a-b is 0 to 1.
    if (distance(l1.eval(s1), Lift(c)) < tol && distance(l1.eval(s2), Lift(d)) < tol)
    {
        Range1d lRange;
        lRange.setUnordered(s1, s2);
        // With tolerance 0 this comparison is strict: an interval starting exactly at 1 only
        // touches a-b and is no overlap.
        if (!lRange.intersects(Range1d(0.0, 1.0), 0.0))
            return false;
        const double lLower = std::max(lRange.minimum, 0.0);
        const double lUpper = std::min(lRange.maximum, 1.0);
        if (lRange.minimum <= 0.0 && lRange.maximum >= 1.0)
        {
            t = 0.0;
            return true;
        }
        // An overlap this short, with ends equal within tol, is reported as a single point, as
        // when two segments barely share an end.
        if (lUpper - lLower < 0.001 && equivalent(l1.eval(lLower), l1.eval(lUpper), tol))
        {
            hit = true;
            pPoint = Drop(l1.eval(lLower));
        }
        t = lLower;
        return true;
    }

    const Point X = intersect(lLine1, lLine2, hit, perpendicular2Tol);
    if (!hit)
        return false;
    pPoint = Drop(X);
    const double u = projectParam(X, l1);
    const double v = projectParam(X, l2);
    // A crossing slightly beyond an end still counts if it is within tol of that end point. The
    // returned t is not clamped and can then be a little below 0 or above 1.
    const bool lEndOfFirst = (u < 0.0 && equivalent(X, Lift(a), tol)) || (u > 1.0 && equivalent(X, Lift(b), tol));
    const bool lOutsideFirst = !lEndOfFirst && (u < 0.0 || u > 1.0);
    if ((v < 0.0 && equivalent(X, Lift(c), tol)) || (v > 1.0 && equivalent(X, Lift(d), tol)))
    {
        if (lOutsideFirst)
            return false;
    }
    else if (lOutsideFirst || v < 0.0 || v > 1.0)
        return false;
    t = u;
    return true;
}

namespace
{
// The parameters where the ray reaches the two bounds of one slab, ordered.
void Slab(double pOrigin, double pDirection, double pMinimum, double pMaximum, double& lo, double& hi)
{
    lo = (pMinimum - pOrigin) / pDirection;
    hi = (pMaximum - pOrigin) / pDirection;
    if (lo > hi)
        std::swap(lo, hi);
}
} // namespace

bool doesRayIntersectRange2d(const Point2& pOrigin, const Vector2& pDirection, const Range2d& pBox, double tStart,
                             double tEnd)
{
    if (pBox.isUnbounded())
        return true;
    double lo = 0.0, hi = 0.0;
    if (std::fabs(pDirection.x) < epsilonTol)
    {
        Slab(pOrigin.y, pDirection.y, pBox.minimum.y, pBox.maximum.y, lo, hi);
        return lo < tEnd && tStart < hi;
    }
    Slab(pOrigin.x, pDirection.x, pBox.minimum.x, pBox.maximum.x, lo, hi);
    if (std::fabs(pDirection.y) < epsilonTol)
        return lo < tEnd && tStart < hi;
    double ylo = 0.0, yhi = 0.0;
    Slab(pOrigin.y, pDirection.y, pBox.minimum.y, pBox.maximum.y, ylo, yhi);
    // The box is entered at the later of the two entries and left at the earlier exit. From (0, 0)
    // along (1, 1), a box spanning 2 to 3 in x and 2 to 4 in y is crossed from t = 2 to t = 3, so
    // it is hit when tEnd > 2 and tStart < 3.
    if (lo > yhi || hi < ylo || std::max(ylo, lo) >= tEnd)
        return false;
    return tStart < std::min(yhi, hi);
}

// False only when all three values lie strictly beyond the same end of [-h, h], so touching counts
// as overlap.
bool testBorder(float a, float b, float c, float h)
{
    return !(min(a, b, c) > h || max(a, b, c) < -h);
}

// Projects onto the axis perpendicular to edge e; r is the box's half extent on it. Both ends of
// an edge project to the same value, so two corners are enough, provided one is an end of e and
// the other is the opposite corner.
bool testAxis(const Vector2Flt& e, const Point2Flt& p, const Point2Flt& q, const Vector2Flt& pHalf)
{
    const float r = std::fabs(e.y) * pHalf.x + std::fabs(e.x) * pHalf.y;
    const float lP = p.x * e.y - p.y * e.x;
    const float lQ = q.x * e.y - q.y * e.x;
    return !((lP > r && lQ > r) || (lP < -r && lQ < -r));
}

// Separating-axis test: two convex shapes are apart exactly when some edge normal of either
// separates them. The box gives x and y, the triangle its three edges. Moving the centre to the
// origin makes the box symmetric, which testBorder and testAxis rely on.
bool triangleBoxOverlap(const Point2Flt& pCentre, const Vector2Flt& pHalf, const Point2Flt& t0, const Point2Flt& t1,
                        const Point2Flt& t2)
{
    const Point2Flt v0(t0.x - pCentre.x, t0.y - pCentre.y);
    const Point2Flt v1(t1.x - pCentre.x, t1.y - pCentre.y);
    const Point2Flt v2(t2.x - pCentre.x, t2.y - pCentre.y);
    if (!testBorder(v0.x, v1.x, v2.x, pHalf.x) || !testBorder(v0.y, v1.y, v2.y, pHalf.y))
        return false;
    return testAxis(v1 - v0, v1, v2, pHalf) && testAxis(v2 - v1, v0, v1, pHalf) && testAxis(v0 - v2, v1, v2, pHalf);
}

double angle(const Normal& a, const Normal& b)
{
    // Rounding can push the dot product of two unit vectors just past 1, where acos returns NaN,
    // hence the clamp.
    return std::acos(std::max(-1.0, std::min(1.0, dot(a, b))));
}

bool angle(const Normal& a, const Normal& b, double& pOut)
{
    if (!a.valid || !b.valid)
    {
        pOut = 1.5707963267948966;
        return false;
    }
    pOut = angle(a, b);
    return true;
}

// Turns a towards b at a uniform angular rate: from x to y with t = 0.5 it is 45 degrees about z.
// t is not clamped, so values outside 0 to 1 overshoot.
Normal interpolate(const Normal& a, const Normal& b, double t)
{
    if (!a.valid || !b.valid)
        return a;
    Normal lAxis(cross(a, b));
    const double lAngle = angle(a, b);
    // The cross product gives no axis for parallel or opposite inputs. Parallel ones need no turn;
    // for opposite ones every perpendicular axis is equally good, so one is picked.
    if (!lAxis.valid)
    {
        if (lAngle <= 1.57079632679489661923 /* pi / 2 */)
            return a;
        lAxis = Normal(Vector(a).orthogonalVector());
    }
    return Normal(rotate(Vector(a), lAxis, t * lAngle));
}

// Direction and length are blended separately, so halfway between two perpendicular vectors of
// length 2 the length is still 2, where a straight blend would shrink it to about 1.41.
Vector interpolate(const Vector& a, const Vector& b, double t)
{
    const Normal lDirection = interpolate(a.normalized(), b.normalized(), t);
    return ((1.0 - t) * a.length() + t * b.length()) * lDirection;
}

// The axes should be perpendicular and equally long, or the angle is distorted. For n = -pYAxis
// the result is -pi/2, or 3 pi/2 with pPositive.
double unitCircleRotation(const Normal& n, const Vector& pXAxis, const Vector& pYAxis, bool pPositive)
{
    if (!n.valid)
        return 0.0;
    double lAngle = std::atan2(dot(n, pYAxis), dot(n, pXAxis));
    if (pPositive && lAngle < 0.0)
        lAngle += 6.283185307179586;
    return lAngle;
}

bool isAbove(const Point& p, const Plane& pPlane, double tol)
{
    return pPlane.eval(p) >= -tol;
}

// tol is a lower bound on the absolute cosine, so a larger value is stricter, the reverse of
// isPerpendicular. Opposite directions count as parallel.
bool isParallel(const Normal& a, const Normal& b, double tol)
{
    return a.valid && b.valid && std::fabs(dot(a, b)) >= tol;
}

bool isPerpendicular(const Normal& a, const Normal& b, double tol)
{
    return a.valid && b.valid && std::fabs(dot(a, b)) <= tol;
}

// tol is used twice: as an absolute distance for coinciding points, then relative to the longest
// side.
bool areCollinear(const Point& p0, const Point& p1, const Point& p2, double tol)
{
    if (equivalent(p0, p1, tol) || equivalent(p0, p2, tol) || equivalent(p1, p2, tol))
        return true;
    const double l01 = distance2(p0, p1), l02 = distance2(p0, p2), l12 = distance2(p1, p2);
    // The longest side; on equal lengths p0-p1, or p0-p2 when that one is longer, wins over p1-p2.
    const Point *q = &p0, *r = &p1, *p = &p2;
    double L = l01;
    if (l02 > L)
    {
        q = &p0;
        r = &p2;
        p = &p1;
        L = l02;
    }
    if (l12 > L)
    {
        q = &p1;
        r = &p2;
        p = &p0;
        L = l12;
    }
    const Point lMid = combine(*q, *r);
    const Vector mv = *p - lMid;
    const double lAlong = dot(*r - *q, mv);
    // Squared form, without a root or division, of height <= tol * side, where the height is p's
    // distance from the longest side and L that side's squared length. With a side of 10 and a
    // height of 0.1 the points are collinear from tol = 0.01 upwards.
    return (tol * L) * (tol * L) + lAlong * lAlong >= mv.length2() * L;
}
} // namespace hxLinear
