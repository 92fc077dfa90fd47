/*
 * Stores animation curves into in-memory project files and reads them back, checking keys, shared
 * attributes, extrapolation and the status text. Records come from one of two sources: Store runs
 * the curve's own EkzStore, while TokenRecord and WriteArrayRecord write fields by hand, so that
 * old or damaged records can be made. Both go through WriteFile, and a Reader then opens the bytes
 * inside the "Curve" block, where EkzRetrieve expects to find its fields. ExpectSound closes many
 * of the tests by comparing attribute reference counts with the keys that really hold them.
 */
#include "ekzsdk/scene/animation/kfcurve.h"

#include "ekzsdk/core/arch/ekzalloc.h"
#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekz/internal/ekzioimpl.h"

#include "scene/animation/kfcurvefixture.h"

#include "fileio/ekz/memoryproject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <algorithm>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace
{
typedef std::vector<unsigned char> Bytes;
// The damage tests compare this text exactly with what Read returns, so it has to match the
// reader's message to the letter.
const char* const kCorrupted = "Corrupted animation data.";

// Writes a native file through the field writer; pWrite runs inside the field "Curve"'s block.
Bytes WriteFile(const std::function<void(EkzIO&)>& pWrite, bool pBinary = true)
{
    // The fixed version 7700 makes WriteMemoryProject pick EkzIO::BinaryLarge, the same form
    // Reader gives to its own file object.
    return WriteMemoryProject(
        [&](EkzIO& pIO)
        {
            pIO.FieldWriteBegin("Curve");
            pIO.FieldWriteBlockBegin();
            pWrite(pIO);
            pIO.FieldWriteBlockEnd();
            pIO.FieldWriteEnd();
        },
        7700, pBinary);
}

// A file object over bytes, inside the "Curve" block.
class Reader
{
public:
    explicit Reader(Bytes& pBytes) : mIO(EkzIO::BinaryLarge, mStatus)
    {
        mIO.Ekz7Support(true);
        // The chain stops at the first failure, so mOpened is true only when the project, the
        // field and its block were all entered. The destructor relies on this to end the block
        // only if it was begun.
        mOpened = mIO.ProjectOpen(pBytes.data(), pBytes.size(), nullptr, false, true, nullptr) &&
                  mIO.FieldReadBegin("Curve") && mIO.FieldReadBlockBegin();
    }
    ~Reader()
    {
        if (mOpened)
            mIO.FieldReadBlockEnd();
        mIO.ProjectClose();
    }
    // Must stay declared before mIO: members are built in declaration order and mIO takes this
    // status in its constructor. Destruction runs the other way round, so the status also outlives
    // the file object.
    EkzStatus mStatus;
    EkzIO mIO;
    bool mOpened = false;
};

// Field names of the record, as the field list sorts them.
std::vector<std::string> FieldNames(Bytes& pBytes)
{
    // Names come back in the field list's order, not in the order of writing, which is why callers
    // sort their expected names before comparing.
    Reader lReader(pBytes);
    std::vector<std::string> lNames;
    for (int f = 0; f < lReader.mIO.FieldGetCount(); ++f)
        lNames.push_back(lReader.mIO.FieldGetName(f));
    return lNames;
}

// Adds reading, storing and checking to the curve fixture, which supplies mCurve and Append.
class KFCurveStreamTest : public KFCurveFixture
{
protected:
    // Reads the record of pBytes into pCurve; the status text comes back ("" when fine).
    std::string Read(Bytes& pBytes, KFCurve* pCurve, bool pColor = true)
    {
        // Damage shows only in the status text, since EkzRetrieve is expected to return true even
        // for a corrupted record. A test that expects a rejected record, or that must touch the
        // status between opening and reading, has to build its own Reader.
        Reader lReader(pBytes);
        EXPECT_TRUE(lReader.mOpened) << lReader.mStatus.GetErrorString();
        EXPECT_TRUE(pCurve->EkzRetrieve(&lReader.mIO, false, pColor));
        // The text is copied into the returned string before lReader and its status are destroyed.
        return lReader.mStatus.Error() ? lReader.mStatus.GetErrorString() : "";
    }

    // Every key has an attribute and every attribute's count is the number of keys holding it.
    static void ExpectSound(KFCurve* pCurve)
    {
        EXPECT_TRUE(pCurve->CheckCurve());
        // Counts the holders by attribute pointer, so keys with equal but separate attributes are
        // counted apart.
        std::map<KPriFCurveKeyAttr*, int> lHolders;
        for (int i = 0; i < pCurve->KeyGetCount(); ++i)
            ++lHolders[pCurve->KeyGetAttr(i)];
        // The pool's default attribute is exempt from the comparison; its count need not match the
        // keys of this one curve.
        const KPriFCurveKeyAttr* lDefault = KFCurve::smGlobalKeyAttrMemoryPool->GetDefaultAttr();
        for (const auto& lHolder : lHolders)
            EXPECT_TRUE(lHolder.first == lDefault || lHolder.first->mRefCount == lHolder.second)
                << lHolder.first->mRefCount << " references for " << lHolder.second << " keys";
        // Times must rise strictly, so two keys at the same time fail here as well as keys out of
        // order.
        for (int i = 1; i < pCurve->KeyGetCount(); ++i)
            EXPECT_LT(pCurve->KeyGetTime(i - 1), pCurve->KeyGetTime(i));
    }

    // Every interpolation and tangent mode, weights, velocities and a selection.
    void FillEveryKind()
    {
        // The third argument is the key's flag word. Bit 0x8 marks a cubic key; with it go 0x100
        // for automatic, 0x400 for user and 0x800 for broken tangents. The tests address these
        // keys by index, so a new key belongs at the end.
        Append(0, 0.0f, 0x2);
        Append(1, 1.0f, 0x102);
        Append(2, 2.0f, 0x4);
        // Weights are fixed-point over 9999: 2000 / 9999 is about 0.20002 and 5000 / 9999 about
        // 0.50005. The token test therefore expects 0.2 and 0.5 within 1e-4.
        Append(3, 3.0f, 0x30010408 | 0x3000000, 0.5f, -0.25f, 2000, 5000, 100, 200);
        Append(4, 1.0f, 0x1000C08, 1.0f, 2.0f, 4000, 3333);
        Append(5, 5.0f, 0x208, 0.1f, 0.2f, static_cast<EkzInt16>(0), static_cast<EkzInt16>(0));
        // Word 2 of a TCB key is its bias.
        mCurve->KeySetDataFloat(5, eTCBBias, 0.3f);
        Append(6, 2.0f, 0x1108);
        Append(7, 4.0f, 0x908, 0.4f, 0.6f);
        Append(8, 3.0f, 0x408, 0.0f, 0.0f);
        Append(9, 1.0f, 0x2108);
        mCurve->SetPreExtrapolation(2);
        mCurve->SetPreExtrapolationCount(3);
        // Type 5 is relative repetition, which only version 4009 can store; the tests expect 1
        // from the older versions.
        mCurve->SetPostExtrapolation(5);
        mCurve->SetPostExtrapolationCount(1);
        const float lColor[3] = {0.25f, 0.5f, 0.75f};
        mCurve->SetColor(lColor);
        mCurve->SetValue(7.5f);
    }

    // pVersion chooses the layout of the curve record only. The file around it stays at 7700,
    // whatever version is asked for.
    Bytes Store(KFCurve* pCurve, int pVersion, bool pOnlyDefaults = false, bool pColor = true,
                bool pBinary = true)
    {
        return WriteFile(
            [&](EkzIO& pIO)
            { pCurve->EkzStore(&pIO, pOnlyDefaults, pColor, KFCurve::EkzStoreVersionID(pVersion)); },
            pBinary);
    }
};

// A token record written field by field; pTokens writes the values of "Key".
Bytes TokenRecord(int pVersion, int pCount, const std::function<void(EkzIO&)>& pTokens)
{
    // pCount is written as given and never compared with what pTokens writes, which lets the
    // damage tests claim more keys than there are, or a negative number.
    return WriteFile(
        [&](EkzIO& pIO)
        {
            pIO.FieldWriteD("Default", 1.0);
            pIO.FieldWriteI("KeyVer", pVersion);
            pIO.FieldWriteI("KeyCount", pCount);
            pIO.FieldWriteBegin("Key");
            pTokens(pIO);
            pIO.FieldWriteEnd();
        });
}

// Writes the time, the value and then one character per letter: "Us" becomes 'U' followed by 's'.
// Slopes, weights and other values that belong to the letters must be written by the caller
// straight afterwards, as the reader takes them in sequence.
void Token(EkzIO& pIO, long long pTicks, double pValue, const char* pLetters)
{
    pIO.FieldWriteLL(pTicks);
    pIO.FieldWriteD(pValue);
    for (const char* c = pLetters; *c; ++c)
        pIO.FieldWriteCH(*c);
}

// One second in the ticks of the file. The curve's own time unit may differ, so this is for
// writing records, while Seconds() is for keys in memory.
const long long kSecond = 46186158000LL;

// An array record with the given arrays; an empty vector leaves its field out.
struct ArrayRecord
{
    // Times and values have one entry per key. Flags and runs have one entry per attribute, and
    // words have four. With three times, flags {0x4}, Words(1) and runs {3}, one attribute is
    // shared by all three keys; the damage cases break one of these ratios at a time.
    std::vector<long long> mTimes;
    std::vector<float> mValues;
    std::vector<unsigned> mFlags;
    std::vector<float> mWords;
    std::vector<unsigned> mRuns;
    // False leaves "KeyAttrRefCount" out whatever mRuns holds.
    bool mWriteRuns = true;
};

Bytes WriteArrayRecord(const ArrayRecord& pRecord)
{
    return WriteFile(
        [&](EkzIO& pIO)
        {
            pIO.FieldWriteD("Default", 2.0);
            pIO.FieldWriteI("KeyVer", 4009);
            // The writer is passed as a member pointer because each element type has its own
            // method. Its type is deduced, which works only while the named method has no
            // overloads.
            auto lArray = [&](const char* pName, auto& pValues, auto pWrite)
            {
                // Returning before FieldWriteBegin makes the field absent instead of present with
                // no values.
                if (pValues.empty())
                    return;
                pIO.FieldWriteBegin(pName);
                (pIO.*pWrite)(static_cast<int>(pValues.size()), pValues.data(), 1, 0);
                pIO.FieldWriteEnd();
            };
            lArray("KeyTime", pRecord.mTimes, &EkzIO::FieldWriteArrayLL);
            lArray("KeyValueFloat", pRecord.mValues, &EkzIO::FieldWriteArrayF);
            lArray("KeyAttrFlags", pRecord.mFlags, &EkzIO::FieldWriteArrayUI);
            lArray("KeyAttrDataFloat", pRecord.mWords, &EkzIO::FieldWriteArrayF);
            if (pRecord.mWriteRuns)
                lArray("KeyAttrRefCount", pRecord.mRuns, &EkzIO::FieldWriteArrayUI);
        });
}

// Makes four data words per attribute. The first differs from one attribute to the next (0, 0.5,
// 1.0), and the third packs two weights of 3333, which is one third of 9999. A count of 0 gives an
// empty vector, so the field is left out.
std::vector<float> Words(int pAttrCount)
{
    std::vector<float> lWords;
    for (int j = 0; j < pAttrCount; ++j)
    {
        lWords.push_back(0.5f * j);
        lWords.push_back(0.0f);
        lWords.push_back(KPriFCurveKeyAttr::MakeHalves(3333, 3333));
        lWords.push_back(0.0f);
    }
    return lWords;
}
} // namespace

