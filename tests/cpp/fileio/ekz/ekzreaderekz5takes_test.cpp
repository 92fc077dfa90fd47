// The version-5 reader's takes: a stack of one layer per selected take, curves moved property by
// property from the stored legacy nodes, time warps kept as curves, and the import offset.
#include "ekzsdk/fileio/ekz/ekzreaderekz5.h"

#include "ekzsdk/core/base/ekzmultimap.h"
#include "ekzsdk/core/ekzquery.h"
#include "ekzsdk/fileio/ekz/ekzwriterekz5.h"
#include "ekzsdk/fileio/ekzexporter.h"
#include "ekzsdk/scene/animation/ekzanimcurve.h"
#include "ekzsdk/scene/animation/ekzanimcurvenode.h"
#include "ekzsdk/scene/animation/ekzanimlayer.h"
#include "ekzsdk/scene/animation/ekzanimstack.h"
#include "ekzsdk/scene/ekztakeinfo.h"
#include "ekzsdk/scene/shading/ekzsurfacelambert.h"

#include "fileio/ekz/handlegacy.h"
#include "fileio/ekz/handshading5.h"
#include "fileio/ekz/handtakes6.h"
#include "fileio/ekz/reader5fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

using handfile::Body;
using handlegacy::OldModel;
using handtakes6::Keys;
using handtakes6::kSecond;

namespace
{
// Each test writes a small file, reads it through ReadTakes into mScene and then inspects the
// scene. The manager, importer and scene come from the base fixture; this class adds the take
// helpers and the status the reader reports into.
class EkzReaderEkz5TakesTest : public EkzReader5Fixture
{
protected:
    // A file of the old layout with the node "cube" and the takes pTakes writes.
    void WriteTakes(const Body& pTakes)
    {
        // pTakes runs while the "Takes" block is open, so whatever it writes becomes a child of
        // that block. The model comes first, and 5800 is the version the file is written with.
        handfile::Write(
            Path("takes.ekz"),
            [&](EkzIO& pIO)
            {
                OldModel(pIO, "Model::cube");
                pIO.FieldWriteBegin("Takes");
                pIO.FieldWriteBlockBegin();
                pTakes(pIO);
                pIO.FieldWriteBlockEnd();
                pIO.FieldWriteEnd();
            },
            5800);
    }

    // Reads the file with its take infos, which pEdit may change first.
    bool ReadTakes(const std::string& pPath,
                   const std::function<void(EkzArray<EkzTakeInfo*>&)>& pEdit = nullptr)
    {
        // The reader lives only for this call and takes its take infos with it. What the tests
        // look at afterwards is the scene, and mStatus when something failed.
        EkzReaderEkz5 lReader(*mManager, *mImporter, 0, mStatus);
        if (!lReader.FileOpen(pPath.c_str()) || !lReader.GetReadOptions(true))
            return false;
        // The edit has to fall between the two calls: GetReadOptions fills the take infos, and
        // Read uses them. An import name or offset set here therefore takes effect in the same
        // read.
        if (pEdit)
            pEdit(*lReader.GetTakeInfo());
        return lReader.Read(mScene);
    }

    // Returns every stack of the given name, not just the first, in the order of their connection
    // to the scene. Takes may share a name, so the tests check the size before they index the
    // result.
    std::vector<EkzAnimStack*> Stacks(const char* pName) const
    {
        std::vector<EkzAnimStack*> lFound;
        const EkzCriteria lStacks = EkzCriteria::ObjectType(EkzAnimStack::ClassId);
        for (int i = 0; i < mScene->RootProperty.GetSrcObjectCount(lStacks); ++i)
            if (EkzString(pName) == mScene->RootProperty.GetSrcObject(lStacks, i)->GetName())
                lFound.push_back(static_cast<EkzAnimStack*>(mScene->RootProperty.GetSrcObject(lStacks, i)));
        return lFound;
    }
    // Gives the first layer connected to the stack; further layers would go unnoticed here.
    static EkzAnimLayer* Layer(EkzAnimStack* pStack)
    {
        return static_cast<EkzAnimLayer*>(
            pStack->RootProperty.GetSrcObject(EkzCriteria::ObjectType(EkzAnimLayer::ClassId), 0));
    }

