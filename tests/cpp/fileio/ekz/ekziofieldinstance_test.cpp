/*
 * Exercises a field instance, which splits a record's value area into single values and converts
 * them on request. Area composes such bytes, Loaded places them in a block of exact size and gives
 * that to an instance, and the tests then call the typed getters. Text input takes another way in,
 * through AddValue, and follows C library conversion rules with limits. Converted texts and arrays
 * live in a scratch buffer of the instance, so a result has to be used before the next conversion.
 * The later tests count live blocks to check what an instance owns and when it lets go.
 */
#include "ekzsdk/fileio/ekz/ekziofieldinstance.h"

#include "ekzsdk/core/arch/ekzalloc.h"
#include "ekzsdk/fileio/ekz/ekziofieldzlib.h"

#include "core/liveblocks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace
{
// Builds a value area byte by byte, little-endian unless swapped.
class Area
{
public:
    explicit Area(bool pSwap = false) : mSwap(pSwap) {}

    // Takes the lowest pWidth bytes of the value, lowest first, and reverses them for a swapped
    // area. 0x01020304 in four bytes becomes 04 03 02 01, or 01 02 03 04 when swapped. Like the
    // other builders it returns the area itself, so calls can be chained.
    Area& Number(EkzUInt64 pValue, int pWidth)
    {
        std::string lBytes;
        for (int i = 0; i < pWidth; ++i)
            lBytes += static_cast<char>((pValue >> (8 * i)) & 0xFF);
        if (mSwap)
            lBytes.assign(lBytes.rbegin(), lBytes.rend());
        mBytes += lBytes;
        return *this;
    }
    // The width is independent of the type, which lets a test write an 'I' with only two bytes
    // behind it. The type byte is the same in both byte orders.
    Area& Scalar(char pType, EkzUInt64 pValue, int pWidth)
    {
        mBytes += pType;
        return Number(pValue, pWidth);
    }
    // Goes through the bit pattern so that Number can reverse it like an integer.
    Area& Float(float pValue)
    {
        EkzUInt32 lBits;
        std::memcpy(&lBits, &pValue, 4);
        return Scalar('F', lBits, 4);
    }
    Area& Double(double pValue)
    {
        EkzUInt64 lBits;
        std::memcpy(&lBits, &pValue, 8);
        return Scalar('D', lBits, 8);
    }
    // The length goes in front and no terminator is stored. Zero bytes inside the text count
    // towards the length.
    Area& Text(char pType, const std::string& pText)
    {
        mBytes += pType;
        Number(pText.size(), 4);
        mBytes += pText;
        return *this;
    }
    // Makes 13 bytes: type, four for the count, one for the encoding, three zeros and four for the
    // length. Count and length come from the caller unchecked, so that a test can let them
    // contradict each other or the data.
    Area& ArrayHeader(char pType, EkzUInt32 pCount, int pEncoding, EkzUInt32 pLength)
    {
        mBytes += pType;
        Number(pCount, 4);
        mBytes += static_cast<char>(pEncoding);
        mBytes += std::string(3, '\0');
        return Number(pLength, 4);
    }
    // Writes the raw form, encoding 0, whose length must be count times element size.
    template <typename T> Area& Array(char pType, const std::vector<T>& pValues)
    {
        ArrayHeader(pType, static_cast<EkzUInt32>(pValues.size()), 0,
                    static_cast<EkzUInt32>(pValues.size() * sizeof(T)));
        for (const T& lValue : pValues)
        {
            EkzUInt64 lBits = 0;
            // On a little-endian host the element's bytes land in the low end of lBits, which is
            // the part Number writes out.
            std::memcpy(&lBits, &lValue, sizeof(T));
            Number(lBits, sizeof(T));
        }
        return *this;
    }
    // Appended as they are, with no type, length or byte swap, so data for a swapped area must
    // already be in that order.
    Area& Bytes(const std::string& pBytes)
    {
        mBytes += pBytes;
        return *this;
    }

    std::string mBytes;
    bool mSwap;
};

// An instance over a value area held in a block of exactly its size, so that the address
// sanitizer sees any read past it.
class Loaded
{
public:
    // The final true gives the block to the instance, which is why there is no destructor freeing
    // it here. An empty area still gets one byte, so the pointer handed over belongs to a real
    // block.
    Loaded(const Area& pArea, int pCount) : mInstance()
    {
        mSize = pArea.mBytes.size();
        mBlock = EkzMalloc(mSize ? mSize : 1);
        std::memcpy(mBlock, pArea.mBytes.data(), mSize);
        mOk = mInstance.SetBufferValues(pCount, static_cast<EkzInt64>(mSize), mBlock, pArea.mSwap, true);
    }
    EkzIOFieldInstance mInstance;
    // Kept just for address comparisons; the instance owns the block.
    void* mBlock;
    size_t mSize;
    // Tells whether the area was accepted. Tests assert it before they trust the values, except
    // where a refusal is the point.
    bool mOk;
};

// Compresses pCount elements of pWidth bytes and returns the stream alone, to be placed behind an
// ArrayHeader with encoding 1.
std::string Deflate(const void* pData, int pCount, int pWidth)
{
    class Collect : public EkzIOFieldZlibConsumer
    {
    public:
        // Returning the full length reports that all bytes were taken.
        EkzInt64 Write(const void* pBuffer, EkzInt64 pLength) override
        {
            mBytes.append(static_cast<const char*>(pBuffer), static_cast<size_t>(pLength));
            return pLength;
        }
        std::string mBytes;
    } lCollect;
    EkzIOFieldZlib lZlib;
    EXPECT_GT(lZlib.CompressBuffer(lCollect, pData, pCount, 1, 0, pWidth), 0);
    return lCollect.mBytes;
}

// Holds the biggest request since the last reset. It returns a reference so that the hook can
// raise the value and a test can set it back to 0.
size_t& Largest()
{
    static size_t sLargest = 0;
    return sLargest;
}

// An allocation hook that notes the size and then allocates. It calls std::malloc directly because
// EkzMalloc would lead back into the hook. A request of 0 becomes 1.
void* RecordingMalloc(size_t pSize)
{
    if (pSize > Largest())
        Largest() = pSize;
    return std::malloc(pSize ? pSize : 1);
}

// Adds the texts in order, so a text's position in the list is its value index.
EkzIOFieldInstance* AsciiInstance(EkzIOFieldInstance& pInstance, const std::vector<std::string>& pTexts)
{
    for (const std::string& lText : pTexts)
        pInstance.AddValue(lText.data(), static_cast<int>(lText.size()));
    return &pInstance;
}
} // namespace

