/*
 * Checks property flags, reference-counted value cells and the conversions between property types
 * against literal bits, numbers and texts. The flag tests follow two words, one of values and one
 * of a mask that says which bits override the parent. The cell tests use a fixture whose Live()
 * count shows whether the blocks behind a cell are given back. The conversion tests first walk
 * each pair of listed types against an expected table, then check the converted values.
 * Destinations often start from a marker value, so a copy that wrote nothing, or a refusal that
 * wrote something, shows up.
 */
#include "ekzsdk/core/ekzpropertydef.h"

#include "ekzsdk/core/base/ekztime.h"

#include "core/liveblocks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <set>
#include <string>

typedef EkzPropertyFlags Flags;

namespace
{
// The | of two enumerators yields a plain integer, which C++ does not turn back into the enum by
// itself. Combined flags therefore go through this cast before they reach a parameter of the enum
// type.
Flags::EFlags F(unsigned pBits)
{
    return static_cast<Flags::EFlags>(pBits);
}
} // namespace

// ---------------------------------------------------------------------------
// EkzPropertyFlags

TEST(EkzPropertyFlags, CombinedFlagsCoverTheirBits)
{
    // 1920 is 128 + 256 + 512 + 1024, bits 7 to 10, and 30720 is 2048 + 4096 + 8192 + 16384, bits
    // 11 to 14: one bit for each of four components.
    static_assert(Flags::eLockedAll == 1920 && Flags::eMutedAll == 30720, "per-component bits");
    static_assert(Flags::eCtrlFlags == 32767 && Flags::eUIFlags == 8355840, "bits 0-14 and 15-22");
    // 8388607 is 2^23 - 1, so the control bits 0 to 14 and the UI bits 15 to 22 fill the word up
    // to bit 22 with no gap.
    static_assert(Flags::eAllFlags == 8388607 && Flags::eFlagCount == 23, "23 flag bits");
    static_assert(Flags::eLockedMember0 == 1 << Flags::sLockedMembersBitOffset, "locked bits at 7");
    static_assert(Flags::eMutedMember0 == 1 << Flags::sMutedMembersBitOffset, "muted bits at 11");
    static_assert(Flags::eUIHidden == 4194304 && Flags::eUIDisabled == 32768, "UI bits");
    static_assert(sizeof(EkzPropertyFlags) == 8, "two 32-bit words");
}

// Flags passed to the constructor go into both words, so each one set there also counts as
// overriding the parent. A default object has both words at zero and overrides nothing.
TEST(EkzPropertyFlags, ConstructedFlagsAreSetAndMasked)
{
    const Flags lNone;
    EXPECT_EQ(lNone.GetFlags(), Flags::eNone);
    EXPECT_EQ(lNone.GetMask(), Flags::eNone);

    const Flags lFlags(F(Flags::eAnimatable | Flags::eHidden));
    EXPECT_EQ(lFlags.GetFlags(), Flags::eAnimatable | Flags::eHidden);
    EXPECT_EQ(lFlags.GetMask(), Flags::eAnimatable | Flags::eHidden);

    // Clone gives an empty object, not a copy: neither the values nor the mask of lFlags come
    // across.
    const Flags lClone = lFlags.Clone(nullptr);
    EXPECT_EQ(lClone.GetFlags(), Flags::eNone);
    EXPECT_EQ(lClone.GetMask(), Flags::eNone);
}

TEST(EkzPropertyFlags, SetFlagsReplacesMaskedBitsAndAddsTheOthers)
{
    Flags lFlags(F(Flags::eAnimatable | Flags::eStatic));
    // The mask comes first, the values second. Bits in the mask are cleared and then take the new
    // values, so a masked eAnimatable with eNone switches that flag off, while eStatic, outside
    // the mask, stays. The call's mask is added to the stored one and does not replace it.
    EXPECT_TRUE(lFlags.SetFlags(Flags::eAnimatable, Flags::eNone));
    EXPECT_EQ(lFlags.GetFlags(), Flags::eStatic);
    EXPECT_EQ(lFlags.GetMask(), Flags::eAnimatable | Flags::eStatic);

    // Bits of the flags outside the mask are set too, but not masked.
    EXPECT_TRUE(lFlags.SetFlags(Flags::eHidden, F(Flags::eHidden | Flags::eUIGroup)));
    EXPECT_EQ(lFlags.GetFlags(), Flags::eStatic | Flags::eHidden | Flags::eUIGroup);
    EXPECT_EQ(lFlags.GetMask(), Flags::eAnimatable | Flags::eStatic | Flags::eHidden);
}

TEST(EkzPropertyFlags, ModifyFlagsSetsOrClearsAndMasks)
{
    Flags lFlags;
    EXPECT_TRUE(lFlags.ModifyFlags(F(Flags::eAnimated | Flags::eImported), true));
    EXPECT_EQ(lFlags.GetFlags(), Flags::eAnimated | Flags::eImported);
    // Clearing a flag still leaves its mask bit set. The entry now says "not animated" by its own
    // choice, which differs from having no say and taking the parent's value.
    EXPECT_TRUE(lFlags.ModifyFlags(Flags::eAnimated, false));
    EXPECT_EQ(lFlags.GetFlags(), Flags::eImported);
    EXPECT_EQ(lFlags.GetMask(), Flags::eAnimated | Flags::eImported);
}

// The merged result is the inherited word without the masked bits, joined with the entry's own
// flags. In the first row the entry masks eHidden with value 0, so the parent's eHidden is dropped
// and only eAnimatable is left. With an empty mask and no flags the parent's word passes through
// unchanged.
TEST(EkzPropertyFlags, MergingTakesMaskedBitsFromTheEntry)
{
    const struct
    {
        unsigned mFlagData, mMaskData, mInherited, mMerged;
    } kCases[] = {
        {0, Flags::eHidden, Flags::eAnimatable | Flags::eHidden, Flags::eAnimatable},
        {Flags::eHidden, Flags::eHidden, Flags::eAnimatable, Flags::eAnimatable | Flags::eHidden},
        {0, 0, Flags::eAllFlags, Flags::eAllFlags},
        {Flags::eStatic, Flags::eAllFlags, Flags::eAllFlags, Flags::eStatic},
        // An unmasked set bit still shows, whatever the parent says.
        {Flags::eUIPanel, 0, 0, Flags::eUIPanel},
    };
    for (const auto& lCase : kCases)
    {
        Flags lFlags;
        lFlags.SetFlags(F(lCase.mMaskData), F(lCase.mFlagData));
        // Only the eUIPanel row has a flag outside its mask, and it skips this check. For the
        // other rows the stored mask must be the one handed in, since the object started empty.
        if ((lCase.mFlagData & ~lCase.mMaskData) == 0)
        {
            EXPECT_EQ(lFlags.GetMask(), lCase.mMaskData);
        }
        EXPECT_EQ(static_cast<unsigned>(lFlags.GetMergedFlags(F(lCase.mInherited))), lCase.mMerged)
            << lCase.mFlagData << " " << lCase.mMaskData << " " << lCase.mInherited;
    }
}

TEST(EkzPropertyFlags, OneMaskedBitMakesTheFlagsOverridden)
{
    Flags lFlags;
    lFlags.SetMask(Flags::eHidden);
    // One masked bit among those asked about is enough for eOverride, even though eAnimatable
    // itself is inherited. Asking about no flag at all gives eInherit, because nothing can overlap
    // the mask.
    EXPECT_EQ(lFlags.GetFlagsInheritType(F(Flags::eAnimatable | Flags::eHidden)), Flags::eOverride);
    EXPECT_EQ(lFlags.GetFlagsInheritType(Flags::eAnimatable), Flags::eInherit);
    EXPECT_EQ(lFlags.GetFlagsInheritType(Flags::eNone), Flags::eInherit);

    // SetMask adds bits to the mask and UnsetMask takes bits away. Unsetting eUIGroup, which was
    // never masked, changes nothing and the call still succeeds.
    EXPECT_TRUE(lFlags.SetMask(Flags::eStatic));
    EXPECT_EQ(lFlags.GetMask(), Flags::eHidden | Flags::eStatic);
    EXPECT_TRUE(lFlags.UnsetMask(F(Flags::eHidden | Flags::eUIGroup)));
    EXPECT_EQ(lFlags.GetMask(), Flags::eStatic);
    EXPECT_EQ(lFlags.GetFlagsInheritType(Flags::eHidden), Flags::eInherit);
}

