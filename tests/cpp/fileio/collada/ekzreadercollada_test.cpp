/*
 * Checks how COLLADA documents built as strings turn into scenes, takes, layers and posted
 * messages. A test assembles its XML, imports it through the fixture's importer or a reader it
 * drives itself, and then inspects the scene and the collected messages. Success and messages are
 * separate matters here: many documents import with true and still post warnings or errors, so
 * both are checked. Tests that import more than once swap in a new scene, and clear the messages
 * where they compare them, since mScene and mNotification are shared by all steps of a test. A
 * reader driven by hand follows open, read, close, and one read uses up the opened document.
 */
#include "colladadocument.h"

#include "ekzsdk/core/ekzsystemunit.h"
#include "ekzsdk/fileio/collada/ekzreadercollada.h"
#include "ekzsdk/fileio/ekzglobalsettings.h"
#include "ekzsdk/scene/animation/ekzanimlayer.h"
#include "ekzsdk/scene/animation/ekzanimstack.h"
#include "ekzsdk/scene/ekzaxissystem.h"
#include "ekzsdk/scene/ekzdisplaylayer.h"
#include "ekzsdk/scene/ekzdocumentinfo.h"
#include "ekzsdk/scene/ekztakeinfo.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekzskeleton.h"

#include <chrono>
#include <clocale>

namespace
{
// Adds nothing but the XML declaration, so the caller supplies the COLLADA root itself. That lets
// a test choose the version attribute, or leave out the scene element.
std::string Document(const std::string& pBody)
{
    return "<?xml version=\"1.0\"?>\n" + pBody;
}

// Adds a hand-driven reader to the import fixture, for tests that need to see the steps between
// opening and closing or to use one reader for several documents. The stack helpers look at
// whatever scene mScene points to at the time of the call.
class ColladaReaderTest : public ColladaImportTest
{
protected:
    // A reader of its own, reporting into mStatus.
    EkzReaderCollada* NewReader()
    {
        // One call per test: mReader holds a single pointer, and TearDown deletes just the reader
        // stored there last.
        mReader = EkzNew<EkzReaderCollada>(*mManager, 4, mStatus);
        return mReader;
    }
    void TearDown() override
    {
        // The reader was created with mManager, so it is deleted before the base class tears down.
        // In tests that did not call NewReader the pointer is still null here.
        EkzDelete(mReader);
        ColladaImportTest::TearDown();
    }

    // Counts the animation stacks connected as sources to the scene's root property, which is how
    // a scene holds its takes.
    int StackCount() const { return mScene->RootProperty.GetSrcObjectCount(EkzCriteria::ObjectType(EkzAnimStack::ClassId)); }
    EkzObject* Stack(int pIndex) const
    {
        return mScene->RootProperty.GetSrcObject(EkzCriteria::ObjectType(EkzAnimStack::ClassId), pIndex);
    }

    // Failures of a reader made by NewReader are read from here; tests that go through the
    // importer use Error() instead.
    EkzStatus mStatus;
    EkzReaderCollada* mReader = nullptr;
};
} // namespace

// Any 1.4 version passes silently, while older, newer and absent versions give one warning and the
// import still succeeds.
TEST_F(ColladaReaderTest, VersionsAreCheckedWithoutStoppingTheRead)
{
    const struct
    {
        const char* mVersion;
        // Null means that no message at all may be posted for this version.
        const char* mWarning;
    } kCases[] = {
        {" version=\"1.4.1\"", nullptr},
        {" version=\"1.4.0\"", nullptr},
        {" version=\"1.3.1\"", "Warning: Old Collada format (1.3.1). This format is weakly supported and could cause "
                               "read errors. There is strong support for Collada format 1.4.*."},
        {"", "Warning: Old Collada format (). This format is weakly supported and could cause read errors. There is "
             "strong support for Collada format 1.4.*."},
        {" version=\"1.5.0\"",
         "Warning: Collada format (1.5.0)  newer than supported format 1.4.*. Might be weakly supported."},
    };
    for (const auto& lCase : kCases)
    {
        // The messages are compared as a whole list below, so those of the previous case have to
        // be dropped first.
        mNotification->InitAccumulator();
        mScene = EkzScene::Create(mManager, "scene");
        EXPECT_TRUE(Import(Document(std::string("<COLLADA") + lCase.mVersion +
                                    "><library_visual_scenes><visual_scene id=\"s\"/></library_visual_scenes>"
                                    "<scene><instance_visual_scene url=\"#s\"/></scene></COLLADA>")))
            << Error();
        if (lCase.mWarning)
        {
            // Comparing the full list also proves that the version warning is posted once and that
            // nothing else comes with it. An absent version attribute shows up as empty
            // parentheses in the text.
            EXPECT_EQ(Messages(), std::vector<std::string>({lCase.mWarning}));
        }
        else
            EXPECT_TRUE(Messages().empty()) << lCase.mVersion;
    }
}

