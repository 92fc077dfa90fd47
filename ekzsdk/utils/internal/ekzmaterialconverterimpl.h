#ifndef EKZSDK_UTILS_INTERNAL_EKZMATERIALCONVERTERIMPL_H
#define EKZSDK_UTILS_INTERNAL_EKZMATERIALCONVERTERIMPL_H

#include "ekzsdk/core/base/ekzhashmap.h"
#include "ekzsdk/scene/geometry/ekzlayerelement.h"
#include "ekzsdk/utils/ekzmaterialconverter.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

class EkzGeometry;
class EkzLayer;

// The byte hash of the converter's tables.
EkzUInt32 EkzMaterialConverterHashBytes(const void* pData, size_t pSize);

// The index array's items, copied out; empty when it has none.
std::vector<int> EkzMaterialConverterReadIndices(const EkzLayerElementArrayTemplate<int>& pIndices);


// The texture elements part of the mapping check, which lengthens short by-polygon index arrays.
bool EkzMaterialConverterTextureElementsGood(EkzGeometry* pGeometry);

struct EkzLayerConfigHash
{
    EkzUInt32 operator()(const EkzMaterialConverter::LayerConfig& pConfig) const
    {
        return EkzMaterialConverterHashBytes(&pConfig, sizeof(pConfig));
    }
};

struct EkzLayerConfigEqual
{
    bool operator()(const EkzMaterialConverter::LayerConfig& pLeft,
                    const EkzMaterialConverter::LayerConfig& pRight) const
    {
        return std::memcmp(&pLeft, &pRight, sizeof(pLeft)) == 0;
    }
};

// Layered textures are keyed by their connected textures, and equal by their own equality.
struct EkzLayeredTextureHash
{
    EkzUInt32 operator()(EkzLayeredTexture* pTexture) const;
};

struct EkzLayeredTextureEqual
{
    bool operator()(EkzLayeredTexture* pLeft, EkzLayeredTexture* pRight) const
    {
        return pLeft == pRight || (pLeft && pRight && *pLeft == *pRight);
    }
};

class EkzMaterialConverter_Impl
{
public:
    EkzMaterialConverter_Impl() : mVariants(30), mLayeredTextures(30) {}

    void Clear()
    {
        mVariants.Clear();
        mLayeredTextures.Clear();
        mMadeLayeredTextures.clear();
    }

    // The variant made for each configuration, shared by every polygon, geometry and node
    // that has it.
    EkzHashMap<EkzMaterialConverter::LayerConfig, EkzSurfaceMaterial*, EkzLayerConfigHash,
               EkzNoOpDestruct<EkzSurfaceMaterial*>, EkzLayerConfigEqual>
        mVariants;
    // The one layered texture kept for each distinct combination.
    EkzHashMap<EkzLayeredTexture*, bool, EkzLayeredTextureHash, EkzNoOpDestruct<bool>, EkzLayeredTextureEqual>
        mLayeredTextures;
    // The kept layered texture of each combination of layers this converter merged, keyed by
    // the raw bytes of its (texture, blend mode) pairs: a merge met again costs no new object.
    std::unordered_map<std::string, EkzLayeredTexture*> mMadeLayeredTextures;
};

#endif
