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

namespace
{
bool IsSavable(const EkzObject* pObject)
{
    return pObject && pObject->GetObjectFlags(EkzObject::eSavable);
}

bool IsSavable(const EkzProperty& pProperty)
{
    return !pProperty.GetFlag(EkzPropertyFlags::eNotSavable);
}

EkzString PrefixedName(const EkzObject* pObject)
{
    return pObject ? pObject->GetNameWithNameSpacePrefix() : EkzString();
}
} // namespace

void EkzWriterEkz7_Impl::WriteCommentsForConnections(const char* pFirst, const char* pSecond)
{
    mContext.mFile->WriteComments("");
    mContext.mFile->WriteComments((EkzString(pFirst) + ", " + pSecond).Buffer());
}

bool EkzWriterEkz7_Impl::WriteObjectToObject(EkzObject* pSource, EkzObject* pDestination)
{
    if (!pSource || !pDestination || pSource == pDestination)
        return false;
    if (pSource->Is<EkzNodeAttribute>() && pDestination->Is<EkzNode>() && !mContext.WritesModels())
        return true;
    if (!mContext.mFile->IsBinary())
        WriteCommentsForConnections(PrefixedName(pSource).Buffer(), PrefixedName(pDestination).Buffer());
    mContext.mFile->FieldWriteBegin("C");
    mContext.mFile->FieldWriteS("OO");
    mContext.mFile->FieldWriteLL(mContext.GetObjectId(pSource));
    mContext.mFile->FieldWriteLL(mContext.GetObjectId(pDestination));
    mContext.mFile->FieldWriteEnd();
    return true;
}

bool EkzWriterEkz7_Impl::WriteDocumentToDocument(EkzDocument* pDocument, EkzDocument* pSubDocument)
{
    if (!pDocument || !pSubDocument)
        return false;
    return WriteObjectToObject(pSubDocument, pDocument);
}

bool EkzWriterEkz7_Impl::WriteObjectToProperty(EkzDocument& pDocument, EkzObject* pSource,
                                               const EkzProperty& pDestination)
{
    if (!pDestination.IsValid())
        return true;
    if (!pSource)
        return false;
    EkzObject* lOwner = pDestination.GetEkzObject();
    const bool lFromDocument = pSource == &pDocument;
    if (!mContext.mFile->IsBinary())
        WriteCommentsForConnections(lFromDocument ? "" : PrefixedName(pSource).Buffer(),
                                    PrefixedName(lOwner).Buffer());
    mContext.mFile->FieldWriteBegin("C");
    mContext.mFile->FieldWriteS(lFromDocument ? "EP" : "OP");
    if (!lFromDocument)
        mContext.mFile->FieldWriteLL(mContext.GetObjectId(pSource));
    mContext.mFile->FieldWriteLL(mContext.GetObjectId(lOwner));
    mContext.mFile->FieldWriteS(pDestination.GetHierarchicalName());
    mContext.mFile->FieldWriteEnd();
    return true;
}

bool EkzWriterEkz7_Impl::WritePropertyToObject(const EkzProperty& pSource, EkzObject* pDestination)
{
    if (!pSource.IsValid())
        return true;
    if (!pDestination)
        return false;
    EkzObject* lOwner = pSource.GetEkzObject();
    if (!mContext.mFile->IsBinary())
        WriteCommentsForConnections(PrefixedName(lOwner).Buffer(), PrefixedName(pDestination).Buffer());
    mContext.mFile->FieldWriteBegin("C");
    mContext.mFile->FieldWriteS("PO");
    mContext.mFile->FieldWriteLL(mContext.GetObjectId(lOwner));
    mContext.mFile->FieldWriteS(pSource.GetHierarchicalName());
    mContext.mFile->FieldWriteLL(mContext.GetObjectId(pDestination));
    mContext.mFile->FieldWriteEnd();
    return true;
}

bool EkzWriterEkz7_Impl::WritePropertyToProperty(const EkzProperty& pSource, const EkzProperty& pDestination)
{
    if (!pSource.IsValid() || !pDestination.IsValid())
        return true;
    EkzObject* lSourceOwner = pSource.GetEkzObject();
    EkzObject* lDestinationOwner = pDestination.GetEkzObject();
    if (!lSourceOwner || !lDestinationOwner)
        return false;
    if (!mContext.mFile->IsBinary())
        WriteCommentsForConnections(PrefixedName(lSourceOwner).Buffer(),
                                    PrefixedName(lDestinationOwner).Buffer());
    mContext.mFile->FieldWriteBegin("C");
    mContext.mFile->FieldWriteS("PP");
    mContext.mFile->FieldWriteLL(mContext.GetObjectId(lSourceOwner));
    mContext.mFile->FieldWriteS(pSource.GetHierarchicalName());
    mContext.mFile->FieldWriteLL(mContext.GetObjectId(lDestinationOwner));
    mContext.mFile->FieldWriteS(pDestination.GetHierarchicalName());
    mContext.mFile->FieldWriteEnd();
    return true;
}

