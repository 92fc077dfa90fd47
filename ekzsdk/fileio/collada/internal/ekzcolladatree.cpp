#include "ekzsdk/fileio/collada/internal/ekzcolladatree.h"

#include "ekzsdk/core/arch/ekzalloc.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <new>

struct EkzColladaTree::Block
{
    Block* mNext;
};

namespace
{
// Compact: in the parser's own tree, short texts (most attributes and numbers of a node) live
// inside their tree node instead of a block each; the tree is only read.
const int kOptions =
    XML_PARSE_HUGE | XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_COMPACT;
const size_t kBlockSize = 64 * 1024;
const size_t kAlignment = 16;
// The bytes of a block before its first area.
const size_t kHeader = (sizeof(void*) + kAlignment - 1) / kAlignment * kAlignment;
// No one area of an element is bigger: its sums cannot wrap.
const size_t kMostArea = static_cast<size_t>(-1) / 8;

// Whether the name is a transform element's; told by the first letter for most names, as every
// element pays it.
bool IsTransformName(const xmlChar* pName)
{
    const char* const lName = reinterpret_cast<const char*>(pName);
    switch (lName ? lName[0] : '\0')
    {
    case 't':
        return std::strcmp(lName, "translate") == 0;
    case 'r':
        return std::strcmp(lName, "rotate") == 0;
    case 's':
        return std::strcmp(lName, "scale") == 0 || std::strcmp(lName, "skew") == 0;
    case 'm':
        return std::strcmp(lName, "matrix") == 0;
    case 'p':
        return std::strcmp(lName, "perspective") == 0;
    default:
        return false;
    }
}
} // namespace

// The parse events of one document, made into the record's own tree.
struct EkzColladaTreeBuilder
{
    EkzColladaTree* mTree = nullptr;
    xmlNode* mCurrent = nullptr;
    // The last text made and the room after it: a long text comes in many pieces.
    xmlNode* mText = nullptr;
    size_t mTextLength = 0;
    size_t mTextRoom = 0;
    bool mEntities = false;
    bool mParserTree = false;
    bool mOutOfMemory = false;
    void* mContext = nullptr;

    static EkzColladaTreeBuilder& Of(void* pContext)
    {
        return *static_cast<EkzColladaTreeBuilder*>(static_cast<xmlParserCtxt*>(pContext)->_private);
    }

    // Stops the parse: the document needs the parser's own tree.
    static void UseParserTree(void* pContext)
    {
        Of(pContext).mParserTree = true;
        xmlStopParser(static_cast<xmlParserCtxt*>(pContext));
    }

    // A block of the tree, zeroed unless it is for text; null, and the parse stopped, when memory
    // runs out: nothing may be thrown through the parser.
    void* Get(size_t pSize, bool pZeroed = true)
    {
        void* lBlock = mOutOfMemory ? nullptr : mTree->Allocate(pSize);
        if (!lBlock)
        {
            mOutOfMemory = true;
            xmlStopParser(static_cast<xmlParserCtxt*>(mContext));
            return nullptr;
        }
        if (pZeroed)
            std::memset(lBlock, 0, pSize);
        return lBlock;
    }

    xmlNode* NewNode(xmlElementType pType, const xmlChar* pName)
    {
        xmlNode* lNode = static_cast<xmlNode*>(Get(sizeof(xmlNode)));
        if (!lNode)
            return nullptr;
        lNode->type = pType;
        lNode->name = pName;
        lNode->doc = &mTree->mOwnDocument;
        return lNode;
    }

    xmlChar* Copy(const xmlChar* pText, size_t pLength)
    {
        xmlChar* lCopy = pLength + 1 ? static_cast<xmlChar*>(Get(pLength + 1, false)) : nullptr;
        if (!lCopy)
            return nullptr;
        if (pLength)
            std::memcpy(lCopy, pText, pLength);
        lCopy[pLength] = 0;
        return lCopy;
    }

    void Append(xmlNode* pNode)
    {
        xmlNode* lParent = mCurrent ? mCurrent : reinterpret_cast<xmlNode*>(&mTree->mOwnDocument);
        pNode->parent = lParent;
        if (lParent->last)
        {
            lParent->last->next = pNode;
            pNode->prev = lParent->last;
        }
        else
            lParent->children = pNode;
        lParent->last = pNode;
    }

