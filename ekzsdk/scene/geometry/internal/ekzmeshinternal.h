#ifndef EKZSDK_SCENE_GEOMETRY_INTERNAL_EKZMESHINTERNAL_H
#define EKZSDK_SCENE_GEOMETRY_INTERNAL_EKZMESHINTERNAL_H

// Helpers shared by the mesh's sources; not part of the SDK's interface.
#include "ekzsdk/scene/geometry/ekzlayerelement.h"

namespace EkzMeshInternal
{
inline bool IsIndexed(const EkzLayerElement& pElement)
{
    const EkzLayerElement::EReferenceMode lReference = pElement.GetReferenceMode();
    return lReference == EkzLayerElement::eIndex || lReference == EkzLayerElement::eIndexToDirect;
}

// Removes one entry of any value type; later entries move down, an index outside does nothing.
inline void RemoveEntry(EkzLayerElementArray& pArray, int pIndex)
{
    // Large enough for the widest element value (four doubles).
    alignas(16) unsigned char lItem[64];
    void* lPtr = lItem;
    if (pIndex >= 0 && pIndex < pArray.GetCount())
        pArray.RemoveAt(pIndex, &lPtr, pArray.GetValueType());
}
} // namespace EkzMeshInternal

#endif