TEST(EkzPropertyFlags, EqualComparesOnlyTheAskedFlagValues)
{
    const Flags lA(F(Flags::eAnimatable | Flags::eHidden));
    Flags lB;
    // The mask here is eNone, so lB holds values for eAnimatable and eStatic without overriding
    // either. This gives two objects whose values partly agree while their masks differ.
    lB.SetFlags(Flags::eNone, F(Flags::eAnimatable | Flags::eStatic));
    EXPECT_TRUE(lA.Equal(lB, Flags::eAnimatable)); // masks differ, values agree
    EXPECT_FALSE(lA.Equal(lB, Flags::eHidden));
    EXPECT_FALSE(lA.Equal(lB, F(Flags::eAnimatable | Flags::eStatic)));
    // With no flag to compare there is nothing to differ in, so any two objects count as equal.
    EXPECT_TRUE(lA.Equal(lB, Flags::eNone));
}

TEST(EkzPropertyFlags, WordsKeepBitsBeyondTheKnownFlags)
{
    // Callers and files may hand in any 32-bit word; every bit is kept and merged.
    const unsigned lHigh = 0x80800000u;
    Flags lFlags(F(lHigh | Flags::eStatic));
    EXPECT_EQ(static_cast<unsigned>(lFlags.GetFlags()), lHigh | Flags::eStatic);
    EXPECT_EQ(static_cast<unsigned>(lFlags.GetMask()), lHigh | Flags::eStatic);
    // The entry masks and sets bits 31, 23 and eStatic, and the remaining bits come from the
    // all-ones parent, so the result is all ones. After ModifyFlags clears the two high bits they
    // stay masked, and the same merge gives everything except them.
    EXPECT_EQ(static_cast<unsigned>(lFlags.GetMergedFlags(F(0xFFFFFFFFu))), 0xFFFFFFFFu);
    EXPECT_TRUE(lFlags.ModifyFlags(F(lHigh), false));
    EXPECT_EQ(static_cast<unsigned>(lFlags.GetMergedFlags(F(0xFFFFFFFFu))), ~lHigh);
    EXPECT_EQ(lFlags.GetFlagsInheritType(F(0x80000000u)), Flags::eOverride);
    EXPECT_TRUE(lFlags.UnsetMask(F(lHigh)));
    EXPECT_EQ(lFlags.GetFlagsInheritType(F(0x80000000u)), Flags::eInherit);
}

// ---------------------------------------------------------------------------
// EkzPropertyValue

using EkzPropertyValueTest = LiveBlocks;

TEST_F(EkzPropertyValueTest, HoldsAndConvertsItsValue)
{
    const double lInitial = 2.5;
    EkzPropertyValue lValue(&lInitial, eEkzDouble);
    EXPECT_EQ(lValue.GetRef(), 0);
    EXPECT_EQ(lValue.GetSizeOf(), 8u);
    EXPECT_EQ(lValue.GetComponentCount(), 1);

    EkzString lText;
    EXPECT_TRUE(lValue.Get(&lText, eEkzString));
    EXPECT_STREQ(lText, "2.500000");
    int lInt = 7;
    EXPECT_TRUE(lValue.Get(&lInt, eEkzInt));
    EXPECT_EQ(lInt, 2);

    const EkzString lNew("-4.25");
    EXPECT_TRUE(lValue.Set(&lNew, eEkzString));
    double lRead = 0.0;
    EXPECT_TRUE(lValue.Get(&lRead, eEkzDouble));
    EXPECT_EQ(lRead, -4.25);

    // A refused conversion leaves both sides alone.
    float lFloat = 9.0f;
    // Refused because of the pair of types: a date-time converts only to text or to another
    // date-time, and this cell holds a double.
    EXPECT_FALSE(lValue.Set(&lNew, eEkzDateTime));
    EkzDouble4 lVector(1.0);
    // A double spreads into two or three components, but there is no rule for four, so the vector
    // keeps its 1.0 values.
    EXPECT_FALSE(lValue.Get(&lVector, eEkzDouble4));
    EXPECT_EQ(lVector, EkzDouble4(1.0));
    EXPECT_TRUE(lValue.Get(&lFloat, eEkzFloat));
    EXPECT_EQ(lFloat, -4.25f);
}

// Values of up to eight bytes sit inside the cell, which is then the only block. Wider ones need a
// second block, and both must go when the cell does. An EkzString needs no extra block here
// because it is created without a value and so has no text to store.
TEST_F(EkzPropertyValueTest, LargeValuesLiveInABlockOfTheirOwn)
{
    const struct
    {
        EEkzType mType;
        int mBlocks; // beside the cell
    } kCases[] = {
        {eEkzBool, 0},    {eEkzDouble, 0},    {eEkzTime, 0}, {eEkzString, 0},   {eEkzUndefined, 0},
        {eEkzDouble2, 1}, {eEkzDouble4x4, 1}, {eEkzBlob, 1}, {eEkzDistance, 1}, {eEkzDateTime, 1},
    };
    for (const auto& lCase : kCases)
    {
        SCOPED_TRACE(lCase.mType);
        EkzPropertyValue* lValue = EkzPropertyValue::Create(nullptr, lCase.mType);
        EXPECT_EQ(Live(), 1 + lCase.mBlocks);
        EXPECT_EQ(lValue->GetRef(), 0);
        // A new cell starts at 0, not 1, so whoever keeps it has to call IncRef first. DecRef then
        // brings the count from 1 to 0, and that deletes the cell along with its separate block.
        lValue->IncRef();
        EXPECT_EQ(lValue->GetRef(), 1);
        lValue->DecRef();
        EXPECT_EQ(Live(), 0);
    }
}

TEST_F(EkzPropertyValueTest, LastReferenceDeletesTheCellAndWhatItHolds)
{
    const EkzString lText("a text that needs a block of its own");
    // Counted after lText exists, so the caller's own text is already part of the baseline. The
    // later lBefore + 2 is then just the cell and its own copy of the text.
    const int lBefore = Live();
    EkzPropertyValue* lValue = EkzPropertyValue::Create(&lText, eEkzString);
    lValue->IncRef();
    lValue->IncRef();
    lValue->DecRef();
    EXPECT_EQ(lValue->GetRef(), 1);
    EXPECT_EQ(Live(), lBefore + 2);
    lValue->DecRef();
    EXPECT_EQ(Live(), lBefore);

    const EkzBlob lBlob("bytes", 5);
    EkzPropertyValue* lShared = EkzPropertyValue::Create(&lBlob, eEkzBlob);
    lShared->IncRef();
    lShared->IncRef();
    // Destroy ends the cell at a count of 2, so pointers kept by other holders would dangle
    // afterwards. DecRef is the call that waits for the last holder.
    lShared->Destroy();             // whatever the count
    EXPECT_EQ(Live(), lBefore + 2); // only the caller's blob remains
}

// A type past the known ones names nothing, however wide: the cell keeps it as given, holds no
// value and converts none, not as the known type its low bits would spell.
TEST_F(EkzPropertyValueTest, ACellOfATypeThatNamesNothingKeepsItAndHoldsNoValue)
{
    const int lBefore = Live();
    // Adding or subtracting 65536 leaves the low 16 bits as they were. A cell that stored its type
    // in 16 bits would mistake 65536 + eEkzDouble for eEkzDouble and treat its storage as a
    // number. The negative entry checks the same on the other side of zero.
    for (int lType : {65536 + eEkzDouble, 65536 + eEkzString, 65536 + eEkzDouble4x4, eEkzInt - 65536, 1 << 20})
    {
        const EEkzType lGiven = static_cast<EEkzType>(lType);
        EkzPropertyValue* lValue = EkzPropertyValue::Create(nullptr, lGiven);
        // A fatal check, so the loop does not go on to read and destroy a cell that has taken on
        // some other type.
        ASSERT_EQ(lValue->GetType(), lGiven) << lType;
        EXPECT_EQ(lValue->GetSizeOf(), 0u) << lType;
        EXPECT_EQ(lValue->GetText(), nullptr) << lType;
        double lDouble = 3.0;
        EXPECT_FALSE(lValue->Get(&lDouble, eEkzDouble)) << lType;
        EXPECT_EQ(lDouble, 3.0) << lType;
        // The count is still 0 because IncRef was never called, so the cell is ended directly with
        // Destroy.
        lValue->Destroy();
    }
    EXPECT_EQ(Live(), lBefore);
}

