// The version-5 reader's takes: each selected take becomes a stack of one layer "Layer0". An
// object's channels are read into one temporary legacy node whose curves are then copied,
// property by property, into the layer's curve nodes.
#include "ekzsdk/fileio/ekz/ekzreaderekz5.h"

#include "ekzsdk/fileio/ekz/internal/ekzreadcontext.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordtakeanimation.h"

#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/core/ekzquery.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekzglobalcamerasettings.h"
#include "ekzsdk/scene/animation/ekzanimcurve.h"
#include "ekzsdk/scene/animation/ekzanimcurvenode.h"
#include "ekzsdk/scene/animation/ekzanimlayer.h"
#include "ekzsdk/scene/animation/ekzanimstack.h"
#include "ekzsdk/scene/constraint/ekzconstraint.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/ekztakeinfo.h"
#include "ekzsdk/scene/geometry/ekzcameraswitcher.h"
#include "ekzsdk/scene/geometry/ekzgenericnode.h"
#include "ekzsdk/scene/geometry/ekzgeometry.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/shading/ekzfiletexture.h"
#include "ekzsdk/scene/shading/ekzsurfacematerial.h"

#include <cstring>

namespace
{
// Turns each take into an animation stack and fills its layer from the take's entries.
// ReadAnimation hands each take to ReadTakeAnimation, which makes the stack and the layer;
// ReadNodeAnimation then matches entries to scene objects by name and reads their channels into a
// scratch node. TransferAnimation moves values and curves from that node to the properties. The
// layer and the time warps pass between these methods through members that are set just while a
// take is read. Default attributes of nodes take the same path without a layer, so they give
// values and no curves.
typedef EkzAnimUtilities::CurveNodeIntfce LegacyNode;
typedef EkzAnimUtilities::CurveIntfce LegacyCurve;

// The scratch node an object's channels are read into: destroyed however the read ends.
struct ScratchNode
{
    LegacyNode mNode;
    // The destructor covers the early returns and exceptions in the methods that hold a scratch
    // node.
    ~ScratchNode() { EkzAnimUtilities::DestroyCurveNode(mNode); }
};

const char* const kMergeOption = "Import|AdvOptGrp|FileFormat|Ekz|Merge_Layer_and_Timewarp";
const char* const kCameraSwitcher = "Camera Switcher";
// Shininess curves are stored a hundred times their value.
const float kShininessScale = 0.01f;

// The property's type for a count of values, eEkzUndefined for a count no type has.
EEkzType ValuesType(unsigned int pCount)
{
    // TransferAnimation also uses the undefined result as its guard: a count of 5 or 20 has no
    // type, so its array of sixteen values is left alone.
    switch (pCount)
    {
    case 1:
        return eEkzDouble;
    case 2:
        return eEkzDouble2;
    case 3:
        return eEkzDouble3;
    case 4:
        return eEkzDouble4;
    case 16:
        return eEkzDouble4x4;
    default:
        return eEkzUndefined;
    }
}

// The vector's first values.
template <class T> void CopyOut(const T& pVector, double* pValues, int pCount)
{
    for (int i = 0; i < pCount; ++i)
        pValues[i] = pVector[i];
}

// The property's current values, so that a channel the file lacks keeps its value.
void GetValues(const EkzProperty& pProperty, double* pValues, unsigned int pCount)
{
    const EEkzType lType = ValuesType(pCount);
    EkzDouble2 lDouble2;
    EkzDouble3 lDouble3;
    EkzDouble4 lDouble4;
    EkzDouble4x4 lMatrix;
    // When Get fails for a vector or matrix, pValues is not written, so the caller's starting
    // values stand.
    switch (pCount)
    {
    case 1:
        pProperty.Get(pValues, lType);
        break;
    case 2:
        if (pProperty.Get(&lDouble2, lType))
            CopyOut(lDouble2, pValues, 2);
        break;
    case 3:
        if (pProperty.Get(&lDouble3, lType))
            CopyOut(lDouble3, pValues, 3);
        break;
    case 4:
        if (pProperty.Get(&lDouble4, lType))
            CopyOut(lDouble4, pValues, 4);
        break;
    case 16:
        // Rows follow one another: row 2 fills pValues[8] to pValues[11]. SetValues reads the same
        // order back.
        if (pProperty.Get(&lMatrix, lType))
            for (int r = 0; r < 4; ++r)
                CopyOut(lMatrix[r], pValues + 4 * r, 4);
        break;
    default:
        break;
    }
}

// The property set from up to sixteen values, by their count; other counts set nothing.
void SetValues(EkzProperty& pProperty, const double* pValues, unsigned int pCount)
{
    switch (pCount)
    {
    case 1:
        pProperty.Set(pValues, eEkzDouble);
        break;
    case 2:
    {
        const EkzDouble2 lValue(pValues[0], pValues[1]);
        pProperty.Set(&lValue, eEkzDouble2);
        break;
    }
    case 3:
    {
        const EkzDouble3 lValue(pValues[0], pValues[1], pValues[2]);
        pProperty.Set(&lValue, eEkzDouble3);
        break;
    }
    case 4:
    {
        const EkzDouble4 lValue(pValues[0], pValues[1], pValues[2], pValues[3]);
        pProperty.Set(&lValue, eEkzDouble4);
        break;
    }
    case 16:
    {
        EkzDouble4x4 lValue;
        // Row 2, column 1 comes from pValues[9], matching the order GetValues writes.
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                lValue[r][c] = pValues[4 * r + c];
        pProperty.Set(&lValue, eEkzDouble4x4);
        break;
    }
    default:
        break;
    }
}

// The curve node's curve on the channel, made when missing, takes the legacy curve's keys.
void CopyCurve(EkzAnimCurveNode& pCurveNode, unsigned int pChannel, LegacyCurve& pLegacy)
{
    // A curve already on the channel is filled again, so a repeated entry does not add a second
    // curve.
    EkzAnimCurve* lCurve = pCurveNode.GetCurve(pChannel);
    if (!lCurve)
        lCurve = pCurveNode.CreateCurve(pCurveNode.GetName(), pChannel);
    if (lCurve)
        EkzAnimUtilities::CopyFrom(lCurve, pLegacy);
}
} // namespace

