// The "References" section of version-7 files and the collapse of external objects that comes
// before it in a write.
#include "ekzsdk/fileio/ekz/internal/ekzrecordreferences.h"

#include "ekzsdk/core/base/ekzarray.h"
#include "ekzsdk/core/base/ekzutils.h"
#include "ekzsdk/core/ekzclassid.h"
#include "ekzsdk/core/ekzevent.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzproperty.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecorddocument.h"
#include "ekzsdk/fileio/ekz/internal/ekzreadcontext.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordfields.h"
#include "ekzsdk/fileio/ekz/internal/ekzwritecontext.h"
#include "ekzsdk/scene/ekzdocument.h"
#include "ekzsdk/scene/ekzdocumentinfo.h"
#include "ekzsdk/scene/ekzlibrary.h"
#include "ekzsdk/scene/shading/ekzimplementation.h"

#include <unordered_set>

namespace
{
// Records which objects of other documents a document refers to, and finds them again after a
// read. Ahead of a write, the collapse can move outside objects into mirror documents under a
// temporary child of the written document; the section then lists the referenced documents by URL
// and gives each referenced object a numbered name. On reading, the entries are gathered in a
// KTypeReadReferences and then matched, by document path and full object name, against the
// documents the manager holds. Resolve thus needs Read before it, and collapsed objects go home
// when Restore runs, at the latest in the destructor.
const char* const kCollapseName = "Externals";

// One S value per document from the root down to pDocument, each without namespace.
void WriteDocumentPath(EkzIO& pFile, const EkzDocument& pDocument)
{
    EkzArray<EkzDocument*> lChain;
    pDocument.GetDocumentPathToRootDocument(lChain);
    pFile.FieldWriteBegin("DocumentPath");
    for (int i = 0; i < lChain.GetCount(); ++i)
        pFile.FieldWriteS(lChain[i]->GetNameOnly());
    pFile.FieldWriteEnd();
}

// Version-6 files nest one "Document" field per document of the chain, the innermost with an
// empty block.
void WriteNestedDocuments(EkzIO& pFile, const EkzDocument& pDocument)
{
    EkzArray<EkzDocument*> lChain;
    pDocument.GetDocumentPathToRootDocument(lChain);
    // Each pass leaves its field and block open, so the next document lands inside it; the second
    // loop closes as many levels as were opened, innermost first.
    for (int i = 0; i < lChain.GetCount(); ++i)
    {
        pFile.FieldWriteBegin(EkzFields::kDocument);
        pFile.FieldWriteS(lChain[i]->GetNameOnly());
        pFile.FieldWriteBlockBegin();
    }
    for (int i = 0; i < lChain.GetCount(); ++i)
    {
        pFile.FieldWriteBlockEnd();
        pFile.FieldWriteEnd();
    }
}

// The two forms carry the same names in the same order, root first; ReadDocumentPath understands
// both.
void WriteChain(EkzWriteContext& pContext, const EkzDocument& pDocument)
{
    if (pContext.mVersion6.mOn)
        WriteNestedDocuments(pContext.File(), pDocument);
    else
        WriteDocumentPath(pContext.File(), pDocument);
}

// The chain ends in pDocument itself, so a document counts as being on its own chain. Write uses
// this to tell a reference that stays below the written document from one that leaves it.
bool OnChainToRoot(const EkzDocument& pDocument, const EkzDocument* pWanted)
{
    EkzArray<EkzDocument*> lChain;
    pDocument.GetDocumentPathToRootDocument(lChain);
    for (int i = 0; i < lChain.GetCount(); ++i)
        if (lChain[i] == pWanted)
            return true;
    return false;
}

// The library test compares the exact class id, so a class derived from EkzLibrary takes the
// second way, by its registered type name. A class without such a name gives an empty string,
// never null.
const char* FileTypeOf(const EkzDocument& pDocument)
{
    if (pDocument.GetClassId() == EkzLibrary::ClassId)
        return "Library";
    const char* lName = pDocument.GetClassId().GetEkzFileTypeName(true);
    return lName ? lName : "";
}
} // namespace

// ---------------------------------------------------------------------------------------------
// The section

