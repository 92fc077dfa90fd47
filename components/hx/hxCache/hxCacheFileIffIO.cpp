/*
 * Stores cache data as nested IFF groups: a header group, then one group per time holding the time
 * and the channels' chunks. Reading peeks at a chunk through nextChunk and then ends it, skips it
 * or enters it as a group, so later readers depend on where the earlier ones left the file. mDepth
 * counts groups entered for reading, and records are searched for at depth 0. Writing opens a
 * group, puts chunks and ends the group; a refused put sets mWriteFailed, which close reports. A
 * file must be open before any of this works, and open already consumes the header when reading.
 */
#include "hx/hxCache/hxCacheFileIffIO.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "hx/hxCache/hxCacheChannel.h"

// The header is a CACH group with VRSN, STIM and ETIM in that order. A record is a MYCH group that
// starts with TIME and then holds, per channel, CHNM, SIZE and one array chunk whose tag tells the
// element type.
const hxIffTag hxCacheTag('C', 'A', 'C', 'H');
const hxIffTag hxVersionTag('V', 'R', 'S', 'N');
const hxIffTag hxStartTimeTag('S', 'T', 'I', 'M');
const hxIffTag hxEndTimeTag('E', 'T', 'I', 'M');
const hxIffTag hxChunkTag('M', 'Y', 'C', 'H');
const hxIffTag hxTimeTag('T', 'I', 'M', 'E');
const hxIffTag hxChannelNameTag('C', 'H', 'N', 'M');
const hxIffTag hxSizeTag('S', 'I', 'Z', 'E');
const hxIffTag hxDoubleArrayTag('D', 'B', 'L', 'A');
const hxIffTag hxDoubleVectorArrayTag('D', 'V', 'C', 'A');
const hxIffTag hxIntArrayTag('I', 'N', 'T', 'A');
const hxIffTag hxFloatArrayTag('F', 'B', 'C', 'A');
const hxIffTag hxFloatVectorArrayTag('F', 'V', 'C', 'A');
const hxIffTag hxInt32Tag('I', 'N', 'T', '3');
const hxIffTag hxBoolTag('B', 'O', 'O', 'L');

namespace
{
constexpr bool kLittleEndian = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;
// Arrays travel through a scratch block of this size, so no copy of a whole array is made.
constexpr std::size_t kScratch = 65536;

// Reverses each pUnit-byte number of pBytes in place (big-endian on the file).
void SwapUnits(unsigned char* pBytes, std::size_t pSize, std::size_t pUnit)
{
    // On a big-endian host memory already has the file's order, so the bytes pass unchanged.
    if (!kLittleEndian)
        return;
    // A unit other than 4 is handled as 8. The unit is one number, not one element: a 12-byte
    // float vector is three swaps of 4 bytes.
    if (pUnit == 4)
    {
        for (std::size_t i = 0; i + 4 <= pSize; i += 4)
        {
            uint32_t lValue;
            // memcpy is used because the bytes need not be aligned for a wider integer.
            std::memcpy(&lValue, pBytes + i, 4);
            lValue = __builtin_bswap32(lValue);
            std::memcpy(pBytes + i, &lValue, 4);
        }
        return;
    }
    for (std::size_t i = 0; i + 8 <= pSize; i += 8)
    {
        uint64_t lValue;
        std::memcpy(&lValue, pBytes + i, 8);
        lValue = __builtin_bswap64(lValue);
        std::memcpy(pBytes + i, &lValue, 8);
    }
}

// Shifts give the file's order on any host: 258 becomes 0, 0, 1, 2.
void PutBig32(unsigned char* pAt, uint32_t pValue)
{
    pAt[0] = static_cast<unsigned char>(pValue >> 24);
    pAt[1] = static_cast<unsigned char>(pValue >> 16);
    pAt[2] = static_cast<unsigned char>(pValue >> 8);
    pAt[3] = static_cast<unsigned char>(pValue);
}

uint32_t GetBig32(const unsigned char* pAt)
{
    // The casts come before the shifts because a byte promotes to int, and a first byte of 128 or
    // more shifted by 24 would not fit one.
    return (static_cast<uint32_t>(pAt[0]) << 24) | (static_cast<uint32_t>(pAt[1]) << 16) |
           (static_cast<uint32_t>(pAt[2]) << 8) | pAt[3];
}

// "FOR4" on the file's first four bytes; anything else, or no file, is the 8-byte flavour.
bool StartsWithFor4(const char* pPath)
{
    FILE* lFile = std::fopen(pPath, "rb");
    if (!lFile)
        return false;
    char lBytes[4] = {0, 0, 0, 0};
    const size_t lGot = std::fread(lBytes, 1, 4, lFile);
    std::fclose(lFile);
    return lGot == 4 && std::memcmp(lBytes, "FOR4", 4) == 0;
}
} // namespace

