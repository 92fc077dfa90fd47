// The animation-curve and curve-node records of version-7 files, both directions.
#include "ekzsdk/fileio/ekz/internal/ekzrecordcurve.h"

#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekz/internal/ekzreadcontext.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordfields.h"
#include "ekzsdk/fileio/ekz/internal/ekzwritecontext.h"
#include "ekzsdk/scene/animation/ekzanimcurve.h"
#include "ekzsdk/scene/animation/ekzanimcurvenode.h"

namespace
{
const int kCurveNodeVersion = 100;
// The export target whose files hold the keys in the form of version 7100.
const int kLegacyKeyTarget = 201100;

// The keys in the form of file version 7100.
void StoreLegacyCurve(EkzWriteContext& pContext, EkzAnimCurve& pCurve)
{
    // The older form has no clamped progressive tangents: such keys go as user tangents that
    // keep the slopes the curve has there.
    const auto lProgressive = [&](EkzAnimCurve& pOf, int pKey)
    { return (static_cast<int>(pOf.KeyGetTangentMode(pKey, true)) & 0x6000) == 0x6000; };
    bool lAny = false;
    for (int k = 0; k < pCurve.KeyGetCount() && !lAny; ++k)
        lAny = lProgressive(pCurve, k);
    // The copy is made outside the scene: the write does not change the document it writes.
    EkzAnimCurve* lCopy = lAny ? EkzAnimCurve::Create(&pContext.mManager, pCurve.GetName()) : nullptr;
    if (!lCopy)
    {
        pCurve.Store(pContext.mFile, true);
        return;
    }
    lCopy->CopyFrom(pCurve);
    lCopy->KeyModifyBegin();
    for (int k = 0; k < lCopy->KeyGetCount(); ++k)
    {
        if (!lProgressive(*lCopy, k))
            continue;
        const EkzTime lTime = lCopy->KeyGetTime(k);
        lCopy->KeySetTangentMode(k, EkzAnimCurveDef::eTangentUser);
        lCopy->KeySetLeftDerivative(k, pCurve.EvaluateLeftDerivative(lTime));
        lCopy->KeySetRightDerivative(k, pCurve.EvaluateRightDerivative(lTime));
    }
    lCopy->KeyModifyEnd();
    lCopy->Store(pContext.mFile, true);
    lCopy->Destroy();
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Curve

bool EkzAnimCurveRecord::Read(EkzReadContext& pContext, EkzAnimCurve& pCurve)
{
    pCurve.Retrieve(pContext.mFile);
    return true;
}

bool EkzAnimCurveRecord::Write(EkzWriteContext& pContext, EkzAnimCurve& pCurve)
{
    // A curve without keys has nothing the file needs.
    if (pCurve.KeyGetCount() <= 0)
        return true;
    if (!pContext.BeginRecord(pCurve, EkzFields::kAnimationCurve, ""))
        return false;
    EkzIO& lFile = pContext.File();
    pContext.WriteObjectPropertiesAndFlags(pCurve);
    const bool lLegacy = pContext.ExportTarget() == kLegacyKeyTarget;
    if (!lLegacy)
        pCurve.Store(&lFile, false);
    else
        StoreLegacyCurve(pContext, pCurve);
    lFile.FieldWriteBlockEnd();
    lFile.FieldWriteEnd();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Curve node

bool EkzAnimCurveNodeRecord::Write(EkzWriteContext& pContext, EkzAnimCurveNode& pCurveNode)
{
    // Under the name of the object's class, as every record of a class that the manager may
    // derive at run time.
    const char* lTag = pCurveNode.GetRuntimeClassId().GetEkzFileTypeName(true);
    const char* lSubType = pCurveNode.GetTypeName();
    pContext.WriteObjectHeaderAndReferenceIfAny(
        pCurveNode, lTag && *lTag ? lTag : EkzFields::kAnimationCurveNode, lSubType ? lSubType : "");
    EkzIO& lFile = pContext.File();
    lFile.FieldWriteBlockBegin();
    lFile.FieldWriteI(EkzFields::kVersion, kCurveNodeVersion);
    pContext.WriteObjectPropertiesAndFlags(pCurveNode);
    lFile.FieldWriteBlockEnd();
    lFile.FieldWriteEnd();
    return true;
}
