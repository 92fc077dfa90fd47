/*
 * Turns a node's translation, rotation and scaling values into local and global matrices and back,
 * clamps values to limits, and picks the Euler triple closest to a reference. A rotation goes
 * through EkzTransform to its RotationSpace, which adds pre- and post-rotation around the
 * EkzRotationOrder conversion, or straight to the matrix when the rotation space is off. The local
 * rotation and scaling matrices must exist before the translation, as the pivot sum depends on
 * both. Optional data sits in blocks made on demand, and mask bits say what is set, so masks and
 * pointers have to change together.
 */
#include "ekzsdk/core/math/ekztransforms.h"

#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/math/ekzquaternion.h"

#include <cmath>
#include <cstring>
#include <utility>

namespace
{
// The fallback row for AxisRow and the order used by the three-argument EkzGetContinuousRotation.
const int gsXYZ[3] = {EkzEuler::eAxisX, EkzEuler::eAxisY, EkzEuler::eAxisZ};

// The axis row of an order; anything but the six axis orders reads as XYZ.
const int* AxisRow(EkzEuler::EOrder pOrder)
{
    if (pOrder < EkzEuler::eOrderXYZ || pOrder > EkzEuler::eOrderZYX)
        return gsXYZ;
    return EkzEuler::AxisTable[pOrder];
}
} // namespace

// ---------------------------------------------------------------------------------------------
// EkzLimits

EkzLimits& EkzLimits::operator=(const EkzLimits& pLimits)
{
    if (this != &pLimits)
    {
        mMask = pLimits.mMask;
        mMin = pLimits.mMin;
        mMax = pLimits.mMax;
    }
    return *this;
}

EkzDouble3 EkzLimits::Apply(const EkzDouble3& pVector) const
{
    EkzDouble3 lResult(pVector);
    // The active flag is not among the bits tested here, so limits that are active but have no
    // bound enabled return the input unchanged.
    if (!GetAnyMinMaxActive())
        return lResult;
    const int lMinBits[3] = {eMinX, eMinY, eMinZ};
    const int lMaxBits[3] = {eMaxX, eMaxY, eMaxZ};
    // The maximum is applied last, so it wins over a larger minimum; a NaN stays NaN.
    for (int i = 0; i < 3; ++i)
    {
        // With minimum 5 and maximum 3 both enabled, a value of 1 is raised to 5 here and then
        // lowered to 3.
        if (GetBit(lMinBits[i]) && mMin[i] > lResult[i])
            lResult[i] = mMin[i];
        if (GetBit(lMaxBits[i]) && mMax[i] < lResult[i])
            lResult[i] = mMax[i];
    }
    return lResult;
}

// ---------------------------------------------------------------------------------------------
// EkzRotationOrder

void EkzRotationOrder::SetOrder(EkzEuler::EOrder pOrder)
{
    // The constructor stores its argument unchecked, so an object can be built with the spheric
    // order, but this setter cannot select it.
    if (pOrder < EkzEuler::eOrderXYZ || pOrder > EkzEuler::eOrderZYX)
        mOrder = EkzEuler::eOrderXYZ;
    else
        mOrder = pOrder;
}

// Three routes: the spheric order goes through a quaternion, XYZ uses the matrix's own Euler
// setter, and the other axis orders are repacked first.
void EkzRotationOrder::V2M(EkzAMatrix& pRM, const EkzVector4& pV)
{
    if (mOrder == EkzEuler::eOrderSphericXYZ)
    {
        // Quaternion components take half angles, so the halving is folded into the degree
        // conversion.
        const double lHalfFactor = EKZSDK_DEG_TO_RAD * 0.5;
        const double lX = pV[0] * lHalfFactor;
        const double lY = pV[1] * lHalfFactor;
        const double lZ = pV[2] * lHalfFactor;
        const double lSx = sin(lX), lCx = cos(lX);
        const double lSy = sin(lY), lCy = cos(lY);
        const double lSz = sin(lZ), lCz = cos(lZ);
        // This is the product (0, sy, sz, cy * cz) * (sx, 0, 0, cx): a twist about X combined with
        // a swing that has no X part. The squared length is 1 + sy^2 * sz^2, so it is not a unit
        // quaternion when both Y and Z are turned; M2V allows for that factor.
        const EkzQuaternion lQ(lSx * lCy * lCz, lCx * lSy + lSz * lSx, lCx * lSz - lSx * lSy, lCx * lCy * lCz);
        pRM.SetQ(lQ);
        return;
    }
    if (mOrder < EkzEuler::eOrderXZY || mOrder > EkzEuler::eOrderZYX)
    {
        pRM.SetROnly(pV);
        return;
    }
    // SetR takes the angles in rotation order, while pV holds them by axis. With a row of 2, 1, 0,
    // the angles (10, 20, 30) are passed as (30, 20, 10).
    const int* lAxes = AxisRow(mOrder);
    pRM.SetR(EkzVector4(pV[lAxes[0]], pV[lAxes[1]], pV[lAxes[2]], 0.0), mOrder);
}