bool EkzReaderEkz5::ReadAnimation(EkzScene& pScene)
{
    return EkzTakeAnimationRecord::ReadTakes(*mContext, pScene, mTakeInfos,
                                             [&](EkzTakeInfo& pTake, EkzAnimStack*& pStack)
                                             { return ReadTakeAnimation(pScene, pTake, pStack); });
}

bool EkzReaderEkz5::ReadTakeAnimation(EkzScene& pScene, EkzTakeInfo& pTake, EkzAnimStack*& pStack)
{
    // Every take gets a stack of its own, also when an earlier take had the same name.
    EkzAnimStack* lStack = EkzAnimStack::Create(&pScene, pTake.mName.Buffer());
    // The stack is handed out before any check, so the caller has the pointer even when this
    // method returns false; it is null when creation failed.
    pStack = lStack;
    if (!lStack)
        return false;
    lStack->Reset(&pTake);
    EkzAnimLayer* lLayer = EkzAnimLayer::Create(&pScene, "Layer0");
    // Without a layer the stack stays empty, and ReadNodeAnimation fails the take when it asks for
    // layer 0.
    if (lLayer)
        lStack->AddMember(lLayer);

    // The callback reads from the IO it is given, which need not be the context's file, so the
    // methods below it use their pFile parameter for the take's fields.
    return EkzTakeAnimationRecord::ReadTakeContent(
        mContext->File(), *this, GetStatus(), pScene, *lStack, pTake,
        [&](EkzIO& pFile) { return ReadNodeAnimation(pFile, pScene, *lStack, pTake); });
}