// A missing scene element posts an error but does not fail the import: the asset data is still
// applied and the default take is still made.
TEST_F(ColladaReaderTest, ADocumentWithoutSceneReadsIntoAnEmptySceneWithItsAsset)
{
    const std::string lText = Document(
        "<COLLADA version=\"1.4.1\"><asset><contributor><author>Ann Smith</author><comments>c</comments>"
        "</contributor><title>Two words</title><subject>s</subject><keywords>k</keywords><revision>3</revision>"
        "<unit meter=\"0.01\" name=\"centimeter\"/><up_axis>Z_UP</up_axis><created>now</created></asset></COLLADA>");
    ASSERT_TRUE(Import(lText)) << Error();
    EXPECT_EQ(Messages(), std::vector<std::string>({"ERROR: There is no <scene> element in this COLLADA file."}));
    EXPECT_EQ(mScene->GetRootNode()->GetChildCount(), 0);
    // The document has no animation, yet the scene ends with one stack holding one layer.
    ASSERT_EQ(StackCount(), 1);
    EXPECT_STREQ(Stack(0)->GetName(), "Take 001");
    EXPECT_EQ(Stack(0)->RootProperty.GetSrcObjectCount(EkzCriteria::ObjectType(EkzAnimLayer::ClassId)), 1);
    EXPECT_STREQ(Stack(0)->RootProperty.GetSrcObject(EkzCriteria::ObjectType(EkzAnimLayer::ClassId), 0)->GetName(),
                 "Layer0");

    EkzDocumentInfo* lInfo = mScene->GetDocumentInfo();
    ASSERT_NE(lInfo, nullptr);
    // The title and author elements hold two words each, and the values expected here are the
    // first word alone.
    EXPECT_STREQ(lInfo->mTitle.Buffer(), "Two");
    EXPECT_STREQ(lInfo->mAuthor.Buffer(), "Ann");
    EXPECT_STREQ(lInfo->mComment.Buffer(), "c");
    EXPECT_STREQ(lInfo->mRevision.Buffer(), "3");
    // The scale factor counts centimetres per unit: a meter value of 0.01 gives 0.01 * 100 = 1.
    EXPECT_DOUBLE_EQ(mScene->GetGlobalSettings().GetSystemUnit().GetScaleFactor(), 1.0);
    int lSign = 0;
    const EkzAxisSystem lAxis = mScene->GetGlobalSettings().GetAxisSystem();
    EXPECT_EQ(lAxis.GetUpVector(lSign), EkzAxisSystem::eZAxis);
    // Both calls are handed the same lSign, so the check below sees the sign left by the front
    // vector and not the one of the up vector.
    EXPECT_EQ(lAxis.GetFrontVector(lSign), EkzAxisSystem::eParityOdd);
    EXPECT_EQ(lSign, -1);
}

// A bad asset value is replaced by a default and named in a warning. The meter value -5 becomes
// one metre, a factor of 100, and the axis falls back to Y because the lower-case z_up does not
// match Z_UP.
TEST_F(ColladaReaderTest, UnitsAndUpAxesOutsideTheirFormsFallBackWithAWarning)
{
    const std::string lText = ColladaDocument(
        "", "", "<asset><unit meter=\"-5\"/><up_axis>z_up</up_axis></asset>");
    ASSERT_TRUE(Import(lText)) << Error();
    EXPECT_DOUBLE_EQ(mScene->GetGlobalSettings().GetSystemUnit().GetScaleFactor(), 100.0);
    int lSign = 0;
    EXPECT_EQ(mScene->GetGlobalSettings().GetAxisSystem().GetUpVector(lSign), EkzAxisSystem::eYAxis);
    EXPECT_TRUE(HasMessage("Warning: Unrecognized up_axis value: z_up"));
    EXPECT_TRUE(HasMessage("Warning: The unit's meter value \"-5\" is not a positive number; one meter is used."));
}

// Covers an asset element that has no unit, and then a document whose asset argument is left at
// its default. Both have to give 1 metre, a factor of 100.
TEST_F(ColladaReaderTest, ADocumentWithoutUnitIsInMetres)
{
    ASSERT_TRUE(Import(ColladaDocument("<node id=\"n\"/>", "", "<asset><title>T</title></asset>"))) << Error();
    EXPECT_DOUBLE_EQ(mScene->GetGlobalSettings().GetSystemUnit().GetScaleFactor(), 100.0);
    // A new scene, so that the factor checked next cannot be the one set by the first import.
    mScene = EkzScene::Create(mManager, "other");
    ASSERT_TRUE(Import(ColladaDocument("<node id=\"n\"/>"))) << Error();
    EXPECT_DOUBLE_EQ(mScene->GetGlobalSettings().GetSystemUnit().GetScaleFactor(), 100.0);
}

