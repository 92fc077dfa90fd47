/*
 * Implements a document that gathers sub-libraries and shading objects as sources of its root
 * property, and that can translate message texts. Its system flag and localization prefix are
 * stored as properties on the document info and are reached through Setting.
 * GetLocalizationManager makes the localization manager at first need, registers it with the
 * EkzManager and sets it up from the prefix; Localize goes through it and falls back to the base
 * class. Destruct takes the registration back before the localization manager is deleted. The
 * shading object queries share one walk over the sources.
 */
#include "ekzsdk/scene/ekzlibrary.h"

#include "ekzsdk/core/base/ekzlocalization.h"
#include "ekzsdk/core/base/ekzutils.h"
#include "ekzsdk/core/ekzdatatypes.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzxrefmanager.h"
#include "ekzsdk/fileio/ekzglobalsettings.h"
#include "ekzsdk/scene/ekzdocumentinfo.h"
#include "ekzsdk/scene/shading/ekzbindingtable.h"
#include "ekzsdk/scene/shading/ekzimplementation.h"
#include "ekzsdk/scene/shading/ekzimplementationfilter.h"

EkzClassId EkzLibrary::ClassId;

namespace
{
const char* const kSystemLibrary = "SystemLibrary";
const char* const kLocalizationPrefix = "LocalizationPrefix";
const char* const kDefaultPrefix = "EKZASSET";

// Finds the document info's setting, or makes it of that type; invalid without a document info.
EkzProperty Setting(const EkzDocumentInfo* pInfo, const char* pName, const EkzDataType& pType, bool pCreate)
{
    if (!pInfo)
        return EkzProperty();
    EkzProperty lProperty = pInfo->RootProperty.Find(pName, true);
    // The const info is written only when pCreate is set, so the getters leave it as it was. pType
    // matters only here: a property that was found is returned whatever its type.
    if (!lProperty.IsValid() && pCreate)
        lProperty = EkzProperty::Create(const_cast<EkzDocumentInfo*>(pInfo), pType, pName);
    return lProperty;
}

// The folder of the first message file of the prefix among the library's folders. Only the
// prefix's file name is searched for: a path in it picks no folder, since a library file must
// not send the search elsewhere.
EkzString ResolveLocalizationFolder(const EkzLibrary& pLibrary, const EkzString& pPrefix)
{
    EkzManager* lManager = pLibrary.GetEkzManager();
    if (!lManager || pPrefix.IsEmpty())
        return EkzString();
    EkzString lName = EkzPathUtils::GetFileName(pPrefix.Buffer());
    // A prefix such as loc/EKZASSET shortens to EKZASSET, differs from what was given and yields
    // no folder.
    if (!(lName == pPrefix))
        return EkzString();
    // The index is in range because the name equals a non-empty prefix. EKZASSET becomes EKZASSET-
    // while EKZASSET- stays as it is.
    if (lName.Buffer()[lName.GetLen() - 1] != '-')
        lName += "-";
    EkzString lFound;
    if (!lManager->GetXRefManager().GetFirstMatchingUrl(lName.Buffer(), "xlf", const_cast<EkzLibrary*>(&pLibrary),
                                                        lFound))
        return EkzString();
    return EkzPathUtils::GetFolderName(lFound.Buffer());
}
// Walks the object sources in order, counting the shading objects in pCount, and stops at the
// one of index pIndex, if any.
EkzObject* WalkShadingObjects(const EkzProperty& pRoot, int pIndex, int& pCount)
{
    const EkzCriteria lObjects = EkzCriteria::ObjectType(EkzObject::ClassId);
    const int lSources = pRoot.GetSrcObjectCount(lObjects);
    for (int i = 0; i < lSources; ++i)
    {
        EkzObject* lObject = pRoot.GetSrcObject(lObjects, i);
        if (!lObject)
            break;
        // The counter moves only for shading objects, since that test comes first, and it is
        // compared before it grows. With sources X, S1 and S2, X not being a shading object, index
        // 1 compares 0 at S1 and 1 at S2, and returns S2. An index of -1 matches nothing, which
        // leaves the full count in pCount.
        if (EkzImplementationFilter::IsShadingObject(lObject) && pCount++ == pIndex)
            return lObject;
    }
    return nullptr;
}
} // namespace

