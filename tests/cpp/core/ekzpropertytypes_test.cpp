/*
 * Checks the property value types (colour, half float, blob, date and time, distance) and the
 * functions that size, allocate, compare and free a value by its type number, plus two small
 * helpers. The type tests pin what a value becomes on construction, assignment and bad input. The
 * blob and storage tests run on the LiveBlocks fixture, where Live() gives the blocks still held
 * and Taken() those taken so far, so expected counts show sharing, in-place storage and leaks.
 * Limit() makes a later allocation fail, and Unlimit() must follow before normal work goes on.
 * Blob scopes close before the last Live() check, because the destructors have to run first.
 */
#include "ekzsdk/core/ekzpropertytypes.h"

#include "core/liveblocks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <new>
#include <string>

namespace
{
// Copies the bits instead of converting the number, which gives access to NaN payloads and
// subnormals that are awkward to write as literals. The memcpy avoids the undefined behaviour of
// reading an integer through a float pointer.
float FloatFromBits(uint32_t pBits)
{
    float lValue;
    std::memcpy(&lValue, &pBits, sizeof(lValue));
    return lValue;
}

// The inverse of FloatFromBits. Comparing bits tells -0.0 from 0.0 and one NaN from another, which
// == on floats cannot do.
uint32_t BitsOfFloat(float pValue)
{
    uint32_t lBits;
    std::memcpy(&lBits, &pValue, sizeof(lBits));
    return lBits;
}

// FtoHF takes a pointer, so the parameter gives literals and computed values an address to pass.
EkzUInt16 Half(float pValue)
{
    return EkzHalfFloat::FtoHF(&pValue);
}
} // namespace

// ---------------------------------------------------------------------------
// EkzColor

TEST(EkzColor, ComponentsAreClampedOnConstructionAndSet)
{
    // A default colour is opaque white.
    const EkzColor lDefault;
    EXPECT_EQ(lDefault.mRed, 1.0);
    EXPECT_EQ(lDefault.mGreen, 1.0);
    EXPECT_EQ(lDefault.mBlue, 1.0);
    EXPECT_EQ(lDefault.mAlpha, 1.0);

    // With three arguments alpha is 1.0; 1.5 is cut to 1.0, and -0.2 is raised to 0.0.
    const EkzColor lColor(1.5, -0.2, 0.5);
    EXPECT_EQ(lColor.mRed, 1.0);
    EXPECT_EQ(lColor.mGreen, 0.0);
    EXPECT_EQ(lColor.mBlue, 0.5);
    EXPECT_EQ(lColor.mAlpha, 1.0);
    EXPECT_TRUE(lColor.IsValid());

    const EkzColor lFrom3(EkzDouble3(2.0, 0.25, -1.0), 7.0);
    // This goes through the colour's own tolerant ==, while the checks on single members around it
    // are exact.
    EXPECT_EQ(lFrom3, EkzColor(1.0, 0.25, 0.0, 1.0));
    const EkzColor lFrom4(EkzDouble4(0.1, 0.2, 0.3, -4.0));
    EXPECT_EQ(lFrom4.mAlpha, 0.0);
    EXPECT_EQ(lFrom4.mGreen, 0.2);

    EkzColor lSet;
    lSet.Set(-1.0, 0.75, 3.0, 0.5);
    EXPECT_EQ(lSet.mRed, 0.0);
    EXPECT_EQ(lSet.mGreen, 0.75);
    EXPECT_EQ(lSet.mBlue, 1.0);
    EXPECT_EQ(lSet.mAlpha, 0.5);
}

TEST(EkzColor, AssignmentClampsWhileCopyConstructionDoesNot)
{
    EkzColor lOut(0.5, 0.5, 0.5);
    // Indexing hands out the raw component, so a write through it skips the clamp. This is how the
    // tests get a colour that is out of range.
    lOut[0] = 2.0;
    EXPECT_FALSE(lOut.IsValid());

    EkzColor lAssigned;
    lAssigned = lOut;
    EXPECT_EQ(lAssigned.mRed, 1.0);
    EXPECT_TRUE(lAssigned.IsValid());

    // The copy keeps 2.0 as it is, so a colour passed by value stays as invalid as its source.
    const EkzColor lCopied(lOut);
    EXPECT_EQ(lCopied.mRed, 2.0);
    EXPECT_FALSE(lCopied.IsValid());
}

TEST(EkzColor, AssigningThreeComponentsKeepsAlphaClamped)
{
    EkzColor lColor(0.0, 0.0, 0.0, 0.25);
    lColor = EkzDouble3(0.5, 1.5, -0.5);
    EXPECT_EQ(lColor, EkzColor(0.5, 1.0, 0.0, 0.25));

    // The three-component assignment that follows supplies no alpha, yet it clamps the one already
    // there: 4.0 becomes 1.0, where 0.25 above stayed unchanged.
    lColor[3] = 4.0;
    lColor = EkzDouble3(0.1, 0.2, 0.3);
    EXPECT_EQ(lColor.mAlpha, 1.0);

    lColor = EkzDouble4(0.4, 0.3, 0.2, 0.1);
    EXPECT_EQ(lColor, EkzColor(0.4, 0.3, 0.2, 0.1));
}

TEST(EkzColor, IndexedAccessReachesEachComponentInOrder)
{
    EkzColor lColor(0.1, 0.2, 0.3, 0.4);
    const EkzColor& lConst = lColor;
    EXPECT_EQ(lConst[0], 0.1);
    EXPECT_EQ(lConst[1], 0.2);
    EXPECT_EQ(lConst[2], 0.3);
    EXPECT_EQ(lConst[3], 0.4);
    // A value outside 0 to 1 shows both that index 2 is blue and that the write is not clamped.
    lColor[2] = -3.0;
    EXPECT_EQ(lColor.mBlue, -3.0);
}

TEST(EkzColor, EqualityToleratesOneMillionthAndRejectsNaN)
{
    const EkzColor lGrey(0.5, 0.5, 0.5, 1.0);
    // The difference of 0.0000009 is within the tolerance and the 0.000002 of the next line is
    // not. Such an equality does not chain: two colours that both equal a third may differ from
    // each other.
    EXPECT_TRUE(lGrey == EkzColor(0.5000009, 0.5, 0.5, 1.0));
    EXPECT_FALSE(lGrey == EkzColor(0.500002, 0.5, 0.5, 1.0));
    EXPECT_TRUE(lGrey != EkzColor(0.5, 0.5, 0.5, 0.9));

    EkzColor lNaN(lGrey);
    // NaN fails any comparison, so one NaN component makes the colour unequal even to itself.
    lNaN[1] = std::nan("");
    EXPECT_FALSE(lNaN == lNaN);
    EXPECT_FALSE(lNaN.IsValid());
    // NaN passes through the clamp and still makes the colour invalid.
    EXPECT_FALSE(EkzColor(std::nan(""), 0.0, 0.0).IsValid());
}