bool EkzReferencesRecord::Write(EkzWriteContext& pContext, EkzDocument& pDocument)
{
    EkzIO& lFile = pContext.File();
    // Names handed out by an earlier write are dropped, because numbering starts again at
    // Reference_1 below.
    pContext.mReferences.Clear();
    EkzDocumentRecord::WriteSectionComments(pContext, " Document References");
    lFile.FieldWriteBegin(EkzFields::kReferences);
    lFile.FieldWriteBlockBegin();
    EkzArray<EkzDocument*> lDocuments;
    pDocument.GetReferencedDocuments(lDocuments);
    for (int i = 0; i < lDocuments.GetCount(); ++i)
    {
        const EkzDocument* lReferenced = lDocuments[i];
        const EkzDocumentInfo* lInfo = lReferenced->GetDocumentInfo();
        const EkzString lUrl = lInfo ? lInfo->Url.Get() : EkzString();
        // A document with no info or no URL gets no "FilePathUrl" record, yet its objects are
        // still written as references by the second loop.
        if (lUrl.IsEmpty())
            continue;
        lFile.FieldWriteBegin("FilePathUrl");
        lFile.FieldWriteS(lFile.GetRelativeFilePath(EkzPathUtils::Resolve(lUrl.Buffer()).Buffer()));
        lFile.FieldWriteBlockBegin();
        lFile.FieldWriteS("ObjectType", FileTypeOf(*lReferenced));
        WriteChain(pContext, *lReferenced);
        lFile.FieldWriteBlockEnd();
        lFile.FieldWriteEnd();
    }
    // The counter runs on across all the documents and is not reset for each one: two documents
    // with two objects each give Reference_1 to Reference_4, so a name stays unique within the
    // section.
    int lNumber = 0;
    for (int i = 0; i < lDocuments.GetCount(); ++i)
    {
        const EkzDocument* lReferenced = lDocuments[i];
        // Internal means that the written document is the referenced one or an ancestor of it; all
        // else is external.
        const bool lInternal = OnChainToRoot(*lReferenced, &pDocument);
        EkzArray<EkzObject*> lObjects;
        pDocument.GetReferencedObjects(lReferenced, lObjects);
        for (int j = 0; j < lObjects.GetCount(); ++j)
        {
            EkzObject* lObject = lObjects[j];
            const EkzString lName = EkzString("Reference_") + EkzString(++lNumber);
            pContext.mReferences.AddReference(lObject, lName);
            lFile.FieldWriteBegin("Reference");
            lFile.FieldWriteS(lName);
            lFile.FieldWriteS(lInternal ? "Internal" : "External");
            lFile.FieldWriteBlockBegin();
            lFile.FieldWriteBegin("Object");
            // The id comes before the name, and only for internal references. Read relies on the
            // same rule: it takes an id first unless the record says "External", so the two sides
            // must change together.
            if (lInternal && !pContext.mVersion6.mOn)
                lFile.FieldWriteLL(pContext.GetObjectId(lObject));
            lFile.FieldWriteS(lObject->GetNameWithNameSpacePrefix());
            // Version-6 "Object" fields carry a block even though nothing is in it.
            if (pContext.mVersion6.mOn)
            {
                lFile.FieldWriteBlockBegin();
                lFile.FieldWriteBlockEnd();
            }
            lFile.FieldWriteEnd();
            WriteChain(pContext, *lReferenced);
            lFile.FieldWriteBlockEnd();
            lFile.FieldWriteEnd();
        }
    }
    lFile.FieldWriteBlockEnd();
    lFile.FieldWriteEnd();
    // Checked once, after the section's block and field are closed, so the field nesting is
    // balanced even when the write fails.
    if (pContext.mStatus.Error())
    {
        // The version-6 driver words the failure itself.
        if (!pContext.mVersion6.mOn)
            pContext.mStatus.SetCode(EkzStatus::eFailure, "out of disk space");
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// The collapse

EkzExternalCollapse::~EkzExternalCollapse()
{
    // An early return or a failed write still puts the objects back. Calling Restore by hand first
    // does no harm, since it leaves nothing for a second call to do.
    Restore();
}

// Puts the object into pTarget and remembers where it came from. An object already there is
// neither touched nor recorded.
void EkzExternalCollapse::Move(EkzObject* pObject, EkzDocument* pTarget)
{
    EkzDocument* lCurrent = pObject->GetDocument();
    if (lCurrent == pTarget)
        return;
    // Only the first move is recorded. An object taken from A to one mirror and later to another
    // keeps A as its origin, so Restore brings it back to A and not to a mirror.
    if (mMovedIndex.emplace(pObject, mMoved.size()).second)
        mMoved.emplace_back(pObject, lCurrent);
    pObject->SetDocument(nullptr);
    pObject->SetDocument(pTarget);
}

// Moves the object together with what it depends on: the object it refers to and the sources of
// each of its properties, followed as far as they lead. Moving the object alone would leave those
// connections pointing out of the target document.
void EkzExternalCollapse::MoveWithDependents(EkzObject* pObject, EkzDocument* pTarget)
{
    // Sources may form cycles: each object is walked once, without recursion.
    std::unordered_set<EkzObject*> lSeen;
    std::vector<EkzObject*> lPending;
    if (pObject)
        lPending.push_back(pObject);
    while (!lPending.empty())
    {
        EkzObject* lObject = lPending.back();
        lPending.pop_back();
        if (!lObject || !lSeen.insert(lObject).second)
            continue;
        Move(lObject, pTarget);
        // May push null when the object refers to nothing; the test after the pop drops it.
        lPending.push_back(lObject->GetReferenceTo());
        for (EkzProperty lProperty = lObject->RootProperty; lProperty.IsValid();
             lProperty = lObject->RootProperty.GetNextDescendent(lProperty))
        {
            for (int i = 0; i < lProperty.GetSrcObjectCount(); ++i)
                lPending.push_back(lProperty.GetSrcObject(i));
        }
    }
}

EkzDocument* EkzExternalCollapse::MirrorOf(EkzDocument* pExternal)
{
    if (!mCollapse || !mCollapse->GetDocument() || !pExternal)
        return nullptr;
    // The chain of documents without a mirror yet, from the external one up.
    std::vector<EkzDocument*> lMissing;
    std::unordered_set<EkzDocument*> lSeen;
    // Used when no ancestor has a mirror yet: the topmost mirror then hangs directly below the
    // collapse document.
    EkzDocument* lParentMirror = mCollapse;
    for (EkzDocument* lAt = pExternal; lAt; lAt = lAt->GetDocument())
    {
        const auto lFound = mMirrors.find(lAt);
        if (lFound != mMirrors.end())
        {
            lParentMirror = lFound->second;
            break;
        }
        // Meeting a document twice means that the chain of parents loops; without this test the
        // walk would not end.
        if (!lSeen.insert(lAt).second)
            return nullptr;
        lMissing.push_back(lAt);
    }
    EkzDocument* lWritten = mCollapse->GetDocument();
    // The chain was gathered from the bottom up, so it is walked backwards to have each parent
    // ready before its child. For Root > Lib > Sub with only Root mirrored, lMissing holds Sub,
    // Lib; Lib is made under Root's mirror, then Sub under Lib's.
    for (auto lIt = lMissing.rbegin(); lIt != lMissing.rend(); ++lIt)
    {
        EkzDocument* lMirror = EkzDocument::Create(lParentMirror, (*lIt)->GetName());
        if (!lMirror)
            return nullptr;
        mMirrors[*lIt] = lMirror;
        EkzDocumentInfo* lMirrorInfo = lMirror->GetDocumentInfo();
        EkzDocumentInfo* lWrittenInfo = lWritten->GetDocumentInfo();
        if (lMirrorInfo && lWrittenInfo)
        {
            for (EkzPropertyT<EkzString>* lUrl : {&lMirrorInfo->Url, &lMirrorInfo->LastSavedUrl})
            {
                const EkzString lName = EkzString("Original_") + lUrl->GetName();
                EkzProperty lOriginal = EkzProperty::Create(lMirrorInfo, lUrl->GetPropertyDataType(), lName.Buffer());
                const EkzString lValue = lUrl->Get();
                lOriginal.Set(&lValue, eEkzString);
            }
            // The mirror sits inside the written document, so it takes over that document's URLs.
            lMirrorInfo->Url.Set(lWrittenInfo->Url.Get());
            lMirrorInfo->LastSavedUrl.Set(lWrittenInfo->LastSavedUrl.Get());
        }
        lParentMirror = lMirror;
    }
    return lParentMirror;
}

// Handles one document: each object its own objects refer to that lies outside it is moved to a
// mirror, then the implementations of moved objects follow. Nested documents are only queued in
// pNested for the caller, which avoids recursion.
bool EkzExternalCollapse::CollapseDocument(EkzDocument& pDocument, std::vector<EkzDocument*>& pNested)
{
    for (int i = 0; i < pDocument.RootProperty.GetSrcObjectCount(); ++i)
    {
        EkzObject* lObject = pDocument.RootProperty.GetSrcObject(i);
        if (!lObject)
            continue;
        if (EkzObject* lReferenced = lObject->GetReferenceTo())
        {
            // Inside means held by pDocument or by a document at any depth below it. lSeen ends
            // the walk if the parents form a loop.
            bool lInside = false;
            std::unordered_set<EkzDocument*> lSeen;
            for (EkzDocument* lAt = lReferenced->GetDocument(); lAt && lSeen.insert(lAt).second;
                 lAt = lAt->GetDocument())
                if (lAt == &pDocument)
                {
                    lInside = true;
                    break;
                }
            if (!lInside)
            {
                // A referenced object that belongs to no document has no mirror, so the collapse
                // fails here.
                EkzDocument* lMirror = MirrorOf(lReferenced->GetDocument());
                if (!lMirror)
                    return false;
                MoveWithDependents(lReferenced, lMirror);
            }
        }
        // The collapse document is itself an object of the written document. Queuing it would send
        // the mirrors through the collapse as well.
        if (lObject != mCollapse && lObject->Is<EkzDocument>())
            pNested.push_back(static_cast<EkzDocument*>(lObject));
    }
    return CollapseImplementations(pDocument);
}

// Brings along the implementations of moved objects, which the walk over references and property
// sources does not ask for. They are first gathered by document and moved afterwards, because
// moving appends to mMoved, the very list the first loop reads.
bool EkzExternalCollapse::CollapseImplementations(EkzDocument& pDocument)
{
    std::map<EkzDocument*, std::unordered_set<EkzObject*>> lByDocument;
    for (size_t m = 0; m < mMoved.size(); ++m)
    {
        EkzObject* lObject = mMoved[m].first;
        std::vector<EkzObject*> lImplementations;
        // The default implementation may also be among the listed ones; the set it ends up in
        // keeps it once.
        lImplementations.push_back(lObject->GetDefaultImplementation());
        for (int i = 0; i < lObject->GetImplementationCount(); ++i)
            lImplementations.push_back(lObject->GetImplementation(i));
        for (EkzObject* lImplementation : lImplementations)
        {
            if (!lImplementation)
                continue;
            bool lInside = false;
            std::unordered_set<EkzDocument*> lSeen;
            for (EkzDocument* lAt = lImplementation->GetDocument(); lAt && lSeen.insert(lAt).second;
                 lAt = lAt->GetDocument())
                if (lAt == &pDocument)
                    lInside = true;
            if (!lInside)
                lByDocument[lImplementation->GetDocument()].insert(lImplementation);
        }
    }
    for (auto& lEntry : lByDocument)
    {
        // Implementations without a document have nothing to mirror and go straight into the
        // collapse document.
        if (!lEntry.first)
        {
            for (EkzObject* lImplementation : lEntry.second)
                MoveWithDependents(lImplementation, mCollapse);
            continue;
        }
        EkzDocument* lMirror = MirrorOf(lEntry.first);
        if (!lMirror)
            return false;
        // The set has no order of its own, so the document's order is used to keep the result
        // steady. The list is completed before the first move, since moving takes objects out of
        // the list being indexed.
        std::vector<EkzObject*> lInOrder;
        for (int i = 0; i < lEntry.first->RootProperty.GetSrcObjectCount(); ++i)
        {
            EkzObject* lSource = lEntry.first->RootProperty.GetSrcObject(i);
            if (lSource && lSource->Is<EkzImplementation>() && lEntry.second.count(lSource))
                lInOrder.push_back(lSource);
        }
        for (EkzObject* lImplementation : lInOrder)
            MoveWithDependents(lImplementation, lMirror);
    }
    return true;
}

// Works through the written document and the documents nested in it, each once. Only one collapse
// can be active: a second call returns false until Restore has run. After a failure, moves already
// made stay in place for Restore to undo.
bool EkzExternalCollapse::Collapse(EkzDocument& pWritten)
{
    if (mCollapse)
        return false;
    mCollapse = EkzDocument::Create(&pWritten, kCollapseName);
    if (!mCollapse)
        return false;
    bool lResult = true;
    std::vector<EkzDocument*> lPending{&pWritten};
    std::unordered_set<EkzDocument*> lDone;
    while (lResult && !lPending.empty())
    {
        EkzDocument* lDocument = lPending.back();
        lPending.pop_back();
        if (lDone.insert(lDocument).second)
            lResult = CollapseDocument(*lDocument, lPending);
    }
    // With nothing moved, no trace is left in the written document. The mirrors live below
    // mCollapse, so the map is emptied along with it to keep no pointers to them.
    if (mMoved.empty())
    {
        mMirrors.clear();
        mCollapse->Destroy(true);
        mCollapse = nullptr;
    }
    return lResult;
}

// Undoes the moves from last to first. Objects must leave the mirrors before mCollapse is
// destroyed, as the mirrors hang below it. One that had no document at first is left without one.
void EkzExternalCollapse::Restore()
{
    for (auto lIt = mMoved.rbegin(); lIt != mMoved.rend(); ++lIt)
    {
        lIt->first->SetDocument(nullptr);
        if (lIt->second)
            lIt->first->SetDocument(lIt->second);
    }
    mMoved.clear();
    mMovedIndex.clear();
    // A later write must not find mirrors of this one.
    mMirrors.clear();
    if (mCollapse)
    {
        mCollapse->Destroy(true);
        mCollapse = nullptr;
    }
}

// ---------------------------------------------------------------------------------------------
// Reading

void KTypeReadReferences::AddReference(bool pExternal, const EkzString& pReferenceName,
                                       const EkzString& pObjectName, const EkzString& pRootDocumentName,
                                       const EkzString& pDocumentPath, long long pId)
{
    Info lInfo;
    lInfo.mExternal = pExternal;
    lInfo.mReferenceName = pReferenceName;
    lInfo.mObjectName = pObjectName;
    lInfo.mRootDocumentName = pRootDocumentName;
    lInfo.mDocumentPath = pDocumentPath;
    lInfo.mId = pId;
    mInfos.push_back(lInfo);
}

// Looks through pDocument and its nested documents for the objects the entries name. The path must
// be spelled as ReadDocumentPath builds it, names joined by "::". If several objects match an
// entry, the last one visited wins, because each match overwrites the one before.
void KTypeReadReferences::ResolveForDocument(EkzDocument* pRead, EkzDocument* pDocument, bool pForceExternal)
{
    if (!pRead || !pDocument || mInfos.empty())
        return;
    // Documents nest, possibly in a cycle: each is visited once, without recursion.
    std::vector<EkzDocument*> lPending{pDocument};
    std::unordered_set<EkzDocument*> lSeen;
    while (!lPending.empty())
    {
        EkzDocument* lDocument = lPending.back();
        lPending.pop_back();
        if (!lSeen.insert(lDocument).second)
            continue;
        // The relation found now replaces what the file said. pForceExternal is for libraries that
        // share a root with the document read, where comparing roots would call them internal.
        const bool lExternal = pForceExternal || lDocument->GetRootDocument() != pRead->GetRootDocument();
        const EkzString lPath = lDocument->GetPathToRootDocument();
        std::vector<EkzDocument*> lNested;
        for (int i = 0; i < lDocument->RootProperty.GetSrcObjectCount(); ++i)
        {
            EkzObject* lObject = lDocument->RootProperty.GetSrcObject(i);
            if (!lObject)
                continue;
            // A nested document is queued and also compared like any other object, so a reference
            // may name a document itself.
            if (lObject->Is<EkzDocument>())
                lNested.push_back(static_cast<EkzDocument*>(lObject));
            const EkzString lName = lObject->GetNameWithNameSpacePrefix();
            for (Info& lInfo : mInfos)
                if (lInfo.mDocumentPath == lPath && lInfo.mObjectName == lName)
                {
                    lInfo.mObject = lObject;
                    lInfo.mExternal = lExternal;
                }
        }
        // Sub-documents first, in order: the last pushed is taken first.
        lPending.insert(lPending.end(), lNested.rbegin(), lNested.rend());
    }
}

// Internal entries without an object do not count against the result, and an empty list counts as
// resolved.
bool KTypeReadReferences::AreAllExternalReferencesResolved() const
{
    for (const Info& lInfo : mInfos)
        if (lInfo.mExternal && !lInfo.mObject)
            return false;
    return true;
}

bool KTypeReadReferences::DocumentHasExternals(const EkzString& pDocumentPath) const
{
    for (const Info& lInfo : mInfos)
        if (lInfo.mExternal && lInfo.mDocumentPath == pDocumentPath)
            return true;
    return false;
}

// The first entry of that name decides. True means only that the entry exists: pObject is still
// null if nothing matched it. When no entry is found, pObjectName and pId keep the caller's
// values.
bool KTypeReadReferences::GetReferenceResolution(const EkzString& pReferenceName, EkzString& pObjectName,
                                                 long long& pId, bool& pExternal, EkzObject*& pObject) const
{
    for (const Info& lInfo : mInfos)
        if (lInfo.mReferenceName == pReferenceName)
        {
            pObjectName = lInfo.mObjectName;
            pId = lInfo.mId;
            pExternal = lInfo.mExternal;
            pObject = lInfo.mObject;
            return true;
        }
    pObject = nullptr;
    pExternal = false;
    return false;
}

namespace
{
// The document path of the current block: a "DocumentPath" record, or else the older chain of
// nested "Document" records. Strings are left as they are when neither gives a name.
void ReadDocumentPath(EkzIO& pFile, EkzString& pFirst, EkzString& pPath, EkzString& pLast)
{
    if (pFile.FieldReadBegin("DocumentPath"))
    {
        const int lCount = pFile.FieldReadGetCount();
        if (lCount > 0)
        {
            // For the values Root, Lib, Sub this gives pFirst "Root", pPath "Root::Lib::Sub" and
            // pLast "Sub". The path is emptied only once there is a name to put in it.
            pPath = EkzString();
            for (int i = 0; i < lCount; ++i)
            {
                const EkzString lName = pFile.FieldReadS();
                if (i == 0)
                    pFirst = lName;
                else
                    pPath += "::";
                pPath += lName;
                pLast = lName;
            }
        }
        pFile.FieldReadEnd();
        return;
    }
    // The chain, one level at a time; a "Document" without block ends it.
    int lEntered = 0;
    bool lAny = false;
    EkzString lPath;
    while (pFile.FieldReadBegin("Document"))
    {
        const EkzString lName = pFile.FieldReadS();
        if (!lAny)
            pFirst = lName;
        else
            lPath += "::";
        lPath += lName;
        pLast = lName;
        lAny = true;
        // This level's field is closed right here and not counted in lEntered, so the loop below
        // closes only the levels whose block was opened.
        if (!pFile.FieldReadIsBlock() || !pFile.FieldReadBlockBegin())
        {
            pFile.FieldReadEnd();
            break;
        }
        ++lEntered;
    }
    for (int i = 0; i < lEntered; ++i)
    {
        pFile.FieldReadBlockEnd();
        pFile.FieldReadEnd();
    }
    if (lAny)
        pPath = lPath;
}
} // namespace

// Fills pReferences from the section and announces the documents needed. The references are read
// before the URLs, although the file holds them the other way round, because DocumentHasExternals
// can answer only once the entries are there. A file without the section leaves pReferences empty.
void EkzReferencesRecord::Read(EkzReadContext& pContext, EkzDocument& pDocument, KTypeReadReferences& pReferences)
{
    EkzIO& lFile = pContext.File();
    pReferences.Clear();
    if (!lFile.FieldReadBegin(EkzFields::kReferences))
        return;
    if (!lFile.FieldReadBlockBegin())
    {
        lFile.FieldReadEnd();
        return;
    }
    // These live across the loop: a reference that gives no path keeps the one read before it.
    EkzString lFirst, lPath, lLast;
    const int lReferenceCount = lFile.FieldGetInstanceCount("Reference");
    for (int i = 0; i < lReferenceCount; ++i)
    {
        if (!lFile.FieldReadBegin("Reference", i))
            break;
        const EkzString lName = lFile.FieldReadS();
        // Anything other than "External" is taken as internal.
        const bool lExternal = EkzString(lFile.FieldReadS()) == "External";
        if (lFile.FieldReadIsBlock() && lFile.FieldReadBlockBegin())
        {
            long long lId = -1;
            EkzString lObjectName;
            if (lFile.FieldReadBegin("Object"))
            {
                if (!lExternal)
                    lId = lFile.FieldReadLL();
                lObjectName = lFile.FieldReadS();
                lFile.FieldReadEnd();
            }
            ReadDocumentPath(lFile, lFirst, lPath, lLast);
            pReferences.AddReference(lExternal, lName, lObjectName, lFirst, lPath, lId);
            lFile.FieldReadBlockEnd();
        }
        lFile.FieldReadEnd();
    }
    const int lUrlCount = lFile.FieldGetInstanceCount("FilePathUrl");
    for (int i = 0; i < lUrlCount; ++i)
    {
        if (!lFile.FieldReadBegin("FilePathUrl", i))
            break;
        EkzEventReferencedDocument lEvent;
        lEvent.mFilePathUrl = lFile.FieldReadS();
        EkzString lUrlFirst, lUrlPath, lUrlLast;
        if (lFile.FieldReadIsBlock() && lFile.FieldReadBlockBegin())
        {
            lEvent.mClassName = lFile.FieldReadS("ObjectType", "");
            ReadDocumentPath(lFile, lUrlFirst, lUrlPath, lUrlLast);
            lFile.FieldReadBlockEnd();
        }
        lFile.FieldReadEnd();
        lEvent.mDocumentName = lUrlLast;
        // Cuts the last name and its "::" off the path: "Root::Lib::Sub" has 14 characters, 14 - 3
        // - 2 = 9, which leaves "Root::Lib". For a lone "Root" the result is -2, so there is no
        // parent; the lengths are made signed first so that this cannot wrap round.
        const int lCut = static_cast<int>(lUrlPath.GetLen()) - static_cast<int>(lUrlLast.GetLen()) - 2;
        lEvent.mParentFullName = lCut > 0 ? lUrlPath.Left(static_cast<size_t>(lCut)) : EkzString();
        EkzString lFull = lEvent.mParentFullName;
        if (!lFull.IsEmpty())
            lFull += "::";
        lFull += lEvent.mDocumentName;
        // Listeners hear only of documents that at least one external entry points into.
        if (pReferences.DocumentHasExternals(lFull))
            pDocument.Emit(lEvent);
    }
    lFile.FieldReadBlockEnd();
    lFile.FieldReadEnd();
}

// Searches the manager's other documents for the referenced objects and reports failure if an
// external one is still missing. Documents under another root are all tried; those sharing this
// root are tried only when a library is read, and then only other libraries, leaving out the root
// library and the user and system library containers.
void EkzReferencesRecord::Resolve(EkzReadContext& pContext, EkzDocument& pDocument, KTypeReadReferences& pReferences)
{
    if (pReferences.GetCount() == 0)
        return;
    EkzManager& lManager = pContext.mManager;
    const bool lReadLibrary = pDocument.Is<EkzLibrary>();
    for (int i = 0; i < lManager.GetDocumentCount(); ++i)
    {
        EkzDocument* lOther = lManager.GetDocument(i);
        if (!lOther || lOther == &pDocument)
            continue;
        if (lOther->GetRootDocument() != pDocument.GetRootDocument())
            pReferences.ResolveForDocument(&pDocument, lOther, false);
        else if (lReadLibrary && lOther->Is<EkzLibrary>() && lOther != lManager.GetRootLibrary() &&
                 lOther != lManager.GetUserLibraries() && lOther != lManager.GetSystemLibraries())
            pReferences.ResolveForDocument(&pDocument, lOther, true);
    }
    if (!pReferences.AreAllExternalReferencesResolved())
        pContext.mStatus.SetCode(EkzStatus::eFailure, "Unresolved external references");
}
