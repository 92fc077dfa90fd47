// Fuzz target: curve records in a hostile native file. Every top-level block is read as a curve
// record, the curve checked for consistency (key storage, attribute counts, key order), evaluated
// at a few times and stored again. The first 27 bytes stand for the file header, as for the
// file-object target: byte 0 picks the record form (bit 0: 64-bit) and the byte order (bit 1).
// Each record is then read again into an animation curve, which is evaluated, has every key
// read back through the curve interface and is stored again.
#include "ekzsdk/core/arch/ekzalloc.h"
#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/scene/animation/ekzanimcurve.h"
#include "ekzsdk/scene/animation/kfcurve.h"

#include "fuzzheader.h"

#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

namespace
{
const int kHeaderSize = 27;
const int kMaxRecords = 64;

void Require(bool pCondition)
{
    if (!pCondition)
        __builtin_trap();
}

void CheckSound(KFCurve& pCurve)
{
    Require(pCurve.CheckCurve());
    std::map<KPriFCurveKeyAttr*, int> lHolders;
    for (int i = 0; i < pCurve.KeyGetCount(); ++i)
    {
        ++lHolders[pCurve.KeyGetAttr(i)];
        if (i > 0)
            Require(pCurve.KeyGetTime(i - 1) < pCurve.KeyGetTime(i));
    }
    const KPriFCurveKeyAttr* lDefault = KFCurve::smGlobalKeyAttrMemoryPool->GetDefaultAttr();
    for (const auto& lHolder : lHolders)
        Require(lHolder.first == lDefault || lHolder.first->mRefCount == lHolder.second);
}

void Evaluate(KFCurve& pCurve)
{
    const int lCount = pCurve.KeyGetCount();
    std::vector<EkzTime> lTimes = {EkzTime(0), EkzTime(-1000000), EkzTime(141120000)};
    if (lCount > 0)
    {
        lTimes.push_back(pCurve.KeyGetTime(0));
        lTimes.push_back(pCurve.KeyGetTime(lCount - 1));
        lTimes.push_back(EkzTime(pCurve.KeyGetTime(0).Get() / 2 + pCurve.KeyGetTime(lCount - 1).Get() / 2));
    }
    for (EkzTime lTime : lTimes)
    {
        volatile float lValue = pCurve.Evaluate(lTime);
        (void)lValue;
    }
}

struct ManagerHolder
{
    EkzManager* mManager = EkzManager::Create();
    ~ManagerHolder() { mManager->Destroy(); }
};

// pStore writes into an open in-memory file; the bytes are dropped.
template <class F> void StoreAgain(F pStore)
{
    EkzStatus lStatus;
    EkzIO lIO(EkzIO::BinaryLarge, lStatus);
    EkzIOFileHeaderInfo lInfo;
    lInfo.mFileVersion = 7700;
    if (lIO.ProjectCreate(EkzMalloc(1), 0, nullptr, true, false, &lInfo))
    {
        pStore(lIO);
        void* lBytes = nullptr;
        size_t lSize = 0;
        lIO.ProjectClose(&lBytes, &lSize);
        EkzFree(lBytes);
    }
}

void StoreAgain(KFCurve& pCurve, int pVersion)
{
    StoreAgain([&](EkzIO& pIO) { pCurve.EkzStore(&pIO, false, true, KFCurve::EkzStoreVersionID(pVersion)); });
}

// Every read of the curve interface, on every key and just outside them.
void ReadEveryKey(EkzAnimCurve& pCurve)
{
    const int lCount = pCurve.KeyGetCount();
    Require(lCount == pCurve.GetKFCurve()->KeyGetCount());
    volatile float lSink = 0.0f;
    for (int i = -1; i <= lCount; ++i)
    {
        EkzAnimCurveKey lKey = pCurve.KeyGet(i);
        Require(i < 0 || i >= lCount || lKey.GetTime() == pCurve.KeyGetTime(i));
        lSink = lKey.GetValue() + lKey.GetDataFloat(EkzAnimCurveDef::eRightWeight) +
                lKey.GetDataFloat(EkzAnimCurveDef::eNextLeftVelocity) + pCurve.KeyGetValue(i);
        lSink = static_cast<float>(pCurve.KeyGetInterpolation(i) + pCurve.KeyGetTangentMode(i, true) +
                                   pCurve.KeyGetConstantMode(i) + pCurve.KeyGetBreak(i));
        lSink = pCurve.KeyGetLeftDerivative(i) + pCurve.KeyGetRightDerivative(i) + pCurve.KeyGetLeftAuto(i, true) +
                pCurve.KeyGetRightAuto(i) + pCurve.KeyGetLeftDerivativeInfo(i).mWeight +
                pCurve.KeyGetRightDerivativeInfo(i).mVelocity;
        lSink = pCurve.KeyGetLeftTangentWeight(i) + pCurve.KeyGetRightTangentWeight(i) +
                pCurve.KeyGetLeftTangentVelocity(i) + pCurve.KeyGetRightTangentVelocity(i) +
                static_cast<float>(pCurve.KeyIsLeftTangentWeighted(i) + pCurve.KeyIsRightTangentWeighted(i));
    }
    EkzTimeSpan lSpan;
    if (pCurve.GetTimeInterval(lSpan))
    {
        lSink = pCurve.Evaluate(lSpan.GetStart()) + pCurve.Evaluate(lSpan.GetStop()) +
                pCurve.EvaluateLeftDerivative(lSpan.GetStop()) + pCurve.EvaluateRightDerivative(lSpan.GetStart());
        lSink = pCurve.Evaluate(EkzTime(lSpan.GetStart().Get() / 2 + lSpan.GetStop().Get() / 2));
    }
    lSink = pCurve.Evaluate(EkzTime(0)) + pCurve.Evaluate(EkzTime(-1000000)) + pCurve.Evaluate(EkzTime(141120000)) +
            pCurve.EvaluateIndex(lCount / 2.0) + pCurve.GetValue();
    (void)lSink;
}

// Reads record (pField, pInstance) as a curve, then again as an animation curve, and writes each again.
void ReadCurveRecord(EkzIO& pIO, int pField, int pInstance, EkzManager& pManager, int pStoreVersion,
                     bool pStoreLegacy)
{
    if (!pIO.FieldReadBegin(pField, pInstance) || !pIO.FieldReadIsBlock() || !pIO.FieldReadBlockBegin())
        return;
    KFCurve* lCurve = KFCurveCreate();
    lCurve->EkzRetrieve(&pIO, false, true);
    CheckSound(*lCurve);
    Evaluate(*lCurve);
    StoreAgain(*lCurve, pStoreVersion);
    const int lKeyCount = lCurve->KeyGetCount();
    lCurve->Destroy();
    pIO.FieldReadBlockEnd();

    if (!pIO.FieldReadBegin(pField, pInstance) || !pIO.FieldReadBlockBegin())
        return;
    EkzAnimCurve* lAnimCurve = EkzAnimCurve::Create(&pManager, "Fuzz");
    lAnimCurve->Retrieve(&pIO);
    Require(lAnimCurve->KeyGetCount() == lKeyCount);
    CheckSound(*lAnimCurve->GetKFCurve());
    ReadEveryKey(*lAnimCurve);
    StoreAgain([&](EkzIO& pOut) { lAnimCurve->Store(&pOut, pStoreLegacy); });
    lAnimCurve->Destroy();
    pIO.FieldReadBlockEnd();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t pSize)
{
    if (pSize < static_cast<size_t>(kHeaderSize))
        return 0;
    // Curves need a manager; it makes the engine's pools too and lives for the whole run.
    static ManagerHolder sHolder;
    EkzManager* lManager = sHolder.mManager;
    // The store version of the rewrite comes from the input too.
    static const int kVersions[] = {4004, 4005, 4007, 4009};
    const int lStoreVersion = kVersions[(pData[1] >> 1) & 3];
    const bool lStoreLegacy = (pData[1] & 1) != 0;
    ReadNativeInput(pData, pSize,
                    [&](EkzIO& pIO)
                    {
                        ForEachTopRecord(
                            pIO, kMaxRecords,
                            [&](int f, int i)
                            { ReadCurveRecord(pIO, f, i, *lManager, lStoreVersion, lStoreLegacy); });
                    });
    return 0;
}
