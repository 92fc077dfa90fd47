// The version-6 reader's takes: each selected take becomes an animation stack whose layers, time
// warps, curve nodes and curves are rebuilt from the curve engine's stored nodes, read from the
// take's block or its side file, and shifted by the take's import offset.
#include "ekzsdk/fileio/ekz/ekzreaderekz6.h"

#include "ekzsdk/fileio/ekz/internal/ekzreadcontext.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordfields.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordtake.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordtakeanimation.h"

#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/base/ekzmultimap.h"
#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzquery.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/scene/animation/ekzanimcurve.h"
#include "ekzsdk/scene/animation/ekzanimcurvefilter.h"
#include "ekzsdk/scene/animation/ekzanimcurvenode.h"
#include "ekzsdk/scene/animation/ekzanimlayer.h"
#include "ekzsdk/scene/animation/ekzanimstack.h"
#include "ekzsdk/scene/animation/ekzanimutilities.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/ekztakeinfo.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekznodeattribute.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace
{
typedef EkzAnimUtilities::CurveNodeIntfce LegacyNode;
typedef EkzAnimUtilities::CurveIntfce LegacyCurve;

const char* const kChannel = "Channel";
const char* const kTransform = "Transform";
const char* const kMergeOption = "Import|AdvOptGrp|FileFormat|Ekz|Merge_Layer_and_Timewarp";
// Object entries of a take, tried in this order before the classes' own file type names.
const char* const kEntryNames[] = {"Model",      "Shader", "Renderer", "Texture", "Material",   "Constraint",
                                   "Video",      "Device", "Instrument", "Set",   "Story Take", "GenericObject"};
// Stored layers beyond this are not made: a layer id comes from the file.
const int kMaxLayers = 1024;

// The channel of pCurveNode that holds pCurve first, or -1.
int ChannelOf(EkzAnimCurveNode& pCurveNode, EkzAnimCurve* pCurve)
{
    const unsigned int lCount = pCurveNode.GetChannelsCount();
    for (unsigned int c = 0; c < lCount; ++c)
        if (pCurveNode.GetCurve(c) == pCurve)
            return static_cast<int>(c);
    return -1;
}

// The legacy node's curves into the curve node's channels: each curve with keys ends up owned
// by an animation curve, and the node's time warp becomes a source of the curve node.
void CollectAnimFromCurveNode(LegacyNode& pNode, unsigned int pChannels, EkzAnimCurveNode& pCurveNode,
                              EkzMultiMap* pTimeWarpSet, EkzMultiMap& pTimeWarps)
{
    const unsigned int lChildren = pNode.GetCount();
    // A curve node with a single channel counts one curve even when the legacy node has no
    // children, since that curve is the node's own. Otherwise the smaller number wins: 3 channels
    // and 5 children give 3, while 3 channels and 0 children give 0 and no curve is moved.
    const unsigned int lCount = pChannels == 1 || lChildren > pChannels ? pChannels : lChildren;
    // One curve to move is the node's own, also when the node has children.
    const bool lOwnCurve = lCount == 1;
    // Done ahead of the loop and outside its count, so a time warp is connected even when there is
    // no curve to move.
    EkzTakeAnimationRecord::ConnectTimeWarp(pNode, pCurveNode, pTimeWarpSet, pTimeWarps);
    for (unsigned int i = 0; i < lCount; ++i)
    {
        // Index -1 addresses the legacy node's own curve, both when its handle is fetched and when
        // the slot is cleared below. The channel on the curve node's side stays i, which is 0 in
        // that case.
        const int lIndex = lOwnCurve ? -1 : static_cast<int>(i);
        LegacyCurve lLegacy(pNode.GetCurveHandle(lIndex));
        if (!lLegacy.IsValid())
            continue;
        // The value is stored before the keys are looked at, so a channel without keys still gets
        // its constant value.
        pCurveNode.SetChannelValue<double>(i, static_cast<double>(lLegacy.GetValue()));
        EkzAnimCurve* lCurve = pCurveNode.GetCurve(i);
        // A curve is created only for a channel that has keys. One that already exists is used
        // even if the stored curve has none, so it takes over the stored state either way.
        const bool lCreated = !lCurve && lLegacy.KeyGetCount() > 0;
        if (lCreated)
            lCurve = pCurveNode.CreateCurve(pCurveNode.GetName(), i);
        if (!lCurve)
            continue;
        LegacyCurve lTaker(lCurve);
        if (lTaker.IsValid())
        {
            // The handle changes owner in three steps: the animation curve takes it, the legacy
            // node's slot is emptied, and the curve node gives up its claim on the channel.
            // Leaving out the second step would keep the same handle in both the legacy node and
            // the animation curve.
            lTaker.SetCurveHandle(lLegacy.GetCurveHandle());
            pNode.SetCurveHandle(nullptr, lIndex);
            pCurveNode.ReleaseOwnershipOfKFCurve(static_cast<int>(i));
            // A curve created above was made for this curve node, so only one that was there
            // before can have other holders. Those are found by walking the properties the curve
            // is connected to.
            if (!lCreated)
            {
                // Other curve nodes holding the same curve no longer own its record either.
                for (int d = 0; d < lCurve->RootProperty.GetDstPropertyCount(); ++d)
                {
                    EkzObject* lHolder = lCurve->RootProperty.GetDstProperty(d).GetEkzObject();
                    if (!lHolder || lHolder == &pCurveNode || !lHolder->Is<EkzAnimCurveNode>())
                        continue;
                    EkzAnimCurveNode& lOther = static_cast<EkzAnimCurveNode&>(*lHolder);
                    const int lChannel = ChannelOf(lOther, lCurve);
                    if (lChannel >= 0)
                        lOther.ReleaseOwnershipOfKFCurve(lChannel);
                }
            }
        }
        // The extrapolation is copied through the wrapper made at the top of the loop, which kept
        // its own handle, so emptying the node's slot does not disturb it. Modes are cast by
        // number, which relies on both enumerations using the same values.
        lCurve->SetPreExtrapolation(static_cast<EkzAnimCurveBase::EExtrapolationType>(lLegacy.GetPreExtrapolation()));
        lCurve->SetPreExtrapolationCount(static_cast<unsigned long>(lLegacy.GetPreExtrapolationCount()));
        lCurve->SetPostExtrapolation(
            static_cast<EkzAnimCurveBase::EExtrapolationType>(lLegacy.GetPostExtrapolation()));
        lCurve->SetPostExtrapolationCount(static_cast<unsigned long>(lLegacy.GetPostExtrapolationCount()));
    }
}
} // namespace

