#ifndef EKZSDK_SCENE_GEOMETRY_EKZLAYER_H
#define EKZSDK_SCENE_GEOMETRY_EKZLAYER_H

#include "ekzsdk/core/base/ekzarray.h"
#include "ekzsdk/scene/geometry/ekzlayerelement.h"
#include "ekzsdk/scene/geometry/ekzlayerelementuserdata.h"

class EkzLayerContainer;
class EkzStream;

// At most one element of each kind for one geometry: 13 non-texture slots (one
// per type 1 to 13), then a UV slot and a texture slot per texture channel 14
// to 30. The plain UV slot (type 6) normally holds the diffuse channel's UV
// element as well.
//
// A layer references its elements without owning them: they are registered
// with, and finally destroyed by, the layer container. The destructor leaves
// them alone; only Clear and Clone destroy what the slots held.
class EkzLayer
{
public:
    explicit EkzLayer(EkzLayerContainer& pOwner);
    virtual ~EkzLayer();

    // The layer object plus the elements' own estimates, looked up for every type
    // both as texture and as UV: a non-texture element counts twice, the diffuse
    // UV element three times.
    virtual int MemoryUsage() const;

    EkzLayerElementNormal* GetNormals();
    const EkzLayerElementNormal* GetNormals() const;
    EkzLayerElementBinormal* GetBinormals();
    const EkzLayerElementBinormal* GetBinormals() const;
    EkzLayerElementTangent* GetTangents();
    const EkzLayerElementTangent* GetTangents() const;
    EkzLayerElementMaterial* GetMaterials();
    const EkzLayerElementMaterial* GetMaterials() const;
    EkzLayerElementPolygonGroup* GetPolygonGroups();
    const EkzLayerElementPolygonGroup* GetPolygonGroups() const;
    EkzLayerElementVertexColor* GetVertexColors();
    const EkzLayerElementVertexColor* GetVertexColors() const;
    EkzLayerElementSmoothing* GetSmoothing();
    const EkzLayerElementSmoothing* GetSmoothing() const;
    EkzLayerElementCrease* GetVertexCrease();
    const EkzLayerElementCrease* GetVertexCrease() const;
    EkzLayerElementCrease* GetEdgeCrease();
    const EkzLayerElementCrease* GetEdgeCrease() const;
    EkzLayerElementHole* GetHole();
    const EkzLayerElementHole* GetHole() const;
    EkzLayerElementUserData* GetUserData();
    const EkzLayerElementUserData* GetUserData() const;
    EkzLayerElementVisibility* GetVisibility();
    const EkzLayerElementVisibility* GetVisibility() const;

    // The previous element is neither destroyed nor released; null empties the
    // slot.
    void SetNormals(EkzLayerElementNormal* pNormals);
    void SetBinormals(EkzLayerElementBinormal* pBinormals);
    void SetTangents(EkzLayerElementTangent* pTangents);
    void SetMaterials(EkzLayerElementMaterial* pMaterials);
    void SetPolygonGroups(EkzLayerElementPolygonGroup* pPolygonGroups);
    void SetVertexColors(EkzLayerElementVertexColor* pVertexColors);
    void SetSmoothing(EkzLayerElementSmoothing* pSmoothing);
    void SetVertexCrease(EkzLayerElementCrease* pCrease);
    void SetEdgeCrease(EkzLayerElementCrease* pCrease);
    void SetHole(EkzLayerElementHole* pHole);
    void SetUserData(EkzLayerElementUserData* pUserData);
    void SetVisibility(EkzLayerElementVisibility* pVisibility);

    // The UV slot of a texture channel (14 to 30); null for any other type.
    EkzLayerElementUV* GetUVs(EkzLayerElement::EType pType = EkzLayerElement::eTextureDiffuse);
    const EkzLayerElementUV* GetUVs(EkzLayerElement::EType pType = EkzLayerElement::eTextureDiffuse) const;
    // The diffuse channel also fills the plain UV slot. Other types are ignored.
    void SetUVs(EkzLayerElementUV* pUVs, EkzLayerElement::EType pType = EkzLayerElement::eTextureDiffuse);

    // The texture slot of a texture channel (14 to 30); null for any other type.
    EkzLayerElementTexture* GetTextures(EkzLayerElement::EType pType);
    const EkzLayerElementTexture* GetTextures(EkzLayerElement::EType pType) const;
    // Counts the slot as one holder of the element and gives it the channel's
    // data type. Storing the element the slot already holds changes nothing.
    // Other types are ignored.
    void SetTextures(EkzLayerElement::EType pType, EkzLayerElementTexture* pTextures);

    // Types 1 to 13: that slot (6 is the plain UV slot). Texture channels: the UV
    // slot with pIsUV, else the texture slot. Null for any other type.
    EkzLayerElement* GetLayerElementOfType(EkzLayerElement::EType pType, bool pIsUV = false);
    const EkzLayerElement* GetLayerElementOfType(EkzLayerElement::EType pType, bool pIsUV = false) const;
    // Stores by the rule of GetLayerElementOfType, without reference counting;
    // type 6 fills only the plain UV slot. An element of a class that does not
    // serve the slot is ignored.
    void SetLayerElementOfType(EkzLayerElement* pElement, EkzLayerElement::EType pType, bool pIsUV = false);
    // A new element with an empty name, registered with the layer's container and
    // stored in its slot; the slot's previous element is left to the container.
    // For user data no element can be made here: the slot's current element is
    // returned. Null for other types.
    EkzLayerElement* CreateLayerElementOfType(EkzLayerElement::EType pType, bool pIsUV = false);

    // The texture channels whose UV slot is set, ascending; the plain UV slot is
    // not counted.
    int GetUVSetCount() const;
    EkzArray<EkzLayerElement::EType> GetUVSetChannels() const;
    EkzArray<const EkzLayerElementUV*> GetUVSets() const;

    // Replaces every slot with a new element copied from pOther's, registered
    // with this layer's container. The copies are made before this layer's own
    // elements are released, so a layer may be cloned from itself or from one
    // that shares its elements.
    void Clone(const EkzLayer& pOther);
    // Empties every slot, clearing and destroying the elements whose last holder
    // this layer is.
    void Clear();

    // The layer record in a geometry's content stream: 47 entries of type,
    // presence byte and element record. False on the first short write or failed
    // element record.
    bool ContentWriteTo(EkzStream& pStream) const;
    // False on the first short read, failed element record or entry out of step;
    // what was read until then is kept.
    bool ContentReadFrom(const EkzStream& pStream);

private:
    EkzLayer(const EkzLayer&) = delete;
    EkzLayer& operator=(const EkzLayer&) = delete;

    bool WriteEntry(EkzStream& pStream, EkzLayerElement::EType pType, bool pIsUV) const;
    bool ReadEntry(const EkzStream& pStream, EkzLayerElement::EType pType, bool pIsUV);

    EkzLayerContainer& mOwner;
    EkzLayerElement* mNonTexture[13];
    EkzLayerElementUV* mUVs[17];
    EkzLayerElementTexture* mTextures[17];
};

#endif
