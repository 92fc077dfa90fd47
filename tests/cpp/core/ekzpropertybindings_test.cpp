// Classes that construct their properties once: later objects are given the handles an earlier
// one found, and must come out exactly as if their construction had run.
#include "ekzsdk/core/ekzdatatypes.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzobject.h"
#include "ekzsdk/core/ekzproperty.h"
#include "ekzsdk/core/ekzpropertypage.h"
#include "ekzsdk/core/internal/ekzpropertyrecorder.h"
#include "ekzsdk/scene/animation/ekzanimcurvekfcurve.h"
#include "ekzsdk/scene/animation/ekzanimcurvenode.h"
#include "ekzsdk/scene/animation/ekzanimlayer.h"
#include "ekzsdk/scene/animation/ekzanimstack.h"
#include "ekzsdk/scene/ekzpose.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekzblendshape.h"
#include "ekzsdk/scene/geometry/ekzblendshapechannel.h"
#include "ekzsdk/scene/geometry/ekzcamera.h"
#include "ekzsdk/scene/geometry/ekzcluster.h"
#include "ekzsdk/scene/geometry/ekzdeformer.h"
#include "ekzsdk/scene/geometry/ekzgeometry.h"
#include "ekzsdk/scene/geometry/ekzlayercontainer.h"
#include "ekzsdk/scene/geometry/ekzlight.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekznull.h"
#include "ekzsdk/scene/geometry/ekzshape.h"
#include "ekzsdk/scene/geometry/ekzskeleton.h"
#include "ekzsdk/scene/geometry/ekzskin.h"
#include "ekzsdk/scene/geometry/ekzsubdeformer.h"
#include "ekzsdk/scene/shading/ekzfiletexture.h"
#include "ekzsdk/scene/shading/ekzsurfacelambert.h"
#include "ekzsdk/scene/shading/ekzsurfacematerial.h"
#include "ekzsdk/scene/shading/ekzsurfacephong.h"
#include "ekzsdk/scene/shading/ekztexture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <new>
#include <set>
#include <string>
#include <vector>

