/*
 * Groups the channels of one animated property under a compound property, connects curves to them
 * and evaluates them all at a given time. The direct children of mChannels are the channels, in
 * index order, and the first curve connected to a channel drives it; a channel without a curve
 * supplies its stored value. Evaluation runs on a cached list of channels and curves, which is
 * dropped when connections or channels change and rebuilt on the next evaluation. With quaternion
 * interpolation on, values come from a legacy KFCurveNode instead. Nodes can also nest, and the
 * recursive searches carry the current path to survive cycles.
 */
#include "ekzsdk/scene/animation/ekzanimcurvenode.h"

#include "ekzsdk/core/arch/ekzalloc.h"
#include "ekzsdk/core/ekzdatatypes.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzpropertytypes.h"
#include "ekzsdk/core/ekzquery.h"
#include "ekzsdk/core/math/ekzvectortypes.h"
#include "ekzsdk/scene/animation/ekzanimcurve.h"
#include "ekzsdk/scene/animation/ekzanimevaluator.h"
#include "ekzsdk/scene/animation/ekzanimlayer.h"
#include "ekzsdk/scene/animation/ekzanimstack.h"
#include "ekzsdk/scene/animation/kfcurvenode.h"
#include "ekzsdk/scene/ekzscene.h"

#include <cstdint>
#include <cstring>

EkzClassId EkzAnimCurveNode::ClassId;

namespace
{
// Channel names of the multi-component types: 2, 3 and 4 components, then a 4x4 matrix.
const char* const sMultiComponentChannelName[4][16] = {
    {"X", "Y", "-", "-", "-", "-", "-", "-", "-", "-", "-", "-", "-", "-", "-", "-"},
    {"X", "Y", "Z", "-", "-", "-", "-", "-", "-", "-", "-", "-", "-", "-", "-", "-"},
    {"X", "Y", "Z", "W", "-", "-", "-", "-", "-", "-", "-", "-", "-", "-", "-", "-"},
    {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "A", "B", "C", "D", "E", "F"},
};

EkzCriteria CurveCriteria()
{
    return EkzCriteria::ObjectType(EkzAnimCurve::ClassId);
}

EkzCriteria NodeCriteria()
{
    return EkzCriteria::ObjectType(EkzAnimCurveNode::ClassId);
}

// Further curves on the channel are ignored by evaluation, IsAnimated and GetAnimationInterval,
// which all come through here. The order of connections therefore decides which curve counts.
EkzAnimCurve* FirstCurve(const EkzProperty& pChannel)
{
    return pChannel.IsValid() ? static_cast<EkzAnimCurve*>(pChannel.GetSrcObject(CurveCriteria(), 0)) : nullptr;
}

EkzAnimCurveNode* ChildNode(const EkzAnimCurveNode* pNode, int pIndex)
{
    return static_cast<EkzAnimCurveNode*>(pNode->RootProperty.GetSrcObject(NodeCriteria(), pIndex));
}
} // namespace

EkzAnimCurveNode::EkzAnimCurveNode(EkzManager& pManager, const char* pName)
    : EkzObject(pManager, pName), mTypedChannelCount(0), mChannelCurvesValid(false),
      mQuaternionInterpolation(eQuatInterpOff), mKFCurveNodeLayerType(0)
{
}

EkzClassId EkzAnimCurveNode::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzAnimCurveNode::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzAnimCurveNode>(pManager, pName, pFrom, ePropertiesOnce);
}

EkzAnimCurveNode* EkzAnimCurveNode::Create(EkzManager* pManager, const char* pName)
{
    if (!pManager)
        return nullptr;
    return static_cast<EkzAnimCurveNode*>(pManager->CreateNewObjectFromClassId(ClassId, pName));
}

EkzAnimCurveNode* EkzAnimCurveNode::Create(EkzObject* pContainer, const char* pName)
{
    EkzManager* lManager = pContainer ? pContainer->GetEkzManager() : nullptr;
    if (!lManager)
        return nullptr;
    return static_cast<EkzAnimCurveNode*>(lManager->CreateNewObjectFromClassId(ClassId, pName, pContainer));
}

void EkzAnimCurveNode::Construct(const EkzObject* pFrom)
{
    EkzObject::Construct(pFrom);
    mTypedChannelCount = 0;
    SetClassExtra(nullptr);
    mKFCurveNodeLayerType = 0;
    mQuaternionInterpolation = eQuatInterpOff;
}

void EkzAnimCurveNode::ConstructProperties(bool pForceSet)
{
    EkzObject::ConstructProperties(pForceSet);
    // Every channel is created as a child of this compound, and index lookups walk its direct
    // children.
    mChannels = EkzProperty::Create(this, EkzCompoundDT, "d");
}

