/*
 * Builds one small scene in memory and exports a scene to a COLLADA file, so that tests can share
 * both steps. BuildColladaTestScene returns raw pointers to the objects a test is likely to change
 * or compare, and ExportCollada then takes the scene from that result. The exporter and its
 * settings live for one export call. A file that was written goes on to ExpectValidColladaFile,
 * which reports through gtest and not through a return value.
 */
#ifndef EKZ_TESTS_FILEIO_COLLADA_COLLADASCENE_H
#define EKZ_TESTS_FILEIO_COLLADA_COLLADASCENE_H

// The scene the COLLADA export tests write: a textured two-quad mesh with two Phong materials,
// normals by polygon vertex, two texture-coordinate sets and colours, a camera, a spot light and a
// grey ambient colour.

#include "colladaschema.h"

#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/fileio/ekzexporter.h"
#include "ekzsdk/fileio/ekzglobalsettings.h"
#include "ekzsdk/fileio/ekziopluginregistry.h"
#include "ekzsdk/fileio/ekziosettings.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekzcamera.h"
#include "ekzsdk/scene/geometry/ekzlayer.h"
#include "ekzsdk/scene/geometry/ekzlayerelement.h"
#include "ekzsdk/scene/geometry/ekzlight.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/shading/ekzfiletexture.h"
#include "ekzsdk/scene/shading/ekzsurfacephong.h"

#include <string>

// Plain pointers with no destructor: dropping or copying this struct destroys nothing. The
// materials, the camera and the light have no field here and are reached through their nodes.
struct ColladaTestScene
{
    EkzScene* mScene = nullptr;
    EkzNode* mMeshNode = nullptr;
    EkzMesh* mMesh = nullptr;
    EkzNode* mCameraNode = nullptr;
    EkzNode* mLightNode = nullptr;
    EkzFileTexture* mTexture = nullptr;
};

