#ifndef EKZ_TESTS_UTILS_SCENECHECKTEST_H
#define EKZ_TESTS_UTILS_SCENECHECKTEST_H

#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/scene/ekzscene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// A manager, a scene, and the status and details array a scene check reports into.
class SceneCheckTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mManager = EkzManager::Create();
        mScene = EkzScene::Create(mManager, "scene");
    }
    void TearDown() override
    {
        Details();
        mManager->Destroy();
    }

    // The detail messages so far, which are freed and removed.
    std::vector<std::string> Details()
    {
        std::vector<std::string> lTexts;
        for (int i = 0; i < mDetails.GetCount(); ++i)
        {
            lTexts.push_back(mDetails[i]->Buffer());
            EkzDelete(mDetails[i]);
        }
        mDetails.Clear();
        return lTexts;
    }

    EkzManager* mManager = nullptr;
    EkzScene* mScene = nullptr;
    EkzStatus mStatus;
    EkzArray<EkzString*> mDetails;
};

#endif
