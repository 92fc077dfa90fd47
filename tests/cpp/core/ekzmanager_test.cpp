/*
 * Checks how managers are made, used and destroyed, together with the process-wide state they
 * share: the data type registry, the class table, the curve globals and the string symbol map. The
 * first manager builds that state and the last one releases it, so a test that expects a fresh
 * start relies on earlier tests having destroyed their managers. Allocation hooks and counts of
 * live blocks make leaks, failed allocations and reused addresses visible. A helper object that
 * destroys others from its own Destruct changes the registry's lists while the manager walks them.
 * The later groups cover ownership, localization, plug-ins, scene references, message emitters and
 * the bind-pose repair, whose scenes come from one builder class.
 */
#include "ekzsdk/core/ekzmanager.h"

#include "core/liveblocks.h"
#include "core/base/scratchfolder.h"
#include "ekzsdk/core/base/ekzlocalization.h"
#include "ekzsdk/core/ekzobject.h"
#include "ekzsdk/core/ekzplugin.h"
#include "ekzsdk/core/ekzquery.h"
#include "ekzsdk/core/ekzsymbol.h"
#include "ekzsdk/fileio/ekziosettings.h"
#include "ekzsdk/scene/animation/ekzanimevaluator.h"
#include "ekzsdk/scene/animation/kfcurve.h"
#include "ekzsdk/scene/constraint/ekzcharacterpose.h"
#include "ekzsdk/scene/constraint/ekzconstraintaim.h"
#include "ekzsdk/scene/ekzlibrary.h"
#include "ekzsdk/scene/ekzmediaclip.h"
#include "ekzsdk/scene/ekzpose.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/ekzscenereference.h"
#include "ekzsdk/scene/geometry/ekzcamera.h"
#include "ekzsdk/scene/geometry/ekzcluster.h"
#include "ekzsdk/scene/geometry/ekzgeometryweightedmap.h"
#include "ekzsdk/scene/geometry/ekzlight.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekzskin.h"
#include "ekzsdk/utils/ekzmessage.h"
#include "plugins/ekztestpluginlog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <new>
#include <set>
#include <string>
#include <vector>

namespace
{
// Asks for a null array as well as a zero count, so a registry that was emptied but kept its
// storage does not pass. For the sorted list the count alone is looked at.
bool RegistryIsEmpty()
{
    return EkzManager_internal::smDataTypes.GetCount() == 0 &&
           EkzManager_internal::smDataTypes.GetArray() == nullptr &&
           EkzManager_internal::smSortedDataTypes.GetCount() == 0;
}
} // namespace

// Follows two managers through creation in order and destruction in the same order, so the default
// manager goes while the shared state is still in use.
TEST(EkzManagerTest, FirstManagerSetsUpTheSharedStateAndLastReleasesIt)
{
    // Holds only while no manager is alive in the process: a manager left over from an earlier
    // test would fail these three checks.
    EXPECT_EQ(EkzManager::GetDefaultManager(), nullptr);
    EXPECT_EQ(gStringSymbolMap, nullptr);
    EXPECT_TRUE(RegistryIsEmpty());

    EkzManager* lFirst = EkzManager::Create();
    ASSERT_NE(lFirst, nullptr);
    EXPECT_EQ(EkzManager::GetDefaultManager(), lFirst);
    EXPECT_NE(gStringSymbolMap, nullptr);
    EXPECT_EQ(lFirst->GetDataTypeCount(), 112);
    // A copy of the handle, compared later with the constant and with lookups to show that the
    // registry was not rebuilt in between.
    const EkzDataType lNumber = EkzDoubleDT;
    ASSERT_TRUE(lNumber.Valid());

    // A second manager shares the state: nothing is made again.
    EkzManager* lSecond = EkzManager::Create();
    EXPECT_EQ(EkzManager::GetDefaultManager(), lFirst);
    EXPECT_EQ(lSecond->GetDataTypeCount(), 112);
    EXPECT_TRUE(EkzDoubleDT == lNumber);
    // Registered through the second manager and looked up through the first: both work on one
    // registry.
    const EkzDataType lPressure = lSecond->CreateDataType("Pressure", eEkzDouble);
    EXPECT_TRUE(lFirst->GetDataTypeFromName("Pressure") == lPressure);

    // Destroying a manager that is not the last keeps the shared state.
    lFirst->Destroy();
    // The default role is not handed on. The second manager is still alive, yet there is no
    // default manager from here on.
    EXPECT_EQ(EkzManager::GetDefaultManager(), nullptr);
    // The 112 types made at set-up plus "Pressure".
    EXPECT_EQ(lSecond->GetDataTypeCount(), 113);
    // The lookup is given "number" while the type is named "Number" and still finds it, so letter
    // case does not matter here.
    EXPECT_TRUE(lSecond->GetDataTypeFromName("number") == lNumber);
    EXPECT_STREQ(EkzDoubleDT.GetName(), "Number");
    EXPECT_NE(gStringSymbolMap, nullptr);

    lSecond->Destroy();
    EXPECT_EQ(EkzManager::GetDefaultManager(), nullptr);
    EXPECT_TRUE(RegistryIsEmpty());
    EXPECT_EQ(gStringSymbolMap, nullptr);
    // Symbols made now are empty: there is no set to intern them in.
    EXPECT_TRUE(EkzStringSymbol("Number").IsEmpty());
    // The constants do not keep the addresses of the destroyed pages.
    EXPECT_FALSE(EkzDoubleDT.Valid());
    EXPECT_FALSE(EkzAliasDT.Valid());
    // With the registry gone the constant is invalid, and the name for file output falls back to
    // "Byte" instead of reading a released type.
    EXPECT_STREQ(EkzGetDataTypeNameForIO(EkzDoubleDT), "Byte");
}

// The opposite order to the test above: the default manager outlives the other one, so the default
// pointer must stay as it is until the very end.
TEST(EkzManagerTest, DestroyingTheLaterManagerFirstKeepsTheDefaultManager)
{
    EkzManager* lFirst = EkzManager::Create();
    EkzManager* lSecond = EkzManager::Create();
    lSecond->Destroy();
    EXPECT_EQ(EkzManager::GetDefaultManager(), lFirst);
    EXPECT_EQ(lFirst->GetDataTypeCount(), 112);
    EXPECT_STREQ(EkzDouble3DT.GetName(), "Vector");
    lFirst->Destroy();
    EXPECT_EQ(EkzManager::GetDefaultManager(), nullptr);
    EXPECT_TRUE(RegistryIsEmpty());
}

// Changes the shared types in two ways, by adding one and by relabelling a built-in one, and
// expects neither change to reach the set made by the next first manager.
TEST(EkzManagerTest, ANewFirstManagerSetsUpFreshDataTypes)
{
    EkzManager* lFirst = EkzManager::Create();
    lFirst->CreateDataType("Pressure", eEkzDouble);
    // The label belongs to the shared type behind the handle, so the change is visible through the
    // constant itself.
    EXPECT_TRUE(EkzDoubleDT.GetTypeInfoHandle().SetLabel("Changed"));
    EXPECT_STREQ(EkzDoubleDT.GetTypeInfoHandle().GetLabel(), "Changed");
    lFirst->Destroy();

    EkzManager* lAgain = EkzManager::Create();
    EXPECT_EQ(EkzManager::GetDefaultManager(), lAgain);
    EXPECT_NE(gStringSymbolMap, nullptr);
    EXPECT_EQ(lAgain->GetDataTypeCount(), 112);
    // The type added in the earlier life is gone, and an unknown name gives EkzUndefinedDT rather
    // than an invalid find.
    EXPECT_TRUE(lAgain->GetDataTypeFromName("Pressure") == EkzUndefinedDT);
    ASSERT_TRUE(EkzDoubleDT.Valid());
    EXPECT_STREQ(EkzDoubleDT.GetName(), "Number");
    EXPECT_STREQ(EkzDoubleDT.GetTypeInfoHandle().GetLabel(), "");
    EXPECT_TRUE(lAgain->GetDataType(0) == EkzCharDT);
    // "Vector3D" is a second name for the type whose GetName answers "Vector".
    EXPECT_TRUE(lAgain->GetDataTypeFromName("Vector3D") == EkzDouble3DT);
    lAgain->Destroy();
    EXPECT_TRUE(RegistryIsEmpty());
}

// The registry grows its blocks with realloc and calloc: those count as well.
class EkzManagerBlocksTest : public AllLiveBlocks
{
protected:
    void SetUp() override { AllLiveBlocks::SetUp(); }
    void TearDown() override { AllLiveBlocks::TearDown(); }
};

// Uses two managers so that the shared blocks outlive the one that made them. The count must be
// back at zero after the second Destroy, whichever manager asked for a block.
TEST_F(EkzManagerBlocksTest, EveryBlockComesBackWithTheLastManager)
{
    // The second round starts from what the first one left, so state that was released but not
    // reset would show up here.
    for (int lRound = 0; lRound < 2; ++lRound)
    {
        EkzManager* lFirst = EkzManager::Create();
        EkzManager* lSecond = EkzManager::Create();
        // More than the two manager objects themselves must be counted, otherwise the zero below
        // would prove little.
        EXPECT_GT(Live(), 2);
        lSecond->CreateDataType("Pressure", eEkzDouble);
        lFirst->Destroy();
        lSecond->Destroy();
        EXPECT_EQ(Live(), 0) << "round " << lRound;
    }
}

namespace
{
// Fails the allocation numbered sFailAt (counting malloc, calloc and realloc) and tracks the
// blocks alive, so a test can see what a failure part-way leaves behind.
struct FailingHooks
{
    // Index of the allocation to fail, counted from 0. The value -1 switches failing off, because
    // the counter starts at 0 and only goes up.
    static int& FailAt()
    {
        static int sFailAt = -1;
        return sFailAt;
    }
    // Number of allocation requests since the last reset. A test sets it to 0 right before the
    // call under test, so that FailAt counts from that call.
    static int& Count()
    {
        static int sCount = 0;
        return sCount;
    }
    // Addresses handed out and not yet given back. Two copies of this set can be compared to find
    // a leaked block as well as one that was freed by mistake.
    static std::set<void*>& Blocks()
    {
        static std::set<void*> sBlocks;
        return sBlocks;
    }
    // Compares before it counts up, so exactly one request fails. With FailAt at 2 and a fresh
    // counter the requests see 0, 1 and 2: the third fails, and the fourth succeeds again, which
    // lets the clean-up code allocate.
    static bool Fail() { return Count()++ == FailAt(); }
    static void* Malloc(size_t pSize)
    {
        if (Fail())
            return nullptr;
        // A request for 0 bytes asks for 1 instead, since malloc(0) may return null and would then
        // look like a failure.
        void* lBlock = std::malloc(pSize ? pSize : 1);
        Blocks().insert(lBlock);
        return lBlock;
    }
    static void* Calloc(size_t pCount, size_t pSize)
    {
        if (Fail())
            return nullptr;
        void* lBlock = std::calloc(pCount ? pCount : 1, pSize ? pSize : 1);
        Blocks().insert(lBlock);
        return lBlock;
    }
    // On a forced failure the old block is left alone and stays in the set, as the C function
    // promises: the caller still owns it.
    static void* Realloc(void* pBlock, size_t pSize)
    {
        if (Fail())
            return nullptr;
        void* lBlock = std::realloc(pBlock, pSize ? pSize : 1);
        // The old address has to be taken out before the new one goes in. When the block grows in
        // place both are the same, and the other order would lose it from the set. A null pBlock
        // erases nothing.
        Blocks().erase(pBlock);
        Blocks().insert(lBlock);
        return lBlock;
    }
    // Accepts null, for which both steps do nothing. A block handed out before Install is simply
    // not found in the set and is freed as usual.
    static void Free(void* pBlock)
    {
        Blocks().erase(pBlock);
        std::free(pBlock);
    }
    static void Install() { InstallAllocationHooks(Malloc, Calloc, Realloc, Free); }
    static void Remove() { RestoreDefaultAllocationHooks(); }
};
} // namespace

// Lets CreateDataType fail at its first allocation, then at its second and so on, and after each
// failure compares the live blocks with those from before the call.
TEST(EkzManagerTest, RegisteringADataTypeThatRunsOutOfMemoryLeavesNothingBehind)
{
    // Installed before the manager is made, so that its blocks are in the set too and the final
    // check for an empty set covers them.
    FailingHooks::Install();
    EkzManager* lManager = EkzManager::Create();
    // Fill the registry up to a growth of its array, so that the failures reach it too.
    for (int i = 0;
         EkzManager_internal::smDataTypes.GetCount() < EkzManager_internal::smDataTypes.GetCapacity(); ++i)
        lManager->CreateDataType(("Filler" + std::to_string(i)).c_str(), eEkzInt);
    // Interned texts stay until the last manager goes: intern the name beforehand.
    const EkzStringSymbol lName("Pressure");
    // Ends with the first index the call does not reach. If CreateDataType needs four allocations,
    // the indexes 0 to 3 make it fail and the round with 4 succeeds.
    for (int lFailAt = 0;; ++lFailAt)
    {
        const std::set<void*> lBefore = FailingHooks::Blocks();
        const int lRegistered = lManager->GetDataTypeCount();
        // The counter is reset after the snapshot and directly before the call, so index 0 is the
        // first request of CreateDataType.
        FailingHooks::Count() = 0;
        FailingHooks::FailAt() = lFailAt;
        bool lThrown = false;
        try
        {
            lManager->CreateDataType("Pressure", eEkzDouble);
        }
        catch (const std::bad_alloc&)
        {
            lThrown = true;
        }
        // Switched off before anything else runs. In the round that succeeds the failure has not
        // struck yet, and it would otherwise hit some later allocation.
        FailingHooks::FailAt() = -1;
        if (!lThrown)
            break;
        // A type that made it into the array stays listed; anything else is given back.
        if (lManager->GetDataTypeCount() == lRegistered)
        {
            // Compares addresses, not just a number: a leaked block and a wrongly freed one cannot
            // cancel each other out.
            EXPECT_EQ(FailingHooks::Blocks(), lBefore) << "failing allocation " << lFailAt;
        }
        // A stop for the loop in case the call keeps throwing whatever the index is.
        ASSERT_LT(lFailAt, 1000);
    }
    lManager->Destroy();
    // Also covers a type that was listed before its call failed: it goes with the registry.
    EXPECT_TRUE(FailingHooks::Blocks().empty());
    FailingHooks::Remove();
}

