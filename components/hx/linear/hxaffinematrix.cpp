/*
 * Implements a 4 x 3 affine matrix for row vectors: rows 0 to 2 are the images of the axes, row 3
 * is the translation, and a fourth column (0, 0, 0, 1) is implied. A point maps as p * M, so in a
 * * b the factor a acts first. translate, scale, rotate and mirror multiply from the left and so
 * act before what the matrix already does. The preMult overloads for geometry add the translation
 * to points but not to vectors, and carry plane normals through a separate matrix, by default the
 * one from vectorMatrix.
 */
#include "hx/linear/hxaffinematrix.h"

#include "hx/linear/hxlinearqueries.h"

#include <cmath>
#include <cstring>
#include <utility>

namespace hxLinear
{
// Set up during static initialisation, so static initialisers in other source files should not
// count on it being ready.
const AffineMatrix AffineMatrix::Identity(1.0);

namespace
{
// Row r of the matrix as a vector.
Vector Row(const AffineMatrix& pMatrix, int r)
{
    return Vector(pMatrix.m[r][0], pMatrix.m[r][1], pMatrix.m[r][2]);
}

void SetRow(AffineMatrix& pMatrix, int r, const Vector& v)
{
    pMatrix.m[r][0] = v.x;
    pMatrix.m[r][1] = v.y;
    pMatrix.m[r][2] = v.z;
}

// a * b into out (out distinct from both).
void Multiply(const AffineMatrix& a, const AffineMatrix& b, AffineMatrix& pOut)
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 3; ++j)
        {
            double lSum = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j];
            // Only the last row has a 1 in the implied fourth column, so only it picks up the
            // translation of b.
            if (i == 3)
                lSum += b.m[3][j];
            pOut.m[i][j] = lSum;
        }
}

// The linear part of a row vector times the matrix.
Vector Linear(const AffineMatrix& pMatrix, double x, double y, double z)
{
    return Vector(x * pMatrix.m[0][0] + y * pMatrix.m[1][0] + z * pMatrix.m[2][0],
                  x * pMatrix.m[0][1] + y * pMatrix.m[1][1] + z * pMatrix.m[2][1],
                  x * pMatrix.m[0][2] + y * pMatrix.m[1][2] + z * pMatrix.m[2][2]);
}

// Rows 0 and 1 (given by index) rotated together by the angle: a <- c a + s b, b <- -s a + c b.
void RotateRows(AffineMatrix& pMatrix, int a, int b, double pCos, double pSin)
{
    // Both rows are copied first because each new row is a mix of the two old ones.
    const Vector lA = Row(pMatrix, a);
    const Vector lB = Row(pMatrix, b);
    SetRow(pMatrix, a, pCos * lA + pSin * lB);
    SetRow(pMatrix, b, -pSin * lA + pCos * lB);
}
} // namespace

AffineMatrix::AffineMatrix(double d)
{
    zero();
    m[0][0] = m[1][1] = m[2][2] = d;
}

AffineMatrix::AffineMatrix(const AffineMatrixFlt& pOther)
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 3; ++j)
            m[i][j] = pOther.m[i][j];
}

// Copies the first three columns only. Nothing else in pOther is looked at, so the caller answers
// for it being affine.
AffineMatrix::AffineMatrix(Promise, const ProjMatrix& pOther)
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 3; ++j)
            m[i][j] = pOther.m[i][j];
}

// Takes twelve doubles row by row; the translation is the last three, pValues[9] to pValues[11].
void AffineMatrix::set(const double* pValues)
{
    std::memcpy(m, pValues, sizeof(m));
}

void AffineMatrix::get(double* pValues) const
{
    std::memcpy(pValues, m, sizeof(m));
}

AffineMatrix& AffineMatrix::identity()
{
    return *this = AffineMatrix(1.0);
}

AffineMatrix& AffineMatrix::zero()
{
    for (auto& lRow : m)
        for (double& lValue : lRow)
            lValue = 0.0;
    return *this;
}

AffineMatrix& AffineMatrix::outerProduct(const Vector& u, const Vector& v)
{
    zero();
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m[i][j] = u[i] * v[j];
    return *this;
}