namespace
{
// Two classes alike but for how their construction is run: kOnce binds once, the other runs it
// for every object, as every class did before. What one gives the other must give too.
const bool kOnce = true;

// Each instantiation has its own ClassId and run count, because static members of a template are
// made once per argument. The two classes can therefore live in one manager without mixing their
// counts. A new property has to be added to ConstructProperties, to kNames and to the member array
// in Describe, or the comparison will not cover it.
template <bool Once> class BoundObject : public EkzObject
{
public:
    enum EShade
    {
        eLight,
        eMedium,
        eDark
    };

    static inline EkzClassId ClassId;
    // Constructions run since the last Register. Comparing it with the number of objects made
    // tells whether the handles were given or the construction ran.
    static inline int sRuns = 0;
    EkzClassId GetClassId() const override { return ClassId; }

    // The template argument reaches the library here alone, as the last argument of
    // AllocateObject; the construction itself is the same code for both classes.
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
    {
        return AllocateObject<BoundObject>(pManager, pName, pFrom,
                                           Once ? ePropertiesOnce : ePropertiesForEachObject);
    }
    static BoundObject* Create(EkzManager& pManager, const char* pName)
    {
        return static_cast<BoundObject*>(pManager.CreateNewObjectFromClassId(ClassId, pName));
    }
    // Has to run for each new manager before Create, since ClassId is static and is overwritten
    // with the id that this manager hands out. Setting sRuns to zero lets a test expect absolute
    // numbers such as 2 and 5.
    static void Register(EkzManager& pManager)
    {
        ClassId = pManager.Internal_RegisterEkzClass(Once ? "BoundOnce" : "BoundEach", EkzObject::ClassId,
                                                     &BoundObject::Allocate, nullptr, nullptr);
        sRuns = 0;
    }

    EkzPropertyT<double> Weight;
    EkzPropertyT<EShade> Shade;
    EkzProperty Compound;
    EkzPropertyT<int> Child;
    EkzPropertyT<EkzObject*> Target;
    // Never assigned by the construction.
    EkzProperty Spare;

protected:
    // AllocateObject has to reach the protected constructor.
    friend class EkzObject;

    BoundObject(EkzManager& pManager, const char* pName) : EkzObject(pManager, pName) {}

    // Order matters: the base class goes first, the limits and labels need the property they are
    // set on, and Compound must be assigned before Child is created under it.
    void ConstructProperties(bool pForceSet) override
    {
        EkzObject::ConstructProperties(pForceSet);
        // Counted before the properties are touched, so a run that stops part-way is counted too.
        ++sRuns;
        Weight.StaticInit(this, "Weight", 1.5, pForceSet, EkzPropertyFlags::eAnimatable);
        Weight.SetLimits(0.0, 10.0);
        Shade.StaticInit(this, "Shade", EkzEnumDT, eMedium, pForceSet);
        // Labels are matched to EShade by position: 0 is Light, 1 is Medium, 2 is Dark. The
        // default eMedium has the value 1 and so shows the second label.
        Shade.AddEnumValue("Light");
        Shade.AddEnumValue("Medium");
        Shade.AddEnumValue("Dark");
        Compound = EkzProperty::Create(this, EkzCompoundDT, "Compound");
        // With Compound as its parent, Child is found from the root as "Compound|Child" and not as
        // "Child".
        Child.StaticInit(Compound, "Child", EkzIntDT, 4, pForceSet);
        Target.StaticInit(this, "Target", nullptr, pForceSet);
    }
};

typedef BoundObject<kOnce> Once;
typedef BoundObject<!kOnce> Each;

// Another type made for the class of Once (through an overridden allocator), which does not
// say how its construction runs.
class OnceMadeOtherwise : public Once
{
public:
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
    {
        // No fourth argument is passed, so the default of AllocateObject decides, whatever the
        // class of Once asked for.
        return AllocateObject<OnceMadeOtherwise>(pManager, pName, pFrom);
    }

protected:
    friend class EkzObject;
    OnceMadeOtherwise(EkzManager& pManager, const char* pName) : Once(pManager, pName) {}
    // A member of its own, after those of the class.
    EkzProperty mMore;
};

// Gives each test a manager of its own with both classes registered. Some tests call TearDown and
// SetUp themselves to start afresh; they must do so in pairs, ending with a live manager for the
// last TearDown.
class EkzPropertyBindingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mManager = EkzManager::Create();
        Once::Register(*mManager);
        Each::Register(*mManager);
    }
    void TearDown() override
    {
        // The switch is static and outlives the manager; left on, it would make the tests that
        // follow run every construction and spoil their counts.
        EkzPropertyRecorder::sCheckEveryObject = false;
        mManager->Destroy();
    }

    // Objects at the same index get the same name in both classes, so Once and Each lists can be
    // compared pairwise. The vector holds plain pointers and deletes nothing.
    template <class T> std::vector<T*> Make(int pCount)
    {
        std::vector<T*> lObjects;
        for (int i = 0; i < pCount; ++i)
            lObjects.push_back(T::Create(*mManager, ("Object" + std::to_string(i)).c_str()));
        return lObjects;
    }

    // The page behind the class root property, where the bindings are looked up. Any object of the
    // class leads to it.
    static EkzPropertyPage* ClassPageOf(const EkzObject& pObject)
    {
        return pObject.GetClassRootProperty().GetPropertyHandle().GetPage();
    }

    EkzManager* mManager = nullptr;
};

// The order is shared with lMembers in Describe, which pairs the two by index.
const char* const kNames[] = {"Weight", "Shade", "Compound", "Compound|Child", "Target"};

