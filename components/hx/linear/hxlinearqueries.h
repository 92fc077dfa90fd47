#ifndef HX_LINEAR_HXLINEARQUERIES_H
#define HX_LINEAR_HXLINEARQUERIES_H

// Free functions relating the value types: products, projections, intersections, a stable
// quadratic solver, ray tests, the 2D segment tests of the triangulator, and angle predicates.

#include "hx/linear/hxaffinematrix.h"
#include "hx/linear/hxlineartypes.h"

namespace hxLinear
{
Vector cross(const Vector& a, const Vector& b);
VectorFlt cross(const VectorFlt& a, const VectorFlt& b);
Vector cross(const Normal& a, const Normal& b);
Vector cross(const Normal& a, const Vector& b);
Vector cross(const Vector& a, const Normal& b);

double projectMagnitude(const Vector& v, const Normal& n);
double projectParam(const Vector& v, const Normal& n);
// 0 when |w| < epsilonTol.
double projectParam(const Vector& v, const Vector& w);
double projectParam(const Point& p, const Line& pLine);
double projectParam(const Point& p, const ParamLine& pLine);
Point2 projectParam(const Point& p, const ParamPlane& pPlane);
Vector project(const Vector& v, const Normal& n);
Vector project(const Vector& v, const Plane& pPlane);
Point project(const Point& p, const Line& pLine);
Point project(const Point& p, const Line& pLine, double& t);
Point project(const Point& p, const ParamLine& pLine, double& t);
Point project(const Point& p, const Plane& pPlane);
Point project(const Point& p, const ParamPlane& pPlane, Point2& st);
Line project(const Line& pLine, const Plane& pPlane, bool& ok);
// Counter-clockwise about the axis; an invalid axis leaves v.
Vector rotate(const Vector& v, const Normal& pAxis, double pAngle);

Point intersect(const Line& pLine, const Plane& pPlane, bool& ok, double tol);
// The point of l2 nearest to l1.
Point intersect(const Line& l1, const Line& l2, bool& ok, double tol);
Line intersect(const Plane& p1, const Plane& p2, bool& ok);
// When p1 and p2 are parallel, ok is false and the point is p1's origin.
Point intersect(const Plane& p1, const Plane& p2, const Plane& p3, bool& ok);
// An unbounded result stands for a miss.
Range1d intersect(const ParamLine& pLine, const Range3d& pBox);
Range1d intersect(const Range1d& a, const Range1d& b, double tol);
Range2d intersect(const Range2d& a, const Range2d& b, double tol);
Range3d intersect(const Range3d& a, const Range3d& b, double tol);
// Real roots of a x^2 + b x + c in ascending order; their number.
int solveQuadratic(double a, double b, double c, double* pRoots);
// Ray parameters where the ray meets the infinite cylinder: 0, 1 (tangent) or 2.
int intersectCylinder(const ParamLine& pRay, const Line& pAxis, double pRadius, double* t);

// 0 misses, 1 both ends inside, 2 one end inside, 3 straight through, 4 undecided.
int classifySegmentRangeIntersection(const Range2d& pBox, const Point2& p, const Point2& q);
// A true result with hit set is one crossing point; without hit a collinear overlap.
bool doLineSegmentsIntersect(const Point2& a, const Point2& b, const Point2& c, const Point2& d, double& t,
                             Point2& pPoint, bool& hit, double tol);
bool doesRayIntersectRange2d(const Point2& pOrigin, const Vector2& pDirection, const Range2d& pBox, double tStart,
                             double tEnd);
bool testBorder(float a, float b, float c, float h);
bool testAxis(const Vector2Flt& e, const Point2Flt& p, const Point2Flt& q, const Vector2Flt& pHalf);
bool triangleBoxOverlap(const Point2Flt& pCentre, const Vector2Flt& pHalf, const Point2Flt& t0, const Point2Flt& t1,
                        const Point2Flt& t2);

double angle(const Normal& a, const Normal& b);
// Both valid: the angle and true; otherwise pi/2 and false.
bool angle(const Normal& a, const Normal& b, double& pOut);
Normal interpolate(const Normal& a, const Normal& b, double t);
Vector interpolate(const Vector& a, const Vector& b, double t);
double unitCircleRotation(const Normal& n, const Vector& pXAxis, const Vector& pYAxis, bool pPositive);
bool isAbove(const Point& p, const Plane& pPlane, double tol);
bool isParallel(const Normal& a, const Normal& b, double tol = parallelTol);
bool isPerpendicular(const Normal& a, const Normal& b, double tol = perpendicularTol);
bool areCollinear(const Point& p0, const Point& p1, const Point& p2, double tol);
} // namespace hxLinear

#endif