    // Stops the parse as out of memory: an area too big for any block.
    void OutOfMemory()
    {
        mOutOfMemory = true;
        xmlStopParser(static_cast<xmlParserCtxt*>(mContext));
    }

    static size_t Rounded(size_t pSize) { return (pSize + kAlignment - 1) / kAlignment * kAlignment; }

    static unsigned short Line(void* pContext)
    {
        const xmlParserCtxt* lContext = static_cast<xmlParserCtxt*>(pContext);
        const int lLine = lContext->input ? lContext->input->line : 0;
        return static_cast<unsigned short>(lLine < 65535 ? lLine : 65535);
    }

    static void StartElement(void* pContext, const xmlChar* pName, const xmlChar* pPrefix, const xmlChar*,
                             int, const xmlChar**, int pAttributeCount, int, const xmlChar** pAttributes)
    {
        EkzColladaTreeBuilder& lBuilder = Of(pContext);
        if (pPrefix)
            return UseParserTree(pContext);
        // Attribute values holding references come re-encoded from the parser.
        for (int i = 0; i < pAttributeCount; ++i)
        {
            const xmlChar* const* lAttribute = pAttributes + 5 * i;
            if (lAttribute[4] < lAttribute[3] ||
                std::memchr(lAttribute[3], '&', static_cast<size_t>(lAttribute[4] - lAttribute[3])))
                return UseParserTree(pContext);
        }
        // The element, its attributes, their texts and values come in one area: most elements
        // of a document are small and many.
        const size_t kNode = Rounded(sizeof(xmlNode)), kAttribute = Rounded(sizeof(xmlAttr)),
                     kNamespace = Rounded(sizeof(xmlNs));
        size_t lStructs = kNode, lValues = 0;
        for (int i = 0; i < pAttributeCount; ++i)
        {
            const xmlChar* const* lValue = pAttributes + 5 * i;
            const size_t lLength = static_cast<size_t>(lValue[4] - lValue[3]);
            lStructs += kAttribute + kNode + (lValue[1] ? kNamespace : 0);
            if (lLength >= kMostArea || lValues >= kMostArea)
                return lBuilder.OutOfMemory();
            lValues += lLength + 1;
        }
        if (lStructs >= kMostArea || lValues >= kMostArea)
            return lBuilder.OutOfMemory();
        char* lArea = static_cast<char*>(lBuilder.Get(lStructs + lValues, false));
        if (!lArea)
            return;
        std::memset(lArea, 0, lStructs);
        char* lValueAt = lArea + lStructs;
        xmlNode* lElement = reinterpret_cast<xmlNode*>(lArea);
        lArea += kNode;
        lElement->type = XML_ELEMENT_NODE;
        lElement->name = pName;
        lElement->doc = &lBuilder.mTree->mOwnDocument;
        lElement->line = Line(pContext);
        if (lBuilder.mCurrent && IsTransformName(pName))
            lBuilder.mCurrent->extra |= EkzColladaTree::kTransformChild;
        lBuilder.Append(lElement);
        xmlAttr* lLast = nullptr;
        for (int i = 0; i < pAttributeCount; ++i)
        {
            const xmlChar* const* lValues = pAttributes + 5 * i;
            xmlAttr* lAttribute = reinterpret_cast<xmlAttr*>(lArea);
            lArea += kAttribute;
            lAttribute->type = XML_ATTRIBUTE_NODE;
            lAttribute->name = lValues[0];
            lAttribute->parent = lElement;
            lAttribute->doc = &lBuilder.mTree->mOwnDocument;
            if (lValues[1])
            {
                // A prefixed attribute belongs to its namespace: lookups by plain name pass it.
                xmlNs* lNamespace = reinterpret_cast<xmlNs*>(lArea);
                lArea += kNamespace;
                lNamespace->type = XML_NAMESPACE_DECL;
                lNamespace->href = lValues[2];
                lNamespace->prefix = lValues[1];
                lAttribute->ns = lNamespace;
            }
            xmlNode* lText = reinterpret_cast<xmlNode*>(lArea);
            lArea += kNode;
            lText->type = XML_TEXT_NODE;
            lText->name = xmlStringText;
            lText->doc = &lBuilder.mTree->mOwnDocument;
            const size_t lLength = static_cast<size_t>(lValues[4] - lValues[3]);
            xmlChar* lCopy = reinterpret_cast<xmlChar*>(lValueAt);
            lValueAt += lLength + 1;
            if (lLength)
                std::memcpy(lCopy, lValues[3], lLength);
            lCopy[lLength] = 0;
            lText->content = lCopy;
            lText->parent = reinterpret_cast<xmlNode*>(lAttribute);
            lAttribute->children = lAttribute->last = lText;
            if (lLast)
            {
                lLast->next = lAttribute;
                lAttribute->prev = lLast;
            }
            else
                lElement->properties = lAttribute;
            lLast = lAttribute;
        }
        lBuilder.mCurrent = lElement;
        lBuilder.mText = nullptr;
    }

