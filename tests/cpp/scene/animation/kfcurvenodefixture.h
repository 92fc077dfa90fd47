#ifndef EKZ_TESTS_SCENE_ANIMATION_KFCURVENODEFIXTURE_H
#define EKZ_TESTS_SCENE_ANIMATION_KFCURVENODEFIXTURE_H

#include "ekzsdk/scene/animation/kfcurvenode.h"

#include "scene/animation/kfcurvefixture.h"

#include <initializer_list>
#include <utility>
#include <vector>

// Curve nodes on the pools; every node made through the fixture is destroyed at the end.
class KFCurveNodeFixture : public KFCurvePoolsTest
{
protected:
    void TearDown() override
    {
        for (KFCurveNode* lNode : mOwned)
            lNode->Destroy();
        mOwned.clear();
        KFCurvePoolsTest::TearDown();
    }

    static EkzTime Seconds(double pSeconds)
    {
        EkzTime lTime;
        lTime.SetSecondDouble(pSeconds);
        return lTime;
    }

    KFCurveNode* Own(KFCurveNode* pNode)
    {
        mOwned.push_back(pNode);
        return pNode;
    }

    // A key at a time on a curve, linear unless told otherwise.
    static void Key(KFCurve* pCurve, double pSeconds, float pValue, int pFlags = KFCURVE_INTERPOLATION_LINEAR,
                    float pData0 = 0.0f, float pData1 = 0.0f)
    {
        KFCurveKey lKey;
        lKey.mTime = Seconds(pSeconds);
        lKey.mValue = pValue;
        lKey.mFlags = pFlags;
        lKey.mData[0] = pData0;
        lKey.mData[1] = pData1;
        lKey.mData[2] = KPriFCurveKeyAttr::MakeHalves(3333, 3333);
        lKey.mData[3] = 0.0f;
        const int lIndex = pCurve->KeyGetCount();
        pCurve->ResizeKeyBuffer(lIndex + 1);
        pCurve->KeySet(lIndex, lKey);
    }

    static KFCurve* Curve(std::initializer_list<std::pair<double, float>> pKeys,
                          int pFlags = KFCURVE_INTERPOLATION_LINEAR)
    {
        KFCurve* lCurve = KFCurveCreate();
        for (const auto& lKey : pKeys)
            Key(lCurve, lKey.first, lKey.second, pFlags);
        return lCurve;
    }

    // A leaf channel holding a curve whose default value is pValue.
    static KFCurveNode* Channel(const char* pName, float pValue)
    {
        KFCurveNode* lNode = KFCurveNodeCreate(pName, nullptr, 0, 0);
        KFCurve* lCurve = KFCurveCreate();
        lCurve->SetValue(pValue);
        lNode->FCurveSet(lCurve, true);
        return lNode;
    }

    // A compound node of the layer type with one constant channel per value.
    static KFCurveNode* Compound(const char* pName, int pLayerType, std::initializer_list<float> pValues,
                                 int pLayerId = 0)
    {
        KFCurveNode* lNode = KFCurveNodeCreate(pName, nullptr, pLayerType, pLayerId);
        static const char* const sNames[] = {"X", "Y", "Z", "W", "U", "V", "A", "B"};
        int i = 0;
        for (float lValue : pValues)
        {
            KFCurveNode* lChannel = Channel(sNames[i++ % 8], lValue);
            lChannel->SetLayerID(pLayerId);
            lNode->Add(lChannel);
        }
        return lNode;
    }

    // The values of the channels of a layer node set to constants.
    static void SetChannels(KFCurveNode* pNode, std::initializer_list<float> pValues)
    {
        int i = 0;
        for (float lValue : pValues)
            pNode->Get(i++)->FCurveGet()->SetValue(lValue);
    }

    std::vector<KFCurveNode*> mOwned;
};

#endif