// ---------------------------------------------------------------------------
// EkzHalfFloat

TEST(EkzHalfFloat, FloatToHalfTruncatesTowardZero)
{
    const float lInf = std::numeric_limits<float>::infinity();
    // A half has 1 sign, 5 exponent and 10 mantissa bits. Above 1.0 the step is 2^-10, so 1 +
    // 2^-11 falls back to 0x3C00. 0.1 is 1.6 * 2^-4: exponent field 11 gives 0x2C00, and 0.6 *
    // 1024 = 614.4 is cut to 614 (0x266), giving 0x2E66. Values just below 65536 stay at the
    // largest finite half, 65504; from 65536 on they become infinity. Below 2^-24 only the sign is
    // left.
    const struct
    {
        float mValue;
        EkzUInt16 mPattern;
    } kCases[] = {
        {1.0f, 0x3C00},
        {-2.0f, 0xC000},
        {1.0f + std::ldexp(1.0f, -11), 0x3C00},
        {1.0f + std::ldexp(1.0f, -10), 0x3C01},
        {65504.0f, 0x7BFF},
        {65535.9f, 0x7BFF},
        {65536.0f, 0x7C00},
        {1e30f, 0x7C00},
        {-1e30f, 0xFC00},
        {lInf, 0x7C00},
        {-lInf, 0xFC00},
        {std::ldexp(1.0f, -14), 0x0400},
        {std::ldexp(1.0f, -15), 0x0200},
        {1.5f * std::ldexp(1.0f, -15), 0x0300},
        {std::ldexp(1.0f, -24), 0x0001},
        {-std::ldexp(1.0f, -24), 0x8001},
        {std::ldexp(1.0f, -25), 0x0000},
        {-std::ldexp(1.0f, -25), 0x8000},
        {FloatFromBits(0x00000001), 0x0000}, // a float subnormal
        {0.0f, 0x0000},
        {-0.0f, 0x8000},
        {0.1f, 0x2E66},
    };
    // Patterns are compared as integers, so 0x0000 and 0x8000 count as different results.
    for (const auto& lCase : kCases)
        EXPECT_EQ(Half(lCase.mValue), lCase.mPattern) << "value " << lCase.mValue;
}

TEST(EkzHalfFloat, EveryFloatNaNBecomesTheFullNaNOfItsSign)
{
    // In 0x7F800001 the only payload bit lies below the ten that a half keeps; shifting alone
    // would drop it and leave 0x7C00, which is infinity. 0x7F802000 has its bit in the lowest
    // position that is kept.
    for (uint32_t lBits : {0x7F800001u, 0x7FC00000u, 0x7FFFFFFFu, 0x7F802000u})
    {
        EXPECT_EQ(Half(FloatFromBits(lBits)), 0x7FFF) << std::hex << lBits;
        // Setting the top bit gives the same NaN with a negative sign.
        EXPECT_EQ(Half(FloatFromBits(lBits | 0x80000000u)), 0xFFFF) << std::hex << lBits;
    }
}

TEST(EkzHalfFloat, HalfToFloatIsExact)
{
    EXPECT_EQ(EkzHalfFloat::HFtoF(0x7BFF), 65504.0f);
    EXPECT_EQ(EkzHalfFloat::HFtoF(0x0001), std::ldexp(1.0f, -24));
    // The largest subnormal, 1023 steps of 2^-24, is followed by the smallest normal 0x0400, which
    // is 1024 such steps, so the values continue without a gap.
    EXPECT_EQ(EkzHalfFloat::HFtoF(0x03FF), 1023.0f * std::ldexp(1.0f, -24));
    EXPECT_EQ(EkzHalfFloat::HFtoF(0x0400), std::ldexp(1.0f, -14));
    EXPECT_EQ(EkzHalfFloat::HFtoF(0x3C00), 1.0f);
    EXPECT_EQ(EkzHalfFloat::HFtoF(0xC000), -2.0f);
    // Compared as bits, since -0.0f == 0.0f would let a lost sign pass.
    EXPECT_EQ(BitsOfFloat(EkzHalfFloat::HFtoF(0x8000)), 0x80000000u);
    EXPECT_EQ(BitsOfFloat(EkzHalfFloat::HFtoF(0x7C00)), 0x7F800000u);
    EXPECT_EQ(BitsOfFloat(EkzHalfFloat::HFtoF(0xFC00)), 0xFF800000u);
    // The payload is not carried over: 0x7E00 and 0x7C01 both give the all-ones NaN.
    EXPECT_EQ(BitsOfFloat(EkzHalfFloat::HFtoF(0x7E00)), 0x7FFFFFFFu);
    EXPECT_EQ(BitsOfFloat(EkzHalfFloat::HFtoF(0xFE00)), 0xFFFFFFFFu);
    EXPECT_EQ(BitsOfFloat(EkzHalfFloat::HFtoF(0x7C01)), 0x7FFFFFFFu);
}

TEST(EkzHalfFloat, EveryNonNaNPatternSurvivesTheRoundTrip)
{
    // The counter is wider than 16 bits on purpose. A 16-bit one would wrap from 0xFFFF to 0, and
    // the loop would never end.
    for (uint32_t lPattern = 0; lPattern <= 0xFFFF; ++lPattern)
    {
        // Exponent bits all set with a non-zero mantissa. The infinities 0x7C00 and 0xFC00 have a
        // zero mantissa and so are still checked; the NaNs are left out because they collapse to
        // one pattern per sign.
        const bool lIsNaN = (lPattern & 0x7C00) == 0x7C00 && (lPattern & 0x03FF) != 0;
        if (lIsNaN)
            continue;
        const float lValue = EkzHalfFloat::HFtoF(static_cast<EkzUInt16>(lPattern));
        ASSERT_EQ(EkzHalfFloat::FtoHF(&lValue), lPattern) << std::hex << lPattern;
    }
}