// The same walk over failing allocations for Create, which builds the shared state and the manager
// at once. After each failure both have to be taken back completely.
TEST(EkzManagerTest, AManagerThatRunsOutOfMemoryWhileMadeLeavesNothingBehind)
{
    FailingHooks::Install();
    // Receives the first index that Create did not reach, which is the number of allocations it
    // makes when none of them fails.
    int lAllocations = 0;
    for (int lFailAt = 0;; ++lFailAt)
    {
        FailingHooks::Count() = 0;
        FailingHooks::FailAt() = lFailAt;
        // Stays null when Create throws, which is how the code below tells a failed round from the
        // successful one.
        EkzManager* lManager = nullptr;
        try
        {
            lManager = EkzManager::Create();
        }
        catch (const std::bad_alloc&)
        {
        }
        // Create may have finished without reaching the index; the failure must not wait for an
        // allocation made by the checks or by Destroy.
        FailingHooks::FailAt() = -1;
        if (lManager)
        {
            lAllocations = lFailAt;
            EXPECT_EQ(lManager->GetDocumentCount(), 3);
            lManager->Destroy();
            EXPECT_TRUE(FailingHooks::Blocks().empty());
            break;
        }
        // As if the manager had never been made.
        ASSERT_TRUE(FailingHooks::Blocks().empty()) << "failing allocation " << lFailAt;
        // The shared parts are tested one by one, since the next round begins with a new first
        // manager and needs them unset.
        ASSERT_EQ(EkzManager::GetDefaultManager(), nullptr);
        ASSERT_FALSE(KFCurve::GlobalsAllocated());
        ASSERT_EQ(gStringSymbolMap, nullptr);
        ASSERT_LT(lFailAt, 100000);
    }
    // Shows that the hooks were really passed through. If Create bypassed them, the first round
    // would succeed and the loop would have tested nothing.
    EXPECT_GT(lAllocations, 400);
    FailingHooks::Remove();
}

// ---------------------------------------------------------------------------------------------
// The object registry.

// Lets the tests see the registry as it is.
struct EkzManagerRegistryAccess
{
    // Copies the addresses, so the result stays as it was when the manager changes its list.
    // Entries may point to dead objects while a flush is pending: compare them, but do not read
    // through them.
    static std::vector<EkzObject*> Objects(const EkzManager& pManager)
    {
        EkzObject** lItems = pManager.mObjects.GetArray();
        return std::vector<EkzObject*>(lItems, lItems + pManager.mObjects.GetCount());
    }
    static std::vector<EkzDocument*> Documents(const EkzManager& pManager)
    {
        EkzDocument** lItems = pManager.mDocuments.GetArray();
        return std::vector<EkzDocument*>(lItems, lItems + pManager.mDocuments.GetCount());
    }
    // Number of scene destructions in progress. While it is above 0, unregistering is put off
    // until the next flush.
    static int Depth(const EkzManager& pManager) { return pManager.mDestroyingSceneDepth; }
};

namespace
{
std::vector<EkzObject*> Objects(const EkzManager* pManager)
{
    return EkzManagerRegistryAccess::Objects(*pManager);
}

std::vector<EkzDocument*> Documents(const EkzManager* pManager)
{
    return EkzManagerRegistryAccess::Documents(*pManager);
}

// Compares addresses without looking into the objects, so pItem may already have been destroyed.
template <class T> int Count(const std::vector<T*>& pList, const void* pItem)
{
    return static_cast<int>(std::count(pList.begin(), pList.end(), pItem));
}

// The list without the first entry of each of pGone, the rest in its order.
template <class T> std::vector<T*> Without(std::vector<T*> pList, const std::vector<const void*>& pGone)
{
    for (const void* lGone : pGone)
    {
        // Takes out one entry per item, as one UnregisterObject does: {a, b, a} without {a} gives
        // {b, a}. An item that is not in the list changes nothing.
        const auto lAt = std::find(pList.begin(), pList.end(), lGone);
        if (lAt != pList.end())
            pList.erase(lAt);
    }
    return pList;
}

// Goes through the class factory, as a file reader would, so the object is registered and
// connected to pContainer when one is given. The result is null for a class that makes no objects.
EkzObject* Make(EkzManager* pManager, const EkzClassId& pClassId, const char* pName,
                EkzObject* pContainer = nullptr)
{
    return pManager->CreateNewObjectFromClassId(pClassId, pName, pContainer);
}

// Destroys its victims when it is destroyed itself, as an owner destroys what it holds; on
// demand it then makes a new object, which may take the address of a victim.
class EkzKillerObject : public EkzObject
{
public:
    // Filled in by Register. The class record behind it goes with the last manager, so tests set
    // it back to an empty id afterwards.
    static inline EkzClassId ClassId;
    EkzClassId GetClassId() const override { return ClassId; }
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
    {
        // The constructor is protected. AllocateObject reaches it through the friend declaration
        // for EkzObject.
        return AllocateObject<EkzKillerObject>(pManager, pName, pFrom);
    }
    // The record goes with the last manager.
    static void Register(EkzManager& pManager)
    {
        // Has to run for a new set of classes before MakeKiller is used, since the factory finds
        // Allocate through this id.
        ClassId = pManager.Internal_RegisterEkzClass("EkzKillerObject", EkzObject::ClassId, &Allocate);
    }

    // Destroyed by Destruct in this order. They are plain pointers, so each must still be alive
    // when the killer dies; a victim destroyed earlier by somebody else would be destroyed twice.
    std::vector<EkzObject*> mVictims;
    bool mMakeReplacement = false;
    // Static, because the killer is gone by the time a test wants to look at the object it made.
    static inline EkzObject* sReplacement = nullptr;
    // Counts Destruct calls over all killers. It carries over from test to test unless it is set
    // to 0.
    static inline int sDestructions = 0;

protected:
    friend class EkzObject;
    EkzKillerObject(EkzManager& pManager, const char* pName) : EkzObject(pManager, pName) {}

    void Destruct(bool pRecursive) override
    {
        ++sDestructions;
        std::vector<EkzObject*> lVictims;
        // The member is emptied before the first victim goes, so the walk uses a list that nothing
        // reached from a victim's destruction can change.
        lVictims.swap(mVictims);
        for (EkzObject* lVictim : lVictims)
            lVictim->Destroy();
        // Comes after the victims were destroyed, so that their memory is free again and the new
        // object can be given the address of one of them.
        if (mMakeReplacement)
            sReplacement = GetEkzManager()->CreateNewObjectFromClassId(EkzObject::ClassId, "replacement");
        // The base part runs last: the code above still needs the manager of this object.
        EkzObject::Destruct(pRecursive);
    }
};

// The victims have to exist before the call, which lists them ahead of the killer. Tests that need
// them behind it assign mVictims afterwards or register the victims again.
EkzKillerObject* MakeKiller(EkzManager* pManager, const char* pName, std::vector<EkzObject*> pVictims = {})
{
    // The cast holds because this class id was registered with the killer's own Allocate.
    EkzKillerObject* lKiller = static_cast<EkzKillerObject*>(Make(pManager, EkzKillerObject::ClassId, pName));
    lKiller->mVictims = pVictims;
    return lKiller;
}
} // namespace

TEST(EkzManagerRegistryTest, ANewManagerListsItsThreeSystemLibraries)
{
    EkzManager* lManager = EkzManager::Create();
    EkzLibrary* lRoot = lManager->GetRootLibrary();
    EkzLibrary* lSystem = lManager->GetSystemLibraries();
    EkzLibrary* lUser = lManager->GetUserLibraries();
    ASSERT_NE(lRoot, nullptr);
    ASSERT_NE(lSystem, nullptr);
    ASSERT_NE(lUser, nullptr);
    EXPECT_STREQ(lRoot->GetName(), "Ekz Libraries");
    EXPECT_STREQ(lSystem->GetName(), "Ekz System Libraries");
    EXPECT_STREQ(lUser->GetName(), "Ekz User   Libraries");

    // The order is part of the expectation: root, system, user. Tests below count on the first
    // document of their own being at index 3.
    ASSERT_EQ(lManager->GetDocumentCount(), 3);
    EXPECT_EQ(lManager->GetDocument(0), lRoot);
    EXPECT_EQ(lManager->GetDocument(1), lSystem);
    EXPECT_EQ(lManager->GetDocument(2), lUser);
    // One below, one past the end and one far away: an index out of range gives null.
    for (int lIndex : {-1, 3, 1 << 30})
        EXPECT_EQ(lManager->GetDocument(lIndex), nullptr) << lIndex;
    for (EkzLibrary* lLibrary : {lRoot, lSystem, lUser})
    {
        EXPECT_TRUE(lLibrary->GetObjectFlags(EkzObject::eSystem)) << lLibrary->GetName();
        EXPECT_TRUE(lLibrary->GetRuntimeClassId() == EkzLibrary::ClassId);
    }
    // The two other libraries hang below the root library, so they are reachable from it besides
    // being listed.
    ASSERT_EQ(lRoot->RootProperty.GetSrcObjectCount(), 2);
    EXPECT_EQ(lRoot->RootProperty.GetSrcObject(0), lSystem);
    EXPECT_EQ(lRoot->RootProperty.GetSrcObject(1), lUser);
    // Libraries are documents and appear in that list only, so the object list starts out empty.
    EXPECT_TRUE(Objects(lManager).empty());

    EXPECT_NE(lManager->GetIOPluginRegistry(), nullptr);
    // The same address twice: the manager keeps one such object instead of making one per call.
    EXPECT_EQ(&lManager->GetXRefManager(), &lManager->GetXRefManager());
    lManager->Destroy();
}

// Runs a whole life of the shared state twice, with a second manager coming and going in the
// middle that must neither build the state again nor release it.
TEST(EkzManagerRegistryTest, EveryFirstManagerSetsUpTheProcessWideStateAgain)
{
    for (int lRound = 0; lRound < 2; ++lRound)
    {
        // In the second round this shows that the last Destroy of the first round really released
        // the curve globals.
        EXPECT_FALSE(KFCurve::GlobalsAllocated());
        EkzManager* lManager = EkzManager::Create();
        EXPECT_EQ(EkzManager::GetDefaultManager(), lManager);
        EXPECT_EQ(lManager->GetEkzClassCount(), 99);
        EXPECT_TRUE(KFCurve::GlobalsAllocated());
        EXPECT_EQ(lManager->GetDocumentCount(), 3);

        // A later manager shares the state and has libraries of its own.
        EkzManager* lSecond = EkzManager::Create();
        EXPECT_EQ(EkzManager::GetDefaultManager(), lManager);
        EXPECT_EQ(lSecond->GetEkzClassCount(), 99);
        EXPECT_EQ(lSecond->GetDocumentCount(), 3);
        // What is shared ends at the process-wide state: each of the two managers has its own
        // library objects.
        EXPECT_NE(lSecond->GetRootLibrary(), lManager->GetRootLibrary());
        lSecond->Destroy();
        EXPECT_TRUE(KFCurve::GlobalsAllocated());
        EXPECT_EQ(lManager->GetEkzClassCount(), 99);

        lManager->Destroy();
        EXPECT_EQ(EkzManager::GetDefaultManager(), nullptr);
        EXPECT_FALSE(KFCurve::GlobalsAllocated());
        EXPECT_EQ(gStringSymbolMap, nullptr);
    }
}

// Checks the three things the factory does with a new object: it records the runtime class,
// connects the object to the container and registers it with the manager.
TEST(EkzManagerRegistryTest, TheFactoryRecordsTheRuntimeClassConnectsToTheContainerAndRegisters)
{
    EkzManager* lManager = EkzManager::Create();
    EkzObject* lContainer = Make(lManager, EkzObject::ClassId, "container");
    ASSERT_NE(lContainer, nullptr);
    EkzObject* lNode = Make(lManager, EkzNode::ClassId, "node", lContainer);
    ASSERT_NE(lNode, nullptr);
    EXPECT_STREQ(lNode->GetName(), "node");
    EXPECT_TRUE(lNode->GetClassId() == EkzNode::ClassId);
    EXPECT_TRUE(lNode->GetRuntimeClassId() == EkzNode::ClassId);
    EXPECT_EQ(lNode->GetEkzManager(), lManager);
    ASSERT_EQ(lContainer->RootProperty.GetSrcObjectCount(), 1);
    EXPECT_EQ(lContainer->RootProperty.GetSrcObject(0), lNode);
    // Creation order is list order.
    EXPECT_EQ(Objects(lManager), (std::vector<EkzObject*>{lContainer, lNode}));

    // A clone takes the runtime class of its source, whatever class it is made with.
    lNode->SetRuntimeClassId(EkzObject::ClassId);
    EkzObject* lClone = lManager->CreateNewObjectFromClassId(EkzNode::ClassId, "clone", nullptr, lNode);
    ASSERT_NE(lClone, nullptr);
    EXPECT_TRUE(lClone->GetRuntimeClassId() == EkzObject::ClassId);

    // A scene is a document: it is listed with the documents.
    EkzObject* lScene = Make(lManager, EkzScene::ClassId, "scene");
    EXPECT_EQ(lManager->GetDocumentCount(), 4);
    // Index 3 follows the three libraries. The scene must not appear among the plain objects as
    // well.
    EXPECT_EQ(lManager->GetDocument(3), lScene);
    EXPECT_EQ(Count(Objects(lManager), lScene), 0);
    lManager->Destroy();
}