TEST(EkzIOFieldInstanceTest, ValueAreaSplitsIntoPayloadOffsets)
{
    Loaded lMixed(Area().Scalar('I', 7, 4).Double(2.5).Text('S', "abcd"), 3);
    ASSERT_TRUE(lMixed.mOk);
    const EkzIOFieldInstance::FieldInfo* lInfo = lMixed.mInstance.GetFieldInfo();
    // The int takes 1 + 4 bytes, the double 1 + 8 and the text 1 + 4 + 4, which makes 23. Payloads
    // begin one byte after each value's start: 0 + 1, 5 + 1 and 14 + 1. An index past the last
    // value gives -1.
    EXPECT_EQ(lInfo->mByteLength, 23);
    EXPECT_EQ(lInfo->GetPayloadOffset(0), 1);
    EXPECT_EQ(lInfo->GetPayloadOffset(1), 6);
    EXPECT_EQ(lInfo->GetPayloadOffset(2), 15);
    EXPECT_EQ(lInfo->GetPayloadOffset(3), -1);
    EXPECT_EQ(lMixed.mInstance.GetValueCount(), 3);
    EXPECT_EQ(lMixed.mInstance.GetValueType(1), 'D');
    EXPECT_EQ(lMixed.mInstance.GetValueType(9), 'S');

    // Up to eight values in up to 255 bytes keep their offsets inline; more use a table.
    Area lNine;
    // Each char takes two bytes, so the area is only 18 long and it is the ninth value that calls
    // for the table.
    for (int i = 0; i < 9; ++i)
        lNine.Scalar('C', 'a' + i, 1);
    Loaded lNineChars(lNine, 9);
    ASSERT_TRUE(lNineChars.mOk);
    EXPECT_NE(lNineChars.mInstance.GetFieldInfo()->mOffsets, nullptr);
    EXPECT_EQ(lNineChars.mInstance.GetValueCH(8, false), 'i');
    // The same bytes with a count of eight: the two left over at the end are accepted, and the
    // offsets fit inline again.
    Loaded lEightChars(lNine, 8);
    ASSERT_TRUE(lEightChars.mOk);
    EXPECT_EQ(lEightChars.mInstance.GetFieldInfo()->mOffsets, nullptr);
    EXPECT_EQ(lEightChars.mInstance.GetValueCH(7, false), 'h');
    // The area is 305 bytes, more than 255, but its single payload offset is 1, so no table is
    // made.
    Loaded lLongText(Area().Text('S', std::string(300, 'x')), 1);
    ASSERT_TRUE(lLongText.mOk);
    EXPECT_EQ(lLongText.mInstance.GetFieldInfo()->mOffsets, nullptr);
    EXPECT_EQ(std::strlen(lLongText.mInstance.GetValueC(0, false)), 300u);

    // An array counts its type byte, header and data.
    Loaded lArrayThenInt(Area().Array<EkzInt32>('i', {1, 2, 3}).Scalar('I', 9, 4), 2);
    ASSERT_TRUE(lArrayThenInt.mOk);
    // Thirteen bytes of type and header, twelve of data and the int's own type byte put its
    // payload at 26.
    EXPECT_EQ(lArrayThenInt.mInstance.GetFieldInfo()->GetPayloadOffset(1), 13 + 12 + 1);
    EXPECT_EQ(lArrayThenInt.mInstance.GetValueI(1, false), 9);
}

TEST(EkzIOFieldInstanceTest, MalformedValueAreasAreRefused)
{
    struct Case
    {
        const char* mLabel;
        Area mArea;
        int mCount;
    };
    const Case lCases[] = {
        {"unknown type code", Area().Scalar('X', 1, 4), 1},
        {"value past the end", Area().Scalar('I', 1, 2), 1},
        {"text longer than the area", Area().Scalar('S', 100, 4).Bytes("abc"), 1},
        {"more values than the area holds", Area().Scalar('I', 1, 4), 2},
        {"array data past the end", Area().ArrayHeader('d', 4, 1, 1000).Bytes("xyz"), 1},
        {"a count no area can hold", Area().Scalar('I', 1, 4), 1000000},
    };
    // A wrong count or length must be refused while the area is split, before a getter is called.
    for (const Case& lCase : lCases)
    {
        Loaded lLoaded(lCase.mArea, lCase.mCount);
        EXPECT_FALSE(lLoaded.mOk) << lCase.mLabel;
    }
    // A damaged array whose extent is sound costs only itself: the area loads, the array reads
    // as none, and the value after it reads.
    const Case lDamaged[] = {
        {"raw array of the wrong length", Area().ArrayHeader('i', 4, 0, 8).Bytes(std::string(8, 'a')), 2},
        {"array encoding 2", Area().ArrayHeader('i', 1, 2, 4).Bytes("abcd"), 2},
    };
    for (const Case& lCase : lDamaged)
    {
        // Scalar appends in place, so each case works on a copy of its const area.
        Area lArea = lCase.mArea;
        Loaded lLoaded(lArea.Scalar('I', 9, 4), lCase.mCount);
        ASSERT_TRUE(lLoaded.mOk) << lCase.mLabel;
        // The raw case declares four ints, 16 bytes, over a length of 8. The length still says
        // where the next value starts, which is why the int behind it can be read.
        EXPECT_EQ(lLoaded.mInstance.GetValueArrayI(0, false, nullptr).mCount, 0) << lCase.mLabel;
        EXPECT_EQ(lLoaded.mInstance.GetValueI(1, false), 9) << lCase.mLabel;
    }
    EkzIOFieldInstance lInstance;
    // A negative length is refused, and so is a positive length without a block.
    EXPECT_FALSE(lInstance.SetBufferValues(1, -1, nullptr, false, false));
    EXPECT_FALSE(lInstance.SetBufferValues(1, 5, nullptr, false, false));
    // No values is a valid area.
    EXPECT_TRUE(lInstance.SetBufferValues(0, 0, nullptr, false, false));
    EXPECT_EQ(lInstance.GetValueCount(), 0);
}