TEST_F(KFCurveStreamTest, TheArrayFormsGiveBackEveryKeyBitForBit)
{
    FillEveryKind();
    // Text files keep every bit from 4009 on, whose data words are integers; 4007 writes them as
    // reals, and a real that reads as a subnormal is flushed to 0.
    const std::pair<bool, int> lForms[] = {{true, 4007}, {true, 4009}, {false, 4009}};
    for (const auto& lForm : lForms)
    {
        const bool lBinary = lForm.first;
        const int lVersion = lForm.second;
        SCOPED_TRACE(lBinary ? "binary" : "ASCII");
        Bytes lBytes = Store(mCurve, lVersion, false, true, lBinary);
        KFCurve* lRead = KFCurveCreate();
        EXPECT_EQ(Read(lBytes, lRead), "");
        // ASSERT leaves the test here on a mismatch, because the loop below indexes both curves by
        // the count of mCurve.
        ASSERT_EQ(lRead->KeyGetCount(), mCurve->KeyGetCount());
        for (int i = 0; i < mCurve->KeyGetCount(); ++i)
        {
            const KFCurveKey lA = mCurve->KeyGet(i);
            const KFCurveKey lB = lRead->KeyGet(i);
            EXPECT_EQ(lA.mTime, lB.mTime);
            // Compared as bytes because float equality would accept 0 for -0 and reject two
            // identical NaNs. The data words need this most, as a word can hold two packed 16-bit
            // numbers instead of a real.
            EXPECT_EQ(0, std::memcmp(&lA.mValue, &lB.mValue, sizeof(float)));
            EXPECT_EQ(lA.mFlags, lB.mFlags) << i;
            EXPECT_EQ(0, std::memcmp(lA.mData, lB.mData, sizeof(lA.mData))) << i;
        }
        EXPECT_FLOAT_EQ(lRead->GetValue(), 7.5f);
        EXPECT_FLOAT_EQ(lRead->GetColor()[2], 0.75f);
        EXPECT_EQ(lRead->GetPreExtrapolation(), 2);
        EXPECT_EQ(lRead->GetPreExtrapolationCount(), 3);
        // Relative repetition is new in 4009: older files say constant.
        EXPECT_EQ(lRead->GetPostExtrapolation(), lVersion == 4009 ? 5 : 1);
        EXPECT_EQ(lRead->GetPostExtrapolationCount(), 1);
        ExpectSound(lRead);
        lRead->Destroy();
    }
}

