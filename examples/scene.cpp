// A tour of a scene: a manager, a scene, a camera and a light on two nodes below the scene's root
// node, and a cube mesh on a third with a Phong material whose diffuse colour comes from an
// image file. It prints what the scene holds (its objects and their classes), its node hierarchy
// with the kind of each node's attributes, a few values of the camera and of the light, the
// cube's counts, its material's shading model, colours and texture, and what the scene's
// settings say about units and cameras. Then it writes the scene to a binary and to an ASCII
// native file in the temporary folder, reads each back into a new scene and says whether the
// copy compares equal to the original, object by object and value by value.
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzproperty.h"
#include "ekzsdk/core/ekzquery.h"
#include "ekzsdk/core/base/ekzutils.h"
#include "ekzsdk/core/ekzsystemunit.h"
#include "ekzsdk/fileio/ekzexporter.h"
#include "ekzsdk/fileio/ekzglobalcamerasettings.h"
#include "ekzsdk/fileio/ekzglobalsettings.h"
#include "ekzsdk/fileio/ekzimporter.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekzcamera.h"
#include "ekzsdk/scene/geometry/ekzlayer.h"
#include "ekzsdk/scene/geometry/ekzlight.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekznodeattribute.h"
#include "ekzsdk/scene/shading/ekzfiletexture.h"
#include "ekzsdk/scene/shading/ekzsurfacephong.h"

#include <cstdio>
#include <string>