void EkzAnimCurveNode::Destruct(bool pRecursive)
{
    // The cached channel list, the legacy mirror and the evaluation states that refer to this node
    // are released first, while the object is still whole; the base teardown comes last.
    ForgetChannelCurves();
    mChannelCurves.Clear();
    ReleaseKFCurveNode();
    EkzAnimEvalState::ForgetEverywhere(this);
    EkzObject::Destruct(pRecursive);
}

EkzObject& EkzAnimCurveNode::Copy(const EkzObject& pObject)
{
    if (!Copyable(pObject))
        return *this;
    EkzObject::Copy(pObject);
    // Done after the base copy, because the cached curves and handles describe the channels as
    // they were before it.
    ForgetChannelCurves();
    const EkzAnimCurveNode& lFrom = static_cast<const EkzAnimCurveNode&>(pObject);
    mTypedChannelCount = lFrom.mTypedChannelCount;
    mChannels.CopyValue(lFrom.mChannels);
    mQuaternionInterpolation = lFrom.mQuaternionInterpolation;
    return *this;
}

bool EkzAnimCurveNode::ConnectNotify(const EkzConnectEvent& pEvent)
{
    // Any connection event may change which curve is first on a channel, so the cache is dropped
    // whatever the event type.
    ForgetChannelCurves();
    if (pEvent.GetType() == 2 || pEvent.GetType() == 5)
    {
        // The two ends swap roles with the event's direction. When the end picked as lSrc is this
        // node's root property, the evaluator is flushed for the property at the other end. A node
        // outside a scene has no evaluator to reach and skips this.
        EkzProperty* lSrc = pEvent.GetDirection() == 1 ? pEvent.GetDst() : pEvent.GetSrc();
        EkzProperty* lDst = pEvent.GetDirection() == 1 ? pEvent.GetSrc() : pEvent.GetDst();
        EkzScene* lScene = GetScene();
        EkzAnimEvaluator* lEvaluator = lScene ? lScene->GetAnimationEvaluator() : nullptr;
        if (lEvaluator && lSrc && lDst && *lSrc == RootProperty)
            lEvaluator->Flush(*lDst);
    }
    return EkzObject::ConnectNotify(pEvent);
}

EkzAnimCurveNode* EkzAnimCurveNode::CreateTypedCurveNode(EkzProperty& pProperty, EkzScene* pScene)
{
    if (!pScene || !pProperty.IsValid())
        return nullptr;
    // The shortened name is used for the node and for the tests below: a property called "Lcl
    // Rotation" yields a node called "R".
    const EkzString lName = CurveNodeNameFrom(pProperty.GetNameAsCStr());
    EkzAnimCurveNode* lNode = Create(static_cast<EkzObject*>(pScene), lName.Buffer());
    if (!lNode)
        return nullptr;
    // A node left without its channels is not left in the scene.
    try
    {
        // The tests run in order and the name counts as much as the type. A quaternion-typed
        // property named "R" therefore gets 2 rather than 4, because the rotation test comes
        // first.
        const EkzDataType lDataType = pProperty.GetPropertyDataType();
        if (lDataType == EkzLocalTranslationDT || lName == "T")
            lNode->mKFCurveNodeLayerType = 1;
        else if (lDataType == EkzLocalRotationDT || lName == "R")
            lNode->mKFCurveNodeLayerType = 2;
        else if (lDataType == EkzLocalQuaternionDT)
            lNode->mKFCurveNodeLayerType = 4;
        else if (lDataType == EkzLocalScalingDT || lName == "S")
            lNode->mKFCurveNodeLayerType = 3;
        else
            lNode->mKFCurveNodeLayerType = 0;

        // lRow picks the row of channel names and lCount how many of them are used. An eEkzDouble3
        // property takes row 1 and 3 names, giving channels X, Y and Z. Types not listed keep -1
        // and get a single channel.
        int lRow = -1;
        int lCount = 1;
        const EEkzType lType = lDataType.GetType();
        switch (lType)
        {
        case eEkzDouble2: lRow = 0; lCount = 2; break;
        case eEkzDouble3: lRow = 1; lCount = 3; break;
        case eEkzDouble4: lRow = 2; lCount = 4; break;
        case eEkzDouble4x4: lRow = 3; lCount = 16; break;
        default: break;
        }
        // Remembers how many leading channels belong to the type, which ResetChannels relies on to
        // tell them from added ones. The largest count, 16, fits the byte.
        lNode->mTypedChannelCount = static_cast<unsigned char>(lCount);
        if (lRow < 0)
        {
            // The single channel keeps the property's own data type and its full, unshortened
            // name, and takes over its value.
            EkzProperty lChannel =
                EkzProperty::Create(lNode->mChannels, lDataType, pProperty.GetNameAsCStr(), "");
            lChannel.ModifyFlag(EkzPropertyFlags::eAnimatable, true);
            lChannel.CopyValue(pProperty);
            return lNode;
        }
        // Starts at zero, so components that Get does not write become 0 rather than garbage.
        double lValues[16] = {};
        pProperty.Get(lValues, lType);
        // Component channels of one name are described alike on every node: they share that
        // description until one of them changes it.
        for (int i = 0; i < lCount; ++i)
        {
            EkzProperty lChannel(lNode->mChannels.GetPropertyHandle().AddShared(
                sMultiComponentChannelName[lRow][i], EkzDoubleDT.GetTypeInfoHandle()));
            lChannel.ModifyFlag(EkzPropertyFlags::eAnimatable, true);
            lChannel.Set(&lValues[i], eEkzDouble);
        }
        return lNode;
    }
    catch (...)
    {
        // Destroys the half-built node before passing the exception on to the caller.
        lNode->Destroy();
        throw;
    }
}

