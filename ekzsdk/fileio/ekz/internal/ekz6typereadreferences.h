#ifndef EKZSDK_FILEIO_EKZ_INTERNAL_EKZ6TYPEREADREFERENCES_H
#define EKZSDK_FILEIO_EKZ_INTERNAL_EKZ6TYPEREADREFERENCES_H

#include "ekzsdk/core/base/ekzstring.h"

#include <vector>

class EkzDocument;
class EkzObject;

// One entry of a version-6 file's "References" section: the object of a document that file
// objects naming the reference are built from.
struct Ekz6TypeReadReferenceInfo
{
    bool mExternal = false;
    EkzString mReferenceName;
    EkzString mObjectName;
    EkzString mDocumentRootName;
    // The document names from the root, joined by "::".
    EkzString mDocumentPath;
    EkzObject* mObject = nullptr;
};

// The references of one read, resolved against the manager's documents.
class Ekz6TypeReadReferences
{
public:
    virtual ~Ekz6TypeReadReferences() {}

    // The index of the new entry.
    int AddReference(bool pExternal, const char* pReferenceName, const char* pObjectName, const char* pRootName,
                     const char* pDocumentPath);
    // Gives the entries whose document path is the candidate's and whose object name is one of
    // the candidate's objects (in its sub-documents too) their object. The entries resolved are
    // external when pForce is set or the candidate has another root than the document read.
    void ResolveForDocument(EkzDocument* pDocument, EkzDocument* pCandidate, bool pForce);
    // The first entry of that reference name; false for none.
    bool GetReferenceResolution(const char* pReferenceName, EkzString& pObjectName, bool& pExternal,
                                EkzObject*& pObject) const;
    bool AreAllExternalReferencesResolved() const;
    int GetCount() const { return static_cast<int>(mReferences.size()); }
    const Ekz6TypeReadReferenceInfo& Get(int pIndex) const { return mReferences[static_cast<size_t>(pIndex)]; }

    // The names from the root document down to pDocument, joined by "::".
    static EkzString DocumentPath(EkzDocument& pDocument);

private:
    std::vector<Ekz6TypeReadReferenceInfo> mReferences;
};

#endif
