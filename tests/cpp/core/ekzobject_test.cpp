/*
 * Checks the behaviour of the object base class through small test classes registered with a
 * manager: construction and class defaults, names, copies and clones, documents, implementations,
 * off-loaded content and destruction. The fixture registers the classes; a test then makes objects
 * through the manager's factory, changes them and reads back values, links, flags and recorded
 * notices. Class ids, the wipe mode and the allocation handlers are static state, so a test that
 * changes one has to put it back. The instance count kept by the class id is the usual measure of
 * which objects a destruction reached.
 */
#include "ekzsdk/core/ekzobject.h"

#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzperipheral.h"
#include "ekzsdk/core/ekzpropertypage.h"
#include "ekzsdk/scene/ekzdocument.h"
#include "ekzsdk/scene/ekzdocumentinfo.h"
#include "ekzsdk/scene/ekzlibrary.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/shading/ekzimplementation.h"
#include "ekzsdk/scene/shading/ekzimplementationfilter.h"
#include "ekzsdk/utils/ekzmessage.h"

#include "core/destructionprobe.h"
#include "core/ekztestobject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <string>
#include <vector>

namespace
{
typedef EkzTestObject T;

// An object with off-loadable content (a text) and a "Url" property; it counts the times its
// content was cleared and refuses to write its content on demand.
class EkzContentObject : public EkzObject
{
public:
    // Filled when the fixture registers the class and emptied at teardown. GetClassId and Create
    // both read this static, so outside a registration they work with an empty id.
    static inline EkzClassId ClassId;
    EkzClassId GetClassId() const override { return ClassId; }
    // Its address is given to the manager at registration, which is how the factory gets from a
    // class id to this C++ type.
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
    {
        return AllocateObject<EkzContentObject>(pManager, pName, pFrom);
    }
    // Makes the object through the container's manager, so a null container, or one without a
    // manager, gives null. The container is passed on to the factory, which makes the new object
    // one of its sources.
    static EkzContentObject* Create(EkzObject* pContainer, const char* pName)
    {
        EkzManager* lManager = pContainer ? pContainer->GetEkzManager() : nullptr;
        // The cast is unchecked; it holds because ClassId is registered with this class's own
        // Allocate.
        return lManager ? static_cast<EkzContentObject*>(
                              lManager->CreateNewObjectFromClassId(ClassId, pName, pContainer, nullptr))
                        : nullptr;
    }

    // Writes the length as four bytes and then the text without a terminator: "bulky content"
    // gives a length of 13 and 13 bytes after it. A short write at either step answers false.
    bool ContentWriteTo(EkzStream& pStream) const override
    {
        // Tested before the stream is touched, so a refusal leaves no length without its text
        // behind.
        if (mRefuseWrite)
            return false;
        const EkzUInt32 lSize = static_cast<EkzUInt32>(mContent.size());
        return pStream.Write(&lSize, sizeof(lSize)) == sizeof(lSize) &&
               pStream.Write(mContent.data(), lSize) == lSize;
    }
    // Reads back what ContentWriteTo wrote. The text goes into a local string and reaches mContent
    // after both reads are complete, so a short stream leaves the old content as it was.
    bool ContentReadFrom(const EkzStream& pStream) override
    {
        EkzUInt32 lSize = 0;
        // The length is bounded before a string of that size is made: 1024 is accepted and 1025
        // refused, so a garbled length cannot ask for a huge block.
        if (pStream.Read(&lSize, sizeof(lSize)) != sizeof(lSize) || lSize > 1024)
            return false;
        std::string lContent(lSize, '\0');
        // With a length of 0, &lContent[0] is still a valid address, that of the terminator, and
        // the read asks for no bytes.
        if (pStream.Read(&lContent[0], lSize) != lSize)
            return false;
        mContent = lContent;
        return true;
    }

    EkzPropertyT<EkzString> Url;
    std::string mContent;
    // Tells content dropped by an unload from content that stayed, which mContent alone would not
    // show for an empty text.
    int mClears = 0;
    bool mRefuseWrite = false;

protected:
    // The constructor is protected, and the AllocateObject template that calls it belongs to the
    // base class; without this friendship the factory could not make the object.
    friend class EkzObject;
    EkzContentObject(EkzManager& pManager, const char* pName) : EkzObject(pManager, pName) {}

    // The base class's properties come first, then Url with an empty default. The flag is passed
    // through unchanged: it is true while the first instance builds the class page and false for
    // later instances, which find the property there.
    void ConstructProperties(bool pForceSet) override
    {
        EkzObject::ConstructProperties(pForceSet);
        Url.StaticInit(this, "Url", EkzUrlDT, EkzString(""), pForceSet);
    }
    // Part of an unload that went through. It must not run after a refused write, because the text
    // in memory would then be the sole copy.
    void ContentClear() override
    {
        ++mClears;
        mContent.clear();
    }
};

// Accepts the implementations whose name starts with its prefix.
class PrefixFilter : public EkzImplementationFilter
{
public:
    explicit PrefixFilter(const char* pPrefix) : mPrefix(pPrefix) {}
    // Compares as many characters as the prefix has, so an empty prefix accepts any object and a
    // name shorter than the prefix fails at its terminator. Case counts: "HLSL" accepts "HLSL
    // first" and rejects "CGFX second".
    bool Match(const EkzObject* pObject) const override
    {
        return pObject && std::strncmp(pObject->GetName(), mPrefix, std::strlen(mPrefix)) == 0;
    }

private:
    // The text is not copied: what the constructor was given must outlive the filter, as a string
    // literal does.
    const char* mPrefix;
};

// Refuses to be linked to any document as a destination.
class EkzLonerObject : public EkzObject
{
public:
    static inline EkzClassId ClassId;
    EkzClassId GetClassId() const override { return ClassId; }
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
    {
        return AllocateObject<EkzLonerObject>(pManager, pName, pFrom);
    }

    // Answers false when the event's type is 0, its source is this object's own root property and
    // its destination is the property of a document. Any other link is left to the base class, so
    // a loner can still be put into a group or another loner.
    bool ConnectNotify(const EkzConnectEvent& pEvent) override
    {
        // An event may come without a destination, and a destination property may have no object;
        // both end as null here, which the condition below tests before it asks for the class.
        const EkzObject* lDst = pEvent.GetDst() ? pEvent.GetDst()->GetEkzObject() : nullptr;
        if (pEvent.GetType() == 0 && pEvent.GetSrc() && *pEvent.GetSrc() == RootProperty && lDst &&
            lDst->Is<EkzDocument>())
            return false;
        return EkzObject::ConnectNotify(pEvent);
    }

protected:
    friend class EkzObject;
    EkzLonerObject(EkzManager& pManager, const char* pName) : EkzObject(pManager, pName) {}
};

// Counts the messages that reach it.
class MessageCounter : public EkzMessageListener
{
public:
    // A null message is let pass uncounted, so the count stands for real messages.
    void ReceiveLogMessage(EkzMessage* pMessage) override
    {
        if (pMessage)
            ++mCount;
    }
    int mCount = 0;
};

// Adds EkzContentObject to what the base fixture sets up, along with short ways to make objects. T
// is used by the tests without being registered here: that is the base fixture's part.
class EkzObjectTest : public EkzTestObjectFixture
{
protected:
    void SetUp() override
    {
        // The base fixture goes first because the registration below needs its mManager.
        EkzTestObjectFixture::SetUp();
        EkzContentObject::ClassId = mManager->Internal_RegisterEkzClass(
            "EkzContentObject", EkzObject::ClassId, &EkzContentObject::Allocate, "Content", "ContentKind");
    }
    void TearDown() override
    {
        // The reverse order of SetUp: the class is unregistered while mManager can still be used,
        // and its id is emptied so that no later test meets a stale one.
        mManager->Internal_UnregisterEkzClass(EkzContentObject::ClassId);
        EkzContentObject::ClassId = EkzClassId();
        EkzTestObjectFixture::TearDown();
    }

    // The class root page's root, as the class record holds it.
    static EkzPropertyHandle ClassRoot()
    {
        // The class record gives null when it holds no root. That becomes an invalid handle, so
        // callers can ask Valid() in both cases instead of testing a pointer first.
        const EkzPropertyHandle* lHandle = T::ClassId.GetRootClassDefaultPropertyHandle();
        return lHandle ? *lHandle : EkzPropertyHandle();
    }

    // Goes through the manager's factory, so a container given here gets the new object as a
    // source. The caller destroys the object, by itself, through an owner or with the manager's
    // Clear. The cast relies on T::ClassId being registered with T's Allocate.
    T* Make(const char* pName, EkzObject* pContainer = nullptr)
    {
        return static_cast<T*>(mManager->CreateNewObjectFromClassId(T::ClassId, pName, pContainer, nullptr));
    }
    EkzDocument* MakeDocument(const char* pName, EkzObject* pContainer = nullptr)
    {
        return static_cast<EkzDocument*>(
            mManager->CreateNewObjectFromClassId(EkzDocument::ClassId, pName, pContainer, nullptr));
    }
    EkzImplementation* MakeImplementation(const char* pName)
    {
        return static_cast<EkzImplementation*>(
            mManager->CreateNewObjectFromClassId(EkzImplementation::ClassId, pName, nullptr, nullptr));
    }
    // Counts objects of class T. Documents, scenes and content objects do not show in it, so a
    // test can hold some of them and still expect exact numbers.
    static int Alive() { return T::ClassId.GetInstanceRef(); }
};

// Records the property-changed events an object emits.
class ChangeRecorder : public EkzEventHandler
{
public:
    explicit ChangeRecorder(std::vector<EkzProperty>* pSeen) : mSeen(pSeen) {}
    // Limits the handler to property-changed events, which is what makes the unchecked cast in
    // HandleEvent hold.
    int GetHandledEventType() const override { return EkzObjectPropertyChanged::GetStaticTypeId(); }
    void HandleEvent(const EkzEventBase& pEvent) override
    {
        mSeen->push_back(static_cast<const EkzObjectPropertyChanged&>(pEvent).mProp);
    }

private:
    // Belongs to the test. The handler is destroyed with the object it listens to, so the vector
    // must live longer than that object.
    std::vector<EkzProperty>* mSeen;
};
} // namespace

TEST_F(EkzObjectTest, TheFirstInstanceBuildsTheClassPageAndLaterInstancesInheritIt)
{
    // Registering the class builds no page; that waits for the first instance.
    EXPECT_FALSE(ClassRoot().Valid());
    T* lFirst = T::Create(*mManager, "First");
    ASSERT_NE(lFirst, nullptr);

    // The class page is named after the class and holds what the first instance created.
    const EkzPropertyHandle lClassRoot = ClassRoot();
    ASSERT_TRUE(lClassRoot.IsRoot());
    EXPECT_STREQ(lClassRoot.GetName(), "EkzTestObject");
    EXPECT_EQ(lClassRoot.GetType(), eEkzUndefined);
    // The page data pointer leads from a page to its object. The class page belongs to no object
    // and has null here, while an instance's page leads to the instance.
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
    // The value type tells where 1.5 comes from: it is read through the class page and is not a
    // copy on the object.
    EXPECT_EQ(lFirst->Weight.GetValueInheritType(), EkzPropertyFlags::eInherit);
    EXPECT_EQ(lFirst->Weight.Get(), 1.5);
    EXPECT_TRUE(lFirst->GetClassRootProperty().GetPropertyHandle() == lClassRoot);

    T* lSecond = T::Create(*mManager, "Second");
    EXPECT_EQ(T::ClassId.GetInstanceRef(), 2);
    EXPECT_TRUE(ClassRoot() == lClassRoot);
    // One entry for each construction. The first instance is told to force the defaults, since the
    // new class page needs them; the second is not, since it finds them there.
    EXPECT_EQ(T::sForceSets, (std::vector<bool>{true, false}));
    // Both find the same properties through the class page, and each keeps its own values.
    EXPECT_EQ(lSecond->Weight.GetPropertyHandle().GetId(), lFirst->Weight.GetPropertyHandle().GetId());
    EXPECT_EQ(lSecond->Grandchild.Get(), 0.5);
    lSecond->Weight.Set(7.0);
    EXPECT_EQ(lSecond->Weight.Get(), 7.0);
    EXPECT_EQ(lFirst->Weight.Get(), 1.5);

    // The instance that built the page goes first. The page must not depend on it: the count falls
    // from 2 to 1, and the page stays until the count is 0.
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

// Changes a default on the class page, lets the last instance take that page away and makes a new
// instance. The change has to go with the page.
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

    // 1.5 instead of 9.0, and a second true in the log, show that a new page was built and filled.
    lObject = T::Create(*mManager, "B");
    EXPECT_EQ(lObject->Weight.Get(), 1.5);
    EXPECT_EQ(T::sForceSets, (std::vector<bool>{true, true}));
    lObject->Destroy();
}

