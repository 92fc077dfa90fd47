// The texture records of version-7 files, both directions: file, layered and procedural
// textures.
#include "ekzsdk/fileio/ekz/internal/ekzrecordtexture.h"

#include "ekzsdk/core/base/ekzfile.h"
#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/core/base/ekzutils.h"
#include "ekzsdk/core/ekzquery.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekz/internal/ekzreadcontext.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordfields.h"
#include "ekzsdk/fileio/ekz/internal/ekzsceneobjects.h"
#include "ekzsdk/fileio/ekz/internal/ekzwritecontext.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/shading/ekzfiletexture.h"
#include "ekzsdk/scene/shading/ekzlayeredtexture.h"
#include "ekzsdk/scene/shading/ekzproceduraltexture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
const int kFileTextureVersion = 202;
// The layered texture's record version with the alphas, and the one before.
const int kLayeredTextureVersion = 101;
// Write picks between the two versions by export target: a target above 201100 gets 101 and the
// alphas field, 201100 and below get 100 without it.
const int kLayeredTextureVersionWithoutAlphas = 100;
const int kProceduralTextureVersion = 100;
// The oldest export target, which keeps the layer alphas on the layer textures only and has no
// alphas field.
const int kTargetWithoutAlphas = 201100;

// The token of each alpha source; a token not listed reads as none, and none writes its own.
const struct
{
    EkzTexture::EAlphaSource mSource;
    const char* mToken;
} kAlphaSources[] = {{EkzTexture::eRGBIntensity, EkzFields::kAlphaRGBIntensity},
                     {EkzTexture::eBlack, EkzFields::kAlphaBlack}};

// A null pointer also reads as none, because the pointer is tested before the comparison.
EkzTexture::EAlphaSource AlphaSourceOf(const char* pToken)
{
    for (const auto& lEntry : kAlphaSources)
    {
        if (pToken && std::strcmp(pToken, lEntry.mToken) == 0)
            return lEntry.mSource;
    }
    return EkzTexture::eNone;
}

// The reverse of AlphaSourceOf. A source that is not in the table writes the none token, which
// reads back as none because that token is not listed either.
EkzString AlphaTokenOf(EkzTexture::EAlphaSource pSource)
{
    for (const auto& lEntry : kAlphaSources)
    {
        if (lEntry.mSource == pSource)
            return EkzString(lEntry.mToken);
    }
    return EkzString(EkzFields::kAlphaNone);
}

// A texture file missing under its name but found under its relative name beside the file being
// read takes that path.
void RepairTextureFileName(EkzIO& pFile, EkzFileTexture& pTexture)
{
    // The path must exist and must not be a directory. Null and empty names are rejected before
    // the file system is asked.
    const auto lIsFile = [](const char* pPath)
    { return pPath && *pPath && EkzFileUtils::Exist(pPath) && !EkzPathUtils::Exist(pPath); };
    // A name that already leads to a file is left alone, so running the repair twice on a texture
    // does no harm.
    if (lIsFile(pTexture.GetFileName()))
        return;
    // The names are only tested for existence, never opened. A file read from a stream has no
    // folder of its own to resolve them against.
    const char* lRelative = pTexture.GetRelativeFileName();
    if (!lRelative || !*lRelative || !*pFile.GetFilename())
        return;
    // The relative name is resolved against the folder of the file being read. The texture's name
    // changes only when a file is found there; otherwise the stored name stays, even though it
    // leads nowhere.
    const EkzString lCandidate = EkzPathUtils::Clean(pFile.GetFullFilePath(lRelative));
    if (lIsFile(lCandidate.Buffer()))
        pTexture.SetFileName(lCandidate.Buffer());
}
} // namespace

// ---------------------------------------------------------------------------------------------
// File texture