TEST(EkzHalfFloat, ValuesCompareByPattern)
{
    EXPECT_EQ(EkzHalfFloat().internal_value(), 0);
    // As floats these two zeros are equal; as halves their sign bit makes them differ.
    EXPECT_NE(EkzHalfFloat(0.0f), EkzHalfFloat(-0.0f));
    const EkzHalfFloat lNaN(std::nanf(""));
    // The reverse of float behaviour: equal patterns make a NaN equal to its copy.
    EXPECT_EQ(lNaN, EkzHalfFloat(lNaN));
    EXPECT_TRUE(std::isnan(lNaN.value()));

    EkzHalfFloat lValue(1.5f);
    // 1.5 has exponent field 15 (0x3C00) and the top mantissa bit set (0x0200).
    EXPECT_EQ(lValue.internal_value(), 0x3E00);
    EXPECT_EQ(lValue.value(), 1.5f);
    lValue = EkzHalfFloat(-0.5f);
    EXPECT_EQ(lValue.internal_value(), 0xB800);
    static_assert(sizeof(EkzHalfFloat) == 2, "one 16-bit pattern");
}

// ---------------------------------------------------------------------------
// EkzBlob

using EkzBlobTest = LiveBlocks;

TEST_F(EkzBlobTest, SizeZeroOrLessIsEmpty)
{
    for (int lSize : {0, -5})
    {
        const EkzBlob lSized(lSize);
        // The size decides, not the data: a non-null pointer with size 0 or -5 still gives an
        // empty blob.
        const EkzBlob lData("abc", lSize);
        EXPECT_EQ(lSized.Size(), 0);
        EXPECT_EQ(lSized.Access(), nullptr);
        EXPECT_EQ(lData.Size(), 0);
        EXPECT_EQ(lData.Access(), nullptr);
    }
    // Empty blobs take no block at all, not even a counter.
    EXPECT_EQ(Taken(), 0);
    EkzBlob lEmpty;
    // Modify returns null for an empty blob, so a caller must check the size or the pointer before
    // writing.
    EXPECT_EQ(lEmpty.Modify(), nullptr);
    EXPECT_TRUE(EkzBlob() == EkzBlob(-5));
}

TEST_F(EkzBlobTest, CopiesShareTheBufferUntilModified)
{
    {
        EkzBlob lFirst("abc", 3);
        EXPECT_EQ(Live(), 2); // the counter and the bytes
        EkzBlob lSecond(lFirst);
        EkzBlob lThird;
        lThird = lSecond;
        // Copy construction and assignment both only join the share; the count stays at one
        // counter and one buffer.
        EXPECT_EQ(Live(), 2);
        EXPECT_EQ(lSecond.Access(), lFirst.Access());
        EXPECT_EQ(lThird.Access(), lFirst.Access());

        // The third gets a buffer of its own; the other two keep sharing the old bytes.
        char* lOwn = static_cast<char*>(lThird.Modify());
        // Leaving the share took a new counter and a new buffer: 2 + 2 = 4.
        EXPECT_EQ(Live(), 4);
        // Stops here if the buffer were still shared, since the write below would then change the
        // other two blobs.
        ASSERT_NE(lOwn, lFirst.Access());
        lOwn[0] = 'X';
        EXPECT_EQ(std::memcmp(lFirst.Access(), "abc", 3), 0);
        EXPECT_EQ(std::memcmp(lSecond.Access(), "abc", 3), 0);
        EXPECT_EQ(std::memcmp(lThird.Access(), "Xbc", 3), 0);
        EXPECT_EQ(lThird.Size(), 3);

        // A sole owner modifies in place without copying.
        EXPECT_EQ(lThird.Modify(), lOwn);
        void* lSecondOwn = lSecond.Modify();
        EXPECT_EQ(lSecondOwn, lSecond.Access());
        EXPECT_NE(lSecond.Access(), lFirst.Access());
        // Three blobs, now unshared, with two blocks each.
        EXPECT_EQ(Live(), 6);
        // Read before Modify so the two addresses can be compared. The first blob became sole
        // owner when the other two left, without doing anything itself, so Modify must keep its
        // buffer.
        const void* lFirstBytes = lFirst.Access();
        EXPECT_EQ(lFirst.Modify(), lFirstBytes);
        EXPECT_EQ(Live(), 6);
    }
    EXPECT_EQ(Live(), 0);
}

TEST_F(EkzBlobTest, LastReleaseFreesCounterAndBytes)
{
    {
        EkzBlob lFirst(16);
        EXPECT_EQ(lFirst.Size(), 16);
        EkzBlob lSecond(lFirst);
        // Clear gives up only this blob's share; the two blocks live on through lSecond.
        lFirst.Clear();
        EXPECT_EQ(lFirst.Size(), 0);
        EXPECT_EQ(lFirst.Access(), nullptr);
        EXPECT_EQ(Live(), 2);
        // lSecond is the sole owner here, so an assignment that released the old share before
        // taking the new one would free the very bytes it is about to keep.
        lSecond = lSecond; // self-assignment keeps the share
        EXPECT_EQ(Live(), 2);
        EXPECT_EQ(lSecond.Size(), 16);
        // Dropping the last share frees both blocks at once, not at the end of the scope.
        lSecond = EkzBlob();
        EXPECT_EQ(Live(), 0);
    }
    EXPECT_EQ(Live(), 0);
}

TEST_F(EkzBlobTest, AssignTakesAPrivateCopyEvenOfItsOwnBytes)
{
    {
        EkzBlob lBlob("hello", 5);
        EkzBlob lSharer(lBlob);
        // The source lies inside the blob's own buffer, which lSharer holds too. The three bytes
        // go to a new buffer and lSharer keeps all five.
        lBlob.Assign(lBlob.Access(), 3);
        EXPECT_EQ(lBlob.Size(), 3);
        EXPECT_EQ(std::memcmp(lBlob.Access(), "hel", 3), 0);
        EXPECT_NE(lBlob.Access(), lSharer.Access());
        EXPECT_EQ(std::memcmp(lSharer.Access(), "hello", 5), 0);

        // The sole owner's old buffer is freed only after its bytes were copied.
        lSharer.Assign(static_cast<const char*>(lSharer.Access()) + 1, 4);
        EXPECT_EQ(std::memcmp(lSharer.Access(), "ello", 4), 0);
        EXPECT_EQ(Live(), 4);

        // Size 0 empties the blob although the pointer is not null, and gives its two blocks back:
        // 4 - 2 = 2.
        lSharer.Assign("x", 0);
        EXPECT_EQ(lSharer.Size(), 0);
        EXPECT_EQ(lSharer.Access(), nullptr);
        EXPECT_EQ(Live(), 2);
    }
    EXPECT_EQ(Live(), 0);
}