TEST_F(EkzObjectTest, ANewObjectIsSavableLoadedAndInitialised)
{
    T* lObject = T::Create(*mManager, "A");
    // 37 is 1 + 4 + 32. The 4 is the savable bit, which is cleared further down, and the 32 is the
    // bit for loaded content, which an unload takes away.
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
    // 61 less 8 for selected and 4 for savable leaves 49, which is 1 + 16 + 32. Bits outside the
    // mask keep their state.
    EXPECT_EQ(lObject->GetAllObjectFlags(), 1u | 16u | 32u);
    // Replaces the whole word instead of adding to it: nothing of the 49 is left.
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

    // Moves both names, so the earlier rename is forgotten. SetName above moved the current name
    // alone.
    lObject->SetInitialName("Fresh");
    EXPECT_STREQ(lObject->GetName(), "Fresh");
    EXPECT_STREQ(lObject->GetInitialName(), "Fresh");

    // Null counts as an empty name. EXPECT_STREQ tells a null pointer from "", so the getter has
    // to give a real, empty text back.
    lObject->SetName(nullptr);
    EXPECT_STREQ(lObject->GetName(), "");
    lObject->Destroy();

    T* lNameless = T::Create(*mManager, nullptr);
    EXPECT_STREQ(lNameless->GetName(), "");
    EXPECT_STREQ(lNameless->GetInitialName(), "");
    lNameless->Destroy();
}

// Carries each name to a copy and to a deep clone and destroys the source before reading anything.
// A text or hash still borrowed from the source would come to light in the checks that follow.
TEST_F(EkzObjectTest, NamesTakenFromAnObjectOutliveIt)
{
    // Names of every length, the empty one and one far past any inline size among them.
    const std::string lLong(3000, 'n');
    const char* const lNames[] = {"", "a", "Start", "a:b:Cube", lLong.c_str()};
    for (const char* lName : lNames)
    {
        SCOPED_TRACE(std::string(lName).substr(0, 16));
        T* lSource = Make(lName);
        T* lCopy = Make("Target");
        lCopy->Copy(*lSource);
        T* lClone = static_cast<T*>(lSource->Clone(EkzObject::eDeepClone));
        ASSERT_NE(lClone, nullptr);
        // Taken by value while the source lives; afterwards it is the measure for both objects.
        const EkzUInt32 lHash = lSource->GetNameHash();
        lSource->Destroy();

        for (T* lObject : {lCopy, lClone})
        {
            EXPECT_STREQ(lObject->GetName(), lName);
            EXPECT_STREQ(lObject->GetInitialName(), lName);
            EXPECT_EQ(lObject->GetNameHash(), lHash);
            EXPECT_EQ(lObject->GetNameHash(true), lHash);
        }

        // Renamed, renamed back to the initial name, and given a new initial name: each
        // object keeps its own texts.
        lCopy->SetName("Other");
        EXPECT_STREQ(lCopy->GetName(), "Other");
        EXPECT_EQ(lCopy->GetNameHash(), EkzNameHandler::HashName("Other"));
        // With true the hash is that of the initial name, otherwise that of the current one. After
        // the rename the two belong to different texts, so a single cached hash would not do.
        EXPECT_EQ(lCopy->GetNameHash(true), lHash);
        lCopy->SetName(lName);
        EXPECT_STREQ(lCopy->GetName(), lName);
        EXPECT_EQ(lCopy->GetNameHash(), lHash);
        // The argument is the object's own buffer, so its text has to be taken over before the old
        // one is released.
        lClone->SetInitialName(lClone->GetInitialName());
        EXPECT_STREQ(lClone->GetInitialName(), lName);
        lClone->SetInitialName("Fresh");
        EXPECT_STREQ(lClone->GetName(), "Fresh");
        EXPECT_EQ(lClone->GetNameHash(), EkzNameHandler::HashName("Fresh"));
        // SetInitialName made "Fresh" both names, so going back to the old text is an ordinary
        // rename now and the initial name stays "Fresh".
        lClone->SetName(lName);
        EXPECT_STREQ(lClone->GetName(), lName);
        EXPECT_STREQ(lClone->GetInitialName(), "Fresh");
        lCopy->Destroy();
        lClone->Destroy();
    }
    EXPECT_EQ(Alive(), 0);
}

TEST_F(EkzObjectTest, AnObjectsOwnNameStaysWithItThroughRenamesAndCopies)
{
    T* lObject = Make("Start");
    T* lOther = Make("Other");
    lOther->SetName("OtherNow");
    lOther->SetNameSpace("ns");

    // Renaming to the name it has, and back to the initial one, leaves it not renamed.
    lObject->SetName(lObject->GetName());
    lObject->SetName("Moved");
    lObject->SetName(lObject->GetInitialName());
    EXPECT_STREQ(lObject->GetName(), "Start");
    EXPECT_EQ(lObject->GetNameHash(), lObject->GetNameHash(true));

    // A copy takes every name of the other object, and gives them up to a later copy.
    lObject->Copy(*lOther);
    EXPECT_STREQ(lObject->GetName(), "OtherNow");
    EXPECT_STREQ(lObject->GetInitialName(), "Other");
    EXPECT_EQ(lObject->GetNameSpaceOnly(), "ns");
    // The other object goes before the second copy, so the texts lObject gives up there must be
    // its own and not borrowed ones.
    lOther->Destroy();
    T* lPlain = Make("Plain");
    lObject->Copy(*lPlain);
    EXPECT_STREQ(lObject->GetName(), "Plain");
    EXPECT_STREQ(lObject->GetInitialName(), "Plain");
    // The plain object has no namespace, and the copy takes that over as well: "ns" from the first
    // copy must not stay behind.
    EXPECT_EQ(lObject->GetNameSpaceOnly(), "");
    lPlain->Destroy();
    EXPECT_STREQ(lObject->GetName(), "Plain");
    lObject->Destroy();
}

TEST_F(EkzObjectTest, TheRuntimeClassFallsBackToTheStaticClass)
{
    // Registered with T as its parent and with T's Allocate. An object made through either id is a
    // T in C++, so the runtime class is what tells them apart.
    EkzClassId lPlug = mManager->Internal_RegisterEkzClass("EkzTestObjectPlug", T::ClassId, &T::Allocate);
    T* lObject = T::Create(*mManager, "A");
    EXPECT_TRUE(lObject->GetRuntimeClassId() == T::ClassId);
    EXPECT_TRUE(lObject->Is<EkzTestObject>());
    EXPECT_TRUE(lObject->IsRuntime(T::ClassId));
    EXPECT_FALSE(lObject->IsRuntime(lPlug));

    lObject->SetRuntimeClassId(lPlug);
    EXPECT_TRUE(lObject->GetRuntimeClassId() == lPlug);
    EXPECT_TRUE(lObject->IsRuntime(lPlug));
    // The runtime class is now the child of T, and the question is answered along the parents:
    // both ids give true, while a plain T answers false for the child. GetClassId stays with the
    // C++ class.
    EXPECT_TRUE(lObject->IsRuntime(T::ClassId));
    EXPECT_TRUE(lObject->GetClassId() == T::ClassId);
    lObject->Destroy();
    // The class goes after the last object that names it as its runtime class.
    mManager->Internal_UnregisterEkzClass(lPlug);
}

// Only an object made as another class keeps it, beside what else few objects hold: the class
// stays whichever came first, goes back to the own class when set so, and passes to a reference
// clone.
TEST_F(EkzObjectTest, TheRuntimeClassKeepsBesideUserDataWhicheverCameFirst)
{
    EkzClassId lPlug = mManager->Internal_RegisterEkzClass("EkzTestObjectPlug", T::ClassId, &T::Allocate);
    int lData = 0;
    // This object has its runtime class from the factory before it gets user data; the next one
    // gets the two in the opposite order. The loop then expects the same answers from both.
    T* lMadeFirst =
        static_cast<T*>(mManager->CreateNewObjectFromClassId(lPlug, "MadeFirst", nullptr, nullptr));
    ASSERT_NE(lMadeFirst, nullptr);
    lMadeFirst->SetUserDataPtr(7, &lData);
    T* lDataFirst = Make("DataFirst");
    lDataFirst->SetUserDataPtr(7, &lData);
    EXPECT_TRUE(lDataFirst->GetRuntimeClassId() == T::ClassId);
    lDataFirst->SetRuntimeClassId(lPlug);
    for (T* lObject : {lMadeFirst, lDataFirst})
    {
        EXPECT_TRUE(lObject->GetRuntimeClassId() == lPlug) << lObject->GetName();
        EXPECT_TRUE(lObject->IsRuntimePlug()) << lObject->GetName();
        EXPECT_EQ(lObject->GetUserDataPtr(7), &lData) << lObject->GetName();
    }
    // Going back to the own class ends the plug-in state but must not take the user data kept
    // beside it.
    lDataFirst->SetRuntimeClassId(T::ClassId);
    EXPECT_FALSE(lDataFirst->IsRuntimePlug());
    EXPECT_EQ(lDataFirst->GetUserDataPtr(7), &lData);
    // An object that never held anything but its class, and a clone of one made as the plug-in.
    T* lBare = static_cast<T*>(mManager->CreateNewObjectFromClassId(lPlug, "Bare", nullptr, nullptr));
    ASSERT_NE(lBare, nullptr);
    EXPECT_TRUE(lBare->GetRuntimeClassId() == lPlug);
    EXPECT_EQ(lBare->GetUserDataPtr(7), nullptr);
    // The runtime class passes to the clone, the user data does not: a pointer set on the source
    // says nothing about another object.
    EkzObject* lClone = lMadeFirst->Clone(EkzObject::eReferenceClone);
    ASSERT_NE(lClone, nullptr);
    EXPECT_TRUE(lClone->GetRuntimeClassId() == lPlug);
    EXPECT_EQ(lClone->GetUserDataPtr(7), nullptr);
    lClone->Destroy();
    lBare->Destroy();
    lDataFirst->Destroy();
    lMadeFirst->Destroy();
    mManager->Internal_UnregisterEkzClass(lPlug);
}

TEST_F(EkzObjectTest, AnObjectMadeFromAnotherReferencesIt)
{
    T* lSource = T::Create(*mManager, "Source");
    lSource->Weight.Set(3.0);
    lSource->SetObjectFlags(EkzObject::eSelected, true);
    EXPECT_FALSE(lSource->IsAReferenceTo());
    EXPECT_EQ(lSource->GetReferenceTo(), nullptr);

    // Given a source, the new object takes over its flags, the selected bit among them, but keeps
    // the name it was given.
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
    // The clone is constructed like any later instance, with nothing forced. Forced defaults would
    // hide the source's values behind 1.5.
    EXPECT_EQ(T::sForceSets, (std::vector<bool>{true, false}));

    lClone->Destroy();
    lSource->Destroy();
    EXPECT_FALSE(ClassRoot().Valid());
}