bool EkzReaderEkz6::ReadDocumentAnimation(EkzDocument& pDocument)
{
    // Takes are read into scenes only; another kind of document counts as success with nothing
    // read.
    if (!pDocument.Is<EkzScene>())
        return true;
    EkzScene& lScene = static_cast<EkzScene&>(pDocument);
    return EkzTakeAnimationRecord::ReadTakes(*mContext, pDocument, mTakeInfos,
                                             [&](EkzTakeInfo& pTake, EkzAnimStack*& pStack)
                                             {
                                                 if (!ReadTakeAnimation(lScene, pTake))
                                                     return false;
                                                 // Reading the take reports only success or failure,
                                                 // so its stack is looked up again by the take's
                                                 // name. On failure pStack is left as the caller set
                                                 // it.
                                                 pStack = lScene.FindMember<EkzAnimStack>(pTake.mName.Buffer());
                                                 return true;
                                             });
}

bool EkzReaderEkz6::ReadTakeAnimation(EkzScene& pScene, EkzTakeInfo& pTake)
{
    EkzAnimStack* lStack = nullptr;
    const EkzCriteria lStacks = EkzCriteria::ObjectType(EkzAnimStack::ClassId);
    // The first stack with the take's name is reused and ends the search, so a take whose stack
    // already exists fills that one instead of adding a second of the same name.
    for (int i = 0; i < pScene.RootProperty.GetSrcObjectCount(lStacks) && !lStack; ++i)
    {
        EkzObject* lObject = pScene.RootProperty.GetSrcObject(lStacks, i);
        if (pTake.mName == lObject->GetName())
            lStack = static_cast<EkzAnimStack*>(lObject);
    }
    if (!lStack)
        lStack = EkzAnimStack::Create(&pScene, pTake.mName.Buffer());
    if (!lStack)
        return false;
    lStack->Reset(&pTake);
    // Layer 0 has to exist before the content is read: ReadPropertyAnimation puts a property's
    // base curves there and returns without reading when it is missing.
    if (!EkzTakeAnimationRecord::StackLayer(*lStack, 0))
    {
        EkzAnimLayer* lBase = EkzAnimLayer::Create(&pScene, "Base Layer");
        if (lBase)
            lStack->AddMember(lBase);
    }

    // The callback reads from the file it is handed, not from the context's file, because the
    // content may sit in a side file. The code below therefore passes pFile along instead of
    // asking the context for it.
    return EkzTakeAnimationRecord::ReadTakeContent(
        mContext->File(), *this, GetStatus(), pScene, *lStack, pTake,
        [&](EkzIO& pFile) { return ReadNodeAnimation(pFile, pScene, *lStack, pTake); });
}