// The container is passed along on purpose: when nothing is made, nothing may be connected to it
// or listed.
TEST(EkzManagerRegistryTest, AClassThatMakesNoObjectsGivesNullAndRegistersNothing)
{
    EkzManager* lManager = EkzManager::Create();
    EkzObject* lContainer = Make(lManager, EkzObject::ClassId, "container");
    // Two registered classes whose factory makes no object, and an id that belongs to no class.
    for (const EkzClassId& lClassId : {EkzMediaClip::ClassId, EkzAnimEvaluator::ClassId, EkzClassId()})
    {
        EXPECT_EQ(lManager->CreateNewObjectFromClassId(lClassId, "none", lContainer), nullptr);
        EXPECT_EQ(lContainer->RootProperty.GetSrcObjectCount(), 0);
        EXPECT_EQ(Objects(lManager).size(), 1u);
        EXPECT_EQ(lManager->GetDocumentCount(), 3);
    }
    lManager->Destroy();
}

// Each call is traced by the index it returns or by the list it leaves. Objects and documents have
// separate lists with separate indexes.
TEST(EkzManagerRegistryTest, RegisterAppendsAndUnregisterRemovesTheFirstEntry)
{
    EkzManager* lManager = EkzManager::Create();
    EkzObject* lA = Make(lManager, EkzObject::ClassId, "a");
    EkzObject* lB = Make(lManager, EkzObject::ClassId, "b");
    EkzObject* lScene = Make(lManager, EkzDocument::ClassId, "scene");

    // Registering is a plain append, twice included.
    EXPECT_EQ(lManager->RegisterObject(lA), 2);
    EXPECT_EQ(lManager->RegisterObject(lScene), 4);
    EXPECT_EQ(lManager->RegisterObject(nullptr), -1);
    EXPECT_EQ(Objects(lManager), (std::vector<EkzObject*>{lA, lB, lA}));

    // {a, b, a} becomes {b, a}: the first entry goes, the later one stays.
    lManager->UnregisterObject(lA);
    EXPECT_EQ(Objects(lManager), (std::vector<EkzObject*>{lB, lA}));
    // Removes one of two entries for the same document, so it is still found at index 3.
    lManager->UnregisterObject(lScene);
    EXPECT_EQ(lManager->GetDocumentCount(), 4);
    EXPECT_EQ(lManager->GetDocument(3), lScene);

    EkzArray<EkzObject*> lList;
    lList.Add(lA);
    lList.Add(lB);
    lList.Add(lScene);
    // Each item is taken out once from the list it belongs to. That empties {b, a} and leaves the
    // three libraries.
    lManager->UnregisterObjects(lList);
    EXPECT_TRUE(Objects(lManager).empty());
    EXPECT_EQ(lManager->GetDocumentCount(), 3);
    // Unregistering what is not listed changes nothing.
    lManager->UnregisterObject(lA);
    lManager->UnregisterObject(nullptr);
    EXPECT_TRUE(Objects(lManager).empty());

    // Puts the entries back in the order of the array and sorts them into the right lists. The
    // manager then finds these objects again when it is destroyed.
    lManager->RegisterObjects(lList);
    EXPECT_EQ(Objects(lManager), (std::vector<EkzObject*>{lA, lB}));
    EXPECT_EQ(lManager->GetDocument(3), lScene);
    lManager->Destroy();
}

// While a scene is being destroyed, unregistering only queues the object, and one pass removes the
// queue later. The test follows the lists and the depth through three such passes.
TEST(EkzManagerRegistryTest, UnregisteringWhileASceneIsDestroyedWaitsForTheFlush)
{
    EkzManager* lManager = EkzManager::Create();
    std::vector<EkzObject*> lMade;
    for (int i = 0; i < 12; ++i)
        lMade.push_back(Make(lManager, EkzObject::ClassId, "o"));
    EkzObject* lScene = Make(lManager, EkzDocument::ClassId, "scene");
    // Out of pointer order on purpose: the flush keeps the registration order.
    std::reverse(lMade.begin(), lMade.end());
    // Takes the objects out and puts them back reversed, so the list now runs from the last made
    // to the first. lMade has the same order afterwards.
    for (EkzObject* lObject : lMade)
        lManager->UnregisterObject(lObject);
    for (EkzObject* lObject : lMade)
        lManager->RegisterObject(lObject);
    const std::vector<EkzObject*> lBefore = Objects(lManager);

    // At depth 0 the flush does nothing at all.
    lManager->DecreaseDestroyingSceneFlag();
    EXPECT_EQ(EkzManagerRegistryAccess::Depth(*lManager), 0);
    EXPECT_EQ(Objects(lManager), lBefore);

    const auto lDocumentsBefore = Documents(lManager);
    // Raised twice, to tell apart two things: the flush happens at the first decrease, while the
    // depth still has one level to go.
    lManager->IncreaseDestroyingSceneFlag();
    lManager->IncreaseDestroyingSceneFlag();
    // The objects die here, but their entries stay. Until the flush these addresses may be
    // compared but not read.
    lMade[3]->Destroy();
    lMade[7]->Destroy();
    lScene->Destroy();
    // Still listed until the flush, which removes everything queued whatever the depth.
    EXPECT_EQ(Objects(lManager).size(), 12u);
    EXPECT_EQ(lManager->GetDocumentCount(), 4);
    // Depth 2 becomes 1 and the queue is worked off: 12 entries less two make 10, and the document
    // list goes from 4 to 3.
    lManager->DecreaseDestroyingSceneFlag();
    EXPECT_EQ(EkzManagerRegistryAccess::Depth(*lManager), 1);
    std::vector<EkzObject*> lAfter = Objects(lManager);
    EXPECT_EQ(lAfter.size(), 10u);
    EXPECT_EQ(Count(lAfter, lMade[3]) + Count(lAfter, lMade[7]), 0);
    // Checks the order too: the remaining entries have closed up without being rearranged.
    EXPECT_EQ(lAfter, Without(lBefore, {lMade[3], lMade[7]}));
    EXPECT_EQ(lManager->GetDocumentCount(), 3);
    EXPECT_EQ(Documents(lManager), Without(lDocumentsBefore, {lScene}));

    // Unregistering an object listed twice, once, leaves one entry: the later one.
    std::vector<EkzObject*> lExpected = Without(lAfter, {lMade[0]});
    lExpected.push_back(lMade[0]);
    lManager->RegisterObject(lMade[0]);
    lManager->UnregisterObject(lMade[0]);
    lManager->DecreaseDestroyingSceneFlag();
    EXPECT_EQ(EkzManagerRegistryAccess::Depth(*lManager), 0);
    lAfter = Objects(lManager);
    EXPECT_EQ(lAfter.size(), 10u);
    EXPECT_EQ(Count(lAfter, lMade[0]), 1);
    EXPECT_EQ(lAfter, lExpected);

    // A queued object that was never listed removes nothing.
    lManager->IncreaseDestroyingSceneFlag();
    EkzObject* lLoose = lMade[0];
    // Queued twice but listed once. The flush removes the one entry and finds nothing for the
    // second request, so 10 becomes 9.
    lManager->UnregisterObject(lLoose);
    lManager->UnregisterObject(lLoose);
    lManager->DecreaseDestroyingSceneFlag();
    EXPECT_EQ(Objects(lManager).size(), 9u);
    EXPECT_EQ(Count(Objects(lManager), lLoose), 0);
    // No longer listed, so the test destroys it itself; the manager would not come across it.
    lLoose->Destroy();
    lManager->Destroy();
}

// Objects with the system flag survive Clear. They come back in reversed order, which callers must
// expect when they hold an index.
TEST(EkzManagerRegistryTest, ClearKeepsTheSystemObjectsInReversedOrderAndDestroysTheRest)
{
    EkzManager* lManager = EkzManager::Create();
    EkzObject* lKeptA = Make(lManager, EkzObject::ClassId, "kept a");
    EkzObject* lGoing = Make(lManager, EkzObject::ClassId, "going");
    EkzObject* lKeptB = Make(lManager, EkzObject::ClassId, "kept b");
    lKeptA->SetObjectFlags(EkzObject::eSystem, true);
    lKeptB->SetObjectFlags(EkzObject::eSystem, true);
    EkzObject* lScene = Make(lManager, EkzScene::ClassId, "scene");
    EkzObject* lInScene = Make(lManager, EkzNode::ClassId, "in scene", lScene);
    // Made on this first request, flagged as a system object by the manager and added at the end
    // of the list.
    EkzAnimEvaluator* lEvaluator = lManager->GetDefaultAnimationEvaluator();
    ASSERT_NE(lEvaluator, nullptr);
    EXPECT_TRUE(lEvaluator->GetObjectFlags(EkzObject::eSystem));
    EXPECT_STREQ(lEvaluator->GetName(), "EkzSdkDefaultEvaluator");
    EXPECT_EQ(Objects(lManager).back(), lEvaluator);
    (void)lGoing;
    (void)lInScene;

    lManager->Clear();
    // Of the flagged objects the list held kept a, kept b and the evaluator, in this order; they
    // return the other way round. The scene, the node in it and "going" are gone.
    EXPECT_EQ(Objects(lManager), (std::vector<EkzObject*>{lEvaluator, lKeptB, lKeptA}));
    EkzLibrary* lRoot = lManager->GetRootLibrary();
    // The document list is turned round in the same way, so the root library moves from index 0 to
    // index 2.
    EXPECT_EQ(Documents(lManager), (std::vector<EkzDocument*>{lManager->GetUserLibraries(),
                                                              lManager->GetSystemLibraries(), lRoot}));
    EXPECT_EQ(lManager->GetDefaultAnimationEvaluator(), lEvaluator);
    EXPECT_EQ(lRoot->RootProperty.GetSrcObjectCount(), 2);

    // Clearing again swaps the kept ones back.
    lManager->Clear();
    // Two reversals give the first order again, and the root library is back at index 0.
    EXPECT_EQ(Objects(lManager), (std::vector<EkzObject*>{lKeptA, lKeptB, lEvaluator}));
    EXPECT_EQ(lManager->GetDocument(0), lRoot);
    lManager->Destroy();
}

// The class test includes derived classes, but the walk covers the object list alone: even a
// request for the base class of everything leaves documents in place.
TEST(EkzManagerRegistryTest, RemoveObjectsOfTypeDestroysTheClassAndItsDescendantsButNoDocument)
{
    EkzManager* lManager = EkzManager::Create();
    EkzObject* lNode = Make(lManager, EkzNode::ClassId, "node");
    EkzObject* lCamera = Make(lManager, EkzCamera::ClassId, "camera");
    EkzObject* lPlain = Make(lManager, EkzObject::ClassId, "plain");
    EkzObject* lLight = Make(lManager, EkzLight::ClassId, "light");
    Make(lManager, EkzDocument::ClassId, "scene");

    // Camera and light derive from the node attribute class and go; the node itself does not and
    // stays.
    lManager->RemoveObjectsOfType(EkzNodeAttribute::ClassId);
    EXPECT_EQ(Objects(lManager), (std::vector<EkzObject*>{lNode, lPlain}));
    (void)lCamera;
    (void)lLight;
    // An empty id matches no object, so nothing is destroyed.
    lManager->RemoveObjectsOfType(EkzClassId());
    EXPECT_EQ(Objects(lManager).size(), 2u);

    lManager->RemoveObjectsOfType(EkzObject::ClassId);
    EXPECT_TRUE(Objects(lManager).empty());
    // The three libraries and the document: all four are objects by class and still there.
    EXPECT_EQ(lManager->GetDocumentCount(), 4);
    lManager->Destroy();
}

// The objects must go while their class record still exists. Two killers count their own
// destruction to show that it happened.
TEST(EkzManagerRegistryTest, UnregisteringAClassDestroysItsObjectsFirst)
{
    EkzManager* lManager = EkzManager::Create();
    EkzKillerObject::Register(*lManager);
    EkzObject* lKept = Make(lManager, EkzObject::ClassId, "kept");
    MakeKiller(lManager, "first");
    EkzKillerObject* lSecond = MakeKiller(lManager, "second");
    // Made after the killer, so it stands later in the list. It is a plain object that the class
    // does not match, and goes only because the killer takes it along.
    lSecond->mVictims = {Make(lManager, EkzObject::ClassId, "victim")};
    EkzKillerObject::sDestructions = 0;

    lManager->Internal_UnregisterEkzClass(EkzKillerObject::ClassId);
    // The id no longer belongs to a registered class and must not be used by a later test.
    EkzKillerObject::ClassId = EkzClassId();
    EXPECT_EQ(EkzKillerObject::sDestructions, 2);
    EXPECT_EQ(Objects(lManager), (std::vector<EkzObject*>{lKept}));
    EXPECT_FALSE(lManager->FindClass("EkzKillerObject").IsValid());
    lManager->Destroy();
}

