#include "ekzsdk/utils/ekzlogmsg.h"

#include "ekzsdk/core/arch/ekzalloc.h"
#include "ekzsdk/core/base/ekzlocalization.h"
#include "ekzsdk/core/base/ekzstatus.h"

#include <cstring>
#include <new>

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

const char EkzLogMsg::sRawMessageName[] = "EkzLogMsgRawMessage";
const char EkzLogMsg::sIDName[] = "EkzLogMsgID";

EkzLogMsg::EkzLogMsg() {}

EkzLogMsg::EkzLogMsg(const char* pClassName) : EkzMessage(pClassName) {}

EkzLogMsg::~EkzLogMsg() {}

EkzLogMsg* EkzLogMsg::Create(const char* pClassName)
{
    void* lBlock = EkzMalloc(sizeof(EkzLogMsg));
    try
    {
        return new (lBlock) EkzLogMsg(pClassName);
    }
    catch (...)
    {
        EkzFree(lBlock);
        throw;
    }
}

EkzLogMsg* EkzLogMsg::CreateWithText(const char* pClassName, const char* pText, const char* pID)
{
    EkzLogMsg* lMessage = Create(pClassName);
    try
    {
        lMessage->Add(sRawMessageName, pText);
        lMessage->Add(sIDName, pID);
    }
    catch (...)
    {
        lMessage->Destroy();
        throw;
    }
    return lMessage;
}

EkzLogMsg* EkzLogMsg::CreateDebugLogMsg(const char* pText, const char* pID)
{
    return CreateWithText(sDebugClassName, pText, pID);
}

EkzLogMsg* EkzLogMsg::CreateInfoLogMsg(const char* pText, const char* pID)
{
    return CreateWithText(sInfoClassName, pText, pID);
}

EkzLogMsg* EkzLogMsg::CreateWarningLogMsg(const char* pText, const char* pID)
{
    return CreateWithText(sWarningClassName, pText, pID);
}

EkzLogMsg* EkzLogMsg::CreateFatalLogMsg(const char* pText, const char* pID)
{
    return CreateWithText(sFatalClassName, pText, pID);
}

EkzLogMsg* EkzLogMsg::CreateErrorLogMsg(const char* pText, const char* pID)
{
    return CreateWithText(sErrorClassName, pText, pID);
}

EkzLogMsg* EkzLogMsg::CreateErrorLogMsg(const EkzStatus& pStatus, const char* pID)
{
    return CreateWithText(sErrorClassName, pStatus.GetErrorString(), pID);
}

const char* EkzLogMsg::GetMessagePrefix() const
{
    static const char sDefaultPrefix[] = "LOG";
    EkzString lClass;
    if (!Get(EkzMessage::sClassName, lClass))
        return sDefaultPrefix;
    const PrefixTable::RecordType* lRecord = sLogPrefixes.Find(lClass);
    return lRecord ? lRecord->GetValue().Buffer() : sDefaultPrefix;
}

namespace
{
// Writes into the buffer while room is left; false once it is full.
struct BoundedWriter
{
    char* mBuffer;
    int mSize;
    int mUsed;

    bool Put(char pChar)
    {
        mBuffer[mUsed++] = pChar;
        return mUsed < mSize;
    }
    bool Put(const char* pText, size_t pLen)
    {
        for (size_t i = 0; i < pLen; ++i)
        {
            if (!Put(pText[i]))
                return false;
        }
        return true;
    }
};

const char* Translate(const EkzLocalization* pLocalization, const char* pID)
{
    if (!pLocalization || !pID || !*pID || !pLocalization->HasLocalizedMessage(pID))
        return nullptr;
    return pLocalization->GetLocalizedMessage(pID);
}
} // namespace

bool EkzLogMsg::Format(char* pBuffer, int pSize, const EkzLocalization* pLocalization) const
{
    if (!pBuffer || pSize <= 0)
        return false;
    EkzString lRaw;
    if (!Get(sRawMessageName, lRaw) || lRaw.IsEmpty())
        return false;

    const char* lTemplate = lRaw.Buffer();
    if (pLocalization)
    {
        EkzString lID;
        Get(sIDName, lID);
        if (const char* lByID = Translate(pLocalization, lID.Buffer()))
            lTemplate = lByID;
        else if (const char* lByText = Translate(pLocalization, lRaw.Buffer()))
            lTemplate = lByText;
    }

    BoundedWriter lOut{pBuffer, pSize, 0};
    bool lRoom = true;
    for (const char* p = lTemplate; *p && lRoom;)
    {
        if (p[0] == '\\' && p[1] == '{')
        {
            lRoom = lOut.Put('{');
            p += 2;
            continue;
        }
        if (*p == '{')
        {
            const char* lClose = std::strchr(p + 1, '}');
            if (lClose)
            {
                const EkzString lName(p + 1, static_cast<size_t>(lClose - p - 1));
                EkzString lValue;
                if (Get(lName.Buffer(), lValue))
                {
                    const char* lText = Translate(pLocalization, lValue.Buffer());
                    if (!lText)
                        lText = lValue.Buffer();
                    lRoom = lOut.Put(lText, std::strlen(lText));
                }
                else
                {
                    lRoom = lOut.Put(p, static_cast<size_t>(lClose - p + 1));
                }
                p = lClose + 1;
                continue;
            }
        }
        lRoom = lOut.Put(*p);
        ++p;
    }
    if (!lRoom)
    {
        // Full: the last byte becomes the terminator.
        pBuffer[pSize - 1] = '\0';
        return false;
    }
    pBuffer[lOut.mUsed] = '\0';
    return true;
}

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
