// Node import of the COLLADA reader: a node's name, display layer, child nodes, instanced
// geometry and library nodes, extension techniques, and the id and sid maps. Transforms,
// controllers, cameras and lights are not imported by this reader yet.
#include "ekzsdk/fileio/collada/ekzreadercollada.h"

#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/fileio/collada/ekzcolladautils.h"
#include "ekzsdk/scene/ekzdisplaylayer.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekzgeometry.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekznull.h"
#include "ekzsdk/scene/geometry/ekzskeleton.h"

#include <cstring>

namespace
{
bool TagIs(const xmlNode* pNode, const char* pTag)
{
    return pNode && pNode->type == XML_ELEMENT_NODE && pNode->name &&
           std::strcmp(reinterpret_cast<const char*>(pNode->name), pTag) == 0;
}

const char kQuote[] = "\"";
// Nodes nest at most this deep; the parser allows deeper documents.
const int kMaxNodeDepth = 256;
} // namespace

bool EkzReaderCollada::IsNodeExportable(const EkzString& pID)
{
    for (const char* lDefault : {"persp", "top", "bottom", "left", "right", "side", "front", "back"})
        if (pID == lDefault)
        {
            AddNotificationWarning(EkzString("Camera ") + pID + " will not be imported.");
            return false;
        }
    return true;
}

void EkzReaderCollada::ConnectMaterialSymbols(xmlNode* pInstanceElement, EkzDynamicArray<EkzString>& pSymbols)
{
    xmlNode* lCommon =
        DAE_FindChildElementByTag(DAE_FindChildElementByTag(pInstanceElement, "bind_material"), "technique_common");
    for (xmlNode* lMaterial = DAE_FindChildElementByTag(lCommon, "instance_material"); lMaterial;
         lMaterial = DAE_FindChildElementByTag(lCommon, "instance_material", lMaterial))
        pSymbols.PushBack(DAE_GetElementAttributeValue(lMaterial, "symbol"));
}

