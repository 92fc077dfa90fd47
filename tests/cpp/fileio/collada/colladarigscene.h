/*
 * Builds one animated, skinned scene in memory and writes it to COLLADA, so that a test can
 * compare the export with known values. The builder creates each object in the scene it is given
 * back with, keys the curves on a single layer through a shared helper, and returns the pointers a
 * test needs in a plain struct. The export step takes any scene, reports failure as text, and has
 * a finished file checked by the schema helper. Order matters while building: nodes and pivots
 * come first, then their update, and only then the skin, which records the joints' global
 * transforms.
 */
#ifndef EKZ_TESTS_FILEIO_COLLADA_COLLADARIGSCENE_H
#define EKZ_TESTS_FILEIO_COLLADA_COLLADARIGSCENE_H

// A scene that uses every part of the COLLADA node, controller and animation export at once:
//
//   Rig    pivots, pre- and post-rotation, order ZYX, keyed translation X and rotation Y
//     Arm    pre- and post-rotation, rotation offset, keyed visibility
//       Sheet  a NURBS surface moved by a geometric translation
//     Hip    joint
//       Knee   joint, keyed rotation Z
//   Body   a mesh skinned to Hip and Knee and morphed to one target, keyed morph weight
//   Spot   a spot light aimed at Aim, keyed intensity
//   Aim    keyed scaling X
//
// Every key stands at 0, 0.5 or 1 second.

#include "colladaschema.h"

#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/fileio/ekzexporter.h"
#include "ekzsdk/fileio/ekziopluginregistry.h"
#include "ekzsdk/fileio/ekziosettings.h"
#include "ekzsdk/scene/animation/ekzanimcurve.h"
#include "ekzsdk/scene/animation/ekzanimlayer.h"
#include "ekzsdk/scene/animation/ekzanimstack.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekzblendshape.h"
#include "ekzsdk/scene/geometry/ekzblendshapechannel.h"
#include "ekzsdk/scene/geometry/ekzcluster.h"
#include "ekzsdk/scene/geometry/ekzlight.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekznurbssurface.h"
#include "ekzsdk/scene/geometry/ekzshape.h"
#include "ekzsdk/scene/geometry/ekzskeleton.h"
#include "ekzsdk/scene/geometry/ekzskin.h"

#include <string>
#include <utility>
#include <vector>

struct ColladaRigScene
{
    // Plain pointers into the built scene; the struct frees nothing, so they are of use only while
    // the scene lives.
    EkzScene* mScene = nullptr;
    // The one layer that holds every curve of the rig; a test needs it to look the curves up
    // again.
    EkzAnimLayer* mLayer = nullptr;
    // In creation order, parents before their children: Rig, Arm, Sheet, Hip, Knee, Body, Spot,
    // Aim. The scene's root node is not among them.
    std::vector<EkzNode*> mNodes;
    EkzNode* mSheet = nullptr;
    EkzNode* mBody = nullptr;
    EkzNode* mSpot = nullptr;
    EkzNode* mAim = nullptr;
    // Stays null when the scene is built without the morph.
    EkzBlendShapeChannel* mSmile = nullptr;
};

// Keys (seconds, value), linear.
inline void ColladaRigKeys(EkzAnimCurve* pCurve, const std::vector<std::pair<double, float>>& pKeys)
{
    pCurve->KeyModifyBegin();
    for (const auto& lKey : pKeys)
    {
        EkzTime lTime;
        lTime.SetSecondDouble(lKey.first);
        // The value and interpolation go to the index KeyAdd returns, not to a loop counter, so
        // they reach the key just added wherever the curve placed it.
        const int lIndex = pCurve->KeyAdd(lTime);
        pCurve->KeySetValue(lIndex, lKey.second);
        pCurve->KeySetInterpolation(lIndex, EkzAnimCurveDef::eInterpolationLinear);
    }
    pCurve->KeyModifyEnd();
}