// Reverses V2M by the same three routes. The spheric and reordered routes write x, y and z and
// leave the caller's w alone, while the XYZ route assigns the whole vector.
void EkzRotationOrder::M2V(EkzVector4& pV, const EkzAMatrix& pRM)
{
    if (mOrder == EkzEuler::eOrderSphericXYZ)
    {
        // Here the X axis is turned right round, so the swing quaternion built below would be
        // close to zero and have no direction. One fixed triple stands for the whole case.
        if (pRM[0][0] <= -0.9999999999)
        {
            pV[0] = 180.0;
            pV[1] = 180.0;
            pV[2] = 180.0;
            return;
        }
        // The unnormalised shortest turn from the X axis to row 0: the cross product of the two
        // gives x, y, z, and their dot product plus 1 gives w. A row 0 of (0, 1, 0) gives (0, 0,
        // 1, 1), a quarter turn about Z.
        EkzQuaternion lS(0.0, -pRM[0][2], pRM[0][1], pRM[0][0] + 1.0);
        lS.Normalize();
        // The product of the two squares, not a left-to-right chain of four factors.
        const double lG = (lS[1] * lS[1]) * (lS[2] * lS[2]);
        // Recovers the length that Normalize removed, the root of 1 + sy^2 * sz^2 from V2M. With
        // sy^2 = sz^2 = 0.5, lG is 0.16, the inner root 0.6 and the result the root of 1.25. For a
        // tiny lG the length is practically 1, and the branch avoids dividing by almost nothing.
        const double lL = lG > 1e-10 ? sqrt((1.0 - sqrt(1.0 - 4.0 * lG)) * 0.5 / lG) : 1.0;
        // asin returns the half angle in radians; the factor both doubles it and converts it to
        // degrees.
        pV[2] = asin(lL * lS[2]) * EKZSDK_360_DIV_PI;
        pV[1] = asin(lL * lS[1]) * EKZSDK_360_DIV_PI;
        EkzQuaternion lConjugate(lS);
        lConjugate.Conjugate();
        // Taking the swing off from the left leaves the twist, whose angle about X is read below.
        EkzQuaternion lR = lConjugate.Product(pRM.GetQ());
        lR.Normalize();
        pV[0] = atan2(2.0 * (lR[1] * lR[2] + lR[3] * lR[0]), 2.0 * (0.5 - lR[0] * lR[0] - lR[2] * lR[2])) *
                EKZSDK_RAD_TO_DEG;
        return;
    }
    if (mOrder < EkzEuler::eOrderXZY || mOrder > EkzEuler::eOrderZYX)
    {
        pV = pRM.GetROnly();
        return;
    }
    const int* lAxes = AxisRow(mOrder);
    const EkzVector4 lR = pRM.GetR(mOrder);
    // Puts each angle back in the slot of its axis, undoing the repacking in V2M.
    pV[lAxes[0]] = lR[0];
    pV[lAxes[1]] = lR[1];
    pV[lAxes[2]] = lR[2];
}

bool EkzRotationOrder::V2VRef(EkzVector4& pVOut, const EkzVector4& pV, const EkzVector4& pVRef)
{
    // The flipped triple is an identity of axis orders and does not hold for spheric angles, so
    // these are passed through without looking at the reference.
    if (mOrder == EkzEuler::eOrderSphericXYZ)
    {
        pVOut = pV;
        return false;
    }
    return EkzGetContinuousRotation(pVOut, pV, pVRef, AxisRow(mOrder));
}

// ---------------------------------------------------------------------------------------------
// EkzTransform::RotationSpace

namespace
{
typedef EkzTransform::RotationSpace::Rotation Rotation;

// A null block stays null, so a matrix without a block is copied without allocating.
Rotation* CopyOf(const Rotation* pMatrix)
{
    return pMatrix ? EkzNew<Rotation>(*pMatrix) : nullptr;
}

// A zero rotation is kept as the signs of its zeros, which the matrix it makes depends on.
const EkzUInt8 kZeroSet = 8;
} // namespace

