/*
 * Checks XML reading, tree walking and writing against small documents held in strings or in a
 * folder made for each test. Doc owns a document parsed from text, while the XmlFiles fixture
 * supplies paths for tests that go through the file system. Tree walks are observed through
 * callbacks that record into a caller's structure. Writer tests save a file and parse it again, or
 * check that a failed writer leaves no file behind.
 */
#include "ekzsdk/core/base/xmlHelper.h"

#include <gtest/gtest.h>

#include <libxml/globals.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
namespace fs = std::filesystem;

// A folder of its own for each test process.
class XmlFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Process id and test name together keep test processes running at the same time out of
        // each other's folders.
        mFolder =
            fs::temp_directory_path() / ("ekz-xml-" + std::to_string(getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(mFolder);
    }
    void TearDown() override { fs::remove_all(mFolder); }

    std::string PathOf(const char* pName) const { return (mFolder / pName).string(); }

    // The temporary stream is closed when the statement ends, so a parser opening the path next
    // sees the whole text.
    static void Write(const std::string& pPath, const std::string& pText) { std::ofstream(pPath) << pText; }

    static std::string Read(const std::string& pPath)
    {
        std::ifstream lIn(pPath);
        std::stringstream lText;
        lText << lIn.rdbuf();
        return lText.str();
    }

    fs::path mFolder;
};

// Frees the document in the destructor, so a test that leaves early through a failed ASSERT still
// releases it. The root is null when parsing failed, which is why tests assert on it before use.
struct Doc
{
    explicit Doc(const char* pText, int pOptions = 0) : mRoot(XmlHelper::getBufferRootNode(pText, pOptions))
    {
    }
    ~Doc() { XmlHelper::freeXmlDoc(mRoot); }
    xmlNode* mRoot;
};

// Words match in any letter case: yes, enabled, on and true against no, disabled, off and false.
// Other values, '1' and the empty string among them, give the default.
TEST(XmlHelper, BooleanAttributesKnowFourWordsEachAndOtherwiseTakeTheDefault)
{
    Doc lDoc("<r a='YES' b='Enabled' c='Off' d='1' e='' f='on' g='DISABLED' h='no' i='TRUE' j='false'/>");
    ASSERT_NE(lDoc.mRoot, nullptr);
    struct Case
    {
        const char* mName;
        bool mDefault;
        bool mExpected;
    };
    // Rows with a known word pass the opposite default, so the expected result cannot come from
    // the default. Unknown, empty and missing values run with both defaults.
    const Case lCases[] = {{"a", false, true},      {"b", false, true},       {"c", true, false},
                           {"d", false, false},     {"d", true, true},        {"e", true, true},
                           {"e", false, false},     {"f", false, true},       {"g", true, false},
                           {"h", true, false},      {"i", false, true},       {"j", true, false},
                           {"missing", true, true}, {"missing", false, false}};
    for (const Case& lCase : lCases)
        EXPECT_EQ(XmlHelper::getBoolProp(lDoc.mRoot, lCase.mName, lCase.mDefault), lCase.mExpected)
            << lCase.mName << " default " << lCase.mDefault;
}

TEST(XmlHelper, NumberAttributesNeedOneLeadingValue)
{
    // Integers are read from the front and the rest is ignored: '12abc' gives 12 and '2.5' gives
    // 2. Text with no leading number, or one too large for an int such as 99999999999, gives the
    // default.
    Doc lDoc("<r a='abc' b='12abc' c=' -7' d='99999999999' e='' f='2.5' g='x1' h='-0.125e1' i='+3'/>");
    ASSERT_NE(lDoc.mRoot, nullptr);
    struct IntCase
    {
        const char* mName;
        int mExpected;
    };
    const IntCase lInts[] = {{"a", -1}, {"b", 12}, {"c", -7}, {"d", -1},
                             {"e", -1}, {"f", 2},  {"i", 3},  {"zz", -1}};
    for (const IntCase& lCase : lInts)
        EXPECT_EQ(XmlHelper::getIntProp(lDoc.mRoot, lCase.mName, -1), lCase.mExpected) << lCase.mName;

    struct FloatCase
    {
        const char* mName;
        float mExpected;
    };
    // -0.125e1 is -1.25. The expected values are exact in binary, so comparing floats for equality
    // is sound here.
    const FloatCase lFloats[] = {{"f", 2.5f}, {"h", -1.25f}, {"b", 12.0f},
                                 {"g", 9.0f}, {"e", 9.0f},   {"zz", 9.0f}};
    for (const FloatCase& lCase : lFloats)
        EXPECT_EQ(XmlHelper::getFloatProp(lDoc.mRoot, lCase.mName, 9.0f), lCase.mExpected) << lCase.mName;
}