TEST_F(EkzObjectTest, AnObjectOfAClassWithoutRecordKeepsAPageOfItsOwn)
{
    T::Unregister(*mManager);
    // With the class unregistered the factory has nothing to look the id up in, so Allocate is
    // called directly.
    T* lObject = static_cast<T*>(T::Allocate(*mManager, "Loose", nullptr));
    ASSERT_NE(lObject, nullptr);
    // There is no class page to inherit from. The defaults are therefore forced onto the object's
    // own page, which is an instance of no other page.
    EXPECT_EQ(T::sForceSets, (std::vector<bool>{true}));
    EXPECT_FALSE(lObject->GetClassRootProperty().IsValid());
    EXPECT_EQ(lObject->RootProperty.GetPropertyHandle().GetPage()->GetInstanceOf(), nullptr);
    EXPECT_EQ(lObject->Weight.Get(), 1.5);
    lObject->Weight.Set(2.0);
    EXPECT_EQ(lObject->Weight.Get(), 2.0);
    // Its page goes with it: the fixture checks that nothing is left.
    lObject->Destroy();
    // Puts back the registration this test took away, once the loose object is gone, so the
    // fixture's teardown finds the class as it does after other tests.
    T::Register(*mManager);
}

// The instance that fails is the first one, so the count and the class page begun for it both have
// to be taken back. A page left half built would be inherited by the next instance.
TEST_F(EkzObjectTest, AFailedConstructionGivesEverythingBack)
{
    T::sFailConstruction = true;
    EXPECT_THROW(T::Create(*mManager, "Broken"), std::bad_alloc);
    EXPECT_EQ(T::ClassId.GetInstanceRef(), 0);
    EXPECT_FALSE(ClassRoot().Valid());

    // The switch is static; left on, it would make constructions in later tests fail as well.
    T::sFailConstruction = false;
    T* lObject = T::Create(*mManager, "Sound");
    EXPECT_EQ(lObject->Weight.Get(), 1.5);
    lObject->Destroy();
}

TEST_F(EkzObjectTest, AValueSetIsAnnouncedToTheObjectsHandlers)
{
    T* lObject = T::Create(*mManager, "A");
    std::vector<EkzProperty> lSeen;
    // Made with EkzNew and handed over by reference: the object takes charge of the handler, so it
    // cannot be a local variable here.
    lObject->AddListener(*EkzNew<ChangeRecorder>(&lSeen));

    lObject->Weight.Set(2.0);
    // Reading is not a change: the list still has the single entry made by the set before it.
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
    // The qualified call passes over T's override and asks the base class directly. It is a
    // question and not a set, so the list of changes does not grow.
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
    // The mode is a static switch that outlives the object. Left on, it would change how later
    // objects are destroyed.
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
    const int lFixedContent = lScene->RootProperty.GetSrcObjectCount();
    ASSERT_TRUE(lScene->RootProperty.ConnectSrcObject(lObject));
    EXPECT_EQ(lObject->GetScene(), lScene);
    // The document was linked before the scene and answers first, though the scene would do as
    // well. GetScene passes over it because it is no scene.
    EXPECT_EQ(lObject->GetDocument(), lDocument);

    // Destroying an object undoes its links.
    lDocument->Destroy();
    // With the first destination gone, the scene is the next document in line.
    EXPECT_EQ(lObject->GetDocument(), lScene);
    lObject->Destroy();
    EXPECT_EQ(lScene->RootProperty.GetSrcObjectCount(), lFixedContent);
    lScene->Destroy();
}

TEST_F(EkzObjectTest, UniqueIdsFollowEachOtherAcrossManagers)
{
    T* lFirst = Make("First");
    T* lSecond = Make("Second");
    // Exactly one apart, which holds because no other object is made between the two.
    EXPECT_EQ(lSecond->GetUniqueID(), lFirst->GetUniqueID() + 1);

    // Ids are never handed out again, whatever the manager.
    const EkzUInt64 lGone = lSecond->GetUniqueID();
    lSecond->Destroy();
    EkzManager* lOther = EkzManager::Create();
    T* lThird = static_cast<T*>(lOther->CreateNewObjectFromClassId(T::ClassId, "Third", nullptr, nullptr));
    ASSERT_NE(lThird, nullptr);
    // Only greater is asked for, because making the second manager may itself use up ids. lFourth,
    // made directly after lThird, has to be exactly one more, although its manager is another one.
    EXPECT_GT(lThird->GetUniqueID(), lGone);
    T* lFourth = Make("Fourth");
    EXPECT_EQ(lFourth->GetUniqueID(), lThird->GetUniqueID() + 1);
    EXPECT_EQ(lThird->GetEkzManager(), lOther);
    lThird->Destroy();
    lOther->Destroy();
    lFourth->Destroy();
    lFirst->Destroy();

    // An object made while another is made takes the id after it.
    EkzDocument* lDocument = MakeDocument("Doc");
    ASSERT_NE(lDocument->GetDocumentInfo(), nullptr);
    // The document takes its id before it makes its info object: with N for the document, the info
    // has N + 1 and the next object N + 2.
    EXPECT_EQ(lDocument->GetDocumentInfo()->GetUniqueID(), lDocument->GetUniqueID() + 1);
    T* lAfter = Make("After");
    EXPECT_EQ(lAfter->GetUniqueID(), lDocument->GetUniqueID() + 2);
    lAfter->Destroy();
    lDocument->Destroy();
}

TEST_F(EkzObjectTest, TheCreateFormsGoThroughTheFactory)
{
    // The casts choose between the manager form and the container form; a bare nullptr would fit
    // both.
    EXPECT_EQ(EkzObject::Create(static_cast<EkzManager*>(nullptr), "A"), nullptr);
    EXPECT_EQ(EkzObject::Create(static_cast<EkzObject*>(nullptr), "A"), nullptr);

    EkzObject* lPlain = EkzObject::Create(mManager, "Plain");
    ASSERT_NE(lPlain, nullptr);
    EXPECT_TRUE(lPlain->GetClassId() == EkzObject::ClassId);
    EXPECT_TRUE(lPlain->GetRuntimeClassId() == EkzObject::ClassId);
    EXPECT_FALSE(lPlain->IsRuntimePlug());
    EXPECT_EQ(lPlain->GetAllObjectFlags(), 37u);
    // A new object starts with one lock on its content. The first unload gives that lock up, so a
    // test need not lock by hand.
    EXPECT_TRUE(lPlain->ContentIsLocked());
    EXPECT_STREQ(lPlain->GetName(), "Plain");

    // With a container, the new object is one of its sources.
    EkzObject* lInside = EkzObject::Create(lPlain, "Inside");
    ASSERT_NE(lInside, nullptr);
    EXPECT_EQ(lPlain->RootProperty.GetSrcObjectCount(), 1);
    EXPECT_EQ(lPlain->RootProperty.GetSrcObject(0), lInside);
    EXPECT_EQ(lInside->GetEkzManager(), mManager);
    lInside->Destroy();
    lPlain->Destroy();

    // A document is registered as one; destroying it unregisters it.
    const int lDocuments = mManager->GetDocumentCount();
    EkzDocument* lDocument = MakeDocument("Doc");
    ASSERT_NE(lDocument, nullptr);
    EXPECT_EQ(mManager->GetDocumentCount(), lDocuments + 1);
    // New documents are added at the end, so the old count is the index of this one.
    EXPECT_EQ(mManager->GetDocument(lDocuments), lDocument);
    lDocument->Destroy();
    EXPECT_EQ(mManager->GetDocumentCount(), lDocuments);
    // Objects destroyed by hand are not destroyed a second time by the manager (the sanitizer
    // build sees it): Clear and the manager's destruction find nothing of them.
    mManager->Clear();
}

TEST_F(EkzObjectTest, AnObjectMadeAsAPlugInClassKnowsIt)
{
    EkzClassId lPlug =
        mManager->Internal_RegisterEkzClass("EkzTestObjectPlug", T::ClassId, &T::Allocate, "Plug", "Plugged");
    // The prefix is kept in the class record, so objects made through this id answer with it and
    // plain T objects do not.
    lPlug.SetObjectTypePrefix("Plug::");
    T* lPlain = Make("Plain");
    EXPECT_FALSE(lPlain->IsRuntimePlug());
    EXPECT_STREQ(lPlain->GetTypeName(), "");
    EXPECT_EQ(lPlain->GetNameSpacePrefix(), "");

    T* lPlugged = static_cast<T*>(mManager->CreateNewObjectFromClassId(lPlug, "Plugged", nullptr, nullptr));
    ASSERT_NE(lPlugged, nullptr);
    EXPECT_TRUE(lPlugged->GetClassId() == T::ClassId);
    EXPECT_TRUE(lPlugged->GetRuntimeClassId() == lPlug);
    EXPECT_TRUE(lPlugged->IsRuntimePlug());
    // Type name and prefix come from the runtime class.
    EXPECT_STREQ(lPlugged->GetTypeName(), "Plugged");
    EXPECT_EQ(lPlugged->GetNameSpacePrefix(), "Plug::");
    // "Plugged" is the object's name here, which happens to be the same text as the type name
    // above; the prefix of the runtime class is put before it.
    EXPECT_EQ(lPlugged->GetNameWithNameSpacePrefix(), "Plug::Plugged");
    EXPECT_EQ(lPlugged->GetTypeFlags().GetCount(), 0);

    lPlugged->Destroy();
    lPlain->Destroy();
    mManager->Internal_UnregisterEkzClass(lPlug);
}

TEST_F(EkzObjectTest, DestroyingAnObjectDestroysTheSourcesItOwns)
{
    // For an owner without a rule of its own, the recursive flag decides.
    T* lOwner = Make("Owner");
    T* lSource = Make("Source", lOwner);
    T* lDeeper = Make("Deeper", lSource);
    ASSERT_EQ(Alive(), 3);
    // Without the flag the owner goes alone. Its source loses the link to it but keeps its own
    // source, so 3 objects become 2.
    lOwner->Destroy(false);
    EXPECT_EQ(Alive(), 2);
    EXPECT_EQ(lSource->RootProperty.GetDstObjectCount(), 0);
    EXPECT_EQ(lSource->RootProperty.GetSrcObject(0), lDeeper);

    lOwner = Make("Owner");
    lOwner->RootProperty.ConnectSrcObject(lSource);
    T* lSecond = Make("Second", lOwner);
    // The flag is carried down the levels: the new owner, lSource, lDeeper below it and lSecond
    // go, four objects in all.
    lOwner->Destroy(true);
    EXPECT_EQ(Alive(), 0);

    // A scene owns all its sources.
    EkzScene* lScene = static_cast<EkzScene*>(
        mManager->CreateNewObjectFromClassId(EkzScene::ClassId, "Scene", nullptr, nullptr));
    ASSERT_NE(lScene, nullptr);
    lSource = Make("Source", lScene);
    lSecond = Make("Second", lScene);
    ASSERT_EQ(Alive(), 2);
    (void)lSecond;
    // The flag is false and both sources still go, because the scene's own rule outweighs it. The
    // count was 2 with the scene alive, since it takes in T objects only.
    lScene->Destroy(false);
    EXPECT_EQ(Alive(), 0);
}

TEST_F(EkzObjectTest, ObjectsOwningEachOtherAreDestroyedOnce)
{
    // Each is a source of the other: destroying one recursively must not come back to it.
    T* lA = Make("A");
    T* lB = Make("B", lA);
    ASSERT_TRUE(lB->RootProperty.ConnectSrcObject(lA));
    T* lC = Make("C", lB);
    // The links now form two loops, A with B and B with C. The walk from A thus meets its starting
    // point again and also an object it reached on the way.
    ASSERT_TRUE(lC->RootProperty.ConnectSrcObject(lB));
    ASSERT_EQ(Alive(), 3);
    // An object has to be marked as going before its sources are visited. Otherwise A would reach
    // B, B would come back to A, and the walk would not end.
    lA->Destroy(true);
    EXPECT_EQ(Alive(), 0);
}

