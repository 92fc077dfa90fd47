/*
 * Checks the camera switcher: an index property that starts at 1 and an ordered list of camera
 * names that the switcher owns. The first fixture covers values, covering lookup by index,
 * clearing, copying and cloning. The second counts live memory blocks to show that names are given
 * back on clearing, on destruction and when the list cannot grow. The index and the list are
 * independent: the index is 1 while there are no names, and setting it needs none.
 */
#include "ekzsdk/scene/geometry/ekzcameraswitcher.h"

#include "ekzsdk/core/arch/ekzalloc.h"
#include "ekzsdk/core/ekzdatatypes.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/scene/geometry/ekznode.h"

#include "core/liveblocks.h"

#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

namespace
{
// Reads the list through the public getters in index order. Building a std::string needs a
// non-null pointer, so this relies on GetCameraName answering even an empty entry with a string.
std::vector<std::string> Names(const EkzCameraSwitcher* pSwitcher)
{
    std::vector<std::string> lNames;
    for (unsigned int i = 0; i < pSwitcher->GetCameraNameCount(); ++i)
        lNames.push_back(pSwitcher->GetCameraName(i));
    return lNames;
}

class EkzCameraSwitcherTest : public ::testing::Test
{
protected:
    void SetUp() override { mManager = EkzManager::Create(); }
    void TearDown() override
    {
        mManager->Destroy();
        mManager = nullptr;
    }

    EkzCameraSwitcher* Switcher(const char* pName = "switcher")
    {
        return EkzCameraSwitcher::Create(mManager, pName);
    }

