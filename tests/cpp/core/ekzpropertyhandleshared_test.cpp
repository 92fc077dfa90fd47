// Children added with a shared description: they read as children added one by one do, and a
// change of one's description reaches only the pages reading that child's entry.
#include "ekzsdk/core/ekzpropertyhandle.h"
#include "ekzsdk/core/base/ekzstring.h"
#include "ekzsdk/core/ekzpropertypage.h"
#include "ekzsdk/core/ekzsymbol.h"

#include "core/liveblocks.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
typedef EkzPropertyHandle H;
typedef EkzPropertyFlags F;

const EkzPropertyInfo* InfoOf(const H& pHandle)
{
    return pHandle.GetPage()->GetPropertyItem<EkzPropertyInfo>(pHandle.GetId());
}

// What a caller sees of a description.
struct Seen
{
    std::string mName;
    std::string mLabel;
    EEkzType mType;
    int mUserTag;
    void* mUserData;
    bool mHasMin;
    int mEnumCount;

    bool operator==(const Seen& pOther) const
    {
        return mName == pOther.mName && mLabel == pOther.mLabel && mType == pOther.mType &&
               mUserTag == pOther.mUserTag && mUserData == pOther.mUserData && mHasMin == pOther.mHasMin &&
               mEnumCount == pOther.mEnumCount;
    }
};

std::ostream& operator<<(std::ostream& pStream, const Seen& pSeen)
{
    return pStream << pSeen.mName << " label '" << pSeen.mLabel << "' type " << pSeen.mType << " tag "
                   << pSeen.mUserTag << " data " << pSeen.mUserData << " min " << pSeen.mHasMin << " enums "
                   << pSeen.mEnumCount;
}

Seen See(const H& pHandle)
{
    return {pHandle.GetName(),     pHandle.GetLabel(), pHandle.GetType(),     pHandle.GetUserTag(),
            pHandle.GetUserData(), pHandle.HasMin(),   pHandle.GetEnumCount()};
}

// Every page is released before the symbol set, and nothing is left over: a shared description
// goes with its last holder.
class SharedDescriptionTest : public AllLiveBlocks
{
protected:
    void SetUp() override
    {
        AllLiveBlocks::SetUp();
        EkzStringSymbol::AllocateGlobalStringSymbolMap();
        mDouble = Keep(H::Create("Number", eEkzDouble));
        mEnum = Keep(H::Create("Enum", eEkzEnum));
    }

    void TearDown() override
    {
        for (size_t i = mPages.size(); i-- > 0;)
            mPages[i].Destroy();
        EkzStringSymbol::FreeGlobalStringSymbolMap();
        EXPECT_EQ(Live(), 0) << "blocks left after releasing every page and the symbol set";
        AllLiveBlocks::TearDown();
    }

    H Keep(const H& pRoot)
    {
        mPages.push_back(pRoot);
        return pRoot;
    }

    std::vector<H> mPages;
    H mDouble;
    H mEnum;
};
} // namespace

