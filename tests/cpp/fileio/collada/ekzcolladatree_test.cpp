// The COLLADA reader's document tree against the parser's own tree of the same file: the same
// nodes, names, texts and attributes, whichever way the tree was built.
#include "ekzsdk/fileio/collada/internal/ekzcolladatree.h"

#include <gtest/gtest.h>
#include <libxml/parser.h>

#include <dirent.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{
const int kOptions =
    XML_PARSE_HUGE | XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_COMPACT;

std::string Text(const xmlChar* pText)
{
    return pText ? reinterpret_cast<const char*>(pText) : "<null>";
}

// Describes the first difference between two node lists, or gives "". Walked without recursion:
// hostile documents nest deep.
std::string Compare(const xmlNode* pOurs, const xmlNode* pTheirs)
{
    struct Lists
    {
        const xmlNode* mOurs;
        const xmlNode* mTheirs;
    };
    std::vector<Lists> lPending{{pOurs, pTheirs}};
    while (!lPending.empty())
    {
        const xmlNode* lOurs = lPending.back().mOurs;
        const xmlNode* lTheirs = lPending.back().mTheirs;
        lPending.pop_back();
        const std::string lDepth = "depth " + std::to_string(lPending.size()) + " ";
        for (; lOurs && lTheirs; lOurs = lOurs->next, lTheirs = lTheirs->next)
        {
            const std::string lWhere = lDepth + Text(lTheirs->name);
            if (lOurs->type != lTheirs->type)
                return lWhere + " type " + std::to_string(lOurs->type) +
                       " != " + std::to_string(lTheirs->type);
            if (Text(lOurs->name) != Text(lTheirs->name))
                return lWhere + " name " + Text(lOurs->name);
            // A document type is the parser's own in both trees, and holds no text.
            if (lOurs->type == XML_DTD_NODE)
                continue;
            if (lOurs->type != XML_ELEMENT_NODE && Text(lOurs->content) != Text(lTheirs->content))
                return lWhere + " content \"" + Text(lOurs->content) + "\" != \"" + Text(lTheirs->content) +
                       "\"";
            if (lOurs->type != XML_ELEMENT_NODE)
                continue;
            const xmlAttr* lOursAttribute = lOurs->properties;
            const xmlAttr* lTheirsAttribute = lTheirs->properties;
            for (; lOursAttribute && lTheirsAttribute;
                 lOursAttribute = lOursAttribute->next, lTheirsAttribute = lTheirsAttribute->next)
            {
                const std::string lAttribute = lWhere + "@" + Text(lTheirsAttribute->name);
                if (Text(lOursAttribute->name) != Text(lTheirsAttribute->name) ||
                    !lOursAttribute->ns != !lTheirsAttribute->ns)
                    return lAttribute + " name or namespace";
                if (lOursAttribute->parent != lOurs)
                    return lAttribute + " parent";
                xmlChar* lOursValue = xmlNodeListGetString(lOursAttribute->doc, lOursAttribute->children, 1);
                xmlChar* lTheirsValue =
                    xmlNodeListGetString(lTheirsAttribute->doc, lTheirsAttribute->children, 1);
                xmlChar* lOursProp = xmlGetProp(lOurs, lTheirsAttribute->name);
                xmlChar* lTheirsProp = xmlGetProp(lTheirs, lTheirsAttribute->name);
                const bool lSame =
                    Text(lOursValue) == Text(lTheirsValue) && Text(lOursProp) == Text(lTheirsProp);
                xmlFree(lOursValue);
                xmlFree(lTheirsValue);
                xmlFree(lOursProp);
                xmlFree(lTheirsProp);
                if (!lSame)
                    return lAttribute + " value";
            }
            if (!lOursAttribute != !lTheirsAttribute)
                return lWhere + " attribute count";
            for (const xmlNode* lChild = lOurs->children; lChild; lChild = lChild->next)
                if (lChild->parent != lOurs || (lChild->next && lChild->next->prev != lChild) ||
                    (!lChild->next && lOurs->last != lChild))
                    return lWhere + " links";
            lPending.push_back({lOurs->children, lTheirs->children});
        }
        if (!lOurs != !lTheirs)
            return lDepth + "child count";
    }
    return "";
}

