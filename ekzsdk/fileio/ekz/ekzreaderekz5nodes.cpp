// The version-5 reader's nodes: the node block with its display, targets, child names, attribute,
// limits and pivots, and what is resolved once every node is read: the hierarchy of the old
// layout, look-at and up-vector targets, and camera backgrounds.
#include "ekzsdk/fileio/ekz/ekzreaderekz5.h"

#include "ekzsdk/fileio/ekz/internal/ekzreadcontext.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordcamera.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordlight.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordmarker.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordnode.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordnull.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordskeleton.h"
#include "ekzsdk/fileio/ekz/internal/ekzsceneobjects.h"

#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekziosettings.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekzcamera.h"
#include "ekzsdk/scene/geometry/ekzcameraswitcher.h"
#include "ekzsdk/scene/geometry/ekzlight.h"
#include "ekzsdk/scene/geometry/ekzlimitsutilities.h"
#include "ekzsdk/scene/geometry/ekzmarker.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekznull.h"
#include "ekzsdk/scene/geometry/ekznurbs.h"
#include "ekzsdk/scene/geometry/ekzopticalreference.h"
#include "ekzsdk/scene/geometry/ekzpatch.h"
#include "ekzsdk/scene/geometry/ekzskeleton.h"
#include "ekzsdk/scene/shading/ekzfiletexture.h"

#include <algorithm>
#include <cstring>
#include <strings.h>
#include <string>
#include <unordered_map>
#include <vector>

namespace
{
// Fills a node from its open block and, once all nodes are read, turns the names gathered on the
// way into links. Child and target names may refer to nodes further on in the file, so ReadNode
// just stores them, on the node or in mTargets and mUpNodes. ReadHierarchy then links children to
// parents from mNodes and, after that, finds the targets by walking the finished tree.
// ResolveCameraBackgrounds connects textures to cameras by name in the same deferred way.
// ClearNodeLists empties the shared lists and must wait until these steps are done.
const char* const kMalformed = "Malformed scene graph";
const char* const kPivotOption = "Import|AdvOptGrp|FileFormat|Ekz|Pivot";

// The order must stay the one FindNoCase searches by, or its binary search misses names.
bool LessNoCase(const EkzNode* pA, const EkzNode* pB)
{
    return strcasecmp(pA->GetName(), pB->GetName()) < 0;
}

// The first node of the sorted list with the name in any letter case, or -1. A node that
// shares its name with others names the next of them rather than itself.
int FindNoCase(const std::vector<EkzNode*>& pSorted, const char* pName, size_t pNaming)
{
    // Gives the first of a run of equal names, which after the stable sort is the one that came
    // first in mNodes.
    auto lAt = std::lower_bound(pSorted.begin(), pSorted.end(), pName,
                                [](const EkzNode* pNode, const char* pKey)
                                { return strcasecmp(pNode->GetName(), pKey) < 0; });
    if (lAt == pSorted.end() || strcasecmp((*lAt)->GetName(), pName) != 0)
        return -1;
    // With the sorted names "Arm", "Box", "box", the node at 1 naming "box" gets 2, and the node
    // at 2 gets 1. A node that names itself and shares its name with no other gets its own
    // position, which ResolveHierarchy later refuses as a ring.
    if (static_cast<size_t>(lAt - pSorted.begin()) == pNaming && lAt + 1 != pSorted.end() &&
        strcasecmp((*(lAt + 1))->GetName(), pName) == 0)
        ++lAt;
    return static_cast<int>(lAt - pSorted.begin());
}

// Reads three fields of one number each, unlike ReadVector, which takes three numbers from one
// field.
EkzVector4 Read3(EkzIO& pFile, const char* pX, const char* pY, const char* pZ, double pDefault)
{
    return EkzVector4(pFile.FieldReadD(pX, pDefault), pFile.FieldReadD(pY, pDefault),
                      pFile.FieldReadD(pZ, pDefault));
}

// Three doubles of a field; false without it.
bool ReadVector(EkzReadContext& pContext, const char* pName, EkzVector4& pValue)
{
    double lValues[3] = {0.0, 0.0, 0.0};
    // Without the field pValue stays untouched, which ReadNodePivots relies on to keep earlier
    // settings.
    if (!pContext.Read3D(pName, lValues))
        return false;
    pValue = EkzVector4(lValues[0], lValues[1], lValues[2]);
    return true;
}
} // namespace

