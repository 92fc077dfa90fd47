// The state a version-7 record reads with, and the helpers records share.
#include "ekzsdk/fileio/ekz/internal/ekzreadcontext.h"

#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzobject.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekz/ekzpropertyrecords.h"
#include "ekzsdk/fileio/ekz/ekzreaderekz7.h"
#include "ekzsdk/fileio/ekz/ekzruntimeclass.h"
#include "ekzsdk/fileio/ekziosettings.h"
#include "ekzsdk/fileio/ekzprogress.h"
#include "ekzsdk/scene/constraint/ekzconstraint.h"
#include "ekzsdk/scene/ekzdocument.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekzdeformer.h"
#include "ekzsdk/scene/geometry/ekzgeometry.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekznodeattribute.h"
#include "ekzsdk/utils/ekzscenecheckutility.h"
#include "ekzsdk/utils/ekzusernotification.h"

#include <algorithm>
#include <exception>
#include <new>

// Picks the status from the file name: a null or empty name means no file was opened (eFailure),
// while a named file without its main section counts as corrupted (eInvalidFile).
void ReportNoMainSection(EkzStatus& pStatus, const EkzIO& pFile)
{
    const char* lName = pFile.GetFilename();
    if (!lName || !*lName)
        pStatus.SetCode(EkzStatus::eFailure, "File not opened");
    else
        pStatus.SetCode(EkzStatus::eInvalidFile, "File is corrupted: '%s'", lName);
}

