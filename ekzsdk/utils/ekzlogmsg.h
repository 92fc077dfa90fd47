#ifndef EKZSDK_UTILS_EKZLOGMSG_H
#define EKZSDK_UTILS_EKZLOGMSG_H

#include "ekzsdk/core/base/ekzmap.h"
#include "ekzsdk/core/base/ekzstring.h"
#include "ekzsdk/utils/ekzmessage.h"

class EkzLocalization;
class EkzStatus;

// The log message: a message of the class "EkzLogMsg" or one of its kinds, with a raw text whose
// {name} placeholders are filled from the message's fields, and an optional message id by which a
// localization may replace the text. The process-wide prefix table gives the word that log lines
// of each class show before their text.
class EkzLogMsg : public EkzMessage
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
    static const char sEkzOOPCrashErrorClassName[];
    static const char sInsufficientDiskErrorClassName[];
    static const char sInsufficientMemoryErrorClassName[];
    static const char sInvalidImageFilesClassName[];
    static const char sPluginErrorClassName[];

    // Field names.
    static const char sRawMessageName[];
    static const char sIDName[];
    static const char sMessageCode[];

    EkzLogMsg();
    explicit EkzLogMsg(const char* pClassName);

    // New messages from the allocation hooks, owned by the caller until handed to an emitter. A null
    // text or id is the empty text.
    static EkzLogMsg* Create(const char* pClassName);
    static EkzLogMsg* CreateDebugLogMsg(const char* pText, const char* pID);
    static EkzLogMsg* CreateInfoLogMsg(const char* pText, const char* pID);
    static EkzLogMsg* CreateWarningLogMsg(const char* pText, const char* pID);
    static EkzLogMsg* CreateFatalLogMsg(const char* pText, const char* pID);
    static EkzLogMsg* CreateErrorLogMsg(const char* pText, const char* pID);
    // The status's message is the raw text.
    static EkzLogMsg* CreateErrorLogMsg(const EkzStatus& pStatus, const char* pID);
    static EkzLogMsg* CreateEkzOOPCrashErrorLogMsg(const char* pText, const char* pID);
    static EkzLogMsg* CreateInsufficientDiskErrorLogMsg(const char* pText, const char* pID);
    static EkzLogMsg* CreateInsufficientMemoryErrorLogMsg(const char* pText, const char* pID);
    static EkzLogMsg* CreateEndOperationLogMsg(const char* pText, const char* pID);
    static EkzLogMsg* CreateJournalLogMsg(const char* pText, const char* pID);
    static EkzLogMsg* CreateInvalidImageFilesLogMsg(const char* pText, const char* pID);
    // The numbers are fields that the text may name: "progress", "granularity",
    // "initial_completeness" and sMessageCode.
    static EkzLogMsg* CreateProgressLogMsg(const char* pText, double pProgress, const char* pID);
    static EkzLogMsg* CreateBeginOperationLogMsg(const char* pText, const char* pID, double pGranularity,
                                                 double pInitialCompleteness);
    static EkzLogMsg* CreatePluginErrorLogMsg(const char* pText, int pCode, const char* pID);

    EkzString GetClassName() const override;

    // The final text into the buffer, always terminated once anything is written; false without a
    // buffer or a raw text, and when the text was cut to fit.
    virtual bool Format(char* pBuffer, int pSize, const EkzLocalization* pLocalization = nullptr) const;
    // The prefix of the message's class; "LOG" without a class or a table entry. Valid until that
    // entry changes, which another thread may do: CopyMessagePrefix is the safe form.
    virtual const char* GetMessagePrefix() const;
    // The same prefix, copied while the table is locked.
    EkzString CopyMessagePrefix() const;
    // The prefix of a class name into pPrefix, copied while the table is locked.
    static void CopyPrefixOfClass(const EkzString& pClassName, EkzString& pPrefix);

    // A later prefix for the same class name replaces the earlier one; null counts as empty.
    static void RegisterMessagePrefix(const char* pMessageClassName, const char* pPrefix);
    // Nothing happens when the class name has no entry.
    static void UnregisterMessagePrefix(const char* pMessageClassName);

    typedef EkzMap<EkzString, EkzString, EkzStringCompare> PrefixTable;
    // Class name to prefix, in byte order of the class names. Registering and the prefix lookups
    // lock it: managers on other threads may fill or empty it at any time. Never destroyed: a
    // manager torn down at exit still empties it.
    static PrefixTable& sLogPrefixes;

protected:
    ~EkzLogMsg() override;

private:
    static EkzLogMsg* CreateWithText(const char* pClassName, const char* pText, const char* pID);
    // A new message of the class filled by pFill; an exception from pFill destroys it again.
    template <class Fill> static EkzLogMsg* CreateFilled(const char* pClassName, Fill&& pFill);
};

#endif