TEST_F(KFCurveStreamTest, TheTokenFormsKeepTimesValuesInterpolationsAndSlopes)
{
    FillEveryKind();
    // The loop covers the token versions from the poorest to the richest: 4005 adds automatic keys
    // to 4004, and 4006 adds the time-independent bit.
    for (int lVersion : {4004, 4005, 4006})
    {
        Bytes lBytes = Store(mCurve, lVersion);
        KFCurve* lRead = KFCurveCreate();
        EXPECT_EQ(Read(lBytes, lRead), "") << lVersion;
        ASSERT_EQ(lRead->KeyGetCount(), mCurve->KeyGetCount());
        for (int i = 0; i < mCurve->KeyGetCount(); ++i)
        {
            const KFCurveKey lA = mCurve->KeyGet(i);
            const KFCurveKey lB = lRead->KeyGet(i);
            EXPECT_EQ(lA.mTime, lB.mTime);
            EXPECT_EQ(lA.mValue, lB.mValue);
            // Automatic keys of 4004 come back as user keys with the same slopes.
            const int lMask = lA.mFlags & 8 ? 0xE : 0x10E;
            // Cubic keys are compared on 0xE alone, so an automatic 0x1108 and a user 0x408 both
            // reduce to 0x8. Other keys keep bit 0x100 too, so key 1 has to return its full 0x102.
            EXPECT_EQ(lA.mFlags & lMask, lB.mFlags & lMask) << lVersion << " key " << i;
            const bool lCubic = (lA.mFlags & 8) != 0;
            // Slopes are compared instead of data words, since an automatic key that returns as a
            // user key holds different words for the same shape. The last key has no segment on
            // its right and the first none on its left, hence the two index checks.
            if (lCubic && i + 1 < mCurve->KeyGetCount())
            {
                EXPECT_NEAR(mCurve->KeyGetRightDerivative(i), lRead->KeyGetRightDerivative(i), 1e-4)
                    << lVersion << " key " << i;
            }
            if (lCubic && i > 0)
            {
                EXPECT_NEAR(mCurve->KeyGetLeftDerivative(i), lRead->KeyGetLeftDerivative(i), 1e-4)
                    << lVersion << " key " << i;
            }
        }
        // User, broken and TCB keys keep their words and weighted sides.
        for (int i : {3, 4, 5})
        {
            // The mask keeps the tangent and weight bits and ignores the rest: key 3's 0x33010408
            // is compared as 0x3000408, so its bits 0x30010000 may be lost without failing the
            // test.
            EXPECT_EQ(mCurve->KeyGet(i).mFlags & 0x3000F0E, lRead->KeyGet(i).mFlags & 0x3000F0E) << i;
            EXPECT_EQ(mCurve->KeyGet(i).mData[0], lRead->KeyGet(i).mData[0]);
        }
        EXPECT_NEAR(lRead->KeyGetDataDouble(3, eRightWeight), 0.2f, 1e-4);
        EXPECT_NEAR(lRead->KeyGetDataDouble(3, eNextLeftWeight), 0.5f, 1e-4);
        EXPECT_FLOAT_EQ(lRead->KeyGet(5).mData[2], 0.3f);
        if (lVersion >= 4005)
        {
            // Automatic keys keep their parameters and clamp bit (4006 the time-independent bit too).
            EXPECT_EQ(lRead->KeyGet(6).mFlags, 0x1108);
            EXPECT_EQ(lRead->KeyGet(9).mFlags, lVersion == 4006 ? 0x2108 : 0x108);
            EXPECT_EQ(lRead->KeyGet(7).mFlags & 0xF0E, 0x908);
            EXPECT_FLOAT_EQ(lRead->KeyGet(7).mData[1], 0.6f);
        }
        EXPECT_EQ(lRead->GetPostExtrapolation(), 1);
        ExpectSound(lRead);
        lRead->Destroy();
    }
}