// The manager hands out pointers to objects that others can destroy. It has to drop such a pointer
// when the object goes.
TEST(EkzManagerRegistryTest, TheManagerForgetsItsOwnObjectsWhenSomebodyElseDestroysThem)
{
    EkzManager* lManager = EkzManager::Create();
    EkzAnimEvaluator* lEvaluator = lManager->GetDefaultAnimationEvaluator();
    // The system flag protects against Clear, not against this call.
    lManager->RemoveObjectsOfType(EkzAnimEvaluator::ClassId);
    EXPECT_TRUE(Objects(lManager).empty());
    // A new evaluator is made on the next request instead of handing out the dead one.
    EkzAnimEvaluator* lAgain = lManager->GetDefaultAnimationEvaluator();
    ASSERT_NE(lAgain, nullptr);
    // The new evaluator is not compared with the old pointer, because the new object may well have
    // been given the old address.
    EXPECT_EQ(Objects(lManager), (std::vector<EkzObject*>{lAgain}));
    (void)lEvaluator;

    // The same for a library: the destructor must not destroy it a second time.
    lManager->GetUserLibraries()->Destroy();
    EXPECT_EQ(lManager->GetUserLibraries(), nullptr);
    EXPECT_EQ(lManager->GetDocumentCount(), 2);
    lManager->Destroy();
}

// Registering does not check whose object it gets. The managers therefore have to leave out
// foreign objects whenever they destroy what they list.
TEST(EkzManagerRegistryTest, AnObjectOfAnotherManagerListedHereIsLeftToItsOwnManager)
{
    EkzManager* lManager = EkzManager::Create();
    EkzManager* lOther = EkzManager::Create();
    EkzObject* lForeign = Make(lOther, EkzObject::ClassId, "foreign");
    EkzObject* lForeignScene = Make(lOther, EkzDocument::ClassId, "foreign scene");
    lManager->RegisterObject(lForeign);
    lManager->RegisterObject(lForeignScene);

    // The foreign object loses its entry here but is not destroyed, as the list of its own manager
    // shows.
    lManager->RemoveObjectsOfType(EkzObject::ClassId);
    EXPECT_TRUE(Objects(lManager).empty());
    EXPECT_EQ(Objects(lOther), (std::vector<EkzObject*>{lForeign}));
    // Listed anew for each of the two other paths that destroy objects: Clear, and then the end of
    // the manager.
    lManager->RegisterObject(lForeign);
    lManager->Clear();
    lManager->RegisterObject(lForeign);
    lManager->Destroy();
    // Still alive and listed by its own manager.
    EXPECT_STREQ(lForeign->GetName(), "foreign");
    // The check covers all three paths at once: had any of them destroyed the object, its own
    // manager would have dropped the entry.
    EXPECT_EQ(Objects(lOther), (std::vector<EkzObject*>{lForeign}));
    EXPECT_EQ(lOther->GetDocument(3), lForeignScene);
    lOther->Destroy();
}

// ---------------------------------------------------------------------------------------------
// The ownership rule.

TEST(EkzManagerOwnershipTest, TheOwnersClassDecidesWhichSourcesDieWithIt)
{
    // Asks about pairs of objects, many of them not connected at all: the answer follows from the
    // classes. Only for a node attribute does it matter which nodes use it.
    EkzManager* lManager = EkzManager::Create();
    EkzObject* lScene = Make(lManager, EkzScene::ClassId, "scene");
    EkzObject* lNode = Make(lManager, EkzNode::ClassId, "node");
    EkzObject* lOtherNode = Make(lManager, EkzNode::ClassId, "other node");
    EkzObject* lCamera = Make(lManager, EkzCamera::ClassId, "camera", lNode);
    EkzObject* lSharedLight = Make(lManager, EkzLight::ClassId, "light", lNode);
    // The second connection makes the light shared, and that alone changes the answer for lNode
    // from true to false.
    lOtherNode->RootProperty.ConnectSrcObject(lSharedLight);
    EkzObject* lConstraint = Make(lManager, EkzConstraintAim::ClassId, "aim");
    EkzObject* lMesh = Make(lManager, EkzMesh::ClassId, "mesh");
    EkzObject* lSkin = Make(lManager, EkzSkin::ClassId, "skin");
    EkzObject* lMap = Make(lManager, EkzGeometryWeightedMap::ClassId, "map");
    EkzObject* lCluster = Make(lManager, EkzCluster::ClassId, "cluster");
    EkzObject* lPlain = Make(lManager, EkzObject::ClassId, "plain");

    struct Case
    {
        EkzObject* mOwner;
        EkzObject* mSource;
        // The expected answers for a plain and for a recursive destruction of the owner.
        bool mAnswer;
        bool mRecursiveAnswer;
    };
    // A scene takes everything. A node takes its attributes, constraints and skins, a mesh its
    // skins and weighted maps, a skin its clusters. The recursive question turns the other answers
    // to true, except for the shared light and for null on either side.
    const Case lCases[] = {
        {lScene, lPlain, true, true},     {lScene, lNode, true, true},
        {lNode, lCamera, true, true},     {lNode, lSharedLight, false, false},
        {lNode, lConstraint, true, true}, {lNode, lSkin, true, true},
        {lNode, lMesh, true, true},       {lNode, lPlain, false, true},
        {lNode, lOtherNode, false, true}, {lMesh, lSkin, true, true},
        {lMesh, lMap, true, true},        {lMesh, lCluster, false, true},
        {lSkin, lCluster, true, true},    {lSkin, lMap, false, true},
        {lPlain, lCamera, false, true},   {lCamera, lNode, false, true},
        {lNode, nullptr, false, false},   {nullptr, lPlain, false, false},
    };
    for (const Case& lCase : lCases)
    {
        const std::string lWhat = std::string(lCase.mOwner ? lCase.mOwner->GetName() : "null") + " owning " +
                                  (lCase.mSource ? lCase.mSource->GetName() : "null");
        EXPECT_EQ(lManager->CanAutoDestroySrcObject(lCase.mOwner, lCase.mSource, false), lCase.mAnswer)
            << lWhat;
        EXPECT_EQ(lManager->CanAutoDestroySrcObject(lCase.mOwner, lCase.mSource, true),
                  lCase.mRecursiveAnswer)
            << lWhat;
    }
    lManager->Destroy();
}

// Applies the rule from the table above to real destructions and reads the outcome from the object
// list.
TEST(EkzManagerOwnershipTest, DestroyingANodeTakesItsAttributeOnlyWhenNoOtherNodeUsesIt)
{
    EkzManager* lManager = EkzManager::Create();
    EkzObject* lNode = Make(lManager, EkzNode::ClassId, "node");
    EkzObject* lCamera = Make(lManager, EkzCamera::ClassId, "camera", lNode);
    EkzObject* lPlain = Make(lManager, EkzObject::ClassId, "plain", lNode);
    // The camera belongs to this node alone and goes with it. The plain object was connected as
    // well, but it is only given up.
    lNode->Destroy();
    EXPECT_EQ(Objects(lManager), (std::vector<EkzObject*>{lPlain}));
    (void)lCamera;

    EkzObject* lFirst = Make(lManager, EkzNode::ClassId, "first");
    EkzObject* lSecond = Make(lManager, EkzNode::ClassId, "second");
    EkzObject* lShared = Make(lManager, EkzCamera::ClassId, "shared", lFirst);
    lSecond->RootProperty.ConnectSrcObject(lShared);
    // The second node still uses the camera, so it survives and stays connected there.
    lFirst->Destroy();
    EXPECT_EQ(Objects(lManager), (std::vector<EkzObject*>{lPlain, lSecond, lShared}));
    EXPECT_TRUE(lSecond->RootProperty.IsConnectedSrcObject(lShared));

    // Recursively, the other sources go too.
    lSecond->RootProperty.ConnectSrcObject(lPlain);
    // Takes the plain object, which the plain form of Destroy spared in the first step, and the
    // camera that now has one user left.
    lSecond->Destroy(true);
    EXPECT_TRUE(Objects(lManager).empty());
    lManager->Destroy();
}

// ---------------------------------------------------------------------------------------------
// Mass destruction: destroying one object of a list may destroy others of it.

class EkzManagerMassDestructionTest : public AllLiveBlocks
{
protected:
    // The static members keep their values between tests, so they are set back here before a test
    // reads them.
    void SetUp() override
    {
        AllLiveBlocks::SetUp();
        mManager = EkzManager::Create();
        EkzKillerObject::Register(*mManager);
        EkzKillerObject::sDestructions = 0;
        EkzKillerObject::sReplacement = nullptr;
    }
    // A test that destroys the manager itself sets mManager to null, otherwise it would be
    // destroyed a second time here.
    void TearDown() override
    {
        if (mManager)
            mManager->Destroy();
        EkzKillerObject::ClassId = EkzClassId();
        // Checked after the manager is gone, so every test of this fixture is also a leak test.
        EXPECT_EQ(Live(), 0);
        AllLiveBlocks::TearDown();
    }

    EkzManager* mManager = nullptr;
};

// The manager must notice that entries further on have died in the meantime. Otherwise it would
// destroy the two victims a second time.
TEST_F(EkzManagerMassDestructionTest, RemoveObjectsOfTypeSkipsWhatAnEarlierEntryDestroyed)
{
    EkzObject* lVictimA = Make(mManager, EkzObject::ClassId, "victim a");
    EkzObject* lVictimB = Make(mManager, EkzObject::ClassId, "victim b");
    // The victims are given in the opposite order to their places in the list, so skipping ahead
    // by position would not be enough.
    EkzKillerObject* lKiller = MakeKiller(mManager, "killer", {lVictimB, lVictimA});
    EkzObject* lSurvivor = Make(mManager, EkzDocument::ClassId, "document");
    // The killer comes first, its victims after it.
    mManager->UnregisterObject(lVictimA);
    mManager->UnregisterObject(lVictimB);
    mManager->RegisterObject(lVictimA);
    mManager->RegisterObject(lVictimB);
    ASSERT_EQ(Objects(mManager), (std::vector<EkzObject*>{lKiller, lVictimA, lVictimB}));

    // Matches the killer and both victims. The killer is reached first and takes the two others
    // with it.
    mManager->RemoveObjectsOfType(EkzObject::ClassId);
    EXPECT_TRUE(Objects(mManager).empty());
    EXPECT_EQ(EkzKillerObject::sDestructions, 1);
    EXPECT_EQ(mManager->GetDocument(3), lSurvivor);
}

// Clear sets flagged objects aside and puts them back at the end. One that dies in between must
// not be put back.
TEST_F(EkzManagerMassDestructionTest, ClearForgetsAKeptObjectThatItsOwnerDestroyed)
{
    EkzObject* lKept = Make(mManager, EkzObject::ClassId, "kept");
    lKept->SetObjectFlags(EkzObject::eSystem, true);
    EkzObject* lAlsoKept = Make(mManager, EkzObject::ClassId, "also kept");
    lAlsoKept->SetObjectFlags(EkzObject::eSystem, true);
    // The killer has no system flag, so Clear destroys it, and it takes the flagged object along.
    MakeKiller(mManager, "killer", {lKept});
    // A scene owns every source, system objects included.
    EkzObject* lScene = Make(mManager, EkzScene::ClassId, "scene");
    EkzObject* lKeptInScene = Make(mManager, EkzObject::ClassId, "kept in scene", lScene);
    lKeptInScene->SetObjectFlags(EkzObject::eSystem, true);

    mManager->Clear();
    // Neither dead object comes back: the destructor would destroy it a second time.
    EXPECT_EQ(Objects(mManager), (std::vector<EkzObject*>{lAlsoKept}));
    EXPECT_EQ(mManager->GetDocumentCount(), 3);
}

// Destroying the manager walks documents and objects, and here an entry of one list destroys
// entries of both.
TEST_F(EkzManagerMassDestructionTest, TheDestructorSurvivesObjectsAndDocumentsThatDestroyOthers)
{
    EkzObject* lScene = Make(mManager, EkzScene::ClassId, "scene");
    EkzObject* lLaterScene = Make(mManager, EkzScene::ClassId, "later scene");
    EkzObject* lLater = Make(mManager, EkzObject::ClassId, "later");
    // Destroyed with the first scene, the killer takes a later document and a later object.
    EkzKillerObject* lKiller = MakeKiller(mManager, "killer", {lLater, lLaterScene});
    // A scene takes all its sources, so the killer dies while the manager is still working through
    // the documents.
    lScene->RootProperty.ConnectSrcObject(lKiller);
    Make(mManager, EkzObject::ClassId, "in scene", lScene);
    Make(mManager, EkzKillerObject::ClassId, "in scene too", lScene);
    EkzKillerObject* lLastKiller = MakeKiller(mManager, "last killer");
    lLastKiller->mVictims = {Make(mManager, EkzObject::ClassId, "last victim")};
    mManager->Destroy();
    mManager = nullptr;
    // Three killers, each destroyed once: the one with two victims, "in scene too", which has
    // none, and the last one.
    EXPECT_EQ(EkzKillerObject::sDestructions, 3);
}