// Tries the typed name first, so that a model and a material both called "Arm" are kept apart. For
// type "Model" and entry "Arm" the order is "Model::Arm", then "Arm" as written, then the bare
// name. The later tries can return an object of another class, so callers check the class of the
// result.
EkzObject* EkzReaderEkz5::FindTakeObject(const char* pType, const char* pEntry) const
{
    // Entries name objects with or without their type; old-layout objects are known by either.
    const EkzString lName = EkzObject::StripPrefix(pEntry);
    if (EkzObject* lObject = mContext->mNames.Find((EkzString(pType) + "::" + lName).Buffer()))
        return lObject;
    if (EkzObject* lObject = mContext->mNames.Find(pEntry))
        return lObject;
    return mContext->mNames.Find(lName.Buffer());
}

bool EkzReaderEkz5::ReadNodeAnimation(EkzIO& pFile, EkzScene& pScene, EkzAnimStack& pStack,
                                      EkzTakeInfo& pTake)
{
    EkzAnimLayer* lLayer = EkzTakeAnimationRecord::StackLayer(pStack, 0);
    if (!lLayer)
        return false;
    // The scope must outlive the loop, since mTakeTimeWarps points into it; the members are set
    // back to null before it ends.
    EkzTakeAnimationRecord::TakeScope lScope(*mContext, pFile, pScene, pTake);
    mTakeTimeWarpSet = lScope.mTimeWarpSet;
    mTakeTimeWarps = &lScope.mWarps.mTimeWarps;
    mAnimLayer = lLayer;

    const bool lMerge = mContext->GetBoolOption(kMergeOption, false);
    EkzCameraSwitcher* lSwitcher = pScene.GetGlobalCameraSettings().GetCameraSwitcher();
    // The switcher's node is reached through the global camera settings and not by name, so an
    // entry called "Camera Switcher" goes to it directly. It is null when the scene has no
    // switcher or the switcher has no node.
    EkzNode* lSwitcherNode = lSwitcher ? lSwitcher->GetNode(0) : nullptr;
    // Each entry name's entries in file order, before those of the next name.
    const char* const lEntryNames[] = {"Model", "GenericNode", "Texture", "Material", "Constraint"};
    for (const char* lEntry : lEntryNames)
    {
        const int lCount = pFile.FieldGetInstanceCount(lEntry);
        for (int i = 0; i < lCount; ++i)
        {
            if (!pFile.FieldReadBegin(lEntry, i))
                continue;
            const EkzString lFullName(pFile.FieldReadC());
            const EkzString lName = EkzObject::StripPrefix(lFullName.Buffer());
            EkzObject* lObject = nullptr;
            bool lMergeAfter = false;
            if (std::strcmp(lEntry, "Model") == 0)
            {
                lObject =
                    lName == kCameraSwitcher ? lSwitcherNode : FindTakeObject(lEntry, lFullName.Buffer());
                // A name can lead to an object of another class, whose properties must not receive
                // a model's channels.
                if (lObject && !lObject->Is<EkzNode>())
                    lObject = nullptr;
                // Models, textures and materials are marked for merging; generic nodes and
                // constraints keep their layer and time warp apart whatever the option says.
                lMergeAfter = true;
            }
            else if (std::strcmp(lEntry, "GenericNode") == 0)
            {
                lObject = pScene.GetGenericNode(lName.Buffer());
            }
            else if (std::strcmp(lEntry, "Texture") == 0)
            {
                // A removed duplicate's name leads to the texture kept in its place.
                lObject = FindTakeObject(lEntry, lFullName.Buffer());
                if (!lObject)
                    lObject = pScene.GetTexture(lName.Buffer());
                if (lObject && !lObject->Is<EkzFileTexture>())
                    lObject = nullptr;
                lMergeAfter = true;
            }
            else if (std::strcmp(lEntry, "Material") == 0)
            {
                lObject = FindTakeObject(lEntry, lFullName.Buffer());
                if (!lObject)
                    lObject = pScene.GetMaterial(lName.Buffer());
                if (lObject && !lObject->Is<EkzSurfaceMaterial>())
                    lObject = nullptr;
                lMergeAfter = true;
            }
            else
            {
                // The one entry name left is "Constraint", looked up among the scene's source
                // objects by class and bare name.
                lObject = pScene.RootProperty.FindSrcObject(EkzCriteria::ObjectType(EkzConstraint::ClassId),
                                                            lName.Buffer());
            }
            // An entry whose object is not found is passed over without failing the take; its
            // block stays unopened and the field is still closed below.
            if (lObject && pFile.FieldReadBlockBegin())
            {
                ReadAnimation(pFile, *lObject);
                pFile.FieldReadBlockEnd();
                // Shape channels of the old layout are cleaned once the curves are in the layer,
                // and before a merge works on them.
                if (lObject->Is<EkzNode>() && pFile.IsBeforeVersion6())
                    if (EkzGeometry* lGeometry = static_cast<EkzNode*>(lObject)->GetGeometry())
                        lGeometry->CleanShapeChannels(lLayer);
                if (lMerge && lMergeAfter)
                    EkzAnimUtilities::MergeLayerAndTimeWarp(lObject, lLayer);
            }
            pFile.FieldReadEnd();
        }
    }
    // These would otherwise point into the scope that is destroyed on return. A null mAnimLayer
    // also tells TransferAnimation to set values without making curve nodes.
    mTakeTimeWarpSet = nullptr;
    mTakeTimeWarps = nullptr;
    mAnimLayer = nullptr;
    return true;
}

