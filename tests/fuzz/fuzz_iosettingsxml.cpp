// Fuzz target: an XML option file read onto a fresh IO-settings tree, whose options are then
// written out again. The input goes to a private temporary file, since option files are read
// by name.
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/fileio/ekziosettings.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
std::string& Folder()
{
    static std::string sFolder;
    if (sFolder.empty())
    {
        const char* lBase = std::getenv("TMPDIR");
        std::string lTemplate = std::string(lBase && *lBase ? lBase : "/tmp") + "/ekzfuzz-XXXXXX";
        if (mkdtemp(&lTemplate[0]))
            sFolder = lTemplate;
    }
    return sFolder;
}

// One manager for the whole run, destroyed at exit so that the leak check sees nothing left.
struct ManagerHolder
{
    // The folder's name is made first, so that it is still there when the holder goes.
    ManagerHolder() : mFolder(&Folder()), mManager(EkzManager::Create()) {}
    ~ManagerHolder()
    {
        mManager->Destroy();
        if (!mFolder->empty())
            rmdir(mFolder->c_str());
    }
    const std::string* mFolder;
    EkzManager* mManager;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t pSize)
{
    static ManagerHolder sHolder;
    EkzManager* lManager = sHolder.mManager;
    const std::string& lFolder = Folder();
    if (lFolder.empty())
        return 0;
    const std::string lInput = lFolder + "/input.xml";
    const std::string lOutput = lFolder + "/output.xml";
    FILE* lFile = std::fopen(lInput.c_str(), "wb");
    if (!lFile)
        return 0;
    if (pSize)
        std::fwrite(pData, 1, pSize, lFile);
    std::fclose(lFile);

    EkzIOSettings* lTree = EkzIOSettings::Create(lManager, IOSROOT);
    if (lTree->ReadXMLFile(lInput.c_str()))
    {
        lTree->WriteXMLFile(lOutput.c_str());
        lTree->WriteXmlPropToFile(lOutput.c_str(), "Import");
    }
    lTree->Destroy();
    std::remove(lInput.c_str());
    std::remove(lOutput.c_str());
    return 0;
}
