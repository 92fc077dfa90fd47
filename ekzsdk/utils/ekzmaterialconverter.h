#ifndef EKZSDK_UTILS_EKZMATERIALCONVERTER_H
#define EKZSDK_UTILS_EKZMATERIALCONVERTER_H

#include "ekzsdk/core/base/ekzarray.h"
#include "ekzsdk/core/base/ekzpair.h"
#include "ekzsdk/scene/geometry/ekzlayerelement.h"
#include "ekzsdk/scene/shading/ekzlayeredtexture.h"

#include <vector>

class EkzGeometry;
class EkzLayer;
class EkzManager;
class EkzMaterialConverter_Impl;
class EkzMesh;
class EkzNode;
class EkzObject;
class EkzScene;
class EkzSurfaceMaterial;
class EkzTexture;

// Moves a scene's textures between their two forms: per-layer texture elements (older files and
// the legacy writers) and textures connected to the channel properties of the node materials.
// Made for one conversion run and destroyed after it; every object it makes belongs to the
// manager and the scene, never to the converter.
class EkzMaterialConverter
{
public:
    // What one layer gives one polygon. Hashed and compared as raw memory: the fields leave
    // no gap between them.
    struct LayerConfig
    {
        LayerConfig();

        EkzSurfaceMaterial* mMaterial;
        EkzTexture* mTextures[EkzLayerElement::sTypeTextureCount];
        EkzLayerElementTexture::EBlendMode mBlendModes[EkzLayerElement::sTypeTextureCount];
        // The material's index among the node's materials; -1 for none.
        int mMaterialOrder;
    };

    typedef EkzArray<EkzPair<EkzTexture*, EkzLayerElementTexture::EBlendMode>> TextureList;
    typedef EkzArray<EkzPair<EkzLayerElementUV*, bool>> UVSetList;

    // A null default material is made, as "DefaultMaterial", when a polygon first needs one.
    explicit EkzMaterialConverter(EkzManager& pManager, EkzSurfaceMaterial* pDefaultMaterial = nullptr);
    ~EkzMaterialConverter();

    // Texture elements to textures connected to material channels. The scene's form is the
    // AND of its nodes'; materials that no node uses any more are destroyed.
    bool ConnectTexturesToMaterials(EkzScene& pScene);
    bool ConnectTexturesToMaterials(EkzNode* pNode);
    // Material channel textures to texture elements; the scene's materials lose their texture
    // connections, except where a node's geometry could not take them.
    bool AssignTexturesToLayerElements(EkzScene& pScene);
    bool AssignTexturesToLayerElements(EkzNode* pNode);

    // Whether the geometry is a mesh whose material and texture elements the conversion can
    // read; by-polygon texture index arrays shorter than the polygon count are lengthened
    // with -1.
    bool HasGoodMappingModes(EkzNode* pNode, EkzGeometry* pGeometry) const;
    bool HasTextures(EkzGeometry* pGeometry) const;
    bool HasPerFaceMaterialMapping(EkzGeometry* pGeometry) const;
    // All-same material and texture elements become by-polygon, repeating their first index
    // (-1 when they have none).
    void ConvertToPerFaceMapping(EkzMesh* pMesh) const;
    // Names unnamed UV sets "UVSet" and a number, and tells each texture of the texture
    // elements the UV set it uses.
    void SetTextureUVSets(EkzGeometry* pGeometry) const;

    // The material the layer gives the polygon; an index of -1 gives the default material.
    EkzSurfaceMaterial* GetMaterial(int pPolygon, EkzLayer* pLayer, EkzNode* pNode, bool pFirstLayer);
    int GetMaterialOrder(int pPolygon, EkzLayer* pLayer, EkzNode* pNode, bool pFirstLayer);
    void GetTextures(int pPolygon, EkzLayer* pLayer, LayerConfig& pConfig) const;
    // Connects the texture to the material's channel property, when the material has it.
    void ConnectTextures(EkzSurfaceMaterial* pMaterial, EkzObject* pTexture, int pChannel) const;

    // The textures of a layered texture with their blend modes, nested layered textures
    // expanded in place (one met again inside itself is left out).
    void GetTextureList(TextureList& pList, EkzLayeredTexture* pTexture) const;
    // The lowest layer from pStartLayer whose texture element of the type is free at the polygon
    // with the blend mode and whose UV set, if any, is the texture's; a new layer when none is.
    EkzLayer* FindLayerForTexture(EkzTexture* pTexture, EkzLayerElement::EType pType,
                                  EkzLayerElementTexture::EBlendMode pBlendMode, EkzGeometry* pGeometry,
                                  int pPolygon, int pStartLayer) const;
    void InitTextureElement(EkzLayerElementTexture* pElement, int pCount,
                            EkzLayerElementTexture::EBlendMode pBlendMode) const;

    EkzMaterialConverter(const EkzMaterialConverter&) = delete;
    EkzMaterialConverter& operator=(const EkzMaterialConverter&) = delete;

private:
    friend class EkzMaterialConverter_Impl;

    enum EAssignResult
    {
        eAssignDone,
        eAssignFailed,
        // The node has materials but its geometry no material element to place their textures.
        eAssignNoPlace
    };

    // A Phong named after the node carries the textures of a geometry without materials.
    void AddDefaultPhong(EkzNode& pNode, EkzGeometry& pGeometry);
    EAssignResult AssignNode(EkzNode* pNode);
    // The (texture, blend mode) list of each channel of the material.
    std::vector<TextureList> ChannelTextures(EkzSurfaceMaterial& pMaterial) const;

    EkzManager& mManager;
    EkzSurfaceMaterial* mDefaultMaterial;
    EkzMaterialConverter_Impl* mImpl;
};

// The blend mode of the same name in the other enumeration; eNormal for a value outside both.
EkzLayeredTexture::EBlendMode ConvertLETBlendMode(EkzLayerElementTexture::EBlendMode pMode);
EkzLayerElementTexture::EBlendMode ConvertLTBlendMode(EkzLayeredTexture::EBlendMode pMode);
// The first entry whose UV set is named like the texture's "UVSet"; -1 for none.
int GetUVSetForTexture(const EkzMaterialConverter::UVSetList& pUVSets, EkzTexture* pTexture);

#endif
