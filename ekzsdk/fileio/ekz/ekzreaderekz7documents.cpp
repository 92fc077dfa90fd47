// The version-7 reader's documents, scene information and thumbnails.
#include "ekzsdk/fileio/ekz/internal/ekzreaderekz7impl.h"

#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/base/ekzset.h"
#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzquery.h"
#include "ekzsdk/fileio/ekzglobalsettings.h"
#include "ekzsdk/scene/ekzdocument.h"
#include "ekzsdk/scene/ekzdocumentinfo.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/ekzthumbnail.h"
#include "ekzsdk/scene/geometry/ekznode.h"

#include <cstring>
#include <utility>

namespace
{
// Gives the objects of one document their names without the document's prefix.
void FixOwnNames(EkzDocument& pDocument)
{
    if (!pDocument.GetDocument())
        return;
    const EkzString lPrefix = pDocument.GetNameOnly() + "::";
    const int lCount = pDocument.RootProperty.GetSrcObjectCount();
    for (int i = 0; i < lCount; ++i)
    {
        EkzObject* lObject = pDocument.RootProperty.GetSrcObject(i);
        if (!lObject)
            continue;
        const EkzString lName = lObject->GetNameOnly();
        if (lName.GetLen() > lPrefix.GetLen() &&
            std::strncmp(lName.Buffer(), lPrefix.Buffer(), lPrefix.GetLen()) == 0)
        {
            const EkzString lRest(lName.Buffer() + lPrefix.GetLen());
            lObject->SetInitialName(lRest.Buffer());
            lObject->SetName(lRest.Buffer());
        }
    }
}
} // namespace

void FixDocumentNames(EkzDocument* pDocument)
{
    if (!pDocument)
        return;
    // Sub-documents first, each once, without recursion: a document tree may be deep.
    const EkzCriteria lDocuments = EkzCriteria::ObjectType(EkzDocument::ClassId);
    EkzSet<EkzDocument*> lSeen;
    EkzArray<EkzDocument*> lOrder;
    EkzArray<std::pair<EkzDocument*, int>> lStack;
    lSeen.Insert(pDocument);
    lStack.Add(std::make_pair(pDocument, 0));
    while (lStack.GetCount() > 0)
    {
        std::pair<EkzDocument*, int>& lTop = lStack[lStack.GetCount() - 1];
        EkzDocument* lDocument = lTop.first;
        if (lTop.second < lDocument->RootProperty.GetSrcObjectCount(lDocuments))
        {
            EkzDocument* lChild =
                static_cast<EkzDocument*>(lDocument->RootProperty.GetSrcObject(lDocuments, lTop.second++));
            if (lChild && lSeen.Insert(lChild).mSecond)
                lStack.Add(std::make_pair(lChild, 0));
            continue;
        }
        lOrder.Add(lDocument);
        lStack.RemoveLast();
    }
    for (int i = 0; i < lOrder.GetCount(); ++i)
        FixOwnNames(*lOrder[i]);
}

bool EkzReaderEkz7_Impl::ReadDescriptionSection(EkzDocument* pDocument)
{
    if (!mContext.mFile || !mContext.mFile->FieldReadBegin("Documents"))
        return true;
    bool lResult = true;
    if (mContext.mFile->FieldReadBlockBegin())
    {
        if (mContext.mFile->FieldReadI("Count", 0) <= 0)
        {
            mContext.mStatus.SetCode(EkzStatus::eInvalidFile, "File is corrupted: '%s'",
                                     mContext.mFile->GetFilename());
            lResult = false;
        }
        const int lRecords = lResult ? mContext.mFile->FieldGetInstanceCount("Document") : 0;
        for (int i = 0; i < lRecords && lResult; ++i)
        {
            if (!mContext.mFile->FieldReadBegin("Document", i))
                continue;
            const EkzInt64 lId = mContext.mFile->FieldReadLL();
            const EkzString lName = mContext.mFile->FieldReadS();
            // The class name that follows is not used: see the children below.
            mContext.mFile->FieldReadS();
            if (mContext.mFile->FieldReadBlockBegin())
            {
                const EkzInt64 lRootId = mContext.mFile->FieldReadLL("RootNode", -1);
                EkzDocument* lDocument = nullptr;
                if (i == 0)
                {
                    lDocument = pDocument;
                    if (lDocument)
                    {
                        lDocument->SetInitialName(lName.Buffer());
                        lDocument->SetName(lName.Buffer());
                    }
                }
                else if (pDocument)
                {
                    // The file's document hierarchy and references are not followed yet: every
                    // child is a plain document below the one being read.
                    lDocument = EkzDocument::Create(pDocument, lName.Buffer());
                }
                if (lDocument)
                {
                    mContext.AddObjectId(lId, lDocument);
                    if (lRootId != -1)
                        RegisterRootNodeId(lDocument, lRootId);
                    mContext.ReadProperties(*lDocument);
                    if (EkzDocumentInfo* lInfo = ReadDocumentInfo())
                        lDocument->SetDocumentInfo(lInfo);
                }
                else
                {
                    lResult = false;
                }
                mContext.mFile->FieldReadBlockEnd();
            }
            mContext.mFile->FieldReadEnd();
        }
        mContext.mFile->FieldReadBlockEnd();
    }
    mContext.mFile->FieldReadEnd();
    return lResult;
}

