#include "ekzsdk/utils/ekzlogfile.h"

#include "ekzsdk/core/base/ekzfile.h"
#include "ekzsdk/utils/ekzlogmsg.h"

#include <cstring>

EkzLogFile::EkzLogFile(const char*) : mFile(nullptr) {}

EkzLogFile::~EkzLogFile()
{
    CloseFile();
}

void EkzLogFile::SetFile(const char* pPath, bool pTruncate)
{
    CloseFile();
    mFileName = pPath;
    mFile = EkzOpenPrivateFile(pPath, pTruncate);
}

void EkzLogFile::CloseFile()
{
    if (mFile)
        std::fclose(mFile);
    mFile = nullptr;
}

void EkzLogFile::ReceiveLogMessage(EkzMessage* pMessage)
{
    EkzString lPrefix;
    const EkzLogMsg* lMessage = mFile ? AsLogMessage(pMessage, lPrefix) : nullptr;
    if (!lMessage)
        return;
    char lText[1024] = "";
    lMessage->Format(lText, sizeof(lText));
    WriteLogLine(mFile, lPrefix.Buffer(), lText, true);
}
