#ifndef EKZSDK_CORE_EKZXREFMANAGER_H
#define EKZSDK_CORE_EKZXREFMANAGER_H

#include "ekzsdk/core/base/ekzarray.h"
#include "ekzsdk/core/base/ekzstring.h"

class EkzDocument;
class EkzProperty;

// A named folder that references are looked up in.
struct EkzXRefManagerProject
{
    EkzString mName;
    // Kept and replaced with the project, but no lookup uses it.
    EkzString mExtension;
    // The folder, cleaned.
    EkzString mUrl;
};

// Turns reference URLs into the paths of files that exist: first relative to the folders of
// the document that holds the reference, then relative to each project, in the order added.
// Nothing is cached: every lookup asks the file system again.
class EkzXRefManager
{
public:
    EkzXRefManager();
    virtual ~EkzXRefManager();

    // Replaces the project of that name (exact match), or appends a new one; always true.
    bool AddXRefProject(const char* pName, const char* pExtension, const char* pUrl);
    bool AddXRefProject(const char* pName, const char* pUrl);
    // A project named after the document, at its embedded folder, else its source media
    // folder; false for a null document or when it has neither.
    bool AddXRefProject(EkzDocument* pDocument);
    // The first project of that name; false when there is none.
    bool RemoveXRefProject(const char* pName);
    bool RemoveAllXRefProjects();

    int GetXRefProjectCount() const;
    // Null for an index out of range.
    const char* GetXRefProjectName(int pIndex) const;
    const char* GetXRefProjectUrl(int pIndex) const;
    // Null when no project has that name.
    const char* GetXRefProjectUrl(const char* pName) const;

    // The "|"-separated URLs of a string property's value, or of a text.
    static int GetUrlCount(const EkzProperty& pProperty);
    static int GetUrlCount(const char* pUrl);
    // The URL of that index, cleaned; empty for an index out of range.
    static EkzString GetUrl(const EkzProperty& pProperty, int pIndex);
    static bool IsRelativeUrl(const EkzProperty& pProperty, int pIndex);
    // A file or a folder at the path.
    static bool UrlExist(const char* pUrl);

    // Against the projects only. False when nothing exists; pResolved then holds the URL
    // cleaned (unchanged for a null URL).
    bool GetResolvedUrl(const char* pUrl, EkzString& pResolved) const;
    // Against the document's folders, then the projects. False when nothing exists.
    bool GetResolvedUrl(const char* pUrl, EkzDocument* pDocument, EkzString& pResolved) const;
    // The URL of that index, against the document of the property's object.
    bool GetResolvedUrl(const EkzProperty& pProperty, int pIndex, EkzString& pResolved) const;

    // The first file whose name begins with the path's file name (without case) and, when
    // one is given, has that extension (a leading '.' is ignored).
    bool GetFirstMatchingUrl(const char* pPath, const char* pExtension, EkzDocument* pDocument,
                             EkzString& pResult) const;

private:
    EkzXRefManager(const EkzXRefManager&) = delete;
    EkzXRefManager& operator=(const EkzXRefManager&) = delete;

    int FindProject(const char* pName) const;
    static bool FindFirstMatchingUrl(const char* pFolder, const char* pPath, const char* pExtension,
                                     EkzString& pResult);

    EkzArray<EkzXRefManagerProject*> mProjects;
};

// The document's folders that references are resolved in; empty without a document, its
// document info or the property's value.
EkzString XRefGetDocumentEmbeddedUrl(EkzDocument* pDocument);
// From "DocumentUrl": its folder, or with pMedia its media folder (".ekm").
EkzString XRefGetDocumentLastSavedUrl(EkzDocument* pDocument, bool pMedia);
// From "SrcDocumentUrl", the same two.
EkzString XRefGetDocumentUrl(EkzDocument* pDocument, bool pMedia);
EkzString XRefGetRelativePath(const char* pFolder, const char* pPath);

#endif
