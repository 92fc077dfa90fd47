// Entries, groups, contexts and block windows of both forms.
#include "iff/flib.h"
#include "iff/internal/flform.h"

#include <cstdlib>
#include <cstring>

namespace flimpl
{
namespace
{
// Released contexts of each form, reused before the heap is asked.
template <class C>
C*& Pool()
{
    // Each context type gets a list of its own, linked through next and used as a stack: the
    // context released last is the first one handed out again.
    static C* sPool = nullptr;
    return sPool;
}

// Takes a context from the pool or, when that is empty, from the heap. The result is null when the
// heap has none either, so callers must test it before linking it in.
template <class C>
C* TakeContext()
{
    C*& lPool = Pool<C>();
    C* lContext = lPool;
    if (lContext)
        lPool = lContext->next;
    else
        lContext = static_cast<C*>(std::malloc(sizeof(C)));
    // A reused context still carries the values of its last use, and a new one holds whatever
    // malloc left there. Clearing both means callers set just the fields that differ from zero.
    if (lContext)
        std::memset(lContext, 0, sizeof(C));
    return lContext;
}

// Puts a context on top of the pool without returning its memory to the heap. The pointer must not
// be used afterwards, as the next TakeContext of the same type clears that memory. Null is
// ignored.
template <class C>
void GiveContext(C* pContext)
{
    if (!pContext)
        return;
    pContext->next = Pool<C>();
    pContext->parent = nullptr;
    Pool<C>() = pContext;
}

constexpr int32_t kGEND = FLmakeid("GEND");
constexpr int32_t kPATH = FLmakeid("PATH");
constexpr int32_t kINCL = FLmakeid("INCL");
// EndPut writes this marker behind a plain entry of open size in a stream, and SkipToEndMarker
// searches for it when such an entry is read.
constexpr int32_t kEOVC = FLmakeid("EOVC");

// One family of group identifiers: three letters shared by its members and a fourth one that
// selects the variant. FORM, for example, is the letters FOR with the classic variant M, and FOR8
// is the same family with 8-byte alignment.
struct Family
{
    char mLetters[4];
    char mVariants[3]; // 4-byte, classic, 8-byte
    // Added to the context's flags by SetId once both the letters and the variant match.
    uint32_t mBits;
};

const Family kFamilies[] = {
    {"FOR", {'4', 'M', '8'}, 0x1160000},
    {"CAT", {'4', ' ', '8'}, 0x1260000},
    {"LIS", {'4', 'T', '8'}, 0x14E0000},
    {"PRO", {'4', 'P', '8'}, 0x1820000},
};
// Alignments less one, in the order of mVariants: 3 rounds up to a multiple of 4, 1 to a multiple
// of 2 and 7 to a multiple of 8. The two arrays must keep the same order.
const int32_t kVariantAlign[3] = {3, 1, 7};

// Entries named so do not trust their header when read: their size is what follows up to the
// next of them, or what is there.
bool IsUntrusted(int32_t pId)
{
    return pId == FLmakeid("FRAM") || pId == FLmakeid("GRUP") || pId == FLmakeid("SHAP");
}

// Replaces the size from the header by one found in the data. It must run right after the header
// was read, with the file at the first data byte. The bytes are read ahead and put back, so the
// entry can still be read from its start. The look ahead covers 4096 bytes at most, which is
// therefore also the largest size it can set.
template <class F>
void ProbeUntrustedSize(F* pFile)
{
    unsigned char lBytes[4096];
    const size_t lRead = Read(pFile, lBytes, sizeof(lBytes));
    Unread(pFile, lBytes, lRead);
    ContextOf<F>* lContext = pFile->ctx;
    lContext->size = static_cast<typename Form<F>::Signed>(lRead);
    if (lRead < 3)
        return;
    // Identifiers are looked for at even offsets and must fit as a whole. With 10 bytes read,
    // lBelow is 8 and offsets 0, 2, 4 and 6 are tried. A match at offset 6 gives the entry a size
    // of 6.
    const size_t lBelow = (lRead - 1) & ~static_cast<size_t>(1);
    for (size_t lOffset = 0; lOffset + 4 <= lRead && lOffset < lBelow; lOffset += 2)
    {
        if (IsUntrusted(static_cast<int32_t>(GetBig(lBytes + lOffset, 4))))
        {
            lContext->size = static_cast<typename Form<F>::Signed>(lOffset);
            return;
        }
    }
}

// Marks the context as holding no entry, so that the next one can begin. Size and type keep their
// values: code that needs them reset does so itself, as EndPut does with the size.
template <class F>
void ClearEntry(ContextOf<F>* pContext)
{
    pContext->flags &= ~(FL_WRITING | FL_HEADERREAD);
    pContext->id = 0;
    pContext->count = 0;
}

// The room a parent leaves for writing: its size less its count, as the form's unsigned value,
// so that a parent of open size offers about half the form's range.
template <class F>
uint64_t WriteRoom(const ContextOf<F>* pParent)
{
    // With a 32-bit size field, a parent of size 100 and count 40 leaves 60. An open size of
    // 0x80000000 with a count of 4 leaves 0x7FFFFFFC, because the difference is taken as unsigned.
    return static_cast<typename Form<F>::Unsigned>(static_cast<uint64_t>(pParent->size)
                                                    - static_cast<uint64_t>(pParent->count));
}

// Tests whether the entry may stand where it is. It relies on the flags SetId derives from the
// identifier, so SetId has to run first. The parent context holds the enclosing group's entry, and
// that is why its family flags tell what the entry lies in.
template <class F>
int CheckPlacement(const ContextOf<F>* pContext)
{
    const ContextOf<F>* lParent = pContext->parent;
    if (!lParent && !(pContext->flags & FL_TOPLEVELOK))
        return SetError(FL_NOTTOP);
    if ((pContext->flags & FL_FAMILYPRO) && !(lParent && (lParent->flags & FL_FAMILYLIS)))
        return SetError(FL_PROPOUTSIDE);
    return 0;
}

// Opens a level below the current entry, for the contents of a group whose type has just been read
// or written. It returns nothing: on failure pFile->ctx stays as it was, and callers compare it
// with the earlier value to notice.
template <class F>
void NewContext(F* pFile)
{
    ContextOf<F>* lCurrent = pFile->ctx;
    ContextOf<F>* lNew = TakeContext<ContextOf<F>>();
    if (!lNew)
    {
        SetError(FL_NOMEMORY);
        return;
    }
    lCurrent->next = lNew;
    lNew->parent = lCurrent;
    lNew->depth = lCurrent->depth + 1;
    lNew->align = lCurrent->align;
    lNew->pos = lCurrent->pos;
    // Mode flags such as stream or memory pass down to the new level. The two entry flags do not,
    // since the new level holds no entry yet.
    lNew->flags = lCurrent->flags & ~(FL_WRITING | FL_HEADERREAD);
    // Only meaningful for a known size; a group of open size is bounded otherwise when read.
    lCurrent->end = static_cast<typename Form<F>::Signed>(static_cast<int64_t>(lCurrent->pos)
                                                         + static_cast<int64_t>(lCurrent->size) - 4);
    // The end set above lies 4 less than position plus size, because the type already consumed
    // belongs to the group's size. A group whose data starts at 20 with size 100 stands at 24
    // after its type: 24 + 100 - 4 = 120, the end of its data.
    pFile->ctx = lNew;
}

// Stores identifier and size in the current context and derives the entry's flags and alignment
// from them. Reading and writing both pass through here, so the two sides agree on what is a group
// and how it is padded. Nothing is undone on an error: id and size are already set then, and the
// caller has to clear the entry.
template <class F>
int SetId(F* pFile, int32_t pId, uint64_t pSize)
{
    ContextOf<F>* lContext = pFile->ctx;
    const ContextOf<F>* lParent = lContext->parent;
    lContext->id = pId;
    lContext->size = static_cast<typename Form<F>::Signed>(pSize);
    // An error left by an earlier call is dropped here, so that a later look at gError finds one
    // that belongs to this entry.
    SetError(0);
    lContext->flags &= ~FL_ENTRYMASK;
    // An entry starts with the alignment of its enclosing group, and the variant below can only
    // raise it. A LIST inside a FOR8 therefore stays at 7 although its own variant asks for 1.
    lContext->align = lParent ? lParent->align : 1;
    char lText[4];
    PutBig(reinterpret_cast<unsigned char*>(lText), static_cast<uint32_t>(pId), 4);
    // Most identifiers name plain entries: the family letters are compared only when the first
    // one could start a family.
    const bool lMaybeFamily = lText[0] == 'F' || lText[0] == 'C' || lText[0] == 'L' || lText[0] == 'P';
    for (const Family& lFamily : kFamilies)
    {
        if (!lMaybeFamily)
            break;
        if (std::memcmp(lText, lFamily.mLetters, 3) != 0)
            continue;
        // Refused before the variant is looked at, so this family gives the same error at top
        // level whatever its fourth letter is.
        if (lFamily.mBits == 0x1820000 && !lParent)
            return SetError(FL_NOTTOP);
        for (int lVariant = 0; lVariant < 3; ++lVariant)
        {
            if (lText[3] != lFamily.mVariants[lVariant])
                continue;
            lContext->flags |= lFamily.mBits;
            if (kVariantAlign[lVariant] > lContext->align)
                lContext->align = kVariantAlign[lVariant];
            // A group holds at least its 4-byte type, so size 0 cannot be a real one. It is taken
            // as a size still open.
            if (pSize == 0)
                lContext->size = static_cast<typename Form<F>::Signed>(Form<F>::kOpenSeekable);
            return 0;
        }
        // An unknown digit counts as a variant that is not supported: FOR9 is an error. Other
        // fourth letters merely make an ordinary identifier, so FORK goes on below as a plain
        // entry.
        if (lText[3] >= '0' && lText[3] <= '9')
            return SetError(FL_BADVARIANT);
        break;
    }
    // From here on the identifier is no group, and only groups may stand at top level.
    if (!lParent)
        return SetError(FL_NOTTOP);
    // These three are aligned to at least 4 bytes even inside a group of 2-byte alignment. Two of
    // them also count as header only, which makes EndGet skip no data for them.
    if (pId == kGEND || pId == kPATH || pId == kINCL)
    {
        if (pId != kINCL)
            lContext->flags |= FL_HEADERONLY;
        if (lContext->align < 3)
            lContext->align = 3;
        return 0;
    }
    lContext->flags |= FL_PLAIN;
    // The probe reads ahead in the file, so it is made only in read mode. BgnGet has consumed the
    // header by then, which puts the file at the entry's data.
    if ((lContext->flags & FL_READ) && IsUntrusted(pId))
        ProbeUntrustedSize(pFile);
    return 0;
}

// Finds the end of a streamed entry whose size was not known when it was written. The search goes
// word by word from the next aligned position, because the writer pads the data before it adds the
// marker.
template <class F>
int SkipToEndMarker(F* pFile)
{
    ContextOf<F>* lContext = pFile->ctx;
    const int64_t lAligned = RoundUp(lContext->count, lContext->align);
    if (lAligned > lContext->count && Seek(pFile, lAligned - lContext->count, 1) != 0)
        return gError;
    unsigned char lWord[8];
    while (Read(pFile, lWord, 4) == 4)
    {
        if (static_cast<int32_t>(GetBig(lWord, 4)) != kEOVC)
            continue;
        const int lRest = Form<F>::kHeader - 4;
        unsigned char lTail[12];
        if (Read(pFile, lTail, lRest) != static_cast<size_t>(lRest))
            break;
        const int lField = sizeof(typename Form<F>::Unsigned);
        // The identifier alone could also occur in the data. It counts as the marker only when the
        // size field of its header holds just the top bit, the value EndPut writes there.
        if (GetBig(lTail + lRest - lField, lField) == Form<F>::kTopBit)
        {
            lContext->size = lContext->count;
            return 0;
        }
        // Not the marker: the rest goes back, so that the search continues with the word right
        // behind the identifier and misses no marker starting there.
        Unread(pFile, lTail, lRest);
    }
    return SetError(FL_NOENDMARKER);
}

// Entries skipped in the current group until its end; groups of open size are entered and left
// in a loop rather than by recursion, so nesting costs no stack.
template <class F>
int SkipOpenGroup(F* pFile)
{
    int lDepth = 0;
    while (true)
    {
        int32_t lId = 0;
        uint64_t lSize = 0;
        int lResult = BgnGet(pFile, &lId, &lSize);
        ContextOf<F>* lContext = pFile->ctx;
        if (lResult == 0)
        {
            lResult = EndGet(pFile);
        }
        else if (lResult == FL_GROUP)
        {
            if (IsOpenSize<F>(lContext))
            {
                NewContext(pFile);
                if (pFile->ctx == lContext)
                    lResult = FL_NOMEMORY;
                else
                    ++lDepth;
            }
            else
            {
                // The count already includes the 4 bytes of the type, which BgnGet read as part of
                // the entry. A group of size 100 is thus left by moving 96 bytes on.
                lResult = Seek(pFile, static_cast<int64_t>(lSize) - lContext->count, 1);
                ClearEntry<F>(pFile->ctx);
            }
        }
        else if (lResult == FL_END)
        {
            // An end marker may follow the end of the group. Its header is consumed; other bytes
            // belong to whatever comes next and are put back.
            unsigned char lBytes[16];
            const size_t lRead = Read(pFile, lBytes, Form<F>::kHeader);
            if (lRead > 0 && !(lRead >= 4 && static_cast<int32_t>(GetBig(lBytes, 4)) == kEOVC))
                Unread(pFile, lBytes, lRead);
            if (lDepth == 0)
                return 0;
            FreeContext(pFile);
            ClearEntry<F>(pFile->ctx);
            --lDepth;
            continue;
        }
        if (lResult != 0)
        {
            for (; lDepth > 0; --lDepth)
                FreeContext(pFile);
            return lResult;
        }
    }
}
} // namespace

// Leaves the current level and returns its context to the pool. The top context is not released,
// merely emptied, so pFile->ctx stays valid.
template <class F>
void FreeContext(F* pFile)
{
    ContextOf<F>* lContext = pFile->ctx;
    ContextOf<F>* lParent = lContext->parent;
    if (!lParent)
    {
        lContext->id = 0;
        lContext->size = 0;
        lContext->type = 0;
        return;
    }
    // The child moved the file on while the parent's position stood still. The difference is added
    // to the parent's count, which makes the whole contents of a group count as data of its entry.
    // EndPut depends on this when it fills in or checks the size.
    lParent->count += lContext->pos - lParent->pos;
    lParent->pos = lContext->pos;
    lParent->next = nullptr;
    pFile->ctx = lParent;
    GiveContext(lContext);
}

// Drops all levels but the top one, whatever state their entries are in. Nothing is padded,
// patched or skipped on the way.
template <class F>
void ReleaseContexts(F* pFile)
{
    while (pFile->ctx && pFile->ctx->parent)
        FreeContext(pFile);
}

// Reads the header of the next entry in the current group, and for a group its type as well. The
// result is 0 for a plain entry, FL_GROUP for a group, FL_END at the end of the enclosing group or
// file, else an error. Until the entry is ended, further calls repeat the answer without reading.
template <class F>
int BgnGet(F* pFile, int32_t* pId, uint64_t* pSize)
{
    ContextOf<F>* lContext = pFile->ctx;
    ContextOf<F>* lParent = lContext->parent;
    if (lContext->flags & FL_HEADERREAD)
    {
        if (lContext->id == kGEND)
            return FL_END;
        if (pId)
            *pId = lContext->id;
        if (pSize)
            *pSize = SizeField<F>(lContext);
        return (lContext->flags & FL_ISGROUP) ? FL_GROUP : 0;
    }
    int64_t lRoom = Form<F>::kTopRoom;
    if (lParent)
    {
        if (!IsOpenSize<F>(lParent))
        {
            // NewContext set this end when the group was entered. No bytes left is the regular end
            // of the group, while a rest too short for a header is an error.
            lRoom = static_cast<int64_t>(lParent->end) - lContext->pos;
            if (lRoom == 0)
                return FL_END;
            if (lRoom < Form<F>::kHeader)
                return SetError(FL_NOROOMHEADER);
        }
        else if (!(lContext->flags & FL_STREAM))
        {
            // A group whose size was never patched ends where the file's bytes do.
            lRoom = static_cast<int64_t>(pFile->limit) - lContext->pos;
            if (lRoom <= 0)
                return FL_END;
        }
    }
    unsigned char lHeader[16];
    if (Read(pFile, lHeader, Form<F>::kHeader) != static_cast<size_t>(Form<F>::kHeader))
        return FL_END;
    lContext->count = 0;
    const int32_t lId = static_cast<int32_t>(GetBig(lHeader, 4));
    const int lField = sizeof(typename Form<F>::Unsigned);
    const uint64_t lSize = GetBig(lHeader + Form<F>::kHeader - lField, lField);
    int lResult = 0;
    // A set top bit means that the size is open. The top bit itself and the three values above it
    // are accepted, larger ones are not. Sizes without that bit must fit into the room left behind
    // the header.
    if (lSize & Form<F>::kTopBit)
    {
        if (lSize > Form<F>::kTopBit + 3)
            lResult = SetError(lParent ? FL_BADSIZE : FL_NOTTOP);
    }
    else if (static_cast<int64_t>(lSize) > lRoom - Form<F>::kHeader)
    {
        lResult = SetError(FL_BADSIZE);
    }
    // The order matters: CheckPlacement reads the family flags that SetId has just set.
    if (lResult == 0)
        lResult = SetId(pFile, lId, lSize);
    if (lResult == 0)
        lResult = CheckPlacement<F>(lContext);
    if (lResult != 0)
    {
        ClearEntry<F>(lContext);
        return lResult;
    }
    // Set before the type is fetched, since Get reads it as the first 4 bytes of the entry's data.
    lContext->flags |= FL_HEADERREAD;
    if (lContext->flags & FL_ISGROUP)
    {
        unsigned char lType[4];
        if (Get(pFile, lType, 4) != 4)
        {
            lResult = gError;
            ClearEntry<F>(lContext);
            return lResult ? lResult : SetError(FL_NODATA);
        }
        lContext->type = static_cast<uint32_t>(GetBig(lType, 4));
    }
    if (lId == kGEND)
    {
        // The parent's position still stands behind its type, so 4 is added to get its full size.
        // With the parent at 12 and this header ending at 52, the size is 52 - 12 + 4 = 44. A
        // seekable open size is replaced by it, which lets EndRGroup seek to the end directly; a
        // size that was known has to match.
        const int64_t lReal = static_cast<int64_t>(lContext->pos) - lParent->pos + 4;
        if (SizeField<F>(lParent) == Form<F>::kOpenSeekable)
            lParent->size = static_cast<typename Form<F>::Signed>(lReal);
        else if (!IsOpenSize<F>(lParent) && lParent->size != lReal)
            return SetError(FL_BADGEND);
        return FL_END;
    }
    if (lId == kPATH)
    {
        ClearEntry<F>(lContext);
        return SetError(FL_UNSUPPORTED);
    }
    if (pId)
        *pId = lId;
    if (pSize)
        *pSize = SizeField<F>(lContext);
    return (lContext->flags & FL_ISGROUP) ? FL_GROUP : 0;
}

// Ends the entry begun by BgnGet and moves to the next header, however much of the data the caller
// has read. Without an entry it does nothing and returns 0. The entry is closed even when skipping
// fails.
template <class F>
int EndGet(F* pFile)
{
    ContextOf<F>* lContext = pFile->ctx;
    if (!HoldsEntry(lContext->flags))
        return 0;
    int lResult = 0;
    if (lContext->flags & FL_HEADERONLY)
    {
    }
    else if (IsOpenSize<F>(lContext))
    {
        if ((lContext->flags & FL_STREAM) && SizeField<F>(lContext) == Form<F>::kOpenStream)
            lResult = SkipToEndMarker(pFile);
        else
            lResult = SetError((lContext->flags & FL_STREAM) ? FL_BADSIZE : FL_OPENSIZE);
    }
    else
    {
        // The padding is skipped along with the unread data. With size 5, alignment value 1 and 2
        // bytes read, the padded size is 6 and 4 bytes are skipped.
        const int64_t lSkip = RoundUp(lContext->size, lContext->align) - lContext->count;
        if (lSkip != 0)
            lResult = Seek(pFile, lSkip, 1);
    }
    lContext->flags &= ~(FL_WRITING | FL_HEADERREAD);
    lContext->id = 0;
    return lResult;
}

// Writes the header of a new entry and makes it the current one. A size with the top bit set means
// not known yet; EndPut then settles it. If it fails, the context is not marked as writing, so
// there is no entry to end.
template <class F>
int BgnPut(F* pFile, int32_t pId, uint64_t pSize)
{
    ContextOf<F>* lContext = pFile->ctx;
    ClearEntry<F>(lContext);
    int lResult = SetId(pFile, pId, pSize);
    if (lResult == 0)
        lResult = CheckPlacement<F>(lContext);
    if (lResult != 0)
        return lResult;
    const ContextOf<F>* lParent = lContext->parent;
    uint64_t lField = SizeField<F>(lContext);
    if (!(lField & Form<F>::kTopBit))
    {
        if (lParent && lField + Form<F>::kHeader > WriteRoom<F>(lParent))
            return SetError(FL_NOROOM);
    }
    else
    {
        // The caller's open value is replaced by the one that fits the file. EndPut later tells by
        // it whether to go back and fill in the size or to write an end marker.
        lField = (lContext->flags & FL_STREAM) ? Form<F>::kOpenStream : Form<F>::kOpenSeekable;
        lContext->size = static_cast<typename Form<F>::Signed>(lField);
    }
    unsigned char lHeader[16];
    MakeHeader<F>(lHeader, pId, lField);
    lContext->count = 0;
    if (Write(pFile, lHeader, Form<F>::kHeader) != static_cast<size_t>(Form<F>::kHeader))
    {
        lResult = gError;
        return lResult ? lResult : SetError(FL_SYSTEM);
    }
    lContext->flags |= FL_WRITING;
    return 0;
}

// Completes the entry begun by BgnPut: padding first, then the size or the end marker. If the
// current entry was read instead of written, it is handed to EndGet. The context is cleared on
// failure too.
template <class F>
int EndPut(F* pFile)
{
    ContextOf<F>* lContext = pFile->ctx;
    if (!HoldsEntry(lContext->flags))
        return 0;
    if (lContext->flags & FL_HEADERREAD)
        return EndGet(pFile);
    static const unsigned char kZeros[16] = {};
    int lResult = 0;
    const int64_t lCount = lContext->count;
    if (!IsOpenSize<F>(lContext))
    {
        // A size promised in the header must match the bytes actually written. On a mismatch no
        // padding is written.
        if (lCount != lContext->size)
            lResult = SetError(FL_BADSIZE);
        const int64_t lPad = RoundUp(lContext->size, lContext->align) - lContext->size;
        if (lResult == 0 && lPad > 0 && Write(pFile, kZeros, lPad) != static_cast<size_t>(lPad))
            lResult = gError ? gError : SetError(FL_SYSTEM);
    }
    else
    {
        // Padded to the entry's alignment, as a reader skips it; a further multiple of 4 or 8
        // would put stray bytes before the next header of a 2-byte aligned group.
        int64_t lPadded = lCount;
        if (Form<F>::kHeader == 8 || !(lContext->flags & FL_ISGROUP))
            lPadded = RoundUp(lCount, lContext->align);
        const int64_t lPad = lPadded - lCount;
        if (lPad > 0 && Write(pFile, kZeros, lPad) != static_cast<size_t>(lPad))
            lResult = gError ? gError : SetError(FL_SYSTEM);
        const int lFieldSize = sizeof(typename Form<F>::Unsigned);
        if (lResult == 0 && SizeField<F>(lContext) == Form<F>::kOpenSeekable)
        {
            // The size field lies right in front of the data, so going back by the padded data
            // plus the field reaches it. With 5 bytes written, padded to 8, and a 4-byte field,
            // that is 12 bytes back. The value stored is 5, as padding is not part of the size.
            // The file then returns to its end.
            unsigned char lField[8];
            PutBig(lField, static_cast<uint64_t>(lCount), lFieldSize);
            const int64_t lEnd = lContext->pos;
            if (BufferedSeek(pFile, -(lPadded + lFieldSize), 1) != 0
                || BufferedWrite(pFile, lField, lFieldSize) != static_cast<size_t>(lFieldSize)
                || BufferedSeek(pFile, lEnd, 0) != 0)
                lResult = SetError(FL_SYSTEM);
        }
        else if (lResult == 0 && !(lContext->flags & FL_ISGROUP))
        {
            // A stream cannot go back to its header, so a marker shows where a plain entry ends.
            // Groups get theirs from EndWGroup.
            unsigned char lMarker[16];
            MakeHeader<F>(lMarker, kEOVC, Form<F>::kTopBit);
            if (Write(pFile, lMarker, Form<F>::kHeader) != static_cast<size_t>(Form<F>::kHeader))
                lResult = gError ? gError : SetError(FL_SYSTEM);
        }
    }
    lContext->size = 0;
    ClearEntry<F>(lContext);
    return lResult;
}

// Enters a group, reading its header unless BgnGet has already done so. On a plain entry it
// returns FL_NOTGROUP and leaves that entry current, so the caller can still read it. Identifier
// and type are taken from the outer context, which keeps them while the group is open.
template <class F>
int BgnRGroup(F* pFile, int32_t* pId, uint32_t* pType)
{
    ContextOf<F>* lContext = pFile->ctx;
    if (!((lContext->flags & FL_HEADERREAD) && (lContext->flags & FL_ISGROUP)))
    {
        const int lResult = BgnGet(pFile, nullptr, nullptr);
        if (lResult == 0)
            return FL_NOTGROUP;
        // A header at top level with no type behind it is treated as the end of the file, not as
        // an error.
        if (lResult == FL_NODATA && !lContext->parent)
        {
            SetError(0);
            return FL_END;
        }
        if (lResult != FL_GROUP)
            return lResult;
    }
    NewContext(pFile);
    if (pFile->ctx == lContext)
        return FL_NOMEMORY;
    if (pId)
        *pId = lContext->id;
    if (pType)
        *pType = lContext->type;
    return 0;
}

// Leaves the group entered by BgnRGroup from any point inside it and moves behind its contents.
// The level is released even when the move fails, so calls stay paired. At top level it only
// clears the entry.
template <class F>
int EndRGroup(F* pFile)
{
    ContextOf<F>* lContext = pFile->ctx;
    ContextOf<F>* lParent = lContext->parent;
    if (!lParent)
    {
        ClearEntry<F>(lContext);
        return 0;
    }
    int lResult = 0;
    if (HoldsEntry(lParent->flags))
    {
        if (IsOpenSize<F>(lParent))
            lResult = SkipOpenGroup(pFile);
        else
            lResult = Seek(pFile, static_cast<int64_t>(lParent->pos) + lParent->size - 4, 0);
    }
    FreeContext(pFile);
    ClearEntry<F>(pFile->ctx);
    return lResult;
}

// Begins a group of open size, writes its type and opens a level for its contents. The type goes
// through Put, so it counts towards the group's size.
template <class F>
int BgnWGroup(F* pFile, int32_t pId, uint32_t pType)
{
    // Types with the top bit set are refused before anything is written.
    if (pType & 0x80000000u)
        return SetError(FL_BADTYPE);
    int lResult = BgnPut(pFile, pId, Form<F>::kTopBit);
    if (lResult != 0)
        return lResult;
    unsigned char lType[4];
    PutBig(lType, pType, 4);
    if (Put(pFile, lType, 4) != 4)
        return gError ? gError : SetError(FL_SYSTEM);
    pFile->ctx->type = pType;
    ContextOf<F>* lContext = pFile->ctx;
    NewContext(pFile);
    return pFile->ctx == lContext ? FL_NOMEMORY : 0;
}

// Closes the group begun by BgnWGroup, or hands over to EndRGroup when the group was being read.
// The last entry inside must have been ended before, because its padding and size are not settled
// here.
template <class F>
int EndWGroup(F* pFile)
{
    ContextOf<F>* lContext = pFile->ctx;
    ContextOf<F>* lParent = lContext->parent;
    if (!lParent)
    {
        ClearEntry<F>(lContext);
        return 0;
    }
    int lResult = 0;
    if (lParent->flags & FL_WRITING)
    {
        if (IsOpenSize<F>(lParent) && (lContext->flags & FL_STREAM))
        {
            unsigned char lEnd[16];
            // In a stream the group's size stays open in its header, so this closing entry tells
            // the reader where the contents end.
            MakeHeader<F>(lEnd, kGEND, 0);
            if (Write(pFile, lEnd, Form<F>::kHeader) != static_cast<size_t>(Form<F>::kHeader))
                lResult = gError ? gError : SetError(FL_SYSTEM);
        }
        // Must come before EndPut: it makes the group's own entry current again and adds the
        // contents to its count, which EndPut stores as the size. The first error is the one
        // returned.
        FreeContext(pFile);
        const int lEnded = EndPut(pFile);
        if (lResult == 0)
            lResult = lEnded;
    }
    else
    {
        lResult = EndRGroup(pFile);
    }
    ClearEntry<F>(pFile->ctx);
    return lResult;
}

// Returns the next bytes of the file at an address. For a file in memory that address lies in the
// image itself; otherwise the bytes are copied to the shared window, which the next windowed read
// or write uses again.
template <class F>
void* BgnRead(F* pFile, uint64_t pCount)
{
    const int64_t lLeft = static_cast<int64_t>(pFile->limit) - pFile->ctx->pos;
    if ((pCount & Form<F>::kTopBit) || static_cast<int64_t>(pCount) > lLeft)
    {
        SetError(FL_BADSIZE);
        return nullptr;
    }
    if (pFile->ctx->flags & FL_MEMORY)
    {
        void* lAddress = static_cast<char*>(pFile->stream) + pFile->ctx->pos;
        pFile->ctx->pos += static_cast<typename Form<F>::Signed>(pCount);
        return lAddress;
    }
    pFile->wnd = FLgrow(pFile->wnd, pCount, &pFile->mkey);
    if (!pFile->wnd)
        return nullptr;
    if (Read(pFile, pFile->wnd, pCount) != pCount)
        return nullptr;
    return pFile->wnd;
}

// Provides room for the caller to fill and EndWrite to write. The file position does not move
// until then.
template <class F>
void* BgnWrite(F* pFile, uint64_t pCount)
{
    if (pCount & Form<F>::kTopBit)
    {
        SetError(FL_BADSIZE);
        return nullptr;
    }
    pFile->wndsize = static_cast<typename Form<F>::Signed>(pCount);
    if (pFile->ctx->flags & FL_MEMORY)
    {
        // The caller writes the whole window in place: it must lie inside the file.
        if (GrowImage(pFile, static_cast<int64_t>(pFile->ctx->pos) + static_cast<int64_t>(pCount)) != 0)
        {
            pFile->wndsize = 0;
            return nullptr;
        }
        return static_cast<char*>(pFile->stream) + pFile->ctx->pos;
    }
    // The 8 spare bytes leave room for padding, at most 7 bytes, which EndWbChunk clears behind
    // the data. EndWrite accepts the same excess.
    pFile->wnd = FLgrow(pFile->wnd, pCount + 8, &pFile->mkey);
    if (!pFile->wnd)
        pFile->wndsize = 0;
    return pFile->wnd;
}

// Writes the window filled since BgnWrite. A count of 0 stands for the whole window, and a count
// with the top bit set gives the window up without writing it.
template <class F>
int EndWrite(F* pFile, uint64_t pCount)
{
    pFile->length = 0;
    if (pCount & Form<F>::kTopBit)
        return 0;
    if (static_cast<int64_t>(pCount) > static_cast<int64_t>(pFile->wndsize) + 8)
        return SetError(FL_BADSIZE);
    if (pCount == 0)
        pCount = static_cast<uint64_t>(pFile->wndsize);
    if (pFile->ctx->flags & FL_MEMORY)
    {
        if (GrowImage(pFile, static_cast<int64_t>(pFile->ctx->pos) + static_cast<int64_t>(pCount)) != 0)
            return FL_NOROOM;
        pFile->ctx->pos += static_cast<typename Form<F>::Signed>(pCount);
        pFile->length = pFile->ctx->pos;
        return 0;
    }
    if (pCount > 0 && !pFile->wnd)
        return SetError(FL_BADSIZE);
    if (Write(pFile, pFile->wnd, pCount) != pCount)
        return gError ? gError : SetError(FL_SYSTEM);
    return 0;
}

// Lets the caller fill an entry in a window with its header already in front, so that header and
// data go out in one write. No other entry may be open on this level.
template <class F>
void* BgnWbChunk(F* pFile, int32_t pId, uint64_t pSize)
{
    ContextOf<F>* lContext = pFile->ctx;
    if (HoldsEntry(lContext->flags))
    {
        SetError(FL_WINDOWOPEN);
        return nullptr;
    }
    if (pSize & Form<F>::kTopBit)
    {
        SetError(FL_BADSIZE);
        return nullptr;
    }
    // Called for its checks and for the alignment that EndWbChunk pads to. Identifier and size are
    // reset right after, as no entry is begun in the context.
    if (SetId(pFile, pId, pSize) != 0)
        return nullptr;
    lContext->id = 0;
    lContext->size = 0;
    if (CheckPlacement<F>(lContext) != 0)
        return nullptr;
    const uint64_t lNeeded = static_cast<uint64_t>(RoundUp(static_cast<int64_t>(pSize), lContext->align)) + Form<F>::kHeader;
    // The same room as an entry written with its header first.
    if (lContext->parent && lNeeded > WriteRoom<F>(lContext->parent))
    {
        SetError(FL_NOROOM);
        return nullptr;
    }
    unsigned char* lWindow = static_cast<unsigned char*>(BgnWrite(pFile, pSize + Form<F>::kHeader));
    if (!lWindow)
        return nullptr;
    MakeHeader<F>(lWindow, pId, pSize);
    return lWindow + Form<F>::kHeader;
}

// Completes the window from BgnWbChunk. The data may turn out shorter than announced, in which
// case the size in the header is corrected. With 10 bytes reserved, 5 used, alignment value 1 and
// an 8-byte header, the field becomes 5, one zero is added and 14 bytes are written. Length 0
// means the announced size, and a set top bit drops the entry unwritten.
template <class F>
int EndWbChunk(F* pFile, uint64_t pLength)
{
    if (pLength & Form<F>::kTopBit)
        return 0;
    if (!pFile->wnd || static_cast<int64_t>(pFile->wndsize) < static_cast<int64_t>(pLength) + Form<F>::kHeader)
        return SetError(FL_BADSIZE);
    unsigned char* lWindow = static_cast<unsigned char*>(pFile->wnd);
    const int lField = sizeof(typename Form<F>::Unsigned);
    const uint64_t lSize = GetBig(lWindow + Form<F>::kHeader - lField, lField);
    if (pLength == 0)
        pLength = lSize;
    if (pLength != lSize)
        PutBig(lWindow + Form<F>::kHeader - lField, pLength, lField);
    const int64_t lAligned = RoundUp(static_cast<int64_t>(pLength), pFile->ctx->align);
    std::memset(lWindow + Form<F>::kHeader + pLength, 0, static_cast<size_t>(lAligned - static_cast<int64_t>(pLength)));
    const int lResult = EndWrite(pFile, static_cast<uint64_t>(lAligned) + Form<F>::kHeader);
    if (lResult == 0)
        pFile->ctx->count += static_cast<typename Form<F>::Signed>(lAligned + Form<F>::kHeader);
    return lResult;
}

// Inserts bytes at the current position of a writable memory file, or removes those that follow it
// when the count is negative. The result points to that position. Inserted room is not cleared, so
// the caller has to fill it.
template <class F>
void* InsBytes(F* pFile, int64_t pCount)
{
    ContextOf<F>* lContext = pFile->ctx;
    if (!(lContext->flags & FL_MEMORY) || !(lContext->flags & (FL_WRITE | FL_UPDATE)))
    {
        SetError(FL_BADARGS);
        return nullptr;
    }
    if (HoldsEntry(lContext->flags))
    {
        // Inside an entry the count is rounded away from zero, so what follows keeps its
        // alignment. With alignment value 1, 5 becomes 6 and -5 becomes -6.
        const int64_t lMagnitude = RoundUp(pCount < 0 ? -pCount : pCount, lContext->align);
        pCount = pCount < 0 ? -lMagnitude : lMagnitude;
    }
    char* lImage = static_cast<char*>(pFile->stream);
    const int64_t lPos = lContext->pos;
    const int64_t lLength = pFile->length;
    // The image never grows past its window, and never loses more bytes than follow.
    if ((pCount > 0 && (pCount > Form<F>::kMax - lLength || GrowImage(pFile, lLength + pCount) != 0))
        || (pCount < 0 && -pCount > lLength - lPos))
    {
        SetError(FL_NOROOM);
        return nullptr;
    }
    if (pCount > 0)
        std::memmove(lImage + lPos + pCount, lImage + lPos, static_cast<size_t>(lLength - lPos));
    else if (pCount < 0)
        std::memmove(lImage + lPos, lImage + lPos - pCount, static_cast<size_t>(lLength - lPos + pCount));
    pFile->length = static_cast<typename Form<F>::Signed>(lLength + pCount);
    // The change lies inside every enclosing group as well, so each level with a known size is
    // adjusted, both in its context and in the header in the image. Levels of open size are passed
    // over, as their headers hold no real size yet.
    for (ContextOf<F>* lLevel = lContext; lLevel && pCount != 0; lLevel = lLevel->parent)
    {
        if (!HoldsEntry(lLevel->flags) || IsOpenSize<F>(lLevel))
            continue;
        lLevel->size += static_cast<typename Form<F>::Signed>(pCount);
        lLevel->end += static_cast<typename Form<F>::Signed>(pCount);
        const int lField = sizeof(typename Form<F>::Unsigned);
        // Position less count is where the entry's data starts, and the size field ends there. At
        // position 26 with 6 bytes counted, the data starts at 20 and a 4-byte field lies at 16.
        const int64_t lDataStart = static_cast<int64_t>(lLevel->pos) - lLevel->count;
        if (lDataStart >= lField)
            PutBig(reinterpret_cast<unsigned char*>(lImage + lDataStart - lField), SizeField<F>(lLevel), lField);
    }
    return lImage + lPos;
}

// Explicit instantiations let other source files link to these templates, whose bodies are visible
// only here. A further one needed elsewhere has to be added to the list.
#define FL_INSTANTIATE(F)                                              \
    template void FreeContext<F>(F*);                                  \
    template void ReleaseContexts<F>(F*);                              \
    template int BgnGet<F>(F*, int32_t*, uint64_t*);                   \
    template int EndGet<F>(F*);                                        \
    template int BgnPut<F>(F*, int32_t, uint64_t);                     \
    template int EndPut<F>(F*);                                        \
    template int EndWGroup<F>(F*);
FL_INSTANTIATE(_FLfile)
FL_INSTANTIATE(_FLfile8)
#undef FL_INSTANTIATE
} // namespace flimpl