// Everything a caller can see of the named properties, the member handles included.
template <class T> std::vector<std::string> Describe(const T& pObject)
{
    // The result has twelve entries whatever the object's state: five for the names, five for the
    // member handles, then the spare handle and the local entries. Comparing two such lists shows
    // in the failure message which property differs.
    std::vector<std::string> lLines;
    for (const char* lName : kNames)
    {
        const EkzProperty lProperty = pObject.RootProperty.FindHierarchical(lName);
        std::string lLine = lName;
        // A property that is not found still adds its entry, so the rest stay aligned when a test
        // has destroyed a class property.
        if (!lProperty.IsValid())
        {
            lLines.push_back(lLine + " missing");
            continue;
        }
        lLine += " flags " + std::to_string(lProperty.GetFlags());
        // The inherit type is written as well as the flag, since two objects can agree on a flag
        // while one holds it itself and the other takes it from the class.
        lLine += " static " + std::to_string(lProperty.GetFlagInheritType(EkzPropertyFlags::eStatic));
        lLine += " value " + std::to_string(lProperty.GetValueInheritType());
        double lValue = 0.0;
        // A property that cannot be read as a double adds no value; its counterpart then has to
        // refuse the conversion too.
        if (lProperty.Get(&lValue, eEkzDouble))
            lLine += " = " + std::to_string(lValue);
        for (int i = 0; i < lProperty.GetEnumCount(); ++i)
            lLine += std::string(" ") + lProperty.GetEnumValue(i);
        if (lProperty.HasMinLimit())
            lLine += " min " + std::to_string(lProperty.GetMinLimit());
        if (lProperty.HasMaxLimit())
            lLine += " max " + std::to_string(lProperty.GetMaxLimit());
        lLines.push_back(lLine);
    }
    // Copied to the base type so that members of different value types fit in one array.
    const EkzProperty lMembers[] = {pObject.Weight, pObject.Shade, pObject.Compound, pObject.Child,
                                    pObject.Target};
    for (size_t i = 0; i < sizeof(lMembers) / sizeof(lMembers[0]); ++i)
    {
        // Looking the property up again by name catches a member handle that points to a stale
        // entry or to another page.
        const EkzProperty lFound = pObject.RootProperty.FindHierarchical(kNames[i]);
        lLines.push_back(std::string(kNames[i]) + (lMembers[i] == lFound ? " bound" : " not bound"));
    }
    lLines.push_back(pObject.Spare.IsValid() ? "spare bound" : "spare free");
    // Tells whether the object's page holds anything of its own, which would show if one way of
    // making objects wrote to the object where the other left it inheriting.
    lLines.push_back(pObject.RootProperty.GetPropertyHandle().GetPage()->HasLocalEntries()
                         ? "own entries"
                         : "no own entries");
    return lLines;
}
} // namespace

// Makes five objects of each class and compares them index by index, so the two that ran the
// construction and the three that were given handles are held to the same result.
TEST_F(EkzPropertyBindingsTest, TheConstructionRunsUntilAnObjectHasFoundEverythingInTheClass)
{
    const std::vector<Once*> lOnce = Make<Once>(5);
    const std::vector<Each*> lEach = Make<Each>(5);
    // The first object creates the class's properties, the second finds them all.
    EXPECT_EQ(Once::sRuns, 2);
    EXPECT_EQ(Each::sRuns, 5);
    ASSERT_NE(ClassPageOf(*lOnce[0])->GetBindings(), nullptr);
    // Without bindings here, Each is sure to be the plain case that Once is measured against.
    EXPECT_EQ(ClassPageOf(*lEach[0])->GetBindings(), nullptr);
    for (size_t i = 0; i < lOnce.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(Describe(*lOnce[i]), Describe(*lEach[i]));
        // Handles on the object's own page, not on the one they were copied from.
        EXPECT_EQ(lOnce[i]->Child.GetPropertyHandle().GetPage(),
                  lOnce[i]->RootProperty.GetPropertyHandle().GetPage());
    }
}