bool EkzReaderEkz6::ReadNodeAnimation(EkzIO& pFile, EkzScene& pScene, EkzAnimStack& pStack, EkzTakeInfo& pTake)
{
    ReadTakeLayers(pFile, pTake);
    EkzTakeAnimationRecord::TakeScope lScope(*mContext, pFile, pScene, pTake);
    // These two members lend the scope's time warp state to ReadPropertyAnimation, which is
    // reached through ReadObjectAnimation and does not get it as a parameter. They point into a
    // local object, so they must be cleared before this method returns.
    mTakeTimeWarpSet = lScope.mTimeWarpSet;
    mTakeTimeWarps = &lScope.mWarps.mTimeWarps;

    EkzAnimLayer* lBase = EkzTakeAnimationRecord::StackLayer(pStack, 0);
    const bool lMerge = mContext->GetBoolOption(kMergeOption, false);
    // The entry names: the fixed ones, then every class's own file type name.
    std::vector<EkzString> lNames(std::begin(kEntryNames), std::end(kEntryNames));
    // Names already listed are kept out, because each name in the list is read through all its
    // instances: a class whose type name is also "Model" would otherwise have its animation read
    // twice.
    std::unordered_set<std::string> lKnown(std::begin(kEntryNames), std::end(kEntryNames));
    for (EkzClassId lClass = mManager.GetNextEkzClass(EkzClassId()); lClass.IsValid();
         lClass = mManager.GetNextEkzClass(lClass))
    {
        const char* lType = lClass.GetEkzFileTypeName(false);
        if (lType && *lType && lKnown.insert(lType).second)
            lNames.emplace_back(lType);
    }
    for (const EkzString& lEntry : lNames)
    {
        const int lCount = pFile.FieldGetInstanceCount(lEntry.Buffer());
        for (int i = 0; i < lCount; ++i)
        {
            if (!pFile.FieldReadBegin(lEntry.Buffer(), i))
                continue;
            const char* lFullName = pFile.FieldReadC();
            EkzObject* lObject = FindObject(lFullName);
            // Nodes are accepted under any name. Another kind of object counts only if its full
            // name contains one of these four prefixes; a different one is dropped here and its
            // entry is skipped.
            const bool lAny = std::strstr(lFullName, "Constraint::") || std::strstr(lFullName, "GenericNode::") ||
                              std::strstr(lFullName, "Texture::") || std::strstr(lFullName, "Material::");
            if (lObject && !lAny && !lObject->Is<EkzNode>())
                lObject = nullptr;
            // An entry without a usable object or without a block falls through to the closing
            // call, so each field that was begun is also ended.
            if (lObject && pFile.FieldReadBlockBegin())
            {
                ReadObjectAnimation(pFile, *lObject, pStack);
                pFile.FieldReadBlockEnd();
                // Merging waits until the object's whole block is read, so the curves of all its
                // properties are in place.
                if (lMerge && lBase)
                    EkzAnimUtilities::MergeLayerAndTimeWarp(lObject, lBase);
            }
            pFile.FieldReadEnd();
        }
    }
    // The scope ends with this method. With the pointers cleared, a later call of
    // ReadPropertyAnimation outside a take returns early instead of using destroyed state.
    mTakeTimeWarpSet = nullptr;
    mTakeTimeWarps = nullptr;
    return true;
}

void EkzReaderEkz6::ReadTakeLayers(EkzIO& pFile, EkzTakeInfo& pTake)
{
    // A take without this field keeps the layer infos and the current layer it came with.
    if (!pFile.FieldReadBegin("LayerNames"))
        return;
    if (pFile.FieldReadBlockBegin())
    {
        pFile.FieldReadI(EkzFields::kVersion, 0);
        const int lCount = pFile.FieldGetInstanceCount("LN");
        for (int i = 0; i < lCount; ++i)
        {
            if (!pFile.FieldReadBegin("LN", i))
                continue;
            // The layer info is held here until the array has it, so an exception during the reads
            // or the insertion does not leak it. The deleter matches the EkzNew allocation.
            std::unique_ptr<EkzTakeLayerInfo, void (*)(EkzTakeLayerInfo*)> lLayer(EkzNew<EkzTakeLayerInfo>(),
                                                                                 &EkzDelete<EkzTakeLayerInfo>);
            // The id and the name are unnamed values of the same field, taken one after the other,
            // so the id must be read first.
            lLayer->mId = pFile.FieldReadI();
            lLayer->mName = pFile.FieldReadC();
            pTake.mLayerInfos.Add(lLayer.get());
            lLayer.release();
            pFile.FieldReadEnd();
        }
        // Looked up by name inside the block, hence before the block is closed; -1 stands for a
        // take that names no current layer.
        pTake.mCurrentLayer = pFile.FieldReadI("CurrentLayer", -1);
        pFile.FieldReadBlockEnd();
    }
    pFile.FieldReadEnd();
}

