/*
 * Makes audio layers through the manager and gives them five layer-wide settings on top of what
 * the collection holds. ConstructProperties and Reset take their values from the same constants,
 * so a reset layer has the settings of a new one.
 */
#include "ekzsdk/scene/ekzaudiolayer.h"

#include "ekzsdk/core/ekzdatatypes.h"
#include "ekzsdk/core/ekzmanager.h"

EkzClassId EkzAudioLayer::ClassId;

namespace
{
// Used both when the properties are built and by Reset; a default changed here changes in both
// places.
const bool gsMuteDefault = false;
const bool gsSoloDefault = false;
const bool gsLockDefault = false;
const double gsVolumeDefault = 0.0;
const EkzDouble3 gsColorDefault(0.8, 0.8, 0.8);
} // namespace

EkzAudioLayer::EkzAudioLayer(EkzManager& pManager, const char* pName) : EkzCollection(pManager, pName) {}

EkzAudioLayer::~EkzAudioLayer() {}

EkzClassId EkzAudioLayer::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzAudioLayer::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzAudioLayer>(pManager, pName, pFrom, ePropertiesOnce);
}

EkzAudioLayer* EkzAudioLayer::Create(EkzManager* pManager, const char* pName)
{
    return pManager ? static_cast<EkzAudioLayer*>(pManager->CreateNewObjectFromClassId(ClassId, pName)) : nullptr;
}

EkzAudioLayer* EkzAudioLayer::Create(EkzObject* pContainer, const char* pName)
{
    if (!pContainer || !pContainer->GetEkzManager())
        return nullptr;
    return static_cast<EkzAudioLayer*>(
        pContainer->GetEkzManager()->CreateNewObjectFromClassId(ClassId, pName, pContainer));
}

void EkzAudioLayer::ConstructProperties(bool pForceSet)
{
    EkzCollection::ConstructProperties(pForceSet);
    Mute.StaticInit(this, "Mute", EkzBoolDT, gsMuteDefault, pForceSet);
    Solo.StaticInit(this, "Solo", EkzBoolDT, gsSoloDefault, pForceSet);
    Lock.StaticInit(this, "Lock", EkzBoolDT, gsLockDefault, pForceSet);
    // Volume alone among the five is given the animatable flag.
    Volume.StaticInit(this, "Volume", EkzDoubleDT, gsVolumeDefault, pForceSet, EkzPropertyFlags::eAnimatable);
    Color.StaticInit(this, "Color", EkzColor3DT, gsColorDefault, pForceSet);
}

// Writes the five settings and nothing else: the members of the collection stay in the layer.
void EkzAudioLayer::Reset()
{
    Mute.Set(gsMuteDefault);
    Solo.Set(gsSoloDefault);
    Lock.Set(gsLockDefault);
    Volume.Set(gsVolumeDefault);
    Color.Set(gsColorDefault);
}