// A cell made with new (as a script's is) ends through DecRef or Destroy like one from Create.
TEST_F(EkzPropertyValueTest, CellMadeWithNewEndsThroughTheHooksToo)
{
    const int lBefore = Live();
    const int lValue = 7;
    EkzPropertyValue* lCell = new EkzPropertyValue(&lValue, eEkzInt);
    // One block only: the int fits inside the cell, as it would in a cell from Create.
    EXPECT_EQ(Live(), lBefore + 1);
    lCell->IncRef();
    lCell->DecRef();
    EXPECT_EQ(Live(), lBefore);

    lCell = new EkzPropertyValue(&lValue, eEkzInt);
    lCell->Destroy();
    EXPECT_EQ(Live(), lBefore);
}

// A clone gets its own storage and starts with a count of 0, whatever the original's count is.
// Double3 is used because its value lives in a separate block: had the clone copied only the
// pointer to it, Set on the clone would also have changed the original.
TEST_F(EkzPropertyValueTest, CloneIsAnIndependentCellWithTheSameValue)
{
    const EkzDouble3 lInitial(1.0, 2.0, 3.0);
    EkzPropertyValue* lValue = EkzPropertyValue::Create(&lInitial, eEkzDouble3);
    lValue->IncRef();
    EkzPropertyValue* lClone = lValue->Clone(nullptr);
    EXPECT_EQ(lClone->GetRef(), 0);
    EXPECT_EQ(lClone->GetComponentCount(), 3);

    const EkzDouble3 lChanged(7.0, 8.0, 9.0);
    EXPECT_TRUE(lClone->Set(&lChanged, eEkzDouble3));
    EkzDouble3 lRead;
    EXPECT_TRUE(lValue->Get(&lRead, eEkzDouble3));
    EXPECT_EQ(lRead, lInitial);
    EXPECT_TRUE(lClone->Get(&lRead, eEkzDouble3));
    EXPECT_EQ(lRead, lChanged);

    // The two cells end in different ways because their counts differ: the clone was never
    // referenced, while the original holds one reference, and DecRef drops it to zero.
    lClone->Destroy();
    lValue->DecRef();
    EXPECT_EQ(Live(), 0);
}

TEST_F(EkzPropertyValueTest, ReferenceValueStartsNullAndNeverConverts)
{
    int lTarget = 0;
    void* lPointer = &lTarget;
    EkzPropertyValue lValue(&lPointer, eEkzReference);
    EXPECT_EQ(lValue.GetSizeOf(), 8u);
    // Starts with the cell's own address as a marker, so the check below can tell that the refused
    // Get left the variable alone instead of writing null or the target's address.
    void* lRead = &lValue;
    EXPECT_FALSE(lValue.Get(&lRead, eEkzReference));
    EXPECT_EQ(lRead, static_cast<void*>(&lValue));
    EXPECT_FALSE(lValue.Set(&lPointer, eEkzReference));

    // A default cell has no type and no storage. Set does not give it a type either: it is
    // refused, so a cell's type has to be chosen when it is made.
    EkzPropertyValue lUndefined;
    EXPECT_EQ(lUndefined.GetSizeOf(), 0u);
    double lDouble = 1.0;
    EXPECT_FALSE(lUndefined.Get(&lDouble, eEkzDouble));
    EXPECT_FALSE(lUndefined.Set(&lDouble, eEkzDouble));
    EXPECT_EQ(lDouble, 1.0);
}

// ---------------------------------------------------------------------------
// EkzTypeCopy: which pairs convert

namespace
{
// Used for both source and destination, so the 25 entries give 625 pairs. A type added to the enum
// is covered by the pair test only once it is listed here and Accepted() knows which targets it
// has.
const int kAllTypes[] = {eEkzEnumM,   eEkzUndefined, eEkzChar,      eEkzUChar,     eEkzShort,
                         eEkzUShort,  eEkzUInt,      eEkzLongLong,  eEkzULongLong, eEkzHalfFloat,
                         eEkzBool,    eEkzInt,       eEkzFloat,     eEkzDouble,    eEkzDouble2,
                         eEkzDouble3, eEkzDouble4,   eEkzDouble4x4, eEkzEnum,      eEkzString,
                         eEkzTime,    eEkzReference, eEkzBlob,      eEkzDistance,  eEkzDateTime};

// Both sets are passed by value, so erasing works on a copy and the caller's set keeps its
// members. Erasing a type that is not in the set does nothing.
std::set<int> Without(std::set<int> pSet, std::set<int> pRemoved)
{
    for (int lType : pRemoved)
        pSet.erase(lType);
    return pSet;
}

// The expected table: for each source type, the destinations that must be accepted. It is written
// out by hand and not derived from the library, so a conversion rule added or dropped there makes
// the pair test fail until this table is changed too.
std::set<int> Accepted(int pSource)
{
    // The targets shared by the plain numeric sources. Double2 and Double3 belong here because a
    // number is spread over their components, while Double4, Double4x4, time, reference, distance
    // and date-time cannot be made from a plain number.
    const std::set<int> lScalar = {eEkzChar,     eEkzUChar,     eEkzShort,     eEkzUShort,  eEkzUInt,
                                   eEkzLongLong, eEkzULongLong, eEkzHalfFloat, eEkzBool,    eEkzInt,
                                   eEkzFloat,    eEkzDouble,    eEkzDouble2,   eEkzDouble3, eEkzEnum,
                                   eEkzEnumM,    eEkzString,    eEkzBlob};
    switch (pSource)
    {
    case eEkzChar:
    case eEkzUChar:
    case eEkzBool:
    case eEkzInt:
    case eEkzFloat:
    case eEkzDouble:
    case eEkzEnum:
    case eEkzEnumM:
        return lScalar;
    // Width alone does not decide what is accepted. A short is refused for the 8-bit types,
    // although an int, which is wider, converts to them and wraps.
    case eEkzShort:
        return Without(lScalar, {eEkzChar, eEkzUChar});
    case eEkzUShort:
        return Without(lScalar, {eEkzChar, eEkzUChar, eEkzShort});
    case eEkzUInt:
        return Without(lScalar, {eEkzChar, eEkzUChar, eEkzShort, eEkzUShort});
    // The 64-bit integers have no rule to float, yet they do have one to half float and to double.
    case eEkzLongLong:
    case eEkzULongLong:
        return Without(lScalar, {eEkzChar, eEkzUChar, eEkzShort, eEkzUShort, eEkzFloat});
    // Half floats convert to floating types, text and blobs, but to no integer, bool or enum.
    case eEkzHalfFloat:
        return {eEkzHalfFloat, eEkzFloat, eEkzDouble, eEkzDouble2, eEkzDouble3, eEkzString, eEkzBlob};
    case eEkzDouble2:
        return {eEkzDouble, eEkzDouble2, eEkzString, eEkzBlob};
    // Double3 and Double4 convert into each other, while Double2 converts to no other vector.
    case eEkzDouble3:
    case eEkzDouble4:
        return {eEkzDouble, eEkzDouble3, eEkzDouble4, eEkzString, eEkzBlob};
    case eEkzDouble4x4:
        return {eEkzDouble, eEkzDouble4x4, eEkzString, eEkzBlob};
    // Text has no rule to float, half float, vectors, time or distance. That holds although
    // EkzTypeCopyStr can parse a half float when called directly.
    case eEkzString:
        return {eEkzChar,     eEkzUChar,     eEkzShort,  eEkzUShort, eEkzUInt,
                eEkzLongLong, eEkzULongLong, eEkzBool,   eEkzInt,    eEkzDouble,
                eEkzEnum,     eEkzEnumM,     eEkzString, eEkzBlob,   eEkzDateTime};
    // Time goes out to other types but nothing comes in: no other source in this table lists
    // eEkzTime as a target.
    case eEkzTime:
        return {eEkzDouble, eEkzString, eEkzTime, eEkzBlob};
    case eEkzBlob:
        return {eEkzString, eEkzBlob};
    // Distance is the only type with a value that cannot become a blob, apart from date-time and
    // reference.
    case eEkzDistance:
        return {eEkzHalfFloat, eEkzFloat, eEkzDouble, eEkzString, eEkzDistance};
    case eEkzDateTime:
        return {eEkzString, eEkzDateTime};
    // Undefined and reference end up here: they convert to nothing, not even to their own type.
    default:
        return {};
    }
}
} // namespace