const std::vector<EkzObject*>& EkzWriterEkz7_Impl::RootSources(EkzObject& pObject, bool pFetch)
{
    // One unfiltered look at the root's sources serves both the objects and the properties.
    if (pFetch)
    {
        mRootSources.Clear();
        pObject.RootProperty.GetPropertyHandle().AppendSrcs(nullptr, mRootSources);
    }
    mRootObjects.clear();
    for (int i = 0; i < mRootSources.GetCount(); ++i)
        if (mRootSources[i].IsRoot())
            if (EkzObject* lObject = EkzProperty(mRootSources[i]).GetEkzObject())
                mRootObjects.push_back(lObject);
    return mRootObjects;
}

void EkzWriterEkz7_Impl::WriteObjectConnections(EkzDocument& pDocument, EkzObject& pObject)
{
    if (!IsSavable(&pObject))
        return;
    const std::vector<EkzObject*>& lSourceObjects = RootSources(pObject, true);
    if (pObject.Is<EkzDocument>())
        WriteDocumentToDocument(&pDocument, static_cast<EkzDocument*>(&pObject));
    else
    {
        for (EkzObject* lSource : lSourceObjects)
            if (IsSavable(lSource) && mContext.DocumentOf(*lSource) == &pDocument)
                WriteObjectToObject(lSource, &pObject);
    }

    const EkzProperty& lRoot = pObject.RootProperty;
    std::vector<EkzProperty> lConnected;
    if (const std::vector<int>* lKnown = mContext.mIds.BlockConnections(pObject))
    {
        // The property block's walk found them already.
        for (int lId : *lKnown)
            lConnected.push_back(EkzProperty(EkzPropertyHandle(lRoot.GetPropertyHandle().GetPage(), lId)));
    }
    else
    {
        for (EkzProperty lProperty = lRoot.GetFirstDescendent(); lProperty.IsValid();
             lProperty = lRoot.GetNextDescendent(lProperty))
            if (lProperty.GetPropertyHandle().GetSrcCount(nullptr) > 0)
                lConnected.push_back(lProperty);
    }
    for (const EkzProperty& lProperty : lConnected)
    {
        if (!IsSavable(lProperty))
            continue;
        const int lProperties = lProperty.GetSrcPropertyCount();
        for (int i = 0; i < lProperties; ++i)
        {
            const EkzProperty lSource = lProperty.GetSrcProperty(i);
            if (IsSavable(lSource) && IsSavable(lSource.GetEkzObject()))
                WritePropertyToProperty(lSource, lProperty);
        }
        const int lObjects = lProperty.GetSrcObjectCount();
        for (int i = 0; i < lObjects; ++i)
        {
            EkzObject* lSource = lProperty.GetSrcObject(i);
            if (IsSavable(lSource))
                WriteObjectToProperty(pDocument, lSource, lProperty);
        }
    }
    bool lPropertySources = false;
    for (int i = 0; i < mRootSources.GetCount() && !lPropertySources; ++i)
        lPropertySources = !mRootSources[i].IsRoot();
    if (!lPropertySources)
        return;
    // Copied: the writes below look at other objects' sources.
    const EkzArray<EkzPropertyHandle> lRootSources = mRootSources;
    for (int i = 0; i < lRootSources.GetCount(); ++i)
        if (!lRootSources[i].IsRoot() && IsSavable(EkzProperty(lRootSources[i])))
            WritePropertyToObject(EkzProperty(lRootSources[i]), &pObject);
}

void EkzWriterEkz7_Impl::WriteObjectConnections(EkzDocument* pDocument)
{
    if (!pDocument)
        return;
    EkzDocumentRecord::WriteSectionComments(mContext, " Object connections");
    mContext.mFile->FieldWriteBegin("Connections");
    mContext.mFile->FieldWriteBlockBegin();
    EkzArray<EkzDocument*> lDocuments;
    EkzWriteIds::CollectDocumentHiearchy(lDocuments, *pDocument);
    const bool lCharacters = mContext.GetOption("Character", true);
    for (int d = 0; d < lDocuments.GetCount(); ++d)
    {
        EkzDocument& lDocument = *lDocuments[d];
        // Entries of the source lists stay in place while other documents' lists are fetched.
        const std::vector<EkzObject*>& lSources = mContext.mIds.SourcesOf(lDocument);
        // Control-set plugs and characters first, as readers rebuild characters from them.
        std::unordered_set<const EkzObject*> lDone;
        if (lDocument.Is<EkzScene>() && lCharacters)
        {
            EkzScene& lScene = static_cast<EkzScene&>(lDocument);
            for (int i = 0; i < lScene.GetControlSetPlugCount(); ++i)
                if (EkzControlSetPlug* lPlug = lScene.GetControlSetPlug(i))
                {
                    WriteObjectConnections(lDocument, *lPlug);
                    lDone.insert(lPlug);
                }
            for (EkzObject* lObject : lSources)
                if (lObject->Is<EkzConstraint>() && lDone.count(lObject) == 0 &&
                    static_cast<EkzConstraint*>(lObject)->GetConstraintType() == EkzConstraint::eCharacter)
                {
                    WriteObjectConnections(lDocument, *lObject);
                    lDone.insert(lObject);
                }
        }
        for (EkzObject* lObject : lSources)
            if (lDone.empty() || lDone.count(lObject) == 0)
                WriteObjectConnections(lDocument, *lObject);
    }
    mContext.mFile->FieldWriteBlockEnd();
    mContext.mFile->FieldWriteEnd();
}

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
