// Memory blocks and keys, lists and nodes, the error numbers.
#include "iff/flib.h"
#include "iff/internal/flform.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace
{
// Holds one saved operating-system error number. FLpushoserror and FLsetoserror both overwrite it,
// so pushes do not nest.
int sOsError = 0;

// The link words of nodes and list headers are reached as pointers of one type, so that a list
// header can stand for the nodes at both of its ends.
_FLnode*& NextOf(void* pWord)
{
    return *static_cast<_FLnode**>(pWord);
}

_FLnode*& PrevOf(void* pWord)
{
    return static_cast<_FLnode**>(pWord)[1];
}

// Seen as a node, the header's first two words are next = head and prev = tail. Since tail stays
// null, a backward walk ends here.
_FLnode* HeadMarker(_FLlist* pList)
{
    return reinterpret_cast<_FLnode*>(&pList->head);
}

// Starting one word later, the same header reads as next = tail, which is null, and prev =
// tailpred. A forward walk ends here, and linking a node before this marker updates tailpred with
// no special case.
_FLnode* TailMarker(_FLlist* pList)
{
    return reinterpret_cast<_FLnode*>(&pList->tail);
}

bool IsEmpty(const _FLlist* pList)
{
    return pList->tailpred == reinterpret_cast<const _FLnode*>(&pList->head);
}

// A linked node has both neighbours non-null, because the markers stand at the ends. Clearing both
// links afterwards makes a second call on the same node do nothing.
void Unlink(_FLnode* pNode)
{
    _FLnode* lNext = NextOf(pNode);
    _FLnode* lPrev = PrevOf(pNode);
    if (lNext && lPrev)
    {
        PrevOf(lNext) = lPrev;
        NextOf(lPrev) = lNext;
    }
    NextOf(pNode) = nullptr;
    PrevOf(pNode) = nullptr;
}

// The node after pAfter is written to, so pAfter must be in an initialised list or be its head
// marker. pNode must already be unlinked, or its old neighbours would keep pointing to it.
void LinkAfter(_FLnode* pAfter, _FLnode* pNode)
{
    _FLnode* lNext = NextOf(pAfter);
    NextOf(pNode) = lNext;
    PrevOf(pNode) = pAfter;
    PrevOf(lNext) = pNode;
    NextOf(pAfter) = pNode;
}

char* CopyName(const char* pName)
{
    if (!pName)
        return nullptr;
    const size_t lLength = std::strlen(pName) + 1;
    char* lCopy = static_cast<char*>(std::malloc(lLength));
    if (lCopy)
        std::memcpy(lCopy, pName, lLength);
    return lCopy;
}

// Each block starts with a node that links it into a key, and the caller's bytes follow. With
// 8-byte pointers the node takes 8 + 8 + 4 + 4 (padding) + 8 = 32 bytes. As a multiple of 16, the
// offset also keeps malloc's usual alignment for the caller's address.
constexpr size_t kBlockHeader = 32;
static_assert(sizeof(_FLnode) <= kBlockHeader, "a block header holds a node");

_FLnode* BlockOf(void* pAddress)
{
    return reinterpret_cast<_FLnode*>(static_cast<char*>(pAddress) - kBlockHeader);
}

void* UsableOf(_FLnode* pBlock)
{
    return reinterpret_cast<char*>(pBlock) + kBlockHeader;
}

// A count of zero gives null without setting an error. A key, when given, must be initialised, and
// the new block becomes its first.
void* NewBlock(size_t pCount, _FLlist* pKey, bool pClear)
{
    if (pCount == 0)
        return nullptr;
    // The size is kept in the node's 32-bit type field, so a larger count could not be recorded.
    // The second test keeps the header addition from wrapping where size_t is 32 bits.
    if (pCount > UINT32_MAX || pCount > SIZE_MAX - kBlockHeader)
    {
        flimpl::SetError(FL_NOMEMORY);
        return nullptr;
    }
    void* lRaw = pClear ? std::calloc(1, pCount + kBlockHeader) : std::malloc(pCount + kBlockHeader);
    if (!lRaw)
    {
        flimpl::SetError(FL_NOMEMORY);
        return nullptr;
    }
    _FLnode* lBlock = static_cast<_FLnode*>(lRaw);
    // malloc leaves the links undefined, and Unlink would follow them; a block without a key must
    // have both null.
    std::memset(lBlock, 0, kBlockHeader);
    lBlock->type = static_cast<uint32_t>(pCount);
    if (pKey)
        FLheadnode(pKey, lBlock);
    return UsableOf(lBlock);
}
} // namespace

int FLerror()
{
    return flimpl::gError;
}

int FLseterror(int pCode)
{
    flimpl::gError = pCode;
    return pCode;
}