EkzTransform::RotationSpace::RotationSpace(const RotationSpace& pSpace)
    : mMask(pSpace.mMask), mPreZero(pSpace.mPreZero), mPostZero(pSpace.mPostZero),
      mRotationOrder(pSpace.mRotationOrder), mPreRM(CopyOf(pSpace.mPreRM)), mPostRM(nullptr)
{
    // A shared source gives the copy one new block used for both matrices, never the source's own
    // block.
    if (mMask & eSharedRotation)
    {
        mPostRM = mPreRM;
        return;
    }
    try
    {
        mPostRM = CopyOf(pSpace.mPostRM);
    }
    catch (...)
    {
        // The destructor does not run when a constructor throws, so the first block is freed here.
        EkzDelete(mPreRM);
        throw;
    }
}

EkzTransform::RotationSpace& EkzTransform::RotationSpace::operator=(const RotationSpace& pSpace)
{
    if (this != &pSpace)
    {
        // The copy is the only step that allocates, so a failure leaves this object unchanged.
        // After the swaps lCopy holds the old blocks along with the old mask, whose shared bit
        // tells its destructor whether to free one block or two.
        RotationSpace lCopy(pSpace);
        std::swap(mMask, lCopy.mMask);
        std::swap(mPreZero, lCopy.mPreZero);
        std::swap(mPostZero, lCopy.mPostZero);
        std::swap(mPreRM, lCopy.mPreRM);
        std::swap(mPostRM, lCopy.mPostRM);
        mRotationOrder = lCopy.mRotationOrder;
    }
    return *this;
}

EkzTransform::RotationSpace::~RotationSpace()
{
    EkzDelete(mPreRM);
    // A shared block was already freed through mPreRM.
    if (!(mMask & eSharedRotation))
        EkzDelete(mPostRM);
}

void EkzTransform::RotationSpace::SetRotation(Rotation*& pMatrix, EkzUInt8& pZero, const EkzVector4& pR)
{
    // Zero needs no block as long as none exists; once there is one, a zero rotation is written
    // into it like any other. A NaN compares unequal to zero and therefore gets a block.
    if (!pMatrix && pR[0] == 0.0 && pR[1] == 0.0 && pR[2] == 0.0)
    {
        // The bit 8 tells a zero that was set from no rotation set at all, and bits 1, 2 and 4
        // hold the signs: (-0.0, 0.0, -0.0) is stored as 8 + 1 + 4 = 13.
        pZero = static_cast<EkzUInt8>(kZeroSet | (std::signbit(pR[0]) ? 1 : 0) | (std::signbit(pR[1]) ? 2 : 0) |
                                      (std::signbit(pR[2]) ? 4 : 0));
        return;
    }
    EkzAMatrix lMatrix;
    lMatrix.SetROnly(pR);
    if (!pMatrix)
        pMatrix = EkzNew<Rotation>();
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            pMatrix->mData[i][j] = lMatrix.mData[i][j];
    pZero = 0;
}

void EkzTransform::RotationSpace::SetOne(Rotation*& pMatrix, Rotation* pOther, EkzUInt8& pZero,
                                         const EkzVector4& pR)
{
    if (mMask & eSharedRotation)
    {
        // A copy of its own, made before anything changes: as if the block had never been shared.
        pMatrix = EkzNew<Rotation>(*pMatrix);
        // The other matrix keeps the old block and is now its sole owner, so the shared bit has to
        // go.
        mMask = static_cast<EkzUInt8>(mMask & ~eSharedRotation);
    }
    SetRotation(pMatrix, pZero, pR);
    // A bitwise comparison: entries of 0.0 and -0.0 count as different, so sharing never changes a
    // stored sign.
    if (pMatrix && pOther && std::memcmp(pMatrix, pOther, sizeof(Rotation)) == 0)
    {
        // The own block is freed before its pointer is replaced, and the shared bit then keeps the
        // destructor from freeing the joint block twice.
        EkzDelete(pMatrix);
        pMatrix = pOther;
        mMask = static_cast<EkzUInt8>(mMask | eSharedRotation);
    }
}

EkzAMatrix EkzTransform::RotationSpace::Matrix(const Rotation* pMatrix, EkzUInt8 pZero)
{
    EkzAMatrix lMatrix;
    if (pMatrix)
    {
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                lMatrix.mData[i][j] = pMatrix->mData[i][j];
        return lMatrix;
    }
    // Rebuilds the zero rotation from its stored signs, so 13 becomes (-0.0, 0.0, -0.0) again.
    // With pZero at 0 the default matrix is returned.
    if (pZero & kZeroSet)
        lMatrix.SetROnly(EkzVector4((pZero & 1) ? -0.0 : 0.0, (pZero & 2) ? -0.0 : 0.0, (pZero & 4) ? -0.0 : 0.0));
    return lMatrix;
}