bool EkzFileTextureRecord::Read(EkzReadContext& pContext, EkzFileTexture& pTexture)
{
    // Each field is optional: one that is absent, or a text or pair field with too few values,
    // leaves the texture's current value in place. The result is true in each case.
    EkzIO& lFile = pContext.File();
    // Calls pSet with the field's text when the field is there and holds one.
    const auto lText = [&](const char* pName, auto pSet)
    {
        if (!lFile.FieldReadBegin(pName))
            return;
        if (lFile.FieldReadGetRemain() > 0)
            pSet(lFile.FieldReadC());
        lFile.FieldReadEnd();
    };
    lText(EkzFields::kTextureName,
          [&](const char* pText) { pTexture.SetName(EkzObject::StripPrefix(pText).Buffer()); });
    lText(EkzFields::kFileName, [&](const char* pText) { pTexture.SetFileName(pText); });
    lText(EkzFields::kRelativeFilename, [&](const char* pText) { pTexture.SetRelativeFileName(pText); });
    // The repair needs both the file name and the relative name, so it comes after the two fields.
    // It is skipped when embedded data is not extracted or when a callback takes the embedded
    // files.
    if (pContext.mSwitches.mExtractEmbeddedData && !lFile.GetHaveEmbeddedFileCallback())
        RepairTextureFileName(lFile, pTexture);
    lText(EkzFields::kMedia,
          [&](const char* pText) { pTexture.SetMediaName(EkzObject::StripPrefix(pText).Buffer()); });
    // Returns true only when two values were read, so the callers below never set a half-read
    // pair. The field is closed in both cases.
    const auto lPair = [&](const char* pName, EkzVector2& pTo)
    {
        if (!lFile.FieldReadBegin(pName))
            return false;
        const bool lFull = lFile.FieldReadGetRemain() >= 2;
        if (lFull)
        {
            // The first value is read in a statement of its own because C++ does not fix the order
            // in which function arguments are evaluated. Two reads inside one constructor call
            // could swap U and V.
            const double lU = lFile.FieldReadD();
            pTo = EkzVector2(lU, lFile.FieldReadD());
        }
        lFile.FieldReadEnd();
        return lFull;
    };
    EkzVector2 lValue;
    if (lPair(EkzFields::kModelUVTranslation, lValue))
        pTexture.SetUVTranslation(lValue);
    if (lPair(EkzFields::kModelUVScaling, lValue))
        pTexture.SetUVScaling(lValue);
    if (lFile.FieldReadBegin(EkzFields::kTextureAlphaSource))
    {
        // Unlike the text fields above, an alpha source field that is present but empty still
        // acts: it sets the source to none.
        const char* lText = lFile.FieldReadGetRemain() > 0 ? lFile.FieldReadC() : "";
        pTexture.SetAlphaSource(AlphaSourceOf(lText));
        lFile.FieldReadEnd();
    }
    ReadCropping(lFile, pTexture);
    return true;
}

// When BeginRecord returns false nothing more is written. Otherwise the two end calls at the
// bottom close the block and the field that the record opened.
bool EkzFileTextureRecord::Write(EkzWriteContext& pContext, EkzFileTexture& pTexture)
{
    if (!pContext.BeginRecord(pTexture, EkzFields::kTexture, pTexture.GetTypeName()))
        return false;
    EkzIO& lFile = pContext.File();
    // The reference counts only if it is a file texture itself. For any other referenced object
    // the record is written in full.
    EkzObject* lReferenced = pTexture.GetReferenceTo();
    EkzFileTexture* lReference = lReferenced && lReferenced->Is<EkzFileTexture>()
                                     ? static_cast<EkzFileTexture*>(lReferenced)
                                     : nullptr;
    WriteFields(lFile, pTexture, lReference, [&] { pContext.WriteObjectPropertiesAndFlags(pTexture); });
    lFile.FieldWriteBlockEnd();
    lFile.FieldWriteEnd();
    return true;
}

