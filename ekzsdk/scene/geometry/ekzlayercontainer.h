#ifndef EKZSDK_SCENE_GEOMETRY_EKZLAYERCONTAINER_H
#define EKZSDK_SCENE_GEOMETRY_EKZLAYERCONTAINER_H

#include "ekzsdk/core/base/ekzarray.h"
#include "ekzsdk/scene/geometry/ekzlayerelement.h"
#include "ekzsdk/scene/geometry/ekznodeattribute.h"

class EkzLayer;
class EkzNode;
class EkzSurfaceMaterial;
class EkzTexture;

// The node attribute that owns the ordered layers of a geometry and every layer element made
// for it. Layers reference elements; the container disposes of them in ClearLayers.
class EkzLayerContainer : public EkzNodeAttribute
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);
    static EkzLayerContainer* Create(EkzManager* pManager, const char* pName);
    static EkzLayerContainer* Create(EkzObject* pContainer, const char* pName);

    EkzObject& Copy(const EkzObject& pObject) override;
    void SetDocument(EkzDocument* pDocument) override;
    bool ConnectNotify(const EkzConnectEvent& pEvent) override;
    EType GetAttributeType() const override;

    // The new layer's index; -1 when the list cannot grow.
    int CreateLayer();
    // Destroys the layers, then every listed element exactly once, whatever number of this
    // container's layers held it. An element that a layer of another container still holds
    // stays alive without an owner, and that layer's container frees it.
    void ClearLayers();
    int GetLayerCount() const;
    int GetLayerCount(EkzLayerElement::EType pType, bool pUVCount = false) const;
    EkzLayer* GetLayer(int pIndex);
    const EkzLayer* GetLayer(int pIndex) const;
    // The n-th layer that holds an element of the type.
    int GetLayerIndex(int pRequestedN, EkzLayerElement::EType pType, bool pIsUV = false) const;
    EkzLayer* GetLayer(int pRequestedN, EkzLayerElement::EType pType, bool pIsUV = false);
    const EkzLayer* GetLayer(int pRequestedN, EkzLayerElement::EType pType, bool pIsUV = false) const;
    // The layer's rank among those that hold the type; -1 when it holds none.
    int GetLayerTypedIndex(int pGlobalIndex, EkzLayerElement::EType pType, bool pIsUV = false) const;
    bool ConvertDirectToIndexToDirect(int pLayerIndex);

    // Called by the elements when their owner is set: the position, -1 for null.
    int AddToLayerElementsList(EkzLayerElement* pElement);
    // Removes the first occurrence; nothing for null or an element not listed.
    void RemoveFromLayerElementsList(EkzLayerElement* pElement);
    // Empties every slot of these layers that holds the element and gives back their holds; the
    // element is freed once no other holder is left. Nothing for null.
    void DestroyLayerElement(EkzLayerElement* pElement);

    // Entry points of the older readers and writers.
    EkzTexture* GT(int pIndex, unsigned int pLayer, EkzLayerElement::EType pType);
    int GTI(const char* pName, unsigned int pLayer, EkzLayerElement::EType pType);
    int GTC(unsigned int pLayer, EkzLayerElement::EType pType);
    EkzSurfaceMaterial* GM(int pIndex, unsigned int pLayer, EkzNode* pNode = nullptr);
    int GMI(const char* pName, unsigned int pLayer, EkzNode* pNode = nullptr);
    int GMC(unsigned int pLayer, EkzNode* pNode = nullptr);
    int AT(EkzTexture* pTexture, unsigned int pLayer, EkzLayerElement::EType pType);
    int AM(EkzSurfaceMaterial* pMaterial, unsigned int pLayer, EkzNode* pNode = nullptr,
           bool pUseLayer = false);

    // The layers replaced by copies of the other's (the geometry converters carry them to a
    // new geometry of another kind).
    void CopyLayers(const EkzLayerContainer* pLayerContainer);

protected:
    EkzLayerContainer(EkzManager& pManager, const char* pName);
    ~EkzLayerContainer() override;
    void Destruct(bool pRecursive) override;

private:
    // The allocator constructs through the root class.
    friend class EkzObject;

    EkzNode* UsedBy(EkzNode* pNode) const;
    bool EnsureLayer(unsigned int pLayer);

    EkzArray<EkzLayer*> mLayerArray;
    EkzArray<EkzLayerElement*> mLayerElements;
};

#endif