void EkzTransform::RotationSpace::SetPreRM(const EkzVector4& pPreR)
{
    // The step that can fail comes before the flag changes. The flag follows the angles and not
    // the block, so after a return to zero a block may remain while HasPreRM is false.
    SetOne(mPreRM, mPostRM, mPreZero, pPreR);
    if (pPreR[0] == 0.0 && pPreR[1] == 0.0 && pPreR[2] == 0.0)
        mMask = static_cast<EkzUInt8>(mMask & ~ePreRotation);
    else
        mMask = static_cast<EkzUInt8>(mMask | ePreRotation);
}

void EkzTransform::RotationSpace::SetPostRM(const EkzVector4& pPostR)
{
    SetOne(mPostRM, mPreRM, mPostZero, pPostR);
    if (pPostR[0] == 0.0 && pPostR[1] == 0.0 && pPostR[2] == 0.0)
        mMask = static_cast<EkzUInt8>(mMask & ~ePostRotation);
    else
        mMask = static_cast<EkzUInt8>(mMask | ePostRotation);
}

// The result is pre * R * inverse(post); a part whose flag is off is skipped, even if it still has
// a block.
void EkzTransform::RotationSpace::DoF2LRM(EkzAMatrix& pLRM, const EkzVector4& pRDoF)
{
    mRotationOrder.V2M(pLRM, pRDoF);
    if (HasPreRM())
        pLRM = Matrix(mPreRM, mPreZero) * pLRM;
    if (HasPostRM())
        pLRM = pLRM * Matrix(mPostRM, mPostZero).Inverse();
}

// Solves the product of DoF2LRM for R, as inverse(pre) * L * post, so here the pre-rotation is
// inverted and the post-rotation is not.
void EkzTransform::RotationSpace::LRM2DoF(EkzVector4& pRDoF, const EkzAMatrix& pLRM)
{
    EkzAMatrix lCopy(pLRM);
    if (HasPreRM())
        lCopy = Matrix(mPreRM, mPreZero).Inverse() * lCopy;
    if (HasPostRM())
        lCopy = lCopy * Matrix(mPostRM, mPostZero);
    mRotationOrder.M2V(pRDoF, lCopy);
}

// ---------------------------------------------------------------------------------------------
// EkzTransform

EkzTransform::EkzTransform()
    : mMask(0), mRotationSpaceForLimitOnly(false), mInheritType(eInheritRrSs), mVectors(nullptr),
      mLimits(nullptr)
{
}

EkzTransform::EkzTransform(const EkzTransform& pTransform)
    : mMask(pTransform.mMask), mRotationSpaceForLimitOnly(pTransform.mRotationSpaceForLimitOnly),
      mInheritType(pTransform.mInheritType), mVectors(nullptr), mLimits(nullptr),
      mRotationSpace(pTransform.mRotationSpace)
{
    try
    {
        if (pTransform.mVectors)
            mVectors = EkzNew<Vectors>(*pTransform.mVectors);
        if (pTransform.mLimits)
        {
            // Attached to the member before the scaling block is made, so that FreeLimits in the
            // handler finds both.
            mLimits = EkzNew<Limits>();
            mLimits->mLimits[0] = pTransform.mLimits->mLimits[0];
            mLimits->mLimits[1] = pTransform.mLimits->mLimits[1];
            if (pTransform.mLimits->mScaling)
                mLimits->mScaling = EkzNew<EkzLimits>(*pTransform.mLimits->mScaling);
        }
    }
    catch (...)
    {
        EkzDelete(mVectors);
        FreeLimits(mLimits);
        throw;
    }
}

