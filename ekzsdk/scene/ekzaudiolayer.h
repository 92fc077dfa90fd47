#ifndef EKZSDK_SCENE_EKZAUDIOLAYER_H
#define EKZSDK_SCENE_EKZAUDIOLAYER_H

#include "ekzsdk/core/math/ekzvectortypes.h"
#include "ekzsdk/scene/ekzcollection.h"

// A collection of audio clips with layer-wide mute, solo, lock, volume and colour.
class EkzAudioLayer : public EkzCollection
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);
    static EkzAudioLayer* Create(EkzManager* pManager, const char* pName);
    // Connected to the container; null without a container or its manager.
    static EkzAudioLayer* Create(EkzObject* pContainer, const char* pName);

    // The five settings back to their defaults.
    void Reset();

    EkzPropertyT<bool> Mute;
    EkzPropertyT<bool> Solo;
    EkzPropertyT<double> Volume;
    EkzPropertyT<bool> Lock;
    EkzPropertyT<EkzDouble3> Color;

protected:
    EkzAudioLayer(EkzManager& pManager, const char* pName);
    ~EkzAudioLayer() override;
    void ConstructProperties(bool pForceSet) override;

private:
    // The allocator constructs through the root class.
    friend class EkzObject;
};

#endif
