#include "ekzsdk/scene/ekztakeinfo.h"

#include "ekzsdk/core/arch/ekznew.h"

#include "core/liveblocks.h"

#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

namespace
{
class EkzTakeInfoTest : public AllLiveBlocks
{
protected:
    void TearDown() override
    {
        EXPECT_EQ(Live(), 0);
        AllLiveBlocks::TearDown();
    }

    static void AddLayer(EkzTakeInfo& pTake, const char* pName, int pId)
    {
        EkzTakeLayerInfo* lLayer = EkzNew<EkzTakeLayerInfo>();
        lLayer->mName = pName;
        lLayer->mId = pId;
        pTake.mLayerInfos.Add(lLayer);
    }

    // A take with every field away from its default.
    static void Fill(EkzTakeInfo& pTake, const char* pName, int pLayerCount)
    {
        pTake.mName = pName;
        pTake.mImportName = "imported";
        pTake.mDescription = "a take";
        pTake.mSelect = false;
        pTake.mLocalTimeSpan.Set(EkzTime(10), EkzTime(20));
        pTake.mReferenceTimeSpan.Set(EkzTime(-5), EkzTime(50));
        pTake.mImportOffset = EkzTime(141120000);
        pTake.mImportOffsetType = EkzTakeInfo::eAbsolute;
        for (int i = 0; i < pLayerCount; ++i)
            AddLayer(pTake, (std::string(pName) + " layer " + std::to_string(i)).c_str(), 100 + i);
        pTake.mCurrentLayer = pLayerCount - 1;
    }

    static std::vector<std::pair<std::string, int>> Layers(const EkzTakeInfo& pTake)
    {
        std::vector<std::pair<std::string, int>> lLayers;
        for (int i = 0; i < pTake.mLayerInfos.GetCount(); ++i)
            lLayers.emplace_back(pTake.mLayerInfos[i]->mName.Buffer(), pTake.mLayerInfos[i]->mId);
        return lLayers;
    }

    static void ExpectSameValues(const EkzTakeInfo& pCopy, const EkzTakeInfo& pSource)
    {
        EXPECT_EQ(pCopy.mName, pSource.mName);
        EXPECT_EQ(pCopy.mImportName, pSource.mImportName);
        EXPECT_EQ(pCopy.mDescription, pSource.mDescription);
        EXPECT_EQ(pCopy.mSelect, pSource.mSelect);
        EXPECT_TRUE(pCopy.mLocalTimeSpan == pSource.mLocalTimeSpan);
        EXPECT_TRUE(pCopy.mReferenceTimeSpan == pSource.mReferenceTimeSpan);
        EXPECT_TRUE(pCopy.mImportOffset == pSource.mImportOffset);
        EXPECT_EQ(pCopy.mImportOffsetType, pSource.mImportOffsetType);
        EXPECT_EQ(pCopy.mCurrentLayer, pSource.mCurrentLayer);
        EXPECT_EQ(Layers(pCopy), Layers(pSource));
        // Deep: no entry and no text buffer is shared.
        for (int i = 0; i < pCopy.mLayerInfos.GetCount() && i < pSource.mLayerInfos.GetCount(); ++i)
        {
            EXPECT_NE(pCopy.mLayerInfos[i], pSource.mLayerInfos[i]);
            EXPECT_NE(pCopy.mLayerInfos[i]->mName.Buffer(), pSource.mLayerInfos[i]->mName.Buffer());
        }
    }
};
} // namespace

TEST_F(EkzTakeInfoTest, ADefaultTakeIsSelectedRelativeAndWithoutLayers)
{
    const EkzTakeInfo lTake;
    EXPECT_TRUE(lTake.mName.IsEmpty());
    EXPECT_TRUE(lTake.mImportName.IsEmpty());
    EXPECT_TRUE(lTake.mDescription.IsEmpty());
    EXPECT_TRUE(lTake.mSelect);
    EXPECT_TRUE(lTake.mLocalTimeSpan == EkzTimeSpan(EkzTime(0), EkzTime(0)));
    EXPECT_TRUE(lTake.mReferenceTimeSpan == EkzTimeSpan(EkzTime(0), EkzTime(0)));
    EXPECT_TRUE(lTake.mImportOffset == EkzTime(0));
    EXPECT_EQ(lTake.mImportOffsetType, EkzTakeInfo::eRelative);
    EXPECT_EQ(lTake.mLayerInfos.GetCount(), 0);
    EXPECT_EQ(lTake.mCurrentLayer, -1);
    EXPECT_EQ(EkzTakeInfo::eAbsolute, 0);
    EXPECT_EQ(EkzTakeInfo::eRelative, 1);
}