using namespace flimpl;

namespace
{
// Stores the value in the caller's narrower type, and only when an entry or group was found. At
// the end or on an error the caller's variable stays untouched.
template <class U>
int Report(int pResult, uint64_t pValue, U* pOut)
{
    if (pOut && (pResult == 0 || pResult == FL_GROUP))
        *pOut = static_cast<U>(pValue);
    return pResult;
}
} // namespace

_FLcontext* FLgetcontext() { return TakeContext<_FLcontext>(); }
_FLcontext8* FLgetcontext8() { return TakeContext<_FLcontext8>(); }
void FLputcontext(_FLcontext* pContext) { GiveContext(pContext); }
void FLputcontext8(_FLcontext8* pContext) { GiveContext(pContext); }
void FLnewcontext(_FLfile* pFile) { NewContext(pFile); }
void FLnewcontext8(_FLfile8* pFile) { NewContext(pFile); }
void FLfreecontext(_FLfile* pFile) { FreeContext(pFile); }
void FLfreecontext8(_FLfile8* pFile) { FreeContext(pFile); }

int FLsetid(_FLfile* pFile, int32_t pId, uint32_t pSize) { return SetId(pFile, pId, pSize); }
int FLsetid8(_FLfile8* pFile, int32_t pId, uint64_t pSize) { return SetId(pFile, pId, pSize); }