// Writes the texture's fields, leaving out those that equal pReference's. With a null pReference
// everything is written. Fields compared here must be ones the reading side can take over from the
// referenced texture.
void EkzFileTextureRecord::WriteFields(EkzIO& pFile, EkzFileTexture& pTexture, EkzFileTexture* pReference,
                                       const std::function<void()>& pProperties)
{
    // What the referenced texture holds already is left to the reading side to take from it.
    const auto lText = [&](const char* pName, const EkzString& pValue, const EkzString& pTheirs)
    {
        if (!pReference || !(pValue == pTheirs))
            pFile.FieldWriteC(pName, pValue.Buffer());
    };
    const auto lPair = [&](const char* pName, const EkzVector2& pValue, const EkzVector2& pTheirs)
    {
        if (pReference && pValue[0] == pTheirs[0] && pValue[1] == pTheirs[1])
            return;
        pFile.FieldWriteBegin(pName);
        pFile.FieldWriteD(pValue[0]);
        pFile.FieldWriteD(pValue[1]);
        pFile.FieldWriteEnd();
    };
    // Without a reference the texture stands in for it, so the getters below have an object to
    // work on. The equal values do not suppress anything then, because both lambdas and the
    // cropping test look at pReference first.
    EkzFileTexture& lTheirs = pReference ? *pReference : pTexture;
    const EkzFileTexture& lMine = pTexture;
    lText(EkzFields::kType, pTexture.GetTextureType(), lTheirs.GetTextureType());
    // The version is written even when a reference is given, as it describes the record and not
    // the texture.
    pFile.FieldWriteI(EkzFields::kVersion, kFileTextureVersion);
    lText(EkzFields::kTextureName, pTexture.GetNameWithNameSpacePrefix(),
          lTheirs.GetNameWithNameSpacePrefix());
    // The callback may be empty, in which case no property block is written at this place.
    if (pProperties)
        pProperties();
    // The prefix is put on both sides, so the comparison depends on the media names alone. Read
    // removes it again with StripPrefix.
    lText(EkzFields::kMedia, EkzString("Video::") + pTexture.GetMediaName(),
          EkzString("Video::") + lTheirs.GetMediaName());
    lText(EkzFields::kFileName, pTexture.GetFileName(), lTheirs.GetFileName());
    lText(EkzFields::kRelativeFilename, pTexture.GetRelativeFileName(), lTheirs.GetRelativeFileName());
    lPair(EkzFields::kModelUVTranslation, lMine.GetUVTranslation(),
          static_cast<const EkzFileTexture&>(lTheirs).GetUVTranslation());
    lPair(EkzFields::kModelUVScaling, lMine.GetUVScaling(),
          static_cast<const EkzFileTexture&>(lTheirs).GetUVScaling());
    lText(EkzFields::kTextureAlphaSource, AlphaTokenOf(pTexture.GetAlphaSource()),
          AlphaTokenOf(lTheirs.GetAlphaSource()));
    // The file order is left, right, top, bottom, and ReadCropping expects the same. Both arrays
    // use it, so they can be compared as raw memory.
    const int lCropping[4] = {pTexture.GetCroppingLeft(), pTexture.GetCroppingRight(),
                              pTexture.GetCroppingTop(), pTexture.GetCroppingBottom()};
    const int lOthers[4] = {lTheirs.GetCroppingLeft(), lTheirs.GetCroppingRight(), lTheirs.GetCroppingTop(),
                            lTheirs.GetCroppingBottom()};
    // The four values go together. If only the top differs, as in 0, 0, 5, 0 against 0, 0, 0, 0,
    // all four are still written, since ReadCropping ignores a field with fewer.
    if (!pReference || std::memcmp(lCropping, lOthers, sizeof(lCropping)) != 0)
    {
        pFile.FieldWriteBegin(EkzFields::kCropping);
        for (int lValue : lCropping)
            pFile.FieldWriteI(lValue);
        pFile.FieldWriteEnd();
    }
}

// ---------------------------------------------------------------------------------------------
// Layered texture

