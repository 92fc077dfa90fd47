/*
 * Reads XML trees and attribute values through libxml2, and builds and saves new documents. The
 * read functions hand back the root node; the caller then owns the document behind it and releases
 * it through freeXmlDoc. EasyXmlWriter grows one document with a stack of open elements, whose top
 * receives new children, text and attributes. The first failure while building clears a flag in
 * its state, after which the building calls do nothing and Save refuses to write. Options for
 * reading pass through one filter, and text given to the writer through one character check.
 */
#include "ekzsdk/core/base/xmlHelper.h"

#include "ekzsdk/core/arch/ekzalloc.h"

#include <libxml/globals.h>
#include <libxml/entities.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

namespace
{
const xmlChar* X(const char* pText)
{
    return reinterpret_cast<const xmlChar*>(pText);
}

// Documents come from outside: never reach the network, never substitute entities and
// never load external DTDs (which also load external entities while validating).
int SafeParserOptions(int pParserOptions)
{
    // These four bits are taken out whatever the caller asks, and NONET is added: NOENT with
    // NOBLANKS comes out as NOBLANKS with NONET.
    const int lRefused = XML_PARSE_NOENT | XML_PARSE_DTDLOAD | XML_PARSE_DTDATTR | XML_PARSE_DTDVALID;
    return (pParserOptions & ~lRefused) | XML_PARSE_NONET;
}

// A context keeps the option bits of its earlier uses (the library only ever adds to them)
// and opens the file before applying new ones: start it from the safe set alone, so that
// network and entity refusals also hold for the file itself and for a reused context.
void RestrictContext(xmlParserCtxt* pContext, int pOptions)
{
    pContext->options = 0;
    xmlCtxtUseOptions(pContext, pOptions);
}

// A document without a root element is of no use to any caller, and would leak.
xmlNode* RootOf(xmlDoc* pDocument)
{
    if (!pDocument)
        return nullptr;
    xmlNode* lRoot = xmlDocGetRootElement(pDocument);
    if (!lRoot)
        xmlFreeDoc(pDocument);
    // From here on the caller reaches the document only through the node's doc field, which is
    // what freeXmlDoc uses.
    return lRoot;
}

// Text that a parser can read back: well-formed UTF-8 of characters that XML 1.0 allows.
// The library writes other bytes as they are, and the whole file would then be unreadable.
bool IsWritableText(const char* pText)
{
    if (!pText)
        return true;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(pText);
    while (*p)
    {
        // The first byte tells how many bytes follow and which of its own bits belong to the code.
        // For C3 A9, C3 leaves 3 with one byte to follow, and (3 << 6) | 0x29 gives 0xE9.
        unsigned int lCode = *p;
        int lFollow = 0;
        if (lCode < 0x80)
            lFollow = 0;
        else if ((lCode & 0xE0) == 0xC0)
            lFollow = 1, lCode &= 0x1F;
        else if ((lCode & 0xF0) == 0xE0)
            lFollow = 2, lCode &= 0x0F;
        else if ((lCode & 0xF8) == 0xF0)
            lFollow = 3, lCode &= 0x07;
        else
            return false;
        ++p;
        for (int i = 0; i < lFollow; ++i, ++p)
        {
            // The terminator fails this test as well, so text cut off inside a sequence is refused
            // before anything beyond its end is read.
            if ((*p & 0xC0) != 0x80)
                return false;
            lCode = (lCode << 6) | (*p & 0x3F);
        }
        // The smallest code that needs each number of following bytes. C0 80 decodes to 0, which
        // is below 0x80, so this overlong form is refused.
        static const unsigned int sSmallest[] = {0, 0x80, 0x800, 0x10000};
        if (lCode < sSmallest[lFollow])
            return false;
        // Refuses codes below 0x20 other than tab, line feed and carriage return, the surrogates
        // D800 to DFFF, and FFFE and FFFF.
        const bool lAllowed = lCode == 0x9 || lCode == 0xA || lCode == 0xD ||
                              (lCode >= 0x20 && lCode <= 0xD7FF) || (lCode >= 0xE000 && lCode <= 0xFFFD) ||
                              (lCode >= 0x10000 && lCode <= 0x10FFFF);
        if (!lAllowed)
            return false;
    }
    return true;
}

// The nodes a walk is inside of. Nesting is unbounded once a caller lifts the parser's
// limits, so the walk keeps them here rather than on the call stack.
class NodeStack
{
public:
    NodeStack() : mNodes(nullptr), mCount(0), mCapacity(0) {}
    ~NodeStack() { EkzFree(mNodes); }
    // A copy would free the same array a second time, so copying is ruled out.
    NodeStack(const NodeStack&) = delete;
    NodeStack& operator=(const NodeStack&) = delete;