TEST_F(EkzPropertyBindingsTest, ObjectsGivenTheHandlesBehaveLikeTheOthers)
{
    const std::vector<Once*> lOnce = Make<Once>(4);
    const std::vector<Each*> lEach = Make<Each>(4);
    // Two runs for four objects mean that objects 2 and 3, used below, were given their handles.
    // Without this the test could pass on objects built the ordinary way.
    ASSERT_EQ(Once::sRuns, 2);
    // Writes copy what is inherited, references connect, and nothing leaks into the class.
    for (EkzObject* lObject : {static_cast<EkzObject*>(lOnce[3]), static_cast<EkzObject*>(lEach[3])})
    {
        // Found by name through the root, so that one loop can serve both types.
        EkzProperty lWeight = lObject->RootProperty.Find("Weight");
        lWeight.ModifyFlag(EkzPropertyFlags::eHidden, true);
        const double lHeavy = 7.0;
        EXPECT_TRUE(lWeight.Set(&lHeavy, eEkzDouble));
    }
    // Each object refers to the first of its own list, which keeps the two sides alike.
    lOnce[3]->Target.Set(lOnce[0]);
    lEach[3]->Target.Set(lEach[0]);
    EXPECT_EQ(lOnce[3]->Target.Get(), lOnce[0]);
    EXPECT_EQ(Describe(*lOnce[3]), Describe(*lEach[3]));
    // Object 2 was not written to. If the writes to object 3 had reached the class page on one
    // side, the two would differ here.
    EXPECT_EQ(Describe(*lOnce[2]), Describe(*lEach[2]));

    // Clones, deep and by reference, are made like any other object.
    Once* lDeep = static_cast<Once*>(lOnce[3]->Clone(EkzObject::eDeepClone));
    Each* lDeepEach = static_cast<Each*>(lEach[3]->Clone(EkzObject::eDeepClone));
    Once* lReference = static_cast<Once*>(lOnce[3]->Clone(EkzObject::eReferenceClone));
    Each* lReferenceEach = static_cast<Each*>(lEach[3]->Clone(EkzObject::eReferenceClone));
    ASSERT_TRUE(lDeep && lDeepEach && lReference && lReferenceEach);
    EXPECT_EQ(Describe(*lDeep), Describe(*lDeepEach));
    EXPECT_EQ(Describe(*lReference), Describe(*lReferenceEach));
    EXPECT_TRUE(*lDeep == *lOnce[3]);
    EXPECT_EQ(lReference->GetReferenceTo(), lOnce[3]);
}

