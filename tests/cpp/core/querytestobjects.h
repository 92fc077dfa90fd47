/*
 * Gives tests of queries and connections a small class hierarchy and a fixture that owns what they
 * create. SetUp makes a manager, registers the classes with it and stores the returned ids in
 * their static ClassId members, through which Make later creates objects by type. Watchers made by
 * the fixture write to one shared log, so a test can check the order of notifications across
 * several owners. TearDown destroys the objects first and their manager after them.
 */
#ifndef EKZ_TESTS_CORE_QUERYTESTOBJECTS_H
#define EKZ_TESTS_CORE_QUERYTESTOBJECTS_H

#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzobject.h"
#include "ekzsdk/core/ekzproperty.h"
#include "ekzsdk/core/ekzpropertypage.h"
#include "ekzsdk/core/ekzquery.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// One notification as an owner received it.
struct ConnectRecord
{
    std::string mOwner;
    int mType;
    int mDirection;
    // Held by value, while the event only points at its properties, so a record can be compared
    // after the notification has returned.
    EkzProperty mSrc;
    EkzProperty mDst;
};

// Test classes: a node, a mesh derived from it, and a watcher that records every connection
// notification it receives and refuses the kinds it is told to.
class QryNode : public EkzObject
{
public:
    // Set by SetUp from the result of the registration; Make creates through it, so it must be set
    // first.
    static inline EkzClassId ClassId;
    EkzClassId GetClassId() const override { return ClassId; }
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
    {
        return AllocateObject<QryNode>(pManager, pName, pFrom);
    }

protected:
    // The constructor is protected, so objects are made through Allocate; the friendship lets
    // EkzObject's code call the constructor.
    friend class EkzObject;
    QryNode(EkzManager& pManager, const char* pName) : EkzObject(pManager, pName) {}
};

class QryMesh : public QryNode
{
public:
    static inline EkzClassId ClassId;
    EkzClassId GetClassId() const override { return ClassId; }
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
    {
        return AllocateObject<QryMesh>(pManager, pName, pFrom);
    }

protected:
    friend class EkzObject;
    QryMesh(EkzManager& pManager, const char* pName) : QryNode(pManager, pName) {}
};

class QryWatcher : public EkzObject
{
public:
    static inline EkzClassId ClassId;
    EkzClassId GetClassId() const override { return ClassId; }
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
    {
        return AllocateObject<QryWatcher>(pManager, pName, pFrom);
    }

    // Logs, then calls back, then decides: a refused event is therefore in the log as well, and
    // mOnEvent has seen it. What is not refused gets the base class's answer.
    bool ConnectNotify(const EkzConnectEvent& pEvent) override
    {
        if (mLog)
            mLog->push_back({GetName(), pEvent.mType, pEvent.mDirection, *pEvent.mSrc, *pEvent.mDst});
        if (mOnEvent)
            mOnEvent(pEvent);
        if (mRefuse && mRefuse(pEvent))
            return false;
        return EkzObject::ConnectNotify(pEvent);
    }

    // Not owned. Null records nothing; MakeWatcher points it at the fixture's log.
    std::vector<ConnectRecord>* mLog = nullptr;
    // Answers true to refuse an event; left empty, it refuses nothing.
    std::function<bool(const EkzConnectEvent&)> mRefuse;
    std::function<void(const EkzConnectEvent&)> mOnEvent;

protected:
    friend class EkzObject;
    QryWatcher(EkzManager& pManager, const char* pName) : EkzObject(pManager, pName) {}
};

// A manager with the test classes registered, and the objects a test made; everything is
// destroyed at the end, the last manager taking the criteria cache with it.
class QueryObjects : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mManager = EkzManager::Create();
        // QryNode is registered before QryMesh, which passes QryNode::ClassId as its parent.
        QryNode::ClassId = mManager->Internal_RegisterEkzClass("QryNode", EkzObject::ClassId,
                                                               &QryNode::Allocate, nullptr, nullptr);
        QryMesh::ClassId = mManager->Internal_RegisterEkzClass("QryMesh", QryNode::ClassId,
                                                               &QryMesh::Allocate, nullptr, nullptr);
        QryWatcher::ClassId = mManager->Internal_RegisterEkzClass("QryWatcher", EkzObject::ClassId,
                                                                  &QryWatcher::Allocate, nullptr, nullptr);
    }
    void TearDown() override
    {
        // Newest first. A test must not destroy an object from Make itself, or Destroy would be
        // called on it again here.
        for (auto lIt = mObjects.rbegin(); lIt != mObjects.rend(); ++lIt)
            (*lIt)->Destroy();
        mObjects.clear();
        mManager->Destroy();
        EkzCriteria::FreeGlobalCache();
    }

    template <class T> T* Make(const char* pName)
    {
        // The cast is unchecked: it holds because SetUp registers each class with its own
        // Allocate.
        T* lObject = static_cast<T*>(T::ClassId.Create(*mManager, pName, nullptr));
        mObjects.push_back(lObject);
        return lObject;
    }
    QryWatcher* MakeWatcher(const char* pName)
    {
        QryWatcher* lWatcher = Make<QryWatcher>(pName);
        lWatcher->mLog = &mLog;
        return lWatcher;
    }

    // A child property of an object.
    static EkzProperty Child(EkzObject* pObject, const char* pName)
    {
        return EkzProperty::Create(pObject, EkzIntDT, pName);
    }

    EkzManager* mManager = nullptr;
    std::vector<EkzObject*> mObjects;
    std::vector<ConnectRecord> mLog;
};

#endif
