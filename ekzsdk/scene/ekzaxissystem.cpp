/*
 * Stores an axis convention as three signed world axes and turns it into enum values, matrices or
 * equality answers. The handedness is not stored by itself: it is worked out from the three signs
 * and the order of the axes. GetConversionMatrix combines the matrices of two systems, and the
 * scene conversions build on its result. ParseAxisSystem fills the same fields from a three-letter
 * text.
 */
#include "ekzsdk/scene/ekzaxissystem.h"

// Constant-initialised through the constexpr constructor; declared in this order.
const EkzAxisSystem
    EkzAxisSystem::TuvoZUp(EkzAxisSystem::eZAxis,
                           static_cast<EkzAxisSystem::EFrontVector>(-EkzAxisSystem::eParityOdd),
                           EkzAxisSystem::eRightHanded);
const EkzAxisSystem EkzAxisSystem::TuvoYUp(EkzAxisSystem::eYAxis, EkzAxisSystem::eParityOdd,
                                           EkzAxisSystem::eRightHanded);
const EkzAxisSystem
    EkzAxisSystem::Gantrix(EkzAxisSystem::eZAxis,
                           static_cast<EkzAxisSystem::EFrontVector>(-EkzAxisSystem::eParityOdd),
                           EkzAxisSystem::eRightHanded);
const EkzAxisSystem EkzAxisSystem::Kinestra(EkzAxisSystem::eYAxis, EkzAxisSystem::eParityOdd,
                                            EkzAxisSystem::eRightHanded);
const EkzAxisSystem EkzAxisSystem::OpenGL(EkzAxisSystem::eYAxis, EkzAxisSystem::eParityOdd,
                                          EkzAxisSystem::eRightHanded);
// Differs from OpenGL only in the coordinate axis, which is -X here and +X there.
const EkzAxisSystem EkzAxisSystem::DirectX(EkzAxisSystem::eYAxis, EkzAxisSystem::eParityOdd,
                                           EkzAxisSystem::eLeftHanded);
const EkzAxisSystem EkzAxisSystem::Lightwave(EkzAxisSystem::eYAxis, EkzAxisSystem::eParityOdd,
                                             EkzAxisSystem::eLeftHanded);

namespace
{
// The fields may have been written directly; an index outside 0..2 writes nothing.
void SetSignedAxis(kDouble44& pMatrix, int pRow, const EkzAxisSystem::AxisEntry& pEntry)
{
    if (pEntry.mAxisIndex >= 0 && pEntry.mAxisIndex <= 2)
        pMatrix[pRow][pEntry.mAxisIndex] = pEntry.mSign;
}

// The axis index and sign of one letter, false for any other character.
bool ParseAxisLetter(char pLetter, int& pIndex, int& pSign)
{
    if (pLetter >= 'x' && pLetter <= 'z')
    {
        pIndex = pLetter - 'x';
        pSign = 1;
        return true;
    }
    if (pLetter >= 'X' && pLetter <= 'Z')
    {
        pIndex = pLetter - 'X';
        pSign = -1;
        return true;
    }
    return false;
}
} // namespace

// Presets with equal fields compare equal: TuvoYUp, Kinestra and OpenGL do, and so do TuvoZUp and
// Gantrix, and DirectX and Lightwave.
bool EkzAxisSystem::operator==(const EkzAxisSystem& pAxisSystem) const
{
    return mUpAxis.mAxisIndex == pAxisSystem.mUpAxis.mAxisIndex &&
           mUpAxis.mSign == pAxisSystem.mUpAxis.mSign &&
           mFrontAxis.mAxisIndex == pAxisSystem.mFrontAxis.mAxisIndex &&
           mFrontAxis.mSign == pAxisSystem.mFrontAxis.mSign &&
           mCoordAxis.mAxisIndex == pAxisSystem.mCoordAxis.mAxisIndex &&
           mCoordAxis.mSign == pAxisSystem.mCoordAxis.mSign;
}

EkzAxisSystem::EUpVector EkzAxisSystem::GetUpVector(int& pSign) const
{
    pSign = mUpAxis.mSign;
    // The stored index starts at 0 and the enum at 1, so Y, index 1, gives eYAxis, 2.
    return static_cast<EUpVector>(mUpAxis.mAxisIndex + 1);
}

EkzAxisSystem::EFrontVector EkzAxisSystem::GetFrontVector(int& pSign) const
{
    pSign = mFrontAxis.mSign;
    // Turns the absolute axis back into a parity. X, when it is the front, comes first of the two
    // remaining axes and Z comes last, whichever axis is up; only Y depends on the up axis.
    switch (mFrontAxis.mAxisIndex)
    {
    case 0:
        return eParityEven;
    case 1:
        // Y is the first of the remaining axes only when X is up.
        return mUpAxis.mAxisIndex == 0 ? eParityEven : eParityOdd;
    default:
        return eParityOdd;
    }
}

