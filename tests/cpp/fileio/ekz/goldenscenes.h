/*
 * Fills a given scene with one of three fixed contents: a camera, light and textured cube; a
 * skinned and blend-shaped box; or a two-layer animation. BuildTourScene, BuildDeformedScene and
 * BuildAnimatedScene are the entry points and return nothing, so their result is the set of
 * objects left in the scene. The other functions make single parts and hand back the mesh, node or
 * shape for the builder to connect further. Nothing is shared between the builders, but within one
 * the order of calls matters twice over: it fixes the creation order, and later steps use what
 * earlier ones attached, such as a mesh's node or its normals.
 */
#ifndef EKZ_TESTS_FILEIO_EKZ_GOLDENSCENES_H
#define EKZ_TESTS_FILEIO_EKZ_GOLDENSCENES_H

#include "ekzsdk/core/base/ekztime.h"
#include "ekzsdk/core/math/ekzaffinematrix.h"
#include "ekzsdk/fileio/ekzglobalsettings.h"
#include "ekzsdk/scene/animation/ekzanimcurve.h"
#include "ekzsdk/scene/animation/ekzanimcurvenode.h"
#include "ekzsdk/scene/animation/ekzanimlayer.h"
#include "ekzsdk/scene/animation/ekzanimstack.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekzblendshape.h"
#include "ekzsdk/scene/geometry/ekzblendshapechannel.h"
#include "ekzsdk/scene/geometry/ekzcamera.h"
#include "ekzsdk/scene/geometry/ekzcluster.h"
#include "ekzsdk/scene/geometry/ekzgeometryweightedmap.h"
#include "ekzsdk/scene/geometry/ekzlayer.h"
#include "ekzsdk/scene/geometry/ekzlayerelement.h"
#include "ekzsdk/scene/geometry/ekzlight.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekznull.h"
#include "ekzsdk/scene/geometry/ekzshape.h"
#include "ekzsdk/scene/geometry/ekzskin.h"
#include "ekzsdk/scene/shading/ekzfiletexture.h"
#include "ekzsdk/scene/shading/ekzsurfacephong.h"

#include <vector>