// The text of every element, as the reader reads it, in document order.
std::string Contents(const xmlNode* pRoot)
{
    std::string lTexts;
    for (const xmlNode* lNode = pRoot; lNode;)
    {
        if (lNode->type == XML_ELEMENT_NODE && (!lNode->children || !lNode->children->children))
        {
            xmlChar* lContent = xmlNodeGetContent(lNode);
            lTexts += Text(lContent) + "|";
            xmlFree(lContent);
        }
        if (lNode->type == XML_ELEMENT_NODE && lNode->children)
            lNode = lNode->children;
        else
        {
            while (lNode && !lNode->next)
                lNode = lNode->parent && lNode->parent->type == XML_ELEMENT_NODE ? lNode->parent : nullptr;
            lNode = lNode ? lNode->next : nullptr;
        }
    }
    return lTexts;
}

class ColladaTreeTest : public ::testing::Test
{
protected:
    ~ColladaTreeTest() override
    {
        for (const std::string& lPath : mFiles)
            std::remove(lPath.c_str());
    }

    std::string Write(const std::string& pText)
    {
        const std::string lPath = std::string(::testing::TempDir()) + "ekz-collada-tree-" +
                                  std::to_string(getpid()) + "-" + std::to_string(mFiles.size()) + ".dae";
        std::ofstream(lPath, std::ios::binary) << pText;
        mFiles.push_back(lPath);
        return lPath;
    }

    // Parses the file both ways; "" when the trees agree, or when both refuse it.
    static std::string Agree(const std::string& pPath, bool* pOwnTree = nullptr)
    {
        std::unique_ptr<EkzColladaTree> lOurs(EkzColladaTree::Parse(pPath.c_str()));
        xmlDoc* lTheirs = xmlReadFile(pPath.c_str(), nullptr, kOptions);
        if (pOwnTree)
            *pOwnTree = lOurs && lOurs->IsOwnTree();
        std::string lDifference;
        if (!lOurs || !lTheirs)
        {
            // Only a document that declares entities is parsed by the parser and still refused.
            if (lOurs)
                lDifference = "accepted what the parser refuses";
        }
        else
        {
            if (!lOurs->GetRootElement() != !xmlDocGetRootElement(lTheirs))
                lDifference = "root element";
            else
                lDifference = Compare(lOurs->GetDocument()->children, lTheirs->children);
            if (lDifference.empty() &&
                Contents(lOurs->GetRootElement()) != Contents(xmlDocGetRootElement(lTheirs)))
                lDifference = "element texts";
        }
        if (lTheirs)
            xmlFreeDoc(lTheirs);
        return lDifference;
    }

    std::vector<std::string> mFiles;
};

