#include "ekzsdk/utils/ekzlogbase.h"

#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/base/ekzlocalization.h"
#include "ekzsdk/utils/ekzlogmsg.h"

#include <cstring>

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
const char kContinuation[] = "\n  ";

// Appends pText with every line break continued by two blanks.
void AppendContinued(EkzString& pLine, const char* pText, bool pBackslashN)
{
    const char* lRun = pText;
    const char* p = pText;
    while (*p)
    {
        if (*p == '\n' || (pBackslashN && p[0] == '\\' && p[1] == 'n'))
        {
            pLine.Append(lRun, static_cast<size_t>(p - lRun));
            pLine += kContinuation;
            p += *p == '\n' ? 1 : 2;
            lRun = p;
        }
        else if (*p == '\r')
        {
            // A carriage return that a line feed follows is that line feed's; alone it is a break.
            pLine.Append(lRun, static_cast<size_t>(p - lRun + 1));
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
    pLine.Append(lRun, static_cast<size_t>(p - lRun));
}
} // namespace

EkzString EkzLogBase::MakeLogLine(const EkzLogMsg& pMessage, const char* pText, bool pBackslashN)
{
    char lStamp[20];
    GetTimeStamp(lStamp, sizeof(lStamp));
    const EkzString lPrefix = pMessage.CopyMessagePrefix();
    EkzString lLine;
    AppendContinued(lLine, lStamp, pBackslashN);
    lLine += ": ";
    AppendContinued(lLine, lPrefix.Buffer(), pBackslashN);
    lLine += ": ";
    AppendContinued(lLine, pText ? pText : "", pBackslashN);
    lLine += "\n";
    return lLine;
}