hxCacheFileIffIO::hxCacheFileIffIO(int pAccess, const hxString::IString& pFormat)
    : hxCacheFileIO(pAccess), mFormat(pFormat), mDepth(0), mWriteFailed(false)
{
    // Any other format leaves mIff null, and open then picks the flavour from the file itself.
    if (pFormat.str() == L"tcc")
        mIff.reset(new hxIffFile4);
    else if (pFormat.str() == L"tcx")
        mIff.reset(new hxIffFile8);
}

hxCacheFileIffIO::~hxCacheFileIffIO()
{
    // The result is lost here, so a writer that must know whether its data arrived has to call
    // close itself beforehand.
    close();
}

int hxCacheFileIffIO::sizeBytes() const
{
    if (!mIff)
        return 0;
    // The object's type is the one record of the flavour; no field repeats it.
    return dynamic_cast<const hxIffFile4*>(mIff.get()) ? 4 : 8;
}

bool hxCacheFileIffIO::open(const hxString::IString& pPath)
{
    if (pPath.length() == 0)
        return false;
    // The previous file goes first because the same file object is reused. The path is remembered
    // even when the opening fails, since rewind opens by it.
    close();
    mPath = pPath;
    bool lOk = true;
    const char* lName = pPath.asMultibyte(hxString::kLocale, &lOk);
    if (!lOk || !lName || !*lName)
        return false;
    const bool lGuessed = !mIff;
    if (!mIff)
    {
        // A path with no file counts as 8-byte, so a new file written under an unknown format gets
        // 8-byte sizes.
        if (StartsWithFor4(lName))
            mIff.reset(new hxIffFile4);
        else
            mIff.reset(new hxIffFile8);
    }
    // The file layer opens for reading or for writing anew only: an update would read the file
    // and drop every record appended, so it is refused rather than reported as done.
    if (mAccess == eUpdate)
        return false;
    if (!mIff->open(lName, mAccess == eWrite ? "w" : "r") || !mIff->isActive())
    {
        // A file that did not open told nothing of the flavour; the next one is sniffed again.
        if (lGuessed)
            mIff.reset();
        return false;
    }
    mDepth = 0;
    mWriteFailed = false;
    // Reading takes the header at once, which fills the version and times and leaves the file
    // before its first record. A writer has to call writeHeader itself.
    return mAccess == eRead ? readHeader() : true;
}

bool hxCacheFileIffIO::close()
{
    // Closing what is not open succeeds, so close may be called repeatedly.
    if (!isValid())
        return true;
    const bool lWriting = mAccess != eRead;
    // The error state is taken while the file is still open, then joined with the refused writes
    // and the result of closing. One refused chunk makes close answer false even if the closing
    // itself went well. For a reader the answer is true.
    const bool lHadError = mIff->fileError();
    const int lClosed = mIff->close();
    mDepth = 0;
    const bool lOk = !lWriting || (!mWriteFailed && !lHadError && lClosed == 0);
    mWriteFailed = false;
    return lOk;
}

bool hxCacheFileIffIO::isValid() const
{
    return mIff && mIff->isActive();
}

bool hxCacheFileIffIO::rewind()
{
    if (!isValid())
        return false;
    // Going back means reopening: the header is read again, mDepth returns to 0 and the next
    // record is the first. This suits reading only, as a file opened for writing would be started
    // anew.
    close();
    return open(mPath);
}

