/*
 * Runs the version 5 and version 6 encoders over scenes and single names, and checks that the
 * names written are distinct and that decoding restores the given ones. An encoder remembers the
 * names it has given until it is cleaned up, so the tests choose between a new encoder and a used
 * one on purpose. Decoding needs no such memory, as it works from the marks in the names. Further
 * tests send the same name lists through plain and derived encoders and compare the outcomes,
 * without spelling out the names expected.
 */
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekznamehandler.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekzshape.h"
#include "ekzsdk/scene/shading/ekzsurfacephong.h"
#include "ekzsdk/utils/ekzrenamingstrategyekz.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace
{
// Gives each test a manager and scene of its own, so no name carries over between tests.
struct SceneFixture : ::testing::Test
{
    SceneFixture() : mManager(EkzManager::Create()), mScene(EkzScene::Create(mManager, "scene")) {}
    ~SceneFixture() override { mManager->Destroy(); }

    // Attaches the node to the root at once. The order of the calls matters to the tests, as the
    // first node with a name keeps it and later ones are numbered.
    EkzNode* AddNode(const char* pName)
    {
        EkzNode* lNode = EkzNode::Create(mScene, pName);
        mScene->GetRootNode()->AddChild(lNode);
        return lNode;
    }

    // Has to stay ahead of mScene: members are initialised in the order they are declared, and the
    // scene is created from the manager.
    EkzManager* mManager;
    EkzScene* mScene;
};

// Returns the text after decoding and reports through pResult what DecodeString returned.
std::string Decoded(EkzRenamingStrategyBase& pEncoder, const char* pName, bool& pResult)
{
    EkzNameHandler lName(pName);
    pResult = pEncoder.DecodeString(lName);
    return lName.GetCurrentName();
}
} // namespace

using EkzRenamingStrategyEkzTest = SceneFixture;

TEST_F(EkzRenamingStrategyEkzTest, Version5NumbersLaterClassesAndDecodingRestores)
{
    EkzNode* lNode = AddNode("Cube");
    EkzMesh* lMesh = EkzMesh::Create(mScene, "Cube");
    lNode->SetNodeAttribute(lMesh);
    EkzSurfacePhong* lMaterial = EkzSurfacePhong::Create(mScene, "ns:Blue");
    {
        EkzRenamingStrategyEkz5 lEncoder;
        EXPECT_TRUE(lEncoder.EncodeScene(mScene));
    }
    // The node is named before the mesh. Version 5 keeps one set of names for both classes, so the
    // mesh gets number 1 although no other mesh is called "Cube".
    EXPECT_STREQ(lNode->GetName(), "Cube");
    EXPECT_STREQ(lMesh->GetName(), "Cube_ncl1_1");
    EXPECT_STREQ(lMaterial->GetName(), "ns:Blue");
    // The material's name is unique and stays as it is, yet its namespace is filled in from the
    // part before the separator.
    EXPECT_STREQ(lMaterial->GetNameSpaceOnly().Buffer(), "ns");
    EkzRenamingStrategyEkz5 lDecoder;
    EXPECT_TRUE(lDecoder.DecodeScene(mScene));
    EXPECT_STREQ(lMesh->GetName(), "Cube");
    // No marks are left after the first decoding, so a second one changes nothing and returns
    // false.
    EXPECT_FALSE(lDecoder.DecodeScene(mScene));

    // Distinct names stay as they are.
    EkzRenamingStrategyEkz5 lAgain;
    lMesh->SetName("CubeShape");
    EXPECT_FALSE(lAgain.EncodeScene(mScene));
    EXPECT_STREQ(lMesh->GetName(), "CubeShape");
}

TEST_F(EkzRenamingStrategyEkzTest, NumberedNamesAreNeverGivenTwice)
{
    EkzNode* lFirst = AddNode("Cube");
    EkzNode* lLooksNumbered = AddNode("Cube_ncl1_1");
    EkzNode* lSecond = AddNode("Cube");
    EkzRenamingStrategyEkz6 lEncoder;
    EXPECT_TRUE(lEncoder.EncodeScene(mScene));
    EXPECT_STREQ(lFirst->GetName(), "Cube");
    EXPECT_STREQ(lLooksNumbered->GetName(), "Cube_ncl1_1");
    // Number 1 would repeat the name of the second node, which kept its own, so the encoder goes
    // on to 2.
    EXPECT_STREQ(lSecond->GetName(), "Cube_ncl1_2");
}