void EkzReaderEkz5::ReadAnimation(EkzIO& pFile, EkzObject& pObject)
{
    // All of the block's channels are gathered first and matched to properties afterwards, so the
    // order of channels in the file need not follow that of the properties.
    ScratchNode lScratch{EkzAnimUtilities::CreateCurveNode("temp")};
    LegacyNode& lTemp = lScratch.mNode;
    if (!lTemp.IsValid())
        return;
    // Each call takes the block's next "Channel"; none is left in the end.
    while (EkzAnimUtilities::CreateCurveNode(&pFile, lTemp, false).IsValid())
    {
    }
    const bool lMaterial = pObject.Is<EkzSurfaceMaterial>();
    // Begin and End enclose the whole walk over the properties, so no return may be put between
    // them.
    pObject.RootProperty.BeginCreateOrFindProperty();
    const EkzProperty lRoot = pObject.RootProperty;
    for (EkzProperty lProperty = lRoot.GetFirstDescendent(); lProperty.IsValid();
         lProperty = lRoot.GetNextDescendent(lProperty))
    {
        TransferAnimation(lTemp, lProperty, false);
        if (!lMaterial || std::strcmp(lProperty.GetNameAsCStr(), "Shininess") != 0 || !mAnimLayer)
            continue;
        // The lookup does not create a curve node, so a material without a shininess channel gets
        // none. The scaling has to follow the transfer, which copies the keys as stored: a key of
        // 2000 becomes 20, and its tangents shrink with it.
        if (EkzAnimCurveNode* lCurveNode = lProperty.GetCurveNode(mAnimLayer, false))
            if (EkzAnimCurve* lCurve = lCurveNode->GetCurve(0))
                lCurve->KeyScaleValueAndTangent(kShininessScale);
    }
    pObject.RootProperty.EndCreateOrFindProperty();
}

// Works like ReadAnimation, but on the context's own file and with pValuesOnly set, so the
// channels become the node's static property values and no curve node is made.
void EkzReaderEkz5::ReadNodeDefaultAttributes(EkzNode& pNode)
{
    ScratchNode lScratch{EkzAnimUtilities::CreateCurveNode("temp")};
    LegacyNode& lTemp = lScratch.mNode;
    if (!lTemp.IsValid())
        return;
    EkzIO& lFile = mContext->File();
    while (EkzAnimUtilities::CreateCurveNode(&lFile, lTemp, true).IsValid())
    {
    }
    pNode.RootProperty.BeginCreateOrFindProperty();
    const EkzProperty lRoot = pNode.RootProperty;
    for (EkzProperty lProperty = lRoot.GetFirstDescendent(); lProperty.IsValid();
         lProperty = lRoot.GetNextDescendent(lProperty))
        TransferAnimation(lTemp, lProperty, true);
    pNode.RootProperty.EndCreateOrFindProperty();
}