hxString::IString hxCacheFileIffIO::extension() const
{
    // The answer follows the format asked for, not the flavour found by sniffing.
    return hxString::IString(mFormat.str() == L"tcx" ? L"tcx" : L"tc");
}

bool hxCacheFileIffIO::writable() const
{
    // A file opened for reading takes no writes; the file layer would drop them unreported.
    return isValid() && mAccess != eRead;
}

bool hxCacheFileIffIO::fileSizeAllows(uint64_t pBytes) const
{
    // Only a size known from the file limits; a size the file cannot hold is refused before
    // anything is allocated for it.
    const uint32_t lSize = mIff ? mIff->size() : 0;
    // A size of 0 stands for unknown and lets any request through. In a file of 1000 bytes, 1000
    // passes and 1001 does not.
    return lSize == 0 || pBytes <= lSize;
}

bool hxCacheFileIffIO::enterGroup(hxIffTag& pType)
{
    hxIffTag lId;
    if (!isValid() || mIff->beginReadGroup(lId, pType) != 0)
        return false;
    // The depth grows only after a successful entry, so each count has one group for leaveGroup to
    // end.
    ++mDepth;
    return true;
}

void hxCacheFileIffIO::leaveGroup()
{
    // At depth 0 nothing happens, so an unmatched call cannot take the count below zero.
    if (mDepth > 0 && isValid())
    {
        mIff->endReadGroup();
        --mDepth;
    }
}

bool hxCacheFileIffIO::nextChunk(hxIffTag& pTag, uint32_t& pSize, bool& pGroup)
{
    if (!isValid())
        return false;
    // The chunk found stays current until endGet or an entry into the group. Callers rely on this
    // to look at a tag first and let another method read the same chunk.
    const int lResult = mIff->beginGet(pTag, pSize);
    pGroup = lResult == FL_GROUP;
    return lResult == 0 || pGroup;
}

void hxCacheFileIffIO::skipChunk(bool pGroup)
{
    if (!pGroup)
    {
        mIff->endGet();
        return;
    }
    // A group has no data to end, so it is passed over by entering and leaving it, which keeps
    // mDepth as it was.
    hxIffTag lType;
    if (enterGroup(lType))
        leaveGroup();
}

bool hxCacheFileIffIO::readHeader()
{
    // The header is the file's first group, so it can be read only from outside any group.
    if (mAccess == eWrite || !isValid() || mDepth != 0)
        return false;
    hxIffTag lType;
    if (!enterGroup(lType))
        return false;
    if (lType != hxCacheTag)
    {
        leaveGroup();
        return false;
    }
    hxIffTag lTag;
    uint32_t lSize = 0;
    bool lGroup = false;
    mVersion = hxString::IString();
    if (!nextChunk(lTag, lSize, lGroup))
    {
        leaveGroup();
        return false;
    }
    // The first chunk's place belongs to the version. A different or empty chunk there is passed
    // over and the version stays empty; STIM must come next in either case.
    if (!lGroup && lTag == hxVersionTag && lSize > 0)
    {
        if (!readIstring(hxVersionTag, mVersion))
        {
            leaveGroup();
            return false;
        }
    }
    else
        skipChunk(lGroup);
    // Both times go through locals so that the stored range changes only when both were read. The
    // version has been replaced by then.
    int lStart = 0;
    int lEnd = 0;
    const bool lOk = readInt32WithTag(hxStartTimeTag, lStart) && readInt32WithTag(hxEndTimeTag, lEnd);
    leaveGroup();
    if (!lOk)
        return false;
    mStartTime = lStart;
    mEndTime = lEnd;
    return true;
}

bool hxCacheFileIffIO::writeHeader(const hxString::IString& pVersion, int pStartTime, int pEndTime)
{
    if (!writeTag(hxCacheTag))
        return false;
    bool lOk = writeIstring(hxVersionTag, pVersion) && writeInt32WithTag(hxStartTimeTag, pStartTime) &&
               writeInt32WithTag(hxEndTimeTag, pEndTime);
    // The group is ended first in the expression, so it is closed even when one of its chunks
    // failed.
    lOk = endWriteChunk() && lOk;
    return lOk;
}

