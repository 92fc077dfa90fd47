#ifndef EKZSDK_SCENE_EKZDISPLAYLAYER_H
#define EKZSDK_SCENE_EKZDISPLAYLAYER_H

#include "ekzsdk/core/math/ekzvectortypes.h"
#include "ekzsdk/scene/ekzcollectionexclusive.h"

// Groups scene objects for display: a colour and three switches for its members. An object is
// in one display layer at most.
class EkzDisplayLayer : public EkzCollectionExclusive
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);
    static EkzDisplayLayer* Create(EkzManager* pManager, const char* pName);
    // Connected to the container as its source; null without a container or its manager.
    static EkzDisplayLayer* Create(EkzObject* pContainer, const char* pName);

    // (0.8, 0.8, 0.8).
    static const EkzDouble3 sColorDefault;

    EkzPropertyT<EkzDouble3> Color;
    EkzPropertyT<bool> Show;
    EkzPropertyT<bool> Freeze;
    EkzPropertyT<bool> LODBox;

protected:
    EkzDisplayLayer(EkzManager& pManager, const char* pName);
    ~EkzDisplayLayer() override;
    void ConstructProperties(bool pForceSet) override;

private:
    // The allocator constructs through the root class.
    friend class EkzObject;
};

#endif
