/*
 * Checks error values, the one-time start-up call and the table-driven hash against known results.
 * The hash tests rebuild expected values from kHashTables by hand, so they fix which table a byte
 * goes through and how it is combined. The last test compares those tables with nettle's CAST-128:
 * castEncrypt runs the cipher's sixteen rounds over our tables, and its output must match the
 * library's for the same round keys and input.
 */
#include "hx/Base/Utility/hxerror.h"
#include "hx/Base/Utility/hxhash.h"
#include "hx/Base/Utility/internal/hxhashtables.h"

#include <nettle/cast128.h>

#include <cstring>
#include <random>
#include <vector>

#include <gtest/gtest.h>

using hx::internal::kHashTables;

TEST(hxErrorTest, MessagesAndEquality)
{
    const hxUtil::Error lDefault;
    EXPECT_EQ(lDefault.code(), 0);
    EXPECT_STREQ(lDefault.message(), "");
    EXPECT_EQ(lDefault, hxUtil::Error());
    const hxUtil::Error lWith(3, "file %s", "a.dat");
    EXPECT_STREQ(lWith.message(), "file a.dat");
    // Both errors carry code 3, so equality has to look at the message as well. The wide format
    // below must give the same text as the narrow one to compare equal.
    EXPECT_NE(lWith, hxUtil::Error(3, ""));
    EXPECT_FALSE(hxUtil::Error(3, "").hasMessage());
    EXPECT_EQ(lWith, hxUtil::Error(3, L"file %ls", L"a.dat"));
    hxUtil::Error lCopy(lWith);
    hxUtil::Error lAssigned;
    lAssigned = lCopy;
    EXPECT_STREQ(lAssigned.message(), "file a.dat");
    // Names are arguments, never formats.
    EXPECT_STREQ(hxUtil::Error(1, "Can't open %s", "100%s").message(), "Can't open 100%s");
}

TEST(hxErrorTest, InitializeAllRunsOnce)
{
    // This must be the first call in the process: it gives 0, and the second gives 1 with a
    // message. Another test calling initializeAll() earlier would break the first expectation.
    EXPECT_EQ(hxUtil::Initializer::initializeAll().code(), 0);
    const hxUtil::Error lAgain = hxUtil::Initializer::initializeAll();
    EXPECT_EQ(lAgain.code(), 1);
    EXPECT_STREQ(lAgain.message(), "Initializer::initializeAll() already called");
    hxUtil::Initializer::finalizeAll();
}

TEST(hxHashTest, KnownValuesAndRules)
{
    EXPECT_EQ(hx::hashfunction("abcd"), 0x57a27a8cu);
    EXPECT_EQ(hx::hashfunction("ab"), 0xe5771660u);
    EXPECT_EQ(hx::hashfunction(""), 0u);
    EXPECT_EQ(hx::hashfunction(static_cast<const void*>(nullptr), 0), 0u);
    const unsigned char b = 0x5a;
    // A single byte takes the last position of a group, so it goes straight through table 2 with
    // nothing before it.
    EXPECT_EQ(hx::hashfunction(&b, 1), kHashTables[2][b]);
    unsigned char lBytes[16];
    for (int i = 0; i < 16; ++i)
        lBytes[i] = static_cast<unsigned char>(i * 17 + 3);
    EXPECT_EQ(hx::hashfunction(lBytes, 16), hx::hashfunction(lBytes, 15) ^ kHashTables[2][lBytes[15]]);
    EXPECT_EQ(hx::hashfunction(lBytes, lBytes + 16), hx::hashfunction(lBytes, 16));
    // Two bytes take positions 14 and 15 of one group.
    const std::uint32_t lTwo = (0u - kHashTables[1][lBytes[0]]) + kHashTables[2][lBytes[1]];
    EXPECT_EQ(hx::hashfunction(lBytes, 2), lTwo);
    const std::uint32_t lWord = 7;
    EXPECT_EQ(hx::hashfunction(&lWord, 1), (lWord ^ kHashTables[2][0]));
    const wchar_t lUnits[] = L"ab";
    // The same two values as wchar_t and as 32-bit words must hash alike, and a wide string must
    // hash like its units.
    const std::uint32_t lWords[] = {L'a', L'b'};
    EXPECT_EQ(hx::hashfunction(lUnits, 2), hx::hashfunction(lWords, 2));
    EXPECT_EQ(hxString::hashfunction(hxString::IString(L"ab")), hx::hashfunction(lWords, 2));
    EXPECT_EQ(hxString::hashfunction(hxString::CString("abc")), hx::hashfunction("abc", 3));

    hx::Hasher lHasher;
    EXPECT_EQ(lHasher.getHash(), 0u);
    std::vector<unsigned char> lStream;
    for (std::uint64_t v = 1; v <= 20; ++v)
    {
        // Multiplying by 0x01...01 repeats v in all eight bytes, for example 20 gives 0x14 eight
        // times. The byte stream is therefore the same on little and big endian machines.
        lHasher.add(v * 0x0101010101010101ull);
        const std::uint64_t lValue = v * 0x0101010101010101ull;
        lStream.insert(lStream.end(), reinterpret_cast<const unsigned char*>(&lValue),
                       reinterpret_cast<const unsigned char*>(&lValue) + 8);
    }
    // 16 values were folded at once, the other four on request.
    const std::uint32_t lFirst = hx::hashfunction(lStream.data(), 128);
    std::uint32_t lExpected = lFirst;
    {
        hx::Hasher lTail;
        for (std::uint64_t v = 17; v <= 20; ++v)
            lTail.add(v * 0x0101010101010101ull);
        // The tail starts from the running hash; with a zero start it is the bare byte rule.
        lExpected ^= lTail.getHash();
    }
    EXPECT_EQ(lHasher.getHash(), lExpected);
}