bool EkzLayeredTextureRecord::Read(EkzReadContext& pContext, EkzLayeredTexture& pTexture)
{
    // The number of blend modes in the file decides the number of layer records, so this field is
    // read first and the alphas are matched to it. A file without blend modes ends with no layer
    // records, whatever alphas it holds.
    EkzIO& lFile = pContext.File();
    int lCount = 0;
    if (lFile.FieldReadBegin(EkzFields::kBlendModes))
    {
        lCount = lFile.FieldReadGetRemain();
        pTexture.SetLayerRecordCount(lCount);
        for (int i = 0; i < lCount; ++i)
        {
            const int lMode = lFile.FieldReadI();
            // A value outside the enumeration becomes normal instead of being cast to a mode that
            // does not exist.
            pTexture.SetTextureBlendMode(i, lMode >= 0 && lMode <= EkzLayeredTexture::eOverlay
                                                ? static_cast<EkzLayeredTexture::EBlendMode>(lMode)
                                                : EkzLayeredTexture::eNormal);
            // Each layer starts opaque, which is what remains when the alphas field is absent or
            // shorter than the blend modes.
            pTexture.SetTextureAlpha(i, 1.0);
        }
        lFile.FieldReadEnd();
    }
    else
        pTexture.SetLayerRecordCount(0);
    if (lFile.FieldReadBegin(EkzFields::kAlphas))
    {
        const int lValues = lFile.FieldReadGetRemain();
        // Surplus alphas set an error in the status but do not stop the read. With two blend modes
        // and three alphas, the first two alphas are applied, the third is dropped and the method
        // still returns true.
        if (lValues > lCount)
            pContext.mStatus.SetCode(EkzStatus::eInvalidParameter,
                                     "Invalid parameter while reading layered texture Alphas");
        for (int i = 0; i < lValues && i < lCount; ++i)
        {
            const double lAlpha = lFile.FieldReadD();
            // The alpha is limited to 0 to 1, so 1.7 becomes 1 and -0.2 becomes 0. NaN is handled
            // by itself because comparisons with it are false, which would leave the result to the
            // argument order of min and max.
            pTexture.SetTextureAlpha(i, std::isnan(lAlpha) ? 0.0 : std::min(1.0, std::max(0.0, lAlpha)));
        }
        lFile.FieldReadEnd();
    }
    return true;
}

bool EkzLayeredTextureRecord::Write(EkzWriteContext& pContext, EkzLayeredTexture& pTexture)
{
    if (!pContext.BeginRecord(pTexture, EkzFields::kLayeredTexture, pTexture.GetTypeName()))
        return false;
    EkzIO& lFile = pContext.File();
    const bool lAlphas = pContext.ExportTarget() > kTargetWithoutAlphas;
    // The version has to agree with the fields that follow, so lAlphas decides both this number
    // and whether the alphas field is written.
    lFile.FieldWriteI(EkzFields::kLayeredTexture,
                      lAlphas ? kLayeredTextureVersion : kLayeredTextureVersionWithoutAlphas);
    pContext.WriteObjectPropertiesAndFlags(pTexture);
    const int lCount = pTexture.GetLayerRecordCount();
    lFile.FieldWriteBegin(EkzFields::kBlendModes);
    for (int i = 0; i < lCount; ++i)
    {
        // The default is written when the layer's mode cannot be fetched. One value goes out for
        // each layer in any case, because the reader takes the layer count from the number of
        // values.
        EkzLayeredTexture::EBlendMode lMode = EkzLayeredTexture::eNormal;
        pTexture.GetTextureBlendMode(i, lMode);
        lFile.FieldWriteI(static_cast<int>(lMode));
    }
    lFile.FieldWriteEnd();
    if (lAlphas)
    {
        lFile.FieldWriteBegin(EkzFields::kAlphas);
        for (int i = 0; i < lCount; ++i)
        {
            double lAlpha = 1.0;
            pTexture.GetTextureAlpha(i, lAlpha);
            lFile.FieldWriteD(lAlpha);
        }
        lFile.FieldWriteEnd();
    }
    lFile.FieldWriteBlockEnd();
    lFile.FieldWriteEnd();
    return true;
}