using EkzTypeCopyPairs = LiveBlocks;

TEST_F(EkzTypeCopyPairs, ConvertsExactlyThePairsWithARule)
{
    for (int lSource : kAllTypes)
    {
        const EEkzType lSrcType = static_cast<EEkzType>(lSource);
        const std::set<int> lAccepted = Accepted(lSource);
        for (int lTarget : kAllTypes)
        {
            const EEkzType lDstType = static_cast<EEkzType>(lTarget);
            SCOPED_TRACE(std::to_string(lSource) + " -> " + std::to_string(lTarget));
            // The undefined type has no value to allocate, so this zeroed buffer takes its place.
            // The calls still get valid pointers, and a refusal has to come from the types and not
            // from a null argument.
            unsigned char lUndefined[8] = {};
            void* lSrc = lSrcType == eEkzUndefined ? lUndefined : EkzTypeAllocate(lSrcType);
            void* lDst = lDstType == eEkzUndefined ? lUndefined : EkzTypeAllocate(lDstType);
            ASSERT_NE(lSrc, nullptr);
            ASSERT_NE(lDst, nullptr);
            // A text that every text rule accepts, the date-time parse included.
            if (lSrcType == eEkzString)
                *static_cast<EkzString*>(lSrc) = "25/12/1999 23:59:59.999";
            // Checked in both directions: a pair in the table must succeed, and a pair missing
            // from it must return false.
            EXPECT_EQ(EkzTypeCopy(lDst, lDstType, lSrc, lSrcType), lAccepted.count(lTarget) == 1);
            // Each value goes back under the type it was allocated with, so that text and blobs
            // release what they hold. The local buffer was never allocated and must be left out.
            if (lSrc != lUndefined)
                EkzTypeDeallocate(lSrcType, lSrc);
            if (lDst != lUndefined)
                EkzTypeDeallocate(lDstType, lDst);
        }
    }
    // Checked once after all pairs, so a value that lost its old contents during any of the copies
    // would still be counted here.
    EXPECT_EQ(Live(), 0);
}

// An unknown type must be refused on either side, before anything is written. The pairs after the
// loop use known types that merely have no rule, and their destinations must stay untouched in the
// same way.
TEST(EkzTypeCopy, TypesThatNameNothingAreRefusedAndTheDestinationKept)
{
    double lDouble = 3.0;
    int lInt = 5;
    for (int lType : {-16, -1, 24, 99, -18})
    {
        const EEkzType lBad = static_cast<EEkzType>(lType);
        EXPECT_FALSE(EkzTypeCopy(&lDouble, eEkzDouble, &lInt, lBad)) << lType;
        EXPECT_FALSE(EkzTypeCopy(&lInt, lBad, &lDouble, eEkzDouble)) << lType;
    }
    EXPECT_EQ(lDouble, 3.0);
    EXPECT_EQ(lInt, 5);
    const short lShort = 300;
    signed char lChar = 9;
    EXPECT_FALSE(EkzTypeCopy(&lChar, eEkzChar, &lShort, eEkzShort));
    EXPECT_EQ(lChar, 9);
    EkzDouble4 lVector(9.0);
    EXPECT_FALSE(EkzTypeCopy(&lVector, eEkzDouble4, &lDouble, eEkzDouble));
    EXPECT_EQ(lVector, EkzDouble4(9.0));
}

// ---------------------------------------------------------------------------
// EkzTypeCopy: how values convert

TEST(EkzTypeCopy, IntegersWrapToTheDestinationWidth)
{
    const struct
    {
        EEkzType mSrcType;
        // A single long long serves every source type, because on a little-endian machine its
        // address is also the address of its low bytes. A short source reads the first two of
        // them.
        long long mSrc; // the source's own bits, low bytes first
        EEkzType mDstType;
        unsigned long long mExpected; // the destination's bits
    } kCases[] = {
        {eEkzInt, -1, eEkzULongLong, 0xFFFFFFFFFFFFFFFFull},
        {eEkzInt, 300, eEkzChar, 44},
        {eEkzInt, 300, eEkzUChar, 44},
        {eEkzInt, -1, eEkzUShort, 0xFFFF},
        {eEkzInt, -2, eEkzUInt, 0xFFFFFFFE},
        {eEkzUInt, 0xFFFFFFFF, eEkzInt, 0xFFFFFFFF},
        {eEkzUInt, 0xFFFFFFFF, eEkzLongLong, 0xFFFFFFFF}, // zero-extended
        {eEkzChar, -56, eEkzInt, 0xFFFFFFC8},
        {eEkzChar, -56, eEkzULongLong, 0xFFFFFFFFFFFFFFC8ull},
        {eEkzUChar, 200, eEkzInt, 200},
        {eEkzShort, -1, eEkzUInt, 0xFFFFFFFF},
        {eEkzUShort, 65535, eEkzInt, 65535},
        {eEkzLongLong, 0x100000005LL, eEkzInt, 5},
        {eEkzULongLong, -1, eEkzEnum, 0xFFFFFFFF},
        {eEkzEnumM, 0x1234, eEkzChar, 0x34},
        {eEkzEnum, -7, eEkzLongLong, 0xFFFFFFFFFFFFFFF9ull},
        {eEkzBool, 1, eEkzInt, 1},
        {eEkzBool, 1, eEkzULongLong, 1},
    };
    // The value is widened by the sign of its source type and then cut to the destination's width.
    // The int 300 is 0x12C, so a char keeps 0x2C, which is 44. The char -56 is 0xC8 and becomes
    // 0xFFFFFFC8 as an int, whereas the unsigned 0xFFFFFFFF gains only zeros as a 64-bit value.
    for (const auto& lCase : kCases)
    {
        SCOPED_TRACE(std::to_string(lCase.mSrcType) + " " + std::to_string(lCase.mSrc) + " -> " +
                     std::to_string(lCase.mDstType));
        // The fill pattern makes two mistakes visible: a copy that writes too few bytes, and one
        // that writes past the destination's width.
        unsigned long long lDst = 0xABABABABABABABABull;
        ASSERT_TRUE(EkzTypeCopy(&lDst, lCase.mDstType, &lCase.mSrc, lCase.mSrcType));
        const size_t lWidth = EkzTypeSizeOf(lCase.mDstType);
        // A shift by all 64 bits is undefined in C++, so the full width gets its own case. For two
        // bytes the formula gives (1 << 16) - 1, which is 0xFFFF.
        const unsigned long long lMask = lWidth == 8 ? ~0ull : ((1ull << (8 * lWidth)) - 1);
        EXPECT_EQ(lDst & lMask, lCase.mExpected);
        // Bytes beyond the destination's width are left alone.
        EXPECT_EQ(lDst & ~lMask, 0xABABABABABABABABull & ~lMask);
    }
}

