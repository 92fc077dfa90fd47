// Fixed property members whose ids the class keeps in a table its objects share: every object,
// however made, must see its own properties through them, and no object may see what another
// did to its members or to the class.
#include "ekzsdk/core/ekzfixedproperty.h"

#include "ekzsdk/core/arch/ekzalloc.h"
#include "ekzsdk/core/ekzdatatypes.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzpropertypage.h"
#include "ekzsdk/core/internal/ekzpropertyrecorder.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
class Holder : public EkzFixedPropertyOwner
{
public:
    static inline EkzClassId ClassId;
    EkzClassId GetClassId() const override { return ClassId; }
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
    {
        return AllocateObject<Holder>(pManager, pName, pFrom, ePropertiesOnce);
    }

    EkzClassFixedPropertyT<double> Weight{this};
    EkzClassFixedPropertyT<int> Count{this};

protected:
    friend class EkzObject;
    Holder(EkzManager& pManager, const char* pName) : EkzFixedPropertyOwner(pManager, pName) {}
    void ConstructProperties(bool pForceSet) override
    {
        EkzFixedPropertyOwner::ConstructProperties(pForceSet);
        Weight.StaticInit(this, "Weight", EkzDoubleDT, 1.5, pForceSet);
        Count.StaticInit(this, "Count", EkzIntDT, 3, pForceSet);
    }
};

// A class below, adding members of both forms after those of its parent.
class Derived : public Holder
{
public:
    static inline EkzClassId ClassId;
    EkzClassId GetClassId() const override { return ClassId; }
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
    {
        return AllocateObject<Derived>(pManager, pName, pFrom, ePropertiesOnce);
    }

    EkzFixedPropertyT<bool> Flag{this};
    EkzClassFixedPropertyT<double> Extra{this};

protected:
    friend class EkzObject;
    Derived(EkzManager& pManager, const char* pName) : Holder(pManager, pName) {}
    void ConstructProperties(bool pForceSet) override
    {
        Holder::ConstructProperties(pForceSet);
        Flag.StaticInit(this, "Flag", EkzBoolDT, true, pForceSet);
        Extra.StaticInit(this, "Extra", EkzDoubleDT, 2.5, pForceSet);
    }
};

// A class whose one member lies kAt into the object.
template <size_t kAt> class Far : public EkzFixedPropertyOwner
{
public:
    static inline EkzClassId ClassId;
    EkzClassId GetClassId() const override { return ClassId; }
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
    {
        return AllocateObject<Far>(pManager, pName, pFrom, ePropertiesOnce);
    }

    char mPad[kAt - sizeof(EkzFixedPropertyOwner)] = {};
    EkzClassFixedPropertyT<double> Edge{this};

protected:
    friend class EkzObject;
    Far(EkzManager& pManager, const char* pName) : EkzFixedPropertyOwner(pManager, pName) {}
    void ConstructProperties(bool pForceSet) override
    {
        EkzFixedPropertyOwner::ConstructProperties(pForceSet);
        Edge.StaticInit(this, "Edge", EkzDoubleDT, 4.0, pForceSet);
    }
};

class EkzClassFixedPropertyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mManager = EkzManager::Create();
        Holder::ClassId = mManager->Internal_RegisterEkzClass("IdHolder", EkzObject::ClassId, &Holder::Allocate);
        Derived::ClassId = mManager->Internal_RegisterEkzClass("IdDerived", Holder::ClassId, &Derived::Allocate);
    }
    void TearDown() override
    {
        EkzPropertyRecorder::sCheckEveryObject = false;
        mManager->Destroy();
    }

    template <class T> T* Make(const char* pName)
    {
        return static_cast<T*>(mManager->CreateNewObjectFromClassId(T::ClassId, pName));
    }

    EkzManager* mManager = nullptr;
};

// Whether each member is the property of its object's that bears its name.
template <class T>
void ExpectOwnMembers(T* pObject, const std::vector<std::pair<const char*, const EkzFixedProperty*>>& pMembers)
{
    for (const auto& lMember : pMembers)
    {
        SCOPED_TRACE(std::string(pObject->GetName()) + " " + lMember.first);
        const EkzProperty lNamed = pObject->RootProperty.Find(lMember.first);
        ASSERT_TRUE(lNamed.IsValid());
        EXPECT_EQ(lMember.second->GetHandle(), lNamed.GetPropertyHandle());
        EXPECT_EQ(lMember.second->GetEkzObject(), pObject);
    }
}

void ExpectOwnMembers(Holder* pObject)
{
    ExpectOwnMembers(pObject, {{"Weight", &static_cast<const EkzFixedProperty&>(pObject->Weight)},
                               {"Count", &static_cast<const EkzFixedProperty&>(pObject->Count)}});
}

