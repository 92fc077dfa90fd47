#ifndef EKZSDK_UTILS_EKZLOGMSG_H
#define EKZSDK_UTILS_EKZLOGMSG_H

#include "ekzsdk/core/base/ekzmap.h"
#include "ekzsdk/core/base/ekzstring.h"

// The log message; completed with the scene utilities. For now it holds the message class names
// and the process-wide table of the word that log lines of each class show before their text.
class EkzLogMsg
{
public:
    static const char sClassName[];
    static const char sDebugClassName[];
    static const char sInfoClassName[];
    static const char sWarningClassName[];
    static const char sFatalClassName[];
    static const char sErrorClassName[];
    static const char sProgressClassName[];
    static const char sBeginOperationClassName[];
    static const char sEndOperationClassName[];
    static const char sJournalInformationClassName[];

    // A later prefix for the same class name replaces the earlier one; null counts as empty.
    static void RegisterMessagePrefix(const char* pMessageClassName, const char* pPrefix);
    // Nothing happens when the class name has no entry.
    static void UnregisterMessagePrefix(const char* pMessageClassName);

    typedef EkzMap<EkzString, EkzString, EkzStringCompare> PrefixTable;
    // Class name to prefix, in byte order of the class names.
    static PrefixTable sLogPrefixes;
};

#endif