TEST_F(EkzBlobTest, EqualityComparesSizeAndBytes)
{
    EXPECT_TRUE(EkzBlob("abc", 3) == EkzBlob("abc", 3));
    EXPECT_TRUE(EkzBlob("abc", 3) != EkzBlob("abd", 3));
    EXPECT_TRUE(EkzBlob("abc", 3) != EkzBlob("abc", 2));
    EXPECT_TRUE(EkzBlob("abc", 3) != EkzBlob());
    EXPECT_TRUE(EkzBlob() == EkzBlob(0));
    // The temporaries above die at the end of their statements, so no inner scope is needed before
    // counting.
    EXPECT_EQ(Live(), 0);
}

// Cases that run out of memory, through Limit.
class EkzBlobOutOfMemory : public LiveBlocks
{
};

TEST_F(EkzBlobOutOfMemory, FailedConstructionLeavesNoBlock)
{
    // A blob needs two blocks, so a limit of 0 fails the first allocation and a limit of 1 the
    // second. In the second case the block already taken has to be given back.
    for (int lBlocks : {0, 1})
    {
        SCOPED_TRACE(lBlocks);
        Limit(lBlocks);
        EXPECT_THROW(EkzBlob lSized(8), std::bad_alloc);
        // The limit is set again because the construction above may have used up what it allowed.
        Limit(lBlocks);
        EXPECT_THROW(EkzBlob lCopied("abc", 3), std::bad_alloc);
        Unlimit();
        EXPECT_EQ(Live(), 0);
    }
}

TEST_F(EkzBlobOutOfMemory, FailedUnsharingKeepsTheSharedBytes)
{
    {
        EkzBlob lFirst("abc", 3);
        EkzBlob lSecond(lFirst);
        // Both points of failure are tried on the same pair, so the second round also shows that
        // the first left the share intact.
        for (int lBlocks : {0, 1})
        {
            SCOPED_TRACE(lBlocks);
            Limit(lBlocks);
            EXPECT_THROW(lSecond.Modify(), std::bad_alloc);
            Unlimit();
            ASSERT_EQ(lSecond.Size(), 3);
            // The failed call must not have left the old buffer: the same address and still two
            // blocks.
            EXPECT_EQ(lSecond.Access(), lFirst.Access());
            EXPECT_EQ(Live(), 2);
        }
        // Both still share: unsharing now gives the second a copy of its own.
        EXPECT_NE(lSecond.Modify(), lFirst.Access());
        EXPECT_EQ(std::memcmp(lSecond.Access(), "abc", 3), 0);
        EXPECT_EQ(Live(), 4);
    }
    EXPECT_EQ(Live(), 0);
}

// ---------------------------------------------------------------------------
// EkzDateTime

TEST(EkzDateTime, ConstructorKeepsLowBitsAndClearsInvalidValues)
{
    // Fields are checked one by one after narrowing, not against the calendar: 31/02 passes
    // because the day only has to lie in 1 to 31. Month 257 is 0x101 and keeps its low byte 1,
    // while year 40000 turns into 40000 - 65536 = -25536 and is refused.
    const struct
    {
        int mDay, mMonth, mYear, mHour, mMinute, mSecond, mMillisecond;
        const char* mText; // empty: cleared
    } kCases[] = {
        {31, 2, 2021, 0, 0, 0, 0, "31/02/2021 00:00:00.000"},
        {7, 3, 2021, 14, 5, 9, 42, "07/03/2021 14:05:09.042"},
        {1, 257, 2000, 1, 2, 3, 4, "01/01/2000 01:02:03.004"}, // month 257 keeps 1
        {1, 1, 0, 23, 59, 59, 999, "01/01/0000 23:59:59.999"},
        {1, 1, 32767, 0, 0, 0, 0, "01/01/32767 00:00:00.000"},
        {1, 13, 2021, 0, 0, 0, 0, ""},
        {0, 1, 2021, 0, 0, 0, 0, ""},
        {32, 1, 2021, 0, 0, 0, 0, ""},
        {1, 1, 40000, 0, 0, 0, 0, ""}, // a negative 16-bit year
        {1, 1, -1, 0, 0, 0, 0, ""},
        {1, 1, 2021, 24, 0, 0, 0, ""},
        {1, 1, 2021, 0, 60, 0, 0, ""},
        {1, 1, 2021, 0, 0, 60, 0, ""},
        {1, 1, 2021, 0, 0, 0, 1000, ""},
        {1, 1, 2021, 0, 0, 0, -1, ""},
        {1, 1, 2021, 128, 0, 0, 0, ""}, // hour 128 is a negative byte
    };
    for (const auto& lCase : kCases)
    {
        const EkzDateTime lValue(lCase.mDay, lCase.mMonth, lCase.mYear, lCase.mHour, lCase.mMinute,
                                 lCase.mSecond, lCase.mMillisecond);
        SCOPED_TRACE(lCase.mText);
        EXPECT_STREQ(lValue.toString(), lCase.mText);
        // An empty expected text doubles as the mark of a row that must be cleared.
        EXPECT_EQ(lValue.isValid(), lCase.mText[0] != '\0');
        if (!lValue.isValid())
        {
            // Clearing removes the good fields too; nothing of the rejected input remains to make
            // it differ from a default value.
            EXPECT_EQ(lValue, EkzDateTime());
        }
    }
}

TEST(EkzDateTime, ClearedValueIsNotValidAndPrintsNothing)
{
    EkzDateTime lValue;
    EXPECT_FALSE(lValue.isValid());
    EXPECT_STREQ(lValue.toString(), "");
    lValue = EkzDateTime(1, 1, 2000, 1, 1, 1);
    EXPECT_NE(lValue, EkzDateTime());
    lValue.Clear();
    EXPECT_EQ(lValue, EkzDateTime());
    static_assert(sizeof(EkzDateTime) == 10, "seven fields of 16 and 8 bits");
}

TEST(EkzDateTime, TimeNeedsADateFirst)
{
    EkzDateTime lValue;
    lValue.setTime(10, 30, 0);
    EXPECT_EQ(lValue, EkzDateTime());
    // The order matters: the setTime above had no date to attach to and left the value cleared,
    // while the same call after setDate takes effect.
    lValue.setDate(1, 1, 2000);
    lValue.setTime(10, 30, 0);
    EXPECT_STREQ(lValue.toString(), "01/01/2000 10:30:00.000");

    // A bad part clears the whole value, the other part included.
    lValue.setTime(10, 61, 0);
    EXPECT_EQ(lValue, EkzDateTime());
    lValue = EkzDateTime(2, 3, 2004, 5, 6, 7, 8);
    lValue.setDate(2, 0, 2004);
    EXPECT_EQ(lValue, EkzDateTime());
}

