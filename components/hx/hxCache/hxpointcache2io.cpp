/*
 * Reads and writes PC2 point caches through one stdio stream per object. initialize opens the
 * file; for reading it also records the file size and checks the header, after which readSample
 * can seek to any sample. For writing, beginWriteData must put down the header before writeSample
 * appends the samples in order. The counts kept from the header size the transfers and bound the
 * sample numbers. Byte order is handled where data enters or leaves the file, so the members hold
 * host values.
 */
#include "hx/hxCache/hxpointcache2io.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#ifdef _WIN32
#include <direct.h>
#include <io.h>
#include <process.h>
#else
#include <unistd.h>
#endif

#ifdef _WIN32
#include "hx/Base/Utility/hxwindows.h"

#include <io.h>
#include <windows.h>
#endif

namespace
{
const char kSignature[12] = {'P', 'O', 'I', 'N', 'T', 'C', 'A', 'C', 'H', 'E', '2', '\0'};

// The file stores little-endian numbers; the samples are copied as they are on such hosts.
constexpr bool kLittleEndian = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;

// The swap is its own inverse, so Put and Take share this one function for both directions.
uint32_t SwapIfBig(uint32_t pValue)
{
    return kLittleEndian ? pValue : __builtin_bswap32(pValue);
}

void SwapFloatsIfBig(float* pValues, size_t pCount)
{
    if (kLittleEndian)
        return;
    for (size_t i = 0; i < pCount; ++i)
    {
        // The swap works on an integer copy, so a swapped bit pattern is never handled as a float,
        // which could alter it if it happened to be a NaN.
        uint32_t lBits;
        std::memcpy(&lBits, &pValues[i], 4);
        lBits = __builtin_bswap32(lBits);
        std::memcpy(&pValues[i], &lBits, 4);
    }
}

// T must be four bytes wide. memcpy lets pAt have any alignment; the int32_t 1 becomes the bytes
// 1, 0, 0, 0 on every host.
template <typename T> void Put(unsigned char* pAt, T pValue)
{
    uint32_t lBits;
    std::memcpy(&lBits, &pValue, 4);
    lBits = SwapIfBig(lBits);
    std::memcpy(pAt, &lBits, 4);
}

template <typename T> T Take(const unsigned char* pAt)
{
    uint32_t lBits;
    std::memcpy(&lBits, pAt, 4);
    lBits = SwapIfBig(lBits);
    T lValue;
    std::memcpy(&lValue, &lBits, 4);
    return lValue;
}

// A stream over a regular file only. Opening without blocking keeps a FIFO from stalling the
// open itself; the check then refuses it.
FILE* OpenRegular(const char* pPath, bool pWrite)
{
#ifdef _WIN32
    // The long form of the UTF-8 name reaches any name; a write opens a link itself, not its
    // target, and is then refused with every other entry that is no plain disk file.
    hxString::IString lFull;
    if (hxWin::longFullPath(hxString::IString(pPath, hxString::kUTF8), lFull).code() != 0)
        return nullptr;
    // OPEN_ALWAYS keeps the contents of an existing file. It is emptied by SetEndOfFile only after
    // the other checks have passed, so a refused entry is not changed.
    const HANDLE lHandle =
        CreateFileW(lFull.asWChar(), pWrite ? GENERIC_WRITE : GENERIC_READ, FILE_SHARE_READ | (pWrite ? 0 : FILE_SHARE_WRITE),
                    nullptr, pWrite ? OPEN_ALWAYS : OPEN_EXISTING,
                    FILE_ATTRIBUTE_NORMAL | (pWrite ? FILE_FLAG_OPEN_REPARSE_POINT : 0), nullptr);
    if (lHandle == INVALID_HANDLE_VALUE)
        return nullptr;
    BY_HANDLE_FILE_INFORMATION lInfo;
    if (GetFileType(lHandle) != FILE_TYPE_DISK || !GetFileInformationByHandle(lHandle, &lInfo) ||
        (lInfo.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) ||
        (pWrite && !SetEndOfFile(lHandle)))
    {
        CloseHandle(lHandle);
        return nullptr;
    }
    // On success the descriptor owns the handle, and closing the descriptor closes both. Only the
    // failure branch still has to close the handle itself.
    const int lFd = _open_osfhandle(reinterpret_cast<intptr_t>(lHandle), (pWrite ? _O_WRONLY : _O_RDONLY) | _O_BINARY);
    if (lFd < 0)
    {
        CloseHandle(lHandle);
        return nullptr;
    }
#else
    // A link is followed for reading only: a write never lands where a link points.
    const int lFlags = (pWrite ? O_WRONLY | O_CREAT | O_NOFOLLOW : O_RDONLY) | O_NONBLOCK | O_CLOEXEC;
    const int lFd = ::open(pPath, lFlags, 0644);
    if (lFd < 0)
        return nullptr;
    struct stat lStat;
    if (::fstat(lFd, &lStat) != 0 || !S_ISREG(lStat.st_mode))
    {
        ::close(lFd);
        return nullptr;
    }
    // Non-blocking mode was wanted for the open only, so it is cleared again before the stream is
    // used.
    const int lStatusFlags = ::fcntl(lFd, F_GETFL);
    if (lStatusFlags < 0 || ::fcntl(lFd, F_SETFL, lStatusFlags & ~O_NONBLOCK) != 0 ||
        (pWrite && ::ftruncate(lFd, 0) != 0))
    {
        ::close(lFd);
        return nullptr;
    }
#endif
    // A successful fdopen hands the descriptor to the stream, and fclose then closes it. The mode
    // "wb" does not truncate here, since the file is already open.
    FILE* lFile = ::fdopen(lFd, pWrite ? "wb" : "rb");
    if (!lFile)
        ::close(lFd);
    return lFile;
}
} // namespace

