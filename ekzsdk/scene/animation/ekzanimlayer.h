#ifndef EKZSDK_SCENE_ANIMATION_EKZANIMLAYER_H
#define EKZSDK_SCENE_ANIMATION_EKZANIMLAYER_H

#include "ekzsdk/core/ekzpropertytypes.h"
#include "ekzsdk/core/math/ekzvectortypes.h"
#include "ekzsdk/scene/ekzcollection.h"

class EkzAnimCurveNode;

// One layer of a stack: its curve nodes are members, and its properties say how it blends
// with the layers below.
class EkzAnimLayer : public EkzCollection
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);

    // Through the manager's factory; null without a manager, or a container without one. The
    // container form makes the layer a source of the container.
    static EkzAnimLayer* Create(EkzManager* pManager, const char* pName);
    static EkzAnimLayer* Create(EkzObject* pContainer, const char* pName);

    enum EBlendMode
    {
        eBlendAdditive,
        eBlendOverride,
        eBlendOverridePassthrough
    };
    enum ERotationAccumulationMode
    {
        eRotationByLayer,
        eRotationByChannel
    };
    enum EScaleAccumulationMode
    {
        eScaleMultiply,
        eScaleAdditive
    };

    // Back to the default settings; flags and connections stay.
    void Reset();
    // A new curve node animating the property in this layer, made each call; null for an
    // invalid or non-animatable property or a layer outside a scene.
    EkzAnimCurveNode* CreateCurveNode(EkzProperty& pProperty);

    // Properties of that storage type blend as if the layer overrode. eEkzTypeCount sets or
    // clears every type at once but is never reported as bypassed.
    void SetBlendModeBypass(EEkzType pType, bool pState);
    bool GetBlendModeBypass(EEkzType pType);

    virtual EkzAnimLayer* GetAnimLayer();

    EkzPropertyT<double> Weight;
    EkzPropertyT<bool> Mute;
    EkzPropertyT<bool> Solo;
    EkzPropertyT<bool> Lock;
    EkzPropertyT<EkzDouble3> Color;
    EkzPropertyT<int> BlendMode;
    EkzPropertyT<int> RotationAccumulationMode;
    EkzPropertyT<int> ScaleAccumulationMode;

protected:
    EkzAnimLayer(EkzManager& pManager, const char* pName);
    void ConstructProperties(bool pForceSet) override;
    void Destruct(bool pRecursive) override;

private:
    // The allocator constructs through the root class.
    friend class EkzObject;

    EkzPropertyT<EkzULongLong> mBlendModeBypass;
};

#endif