// The fraction is dropped first and the integer is then cut to width: 300.7 becomes 300 and then
// 44 in a char, and 70000 leaves 4464 in 16 bits. Out-of-range values depend on the integer used
// on the way. For int, 3e9 gives the lowest 32-bit value, while -1e30 to unsigned int goes through
// 64 bits, whose lowest value has 32 zero bits at the bottom.
TEST(EkzTypeCopy, FloatingValuesTruncateTowardZero)
{
    const struct
    {
        double mSrc;
        EEkzType mDstType;
        unsigned long long mExpected;
    } kCases[] = {
        {-1.5, eEkzUInt, 0xFFFFFFFF},
        {-1.5, eEkzInt, 0xFFFFFFFF},
        {2.9, eEkzInt, 2},
        {-2.9, eEkzLongLong, 0xFFFFFFFFFFFFFFFEull},
        {300.7, eEkzChar, 44},
        {70000.0, eEkzUShort, 70000 & 0xFFFF},
        {4294967295.0, eEkzUInt, 0xFFFFFFFF}, // through 64 bits, so it fits
        {1e19, eEkzULongLong, 10000000000000000000ull},
        {9223372036854775808.0, eEkzULongLong, 9223372036854775808ull},
        {-1.0, eEkzULongLong, 0xFFFFFFFFFFFFFFFFull},
        // Values that fit no integer give the lowest value instead of undefined behaviour.
        {3e9, eEkzInt, 0x80000000},
        {std::nan(""), eEkzInt, 0x80000000},
        {1e30, eEkzLongLong, 0x8000000000000000ull},
        {-1e30, eEkzUInt, 0},
        {1e30, eEkzULongLong, 0x8000000000000000ull},
    };
    for (const auto& lCase : kCases)
    {
        SCOPED_TRACE(std::to_string(lCase.mSrc) + " -> " + std::to_string(lCase.mDstType));
        unsigned long long lDst = 0;
        ASSERT_TRUE(EkzTypeCopy(&lDst, lCase.mDstType, &lCase.mSrc, eEkzDouble));
        const size_t lWidth = EkzTypeSizeOf(lCase.mDstType);
        const unsigned long long lMask = lWidth == 8 ? ~0ull : ((1ull << (8 * lWidth)) - 1);
        EXPECT_EQ(lDst & lMask, lCase.mExpected);

        const float lFloat = static_cast<float>(lCase.mSrc);
        // The float source is tried only where the cast kept the value exactly. 2.9 is skipped,
        // and so is 4294967295, which a float rounds to 4294967296. NaN never equals itself, so it
        // needs its own test to be included.
        if (static_cast<double>(lFloat) == lCase.mSrc || std::isnan(lCase.mSrc))
        {
            unsigned long long lFromFloat = 0;
            ASSERT_TRUE(EkzTypeCopy(&lFromFloat, lCase.mDstType, &lFloat, eEkzFloat));
            EXPECT_EQ(lFromFloat & lMask, lCase.mExpected);
        }
    }
}

// A number is true when it differs from zero, which makes -0.0 false and NaN true. Text must be
// "true" to the letter: another case, a trailing space or "1" gives false, and the copy still
// succeeds.
TEST(EkzTypeCopy, BoolIsNonZeroAndTextIsExactlyTrue)
{
    const struct
    {
        double mValue;
        bool mExpected;
    } kDoubles[] = {{0.0, false}, {-0.0, false}, {0.5, true}, {-3.0, true}, {std::nan(""), true}};
    for (const auto& lCase : kDoubles)
    {
        // Starts as the opposite of the expected answer, so a copy that reports success without
        // writing cannot pass.
        bool lDst = !lCase.mExpected;
        ASSERT_TRUE(EkzTypeCopy(&lDst, eEkzBool, &lCase.mValue, eEkzDouble));
        EXPECT_EQ(lDst, lCase.mExpected) << lCase.mValue;
        const float lFloat = static_cast<float>(lCase.mValue);
        lDst = !lCase.mExpected;
        ASSERT_TRUE(EkzTypeCopy(&lDst, eEkzBool, &lFloat, eEkzFloat));
        EXPECT_EQ(lDst, lCase.mExpected) << lCase.mValue;
    }
    const long long lLarge = 0x100000000LL; // non-zero only above 32 bits
    bool lDst = false;
    ASSERT_TRUE(EkzTypeCopy(&lDst, eEkzBool, &lLarge, eEkzLongLong));
    EXPECT_TRUE(lDst);

    const struct
    {
        const char* mText;
        bool mExpected;
    } kTexts[] = {{"true", true}, {"True", false}, {"1", false}, {"true ", false}, {"", false}};
    for (const auto& lCase : kTexts)
    {
        const EkzString lText(lCase.mText);
        bool lValue = !lCase.mExpected;
        ASSERT_TRUE(EkzTypeCopy(&lValue, eEkzBool, &lText, eEkzString));
        EXPECT_EQ(lValue, lCase.mExpected) << lCase.mText;
    }
}

TEST(EkzTypeCopy, HalfFloatsGoThroughFloat)
{
    // 65504 is the largest finite half float, 0x7BFF. The next value, 2^64 - 1, is far beyond it
    // and becomes infinity, 0x7C00; read as a signed number it would have been -1 instead.
    const long long lLarge = 65504;
    EkzHalfFloat lHalf;
    ASSERT_TRUE(EkzTypeCopy(&lHalf, eEkzHalfFloat, &lLarge, eEkzLongLong));
    EXPECT_EQ(lHalf.internal_value(), 0x7BFF);
    const unsigned long long lHuge = 0xFFFFFFFFFFFFFFFFull;
    ASSERT_TRUE(EkzTypeCopy(&lHalf, eEkzHalfFloat, &lHuge, eEkzULongLong));
    EXPECT_EQ(lHalf.internal_value(), 0x7C00); // positive: read as unsigned
    // 1 + 2^-11 lies halfway between 1 and the next half float, 1 + 2^-10, and goes down to 1.0,
    // which is 0x3C00.
    const double lDouble = 1.0 + std::ldexp(1.0, -11);
    ASSERT_TRUE(EkzTypeCopy(&lHalf, eEkzHalfFloat, &lDouble, eEkzDouble));
    EXPECT_EQ(lHalf.internal_value(), 0x3C00);
    const bool lTrue = true;
    ASSERT_TRUE(EkzTypeCopy(&lHalf, eEkzHalfFloat, &lTrue, eEkzBool));
    EXPECT_EQ(lHalf.internal_value(), 0x3C00);

    const EkzHalfFloat lOneAndHalf(1.5f);
    double lWide = 0.0;
    ASSERT_TRUE(EkzTypeCopy(&lWide, eEkzDouble, &lOneAndHalf, eEkzHalfFloat));
    EXPECT_EQ(lWide, 1.5);
    EkzDouble2 lPair;
    ASSERT_TRUE(EkzTypeCopy(&lPair, eEkzDouble2, &lOneAndHalf, eEkzHalfFloat));
    EXPECT_EQ(lPair, EkzDouble2(1.5, 1.5));
    EkzString lText;
    ASSERT_TRUE(EkzTypeCopy(&lText, eEkzString, &lOneAndHalf, eEkzHalfFloat));
    EXPECT_STREQ(lText, "1.500000");
    EkzHalfFloat lCopy;
    ASSERT_TRUE(EkzTypeCopy(&lCopy, eEkzHalfFloat, &lOneAndHalf, eEkzHalfFloat));
    EXPECT_EQ(lCopy, lOneAndHalf);

    // The result is the length in inches and not the stored number, so 1 ft gives 12.
    const EkzDistance lFoot(1.0f, "ft");
    ASSERT_TRUE(EkzTypeCopy(&lHalf, eEkzHalfFloat, &lFoot, eEkzDistance));
    EXPECT_EQ(lHalf.value(), 12.0f); // in inches
}