TEST(EkzIOFieldInstanceTest, IntegralGettersReadOnlyTheBytesAValueHolds)
{
    // Each value is the last of its own exactly sized block.
    Loaded lLong(Area().Scalar('L', 0x100000005ull, 8), 1);
    // A getter narrower than the stored value keeps the low bits: 0x100000005 gives 5.
    EXPECT_EQ(lLong.mInstance.GetValueI(0, false), 5);
    EXPECT_EQ(lLong.mInstance.GetValueLL(0, false), 0x100000005ll);
    EXPECT_EQ(lLong.mInstance.GetValueShort(0, false), 5);

    Loaded lInt(Area().Scalar('I', 0xFFFFFFF9u, 4), 1);
    // 0xFFFFFFF9 is -7 in 32 bits. Signed getters extend the sign, so the 64 bit reading is -7
    // too, while the unsigned ones fill with zeros and give 0xFFFFFFF9.
    EXPECT_EQ(lInt.mInstance.GetValueI(0, false), -7);
    EXPECT_EQ(lInt.mInstance.GetValueUI(0, false), 0xFFFFFFF9u);
    EXPECT_EQ(lInt.mInstance.GetValueLL(0, false), -7);
    EXPECT_EQ(lInt.mInstance.GetValueULL(0, false), 0xFFFFFFF9ull);
    // Integers are not converted for the real getters, which give 0 here.
    EXPECT_EQ(lInt.mInstance.GetValueF(0, false), 0.0f);

    Loaded lShort(Area().Scalar('Y', 0xFFFB, 2), 1);
    // The sign comes from the stored width of two bytes: 0xFFFB is -5 as an int but 65531 as an
    // unsigned int.
    EXPECT_EQ(lShort.mInstance.GetValueI(0, false), -5);
    EXPECT_EQ(lShort.mInstance.GetValueUShort(0, false), 0xFFFB);
    EXPECT_EQ(lShort.mInstance.GetValueUI(0, false), 0xFFFBu);

    Loaded lByte(Area().Scalar('Z', 0xFF, 1), 1);
    EXPECT_EQ(lByte.mInstance.GetValueUI(0, false), 255u);
    EXPECT_EQ(lByte.mInstance.GetValueI(0, false), -1);
    EXPECT_EQ(lByte.mInstance.GetValueByte(0, false), -1);
    EXPECT_EQ(lByte.mInstance.GetValueUByte(0, false), 255);
    EXPECT_EQ(lByte.mInstance.GetValueLL(0, false), -1);
    // A 'Z' byte does not count as a character, so this getter gives 0; the 'C' value below gives
    // its letter.
    EXPECT_EQ(lByte.mInstance.GetValueCH(0, false), 0);

    Loaded lChar(Area().Scalar('C', 'q', 1), 1);
    EXPECT_EQ(lChar.mInstance.GetValueCH(0, false), 'q');
    EXPECT_EQ(lChar.mInstance.GetValueULL(0, false), static_cast<unsigned long long>('q'));

    // A text's integral reading is its length field.
    Loaded lText(Area().Text('S', "ab"), 1);
    EXPECT_EQ(lText.mInstance.GetValueI(0, false), 2);

    // Swapped files store every number most significant byte first.
    Loaded lSwapped(Area(true).Scalar('I', 0x01020304, 4).Scalar('Y', 0xFFFE, 2).Scalar('L', 9, 8), 3);
    ASSERT_TRUE(lSwapped.mOk);
    // The swap flag passed to a getter must match the byte order the area was written in.
    EXPECT_EQ(lSwapped.mInstance.GetValueI(0, true), 0x01020304);
    EXPECT_EQ(lSwapped.mInstance.GetValueShort(1, true), -2);
    EXPECT_EQ(lSwapped.mInstance.GetValueLL(2, true), 9);

    // An index out of range gives 0.
    EXPECT_EQ(lInt.mInstance.GetValueI(1, false), 0);
    EXPECT_EQ(lInt.mInstance.GetValueULL(-1, false), 0u);
}

TEST(EkzIOFieldInstanceTest, RealGettersConvertAndFlushTinyNumbers)
{
    Loaded lValues(Area()
                       .Float(2.5f)
                       .Double(-0.125)
                       .Float(1e-39f)
                       .Double(1e-39)
                       .Float(std::ldexp(1.0f, -126))
                       .Float(std::ldexp(1.0f, -125))
                       .Double(std::ldexp(1.0, -1022))
                       .Double(std::ldexp(1.0, -1021)),
                   8);
    ASSERT_TRUE(lValues.mOk);
    EkzIOFieldInstance& lInstance = lValues.mInstance;
    EXPECT_EQ(lInstance.GetValueF(0, false), 2.5f);
    EXPECT_EQ(lInstance.GetValueD(0, false), 2.5);
    EXPECT_EQ(lInstance.GetValueF(1, false), -0.125f);
    EXPECT_EQ(lInstance.GetValueD(1, false), -0.125);
    // The limits are tested from both sides. For floats 2^-126, the smallest normal number, still
    // turns into 0 and 2^-125 is kept; for doubles the same happens at 2^-1022 and 2^-1021.
    EXPECT_EQ(lInstance.GetValueF(2, false), 0.0f);
    EXPECT_EQ(lInstance.GetValueD(3, false), 1e-39);
    // As a double 1e-39 is an ordinary number and is kept above, but read as a float it falls
    // below the float limit and gives 0.
    EXPECT_EQ(lInstance.GetValueF(3, false), 0.0f);
    EXPECT_EQ(lInstance.GetValueF(4, false), 0.0f);
    EXPECT_EQ(lInstance.GetValueF(5, false), std::ldexp(1.0f, -125));
    EXPECT_EQ(lInstance.GetValueD(6, false), 0.0);
    EXPECT_EQ(lInstance.GetValueD(7, false), std::ldexp(1.0, -1021));

    Loaded lSpecial(Area().Float(std::numeric_limits<float>::infinity()).Double(std::nan("")).Text('S', "x"),
                    3);
    // Infinity and NaN pass unchanged, and a text read as a real gives 0.
    EXPECT_TRUE(std::isinf(lSpecial.mInstance.GetValueF(0, false)));
    EXPECT_TRUE(std::isnan(lSpecial.mInstance.GetValueD(1, false)));
    EXPECT_EQ(lSpecial.mInstance.GetValueD(2, false), 0.0);

    Loaded lSwapped(Area(true).Double(3.75).Float(-8.0f), 2);
    EXPECT_EQ(lSwapped.mInstance.GetValueD(0, true), 3.75);
    EXPECT_EQ(lSwapped.mInstance.GetValueF(1, true), -8.0f);
}

