/*
 * Gives callers one abstract file interface and fills it in through a class template, so code
 * holding a hxIffFile pointer runs unchanged over _FLfile or _FLfile8. Chunks and groups are
 * handled with paired begin and end calls, or in a single get, read or put call; the parse driver
 * instead hands entries to a file's handler functions or to a callback object. The buffering state
 * is static: the mode flag and the list of collected entries are common to all files, while the
 * pending group is kept once for each record type. A second file written during buffering
 * therefore meets the same state as the first.
 */
#ifndef IFF_HXIFFFILE_H
#define IFF_HXIFFFILE_H

// The object interface of the point-cache library's IFF files over the FL library: the abstract
// hxIffFile, its 4-byte (FOR4, CAT4, LIS4) and 8-byte (FOR8, CAT8, LIS8) forms, four-character
// tags, the parse driver with its callbacks, and a buffering mode that writes one group with its
// size known up front. Nothing here is thread-safe.

#include "iff/flib.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Holds a tag as one number with the first character in the highest byte, whatever the machine's
// byte order. The constructors taking a text or a number are not explicit, so either can be passed
// where a tag is expected.
class hxIffTag
{
public:
    constexpr hxIffTag() = default;
    // The casts come before the shifts because an unsigned char is promoted to int, and a value of
    // 0x80 or more shifted by 24 would not fit a signed int. Example: 'F', 'O', 'R', '4' gives
    // 0x464F5234.
    constexpr hxIffTag(unsigned char a, unsigned char b, unsigned char c, unsigned char d)
        : fValue((static_cast<uint32_t>(a) << 24) | (static_cast<uint32_t>(b) << 16) | (static_cast<uint32_t>(c) << 8) | d)
    {
    }
    // The first four characters; a shorter text is padded with blanks.
    hxIffTag(const char* pText);
    // A bare 0 matches this constructor and the text one equally well and does not compile; use
    // the default constructor for the zero tag.
    constexpr hxIffTag(uint32_t pValue) : fValue(pValue) {}

    uint32_t value() const { return fValue; }
    void setValue(uint32_t pValue) { fValue = pValue; }
    // The stored value seen as four characters in the machine's byte order, not terminated.
    const char* valueTchar() const { return reinterpret_cast<const char*>(&fValue); }
    uint32_t swapBytes();
    // Compares all four characters at once, so case and padding blanks count: a tag made from
    // "abc" equals one made from "abc ".
    bool operator==(const hxIffTag& pOther) const { return fValue == pOther.fValue; }
    bool operator!=(const hxIffTag& pOther) const { return fValue != pOther.fValue; }

    // Declared without values here, so users of this header cannot put them in constant
    // expressions such as switch labels; compare with == instead.
    static const hxIffTag kFORM, kCAT, kLIST, kPROP, kZERO, kFOR4, kFOR8, kCAT4, kCAT8, kLIS4, kLIS8, kPRO4,
        kPRO8, kPATH, kINCL, kGEND, kEOVC, kAIFF, kAIFC, kAUTH, kNAME, kCPRT, kANNO, kCOMM, kSSND, kCOMT, kDATE,
        kBODY, kFVER, kFILE, kDATA, kMANY, kUSER, kWDGT, kCIMG, kTBHD, kFLDS, kCMAP, kRAYT, kTBMP, kRGBA, kZBUF,
        kABUF, kICON, kRGB2, kFONT, kFHDR, kFCHR, kMDLF, kMHDR, kSGRP, kPGSH, kSHEL, kSHDR, kVRTX, kEDGE, kPOLY,
        kCURV, kSURF, kTBUF, kRPBM, kGPBM, kBPBM, kAPBM, kHTXT, kPATN, kPBGD, kPAGE, kPDEF, kSHOW, kSTYL, kFTXT,
        kRECT, kCIRC, kCARC, kRCRV, kSIMG, kLINK, kASDG, kPROJ, kGUIO, kMRPH, kPREV, kOUTP, kCOLR, kGRUP, kFRAM,
        kSHAP, kGMSK, kFORx, kCATx, kLISx, kPROx;

private:
    // The sole data member, which makes the object exactly four bytes and lets valueTchar() point
    // straight into it. On a little-endian machine 0x464F5234 is seen there as "4ROF", so that
    // view is not the reading order of the tag.
    uint32_t fValue = 0;
};

// Named ahead of its definition because the callback's methods take a pointer to it, while the
// file class in turn holds a callback pointer.
class hxIffFile;