TEST_F(EkzRenamingStrategyEkzTest, Version6NumbersSceneNamesPerEncoderAndKeepsShapes)
{
    EkzNode* lScene1 = AddNode("Scene");
    EkzNode* lScene2 = AddNode("sCeNe");
    EkzNode* lOther = AddNode("SCENEX");
    EkzNode* lBox = AddNode("Box");
    EkzShape* lShape = EkzShape::Create(mScene, "Box");
    {
        EkzRenamingStrategyEkz6 lEncoder;
        EXPECT_TRUE(lEncoder.EncodeScene(mScene));
    }
    // Version 6 marks even the first node called "Scene", in whatever case it is spelled, and the
    // spellings share one count: 1, then 2. The whole name has to match, so "SCENEX" is left
    // alone.
    EXPECT_STREQ(lScene1->GetName(), "Scene_ncl1_1");
    EXPECT_STREQ(lScene2->GetName(), "sCeNe_ncl1_2");
    EXPECT_STREQ(lOther->GetName(), "SCENEX");
    EXPECT_STREQ(lBox->GetName(), "Box");
    // The shape may share its name with a node in version 6. Version 5, at the end of this test,
    // numbers it.
    EXPECT_STREQ(lShape->GetName(), "Box");

    // A new encoder counts from 1 again: the same scene writes the same names.
    lScene1->SetName("Scene");
    lScene2->SetName("sCeNe");
    {
        EkzRenamingStrategyEkz6 lEncoder;
        lEncoder.EncodeScene(mScene);
    }
    EXPECT_STREQ(lScene1->GetName(), "Scene_ncl1_1");
    EXPECT_STREQ(lScene2->GetName(), "sCeNe_ncl1_2");

    // The property-name flag turns the rule off.
    EkzRenamingStrategyEkz6 lEncoder;
    EkzNameHandler lName("Scene");
    // The second argument says that the text is a property name. "Scene" is then an ordinary name,
    // and being new to this encoder it stays unmarked.
    EXPECT_FALSE(lEncoder.EncodeString(lName, true));
    EXPECT_STREQ(lName.GetCurrentName(), "Scene");

    lShape->SetName("Box");
    EkzRenamingStrategyEkz5 lVersion5;
    lVersion5.EncodeScene(mScene);
    EXPECT_STREQ(lShape->GetName(), "Box_ncl1_1");
}

TEST(EkzRenamingStrategyEkz, DecodeStringTakesOutBothMarks)
{
    struct Case
    {
        const char* mName;
        const char* mDecoded;
        bool mResult;
    };
    // In the first row "lu" with bit 0 set raises the first letter: "cube" becomes "Cube". The
    // second row loses the duplicate mark from its middle and then has its first letter lowered. A
    // number in brackets also counts as a duplicate mark.
    const Case kCases[] = {
        {"cube_ncl2_lu1", "Cube", true},
        {"Cube_ncl1_2_ncl2_ul1", "cube", true},
        {"Cube", "Cube", false},
        {"Cube(3)", "Cube", true},
    };
    EkzRenamingStrategyEkz5 lVersion5;
    EkzRenamingStrategyEkz6 lVersion6;
    for (const Case& lCase : kCases)
        for (EkzRenamingStrategyBase* lEncoder : {static_cast<EkzRenamingStrategyBase*>(&lVersion5),
                                                  static_cast<EkzRenamingStrategyBase*>(&lVersion6)})
        {
            // Starts as the opposite of the expected value, so a result that was never written
            // would fail.
            bool lResult = !lCase.mResult;
            EXPECT_EQ(Decoded(*lEncoder, lCase.mName, lResult), lCase.mDecoded);
            EXPECT_EQ(lResult, lCase.mResult) << lCase.mName;
        }
}

