#ifndef EKZSDK_CORE_MATH_EKZTRANSFORMS_H
#define EKZSDK_CORE_MATH_EKZTRANSFORMS_H

#include "ekzsdk/core/arch/ekztypes.h"
#include "ekzsdk/core/math/ekzaffinematrix.h"
#include "ekzsdk/core/math/ekzmath.h"
#include "ekzsdk/core/math/ekzvector4.h"
#include "ekzsdk/core/math/ekzvectortypes.h"

// Per-axis minimum and maximum of a translation, rotation or scaling.
class EkzLimits
{
public:
    EkzLimits() : mMask(0), mMin(0.0, 0.0, 0.0), mMax(0.0, 0.0, 0.0) {}
    EkzLimits(const EkzLimits& pLimits) = default;

    EkzLimits& operator=(const EkzLimits& pLimits);

    bool GetActive() const { return GetBit(eActive); }
    void SetActive(const bool pActive) { SetBit(eActive, pActive); }

    bool GetMinXActive() const { return GetBit(eMinX); }
    bool GetMinYActive() const { return GetBit(eMinY); }
    bool GetMinZActive() const { return GetBit(eMinZ); }
    void SetMinXActive(bool pActive) { SetBit(eMinX, pActive); }
    void SetMinYActive(bool pActive) { SetBit(eMinY, pActive); }
    void SetMinZActive(bool pActive) { SetBit(eMinZ, pActive); }
    void GetMinActive(bool& pXActive, bool& pYActive, bool& pZActive) const
    {
        pXActive = GetMinXActive();
        pYActive = GetMinYActive();
        pZActive = GetMinZActive();
    }
    void SetMinActive(bool pXActive, bool pYActive, bool pZActive)
    {
        SetMinXActive(pXActive);
        SetMinYActive(pYActive);
        SetMinZActive(pZActive);
    }

    bool GetMaxXActive() const { return GetBit(eMaxX); }
    bool GetMaxYActive() const { return GetBit(eMaxY); }
    bool GetMaxZActive() const { return GetBit(eMaxZ); }
    void SetMaxXActive(bool pActive) { SetBit(eMaxX, pActive); }
    void SetMaxYActive(bool pActive) { SetBit(eMaxY, pActive); }
    void SetMaxZActive(bool pActive) { SetBit(eMaxZ, pActive); }
    void GetMaxActive(bool& pXActive, bool& pYActive, bool& pZActive) const
    {
        pXActive = GetMaxXActive();
        pYActive = GetMaxYActive();
        pZActive = GetMaxZActive();
    }
    void SetMaxActive(bool pXActive, bool pYActive, bool pZActive)
    {
        SetMaxXActive(pXActive);
        SetMaxYActive(pYActive);
        SetMaxZActive(pZActive);
    }

    bool GetAnyMinMaxActive() const { return (mMask & eAnyMinMax) != 0; }

    EkzDouble3 GetMin() const { return mMin; }
    void SetMin(const EkzDouble3& pMin) { mMin = pMin; }
    EkzDouble3 GetMax() const { return mMax; }
    void SetMax(const EkzDouble3& pMax) { mMax = pMax; }

    // The value clamped by the enabled bounds; the active flag is not consulted.
    EkzDouble3 Apply(const EkzDouble3& pVector) const;

private:
    enum
    {
        eActive = 1 << 0,
        eMinX = 1 << 1,
        eMinY = 1 << 2,
        eMinZ = 1 << 3,
        eMaxX = 1 << 4,
        eMaxY = 1 << 5,
        eMaxZ = 1 << 6,
        eAnyMinMax = eMinX | eMinY | eMinZ | eMaxX | eMaxY | eMaxZ
    };

    bool GetBit(int pBit) const { return (mMask & pBit) != 0; }
    void SetBit(int pBit, bool pValue)
    {
        mMask = static_cast<EkzUInt8>(pValue ? (mMask | pBit) : (mMask & ~pBit));
    }

    EkzUInt8 mMask;
    EkzDouble3 mMin;
    EkzDouble3 mMax;
};

// Converts Euler angles given as (about X, about Y, about Z) in one of the seven orders.
class EkzRotationOrder
{
public:
    EkzRotationOrder(EkzEuler::EOrder pOrder = EkzEuler::eOrderXYZ) : mOrder(pOrder) {}

    EkzEuler::EOrder GetOrder() const { return mOrder; }
    // Only the six axis orders; anything else (the spheric order included) becomes XYZ.
    void SetOrder(EkzEuler::EOrder pOrder);