EkzTransform& EkzTransform::operator=(const EkzTransform& pTransform)
{
    if (this == &pTransform)
        return *this;
    // Everything that can fail comes first, so that a failure leaves this transform as it was.
    Vectors* lVectors = nullptr;
    Limits* lLimits = nullptr;
    EkzLimits* lScaling = nullptr;
    try
    {
        // Blocks are made just where this transform lacks one; existing ones are reused and keep
        // their address.
        if (pTransform.mVectors && !mVectors)
            lVectors = EkzNew<Vectors>();
        if (!mLimits && pTransform.mLimits)
            lLimits = EkzNew<Limits>();
        if (!HasScalingLimits() && pTransform.HasScalingLimits())
            lScaling = EkzNew<EkzLimits>();
        // The last step that can fail. It either completes or leaves the old rotation space, so
        // the handler has only the new blocks to free.
        mRotationSpace = pTransform.mRotationSpace;
    }
    catch (...)
    {
        EkzDelete(lVectors);
        EkzDelete(lLimits);
        EkzDelete(lScaling);
        throw;
    }
    if (lVectors)
        mVectors = lVectors;
    if (lLimits)
        mLimits = lLimits;
    // mLimits exists by now: a source with scaling limits also has a limits block, so a missing
    // one was made above.
    if (lScaling)
        mLimits->mScaling = lScaling;
    if (pTransform.mVectors)
        *mVectors = *pTransform.mVectors;
    // If the source has no block, PeekLimits supplies the defaults, which are written into the
    // existing block instead of removing it.
    if (mLimits)
    {
        mLimits->mLimits[0] = pTransform.PeekLimits(0);
        mLimits->mLimits[1] = pTransform.PeekLimits(1);
        // Without a block, the scaling limits read what the mask copied below says.
        if (mLimits->mScaling)
            *mLimits->mScaling = pTransform.PeekLimits(2);
    }
    // A vector block may survive from before while the source has none; the copied bits then mark
    // its slots as unset.
    mMask = pTransform.mMask;
    mRotationSpaceForLimitOnly = pTransform.mRotationSpaceForLimitOnly;
    mInheritType = pTransform.mInheritType;
    return *this;
}

EkzTransform::~EkzTransform()
{
    EkzDelete(mVectors);
    FreeLimits(mLimits);
}

void EkzTransform::FreeLimits(Limits* pLimits)
{
    if (!pLimits)
        return;
    // Limits does not free mScaling itself, so it goes first, while pLimits can still be read.
    EkzDelete(pLimits->mScaling);
    EkzDelete(pLimits);
}

EkzTransform::Limits& EkzTransform::MakeLimits()
{
    if (!mLimits)
        mLimits = EkzNew<Limits>();
    return *mLimits;
}

EkzLimits& EkzTransform::MakeScalingLimits()
{
    Limits& lLimits = MakeLimits();
    if (!lLimits.mScaling)
    {
        lLimits.mScaling = EkzNew<EkzLimits>();
        // Carries the maximum recorded in the mask into the new block, so first mutable access
        // does not turn a maximum of 1 into 0. The bit may stay set, because a block takes
        // precedence over it.
        if (mMask & eUnitScalingMax)
            lLimits.mScaling->SetMax(EkzDouble3(1.0, 1.0, 1.0));
    }
    return *lLimits.mScaling;
}

// Index 0 is translation, 1 rotation and 2 scaling. A reference taken before a block exists refers
// to a shared default and does not follow the block made later.
const EkzLimits& EkzTransform::PeekLimits(int pIndex) const
{
    if (pIndex < 2 && mLimits)
        return mLimits->mLimits[pIndex];
    if (pIndex == 2 && HasScalingLimits())
        return *mLimits->mScaling;
    static const EkzLimits sDefault;
    // Only the values are 1; no bound is enabled, so Apply with these limits changes nothing.
    static const EkzLimits sUnitMax = []()
    {
        EkzLimits lLimits;
        lLimits.SetMax(EkzDouble3(1.0, 1.0, 1.0));
        return lLimits;
    }();
    return pIndex == 2 && (mMask & eUnitScalingMax) ? sUnitMax : sDefault;
}

void EkzTransform::SetScalingLimitsMax(const EkzDouble3& pMax)
{
    // While there is no block, (1, 1, 1) sets the mask bit and (0, 0, 0) clears it. Other values,
    // such as (2, 1, 1), make a block, and from then on the maximum is stored there.
    if (!HasScalingLimits())
    {
        // Exactly: a negative zero must be kept as it is.
        if (pMax[0] == 1.0 && pMax[1] == 1.0 && pMax[2] == 1.0)
        {
            mMask = static_cast<EkzUInt8>(mMask | eUnitScalingMax);
            return;
        }
        if (pMax[0] == 0.0 && pMax[1] == 0.0 && pMax[2] == 0.0 && !std::signbit(pMax[0]) &&
            !std::signbit(pMax[1]) && !std::signbit(pMax[2]))
        {
            mMask = static_cast<EkzUInt8>(mMask & ~eUnitScalingMax);
            return;
        }
    }
    MakeScalingLimits().SetMax(pMax);
}

