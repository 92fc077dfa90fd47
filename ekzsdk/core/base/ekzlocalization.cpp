/*
 * Keeps translated messages per locale, reads and writes them as XLIFF, and manages the locales
 * found in a folder. EkzLocalization answers lookups from an ordered table whose texts live in a
 * pool it owns. LoadXLIFF walks an XML document and adds messages at its target elements;
 * SaveXLIFF writes the table out in key order. EkzLocalizationManager scans its folder for file
 * names, enters the locales unloaded, and loads a file when its locale is first asked for. Its
 * methods call each other with mMutex already held, so that mutex has to be re-entrant.
 */
#include "ekzsdk/core/base/ekzlocalization.h"

#include "ekzsdk/core/arch/ekzalloc.h"
#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/base/ekzfile.h"
#include "ekzsdk/core/base/ekzfolder.h"
#include "ekzsdk/core/base/ekzutils.h"
#include "ekzsdk/core/base/ekzmap.h"
#include "ekzsdk/core/base/ekzset.h"
#include "ekzsdk/core/base/xmlHelper.h"
#include "ekzsdk/core/sync/ekzsync.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstring>

// ---------------------------------------------------------------------------
// EkzLocalization

class EkzLocalization_internal
{
public:
    typedef EkzMap<const char*, EkzLocalizationTriplet, EkzCharPtrCompare> TableType;
    typedef EkzSet<const char*, EkzCharPtrCompare> PoolType;

    explicit EkzLocalization_internal(const char* pLocaleName) : mLocaleName(pLocaleName ? pLocaleName : "")
    {
    }

    ~EkzLocalization_internal()
    {
        // The table goes first because its keys and triplets point at the pool's texts, which are
        // freed next.
        mTable.Clear();
        for (PoolType::Iterator lIt = mPool.Begin(); lIt != mPool.End(); ++lIt)
            EkzFree(const_cast<char*>(lIt->GetKey()));
        mPool.Clear();
    }

    // The pool's copy of the text, made on first use.
    const char* Pool(const char* pText)
    {
        // Equal texts share one copy, and a pooled copy is freed only with the whole object. A
        // message pointer handed out earlier therefore stays valid after that message is replaced.
        PoolType::RecordType* lRecord = mPool.Find(pText);
        if (lRecord)
            return lRecord->GetKey();
        char* lCopy = EkzStrDup(pText);
        try
        {
            mPool.Insert(lCopy);
        }
        catch (...)
        {
            EkzFree(lCopy);
            throw;
        }
        return lCopy;
    }

    // Stores or replaces one message. The key is the id, or the source text when there is no id:
    // Add("", "Open", "Ouvrir") is found later under "Open". False means a null target; with
    // neither id nor source the call returns true and stores nothing.
    bool Add(const char* pId, const char* pSource, const char* pTarget)
    {
        if (!pTarget)
            return false;
        EkzLocalizationTriplet lTriplet;
        lTriplet.mTarget = Pool(pTarget);
        if (pId && *pId)
        {
            lTriplet.mId = Pool(pId);
            lTriplet.mSource = pSource ? Pool(pSource) : nullptr;
        }
        else
        {
            if (!pSource || !*pSource)
                return true;
            lTriplet.mId = Pool(pSource);
            lTriplet.mSource = lTriplet.mId;
        }
        TableType::RecordType* lRecord = mTable.Find(lTriplet.mId);
        if (lRecord)
            lRecord->GetValue() = lTriplet;
        else
            mTable.Insert(lTriplet.mId, lTriplet);
        return true;
    }

    const EkzLocalizationTriplet* Lookup(const char* pId) const
    {
        if (!pId || !*pId)
            return nullptr;
        const TableType::RecordType* lRecord = mTable.Find(pId);
        return lRecord ? &lRecord->GetValue() : nullptr;
    }

    EkzString mLocaleName;
    TableType mTable;
    PoolType mPool;
};

