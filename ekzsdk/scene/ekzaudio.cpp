/*
 * Makes audio clips through the manager, builds their properties and puts the media values back on
 * reset. The property step and Reset share InitializeAnimFX, which replaces the whole effects
 * compound, so Volume() looks its property up by name on each call instead of keeping a handle.
 */
#include "ekzsdk/scene/ekzaudio.h"

#include "ekzsdk/core/ekzdatatypes.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/scene/ekzscene.h"

EkzClassId EkzAudio::ClassId;

namespace
{
const char* const gsVolume = "Volume";
} // namespace

EkzAudio::EkzAudio(EkzManager& pManager, const char* pName) : EkzMediaClip(pManager, pName) {}

EkzAudio::~EkzAudio() {}

EkzClassId EkzAudio::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzAudio::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzAudio>(pManager, pName, pFrom);
}

EkzAudio* EkzAudio::Create(EkzManager* pManager, const char* pName)
{
    return pManager ? static_cast<EkzAudio*>(pManager->CreateNewObjectFromClassId(ClassId, pName)) : nullptr;
}

EkzAudio* EkzAudio::Create(EkzObject* pContainer, const char* pName)
{
    if (!pContainer || !pContainer->GetEkzManager())
        return nullptr;
    return static_cast<EkzAudio*>(
        pContainer->GetEkzManager()->CreateNewObjectFromClassId(ClassId, pName, pContainer));
}

EkzAudio* EkzAudio::Create(EkzScene* pScene, const char* pName)
{
    if (!pScene)
        return nullptr;
    // A scene without a manager makes this call give null, hence the test before the clip is
    // connected.
    EkzAudio* lAudio = Create(pScene->GetEkzManager(), pName);
    if (lAudio)
        pScene->RootProperty.ConnectSrcObject(lAudio, EkzConnection::eNone);
    return lAudio;
}

void EkzAudio::Construct(const EkzObject* pFrom)
{
    EkzMediaClip::Construct(pFrom);
    Init();
}

void EkzAudio::ConstructProperties(bool pForceSet)
{
    EkzMediaClip::ConstructProperties(pForceSet);
    BitRate.StaticInit(this, "BitRate", EkzIntDT, 0, pForceSet);
    SampleRate.StaticInit(this, "SampleRate", EkzIntDT, 0, pForceSet);
    Channels.StaticInit(this, "Channels", EkzUCharDT, static_cast<unsigned char>(0), pForceSet);
    Duration.StaticInit(this, "Duration", EkzTimeDT, EkzTime(0), pForceSet);
    InitializeAnimFX();
}

void EkzAudio::InitializeAnimFX()
{
    // The compound of an earlier call goes first, children included, so that the clip does not end
    // up with two. A handle taken from Volume() before a Reset belongs to the destroyed compound
    // and has to be fetched again.
    if (AnimFX.IsValid())
        AnimFX.DestroyRecursively();
    AnimFX = EkzProperty::Create(this, EkzCompoundDT, "AnimFX");
    // After a failed creation AnimFX stays invalid, and Volume() then answers with an invalid
    // property.
    if (!AnimFX.IsValid())
        return;
    EkzPropertyT<double> lVolume = EkzProperty::Create(AnimFX, EkzDoubleDT, gsVolume);
    if (lVolume.IsValid())
    {
        lVolume.ModifyFlag(EkzPropertyFlags::eAnimatable, true);
        lVolume.Set(0.0);
    }
}

EkzProperty EkzAudio::Volume() const
{
    if (!AnimFX.IsValid())
        return EkzProperty();
    return AnimFX.Find(gsVolume, true);
}

void EkzAudio::Reset()
{
    BitRate.Set(0);
    SampleRate.Set(0);
    Channels.Set(static_cast<unsigned char>(0));
    Duration.Set(EkzTime(0));
    InitializeAnimFX();
}

EkzObject& EkzAudio::Copy(const EkzObject& pObject)
{
    // An object that Copyable refuses changes nothing here, and the caller gets this clip back
    // without any sign of the refusal.
    if (Copyable(pObject))
        EkzMediaClip::Copy(pObject);
    return *this;
}