    // The reader holds this by reference. As a member it outlives the reader inside ReadTakes, so
    // a failed assertion can still print the error text.
    EkzStatus mStatus;
};

// The name is the value of the "Take" field itself, and pInner fills the block that follows it.
void Take(EkzIO& pIO, const char* pName, const Body& pInner)
{
    handlegacy::Field(
        pIO, "Take", [&](EkzIO& pOut) { pOut.FieldWriteS(pName); }, pInner);
}

// pKind becomes the field's name, such as "Model" or "Material". pName is written as given, so the
// caller decides whether it carries a type prefix like "Model::".
void Entry(EkzIO& pIO, const char* pKind, const char* pName, const Body& pChannels)
{
    handlegacy::Field(
        pIO, pKind, [&](EkzIO& pOut) { pOut.FieldWriteS(pName); }, pChannels);
}

// A stored node whose own curve has no key, only its value.
void StaticChannel(EkzIO& pIO, const char* pName, float pValue)
{
    // The node is needed only while EkzStore writes it, so it is built, stored and destroyed
    // within this function. SetValue adds no key, which leaves the value as the only thing the
    // curve has to say.
    KFCurveNode* lNode = EkzNew<KFCurveNode>(pName, pName, nullptr, 0, 0);
    KFCurve* lCurve = KFCurveCreate();
    lCurve->SetValue(pValue);
    lNode->FCurveSet(lCurve, true);
    lNode->EkzStore(&pIO, false, false, true, "Channel", true, KFCurve::V4005);
    lNode->Destroy();
}

// The take holds two entries: one for an object the file lacks and one for the cube. The unknown
// one must neither fail the read nor disturb the cube's curves, which are then compared key by
// key.
TEST_F(EkzReaderEkz5TakesTest, ChannelsMoveIntoCurveNodesOfTheTakesOneLayer)
{
    WriteTakes(
        [](EkzIO& pIO)
        {
            Take(pIO, "walk",
                 [](EkzIO& pTake)
                 {
                     // Entries name objects with or without their type; unknown ones are skipped.
                     Entry(pTake, "Model", "Model::ghost",
                           [](EkzIO& pGhost) {
                               // The ghost's keys start at 9.0 and the cube's at 2.0, so curves
                               // that landed on the wrong node would show up in the value check
                               // below.
                               handtakes6::Channel(pGhost, "T", {"X", "Y", "Z"}, Keys{EkzTime(0), 3, 9.0f});
                           });
                     Entry(pTake, "Model", "cube",
                           [](EkzIO& pCube)
                           {
                               handtakes6::Channel(pCube, "T", {"X", "Y", "Z"}, Keys{EkzTime(0), 3, 2.0f});
                               // 0.25 has an exact binary form, so it survives the way from float
                               // to the double property and can be compared without a tolerance.
                               StaticChannel(pCube, "Visibility", 0.25f);
                           });
                 });
        });
    ASSERT_TRUE(ReadTakes(Path("takes.ekz"))) << mStatus.GetErrorString();
    const std::vector<EkzAnimStack*> lStacks = Stacks("walk");
    ASSERT_EQ(lStacks.size(), 1u);
    EkzAnimLayer* lLayer = Layer(lStacks[0]);
    ASSERT_NE(lLayer, nullptr);
    EXPECT_STREQ(lLayer->GetName(), "Layer0");
    EkzNode* lCube = Node("cube");
    ASSERT_NE(lCube, nullptr);
    for (const char* lChannel : {"X", "Y", "Z"})
    {
        // With false as last argument the lookup returns only what the reader made. Creating
        // curves on demand would make the null checks here meaningless.
        EkzAnimCurve* lCurve = lCube->LclTranslation.GetCurve(lLayer, lChannel, false);
        ASSERT_NE(lCurve, nullptr) << lChannel;
        ASSERT_EQ(lCurve->KeyGetCount(), 3);
        // The keys start at 2.0 and time 0, and key 2 is two steps on: 2.0 + 2 = 4.0 at 2 s.
        EXPECT_EQ(lCurve->KeyGetValue(2), 4.0f);
        EXPECT_EQ(lCurve->KeyGetTime(2).Get(), 2 * kSecond);
    }
    // The value of a channel without keys reaches the property; no curve is made for it.
    EXPECT_DOUBLE_EQ(lCube->Visibility.Get(), 0.25);
    // Visibility did receive its value, so the missing curve shows that the channel was read and
    // deliberately kept static, not overlooked.
    EXPECT_EQ(lCube->Visibility.GetCurve(lLayer, false), nullptr);
}

// Writes the same take twice and renames the import of the first to "warped". Both stacks are
// still found as "twice", while the set of time warps is looked up under the import name.
TEST_F(EkzReaderEkz5TakesTest, TakesOfOneNameGetStacksOfTheirOwnAndTimeWarpsStayCurves)
{
    // Both takes are written with this one node, so it has to stay alive until WriteTakes has
    // returned; only then is it destroyed.
    KFCurveNode* lWarp = EkzNew<KFCurveNode>("warp", "warp", nullptr, 0, 0);
    lWarp->FCurveSet(handtakes6::Curve(Keys{EkzTime(0), 4, 0.0f}), true);
    lWarp->IncReferenceCount();
    const Body lContent = [&](EkzIO& pTake)
    {
        handlegacy::Field(
            pTake, "TimeWarps", [](EkzIO&) {},
            [](EkzIO& pWarps)
            {
                pWarps.FieldWriteI("Version", 100);
                // The number 7 ties three places together: this field stores the warp under it,
                // the Visibility channel refers to it, and the test later asks the scene's set for
                // it.
                handlegacy::Field(
                    pWarps, "TW", [](EkzIO& pOut) { pOut.FieldWriteI(7); },
                    [](EkzIO& pOut) {
                        handtakes6::Channel(pOut, "warp", {}, Keys{EkzTime(0), 4, 0.0f});
                    });
            });
        Entry(pTake, "Model", "Model::cube",
              [&](EkzIO& pCube) {
                  // Two keys here against four in the warp: the key count alone tells the
                  // channel's own curve from its warp in the checks below.
                  handtakes6::Channel(pCube, "Visibility", {}, Keys{EkzTime(0), 2, 1.0f}, 7, lWarp);
              });
    };
    WriteTakes(
        [&](EkzIO& pIO)
        {
            Take(pIO, "twice", lContent);
            Take(pIO, "twice", lContent);
        });
    lWarp->Destroy();
    // Only the first take info gets an import name. The second keeps its own, so the set asked for
    // below can belong to the first take alone.
    ASSERT_TRUE(ReadTakes(Path("takes.ekz"),
                          [](EkzArray<EkzTakeInfo*>& pTakes) { pTakes[0]->mImportName = "warped"; }))
        << mStatus.GetErrorString();
    const std::vector<EkzAnimStack*> lStacks = Stacks("twice");
    ASSERT_EQ(lStacks.size(), 2u);
    // The scene's set of the take holds curves, never the reader's legacy nodes.
    EkzMultiMap* lSet = mScene->GetTakeTimeWarpSet("warped");
    ASSERT_NE(lSet, nullptr);
    ASSERT_EQ(lSet->GetCount(), 1);
    // The map keeps object addresses as integers, so the value passes through uintptr_t on its way
    // back to a pointer. The type is checked with Is before the cast to a curve.
    EkzObject* lWarpObject = reinterpret_cast<EkzObject*>(static_cast<uintptr_t>(lSet->Get(7)));
    ASSERT_NE(lWarpObject, nullptr);
    ASSERT_TRUE(lWarpObject->Is<EkzAnimCurve>());
    EXPECT_EQ(static_cast<EkzAnimCurve*>(lWarpObject)->KeyGetCount(), 4);
    // A reader that merged takes by name would leave one of these layers without a curve node. Two
    // keys mean that the first channel holds the animation and not the four-key warp.
    for (EkzAnimStack* lStack : lStacks)
    {
        EkzAnimCurveNode* lVisibility = Node("cube")->Visibility.GetCurveNode(Layer(lStack));
        ASSERT_NE(lVisibility, nullptr);
        EXPECT_EQ(lVisibility->GetCurve(0)->KeyGetCount(), 2);
    }
    // The warp is connected to the curve node as a further source object and found by name. It is
    // no channel curve, which is why GetCurve is not used for it.
    EkzAnimCurveNode* lLast = Node("cube")->Visibility.GetCurveNode(Layer(lStacks[1]));
    EXPECT_NE(lLast->RootProperty.FindSrcObject(EkzCriteria::ObjectType(EkzAnimCurve::ClassId), "warp"),
              nullptr);
}

// An absolute offset names the time at which the animation shall begin, so the shift is the
// difference: 10 s - 2 s = 8 s. Had the 10 s been added instead, the first key would lie at 12 s.
TEST_F(EkzReaderEkz5TakesTest, AnAbsoluteOffsetMovesTheKeysAndTheKeptSpan)
{
    WriteTakes(
        [](EkzIO& pIO)
        {
            Take(
                pIO, "late",
                [](EkzIO& pTake)
                {
                    // The span matches the three keys below, which run from 2 s to 4 s, so one
                    // shift fits both.
                    pTake.FieldWriteTS("LocalTime", EkzTimeSpan(EkzTime(2 * kSecond), EkzTime(4 * kSecond)));
                    Entry(
                        pTake, "Model", "Model::cube",
                        [](EkzIO& pCube) {
                            handtakes6::Channel(pCube, "Visibility", {}, Keys{EkzTime(2 * kSecond), 3, 1.0f});
                        });
                });
        });
    ASSERT_TRUE(ReadTakes(Path("takes.ekz"),
                          [](EkzArray<EkzTakeInfo*>& pTakes)
                          {
                              pTakes[0]->mImportOffsetType = EkzTakeInfo::eAbsolute;
                              pTakes[0]->mImportOffset = EkzTime(10 * kSecond);
                          }))
        << mStatus.GetErrorString();
    const std::vector<EkzAnimStack*> lStacks = Stacks("late");
    ASSERT_EQ(lStacks.size(), 1u);
    EkzAnimCurve* lCurve = Node("cube")->Visibility.GetCurve(Layer(lStacks[0]), false);
    ASSERT_NE(lCurve, nullptr);
    EXPECT_EQ(lCurve->KeyGetTime(0).Get(), 10 * kSecond);
    // The span is checked in the scene's own take info, because the reader and its take infos are
    // already gone.
    EkzTakeInfo* lKept = mScene->GetTakeInfo("late");
    ASSERT_NE(lKept, nullptr);
    // The keys started at 2 s: the span moves by the same 8 s.
    EXPECT_EQ(lKept->mLocalTimeSpan.GetStart().Get(), 10 * kSecond);
    EXPECT_EQ(lKept->mLocalTimeSpan.GetStop().Get(), 12 * kSecond);
}
// Duplicate removal leaves the first of equal materials; a take naming a removed one animates it.
TEST_F(EkzReaderEkz5TakesTest, AnEntryOfARemovedDuplicateAnimatesTheKeptMaterial)
{
    // WriteTakes always writes a single "cube", so this file, with two models that each carry a
    // material, is put together here.
    handfile::Write(
        Path("duplicates.ekz"),
        [](EkzIO& pIO)
        {
            OldModel(pIO, "Model::A",
                     [](EkzIO& pOut) { handshading5::PlainOldMaterial(pOut, "Material::One", 0.5); });
            // The material differs from "One" only in its name. Equal content is what makes it a
            // duplicate, so the value 0.5 has to stay the same in both.
            OldModel(pIO, "Model::B",
                     [](EkzIO& pOut) { handshading5::PlainOldMaterial(pOut, "Material::Two", 0.5); });
            pIO.FieldWriteBegin("Takes");
            pIO.FieldWriteBlockBegin();
            Take(pIO, "glow",
                 [](EkzIO& pTake)
                 {
                     Entry(pTake, "Material", "Material::Two",
                           [](EkzIO& pMaterial) {
                               // The stored channel is called "DiffuseColor", while the curves are
                               // expected on the material's Diffuse property.
                               handtakes6::Channel(pMaterial, "DiffuseColor", {"X", "Y", "Z"},
                                                   Keys{EkzTime(0), 2, 0.5f});
                           });
                 });
            pIO.FieldWriteBlockEnd();
            pIO.FieldWriteEnd();
        },
        5800);
    ASSERT_TRUE(ReadTakes(Path("duplicates.ekz"))) << mStatus.GetErrorString();
    // One remaining material proves that the removal took place. Without this check the test could
    // pass with the animation on a material that was never merged.
    ASSERT_EQ(mScene->GetMaterialCount(), 1);
    EkzSurfaceLambert* lKept = static_cast<EkzSurfaceLambert*>(mScene->GetMaterial(0));
    ASSERT_TRUE(lKept->Is<EkzSurfaceLambert>());
    EXPECT_STREQ(lKept->GetName(), "One");
    const std::vector<EkzAnimStack*> lStacks = Stacks("glow");
    ASSERT_EQ(lStacks.size(), 1u);
    EkzAnimCurveNode* lCurveNode = lKept->Diffuse.GetCurveNode(Layer(lStacks[0]));
    ASSERT_NE(lCurveNode, nullptr);
    ASSERT_EQ(lCurveNode->GetChannelsCount(), 3u);
    for (unsigned int c = 0; c < 3; ++c)
    {
        ASSERT_NE(lCurveNode->GetCurve(c), nullptr) << c;
        EXPECT_EQ(lCurveNode->GetCurve(c)->KeyGetCount(), 2);
    }
}

// A scene written by the version-5 writer reads back with its takes, node and material curves.
TEST_F(EkzReaderEkz5TakesTest, AWrittenSceneGivesItsTakesBack)
{
    EkzNode* lMover = EkzNode::Create(mScene, "mover");
    mScene->GetRootNode()->AddChild(lMover);
    // Walk goes from 1.0 to 5.0 and Run stays at 3.0, each with keys at 0 s and 2 s. The different
    // values reveal takes that were swapped or mixed.
    for (const char* lName : {"Walk", "Run"})
    {
        EkzAnimStack* lStack = EkzAnimStack::Create(mScene, lName);
        EkzAnimLayer* lLayer = EkzAnimLayer::Create(lStack, "Base");
        EkzAnimCurve* lCurve = lMover->LclTranslation.GetCurve(lLayer, "X", true);
        ASSERT_NE(lCurve, nullptr);
        lCurve->KeyModifyBegin();
        for (int k = 0; k < 2; ++k)
        {
            const EkzTime lTime(EkzLongLong(2 * k) * kSecond);
            lCurve->KeySet(lCurve->KeyAdd(lTime), lTime, lName[0] == 'W' ? 1.0f + 4 * k : 3.0f);
        }
        lCurve->KeyModifyEnd();
    }
    // Walk has stored information, Run none: a binary file's summary lists both all the same.
    EkzTakeInfo lInfo;
    lInfo.mName = "Walk";
    lInfo.mDescription = "slow";
    mScene->SetTakeInfo(lInfo);
    // Run is the second stack, so falling back to the first take on reading would not pass the
    // check of the active name.
    mScene->ActiveAnimStackName.Set(EkzString("Run"));
    EkzExporter* lExporter = EkzExporter::Create(mManager, "exporter");
    lExporter->SetIOSettings(mSettings);
    for (int lMode : {EkzWriterEkz5::eASCII, EkzWriterEkz5::eBINARY})
    {
        // The mode is part of the file name, which gives the text and the binary pass a file each.
        const std::string lPath = Path(("written" + std::to_string(lMode) + ".ekz").c_str());
        {
            // The inner block ends the writer, already closed, before the same path is opened for
            // reading.
            EkzStatus lStatus;
            EkzWriterEkz5 lWriter(*mManager, *lExporter, 0, lStatus);
            lWriter.SetFileExportVersion("EKZ53_KS55");
            lWriter.SetExportMode(static_cast<EkzWriterEkz5::EExportMode>(lMode));
            ASSERT_TRUE(lWriter.FileCreate(lPath.c_str())) << lStatus.GetErrorString();
            ASSERT_TRUE(lWriter.Write(mScene)) << lStatus.GetErrorString();
            ASSERT_TRUE(lWriter.FileClose());
        }
        // ReadTakes and the lookup helpers work on mScene, so an empty scene takes its place while
        // the file is read. The written scene is put back at the end of the pass, because the next
        // mode writes it again.
        EkzScene* lWritten = mScene;
        mScene = EkzScene::Create(mManager, "read");
        ASSERT_TRUE(ReadTakes(lPath)) << mStatus.GetErrorString();
        EkzNode* lRead = Node("mover");
        ASSERT_NE(lRead, nullptr);
        for (const char* lName : {"Walk", "Run"})
        {
            const std::vector<EkzAnimStack*> lStacks = Stacks(lName);
            ASSERT_EQ(lStacks.size(), 1u) << lName;
            EkzAnimCurve* lCurve = lRead->LclTranslation.GetCurve(Layer(lStacks[0]), "X", false);
            ASSERT_NE(lCurve, nullptr) << lName;
            ASSERT_EQ(lCurve->KeyGetCount(), 2);
            EXPECT_EQ(lCurve->KeyGetValue(1), lName[0] == 'W' ? 5.0f : 3.0f);
            EXPECT_EQ(lCurve->KeyGetTime(1).Get(), 2 * kSecond);
            // The spans the file was given are those of the animation.
            const EkzTakeInfo* lTake = mScene->GetTakeInfo(lName);
            ASSERT_NE(lTake, nullptr) << lName;
            // Nobody set a span: Walk's information held only a name and a description, and Run
            // had none. The 0 s to 2 s can therefore only stem from the keys.
            EXPECT_EQ(lTake->mLocalTimeSpan.GetStart().Get(), 0) << lName;
            EXPECT_EQ(lTake->mLocalTimeSpan.GetStop().Get(), 2 * kSecond) << lName;
            EXPECT_EQ(lTake->mReferenceTimeSpan.GetStop().Get(), 2 * kSecond) << lName;
        }
        EXPECT_STREQ(mScene->GetTakeInfo("Walk")->mDescription.Buffer(), "slow");
        EXPECT_EQ(mScene->ActiveAnimStackName.Get(), EkzString("Run"));
        mScene->Destroy();
        mScene = lWritten;
    }
    lExporter->Destroy();
}
} // namespace