TEST_F(SharedDescriptionTest, ChildrenReadAsAddedOneByOneAndChangeAlone)
{
    // Three pages, each with a shared "X" and one added the plain way for reference.
    std::vector<H> lShared;
    std::vector<H> lPlain;
    for (int i = 0; i < 3; ++i)
    {
        const H lRoot = Keep(H::Create(("Page" + std::to_string(i)).c_str(), eEkzUndefined));
        lShared.push_back(lRoot.AddShared("X", mDouble));
        lPlain.push_back(lRoot.Add("X2", mDouble));
        ASSERT_TRUE(lShared.back().Valid());
    }
    EXPECT_EQ(InfoOf(lShared[0]), InfoOf(lShared[2]));
    EXPECT_TRUE(InfoOf(lShared[0])->IsShared());
    EXPECT_FALSE(InfoOf(lPlain[0])->IsShared());
    for (int i = 0; i < 3; ++i)
    {
        Seen lReference = See(lPlain[static_cast<size_t>(i)]);
        lReference.mName = "X";
        EXPECT_EQ(See(lShared[static_cast<size_t>(i)]), lReference);
        EXPECT_EQ(lShared[static_cast<size_t>(i)].GetTypeInfo(), mDouble);
        EXPECT_EQ(lShared[static_cast<size_t>(i)].GetParent(),
                  H(lShared[static_cast<size_t>(i)].GetPage(), 0));
        EXPECT_EQ(lShared[static_cast<size_t>(i)].GetParent().Find("X", true),
                  lShared[static_cast<size_t>(i)]);
    }

    // Each change, made on the middle page, shows there only; an equal label changes nothing.
    const H& lChanged = lShared[1];
    EXPECT_TRUE(lChanged.SetLabel(""));
    EXPECT_EQ(InfoOf(lChanged), InfoOf(lShared[0]));
    double lMin = -2.0;
    void* lData = &lMin;
    const std::vector<std::function<void()>> lChanges = {
        [&] { EXPECT_TRUE(lChanged.SetLabel("Along")); },
        [&] { EXPECT_TRUE(lChanged.SetUserTag(7)); },
        [&] { EXPECT_TRUE(lChanged.SetUserData(lData)); },
        [&] { EXPECT_TRUE(lChanged.SetMin(&lMin, eEkzDouble)); },
    };
    const Seen lUntouched = See(lShared[0]);
    for (size_t c = 0; c < lChanges.size(); ++c)
    {
        lChanges[c]();
        EXPECT_FALSE(InfoOf(lChanged)->IsShared()) << c;
        EXPECT_EQ(See(lShared[0]), lUntouched) << c;
        EXPECT_EQ(See(lShared[2]), lUntouched) << c;
    }
    const Seen lExpected = {"X", "Along", eEkzDouble, 7, lData, true, 0};
    EXPECT_EQ(See(lChanged), lExpected);
    EXPECT_EQ(InfoOf(lShared[0]), InfoOf(lShared[2]));
    EXPECT_EQ(lChanged.GetParent().Find("X", true), lChanged);

    // A child destroyed leaves the others' description alone.
    H lGone = lShared[0];
    EXPECT_TRUE(lGone.Destroy());
    EXPECT_EQ(See(lShared[2]), lUntouched);
    EXPECT_TRUE(InfoOf(lShared[2])->IsShared());
}

TEST_F(SharedDescriptionTest, InstancesSeeTheChangeOfTheEntryTheyRead)
{
    // An instance reads its source's child: a change through it is its source's, as for any child.
    const H lSource = Keep(H::Create("Source", eEkzUndefined));
    const H lOther = Keep(H::Create("Other", eEkzUndefined));
    const H lChild = lSource.AddShared("Y", mDouble);
    const H lElsewhere = lOther.AddShared("Y", mDouble);
    const H lInstance = Keep(H::Create(lSource));
    const H lSeenThrough(lInstance.GetPage(), lChild.GetId());
    ASSERT_EQ(InfoOf(lSeenThrough), InfoOf(lElsewhere));
    EXPECT_TRUE(lSeenThrough.SetLabel("Up"));
    EXPECT_STREQ(lChild.GetLabel(), "Up");
    EXPECT_STREQ(lSeenThrough.GetLabel(), "Up");
    EXPECT_STREQ(lElsewhere.GetLabel(), "");
    EXPECT_TRUE(InfoOf(lElsewhere)->IsShared());
}

TEST_F(SharedDescriptionTest, EnumerationValuesAreTheChangingChildsOwn)
{
    const H lA = Keep(H::Create("A", eEkzUndefined)).AddShared("Mode", mEnum);
    const H lB = Keep(H::Create("B", eEkzUndefined)).AddShared("Mode", mEnum);
    ASSERT_EQ(InfoOf(lA), InfoOf(lB));
    EXPECT_EQ(lA.AddEnumValue("On"), 0);
    lA.InsertEnumValue(0, "Off");
    EXPECT_EQ(lA.GetEnumCount(), 2);
    EXPECT_STREQ(lA.GetEnumValue(0), "Off");
    EXPECT_EQ(lB.GetEnumCount(), 0);
    EXPECT_TRUE(InfoOf(lB)->IsShared());
    EXPECT_FALSE(InfoOf(lA)->IsShared());
}

