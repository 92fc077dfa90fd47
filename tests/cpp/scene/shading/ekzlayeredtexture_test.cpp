/*
 * Checks a texture that stacks other textures and keeps one record, a blend mode and an alpha, for
 * each texture connected to it as an input. Records are not set up by hand: connecting an input
 * from the stack's side appends one and losing the input removes it, so the list must stay in step
 * with the connections. The tests connect inputs with Input, give their records distinct values
 * with Mark and read everything back by index with Records. Comparison, copying and the refusal of
 * bad indices and values are checked on the same records.
 */
#include "ekzsdk/scene/shading/ekzlayeredtexture.h"

#include "ekzsdk/scene/shading/ekzfiletexture.h"
#include "ekzsdk/scene/shading/ekzproceduraltexture.h"

#include "scene/shading/shadingtesthelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>

namespace
{
// The mode is held as an int so that values outside the enumeration, such as 77 below, can be
// written and compared as well.
typedef std::pair<int, double> Record;

class EkzLayeredTextureTest : public ShadingTest
{
protected:
    void SetUp() override
    {
        // The base set-up has to come first, since the stack is created with mManager.
        ShadingTest::SetUp();
        mLayered = EkzLayeredTexture::Create(mManager, "stack");
    }

    // Connects from the stack's side, which is the direction that creates a record. EXPECT is used
    // instead of ASSERT because an ASSERT cannot return from a function with a result.
    EkzFileTexture* Input(const char* pName)
    {
        EkzFileTexture* lInput = EkzFileTexture::Create(mManager, pName);
        EXPECT_TRUE(mLayered->RootProperty.ConnectSrcObject(lInput));
        return lInput;
    }

    // Every record, read through the accessors until they refuse.
    static std::vector<Record> Records(const EkzLayeredTexture& pLayered)
    {
        std::vector<Record> lRecords;
        EkzLayeredTexture::EBlendMode lMode;
        double lAlpha;
        // The first index without a record ends the loop, so the length of the result is the
        // number of records. Inside it the alpha must be readable as well, since both accessors
        // have to accept the same indices.
        for (int i = 0; pLayered.GetTextureBlendMode(i, lMode); ++i)
        {
            EXPECT_TRUE(pLayered.GetTextureAlpha(i, lAlpha));
            lRecords.emplace_back(lMode, lAlpha);
        }
        return lRecords;
    }

    // Marks the record of each input with its own mode and alpha, so that they can be told apart.
    void Mark(const std::vector<Record>& pMarks)
    {
        // Inputs must be connected beforehand, at least one for each mark, because the setters
        // refuse an index without a record. A failed ASSERT leaves only this helper, not the
        // calling test.
        for (size_t i = 0; i < pMarks.size(); ++i)
        {
            const int lIndex = static_cast<int>(i);
            ASSERT_TRUE(mLayered->SetTextureBlendMode(
                lIndex, static_cast<EkzLayeredTexture::EBlendMode>(pMarks[i].first)));
            ASSERT_TRUE(mLayered->SetTextureAlpha(lIndex, pMarks[i].second));
        }
    }

    EkzLayeredTexture* mLayered = nullptr;
};

// What a newly connected input receives. The three records after it differ from it and from each
// other in both parts, so a shifted or mixed-up record is noticed. The alphas can be compared
// exactly because they are stored unchanged.
const Record kNormal = {EkzLayeredTexture::eNormal, 1.0};
const Record kFirst = {EkzLayeredTexture::eScreen, 0.1};
const Record kSecond = {EkzLayeredTexture::eDarken, 0.2};
const Record kThird = {EkzLayeredTexture::eOverlay, 0.3};
} // namespace

TEST_F(EkzLayeredTextureTest, EachInputConnectedGetsANormalFullRecord)
{
    ASSERT_NE(mLayered, nullptr);
    EXPECT_TRUE(Records(*mLayered).empty());
    Input("a");
    Input("b");
    Input("c");
    EXPECT_EQ(Records(*mLayered), (std::vector<Record>{kNormal, kNormal, kNormal}));

    EXPECT_STREQ(EkzLayeredTexture::ClassId.GetEkzFileTypeName(), "LayeredTexture");
    EXPECT_STREQ(mLayered->GetNameWithNameSpacePrefix().Buffer(), "LayeredTexture::stack");
    // No properties of its own.
    EkzTexture* lPlain = EkzTexture::Create(mManager, "plain");
    // Records are kept apart from the properties: the stack lists the same property names as a
    // plain texture.
    EXPECT_EQ(PropertyNames(*mLayered), PropertyNames(*lPlain));
}