// Laid out for column vectors: the matrix times a column w gives v x w. Used with row vectors the
// sign turns round, which rotate allows for.
AffineMatrix& AffineMatrix::crossMatrix(const Vector& v)
{
    zero();
    m[0][1] = -v.z;
    m[0][2] = v.y;
    m[1][0] = v.z;
    m[1][2] = -v.x;
    m[2][0] = -v.y;
    m[2][1] = v.x;
    return *this;
}

void AffineMatrix::getFrame(Point& pOrigin, Vector& pX, Vector& pY, Vector& pZ) const
{
    pX = Row(*this, 0);
    pY = Row(*this, 1);
    pZ = Row(*this, 2);
    pOrigin = Point(m[3][0], m[3][1], m[3][2]);
}

// The inverse of getFrame. A point with coordinates (x, y, z) in the frame then maps to pOrigin +
// x pX + y pY + z pZ. The axes are stored as given, without normalizing or checking them.
AffineMatrix& AffineMatrix::setFrame(const Point& pOrigin, const Vector& pX, const Vector& pY, const Vector& pZ)
{
    SetRow(*this, 0, pX);
    SetRow(*this, 1, pY);
    SetRow(*this, 2, pZ);
    SetRow(*this, 3, pOrigin - Point::origin);
    return *this;
}

// Replaces the matrix by b * *this, so b acts first. The product is built in a local, which lets b
// be this same matrix.
AffineMatrix& AffineMatrix::preMult(const AffineMatrix& b)
{
    AffineMatrix lResult;
    Multiply(b, *this, lResult);
    return *this = lResult;
}

void AffineMatrix::preMult(AffineMatrix& pOut, const AffineMatrix& b) const
{
    AffineMatrix lResult;
    Multiply(b, *this, lResult);
    pOut = lResult;
}

AffineMatrix& AffineMatrix::operator*=(const AffineMatrix& b)
{
    const AffineMatrix lCopy(*this);
    Multiply(lCopy, b, *this);
    return *this;
}

// The offset passes through the linear part, because it acts before the existing transform. On a
// matrix that scales by 2, translate(1, 0, 0) adds (2, 0, 0) to row 3.
AffineMatrix& AffineMatrix::translate(double x, double y, double z)
{
    for (int j = 0; j < 3; ++j)
        m[3][j] += x * m[0][j] + y * m[1][j] + z * m[2][j];
    return *this;
}

// Multiplies whole rows and leaves row 3 alone, since scaling comes before the existing transform
// and its translation.
AffineMatrix& AffineMatrix::scale(double sx, double sy, double sz)
{
    const double lScale[3] = {sx, sy, sz};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m[i][j] *= lScale[i];
    return *this;
}

AffineMatrix& AffineMatrix::scale(double s)
{
    return scale(s, s, s);
}

// Angles are in radians. A positive angle turns y towards z.
AffineMatrix& AffineMatrix::rotateX(double pAngle)
{
    RotateRows(*this, 1, 2, std::cos(pAngle), std::sin(pAngle));
    return *this;
}

AffineMatrix& AffineMatrix::rotateY(double pAngle)
{
    // The sine is negated because the rows are given as 0 and 2, while a positive turn about y
    // takes z towards x.
    RotateRows(*this, 0, 2, std::cos(pAngle), -std::sin(pAngle));
    return *this;
}

AffineMatrix& AffineMatrix::rotateZ(double pAngle)
{
    RotateRows(*this, 0, 1, std::cos(pAngle), std::sin(pAngle));
    return *this;
}

AffineMatrix& AffineMatrix::rotate(double pAngle, const Normal& pAxis)
{
    const double c = std::cos(pAngle);
    const double s = std::sin(pAngle);
    const Vector a(pAxis);
    AffineMatrix lOuter, lCross;
    lOuter.outerProduct(a, a);
    lCross.crossMatrix(a);
    // Rodrigues' formula; the cross term is subtracted because of the row-vector layout. For the z
    // axis and 90 degrees, c = 0 and s = 1 give m[0][1] = 1 and m[1][0] = -1, so x goes to y, as
    // in rotateZ.
    const AffineMatrix lRotation = c * Identity + (1.0 - c) * lOuter - s * lCross;
    return preMult(lRotation);
}

