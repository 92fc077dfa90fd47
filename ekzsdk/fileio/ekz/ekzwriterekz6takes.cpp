// The version-6 "Takes" section: each stack's first layer as a take of legacy curve nodes, per
// object, after the take's time warps, which the curve nodes name by id. The scene and its take
// information are read only: what a take lacks is computed for the file.
#include "ekzsdk/core/base/ekzmultimap.h"
#include "ekzsdk/core/ekzquery.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekz/internal/ekztakespans.h"
#include "ekzsdk/fileio/ekz/internal/ekznamelistholder.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordfields.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordnotify.h"
#include "ekzsdk/fileio/ekz/internal/ekzwriterekz5walk.h"
#include "ekzsdk/fileio/ekz/internal/ekzwriterekz6impl.h"
#include "ekzsdk/fileio/ekzglobalcamerasettings.h"
#include "ekzsdk/scene/animation/ekzanimcurve.h"
#include "ekzsdk/scene/animation/ekzanimcurvenode.h"
#include "ekzsdk/scene/animation/ekzanimlayer.h"
#include "ekzsdk/scene/animation/ekzanimstack.h"
#include "ekzsdk/scene/animation/ekzanimutilities.h"
#include "ekzsdk/scene/constraint/ekzconstraint.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/ekztakeinfo.h"
#include "ekzsdk/scene/geometry/ekzcameraswitcher.h"
#include "ekzsdk/scene/geometry/ekzgenericnode.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/shading/ekzsurfacematerial.h"
#include "ekzsdk/scene/shading/ekztexture.h"

#include <cstdint>
#include <string>

namespace
{
typedef EkzAnimUtilities::CurveNodeIntfce LegacyNode;

const char* const kDashes = "----------------------------------------------------";
const char* const kChannel = "Channel";
const char* const kTransform = "Transform";
// WriteFCurves looks these up with a fixed count of three and stores them in this order. A further
// name needs that count and its array changed as well.
const char* const kTransforms[] = {"Lcl Translation", "Lcl Rotation", "Lcl Scaling"};
const double kEntryVersion = 1.1;
const int kTimeWarpsVersion = 100;

// The multimap holds handles, not pointers, so curve-node pointers pass through this function on
// their way in and through PointerOf on their way out.
EkzHandle HandleOf(const void* pPointer)
{
    return static_cast<EkzHandle>(reinterpret_cast<uintptr_t>(pPointer));
}

// The handle carries no type. T has to fit the object whose address was stored, since nothing here
// checks it.
template <class T> T* PointerOf(EkzHandle pHandle)
{
    return reinterpret_cast<T*>(static_cast<uintptr_t>(pHandle));
}

// The take's file name: its name with every blank and tab as "_", then ".tak".
EkzString TakeFileName(const EkzString& pTake)
{
    // For example, "Take 001" becomes "Take_001.tak". The ending is added before the replacement,
    // which cannot alter it because it holds neither blank nor tab.
    std::string lName = std::string(pTake.Buffer()) + ".tak";
    for (char& lChar : lName)
        if (lChar == ' ' || lChar == '\t')
            lChar = '_';
    return EkzString(lName.c_str());
}


void Comment(EkzIO& pFile, const char* pTitle)
{
    pFile.WriteComments("");
    pFile.WriteComments(pTitle);
    pFile.WriteComments(kDashes);
}

// Exact name match against the three transform properties. WriteFCurves uses it to avoid storing
// them a second time.
bool IsTransform(const EkzProperty& pProperty)
{
    const EkzString lName = pProperty.GetName();
    for (const char* lTransform : kTransforms)
        if (lName == lTransform)
            return true;
    return false;
}
} // namespace

// The time-warp nodes a take's curve nodes refer to, the curve engine's for the take: every way
// out of the section uninstalls the set and destroys the nodes.
class Ekz6TakeTimeWarps
{
public:
    Ekz6TakeTimeWarps() : mNodes(20) {}
    ~Ekz6TakeTimeWarps() { Clear(); }
    // A copy would hold the same node handles, and the second destructor would destroy nodes that
    // are already gone.
    Ekz6TakeTimeWarps(const Ekz6TakeTimeWarps&) = delete;
    Ekz6TakeTimeWarps& operator=(const Ekz6TakeTimeWarps&) = delete;

