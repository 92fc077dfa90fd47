// The utility classes, registered in the class table's order, and what the manager needs of them.
#include "ekzsdk/core/ekzobject.h"
#include "ekzsdk/core/internal/ekzclassbinding.h"
#include "ekzsdk/core/internal/ekzclassregistration.h"
#include "ekzsdk/utils/ekzcallback.h"
#include "ekzsdk/utils/ekzcameramanipulator.h"
#include "ekzsdk/utils/ekzembeddedfilecallback.h"
#include "ekzsdk/utils/ekzlogmsg.h"
#include "ekzsdk/utils/ekzprocessor.h"
#include "ekzsdk/utils/ekzprocessorshaderdependency.h"
#include "ekzsdk/utils/ekzprocessorxrefcopy.h"
#include "ekzsdk/utils/ekzprocessorxrefcopyuserlibrary.h"
#include "ekzsdk/utils/ekzusernotification.h"

namespace
{
struct MessagePrefix
{
    const char* mClassName;
    const char* mPrefix;
};

// Both AfterRow35 and EkzReleaseUtilsClasses walk this table, so a row added or removed here
// changes registration and release together. The class name is the key: release passes nothing
// else.
const MessagePrefix gsMessagePrefixes[] = {
    {EkzLogMsg::sClassName, "LOG"},
    {EkzLogMsg::sDebugClassName, "DEBUG"},
    {EkzLogMsg::sInfoClassName, "INFO"},
    {EkzLogMsg::sWarningClassName, "WARNING"},
    {EkzLogMsg::sFatalClassName, "FATAL"},
    {EkzLogMsg::sErrorClassName, "ERROR"},
    {EkzLogMsg::sProgressClassName, "PROGRESS"},
    {EkzLogMsg::sBeginOperationClassName, "BEGIN-OP"},
    {EkzLogMsg::sEndOperationClassName, "END-OP"},
    {EkzLogMsg::sJournalInformationClassName, "JOURNAL"},
};

// Its unnamed namespace limits callers to this source and the text it includes.
void AfterRow35()
{
    for (const MessagePrefix& lPrefix : gsMessagePrefixes)
        EkzLogMsg::RegisterMessagePrefix(lPrefix.mClassName, lPrefix.mPrefix);
}
} // namespace

void EkzRegisterUtilsClasses(EkzClassRegistration& pRegistration)
{
// The macro must be defined before the include, which reads it, and is undefined at once so that
// it does not leak further. The included text lands inside this function body, so it has to be
// valid there.
#define EKZ_CLASS_FOLDER EKZ_CLASS_FOLDER_Utils
#include "ekzsdk/core/internal/ekzregisterclasses.inc"
#undef EKZ_CLASS_FOLDER
}

void EkzReleaseUtilsClasses()
{
    for (const MessagePrefix& lPrefix : gsMessagePrefixes)
        EkzLogMsg::UnregisterMessagePrefix(lPrefix.mClassName);
}

namespace EkzClassBinding
{
// Destroy does nothing for a manager without a notification, so callers need not check for one
// first.
void DestroyUserNotification(EkzManager* pManager)
{
    EkzUserNotification::Destroy(pManager);
}
} // namespace EkzClassBinding