TEST(EkzDateTime, ParsesItsOwnTextAndRejectsWhatItCannotStore)
{
    // Blanks are allowed before numbers, and text after the milliseconds is ignored. The year
    // takes at most four digits, so "20203:04" reads as year 2020, hour 3. The part after the
    // point is a count, not a fraction: ".6" means 6 milliseconds.
    const struct
    {
        const char* mInput;
        bool mAccepted;
        const char* mText; // the value afterwards, started from 02/03/2004 05:06:07.008
    } kCases[] = {
        {"25/12/1999 23:59:59.999", true, "25/12/1999 23:59:59.999"},
        {"29/02/2021 10:00:00.000", true, "29/02/2021 10:00:00.000"},
        {"1/2/2020 3:4:5.6", true, "01/02/2020 03:04:05.006"},
        {" 1/ 2/ 2020\t\n3: 4: 5. 6 and more", true, "01/02/2020 03:04:05.006"},
        {"01/02/20203:04:05.006", true, "01/02/2020 03:04:05.006"}, // the blank may match nothing
        {"25/12/1999 23:59:59", false, "02/03/2004 05:06:07.008"},
        {"31/13/1999 23:59:59.000", false, "02/03/2004 05:06:07.008"},
        {"-1/12/1999 23:59:59.000", false, "02/03/2004 05:06:07.008"},
        {"25-12-1999 23:59:59.000", false, "02/03/2004 05:06:07.008"},
        {"", false, "02/03/2004 05:06:07.008"},
        {"12/12/12345 00:00:00.000", false, "02/03/2004 05:06:07.008"},
    };
    for (const auto& lCase : kCases)
    {
        SCOPED_TRACE(lCase.mInput);
        // A new, fully set value for each row, so that a rejected text can be seen to leave all
        // fields as they were.
        EkzDateTime lValue(2, 3, 2004, 5, 6, 7, 8);
        EXPECT_EQ(lValue.fromString(lCase.mInput), lCase.mAccepted);
        EXPECT_STREQ(lValue.toString(), lCase.mText);
    }
    EkzDateTime lValue(2, 3, 2004, 5, 6, 7, 8);
    EXPECT_FALSE(lValue.fromString(nullptr));
    EXPECT_STREQ(lValue.toString(), "02/03/2004 05:06:07.008");
}

TEST(EkzDateTime, FiveDigitYearPrintsButDoesNotReadBack)
{
    const EkzDateTime lValue(1, 1, 12345, 0, 0, 0);
    EXPECT_STREQ(lValue.toString(), "01/01/12345 00:00:00.000");
    EkzDateTime lParsed;
    // The reader takes 1234 as the year and 5 as the hour, then meets a blank where a colon must
    // stand. Text therefore reads back only for years up to 9999.
    EXPECT_FALSE(lParsed.fromString(lValue.toString()));
    EXPECT_EQ(lParsed, EkzDateTime());
}

TEST(EkzDateTime, CurrentDateTimeIsGreenwichTimeWhateverTheTimeZone)
{
    // The sign in a POSIX TZ value counts westward, so "UTC-14" is 14 hours ahead of Greenwich.
    // tzset makes the C library pick up the change.
    setenv("TZ", "UTC-14", 1); // far from UTC, so local and Greenwich time differ
    tzset();
    const time_t lBefore = std::time(nullptr);
    const EkzDateTime lNow = EkzDateTime::currentDateTimeGMT();
    const time_t lAfter = std::time(nullptr);
    ASSERT_TRUE(lNow.isValid());

    // The clock may tick between the calls; the value matches one side of it.
    bool lMatched = false;
    for (time_t lSeconds : {lBefore, lAfter})
    {
        struct tm lUtc;
        ASSERT_NE(gmtime_r(&lSeconds, &lUtc), nullptr);
        // tm_mon counts from 0 and tm_year from 1900. The expected milliseconds are 0, so the
        // value under test must hold whole seconds.
        const EkzDateTime lExpected(lUtc.tm_mday, lUtc.tm_mon + 1, lUtc.tm_year + 1900, lUtc.tm_hour,
                                    lUtc.tm_min, lUtc.tm_sec, 0);
        lMatched = lMatched || lExpected == lNow;
    }
    EXPECT_TRUE(lMatched) << lNow.toString().Buffer();
}

// ---------------------------------------------------------------------------
// EkzDistance

TEST(EkzDistance, UnitNamesMatchWholeTextIgnoringCase)
{
    // The whole text must match: the prefix "met" and "metres " with its trailing blank both fall
    // back to centimetres, without any sign of failure to the caller.
    const struct
    {
        const char* mName;
        const EkzSystemUnit* mUnit;
    } kCases[] = {
        {"mm", &EkzSystemUnit::mm},
        {"Millimetres", &EkzSystemUnit::mm},
        {"CM", &EkzSystemUnit::cm},
        {"centimeter", &EkzSystemUnit::cm},
        {"decimetres", &EkzSystemUnit::dm},
        {"METRES", &EkzSystemUnit::m},
        {"m", &EkzSystemUnit::m},
        {"Kilometer", &EkzSystemUnit::km},
        {"in", &EkzSystemUnit::Inch},
        {"\"", &EkzSystemUnit::Inch},
        {"Inches", &EkzSystemUnit::Inch},
        {"ft", &EkzSystemUnit::Foot},
        {"'", &EkzSystemUnit::Foot},
        {"FEET", &EkzSystemUnit::Foot},
        {"yards", &EkzSystemUnit::Yard},
        {"Mi", &EkzSystemUnit::Mile},
        {"miles", &EkzSystemUnit::Mile},
        // Not in the table: the default centimetre.
        {"furlong", &EkzSystemUnit::cm},
        {"met", &EkzSystemUnit::cm},
        {"metres ", &EkzSystemUnit::cm},
        {"", &EkzSystemUnit::cm},
        {"yds", &EkzSystemUnit::cm},
    };
    for (const auto& lCase : kCases)
    {
        SCOPED_TRACE(lCase.mName);
        const EkzDistance lDistance(3.0f, lCase.mName);
        EXPECT_EQ(lDistance.value(), 3.0f);
        EXPECT_EQ(lDistance.unit().GetScaleFactor(), lCase.mUnit->GetScaleFactor());
        EXPECT_EQ(lDistance.unit().GetMultiplier(), 1.0);
    }
    // A null name is treated like an unknown one.
    EXPECT_TRUE(EkzDistance(3.0f, static_cast<const char*>(nullptr)).unit() == EkzSystemUnit::cm);
}

