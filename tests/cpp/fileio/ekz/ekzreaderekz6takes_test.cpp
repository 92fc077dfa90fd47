// The version-6 reader's takes: stacks, layers, time warps and curves rebuilt from the curve
// engine's stored nodes of each selected take, its side file, and the import offset.
#include "ekzsdk/fileio/ekz/ekzreaderekz6.h"

#include "ekzsdk/core/base/ekzmultimap.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzquery.h"
#include "ekzsdk/fileio/ekzimporter.h"
#include "ekzsdk/fileio/ekziosettings.h"
#include "ekzsdk/scene/animation/ekzanimcurve.h"
#include "ekzsdk/scene/animation/ekzanimcurvenode.h"
#include "ekzsdk/scene/animation/ekzanimlayer.h"
#include "ekzsdk/scene/animation/ekzanimstack.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/ekztakeinfo.h"
#include "ekzsdk/scene/geometry/ekznode.h"

#include "fileio/ekz/handfile.h"
#include "fileio/ekz/handrecords6.h"
#include "fileio/ekz/handtakes6.h"
#include "fileio/ekz/tempfolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

using namespace handfile;
using handtakes6::Keys;
using handtakes6::kSecond;

namespace
{
// Writes small version-6 files, reads them back into mScene and looks up the result by name.
// WriteTakes has to run before Read, since both work on mPath. The objects are made from mManager,
// so TearDown destroys that one alone and the pointers below are dead afterwards.
class EkzReaderEkz6TakesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mManager = EkzManager::Create();
        mSettings = EkzIOSettings::Create(mManager, IOSROOT);
        mScene = EkzScene::Create(mManager, "scene");
        mImporter = EkzImporter::Create(mManager, "");
        // Read builds its reader directly and does not call Initialize on the importer, so the
        // settings are handed over here as well as to the reader.
        mImporter->SetIOSettings(mSettings);
        mPath = mFolder.File("takes.ekz");
    }
    void TearDown() override { mManager->Destroy(); }

    // A file with the node "cube" and the takes pTakes writes into the "Takes" section.
    void WriteTakes(const Body& pTakes)
    {
        Write(mPath,
              [&](EkzIO& pIO)
              {
                  // One "Model" is announced because the Objects block below holds exactly one,
                  // the cube.
                  Definitions(pIO, {{"Model", 1, Body()}});
                  Block(pIO, "Objects", [](EkzIO& pOut) { Object6(pOut, "Model", "Model::cube", "Null", Body()); });
                  Block(pIO, "Connections",
                        [](EkzIO& pOut)
                        {
                            // A version-6 link names its two ends by text, source first, where the
                            // version-7 tests use numbers. This one puts the cube under the
                            // scene's root, which is where Cube() looks for it.
                            pOut.FieldWriteBegin("Connect");
                            for (const char* lValue : {"OO", "Model::cube", "Model::Scene"})
                                pOut.FieldWriteS(lValue);
                            pOut.FieldWriteEnd();
                        });
                  // The takes come after the objects they animate; an entry in a take refers to
                  // its node by the name written above.
                  Block(pIO, "Takes", pTakes);
              },
              6100, true);
    }

    // Reads the file; pEdit changes the take infos first.
    bool Read(const std::function<void(EkzArray<EkzTakeInfo*>&)>& pEdit = nullptr)
    {
        // A new reader for each call, so a test that calls Read twice opens the file again and
        // carries no take infos over from the first time.
        EkzReaderEkz6 lReader(*mManager, *mImporter, 0, mStatus);
        lReader.SetIOSettings(mSettings);
        if (!lReader.FileOpen(mPath.c_str()) || !lReader.GetReadOptions(true))
            return false;
        // The edit has to sit between the two calls: GetReadOptions fills the take infos, and
        // lReader.Read is where selection, import name and offset take effect. The infos are
        // reached through the local reader, so a test should not keep their pointers.
        if (pEdit)
            pEdit(*lReader.GetTakeInfo());
        return lReader.Read(mScene);
    }

    EkzAnimStack* Stack(const char* pName) const
    {
        const EkzCriteria lStacks = EkzCriteria::ObjectType(EkzAnimStack::ClassId);
        // Compares names one by one and returns the first match, so with two stacks of one name
        // the later one is not reachable here. The result is null when nothing matches, which the
        // tests use to prove that a take was left out.
        for (int i = 0; i < mScene->RootProperty.GetSrcObjectCount(lStacks); ++i)
            if (EkzString(pName) == mScene->RootProperty.GetSrcObject(lStacks, i)->GetName())
                return static_cast<EkzAnimStack*>(mScene->RootProperty.GetSrcObject(lStacks, i));
        return nullptr;
    }

    EkzNode* Cube() const { return mScene->GetRootNode()->FindChild("cube"); }

    // The layer at position pIndex among the stack's layers. The tests take position 0 as the base
    // layer and higher positions as the layers stacked on it.
    static EkzAnimLayer* Layer(EkzAnimStack* pStack, int pIndex)
    {
        return static_cast<EkzAnimLayer*>(
            pStack->RootProperty.GetSrcObject(EkzCriteria::ObjectType(EkzAnimLayer::ClassId), pIndex));
    }

    TempFolder mFolder;
    std::string mPath;
    EkzStatus mStatus;
    EkzManager* mManager = nullptr;
    EkzIOSettings* mSettings = nullptr;
    EkzScene* mScene = nullptr;
    EkzImporter* mImporter = nullptr;
};

