// The version-6 writer's takes: each stack's first layer as a take, read back as a stack.
#include "ekzsdk/core/base/ekzmultimap.h"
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

// The same keys, time for time and value for value.
void ExpectSameKeys(EkzAnimCurve* pFrom, EkzAnimCurve* pTo)
{
    // Only the curve read back may be null here; pFrom has to exist. A failure returns from this
    // helper alone, and the calling test goes on.
    ASSERT_NE(pTo, nullptr);
    // Equal counts come first, so that the loop cannot ask pTo for a key it does not have.
    ASSERT_EQ(pTo->KeyGetCount(), pFrom->KeyGetCount());
    for (int k = 0; k < pFrom->KeyGetCount(); ++k)
    {
        // Times have to agree exactly as raw values, while key values may differ by float
        // rounding.
        EXPECT_EQ(pTo->KeyGetTime(k).Get(), pFrom->KeyGetTime(k).Get()) << k;
        EXPECT_FLOAT_EQ(pTo->KeyGetValue(k), pFrom->KeyGetValue(k)) << k;
    }
}

// The tests start from the shared animated scene, with its node "mover" and its stack "walk", and
// add stacks or curves of their own where they need them.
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
        // The names are fixed for each form, so a second export in the same form replaces the
        // first. A test may also open the file again by this name.
        const std::string lPath = mFolder.File(pFormat == kASCII6 ? "takes-a.ekz" : "takes.ekz");
        EXPECT_TRUE(scenefile::Export(mManager, mScene, lPath, pFormat, "EKZ201000"));
        return lPath;
    }
    // The scene written in the form and read back; the written scene stays as it was.
    EkzScene* WriteAndReadBack(int pFormat)
    {
        const std::string lBefore = scenesnapshot::Snapshot(*mScene);
        const std::string lPath = Export(pFormat);
        // Checked before the import, so a difference can only come from the export. A failure is
        // recorded and the file is still read.
        EXPECT_EQ(scenesnapshot::Snapshot(*mScene), lBefore);
        return scenefile::Import(mManager, lPath, nullptr);
    }
    // Returns null when the stack is not found or has no layer. The criteria let through only
    // animation layers, which makes the cast correct, and index 0 picks the one that the writer
    // stores as the take.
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
        EkzScene* lRead = WriteAndReadBack(lFormat);
        ASSERT_NE(lRead, nullptr);
        EkzNode* lCopy = scenefile::Find<EkzNode>(lRead, "mover");
        EkzAnimLayer* lLayer = FirstLayer(lRead, "walk");
        ASSERT_NE(lCopy, nullptr);
        ASSERT_NE(lLayer, nullptr);
        for (const char* lChannel : {"X", "Y", "Z"})
        {
            SCOPED_TRACE(lChannel);
            // Curves are kept for each layer, so each side is asked with the layer of its own
            // scene.
            ExpectSameKeys(lMover->LclTranslation.GetCurve(lBase, lChannel),
                           lCopy->LclTranslation.GetCurve(lLayer, lChannel));
        }
        lRead->Destroy();
    }
}

TEST_F(EkzWriterEkz6TakesTest, DefaultIsNoTakeAndBlanksAndTabsOfANameAreUnderscoresInItsFileName)
{
    // The stack gets a layer like any other, so its name alone is the reason for it to be left
    // out.
    EkzAnimStack::Create(mScene, "Default")->AddMember(EkzAnimLayer::Create(mScene, "default layer"));
    // The name holds a blank followed by a tab. Each becomes one underscore, which gives
    // run__fast, while the take's own name keeps both characters.
    EkzAnimStack::Create(mScene, "run \tfast")->AddMember(EkzAnimLayer::Create(mScene, "run layer"));
    const std::string lText = textedit::ReadText(Export(kASCII6));
    // The checks below search within this block, so a mention of a stack elsewhere in the file
    // does not count.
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

TEST_F(EkzWriterEkz6TakesTest, ATakesTimeWarpReadsBackAsTheWarpOfItsCurveNode)
{
    using D = EkzAnimCurveDef;
    EkzNode* lMover = scenefile::Find<EkzNode>(mScene, "mover");
    EkzAnimLayer* lBase = FirstLayer(mScene, "walk");
    ASSERT_NE(lBase, nullptr);
    // A warp is the first curve among its curve node's own sources, listed in the take's set.
    EkzAnimCurve* lWarp = EkzAnimCurve::Create(mScene, "warp");
    // The value at 1.0 is 0.5 and not 1.0, so the warp differs from a straight line through its
    // ends and a lost middle key would show.
    goldenscenes::SetKeys(lWarp, {{0.0, 0.0f, D::eInterpolationLinear},
                                  {1.0, 0.5f, D::eInterpolationLinear},
                                  {2.0, 2.0f, D::eInterpolationLinear}});
    EkzAnimCurveNode* lRotation = lMover->LclRotation.GetCurveNode(lBase, true);
    // The warp is tied to the curve node itself and not to one of its channels, which keeps it
    // apart from the X curve below.
    lRotation->RootProperty.ConnectSrcObject(lWarp);
    // Two keys against the warp's three: if the reader swapped the curves, the key counts would
    // tell.
    goldenscenes::SetKeys(lMover->LclRotation.GetCurve(lBase, "X", true),
                          {{0.0, 0.0f, D::eInterpolationLinear}, {2.0, 90.0f, D::eInterpolationLinear}});
    // The set stores the curve's pointer as a handle under the key 7. The same key has to find the
    // warp after reading, where the handle is turned back into a pointer.
    mScene->AddTakeTimeWarpSet("walk")->Add(7, reinterpret_cast<EkzHandle>(lWarp));
    for (int lFormat : {kBinary6, kASCII6})
    {
        SCOPED_TRACE(lFormat == kBinary6 ? "binary" : "ascii");
        EkzScene* lRead = WriteAndReadBack(lFormat);
        ASSERT_NE(lRead, nullptr);
        EkzMultiMap* lSet = lRead->GetTakeTimeWarpSet("walk");
        ASSERT_NE(lSet, nullptr);
        ASSERT_EQ(lSet->GetCount(), 1);
        EkzAnimCurve* lCopy = reinterpret_cast<EkzAnimCurve*>(lSet->Get(7));
        ExpectSameKeys(lWarp, lCopy);
        EkzNode* lNode = scenefile::Find<EkzNode>(lRead, "mover");
        EkzAnimLayer* lLayer = FirstLayer(lRead, "walk");
        ASSERT_NE(lNode, nullptr);
        ASSERT_NE(lLayer, nullptr);
        // Passing false creates nothing, so a curve node that was not read is reported and not
        // made up on the spot.
        EkzAnimCurveNode* lCurveNode = lNode->LclRotation.GetCurveNode(lLayer, false);
        ASSERT_NE(lCurveNode, nullptr);
        // The set and the curve node have to name the same curve object, not two curves with equal
        // keys.
        EXPECT_EQ(lCurveNode->RootProperty.GetSrcObject(EkzCriteria::ObjectType(EkzAnimCurve::ClassId), 0), lCopy);
        ASSERT_NE(lNode->LclRotation.GetCurve(lLayer, "X", false), nullptr);
        // The ordinary curve keeps its own two keys beside the warp.
        EXPECT_EQ(lNode->LclRotation.GetCurve(lLayer, "X", false)->KeyGetCount(), 2);
        lRead->Destroy();
    }
}
