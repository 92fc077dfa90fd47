/*
 * Resolves reference URLs to paths on disk and keeps the list of projects they are looked up in. A
 * lookup with a document tries that document's folders and then falls back on the overload that
 * knows only the projects; the property overload first cuts one URL out of the property's value
 * and takes the document from the property's object. The prefix search visits folders in the same
 * order but lists their entries instead of testing one path. The first hit wins, so the order in
 * which projects were added matters. The manager owns the project records and frees them itself.
 */
#include "ekzsdk/core/ekzxrefmanager.h"

#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/base/ekzfile.h"
#include "ekzsdk/core/base/ekzfolder.h"
#include "ekzsdk/core/base/ekzutils.h"
#include "ekzsdk/core/ekzobject.h"
#include "ekzsdk/core/ekzproperty.h"
#include "ekzsdk/core/internal/ekzclassbinding.h"

#include <strings.h>

namespace
{
const char* const kUrlSeparator = "|";

// A string property's value; empty when it cannot be read as one.
EkzString ValueAsString(const EkzProperty& pProperty)
{
    EkzString lValue;
    if (!pProperty.IsValid() || !pProperty.Get(&lValue, eEkzString))
        return EkzString();
    return lValue;
}

// The document's folders in the order references are looked up in; the embedded one only
// when there is one.
int DocumentFolders(EkzDocument* pDocument, EkzString pFolders[5])
{
    // At most five entries are written, which is the size of the callers' arrays. Only the
    // embedded folder is tested, so the other four may be empty texts.
    int lCount = 0;
    EkzString lEmbedded = XRefGetDocumentEmbeddedUrl(pDocument);
    if (!lEmbedded.IsEmpty())
        pFolders[lCount++] = lEmbedded;
    pFolders[lCount++] = XRefGetDocumentLastSavedUrl(pDocument, false);
    pFolders[lCount++] = XRefGetDocumentLastSavedUrl(pDocument, true);
    pFolders[lCount++] = XRefGetDocumentUrl(pDocument, false);
    pFolders[lCount++] = XRefGetDocumentUrl(pDocument, true);
    return lCount;
}
} // namespace

// The document's own folders and its project are read beside the document (scene layer).

EkzString XRefGetRelativePath(const char* pFolder, const char* pPath)
{
    // Cleaning drops a folder's trailing separator, which would make its last name read as a
    // file: the path is made relative to the folder itself.
    EkzString lFolder = EkzPathUtils::Clean(pFolder);
    // The emptiness test has to come first, because the last character is read at the length minus
    // one. An empty folder becomes "/".
    if (lFolder.IsEmpty() || lFolder[static_cast<int>(lFolder.GetLen() - 1)] != '/')
        lFolder += '/';
    return EkzPathUtils::GetRelativePath(lFolder, EkzPathUtils::Clean(pPath));
}

// ---------------------------------------------------------------------------
// Projects.

EkzXRefManager::EkzXRefManager() {}

EkzXRefManager::~EkzXRefManager()
{
    RemoveAllXRefProjects();
}

// A null name is searched as the empty one, so it finds a project that was added without a name.
// The search compares names with case and returns the lowest matching index, or -1.
int EkzXRefManager::FindProject(const char* pName) const
{
    const char* lName = EkzOrEmpty(pName);
    const int lCount = mProjects.GetCount();
    for (int i = 0; i < lCount; ++i)
    {
        const EkzXRefManagerProject* lProject = mProjects.GetAt(i);
        if (lProject && lProject->mName == lName)
            return i;
    }
    return -1;
}

bool EkzXRefManager::AddXRefProject(const char* pName, const char* pExtension, const char* pUrl)
{
    // The copies are made before the list is touched. The arguments may point into the very
    // project being replaced, and a copy that throws leaves that project as it was.
    EkzString lName(EkzOrEmpty(pName));
    EkzString lExtension(EkzOrEmpty(pExtension));
    EkzString lUrl = EkzPathUtils::Clean(EkzOrEmpty(pUrl));
    const int lIndex = FindProject(lName);
    EkzXRefManagerProject* lProject = lIndex >= 0 ? mProjects.GetAt(lIndex) : nullptr;
    if (!lProject)
    {
        lProject = EkzNew<EkzXRefManagerProject>();
        try
        {
            mProjects.Add(lProject);
        }
        catch (...)
        {
            // The record is not in the list when Add throws, so nothing else would free it.
            EkzDelete(lProject);
            throw;
        }
    }
    lProject->mName.Swap(lName);
    lProject->mExtension.Swap(lExtension);
    lProject->mUrl.Swap(lUrl);
    return true;
}

bool EkzXRefManager::AddXRefProject(const char* pName, const char* pUrl)
{
    return AddXRefProject(pName, "", pUrl);
}

bool EkzXRefManager::RemoveXRefProject(const char* pName)
{
    const int lIndex = FindProject(pName);
    if (lIndex < 0)
        return false;
    EkzXRefManagerProject* lProject = mProjects.RemoveAt(lIndex);
    EkzDelete(lProject);
    return true;
}

