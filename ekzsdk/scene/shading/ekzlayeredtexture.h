#ifndef EKZSDK_SCENE_SHADING_EKZLAYEREDTEXTURE_H
#define EKZSDK_SCENE_SHADING_EKZLAYEREDTEXTURE_H

#include "ekzsdk/core/base/ekzarray.h"
#include "ekzsdk/scene/shading/ekztexture.h"

// A stack of the textures connected to it as sources. Each input has a blend mode and an alpha,
// kept in a record at the input's index among the texture sources.
class EkzLayeredTexture : public EkzTexture
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);

    static EkzLayeredTexture* Create(EkzManager* pManager, const char* pName);
    // Connected to the container; null without a container or its manager.
    static EkzLayeredTexture* Create(EkzObject* pContainer, const char* pName);

    enum EBlendMode : int
    {
        eTranslucent = 0,
        eAdditive = 1,
        eModulate = 2,
        eModulate2 = 3,
        eOver = 4,
        eNormal = 5,
        eDissolve = 6,
        eDarken = 7,
        eColorBurn = 8,
        eLinearBurn = 9,
        eDarkerColor = 10,
        eLighten = 11,
        eScreen = 12,
        eColorDodge = 13,
        eLinearDodge = 14,
        eLighterColor = 15,
        eSoftLight = 16,
        eHardLight = 17,
        eVividLight = 18,
        eLinearLight = 19,
        ePinLight = 20,
        eHardMix = 21,
        eDifference = 22,
        eExclusion = 23,
        eSubtract = 24,
        eDivide = 25,
        eHue = 26,
        eSaturation = 27,
        eColor = 28,
        eLuminosity = 29,
        eOverlay = 30,
        eBlendModeCount = 31
    };

    struct InputData
    {
        EBlendMode mBlendMode;
        double mAlpha;
    };

    EkzObject& Copy(const EkzObject& pObject) override;
    // The very same inputs with the same blend modes (alphas aside), then the texture's equality.
    bool operator==(const EkzLayeredTexture& pTexture) const;
    bool operator!=(const EkzLayeredTexture& pTexture) const { return !(*this == pTexture); }

    // False for an index without a record or a negative mode.
    bool SetTextureBlendMode(int pIndex, EBlendMode pMode);
    bool GetTextureBlendMode(int pIndex, EBlendMode& pMode) const;
    // False for an index without a record or an alpha outside 0 to 1.
    bool SetTextureAlpha(int pIndex, double pAlpha);
    bool GetTextureAlpha(int pIndex, double& pAlpha) const;

    // The number of layer records, and a resize for readers: new records start zeroed.
    int GetLayerRecordCount() const;
    void SetLayerRecordCount(int pCount);

protected:
    EkzLayeredTexture(EkzManager& pManager, const char* pName);
    ~EkzLayeredTexture() override;
    // Keeps one record per texture source.
    bool ConnectNotify(const EkzConnectEvent& pEvent) override;

    // Moves the later records down; an index without a record removes nothing.
    bool RemoveInputData(int pIndex);

private:
    bool HasRecord(int pIndex) const;

    EkzArray<InputData> mInputData;

    // The allocator constructs through the root class.
    friend class EkzObject;
};

#endif
