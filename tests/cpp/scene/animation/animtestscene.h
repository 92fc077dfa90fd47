/*
 * Builds the smallest scene in which curves can be animated and gives the animation tests short
 * ways to make and read them. Each test gets a fresh manager and scene before it starts, and the
 * manager is destroyed after it. Key times are compared as whole ticks, with expected and actual
 * times converted from seconds by the same function.
 */
#ifndef TESTS_CPP_SCENE_ANIMATION_ANIMTESTSCENE_H
#define TESTS_CPP_SCENE_ANIMATION_ANIMTESTSCENE_H

#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/scene/animation/ekzanimcurve.h"
#include "ekzsdk/scene/animation/ekzanimcurvenode.h"
#include "ekzsdk/scene/animation/ekzanimlayer.h"
#include "ekzsdk/scene/animation/ekzanimstack.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekznode.h"

#include <gtest/gtest.h>

#include <vector>

// A scene with one current stack holding one layer, and a node under the root.
class AnimTestScene : public ::testing::Test
{
protected:
    // The order follows ownership: each object is created in one that already exists, and the
    // stack becomes current once it has its layer.
    void SetUp() override
    {
        mManager = EkzManager::Create();
        mScene = EkzScene::Create(mManager, "scene");
        mStack = EkzAnimStack::Create(mScene, "stack");
        mLayer = EkzAnimLayer::Create(mStack, "base");
        mNode = EkzNode::Create(mScene, "node");
        mScene->GetRootNode()->AddChild(mNode);
        mScene->SetCurrentAnimationStack(mStack);
    }
    // The manager alone is destroyed; tests don't free the scene or its curves one by one.
    void TearDown() override { mManager->Destroy(); }

    static EkzTime Seconds(double pSeconds)
    {
        EkzTime lTime;
        lTime.SetSecondDouble(pSeconds);
        return lTime;
    }
    static std::vector<EkzLongLong> Times(EkzAnimCurve* pCurve)
    {
        std::vector<EkzLongLong> lTimes;
        for (int i = 0; i < pCurve->KeyGetCount(); ++i)
            lTimes.push_back(pCurve->KeyGetTime(i).Get());
        return lTimes;
    }
    // Goes through Seconds like the keys themselves, so both sides round alike and can be compared
    // exactly.
    static std::vector<EkzLongLong> TimesOf(std::initializer_list<double> pSeconds)
    {
        std::vector<EkzLongLong> lTimes;
        for (double lSecond : pSeconds)
            lTimes.push_back(Seconds(lSecond).Get());
        return lTimes;
    }
    // A curve of the scene with keys (time in seconds, value), linear between them.
    EkzAnimCurve* Curve(std::initializer_list<std::pair<double, float>> pKeys)
    {
        EkzAnimCurve* lCurve = EkzAnimCurve::Create(mScene, "");
        lCurve->KeyModifyBegin();
        for (const auto& lKey : pKeys)
        {
            // KeyAdd answers the index at which the key landed, and KeySet fills that key. An
            // empty list gives a curve without keys, which many refusal tests use.
            const int lIndex = lCurve->KeyAdd(Seconds(lKey.first));
            lCurve->KeySet(lIndex, Seconds(lKey.first), lKey.second, EkzAnimCurveDef::eInterpolationLinear);
        }
        lCurve->KeyModifyEnd();
        return lCurve;
    }

    EkzManager* mManager = nullptr;
    EkzScene* mScene = nullptr;
    EkzAnimStack* mStack = nullptr;
    EkzAnimLayer* mLayer = nullptr;
    EkzNode* mNode = nullptr;
};

#endif