// Writes a record with a value and a block: the name goes out between FieldWriteBegin and
// FieldWriteBlockBegin, and pInner fills the block. Changing that order would change what the
// record holds.
void Take(EkzIO& pIO, const char* pName, const Body& pInner)
{
    pIO.FieldWriteBegin("Take");
    pIO.FieldWriteS(pName);
    pIO.FieldWriteBlockBegin();
    pInner(pIO);
    pIO.FieldWriteBlockEnd();
    pIO.FieldWriteEnd();
}

void CubeEntry(EkzIO& pIO, const Body& pChannels)
{
    pIO.FieldWriteBegin("Model");
    // This text must stay the same as the name WriteTakes gives the object, or the channels would
    // belong to a node the file does not make.
    pIO.FieldWriteS("Model::cube");
    pIO.FieldWriteBlockBegin();
    pChannels(pIO);
    pIO.FieldWriteBlockEnd();
    pIO.FieldWriteEnd();
}

// One file shows four things at once: a transform channel reaches three properties, another
// channel reaches the property of its own name, an entry for an absent node does no harm, and a
// take that is not selected leaves nothing in the scene.
TEST_F(EkzReaderEkz6TakesTest, TransformChannelsAnimateTheLocalTransformsAndOtherNamesTheirProperty)
{
    WriteTakes(
        [](EkzIO& pIO)
        {
            // Names the take that ends up in ActiveAnimStackName, checked below.
            pIO.FieldWriteS("Current", "walk");
            Take(pIO, "walk",
                 [](EkzIO& pTake)
                 {
                     CubeEntry(pTake,
                               [](EkzIO& pCube)
                               {
                                   // Three keys from time 0, the first with value 1. The checks
                                   // below expect key 2 at 2 seconds with value 3, so time and
                                   // value both go up by one for each key.
                                   handtakes6::TransformChannel(pCube, Keys{EkzTime(0), 3, 1.0f});
                                   // Outside the transform block "T" names no property of the node.
                                   handtakes6::Channel(pCube, "T", {"X", "Y", "Z"}, Keys{EkzTime(0), 5, 0.0f});
                                   handtakes6::Channel(pCube, "Visibility", {}, Keys{EkzTime(0), 2, 1.0f});
                               });
                     // Objects the file does not make are passed over.
                     pTake.FieldWriteBegin("Model");
                     pTake.FieldWriteS("Model::missing");
                     pTake.FieldWriteBlockBegin();
                     handtakes6::TransformChannel(pTake, Keys{EkzTime(0), 3, 1.0f});
                     pTake.FieldWriteBlockEnd();
                     pTake.FieldWriteEnd();
                 });
            Take(pIO, "unselected", [](EkzIO& pTake)
                 { CubeEntry(pTake, [](EkzIO& pCube) { handtakes6::TransformChannel(pCube, Keys{EkzTime(0), 3, 1.0f}); }); });
        });
    ASSERT_TRUE(Read(
        [](EkzArray<EkzTakeInfo*>& pTakes)
        {
            // An ASSERT leaves just the function it stands in. On a failure here the lambda
            // returns early, and Read still goes on to read the scene.
            ASSERT_EQ(pTakes.GetCount(), 2);
            // Infos come in the order of the file: index 0 is "walk" and index 1 is "unselected".
            pTakes[1]->mSelect = false;
        }))
        << mStatus.GetErrorString();
    EXPECT_EQ(Stack("unselected"), nullptr);
    EXPECT_EQ(mScene->GetTakeInfo("unselected"), nullptr);
    EkzAnimStack* lStack = Stack("walk");
    ASSERT_NE(lStack, nullptr);
    EXPECT_NE(mScene->GetTakeInfo("walk"), nullptr);
    EXPECT_EQ(mScene->ActiveAnimStackName.Get(), EkzString("walk"));
    EkzAnimLayer* lBase = Layer(lStack, 0);
    ASSERT_NE(lBase, nullptr);
    EkzNode* lCube = Cube();
    ASSERT_NE(lCube, nullptr);
    // The casts give the braced list a single element type, so that one loop can check the three
    // typed properties.
    for (EkzProperty* lProperty : {static_cast<EkzProperty*>(&lCube->LclTranslation),
                                   static_cast<EkzProperty*>(&lCube->LclRotation),
                                   static_cast<EkzProperty*>(&lCube->LclScaling)})
    {
        SCOPED_TRACE(lProperty->GetName().Buffer());
        EkzAnimCurveNode* lCurveNode = lProperty->GetCurveNode(lBase);
        ASSERT_NE(lCurveNode, nullptr);
        for (unsigned int c = 0; c < 3; ++c)
        {
            EkzAnimCurve* lCurve = lCurveNode->GetCurve(c);
            ASSERT_NE(lCurve, nullptr) << c;
            // The count also shows that the "T" channel did not reach the translation: that
            // channel has 5 keys, the transform block 3.
            ASSERT_EQ(lCurve->KeyGetCount(), 3);
            EXPECT_EQ(lCurve->KeyGetTime(2).Get(), 2 * kSecond);
            EXPECT_FLOAT_EQ(lCurve->KeyGetValue(2), 3.0f);
        }
    }
    EXPECT_FALSE(lCube->RootProperty.Find("T").IsValid());
    EkzAnimCurveNode* lVisibility = lCube->Visibility.GetCurveNode(lBase);
    ASSERT_NE(lVisibility, nullptr);
    ASSERT_NE(lVisibility->GetCurve(0u), nullptr);
    EXPECT_EQ(lVisibility->GetCurve(0u)->KeyGetCount(), 2);
}