TEST(EkzTypeCopy, FloatsAndDoublesWidenAndRound)
{
    // A float has 24 significant bits, so 4294967295 rounds up to 4294967296, while a double holds
    // it exactly. A signed reading of the same bits would give -1 in both.
    const unsigned int lUInt = 0xFFFFFFFF;
    float lFloat = 0.0f;
    ASSERT_TRUE(EkzTypeCopy(&lFloat, eEkzFloat, &lUInt, eEkzUInt));
    EXPECT_EQ(lFloat, 4294967296.0f);
    double lDouble = 0.0;
    ASSERT_TRUE(EkzTypeCopy(&lDouble, eEkzDouble, &lUInt, eEkzUInt));
    EXPECT_EQ(lDouble, 4294967295.0);
    // This is 2^64 - 2048, which fits a double's 53 significant bits, so the expected value is
    // exact and not rounded.
    const unsigned long long lULong = 0xFFFFFFFFFFFFF800ull;
    ASSERT_TRUE(EkzTypeCopy(&lDouble, eEkzDouble, &lULong, eEkzULongLong));
    EXPECT_EQ(lDouble, 18446744073709549568.0);
    const long long lLong = -5;
    ASSERT_TRUE(EkzTypeCopy(&lDouble, eEkzDouble, &lLong, eEkzLongLong));
    EXPECT_EQ(lDouble, -5.0);

    const double lTenth = 0.1;
    ASSERT_TRUE(EkzTypeCopy(&lFloat, eEkzFloat, &lTenth, eEkzDouble));
    EXPECT_EQ(lFloat, 0.1f);
    // lFloat still holds 0.1f from the copy above. Widening keeps that float's value exactly, and
    // it is not the same number as the double 0.1.
    ASSERT_TRUE(EkzTypeCopy(&lDouble, eEkzDouble, &lFloat, eEkzFloat));
    EXPECT_EQ(lDouble, static_cast<double>(0.1f));

    const EkzDistance lInches(2.54f, "cm");
    ASSERT_TRUE(EkzTypeCopy(&lFloat, eEkzFloat, &lInches, eEkzDistance));
    // Compared with the distance's own internalValue() and not with 1, because the conversion from
    // centimetres is done in floating point and need not land on exactly 1.
    EXPECT_EQ(lFloat, lInches.internalValue());
    ASSERT_TRUE(EkzTypeCopy(&lDouble, eEkzDouble, &lInches, eEkzDistance));
    EXPECT_EQ(lDouble, static_cast<double>(lInches.internalValue()));
}

TEST(EkzTypeCopy, VectorsBroadcastScalarsAndShareLeadingComponents)
{
    const double lScalar = 2.5;
    EkzDouble3 lTriple;
    ASSERT_TRUE(EkzTypeCopy(&lTriple, eEkzDouble3, &lScalar, eEkzDouble));
    EXPECT_EQ(lTriple, EkzDouble3(2.5, 2.5, 2.5));
    const int lInt = -4;
    ASSERT_TRUE(EkzTypeCopy(&lTriple, eEkzDouble3, &lInt, eEkzInt));
    EXPECT_EQ(lTriple, EkzDouble3(-4.0, -4.0, -4.0));

    const EkzDouble3 lSource(1.0, 2.0, 3.0);
    // The fourth component is set to 9 beforehand to show that copying three components into four
    // leaves it as it was. Callers who need a defined fourth value have to set it themselves.
    EkzDouble4 lQuad(9.0, 9.0, 9.0, 9.0);
    ASSERT_TRUE(EkzTypeCopy(&lQuad, eEkzDouble4, &lSource, eEkzDouble3));
    EXPECT_EQ(lQuad, EkzDouble4(1.0, 2.0, 3.0, 9.0));

    const EkzDouble4 lFour(5.0, 6.0, 7.0, 8.0);
    ASSERT_TRUE(EkzTypeCopy(&lTriple, eEkzDouble3, &lFour, eEkzDouble4));
    EXPECT_EQ(lTriple, EkzDouble3(5.0, 6.0, 7.0));
    ASSERT_TRUE(EkzTypeCopy(&lQuad, eEkzDouble4, &lFour, eEkzDouble4));
    EXPECT_EQ(lQuad, lFour);

    // A vector gives its first component when read as a double, and a matrix gives element [0][0].
    double lFirst = 0.0;
    ASSERT_TRUE(EkzTypeCopy(&lFirst, eEkzDouble, &lFour, eEkzDouble4));
    EXPECT_EQ(lFirst, 5.0);
    const EkzDouble2 lPair(-1.0, 3.0);
    ASSERT_TRUE(EkzTypeCopy(&lFirst, eEkzDouble, &lPair, eEkzDouble2));
    EXPECT_EQ(lFirst, -1.0);

    EkzDouble4x4 lMatrix;
    lMatrix[0] = EkzDouble4(1.0, 2.0, 3.0, 4.0);
    // Values outside the first row show that only that row is used for text: neither the 5s nor
    // the 6 appear in the expected string, while the matrix copy must carry them over.
    lMatrix[1] = EkzDouble4(5.0);
    lMatrix[3][3] = 6.0;
    ASSERT_TRUE(EkzTypeCopy(&lFirst, eEkzDouble, &lMatrix, eEkzDouble4x4));
    EXPECT_EQ(lFirst, 1.0);
    EkzDouble4x4 lCopy;
    ASSERT_TRUE(EkzTypeCopy(&lCopy, eEkzDouble4x4, &lMatrix, eEkzDouble4x4));
    EXPECT_EQ(lCopy, lMatrix);
    EkzString lText;
    ASSERT_TRUE(EkzTypeCopy(&lText, eEkzString, &lMatrix, eEkzDouble4x4));
    EXPECT_STREQ(lText, "1.000000,2.000000,3.000000,4.000000");
}

TEST(EkzTypeCopy, NumbersBecomeText)
{
    const struct
    {
        EEkzType mType;
        // Holds the source's bits in the low bytes, and the type decides how they are read: 0xC8
        // is -56 as a char and 200 as an unsigned char. Enums are read as signed, so all ones in
        // an eEkzEnumM gives "-1".
        unsigned long long mBits;
        const char* mText;
    } kCases[] = {
        {eEkzUInt, 0xFFFFFFFF, "4294967295"}, // every digit, not the signed number of its bits
        {eEkzUInt, 0x80000000, "2147483648"},
        {eEkzUInt, 7, "7"},
        {eEkzInt, 0xFFFFFF85, "-123"},
        {eEkzEnum, 42, "42"},
        {eEkzEnumM, 0xFFFFFFFF, "-1"},
        {eEkzChar, 0xC8, "-56"},
        {eEkzUChar, 0xC8, "200"},
        {eEkzShort, 0x8000, "-32768"},
        {eEkzUShort, 0x8000, "32768"},
        {eEkzBool, 1, "true"},
        {eEkzBool, 0, "false"},
        // 64-bit values keep every digit.
        {eEkzLongLong, 0x100000005ull, "4294967301"},
        {eEkzLongLong, 0x8000000000000000ull, "-9223372036854775808"},
        {eEkzLongLong, 0xFFFFFFFFFFFFFFFFull, "-1"},
        {eEkzULongLong, 0xFFFFFFFFFFFFFFFFull, "18446744073709551615"},
        {eEkzULongLong, 5, "5"},
    };
    for (const auto& lCase : kCases)
    {
        // Filled beforehand to show that the conversion replaces the old text and does not append
        // to it.
        EkzString lText("old");
        ASSERT_TRUE(EkzTypeCopy(&lText, eEkzString, &lCase.mBits, lCase.mType)) << lCase.mText;
        EXPECT_STREQ(lText, lCase.mText);
    }

    EkzString lText;
    const double lDouble = 1.5;
    ASSERT_TRUE(EkzTypeCopy(&lText, eEkzString, &lDouble, eEkzDouble));
    EXPECT_STREQ(lText, "1.500000");
    const float lFloat = -0.25f;
    ASSERT_TRUE(EkzTypeCopy(&lText, eEkzString, &lFloat, eEkzFloat));
    EXPECT_STREQ(lText, "-0.250000");
    const EkzDouble3 lTriple(1.0, 2.0, 3.0);
    ASSERT_TRUE(EkzTypeCopy(&lText, eEkzString, &lTriple, eEkzDouble3));
    EXPECT_STREQ(lText, "1.000000,2.000000,3.000000");
    const EkzDouble2 lPair(0.5, -1.0);
    ASSERT_TRUE(EkzTypeCopy(&lText, eEkzString, &lPair, eEkzDouble2));
    EXPECT_STREQ(lText, "0.500000,-1.000000");
    const EkzDouble4 lQuad(1.0, 2.0, 3.0, 4.0);
    ASSERT_TRUE(EkzTypeCopy(&lText, eEkzString, &lQuad, eEkzDouble4));
    EXPECT_STREQ(lText, "1.000000,2.000000,3.000000,4.000000");
    // 1e300 has 301 digits before the point, followed by the point and six decimals, which is the
    // 7. Fixed notation can therefore need over 300 characters, far more than a typical number,
    // and none may be cut off.
    const double lHuge = 1e300;
    ASSERT_TRUE(EkzTypeCopy(&lText, eEkzString, &lHuge, eEkzDouble));
    EXPECT_EQ(lText.GetLen(), 301u + 7u);
}

