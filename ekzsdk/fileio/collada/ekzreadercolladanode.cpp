// Node import of the COLLADA reader: a node's name, display layer, child nodes, instanced
// geometry, controllers, cameras, lights and library nodes, its material binding, extension
// techniques and transforms, and the id and sid maps.
#include "ekzsdk/fileio/collada/ekzreadercollada.h"

#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/core/math/ekzaffinematrix.h"
#include "ekzsdk/core/math/ekzquaternion.h"
#include "ekzsdk/core/math/ekzvector4.h"
#include "ekzsdk/fileio/collada/ekzcolladautils.h"
#include "ekzsdk/fileio/collada/internal/ekzcolladatree.h"
#include "ekzsdk/scene/animation/ekzanimcurvenode.h"
#include "ekzsdk/scene/ekzdisplaylayer.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekzcamera.h"
#include "ekzsdk/scene/geometry/ekzgeometry.h"
#include "ekzsdk/scene/geometry/ekzlight.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekznull.h"
#include "ekzsdk/scene/geometry/ekzskeleton.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

namespace
{

// True when the matrix's axes are not at right angles to one another.
bool Sheared(const EkzAMatrix& pMatrix)
{
    for (int a = 0; a < 3; ++a)
        for (int b = a + 1; b < 3; ++b)
        {
            double lDot = 0.0, lA = 0.0, lB = 0.0;
            for (int c = 0; c < 3; ++c)
            {
                lDot += pMatrix.Get(a, c) * pMatrix.Get(b, c);
                lA += pMatrix.Get(a, c) * pMatrix.Get(a, c);
                lB += pMatrix.Get(b, c) * pMatrix.Get(b, c);
            }
            if (std::fabs(lDot) > 1e-9 * std::sqrt(lA * lB))
                return true;
        }
    return false;
}
const char kQuote[] = "\"";
// Nodes nest at most this deep; the parser allows deeper documents.
const int kMaxNodeDepth = 256;
const double kPi = 3.14159265358979323846;

// The default views of some tools: nodes that instance nothing but, perhaps, a camera.
bool InstancesOnlyACamera(const xmlNode* pNodeElement)
{
    for (const xmlNode* lChild = pNodeElement->children; lChild; lChild = lChild->next)
        if (DAE_IsElement(lChild, "instance_geometry") || DAE_IsElement(lChild, "instance_controller") ||
            DAE_IsElement(lChild, "instance_light") || DAE_IsElement(lChild, "instance_node") || DAE_IsElement(lChild, "node"))
            return false;
    return true;
}

// Up to pCount (at most four) numbers of an element's text; missing ones stay 0. A vector of
// three reads no fourth.
EkzDouble4 Numbers(const xmlNode* pElement, int pCount = 4)
{
    EkzDouble4 lValues(0.0, 0.0, 0.0, 0.0);
    ElementContentAccessor lText(pElement);
    const char* lAt = lText.GetText();
    for (int i = 0; i < pCount && i < 4 && lAt; ++i)
    {
        const char* lNext = lAt;
        double lValue = 0.0;
        if (!FromString<double>(&lValue, lAt, &lNext))
            break;
        lValues[i] = lValue;
        lAt = lNext;
    }
    return lValues;
}

EkzQuaternion AxisAngle(double pX, double pY, double pZ, double pDegrees)
{
    const double lHalf = pDegrees * kPi / 180.0 * 0.5;
    const double s = std::sin(lHalf), c = std::cos(lHalf);
    return EkzQuaternion(pX * s, pY * s, pZ * s, c);
}

EkzVector4 Vector(const EkzDouble3& pValue)
{
    return EkzVector4(pValue[0], pValue[1], pValue[2]);
}

enum ETransformTag
{
    eNoTransform,
    eTranslate,
    eRotate,
    eScale,
    eMatrix,
    ePerspective,
    eSkew
};

// Whether the element has one of the tags, read in place.
bool IsOneOfTags(const xmlNode* pElement, std::initializer_list<const char*> pTags)
{
    for (const char* lTag : pTags)
        if (DAE_IsElement(pElement, lTag))
            return true;
    return false;
}

// Which transform element a node's child is, if any.
ETransformTag TransformTagOf(const xmlNode* pChild)
{
    static const struct
    {
        const char* mTag;
        ETransformTag mKind;
    } kTags[] = {{"translate", eTranslate}, {"rotate", eRotate},         {"scale", eScale},
                 {"matrix", eMatrix},       {"perspective", ePerspective}, {"skew", eSkew}};
    for (const auto& lTag : kTags)
        if (DAE_IsElement(pChild, lTag.mTag))
            return lTag.mKind;
    return eNoTransform;
}
} // namespace

