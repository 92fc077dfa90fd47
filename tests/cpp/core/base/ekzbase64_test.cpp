/*
 * Checks the Base64 encoder and decoder against known pairs, then at the edges of room, length and
 * input, and last by a round trip. Output goes either into a caller's buffer with a stated room or
 * into an EkzString; the result is the number of characters or bytes written, 0 for nothing to do
 * and -1 for a refusal. Buffers are made larger than the stated room and filled with kGuard, so a
 * write past the room shows up. The room asked for is an upper bound worked out from the length,
 * not the size really written.
 */
#include "ekzsdk/core/base/ekzbase64.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// The test vectors of RFC 4648, section 10.
const struct
{
    // Lengths 0 to 6 cover each remainder modulo 3, so endings with two, one and no padding
    // characters all occur.
    const char* mData;
    const char* mText;
} kVectors[] = {
    {"", ""},
    {"f", "Zg=="},
    {"fo", "Zm8="},
    {"foo", "Zm9v"},
    {"foob", "Zm9vYg=="},
    {"fooba", "Zm9vYmE="},
    {"foobar", "Zm9vYmFy"},
};

// Not a character of the Base64 alphabet, so the encoder cannot write it by itself and hide an
// overrun.
const char kGuard = '#';

// Encodes into a buffer of exactly pRoom characters followed by guard bytes.
std::string EncodeInto(const std::string& pData, int pRoom, int& pResult, bool& pGuardIntact)
{
    // The 8 extra bytes also keep the vector from being empty when pRoom is 0, so the encoder gets
    // a real pointer and the refusal comes from the room.
    std::vector<char> lBuffer(static_cast<size_t>(pRoom) + 8, kGuard);
    pResult = EkzBase64Encoder::Encode(pData.data(), static_cast<int>(pData.size()), lBuffer.data(), pRoom);
    pGuardIntact = true;
    for (size_t i = static_cast<size_t>(pRoom); i < lBuffer.size(); ++i)
        pGuardIntact = pGuardIntact && lBuffer[i] == kGuard;
    // A result of -1 must not reach the string constructor, where it would become a huge size.
    return pResult > 0 ? std::string(lBuffer.data(), static_cast<size_t>(pResult)) : std::string();
}
} // namespace

TEST(EkzBase64, EncodesTheStandardVectors)
{
    for (const auto& lVector : kVectors)
    {
        SCOPED_TRACE(lVector.mData);
        const std::string lData = lVector.mData;
        int lResult = 0;
        bool lGuard = false;
        // The same bound the encoder asks for, rounded down: 5 bytes give (20 + 8) / 3 = 9. The
        // minimum of 4 only matters for the empty text, whose formula gives 2.
        const int lRoom = std::max(4, static_cast<int>((4 * lData.size() + 8) / 3));
        EXPECT_EQ(EncodeInto(lData, lRoom, lResult, lGuard), lVector.mText);
        EXPECT_EQ(lResult, static_cast<int>(std::strlen(lVector.mText)));
        EXPECT_TRUE(lGuard);

        // Starts with old text to show that encoding replaces the string and does not append; for
        // the empty vector it is emptied.
        EkzString lText("old");
        EXPECT_EQ(EkzBase64Encoder::Encode(lData.data(), static_cast<int>(lData.size()), lText), lResult);
        EXPECT_STREQ(lText.Buffer(), lVector.mText);
    }
}

TEST(EkzBase64, EncodingNeedsTheFullBoundOfRoom)
{
    const struct
    {
        const char* mData;
        int mRoom;
        int mResult;
    } lCases[] = {
        // Three bytes need (4 x 3 + 8) / 3 = 6 characters of room, though only 4 are written.
        {"foo", 5, -1},
        {"foo", 6, 4},
        // One byte needs 4.
        {"f", 3, -1},
        {"f", 4, 4},
        {"foobar", 9, -1},
        {"foobar", 10, 8},
        {"fooba", 9, 8},
        {"f", 0, -1},
    };
    // Guard bytes are checked for the refusals as well, so a call that fails may not have written
    // past its room first.
    for (const auto& lCase : lCases)
    {
        SCOPED_TRACE(::testing::Message() << lCase.mData << " into " << lCase.mRoom);
        int lResult = 0;
        bool lGuard = false;
        EncodeInto(lCase.mData, lCase.mRoom, lResult, lGuard);
        EXPECT_EQ(lResult, lCase.mResult);
        EXPECT_TRUE(lGuard);
    }
}