int FLoserror()
{
    return errno;
}

// Any non-zero number yields FL_SYSTEM as the library error and the result, while zero clears both
// error numbers.
int FLsetoserror(int pNumber)
{
    sOsError = pNumber;
    errno = pNumber;
    flimpl::gError = pNumber == 0 ? 0 : FL_SYSTEM;
    return flimpl::gError;
}

void FLpushoserror()
{
    sOsError = errno;
    errno = 0;
}

void FLpoposerror()
{
    errno = sOsError;
}

void* FLmalloc(size_t pCount, _FLlist* pKey)
{
    return NewBlock(pCount, pKey, false);
}

void* FLcalloc(size_t pCount, _FLlist* pKey)
{
    return NewBlock(pCount, pKey, true);
}

// Two nodes are involved: the hidden block header, linked into the key, and the caller's node at
// the start of the usable bytes, which is free to join another list. The result must go to FLfree,
// not FLfreenode, because it does not start at the malloc address.
void* FLnodealloc(const char* pName, uint32_t pType, size_t pCount, _FLlist* pKey)
{
    if (pCount < sizeof(_FLnode))
        pCount = sizeof(_FLnode);
    void* lAddress = NewBlock(pCount, pKey, true);
    if (lAddress)
        FLinitnode(static_cast<_FLnode*>(lAddress), pName, pType);
    return lAddress;
}

int FLfree(void* pAddress)
{
    if (!pAddress)
        return 0;
    _FLnode* lBlock = BlockOf(pAddress);
    Unlink(lBlock);
    std::free(lBlock);
    return 0;
}

// Contents are kept up to the smaller size, and the block moves to the head of pKey, or to no key
// when pKey is null. On failure the old block is released too, so the caller's old address is dead
// whatever the result.
void* FLrealloc(void* pAddress, size_t pCount, _FLlist* pKey)
{
    if (pCount == 0)
    {
        FLfree(pAddress);
        return nullptr;
    }
    if (!pAddress)
        return FLmalloc(pCount, pKey);
    _FLnode* lBlock = BlockOf(pAddress);
    // Unlinking comes before realloc because a move would leave the neighbours pointing at the old
    // address.
    Unlink(lBlock);
    void* lMoved = pCount <= UINT32_MAX ? std::realloc(lBlock, pCount + kBlockHeader) : nullptr;
    if (!lMoved)
    {
        std::free(lBlock);
        flimpl::SetError(FL_NOMEMORY);
        return nullptr;
    }
    lBlock = static_cast<_FLnode*>(lMoved);
    lBlock->type = static_cast<uint32_t>(pCount);
    if (pKey)
        FLheadnode(pKey, lBlock);
    return UsableOf(lBlock);
}

// Contents are lost when the block has to grow, since the old one is freed first. A block that is
// large enough is returned as it is and stays in its present key, whatever pKey says.
void* FLgrow(void* pAddress, size_t pCount, _FLlist* pKey)
{
    if (pAddress && BlockOf(pAddress)->type >= pCount)
        return pAddress;
    FLfree(pAddress);
    return FLmalloc(pCount, pKey);
}

// Unlike FLgrow, this keeps the old contents when it has to enlarge: a 100-byte block asked for 80
// comes back unchanged, while asking for 200 goes through FLrealloc.
void* FLrgrow(void* pAddress, size_t pCount, _FLlist* pKey)
{
    if (pAddress && BlockOf(pAddress)->type >= pCount)
        return pAddress;
    return FLrealloc(pAddress, pCount, pKey);
}

_FLlist* FLnewmkey()
{
    return FLnewlist();
}

void FLinitmkey(_FLlist* pKey)
{
    FLinitlist(pKey);
}

// Frees every block but leaves the key empty and usable. A null head marks a zeroed key that was
// never initialised, which counts as empty.
void FLclean(_FLlist* pKey)
{
    if (!pKey || !pKey->head)
        return;
    while (!IsEmpty(pKey))
    {
        _FLnode* lBlock = pKey->head;
        Unlink(lBlock);
        std::free(lBlock);
    }
}

// The key record itself is freed, so it must come from FLnewmkey; a key embedded in another record
// takes FLclean instead.
void FLfreemkey(_FLlist* pKey)
{
    if (!pKey)
        return;
    FLclean(pKey);
    std::free(pKey);
}

// Moves a block to the tail of another key, whereas new blocks go to the head. With a null key the
// block belongs to none and must be freed singly.
void FLmrelink(void* pAddress, _FLlist* pKey)
{
    if (!pAddress)
        return;
    _FLnode* lBlock = BlockOf(pAddress);
    Unlink(lBlock);
    if (pKey)
        LinkAfter(pKey->tailpred, lBlock);
}

