// Warnings that native records hand to the user notification.
#include "ekzsdk/fileio/ekz/internal/ekzrecordnotify.h"

#include "ekzsdk/core/base/ekzstring.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/utils/ekzusernotification.h"

// Passes problems found in native records to the manager's user notification, which may be absent:
// both methods then drop the message. An incomplete record gets an entry and a detail, a missing
// media file only a detail of the embed-media kind.
void EkzRecordNotify::Warning(EkzManager& pManager, const EkzString& pDetail)
{
    EkzUserNotification* lNotification = pManager.GetUserNotification();
    if (!lNotification)
        return;
    lNotification->AddEntry(EkzUserNotification::eFileIONotify, "Native file",
                            "A native file record was not complete.", EkzAccumulatorEntry::eWarning);
    // Filed under the identifier of the entry just added.
    lNotification->AddDetail(EkzUserNotification::eFileIONotify, pDetail);
}

void EkzRecordNotify::MissingMedia(EkzManager& pManager, const char* pFileName)
{
    if (EkzUserNotification* lNotification = pManager.GetUserNotification())
        lNotification->AddDetail(EkzUserNotification::eEmbedMediaNotify,
                                 EkzString(pFileName ? pFileName : ""));
}