TEST_F(ColladaTreeTest, DocumentsGiveTheParsersTreeWhicheverWayTheyAreBuilt)
{
    const std::string kHead = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
    const std::string kLong(100000, '7');
    const struct
    {
        std::string mText;
        bool mOwnTree;
    } kCases[] = {
        {kHead + "<COLLADA xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" version=\"1.4.1\">\n  "
                 "<asset/>\n"
                 "<node id=\"a\" name=\"\"><translate sid=\"t\">1 2 3</translate>\n<p>  "
                 "</p><q></q></node></COLLADA>",
         true},
        // Comments, instructions and character data among texts, which join only their own kind.
        {kHead + "<!-- before --><?keep this?><r>a<!--c-->b<![CDATA[<x>]]><![CDATA[y]]>c<?pi data?>d<e/>f</r>"
                 "<!-- after -->",
         true},
        // Predefined entities and character references in texts come through decoded.
        {kHead + "<r>&lt;&amp;&gt;&quot;&apos; &#65;&#x42;\xc3\xa9<s>x&amp;y</s></r>", true},
        // A long text arrives in many pieces.
        {kHead + "<r><float_array count=\"1\">" + kLong + " " + kLong + "</float_array><t>" + kLong +
             "&amp;" + kLong + "</t></r>",
         true},
        // Prefixed attributes belong to their namespace; line ends and tabs in values.
        {kHead + "<r xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:schemaLocation=\"x\" "
                 "xml:lang=\"en\" v=\"a\tb\nc\"/>",
         true},
        // References in attribute values, prefixed elements and document types take the parser's tree.
        {kHead + "<r a=\"x&amp;y\" b=\"&#65;\"/>", false},
        {kHead + "<c:r xmlns:c=\"urn:c\"><c:s/></c:r>", false},
        {kHead + "<!DOCTYPE r [<!ATTLIST r d CDATA \"default\">]><r><s/></r>", false},
        // Refused both ways: not well formed, and entity declarations.
        {kHead + "<r><s></r>", false},
        {kHead + "<!DOCTYPE r [<!ENTITY e \"text\">]><r>&e;</r>", false},
        {"", false},
        {kHead + "<r/><r/>", false},
    };
    for (const auto& lCase : kCases)
    {
        bool lOwnTree = false;
        const std::string lText = lCase.mText.substr(0, 160);
        EXPECT_EQ(Agree(Write(lCase.mText), &lOwnTree), "") << lText;
        EXPECT_EQ(lOwnTree, lCase.mOwnTree) << lText;
    }
    // A document that declares an entity is refused, however the entity is used.
    EXPECT_EQ(EkzColladaTree::Parse(Write(kHead + "<!DOCTYPE r [<!ENTITY e \"t\">]><r/>").c_str()), nullptr);
    const std::unique_ptr<EkzColladaTree> lPlain(EkzColladaTree::Parse(Write(kHead + "<r/>").c_str()));
    ASSERT_TRUE(lPlain);
    EXPECT_TRUE(lPlain->IsOwnTree());
    EXPECT_EQ(EkzColladaTree::Parse(nullptr), nullptr);
}