TEST_F(EkzObjectTest, TheWipeModeLeavesTheSourcesAlone)
{
    T* lOwner = Make("Owner");
    T* lSource = Make("Source", lOwner);
    T* lOther = Make("Other", lSource);
    EkzObject::SetWipeMode(true);
    // Recursion is asked for and still one object goes, from 3 to 2: in wipe mode the sources are
    // not visited.
    lOwner->Destroy(true);
    EXPECT_EQ(Alive(), 2);
    // Nothing is undone: the partners are left to the same teardown.
    lSource->Destroy(true);
    EXPECT_EQ(Alive(), 1);
    // The last object still has a link to a destroyed one. It has to go while the mode is on,
    // because an ordinary destruction would follow that link.
    lOther->Destroy();
    EkzObject::SetWipeMode(false);
}

TEST_F(EkzObjectTest, ADeepCloneIsAnIndependentCopy)
{
    T* lSource = Make("Source");
    // Gives the source a current name that differs from the initial one, and a namespace, so that
    // the clone must carry three different texts.
    lSource->SetName("Current");
    lSource->SetNameSpace("ns");
    lSource->Weight.Set(3.0);
    lSource->Title.Set(EkzString("titled"));
    lSource->Child.Set(9);
    std::vector<EkzProperty> lSourceChanges;
    lSource->AddListener(*EkzNew<ChangeRecorder>(&lSourceChanges));

    T* lContainer = Make("Container");
    // The container is passed on, so the clone becomes one of its sources although the original
    // was in none.
    T* lClone = static_cast<T*>(lSource->Clone(EkzObject::eDeepClone, lContainer));
    ASSERT_NE(lClone, nullptr);
    EXPECT_NE(lClone, lSource);
    EXPECT_FALSE(lClone->IsAReferenceTo());
    EXPECT_EQ(lContainer->RootProperty.GetSrcObject(0), lClone);
    // The whole name record comes along.
    EXPECT_STREQ(lClone->GetName(), "Current");
    EXPECT_STREQ(lClone->GetInitialName(), "Source");
    EXPECT_EQ(lClone->GetNameSpaceOnly(), "ns");
    EXPECT_EQ(lClone->Weight.Get(), 3.0);
    EXPECT_EQ(lClone->Title.Get(), "titled");
    EXPECT_EQ(lClone->Child.Get(), 9);
    EXPECT_TRUE(*lClone == *lSource);

    // Independent of the source afterwards, and without the source's handlers.
    lSourceChanges.clear();
    lSource->Weight.Set(4.0);
    EXPECT_EQ(lClone->Weight.Get(), 3.0);
    lClone->Weight.Set(5.0);
    // One entry, for the source's own change to 4.0. A handler taken along by the clone would have
    // added a second one for 5.0.
    EXPECT_EQ(lSourceChanges.size(), 1u);
    EXPECT_TRUE(*lClone != *lSource);

    // Other clone types make nothing.
    EXPECT_EQ(lSource->Clone(static_cast<EkzObject::ECloneType>(2)), nullptr);
    // The source, the clone and the container: the refused clone left no object behind.
    EXPECT_EQ(Alive(), 3);

    lClone->Destroy();
    lContainer->Destroy();
    lSource->Destroy();
}

TEST_F(EkzObjectTest, AReferenceCloneFollowsItsSource)
{
    T* lSource = Make("Source");
    lSource->Weight.Set(3.0);
    EXPECT_FALSE(lSource->IsReferencedBy());
    EXPECT_EQ(lSource->GetReferencedByCount(), 0);

    T* lClone = static_cast<T*>(lSource->Clone(EkzObject::eReferenceClone));
    ASSERT_NE(lClone, nullptr);
    EXPECT_TRUE(lClone->IsAReferenceTo());
    EXPECT_EQ(lClone->GetReferenceTo(), lSource);
    EXPECT_STREQ(lClone->GetName(), "Source");
    EXPECT_EQ(lClone->Weight.Get(), 3.0);
    // The copied values equal the inherited ones: nothing of the clone's own hides the source.
    lSource->Weight.Set(6.0);
    EXPECT_EQ(lClone->Weight.Get(), 6.0);

    T* lSecond = static_cast<T*>(lSource->Clone(EkzObject::eReferenceClone));
    EXPECT_TRUE(lSource->IsReferencedBy());
    EXPECT_EQ(lSource->GetReferencedByCount(), 2);
    EkzArray<EkzObject*> lList;
    lList.Add(lSource);
    // The list is added to and not replaced. The answer 3 takes in the entry that was there before
    // the two clones.
    EXPECT_EQ(lSource->GetReferencedBy(lList), 3);
    EXPECT_EQ(lList[0], lSource);
    // The order of the clones is left open, but the form with an index must agree with whatever
    // order the list shows.
    EXPECT_TRUE((lList[1] == lClone && lList[2] == lSecond) || (lList[1] == lSecond && lList[2] == lClone));
    EXPECT_TRUE(lSource->GetReferencedBy(0) == lList[1]);
    EXPECT_TRUE(lSource->GetReferencedBy(1) == lList[2]);
    // With two clones the valid indexes are 0 and 1; anything outside gives null.
    EXPECT_EQ(lSource->GetReferencedBy(2), nullptr);
    EXPECT_EQ(lSource->GetReferencedBy(-1), nullptr);
    EXPECT_EQ(lClone->GetReferencedBy(0), nullptr);

    // The clones go before the source whose values they read.
    lSecond->Destroy();
    lClone->Destroy();
    EXPECT_FALSE(lSource->IsReferencedBy());
    lSource->Destroy();
}

TEST_F(EkzObjectTest, CopyTakesNamesAndPropertiesButNoReferences)
{
    T* lSource = Make("Source");
    lSource->SetName("Now");
    lSource->Weight.Set(2.5);
    lSource->Shade.Set(T::eDark);
    // Properties of the object's own, one nested, and an object reference.
    EkzProperty lExtra = EkzProperty::Create(lSource, EkzDoubleDT, "Extra");
    double lValue = 8.0;
    lExtra.Set(&lValue, eEkzDouble);
    EkzProperty lNested = EkzProperty::Create(lExtra, EkzStringDT, "Nested");
    const EkzString lText("deep");
    lNested.Set(&lText, eEkzString);
    EkzProperty lLink = EkzProperty::Create(lSource, EkzReferenceDT, "Link");
    T* lLinked = Make("Linked");
    lLink.ConnectSrcObject(lLinked);

    T* lTarget = Make("Target");
    // Copy gives back the target itself, in the manner of an assignment.
    EXPECT_EQ(&lTarget->Copy(*lSource), lTarget);
    EXPECT_STREQ(lTarget->GetName(), "Now");
    EXPECT_STREQ(lTarget->GetInitialName(), "Source");
    EXPECT_EQ(lTarget->Weight.Get(), 2.5);
    EXPECT_EQ(lTarget->Shade.Get(), T::eDark);
    EkzProperty lCopied = lTarget->RootProperty.Find("Extra");
    ASSERT_TRUE(lCopied.IsValid());
    double lRead = 0.0;
    EXPECT_TRUE(lCopied.Get(&lRead, eEkzDouble));
    EXPECT_EQ(lRead, 8.0);
    EkzString lReadText;
    EXPECT_TRUE(lCopied.Find("Nested").Get(&lReadText, eEkzString));
    EXPECT_EQ(lReadText, "deep");
    EXPECT_FALSE(lTarget->RootProperty.Find("Link").IsValid());
    // The class gives 7 properties to each. The source adds Extra, Nested and Link and has 10; the
    // target gets the first two and has 9.
    EXPECT_EQ(lTarget->GetFlatPropertyCount(), lSource->GetFlatPropertyCount() - 1);

    // Copying onto itself, or from another class, changes nothing.
    EXPECT_FALSE(lTarget->Copyable(*lTarget));
    EkzContentObject* lOther = EkzContentObject::Create(lTarget, "Other");
    ASSERT_NE(lOther, nullptr);
    EXPECT_FALSE(lTarget->Copyable(*lOther));
    // The name is changed so that a copy wrongly let through would show in the target's name.
    lOther->SetName("Changed");
    lTarget->Copy(*lOther);
    EXPECT_STREQ(lTarget->GetName(), "Now");
    // Taking the names from itself must not clear them first: the object would lose the text it is
    // about to read.
    lTarget->Copy(*lTarget);
    EXPECT_STREQ(lTarget->GetName(), "Now");
    EXPECT_TRUE(lTarget->Copyable(*lSource));

    lOther->Destroy();
    lTarget->Destroy();
    lLinked->Destroy();
    lSource->Destroy();
}

TEST_F(EkzObjectTest, CopyTakesChildrenMadeAfterLaterSiblings)
{
    // The children are made after every top-level property, and in reverse order: none follows
    // its parent directly.
    T* lSource = Make("Source");
    const char* const kNames[] = {"First", "Second", "Third"};
    EkzProperty lParents[3];
    for (int i = 0; i < 3; ++i)
        lParents[i] = EkzProperty::Create(lSource, EkzDoubleDT, kNames[i]);
    for (int i = 0; i < 3; ++i)
    {
        // The parents are visited from the back: Third gets 10, Second 11 and First 12. The loop
        // that reads them back uses the same 2 - i, so its expected value is again 10 + i.
        EkzProperty lChild = EkzProperty::Create(lParents[2 - i], EkzIntDT, "Late");
        const int lValue = 10 + i;
        lChild.Set(&lValue, eEkzInt);
        EkzProperty lGrandchild = EkzProperty::Create(lChild, EkzIntDT, "Later");
        lGrandchild.Set(&lValue, eEkzInt);
    }

    T* lTarget = Make("Target");
    lTarget->Copy(*lSource);
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(kNames[2 - i]);
        const EkzProperty lChild = lTarget->RootProperty.Find(kNames[2 - i]).Find("Late");
        int lRead = 0;
        EXPECT_TRUE(lChild.Get(&lRead, eEkzInt));
        EXPECT_EQ(lRead, 10 + i);
        // Set back so that a failed read of the grandchild cannot pass with the child's value,
        // which is the same number.
        lRead = 0;
        EXPECT_TRUE(lChild.Find("Later").Get(&lRead, eEkzInt));
        EXPECT_EQ(lRead, 10 + i);
    }
    EXPECT_EQ(lTarget->GetFlatPropertyCount(), lSource->GetFlatPropertyCount());
    lTarget->Destroy();
    lSource->Destroy();
}

