// What a version-6 file tells before a read: the import options, takes and scene information of
// its "Summary" block or of its main section, its axes, unit and frame rate, and its counts.
#include "ekzsdk/fileio/ekz/ekzreaderekz6.h"

#include "ekzsdk/fileio/ekz/internal/ekzreadcontext.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecorddefinitions.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordfields.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordsettings.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordsummary.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordtake.h"

#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekz/ekzstatisticsekz.h"
#include "ekzsdk/fileio/ekzglobalsettings.h"
#include "ekzsdk/fileio/ekziosettings.h"

#include <cstring>

namespace
{
// Collects what can be known about a file before its objects are read. GetReadOptions prefers the
// summary and turns to the main section when there is no usable summary and the caller allows
// parsing; if a section is already open, it parses that one or nothing. The two functions run at
// opening copy the axes, unit and frame rate into members, and build the statistics from the
// definitions, topped up with the counts that the summary left in the import options.
const char* const kPasswordEnableOption = "Import|AdvOptGrp|FileFormat|Ekz|Password_Enable";
const char* const kTemplateOption = "Import|AdvOptGrp|FileFormat|Ekz|Template";
const char* const kNotOpened = "File not opened";
const char* const kTemplateMarker = "~ekzexport~";

// The counts of the summary, the options they go to and their names among the statistics.
const struct
{
    // ReadOptionsInMainSection reaches the first two rows by index, so "Model" and "Device" have
    // to stay in places 0 and 1.
    const char* mField;
    const char* mOption;
} kCounts[] = {{"Model", "Import|AdvOptGrp|FileFormat|Ekz|Model_Count"},
               {"Device", "Import|AdvOptGrp|FileFormat|Ekz|Device_Count"},
               {"Character", "Import|AdvOptGrp|FileFormat|Ekz|Character_Count"},
               {"Actor", "Import|AdvOptGrp|FileFormat|Ekz|Actor_Count"},
               {"Constraint", "Import|AdvOptGrp|FileFormat|Ekz|Constraint_Count"},
               {"Media", "Import|AdvOptGrp|FileFormat|Ekz|Media_Count"}};

// Whether a statistics item of that name counts something already.
bool HasCount(const EkzStatistics& pStatistics, const char* pName)
{
    // An item with a count of zero is treated as absent, so the summary may still supply a value
    // for it.
    for (int i = 0; i < pStatistics.GetNbItems(); ++i)
    {
        EkzString lName;
        int lCount = 0;
        if (pStatistics.GetItemPair(i, lName, lCount) && lCount > 0 && lName == pName)
            return true;
    }
    return false;
}
} // namespace

bool EkzReaderEkz6::GetReadOptions(bool pParseFileAsNeeded)
{
    return GetReadOptions(nullptr, pParseFileAsNeeded);
}

bool EkzReaderEkz6::GetReadOptions(EkzIO* pEkzObject, bool pParseFileAsNeeded)
{
    // The loan comes before the check of mFile, since a file passed in by the caller may be the
    // one to read.
    const EkzReadFileLoan lLoan(*mContext, pEkzObject);
    if (!mContext->mFile)
    {
        GetStatus().SetCode(EkzStatus::eFailure, kNotOpened);
        return false;
    }
    const EkzReadSectionRestore lSection(mContext->mFile);
    bool lResult = pParseFileAsNeeded;
    // With no section open, the summary is tried even when parsing is not allowed, and the result
    // then tells whether it could be read.
    if (mContext->mFile->ProjectGetCurrentSection() == -1)
    {
        lResult = EkzSummaryRecord::Read(*mContext, mTakeInfos, mSceneInfo);
        // The section opens at its start and its close puts it back there. Reading never writes
        // to the file: without a summary the options come from the main section alone.
        if (!lResult && pParseFileAsNeeded && mContext->mFile->ProjectOpenMainSection())
        {
            ReadOptionsInMainSection();
            mContext->mFile->ProjectCloseSection();
            lResult = true;
        }
        else if (!lResult && pParseFileAsNeeded)
            ReportNoMainSection(GetStatus(), *mContext->mFile);
    }
    else if (pParseFileAsNeeded)
    {
        // The position is reset before the parse so that it covers the section from its start, and
        // again afterwards so that the next reader of the open section starts there too.
        mContext->mFile->FieldReadResetPosition();
        ReadOptionsInMainSection();
        mContext->mFile->FieldReadResetPosition();
    }
    return lResult;
}

void EkzReaderEkz6::ReadOptionsInMainSection()
{
    EkzIO& lFile = mContext->File();
    if (EkzIOSettings* lSettings = mContext->Settings())
    {
        lSettings->SetBoolProp(kPasswordEnableOption, lFile.IsPasswordProtected());
        const int lModels = lFile.FieldGetInstanceCount(EkzFields::kModel);
        lSettings->SetIntProp(kCounts[0].mOption, lModels);
        for (int i = 0; i < lModels; ++i)
        {
            if (!lFile.FieldReadBegin(EkzFields::kModel, i))
                continue;
            const EkzString lName(lFile.FieldReadS());
            lFile.FieldReadEnd();
            // Only the part after the last colon is compared: "Model::~ekzexport~" matches, and so
            // does the bare marker. One match is enough, and without any the option keeps its
            // earlier value.
            const char* lLast = std::strrchr(lName.Buffer(), ':');
            if (std::strcmp(lLast ? lLast + 1 : lName.Buffer(), kTemplateMarker) == 0)
            {
                lSettings->SetBoolProp(kTemplateOption, true);
                break;
            }
        }
        lSettings->SetIntProp(kCounts[1].mOption, lFile.FieldGetInstanceCount(kCounts[1].mField));
    }
    // Takes are read even when the context has no settings to fill.
    EkzTakeRecord::Read(*mContext, mTakeInfos);
}

void EkzReaderEkz6::ReadGlobalSettingsAtOpen()
{
    EkzGlobalSettings* lSettings = EkzGlobalSettings::Create(&mManager, "TempGlobalSettings");
    if (!lSettings)
        return;
    EkzGlobalSettingsRecord::ReadAtOpen(*mContext, *lSettings);
    // The values are copied into members before the temporary settings object is destroyed.
    mAxisSystem = lSettings->GetAxisSystem();
    mSystemUnit = lSettings->GetSystemUnit();
    mFrameRate = lSettings->GetTimeMode();
    lSettings->Destroy();
}

void EkzReaderEkz6::ReadStatisticsAtOpen()
{
    if (!mStatistics)
        mStatistics = EkzNew<EkzStatisticsEkz>();
    mStatistics->Reset();
    EkzDefinitionsRecord::ReadStatistics(*mContext, *mStatistics);
    // Reading the summary comes first because the loop below fetches the counts from the options
    // rather than from the file.
    if (!EkzSummaryRecord::Read(*mContext, mTakeInfos, mSceneInfo) || !mContext->Settings())
        return;
    for (const auto& lCount : kCounts)
    {
        EkzString lName(lCount.mField);
        const int lValue = mContext->Settings()->GetIntProp(lCount.mOption, 0);
        // Counts from the definitions take precedence. If they already list "Video" with 3, a
        // summary "Media" of 3 is left out and not shown as a second item.
        if (lValue <= 0 || HasCount(*mStatistics, lCount.mField) ||
            (lName == "Media" && HasCount(*mStatistics, "Video")))
            continue;
        mStatistics->AddItem(lName, lValue);
    }
}
