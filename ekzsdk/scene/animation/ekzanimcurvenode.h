#ifndef EKZSDK_SCENE_ANIMATION_EKZANIMCURVENODE_H
#define EKZSDK_SCENE_ANIMATION_EKZANIMCURVENODE_H

#include "ekzsdk/core/ekzobject.h"

class EkzAnimCurve;

// Completed with the animation subsystem; for now its class handle, allocator and the channel
// and curve lookups that properties ask for, on a node that has no channels yet.
class EkzAnimCurveNode : public EkzObject
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);

    // The index of the channel with exactly that name; 0 for a null or empty name, -1 when no
    // channel has the name.
    int GetChannelIndex(const char* pChannelName) const;
    // The curve at that position of the channel, looked up on the named sub-node when there is
    // one; null when absent.
    EkzAnimCurve* GetCurve(unsigned int pChannelId, unsigned int pConnectionId = 0,
                           const char* pCurveNodeName = nullptr);
    EkzAnimCurve* CreateCurve(const char* pCurveNodeName, const char* pChannel);
    // True when some channel's first curve holds keys.
    bool IsAnimated(bool pRecursive = false) const;

protected:
    EkzAnimCurveNode(EkzManager& pManager, const char* pName);

private:
    // The allocator constructs through the root class.
    friend class EkzObject;
};

#endif