// Four method sets of list, form and leaf handlers; the chosen set replaces the file's handler
// functions while the callback is set.
class hxIffParserCallback
{
public:
    hxIffParserCallback() = default;
    virtual ~hxIffParserCallback();

    // Handlers with the same number belong together as one set. None is pure, so a subclass
    // overrides just the sets it uses, and one object can serve several kinds of traversal by
    // switching sets.
    virtual int iffVListMethod1(hxIffFile* pFile, const hxIffTag& pId, const hxIffTag& pType);
    virtual int iffVFormMethod1(hxIffFile* pFile, const hxIffTag& pId, const hxIffTag& pType);
    virtual int iffVLeafMethod1(hxIffFile* pFile, const hxIffTag& pTag, uint64_t pSize);
    virtual int iffVListMethod2(hxIffFile* pFile, const hxIffTag& pId, const hxIffTag& pType);
    virtual int iffVFormMethod2(hxIffFile* pFile, const hxIffTag& pId, const hxIffTag& pType);
    virtual int iffVLeafMethod2(hxIffFile* pFile, const hxIffTag& pTag, uint64_t pSize);
    virtual int iffVListMethod3(hxIffFile* pFile, const hxIffTag& pId, const hxIffTag& pType);
    virtual int iffVFormMethod3(hxIffFile* pFile, const hxIffTag& pId, const hxIffTag& pType);
    virtual int iffVLeafMethod3(hxIffFile* pFile, const hxIffTag& pTag, uint64_t pSize);
    virtual int iffVListMethod4(hxIffFile* pFile, const hxIffTag& pId, const hxIffTag& pType);
    virtual int iffVFormMethod4(hxIffFile* pFile, const hxIffTag& pId, const hxIffTag& pType);
    virtual int iffVLeafMethod4(hxIffFile* pFile, const hxIffTag& pTag, uint64_t pSize);

    // Chooses set 1 to 4; another number stops the process (a programming error).
    void setMethodsToUse(int i);
    // These three are not virtual: behaviour is changed by overriding the numbered methods, not
    // these. Their parameters match GroupMethod and LeafMethod of hxIffFile.
    int iffListMethod(hxIffFile* pFile, const hxIffTag& pId, const hxIffTag& pType);
    int iffFormMethod(hxIffFile* pFile, const hxIffTag& pId, const hxIffTag& pType);
    int iffLeafMethod(hxIffFile* pFile, const hxIffTag& pTag, uint64_t pSize);

private:
    int32_t fMethods = 0;
};

// One entry collected in buffering mode.
class hxIffBuffer
{
public:
    hxIffBuffer();
    ~hxIffBuffer();
    // The entry refers to its bytes by a raw pointer, so a member-by-member copy would leave two
    // entries with the same block. Entries are therefore passed around by address.
    hxIffBuffer(const hxIffBuffer&) = delete;
    hxIffBuffer& operator=(const hxIffBuffer&) = delete;

    hxIffTag fTag;
    char* fData = nullptr;
    // Size and capacity are signed 32-bit numbers, so one entry can describe at most 2147483647
    // bytes.
    int32_t fSize = 0;
    int32_t fCapacity = 0;

    // Shared by all entries, whichever file they were collected for. The total is 64-bit because a
    // sum over several entries can pass the 32-bit limit that holds for one.
    static int32_t fsIndex;
    static int64_t fsTotalSize;
};

class hxIffFile
{
public:
    // Names the kind of a group without its header width. Code that asks getTag() for the tag of a
    // kind need not know which form of file it is writing.
    enum TuvoIffTag
    {
        kForm = 0,
        kCat = 1,
        kList = 2
    };
    // Plain function pointers, not member pointers: a handler gets no object of its own and
    // reaches its context through the file passed first.
    typedef int (*GroupMethod)(hxIffFile* pFile, const hxIffTag& pId, const hxIffTag& pType);
    // The size is 64-bit here even though beginGet() and getChunk() answer 32-bit sizes, so one
    // handler type serves both header widths.
    typedef int (*LeafMethod)(hxIffFile* pFile, const hxIffTag& pTag, uint64_t pSize);

    hxIffFile() = default;
    virtual ~hxIffFile();
    // Not copyable, since an implementation holds an open file record by pointer and two objects
    // would then refer to the same one.
    hxIffFile(const hxIffFile&) = delete;
    hxIffFile& operator=(const hxIffFile&) = delete;