// Broken XML, a foreign root element, a truncated document and entity declarations all end in the
// same error, and the import returns false.
TEST_F(ColladaReaderTest, DocumentsThatAreNoColladaFailAsUnparsable)
{
    // The nested entities show why refusal has to come before expansion: a is 10 characters and
    // each level up to f repeats the one before 8 times, so f is 10 * 8^5 = 327,680 characters,
    // and the title's ten references would make 3,276,800. The last two texts declare an external
    // entity and a parameter entity that the document does not use.
    const char* const kTexts[] = {
        "not xml at all",
        "<?xml version=\"1.0\"?><other/>",
        "<?xml version=\"1.0\"?><COLLADA><asset>",
        // Entities are refused whether or not they are used, before any is expanded.
        "<?xml version=\"1.0\"?><!DOCTYPE COLLADA [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">"
        "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;\">"
        "<!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;\"><!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;\">]>"
        "<COLLADA><asset><title>&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;</title></asset></COLLADA>",
        "<?xml version=\"1.0\"?><!DOCTYPE COLLADA [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><COLLADA/>",
        "<?xml version=\"1.0\"?><!DOCTYPE COLLADA [<!ENTITY % p \"x\">]><COLLADA/>",
    };
    for (const char* lText : kTexts)
    {
        mNotification->InitAccumulator();
        const auto lStart = std::chrono::steady_clock::now();
        EXPECT_FALSE(Import(lText)) << lText;
        // A generous limit that a parser busy expanding entities would be likely to exceed;
        // steady_clock is used because it is unaffected by changes to the system time.
        EXPECT_LT(std::chrono::steady_clock::now() - lStart, std::chrono::seconds(5));
        // The status holds the bare text, while the posted message has the ERROR prefix and ends
        // in a newline.
        EXPECT_EQ(Error(), "Unable to parse xml/dae file") << lText;
        EXPECT_TRUE(HasMessage("ERROR: Unable to parse xml/dae file\n")) << lText;
    }
    // A file that does not exist.
    EXPECT_FALSE(mImporter->Initialize("/nonexistent/folder/x.dae", 4));
    // A file that cannot be opened has its own error, distinct from one that opens but does not
    // parse.
    EXPECT_EQ(Error(), "File not opened");
}

// Walks one reader through its states: before opening, opened, read, read again, closed, closed
// again. What it answers depends on the state, so the order of the calls below matters.
TEST_F(ColladaReaderTest, ClipsBecomeTakesAndTheReaderCanBeReopenedAndClosed)
{
    const std::string lClips = "<library_animation_clips><animation_clip id=\"run\"><instance_animation url=\"#a1\"/>"
                               "</animation_clip><animation_clip id=\"walk\"><instance_animation url=\"a2\"/>"
                               "</animation_clip></library_animation_clips>";
    const std::string lPath = Write(ColladaDocument("", "", "<asset><unit meter=\"2\"/></asset>", lClips));
    EkzReaderCollada* lReader = NewReader();
    EkzAxisSystem lAxis;
    EkzSystemUnit lUnit;
    // No document is open yet, so there is no asset to take the axis and unit from.
    EXPECT_FALSE(lReader->GetAxisInfo(&lAxis, &lUnit));
    // Opening twice without reading frees the first document (the leak checker sees to it).
    ASSERT_TRUE(lReader->FileOpen(lPath.c_str()));
    ASSERT_TRUE(lReader->FileOpen(lPath.c_str()));
    ASSERT_TRUE(lReader->GetAxisInfo(&lAxis, &lUnit));
    // Two metres per unit: 2 * 100 = 200. This is known after opening, before any scene is read.
    EXPECT_DOUBLE_EQ(lUnit.GetScaleFactor(), 200.0);
    EkzArray<EkzTakeInfo*>* lTakes = lReader->GetTakeInfo();
    ASSERT_NE(lTakes, nullptr);
    // The two clips come last, in document order, behind two other entries; hence the indices 2
    // and 3 below.
    ASSERT_EQ(lTakes->GetCount(), 4);
    EXPECT_STREQ(lTakes->GetAt(2)->mName.Buffer(), "run");
    EXPECT_STREQ(lTakes->GetAt(3)->mName.Buffer(), "walk");
    // Opening lists the takes but makes no layers; the same id gives a layer once the document has
    // been read.
    EXPECT_EQ(lReader->GetAnimLayer("a1"), nullptr);
    ASSERT_TRUE(lReader->Read(mScene)) << mStatus.GetErrorString();
    EkzAnimLayer* lRun = lReader->GetAnimLayer("a1");
    ASSERT_NE(lRun, nullptr);
    // Looking an id up again has to return the existing layer and not make another.
    EXPECT_EQ(lReader->GetAnimLayer("a1"), lRun);
    EXPECT_STREQ(lRun->GetName(), "Layer0");
    // The url without '#' names no animation: it falls to "Take 001".
    EXPECT_NE(lReader->GetAnimLayer("a2"), lRun);
    // The stacks are "Take 001" and "run". The clip "walk" is listed among the takes, but its only
    // url names no animation, so it has no stack of its own.
    EXPECT_EQ(StackCount(), 2);
    EXPECT_STREQ(Stack(1)->GetName(), "run");
    // A second read has no document left.
    EXPECT_FALSE(lReader->Read(mScene));
    // The first read used the document up, so this second one reports the same error as a file
    // that did not parse.
    EXPECT_STREQ(mStatus.GetErrorString(), "Unable to parse xml/dae file");
    EXPECT_TRUE(lReader->FileClose());
    EXPECT_FALSE(lReader->GetAxisInfo(&lAxis, &lUnit));
    // Closing is not repeatable: the first close succeeds and the second reports that no file is
    // open.
    EXPECT_FALSE(lReader->FileClose());
    EXPECT_STREQ(mStatus.GetErrorString(), "File not opened");
    // The file is closed by now as well, so the message shows that a null scene is reported ahead
    // of the missing document.
    EXPECT_FALSE(lReader->Read(nullptr));
    EXPECT_STREQ(mStatus.GetErrorString(), "Invalid document handle");
}