bool EkzXRefManager::RemoveAllXRefProjects()
{
    const int lCount = mProjects.GetCount();
    // The array holds plain pointers, so the records are freed one by one before it is emptied.
    for (int i = 0; i < lCount; ++i)
        EkzDelete(mProjects.GetAt(i));
    mProjects.Clear();
    return true;
}

int EkzXRefManager::GetXRefProjectCount() const
{
    return mProjects.GetCount();
}

// The text belongs to the project: do not keep the pointer after the project is replaced or
// removed.
const char* EkzXRefManager::GetXRefProjectName(int pIndex) const
{
    const EkzXRefManagerProject* lProject = mProjects.GetAt(pIndex);
    return lProject ? lProject->mName.Buffer() : nullptr;
}

const char* EkzXRefManager::GetXRefProjectUrl(int pIndex) const
{
    const EkzXRefManagerProject* lProject = mProjects.GetAt(pIndex);
    return lProject ? lProject->mUrl.Buffer() : nullptr;
}

const char* EkzXRefManager::GetXRefProjectUrl(const char* pName) const
{
    return GetXRefProjectUrl(FindProject(pName));
}

// ---------------------------------------------------------------------------
// URLs.

int EkzXRefManager::GetUrlCount(const EkzProperty& pProperty)
{
    return ValueAsString(pProperty).GetTokenCount(kUrlSeparator);
}

int EkzXRefManager::GetUrlCount(const char* pUrl)
{
    return EkzString(EkzOrEmpty(pUrl)).GetTokenCount(kUrlSeparator);
}

// For the value "a.png|b.png", index 1 gives "b.png".
EkzString EkzXRefManager::GetUrl(const EkzProperty& pProperty, int pIndex)
{
    return EkzPathUtils::Clean(ValueAsString(pProperty).GetToken(pIndex, kUrlSeparator));
}

bool EkzXRefManager::IsRelativeUrl(const EkzProperty& pProperty, int pIndex)
{
    return EkzPathUtils::IsRelative(GetUrl(pProperty, pIndex));
}

// An existing folder counts as a hit, so the resolvers built on this can return a folder as well
// as a file.
bool EkzXRefManager::UrlExist(const char* pUrl)
{
    if (!pUrl || !pUrl[0])
        return false;
    return EkzFileUtils::Exist(pUrl) || EkzPathUtils::Exist(pUrl);
}

// ---------------------------------------------------------------------------
// Resolution.

bool EkzXRefManager::GetResolvedUrl(const char* pUrl, EkzString& pResolved) const
{
    if (!pUrl)
        return false;
    // An absolute URL bypasses the projects. It is its own result, and only the return value tells
    // whether it exists.
    if (!EkzPathUtils::IsRelative(pUrl))
    {
        pResolved = EkzPathUtils::Clean(pUrl);
        return UrlExist(pUrl);
    }
    const int lCount = mProjects.GetCount();
    for (int i = 0; i < lCount; ++i)
    {
        const EkzXRefManagerProject* lProject = mProjects.GetAt(i);
        if (!lProject)
            continue;
        // With projects at /p and /q, the URL tex/a.png is tried as /p/tex/a.png and /q/tex/a.png.
        // Only when both are missing does the bare name follow, as /p/a.png and /q/a.png.
        const EkzString lCandidate = EkzPathUtils::Bind(lProject->mUrl, pUrl);
        if (UrlExist(lCandidate))
        {
            pResolved = EkzPathUtils::Clean(lCandidate);
            return true;
        }
    }
    // The bare file name may sit directly in a project folder. When it does not, the caller
    // still gets the whole URL back, not the name alone.
    const EkzString lFileName = EkzPathUtils::GetFileName(pUrl, true);
    // Comparing the name with the URL is what ends the recursion: the nested call receives a bare
    // file name, which equals its own file name and so goes no deeper.
    if (!lFileName.IsEmpty() && lFileName != pUrl)
    {
        EkzString lFound;
        if (GetResolvedUrl(lFileName, lFound))
        {
            pResolved.Swap(lFound);
            return true;
        }
    }
    pResolved = EkzPathUtils::Clean(pUrl);
    return false;
}