TEST(XmlHelper, StringAttributesFallBackToTheDefaultOrEmpty)
{
    Doc lDoc("<r name='a &amp; b' empty=''/>");
    ASSERT_NE(lDoc.mRoot, nullptr);
    EXPECT_STREQ(XmlHelper::getStringProp(lDoc.mRoot, "name").Buffer(), "a & b");
    // An attribute that is present but empty is not missing, so its default is not used.
    EXPECT_STREQ(XmlHelper::getStringProp(lDoc.mRoot, "empty", "dflt").Buffer(), "");
    EXPECT_STREQ(XmlHelper::getStringProp(lDoc.mRoot, "missing", "dflt").Buffer(), "dflt");
    // A null default still yields a readable empty string.
    EXPECT_STREQ(XmlHelper::getStringProp(lDoc.mRoot, "missing", nullptr).Buffer(), "");
    EXPECT_TRUE(XmlHelper::hasProp(lDoc.mRoot, "empty"));
    EXPECT_FALSE(XmlHelper::hasProp(lDoc.mRoot, "missing"));

    // Setting replaces the value of an existing attribute and creates one that is absent.
    EXPECT_TRUE(XmlHelper::setStringProp(lDoc.mRoot, "name", "changed"));
    EXPECT_TRUE(XmlHelper::setStringProp(lDoc.mRoot, "added", "new"));
    EXPECT_STREQ(XmlHelper::getStringProp(lDoc.mRoot, "name").Buffer(), "changed");
    EXPECT_STREQ(XmlHelper::getStringProp(lDoc.mRoot, "added").Buffer(), "new");
}

TEST(XmlHelper, FindFirstChildSkipsTextAndCommentsAndIgnoresCase)
{
    // Two elements match when case is ignored; the first in document order, id 1, must win over
    // the comment before it and the exact spelling after it.
    Doc lDoc("<Root>text<!--bindings--><other/><Bindings id='1'/><bindings id='2'/></Root>");
    ASSERT_NE(lDoc.mRoot, nullptr);
    xmlNode* lFound = XmlHelper::findFirstChild(lDoc.mRoot, "bindings");
    ASSERT_NE(lFound, nullptr);
    EXPECT_STREQ(XmlHelper::getStringProp(lFound, "id").Buffer(), "1");
    // Only nodes below the start are candidates here, whereas findFirstNode further down also
    // accepts the start node itself.
    EXPECT_EQ(XmlHelper::findFirstChild(lDoc.mRoot, "root"), nullptr);
    // libxml2 names every comment node "comment", so a search by name alone would wrongly find
    // one.
    EXPECT_EQ(XmlHelper::findFirstChild(lDoc.mRoot, "comment"), nullptr);
    EXPECT_EQ(XmlHelper::findFirstChild(lDoc.mRoot, "missing"), nullptr);

    EXPECT_EQ(XmlHelper::findFirstNode(lDoc.mRoot, "ROOT"), lDoc.mRoot);
    EXPECT_EQ(XmlHelper::findFirstNode(lDoc.mRoot, "BINDINGS"), lFound);

    EXPECT_TRUE(XmlHelper::isTag(lDoc.mRoot, "root"));
    EXPECT_FALSE(XmlHelper::isTag(lDoc.mRoot, "other"));
    // The node type plays no part.
    EXPECT_TRUE(XmlHelper::isTag(lDoc.mRoot->children, "text"));
}

// Travels through recurseRead's untyped user pointer: collects node names in visiting order and
// holds the answer Record gives about going deeper.
struct Visits
{
    std::vector<std::string> mNames;
    bool mDescend;
};

