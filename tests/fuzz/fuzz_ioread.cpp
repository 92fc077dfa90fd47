// Fuzz target: a binary native file opened by the file object and read through its reading
// interface, field by field and block by block, every value through every reader kind. The input
// uses the seeds of the record-walk target: its first 27 bytes stand for the file header, whose
// first byte picks the record form (bit 0: 64-bit) and the byte order (bit 1: swapped); the real
// header is written in their place.
#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "fuzzheader.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
const int kHeaderSize = 27;
const int kMaxDepth = 32;
// Reads of one level stop after this many values, so that a hostile count cannot hang the run.
const int kMaxValuesPerLevel = 4096;

// Reads value pIndex of the current occurrence with one reader kind.
void ReadValue(EkzIO& pIO, int pKind)
{
    int lCount = 0;
    switch (pKind)
    {
    case 0:
        pIO.FieldReadCH();
        break;
    case 1:
    {
        const char* lText = pIO.FieldReadS();
        volatile size_t lLength = std::strlen(lText);
        (void)lLength;
        break;
    }
    case 2:
        pIO.FieldReadI();
        break;
    case 3:
        pIO.FieldReadULL();
        break;
    case 4:
        pIO.FieldReadShort();
        break;
    case 5:
        pIO.FieldReadUByte();
        break;
    case 6:
        pIO.FieldReadD();
        break;
    case 7:
        pIO.FieldReadF();
        break;
    case 8:
        pIO.FieldReadT();
        break;
    case 9:
    {
        int lSize = 0;
        const unsigned char* lBytes = static_cast<const unsigned char*>(pIO.FieldReadR(lSize));
        if (lBytes && lSize > 0)
        {
            volatile unsigned char lLast = lBytes[lSize - 1];
            (void)lLast;
        }
        break;
    }
    case 10:
    {
        const double* lValues = pIO.FieldReadArrayD(lCount);
        volatile double lLast = lValues[lCount > 0 ? lCount - 1 : 0];
        (void)lLast;
        break;
    }
    case 11:
    {
        const int* lValues = pIO.FieldReadArrayI(lCount);
        volatile int lLast = lValues[lCount > 0 ? lCount - 1 : 0];
        (void)lLast;
        break;
    }
    case 12:
    {
        const unsigned char* lValues = pIO.FieldReadArrayBytes(lCount);
        volatile unsigned char lLast = lValues[lCount > 0 ? lCount - 1 : 0];
        (void)lLast;
        break;
    }
    case 13:
    {
        const long long* lValues = pIO.FieldReadArrayLL(lCount);
        volatile long long lLast = lValues[lCount > 0 ? lCount - 1 : 0];
        (void)lLast;
        break;
    }
    case 14:
    {
        const float* lValues = pIO.FieldReadArrayF(lCount);
        volatile float lLast = lValues[lCount > 0 ? lCount - 1 : 0];
        (void)lLast;
        break;
    }
    case 15:
    {
        const short* lValues = pIO.FieldReadArrayShort(lCount);
        volatile short lLast = lValues[lCount > 0 ? lCount - 1 : 0];
        (void)lLast;
        break;
    }
    default:
    {
        // Bool elements are read as bytes: a file may hold any byte there.
        const bool* lValues = pIO.FieldReadArrayB(lCount);
        unsigned char lLast = 0;
        std::memcpy(&lLast, lValues + (lCount > 0 ? lCount - 1 : 0), 1);
        volatile unsigned char lKeep = lLast;
        (void)lKeep;
        break;
    }
    }
}

const int kKinds = 17;

void ReadLevel(EkzIO& pIO, int pDepth)
{
    int lBudget = kMaxValuesPerLevel;
    const int lFields = pIO.FieldGetCount();
    for (int f = 0; f < lFields && lBudget > 0; ++f)
    {
        const char* lName = pIO.FieldGetName(f);
        const int lInstances = lName ? pIO.FieldGetInstanceCount(lName) : 0;
        for (int i = 0; i < lInstances && lBudget > 0; ++i)
        {
            if (!pIO.FieldReadBegin(f, i))
                continue;
            const int lValues = pIO.FieldReadGetCount();
            for (int lKind = 0; lKind < kKinds; ++lKind)
            {
                if (!pIO.FieldReadBegin(f, i))
                    break;
                // One value past the end, to read an exhausted occurrence too.
                for (int v = 0; v <= lValues && lBudget > 0; ++v, --lBudget)
                {
                    pIO.FieldReadGetType();
                    ReadValue(pIO, lKind);
                }
            }
            pIO.FieldReadBegin(f, i);
            if (pDepth < kMaxDepth && pIO.FieldReadIsBlock() && pIO.FieldReadBlockBegin())
            {
                ReadLevel(pIO, pDepth + 1);
                pIO.FieldReadBlockEnd();
            }
            pIO.FieldReadEnd();
        }
    }
    // Named reads over the level once more, from the start.
    pIO.FieldReadResetPosition();
    for (int f = 0; f < lFields; ++f)
    {
        const char* lName = pIO.FieldGetName(f);
        if (!lName)
            continue;
        pIO.FieldReadI(lName, 0);
        double lDoubles[4];
        pIO.FieldRead4D(lName, lDoubles);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t pSize)
{
    if (pSize < static_cast<size_t>(kHeaderSize))
        return 0;
    ReadNativeInput(pData, pSize, [](EkzIO& pIO) { ReadLevel(pIO, 0); });
    return 0;
}