void EkzTransform::SetVector(EVector pVector, int pBit, const EkzVector4& pValue)
{
    // A NaN counts as set.
    const bool lSet = pValue[0] != 0.0 || pValue[1] != 0.0 || pValue[2] != 0.0;
    if (!lSet)
    {
        // Clearing the bit is enough, as a slot is read only when its bit is set; the old value
        // may remain.
        mMask = static_cast<EkzUInt8>(mMask & ~pBit);
        return;
    }
    // Allocated before the bit is set, so a failure cannot leave a bit that points to no storage.
    if (!mVectors)
        mVectors = EkzNew<Vectors>();
    mVectors->mVectors[pVector] = pValue;
    mMask = static_cast<EkzUInt8>(mMask | pBit);
}

void EkzTransform::SetROffset(const EkzVector4& pROffset)
{
    // The slot index and the mask bit must belong to the same vector: the Has methods test the bit
    // and GetVector reads the slot.
    SetVector(eROffsetVector, eROffset, pROffset);
}

void EkzTransform::SetRPivot(const EkzVector4& pRPivot)
{
    SetVector(eRPivotVector, eRPivot, pRPivot);
}

void EkzTransform::SetSOffset(const EkzVector4& pSOffset)
{
    SetVector(eSOffsetVector, eSOffset, pSOffset);
}

void EkzTransform::SetSPivot(const EkzVector4& pSPivot)
{
    SetVector(eSPivotVector, eSPivot, pSPivot);
}

// Computes rOffset + rPivot + R * (sOffset + (1 - S) * sPivot - rPivot), leaving out terms that
// are not set. The steps run from the innermost term outward, so their order cannot change.
void EkzTransform::SumPivots(EkzVector4& pSum, const EkzAMatrix& pLRM, const EkzAMatrix& pLSM)
{
    pSum[0] = 0.0;
    pSum[1] = 0.0;
    pSum[2] = 0.0;
    if (HasSPivot())
    {
        const EkzVector4& lSPivot = GetVector(eSPivotVector);
        // How far scaling about the pivot moves the origin: scale 2 about 3 gives (1 - 2) * 3 =
        // -3. Only the diagonal is read, so pLSM has to be a pure scaling.
        pSum[0] = (1.0 - pLSM[0][0]) * lSPivot[0];
        pSum[1] = (1.0 - pLSM[1][1]) * lSPivot[1];
        pSum[2] = (1.0 - pLSM[2][2]) * lSPivot[2];
    }
    if (HasSOffset())
        pSum += GetVector(eSOffsetVector);
    if (HasRPivot())
    {
        const EkzVector4& lRPivot = GetVector(eRPivotVector);
        // Move to the pivot, rotate, move back. With only a pivot at x = 1 and a half turn about
        // Z, the sum goes 0, -1, 1, 2.
        pSum -= lRPivot;
        pSum = pLRM.MultT(pSum);
        pSum = lRPivot + pSum;
    }
    else if (HasSPivot() || HasSOffset())
    {
        pSum = pLRM.MultT(pSum);
    }
    // Added after the rotation, so the offset itself is not turned.
    if (HasROffset())
        pSum += GetVector(eROffsetVector);
}

void EkzTransform::DoF2LT(EkzVector4& pLT, const EkzVector4& pT, const EkzAMatrix& pLRM, const EkzAMatrix& pLSM)
{
    EkzVector4 lSum;
    SumPivots(lSum, pLRM, pLSM);
    pLT = pT + lSum;
}

// The sum does not depend on the translation, so subtracting it undoes DoF2LT, provided the same
// two matrices are passed.
void EkzTransform::LT2DoF(EkzVector4& pT, const EkzVector4& pLT, const EkzAMatrix& pLRM, const EkzAMatrix& pLSM)
{
    EkzVector4 lSum;
    SumPivots(lSum, pLRM, pLSM);
    pT = pLT - lSum;
}

void EkzTransform::DoF2LRM(EkzAMatrix& pLRM, const EkzVector4& pRDoF, bool pForLimit)
{
    // The rotation space counts only while the rotation limits are active, and with
    // mRotationSpaceForLimitOnly also only for limit calculations. Otherwise order, pre- and
    // post-rotation are ignored and the angles are plain XYZ.
    if (PeekLimits(1).GetActive() && (!mRotationSpaceForLimitOnly || pForLimit))
        mRotationSpace.DoF2LRM(pLRM, pRDoF);
    else
        pLRM.SetROnly(pRDoF);
}