hxPointCache2IO::hxPointCache2IO()
    : mFile(nullptr), mVersion(0), mPointCount(0), mStartFrame(0.0f), mSampleRate(0.0f), mSampleCount(0),
      mNextSample(0), mFileSize(0)
{
}

hxPointCache2IO::~hxPointCache2IO()
{
    endWriteData();
}

// Any mode other than eRead means writing. The object can be reused, as a file still open from an
// earlier call is closed first.
bool hxPointCache2IO::initialize(const char* pPath, int pMode)
{
    endWriteData();
    if (!pPath || !*pPath)
        return false;
    const bool lWrite = pMode != eRead;
    mFile = OpenRegular(pPath, lWrite);
    if (!mFile)
        return false;
    if (lWrite)
        return true;
    struct stat lStat;
    if (::fstat(::fileno(mFile), &lStat) != 0)
        return false;
    mFileSize = static_cast<uint64_t>(lStat.st_size);
    return readHeader();
}

bool hxPointCache2IO::readHeader()
{
    unsigned char lHeader[32];
    if (std::fread(lHeader, 1, sizeof(lHeader), mFile) != sizeof(lHeader))
        return false;
    // The twelfth byte is not looked at.
    if (std::memcmp(lHeader, kSignature, 11) != 0)
        return false;
    // The fields sit at fixed offsets after the 12 signature bytes, four bytes each.
    mVersion = Take<int32_t>(lHeader + 12);
    mPointCount = Take<int32_t>(lHeader + 16);
    mStartFrame = Take<float>(lHeader + 20);
    mSampleRate = Take<float>(lHeader + 24);
    mSampleCount = Take<int32_t>(lHeader + 28);
    // The rate test is written as a negation so that a NaN is refused as well.
    if (mVersion != 1 || mPointCount <= 0 || !(mSampleRate > 0.0f) || mSampleCount <= 0)
        return false;
    // A header whose first sample is not in the file is refused, so that no caller sizes a
    // buffer from a point count the file cannot hold.
    return hasSample(0);
}