TEST_F(EkzLayeredTextureTest, RemainingInputsKeepTheirRecordsWhenOthersAreDisconnectedOrDestroyed)
{
    EkzFileTexture* lA = Input("a");
    EkzFileTexture* lB = Input("b");
    EkzFileTexture* lC = Input("c");
    Mark({kFirst, kSecond, kThird});

    // The record of "c" moves from index 2 to 1 and keeps its values; dropping the last record
    // instead would leave kFirst and kSecond.
    ASSERT_TRUE(mLayered->RootProperty.DisconnectSrcObject(lB));
    EXPECT_EQ(Records(*mLayered), (std::vector<Record>{kFirst, kThird}));

    // A destroyed input leaves from its own side; its record goes all the same.
    lA->Destroy();
    EXPECT_EQ(mLayered->RootProperty.GetSrcObjectCount(), 1);
    EXPECT_EQ(Records(*mLayered), (std::vector<Record>{kThird}));

    // A new input is appended after the one left.
    Input("d");
    EXPECT_EQ(Records(*mLayered), (std::vector<Record>{kThird, kNormal}));
    lC->Destroy();
    // "b" was disconnected earlier, so destroying it must not take away another record. Only the
    // one of "d" is left.
    lB->Destroy();
    EXPECT_EQ(Records(*mLayered), (std::vector<Record>{kNormal}));
}

TEST_F(EkzLayeredTextureTest, DestroyingTheMiddleInputOrDisconnectingFromItsSideKeepsTheOthersInStep)
{
    // One way of losing an input, as a lambda without captures so that it converts to a plain
    // function pointer.
    struct Row
    {
        const char* mHow;
        void (*mRemove)(EkzLayeredTexture*, EkzTexture*);
    };
    const Row lRows[] = {
        {"destroyed", [](EkzLayeredTexture*, EkzTexture* pInput) { pInput->Destroy(); }},
        {"destroyed recursively", [](EkzLayeredTexture*, EkzTexture* pInput) { pInput->Destroy(true); }},
        {"disconnected by the input", [](EkzLayeredTexture* pLayered, EkzTexture* pInput)
         { ASSERT_TRUE(pInput->RootProperty.DisconnectDstObject(pLayered)); }},
        {"all disconnected by the input", [](EkzLayeredTexture*, EkzTexture* pInput)
         { ASSERT_TRUE(pInput->RootProperty.DisconnectAllDst()); }},
    };
    for (const Row& lRow : lRows)
    {
        SCOPED_TRACE(lRow.mHow);
        // Each row starts from a new stack. The inputs left from the row before still exist under
        // the same names but are not connected to it.
        mLayered->Destroy();
        mLayered = EkzLayeredTexture::Create(mManager, "stack");
        Input("a");
        EkzFileTexture* lMiddle = Input("b");
        Input("c");
        Mark({kFirst, kSecond, kThird});
        lRow.mRemove(mLayered, lMiddle);
        EXPECT_EQ(Records(*mLayered), (std::vector<Record>{kFirst, kThird}));
    }
}