TEST_F(KFCurveStreamTest, WhatARecordHoldsFollowsItsKeysAndFlags)
{
    struct Case
    {
        bool mKeys;
        bool mOnlyDefaults;
        bool mColor;
        int mPreType;
        int mPreCount;
        std::vector<std::string> mNames;
    };
    // Without keys, or with only defaults asked for, neither KeyVer nor the extrapolation is
    // written, even though type and count are set. Only-defaults also drops the colour that mColor
    // asks for. The last two cases differ just in the count: type 1 with count 0 is left out,
    // while type 1 with count 4 is stored.
    const Case lCases[] = {
        {false, false, true, 2, 3, {"Default", "Color"}},
        {false, false, false, 2, 3, {"Default"}},
        {true, true, true, 2, 3, {"Default"}},
        {true,
         false,
         false,
         1,
         0,
         {"Default", "KeyVer", "KeyTime", "KeyValueFloat", "KeyAttrFlags", "KeyAttrDataFloat",
          "KeyAttrRefCount"}},
        {true,
         false,
         false,
         1,
         4,
         {"Default", "KeyVer", "KeyTime", "KeyValueFloat", "KeyAttrFlags", "KeyAttrDataFloat",
          "KeyAttrRefCount", "Pre-Extrapolation"}},
    };
    for (const Case& lCase : lCases)
    {
        // One curve serves all cases, so the key of the previous case must go first.
        mCurve->KeyClear();
        if (lCase.mKeys)
            Append(1, 1.0f, 0x408);
        mCurve->SetPreExtrapolation(lCase.mPreType);
        mCurve->SetPreExtrapolationCount(lCase.mPreCount);
        Bytes lBytes = Store(mCurve, 4009, lCase.mOnlyDefaults, lCase.mColor);
        std::vector<std::string> lNames = lCase.mNames;
        std::sort(lNames.begin(), lNames.end());
        EXPECT_EQ(FieldNames(lBytes), lNames);
    }
    // The curve still has the last case's key and its extrapolation count of 4. The token form
    // puts "KeyCount" and "Key" where the array form has five arrays.
    Bytes lTokens = Store(mCurve, 4005);
    EXPECT_EQ(FieldNames(lTokens), (std::vector<std::string>{"Color", "Default", "Key", "KeyCount", "KeyVer",
                                                             "Pre-Extrapolation"}));
}

TEST_F(KFCurveStreamTest, ExtrapolationOutsideTheKnownTypesComesBackAsNone)
{
    Append(0, 0.0f, 0x408);
    mCurve->SetPreExtrapolation(9);
    mCurve->SetPreExtrapolationCount(2);
    Bytes lBytes = Store(mCurve, 4009);
    KFCurve* lRead = KFCurveCreate();
    // Set before the read, so that a reader resetting the value would be noticed. mCurve never
    // sets its own post-extrapolation, which keeps that field out of the record.
    lRead->SetPostExtrapolation(4);
    Read(lBytes, lRead);
    EXPECT_EQ(lRead->GetPreExtrapolation(), 0);
    EXPECT_EQ(lRead->GetPreExtrapolationCount(), 2);
    // An absent field leaves the curve's own setting.
    EXPECT_EQ(lRead->GetPostExtrapolation(), 4);
    lRead->Destroy();
}

