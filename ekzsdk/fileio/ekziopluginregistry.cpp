#include "ekzsdk/fileio/ekziopluginregistry.h"

#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/base/ekzstring.h"
#include "ekzsdk/core/ekzmodule.h"

#include <cstring>

namespace
{
char AsciiLower(char pChar)
{
    return pChar >= 'A' && pChar <= 'Z' ? static_cast<char>(pChar - 'A' + 'a') : pChar;
}

// Letters compare without case whatever the locale; everything else byte for byte.
bool EqualNoCase(const char* pLeft, const char* pRight)
{
    for (;; ++pLeft, ++pRight)
    {
        if (AsciiLower(*pLeft) != AsciiLower(*pRight))
            return false;
        if (!*pLeft)
            return true;
    }
}

template <class Entry> int FindByExtension(const EkzArray<Entry*>& pEntries, const char* pText)
{
    if (!pText)
        return -1;
    const int lCount = pEntries.GetCount();
    for (int i = 0; i < lCount; ++i)
    {
        if (pEntries[i] && pEntries[i]->mExtension && EqualNoCase(pEntries[i]->mExtension, pText))
            return i;
    }
    return -1;
}

template <class Entry> int FindByDescription(const EkzArray<Entry*>& pEntries, const char* pText)
{
    if (!pText)
        return -1;
    const int lCount = pEntries.GetCount();
    for (int i = 0; i < lCount; ++i)
    {
        if (pEntries[i] && pEntries[i]->mDescription && EqualNoCase(pEntries[i]->mDescription, pText))
            return i;
    }
    return -1;
}

template <class Entry> const Entry* EntryAt(const EkzArray<Entry*>& pEntries, int pID)
{
    return pID >= 0 && pID < pEntries.GetCount() ? pEntries[pID] : nullptr;
}

template <class Entry> void DeleteEntries(EkzArray<Entry*>& pEntries)
{
    const int lCount = pEntries.GetCount();
    for (int i = 0; i < lCount; ++i)
        EkzDelete(pEntries[i]);
    pEntries.Clear();
}

template <class Entry> void CopyEntries(const EkzArray<Entry*>& pFrom, EkzArray<Entry*>& pTo)
{
    const int lCount = pFrom.GetCount();
    for (int i = 0; i < lCount; ++i)
    {
        Entry* lEntry = EkzNew<Entry>(*pFrom[i]);
        try
        {
            pTo.Add(lEntry);
        }
        catch (...)
        {
            EkzDelete(lEntry);
            throw;
        }
    }
}

// The lower-case text after the last '.', or false without a dot.
bool ExtensionOf(const char* pFileName, EkzString& pExtension)
{
    if (!pFileName)
        return false;
    const char* lDot = std::strrchr(pFileName, '.');
    if (!lDot)
        return false;
    pExtension = lDot + 1;
    const size_t lLen = pExtension.GetLen();
    for (size_t i = 0; i < lLen; ++i)
        pExtension.Buffer()[i] = AsciiLower(pExtension.Buffer()[i]);
    return true;
}

// Loads the library and finds its two entry points; false, and the library given back, when
// either is missing. A library that is used stays loaded for as long as the process runs: the
// entries point into it.
template <class Create, class Info>
bool LoadFormatLibrary(const char* pPath, const char* pCreateName, const char* pInfoName, Create& pCreate,
                       Info& pInfo)
{
    EkzModule lModule = EkzModuleLoad(pPath);
    if (!lModule)
        return false;
    pCreate = reinterpret_cast<Create>(EkzModuleGetProc(lModule, pCreateName));
    pInfo = reinterpret_cast<Info>(EkzModuleGetProc(lModule, pInfoName));
    if (pCreate && pInfo)
        return true;
    EkzModuleFree(lModule);
    return false;
}

// What both registrations share: the entries the info function lists, read only as far as the
// plug-in gave them. MakeEntry builds the entry of format i with its base id.
template <class Entry, class Info, class Request, class MakeEntry>
void RegisterEntries(EkzArray<Entry*>& pEntries, Info pInfoF, bool pOverride, bool pInternal,
                     int& pFirstPluginID, int& pRegisteredCount, MakeEntry pMakeEntry)
{
    pFirstPluginID = -1;
    pRegisteredCount = 0;
    if (!pInfoF)
        return;
    const char** lExtensions = static_cast<const char**>(pInfoF(static_cast<Request>(0), 0));
    const char** lDescriptions = static_cast<const char**>(pInfoF(static_cast<Request>(1), 0));
    if (!lExtensions || !lExtensions[0])
        return;
    // A description list that ends early leaves the later entries without a description.
    bool lDescriptionsLeft = lDescriptions != nullptr;
    for (int i = 0; lExtensions[i]; ++i)
    {
        const char* lDescription = nullptr;
        if (lDescriptionsLeft)
        {
            lDescription = lDescriptions[i];
            lDescriptionsLeft = lDescription != nullptr;
        }
        const bool* lIsNative = static_cast<const bool*>(pInfoF(static_cast<Request>(0xFBFB), i));
        const int lReplaced = pOverride ? FindByExtension(pEntries, lExtensions[i]) : -1;
        const int lID = lReplaced >= 0 ? lReplaced : pEntries.GetCount();
        // Every entry's base id makes its sub id its index within its plug-in, also when an
        // override puts it in an older place or when an earlier override of the same call kept
        // the ids from being consecutive.
        Entry* lEntry = pMakeEntry(i, lExtensions[i], lDescription, lID - i);
        lEntry->mIsEKZ = lIsNative ? *lIsNative : false;
        lEntry->mIsInternalPlugin = pInternal;
        if (lReplaced >= 0)
        {
            EkzDelete(pEntries[lReplaced]);
            pEntries[lReplaced] = lEntry;
        }
        else
        {
            try
            {
                pEntries.Add(lEntry);
            }
            catch (...)
            {
                EkzDelete(lEntry);
                throw;
            }
        }
        if (pFirstPluginID == -1)
            pFirstPluginID = lID;
        ++pRegisteredCount;
    }
}
} // namespace