// ---------------------------------------------------------------------------------------------
// The node block

bool EkzReaderEkz5::ReadNode(EkzNode& pNode)
{
    EkzIO& lFile = mContext->File();
    // Before the later versions' head, which passes "Hidden" by: a field read again gives its
    // next instance.
    ReadNodeShading(pNode);
    // Version, shading, culling and target rotations are read as the later versions do.
    EkzNodeRecord::ReadHead(*mContext, pNode);
    ReadNodeTarget(pNode);
    ReadNodeChildrenName(pNode);
    // Comes before the properties because ReadProperties also fills the attribute it finds
    // connected to the node.
    ReadNodeAttribute(pNode);
    ReadProperties(pNode);
    pNode.UpdatePivotsAndLimitsFromProperties();
    // The old layout's blocks are read after the properties, so where both give a value the
    // block's stands. Limits come before pivots because a pivot vector may replace a rotation the
    // limits have set.
    if (lFile.IsBeforeVersion6())
    {
        if (lFile.FieldGetInstanceCount("Limits") > 0)
            ReadNodeLimits(pNode);
        if (mContext->GetBoolOption(kPivotOption, true))
            ReadNodePivots(pNode);
        // The properties carry what the blocks set, for whatever reads the node next.
        pNode.UpdatePropertiesFromPivotsAndLimits();
    }
    ReadNodeDefaultAttributes(pNode);
    return true;
}

// Hides the node only for the text "True" in any letter case; a missing field or any other text
// leaves it visible. The visibility and the Show property are set together so that they agree.
void EkzReaderEkz5::ReadNodeShading(EkzNode& pNode)
{
    EkzIO& lFile = mContext->File();
    bool lVisible = true;
    if (lFile.FieldGetInstanceCount("Hidden") > 0)
        lVisible = strcasecmp(lFile.FieldReadC("Hidden", ""), "True") != 0;
    pNode.SetVisibility(lVisible);
    pNode.Show.Set(lVisible);
}

// An entry is made only where the field exists, so a node without one is not touched when targets
// are resolved. The name is stored without its prefix, as ResolveTargets compares it with plain
// node names.
void EkzReaderEkz5::ReadNodeTarget(EkzNode& pNode)
{
    EkzIO& lFile = mContext->File();
    if (lFile.FieldGetInstanceCount("LookAtModel") > 0)
        mTargets.push_back({EkzObject::StripPrefix(lFile.FieldReadC("LookAtModel", "")), &pNode});
    if (lFile.FieldGetInstanceCount("UpVectorModel") > 0)
        mUpNodes.push_back({EkzObject::StripPrefix(lFile.FieldReadC("UpVectorModel", "")), &pNode});
}

void EkzReaderEkz5::ReadNodeChildrenName(EkzNode& pNode)
{
    EkzIO& lFile = mContext->File();
    if (!lFile.FieldReadBegin("Children"))
        return;
    // One field carries all the child names as a row of values. A name that is empty once its
    // prefix is gone ends the list, even if values remain.
    while (lFile.FieldReadGetRemain() > 0)
    {
        const EkzString lName = EkzObject::StripPrefix(lFile.FieldReadC());
        if (lName.IsEmpty())
            break;
        pNode.AddChildName(lName.Buffer());
    }
    lFile.FieldReadEnd();
}