// A count of 0 or less gives 0 when there is data. A null pointer is accepted only with a count of
// exactly 0; with 3 or -1 it gives -1. The string form keeps its old text when the data is null
// and the count is 3, but empties it whenever the result is 0.
TEST(EkzBase64, EncodingWithoutBytesOrBufferIsNeutral)
{
    char lOut[16] = {};
    EXPECT_EQ(EkzBase64Encoder::Encode("abc", 0, lOut, 16), 0);
    EXPECT_EQ(EkzBase64Encoder::Encode("abc", -3, lOut, 16), 0);
    EXPECT_EQ(EkzBase64Encoder::Encode(nullptr, 0, lOut, 16), 0);
    EXPECT_EQ(EkzBase64Encoder::Encode(nullptr, 3, lOut, 16), -1);
    EXPECT_EQ(EkzBase64Encoder::Encode(nullptr, -1, lOut, 16), -1);
    EXPECT_EQ(EkzBase64Encoder::Encode("abc", 3, nullptr, 16), -1);
    EXPECT_EQ(EkzBase64Encoder::Encode("abc", 3, lOut, -4), -1);
    EXPECT_EQ(lOut[0], '\0');

    EkzString lText("kept");
    EXPECT_EQ(EkzBase64Encoder::Encode(nullptr, 3, lText), -1);
    EXPECT_STREQ(lText.Buffer(), "kept");
    EXPECT_EQ(EkzBase64Encoder::Encode(nullptr, 0, lText), 0);
    EXPECT_TRUE(lText.IsEmpty());
    lText = "kept";
    EXPECT_EQ(EkzBase64Encoder::Encode("abc", 0, lText), 0);
    EXPECT_TRUE(lText.IsEmpty());
    lText = "kept";
    EXPECT_EQ(EkzBase64Encoder::Encode("abc", -7, lText), 0);
    EXPECT_TRUE(lText.IsEmpty());
}

TEST(EkzBase64, HugeCountsCannotWrapTheRoomCheck)
{
    // Counts from 2^30 on wrap a 32-bit (4 x count + 8) round to a few characters; the
    // data pointer is never read, because no small buffer is ever wide enough.
    const char lData[4] = {'a', 'b', 'c', 'd'};
    // The first count shows the danger: 4 x 0x40000000 is 2^32, which wraps to 0, and (0 + 8) / 3
    // = 2 would pass for a room of 16. The encoder would then read far beyond the four bytes of
    // lData.
    const int lCounts[] = {0x40000000, 0x40000001, 0x40000002, 0x60000000, 0x7FFFFFFD, INT_MAX};
    for (int lCount : lCounts)
    {
        SCOPED_TRACE(lCount);
        char lOut[16];
        std::memset(lOut, kGuard, sizeof(lOut));
        EXPECT_EQ(EkzBase64Encoder::Encode(lData, lCount, lOut, static_cast<int>(sizeof(lOut))), -1);
        // From here on the text would be longer than an int can count: refused whatever
        // room the caller claims.
        if (lCount >= 0x60000000)
        {
            // 0x60000000 bytes need 4 x 0x20000000 = 2^31 characters, one more than INT_MAX. The
            // smaller counts are left out because their text does fit an int, so with this room
            // the encoder would start reading.
            EXPECT_EQ(EkzBase64Encoder::Encode(lData, lCount, lOut, INT_MAX), -1);
        }
        for (char lByte : lOut)
            EXPECT_EQ(lByte, kGuard);
    }
    // A text longer than an int can count is refused before any room is made.
    EkzString lText("kept");
    EXPECT_EQ(EkzBase64Encoder::Encode(lData, INT_MAX, lText), -1);
    // Unlike the refusal of a null pointer, this one empties the string.
    EXPECT_TRUE(lText.IsEmpty());
}