TEST(EkzDistance, UnitNameIsTheAbbreviation)
{
    EXPECT_STREQ(EkzDistance().unitName(), "cm");
    // The unknown name is not kept; the distance reports the unit it fell back to.
    EXPECT_STREQ(EkzDistance(3.0f, "furlong").unitName(), "cm");
    EXPECT_STREQ(EkzDistance(3.0f, "METRES").unitName(), "m");
    EXPECT_STREQ(EkzDistance(3.0f, "\"").unitName(), "in");
    // The scale of 100 is that of the metre, but the multiplier 2 keeps the unit from being taken
    // for it.
    EXPECT_STREQ(EkzDistance(3.0f, EkzSystemUnit(100.0, 2.0)).unitName(), "custom unit");
}

TEST(EkzDistance, ConvertsThroughDoublePrecision)
{
    EXPECT_EQ(EkzDistance(12.0f, "in").internalValue(), 12.0f);
    EXPECT_EQ(EkzDistance(1.0f, "ft").valueAs(EkzSystemUnit::Inch), 12.0f);
    // The internal unit is the inch: 1 m is 100 / 2.54. The expected number is worked out in
    // double and rounded to float once, since the comparison is exact.
    EXPECT_EQ(EkzDistance(1.0f, "m").internalValue(), static_cast<float>(100.0 / 2.54));
    EXPECT_EQ(EkzDistance(2.5f, "km").valueAs(EkzSystemUnit::m), 2500.0f);
    EXPECT_EQ(EkzDistance().value(), 0.0f);
}

TEST(EkzDistance, EqualityNeedsEqualValuesAndUnits)
{
    // Unit scales are compared with a small tolerance: 100.0000005 still counts as a metre.
    EXPECT_TRUE(EkzDistance(3.0f, "m") == EkzDistance(3.0f, EkzSystemUnit(100.0000005)));
    // The same length, yet unequal: nothing is converted before comparing.
    EXPECT_TRUE(EkzDistance(3.0f, "m") != EkzDistance(300.0f, "cm"));
    EXPECT_TRUE(EkzDistance(3.0f, "m") != EkzDistance(3.0f, EkzSystemUnit(100.0, 2.0)));
    const EkzDistance lNaN(std::nanf(""), EkzSystemUnit::m);
    EXPECT_FALSE(lNaN == lNaN);
    EkzDistance lCopy;
    lCopy = EkzDistance(4.0f, EkzSystemUnit(7.0, 3.0));
    EXPECT_EQ(lCopy.value(), 4.0f);
    EXPECT_EQ(lCopy.unit().GetMultiplier(), 3.0);
    // 4 bytes of float, 4 of padding to align the doubles, and 16 for the unit.
    static_assert(sizeof(EkzDistance) == 24, "a float and a unit of two doubles");
}

// ---------------------------------------------------------------------------
// Per-type services

TEST(EkzTypeServices, SizesAndComponentCountsByType)
{
    // The size is that of the stored object, not of what it owns: a string takes 8 bytes whatever
    // its text. Types that are not plain numbers report 0 components. Numbers without a type give
    // 0 for both, and negative ones are not refused as a group, since eEkzEnumM has a size.
    const struct
    {
        int mType;
        size_t mSize;
        int mComponents;
    } kCases[] = {
        {-18, 0, 0},
        {eEkzEnumM, 4, 1},
        {-16, 0, 0},
        {-1, 0, 0},
        {eEkzUndefined, 0, 0},
        {eEkzChar, 1, 1},
        {eEkzUChar, 1, 1},
        {eEkzShort, 2, 1},
        {eEkzUShort, 2, 1},
        {eEkzUInt, 4, 1},
        {eEkzLongLong, 8, 1},
        {eEkzULongLong, 8, 1},
        {eEkzHalfFloat, 2, 1},
        {eEkzBool, 1, 1},
        {eEkzInt, 4, 1},
        {eEkzFloat, 4, 1},
        {eEkzDouble, 8, 1},
        {eEkzDouble2, 16, 2},
        {eEkzDouble3, 24, 3},
        {eEkzDouble4, 32, 4},
        {eEkzDouble4x4, 128, 16},
        {eEkzEnum, 4, 1},
        {eEkzString, 8, 0},
        {eEkzTime, 8, 0},
        {eEkzReference, 8, 0},
        {eEkzBlob, 24, 0},
        {eEkzDistance, 24, 0},
        {eEkzDateTime, 10, 0},
        {eEkzTypeCount, 0, 0},
        {1000, 0, 0},
        {-1000, 0, 0},
    };
    for (const auto& lCase : kCases)
    {
        const EEkzType lType = static_cast<EEkzType>(lCase.mType);
        EXPECT_EQ(EkzTypeSizeOf(lType), lCase.mSize) << lCase.mType;
        EXPECT_EQ(EkzTypeComponentCount(lType), lCase.mComponents) << lCase.mType;
    }
}

using EkzTypeStorage = LiveBlocks;