// ---------------------------------------------------------------------------------------------
// Channels.

unsigned int EkzAnimCurveNode::GetChannelsCount() const
{
    // Counts by walking the children each time. Although const, the call can drop the cached
    // channel list, and EvaluateChannels benefits from that.
    unsigned int lCount = 0;
    for (EkzPropertyHandle lChannel = mChannels.GetPropertyHandle().GetChild(); lChannel.Valid();
         lChannel = lChannel.GetSibling())
        ++lCount;
    // A channel made or destroyed behind the node's back shows here.
    if (mChannelCurvesValid && static_cast<int>(lCount) != mChannelCurves.GetCount())
        ForgetChannelCurves();
    return lCount;
}

// Linear in the number of channels; an index past the end gives an invalid property, which callers
// test with IsValid.
EkzProperty EkzAnimCurveNode::GetChannel(unsigned int pChannelId) const
{
    unsigned int lIndex = 0;
    for (EkzPropertyHandle lChannel = mChannels.GetPropertyHandle().GetChild(); lChannel.Valid();
         lChannel = lChannel.GetSibling(), ++lIndex)
    {
        if (lIndex == pChannelId)
            return EkzProperty(lChannel);
    }
    return EkzProperty();
}

EkzProperty EkzAnimCurveNode::GetChannel(const char* pChannelName) const
{
    // Null means the first channel, whereas an empty name matches nothing. The literal is 0u
    // because a plain 0 would be ambiguous between the unsigned and the const char* overload.
    if (!pChannelName)
        return GetChannel(0u);
    if (!*pChannelName)
        return EkzProperty();
    return mChannels.Find(pChannelName, true);
}

int EkzAnimCurveNode::GetChannelIndex(const char* pChannelName) const
{
    // Here both null and an empty name give index 0, even when the node has no channels. A name
    // that is not found gives -1.
    if (!pChannelName || !*pChannelName)
        return 0;
    int lIndex = 0;
    for (EkzPropertyHandle lChannel = mChannels.GetPropertyHandle().GetChild(); lChannel.Valid();
         lChannel = lChannel.GetSibling(), ++lIndex)
    {
        const char* lName = lChannel.GetName();
        if (lName && strcmp(lName, pChannelName) == 0)
            return lIndex;
    }
    return -1;
}

EkzString EkzAnimCurveNode::GetChannelName(int pChannelId) const
{
    // Checked before the cast, which would turn a negative id into a huge index.
    if (pChannelId < 0)
        return EkzString();
    const EkzProperty lChannel = GetChannel(static_cast<unsigned int>(pChannelId));
    return lChannel.IsValid() ? lChannel.GetName() : EkzString();
}

void EkzAnimCurveNode::ResetChannels()
{
    ForgetChannelCurves();
    // The channels to remove are gathered first, because destroying one during the walk would
    // invalidate the handle that leads to the next. With 3 typed channels and 5 in all, those at
    // index 3 and 4 go. The typed channels stay, values included. A node whose typed count is 0
    // loses every channel.
    EkzArray<EkzProperty> lAdded;
    unsigned int lIndex = 0;
    for (EkzPropertyHandle lChannel = mChannels.GetPropertyHandle().GetChild(); lChannel.Valid();
         lChannel = lChannel.GetSibling(), ++lIndex)
    {
        if (lIndex >= mTypedChannelCount)
            lAdded.Add(EkzProperty(lChannel));
    }
    for (int i = 0; i < lAdded.GetCount(); ++i)
        lAdded[i].Destroy();
}

