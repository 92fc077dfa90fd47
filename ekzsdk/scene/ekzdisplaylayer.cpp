/*
 * Creates display layers through the manager's class factory and sets up the four properties each
 * one carries. Both Create overloads ask the manager for an object of ClassId, and
 * ConstructProperties binds the colour and the switches to the new object with their defaults.
 * Exclusive membership comes from the base class.
 */
#include "ekzsdk/scene/ekzdisplaylayer.h"

#include "ekzsdk/core/ekzdatatypes.h"
#include "ekzsdk/core/ekzmanager.h"

EkzClassId EkzDisplayLayer::ClassId;
const EkzDouble3 EkzDisplayLayer::sColorDefault(0.8, 0.8, 0.8);

EkzDisplayLayer::EkzDisplayLayer(EkzManager& pManager, const char* pName)
    : EkzCollectionExclusive(pManager, pName)
{
}

EkzDisplayLayer::~EkzDisplayLayer() {}

EkzClassId EkzDisplayLayer::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzDisplayLayer::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzDisplayLayer>(pManager, pName, pFrom, ePropertiesOnce);
}

EkzDisplayLayer* EkzDisplayLayer::Create(EkzManager* pManager, const char* pName)
{
    return pManager ? static_cast<EkzDisplayLayer*>(pManager->CreateNewObjectFromClassId(ClassId, pName)) : nullptr;
}

EkzDisplayLayer* EkzDisplayLayer::Create(EkzObject* pContainer, const char* pName)
{
    if (!pContainer || !pContainer->GetEkzManager())
        return nullptr;
    return static_cast<EkzDisplayLayer*>(
        pContainer->GetEkzManager()->CreateNewObjectFromClassId(ClassId, pName, pContainer));
}

void EkzDisplayLayer::ConstructProperties(bool pForceSet)
{
    EkzCollectionExclusive::ConstructProperties(pForceSet);
    // A fresh layer is light grey, shown, not frozen and without LODBox: (0.8, 0.8, 0.8), true,
    // false, false.
    Color.StaticInit(this, "Color", EkzColor3DT, sColorDefault, pForceSet);
    Show.StaticInit(this, "Show", EkzBoolDT, true, pForceSet);
    Freeze.StaticInit(this, "Freeze", EkzBoolDT, false, pForceSet);
    LODBox.StaticInit(this, "LODBox", EkzBoolDT, false, pForceSet);
}
