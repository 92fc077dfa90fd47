// The references of a version-6 read and their resolution against the documents in memory.
#include "ekzsdk/fileio/ekz/internal/ekz6typereadreferences.h"

#include "ekzsdk/core/ekzobject.h"
#include "ekzsdk/scene/ekzdocument.h"

#include <set>
#include <utility>

// Null names are stored as empty strings, so the later comparisons never meet a null. Duplicates
// are not looked for: a second entry with the same reference name is appended, and lookup by name
// finds the first. The result is the new entry's index.
int Ekz6TypeReadReferences::AddReference(bool pExternal, const char* pReferenceName, const char* pObjectName,
                                         const char* pRootName, const char* pDocumentPath)
{
    Ekz6TypeReadReferenceInfo lInfo;
    lInfo.mExternal = pExternal;
    lInfo.mReferenceName = pReferenceName ? pReferenceName : "";
    lInfo.mObjectName = pObjectName ? pObjectName : "";
    lInfo.mDocumentRootName = pRootName ? pRootName : "";
    lInfo.mDocumentPath = pDocumentPath ? pDocumentPath : "";
    mReferences.push_back(lInfo);
    return static_cast<int>(mReferences.size()) - 1;
}

// The chain is gathered from the document outwards and joined backwards, so a document "Part" held
// by "Scene" gives "Scene::Part". The separator depends on the text so far: an unnamed outermost
// document adds nothing, not even a leading "::".
EkzString Ekz6TypeReadReferences::DocumentPath(EkzDocument& pDocument)
{
    std::vector<EkzDocument*> lChain;
    std::set<EkzDocument*> lSeen;
    // Containment can form a circle in memory: each document counts once.
    for (EkzDocument* lAt = &pDocument; lAt && lSeen.insert(lAt).second; lAt = lAt->GetDocument())
        lChain.push_back(lAt);
    EkzString lPath;
    for (auto lAt = lChain.rbegin(); lAt != lChain.rend(); ++lAt)
    {
        if (!lPath.IsEmpty())
            lPath += "::";
        lPath += (*lAt)->GetName();
    }
    return lPath;
}

// Fills in the references whose document path and object name both equal those of an object in
// pCandidate or its sub-documents. It may be called for several candidates; references without a
// match keep what they had.
void Ekz6TypeReadReferences::ResolveForDocument(EkzDocument* pDocument, EkzDocument* pCandidate, bool pForce)
{
    if (!pDocument || !pCandidate || mReferences.empty())
        return;
    // Candidates under another root document count as external, and pForce makes any candidate so.
    // On a match this replaces the flag given to AddReference.
    const bool lExternal = pForce || pCandidate->GetRootDocument() != pDocument->GetRootDocument();
    // Sub-documents are searched from a list rather than by recursion, each once.
    std::vector<EkzDocument*> lPending(1, pCandidate);
    std::set<EkzDocument*> lSeen;
    lSeen.insert(pCandidate);
    while (!lPending.empty())
    {
        EkzDocument* lDocument = lPending.back();
        lPending.pop_back();
        const EkzString lPath = DocumentPath(*lDocument);
        const int lCount = lDocument->RootProperty.GetSrcObjectCount();
        for (int i = 0; i < lCount; ++i)
        {
            EkzObject* lObject = lDocument->RootProperty.GetSrcObject(i);
            if (!lObject)
                continue;
            // A sub-document is queued for its own search and is not itself compared with the
            // references.
            if (lObject->GetClassId().Is(EkzDocument::ClassId))
            {
                if (lSeen.insert(static_cast<EkzDocument*>(lObject)).second)
                    lPending.push_back(static_cast<EkzDocument*>(lObject));
                continue;
            }
            const EkzString lName = lObject->GetNameWithNameSpacePrefix();
            for (Ekz6TypeReadReferenceInfo& lInfo : mReferences)
            {
                // The loop goes on after a match because several references may name the same
                // object.
                if (lInfo.mDocumentPath == lPath && lInfo.mObjectName == lName)
                {
                    lInfo.mObject = lObject;
                    lInfo.mExternal = lExternal;
                }
            }
        }
    }
}

// True means that the reference name is known, not that its object was found: pObject can still
// come back null. On false the outputs are left untouched.
bool Ekz6TypeReadReferences::GetReferenceResolution(const char* pReferenceName, EkzString& pObjectName,
                                                    bool& pExternal, EkzObject*& pObject) const
{
    for (const Ekz6TypeReadReferenceInfo& lInfo : mReferences)
    {
        if (lInfo.mReferenceName == (pReferenceName ? pReferenceName : ""))
        {
            pObjectName = lInfo.mObjectName;
            pExternal = lInfo.mExternal;
            pObject = lInfo.mObject;
            return true;
        }
    }
    return false;
}

// Unresolved references that are not external do not count against the result, and an empty list
// gives true.
bool Ekz6TypeReadReferences::AreAllExternalReferencesResolved() const
{
    for (const Ekz6TypeReadReferenceInfo& lInfo : mReferences)
    {
        if (lInfo.mExternal && !lInfo.mObject)
            return false;
    }
    return true;
}