namespace
{
const char* const kExtractFolderOption = "Import|IncludeGrp|EmbedTexture|ExtractFolder";

// Null answers false, so callers can pass an optional reference without testing it first.
bool IsOf(const EkzObject* pObject, const EkzClassId& pClassId)
{
    return pObject && pObject->GetClassId().Is(pClassId);
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Ids

namespace
{
// The table holds ids below this many slots past its entries' count, so that a file cannot make
// it large with a few big ids.
const EkzInt64 kDenseSlack = 65536;
} // namespace

// Answers the table slot for pId, enlarging the table when needed, or null when the id belongs in
// mIdMap: it is negative, too far past the entries held, or already hashed. Growing may move the
// table, so slot pointers obtained earlier must not be kept across a call.
EkzReadIds::Slot* EkzReadIds::GrowDenseSlot(EkzInt64 pId)
{
    if (pId < 0)
        return nullptr;
    if (static_cast<EkzUInt64>(pId) < mDense.size())
        return &mDense[static_cast<size_t>(pId)];
    // The limit follows the entries in use, not the table's size: with none, id 65535 is accepted
    // and 65536 is hashed; with 1000, ids up to 69535 are accepted.
    if (pId >= 4 * static_cast<EkzInt64>(mDenseCount) + kDenseSlack)
        return nullptr;
    // An id the hash already holds stays there.
    if (!mIdMap.empty() && mIdMap.find(pId) != mIdMap.end())
        return nullptr;
    // Ids hashed before that now fall inside the table move into it.
    const size_t lOld = mDense.size();
    // At least doubling keeps ascending ids from copying the table at each step. It can also reach
    // past the limit above: a table of 60000 slots asked for id 60000 grows to 120000 and now
    // covers a hashed id 100000.
    mDense.resize(std::max(static_cast<size_t>(pId) + 1, 2 * lOld));
    for (auto lEntry = mIdMap.begin(); lEntry != mIdMap.end();)
    {
        // Without this move a lookup would find the unused slot of a hashed id and take the id for
        // unknown. Negative ids fail the first test and stay hashed.
        if (lEntry->first >= static_cast<EkzInt64>(lOld) && static_cast<EkzUInt64>(lEntry->first) < mDense.size())
        {
            Slot& lSlot = mDense[static_cast<size_t>(lEntry->first)];
            lSlot.mObject = lEntry->second;
            lSlot.mUsed = true;
            ++mDenseCount;
            lEntry = mIdMap.erase(lEntry);
        }
        else
            ++lEntry;
    }
    return &mDense[static_cast<size_t>(pId)];
}

// The first object registered under an id keeps it, in the table as in the hash, where emplace
// leaves an existing entry alone. A null object still marks its id as used, but gets no entry in
// the object-to-id direction.
void EkzReadIds::AddObjectId(EkzInt64 pId, EkzObject* pObject)
{
    // Mostly an id inside the table already: found without the call.
    Slot* lSlot = pId >= 0 && static_cast<EkzUInt64>(pId) < mDense.size() ? &mDense[static_cast<size_t>(pId)]
                                                                          : GrowDenseSlot(pId);
    if (lSlot)
    {
        if (!lSlot->mUsed)
        {
            lSlot->mObject = pObject;
            lSlot->mUsed = true;
            ++mDenseCount;
        }
    }
    else
        mIdMap.emplace(pId, pObject);
    if (!pObject)
        return;
    // Until a lookup by object is needed, pairs are just appended to a list, which is cheaper than
    // hashing each one; once the map exists it must be kept current directly.
    if (mObjectMapMade)
        mObjectMap.emplace(pObject, pId);
    else
        mEntries.emplace_back(pObject, pId);
}

// Turns the list of pairs into the object-to-id map on first need; later calls return at once.
// Walking the list in order with emplace lets an object registered under two ids keep the first,
// as it would when added straight to the map.
void EkzReadIds::BuildObjectMap()
{
    if (mObjectMapMade)
        return;
    for (const auto& lEntry : mEntries)
        mObjectMap.emplace(lEntry.first, lEntry.second);
    // Swapping with an empty temporary gives the list's memory back, which clear() would not.
    decltype(mEntries)().swap(mEntries);
    mObjectMapMade = true;
}

// Forgets the object in both directions; an object that was not registered is ignored. The first
// removal pays for building the map.
void EkzReadIds::RemoveObjectId(EkzObject* pObject)
{
    BuildObjectMap();
    const auto lRecord = mObjectMap.find(pObject);
    if (lRecord == mObjectMap.end())
        return;
    // Copied because the record it comes from is erased at the end.
    const EkzInt64 lId = lRecord->second;
    const Slot* lFound = DenseSlot(lId);
    if (lFound)
    {
        Slot& lSlot = mDense[static_cast<size_t>(lId)];
        if (lSlot.mUsed)
            --mDenseCount;
        // An emptied slot reads as unused, so the id can be registered again. The table itself
        // does not shrink.
        lSlot = Slot();
    }
    else
        mIdMap.erase(lId);
    mObjectMap.erase(lRecord);
}

// Looks in the hash alone, so an id held by the table is not found here. Null stands both for an
// unknown id and for one registered with a null object.
EkzObject* EkzReadIds::GetHashedObject(EkzInt64 pId) const
{
    const auto lRecord = mIdMap.find(pId);
    return lRecord != mIdMap.end() ? lRecord->second : nullptr;
}

// True also for an id registered with a null object. When the id falls inside the table the slot's
// answer is final, which holds because GrowDenseSlot moves hashed ids out of the range it covers.
bool EkzReadIds::HasId(EkzInt64 pId) const
{
    if (const Slot* lSlot = DenseSlot(pId))
        return lSlot->mUsed;
    return mIdMap.find(pId) != mIdMap.end();
}

// Also returns to collecting pairs in the list, so the next read starts as a new object would.
void EkzReadIds::Clear()
{
    decltype(mDense)().swap(mDense);
    mDenseCount = 0;
    mIdMap.clear();
    decltype(mEntries)().swap(mEntries);
    mObjectMap.clear();
    mObjectMapMade = false;
}

// ---------------------------------------------------------------------------------------------
// The context

EkzReadContext::EkzReadContext(EkzManager& pManager, EkzReader& pReader, EkzStatus& pStatus)
    : mManager(pManager), mReader(pReader), mStatus(pStatus)
{
}

EkzReadContext::~EkzReadContext()
{
    EkzDelete(mCheck);
    mTemplates.Clear();
}

// Needs mScene to be set.
EkzObject* EkzReadContext::GetSceneRoot() const
{
    return mScene->GetRootNode();
}

// ---------------------------------------------------------------------------------------------
// Objects and their properties

EkzObject* EkzReadContext::CreateOrClone(const EkzClassId& pClassId, const EkzString& pName,
                                         EkzObject* pReferenced, bool* pCloned)
{
    // Set first so that each way out, including the fallback to a new object, leaves a defined
    // answer.
    if (pCloned)
        *pCloned = false;
    EkzObject* lObject = nullptr;
    if (IsOf(pReferenced, pClassId))
    {
        // Here the referenced object itself is answered instead of a clone: it keeps its own name
        // and pCloned stays false.
        if (!pReferenced->ContentIsLoaded() && pReferenced->ContentLoad() == 0)
        {
            lObject = pReferenced;
        }
        else if (EkzObject* lClone = pReferenced->Clone(EkzObject::eReferenceClone))
        {
            // The clone's class is tested again; one of another class is destroyed and a new
            // object is made below.
            if (IsOf(lClone, pClassId))
            {
                lClone->SetInitialName(pName.Buffer());
                lClone->SetName(pName.Buffer());
                if (pCloned)
                    *pCloned = true;
                lObject = lClone;
            }
            else
            {
                lClone->Destroy();
            }
        }
    }
    else if (pReferenced)
    {
        // A record cannot take its values from an object of another class: it is read alone.
        if (EkzUserNotification* lNotification = mManager.GetUserNotification())
        {
            lNotification->AddEntry(EkzUserNotification::eFileIONotify, "File IO",
                                    "Warnings met while reading or writing files.",
                                    EkzAccumulatorEntry::eWarning);
            lNotification->AddDetail(EkzUserNotification::eFileIONotify,
                                     EkzString("The object '") + pName + "' refers to '" +
                                         pReferenced->GetName() +
                                         "', an object of another class; it is read without that reference.");
        }
    }
    // Reached without a reference, with one of another class, or when cloning gave nothing usable.
    // Only the class mismatch leaves a warning.
    if (!lObject)
        lObject = mManager.CreateNewObjectFromClassId(pClassId, pName.Buffer());
    return lObject;
}

// Finds the class for the type and subtype, then creates or clones an object of it; null when no
// valid class results. The typed null pointers carry no object: they just select the
// CheckRuntimeClass overload for the base. Any other base takes the general overload.
EkzObject* EkzReadContext::CreateRuntimeObject(const EkzClassId& pBase, const EkzString& pType,
                                               const EkzString& pSubType, const EkzString& pName,
                                               EkzObject* pReferenced)
{
    EkzClassId lClass;
    if (pBase == EkzGeometry::ClassId)
        lClass = CheckRuntimeClass(static_cast<const EkzGeometry*>(nullptr), pType, pSubType, mManager);
    else if (pBase == EkzDeformer::ClassId)
        lClass = CheckRuntimeClass(static_cast<const EkzDeformer*>(nullptr), pType, pSubType, mManager);
    else if (pBase == EkzConstraint::ClassId)
        lClass = CheckRuntimeClass(static_cast<const EkzConstraint*>(nullptr), pType, pSubType, mManager);
    else if (pBase == EkzNodeAttribute::ClassId)
        lClass = CheckRuntimeClass(static_cast<const EkzNodeAttribute*>(nullptr), pType, pSubType, mManager);
    else
        lClass = CheckRuntimeClass(pType, pSubType, mManager);
    return lClass.IsValid() ? CreateOrClone(lClass, pName, pReferenced, nullptr) : nullptr;
}

// Merges the template first and reads the record second, so that the record's values are the last
// ones set. The answer tells whether pValuesSet can be relied on, not whether reading succeeded:
// it is false only when ids were asked for and the open file is version 6.
bool EkzReadContext::MergeAndReadProperties(EkzObject& pObject, std::vector<int>* pValuesSet, int pBlockField)
{
    // The template and the record each open the object's name index when they look names up.
    if (pValuesSet)
        pValuesSet->clear();
    mTemplates.MergeWithTemplate(&pObject, pValuesSet);
    ReadPropertiesAndFlags(pObject, pValuesSet, pBlockField);
    // Version-6 blocks are read without keeping ids.
    return !pValuesSet || !mFile || !mVersion6;
}

// The id is recorded even without a document. A document is not connected to its own root
// property.
void EkzReadContext::Register(EkzDocument* pDocument, EkzInt64 pId, EkzObject* pObject)
{
    if (!pObject)
        return;
    AddObjectId(pId, pObject);
    if (pDocument && pObject != pDocument)
        pDocument->RootProperty.ConnectSrcObject(pObject);
}

// When the field is absent pValues stays as the caller filled it, so defaults can be placed there
// beforehand.
bool EkzReadContext::Read3D(const char* pName, double* pValues) const
{
    if (mFile->FieldGetInstanceCount(pName) <= 0)
        return false;
    mFile->FieldRead3D(pName, pValues, pValues);
    return true;
}

void EkzReadContext::SetCorrupted()
{
    mStatus.SetCode(EkzStatus::eInvalidFile, "File is corrupted: '%s'", mFile ? mFile->GetFilename() : "");
}

void EkzReadContext::ReportCount(const char* pArray)
{
    mStatus.SetCode(EkzStatus::eInvalidParameter, "[LayerElement] Bad number of elements in array (%s)",
                    pArray);
}

// May be null; the option getters below then answer their pDefault.
EkzIOSettings* EkzReadContext::Settings() const
{
    return mReader.GetIOSettings();
}

bool EkzReadContext::GetBoolOption(const char* pPath, bool pDefault) const
{
    return Settings() ? Settings()->GetBoolProp(pPath, pDefault) : pDefault;
}

int EkzReadContext::GetIntOption(const char* pPath, int pDefault) const
{
    return Settings() ? Settings()->GetIntProp(pPath, pDefault) : pDefault;
}

EkzString EkzReadContext::GetStringOption(const char* pPath, const char* pDefault) const
{
    return Settings() ? Settings()->GetStringProp(pPath, pDefault) : EkzString(pDefault);
}

EkzString EkzReadContext::MediaDirectory(bool pCreate) const
{
    if (!mFile)
        return EkzString();
    const EkzString lFolder = GetStringOption(kExtractFolderOption, "");
    // An empty option is passed on as null, meaning that no folder was chosen.
    return mFile->GetMediaDirectory(pCreate, lFolder.IsEmpty() ? nullptr : lFolder.Buffer());
}

// Without a file there is nothing to read and that counts as success. This variant neither steps
// the progress nor collects ids.
bool EkzReadContext::ReadProperties(EkzObject& pObject)
{
    if (!mFile)
        return true;
    if (mVersion6)
        return Ekz6PropertyRecordReader(*mFile, mManager, mStatus).ReadProperties(pObject, true);
    EkzPropertyRecordReader lReader(*mFile, mManager, mStatus);
    lReader.SetTypeTable(&mRecordTypes);
    return lReader.ReadProperties(pObject);
}

bool EkzReadContext::ReadPropertiesAndFlags(EkzObject& pObject, std::vector<int>* pValuesRead, int pBlockField)
{
    if (!mFile)
        return true;
    if (mVersion6)
    {
        Ekz6PropertyRecordReader lReader(*mFile, mManager, mStatus);
        lReader.SetProgress(mProgress.mHandler);
        lReader.SetProgressPaused(mProgress.mPaused);
        // pValuesRead and pBlockField have no use on this path; MergeAndReadProperties accounts
        // for the missing ids in its answer.
        return lReader.ReadPropertiesAndFlags(pObject, true);
    }
    EkzPropertyRecordReader lReader(*mFile, mManager, mStatus);
    lReader.SetProgress(mProgress.mHandler);
    lReader.SetProgressPaused(mProgress.mPaused);
    lReader.SetValuesRead(pValuesRead);
    // The reader lives for one call, but the table belongs to the context, so type names resolved
    // for one object serve the next.
    lReader.SetTypeTable(&mRecordTypes);
    lReader.SetBlockField(pBlockField);
    return lReader.ReadPropertiesAndFlags(pObject);
}

// Makes the step that ReadPropertiesAndFlags would have made, for an object whose properties are
// not read, so the progress still counts it.
void EkzReadContext::StepProgressWithoutProperties(EkzObject& pObject)
{
    if (mFile && mProgress.mHandler && !mProgress.mPaused)
        mProgress.mHandler->Update(1.0f, pObject.GetName());
}

// Runs pRead between the plug-ins' begin and end calls, which are made for scenes only; other
// documents are read without them. Running out of memory is reported through the reader and
// answers false, since lResult is set only once pRead returns.
bool EkzReadContext::ReadWithPlugins(EkzDocument* pDocument, const std::function<bool()>& pRead)
{
    if (!pDocument)
    {
        mStatus.SetCode(EkzStatus::eFailure, "Invalid document handle");
        return false;
    }
    EkzScene* lScene =
        pDocument->GetClassId().Is(EkzScene::ClassId) ? static_cast<EkzScene*>(pDocument) : nullptr;
    bool lResult = false;
    bool lBegun = false;
    try
    {
        if (lScene)
            mReader.PluginsReadBegin(*lScene);
        // Set after the begin call, so that running out of memory inside that call is not followed
        // by an end call.
        lBegun = true;
        lResult = pRead();
    }
    catch (const std::bad_alloc&)
    {
        mReader.ReportOutOfMemory(mFile ? mFile->GetFilename() : "");
    }
    // The plug-ins hear the end of every read they heard begin, also of one that failed.
    if (lScene && lBegun)
        mReader.PluginsReadEnd(*lScene);
    return lResult;
}

// Notes whether a section was already open (-1 means none) and how many exceptions were in flight,
// for the destructor to compare with.
EkzReadSectionRestore::EkzReadSectionRestore(EkzIO* pFile)
    : mFile(pFile), mWasOpen(pFile && pFile->ProjectGetCurrentSection() != -1),
      mExceptions(std::uncaught_exceptions())
{
}

// Comparing counts, rather than asking whether any exception is in flight, keeps this right inside
// cleanup code that itself runs during unwinding: built with one in flight, it closes the section
// only when a second is thrown through its scope. A section that was open beforehand is left
// alone.
EkzReadSectionRestore::~EkzReadSectionRestore()
{
    // Only an unwinding scope closes: a read that returns leaves the section as it chose.
    if (mFile && !mWasOpen && std::uncaught_exceptions() > mExceptions &&
        mFile->ProjectGetCurrentSection() != -1)
        mFile->ProjectClearSection();
}
