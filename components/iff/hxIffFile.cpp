/*
 * Reads and writes IFF files through the FL library, with one template body serving a 4-byte and
 * an 8-byte file form. Overloads on the file pointer's type pick the matching FL call, and public
 * sizes stay 32 bits wide. In buffering mode, begun entries gather in static buffers that both
 * forms share, so one buffered write can run at a time. Ending the group writes them with exact
 * sizes, or an overflow switches to open sizes and direct writing. Parsing walks nested groups
 * recursively and reports to a callback object or, without one, to function pointers.
 */
#include "iff/hxIffFile.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <type_traits>

// Programming errors of the buffering mode stop the process with the failed condition.
#define HX_IFF_ASSERT(pCondition)                                                                \
    do                                                                                           \
    {                                                                                            \
        if (!(pCondition))                                                                       \
        {                                                                                        \
            std::fprintf(stderr, "%s:%d assertion failed (%s)\n", __FILE__, __LINE__, #pCondition); \
            std::abort();                                                                        \
        }                                                                                        \
    } while (0)

namespace
{
// Groups nested deeper than this are refused by the walks.
constexpr int kMaxDepth = 1024;
// Most bytes of entry data that the buffers may hold together. The test against it is a plain
// "greater than", so exactly 65536 bytes still stay buffered.
constexpr int64_t kBufferLimit = 65536;

// The FL calls of both forms behind one 64-bit face; the 4-byte form widens its sizes.
int BgnGet(_FLfile* f, int32_t* pId, uint64_t* pSize)
{
    // Starts at 0, so a call that fails without storing a size hands back 0 and not a stray value.
    uint32_t lSize = 0;
    const int r = FLbgnget(f, pId, &lSize);
    *pSize = lSize;
    return r;
}
// The 8-byte form needs no local copy, as its sizes already are 64 bits wide.
int BgnGet(_FLfile8* f, int32_t* pId, uint64_t* pSize) { return FLbgnget8(f, pId, pSize); }
void* GetChunk(_FLfile* f, int32_t* pId, uint64_t* pSize)
{
    uint32_t lSize = 0;
    void* p = FLgetchunk(f, pId, &lSize);
    *pSize = lSize;
    return p;
}
void* GetChunk(_FLfile8* f, int32_t* pId, uint64_t* pSize) { return FLgetchunk8(f, pId, pSize); }
void* ReadChunk(_FLfile* f, int32_t* pId, uint64_t* pSize)
{
    uint32_t lSize = 0;
    void* p = FLreadchunk(f, pId, &lSize);
    *pSize = lSize;
    return p;
}
void* ReadChunk(_FLfile8* f, int32_t* pId, uint64_t* pSize) { return FLreadchunk8(f, pId, pSize); }

// The unnamed first parameter only selects the overload by its static type, so a null pointer will
// do before any file is open.
_FLfile* Open(_FLfile*, const char* n, const char* m, int c, int t) { return FLopenCreatorType(n, m, c, t); }
_FLfile8* Open(_FLfile8*, const char* n, const char* m, int c, int t) { return FLopenCreatorType8(n, m, c, t); }
_FLfile* Reopen(_FLfile* f, const char* n, const char* m) { return FLreopen(n, m, f); }
_FLfile8* Reopen(_FLfile8* f, const char* n, const char* m) { return FLreopen8(n, m, f); }
int Close(_FLfile* f) { return FLclose(f); }
int Close(_FLfile8* f) { return FLclose8(f); }
int QClose(_FLfile* f) { return FLqclose(f); }
int QClose(_FLfile8* f) { return FLqclose8(f); }
void FlushBuffer(_FLfile* f) { FLflushBuffer(f); }
void FlushBuffer(_FLfile8* f) { FLflushBuffer8(f); }
// The 4-byte form casts the offset to 32 bits. The class method seek passes an int32_t, so nothing
// is lost on that path.
int Seek(_FLfile* f, int64_t o, int w) { return FLseek(f, static_cast<int32_t>(o), w); }
int Seek(_FLfile8* f, int64_t o, int w) { return FLseek8(f, o, w); }
int64_t Tell(_FLfile* f) { return FLtell(f); }
int64_t Tell(_FLfile8* f) { return FLtell8(f); }
void SetTmp(_FLfile* f, int o) { FLsettmp(f, o); }
void SetTmp(_FLfile8* f, int o) { FLsettmp8(f, o); }
int IsTty(_FLfile* f) { return FListtyfile(f); }
int IsTty(_FLfile8* f) { return FListtyfile8(f); }
size_t Read(_FLfile* f, void* b, size_t n) { return FLread(f, b, n); }
size_t Read(_FLfile8* f, void* b, size_t n) { return FLread8(f, b, n); }
size_t Get(_FLfile* f, void* b, size_t n) { return FLget(f, b, n); }
size_t Get(_FLfile8* f, void* b, size_t n) { return FLget8(f, b, n); }
// beginRead hands over a uint32_t, so this cast back from 64 bits keeps the whole value.
void* BgnRead(_FLfile* f, uint64_t n) { return FLbgnread(f, static_cast<uint32_t>(n)); }
void* BgnRead(_FLfile8* f, uint64_t n) { return FLbgnread8(f, n); }
size_t Unread(_FLfile* f, const void* b, size_t n) { return FLunread(f, b, n); }
size_t Unread(_FLfile8* f, const void* b, size_t n) { return FLunread8(f, b, n); }
size_t Unget(_FLfile* f, const void* b, size_t n) { return FLunget(f, b, n); }
size_t Unget(_FLfile8* f, const void* b, size_t n) { return FLunget8(f, b, n); }
size_t Write(_FLfile* f, const void* b, size_t n) { return FLwrite(f, b, n); }
size_t Write(_FLfile8* f, const void* b, size_t n) { return FLwrite8(f, b, n); }
size_t Put(_FLfile* f, const void* b, size_t n) { return FLput(f, b, n); }
size_t Put(_FLfile8* f, const void* b, size_t n) { return FLput8(f, b, n); }
void* BgnWrite(_FLfile* f, uint64_t n) { return FLbgnwrite(f, static_cast<uint32_t>(n)); }
void* BgnWrite(_FLfile8* f, uint64_t n) { return FLbgnwrite8(f, n); }
int EndWrite(_FLfile* f, uint64_t n) { return FLendwrite(f, static_cast<uint32_t>(n)); }
int EndWrite(_FLfile8* f, uint64_t n) { return FLendwrite8(f, n); }
void* InsBytes(_FLfile* f, int64_t n) { return FLinsbytes(f, static_cast<int32_t>(n)); }
void* InsBytes(_FLfile8* f, int64_t n) { return FLinsbytes8(f, n); }
int EndGet(_FLfile* f) { return FLendget(f); }
int EndGet(_FLfile8* f) { return FLendget8(f); }
void* SGet(_FLfile* f, uint64_t n) { return FLsget(f, static_cast<uint32_t>(n)); }
void* SGet(_FLfile8* f, uint64_t n) { return FLsget8(f, n); }
// The cast also keeps the open size of this form, since 0x80000000 fits in 32 bits.
int BgnPut(_FLfile* f, int32_t pId, uint64_t s) { return FLbgnput(f, pId, static_cast<uint32_t>(s)); }
int BgnPut(_FLfile8* f, int32_t pId, uint64_t s) { return FLbgnput8(f, pId, s); }
int EndPut(_FLfile* f) { return FLendput(f); }
int EndPut(_FLfile8* f) { return FLendput8(f); }
int PutChunk(_FLfile* f, int32_t pId, uint64_t n, const void* b) { return FLputchunk(f, pId, static_cast<uint32_t>(n), b); }
int PutChunk(_FLfile8* f, int32_t pId, uint64_t n, const void* b) { return FLputchunk8(f, pId, n, b); }
int PutChunkTyped(_FLfile* f, int32_t pId, uint64_t n, const void* b, uint32_t t)
{
    return FLputchunkTyped(f, pId, static_cast<uint32_t>(n), b, t);
}
int PutChunkTyped(_FLfile8* f, int32_t pId, uint64_t n, const void* b, uint32_t t)
{
    return FLputchunkTyped8(f, pId, n, b, t);
}
void* BgnWBChunk(_FLfile* f, int32_t pId, uint64_t n) { return FLbgnwbchunk(f, pId, static_cast<uint32_t>(n)); }
void* BgnWBChunk(_FLfile8* f, int32_t pId, uint64_t n) { return FLbgnwbchunk8(f, pId, n); }
int EndWBChunk(_FLfile* f, uint64_t n) { return FLendwbchunk(f, static_cast<uint32_t>(n)); }
int EndWBChunk(_FLfile8* f, uint64_t n) { return FLendwbchunk8(f, n); }
int BgnRGroup(_FLfile* f, int32_t* pId, uint32_t* t) { return FLbgnrgroup(f, pId, t); }
int BgnRGroup(_FLfile8* f, int32_t* pId, uint32_t* t) { return FLbgnrgroup8(f, pId, t); }
int EndRGroup(_FLfile* f) { return FLendrgroup(f); }
int EndRGroup(_FLfile8* f) { return FLendrgroup8(f); }
int BgnWGroup(_FLfile* f, int32_t pId, uint32_t t) { return FLbgnwgroup(f, pId, t); }
int BgnWGroup(_FLfile8* f, int32_t pId, uint32_t t) { return FLbgnwgroup8(f, pId, t); }
int EndWGroup(_FLfile* f) { return FLendwgroup(f); }
int EndWGroup(_FLfile8* f) { return FLendwgroup8(f); }
void NewContext(_FLfile* f) { FLnewcontext(f); }
void NewContext(_FLfile8* f) { FLnewcontext8(f); }
int SkipGroup(_FLfile* f) { return FLskipgroup(f); }
int SkipGroup(_FLfile8* f) { return FLskipgroup8(f); }
char* Gets(_FLfile* f, char* b, int n) { return FLgets(f, b, n); }
char* Gets(_FLfile8* f, char* b, int n) { return FLgets8(f, b, n); }
int Puts(_FLfile* f, const char* t) { return FLputs(f, t); }
int Puts(_FLfile8* f, const char* t) { return FLputs8(f, t); }
size_t MemInfo(_FLfile* f, size_t* o) { return FLfminfo(f, o); }
size_t MemInfo(_FLfile8* f, size_t* o) { return FLfminfo8(f, o); }

// Fixed at compile time for each form. It decides the open size, the alignment, the header length
// and which group tags getTag gives.
template <class F>
constexpr bool kWide = std::is_same<F, _FLfile8>::value;

// The entry size begun with an open size.
template <class F>
constexpr uint64_t kOpenSize = kWide<F> ? 0x8000000000000000ull : 0x80000000ull;

// Sizes and positions of the 8-byte form beyond 32 bits are refused, not cut.
bool Narrow(uint64_t pValue, uint32_t& pOut)
{
    // 0xFFFFFFFF still passes, while 0x100000000 sets FL_BADSIZE. On refusal pOut keeps its old
    // value, so callers must test the result before using it.
    if (pValue > 0xFFFFFFFFull)
    {
        FLseterror(FL_BADSIZE);
        return false;
    }
    pOut = static_cast<uint32_t>(pValue);
    return true;
}

// What a group identifier's first three letters make of it.
bool IsFormKind(uint32_t pId)
{
    // The mask clears the fourth letter, so FORM, FOR4 and FOR8 all compare equal to kFORx. The
    // property groups count as forms too and reach the form methods.
    const uint32_t lHead = pId & hxIffTag::kGMSK.value();
    return lHead == hxIffTag::kFORx.value() || lHead == hxIffTag::kPROx.value();
}
bool IsListKind(uint32_t pId)
{
    // CAT, CAT4 and CAT8 come out alike here, and so do LIST, LIS4 and LIS8. An identifier of
    // neither kind is still walked by parseGroup, but no method is told of the group.
    const uint32_t lHead = pId & hxIffTag::kGMSK.value();
    return lHead == hxIffTag::kCATx.value() || lHead == hxIffTag::kLISx.value();
}

// True while copyToBuffer's early end writes a group begun by beginWriteGroup.
bool sFlushingGroup = false;
} // namespace

// ---- hxIffTag ----

hxIffTag::hxIffTag(const char* pText)
{
    // Text shorter than four characters is filled up with spaces, and anything after the fourth is
    // ignored. "AB" gives 0x41422020, and a null pointer gives four spaces.
    unsigned char lBytes[4] = {' ', ' ', ' ', ' '};
    for (int i = 0; i < 4 && pText && pText[i]; ++i)
        lBytes[i] = static_cast<unsigned char>(pText[i]);
    // The first character goes into the highest byte on any machine, so "FORM" is 0x464F524D.
    // Going through unsigned char keeps characters above 0x7F from spreading sign bits over the
    // others.
    fValue = (static_cast<uint32_t>(lBytes[0]) << 24) | (static_cast<uint32_t>(lBytes[1]) << 16) |
             (static_cast<uint32_t>(lBytes[2]) << 8) | lBytes[3];
}

// Reverses the bytes in place and also returns the result: 0x464F524D becomes 0x4D524F46. A second
// call restores the tag, so it must run just once for each conversion.
uint32_t hxIffTag::swapBytes()
{
    fValue = ((fValue & 0xFF) << 24) | ((fValue & 0xFF00) << 8) | ((fValue >> 8) & 0xFF00) | (fValue >> 24);
    return fValue;
}

// The name serves both as the constant's suffix and, turned into text, as its four letters, so the
// two can't drift apart.
#define HX_TAG(pName) const hxIffTag hxIffTag::k##pName(#pName)
HX_TAG(FORM);
const hxIffTag hxIffTag::kCAT("CAT ");
HX_TAG(LIST);
HX_TAG(PROP);
// Given as a number, since HX_TAG(ZERO) would store the four letters instead.
const hxIffTag hxIffTag::kZERO(0u);
HX_TAG(FOR4);
HX_TAG(FOR8);
HX_TAG(CAT4);
HX_TAG(CAT8);
HX_TAG(LIS4);
HX_TAG(LIS8);
HX_TAG(PRO4);
HX_TAG(PRO8);
HX_TAG(PATH);
HX_TAG(INCL);
HX_TAG(GEND);
HX_TAG(EOVC);
HX_TAG(AIFF);
HX_TAG(AIFC);
HX_TAG(AUTH);
HX_TAG(NAME);
// Written out because these characters can't form part of a C++ name.
const hxIffTag hxIffTag::kCPRT("(c) ");
HX_TAG(ANNO);
HX_TAG(COMM);
HX_TAG(SSND);
HX_TAG(COMT);
HX_TAG(DATE);
HX_TAG(BODY);
HX_TAG(FVER);
HX_TAG(FILE);
HX_TAG(DATA);
HX_TAG(MANY);
HX_TAG(USER);
HX_TAG(WDGT);
HX_TAG(CIMG);
HX_TAG(TBHD);
HX_TAG(FLDS);
HX_TAG(CMAP);
HX_TAG(RAYT);
HX_TAG(TBMP);
HX_TAG(RGBA);
HX_TAG(ZBUF);
HX_TAG(ABUF);
HX_TAG(ICON);
HX_TAG(RGB2);
HX_TAG(FONT);
HX_TAG(FHDR);
HX_TAG(FCHR);
HX_TAG(MDLF);
HX_TAG(MHDR);
HX_TAG(SGRP);
HX_TAG(PGSH);
HX_TAG(SHEL);
HX_TAG(SHDR);
HX_TAG(VRTX);
HX_TAG(EDGE);
HX_TAG(POLY);
HX_TAG(CURV);
HX_TAG(SURF);
HX_TAG(TBUF);
HX_TAG(RPBM);
HX_TAG(GPBM);
HX_TAG(BPBM);
HX_TAG(APBM);
HX_TAG(HTXT);
HX_TAG(PATN);
HX_TAG(PBGD);
HX_TAG(PAGE);
HX_TAG(PDEF);
HX_TAG(SHOW);
HX_TAG(STYL);
HX_TAG(FTXT);
HX_TAG(RECT);
HX_TAG(CIRC);
HX_TAG(CARC);
HX_TAG(RCRV);
HX_TAG(SIMG);
HX_TAG(LINK);
HX_TAG(ASDG);
HX_TAG(PROJ);
HX_TAG(GUIO);
HX_TAG(MRPH);
HX_TAG(PREV);
HX_TAG(OUTP);
HX_TAG(COLR);
HX_TAG(GRUP);
HX_TAG(FRAM);
HX_TAG(SHAP);
const hxIffTag hxIffTag::kGMSK(0xFFFFFF00u);
// The zero last byte is what masking with kGMSK leaves, so these four values are compared with
// masked identifiers and not with whole tags.
const hxIffTag hxIffTag::kFORx('F', 'O', 'R', 0);
const hxIffTag hxIffTag::kCATx('C', 'A', 'T', 0);
const hxIffTag hxIffTag::kLISx('L', 'I', 'S', 0);
const hxIffTag hxIffTag::kPROx('P', 'R', 'O', 0);
#undef HX_TAG

// ---- hxIffParserCallback ----

hxIffParserCallback::~hxIffParserCallback() = default;
// The answer 0 matters: a leaf method that returns 0 tells parseGroup to end the entry and go on,
// so a class that overrides nothing still lets the whole file be walked.
#define HX_BASE_METHODS(n)                                                                        \
    int hxIffParserCallback::iffVListMethod##n(hxIffFile*, const hxIffTag&, const hxIffTag&) { return 0; } \
    int hxIffParserCallback::iffVFormMethod##n(hxIffFile*, const hxIffTag&, const hxIffTag&) { return 0; } \
    int hxIffParserCallback::iffVLeafMethod##n(hxIffFile*, const hxIffTag&, uint64_t) { return 0; }
HX_BASE_METHODS(1)
HX_BASE_METHODS(2)
HX_BASE_METHODS(3)
HX_BASE_METHODS(4)
#undef HX_BASE_METHODS

void hxIffParserCallback::setMethodsToUse(int i)
{
    // Accepts 1 to 4, and any other number aborts the process. The one number chooses the list,
    // form and leaf method together.
    HX_IFF_ASSERT(i>0 && i<5);
    fMethods = i;
}

// A method the object's class does not override answers 0 without being called; the base's
// methods all answer 0, so calling them is the same.
int hxIffParserCallback::iffListMethod(hxIffFile* f, const hxIffTag& a, const hxIffTag& b)
{
    // A number outside 1 to 4 falls to the default, and its 0 has the same effect as an empty
    // method.
    switch (fMethods)
    {
    case 1: return iffVListMethod1(f, a, b);
    case 2: return iffVListMethod2(f, a, b);
    case 3: return iffVListMethod3(f, a, b);
    case 4: return iffVListMethod4(f, a, b);
    default: return 0;
    }
}

int hxIffParserCallback::iffFormMethod(hxIffFile* f, const hxIffTag& a, const hxIffTag& b)
{
    switch (fMethods)
    {
    case 1: return iffVFormMethod1(f, a, b);
    case 2: return iffVFormMethod2(f, a, b);
    case 3: return iffVFormMethod3(f, a, b);
    case 4: return iffVFormMethod4(f, a, b);
    default: return 0;
    }
}

int hxIffParserCallback::iffLeafMethod(hxIffFile* f, const hxIffTag& t, uint64_t s)
{
    // A non-zero answer from the chosen method goes back to parseGroup, which then does not end
    // the entry or read the next one in the usual way.
    switch (fMethods)
    {
    case 1: return iffVLeafMethod1(f, t, s);
    case 2: return iffVLeafMethod2(f, t, s);
    case 3: return iffVLeafMethod3(f, t, s);
    case 4: return iffVLeafMethod4(f, t, s);
    default: return 0;
    }
}

// ---- buffers and statics ----

int32_t hxIffBuffer::fsIndex = -1;
// Counts entry data only, without headers or padding. copyToBuffer adds to it and compares it with
// kBufferLimit.
int64_t hxIffBuffer::fsTotalSize = 0;

// Uses malloc because copyToBuffer enlarges the block with realloc. fCapacity is worked out from
// fData, so the class must declare fData first. A failed allocation leaves a null fData, which
// beginPut checks.
hxIffBuffer::hxIffBuffer() : fData(static_cast<char*>(std::malloc(1024))), fCapacity(fData ? 1024 : 0) {}
hxIffBuffer::~hxIffBuffer() { std::free(fData); }

// One switch for every file object of both forms, not a setting of a single file.
bool hxIffFile::fsNeedToBufferData = false;
// Buffers stay allocated between entries and groups for reuse, until freeBuffers deletes them.
std::vector<hxIffBuffer*> hxIffFile::fBuffers;
// Equals fBuffers.size(), held as a signed number so that it compares directly with fsIndex, which
// may be -1.
int32_t hxIffFile::fBuffersLength = 0;

hxIffFile::~hxIffFile() = default;
hxFlibWrapper::~hxFlibWrapper() = default;
hxFlibWrapper8::~hxFlibWrapper8() = default;

// Nothing is flushed by the change. The mode also goes off by itself when endWriteGroup writes a
// buffered group or when copyToBuffer overflows, so it has to be set again before the next group
// that should be buffered.
void hxIffFile::setBufferingMode(bool pOn) { fsNeedToBufferData = pOn; }

void hxIffFile::freeBuffers()
{
    // Call this with no entry or buffered group open. fsIndex is not reset here, and an index left
    // at 0 or more would then point past the emptied list.
    while (!fBuffers.empty())
    {
        delete fBuffers.back();
        fBuffers.pop_back();
    }
    fBuffers.shrink_to_fit();
    fBuffersLength = 0;
    hxIffBuffer::fsTotalSize = 0;
}

// The pop functions can be chained: each returns the address after the value it took, and null if
// the input is null or too short. A null passes through the later calls, so one test at the end
// covers the chain. On failure the value and the remaining count are unchanged.
const void* hxIffFile::popbool(bool& pValue, uint32_t& pRemaining, const void* pAddress)
{
    if (!pAddress || pRemaining < 1)
        return nullptr;
    const unsigned char* p = static_cast<const unsigned char*>(pAddress);
    // Only the byte 1 reads as true; 0, 2 and 255 all read as false.
    pValue = *p == 1;
    pRemaining -= 1;
    return p + 1;
}

const void* hxIffFile::popTuInt32(uint32_t& pValue, uint32_t& pRemaining, const void* pAddress)
{
    if (!pAddress || pRemaining < 4)
        return nullptr;
    const unsigned char* p = static_cast<const unsigned char*>(pAddress);
    // Puts the number together from its highest byte down, so neither the machine's byte order nor
    // the address's alignment matters. The bytes 00 00 01 02 give 258.
    pValue = (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
             (static_cast<uint32_t>(p[2]) << 8) | p[3];
    pRemaining -= 4;
    return p + 4;
}

const void* hxIffFile::popTbyte(unsigned char& pValue, uint32_t& pRemaining, const void* pAddress)
{
    if (!pAddress || pRemaining < 1)
        return nullptr;
    const unsigned char* p = static_cast<const unsigned char*>(pAddress);
    pValue = *p;
    pRemaining -= 1;
    return p + 1;
}

// ---- both forms ----

template <class F>
hxIffTag hxIffFileForm<F>::fGroupId;
// The identifier and type wait here from beginWriteGroup until the group is written. Being static
// members of a template, they exist once for each form and are shared by all files of that form.
template <class F>
hxIffTag hxIffFileForm<F>::fGroupType;
// While true, endPut leaves its entry in the buffers and beginWriteGroup refuses a second group.
template <class F>
bool hxIffFileForm<F>::fInGroup = false;

template <class F>
hxIffFileForm<F>::~hxIffFileForm()
{
    // The result of this close is lost, so a caller that needs to know whether it worked has to
    // call close() first.
    if (fFile)
        Close(fFile);
}

template <class F>
bool hxIffFileForm<F>::open(const char* pName, const char* pMode, int pCreator, int pType)
{
    // fFile is passed for its type alone. If opening fails it becomes null, and false is returned.
    fFile = Open(fFile, pName, pMode, pCreator, pType);
    return fFile != nullptr;
}

template <class F>
bool hxIffFileForm<F>::reopen(const char* pName, const char* pMode)
{
    fFile = Reopen(fFile, pName, pMode);
    return fFile != nullptr;
}

template <class F>
bool hxIffFileForm<F>::fileError() const
{
    // The stream is treated as a stdio FILE only if the file is not in memory and has a stream. In
    // the other cases there is nothing to ask, and the answer is false.
    if (!fFile || (fFile->root.flags & FL_MEMORY) || !fFile->stream)
        return false;
    return std::ferror(static_cast<FILE*>(fFile->stream)) != 0;
}

template <class F>
int hxIffFileForm<F>::close()
{
    if (!fFile)
        return -1;
    const int r = Close(fFile);
    // Cleared whatever the result was, so the destructor can't close the same file twice. Another
    // close() then returns -1.
    fFile = nullptr;
    return r;
}

template <class F>
int hxIffFileForm<F>::quickClose()
{
    if (!fFile)
        return -1;
    const int r = QClose(fFile);
    fFile = nullptr;
    return r;
}

template <class F>
int hxIffFileForm<F>::flush()
{
    // With no file open nothing is flushed, yet the answer still comes from FLoserror.
    if (fFile)
        FlushBuffer(fFile);
    return FLoserror();
}

template <class F>
int hxIffFileForm<F>::seek(int32_t pOffset, int pWhence)
{
    return Seek(fFile, pOffset, pWhence);
}

template <class F>
int32_t hxIffFileForm<F>::tell()
{
    const int64_t lPosition = Tell(fFile);
    // A position such as 0x80000000 would turn negative in the 32-bit result, so it is refused
    // with FL_BADSIZE and -1. A negative answer from the library passes through.
    if (lPosition > 0x7FFFFFFF)
    {
        FLseterror(FL_BADSIZE);
        return -1;
    }
    return static_cast<int32_t>(lPosition);
}

template <class F>
uint32_t hxIffFileForm<F>::size() const
{
    if (!fFile)
        return 0;
    uint32_t lSize = 0;
    // In the 8-byte form a limit above 32 bits gives 0 and sets FL_BADSIZE. A negative limit skips
    // this check and is cast below, so -1 comes out as 0xFFFFFFFF. The answer 0 can therefore mean
    // no file, a limit of 0 or one that is too large.
    if (kWide<F> && fFile->limit >= 0)
        return Narrow(static_cast<uint64_t>(fFile->limit), lSize) ? lSize : 0;
    return static_cast<uint32_t>(fFile->limit);
}

template <class F>
void hxIffFileForm<F>::setTmp(int pFlag)
{
    SetTmp(fFile, pFlag);
}
template <class F>
int hxIffFileForm<F>::isTtyFile()
{
    return IsTty(fFile);
}
template <class F>
size_t hxIffFileForm<F>::read(void* b, size_t n)
{
    return Read(fFile, b, n);
}
template <class F>
size_t hxIffFileForm<F>::get(void* b, size_t n)
{
    return Get(fFile, b, n);
}
template <class F>
void* hxIffFileForm<F>::beginRead(uint32_t n)
{
    return BgnRead(fFile, n);
}
template <class F>
size_t hxIffFileForm<F>::unread(const void* b, size_t n)
{
    return Unread(fFile, b, n);
}
template <class F>
size_t hxIffFileForm<F>::unget(const void* b, size_t n)
{
    return Unget(fFile, b, n);
}
template <class F>
size_t hxIffFileForm<F>::write(const void* b, size_t n)
{
    // Goes to the file in either mode; of the two, put is the one that follows the buffering mode.
    return Write(fFile, b, n);
}
template <class F>
size_t hxIffFileForm<F>::put(const void* b, size_t n)
{
    // While buffering, the bytes join the entry begun last. They reach the file at endPut, at
    // endWriteGroup, or earlier if the limit is passed.
    if (fsNeedToBufferData)
        return static_cast<size_t>(copyToBuffer(b, n));
    return Put(fFile, b, n);
}
template <class F>
void* hxIffFileForm<F>::beginWrite(uint32_t n)
{
    return BgnWrite(fFile, n);
}
template <class F>
int hxIffFileForm<F>::endWrite(uint32_t n)
{
    return EndWrite(fFile, n);
}
template <class F>
void* hxIffFileForm<F>::insertBytes(int32_t n)
{
    return InsBytes(fFile, n);
}

template <class F>
int hxIffFileForm<F>::beginGet(hxIffTag& pTag, uint32_t& pSize)
{
    int32_t lId = 0;
    uint64_t lSize = 0;
    const int r = BgnGet(fFile, &lId, &lSize);
    pTag.setValue(static_cast<uint32_t>(lId));
    uint32_t lNarrow = 0;
    // Tested ahead of r, so a size that is too wide returns FL_BADSIZE in place of the library's
    // result and leaves pSize alone. The tag has been stored by then.
    if (!Narrow(lSize, lNarrow))
        return FL_BADSIZE;
    pSize = lNarrow;
    return r;
}

template <class F>
int hxIffFileForm<F>::endGet()
{
    return EndGet(fFile);
}
template <class F>
void* hxIffFileForm<F>::sharedGet(uint32_t n)
{
    return SGet(fFile, n);
}

template <class F>
int hxIffFileForm<F>::beginPut(const hxIffTag& pTag, uint32_t pSize)
{
    // pSize plays no part while buffering, as the true size is known once the data has been
    // collected.
    if (fsNeedToBufferData)
    {
        // fsIndex names the buffer of the current entry. Within a group it only climbs, so the
        // first entry takes buffer 0 and the second takes buffer 1; outside a group endPut steps
        // it back.
        ++hxIffBuffer::fsIndex;
        // A buffer left from earlier use is taken again, and its fSize is already 0 because
        // flushBuffer resets it. A new one is made only when the index passes the end of the list.
        if (hxIffBuffer::fsIndex >= fBuffersLength)
        {
            hxIffBuffer* lBuffer = new (std::nothrow) hxIffBuffer;
            if (!lBuffer || !lBuffer->fData)
            {
                delete lBuffer;
                // Undoes the step above, so after a failed call the index again names the entry
                // before this one.
                --hxIffBuffer::fsIndex;
                return -1;
            }
            fBuffers.push_back(lBuffer);
            fBuffersLength = static_cast<int32_t>(fBuffers.size());
        }
        fBuffers[static_cast<size_t>(hxIffBuffer::fsIndex)]->fTag = pTag;
        return 0;
    }
    return BgnPut(fFile, static_cast<int32_t>(pTag.value()), pSize);
}

template <class F>
int hxIffFileForm<F>::beginPut(const hxIffTag& pTag)
{
    // The 0 just fills the parameter, since a buffered entry ignores the size it is given.
    if (fsNeedToBufferData)
        return beginPut(pTag, 0u);
    return BgnPut(fFile, static_cast<int32_t>(pTag.value()), kOpenSize<F>);
}

template <class F>
int hxIffFileForm<F>::endPut()
{
    if (fsNeedToBufferData)
    {
        // The data stays in its buffer and the index is not moved back, so the next beginPut takes
        // a fresh buffer. The whole set is written when the group ends.
        if (fInGroup)
            return 0;
        // Outside a group the entry is written at once. The index goes from -1 to 0 and back for
        // each entry, which is why buffer 0 is the one to write.
        const int r = flushBuffer(0, false);
        --hxIffBuffer::fsIndex;
        HX_IFF_ASSERT(hxIffBuffer::fsIndex >= -1);
        return r;
    }
    // Also ends an entry that began in a buffer but overflowed: by then the mode is off and
    // flushBuffers has left that entry open in the file.
    return EndPut(fFile);
}

template <class F>
void* hxIffFileForm<F>::getChunk(hxIffTag& pTag, uint32_t& pSize)
{
    int32_t lId = 0;
    uint64_t lSize = 0;
    void* p = GetChunk(fFile, &lId, &lSize);
    uint32_t lNarrow = 0;
    // pTag and pSize are set only on success, so after a null result they hold what the caller had
    // in them.
    if (!p || !Narrow(lSize, lNarrow))
        return nullptr;
    pTag.setValue(static_cast<uint32_t>(lId));
    pSize = lNarrow;
    return p;
}

template <class F>
void* hxIffFileForm<F>::readChunk(hxIffTag& pTag, uint32_t& pSize)
{
    int32_t lId = 0;
    uint64_t lSize = 0;
    void* p = ReadChunk(fFile, &lId, &lSize);
    uint32_t lNarrow = 0;
    if (!p)
        return nullptr;
    if (!Narrow(lSize, lNarrow))
    {
        // The block would have passed to the caller, who now gets no address for it, so it has to
        // be freed here.
        FLfree(p);
        // Narrow has set this error already. Setting it after FLfree ensures it is the one left
        // behind, whatever the free did.
        FLseterror(FL_BADSIZE);
        return nullptr;
    }
    pTag.setValue(static_cast<uint32_t>(lId));
    pSize = lNarrow;
    return p;
}

template <class F>
int hxIffFileForm<F>::putChunk(const hxIffTag& pTag, uint32_t n, const void* b)
{
    // Writes a whole entry straight to the file, in buffering mode too.
    return PutChunk(fFile, static_cast<int32_t>(pTag.value()), n, b);
}

namespace
{
// Takes a typed chunk's type off its data: the address after the type, or none (error 16) when
// the chunk is too short to hold one. An owned block is freed when refused.
void* SplitType(void* pData, uint32_t pSize, bool pOwned, hxIffTag& pTag, const hxIffTag& pChunkTag,
                uint32_t& pOutSize, hxIffTag& pType)
{
    // The failed read has already left its own error, so none is set here.
    if (!pData)
        return nullptr;
    // 3 bytes are refused, while 4 bytes are a type with no data and give a pOutSize of 0.
    if (pSize < 4)
    {
        if (pOwned)
            FLfree(pData);
        FLseterror(FL_BADSIZE);
        return nullptr;
    }
    uint32_t lType = 0;
    // Copied with memcpy since the address need not be aligned for a uint32_t.
    std::memcpy(&lType, pData, 4);
    pTag = pChunkTag;
    pType.setValue(lType);
    pOutSize = pSize - 4;
    // The result lies 4 bytes into the block. For an owned block, the address to free is therefore
    // the result less 4.
    return static_cast<unsigned char*>(pData) + 4;
}
} // namespace

template <class F>
void* hxIffFileForm<F>::getTypedChunk(hxIffTag& pTag, uint32_t& pSize, hxIffTag& pType)
{
    // Local variables take the raw chunk, so a refusal leaves the caller's tag and size untouched.
    hxIffTag lTag;
    uint32_t lSize = 0;
    void* p = getChunk(lTag, lSize);
    return SplitType(p, lSize, false, pTag, lTag, pSize, pType);
}

template <class F>
void* hxIffFileForm<F>::readTypedChunk(hxIffTag& pTag, uint32_t& pSize, hxIffTag& pType)
{
    hxIffTag lTag;
    uint32_t lSize = 0;
    // Passing true below marks the block as owned, so SplitType frees it if the chunk is too
    // short.
    void* p = readChunk(lTag, lSize);
    return SplitType(p, lSize, true, pTag, lTag, pSize, pType);
}

template <class F>
int hxIffFileForm<F>::putTypedChunk(const hxIffTag& pTag, uint32_t n, const void* b, const hxIffTag& pType)
{
    // The stored size counts the type as well: 10 bytes of data are put as a chunk of 14.
    return PutChunkTyped(fFile, static_cast<int32_t>(pTag.value()), static_cast<uint64_t>(n) + 4, b, pType.value());
}

template <class F>
void* hxIffFileForm<F>::beginWriteBufferedChunk(const hxIffTag& pTag, uint32_t n)
{
    return BgnWBChunk(fFile, static_cast<int32_t>(pTag.value()), n);
}
template <class F>
int hxIffFileForm<F>::endWriteBufferedChunk(uint32_t n)
{
    return EndWBChunk(fFile, n);
}

template <class F>
int hxIffFileForm<F>::beginReadGroup(hxIffTag& pId, hxIffTag& pType)
{
    int32_t lId = 0;
    uint32_t lType = 0;
    const int r = BgnRGroup(fFile, &lId, &lType);
    pId.setValue(static_cast<uint32_t>(lId));
    pType.setValue(lType);
    return r;
}

template <class F>
int hxIffFileForm<F>::endReadGroup()
{
    return EndRGroup(fFile);
}

template <class F>
int hxIffFileForm<F>::beginWriteGroup(const hxIffTag& pId, const hxIffTag& pType)
{
    if (fsNeedToBufferData)
    {
        // Buffered groups can't nest, and no entry may be open when one starts, because the
        // group's entries must fill the buffers from index 0. Breaking either rule aborts the
        // process.
        HX_IFF_ASSERT(!fInGroup);
        HX_IFF_ASSERT(hxIffBuffer::fsIndex == -1);
        fInGroup = true;
        fGroupId = pId;
        fGroupType = pType;
        // Restarts the count so that the limit applies to this group alone. Nothing is written
        // yet, as the header needs the final size.
        hxIffBuffer::fsTotalSize = 0;
        return 0;
    }
    return BgnWGroup(fFile, static_cast<int32_t>(pId.value()), pType.value());
}

template <class F>
int hxIffFileForm<F>::endWriteGroup()
{
    if (fsNeedToBufferData)
    {
        HX_IFF_ASSERT(fInGroup);
        fInGroup = false;
        flushBuffers(false);
        return 0;
    }
    // A group that outgrew the buffers ends here too: copyToBuffer has turned the mode off, and
    // flushBuffers has begun the group in the file with an open size.
    return EndWGroup(fFile);
}

template <class F>
int hxIffFileForm<F>::skipGroup()
{
    return SkipGroup(fFile);
}
template <class F>
char* hxIffFileForm<F>::getString(char* b, int n)
{
    return Gets(fFile, b, n);
}

template <class F>
int hxIffFileForm<F>::putString(const char* pText)
{
    // Stores the closing zero with the text, so "abc" adds 4 bytes. The text must not be null in
    // this mode.
    if (fsNeedToBufferData)
        return copyToBuffer(pText, std::strlen(pText) + 1);
    return Puts(fFile, pText);
}

template <class F>
int hxIffFileForm<F>::putString(const char* pText, int pLength)
{
    // While buffering, pLength + 1 bytes are copied, so that many must be readable; a negative
    // length counts as 0 and copies one byte. Without buffering the length is not used.
    if (fsNeedToBufferData)
        return copyToBuffer(pText, static_cast<size_t>(pLength < 0 ? 0 : pLength) + 1);
    return Puts(fFile, pText);
}

template <class F>
size_t hxIffFileForm<F>::memoryInfo(size_t* pOverhead)
{
    return MemInfo(fFile, pOverhead);
}

template <class F>
hxIffTag hxIffFileForm<F>::getTag(TuvoIffTag pKind) const
{
    // Any kind other than kCat and kList falls through to the form tag.
    if (pKind == kCat)
        return kWide<F> ? hxIffTag::kCAT8 : hxIffTag::kCAT4;
    if (pKind == kList)
        return kWide<F> ? hxIffTag::kLIS8 : hxIffTag::kLIS4;
    return kWide<F> ? hxIffTag::kFOR8 : hxIffTag::kFOR4;
}

template <class F>
int hxIffFileForm<F>::parseKernel()
{
    // Starts at depth 0, the level outside all groups.
    return parseGroup(0);
}

template <class F>
int hxIffFileForm<F>::parseGroup(int pDepth)
{
    // Walks the entries of one level and calls itself for each group inside. FL_END means that the
    // level finished normally; any other result stops the levels above it as well.
    int r = 0;
    for (;;)
    {
        int32_t lId = 0;
        uint64_t lSize = 0;
        r = BgnGet(fFile, &lId, &lSize);
        const hxIffTag lTag(static_cast<uint32_t>(lId));
        if (r == 0)
        {
            // A callback object takes precedence, and fLeafMethod is used only without one. With
            // neither, r stays 0 and the entry is skipped.
            if (fCallback)
                r = fCallback->iffLeafMethod(this, lTag, lSize);
            else if (fLeafMethod)
                r = fLeafMethod(this, lTag, lSize);
            // A non-zero answer stays in r and goes through the tests below as if BgnGet had
            // returned it. Most values end the walk, but FL_END leaves just this group, since the
            // level above takes it for the group's normal end.
            if (r == 0)
            {
                EndGet(fFile);
                continue;
            }
        }
        else if (r == FL_END)
        {
            // The end of a group is announced as a leaf with the tag kGEND and size 0, and the
            // answer is ignored. A method must check for this tag before it reads any data.
            if (fCallback)
                fCallback->iffLeafMethod(this, hxIffTag::kGEND, 0);
            else if (fLeafMethod)
                fLeafMethod(this, hxIffTag::kGEND, 0);
            return FL_END;
        }
        // Running out of data at the outermost level is how a file normally ends, so the error is
        // cleared and FL_END returned, without a kGEND call. Inside a group, where the context has
        // a parent, the same result is a failure and stops the walk.
        if (r == FL_NODATA && fFile->ctx && !fFile->ctx->parent)
        {
            FLseterror(0);
            return FL_END;
        }
        if (r != FL_GROUP)
            break;
        // Keeps a deeply nested file from using up the stack. The first level is 0, so 1024 groups
        // within each other are walked and the next one is refused with FL_NOROOM.
        if (pDepth >= kMaxDepth)
        {
            r = FL_NOROOM;
            break;
        }
        uint32_t lType = 0;
        // BgnGet only reported that a group comes next; this call enters it and fetches its type.
        r = BgnRGroup(fFile, &lId, &lType);
        if (r != 0)
            break;
        const hxIffTag lGroupId(static_cast<uint32_t>(lId));
        const hxIffTag lGroupType(lType);
        const bool lForm = IsFormKind(lGroupId.value());
        const bool lList = IsListKind(lGroupId.value());
        if (fCallback)
        {
            // The walk goes on into the group whatever the callback's form or list method answers.
            if (lForm)
                fCallback->iffFormMethod(this, lGroupId, lGroupType);
            else if (lList)
                fCallback->iffListMethod(this, lGroupId, lGroupType);
        }
        else
        {
            // Here a non-zero answer does stop the walk, unlike with a callback object. A kind
            // without a method counts as 0.
            GroupMethod lMethod = lForm ? fFormMethod : (lList ? fListMethod : nullptr);
            r = lMethod ? lMethod(this, lGroupId, lGroupType) : 0;
            if (r != 0)
                break;
        }
        r = parseGroup(pDepth + 1);
        if (r == FL_END)
        {
            // The inner level stops at the group's end without leaving it. This call returns to
            // the outer level, and without it the next BgnGet would still be inside the finished
            // group.
            EndRGroup(fFile);
            continue;
        }
        if (r != 0)
            break;
    }
    if (r != FL_END && r != 47)
        FLseterror(r);
    return r;
}

template <class F>
int hxIffFileForm<F>::copyToBuffer(const void* pBytes, size_t n)
{
    // With 65000 bytes collected, 536 more still fit, but 600 more make 65600 and end the
    // buffering.
    if (static_cast<int64_t>(n) + hxIffBuffer::fsTotalSize > kBufferLimit)
    {
        // Too much for one buffered group: write what was collected with open sizes and go on
        // unbuffered.
        sFlushingGroup = fInGroup;
        // Group flag and mode both go off for good, so the caller's coming endPut and
        // endWriteGroup go to the library and close what is opened here.
        fInGroup = false;
        fsNeedToBufferData = false;
        flushBuffers(true);
        sFlushingGroup = false;
        // flushBuffers has left the last entry open, so these bytes follow directly after that
        // entry's collected data.
        const size_t lWritten = Put(fFile, pBytes, n);
        return lWritten == n ? static_cast<int>(n) : FLerror();
    }
    // No entry has been begun, so there is no buffer to add to, and the bytes go to the file.
    if (hxIffBuffer::fsIndex < 0)
        return static_cast<int>(Put(fFile, pBytes, n));
    hxIffBuffer* lBuffer = fBuffers[static_cast<size_t>(hxIffBuffer::fsIndex)];
    // The extra 3 make the block grow slightly before it is full. In a block of 1024 holding 1000
    // bytes, adding 20 needs 1023 and fits, while adding 21 makes it grow.
    const int64_t lNeed = static_cast<int64_t>(lBuffer->fSize) + static_cast<int64_t>(n) + 3;
    if (lNeed >= lBuffer->fCapacity)
    {
        // Grows by at least 1024, or by n + 4 for larger pieces, so one step is always enough:
        // 1000 bytes held in 1024 plus 2000 new ones give a capacity of 3028.
        const int64_t lGrow = static_cast<int64_t>(n) + 4 > 1024 ? static_cast<int64_t>(n) + 4 : 1024;
        char* lData = static_cast<char*>(std::realloc(lBuffer->fData, static_cast<size_t>(lBuffer->fCapacity + lGrow)));
        // A failed realloc leaves the old block valid, so the buffer keeps its data and capacity,
        // and 0 is returned.
        if (!lData)
            return 0;
        lBuffer->fData = lData;
        lBuffer->fCapacity = static_cast<int32_t>(lBuffer->fCapacity + lGrow);
    }
    // memcpy must not be given a null pointer even for zero bytes, so an empty piece skips it.
    if (n)
        std::memcpy(lBuffer->fData + lBuffer->fSize, pBytes, n);
    lBuffer->fSize += static_cast<int32_t>(n);
    hxIffBuffer::fsTotalSize += static_cast<int64_t>(n);
    return static_cast<int>(n);
}

template <class F>
int hxIffFileForm<F>::flushBuffer(int pIndex, bool pOpen)
{
    hxIffBuffer* lBuffer = fBuffers[static_cast<size_t>(pIndex)];
    const int32_t lId = static_cast<int32_t>(lBuffer->fTag.value());
    // An open entry is left unfinished in the file for more data to follow. A closed one is begun
    // with its exact size, which is known by now.
    int r = pOpen ? BgnPut(fFile, lId, kOpenSize<F>) : BgnPut(fFile, lId, static_cast<uint64_t>(lBuffer->fSize));
    if (r != 0)
        return r;
    // A short write must not look like success, so FL_SYSTEM stands in if the library reports no
    // error of its own.
    if (Put(fFile, lBuffer->fData, static_cast<size_t>(lBuffer->fSize)) != static_cast<size_t>(lBuffer->fSize))
        return FLerror() ? FLerror() : FL_SYSTEM;
    if (!pOpen)
        r = EndPut(fFile);
    // Empties the buffer for the next entry but keeps its memory. beginPut relies on this, as it
    // doesn't reset the size itself.
    lBuffer->fSize = 0;
    return r;
}

template <class F>
int hxIffFileForm<F>::flushBuffers(bool pOpen)
{
    // An index of -1 means that no entry was collected, and then none of the loops below runs.
    const int32_t lLast = hxIffBuffer::fsIndex;
    if (pOpen)
    {
        // The group header has to reach the file before its entries. It is written only if a group
        // was being buffered, not for a single entry outside one.
        if (sFlushingGroup)
            BgnWGroup(fFile, static_cast<int32_t>(fGroupId.value()), fGroupType.value());
        // All entries before the last one are complete and get their exact sizes. Only the last is
        // still being filled, so it alone is begun with an open size.
        for (int32_t i = 0; i < lLast; ++i)
            if (const int r = flushBuffer(i, false))
                return r;
        if (lLast >= 0)
            if (const int r = flushBuffer(lLast, true))
                return r;
    }
    else
    {
        const uint64_t lAlign = kWide<F> ? 8 : 4;
        const uint64_t lHeader = kWide<F> ? 16 : 8;
        // The 4 is the group type, which counts as part of the group's size. In the 4-byte form,
        // entries of 5 and 8 bytes give 4 + (8 + 8) + (8 + 8) = 36; in the 8-byte form they give 4
        // + (16 + 8) + (16 + 8) = 52.
        uint64_t lSize = 4;
        for (int32_t i = 0; i <= lLast; ++i)
            lSize += lHeader + (static_cast<uint64_t>(fBuffers[static_cast<size_t>(i)]->fSize) + lAlign - 1) / lAlign * lAlign;
        fsNeedToBufferData = false;
        // The size must match what the loop below writes, headers and padding included, because it
        // is not corrected later.
        BgnPut(fFile, static_cast<int32_t>(fGroupId.value()), lSize);
        const uint32_t lType = fGroupType.value();
        // Highest byte first, so the four letters stand in the file in reading order on any
        // machine.
        const unsigned char lTypeBytes[4] = {static_cast<unsigned char>(lType >> 24), static_cast<unsigned char>(lType >> 16),
                                             static_cast<unsigned char>(lType >> 8), static_cast<unsigned char>(lType)};
        Put(fFile, lTypeBytes, 4);
        // The entries go into a context of the group, so they take its alignment; its size is
        // known, so ending it patches nothing.
        fFile->ctx->type = lType;
        NewContext(fFile);
        for (int32_t i = 0; i <= lLast; ++i)
            if (const int r = flushBuffer(i, false))
                return r;
        // Like a group begun with an open size, the group itself takes no padding.
        if (fFile->ctx->parent)
            fFile->ctx->parent->align = 1;
        if (const int r = EndWGroup(fFile))
            return r;
    }
    // Back to no open entry, which the next beginWriteGroup asserts.
    hxIffBuffer::fsIndex = -1;
    hxIffBuffer::fsTotalSize = 0;
    return 0;
}

// The template's bodies are in this source file, so both forms must be instantiated here for other
// sources to link against them.
template class hxIffFileForm<_FLfile>;
template class hxIffFileForm<_FLfile8>;

// ---- the two forms ----

hxIffFile4::hxIffFile4(const char* pName, const char* pMode, int pCreator, int pType)
{
    // A constructor can't return the result, so a failed open shows only in a null fFile.
    open(pName, pMode, pCreator, pType);
}

hxIffFile8::hxIffFile8(const char* pName, const char* pMode, int pCreator, int pType)
{
    open(pName, pMode, pCreator, pType);
}

namespace
{
int CopyEntry(hxIffFile* pSource, hxIffFile* pDestination, int pDepth)
{
    // Copies the next entry, a chunk or a whole group with all it holds. It returns 0 when done, 1
    // when nothing more can be read at this level, and other values for failures.
    hxIffTag lTag;
    uint32_t lSize = 0;
    // The data is not freed here, unlike a block from readChunk, which the caller owns.
    if (void* lData = pSource->getChunk(lTag, lSize))
        return pDestination->putChunk(lTag, lSize, lData);
    // The recursion has the same depth limit as parseGroup, for the same reason.
    if (pDepth >= kMaxDepth)
    {
        FLseterror(FL_NOROOM);
        return FL_NOROOM;
    }
    hxIffTag lId;
    hxIffTag lType;
    // Neither a chunk nor a group could be read, which the calling level takes as the end of its
    // group.
    if (pSource->beginReadGroup(lId, lType) != 0)
        return 1;
    int r = pDestination->beginWriteGroup(lId, lType);
    if (r != 0)
        return r;
    // The loop does its work in the condition, copying entries until one call returns something
    // other than 0.
    while ((r = CopyEntry(pSource, pDestination, pDepth + 1)) == 0)
    {
    }
    // Only 1 means the group is finished. Any other value is passed up and leaves the groups on
    // both sides open.
    if (r != 1)
        return r;
    r = pDestination->endWriteGroup();
    if (r != 0)
        return r;
    // The source leaves its group as well, so that the level above reads the entry after it.
    return pSource->endReadGroup();
}
} // namespace

// Copies a single entry at the source's current place, so a file with several outer entries needs
// one call for each.
int hxIffFile4::copy(hxIffFile* pSource, hxIffFile* pDestination) { return CopyEntry(pSource, pDestination, 0); }