    // Default arguments are taken from the static type of the object at the call. The override
    // repeats the same zeros so that a call through the base and one through the derived class
    // mean the same; change both together.
    virtual bool open(const char* pName, const char* pMode, int pCreator = 0, int pType = 0) = 0;
    virtual bool reopen(const char* pName, const char* pMode) = 0;
    virtual bool isActive() const = 0;
    virtual bool fileError() const = 0;
    virtual int close() = 0;
    virtual int quickClose() = 0;
    virtual int flush() = 0;
    // Offsets and positions are signed 32-bit for both forms at this level, so a caller cannot
    // name a position past 2147483647 even over the 8-byte record.
    virtual int seek(int32_t pOffset, int pWhence) = 0;
    virtual int32_t tell() = 0;
    virtual uint32_t size() const = 0;
    virtual void setTmp(int pFlag) = 0;
    virtual int isTtyFile() = 0;
    virtual size_t read(void* pBuffer, size_t n) = 0;
    virtual size_t get(void* pBuffer, size_t n) = 0;
    virtual void* beginRead(uint32_t n) = 0;
    virtual size_t unread(const void* pBytes, size_t n) = 0;
    virtual size_t unget(const void* pBytes, size_t n) = 0;
    virtual size_t write(const void* pBytes, size_t n) = 0;
    virtual size_t put(const void* pBytes, size_t n) = 0;
    virtual void* beginWrite(uint32_t n) = 0;
    virtual int endWrite(uint32_t n) = 0;
    virtual void* insertBytes(int32_t n) = 0;
    virtual int beginGet(hxIffTag& pTag, uint32_t& pSize) = 0;
    virtual int endGet() = 0;
    virtual void* sharedGet(uint32_t n) = 0;
    virtual int beginPut(const hxIffTag& pTag, uint32_t pSize) = 0;
    virtual int endPut() = 0;
    // Takes no size, so a caller can start a chunk before knowing its length. The overload above
    // is for a length known beforehand.
    virtual int beginPut(const hxIffTag& pTag) = 0;
    virtual void* getChunk(hxIffTag& pTag, uint32_t& pSize) = 0;
    virtual void* readChunk(hxIffTag& pTag, uint32_t& pSize) = 0;
    virtual int putChunk(const hxIffTag& pTag, uint32_t n, const void* pBytes) = 0;
    virtual void* getTypedChunk(hxIffTag& pTag, uint32_t& pSize, hxIffTag& pType) = 0;
    virtual void* readTypedChunk(hxIffTag& pTag, uint32_t& pSize, hxIffTag& pType) = 0;
    virtual int putTypedChunk(const hxIffTag& pTag, uint32_t n, const void* pBytes, const hxIffTag& pType) = 0;
    virtual void* beginWriteBufferedChunk(const hxIffTag& pTag, uint32_t n) = 0;
    virtual int endWriteBufferedChunk(uint32_t n) = 0;
    virtual int beginReadGroup(hxIffTag& pId, hxIffTag& pType) = 0;
    virtual int endReadGroup() = 0;
    virtual int beginWriteGroup(const hxIffTag& pId, const hxIffTag& pType) = 0;
    virtual int endWriteGroup() = 0;
    virtual int skipGroup() = 0;
    virtual char* getString(char* pBuffer, int n) = 0;
    virtual int putString(const char* pText) = 0;
    virtual int putString(const char* pText, int pLength) = 0;
    virtual size_t memoryInfo(size_t* pOverhead) = 0;
    virtual hxIffTag getTag(TuvoIffTag pKind) const = 0;
    virtual void setIsImage(uint32_t pFlag) = 0;
    virtual uint32_t isImage() const = 0;
    virtual int parseKernel() = 0;
    virtual int copyToBuffer(const void* pBytes, size_t n) = 0;
    virtual int flushBuffer(int pIndex, bool pOpen) = 0;
    virtual int flushBuffers(bool pOpen) = 0;

    // Static, so switching the mode concerns the whole process and not a single file.
    static void setBufferingMode(bool pOn);
    static void freeBuffers();
    // Decode one value of chunk data and answer the address after it, or none when fewer bytes
    // remain than the value needs.
    static const void* popbool(bool& pValue, uint32_t& pRemaining, const void* pAddress);
    // These calls are made to be chained: the answered address goes into the next call with the
    // same pRemaining variable. Test it for null in between, because a failed call leaves no
    // address to go on from.
    static const void* popTuInt32(uint32_t& pValue, uint32_t& pRemaining, const void* pAddress);
    static const void* popTbyte(unsigned char& pValue, uint32_t& pRemaining, const void* pAddress);