void ExpectOwnMembers(Derived* pObject)
{
    ExpectOwnMembers(static_cast<Holder*>(pObject));
    ExpectOwnMembers(pObject, {{"Flag", &static_cast<const EkzFixedProperty&>(pObject->Flag)},
                               {"Extra", &static_cast<const EkzFixedProperty&>(pObject->Extra)}});
}

template <class T> std::vector<T*> EveryWayOfMaking(const std::function<T*(const char*)>& pMake)
{
    // The first creates the class's properties, the second records the bindings, the next are
    // bound; checked ones run the construction again, clones run it from their source.
    std::vector<T*> lObjects = {pMake("First"), pMake("Recorder"), pMake("Bound"), pMake("Bound2")};
    EkzPropertyRecorder::sCheckEveryObject = true;
    EkzPropertyRecorder::sMismatches = 0;
    lObjects.push_back(pMake("Checked"));
    EkzPropertyRecorder::sCheckEveryObject = false;
    EXPECT_EQ(EkzPropertyRecorder::sMismatches, 0);
    lObjects.push_back(static_cast<T*>(lObjects[2]->Clone(EkzObject::eDeepClone)));
    lObjects.push_back(static_cast<T*>(lObjects[2]->Clone(EkzObject::eReferenceClone)));
    return lObjects;
}
} // namespace

TEST_F(EkzClassFixedPropertyTest, EveryWayAnObjectIsMadeGivesTheMembersItsOwnProperties)
{
    EXPECT_EQ(sizeof(EkzClassFixedPropertyT<double>), 2u);
    for (Holder* lObject : EveryWayOfMaking<Holder>([this](const char* pName) { return Make<Holder>(pName); }))
    {
        ASSERT_NE(lObject, nullptr);
        ExpectOwnMembers(lObject);
    }
    // A derived class's members follow its parent's: its ids are its own class's.
    for (Derived* lObject : EveryWayOfMaking<Derived>([this](const char* pName) { return Make<Derived>(pName); }))
    {
        ASSERT_NE(lObject, nullptr);
        ExpectOwnMembers(lObject);
        EXPECT_DOUBLE_EQ(lObject->Extra.Get(), 2.5);
        EXPECT_TRUE(lObject->Flag.Get());
    }
    ExpectOwnMembers(Make<Holder>("AfterDerived"));
}

TEST_F(EkzClassFixedPropertyTest, WhatOneObjectDoesToItsMembersStaysItsOwn)
{
    Make<Holder>("First");
    Make<Holder>("Recorder");
    Holder* lChanged = Make<Holder>("Changed");
    Holder* lOther = Make<Holder>("Other");
    // Another property of its own page, another object's, none: the members sharing the class's
    // ids with the others must not change theirs.
    lChanged->Weight = static_cast<const EkzProperty&>(lChanged->Count);
    EXPECT_EQ(lChanged->Weight.GetHandle(), lChanged->Count.GetHandle());
    lChanged->Count = static_cast<const EkzProperty&>(lOther->Weight);
    EXPECT_EQ(lChanged->Count.GetEkzObject(), lOther);
    ExpectOwnMembers(lOther);
    ExpectOwnMembers(Make<Holder>("Later"));
    lChanged->Weight = EkzProperty();
    EXPECT_FALSE(lChanged->Weight.IsValid());
    ExpectOwnMembers(lOther);
    // Given its own properties again, it is as the others.
    lChanged->Weight = lChanged->RootProperty.Find("Weight");
    lChanged->Count = lChanged->RootProperty.Find("Count");
    ExpectOwnMembers(lChanged);
}

TEST_F(EkzClassFixedPropertyTest, ObjectsKeepTheirIdsWhenTheClassGetsOthers)
{
    std::vector<Holder*> lEarlier = {Make<Holder>("First"), Make<Holder>("Recorder"), Make<Holder>("Bound")};
    const EkzPropertyHandle lOldWeight = lEarlier[2]->Weight.GetHandle();
    // The class's property made again under another id: later objects are bound to it, earlier
    // ones keep the id they were made with.
    EkzProperty lClassRoot = lEarlier[0]->GetClassRootProperty();
    ASSERT_TRUE(lClassRoot.Find("Weight").Destroy());
    ASSERT_TRUE(EkzProperty::Create(lClassRoot, EkzDoubleDT, "Weight").IsValid());
    std::vector<Holder*> lLater = {Make<Holder>("Later"), Make<Holder>("Later2"), Make<Holder>("Later3")};
    for (Holder* lObject : lLater)
        ExpectOwnMembers(lObject);
    EXPECT_NE(lLater[2]->Weight.GetHandle().GetId(), lOldWeight.GetId());
    // The objects that made the first ids go: the others still read theirs.
    lEarlier[0]->Destroy();
    lEarlier[1]->Destroy();
    lLater[0]->Destroy();
    std::vector<std::unique_ptr<char[]>> lLitter;
    for (int i = 0; i < 64; ++i)
    {
        lLitter.emplace_back(new char[256]);
        std::fill(lLitter.back().get(), lLitter.back().get() + 256, '\xAB');
    }
    EXPECT_EQ(lEarlier[2]->Weight.GetHandle(), lOldWeight);
    EXPECT_EQ(lEarlier[2]->Count.GetHandle(), lEarlier[2]->RootProperty.Find("Count").GetPropertyHandle());
    ExpectOwnMembers(lLater[1]);
    ExpectOwnMembers(Make<Holder>("Last"));
}