TEST(EkzTypeCopy, OtherValuesBecomeText)
{
    EkzString lText("old");
    // A blob's bytes never reach the text. The same placeholder stands for a full and an empty
    // blob, so the contents cannot be read back from it.
    const EkzBlob lBlob("anything", 8);
    ASSERT_TRUE(EkzTypeCopy(&lText, eEkzString, &lBlob, eEkzBlob));
    EXPECT_STREQ(lText, "<blob>");
    const EkzBlob lEmpty;
    ASSERT_TRUE(EkzTypeCopy(&lText, eEkzString, &lEmpty, eEkzBlob));
    EXPECT_STREQ(lText, "<blob>");

    // The text keeps the number in the distance's own unit, followed by the unit's name. A scale
    // that matches no named unit, such as 3.0, is written as "custom unit".
    const EkzDistance lDistance(12.5f, "in");
    ASSERT_TRUE(EkzTypeCopy(&lText, eEkzString, &lDistance, eEkzDistance));
    EXPECT_STREQ(lText, "12.500000 in");
    const EkzDistance lCustom(2.0f, EkzSystemUnit(3.0));
    ASSERT_TRUE(EkzTypeCopy(&lText, eEkzString, &lCustom, eEkzDistance));
    EXPECT_STREQ(lText, "2.000000 custom unit");

    // The arguments run day, month, year, hour, minute, second, millisecond. The text has the day
    // first and pads with zeros, so 42 milliseconds become ".042". A date-time without a value
    // gives empty text.
    const EkzDateTime lDate(7, 3, 2021, 14, 5, 9, 42);
    ASSERT_TRUE(EkzTypeCopy(&lText, eEkzString, &lDate, eEkzDateTime));
    EXPECT_STREQ(lText, "07/03/2021 14:05:09.042");
    const EkzDateTime lCleared;
    ASSERT_TRUE(EkzTypeCopy(&lText, eEkzString, &lCleared, eEkzDateTime));
    EXPECT_STREQ(lText, "");

    const EkzString lSource("copied");
    ASSERT_TRUE(EkzTypeCopy(&lText, eEkzString, &lSource, eEkzString));
    EXPECT_STREQ(lText, "copied");
}

// Values from 0x80000000 upwards have the top bit set, which is where signed formatting or parsing
// would break the round trip. lBack starts at 1, a value not in the list, so a copy that wrote
// nothing would be noticed.
TEST(EkzTypeCopy, UnsignedValuesReadBackFromTheirText)
{
    for (EkzUInt lValue : {0xFFFFFFFFu, 0x80000000u, 0u, 123u})
    {
        EkzString lText;
        ASSERT_TRUE(EkzTypeCopy(&lText, eEkzString, &lValue, eEkzUInt));
        EkzUInt lBack = 1;
        ASSERT_TRUE(EkzTypeCopy(&lBack, eEkzUInt, &lText, eEkzString));
        EXPECT_EQ(lBack, lValue) << lText.Buffer();
    }
}

// Parsing skips leading spaces, reads as many digits as it can and ignores the rest, so "12abc" is
// 12 and "abc" is 0, both reported as success. The number is then cut to width: "300" in a char is
// 44, and "70000" in 16 bits is 70000 - 65536 = 4464. A caller cannot tell from the result whether
// the text was a number.
TEST(EkzTypeCopy, TextParsesIntoNumbers)
{
    const struct
    {
        const char* mText;
        EEkzType mType;
        unsigned long long mExpected;
    } kCases[] = {
        {"12abc", eEkzInt, 12},
        {"abc", eEkzInt, 0},
        {"  -7", eEkzInt, 0xFFFFFFF9},
        {"4294967296", eEkzInt, 0}, // kept in 32 bits
        {"300", eEkzChar, 44},
        {"-1", eEkzUChar, 0xFF},
        {"70000", eEkzUShort, 4464},
        {"-1", eEkzUInt, 0xFFFFFFFF}, // the form older files hold
        {"4294967295", eEkzUInt, 0xFFFFFFFF},
        {"-9", eEkzLongLong, 0xFFFFFFFFFFFFFFF7ull},
        {"18446744073709551615", eEkzULongLong, 0xFFFFFFFFFFFFFFFFull},
        {"99999999999999999999", eEkzLongLong, 0x7FFFFFFFFFFFFFFFull}, // saturates
        {"17", eEkzEnum, 17},
        {"0x10", eEkzEnumM, 0}, // base 10 only
        {"1.9", eEkzShort, 1},
    };
    for (const auto& lCase : kCases)
    {
        SCOPED_TRACE(lCase.mText);
        const EkzString lText(lCase.mText);
        unsigned long long lDst = 0;
        ASSERT_TRUE(EkzTypeCopy(&lDst, lCase.mType, &lText, eEkzString));
        const size_t lWidth = EkzTypeSizeOf(lCase.mType);
        const unsigned long long lMask = lWidth == 8 ? ~0ull : ((1ull << (8 * lWidth)) - 1);
        EXPECT_EQ(lDst & lMask, lCase.mExpected);
    }

    double lDouble = 1.0;
    // The exponent is read and the parse stops at the first letter that cannot belong to the
    // number, so -2.5e3 gives -2500.
    const EkzString lExponent(" -2.5e3xyz");
    ASSERT_TRUE(EkzTypeCopy(&lDouble, eEkzDouble, &lExponent, eEkzString));
    EXPECT_EQ(lDouble, -2500.0);
    // Text without a number overwrites the old value with 0 and succeeds, unlike a pair without a
    // rule, which leaves the destination alone.
    const EkzString lNothing("none");
    ASSERT_TRUE(EkzTypeCopy(&lDouble, eEkzDouble, &lNothing, eEkzString));
    EXPECT_EQ(lDouble, 0.0);
}

TEST(EkzTypeCopy, TextParsesIntoADateTimeOrFails)
{
    EkzDateTime lDate(1, 1, 2000, 0, 0, 0);
    // 2021 has no 29 February, yet the text is accepted and the fields are kept as written: what
    // counts here is the form of the text and not the calendar.
    const EkzString lGood("29/02/2021 10:00:00.000");
    ASSERT_TRUE(EkzTypeCopy(&lDate, eEkzDateTime, &lGood, eEkzString));
    EXPECT_EQ(lDate, EkzDateTime(29, 2, 2021, 10, 0, 0));

    // The milliseconds are missing, so the text does not have the full form. Unlike the number
    // parsers, this one reports failure and leaves the earlier date in place.
    const EkzString lBad("29/02/2021 10:00:00");
    EXPECT_FALSE(EkzTypeCopy(&lDate, eEkzDateTime, &lBad, eEkzString));
    EXPECT_EQ(lDate, EkzDateTime(29, 2, 2021, 10, 0, 0));

    EkzDateTime lCopy;
    ASSERT_TRUE(EkzTypeCopy(&lCopy, eEkzDateTime, &lDate, eEkzDateTime));
    EXPECT_EQ(lCopy, lDate);
}