// The path from the scene element to its visual scene can break at several points. The import
// returns true in these cases, and the one posted error tells where the path ended.
TEST_F(ColladaReaderTest, SceneLinksThatAreMissingPostOneErrorEach)
{
    // Each case gets one step further than the one before: no instance element, then no library to
    // look in, then a library without the id asked for.
    const struct
    {
        std::string mText;
        const char* mError;
    } kCases[] = {
        {Document("<COLLADA version=\"1.4.1\"><scene/></COLLADA>"),
         "ERROR: There is no <instance_visual_scene> element in the <scene> element."},
        {Document("<COLLADA version=\"1.4.1\"><scene><instance_visual_scene url=\"#s\"/></scene></COLLADA>"),
         "ERROR: There is no <library_visual_scene> element in this COLLADA file."},
        {Document("<COLLADA version=\"1.4.1\"><library_visual_scenes/><scene><instance_visual_scene url=\"#s\"/>"
                  "</scene></COLLADA>"),
         "ERROR: There is no <visual_scene> element with ID \"s\"."},
    };
    for (const auto& lCase : kCases)
    {
        mNotification->InitAccumulator();
        mScene = EkzScene::Create(mManager, "scene");
        EXPECT_TRUE(Import(lCase.mText)) << Error();
        EXPECT_EQ(Messages(), std::vector<std::string>({lCase.mError}));
    }
}

