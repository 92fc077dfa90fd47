// Texture records of version-7 native files.
#include "ekzsdk/core/base/ekzfile.h"
#include "ekzsdk/core/base/ekzutils.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekz/internal/ekzreaderekz7impl.h"
#include "ekzsdk/scene/shading/ekzbindingtablebase.h"
#include "ekzsdk/scene/shading/ekzfiletexture.h"
#include "ekzsdk/scene/shading/ekzlayeredtexture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

void EkzReaderEkz7_Impl::ReadFileTexture(EkzFileTexture& pTexture)
{
    // Calls pSet with the field's text when the field is there and holds one.
    const auto lText = [&](const char* pName, auto pSet)
    {
        if (!mContext.mFile->FieldReadBegin(pName))
            return;
        if (mContext.mFile->FieldReadGetRemain() > 0)
            pSet(mContext.mFile->FieldReadC());
        mContext.mFile->FieldReadEnd();
    };
    lText("TextureName",
          [&](const char* pText) { pTexture.SetName(EkzObject::StripPrefix(pText).Buffer()); });
    lText("FileName", [&](const char* pText) { pTexture.SetFileName(pText); });
    lText("RelativeFilename", [&](const char* pText) { pTexture.SetRelativeFileName(pText); });
    if (mContext.mSwitches.mExtractEmbeddedData && !mContext.mFile->GetHaveEmbeddedFileCallback())
        RepairTextureFileName(pTexture);
    lText("Media", [&](const char* pText) { pTexture.SetMediaName(EkzObject::StripPrefix(pText).Buffer()); });
    const auto lPair = [&](const char* pName, EkzVector2& pTo)
    {
        if (!mContext.mFile->FieldReadBegin(pName))
            return false;
        const bool lFull = mContext.mFile->FieldReadGetRemain() >= 2;
        if (lFull)
        {
            const double lU = mContext.mFile->FieldReadD();
            pTo = EkzVector2(lU, mContext.mFile->FieldReadD());
        }
        mContext.mFile->FieldReadEnd();
        return lFull;
    };
    EkzVector2 lValue;
    if (lPair("ModelUVTranslation", lValue))
        pTexture.SetUVTranslation(lValue);
    if (lPair("ModelUVScaling", lValue))
        pTexture.SetUVScaling(lValue);
    if (mContext.mFile->FieldReadBegin("Texture_Alpha_Source"))
    {
        const char* lText = mContext.mFile->FieldReadGetRemain() > 0 ? mContext.mFile->FieldReadC() : "";
        EkzTexture::EAlphaSource lAlpha = EkzTexture::eNone;
        if (lText && std::strcmp(lText, "RGB_Intensity") == 0)
            lAlpha = EkzTexture::eRGBIntensity;
        else if (lText && std::strcmp(lText, "Alpha_Black") == 0)
            lAlpha = EkzTexture::eBlack;
        pTexture.SetAlphaSource(lAlpha);
        mContext.mFile->FieldReadEnd();
    }
    if (mContext.mFile->FieldReadBegin("Cropping"))
    {
        if (mContext.mFile->FieldReadGetRemain() >= 4)
        {
            const int lLeft = mContext.mFile->FieldReadI();
            const int lRight = mContext.mFile->FieldReadI();
            const int lTop = mContext.mFile->FieldReadI();
            const int lBottom = mContext.mFile->FieldReadI();
            pTexture.SetCropping(lLeft, lTop, lRight, lBottom);
        }
        mContext.mFile->FieldReadEnd();
    }
}

void EkzReaderEkz7_Impl::RepairTextureFileName(EkzFileTexture& pTexture)
{
    const auto lIsFile = [](const char* pPath)
    { return pPath && *pPath && EkzFileUtils::Exist(pPath) && !EkzPathUtils::Exist(pPath); };
    if (lIsFile(pTexture.GetFileName()))
        return;
    // The names are only tested for existence, never opened. A file read from a stream has no
    // folder of its own to resolve them against.
    const char* lRelative = pTexture.GetRelativeFileName();
    if (!lRelative || !*lRelative || !*mContext.mFile->GetFilename())
        return;
    const EkzString lCandidate = EkzPathUtils::Clean(mContext.mFile->GetFullFilePath(lRelative));
    if (lIsFile(lCandidate.Buffer()))
        pTexture.SetFileName(lCandidate.Buffer());
}

void EkzReaderEkz7_Impl::ReadLayeredTexture(EkzLayeredTexture& pTexture)
{
    int lCount = 0;
    if (mContext.mFile->FieldReadBegin("BlendModes"))
    {
        lCount = mContext.mFile->FieldReadGetRemain();
        pTexture.SetLayerRecordCount(lCount);
        for (int i = 0; i < lCount; ++i)
        {
            const int lMode = mContext.mFile->FieldReadI();
            pTexture.SetTextureBlendMode(i, lMode >= 0 && lMode <= EkzLayeredTexture::eOverlay
                                                ? static_cast<EkzLayeredTexture::EBlendMode>(lMode)
                                                : EkzLayeredTexture::eNormal);
            pTexture.SetTextureAlpha(i, 1.0);
        }
        mContext.mFile->FieldReadEnd();
    }
    else
        pTexture.SetLayerRecordCount(0);
    if (mContext.mFile->FieldReadBegin("Alphas"))
    {
        const int lValues = mContext.mFile->FieldReadGetRemain();
        if (lValues > lCount)
            mContext.mStatus.SetCode(EkzStatus::eInvalidParameter,
                                     "Invalid parameter while reading layered texture Alphas");
        for (int i = 0; i < lValues && i < lCount; ++i)
        {
            const double lAlpha = mContext.mFile->FieldReadD();
            pTexture.SetTextureAlpha(i, std::isnan(lAlpha) ? 0.0 : std::min(1.0, std::max(0.0, lAlpha)));
        }
        mContext.mFile->FieldReadEnd();
    }
}

void EkzReaderEkz7_Impl::ReadBindingEntries(EkzBindingTableBase& pTable)
{
    const int lCount = mContext.mFile->FieldGetInstanceCount("Entry");
    for (int i = 0; i < lCount; ++i)
    {
        if (!mContext.mFile->FieldReadBegin("Entry", i))
            break;
        // A short field leaves the sides it lacks empty.
        EkzString lTexts[4];
        for (int k = 0; k < 4 && mContext.mFile->FieldReadGetRemain() > 0; ++k)
        {
            const char* lText = mContext.mFile->FieldReadC();
            lTexts[k] = lText ? lText : "";
        }
        EkzBindingTableEntry& lEntry = pTable.AddNewEntry();
        lEntry.SetSource(lTexts[0].Buffer());
        lEntry.SetEntryType(lTexts[1].Buffer(), true);
        lEntry.SetDestination(lTexts[2].Buffer());
        lEntry.SetEntryType(lTexts[3].Buffer(), false);
        mContext.mFile->FieldReadEnd();
    }
}