// Applies the same change to both class roots, then makes more objects. The kept bindings no
// longer describe the class, so a construction has to run again and give what Each gives.
TEST_F(EkzPropertyBindingsTest, AChangeOfTheClassIsSeenByTheNextConstruction)
{
    // A label for the failure trace and the change itself, which gets a class root and so works on
    // either class.
    struct Case
    {
        const char* mWhat;
        std::function<void(const EkzProperty& pClassRoot)> mChange;
    };
    const Case lCases[] = {
        {"a class property destroyed", [](const EkzProperty& pRoot) { pRoot.Find("Weight").Destroy(); }},
        {"a child destroyed",
         [](const EkzProperty& pRoot) { pRoot.FindHierarchical("Compound|Child").Destroy(); }},
        {"the static flag cleared", [](const EkzProperty& pRoot)
         { pRoot.FindHierarchical("Compound|Child").ModifyFlag(EkzPropertyFlags::eStatic, false); }},
        {"the static flag inherited no more", [](const EkzProperty& pRoot)
         { pRoot.Find("Shade").SetFlagInheritType(EkzPropertyFlags::eStatic, EkzPropertyFlags::eInherit); }},
        {"an enumeration label removed",
         [](const EkzProperty& pRoot) { pRoot.Find("Shade").RemoveEnumValue(0); }},
        {"an enumeration label renamed",
         [](const EkzProperty& pRoot) { pRoot.Find("Shade").SetEnumValue(2, "Black"); }},
        {"an enumeration label added",
         [](const EkzProperty& pRoot) { pRoot.Find("Shade").AddEnumValue("Grey"); }},
        {"a limit moved", [](const EkzProperty& pRoot) { pRoot.Find("Weight").SetMaxLimit(20.0); }},
        {"a class default changed",
         [](const EkzProperty& pRoot)
         {
             const double lValue = 2.5;
             pRoot.Find("Weight").Set(&lValue, eEkzDouble);
         }},
        {"a class property added",
         [](const EkzProperty& pRoot) { EkzProperty::Create(pRoot, EkzIntDT, "Extra"); }},
    };
    for (const Case& lCase : lCases)
    {
        SCOPED_TRACE(lCase.mWhat);
        // A change stays in the class page, so each case needs a new manager and newly registered
        // classes.
        TearDown();
        SetUp();
        const std::vector<Once*> lOnce = Make<Once>(3);
        const std::vector<Each*> lEach = Make<Each>(3);
        // If no bindings had been kept, there would be nothing for the change to outdate and the
        // case would prove nothing.
        ASSERT_NE(ClassPageOf(*lOnce[0])->GetBindings(), nullptr);
        lCase.mChange(lOnce[0]->GetClassRootProperty());
        lCase.mChange(lEach[0]->GetClassRootProperty());
        // Read after the change and before the next objects, so that the runs counted are those of
        // the new objects alone.
        const int lRuns = Once::sRuns;
        const std::vector<Once*> lMoreOnce = Make<Once>(3);
        const std::vector<Each*> lMoreEach = Make<Each>(3);
        EXPECT_GT(Once::sRuns, lRuns);
        for (size_t i = 0; i < lMoreOnce.size(); ++i)
            EXPECT_EQ(Describe(*lMoreOnce[i]), Describe(*lMoreEach[i])) << "object " << i;
        // Objects made before the change inherit from the same class page, so they must show it in
        // the same way on both sides.
        for (size_t i = 0; i < lOnce.size(); ++i)
            EXPECT_EQ(Describe(*lOnce[i]), Describe(*lEach[i])) << "earlier object " << i;
    }
}

namespace
{
// Fails the allocation numbered sFailAt (malloc, calloc and realloc counted) and keeps the
// blocks alive, so that a test sees what a failure part-way leaves behind.
struct FailingHooks
{
    // Minus one is never equal to a count that starts at zero, so nothing fails until a test sets
    // a number.
    static inline int sFailAt = -1;
    static inline int sCount = 0;
    // Blocks handed out and not yet freed. The set takes its own nodes from the standard
    // allocator, so it does not record itself.
    static inline std::set<void*> sBlocks;

    // Numbers allocations from zero: with sFailAt at 0 the first one fails, at 3 the fourth. The
    // failing call is counted too.
    static bool Fail() { return sCount++ == sFailAt; }
    static void* Malloc(size_t pSize)
    {
        if (Fail())
            return nullptr;
        // A size of zero is raised to one, because malloc may answer null for it and that would
        // look like a failure.
        void* lBlock = std::malloc(pSize ? pSize : 1);
        sBlocks.insert(lBlock);
        return lBlock;
    }
    static void* Calloc(size_t pCount, size_t pSize)
    {
        if (Fail())
            return nullptr;
        void* lBlock = std::calloc(pCount ? pCount : 1, pSize ? pSize : 1);
        sBlocks.insert(lBlock);
        return lBlock;
    }
    static void* Realloc(void* pBlock, size_t pSize)
    {
        // The old block stays valid and listed, as after a failed std::realloc.
        if (Fail())
            return nullptr;
        void* lBlock = std::realloc(pBlock, pSize ? pSize : 1);
        // Erase comes before insert because realloc may return the same address; the other way
        // round, a live block would drop out of the set.
        sBlocks.erase(pBlock);
        sBlocks.insert(lBlock);
        return lBlock;
    }
    static void Free(void* pBlock)
    {
        sBlocks.erase(pBlock);
        std::free(pBlock);
    }
    // The four handlers change together, so that a block entered in sBlocks by one of them is also
    // taken out by Free.
    static void Install(bool pFailing)
    {
        EkzSetMallocHandler(pFailing ? &Malloc : EkzGetDefaultMallocHandler());
        EkzSetCallocHandler(pFailing ? &Calloc : EkzGetDefaultCallocHandler());
        EkzSetReallocHandler(pFailing ? &Realloc : EkzGetDefaultReallocHandler());
        EkzSetFreeHandler(pFailing ? &Free : EkzGetDefaultFreeHandler());
    }
};
} // namespace