namespace
{
const char* KindName(EkzNodeAttribute::EType pKind)
{
    switch (pKind)
    {
    case EkzNodeAttribute::eNull:
        return "null";
    case EkzNodeAttribute::eSkeleton:
        return "skeleton";
    case EkzNodeAttribute::eMesh:
        return "mesh";
    case EkzNodeAttribute::eCamera:
        return "camera";
    case EkzNodeAttribute::eCameraStereo:
        return "stereo camera";
    case EkzNodeAttribute::eCameraSwitcher:
        return "camera switcher";
    case EkzNodeAttribute::eLight:
        return "light";
    default:
        return "other";
    }
}

std::string Vector(const EkzDouble3& pValue)
{
    char lText[80];
    std::snprintf(lText, sizeof(lText), "(%g, %g, %g)", pValue[0], pValue[1], pValue[2]);
    return lText;
}

// The label an enumeration property gives its current value.
const char* Label(const EkzProperty& pProperty, int pValue)
{
    const char* lLabel = pProperty.GetEnumValue(pValue);
    return lLabel ? lLabel : "?";
}

// The node with its translation and the kinds of its attributes, then its children one level
// deeper.
void PrintNode(EkzNode* pNode, int pDepth)
{
    std::string lKinds;
    for (int i = 0; i < pNode->GetNodeAttributeCount(); ++i)
    {
        const EkzNodeAttribute* lAttribute = pNode->GetNodeAttributeByIndex(i);
        lKinds += std::string(i == 0 ? "" : ", ") + KindName(lAttribute->GetAttributeType()) + " \"" +
                  lAttribute->GetName() + "\"";
    }
    const std::string lName = std::string(2 * pDepth + 2, ' ') + pNode->GetName();
    std::printf("%-16s %-20s %s\n", lName.c_str(), Vector(pNode->LclTranslation.Get()).c_str(),
                lKinds.empty() ? "no attribute" : lKinds.c_str());
    for (int i = 0; i < pNode->GetChildCount(); ++i)
        PrintNode(pNode->GetChild(i), pDepth + 1);
}

// A unit cube: 8 corners, 6 quads facing outwards, a normal at every polygon vertex, one UV set
// and one material for the whole mesh, a Phong material textured through its diffuse colour.
EkzMesh* MakeCube(EkzScene* pScene, EkzNode* pNode)
{
    EkzMesh* lCube = EkzMesh::Create(pScene, "Cube");
    pNode->SetNodeAttribute(lCube);

    lCube->InitControlPoints(8);
    for (int i = 0; i < 8; ++i)
        lCube->SetControlPointAt(EkzVector4(i & 1 ? 0.5 : -0.5, i & 2 ? 0.5 : -0.5, i & 4 ? 0.5 : -0.5), i);

    struct Face
    {
        int mCorners[4];
        double mNormal[3];
    };
    const Face lFaces[6] = {{{0, 2, 3, 1}, {0, 0, -1}}, {{4, 5, 7, 6}, {0, 0, 1}},
                            {{0, 1, 5, 4}, {0, -1, 0}}, {{2, 6, 7, 3}, {0, 1, 0}},
                            {{0, 4, 6, 2}, {-1, 0, 0}}, {{1, 3, 7, 5}, {1, 0, 0}}};
    const EkzVector2 lCornerUVs[4] = {EkzVector2(0, 0), EkzVector2(1, 0), EkzVector2(1, 1), EkzVector2(0, 1)};

    EkzLayerElementNormal* lNormals = lCube->CreateElementNormal();
    lNormals->SetMappingMode(EkzLayerElement::eByPolygonVertex);
    lNormals->SetReferenceMode(EkzLayerElement::eDirect);
    EkzLayerElementUV* lUVs = lCube->CreateElementUV("map1");
    lUVs->SetMappingMode(EkzLayerElement::eByPolygonVertex);
    lUVs->SetReferenceMode(EkzLayerElement::eIndexToDirect);
    for (const EkzVector2& lUV : lCornerUVs)
        lUVs->GetDirectArray().Add(lUV);

    EkzLayerElementMaterial* lMaterials = lCube->CreateElementMaterial();
    lMaterials->SetMappingMode(EkzLayerElement::eAllSame);
    lMaterials->SetReferenceMode(EkzLayerElement::eIndexToDirect);
    lMaterials->GetIndexArray().Add(0);
    EkzSurfacePhong* lMaterial = EkzSurfacePhong::Create(pScene, "Clay");
    lMaterial->Diffuse.Set(EkzDouble3(0.8, 0.45, 0.3));
    lMaterial->Specular.Set(EkzDouble3(0.3, 0.3, 0.3));
    lMaterial->Shininess.Set(32.0);
    pNode->AddMaterial(lMaterial);
    // A texture connected to a channel of the material colours it; the UV set maps it.
    EkzFileTexture* lTexture = EkzFileTexture::Create(pScene, "Clay texture");
    lTexture->SetFileName("textures/clay.png");
    lTexture->SetRelativeFileName("textures/clay.png");
    lTexture->UVSet.Set(EkzString("map1"));
    lMaterial->Diffuse.ConnectSrcObject(lTexture);

    for (const Face& lFace : lFaces)
    {
        lCube->BeginPolygon();
        for (int i = 0; i < 4; ++i)
        {
            // The UV index goes in by the polygon interface; the UV set records it.
            lCube->AddPolygon(lFace.mCorners[i], i);
            lNormals->GetDirectArray().Add(EkzVector4(lFace.mNormal[0], lFace.mNormal[1], lFace.mNormal[2]));
        }
        lCube->EndPolygon();
    }
    lCube->ComputeBBox();
    return lCube;
}

// The first difference between an object and its copy, empty when every savable property has
// the same value. Properties that hold connections are compared through the connections, groups
// through their members.
std::string FirstPropertyDifference(const EkzObject& pOriginal, const EkzObject& pCopy)
{
    for (EkzProperty lFrom = pOriginal.RootProperty.GetFirstDescendent(); lFrom.IsValid();
         lFrom = pOriginal.RootProperty.GetNextDescendent(lFrom))
    {
        const EEkzType lType = lFrom.GetPropertyDataType().GetType();
        if (lFrom.GetFlag(EkzPropertyFlags::eNotSavable) || lType == eEkzReference ||
            lFrom.GetPropertyDataType() == EkzCompoundDT)
            continue;
        const EkzString lName = lFrom.GetHierarchicalName();
        const EkzProperty lTo = pCopy.RootProperty.FindHierarchical(lName.Buffer());
        if (!lTo.IsValid() || !lTo.CompareValue(lFrom))
            return std::string("property \"") + lName.Buffer() + "\"";
        if (lTo.GetSrcObjectCount() != lFrom.GetSrcObjectCount())
            return std::string("connections of \"") + lName.Buffer() + "\"";
    }
    return std::string();
}

template <class T>
bool SameArray(const EkzLayerElementArrayTemplate<T>& pFrom, const EkzLayerElementArrayTemplate<T>& pTo)
{
    if (pFrom.GetCount() != pTo.GetCount())
        return false;
    for (int i = 0; i < pFrom.GetCount(); ++i)
        if (!(pFrom.GetAt(i) == pTo.GetAt(i)))
            return false;
    return true;
}

template <class E> bool SameElement(const E* pFrom, const E* pTo)
{
    if (!pFrom || !pTo)
        return pFrom == pTo;
    return pFrom->GetMappingMode() == pTo->GetMappingMode() &&
           pFrom->GetReferenceMode() == pTo->GetReferenceMode() &&
           SameArray(pFrom->GetDirectArray(), pTo->GetDirectArray()) &&
           SameArray(pFrom->GetIndexArray(), pTo->GetIndexArray());
}

// The first difference in the geometry of two meshes, empty when there is none.
std::string FirstMeshDifference(const EkzMesh& pFrom, const EkzMesh& pTo)
{
    if (pFrom.GetControlPointsCount() != pTo.GetControlPointsCount())
        return "control-point count";
    for (int i = 0; i < pFrom.GetControlPointsCount(); ++i)
        for (int c = 0; c < 3; ++c)
            if (pFrom.GetControlPoints()[i].mData[c] != pTo.GetControlPoints()[i].mData[c])
                return "control points";
    if (pFrom.GetPolygonCount() != pTo.GetPolygonCount() ||
        pFrom.GetPolygonVertexCount() != pTo.GetPolygonVertexCount())
        return "polygon counts";
    for (int i = 0; i < pFrom.GetPolygonVertexCount(); ++i)
        if (pFrom.GetPolygonVertices()[i] != pTo.GetPolygonVertices()[i])
            return "polygons";
    if (pFrom.GetLayerCount() != pTo.GetLayerCount())
        return "layer count";
    for (int l = 0; l < pFrom.GetLayerCount(); ++l)
    {
        const EkzLayer* lFrom = pFrom.GetLayer(l);
        const EkzLayer* lTo = pTo.GetLayer(l);
        if (!SameElement(lFrom->GetNormals(), lTo->GetNormals()))
            return "normals";
        if (!SameElement(lFrom->GetUVs(), lTo->GetUVs()))
            return "UVs";
        if (!lFrom->GetMaterials() != !lTo->GetMaterials() ||
            (lFrom->GetMaterials() &&
             !SameArray(lFrom->GetMaterials()->GetIndexArray(), lTo->GetMaterials()->GetIndexArray())))
            return "material indices";
    }
    return std::string();
}

// Every object of the original has a copy of its class and name in the other scene that
// compares equal; the first difference otherwise.
std::string FirstSceneDifference(EkzScene& pOriginal, EkzScene& pCopy)
{
    for (int i = 0; i < pOriginal.RootProperty.GetSrcObjectCount(); ++i)
    {
        const EkzObject* lFrom = pOriginal.RootProperty.GetSrcObject(i);
        const EkzObject* lTo = nullptr;
        for (int j = 0; j < pCopy.RootProperty.GetSrcObjectCount() && !lTo; ++j)
        {
            const EkzObject* lCandidate = pCopy.RootProperty.GetSrcObject(j);
            if (lCandidate->GetClassId() == lFrom->GetClassId() &&
                std::string(lCandidate->GetName()) == lFrom->GetName())
                lTo = lCandidate;
        }
        const std::string lWhat =
            std::string(lFrom->GetClassId().GetName()) + " \"" + lFrom->GetName() + "\"";
        if (!lTo)
            return lWhat + " is missing";
        std::string lDifference = FirstPropertyDifference(*lFrom, *lTo);
        if (lDifference.empty() && lFrom->GetClassId() == EkzMesh::ClassId)
            lDifference =
                FirstMeshDifference(*static_cast<const EkzMesh*>(lFrom), *static_cast<const EkzMesh*>(lTo));
        if (lDifference.empty() && lFrom->GetClassId() == EkzNode::ClassId)
        {
            const EkzNode* lNode = static_cast<const EkzNode*>(lFrom);
            const EkzNode* lCopyNode = static_cast<const EkzNode*>(lTo);
            if (lNode->GetChildCount() != lCopyNode->GetChildCount() ||
                lNode->GetMaterialCount() != lCopyNode->GetMaterialCount() ||
                lNode->GetNodeAttributeCount() != lCopyNode->GetNodeAttributeCount())
                lDifference = "children, attributes or materials";
        }
        if (!lDifference.empty())
            return lWhat + ": " + lDifference;
    }
    return std::string();
}

// Writes the scene in the form given (0 binary, 1 ASCII), reads it into a new scene and says
// whether the two compare equal.
bool WriteAndReadBack(EkzManager* pManager, EkzScene* pScene, int pFormat, const std::string& pPath)
{
    const char* lForm = pFormat == 0 ? "binary" : "ASCII";
    EkzExporter* lExporter = EkzExporter::Create(pManager, "exporter");
    const bool lWritten = lExporter->Initialize(pPath.c_str(), pFormat) && lExporter->Export(pScene);
    if (!lWritten)
        std::printf("  the %s file could not be written: %s\n", lForm,
                    lExporter->GetStatus().GetErrorString());
    lExporter->Destroy();
    if (!lWritten)
        return false;
    EkzScene* lCopy = EkzScene::Create(pManager, "Read back");
    EkzImporter* lImporter = EkzImporter::Create(pManager, "importer");
    const bool lRead = lImporter->Initialize(pPath.c_str(), -1) && lImporter->Import(lCopy);
    if (!lRead)
        std::printf("  the %s file could not be read: %s\n", lForm, lImporter->GetStatus().GetErrorString());
    lImporter->Destroy();
    const std::string lDifference = lRead ? FirstSceneDifference(*pScene, *lCopy) : std::string("not read");
    if (lRead)
        std::printf("  %-6s %s: %s\n", lForm, pPath.c_str(),
                    lDifference.empty() ? "read back, compares equal" : ("differs: " + lDifference).c_str());
    lCopy->Destroy();
    return lRead && lDifference.empty();
}
} // namespace