namespace
{
// Maps a C++ value type to its property type enum. The primary template has no definition, so
// using another type is a compile error instead of a wrong conversion.
template <typename T> struct ChannelType;
template <> struct ChannelType<double>
{
    static constexpr EEkzType sType = eEkzDouble;
};
template <> struct ChannelType<EkzString>
{
    static constexpr EEkzType sType = eEkzString;
};
} // namespace

template <typename T> bool EkzAnimCurveNode::AddChannel(const char* pChnlName, T const& pValue)
{
    // Names must be unique within the node: an existing channel is left as it is and the call
    // returns false.
    if (!pChnlName || !*pChnlName || GetChannel(pChnlName).IsValid())
        return false;
    // The new channel is not counted in mTypedChannelCount, so a later ResetChannels removes it
    // again.
    ForgetChannelCurves();
    mChannels.BeginCreateOrFindProperty();
    EkzProperty lChannel =
        EkzProperty::Create(mChannels, EkzGetDataTypeFromEnum(ChannelType<T>::sType), pChnlName, "");
    if (lChannel.IsValid())
        lChannel.Set(&pValue, ChannelType<T>::sType);
    mChannels.EndCreateOrFindProperty();
    // Reports whether the channel was created, not whether its value was accepted.
    return lChannel.IsValid();
}

// pInitVal is a copy that serves as both the default and the output buffer, so a missing channel
// returns it unchanged. A null name reads the first channel, as GetChannel does.
template <typename T> T EkzAnimCurveNode::GetChannelValue(const char* pChnlName, T pInitVal)
{
    const EkzProperty lChannel = GetChannel(pChnlName);
    if (lChannel.IsValid())
        lChannel.Get(&pInitVal, ChannelType<T>::sType);
    return pInitVal;
}

template <typename T> T EkzAnimCurveNode::GetChannelValue(unsigned int pChnlId, T pInitVal)
{
    const EkzProperty lChannel = GetChannel(pChnlId);
    if (lChannel.IsValid())
        lChannel.Get(&pInitVal, ChannelType<T>::sType);
    return pInitVal;
}

template <typename T> bool EkzAnimCurveNode::SetChannelValue(const char* pChnlName, T pValue)
{
    EkzProperty lChannel = GetChannel(pChnlName);
    // False when the channel does not exist or when Set refuses the value.
    return lChannel.IsValid() && lChannel.Set(&pValue, ChannelType<T>::sType);
}

template <typename T> bool EkzAnimCurveNode::SetChannelValue(unsigned int pChnlId, T pValue)
{
    EkzProperty lChannel = GetChannel(pChnlId);
    return lChannel.IsValid() && lChannel.Set(&pValue, ChannelType<T>::sType);
}

// The template bodies live in this source file, so only the types instantiated here can be linked
// from elsewhere. A new value type needs its ChannelType specialization and its lines here.
template bool EkzAnimCurveNode::AddChannel<double>(const char*, double const&);
template bool EkzAnimCurveNode::AddChannel<EkzString>(const char*, EkzString const&);
template double EkzAnimCurveNode::GetChannelValue<double>(const char*, double);
template double EkzAnimCurveNode::GetChannelValue<double>(unsigned int, double);
template EkzString EkzAnimCurveNode::GetChannelValue<EkzString>(const char*, EkzString);
template EkzString EkzAnimCurveNode::GetChannelValue<EkzString>(unsigned int, EkzString);
template bool EkzAnimCurveNode::SetChannelValue<double>(const char*, double);
template bool EkzAnimCurveNode::SetChannelValue<double>(unsigned int, double);
template bool EkzAnimCurveNode::SetChannelValue<EkzString>(const char*, EkzString);
template bool EkzAnimCurveNode::SetChannelValue<EkzString>(unsigned int, EkzString);

// ---------------------------------------------------------------------------------------------
// Curves on channels.

bool EkzAnimCurveNode::ConnectToChannel(EkzAnimCurve* pCurve, const char* pChnl, bool pInFront)
{
    return ConnectToChannel(pCurve, GetChannel(pChnl), pInFront);
}

bool EkzAnimCurveNode::ConnectToChannel(EkzAnimCurve* pCurve, unsigned int pChnlId, bool pInFront)
{
    return ConnectToChannel(pCurve, GetChannel(pChnlId), pInFront);
}

