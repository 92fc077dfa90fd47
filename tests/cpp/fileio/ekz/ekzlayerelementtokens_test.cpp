// The texts that name mapping, reference and blend modes in native files.
#include "ekzsdk/fileio/ekz/ekzlayerelementtokens.h"

#include <gtest/gtest.h>

#include <string>

// Checks the conversions between enum values and file texts in both directions. Each mode in a
// loop is turned into text and back, which also proves that no two of them share a text. Fixed
// spellings are compared as well, because a round trip would still pass if both directions changed
// together. Values and texts that match no mode must give a default.
TEST(EkzLayerElementTokens, ModesReadBackAsWrittenAndUnknownTextsReadAsTheDefault)
{
    for (int lMode = 0; lMode <= 5; ++lMode)
    {
        const auto lMapping = static_cast<EkzLayerElement::EMappingMode>(lMode);
        EXPECT_EQ(ConvertMappingModeToken(GetMappingModeToken(lMapping)), lMapping) << lMode;
    }
    EXPECT_STREQ(GetMappingModeToken(EkzLayerElement::eByControlPoint), "ByVertice");
    EXPECT_STREQ(GetMappingModeToken(static_cast<EkzLayerElement::EMappingMode>(9)), "NoMappingInformation");
    // Matching is exact: one wrong case or one extra letter already gives eNone. The cast lets the
    // list deduce a single element type, which a bare nullptr beside literals would prevent.
    for (const char* lUnknown : {"byvertice", "ByVertices", "", static_cast<const char*>(nullptr)})
        EXPECT_EQ(ConvertMappingModeToken(lUnknown), EkzLayerElement::eNone);

    for (int lMode = 0; lMode <= 2; ++lMode)
    {
        const auto lReference = static_cast<EkzLayerElement::EReferenceMode>(lMode);
        EXPECT_EQ(ConvertReferenceModeToken(GetReferenceModeToken(lReference)), lReference) << lMode;
    }
    EXPECT_EQ(ConvertReferenceModeToken("index"), EkzLayerElement::eDirect);
    EXPECT_STREQ(GetReferenceModeToken(static_cast<EkzLayerElement::EReferenceMode>(7)), "Direct");
}

TEST(EkzLayerElementTokens, BlendModesKeepTheirTabsAndTranslucentReadsAsNormal)
{
    const auto lNormal = static_cast<EkzLayerElementTexture::EBlendMode>(5);
    for (int lMode = 1; lMode <= 31; ++lMode)
    {
        const auto lBlend = static_cast<EkzLayerElementTexture::EBlendMode>(lMode);
        EXPECT_EQ(ConvertBlendModeToken(GetBlendModeToken(lBlend)), lBlend) << lMode;
    }
    // The tab belongs to the text: "Screen\t" reads back as 12, while "Screen" below falls to 5.
    EXPECT_STREQ(GetBlendModeToken(static_cast<EkzLayerElementTexture::EBlendMode>(12)), "Screen\t");
    EXPECT_STREQ(GetBlendModeToken(static_cast<EkzLayerElementTexture::EBlendMode>(17)), "Hardlight\t");
    // Trailing blanks are not trimmed either, so "Overlay " is unknown.
    for (const char* lText :
         {"Screen", "Hardlight", "Translucent", "Overlay ", static_cast<const char*>(nullptr)})
        EXPECT_EQ(ConvertBlendModeToken(lText), lNormal) << (lText ? lText : "null");
    EXPECT_STREQ(GetBlendModeToken(static_cast<EkzLayerElementTexture::EBlendMode>(40)), "Normal");
}

TEST(EkzLayerElementTokens, RecordNamesByKindAndChannel)
{
    EXPECT_STREQ(GetLayerElementRecordName(EkzLayerElement::eVertexColor), "LayerElementColor");
    // EXPECT_STREQ tells null from text, so a kind without a name here must still return a string.
    EXPECT_STREQ(GetLayerElementRecordName(EkzLayerElement::eTextureDiffuse), "");
    EXPECT_STREQ(GetTextureRecordName(2), "LayerElementEmissive_Textures");
    EXPECT_STREQ(GetUVRecordName(0), "LayerElementUV");
    EXPECT_STREQ(GetUVRecordName(16), "LayerElementVectorDisplacementUV");
    EXPECT_STREQ(GetUVRecordName(17), "");
}