TEST(EkzBase64, DecodesTheStandardVectors)
{
    for (const auto& lVector : kVectors)
    {
        SCOPED_TRACE(lVector.mText);
        const int lLength = static_cast<int>(std::strlen(lVector.mText));
        // Three bytes for every four characters, padding included: "Zg==" needs a room of 3 though
        // only 1 byte is written.
        const int lRoom = 3 * lLength / 4;
        std::vector<char> lOut(static_cast<size_t>(lRoom) + 4, kGuard);
        const int lResult = EkzBase64Decoder::Decode(lVector.mText, lOut.data(), lRoom);
        ASSERT_EQ(lResult, static_cast<int>(std::strlen(lVector.mData)));
        EXPECT_EQ(std::string(lOut.data(), static_cast<size_t>(lResult)), lVector.mData);
        for (size_t i = static_cast<size_t>(lRoom); i < lOut.size(); ++i)
            EXPECT_EQ(lOut[i], kGuard);
        // The form with an explicit length must agree with the one that finds the end of the text
        // itself.
        EXPECT_EQ(EkzBase64Decoder::Decode(lVector.mText, lLength, lOut.data(), lRoom), lResult);
    }
}

// The order of the checks shows in the results. "====" gives 0 with a room of 3 but -1 with 2, so
// the room is judged before leading padding makes the text empty. "Zh==" still gives "f", because
// the second character supplies only its top two bits to the single byte and the rest are dropped.
TEST(EkzBase64, MalformedTextFailsClearly)
{
    const struct
    {
        const char* mLabel;
        // A std::string carries its own length, so the case with a zero byte reaches the decoder
        // as four characters. As a plain C string it would end after two and fail for its length
        // instead.
        std::string mText;
        int mRoom;
        int mResult;
        // Compared only when the result is above 0; for the other cases it stays empty.
        std::string mBytes;
    } lCases[] = {
        // Truncated: the length must be a multiple of 4.
        {"one character", "Z", 16, -1, ""},
        {"three characters", "Zm9", 16, -1, ""},
        {"six characters", "Zm9vYm", 16, -1, ""},
        {"padded group cut short", "Zm9vYg=", 16, -1, ""},
        // Output too small: the room must be three quarters of the text's length.
        {"room one short", "Zm9v", 2, -1, ""},
        {"padded but the room still counts the full group", "Zg==", 2, -1, ""},
        {"no room", "Zm9v", 0, -1, ""},
        {"negative room", "Zm9v", -1, -1, ""},
        {"exact room", "Zm9v", 3, 3, "foo"},
        // Characters outside the alphabet.
        {"line break", "Zm9\nYmFy", 16, -1, ""},
        {"space", "Zm9 ", 16, -1, ""},
        {"url-safe minus", "Zm-v", 16, -1, ""},
        {"url-safe underscore", "Zm_v", 16, -1, ""},
        {"first character", "*m9v", 16, -1, ""},
        {"byte above 127 first", "\xC3\xA9Zm", 16, -1, ""},
        {"byte above 127 inside", "Zm9v\xFF\x80Zm", 16, -1, ""},
        {"zero byte inside the length", std::string("Zm\0v", 4), 16, -1, ""},
        // Padding anywhere but the end of the text.
        {"padding then data", "Zm9=Zm9v", 16, -1, ""},
        {"padded group then data", "Zg==Zm9v", 16, -1, ""},
        {"data after padding", "Zg=v", 16, -1, ""},
        {"three padding characters", "Z===", 16, -1, ""},
        {"three padding characters last", "Zm9vZ===", 16, -1, ""},
        {"four padding characters last", "Zm9v====", 16, -1, ""},
        // A text that begins with padding is empty.
        {"only padding", "====", 3, 0, ""},
        {"only padding, room short", "====", 2, -1, ""},
        {"begins with padding", "=Zm9", 16, 0, ""},
        // Unused low bits of the last character are not checked.
        {"non-zero pad bits", "Zh==", 16, 1, "f"},
        {"non-zero pad bits, two bytes", "Zm9=", 16, 2, "fo"},
    };
    for (const auto& lCase : lCases)
    {
        SCOPED_TRACE(lCase.mLabel);
        // A negative room counts as 0 for the buffer, while the decoder is still given the
        // negative value.
        std::vector<char> lOut(static_cast<size_t>(std::max(lCase.mRoom, 0)) + 8, kGuard);
        const int lResult = EkzBase64Decoder::Decode(lCase.mText.data(), static_cast<int>(lCase.mText.size()),
                                                     lOut.data(), lCase.mRoom);
        EXPECT_EQ(lResult, lCase.mResult);
        if (lResult > 0)
        {
            EXPECT_EQ(std::string(lOut.data(), static_cast<size_t>(lResult)), lCase.mBytes);
        }
        // Nothing is ever written beyond the room given.
        for (size_t i = static_cast<size_t>(std::max(lCase.mRoom, 0)); i < lOut.size(); ++i)
            EXPECT_EQ(lOut[i], kGuard) << i;
    }
}

