/*
 * Supplies what a concrete sub-deformer inherits: creation through the manager, an empty flag
 * list, an unknown kind and a multi-layer flag that is stored and read back but steers nothing
 * here.
 */
#include "ekzsdk/scene/geometry/ekzsubdeformer.h"

#include "ekzsdk/core/ekzmanager.h"

EkzClassId EkzSubDeformer::ClassId;

EkzSubDeformer::EkzSubDeformer(EkzManager& pManager, const char* pName)
    : EkzObject(pManager, pName), mMultiLayer(false)
{
}

EkzSubDeformer::~EkzSubDeformer() {}

EkzClassId EkzSubDeformer::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzSubDeformer::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzSubDeformer>(pManager, pName, pFrom, ePropertiesOnce);
}

EkzSubDeformer* EkzSubDeformer::Create(EkzManager* pManager, const char* pName)
{
    // The cast relies on ClassId creating this class or one derived from it.
    return pManager ? static_cast<EkzSubDeformer*>(pManager->CreateNewObjectFromClassId(ClassId, pName))
                    : nullptr;
}

EkzSubDeformer* EkzSubDeformer::Create(EkzObject* pContainer, const char* pName)
{
    if (!pContainer || !pContainer->GetEkzManager())
        return nullptr;
    return static_cast<EkzSubDeformer*>(
        pContainer->GetEkzManager()->CreateNewObjectFromClassId(ClassId, pName, pContainer));
}

void EkzSubDeformer::Construct(const EkzObject* pFrom)
{
    // Only the base part is set up here; mMultiLayer keeps the false from the constructor.
    EkzObject::Construct(pFrom);
}

void EkzSubDeformer::SetMultiLayer(bool pMultiLayer)
{
    mMultiLayer = pMultiLayer;
}

bool EkzSubDeformer::GetMultiLayer() const
{
    return mMultiLayer;
}

EkzStringList EkzSubDeformer::GetTypeFlags() const
{
    return EkzStringList();
}

EkzSubDeformer::EType EkzSubDeformer::GetSubDeformerType() const
{
    // A derived class reports this until it overrides the method, so code that branches on the
    // kind must expect it.
    return eUnknown;
}