// More names than the name set starts with, each given three times, and long names that share
// their start: every name written is distinct, and decoding gives back every name.
TEST_F(EkzRenamingStrategyEkzTest, LargeScenesEncodeToDistinctNamesAndDecodeBack)
{
    const int kNames = 3000;
    std::vector<EkzNode*> lNodes;
    std::vector<std::string> lGiven;
    for (int lRound = 0; lRound < 3; ++lRound)
        for (int i = 0; i < kNames; ++i)
        {
            // Every third name is 300 times "n" followed by the index, so these differ only at
            // their very end. The others are short, such as "Node1".
            lGiven.push_back(i % 3 ? "Node" + std::to_string(i) : std::string(300, 'n') + std::to_string(i));
            lNodes.push_back(AddNode(lGiven.back().c_str()));
        }
    EkzRenamingStrategyEkz6 lEncoder;
    EXPECT_TRUE(lEncoder.EncodeScene(mScene));
    std::set<std::string> lWritten;
    for (size_t i = 0; i < lNodes.size(); ++i)
    {
        EXPECT_TRUE(lWritten.insert(lNodes[i]->GetName()).second) << lNodes[i]->GetName();
        // The index divided by 3000 gives the round. Round 0 keeps its names, and node 6001, the
        // third "Node1", becomes "Node1_ncl1_2".
        const std::string lExpected =
            i < kNames ? lGiven[i] : lGiven[i] + "_ncl1_" + std::to_string(static_cast<int>(i) / kNames);
        EXPECT_EQ(lNodes[i]->GetName(), lExpected);
    }
    // A name given out is known to the encoder until it cleans up.
    EkzNameHandler lName(lGiven[1].c_str());
    // "Node1" has been given three times, as itself and with numbers 1 and 2, so the next number
    // is 3.
    EXPECT_TRUE(lEncoder.EncodeString(lName));
    EXPECT_EQ(std::string(lName.GetCurrentName()), lGiven[1] + "_ncl1_3");
    // Forgets the names given so far, so that "Node1" counts as new and comes back unmarked.
    lEncoder.CleanUp();
    EkzNameHandler lFresh(lGiven[1].c_str());
    EXPECT_FALSE(lEncoder.EncodeString(lFresh));
    EXPECT_EQ(std::string(lFresh.GetCurrentName()), lGiven[1]);

    // A new encoder decodes the scene, which shows that the marks alone are enough to restore the
    // names.
    EkzRenamingStrategyEkz6 lDecoder;
    EXPECT_TRUE(lDecoder.DecodeScene(mScene));
    for (size_t i = 0; i < lNodes.size(); ++i)
        EXPECT_EQ(lNodes[i]->GetName(), lGiven[i]);
}

namespace
{
// Derived encoders take every name through a name record: the plain encoders' short cuts must
// give what that gives.
struct RecordedVersion5 : EkzRenamingStrategyEkz5
{
};
// Adds nothing to its base: being a type of its own is the point, so an alias would not do here.
struct RecordedVersion6 : EkzRenamingStrategyEkz6
{
};

// Holds the return values and the names of both stages. Equality compares all four, so a
// difference that decoding would hide again still shows after encoding.
struct Outcome
{
    bool mEncoded = false;
    bool mDecoded = false;
    std::vector<std::string> mAfterEncoding;
    std::vector<std::string> mAfterDecoding;
    bool operator==(const Outcome& pOther) const
    {
        return mEncoded == pOther.mEncoded && mDecoded == pOther.mDecoded &&
               mAfterEncoding == pOther.mAfterEncoding && mAfterDecoding == pOther.mAfterDecoding;
    }
};

// Each node's name and namespace after an encoding and after a decoding.
template <class Encoder, class Decoder> Outcome EncodeAndDecode(const std::vector<std::string>& pNames)
{
    // Each run has its own manager and scene, so the two runs compared cannot influence one
    // another.
    EkzManager* lManager = EkzManager::Create();
    EkzScene* lScene = EkzScene::Create(lManager, "scene");
    std::vector<EkzNode*> lNodes;
    for (const std::string& lName : pNames)
    {
        lNodes.push_back(EkzNode::Create(lScene, lName.c_str()));
        lScene->GetRootNode()->AddChild(lNodes.back());
    }
    // Captures by reference and copies the texts, so each call gives the state at that moment. The
    // name and namespace are joined to compare both.
    const auto lState = [&]
    {
        std::vector<std::string> lNames;
        for (EkzNode* lNode : lNodes)
            lNames.push_back(std::string(lNode->GetName()) + " | " + lNode->GetNameSpaceOnly().Buffer());
        return lNames;
    };
    Outcome lOutcome;
    // The encoder is a temporary that is gone at the end of this statement, so decoding starts
    // without anything it remembered.
    lOutcome.mEncoded = Encoder().EncodeScene(lScene);
    lOutcome.mAfterEncoding = lState();
    lOutcome.mDecoded = Decoder().DecodeScene(lScene);
    lOutcome.mAfterDecoding = lState();
    lManager->Destroy();
    return lOutcome;
}
} // namespace