void EkzReaderEkz5::ReadNodeAttribute(EkzNode& pNode)
{
    EkzIO& lFile = mContext->File();
    // The presence of the field decides, not its text: without it the node is a mesh, while an
    // empty "Type" falls through to the last branch and gives no attribute.
    const bool lHasType = lFile.FieldGetInstanceCount("Type") > 0;
    const EkzString lType = lHasType ? EkzString(lFile.FieldReadC("Type", "")) : EkzString();
    // Turned off for a mesh that does not read, a camera switcher and an unlisted type; their user
    // properties are then not read.
    bool lUserProperties = true;
    if (!lHasType)
    {
        EkzMesh* lMesh = mContext->CreateInTarget<EkzMesh>("");
        // A mesh that does not read is not kept.
        if (ReadMesh(*lMesh))
            pNode.SetNodeAttribute(lMesh);
        else
        {
            lMesh->Destroy();
            lUserProperties = false;
        }
    }
    else if (lType == "Null")
    {
        EkzNull* lNull = mContext->CreateInTarget<EkzNull>("");
        pNode.SetNodeAttribute(lNull);
        EkzNullRecord::Read(*mContext, *lNull);
    }
    else if (lType == "Marker" || lType == "OpticalMarker" || lType == "IKEffector" || lType == "FKEffector")
    {
        EkzMarker* lMarker = mContext->CreateInTarget<EkzMarker>("");
        pNode.SetNodeAttribute(lMarker);
        // The last case stands for whatever the condition above lets in besides the three named. A
        // type added to that condition needs its own case here, or it becomes an FK effector.
        lMarker->SetType(lType == "Marker"          ? EkzMarker::eStandard
                         : lType == "OpticalMarker" ? EkzMarker::eOptical
                         : lType == "IKEffector"    ? EkzMarker::eEffectorIK
                                                    : EkzMarker::eEffectorFK);
        EkzMarkerRecord::Read(*mContext, *lMarker);
    }
    else if (lType == "Root" || lType == "Limb" || lType == "LimbNode" || lType == "Effector")
    {
        EkzSkeleton* lSkeleton = mContext->CreateInTarget<EkzSkeleton>("");
        pNode.SetNodeAttribute(lSkeleton);
        // As with markers, the last case takes the remaining type, here "Effector".
        lSkeleton->SetSkeletonType(lType == "Root"       ? EkzSkeleton::eRoot
                                   : lType == "Limb"     ? EkzSkeleton::eLimb
                                   : lType == "LimbNode" ? EkzSkeleton::eLimbNode
                                                         : EkzSkeleton::eEffector);
        EkzSkeletonRecord::Read(*mContext, *lSkeleton);
    }
    else if (lType == "Nurb")
    {
        EkzNurbs* lNurbs = mContext->CreateInTarget<EkzNurbs>("");
        pNode.SetNodeAttribute(lNurbs);
        // The result is not looked at, so the attribute stays on the node even if the read fails.
        ReadNurb(*lNurbs);
    }
    else if (lType == "Patch")
    {
        EkzPatch* lPatch = mContext->CreateInTarget<EkzPatch>("");
        pNode.SetNodeAttribute(lPatch);
        ReadPatch(*lPatch);
    }
    else if (lType == "Light")
    {
        EkzLight* lLight = mContext->CreateInTarget<EkzLight>("");
        pNode.SetNodeAttribute(lLight);
        EkzLightRecord::ReadFields(*mContext, *lLight);
    }
    else if (lType == "Camera")
    {
        EkzCamera* lCamera = mContext->CreateInTarget<EkzCamera>("");
        pNode.SetNodeAttribute(lCamera);
        ReadCamera(*lCamera);
    }
    else if (lType == "CameraSwitcher")
    {
        EkzCameraSwitcher* lSwitcher = mContext->CreateInTarget<EkzCameraSwitcher>("");
        pNode.SetNodeAttribute(lSwitcher);
        EkzCameraSwitcherRecord::Read(*mContext, *lSwitcher);
        lUserProperties = false;
    }
    else if (lType == "Optical")
    {
        // No fields are read for this kind, but user properties still are.
        pNode.SetNodeAttribute(mContext->CreateInTarget<EkzOpticalReference>(""));
    }
    else
    {
        // "Mesh" included: no attribute.
        lUserProperties = false;
    }
    if (lUserProperties)
        ReadUserProperties(pNode);
    // Emptied after each node, whatever its type, so that textures listed for one node do not
    // reach the next.
    mTextures.clear();
}

