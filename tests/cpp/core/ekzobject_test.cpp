#include "ekzsdk/core/ekzobject.h"

#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzpropertypage.h"
#include "ekzsdk/scene/ekzdocument.h"
#include "ekzsdk/scene/ekzscene.h"

#include "core/ekztestobject.h"

#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

namespace
{
typedef EkzTestObject T;

class EkzObjectTest : public EkzTestObjectFixture
{
protected:
    // The class root page's root, as the class record holds it.
    static EkzPropertyHandle ClassRoot()
    {
        const EkzPropertyHandle* lHandle = T::ClassId.GetRootClassDefaultPropertyHandle();
        return lHandle ? *lHandle : EkzPropertyHandle();
    }
};

// Records the property-changed events an object emits.
class ChangeRecorder : public EkzEventHandler
{
public:
    explicit ChangeRecorder(std::vector<EkzProperty>* pSeen) : mSeen(pSeen) {}
    int GetHandledEventType() const override { return EkzObjectPropertyChanged::GetStaticTypeId(); }
    void HandleEvent(const EkzEventBase& pEvent) override
    {
        mSeen->push_back(static_cast<const EkzObjectPropertyChanged&>(pEvent).mProp);
    }

private:
    std::vector<EkzProperty>* mSeen;
};
} // namespace

TEST_F(EkzObjectTest, TheFirstInstanceBuildsTheClassPageAndLaterInstancesInheritIt)
{
    EXPECT_FALSE(ClassRoot().Valid());
    T* lFirst = T::Create(*mManager, "First");
    ASSERT_NE(lFirst, nullptr);

    // The class page is named after the class and holds what the first instance created.
    const EkzPropertyHandle lClassRoot = ClassRoot();
    ASSERT_TRUE(lClassRoot.IsRoot());
    EXPECT_STREQ(lClassRoot.GetName(), "EkzTestObject");
    EXPECT_EQ(lClassRoot.GetType(), eEkzUndefined);
    EXPECT_EQ(lClassRoot.GetPageDataPtr(), nullptr);
    EXPECT_EQ(T::ClassId.GetInstanceRef(), 1);
    const EkzPropertyHandle lClassWeight = lClassRoot.Find("Weight");
    ASSERT_TRUE(lClassWeight.Valid());
    double lValue = 0.0;
    EXPECT_TRUE(lClassWeight.Get(&lValue, eEkzDouble));
    EXPECT_EQ(lValue, 1.5);
    EXPECT_TRUE(lClassRoot.Find("Compound").Find("Child").Valid());

    // The instance's page is an instance of the class page and keeps nothing of its own.
    EXPECT_EQ(lFirst->RootProperty.GetPropertyHandle().GetPage()->GetInstanceOf(), lClassRoot.GetPage());
    EXPECT_EQ(lFirst->RootProperty.GetPropertyHandle().GetPageDataPtr(), lFirst);
    EXPECT_EQ(lFirst->Weight.GetValueInheritType(), EkzPropertyFlags::eInherit);
    EXPECT_EQ(lFirst->Weight.Get(), 1.5);
    EXPECT_TRUE(lFirst->GetClassRootProperty().GetPropertyHandle() == lClassRoot);

    T* lSecond = T::Create(*mManager, "Second");
    EXPECT_EQ(T::ClassId.GetInstanceRef(), 2);
    EXPECT_TRUE(ClassRoot() == lClassRoot);
    EXPECT_EQ(T::sForceSets, (std::vector<bool>{true, false}));
    // Both find the same properties through the class page, and each keeps its own values.
    EXPECT_EQ(lSecond->Weight.GetPropertyHandle().GetId(), lFirst->Weight.GetPropertyHandle().GetId());
    EXPECT_EQ(lSecond->Grandchild.Get(), 0.5);
    lSecond->Weight.Set(7.0);
    EXPECT_EQ(lSecond->Weight.Get(), 7.0);
    EXPECT_EQ(lFirst->Weight.Get(), 1.5);

    lFirst->Destroy();
    EXPECT_EQ(T::ClassId.GetInstanceRef(), 1);
    EXPECT_TRUE(ClassRoot() == lClassRoot);
    EXPECT_EQ(lSecond->Weight.Get(), 7.0);
    EXPECT_EQ(lSecond->Title.Get(), "untitled");

    // The last instance takes the class page with it.
    lSecond->Destroy();
    EXPECT_EQ(T::ClassId.GetInstanceRef(), 0);
    EXPECT_FALSE(ClassRoot().Valid());
}

TEST_F(EkzObjectTest, AClassPageBuiltAgainHoldsTheDefaultsAgain)
{
    T* lObject = T::Create(*mManager, "A");
    // A change of the class page is seen by every instance until the class page goes.
    EkzProperty lClassWeight = lObject->GetClassRootProperty().Find("Weight");
    double lValue = 9.0;
    ASSERT_TRUE(lClassWeight.Set(&lValue, eEkzDouble));
    EXPECT_EQ(lObject->Weight.Get(), 9.0);
    lObject->Destroy();
    EXPECT_FALSE(ClassRoot().Valid());

    lObject = T::Create(*mManager, "B");
    EXPECT_EQ(lObject->Weight.Get(), 1.5);
    EXPECT_EQ(T::sForceSets, (std::vector<bool>{true, true}));
    lObject->Destroy();
}

