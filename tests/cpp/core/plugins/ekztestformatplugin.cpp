// A format plug-in library for the registry's tests: two reader formats and one writer format.
// Compiled several times with EKZ_TEST_PLUGIN_FAILING as a mask of the entry points left out:
//   bit 0 CreateReader, bit 1 GetInfoReader, bit 2 CreateWriter, bit 3 GetInfoWriter.
// The reader format 1 has no description: the description list is shorter than the extensions'.
#include "ekzsdk/core/ekzplugin.h"
#include "ekzsdk/fileio/ekzreader.h"
#include "ekzsdk/fileio/ekzwriter.h"

#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/fileio/ekzexporter.h"
#include "ekzsdk/fileio/ekzimporter.h"

#define EKZ_TEST_OMITS(bit) (((EKZ_TEST_PLUGIN_FAILING) >> (bit)) & 1)

namespace
{
// Tells through its version which entry it was made for: major the sub id, minor the format id.
class LibraryReader : public EkzReader
{
public:
    LibraryReader(EkzManager& pManager, int pSubID, int pPluginID, EkzStatus& pStatus)
        : EkzReader(pManager, pPluginID, pStatus), mSubID(pSubID)
    {
    }
    void GetVersion(int& pMajor, int& pMinor, int& pRevision) override
    {
        pMajor = mSubID;
        pMinor = mPluginID;
        pRevision = 0;
    }
    bool FileOpen(const char*) override { return false; }
    using EkzReader::FileOpen;
    bool FileClose() override { return true; }
    bool IsFileOpen() override { return false; }
    bool GetReadOptions(bool) override { return true; }
    bool Read(EkzDocument*) override { return false; }

private:
    int mSubID;
};

class LibraryWriter : public EkzWriter
{
public:
    LibraryWriter(EkzManager& pManager, int pPluginID, EkzStatus& pStatus)
        : EkzWriter(pManager, pPluginID, pStatus)
    {
    }
    bool FileCreate(const char*) override { return false; }
    using EkzWriter::FileCreate;
    bool FileClose() override { return true; }
    bool IsFileOpen() override { return false; }
    void GetWriteOptions() override {}
    bool Write(EkzDocument*) override { return false; }
    bool PreprocessScene(EkzScene&) override { return true; }
    bool PostprocessScene(EkzScene&) override { return true; }
};

const char* gsWriterExtensions[] = {"tla", nullptr};
const char* gsWriterDescriptions[] = {"Test library format A (*.tla)", nullptr};
const char* gsWriterVersions[] = {"TLA100", "TLA200", nullptr};
} // namespace

#if !EKZ_TEST_OMITS(0)
EKZ_PLUGIN_EXPORT EkzReader* CreateReader(EkzManager& pManager, EkzImporter& pImporter, int pSubID,
                                          int pPluginID)
{
    return EkzNew<LibraryReader>(pManager, pSubID, pPluginID, pImporter.GetStatus());
}
#endif

#if !EKZ_TEST_OMITS(1)
namespace
{
const char* gsReaderExtensions[] = {"tla", "tlb", nullptr};
const char* gsReaderDescriptions[] = {"Test library format A (*.tla)", nullptr};
} // namespace

EKZ_PLUGIN_EXPORT void* GetInfoReader(EkzReader::EInfoRequest pRequest, int)
{
    switch (pRequest)
    {
    case EkzReader::eInfoExtension:
        return gsReaderExtensions;
    case EkzReader::eInfoDescriptions:
        return gsReaderDescriptions;
    default:
        return nullptr;
    }
}
#endif

#if !EKZ_TEST_OMITS(2)
EKZ_PLUGIN_EXPORT EkzWriter* CreateWriter(EkzManager& pManager, EkzExporter& pExporter, int, int pPluginID)
{
    return EkzNew<LibraryWriter>(pManager, pPluginID, pExporter.GetStatus());
}
#endif

#if !EKZ_TEST_OMITS(3)
EKZ_PLUGIN_EXPORT void* GetInfoWriter(EkzWriter::EInfoRequest pRequest, int)
{
    switch (pRequest)
    {
    case EkzWriter::eInfoExtension:
        return gsWriterExtensions;
    case EkzWriter::eInfoDescriptions:
        return gsWriterDescriptions;
    case EkzWriter::eInfoWritableVersions:
        return gsWriterVersions;
    default:
        return nullptr;
    }
}
#endif