// The result decides whether the walk enters the node's children. Refusing "skip" hides what is
// below it but does not end the walk.
bool Record(xmlNode* pNode, void* pUserData)
{
    Visits* lVisits = static_cast<Visits*>(pUserData);
    lVisits->mNames.push_back(reinterpret_cast<const char*>(pNode->name));
    return lVisits->mDescend && !XmlHelper::isTag(pNode, "skip");
}

TEST(XmlHelper, RecurseReadVisitsEveryNodeInDocumentOrderUnlessRefused)
{
    Doc lDoc("<a><b>t<c/></b><!--n--><skip><d/></skip><e/></a>");
    ASSERT_NE(lDoc.mRoot, nullptr);

    Visits lAll = {{}, true};
    XmlHelper::recurseRead(lDoc.mRoot, Record, &lAll);
    // "d" is absent because its parent was refused, yet the sibling "e" after that parent is still
    // visited.
    const std::vector<std::string> lExpected = {"a", "b", "text", "c", "comment", "skip", "e"};
    EXPECT_EQ(lAll.mNames, lExpected);

    // Refusing at the root leaves the root as the only visit.
    Visits lRootOnly = {{}, false};
    XmlHelper::recurseRead(lDoc.mRoot, Record, &lRootOnly);
    EXPECT_EQ(lRootOnly.mNames.size(), 1u);
}

TEST(XmlHelper, RecurseReadSeesEntityReferencesButNotTheirDeclarations)
{
    // Entities that refer to each other link their declarations into a ring.
    Doc lDoc("<!DOCTYPE a [<!ENTITY one 'x'><!ENTITY two '&one;&one;'>]><a>&two;<b/></a>");
    ASSERT_NE(lDoc.mRoot, nullptr);
    // Without XML_PARSE_NOENT the parser keeps the reference as a node. Had it been replaced by
    // text, the walk below would prove nothing about references.
    ASSERT_EQ(lDoc.mRoot->children->type, XML_ENTITY_REF_NODE);

    Visits lAll = {{}, true};
    XmlHelper::recurseRead(lDoc.mRoot, Record, &lAll);
    // The reference counts as one visit under its own name, and the walk goes on to "b" without
    // entering the declaration that the reference's child pointer leads to.
    const std::vector<std::string> lExpected = {"a", "two", "b"};
    EXPECT_EQ(lAll.mNames, lExpected);
}

bool CountVisit(xmlNode*, void* pUserData)
{
    ++*static_cast<long*>(pUserData);
    return true;
}

// A walk that called itself once per level would need a million nested calls, so this passes only
// if the depth is not carried on the call stack.
TEST(XmlHelper, RecurseReadWalksNestingFarDeeperThanTheCallStack)
{
    // The caller lifted the parser's depth limit; the walk must still finish.
    const int lDepth = 1000000;
    std::string lText;
    // Each level takes seven characters, three for the opening tag and four for the closing one.
    lText.reserve(7 * lDepth);
    for (int i = 0; i < lDepth; ++i)
        lText += "<a>";
    for (int i = 0; i < lDepth; ++i)
        lText += "</a>";
    Doc lDoc(lText.c_str(), XML_PARSE_HUGE);
    ASSERT_NE(lDoc.mRoot, nullptr);
    long lVisits = 0;
    XmlHelper::recurseRead(lDoc.mRoot, CountVisit, &lVisits);
    EXPECT_EQ(lVisits, lDepth);
}

TEST(XmlHelper, RecurseReadStaysInsideTheNodeItStartsFrom)
{
    Doc lDoc("<a><b><c/>t</b><d><e/></d></a>");
    ASSERT_NE(lDoc.mRoot, nullptr);
    Visits lFromB = {{}, true};
    // "b" has a sibling "d". After the last child of "b" the walk must stop rather than climb and
    // move on to that sibling.
    XmlHelper::recurseRead(lDoc.mRoot->children, Record, &lFromB);
    const std::vector<std::string> lExpected = {"b", "c", "text"};
    EXPECT_EQ(lFromB.mNames, lExpected);
}