AffineMatrix& AffineMatrix::rotate(double pAngle, const Line& pAxis)
{
    AffineMatrix lRotation(Identity);
    lRotation.rotate(pAngle, pAxis.direction);
    // The translation is chosen so that the axis stays fixed. For 90 degrees about the z direction
    // through (1, 0, 0), that point turns to (0, 1, 0), so row 3 becomes (1, -1, 0) and brings it
    // back. It must be computed while row 3 of lRotation is still zero.
    const Vector lMoved = pAxis.origin - pAxis.origin * lRotation;
    SetRow(lRotation, 3, lMoved);
    return preMult(lRotation);
}

AffineMatrix& AffineMatrix::rotate(const Normal& pFrom, const Normal& pTo)
{
    Normal lAxis(cross(pFrom, pTo));
    double lAngle = angle(pFrom, pTo);
    // Parallel directions give no usable cross product. If they point the same way there is
    // nothing to turn; if they are opposite, a half turn about any perpendicular axis does it.
    if (!lAxis.valid)
    {
        if (lAngle <= 1.57079632679489661923 /* pi / 2 */)
            return *this;
        lAxis = Normal(Vector(pFrom).orthogonalVector());
        lAngle = toRadians(180.0);
    }
    return rotate(lAngle, lAxis);
}

AffineMatrix& AffineMatrix::mirror(const Plane& pPlane)
{
    AffineMatrix lOuter;
    const Vector n(pPlane.normal);
    lOuter.outerProduct(n, n);
    // Subtracting twice the part along the normal reflects a vector. For the plane z = 3 the
    // linear part negates z and row 3 becomes (0, 0, 6), so a point at z = 5 lands at z = 1.
    AffineMatrix lMirror = Identity - 2.0 * lOuter;
    SetRow(lMirror, 3, pPlane.origin - pPlane.origin * lMirror);
    return preMult(lMirror);
}

// Transposes the linear 3 x 3 part only; the translation row stays as it is.
AffineMatrix& AffineMatrix::transpose()
{
    std::swap(m[0][1], m[1][0]);
    std::swap(m[0][2], m[2][0]);
    std::swap(m[1][2], m[2][1]);
    return *this;
}

AffineMatrix& AffineMatrix::operator+=(const AffineMatrix& b)
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 3; ++j)
            m[i][j] += b.m[i][j];
    return *this;
}

AffineMatrix& AffineMatrix::operator-=(const AffineMatrix& b)
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 3; ++j)
            m[i][j] -= b.m[i][j];
    return *this;
}

AffineMatrix& AffineMatrix::operator*=(double d)
{
    for (auto& lRow : m)
        for (double& lValue : lRow)
            lValue *= d;
    return *this;
}

