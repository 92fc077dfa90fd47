#ifndef EKZSDK_UTILS_EKZUSERNOTIFICATION_H
#define EKZSDK_UTILS_EKZUSERNOTIFICATION_H

#include "ekzsdk/core/base/ekzstring.h"

class EkzManager;
class EkzMessageEmitter;

// Collects the problems met while reading, writing and checking scenes, for the user; completed
// with the import and export subsystem. A manager owns at most one and destroys it with itself, so
// it comes from the allocation hooks.
class EkzUserNotification
{
public:
    EkzUserNotification(EkzManager* pManager, const char* pLogFileName, const char* pSessionDescription);
    virtual ~EkzUserNotification();

    // Destroys and frees the manager's notification and forgets it; nothing when it has none.
    static void Destroy(EkzManager* pManager);

    // Where the log lines go; not owned.
    void SetLogMessageEmitter(EkzMessageEmitter* pLogMessageEmitter);

private:
    EkzUserNotification(const EkzUserNotification&) = delete;
    EkzUserNotification& operator=(const EkzUserNotification&) = delete;

    EkzString mLogFileName;
    EkzMessageEmitter* mLogMessageEmitter;
    EkzString mSessionDescription;
    EkzManager* mManager;
};

#endif
