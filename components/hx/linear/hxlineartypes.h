/*
 * Separates positions, displacements and directions at compile time: point minus point gives a
 * vector, point plus vector gives a point, and adding two points does not compile. The traits
 * isTuple, isVectorType and isShape decide which generic operators accept a type. Directions pass
 * through Normal, which divides by the length or marks itself invalid, so lines and planes built
 * from coincident points or zero vectors show up through isValid() instead of an error. Ranges
 * encode "unbounded" in their own bounds, so code that grows one has to set a first point before
 * it includes more.
 */
#ifndef HX_LINEAR_HXLINEARTYPES_H
#define HX_LINEAR_HXLINEARTYPES_H

// Plain value types of the geometry library: points, vectors, unit normals, lines, planes and
// ranges in double precision (with single-precision twins of the points and vectors), and the
// tolerances every comparison of the library uses. Angles are radians.

#include <cmath>
#include <type_traits>

namespace hxLinear
{
// Each epsilon2 value is the square of its partner, so a squared length can be compared without
// taking a root: 1e-6 squared is 1e-12, and 1e-12 squared is 1e-24. Change a pair together.
constexpr float epsilonTolFlt = 1e-6f;
constexpr float epsilon2TolFlt = 1e-12f;
constexpr double epsilonTol = 1e-12;
constexpr double epsilon2Tol = 1e-24;
// In degrees, unlike the angles elsewhere; the four constants below derive from it and have to be
// recomputed if it changes.
constexpr double degreeTol = 1e-5;
// Sine and cosine of degreeTol taken in radians, and their squares.
constexpr double perpendicularTol = 1.745329251994321e-07;
// The squared forms suit tests of a squared dot product against a product of squared lengths,
// which need no square root.
constexpr double perpendicular2Tol = 3.046174197867056e-14;
constexpr double parallelTol = 0.9999999999999848;
constexpr double parallel2Tol = 0.9999999999999696;

// Despite the name, not registered with isTuple, so the generic comparison and combine() do not
// accept it; Tuple3 is the same.
struct Tuple2
{
    double x = 0.0, y = 0.0;
};

struct Tuple3
{
    double x = 0.0, y = 0.0, z = 0.0;
};

// The generic operators further down rely on value_type, size and operator[], so a new component
// type has to offer these three and a trait specialisation.
template <typename T> struct Vector2T
{
    using value_type = T;
    static constexpr int size = 2;
    T x = 0, y = 0;

    constexpr Vector2T() = default;
    constexpr Vector2T(T pX, T pY) : x(pX), y(pY) {}
    // Reads two consecutive values, so the pointer must be non-null and refer to at least two.
    explicit Vector2T(const T* pValues) : x(pValues[0]), y(pValues[1]) {}
    // Explicit, so a change between double and float precision has to be written out by the
    // caller.
    template <typename U> constexpr explicit Vector2T(const Vector2T<U>& pOther) : x(T(pOther.x)), y(T(pOther.y)) {}

    // Any index other than 0 selects y; callers keep it in 0 to size - 1.
    T& operator[](int pIndex) { return pIndex == 0 ? x : y; }
    T operator[](int pIndex) const { return pIndex == 0 ? x : y; }

    T length() const { return std::sqrt(x * x + y * y); }
    T length2() const { return x * x + y * y; }
    // A vector shorter than the tolerance is left as it is.
    bool normalize()
    {
        const T lLength = length();
        // Written as a negated comparison so that a NaN length also takes the false branch. A
        // length exactly equal to the tolerance is accepted.
        if (!(lLength >= T(epsilonTol)))
            return false;
        const T lScale = T(1) / lLength;
        x *= lScale;
        y *= lScale;
        return true;
    }
    // A quarter turn counter-clockwise with the length unchanged: (3, 4) becomes (-4, 3).
    Vector2T orthogonalVector() const { return Vector2T(-y, x); }

    Vector2T& operator+=(const Vector2T& p)
    {
        x += p.x;
        y += p.y;
        return *this;
    }
    Vector2T& operator-=(const Vector2T& p)
    {
        x -= p.x;
        y -= p.y;
        return *this;
    }
    Vector2T& operator*=(T s)
    {
        x *= s;
        y *= s;
        return *this;
    }

    static const Vector2T xAxis, yAxis, zero;
};
// The constructor is constexpr and its arguments are constants, so these values are ready before
// any run-time initialisation that might use them.
template <typename T> const Vector2T<T> Vector2T<T>::xAxis(1, 0);
template <typename T> const Vector2T<T> Vector2T<T>::yAxis(0, 1);
template <typename T> const Vector2T<T> Vector2T<T>::zero(0, 0);

// Needed early because Vector3T converts from and to Normal while Normal is itself built from
// Vector; the member bodies that need the full type come after Normal.
struct Normal;

template <typename T> struct Vector3T
{
    using value_type = T;
    static constexpr int size = 3;
    T x = 0, y = 0, z = 0;

    constexpr Vector3T() = default;
    constexpr Vector3T(T pX, T pY, T pZ) : x(pX), y(pY), z(pZ) {}
    explicit Vector3T(const T* pValues) : x(pValues[0]), y(pValues[1]), z(pValues[2]) {}
    template <typename U>
    constexpr explicit Vector3T(const Vector3T<U>& pOther) : x(T(pOther.x)), y(T(pOther.y)), z(T(pOther.z))
    {
    }
    // Implicit, so a Normal can be passed where a vector is expected. The validity flag is lost on
    // the way, and an invalid normal arrives as the zero vector.
    inline Vector3T(const Normal& pNormal);

    T& operator[](int pIndex) { return pIndex == 0 ? x : (pIndex == 1 ? y : z); }
    T operator[](int pIndex) const { return pIndex == 0 ? x : (pIndex == 1 ? y : z); }

    T length() const { return std::sqrt(x * x + y * y + z * z); }
    T length2() const { return x * x + y * y + z * z; }
    // Through Normal: a vector of squared length up to epsilon2Tol becomes zero and gives false.
    inline bool normalize();
    // Leaves this vector unchanged; check the validity of the result, since a too short vector
    // gives the zero normal.
    inline Normal normalized() const;
    // Perpendicular to this vector, not normalised; zero for vectors along (1, -1, 1).
    Vector3T orthogonalVector() const
    {
        // The result is the cross product of this shuffled copy with the vector itself, so it is
        // perpendicular to both. For (0, 0, 1) the copy is (-1, 0, 0) and the result (0, 1, 0).
        // The length grows with the square of the input: (0, 0, 2) gives (0, 4, 0).
        const Vector3T lOther(-z, x, y);
        return Vector3T(lOther.y * z - lOther.z * y, lOther.z * x - lOther.x * z, lOther.x * y - lOther.y * x);
    }
    void reverse()
    {
        x = -x;
        y = -y;
        z = -z;
    }

    Vector3T& operator+=(const Vector3T& p)
    {
        x += p.x;
        y += p.y;
        z += p.z;
        return *this;
    }
    Vector3T& operator-=(const Vector3T& p)
    {
        x -= p.x;
        y -= p.y;
        z -= p.z;
        return *this;
    }
    Vector3T& operator*=(T s)
    {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }

    static const Vector3T xAxis, yAxis, zAxis, zero;
};
template <typename T> const Vector3T<T> Vector3T<T>::xAxis(1, 0, 0);
template <typename T> const Vector3T<T> Vector3T<T>::yAxis(0, 1, 0);
template <typename T> const Vector3T<T> Vector3T<T>::zAxis(0, 0, 1);
template <typename T> const Vector3T<T> Vector3T<T>::zero(0, 0, 0);

// Has the same layout as Vector2T but is a separate type: only a vector can be added to or
// subtracted from it, and it has no length or scaling.
template <typename T> struct Point2T
{
    using value_type = T;
    static constexpr int size = 2;
    T x = 0, y = 0;

    constexpr Point2T() = default;
    constexpr Point2T(T pX, T pY) : x(pX), y(pY) {}
    explicit Point2T(const T* pValues) : x(pValues[0]), y(pValues[1]) {}
    template <typename U> constexpr explicit Point2T(const Point2T<U>& pOther) : x(T(pOther.x)), y(T(pOther.y)) {}

    T& operator[](int pIndex) { return pIndex == 0 ? x : y; }
    T operator[](int pIndex) const { return pIndex == 0 ? x : y; }

    Point2T& operator+=(const Vector2T<T>& v)
    {
        x += v.x;
        y += v.y;
        return *this;
    }
    Point2T& operator-=(const Vector2T<T>& v)
    {
        x -= v.x;
        y -= v.y;
        return *this;
    }

    static const Point2T origin;
};
template <typename T> const Point2T<T> Point2T<T>::origin(0, 0);

// Homogeneous point: the position it stands for is (x, y, z) divided by w, a division done on
// conversion to Point3T. Comparison and combine() work on the four stored values, so two multiples
// of the same position compare as different.
struct HPoint
{
    using value_type = double;
    static constexpr int size = 4;
    double x = 0.0, y = 0.0, z = 0.0, w = 0.0;