// One document exercises naming, nesting, node attributes, scene extras and display layers
// together, because layers refer to nodes by id and need the finished hierarchy.
TEST_F(ColladaReaderTest, NodesAreNamedNestedAndMappedByIdAndSid)
{
    // The ids and names are chosen for the naming rules. "CubeEKZASC0321" has no name and falls
    // back to its id, where EKZASC032 stands for character 32, a space, giving "Cube 1".
    // "Box_ncl1_2" has an empty name, so its id is used as well, less the "_ncl1_2" ending.
    const std::string lNodes =
        "<node id=\"root\" name=\"Root\" sid=\"r\" layer=\"L1\"><node id=\"CubeEKZASC0321\"/>"
        "<node id=\"joint\" type=\"JOINT\"/><translate>1 2 3</translate><extra><technique profile=\"FCOLLADA\">"
        "<visibility>0</visibility></technique><technique profile=\"OTHER\"/></extra><bogus/></node>"
        "<node id=\"persp\"/><node id=\"Box_ncl1_2\" name=\"\"><instance_light url=\"#l\"/></node>";
    // The TUVO layers list node ids separated by spaces. The id "nothere" matches no node and adds
    // no member, and the layer without a name makes no display layer.
    const std::string lExtra =
        "<extra><technique profile=\"TRX3D\"><frame_rate>24</frame_rate></technique>"
        "<technique profile=\"FCOLLADA\"><start_time>1</start_time><end_time>2.5</end_time><other/></technique>"
        "<technique profile=\"TUVO\"><layer name=\"L2\">joint nothere</layer><layer>root</layer></technique>"
        "</extra>";
    ASSERT_TRUE(Import(ColladaDocument(lNodes + lExtra))) << Error();
    EkzNode* lRoot = mScene->GetRootNode();
    // Three nodes stand at the top, but "persp" is left out with a warning, so "Box" is child 1.
    ASSERT_EQ(lRoot->GetChildCount(), 2);
    EkzNode* lTop = lRoot->GetChild(0);
    EXPECT_STREQ(lTop->GetName(), "Root");
    EXPECT_EQ(lTop->Visibility.Get(), 0.0);
    ASSERT_EQ(lTop->GetChildCount(), 2);
    // Names are decoded at the end of the read.
    EXPECT_STREQ(lTop->GetChild(0)->GetName(), "Cube 1");
    // A leaf without content gets a null attribute and a JOINT gets a skeleton, while their
    // parent, which has only children and a transform, is left with no attribute.
    EXPECT_EQ(lTop->GetChild(0)->GetNodeAttribute()->GetAttributeType(), EkzNodeAttribute::eNull);
    EXPECT_EQ(lTop->GetChild(1)->GetNodeAttribute()->GetAttributeType(), EkzNodeAttribute::eSkeleton);
    EXPECT_EQ(lTop->GetNodeAttribute(), nullptr);
    EXPECT_STREQ(lRoot->GetChild(1)->GetName(), "Box");
    EXPECT_STREQ(mScene->GetName(), "Scene");

    EXPECT_TRUE(HasMessage("Warning: Camera persp will not be imported."));
    EXPECT_TRUE(HasMessage("ERROR: Structure bogus unknown"));
    EXPECT_TRUE(HasMessage(
        "Warning: The unsupported technique element with profile \"OTHER\" in node element \"root\""));
    EXPECT_TRUE(HasMessage("Warning: The unsupported element in visual_scene FCOLLADA extension: \"other\""));

    EXPECT_EQ(mScene->GetGlobalSettings().GetTimeMode(), EkzTime::eFrames24);
    EkzTimeSpan lSpan;
    mScene->GetGlobalSettings().GetTimelineDefaultTimeSpan(lSpan);
    EXPECT_DOUBLE_EQ(lSpan.GetStart().GetSecondDouble(), 1.0);
    EXPECT_DOUBLE_EQ(lSpan.GetStop().GetSecondDouble(), 2.5);

    const EkzCriteria lLayers = EkzCriteria::ObjectType(EkzDisplayLayer::ClassId);
    // L1 comes from the layer attribute of the node "root" and L2 from the TUVO extra.
    ASSERT_EQ(mScene->RootProperty.GetSrcObjectCount(lLayers), 2);
    EkzDisplayLayer* lL1 = static_cast<EkzDisplayLayer*>(mScene->RootProperty.GetSrcObject(lLayers, 0));
    EkzDisplayLayer* lL2 = static_cast<EkzDisplayLayer*>(mScene->RootProperty.GetSrcObject(lLayers, 1));
    EXPECT_STREQ(lL1->GetName(), "L1");
    EXPECT_EQ(lL1->GetMemberCount(), 1);
    EXPECT_STREQ(lL2->GetName(), "L2");
    ASSERT_EQ(lL2->GetMemberCount(), 1);
    // The member is the node whose id is "joint", which shows that ids in the layer text are
    // resolved to nodes of the scene.
    EXPECT_EQ(lL2->RootProperty.GetSrcObject(0), lTop->GetChild(1));
}

// Each instance of a library node makes a node of its own. An external, unknown or cyclic
// reference is skipped with a message, and the import carries on.
TEST_F(ColladaReaderTest, LibraryNodesAreImportedPerInstanceAndCyclesAreRefused)
{
    // "loop" and "again" instance each other, so following the references without a check would
    // not end.
    const std::string lLibrary =
        "<library_nodes><node id=\"leaf\" name=\"Leaf\"/>"
        "<node id=\"loop\"><instance_node url=\"#again\"/></node><node id=\"again\"><instance_node url=\"#loop\"/>"
        "</node></library_nodes>";
    const std::string lNodes = "<node id=\"a\"><instance_node url=\"#leaf\"/><instance_node url=\"#leaf\"/>"
                               "<instance_node url=\"other.dae#leaf\"/><instance_node url=\"#nothing\"/></node>"
                               "<node id=\"b\"><instance_node url=\"#loop\"/></node>";
    ASSERT_TRUE(Import(ColladaDocument(lNodes, "", "", lLibrary))) << Error();
    EkzNode* lA = mScene->GetRootNode()->GetChild(0);
    // Of the four instances only the two of "leaf" resolve, and they give two distinct nodes.
    ASSERT_EQ(lA->GetChildCount(), 2);
    EXPECT_NE(lA->GetChild(0), lA->GetChild(1));
    EXPECT_STREQ(lA->GetChild(1)->GetName(), "Leaf");
    EXPECT_TRUE(HasMessage("Warning: External file reference is not supported: \"other.dae#leaf\""));
    EXPECT_TRUE(HasMessage("ERROR: No <node> element with ID \"nothing\" exists."));
    EXPECT_TRUE(HasMessage("ERROR: The <node> element with ID \"loop\" instances itself; the instance is skipped."));
    EkzNode* lB = mScene->GetRootNode()->GetChild(1);
    // The chain is followed once: b holds loop, loop holds again, and the instance of loop inside
    // again is refused because loop is still being imported. So again has no children.
    ASSERT_EQ(lB->GetChildCount(), 1);
    ASSERT_EQ(lB->GetChild(0)->GetChildCount(), 1);
    EXPECT_EQ(lB->GetChild(0)->GetChild(0)->GetChildCount(), 0);
}