    // A new take: the ids of the last one name nothing any more.
    void Clear()
    {
        // The set is taken away from the curve engine before its nodes are destroyed, so the
        // engine is not left with a set of dead nodes.
        EkzAnimUtilities::SetTimeWarpSet(nullptr);
        for (int i = 0; i < mNodes.GetCount(); ++i)
        {
            LegacyNode lNode(PointerOf<void>(mNodes.GetFromIndex(i)));
            EkzAnimUtilities::DestroyCurveNode(lNode);
        }
        mNodes.Clear();
    }
    // The engine gets the address of the member itself, so this object has to stay in place until
    // Clear runs.
    void Install() { EkzAnimUtilities::SetTimeWarpSet(&mNodes); }

    EkzMultiMap mNodes;
};

// Tells whether the object has at least one key on the given layer, looking at the first curve of
// each channel. A null object gives false, which lets callers pass a node's attribute without
// testing it first.
bool EkzWriterEkz6_Impl::HasSomeFCurves(EkzObject* pObject, EkzAnimLayer& pLayer)
{
    if (!pObject)
        return false;
    bool lKeyed = false;
    // Paired with the End call after the loop. The search stops through lKeyed in the loop
    // conditions and not by a return, so that the End call is reached in either case.
    pObject->RootProperty.BeginCreateOrFindProperty();
    const EkzProperty lRoot = pObject->RootProperty;
    for (EkzProperty lProperty = lRoot.GetFirstDescendent(); lProperty.IsValid() && !lKeyed;
         lProperty = lRoot.GetNextDescendent(lProperty))
    {
        // Only an animated property has a curve node among its sources.
        if (lProperty.GetSrcObjectCount(EkzCriteria::ObjectType(EkzAnimCurveNode::ClassId)) == 0)
            continue;
        // The property may be animated on another layer only. A null curve node for this layer
        // keeps the channel loop from starting, and the search goes on with the next property.
        EkzAnimCurveNode* lCurveNode = lProperty.GetCurveNode(&pLayer, false);
        for (unsigned int c = 0; lCurveNode && c < lCurveNode->GetChannelsCount() && !lKeyed; ++c)
        {
            EkzAnimCurve* lCurve = lCurveNode->GetCurve(c, 0);
            lKeyed = lCurve && lCurve->KeyGetCount() > 0;
        }
    }
    pObject->RootProperty.EndCreateOrFindProperty();
    return lKeyed;
}

// Stores one curve node in its legacy form, and does nothing for null. It reads mTimeWarps, which
// is set only while WriteTakesSection runs, so it must not be called from elsewhere.
void EkzWriterEkz6_Impl::StoreCurveNode(EkzAnimCurveNode* pCurveNode)
{
    if (!pCurveNode)
        return;
    LegacyNode lLegacy = EkzAnimUtilities::GrabCurveNode(pCurveNode);
    if (lLegacy.IsValid())
    {
        // The warp is connected before the node is stored, because the stored node is what carries
        // the reference to it.
        EkzAnimUtilities::ConnectTimeWarp(pCurveNode, lLegacy, mTimeWarps->mNodes);
        EkzAnimUtilities::StoreCurveNode(lLegacy, &mContext.File());
    }
    // Balances the grab above, also when the grab gave no valid legacy node.
    EkzAnimUtilities::ReleaseCurveNode(pCurveNode);
}

// Writes the object's curves on one layer into the block that is open. The three transforms are
// gathered in one "Transform" channel, and the other animated properties follow directly after it.
void EkzWriterEkz6_Impl::WriteFCurves(EkzObject& pObject, EkzAnimLayer& pLayer)
{
    EkzIO& lFile = mContext.File();
    EkzAnimCurveNode* lTransforms[3] = {};
    bool lAnyTransform = false;
    for (int i = 0; i < 3; ++i)
    {
        EkzProperty lProperty = pObject.RootProperty.Find(kTransforms[i]);
        lTransforms[i] = lProperty.IsValid() ? lProperty.GetCurveNode(&pLayer, false) : nullptr;
        // The channel is opened only if at least one transform has a curve node. With rotation
        // alone animated the array is null, node, null, and StoreCurveNode passes over the nulls.
        lAnyTransform = lAnyTransform || lTransforms[i];
    }
    if (lAnyTransform)
    {
        lFile.FieldWriteBegin(kChannel);
        lFile.FieldWriteC(kTransform);
        lFile.FieldWriteBlockBegin();
        for (EkzAnimCurveNode* lCurveNode : lTransforms)
            StoreCurveNode(lCurveNode);
        lFile.FieldWriteBlockEnd();
        lFile.FieldWriteEnd();
    }
    const EkzProperty lRoot = pObject.RootProperty;
    for (EkzProperty lProperty = lRoot.GetFirstDescendent(); lProperty.IsValid();
         lProperty = lRoot.GetNextDescendent(lProperty))
    {
        // The transforms were stored above, and a property without a curve node among its sources
        // has nothing to store.
        if (IsTransform(lProperty) ||
            lProperty.GetSrcObjectCount(EkzCriteria::ObjectType(EkzAnimCurveNode::ClassId)) == 0)
            continue;
        StoreCurveNode(lProperty.GetCurveNode(&pLayer, false));
    }
}

