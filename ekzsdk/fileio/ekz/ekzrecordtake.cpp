// The takes section of version-7 files, both directions.
#include "ekzsdk/fileio/ekz/internal/ekzrecordtake.h"

#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/core/base/ekzutils.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekz/ekzreaderekz7.h"
#include "ekzsdk/fileio/ekz/internal/ekznamelistholder.h"
#include "ekzsdk/fileio/ekz/internal/ekzreadcontext.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecorddocument.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordfields.h"
#include "ekzsdk/fileio/ekz/internal/ekzwritecontext.h"
#include "ekzsdk/fileio/ekzglobalsettings.h"
#include "ekzsdk/fileio/ekziosettings.h"
#include "ekzsdk/scene/animation/ekzanimcurvenode.h"
#include "ekzsdk/scene/animation/ekzanimlayer.h"
#include "ekzsdk/scene/animation/ekzanimstack.h"
#include "ekzsdk/scene/ekzdocument.h"
#include "ekzsdk/scene/ekzdocumentinfo.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/ekztakeinfo.h"

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <sys/stat.h>

// Reads the takes of a file into a list of take infos, applies the selected ones to a scene, and
// writes one take record for each named animation stack. Read comes first, because
// ReadDocumentAnimation opens the same section again and matches its names against the list that
// Read filled. A take may name a side file for its values, and this check decides whether that
// file may be opened; otherwise the values come from the take's own block. The current take's name
// passes through an import option when read and through the scene's active stack name when
// written.
bool EkzTakeRecord::IsSafeTakeFile(const EkzIO* pFile, const char* pRelativeName, EkzString& pFullPath)
{
    // The name comes from the file: only a regular file beside the native file, or below it, is
    // opened, never an absolute path, a way out of the folder or a device.
    if (!pRelativeName || !*pRelativeName || pRelativeName[0] == '/' || pRelativeName[0] == '\\' ||
        std::strchr(pRelativeName, ':'))
        return false;
    const char* lPart = pRelativeName;
    while (*lPart)
    {
        const size_t lLength = std::strcspn(lPart, "/\\");
        // Only a part that is exactly two dots is refused: "a/../b" fails, while "a/..b" passes
        // because its second part has three characters.
        if (lLength == 2 && lPart[0] == '.' && lPart[1] == '.')
            return false;
        lPart += lLength;
        // Stepping over one separator at a time keeps the loop moving on "a//b", where the part
        // between the slashes has length 0.
        if (*lPart)
            ++lPart;
    }
    const EkzString lFolder = pFile ? EkzString(pFile->GetFolder()) : EkzString();
    if (lFolder.IsEmpty())
        return false;
    // The caller's string is set before the file is tested, so it can hold a path even when the
    // answer is false.
    pFullPath = EkzPathUtils::Bind(lFolder.Buffer(), pRelativeName, true);
    struct stat lInfo;
    return ::stat(pFullPath.Buffer(), &lInfo) == 0 && S_ISREG(lInfo.st_mode);
}

