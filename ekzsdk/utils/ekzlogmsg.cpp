#include "ekzsdk/utils/ekzlogmsg.h"

#include <cstring>

const char EkzLogMsg::sClassName[] = "EkzLogMsg";
const char EkzLogMsg::sDebugClassName[] = "EkzLogMsg:Debug";
const char EkzLogMsg::sInfoClassName[] = "EkzLogMsg:Info";
const char EkzLogMsg::sWarningClassName[] = "EkzLogMsg:Warning";
const char EkzLogMsg::sFatalClassName[] = "EkzLogMsg:Fatal";
const char EkzLogMsg::sErrorClassName[] = "EkzLogMsg:Error";
const char EkzLogMsg::sProgressClassName[] = "EkzLogMsg:Progress";
const char EkzLogMsg::sBeginOperationClassName[] = "EkzLogMsg:BeginOp";
const char EkzLogMsg::sEndOperationClassName[] = "EkzLogMsg:EndOp";
const char EkzLogMsg::sJournalInformationClassName[] = "EkzLogMsg:Journal";

EkzLogMsg::PrefixTable EkzLogMsg::sLogPrefixes;

void EkzLogMsg::RegisterMessagePrefix(const char* pMessageClassName, const char* pPrefix)
{
    sLogPrefixes[EkzString(pMessageClassName)] = EkzString(pPrefix);
}

void EkzLogMsg::UnregisterMessagePrefix(const char* pMessageClassName)
{
    // Releasing must not allocate: look the entry up by its text instead of making a key.
    const char* lName = pMessageClassName ? pMessageClassName : "";
    for (PrefixTable::RecordType* lRecord = sLogPrefixes.Minimum(); lRecord; lRecord = lRecord->Successor())
    {
        if (std::strcmp(lRecord->GetKey().Buffer(), lName) == 0)
        {
            sLogPrefixes.Remove(lRecord->GetKey());
            return;
        }
    }
}