TEST(EkzIOFieldInstanceTest, BinaryTextsAndRawBlocks)
{
    Loaded lTexts(Area()
                      .Text('S', std::string("Cube\0\x01Model", 11))
                      .Text('S', std::string("ab\0cd", 5))
                      .Text('S', "")
                      .Text('R', std::string("\0\x01\x02", 3))
                      .Scalar('I', 100, 4)
                      .Text('S', std::string("a::b\0\x01x", 7)),
                  6);
    ASSERT_TRUE(lTexts.mOk);
    EkzIOFieldInstance& lInstance = lTexts.mInstance;
    // Bytes 0 and 1 in a row separate two parts, which come back in reverse order joined by "::".
    // A zero byte without the 1 after it ends the text, so "ab\0cd" reads as "ab".
    EXPECT_STREQ(lInstance.GetValueC(0, false), "Model::Cube");
    EXPECT_STREQ(lInstance.GetValueC(1, false), "ab");
    EXPECT_STREQ(lInstance.GetValueC(2, false), "");
    // Only 'S' values are texts.
    EXPECT_STREQ(lInstance.GetValueC(3, false), "");
    EXPECT_STREQ(lInstance.GetValueC(5, false), "x::a::b");
    EXPECT_STREQ(lInstance.GetValueC(6, false), "");

    // Both start with values the call must change for the checks to pass.
    int lSize = -1;
    bool lFits = false;
    const void* lRaw = lInstance.GetValueR(3, false, lSize, lFits);
    ASSERT_NE(lRaw, nullptr);
    EXPECT_EQ(lSize, 3);
    EXPECT_TRUE(lFits);
    EXPECT_EQ(std::string(static_cast<const char*>(lRaw), 3), std::string("\0\x01\x02", 3));
    // Raw blocks are handed out in place.
    EXPECT_GT(static_cast<const char*>(lRaw), static_cast<const char*>(lTexts.mBlock));
    EXPECT_LT(static_cast<const char*>(lRaw), static_cast<const char*>(lTexts.mBlock) + lTexts.mSize);
    // A length that announces more than the value holds is cut, and said not to fit.
    EXPECT_EQ(lInstance.GetValueR(4, false, lSize, lFits), nullptr);
    EXPECT_EQ(lSize, 0);
    EXPECT_FALSE(lFits);
    // An empty text and an index past the six values give null as well.
    EXPECT_EQ(lInstance.GetValueR(2, false, lSize, lFits), nullptr);
    EXPECT_EQ(lInstance.GetValueR(7, false, lSize, lFits), nullptr);

    // The text claims 100 bytes where 45 follow.
    Loaded lCut(Area().Scalar('S', 100, 4).Bytes(std::string(45, 'r')), 1);
    ASSERT_FALSE(lCut.mOk);
    // Even a text whose length the walk refused is not read past its area.
    EXPECT_STREQ(lCut.mInstance.GetValueC(0, false), "");

    Loaded lSwapped(Area(true).Text('S', "swapped").Text('R', "raw"), 2);
    EXPECT_STREQ(lSwapped.mInstance.GetValueC(0, true), "swapped");
    // The length in front is swapped like any number, while the raw bytes are in their given
    // order.
    EXPECT_NE(lSwapped.mInstance.GetValueR(1, true, lSize, lFits), nullptr);
    EXPECT_EQ(lSize, 3);
}

TEST(EkzIOFieldInstanceTest, RawArraysOfEveryElementTypeReadBack)
{
    // The same values are built and read in both byte orders, so each check covers the plain and
    // the swapped path.
    for (const bool lSwap : {false, true})
    {
        SCOPED_TRACE(lSwap ? "swapped" : "little-endian");
        Loaded lArrays(Area(lSwap)
                           .Array<EkzUInt8>('b', {1, 0, 7})
                           .Array<EkzInt8>('c', {-1, 2})
                           .Array<EkzInt16>('h', {-2, 300})
                           .Array<EkzInt32>('i', {1, -1, 70000})
                           .Array<EkzInt64>('l', {-5, 0x0102030405060708ll})
                           .Array<float>('f', {1.5f, -0.25f})
                           .Array<double>('d', {3.125, -1e300})
                           .ArrayHeader('i', 0, 0, 0),
                       8);
        ASSERT_TRUE(lArrays.mOk);
        EkzIOFieldInstance& lInstance = lArrays.mInstance;
        // Each result is checked before the next getter is called, because the arrays share the
        // instance's scratch buffer.
        const EkzIOFieldArray<bool> lBools = lInstance.GetValueArrayB(0, lSwap, nullptr);
        ASSERT_EQ(lBools.mCount, 3);
        // A stored 7 reads as true, held as 1.
        EXPECT_EQ(reinterpret_cast<const EkzUInt8*>(lBools.mValues)[2], 1);
        EXPECT_TRUE(lBools.mValues[0] && !lBools.mValues[1] && lBools.mValues[2]);
        const EkzIOFieldArray<signed char> lSBytes = lInstance.GetValueArraySBytes(1, lSwap, nullptr);
        ASSERT_EQ(lSBytes.mCount, 2);
        EXPECT_EQ(lSBytes.mValues[0], -1);
        // Signed and unsigned getters accept the same stored type and reinterpret its bits, so -1
        // reads as 255 here, and -2 as 0xFFFE in the shorts below.
        EXPECT_EQ(lInstance.GetValueArrayBytes(1, lSwap, nullptr).mValues[0], 255);
        const EkzIOFieldArray<short> lShorts = lInstance.GetValueArrayShort(2, lSwap, nullptr);
        ASSERT_EQ(lShorts.mCount, 2);
        EXPECT_EQ(lShorts.mValues[1], 300);
        EXPECT_EQ(lInstance.GetValueArrayUShort(2, lSwap, nullptr).mValues[0], 0xFFFE);
        const EkzIOFieldArray<int> lInts = lInstance.GetValueArrayI(3, lSwap, nullptr);
        ASSERT_EQ(lInts.mCount, 3);
        EXPECT_EQ(lInts.mValues[2], 70000);
        EXPECT_EQ(lInstance.GetValueArrayUI(3, lSwap, nullptr).mValues[1], 0xFFFFFFFFu);
        const EkzIOFieldArray<long long> lLongs = lInstance.GetValueArrayLL(4, lSwap, nullptr);
        ASSERT_EQ(lLongs.mCount, 2);
        EXPECT_EQ(lLongs.mValues[1], 0x0102030405060708ll);
        EXPECT_EQ(lInstance.GetValueArrayULL(4, lSwap, nullptr).mValues[0],
                  static_cast<unsigned long long>(-5));
        const EkzIOFieldArray<float> lFloats = lInstance.GetValueArrayF(5, lSwap, nullptr);
        ASSERT_EQ(lFloats.mCount, 2);
        EXPECT_EQ(lFloats.mValues[1], -0.25f);
        const EkzIOFieldArray<double> lDoubles = lInstance.GetValueArrayD(6, lSwap, nullptr);
        ASSERT_EQ(lDoubles.mCount, 2);
        EXPECT_EQ(lDoubles.mValues[1], -1e300);
        // The array starts on a 16 byte boundary, although its data follow a 13 byte header in the
        // area.
        EXPECT_EQ(reinterpret_cast<uintptr_t>(lDoubles.mValues) % 16, 0u);

        // An empty array, an element width the data do not match, and a value that is no
        // array give nothing.
        const EkzIOFieldArray<int> lEmpty = lInstance.GetValueArrayI(7, lSwap, nullptr);
        EXPECT_EQ(lEmpty.mCount, 0);
        EXPECT_EQ(lEmpty.mValues, nullptr);
        // Three ints are 12 bytes where three doubles need 24. The next line tries the opposite:
        // two doubles are 16 bytes where two ints need 8.
        EXPECT_EQ(lInstance.GetValueArrayD(3, lSwap, nullptr).mValues, nullptr);
        EXPECT_EQ(lInstance.GetValueArrayI(6, lSwap, nullptr).mValues, nullptr);
        // Index 8 lies just past the eight arrays.
        EXPECT_EQ(lInstance.GetValueArrayI(8, lSwap, nullptr).mValues, nullptr);
        Loaded lScalar(Area(lSwap).Scalar('I', 4, 4), 1);
        EXPECT_EQ(lScalar.mInstance.GetValueArrayI(0, lSwap, nullptr).mCount, 0);
    }
}