    static void EndElement(void* pContext, const xmlChar*, const xmlChar*, const xmlChar*)
    {
        EkzColladaTreeBuilder& lBuilder = Of(pContext);
        if (lBuilder.mCurrent)
        {
            xmlNode* lParent = lBuilder.mCurrent->parent;
            lBuilder.mCurrent = lParent && lParent->type == XML_ELEMENT_NODE ? lParent : nullptr;
        }
        lBuilder.mText = nullptr;
    }

    // Text and character data join the node of their kind just before, as the parser's tree has it.
    void AddText(xmlElementType pType, const xmlChar* pText, int pLength)
    {
        if (!mCurrent || pLength < 0)
            return;
        const size_t lLength = static_cast<size_t>(pLength);
        xmlNode* lLast = mCurrent->last;
        if (lLast && lLast->type == pType)
        {
            if (lLast != mText)
            {
                // Text that an element or a comment does not split, after its node was left.
                mText = lLast;
                mTextLength = std::strlen(reinterpret_cast<const char*>(lLast->content));
                mTextRoom = 0;
            }
            if (lLength > mTextRoom)
            {
                // The room doubles, so that a text of many pieces is copied a few times only.
                // It grows where it is when nothing was made after it.
                const size_t lRoom = 2 * (mTextLength + lLength);
                xmlChar* lGrown = !mOutOfMemory && mTextLength < static_cast<size_t>(-1) / 4 &&
                                          lLength < static_cast<size_t>(-1) / 4 - mTextLength
                                      ? static_cast<xmlChar*>(
                                            mTree->Grow(lLast->content, mTextLength + mTextRoom + 1, lRoom + 1))
                                      : nullptr;
                if (!lGrown)
                {
                    mOutOfMemory = true;
                    xmlStopParser(static_cast<xmlParserCtxt*>(mContext));
                    return;
                }
                lLast->content = lGrown;
                mTextRoom = lRoom - mTextLength;
            }
            std::memcpy(lLast->content + mTextLength, pText, lLength);
            mTextLength += lLength;
            mTextRoom -= lLength;
            lLast->content[mTextLength] = 0;
            return;
        }
        // The node and its text in one area, the text last: it may still grow where it is.
        if (lLength >= kMostArea)
            return OutOfMemory();
        char* lArea = static_cast<char*>(Get(Rounded(sizeof(xmlNode)) + lLength + 1, false));
        if (!lArea)
            return;
        xmlNode* lNode = reinterpret_cast<xmlNode*>(lArea);
        std::memset(lNode, 0, sizeof(xmlNode));
        lNode->type = pType;
        lNode->name = pType == XML_TEXT_NODE ? xmlStringText : nullptr;
        lNode->doc = &mTree->mOwnDocument;
        lNode->content = reinterpret_cast<xmlChar*>(lArea + Rounded(sizeof(xmlNode)));
        if (lLength)
            std::memcpy(lNode->content, pText, lLength);
        lNode->content[lLength] = 0;
        lNode->line = Line(mContext);
        Append(lNode);
        mText = lNode;
        mTextLength = lLength;
        mTextRoom = 0;
    }

    static void Characters(void* pContext, const xmlChar* pText, int pLength)
    {
        Of(pContext).AddText(XML_TEXT_NODE, pText, pLength);
    }

    static void CData(void* pContext, const xmlChar* pText, int pLength)
    {
        Of(pContext).AddText(XML_CDATA_SECTION_NODE, pText, pLength);
    }

    static void Comment(void* pContext, const xmlChar* pText)
    {
        EkzColladaTreeBuilder& lBuilder = Of(pContext);
        xmlNode* lNode = lBuilder.NewNode(XML_COMMENT_NODE, xmlStringComment);
        if (!lNode || !(lNode->content = lBuilder.Copy(
                            pText, pText ? std::strlen(reinterpret_cast<const char*>(pText)) : 0)))
            return;
        lNode->line = Line(pContext);
        lBuilder.Append(lNode);
        lBuilder.mText = nullptr;
    }