bool hxPointCache2IO::hasSample(unsigned int pIndex) const
{
    if (!mFile || mPointCount <= 0 || mSampleCount <= 0 || pIndex >= static_cast<unsigned int>(mSampleCount))
        return false;
    // Both factors are below 2^31 and 12 x 2^31, so neither product wraps.
    const uint64_t lBytes = sampleBytes();
    const uint64_t lOffset = headerSize() + static_cast<uint64_t>(pIndex) * lBytes;
    // Comparing the offset first keeps the subtraction from wrapping. With 100 points a sample
    // takes 1200 bytes, so sample 2 starts at 32 + 2400 = 2432 and needs a file of at least 3632
    // bytes.
    return lOffset <= mFileSize && lBytes <= mFileSize - lOffset;
}

// A caller that does not know the point count can pass 0 with a non-null pValues, take the count
// from pPoints, and call again with room for three floats per point. If the read itself fails,
// pValues may be partly overwritten.
bool hxPointCache2IO::readSample(unsigned int pIndex, float* pValues, unsigned int& pPoints)
{
    if (!mFile || !pValues || mSampleCount <= 0 || pIndex >= static_cast<unsigned int>(mSampleCount))
        return false;
    if (pPoints != static_cast<unsigned int>(mPointCount))
    {
        pPoints = static_cast<unsigned int>(mPointCount);
        return false;
    }
    if (!hasSample(pIndex))
        return false;
    const uint64_t lOffset = headerSize() + static_cast<uint64_t>(pIndex) * sampleBytes();
    if (::fseeko(mFile, static_cast<off_t>(lOffset), SEEK_SET) != 0)
        return false;
    const size_t lCount = static_cast<size_t>(mPointCount) * 3u;
    if (std::fread(pValues, sizeof(float), lCount, mFile) != lCount)
        return false;
    SwapFloatsIfBig(pValues, lCount);
    return true;
}

// Call this once, straight after opening for writing, because the header goes to the current
// stream position. The sample count is fixed here, ahead of the samples.
bool hxPointCache2IO::beginWriteData(int pPoints, int pSamples, float pStartFrame, float pSampleRate)
{
    if (!mFile || pPoints < 0 || pSamples < 0 || !(pSampleRate > 0.0f))
        return false;
    mVersion = 1;
    mPointCount = pPoints;
    mStartFrame = pStartFrame;
    mSampleRate = pSampleRate;
    mSampleCount = pSamples;
    mNextSample = 0;
    unsigned char lHeader[32];
    std::memcpy(lHeader, kSignature, sizeof(kSignature));
    Put<int32_t>(lHeader + 12, mVersion);
    Put<int32_t>(lHeader + 16, mPointCount);
    Put<float>(lHeader + 20, mStartFrame);
    Put<float>(lHeader + 24, mSampleRate);
    Put<int32_t>(lHeader + 28, mSampleCount);
    return std::fwrite(lHeader, 1, sizeof(lHeader), mFile) == sizeof(lHeader);
}

// Nothing seeks here, so a sample's place in the file follows from the order of calls alone; that
// is why only mNextSample is accepted. On a new object the sample count is 0 until beginWriteData,
// so earlier calls are refused.
bool hxPointCache2IO::writeSample(int pIndex, const float* pValues)
{
    if (!mFile || !pValues || pIndex != mNextSample || pIndex >= mSampleCount)
        return false;
    const size_t lCount = static_cast<size_t>(mPointCount) * 3u;
    bool lWritten = true;
    if (kLittleEndian)
        lWritten = std::fwrite(pValues, sizeof(float), lCount, mFile) == lCount;
    else
    {
        // Values are swapped one at a time through a small buffer because the caller's array is
        // const.
        for (size_t i = 0; i < lCount && lWritten; ++i)
        {
            unsigned char lBytes[4];
            Put<float>(lBytes, pValues[i]);
            lWritten = std::fwrite(lBytes, 1, 4, mFile) == 4;
        }
    }
    if (!lWritten)
        return false;
    ++mNextSample;
    return true;
}

// Closes a file opened for reading too. Clearing the pointer makes a second call do nothing, which
// the destructor and initialize rely on. The header values stay readable afterwards.
void hxPointCache2IO::endWriteData()
{
    if (mFile)
        std::fclose(mFile);
    mFile = nullptr;
}
