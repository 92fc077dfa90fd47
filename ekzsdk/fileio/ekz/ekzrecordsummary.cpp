// The "Summary" extension section of version-5 and version-6 files, read.
#include "ekzsdk/fileio/ekz/internal/ekzrecordsummary.h"

#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekz/internal/ekzreadcontext.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecorddocument.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordtake.h"
#include "ekzsdk/fileio/ekziosettings.h"
#include "ekzsdk/scene/ekzdocumentinfo.h"

namespace
{
// Finds the Summary record among a file's extension sections and passes its contents on to the
// import options, the take list and the scene info. The flags and content counts become options
// under the prefix below, while takes and scene info are read by their own records, with the
// Summary block still open. Each field, block and section that was opened is closed again before
// the search moves on or returns.
const char* const kOptionPrefix = "Import|AdvOptGrp|FileFormat|Ekz|";
const char* const kSummary = "Summary";
const char* const kContentCount = "ContentCount";

void SetBool(EkzReadContext& pContext, const char* pOption, bool pValue)
{
    // Without settings the value is dropped and reading goes on. With them, "Template" is stored
    // as "Import|AdvOptGrp|FileFormat|Ekz|Template".
    if (EkzIOSettings* lSettings = pContext.Settings())
        lSettings->SetBoolProp((EkzString(kOptionPrefix) + pOption).Buffer(), pValue);
}

void SetInt(EkzReadContext& pContext, const char* pOption, int pValue)
{
    if (EkzIOSettings* lSettings = pContext.Settings())
        lSettings->SetIntProp((EkzString(kOptionPrefix) + pOption).Buffer(), pValue);
}

void ReadSummary(EkzReadContext& pContext, EkzArray<EkzTakeInfo*>& pTakes, EkzDocumentInfo*& pSceneInfo)
{
    EkzIO& lFile = pContext.File();
    // A missing version counts as 100, which skips the scene info below and leaves the caller's
    // pSceneInfo untouched.
    const int lVersion = lFile.FieldReadI("Version", 100);
    SetBool(pContext, "Template", lFile.FieldReadB("Template", false));
    SetBool(pContext, "Password_Enable", lFile.FieldReadB("PasswordProtection", false));
    static const struct
    {
        const char* mField;
        const char* mOption;
    } kCounts[] = {{"Model", "Model_Count"},         {"Device", "Device_Count"},
                   {"Character", "Character_Count"}, {"Actor", "Actor_Count"},
                   {"Constraint", "Constraint_Count"}, {"Media", "Media_Count"}};
    const bool lHasCounts = lFile.FieldReadBegin(kContentCount);
    const bool lCounts = lHasCounts && lFile.FieldReadBlockBegin();
    // Runs even without a count block, so that all six options are set to 0 instead of keeping the
    // numbers of an earlier import.
    for (const auto& lCount : kCounts)
        SetInt(pContext, lCount.mOption, lCounts ? lFile.FieldReadI(lCount.mField, 0) : 0);
    if (lCounts)
        lFile.FieldReadBlockEnd();
    if (lHasCounts)
        lFile.FieldReadEnd();
    if (lVersion > 100)
    {
        if (pSceneInfo)
        {
            // Gone before the new one is read: a read that runs out of memory leaves none.
            pSceneInfo->Destroy();
            pSceneInfo = nullptr;
        }
        pSceneInfo = EkzDocumentInfoRecord::Read(pContext);
    }
    EkzTakeRecord::Read(pContext, pTakes);
}
} // namespace

bool EkzSummaryRecord::Read(EkzReadContext& pContext, EkzArray<EkzTakeInfo*>& pTakes, EkzDocumentInfo*& pSceneInfo)
{
    if (!pContext.mFile)
        return false;
    EkzIO& lFile = pContext.File();
    const EkzReadSectionRestore lSection(&lFile);
    // Goes from the last section to the first, so with a Summary in sections 0 and 2 the one in
    // section 2 is used.
    for (int i = lFile.ProjectGetExtensionSectionCount() - 1; i >= 0; --i)
    {
        if (!lFile.ProjectOpenExtensionSection(i))
            continue;
        if (lFile.FieldReadBegin(kSummary))
        {
            if (lFile.FieldReadBlockBegin())
            {
                ReadSummary(pContext, pTakes, pSceneInfo);
                lFile.FieldReadBlockEnd();
            }
            lFile.FieldReadEnd();
            lFile.ProjectCloseSection();
            // A Summary field without a block also ends the search with true, but the takes and
            // scene info are then unchanged.
            return true;
        }
        lFile.ProjectCloseSection();
    }
    return false;
}