TEST_F(EkzPropertyBindingsTest, ObjectsThatRunOutOfMemoryWhileMadeLeaveTheClassAsItWas)
{
    // The hooks see every block of the managers made from here on.
    TearDown();
    FailingHooks::Install(true);
    // The second object records the bindings, the third is given them: failures strike both.
    for (int lObjects = 1; lObjects <= 2; ++lObjects)
    {
        SCOPED_TRACE(lObjects);
        // Declared outside the loop because its last value, the number of allocations that failed
        // in turn, is checked afterwards.
        int lFailAt = 0;
        for (;; ++lFailAt)
        {
            // A new manager for each attempt brings the class to the same state, so the same
            // numbers mean the same allocations.
            SetUp();
            const std::vector<Once*> lBefore = Make<Once>(lObjects);
            // Three more than lBefore: index lObjects is the counterpart of the object under test,
            // the next two of those made after it. With lObjects at 1 these are the indexes 1, 2
            // and 3.
            const std::vector<Each*> lEach = Make<Each>(lObjects + 3);
            // Taken just before the failure is armed, so any difference later comes from the one
            // creation.
            const std::set<void*> lBlocks = FailingHooks::sBlocks;
            FailingHooks::sCount = 0;
            FailingHooks::sFailAt = lFailAt;
            Once* lMade = nullptr;
            try
            {
                // A failure may come back as null or as std::bad_alloc; both leave lMade null and
                // are judged alike below.
                lMade = Once::Create(*mManager, "Doomed");
            }
            catch (const std::bad_alloc&)
            {
            }
            // Disarmed first, since Describe and Make go through the same hooks.
            FailingHooks::sFailAt = -1;
            // Has to be read here, as later allocations raise the count. With lFailAt at 3, four
            // counted calls mean the failure happened; three mean the creation ended before
            // reaching it.
            const bool lFailed = FailingHooks::sCount > lFailAt;
            if (lMade)
            {
                // Only the shortcut was lost: the object is whole.
                EXPECT_EQ(Describe(*lMade), Describe(*lEach[lObjects])) << "failing allocation " << lFailAt;
            }
            else
            {
                // No object came out, so the live blocks must be exactly those from before:
                // nothing leaked and nothing freed twice over.
                EXPECT_EQ(FailingHooks::sBlocks, lBlocks) << "failing allocation " << lFailAt;
            }
            // The next objects come out as they always would.
            const std::vector<Once*> lAfter = Make<Once>(2);
            EXPECT_EQ(Describe(*lAfter[0]), Describe(*lEach[lObjects + 1]))
                << "failing allocation " << lFailAt;
            EXPECT_EQ(Describe(*lAfter[1]), Describe(*lEach[lObjects + 2]))
                << "failing allocation " << lFailAt;
            TearDown();
            // The first attempt that meets no failure has gone past the last allocation, which
            // ends the search.
            if (!lFailed)
                break;
            // Keeps the loop finite should the creation allocate without end.
            ASSERT_LT(lFailAt, 1000);
        }
        // Every allocation of the object's making failed in turn: at least its block and its name.
        EXPECT_GE(lFailAt, 2);
    }
    // The default handlers return while no manager is alive, so the manager made next, which
    // TearDown destroys, uses them throughout.
    FailingHooks::Install(false);
    SetUp();
}

