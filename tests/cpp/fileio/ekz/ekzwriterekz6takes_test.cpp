// The version-6 writer's takes: each stack's first layer as a take, read back as a stack.
#include "ekzsdk/core/ekzquery.h"
#include "ekzsdk/fileio/ekzexporter.h"
#include "ekzsdk/fileio/ekziosettings.h"
#include "ekzsdk/scene/animation/ekzanimcurve.h"
#include "ekzsdk/scene/animation/ekzanimcurvenode.h"
#include "ekzsdk/scene/animation/ekzanimlayer.h"
#include "ekzsdk/scene/animation/ekzanimstack.h"
#include "ekzsdk/scene/geometry/ekznull.h"

#include "fileio/ekz/goldenscenes.h"
#include "fileio/ekz/scenefile.h"
#include "fileio/ekz/scenesnapshot.h"
#include "fileio/ekz/textedit.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// The registry's entries of the version-6 writer.
const int kBinary6 = 3;
const int kASCII6 = 4;

class EkzWriterEkz6TakesTest : public scenefile::SceneTest
{
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        goldenscenes::BuildAnimatedScene(mScene);
    }
    std::string Export(int pFormat)
    {
        const std::string lPath = mFolder.File(pFormat == kASCII6 ? "takes-a.ekz" : "takes.ekz");
        EXPECT_TRUE(scenefile::Export(mManager, mScene, lPath, pFormat, "EKZ201000"));
        return lPath;
    }
    EkzAnimLayer* FirstLayer(EkzScene* pScene, const char* pStack)
    {
        EkzAnimStack* lStack = scenefile::Find<EkzAnimStack>(pScene, pStack);
        return lStack ? static_cast<EkzAnimLayer*>(lStack->RootProperty.GetSrcObject(
                            EkzCriteria::ObjectType(EkzAnimLayer::ClassId), 0))
                      : nullptr;
    }
};
} // namespace

TEST_F(EkzWriterEkz6TakesTest, TheFirstLayerOfEachStackReadsBackWithItsKeys)
{
    EkzNode* lMover = scenefile::Find<EkzNode>(mScene, "mover");
    EkzAnimLayer* lBase = FirstLayer(mScene, "walk");
    ASSERT_NE(lBase, nullptr);
    for (int lFormat : {kBinary6, kASCII6})
    {
        SCOPED_TRACE(lFormat == kBinary6 ? "binary" : "ascii");
        const std::string lBefore = scenesnapshot::Snapshot(*mScene);
        const std::string lPath = Export(lFormat);
        EXPECT_EQ(scenesnapshot::Snapshot(*mScene), lBefore);
        EkzScene* lRead = scenefile::Import(mManager, lPath, nullptr);
        ASSERT_NE(lRead, nullptr);
        EkzNode* lCopy = scenefile::Find<EkzNode>(lRead, "mover");
        EkzAnimLayer* lLayer = FirstLayer(lRead, "walk");
        ASSERT_NE(lCopy, nullptr);
        ASSERT_NE(lLayer, nullptr);
        for (const char* lChannel : {"X", "Y", "Z"})
        {
            SCOPED_TRACE(lChannel);
            EkzAnimCurve* lFrom = lMover->LclTranslation.GetCurve(lBase, lChannel);
            EkzAnimCurve* lTo = lCopy->LclTranslation.GetCurve(lLayer, lChannel);
            ASSERT_NE(lTo, nullptr);
            ASSERT_EQ(lTo->KeyGetCount(), lFrom->KeyGetCount());
            for (int k = 0; k < lFrom->KeyGetCount(); ++k)
            {
                EXPECT_EQ(lTo->KeyGetTime(k).Get(), lFrom->KeyGetTime(k).Get()) << k;
                EXPECT_FLOAT_EQ(lTo->KeyGetValue(k), lFrom->KeyGetValue(k)) << k;
            }
        }
        lRead->Destroy();
    }
}

TEST_F(EkzWriterEkz6TakesTest, DefaultIsNoTakeAndBlanksAndTabsOfANameAreUnderscoresInItsFileName)
{
    EkzAnimStack::Create(mScene, "Default")->AddMember(EkzAnimLayer::Create(mScene, "default layer"));
    EkzAnimStack::Create(mScene, "run \tfast")->AddMember(EkzAnimLayer::Create(mScene, "run layer"));
    const std::string lText = textedit::ReadText(Export(kASCII6));
    const std::string lTakes = textedit::Record(lText, "Takes:  {");
    ASSERT_FALSE(lTakes.empty());
    EXPECT_EQ(lTakes.find("Take: \"Default\""), std::string::npos);
    const std::string lRun = textedit::Record(lTakes, "Take: \"run \tfast\"");
    ASSERT_FALSE(lRun.empty()) << lTakes;
    EXPECT_NE(lRun.find("FileName: \"run__fast.tak\""), std::string::npos) << lRun;
    // The other takes are there, and the file reads.
    EXPECT_NE(lTakes.find("Take: \"walk\""), std::string::npos);
    EkzScene* lRead = scenefile::Import(mManager, mFolder.File("takes-a.ekz"), nullptr);
    ASSERT_NE(lRead, nullptr);
    EXPECT_NE(scenefile::Find<EkzAnimStack>(lRead, "walk"), nullptr);
    lRead->Destroy();
}