TEST_F(KFCurveStreamTest, SharedAttributesTravelAsRunsAndComeBackShared)
{
    Append(0, 0.0f, 0x408, 1.0f);
    Append(1, 1.0f, 0x408, 1.0f);
    Append(2, 2.0f, 0x408, 1.0f);
    // Keys 0 and 1 share one record; key 2 holds an equal record of its own.
    mCurve->KeyAttrShrink(0, 0);
    ASSERT_EQ(mCurve->KeyGetAttr(0), mCurve->KeyGetAttr(1));
    ASSERT_NE(mCurve->KeyGetAttr(1), mCurve->KeyGetAttr(2));
    Bytes lBytes = Store(mCurve, 4009);
    {
        // Looks at the raw runs before any curve reads them. Three keys give {2, 1}: storing does
        // not merge key 2's equal attribute into the shared one, and the runs add up to the key
        // count.
        Reader lReader(lBytes);
        ASSERT_TRUE(lReader.mIO.FieldReadBegin("KeyAttrRefCount"));
        int lCount = 0;
        const unsigned* lRuns = lReader.mIO.FieldReadArrayUI(lCount);
        ASSERT_EQ(lCount, 2);
        EXPECT_EQ(lRuns[0], 2u);
        EXPECT_EQ(lRuns[1], 1u);
    }
    KFCurve* lRead = KFCurveCreate();
    Read(lBytes, lRead);
    ASSERT_EQ(lRead->KeyGetCount(), 3);
    EXPECT_EQ(lRead->KeyGetAttr(0), lRead->KeyGetAttr(1));
    ExpectSound(lRead);
    lRead->Destroy();
}

TEST_F(KFCurveStreamTest, WeightFractionsAreStoredInTheFixedPointRange)
{
    const double kNaN = std::numeric_limits<double>::quiet_NaN();
    const double kInf = std::numeric_limits<double>::infinity();
    // The expected numbers fit a scale of 9999 with truncation and limits of 1 and 9899. 0.5 gives
    // 4999.5 and is stored as 4999; 1.0 would give 9999 and ends at 9899; 0.00001 would give 0 and
    // ends at 1. NaN ends at the lower limit, infinities at the limit on their side.
    const struct
    {
        double mFraction;
        EkzInt16 mStored;
    } lCases[] = {{1.0, 9899}, {0.00001, 1}, {0.5, 4999}, {kNaN, 1}, {kInf, 9899}, {-kInf, 1}, {-3.0, 1}};
    for (const auto& lCase : lCases)
    {
        Bytes lBytes = TokenRecord(4005, 2,
                                   [&](EkzIO& pIO)
                                   {
                                       // A user key with two slopes, then 'r' and a single weight
                                       // for the right side. That one weight is what adds
                                       // 0x1000000 to 0x408 in the flags expected below.
                                       Token(pIO, 0, 0.0, "Us");
                                       pIO.FieldWriteD(0.0);
                                       pIO.FieldWriteD(0.0);
                                       pIO.FieldWriteCH('r');
                                       pIO.FieldWriteD(lCase.mFraction);
                                       Token(pIO, kSecond, 1.0, "L");
                                   });
        KFCurve* lRead = KFCurveCreate();
        EXPECT_EQ(Read(lBytes, lRead), "");
        ASSERT_EQ(lRead->KeyGetCount(), 2);
        EXPECT_EQ(KPriFCurveKeyAttr::GetHalf(lRead->KeyGet(0).mData[2], false), lCase.mStored)
            << lCase.mFraction;
        EXPECT_EQ(lRead->KeyGet(0).mFlags, 0x1000408);
        lRead->Destroy();
    }
}

TEST_F(KFCurveStreamTest, DamagedTokenRecordsCostOnlyTheirBadKeys)
{
    struct Case
    {
        const char* mName;
        int mCount;
        std::function<void(EkzIO&)> mTokens;
        int mKeysLeft;
    };
    // A wrong count costs every key: 5 claimed with 2 written leaves 0. When the count is right, a
    // bad key costs only itself, and the reader must find its way to the next one. With times 0, 0
    // and one second, one of the equal pair goes and 2 keys remain.
    const Case lCases[] = {
        {"count far past the field", 2000000000, [](EkzIO& pIO) { Token(pIO, 0, 1.0, "L"); }, 0},
        {"count past the field", 5,
         [](EkzIO& pIO)
         {
             Token(pIO, 0, 1.0, "L");
             Token(pIO, kSecond, 2.0, "L");
         },
         0},
        {"negative count", -1, [](EkzIO& pIO) { Token(pIO, 0, 1.0, "L"); }, 0},
        {"equal times", 3,
         [](EkzIO& pIO)
         {
             Token(pIO, 0, 1.0, "L");
             Token(pIO, 0, 2.0, "L");
             Token(pIO, kSecond, 3.0, "L");
         },
         2},
        {"unknown letter", 2,
         [](EkzIO& pIO)
         {
             Token(pIO, 0, 1.0, "X");
             Token(pIO, kSecond, 2.0, "L");
         },
         1},
        {"text for a value", 2,
         [](EkzIO& pIO)
         {
             // Written out by hand because Token can only write the value as a number.
             pIO.FieldWriteLL(0);
             pIO.FieldWriteS("one");
             pIO.FieldWriteCH('L');
             Token(pIO, kSecond, 2.0, "L");
         },
         1},
        {"unknown clamp letter", 2,
         [](EkzIO& pIO)
         {
             Token(pIO, 0, 1.0, "Uax");
             Token(pIO, kSecond, 2.0, "L");
         },
         1},
    };
    for (const Case& lCase : lCases)
    {
        Bytes lBytes = TokenRecord(4005, lCase.mCount, lCase.mTokens);
        KFCurve* lRead = KFCurveCreate();
        EXPECT_EQ(Read(lBytes, lRead), kCorrupted) << lCase.mName;
        EXPECT_EQ(lRead->KeyGetCount(), lCase.mKeysLeft) << lCase.mName;
        ExpectSound(lRead);
        lRead->Destroy();
    }
}