namespace
{
// Whether the id names one of the default views of some tools.
bool IsDefaultViewID(const char* pID)
{
    // Most ids differ from all of them in their first letter, told by one test.
    const char* const lID = pID;
    switch (lID[0])
    {
    case 'b':
    case 'f':
    case 'l':
    case 'p':
    case 'r':
    case 's':
    case 't':
        break;
    default:
        return false;
    }
    for (const char* lDefault : {"persp", "top", "bottom", "left", "right", "side", "front", "back"})
        if (lID[0] == lDefault[0] && std::strcmp(lID, lDefault) == 0)
            return true;
    return false;
}
} // namespace

bool EkzReaderCollada::IsNodeExportable(const EkzString& pID)
{
    if (!IsDefaultViewID(pID))
        return true;
    AddNotificationWarning(EkzString("Camera ") + pID + " will not be imported.");
    return false;
}

namespace
{
// Whether an element after pElement among its siblings instances something a holder node would
// carry. Each look-ahead stops at the next instance, so a node's elements are passed about once.
bool HasLaterInstance(const xmlNode* pElement)
{
    for (const xmlNode* lNext = pElement->next; lNext; lNext = lNext->next)
    {
        if (lNext->type != XML_ELEMENT_NODE)
            continue;
        if (DAE_IsElement(lNext, "instance_geometry") || DAE_IsElement(lNext, "instance_controller") ||
            DAE_IsElement(lNext, "instance_light") || DAE_IsElement(lNext, "instance_camera"))
            return true;
    }
    return false;
}
} // namespace

