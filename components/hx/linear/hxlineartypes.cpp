/*
 * Implements the parts of the value types that need the cross products and projections of the
 * query functions, together with their comparisons and distances. Ranges treat unbounded as a
 * state that absorbs whatever is included and lies at distance 0 from everything. Two notions of
 * equality exist side by side: operator== compares the stored members, while the equivalent
 * overloads allow a tolerance and, for lines and planes, compare the geometry. The point and range
 * overloads share small templates that work axis by axis.
 */
#include "hx/linear/hxlineartypes.h"

#include "hx/linear/hxlinearqueries.h"

namespace hxLinear
{
evalFunction::~evalFunction() = default;

// Clamping the parameter rather than the point gives the nearest point of the piece between t0 and
// t1; with 0 and 1 that is the segment itself. t0 must not exceed t1.
Point ParamLine::projectBounded(const Point& p, double t0, double t1) const
{
    const double t = projectParam(p, *this);
    if (t < t0)
        return eval(t0);
    return eval(t1 < t ? t1 : t);
}

// The normal follows the right-hand rule: (0, 0, 0), (1, 0, 0), (0, 1, 0) gives +z, and swapping
// the last two points flips it. Collinear points have a zero cross product and so define no
// normal.
Plane::Plane(const Point& p, const Point& q, const Point& r) : origin(p), normal(cross(q - p, r - p)) {}

Plane::Plane(const Point& p, const Vector& u, const Vector& v) : origin(p), normal(cross(u, v)) {}

// The given normal is kept as it is, even if u is not perpendicular to it; only v is adjusted.
ParamPlane::ParamPlane(const Point& p, const Normal& n, const Vector& pU, const Vector& pV, bool pScale)
    : origin(p), normal(n), u(pU), v(pV)
{
    orthogonalize(pScale);
}

// The normal is taken from the original pU and pV, before v is straightened, so it keeps their
// orientation.
ParamPlane::ParamPlane(const Point& p, const Vector& pU, const Vector& pV, bool pScale)
    : ParamPlane(p, Normal(cross(pU, pV)), pU, pV, pScale)
{
}

ParamPlane::ParamPlane(const Point& p, const Point& q, const Point& r) : ParamPlane(p, q - p, r - p, true) {}

// u is the reference and stays unchanged, while v is reduced to its part along normal x u. With
// normal z, u = (2, 0, 0) and v = (1, 3, 0), w is y and v becomes (0, 3, 0); with pScale it is
// then shortened to u's length, (0, 2, 0).
void ParamPlane::orthogonalize(bool pScale)
{
    const Normal w(cross(normal, u));
    v = dot(v, w) * w;
    // A v that came out zero keeps its length 0 rather than becoming 0 * infinity.
    const double lLength = v.length();
    if (pScale && lLength > 0.0)
        v *= u.length() / lLength;
}

// Two lines that coincide but start at different origins are unequal here; equivalent recognises
// them.
bool operator==(const Line& a, const Line& b)
{
    return a.origin == b.origin && a.direction == b.direction;
}

bool operator==(const ParamLine& a, const ParamLine& b)
{
    return a.origin == b.origin && a.direction == b.direction;
}

bool operator==(const Plane& a, const Plane& b)
{
    return a.origin == b.origin && a.normal == b.normal;
}

bool operator==(const ParamPlane& a, const ParamPlane& b)
{
    return a.origin == b.origin && a.normal == b.normal && a.u == b.u && a.v == b.v;
}

// An unbounded range stays unbounded, so a range has to be given a first value by other means
// before values can be gathered with include.
void Range1d::include(double p)
{
    if (isUnbounded())
        return;
    if (p < minimum)
        minimum = p;
    if (p > maximum)
        maximum = p;
}

void Range1d::include(const Range1d& r)
{
    if (r.isUnbounded())
        setUnbounded();
    else if (!isUnbounded())
    {
        include(r.minimum);
        include(r.maximum);
    }
}

bool Range1d::contains(double p, double tol) const
{
    return isUnbounded() || (minimum - tol <= p && p <= maximum + tol);
}

// The order of the checks matters: an unbounded range contains everything, another unbounded one
// included, but a bounded range never contains an unbounded one.
bool Range1d::contains(const Range1d& r, double tol) const
{
    if (isUnbounded())
        return true;
    if (r.isUnbounded())
        return false;
    return r.minimum >= minimum - tol && r.maximum <= maximum + tol;
}

// Strict comparisons, unlike contains: with tol 0, [0, 1] and [1, 2] do not intersect, while any
// positive tol large enough to survive rounding makes them.
bool Range1d::intersects(const Range1d& r, double tol) const
{
    if (isUnbounded() || r.isUnbounded())
        return true;
    return r.maximum > minimum - tol && r.minimum < maximum + tol;
}

double distance(const Tuple2& a, const Tuple2& b)
{
    return distance(Point2(a.x, a.y), Point2(b.x, b.y));
}

double distance(const Tuple3& a, const Tuple3& b)
{
    return distance(Point(a.x, a.y, a.z), Point(b.x, b.y, b.z));
}

// Subtracting the part along the unit direction leaves the perpendicular offset, whose length is
// the distance.
double distance(const Point& p, const Line& pLine)
{
    const Vector lOffset = p - pLine.origin;
    return (lOffset - dot(lOffset, pLine.direction) * pLine.direction).length();
}

double distance(const Point& p, const Plane& pPlane)
{
    return std::fabs(pPlane.eval(p));
}

namespace
{
// The gap between a value and an interval; 0 inside.
double Gap(double p, double pMinimum, double pMaximum)
{
    if (p < pMinimum)
        return pMinimum - p;
    if (p > pMaximum)
        return p - pMaximum;
    return 0.0;
}

// The gap between two intervals; overlapping ones have none.
double Gap(double aMinimum, double aMaximum, double bMinimum, double bMaximum)
{
    // Measures from the end of the interval that starts first to the start of the other: [0, 2]
    // and [5, 6] give 3. Overlap makes this negative, as [0, 5] and [2, 3] give -3, and it is cut
    // to 0.
    const double lGap = aMinimum < bMinimum ? bMinimum - aMaximum : aMinimum - bMaximum;
    return lGap < 0.0 ? 0.0 : lGap;
}

// Axes on which the point is within the range add nothing. From (4, 5) to the box (0, 0) to (1, 1)
// the gaps are 3 and 4, so the distance is 5.
template <typename P> double PointRangeDistance(const P& p, const RangeT<P>& r)
{
    if (r.isUnbounded())
        return 0.0;
    double lSum = 0.0;
    for (int i = 0; i < P::size; ++i)
    {
        const double lGap = Gap(p[i], r.minimum[i], r.maximum[i]);
        lSum += lGap * lGap;
    }
    return std::sqrt(lSum);
}

template <typename P> double RangeRangeDistance(const RangeT<P>& a, const RangeT<P>& b)
{
    if (a.isUnbounded() || b.isUnbounded())
        return 0.0;
    double lSum = 0.0;
    for (int i = 0; i < P::size; ++i)
    {
        const double lGap = Gap(a.minimum[i], a.maximum[i], b.minimum[i], b.maximum[i]);
        lSum += lGap * lGap;
    }
    return std::sqrt(lSum);
}

// The tolerance applies to each component, not to the distance. The comparison is strict and
// negated, so tol 0 rejects even identical values, and a NaN component is never equivalent.
template <typename V> bool Componentwise(const V& a, const V& b, double tol)
{
    for (int i = 0; i < V::size; ++i)
        if (!(std::fabs(a[i] - b[i]) < tol))
            return false;
    return true;
}
} // namespace

double distance(double p, const Range1d& r)
{
    return r.isUnbounded() ? 0.0 : Gap(p, r.minimum, r.maximum);
}

double distance(const Point2& p, const Range2d& r)
{
    return PointRangeDistance(p, r);
}

double distance(const Point& p, const Range3d& r)
{
    return PointRangeDistance(p, r);
}

double distance(const Range1d& a, const Range1d& b)
{
    if (a.isUnbounded() || b.isUnbounded())
        return 0.0;
    return Gap(a.minimum, a.maximum, b.minimum, b.maximum);
}

double distance(const Range2d& a, const Range2d& b)
{
    return RangeRangeDistance(a, b);
}

double distance(const Range3d& a, const Range3d& b)
{
    return RangeRangeDistance(a, b);
}

bool equivalent(const Point& a, const Point& b, double tol)
{
    return Componentwise(a, b, tol);
}

bool equivalent(const Point2& a, const Point2& b, double tol)
{
    return Componentwise(a, b, tol);
}

bool equivalent(const Vector& a, const Vector& b, double tol)
{
    return Componentwise(a, b, tol);
}

bool equivalent(const Vector2& a, const Vector2& b, double tol)
{
    return Componentwise(a, b, tol);
}

// Opposite normals differ here, although isParallel accepts them.
bool equivalent(const Normal& a, const Normal& b, double tol)
{
    return Componentwise(Vector(a), Vector(b), tol);
}

bool equivalent(const Range1d& a, const Range1d& b, double tol)
{
    return std::fabs(a.minimum - b.minimum) < tol && std::fabs(a.maximum - b.maximum) < tol;
}

bool equivalent(const Range2d& a, const Range2d& b, double tol)
{
    return equivalent(a.minimum, b.minimum, tol) && equivalent(a.maximum, b.maximum, tol);
}

bool equivalent(const Range3d& a, const Range3d& b, double tol)
{
    return equivalent(a.minimum, b.minimum, tol) && equivalent(a.maximum, b.maximum, tol);
}

// Direction sign and position along the line are ignored: parallel directions and a's origin lying
// on b are enough. A direction that is not valid makes isParallel, and so the result, false.
bool equivalent(const Line& a, const Line& b)
{
    return isParallel(a.direction, b.direction, parallelTol) && std::fabs(distance(a.origin, b)) < epsilonTol;
}

bool equivalent(const Plane& a, const Plane& b)
{
    return isParallel(a.normal, b.normal, parallelTol) && std::fabs(distance(a.origin, b)) < epsilonTol;
}

// Stricter than for plain planes: origin, u and v must agree as well, because they decide which
// point a parameter pair stands for.
bool equivalent(const ParamPlane& a, const ParamPlane& b)
{
    return isParallel(a.normal, b.normal, parallelTol) && equivalent(a.origin, b.origin, epsilonTol) &&
           equivalent(a.u, b.u, epsilonTol) && equivalent(a.v, b.v, epsilonTol);
}

// Comparisons with NaN are false, so a NaN in b or c is passed over, while a NaN in a is returned.
// max behaves the same way.
double min(double a, double b, double c)
{
    double lResult = a;
    if (b < lResult)
        lResult = b;
    if (c < lResult)
        lResult = c;
    return lResult;
}

double min(double a, double b, double c, double d)
{
    const double lResult = min(a, b, c);
    return d < lResult ? d : lResult;
}

double max(double a, double b, double c)
{
    double lResult = a;
    if (b > lResult)
        lResult = b;
    if (c > lResult)
        lResult = c;
    return lResult;
}

double max(double a, double b, double c, double d)
{
    const double lResult = max(a, b, c);
    return d > lResult ? d : lResult;
}
} // namespace hxLinear
