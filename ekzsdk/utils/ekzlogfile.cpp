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
    if (!mFile || !pMessage || !pMessage->IsClass(EkzLogMsg::sClassName))
        return;
    // A plain message that only claims the class is not formatted.
    const EkzLogMsg* lMessage = dynamic_cast<const EkzLogMsg*>(pMessage);
    if (!lMessage)
        return;
    char lText[1024] = "";
    lMessage->Format(lText, sizeof(lText));
    const EkzString lLine = MakeLogLine(*lMessage, lText, true);
    std::fwrite(lLine.Buffer(), 1, lLine.GetLen(), mFile);
    std::fflush(mFile);
}
