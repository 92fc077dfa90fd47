#ifndef EKZSDK_SCENE_ANIMATION_EKZANIMLAYER_H
#define EKZSDK_SCENE_ANIMATION_EKZANIMLAYER_H

#include "ekzsdk/scene/ekzcollection.h"

class EkzAnimCurveNode;

// Completed with the animation subsystem; for now its class handle, allocator, creation and the
// curve node creation that properties ask for. A layer is a member of its stack.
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
