#include "ekzsdk/utils/ekzlogbase.h"

#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/base/ekzlocalization.h"
#include "ekzsdk/utils/ekzlogmsg.h"

#include <cstring>
#include <string>

EkzLogBase::EkzLogBase() : mLocalizationManager(EkzNew<EkzLocalizationManager>())
{
    mLocalizationManager->SetLocalizationBaseNamePrefix("EKZLOG");
}

EkzLogBase::~EkzLogBase()
{
    EkzDelete(mLocalizationManager);
}

const EkzLocalization* EkzLogBase::GetHostLocalization() const
{
    const char* lFolder = mLocalizationManager->GetLocalizationRepositoryFolder();
    if (!lFolder || !*lFolder)
        return nullptr;
    return mLocalizationManager->GetCurrentLocalization();
}

namespace
{
// Appends pText with every line break continued by two blanks.
void AppendContinued(std::string& pLine, const char* pText, bool pBackslashN)
{
    const char* lRun = pText;
    const char* p = pText;
    while (*p)
    {
        if (*p == '\n' || (pBackslashN && p[0] == '\\' && p[1] == 'n'))
        {
            pLine.append(lRun, static_cast<size_t>(p - lRun));
            pLine += "\n  ";
            p += *p == '\n' ? 1 : 2;
            lRun = p;
        }
        else if (*p == '\r')
        {
            // A carriage return that a line feed follows is that line feed's; alone it is a break.
            pLine.append(lRun, static_cast<size_t>(p - lRun + 1));
            ++p;
            if (*p != '\n' && !(pBackslashN && p[0] == '\\' && p[1] == 'n'))
                pLine += "  ";
            lRun = p;
        }
        else
        {
            ++p;
        }
    }
    pLine.append(lRun, static_cast<size_t>(p - lRun));
}
} // namespace

const EkzLogMsg* EkzLogBase::AsLogMessage(const EkzMessage* pMessage, EkzString& pPrefix)
{
    if (!pMessage)
        return nullptr;
    EkzString lClass;
    if (!pMessage->Get(EkzMessage::sClassName, lClass) ||
        !EkzMessage::IsClassText(lClass.Buffer(), EkzLogMsg::sClassName))
        return nullptr;
    // A plain message that only claims the class is not formatted.
    const EkzLogMsg* lMessage = dynamic_cast<const EkzLogMsg*>(pMessage);
    if (lMessage)
        EkzLogMsg::CopyPrefixOfClass(lClass, pPrefix);
    return lMessage;
}

void EkzLogBase::WriteLogLine(std::FILE* pStream, const char* pPrefix, const char* pText, bool pBackslashN)
{
    char lStamp[20];
    GetTimeStamp(lStamp, sizeof(lStamp));
    const char* lPrefix = pPrefix ? pPrefix : "";
    const char* lText = pText ? pText : "";
    thread_local std::string tLine;
    std::string& lLine = tLine;
    lLine.clear();
    AppendContinued(lLine, lStamp, pBackslashN);
    lLine += ": ";
    AppendContinued(lLine, lPrefix, pBackslashN);
    lLine += ": ";
    AppendContinued(lLine, lText, pBackslashN);
    lLine += '\n';
    std::fwrite(lLine.data(), 1, lLine.size(), pStream);
    std::fflush(pStream);
}
