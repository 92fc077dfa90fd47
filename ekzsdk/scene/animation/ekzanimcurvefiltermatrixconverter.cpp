// The matrix converter's fixed matrices and the composition of a sample's total transform.
#include "ekzsdk/scene/animation/ekzanimcurvefiltermatrixconverter.h"

#include "ekzsdk/core/arch/ekznew.h"

namespace
{
typedef EkzAnimCurveFilterMatrixConverter MC;

const EkzAMatrix kIdentity;

bool InRange(MC::EMatrixIndex pIndex)
{
    return pIndex >= 0 && pIndex < MC::eMatrixIndexCount;
}

// pMatrix times the cell's matrix, skipped when that counts as the identity.
void MultIf(EkzAMatrix& pMatrix, const MC::Cell& pCell, MC::EMatrixIndex pIndex)
{
    if (!pCell.mIsIdentity[pIndex])
        pMatrix = pMatrix * pCell.mMatrix[pIndex];
}

EkzAMatrix Translation(const EkzVector4& pT)
{
    EkzAMatrix lMatrix;
    lMatrix.SetT(pT);
    return lMatrix;
}
} // namespace

MC::Cell::Cell() : mAllIdentity(true)
{
    for (bool& lFlag : mIsIdentity)
        lFlag = true;
}

void MC::Cell::Reset()
{
    for (bool& lFlag : mIsIdentity)
        lFlag = true;
    mAllIdentity = true;
}

void MC::Cell::InverseMatrices()
{
    if (mAllIdentity)
        return;
    for (int i = 0; i < eMatrixIndexCount; ++i)
        if (!mIsIdentity[i])
            mMatrix[i] = mMatrix[i].Inverse();
}

void MC::Cell::SetMatrix(EMatrixIndex pIndex, const EkzAMatrix& pMatrix)
{
    if (!InRange(pIndex))
        return;
    mMatrix[pIndex] = pMatrix;
    mIsIdentity[pIndex] = pMatrix == kIdentity;
    mAllIdentity = mAllIdentity && mIsIdentity[pIndex];
}

MC::EkzAnimCurveFilterMatrixConverter()
    : mSource(EkzNew<Cell>()), mDest(EkzNew<Cell>()), mResampleTranslation(true)
{
}

MC::~EkzAnimCurveFilterMatrixConverter()
{
    EkzDelete(mSource);
    EkzDelete(mDest);
}

const char* MC::GetName() const
{
    return "FCurve Matrix Converter";
}

void MC::Reset()
{
    EkzAnimCurveFilter::Reset();
    mSource->Reset();
    mDest->Reset();
    mResampleTranslation = true;
}

void MC::GetSourceMatrix(EMatrixIndex pIndex, EkzAMatrix& pMatrix) const
{
    pMatrix = InRange(pIndex) ? mSource->mMatrix[pIndex] : kIdentity;
}

void MC::SetSourceMatrix(EMatrixIndex pIndex, const EkzAMatrix& pMatrix)
{
    mSource->SetMatrix(pIndex, pMatrix);
}

void MC::GetDestMatrix(EMatrixIndex pIndex, EkzAMatrix& pMatrix) const
{
    pMatrix = InRange(pIndex) ? mDest->mMatrix[pIndex] : kIdentity;
}

void MC::SetDestMatrix(EMatrixIndex pIndex, const EkzAMatrix& pMatrix)
{
    mDest->SetMatrix(pIndex, pMatrix);
}