    bool IsEmpty() const { return mCount == 0; }
    void Push(xmlNode* pNode)
    {
        if (mCount == mCapacity)
        {
            // Room grows 64, 128, 256 and so on. The first push hands EkzRealloc a null block, so
            // that function has to accept one.
            const size_t lCapacity = mCapacity ? mCapacity * 2 : 64;
            mNodes = static_cast<xmlNode**>(EkzRealloc(mNodes, EkzAllocSize(lCapacity, sizeof(xmlNode*))));
            // Raised only after the call above has returned, so a throw from it leaves the fields
            // as they were.
            mCapacity = lCapacity;
        }
        mNodes[mCount++] = pNode;
    }
    // Does not check for an empty stack: the caller must test IsEmpty first, as recurseRead does.
    xmlNode* Pop() { return mNodes[--mCount]; }

private:
    xmlNode** mNodes;
    size_t mCount;
    size_t mCapacity;
};

// Ignores case, so the tag "item" matches an element "ITEM", although XML itself tells the two
// apart. A null node, name or tag matches nothing.
bool NameIs(const xmlNode* pNode, const char* pTag)
{
    return pNode && pNode->name && pTag && xmlStrcasecmp(pNode->name, X(pTag)) == 0;
}
} // namespace

// ---------------------------------------------------------------------------
// XmlHelper

void XmlHelper::Error(const char* pFormat, const char* pArg1, const char* pArg2)
{
    // The format goes straight to printf, so it has to be a fixed text with at most two %s; names
    // and paths belong in the arguments. Output goes to standard output.
    std::printf("Error: ");
    std::printf(pFormat, pArg1, pArg2);
    std::printf("\n");
}

xmlNode* XmlHelper::getFileRootNode(const char* pPath, int pParserOptions, xmlParserCtxt* pContext)
{
    if (!pPath)
        return nullptr;
    const int lOptions = SafeParserOptions(pParserOptions);
    if (pContext)
        RestrictContext(pContext, lOptions);
    xmlDoc* lDocument = pContext ? xmlCtxtReadFile(pContext, pPath, nullptr, lOptions)
                                 : xmlReadFile(pPath, nullptr, lOptions);
    if (!lDocument)
    {
        // Unless recovery was asked for, libxml2 gives null both for a file it cannot open and for
        // one that is not well formed, so this message covers the two cases.
        Error("Cannot read file %s", pPath);
        return nullptr;
    }
    return RootOf(lDocument);
}

xmlNode* XmlHelper::getBufferRootNode(const char* pText, int pParserOptions, xmlParserCtxt* pContext)
{
    if (!pText)
        return nullptr;
    const int lOptions = SafeParserOptions(pParserOptions);
    if (pContext)
        RestrictContext(pContext, lOptions);
    xmlDoc* lDocument = pContext ? xmlCtxtReadDoc(pContext, X(pText), nullptr, nullptr, lOptions)
                                 : xmlReadDoc(X(pText), nullptr, nullptr, lOptions);
    // A failed parse arrives here as a null document and is passed on as a null node; unlike the
    // file version, nothing is printed.
    return RootOf(lDocument);
}

void XmlHelper::freeXmlDoc(xmlNode* pNode)
{
    // Any node of the tree will do, but the whole document goes with it, so all other pointers
    // into that tree become invalid.
    if (pNode && pNode->doc)
        xmlFreeDoc(pNode->doc);
}

void XmlHelper::freeXmlDoc(xmlDoc* pDocument)
{
    if (pDocument)
        xmlFreeDoc(pDocument);
}

