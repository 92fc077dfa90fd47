/*
 * Checks the order in which EkzProcessor calls its hooks and which hook results decide what
 * ProcessCollection returns. A recording subclass notes each hook call by name and answers with
 * results fixed at construction, so a test can compare the calls with an expected list.
 * ProcessCollection runs the begin hook, then the object hook for each direct member, then the end
 * hook. A plain processor made through Create shows what the base hooks answer by themselves.
 */
#include "ekzsdk/utils/ekzprocessor.h"

#include "core/liveblocks.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/scene/ekzcollection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Records the hooks in the order they run; made outside the manager's registry.
class RecordingProcessor : public EkzProcessor
{
public:
    RecordingProcessor(EkzManager& pManager, bool pBeginResult, bool pEndResult, bool pObjectResult)
        : EkzProcessor(pManager, "recording"), mBeginResult(pBeginResult), mEndResult(pEndResult),
          mObjectResult(pObjectResult)
    {
        // The object is built directly on the stack and not through Create, so it calls Construct
        // itself. The destructor holds the matching Destruct.
        Construct(nullptr);
    }
    ~RecordingProcessor() override { EkzObject::Destruct(false); }

    // Collects for the lifetime of the processor and is never cleared, so a fresh processor is
    // used for each case.
    std::vector<std::string> mCalls;

protected:
    bool internal_ProcessCollectionBegin(EkzCollection* pCollection) override
    {
        mCalls.push_back(std::string("begin ") + pCollection->GetName());
        return mBeginResult;
    }
    bool internal_ProcessCollectionEnd(EkzCollection* pCollection) override
    {
        mCalls.push_back(std::string("end ") + pCollection->GetName());
        return mEndResult;
    }
    bool internal_ProcessObject(EkzObject* pObject) override
    {
        mCalls.push_back(pObject->GetName());
        return mObjectResult;
    }

private:
    bool mBeginResult;
    bool mEndResult;
    bool mObjectResult;
};

// Recording processors refer to the manager, so they have to be locals of the test body, which end
// before TearDown destroys it.
class EkzProcessorTest : public AllLiveBlocks
{
protected:
    void SetUp() override
    {
        AllLiveBlocks::SetUp();
        mManager = EkzManager::Create();
        mCollection = EkzCollection::Create(mManager, "outer");
    }
    void TearDown() override
    {
        mManager->Destroy();
        EXPECT_EQ(Live(), 0);
        AllLiveBlocks::TearDown();
    }

    EkzManager* mManager = nullptr;
    EkzCollection* mCollection = nullptr;
};
} // namespace

TEST_F(EkzProcessorTest, TheHooksRunAroundTheWalkOverTheDirectMembers)
{
    EkzCollection* lInner = EkzCollection::Create(mManager, "inner");
    // This member sits one level down. It appears in no expected list, because a nested collection
    // is handed to the object hook as a single member and not entered.
    lInner->AddMember(EkzObject::Create(mManager, "deep"));
    mCollection->AddMember(EkzObject::Create(mManager, "a"));
    mCollection->AddMember(lInner);
    mCollection->AddMember(EkzObject::Create(mManager, "b"));

    struct Case
    {
        bool mBegin, mEnd, mObject;
        bool mResult;
        std::vector<std::string> mCalls;
    };
    // The flags are the results of the begin, end and object hooks, followed by the expected
    // return value. Only the begin result reaches the caller: the second case still returns true
    // after three members and the end hook answered false.
    const Case lCases[] = {
        {true, true, true, true, {"begin outer", "a", "inner", "b", "end outer"}},
        // Failing members and a failing end hook leave the result alone.
        {true, false, false, true, {"begin outer", "a", "inner", "b", "end outer"}},
        // A refusing begin hook stops everything.
        {false, true, true, false, {"begin outer"}},
    };
    for (const Case& lCase : lCases)
    {
        RecordingProcessor lProcessor(*mManager, lCase.mBegin, lCase.mEnd, lCase.mObject);
        EXPECT_EQ(lProcessor.ProcessCollection(mCollection), lCase.mResult);
        EXPECT_EQ(lProcessor.mCalls, lCase.mCalls);
    }

    RecordingProcessor lEmpty(*mManager, true, true, true);
    EXPECT_TRUE(lEmpty.ProcessCollection(EkzCollection::Create(mManager, "empty")));
    EXPECT_EQ(lEmpty.mCalls, (std::vector<std::string>{"begin empty", "end empty"}));
    // No collection, no hooks.
    EXPECT_FALSE(lEmpty.ProcessCollection(nullptr));
    // Still the two calls from the empty collection, so the null one added none.
    EXPECT_EQ(lEmpty.mCalls.size(), 2u);
}

TEST_F(EkzProcessorTest, APlainProcessorFromTheRegistryDoesNothing)
{
    EkzProcessor* lProcessor = EkzProcessor::Create(mManager, "plain");
    ASSERT_NE(lProcessor, nullptr);
    EXPECT_TRUE(lProcessor->GetClassId().Is(EkzProcessor::ClassId));
    mCollection->AddMember(EkzObject::Create(mManager, "a"));
    // The base object hook answers false. The walk below still returns true, since member results
    // are ignored and the base begin hook accepts.
    EXPECT_FALSE(lProcessor->ProcessObject(mCollection));
    EXPECT_TRUE(lProcessor->ProcessCollection(mCollection));
    // The cast selects the overload that takes a containing object; a null one yields no
    // processor.
    EXPECT_EQ(EkzProcessor::Create(static_cast<EkzObject*>(nullptr), "none"), nullptr);
    EkzProcessor* lContained = EkzProcessor::Create(mCollection, "contained");
    ASSERT_NE(lContained, nullptr);
    // Creating the processor inside a collection also makes it a member of that collection.
    EXPECT_TRUE(mCollection->IsMember(lContained));
}