TEST_F(EkzClassFixedPropertyTest, AMemberAtTheLastOffsetItsWordHoldsWorksAndOneFartherIsRefused)
{
    typedef Far<0x7FFE> AtEdge;
    typedef Far<0x8000> Beyond;
    AtEdge::ClassId = mManager->Internal_RegisterEkzClass("AtEdge", EkzObject::ClassId, &AtEdge::Allocate);
    Beyond::ClassId = mManager->Internal_RegisterEkzClass("Beyond", EkzObject::ClassId, &Beyond::Allocate);
    std::vector<AtEdge*> lObjects;
    for (const char* lName : {"First", "Recorder", "Bound"})
    {
        lObjects.push_back(Make<AtEdge>(lName));
        ASSERT_NE(lObjects.back(), nullptr);
        ASSERT_EQ(reinterpret_cast<const char*>(std::addressof(lObjects.back()->Edge)) -
                      reinterpret_cast<const char*>(static_cast<EkzObject*>(lObjects.back())),
                  0x7FFE);
        ExpectOwnMembers(lObjects.back(), {{"Edge", std::addressof(lObjects.back()->Edge)}});
        EXPECT_DOUBLE_EQ(lObjects.back()->Edge.Get(), 4.0);
    }
    EXPECT_THROW(Beyond::Allocate(*mManager, "far", nullptr), std::length_error);
}

namespace
{
// A class below Holder whose objects each run their construction, with no class bindings.
class EachOwn : public Holder
{
public:
    static inline EkzClassId ClassId;
    EkzClassId GetClassId() const override { return ClassId; }
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
    {
        return AllocateObject<EachOwn>(pManager, pName, pFrom);
    }

protected:
    friend class EkzObject;
    EachOwn(EkzManager& pManager, const char* pName) : Holder(pManager, pName) {}
};

// A class below Holder whose objects come from an allocator of its own, with no allocation record.
class OwnAllocator : public Holder
{
public:
    static inline EkzClassId ClassId;
    EkzClassId GetClassId() const override { return ClassId; }
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
    {
        void* lBlock = EkzMalloc(sizeof(OwnAllocator));
        OwnAllocator* lObject = new (lBlock) OwnAllocator(pManager, pName);
        FinishAllocate(lObject, pFrom);
        return lObject;
    }

protected:
    OwnAllocator(EkzManager& pManager, const char* pName) : Holder(pManager, pName) {}
};

// Blocks and bytes the library holds, through its allocation handlers.
struct LiveBlocks
{
    static inline long long sBlocks = 0;
    static inline long long sBytes = 0;
    static void* Malloc(size_t pSize)
    {
        void* lBlock = malloc(pSize);
        if (lBlock)
        {
            ++sBlocks;
            sBytes += static_cast<long long>(malloc_usable_size(lBlock));
        }
        return lBlock;
    }
    static void* Calloc(size_t pCount, size_t pSize)
    {
        void* lBlock = calloc(pCount, pSize);
        if (lBlock)
        {
            ++sBlocks;
            sBytes += static_cast<long long>(malloc_usable_size(lBlock));
        }
        return lBlock;
    }
    static void* Realloc(void* pBlock, size_t pSize)
    {
        const long long lOld = pBlock ? static_cast<long long>(malloc_usable_size(pBlock)) : 0;
        void* lBlock = realloc(pBlock, pSize);
        if (lBlock)
        {
            sBlocks += pBlock ? 0 : 1;
            sBytes += static_cast<long long>(malloc_usable_size(lBlock)) - lOld;
        }
        return lBlock;
    }
    static void Free(void* pBlock)
    {
        if (pBlock)
        {
            --sBlocks;
            sBytes -= static_cast<long long>(malloc_usable_size(pBlock));
        }
        free(pBlock);
    }
};

// What making pCount objects leaves held, a block and bytes each.
std::pair<double, double> HeldByEach(int pCount, const std::function<void()>& pMake)
{
    EkzSetMallocHandler(LiveBlocks::Malloc);
    EkzSetCallocHandler(LiveBlocks::Calloc);
    EkzSetReallocHandler(LiveBlocks::Realloc);
    EkzSetFreeHandler(LiveBlocks::Free);
    const long long lBlocks = LiveBlocks::sBlocks;
    const long long lBytes = LiveBlocks::sBytes;
    for (int i = 0; i < pCount; ++i)
        pMake();
    const std::pair<double, double> lEach(static_cast<double>(LiveBlocks::sBlocks - lBlocks) / pCount,
                                          static_cast<double>(LiveBlocks::sBytes - lBytes) / pCount);
    EkzSetMallocHandler(EkzGetDefaultMallocHandler());
    EkzSetCallocHandler(EkzGetDefaultCallocHandler());
    EkzSetReallocHandler(EkzGetDefaultReallocHandler());
    EkzSetFreeHandler(EkzGetDefaultFreeHandler());
    return lEach;
}
} // namespace