// The span in the file is 2 to 4 seconds and the first key lies at 2. An absolute offset says
// where the take shall start, a relative one is added to its times.
TEST_F(EkzReaderEkz6TakesTest, OffsetsMoveKeysAndSpanAndAnAbsoluteOneWithoutAnimationMovesNothing)
{
    struct Case
    {
        const char* mName;
        EkzTakeInfo::EImportOffsetType mType;
        EkzLongLong mOffset;
        bool mAnimated;
        // The time expected for the first key after the read. It has no use in the case without
        // animation, where the shift is taken as 0.
        EkzLongLong mFirstKey;
    };
    // Absolute 10 moves the start from 2 to 10, a shift of 8. Relative 3 gives 2 + 3 = 5, and
    // relative 0 leaves 2. The last case repeats the first one's offset on a take without curves
    // and expects its span to stay at 2 to 4.
    const Case kCases[] = {
        {"absolute", EkzTakeInfo::eAbsolute, 10 * kSecond, true, 10 * kSecond},
        {"relative", EkzTakeInfo::eRelative, 3 * kSecond, true, 5 * kSecond},
        {"none", EkzTakeInfo::eRelative, 0, true, 2 * kSecond},
        {"unanimated", EkzTakeInfo::eAbsolute, 10 * kSecond, false, 0},
    };
    for (const Case& lCase : kCases)
    {
        SCOPED_TRACE(lCase.mName);
        // The cases share one scene and use the same names for take and node, and Stack and Cube
        // search by name. Emptying the scene keeps a case from being judged by what the one before
        // it left.
        mScene->Clear();
        WriteTakes(
            [&](EkzIO& pIO)
            {
                Take(pIO, "take",
                     [&](EkzIO& pTake)
                     {
                         pTake.FieldWriteBegin("LocalTime");
                         pTake.FieldWriteT(EkzTime(2 * kSecond));
                         pTake.FieldWriteT(EkzTime(4 * kSecond));
                         pTake.FieldWriteEnd();
                         // Without this entry the take holds a LocalTime and nothing else, which
                         // is what makes it count as unanimated.
                         if (lCase.mAnimated)
                             CubeEntry(pTake, [](EkzIO& pCube)
                                       { handtakes6::TransformChannel(pCube, Keys{EkzTime(2 * kSecond), 3, 0.0f}); });
                     });
            });
        ASSERT_TRUE(Read(
            [&](EkzArray<EkzTakeInfo*>& pTakes)
            {
                ASSERT_EQ(pTakes.GetCount(), 1);
                pTakes[0]->mImportOffsetType = lCase.mType;
                pTakes[0]->mImportOffset = EkzTime(lCase.mOffset);
            }))
            << mStatus.GetErrorString();
        EkzAnimStack* lStack = Stack("take");
        ASSERT_NE(lStack, nullptr);
        // For "absolute" this is 10 - 2 = 8 seconds, so the span must be 10 to 12. For "relative"
        // it is 5 - 2 = 3, giving 5 to 7.
        const EkzLongLong lShift = lCase.mAnimated ? lCase.mFirstKey - 2 * kSecond : 0;
        EXPECT_EQ(lStack->GetLocalTimeSpan().GetStart().Get(), 2 * kSecond + lShift);
        EXPECT_EQ(lStack->GetLocalTimeSpan().GetStop().Get(), 4 * kSecond + lShift);
        if (!lCase.mAnimated)
            continue;
        // One curve stands for the nine of the transform block: the second one of the rotation.
        // Its last key must keep its distance of 2 seconds from the first, so the keys move
        // together and are not stretched.
        EkzAnimCurveNode* lCurveNode = Cube()->LclRotation.GetCurveNode(Layer(lStack, 0));
        ASSERT_NE(lCurveNode, nullptr);
        ASSERT_NE(lCurveNode->GetCurve(1u), nullptr);
        EXPECT_EQ(lCurveNode->GetCurve(1u)->KeyGetTime(0).Get(), lCase.mFirstKey);
        EXPECT_EQ(lCurveNode->GetCurve(1u)->KeyGetTime(2).Get(), lCase.mFirstKey + 2 * kSecond);
    }
}