    void V2M(EkzAMatrix& pRM, const EkzVector4& pV);
    void M2V(EkzVector4& pV, const EkzAMatrix& pRM);
    // pV moved next to pVRef along equivalent triples; true when the flipped triple was taken.
    bool V2VRef(EkzVector4& pVOut, const EkzVector4& pV, const EkzVector4& pVRef);

private:
    EkzEuler::EOrder mOrder;
};

// A node's pivots, offsets, limits, rotation space and inherit type, from which the local and
// global matrices are computed.
class EkzTransform
{
public:
    // A fixed underlying type: values read from files may lie outside the three.
    enum EInheritType : int
    {
        eInheritRrSs = 0,
        eInheritRSrs = 1,
        eInheritRrs = 2
    };

    // Rotation order and pre- and post-rotation. Each matrix gets a block once a rotation other
    // than zero is set: most nodes have neither, and two matrices would double what the rest of
    // the transform holds. Equal matrices share one block (a joint aimed along its bone holds
    // the same turn as both); a change to either gives it its own again.
    class RotationSpace
    {
    public:
        // What a block holds of its matrix: the rotation rows. The rest of the matrix is the
        // identity's, which only a rotation is ever written over.
        struct Rotation
        {
            double mData[3][3];
        };

        RotationSpace() : mMask(0), mPreZero(0), mPostZero(0), mPreRM(nullptr), mPostRM(nullptr) {}
        RotationSpace(const RotationSpace& pSpace);
        RotationSpace& operator=(const RotationSpace& pSpace);
        ~RotationSpace();

        bool HasPreRM() const { return (mMask & ePreRotation) != 0; }
        bool HasPostRM() const { return (mMask & ePostRotation) != 0; }
        void GetPreRM(EkzAMatrix& pRM) const { pRM = Matrix(mPreRM, mPreZero); }
        void GetPostRM(EkzAMatrix& pRM) const { pRM = Matrix(mPostRM, mPostZero); }
        void SetPreRM(const EkzVector4& pPreR);
        void SetPostRM(const EkzVector4& pPostR);

        // Post-rotation inverse first, then the Euler rotation, then the pre-rotation.
        void DoF2LRM(EkzAMatrix& pLRM, const EkzVector4& pRDoF);
        void LRM2DoF(EkzVector4& pRDoF, const EkzAMatrix& pLRM);

        enum
        {
            ePreRotation = 1 << 0,
            ePostRotation = 1 << 1,
            // mPreRM and mPostRM are one block.
            eSharedRotation = 1 << 2
        };

        EkzUInt8 mMask;
        // Without a block, the zero rotation last set (the signs of its zeros), else none.
        EkzUInt8 mPreZero;
        EkzUInt8 mPostZero;
        // Beside the bytes above, in what would be padding.
        EkzRotationOrder mRotationOrder;
        // Null: the identity, or the zero rotation last set.
        Rotation* mPreRM;
        Rotation* mPostRM;

    private:
        // Sets the matrix's rotation, giving it a block unless the rotation is zero.
        static void SetRotation(Rotation*& pMatrix, EkzUInt8& pZero, const EkzVector4& pR);
        // The same for one of the two matrices, parting it from a block it shares first and
        // sharing the other's block when both end up equal.
        void SetOne(Rotation*& pMatrix, Rotation* pOther, EkzUInt8& pZero, const EkzVector4& pR);
        // The matrix as a block of its own would hold it.
        static EkzAMatrix Matrix(const Rotation* pMatrix, EkzUInt8 pZero);
    };

    EkzTransform();
    EkzTransform(const EkzTransform& pTransform);
    // The limits keep their address: views of them stay valid.
    EkzTransform& operator=(const EkzTransform& pTransform);
    ~EkzTransform();

    EInheritType GetInheritType() const { return mInheritType; }
    void SetInheritType(EInheritType pType) { mInheritType = pType; }

    // The limits get a block of their own on first use and keep it: most transforms never
    // hold one. The scaling limits, which fewer still hold, get a second block on their first
    // use. The const forms make nothing and read the defaults until then.
    EkzLimits& GetTranslationLimits() { return MakeLimits().mLimits[0]; }
    EkzLimits& GetRotationLimits() { return MakeLimits().mLimits[1]; }
    EkzLimits& GetScalingLimits() { return MakeScalingLimits(); }
    const EkzLimits& GetTranslationLimits() const { return PeekLimits(0); }
    const EkzLimits& GetRotationLimits() const { return PeekLimits(1); }
    const EkzLimits& GetScalingLimits() const { return PeekLimits(2); }
    bool HasLimits() const { return mLimits != nullptr; }
    // The scaling limits' maximum; zero and one, what most transforms hold, make no block.
    void SetScalingLimitsMax(const EkzDouble3& pMax);
    EkzRotationOrder& GetRotationOrder() { return mRotationSpace.mRotationOrder; }