TEST_F(ColladaTreeTest, TheHostileRegressionDocumentsGiveTheParsersTree)
{
    const std::string lFolder = std::string(EKZ_TEST_DATA_DIR) + "/../fuzz/regressions/collada";
    DIR* lDirectory = opendir(lFolder.c_str());
    ASSERT_TRUE(lDirectory) << lFolder;
    int lFiles = 0;
    while (const dirent* lEntry = readdir(lDirectory))
    {
        if (lEntry->d_name[0] == '.')
            continue;
        const std::string lPath = lFolder + "/" + lEntry->d_name;
        EXPECT_EQ(Agree(lPath), "") << lEntry->d_name;
        ++lFiles;
    }
    closedir(lDirectory);
    EXPECT_GT(lFiles, 0);
}
// An element comes with its attributes, their texts and values in one area: areas bigger than
// a block, many attributes, empty values and prefixed ones, next to small elements and texts.
TEST_F(ColladaTreeTest, ElementsWithLargeOrManyAttributesGiveTheParsersTree)
{
    const std::string kHead = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
    const std::string kLong(70000, 'v');
    std::string lMany = "<m";
    for (int i = 0; i < 300; ++i)
        lMany += " a" + std::to_string(i) + "=\"" + std::string(static_cast<size_t>(i % 7), 'x') + "\"";
    lMany += "/>";
    const std::string kCases[] = {
        kHead + "<r a=\"" + kLong + "\" b=\"\"><s c=\"1\"/>text<t d=\"" + kLong + kLong + "\" e=\"2\"/></r>",
        kHead + "<r xmlns:p=\"urn:p\"><s p:a=\"" + kLong + "\" b=\"c\" p:d=\"\"/>" + lMany + lMany + "</r>",
    };
    for (const std::string& lCase : kCases)
    {
        bool lOwnTree = false;
        EXPECT_EQ(Agree(Write(lCase), &lOwnTree), "") << lCase.substr(0, 160);
        EXPECT_TRUE(lOwnTree) << lCase.substr(0, 160);
    }
}
// The tree tells which elements have no transform among their children, so that the reader need
// not walk a node of many children: it must never say so of an element that has one, wherever the
// transform stands, and says nothing of the parser's tree or of another document's elements.
TEST_F(ColladaTreeTest, ElementsWithoutTransformChildrenAreKnownForTheOwnTreeOnly)
{
    const std::string kHead = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
    const struct
    {
        std::string mText;
        bool mOwnTree;
    } kCases[] = {
        {kHead + "<r><node id=\"a\"><translate>1 2 3</translate><instance_geometry url=\"#g\"/></node>\n"
                 "<node id=\"b\"><node id=\"c\"/><extra/><!-- late --><skew>1 0 0 1 0 0 0</skew></node>"
                 "<node id=\"d\"><node id=\"e\"><scale>2 2 2</scale></node>text</node>"
                 "<node id=\"f\"><rotate>0 0 1 5</rotate><matrix/><perspective/></node>"
                 "<node id=\"g\" translate=\"1\"><translated/><scal/><Scale/><s/><t/></node></r>",
         true},
        // Transform names at the top or in texts, comments and instructions name no child.
        {kHead + "<matrix><lookat/>translate<!--rotate--><?scale?></matrix>", true},
        {kHead + "<c:r xmlns:c=\"urn:c\"><node><translate/></node><node/></c:r>", false},
        {kHead + "<!DOCTYPE r [<!ATTLIST r d CDATA \"x\">]><r><node><scale/></node><node/></r>", false},
    };
    for (const auto& lCase : kCases)
    {
        const std::unique_ptr<EkzColladaTree> lTree(EkzColladaTree::Parse(Write(lCase.mText).c_str()));
        ASSERT_TRUE(lTree) << lCase.mText;
        ASSERT_EQ(lTree->IsOwnTree(), lCase.mOwnTree) << lCase.mText;
        int lKnown = 0;
        std::vector<const xmlNode*> lPending{lTree->GetRootElement()};
        while (!lPending.empty())
        {
            const xmlNode* lElement = lPending.back();
            lPending.pop_back();
            bool lHasTransform = false;
            for (const xmlNode* lChild = lElement->children; lChild; lChild = lChild->next)
            {
                if (lChild->type != XML_ELEMENT_NODE)
                    continue;
                lPending.push_back(lChild);
                for (const char* lTag : {"translate", "rotate", "scale", "matrix", "perspective", "skew"})
                    lHasTransform = lHasTransform || Text(lChild->name) == lTag;
            }
            const bool lKnownNone = lTree->HasNoTransformChild(lElement);
            EXPECT_EQ(lKnownNone, lCase.mOwnTree && !lHasTransform)
                << Text(lElement->name) << " line " << lElement->line << " of " << lCase.mText;
            lKnown += lKnownNone;
            // Texts and attributes are no elements.
            if (lElement->children && lElement->children->type != XML_ELEMENT_NODE)
            {
                EXPECT_FALSE(lTree->HasNoTransformChild(lElement->children));
            }
            if (lElement->properties)
            {
                EXPECT_FALSE(lTree->HasNoTransformChild(reinterpret_cast<const xmlNode*>(lElement->properties)));
            }
        }
        EXPECT_EQ(lKnown > 0, lCase.mOwnTree) << lCase.mText;
    }
    // The elements of another tree of the same text are not the record's own.
    const std::string lPath = Write(kHead + "<r><node/></r>");
    const std::unique_ptr<EkzColladaTree> lTree(EkzColladaTree::Parse(lPath.c_str()));
    const std::unique_ptr<EkzColladaTree> lOther(EkzColladaTree::Parse(lPath.c_str()));
    ASSERT_TRUE(lTree && lOther && lTree->IsOwnTree() && lOther->IsOwnTree());
    EXPECT_TRUE(lTree->HasNoTransformChild(lTree->GetRootElement()));
    EXPECT_FALSE(lTree->HasNoTransformChild(lOther->GetRootElement()));
    EXPECT_FALSE(lTree->HasNoTransformChild(nullptr));
}
} // namespace