TEST_F(EkzReaderEkz6TakesTest, LayersTimeWarpsAndLayerNamesBuildTheStackAndTheTakesWarpSet)
{
    KFCurveNode* lWarp = EkzNew<KFCurveNode>("warp", "warp", nullptr, 0, 0);
    // The warp carries the same four keys as the record 7 written into "TimeWarps" below, so the
    // node in memory and the stored warp agree.
    lWarp->FCurveSet(handtakes6::Curve(Keys{EkzTime(0), 4, 0.0f}), true);
    // The test's own hold: the stored node's reference to the warp must not free it.
    lWarp->IncReferenceCount();
    WriteTakes(
        [&](EkzIO& pIO)
        {
            Take(pIO, "take",
                 [&](EkzIO& pTake)
                 {
                     Block(pTake, "LayerNames",
                           [](EkzIO& pLayers)
                           {
                               pLayers.FieldWriteI("Version", 100);
                               for (int i = 0; i < 2; ++i)
                               {
                                   // A layer name record holds the layer's number and then its
                                   // name; they come back as mId and mName of the layer info.
                                   pLayers.FieldWriteBegin("LN");
                                   pLayers.FieldWriteI(i);
                                   pLayers.FieldWriteS(i == 0 ? "base" : "extra");
                                   pLayers.FieldWriteEnd();
                               }
                               pLayers.FieldWriteI("CurrentLayer", 1);
                           });
                     Block(pTake, "TimeWarps",
                           [&](EkzIO& pWarps)
                           {
                               pWarps.FieldWriteI("Version", 100);
                               pWarps.FieldWriteBegin("TW");
                               // The number 7 ties three places together: this record, the channel
                               // of the cube that uses the warp, and the key under which the warp
                               // set holds the curve.
                               pWarps.FieldWriteI(7);
                               pWarps.FieldWriteBlockBegin();
                               handtakes6::Channel(pWarps, "warp", {}, Keys{EkzTime(0), 4, 0.0f});
                               pWarps.FieldWriteBlockEnd();
                               pWarps.FieldWriteEnd();
                           });
                     CubeEntry(pTake,
                               [&](EkzIO& pCube)
                               {
                                   handtakes6::Channel(pCube, "Visibility", {}, Keys{EkzTime(0), 2, 1.0f}, 7,
                                                       lWarp);
                               });
                 });
        });
    // The lambdas above use lWarp while the file is being written, so it can go only now. The read
    // below works from the file and not from this node.
    lWarp->Destroy();
    // The import name differs from the take's name on purpose. The checks show which name goes
    // where: the take info and the stack are still found as "take", the warp set as "imported".
    ASSERT_TRUE(Read([](EkzArray<EkzTakeInfo*>& pTakes) { pTakes[0]->mImportName = "imported"; }))
        << mStatus.GetErrorString();
    EkzTakeInfo* lInfo = mScene->GetTakeInfo("take");
    ASSERT_NE(lInfo, nullptr);
    ASSERT_EQ(lInfo->mLayerInfos.GetCount(), 2);
    EXPECT_EQ(lInfo->mLayerInfos[1]->mName, EkzString("extra"));
    EXPECT_EQ(lInfo->mLayerInfos[1]->mId, 1);
    EXPECT_EQ(lInfo->mCurrentLayer, 1);

    EkzMultiMap* lSet = mScene->GetTakeTimeWarpSet("imported");
    ASSERT_NE(lSet, nullptr);
    ASSERT_EQ(lSet->GetCount(), 1);
    // The set stores the curve's address as an integer, so it goes through uintptr_t on its way
    // back to a pointer. It is checked for null before its keys are counted.
    EkzAnimCurve* lWarpCurve = reinterpret_cast<EkzAnimCurve*>(static_cast<uintptr_t>(lSet->Get(7)));
    ASSERT_NE(lWarpCurve, nullptr);
    EXPECT_EQ(lWarpCurve->KeyGetCount(), 4);
    EkzAnimCurveNode* lVisibility = Cube()->Visibility.GetCurveNode(Layer(Stack("take"), 0));
    ASSERT_NE(lVisibility, nullptr);
    // The node holds its own curve and the warp curve, and the test leaves their order open.
    // Comparing addresses shows that the node is linked to the very curve in the set and not to a
    // copy.
    EXPECT_EQ(lVisibility->RootProperty.GetSrcObject(EkzCriteria::ObjectType(EkzAnimCurve::ClassId), 1) == lWarpCurve ||
                  lVisibility->RootProperty.GetSrcObject(EkzCriteria::ObjectType(EkzAnimCurve::ClassId), 0) == lWarpCurve,
              true);
}

