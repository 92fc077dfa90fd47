/*
 * Stores the multi-layer flag of a deformer and supplies the defaults for its kind and type flags,
 * which derived classes can override. Both Create calls hand ClassId to the manager, which makes
 * the object; nothing here constructs one directly.
 */
#include "ekzsdk/scene/geometry/ekzdeformer.h"

#include "ekzsdk/core/ekzmanager.h"

EkzClassId EkzDeformer::ClassId;

EkzDeformer::EkzDeformer(EkzManager& pManager, const char* pName)
    : EkzObject(pManager, pName), mMultiLayer(false)
{
}

EkzDeformer::~EkzDeformer() {}

EkzClassId EkzDeformer::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzDeformer::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzDeformer>(pManager, pName, pFrom, ePropertiesOnce);
}

EkzDeformer* EkzDeformer::Create(EkzManager* pManager, const char* pName)
{
    return pManager ? static_cast<EkzDeformer*>(pManager->CreateNewObjectFromClassId(ClassId, pName))
                    : nullptr;
}

EkzDeformer* EkzDeformer::Create(EkzObject* pContainer, const char* pName)
{
    if (!pContainer || !pContainer->GetEkzManager())
        return nullptr;
    return static_cast<EkzDeformer*>(
        pContainer->GetEkzManager()->CreateNewObjectFromClassId(ClassId, pName, pContainer));
}

void EkzDeformer::Construct(const EkzObject* pFrom)
{
    EkzObject::Construct(pFrom);
}

void EkzDeformer::SetMultiLayer(bool pMultiLayer)
{
    mMultiLayer = pMultiLayer;
}

bool EkzDeformer::GetMultiLayer() const
{
    return mMultiLayer;
}

EkzStringList EkzDeformer::GetTypeFlags() const
{
    return EkzStringList();
}

// A derived class that keeps this answer is still found by EkzGeometry's untyped walks, but no
// search for skins, blend shapes or vertex caches will match it.
EkzDeformer::EDeformerType EkzDeformer::GetDeformerType() const
{
    return eUnknown;
}
