// A scene holding every kind the version-5 writer writes: attributes, a mesh with normals, UVs,
// colours, materials and a file texture, NURBS, a NURBS surface and a patch, a skin and a shape,
// global settings, scene information with a thumbnail, poses, a character and a character pose
// with its nested scene.
#include "ekz5writescene.h"

#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/fileio/ekzglobalcamerasettings.h"
#include "ekzsdk/fileio/ekzgloballightsettings.h"
#include "ekzsdk/fileio/ekzglobalsettings.h"
#include "ekzsdk/scene/constraint/ekzcharacter.h"
#include "ekzsdk/scene/constraint/ekzcharacterpose.h"
#include "ekzsdk/scene/ekzdocumentinfo.h"
#include "ekzsdk/scene/ekzpose.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/ekzthumbnail.h"
#include "ekzsdk/scene/geometry/ekzblendshape.h"
#include "ekzsdk/scene/geometry/ekzblendshapechannel.h"
#include "ekzsdk/scene/geometry/ekzcamera.h"
#include "ekzsdk/scene/geometry/ekzcameraswitcher.h"
#include "ekzsdk/scene/geometry/ekzcluster.h"
#include "ekzsdk/scene/geometry/ekzlayer.h"
#include "ekzsdk/scene/geometry/ekzlayerelement.h"
#include "ekzsdk/scene/geometry/ekzlight.h"
#include "ekzsdk/scene/geometry/ekzmarker.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekznurbs.h"
#include "ekzsdk/scene/geometry/ekznurbssurface.h"
#include "ekzsdk/scene/geometry/ekzpatch.h"
#include "ekzsdk/scene/geometry/ekzshape.h"
#include "ekzsdk/scene/geometry/ekzskeleton.h"
#include "ekzsdk/scene/geometry/ekzskin.h"
#include "ekzsdk/scene/shading/ekzfiletexture.h"
#include "ekzsdk/scene/shading/ekzsurfacephong.h"
#include "ekzsdk/utils/ekzgeometryconverter.h"

#include <vector>

