#ifndef EKZSDK_SCENE_ANIMATION_EKZANIMCURVENODE_H
#define EKZSDK_SCENE_ANIMATION_EKZANIMCURVENODE_H

#include "ekzsdk/core/base/ekzarray.h"
#include "ekzsdk/core/base/ekzstring.h"
#include "ekzsdk/core/base/ekztime.h"
#include "ekzsdk/core/ekzobject.h"
#include "ekzsdk/core/ekzproperty.h"
#include "ekzsdk/scene/animation/kfcurve.h"

class EkzAnimCurve;
class EkzAnimStack;
class EkzScene;
class KFCurveNode;

// Connects curves to an animated property. The channels are the children of the compound "d",
// in creation order, one per scalar component of the value; a channel's curves are its sources
// of the curve class, the first of them animating it. The child nodes of a composite node are
// its sources of the curve-node class.
class EkzAnimCurveNode : public EkzObject
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);

    static EkzAnimCurveNode* Create(EkzManager* pManager, const char* pName);
    // Made in the container's manager and connected as a source of the container.
    static EkzAnimCurveNode* Create(EkzObject* pContainer, const char* pName);
    // A node of the scene whose channels mirror the property's components and static value;
    // not yet connected to the property or to a layer.
    static EkzAnimCurveNode* CreateTypedCurveNode(EkzProperty& pProperty, EkzScene* pScene);

    EkzObject& Copy(const EkzObject& pObject) override;

    // True with a child node, no curve on the root property and no channel.
    bool IsComposite() const;
    // This node when its name starts the mapped name, else the first node of that name below it,
    // depth first; null for an empty name.
    EkzAnimCurveNode* Find(const char* pName);
    // "Lcl Translation", "Lcl Rotation" and "Lcl Scaling" map to "T", "R" and "S".
    static EkzString CurveNodeNameFrom(const char* pName);

    // -----------------------------------------------------------------------------------------
    // Channels.

    unsigned int GetChannelsCount() const;
    // The index of the channel with exactly that name; 0 for a null or empty name, -1 when no
    // channel has the name.
    int GetChannelIndex(const char* pChannelName) const;
    // Empty outside 0 to count-1.
    EkzString GetChannelName(int pChannelId) const;
    // The first channel for a null name, invalid for the empty name.
    EkzProperty GetChannel(const char* pChannelName) const;
    // Invalid when there are fewer channels.
    EkzProperty GetChannel(unsigned int pChannelId) const;
    // Keeps GetChannel(0) from reading as a null name; invalid below 0.
    EkzProperty GetChannel(int pChannelId) const
    {
        return pChannelId < 0 ? EkzProperty() : GetChannel(static_cast<unsigned int>(pChannelId));
    }
    // Destroys the channels added after the typed ones.
    void ResetChannels();

    // False for a null or empty name or one already used. T is double or EkzString.
    template <typename T> bool AddChannel(const char* pChnlName, T const& pValue);
    template <typename T> T GetChannelValue(const char* pChnlName, T pInitVal);
    template <typename T> T GetChannelValue(unsigned int pChnlId, T pInitVal);
    template <typename T> bool SetChannelValue(const char* pChnlName, T pValue);
    template <typename T> bool SetChannelValue(unsigned int pChnlId, T pValue);

    // -----------------------------------------------------------------------------------------
    // Curves on channels. The optional node name selects the node Find resolves, else this one.

    // In front, the curve becomes the channel's first.
    bool ConnectToChannel(EkzAnimCurve* pCurve, const char* pChnl, bool pInFront = false);
    bool ConnectToChannel(EkzAnimCurve* pCurve, unsigned int pChnlId, bool pInFront = false);
    bool DisconnectFromChannel(EkzAnimCurve* pCurve, unsigned int pChnlId);
    int GetCurveCount(unsigned int pChannelId, const char* pCurveNodeName = nullptr);
    // The curve at that position of the channel, or null.
    EkzAnimCurve* GetCurve(unsigned int pChannelId, unsigned int pConnectionId = 0,
                           const char* pCurveNodeName = nullptr);
    // A new curve of this node's scene on the channel of the node the name finds, starting at
    // this node's channel value; null when the name finds no node or the channel is missing.
    EkzAnimCurve* CreateCurve(const char* pCurveNodeName, const char* pChannel);
    EkzAnimCurve* CreateCurve(const char* pCurveNodeName, unsigned int pChannelId = 0);

    // True when the first curve of some channel holds keys; the recursive form also asks the
    // child nodes.
    bool IsAnimated(bool pRecursive = false) const;
    // Widens the span by the child nodes' intervals and those of the channels' first curves.
    bool GetAnimationInterval(EkzTimeSpan& pTimeInterval) const;

    // One value per channel into pData, which holds at least GetChannelsCount doubles.
    void Evaluate(double* pData, EkzTime pTime);
    // The same with the room given: writes at most pCapacity values and returns the channel
    // count, so that a caller whose buffer was short can grow it and ask again.
    int Evaluate(double* pData, int pCapacity, EkzTime pTime);
    // The checked form: false for a missing node or array, or one shorter than the channels.
    static bool EvaluateChannels(EkzAnimCurveNode* pCurveNode, double* pData, unsigned int pCount,
                                 EkzTime pTime);

    // How a rotation node interpolates between keys; off for a new node. False above 4.
    bool SetQuaternionInterpolation(unsigned short pVal);
    EEkzQuatInterpMode GetQuaternionInterpolation() const;

    // -----------------------------------------------------------------------------------------
    // The engine's node tree mirroring the channels, sharing the curves' records.

    // Rebuilt at each call; with pNoCreate an absent one is not made.
    KFCurveNode* GetKFCurveNode(bool pNoCreate = false);
    // Empties the mirror; records belonging to curves are left alone.
    void ResetKFCurveNode();
    void ReleaseKFCurveNode();
    // The legacy node as it stands, layers and time warp included, without rebuilding it.
    KFCurveNode* GetCachedKFCurveNode() const
    {
        const KFMirror* lMirror = Mirror();
        return lMirror ? lMirror->mNode : nullptr;
    }
    void SetKFCurveNodeLayerType(EkzProperty& pProperty);
    int GetKFCurveNodeLayerType() const { return mKFCurveNodeLayerType; }
    // Engine default values into the channels; the channel count.
    unsigned int SyncChannelsWithKFCurve();
    static void SyncKFCurveValue(EkzAnimCurve* pCurve, double pVal);
    // The channel's record now belongs to someone else; nothing outside the flags.
    void ReleaseOwnershipOfKFCurve(int pIndex);