bool EkzXRefManager::GetResolvedUrl(const char* pUrl, EkzDocument* pDocument, EkzString& pResolved) const
{
    // A null URL clears the result here, while the overload for projects alone leaves it
    // unchanged.
    if (!pUrl || !pUrl[0])
    {
        pResolved.Clear();
        return false;
    }
    EkzString lFolders[5];
    const int lFolderCount = pDocument ? DocumentFolders(pDocument, lFolders) : 0;

    if (EkzPathUtils::IsRelative(pUrl))
    {
        for (int i = 0; i < lFolderCount; ++i)
        {
            EkzString lCandidate = EkzPathUtils::Bind(lFolders[i], pUrl);
            if (UrlExist(lCandidate))
            {
                pResolved.Swap(lCandidate);
                return true;
            }
        }
        return GetResolvedUrl(pUrl, pResolved);
    }

    // An absolute URL that exists is returned as written, and the document's folders and the
    // projects are not consulted.
    if (UrlExist(pUrl))
    {
        pResolved = pUrl;
        return true;
    }
    // A file that moved with its document is looked for in the projects by its place
    // relative to each of the document's folders.
    for (int i = 0; i < lFolderCount; ++i)
    {
        EkzString lFound;
        // With the document folder /old and the missing file /old/tex/a.png, the relative path is
        // tex/a.png, which a project at /new turns into /new/tex/a.png. The overload also tries
        // the bare name a.png in each project.
        if (GetResolvedUrl(XRefGetRelativePath(lFolders[i], pUrl), lFound))
        {
            pResolved.Swap(lFound);
            return true;
        }
    }
    pResolved = pUrl;
    return false;
}

bool EkzXRefManager::GetResolvedUrl(const EkzProperty& pProperty, int pIndex, EkzString& pResolved) const
{
    const EkzString lUrl = GetUrl(pProperty, pIndex);
    EkzObject* lObject = pProperty.GetEkzObject();
    // A property without an object brings no document, which leaves only the projects for a
    // relative URL.
    return GetResolvedUrl(lUrl, lObject ? lObject->GetDocument() : nullptr, pResolved);
}

bool EkzXRefManager::GetFirstMatchingUrl(const char* pPath, const char* pExtension, EkzDocument* pDocument,
                                         EkzString& pResult) const
{
    if (!pPath)
        return false;
    if (pExtension && pExtension[0] == '.')
        ++pExtension;

    // An absolute path is searched in its own folder alone; neither the document nor the projects
    // are tried after a miss.
    if (!EkzPathUtils::IsRelative(pPath))
    {
        // A file directly under the root has the root as its folder.
        EkzString lFolder = EkzPathUtils::GetFolderName(pPath);
        if (lFolder.IsEmpty())
            lFolder = "/";
        return FindFirstMatchingUrl(lFolder, EkzPathUtils::GetFileName(pPath, true), pExtension, pResult);
    }

    // Without document info the document's folders would come back empty, so the search goes
    // straight to the projects.
    if (pDocument && EkzClassBinding::HasDocumentInfo(pDocument))
    {
        EkzString lFolders[5];
        const int lFolderCount = DocumentFolders(pDocument, lFolders);
        for (int i = 0; i < lFolderCount; ++i)
        {
            if (FindFirstMatchingUrl(lFolders[i], pPath, pExtension, pResult))
                return true;
        }
    }
    const int lCount = mProjects.GetCount();
    for (int i = 0; i < lCount; ++i)
    {
        const EkzXRefManagerProject* lProject = mProjects.GetAt(i);
        if (lProject && FindFirstMatchingUrl(lProject->mUrl, pPath, pExtension, pResult))
            return true;
    }
    return false;
}

// The path may bring its own subfolder: for the folder /proj and the path tex/wood, /proj/tex is
// listed and an entry Wood_01.png matches. An empty file name matches each file, leaving the
// extension as the only filter. Among several matches the first in listing order wins, so callers
// must not count on an alphabetical choice.
bool EkzXRefManager::FindFirstMatchingUrl(const char* pFolder, const char* pPath, const char* pExtension,
                                          EkzString& pResult)
{
    pPath = EkzOrEmpty(pPath);
    const EkzString lFolderPart = EkzPathUtils::GetFolderName(pPath);
    const EkzString lFileName = EkzPathUtils::GetFileName(pPath, true);
    EkzString lSearchFolder =
        pPath[0] ? EkzPathUtils::Bind(pFolder, lFolderPart) : EkzString(EkzOrEmpty(pFolder));
    lSearchFolder = EkzPathUtils::Resolve(lSearchFolder);

    EkzFolder lFolder;
    if (!lFolder.Open(lSearchFolder))
        return false;
    const size_t lLen = lFileName.GetLen();
    const bool lAnyExtension = !pExtension || !pExtension[0];
    do
    {
        // In a do loop, continue jumps to the condition, so Next still moves past a skipped entry.
        if (lFolder.GetEntryType() == EkzFolder::eFolderEntry)
            continue;
        const EkzString lEntry = lFolder.GetEntryName();
        if (lEntry.GetLen() < lLen || strncasecmp(lEntry, lFileName, lLen) != 0)
            continue;
        if (!lAnyExtension && lFolder.GetEntryExtension().CompareNoCase(pExtension) != 0)
            continue;
        pResult = EkzPathUtils::Bind(lSearchFolder, lEntry);
        return true;
    } while (lFolder.Next());
    // A miss leaves pResult untouched, so the caller can go on to the next folder with the same
    // argument.
    return false;
}