void FLmergemkey(_FLlist* pKey, _FLlist* pOther)
{
    FLmergelist(pKey, pOther);
}

// Blocks of 100 and 28 bytes give 128, with an overhead of 2 * 32 = 64.
size_t FLminfo(_FLlist* pKey, size_t* pOverhead)
{
    size_t lBytes = 0;
    size_t lOverhead = 0;
    if (pKey && pKey->head)
    {
        for (_FLnode* lBlock = pKey->head; NextOf(lBlock); lBlock = NextOf(lBlock))
        {
            lBytes += lBlock->type;
            lOverhead += kBlockHeader;
        }
    }
    if (pOverhead)
        *pOverhead = lOverhead;
    return lBytes;
}

// An empty list's head points to the tail marker and its tailpred to the head marker, so walks in
// either direction stop at once. These addresses lie inside the header, so a header must not be
// copied or moved bytewise.
void FLinitlist(_FLlist* pList)
{
    pList->head = TailMarker(pList);
    pList->tail = nullptr;
    pList->tailpred = HeadMarker(pList);
}

_FLlist* FLnewlist()
{
    _FLlist* lList = static_cast<_FLlist*>(std::malloc(sizeof(_FLlist)));
    if (!lList)
    {
        flimpl::SetError(FL_NOMEMORY);
        return nullptr;
    }
    FLinitlist(lList);
    return lList;
}

void FLclearlist(_FLlist* pList)
{
    if (!pList || !pList->head)
        return;
    // FLfreenode unlinks the node before freeing it, which advances head until the list is empty.
    // Nodes must therefore be separate heap records, such as those from FLnewnode.
    while (!IsEmpty(pList))
        FLfreenode(pList->head);
}

void FLfreelist(_FLlist* pList)
{
    if (!pList)
        return;
    FLclearlist(pList);
    std::free(pList);
}

_FLnode* FLgethead(_FLlist* pList)
{
    return pList && pList->head && !IsEmpty(pList) ? pList->head : nullptr;
}

_FLnode* FLgettail(_FLlist* pList)
{
    return pList && pList->head && !IsEmpty(pList) ? pList->tailpred : nullptr;
}

// Splices the whole chain without visiting its nodes: A B merged with C D gives A B C D, and
// pOther ends up empty but usable.
void FLmergelist(_FLlist* pList, _FLlist* pOther)
{
    if (!pList || !pOther || pList == pOther)
        return;
    if (!pList->head)
        FLinitlist(pList);
    if (!pOther->head)
        FLinitlist(pOther);
    if (IsEmpty(pOther))
        return;
    _FLnode* lFirst = pOther->head;
    _FLnode* lLast = pOther->tailpred;
    _FLnode* lTail = pList->tailpred;
    NextOf(lTail) = lFirst;
    PrevOf(lFirst) = lTail;
    NextOf(lLast) = TailMarker(pList);
    pList->tailpred = lLast;
    // Needed because pOther's header still points to nodes that now belong to pList.
    FLinitlist(pOther);
}

// Stops at the first node for which the function returns non-zero.
_FLnode* FLscanlist(_FLlist* pList, FLscanfunc pFunction, void* pData)
{
    if (!pList || !pFunction || !pList->head)
        return nullptr;
    for (_FLnode* lNode = pList->head; NextOf(lNode);)
    {
        // The successor is read before the call, so the function may unlink or free the node it is
        // given, but must not remove the next one.
        _FLnode* lNext = NextOf(lNode);
        if (pFunction(lNode, pData))
            return lNode;
        lNode = lNext;
    }
    return nullptr;
}

_FLnode* FLrscanlist(_FLlist* pList, FLscanfunc pFunction, void* pData)
{
    if (!pList || !pFunction || !pList->head)
        return nullptr;
    for (_FLnode* lNode = pList->tailpred; PrevOf(lNode);)
    {
        _FLnode* lPrev = PrevOf(lNode);
        if (pFunction(lNode, pData))
            return lNode;
        lNode = lPrev;
    }
    return nullptr;
}

// Visits every node even after a match and returns the last match: if the first and third of three
// nodes match, the third is returned.
_FLnode* FLfscanlist(_FLlist* pList, FLscanfunc pFunction, void* pData)
{
    if (!pList || !pFunction || !pList->head)
        return nullptr;
    _FLnode* lFound = nullptr;
    for (_FLnode* lNode = pList->head; NextOf(lNode);)
    {
        _FLnode* lNext = NextOf(lNode);
        if (pFunction(lNode, pData))
            lFound = lNode;
        lNode = lNext;
    }
    return lFound;
}