TEST_F(EkzPropertyBindingsTest, ObjectsOfAnotherTypeRunTheirConstruction)
{
    // Another allocator for the class: its objects find their properties by name again, and
    // the bindings stay those of the type that made them.
    Make<Once>(3);
    const std::vector<Each*> lEach = Make<Each>(4);
    // Two runs so far for the three objects; the two made by the other allocator bring it to four,
    // and the last object must leave it there.
    const int lRuns = Once::sRuns;
    // Make still calls Once::Create, which now ends in the other allocator. The result is a type
    // derived from Once, so the cast in Create still holds.
    Once::ClassId.Override(&OnceMadeOtherwise::Allocate);
    const std::vector<Once*> lOther = Make<Once>(2);
    EXPECT_EQ(Once::sRuns, lRuns + 2);
    EXPECT_EQ(Describe(*lOther[1]), Describe(*lEach[3]));
    Once::ClassId.Override(&Once::Allocate);
    const std::vector<Once*> lMore = Make<Once>(1);
    // No further run after the allocator is put back shows that the bindings outlived the objects
    // of the other type.
    EXPECT_EQ(Once::sRuns, lRuns + 2);
    EXPECT_EQ(Describe(*lMore[0]), Describe(*lEach[3]));
}

TEST_F(EkzPropertyBindingsTest, EveryLibraryClassThatBindsOnceOnlyBinds)
{
    // Each construction runs, and must give the handles the bindings would have given.
    EkzPropertyRecorder::sCheckEveryObject = true;
    // A static count, cleared because earlier work may have raised it. It is not cleared between
    // classes, so one mismatch also fails every class after it.
    EkzPropertyRecorder::sMismatches = 0;
    EkzScene* lScene = EkzScene::Create(mManager, "Scene");
    const EkzClassId lClasses[] = {
        EkzNode::ClassId,
        EkzNodeAttribute::ClassId,
        EkzNull::ClassId,
        EkzSkeleton::ClassId,
        EkzCamera::ClassId,
        EkzLight::ClassId,
        EkzLayerContainer::ClassId,
        EkzGeometry::ClassId,
        EkzMesh::ClassId,
        EkzShape::ClassId,
        EkzDeformer::ClassId,
        EkzSubDeformer::ClassId,
        EkzSkin::ClassId,
        EkzCluster::ClassId,
        EkzBlendShape::ClassId,
        EkzBlendShapeChannel::ClassId,
        EkzAnimCurveNode::ClassId,
        EkzAnimCurveKFCurve::ClassId,
        EkzAnimLayer::ClassId,
        EkzAnimStack::ClassId,
        EkzSurfaceMaterial::ClassId,
        EkzSurfaceLambert::ClassId,
        EkzSurfacePhong::ClassId,
        EkzTexture::ClassId,
        EkzFileTexture::ClassId,
        EkzPose::ClassId,
    };
    for (const EkzClassId& lClass : lClasses)
    {
        SCOPED_TRACE(lClass.GetName());
        std::vector<EkzObject*> lObjects;
        // One object creates the class properties and the second records the bindings, which
        // leaves two to be checked against them.
        for (int i = 0; i < 4; ++i)
            lObjects.push_back(mManager->CreateNewObjectFromClassId(lClass, "Object", lScene));
        // Guards the use of the last object below.
        ASSERT_NE(lObjects.back(), nullptr);
        EXPECT_EQ(EkzPropertyRecorder::sMismatches, 0);
        // Bindings were kept: nothing the construction did was more than binding.
        EXPECT_NE(ClassPageOf(*lObjects.back())->GetBindings(), nullptr);
    }
}