TEST_F(EkzObjectTest, ANewObjectIsSavableLoadedAndInitialised)
{
    T* lObject = T::Create(*mManager, "A");
    EXPECT_EQ(lObject->GetAllObjectFlags(), 37u);
    EXPECT_EQ(lObject->GetEkzManager(), mManager);

    lObject->SetObjectFlags(static_cast<EkzObject::EObjectFlag>(EkzObject::eSelected | EkzObject::eHidden),
                            true);
    EXPECT_EQ(lObject->GetAllObjectFlags(), 37u | 8u | 16u);
    // Any bit of the mask answers true.
    EXPECT_TRUE(lObject->GetObjectFlags(
        static_cast<EkzObject::EObjectFlag>(EkzObject::eSystem | EkzObject::eHidden)));
    EXPECT_FALSE(lObject->GetObjectFlags(EkzObject::eSystem));
    lObject->SetObjectFlags(static_cast<EkzObject::EObjectFlag>(EkzObject::eSelected | EkzObject::eSavable),
                            false);
    EXPECT_EQ(lObject->GetAllObjectFlags(), 1u | 16u | 32u);
    lObject->SetAllObjectFlags(EkzObject::eCopyCalledByClone);
    EXPECT_EQ(lObject->GetAllObjectFlags(), 65536u);
    lObject->Destroy();
}

TEST_F(EkzObjectTest, NamesKeepTheInitialNameApart)
{
    T* lObject = T::Create(*mManager, "Start");
    EXPECT_STREQ(lObject->GetName(), "Start");
    EXPECT_STREQ(lObject->GetInitialName(), "Start");
    // The root property stands for the object and answers with its name.
    EXPECT_EQ(lObject->RootProperty.GetName(), "Start");

    lObject->SetName("Renamed");
    EXPECT_STREQ(lObject->GetName(), "Renamed");
    EXPECT_STREQ(lObject->GetInitialName(), "Start");
    EXPECT_STREQ(lObject->RootProperty.GetNameAsCStr(), "Renamed");

    lObject->SetInitialName("Fresh");
    EXPECT_STREQ(lObject->GetName(), "Fresh");
    EXPECT_STREQ(lObject->GetInitialName(), "Fresh");

    lObject->SetName(nullptr);
    EXPECT_STREQ(lObject->GetName(), "");
    lObject->Destroy();

    T* lNameless = T::Create(*mManager, nullptr);
    EXPECT_STREQ(lNameless->GetName(), "");
    EXPECT_STREQ(lNameless->GetInitialName(), "");
    lNameless->Destroy();
}

TEST_F(EkzObjectTest, TheRuntimeClassFallsBackToTheStaticClass)
{
    EkzClassId lPlug = mManager->Internal_RegisterEkzClass("EkzTestObjectPlug", T::ClassId, &T::Allocate);
    T* lObject = T::Create(*mManager, "A");
    EXPECT_TRUE(lObject->GetRuntimeClassId() == T::ClassId);
    EXPECT_TRUE(lObject->Is<EkzTestObject>());
    EXPECT_TRUE(lObject->IsRuntime(T::ClassId));
    EXPECT_FALSE(lObject->IsRuntime(lPlug));

    lObject->SetRuntimeClassId(lPlug);
    EXPECT_TRUE(lObject->GetRuntimeClassId() == lPlug);
    EXPECT_TRUE(lObject->IsRuntime(lPlug));
    EXPECT_TRUE(lObject->IsRuntime(T::ClassId));
    EXPECT_TRUE(lObject->GetClassId() == T::ClassId);
    lObject->Destroy();
    mManager->Internal_UnregisterEkzClass(lPlug);
}

TEST_F(EkzObjectTest, AnObjectMadeFromAnotherReferencesIt)
{
    T* lSource = T::Create(*mManager, "Source");
    lSource->Weight.Set(3.0);
    lSource->SetObjectFlags(EkzObject::eSelected, true);
    EXPECT_FALSE(lSource->IsAReferenceTo());
    EXPECT_EQ(lSource->GetReferenceTo(), nullptr);

    T* lClone = T::Create(*mManager, "Clone", lSource);
    EXPECT_EQ(T::ClassId.GetInstanceRef(), 2);
    EXPECT_TRUE(lClone->IsAReferenceTo());
    EXPECT_EQ(lClone->GetReferenceTo(), lSource);
    EXPECT_EQ(lClone->GetAllObjectFlags(), lSource->GetAllObjectFlags());
    EXPECT_STREQ(lClone->GetName(), "Clone");
    // The clone sees the source's values until it overrides them.
    EXPECT_EQ(lClone->Weight.Get(), 3.0);
    lSource->Weight.Set(4.0);
    EXPECT_EQ(lClone->Weight.Get(), 4.0);
    EXPECT_EQ(T::sForceSets, (std::vector<bool>{true, false}));

    lClone->Destroy();
    lSource->Destroy();
    EXPECT_FALSE(ClassRoot().Valid());
}