namespace
{
// Both the node and its parent come from the scene passed in, so the same helper also fills the
// nested scene of a character pose. A null pAttribute gives a node with no attribute, as for
// "null" and "posed".
EkzNode* AddNode(EkzScene& pScene, const char* pName, EkzNodeAttribute* pAttribute)
{
    EkzNode* lNode = EkzNode::Create(&pScene, pName);
    pScene.GetRootNode()->AddChild(lNode);
    if (pAttribute)
        lNode->SetNodeAttribute(pAttribute);
    return lNode;
}

// Returns the mesh and hands its node back through pNode, whose old value is overwritten. The
// counts below hang together: 5 control points, 2 polygons and 7 polygon corners. Changing one of
// them means changing the arrays mapped by it, and also the shape in AddDeformers.
EkzMesh* AddMesh(EkzScene& pScene, EkzNode*& pNode)
{
    EkzMesh* lMesh = EkzMesh::Create(&pScene, "meshAttr");
    pNode = AddNode(pScene, "mesh", lMesh);
    lMesh->InitControlPoints(5);
    for (int i = 0; i < 5; ++i)
        lMesh->SetControlPointAt(EkzVector4(i, 2.0 * i, 0.5), i);
    // A quad and a triangle; -1 marks the unused fourth corner. The inner loop tests v < 4 before
    // it reads the table, so the quad stops at the end of its row. The corners add up to 4 + 3 =
    // 7.
    const int lPolygons[2][4] = {{0, 1, 2, 3}, {3, 2, 4, -1}};
    for (int p = 0; p < 2; ++p)
    {
        lMesh->BeginPolygon(-1, -1, p, false);
        for (int v = 0; v < 4 && lPolygons[p][v] >= 0; ++v)
            lMesh->AddPolygon(lPolygons[p][v]);
        lMesh->EndPolygon();
    }
    // Layer 0 is created only if the mesh has none yet. Everything after this goes through lLayer
    // without a null check, so the layer must exist here.
    if (!lMesh->GetLayer(0))
        lMesh->CreateLayer();
    EkzLayer* lLayer = lMesh->GetLayer(0);
    EkzLayerElementNormal* lNormals = EkzLayerElementNormal::Create(lMesh, "");
    lNormals->SetMappingMode(EkzLayerElement::eByControlPoint);
    // Mapping by control point needs one normal for each of the 5 points, in the same order as the
    // points.
    for (int i = 0; i < 5; ++i)
        lNormals->GetDirectArray().Add(EkzVector4(0.0, 0.0, 1.0));
    lLayer->SetNormals(lNormals);
    // Has to run before GetUVs() is used below, because that result is dereferenced unchecked. The
    // list starts at size 0 and the two AddTextureUV calls fill it.
    lMesh->InitTextureUV(0);
    lMesh->InitTextureUVIndices(EkzLayerElement::eByPolygonVertex);
    lMesh->AddTextureUV(EkzVector2(0.0, 0.0));
    lMesh->AddTextureUV(EkzVector2(1.0, 1.0));
    // One entry per polygon corner, in polygon order: 0, 1, 1, 0 for the quad and 0, 1, 1 for the
    // triangle. Each value picks one of the two UVs added above.
    for (int lIndex : {0, 1, 1, 0, 0, 1, 1})
        lLayer->GetUVs()->GetIndexArray().Add(lIndex);
    EkzLayerElementVertexColor* lColors = EkzLayerElementVertexColor::Create(lMesh, "");
    lColors->SetMappingMode(EkzLayerElement::eByControlPoint);
    // Red rises with the point, 0.0, 0.2, 0.4, 0.6, 0.8, so each control point has its own colour
    // and a mixed-up order would show.
    for (int i = 0; i < 5; ++i)
        lColors->GetDirectArray().Add(EkzColor(0.2 * i, 0.5, 0.25, 1.0));
    lLayer->SetVertexColors(lColors);
    // The order of these two calls fixes the meaning of the material indices below: 0 is "red" and
    // 1 is "blue". With mapping by polygon, the quad gets "red" and the triangle "blue".
    pNode->AddMaterial(EkzSurfacePhong::Create(&pScene, "red"));
    pNode->AddMaterial(EkzSurfacePhong::Create(&pScene, "blue"));
    EkzLayerElementMaterial* lMaterials = EkzLayerElementMaterial::Create(lMesh, "");
    lMaterials->SetMappingMode(EkzLayerElement::eByPolygon);
    lMaterials->SetReferenceMode(EkzLayerElement::eIndexToDirect);
    lMaterials->GetIndexArray().Add(0);
    lMaterials->GetIndexArray().Add(1);
    lLayer->SetMaterials(lMaterials);
    EkzFileTexture* lTexture = EkzFileTexture::Create(&pScene, "wood");
    lTexture->SetFileName("maps/wood.png");
    EkzLayerElementTexture* lTextures = EkzLayerElementTexture::Create(lMesh, "");
    // One index serves the whole mesh, so the index array holds a single 0, which points at the
    // only texture in the direct array.
    lTextures->SetMappingMode(EkzLayerElement::eAllSame);
    lTextures->SetReferenceMode(EkzLayerElement::eIndexToDirect);
    lTextures->GetDirectArray().Add(lTexture);
    lTextures->GetIndexArray().Add(0);
    lLayer->SetTextures(EkzLayerElement::eTextureDiffuse, lTextures);
    return lMesh;
}

// Needs a mesh that already has its 5 control points, since the shape is built from them. The skin
// hangs one cluster on pBone; the blend shape holds one channel with one target.
void AddDeformers(EkzScene& pScene, EkzMesh& pMesh, EkzNode& pBone)
{
    EkzSkin* lSkin = EkzSkin::Create(&pScene, "skin");
    EkzCluster* lCluster = EkzCluster::Create(&pScene, "cluster");
    lCluster->SetLink(&pBone);
    // Only points 1 and 3 are weighted, with 0.5 and 0.25, so the other three points have no entry
    // in the cluster.
    lCluster->AddControlPointIndex(1, 0.5);
    lCluster->AddControlPointIndex(3, 0.25);
    lSkin->AddCluster(lCluster);
    pMesh.AddDeformer(lSkin);
    EkzBlendShape* lBlend = EkzBlendShape::Create(&pScene, "blend");
    EkzBlendShapeChannel* lChannel = EkzBlendShapeChannel::Create(&pScene, "channel");
    EkzShape* lShape = EkzShape::Create(&pScene, "smile");
    lShape->InitControlPoints(5);
    // Copies the mesh's points and adds 1.0 to point 2 alone, so the target differs from the base
    // in exactly one point. The 5 here must not exceed the mesh's point count, or the read runs
    // past its array.
    for (int i = 0; i < 5; ++i)
        lShape->SetControlPointAt(pMesh.GetControlPoints()[i] + (i == 2 ? 1.0 : 0.0), i);
    lChannel->AddTargetShape(lShape);
    lBlend->AddBlendShapeChannel(lChannel);
    pMesh.AddDeformer(lBlend);
}

void AddSurfaces(EkzScene& pScene)
{
    EkzNurbs* lNurbs = EkzNurbs::Create(&pScene, "nurbsAttr");
    lNurbs->SetOrder(2, 2);
    // A grid of 3 by 2, closed one way and open the other, which is why the loop below sets 3 * 2
    // = 6 points.
    lNurbs->InitControlPoints(3, EkzNurbs::eClosed, 2, EkzNurbs::eOpen);
    for (int i = 0; i < 6; ++i)
        lNurbs->SetControlPointAt(EkzVector4(i, 1.0, 0.0, 1.0), i);
    AddNode(pScene, "nurbs", lNurbs);
    EkzGeometryConverter lConverter(pScene.GetEkzManager());
    // The source NURBS must have its points before it is converted. If the converter returns null,
    // the scene simply has no "surface" node and the rest is still built.
    if (EkzNurbsSurface* lSurface = lConverter.ConvertNurbsToNurbsSurface(lNurbs))
        AddNode(pScene, "surface", lSurface);
    EkzPatch* lPatch = EkzPatch::Create(&pScene, "patchAttr");
    // Linear in one direction and Bezier in the other, so the two types can be told apart. The
    // grid has 2 * 2 = 4 points.
    lPatch->InitControlPoints(2, EkzPatch::eLinear, 2, EkzPatch::eBezier);
    for (int i = 0; i < 4; ++i)
        lPatch->SetControlPointAt(EkzVector4(i, 2.0, 3.0), i);
    AddNode(pScene, "patch", lPatch);
}

// Settings that do not depend on the document info come first, because the function returns early
// when the scene has none. Anything added after that check is skipped in such a scene.
void AddSettings(EkzScene& pScene)
{
    EkzGlobalSettings& lSettings = pScene.GetGlobalSettings();
    lSettings.SetAmbientColor(EkzColor(0.1, 0.2, 0.3, 1.0));
    EkzGlobalSettings::TimeMarker lMarker;
    lMarker.mName = "cue";
    lMarker.mTime.SetSecondDouble(1.0);
    lSettings.AddTimeMarker(lMarker);
    EkzGlobalLightSettings& lLights = pScene.GetGlobalLightSettings();
    lLights.SetFogEnable(true);
    EkzGlobalLightSettings::ShadowPlane lPlane;
    lPlane.mOrigin = EkzVector4(1.0, 2.0, 3.0);
    lLights.AddShadowPlane(lPlane);
    pScene.GetGlobalCameraSettings().CreateProducerCameras();
    EkzDocumentInfo* lInfo = pScene.GetDocumentInfo();
    if (!lInfo)
        return;
    lInfo->mTitle = "Seed";
    EkzThumbnail* lThumbnail = EkzThumbnail::Create(&pScene, "thumbnail");
    lThumbnail->SetDataFormat(EkzThumbnail::eRGB_24);
    lThumbnail->SetSize(EkzThumbnail::e64x64);
    // The buffer takes its length from the thumbnail, so data format and size must be set before
    // this line. Every byte is 7.
    std::vector<EkzUChar> lImage(static_cast<size_t>(lThumbnail->GetSizeInBytes()), 7);
    lThumbnail->SetThumbnailImage(lImage.data());
    lInfo->SetSceneThumbnail(lThumbnail);
}

// Puts pBone into a bind pose and a rest pose, then makes it the hips of a character. The bone
// must therefore exist already.
void AddCharacters(EkzScene& pScene, EkzNode& pBone)
{
    EkzPose* lBind = EkzPose::Create(&pScene, "bind");
    lBind->SetIsBindPose(true);
    lBind->Add(&pBone, EkzMatrix());
    EkzPose* lRest = EkzPose::Create(&pScene, "rest");
    lRest->SetIsBindPose(false);
    // Only this call passes the third argument, so the two poses cover Add both with and without
    // it.
    lRest->Add(&pBone, EkzMatrix(), true);
    // CreateCharacter gives the index that GetCharacter looks up; if no character comes back, the
    // link is skipped.
    if (EkzCharacter* lCharacter = pScene.GetCharacter(pScene.CreateCharacter("hero")))
    {
        EkzCharacterLink lLink;
        lLink.mNode = &pBone;
        lCharacter->SetCharacterLink(EkzCharacter::eHips, lLink);
    }
    if (EkzCharacterPose* lPose = pScene.GetCharacterPose(pScene.CreateCharacterPose("pose")))
        if (EkzScene* lPoseScene = lPose->GetPoseScene())
            AddNode(*lPoseScene, "posed", nullptr);
}

} // namespace