// No reference here is cyclic, so the cycle check does not help; the sheer number of nodes has to
// be limited.
TEST_F(ColladaReaderTest, InstancesThatMultiplyStopAtABound)
{
    // Every level instances the next one four times: 4^12 nodes if nothing stopped it.
    std::string lLibrary = "<library_nodes><node id=\"n12\"/>";
    // Builds n11 down to n0, each with four instances of the next higher number. The scene enters
    // at n0, and n12 is the leaf that ends the chain.
    for (int i = 11; i >= 0; --i)
    {
        const std::string lNext = "<instance_node url=\"#n" + std::to_string(i + 1) + "\"/>";
        lLibrary += "<node id=\"n" + std::to_string(i) + "\">" + lNext + lNext + lNext + lNext + "</node>";
    }
    lLibrary += "</library_nodes>";
    const auto lStart = std::chrono::steady_clock::now();
    // Reaching the bound posts an error but keeps the nodes made so far, so the import still
    // succeeds.
    ASSERT_TRUE(Import(ColladaDocument("<node id=\"head\"><instance_node url=\"#n0\"/></node>", "", "", lLibrary)))
        << Error();
    EXPECT_LT(std::chrono::steady_clock::now() - lStart, std::chrono::seconds(60));
    EXPECT_TRUE(HasMessage("ERROR: Library node instances make too many nodes; the remaining instances are skipped."));
    // The count includes all descendants. There are 14 node elements, the library's 13 and the
    // head, so the limit is 20000 + 224 instanced nodes, plus 1 for the head itself: 20225.
    EXPECT_LE(mScene->GetRootNode()->GetChildCount(true), 20000 + 16 * 14 + 1);
}

// Pins the exact bound, where the test above checks only that it is not exceeded.
TEST_F(ColladaReaderTest, TheInstancingBoundGrowsWithEveryNodeElementOfTheDocument)
{
    // 20,000 instanced nodes, and 16 more for each node element, wherever it stands: the library's
    // thirteen, the head, and the plain nodes before it. Each level instances the next one four times.
    std::string lLibrary = "<library_nodes><node id=\"n12\"/>";
    for (int i = 11; i >= 0; --i)
    {
        const std::string lNext = "<instance_node url=\"#n" + std::to_string(i + 1) + "\"/>";
        lLibrary += "<node id=\"n" + std::to_string(i) + "\">" + lNext + lNext + lNext + lNext + "</node>";
    }
    lLibrary += "</library_nodes>";
    // The 40 plain nodes instance nothing, so they can raise the bound only by being counted as
    // elements.
    for (int lPlain : {0, 40})
    {
        std::string lNodes;
        for (int i = 0; i < lPlain; ++i)
            lNodes += "<node id=\"p" + std::to_string(i) + "\"/>";
        lNodes += "<node id=\"head\"><instance_node url=\"#n0\"/></node>";
        mScene = EkzScene::Create(mManager, "scene");
        ASSERT_TRUE(Import(ColladaDocument(lNodes, "", "", lLibrary))) << Error();
        const int lElements = 13 + 1 + lPlain;
        // The instancing has to stop exactly at the bound. Without plain nodes that is 0 + 1 +
        // 20000 + 16 * 14 = 20225; with 40 there are 54 elements and 40 + 1 + 20000 + 864 = 20905
        // nodes.
        EXPECT_EQ(mScene->GetRootNode()->GetChildCount(true), lPlain + 1 + 20000 + 16 * lElements) << lPlain;
    }
}

// The first geometry becomes the mesh of the node itself. The second needs a node of its own,
// which is added as a child and takes the geometry's name.
TEST_F(ColladaReaderTest, ANodeCarriesItsFirstGeometryAndChildNodesTheOthers)
{
    const std::string lGeometry = "<geometry id=\"g1\" name=\"First\"><mesh>" + FloatSource("p", "0 0 0", 3, 1, 3) +
                                  "<vertices id=\"v\"><input semantic=\"POSITION\" source=\"#p\"/></vertices></mesh>"
                                  "</geometry><geometry id=\"g2\" name=\"Second\"><mesh>" +
                                  FloatSource("q", "0 0 0", 3, 1, 3) +
                                  "<vertices id=\"w\"><input semantic=\"POSITION\" source=\"#q\"/></vertices></mesh>"
                                  "</geometry>";
    ASSERT_TRUE(Import(ColladaDocument(
        "<node id=\"n\" name=\"Holder\"><instance_geometry url=\"#g1\"/><instance_geometry url=\"#g2\"/></node>",
        lGeometry)))
        << Error();
    EkzNode* lNode = mScene->GetRootNode()->GetChild(0);
    ASSERT_NE(lNode->GetMesh(), nullptr);
    EXPECT_STREQ(lNode->GetMesh()->GetName(), "First");
    // Carrying the mesh "First" must not rename the node.
    EXPECT_STREQ(lNode->GetName(), "Holder");
    ASSERT_EQ(lNode->GetChildCount(), 1);
    EXPECT_STREQ(lNode->GetChild(0)->GetName(), "Second");
    EXPECT_STREQ(lNode->GetChild(0)->GetMesh()->GetName(), "Second");
}

