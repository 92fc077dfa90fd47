/*
 * Builds, copies, empties and tears down the metadata object of a document. ConstructProperties
 * binds the member handles to named properties, with two compounds grouping the application
 * records, and gives new properties their empty defaults. Six texts are plain strings outside the
 * property system, so Copy, Clear and Destruct handle them by hand. The thumbnail is held only as
 * a connection on a reference property, which SetSceneThumbnail and ClearSceneThumbnail change
 * after asking NotifySetRequest. Destruct first tells the owning document through mOwnerDocument,
 * then lets go of the thumbnail, and runs the base teardown last.
 */
#include "ekzsdk/scene/ekzdocumentinfo.h"

#include "ekzsdk/core/ekzdatatypes.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzpropertytypes.h"
#include "ekzsdk/scene/ekzdocument.h"
#include "ekzsdk/scene/ekzthumbnail.h"

EkzClassId EkzDocumentInfo::ClassId;

namespace
{
// A date-time property: found or created, its default (all zero) set when new or forced.
EkzProperty StaticInitDateTime(const EkzProperty& pCompound, const char* pName, bool pForceSet)
{
    bool lWasFound = false;
    EkzProperty lProperty = EkzProperty::Create(pCompound, EkzDateTimeDT, pName, "", true, &lWasFound);
    // A property that was already there keeps its date unless the caller forces defaults, so
    // constructing again does not wipe a stored value.
    if (pForceSet || !lWasFound)
    {
        const EkzDateTime lZero;
        lProperty.Set(&lZero, eEkzDateTime, false);
    }
    lProperty.ModifyFlag(EkzPropertyFlags::eStatic, true);
    return lProperty;
}

void ClearDateTime(EkzProperty& pProperty)
{
    const EkzDateTime lZero;
    pProperty.Set(&lZero, eEkzDateTime, true);
}
} // namespace

EkzDocumentInfo::EkzDocumentInfo(EkzManager& pManager, const char* pName)
    : EkzObject(pManager, pName), mOwnerDocument(nullptr)
{
}

EkzDocumentInfo::~EkzDocumentInfo() {}

EkzClassId EkzDocumentInfo::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzDocumentInfo::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzDocumentInfo>(pManager, pName, pFrom);
}

EkzDocumentInfo* EkzDocumentInfo::Create(EkzManager* pManager, const char* pName)
{
    if (!pManager)
        return nullptr;
    return static_cast<EkzDocumentInfo*>(pManager->CreateNewObjectFromClassId(ClassId, pName));
}

EkzDocumentInfo* EkzDocumentInfo::Create(EkzObject* pContainer, const char* pName)
{
    EkzManager* lManager = pContainer ? pContainer->GetEkzManager() : nullptr;
    if (!lManager)
        return nullptr;
    return static_cast<EkzDocumentInfo*>(lManager->CreateNewObjectFromClassId(ClassId, pName, pContainer));
}

void EkzDocumentInfo::ConstructProperties(bool pForceSet)
{
    EkzObject::ConstructProperties(pForceSet);
    const EkzString lEmpty;

    LastSavedUrl.StaticInit(this, "DocumentUrl", EkzUrlDT, lEmpty, pForceSet);
    Url.StaticInit(this, "SrcDocumentUrl", EkzUrlDT, lEmpty, pForceSet);

    // The compound must exist before its fields, since they are created with it as their parent;
    // the same holds for LastSaved below.
    Original = EkzProperty::Create(this, EkzCompoundDT, "Original", "", true);
    Original_ApplicationVendor.StaticInit(Original, "ApplicationVendor", EkzStringDT, lEmpty, pForceSet);
    Original_ApplicationName.StaticInit(Original, "ApplicationName", EkzStringDT, lEmpty, pForceSet);
    Original_ApplicationVersion.StaticInit(Original, "ApplicationVersion", EkzStringDT, lEmpty, pForceSet);
    Original_DateTime_GMT = StaticInitDateTime(Original, "DateTime_GMT", pForceSet);
    Original_FileName.StaticInit(Original, "FileName", EkzStringDT, lEmpty, pForceSet);

    LastSaved = EkzProperty::Create(this, EkzCompoundDT, "LastSaved", "", true);
    LastSaved_ApplicationVendor.StaticInit(LastSaved, "ApplicationVendor", EkzStringDT, lEmpty, pForceSet);
    LastSaved_ApplicationName.StaticInit(LastSaved, "ApplicationName", EkzStringDT, lEmpty, pForceSet);
    LastSaved_ApplicationVersion.StaticInit(LastSaved, "ApplicationVersion", EkzStringDT, lEmpty, pForceSet);
    LastSaved_DateTime_GMT = StaticInitDateTime(LastSaved, "DateTime_GMT", pForceSet);

    // The media folder is found again whenever the document is read: it is not saved.
    EmbeddedUrl.StaticInit(this, "DocumentEmbeddedUrl", EkzUrlDT, lEmpty, pForceSet,
                           EkzPropertyFlags::eNotSavable);

    // Not saved as a property: the thumbnail is an object of its own.
    bool lWasFound = false;
    SceneThumbnail = EkzProperty::Create(this, EkzReferenceObjectDT, "SceneThumbnail", "", true, &lWasFound);
    // Without force, a property that was found keeps its thumbnail link; clearing it
    // unconditionally would drop the link on a second construction.
    if (pForceSet || !lWasFound)
    {
        SceneThumbnail.ModifyFlag(EkzPropertyFlags::eNotSavable, true);
        ClearSceneThumbnail();
    }
    SceneThumbnail.ModifyFlag(EkzPropertyFlags::eStatic, true);
}