TEST_F(SharedDescriptionTest, NamelessChildrenAreNotShared)
{
    const H lRoot = Keep(H::Create("Root", eEkzUndefined));
    const H lEmpty = lRoot.AddShared("", mDouble);
    ASSERT_TRUE(lEmpty.Valid());
    EXPECT_FALSE(InfoOf(lEmpty)->IsShared());
    const H lNull = lRoot.AddShared(nullptr, mDouble);
    ASSERT_EQ(lNull.Valid(), lRoot.Add(nullptr, mDouble).Valid());
    if (lNull.Valid())
    {
        EXPECT_FALSE(InfoOf(lNull)->IsShared());
    }
}

TEST_F(SharedDescriptionTest, AChildMadeHoldingAValueHoldsItInItsOwnType)
{
    // A value of the child's own type is taken as made; any other is converted as a set would.
    const H lText = Keep(H::Create("Text", eEkzString));
    const H lRoot = Keep(H::Create("Page", eEkzUndefined));
    const double lDouble = 2.5;
    const int lInt = 3;
    const float lFloat = -0.5f;
    const struct
    {
        const void* mValue;
        EEkzType mType;
        double mRead;
    } kCases[] = {{&lDouble, eEkzDouble, 2.5}, {&lInt, eEkzInt, 3.0}, {&lFloat, eEkzFloat, -0.5}};
    for (const auto& lCase : kCases)
    {
        const H lChild = lRoot.AddShared("X", mDouble, lCase.mValue, lCase.mType);
        ASSERT_TRUE(lChild.Valid()) << lCase.mType;
        double lRead = 0.0;
        EXPECT_TRUE(lChild.Get(&lRead, eEkzDouble)) << lCase.mType;
        EXPECT_EQ(lRead, lCase.mRead) << lCase.mType;
        EXPECT_EQ(InfoOf(lChild), InfoOf(lRoot.AddShared("X", mDouble))) << lCase.mType;
    }
    const EkzString lLong(std::string(200, 'i').c_str());
    const H lNamed = lRoot.AddShared("Id", lText, &lLong, eEkzString);
    EkzString lBack;
    EXPECT_TRUE(lNamed.Get(&lBack, eEkzString));
    EXPECT_EQ(lBack, lLong);
    EXPECT_TRUE(InfoOf(lNamed)->IsShared());
}