TEST_F(EkzObjectTest, CopyKeepsNestedPropertiesMadeOutOfOrder)
{
    // Children of two compounds made in turns, a grandchild last: each list keeps its order.
    T* lSource = Make("Source");
    EkzProperty lFirst = EkzProperty::Create(lSource, EkzDoubleDT, "First");
    EkzProperty lSecond = EkzProperty::Create(lSource, EkzDoubleDT, "Second");
    const char* const kNames[] = {"a", "b", "c", "d"};
    int lValue = 0;
    for (const char* lName : kNames)
    {
        // The values run from 1 to 8 across both parents: First gets 1, 3, 5, 7 and Second 2, 4,
        // 6, 8. A child put under the wrong parent thus shows a wrong number as well.
        for (EkzProperty* lParent : {&lFirst, &lSecond})
        {
            EkzProperty lChild = EkzProperty::Create(*lParent, EkzIntDT, lName);
            ++lValue;
            lChild.Set(&lValue, eEkzInt);
        }
    }
    EkzProperty lDeep = EkzProperty::Create(lFirst.Find("b"), EkzIntDT, "deep");
    const int lDeepValue = 42;
    lDeep.Set(&lDeepValue, eEkzInt);

    T* lTarget = Make("Target");
    lTarget->Copy(*lSource);
    for (const char* lParentName : {"First", "Second"})
    {
        const EkzProperty lFrom = lSource->RootProperty.Find(lParentName);
        const EkzProperty lTo = lTarget->RootProperty.Find(lParentName);
        ASSERT_TRUE(lTo.IsValid()) << lParentName;
        // Walks both sibling lists in step, because finding children by name would not notice a
        // changed order. The loop ends with the source's list, so the check after it makes sure
        // the target has no child left over.
        EkzPropertyHandle lToChild = lTo.GetPropertyHandle().GetChild();
        for (EkzPropertyHandle lFromChild = lFrom.GetPropertyHandle().GetChild(); lFromChild.Valid();
             lFromChild = lFromChild.GetSibling(), lToChild = lToChild.GetSibling())
        {
            ASSERT_TRUE(lToChild.Valid()) << lParentName;
            const EkzProperty lA(lFromChild);
            const EkzProperty lB(lToChild);
            EXPECT_STREQ(lB.GetName().Buffer(), lA.GetName().Buffer()) << lParentName;
            // The two start values differ, so two failed reads cannot pass as equal.
            int lExpected = -1;
            int lRead = -2;
            EXPECT_TRUE(lA.Get(&lExpected, eEkzInt));
            EXPECT_TRUE(lB.Get(&lRead, eEkzInt));
            EXPECT_EQ(lRead, lExpected) << lParentName << " " << lA.GetName().Buffer();
        }
        EXPECT_FALSE(lToChild.Valid()) << lParentName;
    }
    int lRead = 0;
    // The path goes down one level at each bar: the top-level First, its child b and the child
    // below that.
    EXPECT_TRUE(lTarget->RootProperty.FindHierarchical("First|b|deep").Get(&lRead, eEkzInt));
    EXPECT_EQ(lRead, 42);
    EXPECT_EQ(lTarget->GetFlatPropertyCount(), lSource->GetFlatPropertyCount());

    lTarget->Destroy();
    lSource->Destroy();
}

TEST_F(EkzObjectTest, ResettingPropertiesGivesBackTheClassDefaults)
{
    T* lObject = Make("A");
    lObject->Weight.Set(7.0);
    lObject->Title.Set(EkzString("changed"));
    // Zeros are values like others: they count as set on the object and have to give way to 1, 2,
    // 3.
    lObject->Offset.Set(EkzDouble3(0.0, 0.0, 0.0));
    lObject->Grandchild.Set(2.0);
    EkzProperty lExtra = EkzProperty::Create(lObject, EkzIntDT, "Extra");
    const int lValue = 5;
    lExtra.Set(&lValue, eEkzInt);

    lObject->ResetProperties();
    EXPECT_EQ(lObject->Weight.Get(), 1.5);
    EXPECT_EQ(lObject->Title.Get(), "untitled");
    EXPECT_EQ(lObject->Offset.Get(), EkzDouble3(1.0, 2.0, 3.0));
    EXPECT_EQ(lObject->Grandchild.Get(), 0.5);
    // The defaults are inherited again, not copies of them.
    EXPECT_EQ(lObject->Weight.GetValueInheritType(), EkzPropertyFlags::eInherit);
    // A property the class does not have keeps its value.
    int lRead = 0;
    EXPECT_TRUE(lExtra.Get(&lRead, eEkzInt));
    EXPECT_EQ(lRead, 5);
    lObject->Destroy();
}

TEST_F(EkzObjectTest, ResettingAnUntouchedObjectLeavesItReadingTheClassPage)
{
    T* lFirst = Make("A");
    T* lObject = Make("B");
    const EkzPropertyPage* lPage = lObject->RootProperty.GetPropertyHandle().GetPage();
    // No local entries means that the object's page holds nothing and all its values are read
    // through the class page. That is the state the reset must not disturb.
    ASSERT_FALSE(lPage->HasLocalEntries());
    lObject->ResetProperties();
    // Nothing was copied onto the object: it still follows the class page, even where that
    // changes later.
    EXPECT_FALSE(lPage->HasLocalEntries());
    EXPECT_EQ(lObject->Weight.GetValueInheritType(), EkzPropertyFlags::eInherit);
    EXPECT_EQ(lObject->GetFlatPropertyCount(), lFirst->GetFlatPropertyCount());
    EXPECT_TRUE(*lObject == *lFirst);
    const double lChanged = 9.0;
    // Changing the class page is what tells inheriting from copying: a default copied onto the
    // object would still read 1.5.
    ClassRoot().Find("Weight").Set(&lChanged, eEkzDouble);
    EXPECT_EQ(lObject->Weight.Get(), 9.0);

    // A value of its own is given back as before.
    lObject->Grandchild.Set(2.0);
    lObject->ResetProperties();
    EXPECT_EQ(lObject->Grandchild.Get(), 0.5);
    // A reset goes to what the class page holds now, 9.0, and not back to the default of 1.5 it
    // was built with.
    EXPECT_EQ(lObject->Weight.Get(), 9.0);
    lObject->Destroy();
    lFirst->Destroy();
}

TEST_F(EkzObjectTest, EqualityComparesClassesPropertiesAndValues)
{
    T* lA = Make("A");
    T* lB = Make("B");
    // The count goes through all levels and takes in inherited properties: Weight, Title, Offset,
    // Shade, Compound, Child and Grandchild.
    EXPECT_EQ(lA->GetFlatPropertyCount(), 7);
    // Names do not count; compounds hold no value and compare by presence.
    EXPECT_TRUE(*lA == *lA);
    EXPECT_TRUE(*lA == *lB);
    EXPECT_FALSE(*lA != *lB);

    lB->Grandchild.Set(0.25);
    EXPECT_FALSE(*lA == *lB);
    EXPECT_TRUE(*lA != *lB);
    // Now lB holds 0.5 itself while lA inherits it. The comparison looks at the value and not at
    // where it is kept.
    lB->Grandchild.Set(0.5);
    EXPECT_TRUE(*lA == *lB);

    // Object references are no values.
    EkzProperty lLinkA = EkzProperty::Create(lA, EkzReferenceDT, "Link");
    EkzProperty lLinkB = EkzProperty::Create(lB, EkzReferenceDT, "Link");
    // Both objects have a Link but one of them is connected; the pair still compares equal.
    lLinkA.ConnectSrcObject(lB);
    EXPECT_TRUE(*lA == *lB);

    // The same number of properties under other names is not equal.
    EkzProperty::Create(lA, EkzDoubleDT, "Left");
    // Here the counts already differ, 9 against 8. Once Right is added both have 9, and the names
    // have to decide.
    EXPECT_FALSE(*lA == *lB);
    EkzProperty::Create(lB, EkzDoubleDT, "Right");
    EXPECT_EQ(lA->GetFlatPropertyCount(), lB->GetFlatPropertyCount());
    EXPECT_FALSE(*lA == *lB);

    // Never equal across classes.
    EkzContentObject* lOther = EkzContentObject::Create(lA, "Other");
    EXPECT_FALSE(*lA == *lOther);
    EXPECT_TRUE(*lOther == *lOther);

    lOther->Destroy();
    lB->Destroy();
    lA->Destroy();
}

TEST_F(EkzObjectTest, WipingConnectionsEmptiesTheRootProperty)
{
    T* lObject = Make("A");
    T* lSource = Make("Source", lObject);
    T* lContainer = Make("Container");
    lContainer->RootProperty.ConnectSrcObject(lObject);
    ASSERT_EQ(lObject->RootProperty.GetSrcObjectCount(), 1);
    ASSERT_EQ(lObject->RootProperty.GetDstObjectCount(), 1);
    // Empties the lists of this object alone and tells nobody at the other end.
    lObject->WipeAllConnections();
    EXPECT_EQ(lObject->RootProperty.GetSrcObjectCount(), 0);
    EXPECT_EQ(lObject->RootProperty.GetDstObjectCount(), 0);
    // The partners still list their ends: like the manager's teardown, take them down at once.
    EkzObject::SetWipeMode(true);
    lContainer->Destroy();
    lSource->Destroy();
    lObject->Destroy();
    EkzObject::SetWipeMode(false);
}

TEST_F(EkzObjectTest, SelectionIsAFlag)
{
    T* lObject = Make("A");
    EXPECT_FALSE(lObject->GetSelected());
    lObject->SetSelected(true);
    EXPECT_TRUE(lObject->GetSelected());
    EXPECT_EQ(lObject->GetAllObjectFlags(), 37u | 8u);
    lObject->SetSelected(false);
    EXPECT_EQ(lObject->GetAllObjectFlags(), 37u);
    lObject->Destroy();
}

TEST_F(EkzObjectTest, NameSpacesAndPrefixes)
{
    T* lObject = Make("Cube");
    EXPECT_EQ(lObject->GetNameOnly(), "Cube");
    EXPECT_EQ(lObject->GetNameSpaceOnly(), "");
    EXPECT_EQ(lObject->GetNameWithoutNameSpacePrefix(), "Cube");

    lObject->SetName("ns:Cube");
    lObject->SetNameSpace("ns");
    // The namespace is taken off because the name begins with it: "ns:Cube" with "ns" gives
    // "Cube". The full name is left as it was.
    EXPECT_EQ(lObject->GetNameOnly(), "Cube");
    EXPECT_EQ(lObject->GetNameSpaceOnly(), "ns");
    EXPECT_STREQ(lObject->GetName(), "ns:Cube");
    // A prefix ends in a double colon. The single one here belongs to the namespace, so nothing is
    // removed.
    EXPECT_EQ(lObject->GetNameWithoutNameSpacePrefix(), "ns:Cube");

    // A name that does not hold its namespace keeps every character.
    lObject->SetName("Cube");
    EXPECT_EQ(lObject->GetNameOnly(), "Cube");

    lObject->SetNameSpace("a:b");
    EkzArray<EkzString*> lParts = lObject->GetNameSpaceArray(':');
    ASSERT_EQ(lParts.GetCount(), 2);
    EXPECT_EQ(*lParts[0], "b");
    EXPECT_EQ(*lParts[1], "a");
    // The strings in the array belong to the caller, who has to delete each one; the fixture would
    // notice any left over.
    for (int i = 0; i < lParts.GetCount(); ++i)
        EkzDelete(lParts[i]);

    // The object-type prefix of the class, here the node class's.
    EkzClassId lNodeLike = mManager->Internal_RegisterEkzClass("EkzTestModel", T::ClassId, &T::Allocate);
    lNodeLike.SetObjectTypePrefix("Model::");
    T* lModel = static_cast<T*>(mManager->CreateNewObjectFromClassId(lNodeLike, "Arm", nullptr, nullptr));
    EXPECT_EQ(lModel->GetNameSpacePrefix(), "Model::");
    EXPECT_EQ(lModel->GetNameWithNameSpacePrefix(), "Model::Arm");
    lModel->Destroy();
    mManager->Internal_UnregisterEkzClass(lNodeLike);
    lObject->Destroy();

    struct Case
    {
        const char* mName;
        // What RemovePrefix gives, the part behind the last colon, be it single or double.
        const char* mRemoved;
        // What StripPrefix gives, the part behind the first double colon, or the whole name when
        // there is none. "Model::Geometry::Arm" becomes "Geometry::Arm", and "a:b:c" stays whole.
        const char* mStripped;
    };
    const Case lCases[] = {
        {"Model::Arm", "Arm", "Arm"},
        {"Arm", "Arm", "Arm"},
        {"ns:Model::Arm", "Arm", "Arm"},
        {"Model::Geometry::Arm", "Arm", "Geometry::Arm"},
        {"a:b:c", "c", "a:b:c"},
        {"Arm:", "", "Arm:"},
        {"::", "", ""},
        {"", "", ""},
    };
    for (const Case& lCase : lCases)
    {
        EXPECT_EQ(EkzObject::RemovePrefix(lCase.mName), lCase.mRemoved) << lCase.mName;
        EXPECT_EQ(EkzObject::StripPrefix(lCase.mName), lCase.mStripped) << lCase.mName;
        // The overload taking a string object works on a named variable, so that the last check
        // can show it was not changed.
        EkzString lName(lCase.mName);
        EXPECT_EQ(EkzObject::StripPrefix(lName), lCase.mStripped) << lCase.mName;
        EXPECT_EQ(lName, lCase.mName);
    }
    EXPECT_EQ(EkzObject::RemovePrefix(nullptr), "");
    EXPECT_EQ(EkzObject::StripPrefix(static_cast<const char*>(nullptr)), "");
}