// Calls back for a node before its children; a false result skips only those children and does not
// stop the walk. For a with children b and d, where b holds c, the order is a, b, c, d. The
// callback must not free the node it gets, because its type, children and next fields are read
// afterwards.
void XmlHelper::recurseRead(xmlNode* pNode, XmlHelperReadCallback pCallback, void* pUserData)
{
    if (!pNode || !pCallback)
        return;
    NodeStack lOpen;
    xmlNode* lNode = pNode;
    while (lNode)
    {
        // An entity reference's children are the shared declaration, whose siblings lead
        // back into the other declarations: walking them never ends. The reference is seen.
        if (pCallback(lNode, pUserData) && lNode->type != XML_ENTITY_REF_NODE && lNode->children)
        {
            // The parent is kept so that its next sibling can be found once its children run out.
            lOpen.Push(lNode);
            lNode = lNode->children;
            continue;
        }
        // Then the next sibling, of this node or of the nearest open one; never the
        // siblings of the node the walk started from.
        lNode = lOpen.IsEmpty() ? nullptr : lNode->next;
        while (!lNode && !lOpen.IsEmpty())
        {
            // Several levels may close in a row, until a closed node has a next sibling. When a
            // pop empties the stack, the closed node is the one the walk started from, so its
            // sibling is not taken.
            xmlNode* lClosed = lOpen.Pop();
            lNode = lOpen.IsEmpty() ? nullptr : lClosed->next;
        }
    }
}

xmlNode* XmlHelper::findFirstChild(xmlNode* pNode, const char* pTag)
{
    if (!pNode)
        return nullptr;
    for (xmlNode* lChild = pNode->children; lChild; lChild = lChild->next)
    {
        // The type test matters because a processing instruction also has a name, which could
        // equal the tag.
        if (lChild->type == XML_ELEMENT_NODE && NameIs(lChild, pTag))
            return lChild;
    }
    return nullptr;
}

xmlNode* XmlHelper::findFirstNode(xmlNode* pNode, const char* pTag)
{
    // Tests the node itself and then one level below it; deeper descendants are not searched.
    if (pNode && pNode->type == XML_ELEMENT_NODE && NameIs(pNode, pTag))
        return pNode;
    return findFirstChild(pNode, pTag);
}

bool XmlHelper::hasProp(xmlNode* pNode, const char* pName)
{
    // An attribute with an empty value still counts as present.
    return pNode && pName && xmlHasProp(pNode, X(pName)) != nullptr;
}

EkzString XmlHelper::getStringProp(xmlNode* pNode, const char* pName, const char* pDefault)
{
    // xmlGetProp returns a copy that has to be released with xmlFree; the getters here do so once
    // they are done with the text.
    xmlChar* lValue = (pNode && pName) ? xmlGetProp(pNode, X(pName)) : nullptr;
    // The default stands in for a missing attribute only; one that is present but empty gives an
    // empty string.
    if (!lValue)
        return pDefault ? EkzString(pDefault) : EkzString();
    EkzString lResult(reinterpret_cast<const char*>(lValue));
    xmlFree(lValue);
    return lResult;
}

bool XmlHelper::setStringProp(xmlNode* pNode, const char* pName, const char* pValue)
{
    // An attribute that already has this name gets the new value; no second one is added.
    return pNode && pName && xmlSetProp(pNode, X(pName), X(pValue)) != nullptr;
}

float XmlHelper::getFloatProp(xmlNode* pNode, const char* pName, float pDefault)
{
    xmlChar* lValue = (pNode && pName) ? xmlGetProp(pNode, X(pName)) : nullptr;
    if (!lValue)
        return pDefault;
    // strtof reads what "%f" reads, without scanf's undefined result on overflow.
    const char* lText = reinterpret_cast<const char*>(lValue);
    char* lEnd = nullptr;
    const float lParsed = std::strtof(lText, &lEnd);
    // Without a number lEnd stays at the start, so "abc" gives the default, while "1.5px" gives
    // 1.5. An overflowing value comes back as infinity, not as the default. The test is made
    // before xmlFree because both pointers refer to that text.
    const bool lRead = lEnd != lText;
    xmlFree(lValue);
    return lRead ? lParsed : pDefault;
}