TEST_F(EkzObjectTest, AnObjectOfAClassWithoutRecordKeepsAPageOfItsOwn)
{
    T::Unregister(*mManager);
    T* lObject = static_cast<T*>(T::Allocate(*mManager, "Loose", nullptr));
    ASSERT_NE(lObject, nullptr);
    EXPECT_EQ(T::sForceSets, (std::vector<bool>{true}));
    EXPECT_FALSE(lObject->GetClassRootProperty().IsValid());
    EXPECT_EQ(lObject->RootProperty.GetPropertyHandle().GetPage()->GetInstanceOf(), nullptr);
    EXPECT_EQ(lObject->Weight.Get(), 1.5);
    lObject->Weight.Set(2.0);
    EXPECT_EQ(lObject->Weight.Get(), 2.0);
    // Its page goes with it: the fixture checks that nothing is left.
    lObject->Destroy();
    T::Register(*mManager);
}

TEST_F(EkzObjectTest, AFailedConstructionGivesEverythingBack)
{
    T::sFailConstruction = true;
    EXPECT_THROW(T::Create(*mManager, "Broken"), std::bad_alloc);
    EXPECT_EQ(T::ClassId.GetInstanceRef(), 0);
    EXPECT_FALSE(ClassRoot().Valid());

    T::sFailConstruction = false;
    T* lObject = T::Create(*mManager, "Sound");
    EXPECT_EQ(lObject->Weight.Get(), 1.5);
    lObject->Destroy();
}

TEST_F(EkzObjectTest, AValueSetIsAnnouncedToTheObjectsHandlers)
{
    T* lObject = T::Create(*mManager, "A");
    std::vector<EkzProperty> lSeen;
    lObject->AddListener(*EkzNew<ChangeRecorder>(&lSeen));

    lObject->Weight.Set(2.0);
    lObject->Title.Get();
    ASSERT_EQ(lSeen.size(), 1u);
    EXPECT_TRUE(lSeen[0] == lObject->Weight);

    // A refused request changes nothing and announces nothing.
    lObject->mRefuseSetRequest = true;
    lObject->Title.Set(EkzString("other"));
    EXPECT_EQ(lSeen.size(), 1u);
    lObject->mRefuseSetRequest = false;
    EXPECT_EQ(lObject->Title.Get(), "untitled");

    // The root class itself accepts everything.
    EkzProperty lProperty = lObject->Offset;
    EXPECT_TRUE(lObject->EkzObject::PropertyNotify(EkzObject::ePropertySetRequest, lProperty));
    EXPECT_TRUE(lObject->EkzObject::PropertyNotify(EkzObject::ePropertyGet, lProperty));
    EXPECT_EQ(lSeen.size(), 1u);
    // The handler is destroyed with the object.
    lObject->Destroy();
}

TEST_F(EkzObjectTest, TheWipeModeIsProcessWide)
{
    EXPECT_FALSE(EkzObject::GetWipeMode());
    EkzObject::SetWipeMode(true);
    EXPECT_TRUE(EkzObject::GetWipeMode());
    // Destruction in wipe mode still gives back the object and its page.
    T* lObject = T::Create(*mManager, "A");
    lObject->Destroy();
    EkzObject::SetWipeMode(false);
    EXPECT_FALSE(EkzObject::GetWipeMode());
}

TEST_F(EkzObjectTest, AnObjectBelongsToTheDocumentsItIsASourceOf)
{
    T* lObject = T::Create(*mManager, "A");
    EXPECT_EQ(lObject->GetScene(), nullptr);
    EXPECT_EQ(lObject->GetDocument(), nullptr);

    EkzDocument* lDocument =
        static_cast<EkzDocument*>(EkzDocument::ClassId.Create(*mManager, "Doc", nullptr));
    EkzScene* lScene = static_cast<EkzScene*>(EkzScene::ClassId.Create(*mManager, "Scene", nullptr));
    ASSERT_TRUE(lDocument && lScene);
    ASSERT_TRUE(lDocument->RootProperty.ConnectSrcObject(lObject));
    EXPECT_EQ(lObject->GetDocument(), lDocument);
    EXPECT_EQ(lObject->GetScene(), nullptr);

    // A scene is a document too; the first destination of each kind answers.
    ASSERT_TRUE(lScene->RootProperty.ConnectSrcObject(lObject));
    EXPECT_EQ(lObject->GetScene(), lScene);
    EXPECT_EQ(lObject->GetDocument(), lDocument);

    // Destroying an object undoes its links.
    lDocument->Destroy();
    EXPECT_EQ(lObject->GetDocument(), lScene);
    lObject->Destroy();
    EXPECT_EQ(lScene->RootProperty.GetSrcObjectCount(), 0);
    lScene->Destroy();
}