    constexpr HPoint() = default;
    constexpr HPoint(double pX, double pY, double pZ, double pW) : x(pX), y(pY), z(pZ), w(pW) {}
    double& operator[](int i) { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }
    double operator[](int i) const { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }
};

// Unlike HPoint it has no weight; Point3T copies its components without scaling.
struct RPoint
{
    double x = 0.0, y = 0.0, z = 0.0;
};

template <typename T> struct Point3T
{
    using value_type = T;
    static constexpr int size = 3;
    T x = 0, y = 0, z = 0;

    constexpr Point3T() = default;
    constexpr Point3T(T pX, T pY, T pZ) : x(pX), y(pY), z(pZ) {}
    explicit Point3T(const T* pValues) : x(pValues[0]), y(pValues[1]), z(pValues[2]) {}
    template <typename U>
    constexpr explicit Point3T(const Point3T<U>& pOther) : x(T(pOther.x)), y(T(pOther.y)), z(T(pOther.z))
    {
    }
    // Places the 2D point in the plane z = 0.
    constexpr explicit Point3T(const Point2T<T>& p) : x(p.x), y(p.y), z(0) {}
    constexpr explicit Point3T(const RPoint& p) : x(T(p.x)), y(T(p.y)), z(T(p.z)) {}
    explicit Point3T(const HPoint& p)
    {
        // Needs a nonzero w. (2, 4, 6, 2) gives a scale of 0.5 and the point (1, 2, 3). The
        // arithmetic stays in double and is narrowed to T only when stored.
        const double lScale = 1.0 / p.w;
        x = T(p.x * lScale);
        y = T(p.y * lScale);
        z = T(p.z * lScale);
    }
    // Also resets z, so no earlier height survives the assignment.
    void set(const Point2T<T>& p)
    {
        x = p.x;
        y = p.y;
        z = 0;
    }

    T& operator[](int pIndex) { return pIndex == 0 ? x : (pIndex == 1 ? y : z); }
    T operator[](int pIndex) const { return pIndex == 0 ? x : (pIndex == 1 ? y : z); }

    Point3T& operator+=(const Vector3T<T>& v)
    {
        x += v.x;
        y += v.y;
        z += v.z;
        return *this;
    }
    Point3T& operator-=(const Vector3T<T>& v)
    {
        x -= v.x;
        y -= v.y;
        z -= v.z;
        return *this;
    }

    static const Point3T origin;
};
template <typename T> const Point3T<T> Point3T<T>::origin(0, 0, 0);

using Vector2 = Vector2T<double>;
using Vector2Flt = Vector2T<float>;
using Vector = Vector3T<double>;
using VectorFlt = Vector3T<float>;
using Point2 = Point2T<double>;
using Point2Flt = Point2T<float>;
using Point = Point3T<double>;
using PointFlt = Point3T<float>;

// Component-wise arithmetic of the point and vector families.
template <typename V> struct isTuple : std::false_type
{
};
// Being listed here opens equality and combine() to a type. Normal is left out and has its own
// comparison, because writing its components one by one would break the unit length.
template <typename T> struct isTuple<Vector2T<T>> : std::true_type
{
};
template <typename T> struct isTuple<Vector3T<T>> : std::true_type
{
};
template <typename T> struct isTuple<Point2T<T>> : std::true_type
{
};
template <typename T> struct isTuple<Point3T<T>> : std::true_type
{
};
// A tuple but not a vector type: it can be compared and combined, while +, - and scaling stay
// unavailable.
template <> struct isTuple<HPoint> : std::true_type
{
};
// Yields int for listed types; for others the substitution fails and the overload drops out
// quietly, so these very general templates do not capture unrelated types.
template <typename V> using EnableTuple = std::enable_if_t<isTuple<V>::value, int>;

template <typename T> struct isVectorType : std::false_type
{
};
// Narrower than isTuple: points are missing, which is what keeps point + point and point * scalar
// from compiling.
template <typename T> struct isVectorType<Vector2T<T>> : std::true_type
{
};
template <typename T> struct isVectorType<Vector3T<T>> : std::true_type
{
};
template <typename V> using EnableVector = std::enable_if_t<isVectorType<V>::value, int>;

// The first operand is taken by value and serves as the result, so the caller's vector is
// untouched. Both operands must have the same type, since deduction does not convert float to
// double.
template <typename V, EnableVector<V> = 0> V operator+(V a, const V& b)
{
    return a += b;
}
template <typename V, EnableVector<V> = 0> V operator-(V a, const V& b)
{
    return a -= b;
}
template <typename V, EnableVector<V> = 0> V operator-(V a)
{
    for (int i = 0; i < V::size; ++i)
        a[i] = -a[i];
    return a;
}
template <typename V, EnableVector<V> = 0> V operator*(V a, typename V::value_type s)
{
    return a *= s;
}
template <typename V, EnableVector<V> = 0> V operator*(typename V::value_type s, V a)
{
    return a *= s;
}
// Multiplies by the reciprocal, as the library's arithmetic always has.
template <typename V, EnableVector<V> = 0> V operator/(V a, typename V::value_type d)
{
    // Multiplying by a rounded reciprocal can differ from a direct division in the last bit, so
    // replacing it would change results slightly. A zero divisor gives infinities or NaN, not an
    // error.
    return a *= typename V::value_type(1) / d;
}
template <typename V, EnableVector<V> = 0> typename V::value_type dot(const V& a, const V& b)
{
    typename V::value_type lSum = 0;
    for (int i = 0; i < V::size; ++i)
        lSum += a[i] * b[i];
    return lSum;
}

// The difference is the displacement from b to a, so b + (a - b) leads back to a, up to rounding.
template <typename T> Vector2T<T> operator-(const Point2T<T>& a, const Point2T<T>& b)
{
    return Vector2T<T>(a.x - b.x, a.y - b.y);
}
template <typename T> Point2T<T> operator+(Point2T<T> a, const Vector2T<T>& v)
{
    return a += v;
}
template <typename T> Point2T<T> operator-(Point2T<T> a, const Vector2T<T>& v)
{
    return a -= v;
}
template <typename T> Vector3T<T> operator-(const Point3T<T>& a, const Point3T<T>& b)
{
    return Vector3T<T>(a.x - b.x, a.y - b.y, a.z - b.z);
}
template <typename T> Point3T<T> operator+(Point3T<T> a, const Vector3T<T>& v)
{
    return a += v;
}
template <typename T> Point3T<T> operator-(Point3T<T> a, const Vector3T<T>& v)
{
    return a -= v;
}

// Exact comparison of every stored component (a NaN makes them differ).
template <typename V, EnableTuple<V> = 0> bool operator==(const V& a, const V& b)
{
    for (int i = 0; i < V::size; ++i)
        if (!(a[i] == b[i]))
            return false;
    return true;
}
// Defined through ==, so a value holding a NaN is unequal even to itself.
template <typename V, EnableTuple<V> = 0> bool operator!=(const V& a, const V& b)
{
    return !(a == b);
}

// Unit length and valid, or zero and not valid.
struct Normal
{
    double x = 0.0, y = 0.0, z = 0.0;
    // Kept in step by set(), normalize() and setInvalid(). The components are public, so code that
    // writes them directly has to call normalize() afterwards.
    bool valid = false;