// Applies the repair to all file textures of the scene, under the same conditions as the one in
// Read. Textures whose file is already found are not changed.
void EkzFileTextureRecord::RepairFileNames(EkzReadContext& pContext, EkzScene& pScene)
{
    EkzIO* lFile = pContext.mFile;
    if (!lFile || !pContext.mSwitches.mExtractEmbeddedData || lFile->GetHaveEmbeddedFileCallback())
        return;
    for (EkzFileTexture* lTexture : SourcesOfClass<EkzFileTexture>(pScene))
        RepairTextureFileName(*lFile, *lTexture);
}

// For older files the layer alphas come from the connected textures instead of the layered record.
// The textures must therefore be connected before this runs, and it must follow Read, whose alphas
// it replaces.
void EkzLayeredTextureRecord::RebuildAlphas(EkzReadContext& pContext, EkzScene& pScene)
{
    const int lVersion = pContext.mFile ? pContext.mFile->GetFileVersionNumber() : 0;
    // The first test looks at the thousands digit and the second at the hundreds digit. Version
    // 7200 gives 7 and 2 and returns; 7100 gives 7 and 1 and goes on. Without a file the version
    // is 0, which goes on as well.
    if (lVersion / 1000 > 6 && (lVersion / 100) % 10 > 1)
        return;
    const EkzCriteria lTextures = EkzCriteria::ObjectType(EkzTexture::ClassId);
    for (EkzLayeredTexture* lLayered : SourcesOfClass<EkzLayeredTexture>(pScene))
    {
        for (int i = 0; i < lLayered->RootProperty.GetSrcObjectCount(lTextures); ++i)
        {
            // The index among the connected textures is also the layer index. A texture without
            // the property keeps the alpha its layer already has.
            const EkzProperty lAlpha =
                lLayered->RootProperty.GetSrcObject(lTextures, i)->RootProperty.Find("Texture alpha");
            double lValue = -1.0;
            if (lAlpha.IsValid() && lAlpha.Get(&lValue, eEkzDouble))
                lLayered->SetTextureAlpha(i, lValue);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Procedural texture

bool EkzProceduralTextureRecord::Write(EkzWriteContext& pContext, EkzProceduralTexture& pTexture)
{
    // No fields specific to the type are written beyond the version; the two end calls close what
    // BeginRecord opened.
    if (!pContext.BeginRecord(pTexture, EkzFields::kProceduralTexture, pTexture.GetTypeName()))
        return false;
    EkzIO& lFile = pContext.File();
    // The procedural data is a property: it travels in the block.
    lFile.FieldWriteI(EkzFields::kProceduralTexture, kProceduralTextureVersion);
    pContext.WriteObjectPropertiesAndFlags(pTexture);
    lFile.FieldWriteBlockEnd();
    lFile.FieldWriteEnd();
    return true;
}

void EkzFileTextureRecord::ReadCropping(EkzIO& pFile, EkzTexture& pTexture)
{
    if (!pFile.FieldReadBegin(EkzFields::kCropping))
        return;
    // With fewer than four values the texture keeps its cropping; a partial set is never applied.
    if (pFile.FieldReadGetRemain() >= 4)
    {
        const int lLeft = pFile.FieldReadI();
        const int lRight = pFile.FieldReadI();
        const int lTop = pFile.FieldReadI();
        const int lBottom = pFile.FieldReadI();
        // SetCropping takes left, top, right, bottom while the file stores left, right, top,
        // bottom. File values 1, 2, 3, 4 are therefore passed as 1, 3, 2, 4.
        pTexture.SetCropping(lLeft, lTop, lRight, lBottom);
    }
    pFile.FieldReadEnd();
}
