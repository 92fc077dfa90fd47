#ifndef EKZ_TESTS_FUZZ_FUZZHEADER_H
#define EKZ_TESTS_FUZZ_FUZZHEADER_H

#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/fileio/ekz/ekzio.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

// The input with its first 27 bytes replaced by a binary native file header: version 7700 for
// the 64-bit record form, 7400 for the 32-bit one, in the byte order asked for.
inline std::vector<unsigned char> WithNativeHeader(const uint8_t* pData, size_t pSize, bool pLarge, bool pSwapped)
{
    std::vector<unsigned char> lFile(pData, pData + pSize);
    if (lFile.size() < 27)
        return lFile;
    static const char kMagic[] = "Morvela EKZ Binary  ";
    std::memcpy(lFile.data(), kMagic, 20);
    lFile[20] = 0x00;
    lFile[21] = 0x1A;
    lFile[22] = pSwapped ? 1 : 0;
    const unsigned int lVersion = pLarge ? 7700 : 7400;
    for (int i = 0; i < 4; ++i)
        lFile[23 + i] = static_cast<unsigned char>(lVersion >> (8 * (pSwapped ? 3 - i : i)));
    return lFile;
}

// Opens the input as a binary native file, its first byte picking the record form (bit 0: 64-bit)
// and the byte order (bit 1), and hands the opened file to pRead.
template <class Read> void ReadNativeInput(const uint8_t* pData, size_t pSize, Read pRead)
{
    const bool lLarge = (pData[0] & 1) != 0;
    const bool lSwapped = (pData[0] & 2) != 0;
    std::vector<unsigned char> lFile = WithNativeHeader(pData, pSize, lLarge, lSwapped);
    EkzStatus lStatus;
    EkzIO lIO(lLarge ? EkzIO::BinaryLarge : EkzIO::BinaryNormal, lStatus);
    lIO.Ekz7Support(true);
    if (lIO.ProjectOpen(lFile.data(), lFile.size(), nullptr, false, true, nullptr))
        pRead(lIO);
    lIO.ProjectClose();
}

// Calls pVisit(field, instance) on the top-level records of an opened file, pMax of them at most.
template <class Visit> void ForEachTopRecord(EkzIO& pIO, int pMax, Visit pVisit)
{
    int lRecords = 0;
    for (int f = 0; f < pIO.FieldGetCount() && lRecords < pMax; ++f)
    {
        const char* lName = pIO.FieldGetName(f);
        const int lInstances = lName ? pIO.FieldGetInstanceCount(lName) : 0;
        for (int i = 0; i < lInstances && lRecords < pMax; ++i, ++lRecords)
            pVisit(f, i);
    }
}

#endif
