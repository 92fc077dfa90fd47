#ifndef EKZSDK_SCENE_ANIMATION_EKZANIMLAYER_H
#define EKZSDK_SCENE_ANIMATION_EKZANIMLAYER_H

#include "ekzsdk/scene/ekzcollection.h"

class EkzAnimCurveNode;

// Completed with the animation subsystem; for now its class handle, allocator and the curve
// node creation that properties ask for.
class EkzAnimLayer : public EkzCollection
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);

    // A new curve node animating the property in this layer; none while curve nodes cannot
    // hold channels.
    EkzAnimCurveNode* CreateCurveNode(EkzProperty& pProperty);

protected:
    EkzAnimLayer(EkzManager& pManager, const char* pName);

private:
    // The allocator constructs through the root class.
    friend class EkzObject;
};

#endif