TEST_F(EkzReaderEkz6TakesTest, StoredLayerNodesGiveCurveNodesOnLayersMadeAsTheStackLacksThem)
{
    WriteTakes(
        [](EkzIO& pIO)
        {
            Take(pIO, "take",
                 [](EkzIO& pTake)
                 {
                     CubeEntry(pTake,
                               [](EkzIO& pCube)
                               {
                                   // A base curve and two layers of their own keys.
                                   KFCurveNode* lNode = EkzNew<KFCurveNode>("Visibility", "Visibility", nullptr, 0, 0);
                                   lNode->FCurveSet(handtakes6::Curve(Keys{EkzTime(0), 2, 1.0f}), true);
                                   KFCurveNode* lAbove = lNode;
                                   for (int k = 1; k <= 2; ++k)
                                   {
                                       // Layer k gets 2 + k keys, so the base curve, layer 1 and
                                       // layer 2 have 2, 3 and 4. The different counts let the
                                       // checks tell which curve landed on which layer.
                                       KFCurveNode* lLayer =
                                           EkzNew<KFCurveNode>("Visibility", "Visibility", nullptr, 0, k);
                                       lLayer->FCurveSet(handtakes6::Curve(Keys{EkzTime(0), 2 + k, 0.0f}), true);
                                       // Each layer hangs on the one made before it, which gives
                                       // the chain base, layer 1, layer 2. Setting both on lNode
                                       // would not build that chain.
                                       lAbove->LayerSet(lLayer);
                                       lAbove = lLayer;
                                   }
                                   // The store is called on the base node alone; the layers are
                                   // expected to go out with it. Destroy has to wait until this
                                   // call is done.
                                   lNode->EkzStore(&pCube, false, false, true, "Channel", true, KFCurve::V4005);
                                   lNode->Destroy();
                               });
                 });
        });
    ASSERT_TRUE(Read()) << mStatus.GetErrorString();
    EkzAnimStack* lStack = Stack("take");
    ASSERT_NE(lStack, nullptr);
    for (int k = 0; k <= 2; ++k)
    {
        SCOPED_TRACE(k);
        EkzAnimLayer* lLayer = Layer(lStack, k);
        ASSERT_NE(lLayer, nullptr);
        // Layers 1 and 2 are named by their position, "Layer1" and "Layer2". The name of the base
        // layer is not checked.
        if (k > 0)
        {
            EXPECT_EQ(lLayer->GetName(), "Layer" + std::to_string(k));
        }
        EkzAnimCurveNode* lCurveNode = Cube()->Visibility.GetCurveNode(lLayer);
        ASSERT_NE(lCurveNode, nullptr);
        ASSERT_NE(lCurveNode->GetCurve(0u), nullptr);
        EXPECT_EQ(lCurveNode->GetCurve(0u)->KeyGetCount(), 2 + k);
    }
}