TEST(EkzIOFieldInstanceTest, CompressedArraysInflateIntoTheirDeclaredSize)
{
    // 5000 doubles make 40000 bytes once inflated, the size that the changed counts below no
    // longer match.
    std::vector<double> lDoubles(5000);
    for (size_t i = 0; i < lDoubles.size(); ++i)
        lDoubles[i] = static_cast<double>(i) * 0.25;
    const std::string lStream = Deflate(lDoubles.data(), static_cast<int>(lDoubles.size()), 8);
    const EkzUInt32 lCount = static_cast<EkzUInt32>(lDoubles.size());
    const EkzUInt32 lLength = static_cast<EkzUInt32>(lStream.size());

    Loaded lGood(Area().ArrayHeader('d', lCount, 1, lLength).Bytes(lStream), 1);
    ASSERT_TRUE(lGood.mOk);
    const EkzIOFieldArray<double> lRead = lGood.mInstance.GetValueArrayD(0, false, nullptr);
    ASSERT_EQ(lRead.mCount, static_cast<int>(lCount));
    EXPECT_EQ(std::vector<double>(lRead.mValues, lRead.mValues + lRead.mCount), lDoubles);
    // The same stream read as 4-byte elements would have to be twice as many.
    EXPECT_EQ(lGood.mInstance.GetValueArrayI(0, false, nullptr).mValues, nullptr);

    // A stream that ends early, one that holds more than declared, and a truncated one.
    Loaded lShort(Area().ArrayHeader('d', lCount + 1, 1, lLength).Bytes(lStream), 1);
    EXPECT_EQ(lShort.mInstance.GetValueArrayD(0, false, nullptr).mValues, nullptr);
    // One element less declares 39992 bytes, so data remain when the array is full.
    Loaded lLong(Area().ArrayHeader('d', lCount - 1, 1, lLength).Bytes(lStream), 1);
    EXPECT_EQ(lLong.mInstance.GetValueArrayD(0, false, nullptr).mValues, nullptr);
    // The length field is adjusted to the shortened stream, so the area itself loads and only
    // inflating can fail.
    const std::string lCutStream = lStream.substr(0, lStream.size() / 2);
    Loaded lCut(
        Area().ArrayHeader('d', lCount, 1, static_cast<EkzUInt32>(lCutStream.size())).Bytes(lCutStream), 1);
    EXPECT_EQ(lCut.mInstance.GetValueArrayD(0, false, nullptr).mValues, nullptr);
    // Six bytes that are no zlib stream, with a correct length field.
    Loaded lGarbage(Area().ArrayHeader('i', 4, 1, 6).Bytes("garbag"), 1);
    EXPECT_EQ(lGarbage.mInstance.GetValueArrayI(0, false, nullptr).mValues, nullptr);

    // Swapped files compress the swapped elements.
    std::vector<EkzInt32> lInts(3000);
    // The values run from -5000 to 23744081, so both signs occur and the higher bytes are in use
    // too.
    for (size_t i = 0; i < lInts.size(); ++i)
        lInts[i] = static_cast<EkzInt32>(i * 7919) - 5000;
    std::vector<EkzInt32> lSwappedInts(lInts);
    // Reversing comes before compressing, so the reader has to inflate first and swap the elements
    // afterwards.
    for (EkzInt32& lValue : lSwappedInts)
        lValue = static_cast<EkzInt32>(__builtin_bswap32(static_cast<EkzUInt32>(lValue)));
    const std::string lIntStream = Deflate(lSwappedInts.data(), static_cast<int>(lSwappedInts.size()), 4);
    Loaded lSwapped(Area(true)
                        .ArrayHeader('i', static_cast<EkzUInt32>(lInts.size()), 1,
                                     static_cast<EkzUInt32>(lIntStream.size()))
                        .Bytes(lIntStream),
                    1);
    ASSERT_TRUE(lSwapped.mOk);
    const EkzIOFieldArray<int> lReadInts = lSwapped.mInstance.GetValueArrayI(0, true, nullptr);
    ASSERT_EQ(lReadInts.mCount, static_cast<int>(lInts.size()));
    EXPECT_EQ(std::vector<EkzInt32>(lReadInts.mValues, lReadInts.mValues + lReadInts.mCount), lInts);
}