// Order matters here: the bone comes before AddDeformers and AddCharacters, which link to it, and
// the mesh comes before AddDeformers, which reads its points.
void EkzSeedScenes::BuildFullScene(EkzScene& pScene)
{
    AddNode(pScene, "null", nullptr);
    EkzMarker* lMarker = EkzMarker::Create(&pScene, "markerAttr");
    AddNode(pScene, "marker", lMarker);
    EkzSkeleton* lSkeleton = EkzSkeleton::Create(&pScene, "boneAttr");
    lSkeleton->SetSkeletonType(EkzSkeleton::eLimbNode);
    EkzNode* lBone = AddNode(pScene, "bone", lSkeleton);
    AddNode(pScene, "camera", EkzCamera::Create(&pScene, "cameraAttr"));
    AddNode(pScene, "light", EkzLight::Create(&pScene, "lightAttr"));
    EkzCameraSwitcher* lSwitcher = EkzCameraSwitcher::Create(&pScene, "switcherAttr");
    AddNode(pScene, "switcher", lSwitcher);
    // The switcher is used twice, as the attribute of its own node and as the switcher of the
    // global camera settings.
    pScene.GetGlobalCameraSettings().SetCameraSwitcher(lSwitcher);
    EkzNode* lMeshNode = nullptr;
    EkzMesh* lMesh = AddMesh(pScene, lMeshNode);
    AddDeformers(pScene, *lMesh, *lBone);
    AddSurfaces(pScene);
    AddSettings(pScene);
    AddCharacters(pScene, *lBone);
}
