#ifndef EKZSDK_CORE_BASE_EKZSTATUS_H
#define EKZSDK_CORE_BASE_EKZSTATUS_H

#include "ekzsdk/core/base/ekzarray.h"
#include "ekzsdk/core/base/ekzstring.h"

// The error report of the SDK: a code, a formatted message and, when asked for, the
// history of every distinct message set since.
class EkzStatus
{
public:
    enum EStatusCode
    {
        eSuccess = 0,
        eFailure,
        eInsufficientMemory,
        eInvalidParameter,
        eIndexOutOfRange,
        ePasswordError,
        eInvalidFileVersion,
        eInvalidFile,
        eSceneCheckFail
    };

    EkzStatus();
    // The code only: the message stays empty.
    EkzStatus(EStatusCode pCode);
    EkzStatus(const EkzStatus& pOther);
    EkzStatus& operator=(const EkzStatus& pOther);
    ~EkzStatus();

    EStatusCode GetCode() const { return mCode; }
    operator bool() const { return mCode == eSuccess; }
    bool Error() const { return mCode != eSuccess; }
    // Codes only; messages and histories do not take part.
    bool operator==(const EkzStatus& pOther) const { return mCode == pOther.mCode; }
    bool operator!=(const EkzStatus& pOther) const { return mCode != pOther.mCode; }
    bool operator==(EStatusCode pCode) const { return mCode == pCode; }
    bool operator!=(EStatusCode pCode) const { return mCode != pCode; }
    // Valid until the next change of the status.
    const char* GetErrorString() const { return mErrorString.Buffer(); }

    // The code with its standard message.
    void SetCode(EStatusCode pCode);
    // The code with a printf-style message of at most 4096 characters.
    void SetCode(EStatusCode pCode, const char* pFormat, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 3, 4)))
#endif
        ;
    void Clear();

    // Returns the previous setting; switching it off drops the history.
    bool KeepErrorStringHistory(bool pKeep);
    // Appends copies of the history, newest first and each text once; the caller frees
    // every copy with EkzDelete.
    void GetErrorStringHistory(EkzArray<EkzString*>& pHistory) const;

    EkzStatus& operator+=(const EkzStatus& pOther);

private:
    void FreeHistory();
    void CopyHistory(const EkzStatus& pOther);
    void SetMessage(EStatusCode pCode, const char* pMessage);

    EStatusCode mCode;
    EkzString mErrorString;
    bool mKeepErrorStringHistory;
    EkzArray<EkzString*> mErrorStringHistory;
};

// A process-wide status, created on first use and destroyed at process exit.
class EkzStatusGlobal
{
public:
    ~EkzStatusGlobal();
    static EkzStatus& GetStatus();

    EkzStatusGlobal(const EkzStatusGlobal&) = delete;
    EkzStatusGlobal& operator=(const EkzStatusGlobal&) = delete;

private:
    // Only the one static instance exists: any other would free the shared status when it
    // went away.
    EkzStatusGlobal() {}

    static EkzStatus* mStatusPtr;
    static EkzStatusGlobal sgEkzStatusGlobal;
};

#endif