bool hxCacheFileIffIO::writeTag(const hxIffTag& pTag)
{
    if (!writable())
        return false;
    // The form tag comes from the file object because it differs between the flavours. The group
    // must be ended with endWriteChunk; mDepth does not count it, being for reading alone.
    if (mIff->beginWriteGroup(mIff->getTag(hxIffFile::kForm), pTag) != 0)
    {
        mWriteFailed = true;
        return false;
    }
    return true;
}

bool hxCacheFileIffIO::beginWriteChunk()
{
    return writeTag(hxChunkTag);
}

bool hxCacheFileIffIO::endWriteChunk()
{
    if (!writable())
        return false;
    // The file error is asked for as well, so a record fails here even if ending its group raised
    // no complaint.
    if (mIff->endWriteGroup() != 0 || mIff->fileError())
    {
        mWriteFailed = true;
        return false;
    }
    return true;
}

bool hxCacheFileIffIO::findTag(const hxIffTag& pTag)
{
    // Each turn consumes one entry of the file, so the loop ends with the file.
    for (;;)
    {
        hxIffTag lTag;
        uint32_t lSize = 0;
        bool lGroup = false;
        if (!nextChunk(lTag, lSize, lGroup))
            return false;
        if (!lGroup)
        {
            // Plain chunks between groups are dropped unread.
            if (mIff->endGet() != 0)
                return false;
            continue;
        }
        hxIffTag lType;
        if (!enterGroup(lType))
            return false;
        // On a match the group stays entered and the caller has to leave it. Others are entered
        // just to learn their type and are left again.
        if (lType == pTag)
            return true;
        leaveGroup();
    }
}

bool hxCacheFileIffIO::nextTag()
{
    // The type is dropped, so whatever group comes next is entered; endReadChunk leaves it.
    hxIffTag lType;
    return enterGroup(lType);
}

bool hxCacheFileIffIO::beginReadChunk()
{
    return findTag(hxChunkTag);
}

void hxCacheFileIffIO::endReadChunk()
{
    leaveGroup();
}

bool hxCacheFileIffIO::writeTime(int pTime)
{
    return writeInt32WithTag(hxTimeTag, pTime);
}

bool hxCacheFileIffIO::readTime(int& pTime)
{
    return readInt32WithTag(hxTimeTag, pTime);
}

bool hxCacheFileIffIO::readNextTime(int& pTime)
{
    return readInt32WithTag(hxTimeTag, pTime);
}

// Finds the record with exactly this time and leaves it entered, ready for its channels. Times are
// taken to ascend, and the file is restarted at most once. With records at 0, 250 and 500 and the
// file standing before 500, a search for 250 reads 500, restarts, passes 0 and stops at 250. A
// search for 300 from the start passes 0 and 250, meets 500 and fails.
bool hxCacheFileIffIO::findTime(int pTime, int& pFound)
{
    bool lMayRewind = true;
    for (;;)
    {
        // A record still entered hides its neighbours, so the search restarts in that case.
        // Calling endReadChunk between ascending searches avoids this.
        const bool lFound = mDepth == 0 && beginReadChunk();
        if (!lFound)
        {
            if (!lMayRewind || !rewind() || !beginReadChunk())
                return false;
        }
        // Getting here without lFound means the restart has been used.
        lMayRewind = lFound && lMayRewind;
        int lTime = 0;
        const bool lHasTime = readTime(lTime);
        if (lHasTime && lTime == pTime)
        {
            pFound = pTime;
            return true;
        }
        if (lHasTime && lTime > pTime)
        {
            // Too late a time after a restart, or after an earlier record was passed, proves that
            // the wanted time is absent.
            if (!lMayRewind)
                return false;
            if (!rewind())
                return false;
            lMayRewind = false;
            continue;
        }
        // A record with an earlier or unreadable time is passed. From then on the wanted time can
        // only lie ahead, so reaching the end does not restart the file.
        leaveGroup();
        lMayRewind = false;
    }
}

bool hxCacheFileIffIO::writeInt32WithTag(const hxIffTag& pTag, int pValue)
{
    if (!writable())
        return false;
    unsigned char lBytes[4];
    PutBig32(lBytes, static_cast<uint32_t>(pValue));
    if (mIff->putChunk(pTag, 4, lBytes) != 0)
    {
        mWriteFailed = true;
        return false;
    }
    return true;
}