    static void Instruction(void* pContext, const xmlChar* pTarget, const xmlChar* pData)
    {
        EkzColladaTreeBuilder& lBuilder = Of(pContext);
        xmlNode* lNode = lBuilder.NewNode(XML_PI_NODE, pTarget);
        if (!lNode || (pData && !(lNode->content = lBuilder.Copy(
                                      pData, std::strlen(reinterpret_cast<const char*>(pData))))))
            return;
        lNode->line = Line(pContext);
        lBuilder.Append(lNode);
        lBuilder.mText = nullptr;
    }

    static void Subset(void* pContext, const xmlChar*, const xmlChar*, const xmlChar*)
    {
        UseParserTree(pContext);
    }

    static void Reference(void* pContext, const xmlChar*) { UseParserTree(pContext); }

    static void Entity(void* pContext, const xmlChar*, int, const xmlChar*, const xmlChar*, xmlChar*)
    {
        Of(pContext).mEntities = true;
        xmlStopParser(static_cast<xmlParserCtxt*>(pContext));
    }
};

namespace
{
// Stops the parse at the first entity declaration: expanded entities multiply the text without
// bound, and the document is refused as unparsable.
void RefuseEntity(void* pContext, const xmlChar*, int, const xmlChar*, const xmlChar*, xmlChar*)
{
    xmlParserCtxt* lContext = static_cast<xmlParserCtxt*>(pContext);
    if (lContext->_private)
        *static_cast<bool*>(lContext->_private) = true;
    xmlStopParser(lContext);
}

// The parser's own tree, or null when the document cannot be parsed or declares entities.
xmlDoc* ParseWithParserTree(const char* pFileName)
{
    xmlParserCtxt* lContext = xmlNewParserCtxt();
    if (!lContext)
        return nullptr;
    bool lEntities = false;
    lContext->_private = &lEntities;
    lContext->sax->entityDecl = RefuseEntity;
    xmlDoc* lDocument = xmlCtxtReadFile(lContext, pFileName, nullptr, kOptions);
    const bool lWellFormed = lContext->wellFormed != 0;
    xmlFreeParserCtxt(lContext);
    if (lDocument && (lEntities || !lWellFormed))
    {
        xmlFreeDoc(lDocument);
        lDocument = nullptr;
    }
    return lDocument;
}
} // namespace

EkzColladaTree::EkzColladaTree()
    : mDocument(nullptr), mBlocks(nullptr), mAlone(nullptr), mAt(nullptr), mLeft(0), mNames(nullptr)
{
    std::memset(&mOwnDocument, 0, sizeof(mOwnDocument));
    mOwnDocument.type = XML_DOCUMENT_NODE;
    mOwnDocument.doc = &mOwnDocument;
}

EkzColladaTree::~EkzColladaTree()
{
    if (mDocument && mDocument != &mOwnDocument)
        xmlFreeDoc(mDocument);
    for (Block* lList : {mBlocks, mAlone})
        while (lList)
        {
            Block* lNext = lList->mNext;
            EkzFree(lList);
            lList = lNext;
        }
    if (mNames)
        xmlDictFree(mNames);
}

void* EkzColladaTree::Allocate(size_t pSize)
{
    const size_t lSize = (pSize + kAlignment - 1) / kAlignment * kAlignment;
    if (lSize < pSize)
        return nullptr;
    if (lSize > mLeft)
    {
        const bool lAlone = lSize > kBlockSize - kHeader;
        const size_t lBlock = lAlone ? lSize + kHeader : kBlockSize;
        if (lBlock < lSize)
            return nullptr;
        Block* lNew = nullptr;
        try
        {
            lNew = static_cast<Block*>(EkzMalloc(lBlock));
        }
        catch (const std::bad_alloc&)
        {
            return nullptr;
        }
        if (!lNew)
            return nullptr;
        if (lAlone)
        {
            // A block of its own is full at once: the room left in the block being filled stays.
            lNew->mNext = mAlone;
            mAlone = lNew;
            return reinterpret_cast<char*>(lNew) + kHeader;
        }
        lNew->mNext = mBlocks;
        mBlocks = lNew;
        mAt = reinterpret_cast<char*>(lNew) + kHeader;
        mLeft = lBlock - kHeader;
    }
    void* lResult = mAt;
    mAt += lSize;
    mLeft -= lSize;
    return lResult;
}

