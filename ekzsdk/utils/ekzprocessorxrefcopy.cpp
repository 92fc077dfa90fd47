/*
 * Collects the files that objects refer to through URL properties in OutputDirectory and rewrites
 * those properties to the names used there. internal_ProcessObject walks an object's properties
 * and passes the suitable ones to ProcessPathProperty, which resolves, copies and renames each URL
 * of the "|" separated value. With tracking on, the former values go into mUpdates, keyed by
 * object, and RevertPropertyChanges puts them back. The keys are plain pointers, so records of
 * destroyed objects are dropped before the map is used. The two free functions at the end answer
 * questions about library documents.
 */
#include "ekzsdk/utils/ekzprocessorxrefcopy.h"

#include "ekzsdk/core/base/ekzfile.h"
#include "ekzsdk/core/base/ekzutils.h"
#include "ekzsdk/core/ekzdatatypes.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzxrefmanager.h"
#include "ekzsdk/scene/ekzdocument.h"
#include "ekzsdk/scene/ekzlibrary.h"
#include "ekzsdk/utils/ekzlogmsg.h"

#include <cstring>

EkzClassId EkzProcessorXRefCopy::ClassId;

namespace
{
// The destination when it stays inside the folder once cleaned; empty when it would leave it.
EkzString DestinationInside(const EkzString& pFolder, const EkzString& pName)
{
    // Both paths are cleaned so that a text comparison is enough. For the folder "/out",
    // "/out/tex/a.png" leaves the rest "tex/a.png" and is accepted, "/x" fails the prefix test,
    // and "/out2/a.png" fails because a "2" follows the prefix instead of a slash.
    const EkzString lFolder = EkzPathUtils::Clean(pFolder.Buffer());
    const EkzString lDestination = EkzPathUtils::Bind(lFolder.Buffer(), pName.Buffer(), true);
    const size_t lLength = std::strlen(lFolder.Buffer());
    const char* lText = lDestination.Buffer();
    if (lLength == 0 || std::strncmp(lText, lFolder.Buffer(), lLength) != 0)
        return EkzString();
    // Inside means below it: the folder itself, or a sibling sharing its prefix, is not.
    const char* lRest = lText + lLength;
    if (lFolder.Buffer()[lLength - 1] != '/')
    {
        if (*lRest != '/')
            return EkzString();
        ++lRest;
    }
    // A relative folder can itself consist of "..": for the folder "..", the destination "../../x"
    // passes the prefix test, and only its rest "../x" shows that it leaves the folder.
    if (!*lRest || std::strcmp(lRest, "..") == 0 || std::strncmp(lRest, "../", 3) == 0)
        return EkzString();
    return lDestination;
}
} // namespace

// Keeps the object's ID beside the property, because DropDestroyedObjects needs it to tell whether
// the object behind a stored pointer is still the same living one.
EkzProcessorXRefCopy::PropertyUpdate::PropertyUpdate(const EkzProperty& pProperty,
                                                     const EkzString& pPreviousValue)
    : mProperty(pProperty), mPreviousValue(pPreviousValue)
{
    if (EkzObject* lObject = pProperty.GetEkzObject())
        mObjectID = lObject->GetUniqueID();
}

// Sorts by name, then by the property itself. The previous value takes no part, so a second update
// of the same property counts as a duplicate in the set, whatever value it carries.
bool EkzProcessorXRefCopy::PropertyUpdate::operator<(const PropertyUpdate& pOther) const
{
    const int lNames = std::strcmp(mProperty.GetName().Buffer(), pOther.mProperty.GetName().Buffer());
    if (lNames != 0)
        return lNames < 0;
    return mProperty < pOther.mProperty;
}

bool EkzProcessorXRefCopy::PropertyUpdate::operator==(const PropertyUpdate& pOther) const
{
    return !(*this < pOther) && !(pOther < *this);
}