namespace
{

// Works on whichever file it is given, so side file and main file share it. Missing comments give
// an empty description.
void ReadTakeValues(EkzIO& pIO, EkzTakeInfo& pTake)
{
    pTake.mDescription = pIO.FieldReadS(EkzFields::kComments, "");
    pTake.mLocalTimeSpan = pIO.FieldReadTS(EkzFields::kLocalTime);
    pTake.mReferenceTimeSpan = pIO.FieldReadTS(EkzFields::kReferenceTime);
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Read

void EkzTakeRecord::Destroy(EkzArray<EkzTakeInfo*>& pTakes)
{
    for (int i = 0; i < pTakes.GetCount(); ++i)
        EkzDelete(pTakes[i]);
    pTakes.Clear();
}

void EkzTakeRecord::Read(EkzReadContext& pContext, EkzArray<EkzTakeInfo*>& pTakes)
{
    // The old infos are deleted before anything is read, so pointers a caller kept into the list
    // are invalid from here on.
    Destroy(pTakes);
    // Cleared before the early return below, so a file without takes does not keep the current
    // take of an earlier import.
    if (pContext.Settings())
        pContext.Settings()->SetStringProp(kCurrentTakeOption, "");
    if (!pContext.mFile || !pContext.mFile->FieldReadBegin(EkzFields::kTakes))
        return;

    EkzIO& lFile = pContext.File();
    EkzString lCurrent;
    bool lFoundCurrent = false;
    if (lFile.FieldReadBlockBegin())
    {
        lCurrent = lFile.FieldReadS(EkzFields::kCurrent, "");
        const int lCount = lFile.FieldGetInstanceCount(EkzFields::kTake);
        for (int i = 0; i < lCount; ++i)
        {
            if (!lFile.FieldReadBegin(EkzFields::kTake, i))
                continue;
            // Owned here until the list takes it: a read that unwinds leaves nothing behind.
            std::unique_ptr<EkzTakeInfo, void (*)(EkzTakeInfo*)> lTake(EkzNew<EkzTakeInfo>(),
                                                                       &EkzDelete<EkzTakeInfo>);
            lTake->mName = lFile.FieldReadS();
            if (lFile.FieldReadBlockBegin())
            {
                if (lFile.FieldReadBegin(EkzFields::kFileName))
                {
                    const EkzString lSideName = lFile.FieldReadS();
                    // The name field is closed first, so that a fallback to the main file looks
                    // for the values in the take's block.
                    lFile.FieldReadEnd();
                    EkzString lPath;
                    bool lRead = false;
                    if (IsSafeTakeFile(&lFile, lSideName.Buffer(), lPath))
                    {
                        EkzStatus lSideStatus;
                        std::unique_ptr<EkzIO, void (*)(EkzIO*)> lSide(
                            EkzIO::Create(EkzIO::BinaryNormal, lSideStatus), &EkzDelete<EkzIO>);
                        lSide->Ekz7Support(true);
                        if (lSide->ProjectOpenDirect(lPath.Buffer(), &pContext.mReader, false, true, nullptr))
                        {
                            ReadTakeValues(*lSide, *lTake);
                            lSide->ProjectClose();
                            lRead = true;
                        }
                    }
                    // The take's own block holds the values whenever the side file is not used.
                    if (!lRead)
                        ReadTakeValues(lFile, *lTake);
                }
                else
                {
                    ReadTakeValues(lFile, *lTake);
                }
                lFile.FieldReadBlockEnd();
            }
            lFile.FieldReadEnd();
            lTake->mImportName = lTake->mName;
            pTakes.Add(lTake.get());
            // Released only after Add has returned: if Add throws, the holder still deletes the
            // info.
            EkzTakeInfo* lAdded = lTake.release();
            if (lAdded->mName == lCurrent)
                lFoundCurrent = true;
        }
        lFile.FieldReadBlockEnd();
    }
    lFile.FieldReadEnd();
    // With "Run" as current and only "Walk" and "Idle" read, the option becomes "Walk"; with no
    // takes it becomes empty.
    if (!lFoundCurrent)
        lCurrent = pTakes.GetCount() > 0 ? pTakes[0]->mName : EkzString();
    if (pContext.Settings())
        pContext.Settings()->SetStringProp(kCurrentTakeOption, lCurrent);
}

bool EkzTakeRecord::ReadDocumentAnimation(EkzReadContext& pContext, EkzDocument* pDocument,
                                          const EkzArray<EkzTakeInfo*>& pTakes)
{
    // A document that is not a scene, or a file without takes, is nothing to do and not a failure,
    // so the result is true on every path.
    if (!pDocument || !pDocument->GetClassId().Is(EkzScene::ClassId) || !pContext.mFile)
        return true;
    EkzIO& lFile = pContext.File();
    if (!lFile.FieldReadBegin(EkzFields::kTakes))
        return true;
    if (lFile.FieldReadBlockBegin())
    {
        // The first take info of each name decides for every record of that name.
        std::map<std::string, const EkzTakeInfo*> lByName;
        for (int j = 0; j < pTakes.GetCount(); ++j)
        {
            if (pTakes[j])
                lByName.emplace(pTakes[j]->mName.Buffer(), pTakes[j]);
        }
        const int lCount = lFile.FieldGetInstanceCount(EkzFields::kTake);
        for (int i = 0; i < lCount; ++i)
        {
            if (!lFile.FieldReadBegin(EkzFields::kTake, i))
                continue;
            const std::string lName = lFile.FieldReadS();
            lFile.FieldReadEnd();
            // Unnamed records are sent straight to the end iterator, so they cannot match an info
            // with an empty name.
            const auto lTake = lName.empty() ? lByName.end() : lByName.find(lName);
            if (lTake != lByName.end() && lTake->second->mSelect)
                pDocument->SetTakeInfo(*lTake->second);
        }
        lFile.FieldReadBlockEnd();
    }
    lFile.FieldReadEnd();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Write

void EkzTakeRecord::Write(EkzWriteContext& pContext, EkzDocument* pDocument)
{
    if (!pDocument || !pDocument->Is<EkzScene>())
        return;
    EkzScene& lScene = static_cast<EkzScene&>(*pDocument);
    EkzIO& lFile = pContext.File();
    lFile.WriteComments("Takes section");
    lFile.WriteComments(EkzString('-', 52).Buffer());
    lFile.WriteComments("");
    lFile.FieldWriteBegin(EkzFields::kTakes);
    lFile.FieldWriteBlockBegin();
    lFile.FieldWriteS(EkzFields::kCurrent, lScene.ActiveAnimStackName.Get());

    EkzArray<EkzString*> lNames;
    const EkzNameListHolder lNamesHeld(lNames);
    lScene.FillAnimStackNameArray(lNames);
    // Start lies after stop on purpose: the span is empty, the first interval replaces both ends,
    // and an untouched span can be recognised below.
    EkzTimeSpan lRunning(EKZSDK_TIME_INFINITE, EKZSDK_TIME_MINUS_INFINITE);
    EkzTimeSpan lDefault;
    lScene.GetGlobalSettings().GetTimelineDefaultTimeSpan(lDefault);
    EkzThumbnail* lThumbnail =
        lScene.GetDocumentInfo() ? lScene.GetDocumentInfo()->GetSceneThumbnail() : nullptr;
    for (int i = 0; i < lNames.GetCount(); ++i)
    {
        const EkzString& lName = *lNames[i];
        EkzAnimStack* lStack = lScene.GetMember<EkzAnimStack>(i);
        // Skipped before the take field is begun, so no half-open record is left. Name i and stack
        // i must belong together.
        if (lName == "Default" || !lStack)
            continue;
        bool lAnimated = false;
        // The loop has to stop at the first layer with a curve node, since a later layer without
        // one would set the flag back to false.
        for (int l = 0; l < lStack->GetMemberCount<EkzAnimLayer>() && !lAnimated; ++l)
            lAnimated = lStack->GetMember<EkzAnimLayer>(l)->GetMemberCount<EkzAnimCurveNode>() > 0;
        // If one stack runs from 0 to 2 seconds and the next from 5 to 6, the second is written as
        // 0 to 6. A stack without animation replaces the span with the timeline default, and the
        // next one grows from that.
        if (lAnimated)
        {
            // Not reset between stacks: a later take's span covers the earlier ones too.
            for (int l = 0; l < lStack->GetMemberCount<EkzAnimLayer>(); ++l)
            {
                EkzAnimLayer* lLayer = lStack->GetMember<EkzAnimLayer>(l);
                for (int c = 0; c < lLayer->GetMemberCount<EkzAnimCurveNode>(); ++c)
                    lLayer->GetMember<EkzAnimCurveNode>(c)->GetAnimationInterval(lRunning);
            }
        }
        else
            lRunning = lDefault;
        // Still reversed when no curve node supplied an interval; the take then gets 0 to 1
        // second.
        if (lRunning.GetStop() < lRunning.GetStart())
        {
            EkzTime lSecond;
            lSecond.SetSecondDouble(1.0);
            lRunning.Set(EkzTime(0), lSecond);
        }
        // One changed end is enough for the stack's own span to be written in place of the
        // computed one.
        const bool lLocalSet = !EkzProperty::HasDefaultValue(lStack->LocalStart) ||
                               !EkzProperty::HasDefaultValue(lStack->LocalStop);
        const bool lReferenceSet = !EkzProperty::HasDefaultValue(lStack->ReferenceStart) ||
                                   !EkzProperty::HasDefaultValue(lStack->ReferenceStop);

        // "Take 001" gives "Take_001.tak". The spans are written in the block as well, so a reader
        // that finds no such file still has them.
        EkzString lFileName = lName + ".tak";
        for (int c = 0; c < static_cast<int>(lFileName.GetLen()); ++c)
            if (lFileName[c] == ' ' || lFileName[c] == '\t')
                lFileName[c] = '_';
        lFile.FieldWriteBegin(EkzFields::kTake);
        lFile.FieldWriteS(lName);
        lFile.FieldWriteBlockBegin();
        lFile.FieldWriteS(EkzFields::kFileName, lFileName);
        lFile.FieldWriteTS(EkzFields::kLocalTime, lLocalSet ? lStack->GetLocalTimeSpan() : lRunning);
        lFile.FieldWriteTS(EkzFields::kReferenceTime,
                           lReferenceSet ? lStack->GetReferenceTimeSpan() : lRunning);
        const EkzString lComments = lStack->Description.Get();
        if (!lComments.IsEmpty())
            lFile.FieldWriteS(EkzFields::kComments, lComments);
        // Each take gets the same scene thumbnail, which is null when the scene has no document
        // info.
        EkzThumbnailRecord::Write(pContext, lThumbnail);
        lFile.FieldWriteBlockEnd();
        lFile.FieldWriteEnd();
    }
    lFile.FieldWriteBlockEnd();
    lFile.FieldWriteEnd();
}
