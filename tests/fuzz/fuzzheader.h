#ifndef EKZ_TESTS_FUZZ_FUZZHEADER_H
#define EKZ_TESTS_FUZZ_FUZZHEADER_H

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

#endif