EkzLocalization::EkzLocalization(const char* pLocaleName)
{
    mInternal = EkzNew<EkzLocalization_internal>(pLocaleName);
}

EkzLocalization::~EkzLocalization()
{
    EkzDelete(mInternal);
}

EkzLocalization* EkzLocalization::Create(const char* pLocaleName)
{
    return EkzNew<EkzLocalization>(pLocaleName);
}

const EkzString& EkzLocalization::GetLocaleName() const
{
    return mInternal->mLocaleName;
}

// Falls back from the translation to pDefault and then to the id itself, so the result is null
// only when both arguments are null. An empty translation still counts as one and is returned.
const char* EkzLocalization::GetLocalizedMessage(const char* pId, const char* pDefault) const
{
    const EkzLocalizationTriplet* lTriplet = mInternal->Lookup(pId);
    if (lTriplet && lTriplet->mTarget)
        return lTriplet->mTarget;
    return pDefault ? pDefault : pId;
}

bool EkzLocalization::HasLocalizedMessage(const char* pId) const
{
    const EkzLocalizationTriplet* lTriplet = mInternal->Lookup(pId);
    return lTriplet && lTriplet->mTarget;
}

bool EkzLocalization::AddLocalizedMessage(const char* pId, const char* pSource, const char* pTarget)
{
    return mInternal->Add(pId, pSource, pTarget);
}

int EkzLocalization::GetLocalizedCount() const
{
    return mInternal->mTable.GetSize();
}

// Indexes follow key order, so adding a message can shift those after it. The walk starts at the
// smallest key: index 3 takes three Successor steps. Output pointers may be null.
bool EkzLocalization::GetLocalizedMessageByIndex(int pIndex, EkzString* pId, EkzString* pSource,
                                                 EkzString* pTarget) const
{
    if (pIndex < 0 || pIndex >= GetLocalizedCount())
        return false;
    const EkzLocalization_internal::TableType::RecordType* lRecord = mInternal->mTable.Minimum();
    for (int i = 0; i < pIndex && lRecord; ++i)
        lRecord = lRecord->Successor();
    if (!lRecord)
        return false;
    const EkzLocalizationTriplet& lTriplet = lRecord->GetValue();
    if (pId)
        *pId = lTriplet.mId;
    if (pSource)
        *pSource = lTriplet.mSource ? lTriplet.mSource : "";
    if (pTarget)
        *pTarget = lTriplet.mTarget;
    return true;
}

// ---------------------------------------------------------------------------
// XLIFF files

namespace
{
const xmlChar* X(const char* pText)
{
    return reinterpret_cast<const xmlChar*>(pText);
}

// Carries the id and source from element to element, since the walk hands over one node at a time
// and a message is complete only at its target.
struct XliffReadState
{
    EkzLocalization* mLocalization;
    EkzString mSource;
    EkzString mId;
};

// An attribute value, released with the library's allocator.
class XmlProp
{
public:
    XmlProp(xmlNode* pNode, const char* pName) : mValue(xmlGetProp(pNode, X(pName))) {}
    ~XmlProp()
    {
        if (mValue)
            xmlFree(mValue);
    }
    XmlProp(const XmlProp&) = delete;
    XmlProp& operator=(const XmlProp&) = delete;