// Once the page's kept room for entries is taken, a child made holding a value has its entry and
// its cell in one block. Refused at any step, the add leaves the page without the child and
// keeps no block; made, the child reads its value, a new value replaces it, and the child goes
// with every block it took, for a text and a value of the cell's own room alike.
TEST_F(SharedDescriptionTest, AChildMadeHoldingAValuePastThePagesRoomIsWholeOrNothingAndGoesWhole)
{
    const H lText = Keep(H::Create("Text", eEkzString));
    const EkzString lLong(std::string(100, 'i').c_str());
    const EkzString lOther("another");
    const double lDouble = 2.5, lNewDouble = -1.0;
    const struct
    {
        const H* mType;
        const void* mValue;
        const void* mNewValue;
        EEkzType mValueType;
    } kCases[] = {{&lText, &lLong, &lOther, eEkzString}, {&mDouble, &lDouble, &lNewDouble, eEkzDouble}};
    for (const auto& lCase : kCases)
    {
        // The shared description is held already: a refusal has none of its own to make.
        Keep(H::Create("Holder", eEkzUndefined)).AddShared("Id", *lCase.mType);
        bool lMade = false;
        for (int lAllowed = 0; !lMade && lAllowed < 16; ++lAllowed)
        {
            SCOPED_TRACE(testing::Message() << lCase.mValueType << " allowed " << lAllowed);
            const H lRoot = Keep(H::Create("Page", eEkzUndefined));
            for (int i = 0; i < 3; ++i)
                ASSERT_TRUE(lRoot.AddShared("X", mDouble, &lDouble, eEkzDouble).Valid());
            const int lBefore = Live();
            H lChild;
            Limit(lAllowed);
            try
            {
                lChild = lRoot.AddShared("Id", *lCase.mType, lCase.mValue, lCase.mValueType);
            }
            catch (const std::bad_alloc&)
            {
            }
            Unlimit();
            // The name lookups below keep an index of their own: the blocks are counted first.
            if (!lChild.Valid())
            {
                EXPECT_EQ(Live(), lBefore);
                EXPECT_FALSE(lRoot.Find("Id").Valid());
                continue;
            }
            lMade = true;
            EkzString lRead;
            EkzString lText;
            EXPECT_TRUE(lChild.Get(&lRead, eEkzString));
            EXPECT_TRUE(EkzTypeCopy(&lText, eEkzString, lCase.mValue, lCase.mValueType));
            EXPECT_EQ(lRead, lText);
            EXPECT_TRUE(lChild.Set(lCase.mNewValue, lCase.mValueType));
            EXPECT_TRUE(lChild.Get(&lRead, eEkzString));
            EXPECT_TRUE(EkzTypeCopy(&lText, eEkzString, lCase.mNewValue, lCase.mValueType));
            EXPECT_EQ(lRead, lText);
            lText = EkzString();
            lRead = EkzString();
            EXPECT_TRUE(lChild.Destroy());
            EXPECT_EQ(Live(), lBefore);
            EXPECT_FALSE(lRoot.Find("Id").Valid());
        }
        EXPECT_TRUE(lMade) << lCase.mValueType;
    }
}

// A child refused its first block leaves nothing of itself, its id included: the next child
// takes the id it would have taken had the refused one never been tried, before the page's kept
// room for entries is taken and past it, for a text and a number alike.
TEST_F(SharedDescriptionTest, AChildRefusedItsFirstBlockTakesNoId)
{
    const H lText = Keep(H::Create("Text", eEkzString));
    const EkzString lLong(std::string(100, 'i').c_str());
    const double lDouble = 2.5;
    const struct
    {
        const H* mType;
        const void* mValue;
        EEkzType mValueType;
    } kCases[] = {{&lText, &lLong, eEkzString}, {&mDouble, &lDouble, eEkzDouble}};
    // The shared description is held already: the cell, or the entry with it, is the first block.
    Keep(H::Create("Holder", eEkzUndefined)).AddShared("Id", lText);
    Keep(H::Create("Holder", eEkzUndefined)).AddShared("Id", mDouble);
    for (const auto& lCase : kCases)
        for (const int lBefore : {0, 1, 3})
        {
            SCOPED_TRACE(testing::Message() << lCase.mValueType << " children before " << lBefore);
            const H lTried = Keep(H::Create("Page", eEkzUndefined));
            const H lUntried = Keep(H::Create("Page", eEkzUndefined));
            for (int i = 0; i < lBefore; ++i)
            {
                ASSERT_TRUE(lTried.AddShared("X", mDouble, &lDouble, eEkzDouble).Valid());
                ASSERT_TRUE(lUntried.AddShared("X", mDouble, &lDouble, eEkzDouble).Valid());
            }
            const int lNextBefore = lTried.GetPage()->GetNextId();
            H lChild;
            Limit(0);
            try
            {
                lChild = lTried.AddShared("Id", *lCase.mType, lCase.mValue, lCase.mValueType);
            }
            catch (const std::bad_alloc&)
            {
            }
            Unlimit();
            ASSERT_FALSE(lChild.Valid());
            EXPECT_EQ(lTried.GetPage()->GetNextId(), lNextBefore);
            const H lNext = lTried.AddShared("Id", *lCase.mType, lCase.mValue, lCase.mValueType);
            const H lExpected = lUntried.AddShared("Id", *lCase.mType, lCase.mValue, lCase.mValueType);
            ASSERT_TRUE(lNext.Valid());
            EXPECT_EQ(lNext.GetId(), lExpected.GetId());
        }
}
