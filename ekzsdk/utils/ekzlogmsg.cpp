#include "ekzsdk/utils/ekzlogmsg.h"

#include "ekzsdk/core/arch/ekzalloc.h"
#include "ekzsdk/core/base/ekzlasting.h"
#include "ekzsdk/core/base/ekzlocalization.h"
#include "ekzsdk/core/base/ekzstatus.h"

#include <cstring>
#include <mutex>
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
const char EkzLogMsg::sEkzOOPCrashErrorClassName[] = "EkzLogMsg:EkzOOPRendererCrash";
const char EkzLogMsg::sInsufficientDiskErrorClassName[] = "EkzLogMsg:InsufficientDisk";
const char EkzLogMsg::sInsufficientMemoryErrorClassName[] = "EkzLogMsg:InsufficientMemory";
const char EkzLogMsg::sInvalidImageFilesClassName[] = "EkzLogMsg:InvalidImages";
const char EkzLogMsg::sPluginErrorClassName[] = "EkzLogMsg:PluginError";

const char EkzLogMsg::sRawMessageName[] = "EkzLogMsgRawMessage";
const char EkzLogMsg::sIDName[] = "EkzLogMsgID";
const char EkzLogMsg::sMessageCode[] = "EkzLogMsgMessageCode";

namespace
{
const char kDefaultPrefix[] = "LOG";

// Constant-initialised, so it exists before any manager fills the table and after the last one.
std::mutex gPrefixLock;
} // namespace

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

template <class Fill> EkzLogMsg* EkzLogMsg::CreateFilled(const char* pClassName, Fill&& pFill)
{
    EkzLogMsg* lMessage = Create(pClassName);
    try
    {
        pFill(*lMessage);
    }
    catch (...)
    {
        lMessage->Destroy();
        throw;
    }
    return lMessage;
}