bool hxCacheFileIffIO::readInt32WithTag(const hxIffTag& pTag, int& pValue)
{
    hxIffTag lTag;
    uint32_t lSize = 0;
    bool lGroup = false;
    // A chunk that does not match stays current and pValue keeps its value, so the caller can try
    // another tag or skip it.
    if (!nextChunk(lTag, lSize, lGroup) || lGroup || lTag != pTag || lSize != 4)
        return false;
    unsigned char lBytes[4];
    const bool lOk = mIff->get(lBytes, 4) == 4;
    mIff->endGet();
    if (lOk)
        pValue = static_cast<int>(GetBig32(lBytes));
    return lOk;
}

int hxCacheFileIffIO::readInt32()
{
    int lValue = 0;
    // A failure gives the same 0 as a stored zero; readInt32WithTag tells the two apart.
    return readInt32WithTag(hxInt32Tag, lValue) ? lValue : 0;
}

bool hxCacheFileIffIO::writebool(bool pValue)
{
    if (!writable())
        return false;
    const char lLetter = pValue ? 'T' : 'F';
    if (mIff->putChunk(hxBoolTag, 1, &lLetter) != 0)
    {
        mWriteFailed = true;
        return false;
    }
    return true;
}

bool hxCacheFileIffIO::readbool(bool& pValue)
{
    hxIffTag lTag;
    uint32_t lSize = 0;
    bool lGroup = false;
    if (!nextChunk(lTag, lSize, lGroup) || lGroup || lTag != hxBoolTag || lSize != 1)
        return false;
    char lLetter = 0;
    // A letter other than T or F fails, but the chunk is consumed all the same.
    const bool lOk = mIff->get(&lLetter, 1) == 1 && (lLetter == 'T' || lLetter == 'F');
    mIff->endGet();
    if (lOk)
        pValue = lLetter == 'T';
    return lOk;
}

bool hxCacheFileIffIO::writeIstring(const hxIffTag& pTag, const hxString::IString& pText)
{
    if (!writable())
        return false;
    bool lOk = true;
    const char* lText = pText.asUTF8(&lOk);
    if (!lOk || !lText)
        return false;
    // The closing NUL is stored too: "0.1" takes 4 bytes and an empty text 1, so a written text
    // never has the size 0 that readIstring refuses.
    const std::size_t lLength = std::strlen(lText) + 1;
    if (lLength > 0xFFFFFFF0u || mIff->putChunk(pTag, static_cast<uint32_t>(lLength), lText) != 0)
    {
        mWriteFailed = true;
        return false;
    }
    return true;
}

bool hxCacheFileIffIO::readIstring(const hxIffTag& pTag, hxString::IString& pText)
{
    hxIffTag lTag;
    uint32_t lSize = 0;
    bool lGroup = false;
    if (!nextChunk(lTag, lSize, lGroup))
        return false;
    // Unlike the number readers, this one consumes a chunk that does not match, so the next read
    // starts after it.
    if (lGroup || lTag != pTag || lSize == 0 || !fileSizeAllows(lSize))
    {
        skipChunk(lGroup);
        return false;
    }
    char lStack[kScratch];
    std::vector<char> lHeap;
    char* lBytes = lStack;
    // A text of 65535 bytes still leaves the stack block one byte for the NUL; from 65536 on the
    // heap is used, with that byte added.
    if (lSize >= kScratch)
    {
        lHeap.resize(static_cast<std::size_t>(lSize) + 1);
        lBytes = lHeap.data();
    }
    const bool lOk = mIff->get(lBytes, lSize) == lSize;
    mIff->endGet();
    if (!lOk)
        return false;
    // The text ends at its NUL or at the chunk's end, whichever comes first.
    lBytes[lSize] = '\0';
    pText = hxString::IString(lBytes, hxString::kUTF8);
    return true;
}

bool hxCacheFileIffIO::writeChannelName(const hxString::IString& pName)
{
    return writeIstring(hxChannelNameTag, pName);
}

