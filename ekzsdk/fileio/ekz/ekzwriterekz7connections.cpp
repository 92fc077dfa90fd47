#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzobject.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecorddocument.h"
#include "ekzsdk/fileio/ekz/internal/ekzwriterekz7impl.h"
#include "ekzsdk/fileio/ekzglobalsettings.h"
#include "ekzsdk/scene/animation/ekzanimcurvenode.h"
#include "ekzsdk/scene/animation/ekzanimlayer.h"
#include "ekzsdk/scene/animation/ekzanimstack.h"
#include "ekzsdk/scene/constraint/ekzconstraint.h"
#include "ekzsdk/scene/constraint/ekzcontrolsetplug.h"
#include "ekzsdk/scene/ekzdocument.h"
#include "ekzsdk/scene/ekzdocumentinfo.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekznodeattribute.h"

#include <unordered_set>

void EkzWriterEkz7_Impl::WriteTakes(EkzDocument* pDocument)
{
    if (!pDocument || !pDocument->Is<EkzScene>())
        return;
    EkzScene& lScene = static_cast<EkzScene&>(*pDocument);
    mContext.mFile->WriteComments("Takes section");
    mContext.mFile->WriteComments(EkzString('-', 52).Buffer());
    mContext.mFile->WriteComments("");
    mContext.mFile->FieldWriteBegin("Takes");
    mContext.mFile->FieldWriteBlockBegin();
    mContext.mFile->FieldWriteS("Current", lScene.ActiveAnimStackName.Get());

    EkzArray<EkzString*> lNames;
    lScene.FillAnimStackNameArray(lNames);
    EkzTimeSpan lRunning(EKZSDK_TIME_INFINITE, EKZSDK_TIME_MINUS_INFINITE);
    EkzTimeSpan lDefault;
    lScene.GetGlobalSettings().GetTimelineDefaultTimeSpan(lDefault);
    EkzThumbnail* lThumbnail =
        lScene.GetDocumentInfo() ? lScene.GetDocumentInfo()->GetSceneThumbnail() : nullptr;
    for (int i = 0; i < lNames.GetCount(); ++i)
    {
        const EkzString& lName = *lNames[i];
        EkzAnimStack* lStack = lScene.GetMember<EkzAnimStack>(i);
        if (lName == "Default" || !lStack)
            continue;
        bool lAnimated = false;
        for (int l = 0; l < lStack->GetMemberCount<EkzAnimLayer>() && !lAnimated; ++l)
            lAnimated = lStack->GetMember<EkzAnimLayer>(l)->GetMemberCount<EkzAnimCurveNode>() > 0;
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
        if (lRunning.GetStop() < lRunning.GetStart())
        {
            EkzTime lSecond;
            lSecond.SetSecondDouble(1.0);
            lRunning.Set(EkzTime(0), lSecond);
        }
        const bool lLocalSet = !EkzProperty::HasDefaultValue(lStack->LocalStart) ||
                               !EkzProperty::HasDefaultValue(lStack->LocalStop);
        const bool lReferenceSet = !EkzProperty::HasDefaultValue(lStack->ReferenceStart) ||
                                   !EkzProperty::HasDefaultValue(lStack->ReferenceStop);

        EkzString lFileName = lName + ".tak";
        for (int c = 0; c < static_cast<int>(lFileName.GetLen()); ++c)
            if (lFileName[c] == ' ' || lFileName[c] == '\t')
                lFileName[c] = '_';
        mContext.mFile->FieldWriteBegin("Take");
        mContext.mFile->FieldWriteS(lName);
        mContext.mFile->FieldWriteBlockBegin();
        mContext.mFile->FieldWriteS("FileName", lFileName);
        mContext.mFile->FieldWriteTS("LocalTime", lLocalSet ? lStack->GetLocalTimeSpan() : lRunning);
        mContext.mFile->FieldWriteTS("ReferenceTime",
                                     lReferenceSet ? lStack->GetReferenceTimeSpan() : lRunning);
        const EkzString lComments = lStack->Description.Get();
        if (!lComments.IsEmpty())
            mContext.mFile->FieldWriteS("Comments", lComments);
        EkzThumbnailRecord::Write(mContext, lThumbnail);
        mContext.mFile->FieldWriteBlockEnd();
        mContext.mFile->FieldWriteEnd();
    }
    for (int i = 0; i < lNames.GetCount(); ++i)
        EkzDelete(lNames[i]);
    mContext.mFile->FieldWriteBlockEnd();
    mContext.mFile->FieldWriteEnd();
}
