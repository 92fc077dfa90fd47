#ifndef EKZSDK_UTILS_EKZLOGBASE_H
#define EKZSDK_UTILS_EKZLOGBASE_H

#include "ekzsdk/core/base/ekzstring.h"
#include "ekzsdk/utils/ekzmessage.h"

#include <cstdio>

class EkzLocalization;
class EkzLocalizationManager;
class EkzLogMsg;

// The base of the log listeners: each has a localization manager of its own for the "EKZLOG"
// message files of the folder a host gives it.
class EkzLogBase : public EkzMessageListener
{
public:
    EkzLogBase();
    ~EkzLogBase() override;

    // Where a host sets the repository folder and the locale of the log's message files.
    EkzLocalizationManager& GetLocalizationManager() const { return *mLocalizationManager; }

protected:
    // The current localization, only once a host has set a repository folder: message files are
    // never looked for in the working folder. Null without one.
    const EkzLocalization* GetHostLocalization() const;

    // The message as a log message, with the prefix of its class; null for any other message.
    static const EkzLogMsg* AsLogMessage(const EkzMessage* pMessage, EkzString& pPrefix);
    // Writes and flushes the log line in one piece: the time stamp, ": ", the prefix, ": ", the
    // text and a line feed. Every line break inside it, and with pBackslashN every backslash
    // followed by n, becomes a line feed followed by two blanks, so that nothing in a value can
    // start a line that reads as an entry.
    static void WriteLogLine(std::FILE* pStream, const char* pPrefix, const char* pText, bool pBackslashN);

private:
    EkzLogBase(const EkzLogBase&) = delete;
    EkzLogBase& operator=(const EkzLogBase&) = delete;

    EkzLocalizationManager* mLocalizationManager;
};

#endif
