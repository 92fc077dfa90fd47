#ifndef EKZ_TESTS_FILEIO_EKZ_TEMPFOLDER_H
#define EKZ_TESTS_FILEIO_EKZ_TEMPFOLDER_H

#include "ekzsdk/core/base/ekzutils.h"

#include <cstdlib>
#include <string>
#include <vector>

// A fresh folder for the files of one test, removed with everything in it at the end.
class TempFolder
{
public:
    TempFolder()
    {
        std::string lTemplate = std::string(EkzGetSystemTempPath().Buffer()) + "ekziotestXXXXXX";
        std::vector<char> lBuffer(lTemplate.begin(), lTemplate.end());
        lBuffer.push_back('\0');
        const char* lMade = mkdtemp(lBuffer.data());
        mPath = lMade ? lMade : "";
    }
    ~TempFolder()
    {
        if (!mPath.empty())
            EkzPathUtils::Delete(mPath.c_str());
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    std::string File(const char* pName) const { return mPath + "/" + pName; }

    std::string mPath;
};

#endif