// Writes one object's entry in the take, headed by its name with the name-space prefix. Callers
// test HasSomeFCurves first, so that objects without keys get no entry. The attribute may be null,
// as it is for kinds other than nodes.
void EkzWriterEkz6_Impl::WriteTakeEntry(EkzObject& pObject, EkzAnimLayer& pLayer, const char* pField,
                                        EkzObject* pAttribute)
{
    EkzIO& lFile = mContext.File();
    lFile.FieldWriteBegin(pField);
    lFile.FieldWriteS(pObject.GetNameWithNameSpacePrefix());
    lFile.FieldWriteBlockBegin();
    lFile.FieldWriteD(EkzFields::kVersion, kEntryVersion);
    WriteFCurves(pObject, pLayer);
    // An attribute's animated properties are channels of its node.
    if (pAttribute)
        WriteFCurves(*pAttribute, pLayer);
    lFile.FieldWriteBlockEnd();
    lFile.FieldWriteEnd();
}

bool EkzWriterEkz6_Impl::WriteTimeWarps(EkzScene& pScene, EkzAnimStack& pStack)
{
    // Done before the early return as well, so a take without warps does not keep those of the
    // take before it.
    mTimeWarps->Clear();
    EkzMultiMap* lSet = pScene.GetTakeTimeWarpSet(pStack.GetName());
    if (!lSet || lSet->GetCount() == 0)
        return true;
    EkzIO& lFile = mContext.File();
    lFile.FieldWriteBegin("TimeWarps");
    lFile.FieldWriteBlockBegin();
    lFile.FieldWriteI(EkzFields::kVersion, kTimeWarpsVersion);
    for (int i = 0; i < lSet->GetCount(); ++i)
    {
        EkzHandle lId = 0;
        EkzAnimCurve* lCurve = PointerOf<EkzAnimCurve>(lSet->GetFromIndex(i, &lId));
        if (!lCurve)
            continue;
        // The name uses the position in the scene's set, so the first entry is "TimeWarp0", and a
        // skipped entry leaves a gap in the numbers. The id, not the name, is what links warps and
        // curve nodes.
        LegacyNode lNode =
            EkzAnimUtilities::CreateTimeWarpNode(lCurve, (std::string("TimeWarp") + std::to_string(i)).c_str());
        if (!lNode.IsValid())
            continue;
        // From here on the node belongs to the set, and Clear destroys it. It is filed under the
        // scene's own id, the same one that is written in the "TW" field below.
        mTimeWarps->mNodes.Add(lId, HandleOf(lNode.GetHandle()));
        lFile.FieldWriteBegin("TW");
        lFile.FieldWriteI(static_cast<int>(lId));
        lFile.FieldWriteBlockBegin();
        EkzAnimUtilities::StoreCurveNode(lNode, &lFile);
        lFile.FieldWriteBlockEnd();
        lFile.FieldWriteEnd();
    }
    lFile.FieldWriteBlockEnd();
    lFile.FieldWriteEnd();
    // Installed only once the set is filled. A take without warps returns earlier and leaves no
    // set installed.
    mTimeWarps->Install();
    return true;
}