// Scenes built the same way on every run, for tests that compare whole files. Each builder fills
// the scene it is given; the order in which objects are made is part of what the files pin.
namespace goldenscenes
{
// A node under the scene's root that holds pAttribute.
inline EkzNode* AddNode(EkzScene* pScene, const char* pName, EkzNodeAttribute* pAttribute)
{
    // The attribute is already created when this runs, because the caller passes it in, so in
    // creation order it comes before its node. The node becomes a child of the root in the order
    // of the calls.
    EkzNode* lNode = EkzNode::Create(pScene, pName);
    lNode->SetNodeAttribute(pAttribute);
    pScene->GetRootNode()->AddChild(lNode);
    return lNode;
}

// ---------------------------------------------------------------------------
// The scene of the README example: a camera, a spot light and a textured cube below the root.

// A unit cube: 8 corners, 6 quads facing outwards, a normal at every polygon vertex, one UV set
// and one material for the whole mesh, a Phong material textured through its diffuse colour.
inline EkzMesh* MakeTourCube(EkzScene* pScene, EkzNode* pNode)
{
    EkzMesh* lCube = EkzMesh::Create(pScene, "Cube");
    pNode->SetNodeAttribute(lCube);

    lCube->InitControlPoints(8);
    // The bits of the index choose the side on each axis: bit 0 is x, bit 1 is y, bit 2 is z.
    // Corner 5 is binary 101, which gives (0.5, -0.5, 0.5). The face table below relies on this
    // numbering.
    for (int i = 0; i < 8; ++i)
        lCube->SetControlPointAt(EkzVector4(i & 1 ? 0.5 : -0.5, i & 2 ? 0.5 : -0.5, i & 4 ? 0.5 : -0.5), i);

    struct Face
    {
        int mCorners[4];
        double mNormal[3];
    };
    // The corners run counter-clockwise seen from outside, so the winding agrees with the stored
    // normal. In the first face 0 to 2 goes along +y and 2 to 3 along +x, and y cross x is -z, the
    // normal given. Changing the order of the corners would turn the face against its normal.
    const Face lFaces[6] = {{{0, 2, 3, 1}, {0, 0, -1}}, {{4, 5, 7, 6}, {0, 0, 1}},
                            {{0, 1, 5, 4}, {0, -1, 0}}, {{2, 6, 7, 3}, {0, 1, 0}},
                            {{0, 4, 6, 2}, {-1, 0, 0}}, {{1, 3, 7, 5}, {1, 0, 0}}};
    // Shared by the six faces: the corner at position i of a face takes entry i, so every face
    // shows the whole texture.
    const EkzVector2 lCornerUVs[4] = {EkzVector2(0, 0), EkzVector2(1, 0), EkzVector2(1, 1), EkzVector2(0, 1)};

    EkzLayerElementNormal* lNormals = lCube->CreateElementNormal();
    lNormals->SetMappingMode(EkzLayerElement::eByPolygonVertex);
    lNormals->SetReferenceMode(EkzLayerElement::eDirect);
    EkzLayerElementUV* lUVs = lCube->CreateElementUV("map1");
    lUVs->SetMappingMode(EkzLayerElement::eByPolygonVertex);
    // With index-to-direct the array holds just the four distinct values, and the 24 polygon
    // vertices refer to them by the index passed to AddPolygon.
    lUVs->SetReferenceMode(EkzLayerElement::eIndexToDirect);
    for (const EkzVector2& lUV : lCornerUVs)
        lUVs->GetDirectArray().Add(lUV);

    EkzLayerElementMaterial* lMaterials = lCube->CreateElementMaterial();
    lMaterials->SetMappingMode(EkzLayerElement::eAllSame);
    lMaterials->SetReferenceMode(EkzLayerElement::eIndexToDirect);
    // One entry is enough because the mapping is all-same. The 0 is an index into the node's
    // materials, where the Phong material added below comes first.
    lMaterials->GetIndexArray().Add(0);
    EkzSurfacePhong* lMaterial = EkzSurfacePhong::Create(pScene, "Clay");
    lMaterial->Diffuse.Set(EkzDouble3(0.8, 0.45, 0.3));
    lMaterial->Specular.Set(EkzDouble3(0.3, 0.3, 0.3));
    lMaterial->Shininess.Set(32.0);
    pNode->AddMaterial(lMaterial);
    EkzFileTexture* lTexture = EkzFileTexture::Create(pScene, "Clay texture");
    lTexture->SetFileName("textures/clay.png");
    lTexture->SetRelativeFileName("textures/clay.png");
    // Must be the name given to the UV element above, since the name is what ties the texture to
    // that set.
    lTexture->UVSet.Set(EkzString("map1"));
    lMaterial->Diffuse.ConnectSrcObject(lTexture);

    for (const Face& lFace : lFaces)
    {
        lCube->BeginPolygon();
        for (int i = 0; i < 4; ++i)
        {
            // The second argument is the index into the UV direct array, so the UV element must
            // exist before the polygons are built.
            lCube->AddPolygon(lFace.mCorners[i], i);
            // Normals are direct and by polygon vertex, so the n-th normal belongs to the n-th
            // polygon vertex. Appending here, in step with AddPolygon, keeps the two sequences
            // aligned: 6 faces of 4 corners give 24 entries, with the face's normal repeated four
            // times.
            lNormals->GetDirectArray().Add(EkzVector4(lFace.mNormal[0], lFace.mNormal[1], lFace.mNormal[2]));
        }
        lCube->EndPolygon();
    }
    lCube->ComputeBBox();
    return lCube;
}

// Makes the camera, the light and the cube in turn, each with its own node below the root. The
// cube's node is in place before MakeTourCube puts the mesh and the material on it.
inline void BuildTourScene(EkzScene* pScene)
{
    EkzNode* lCameraNode = EkzNode::Create(pScene, "Camera");
    EkzCamera* lCamera = EkzCamera::Create(pScene, "Main camera");
    lCameraNode->SetNodeAttribute(lCamera);
    lCameraNode->LclTranslation.Set(EkzDouble3(0.0, 160.0, 800.0));
    lCameraNode->LclRotation.Set(EkzDouble3(0.0, 90.0, 0.0));
    pScene->GetRootNode()->AddChild(lCameraNode);
    lCamera->SetFormat(EkzCamera::eHD);
    lCamera->SetApertureFormat(EkzCamera::e35mmFullAperture);
    lCamera->FocalLength.Set(35.0);
    lCamera->SetNearPlane(5.0);
    lCamera->SetFarPlane(20000.0);

    EkzNode* lLightNode = EkzNode::Create(pScene, "Key light");
    EkzLight* lLight = EkzLight::Create(pScene, "Key");
    lLightNode->SetNodeAttribute(lLight);
    lLightNode->LclTranslation.Set(EkzDouble3(300.0, 400.0, 300.0));
    pScene->GetRootNode()->AddChild(lLightNode);
    lLight->LightType.Set(EkzLight::eSpot);
    lLight->Color.Set(EkzDouble3(1.0, 0.92, 0.8));
    lLight->Intensity.Set(80.0);
    lLight->InnerAngle.Set(20.0);
    lLight->OuterAngle.Set(35.0);
    lLight->DecayType.Set(EkzLight::eQuadratic);
    lLight->CastShadows.Set(true);

    EkzNode* lCubeNode = EkzNode::Create(pScene, "Box");
    // Together with the scaling this stands the cube on the plane y = 0: its lower side is at -0.5
    // * 100 + 50 = 0 and its upper side at 100.
    lCubeNode->LclTranslation.Set(EkzDouble3(0.0, 50.0, 0.0));
    lCubeNode->LclScaling.Set(EkzDouble3(100.0, 100.0, 100.0));
    pScene->GetRootNode()->AddChild(lCubeNode);
    MakeTourCube(pScene, lCubeNode);

    // The default camera is recorded by the name of the node, \"Camera\", not by that of the
    // attribute, \"Main camera\".
    pScene->GetGlobalSettings().SetDefaultCamera(lCameraNode->GetName());
}

// ---------------------------------------------------------------------------
// A skinned, blend-shaped and textured box: blend skinning with two clusters (the second with a
// parent matrix), a legacy and an extended target on one channel and an absolute target on
// another, a weighted map to a proxy mesh and a Phong material with a file texture.

// The corners of a box and its six faces, on a node of the same name.
inline EkzMesh* MakeBox(EkzScene* pScene, const char* pName)
{
    EkzMesh* lMesh = EkzMesh::Create(pScene, pName);
    lMesh->InitControlPoints(8);
    // The same bit numbering as in the tour cube, but with coordinates 0 and 1: corner 6, binary
    // 110, is (0, 1, 1).
    for (int i = 0; i < 8; ++i)
        lMesh->SetControlPointAt(EkzVector4(i & 1, (i >> 1) & 1, (i >> 2) & 1, 0.0), i);
    const int kFaces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1},
                              {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
    for (const auto& lFace : kFaces)
    {
        lMesh->BeginPolygon();
        for (int lIndex : lFace)
            lMesh->AddPolygon(lIndex);
        lMesh->EndPolygon();
    }
    // Putting the mesh on a node here is what lets a caller reach that node through GetNode(), as
    // BuildDeformedScene does to add the material.
    AddNode(pScene, pName, lMesh);
    return lMesh;
}

// A copy of the base with some points moved.
inline EkzShape* MakeTarget(EkzScene* pScene, const char* pName, EkzMesh* pBase,
                            const std::vector<int>& pMoved, bool pLegacy, bool pAbsolute)
{
    EkzShape* lShape = EkzShape::Create(pScene, pName);
    // The count is fixed at 8, so the base must have the eight control points that MakeBox gives
    // it.
    lShape->InitControlPoints(8);
    for (int i = 0; i < 8; ++i)
        lShape->SetControlPointAt(pBase->GetControlPointAt(i), i);
    // The z offset grows with the index, so points moved together get different offsets and a
    // mixed-up index shows in the result. Point 5 of the box, at (1, 0, 1), moves by (0.5, -0.25,
    // 7) to (1.5, -0.25, 8).
    for (int lIndex : pMoved)
        lShape->SetControlPointAt(
            pBase->GetControlPointAt(lIndex) + EkzVector4(0.5, -0.25, 2.0 + lIndex, 0.0), lIndex);
    lShape->SetLegacyStyle(pLegacy);
    lShape->SetAbsoluteMode(pAbsolute);
    // Layer 0 of the base is used without a test, so it must exist by now. BuildDeformedScene
    // creates the body's normals before it makes a target.
    const EkzLayerElementNormal* lBase = pBase->GetLayer(0)->GetNormals();
    // A legacy target carries points alone; so does a target whose base has no normals to start
    // from.
    if (pLegacy || !lBase)
        return lShape;
    EkzLayerElementNormal* lNormals = lShape->CreateElementNormal();
    lNormals->SetMappingMode(lBase->GetMappingMode());
    lNormals->SetReferenceMode(EkzLayerElement::eDirect);
    // One normal is written for each one of the base, which keeps the mapping mode copied above
    // valid. For the box's 24 normals, entries 0, 9 and 18 are shifted.
    for (int i = 0; i < lBase->GetDirectArray().GetCount(); ++i)
        lNormals->GetDirectArray().Add(lBase->GetDirectArray().GetAt(i) +
                                       (i % 9 == 0 ? EkzVector4(0.5, 0.0, -0.25, 0.0) : EkzVector4()));
    return lShape;
}

// Builds the body and its normals first, because the blend shape targets are copied from them, and
// the bones before the skin, because the clusters link to them. The deformers, the map and the
// material are then attached to the finished body.
inline void BuildDeformedScene(EkzScene* pScene)
{
    EkzMesh* lBody = MakeBox(pScene, "body");
    EkzLayerElementNormal* lNormals = lBody->CreateElementNormal();
    lNormals->SetMappingMode(EkzLayerElement::eByPolygonVertex);
    lNormals->SetReferenceMode(EkzLayerElement::eDirect);
    // One normal per polygon vertex. As the faces are quads, i / 4 is the face number: even faces
    // get (0, 0, 1) and odd ones (0, 1, 1), which is deliberately left as plain numbers and not of
    // unit length.
    for (int i = 0; i < lBody->GetPolygonVertexCount(); ++i)
        lNormals->GetDirectArray().Add(EkzVector4(0.0, (i / 4) % 2, 1.0, 0.0));
    EkzMesh* lProxy = EkzMesh::Create(pScene, "proxy");
    lProxy->InitControlPoints(4);
    for (int i = 0; i < 4; ++i)
        lProxy->SetControlPointAt(EkzVector4(i, 0.0, -i, 0.0), i);
    AddNode(pScene, "proxy", lProxy);
    // A braced list is evaluated from left to right, so boneA is made before boneB on every
    // compiler, which the fixed creation order needs.
    EkzNode* lBones[2] = {AddNode(pScene, "boneA", EkzNull::Create(pScene, "boneA")),
                          AddNode(pScene, "boneB", EkzNull::Create(pScene, "boneB"))};

    EkzSkin* lSkin = EkzSkin::Create(pScene, "skin");
    lSkin->SetSkinningType(EkzSkin::eBlend);
    lSkin->SetDeformAccuracy(30.0);
    // The blend weight rises with the point index, from 0 at point 0 to 0.875 at point 7, so every
    // point has its own value.
    for (int i = 0; i < 8; ++i)
        lSkin->AddControlPointIndex(i, 0.125 * i);
    lBody->AddDeformer(lSkin);
    for (int c = 0; c < 2; ++c)
    {
        EkzCluster* lCluster = EkzCluster::Create(pScene, c == 0 ? "clusterA" : "clusterB");
        lCluster->SetLink(lBones[c]);
        lCluster->SetLinkMode(c == 0 ? EkzCluster::eTotalOne : EkzCluster::eNormalize);
        lCluster->SetUserData("tag", c == 0 ? "first" : "");
        // The clusters split the body without overlap: the first takes points 0 to 3, the second 4
        // to 7, each with weights 0.2, 0.4, 0.6 and 0.8.
        for (int i = 0; i < 4; ++i)
            lCluster->AddControlPointIndex(i + 4 * c, 0.2 * (i + 1));
        // The factor c makes the matrices differ between the clusters: the rotation here is (10,
        // 0, 30) for the first and (10, 20, 30) for the second.
        lCluster->SetTransformMatrix(EkzAMatrix(EkzVector4(1.0, -2.0, 0.5), EkzVector4(10.0, 20.0 * c, 30.0),
                                                EkzVector4(1.0, 2.0, 1.0)));
        lCluster->SetTransformLinkMatrix(EkzAMatrix(
            EkzVector4(-4.0, 0.5, 3.0 * c), EkzVector4(15.0, 45.0, -60.0), EkzVector4(0.5, 0.5, 0.5)));
        if (c == 1)
            lCluster->SetTransformParentMatrix(
                EkzAMatrix(EkzVector4(0.0, 1.0, 0.0), EkzVector4(0.0, 0.0, 90.0), EkzVector4(1.0, 1.0, 1.0)));
        lSkin->AddCluster(lCluster);
    }

    EkzBlendShape* lBlend = EkzBlendShape::Create(pScene, "blend");
    lBody->AddDeformer(lBlend);
    EkzBlendShapeChannel* lMix = EkzBlendShapeChannel::Create(pScene, "mix");
    lBlend->AddBlendShapeChannel(lMix);
    lMix->DeformPercent.Set(35.0);
    // The targets are added with rising full weights, 40 and then 100. The channel's 35 percent
    // therefore lies below the full weight of the first.
    lMix->AddTargetShape(MakeTarget(pScene, "legacy", lBody, {1, 2, 4}, true, false), 40.0);
    lMix->AddTargetShape(MakeTarget(pScene, "extended", lBody, {5}, false, false), 100.0);
    EkzBlendShapeChannel* lPose = EkzBlendShapeChannel::Create(pScene, "pose");
    lBlend->AddBlendShapeChannel(lPose);
    lPose->AddTargetShape(MakeTarget(pScene, "absolute", lBody, {0, 7}, false, true), 100.0);

    EkzGeometryWeightedMap* lMap = EkzGeometryWeightedMap::Create(pScene, "map");
    // The sizes are the point counts of the two meshes: 8 on the body, 4 on the proxy. An entry is
    // body point, proxy point, weight, so body point 0 is spread over proxy points 1 and 3, while
    // point 6 goes to point 2 alone.
    EkzWeightedMapping lMapping(8, 4);
    lMapping.Add(0, 1, 0.5);
    lMapping.Add(0, 3, 0.25);
    lMapping.Add(6, 2, 1.0);
    lMap->SetValues(&lMapping);
    // The map sits between the meshes: the body is the source of the map, and the map is the
    // source of the proxy. Swapping the two would contradict the 8 by 4 layout of the mapping.
    lMap->RootProperty.ConnectSrcObject(lBody);
    lProxy->RootProperty.ConnectSrcObject(lMap);

    EkzSurfacePhong* lPhong = EkzSurfacePhong::Create(pScene, "shiny");
    lPhong->Diffuse.Set(EkzDouble3(0.75, 0.5, 0.25));
    lPhong->DiffuseFactor.Set(0.5);
    lPhong->Specular.Set(EkzDouble3(1.0, 0.875, 0.0));
    lPhong->Shininess.Set(24.0);
    lBody->GetNode()->AddMaterial(lPhong);
    EkzFileTexture* lTexture = EkzFileTexture::Create(pScene, "wood");
    lTexture->SetFileName("/textures/wood.png");
    lTexture->SetRelativeFileName("textures/wood.png");
    lTexture->SetMediaName("woodClip");
    // The two components differ in the translation and in the scaling, as do the four cropping
    // values, so exchanged values would show in a comparison.
    lTexture->SetUVTranslation(EkzVector2(0.25, -0.5));
    lTexture->SetUVScaling(EkzVector2(2.0, 4.0));
    lTexture->SetAlphaSource(EkzTexture::eRGBIntensity);
    lTexture->SetCropping(1, 2, 3, 4);
    lPhong->Diffuse.ConnectSrcObject(lTexture);
}

// ---------------------------------------------------------------------------
// An animated scene: one stack of two layers. The base layer keys a node's translation, one
// kind of interpolation and tangent per channel, and a camera's focal length; the second layer,
// half weighted and overriding, keys the node's rotation.

inline EkzTime Seconds(double pSeconds)
{
    EkzTime lTime;
    lTime.SetSecondDouble(pSeconds);
    return lTime;
}

// One key as KeySet takes it; data 0 and 1 are the right and next-left slopes, or the tension
// and continuity of a TCB key, whose bias is data 2.
struct Key
{
    double mSeconds;
    float mValue;
    EkzAnimCurveDef::EInterpolationType mInterpolation;
    // From here on the fields have defaults, so a key in the lists below can stop after its
    // interpolation. Those lists are positional: moving a field would change what their values
    // mean.
    EkzAnimCurveDef::ETangentMode mTangent = EkzAnimCurveDef::eTangentAuto;
    float mData[3] = {0.0f, 0.0f, 0.0f};
    EkzAnimCurveDef::EWeightedMode mWeighted = EkzAnimCurveDef::eWeightedNone;
    float mWeights[2] = {EkzAnimCurveDef::sDEFAULT_WEIGHT, EkzAnimCurveDef::sDEFAULT_WEIGHT};
};

// Adds a key at each given time and then fills it through the index KeyAdd returns, with the whole
// run held between KeyModifyBegin and KeyModifyEnd.
inline void SetKeys(EkzAnimCurve* pCurve, const std::vector<Key>& pKeys)
{
    pCurve->KeyModifyBegin();
    for (const Key& lKey : pKeys)
    {
        const int lIndex = pCurve->KeyAdd(Seconds(lKey.mSeconds));
        // KeySetTCB takes neither an interpolation nor weights, so those fields of a TCB key have
        // no effect here.
        if (lKey.mTangent == EkzAnimCurveDef::eTangentTCB)
            pCurve->KeySetTCB(lIndex, Seconds(lKey.mSeconds), lKey.mValue, lKey.mData[0], lKey.mData[1],
                              lKey.mData[2]);
        else
            pCurve->KeySet(lIndex, Seconds(lKey.mSeconds), lKey.mValue, lKey.mInterpolation, lKey.mTangent,
                           lKey.mData[0], lKey.mData[1], lKey.mWeighted, lKey.mWeights[0], lKey.mWeights[1]);
    }
    pCurve->KeyModifyEnd();
}

// Sets up the nodes with their static values, then the stack and its layers, and the curves last,
// because GetCurveNode and GetCurve need the layer they belong to.
inline void BuildAnimatedScene(EkzScene* pScene)
{
    using D = EkzAnimCurveDef;
    // Fills the weight slot of a side that is not weighted, as in the first key of the Z curve,
    // where just the right side is.
    const float kW = D::sDEFAULT_WEIGHT;

    EkzNode* lMover = AddNode(pScene, "mover", EkzNull::Create(pScene, "mover"));
    // The static value is separate from the curves: X is 1 here, while its curve starts at 0.
    lMover->LclTranslation.Set(EkzDouble3(1.0, 2.0, 3.0));
    EkzCamera* lCamera = EkzCamera::Create(pScene, "lens");
    EkzNode* lCameraNode = AddNode(pScene, "lens", lCamera);
    lCameraNode->LclTranslation.Set(EkzDouble3(0.0, 10.0, 50.0));
    lCamera->FocalLength.Set(35.0);

    EkzAnimStack* lStack = EkzAnimStack::Create(pScene, "walk");
    lStack->Description.Set(EkzString("two layers"));
    lStack->SetLocalTimeSpan(EkzTimeSpan(Seconds(0.0), Seconds(2.0)));
    // Half a second wider than the local span at both ends; the keys below stay within 0 to 2
    // seconds.
    lStack->SetReferenceTimeSpan(EkzTimeSpan(Seconds(-0.5), Seconds(2.5)));
    EkzAnimLayer* lBase = EkzAnimLayer::Create(pScene, "Base Layer");
    lStack->AddMember(lBase);
    EkzAnimLayer* lOverlay = EkzAnimLayer::Create(pScene, "overlay");
    // The weight is a percentage, so 50 is the half weight.
    lOverlay->Weight.Set(50.0);
    lOverlay->BlendMode.Set(EkzAnimLayer::eBlendOverride);
    lOverlay->Color.Set(EkzDouble3(0.25, 0.5, 1.0));
    lStack->AddMember(lOverlay);
    pScene->SetCurrentAnimationStack(lStack);

    // The flag asks for the curve node to be created when the layer has none; the channel curves
    // are requested after it.
    lMover->LclTranslation.GetCurveNode(lBase, true);
    // Cubic keys with automatic, user, broken and clamped tangents, then linear and constant.
    const D::ETangentMode kClamped = static_cast<D::ETangentMode>(D::eTangentAuto | D::eTangentGenericClamp);
    // A key's slopes describe the stretch that follows it. The key at 0.5 s leaves with slope 1.5
    // and gives -0.75 as the slope arriving at 1.0 s; the broken key there leaves with -2 instead,
    // and 3 is its slope arriving at 1.25 s.
    SetKeys(lMover->LclTranslation.GetCurve(lBase, "X", true),
            {{0.0, 0.0f, D::eInterpolationCubic},
             {0.5, 2.5f, D::eInterpolationCubic, D::eTangentUser, {1.5f, -0.75f}},
             {1.0, 1.0f, D::eInterpolationCubic, D::eTangentBreak, {-2.0f, 3.0f}},
             {1.25, 1.5f, D::eInterpolationCubic, kClamped},
             {1.5, 4.0f, D::eInterpolationLinear},
             {2.0, 3.0f, D::eInterpolationConstant}});
    // The first key keeps tension, continuity and bias at their zero defaults; the others set
    // them.
    SetKeys(lMover->LclTranslation.GetCurve(lBase, "Y", true),
            {{0.0, 2.0f, D::eInterpolationCubic, D::eTangentTCB},
             {1.0, -1.0f, D::eInterpolationCubic, D::eTangentTCB, {0.5f, -0.25f, 0.75f}},
             {2.0, 2.0f, D::eInterpolationCubic, D::eTangentTCB, {-0.5f, 0.25f, 0.0f}}});
    // Weighted user tangents.
    SetKeys(
        lMover->LclTranslation.GetCurve(lBase, "Z", true),
        {{0.0, 3.0f, D::eInterpolationCubic, D::eTangentUser, {0.5f, 1.0f}, D::eWeightedRight, {0.25f, kW}},
         {1.0, 6.0f, D::eInterpolationCubic, D::eTangentUser, {-1.0f, 0.0f}, D::eWeightedAll, {0.5f, 0.125f}},
         {2.0, 3.0f, D::eInterpolationCubic, D::eTangentUser}});

    lMover->LclRotation.GetCurveNode(lOverlay, true);
    // A full turn kept as 0 to 360, so the linear curve passes 180 at 1 s; reducing the angle to
    // one turn would make both keys equal and lose the motion.
    SetKeys(lMover->LclRotation.GetCurve(lOverlay, "X", true),
            {{0.0, 0.0f, D::eInterpolationLinear}, {2.0, 360.0f, D::eInterpolationLinear}});
    // With the constant mode set on key 0 below, the stretch from 0 to 1 s holds -45, the value of
    // the second key, and not 90. That call asks for the curve without the create flag, so it has
    // to follow this one.
    SetKeys(lMover->LclRotation.GetCurve(lOverlay, "Y", true), {{0.0, 90.0f, D::eInterpolationConstant},
                                                                {1.0, -45.0f, D::eInterpolationCubic},
                                                                {2.0, 0.0f, D::eInterpolationCubic}});
    // The constant step takes the next key's value.
    lMover->LclRotation.GetCurve(lOverlay, "Y")->KeySetConstantMode(0, D::eConstantNext);

    lCamera->FocalLength.GetCurveNode(lBase, true);
    // The focal length is a single value, so the curve is requested without a channel name. Its
    // first key repeats the static 35.
    SetKeys(lCamera->FocalLength.GetCurve(lBase, true),
            {{0.0, 35.0f, D::eInterpolationCubic}, {2.0, 85.0f, D::eInterpolationCubic}});
}
} // namespace goldenscenes

#endif
