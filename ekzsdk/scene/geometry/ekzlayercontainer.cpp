#include "ekzsdk/scene/geometry/ekzlayercontainer.h"

#include "ekzsdk/scene/geometry/ekzlayerelement.h"

EkzClassId EkzLayerContainer::ClassId;

EkzLayerContainer::EkzLayerContainer(EkzManager& pManager, const char* pName)
    : EkzNodeAttribute(pManager, pName)
{
}

EkzClassId EkzLayerContainer::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzLayerContainer::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzLayerContainer>(pManager, pName, pFrom);
}

void EkzLayerContainer::Destruct(bool pRecursive)
{
    ClearLayers();
    EkzNodeAttribute::Destruct(pRecursive);
}

void EkzLayerContainer::ClearLayers()
{
    // Taken off the list first, so the element's own unregistration finds nothing; nothing
    // is allocated on the way, since objects are destroyed through here.
    while (mLayerElements.GetCount() > 0)
    {
        EkzLayerElement* lElement = mLayerElements.RemoveAt(0);
        if (!lElement)
            continue;
        lElement->Clear();
        lElement->Destroy();
    }
    mLayerElements.Clear();
}

int EkzLayerContainer::AddToLayerElementsList(EkzLayerElement* pElement)
{
    if (!pElement)
        return -1;
    return mLayerElements.Add(pElement);
}

void EkzLayerContainer::RemoveFromLayerElementsList(EkzLayerElement* pElement)
{
    if (!pElement)
        return;
    const int lIndex = mLayerElements.Find(pElement);
    if (lIndex >= 0)
        mLayerElements.RemoveAt(lIndex);
}