EkzIOPluginRegistry::ReaderPluginEntry::ReaderPluginEntry(
    const char* pExtension, const char* pDescription, EkzReader::CreateFuncType pCreatorFunction, int pBaseID,
    EkzReader::IOSettingsFillerFuncType pIOSettingsFillerFunction)
    : mExtension(pExtension), mDescription(pDescription), mCreatorFunction(pCreatorFunction),
      mIOSettingsFillerFunction(pIOSettingsFillerFunction), mBaseID(pBaseID), mIsEKZ(false),
      mIsInternalPlugin(false)
{
}

EkzIOPluginRegistry::WriterPluginEntry::WriterPluginEntry(
    const char* pExtension, const char* pDescription, const char** pVersions,
    EkzWriter::CreateFuncType pCreatorFunction, int pBaseID,
    EkzWriter::IOSettingsFillerFuncType pIOSettingsFillerFunction)
    : mExtension(pExtension), mDescription(pDescription), mVersions(pVersions),
      mCreatorFunction(pCreatorFunction), mIOSettingsFillerFunction(pIOSettingsFillerFunction),
      mBaseID(pBaseID), mIsEKZ(false), mIsInternalPlugin(false)
{
}

EkzIOPluginRegistry::EkzIOPluginRegistry()
    : mNativeReaderFormat(-1), mNativeWriterFormat(-1), mNestedScene{nullptr, nullptr, nullptr},
      mRegisteringInternal(false)
{
    try
    {
        RegisterInternalIOPlugins();
    }
    catch (...)
    {
        DeleteEntries(mReaders);
        DeleteEntries(mWriters);
        throw;
    }
}

EkzIOPluginRegistry::EkzIOPluginRegistry(const EkzIOPluginRegistry& pRegistry)
    : mNativeReaderFormat(pRegistry.mNativeReaderFormat), mNativeWriterFormat(pRegistry.mNativeWriterFormat),
      mNestedScene(pRegistry.mNestedScene), mRegisteringInternal(false)
{
    try
    {
        CopyEntries(pRegistry.mReaders, mReaders);
        CopyEntries(pRegistry.mWriters, mWriters);
    }
    catch (...)
    {
        DeleteEntries(mReaders);
        DeleteEntries(mWriters);
        throw;
    }
}

EkzIOPluginRegistry::~EkzIOPluginRegistry()
{
    DeleteEntries(mReaders);
    DeleteEntries(mWriters);
}

// RegisterInternalIOPlugins is defined with the built-in formats it registers.

