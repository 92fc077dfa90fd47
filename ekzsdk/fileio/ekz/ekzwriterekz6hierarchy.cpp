// A version-6 file holds one document: for the time of a write the objects of sub-documents, at
// every depth, become members of the written document under their path name, and go back after.
#include "ekzsdk/core/base/ekzset.h"
#include "ekzsdk/core/ekzobject.h"
#include "ekzsdk/fileio/ekz/internal/ekzwriterekz6impl.h"
#include "ekzsdk/scene/ekzdocument.h"

#include <utility>

namespace
{
// The names of the documents from below pTop down to pDocument, joined by "::".
EkzString PathBelow(const EkzDocument& pTop, const EkzDocument& pDocument)
{
    EkzArray<EkzDocument*> lChain;
    pDocument.GetDocumentPathToRootDocument(lChain);
    EkzString lPath;
    bool lBelow = false;
    for (int i = 0; i < lChain.GetCount(); ++i)
    {
        if (lBelow)
        {
            if (!lPath.IsEmpty())
                lPath += "::";
            lPath += lChain[i]->GetNameOnly();
        }
        lBelow = lBelow || lChain[i] == &pTop;
    }
    return lPath;
}

// The member documents of a document, in member order.
EkzArray<EkzDocument*> SubDocuments(const EkzDocument& pDocument)
{
    EkzArray<EkzDocument*> lDocuments;
    for (int i = 0; i < pDocument.GetMemberCount(); ++i)
    {
        EkzObject* lMember = pDocument.GetMember(i);
        if (lMember && lMember->Is<EkzDocument>() && lMember != &pDocument)
            lDocuments.Add(static_cast<EkzDocument*>(lMember));
    }
    return lDocuments;
}
} // namespace

void EkzWriterEkz6_Impl::FlattenDocument(EkzDocument& pDocument)
{
    UnFlattenDocument();
    // A document's sub-documents come before its own objects, which are taken from the last to
    // the first. Each document is visited once and the walk keeps its own stack: nestings may be
    // deep, and a document may even hold itself.
    EkzSet<EkzDocument*> lSeen;
    lSeen.Insert(&pDocument);
    std::vector<std::pair<EkzDocument*, int>> lStack;
    std::vector<EkzArray<EkzDocument*>> lChildren;
    lStack.emplace_back(&pDocument, 0);
    lChildren.push_back(SubDocuments(pDocument));
    while (!lStack.empty())
    {
        std::pair<EkzDocument*, int>& lTop = lStack.back();
        EkzArray<EkzDocument*>& lOwn = lChildren.back();
        if (lTop.second < lOwn.GetCount())
        {
            EkzDocument* lChild = lOwn[lTop.second++];
            if (lSeen.Insert(lChild).mSecond)
            {
                lStack.emplace_back(lChild, 0);
                lChildren.push_back(SubDocuments(*lChild));
            }
            continue;
        }
        EkzDocument* lDocument = lTop.first;
        lStack.pop_back();
        lChildren.pop_back();
        if (lDocument == &pDocument)
            break;
        const EkzString lPath = PathBelow(pDocument, *lDocument);
        for (int i = lDocument->GetMemberCount() - 1; i >= 0; --i)
        {
            EkzObject* lObject = lDocument->GetMember(i);
            if (!lObject)
                continue;
            Ekz6TypeObjectHierarchy::Info lInfo;
            lInfo.mObject = lObject;
            lInfo.mDocument = lDocument;
            lInfo.mOriginalName = lObject->GetNameOnly();
            lInfo.mName = lObject->GetName();
            lInfo.mInitialName = lObject->GetInitialName();
            lInfo.mRootPathName = lPath + "::" + lInfo.mOriginalName;
            mHierarchy.AddObject(lInfo);
        }
    }
    if (mHierarchy.GetCount() == 0)
        return;
    mFlattened = &pDocument;
    for (int i = 0; i < mHierarchy.GetCount(); ++i)
    {
        const Ekz6TypeObjectHierarchy::Info& lInfo = mHierarchy.Get(i);
        lInfo.mObject->SetInitialName(lInfo.mRootPathName.Buffer());
        lInfo.mObject->SetName(lInfo.mRootPathName.Buffer());
        // Joining the written document while still a member of its own passes nothing on to the
        // object's sources: the scene keeps its shape.
        pDocument.AddMember(lInfo.mObject);
        lInfo.mDocument->RemoveMember(lInfo.mObject);
    }
    mContext.mIds.ForgetDocumentSources();
}

void EkzWriterEkz6_Impl::UnFlattenDocument()
{
    if (mFlattened)
    {
        // From the last record to the first: each document gets its members back in their order.
        for (int i = mHierarchy.GetCount() - 1; i >= 0; --i)
        {
            const Ekz6TypeObjectHierarchy::Info& lInfo = mHierarchy.Get(i);
            lInfo.mObject->SetInitialName(lInfo.mInitialName.Buffer());
            lInfo.mObject->SetName(lInfo.mName.Buffer());
            lInfo.mDocument->AddMember(lInfo.mObject);
            mFlattened->RemoveMember(lInfo.mObject);
        }
        mContext.mIds.ForgetDocumentSources();
    }
    mHierarchy.Clear();
    mFlattened = nullptr;
}