bool EkzAnimCurveNode::ConnectToChannel(EkzAnimCurve* pCurve, EkzProperty pChannel, bool pInFront)
{
    if (!pCurve || !pChannel.IsValid())
        return false;
    if (!pInFront)
        return pChannel.ConnectSrcObject(pCurve);
    // A new connection goes to the end of the list, so putting a curve in front means taking every
    // source off, connecting the curve and putting the others back in their old order. Sources A
    // and B with C added become C, A, B. All kinds of source are gathered, not just curves, and C
    // then drives the channel.
    EkzArray<EkzObject*> lSources;
    for (int i = 0, lCount = pChannel.GetSrcObjectCount(); i < lCount; ++i)
        lSources.Add(pChannel.GetSrcObject(i));
    for (int i = 0; i < lSources.GetCount(); ++i)
        pChannel.DisconnectSrcObject(lSources[i]);
    const bool lConnected = pChannel.ConnectSrcObject(pCurve);
    for (int i = 0; i < lSources.GetCount(); ++i)
        pChannel.ConnectSrcObject(lSources[i]);
    // The result speaks for the new curve alone; reconnecting the earlier sources does not affect
    // it.
    return lConnected;
}

bool EkzAnimCurveNode::DisconnectFromChannel(EkzAnimCurve* pCurve, unsigned int pChnlId)
{
    // The index is checked first, so an invalid channel is never asked to disconnect.
    if (!pCurve || pChnlId >= GetChannelsCount())
        return false;
    return GetChannel(pChnlId).DisconnectSrcObject(pCurve);
}

int EkzAnimCurveNode::GetCurveCount(unsigned int pChannelId, const char* pCurveNodeName)
{
    // A name that is not found falls back to this node, just as a null name does. The count may
    // thus describe this node rather than the one asked for.
    EkzAnimCurveNode* lNode = pCurveNodeName ? Find(pCurveNodeName) : nullptr;
    if (!lNode)
        lNode = this;
    const EkzProperty lChannel = lNode->GetChannel(pChannelId);
    return lChannel.IsValid() ? lChannel.GetSrcObjectCount(CurveCriteria()) : 0;
}

EkzAnimCurve* EkzAnimCurveNode::GetCurve(unsigned int pChannelId, unsigned int pConnectionId,
                                         const char* pCurveNodeName)
{
    EkzAnimCurveNode* lNode = pCurveNodeName ? Find(pCurveNodeName) : nullptr;
    if (!lNode)
        lNode = this;
    const EkzProperty lChannel = lNode->GetChannel(pChannelId);
    if (!lChannel.IsValid())
        return nullptr;
    // pConnectionId counts curves only, skipping other kinds of source on the channel. The node
    // name falls back as in GetCurveCount.
    if (pConnectionId >= static_cast<unsigned int>(lChannel.GetSrcObjectCount(CurveCriteria())))
        return nullptr;
    return static_cast<EkzAnimCurve*>(lChannel.GetSrcObject(CurveCriteria(), static_cast<int>(pConnectionId)));
}

EkzAnimCurve* EkzAnimCurveNode::CreateCurve(const char* pCurveNodeName, const char* pChannel)
{
    if (!pCurveNodeName || !*pCurveNodeName)
        return nullptr;
    // Unlike GetCurve, this does not fall back to the current node: an unknown name creates
    // nothing.
    EkzAnimCurveNode* lNode = Find(pCurveNodeName);
    if (!lNode)
        return nullptr;
    // The first channel belongs to the node found and receives the curve. The second is the
    // matching channel of this node and only supplies the starting value.
    return CreateCurveOn(lNode, lNode->GetChannel(pChannel), GetChannel(pChannel));
}

EkzAnimCurve* EkzAnimCurveNode::CreateCurve(const char* pCurveNodeName, unsigned int pChannelId)
{
    if (!pCurveNodeName || !*pCurveNodeName)
        return nullptr;
    EkzAnimCurveNode* lNode = Find(pCurveNodeName);
    if (!lNode)
        return nullptr;
    return CreateCurveOn(lNode, lNode->GetChannel(pChannelId), GetChannel(pChannelId));
}

EkzAnimCurve* EkzAnimCurveNode::CreateCurveOn(EkzAnimCurveNode* pNode, EkzProperty pChannel,
                                              const EkzProperty& pOwnChannel)
{
    if (!pChannel.IsValid())
        return nullptr;
    EkzAnimCurve* lCurve = EkzAnimCurve::Create(GetScene(), "");
    if (!lCurve)
        return nullptr;
    // Connected behind any existing curves, so a curve that already drives the channel goes on
    // doing so.
    pNode->ConnectToChannel(lCurve, pChannel, false);
    // Without a matching channel on this node the curve starts at 0.
    double lValue = 0.0;
    if (pOwnChannel.IsValid())
        pOwnChannel.Get(&lValue, eEkzDouble);
    SyncKFCurveValue(lCurve, static_cast<float>(lValue));
    return lCurve;
}