// The block in the main file has 3 keys and the side file has 5, so the key count alone tells
// which of the two the take was read from.
TEST_F(EkzReaderEkz6TakesTest, ASideFileHoldsTheTakeAndAMissingOneLeavesItToTheTakesBlock)
{
    WriteTakes(
        [](EkzIO& pIO)
        {
            Take(pIO, "side",
                 [](EkzIO& pTake)
                 {
                     pTake.FieldWriteS("FileName", "side.tak");
                     CubeEntry(pTake, [](EkzIO& pCube)
                               { handtakes6::TransformChannel(pCube, Keys{EkzTime(0), 3, 1.0f}); });
                 });
        });
    // The order matters: the first pass needs the side file to be missing, and the second one
    // writes it and leaves it in place.
    for (bool lSideFile : {false, true})
    {
        SCOPED_TRACE(lSideFile ? "side file" : "no side file");
        if (lSideFile)
            // Written under the native extension, which the field layer adds, then renamed.
            Write(mFolder.File("side.tak"),
                  [](EkzIO& pIO)
                  {
                      CubeEntry(pIO, [](EkzIO& pCube)
                                { handtakes6::TransformChannel(pCube, Keys{EkzTime(0), 5, 1.0f}); });
                  },
                  6100, true);
        if (lSideFile)
        {
            ASSERT_EQ(std::rename(mFolder.File("side.tak.ekz").c_str(), mFolder.File("side.tak").c_str()), 0);
        }
        // mStatus is a member that both passes share, so it is emptied to make the check below
        // speak for this read alone.
        mStatus.Clear();
        ASSERT_TRUE(Read()) << mStatus.GetErrorString();
        // A missing side file is not reported as an error: the status must read as success in both
        // passes.
        EXPECT_EQ(mStatus.GetCode(), EkzStatus::eSuccess) << mStatus.GetErrorString();
        EkzAnimCurveNode* lCurveNode = Cube()->LclTranslation.GetCurveNode(Layer(Stack("side"), 0));
        ASSERT_NE(lCurveNode, nullptr);
        ASSERT_NE(lCurveNode->GetCurve(0u), nullptr);
        EXPECT_EQ(lCurveNode->GetCurve(0u)->KeyGetCount(), lSideFile ? 5 : 3);
    }
}
} // namespace