int XmlHelper::getIntProp(xmlNode* pNode, const char* pName, int pDefault)
{
    xmlChar* lValue = (pNode && pName) ? xmlGetProp(pNode, X(pName)) : nullptr;
    if (!lValue)
        return pDefault;
    // Decimal as "%d" reads it; a value beyond int is no value rather than a wrapped one.
    const char* lText = reinterpret_cast<const char*>(lValue);
    char* lEnd = nullptr;
    // strtoll leaves errno alone on success, so an ERANGE from an earlier call would otherwise
    // look like an overflow here.
    errno = 0;
    const long long lParsed = std::strtoll(lText, &lEnd, 10);
    // long long is usually wider than int: 2147483648 then parses without an error but lies above
    // a 32-bit INT_MAX, so the default is returned. Trailing text is accepted, and "12abc" gives
    // 12.
    const bool lRead = lEnd != lText && errno != ERANGE && lParsed >= INT_MIN && lParsed <= INT_MAX;
    xmlFree(lValue);
    return lRead ? static_cast<int>(lParsed) : pDefault;
}

bool XmlHelper::getBoolProp(xmlNode* pNode, const char* pName, bool pDefault)
{
    xmlChar* lValue = (pNode && pName) ? xmlGetProp(pNode, X(pName)) : nullptr;
    if (!lValue)
        return pDefault;
    static const char* const sTrue[] = {"true", "on", "yes", "enabled"};
    static const char* const sFalse[] = {"false", "off", "no", "disabled"};
    // Words match whole and without regard to case. Other text, "1" and "0" included, leaves the
    // default in place.
    bool lResult = pDefault;
    for (const char* lWord : sTrue)
    {
        if (xmlStrcasecmp(lValue, X(lWord)) == 0)
            lResult = true;
    }
    for (const char* lWord : sFalse)
    {
        if (xmlStrcasecmp(lValue, X(lWord)) == 0)
            lResult = false;
    }
    xmlFree(lValue);
    return lResult;
}

bool XmlHelper::isTag(xmlNode* pNode, const char* pTag)
{
    return NameIs(pNode, pTag);
}

// ---------------------------------------------------------------------------
// EasyXmlWriter

struct EasyXmlWriter::State
{
    // Owns the tree, including the elements that mRoot and mStack point to.
    xmlDoc* mDocument;
    xmlNode* mRoot;
    // Open elements from the outermost inwards; the array belongs to the writer, the nodes to the
    // document.
    xmlNode** mStack;
    size_t mDepth;
    size_t mCapacity;
    // Once false it stays false, because the methods that set it return early when it is already
    // cleared.
    bool mGood;

    xmlNode* Top() const { return mDepth ? mStack[mDepth - 1] : nullptr; }

    void Push(xmlNode* pElement)
    {
        if (mDepth == mCapacity)
        {
            const size_t lCapacity = mCapacity ? mCapacity * 2 : 8;
            mStack = static_cast<xmlNode**>(EkzRealloc(mStack, EkzAllocSize(lCapacity, sizeof(xmlNode*))));
            mCapacity = lCapacity;
        }
        mStack[mDepth++] = pElement;
    }
};

EasyXmlWriter::EasyXmlWriter()
{
    // The memory comes raw and no constructor runs, so each field has to be set here, and a field
    // added later needs its own line.
    mState = static_cast<State*>(EkzMalloc(sizeof(State)));
    mState->mDocument = xmlNewDoc(nullptr);
    mState->mRoot = nullptr;
    mState->mStack = nullptr;
    mState->mDepth = 0;
    mState->mCapacity = 0;
    // Without a document the writer starts out failed, which keeps the other methods from using
    // the null pointer.
    mState->mGood = mState->mDocument != nullptr;
}

EasyXmlWriter::~EasyXmlWriter()
{
    if (mState->mDocument)
        xmlFreeDoc(mState->mDocument);
    // Only the array of pointers is freed; the elements themselves went with the document.
    EkzFree(mState->mStack);
    EkzFree(mState);
}

bool EasyXmlWriter::IsGood() const
{
    return mState->mGood;
}

bool EasyXmlWriter::StartElement(const char* pName)
{
    if (!mState->mGood)
        return false;
    xmlNode* lElement = nullptr;
    // The push comes after CreateNewNode has attached the element to the current top; done
    // earlier, the element would become its own parent.
    if (CreateNewNode(pName, nullptr, lElement))
        mState->Push(lElement);
    return mState->mGood;
}

