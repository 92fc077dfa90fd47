#ifndef HX_LINEAR_HXAFFINEMATRIX_H
#define HX_LINEAR_HXAFFINEMATRIX_H

// The 3D affine transform: a 4x4 matrix whose last column is (0, 0, 0, 1) and not stored. Points
// are row vectors, p' = p * M; rows 0 to 2 are the images of the axes, row 3 the translation.
// A * B applies A first. The editing operations put the new transform in front of the old one.

#include "hx/linear/hxlineartypes.h"

namespace hxLinear
{
// Sixteen doubles in row order.
struct ProjMatrix
{
    double m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
};

// The caller's promise that a ProjMatrix is affine.
struct Promise
{
};

class AffineMatrix
{
public:
    double m[4][3];

    AffineMatrix() : AffineMatrix(1.0) {}
    explicit AffineMatrix(double d);
    explicit AffineMatrix(const double* pValues) { set(pValues); }
    explicit AffineMatrix(const AffineMatrixFlt& pOther);
    AffineMatrix(Promise, const ProjMatrix& pOther);

    void set(const double* pValues);
    void get(double* pValues) const;
    double operator()(int pRow, int pColumn) const { return m[pRow][pColumn]; }
    double& operator()(int pRow, int pColumn) { return m[pRow][pColumn]; }

    AffineMatrix& identity();
    AffineMatrix& zero();
    AffineMatrix& outerProduct(const Vector& u, const Vector& v);
    // p * M = p x v for a row vector p.
    AffineMatrix& crossMatrix(const Vector& v);
    void getFrame(Point& pOrigin, Vector& pX, Vector& pY, Vector& pZ) const;
    AffineMatrix& setFrame(const Point& pOrigin, const Vector& pX, const Vector& pY, const Vector& pZ);
    Vector getTranslate() const { return Vector(m[3][0], m[3][1], m[3][2]); }

    // this = B * this.
    AffineMatrix& preMult(const AffineMatrix& b);
    // out = B * this; out may be this or B.
    void preMult(AffineMatrix& pOut, const AffineMatrix& b) const;
    AffineMatrix& operator*=(const AffineMatrix& b);

    AffineMatrix& translate(double x, double y, double z);
    AffineMatrix& translate(const Vector& v) { return translate(v.x, v.y, v.z); }
    AffineMatrix& scale(double sx, double sy, double sz);
    AffineMatrix& scale(double s);
    AffineMatrix& rotateX(double pAngle);
    AffineMatrix& rotateY(double pAngle);
    AffineMatrix& rotateZ(double pAngle);
    // Counter-clockwise about the unit axis (right-hand rule).
    AffineMatrix& rotate(double pAngle, const Normal& pAxis);
    AffineMatrix& rotate(double pAngle, const Line& pAxis);
    AffineMatrix& rotate(const Normal& pFrom, const Normal& pTo);
    AffineMatrix& mirror(const Plane& pPlane);
    AffineMatrix& transpose();

    AffineMatrix& operator+=(const AffineMatrix& b);
    AffineMatrix& operator-=(const AffineMatrix& b);
    AffineMatrix& operator*=(double d);

    double det3x3() const;
    double det4x4() const { return det3x3(); }
    bool isInvertible() const { return std::fabs(det3x3()) >= epsilonTol; }
    // Gauss-Jordan; false and unchanged when a pivot is below epsilonTol.
    bool invert();
    // By cofactors; false and unchanged when |det| < epsilonTol.
    bool invertFast();
    AffineMatrix inverse() const;
    // The inverse transpose, which maps plane normals; ok tells whether it was invertible.
    AffineMatrix vectorMatrix(bool& ok) const;
    AffineMatrix normalMatrix(bool& ok) const;

    // Applying the matrix: out may be the same object as in, which is then transformed in place.
    void preMult(Point& pOut, const Point& pIn) const;
    void preMult(HPoint& pOut, const HPoint& pIn) const;
    void preMult(Vector& pOut, const Vector& pIn) const;
    void preMult(Line& pOut, const Line& pIn) const;
    void preMult(ParamLine& pOut, const ParamLine& pIn) const;
    void preMult(Plane& pOut, const Plane& pIn, const AffineMatrix& pNormalMatrix) const;
    void preMult(Plane& pOut, const Plane& pIn) const;
    void preMult(ParamPlane& pOut, const ParamPlane& pIn, const AffineMatrix& pNormalMatrix) const;
    void preMult(ParamPlane& pOut, const ParamPlane& pIn) const;
    void preMult(Range3d& pOut, const Range3d& pIn) const;

    static const AffineMatrix Identity;
};

AffineMatrix operator*(const AffineMatrix& a, const AffineMatrix& b);
AffineMatrix operator+(const AffineMatrix& a, const AffineMatrix& b);
AffineMatrix operator-(const AffineMatrix& a, const AffineMatrix& b);
AffineMatrix operator*(double d, const AffineMatrix& a);
AffineMatrix operator*(const AffineMatrix& a, double d);
bool operator==(const AffineMatrix& a, const AffineMatrix& b);
bool operator!=(const AffineMatrix& a, const AffineMatrix& b);
bool equivalent(const AffineMatrix& a, const AffineMatrix& b, double tol);

template <typename V> auto operator*(const V& pValue, const AffineMatrix& pMatrix)
    -> decltype(pMatrix.preMult(std::declval<V&>(), pValue), V())
{
    V lOut;
    pMatrix.preMult(lOut, pValue);
    return lOut;
}
} // namespace hxLinear

#endif