    bool IsMissingOrEmpty() const { return !mValue || !*mValue; }
    bool Is(const char* pText) const { return mValue && xmlStrcasecmp(mValue, X(pText)) == 0; }
    const char* Text() const { return reinterpret_cast<const char*>(mValue); }

private:
    xmlChar* mValue;
};

// Looks at the first child only. Null means that it is absent or not a text node, which callers
// treat as no text; a text node without content gives an empty string, which does count.
const char* FirstTextChild(xmlNode* pNode)
{
    xmlNode* lChild = pNode->children;
    if (!lChild || lChild->type != XML_TEXT_NODE)
        return nullptr;
    return lChild->content ? reinterpret_cast<const char*>(lChild->content) : "";
}

// Relies on document order: trans-unit sets the id, source the source text, and target adds the
// message. An id "ok" followed by "OK" and "D'accord" ends in AddLocalizedMessage("ok", "OK",
// "D'accord"). False is returned only for a file element whose languages do not fit; a missing
// target language fits, a missing source language does not.
bool EkzLocalizationRecursiveRead(xmlNode* pNode, void* pUserData)
{
    XliffReadState* lState = static_cast<XliffReadState*>(pUserData);
    const char* lLocale = lState->mLocalization->GetLocaleName().Buffer();
    if (XmlHelper::isTag(pNode, "file"))
    {
        XmlProp lSourceLanguage(pNode, "source-language");
        if (!lSourceLanguage.Is("en"))
            return false;
        XmlProp lTargetLanguage(pNode, "target-language");
        return lTargetLanguage.IsMissingOrEmpty() || lTargetLanguage.Is(lLocale);
    }
    if (XmlHelper::isTag(pNode, "trans-unit"))
    {
        // The source is kept: a unit without a source element shares the previous one.
        XmlProp lId(pNode, "id");
        // Reset for each unit, so that a unit without an id is keyed by its source and not by the
        // previous unit's id.
        lState->mId = lId.IsMissingOrEmpty() ? "" : lId.Text();
        return true;
    }
    if (XmlHelper::isTag(pNode, "source"))
    {
        XmlProp lLanguage(pNode, "xml:lang");
        if (!lLanguage.IsMissingOrEmpty() && !lLanguage.Is("en"))
            lState->mSource = "";
        else if (const char* lText = FirstTextChild(pNode))
            lState->mSource = lText;
        return true;
    }
    if (XmlHelper::isTag(pNode, "target"))
    {
        if (lState->mId.IsEmpty() && lState->mSource.IsEmpty())
            return true;
        XmlProp lLanguage(pNode, "xml:lang");
        if (lLanguage.IsMissingOrEmpty() || lLanguage.Is(lLocale))
        {
            if (const char* lText = FirstTextChild(pNode))
                lState->mLocalization->AddLocalizedMessage(lState->mId, lState->mSource, lText);
        }
        return true;
    }
    return true;
}
} // namespace

// Merges a file into an existing localization: messages with the same key are replaced, the others
// stay. True means that the document was parsed, even if no message was added.
bool LoadXLIFF(EkzLocalization* pLocalization, const char* pPath)
{
    if (!pLocalization || !pPath || !EkzFileUtils::Exist(pPath))
        return false;
    // Message files may come from anywhere: no network, no external entities.
    xmlDoc* lDocument = xmlReadFile(pPath, nullptr, XML_PARSE_NONET);
    if (!lDocument)
        return false;
    XliffReadState lState;
    lState.mLocalization = pLocalization;
    // Adding messages can throw, and the document is a plain C object without a destructor, so it
    // is freed on both ways out.
    try
    {
        XmlHelper::recurseRead(xmlDocGetRootElement(lDocument), EkzLocalizationRecursiveRead, &lState);
    }
    catch (...)
    {
        xmlFreeDoc(lDocument);
        throw;
    }
    xmlFreeDoc(lDocument);
    return true;
}

// The caller owns the result. A half-filled localization is deleted whether loading fails by its
// result or by an exception.
EkzLocalization* LoadXLIFF(const char* pLocale, const char* pPath)
{
    EkzLocalization* lLocalization = EkzLocalization::Create(pLocale);
    bool lLoaded = false;
    try
    {
        lLoaded = LoadXLIFF(lLocalization, pPath);
    }
    catch (...)
    {
        EkzDelete(lLocalization);
        throw;
    }
    if (!lLoaded)
    {
        EkzDelete(lLocalization);
        return nullptr;
    }
    return lLocalization;
}