TEST_F(EkzLayeredTextureTest, OnlyTextureObjectsConnectedFromTheStackGetRecords)
{
    // From the texture's side.
    EkzFileTexture* lOwnSide = EkzFileTexture::Create(mManager, "own side");
    // The connection itself succeeds. It is only the record that depends on which side made it.
    ASSERT_TRUE(lOwnSide->RootProperty.ConnectDstObject(mLayered));
    // A property of a texture rather than the texture.
    EkzFileTexture* lHolder = EkzFileTexture::Create(mManager, "holder");
    ASSERT_TRUE(mLayered->RootProperty.ConnectSrcProperty(lHolder->Alpha));
    // An object that is no texture.
    EkzObject* lOther = EkzObject::Create(mManager, "other");
    ASSERT_TRUE(mLayered->RootProperty.ConnectSrcObject(lOther));
    // A texture connected to another property of the stack.
    EkzFileTexture* lToAlpha = EkzFileTexture::Create(mManager, "to alpha");
    ASSERT_TRUE(mLayered->Alpha.ConnectSrcObject(lToAlpha));
    EXPECT_TRUE(Records(*mLayered).empty());

    // The stack connected to a material-like holder of its own is no input either.
    EkzLayeredTexture* lOuter = EkzLayeredTexture::Create(mManager, "outer");
    // Here mLayered is the source and lOuter the destination, so the outer stack gains a record
    // and the inner one does not.
    ASSERT_TRUE(lOuter->RootProperty.ConnectSrcObject(mLayered));
    EXPECT_TRUE(Records(*mLayered).empty());
    EXPECT_EQ(Records(*lOuter).size(), 1u);

    // Taking them away again removes nothing.
    ASSERT_TRUE(mLayered->RootProperty.DisconnectSrcObject(lOther));
    // Undoing a connection that never had a record must not remove one or fail.
    ASSERT_TRUE(mLayered->Alpha.DisconnectSrcObject(lToAlpha));
    EXPECT_TRUE(Records(*mLayered).empty());
}

TEST_F(EkzLayeredTextureTest, AccessorsRefuseIndicesWithoutARecordAndBadValues)
{
    // Starting values that a refused getter must leave alone; they are checked again after all the
    // refusals.
    EkzLayeredTexture::EBlendMode lMode = EkzLayeredTexture::eHue;
    double lAlpha = 0.5;
    EXPECT_FALSE(mLayered->SetTextureBlendMode(0, EkzLayeredTexture::eNormal));
    EXPECT_FALSE(mLayered->GetTextureBlendMode(0, lMode));
    EXPECT_FALSE(mLayered->SetTextureAlpha(0, 1.0));
    EXPECT_FALSE(mLayered->GetTextureAlpha(0, lAlpha));

    Input("a");
    Input("b");
    // Two inputs make 0 and 1 valid, so 2 is the first index past the end. The extreme integers
    // would expose an index calculation that overflows.
    for (int lIndex : {-1, 2, 3, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()})
    {
        SCOPED_TRACE(lIndex);
        EXPECT_FALSE(mLayered->SetTextureBlendMode(lIndex, EkzLayeredTexture::eNormal));
        EXPECT_FALSE(mLayered->GetTextureBlendMode(lIndex, lMode));
        EXPECT_FALSE(mLayered->SetTextureAlpha(lIndex, 1.0));
        EXPECT_FALSE(mLayered->GetTextureAlpha(lIndex, lAlpha));
    }
    EXPECT_EQ(lMode, EkzLayeredTexture::eHue);
    EXPECT_EQ(lAlpha, 0.5);

    // Alpha must lie between 0 and 1. NaN needs attention because every ordered comparison with it
    // is false, so a check written only as "below 0 or above 1" would let it through.
    for (double lBad : {1.5, -0.1, std::nan(""), std::numeric_limits<double>::infinity()})
        EXPECT_FALSE(mLayered->SetTextureAlpha(1, lBad)) << lBad;
    // Both ends of the range are accepted. 0.25 comes last and is the alpha still expected at the
    // end of the test.
    for (double lGood : {0.0, 1.0, 0.25})
    {
        EXPECT_TRUE(mLayered->SetTextureAlpha(1, lGood));
        EXPECT_TRUE(mLayered->GetTextureAlpha(1, lAlpha));
        EXPECT_EQ(lAlpha, lGood);
    }

    // Negative modes are refused, while there is no upper limit.
    EXPECT_FALSE(mLayered->SetTextureBlendMode(1, static_cast<EkzLayeredTexture::EBlendMode>(-1)));
    // Modes past the known ones are kept as they are.
    EXPECT_TRUE(mLayered->SetTextureBlendMode(1, static_cast<EkzLayeredTexture::EBlendMode>(77)));
    EXPECT_TRUE(mLayered->GetTextureBlendMode(1, lMode));
    EXPECT_EQ(static_cast<int>(lMode), 77);
    // Record 0 is untouched by everything that was done to record 1.
    EXPECT_EQ(Records(*mLayered), (std::vector<Record>{kNormal, {77, 0.25}}));
}