TEST(EkzIOFieldInstanceTest, DeclaredSizesOfCompressedArraysAreCheckedBeforeAllocation)
{
    // Counts that a few compressed bytes could never produce are refused without asking for
    // the memory they declare.
    const std::string lStream = Deflate("abcdefgh", 1, 8);
    struct Case
    {
        char mType;
        EkzUInt32 mCount;
    };
    const Case lCases[] = {
        {'d', 0x7FFFFFFFu}, {'d', 0x80000000u}, {'d', 0xFFFFFFFFu}, {'c', 0xFFFFFFFFu}, {'l', 100000u}};
    // From here to RestoreDefaultAllocationHooks each allocation through malloc is recorded; the
    // other three handlers are the defaults. The hooks apply beyond this instance, so they must be
    // put back before the test goes on.
    InstallAllocationHooks(RecordingMalloc, EkzGetDefaultCallocHandler(), EkzGetDefaultReallocHandler(),
                           EkzGetDefaultFreeHandler());
    for (const Case& lCase : lCases)
    {
        // Starts over for each case, so that the limit below judges this case alone.
        Largest() = 0;
        Loaded lLoaded(Area()
                           .ArrayHeader(lCase.mType, lCase.mCount, 1, static_cast<EkzUInt32>(lStream.size()))
                           .Bytes(lStream),
                       1);
        // The stream length is sound, so splitting the area succeeds. The count is refused later,
        // in the getters.
        EXPECT_TRUE(lLoaded.mOk);
        EXPECT_EQ(lLoaded.mInstance.GetValueArrayD(0, false, nullptr).mValues, nullptr) << lCase.mCount;
        EXPECT_EQ(lLoaded.mInstance.GetValueArrayBytes(0, false, nullptr).mValues, nullptr) << lCase.mCount;
        EXPECT_EQ(lLoaded.mInstance.GetValueArrayLL(0, false, nullptr).mValues, nullptr) << lCase.mCount;
        // The first case would ask for nearly 16 GiB as doubles, so a request under 1 MiB shows
        // that the declared size was not allocated.
        EXPECT_LT(Largest(), 1u << 20) << lCase.mCount;
    }
    RestoreDefaultAllocationHooks();

    // At the limit of the ratio the count is tried (and fails on the stream's real size).
    const std::string lZeros(1 << 20, '\0');
    // Zeros compress very well, which makes the declared size large against the stream. The count
    // is true here, and all 1 << 20 elements must come back.
    const std::string lZeroStream = Deflate(lZeros.data(), static_cast<int>(lZeros.size()), 1);
    Loaded lZero(Area()
                     .ArrayHeader('c', static_cast<EkzUInt32>(lZeros.size()), 1,
                                  static_cast<EkzUInt32>(lZeroStream.size()))
                     .Bytes(lZeroStream),
                 1);
    const EkzIOFieldArray<unsigned char> lBytes = lZero.mInstance.GetValueArrayBytes(0, false, nullptr);
    ASSERT_EQ(lBytes.mCount, 1 << 20);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(lBytes.mValues), lZeros.size()), lZeros);
}

TEST(EkzIOFieldInstanceTest, ScratchConversionsReplaceEachOther)
{
    Loaded lLoaded(Area().Text('S', "first").Array<EkzInt32>('i', {4, 5}), 2);
    ASSERT_TRUE(lLoaded.mOk);
    const char* lFirst = lLoaded.mInstance.GetValueC(0, false);
    // Both results sit at the same address, so the array overwrites the text. lFirst is therefore
    // not read again after the next call.
    EXPECT_EQ(static_cast<const void*>(lFirst), lLoaded.mInstance.GetFieldInfo()->mScratch);
    const EkzIOFieldArray<int> lInts = lLoaded.mInstance.GetValueArrayI(1, false, nullptr);
    EXPECT_EQ(static_cast<const void*>(lInts.mValues), lLoaded.mInstance.GetFieldInfo()->mScratch);
    EXPECT_EQ(lInts.mValues[1], 5);
}

TEST(EkzIOFieldInstanceTest, AsciiTextsConvertLikeTheCLibraryWithClamps)
{
    EkzIOFieldInstance lInstance;
    AsciiInstance(lInstance, {"3000000000", "-2147483648", "-1", "40000", "-9223372036854775808", " +12abc",
                              "x", "1e-39", "2.5", "*3", "", "AAEC", "70000", "-3000000000", "-32768",
                              "-99999999999999999999", "0x10", "16777217"});
    EXPECT_FALSE(lInstance.IsBinary());
    EXPECT_EQ(lInstance.GetValueCount(), 18);
    // Values beyond the range give the nearest limit: 3000000000 becomes 2147483647 as an int, but
    // fits an unsigned int.
    EXPECT_EQ(lInstance.GetValueI(0, false), 2147483647);
    EXPECT_EQ(lInstance.GetValueUI(0, false), 3000000000u);
    // The lowest value of each width reads back as itself; beyond it, the limit of its sign.
    EXPECT_EQ(lInstance.GetValueI(1, false), -2147483647 - 1);
    EXPECT_EQ(lInstance.GetValueI(13, false), -2147483647 - 1);
    EXPECT_EQ(lInstance.GetValueShort(14, false), -32768);
    EXPECT_EQ(lInstance.GetValueShort(13, false), -32768);
    EXPECT_EQ(lInstance.GetValueLL(15, false), -9223372036854775807ll - 1);
    // The integer reading is decimal and stops at the x, leaving 0. The real reading knows
    // hexadecimal and gets 16.
    EXPECT_EQ(lInstance.GetValueI(16, false), 0);
    EXPECT_EQ(lInstance.GetValueD(16, false), 16.0);
    // A float text is read at float precision.
    EXPECT_EQ(lInstance.GetValueF(17, false), 16777216.0f);
    EXPECT_EQ(lInstance.GetValueLL(1, false), -2147483648ll);
    // A text of -1 is not limited to 0 but wraps to the largest unsigned value, as strtoul does.
    // The same holds for the 16 and 64 bit getters.
    EXPECT_EQ(lInstance.GetValueUI(2, false), 4294967295u);
    EXPECT_EQ(lInstance.GetValueUShort(2, false), 65535);
    EXPECT_EQ(lInstance.GetValueULL(2, false), 18446744073709551615ull);
    EXPECT_EQ(lInstance.GetValueShort(3, false), 32767);
    EXPECT_EQ(lInstance.GetValueUShort(3, false), 40000);
    // Too large a positive value is limited instead: 70000 gives 65535.
    EXPECT_EQ(lInstance.GetValueUShort(12, false), 65535);
    EXPECT_EQ(lInstance.GetValueLL(4, false), -9223372036854775807ll - 1);
    // Leading space and a plus sign are accepted, and reading stops at the first character that is
    // no digit.
    EXPECT_EQ(lInstance.GetValueI(5, false), 12);
    EXPECT_EQ(lInstance.GetValueI(6, false), 0);
    // The byte getters cut and do not limit: 40000 is 0x9C40, so 0x40 remains, which is 64.
    EXPECT_EQ(lInstance.GetValueByte(3, false), static_cast<signed char>(40000 & 0xFF));
    EXPECT_EQ(lInstance.GetValueUByte(2, false), 255);
    EXPECT_EQ(lInstance.GetValueF(7, false), 0.0f);
    EXPECT_EQ(lInstance.GetValueD(7, false), 1e-39);
    EXPECT_EQ(lInstance.GetValueF(8, false), 2.5f);
    EXPECT_EQ(lInstance.GetValueCH(6, false), 'x');
    EXPECT_STREQ(lInstance.GetValueC(6, false), "x");
    // A leading star marks an array. Other texts are of type 'S', even if they look like a number.
    EXPECT_EQ(lInstance.GetValueType(9), 'a');
    EXPECT_EQ(lInstance.GetValueType(8), 'S');
    EXPECT_STREQ(lInstance.GetValueC(10, false), "");
    EXPECT_STREQ(lInstance.GetValueC(20, false), "");

    int lSize = 0;
    bool lFits = false;
    // Raw data in text form is base64, so the four characters "AAEC" decode to the three bytes 0,
    // 1 and 2.
    const void* lRaw = lInstance.GetValueR(11, false, lSize, lFits);
    ASSERT_NE(lRaw, nullptr);
    EXPECT_EQ(std::string(static_cast<const char*>(lRaw), static_cast<size_t>(lSize)),
              std::string("\0\x01\x02", 3));
    EXPECT_TRUE(lFits);
    EXPECT_EQ(lInstance.GetValueR(10, false, lSize, lFits), nullptr);
    // A single character is no complete base64 group, so nothing is returned.
    EXPECT_EQ(lInstance.GetValueR(6, false, lSize, lFits), nullptr);

    // An array without a list to read its block from: an empty result over a zero element.
    const EkzIOFieldArray<double> lArray = lInstance.GetValueArrayD(9, false, nullptr);
    // Here the pointer is valid although the count is 0, unlike the refused binary arrays above,
    // which give null.
    EXPECT_EQ(lArray.mCount, 0);
    ASSERT_NE(lArray.mValues, nullptr);
    EXPECT_EQ(lArray.mValues[0], 0.0);

    int lInt = 1;
    // The overload is chosen by the type of the target pointer. Each target starts with a value
    // other than the expected one, so a call that wrote nothing would show.
    get_array_value(&lInstance, 5, &lInt);
    EXPECT_EQ(lInt, 12);
    bool lBool = true;
    get_array_value(&lInstance, 6, &lBool);
    EXPECT_FALSE(lBool);
    double lDouble = 0;
    get_array_value(&lInstance, 8, &lDouble);
    EXPECT_EQ(lDouble, 2.5);

    // A binary instance takes no texts.
    Loaded lBinary(Area().Scalar('I', 1, 4), 1);
    // The text is ignored, and the count remains at the one binary value.
    lBinary.mInstance.AddValue("7", 1);
    EXPECT_EQ(lBinary.mInstance.GetValueCount(), 1);
}