    // All three handlers start as null, and they are public, so a caller can assign its own
    // functions without using a callback object.
    GroupMethod fFormMethod = nullptr;
    GroupMethod fListMethod = nullptr;
    LeafMethod fLeafMethod = nullptr;
    hxIffParserCallback* fCallback = nullptr;

    static bool fsNeedToBufferData;
    // Holds addresses because hxIffBuffer can be neither copied nor moved. Clearing or destroying
    // the vector does not delete the entries themselves; they have to be deleted separately.
    static std::vector<hxIffBuffer*> fBuffers;
    static int32_t fBuffersLength;
};

// Forwarders to the FL library's writing and reading calls.
class hxFlibWrapper
{
public:
    virtual ~hxFlibWrapper();
    // Identifiers cross into the FL library as int32_t while hxIffTag holds uint32_t, so callers
    // convert; the four bytes stay the same. The results are passed back unchanged.
    int FLWbgnput(_FLfile* f, int32_t pId, uint32_t pSize) { return FLbgnput(f, pId, pSize); }
    int FLWendput(_FLfile* f) { return FLendput(f); }
    int FLWputchunk(_FLfile* f, int32_t pId, uint32_t n, const void* p) { return FLputchunk(f, pId, n, p); }
    int FLWputchunkTyped(_FLfile* f, int32_t pId, uint32_t n, const void* p, uint32_t t)
    {
        return FLputchunkTyped(f, pId, n, p, t);
    }
    int FLWbgnwgroup(_FLfile* f, int32_t pId, uint32_t pType) { return FLbgnwgroup(f, pId, pType); }
    int FLWendwgroup(_FLfile* f) { return FLendwgroup(f); }
    int FLWbgnget(_FLfile* f, int32_t* pId, uint32_t* pSize) { return FLbgnget(f, pId, pSize); }
    void* FLWgetchunk(_FLfile* f, int32_t* pId, uint32_t* pSize) { return FLgetchunk(f, pId, pSize); }
    int FLWbgnrgroup(_FLfile* f, int32_t* pId, uint32_t* pType) { return FLbgnrgroup(f, pId, pType); }
    int FLWskipgroup(_FLfile* f) { return FLskipgroup(f); }
};

// Repeats the method names of hxFlibWrapper over the 8-byte record, so a call through fWrapper
// reads the same in both file classes. Sizes widen to 64 bits, while identifiers and group types
// stay 32-bit.
class hxFlibWrapper8
{
public:
    virtual ~hxFlibWrapper8();
    int FLWbgnput(_FLfile8* f, int32_t pId, uint64_t pSize) { return FLbgnput8(f, pId, pSize); }
    int FLWendput(_FLfile8* f) { return FLendput8(f); }
    int FLWputchunk(_FLfile8* f, int32_t pId, uint64_t n, const void* p) { return FLputchunk8(f, pId, n, p); }
    int FLWputchunkTyped(_FLfile8* f, int32_t pId, uint64_t n, const void* p, uint32_t t)
    {
        return FLputchunkTyped8(f, pId, n, p, t);
    }
    int FLWbgnwgroup(_FLfile8* f, int32_t pId, uint32_t pType) { return FLbgnwgroup8(f, pId, pType); }
    int FLWendwgroup(_FLfile8* f) { return FLendwgroup8(f); }
    int FLWbgnget(_FLfile8* f, int32_t* pId, uint64_t* pSize) { return FLbgnget8(f, pId, pSize); }
    void* FLWgetchunk(_FLfile8* f, int32_t* pId, uint64_t* pSize) { return FLgetchunk8(f, pId, pSize); }
    int FLWbgnrgroup(_FLfile8* f, int32_t* pId, uint32_t* pType) { return FLbgnrgroup8(f, pId, pType); }
    int FLWskipgroup(_FLfile8* f) { return FLskipgroup8(f); }
};

// Both forms share one implementation over the FL functions of their record.
template <class F>
class hxIffFileForm : public hxIffFile
{
public:
    hxIffFileForm() = default;
    ~hxIffFileForm() override;