// ---------------------------------------------------------------------------------------------
// Structure and state.

bool EkzAnimCurveNode::IsComposite() const
{
    // A composite has child nodes but neither channels nor curves directly on its root property.
    return RootProperty.GetSrcObjectCount(NodeCriteria()) > 0 &&
           RootProperty.GetSrcObjectCount(CurveCriteria()) == 0 && GetChannelsCount() == 0;
}

bool EkzAnimCurveNode::IsAnimated(bool pRecursive) const
{
    EkzArray<const EkzAnimCurveNode*> lPath;
    return IsAnimated(this, pRecursive, lPath);
}

bool EkzAnimCurveNode::IsAnimated(const EkzAnimCurveNode* pNode, bool pRecursive,
                                  EkzArray<const EkzAnimCurveNode*>& pPath)
{
    if (pRecursive)
    {
        // pPath holds the nodes from the start down to this one. A child already on it would close
        // a cycle and is skipped, while a node reached by two separate branches is visited on
        // both.
        pPath.Add(pNode);
        const int lCount = pNode->RootProperty.GetSrcObjectCount(NodeCriteria());
        bool lAnimated = false;
        for (int i = 0; i < lCount && !lAnimated; ++i)
        {
            const EkzAnimCurveNode* lChild = ChildNode(pNode, i);
            lAnimated = lChild && pPath.Find(lChild) < 0 && IsAnimated(lChild, true, pPath);
        }
        // Popped before the early return, so the caller's path is balanced whatever the result.
        pPath.RemoveLast();
        if (lAnimated)
            return true;
    }
    else if (pNode->IsComposite())
    {
        return false;
    }
    const unsigned int lChannelCount = pNode->GetChannelsCount();
    for (unsigned int i = 0; i < lChannelCount; ++i)
    {
        const EkzAnimCurve* lCurve = FirstCurve(pNode->GetChannel(i));
        // A connected curve without keys does not count as animation.
        if (lCurve && lCurve->KeyGetCount() > 0)
            return true;
    }
    return false;
}

bool EkzAnimCurveNode::GetAnimationInterval(EkzTimeSpan& pTimeInterval) const
{
    EkzArray<const EkzAnimCurveNode*> lPath;
    return GetAnimationInterval(this, pTimeInterval, lPath);
}

// The caller's span is handed down the whole recursion and the interval of each channel's first
// curve is merged into it. When nothing is found it stays untouched and the result is false.
// Children are visited before the node's own channels, with the same cycle guard as IsAnimated.
bool EkzAnimCurveNode::GetAnimationInterval(const EkzAnimCurveNode* pNode, EkzTimeSpan& pTimeInterval,
                                            EkzArray<const EkzAnimCurveNode*>& pPath)
{
    bool lFound = false;
    pPath.Add(pNode);
    const int lCount = pNode->RootProperty.GetSrcObjectCount(NodeCriteria());
    for (int i = 0; i < lCount; ++i)
    {
        const EkzAnimCurveNode* lChild = ChildNode(pNode, i);
        if (lChild && pPath.Find(lChild) < 0 && GetAnimationInterval(lChild, pTimeInterval, pPath))
            lFound = true;
    }
    pPath.RemoveLast();
    const unsigned int lChannelCount = pNode->GetChannelsCount();
    for (unsigned int i = 0; i < lChannelCount; ++i)
    {
        const EkzAnimCurve* lCurve = FirstCurve(pNode->GetChannel(i));
        EkzTimeSpan lSpan;
        if (lCurve && lCurve->GetTimeInterval(lSpan))
        {
            pTimeInterval.UnionAssignment(lSpan, 1);
            lFound = true;
        }
    }
    return lFound;
}

// The comparison is exact, and names already shortened come back unchanged, so applying it twice
// does no harm. Null gives an empty string.
EkzString EkzAnimCurveNode::CurveNodeNameFrom(const char* pName)
{
    if (!pName)
        return EkzString();
    if (strcmp(pName, "Lcl Translation") == 0)
        return EkzString("T");
    if (strcmp(pName, "Lcl Rotation") == 0)
        return EkzString("R");
    if (strcmp(pName, "Lcl Scaling") == 0)
        return EkzString("S");
    return EkzString(pName);
}

