/*
 * Translates layer element modes to and from the texts kept in native files, and turns element
 * kinds and texture channels into record names. The token tables are indexed by enum value, so
 * writing a mapping or blend mode is a bounds-checked lookup. Blend modes are read by searching
 * the same table, mapping and reference modes by chains of comparisons. Nothing here reports an
 * error: a value out of range, or an unknown or null text, gives a default, which for record names
 * is the empty string.
 */
#include "ekzsdk/fileio/ekz/ekzlayerelementtokens.h"

#include <cstring>

namespace
{
// Indexed by the numeric value of the mapping mode, so the order has to follow the enum. Entry 0
// also serves values outside 0 to 5.
const char* const kMappingTokens[] = {
    "NoMappingInformation", "ByVertice", "ByPolygonVertex", "ByPolygon", "ByEdge", "AllSame"};

// "Screen" and "Hardlight" carry a tab that files have always had; readers match it too.
const char* const kBlendTokens[] = {
    "Translucent", "Add",          "Modulate",   "Modulate2",   "Over",       "Normal",      "Dissolve",
    "Darken",      "Colorburn",    "Linearburn", "Darkercolor", "Lighten",    "Screen\t",    "Colordodge",
    "Lineardodge", "Lightercolor", "Softlight",  "Hardlight\t", "Vividlight", "Linearlight", "Pinlight",
    "Hardmix",     "Difference",   "Exclusion",  "Subtract",    "Divide",     "Hue",         "Saturation",
    "Color",       "Luminosity",   "Overlay",    "MaxBlend"};
// The last entry, "MaxBlend", sits at index eBlendModeCount itself. With 32 texts the count must
// be 31, and a new mode needs its text inserted at the matching index.
static_assert(sizeof(kBlendTokens) / sizeof(kBlendTokens[0]) == EkzLayerElementTexture::eBlendModeCount + 1,
              "one token per blend mode and the count");

bool Same(const char* pA, const char* pB)
{
    // Only the first text may be null, and then it equals nothing. The comparison is exact, letter
    // case and trailing tab included.
    return pA && std::strcmp(pA, pB) == 0;
}
} // namespace

const char* GetMappingModeToken(EkzLayerElement::EMappingMode pMode)
{
    const int lMode = static_cast<int>(pMode);
    return lMode >= 0 && lMode <= 5 ? kMappingTokens[lMode] : kMappingTokens[0];
}

const char* GetReferenceModeToken(EkzLayerElement::EReferenceMode pMode)
{
    switch (pMode)
    {
    case EkzLayerElement::eIndex:
        return "Index";
    case EkzLayerElement::eIndexToDirect:
        return "IndexToDirect";
    default:
        return "Direct";
    }
}

const char* GetBlendModeToken(EkzLayerElementTexture::EBlendMode pMode)
{
    const int lMode = static_cast<int>(pMode);
    // The upper bound is inclusive because the table holds a text for the count as well.
    return lMode >= 0 && lMode <= EkzLayerElementTexture::eBlendModeCount ? kBlendTokens[lMode] : "Normal";
}

EkzLayerElement::EMappingMode ConvertMappingModeToken(const char* pToken)
{
    if (Same(pToken, "ByVertice"))
        return EkzLayerElement::eByControlPoint;
    if (Same(pToken, "ByPolygonVertex"))
        return EkzLayerElement::eByPolygonVertex;
    if (Same(pToken, "ByPolygon"))
        return EkzLayerElement::eByPolygon;
    if (Same(pToken, "AllSame"))
        return EkzLayerElement::eAllSame;
    if (Same(pToken, "ByEdge"))
        return EkzLayerElement::eByEdge;
    // "NoMappingInformation" has no comparison of its own: it ends here together with null and
    // unknown texts.
    return EkzLayerElement::eNone;
}

EkzLayerElement::EReferenceMode ConvertReferenceModeToken(const char* pToken)
{
    if (Same(pToken, "Index"))
        return EkzLayerElement::eIndex;
    if (Same(pToken, "IndexToDirect"))
        return EkzLayerElement::eIndexToDirect;
    return EkzLayerElement::eDirect;
}

EkzLayerElementTexture::EBlendMode ConvertBlendModeToken(const char* pToken)
{
    // "Translucent" was never read back as itself; files rely on it reading as normal.
    for (int i = 1; i <= EkzLayerElementTexture::eBlendModeCount; ++i)
        if (Same(pToken, kBlendTokens[i]))
            return static_cast<EkzLayerElementTexture::EBlendMode>(i);
    return EkzLayerElementTexture::eNormal;
}

const char* GetLayerElementRecordName(EkzLayerElement::EType pKind)
{
    const int lKind = static_cast<int>(pKind);
    // Kinds count from 1 and the name table from 0, so kind 1 takes entry 0.
    return lKind >= 1 && lKind <= EkzLayerElement::sTypeNonTextureCount
               ? EkzLayerElement::sNonTextureNames[lKind - 1]
               : "";
}

const char* GetTextureRecordName(int pChannel)
{
    return pChannel >= 0 && pChannel < kTextureChannelCount ? EkzLayerElement::sTextureNames[pChannel] : "";
}

const char* GetUVRecordName(int pChannel)
{
    return pChannel >= 0 && pChannel < kTextureChannelCount ? EkzLayerElement::sTextureUVNames[pChannel] : "";
}