void EkzIOPluginRegistry::RegisterReader(EkzReader::CreateFuncType pCreateF,
                                         EkzReader::GetInfoFuncType pInfoF, int& pFirstPluginID,
                                         int& pRegisteredCount,
                                         EkzReader::IOSettingsFillerFuncType pIOSettingsFillerF,
                                         bool pOverride)
{
    RegisterEntries<ReaderPluginEntry, EkzReader::GetInfoFuncType, EkzReader::EInfoRequest>(
        mReaders, pInfoF, pOverride, mRegisteringInternal, pFirstPluginID, pRegisteredCount,
        [&](int, const char* pExtension, const char* pDescription, int pBaseID) {
            return EkzNew<ReaderPluginEntry>(pExtension, pDescription, pCreateF, pBaseID, pIOSettingsFillerF);
        });
}

void EkzIOPluginRegistry::RegisterWriter(EkzWriter::CreateFuncType pCreateF,
                                         EkzWriter::GetInfoFuncType pInfoF, int& pFirstPluginID,
                                         int& pRegisteredCount,
                                         EkzWriter::IOSettingsFillerFuncType pIOSettingsFillerF,
                                         bool pOverride)
{
    RegisterEntries<WriterPluginEntry, EkzWriter::GetInfoFuncType, EkzWriter::EInfoRequest>(
        mWriters, pInfoF, pOverride, mRegisteringInternal, pFirstPluginID, pRegisteredCount,
        [&](int pIndex, const char* pExtension, const char* pDescription, int pBaseID)
        {
            const char** lVersions =
                static_cast<const char**>(pInfoF(EkzWriter::eInfoWritableVersions, pIndex));
            return EkzNew<WriterPluginEntry>(pExtension, pDescription, lVersions, pCreateF, pBaseID,
                                             pIOSettingsFillerF);
        });
}

void EkzIOPluginRegistry::RegisterReader(const char* pPluginPath, int& pFirstPluginID, int& pRegisteredCount,
                                         bool pOverride)
{
    pFirstPluginID = -1;
    pRegisteredCount = 0;
    EkzReader::CreateFuncType lCreate = nullptr;
    EkzReader::GetInfoFuncType lInfo = nullptr;
    if (LoadFormatLibrary(pPluginPath, "CreateReader", "GetInfoReader", lCreate, lInfo))
        RegisterReader(lCreate, lInfo, pFirstPluginID, pRegisteredCount, nullptr, pOverride);
}

void EkzIOPluginRegistry::RegisterWriter(const char* pPluginPath, int& pFirstPluginID, int& pRegisteredCount,
                                         bool pOverride)
{
    pFirstPluginID = -1;
    pRegisteredCount = 0;
    EkzWriter::CreateFuncType lCreate = nullptr;
    EkzWriter::GetInfoFuncType lInfo = nullptr;
    if (LoadFormatLibrary(pPluginPath, "CreateWriter", "GetInfoWriter", lCreate, lInfo))
        RegisterWriter(lCreate, lInfo, pFirstPluginID, pRegisteredCount, nullptr, pOverride);
}

EkzReader* EkzIOPluginRegistry::CreateReader(EkzManager& pManager, EkzImporter& pImporter,
                                             int pPluginID) const
{
    const ReaderPluginEntry* lEntry = GetReaderEntry(pPluginID);
    if (!lEntry || !lEntry->mCreatorFunction)
        return nullptr;
    return lEntry->mCreatorFunction(pManager, pImporter, pPluginID - lEntry->mBaseID, pPluginID);
}

EkzWriter* EkzIOPluginRegistry::CreateWriter(EkzManager& pManager, EkzExporter& pExporter,
                                             int pPluginID) const
{
    const WriterPluginEntry* lEntry = GetWriterEntry(pPluginID);
    if (!lEntry || !lEntry->mCreatorFunction)
        return nullptr;
    return lEntry->mCreatorFunction(pManager, pExporter, pPluginID - lEntry->mBaseID, pPluginID);
}

int EkzIOPluginRegistry::FindReaderIDByExtension(const char* pExt) const
{
    return FindByExtension(mReaders, pExt);
}

int EkzIOPluginRegistry::FindWriterIDByExtension(const char* pExt) const
{
    return FindByExtension(mWriters, pExt);
}

int EkzIOPluginRegistry::FindReaderIDByDescription(const char* pDesc) const
{
    return FindByDescription(mReaders, pDesc);
}

int EkzIOPluginRegistry::FindWriterIDByDescription(const char* pDesc) const
{
    return FindByDescription(mWriters, pDesc);
}