protected:
    EkzAnimCurveNode(EkzManager& pManager, const char* pName);
    void Construct(const EkzObject* pFrom) override;
    void ConstructProperties(bool pForceSet) override;
    void Destruct(bool pRecursive) override;
    bool ConnectNotify(const EkzConnectEvent& pEvent) override;

private:
    // The allocator constructs through the root class.
    friend class EkzObject;

    // pPath holds the nodes being searched, so that child nodes connected into a cycle end the walk.
    static EkzAnimCurveNode* Find(EkzAnimCurveNode* pStart, const EkzString& pName,
                                  EkzArray<EkzAnimCurveNode*>& pPath);
    static bool IsAnimated(const EkzAnimCurveNode* pNode, bool pRecursive,
                           EkzArray<const EkzAnimCurveNode*>& pPath);
    static bool GetAnimationInterval(const EkzAnimCurveNode* pNode, EkzTimeSpan& pTimeInterval,
                                     EkzArray<const EkzAnimCurveNode*>& pPath);
    bool ConnectToChannel(EkzAnimCurve* pCurve, EkzProperty pChannel, bool pInFront);
    EkzAnimCurve* CreateCurveOn(EkzAnimCurveNode* pNode, EkzProperty pChannel, const EkzProperty& pOwnChannel);
    // The engine record a channel's first curve holds, or null when it is not keyframe-backed.
    KFCurve* ChannelRecord(unsigned int pChannelId);
    // The channels and the first curve of each, kept for evaluation. Any connection change of
    // the node or of one of its channels and every channel change through the node drop them, and
    // so does a channel count that GetChannelsCount finds changed.
    void RefreshChannelCurves();
    void ForgetChannelCurves() const { mChannelCurvesValid = false; }

    // The legacy node and which of its records it made itself, one flag a channel.
    struct KFMirror
    {
        KFCurveNode* mNode;
        unsigned char* mOwned;
        int mOwnedCount;
    };

    // Ordered by size: the small members share the word after the channels handle.
    EkzProperty mChannels;
    unsigned char mTypedChannelCount;
    mutable bool mChannelCurvesValid;
    unsigned short mQuaternionInterpolation;
    int mKFCurveNodeLayerType;
    // Made with the first legacy node and kept in the object's extras: most curve nodes never
    // have one.
    KFMirror* Mirror() const { return static_cast<KFMirror*>(GetClassExtra()); }
    // One entry per channel, with the key hint its evaluations start from.
    struct ChannelEntry
    {
        EkzAnimCurve* mCurve;
        EkzPropertyHandle mHandle;
        int mHint;
    };
    EkzArray<ChannelEntry> mChannelCurves;
};

// Every curve of every channel of every curve node of every layer of the stack, in that order;
// a curve reached twice is listed twice. The array is emptied first.
void GetAllAnimCurves(EkzAnimStack* pAnimStack, EkzArray<EkzAnimCurve*>& pCurves);
// The same, limited to the curve nodes of the object's properties.
void GetAllAnimCurves(EkzObject* pObj, EkzAnimStack* pAnimStack, EkzArray<EkzAnimCurve*>& pCurves);

#endif