namespace
{
// Takes from LiveBlocks the count of allocated blocks that Live returns, under a suite name of its
// own.
class EkzIOFieldInstanceReuse : public LiveBlocks
{
};
} // namespace

// A list takes its instances back for the next level's records: a small area the reader
// validated must replace whatever an instance held, its own block and offset table included,
// and a reset must let those go. Each step reads only the area it was given last.
TEST_F(EkzIOFieldInstanceReuse, AnInstanceReadsOnlyTheAreaItWasGivenLast)
{
    Area lNine;
    for (int i = 0; i < 9; ++i)
        lNine.Scalar('C', 'a' + i, 1);
    // The int's payload is at 1 and the double's at 6. The offset of value 0 is not in the list
    // below, so the list starts with the 6.
    std::string lSmall = Area().Scalar('I', 7, 4).Double(2.5).mBytes;
    // Both strings own their bytes and outlive the instances that read them, because the validated
    // areas below are passed without ownership.
    std::string lOther = Area().Text('S', "ab").Scalar('C', 'z', 1).mBytes;
    // The payload offsets of values 1 to 7, as the reader hands them out.
    const EkzUInt8 lSmallStarts[8] = {0, 6, 0, 0, 0, 0, 0, 0};
    // The text takes 1 + 4 + 2 = 7 bytes, so the payload of the char behind it is at 8.
    const EkzUInt8 lOtherStarts[8] = {0, 8, 0, 0, 0, 0, 0, 0};
    {
        // An owned block and a table first; then validated areas, one after the other.
        Loaded lLoaded(lNine, 9);
        ASSERT_TRUE(lLoaded.mOk);
        EkzIOFieldInstance& lInstance = lLoaded.mInstance;
        ASSERT_NE(lInstance.GetFieldInfo()->mOffsets, nullptr);
        // One block is the area, the other the offset table that nine values need.
        EXPECT_EQ(Live(), 2);
        ASSERT_TRUE(lInstance.SetBufferValues(2, static_cast<EkzInt64>(lSmall.size()), &lSmall[0], false, false,
                                              true, lSmallStarts));
        // Taking a new area released both blocks at once, and the new one needs none because its
        // offsets were supplied and fit inline.
        EXPECT_EQ(Live(), 0);
        EXPECT_EQ(lInstance.GetFieldInfo()->mOffsets, nullptr);
        EXPECT_EQ(lInstance.GetValueCount(), 2);
        EXPECT_EQ(lInstance.GetValueI(0, false), 7);
        EXPECT_EQ(lInstance.GetValueD(1, false), 2.5);
        // The earlier area had nine values, so a char at index 2 would mean that old offsets were
        // still in use.
        EXPECT_EQ(lInstance.GetValueCH(2, false), 0);
        ASSERT_TRUE(lInstance.SetBufferValues(2, static_cast<EkzInt64>(lOther.size()), &lOther[0], false, false,
                                              true, lOtherStarts));
        EXPECT_STREQ(lInstance.GetValueC(0, false), "ab");
        EXPECT_EQ(lInstance.GetValueCH(1, false), 'z');
        EXPECT_EQ(lInstance.GetFieldInfo()->mByteLength, static_cast<int>(lOther.size()));
        // No values: none of the last area stays.
        ASSERT_TRUE(lInstance.SetBufferValues(0, 0, nullptr, false, false, true, nullptr));
        EXPECT_EQ(lInstance.GetValueCount(), 0);
        EXPECT_STREQ(lInstance.GetValueC(0, false), "");
    }
    // The instance went out of scope with the block above, and no allocation is left behind.
    EXPECT_EQ(Live(), 0);
    {
        // An owned block alone goes as well.
        Loaded lLoaded(Area().Scalar('C', 'q', 1), 1);
        ASSERT_TRUE(lLoaded.mOk);
        // A single value needs no table, so just the area counts.
        EXPECT_EQ(Live(), 1);
        ASSERT_TRUE(lLoaded.mInstance.SetBufferValues(2, static_cast<EkzInt64>(lSmall.size()), &lSmall[0], false,
                                                      false, true, lSmallStarts));
        EXPECT_EQ(Live(), 0);
        EXPECT_EQ(lLoaded.mInstance.GetValueI(0, false), 7);
    }
    {
        // A reset instance that held a table or a big scratch block holds neither, its area
        // being the caller's; then one that also owned its area.
        Area lTable;
        for (int i = 0; i < 9; ++i)
            lTable.Scalar('C', 'a' + i, 1);
        struct Case
        {
            const char* mLabel;
            std::string mBytes;
            int mCount;
        };
        Case lCases[] = {
            {"an offset table", lTable.mBytes, 9},
            {"a big scratch block", Area().Text('S', std::string(1000, 'y')).mBytes, 1},
        };
        // Each case makes the instance hold exactly one allocation, either table or scratch, while
        // the area belongs to lCase.
        for (Case& lCase : lCases)
        {
            EkzIOFieldInstance lHolder;
            ASSERT_TRUE(lHolder.SetBufferValues(lCase.mCount, static_cast<EkzInt64>(lCase.mBytes.size()),
                                                &lCase.mBytes[0], false, false))
                << lCase.mLabel;
            // Reading the 1000 character text forces the scratch block into being. In the other
            // case value 0 is a char, and the call allocates nothing.
            lHolder.GetValueC(0, false);
            // Gives the positions values other than 0, so that the checks after Reset show they
            // were cleared.
            lHolder.SetExtension(40, 80);
            lHolder.SetValuePosition(3);
            EXPECT_EQ(Live(), 1) << lCase.mLabel;
            lHolder.Reset();
            EXPECT_EQ(Live(), 0) << lCase.mLabel;
            EXPECT_EQ(lHolder.GetValueCount(), 0) << lCase.mLabel;
            EXPECT_EQ(lHolder.GetValuePosition(), 0) << lCase.mLabel;
            EXPECT_EQ(lHolder.GetExtensionPosition(), 0) << lCase.mLabel;
            EXPECT_EQ(lHolder.GetExtensionEnd(), 0) << lCase.mLabel;
        }
        Loaded lOwned(Area().Scalar('I', 7, 4), 1);
        ASSERT_TRUE(lOwned.mOk);
        EXPECT_EQ(Live(), 1);
        // The instance lives on after Reset, so the drop to 0 comes from Reset and not from a
        // destructor.
        lOwned.mInstance.Reset();
        EXPECT_EQ(Live(), 0);
        EkzIOFieldInstance lInstance;
        // Then the fields-only reset of an instance that holds nothing of its own.
        ASSERT_TRUE(lInstance.SetBufferValues(2, static_cast<EkzInt64>(lSmall.size()), &lSmall[0], false, false,
                                              true, lSmallStarts));
        lInstance.SetExtension(40, 80);
        lInstance.Reset();
        EXPECT_EQ(lInstance.GetValueCount(), 0);
        EXPECT_EQ(lInstance.GetExtensionPosition(), 0);
        // The pointer to the caller's area is dropped too, so later reads give 0 and do not touch
        // it.
        EXPECT_EQ(lInstance.GetFieldInfo()->mValueBytes, nullptr);
        EXPECT_EQ(lInstance.GetValueI(0, false), 0);
    }
}