bool EkzIOPluginRegistry::DetectReaderFileFormat(const char* pFileName, int& pFileFormat) const
{
    EkzString lExtension;
    if (!ExtensionOf(pFileName, lExtension))
        return false;
    pFileFormat = FindReaderIDByExtension(lExtension);
    return pFileFormat != -1;
}

bool EkzIOPluginRegistry::DetectWriterFileFormat(const char* pFileName, int& pFileFormat) const
{
    EkzString lExtension;
    if (!ExtensionOf(pFileName, lExtension))
        return false;
    pFileFormat = FindWriterIDByExtension(lExtension);
    return pFileFormat != -1;
}

const EkzIOPluginRegistry::ReaderPluginEntry* EkzIOPluginRegistry::GetReaderEntry(int pFileFormat) const
{
    return EntryAt(mReaders, pFileFormat);
}

const EkzIOPluginRegistry::WriterPluginEntry* EkzIOPluginRegistry::GetWriterEntry(int pFileFormat) const
{
    return EntryAt(mWriters, pFileFormat);
}

bool EkzIOPluginRegistry::ReaderIsEKZ(int pFileFormat) const
{
    const ReaderPluginEntry* lEntry = GetReaderEntry(pFileFormat);
    return lEntry && lEntry->mIsEKZ;
}

bool EkzIOPluginRegistry::WriterIsEKZ(int pFileFormat) const
{
    const WriterPluginEntry* lEntry = GetWriterEntry(pFileFormat);
    return lEntry && lEntry->mIsEKZ;
}

bool EkzIOPluginRegistry::ReaderIsGenuine(int pFileFormat) const
{
    const ReaderPluginEntry* lEntry = GetReaderEntry(pFileFormat);
    return lEntry && lEntry->mIsInternalPlugin;
}

bool EkzIOPluginRegistry::WriterIsGenuine(int pFileFormat) const
{
    const WriterPluginEntry* lEntry = GetWriterEntry(pFileFormat);
    return lEntry && lEntry->mIsInternalPlugin;
}

int EkzIOPluginRegistry::GetReaderFormatCount() const
{
    return mReaders.GetCount();
}

int EkzIOPluginRegistry::GetWriterFormatCount() const
{
    return mWriters.GetCount();
}

const char* EkzIOPluginRegistry::GetReaderFormatDescription(int pFileFormat) const
{
    const ReaderPluginEntry* lEntry = GetReaderEntry(pFileFormat);
    return lEntry ? lEntry->mDescription : nullptr;
}

const char* EkzIOPluginRegistry::GetWriterFormatDescription(int pFileFormat) const
{
    const WriterPluginEntry* lEntry = GetWriterEntry(pFileFormat);
    return lEntry ? lEntry->mDescription : nullptr;
}

const char* EkzIOPluginRegistry::GetReaderFormatExtension(int pFileFormat) const
{
    const ReaderPluginEntry* lEntry = GetReaderEntry(pFileFormat);
    return lEntry ? lEntry->mExtension : nullptr;
}

const char* EkzIOPluginRegistry::GetWriterFormatExtension(int pFileFormat) const
{
    const WriterPluginEntry* lEntry = GetWriterEntry(pFileFormat);
    return lEntry ? lEntry->mExtension : nullptr;
}

const char** EkzIOPluginRegistry::GetWritableVersions(int pFileFormat) const
{
    const WriterPluginEntry* lEntry = GetWriterEntry(pFileFormat);
    return lEntry ? lEntry->mVersions : nullptr;
}

void EkzIOPluginRegistry::FillIOSettingsForReadersRegistered(EkzIOSettings& pIOS)
{
    // Shared fillers are called once per entry and return at once when their group exists.
    for (int i = 0; i < mReaders.GetCount(); ++i)
    {
        if (mReaders[i] && mReaders[i]->mIOSettingsFillerFunction)
            mReaders[i]->mIOSettingsFillerFunction(pIOS);
    }
}

void EkzIOPluginRegistry::FillIOSettingsForWritersRegistered(EkzIOSettings& pIOS)
{
    for (int i = 0; i < mWriters.GetCount(); ++i)
    {
        if (mWriters[i] && mWriters[i]->mIOSettingsFillerFunction)
            mWriters[i]->mIOSettingsFillerFunction(pIOS);
    }
}