bool SaveXLIFF(const EkzLocalization* pLocalization, const char* pPath)
{
    if (!pPath || !*pPath || !pLocalization)
        return false;
    EasyXmlWriter lWriter;
    lWriter.StartElement("xliff");
    lWriter.AddAttr("version", "1.2");
    lWriter.AddAttr("xmlns", "urn:oasis:names:tc:xliff:document:1.2");
    lWriter.StartElement("file");
    lWriter.AddAttr("source-language", "en");
    lWriter.AddAttr("target-language", pLocalization->GetLocaleName().Buffer());
    lWriter.AddAttr("datatype", "EKZ");
    lWriter.StartElement("body");
    const int lCount = pLocalization->GetLocalizedCount();
    for (int i = 0; i < lCount; ++i)
    {
        EkzString lId, lSource, lTarget;
        pLocalization->GetLocalizedMessageByIndex(i, &lId, &lSource, &lTarget);
        lWriter.StartElement("trans-unit");
        if (!lId.IsEmpty())
            lWriter.AddAttr("id", lId.Buffer());
        if (!lSource.IsEmpty())
            lWriter.WriteElement("source", lSource.Buffer());
        lWriter.WriteElement("target", lTarget.Buffer());
        lWriter.EndElement();
    }
    lWriter.EndElement();
    lWriter.EndElement();
    lWriter.EndElement();
    // A failure while building the document ends here, before Save is given the path.
    if (!lWriter.IsGood())
        return false;
    return lWriter.Save(pPath);
}

// ---------------------------------------------------------------------------
// EkzLocalizationManager

const char* const EkzLocalizationManager::sEnglishLocale = "en";

namespace
{
// Locale names end up in file names: no separators, no dots, nothing but a plain name.
bool IsValidLocaleName(const char* pLocale)
{
    // Explicit ASCII ranges keep the answer independent of the C locale. "fr-CA" passes and
    // "../fr" fails at its first dot. An empty name passes too, so GetLocalization tests for that
    // itself; null is not allowed.
    for (const char* p = pLocale; *p; ++p)
    {
        const char c = *p;
        const bool lPlain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                            c == '_' || c == '-';
        if (!lPlain)
            return false;
    }
    return true;
}
} // namespace

class EkzLocalizationManager_internal
{
public:
    // Ignores letter case in locale names. A null value marks a locale whose file was seen but has
    // not been loaded successfully yet.
    typedef EkzMap<EkzString, EkzLocalization*, EkzStringCompareNoCase> KnownLocaleType;

    EkzLocalizationManager_internal() : mExtension("xlf"), mKnownLocalesInitialized(false), mCurrent(nullptr)
    {
    }

    // The acquire load pairs with the release store in SetInitialized: a thread that sees true
    // without the lock also sees the map as the scan filled it.
    bool IsInitialized() const { return __atomic_load_n(&mKnownLocalesInitialized, __ATOMIC_ACQUIRE); }
    void SetInitialized(bool pValue)
    {
        __atomic_store_n(&mKnownLocalesInitialized, pValue, __ATOMIC_RELEASE);
    }

    EkzMutex mMutex;
    EkzString mFolder;
    EkzString mPrefix;
    const EkzString mExtension;
    bool mKnownLocalesInitialized;
    KnownLocaleType mKnownLocales;
    // One of the values in mKnownLocales, so it must not be deleted on its own.
    EkzLocalization* mCurrent;
};

EkzLocalizationManager::EkzLocalizationManager()
{
    mInternal = EkzNew<EkzLocalizationManager_internal>();
}

EkzLocalizationManager::~EkzLocalizationManager()
{
    ResetKnownLocales();
    EkzDelete(mInternal);
}

const char* EkzLocalizationManager::GetLocalizationRepositoryFolder()
{
    EkzMutexHolder lLock(mInternal->mMutex);
    return mInternal->mFolder.Buffer();
}