TEST_F(EkzClassFixedPropertyTest, ObjectsMadeOffTheBindingsCostNoMoreThanABoundOneBeyondASmallTable)
{
    EachOwn::ClassId = mManager->Internal_RegisterEkzClass("IdEachOwn", Holder::ClassId, &EachOwn::Allocate);
    std::vector<Holder*> lFirst = {Make<Holder>("First"), Make<Holder>("Recorder"), Make<Holder>("Bound")};
    const int kCount = 100;
    const std::pair<double, double> lBound = HeldByEach(kCount, [&] { Make<Holder>("Bound"); });
    // The class changed: clones of an earlier object run their construction off the bindings.
    EkzProperty lClassRoot = lFirst[0]->GetClassRootProperty();
    ASSERT_TRUE(lClassRoot.Find("Weight").Destroy());
    ASSERT_TRUE(EkzProperty::Create(lClassRoot, EkzDoubleDT, "Weight").IsValid());
    std::vector<Holder*> lClones;
    const std::pair<double, double> lCloned =
        HeldByEach(kCount, [&] { lClones.push_back(static_cast<Holder*>(lFirst[2]->Clone(EkzObject::eDeepClone))); });
    // At most a table of their own, of the few slots the members take.
    EXPECT_LE(lCloned.first, lBound.first + 1.1);
    EXPECT_LE(lCloned.second, lBound.second + 64);
    for (Holder* lClone : {lClones.front(), lClones.back()})
        ExpectOwnMembers(lClone);
    // Each object with its own construction keeps its own table, of the few slots its members take.
    std::vector<EachOwn*> lOwn;
    Make<EachOwn>("OwnFirst");
    const std::pair<double, double> lEachOwn =
        HeldByEach(kCount, [&] { lOwn.push_back(Make<EachOwn>("Own")); });
    EXPECT_LE(lEachOwn.first, lBound.first + 1.1);
    // A table sized by the object would take about the object's size again.
    EXPECT_LE(lEachOwn.second, lBound.second + 128);
    for (EachOwn* lObject : {lOwn.front(), lOwn.back()})
        ExpectOwnMembers(static_cast<Holder*>(lObject));
    // So does each object of an allocator of its own, rather than a held entry a member.
    OwnAllocator::ClassId =
        mManager->Internal_RegisterEkzClass("IdOwnAllocator", Holder::ClassId, &OwnAllocator::Allocate);
    std::vector<OwnAllocator*> lOwnAllocated;
    Make<OwnAllocator>("OwnAllocatedFirst");
    const std::pair<double, double> lOwnAllocator =
        HeldByEach(kCount, [&] { lOwnAllocated.push_back(Make<OwnAllocator>("OwnAllocated")); });
    EXPECT_LE(lOwnAllocator.first, lBound.first + 1.1);
    EXPECT_LE(lOwnAllocator.second, lBound.second + 128);
    for (OwnAllocator* lObject : {lOwnAllocated.front(), lOwnAllocated.back()})
        ExpectOwnMembers(static_cast<Holder*>(lObject));
    // A member set after its object is made is held, and the others keep their ids.
    lOwnAllocated.back()->Weight = EkzProperty::Create(lOwnAllocated.back(), EkzDoubleDT, "Later");
    EXPECT_EQ(lOwnAllocated.back()->Weight.GetHandle(),
              lOwnAllocated.back()->RootProperty.Find("Later").GetPropertyHandle());
    ExpectOwnMembers(static_cast<Holder*>(lOwnAllocated.front()));
}