int main()
{
    EkzManager* lManager = EkzManager::Create();
    EkzScene* lScene = EkzScene::Create(lManager, "Shot 030");

    // Made with the scene as container, the nodes and attributes are objects of the scene; the
    // nodes go below its root node.
    EkzNode* lCameraNode = EkzNode::Create(lScene, "Camera");
    EkzCamera* lCamera = EkzCamera::Create(lScene, "Main camera");
    lCameraNode->SetNodeAttribute(lCamera);
    lCameraNode->LclTranslation.Set(EkzDouble3(0.0, 160.0, 800.0));
    // Camera space looks along +X: a quarter turn about Y makes it look down -Z.
    lCameraNode->LclRotation.Set(EkzDouble3(0.0, 90.0, 0.0));
    lScene->GetRootNode()->AddChild(lCameraNode);

    lCamera->SetFormat(EkzCamera::eHD);
    lCamera->SetApertureFormat(EkzCamera::e35mmFullAperture);
    lCamera->FocalLength.Set(35.0);
    lCamera->SetNearPlane(5.0);
    lCamera->SetFarPlane(20000.0);

    EkzNode* lLightNode = EkzNode::Create(lScene, "Key light");
    EkzLight* lLight = EkzLight::Create(lScene, "Key");
    lLightNode->SetNodeAttribute(lLight);
    lLightNode->LclTranslation.Set(EkzDouble3(300.0, 400.0, 300.0));
    lScene->GetRootNode()->AddChild(lLightNode);

    lLight->LightType.Set(EkzLight::eSpot);
    lLight->Color.Set(EkzDouble3(1.0, 0.92, 0.8));
    lLight->Intensity.Set(80.0);
    lLight->InnerAngle.Set(20.0);
    lLight->OuterAngle.Set(35.0);
    lLight->DecayType.Set(EkzLight::eQuadratic);
    lLight->CastShadows.Set(true);

    EkzNode* lCubeNode = EkzNode::Create(lScene, "Box");
    lCubeNode->LclTranslation.Set(EkzDouble3(0.0, 50.0, 0.0));
    lCubeNode->LclScaling.Set(EkzDouble3(100.0, 100.0, 100.0));
    lScene->GetRootNode()->AddChild(lCubeNode);
    EkzMesh* lCube = MakeCube(lScene, lCubeNode);

    const int lObjectCount = lScene->RootProperty.GetSrcObjectCount();
    std::printf("The scene \"%s\" holds %d objects:\n", lScene->GetName(), lObjectCount);
    for (int i = 0; i < lObjectCount; ++i)
    {
        const EkzObject* lObject = lScene->RootProperty.GetSrcObject(i);
        std::printf("  %-22s %s\n", lObject->GetName(), lObject->GetClassId().GetName());
    }

    std::printf("\nIts nodes:\n");
    std::printf("%-16s %-20s %s\n", "  node", "translation", "attributes");
    PrintNode(lScene->GetRootNode(), 0);

    std::printf("\nThe camera \"%s\":\n", lCamera->GetName());
    std::printf("  projection       %s\n", Label(lCamera->ProjectionType, lCamera->ProjectionType.Get()));
    std::printf("  format           %s, %g x %g pixels\n", Label(lCamera->CameraFormat, lCamera->GetFormat()),
                lCamera->AspectWidth.Get(), lCamera->AspectHeight.Get());
    std::printf("  film back        %s, %g x %g inches\n",
                Label(lCamera->FilmFormat, lCamera->GetApertureFormat()), lCamera->GetApertureWidth(),
                lCamera->GetApertureHeight());
    std::printf("  focal length     %g mm, %.2f degrees across the film %s\n", lCamera->FocalLength.Get(),
                lCamera->ComputeFieldOfView(lCamera->FocalLength.Get()),
                lCamera->GetApertureMode() == EkzCamera::eVertical ? "height" : "width");
    std::printf("  clipping planes  %g to %g\n", lCamera->GetNearPlane(), lCamera->GetFarPlane());

    std::printf("\nThe light \"%s\":\n", lLight->GetName());
    std::printf("  type             %s\n", Label(lLight->LightType, lLight->LightType.Get()));
    std::printf("  colour           %s\n", Vector(lLight->Color.Get()).c_str());
    std::printf("  intensity        %g, decay %s\n", lLight->Intensity.Get(),
                Label(lLight->DecayType, lLight->DecayType.Get()));
    std::printf("  cone             %g to %g degrees\n", lLight->InnerAngle.Get(), lLight->OuterAngle.Get());
    std::printf("  casts shadows    %s\n", lLight->CastShadows.Get() ? "yes" : "no");

    const EkzLayer* lCubeLayer = lCube->GetLayer(0);
    std::printf("\nThe mesh \"%s\":\n", lCube->GetName());
    std::printf("  control points   %d\n", lCube->GetControlPointsCount());
    std::printf("  polygons         %d, %d polygon vertices, %s\n", lCube->GetPolygonCount(),
                lCube->GetPolygonVertexCount(),
                lCube->IsTriangleMesh() ? "all triangles" : "not all triangles");
    std::printf("  layers           %d\n", lCube->GetLayerCount());
    std::printf("  normals          %d, by polygon vertex\n",
                lCubeLayer->GetNormals()->GetDirectArray().GetCount());
    std::printf("  UV set           \"%s\", %d UVs, %d UV indices\n", lCubeLayer->GetUVs()->GetName(),
                lCubeLayer->GetUVs()->GetDirectArray().GetCount(),
                lCubeLayer->GetUVs()->GetIndexArray().GetCount());
    std::printf("  materials        %d on the node, \"%s\" for all polygons\n", lCubeNode->GetMaterialCount(),
                lCubeNode->GetMaterial(0)->GetName());
    std::printf("  bounding box     %s to %s\n", Vector(lCube->BBoxMin.Get()).c_str(),
                Vector(lCube->BBoxMax.Get()).c_str());

    const EkzSurfacePhong* lMaterial = static_cast<const EkzSurfacePhong*>(lCubeNode->GetMaterial(0));
    const EkzFileTexture* lTexture = static_cast<const EkzFileTexture*>(
        lMaterial->Diffuse.GetSrcObject(EkzCriteria::ObjectType(EkzFileTexture::ClassId)));
    std::printf("\nThe material \"%s\":\n", lMaterial->GetName());
    std::printf("  shading model    %s\n", lMaterial->ShadingModel.Get().Buffer());
    std::printf("  ambient          %s\n", Vector(lMaterial->Ambient.Get()).c_str());
    std::printf("  diffuse          %s, factor %g\n", Vector(lMaterial->Diffuse.Get()).c_str(),
                lMaterial->DiffuseFactor.Get());
    std::printf("  specular         %s, shininess %g\n", Vector(lMaterial->Specular.Get()).c_str(),
                lMaterial->Shininess.Get());
    std::printf("  diffuse texture  \"%s\", file \"%s\", UV set \"%s\"\n",
                lTexture ? lTexture->GetName() : "-", lTexture ? lTexture->GetFileName() : "",
                lTexture ? lTexture->UVSet.Get().Buffer() : "");

    EkzGlobalSettings& lSettings = lScene->GetGlobalSettings();
    lSettings.SetDefaultCamera(lCameraNode->GetName());
    std::printf("\nThe scene's settings:\n");
    std::printf("  unit             %s\n", lSettings.GetSystemUnit().GetScaleFactorAsString(false).Buffer());
    std::printf("  default camera   %s\n", lSettings.GetDefaultCamera().Buffer());
    // The producer cameras are the fixed views every scene offers: unnamed cameras on nodes named
    // after the view, outside the scene's node tree.
    const EkzGlobalCameraSettings& lCameras = lScene->GetGlobalCameraSettings();
    const EkzCamera* lProducers[] = {
        lCameras.GetCameraProducerPerspective(), lCameras.GetCameraProducerFront(),
        lCameras.GetCameraProducerBack(),        lCameras.GetCameraProducerLeft(),
        lCameras.GetCameraProducerRight(),       lCameras.GetCameraProducerTop(),
        lCameras.GetCameraProducerBottom()};
    std::printf("  producer cameras");
    for (size_t i = 0; i < sizeof(lProducers) / sizeof(lProducers[0]); ++i)
    {
        const EkzNode* lNode = lProducers[i] ? lProducers[i]->GetNode() : nullptr;
        std::printf("%s\"%s\"", i == 0 ? " " : ", ", lNode ? lNode->GetName() : "-");
    }
    std::printf("\n");

    std::printf("\nThe scene in native files:\n");
    const std::string lFolder = EkzGetSystemTempPath().Buffer();
    const bool lBinary = WriteAndReadBack(lManager, lScene, 0, lFolder + "shot030.ekz");
    const bool lASCII = WriteAndReadBack(lManager, lScene, 1, lFolder + "shot030-ascii.ekz");

    // The manager destroys the scene with everything it holds.
    lManager->Destroy();
    return lBinary && lASCII ? 0 : 1;
}
