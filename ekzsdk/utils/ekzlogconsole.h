#ifndef EKZSDK_UTILS_EKZLOGCONSOLE_H
#define EKZSDK_UTILS_EKZLOGCONSOLE_H

#include "ekzsdk/utils/ekzlogbase.h"

// Writes every log message it receives as one log line to the standard error stream, translated
// by its localization manager once a host has given that a folder. A message whose text comes out
// empty writes nothing.
class EkzLogConsole : public EkzLogBase
{
public:
    // The name is not used.
    explicit EkzLogConsole(const char* pName);
    ~EkzLogConsole() override;

    void ReceiveLogMessage(EkzMessage* pMessage) override;
};

#endif