TEST_F(EkzTypeStorage, AllocatesTheZeroValueOfEveryType)
{
    // The range runs past both ends of the type numbers, so refusal is tested along with
    // allocation.
    for (int lType = -20; lType <= 30; ++lType)
    {
        SCOPED_TRACE(lType);
        const EEkzType lEType = static_cast<EEkzType>(lType);
        void* lBlock = EkzTypeAllocate(lEType);
        const bool lHasValue = lType == eEkzEnumM || (lType >= eEkzChar && lType <= eEkzDateTime);
        ASSERT_EQ(lBlock != nullptr, lHasValue);
        // The result tells whether the type has a value, not whether something was freed: types
        // without one get a null block here and return false.
        EXPECT_EQ(EkzTypeDeallocate(lEType, lBlock), lHasValue);
        if (!lHasValue)
            continue;
        // The zero value compares equal to a zeroed or default-built value.
        switch (lEType)
        {
        // These hold objects whose default state need not be zero bytes, so they are left out of
        // the byte comparison.
        case eEkzString:
        case eEkzBlob:
        case eEkzDistance:
        case eEkzDateTime:
        case eEkzReference:
            break;
        default:
        {
            void* lZero = EkzTypeAllocate(lEType);
            // 128 bytes cover the largest type compared here, the 4x4 matrix of 16 doubles.
            unsigned char lBytes[128] = {};
            EXPECT_EQ(std::memcmp(lZero, lBytes, EkzTypeSizeOf(lEType)), 0);
            EkzTypeDeallocate(lEType, lZero);
        }
        }
    }
    EXPECT_EQ(Live(), 0);

    void* lString = EkzTypeAllocate(eEkzString);
    EXPECT_STREQ(*static_cast<EkzString*>(lString), "");
    *static_cast<EkzString*>(lString) = "a text long enough to need a block";
    void* lBlob = EkzTypeAllocate(eEkzBlob);
    EXPECT_EQ(static_cast<EkzBlob*>(lBlob)->Size(), 0);
    // The blob now owns a counter and a buffer besides the block it lives in. Freeing only that
    // block would leave two behind for the Live() check to find.
    static_cast<EkzBlob*>(lBlob)->Assign("xyz", 3);
    void* lDistance = EkzTypeAllocate(eEkzDistance);
    // The zero distance has a unit of scale 1 and multiplier 1, so it is not all zero bytes.
    EXPECT_TRUE(*static_cast<EkzDistance*>(lDistance) == EkzDistance(0.0f, EkzSystemUnit(1.0, 1.0)));
    void* lDate = EkzTypeAllocate(eEkzDateTime);
    EXPECT_EQ(*static_cast<EkzDateTime*>(lDate), EkzDateTime());
    // Releasing destroys what the values hold, not only the blocks.
    EXPECT_TRUE(EkzTypeDeallocate(eEkzString, lString));
    EXPECT_TRUE(EkzTypeDeallocate(eEkzBlob, lBlob));
    EXPECT_TRUE(EkzTypeDeallocate(eEkzDistance, lDistance));
    EXPECT_TRUE(EkzTypeDeallocate(eEkzDateTime, lDate));
    EXPECT_EQ(Live(), 0);
    // A null block is accepted for a type that has a value.
    EXPECT_TRUE(EkzTypeDeallocate(eEkzDouble, nullptr));
}

TEST_F(EkzTypeStorage, EightByteStorageHoldsSmallValuesInPlace)
{
    alignas(8) unsigned char lBuffer[8];
    // The same 8 bytes are either the value itself or a pointer to a block that holds it,
    // depending on whether the type fits the size passed.
    void*& lStorage = *reinterpret_cast<void**>(lBuffer);

    // The fill makes visible which bytes the allocation writes.
    std::memset(lBuffer, 0xAB, sizeof(lBuffer));
    ASSERT_TRUE(EkzTypeAllocate(eEkzString, lStorage, 8));
    EXPECT_EQ(Taken(), 0);
    EkzString& lString = *reinterpret_cast<EkzString*>(lBuffer);
    EXPECT_STREQ(lString, "");
    lString = "in place";
    // A value held in place still needs its release: the string owns the block of its text.
    EXPECT_TRUE(EkzTypeDeallocate(eEkzString, lStorage, 8));
    EXPECT_EQ(Live(), 0);

    std::memset(lBuffer, 0xAB, sizeof(lBuffer));
    ASSERT_TRUE(EkzTypeAllocate(eEkzDouble, lStorage, 8));
    // This one block was taken by the string's text above; the double added none.
    EXPECT_EQ(Taken(), 1);
    double lDouble;
    std::memcpy(&lDouble, lBuffer, sizeof(lDouble));
    EXPECT_EQ(lDouble, 0.0);
    EXPECT_TRUE(EkzTypeDeallocate(eEkzDouble, lStorage, 8));

    // Only the bytes of the type are zeroed.
    std::memset(lBuffer, 0xAB, sizeof(lBuffer));
    ASSERT_TRUE(EkzTypeAllocate(eEkzShort, lStorage, 8));
    EXPECT_EQ(lBuffer[0], 0);
    EXPECT_EQ(lBuffer[1], 0);
    EXPECT_EQ(lBuffer[2], 0xAB);

    // At 16 bytes the pair does not fit, so the storage now holds a pointer to a block and is read
    // through it below.
    ASSERT_TRUE(EkzTypeAllocate(eEkzDouble2, lStorage, 8));
    EXPECT_EQ(Live(), 1);
    const double* lPair = static_cast<const double*>(lStorage);
    EXPECT_EQ(lPair[0], 0.0);
    EXPECT_EQ(lPair[1], 0.0);
    EXPECT_TRUE(EkzTypeDeallocate(eEkzDouble2, lStorage, 8));
    EXPECT_EQ(Live(), 0);

    ASSERT_TRUE(EkzTypeAllocate(eEkzBlob, lStorage, 8));
    static_cast<EkzBlob*>(lStorage)->Assign("data", 4);
    // The blob object of 24 bytes, its counter and its bytes.
    EXPECT_EQ(Live(), 3);
    // The size must be the one given on allocation, because it decides whether the storage is read
    // as a value or as a pointer.
    EXPECT_TRUE(EkzTypeDeallocate(eEkzBlob, lStorage, 8));
    EXPECT_EQ(Live(), 0);
}

TEST_F(EkzTypeStorage, TypesWithoutValueAreRefused)
{
    alignas(8) unsigned char lBuffer[8];
    std::memset(lBuffer, 0xAB, sizeof(lBuffer));
    void*& lStorage = *reinterpret_cast<void**>(lBuffer);
    for (int lType : {int(eEkzUndefined), -1, -16, -18, int(eEkzTypeCount), 99})
    {
        SCOPED_TRACE(lType);
        const EEkzType lEType = static_cast<EEkzType>(lType);
        EXPECT_FALSE(EkzTypeAllocate(lEType, lStorage, 8));
        EXPECT_FALSE(EkzTypeDeallocate(lEType, lStorage, 8));
        EXPECT_EQ(EkzTypeAllocate(lEType), nullptr);
        EXPECT_FALSE(EkzTypeDeallocate(lEType, nullptr));
        // The first and last bytes stand for the whole buffer: a refusal must not write to the
        // storage.
        EXPECT_EQ(lBuffer[0], 0xAB);
        EXPECT_EQ(lBuffer[7], 0xAB);
    }
    EXPECT_EQ(Taken(), 0);
}

