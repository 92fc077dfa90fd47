// The "Summary" extension section that follows the main section of a version-6 binary file:
// what the file holds, its template and password marks, its scene information and its takes.
#include "ekzsdk/core/base/ekzarray.h"
#include "ekzsdk/core/ekzobject.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekz/internal/ekznamelistholder.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecorddocument.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordfields.h"
#include "ekzsdk/fileio/ekz/internal/ekzwriterekz6impl.h"
#include "ekzsdk/fileio/ekziosettings.h"
#include "ekzsdk/scene/constraint/ekzconstraint.h"
#include "ekzsdk/scene/ekzdocumentinfo.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/ekztakeinfo.h"
#include "ekzsdk/scene/geometry/ekznode.h"

#include <cstring>

namespace
{
const int kSummaryVersion = 101;
const int kTakesVersion = 101;
const char* const kTemplateOption = "Export|AdvOptGrp|Ekz|Template";
// Compared with the whole last part of a node name, so "~ekzexport~2" does not match.
const char* const kTemplateMarker = "~ekzexport~";

// Whether a node's name, after its last ':', marks the scene as a template.
bool IsTemplate(EkzScene& pScene)
{
    for (int i = 0; i < pScene.GetNodeCount(); ++i)
    {
        const EkzNode* lNode = pScene.GetNode(i);
        if (!lNode)
            continue;
        const EkzString lName = lNode->GetNameWithNameSpacePrefix();
        // Searching from the right drops nested name spaces too: "a:b:~ekzexport~" leaves
        // "~ekzexport~", which matches. A name without a colon is compared whole.
        const char* lLast = std::strrchr(lName.Buffer(), ':');
        if (std::strcmp(lLast ? lLast + 1 : lName.Buffer(), kTemplateMarker) == 0)
            return true;
    }
    return false;
}

// Writes the object counts of the summary. The media count is the caller's, and the device and
// actor counts are fixed at zero.
void WriteContentCount(EkzWriteContext& pContext, EkzScene& pScene, int pMediaCount)
{
    EkzIO& lFile = pContext.File();
    const EkzNode* lRoot = pScene.GetRootNode();
    lFile.FieldWriteBegin("ContentCount");
    lFile.FieldWriteBlockBegin();
    // This version goes out as text, unlike the integer versions of the summary and of its takes.
    // The field type is part of what a reader meets.
    lFile.FieldWriteS(EkzFields::kVersion, "100");
    lFile.FieldWriteI("Model", lRoot ? lRoot->GetChildCount(true) : 0);
    lFile.FieldWriteI("Device", 0);
    lFile.FieldWriteI("Character", pScene.GetCharacterCount());
    lFile.FieldWriteI("Actor", 0);
    lFile.FieldWriteI("Constraint", static_cast<int>(pContext.mIds.SourcesOf(pScene, EkzConstraint::ClassId).size()));
    lFile.FieldWriteI("Media", pMediaCount);
    lFile.FieldWriteBlockEnd();
    lFile.FieldWriteEnd();
}

// The selected takes but the default one, each with the scene's thumbnail.
void WriteTakes(EkzWriteContext& pContext, EkzScene& pScene)
{
    EkzIO& lFile = pContext.File();
    EkzDocumentInfo* lInfo = pScene.GetDocumentInfo();
    // Null when the scene has no document info. The same pointer is handed to the thumbnail record
    // of each take.
    EkzThumbnail* lThumbnail = lInfo ? lInfo->GetSceneThumbnail() : nullptr;
    lFile.FieldWriteBegin(EkzFields::kTakes);
    lFile.FieldWriteBlockBegin();
    lFile.FieldWriteI(EkzFields::kVersion, kTakesVersion);
    lFile.FieldWriteS(EkzFields::kCurrent, pScene.ActiveAnimStackName.Get());
    EkzArray<EkzString*> lNames;
    const EkzNameListHolder lNamesHeld(lNames);
    pScene.FillAnimStackNameArray(lNames);
    for (int i = 0; i < lNames.GetCount(); ++i)
    {
        const EkzString& lName = *lNames[i];
        if (lName == "Default")
            continue;
        // A stack without take information is a take all the same; what it lacks is made for
        // the file only.
        EkzTakeInfo lMade;
        lMade.mName = lName;
        lMade.mSelect = true;
        const EkzTakeInfo* lStored = pScene.GetTakeInfo(lName.Buffer());
        // May point at the local object above, so it must not be kept beyond this turn of the
        // loop.
        const EkzTakeInfo* lTake = lStored ? lStored : &lMade;
        if (!lTake->mSelect)
            continue;
        lFile.FieldWriteBegin(EkzFields::kTake);
        lFile.FieldWriteS(lTake->mName);
        lFile.FieldWriteBlockBegin();
        if (!lTake->mDescription.IsEmpty())
            lFile.FieldWriteS(EkzFields::kComments, lTake->mDescription);
        lFile.FieldWriteTS(EkzFields::kLocalTime, lTake->mLocalTimeSpan);
        lFile.FieldWriteTS(EkzFields::kReferenceTime, lTake->mReferenceTimeSpan);
        EkzThumbnailRecord::Write(pContext, lThumbnail);
        lFile.FieldWriteBlockEnd();
        lFile.FieldWriteEnd();
    }
    lFile.FieldWriteBlockEnd();
    lFile.FieldWriteEnd();
}
} // namespace

// Fails before any field is opened if the section cannot be created. The password mark comes from
// mPasswordWritten, so the password record has to be dealt with before this call.
bool EkzWriterEkz6_Impl::WriteExtensionSection(EkzScene& pScene, int pMediaCount)
{
    EkzIO& lFile = mContext.File();
    if (!lFile.ProjectCreateExtensionSection(false))
        return false;
    lFile.FieldWriteBegin("Summary");
    lFile.FieldWriteBlockBegin();
    lFile.FieldWriteI(EkzFields::kVersion, kSummaryVersion);
    const bool lTemplate = IsTemplate(pScene);
    // The finding is also stored in the export settings, when there are some, so the caller's
    // template option is overwritten with what the scene's node names say.
    if (EkzIOSettings* lSettings = mContext.mOptions.mSettings)
        lSettings->SetBoolProp(kTemplateOption, lTemplate);
    lFile.FieldWriteB("Template", lTemplate);
    // Only a password record really written protects the file.
    lFile.FieldWriteB("PasswordProtection", mPasswordWritten);
    WriteContentCount(mContext, pScene, pMediaCount);
    // Without document info the scene information is left out altogether, while the counts before
    // it and the takes after it are still written.
    if (EkzDocumentInfo* lInfo = pScene.GetDocumentInfo())
        WriteSceneInfo(lInfo);
    WriteTakes(mContext, pScene);
    lFile.FieldWriteBlockEnd();
    lFile.FieldWriteEnd();
    // The section is closed only after the summary's block and field have been ended.
    lFile.ProjectCloseSection();
    return true;
}
