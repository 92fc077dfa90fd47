// The document's place in the nesting and the references between documents and objects.
#include "ekzsdk/core/base/ekzset.h"
#include "ekzsdk/scene/ekzdocument.h"

namespace
{
typedef EkzSet<const EkzDocument*> DocumentSet;

// The document enclosing the object's referred object, or null.
EkzDocument* ReferredDocument(const EkzObject& pObject, EkzObject** pReferred = nullptr)
{
    // An object that refers to nothing gives null here, and so a null document as well; callers
    // must not take that null for a match.
    EkzObject* lReferred = pObject.IsAReferenceTo() ? pObject.GetReferenceTo() : nullptr;
    if (pReferred)
        *pReferred = lReferred;
    return lReferred ? lReferred->GetDocument() : nullptr;
}

// Visits every member of pRoot in member order, going into member documents where they stand,
// and calls pEnd for each document once its members are done. A document is walked once: a
// nesting cycle ends there. An own stack keeps deep nestings off the call stack.
template <class Member, class End> void WalkMembers(const EkzDocument& pRoot, Member pMember, End pEnd)
{
    struct Frame
    {
        const EkzDocument* mDocument;
        int mNext;
    };
    DocumentSet lSeen;
    EkzArray<Frame> lStack;
    lSeen.Insert(&pRoot);
    lStack.Add(Frame{&pRoot, 0});
    while (lStack.GetCount() > 0)
    {
        Frame& lTop = lStack[lStack.GetCount() - 1];
        // Copied out of the frame because lTop refers into the stack: RemoveLast and Add below can
        // leave that reference dangling. For the same reason mNext is advanced before an inner
        // document is pushed.
        const EkzDocument* lDocument = lTop.mDocument;
        if (lTop.mNext >= lDocument->GetMemberCount())
        {
            lStack.RemoveLast();
            pEnd(*lDocument);
            continue;
        }
        EkzObject* lObject = lDocument->GetMember(lTop.mNext++);
        if (!lObject)
            continue;
        // Called for a member document too, before it is entered and even when it was walked
        // already. With members A, D holding B, and C, the calls are A, D, B, end of D, C, end of
        // the root.
        pMember(*lObject);
        if (lObject->Is<EkzDocument>())
        {
            const EkzDocument* lInner = static_cast<const EkzDocument*>(lObject);
            if (lSeen.Insert(lInner).mSecond)
                lStack.Add(Frame{lInner, 0});
        }
    }
}

// The objects that refer to the object.
EkzArray<EkzObject*> Referrers(const EkzObject& pObject)
{
    EkzArray<EkzObject*> lReferrers;
    if (pObject.IsReferencedBy())
        pObject.GetReferencedBy(lReferrers);
    return lReferrers;
}
} // namespace

EkzString EkzDocument::GetPathToRootDocument() const
{
    EkzArray<EkzDocument*> lChain;
    GetDocumentPathToRootDocument(lChain, true);
    EkzString lPath;
    for (int i = 0; i < lChain.GetCount(); ++i)
    {
        // Tests the path rather than the index, so an unnamed outermost document adds no leading
        // separator. Documents A, B and C give A::B::C.
        if (!lPath.IsEmpty())
            lPath += "::";
        lPath += lChain[i]->GetNameOnly();
    }
    return lPath;
}

void EkzDocument::GetDocumentPathToRootDocument(EkzArray<EkzDocument*>& pDocuments, bool pFirst) const
{
    if (pFirst)
        pDocuments.Clear();
    DocumentSet lSeen;
    for (const EkzDocument* lDocument = this; lDocument && lSeen.Insert(lDocument).mSecond;
         lDocument = lDocument->GetDocument())
    {
        EkzDocument* lEntry = const_cast<EkzDocument*>(lDocument);
        // Both branches leave the outermost document first. For C in B in A the list grows as C,
        // then B C, then A B C. Without pFirst the list is not cleared and the chain goes in front
        // of what it held.
        if (pFirst && lDocument == this)
            pDocuments.Add(lEntry);
        else
            pDocuments.InsertAt(0, lEntry);
    }
}

int EkzDocument::GetReferencedDocuments(EkzArray<EkzDocument*>& pDocuments) const
{
    pDocuments.Clear();
    auto lAdd = [&pDocuments](const EkzObject& pObject) {
        if (EkzDocument* lDocument = ReferredDocument(pObject))
            pDocuments.AddUnique(lDocument);
    };
    // The same callback serves both calls: the root need not be a member of anything walked, so
    // its own reference is looked at in its end call. Inner documents are tested twice, which
    // AddUnique absorbs.
    WalkMembers(*this, lAdd, lAdd);
    return pDocuments.GetCount();
}

int EkzDocument::GetReferencingDocuments(EkzArray<EkzDocument*>& pDocuments) const
{
    pDocuments.Clear();
    WalkMembers(
        *this,
        [&pDocuments](const EkzObject& pMember) {
            const EkzArray<EkzObject*> lReferrers = Referrers(pMember);
            for (int i = 0; i < lReferrers.GetCount(); ++i)
                if (EkzDocument* lDocument = lReferrers[i] ? lReferrers[i]->GetDocument() : nullptr)
                    pDocuments.AddUnique(lDocument);
        },
        [&pDocuments](const EkzDocument& pWalked) {
            const EkzArray<EkzObject*> lReferrers = Referrers(pWalked);
            for (int i = 0; i < lReferrers.GetCount(); ++i)
            {
                EkzDocument* lDocument = lReferrers[i] ? lReferrers[i]->GetDocument() : nullptr;
                // A referrer lying directly in the walked document does not make this callback add
                // that document. This matters for the root; an inner document's referrers were
                // already taken, without this test, when it was visited as a member.
                if (lDocument && lDocument != &pWalked)
                    pDocuments.AddUnique(lDocument);
            }
        });
    return pDocuments.GetCount();
}

int EkzDocument::GetReferencedObjects(const EkzDocument* pOther, EkzArray<EkzObject*>& pObjects) const
{
    pObjects.Clear();
    if (!pOther)
        return 0;
    auto lAdd = [&pObjects, pOther](const EkzObject& pObject) {
        EkzObject* lReferred = nullptr;
        // pOther is not null here, so an object without a reference cannot match.
        if (ReferredDocument(pObject, &lReferred) == pOther)
            pObjects.AddUnique(lReferred);
    };
    WalkMembers(*this, lAdd, lAdd);
    return pObjects.GetCount();
}

int EkzDocument::GetReferencingObjects(const EkzDocument* pOther, EkzArray<EkzObject*>& pObjects) const
{
    pObjects.Clear();
    if (!pOther)
        return 0;
    // Needed because ReferredDocument gives the document around the referred object: for a
    // reference to this document itself that is its parent, so the member test below misses it.
    // These referrers are matched by their own document instead.
    const EkzArray<EkzObject*> lOwnReferrers = Referrers(*this);
    WalkMembers(
        *pOther,
        [&pObjects, this](const EkzObject& pMember) {
            if (ReferredDocument(pMember) == this)
                pObjects.AddUnique(const_cast<EkzObject*>(&pMember));
        },
        [&pObjects, &lOwnReferrers](const EkzDocument& pWalked) {
            for (int i = 0; i < lOwnReferrers.GetCount(); ++i)
                if (lOwnReferrers[i] && lOwnReferrers[i]->GetDocument() == &pWalked)
                    pObjects.AddUnique(lOwnReferrers[i]);
        });
    return pObjects.GetCount();
}
