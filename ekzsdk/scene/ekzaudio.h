#ifndef EKZSDK_SCENE_EKZAUDIO_H
#define EKZSDK_SCENE_EKZAUDIO_H

#include "ekzsdk/scene/ekzmediaclip.h"

class EkzScene;

// The media clip of a sound: the media's bit rate, sample rate, channels and duration, and an
// animatable volume inside "AnimFX", the compound that holds the clip's animated effects.
class EkzAudio : public EkzMediaClip
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);
    static EkzAudio* Create(EkzManager* pManager, const char* pName);
    // Connected to the container; null without a container or its manager.
    static EkzAudio* Create(EkzObject* pContainer, const char* pName);
    // Made in the scene's manager and made a source of the scene; null without a scene.
    static EkzAudio* Create(EkzScene* pScene, const char* pName);

    // "AnimFX|Volume"; invalid when either is missing.
    EkzProperty Volume() const;

    // The media values back to 0 and a fresh "AnimFX" with its volume at 0; the clip's own
    // state is left as it is.
    void Reset() override;
    EkzObject& Copy(const EkzObject& pObject) override;

    EkzPropertyT<int> BitRate;
    EkzPropertyT<int> SampleRate;
    EkzPropertyT<unsigned char> Channels;
    EkzPropertyT<EkzTime> Duration;
    EkzProperty AnimFX;

protected:
    EkzAudio(EkzManager& pManager, const char* pName);
    ~EkzAudio() override;
    void Construct(const EkzObject* pFrom) override;
    void ConstructProperties(bool pForceSet) override;

private:
    // The allocator constructs through the root class.
    friend class EkzObject;

    void InitializeAnimFX();
};

#endif