void EkzReaderEkz5::ReadNodeLimits(EkzNode& pNode)
{
    EkzIO& lFile = mContext->File();
    if (!lFile.FieldReadBegin("Limits"))
        return;
    if (lFile.FieldReadBlockBegin())
    {
        EkzLimitsUtilities lLimits(&pNode);
        const EkzLimitsUtilities::EType lKinds[3] = {EkzLimitsUtilities::eTranslation, EkzLimitsUtilities::eRotation,
                                                     EkzLimitsUtilities::eScaling};
        const char* const lLetters[3] = {"T", "R", "S"};
        for (int k = 0; k < 3; ++k)
        {
            // The letter starts the field names: for k = 0 they are "TAuto", "TEnable",
            // "TXDefault" and so on.
            const std::string lLetter = lLetters[k];
            lLimits.SetAuto(lKinds[k], lFile.FieldReadI((lLetter + "Auto").c_str(), 1) != 0);
            lLimits.SetEnable(lKinds[k], lFile.FieldReadI((lLetter + "Enable").c_str(), 0) != 0);
            // The neutral value when a field is missing: 1 for a scaling, 0 for a translation or
            // rotation.
            const double lDefault = k == 2 ? 1.0 : 0.0;
            const EkzVector4 lValue = Read3(lFile, (lLetter + "XDefault").c_str(), (lLetter + "YDefault").c_str(),
                                            (lLetter + "ZDefault").c_str(), lDefault);
            lLimits.SetDefault(lKinds[k], lValue);
            // Scaling alone takes its default as its maximum as well; with no scaling fields both
            // are (1, 1, 1).
            if (k == 2)
                lLimits.SetMax(lKinds[k], lValue);
        }
        // A missing field counts as 1 and gives plain rotation; only a stored 0 makes it spheric.
        lLimits.SetRotationType(lFile.FieldReadI("RType", 1) != 0 ? EkzLimitsUtilities::ePlainRotation
                                                                  : EkzLimitsUtilities::eSphericRotation);
        lFile.FieldReadI("RClampType", 0);
        lLimits.SetRotationAxis(Read3(lFile, "RXAxis", "RYAxis", "RZAxis", 0.0));
        lLimits.SetAxisLength(lFile.FieldReadD("AxisLen", 1.0));
        lFile.FieldReadBlockEnd();
    }
    lFile.FieldReadEnd();
}

void EkzReaderEkz5::ReadNodePivots(EkzNode& pNode)
{
    EkzIO& lFile = mContext->File();
    if (!lFile.FieldReadBegin("Pivots"))
        return;
    if (lFile.FieldReadBlockBegin())
    {
        lFile.FieldReadI("Version", 0);
        // Pairs each block with the pivot set it fills. A set whose block is missing keeps its
        // state and vectors.
        const struct
        {
            const char* mBlock;
            EkzNode::EPivotSet mSet;
        } kSets[] = {{"Package", EkzNode::eSourcePivot}, {"File", EkzNode::eDestinationPivot}};
        for (const auto& lSet : kSets)
        {
            if (!lFile.FieldReadBegin(lSet.mBlock))
                continue;
            if (lFile.FieldReadBlockBegin())
            {
                // Inside a block that exists, a missing "PivotEnabled" counts as 0 and puts the
                // set in the reference state.
                pNode.SetPivotState(lSet.mSet, lFile.FieldReadI("PivotEnabled", 0) != 0 ? EkzNode::ePivotActive
                                                                                        : EkzNode::ePivotReference);
                // An absent vector leaves the value, as the pre-rotation the limits' rotation
                // default set.
                EkzVector4 lValue;
                // The stored translation offset is the node's rotation offset.
                if (ReadVector(*mContext, "TranslationOffset", lValue))
                    pNode.SetRotationOffset(lSet.mSet, lValue);
                if (ReadVector(*mContext, "RotationPivot", lValue))
                    pNode.SetRotationPivot(lSet.mSet, lValue);
                if (ReadVector(*mContext, "PreRotation", lValue))
                    pNode.SetPreRotation(lSet.mSet, lValue);
                if (ReadVector(*mContext, "PostRotation", lValue))
                    pNode.SetPostRotation(lSet.mSet, lValue);
                if (ReadVector(*mContext, "ScalingPivot", lValue))
                    pNode.SetScalingPivot(lSet.mSet, lValue);
                lFile.FieldReadBlockEnd();
            }
            lFile.FieldReadEnd();
        }
        lFile.FieldReadBlockEnd();
    }
    lFile.FieldReadEnd();
}