TEST_F(KFCurveStreamTest, DamagedArrayRecordsLeaveKeysWithTheAttributesTheyReallyHold)
{
    const unsigned kLinear = 0x4;
    struct Case
    {
        const char* mName;
        ArrayRecord mRecord;
        int mKeysLeft;
    };
    const std::vector<long long> lThree = {0, kSecond, 2 * kSecond};
    const std::vector<float> lValues = {1.0f, 2.0f, 3.0f};
    // Runs decide how many keys survive. A run of 5 over three keys keeps 3, but ExpectSound then
    // wants a reference count of 3, not 5; a run of 1 keeps only 1. Two attributes with a single
    // run leave 2 keys, and three attributes without runs leave 3, which fits one key per
    // attribute. Bad values or data words cost no key, while missing attributes cost them all.
    const Case lCases[] = {
        {"runs past the keys", {lThree, lValues, {kLinear}, Words(1), {5}}, 3},
        {"runs short of the keys", {lThree, lValues, {kLinear}, Words(1), {1}}, 1},
        {"a run near 2^32", {lThree, lValues, {kLinear, 0x408}, Words(2), {4294967295u, 4294967295u}}, 3},
        {"fewer runs than attributes", {lThree, lValues, {kLinear, 0x408}, Words(2), {3}}, 2},
        {"no runs", {lThree, lValues, {kLinear, 0x408, 0x2}, Words(3), {}, false}, 3},
        {"values of the wrong length", {lThree, {1.0f}, {kLinear}, Words(1), {3}}, 3},
        {"data words of the wrong length", {lThree, lValues, {kLinear}, {1.0f}, {3}}, 3},
        {"no attributes", {lThree, lValues, {}, {}, {3}}, 0},
        {"equal and falling times",
         {{0, 0, kSecond, 1}, {1.0f, 2.0f, 3.0f, 4.0f}, {kLinear}, Words(1), {4}},
         2},
    };
    for (const Case& lCase : lCases)
    {
        Bytes lBytes = WriteArrayRecord(lCase.mRecord);
        KFCurve* lRead = KFCurveCreate();
        EXPECT_EQ(Read(lBytes, lRead), kCorrupted) << lCase.mName;
        EXPECT_EQ(lRead->KeyGetCount(), lCase.mKeysLeft) << lCase.mName;
        ExpectSound(lRead);
        lRead->Destroy();
    }
}

TEST_F(KFCurveStreamTest, ARunOfZeroTakesNoAttributeFromThePool)
{
    // Baseline for the check at the end, taken before the read can draw on the pool.
    const EkzInt64 lFree = KFCurve::smGlobalKeyAttrMemoryPool->GetFreeCount();
    // Three attributes with runs 0, 2, 0: only the middle one, 0x408, has keys. An attribute taken
    // for a run of 0 would have no holder to release it, so the free count would stay lower after
    // KeyClear.
    ArrayRecord lRecord = {{0, kSecond}, {1.0f, 2.0f}, {0x4, 0x408, 0x2}, Words(3), {0, 2, 0}};
    Bytes lBytes = WriteArrayRecord(lRecord);
    Read(lBytes, mCurve);
    ASSERT_EQ(mCurve->KeyGetCount(), 2);
    EXPECT_EQ(mCurve->KeyGet(0).mFlags, 0x408);
    EXPECT_EQ(mCurve->KeyGetAttr(0)->mRefCount, 2);
    mCurve->KeyClear();
    EXPECT_GE(KFCurve::smGlobalKeyAttrMemoryPool->GetFreeCount(), lFree);
}

TEST_F(KFCurveStreamTest, TheArrayReaderKeepsAnEarlierErrorOnTheStatus)
{
    // One value for two keys makes the record damaged, so the reader has an error of its own that
    // could replace the earlier one.
    ArrayRecord lRecord = {{0, kSecond}, {1.0f}, {0x4}, Words(1), {2}};
    Bytes lBytes = WriteArrayRecord(lRecord);
    Reader lReader(lBytes);
    ASSERT_TRUE(lReader.mOpened);
    lReader.mIO.GetInternalImpl()->GetStatus()->SetCode(EkzStatus::eFailure, "Earlier failure.");
    EXPECT_TRUE(mCurve->EkzRetrieve(&lReader.mIO));
    EXPECT_STREQ(lReader.mStatus.GetErrorString(), "Earlier failure.");
    EXPECT_EQ(mCurve->KeyGetCount(), 2);
}

TEST_F(KFCurveStreamTest, ALockedCurveTakesNoKeyPastItsBufferNorIntoTheDummyKey)
{
    Bytes lBytes = TokenRecord(4005, 3,
                               [](EkzIO& pIO)
                               {
                                   Token(pIO, 0, 1.0, "L");
                                   Token(pIO, kSecond, 2.0, "L");
                                   Token(pIO, 2 * kSecond, 3.0, "L");
                               });
    // The lock must be set before reading. The test does not fix how many keys get in, only that
    // they stay within the capacity and that the loss is reported.
    mCurve->SetLockedByLayer(true);
    EXPECT_EQ(Read(lBytes, mCurve), kCorrupted);
    EXPECT_LE(mCurve->KeyGetCount(), mCurve->KeyGetCapacity());
    ExpectSound(mCurve);
    // The dummy key is reached through a static method and is not part of mCurve, so a key written
    // into it by mistake would not show in the curve's own checks.
    const KPriFCurveKey* lDummy = KFCurve::InternalSafeGuard();
    EXPECT_EQ(lDummy->mAttr, nullptr);
    EXPECT_EQ(lDummy->mTime, EkzTime(0));
    EXPECT_EQ(lDummy->mValue, 0.0f);
    // Hands the curve back to the fixture unlocked.
    mCurve->SetLockedByLayer(false);
}