TEST_F(EkzObjectTest, UserDataKeepsOnePointerPerId)
{
    T* lObject = Make("A");
    int lFirst = 0;
    int lSecond = 0;
    EXPECT_EQ(lObject->GetUserDataPtr(1), nullptr);
    lObject->SetUserDataPtr(1, &lFirst);
    // An id with all 64 bits set is an ordinary id, so the store cannot use that value to mark an
    // empty entry.
    lObject->SetUserDataPtr(0xFFFFFFFFFFFFFFFFull, &lSecond);
    // A second pointer under the same id replaces the first. The pointers lead to locals of this
    // test, so the object must not try to free them.
    lObject->SetUserDataPtr(1, &lSecond);
    EXPECT_EQ(lObject->GetUserDataPtr(1), &lSecond);
    EXPECT_EQ(lObject->GetUserDataPtr(0xFFFFFFFFFFFFFFFFull), &lSecond);
    EXPECT_EQ(lObject->GetUserDataPtr(2), nullptr);
    // Setting null keeps the entry, which answers null.
    lObject->SetUserDataPtr(1, nullptr);
    EXPECT_EQ(lObject->GetUserDataPtr(1), nullptr);
    // Thirty more ids, 10 to 39, make the store grow. Entries from before must still be found
    // afterwards.
    for (EkzUInt64 lId = 10; lId < 40; ++lId)
        lObject->SetUserDataPtr(lId, &lFirst);
    EXPECT_EQ(lObject->GetUserDataPtr(39), &lFirst);
    EXPECT_EQ(lObject->GetUserDataPtr(0xFFFFFFFFFFFFFFFFull), &lSecond);
    // The block goes with the object: the fixture checks that nothing is left.
    lObject->Destroy();
}

// An object already in the document, linked again, hands the document to those of its sources
// that have none, wherever they stand among sources that have one.
TEST_F(EkzObjectTest, AnObjectLinkedAgainPassesItsDocumentToTheSourcesWithoutOne)
{
    EkzDocument* lDocument = MakeDocument("Doc");
    ASSERT_NE(lDocument, nullptr);
    T* lMember = Make("Member", lDocument);
    T* lPart = Make("Part", lMember);
    // Links asked for from the source end bring no document.
    T* lLoose = Make("Loose");
    // The member has four sources in the end: Part with a document, Loose without, OtherPart with
    // and OtherLoose without. A walk that stopped at the first source with a document would miss
    // the rest.
    ASSERT_TRUE(lLoose->RootProperty.ConnectDstObject(lMember));
    T* lOtherPart = Make("OtherPart", lMember);
    T* lOtherLoose = Make("OtherLoose");
    ASSERT_TRUE(lOtherLoose->RootProperty.ConnectDstObject(lMember));
    ASSERT_EQ(lLoose->GetDocument(), nullptr);
    ASSERT_EQ(lOtherLoose->GetDocument(), nullptr);

    T* lHolder = Make("Holder", lDocument);
    // The member has its document already and gains none by this link. Its sources must be visited
    // all the same, since two of them still lack one.
    ASSERT_TRUE(lHolder->RootProperty.ConnectSrcObject(lMember));
    EXPECT_EQ(lPart->GetDocument(), lDocument);
    EXPECT_EQ(lLoose->GetDocument(), lDocument);
    EXPECT_EQ(lOtherPart->GetDocument(), lDocument);
    EXPECT_EQ(lOtherLoose->GetDocument(), lDocument);
}

TEST_F(EkzObjectTest, AnObjectJoinsTheDocumentOfWhatItIsPutIn)
{
    EkzDocument* lDocument = MakeDocument("Doc");
    ASSERT_NE(lDocument, nullptr);
    // Made in the document, and made in something that belongs to it.
    T* lMember = Make("Member", lDocument);
    EXPECT_EQ(lMember->GetDocument(), lDocument);
    T* lPart = Make("Part", lMember);
    EXPECT_EQ(lPart->GetDocument(), lDocument);

    // A group put into the document brings along its sources and the sources of its properties.
    T* lGroup = Make("Group");
    T* lChild = Make("Child", lGroup);
    T* lGrandChild = Make("GrandChild", lChild);
    T* lDriver = Make("Driver");
    // The driver hangs on the Weight property and not on the root, so a walk over root sources
    // alone would pass it by.
    ASSERT_TRUE(lGroup->Weight.ConnectSrcObject(lDriver));
    ASSERT_EQ(lChild->GetDocument(), nullptr);
    ASSERT_TRUE(lDocument->RootProperty.ConnectSrcObject(lGroup));
    EXPECT_EQ(lGroup->GetDocument(), lDocument);
    EXPECT_EQ(lChild->GetDocument(), lDocument);
    EXPECT_EQ(lGrandChild->GetDocument(), lDocument);
    EXPECT_EQ(lDriver->GetDocument(), lDocument);

    // A link asked for from the source end brings nothing.
    T* lLoose = Make("Loose");
    ASSERT_TRUE(lLoose->RootProperty.ConnectDstObject(lMember));
    EXPECT_EQ(lLoose->GetDocument(), nullptr);

    // An object never moves to another document this way.
    EkzDocument* lOther = MakeDocument("Other");
    T* lOtherMember = Make("OtherMember", lOther);
    ASSERT_TRUE(lOtherMember->RootProperty.ConnectSrcObject(lPart));
    EXPECT_EQ(lPart->GetDocument(), lDocument);
    // One document among the destinations shows that the second was not quietly added beside the
    // first.
    EXPECT_EQ(lPart->RootProperty.GetDstObjectCount(EkzCriteria::ObjectType(EkzDocument::ClassId)), 1);
    // Asking directly does not replace a document either: the object has to leave the old one
    // first, which the null below does.
    lPart->SetDocument(lOther);
    EXPECT_EQ(lPart->GetDocument(), lDocument);

    // Null leaves the document; nothing else is undone.
    lPart->SetDocument(nullptr);
    EXPECT_EQ(lPart->GetDocument(), nullptr);
    // What remains are the member it was made in and the other member that took it later; the link
    // to the document alone is gone.
    EXPECT_EQ(lPart->RootProperty.GetDstObjectCount(), 2);
    lPart->SetDocument(lOther);
    EXPECT_EQ(lPart->GetDocument(), lOther);
    // A document is never its own.
    lOther->SetDocument(lOther);
    EXPECT_EQ(lOther->GetDocument(), nullptr);

    // Leaves the whole web of links to the manager, so the objects need not be taken down by hand
    // in a fitting order.
    mManager->Clear();
    EXPECT_EQ(Alive(), 0);
}

TEST_F(EkzObjectTest, TheRootDocumentIsTheOutermostOne)
{
    EkzDocument* lOuter = MakeDocument("Outer");
    EkzDocument* lInner = MakeDocument("Inner", lOuter);
    T* lObject = Make("A", lInner);
    EXPECT_EQ(lInner->GetDocument(), lOuter);
    EXPECT_EQ(lObject->GetDocument(), lInner);
    // Climbs from document to document, here from Inner to Outer, until one is in no other.
    EXPECT_EQ(lObject->GetRootDocument(), lOuter);
    EXPECT_EQ(lInner->GetRootDocument(), lOuter);
    // The outermost document answers with itself, although GetDocument does not name a document as
    // its own. An object in no document has no root at all.
    EXPECT_EQ(lOuter->GetRootDocument(), lOuter);
    T* lLoose = Make("Loose");
    EXPECT_EQ(lLoose->GetRootDocument(), nullptr);

    // A library is a document; a scene is one too.
    EkzLibrary* lLibrary = static_cast<EkzLibrary*>(
        mManager->CreateNewObjectFromClassId(EkzLibrary::ClassId, "Lib", nullptr, nullptr));
    ASSERT_TRUE(lLibrary->RootProperty.ConnectSrcObject(lLoose));
    EXPECT_EQ(lLoose->GetParentLibrary(), lLibrary);
    EXPECT_EQ(lLoose->GetDocument(), lLibrary);
    EXPECT_EQ(lLoose->GetScene(), nullptr);
    EXPECT_EQ(lObject->GetParentLibrary(), nullptr);

    // Documents containing each other have no root, and asking does not hang.
    ASSERT_TRUE(lInner->RootProperty.ConnectSrcObject(lOuter));
    // Inner and Outer name each other now, so a climb without a guard would go round for ever. The
    // answer is null and not either of the two.
    EXPECT_EQ(lOuter->GetDocument(), lInner);
    EXPECT_EQ(lObject->GetRootDocument(), nullptr);
    EXPECT_EQ(lOuter->GetRootDocument(), nullptr);

    mManager->Clear();
}

TEST_F(EkzObjectTest, ImplementationsAreDestinationsAndTheDefaultIsOneOfThem)
{
    T* lObject = Make("Shader");
    EkzImplementation* lFirst = MakeImplementation("HLSL first");
    EkzImplementation* lSecond = MakeImplementation("CGFX second");
    EkzImplementation* lThird = MakeImplementation("HLSL third");
    ASSERT_TRUE(lFirst && lSecond && lThird);
    EXPECT_FALSE(lObject->AddImplementation(nullptr));
    EXPECT_EQ(lObject->GetImplementationCount(), 0);
    // The link runs from the object to the implementation: the object is the source, and its
    // implementations are counted among its destinations. That is why the container below has to
    // be sorted out by class.
    EXPECT_TRUE(lObject->AddImplementation(lFirst));
    EXPECT_TRUE(lObject->AddImplementation(lSecond));
    EXPECT_TRUE(lObject->AddImplementation(lThird));
    // Other destinations are no implementations.
    T* lContainer = Make("Container");
    lContainer->RootProperty.ConnectSrcObject(lObject);

    EXPECT_EQ(lObject->GetImplementationCount(), 3);
    EXPECT_EQ(lObject->GetImplementation(1), lSecond);
    EXPECT_EQ(lObject->GetImplementation(3), nullptr);
    EXPECT_EQ(lObject->GetImplementation(-1), nullptr);
    const PrefixFilter lHlsl("HLSL");
    EXPECT_EQ(lObject->GetImplementationCount(&lHlsl), 2);
    EXPECT_EQ(lObject->GetImplementation(0, &lHlsl), lFirst);
    // The index counts accepted implementations only: the third one stands at 2 without the filter
    // and at 1 with it.
    EXPECT_EQ(lObject->GetImplementation(1, &lHlsl), lThird);
    EXPECT_EQ(lObject->GetImplementation(2, &lHlsl), nullptr);
    const EkzImplementationFilter lAny;
    EXPECT_EQ(lObject->GetImplementationCount(&lAny), 3);

    // Only a connected implementation becomes the default.
    EkzImplementation* lStranger = MakeImplementation("HLSL stranger");
    // The name would pass the filter, but there is no link, so the request is dropped without a
    // word and the object still has no default.
    lObject->SetDefaultImplementation(lStranger);
    EXPECT_FALSE(lObject->HasDefaultImplementation());
    lObject->SetDefaultImplementation(lSecond);
    EXPECT_TRUE(lObject->HasDefaultImplementation());
    EXPECT_EQ(lObject->GetDefaultImplementation(), lSecond);
    // Removing the link also clears the default, which would otherwise name an implementation the
    // object no longer has.
    EXPECT_TRUE(lObject->RemoveImplementation(lSecond));
    EXPECT_FALSE(lObject->HasDefaultImplementation());
    EXPECT_EQ(lObject->GetImplementationCount(), 2);
    EXPECT_FALSE(lObject->RemoveImplementation(nullptr));

    // A default implementation destroyed elsewhere is forgotten, not left dangling.
    lObject->SetDefaultImplementation(lThird);
    // Destroyed directly, without RemoveImplementation, so the object has to learn of it through
    // the link that goes.
    lThird->Destroy();
    EXPECT_FALSE(lObject->HasDefaultImplementation());
    EXPECT_EQ(lObject->GetDefaultImplementation(), nullptr);
    EXPECT_EQ(lObject->GetImplementationCount(), 1);

    lStranger->Destroy();
    lSecond->Destroy();
    lFirst->Destroy();
    lContainer->Destroy();
    lObject->Destroy();
}