// ---------------------------------------------------------------------------------------------
// After every node is read

bool EkzReaderEkz5::ReadHierarchy(EkzNode& pRoot)
{
    if (!mContext->File().IsBeforeVersion6())
        return true;
    // A failure has already set the status, and nothing further is resolved on such a tree.
    if (!ResolveHierarchy(pRoot))
        return false;
    // Needs the children linked first, since it looks for targets by walking down from the root.
    ResolveTargets(pRoot);
    if (mContext->mSwitches.mLink)
        ResolveLinks(pRoot, pRoot);
    return true;
}

bool EkzReaderEkz5::ResolveHierarchy(EkzNode& pRoot)
{
    std::vector<EkzNode*> lSorted;
    lSorted.reserve(static_cast<size_t>(mNodes.GetCount()));
    for (int i = 0; i < mNodes.GetCount(); ++i)
        lSorted.push_back(mNodes[i]);
    // Stable, so that nodes whose names differ at most in letter case stay in the order of mNodes.
    // Positions in this list identify the nodes in the vectors below.
    std::stable_sort(lSorted.begin(), lSorted.end(), LessNoCase);
    const size_t lCount = lSorted.size();

    // Adding a child takes it from its former parent: the last node to name a child is its
    // parent. Parents are found first so that a ring of any length is refused before anything
    // is linked.
    std::vector<int> lParent(lCount, -1);
    // The running number of the naming that last claimed each node. If A names C as number 0 and B
    // names C as number 1, C ends with B as parent and 1 here, and the second pass skips number 0.
    std::vector<long long> lLastNaming(lCount, -1);
    long long lNaming = 0;
    for (size_t i = 0; i < lCount; ++i)
    {
        EkzNode& lNode = *lSorted[i];
        // The number advances for every name, also for one that finds no node, so that the second
        // pass counts exactly the same.
        for (int c = 0; c < lNode.GetChildNameCount(); ++c, ++lNaming)
        {
            const int lChild = FindNoCase(lSorted, lNode.GetChildName(static_cast<unsigned int>(c)), i);
            // A child name that no node has is ignored.
            if (lChild < 0)
                continue;
            lParent[static_cast<size_t>(lChild)] = static_cast<int>(i);
            lLastNaming[static_cast<size_t>(lChild)] = lNaming;
        }
    }
    // Each node has at most one parent: following parents from any node either ends or comes
    // back to a node of the same walk.
    std::vector<char> lState(lCount, 0);
    std::vector<size_t> lWalk;
    for (size_t s = 0; s < lCount; ++s)
    {
        lWalk.clear();
        for (size_t lAt = s; lState[lAt] != 2;)
        {
            // Meeting a node of the same walk means a ring. With A the parent of B and B the
            // parent of A, a walk from A marks A, then B, and comes back to A at state 1. A node
            // that is its own parent is caught in the same way.
            if (lState[lAt] == 1)
            {
                GetStatus().SetCode(EkzStatus::eInvalidFile, kMalformed);
                return false;
            }
            lState[lAt] = 1;
            lWalk.push_back(lAt);
            if (lParent[lAt] < 0)
                break;
            lAt = static_cast<size_t>(lParent[lAt]);
        }
        // Done before the next walk starts, which would otherwise take these marks for a ring. It
        // also lets later walks stop here, so that no node is walked twice.
        for (size_t lDone : lWalk)
            lState[lDone] = 2;
    }

    // Linked in the order of the namings that stand, so that children keep their file order.
    lNaming = 0;
    for (size_t i = 0; i < lCount; ++i)
    {
        EkzNode& lNode = *lSorted[i];
        for (int c = 0; c < lNode.GetChildNameCount(); ++c, ++lNaming)
        {
            // Names and sorting are unchanged since the first pass, so each lookup gives the same
            // position as before.
            const int lChild = FindNoCase(lSorted, lNode.GetChildName(static_cast<unsigned int>(c)), i);
            // Exactly one naming of each claimed child passes this test, so a child is added once
            // and under its final parent.
            if (lChild >= 0 && lLastNaming[static_cast<size_t>(lChild)] == lNaming)
                lNode.AddChild(lSorted[static_cast<size_t>(lChild)]);
        }
    }
    // What nobody claimed goes below the root, in the sorted order of names and not in file order.
    for (EkzNode* lNode : lSorted)
        if (!lNode->GetParent())
            pRoot.AddChild(lNode);
    // A scene without nodes is a valid file (an empty scene writes one).
    if (lCount > 0 && pRoot.GetChildCount() == 0)
    {
        GetStatus().SetCode(EkzStatus::eInvalidFile, kMalformed);
        return false;
    }
    return true;
}