TEST_F(KFCurveStreamTest, OldBezierControlValuesBecomeSlopes)
{
    // Version 4000: "B" keys hold control values, turned into slopes against the next key.
    Bytes lBytes = TokenRecord(4000, 2,
                               [](EkzIO& pIO)
                               {
                                   Token(pIO, 0, 0.0, "BB");
                                   pIO.FieldWriteD(1.0);
                                   pIO.FieldWriteD(2.0);
                                   // No key follows this one, so there is nothing to convert
                                   // against and its 5.0 comes back unchanged. The "BB" key before
                                   // it does have a next key, and its 1.0 and 2.0 become slopes of
                                   // 6 and -6.
                                   Token(pIO, kSecond, 3.0, "Bx");
                                   pIO.FieldWriteD(5.0);
                               });
    EXPECT_EQ(Read(lBytes, mCurve), "");
    ASSERT_EQ(mCurve->KeyGetCount(), 2);
    EXPECT_EQ(mCurve->KeyGet(0).mFlags & 0xF0E, 0xC08);
    EXPECT_FLOAT_EQ(mCurve->KeyGet(0).mData[0], 6.0f);
    EXPECT_FLOAT_EQ(mCurve->KeyGet(0).mData[1], -6.0f);
    EXPECT_EQ(mCurve->KeyGet(1).mFlags & 0xF0E, 0x408);
    EXPECT_FLOAT_EQ(mCurve->KeyGet(1).mData[0], 5.0f);
    ExpectSound(mCurve);
}

TEST_F(KFCurveStreamTest, TheOldestFilesAreConvertedToCurrentTangents)
{
    Bytes lBytes = TokenRecord(3999, 2,
                               [](EkzIO& pIO)
                               {
                                   // Word 0 is the key's right slope and word 1 the left slope of
                                   // the next key. The 2.0 here is thus the slope arriving at key
                                   // 1, where it turns up again in word 0.
                                   Token(pIO, 0, 0.0, "Us");
                                   pIO.FieldWriteD(1.0);
                                   pIO.FieldWriteD(2.0);
                                   Token(pIO, kSecond, 3.0, "L");
                               });
    EXPECT_EQ(Read(lBytes, mCurve), "");
    ASSERT_EQ(mCurve->KeyGetCount(), 2);
    EXPECT_EQ(mCurve->KeyGet(0).mFlags & 0xF0E, 0x408);
    EXPECT_FLOAT_EQ(mCurve->KeyGet(0).mData[0], 1.0f);
    EXPECT_FLOAT_EQ(mCurve->KeyGet(0).mData[1], 2.0f);
    // The last key becomes cubic, taking the previous key's outgoing slope on its left.
    EXPECT_EQ(mCurve->KeyGet(1).mFlags & 0xF0E, 0x408);
    EXPECT_FLOAT_EQ(mCurve->KeyGet(1).mData[0], 2.0f);
    EXPECT_EQ(mCurve->KeyGet(1).mData[1], 0.0f);
    EXPECT_EQ(KPriFCurveKeyAttr::GetHalf(mCurve->KeyGet(1).mData[2], false), 3333);
    ExpectSound(mCurve);
}

TEST_F(KFCurveStreamTest, ARecordWithoutDefaultIsNoCurve)
{
    // This key shows that a rejected record leaves the curve as it was; the count is still 1 at
    // the end.
    Append(0, 4.0f, 0x408);
    Bytes lBytes = WriteFile([](EkzIO& pIO) { pIO.FieldWriteI("KeyVer", 4009); });
    {
        Reader lReader(lBytes);
        EXPECT_FALSE(mCurve->EkzRetrieve(&lReader.mIO));
        EXPECT_EQ(KFCurveCreate(&lReader.mIO, mCurve), nullptr);
        EXPECT_EQ(KFCurveCreate(&lReader.mIO), nullptr);
    }
    EXPECT_EQ(mCurve->KeyGetCount(), 1);
    EXPECT_FALSE(mCurve->EkzRetrieve(nullptr));
    EXPECT_FALSE(mCurve->EkzStore(nullptr));
}

TEST_F(KFCurveStreamTest, OnlyDefaultsClearsTheKeysAndSetsTheValue)
{
    Append(0, 4.0f, 0x408);
    mCurve->SetValue(4.5f);
    Bytes lBytes = Store(mCurve, 4009);
    KFCurve* lRead = KFCurveCreate();
    // Gives the target a key of its own, so that a count of 0 proves the read cleared it and did
    // not add the stored key.
    lRead->KeyAppendFast(Seconds(2), 1.0f);
    {
        Reader lReader(lBytes);
        // Given a curve, KFCurveCreate fills it and returns the same pointer, so there is still
        // just one curve to destroy. Called without one, as below, it returns a new curve that the
        // caller must destroy.
        EXPECT_EQ(KFCurveCreate(&lReader.mIO, lRead, true), lRead);
    }
    EXPECT_EQ(lRead->KeyGetCount(), 0);
    EXPECT_EQ(lRead->GetValue(), 4.5f);
    lRead->Destroy();
    {
        Reader lReader(lBytes);
        KFCurve* lNew = KFCurveCreate(&lReader.mIO);
        ASSERT_NE(lNew, nullptr);
        EXPECT_EQ(lNew->KeyGetCount(), 1);
        EXPECT_TRUE(lNew->CallbackIsEnabled());
        lNew->Destroy();
    }
}