namespace
{
// A rotation by 0 is handled apart, because shifting a 32-bit value right by 32 is undefined.
std::uint32_t rotl(std::uint32_t x, unsigned r) { return r ? (x << r) | (x >> (32 - r)) : x; }

// One CAST-128 encryption over our tables as S1..S4.
void castEncrypt(const cast128_ctx& pKey, const unsigned char pIn[8], unsigned char pOut[8])
{
    const auto& S = kHashTables;
    // The cipher reads its block as two big-endian words, whatever the byte order of the machine.
    std::uint32_t l = (pIn[0] << 24) | (pIn[1] << 16) | (pIn[2] << 8) | pIn[3];
    std::uint32_t r = (pIn[4] << 24) | (pIn[5] << 16) | (pIn[6] << 8) | pIn[7];
    for (unsigned i = 0; i < 16; ++i)
    {
        std::uint32_t I = 0;
        std::uint32_t f = 0;
        const unsigned k = pKey.Kr[i] & 31;
        // Three round kinds take turns, differing in how the key is mixed in and in the order of
        // XOR, subtraction and addition. Rounds 0, 3, 6 and so on use the first kind.
        switch (i % 3)
        {
        case 0:
            I = rotl(pKey.Km[i] + r, k);
            f = ((S[0][I >> 24] ^ S[1][(I >> 16) & 255]) - S[2][(I >> 8) & 255]) + S[3][I & 255];
            break;
        case 1:
            I = rotl(pKey.Km[i] ^ r, k);
            f = ((S[0][I >> 24] - S[1][(I >> 16) & 255]) + S[2][(I >> 8) & 255]) ^ S[3][I & 255];
            break;
        default:
            I = rotl(pKey.Km[i] - r, k);
            f = ((S[0][I >> 24] + S[1][(I >> 16) & 255]) ^ S[2][(I >> 8) & 255]) - S[3][I & 255];
            break;
        }
        const std::uint32_t lNext = l ^ f;
        l = r;
        r = lNext;
    }
    // The halves are written swapped, r before l, because the cipher does not exchange them after
    // its last round.
    const std::uint32_t lWords[2] = {r, l};
    for (int w = 0; w < 2; ++w)
        for (int j = 0; j < 4; ++j)
            pOut[w * 4 + j] = static_cast<unsigned char>(lWords[w] >> (24 - 8 * j));
}
} // namespace

TEST(hxHashTest, TablesAreTheCipherBoxes)
{
    // The fixed seed gives the same keys and blocks on every run. With 20000 blocks of 16 rounds,
    // each table is read 320000 times, about 1250 times per entry, so one wrong entry would hardly
    // stay unseen.
    std::mt19937 lRandom(12345);
    for (int lBlock = 0; lBlock < 20000; ++lBlock)
    {
        cast128_ctx lKey;
        lKey.rounds = 16;
        for (int i = 0; i < 16; ++i)
        {
            // The round keys are filled in directly, without the key schedule, since just the
            // boxes are compared.
            lKey.Km[i] = lRandom();
            lKey.Kr[i] = static_cast<unsigned char>(lRandom() & 31);
        }
        unsigned char lIn[8];
        for (unsigned char& c : lIn)
            c = static_cast<unsigned char>(lRandom());
        unsigned char lTheirs[8];
        unsigned char lOurs[8];
        nettle_cast128_encrypt(&lKey, 8, lTheirs, lIn);
        castEncrypt(lKey, lIn, lOurs);
        ASSERT_EQ(std::memcmp(lTheirs, lOurs, 8), 0) << lBlock;
    }
}