// The wipe mode is a process-wide switch. The test runs Clear with it off and the manager's
// destruction with it on, and expects to find it unchanged each time.
TEST_F(EkzManagerMassDestructionTest, CharacterPosesAreDestroyedInWipeMode)
{
    // A pose's scene raises the first property-change event, whose type id stays for the
    // process: it is made outside the count.
    const int lLive = Live();
    EkzObjectPropertyChanged::GetStaticTypeId();
    Live() = lLive;

    Make(mManager, EkzCharacterPose::ClassId, "pose");
    EkzObject* lPose = Make(mManager, EkzCharacterPose::ClassId, "pose");
    EkzObject::SetWipeMode(false);
    mManager->Clear();
    EXPECT_TRUE(Objects(mManager).empty());
    EXPECT_FALSE(EkzObject::GetWipeMode());
    (void)lPose;
    Make(mManager, EkzCharacterPose::ClassId, "pose");
    EkzObject::SetWipeMode(true);
    mManager->Destroy();
    mManager = nullptr;
    // The mode the destruction found is given back.
    EXPECT_TRUE(EkzObject::GetWipeMode());
    // Set back by hand, since the switch outlives the manager and later tests would inherit it.
    EkzObject::SetWipeMode(false);
}

// With the depth raised, dead objects remain in the lists. The calls below walk those lists and
// must know which entries are dead.
TEST_F(EkzManagerMassDestructionTest, DeadEntriesWaitingForTheFlushAreNeverTouched)
{
    EkzObject* lKept = Make(mManager, EkzObject::ClassId, "kept");
    lKept->SetObjectFlags(EkzObject::eSystem, true);
    EkzObject* lDying = Make(mManager, EkzObject::ClassId, "dying");
    EkzObject* lScene = Make(mManager, EkzDocument::ClassId, "scene");
    EkzObject* lOther = Make(mManager, EkzObject::ClassId, "other");
    mManager->IncreaseDestroyingSceneFlag();
    lDying->Destroy();
    lScene->Destroy();
    // kept, dying and other: the dead one still counts. The dead document is in the other list.
    ASSERT_EQ(Objects(mManager).size(), 3u);

    // Each of these reads every entry it destroys: the dead ones must be passed over.
    mManager->RemoveObjectsOfType(EkzKillerObject::ClassId);
    EXPECT_EQ(Objects(mManager).size(), 3u);
    mManager->Clear();
    EXPECT_EQ(Count(Objects(mManager), lKept), 1);
    // What Clear destroyed waits for the flush as well.
    EXPECT_EQ(Count(Objects(mManager), lOther), 1);
    // Made while dead entries are waiting, so it may be given the address of one of them.
    Make(mManager, EkzObject::ClassId, "made meanwhile");
    mManager->RemoveObjectsOfType(EkzObject::ClassId);
    mManager->DecreaseDestroyingSceneFlag();
    // The sweep destroyed the two objects still alive, and the flush then removed the entries of
    // the living and the dead together.
    EXPECT_TRUE(Objects(mManager).empty());
    EXPECT_EQ(mManager->GetDocumentCount(), 3);

    // The manager may go while a scene's destruction is unfinished.
    mManager->IncreaseDestroyingSceneFlag();
    Make(mManager, EkzObject::ClassId, "dying")->Destroy();
    Make(mManager, EkzScene::ClassId, "dying scene")->Destroy();
    Make(mManager, EkzObject::ClassId, "left");
}

namespace
{
// Hands every freed block out again to the next request of its size, so that a new object takes
// the address of the last one destroyed. The blocks go back to the C library at the end.
struct RecyclingHooks
{
    // The size each block was asked for with. It stays recorded while the block waits to be handed
    // out again.
    static std::map<void*, size_t>& Sizes()
    {
        static std::map<void*, size_t> sSizes;
        return sSizes;
    }
    // Waiting blocks by size. Each list is used as a stack, so the block freed last is handed out
    // first.
    static std::map<size_t, std::vector<void*>>& Freed()
    {
        static std::map<size_t, std::vector<void*>> sFreed;
        return sFreed;
    }
    static void* Take(size_t pSize)
    {
        // Sizes must match exactly. If an object of 200 bytes was the last of its size to be
        // freed, the next request for 200 bytes gets its address; a request for 208 does not.
        std::vector<void*>& lFreed = Freed()[pSize];
        if (!lFreed.empty())
        {
            void* lBlock = lFreed.back();
            lFreed.pop_back();
            return lBlock;
        }
        void* lBlock = std::malloc(pSize ? pSize : 1);
        Sizes()[lBlock] = pSize;
        return lBlock;
    }
    static void* Malloc(size_t pSize) { return Take(pSize); }
    static void* Calloc(size_t pCount, size_t pSize)
    {
        void* lBlock = Take(pCount * pSize);
        // A block handed out again still holds the bytes of its previous user, so the zeros have
        // to be written here.
        std::memset(lBlock, 0, pCount * pSize);
        return lBlock;
    }
    static void Free(void* pBlock)
    {
        if (pBlock)
            Freed()[Sizes()[pBlock]].push_back(pBlock);
    }
    static void* Realloc(void* pBlock, size_t pSize)
    {
        if (!pBlock)
            return Take(pSize);
        // The new block is taken while the old one is still in use, so the two cannot be the same
        // and the copy does not overlap.
        void* lBlock = Take(pSize);
        // Copies the smaller of the two sizes: growing from 16 to 32 bytes copies 16, shrinking
        // from 32 to 16 copies 16 as well.
        std::memcpy(lBlock, pBlock, std::min(Sizes()[pBlock], pSize));
        Free(pBlock);
        return lBlock;
    }
    static void Install() { InstallAllocationHooks(Malloc, Calloc, Realloc, Free); }
    static void Remove()
    {
        // The hooks go first, so that nothing can be added to the lists while they are being
        // emptied.
        RestoreDefaultAllocationHooks();
        for (auto& lSize : Freed())
        {
            for (void* lBlock : lSize.second)
            {
                Sizes().erase(lBlock);
                std::free(lBlock);
            }
        }
        // The lists hold addresses that were just freed. A later Install must start without them.
        Freed().clear();
        // Whatever is still taken belongs to the process-wide state; it is freed as usual.
        Sizes().clear();
    }
};
} // namespace

// If the manager recognised dead objects by address alone, it would take the replacement for the
// victim it had listed. The hooks make the addresses coincide reliably.
TEST(EkzManagerAddressReuseTest, ANewObjectAtAVictimsAddressIsNotDestroyedInItsPlace)
{
    RecyclingHooks::Install();
    EkzManager* lManager = EkzManager::Create();
    EkzKillerObject::Register(*lManager);
    EkzKillerObject::sReplacement = nullptr;

    EkzNode* lBystander = static_cast<EkzNode*>(Make(lManager, EkzNode::ClassId, "bystander"));
    EkzKillerObject* lKiller = MakeKiller(lManager, "killer");
    EkzObject* lVictim = Make(lManager, EkzObject::ClassId, "victim");
    // Assigned after the victim was made, which puts the killer ahead of the victim in the list.
    lKiller->mVictims = {lVictim};
    lKiller->mMakeReplacement = true;

    // The killer destroys the victim, whose block becomes the last one freed of its size, and then
    // makes a plain object of the same size, which receives that block.
    lManager->RemoveObjectsOfType(EkzKillerObject::ClassId);
    EkzObject* lReplacement = EkzKillerObject::sReplacement;
    // A condition for the rest: with different addresses the test would pass without having tried
    // anything. The dead victim is compared by address only.
    ASSERT_EQ(lReplacement, lVictim) << "the replacement did not take the victim's address";
    EXPECT_EQ(Objects(lManager), (std::vector<EkzObject*>{lBystander, lReplacement}));
    EXPECT_STREQ(lReplacement->GetName(), "replacement");

    // The same in a class-wide sweep: the replacement is not one of the objects listed before.
    lKiller = MakeKiller(lManager, "killer 2");
    lVictim = Make(lManager, EkzObject::ClassId, "victim 2");
    lKiller->mVictims = {lVictim};
    lKiller->mMakeReplacement = true;
    // Out of the list, the bystander is not found by the sweep below, which matches every plain
    // object.
    lManager->UnregisterObject(lBystander);
    lManager->RemoveObjectsOfType(EkzObject::ClassId);
    ASSERT_EQ(EkzKillerObject::sReplacement, lVictim);
    // The replacement from the first part is destroyed by this sweep, for it was listed before.
    // The new one was made during the sweep and stays.
    EXPECT_EQ(Objects(lManager), (std::vector<EkzObject*>{EkzKillerObject::sReplacement}));

    // Listed again so that the manager destroys it with the rest.
    lManager->RegisterObject(lBystander);
    lManager->Destroy();
    EkzKillerObject::ClassId = EkzClassId();
    // Follows the manager's destruction, so that its blocks come back through the same hooks that
    // handed them out.
    RecyclingHooks::Remove();
}

// ---------------------------------------------------------------------------------------------
// Services.

TEST(EkzManagerServicesTest, LocalizeAsksEachLocalizationInTurn)
{
    // Declared before the localization managers that read from it, so it outlives them.
    ScratchFolder lFolder;
    ASSERT_FALSE(lFolder.Path().empty());
    EkzLocalization lFirstTable("en");
    lFirstTable.AddLocalizedMessage("greeting", "Hello", "Hello from the first");
    EkzLocalization lSecondTable("en");
    lSecondTable.AddLocalizedMessage("greeting", "Hello", "Hello from the second");
    lSecondTable.AddLocalizedMessage("farewell", "Bye", "Bye from the second");
    // The file name is the prefix, a hyphen and the locale. The managers below find their table
    // through the folder and the prefix.
    ASSERT_TRUE(SaveXLIFF(&lFirstTable, (lFolder / "first-en.xlf").c_str()));
    ASSERT_TRUE(SaveXLIFF(&lSecondTable, (lFolder / "second-en.xlf").c_str()));

    EkzLocalizationManager lFirst;
    lFirst.SetLocalizationRepositoryFolder(lFolder.Path().c_str());
    lFirst.SetLocalizationBaseNamePrefix("first");
    EkzLocalizationManager lSecond;
    lSecond.SetLocalizationRepositoryFolder(lFolder.Path().c_str());
    lSecond.SetLocalizationBaseNamePrefix("second");

    EkzManager* lManager = EkzManager::Create();
    const char* lId = "farewell";
    EXPECT_STREQ(lManager->Localize(lId, "default"), "default");
    // Without a default the id itself comes back, the same pointer and not a copy.
    EXPECT_EQ(lManager->Localize(lId), lId);

    lManager->AddLocalization(nullptr);
    lManager->AddLocalization(&lFirst);
    lManager->AddLocalization(&lSecond);
    // Both tables know "greeting", and the one added first answers. "farewell" is missing there,
    // so the second is asked.
    EXPECT_STREQ(lManager->Localize("greeting", "default"), "Hello from the first");
    EXPECT_STREQ(lManager->Localize("farewell", "default"), "Bye from the second");
    EXPECT_STREQ(lManager->Localize("unknown", "default"), "default");
    EXPECT_EQ(lManager->Localize(nullptr), nullptr);
    // An object asks its manager.
    EkzObject* lObject = Make(lManager, EkzObject::ClassId, "object");
    EXPECT_STREQ(lObject->Localize("greeting"), "Hello from the first");

    // The second removal finds nothing and has no effect.
    lManager->RemoveLocalization(&lFirst);
    lManager->RemoveLocalization(&lFirst);
    EXPECT_STREQ(lManager->Localize("greeting", "default"), "Hello from the second");
    // lSecond is still listed at this point. It is a local of the test, so the manager must not
    // destroy it.
    lManager->Destroy();
}

namespace
{
class CountingListener : public EkzMessageListener
{
public:
    // Counts calls, not messages: a listener that was added twice counts the same message twice.
    void ReceiveLogMessage(EkzMessage*) override { ++mReceived; }
    int mReceived = 0;
};

// Gives these tests a suite name of their own while using the fixture unchanged.
typedef AllLiveBlocks EkzManagerServicesBlocksTest;
} // namespace

TEST_F(EkzManagerServicesBlocksTest, TheMessageEmitterIsMadeOnFirstUseAndGoesWithTheManager)
{
    EkzManager* lManager = EkzManager::Create();
    const int lBefore = Live();
    EkzMessageEmitter& lEmitter = lManager->GetMessageEmitter();
    // One block more: the emitter was made by this call and not together with the manager.
    EXPECT_EQ(Live(), lBefore + 1);
    EXPECT_EQ(&lManager->GetMessageEmitter(), &lEmitter);
    EXPECT_EQ(lEmitter.GetListenerCount(), 0);

    CountingListener lListener;
    lEmitter.AddListener(lListener);
    EkzObject* lObject = Make(lManager, EkzObject::ClassId, "object");
    lObject->EmitMessage(EkzMessage::Create());
    EXPECT_EQ(lListener.mReceived, 1);
    lManager->Destroy();
    // Besides the emitter this covers the message, which the test handed over and did not free.
    EXPECT_EQ(Live(), 0);
}

// The manager remembers the settings object but does not destroy it on that account. The object
// dies like any other in the list.
TEST_F(EkzManagerServicesBlocksTest, TheIOSettingsAreKeptButNotOwned)
{
    EkzManager* lManager = EkzManager::Create();
    EXPECT_EQ(lManager->GetIOSettings(), nullptr);
    EkzIOSettings* lSettings =
        static_cast<EkzIOSettings*>(Make(lManager, EkzIOSettings::ClassId, "settings"));
    lManager->SetIOSettings(lSettings);
    EXPECT_EQ(lManager->GetIOSettings(), lSettings);
    // Destroyed by its owner, the object is no longer handed out.
    lSettings->Destroy();
    EXPECT_EQ(lManager->GetIOSettings(), nullptr);
    // Left for the manager to clean up. It is known twice, as an object and as the settings, and
    // must be destroyed once.
    lManager->SetIOSettings(static_cast<EkzIOSettings*>(Make(lManager, EkzIOSettings::ClassId, "again")));
    // An object of the manager's like any other: destroyed with the objects, once.
    lManager->Destroy();
    EXPECT_EQ(Live(), 0);
}