    bool HasROffset() const { return (mMask & eROffset) != 0; }
    bool HasRPivot() const { return (mMask & eRPivot) != 0; }
    bool HasSOffset() const { return (mMask & eSOffset) != 0; }
    bool HasSPivot() const { return (mMask & eSPivot) != 0; }
    bool HasPreRM() const { return mRotationSpace.HasPreRM(); }
    bool HasPostRM() const { return mRotationSpace.HasPostRM(); }

    void SetROffset(const EkzVector4& pROffset);
    void SetRPivot(const EkzVector4& pRPivot);
    void SetSOffset(const EkzVector4& pSOffset);
    void SetSPivot(const EkzVector4& pSPivot);
    void SetPreRM(const EkzVector4& pPreR) { mRotationSpace.SetPreRM(pPreR); }
    void SetPostRM(const EkzVector4& pPostR) { mRotationSpace.SetPostRM(pPostR); }

    bool GetRotationSpaceForLimitOnly() const { return mRotationSpaceForLimitOnly; }
    void SetRotationSpaceForLimitOnly(bool pValue) { mRotationSpaceForLimitOnly = pValue; }

    void DoF2LT(EkzVector4& pLT, const EkzVector4& pT, const EkzAMatrix& pLRM, const EkzAMatrix& pLSM);
    void LT2DoF(EkzVector4& pT, const EkzVector4& pLT, const EkzAMatrix& pLRM, const EkzAMatrix& pLSM);
    void DoF2LRM(EkzAMatrix& pLRM, const EkzVector4& pRDoF, bool pForLimit = false);
    void LRM2DoF(EkzVector4& pRDoF, const EkzAMatrix& pLRM, bool pForLimit = false);
    void LSM2GSM(EkzAMatrix& pGSM, const EkzAMatrix& pPGSM, const EkzAMatrix& pLSM, const EkzAMatrix& pLRM,
                 const EkzVector4& pPLS);
    void GTRSM2GX(EkzAMatrix& pGX, const EkzVector4& pGT, const EkzAMatrix& pGRM, const EkzAMatrix& pGSM);
    void SumPivots(EkzVector4& pSum, const EkzAMatrix& pLRM, const EkzAMatrix& pLSM);

private:
    enum
    {
        eROffset = 1 << 0,
        eRPivot = 1 << 1,
        eSOffset = 1 << 2,
        eSPivot = 1 << 3,
        // Without a block of scaling limits, the scaling maximum is one rather than zero.
        eUnitScalingMax = 1 << 4
    };
    enum EVector
    {
        eROffsetVector = 0,
        eRPivotVector = 1,
        eSOffsetVector = 2,
        eSPivotVector = 3,
        eVectorCount = 4
    };

    // Translation and rotation, and the scaling limits' block once made.
    struct Limits
    {
        Limits() = default;
        Limits(const Limits&) = delete;
        Limits& operator=(const Limits&) = delete;

        EkzLimits mLimits[2];
        EkzLimits* mScaling = nullptr;
    };
    // Read only where the mask says the vector is set.
    struct Vectors
    {
        EkzVector4 mVectors[eVectorCount];
    };

    Limits& MakeLimits();
    EkzLimits& MakeScalingLimits();
    bool HasScalingLimits() const { return mLimits && mLimits->mScaling; }
    static void FreeLimits(Limits* pLimits);
    const EkzLimits& PeekLimits(int pIndex) const;
    const EkzVector4& GetVector(EVector pVector) const { return mVectors->mVectors[pVector]; }
    // Gives the vectors a block once one of them is set to other than zero.
    void SetVector(EVector pVector, int pBit, const EkzVector4& pValue);

    EkzUInt8 mMask;
    bool mRotationSpaceForLimitOnly;
    EInheritType mInheritType;
    Vectors* mVectors;
    Limits* mLimits;
    RotationSpace mRotationSpace;
};

// Among the Euler triples equivalent to pRotation, the one nearest pReference; pOrder holds the
// three axes in rotation order. True when the flipped triple was taken.
bool EkzGetContinuousRotation(EkzVector4& pResult, const EkzVector4& pRotation, const EkzVector4& pReference,
                              const int* pOrder);
bool EkzGetContinuousRotation(EkzVector4& pResult, const EkzVector4& pRotation, const EkzVector4& pReference);

// The angle in 0..360.
double EkzGet0to360(double pAngle);
// The angle plus a whole number of turns that is nearest pReference.
double EkzRot1to2(double pAngle, double pReference);
// The inverse of the 3x3 block of pSource into the 3x3 block of pDestination; singular blocks are
// not caught.
void EkzG332G33Inv(EkzAMatrix& pDestination, const EkzAMatrix& pSource);

#endif