EkzAnimCurveNode* EkzAnimCurveNode::Find(const char* pName)
{
    // Translated first, so a caller may pass either the property name or the short form. An empty
    // result finds nothing.
    const EkzString lName = CurveNodeNameFrom(pName);
    if (lName.IsEmpty())
        return nullptr;
    const char* lOwnName = GetName();
    const size_t lOwnLength = lOwnName ? strlen(lOwnName) : 0;
    if (lOwnName && strncmp(lName.Buffer(), lOwnName, lOwnLength) == 0)
        return this;
    EkzArray<EkzAnimCurveNode*> lPath;
    return Find(this, lName, lPath);
}

// Depth-first search that returns the first match in connection order. Both sides are translated,
// so a node named "Lcl Scaling" is found by "S" and the reverse. The path stops the search from
// running round a cycle.
EkzAnimCurveNode* EkzAnimCurveNode::Find(EkzAnimCurveNode* pStart, const EkzString& pName,
                                         EkzArray<EkzAnimCurveNode*>& pPath)
{
    if (!pStart || pPath.Find(pStart) >= 0)
        return nullptr;
    if (CurveNodeNameFrom(pStart->GetName()) == CurveNodeNameFrom(pName.Buffer()))
        return pStart;
    pPath.Add(pStart);
    const int lCount = pStart->RootProperty.GetSrcObjectCount(NodeCriteria());
    EkzAnimCurveNode* lFound = nullptr;
    for (int i = 0; i < lCount && !lFound; ++i)
        lFound = Find(ChildNode(pStart, i), pName, pPath);
    pPath.RemoveLast();
    return lFound;
}

bool EkzAnimCurveNode::SetQuaternionInterpolation(unsigned short pVal)
{
    // Relies on eQuatInterpTangentDependent being the highest mode; a larger value is refused and
    // the current mode kept.
    if (pVal > eQuatInterpTangentDependent)
        return false;
    mQuaternionInterpolation = pVal;
    // An existing mirror has to follow, because quaternion evaluation runs on it. None is created
    // just for this.
    if (KFCurveNode* lMirror = GetCachedKFCurveNode())
        lMirror->SetUseQuaternion(pVal);
    return true;
}

EEkzQuatInterpMode EkzAnimCurveNode::GetQuaternionInterpolation() const
{
    return static_cast<EEkzQuatInterpMode>(mQuaternionInterpolation);
}

// Passes an unlimited capacity, so the caller must provide room for one double per channel.
void EkzAnimCurveNode::Evaluate(double* pData, EkzTime pTime)
{
    if (pData)
        Evaluate(pData, INT32_MAX, pTime);
}

int EkzAnimCurveNode::Evaluate(double* pData, int pCapacity, EkzTime pTime)
{
    RefreshChannelCurves();
    const int lCount = mChannelCurves.GetCount();
    // Too little room or a null buffer writes nothing and still returns the number of channels, so
    // a first call with null can be used to size the buffer.
    if (!pData || pCapacity < lCount)
        return lCount;
    if (mQuaternionInterpolation != eQuatInterpOff)
    {
        KFCurveNode* lLegacy = GetKFCurveNode(false);
        if (!lLegacy)
            return lCount;
        // The engine may write more values than there are channels: never past the caller's.
        const int lWritten = lLegacy->GeneralEvaluateValueCount();
        if (lWritten <= lCount)
        {
            lLegacy->GeneralEvaluate(pData, pTime, nullptr, true);
            return lCount;
        }
        // If the engine writes 4 values for 3 channels, it writes them into a scratch array of 4
        // and the first 3 are copied out.
        EkzArray<double> lValues;
        lValues.Resize(lWritten);
        lLegacy->GeneralEvaluate(lValues.GetArray(), pTime, nullptr, true);
        memcpy(pData, lValues.GetArray(), sizeof(double) * static_cast<size_t>(lCount));
        return lCount;
    }
    for (int i = 0; i < lCount; ++i)
    {
        ChannelEntry& lEntry = mChannelCurves[i];
        if (lEntry.mCurve)
        {
            // mHint is updated by the curve and kept for the next call, so successive evaluations
            // start their key search from the previous position.
            pData[i] = static_cast<double>(lEntry.mCurve->Evaluate(pTime, &lEntry.mHint));
        }
        else
        {
            double lValue = 0.0;
            EkzProperty(lEntry.mHandle).Get(&lValue, eEkzDouble);
            pData[i] = lValue;
        }
    }
    return lCount;
}