// A folder or library that cannot be found is not reported as a failure. The calls answer true and
// the plug-in list stays empty.
TEST(EkzManagerServicesTest, LoadingPluginsThatAreNotThereAnswersTrue)
{
    EkzManager* lManager = EkzManager::Create();
    EXPECT_TRUE(lManager->LoadPluginsDirectory("/nonexistent-folder-of-plugins"));
    EXPECT_TRUE(lManager->LoadPluginsDirectory(nullptr, nullptr));
    EXPECT_TRUE(lManager->LoadPlugin("/nonexistent-folder-of-plugins/none.so"));
    EXPECT_TRUE(lManager->LoadPlugin(nullptr));
    EXPECT_EQ(lManager->GetPluginCount(), 0);
    EXPECT_EQ(lManager->GetPlugins().GetCount(), 0);
    EXPECT_EQ(lManager->FindPlugin("any", "1.0"), nullptr);
    EXPECT_EQ(lManager->FindPlugin(nullptr, nullptr), nullptr);
    EXPECT_TRUE(lManager->EmitPluginsEvent(EkzEventPreImport()));
    EXPECT_TRUE(lManager->UnloadPlugins());
    // A second unload with nothing loaded still succeeds.
    EXPECT_TRUE(lManager->UnloadPlugins());
    lManager->Destroy();
}

// Loads four test libraries that differ in how many of their plug-ins start, then reads the order
// of events from a log the plug-ins write to.
TEST(EkzManagerServicesTest, PluginsOfLoadedLibrariesAreListedFoundToldAndUnloaded)
{
    const std::string lDir = EKZ_TEST_PLUGIN_DIR;
    std::vector<std::string> lLog;
    // The plug-ins write through this pointer to a local vector. It has to be set back before the
    // vector goes, but after the manager has stopped the plug-ins.
    EkzTestPluginLogTarget() = &lLog;
    EkzManager* lManager = EkzManager::Create();
    EXPECT_TRUE(lManager->LoadPlugin((lDir + "/ekztestplugin_two.so").c_str()));
    EXPECT_TRUE(lManager->LoadPlugin((lDir + "/ekztestplugin_onefails.so").c_str()));
    // Every plug-in of the library failed to start: the only false answer.
    EXPECT_FALSE(lManager->LoadPlugin((lDir + "/ekztestplugin_allfail.so").c_str()));
    // A library without the entry function adds no plug-in, yet the answer is true.
    EXPECT_TRUE(lManager->LoadPlugin((lDir + "/ekztestplugin_noentry.so").c_str()));

    const EkzArray<const EkzPlugin*> lPlugins = lManager->GetPlugins();
    // Two from the first library, one from the second, and none from the two others.
    ASSERT_EQ(lPlugins.GetCount(), 3);
    EXPECT_EQ(lManager->GetPluginCount(), 3);
    std::vector<std::string> lNames;
    for (int i = 0; i < lPlugins.GetCount(); ++i)
        lNames.push_back(lPlugins[i]->GetDefinition().mName.Buffer());
    EXPECT_EQ(lNames, (std::vector<std::string>{"TwoA", "TwoB", "HalfA"}));
    EXPECT_EQ(lManager->FindPlugin("TwoB", "1.0"), lPlugins[1]);
    // Name and version have to match exactly, letter case included. "HalfB" did not start and is
    // therefore not listed either.
    EXPECT_EQ(lManager->FindPlugin("TwoB", "1.1"), nullptr);
    EXPECT_EQ(lManager->FindPlugin("twob", "1.0"), nullptr);
    EXPECT_EQ(lManager->FindPlugin("HalfB", "1.0"), nullptr);

    // Plug-ins listen on their loading: the event reaches the handlers they bound there.
    lLog.clear();
    EXPECT_TRUE(lManager->EmitPluginsEvent(EkzEventPreImport()));
    // No plug-in bound a handler for this event, so the call succeeds and the log below holds only
    // the entries of the first event.
    EXPECT_TRUE(lManager->EmitPluginsEvent(EkzEventPostImport()));
    EXPECT_EQ(lLog, (std::vector<std::string>{"event:TwoA:EkzEventPreImport", "event:TwoB:EkzEventPreImport",
                                              "event:HalfA:EkzEventPreImport"}));

    // One loading after the other, in loading order: its plug-ins stop, then its library goes.
    lLog.clear();
    EXPECT_TRUE(lManager->UnloadPlugins());
    EXPECT_EQ(lManager->GetPluginCount(), 0);
    // Position of the first such entry, or the size of the log when there is none.
    auto lAt = [&lLog](const char* pEntry)
    { return std::find(lLog.begin(), lLog.end(), pEntry) - lLog.begin(); };
    // Makes sure that the range of three entries taken below exists.
    ASSERT_GE(lLog.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(lLog.begin(), lLog.begin() + 3),
              (std::vector<std::string>{"stop:TwoA", "stop:TwoB", "unregister:ekztestplugin_two.so"}));
    EXPECT_LT(lAt("unregister:ekztestplugin_two.so"), lAt("stop:HalfA"));
    EXPECT_LT(lAt("stop:HalfA"), lAt("unregister:ekztestplugin_onefails.so"));
    // A missing entry would be given the log's size as its position, so this proves the entry is
    // there. As the earlier positions are smaller, those entries were found too.
    EXPECT_LT(lAt("unregister:ekztestplugin_onefails.so"), static_cast<long>(lLog.size()));

    // Loading again after an unload works, and the destructor unloads what is left.
    EXPECT_TRUE(lManager->LoadPluginsDirectory(lDir.c_str(), "so"));
    // A lower limit only, because the folder holds further libraries, such as the one with
    // "KeepA".
    EXPECT_GE(lManager->GetPluginCount(), 3);
    EXPECT_NE(lManager->FindPlugin("KeepA", "1.0"), nullptr);
    // Cleared so that the "stop:KeepA" found below can only come from the manager's destruction.
    lLog.clear();
    lManager->Destroy();
    EXPECT_NE(std::find(lLog.begin(), lLog.end(), "stop:KeepA"), lLog.end());
    EkzTestPluginLogTarget() = nullptr;
}

// =============================================================================================
// Manager services: scene references, locale, replacing the message emitter, names and versions,
// and the bind-pose repair.

namespace
{
EkzSceneReference* MakeReference(EkzManager* pManager, const char* pName)
{
    return static_cast<EkzSceneReference*>(Make(pManager, EkzSceneReference::ClassId, pName));
}

// Reads the list through the public accessors, in index order and with repeated entries.
std::vector<EkzSceneReference*> References(const EkzManager* pManager)
{
    std::vector<EkzSceneReference*> lList;
    for (int i = 0; i < pManager->GetReferenceCount(); ++i)
        lList.push_back(pManager->GetReference(i));
    return lList;
}
} // namespace

// The reference list takes repeated entries, and adding sets the system flag, which is what later
// protects the reference from Clear.
TEST(EkzManagerReferencesTest, AddedReferencesAreListedInOrderAndFlaggedSystem)
{
    EkzManager* lManager = EkzManager::Create();
    EkzSceneReference* lFirst = MakeReference(lManager, "first");
    EkzSceneReference* lSecond = MakeReference(lManager, "second");
    EXPECT_FALSE(lFirst->GetObjectFlags(EkzObject::eSystem));

    // The return value is the index of the new entry. Adding the first reference again gives it a
    // second entry at 2, and null gives -1.
    EXPECT_EQ(lManager->AddReference(lFirst), 0);
    EXPECT_EQ(lManager->AddReference(lSecond), 1);
    EXPECT_EQ(lManager->AddReference(lFirst), 2);
    EXPECT_EQ(lManager->AddReference(nullptr), -1);
    EXPECT_EQ(References(lManager), (std::vector<EkzSceneReference*>{lFirst, lSecond, lFirst}));
    EXPECT_TRUE(lFirst->GetObjectFlags(EkzObject::eSystem));
    EXPECT_TRUE(lSecond->GetObjectFlags(EkzObject::eSystem));
    for (int lIndex : {-1, 3, 1000})
        EXPECT_EQ(lManager->GetReference(lIndex), nullptr) << lIndex;

    // The first occurrence goes and the later entries move down.
    EXPECT_TRUE(lManager->RemoveReference(lFirst));
    EXPECT_EQ(References(lManager), (std::vector<EkzSceneReference*>{lSecond, lFirst}));
    EXPECT_TRUE(lManager->RemoveReference(lFirst));
    EXPECT_FALSE(lManager->RemoveReference(lFirst));
    EXPECT_FALSE(lManager->RemoveReference(nullptr));
    EXPECT_EQ(References(lManager), (std::vector<EkzSceneReference*>{lSecond}));
    // Removing does not give the flag back.
    EXPECT_TRUE(lFirst->GetObjectFlags(EkzObject::eSystem));
    lManager->Destroy();
}

// Being listed does not protect a reference by itself: the flag does. ClearReference takes the
// flag away and leaves the entry.
TEST(EkzManagerReferencesTest, ClearSparesListedReferencesUnlessTheirFlagWasCleared)
{
    EkzManager* lManager = EkzManager::Create();
    EkzSceneReference* lKept = MakeReference(lManager, "kept");
    EkzSceneReference* lCleared = MakeReference(lManager, "cleared");
    lManager->AddReference(lKept);
    lManager->AddReference(lCleared);

    EXPECT_TRUE(lManager->ClearReference(lCleared));
    // Null is accepted here, whereas RemoveReference answers false for it.
    EXPECT_TRUE(lManager->ClearReference(nullptr));
    EXPECT_FALSE(lCleared->GetObjectFlags(EkzObject::eSystem));
    EXPECT_EQ(References(lManager), (std::vector<EkzSceneReference*>{lKept, lCleared}));

    // The cleared reference dies with the other objects, and is not handed out afterwards.
    lManager->Clear();
    EXPECT_EQ(Count(Objects(lManager), lKept), 1);
    EXPECT_EQ(References(lManager), (std::vector<EkzSceneReference*>{lKept}));

    // Destroyed by somebody else, a listed reference leaves the list with every entry.
    lManager->AddReference(lKept);
    lKept->Destroy();
    EXPECT_EQ(lManager->GetReferenceCount(), 0);
    EXPECT_EQ(lManager->GetReference(0), nullptr);
    lManager->Destroy();
}

TEST(EkzManagerLocaleTest, SetLocaleSwitchesEveryManagerAndFailsWhenOneRefuses)
{
    ScratchFolder lFolder;
    ASSERT_FALSE(lFolder.Path().empty());
    // "a" and "c" have a French table, "b" only an English one.
    for (const char* lPrefix : {"a", "b", "c"})
    {
        EkzLocalization lEnglish("en");
        lEnglish.AddLocalizedMessage("greeting", "Hello", (std::string(lPrefix) + " hello").c_str());
        ASSERT_TRUE(SaveXLIFF(&lEnglish, (lFolder / (std::string(lPrefix) + "-en.xlf")).c_str()));
        // Leaves "b" without a French file, so that its manager has to refuse the switch later on.
        if (std::strcmp(lPrefix, "b") == 0)
            continue;
        EkzLocalization lFrench("fr");
        lFrench.AddLocalizedMessage("greeting", "Hello", (std::string(lPrefix) + " bonjour").c_str());
        ASSERT_TRUE(SaveXLIFF(&lFrench, (lFolder / (std::string(lPrefix) + "-fr.xlf")).c_str()));
    }
    EkzLocalizationManager lA, lB, lC;
    EkzLocalizationManager* lAll[] = {&lA, &lB, &lC};
    const char* lPrefixes[] = {"a", "b", "c"};
    for (int i = 0; i < 3; ++i)
    {
        lAll[i]->SetLocalizationRepositoryFolder(lFolder.Path().c_str());
        lAll[i]->SetLocalizationBaseNamePrefix(lPrefixes[i]);
    }

    EkzManager* lManager = EkzManager::Create();
    // With no localization to switch, the answer is false.
    EXPECT_FALSE(lManager->SetLocale("en"));
    lManager->AddLocalization(nullptr);
    // "b" goes in front of the others. If the switch stopped at the first refusal, "a" and "c"
    // would be left in English.
    lManager->AddLocalization(&lB);
    lManager->AddLocalization(&lA);
    lManager->AddLocalization(&lC);

    EXPECT_TRUE(lManager->SetLocale("en"));
    EXPECT_STREQ(lManager->Localize("greeting"), "b hello");
    // "b" refuses and keeps English; the managers after it are still switched.
    EXPECT_FALSE(lManager->SetLocale("fr"));
    EXPECT_STREQ(lB.GetCurrentLocalization()->GetLocaleName().Buffer(), "en");
    ASSERT_NE(lA.GetCurrentLocalization(), nullptr);
    EXPECT_STREQ(lA.GetCurrentLocalization()->GetLocaleName().Buffer(), "fr");
    ASSERT_NE(lC.GetCurrentLocalization(), nullptr);
    EXPECT_STREQ(lC.GetCurrentLocalization()->GetLocaleName().Buffer(), "fr");

    lManager->RemoveLocalization(&lB);
    // With "b" gone the next in line answers, and it has kept the French table from the call that
    // failed as a whole.
    EXPECT_STREQ(lManager->Localize("greeting"), "a bonjour");
    EXPECT_TRUE(lManager->SetLocale("fr"));
    EXPECT_FALSE(lManager->SetLocale(nullptr));
    // A name with path parts in it is not accepted as a locale.
    EXPECT_FALSE(lManager->SetLocale("../a-fr"));
    lManager->Destroy();
}