EkzLibrary::EkzLibrary(EkzManager& pManager, const char* pName)
    : EkzDocument(pManager, pName), mLocalizationManager(nullptr)
{
}

EkzLibrary::~EkzLibrary() {}

EkzClassId EkzLibrary::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzLibrary::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzLibrary>(pManager, pName, pFrom);
}

EkzLibrary* EkzLibrary::Create(EkzManager* pManager, const char* pName)
{
    if (!pManager)
        return nullptr;
    return static_cast<EkzLibrary*>(pManager->CreateNewObjectFromClassId(ClassId, pName));
}

EkzLibrary* EkzLibrary::Create(EkzObject* pContainer, const char* pName)
{
    EkzManager* lManager = pContainer ? pContainer->GetEkzManager() : nullptr;
    if (!lManager)
        return nullptr;
    return static_cast<EkzLibrary*>(lManager->CreateNewObjectFromClassId(ClassId, pName, pContainer));
}

void EkzLibrary::Construct(const EkzObject* pFrom)
{
    EkzDocument::Construct(pFrom);
    mLocalizationManager = nullptr;
    EkzDocumentInfo* lInfo = GetDocumentInfo();
    if (!lInfo)
        return;
    const bool lFalse = false;
    // Set runs whether the property was found or made, so a new library starts with false and an
    // empty prefix. The empty prefix is later read as kDefaultPrefix.
    Setting(lInfo, kSystemLibrary, EkzBoolDT, true).Set(&lFalse, eEkzBool);
    const EkzString lEmpty;
    Setting(lInfo, kLocalizationPrefix, EkzStringDT, true).Set(&lEmpty, eEkzString);
}

void EkzLibrary::Destruct(bool pRecursive)
{
    if (mLocalizationManager)
    {
        // Unregistered before it is deleted, or the EkzManager would be left holding a freed
        // pointer.
        if (GetEkzManager())
            GetEkzManager()->RemoveLocalization(mLocalizationManager);
        EkzDelete(mLocalizationManager);
        mLocalizationManager = nullptr;
    }
    EkzDocument::Destruct(pRecursive);
}

EkzCriteria EkzLibrary::GetAssetDependentsFilter()
{
    return EkzCriteria::ObjectType(EkzObject::ClassId) && !EkzCriteria::ObjectType(EkzImplementation::ClassId) &&
           !EkzCriteria::ObjectType(EkzBindingTable::ClassId);
}

EkzCriteria EkzLibrary::GetAssetCriteriaFilter()
{
    return !EkzCriteria::ObjectTypeStrict(EkzCollection::ClassId) &&
           !EkzCriteria::ObjectTypeStrict(EkzGlobalSettings::ClassId);
}

bool EkzLibrary::AddSubLibrary(EkzLibrary* pSubLibrary)
{
    return RootProperty.ConnectSrcObject(pSubLibrary, EkzConnection::eNone);
}

bool EkzLibrary::RemoveSubLibrary(EkzLibrary* pSubLibrary)
{
    return RootProperty.DisconnectSrcObject(pSubLibrary);
}

int EkzLibrary::GetSubLibraryCount() const
{
    return RootProperty.GetSrcObjectCountOfClass(ClassId);
}

EkzLibrary* EkzLibrary::GetSubLibrary(int pIndex) const
{
    return static_cast<EkzLibrary*>(RootProperty.GetSrcObjectOfClass(ClassId, pIndex));
}

void EkzLibrary::SystemLibrary(bool pSystemLibrary)
{
    EkzProperty lProperty = Setting(GetDocumentInfo(), kSystemLibrary, EkzBoolDT, true);
    if (lProperty.IsValid())
        lProperty.Set(&pSystemLibrary, eEkzBool);
}

bool EkzLibrary::IsSystemLibrary() const
{
    bool lValue = false;
    EkzProperty lProperty = Setting(GetDocumentInfo(), kSystemLibrary, EkzBoolDT, false);
    if (lProperty.IsValid())
        lProperty.Get(&lValue, eEkzBool);
    return lValue;
}