// Without pMorph the body is skinned only.
inline ColladaRigScene BuildColladaRigScene(EkzManager* pManager, bool pMorph = true)
{
    ColladaRigScene lRig;
    EkzScene* lScene = EkzScene::Create(pManager, "Rigged");
    lRig.mScene = lScene;
    lRig.mLayer = EkzAnimLayer::Create(EkzAnimStack::Create(lScene, "Take"), "Base");
    EkzAnimLayer* lLayer = lRig.mLayer;
    // A null parent hangs the node under the scene's root. Each node made here also lands in
    // mNodes, which the pivot update further down walks.
    const auto lNode = [&](const char* pName, EkzNode* pParent) {
        EkzNode* lNew = EkzNode::Create(lScene, pName);
        (pParent ? pParent : lScene->GetRootNode())->AddChild(lNew);
        lRig.mNodes.push_back(lNew);
        return lNew;
    };

    EkzNode* lTop = lNode("Rig", nullptr);
    lTop->SetRotationActive(true);
    lTop->LclTranslation.Set(EkzDouble3(1.0, 2.0, 3.0));
    lTop->LclRotation.Set(EkzDouble3(10.0, 20.0, 30.0));
    lTop->LclScaling.Set(EkzDouble3(2.0, 2.0, 2.0));
    lTop->SetRotationOrder(EkzNode::eSourcePivot, EkzEuler::eOrderZYX);
    lTop->SetRotationPivot(EkzNode::eSourcePivot, EkzVector4(0.5, 0.25, -1.0));
    lTop->SetScalingPivot(EkzNode::eSourcePivot, EkzVector4(-0.5, 1.0, 2.0));
    lTop->SetPreRotation(EkzNode::eSourcePivot, EkzVector4(5.0, 0.0, 0.0));
    lTop->SetPostRotation(EkzNode::eSourcePivot, EkzVector4(0.0, 0.0, 10.0));
    // The two segments differ in slope, so the middle key counts: X is 3 at 0.75 seconds, where a
    // straight line from 1 to 4 would give 3.25. The first key equals the static X of 1.
    ColladaRigKeys(lTop->LclTranslation.GetCurve(lLayer, "X", true), {{0.0, 1.0f}, {0.5, 2.0f}, {1.0, 4.0f}});
    ColladaRigKeys(lTop->LclRotation.GetCurve(lLayer, "Y", true), {{0.0, 20.0f}, {1.0, 50.0f}});

    EkzNode* lArm = lNode("Arm", lTop);
    lArm->SetRotationActive(true);
    lArm->LclTranslation.Set(EkzDouble3(0.0, 4.0, 0.0));
    lArm->LclRotation.Set(EkzDouble3(0.0, 30.0, 0.0));
    lArm->SetPreRotation(EkzNode::eSourcePivot, EkzVector4(0.0, 45.0, 15.0));
    lArm->SetPostRotation(EkzNode::eSourcePivot, EkzVector4(10.0, 20.0, 0.0));
    lArm->SetRotationOffset(EkzNode::eSourcePivot, EkzVector4(1.0, 0.0, 0.0));
    ColladaRigKeys(lArm->Visibility.GetCurve(lLayer, true), {{0.0, 1.0f}, {0.5, 0.0f}, {1.0, 1.0f}});

    EkzNurbsSurface* lSurface = EkzNurbsSurface::Create(lScene, "SheetSurface");
    lSurface->SetOrder(4, 4);
    lSurface->InitControlPoints(4, EkzNurbsSurface::eOpen, 4, EkzNurbsSurface::eOpen);
    // Four control points at order 4 take eight knots, 0 0 0 0 1 1 1 1 in each direction, which
    // makes the surface a single cubic patch that touches its corner points.
    for (int i = 0; i < lSurface->GetUKnotCount(); ++i)
        lSurface->GetUKnotVector()[i] = i < 4 ? 0.0 : 1.0;
    for (int i = 0; i < lSurface->GetVKnotCount(); ++i)
        lSurface->GetVKnotVector()[i] = i < 4 ? 0.0 : 1.0;
    // U runs fastest: u 1, v 2 is stored at index 9. Z alternates between 0 and 1 like a
    // chessboard, so a swapped or shifted point shows.
    for (int v = 0; v < 4; ++v)
        for (int u = 0; u < 4; ++u)
            lSurface->SetControlPointAt(EkzVector4(u, v, (u + v) % 2, 1.0), v * 4 + u);
    lSurface->SetStep(2, 2);
    EkzNode* lSheet = lNode("Sheet", lArm);
    lSheet->SetNodeAttribute(lSurface);
    lSheet->LclTranslation.Set(EkzDouble3(1.0, 0.0, 0.0));
    lSheet->SetGeometricTranslation(EkzNode::eSourcePivot, EkzVector4(0.0, 0.5, 0.0));
    lRig.mSheet = lSheet;

    EkzNode* lHip = lNode("Hip", lTop);
    lHip->SetNodeAttribute(EkzSkeleton::Create(lScene, "HipJoint"));
    lHip->LclTranslation.Set(EkzDouble3(0.0, -1.0, 0.0));
    EkzNode* lKnee = lNode("Knee", lHip);
    lKnee->SetNodeAttribute(EkzSkeleton::Create(lScene, "KneeJoint"));
    lKnee->LclTranslation.Set(EkzDouble3(0.0, -2.0, 0.0));
    ColladaRigKeys(lKnee->LclRotation.GetCurve(lLayer, "Z", true), {{0.0, 0.0f}, {0.5, 30.0f}, {1.0, 45.0f}});

    // The evaluation reads the pivot values through the nodes' properties.
    for (EkzNode* lEach : lRig.mNodes)
        lEach->UpdatePropertiesFromPivotsAndLimits();

    EkzMesh* lMesh = EkzMesh::Create(lScene, "BodyMesh");
    lMesh->InitControlPoints(4);
    // A unit square in the XY plane, used again below as the base of the morph target.
    const double kPoints[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i)
        lMesh->SetControlPointAt(EkzVector4(kPoints[i][0], kPoints[i][1], 0.0), i);
    lMesh->BeginPolygon();
    for (int i = 0; i < 4; ++i)
        lMesh->AddPolygon(i);
    lMesh->EndPolygon();
    EkzSkin* lSkin = EkzSkin::Create(lScene, "BodySkin");
    EkzNode* const lBones[2] = {lHip, lKnee};
    // Hip takes points 0, 1, 2 and Knee takes 2, 3, 0, with weights 1, 0.75 and 0.25 each. The
    // sums are not 1: point 0 has 1 from Hip and 0.25 from Knee, which normalizing turns into 0.8
    // and 0.2, while point 1 has Hip's 0.75 alone and ends at 1.
    for (int c = 0; c < 2; ++c)
    {
        EkzCluster* lCluster = EkzCluster::Create(lScene, "");
        lCluster->SetLink(lBones[c]);
        lCluster->SetLinkMode(EkzCluster::eNormalize);
        // The joint's global transform at binding. It depends on Rig's pivots and pre- and
        // post-rotation, so it must be read after the update loop above.
        lCluster->SetTransformLinkMatrix(lBones[c]->EvaluateGlobalTransform());
        lCluster->AddControlPointIndex(2 * c, 1.0);
        lCluster->AddControlPointIndex(2 * c + 1, 0.75);
        lCluster->AddControlPointIndex((2 * c + 2) % 4, 0.25);
        lSkin->AddCluster(lCluster);
    }
    lMesh->AddDeformer(lSkin);
    if (pMorph)
    {
        EkzBlendShape* lBlend = EkzBlendShape::Create(lScene, "BodyBlend");
        EkzBlendShapeChannel* lChannel = EkzBlendShapeChannel::Create(lScene, "SmileChannel");
        EkzShape* lShape = EkzShape::Create(lScene, "Smile");
        lShape->InitControlPoints(4);
        // Points 0 and 2 repeat the base; only 1 and 3 rise, by 0.5 in Z.
        for (int i = 0; i < 4; ++i)
            lShape->SetControlPointAt(EkzVector4(kPoints[i][0], kPoints[i][1], i % 2 ? 0.5 : 0.0), i);
        lChannel->AddTargetShape(lShape);
        lBlend->AddBlendShapeChannel(lChannel);
        // The weight is a percentage, not a fraction: at 0.5 seconds it is 50, which lifts points
        // 1 and 3 by 0.25.
        ColladaRigKeys(lChannel->DeformPercent.GetCurve(lLayer, true), {{0.0, 0.0f}, {1.0, 100.0f}});
        lMesh->AddDeformer(lBlend);
        lRig.mSmile = lChannel;
    }
    // Body, Spot and Aim are made after the pivot update loop and set no pivot values; one added
    // to them would need its own update call.
    EkzNode* lBody = lNode("Body", nullptr);
    lBody->SetNodeAttribute(lMesh);
    lRig.mBody = lBody;

    EkzLight* lLight = EkzLight::Create(lScene, "SpotLight");
    lLight->LightType.Set(EkzLight::eSpot);
    lLight->Intensity.Set(100.0);
    lLight->OuterAngle.Set(40.0);
    // The static intensity of 100 differs from the first key, 50, and is met by the curve only at
    // 0.5 seconds.
    ColladaRigKeys(lLight->Intensity.GetCurve(lLayer, true), {{0.0, 50.0f}, {1.0, 150.0f}});
    EkzNode* lSpot = lNode("Spot", nullptr);
    lSpot->SetNodeAttribute(lLight);
    lSpot->LclTranslation.Set(EkzDouble3(0.0, 5.0, 5.0));
    EkzNode* lAim = lNode("Aim", nullptr);
    lAim->LclTranslation.Set(EkzDouble3(0.0, 0.0, -2.0));
    ColladaRigKeys(lAim->LclScaling.GetCurve(lLayer, "X", true), {{0.0, 1.0f}, {1.0, 2.0f}});
    lSpot->SetTarget(lAim);
    lRig.mSpot = lSpot;
    lRig.mAim = lAim;
    return lRig;
}

// Exports the scene as ".dae", decomposed or as single matrices; the status text, empty when done.
// A written file must be valid COLLADA.
inline std::string ExportColladaRig(EkzManager* pManager, EkzScene* pScene, const std::string& pPath,
                                    bool pSingleMatrix)
{
    EkzIOSettings* lSettings = EkzIOSettings::Create(pManager, "settings");
    lSettings->SetBoolProp("Export|AdvOptGrp|Collada|SingleMatrix", pSingleMatrix);
    EkzExporter* lExporter = EkzExporter::Create(pManager, "exporter");
    const int lFormat = pManager->GetIOPluginRegistry()->FindWriterIDByExtension("dae");
    const bool lDone = lExporter->Initialize(pPath.c_str(), lFormat, lSettings) && lExporter->Export(pScene);
    // Copied into a string before the exporter that holds the status is destroyed.
    const std::string lError = lDone ? std::string() : std::string(lExporter->GetStatus().GetErrorString());
    lExporter->Destroy();
    lSettings->Destroy();
    if (lDone)
        ExpectValidColladaFile(pPath);
    // A failure without status text still returns "export failed", because callers read an empty
    // string as success.
    return lDone ? lError : (lError.empty() ? std::string("export failed") : lError);
}

#endif