TEST(EkzTypeCompare, ComparesEachTypeExactly)
{
    const double lNaN = std::nan("");
    const double lPlusZero = 0.0, lMinusZero = -0.0, lOne = 1.0;
    // Both arguments are the same address, so a shortcut on equal pointers or equal bytes would
    // give the wrong answer here.
    EXPECT_FALSE(EkzTypeCompare(&lNaN, &lNaN, eEkzDouble));
    EXPECT_TRUE(EkzTypeCompare(&lPlusZero, &lMinusZero, eEkzDouble));
    EXPECT_FALSE(EkzTypeCompare(&lPlusZero, &lOne, eEkzDouble));
    const float lFloatNaN = std::nanf(""), lFloatZero = 0.0f, lFloatMinusZero = -0.0f;
    EXPECT_FALSE(EkzTypeCompare(&lFloatNaN, &lFloatNaN, eEkzFloat));
    EXPECT_TRUE(EkzTypeCompare(&lFloatZero, &lFloatMinusZero, eEkzFloat));

    // Half floats by pattern: the zeros differ.
    const EkzHalfFloat lHalfZero(0.0f), lHalfMinusZero(-0.0f);
    EXPECT_FALSE(EkzTypeCompare(&lHalfZero, &lHalfMinusZero, eEkzHalfFloat));
    EXPECT_TRUE(EkzTypeCompare(&lHalfZero, &lHalfZero, eEkzHalfFloat));

    // Integers compare only the bytes of their width.
    const long long lA = 0x1111111100000005LL, lB = 0x2222222200000005LL;
    EXPECT_TRUE(EkzTypeCompare(&lA, &lB, eEkzInt));
    EXPECT_TRUE(EkzTypeCompare(&lA, &lB, eEkzEnumM));
    EXPECT_TRUE(EkzTypeCompare(&lA, &lB, eEkzChar));
    EXPECT_TRUE(EkzTypeCompare(&lA, &lB, eEkzUShort));
    EXPECT_FALSE(EkzTypeCompare(&lA, &lB, eEkzLongLong));
    EXPECT_FALSE(EkzTypeCompare(&lA, &lB, eEkzTime));

    // The gap of 0.0000001 would pass the tolerance of EkzColor; vectors compared by type have
    // none.
    const EkzDouble3 lVector(1.0, 2.0, 3.0), lNear(1.0, 2.0, 3.0000001);
    EXPECT_FALSE(EkzTypeCompare(&lVector, &lNear, eEkzDouble3));
    EXPECT_TRUE(EkzTypeCompare(&lVector, &lVector, eEkzDouble3));
    EkzDouble4x4 lMatrix, lOther;
    EXPECT_TRUE(EkzTypeCompare(&lMatrix, &lOther, eEkzDouble4x4));
    // Changes the last of the 16 elements, so a comparison that stopped early would miss it.
    lOther[3][3] = 1.0;
    EXPECT_FALSE(EkzTypeCompare(&lMatrix, &lOther, eEkzDouble4x4));

    void* lPointer = &lMatrix;
    // References never compare equal here, not even one with itself.
    EXPECT_FALSE(EkzTypeCompare(&lPointer, &lPointer, eEkzReference));
    EXPECT_FALSE(EkzTypeCompare(&lOne, &lOne, eEkzUndefined));
    EXPECT_FALSE(EkzTypeCompare(&lOne, &lOne, static_cast<EEkzType>(-3)));
    EXPECT_FALSE(EkzTypeCompare(&lOne, &lOne, eEkzTypeCount));

    const EkzString lText("abc"), lSame("abc"), lOtherText("abd");
    EXPECT_TRUE(EkzTypeCompare(&lText, &lSame, eEkzString));
    EXPECT_FALSE(EkzTypeCompare(&lText, &lOtherText, eEkzString));
    const EkzBlob lBlob("ab", 2), lSameBlob("ab", 2);
    EXPECT_TRUE(EkzTypeCompare(&lBlob, &lSameBlob, eEkzBlob));
    const EkzDistance lMetre(1.0f, "m"), lCentimetre(1.0f, "cm");
    // Equal numbers in different units are different values.
    EXPECT_FALSE(EkzTypeCompare(&lMetre, &lCentimetre, eEkzDistance));
    const EkzDateTime lDate(1, 1, 2000, 0, 0, 0), lSameDate(1, 1, 2000, 0, 0, 0);
    EXPECT_TRUE(EkzTypeCompare(&lDate, &lSameDate, eEkzDateTime));
}

// ---------------------------------------------------------------------------
// Free helpers

TEST(EkzSprintf, CutsToTheBufferAndReportsTheFullLength)
{
    char lBuffer[8];
    std::memset(lBuffer, 'x', sizeof(lBuffer));
    // Room for 4 means three digits and the terminator. The result is the length of the full text,
    // so a result not below the size tells the caller that the text was cut.
    EXPECT_EQ(EKZSDK_sprintf(lBuffer, 4, "%d", 123456), 6);
    EXPECT_STREQ(lBuffer, "123");
    EXPECT_EQ(lBuffer[4], 'x');

    std::memset(lBuffer, 'x', sizeof(lBuffer));
    // With size 0 nothing is written, not even a terminator.
    EXPECT_EQ(EKZSDK_sprintf(lBuffer, 0, "%s", "abc"), 3);
    EXPECT_EQ(lBuffer[0], 'x');
    // A null buffer with size 0 serves to measure the text before making room for it.
    EXPECT_EQ(EKZSDK_sprintf(nullptr, 0, "%d", 42), 2);

    EXPECT_EQ(EKZSDK_sprintf(lBuffer, sizeof(lBuffer), "%s-%d", "ab", 7), 4);
    EXPECT_STREQ(lBuffer, "ab-7");
    // Size 1 leaves room for the terminator alone.
    EXPECT_EQ(EKZSDK_sprintf(lBuffer, 1, "abc"), 3);
    EXPECT_EQ(lBuffer[0], '\0');
}

TEST(EkzDowncastToInt, KeepsOnlyValuesThatFit)
{
    EXPECT_EQ(downcast_to_int(2147483647LL), 2147483647);
    // One past the largest int gives 0, not the nearest limit, so a caller cannot tell this from a
    // real 0.
    EXPECT_EQ(downcast_to_int(2147483648LL), 0);
    // Written as a subtraction because 2147483648 does not fit an int, so the minimum cannot be a
    // plain negated int literal.
    EXPECT_EQ(downcast_to_int(-2147483648LL), -2147483647 - 1);
    EXPECT_EQ(downcast_to_int(-2147483649LL), 0);
    EXPECT_EQ(downcast_to_int(12), 12);
    // The low 32 bits are 5; the 0 shows that the range is checked and the value not merely cut.
    EXPECT_EQ(downcast_to_int(0x100000005LL), 0);
}
