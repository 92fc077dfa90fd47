#ifndef EKZ_TESTS_FUZZ_FUZZTEMPFOLDER_H
#define EKZ_TESTS_FUZZ_FUZZTEMPFOLDER_H

// For targets whose readers take a file name: a private folder for the run's input files, and
// one manager for the whole run.
#include "ekzsdk/core/ekzmanager.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

// Made once, under $TMPDIR (else /tmp); empty when it cannot be made.
inline std::string& FuzzFolder()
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

// Destroyed at exit with the folder, so that the leak check sees nothing left.
struct FuzzManagerHolder
{
    // The folder's name is made first, so that it is still there when the holder goes.
    FuzzManagerHolder() : mFolder(&FuzzFolder()), mManager(EkzManager::Create()) {}
    ~FuzzManagerHolder()
    {
        mManager->Destroy();
        if (!mFolder->empty())
            rmdir(mFolder->c_str());
    }
    const std::string* mFolder;
    EkzManager* mManager;
};

// The input bytes as the named file of the folder; false when they cannot be written.
inline bool WriteFuzzInput(const std::string& pPath, const uint8_t* pData, size_t pSize)
{
    FILE* lFile = std::fopen(pPath.c_str(), "wb");
    if (!lFile)
        return false;
    if (pSize)
        std::fwrite(pData, 1, pSize, lFile);
    std::fclose(lFile);
    return true;
}

#endif
