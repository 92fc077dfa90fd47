// The global settings record of version-7 files, both directions.
#include "ekzsdk/fileio/ekz/internal/ekzrecordsettings.h"

#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekz/internal/ekzreadcontext.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordfields.h"
#include "ekzsdk/fileio/ekz/internal/ekzwritecontext.h"
#include "ekzsdk/fileio/ekzglobalsettings.h"
#include "ekzsdk/scene/ekzscene.h"

namespace
{
// Reads and writes the global settings as a version followed by their properties. Writing starts
// from the document and does nothing unless it is a scene. On reading, ReadAtOpen opens the main
// section, finds the level that holds the settings and passes control to ReadSection, which enters
// the field and its block before calling Read.
const int kGlobalSettingsVersion = 1000;
// The section that holds the settings of 7.0 files.
const char* const kObjects = "Objects";
} // namespace

bool EkzGlobalSettingsRecord::Read(EkzReadContext& pContext, EkzGlobalSettings& pSettings)
{
    // The version is read but its value is not used: every version is read the same way.
    pContext.File().FieldReadI(EkzFields::kVersion, kGlobalSettingsVersion);
    pContext.ReadProperties(pSettings);
    return true;
}

bool EkzGlobalSettingsRecord::Write(EkzWriteContext& pContext, EkzGlobalSettings& pSettings)
{
    EkzIO& lFile = pContext.File();
    lFile.FieldWriteBegin(EkzFields::kGlobalSettings);
    lFile.FieldWriteBlockBegin();
    lFile.FieldWriteI(EkzFields::kVersion, kGlobalSettingsVersion);
    pContext.WriteObjectProperties(pSettings);
    lFile.FieldWriteBlockEnd();
    lFile.FieldWriteEnd();
    return true;
}

// Other kinds of document write nothing here; the type check is what makes the cast valid.
void EkzGlobalSettingsRecord::WriteOf(EkzWriteContext& pContext, EkzDocument& pDocument)
{
    if (pDocument.Is<EkzScene>())
        Write(pContext, static_cast<EkzScene&>(pDocument).GetGlobalSettings());
}

// Expects the file to stand at the level that holds the settings field. If the field or its block
// is missing, the settings keep their values.
void EkzGlobalSettingsRecord::ReadSection(EkzReadContext& pContext, EkzGlobalSettings& pSettings)
{
    if (!pContext.mFile)
        return;
    EkzIO& lFile = pContext.File();
    if (lFile.FieldReadBegin(EkzFields::kGlobalSettings))
    {
        if (lFile.FieldReadBlockBegin())
        {
            Read(pContext, pSettings);
            lFile.FieldReadBlockEnd();
        }
        lFile.FieldReadEnd();
    }
}

void EkzGlobalSettingsRecord::ReadAtOpen(EkzReadContext& pContext, EkzGlobalSettings& pSettings)
{
    if (!pContext.mFile)
        return;
    EkzIO& lFile = pContext.File();
    // As a named local it is destroyed on each return below, so on the full path it acts after the
    // section has been closed.
    const EkzReadSectionRestore lSection(&lFile);
    if (!lFile.ProjectOpenMainSection())
        return;
    int lMajor = 0, lMinor = 0, lRevision = 0;
    // Just the minor number decides below: 0 selects the objects section, while 4 selects the top
    // level unless the file is marked as version 6.
    EkzIO::ProjectConvertVersionNumber(lFile.ProjectGetSectionVersion(0), lMajor, lMinor, lRevision);
    // Version-6 and 7.0 files keep the settings among the objects.
    const bool lInObjects = lMinor == 0 || pContext.mVersion6;
    // At the top level there is nothing to enter, so this starts true; otherwise it turns true
    // only once the objects block is open.
    bool lInside = !lInObjects;
    if (lInObjects && lFile.FieldReadBegin(kObjects))
        lInside = lFile.FieldReadBlockBegin();
    if (lInside)
    {
        ReadSection(pContext, pSettings);
        if (lInObjects)
            lFile.FieldReadBlockEnd();
    }
    if (lInObjects)
        lFile.FieldReadEnd();
    // Closing the section puts its top level back at the start.
    lFile.ProjectCloseSection();
}
