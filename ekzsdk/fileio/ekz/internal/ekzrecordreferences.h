#ifndef EKZSDK_FILEIO_EKZ_INTERNAL_EKZRECORDREFERENCES_H
#define EKZSDK_FILEIO_EKZ_INTERNAL_EKZRECORDREFERENCES_H

#include "ekzsdk/core/base/ekzstring.h"

#include <map>
#include <unordered_map>
#include <vector>

class EkzDocument;
class EkzObject;
class EkzReadContext;
class EkzWriteContext;

// The "References" section: the documents the written document's objects refer to and a name
// for every referenced object, which object headers give after "ReferenceTo".
// The references of one read, in the order read, and the objects they resolve to.
class KTypeReadReferences
{
public:
    struct Info
    {
        bool mExternal = false;
        EkzString mReferenceName;
        // With its class prefix.
        EkzString mObjectName;
        EkzString mRootDocumentName;
        // Every name of the document path joined with "::".
        EkzString mDocumentPath;
        EkzObject* mObject = nullptr;
        // The object's id for an internal reference; -1 when not given.
        long long mId = -1;
    };

    void AddReference(bool pExternal, const EkzString& pReferenceName, const EkzString& pObjectName,
                      const EkzString& pRootDocumentName, const EkzString& pDocumentPath, long long pId);
    // Resolves the records against pDocument and its sub-documents; the external mark is
    // forced, or set when pDocument lies under another root than pRead.
    void ResolveForDocument(EkzDocument* pRead, EkzDocument* pDocument, bool pForceExternal);
    bool AreAllExternalReferencesResolved() const;
    bool DocumentHasExternals(const EkzString& pDocumentPath) const;
    // From the first record of that name; false (object null, not external) for none.
    bool GetReferenceResolution(const EkzString& pReferenceName, EkzString& pObjectName, long long& pId,
                                bool& pExternal, EkzObject*& pObject) const;
    int GetCount() const { return static_cast<int>(mInfos.size()); }
    const Info& Get(int pIndex) const { return mInfos[static_cast<size_t>(pIndex)]; }
    void Clear() { mInfos.clear(); }

private:
    std::vector<Info> mInfos;
};

namespace EkzReferencesRecord
{
// Names every referenced object in the context's reference table; false ("out of disk space")
// when the file failed.
bool Write(EkzWriteContext& pContext, EkzDocument& pDocument);
// Reads the section into the list and announces the referenced document files to the document's
// listeners; a missing or damaged section reads as none.
void Read(EkzReadContext& pContext, EkzDocument& pDocument, KTypeReadReferences& pReferences);
// Resolves the list against the manager's other documents; "Unresolved external references"
// in the status when an external one stays open.
void Resolve(EkzReadContext& pContext, EkzDocument& pDocument, KTypeReadReferences& pReferences);
} // namespace EkzReferencesRecord

// Moves, for the time of a write, the objects that the written document refers to but that live
// outside it into mirrors of their documents under a document "Externals" inside it, so that the
// write holds them; Restore puts every object back where it was before its first move.
class EkzExternalCollapse
{
public:
    EkzExternalCollapse() = default;
    ~EkzExternalCollapse();
    EkzExternalCollapse(const EkzExternalCollapse&) = delete;
    EkzExternalCollapse& operator=(const EkzExternalCollapse&) = delete;

    // False for a collapse already under way or a mirror that could not be made.
    bool Collapse(EkzDocument& pWritten);
    void Restore();
    EkzDocument* GetCollapseDocument() const { return mCollapse; }
    int GetMovedCount() const { return static_cast<int>(mMoved.size()); }

private:
    bool CollapseDocument(EkzDocument& pDocument, std::vector<EkzDocument*>& pNested);
    // Moves the object and what hangs on it (its reference, its sources) into the target; each
    // object is walked once.
    void MoveWithDependents(EkzObject* pObject, EkzDocument* pTarget);
    void Move(EkzObject* pObject, EkzDocument* pTarget);
    EkzDocument* MirrorOf(EkzDocument* pExternal);
    bool CollapseImplementations(EkzDocument& pDocument);

    EkzDocument* mCollapse = nullptr;
    // Each moved object with its document before the first move, in the order moved.
    std::vector<std::pair<EkzObject*, EkzDocument*>> mMoved;
    std::unordered_map<EkzObject*, size_t> mMovedIndex;
    std::unordered_map<EkzDocument*, EkzDocument*> mMirrors;
};

#endif