void EkzLibrary::LocalizationBaseNamePrefix(const char* pPrefix)
{
    EkzProperty lProperty = Setting(GetDocumentInfo(), kLocalizationPrefix, EkzStringDT, true);
    const EkzString lValue(pPrefix);
    if (lProperty.IsValid())
        lProperty.Set(&lValue, eEkzString);
}

EkzString EkzLibrary::LocalizationBaseNamePrefix() const
{
    const EkzDocumentInfo* lInfo = GetDocumentInfo();
    if (!lInfo)
        return EkzString();
    EkzString lValue;
    EkzProperty lProperty = Setting(lInfo, kLocalizationPrefix, EkzStringDT, false);
    if (lProperty.IsValid())
        lProperty.Get(&lValue, eEkzString);
    // With a document info the result is never empty; only a library without one gives an empty
    // prefix, and GetLocalizationManager relies on that to tell them apart.
    return lValue.IsEmpty() ? EkzString(kDefaultPrefix) : lValue;
}

EkzLocalizationManager& EkzLibrary::GetLocalizationManager() const
{
    if (!mLocalizationManager)
    {
        mLocalizationManager = EkzNew<EkzLocalizationManager>();
        if (GetEkzManager())
            GetEkzManager()->AddLocalization(mLocalizationManager);
    }
    const EkzString lPrefix = LocalizationBaseNamePrefix();
    // Without a document info the manager is returned before it is set up, and a later call tries
    // again.
    if (lPrefix.IsEmpty())
        return *mLocalizationManager;
    const char* lCurrent = mLocalizationManager->GetLocalizationBaseNamePrefix();
    // A prefix in the manager marks it as set up, so the folder search is not repeated. A prefix
    // given to the library after that does not reach the manager through here.
    if (!lCurrent || !*lCurrent)
    {
        // Only the file name part goes in as the prefix, while the folder is resolved from the
        // whole one: loc/EKZASSET gives the name EKZASSET and an empty folder. Both are in place
        // before InitializeKnownLocales runs.
        mLocalizationManager->SetLocalizationBaseNamePrefix(EkzPathUtils::GetFileName(lPrefix.Buffer()).Buffer());
        mLocalizationManager->SetLocalizationRepositoryFolder(ResolveLocalizationFolder(*this, lPrefix).Buffer());
        mLocalizationManager->InitializeKnownLocales();
    }
    return *mLocalizationManager;
}

const char* EkzLibrary::Localize(const char* pID, const char* pDefault) const
{
    EkzLocalization* lLocalization = GetLocalizationManager().GetCurrentLocalization();
    // HasLocalizedMessage is asked first because GetLocalizedMessage takes the default: calling it
    // straight away could return pDefault before the base class had its turn.
    if (lLocalization && pID && lLocalization->HasLocalizedMessage(pID))
        return lLocalization->GetLocalizedMessage(pID, pDefault);
    return EkzDocument::Localize(pID, pDefault);
}

bool EkzLibrary::AddShadingObject(EkzObject* pShadingObject)
{
    if (!EkzImplementationFilter::IsShadingObject(pShadingObject))
        return false;
    return RootProperty.ConnectSrcObject(pShadingObject, EkzConnection::eNone);
}

bool EkzLibrary::RemoveShadingObject(EkzObject* pShadingObject)
{
    return RootProperty.DisconnectSrcObject(pShadingObject);
}

int EkzLibrary::GetShadingObjectCount() const
{
    const EkzImplementationFilter lAny;
    return GetShadingObjectCount(lAny);
}

int EkzLibrary::GetShadingObjectCount(const EkzImplementationFilter&) const
{
    int lCount = 0;
    WalkShadingObjects(RootProperty, -1, lCount);
    return lCount;
}

EkzObject* EkzLibrary::GetShadingObject(int pIndex) const
{
    const EkzImplementationFilter lAny;
    return GetShadingObject(pIndex, lAny);
}

EkzObject* EkzLibrary::GetShadingObject(int pIndex, const EkzImplementationFilter&) const
{
    // Spares a walk that could not match. An index past the last shading object walks to the end
    // and gives null. A loop over indices starts again from the first source each time.
    if (pIndex < 0)
        return nullptr;
    int lCount = 0;
    return WalkShadingObjects(RootProperty, pIndex, lCount);
}