EkzProcessorXRefCopy::EkzProcessorXRefCopy(EkzManager& pManager, const char* pName)
    : EkzProcessor(pManager, pName), mMissingUrlHandler(nullptr)
{
}

EkzProcessorXRefCopy::~EkzProcessorXRefCopy() {}

EkzClassId EkzProcessorXRefCopy::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzProcessorXRefCopy::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzProcessorXRefCopy>(pManager, pName, pFrom);
}

EkzProcessorXRefCopy* EkzProcessorXRefCopy::Create(EkzManager* pManager, const char* pName)
{
    return pManager ? static_cast<EkzProcessorXRefCopy*>(pManager->CreateNewObjectFromClassId(ClassId, pName))
                    : nullptr;
}

EkzProcessorXRefCopy* EkzProcessorXRefCopy::Create(EkzObject* pContainer, const char* pName)
{
    if (!pContainer || !pContainer->GetEkzManager())
        return nullptr;
    return static_cast<EkzProcessorXRefCopy*>(
        pContainer->GetEkzManager()->CreateNewObjectFromClassId(ClassId, pName, pContainer));
}

// The handler is not taken over from pFrom, so a copied processor starts without one.
void EkzProcessorXRefCopy::Construct(const EkzObject* pFrom)
{
    EkzProcessor::Construct(pFrom);
    mMissingUrlHandler = nullptr;
}

// ForceCopy starts on, which bypasses the comparisons in ShouldCopyFile. With it off,
// CopyFileTimes matters: copies that don't get the source's date differ from it on the next run
// and are copied again. TrackUpdatedProperties has an effect only while UpdateProperties is on.
void EkzProcessorXRefCopy::ConstructProperties(bool pForceSet)
{
    EkzProcessor::ConstructProperties(pForceSet);
    OutputDirectory.StaticInit(this, "OutputDirectory", EkzStringDT, EkzString(), pForceSet);
    UpdateProperties.StaticInit(this, "UpdateProperties", EkzBoolDT, true, pForceSet);
    TrackUpdatedProperties.StaticInit(this, "TrackUpdatedProperties", EkzBoolDT, false, pForceSet);
    ForceCopy.StaticInit(this, "ForceCopy", EkzBoolDT, true, pForceSet);
    CopyFileTimes.StaticInit(this, "CopyFileTimes", EkzBoolDT, true, pForceSet);
}

bool EkzProcessorXRefCopy::internal_ProcessCollectionBegin(EkzCollection*)
{
    const EkzString lFolder = OutputDirectory.Get();
    if (lFolder.IsEmpty())
        return false;
    // The result of Create is not used, since the check after it decides and also accepts a folder
    // that was already there.
    EkzPathUtils::Create(lFolder.Buffer());
    return EkzPathUtils::Exist(lFolder.Buffer());
}

bool EkzProcessorXRefCopy::internal_ProcessCollectionEnd(EkzCollection*)
{
    return true;
}

bool EkzProcessorXRefCopy::internal_ProcessObject(EkzObject* pObject)
{
    // Without a folder every copy would land relative to wherever the process runs.
    if (!pObject || OutputDirectory.Get().IsEmpty())
        return false;
    for (EkzProperty lProperty = pObject->RootProperty.GetFirstDescendent(); lProperty.IsValid();
         lProperty = pObject->RootProperty.GetNextDescendent(lProperty))
    {
        if (ValidPropertyForXRefCopy(pObject, lProperty))
            ProcessPathProperty(lProperty);
    }
    return true;
}

bool EkzProcessorXRefCopy::ValidPropertyForXRefCopy(EkzObject*, EkzProperty& pProperty) const
{
    if (!pProperty.IsValid() || pProperty.GetPropertyDataType() != EkzXRefUrlDT)
        return false;
    EkzString lValue;
    pProperty.Get(&lValue, eEkzString);
    return !lValue.IsEmpty();
}