const char* EkzLocalizationManager::GetLocalizationBaseNamePrefix()
{
    EkzMutexHolder lLock(mInternal->mMutex);
    return mInternal->mPrefix.Buffer();
}

// Null and empty are ignored, so a folder once set can be replaced but not cleared. The known
// locales stay as they are until ResetKnownLocales allows a new scan. The prefix setter follows
// the same rules.
void EkzLocalizationManager::SetLocalizationRepositoryFolder(const char* pFolder)
{
    if (!pFolder || !*pFolder)
        return;
    EkzMutexHolder lLock(mInternal->mMutex);
    mInternal->mFolder = pFolder;
}

void EkzLocalizationManager::SetLocalizationBaseNamePrefix(const char* pPrefix)
{
    if (!pPrefix || !*pPrefix)
        return;
    EkzMutexHolder lLock(mInternal->mMutex);
    mInternal->mPrefix = pPrefix;
}

// With prefix "app" and locale "fr" the name is "app-fr.xlf", the pattern that
// InitializeKnownLocales takes apart. A locale name that fails the check gives an empty string.
EkzString EkzLocalizationManager::GetLocalizationFileName(const char* pLocale)
{
    const char* lLocale = pLocale ? pLocale : "";
    if (!IsValidLocaleName(lLocale))
        return EkzString();
    EkzMutexHolder lLock(mInternal->mMutex);
    const EkzString lName = mInternal->mPrefix + "-" + lLocale + "." + mInternal->mExtension;
    // An empty folder is the working folder, which the scan lists as "./".
    const char* lFolder = mInternal->mFolder.IsEmpty() ? "./" : mInternal->mFolder.Buffer();
    return EkzPathUtils::Bind(lFolder, lName.Buffer());
}

EkzLocalization* EkzLocalizationManager::GetLocalization(const char* pLocale)
{
    if (!pLocale || !*pLocale)
        return nullptr;
    InitializeKnownLocales();
    if (!IsValidLocaleName(pLocale))
        return nullptr;
    // Held across the load, so two threads asking for the same new locale load its file once and
    // share the result.
    EkzMutexHolder lLock(mInternal->mMutex);
    EkzLocalizationManager_internal::KnownLocaleType::RecordType* lRecord =
        mInternal->mKnownLocales.Find(EkzString(pLocale));
    if (lRecord)
    {
        // A failed load leaves the null in place, so the next request tries the file again.
        if (!lRecord->GetValue())
            lRecord->GetValue() =
                LoadXLIFF(lRecord->GetKey().Buffer(), GetLocalizationFileName(pLocale).Buffer());
        return lRecord->GetValue();
    }
    // The scan did not list this locale: its file may have appeared later, or the prefix was empty
    // and nothing was scanned. Only a successful load is entered, so a failed request adds no
    // known locale.
    EkzLocalization* lLocalization = LoadXLIFF(pLocale, GetLocalizationFileName(pLocale).Buffer());
    if (lLocalization)
    {
        try
        {
            mInternal->mKnownLocales.Insert(EkzString(pLocale), lLocalization);
        }
        catch (...)
        {
            EkzDelete(lLocalization);
            throw;
        }
    }
    return lLocalization;
}