TEST_F(EkzObjectTest, ContentNeedsADocumentWithAPeripheral)
{
    T* lLoose = Make("Loose");
    EXPECT_EQ(lLoose->GetPeripheral(), nullptr);
    // An unload answers 0 when the content stays, 1 when it goes and 2 when it had gone before. A
    // load uses the same numbers: 0 for failure, 1 for content brought back and 2 for content that
    // was there already.
    EXPECT_EQ(lLoose->ContentUnload(), 0);
    EXPECT_EQ(lLoose->ContentLoad(), 0);
    EXPECT_TRUE(lLoose->ContentIsLoaded());

    EkzDocument* lDocument = MakeDocument("Doc");
    T* lMember = Make("Member", lDocument);
    EXPECT_EQ(lMember->GetPeripheral(), nullptr);
    EXPECT_EQ(lMember->ContentUnload(), 0);

    // The null peripheral takes the content and never gives it back.
    lDocument->SetPeripheral(NULL_PERIPHERAL);
    ASSERT_NE(NULL_PERIPHERAL, nullptr);
    EXPECT_EQ(lMember->GetPeripheral(), NULL_PERIPHERAL);
    // A new object, whose first lock is untouched; lMember has already been through an unload.
    T* lFresh = Make("Fresh", lDocument);
    EXPECT_TRUE(lFresh->ContentIsLocked());
    EXPECT_EQ(lFresh->ContentUnload(), 1);
    EXPECT_FALSE(lFresh->ContentIsLocked());
    EXPECT_FALSE(lFresh->ContentIsLoaded());
    // 37 less the 32 for loaded content.
    EXPECT_EQ(lFresh->GetAllObjectFlags(), 5u);
    EXPECT_EQ(lFresh->ContentUnload(), 2);
    // The unload answered 1, but nothing was kept, so there is nothing to bring back and the
    // object stays unloaded.
    EXPECT_EQ(lFresh->ContentLoad(), 0);
    EXPECT_FALSE(lFresh->ContentIsLoaded());

    mManager->Clear();
}

TEST_F(EkzObjectTest, ContentGoesToTheTemporaryFileAndComesBack)
{
    ASSERT_NE(TMPFILE_PERIPHERAL, nullptr);
    EkzDocument* lDocument = MakeDocument("Doc");
    lDocument->SetPeripheral(TMPFILE_PERIPHERAL);
    EkzContentObject* lObject = EkzContentObject::Create(lDocument, "Heavy");
    ASSERT_NE(lObject, nullptr);
    lObject->mContent = "bulky content";

    // A lock held by someone else keeps the content in memory.
    lObject->ContentIncrementLockCount();
    EXPECT_EQ(lObject->ContentUnload(), 0);
    EXPECT_TRUE(lObject->ContentIsLoaded());
    EXPECT_EQ(lObject->mClears, 0);
    EXPECT_EQ(lObject->ContentUnload(), 1);
    EXPECT_FALSE(lObject->ContentIsLoaded());
    EXPECT_EQ(lObject->mClears, 1);
    EXPECT_EQ(lObject->mContent, "");

    // The text was cleared from memory, so finding it again shows that it came from the file. The
    // load also takes a new lock.
    EXPECT_EQ(lObject->ContentLoad(), 1);
    EXPECT_EQ(lObject->mContent, "bulky content");
    EXPECT_TRUE(lObject->ContentIsLoaded());
    EXPECT_TRUE(lObject->ContentIsLocked());
    // Loading again only locks once more: two unloads are needed.
    EXPECT_EQ(lObject->ContentLoad(), 2);
    EXPECT_EQ(lObject->ContentUnload(), 0);
    EXPECT_EQ(lObject->ContentUnload(), 1);
    // No lock is left at this point. One decrement too many must leave the object unlocked, not
    // wrap round to a huge count.
    lObject->ContentDecrementLockCount();
    EXPECT_FALSE(lObject->ContentIsLocked());
    EXPECT_EQ(lObject->ContentLoad(), 1);

    // A refused write keeps the content where it is.
    lObject->mRefuseWrite = true;
    // The last lock is given up here, so the refused write alone is what keeps the content. The
    // clears stay at 2, from the two unloads that went through.
    EXPECT_EQ(lObject->ContentUnload(), 0);
    EXPECT_TRUE(lObject->ContentIsLoaded());
    EXPECT_EQ(lObject->mContent, "bulky content");
    EXPECT_EQ(lObject->mClears, 2);

    mManager->Clear();
}

namespace
{
// Parks the block of one object when it is freed and hands it out to the next request of its
// size, so that a new object is made at the address of a destroyed one.
struct AddressReuse
{
    // The address to catch, set by the test. Free empties it again, so one block is caught and
    // later ones pass through.
    static inline void* sWatched = nullptr;
    // Holds at most one block. It is neither freed nor in use while it stands here, so whoever
    // sets up the reuse must free it if no request comes for it.
    static inline void* sParked = nullptr;
    static inline size_t sSize = 0;
    // The handlers that were in place before. They must be stored before Malloc and Free are
    // installed, because anything not caught is passed on to them.
    static inline EkzMallocProc sMalloc = nullptr;
    static inline EkzFreeProc sFree = nullptr;

    static void* Malloc(size_t pSize)
    {
        // Asks for the exact size. A smaller request would fit too, but it would use up the block
        // before the new object asks for it.
        if (sParked && pSize == sSize)
        {
            void* lBlock = sParked;
            sParked = nullptr;
            return lBlock;
        }
        return sMalloc(pSize);
    }
    static void Free(void* pBlock)
    {
        // The null test matters once sWatched is empty: freeing null would otherwise count as a
        // match.
        if (pBlock && pBlock == sWatched)
        {
            sWatched = nullptr;
            sParked = pBlock;
            return;
        }
        sFree(pBlock);
    }
};
} // namespace

TEST_F(EkzObjectTest, ANewObjectAtADestroyedObjectsAddressFindsNoContent)
{
    ASSERT_NE(TMPFILE_PERIPHERAL, nullptr);
    TempFilePeripheral* lPeripheral = static_cast<TempFilePeripheral*>(TMPFILE_PERIPHERAL);
    EkzDocument* lDocument = MakeDocument("Doc");
    lDocument->SetPeripheral(TMPFILE_PERIPHERAL);
    EkzContentObject* lDead = EkzContentObject::Create(lDocument, "Dead");
    lDead->mContent = "secret of the dead";
    ASSERT_EQ(lDead->ContentUnload(), 1);
    // The record written by the unload is what a later object at the same address could wrongly
    // find.
    ASSERT_EQ(lPeripheral->GetRecordCount(), 1);

    AddressReuse::sMalloc = EkzGetMallocHandler();
    AddressReuse::sFree = EkzGetFreeHandler();
    AddressReuse::sWatched = lDead;
    AddressReuse::sSize = sizeof(EkzContentObject);
    EkzSetMallocHandler(AddressReuse::Malloc);
    EkzSetFreeHandler(AddressReuse::Free);
    // Kept for comparison alone; the object itself may not be used once it is destroyed.
    void* const lAddress = lDead;
    lDead->Destroy();
    // The record went with its object.
    EXPECT_EQ(lPeripheral->GetRecordCount(), 0);
    EkzContentObject* lNew = EkzContentObject::Create(lDocument, "New");
    // The old handlers come back before the next ASSERT, since a failing one leaves the test at
    // once and would keep these installed.
    EkzSetMallocHandler(AddressReuse::sMalloc);
    EkzSetFreeHandler(AddressReuse::sFree);
    AddressReuse::sWatched = nullptr;
    // If no request took the parked block, it is freed here with the original handler. The address
    // check below then fails, but nothing leaks.
    if (AddressReuse::sParked)
    {
        AddressReuse::sFree(AddressReuse::sParked);
        AddressReuse::sParked = nullptr;
    }
    // The rest rests on this: at another address, finding no content would prove nothing.
    ASSERT_EQ(static_cast<void*>(lNew), lAddress);

    EXPECT_FALSE(TMPFILE_PERIPHERAL->LoadContentOf(lNew));
    // With the flag set, a load would count the content as present and merely lock it. Cleared,
    // the load has to ask the peripheral.
    lNew->SetObjectFlags(EkzObject::eContentLoaded, false);
    EXPECT_EQ(lNew->ContentLoad(), 0);
    EXPECT_EQ(lNew->mContent, "");

    // The record of an object outside any document goes too: it may have left after unloading.
    EkzContentObject* lLeaving = EkzContentObject::Create(lDocument, "Leaving");
    ASSERT_EQ(lLeaving->ContentUnload(), 1);
    ASSERT_EQ(lPeripheral->GetRecordCount(), 1);
    // The object finds its peripheral through its document. Once it has left, that way is closed,
    // and the destruction must get at the record by another.
    lLeaving->SetDocument(nullptr);
    lLeaving->Destroy();
    EXPECT_EQ(lPeripheral->GetRecordCount(), 0);

    mManager->Clear();
}

TEST_F(EkzObjectTest, MessagesGoToTheManagersEmitter)
{
    T* lObject = Make("A");
    MessageCounter lCounter;
    // The listener is a local variable and the emitter outlives it, so it has to be removed before
    // the test ends.
    mManager->GetMessageEmitter().AddListener(lCounter);
    lObject->EmitMessage(EkzMessage::Create());
    // A null message is allowed and reaches no count: 1 stands for the real one.
    lObject->EmitMessage(nullptr);
    EXPECT_EQ(lCounter.mCount, 1);
    mManager->GetMessageEmitter().RemoveListener(lCounter);

    // Without a translation the default answers, and the id without a default.
    EXPECT_STREQ(lObject->Localize("some.id", "Default text"), "Default text");
    EXPECT_STREQ(lObject->Localize("some.id"), "some.id");
    lObject->Destroy();
}

TEST_F(EkzObjectTest, TheUrlIsAPropertyOfTheObjectsThatHaveOne)
{
    T* lPlain = Make("Plain");
    EXPECT_FALSE(lPlain->SetUrl("file:///x.ekz"));
    EXPECT_EQ(lPlain->GetUrl(), "");
    // The refused SetUrl must not have made the property on the way.
    EXPECT_FALSE(lPlain->RootProperty.Find("Url").IsValid());

    EkzContentObject* lLinked = EkzContentObject::Create(lPlain, "Linked");
    EXPECT_EQ(lLinked->GetUrl(), "");
    EXPECT_TRUE(lLinked->SetUrl("file:///x.ekz"));
    EXPECT_EQ(lLinked->GetUrl(), "file:///x.ekz");
    EXPECT_EQ(lLinked->Url.Get(), "file:///x.ekz");
    EXPECT_STREQ(lLinked->GetTypeName(), "ContentKind");
    lLinked->Destroy();
    lPlain->Destroy();
}