int FLbgnget(_FLfile* pFile, int32_t* pId, uint32_t* pSize)
{
    uint64_t lSize = 0;
    const int lResult = BgnGet(pFile, pId, &lSize);
    return Report(lResult, lSize, pSize);
}
int FLbgnget8(_FLfile8* pFile, int32_t* pId, uint64_t* pSize) { return BgnGet(pFile, pId, pSize); }
int FLendget(_FLfile* pFile) { return EndGet(pFile); }
int FLendget8(_FLfile8* pFile) { return EndGet(pFile); }
int FLbgnput(_FLfile* pFile, int32_t pId, uint32_t pSize) { return BgnPut(pFile, pId, pSize); }
int FLbgnput8(_FLfile8* pFile, int32_t pId, uint64_t pSize) { return BgnPut(pFile, pId, pSize); }
int FLendput(_FLfile* pFile) { return EndPut(pFile); }
int FLendput8(_FLfile8* pFile) { return EndPut(pFile); }
int FLbgnrgroup(_FLfile* pFile, int32_t* pId, uint32_t* pType) { return BgnRGroup(pFile, pId, pType); }
int FLbgnrgroup8(_FLfile8* pFile, int32_t* pId, uint32_t* pType) { return BgnRGroup(pFile, pId, pType); }
int FLendrgroup(_FLfile* pFile) { return EndRGroup(pFile); }
int FLendrgroup8(_FLfile8* pFile) { return EndRGroup(pFile); }
int FLbgnwgroup(_FLfile* pFile, int32_t pId, uint32_t pType) { return BgnWGroup(pFile, pId, pType); }
int FLbgnwgroup8(_FLfile8* pFile, int32_t pId, uint32_t pType) { return BgnWGroup(pFile, pId, pType); }
int FLendwgroup(_FLfile* pFile) { return EndWGroup(pFile); }
int FLendwgroup8(_FLfile8* pFile) { return EndWGroup(pFile); }