// Number parsing depends on LC_NUMERIC in the C library, and the locale belongs to the whole
// process, so a change left behind by a read would affect the caller.
TEST_F(ColladaReaderTest, ReadingLeavesTheNumericLocaleAlone)
{
    // A null locale argument only queries. The result is copied into a string because a later
    // setlocale call may overwrite the buffer it points to.
    const std::string lBefore = std::setlocale(LC_NUMERIC, nullptr);
    ASSERT_TRUE(Import(ColladaDocument("<node id=\"n\"/>")));
    EXPECT_EQ(lBefore, std::setlocale(LC_NUMERIC, nullptr));
}

// Nothing is asserted after the teardown: a double free or a leak would show as a crash or in the
// leak checker.
TEST_F(ColladaReaderTest, AnImporterLeftOpenGoesWithItsManager)
{
    // Opened, never read: the manager's teardown takes the importer, its reader and what the reader
    // made at open time, each once.
    const std::string lPath = Write(ColladaDocument("<node id=\"n\"/>", "", "<asset><title>T</title></asset>"));
    ASSERT_TRUE(mImporter->Initialize(lPath.c_str(), 4));
    // A second manager, so that the test can destroy it itself while the fixture's manager and its
    // open importer live on.
    EkzManager* lOther = EkzManager::Create();
    EkzImporter* lImporter = EkzImporter::Create(lOther, "importer");
    ASSERT_TRUE(lImporter->Initialize(lPath.c_str(), 4));
    lOther->Destroy();
}

// The ids collected for one document must be forgotten when the next is opened. Otherwise a
// reference in the second scene could resolve to an object of the first.
TEST_F(ColladaReaderTest, AReaderUsedAgainKnowsOnlyTheIdsOfItsNewDocument)
{
    // Both documents contain this same reference to "t", but only the first has a node with that
    // id.
    const std::string lTarget = "<extra><technique profile=\"EKZ\"><target>#t</target></technique></extra>";
    const std::string lGeometry = "<geometry id=\"g\" name=\"Shape\"><mesh>" + FloatSource("p", "0 0 0", 3, 1, 3) +
                                  "<vertices id=\"v\"><input semantic=\"POSITION\" source=\"#p\"/></vertices></mesh>"
                                  "</geometry>";
    const std::string lFirst = Write(ColladaDocument(
        "<node id=\"t\" name=\"T\"/><node id=\"a\" name=\"A\"><instance_geometry url=\"#g\"/>" + lTarget + "</node>",
        lGeometry));
    // The second document names the first one's ids but holds neither.
    const std::string lSecond = Write(ColladaDocument(
        "<node id=\"b\" name=\"B\">" + lTarget + "</node><node id=\"c\" name=\"C\"><instance_geometry url=\"#g\"/></node>"));
    EkzReaderCollada* lReader = NewReader();
    ASSERT_TRUE(lReader->FileOpen(lFirst.c_str()));
    ASSERT_TRUE(lReader->Read(mScene)) << mStatus.GetErrorString();
    EkzNode* lA = mScene->FindNodeByName("A");
    ASSERT_NE(lA, nullptr);
    ASSERT_NE(lA->GetMesh(), nullptr);
    EXPECT_EQ(lA->GetTarget(), mScene->FindNodeByName("T"));

    // A separate scene keeps the lookups by name apart: T and the mesh "Shape" exist in the first
    // scene only.
    EkzScene* lScene = EkzScene::Create(mManager, "second");
    ASSERT_TRUE(lReader->FileOpen(lSecond.c_str()));
    ASSERT_TRUE(lReader->Read(lScene)) << mStatus.GetErrorString();
    EkzNode* lB = lScene->FindNodeByName("B");
    EkzNode* lC = lScene->FindNodeByName("C");
    ASSERT_NE(lB, nullptr);
    ASSERT_NE(lC, nullptr);
    // Ids remembered from the first read would give B the first scene's T as target, and C the
    // first scene's mesh.
    EXPECT_EQ(lB->GetTarget(), nullptr);
    EXPECT_EQ(lC->GetMesh(), nullptr);
    // The second read must also leave the links made in the first scene as they were.
    EXPECT_EQ(lA->GetTarget(), mScene->FindNodeByName("T"));
}