// Covers the linear part only. A negative value means that the matrix reverses handedness.
double AffineMatrix::det3x3() const
{
    return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

namespace
{
// The translation becomes -(t * inverse).
void InvertTranslation(AffineMatrix& pMatrix, const Vector& t)
{
    // pMatrix must already hold the inverted linear part. For a scale of 2 with translation (4, 0,
    // 0), the inverse scales by 0.5 and gets (-2, 0, 0), so 1 maps to 6 and back to 1.
    const Vector lMoved = Linear(pMatrix, t.x, t.y, t.z);
    SetRow(pMatrix, 3, -lMoved);
}
} // namespace

// Gauss-Jordan elimination with row pivoting on local copies, so the matrix is unchanged when the
// result is false. The tolerance applies to each pivot, not to the determinant.
bool AffineMatrix::invert()
{
    double l[3][3], lInverse[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            l[i][j] = m[i][j];
    for (int i = 0; i < 3; ++i)
    {
        // Taking the largest entry left in the column avoids dividing by a small or zero one when
        // a row swap can help.
        int lPivot = i;
        for (int r = i + 1; r < 3; ++r)
            if (std::fabs(l[r][i]) > std::fabs(l[lPivot][i]))
                lPivot = r;
        if (lPivot != i)
            for (int j = 0; j < 3; ++j)
            {
                // Both arrays get the same row operations; that is what turns the identity into
                // the inverse.
                std::swap(l[i][j], l[lPivot][j]);
                std::swap(lInverse[i][j], lInverse[lPivot][j]);
            }
        // Also refuses a NaN pivot.
        if (!(std::fabs(l[i][i]) >= epsilonTol))
            return false;
        const double lScale = 1.0 / l[i][i];
        for (int j = 0; j < 3; ++j)
        {
            l[i][j] *= lScale;
            lInverse[i][j] *= lScale;
        }
        for (int r = 0; r < 3; ++r)
        {
            if (r == i)
                continue;
            // Kept in a local because the loop overwrites l[r][i] when j reaches i, and later
            // columns still need the old value.
            const double lFactor = l[r][i];
            for (int j = 0; j < 3; ++j)
            {
                l[r][j] -= lFactor * l[i][j];
                lInverse[r][j] -= lFactor * lInverse[i][j];
            }
        }
    }
    const Vector t = getTranslate();
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m[i][j] = lInverse[i][j];
    InvertTranslation(*this, t);
    return true;
}

// Inverts through the determinant without pivoting, and also leaves the matrix unchanged on
// failure. The tolerance is applied to the determinant, so small scales are refused sooner than in
// invert: a uniform 0.001 has pivots of 0.001 but a determinant of 1e-9.
bool AffineMatrix::invertFast()
{
    const double lDet = det3x3();
    if (!(std::fabs(lDet) >= epsilonTol))
        return false;
    const double lScale = 1.0 / lDet;
    double lInverse[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
        {
            // Cofactor of entry (j, i): the adjugate is the transposed cofactor matrix.
            const int r0 = (j + 1) % 3, r1 = (j + 2) % 3, c0 = (i + 1) % 3, c1 = (i + 2) % 3;
            // The cyclic indices already carry the cofactor's sign. For i = 0, j = 1 they give
            // m[2][1] * m[0][2] - m[2][2] * m[0][1], the negated minor. Results go to a separate
            // array because m is still being read.
            lInverse[i][j] = (m[r0][c0] * m[r1][c1] - m[r0][c1] * m[r1][c0]) * lScale;
        }
    const Vector t = getTranslate();
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m[i][j] = lInverse[i][j];
    InvertTranslation(*this, t);
    return true;
}

// Does not report failure: for a matrix that invert refuses, the result is an unchanged copy. Call
// invert directly where that matters.
AffineMatrix AffineMatrix::inverse() const
{
    AffineMatrix lCopy(*this);
    lCopy.invert();
    return lCopy;
}

// The inverse transpose of the linear part keeps normals perpendicular to transformed surfaces.
// Use it on vectors only, as row 3 still holds the inverse's translation. When ok is false the
// result is a plain copy of this matrix.
AffineMatrix AffineMatrix::vectorMatrix(bool& ok) const
{
    AffineMatrix lCopy(*this);
    ok = lCopy.invert();
    if (ok)
        lCopy.transpose();
    return lCopy;
}

AffineMatrix AffineMatrix::normalMatrix(bool& ok) const
{
    AffineMatrix lResult = vectorMatrix(ok);
    // The cross product of two transformed vectors is the determinant times the inverse transpose
    // applied to their cross product. Flipping the sign for a negative determinant keeps the
    // normal on the side that product points to.
    if (ok && det3x3() < 0.0)
        lResult *= -1.0;
    return lResult;
}

void AffineMatrix::preMult(Point& pOut, const Point& pIn) const
{
    const Vector lLinear = Linear(*this, pIn.x, pIn.y, pIn.z);
    pOut = Point(lLinear.x + m[3][0], lLinear.y + m[3][1], lLinear.z + m[3][2]);
}

// The translation is weighted by w, which itself passes through unchanged. With w = 0 the result
// moves like a vector.
void AffineMatrix::preMult(HPoint& pOut, const HPoint& pIn) const
{
    const Vector lLinear = Linear(*this, pIn.x, pIn.y, pIn.z);
    pOut = HPoint(lLinear.x + pIn.w * m[3][0], lLinear.y + pIn.w * m[3][1], lLinear.z + pIn.w * m[3][2], pIn.w);
}

void AffineMatrix::preMult(Vector& pOut, const Vector& pIn) const
{
    pOut = Linear(*this, pIn.x, pIn.y, pIn.z);
}

void AffineMatrix::preMult(Line& pOut, const Line& pIn) const
{
    Point lOrigin;
    Vector lDirection;
    preMult(lOrigin, pIn.origin);
    preMult(lDirection, Vector(pIn.direction));
    // The direction goes through Normal, unlike in the ParamLine overload, where its transformed
    // length is kept.
    pOut = Line(lOrigin, Normal(lDirection));
}

void AffineMatrix::preMult(ParamLine& pOut, const ParamLine& pIn) const
{
    Point lOrigin;
    Vector lDirection;
    preMult(lOrigin, pIn.origin);
    preMult(lDirection, pIn.direction);
    pOut = ParamLine(lOrigin, lDirection);
}

// pNormalMatrix lets a caller compute the matrix once for many planes. Only its linear part is
// used.
void AffineMatrix::preMult(Plane& pOut, const Plane& pIn, const AffineMatrix& pNormalMatrix) const
{
    Point lOrigin;
    Vector lNormal;
    preMult(lOrigin, pIn.origin);
    pNormalMatrix.preMult(lNormal, Vector(pIn.normal));
    pOut = Plane(lOrigin, Normal(lNormal));
}

// Uses vectorMatrix rather than normalMatrix, so no sign is flipped for a mirroring matrix.
void AffineMatrix::preMult(Plane& pOut, const Plane& pIn) const
{
    bool lOk = false;
    preMult(pOut, pIn, vectorMatrix(lOk));
}

void AffineMatrix::preMult(ParamPlane& pOut, const ParamPlane& pIn, const AffineMatrix& pNormalMatrix) const
{
    ParamPlane lResult;
    Vector lNormal;
    preMult(lResult.origin, pIn.origin);
    pNormalMatrix.preMult(lNormal, Vector(pIn.normal));
    lResult.normal = Normal(lNormal);
    preMult(lResult.u, pIn.u);
    preMult(lResult.v, pIn.v);
    lResult.orthogonalize(false);
    // pOut is written last, so it may be the same object as pIn.
    pOut = lResult;
}

void AffineMatrix::preMult(ParamPlane& pOut, const ParamPlane& pIn) const
{
    bool lOk = false;
    preMult(pOut, pIn, vectorMatrix(lOk));
}

void AffineMatrix::preMult(Range3d& pOut, const Range3d& pIn) const
{
    // An unbounded range has no corners that could be transformed, so it is passed on as
    // unbounded.
    if (pIn.isUnbounded())
    {
        pOut.setUnbounded();
        return;
    }
    Range3d lResult;
    for (int k = 0; k < 8; ++k)
    {
        // The three bits of k choose minimum or maximum per axis: k = 5 gives maximum x, minimum
        // y, maximum z. All eight corners are needed because a rotation can make any of them the
        // outermost.
        const Point lCorner((k & 1) ? pIn.maximum.x : pIn.minimum.x, (k & 2) ? pIn.maximum.y : pIn.minimum.y,
                            (k & 4) ? pIn.maximum.z : pIn.minimum.z);
        Point lMoved;
        preMult(lMoved, lCorner);
        // The first corner replaces the initial range, so the result does not depend on how a new
        // Range3d starts out.
        if (k == 0)
            lResult.set(lMoved);
        else
            lResult.include(lMoved);
    }
    pOut = lResult;
}

AffineMatrix operator*(const AffineMatrix& a, const AffineMatrix& b)
{
    AffineMatrix lResult;
    Multiply(a, b, lResult);
    return lResult;
}

AffineMatrix operator+(const AffineMatrix& a, const AffineMatrix& b)
{
    AffineMatrix lResult(a);
    return lResult += b;
}

AffineMatrix operator-(const AffineMatrix& a, const AffineMatrix& b)
{
    AffineMatrix lResult(a);
    return lResult -= b;
}

AffineMatrix operator*(double d, const AffineMatrix& a)
{
    AffineMatrix lResult(a);
    return lResult *= d;
}

AffineMatrix operator*(const AffineMatrix& a, double d)
{
    return d * a;
}

// Exact comparison with no tolerance. A NaN entry makes a matrix unequal even to itself.
bool operator==(const AffineMatrix& a, const AffineMatrix& b)
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 3; ++j)
            if (!(a.m[i][j] == b.m[i][j]))
                return false;
    return true;
}

bool operator!=(const AffineMatrix& a, const AffineMatrix& b)
{
    return !(a == b);
}

// Each entry must differ by strictly less than tol, so a tol of 0 fails even for identical
// matrices, and a NaN entry fails too.
bool equivalent(const AffineMatrix& a, const AffineMatrix& b, double tol)
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 3; ++j)
            if (!(std::fabs(a.m[i][j] - b.m[i][j]) < tol))
                return false;
    return true;
}
} // namespace hxLinear
