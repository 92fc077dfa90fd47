#ifndef EKZSDK_SCENE_ANIMATION_EKZANIMCURVENODE_H
#define EKZSDK_SCENE_ANIMATION_EKZANIMCURVENODE_H

#include "ekzsdk/core/base/ekzarray.h"
#include "ekzsdk/core/base/ekzstring.h"
#include "ekzsdk/core/ekzobject.h"
#include "ekzsdk/core/ekzproperty.h"
#include "ekzsdk/scene/animation/kfcurve.h"

class EkzAnimCurve;

// Completed with the animation subsystem; for now its class handle, allocator, channels and the
// curves connected to them. The channels are the children of the compound "d", in creation
// order; a channel's curves are its sources of the curve class; the child nodes of a composite
// node are its sources of the curve-node class.
class EkzAnimCurveNode : public EkzObject
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);

    unsigned int GetChannelsCount() const;
    // Invalid when there are fewer channels.
    EkzProperty GetChannel(unsigned int pChannelId) const;
    // The index of the channel with exactly that name; 0 for a null or empty name, -1 when no
    // channel has the name.
    int GetChannelIndex(const char* pChannelName) const;
    // The curve at that position of the channel, looked up on the named node when Find resolves
    // the name, else on this node; null when absent.
    EkzAnimCurve* GetCurve(unsigned int pChannelId, unsigned int pConnectionId = 0,
                           const char* pCurveNodeName = nullptr);
    // None while curves cannot be made.
    EkzAnimCurve* CreateCurve(const char* pCurveNodeName, const char* pChannel);
    // True when the first curve of some channel holds keys; the recursive form also asks the
    // child nodes.
    bool IsAnimated(bool pRecursive = false) const;

    // This node when its name starts the mapped name, else the first node of that name below it,
    // depth first; null for an empty name.
    EkzAnimCurveNode* Find(const char* pName);
    // "Lcl Translation", "Lcl Rotation" and "Lcl Scaling" map to "T", "R" and "S".
    static EkzString CurveNodeNameFrom(const char* pName);

    // How a rotation node interpolates between keys; off for a new node.
    void SetQuaternionInterpolation(EEkzQuatInterpMode pMode);
    EEkzQuatInterpMode GetQuaternionInterpolation() const;

protected:
    EkzAnimCurveNode(EkzManager& pManager, const char* pName);
    void ConstructProperties(bool pForceSet) override;

private:
    // The allocator constructs through the root class.
    friend class EkzObject;

    // pPath holds the nodes being searched, so that child nodes connected into a cycle end the walk.
    static EkzAnimCurveNode* Find(EkzAnimCurveNode* pStart, const EkzString& pName,
                                  EkzArray<EkzAnimCurveNode*>& pPath);
    static bool IsAnimated(const EkzAnimCurveNode* pNode, bool pRecursive,
                           EkzArray<const EkzAnimCurveNode*>& pPath);

    EkzProperty mChannels;
    EEkzQuatInterpMode mQuaternionInterpolation;
};

#endif