inline ColladaTestScene BuildColladaTestScene(EkzManager* pManager, const std::string& pTextureFile)
{
    ColladaTestScene lResult;
    EkzScene* lScene = EkzScene::Create(pManager, "House");
    lResult.mScene = lScene;
    lScene->GetGlobalSettings().SetAmbientColor(EkzColor(0.2, 0.2, 0.2));

    EkzMesh* lMesh = EkzMesh::Create(lScene, "Quads");
    // Six control points serve eight polygon vertices, since the quads share points 1 and 2.
    const double kPoints[6][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}, {2, 1, 0}};
    lMesh->InitControlPoints(6);
    for (int i = 0; i < 6; ++i)
        lMesh->SetControlPointAt(EkzVector4(kPoints[i][0], kPoints[i][1], kPoints[i][2]), i);
    // Both quads run counter-clockwise seen from +Z. The shared edge goes 1 to 2 in the first and
    // 2 to 1 in the second, as in a consistently wound surface.
    const int kPolygons[2][4] = {{0, 1, 2, 3}, {1, 4, 5, 2}};
    for (int p = 0; p < 2; ++p)
    {
        lMesh->BeginPolygon(-1, -1, -1, false);
        for (int k = 0; k < 4; ++k)
            lMesh->AddPolygon(kPolygons[p][k]);
        lMesh->EndPolygon();
    }
    // The second texture-coordinate set needs a layer of its own, so both layers are made before
    // either is fetched.
    lMesh->CreateLayer();
    lMesh->CreateLayer();
    EkzLayer* lLayer0 = lMesh->GetLayer(0);
    EkzLayer* lLayer1 = lMesh->GetLayer(1);

    EkzLayerElementNormal* lNormals = EkzLayerElementNormal::Create(lMesh, "");
    lNormals->SetMappingMode(EkzLayerElement::eByPolygonVertex);
    lNormals->SetReferenceMode(EkzLayerElement::eDirect);
    // One entry per polygon vertex: (0, 0, 1) for the first quad and (0, 0.6, 0.8) for the second,
    // both of unit length. Points 1 and 2 therefore carry two normals each, which a mapping by
    // control point could not hold.
    for (int i = 0; i < 8; ++i)
        lNormals->GetDirectArray().Add(EkzVector4(0.0, i < 4 ? 0.0 : 0.6, i < 4 ? 1.0 : 0.8));
    lLayer0->SetNormals(lNormals);

    EkzLayerElementUV* lUVs = EkzLayerElementUV::Create(lMesh, "map1");
    lUVs->SetMappingMode(EkzLayerElement::eByPolygonVertex);
    lUVs->SetReferenceMode(EkzLayerElement::eIndexToDirect);
    const double kUV[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (const auto& lUV : kUV)
        lUVs->GetDirectArray().Add(EkzVector2(lUV[0], lUV[1]));
    // The second quad runs through the coordinates backwards, so point 1 has (1, 0) in the first
    // quad and (0, 1) in the second. Reading the direct array without these indices would give
    // wrong values.
    const int kUVIndices[8] = {0, 1, 2, 3, 3, 2, 1, 0};
    for (int lIndex : kUVIndices)
        lUVs->GetIndexArray().Add(lIndex);
    lLayer0->SetUVs(lUVs);

    EkzLayerElementUV* lUVs2 = EkzLayerElementUV::Create(lMesh, "map2");
    lUVs2->SetMappingMode(EkzLayerElement::eByPolygonVertex);
    lUVs2->SetReferenceMode(EkzLayerElement::eDirect);
    // Steps of 0.125 are exact in binary. The pairs run from (0, 1) to (0.875, 0.125), and no two
    // corners are alike.
    for (int i = 0; i < 8; ++i)
        lUVs2->GetDirectArray().Add(EkzVector2(0.125 * i, 1.0 - 0.125 * i));
    lLayer1->SetUVs(lUVs2);

    EkzLayerElementVertexColor* lColors = EkzLayerElementVertexColor::Create(lMesh, "");
    lColors->SetMappingMode(EkzLayerElement::eByPolygonVertex);
    lColors->SetReferenceMode(EkzLayerElement::eDirect);
    for (int i = 0; i < 8; ++i)
        lColors->GetDirectArray().Add(EkzColor(0.125 * i, 0.5, 1.0 - 0.125 * i, 1.0));
    lLayer0->SetVertexColors(lColors);

    EkzLayerElementMaterial* lMaterials = EkzLayerElementMaterial::Create(lMesh, "");
    lMaterials->SetMappingMode(EkzLayerElement::eByPolygon);
    lMaterials->SetReferenceMode(EkzLayerElement::eIndexToDirect);
    // Polygon 0 takes material 0 and polygon 1 material 1. The numbers refer to the order of the
    // AddMaterial calls below, so swapping those calls would swap the quads' materials.
    lMaterials->GetIndexArray().Add(0);
    lMaterials->GetIndexArray().Add(1);
    lLayer0->SetMaterials(lMaterials);

    EkzNode* lMeshNode = EkzNode::Create(lScene, "Quad Mesh");
    lMeshNode->LclTranslation.Set(EkzDouble3(1.0, 2.0, 3.0));
    lMeshNode->SetNodeAttribute(lMesh);
    lScene->GetRootNode()->AddChild(lMeshNode);
    EkzSurfacePhong* lRed = EkzSurfacePhong::Create(lScene, "Red");
    lRed->Diffuse.Set(EkzDouble3(0.8, 0.1, 0.1));
    lRed->DiffuseFactor.Set(0.5);
    lRed->Shininess.Set(12.0);
    EkzSurfacePhong* lChecked = EkzSurfacePhong::Create(lScene, "Checked");
    EkzFileTexture* lTexture = EkzFileTexture::Create(lScene, "Checker");
    lTexture->SetFileName(pTextureFile.c_str());
    // The texture drives this material's diffuse property, while the other has a plain colour
    // there, so one scene covers both forms.
    lChecked->Diffuse.ConnectSrcObject(lTexture);
    lMeshNode->AddMaterial(lRed);
    lMeshNode->AddMaterial(lChecked);

    EkzNode* lCameraNode = EkzNode::Create(lScene, "Cam");
    EkzCamera* lCamera = EkzCamera::Create(lScene, "CamShape");
    lCamera->SetApertureMode(EkzCamera::eHorizontal);
    lCamera->FieldOfView.Set(40.0);
    lCameraNode->SetNodeAttribute(lCamera);
    lCameraNode->LclTranslation.Set(EkzDouble3(0.0, 0.0, 10.0));
    lScene->GetRootNode()->AddChild(lCameraNode);

    EkzNode* lLightNode = EkzNode::Create(lScene, "Spot");
    EkzLight* lLight = EkzLight::Create(lScene, "SpotShape");
    lLight->LightType.Set(EkzLight::eSpot);
    lLight->Intensity.Set(100.0);
    lLight->OuterAngle.Set(45.0);
    lLight->Color.Set(EkzDouble3(1.0, 0.5, 0.25));
    lLightNode->SetNodeAttribute(lLight);
    // The light hangs under the mesh node, not the root. It gets no translation of its own here,
    // so it takes its place from the mesh node's (1, 2, 3).
    lMeshNode->AddChild(lLightNode);

    lResult.mMeshNode = lMeshNode;
    lResult.mMesh = lMesh;
    lResult.mCameraNode = lCameraNode;
    lResult.mLightNode = lLightNode;
    lResult.mTexture = lTexture;
    return lResult;
}

// Exports the scene as ".dae" with the Triangulate option; false when the export fails. A
// written file must be valid COLLADA.
inline bool ExportCollada(EkzManager* pManager, EkzScene* pScene, const std::string& pPath, bool pTriangulate)
{
    EkzIOSettings* lSettings = EkzIOSettings::Create(pManager, "settings");
    lSettings->SetBoolProp("Export|AdvOptGrp|Collada|Triangulate", pTriangulate);
    EkzExporter* lExporter = EkzExporter::Create(pManager, "exporter");
    const int lFormat = pManager->GetIOPluginRegistry()->FindWriterIDByExtension("dae");
    // Export runs only if Initialize succeeded. The result is kept in a variable so that both
    // objects are destroyed on failure too.
    const bool lDone = lExporter->Initialize(pPath.c_str(), lFormat, lSettings) && lExporter->Export(pScene);
    lExporter->Destroy();
    lSettings->Destroy();
    // An invalid file fails the running test inside this call, yet the function still returns
    // true, because its result speaks for the export alone.
    if (lDone)
        ExpectValidColladaFile(pPath);
    return lDone;
}

#endif