void EkzAnimCurveNode::RefreshChannelCurves()
{
    if (mChannelCurvesValid)
        return;
    // Hints stay with their channel: a hint is only where a search starts.
    int lIndex = 0;
    for (EkzPropertyHandle lHandle = mChannels.GetPropertyHandle().GetChild(); lHandle.Valid();
         lHandle = lHandle.GetSibling(), ++lIndex)
    {
        // The entry is built before the slot is overwritten because it takes its hint from the old
        // entry at the same index. New slots start with hint 0.
        const ChannelEntry lEntry = {FirstCurve(EkzProperty(lHandle)), lHandle,
                                     lIndex < mChannelCurves.GetCount() ? mChannelCurves[lIndex].mHint : 0};
        if (lIndex < mChannelCurves.GetCount())
            mChannelCurves[lIndex] = lEntry;
        else
            mChannelCurves.Add(lEntry);
    }
    // Drops entries of channels that are gone: with 5 cached and 3 channels left, the last two are
    // removed. GetChannelsCount compares this count with the live one.
    while (mChannelCurves.GetCount() > lIndex)
        mChannelCurves.RemoveLast();
    // Set last, so a rebuild interrupted by an exception is repeated on the next evaluation.
    mChannelCurvesValid = true;
}

bool EkzAnimCurveNode::EvaluateChannels(EkzAnimCurveNode* pCurveNode, double* pData, unsigned int pCount,
                                        EkzTime pTime)
{
    // The capacity has to be checked here, because the Evaluate called below assumes a large
    // enough buffer. GetChannelsCount also drops a cached list of the wrong length, which makes
    // that Evaluate rebuild it.
    if (!pCurveNode || !pData || pCount < pCurveNode->GetChannelsCount())
        return false;
    pCurveNode->Evaluate(pData, pTime);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Curves of a stack.

namespace
{
// Takes every curve on each channel, not just the driving one, but does not descend into child
// nodes. A curve connected to two channels is added twice.
void AppendCurves(EkzAnimCurveNode* pNode, EkzArray<EkzAnimCurve*>& pCurves)
{
    const unsigned int lChannels = pNode->GetChannelsCount();
    for (unsigned int c = 0; c < lChannels; ++c)
    {
        const int lCount = pNode->GetCurveCount(c);
        for (int i = 0; i < lCount; ++i)
            if (EkzAnimCurve* lCurve = pNode->GetCurve(c, static_cast<unsigned int>(i)))
                pCurves.Add(lCurve);
    }
}
} // namespace

void GetAllAnimCurves(EkzAnimStack* pAnimStack, EkzArray<EkzAnimCurve*>& pCurves)
{
    // A null stack leaves the caller's array as it was; otherwise earlier content is cleared, even
    // when no curve is found.
    if (!pAnimStack)
        return;
    pCurves.Clear();
    const EkzCriteria lLayers = EkzCriteria::ObjectType(EkzAnimLayer::ClassId);
    for (int l = 0, lLayerCount = pAnimStack->RootProperty.GetSrcObjectCount(lLayers); l < lLayerCount; ++l)
    {
        EkzObject* lLayer = pAnimStack->RootProperty.GetSrcObject(lLayers, l);
        // Considers nodes connected directly to a layer, in connection order, so the result is
        // grouped by layer, then node, then channel.
        const int lNodeCount = lLayer->RootProperty.GetSrcObjectCount(NodeCriteria());
        for (int n = 0; n < lNodeCount; ++n)
            AppendCurves(static_cast<EkzAnimCurveNode*>(lLayer->RootProperty.GetSrcObject(NodeCriteria(), n)),
                         pCurves);
    }
}

void GetAllAnimCurves(EkzObject* pObj, EkzAnimStack* pAnimStack, EkzArray<EkzAnimCurve*>& pCurves)
{
    // With either argument null the array keeps its content.
    if (!pObj || !pAnimStack)
        return;
    pCurves.Clear();
    const EkzCriteria lLayers = EkzCriteria::ObjectType(EkzAnimLayer::ClassId);
    pObj->RootProperty.BeginCreateOrFindProperty();
    for (int l = 0, lLayerCount = pAnimStack->RootProperty.GetSrcObjectCount(lLayers); l < lLayerCount; ++l)
    {
        EkzAnimLayer* lLayer = static_cast<EkzAnimLayer*>(pAnimStack->RootProperty.GetSrcObject(lLayers, l));
        // Walks all descendants of the object's root property again for each layer, so curves come
        // out grouped by layer and then by property. The root property itself is not examined, and
        // a property without a node on the layer adds nothing.
        for (EkzProperty lProperty = pObj->RootProperty.GetFirstDescendent(); lProperty.IsValid();
             lProperty = pObj->RootProperty.GetNextDescendent(lProperty))
        {
            if (EkzAnimCurveNode* lNode = lProperty.GetCurveNode(lLayer, false))
                AppendCurves(lNode, pCurves);
        }
    }
    // Closes the bracket opened before the walk; an exit added inside the loops would have to
    // close it too.
    pObj->RootProperty.EndCreateOrFindProperty();
}