TEST_F(XmlFiles, MissingFileGivesNullAndAMessage)
{
    const std::string lPath = PathOf("missing.xml");
    ::testing::internal::CaptureStdout();
    xmlNode* lRoot = XmlHelper::getFileRootNode(lPath.c_str(), XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    // Fetched before the checks, because a failing check prints to standard output too and would
    // be captured with the message.
    const std::string lOutput = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(lRoot, nullptr);
    EXPECT_EQ(lOutput, "Error: Cannot read file " + lPath + "\n");
}

// The comment ahead of the element is a child of the document as well, so the root cannot simply
// be the document's first child.
TEST_F(XmlFiles, FileRootIsTheDocumentElement)
{
    const std::string lPath = PathOf("doc.xml");
    Write(lPath, "<?xml version='1.0'?>\n<!-- lead -->\n<top x='1'><child/></top>\n");
    xmlNode* lRoot = XmlHelper::getFileRootNode(lPath.c_str());
    ASSERT_NE(lRoot, nullptr);
    EXPECT_TRUE(XmlHelper::isTag(lRoot, "top"));
    EXPECT_EQ(XmlHelper::getIntProp(lRoot, "x", 0), 1);
    XmlHelper::freeXmlDoc(lRoot);

    // A context passed in stays the caller's: the helper parses with it, and the test frees it
    // afterwards.
    xmlParserCtxt* lContext = xmlNewParserCtxt();
    lRoot = XmlHelper::getFileRootNode(lPath.c_str(), 0, lContext);
    ASSERT_NE(lRoot, nullptr);
    EXPECT_NE(XmlHelper::findFirstChild(lRoot, "child"), nullptr);
    // The document itself is accepted here as well as its root node.
    XmlHelper::freeXmlDoc(lRoot->doc);
    xmlFreeParserCtxt(lContext);
}

// An unclosed element, an empty text and a null pointer all give null. Unlike a missing file, none
// of them prints a message.
TEST(XmlHelper, MalformedTextGivesNullSilently)
{
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(XmlHelper::getBufferRootNode("<a><b></a>", XML_PARSE_NOERROR | XML_PARSE_NOWARNING), nullptr);
    EXPECT_EQ(XmlHelper::getBufferRootNode("", XML_PARSE_NOERROR | XML_PARSE_NOWARNING), nullptr);
    EXPECT_EQ(XmlHelper::getBufferRootNode(nullptr), nullptr);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
}

// The content is a libxml2 allocation, so it is copied and then released with xmlFree. Entity
// references are expanded in it, so a loaded entity's text would show even where the tree kept
// only the reference.
std::string TextOf(xmlNode* pNode)
{
    xmlChar* lContent = xmlNodeGetContent(pNode);
    std::string lText = lContent ? reinterpret_cast<const char*>(lContent) : "";
    xmlFree(lContent);
    return lText;
}

TEST_F(XmlFiles, ExternalEntitiesAndDtdsAreNeverLoaded)
{
    const std::string lSecret = PathOf("secret.txt");
    Write(lSecret, "TOPSECRET");
    const std::string lDtd = PathOf("ext.dtd");
    Write(lDtd, "<!ATTLIST r extra CDATA 'FROMDTD'>");
    // If loaded, the DTD would give r a default attribute "extra", and the entity would put the
    // other file's text inside r. The checks look for these two traces.
    const std::string lText =
        "<!DOCTYPE r SYSTEM 'file://" + lDtd + "' [<!ENTITY x SYSTEM 'file://" + lSecret + "'>]><r>&x;</r>";
    // The caller asks for substitution, DTD loading, default attributes and validation all at
    // once, so the checks hold only if the helper overrides these options.
    const int lAsked = XML_PARSE_NOENT | XML_PARSE_DTDLOAD | XML_PARSE_DTDATTR | XML_PARSE_DTDVALID |
                       XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
    Doc lDoc(lText.c_str(), lAsked);
    ASSERT_NE(lDoc.mRoot, nullptr);
    EXPECT_EQ(TextOf(lDoc.mRoot).find("TOPSECRET"), std::string::npos);
    EXPECT_FALSE(XmlHelper::hasProp(lDoc.mRoot, "extra"));

    const std::string lFile = PathOf("doc.xml");
    Write(lFile, lText);
    xmlNode* lRoot = XmlHelper::getFileRootNode(lFile.c_str(), lAsked);
    ASSERT_NE(lRoot, nullptr);
    EXPECT_EQ(TextOf(lRoot).find("TOPSECRET"), std::string::npos);
    EXPECT_FALSE(XmlHelper::hasProp(lRoot, "extra"));
    XmlHelper::freeXmlDoc(lRoot);
}

// Notes whether every load, the document's own included, had the network switched off.
xmlExternalEntityLoader gsPreviousLoader = nullptr;
// Starts true and is only ever cleared, so a single load with the network allowed decides the
// result.
bool gsEveryLoadWithoutNetwork = true;
// Shows that loads took place at all; without it the flag above would also stay true if the loader
// had never been called.
int gsLoads = 0;

// libxml2's loader callback carries no user data, hence the globals. It passes each request on, so
// gsPreviousLoader must be set before this is installed.
xmlParserInput* NotingLoader(const char* pUrl, const char* pId, xmlParserCtxt* pContext)
{
    ++gsLoads;
    if (!pContext || !(pContext->options & XML_PARSE_NONET))
        gsEveryLoadWithoutNetwork = false;
    return gsPreviousLoader(pUrl, pId, pContext);
}

TEST_F(XmlFiles, AContextSetUpToLoadEntitiesStillReadsSafely)
{
    const std::string lSecret = PathOf("secret.txt");
    Write(lSecret, "TOPSECRET");
    const std::string lText = "<!DOCTYPE r [<!ENTITY x SYSTEM 'file://" + lSecret + "'>]><r>&x;</r>";
    const std::string lFile = PathOf("doc.xml");
    Write(lFile, lText);

    // The context's owner asked it to substitute and load before.
    xmlParserCtxt* lContext = xmlNewParserCtxt();
    // Options set on a context stay with it, so the helper has to clear these and not merely add
    // its own.
    xmlCtxtUseOptions(lContext, XML_PARSE_NOENT | XML_PARSE_DTDLOAD | XML_PARSE_DTDVALID);
    gsPreviousLoader = xmlGetExternalEntityLoader();
    xmlSetExternalEntityLoader(NotingLoader);
    const int lQuiet = XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
    // File and buffer reads alternate twice on one context, so state left behind by one call would
    // show in the next.
    for (int lRound = 0; lRound < 2; ++lRound)
    {
        xmlNode* lRoot = XmlHelper::getFileRootNode(lFile.c_str(), lQuiet, lContext);
        ASSERT_NE(lRoot, nullptr);
        EXPECT_EQ(TextOf(lRoot).find("TOPSECRET"), std::string::npos) << lRound;
        XmlHelper::freeXmlDoc(lRoot);

        lRoot = XmlHelper::getBufferRootNode(lText.c_str(), lQuiet, lContext);
        ASSERT_NE(lRoot, nullptr);
        EXPECT_EQ(TextOf(lRoot).find("TOPSECRET"), std::string::npos) << lRound;
        XmlHelper::freeXmlDoc(lRoot);
    }
    // The loader is shared by the whole process and has to be put back for the tests that follow.
    xmlSetExternalEntityLoader(gsPreviousLoader);
    xmlFreeParserCtxt(lContext);
    // Each of the two file reads opens its document through the loader, which gives at least two
    // loads.
    EXPECT_GE(gsLoads, 2);
    EXPECT_TRUE(gsEveryLoadWithoutNetwork);
}

TEST_F(XmlFiles, WriterBuildsAnIndentedEscapedUtf8Document)
{
    const std::string lPath = PathOf("out.xml");
    // This libxml2 global is switched off first: the writer must indent all the same, and the
    // value must still be 0 after the writer is gone.
    xmlIndentTreeOutput = 0;
    {
        EasyXmlWriter lWriter;
        EXPECT_TRUE(lWriter.IsGood());
        EXPECT_TRUE(lWriter.StartElement("root"));
        EXPECT_TRUE(lWriter.AddAttr("version", "1.2"));
        // WriteElement returns nothing, so its success can be seen only through IsGood. It opens
        // and closes its own element, leaving "root" as the open one.
        lWriter.WriteElement("note", "a < b & c");
        EXPECT_TRUE(lWriter.StartElement("child"));
        EXPECT_TRUE(lWriter.AddAttr("q", "\"x\" & <y>"));
        EXPECT_TRUE(lWriter.WriteContent("caf\xc3\xa9 & more"));
        // Closes "child"; the next call closes "root" and empties the stack.
        EXPECT_TRUE(lWriter.EndElement());
        EXPECT_TRUE(lWriter.EndElement());
        // Written after the root was closed: lands under the root.
        lWriter.WriteElement("late", nullptr);
        EXPECT_TRUE(lWriter.IsGood());
        EXPECT_TRUE(lWriter.Save(lPath.c_str()));
    }
    EXPECT_EQ(xmlIndentTreeOutput, 0);

    const std::string lText = Read(lPath);
    // rfind limited to position 0 tests that the text starts with this declaration.
    EXPECT_EQ(lText.rfind("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n", 0), 0u) << lText;
    EXPECT_NE(lText.find("<note>a &lt; b &amp; c</note>"), std::string::npos) << lText;
    // Two spaces are one level of indentation below the root.
    EXPECT_NE(lText.find("\n  <child"), std::string::npos) << lText;
    EXPECT_NE(lText.find("caf\xc3\xa9 &amp; more"), std::string::npos) << lText;

    // Parsing the file again must undo the escaping and return the strings exactly as they were
    // given.
    xmlNode* lRoot = XmlHelper::getFileRootNode(lPath.c_str());
    ASSERT_NE(lRoot, nullptr);
    EXPECT_TRUE(XmlHelper::isTag(lRoot, "root"));
    EXPECT_STREQ(XmlHelper::getStringProp(lRoot, "version").Buffer(), "1.2");
    EXPECT_EQ(TextOf(XmlHelper::findFirstChild(lRoot, "note")), "a < b & c");
    xmlNode* lChild = XmlHelper::findFirstChild(lRoot, "child");
    EXPECT_EQ(TextOf(lChild), "caf\xc3\xa9 & more");
    EXPECT_STREQ(XmlHelper::getStringProp(lChild, "q").Buffer(), "\"x\" & <y>");
    EXPECT_NE(XmlHelper::findFirstChild(lRoot, "late"), nullptr);
    XmlHelper::freeXmlDoc(lRoot);
}

TEST_F(XmlFiles, AFailedStepStopsTheWriterForGood)
{
    const std::string lPath = PathOf("never.xml");
    EasyXmlWriter lWriter;
    // Nothing is open, so this fails and marks the writer as failed. Each later step is then
    // refused, even StartElement, which succeeds on a fresh writer.
    EXPECT_FALSE(lWriter.EndElement());
    EXPECT_FALSE(lWriter.IsGood());
    EXPECT_FALSE(lWriter.StartElement("root"));
    EXPECT_FALSE(lWriter.AddAttr("a", "b"));
    EXPECT_FALSE(lWriter.WriteContent("text"));
    lWriter.WriteElement("x", "y");
    EXPECT_FALSE(lWriter.IsGood());
    EXPECT_FALSE(lWriter.Save(lPath.c_str()));
    EXPECT_FALSE(fs::exists(lPath));
}

TEST_F(XmlFiles, StepsThatNeedAnOpenElementFailOnAnEmptyStack)
{
    struct Step
    {
        const char* mName;
        bool (*mRun)(EasyXmlWriter&);
    };
    const Step lSteps[] = {
        {"AddAttr", [](EasyXmlWriter& w) { return w.AddAttr("a", "b"); }},
        {"WriteContent", [](EasyXmlWriter& w) { return w.WriteContent("text"); }},
        {"EndElement", [](EasyXmlWriter& w) { return w.EndElement(); }},
    };
    for (const Step& lStep : lSteps)
    {
        // A new writer for each step, since a failure is permanent and would otherwise make the
        // following steps fail for the wrong reason.
        EasyXmlWriter lWriter;
        EXPECT_FALSE(lStep.mRun(lWriter)) << lStep.mName;
        EXPECT_FALSE(lWriter.IsGood()) << lStep.mName;
    }
}

TEST_F(XmlFiles, TextThatCannotBeReadBackStopsTheWriter)
{
    struct Step
    {
        const char* mName;
        bool (*mRun)(EasyXmlWriter&, const char*);
    };
    const Step lSteps[] = {
        {"WriteElement",
         [](EasyXmlWriter& w, const char* t)
         {
             // This step reports through IsGood, which lets all three steps share one signature.
             w.WriteElement("e", t);
             return w.IsGood();
         }},
        {"WriteContent", [](EasyXmlWriter& w, const char* t) { return w.WriteContent(t); }},
        {"AddAttr", [](EasyXmlWriter& w, const char* t) { return w.AddAttr("a", t); }},
    };
    // The first four are not well-formed UTF-8. The last two are, but contain characters that XML
    // 1.0 does not allow.
    const char* const lBadTexts[] = {"x \xff y",     "\xc3",      "\xc0\xaf",
                                     "\xed\xa0\x80", "bell \x07", "\xef\xbf\xbe"};
    const std::string lPath = PathOf("bad.xml");
    for (const Step& lStep : lSteps)
    {
        for (const char* lText : lBadTexts)
        {
            EasyXmlWriter lWriter;
            // With an element open, neither an empty stack nor a missing root can be the cause of
            // the failures below.
            ASSERT_TRUE(lWriter.StartElement("root"));
            EXPECT_FALSE(lStep.mRun(lWriter, lText)) << lStep.mName << " " << lText;
            EXPECT_FALSE(lWriter.Save(lPath.c_str())) << lStep.mName;
            EXPECT_FALSE(fs::exists(lPath));
        }
        // Tabs, line breaks and characters of every length are fine.
        EasyXmlWriter lWriter;
        ASSERT_TRUE(lWriter.StartElement("root"));
        EXPECT_TRUE(lStep.mRun(lWriter, "a\tb\r\nc \xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80")) << lStep.mName;
        EXPECT_TRUE(lWriter.Save(lPath.c_str())) << lStep.mName;
        xmlNode* lRoot = XmlHelper::getFileRootNode(lPath.c_str());
        EXPECT_NE(lRoot, nullptr) << lStep.mName;
        XmlHelper::freeXmlDoc(lRoot);
        // Clears the good file so that the next step's checks for an absent file start without
        // one.
        fs::remove(lPath);
    }
}

TEST_F(XmlFiles, SaveNeedsARoot)
{
    const std::string lPath = PathOf("noroot.xml");
    EasyXmlWriter lWriter;
    // Saving without a root is refused but, unlike a failed step, does not stop the writer.
    EXPECT_FALSE(lWriter.Save(lPath.c_str()));
    EXPECT_TRUE(lWriter.IsGood());
    EXPECT_FALSE(fs::exists(lPath));
}

TEST(EasyXmlWriter, SetRootNodeKeepsTheFirstRoot)
{
    EasyXmlWriter lWriter;
    xmlNode* lFirst = nullptr;
    // The first node created becomes the document's root by itself and is handed back through the
    // last argument.
    EXPECT_TRUE(lWriter.CreateNewNode("first", "1", lFirst));
    ASSERT_NE(lFirst, nullptr);
    EXPECT_EQ(lFirst->doc->children, lFirst);
    xmlNode* lOther = xmlNewDocNode(lFirst->doc, nullptr, reinterpret_cast<const xmlChar*>("other"), nullptr);
    // Reports success although the existing root is kept, since the writer does have a root
    // afterwards.
    EXPECT_TRUE(lWriter.SetRootNode(lOther));
    EXPECT_EQ(xmlDocGetRootElement(lFirst->doc), lFirst);
    // The node was never linked into the tree, so freeing the document would not release it.
    xmlFreeNode(lOther);

    // With no root, a null element leaves the writer without one: it fails.
    EasyXmlWriter lEmpty;
    EXPECT_FALSE(lEmpty.SetRootNode(nullptr));
    EXPECT_FALSE(lEmpty.IsGood());
}
} // namespace