namespace
{
// Tells its tests when it is destroyed.
class TracedEmitter : public EkzMessageEmitter
{
public:
    // Keeps a pointer to the test's counter, which must live until the emitter is destroyed.
    explicit TracedEmitter(int* pDestroyed) : mDestroyed(pDestroyed) {}
    ~TracedEmitter() override { ++*mDestroyed; }
    int* mDestroyed;
};

TracedEmitter* NewTracedEmitter(int* pDestroyed)
{
    // The manager takes the emitter over and releases its block itself, so the block has to come
    // from the SDK's allocator and not from operator new. That also makes it part of the Live()
    // count.
    return new (EkzMalloc(sizeof(TracedEmitter))) TracedEmitter(pDestroyed);
}

// The listeners in calling order, repeated entries included.
std::vector<EkzMessageListener*> Listeners(const EkzMessageEmitter& pEmitter)
{
    std::vector<EkzMessageListener*> lList;
    for (int i = 0; i < pEmitter.GetListenerCount(); ++i)
        lList.push_back(pEmitter.GetListener(i));
    return lList;
}

typedef AllLiveBlocks EkzManagerEmitterTest;
} // namespace

// Null means a fresh default emitter, not none at all. The listeners move over in order, so nobody
// who subscribed before is lost.
TEST_F(EkzManagerEmitterTest, ANullEmitterPutsAFreshDefaultInPlaceWithTheOldListeners)
{
    EkzManager* lManager = EkzManager::Create();
    CountingListener lFirst, lSecond;
    EkzMessageEmitter* lOld = &lManager->GetMessageEmitter();
    lOld->AddListener(lFirst);
    lOld->AddListener(lSecond);
    // Added a second time on purpose, to see that the copy keeps repeated entries and their
    // places.
    lOld->AddListener(lFirst);
    const int lBefore = Live();

    EXPECT_TRUE(lManager->SetMessageEmitter(nullptr));
    EkzMessageEmitter& lNew = lManager->GetMessageEmitter();
    // Can be relied on only when the new emitter is made before the old one is released; the old
    // one's listeners are needed for the copy anyway.
    EXPECT_NE(&lNew, lOld);
    EXPECT_EQ(Listeners(lNew), (std::vector<EkzMessageListener*>{&lFirst, &lSecond, &lFirst}));
    // The old emitter was given back: one emitter, as before.
    EXPECT_EQ(Live(), lBefore);

    EkzObject* lObject = Make(lManager, EkzObject::ClassId, "object");
    lObject->EmitMessage(EkzMessage::Create());
    // Two entries, two calls for one message.
    EXPECT_EQ(lFirst.mReceived, 2);
    EXPECT_EQ(lSecond.mReceived, 1);

    // Without an emitter yet there is nothing to replace; the first one comes on first use.
    EkzManager* lOther = EkzManager::Create();
    EXPECT_TRUE(lOther->SetMessageEmitter(nullptr));
    EXPECT_EQ(lOther->GetMessageEmitter().GetListenerCount(), 0);
    lOther->Destroy();
    lManager->Destroy();
    EXPECT_EQ(Live(), 0);
}

// The manager takes ownership of the emitter it is given. The old emitter's listeners are added
// behind those the new one already has.
TEST_F(EkzManagerEmitterTest, AGivenEmitterBecomesTheManagersAndKeepsItsOwnListenersFirst)
{
    int lDestroyed = 0;
    EkzManager* lManager = EkzManager::Create();
    CountingListener lOld, lOwn;
    lManager->GetMessageEmitter().AddListener(lOld);

    TracedEmitter* lFirst = NewTracedEmitter(&lDestroyed);
    lFirst->AddListener(lOwn);
    EXPECT_TRUE(lManager->SetMessageEmitter(lFirst));
    EXPECT_EQ(&lManager->GetMessageEmitter(), lFirst);
    EXPECT_EQ(Listeners(*lFirst), (std::vector<EkzMessageListener*>{&lOwn, &lOld}));

    // Handing over the current one again changes nothing.
    EXPECT_TRUE(lManager->SetMessageEmitter(lFirst));
    EXPECT_EQ(lDestroyed, 0);
    EXPECT_EQ(Listeners(*lFirst), (std::vector<EkzMessageListener*>{&lOwn, &lOld}));

    // A replaced emitter is destroyed through its own destructor.
    TracedEmitter* lSecond = NewTracedEmitter(&lDestroyed);
    EXPECT_TRUE(lManager->SetMessageEmitter(lSecond));
    EXPECT_EQ(lDestroyed, 1);
    // The second emitter came without listeners and takes over both in their order.
    EXPECT_EQ(Listeners(*lSecond), (std::vector<EkzMessageListener*>{&lOwn, &lOld}));

    // And the last one with the manager.
    lManager->Destroy();
    // One from the replacement, one from the end of the manager; the counter sits on the test's
    // stack and is still there.
    EXPECT_EQ(lDestroyed, 2);
    EXPECT_EQ(Live(), 0);
}

// The rule in steps: cut the name after its first "::", then put the prefix in front, unless
// nothing is left of the name.
TEST(EkzManagerNamesTest, PrefixNameReplacesTheFirstPrefixOfTheName)
{
    struct Case
    {
        const char* mPrefix;
        const char* mName;
        const char* mExpected;
    };
    // For example "A::B::C" is cut to "B::C" and becomes "Model::B::C". "Geometry::" is cut to
    // nothing, so the result is empty rather than "Model::". A null or empty prefix just removes
    // the old one.
    const Case lCases[] = {
        {"Model::", "Geometry::Cube", "Model::Cube"},
        {"Model::", "Cube", "Model::Cube"},
        {nullptr, "Geometry::Cube", "Cube"},
        {"", "Geometry::Cube", "Cube"},
        {"Model::", "", ""},
        {"Model::", nullptr, ""},
        {nullptr, nullptr, ""},
        // Only what precedes the first "::" goes; a single colon is no separator.
        {"Model::", "A::B::C", "Model::B::C"},
        {"Model::", "ns:Cube", "Model::ns:Cube"},
        // Nothing after the separator leaves nothing to prefix.
        {"Model::", "Geometry::", ""},
        {"Model::", "::Cube", "Model::Cube"},
        {"X", "Cube", "XCube"},
    };
    for (const Case& lCase : lCases)
    {
        // A static call: no manager exists during this test.
        const EkzString lResult = EkzManager::PrefixName(lCase.mPrefix, lCase.mName);
        EXPECT_STREQ(lResult.Buffer(), lCase.mExpected)
            << (lCase.mPrefix ? lCase.mPrefix : "(null)") << " + " << (lCase.mName ? lCase.mName : "(null)");
    }
}

TEST(EkzManagerNamesTest, VersionsAreTheSdksAndTheNativeFormats)
{
    EXPECT_STREQ(EkzManager::GetVersion(false), "2020.3.7");
    EXPECT_STREQ(EkzManager::GetVersion(true), "2020.3.7 Release (0)");
    // Start values that are no valid version, so an output left unwritten would be noticed.
    int lMajor = -1, lMinor = -1, lRevision = -1;
    EkzManager::GetFileFormatVersion(lMajor, lMinor, lRevision);
    EXPECT_EQ(lMajor, 7);
    EXPECT_EQ(lMinor, 7);
    EXPECT_EQ(lRevision, 0);
}

namespace
{
// Starts from the default matrix, which is the identity, and sets just the translation.
EkzAMatrix Translation(double pX, double pY, double pZ)
{
    EkzAMatrix lMatrix;
    lMatrix.SetT(EkzVector4(pX, pY, pZ));
    return lMatrix;
}

// A scene of the manager with nodes under its root node and skinned meshes on them.
class BindPoseScene
{
public:
    // The scene belongs to the manager, and this class has no clean-up of its own. Scenes from
    // earlier builders therefore live on until the manager is destroyed.
    explicit BindPoseScene(EkzManager* pManager)
        : mManager(pManager), mScene(static_cast<EkzScene*>(Make(pManager, EkzScene::ClassId, "scene")))
    {
    }

    // Under the root node unless pParentless.
    EkzNode* AddNode(const char* pName, EkzDouble3 pTranslation = EkzDouble3(0.0, 0.0, 0.0),
                     bool pParentless = false)
    {
        // Made in the scene in either case. A node without a parent is still part of it, just not
        // below the root node.
        EkzNode* lNode = EkzNode::Create(mScene, pName);
        if (!pParentless)
            mScene->GetRootNode()->AddChild(lNode);
        lNode->LclTranslation.Set(pTranslation);
        return lNode;
    }

    EkzMesh* AddMesh(EkzNode* pNode)
    {
        EkzMesh* lMesh = static_cast<EkzMesh*>(Make(mManager, EkzMesh::ClassId, "mesh"));
        // Two nodes can share one mesh this way, which is how the instancing test builds its
        // second node.
        pNode->AddNodeAttribute(lMesh);
        return lMesh;
    }

    EkzSkin* AddSkin(EkzMesh* pMesh)
    {
        EkzSkin* lSkin = static_cast<EkzSkin*>(Make(mManager, EkzSkin::ClassId, "skin"));
        pMesh->AddDeformer(lSkin);
        return lSkin;
    }

    // A cluster bound to pLink (none for null) with the mesh matrix pTransform and the link matrix
    // pLinkMatrix.
    EkzCluster* AddCluster(EkzSkin* pSkin, EkzNode* pLink, const EkzAMatrix& pTransform,
                           const EkzAMatrix& pLinkMatrix)
    {
        EkzCluster* lCluster = static_cast<EkzCluster*>(Make(mManager, EkzCluster::ClassId, "cluster"));
        // A cluster finds its bone through this connection. Leaving it out gives a cluster without
        // a link, which the repair has to cope with.
        if (pLink)
            lCluster->RootProperty.ConnectSrcObject(pLink);
        lCluster->SetTransformMatrix(pTransform);
        lCluster->SetTransformLinkMatrix(pLinkMatrix);
        pSkin->AddCluster(lCluster);
        return lCluster;
    }

    // A mesh node at the origin skinned to the bones with their own translations as link matrices.
    EkzNode* AddSkinnedMesh(const char* pName, const std::vector<EkzNode*>& pBones)
    {
        EkzNode* lNode = AddNode(pName);
        EkzSkin* lSkin = AddSkin(AddMesh(lNode));
        for (EkzNode* lBone : pBones)
        {
            // The bone's local translation stands for its global place. That holds for bones put
            // directly below the root node and not rotated, as AddNode makes them.
            const EkzDouble3 lT = lBone->LclTranslation.Get();
            AddCluster(lSkin, lBone, EkzAMatrix(), Translation(lT[0], lT[1], lT[2]));
        }
        return lNode;
    }

    EkzPose* AddPose(bool pBind, const std::vector<EkzNode*>& pNodes)
    {
        EkzPose* lPose = EkzPose::Create(mManager, pBind ? "bind" : "rest");
        lPose->SetIsBindPose(pBind);
        // Identity matrices throughout: these poses serve to say which nodes are covered, not
        // where they are.
        for (EkzNode* lNode : pNodes)
            lPose->Add(lNode, EkzMatrix());
        // Makes the pose part of this scene. The nodes in it may come from another one, which a
        // test below makes use of.
        mScene->AddPose(lPose);
        return lPose;
    }

    // In entry order, which for a repaired pose is a mesh node followed by the links it brought
    // in.
    std::vector<EkzNode*> Nodes(const EkzPose* pPose) const
    {
        std::vector<EkzNode*> lNodes;
        for (int i = 0; i < pPose->GetCount(); ++i)
            lNodes.push_back(pPose->GetNode(i));
        return lNodes;
    }

    EkzManager* mManager;
    EkzScene* mScene;
};
} // namespace

// The basic case of the repair, with both a node and a mesh in the scene that give no reason for a
// pose.
TEST(EkzManagerBindPoseTest, ASkinnedMeshWithoutBindPoseGainsOnePoseWithTheMeshAndEveryLink)
{
    EkzManager* lManager = EkzManager::Create();
    BindPoseScene lScene(lManager);
    // Nodes that need no pose: one without geometry, one whose mesh has no skin.
    lScene.AddNode("plain");
    lScene.AddMesh(lScene.AddNode("unskinned"));
    EkzNode* lHip = lScene.AddNode("hip", EkzDouble3(1.0, 0.0, 0.0));
    EkzNode* lKnee = lScene.AddNode("knee", EkzDouble3(0.0, 2.0, 0.0));
    EkzNode* lMesh = lScene.AddSkinnedMesh("body", {lHip, lKnee});

    lManager->CreateMissingBindPoses(lScene.mScene);
    ASSERT_EQ(lScene.mScene->GetPoseCount(), 1);
    EXPECT_EQ(lManager->GetBindPoseCount(lScene.mScene), 1);
    EkzPose* lPose = lScene.mScene->GetPose(0);
    EXPECT_STREQ(lPose->GetName(), "EkzSDKBindPose");
    EXPECT_EQ(lPose->GetPoseType(), 'b');
    // The mesh node comes first, then the bones in the order of their clusters.
    EXPECT_EQ(lScene.Nodes(lPose), (std::vector<EkzNode*>{lMesh, lHip, lKnee}));
    // The cluster's mesh matrix goes to the mesh node and each link matrix to its bone. The mesh
    // stands at the origin, so the values are taken over unchanged.
    EXPECT_EQ(lPose->GetMatrix(0), EkzMatrix());
    EXPECT_EQ(lPose->GetMatrix(1), EkzMatrix(Translation(1.0, 0.0, 0.0)));
    EXPECT_EQ(lPose->GetMatrix(2), EkzMatrix(Translation(0.0, 2.0, 0.0)));
    // The matrices are stored as global ones; reading them as relative to the parent would
    // misplace the bones.
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(lPose->IsLocalMatrix(i)) << i;

    // Everything is covered now.
    lManager->CreateMissingBindPoses(lScene.mScene);
    EXPECT_EQ(lScene.mScene->GetPoseCount(), 1);
    // A second run neither adds a pose nor extends the one already there.
    EXPECT_EQ(lPose->GetCount(), 3);

    // Without a scene there is nothing to do, and the count is 0.
    lManager->CreateMissingBindPoses(nullptr);
    EXPECT_EQ(lManager->GetBindPoseCount(nullptr), 0);
    lManager->Destroy();
}