bool hxCacheFileIffIO::readChannelName(hxString::IString& pName)
{
    return readIstring(hxChannelNameTag, pName);
}

bool hxCacheFileIffIO::findChannelName(const hxString::IString& pName)
{
    // The search runs forward within the current record and stops just after the name, before the
    // channel's SIZE. Channels passed over can be reached again only by entering the record anew.
    for (;;)
    {
        hxIffTag lTag;
        uint32_t lSize = 0;
        bool lGroup = false;
        if (!nextChunk(lTag, lSize, lGroup))
            return false;
        if (lGroup || lTag != hxChannelNameTag)
        {
            skipChunk(lGroup);
            continue;
        }
        hxString::IString lName;
        // The chunk was only looked at above, so readIstring finds it still current and consumes
        // it whether or not the name matches.
        if (readIstring(hxChannelNameTag, lName) && lName.str() == pName.str())
            return true;
    }
}

unsigned int hxCacheFileIffIO::readArraySize()
{
    int lCount = 0;
    // A count of more elements than the file has bytes for sizes no caller's buffer.
    if (!readInt32WithTag(hxSizeTag, lCount) || !fileSizeAllows(static_cast<uint64_t>(static_cast<uint32_t>(lCount)) * 4))
        return 0;
    return static_cast<unsigned int>(lCount);
}

bool hxCacheFileIffIO::writeArray(const hxIffTag& pTag, const void* pValues, uint64_t pCount, std::size_t pElement,
                                  std::size_t pUnit)
{
    if (!writable() || (!pValues && pCount > 0))
        return false;
    // Both factors are below 2^32 and 24: the product fits; a 4-byte size field holds less.
    const uint64_t lBytes = pCount * pElement;
    if (lBytes > 0xFFFFFFF0u)
        return false;
    // SIZE counts elements, not numbers or bytes: ten float vectors store 10, followed by a chunk
    // of 120 bytes.
    if (!writeInt32WithTag(hxSizeTag, static_cast<int>(static_cast<uint32_t>(pCount))))
        return false;
    if (mIff->beginPut(pTag, static_cast<uint32_t>(lBytes)) != 0)
    {
        mWriteFailed = true;
        return false;
    }
    const unsigned char* lFrom = static_cast<const unsigned char*>(pValues);
    unsigned char lScratch[kScratch];
    bool lOk = true;
    for (uint64_t lDone = 0; lDone < lBytes && lOk;)
    {
        // The caller's values are const, so swapping happens in the scratch copy. Its size is a
        // multiple of 4 and 8, so no number is split between pieces. 100000 doubles make 800000
        // bytes: twelve full pieces and one of 13568.
        const std::size_t lPiece = static_cast<std::size_t>(std::min<uint64_t>(kScratch, lBytes - lDone));
        std::memcpy(lScratch, lFrom + lDone, lPiece);
        SwapUnits(lScratch, lPiece, pUnit);
        lOk = mIff->put(lScratch, lPiece) == lPiece;
        lDone += lPiece;
    }
    // The chunk is ended even after a failed piece, hence the order of the two operands.
    lOk = mIff->endPut() == 0 && lOk;
    if (!lOk)
        mWriteFailed = true;
    return lOk;
}

bool hxCacheFileIffIO::readArray(const hxIffTag& pTag, void* pValues, uint64_t pCount, std::size_t pElement,
                                 std::size_t pUnit)
{
    hxIffTag lTag;
    uint32_t lSize = 0;
    bool lGroup = false;
    if (!pValues && pCount > 0)
        return false;
    // The chunk stays unread when it is not the one asked for, so nothing is touched.
    if (!nextChunk(lTag, lSize, lGroup) || lGroup || lTag != pTag || lSize != pCount * pElement)
        return false;
    // The data goes straight into the caller's buffer and is swapped there. After a short read the
    // buffer may hold part of the data, still unswapped.
    const bool lOk = mIff->get(pValues, lSize) == lSize;
    mIff->endGet();
    if (lOk)
        SwapUnits(static_cast<unsigned char*>(pValues), lSize, pUnit);
    return lOk;
}