TEST_F(EkzLayeredTextureTest, StacksCompareByInputsAndBlendModesButNotAlphas)
{
    EkzFileTexture* lA = Input("a");
    EkzFileTexture* lB = Input("b");
    EkzLayeredTexture* lOther = EkzLayeredTexture::Create(mManager, "stack 2");
    ASSERT_TRUE(lOther->RootProperty.ConnectSrcObject(lA));
    ASSERT_TRUE(lOther->RootProperty.ConnectSrcObject(lB));
    // The stacks have different names but the same inputs in the same order, and this is enough to
    // be equal.
    EXPECT_TRUE(*mLayered == *lOther);

    ASSERT_TRUE(lOther->SetTextureAlpha(0, 0.3));
    EXPECT_TRUE(*mLayered == *lOther);
    ASSERT_TRUE(lOther->SetTextureBlendMode(1, EkzLayeredTexture::eSubtract));
    EXPECT_FALSE(*mLayered == *lOther);
    ASSERT_TRUE(lOther->SetTextureBlendMode(1, EkzLayeredTexture::eNormal));
    // Settings of the texture itself take part in the comparison too. It is switched back so that
    // it does not influence the checks that follow.
    lOther->SetSwapUV(true);
    EXPECT_FALSE(*mLayered == *lOther);
    lOther->SetSwapUV(false);

    // The same inputs in another order, or other inputs, differ.
    EkzLayeredTexture* lSwapped = EkzLayeredTexture::Create(mManager, "stack");
    ASSERT_TRUE(lSwapped->RootProperty.ConnectSrcObject(lB));
    ASSERT_TRUE(lSwapped->RootProperty.ConnectSrcObject(lA));
    EXPECT_FALSE(*mLayered == *lSwapped);
    EkzLayeredTexture* lFewer = EkzLayeredTexture::Create(mManager, "stack");
    ASSERT_TRUE(lFewer->RootProperty.ConnectSrcObject(lA));
    EXPECT_FALSE(*mLayered == *lFewer);

    // An input without a record (connected from its own side) never compares equal.
    EkzLayeredTexture* lLeft = EkzLayeredTexture::Create(mManager, "left");
    EkzLayeredTexture* lRight = EkzLayeredTexture::Create(mManager, "right");
    for (EkzLayeredTexture* lStack : {lLeft, lRight})
        ASSERT_TRUE(lA->RootProperty.ConnectDstObject(lStack));
    // Both stacks have the same single input, but without records there are no blend modes to
    // compare, and the result is false.
    EXPECT_FALSE(*lLeft == *lRight);
}

TEST_F(EkzLayeredTextureTest, CopyTakesTheRecordsAsTheyAre)
{
    Input("a");
    Input("b");
    Mark({kFirst, kSecond});
    EkzLayeredTexture* lCopy = EkzLayeredTexture::Create(mManager, "copy");
    EXPECT_EQ(&lCopy->Copy(*mLayered), lCopy);
    // The copy has two records although no input was connected to it: Copy transfers the list
    // without the connections.
    EXPECT_EQ(Records(*lCopy), (std::vector<Record>{kFirst, kSecond}));

    // From a stack without inputs the copy's records go.
    EkzLayeredTexture* lEmpty = EkzLayeredTexture::Create(mManager, "empty");
    lCopy->Copy(*lEmpty);
    EXPECT_TRUE(Records(*lCopy).empty());
    // Copying onto itself must not empty the list before reading from it.
    mLayered->Copy(*mLayered);
    EXPECT_EQ(Records(*mLayered), (std::vector<Record>{kFirst, kSecond}));

    // Another class copies nothing.
    EkzProceduralTexture* lProcedural = EkzProceduralTexture::Create(mManager, "procedural");
    lEmpty->Copy(*lProcedural);
    // Copying from another class also leaves the name as it was.
    EXPECT_STREQ(lEmpty->GetName(), "empty");
}

TEST_F(EkzLayeredTextureTest, DestroyingTheStackLeavesItsInputs)
{
    EkzFileTexture* lA = Input("a");
    mLayered->Destroy();
    // The pointer is dangling after Destroy, so it is cleared.
    mLayered = nullptr;
    EXPECT_EQ(lA->RootProperty.GetDstObjectCount(), 0);
    EXPECT_STREQ(lA->GetName(), "a");
}
