// An import fixture for the marker formats: the group node of an import and its markers' keys.
#pragma once

#include "biovisiontestfiles.h"

#include "ekzsdk/scene/animation/ekzanimlayer.h"
#include "ekzsdk/scene/geometry/ekzmarker.h"

class MarkerFixture : public BiovisionFixture
{
protected:
    // Imports through the format's reader, at 30 frames a second, every frame of the file.
    void UseFormat(const char* pExtension)
    {
        mFormat = mManager->GetIOPluginRegistry()->FindReaderIDByExtension(pExtension);
        mSettings->mImportInfo.SetTimeMode(EkzTime::eFrames30);
        mSettings->SetIntProp("Import|AdvOptGrp|FileFormat|Motion_Base|MotionFrameCount", 1000);
    }

    static EkzNode* Group(EkzScene* pScene)
    {
        return pScene && pScene->GetRootNode()->GetChildCount() == 1 ? pScene->GetRootNode()->GetChild(0) : nullptr;
    }

    static EkzAnimCurve* MarkerCurve(EkzScene* pScene, EkzNode* pNode, int pChannel)
    {
        EkzAnimStack* lStack = pScene->GetMember<EkzAnimStack>(0);
        EkzAnimLayer* lLayer = lStack ? lStack->GetMember<EkzAnimLayer>(0) : nullptr;
        if (!lLayer)
            return nullptr;
        if (pChannel < 3)
        {
            const char* const kChannels[3] = {"X", "Y", "Z"};
            return pNode->LclTranslation.GetCurve(lLayer, kChannels[pChannel], false);
        }
        EkzMarker* lMarker = static_cast<EkzMarker*>(pNode->GetNodeAttribute());
        EkzProperty lOcclusion = lMarker->GetOcclusion();
        return lOcclusion.IsValid() ? lOcclusion.GetCurve(lLayer, false) : nullptr;
    }

    static double KeyValue(EkzScene* pScene, EkzNode* pNode, int pChannel, int pKey)
    {
        EkzAnimCurve* lCurve = MarkerCurve(pScene, pNode, pChannel);
        return lCurve && pKey < lCurve->KeyGetCount() ? static_cast<double>(lCurve->KeyGetValue(pKey)) : -12345.0;
    }

    // A selected optical marker at the position below the root; with a layer, it is visible in
    // the first frame at 30 per second and occluded from the second on.
    EkzNode* AddMarker(EkzScene* pScene, const char* pName, const double pPosition[3], EkzAnimLayer* pLayer)
    {
        EkzNode* lNode = EkzNode::Create(mManager, pName);
        EkzMarker* lMarker = EkzMarker::Create(mManager, "");
        lMarker->SetType(EkzMarker::eOptical);
        lNode->SetNodeAttribute(lMarker);
        lNode->LclTranslation.Set(EkzDouble3(pPosition[0], pPosition[1], pPosition[2]));
        lNode->SetSelected(true);
        pScene->GetRootNode()->AddChild(lNode);
        if (!pLayer)
            return lNode;
        EkzProperty lOcclusion = lMarker->GetOcclusion();
        lOcclusion.GetCurveNode(pLayer, true);
        EkzAnimCurve* lCurve = lOcclusion.GetCurve(pLayer, true);
        EkzTime lAt;
        lAt.SetSecondDouble(1.0 / 30.0);
        lCurve->KeyModifyBegin();
        lCurve->KeyAdd(EkzTime(0));
        lCurve->KeySet(0, EkzTime(0), 0.0f, EkzAnimCurveDef::eInterpolationConstant);
        lCurve->KeyAdd(lAt);
        lCurve->KeySet(1, lAt, 1.0f, EkzAnimCurveDef::eInterpolationConstant);
        lCurve->KeyModifyEnd();
        return lNode;
    }
};