// A node counts as covered when some bind pose contains it. A rest pose does not count, wherever
// it is.
TEST(EkzManagerBindPoseTest, OnlyABindPoseCoversANode)
{
    EkzManager* lManager = EkzManager::Create();
    BindPoseScene lScene(lManager);
    EkzNode* lBone = lScene.AddNode("bone", EkzDouble3(1.0, 0.0, 0.0));
    EkzNode* lCovered = lScene.AddSkinnedMesh("covered", {lBone});
    EkzNode* lRested = lScene.AddSkinnedMesh("rested", {lBone});
    EkzPose* lBind = lScene.AddPose(true, {lCovered});
    lScene.AddPose(false, {lRested});
    EXPECT_EQ(lManager->GetBindPoseCount(lScene.mScene), 1);

    lManager->CreateMissingBindPoses(lScene.mScene);
    ASSERT_EQ(lScene.mScene->GetPoseCount(), 3);
    EXPECT_EQ(lManager->GetBindPoseCount(lScene.mScene), 2);
    // The existing pose is not touched, even though the bone of its mesh is missing from it. The
    // new entries go into a pose of their own.
    EXPECT_EQ(lScene.Nodes(lBind), (std::vector<EkzNode*>{lCovered}));
    EXPECT_EQ(lScene.Nodes(lScene.mScene->GetPose(2)), (std::vector<EkzNode*>{lRested, lBone}));

    // A bind pose in another scene of the manager covers the node too.
    BindPoseScene lOther(lManager);
    EkzNode* lOtherBone = lOther.AddNode("bone");
    EkzNode* lOtherMesh = lOther.AddSkinnedMesh("mesh", {lOtherBone});
    lScene.AddPose(true, {lOtherMesh});
    lManager->CreateMissingBindPoses(lOther.mScene);
    EXPECT_EQ(lOther.mScene->GetPoseCount(), 0);
    lManager->Destroy();
}

// Nodes that share a mesh need one entry between them. Once any of them is in a bind pose, the
// others count as covered.
TEST(EkzManagerBindPoseTest, AnInstancedMeshIsPosedOnceAndNotAtAllWhenOneInstanceIsPosed)
{
    EkzManager* lManager = EkzManager::Create();
    for (bool lOnePosed : {false, true})
    {
        SCOPED_TRACE(lOnePosed ? "one instance posed" : "no instance posed");
        BindPoseScene lScene(lManager);
        EkzNode* lBone = lScene.AddNode("bone", EkzDouble3(0.0, 3.0, 0.0));
        EkzNode* lFirst = lScene.AddSkinnedMesh("first", {lBone});
        EkzNode* lSecond = lScene.AddNode("second");
        // Hands the mesh of the first node to the second, which turns the second into an instance.
        lSecond->AddNodeAttribute(lFirst->GetNodeAttribute());
        ASSERT_EQ(lSecond->GetGeometry(), lFirst->GetGeometry());
        if (lOnePosed)
            lScene.AddPose(true, {lSecond});

        lManager->CreateMissingBindPoses(lScene.mScene);
        if (lOnePosed)
        {
            EXPECT_EQ(lScene.mScene->GetPoseCount(), 1);
            // The posed node is the second one, so the first is skipped for its mesh and not for
            // being listed itself.
            EXPECT_EQ(lScene.Nodes(lScene.mScene->GetPose(0)), (std::vector<EkzNode*>{lSecond}));
        }
        else
        {
            ASSERT_EQ(lScene.mScene->GetPoseCount(), 1);
            // The first node in scene order stands for the mesh; the second gets no entry.
            EXPECT_EQ(lScene.Nodes(lScene.mScene->GetPose(0)), (std::vector<EkzNode*>{lFirst, lBone}));
        }
    }
    lManager->Destroy();
}

// When a mesh has identity link matrices throughout and its clusters disagree about the mesh
// matrix, the repair stops at that mesh. What was added before it stays, and later meshes are not
// looked at.
TEST(EkzManagerBindPoseTest, IdentityLinksWithDifferingMeshMatricesEndTheRepair)
{
    // Scene order of the meshes: which are good, and which nodes the pose holds afterwards.
    struct Case
    {
        const char* mName;
        bool mFirstGood;
        bool mSecondGood;
        // Picks the expected result: 0 is no pose at all, 2 is a pose of three entries, 4 is a
        // pose of four.
        int mPosed;
    };
    const Case lCases[] = {
        {"bad mesh first: nothing is examined after it", false, true, 0},
        {"bad mesh second: the pose made so far stays", true, false, 2},
        {"both good", true, true, 4},
    };
    EkzManager* lManager = EkzManager::Create();
    for (const Case& lCase : lCases)
    {
        SCOPED_TRACE(lCase.mName);
        BindPoseScene lScene(lManager);
        EkzNode* lBone = lScene.AddNode("bone", EkzDouble3(1.0, 0.0, 0.0));
        EkzNode* lOtherBone = lScene.AddNode("other bone", EkzDouble3(0.0, 1.0, 0.0));
        for (bool lGood : {lCase.mFirstGood, lCase.mSecondGood})
        {
            EkzSkin* lSkin = lScene.AddSkin(lScene.AddMesh(lScene.AddNode("mesh")));
            if (lGood)
            {
                // Good data: the clusters agree on the mesh matrix, and the link matrices are
                // those of the two bones.
                lScene.AddCluster(lSkin, lBone, EkzAMatrix(), Translation(1.0, 0.0, 0.0));
                lScene.AddCluster(lSkin, lOtherBone, EkzAMatrix(), Translation(0.0, 1.0, 0.0));
            }
            else
            {
                // Bad data: both links are the identity, while the mesh is said to be at 5 by one
                // cluster and at -5 by the other.
                lScene.AddCluster(lSkin, lBone, Translation(5.0, 0.0, 0.0), EkzAMatrix());
                lScene.AddCluster(lSkin, lOtherBone, Translation(-5.0, 0.0, 0.0), EkzAMatrix());
            }
        }
        lManager->CreateMissingBindPoses(lScene.mScene);
        if (lCase.mPosed == 0)
        {
            EXPECT_EQ(lScene.mScene->GetPoseCount(), 0);
        }
        else
        {
            ASSERT_EQ(lScene.mScene->GetPoseCount(), 1);
            // Both meshes share the bones, which enter once.
            EXPECT_EQ(lScene.mScene->GetPose(0)->GetCount(), lCase.mPosed == 2 ? 3 : 4);
        }
    }

    // Differing mesh matrices alone, or identity links alone, are ordinary bind data.
    BindPoseScene lScene(lManager);
    EkzNode* lBone = lScene.AddNode("bone");
    EkzNode* lMesh = lScene.AddNode("mesh");
    EkzSkin* lSkin = lScene.AddSkin(lScene.AddMesh(lMesh));
    // The mesh matrices differ here as well, but one of the links is not the identity, so the mesh
    // is accepted.
    lScene.AddCluster(lSkin, lBone, Translation(5.0, 0.0, 0.0), Translation(1.0, 0.0, 0.0));
    lScene.AddCluster(lSkin, lBone, Translation(-5.0, 0.0, 0.0), EkzAMatrix());
    lManager->CreateMissingBindPoses(lScene.mScene);
    ASSERT_EQ(lScene.mScene->GetPoseCount(), 1);
    EXPECT_EQ(lScene.Nodes(lScene.mScene->GetPose(0)), (std::vector<EkzNode*>{lMesh, lBone}));
    // The first cluster decides the mesh node's matrix, 5 and not -5. The bone has two clusters
    // and still enters once.
    EXPECT_EQ(lScene.mScene->GetPose(0)->GetMatrix(0), EkzMatrix(Translation(5.0, 0.0, 0.0)));
    lManager->Destroy();
}

// The cluster matrices describe the mesh at bind time. If the node has moved since, the pose is
// shifted along so that mesh and bones keep their relation.
TEST(EkzManagerBindPoseTest, AMovedMeshNodeTakesTheBindMatricesRelativeToWhereItIsNow)
{
    EkzManager* lManager = EkzManager::Create();
    BindPoseScene lScene(lManager);
    EkzNode* lBone = lScene.AddNode("bone");
    EkzNode* lMesh = lScene.AddNode("mesh", EkzDouble3(10.0, 0.0, 0.0));
    lMesh->LclRotation.Set(EkzDouble3(0.0, 0.0, 90.0));
    EkzSkin* lSkin = lScene.AddSkin(lScene.AddMesh(lMesh));
    lScene.AddCluster(lSkin, lBone, EkzAMatrix(), Translation(2.0, 0.0, 0.0));
    // Without a parent the node's own place does not matter: the cluster matrices are used as they are.
    EkzNode* lLoose = lScene.AddNode("loose", EkzDouble3(10.0, 0.0, 0.0), true);
    EkzSkin* lLooseSkin = lScene.AddSkin(lScene.AddMesh(lLoose));
    lScene.AddCluster(lLooseSkin, lBone, EkzAMatrix(), Translation(2.0, 0.0, 0.0));

    lManager->CreateMissingBindPoses(lScene.mScene);
    ASSERT_EQ(lScene.mScene->GetPoseCount(), 1);
    EkzPose* lPose = lScene.mScene->GetPose(0);
    // The bone is shared with the loose mesh but was entered by the first one, so its matrix is
    // the one relative to the moved mesh.
    ASSERT_EQ(lScene.Nodes(lPose), (std::vector<EkzNode*>{lMesh, lBone, lLoose}));
    const EkzAMatrix lGlobal = lMesh->EvaluateGlobalTransform(EkzTime(0));
    EXPECT_EQ(lPose->GetMatrix(0), EkzMatrix(lGlobal));
    // The bone is bound where the moved mesh now carries it: 2 along the mesh's rotated x axis.
    EkzAMatrix lBoneMatrix;
    // The pose returns a general matrix. Copying it into the affine type makes its translation and
    // rotation available.
    static_cast<EkzDouble4x4&>(lBoneMatrix) = lPose->GetMatrix(1);
    const EkzVector4 lT = lBoneMatrix.GetT();
    // Worked out: the link lies 2 along x from the mesh. Turned by 90 degrees about z that becomes
    // 2 along y, and adding the node's place at x 10 gives (10, 2, 0). The turn shows up as 90 in
    // the rotation, and the tolerance covers its rounding.
    EXPECT_NEAR(lT[0], 10.0, 1e-9);
    EXPECT_NEAR(lT[1], 2.0, 1e-9);
    EXPECT_NEAR(lT[2], 0.0, 1e-9);
    EXPECT_NEAR(lBoneMatrix.GetR()[2], 90.0, 1e-9);
    // The loose node sits at x 10 as well, yet its entry is the cluster's identity matrix.
    EXPECT_EQ(lPose->GetMatrix(2), EkzMatrix());
    lManager->Destroy();
}

// An entry needs a cluster with a link. Without one, no pose may be made, or each further run
// would add another empty one.
TEST(EkzManagerBindPoseTest, ClustersWithoutLinksLeaveNoEmptyPoseAndDoNotKeepTheMeshOut)
{
    EkzManager* lManager = EkzManager::Create();
    BindPoseScene lScene(lManager);
    // A skin without clusters and one whose only cluster has no link give no entry: no pose, however often.
    lScene.AddSkin(lScene.AddMesh(lScene.AddNode("no clusters")));
    EkzSkin* lUnlinked = lScene.AddSkin(lScene.AddMesh(lScene.AddNode("unlinked")));
    lScene.AddCluster(lUnlinked, nullptr, EkzAMatrix(), EkzAMatrix());
    lManager->CreateMissingBindPoses(lScene.mScene);
    // Repeated because these meshes remain uncovered: the second run looks at them again and must
    // still add nothing.
    lManager->CreateMissingBindPoses(lScene.mScene);
    EXPECT_EQ(lScene.mScene->GetPoseCount(), 0);

    // The mesh joins with the first cluster that has a link, so a second run finds it covered.
    EkzNode* lBone = lScene.AddNode("bone");
    EkzNode* lMesh = lScene.AddNode("mesh");
    EkzSkin* lSkin = lScene.AddSkin(lScene.AddMesh(lMesh));
    // Comes first and has no link. It is passed over, and the mesh is entered with the next
    // cluster.
    lScene.AddCluster(lSkin, nullptr, EkzAMatrix(), EkzAMatrix());
    lScene.AddCluster(lSkin, lBone, EkzAMatrix(), Translation(0.0, 0.0, 4.0));
    lManager->CreateMissingBindPoses(lScene.mScene);
    lManager->CreateMissingBindPoses(lScene.mScene);
    ASSERT_EQ(lScene.mScene->GetPoseCount(), 1);
    EXPECT_EQ(lScene.Nodes(lScene.mScene->GetPose(0)), (std::vector<EkzNode*>{lMesh, lBone}));
    lManager->Destroy();
}