// The default take belongs to the scene being read and not to the reader. One reader goes through
// the same scene twice, then a second scene, then a third after the first is destroyed.
TEST_F(ColladaReaderTest, EachSceneReadGetsItsOwnDefaultTake)
{
    // Two keys, value 0 at time 0 and 10 at time 1, drive the X of the translate element. The
    // target is resolved through the node's id and the element's sid, so the node below has to
    // carry both.
    const std::string lAnimation =
        "<library_animations><animation id=\"tx\">" + FloatSource("tx-in", "0 1", 2, 2, 1) +
        FloatSource("tx-out", "0 10", 2, 2, 1) +
        "<sampler id=\"tx-s\"><input semantic=\"INPUT\" source=\"#tx-in\"/><input semantic=\"OUTPUT\" "
        "source=\"#tx-out\"/></sampler><channel source=\"#tx-s\" target=\"n/translate.X\"/></animation>"
        "</library_animations>";
    const std::string lPath = Write(
        ColladaDocument("<node id=\"n\" name=\"N\"><translate sid=\"translate\">0 0 0</translate></node>", "",
                        "", lAnimation));
    const EkzCriteria lStacks = EkzCriteria::ObjectType(EkzAnimStack::ClassId);
    const EkzCriteria lLayers = EkzCriteria::ObjectType(EkzAnimLayer::ClassId);
    // The only take of a scene, with its only layer.
    const auto lTakeLayer = [&](EkzScene* pScene) -> EkzAnimLayer*
    {
        if (pScene->RootProperty.GetSrcObjectCount(lStacks) != 1)
            return nullptr;
        EkzObject* lStack = pScene->RootProperty.GetSrcObject(lStacks, 0);
        if (std::string(lStack->GetName()) != "Take 001" ||
            lStack->RootProperty.GetSrcObjectCount(lLayers) != 1)
            return nullptr;
        EkzObject* lLayer = lStack->RootProperty.GetSrcObject(lLayers, 0);
        return std::string(lLayer->GetName()) == "Layer0" ? static_cast<EkzAnimLayer*>(lLayer) : nullptr;
    };
    // Finds the node by its place under the root, because reading the same file twice gives two
    // nodes named "N".
    const auto lCurve = [](EkzScene* pScene, int pChild, EkzAnimLayer* pLayer)
    { return pScene->GetRootNode()->GetChild(pChild)->LclTranslation.GetCurve(pLayer, "X"); };

    EkzReaderCollada* lReader = NewReader();
    // The file is opened anew for every read, since a read leaves the reader without a document.
    const auto lRead = [&](EkzScene* pScene)
    { return lReader->FileOpen(lPath.c_str()) && lReader->Read(pScene); };
    EkzScene* lFirstScene = EkzScene::Create(mManager, "first");
    ASSERT_TRUE(lRead(lFirstScene)) << mStatus.GetErrorString();
    EkzAnimLayer* lFirst = lTakeLayer(lFirstScene);
    ASSERT_NE(lFirst, nullptr);
    ASSERT_NE(lCurve(lFirstScene, 0, lFirst), nullptr);
    // Read again into the same scene: the take it has is taken again.
    ASSERT_TRUE(lRead(lFirstScene)) << mStatus.GetErrorString();
    // The same layer pointer means that the second read reused the take and did not replace it.
    ASSERT_EQ(lTakeLayer(lFirstScene), lFirst);
    // Index 1 is the node added by the second read; its curve has to be on the layer made by the
    // first.
    EXPECT_NE(lCurve(lFirstScene, 1, lFirst), nullptr);

    // Another scene while the first one lives, and one more once it is gone: each gets a take of
    // its own, and the first scene's layer gains nothing.
    const int lFirstCount = lFirst->RootProperty.GetSrcObjectCount();
    ASSERT_TRUE(lRead(mScene)) << mStatus.GetErrorString();
    EkzAnimLayer* lOwn = lTakeLayer(mScene);
    // Not fatal, and the curve check is guarded instead, so the count of the first layer below is
    // checked even when this scene has no take of its own.
    EXPECT_NE(lOwn, nullptr);
    if (lOwn)
    {
        EXPECT_NE(lCurve(mScene, 0, lOwn), nullptr);
    }
    EXPECT_EQ(lFirst->RootProperty.GetSrcObjectCount(), lFirstCount);
    // Gone with its layer: a read that still used that layer would write into freed memory.
    lFirstScene->Destroy();
    EkzScene* lLast = EkzScene::Create(mManager, "last");
    ASSERT_TRUE(lRead(lLast)) << mStatus.GetErrorString();
    lOwn = lTakeLayer(lLast);
    ASSERT_NE(lOwn, nullptr);
    EXPECT_NE(lCurve(lLast, 0, lOwn), nullptr);
}