// Writes one take after another, each complete before the next begins. The result is false if a
// chosen take had no layer, but the section is still finished and properly closed.
bool EkzWriterEkz6_Impl::WriteTakesSection(EkzScene& pScene)
{
    EkzIO& lFile = mContext.File();
    EkzArray<EkzString*> lNames;
    const EkzNameListHolder lNamesHeld(lNames);
    pScene.FillAnimStackNameArray(lNames);
    lFile.WriteComments("Takes and animation section");
    lFile.WriteComments(kDashes);
    lFile.WriteComments("");
    lFile.FieldWriteBegin(EkzFields::kTakes);
    lFile.FieldWriteBlockBegin();
    lFile.FieldWriteS(EkzFields::kCurrent, pScene.ActiveAnimStackName.Get());

    Ekz6TakeTimeWarps lTimeWarps;
    // The helpers reach the current take's warps through this member. It points at a local object,
    // so it is set back to null before the function returns.
    mTimeWarps = &lTimeWarps;
    EkzCameraSwitcher* lSwitcher = pScene.GetGlobalCameraSettings().GetCameraSwitcher();
    // Null when there is no switcher or it has no node. The span writer is handed the null, and
    // the switcher's curves are then left out.
    EkzNode* lSwitcherNode = lSwitcher ? lSwitcher->GetNode(0) : nullptr;
    EkzNode* lRoot = pScene.GetRootNode();
    bool lAll = true;
    for (int s = 0; s < lNames.GetCount(); ++s)
    {
        const EkzString lName = *lNames[s];
        EkzTakeInfo lTake;
        // Fills lTake as well as deciding, so the description used below comes from this call.
        if (!EkzTakeSpans::Chosen(pScene, lName, lTake))
            continue;
        EkzAnimStack* lStack = nullptr;
        // Also sets lStack, which is dereferenced below only after a layer has been found.
        EkzAnimLayer* lLayer = EkzTakeSpans::FirstLayer(pScene, lName, lStack);
        if (!lLayer)
        {
            // The take cannot be told; the others still are, and the section stays whole.
            EkzRecordNotify::Warning(mContext.mManager,
                                     EkzString("Take '") + lName + "' has no animation layer: it is not written.");
            lAll = false;
            continue;
        }
        lFile.FieldWriteBegin(EkzFields::kTake);
        lFile.FieldWriteS(lName);
        lFile.FieldWriteBlockBegin();
        lFile.FieldWriteS(EkzFields::kFileName, TakeFileName(lName));
        EkzTakeSpans::Write(lFile, lTake, lStack, lRoot, lSwitcherNode);
        if (!lTake.mDescription.IsEmpty())
            lFile.FieldWriteS("Comments", lTake.mDescription);
        // Has to come before the take's curves, because StoreCurveNode connects them to the nodes
        // made here.
        WriteTimeWarps(pScene, *lStack);

        Comment(lFile, "Models animation");
        if (lSwitcherNode)
            WriteFCurves(*lSwitcherNode, *lLayer);
        for (EkzObject* lObject : ObjectsOf(pScene, EkzNode::ClassId, false))
        {
            EkzNode& lNode = static_cast<EkzNode&>(*lObject);
            EkzNodeAttribute* lAttribute = lNode.GetNodeAttribute();
            // Keys on the node or on its attribute are enough for an entry. A camera whose only
            // animation is on its attribute still gets one, under its node's name.
            if (HasSomeFCurves(&lNode, *lLayer) || HasSomeFCurves(lAttribute, *lLayer))
                WriteTakeEntry(lNode, *lLayer, "Model", lAttribute);
        }
        // One row for each kind besides nodes, in the order of writing: its class, the field name
        // of its entries and the title of its comment. The title is written even when no object of
        // the kind has keys.
        const struct
        {
            const EkzClassId* mClass;
            const char* mField;
            const char* mTitle;
        } kKinds[] = {{&EkzGenericNode::ClassId, "GenericNode", "Generic nodes animation"},
                      {&EkzTexture::ClassId, "Texture", "Textures animation"},
                      {&EkzSurfaceMaterial::ClassId, "Material", "Materials animation"},
                      {&EkzConstraint::ClassId, "Constraint", "Constraints animation"}};
        for (const auto& lKind : kKinds)
        {
            Comment(lFile, lKind.mTitle);
            for (EkzObject* lObject : ObjectsOf(pScene, *lKind.mClass, false))
                if (HasSomeFCurves(lObject, *lLayer))
                    WriteTakeEntry(*lObject, *lLayer, lKind.mField, nullptr);
        }
        lFile.FieldWriteBlockEnd();
        lFile.FieldWriteEnd();
    }
    mTimeWarps = nullptr;
    lFile.FieldWriteBlockEnd();
    lFile.FieldWriteEnd();
    return lAll;
}
