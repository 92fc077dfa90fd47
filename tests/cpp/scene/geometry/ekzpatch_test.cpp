/*
 * Checks the patch attribute: its defaults, its binary content written and read back, and its
 * behaviour when a stream ends early or carries impossible counts. FullPatch builds a patch with 3
 * x 2 points and non-default settings, and FieldsOf takes a snapshot of the settings so that two
 * patches can be compared in one step. The stream tests write such a patch, alter or cut the
 * bytes, rewind and read them into a new patch.
 */
#include "ekzsdk/scene/geometry/ekzpatch.h"

#include "core/memorystream.h"
#include "scene/geometry/layerelementtesthelpers.h"
#include "scene/geometry/nodetesthelpers.h"

#include <cstring>

using EkzPatchTest = NodeTestBase;

namespace
{
// U and V get different values nearly everywhere, so a swap of the two directions shows up in the
// comparison. The 3 x 2 grid gives the 6 points filled by the loop.
EkzPatch* FullPatch(EkzManager* pManager)
{
    EkzPatch* lPatch = EkzPatch::Create(pManager, "patch");
    lPatch->InitControlPoints(3, EkzPatch::eBSpline, 2, EkzPatch::eCardinal);
    lPatch->SetStep(5, 6);
    lPatch->SetClosed(true, false);
    lPatch->SetUCapped(true, false);
    lPatch->SetVCapped(false, true);
    lPatch->SetSurfaceMode(EkzGeometry::eLowNoNormals);
    for (int i = 0; i < 6; ++i)
        lPatch->SetControlPointAt(EkzVector4(i, -i, 0.5 * i, 1), i);
    return lPatch;
}

struct Fields
{
    int mUType, mVType, mUCount, mVCount, mUStep, mVStep;
    bool mFlags[6];
    int mMode;

    bool operator==(const Fields& pOther) const
    {
        // The comparison covers the whole struct, including any padding between the flags and
        // mMode, which is why FieldsOf zeroes the memory before filling it.
        return std::memcmp(this, &pOther, sizeof(Fields)) == 0;
    }
};

Fields FieldsOf(const EkzPatch& pPatch)
{
    Fields lFields;
    std::memset(&lFields, 0, sizeof(lFields));
    lFields.mUType = pPatch.GetPatchUType();
    lFields.mVType = pPatch.GetPatchVType();
    lFields.mUCount = pPatch.GetUCount();
    lFields.mVCount = pPatch.GetVCount();
    lFields.mUStep = pPatch.GetUStep();
    lFields.mVStep = pPatch.GetVStep();
    const bool lFlags[6] = {pPatch.GetUClosed(),       pPatch.GetVClosed(),     pPatch.GetUCappedBottom(),
                            pPatch.GetUCappedTop(),    pPatch.GetVCappedBottom(), pPatch.GetVCappedTop()};
    std::memcpy(lFields.mFlags, lFlags, sizeof(lFlags));
    lFields.mMode = pPatch.GetSurfaceMode();
    return lFields;
}
} // namespace

TEST_F(EkzPatchTest, ANewPatchIsLinearAndEmpty)
{
    EkzPatch* lPatch = EkzPatch::Create(mManager, "patch");
    ASSERT_NE(lPatch, nullptr);
    EXPECT_EQ(lPatch->GetAttributeType(), EkzNodeAttribute::ePatch);
    const Fields lExpected = {EkzPatch::eLinear, EkzPatch::eLinear, 0, 0, 0, 0, {}, EkzGeometry::eHigh};
    EXPECT_TRUE(FieldsOf(*lPatch) == lExpected);
    lPatch->SetUCapped(true, false);
    EXPECT_TRUE(lPatch->GetUCappedBottom());
    EXPECT_FALSE(lPatch->GetUCappedTop());
    // Both calls must leave the patch empty: the first has a negative count, and the second asks
    // for 2^32 points, which does not fit an int.
    lPatch->InitControlPoints(-2, EkzPatch::eBezier, 3, EkzPatch::eBezier);
    lPatch->InitControlPoints(1 << 16, EkzPatch::eBezier, 1 << 16, EkzPatch::eBezier);
    EXPECT_EQ(lPatch->GetUCount(), 0);
    EXPECT_EQ(lPatch->GetControlPointsCount(), 0);
}