void EkzReaderEkz7_Impl::RegisterRootNodeId(EkzDocument* pDocument, EkzInt64 pId)
{
    if (!pDocument)
        return;
    if (pDocument->GetClassId().Is(EkzScene::ClassId))
    {
        mContext.AddObjectId(pId, static_cast<EkzScene*>(pDocument)->GetRootNode());
        return;
    }
    mContext.AddObjectId(pId, EkzNode::Create(pDocument, "RootNode"));
}

EkzDocumentInfo* EkzReaderEkz7_Impl::ReadDocumentInfo()
{
    if (!mContext.mFile || !mContext.mFile->FieldReadBegin("SceneInfo"))
        return nullptr;
    EkzDocumentInfo* lInfo = nullptr;
    if (mContext.mFile->FieldReadBlockBegin())
    {
        const EkzString lType = mContext.mFile->FieldReadS("Type", "");
        lInfo = ReadDocumentInfo(lType);
        mContext.mFile->FieldReadBlockEnd();
    }
    mContext.mFile->FieldReadEnd();
    return lInfo;
}

EkzDocumentInfo* EkzReaderEkz7_Impl::ReadDocumentInfo(const EkzString& pType)
{
    if (pType.CompareNoCase("UserData") != 0)
        return nullptr;
    EkzDocumentInfo* lInfo = EkzDocumentInfo::Create(&mContext.mManager, "");
    if (!lInfo)
        return nullptr;
    mContext.mFile->FieldReadI("Version", 0);
    lInfo->SetSceneThumbnail(ReadThumbnail());
    if (mContext.mFile->FieldReadBegin("MetaData"))
    {
        if (mContext.mFile->FieldReadBlockBegin())
        {
            mContext.mFile->FieldReadI("Version", 0);
            lInfo->mTitle = mContext.mFile->FieldReadS("Title", "");
            lInfo->mSubject = mContext.mFile->FieldReadS("Subject", "");
            lInfo->mAuthor = mContext.mFile->FieldReadS("Author", "");
            lInfo->mKeywords = mContext.mFile->FieldReadS("Keywords", "");
            lInfo->mRevision = mContext.mFile->FieldReadS("Revision", "");
            lInfo->mComment = mContext.mFile->FieldReadS("Comment", "");
            mContext.mFile->FieldReadBlockEnd();
        }
        mContext.mFile->FieldReadEnd();
    }
    mContext.ReadProperties(*lInfo);
    return lInfo;
}

EkzThumbnail* EkzReaderEkz7_Impl::ReadThumbnail()
{
    if (!mContext.mFile || !mContext.mFile->FieldReadBegin("Thumbnail"))
        return nullptr;
    EkzThumbnail* lThumbnail = EkzThumbnail::Create(&mContext.mManager, "");
    if (!lThumbnail)
    {
        mContext.mFile->FieldReadEnd();
        return nullptr;
    }
    bool lKeep = false;
    if (mContext.mFile->FieldReadBlockBegin())
    {
        mContext.mFile->FieldReadI("Version", 100);
        // A custom size takes its dimensions from the properties: they come first.
        mContext.ReadProperties(*lThumbnail);
        lThumbnail->SetDataFormat(
            static_cast<EkzThumbnail::EDataFormat>(mContext.mFile->FieldReadI("Format", 0)));
        lThumbnail->SetSize(static_cast<EkzThumbnail::EImageSize>(mContext.mFile->FieldReadI("Size", 0)));
        if (mContext.mFile->FieldReadI("ImageEncoding", 0) == 0 &&
            lThumbnail->GetSize() != EkzThumbnail::eNotSet)
        {
            if (mContext.mFile->FieldReadBegin("ImageData"))
            {
                int lCount = 0;
                const unsigned char* lBytes = mContext.mFile->FieldReadArrayBytes(lCount);
                // An image of another size than the thumbnail's is not taken.
                if (lBytes && lCount == lThumbnail->GetSizeInBytes())
                    lThumbnail->SetThumbnailImage(lBytes);
                mContext.mFile->FieldReadEnd();
            }
            lKeep = true;
        }
        mContext.mFile->FieldReadBlockEnd();
    }
    mContext.mFile->FieldReadEnd();
    if (!lKeep)
    {
        lThumbnail->Destroy();
        return nullptr;
    }
    return lThumbnail;
}
