// Fuzz target: the binary record walk of native files and the value decoder. The input is the
// file; its first byte (inside the file header) picks the record form and byte order. Every level found is
// parsed, every value decoded, every compressed array inflated into a block of its declared size, every
// nested block entered, down to a fixed depth.
#include "ekzsdk/core/arch/ekzalloc.h"
#include "ekzsdk/fileio/ekz/ekzchainedfile.h"
#include "ekzsdk/fileio/ekz/ekziofieldzlib.h"
#include "ekzsdk/fileio/ekz/internal/ekzioimpl.h"
#include "ekzsdk/fileio/ekz/ekziorecordreader.h"

#include <cstdint>
#include <cstring>

namespace
{
const int kMaxDepth = 64;
// Deflate cannot expand data by more than about 1032 to 1.
const EkzUInt64 kLargestRatio = 1032;

void Inflate(const EkzIOValue& pValue)
{
    const int lWidth = EkzIOInternalImpl::GetArrayElementWidth(pValue.mType);
    const EkzUInt64 lRaw = static_cast<EkzUInt64>(pValue.mCount) * static_cast<EkzUInt64>(lWidth);
    if (lWidth == 0 || lRaw == 0 || lRaw / kLargestRatio > pValue.mSize)
        return;
    void* lBlock = EkzMalloc(static_cast<size_t>(lRaw));
    EkzFieldZlibBufferConsumer lConsumer(lBlock, static_cast<EkzInt64>(lRaw));
    EkzIOFieldZlib lZlib;
    lZlib.DecompressBuffer(lConsumer, pValue.mData, static_cast<EkzInt64>(pValue.mSize));
    EkzFree(lBlock);
}

void Walk(EkzChainedFile& pFile, int pForm, bool pSwap, EkzInt64 pFirst, EkzInt64 pSize, int pDepth)
{
    if (pDepth > kMaxDepth)
        return;
    EkzIORecordReader lReader(&pFile, pForm, pSwap);
    if (!lReader.ParseLevel(pFirst, pSize))
        return;
    for (int i = 0; i < lReader.GetRecordCount(); ++i)
    {
        const EkzIORecordHeader* lRecord = lReader.GetRecord(i);
        const EkzUInt8* lValues = lReader.GetValues(i);
        if (lValues && lRecord->mValueSize > 0)
        {
            EkzIOValueCursor lCursor(lValues, static_cast<EkzUInt64>(lRecord->mValueSize), pSwap);
            EkzIOValue lValue;
            while (lCursor.Next(lValue))
            {
                if (lValue.mType == 'S' || lValue.mType == 'R')
                    EkzIOValueCursor::DecodeString(lValue);
                else if (lValue.mEncoding == 1)
                    Inflate(lValue);
                else if (EkzIOInternalImpl::GetArrayElementWidth(lValue.mType) > 0 &&
                         lValue.mSize <= (1u << 20))
                {
                    void* lOut = EkzMalloc(static_cast<size_t>(lValue.mSize) + 1);
                    EkzIOValueCursor::CopyArrayElements(lValue, lOut, static_cast<size_t>(lValue.mSize),
                                                        pSwap);
                    EkzFree(lOut);
                }
                lValue.AsInt64();
                lValue.AsDouble();
            }
        }
        if (lRecord->HasBlock())
            Walk(pFile, pForm, pSwap, lRecord->mBlockPosition, pSize, pDepth + 1);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t pSize)
{
    if (pSize < 1)
        return 0;
    const int lForm = pData[0] & 1;
    const bool lSwap = (pData[0] & 2) != 0;
    const size_t lFileSize = pSize;
    void* lBlock = EkzMalloc(lFileSize);
    std::memcpy(lBlock, pData, lFileSize);
    {
        EkzChainedFile lFile(0, nullptr, 0, false);
        if (lFile.Open(lBlock, lFileSize))
        {
            // Records follow the 27-byte file header.
            const EkzInt64 lFirst = 27;
            Walk(lFile, lForm, lSwap, lFirst, static_cast<EkzInt64>(lFileSize), 0);
            lFile.Close();
        }
    }
    EkzFree(lBlock);
    return 0;
}