    constexpr Normal() = default;
    // The arguments need no unit length: (0, 3, 4) is stored as about (0, 0.6, 0.8).
    Normal(double pX, double pY, double pZ) { set(pX, pY, pZ); }
    explicit Normal(const double* pValues) { set(pValues); }
    explicit Normal(const Vector& v) { set(v.x, v.y, v.z); }
    // Normalises again on assignment, so the original length of v is not kept.
    Normal& operator=(const Vector& v)
    {
        set(v.x, v.y, v.z);
        return *this;
    }
    void set(double pX, double pY, double pZ)
    {
        x = pX;
        y = pY;
        z = pZ;
        normalize();
    }
    void set(const double* pValues) { set(pValues[0], pValues[1], pValues[2]); }
    void normalize()
    {
        const double lSquare = x * x + y * y + z * z;
        // Compares squares, so the root is taken only for accepted input. A length of 1e-13 has
        // the square 1e-26 and is rejected; a NaN fails the comparison and is rejected too.
        if (lSquare > epsilon2Tol)
        {
            const double lScale = 1.0 / std::sqrt(lSquare);
            x *= lScale;
            y *= lScale;
            z *= lScale;
            valid = true;
        }
        else
            setInvalid();
    }
    // Negation keeps the length, so the validity flag stays correct without normalising again.
    void reverse()
    {
        x = -x;
        y = -y;
        z = -z;
    }
    void setInvalid()
    {
        x = y = z = 0.0;
        valid = false;
    }
    bool isValid() const { return valid; }
    // Returns a copy and has no writable counterpart, so indexing cannot disturb the unit length.
    double operator[](int pIndex) const { return pIndex == 0 ? x : (pIndex == 1 ? y : z); }