void EkzLocalizationManager::InitializeKnownLocales()
{
    if (mInternal->IsInitialized())
        return;
    EkzMutexHolder lLock(mInternal->mMutex);
    // Another thread may have finished the scan while this one waited for the lock.
    if (mInternal->IsInitialized())
        return;
    if (!mInternal->mPrefix.IsEmpty())
    {
        const char* lFolderPath = mInternal->mFolder.IsEmpty() ? "./" : mInternal->mFolder.Buffer();
        const int lPrefixLen = static_cast<int>(mInternal->mPrefix.GetLen());
        const int lExtensionLen = static_cast<int>(mInternal->mExtension.GetLen());
        EkzFolder lFolder;
        for (bool lHasEntry = lFolder.Open(lFolderPath); lHasEntry; lHasEntry = lFolder.Next())
        {
            const EkzString lName = lFolder.GetEntryName();
            const int lNameLen = static_cast<int>(lName.GetLen());
            if (lNameLen < lPrefixLen || lName.Left(lPrefixLen).CompareNoCase(mInternal->mPrefix) != 0)
                continue;
            if (EkzPathUtils::GetExtensionName(lName.Buffer()) != mInternal->mExtension)
                continue;
            // The character after the prefix is the '-' of the file-name rule, unchecked.
            const int lLocaleLen = lNameLen - lPrefixLen - lExtensionLen - 2;
            // For "app-fr.xlf" with prefix "app" the length is 10 - 3 - 3 - 2 = 2, the last 2
            // being the dash and the dot, and Mid(4, 2) gives "fr".
            const EkzString lLocale = lLocaleLen > 0 ? lName.Mid(lPrefixLen + 1, lLocaleLen) : EkzString();
            if (!IsValidLocaleName(lLocale.Buffer()))
                continue;
            // File names that differ only in letter case fall on one key, and a scan repeated
            // after an exception meets its earlier entries.
            if (!mInternal->mKnownLocales.Find(lLocale))
                mInternal->mKnownLocales.Insert(lLocale, nullptr);
        }
    }
    // Set before English is loaded, because GetLocalization calls InitializeKnownLocales again and
    // would otherwise scan and recurse without end. Other threads can pass the unlocked test from
    // here on, but mCurrent is read under the lock, so they wait until this thread is done with
    // it.
    mInternal->SetInitialized(true);
    if (!mInternal->mCurrent)
        mInternal->mCurrent = GetLocalization(sEnglishLocale);
}

int EkzLocalizationManager::GetKnownLocaleCount()
{
    InitializeKnownLocales();
    // Other threads may be entering locales that are loaded on demand.
    EkzMutexHolder lLock(mInternal->mMutex);
    return mInternal->mKnownLocales.GetSize();
}

EkzString EkzLocalizationManager::GetKnownLocale(int pIndex)
{
    InitializeKnownLocales();
    EkzMutexHolder lLock(mInternal->mMutex);
    if (pIndex < 0 || pIndex >= mInternal->mKnownLocales.GetSize())
        return EkzString();
    const EkzLocalizationManager_internal::KnownLocaleType::RecordType* lRecord =
        mInternal->mKnownLocales.Minimum();
    for (int i = 0; i < pIndex && lRecord; ++i)
        lRecord = lRecord->Successor();
    return lRecord ? lRecord->GetKey() : EkzString();
}

EkzLocalization* EkzLocalizationManager::GetCurrentLocalization()
{
    InitializeKnownLocales();
    EkzMutexHolder lLock(mInternal->mMutex);
    return mInternal->mCurrent;
}

// Switches only once the new localization is loaded, so a failure, including a null name, leaves
// the current one in place.
bool EkzLocalizationManager::SetCurrentLocalization(const char* pLocale)
{
    InitializeKnownLocales();
    EkzMutexHolder lLock(mInternal->mMutex);
    if (mInternal->mCurrent && pLocale && mInternal->mCurrent->GetLocaleName().CompareNoCase(pLocale) == 0)
        return true;
    EkzLocalization* lLocalization = GetLocalization(pLocale);
    if (!lLocalization)
        return false;
    mInternal->mCurrent = lLocalization;
    return true;
}

// mCurrent points at one of the map's values, so it is dropped along with them. With the flag
// cleared, the next use scans again, which is how a changed folder or prefix reaches the list of
// known locales.
void EkzLocalizationManager::ResetKnownLocales()
{
    EkzMapDelete(mInternal->mKnownLocales);
    mInternal->mCurrent = nullptr;
    mInternal->SetInitialized(false);
}