bool hxCacheFileIffIO::writeDoubleArray(const double* pValues, unsigned int pCount)
{
    return writeArray(hxDoubleArrayTag, pValues, pCount, 8, 8);
}

bool hxCacheFileIffIO::readDoubleArray(double* pValues, unsigned int pCount)
{
    return readArray(hxDoubleArrayTag, pValues, pCount, 8, 8);
}

bool hxCacheFileIffIO::writeFloatArray(const float* pValues, unsigned int pCount)
{
    return writeArray(hxFloatArrayTag, pValues, pCount, 4, 4);
}

bool hxCacheFileIffIO::readFloatArray(float* pValues, unsigned int pCount)
{
    return readArray(hxFloatArrayTag, pValues, pCount, 4, 4);
}

bool hxCacheFileIffIO::writeInt32Array(const int* pValues, unsigned int pCount)
{
    return writeArray(hxIntArrayTag, pValues, pCount, 4, 4);
}

bool hxCacheFileIffIO::readInt32Array(int* pValues, unsigned int pCount)
{
    return readArray(hxIntArrayTag, pValues, pCount, 4, 4);
}

bool hxCacheFileIffIO::writeDoubleVectorArray(const double* pValues, unsigned int pCount)
{
    // A vector is three doubles: 24 bytes per element, swapped 8 at a time.
    return writeArray(hxDoubleVectorArrayTag, pValues, pCount, 24, 8);
}

bool hxCacheFileIffIO::readDoubleVectorArray(double* pValues, unsigned int pCount)
{
    return readArray(hxDoubleVectorArrayTag, pValues, pCount, 24, 8);
}

bool hxCacheFileIffIO::writeFloatVectorArray(const float* pValues, unsigned int pCount)
{
    return writeArray(hxFloatVectorArrayTag, pValues, pCount, 12, 4);
}

bool hxCacheFileIffIO::readFloatVectorArray(float* pValues, unsigned int pCount)
{
    return readArray(hxFloatVectorArrayTag, pValues, pCount, 12, 4);
}

unsigned char* hxCacheFileIffIO::readNewArray(int pType, unsigned int pCount)
{
    // The rows must keep the order of the channel types from eDoubleArray to eFloatVectorArray,
    // because the type's distance from the first one is the index.
    static const struct
    {
        const hxIffTag* mTag;
        std::size_t mElement;
        std::size_t mUnit;
    } kTypes[] = {{&hxDoubleArrayTag, 8, 8}, {&hxDoubleVectorArrayTag, 24, 8}, {&hxIntArrayTag, 4, 4},
                  {&hxFloatArrayTag, 4, 4}, {&hxFloatVectorArrayTag, 12, 4}};
    if (pType < hxCacheData::eDoubleArray || pType > hxCacheData::eFloatVectorArray)
        return nullptr;
    const auto& lType = kTypes[pType - hxCacheData::eDoubleArray];
    hxIffTag lTag;
    uint32_t lSize = 0;
    bool lGroup = false;
    if (!nextChunk(lTag, lSize, lGroup))
        return nullptr;
    // A mismatch consumes the chunk, unlike readArray, so the caller goes on with the one after
    // it.
    if (lGroup || lTag != *lType.mTag || lSize != static_cast<uint64_t>(pCount) * lType.mElement)
    {
        skipChunk(lGroup);
        return nullptr;
    }
    // The caller owns the block and releases it with delete[]. An empty array still gets a block,
    // so null means failure alone.
    unsigned char* lArray = new (std::nothrow) unsigned char[lSize ? lSize : 1];
    if (lArray && mIff->get(lArray, lSize) != lSize)
    {
        delete[] lArray;
        lArray = nullptr;
    }
    // The chunk is ended even when no memory was had, which keeps the following chunks readable.
    mIff->endGet();
    if (lArray)
        SwapUnits(lArray, lSize, lType.mUnit);
    return lArray;
}

bool hxCacheFileIffIO::skipNextChunk()
{
    hxIffTag lTag;
    uint32_t lSize = 0;
    bool lGroup = false;
    if (!nextChunk(lTag, lSize, lGroup))
        return false;
    skipChunk(lGroup);
    return true;
}
