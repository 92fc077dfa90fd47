/*
 * Copies shader files and what they include into a working folder, then makes the copies and the
 * binding table refer to the copies. For a table, internal_ProcessObject prepares the folder and
 * ParseDependencies hands each URL to AddDependency, which copies the file, scans it with
 * GetIncludePaths, recurses into the includes and has ReplaceUrls rewrite the copy last.
 * mDependencies maps source paths to copies; it supplies the new names and ends include cycles.
 * mXRefs holds the folders of the files being followed. Created files and folders are recorded, so
 * ClearProcessedFiles can remove them.
 */
#include "ekzsdk/utils/ekzprocessorshaderdependency.h"

#include "ekzsdk/core/base/ekzfile.h"
#include "ekzsdk/core/base/ekzutils.h"
#include "ekzsdk/core/ekzdatatypes.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/scene/shading/ekzbindingtable.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

EkzClassId EkzProcessorShaderDependency::ClassId;

namespace
{
const int kBucketCount = 30;

// A descriptor of a regular file, -1 for anything else: a pipe or a device would block or
// never end.
int OpenRegular(const char* pPath)
{
    // O_NONBLOCK keeps the open itself from hanging on a pipe without a writer, before fstat can
    // reject it; reading a regular file is unaffected.
    const int lDescriptor = open(pPath, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (lDescriptor < 0)
        return -1;
    struct stat lStat;
    if (fstat(lDescriptor, &lStat) != 0 || !S_ISREG(lStat.st_mode))
    {
        close(lDescriptor);
        return -1;
    }
    return lDescriptor;
}

// Loops because write may take only part of the data: if it accepts 60 of 100 bytes, the next
// round sends 40 from offset 60. A return of zero counts as failure, since retrying could loop
// forever.
bool WriteAll(int pDescriptor, const char* pData, size_t pSize)
{
    size_t lDone = 0;
    while (lDone < pSize)
    {
        const ssize_t lWritten = write(pDescriptor, pData + lDone, pSize - lDone);
        if (lWritten < 0 && errno == EINTR)
            continue;
        if (lWritten <= 0)
            return false;
        lDone += static_cast<size_t>(lWritten);
    }
    return true;
}

bool CopyContent(int pSource, int pDestination)
{
    std::vector<char> lBuffer(1 << 16);
    for (;;)
    {
        const ssize_t lRead = read(pSource, lBuffer.data(), lBuffer.size());
        if (lRead < 0 && errno == EINTR)
            continue;
        if (lRead < 0)
            return false;
        if (lRead == 0)
            return true;
        if (!WriteAll(pDestination, lBuffer.data(), static_cast<size_t>(lRead)))
            return false;
    }
}

// The whole file when it is a regular file below the size limit; false otherwise.
bool ReadSmallFile(const char* pPath, std::string& pText)
{
    const int lDescriptor = OpenRegular(pPath);
    if (lDescriptor < 0)
        return false;
    bool lGood = true;
    // The buffer gets its full size first and is cut to the bytes read afterwards. A file of
    // 5242880 bytes fills it and is refused; 5242879 is the largest size accepted.
    pText.assign(EkzProcessorShaderDependency::sMaxFileSize, '\0');
    size_t lDone = 0;
    while (lDone < pText.size())
    {
        const ssize_t lRead = read(lDescriptor, &pText[lDone], pText.size() - lDone);
        if (lRead < 0 && errno == EINTR)
            continue;
        if (lRead <= 0)
        {
            lGood = lRead == 0;
            break;
        }
        lDone += static_cast<size_t>(lRead);
    }
    // A file filling the whole buffer counts as too large.
    if (lDone == pText.size())
        lGood = false;
    pText.resize(lDone);
    close(lDescriptor);
    return lGood;
}

// An include naming an absolute path or climbing with ".." would reach files outside the
// folders the shader came from.
bool StaysInChain(const std::string& pName)
{
    if (pName.empty() || pName[0] == '/' || pName[0] == '\\')
        return false;
    // Compares whole path parts, with both slashes as separators: "a/../b.h" is refused for its
    // middle part, while "a..b.h" passes.
    size_t lStart = 0;
    while (lStart <= pName.size())
    {
        size_t lEnd = pName.find_first_of("/\\", lStart);
        if (lEnd == std::string::npos)
            lEnd = pName.size();
        if (pName.compare(lStart, lEnd - lStart, "..") == 0)
            return false;
        lStart = lEnd + 1;
    }
    return true;
}
} // namespace

unsigned int EkzProcessorShaderDependency::StringHash::operator()(const EkzString& pKey) const
{
    unsigned int lHash = 0;
    for (const char* lChar = pKey.Buffer(); *lChar; ++lChar)
    {
        // The signed char cast makes bytes above 127 count as negative whether plain char is
        // signed or not, and sums wrap as unsigned. For "a" this gives 97 * 1025 = 99425; the xor
        // with 99425 >> 16 = 1 then leaves 99424.
        lHash =
            (lHash + static_cast<unsigned int>(static_cast<int>(static_cast<signed char>(*lChar)))) * 1025u;
        lHash ^= lHash >> 16;
    }
    if (!pKey.IsEmpty())
    {
        lHash *= 9u;
        lHash ^= lHash >> 11;
        lHash *= 32769u;
    }
    return lHash;
}

EkzProcessorShaderDependency::EkzProcessorShaderDependency(EkzManager& pManager, const char* pName)
    : EkzProcessor(pManager, pName), mDependencies(kBucketCount)
{
}

EkzProcessorShaderDependency::~EkzProcessorShaderDependency() {}

EkzClassId EkzProcessorShaderDependency::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzProcessorShaderDependency::Allocate(EkzManager& pManager, const char* pName,
                                                  const EkzObject* pFrom)
{
    return AllocateObject<EkzProcessorShaderDependency>(pManager, pName, pFrom);
}

EkzProcessorShaderDependency* EkzProcessorShaderDependency::Create(EkzManager* pManager, const char* pName)
{
    return pManager ? static_cast<EkzProcessorShaderDependency*>(
                          pManager->CreateNewObjectFromClassId(ClassId, pName))
                    : nullptr;
}

EkzProcessorShaderDependency* EkzProcessorShaderDependency::Create(EkzObject* pContainer, const char* pName)
{
    if (!pContainer || !pContainer->GetEkzManager())
        return nullptr;
    return static_cast<EkzProcessorShaderDependency*>(
        pContainer->GetEkzManager()->CreateNewObjectFromClassId(ClassId, pName, pContainer));
}

// An empty RootProcessPath is what makes PrepareWorkingFolder create a private folder.
// CleanupOnDestroy starts on, so the copies vanish with the processor while the table keeps URLs
// naming them; turn it off when the table is to be used longer.
void EkzProcessorShaderDependency::ConstructProperties(bool pForceSet)
{
    EkzProcessor::ConstructProperties(pForceSet);
    RootProcessPath.StaticInit(this, "RootProcessPath", EkzStringDT, EkzString(), pForceSet);
    CleanupOnDestroy.StaticInit(this, "CleanupOnDestroy", EkzBoolDT, true, pForceSet);
    AdditionalIncludePaths.StaticInit(this, "AdditionalIncludePaths", EkzStringDT, EkzString(), pForceSet);
}

void EkzProcessorShaderDependency::Destruct(bool pRecursive)
{
    if (CleanupOnDestroy.Get())
        ClearProcessedFiles();
    EkzProcessor::Destruct(pRecursive);
}

// Settles RootProcessPath and makes sure its folder exists. Once the path is set, later tables
// reuse it, so their copies share one folder until ClearProcessedFiles empties the path.
bool EkzProcessorShaderDependency::PrepareWorkingFolder()
{
    if (RootProcessPath.Get().IsEmpty())
    {
        // A fresh private folder: nobody else can have placed files or links in it.
        char lPrefix[96];
        std::snprintf(lPrefix, sizeof(lPrefix), "ekz.shader.temp.%d.%ld.",
                      static_cast<int>(static_cast<EkzInt32>(GetUniqueID() & 0xFFFFFFFFu)),
                      static_cast<long>(getpid()));
        std::string lTemplate = std::string(EkzGetSystemTempPath().Buffer()) + lPrefix + "XXXXXX";
        if (lTemplate[0] != '/' || !mkdtemp(&lTemplate[0]))
            return false;
        mMadeFolders.push_back(lTemplate);
        RootProcessPath.Set(EkzString((lTemplate + "/").c_str()));
    }
    const EkzString lRoot = RootProcessPath.Get();
    if (lRoot.IsEmpty())
        return false;
    const EkzString lFolder = EkzPathUtils::GetFolderName(lRoot.Buffer());
    if (lFolder.IsEmpty())
        return false;
    if (!EkzPathUtils::Exist(lFolder.Buffer()))
    {
        if (!EkzPathUtils::Create(lFolder.Buffer()))
            return false;
        // Recorded only when it was missing, so cleanup doesn't try to remove a folder the caller
        // already had.
        mMadeFolders.push_back(lFolder.Buffer());
    }
    return EkzPathUtils::Exist(lFolder.Buffer());
}

bool EkzProcessorShaderDependency::internal_ProcessObject(EkzObject* pObject)
{
    if (!pObject || !pObject->GetClassId().Is(EkzBindingTable::ClassId))
        return true;
    if (!PrepareWorkingFolder())
        return false;
    // Each table starts with an empty map, so its list names only its own copies. A shader shared
    // by two tables is copied twice, the second time under a numbered name.
    mDependencies.Clear();
    mXRefs.RemoveAllXRefProjects();
    EkzBindingTable* lTable = static_cast<EkzBindingTable*>(pObject);
    if (!ParseDependencies(lTable))
        return false;

    std::string lList;
    std::vector<std::string> lListed;
    // The table's own files come first in their old order, then the included ones. With
    // "/s/main.fx" including "/s/common.h" and the root "/t/", the result is
    // "/t/main.fx|/t/common.h".
    const int lCount = EkzXRefManager::GetUrlCount(lTable->DescAbsoluteURL);
    for (int i = 0; i < lCount; ++i)
    {
        const Dependency* lFound = mDependencies.Find(EkzXRefManager::GetUrl(lTable->DescAbsoluteURL, i));
        if (!lFound)
            continue;
        if (!lList.empty())
            lList += "|";
        lList += lFound->mProcessedPath.Buffer();
        lListed.push_back(lFound->mProcessedPath.Buffer());
    }
    for (auto lIt = mDependencies.Begin(); lIt != mDependencies.End(); ++lIt)
    {
        const std::string lCopy = (*lIt).mSecond.mProcessedPath.Buffer();
        bool lSeen = false;
        for (const std::string& lName : lListed)
            lSeen = lSeen || lName == lCopy;
        if (!lSeen)
            lList += "|" + lCopy;
    }
    lTable->DescAbsoluteURL.Set(EkzString(lList.c_str()));
    return true;
}

bool EkzProcessorShaderDependency::ParseDependencies(EkzBindingTable* pTable)
{
    if (!pTable || pTable->DescAbsoluteURL.Get().IsEmpty())
        return false;
    bool lAll = true;
    const int lCount = EkzXRefManager::GetUrlCount(pTable->DescAbsoluteURL);
    for (int i = 0; i < lCount; ++i)
        lAll = AddDependency(EkzXRefManager::GetUrl(pTable->DescAbsoluteURL, i)) && lAll;
    return lAll;
}

EkzString EkzProcessorShaderDependency::CopyExclusively(const EkzString& pSource)
{
    const int lSource = OpenRegular(pSource.Buffer());
    if (lSource < 0)
        return EkzString();
    // Joined to the file name below without a separator, which is why RootProcessPath has to end
    // with one.
    const std::string lRoot = RootProcessPath.Get().Buffer();
    const std::string lName = EkzPathUtils::GetFileName(pSource.Buffer(), true).Buffer();
    const std::string lExtension = EkzPathUtils::GetExtensionName(pSource.Buffer()).Buffer();
    // The stem drops the extension and its dot: "main.fx" keeps 7 - 2 - 1 = 4 characters, so the
    // names tried are main.fx, main1.fx and so on up to main9997.fx.
    const std::string lStem =
        lExtension.empty() ? lName : lName.substr(0, lName.size() - lExtension.size() - 1);
    if (lName.empty() || lName == "." || lName == "..")
    {
        close(lSource);
        return EkzString();
    }
    for (int n = 0; n < 9998; ++n)
    {
        const std::string lCandidate =
            lRoot + (n == 0 ? lName : lStem + std::to_string(n) + "." + lExtension);
        // Never through a link, never over a file already there.
        const int lDescriptor =
            open(lCandidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (lDescriptor < 0)
        {
            if (errno == EEXIST)
                continue;
            break;
        }
        // Noted before the content is copied, so that cleanup also removes a file left half
        // written.
        mMadeFiles.push_back(lCandidate);
        const bool lCopied = CopyContent(lSource, lDescriptor);
        close(lSource);
        // close stands first so that the descriptor is closed even after a failed copy; its result
        // counts because a write error can surface there.
        if (close(lDescriptor) != 0 || !lCopied)
            return EkzString();
        return EkzString(lCandidate.c_str());
    }
    close(lSource);
    return EkzString();
}

bool EkzProcessorShaderDependency::AddDependency(const EkzString& pPath)
{
    // The entry is made before the includes are followed. When a.h includes b.h and b.h includes
    // a.h, the second request for a.h ends here, and b.h can already be given the name of a.h's
    // copy.
    if (mDependencies.Find(pPath))
        return true;
    if (pPath.IsEmpty() || !EkzFileUtils::Exist(pPath.Buffer()))
        return false;
    const EkzString lCopy = CopyExclusively(pPath);
    if (lCopy.IsEmpty())
        return false;
    mDependencies[pPath].mProcessedPath = lCopy;
    // Makes this file's folder available for resolving its includes. It stays through the
    // recursion, so nested files can also find names in the folders of their includers. The
    // removal at the end pairs with it, so no return may come between them.
    mXRefs.AddXRefProject(pPath.Buffer(), EkzPathUtils::GetFolderName(pPath.Buffer()).Buffer());

    bool lResult = true;
    IncludeArray lIncludes;
    const bool lFound = GetIncludePaths(pPath, lIncludes, mXRefs);
    if (lFound && lIncludes.Size() > 0)
    {
        bool lAll = true;
        for (size_t i = 0; i < lIncludes.Size(); ++i)
            lAll = AddDependency(lIncludes[i].mResolvedPath) && lAll;
        if (lAll)
            ReplaceUrls(pPath, lCopy, lIncludes);
        else
            lResult = false;
    }
    else
    {
        // Reached with nothing to follow or after a scan that stopped early. With an empty list
        // the copy gets the source's text again; a source too large to read makes ReplaceUrls
        // return before it truncates the copy.
        ReplaceUrls(pPath, lCopy, lIncludes);
    }
    mXRefs.RemoveXRefProject(pPath.Buffer());
    return lResult;
}

// A plain text search that doesn't evaluate conditionals, so a directive in a disabled branch is
// listed too. False means the file couldn't be read or a name couldn't be resolved; includes found
// before that stay in pIncludes.
bool EkzProcessorShaderDependency::GetIncludePaths(const EkzString& pPath, IncludeArray& pIncludes,
                                                   EkzXRefManager& pXRefs) const
{
    std::string lText;
    if (!ReadSmallFile(pPath.Buffer(), lText))
        return false;
    // The text ends at its first zero byte, as the buffer read it.
    lText.resize(std::strlen(lText.c_str()));
    static const char kDirective[] = "#include";
    size_t p = 0;
    while (p + 8 < lText.size())
    {
        if (lText.compare(p, 8, kDirective) != 0)
        {
            ++p;
            continue;
        }
        // For #include "a.h" at offset 0 the quotes are at 9 and 13, so the name is the 3
        // characters from 10, the directive is the first 14, and the scan goes on at 14.
        const size_t lOpen = lText.find_first_of("<\"", p + 7);
        const size_t lClose = lOpen == std::string::npos
                                  ? std::string::npos
                                  : lText.find(lText[lOpen] == '<' ? '>' : '"', lOpen + 1);
        if (lClose == std::string::npos)
        {
            p += 8;
            continue;
        }
        const std::string lName = lText.substr(lOpen + 1, lClose - lOpen - 1);
        // A name that fails this test is skipped without an error, and its directive is not listed
        // for replacement.
        if (StaysInChain(lName))
        {
            EkzString lResolved;
            if (!pXRefs.GetResolvedUrl(lName.c_str(), lResolved))
                return false;
            FilePathData lInclude;
            lInclude.mDirective = lText.substr(p, lClose - p + 1).c_str();
            lInclude.mResolvedPath = lResolved;
            pIncludes.PushBack(lInclude);
        }
        p = lClose + 1;
    }
    return true;
}

// Writes the copy anew from the source's text, not from the copy's own. The replacements are
// worked out before the copy is opened, so an include without a copy returns false with this copy
// untouched.
bool EkzProcessorShaderDependency::ReplaceUrls(const EkzString& pPath, const EkzString& pCopyPath,
                                               const IncludeArray& pIncludes) const
{
    std::vector<std::string> lReplacements;
    const EkzString lRoot = RootProcessPath.Get();
    for (size_t i = 0; i < pIncludes.Size(); ++i)
    {
        const Dependency* lFound = const_cast<EkzHashMap<EkzString, Dependency, StringHash>&>(mDependencies)
                                       .Find(pIncludes[i].mResolvedPath);
        if (!lFound)
            return false;
        const EkzString lRelative =
            EkzPathUtils::GetRelativeFilePath(lRoot.Buffer(), lFound->mProcessedPath.Buffer());
        lReplacements.push_back(std::string("#include \"") + lRelative.Buffer() + "\"");
    }
    std::string lText;
    if (!ReadSmallFile(pPath.Buffer(), lText))
        return false;
    for (size_t i = 0; i < pIncludes.Size(); ++i)
    {
        const std::string lDirective = pIncludes[i].mDirective.Buffer();
        const std::string& lReplacement = lReplacements[i];
        if (lDirective == lReplacement || lDirective.empty())
            continue;
        for (size_t lAt = lText.find(lDirective); lAt != std::string::npos;
             lAt = lText.find(lDirective, lAt + lReplacement.size()))
            lText.replace(lAt, lDirective.size(), lReplacement);
    }
    // Only a copy this processor made is rewritten, never through a link.
    bool lOurs = false;
    for (const std::string& lMade : mMadeFiles)
        lOurs = lOurs || lMade == pCopyPath.Buffer();
    if (!lOurs)
        return false;
    const int lDescriptor = open(pCopyPath.Buffer(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
    if (lDescriptor < 0)
        return false;
    const bool lWritten = WriteAll(lDescriptor, lText.data(), lText.size());
    return close(lDescriptor) == 0 && lWritten;
}

void EkzProcessorShaderDependency::ClearProcessedFiles()
{
    // Only what was made here goes: a folder the caller named may hold files of its own.
    for (const std::string& lFile : mMadeFiles)
        unlink(lFile.c_str());
    mMadeFiles.clear();
    // rmdir removes only empty folders, so the files went first, and later folders go before
    // earlier ones that may contain them. A folder that still holds other files stays, and that
    // failure is ignored.
    for (auto lIt = mMadeFolders.rbegin(); lIt != mMadeFolders.rend(); ++lIt)
        rmdir(lIt->c_str());
    mMadeFolders.clear();
    if (!RootProcessPath.Get().IsEmpty())
        RootProcessPath.Set(EkzString());
}
