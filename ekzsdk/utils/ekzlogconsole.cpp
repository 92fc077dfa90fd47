#include "ekzsdk/utils/ekzlogconsole.h"

#include "ekzsdk/utils/ekzlogmsg.h"

#include <cstdio>

EkzLogConsole::EkzLogConsole(const char*) {}

EkzLogConsole::~EkzLogConsole() {}

void EkzLogConsole::ReceiveLogMessage(EkzMessage* pMessage)
{
    EkzString lPrefix;
    const EkzLogMsg* lMessage = AsLogMessage(pMessage, lPrefix);
    if (!lMessage)
        return;
    char lText[1024] = {};
    lMessage->Format(lText, sizeof(lText), GetHostLocalization());
    if (lText[0])
        WriteLogLine(stderr, lPrefix.Buffer(), lText, false);
}