void EkzReaderEkz6::ReadObjectAnimation(EkzIO& pFile, EkzObject& pObject, EkzAnimStack& pStack)
{
    // Two levels at most: the object's channels, and those of its "Transform" channel.
    const auto lChannels = [&](bool pTransform, const auto& pSelf) -> void
    {
        // The lambda gets itself as an argument because it cannot name itself in its own body. The
        // count belongs to the block that is open at the time, so the nested call counts the
        // channels inside "Transform".
        const int lCount = pFile.FieldGetInstanceCount(kChannel);
        for (int i = 0; i < lCount; ++i)
        {
            if (!pFile.FieldReadBegin(kChannel, i))
                continue;
            const EkzString lName(pFile.FieldReadC());
            if (!pTransform && lName == kTransform)
            {
                if (pFile.FieldReadBlockBegin())
                {
                    pSelf(true, pSelf);
                    pFile.FieldReadBlockEnd();
                }
            }
            else
            {
                // The short names are translated only inside the "Transform" channel: "T" there
                // means "Lcl Translation", while a "T" directly under the object is looked up as a
                // property called "T".
                const char* lProperty = lName.Buffer();
                if (pTransform && lName == "T")
                    lProperty = "Lcl Translation";
                else if (pTransform && lName == "R")
                    lProperty = "Lcl Rotation";
                else if (pTransform && lName == "S")
                    lProperty = "Lcl Scaling";
                EkzProperty lFound = pObject.RootProperty.Find(lProperty, true);
                if (!lFound.IsValid() && pObject.Is<EkzNode>())
                {
                    // A property only the node's attribute has, a camera's field of view say.
                    if (EkzNodeAttribute* lAttribute = static_cast<EkzNode&>(pObject).GetNodeAttribute())
                        lFound = lAttribute->RootProperty.Find(lProperty, true);
                }
                // A channel with no matching property is passed over, and reading goes on with the
                // next one.
                if (lFound.IsValid())
                    ReadPropertyAnimation(pFile, lFound, pStack);
            }
            pFile.FieldReadEnd();
        }
    };
    lChannels(false, lChannels);
}

void EkzReaderEkz6::ReadPropertyAnimation(EkzIO& pFile, EkzProperty& pProperty, EkzAnimStack& pStack)
{
    EkzAnimLayer* lBase = EkzTakeAnimationRecord::StackLayer(pStack, 0);
    // The curve node is created on the base layer if the property has none. Outside a take, where
    // the time warp map is null, nothing is created or read.
    EkzAnimCurveNode* lCurveNode = lBase && mTakeTimeWarps ? pProperty.GetCurveNode(lBase, true) : nullptr;
    if (!lCurveNode || lCurveNode->GetChannelsCount() == 0)
        return;
    LegacyNode lLegacy = EkzAnimUtilities::GrabCurveNode(lCurveNode);
    if (!lLegacy.IsValid())
        return;
    // Fills the legacy node from the channel field that is open in pFile, so this must run while
    // ReadObjectAnimation still has that field begun.
    EkzAnimUtilities::RestrieveCurveNode(lLegacy, &pFile);
    EkzScene* lScene = pProperty.GetEkzObject() ? pProperty.GetEkzObject()->GetScene() : nullptr;
    CollectAnimFromCurveNode(lLegacy, lCurveNode->GetChannelsCount(), *lCurveNode, mTakeTimeWarpSet,
                             *mTakeTimeWarps);
    for (int k = 1; k < kMaxLayers; ++k)
    {
        // Layer 0 was handled above. The walk stops at the first number without a stored node, so
        // with layers 1 and 2 present and 3 absent it ends at 3.
        LegacyNode lLayerNode = lLegacy.GetLayer(k);
        if (!lLayerNode.IsValid())
            break;
        // Stored layer k goes to the stack's layer k. A missing one is created and named by its
        // number, "Layer2" for k = 2, which needs a scene; properties read later in the same take
        // then find and share it.
        EkzAnimLayer* lLayer = EkzTakeAnimationRecord::StackLayer(pStack, k);
        if (!lLayer && lScene)
        {
            lLayer = EkzAnimLayer::Create(lScene, ("Layer" + std::to_string(k)).c_str());
            if (lLayer)
                pStack.AddMember(lLayer);
        }
        EkzAnimCurveNode* lLayerCurveNode = lLayer ? pProperty.GetCurveNode(lLayer, true) : nullptr;
        if (lLayerCurveNode)
            CollectAnimFromCurveNode(lLayerNode, lLayerCurveNode->GetChannelsCount(), *lLayerCurveNode,
                                     mTakeTimeWarpSet, *mTakeTimeWarps);
    }
    // Released last, because the layer nodes visited above are reached through this legacy node.
    EkzAnimUtilities::ReleaseCurveNode(lCurveNode);
}
