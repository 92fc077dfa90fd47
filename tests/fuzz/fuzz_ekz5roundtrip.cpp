// Fuzz target: a whole native file that the version-5 reader accepts is read into a scene,
// written back as a 5800 file, binary and ASCII in turn, by the version-5 writer, and that file
// read again. The written file must always be readable. Each input gets its own manager.
#include "ekzsdk/fileio/ekz/ekzreaderekz5.h"
#include "ekzsdk/fileio/ekz/ekzwriterekz5.h"
#include "ekzsdk/fileio/ekzexporter.h"

#include "fuzznativeinput.h"
#include "fuzztempfolder.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{
bool ReadScene(EkzManager& pManager, EkzImporter& pImporter, EkzScene& pScene, const uint8_t* pData, size_t pSize)
{
    InputStream lStream(pData, pSize);
    EkzStatus lStatus;
    EkzReaderEkz5 lReader(pManager, pImporter, 0, lStatus);
    if (!lReader.FileOpen(&lStream, nullptr))
        return false;
    lReader.GetReadOptions(true);
    const bool lRead = lReader.Read(&pScene);
    lReader.FileClose();
    return lRead;
}

void ReadBack(EkzManager& pManager, EkzImporter& pImporter, const std::string& pPath)
{
    EkzScene* lAgain = EkzScene::Create(&pManager, "again");
    EkzStatus lStatus;
    EkzReaderEkz5 lReader(pManager, pImporter, 0, lStatus);
    // What this writer wrote opens again, whatever the scene held.
    if (!lReader.FileOpen(pPath.c_str()))
        std::abort();
    lReader.GetReadOptions(true);
    lReader.Read(lAgain);
    lReader.FileClose();
    lAgain->Destroy();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t pSize)
{
    if (FuzzFolder().empty())
        return 0;
    EkzManager* lManager = EkzManager::Create();
    EkzImporter* lImporter = EkzImporter::Create(lManager, "");
    EkzExporter* lExporter = EkzExporter::Create(lManager, "");
    EkzScene* lScene = EkzScene::Create(lManager, "scene");
    if (ReadScene(*lManager, *lImporter, *lScene, pData, pSize))
    {
        const std::string lPath = FuzzFolder() + "/roundtrip.ekz";
        for (EkzWriterEkz5::EExportMode lMode : {EkzWriterEkz5::eBINARY, EkzWriterEkz5::eASCII})
        {
            EkzStatus lStatus;
            bool lWritten = false;
            {
                EkzWriterEkz5 lWriter(*lManager, *lExporter, 0, lStatus);
                lWriter.SetFileExportVersion("EKZ53_KS55");
                lWriter.SetExportMode(lMode);
                if (lWriter.FileCreate(lPath.c_str()))
                {
                    lWriter.Write(lScene);
                    lWritten = lWriter.FileClose();
                }
            }
            if (lWritten)
                ReadBack(*lManager, *lImporter, lPath);
            std::remove(lPath.c_str());
        }
    }
    lManager->Destroy();
    return 0;
}