// Dates are compared for being different, not newer, so replacing a source with an older file also
// triggers a copy. The size check catches a change that kept the date.
bool EkzProcessorXRefCopy::ShouldCopyFile(const EkzString& pDestination, const EkzString& pSource) const
{
    if (ForceCopy.Get() || !EkzFileUtils::Exist(pDestination.Buffer()))
        return true;
    if (EkzFileUtils::GetLastDate(pDestination.Buffer()) != EkzFileUtils::GetLastDate(pSource.Buffer()))
        return true;
    return EkzFileUtils::Size(pDestination.Buffer()) != EkzFileUtils::Size(pSource.Buffer());
}

void EkzProcessorXRefCopy::EmitCopyError(const char* pText, const EkzProperty& pProperty,
                                         const EkzString& pSource, const EkzString& pDestination) const
{
    EkzLogMsg* lMessage = EkzLogMsg::CreateErrorLogMsg(pText, nullptr);
    lMessage->Add("object", pProperty.GetEkzObject() ? pProperty.GetEkzObject()->GetName() : "");
    lMessage->Add("property", pProperty.GetHierarchicalName().Buffer());
    lMessage->Add("source", pSource.Buffer());
    lMessage->Add("dest", pDestination.Buffer());
    EmitMessage(lMessage);
}

// Builds the new value URL by URL. A relative URL keeps its subfolders and another one is cut to
// its file name, so "tex/a.png|/proj/b.png" becomes "tex/a.png|b.png" when both resolve and stay
// inside the folder. A URL that can't be resolved is kept as it was.
bool EkzProcessorXRefCopy::ProcessPathProperty(EkzProperty& pProperty)
{
    if (!pProperty.IsValid())
        return true;
    const EkzString lFolder = OutputDirectory.Get();
    if (lFolder.IsEmpty())
        return false;
    EkzString lFormer;
    pProperty.Get(&lFormer, eEkzString);
    EkzString lNewValue;
    EkzXRefManager& lXRefs = GetEkzManager()->GetXRefManager();
    const int lCount = EkzXRefManager::GetUrlCount(lFormer.Buffer());
    for (int i = 0; i < lCount; ++i)
    {
        const EkzString lUrl = EkzXRefManager::GetUrl(pProperty, i);
        EkzString lName = EkzXRefManager::IsRelativeUrl(pProperty, i)
                              ? lUrl
                              : EkzPathUtils::GetFileName(lUrl.Buffer(), true);
        EkzString lSource;
        if (lXRefs.GetResolvedUrl(pProperty, i, lSource))
        {
            // A source that already lies at its destination is not copied onto itself; the source
            // path is cleaned for that comparison so that different spellings match.
            const EkzString lDestination = DestinationInside(lFolder, lName);
            if (lDestination.IsEmpty())
            {
                // A name climbing out of the folder is data, not a place to write to.
                EmitCopyError("{object}.{property}: \"{source}\" would be copied outside \"{dest}\".",
                              pProperty, lSource, lFolder);
                lName = lUrl;
            }
            else if (std::strcmp(lDestination.Buffer(), EkzPathUtils::Clean(lSource.Buffer()).Buffer()) !=
                         0 &&
                     ShouldCopyFile(lDestination, lSource))
            {
                // Relative names may bring subfolders that don't exist yet, and a single object
                // can be processed without the begin hook having made the output folder.
                EkzPathUtils::Create(EkzPathUtils::GetFolderName(lDestination.Buffer()).Buffer());
                if (!EkzFileUtils::Copy(lDestination.Buffer(), lSource.Buffer()))
                {
                    EmitCopyError("{object}.{property}: Unable to copy copy \"{source}\" to \"{dest}\".",
                                  pProperty, lSource, lDestination);
                }
                else if (CopyFileTimes.Get())
                {
                    EkzFileUtils::SetLastDate(lDestination.Buffer(),
                                              EkzFileUtils::GetLastDate(lSource.Buffer()));
                }
            }
        }
        else
        {
            lName = lUrl;
            if (mMissingUrlHandler)
                mMissingUrlHandler->HandleMissingUrl(lName, pProperty);
        }
        if (i > 0)
            lNewValue += "|";
        lNewValue += lName;
    }
    // Written once after the loop, because GetUrl reads the property by index on each round and an
    // earlier change would alter what it finds.
    if (UpdateProperties.Get())
    {
        if (TrackUpdatedProperties.Get())
            Track(pProperty, lFormer);
        pProperty.Set(&lNewValue, eEkzString, true);
    }
    return true;
}