EkzLogMsg* EkzLogMsg::CreateWithText(const char* pClassName, const char* pText, const char* pID)
{
    return CreateFilled(pClassName,
                        [&](EkzLogMsg& pMessage) { pMessage.Add(sRawMessageName, pText).Add(sIDName, pID); });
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

EkzLogMsg* EkzLogMsg::CreateEkzOOPCrashErrorLogMsg(const char* pText, const char* pID)
{
    return CreateWithText(sEkzOOPCrashErrorClassName, pText, pID);
}

EkzLogMsg* EkzLogMsg::CreateInsufficientDiskErrorLogMsg(const char* pText, const char* pID)
{
    return CreateWithText(sInsufficientDiskErrorClassName, pText, pID);
}

EkzLogMsg* EkzLogMsg::CreateInsufficientMemoryErrorLogMsg(const char* pText, const char* pID)
{
    return CreateWithText(sInsufficientMemoryErrorClassName, pText, pID);
}

EkzLogMsg* EkzLogMsg::CreateEndOperationLogMsg(const char* pText, const char* pID)
{
    return CreateWithText(sEndOperationClassName, pText, pID);
}

EkzLogMsg* EkzLogMsg::CreateJournalLogMsg(const char* pText, const char* pID)
{
    return CreateWithText(sJournalInformationClassName, pText, pID);
}

EkzLogMsg* EkzLogMsg::CreateInvalidImageFilesLogMsg(const char* pText, const char* pID)
{
    return CreateWithText(sInvalidImageFilesClassName, pText, pID);
}

EkzLogMsg* EkzLogMsg::CreateProgressLogMsg(const char* pText, double pProgress, const char* pID)
{
    return CreateFilled(sProgressClassName,
                        [&](EkzLogMsg& pMessage) {
                            pMessage.Add("progress", pProgress).Add(sRawMessageName, pText).Add(sIDName, pID);
                        });
}

EkzLogMsg* EkzLogMsg::CreateBeginOperationLogMsg(const char* pText, const char* pID, double pGranularity,
                                                 double pInitialCompleteness)
{
    return CreateFilled(sBeginOperationClassName,
                        [&](EkzLogMsg& pMessage)
                        {
                            pMessage.Add("granularity", pGranularity)
                                .Add("initial_completeness", pInitialCompleteness)
                                .Add(sRawMessageName, pText)
                                .Add(sIDName, pID);
                        });
}

EkzLogMsg* EkzLogMsg::CreatePluginErrorLogMsg(const char* pText, int pCode, const char* pID)
{
    return CreateFilled(sPluginErrorClassName, [&](EkzLogMsg& pMessage)
                        { pMessage.Add(sRawMessageName, pText).Add(sMessageCode, pCode).Add(sIDName, pID); });
}

EkzString EkzLogMsg::GetClassName() const
{
    return EkzString("EkzLogMsg");
}

const char* EkzLogMsg::GetMessagePrefix() const
{
    EkzString lClass;
    if (!Get(EkzMessage::sClassName, lClass))
        return kDefaultPrefix;
    std::lock_guard<std::mutex> lLock(gPrefixLock);
    const PrefixTable::RecordType* lRecord = sLogPrefixes.Find(lClass);
    return lRecord ? lRecord->GetValue().Buffer() : kDefaultPrefix;
}

EkzString EkzLogMsg::CopyMessagePrefix() const
{
    EkzString lClass;
    EkzString lPrefix(kDefaultPrefix);
    if (Get(EkzMessage::sClassName, lClass))
        CopyPrefixOfClass(lClass, lPrefix);
    return lPrefix;
}

void EkzLogMsg::CopyPrefixOfClass(const EkzString& pClassName, EkzString& pPrefix)
{
    std::lock_guard<std::mutex> lLock(gPrefixLock);
    const PrefixTable::RecordType* lRecord = sLogPrefixes.Find(pClassName);
    pPrefix = lRecord ? lRecord->GetValue().Buffer() : kDefaultPrefix;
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
    char lRawBuffer[1024];
    EkzString lRawOverflow;
    const char* lRaw = GetText(sRawMessageName, lRawBuffer, sizeof(lRawBuffer), lRawOverflow);
    if (!lRaw || !*lRaw)
        return false;

    const char* lTemplate = lRaw;
    if (pLocalization)
    {
        EkzString lID;
        Get(sIDName, lID);
        if (const char* lByID = Translate(pLocalization, lID.Buffer()))
            lTemplate = lByID;
        else if (const char* lByText = Translate(pLocalization, lRaw))
            lTemplate = lByText;
    }

    // A "{" opens a placeholder only before the last "}": known once, so that many unclosed
    // braces cost no rescans.
    const char* lLastClose = std::strrchr(lTemplate, '}');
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
        if (*p == '{' && lLastClose && p < lLastClose)
        {
            const char* lClose = std::strchr(p + 1, '}');
            if (lClose)
            {
                const size_t lNameLength = static_cast<size_t>(lClose - p - 1);
                char lShortName[128];
                EkzString lLongName;
                const char* lName = lShortName;
                if (lNameLength < sizeof(lShortName))
                {
                    std::memcpy(lShortName, p + 1, lNameLength);
                    lShortName[lNameLength] = '\0';
                }
                else
                {
                    lLongName = EkzString(p + 1, lNameLength);
                    lName = lLongName.Buffer();
                }
                char lValueBuffer[512];
                EkzString lValueOverflow;
                if (const char* lValue = GetText(lName, lValueBuffer, sizeof(lValueBuffer), lValueOverflow))
                {
                    const char* lText = Translate(pLocalization, lValue);
                    if (!lText)
                        lText = lValue;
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

namespace
{
EkzLogMsg::PrefixTable& LastingPrefixes()
{
    static EkzLasting<EkzLogMsg::PrefixTable> sTable;
    return sTable.Get();
}
} // namespace

EkzLogMsg::PrefixTable& EkzLogMsg::sLogPrefixes = LastingPrefixes();

void EkzLogMsg::RegisterMessagePrefix(const char* pMessageClassName, const char* pPrefix)
{
    // The texts are made before the lock: nothing that can run out of memory holds it long.
    const EkzString lName(pMessageClassName);
    const EkzString lPrefix(pPrefix);
    std::lock_guard<std::mutex> lLock(gPrefixLock);
    sLogPrefixes[lName] = lPrefix;
}

void EkzLogMsg::UnregisterMessagePrefix(const char* pMessageClassName)
{
    // Releasing must not allocate: look the entry up by its text instead of making a key.
    const char* lName = pMessageClassName ? pMessageClassName : "";
    std::lock_guard<std::mutex> lLock(gPrefixLock);
    for (PrefixTable::RecordType* lRecord = sLogPrefixes.Minimum(); lRecord; lRecord = lRecord->Successor())
    {
        if (std::strcmp(lRecord->GetKey().Buffer(), lName) == 0)
        {
            sLogPrefixes.Remove(lRecord->GetKey());
            return;
        }
    }
}
