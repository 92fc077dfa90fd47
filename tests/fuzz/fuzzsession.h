#ifndef EKZ_TESTS_FUZZ_FUZZSESSION_H
#define EKZ_TESTS_FUZZ_FUZZSESSION_H

// One manager for the whole run, handed to every input in the same state. A new manager per
// input costs far more than most inputs (the class registry is built and torn down each time),
// and so do the class pages of a scene's fixed objects, rebuilt whenever their last object goes.
// So the session keeps one object of each such class unconnected to anything, and after each
// input takes back everything the input left: its objects and documents, the classes its files
// registered. Whatever else an input changed that is shared (data types, the descriptions of
// kept class pages, the manager's lists), the session is made anew, so that every input starts
// as it would in a process of its own and a crash reproduces from its input alone.
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzobject.h"
#include "ekzsdk/core/ekzpropertypage.h"
#include "ekzsdk/fileio/ekzglobalsettings.h"
#include "ekzsdk/fileio/ekzimporter.h"
#include "ekzsdk/fileio/ekziosettings.h"
#include "ekzsdk/scene/animation/ekzanimcurve.h"
#include "ekzsdk/scene/animation/ekzanimcurvenode.h"
#include "ekzsdk/scene/animation/ekzanimevalclassic.h"
#include "ekzsdk/scene/animation/ekzanimlayer.h"
#include "ekzsdk/scene/animation/ekzanimstack.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekzcamera.h"
#include "ekzsdk/scene/geometry/ekzmarker.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekznull.h"
#include "ekzsdk/scene/geometry/ekzskeleton.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

// The manager's lists as they are; the tests' own access to them.
struct EkzManagerRegistryAccess
{
    static std::vector<EkzObject*> Objects(const EkzManager& pManager)
    {
        EkzObject** lItems = pManager.mObjects.GetArray();
        return std::vector<EkzObject*>(lItems, lItems + pManager.mObjects.GetCount());
    }
    static std::vector<EkzObject*> Documents(const EkzManager& pManager)
    {
        EkzDocument** lItems = pManager.mDocuments.GetArray();
        std::vector<EkzObject*> lList;
        for (int i = 0; i < pManager.mDocuments.GetCount(); ++i)
            lList.push_back(static_cast<EkzObject*>(lItems[i]));
        return lList;
    }
};

class FuzzSession
{
public:
    // Made on first use, destroyed at exit, so that the leak check sees nothing left. A target
    // whose importer needs a settings tree asks for one with its first call: building it costs
    // more than most inputs.
    static FuzzSession& Get(bool pWithSettings = false)
    {
        static FuzzSession sSession(pWithSettings);
        return sSession;
    }

    EkzManager& Manager() { return *mManager; }
    // Null unless asked for; the options a reader writes back are the target's to reset.
    EkzIOSettings* Settings() { return mSettings; }

    // Takes back what the input left; a session that cannot be put back as it was is made anew.
    void EndInput()
    {
        DestroyNew(true);
        DestroyNew(false);
        UnregisterNewClasses();
        if (!AsStarted())
        {
            Stop();
            Start();
        }
    }

private:
    typedef std::pair<EkzObject*, EkzUInt64> Entry;

    explicit FuzzSession(bool pWithSettings) : mWithSettings(pWithSettings) { Start(); }
    ~FuzzSession() { Stop(); }
    FuzzSession(const FuzzSession&) = delete;
    FuzzSession& operator=(const FuzzSession&) = delete;

    void Start()
    {
        mManager = EkzManager::Create();
        mSettings = mWithSettings ? EkzIOSettings::Create(mManager, "IOSRoot") : nullptr;
        MakeKept();
        mObjects = Snapshot(EkzManagerRegistryAccess::Objects(*mManager));
        mDocuments = Snapshot(EkzManagerRegistryAccess::Documents(*mManager));
        // A second object of each class binds its fixed properties from the class page, which
        // from then on counts every change of its descriptions.
        MakeKept();
        EkzScene::Create(mManager, "");
        DestroyNew(true);
        DestroyNew(false);
        mRecords = Records();
        mDataTypes = mManager->GetDataTypeCount();
        mBoundInfoChanges = EkzPropertyPage::GetBoundInfoChangeCount();
    }