TEST_F(EkzObjectTest, ObjectsRefusingTheDocumentDoNotPassItOn)
{
    // The fixture does not know this class, so the test registers it, and unregisters it at the
    // end.
    EkzLonerObject::ClassId =
        mManager->Internal_RegisterEkzClass("EkzLonerObject", EkzObject::ClassId, &EkzLonerObject::Allocate);
    // Two loners, each a source of the other, below a group that joins a document.
    T* lGroup = Make("Group");
    EkzObject* lFirst =
        mManager->CreateNewObjectFromClassId(EkzLonerObject::ClassId, "First", lGroup, nullptr);
    EkzObject* lSecond =
        mManager->CreateNewObjectFromClassId(EkzLonerObject::ClassId, "Second", lFirst, nullptr);
    // First and Second are now sources of each other. Neither takes the document, so neither would
    // be marked as done, and a walk that went on through them would circle without end.
    ASSERT_TRUE(lSecond->RootProperty.ConnectSrcObject(lFirst));
    T* lBehind = Make("Behind", lSecond);

    EkzDocument* lDocument = MakeDocument("Doc");
    ASSERT_TRUE(lDocument->RootProperty.ConnectSrcObject(lGroup));
    EXPECT_EQ(lGroup->GetDocument(), lDocument);
    // The walk stops at the first refusal: Second is not reached through it, nor is Behind, which
    // would have accepted the document itself.
    EXPECT_EQ(lFirst->GetDocument(), nullptr);
    EXPECT_EQ(lSecond->GetDocument(), nullptr);
    EXPECT_EQ(lBehind->GetDocument(), nullptr);

    // Objects of the class go before its record is taken away.
    mManager->Clear();
    mManager->Internal_UnregisterEkzClass(EkzLonerObject::ClassId);
    EkzLonerObject::ClassId = EkzClassId();
}

namespace
{
// Has the form AtEnd expects. The pointer is handed through as it is, so the count goes up in the
// test's own variable.
void MarkCalled(void* pCalls)
{
    ++*static_cast<int*>(pCalls);
}
} // namespace

TEST_F(EkzObjectTest, AnObjectInUseGoesWhenTheOutermostUseEndsAndOthersAtOnce)
{
    bool lUsedGone = false;
    bool lOtherGone = false;
    int lCalls = 0;
    T* lUsed = Make("used");
    T* lOther = Make("other");
    // The probe is destroyed with its object and sets the flag then, which shows the moment an
    // object really goes.
    lUsed->AddListener(*EkzNew<DestructionProbe>(&lUsedGone));
    lOther->AddListener(*EkzNew<DestructionProbe>(&lOtherGone));
    {
        const EkzObject::InUseScope lOuter(lUsed);
        {
            // A second use of the same object. Its end must not carry out the waiting destruction,
            // because the outer use still counts on the object; asking for it twice must still
            // destroy it once.
            const EkzObject::InUseScope lInner(lUsed);
            lUsed->Destroy();
            lUsed->Destroy();
            // Not in use itself, so it goes at once, even though another object's use is open.
            lOther->Destroy();
            EXPECT_TRUE(lOtherGone);
        }
        EXPECT_FALSE(lUsedGone);
        EXPECT_STREQ(lUsed->GetName(), "used");
        // A call left to the end runs once, after the objects went.
        EXPECT_TRUE(EkzObject::InUseScope::AtEnd(&MarkCalled, &lCalls));
        EXPECT_TRUE(EkzObject::InUseScope::AtEnd(&MarkCalled, &lCalls));
    }
    EXPECT_TRUE(lUsedGone);
    EXPECT_EQ(lCalls, 1);
    // Outside any use nothing waits.
    EXPECT_FALSE(EkzObject::InUseScope::AtEnd(&MarkCalled, &lCalls));
    EXPECT_FALSE(EkzObject::InUseScope::DeferManagerDestroy(mManager));
}

namespace
{
typedef EkzTestObject::Notice Notice;
// A set that goes through shows as a request followed by a set. A request alone means the value
// was left as it was.
const EkzObject::EPropertyNotifyType kRequest = EkzObject::ePropertySetRequest;
const EkzObject::EPropertyNotifyType kSet = EkzObject::ePropertySet;
const EkzObject::EPropertyNotifyType kGet = EkzObject::ePropertyGet;

// Tells a value held by the object from an inherited one. Reading cannot do that, since both may
// give the same number.
bool Modified(const EkzProperty& pProperty)
{
    return pProperty.Modified();
}
} // namespace

TEST_F(EkzObjectTest, CopyBetweenInstancesSetsWhatEitherHoldsInTheOrderOfTheTree)
{
    T* lSource = Make("Source");
    lSource->Weight.Set(3.0);
    lSource->Child.Set(7);
    T* lTarget = Make("Target");
    lTarget->Weight.Set(9.0);
    lTarget->Title.Set(EkzString("mine"));
    lTarget->Grandchild.Set(2.0);
    // The sets above have filled both logs; emptied, they show what Copy does and nothing else.
    lSource->mNotices.clear();
    lTarget->mNotices.clear();

    lTarget->Copy(*lSource);
    // Nothing else is read or set.
    EXPECT_EQ(lSource->mNotices, (std::vector<Notice>{{kGet, "Weight"},
                                                      {kGet, "Title"},
                                                      {kGet, "Compound|Child"},
                                                      {kGet, "Compound|Child|Grandchild"}}));
    EXPECT_EQ(lTarget->mNotices, (std::vector<Notice>{{kRequest, "Weight"},
                                                      {kSet, "Weight"},
                                                      {kRequest, "Title"},
                                                      {kSet, "Title"},
                                                      {kRequest, "Compound|Child"},
                                                      {kSet, "Compound|Child"},
                                                      {kRequest, "Compound|Child|Grandchild"},
                                                      {kSet, "Compound|Child|Grandchild"}}));
    EXPECT_EQ(lTarget->Weight.Get(), 3.0);
    EXPECT_EQ(lTarget->Child.Get(), 7);
    EXPECT_TRUE(*lTarget == *lSource);
    // What only the target held goes back to the class's value, inherited again.
    EXPECT_EQ(lTarget->Title.Get(), "untitled");
    EXPECT_EQ(lTarget->Grandchild.Get(), 0.5);
    EXPECT_FALSE(Modified(lTarget->Title));
    EXPECT_FALSE(Modified(lTarget->Grandchild));
    EXPECT_TRUE(Modified(lTarget->Child));

    // Class properties made later: a child of the compound after a later top-level property.
    EkzProperty lClassRoot(ClassRoot());
    EkzProperty lLast = EkzProperty::Create(lClassRoot, EkzDoubleDT, "Last");
    EkzProperty lLate = EkzProperty::Create(lClassRoot.Find("Compound"), EkzIntDT, "Late");
    // Late has the higher id but stands earlier in the tree, below Compound. An order by id would
    // therefore differ from the one expected below.
    ASSERT_LT(lLast.GetPropertyHandle().GetId(), lLate.GetPropertyHandle().GetId());
    const double lTwo = 2.0;
    const int lFive = 5;
    ASSERT_TRUE(lSource->RootProperty.Find("Last").Set(&lTwo, eEkzDouble));
    ASSERT_TRUE(lSource->RootProperty.FindHierarchical("Compound|Late").Set(&lFive, eEkzInt));
    T* lSecond = Make("Second");
    lSecond->mNotices.clear();
    lSecond->Copy(*lSource);
    // Neither the source nor the new target holds Title or Grandchild, so both are missing here.
    // Last comes at the end despite its lower id.
    EXPECT_EQ(lSecond->mNotices, (std::vector<Notice>{{kRequest, "Weight"},
                                                      {kSet, "Weight"},
                                                      {kRequest, "Compound|Child"},
                                                      {kSet, "Compound|Child"},
                                                      {kRequest, "Compound|Late"},
                                                      {kSet, "Compound|Late"},
                                                      {kRequest, "Last"},
                                                      {kSet, "Last"}}));
    EXPECT_TRUE(*lSecond == *lSource);

    lSecond->Destroy();
    lTarget->Destroy();
    lSource->Destroy();
}

TEST_F(EkzObjectTest, ResettingALinkedObjectSetsOnlyWhatItHoldsItself)
{
    T* lObject = Make("Object");
    T* lOwner = Make("Owner");
    // A link onto the object gives its page an entry at the root, which holds no value.
    EkzProperty lLink = EkzProperty::Create(lOwner, EkzReferenceDT, "Link");
    ASSERT_TRUE(lLink.ConnectSrcObject(lObject));
    lObject->Weight.Set(7.0);
    lObject->Grandchild.Set(2.0);
    EkzProperty lChild = lObject->Child;
    // Gives Child an entry on the object's own page that holds a flag and no value, so a reset has
    // nothing to set back there.
    lChild.ModifyFlag(EkzPropertyFlags::eHidden, true);
    lObject->mNotices.clear();
    lOwner->mNotices.clear();

    lObject->ResetProperties();
    // In the order of the tree; an entry holding only flags is asked for and left as it is.
    EXPECT_EQ(lObject->mNotices, (std::vector<Notice>{{kRequest, "Weight"},
                                                      {kSet, "Weight"},
                                                      {kRequest, "Compound|Child"},
                                                      {kRequest, "Compound|Child|Grandchild"},
                                                      {kSet, "Compound|Child|Grandchild"}}));
    // The reset stays on its own object: the one at the other end of the link hears nothing.
    EXPECT_TRUE(lOwner->mNotices.empty());
    EXPECT_EQ(lObject->Weight.Get(), 1.5);
    EXPECT_EQ(lObject->Grandchild.Get(), 0.5);
    EXPECT_FALSE(Modified(lObject->Weight));
    EXPECT_FALSE(Modified(lObject->Grandchild));
    // The flag survives because a reset is about values; the link does too.
    EXPECT_TRUE(lChild.GetFlag(EkzPropertyFlags::eHidden));
    EXPECT_EQ(lLink.GetSrcObject(), lObject);
    T* lFresh = Make("Fresh");
    EXPECT_TRUE(*lObject == *lFresh);

    // A class value changed later is read again, not copied.
    const double lChanged = 9.0;
    ClassRoot().Find("Weight").Set(&lChanged, eEkzDouble);
    EXPECT_EQ(lObject->Weight.Get(), 9.0);

    lFresh->Destroy();
    lOwner->Destroy();
    lObject->Destroy();
}

TEST_F(EkzObjectTest, CopyReadsTheClassPageAsItIsAtTheTime)
{
    T* lSource = Make("Source");
    T* lFirst = Make("First");
    lFirst->Copy(*lSource);
    // The source inherits its Weight from the same class page as the target, so the values agree
    // and nothing is stored on the target.
    EXPECT_FALSE(Modified(lFirst->Weight));

    // A class value that is not a number equals nothing, itself included: a copy sets it.
    const double lNaN = std::numeric_limits<double>::quiet_NaN();
    ASSERT_TRUE(EkzProperty(ClassRoot()).Find("Weight").Set(&lNaN, eEkzDouble));
    // Source and target now inherit the same NaN. Comparing it with itself gives false, so the
    // copy takes it for a difference and stores it on the target.
    T* lSecond = Make("Second");
    lSecond->Copy(*lSource);
    EXPECT_TRUE(Modified(lSecond->Weight));
    // isnan is needed here for the same reason: an equality check would fail on the right value.
    EXPECT_TRUE(std::isnan(lSecond->Weight.Get()));

    // A number again: the copy leaves the inherited value alone.
    const double lOne = 1.0;
    ASSERT_TRUE(EkzProperty(ClassRoot()).Find("Weight").Set(&lOne, eEkzDouble));
    // A comparison remembered from the time of the NaN would set Weight again. It has to be made
    // afresh against the page as it is now.
    T* lThird = Make("Third");
    lThird->Copy(*lSource);
    EXPECT_FALSE(Modified(lThird->Weight));
    EXPECT_EQ(lThird->Weight.Get(), 1.0);

    lThird->Destroy();
    lSecond->Destroy();
    lFirst->Destroy();
    lSource->Destroy();
}