void EkzReaderEkz5::ResolveTargets(EkzNode& pRoot)
{
    // The first node of each name below the root, depth first, as a recursive search finds it.
    std::unordered_map<std::string, EkzNode*> lByName;
    std::vector<EkzNode*> lStack;
    // Pushed from last to first so that the first child is taken off the stack first; the same
    // holds for the loop further down.
    for (int i = pRoot.GetChildCount() - 1; i >= 0; --i)
        lStack.push_back(pRoot.GetChild(i));
    while (!lStack.empty())
    {
        EkzNode* lNode = lStack.back();
        lStack.pop_back();
        // Keeps the first node of a name. If the root has A, with a child T, and then another T,
        // the walk meets A's child first and "T" means that one. Letter case counts here, unlike
        // in the lookup of children.
        lByName.emplace(lNode->GetName(), lNode);
        for (int i = lNode->GetChildCount() - 1; i >= 0; --i)
            lStack.push_back(lNode->GetChild(i));
    }
    auto lFind = [&](const EkzString& pName) -> EkzNode*
    {
        const auto lAt = lByName.find(pName.Buffer());
        // A name that no node has gives null, which is passed on as the target.
        return lAt == lByName.end() ? nullptr : lAt->second;
    };
    for (const NamedNode& lEntry : mTargets)
        lEntry.mNode->SetTarget(lFind(lEntry.mName));
    for (const NamedNode& lEntry : mUpNodes)
        lEntry.mNode->SetTargetUp(lFind(lEntry.mName));
}

void EkzReaderEkz5::ResolveCameraBackgrounds(EkzScene& pScene)
{
    if (mCameraBackgrounds.empty())
        return;
    // Collected once for all cameras, and not at all when no camera waits for a background.
    const std::vector<EkzFileTexture*> lTextures = SourcesOfClass<EkzFileTexture>(pScene);
    for (const CameraBackground& lEntry : mCameraBackgrounds)
    {
        for (EkzFileTexture* lTexture : lTextures)
        {
            // The stored name is compared with the texture's object name, not with its file name.
            // Textures that share the name are connected in turn, each replacing the one before,
            // so the last that is accepted remains.
            if (std::strcmp(lTexture->GetName(), lEntry.mFileName.Buffer()) != 0)
                continue;
            EkzProperty& lBackground = lEntry.mCamera->BackgroundTexture;
            // A texture already connected needs no change, and the property may refuse one through
            // its set request.
            if (lBackground.GetSrcObject() == lTexture || !lBackground.NotifySetRequest())
                continue;
            // The former background goes first so that the new texture becomes the single source.
            lBackground.DisconnectAllSrcObject();
            if (lBackground.ConnectSrcObject(lTexture))
            {
                lBackground.SetValueInheritType(EkzPropertyFlags::eOverride);
                lBackground.NotifySet();
            }
        }
    }
}

// The hierarchy, the targets and the camera backgrounds are resolved from these lists, so they can
// be emptied only after that. What stays in them would be taken for part of the next file read.
void EkzReaderEkz5::ClearNodeLists()
{
    mNodes.Clear();
    mTargets.clear();
    mUpNodes.clear();
    mCameraBackgrounds.clear();
    mTextures.clear();
    mNodesByName.clear();
}