    bool open(const char* pName, const char* pMode, int pCreator = 0, int pType = 0) override;
    bool reopen(const char* pName, const char* pMode) override;
    bool isActive() const override { return fFile != nullptr; }
    bool fileError() const override;
    int close() override;
    int quickClose() override;
    int flush() override;
    int seek(int32_t pOffset, int pWhence) override;
    int32_t tell() override;
    uint32_t size() const override;
    void setTmp(int pFlag) override;
    int isTtyFile() override;
    size_t read(void* pBuffer, size_t n) override;
    size_t get(void* pBuffer, size_t n) override;
    void* beginRead(uint32_t n) override;
    size_t unread(const void* pBytes, size_t n) override;
    size_t unget(const void* pBytes, size_t n) override;
    size_t write(const void* pBytes, size_t n) override;
    size_t put(const void* pBytes, size_t n) override;
    void* beginWrite(uint32_t n) override;
    int endWrite(uint32_t n) override;
    void* insertBytes(int32_t n) override;
    int beginGet(hxIffTag& pTag, uint32_t& pSize) override;
    int endGet() override;
    void* sharedGet(uint32_t n) override;
    int beginPut(const hxIffTag& pTag, uint32_t pSize) override;
    int endPut() override;
    int beginPut(const hxIffTag& pTag) override;
    void* getChunk(hxIffTag& pTag, uint32_t& pSize) override;
    void* readChunk(hxIffTag& pTag, uint32_t& pSize) override;
    int putChunk(const hxIffTag& pTag, uint32_t n, const void* pBytes) override;
    void* getTypedChunk(hxIffTag& pTag, uint32_t& pSize, hxIffTag& pType) override;
    void* readTypedChunk(hxIffTag& pTag, uint32_t& pSize, hxIffTag& pType) override;
    int putTypedChunk(const hxIffTag& pTag, uint32_t n, const void* pBytes, const hxIffTag& pType) override;
    void* beginWriteBufferedChunk(const hxIffTag& pTag, uint32_t n) override;
    int endWriteBufferedChunk(uint32_t n) override;
    int beginReadGroup(hxIffTag& pId, hxIffTag& pType) override;
    int endReadGroup() override;
    int beginWriteGroup(const hxIffTag& pId, const hxIffTag& pType) override;
    int endWriteGroup() override;
    int skipGroup() override;
    char* getString(char* pBuffer, int n) override;
    int putString(const char* pText) override;
    int putString(const char* pText, int pLength) override;
    size_t memoryInfo(size_t* pOverhead) override;
    hxIffTag getTag(TuvoIffTag pKind) const override;
    // The flag is kept as given and not reduced to 0 or 1, so a stored 2 is answered as 2.
    void setIsImage(uint32_t pFlag) override { fIsImage = pFlag; }
    uint32_t isImage() const override { return fIsImage; }
    int parseKernel() override;
    int copyToBuffer(const void* pBytes, size_t n) override;
    int flushBuffer(int pIndex, bool pOpen) override;
    int flushBuffers(bool pOpen) override;

    // Null means that no file is open, and isActive() tests nothing else. Whatever ends the use of
    // the record must reset this, or the object would still count as active.
    F* fFile = nullptr;
    uint32_t fIsImage = 0;

    // The buffered group of this form.
    static hxIffTag fGroupId;
    // Being static in a template, these exist once for _FLfile and once for _FLfile8. Two open
    // files of the same form share them, so only one group per form can be pending at a time.
    static hxIffTag fGroupType;
    static bool fInGroup;

protected:
    int parseGroup(int pDepth);
};

class hxIffFile4 : public hxIffFileForm<_FLfile>
{
public:
    hxIffFile4() = default;
    // A constructor has no result to report a failed open, so ask isActive() before using the
    // object.
    hxIffFile4(const char* pName, const char* pMode, int pCreator = 0, int pType = 0);
    // Adopts an FL file opened elsewhere.
    virtual void initInheritance(_FLfile* pFile) { fFile = pFile; }
    // Copies the next entry of the source into the destination (groups with their contents):
    // 0 after a copied entry, 1 when the source's group has no further entry.
    static int copy(hxIffFile* pSource, hxIffFile* pDestination);

    hxFlibWrapper fWrapper;
};

// Has no counterpart to initInheritance() or copy(); those are offered by the 4-byte class alone.
class hxIffFile8 : public hxIffFileForm<_FLfile8>
{
public:
    hxIffFile8() = default;
    hxIffFile8(const char* pName, const char* pMode, int pCreator = 0, int pType = 0);

    hxFlibWrapper8 fWrapper;
};

#endif
