#ifndef EKZSDK_FILEIO_EKZ_INTERNAL_EKZRECORDNOTIFY_H
#define EKZSDK_FILEIO_EKZ_INTERNAL_EKZRECORDNOTIFY_H

class EkzManager;
class EkzString;

// What records tell the user without failing the read or write: details of the manager's user
// notification, when it has one.
namespace EkzRecordNotify
{
// A warning of the native file's reader or writer.
void Warning(EkzManager& pManager, const EkzString& pDetail);
// A media file that was to be embedded and is not there.
void MissingMedia(EkzManager& pManager, const char* pFileName);
} // namespace EkzRecordNotify

#endif
