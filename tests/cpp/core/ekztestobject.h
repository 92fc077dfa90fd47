#ifndef EKZ_TESTS_CORE_EKZTESTOBJECT_H
#define EKZ_TESTS_CORE_EKZTESTOBJECT_H

#include "ekzsdk/core/ekzclassid.h"
#include "ekzsdk/core/ekzdatatypes.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzobject.h"
#include "ekzsdk/core/ekzproperty.h"
#include "ekzsdk/core/ekzquery.h"

#include "core/liveblocks.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>
#include <vector>

// An object class with a few fixed properties, which records the property notifications it
// receives and refuses them on demand. Its class record is made by the test (Register) and
// freed after its last instance (Unregister), through the manager's class registry.
class EkzTestObject : public EkzObject
{
public:
    enum EShade
    {
        eLight,
        eMedium,
        eDark
    };

    struct Notice
    {
        EPropertyNotifyType mType;
        std::string mName;
        bool operator==(const Notice& pOther) const { return mType == pOther.mType && mName == pOther.mName; }
    };

    static inline EkzClassId ClassId;
    EkzClassId GetClassId() const override { return ClassId; }

    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
    {
        return AllocateObject<EkzTestObject>(pManager, pName, pFrom);
    }
    static EkzTestObject* Create(EkzManager& pManager, const char* pName, const EkzObject* pFrom = nullptr)
    {
        return static_cast<EkzTestObject*>(ClassId.Create(pManager, pName, pFrom));
    }

    // Through the manager's registry, which frees the record again; the static handle is
    // cleared by hand, as it would otherwise dangle.
    static void Register(EkzManager& pManager)
    {
        ClassId = pManager.Internal_RegisterEkzClass("EkzTestObject", EkzObject::ClassId,
                                                     &EkzTestObject::Allocate, "TestObject", nullptr);
    }
    static void Unregister(EkzManager& pManager)
    {
        pManager.Internal_UnregisterEkzClass(ClassId);
        ClassId = EkzClassId();
    }

    // Weight (double, 1.5, animatable), Title (string, "untitled"), Offset (vector, 1 2 3),
    // Shade (enum, eMedium), Compound with Child (int, 4) and Grandchild (double, 0.5) below it.
    EkzPropertyT<double> Weight;
    EkzPropertyT<EkzString> Title;
    EkzPropertyT<EkzDouble3> Offset;
    EkzPropertyT<EShade> Shade;
    EkzProperty Compound;
    EkzPropertyT<int> Child;
    EkzPropertyT<double> Grandchild;

    std::vector<Notice> mNotices;
    bool mRefuseSetRequest = false;
    bool mRefuseGet = false;
    bool mRefuseSet = false;

    // Every ConstructProperties call, with its force-set argument.
    static inline std::vector<bool> sForceSets;
    // When set, ConstructProperties fails after creating its properties.
    static inline bool sFailConstruction = false;

protected:
    friend class EkzObject;

    EkzTestObject(EkzManager& pManager, const char* pName) : EkzObject(pManager, pName) {}

    void ConstructProperties(bool pForceSet) override
    {
        EkzObject::ConstructProperties(pForceSet);
        sForceSets.push_back(pForceSet);
        Weight.StaticInit(this, "Weight", 1.5, pForceSet, EkzPropertyFlags::eAnimatable);
        Title.StaticInit(this, "Title", EkzString("untitled"), pForceSet);
        Offset.StaticInit(this, "Offset", EkzDouble3(1.0, 2.0, 3.0), pForceSet);
        Shade.StaticInit(this, "Shade", EkzEnumDT, eMedium, pForceSet);
        if (pForceSet)
        {
            EkzProperty lShade = Shade;
            lShade.AddEnumValue("Light");
            lShade.AddEnumValue("Medium");
            lShade.AddEnumValue("Dark");
        }
        Compound = EkzProperty::Create(this, EkzCompoundDT, "Compound");
        Child.StaticInit(Compound, "Child", EkzIntDT, 4, pForceSet);
        Grandchild.StaticInit(Child, "Grandchild", EkzDoubleDT, 0.5, pForceSet);
        if (sFailConstruction)
            throw std::bad_alloc();
    }

    bool PropertyNotify(EPropertyNotifyType pType, EkzProperty& pProperty) override
    {
        mNotices.push_back({pType, pProperty.GetHierarchicalName().Buffer()});
        if ((pType == ePropertySetRequest && mRefuseSetRequest) || (pType == ePropertyGet && mRefuseGet))
            return false;
        const bool lAnswer = EkzObject::PropertyNotify(pType, pProperty);
        return pType == ePropertySet && mRefuseSet ? false : lAnswer;
    }
};

// A manager and the test class's record for each test; every block taken from the allocation
// hooks (realloc and calloc included) must be back at the end.
class EkzTestObjectFixture : public AllLiveBlocks
{
protected:
    void SetUp() override
    {
        // Event type ids live as long as the process: take the one objects emit beforehand.
        EkzObjectPropertyChanged::GetStaticTypeId();
        AllLiveBlocks::SetUp();
        mManager = EkzManager::Create();
        EkzTestObject::Register(*mManager);
        EkzTestObject::sForceSets.clear();
        EkzTestObject::sFailConstruction = false;
    }
    void TearDown() override
    {
        EkzTestObject::Unregister(*mManager);
        mManager->Destroy();
        // The last manager releases the criteria cache; so does the test, in case it has not.
        EkzCriteria::FreeGlobalCache();
        EXPECT_EQ(Live(), 0);
        AllLiveBlocks::TearDown();
    }

    EkzManager* mManager = nullptr;
};

#endif