void EkzProcessorXRefCopy::Track(const EkzProperty& pProperty, const EkzString& pPreviousValue)
{
    EkzObject* lObject = pProperty.GetEkzObject();
    if (!lObject)
        return;
    // Comes before the lookup, since a new object may have the address of a destroyed one and
    // would otherwise be given that object's old records.
    DropDestroyedObjects();
    UpdateMap::RecordType* lRecord = mUpdates.Find(lObject);
    if (!lRecord)
        lRecord = mUpdates.Insert(lObject, UpdateSet()).mFirst;
    // The first value recorded for the property stays.
    lRecord->GetValue().Insert(PropertyUpdate(pProperty, pPreviousValue));
}

// Starts over after each removal instead of going on with an iterator into the changed map, and
// ends with a pass that removes nothing. The first update's ID stands for the whole set, as all
// its properties belong to the key object. An empty set, or a missing manager, also drops the
// entry.
void EkzProcessorXRefCopy::DropDestroyedObjects()
{
    EkzManager* lManager = GetEkzManager();
    for (bool lRemoved = true; lRemoved;)
    {
        lRemoved = false;
        for (UpdateMap::Iterator lIt = mUpdates.Begin(); lIt != mUpdates.End(); ++lIt)
        {
            const UpdateSet& lSet = lIt->GetValue();
            const UpdateSet::RecordType* lFirst = lSet.Minimum();
            if (!lFirst || !lManager || !lManager->IsLiveObject(lIt->GetKey(), lFirst->GetValue().mObjectID))
            {
                mUpdates.Remove(lIt->GetKey());
                lRemoved = true;
                break;
            }
        }
    }
}

// Returns the live map, not a snapshot, so later processing changes what the caller sees.
const EkzProcessorXRefCopy::UpdateMap& EkzProcessorXRefCopy::GetUpdatedProperties()
{
    DropDestroyedObjects();
    return mUpdates;
}

// Sets each property through a local copy, as the set gives out only constant elements. The
// records stay afterwards, so a second call writes the same values again.
void EkzProcessorXRefCopy::RevertPropertyChanges()
{
    DropDestroyedObjects();
    for (UpdateMap::Iterator lIt = mUpdates.Begin(); lIt != mUpdates.End(); ++lIt)
    {
        const UpdateSet& lSet = lIt->GetValue();
        for (UpdateSet::ConstIterator lUpdate = lSet.Begin(); lUpdate != lSet.End(); ++lUpdate)
        {
            EkzProperty lProperty = lUpdate->GetValue().mProperty;
            lProperty.Set(&lUpdate->GetValue().mPreviousValue, eEkzString, true);
        }
    }
}

bool IsSystemLibrary(EkzDocument* pDocument)
{
    // The class is checked first because the cast below does no check of its own.
    if (!pDocument || !pDocument->GetClassId().Is(EkzLibrary::ClassId))
        return false;
    return static_cast<EkzLibrary*>(pDocument)->IsSystemLibrary();
}

bool LibraryProvidesAsset(EkzDocument* pDocument, const EkzString& pUrl)
{
    // A fresh local manager is used, so project folders added to the processor's manager are not
    // brought in here. The resolved file must also exist.
    EkzXRefManager lXRefs;
    EkzString lResolved;
    return lXRefs.GetResolvedUrl(pUrl.Buffer(), pDocument, lResolved) &&
           EkzFileUtils::Exist(lResolved.Buffer());
}