EkzAxisSystem::ECoordSystem EkzAxisSystem::GetCoorSystem() const
{
    // Undoes the sign rule of the constructor. The factor is 1 when the front follows the up axis
    // in the cycle X, Y, Z, X. For DirectX, up +Y and front +Z give 1, and the coordinate sign of
    // -1 makes the product -1, which is left-handed.
    const int lCyclic = mFrontAxis.mAxisIndex == (mUpAxis.mAxisIndex + 1) % 3 ? 1 : -1;
    const int lSign = mCoordAxis.mSign * mUpAxis.mSign * mFrontAxis.mSign * lCyclic;
    return lSign == 1 ? eRightHanded : eLeftHanded;
}

void EkzAxisSystem::GetMatrix(EkzAMatrix& pMatrix) const
{
    pMatrix.SetIdentity();
    kDouble44& lMatrix = pMatrix.Double44();
    // The identity leaves ones on the diagonal that would remain beside the signed entries
    // wherever an axis is not in its own row. The fourth row and column stay as they are.
    for (int i = 0; i < 3; ++i)
        lMatrix[i][i] = 0.0;
    SetSignedAxis(lMatrix, 0, mCoordAxis);
    SetSignedAxis(lMatrix, 1, mUpAxis);
    SetSignedAxis(lMatrix, 2, mFrontAxis);
}

void EkzAxisSystem::GetConversionMatrix(const EkzAxisSystem& pFrom, EkzMatrix& pMatrix) const
{
    EkzAMatrix lThis;
    EkzAMatrix lFrom;
    GetMatrix(lThis);
    pFrom.GetMatrix(lFrom);
    // The inverse splits a vector into its coordinate, up and front parts in pFrom, and the matrix
    // of this system lays those parts on its own axes. From TuvoZUp to TuvoYUp, +Z becomes +Y and
    // +Y becomes -Z. From TuvoYUp to DirectX only X changes sign, which is a mirroring and not a
    // rotation.
    pMatrix = EkzMatrix(lThis * lFrom.Inverse());
}

bool EkzAxisSystem::ParseAxisSystem(const char* pText, EkzAxisSystem& pAxisSystem)
{
    if (!pText)
        return false;
    int lIndex[3] = {0, 0, 0};
    int lSign[3] = {0, 0, 0};
    // Stops at the terminator, so a shorter text is never read past its end.
    for (int i = 0; i < 3; ++i)
    {
        if (!ParseAxisLetter(pText[i], lIndex[i], lSign[i]))
            return false;
    }
    // A fourth character is refused too, so the text has to be exactly three letters long.
    if (pText[3] != '\0')
        return false;
    // Three different axes keep lD below at 1 or -1; a repeated one would make it 0.
    if (lIndex[0] == lIndex[1] || lIndex[0] == lIndex[2] || lIndex[1] == lIndex[2])
        return false;

    // The written coordinate, up and front axes as signed unit vectors.
    int lC[3] = {0, 0, 0};
    int lU[3] = {0, 0, 0};
    int lF[3] = {0, 0, 0};
    lC[lIndex[0]] = lSign[0];
    lU[lIndex[1]] = lSign[1];
    lF[lIndex[2]] = lSign[2];
    const int lD = (lC[1] * lF[2] - lC[2] * lF[1]) * lU[0] + (lC[2] * lF[0] - lC[0] * lF[2]) * lU[1] +
                   (lC[0] * lF[1] - lC[1] * lF[0]) * lU[2];
    const bool lLeft = lD > 0;

    const int lUpSign = lSign[1];
    int lFrontSign = lSign[2];
    if ((lSign[0] > 0) == lLeft)
        lFrontSign = -lFrontSign;
    const int lCyclic = lIndex[2] == (lIndex[1] + 1) % 3 ? 1 : -1;
    int lCoordSign = lUpSign * lFrontSign * lCyclic;
    if (!lLeft)
        lCoordSign = -lCoordSign;

    // The first write to pAxisSystem comes after the last check, which is what leaves it untouched
    // for a refused text.
    pAxisSystem.mCoordAxis.mAxisIndex = lIndex[0];
    pAxisSystem.mCoordAxis.mSign = lCoordSign;
    pAxisSystem.mUpAxis.mAxisIndex = lIndex[1];
    pAxisSystem.mUpAxis.mSign = lUpSign;
    pAxisSystem.mFrontAxis.mAxisIndex = lIndex[2];
    pAxisSystem.mFrontAxis.mSign = lFrontSign;
    return true;
}