    static const Normal xAxis, yAxis, zAxis;
};
// Unlike the vector constants these go through set(), which is not constexpr, so they may be
// initialised at run time; take care when using them in other static initialisers.
inline const Normal Normal::xAxis(1.0, 0.0, 0.0);
inline const Normal Normal::yAxis(0.0, 1.0, 0.0);
inline const Normal Normal::zAxis(0.0, 0.0, 1.0);

inline Normal operator-(Normal n)
{
    n.reverse();
    return n;
}
// The validity flag is not compared.
inline bool operator==(const Normal& a, const Normal& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}
inline bool operator!=(const Normal& a, const Normal& b)
{
    return !(a == b);
}
// The generic dot() deduces one type for both arguments and does not accept Normal, and the
// implicit conversion to Vector plays no part in deduction, hence these overloads.
inline double dot(const Normal& a, const Normal& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
// With b of unit length this is the signed length of a along b, which Plane::eval() uses as a
// distance; an invalid b gives 0.
inline double dot(const Vector& a, const Normal& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline double dot(const Normal& a, const Vector& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
// Gives a Vector because a scaled normal is in general no longer of unit length. The eval() of
// Line is built on it.
inline Vector operator*(double s, const Normal& n)
{
    return Vector(s * n.x, s * n.y, s * n.z);
}

template <typename T> Vector3T<T>::Vector3T(const Normal& pNormal) : x(T(pNormal.x)), y(T(pNormal.y)), z(T(pNormal.z))
{
}
template <typename T> bool Vector3T<T>::normalize()
{
    // Computed in double even for float vectors and narrowed afterwards. On failure the components
    // are overwritten with zero, whereas Vector2T keeps its old values.
    const Normal lNormal{double(x), double(y), double(z)};
    x = T(lNormal.x);
    y = T(lNormal.y);
    z = T(lNormal.z);
    return lNormal.valid;
}
template <typename T> Normal Vector3T<T>::normalized() const
{
    return Normal(double(x), double(y), double(z));
}

struct ParamLine;
struct ParamPlane;

// A line through origin along a unit direction; valid when the direction is.
struct Line
{
    Point origin;
    Normal direction;

    Line() = default;
    // Coincident points leave the direction invalid, and eval() then returns the origin for every
    // finite t.
    Line(const Point& p, const Point& q) : origin(p), direction(q - p) {}
    Line(const Point& p, const Normal& d) : origin(p), direction(d) {}
    explicit Line(const ParamLine& pLine);
    bool isValid() const { return direction.valid; }
    // The direction has unit length, so t is a distance. For a line from (0, 0, 0) to (0, 0, 5),
    // eval(1) is (0, 0, 1), while the ParamLine through the same points gives (0, 0, 5).
    Point eval(double t) const { return origin + t * direction; }
};

// origin + t * direction with the direction as given: eval(1) is the second defining point.
struct ParamLine
{
    Point origin;
    Vector direction;

    ParamLine() = default;
    ParamLine(const Point& p, const Point& q) : origin(p), direction(q - p) {}
    ParamLine(const Point& p, const Vector& d) : origin(p), direction(d) {}
    Point eval(double t) const { return origin + t * direction; }
    // The point of the parameter of p, limited to t0 ... t1.
    Point projectBounded(const Point& p, double t0, double t1) const;
    explicit operator Vector() const { return direction; }
    // Normalises a copy, so the length that sets the scale of the parameter is lost; check the
    // validity of the result.
    explicit operator Normal() const { return Normal(direction); }
};

// The direction is normalised here, so parameters do not carry over: t on the ParamLine
// corresponds to t times the length of its direction on the Line.
inline Line::Line(const ParamLine& pLine) : origin(pLine.origin), direction(pLine.direction) {}

// A point on the plane and its unit normal. The normal also picks the positive side for eval().
// With an invalid normal eval() gives 0 for finite points, so test isValid() first.
struct Plane
{
    Point origin;
    Normal normal;

    Plane() = default;
    Plane(const Point& p, const Normal& n) : origin(p), normal(n) {}
    Plane(const Point& p, const Point& q, const Point& r);
    Plane(const Point& p, const Vector& u, const Vector& v);
    explicit Plane(const ParamPlane& pPlane);
    bool isValid() const { return normal.valid; }
    // The constant d of the equation normal . p + d = 0. With origin (0, 0, 5) and normal (0, 0,
    // 1) it is -5, and the point (0, 0, 7) gives 7 - 5 = 2, the same as eval().
    double calculateD() const { return -(normal.x * origin.x + normal.y * origin.y + normal.z * origin.z); }
    // Signed distance of p.
    double eval(const Point& p) const { return dot(p - origin, normal); }
};

// origin + s * u + t * v, with v kept perpendicular to u inside the plane.
struct ParamPlane
{
    Point origin;
    Normal normal;
    Vector u;
    Vector v;

    ParamPlane() = default;
    ParamPlane(const Point& p, const Normal& n, const Vector& pU, const Vector& pV, bool pScale);
    ParamPlane(const Point& p, const Vector& pU, const Vector& pV, bool pScale);
    ParamPlane(const Point& p, const Point& q, const Point& r);
    // The lengths of u and v set the scale, so s and t are distances only when both are unit
    // vectors.
    Point eval(double s, double t) const { return origin + s * u + t * v; }
    Point eval(const Point2& st) const { return eval(st.x, st.y); }
    void orthogonalize(bool pScale);
    explicit operator Normal() const { return normal; }
};

// Takes over origin and normal only; the axes u and v, and with them the parametrisation, are
// dropped.
inline Plane::Plane(const ParamPlane& pPlane) : origin(pPlane.origin), normal(pPlane.normal) {}

bool operator==(const Line& a, const Line& b);
bool operator==(const ParamLine& a, const ParamLine& b);
bool operator==(const Plane& a, const Plane& b);
bool operator==(const ParamPlane& a, const ParamPlane& b);

template <typename S> struct isShape : std::false_type
{
};
template <> struct isShape<Line> : std::true_type
{
};
template <> struct isShape<ParamLine> : std::true_type
{
};
template <> struct isShape<Plane> : std::true_type
{
};
template <> struct isShape<ParamPlane> : std::true_type
{
};
// Admits the types that have an origin and an operator==, which the generic !=, + and - below
// depend on.
template <typename S> using EnableShape = std::enable_if_t<isShape<S>::value, int>;

template <typename S, EnableShape<S> = 0> bool operator!=(const S& a, const S& b)
{
    return !(a == b);
}

// Describes the same set of points with the sides swapped: eval() changes sign.
inline Plane operator-(Plane p)
{
    p.normal.reverse();
    return p;
}
// The normal and u are negated and v kept, so the frame stays right-handed.
inline ParamPlane operator-(ParamPlane p)
{
    // The parametrisation is mirrored along u: eval(s, t) of the result is eval(-s, t) of the
    // argument.
    p.normal.reverse();
    p.u.reverse();
    return p;
}
template <typename S, EnableShape<S> = 0> S operator+(S s, const Vector& v)
{
    // Only the origin moves; directions, normals and axes do not depend on position.
    s.origin += v;
    return s;
}
template <typename S, EnableShape<S> = 0> S operator-(S s, const Vector& v)
{
    s.origin -= v;
    return s;
}

// A range whose minimum is above its maximum (first component) is unbounded: it contains and
// intersects everything and absorbs every include. A default range is unbounded.
struct Range1d
{
    double minimum = 1.0;
    double maximum = 0.0;

    Range1d() = default;
    // The ends are taken as given: a above b yields an unbounded range, not a swapped one. Use
    // setUnordered() for ends in unknown order.
    Range1d(double a, double b) : minimum(a), maximum(b) {}
    void set(double a, double b)
    {
        minimum = a;
        maximum = b;
    }
    void set(double a) { minimum = maximum = a; }
    // Starts from the single value a, since including into an unbounded range would have no
    // effect.
    void setUnordered(double a, double b)
    {
        set(a);
        include(b);
    }
    bool isUnbounded() const { return minimum > maximum; }
    void setUnbounded()
    {
        minimum = 1.0;
        maximum = 0.0;
    }
    // Meaningless for an unbounded range: the default bounds 1 and 0 give 0.5. Test isUnbounded()
    // first.
    double mid() const { return (minimum + maximum) / 2.0; }
    // -1 marks an unbounded range, so it cannot be mistaken for a single value, whose size is 0.
    double size() const { return isUnbounded() ? -1.0 : maximum - minimum; }
    void include(double p);
    void include(const Range1d& r);
    bool contains(double p, double tol = 0.0) const;
    bool contains(const Range1d& r, double tol = 0.0) const;
    bool intersects(const Range1d& r, double tol = 0.0) const;
};

// An axis-aligned box in two or three dimensions, by the size of P. A default one holds ones as
// minimum and zeros as maximum, the unbounded state, so no extra flag is stored.
template <typename P> struct RangeT
{
    using point_type = P;
    P minimum = unboundedMinimum();
    P maximum = P();

    RangeT() = default;
    RangeT(const P& a, const P& b) : minimum(a), maximum(b) {}
    void set(const P& a, const P& b)
    {
        minimum = a;
        maximum = b;
    }
    void set(const P& p) { minimum = maximum = p; }
    // Takes points of the other precision; the condition leaves points of the range's own
    // precision to the plain overload.
    template <typename U, std::enable_if_t<!std::is_same<U, typename P::value_type>::value, int> = 0>
    void set(const Point2T<U>& p)
    {
        set(P(typename P::value_type(p.x), typename P::value_type(p.y)));
    }
    template <typename U, std::enable_if_t<!std::is_same<U, typename P::value_type>::value, int> = 0>
    void set(const Point3T<U>& p)
    {
        set(P(p));
    }
    // Takes the coordinates of one point, not a minimum and a maximum: set(3, 4) on a Range2d
    // makes both corners (3, 4). The argument count has to match the dimension.
    template <typename... A,
              std::enable_if_t<sizeof...(A) == P::size && std::conjunction<std::is_arithmetic<A>...>::value, int> = 0>
    void set(A... pValues)
    {
        set(P(double(pValues)...));
    }
    void setUnordered(const P& p, const P& q)
    {
        set(p);
        // q can only widen the range because set(p) has just made it bounded. Corners (5, 1) and
        // (2, 4) end as (2, 1) to (5, 4), sorted separately in each component.
        include(q);
    }
    void get(P& pMinimum, P& pMaximum) const
    {
        pMinimum = minimum;
        pMaximum = maximum;
    }
    // Each array has to hold P::size doubles.
    void get(double* pMinimum, double* pMaximum) const
    {
        for (int i = 0; i < P::size; ++i)
        {
            pMinimum[i] = minimum[i];
            pMaximum[i] = maximum[i];
        }
    }
    // Looks at the first component alone; the methods below ask this before they use the bounds.
    bool isUnbounded() const { return minimum[0] > maximum[0]; }
    void setUnbounded()
    {
        minimum = unboundedMinimum();
        maximum = P();
    }
    P mid() const
    {
        P lMid;
        for (int i = 0; i < P::size; ++i)
            lMid[i] = (minimum[i] + maximum[i]) / 2.0;
        return lMid;
    }
    P size() const
    {
        P lSize;
        // An unbounded range reports -1 in each component, as Range1d does.
        for (int i = 0; i < P::size; ++i)
            lSize[i] = isUnbounded() ? -1.0 : maximum[i] - minimum[i];
        return lSize;
    }
    // The extra parameter D makes the condition depend on the call, so the class still compiles
    // for 3D ranges and area() is simply not available there; volume() works the same way.
    template <int D = P::size, std::enable_if_t<D == 2, int> = 0> double area() const { return extent(); }
    template <int D = P::size, std::enable_if_t<D == 3, int> = 0> double volume() const { return extent(); }
    void include(const P& p)
    {
        // Nothing can extend an unbounded range. To bound a list of points, call set() with the
        // first and include() for the rest; starting from a default range would leave it
        // unbounded.
        if (isUnbounded())
            return;
        for (int i = 0; i < P::size; ++i)
        {
            // The two tests are independent, and a NaN coordinate fails both and changes nothing.
            if (p[i] < minimum[i])
                minimum[i] = p[i];
            if (p[i] > maximum[i])
                maximum[i] = p[i];
        }
    }
    void include(const RangeT& r)
    {
        // A union with an unbounded range is unbounded, whatever this range held before.
        if (r.isUnbounded())
            setUnbounded();
        else if (!isUnbounded())
        {
            // The two corners suffice, since each component is widened on its own.
            include(r.minimum);
            include(r.maximum);
        }
    }
    // Disjoint ranges end with a minimum above the maximum, which reads as unbounded.
    void clipTo(const RangeT& r)
    {
        // An unbounded r sets no limit, and an unbounded range clipped to r is r itself. Both
        // cases go first because the loop would treat their placeholder bounds as real ones.
        if (r.isUnbounded())
            return;
        if (isUnbounded())
        {
            *this = r;
            return;
        }
        // Keeps the larger minimum and the smaller maximum: 0 to 4 clipped to 2 to 7 gives 2 to 4,
        // and 0 to 2 clipped to 5 to 7 gives minimum 5 and maximum 2.
        for (int i = 0; i < P::size; ++i)
        {
            if (r.minimum[i] > minimum[i])
                minimum[i] = r.minimum[i];
            if (r.maximum[i] < maximum[i])
                maximum[i] = r.maximum[i];
        }
    }
    bool contains(const P& p, double tol = 0.0) const
    {
        if (isUnbounded())
            return true;
        // The border belongs to the range, widened by tol on both sides. The negated test makes a
        // NaN coordinate count as outside.
        for (int i = 0; i < P::size; ++i)
            if (!(minimum[i] - tol <= p[i] && p[i] <= maximum[i] + tol))
                return false;
        return true;
    }
    bool contains(const RangeT& r, double tol = 0.0) const
    {
        if (isUnbounded())
            return true;
        // An unbounded range fits only into another unbounded one, so this test has to follow the
        // one above; with both unbounded the answer is true.
        if (r.isUnbounded())
            return false;
        for (int i = 0; i < P::size; ++i)
            if (!(r.minimum[i] >= minimum[i] - tol && r.maximum[i] <= maximum[i] + tol))
                return false;
        return true;
    }
    // Touching at the widened border does not count.
    bool intersects(const RangeT& r, double tol = 0.0) const
    {
        if (isUnbounded() || r.isUnbounded())
            return true;
        // One separated component is enough to rule out an overlap. With tol 0, 0 to 1 and 1 to 2
        // do not intersect; with tol 0.1 they do, as 1 < 1.1. A single point on the border is
        // therefore contained but does not intersect.
        for (int i = 0; i < P::size; ++i)
            if (!(r.maximum[i] > minimum[i] - tol && r.minimum[i] < maximum[i] + tol))
                return false;
        return true;
    }

    // Declared for every RangeT but defined below for Range2d alone.
    static const RangeT unitSquare;

private:
    // Filled in a loop so that the same code serves either dimension; with the zero point as
    // maximum it forms the unbounded state.
    static P unboundedMinimum()
    {
        P lPoint;
        for (int i = 0; i < P::size; ++i)
            lPoint[i] = 1.0;
        return lPoint;
    }
    // Shared by area() and volume(). Sides 2 and 3 give 6, a flat box gives 0, and -1 marks an
    // unbounded range.
    double extent() const
    {
        if (isUnbounded())
            return -1.0;
        double lProduct = 1.0;
        for (int i = 0; i < P::size; ++i)
            lProduct *= maximum[i] - minimum[i];
        return lProduct;
    }
};

using Range2d = RangeT<Point2>;
using Range3d = RangeT<Point>;
template <> inline const Range2d Range2d::unitSquare(Point2(0.0, 0.0), Point2(1.0, 1.0));

inline bool operator==(const Range1d& a, const Range1d& b)
{
    return a.minimum == b.minimum && a.maximum == b.maximum;
}
inline bool operator!=(const Range1d& a, const Range1d& b)
{
    return !(a == b);
}
// Compares the stored bounds exactly, so two unbounded ranges with different bounds are unequal.
// Use isUnbounded() on both to compare that state.
template <typename P> bool operator==(const RangeT<P>& a, const RangeT<P>& b)
{
    return a.minimum == b.minimum && a.maximum == b.maximum;
}
template <typename P> bool operator!=(const RangeT<P>& a, const RangeT<P>& b)
{
    return !(a == b);
}

// Abstract function object; nothing derives from it inside the library.
class evalFunction
{
public:
    // Virtual, so deleting a derived object through a pointer to this class runs the derived
    // destructor.
    virtual ~evalFunction();
    virtual double eval(double pParameter) const = 0;
};

// Single-precision twin of AffineMatrix, only used to construct one.
struct AffineMatrixFlt
{
    float m[4][3] = {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 0.0f}};
};

// The midpoint; weighted sums; the mean (over the nine point and vector types).
template <typename V, EnableTuple<V> = 0> V combine(const V& a, const V& b)
{
    using T = typename V::value_type;
    V lResult;
    // The constant is converted to T so that float input is computed in float. For an HPoint the
    // weight w is averaged like the other components.
    for (int i = 0; i < V::size; ++i)
        lResult[i] = (a[i] + b[i]) * T(0.5);
    return lResult;
}
template <typename V, EnableTuple<V> = 0>
V combine(typename V::value_type wa, const V& a, typename V::value_type wb, const V& b)
{
    V lResult;
    // The weights are used as given and need not add up to 1; for points they should, or the
    // result depends on where the origin lies. Weights 0.25 and 0.75 on 0 and 8 give 6.
    for (int i = 0; i < V::size; ++i)
        lResult[i] = wa * a[i] + wb * b[i];
    return lResult;
}
template <typename V, EnableTuple<V> = 0> V combine(int n, const typename V::value_type* pWeights, const V* pItems)
{
    // The sum relies on the default constructor setting the components to zero, so n = 0 gives
    // zero. Both arrays have to hold n entries.
    V lResult;
    for (int k = 0; k < n; ++k)
        for (int i = 0; i < V::size; ++i)
            lResult[i] += pWeights[k] * pItems[k][i];
    return lResult;
}
template <typename V, EnableTuple<V> = 0> V combine(int n, const V* pItems)
{
    using T = typename V::value_type;
    V lResult;
    for (int k = 0; k < n; ++k)
        for (int i = 0; i < V::size; ++i)
            lResult[i] += pItems[k][i];
    // Needs n of at least 1: for n = 0 the zero sum would be multiplied by an infinite scale,
    // giving NaN.
    const T lScale = T(1) / T(n);
    for (int i = 0; i < V::size; ++i)
        lResult[i] *= lScale;
    return lResult;
}

// Avoids the square root, for comparing distances with each other or with a squared tolerance such
// as epsilon2Tol.
template <typename T> T distance2(const Point2T<T>& a, const Point2T<T>& b)
{
    return (a - b).length2();
}
template <typename T> T distance2(const Point3T<T>& a, const Point3T<T>& b)
{
    return (a - b).length2();
}
template <typename T> T distance(const Point2T<T>& a, const Point2T<T>& b)
{
    return std::sqrt(distance2(a, b));
}
template <typename T> T distance(const Point3T<T>& a, const Point3T<T>& b)
{
    return std::sqrt(distance2(a, b));
}
double distance(const Tuple2& a, const Tuple2& b);
double distance(const Tuple3& a, const Tuple3& b);
double distance(const Point& p, const Line& pLine);
double distance(const Point& p, const Plane& pPlane);
double distance(double p, const Range1d& r);
double distance(const Point2& p, const Range2d& r);
double distance(const Point& p, const Range3d& r);
double distance(const Range1d& a, const Range1d& b);
double distance(const Range2d& a, const Range2d& b);
double distance(const Range3d& a, const Range3d& b);

// Every component differs by less than tol (strictly).
bool equivalent(const Point& a, const Point& b, double tol);
bool equivalent(const Point2& a, const Point2& b, double tol);
bool equivalent(const Vector& a, const Vector& b, double tol);
bool equivalent(const Vector2& a, const Vector2& b, double tol);
bool equivalent(const Normal& a, const Normal& b, double tol);
bool equivalent(const Range1d& a, const Range1d& b, double tol);
bool equivalent(const Range2d& a, const Range2d& b, double tol);
bool equivalent(const Range3d& a, const Range3d& b, double tol);
bool equivalent(const Line& a, const Line& b);
bool equivalent(const Plane& a, const Plane& b);
bool equivalent(const ParamPlane& a, const ParamPlane& b);

// Smallest or largest, compared left to right.
double min(double a, double b, double c);
double min(double a, double b, double c, double d);
double max(double a, double b, double c);
double max(double a, double b, double c, double d);

inline double toRadians(double pDegrees)
{
    return pDegrees * 0.017453292519943295;
}
// Both conversion factors are rounded, so converting there and back may change the last digits; do
// not compare such a result exactly.
inline double toDegrees(double pRadians)
{
    return pRadians * 57.29577951308232;
}
} // namespace hxLinear

#endif