void* EkzColladaTree::Grow(void* pOld, size_t pOldSize, size_t pSize)
{
    const size_t lOld = (pOldSize + kAlignment - 1) / kAlignment * kAlignment;
    const size_t lSize = (pSize + kAlignment - 1) / kAlignment * kAlignment;
    if (lSize < pSize || lOld < pOldSize || pSize < pOldSize)
        return nullptr;
    // The last area of the block being filled takes the room after it.
    if (static_cast<char*>(pOld) + lOld == mAt && lSize - lOld <= mLeft)
    {
        mAt += lSize - lOld;
        mLeft -= lSize - lOld;
        return pOld;
    }
    // The last block of its own is resized, moved by the allocator at most.
    if (mAlone && pOld == reinterpret_cast<char*>(mAlone) + kHeader && lSize <= SIZE_MAX - kHeader)
    {
        Block* lResized = nullptr;
        try
        {
            lResized = static_cast<Block*>(EkzRealloc(mAlone, lSize + kHeader));
        }
        catch (const std::bad_alloc&)
        {
            return nullptr;
        }
        if (!lResized)
            return nullptr;
        mAlone = lResized;
        return reinterpret_cast<char*>(lResized) + kHeader;
    }
    void* lNew = Allocate(pSize);
    if (lNew)
        std::memcpy(lNew, pOld, pOldSize);
    return lNew;
}

EkzColladaTree* EkzColladaTree::Parse(const char* pFileName)
{
    if (!pFileName)
        return nullptr;
    EkzColladaTree* lTree = new EkzColladaTree();
    bool lOwnTree = false, lParserTree = false, lOutOfMemory = false;
    {
        xmlParserCtxt* lContext = xmlNewParserCtxt();
        if (!lContext)
        {
            delete lTree;
            return nullptr;
        }
        EkzColladaTreeBuilder lBuilder;
        lBuilder.mTree = lTree;
        lBuilder.mContext = lContext;
        lContext->_private = &lBuilder;
        xmlSAXHandler* lEvents = lContext->sax;
        lEvents->startDocument = nullptr;
        lEvents->endDocument = nullptr;
        lEvents->startElementNs = &EkzColladaTreeBuilder::StartElement;
        lEvents->endElementNs = &EkzColladaTreeBuilder::EndElement;
        lEvents->characters = &EkzColladaTreeBuilder::Characters;
        lEvents->ignorableWhitespace = &EkzColladaTreeBuilder::Characters;
        lEvents->cdataBlock = &EkzColladaTreeBuilder::CData;
        lEvents->comment = &EkzColladaTreeBuilder::Comment;
        lEvents->processingInstruction = &EkzColladaTreeBuilder::Instruction;
        lEvents->internalSubset = &EkzColladaTreeBuilder::Subset;
        lEvents->externalSubset = &EkzColladaTreeBuilder::Subset;
        lEvents->reference = &EkzColladaTreeBuilder::Reference;
        lEvents->entityDecl = &EkzColladaTreeBuilder::Entity;
        if (xmlDoc* lStray = xmlCtxtReadFile(lContext, pFileName, nullptr, kOptions))
            xmlFreeDoc(lStray);
        lParserTree = lBuilder.mParserTree && !lBuilder.mOutOfMemory;
        lOutOfMemory = lBuilder.mOutOfMemory;
        lOwnTree = !lBuilder.mParserTree && !lOutOfMemory && !lBuilder.mEntities &&
                   lContext->wellFormed != 0 && lContext->dict;
        if (lOwnTree)
        {
            // The names in the tree are the parser's: they stay as long as the tree.
            xmlDictReference(lContext->dict);
            lTree->mNames = lContext->dict;
        }
        xmlFreeParserCtxt(lContext);
    }
    if (lOwnTree)
    {
        lTree->mDocument = &lTree->mOwnDocument;
        return lTree;
    }
    delete lTree;
    if (lOutOfMemory)
        throw std::bad_alloc();
    if (!lParserTree)
        return nullptr;
    // The record first: nothing may throw once the parser's tree is made.
    std::unique_ptr<EkzColladaTree> lParsers(new EkzColladaTree());
    lParsers->mDocument = ParseWithParserTree(pFileName);
    return lParsers->mDocument ? lParsers.release() : nullptr;
}