TEST_F(KFCurveStreamTest, ReadingDeliversNoEventsAndLeavesCallbacksOn)
{
    KFCurve* lSource = KFCurveCreate();
    for (int i = 0; i < 30; ++i)
    {
        KFCurveKey lKey;
        lKey.Set(Seconds(i), static_cast<float>(i % 3), 0x8, 0x400, 0.0f, 0.0f, 0, 0.333f, 0.333f, 0.0f,
                 0.0f);
        lSource->KeyAdd(Seconds(i), lKey);
    }
    Bytes lBytes = Store(lSource, 4009);
    lSource->Destroy();
    // Listening starts right before the read, so that storing and destroying the source curve
    // cannot add events.
    Listen();
    Read(lBytes, mCurve);
    EXPECT_TRUE(mEvents.empty());
    EXPECT_TRUE(mCurve->CallbackIsEnabled());
    EXPECT_EQ(mCurve->KeyGetCount(), 30);
    ExpectSound(mCurve);
}

TEST_F(KFCurveStreamTest, AsciiFilesNameTheFlagsAndDataWordsInComments)
{
    Append(0, 0.0f, 0x2108);
    // Weights are printed as fractions of 9999, so 9999 appears as 1 and 4999 as 0.49995. A user
    // key lists six words, the automatic key before it only two, with a semicolon between keys.
    Append(1, 1.0f, 0x30C08, 0.5f, -2.0f, 9999, 4999);
    Bytes lBytes = Store(mCurve, 4009, false, false, false);
    const std::string lText(lBytes.begin(), lBytes.end());
    EXPECT_NE(lText.find(";KeyAttrFlags: Cubic|TangeantAuto|GenericTimeIndependent, "
                         "Cubic|TangeantUser|GenericBreak|SelectLeft\n"),
              std::string::npos)
        << lText;
    EXPECT_NE(lText.find(";KeyAttrDataFloat: RightAuto:0, NextLeftAuto:0; RightSlope:0.5, NextLeftSlope:-2, "
                         "RightWeight:1, NextLeftWeight:0.49995, RightVelocity:0, NextLeftVelocity:0\n"),
              std::string::npos)
        << lText;
    // Version 4007 names no data words.
    Bytes lOld = Store(mCurve, 4007, false, false, false);
    const std::string lOldText(lOld.begin(), lOld.end());
    EXPECT_NE(lOldText.find(";KeyAttrFlags: "), std::string::npos);
    EXPECT_EQ(lOldText.find(";KeyAttrDataFloat:"), std::string::npos);

    // Long comments go out in lines of a little over 2048 characters.
    for (int i = 2; i < 200; ++i)
        Append(i, static_cast<float>(i), 0x408, 0.001f * i);
    Bytes lLong = Store(mCurve, 4009, false, false, false);
    const std::string lLongText(lLong.begin(), lLong.end());
    int lLines = 0;
    // Each comment line starts with a tab and a semicolon. If the last one had no line end, lEnd
    // would be npos and the length check would fail.
    for (size_t lAt = lLongText.find("\t;"); lAt != std::string::npos; lAt = lLongText.find("\t;", lAt + 1))
    {
        const size_t lEnd = lLongText.find('\n', lAt);
        EXPECT_LT(lEnd - lAt, 2300u);
        ++lLines;
    }
    EXPECT_GT(lLines, 4);
}

TEST_F(KFCurveStreamTest, KeyTimesTravelInTheUnitTheFileAsksFor)
{
    Append(1, 1.0f, 0x408);
    Bytes lBytes = Store(mCurve, 4009);
    Reader lReader(lBytes);
    ASSERT_TRUE(lReader.mIO.FieldReadBegin("KeyTime"));
    int lCount = 0;
    const long long* lTimes = lReader.mIO.FieldReadArrayLL(lCount);
    ASSERT_EQ(lCount, 1);
    // The stored number depends on whether the file needs a time conversion. Reading through the
    // curve must give one second in both cases, which is checked next.
    EXPECT_EQ(lTimes[0], lReader.mIO.NeedTCConversion() ? 46186158000LL : Seconds(1).Get());
    KFCurve* lRead = KFCurveCreate();
    Read(lBytes, lRead);
    EXPECT_EQ(lRead->KeyGetTime(0), Seconds(1));
    lRead->Destroy();
}

TEST_F(KFCurveStreamTest, ATokenRecordWithoutKeysReadsNoExtrapolation)
{
    Bytes lBytes = WriteFile(
        [](EkzIO& pIO)
        {
            pIO.FieldWriteD("Default", 3.0);
            pIO.FieldWriteI("KeyVer", 4005);
            pIO.FieldWriteI("KeyCount", 0);
            pIO.FieldWriteBegin("Pre-Extrapolation");
            pIO.FieldWriteBlockBegin();
            pIO.FieldWriteCH("Type", 'M');
            pIO.FieldWriteI("Repetition", 2);
            pIO.FieldWriteBlockEnd();
            pIO.FieldWriteEnd();
        });
    // The preset 4 must survive although the record has a "Pre-Extrapolation" block. A count of 0
    // is valid, so no error is expected, unlike the negative count in the damage test.
    mCurve->SetPreExtrapolation(4);
    EXPECT_EQ(Read(lBytes, mCurve), "");
    EXPECT_EQ(mCurve->KeyGetCount(), 0);
    EXPECT_EQ(mCurve->GetValue(), 3.0f);
    EXPECT_EQ(mCurve->GetPreExtrapolation(), 4);
}