void MC::ComputeTotalMatrix(EkzAMatrix& pGlobal, const Cell& pCell, const EkzAMatrix& pTranslation,
                            const EkzAMatrix& pRotation, const EkzAMatrix& pScaling)
{
    pGlobal = pCell.mMatrix[ePreGlobal];
    MultIf(pGlobal, pCell, ePreTranslate);
    pGlobal = pGlobal * pTranslation;
    MultIf(pGlobal, pCell, ePostTranslate);

    if (!pCell.mIsIdentity[eScaleOffset])
    {
        EkzAMatrix lX;
        if (!pCell.mIsIdentity[ePreRotate])
            lX = pCell.mMatrix[ePreRotate];
        else if (!pCell.mIsIdentity[eInactivePre])
            lX = pCell.mMatrix[eInactivePre];
        lX = lX * pRotation;
        if (!pCell.mIsIdentity[ePostRotate])
            lX = lX * pCell.mMatrix[ePostRotate];
        else
            MultIf(lX, pCell, eInactivePost);
        lX = lX * pCell.mMatrix[eScaleOffset];
        pGlobal = pGlobal * Translation(lX.GetT());
        mResampleTranslation = true;
    }

    MultIf(pGlobal, pCell, eRotationPivot);
    MultIf(pGlobal, pCell, ePreRotate);
    pGlobal = pGlobal * pRotation;
    MultIf(pGlobal, pCell, ePostRotate);
    if (!pCell.mIsIdentity[eRotationPivot])
    {
        pGlobal = pGlobal * pCell.mMatrix[eRotationPivot].Inverse();
        mResampleTranslation = true;
    }

    MultIf(pGlobal, pCell, eScalingPivot);
    MultIf(pGlobal, pCell, ePreScale);
    pGlobal = pGlobal * pScaling;
    MultIf(pGlobal, pCell, ePostScale);
    if (!pCell.mIsIdentity[eScalingPivot])
    {
        pGlobal = pGlobal * pCell.mMatrix[eScalingPivot].Inverse();
        mResampleTranslation = true;
    }
    MultIf(pGlobal, pCell, ePostGlobal);
}

void MC::ExtractTransforms(EkzVector4& pScaling, EkzVector4& pRotation, EkzVector4& pTranslation,
                           const EkzAMatrix& pGlobal, const Cell& pCell)
{
    if (pCell.mAllIdentity)
    {
        pScaling = pGlobal.GetS();
        EkzAMatrix lN;
        lN.SetS(pScaling);
        lN = pGlobal * lN.Inverse();
        pRotation = lN.GetR();
        pTranslation = lN.GetT();
        return;
    }
    EkzAMatrix lA;
    MultIf(lA, pCell, ePreGlobal);
    MultIf(lA, pCell, ePreTranslate);
    lA = lA * pGlobal;
    MultIf(lA, pCell, ePostGlobal);
    MultIf(lA, pCell, ePostScale);

    EkzAMatrix lB;
    MultIf(lB, pCell, ePostTranslate);
    MultIf(lB, pCell, ePreRotate);
    MultIf(lB, pCell, ePostRotate);
    MultIf(lB, pCell, ePreScale);
    const EkzAMatrix lK = lB.Inverse() * lA;
    pScaling = lK.GetS();
    EkzAMatrix lW = lK.Inverse();

    EkzAMatrix lWS = lW;
    MultIf(lWS, pCell, ePreScale);
    MultIf(lWS, pCell, ePostRotate);
    lA = lA * lWS;

    EkzAMatrix lF;
    if (!pCell.mIsIdentity[ePreRotate])
        lF.SetR(pCell.mMatrix[ePreRotate].GetR());
    if (!pCell.mIsIdentity[ePostTranslate])
        lF.SetR(pCell.mMatrix[ePostTranslate].GetR());
    EkzAMatrix lRA;
    lRA.SetR(lA.GetR());
    lF = lF.Inverse() * lRA;
    pRotation = lF.GetR();
    lW = lF.Inverse();

    EkzAMatrix lQ = pCell.mIsIdentity[ePostTranslate] ? EkzAMatrix() : pCell.mMatrix[ePostTranslate];
    if (!pCell.mIsIdentity[ePreRotate])
        lQ = pCell.mMatrix[ePreRotate] * lQ;
    lA = lA * (lW * lQ);
    pTranslation = lA.GetT();
}

bool MC::MatricesEquivalence(const EkzAMatrix* pA, const EkzAMatrix* pB)
{
    for (int i = 0; i < eMatrixIndexCount; ++i)
        if (!(pA[i] == pB[i]))
            return false;
    return true;
}