void EkzTransform::LRM2DoF(EkzVector4& pRDoF, const EkzAMatrix& pLRM, bool pForLimit)
{
    // Must stay the same test as in DoF2LRM, and callers must pass the same pForLimit, or the
    // angles do not convert back.
    if (PeekLimits(1).GetActive() && (!mRotationSpaceForLimitOnly || pForLimit))
        mRotationSpace.LRM2DoF(pRDoF, pLRM);
    else
        pRDoF = pLRM.GetROnly();
}

void EkzTransform::LSM2GSM(EkzAMatrix& pGSM, const EkzAMatrix& pPGSM, const EkzAMatrix& pLSM,
                           const EkzAMatrix& pLRM, const EkzVector4& pPLS)
{
    // Working copies: translations are cleared without touching the inputs, and pGSM may be the
    // same object as one of them.
    EkzAMatrix lParent(pPGSM);
    EkzAMatrix lLocal(pLSM);
    EkzAMatrix lRotation(pLRM);
    lParent.SetTOnly(EkzZeroVector4);
    lLocal.SetTOnly(EkzZeroVector4);
    lRotation.SetTOnly(EkzZeroVector4);
    switch (mInheritType)
    {
    case eInheritRrSs:
        pGSM = lParent * lLocal;
        break;
    case eInheritRSrs:
        // Expresses the parent's scaling in the child's rotated axes. A parent scaling X by 2 and
        // a child turned 90 degrees about Z give a factor of 2 on the child's Y.
        pGSM = ((lRotation.Inverse() * lParent) * lRotation) * lLocal;
        break;
    case eInheritRrs:
    {
        // The parent's own local scaling is divided out first, so the child inherits just what
        // came from further up.
        EkzAMatrix lParentScaling;
        lParentScaling.SetS(pPLS);
        pGSM = ((lRotation.Inverse() * (lParent * lParentScaling.Inverse())) * lRotation) * lLocal;
        break;
    }
    // An inherit type outside the three leaves the output as it was.
    default:
        break;
    }
}