EkzNode* EkzReaderCollada::ImportNode(xmlNode* pNodeElement)
{
    if (!pNodeElement)
        return nullptr;
    const EkzString lName = DAE_GetElementAttributeValue(pNodeElement, "name");
    const EkzString lID = DAE_GetElementAttributeValue(pNodeElement, "id");
    const EkzString lSid = DAE_GetElementAttributeValue(pNodeElement, "sid");
    const EkzString lLayerName = DAE_GetElementAttributeValue(pNodeElement, "layer");
    if (!IsNodeExportable(lID))
        return nullptr;
    if (mNodeDepth >= kMaxNodeDepth)
    {
        AddNotificationError(EkzString("Nodes nest too deep at the node ") + kQuote + lID + kQuote +
                             "; its subtree is skipped.");
        return nullptr;
    }
    if (mInstanceDepth > 0 && ++mInstancedNodes > mInstancedNodeLimit)
    {
        if (mInstancedNodes == mInstancedNodeLimit + 1)
            AddNotificationError("Library node instances make too many nodes; the remaining instances are skipped.");
        return nullptr;
    }

    EkzNode* lNode = EkzNode::Create(mScene, "");
    EkzDisplayLayer* lLayer = nullptr;
    if (!lLayerName.IsEmpty())
    {
        lLayer = static_cast<EkzDisplayLayer*>(GetDisplayLayer(lLayerName));
        if (lLayer)
            lLayer->AddMember(lNode);
    }

    ++mNodeDepth;
    EkzNode* lHolder = lNode;
    for (xmlNode* lChild = pNodeElement->children; lChild; lChild = lChild->next)
    {
        if (lChild->type != XML_ELEMENT_NODE)
            continue;
        if (TagIs(lChild, "instance_geometry"))
        {
            EkzDynamicArray<EkzString> lSymbols;
            ConnectMaterialSymbols(lChild, lSymbols);
            EkzString lFile;
            const EkzString lGeometryID = DAE_GetIDFromUrlAttribute(lChild, lFile);
            if (EkzGeometry* lGeometry = ImportGeometry(lGeometryID, lSymbols))
            {
                lHolder->SetName(lGeometry->GetName());
                if (auto* lRecord = mLibraryMap.Find(lGeometryID))
                {
                    const EkzArray<EkzObject*>& lObjects = lRecord->GetValue().mObjects;
                    for (int i = 0; i < lObjects.GetCount(); ++i)
                        if (lObjects[i] && lObjects[i]->Is<EkzGeometry>())
                            lHolder->AddNodeAttribute(static_cast<EkzGeometry*>(lObjects[i]));
                }
                else
                    lHolder->SetNodeAttribute(lGeometry);
            }
        }
        else if (TagIs(lChild, "node"))
        {
            if (EkzNode* lChildNode = ImportNode(lChild))
                lNode->AddChild(lChildNode);
        }
        else if (TagIs(lChild, "instance_node"))
        {
            EkzString lFile;
            const EkzString lNodeID = DAE_GetIDFromUrlAttribute(lChild, lFile);
            if (lFile.IsEmpty())
            {
                EkzObject* lInstance = GetLibrary(mNodeTraits, lNodeID);
                if (lInstance && lInstance->Is<EkzNode>())
                    lNode->AddChild(static_cast<EkzNode*>(lInstance));
            }
            else
                AddNotificationWarning(EkzString("External file reference is not supported: ") + kQuote + lFile +
                                       "#" + lNodeID + kQuote);
        }
        else if (TagIs(lChild, "extra"))
        {
            for (xmlNode* lTechnique = DAE_FindChildElementByTag(lChild, "technique"); lTechnique;
                 lTechnique = DAE_FindChildElementByTag(lChild, "technique", lTechnique))
            {
                const EkzString lProfile = DAE_GetElementAttributeValue(lTechnique, "profile");
                if (lProfile == "FCOLLADA" || lProfile == "ZRL" || lProfile == "EKZ")
                {
                    for (xmlNode* lItem = lTechnique->children; lItem; lItem = lItem->next)
                    {
                        if (lItem->type != XML_ELEMENT_NODE)
                            continue;
                        EkzString lTag;
                        DAE_GetElementTag(lItem, lTag);
                        if (lProfile == "FCOLLADA" && lTag == "visibility")
                        {
                            double lVisibility = 0.0;
                            DAE_GetElementContent(lItem, lVisibility);
                            lNode->Visibility.Set(lVisibility);
                        }
                        else if (lProfile == "ZRL" && lTag == "KQ_Visibility")
                        {
                            EkzString lValue;
                            DAE_GetElementContent(DAE_FindChildElementByAttribute(lItem, "sid", "visibility", ""),
                                                  lValue);
                            if (lValue == "TRUE")
                                lNode->Visibility.Set(1.0);
                            else if (lValue == "FALSE")
                                lNode->Visibility.Set(0.0);
                        }
                        else if (lProfile == "EKZ" && lTag == "target")
                        {
                            EkzString lTarget;
                            DAE_GetElementContent(lItem, lTarget);
                            if (!lTarget.IsEmpty())
                                mTargetIDs[lNode] = lTarget.Mid(1);
                        }
                        else
                            AddNotificationWarning(EkzString("The unsupported element in node ") + lProfile +
                                                   " extension: " + kQuote + lTag + kQuote);
                    }
                }
                else
                    AddNotificationWarning(EkzString("The unsupported technique element with profile ") + kQuote +
                                           lProfile + kQuote + " in node element " + kQuote + lID + kQuote);
            }
        }
        else if (TagIs(lChild, "lookat") || TagIs(lChild, "matrix") || TagIs(lChild, "rotate") ||
                 TagIs(lChild, "scale") || TagIs(lChild, "skew") || TagIs(lChild, "translate"))
            continue;
        else if (TagIs(lChild, "instance_controller") || TagIs(lChild, "instance_light") ||
                 TagIs(lChild, "instance_camera"))
        {
            EkzString lTag;
            DAE_GetElementTag(lChild, lTag);
            AddNotificationWarning(EkzString("<") + lTag + "> is not imported by this reader; node " + kQuote + lID +
                                   kQuote + " goes without it.");
        }
        else
        {
            EkzString lTag;
            DAE_GetElementTag(lChild, lTag);
            AddNotificationError(EkzString("Structure ") + lTag + " unknown");
        }
        // The node carries its first attribute; every further one gets a child node of its own.
        if (lHolder->GetNodeAttribute())
        {
            if (lHolder != lNode)
                lNode->AddChild(lHolder);
            lHolder = EkzNode::Create(mScene, "");
            if (lLayer)
                lLayer->AddMember(lHolder);
        }
    }
    --mNodeDepth;
    if (lHolder != lNode && !lHolder->GetNodeAttribute())
        lHolder->Destroy();

    DAE_SetName(lNode, lName, lID);
    if (!lNode->GetNodeAttribute())
    {
        if (DAE_CompareAttributeValue(pNodeElement, "type", "JOINT"))
        {
            EkzSkeleton* lSkeleton = EkzSkeleton::Create(mScene, "");
            DAE_SetName(lSkeleton, lName, lID);
            lSkeleton->SetSkeletonType(EkzSkeleton::eLimbNode);
            lNode->SetNodeAttribute(lSkeleton);
        }
        else if (lNode->GetChildCount() == 0)
            lNode->SetNodeAttribute(EkzNull::Create(mScene, ""));
    }
    if (!lID.IsEmpty())
        mIDToNodeMap[lID] = lNode;
    if (!lSid.IsEmpty())
        mSIDToNodeMap[lSid] = lNode;
    return lNode;
}
