#ifndef EKZSDK_FILEIO_COLLADA_INTERNAL_EKZCOLLADATREE_H
#define EKZSDK_FILEIO_COLLADA_INTERNAL_EKZCOLLADATREE_H

#include <libxml/tree.h>

// A parsed COLLADA document, only ever read. Plain documents (no document type, no entity
// references in attribute values, no prefixed element names) are built into blocks owned by the
// record, which holds the same nodes, names, texts and attributes as the parser's own tree but
// costs a fraction to build and to free; any other document gets the parser's own tree. Never
// from the network, never expanding or loading anything; a document declaring entities is
// refused. The huge-text option lets big arrays through.
class EkzColladaTree
{
public:
    // Null when the file cannot be parsed, is not well formed or declares entities; throws
    // std::bad_alloc when memory runs out.
    static EkzColladaTree* Parse(const char* pFileName);
    ~EkzColladaTree();

    EkzColladaTree(const EkzColladaTree&) = delete;
    EkzColladaTree& operator=(const EkzColladaTree&) = delete;

    xmlDoc* GetDocument() const { return mDocument; }
    xmlNode* GetRootElement() const { return xmlDocGetRootElement(mDocument); }
    // Whether the record built the tree itself rather than the parser.
    bool IsOwnTree() const { return mDocument == &mOwnDocument; }
    // Whether pElement is sure to have no transform element (translate, rotate, scale, matrix,
    // perspective, skew) among its children: the own tree notes the elements that have one as
    // it builds them, so a node of many children is not walked to find there is none. False
    // for any element of another tree.
    bool HasNoTransformChild(const xmlNode* pElement) const
    {
        return pElement && pElement->type == XML_ELEMENT_NODE && IsOwnTree() && pElement->doc == &mOwnDocument &&
               !(pElement->extra & kTransformChild);
    }

private:
    struct Block;
    friend struct EkzColladaTreeBuilder;

    // The mark of an own element with a transform element among its children.
    static const unsigned short kTransformChild = 1;

    EkzColladaTree();
    void* Allocate(size_t pSize);
    // The area pOld of pOldSize bytes with room for pSize, in place when it was made last; null
    // when memory runs out, pOld then unchanged.
    void* Grow(void* pOld, size_t pOldSize, size_t pSize);

    xmlDoc* mDocument;
    // The own tree's document record, its blocks (the one being filled first, then the big
    // areas' own, the last made first) and the parser's names it points at.
    xmlDoc mOwnDocument;
    Block* mBlocks;
    Block* mAlone;
    char* mAt;
    size_t mLeft;
    xmlDict* mNames;
};

#endif
