#ifndef EKZSDK_SCENE_GEOMETRY_EKZLAYERCONTAINER_H
#define EKZSDK_SCENE_GEOMETRY_EKZLAYERCONTAINER_H

#include "ekzsdk/core/base/ekzarray.h"
#include "ekzsdk/scene/geometry/ekznodeattribute.h"

class EkzLayerElement;

// Completed with the geometry and deformers subsystem; for now its class handle, allocator and
// the list of the layer elements it owns.
class EkzLayerContainer : public EkzNodeAttribute
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);

    // Clears every element still listed, gives up the container's hold on it and empties the
    // list; an element that other holders still count stays alive without an owner.
    void ClearLayers();

    // Called by the elements when their owner is set: the position, -1 for null.
    int AddToLayerElementsList(EkzLayerElement* pElement);
    // Removes the first occurrence; nothing for null or an element not listed.
    void RemoveFromLayerElementsList(EkzLayerElement* pElement);

protected:
    EkzLayerContainer(EkzManager& pManager, const char* pName);
    void Destruct(bool pRecursive) override;

private:
    // The allocator constructs through the root class.
    friend class EkzObject;

    EkzArray<EkzLayerElement*> mLayerElements;
};

#endif
