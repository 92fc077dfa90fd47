#include "ekzsdk/utils/ekzlogconsole.h"

#include "ekzsdk/utils/ekzlogmsg.h"

#include <cstdio>

EkzLogConsole::EkzLogConsole(const char*) {}

EkzLogConsole::~EkzLogConsole() {}

void EkzLogConsole::ReceiveLogMessage(EkzMessage* pMessage)
{
    if (!pMessage || !pMessage->IsClass(EkzLogMsg::sClassName))
        return;
    // A plain message that only claims the class is not formatted.
    const EkzLogMsg* lMessage = dynamic_cast<const EkzLogMsg*>(pMessage);
    if (!lMessage)
        return;
    char lText[1024] = {};
    lMessage->Format(lText, sizeof(lText), GetHostLocalization());
    if (!lText[0])
        return;
    const EkzString lLine = MakeLogLine(*lMessage, lText, false);
    std::fwrite(lLine.Buffer(), 1, lLine.GetLen(), stderr);
    std::fflush(stderr);
}
