#include "ekzsdk/core/base/ekzstatus.h"

#include "ekzsdk/core/arch/ekznew.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace
{
const char* StandardMessage(EkzStatus::EStatusCode pCode)
{
    switch (pCode)
    {
    case EkzStatus::eFailure:
        return "Unknown error";
    case EkzStatus::eInsufficientMemory:
        return "Insufficient memory";
    case EkzStatus::eInvalidParameter:
        return "Invalid parameter";
    case EkzStatus::eIndexOutOfRange:
        return "Index out of range";
    case EkzStatus::ePasswordError:
        return "Invalid password";
    case EkzStatus::eInvalidFileVersion:
        return "Unsupported file version";
    case EkzStatus::eInvalidFile:
        return "Invalid file";
    case EkzStatus::eSceneCheckFail:
        return "Malformed scene";
    default:
        return nullptr;
    }
}

const size_t kMessageRoom = 4097;
} // namespace

EkzStatus::EkzStatus() : mCode(eSuccess), mKeepErrorStringHistory(false) {}

EkzStatus::EkzStatus(EStatusCode pCode) : mCode(pCode), mKeepErrorStringHistory(false) {}

EkzStatus::EkzStatus(const EkzStatus& pOther)
    : mCode(pOther.mCode), mErrorString(pOther.mErrorString),
      mKeepErrorStringHistory(pOther.mKeepErrorStringHistory)
{
    // A constructor that throws runs no destructor: the copies made so far go here.
    try
    {
        CopyHistory(pOther);
    }
    catch (...)
    {
        FreeHistory();
        throw;
    }
}

EkzStatus& EkzStatus::operator=(const EkzStatus& pOther)
{
    if (this == &pOther)
        return *this;
    mCode = pOther.mCode;
    mErrorString = pOther.mErrorString;
    mKeepErrorStringHistory = pOther.mKeepErrorStringHistory;
    FreeHistory();
    CopyHistory(pOther);
    return *this;
}

EkzStatus::~EkzStatus()
{
    mCode = eSuccess;
    FreeHistory();
}

void EkzStatus::FreeHistory()
{
    EkzArrayDelete(mErrorStringHistory);
}

void EkzStatus::CopyHistory(const EkzStatus& pOther)
{
    // Read by index with the count taken first: the other may be this very status.
    const int lCount = pOther.mErrorStringHistory.GetCount();
    for (int i = 0; i < lCount; ++i)
    {
        EkzString* lCopy = EkzNew<EkzString>(*pOther.mErrorStringHistory[i]);
        try
        {
            mErrorStringHistory.Add(lCopy);
        }
        catch (...)
        {
            EkzDelete(lCopy);
            throw;
        }
    }
}

void EkzStatus::SetCode(EStatusCode pCode)
{
    if (!mKeepErrorStringHistory)
        Clear();
    const char* lMessage = StandardMessage(pCode);
    if (lMessage)
        SetMessage(pCode, lMessage);
}

void EkzStatus::SetCode(EStatusCode pCode, const char* pFormat, ...)
{
    if (!pFormat || !*pFormat)
    {
        SetCode(pCode);
        return;
    }
    char lBuffer[kMessageRoom];
    va_list lArguments;
    va_start(lArguments, pFormat);
    const int lWritten = std::vsnprintf(lBuffer, sizeof(lBuffer), pFormat, lArguments);
    va_end(lArguments);
    // An encoding error leaves the buffer undefined: treat it as an empty message.
    if (lWritten < 0)
        lBuffer[0] = 0;
    SetMessage(pCode, lBuffer);
}

void EkzStatus::SetMessage(EStatusCode pCode, const char* pMessage)
{
    mCode = pCode;
    mErrorString = pMessage;
    if (!mKeepErrorStringHistory)
        return;
    const int lCount = mErrorStringHistory.GetCount();
    for (int i = 0; i < lCount; ++i)
    {
        if (std::strcmp(mErrorStringHistory[i]->Buffer(), pMessage) == 0)
            return;
    }
    EkzString* lCopy = EkzNew<EkzString>(mErrorString);
    try
    {
        mErrorStringHistory.Add(lCopy);
    }
    catch (...)
    {
        EkzDelete(lCopy);
        throw;
    }
}

void EkzStatus::Clear()
{
    mCode = eSuccess;
    mErrorString.Clear();
    FreeHistory();
}

bool EkzStatus::KeepErrorStringHistory(bool pKeep)
{
    const bool lPrevious = mKeepErrorStringHistory;
    mKeepErrorStringHistory = pKeep;
    if (!pKeep)
        FreeHistory();
    return lPrevious;
}

void EkzStatus::GetErrorStringHistory(EkzArray<EkzString*>& pHistory) const
{
    const int lFirst = pHistory.GetCount();
    const int lCount = mErrorStringHistory.GetCount();
    pHistory.Reserve(lFirst + lCount);
    for (int i = lCount - 1; i >= 0; --i)
    {
        EkzString* lCopy = EkzNew<EkzString>(*mErrorStringHistory[i]);
        pHistory.Add(lCopy);
    }
    // Each text once, at the place of its newest occurrence.
    for (int j = lFirst; j < pHistory.GetCount(); ++j)
    {
        for (int k = j + 1; k < pHistory.GetCount();)
        {
            if (*pHistory[k] == *pHistory[j])
                EkzDelete(pHistory.RemoveAt(k));
            else
                ++k;
        }
    }
}

EkzStatus& EkzStatus::operator+=(const EkzStatus& pOther)
{
    if (mCode == eSuccess)
    {
        mCode = pOther.mCode;
        mErrorString = pOther.mErrorString;
    }
    if (pOther.mErrorStringHistory.GetCount() == 0)
        return *this;
    mKeepErrorStringHistory = true;
    CopyHistory(pOther);
    return *this;
}

// ---------------------------------------------------------------------------
// EkzStatusGlobal

EkzStatus* EkzStatusGlobal::mStatusPtr = nullptr;
EkzStatusGlobal EkzStatusGlobal::sgEkzStatusGlobal;

EkzStatusGlobal::~EkzStatusGlobal()
{
    EkzDelete(mStatusPtr);
    mStatusPtr = nullptr;
}

EkzStatus& EkzStatusGlobal::GetStatus()
{
    if (!mStatusPtr)
        mStatusPtr = EkzNew<EkzStatus>();
    return *mStatusPtr;
}