bool EasyXmlWriter::EndElement()
{
    if (!mState->mGood)
        return false;
    // One EndElement too many is an error that stops the writer for good. A normal end only lowers
    // the depth, and the element stays in the tree.
    if (mState->mDepth == 0)
        mState->mGood = false;
    else
        --mState->mDepth;
    return mState->mGood;
}

void EasyXmlWriter::WriteElement(const char* pName, const char* pText)
{
    if (!mState->mGood)
        return;
    xmlNode* lElement = nullptr;
    // The element is not pushed, so later attributes and content go to the enclosing open element.
    // A failure shows only through IsGood.
    CreateNewNode(pName, pText, lElement);
}

bool EasyXmlWriter::WriteContent(const char* pText)
{
    if (!mState->mGood)
        return false;
    xmlNode* lTop = mState->Top();
    if (!lTop || !IsWritableText(pText))
    {
        mState->mGood = false;
        return false;
    }
    // This call takes the text literally and escaping happens on saving, so encoding it here as
    // CreateNewNode does would escape it twice.
    xmlNode* lText = xmlNewDocText(mState->mDocument, X(pText));
    // xmlAddChild may merge the new text into a text node just before it and free the new one, so
    // lText must not be used after success.
    if (!lText || !xmlAddChild(lTop, lText))
    {
        if (lText)
            xmlFreeNode(lText);
        mState->mGood = false;
    }
    return mState->mGood;
}

bool EasyXmlWriter::AddAttr(const char* pName, const char* pValue)
{
    if (!mState->mGood)
        return false;
    xmlNode* lTop = mState->Top();
    // Applies to the element opened last and not yet ended. A repeated name replaces the earlier
    // value.
    if (!lTop || !pName || !IsWritableText(pValue) || !xmlSetProp(lTop, X(pName), X(pValue)))
        mState->mGood = false;
    return mState->mGood;
}

bool EasyXmlWriter::SetRootNode(xmlNode* pElement)
{
    if (!mState->mGood)
        return false;
    // Only the first element becomes the root, and the document owns it from then on. A later call
    // succeeds but does not take its element over. A null element while there is no root fails the
    // writer.
    if (!mState->mRoot && pElement)
    {
        xmlDocSetRootElement(mState->mDocument, pElement);
        mState->mRoot = pElement;
    }
    mState->mGood = mState->mRoot != nullptr;
    return mState->mGood;
}

bool EasyXmlWriter::CreateNewNode(const char* pName, const char* pText, xmlNode*& pElement)
{
    pElement = nullptr;
    if (!mState->mGood)
        return false;
    if (pName && IsWritableText(pText))
    {
        // xmlNewDocNode treats '&' in its content as the start of an entity reference, so the text
        // is encoded first and ends up in the tree as it was given.
        xmlChar* lEncoded = pText ? xmlEncodeEntitiesReentrant(mState->mDocument, X(pText)) : nullptr;
        pElement = xmlNewDocNode(mState->mDocument, nullptr, X(pName), lEncoded);
        if (lEncoded)
            xmlFree(lEncoded);
    }
    if (!pElement)
    {
        mState->mGood = false;
        return false;
    }
    xmlNode* lTop = mState->Top();
    if (!lTop)
    {
        // With no element open, the first element becomes the root and later ones are added under
        // it, so the document keeps a single root.
        if (!mState->mRoot)
            SetRootNode(pElement);
        else if (mState->mGood)
            mState->mGood = xmlAddChild(mState->mRoot, pElement) != nullptr;
    }
    else
    {
        if (!mState->mRoot)
            SetRootNode(pElement);
        if (mState->mGood)
            mState->mGood = xmlAddChild(lTop, pElement) != nullptr;
    }
    return mState->mGood;
}

bool EasyXmlWriter::Save(const char* pPath)
{
    // Elements still open do not prevent saving, because each was put in the tree when it was
    // started.
    if (!mState->mGood || !mState->mRoot || !pPath || !*pPath)
        return false;
    // This is a libxml2 global that has to be on for indented output; it is put back so that other
    // users of the library keep their setting.
    const int lPreviousIndent = xmlIndentTreeOutput;
    xmlIndentTreeOutput = 1;
    const int lWritten = xmlSaveFormatFileEnc(pPath, mState->mDocument, "utf-8", 1);
    xmlIndentTreeOutput = lPreviousIndent;
    // The library returns the number of bytes written, or -1 on failure.
    return lWritten > 0;
}