// The old contents are replaced and the new size is that of the source type: 4 bytes for an int, 1
// for a bool, 2 for a half float and 16 * 8 = 128 for a matrix. The bytes are in memory order, so
// the int is compared with its own memory and not with a fixed sequence.
TEST(EkzTypeCopy, BlobsReceiveTheRawBytesOfTheSource)
{
    EkzBlob lBlob("old", 3);
    const int lInt = 0x01020304;
    ASSERT_TRUE(EkzTypeCopy(&lBlob, eEkzBlob, &lInt, eEkzInt));
    ASSERT_EQ(lBlob.Size(), 4);
    EXPECT_EQ(std::memcmp(lBlob.Access(), &lInt, 4), 0);

    const bool lTrue = true;
    ASSERT_TRUE(EkzTypeCopy(&lBlob, eEkzBlob, &lTrue, eEkzBool));
    EXPECT_EQ(lBlob.Size(), 1);
    EXPECT_EQ(*static_cast<const unsigned char*>(lBlob.Access()), 1);

    EkzDouble4x4 lMatrix;
    lMatrix[3][3] = 2.0;
    ASSERT_TRUE(EkzTypeCopy(&lBlob, eEkzBlob, &lMatrix, eEkzDouble4x4));
    ASSERT_EQ(lBlob.Size(), 128);
    EXPECT_EQ(std::memcmp(lBlob.Access(), &lMatrix, 128), 0);

    const EkzHalfFloat lHalf(1.0f);
    ASSERT_TRUE(EkzTypeCopy(&lBlob, eEkzBlob, &lHalf, eEkzHalfFloat));
    EXPECT_EQ(lBlob.Size(), 2);

    const EkzString lText("hello");
    ASSERT_TRUE(EkzTypeCopy(&lBlob, eEkzBlob, &lText, eEkzString));
    // Only the characters are stored, without the closing zero, so "hello" takes 5 bytes and empty
    // text gives an empty blob.
    ASSERT_EQ(lBlob.Size(), 5);
    EXPECT_EQ(std::memcmp(lBlob.Access(), "hello", 5), 0);
    const EkzString lEmptyText;
    ASSERT_TRUE(EkzTypeCopy(&lBlob, eEkzBlob, &lEmptyText, eEkzString));
    EXPECT_EQ(lBlob.Size(), 0);

    // Blob to blob shares the bytes.
    const EkzBlob lSource("shared", 6);
    ASSERT_TRUE(EkzTypeCopy(&lBlob, eEkzBlob, &lSource, eEkzBlob));
    EXPECT_EQ(lBlob.Access(), lSource.Access());
}

TEST(EkzTypeCopy, DistancesCopyWholeAndReferencesNever)
{
    EkzDistance lDistance;
    // The unit carries a multiplier of 2 besides its scale of 7. It is checked separately below,
    // so a copy that rebuilt the unit from the scale alone would be caught.
    const EkzDistance lSource(3.0f, EkzSystemUnit(7.0, 2.0));
    ASSERT_TRUE(EkzTypeCopy(&lDistance, eEkzDistance, &lSource, eEkzDistance));
    EXPECT_EQ(lDistance, lSource);
    EXPECT_EQ(lDistance.unit().GetMultiplier(), 2.0);

    // A reference does not even copy to another reference, although both sides are plain pointers
    // of the same size. The null and the "kept" text show that a refusal writes nothing.
    void* lPointer = &lDistance;
    void* lOther = nullptr;
    EXPECT_FALSE(EkzTypeCopy(&lOther, eEkzReference, &lPointer, eEkzReference));
    EXPECT_EQ(lOther, nullptr);
    EkzString lText("kept");
    EXPECT_FALSE(EkzTypeCopy(&lText, eEkzString, &lPointer, eEkzReference));
    EXPECT_STREQ(lText, "kept");
}

TEST(EkzTypeCopy, TimesCopyWholeOrGiveSeconds)
{
    // A second is 141120000 ticks, so 70560000 / 141120000 gives 0.5. Negative times keep their
    // sign. A time copied to a time keeps its raw ticks.
    const EkzLongLong lTicks = 70560000; // half a second
    double lSeconds = 0.0;
    ASSERT_TRUE(EkzTypeCopy(&lSeconds, eEkzDouble, &lTicks, eEkzTime));
    EXPECT_EQ(lSeconds, 0.5);
    const EkzLongLong lNegative = -141120000LL * 3;
    ASSERT_TRUE(EkzTypeCopy(&lSeconds, eEkzDouble, &lNegative, eEkzTime));
    EXPECT_EQ(lSeconds, -3.0);

    EkzLongLong lCopy = 0;
    ASSERT_TRUE(EkzTypeCopy(&lCopy, eEkzTime, &lTicks, eEkzTime));
    EXPECT_EQ(lCopy, lTicks);
}

TEST(EkzTypeCopy, TimesBecomeTheirTextInTheGlobalMode)
{
    // The text of a time depends on these process-wide settings and not on the value alone, so
    // both have to be set before the first conversion.
    EkzTime::SetGlobalTimeMode(EkzTime::eFrames30);
    EkzTime::SetGlobalTimeProtocol(EkzTime::eSMPTE);
    // At 30 frames per second a frame is 4704000 ticks. The second row adds up 30 * 61 + 3 frames,
    // which is 61 seconds and 3 frames, shown as 000:01:01:03. Half a frame shows frame 0 with a
    // star, and the largest tick count gives dashes.
    const EkzLongLong lOneFrame = 141120000LL / 30;
    const struct
    {
        EkzLongLong mTicks;
        const char* mText;
    } kCases[] = {
        {0, "000:00:00:00"},
        {lOneFrame * 30 * 61 + lOneFrame * 3, "000:01:01:03"},
        {lOneFrame / 2, "000:00:00:00*"}, // a residual is marked
        {INT64_MAX, "---:--:--:--"},
    };
    for (const auto& lCase : kCases)
    {
        EkzString lText;
        ASSERT_TRUE(EkzTypeCopy(&lText, eEkzString, &lCase.mTicks, eEkzTime));
        EXPECT_STREQ(lText, lCase.mText);
    }

    // The protocol alone changes the form: the same kind of tick value now comes out as a plain
    // count of frames, 42, with no hours, minutes or seconds.
    EkzTime::SetGlobalTimeProtocol(EkzTime::eFrameCount);
    const EkzLongLong lFrames = lOneFrame * 42;
    EkzString lText;
    ASSERT_TRUE(EkzTypeCopy(&lText, eEkzString, &lFrames, eEkzTime));
    EXPECT_STREQ(lText, "42");
}

// ---------------------------------------------------------------------------
// EkzTypeCopyStr

TEST(EkzTypeCopyStr, EveryParserSucceedsWhateverTheText)
{
    EkzHalfFloat lHalf;
    EXPECT_TRUE(EkzTypeCopyStr(lHalf, EkzString("1.5")));
    EXPECT_EQ(lHalf.internal_value(), 0x3E00);
    // 65535.9 is above 65504, the largest finite half float, but below 65536. It gives that
    // largest value, 0x7BFF, and not infinity.
    EXPECT_TRUE(EkzTypeCopyStr(lHalf, EkzString("65535.9")));
    EXPECT_EQ(lHalf.internal_value(), 0x7BFF);
    EXPECT_TRUE(EkzTypeCopyStr(lHalf, EkzString("junk")));
    EXPECT_EQ(lHalf.internal_value(), 0x0000);

    signed char lChar = 0;
    EXPECT_TRUE(EkzTypeCopyStr(lChar, EkzString("200")));
    EXPECT_EQ(lChar, -56);
    short lShort = 0;
    // -32769 is one below the range of a short. Its low 16 bits are 0x7FFF, so it wraps to 32767
    // and is not held at -32768.
    EXPECT_TRUE(EkzTypeCopyStr(lShort, EkzString("-32769")));
    EXPECT_EQ(lShort, 32767);
    int lInt = 5;
    EXPECT_TRUE(EkzTypeCopyStr(lInt, EkzString("")));
    EXPECT_EQ(lInt, 0);
    unsigned long long lULong = 1;
    EXPECT_TRUE(EkzTypeCopyStr(lULong, EkzString("abc")));
    EXPECT_EQ(lULong, 0u);
    bool lBool = true;
    EXPECT_TRUE(EkzTypeCopyStr(lBool, EkzString("yes")));
    EXPECT_FALSE(lBool);
    double lDouble = 1.0;
    EXPECT_TRUE(EkzTypeCopyStr(lDouble, EkzString("1e-2")));
    EXPECT_EQ(lDouble, 0.01);
}