// Enters the next group and leaves it at once, which moves behind its contents. Any result other
// than 0 from entering, such as FL_END or FL_NOTGROUP, is passed on, and there is no level to
// leave then.
int FLskipgroup(_FLfile* pFile)
{
    const int lResult = BgnRGroup(pFile, nullptr, nullptr);
    return lResult != 0 ? lResult : EndRGroup(pFile);
}
int FLskipgroup8(_FLfile8* pFile)
{
    const int lResult = BgnRGroup(pFile, nullptr, nullptr);
    return lResult != 0 ? lResult : EndRGroup(pFile);
}

void* FLbgnwbchunk(_FLfile* pFile, int32_t pId, uint32_t pSize) { return BgnWbChunk(pFile, pId, pSize); }
void* FLbgnwbchunk8(_FLfile8* pFile, int32_t pId, uint64_t pSize) { return BgnWbChunk(pFile, pId, pSize); }
int FLendwbchunk(_FLfile* pFile, uint32_t pLength) { return EndWbChunk(pFile, pLength); }
int FLendwbchunk8(_FLfile8* pFile, uint64_t pLength) { return EndWbChunk(pFile, pLength); }
void* FLbgnread(_FLfile* pFile, uint32_t pCount) { return BgnRead(pFile, pCount); }
void* FLbgnread8(_FLfile8* pFile, uint64_t pCount) { return BgnRead(pFile, pCount); }
void* FLbgnwrite(_FLfile* pFile, uint32_t pCount) { return BgnWrite(pFile, pCount); }
void* FLbgnwrite8(_FLfile8* pFile, uint64_t pCount) { return BgnWrite(pFile, pCount); }
int FLendwrite(_FLfile* pFile, uint32_t pCount) { return EndWrite(pFile, pCount); }
int FLendwrite8(_FLfile8* pFile, uint64_t pCount) { return EndWrite(pFile, pCount); }
void* FLinsbytes(_FLfile* pFile, int32_t pCount) { return InsBytes(pFile, pCount); }
void* FLinsbytes8(_FLfile8* pFile, int64_t pCount) { return InsBytes(pFile, pCount); }