void EkzDocumentInfo::Destruct(bool pRecursive)
{
    // Destroyed by anyone but its document: the document is left without an info.
    if (mOwnerDocument)
        mOwnerDocument->ForgetDocumentInfo(this);
    // What Clear does, without what would allocate on the way out (marking values as this
    // object's own, filtered walks): the values go with the page anyway. While the manager
    // wipes everything the thumbnail may be gone already: its link is left alone then, like
    // every other link.
    mTitle.Clear();
    mSubject.Clear();
    mAuthor.Clear();
    mKeywords.Clear();
    mRevision.Clear();
    mComment.Clear();
    if (!GetWipeMode() && SceneThumbnail.IsValid())
        SceneThumbnail.DisconnectAllSrc();
    // Last, because the steps above still use this object's properties.
    EkzObject::Destruct(pRecursive);
}

EkzObject& EkzDocumentInfo::Copy(const EkzObject& pObject)
{
    // Copyable guards the cast below; an object it refuses leaves this one unchanged.
    if (Copyable(pObject))
    {
        EkzObject::Copy(pObject);
        const EkzDocumentInfo& lOther = static_cast<const EkzDocumentInfo&>(pObject);
        // The base copy does not know these plain members. A text added to the class needs a line
        // here, in Clear and in Destruct.
        mTitle = lOther.mTitle;
        mSubject = lOther.mSubject;
        mAuthor = lOther.mAuthor;
        mKeywords = lOther.mKeywords;
        mRevision = lOther.mRevision;
        mComment = lOther.mComment;
    }
    return *this;
}

EkzThumbnail* EkzDocumentInfo::GetSceneThumbnail() const
{
    SceneThumbnail.NotifyGet();
    EkzObject* lSource = SceneThumbnail.GetSrcObject(0);
    // Only the first source is looked at, and its class is tested before the cast: a source of
    // another class gives null even if a thumbnail follows it.
    return lSource && lSource->Is<EkzThumbnail>() ? static_cast<EkzThumbnail*>(lSource) : nullptr;
}

void EkzDocumentInfo::SetSceneThumbnail(EkzThumbnail* pSceneThumbnail)
{
    // Asked before anything is disconnected, so a refused change leaves the old thumbnail in
    // place.
    if (!SceneThumbnail.NotifySetRequest())
        return;
    SceneThumbnail.DisconnectAllSrcObject();
    // The old sources are gone by now, so a failed connection leaves the link empty, and then
    // neither the override mark nor NotifySet follows.
    if (SceneThumbnail.ConnectSrcObject(pSceneThumbnail, EkzConnection::eDefault))
    {
        SceneThumbnail.SetValueInheritType(EkzPropertyFlags::eOverride);
        SceneThumbnail.NotifySet();
    }
}

void EkzDocumentInfo::ClearSceneThumbnail()
{
    if (!SceneThumbnail.NotifySetRequest())
        return;
    SceneThumbnail.DisconnectAllSrcObject();
    // Marked although nothing is connected, so that having no thumbnail counts as this info's own
    // value.
    SceneThumbnail.SetValueInheritType(EkzPropertyFlags::eOverride);
    SceneThumbnail.NotifySet();
}

void EkzDocumentInfo::Clear()
{
    mTitle.Clear();
    mSubject.Clear();
    mAuthor.Clear();
    mKeywords.Clear();
    mRevision.Clear();
    mComment.Clear();

    ClearSceneThumbnail();

    const EkzString lEmpty;
    Original_ApplicationName.Set(lEmpty);
    Original_ApplicationVendor.Set(lEmpty);
    Original_ApplicationVersion.Set(lEmpty);
    Original_FileName.Set(lEmpty);
    // The dates are untyped properties, so they are reset through the helper, which sets a default
    // EkzDateTime, rather than by Set with an empty string.
    ClearDateTime(Original_DateTime_GMT);
    LastSaved_ApplicationName.Set(lEmpty);
    LastSaved_ApplicationVendor.Set(lEmpty);
    LastSaved_ApplicationVersion.Set(lEmpty);
    ClearDateTime(LastSaved_DateTime_GMT);
    EmbeddedUrl.Set(lEmpty);
}
