#ifndef EKZSDK_FILEIO_EKZIOPLUGINREGISTRY_H
#define EKZSDK_FILEIO_EKZIOPLUGINREGISTRY_H

#include "ekzsdk/core/base/ekzarray.h"
#include "ekzsdk/fileio/ekzreader.h"
#include "ekzsdk/fileio/ekzwriter.h"

class EkzDocument;
class EkzExporter;
class EkzImporter;
class EkzIO;
class EkzIOSettings;
class EkzManager;
class EkzScene;

// The catalogue of the file formats that importers and exporters use, one per manager: a list of
// reader entries and one of writer entries, where an entry's position is its format id. Entries are
// only added, or replaced in place by an override registration; their texts and functions belong to
// the plug-in that registered them.
class EkzIOPluginRegistry
{
public:
    struct ReaderPluginEntry
    {
        ReaderPluginEntry(const char* pExtension, const char* pDescription,
                          EkzReader::CreateFuncType pCreatorFunction, int pBaseID,
                          EkzReader::IOSettingsFillerFuncType pIOSettingsFillerFunction = nullptr);

        const char* mExtension;
        const char* mDescription;
        EkzReader::CreateFuncType mCreatorFunction;
        EkzReader::IOSettingsFillerFuncType mIOSettingsFillerFunction;
        // The number of entries when the registration that made this one began.
        int mBaseID;
        bool mIsEKZ;
        bool mIsInternalPlugin;
    };

    struct WriterPluginEntry
    {
        WriterPluginEntry(const char* pExtension, const char* pDescription, const char** pVersions,
                          EkzWriter::CreateFuncType pCreatorFunction, int pBaseID,
                          EkzWriter::IOSettingsFillerFuncType pIOSettingsFillerFunction = nullptr);

        const char* mExtension;
        const char* mDescription;
        // Null-terminated; null when the plug-in names none.
        const char** mVersions;
        EkzWriter::CreateFuncType mCreatorFunction;
        EkzWriter::IOSettingsFillerFuncType mIOSettingsFillerFunction;
        int mBaseID;
        bool mIsEKZ;
        bool mIsInternalPlugin;
    };

    // The nested version-5 scenes that later native files hold, read and written at the position
    // of a field-file object of the caller's by the native format, which registers them with the
    // built-in formats. Each reports into the importer's or exporter's status.
    struct NestedSceneFunctions
    {
        bool (*mReadOptions)(EkzImporter& pImporter, EkzIO* pEkzObject);
        bool (*mRead)(EkzImporter& pImporter, EkzScene& pScene, EkzIO* pEkzObject);
        bool (*mWrite)(EkzExporter& pExporter, EkzDocument* pDocument, EkzIO* pEkzObject);
    };

    // Registers the built-in formats.
    EkzIOPluginRegistry();
    // The same entries in the same order, each an entry of its own: either registry can go or
    // grow without touching the other.
    EkzIOPluginRegistry(const EkzIOPluginRegistry& pRegistry);
    // Plug-in libraries loaded by path stay loaded.
    virtual ~EkzIOPluginRegistry();

    // Registers every format the info function lists: the first id made (-1 for none) and the count.
    // With override, an entry whose extension is registered already takes that entry's place and id.
    void RegisterReader(EkzReader::CreateFuncType pCreateF, EkzReader::GetInfoFuncType pInfoF,
                        int& pFirstPluginID, int& pRegisteredCount,
                        EkzReader::IOSettingsFillerFuncType pIOSettingsFillerF = nullptr,
                        bool pOverride = false);
    void RegisterWriter(EkzWriter::CreateFuncType pCreateF, EkzWriter::GetInfoFuncType pInfoF,
                        int& pFirstPluginID, int& pRegisteredCount,
                        EkzWriter::IOSettingsFillerFuncType pIOSettingsFillerF = nullptr,
                        bool pOverride = false);
    // From a library exporting "CreateReader" and "GetInfoReader" ("CreateWriter", "GetInfoWriter");
    // nothing when it cannot be loaded or lacks one of them. Such formats add no options.
    void RegisterReader(const char* pPluginPath, int& pFirstPluginID, int& pRegisteredCount,
                        bool pOverride = false);
    void RegisterWriter(const char* pPluginPath, int& pFirstPluginID, int& pRegisteredCount,
                        bool pOverride = false);

    // Owned by the caller; null for an id outside the list or an entry without a creator.
    EkzReader* CreateReader(EkzManager& pManager, EkzImporter& pImporter, int pPluginID) const;
    EkzWriter* CreateWriter(EkzManager& pManager, EkzExporter& pExporter, int pPluginID) const;

    // The first entry whose text equals the given one, ignoring ASCII case; -1 for none or null.
    int FindReaderIDByExtension(const char* pExt) const;
    int FindWriterIDByExtension(const char* pExt) const;
    int FindReaderIDByDescription(const char* pDesc) const;
    int FindWriterIDByDescription(const char* pDesc) const;

    // From the text after the name's last '.', which need not be a file name's extension; without a
    // dot false and the id unchanged. The file itself is never looked at.
    bool DetectReaderFileFormat(const char* pFileName, int& pFileFormat) const;
    bool DetectWriterFileFormat(const char* pFileName, int& pFileFormat) const;

    // False or null for an id outside the list.
    bool ReaderIsEKZ(int pFileFormat) const;
    bool WriterIsEKZ(int pFileFormat) const;
    bool ReaderIsGenuine(int pFileFormat) const;
    bool WriterIsGenuine(int pFileFormat) const;
    int GetReaderFormatCount() const;
    int GetWriterFormatCount() const;
    const char* GetReaderFormatDescription(int pFileFormat) const;
    const char* GetWriterFormatDescription(int pFileFormat) const;
    const char* GetReaderFormatExtension(int pFileFormat) const;
    const char* GetWriterFormatExtension(int pFileFormat) const;
    const char** GetWritableVersions(int pFileFormat) const;
    int GetNativeReaderFormat() const { return mNativeReaderFormat; }
    int GetNativeWriterFormat() const { return mNativeWriterFormat; }
    const NestedSceneFunctions& GetNestedSceneFunctions() const { return mNestedScene; }

    // Each entry's option filler in id order, once per entry.
    void FillIOSettingsForReadersRegistered(EkzIOSettings& pIOS);
    void FillIOSettingsForWritersRegistered(EkzIOSettings& pIOS);

private:
    EkzIOPluginRegistry& operator=(const EkzIOPluginRegistry&) = delete;

    // The built-in formats, in their fixed order (15 readers, 17 writers).
    void RegisterInternalIOPlugins();

    const ReaderPluginEntry* GetReaderEntry(int pFileFormat) const;
    const WriterPluginEntry* GetWriterEntry(int pFileFormat) const;

    EkzArray<ReaderPluginEntry*> mReaders;
    EkzArray<WriterPluginEntry*> mWriters;
    int mNativeReaderFormat;
    int mNativeWriterFormat;
    NestedSceneFunctions mNestedScene;
    bool mRegisteringInternal;
};

#endif