// Texts read at every index, and past both ends, of areas whose offsets are kept inline (a few
// short values) and in a table (more values, or more bytes), in both byte orders: lengths on
// both sides of the instance's own scratch bytes, read in an order that takes the scratch from
// the inline bytes to a block and back, the first conversion of a new instance among them.
TEST(EkzIOFieldInstanceTest, TextsReadBackAtEveryIndexOfShortAndLongAreas)
{
    const std::vector<size_t> kLengths = {0, 1, 30, 31, 32, 33, 300, 2, 31, 64};
    struct Case
    {
        const char* mWhat;
        size_t mCount;
        // An index into kLengths, not a length: 6 starts the area with a text of 300 characters.
        size_t mFirstLength;
    };
    const Case kCases[] = {
        {"one short text", 1, 1},          {"one long text first", 1, 6},   {"eight short texts", 8, 0},
        {"eight texts, one long", 8, 3},    {"nine texts", 9, 7},            {"twenty texts", 20, 2},
    };
    for (const bool lSwap : {false, true})
    {
        for (const Case& lCase : kCases)
        {
            SCOPED_TRACE(testing::Message() << lCase.mWhat << (lSwap ? ", swapped" : ""));
            Area lArea(lSwap);
            std::vector<std::string> lTexts;
            for (size_t i = 0; i < lCase.mCount; ++i)
            {
                // Walks through the lengths from the starting index and wraps around, so twenty
                // texts use the list of ten twice.
                const size_t lLength = kLengths[(lCase.mFirstLength + i) % kLengths.size()];
                std::string lText;
                // The starting letter moves on with the text's index, so neighbouring texts differ
                // from their first character and a wrong offset shows.
                for (size_t c = 0; c < lLength; ++c)
                    lText += static_cast<char>('a' + (c + i) % 26);
                lTexts.push_back(lText);
                lArea.Text('S', lText);
            }
            Loaded lLoaded(lArea, static_cast<int>(lCase.mCount));
            ASSERT_TRUE(lLoaded.mOk);
            EkzIOFieldInstance& lInstance = lLoaded.mInstance;
            // Forwards, backwards, then long and short by turns.
            std::vector<int> lOrder;
            for (size_t i = 0; i < lCase.mCount; ++i)
                lOrder.push_back(static_cast<int>(i));
            // The test comes before the decrement, so the unsigned index passes through 0 without
            // wrapping into the body.
            for (size_t i = lCase.mCount; i-- > 0;)
                lOrder.push_back(static_cast<int>(i));
            // Even steps count from the front and odd ones from the back. With eight texts the
            // order is 0, 6, 2, 4, 4, 2, 6, 0, which also reads one text twice in a row.
            for (size_t i = 0; i < lCase.mCount; ++i)
                lOrder.push_back(static_cast<int>(i % 2 == 0 ? i : lCase.mCount - 1 - i));
            for (const int lIndex : lOrder)
            {
                const std::string lExpected = lTexts[static_cast<size_t>(lIndex)];
                // The result is copied into a string at once, since the next read may reuse the
                // scratch bytes.
                EXPECT_EQ(std::string(lInstance.GetValueC(lIndex, lSwap)), lExpected) << lIndex;
            }
            const int lCount = static_cast<int>(lCase.mCount);
            for (const int lOutside : {-1, lCount, lCount + 1})
                EXPECT_STREQ(lInstance.GetValueC(lOutside, lSwap), "") << lOutside;
            // A valid read after those outside the range shows that they did not disturb the
            // instance.
            EXPECT_EQ(std::string(lInstance.GetValueC(lCount - 1, lSwap)), lTexts.back());
        }
    }
}