    // One object of each class a scene makes, or that the readers make most.
    void MakeKept()
    {
        EkzManager* lManager = mManager;
        EkzNode::Create(lManager, "");
        EkzCamera::Create(lManager, "");
        EkzGlobalSettings::Create(lManager, "");
        EkzAnimEvalClassic::Create(lManager, "");
        EkzImporter::Create(lManager, "");
        EkzAnimStack::Create(lManager, "");
        EkzAnimLayer::Create(lManager, "");
        EkzAnimCurveNode::Create(lManager, "");
        EkzAnimCurve::Create(lManager, "");
        EkzSkeleton::Create(lManager, "");
        EkzMarker::Create(lManager, "");
        EkzNull::Create(lManager, "");
    }

    void Stop()
    {
        mManager->Destroy();
        mManager = nullptr;
        mSettings = nullptr;
    }

    static std::vector<Entry> Snapshot(const std::vector<EkzObject*>& pList)
    {
        std::vector<Entry> lEntries;
        for (EkzObject* lObject : pList)
            lEntries.emplace_back(lObject, lObject->GetUniqueID());
        std::sort(lEntries.begin(), lEntries.end());
        return lEntries;
    }

    static std::vector<EkzClassIdInfo*> Records()
    {
        std::vector<EkzClassIdInfo*> lRecords;
        const EkzSet<EkzClassIdInfo*>& lSet = EkzManager_internal::smClassIdRecords;
        for (EkzSet<EkzClassIdInfo*>::ConstIterator lIt = lSet.Begin(); lIt != lSet.End(); ++lIt)
            lRecords.push_back(lIt->GetKey());
        return lRecords;
    }

    // Destroys the documents (or objects) that were not there when the session started; one may
    // take others with it, so each is looked for again before it goes.
    void DestroyNew(bool pDocuments)
    {
        const std::vector<EkzObject*> lList = pDocuments ? EkzManagerRegistryAccess::Documents(*mManager)
                                                         : EkzManagerRegistryAccess::Objects(*mManager);
        const std::vector<Entry>& lKept = pDocuments ? mDocuments : mObjects;
        std::vector<Entry> lNew;
        for (EkzObject* lObject : lList)
        {
            const Entry lEntry(lObject, lObject->GetUniqueID());
            if (!std::binary_search(lKept.begin(), lKept.end(), lEntry))
                lNew.push_back(lEntry);
        }
        for (const Entry& lEntry : lNew)
        {
            if (mManager->IsLiveObject(lEntry.first, lEntry.second))
                lEntry.first->Destroy();
        }
    }

    // The classes that the input's files registered go; their objects went before them.
    void UnregisterNewClasses()
    {
        const std::vector<EkzClassIdInfo*> lNow = Records();
        if (lNow == mRecords)
            return;
        for (EkzClassIdInfo* lRecord : lNow)
        {
            if (!std::binary_search(mRecords.begin(), mRecords.end(), lRecord))
                mManager->Internal_UnregisterEkzClass(EkzClassId(lRecord));
        }
    }

    bool AsStarted() const
    {
        return Snapshot(EkzManagerRegistryAccess::Objects(*mManager)) == mObjects &&
               Snapshot(EkzManagerRegistryAccess::Documents(*mManager)) == mDocuments && Records() == mRecords &&
               mManager->GetDataTypeCount() == mDataTypes &&
               EkzPropertyPage::GetBoundInfoChangeCount() == mBoundInfoChanges &&
               mManager->GetReferenceCount() == 0 && mManager->GetUserNotification() == nullptr &&
               !EkzObject::GetWipeMode();
    }

    const bool mWithSettings;
    EkzManager* mManager = nullptr;
    EkzIOSettings* mSettings = nullptr;
    std::vector<Entry> mObjects;
    std::vector<Entry> mDocuments;
    std::vector<EkzClassIdInfo*> mRecords;
    int mDataTypes = 0;
    EkzUInt64 mBoundInfoChanges = 0;
};

#endif