    EkzManager* mManager = nullptr;
};

TEST_F(EkzCameraSwitcherTest, ANewSwitcherShowsCameraOneAndHasNoNames)
{
    // Two instances, so that the first switcher of a fresh manager and a later one are held to the
    // same defaults.
    for (EkzCameraSwitcher* lSwitcher : {Switcher("first"), Switcher("second")})
    {
        EXPECT_EQ(lSwitcher->GetDefaultCameraIndex(), 1);
        EXPECT_EQ(lSwitcher->GetCameraNameCount(), 0u);
        EXPECT_EQ(lSwitcher->GetAttributeType(), EkzNodeAttribute::eCameraSwitcher);
        EXPECT_STREQ(lSwitcher->GetTypeName(), "CameraSwitcher");

        const EkzProperty lIndex = lSwitcher->RootProperty.Find("Camera Index");
        ASSERT_TRUE(lIndex.IsValid());
        EXPECT_TRUE(lIndex == lSwitcher->CameraIndex);
        EXPECT_TRUE(lIndex.GetPropertyDataType() == EkzIntDT);
        EXPECT_TRUE(lIndex.GetFlag(EkzPropertyFlags::eAnimatable));
        EXPECT_TRUE(lIndex.GetFlag(EkzPropertyFlags::eStatic));
        // "Color" from the attribute, then the index.
        EXPECT_EQ(lSwitcher->GetFlatPropertyCount(), 2);
    }
}

TEST_F(EkzCameraSwitcherTest, CreateInAContainerConnectsItAndRefusesAMissingOne)
{
    // The casts choose between the two overloads; a null manager and a null container must both
    // give null.
    EXPECT_EQ(EkzCameraSwitcher::Create(static_cast<EkzManager*>(nullptr), "s"), nullptr);
    EXPECT_EQ(EkzCameraSwitcher::Create(static_cast<EkzObject*>(nullptr), "s"), nullptr);
    EkzNode* lNode = EkzNode::Create(mManager, "Camera Switcher");
    EkzCameraSwitcher* lSwitcher = EkzCameraSwitcher::Create(mManager, "switcher");
    ASSERT_EQ(lNode->SetNodeAttribute(lSwitcher), nullptr);
    EXPECT_EQ(lSwitcher->GetNode(), lNode);

    EkzObject* lContainer = EkzObject::Create(mManager, "container");
    EkzCameraSwitcher* lContained = EkzCameraSwitcher::Create(lContainer, "contained");
    ASSERT_NE(lContained, nullptr);
    EXPECT_EQ(lContainer->RootProperty.GetSrcObject(0), lContained);
}

TEST_F(EkzCameraSwitcherTest, SetDefaultCameraIndexWritesCameraIndex)
{
    EkzCameraSwitcher* lSwitcher = Switcher();
    lSwitcher->SetDefaultCameraIndex(4);
    EXPECT_EQ(lSwitcher->CameraIndex.Get(), 4);
    EXPECT_EQ(lSwitcher->GetDefaultCameraIndex(), 4);
    // Back to the class default, which the switcher inherits again.
    lSwitcher->SetDefaultCameraIndex(1);
    EXPECT_EQ(lSwitcher->GetDefaultCameraIndex(), 1);
    EXPECT_EQ(lSwitcher->CameraIndex.GetValueInheritType(), EkzPropertyFlags::eInherit);
}

TEST_F(EkzCameraSwitcherTest, NamesAreKeptAsCopiesInOrderWithDuplicatesAndEmptyOnes)
{
    EkzCameraSwitcher* lSwitcher = Switcher();
    char lBuffer[] = "A";
    lSwitcher->AddCameraName(lBuffer);
    // The same buffer is overwritten after each call. If the switcher kept the pointer, both
    // entries would now read "Z".
    lBuffer[0] = 'B';
    lSwitcher->AddCameraName(lBuffer);
    lBuffer[0] = 'Z';
    EXPECT_EQ(Names(lSwitcher), (std::vector<std::string>{"A", "B"}));

    lSwitcher->AddCameraName("A");
    lSwitcher->AddCameraName("");
    // A null name still takes a place, as an empty string, so an entry's index stays equal to the
    // number of names added before it.
    lSwitcher->AddCameraName(nullptr);
    EXPECT_EQ(Names(lSwitcher), (std::vector<std::string>{"A", "B", "A", "", ""}));
}

TEST_F(EkzCameraSwitcherTest, AnIndexPastTheLastNameGivesTheEmptyName)
{
    EkzCameraSwitcher* lSwitcher = Switcher();
    EXPECT_STREQ(lSwitcher->GetCameraName(0), "");
    lSwitcher->AddCameraName("A");
    lSwitcher->AddCameraName("B");
    // 2 is the first index past the end. The last two turn negative when converted to a 32-bit
    // signed int and would slip past a signed "less than count" test, so the comparison has to
    // hold for the full unsigned range.
    for (unsigned int lIndex : {2u, 3u, 1000u, 0x80000000u, 0xFFFFFFFFu})
    {
        SCOPED_TRACE(lIndex);
        ASSERT_NE(lSwitcher->GetCameraName(lIndex), nullptr);
        EXPECT_STREQ(lSwitcher->GetCameraName(lIndex), "");
    }
    lSwitcher->ClearCameraNames();
    EXPECT_STREQ(lSwitcher->GetCameraName(0), "");
}

TEST_F(EkzCameraSwitcherTest, ClearingDropsEveryNameAndANewListStartsAfterIt)
{
    EkzCameraSwitcher* lSwitcher = Switcher();
    // Clearing a list that never had a name must be harmless.
    lSwitcher->ClearCameraNames();
    EXPECT_EQ(lSwitcher->GetCameraNameCount(), 0u);

    lSwitcher->AddCameraName("A");
    lSwitcher->AddCameraName("B");
    lSwitcher->AddCameraName("C");
    lSwitcher->ClearCameraNames();
    EXPECT_EQ(lSwitcher->GetCameraNameCount(), 0u);
    lSwitcher->AddCameraName("D");
    EXPECT_EQ(Names(lSwitcher), (std::vector<std::string>{"D"}));
}

TEST_F(EkzCameraSwitcherTest, CopyReplacesTheNamesAndTakesTheIndex)
{
    EkzCameraSwitcher* lSource = Switcher("source");
    lSource->AddCameraName("A");
    lSource->AddCameraName("B");
    lSource->SetDefaultCameraIndex(2);
    EkzCameraSwitcher* lTarget = Switcher("target");
    lTarget->AddCameraName("C");

    // The old name "C" is dropped rather than kept in front of the new ones, and the object's own
    // name is taken over along with the index.
    EXPECT_EQ(&lTarget->Copy(*lSource), lTarget);
    EXPECT_EQ(Names(lTarget), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(lTarget->GetDefaultCameraIndex(), 2);
    EXPECT_STREQ(lTarget->GetName(), "source");

    // Separate copies: emptying the source leaves the target's names.
    lSource->ClearCameraNames();
    EXPECT_EQ(Names(lTarget), (std::vector<std::string>{"A", "B"}));

    // Copying an empty list empties the target.
    lTarget->Copy(*lSource);
    EXPECT_EQ(lTarget->GetCameraNameCount(), 0u);
}

TEST_F(EkzCameraSwitcherTest, CopyFromItselfOrAnotherClassChangesNothing)
{
    EkzCameraSwitcher* lSwitcher = Switcher("switcher");
    lSwitcher->AddCameraName("A");
    lSwitcher->AddCameraName("B");
    EkzObject* lPlain = EkzObject::Create(mManager, "plain");
    // Copying from itself must not clear the list first, since that would empty the source too. A
    // plain EkzObject has no names to give, and the switcher then keeps even its own object name.
    for (const EkzObject* lFrom : {static_cast<EkzObject*>(lSwitcher), lPlain})
    {
        EXPECT_EQ(&lSwitcher->Copy(*lFrom), lSwitcher);
        EXPECT_EQ(Names(lSwitcher), (std::vector<std::string>{"A", "B"}));
        EXPECT_STREQ(lSwitcher->GetName(), "switcher");
    }
}

TEST_F(EkzCameraSwitcherTest, ACloneCarriesTheNames)
{
    EkzCameraSwitcher* lSwitcher = Switcher();
    lSwitcher->AddCameraName("A");
    lSwitcher->AddCameraName("B");
    EkzCameraSwitcher* lClone = static_cast<EkzCameraSwitcher*>(lSwitcher->Clone(EkzObject::eDeepClone));
    ASSERT_NE(lClone, nullptr);
    EXPECT_EQ(Names(lClone), (std::vector<std::string>{"A", "B"}));
    // The clone's names must outlive the original, which shared storage would not allow.
    lSwitcher->Destroy();
    EXPECT_EQ(Names(lClone), (std::vector<std::string>{"A", "B"}));
}

// ---------------------------------------------------------------------------
// Memory.

class EkzCameraSwitcherMemoryTest : public AllLiveBlocks
{
protected:
    void SetUp() override
    {
        // The base goes first, so that the manager's blocks are counted from the start; TearDown
        // takes the reverse order.
        AllLiveBlocks::SetUp();
        mManager = EkzManager::Create();
        // Kept alive, so that the class's own page stays between the measurements.
        mKeeper = EkzCameraSwitcher::Create(mManager, "keeper");
    }
    void TearDown() override
    {
        // Puts the counting handler back before anything is destroyed, in case a test ended with
        // the refusing one still installed.
        EkzSetReallocHandler(CountingRealloc);
        mManager->Destroy();
        AllLiveBlocks::TearDown();
    }

    // Stands in for a reallocation that fails. Other allocations are untouched, so a name can
    // still be duplicated before the list fails to grow.
    static void* RefusingRealloc(void*, size_t) { return nullptr; }

    EkzManager* mManager = nullptr;
    EkzCameraSwitcher* mKeeper = nullptr;
};

TEST_F(EkzCameraSwitcherMemoryTest, DestroyAndClearGiveBackEveryName)
{
    // A first round lets the manager's registries reach their size.
    EkzCameraSwitcher::Create(mManager, "warm-up")->Destroy();

    const int lBefore = Live();
    EkzCameraSwitcher* lSwitcher = EkzCameraSwitcher::Create(mManager, "switcher");
    // Taken with the switcher alive but without names. Clearing must return to exactly this count,
    // so the storage of the list has to go as well as the strings.
    const int lEmpty = Live();
    for (const char* lName : {"A", "B", "C", "D", "E"})
        lSwitcher->AddCameraName(lName);
    EXPECT_GT(Live(), lEmpty);
    lSwitcher->ClearCameraNames();
    EXPECT_EQ(Live(), lEmpty);

    lSwitcher->AddCameraName("A");
    lSwitcher->AddCameraName("B");
    // Destroyed with names still in the list: the switcher must release them without a call to
    // ClearCameraNames.
    lSwitcher->Destroy();
    EXPECT_EQ(Live(), lBefore);
}

TEST_F(EkzCameraSwitcherMemoryTest, ANameTheListCannotTakeIsGivenBack)
{
    mKeeper->AddCameraName("A");
    const int lBefore = Live();
    // The list is full and cannot grow.
    EkzSetReallocHandler(RefusingRealloc);
    // The copy of "B" must be freed before the exception leaves, or Live() would be one higher.
    // The list must stay as it was, with "A" as its one entry.
    EXPECT_THROW(mKeeper->AddCameraName("B"), std::bad_alloc);
    EkzSetReallocHandler(CountingRealloc);
    EXPECT_EQ(Live(), lBefore);
    EXPECT_EQ(Names(mKeeper), (std::vector<std::string>{"A"}));
}
} // namespace