// The huge lengths are all multiples of 4, so the length rule cannot be what refuses them. 3 x
// 0x55555558 wraps to 8 in 32 bits, and 8 / 4 = 2 would pass for a room of 8. A null text fails
// even so, while a length of 0 or less with real text gives 0.
TEST(EkzBase64, DecodingEmptyNullOrHugeInputIsNeutral)
{
    char lOut[8];
    std::memset(lOut, kGuard, sizeof(lOut));
    EXPECT_EQ(EkzBase64Decoder::Decode("", lOut, 8), 0);
    EXPECT_EQ(EkzBase64Decoder::Decode("Zm9v", 0, lOut, 8), 0);
    EXPECT_EQ(EkzBase64Decoder::Decode("Zm9v", -4, lOut, 8), 0);
    EXPECT_EQ(EkzBase64Decoder::Decode(nullptr, lOut, 8), -1);
    EXPECT_EQ(EkzBase64Decoder::Decode(nullptr, 4, lOut, 8), -1);
    EXPECT_EQ(EkzBase64Decoder::Decode("Zm9v", nullptr, 8), -1);
    // 3 x length overflows 32 bits for these lengths; the text is never read past its end,
    // because no small room is ever wide enough.
    for (int lLength : {0x2AAAAAAC, 0x40000000, 0x55555558, 0x7FFFFFFC})
        EXPECT_EQ(EkzBase64Decoder::Decode("Zm9v", lLength, lOut, 8), -1) << lLength;
    for (char lByte : lOut)
        EXPECT_EQ(lByte, kGuard);
}

TEST(EkzBase64, EveryByteValueAndLengthRoundTrips)
{
    std::string lData;
    // Runs from 255 down to 0, so even the short lengths hold bytes above 127, which are negative
    // where char is signed.
    for (int i = 0; i < 256; ++i)
        lData.push_back(static_cast<char>(255 - i));
    // Takes each length from 0 to 12, then 73, 134, 195 and 256, so the last round covers every
    // byte value. All three remainders modulo 3 occur.
    for (size_t lLength = 0; lLength <= lData.size(); lLength += (lLength < 12 ? 1 : 61))
    {
        SCOPED_TRACE(lLength);
        EkzString lText;
        const int lChars = EkzBase64Encoder::Encode(lData.data(), static_cast<int>(lLength), lText);
        // Each started group of 3 bytes makes 4 characters: 256 bytes are 86 groups, or 344
        // characters.
        ASSERT_EQ(lChars, static_cast<int>(4 * ((lLength + 2) / 3)));
        // The extra byte keeps the buffer from being empty when there are no characters.
        std::vector<char> lOut(static_cast<size_t>(lChars) + 1);
        const int lBytes =
            EkzBase64Decoder::Decode(lText.Buffer(), lOut.data(), static_cast<int>(lOut.size()));
        ASSERT_EQ(lBytes, static_cast<int>(lLength));
        EXPECT_EQ(std::string(lOut.data(), lLength), lData.substr(0, lLength));
    }
}