TEST_F(EkzPatchTest, ContentRoundTripCarriesTheFieldsThenTheGeometry)
{
    EkzPatch* lPatch = FullPatch(mManager);
    ElementTestStream lStream;
    ASSERT_TRUE(lPatch->ContentWriteTo(lStream));
    // 34 bytes of fields, then the point count, six points and the layer count.
    ASSERT_EQ(lStream.Size(), 34u + 4u + 6u * 32u + 4u);
    // Reading must give the same result whether or not the stream can seek, so it may not depend
    // on seeking.
    for (bool lSeekable : {true, false})
    {
        ElementTestStream lCopy(lSeekable);
        lCopy.Bytes() = lStream.Bytes();
        lCopy.Rewind();
        EkzPatch* lRead = EkzPatch::Create(mManager, "read");
        ASSERT_TRUE(lRead->ContentReadFrom(lCopy)) << lSeekable;
        EXPECT_TRUE(FieldsOf(*lRead) == FieldsOf(*lPatch)) << lSeekable;
        ASSERT_EQ(lRead->GetControlPointsCount(), 6);
        EXPECT_EQ(V4(lRead->GetControlPointAt(5)), V4(EkzVector4(5, -5, 2.5, 1)));
    }

    // A flag byte other than 0 or 1 reads as true.
    ElementTestStream lOdd;
    lOdd.Bytes() = lStream.Bytes();
    // The flags start at offset 24, after the six integers, with U closed first, so 24 + 1 is V
    // closed, which FullPatch left false.
    lOdd.Bytes()[24 + 1] = 7;
    lOdd.Rewind();
    EkzPatch* lRead = EkzPatch::Create(mManager, "odd");
    ASSERT_TRUE(lRead->ContentReadFrom(lOdd));
    EXPECT_TRUE(lRead->GetVClosed());

    EkzPatch* lCopy = EkzPatch::Create(mManager, "copy");
    lCopy->Copy(*lPatch);
    EXPECT_TRUE(FieldsOf(*lCopy) == FieldsOf(*lPatch));
    EXPECT_EQ(lCopy->GetControlPointsCount(), 6);
}

TEST_F(EkzPatchTest, AShortStreamStopsTheWriteAtTheFirstIncompleteField)
{
    EkzPatch* lPatch = FullPatch(mManager);
    MemoryStream lStream;
    // Ten bytes hold the two 4-byte types and half of the U count.
    lStream.mWriteLimit = 10;
    EXPECT_FALSE(lPatch->ContentWriteTo(lStream));
    // The two types went out whole; the U count did not.
    EXPECT_EQ(lStream.mBytes.size(), 10u);

    // A read that ends inside the fields keeps those read so far.
    ElementTestStream lShort;
    ElementTestStream lFull;
    ASSERT_TRUE(lPatch->ContentWriteTo(lFull));
    lShort.Bytes() = lFull.Bytes();
    // The same cut on the reading side: the half-read U count is not stored and stays 0, while
    // both types are kept.
    lShort.Truncate(10);
    lShort.Rewind();
    EkzPatch* lRead = EkzPatch::Create(mManager, "short");
    EXPECT_FALSE(lRead->ContentReadFrom(lShort));
    EXPECT_EQ(lRead->GetPatchUType(), EkzPatch::eBSpline);
    EXPECT_EQ(lRead->GetPatchVType(), EkzPatch::eCardinal);
    EXPECT_EQ(lRead->GetUCount(), 0);
}

TEST_F(EkzPatchTest, CountsTheStreamCannotHoldAreRefusedBeforeThePointsAreSized)
{
    ElementTestStream lFull;
    ASSERT_TRUE(FullPatch(mManager)->ContentWriteTo(lFull));
    struct Case
    {
        int mUCount;
        int mVCount;
    };
    // Near 2^31 points, a product beyond an int, negative counts, more points than are there.
    const Case lCases[] = {{0x7fffffff, 1}, {1 << 16, 1 << 16}, {-1, 6}, {6, -3}, {7, 1}};
    for (bool lSeekable : {true, false})
    {
        for (const Case& lCase : lCases)
        {
            ElementTestStream lHostile(lSeekable);
            lHostile.Bytes() = lFull.Bytes();
            // The U count sits at offset 8, right after the two 4-byte types, and the V count
            // follows at 12.
            std::memcpy(lHostile.Bytes().data() + 8, &lCase.mUCount, 4);
            std::memcpy(lHostile.Bytes().data() + 12, &lCase.mVCount, 4);
            lHostile.Rewind();
            EkzPatch* lRead = EkzPatch::Create(mManager, "hostile");
            EXPECT_FALSE(lRead->ContentReadFrom(lHostile)) << lCase.mUCount << " x " << lCase.mVCount;
            // After a refused read the grid must still not claim more points than the patch holds,
            // or code indexing by U and V would run off the array. The product is taken in long
            // long because two int counts can overflow.
            EXPECT_EQ(lRead->GetUCount() * static_cast<long long>(lRead->GetVCount()) <=
                          lRead->GetControlPointsCount(),
                      true);
            EXPECT_LE(lRead->GetControlPointsCount(), 6);
        }
    }
}