EkzNode* EkzReaderCollada::ImportNode(xmlNode* pNodeElement, EkzNode* pRoot)
{
    if (!pNodeElement || mInstancingStopped)
        return nullptr;
    if (mInstanceDepth > 0 && !mInstancedNodeLimitKnown)
        CountInstancedNodeLimit();
    if (mInstanceDepth > 0 && ++mInstancedNodes > mInstancedNodeTotal)
    {
        mInstancingStopped = true;
        mStatus.SetCode(EkzStatus::eFailure,
                        "Instances make more than %lld nodes, the most an import may make (option \"%s\"); "
                        "the import is stopped.",
                        static_cast<long long>(mInstancedNodeTotal), sMaxInstancedNodesOption);
        AddNotificationError(mStatus.GetErrorString());
        return nullptr;
    }
    if (mInstanceDepth > 0 && mInstancedNodes > mInstancedNodeLimit)
    {
        if (mInstancedNodes == mInstancedNodeLimit + 1)
            AddNotificationError(
                "Library node instances make too many nodes; the remaining instances are skipped.");
        return nullptr;
    }
    // The node's attributes are read in one pass; the sid and layer are copied only where given.
    const DAE_AttributeTexts lAttributes(pNodeElement, {"name", "id", "sid", "layer"});
    const char* const lName = lAttributes.Get(0);
    // The id is read in place; the tree keeps it for the whole read.
    const char* const lID = EkzOrEmpty(lAttributes.Get(1));
    // The label's buffer serves every node: most ids need no new block.
    mObjectLabel.assign("node ").append(lID);
    SetObjectBeingRead(mObjectLabel.c_str());
    const char* const lSid = lAttributes.Get(2);
    const char* const lLayerName = lAttributes.Get(3);
    // Only a node that shows one of the default views is left out; a node of that name carrying
    // anything else is content.
    if (IsDefaultViewID(lID) && InstancesOnlyACamera(pNodeElement) && !IsNodeExportable(EkzString(lID)))
        return nullptr;
    if (mNodeDepth >= kMaxNodeDepth)
    {
        AddNotificationError(EkzString("Nodes nest too deep at the node ") + kQuote + lID + kQuote +
                             "; its subtree is skipped.");
        return nullptr;
    }

    EkzNode* lNode = EkzNode::Create(mScene, "");
    // Named before it is linked below its parent, whose list then takes the name's hash once.
    lNode->SetName(lName && *lName ? lName : lID);
    EkzDisplayLayer* lLayer = nullptr;
    if (*lLayerName)
    {
        lLayer = static_cast<EkzDisplayLayer*>(GetDisplayLayer(EkzString(lLayerName)));
        if (lLayer)
            lLayer->AddMember(lNode);
    }
    // The child nodes read below take the member for their own ids.
    mNodeID = lID;
    ImportTransforms(pNodeElement, lNode, mNodeID);
    if (pRoot)
        pRoot->AddChild(lNode);

    ++mNodeDepth;
    EkzNode* lHolder = lNode;
    // Whether the node itself took an attribute; only the instance elements give one.
    bool lNodeAttributed = false;
    for (xmlNode* lChild = pNodeElement->children; lChild; lChild = lChild->next)
    {
        if (lChild->type != XML_ELEMENT_NODE)
            continue;
        EkzString lFile;
        bool lInstance = false;
        // An attribute added here leaves the holder carrying one; else the holder is asked.
        bool lAttached = false;
        if (DAE_IsElement(lChild, "instance_geometry"))
        {
            lInstance = true;
            EkzDynamicArray<EkzString> lSymbols;
            ConnectMaterialsToNode(lHolder, lChild, lSymbols);
            // An imported geometry stays what its id gives for the whole read, whatever symbols
            // later instances bind: the instance before, of the same url, resolved it already.
            const DAE_AttributeText lUrl(lChild, "url");
            GeometryInstance& lLast = mGeometryInstance;
            const bool lSameAsLast = lLast.mGeometry && lLast.mUrl == lUrl.Get();
            EkzGeometry* lGeometry = lLast.mGeometry;
            const EkzArray<EkzObject*>* lObjects = &lLast.mObjects;
            if (!lSameAsLast)
            {
                lLast.mGeometry = nullptr;
                // Instances of one geometry share the id's block; a geometry imports no node.
                EkzString& lGeometryID = mGeometryID;
                DAE_GetIDFromUrlAttribute(lChild, lFile, lGeometryID);
                lGeometry = ImportGeometry(lGeometryID, lSymbols);
                auto* lRecord = lGeometry ? mLibraryMap.Find(lGeometryID) : nullptr;
                lObjects = lRecord ? &lRecord->GetValue().mObjects : nullptr;
                if (lRecord && lRecord->GetValue().mObject == lGeometry)
                {
                    lLast.mUrl = lUrl.Get();
                    lLast.mObjects = *lObjects;
                    lLast.mGeometry = lGeometry;
                }
            }
            if (lGeometry)
            {
                // The node itself is named from its element once its children are read.
                if (lHolder != lNode)
                    lHolder->SetName(lGeometry->GetName());
                if (lObjects)
                {
                    for (int i = 0; i < lObjects->GetCount(); ++i)
                        if ((*lObjects)[i] && (*lObjects)[i]->Is<EkzGeometry>() &&
                            lHolder->AddNodeAttribute(static_cast<EkzGeometry*>((*lObjects)[i])))
                            lAttached = true;
                }
                else
                    lHolder->SetNodeAttribute(lGeometry);
            }
        }
        else if (DAE_IsElement(lChild, "instance_controller"))
        {
            lInstance = true;
            EkzDynamicArray<EkzString> lSymbols;
            ConnectMaterialsToNode(lHolder, lChild, lSymbols);
            if (EkzGeometry* lGeometry = ImportController(DAE_GetIDFromUrlAttribute(lChild, lFile), lSymbols))
            {
                // The node itself is named from its element once its children are read.
                if (lHolder != lNode)
                    lHolder->SetName(lGeometry->GetName());
                lHolder->SetNodeAttribute(lGeometry);
            }
        }
        else if (DAE_IsElement(lChild, "instance_light"))
        {
            lInstance = true;
            EkzObject* lObject = GetLibrary(mLightTraits, DAE_GetIDFromUrlAttribute(lChild, lFile));
            if (lObject && lObject->Is<EkzLight>())
            {
                EkzLight* lLight = static_cast<EkzLight*>(lObject);
                // The node itself is named from its element once its children are read.
                if (lHolder != lNode)
                    lHolder->SetName(lLight->GetName());
                const EkzLight::EType lType = lLight->LightType.Get();
                // The scene's lights shine down their local Y; COLLADA's down -Z.
                if (lType == EkzLight::eSpot || lType == EkzLight::eDirectional)
                {
                    lHolder->SetPostRotation(EkzNode::eSourcePivot,
                                             lHolder->GetPostRotation(EkzNode::eSourcePivot) +
                                                 EkzVector4(-90.0, 0.0, 0.0));
                    lHolder->SetRotationActive(true);
                }
                lHolder->SetNodeAttribute(lLight);
            }
        }
        else if (DAE_IsElement(lChild, "instance_camera"))
        {
            lInstance = true;
            EkzObject* lObject = GetLibrary(mCameraTraits, DAE_GetIDFromUrlAttribute(lChild, lFile));
            if (lObject && lObject->Is<EkzCamera>())
            {
                EkzCamera* lCamera = static_cast<EkzCamera*>(lObject);
                // The node itself is named from its element once its children are read.
                if (lHolder != lNode)
                    lHolder->SetName(lCamera->GetName());
                EkzVector4 lEye(0, 0, 0, 0), lInterest(0, -1, 0, 0), lUp(0, 1, 0, 0);
                EkzAMatrix lMatrix;
                if (ImportLookAt(pNodeElement, lEye, lInterest, lUp, lMatrix))
                {
                    lCamera->Position.Set(EkzDouble3(lEye[0], lEye[1], lEye[2]));
                    lCamera->InterestPosition.Set(EkzDouble3(lInterest[0], lInterest[1], lInterest[2]));
                    lCamera->UpVector.Set(EkzDouble3(lUp[0], lUp[1], lUp[2]));
                    const EkzVector4 lRotation = lMatrix.GetR();
                    lHolder->LclRotation.Set(EkzDouble3(lRotation[0], lRotation[1], lRotation[2]));
                    lCamera->FocusSource.Set(EkzCamera::eFocusSrcCameraInterest);
                    lCamera->FocusDistance.Set(lEye.Distance(lInterest));
                }
                // The scene's cameras look down their local X; COLLADA's down -Z.
                lHolder->SetPostRotation(EkzNode::eSourcePivot,
                                         lHolder->GetPostRotation(EkzNode::eSourcePivot) + EkzVector4(0.0, -90.0, 0.0));
                lHolder->SetRotationActive(true);
                lHolder->SetNodeAttribute(lCamera);
            }
        }
        else if (DAE_IsElement(lChild, "node"))
        {
            if (InstancesCapped())
                continue;
            // Linked before its own links are made: joining the document then walks nothing
            // below it, and a leaf is never looked up as a possible ancestor.
            ImportNode(lChild, lNode);
        }
        else if (DAE_IsElement(lChild, "instance_node"))
        {
            // Once instances are capped, each further one costs only this test.
            if (InstancesCapped())
                continue;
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
        else if (DAE_IsElement(lChild, "extra"))
        {
            for (xmlNode* lTechnique = DAE_FindChildElementByTag(lChild, "technique"); lTechnique;
                 lTechnique = DAE_FindChildElementByTag(lChild, "technique", lTechnique))
            {
                const EkzString lProfile = DAE_GetElementAttributeValue(lTechnique, "profile");
                if (lProfile == "FCOLLADA")
                    ImportNodeFCOLLADAExtension(lTechnique, lNode);
                else if (lProfile == "ZRL")
                    ImportNodeZRLExtension(lTechnique, lNode);
                else if (lProfile == "EKZ")
                    ImportNodeEKZExtension(lTechnique, lNode);
                else
                    AddNotificationWarning(EkzString("The unsupported technique element with profile ") + kQuote +
                                           lProfile + kQuote + " in node element " + kQuote + lID + kQuote);
            }
        }
        else if (IsOneOfTags(lChild, {"lookat", "matrix", "rotate", "scale", "skew", "translate", "asset"}))
            continue;
        else
            AddNotificationError(EkzString("Structure ") + DAE_GetElementTag(lChild) + " unknown");
        // The node carries its first attribute; every further one gets a child node of its own,
        // made here, before the elements that follow add their own objects, so that the scene
        // lists it in document order. Without a further instance there is nothing to hold.
        if (lInstance && lHolder && (lAttached || lHolder->GetNodeAttribute()))
        {
            if (lHolder != lNode)
                lNode->AddChild(lHolder);
            else
                lNodeAttributed = true;
            lHolder = nullptr;
            if (HasLaterInstance(lChild))
            {
                lHolder = EkzNode::Create(mScene, "");
                if (lLayer)
                    lLayer->AddMember(lHolder);
            }
        }
    }
    --mNodeDepth;
    if (lHolder && lHolder != lNode && !lHolder->GetNodeAttribute())
        lHolder->Destroy();

    // Only a child node changes the member: a leaf's still holds its id.
    if (std::strcmp(mNodeID.Buffer(), lID) != 0)
        mNodeID = lID;
    DAE_SetID(lNode, mNodeID, true);
    if (!lNodeAttributed)
    {
        if (DAE_CompareAttributeValue(pNodeElement, "type", "JOINT"))
        {
            EkzSkeleton* lSkeleton = EkzSkeleton::Create(mScene, "");
            DAE_SetName(lSkeleton, lName, mNodeID, true);
            lSkeleton->SetSkeletonType(EkzSkeleton::eLimbNode);
            lNode->SetNodeAttribute(lSkeleton);
        }
        else if (lNode->GetChildCount() == 0)
            lNode->SetNodeAttribute(EkzNull::Create(mScene, ""));
    }
    // The id map points to an id of the tree, which outlives its lookups; the sid map takes
    // its text.
    if (*lID && lAttributes.IsInPlace(1))
        mIDToNodeMap.SetInPlace(lID, lNode);
    else if (*lID)
    {
        EkzString lCopy(lID);
        mIDToNodeMap.Set(lCopy, lNode);
    }
    if (*lSid)
        mSIDToNodeMap.Take(lSid) = lNode;
    return lNode;
}

bool EkzReaderCollada::ImportNodeFCOLLADAExtension(xmlNode* pTechnique, EkzNode* pNode)
{
    DAE_ReadExtensionElements(&mManager, pTechnique, "node FCOLLADA",
                              [&](xmlNode* pItem)
                              {
                                  if (!DAE_IsElement(pItem, "visibility"))
                                      return false;
                                  double lVisibility = 0.0;
                                  DAE_GetElementContent(pItem, lVisibility);
                                  pNode->Visibility.Set(lVisibility);
                                  return true;
                              });
    return true;
}

bool EkzReaderCollada::ImportNodeZRLExtension(xmlNode* pTechnique, EkzNode* pNode)
{
    DAE_ReadExtensionElements(&mManager, pTechnique, "node ZRL",
                              [&](xmlNode* pItem)
                              {
                                  if (!DAE_IsElement(pItem, "KQ_Visibility"))
                                      return false;
                                  EkzString lValue;
                                  DAE_GetElementContent(
                                      DAE_FindChildElementByAttribute(pItem, "sid", "visibility", ""), lValue);
                                  if (lValue == "TRUE")
                                      pNode->Visibility.Set(1.0);
                                  else if (lValue == "FALSE")
                                      pNode->Visibility.Set(0.0);
                                  return true;
                              });
    return true;
}

bool EkzReaderCollada::ImportNodeEKZExtension(xmlNode* pTechnique, EkzNode* pNode)
{
    DAE_ReadExtensionElements(&mManager, pTechnique, "node EKZ",
                              [&](xmlNode* pItem)
                              {
                                  if (!DAE_IsElement(pItem, "target"))
                                      return false;
                                  EkzString lTarget;
                                  DAE_GetElementContent(pItem, lTarget);
                                  if (!lTarget.IsEmpty())
                                      mTargetIDs[pNode] = lTarget.Mid(1);
                                  return true;
                              });
    return true;
}

bool EkzReaderCollada::ImportLookAt(xmlNode* pNodeElement, EkzVector4& pEye, EkzVector4& pInterest, EkzVector4& pUp,
                                    EkzAMatrix& pMatrix)
{
    xmlNode* lLookAt = DAE_FindChildElementByTag(pNodeElement, "lookat");
    if (!lLookAt)
        return false;
    ElementContentAccessor lText(lLookAt);
    const char* lAt = lText.GetText();
    EkzVector4* lVectors[3] = {&pEye, &pInterest, &pUp};
    for (EkzVector4* lVector : lVectors)
        for (int i = 0; i < 3; ++i)
        {
            double lValue = 0.0;
            const char* lNext = lAt;
            if (lAt && FromString<double>(&lValue, lAt, &lNext))
                lAt = lNext;
            (*lVector)[i] = lValue;
        }
    pEye[3] = pInterest[3] = pUp[3] = 1.0;
    pUp.Normalize();
    EkzVector4 z = pEye - pInterest;
    z.Normalize();
    EkzVector4 x = pUp.CrossProduct(z);
    x.Normalize();
    const EkzVector4 lRows[4] = {x, pUp, z, pInterest};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            pMatrix.mData[r].mData[c] = lRows[r][c];
    return true;
}

int EkzReaderCollada::ImportRotationElement(xmlNode* pRotateElement, EkzDouble3& pRotation)
{
    const EkzDouble4 v = Numbers(pRotateElement);
    const double x = v[0], y = v[1], z = v[2], lAngle = v[3];
    if (x == 1.0 && y == 0.0 && z == 0.0)
        return pRotation[0] = lAngle, 0;
    if (x == 0.0 && y == 1.0 && z == 0.0)
        return pRotation[1] = lAngle, 1;
    if (x == 0.0 && y == 0.0 && z == 1.0)
        return pRotation[2] = lAngle, 2;
    const double lLength = std::sqrt(x * x + y * y + z * z);
    if (!(lLength > 0.0) || !std::isfinite(lLength))
    {
        AddNotificationWarning(EkzString("A <rotate> element without an axis is skipped."));
        return -1;
    }
    EkzVector4 lEuler;
    lEuler.SetXYZ(AxisAngle(x / lLength, y / lLength, z / lLength, lAngle));
    pRotation = EkzDouble3(lEuler[0], lEuler[1], lEuler[2]);
    return 0;
}

void EkzReaderCollada::SetRotationOrder(EkzNode* pNode, const EkzArray<int>& pAxes)
{
    EkzEuler::EOrder lOrder = EkzEuler::eOrderXYZ;
    if (pAxes.GetCount() == 3)
    {
        const int a = pAxes[0], b = pAxes[1], c = pAxes[2];
        if (a == 0 && b == 2 && c == 1)
            lOrder = EkzEuler::eOrderXZY;
        else if (a == 1 && b == 2 && c == 0)
            lOrder = EkzEuler::eOrderYZX;
        else if (a == 1 && b == 0 && c == 2)
            lOrder = EkzEuler::eOrderYXZ;
        else if (a == 2 && b == 0 && c == 1)
            lOrder = EkzEuler::eOrderZXY;
        else if (a == 2 && b == 1 && c == 0)
            lOrder = EkzEuler::eOrderZYX;
    }
    pNode->SetRotationOrder(EkzNode::eSourcePivot, lOrder);
}

bool EkzReaderCollada::ImportTransforms(xmlNode* pNodeElement, EkzNode* pNode)
{
    return ImportTransforms(pNodeElement, pNode, DAE_GetElementAttributeValue(pNodeElement, "id"));
}

bool EkzReaderCollada::ImportTransforms(xmlNode* pNodeElement, EkzNode* pNode, const EkzString& pID)
{
    pNode->SetTransformationInheritType(EkzTransform::eInheritRSrs);
    // The transforms usually lead a node's elements: the walks below stay between the first and
    // the last of them, and a group's many child nodes are passed once.
    xmlNode* lFirst = nullptr;
    xmlNode* lLast = nullptr;
    // A group of many child nodes and no transform of its own is not walked at all.
    const bool lNoTransforms = mXmlDocument && mXmlDocument->HasNoTransformChild(pNodeElement);
    for (xmlNode* lChild = lNoTransforms ? nullptr : pNodeElement->children; lChild; lChild = lChild->next)
        if (lChild->type == XML_ELEMENT_NODE && TransformTagOf(lChild) != eNoTransform)
        {
            if (!lFirst)
                lFirst = lChild;
            lLast = lChild;
        }
    const bool lCompatible = !lFirst || DAE_CheckCompatibility(lFirst, lLast);
    EkzAMatrix lAccumulated;
    EkzArray<int> lAxes;
    // Most documents animate nothing: then no node pays for the names of its targets.
    const bool lAnimations = !mAnimationElements.Empty();
    // The pivot properties are refreshed from the pivots only where this walk set one; a new
    // node's untouched pivots and limits match its properties already.
    bool lPivotsSet = false;
    auto lAnimateXYZ = [&](EkzProperty& pProperty, const char* pSid) {
        if (!lAnimations)
            return;
        const EkzString lTarget = pID + "/" + pSid;
        ImportPropertyAnimation(pProperty, lTarget);
        ImportPropertyAnimation(pProperty, lTarget + ".X", "X");
        ImportPropertyAnimation(pProperty, lTarget + ".Y", "Y");
        ImportPropertyAnimation(pProperty, lTarget + ".Z", "Z");
    };
    // A member taken by reference keeps a block of its own for the node's life: only an
    // animation needs one.
    auto lAddTranslation = [&](const EkzDouble3& pValue, const char* pSid) {
        const EkzDouble3 lOld = pNode->LclTranslation.Get();
        pNode->LclTranslation.Set(EkzDouble3(lOld[0] + pValue[0], lOld[1] + pValue[1], lOld[2] + pValue[2]));
        if (lAnimations)
            lAnimateXYZ(pNode->LclTranslation, pSid);
    };
    for (xmlNode* lChild = lLast; lChild; lChild = lChild == lFirst ? nullptr : lChild->prev)
    {
        if (lChild->type != XML_ELEMENT_NODE)
            continue;
        // A group's child nodes and instances cost no names here, and the tag is read in place.
        const ETransformTag lTag = TransformTagOf(lChild);
        if (lTag == eNoTransform)
            continue;
        // The sid is mostly only compared: it is read in place.
        const DAE_AttributeText lSidText(lChild, "sid");
        const char* const lSid = lSidText.Get();
        if (lTag == ePerspective || lTag == eSkew)
            AddNotificationWarning(EkzString("<") + DAE_GetElementTag(lChild) + "> is not supported.");
        else if (lTag == eMatrix)
        {
            if (lCompatible)
                continue;
            EkzAMatrix lMatrix;
            DAE_GetElementContent(lChild, lMatrix);
            lAccumulated = lMatrix * lAccumulated;
            if (lAnimations &&
                (!ImportMatrixAnimation(pNode, pID + "/matrix") || !ImportMatrixAnimation(pNode, pID + "/transform")))
                mStatus.SetCode(EkzStatus::eFailure, "Corrupted data structure");
        }
        else if (lTag == eRotate)
        {
            if (!lCompatible)
            {
                const EkzDouble4 v = Numbers(lChild);
                const double lLength = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
                if (v[3] == 0.0)
                    continue;
                if (!(lLength > 0.0) || !std::isfinite(lLength))
                {
                    AddNotificationWarning(EkzString("A <rotate> element without an axis is skipped."));
                    continue;
                }
                EkzAMatrix lMatrix;
                lMatrix.SetQ(AxisAngle(v[0] / lLength, v[1] / lLength, v[2] / lLength, v[3]));
                lAccumulated = lMatrix * lAccumulated;
                continue;
            }
            // A rotation without sid is a plain one.
            const bool lNamed = *lSid != '\0';
            const bool lPre = lNamed && DAE_IsOneOf(lSid, {"jointOrientX", "jointOrientY", "jointOrientZ"});
            const bool lPost = lNamed && DAE_IsOneOf(lSid, {"post-rotationX", "post-rotationY", "post-rotationZ"});
            const bool lAxis = lNamed && DAE_IsOneOf(lSid, {"rotateAxisX", "rotateAxisY", "rotateAxisZ"});
            if (lPre || lPost || lAxis)
            {
                const EkzVector4 lOld =
                    lPre ? pNode->GetPreRotation(EkzNode::eSourcePivot) : pNode->GetPostRotation(EkzNode::eSourcePivot);
                EkzDouble3 lRotation(lOld[0], lOld[1], lOld[2]);
                const int lIndex = ImportRotationElement(lChild, lRotation);
                // A post-rotation is applied inverted: the file holds that inverse.
                if ((lAxis || lPost) && lIndex >= 0)
                    lRotation[lIndex] = -lRotation[lIndex];
                if (lPre)
                    pNode->SetPreRotation(EkzNode::eSourcePivot, Vector(lRotation));
                else
                    pNode->SetPostRotation(EkzNode::eSourcePivot, Vector(lRotation));
                pNode->SetRotationActive(true);
                lPivotsSet = true;
            }
            else
            {
                EkzDouble3 lRotation = pNode->LclRotation.Get();
                const int lIndex = ImportRotationElement(lChild, lRotation);
                if (lIndex < 0)
                    continue;
                lAxes.Add(lIndex);
                pNode->LclRotation.Set(lRotation);
                pNode->SetRotationActive(true);
                static const char* const kChannels[3] = {"X", "Y", "Z"};
                if (lAnimations)
                    ImportPropertyAnimation(pNode->LclRotation, pID + "/" + lSid + ".ANGLE", kChannels[lIndex]);
            }
        }
        else if (lTag == eScale)
        {
            const EkzDouble4 v4 = Numbers(lChild, 3);
            const EkzDouble3 v(v4[0], v4[1], v4[2]);
            if (!lCompatible)
            {
                if (v == EkzDouble3(1.0, 1.0, 1.0))
                    continue;
                EkzAMatrix lMatrix;
                lMatrix.SetS(EkzVector4(v[0], v[1], v[2]));
                lAccumulated = lMatrix * lAccumulated;
            }
            else if (!*lSid || std::strcmp(lSid, "scale") == 0)
            {
                pNode->LclScaling.Set(v);
                if (lAnimations)
                    lAnimateXYZ(pNode->LclScaling, lSid);
            }
            else
                AddNotificationWarning(EkzString("Unknown <scale> element with SID ") + kQuote + lSid + kQuote);
        }
        else if (lTag == eTranslate)
        {
            const EkzDouble4 v4 = Numbers(lChild, 3);
            const EkzDouble3 v(v4[0], v4[1], v4[2]);
            if (!lCompatible)
            {
                if (v == EkzDouble3(0.0, 0.0, 0.0))
                    continue;
                EkzAMatrix lMatrix;
                lMatrix.SetT(EkzVector4(v[0], v[1], v[2]));
                lAccumulated = lMatrix * lAccumulated;
            }
            // Most translations have no sid: they are no pivot's.
            else if (!*lSid)
                lAddTranslation(v, lSid);
            else if (std::strcmp(lSid, "rotatePivot") == 0)
                pNode->SetRotationPivot(EkzNode::eSourcePivot, Vector(v)), lPivotsSet = true;
            else if (std::strcmp(lSid, "scalePivot") == 0)
                pNode->SetScalingPivot(EkzNode::eSourcePivot, Vector(v)), lPivotsSet = true;
            else if (std::strcmp(lSid, "rotatePivotTranslation") == 0)
                pNode->SetRotationOffset(EkzNode::eSourcePivot, Vector(v)), lPivotsSet = true;
            else if (std::strcmp(lSid, "scalePivotTranslation") == 0)
                pNode->SetScalingOffset(EkzNode::eSourcePivot, Vector(v)), lPivotsSet = true;
            else if (std::strcmp(lSid, "rotatePivotInverse") == 0 || std::strcmp(lSid, "scalePivotInverse") == 0)
                continue;
            else if (std::strcmp(lSid, "origin") == 0)
            {
                const EkzDouble3 lOld = pNode->LclTranslation.Get();
                pNode->LclTranslation.Set(EkzDouble3(lOld[0] + v[0], lOld[1] + v[1], lOld[2] + v[2]));
                IncreaseLclTranslationAnimation(pNode, v);
            }
            else
                lAddTranslation(v, lSid);
        }
        // Other children are instances, extensions and nodes, read by the node import, which also
        // reports the ones it does not know; the transform walk always finishes.
    }
    if (!lCompatible)
    {
        const EkzVector4 t = lAccumulated.GetT(), r = lAccumulated.GetR(), s = lAccumulated.GetS();
        pNode->LclTranslation.Set(EkzDouble3(t[0], t[1], t[2]));
        pNode->LclRotation.Set(EkzDouble3(r[0], r[1], r[2]));
        pNode->SetRotationActive(true);
        pNode->LclScaling.Set(EkzDouble3(s[0], s[1], s[2]));
        AddNotificationWarning(EkzString("The transform of node ") + kQuote + pID + kQuote +
                               " is not compatible with EKZ, so it is baked into TRS.");
        if (Sheared(lAccumulated) && (!lAnimations || (!mAnimationElements.Find(pID + "/matrix") &&
                                                       !mAnimationElements.Find(pID + "/transform"))))
            mShearedNodes.emplace_back(pNode, lAccumulated);
    }
    // A curve node takes its property's value when made, and elements walked later may still
    // change that value: the channels without curves would otherwise keep a stale one.
    if (lAnimations)
        for (EkzPropertyT<EkzDouble3>* lProperty : {&pNode->LclTranslation, &pNode->LclRotation, &pNode->LclScaling})
            if (EkzAnimCurveNode* lCurveNode = lProperty->GetCurveNode(false))
            {
                const EkzDouble3 lValue = lProperty->Get();
                for (unsigned int c = 0; c < 3 && c < lCurveNode->GetChannelsCount(); ++c)
                    lCurveNode->SetChannelValue<double>(c, lValue[static_cast<int>(c)]);
            }
    if (lAnimations)
        ImportPropertyAnimation(pNode->Visibility, pID + "/visibility");
    SetRotationOrder(pNode, lAxes);
    EkzEuler::EOrder lOrder = EkzEuler::eOrderXYZ;
    pNode->GetRotationOrder(EkzNode::eSourcePivot, lOrder);
    if (lPivotsSet || lOrder != EkzEuler::eOrderXYZ)
        pNode->UpdatePropertiesFromPivotsAndLimits();
    return true;
}

void EkzReaderCollada::ResolveShearedMatrices()
{
    // Parents come before their children, so each parent is placed for good when its child is.
    for (const auto& lSheared : mShearedNodes)
    {
        EkzNode* lNode = lSheared.first;
        EkzNode* lParent = lNode->GetParent();
        if (!lParent)
            continue;
        const EkzAMatrix lParentGlobal = lParent->EvaluateGlobalTransform(EkzTime(), EkzNode::eSourcePivot, false, true);
        const EkzAMatrix lGlobal = lParentGlobal * lSheared.second;
        const EkzVector4 lParentScale = lParentGlobal.GetS(), lScale = lGlobal.GetS();
        if (Sheared(lGlobal) || Sheared(lParentGlobal) ||
            !(std::fabs(lParentScale[0]) > 1e-12 && std::fabs(lParentScale[1]) > 1e-12 && std::fabs(lParentScale[2]) > 1e-12))
            continue;
        EkzAMatrix lParentRotation, lRotation;
        lParentRotation.SetR(lParentGlobal.GetR());
        lRotation.SetR(lGlobal.GetR());
        const EkzVector4 lLocalRotation = (lParentRotation.Inverse() * lRotation).GetR();
        lNode->SetTransformationInheritType(EkzTransform::eInheritRrSs);
        lNode->LclRotation.Set(EkzDouble3(lLocalRotation[0], lLocalRotation[1], lLocalRotation[2]));
        lNode->LclScaling.Set(
            EkzDouble3(lScale[0] / lParentScale[0], lScale[1] / lParentScale[1], lScale[2] / lParentScale[2]));
    }
    mShearedNodes.clear();
}