TEST_F(EkzTakeInfoTest, AssignmentReplacesEveryFieldAndTheLayersByCopies)
{
    EkzTakeInfo lSource;
    Fill(lSource, "walk", 2);
    EkzTakeInfo lTarget;
    Fill(lTarget, "run", 5);
    lTarget.mCurrentLayer = 4;

    EXPECT_EQ(&(lTarget = lSource), &lTarget);
    ExpectSameValues(lTarget, lSource);
    EXPECT_EQ(lTarget.mLayerInfos.GetCount(), 2);
    EXPECT_EQ(lTarget.mCurrentLayer, 1);

    // Assigning a take without layers empties the list.
    const EkzTakeInfo lEmpty;
    lTarget = lEmpty;
    EXPECT_EQ(lTarget.mLayerInfos.GetCount(), 0);
    EXPECT_EQ(lTarget.mCurrentLayer, -1);
    EXPECT_TRUE(lTarget.mSelect);
}

TEST_F(EkzTakeInfoTest, SelfAssignmentAndSelfCopyOfLayersKeepTheEntries)
{
    EkzTakeInfo lTake;
    Fill(lTake, "idle", 3);
    const std::vector<std::pair<std::string, int>> lBefore = Layers(lTake);
    const EkzTakeLayerInfo* lFirst = lTake.mLayerInfos[0];

    EkzTakeInfo& lSame = lTake;
    lTake = lSame;
    EXPECT_EQ(lTake.mLayerInfos[0], lFirst);
    EXPECT_EQ(Layers(lTake), lBefore);

    lTake.CopyLayers(lSame);
    EXPECT_EQ(lTake.mLayerInfos[0], lFirst);
    EXPECT_EQ(Layers(lTake), lBefore);
    EXPECT_EQ(lTake.mCurrentLayer, 2);
}

TEST_F(EkzTakeInfoTest, CopiesOutliveTheirSource)
{
    // A take held by a document comes from the hooks and goes through its virtual destructor.
    EkzTakeInfo* lSource = EkzNew<EkzTakeInfo>();
    Fill(*lSource, "jump", 3);
    EkzTakeInfo lCopy(*lSource);
    ExpectSameValues(lCopy, *lSource);
    EkzTakeInfo lAssigned;
    lAssigned = *lSource;
    EkzDelete(lSource);

    EXPECT_EQ(lCopy.mName, "jump");
    EXPECT_EQ(lAssigned.mDescription, "a take");
    const std::vector<std::pair<std::string, int>> lExpected = {
        {"jump layer 0", 100}, {"jump layer 1", 101}, {"jump layer 2", 102}};
    EXPECT_EQ(Layers(lCopy), lExpected);
    EXPECT_EQ(Layers(lAssigned), lExpected);
    EXPECT_EQ(lCopy.mCurrentLayer, 2);
}

TEST_F(EkzTakeInfoTest, CopyLayersTakesOnlyTheLayersAndTheCurrentLayer)
{
    EkzTakeInfo lSource;
    Fill(lSource, "source", 2);
    EkzTakeInfo lTarget;
    lTarget.mName = "target";
    AddLayer(lTarget, "old", 7);
    lTarget.CopyLayers(lSource);
    EXPECT_EQ(lTarget.mName, "target");
    EXPECT_TRUE(lTarget.mSelect);
    EXPECT_EQ(Layers(lTarget), Layers(lSource));
    EXPECT_EQ(lTarget.mCurrentLayer, 1);
}

TEST_F(EkzTakeInfoTest, RunningOutOfMemoryWhileCopyingLeaksNothing)
{
    EkzTakeInfo* lSource = EkzNew<EkzTakeInfo>();
    Fill(*lSource, "source", 4);
    const int lBaseline = Live();

    // Every allocation of a copy fails in turn, in construction and in assignment.
    bool lCompleted = false;
    for (int lAllowed = 0; !lCompleted && lAllowed < 64; ++lAllowed)
    {
        SCOPED_TRACE(lAllowed);
        Limit(lAllowed);
        try
        {
            EkzTakeInfo lCopy(*lSource);
            lCompleted = true;
        }
        catch (const std::bad_alloc&)
        {
        }
        Unlimit();
        EXPECT_EQ(Live(), lBaseline);
    }
    EXPECT_TRUE(lCompleted);

    EkzTakeInfo lTarget;
    Fill(lTarget, "target", 1);
    const int lWithTarget = Live();
    lCompleted = false;
    for (int lAllowed = 0; !lCompleted && lAllowed < 64; ++lAllowed)
    {
        SCOPED_TRACE(lAllowed);
        Limit(lAllowed);
        try
        {
            lTarget = *lSource;
            lCompleted = true;
        }
        catch (const std::bad_alloc&)
        {
        }
        Unlimit();
        // What a failed assignment leaves is still owned by the target and freed with it.
        EXPECT_LE(lTarget.mLayerInfos.GetCount(), 4);
    }
    EXPECT_TRUE(lCompleted);
    EXPECT_EQ(Layers(lTarget), Layers(*lSource));
    EXPECT_GE(Live(), lWithTarget);
    EkzDelete(lSource);
}