// Walks from the tail without stopping, so the result is the match nearest the head.
_FLnode* FLfrscanlist(_FLlist* pList, FLscanfunc pFunction, void* pData)
{
    if (!pList || !pFunction || !pList->head)
        return nullptr;
    _FLnode* lFound = nullptr;
    for (_FLnode* lNode = pList->tailpred; PrevOf(lNode);)
    {
        _FLnode* lPrev = PrevOf(lNode);
        if (pFunction(lNode, pData))
            lFound = lNode;
        lNode = lPrev;
    }
    return lFound;
}

_FLnode* FLgetnodebytype(_FLlist* pList, uint32_t pType)
{
    if (!pList || !pList->head)
        return nullptr;
    for (_FLnode* lNode = pList->head; NextOf(lNode); lNode = NextOf(lNode))
        if (lNode->type == pType)
            return lNode;
    return nullptr;
}

_FLnode* FLrgetnodebytype(_FLlist* pList, uint32_t pType)
{
    if (!pList || !pList->head)
        return nullptr;
    for (_FLnode* lNode = pList->tailpred; PrevOf(lNode); lNode = PrevOf(lNode))
        if (lNode->type == pType)
            return lNode;
    return nullptr;
}

// Treats the record as raw memory: old links and an old name are overwritten, not unlinked or
// freed. The name is copied, so the caller keeps its own string.
void FLinitnode(_FLnode* pNode, const char* pName, uint32_t pType)
{
    NextOf(pNode) = nullptr;
    PrevOf(pNode) = nullptr;
    pNode->name = CopyName(pName);
    pNode->type = pType;
}

// Sizes below a bare node are raised to one. Bytes beyond the node stay uninitialised here, while
// FLnewcnode zeroes them.
_FLnode* FLnewnode(const char* pName, uint32_t pType, size_t pRecordSize)
{
    if (pRecordSize < sizeof(_FLnode))
        pRecordSize = sizeof(_FLnode);
    _FLnode* lNode = static_cast<_FLnode*>(std::malloc(pRecordSize));
    if (!lNode)
    {
        flimpl::SetError(FL_NOMEMORY);
        return nullptr;
    }
    FLinitnode(lNode, pName, pType);
    return lNode;
}

_FLnode* FLnewcnode(const char* pName, uint32_t pType, size_t pRecordSize)
{
    if (pRecordSize < sizeof(_FLnode))
        pRecordSize = sizeof(_FLnode);
    _FLnode* lNode = static_cast<_FLnode*>(std::calloc(1, pRecordSize));
    if (!lNode)
    {
        flimpl::SetError(FL_NOMEMORY);
        return nullptr;
    }
    FLinitnode(lNode, pName, pType);
    return lNode;
}

// Only unlinks; the node and its name remain the caller's to free. The result is null in every
// case.
_FLnode* FLdelnode(_FLnode* pNode)
{
    if (pNode)
        Unlink(pNode);
    return nullptr;
}

// A node already in a list is taken out of it first, so this also moves nodes. pAfter itself must
// be linked.
void FLinsnode(_FLnode* pAfter, _FLnode* pNode)
{
    if (!pAfter || !pNode || pAfter == pNode)
        return;
    Unlink(pNode);
    LinkAfter(pAfter, pNode);
}

void FLheadnode(_FLlist* pList, _FLnode* pNode)
{
    if (!pList || !pNode || pList->head == pNode)
        return;
    Unlink(pNode);
    LinkAfter(HeadMarker(pList), pNode);
}

// Returns the node that was last before the call, or null if the list was empty. A node already
// last stays in place and is itself returned.
_FLnode* FLtailnode(_FLlist* pList, _FLnode* pNode)
{
    if (!pList || !pNode)
        return nullptr;
    _FLnode* lLast = pList->tailpred;
    if (lLast == pNode)
        return pNode;
    Unlink(pNode);
    LinkAfter(pList->tailpred, pNode);
    return IsEmpty(pList) || lLast == HeadMarker(pList) ? nullptr : lLast;
}

// Leaves the record allocated, so it also suits nodes embedded in larger records.
void FLclearnode(_FLnode* pNode)
{
    if (!pNode)
        return;
    Unlink(pNode);
    std::free(pNode->name);
    pNode->name = nullptr;
    pNode->type = 0;
}

void FLfreenode(_FLnode* pNode)
{
    if (!pNode)
        return;
    FLclearnode(pNode);
    std::free(pNode);
}

// The old name is freed before the new one is copied, so pName must not point into the node's
// current name.
void FLrenamenode(_FLnode* pNode, const char* pName)
{
    if (!pNode)
        return;
    std::free(pNode->name);
    pNode->name = CopyName(pName);
}