// Builds translation * rotation * scaling. pGX is written before the inputs are fully read, so it
// must not be the same object as pGSM.
void EkzTransform::GTRSM2GX(EkzAMatrix& pGX, const EkzVector4& pGT, const EkzAMatrix& pGRM, const EkzAMatrix& pGSM)
{
    switch (mInheritType)
    {
    case eInheritRrSs:
        pGX = pGRM;
        // Replaces any translation in pGRM, whereas the branch below multiplies pGRM in whole.
        pGX.SetTOnly(pGT);
        pGX *= pGSM;
        break;
    case eInheritRSrs:
    case eInheritRrs:
        pGX.SetIdentity();
        pGX.SetTOnly(pGT);
        pGX = pGX * pGRM;
        pGX = pGX * pGSM;
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------------------------------------
// Free functions

double EkzGet0to360(double pAngle)
{
    // fmod keeps the sign of its argument, hence the added turn and the second fmod: -90 becomes
    // 270, and 450 becomes 90, 450 and again 90.
    return fmod(fmod(pAngle, 360.0) + 360.0, 360.0);
}

double EkzRot1to2(double pAngle, double pReference)
{
    double lTurns;
    // modf cuts toward zero, and the tests below round to the nearest turn. For 10 with reference
    // 700, 1.92 turns become 2 and the result is 730. An exact half is not rounded up, so 0 with
    // reference 180 stays 0.
    const double lFraction = modf((pReference - pAngle) / 360.0, &lTurns);
    if (lFraction > 0.5)
        lTurns += 1.0;
    else if (lFraction < -0.5)
        lTurns -= 1.0;
    return pAngle + 360.0 * lTurns;
}

bool EkzGetContinuousRotation(EkzVector4& pResult, const EkzVector4& pRotation, const EkzVector4& pReference,
                              const int* pOrder)
{
    if (!pOrder)
        return false;
    const int lI = pOrder[0], lJ = pOrder[1], lK = pOrder[2];
    // Copies, so that the result may be either argument.
    const EkzVector4 lRot(pRotation);
    const EkzVector4 lRef(pReference);

    EkzVector4 lA(lRot);
    lA[lI] = EkzRot1to2(lRot[lI], lRef[lI]);
    lA[lJ] = EkzRot1to2(lRot[lJ], lRef[lJ]);
    lA[lK] = EkzRot1to2(lRot[lK], lRef[lK]);

    // (a + 180, 180 - b, c + 180) is the same orientation as (a, b, c). For (180, 10, 180) with
    // reference (0, 170, 0) this candidate lands exactly on the reference.
    EkzVector4 lB(lRot);
    lB[lI] = EkzRot1to2(lRot[lI] + 180.0, lRef[lI]);
    lB[lJ] = EkzRot1to2(180.0 - lRot[lJ], lRef[lJ]);
    lB[lK] = EkzRot1to2(lRot[lK] + 180.0, lRef[lK]);

    double lSumA = 0.0;
    double lSumB = 0.0;
    for (int lAxis = 0; lAxis < 3; ++lAxis)
    {
        const int lIndex = pOrder[lAxis];
        lSumA += (lA[lIndex] - lRef[lIndex]) * (lA[lIndex] - lRef[lIndex]);
        lSumB += (lB[lIndex] - lRef[lIndex]) * (lB[lIndex] - lRef[lIndex]);
    }
    // Written as a negation, so a tie, or a NaN in either sum, takes the flipped triple.
    const bool lFlipped = !(lSumB > lSumA);
    const EkzVector4& lChosen = lFlipped ? lB : lA;
    pResult[0] = lChosen[0];
    pResult[1] = lChosen[1];
    pResult[2] = lChosen[2];

    // Gimbal lock: only the sum or difference of the first and third angles matters, so share
    // the distance to the reference between them.
    const double lH = EkzGet0to360(pResult[lJ]);
    const bool lNear90 = fabs(lH - 90.0) <= 1e-6;
    const bool lNear270 = fabs(lH - 270.0) <= 1e-6;
    if (lNear90 || lNear270)
    {
        const double lD1 = lRef[lI] - pResult[lI];
        const double lD3 = lRef[lK] - pResult[lK];
        // True for the orders YXZ, ZYX and XZY, the odd permutations, where the sign of the locked
        // combination is reversed.
        const bool lOdd = (lJ == 0 && lI == 1) || (lJ == 1 && lI == 2) || (lJ == 2 && lI == 0);
        if (lNear90 == lOdd)
        {
            // Opposite shifts keep the sum of the two angles. Distances of 30 and 10 give a shift
            // of 10 and leave 20 on both.
            const double lE = (lD1 - lD3) / 2.0;
            pResult[lI] += lE;
            pResult[lK] -= lE;
        }
        else
        {
            // Equal shifts keep the difference. Distances of 30 and 10 give a shift of 20 and
            // leave 10 and -10.
            const double lE = (lD1 + lD3) / 2.0;
            pResult[lI] += lE;
            pResult[lK] += lE;
        }
    }
    return lFlipped;
}

bool EkzGetContinuousRotation(EkzVector4& pResult, const EkzVector4& pRotation, const EkzVector4& pReference)
{
    return EkzGetContinuousRotation(pResult, pRotation, pReference, gsXYZ);
}

void EkzG332G33Inv(EkzAMatrix& pDestination, const EkzAMatrix& pSource)
{
    const EkzAMatrix& lA = pSource;
    const double lDet = lA.Determinant();
    // pDestination may be pSource, so the entries are read from a copy, and the determinant is
    // taken before anything is written.
    const EkzAMatrix lCopy(pSource);
    // The transposed cofactors over the determinant: a diagonal of 2, 4, 5 has determinant 40, and
    // this entry is 20 / 40 = 0.5. Entries of pDestination outside the 3x3 block are not written.
    pDestination[0][0] = (lCopy[1][1] * lCopy[2][2] - lCopy[1][2] * lCopy[2][1]) / lDet;
    pDestination[0][1] = (lCopy[0][2] * lCopy[2][1] - lCopy[0][1] * lCopy[2][2]) / lDet;
    pDestination[0][2] = (lCopy[0][1] * lCopy[1][2] - lCopy[0][2] * lCopy[1][1]) / lDet;
    pDestination[1][0] = (lCopy[1][2] * lCopy[2][0] - lCopy[1][0] * lCopy[2][2]) / lDet;
    pDestination[1][1] = (lCopy[0][0] * lCopy[2][2] - lCopy[0][2] * lCopy[2][0]) / lDet;
    pDestination[1][2] = (lCopy[0][2] * lCopy[1][0] - lCopy[0][0] * lCopy[1][2]) / lDet;
    pDestination[2][0] = (lCopy[1][0] * lCopy[2][1] - lCopy[1][1] * lCopy[2][0]) / lDet;
    pDestination[2][1] = (lCopy[0][1] * lCopy[2][0] - lCopy[0][0] * lCopy[2][1]) / lDet;
    pDestination[2][2] = (lCopy[0][0] * lCopy[1][1] - lCopy[0][1] * lCopy[1][0]) / lDet;
}
