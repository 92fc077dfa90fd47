#ifndef EKZSDK_FILEIO_EKZ_INTERNAL_EKZRECORDSETTINGS_H
#define EKZSDK_FILEIO_EKZ_INTERNAL_EKZRECORDSETTINGS_H

class EkzDocument;
class EkzGlobalSettings;
class EkzReadContext;
class EkzWriteContext;

// The "GlobalSettings" record: a version and the settings' property block. Files past 7.0 keep it
// at the top level of the main section, 7.0 files among the objects.
namespace EkzGlobalSettingsRecord
{
// The record's block onto the settings.
bool Read(EkzReadContext& pContext, EkzGlobalSettings& pSettings);
// The whole record.
bool Write(EkzWriteContext& pContext, EkzGlobalSettings& pSettings);
// The record of a scene's settings; nothing for other documents.
void WriteOf(EkzWriteContext& pContext, EkzDocument& pDocument);
// The record at the current level, when there is one.
void ReadSection(EkzReadContext& pContext, EkzGlobalSettings& pSettings);
// The record of the main section, wherever the file's version keeps it, read while the file is
// opened; the section is closed again, its top level back at the start.
void ReadAtOpen(EkzReadContext& pContext, EkzGlobalSettings& pSettings);
} // namespace EkzGlobalSettingsRecord

#endif