void EkzReaderEkz5::TransferAnimation(const EkzAnimUtilities::CurveNodeIntfce& pRoot, EkzProperty& pProperty,
                                      bool pValuesOnly)
{
    // Legacy channels can go by another name than the property, so the name is translated before
    // the search, which also goes into nested nodes. A property with no matching channel is left
    // as it is.
    const EkzString lName = EkzAnimCurveNode::CurveNodeNameFrom(pProperty.GetNameAsCStr());
    const LegacyNode lLegacy = pRoot.FindRecursive(lName.Buffer());
    if (!lLegacy.IsValid())
        return;
    // The curve node is made as soon as a channel matches, even if no curve with keys follows,
    // because a time warp may have to be connected to it.
    EkzAnimCurveNode* lCurveNode =
        !pValuesOnly && mAnimLayer ? pProperty.GetCurveNode(mAnimLayer, true) : nullptr;
    if (lCurveNode && mTakeTimeWarps)
        EkzTakeAnimationRecord::ConnectTimeWarp(lLegacy, *lCurveNode, mTakeTimeWarpSet, *mTakeTimeWarps);
    const unsigned int lChildren = lLegacy.GetCount();
    if (lChildren == 0)
    {
        // A legacy node without children holds its curve itself, under index -1; children's curves
        // are counted from 0.
        LegacyCurve lCurve(lLegacy.GetCurveHandle(-1));
        if (!lCurve.IsValid())
            return;
        const double lValue = lCurve.GetValue();
        pProperty.Set(&lValue, eEkzDouble);
        // A curve without keys has given its value to the property already, and no animation curve
        // is made for it.
        if (lCurveNode && lCurve.KeyGetCount() > 0)
            CopyCurve(*lCurveNode, 0, lCurve);
        return;
    }
    // Values go into a property only for the counts of its value types (at most sixteen); the
    // curves of every channel are copied whatever the count. No channel past the legacy node's
    // children has a curve to give, so a count the file gives is never walked beyond them.
    const unsigned int lCount = lCurveNode ? lCurveNode->GetChannelsCount() : lChildren;
    // lCount is the size of the property's value, which may differ from the number of legacy
    // children. With 20 children and no curve node there is no matching type, so neither the array
    // nor the property is touched.
    const bool lSetsValues = ValuesType(lCount) != eEkzUndefined;
    double lValues[16] = {};
    // Starting from the current values matters when channels are lacking: with a count of 3 and 2
    // legacy children, the third value is written back unchanged.
    if (lSetsValues)
        GetValues(pProperty, lValues, lCount);
    // With 3 channels and 5 children the walk stops at 3; with 3 channels and 2 children it stops
    // at 2.
    const unsigned int lWalked = lCount < lChildren ? lCount : lChildren;
    for (unsigned int i = 0; i < lWalked; ++i)
    {
        LegacyCurve lCurve(lLegacy.GetCurveHandle(static_cast<int>(i)));
        if (!lCurve.IsValid())
            continue;
        // The array is written only for a count with a value type, which is at most 16, so i stays
        // within it.
        if (lSetsValues)
            lValues[i] = lCurve.GetValue();
        if (lCurveNode && lCurve.KeyGetCount() > 0)
            CopyCurve(*lCurveNode, i, lCurve);
    }
    // The values go back in one piece after the walk, since the property is set as a whole vector
    // or matrix and not channel by channel.
    if (lSetsValues)
        SetValues(pProperty, lValues, lCount);
}