TEST(EkzRenamingStrategyEkz, PlainEncodersGiveWhatNameRecordsGive)
{
    // Besides plain repeats, the lists hold names that already look numbered, spellings of
    // "Scene", empty names, and marks with no number or with a letter in its place.
    const std::vector<std::vector<std::string>> kScenes = {
        {"Cube", "Cube", "Cube_ncl1_1", "Cube", "Sphere"},
        {"SCENE", "Scene", "scene", "SCENE", "Cube"},
        {"ns:Cube", "ns:Cube", "Cube", "a:b:Cube", "Cube", ""},
        {"Cube_ncl1_2", "Cube_ncl2_1", "Cube_ncl1_1_ncl2_1", "Cube(1)", "Cube", "Cube"},
        {"", "", "Node", "Node_ncl1_", "Node_ncl1_x"},
    };
    for (const std::vector<std::string>& lNames : kScenes)
    {
        SCOPED_TRACE(lNames.front());
        // The extra parentheses keep the comma between the template arguments from splitting the
        // macro's argument.
        EXPECT_TRUE((EncodeAndDecode<EkzRenamingStrategyEkz5, EkzRenamingStrategyEkz5>(lNames) ==
                     EncodeAndDecode<RecordedVersion5, RecordedVersion5>(lNames)));
        EXPECT_TRUE((EncodeAndDecode<EkzRenamingStrategyEkz6, EkzRenamingStrategyEkz6>(lNames) ==
                     EncodeAndDecode<RecordedVersion6, RecordedVersion6>(lNames)));
    }
}

// Names with separators at either end, or several in a row, numbered or not.
TEST(EkzRenamingStrategyEkz, PlainEncodersGiveWhatNameRecordsGiveForNamespaces)
{
    // A namespace here can be empty, as in ":Cube", or the name after it can be, as in "ns:". Both
    // ways of encoding have to split such names alike.
    const std::vector<std::vector<std::string>> kScenes = {
        {":Cube", ":Cube", "Cube", "ns:", "ns:", "ns:_ncl1_1", "::", "::", "a::b", "a::b"},
        {"a:b:c", "a:b:c", "a:b", "a:b:c_ncl1_1", "a:b:c", "a:SCENE", "a:SCENE", ":"},
    };
    for (const std::vector<std::string>& lNames : kScenes)
    {
        SCOPED_TRACE(lNames.front());
        EXPECT_TRUE((EncodeAndDecode<EkzRenamingStrategyEkz5, EkzRenamingStrategyEkz5>(lNames) ==
                     EncodeAndDecode<RecordedVersion5, RecordedVersion5>(lNames)));
        EXPECT_TRUE((EncodeAndDecode<EkzRenamingStrategyEkz6, EkzRenamingStrategyEkz6>(lNames) ==
                     EncodeAndDecode<RecordedVersion6, RecordedVersion6>(lNames)));
    }
}

// A name holding the separator takes the part before the last one as its namespace.
TEST(EkzRenamingStrategyEkz, EncodedNamesTakeTheirNamespaceFromTheLastSeparator)
{
    EkzRenamingStrategyEkz6 lEncoder;
    EkzNameHandler lFirst("a:b:Cube");
    // False means that the name was not changed. The namespace is filled in all the same, as the
    // next line shows.
    EXPECT_FALSE(lEncoder.EncodeString(lFirst));
    EXPECT_STREQ(lFirst.GetNameSpace(), "a:b");
    EkzNameHandler lSecond("a:b:Cube");
    EXPECT_TRUE(lEncoder.EncodeString(lSecond));
    // The mark goes at the end of the whole name, behind the last separator, so the namespace
    // stays "a:b".
    EXPECT_STREQ(lSecond.GetCurrentName(), "a:b:Cube_ncl1_1");
    EXPECT_STREQ(lSecond.GetNameSpace(), "a:b");
    EkzNameHandler lPlain("Cube");
    EXPECT_FALSE(lEncoder.EncodeString(lPlain));
    EXPECT_STREQ(lPlain.GetNameSpace(), "");
    EkzNameHandler lEmpty("");
    EXPECT_FALSE(lEncoder.EncodeString(lEmpty));
    // An empty name is recorded like any other: the first is kept and the second becomes the bare
    // mark.
    EkzNameHandler lEmptyAgain("");
    EXPECT_TRUE(lEncoder.EncodeString(lEmptyAgain));
    EXPECT_STREQ(lEmptyAgain.GetCurrentName(), "_ncl1_1");
}
