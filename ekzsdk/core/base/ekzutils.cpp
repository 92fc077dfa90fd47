/*
 * Looks up environment values and standard folders, takes paths apart and puts them together, and
 * creates or removes folders. Path text is cut into spans, offsets and lengths into one particular
 * string, and rebuilt from them, so that string has to outlive its spans. Create and Delete pass
 * their argument through Clean before they touch the disk, and Resolve returns a cleaned path. The
 * relative-path functions instead compare drives first and folder names second, ignoring case. The
 * temporary-folder override is a process-wide buffer, and Resolve may fall back on it when the
 * working folder cannot be used.
 */
#include "ekzsdk/core/base/ekzutils.h"

#include "ekzsdk/core/arch/ekzalloc.h"
#include "ekzsdk/core/arch/internal/ekzfilesystem.h"
#include "ekzsdk/core/base/ekzarray.h"
#include "ekzsdk/core/base/ekzfile.h"
#include "ekzsdk/core/base/ekzfolder.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>

char gSystemTempPath[260] = {0};

namespace
{
// Counts the terminator, so the longest text that fits is 259 characters.
const size_t kTempPathSize = sizeof(gSystemTempPath);
// The longest working folder EkzGetCurrentWorkPath returns; a longer one comes back empty rather
// than cut short.
const size_t kMaxWorkPath = 1047;

// A text the system layer gave: freed also when copying it out runs out of memory.
struct OsTextFree
{
    void operator()(char* pText) const { EkzFree(pText); }
};
using OsText = std::unique_ptr<char, OsTextFree>;

bool IsSeparator(char pChar)
{
    return pChar == '/' || pChar == '\\';
}

// On Windows a letter and ':' opening a path name a drive; everywhere else ':' is an
// ordinary character of a file name.
size_t DriveLetterLength(const char* pPath)
{
#if defined(_WIN32)
    // The cast keeps isalpha defined for bytes above 127. An empty path stops at the isalpha test,
    // so pPath[1] is never read beyond the terminator.
    if (pPath && std::isalpha(static_cast<unsigned char>(pPath[0])) && pPath[1] == ':')
        return 2;
#else
    (void)pPath;
#endif
    return 0;
}

// Position of the last separator, or -1.
long LastSeparator(const char* pPath)
{
    // Starting at -1 lets callers add 1 to get the start of the file name, which is 0 for a path
    // without separators.
    long lLast = -1;
    for (long i = 0; pPath[i]; ++i)
        if (IsSeparator(pPath[i]))
            lLast = i;
    return lLast;
}

// Holds no text of its own: it has a meaning only together with the exact string it was cut from.
struct Span
{
    size_t mStart;
    size_t mLen;
};

// The non-empty names between separators.
void SplitNames(const char* pPath, EkzArray<Span>& pNames)
{
    // Runs of separators count as one, so "/a//b/" gives the spans (1,1) and (4,1).
    size_t i = 0;
    while (pPath[i])
    {
        while (pPath[i] && IsSeparator(pPath[i]))
            ++i;
        const size_t lStart = i;
        while (pPath[i] && !IsSeparator(pPath[i]))
            ++i;
        // Trailing separators lead here with no name read, and an empty span must not be stored.
        if (i > lStart)
            pNames.Add(Span{lStart, i - lStart});
    }
}

bool SpanIs(const char* pPath, const Span& pSpan, const char* pText)
{
    // The length test comes first, so memcmp stays inside the span and "..." is not taken for
    // "..".
    return pSpan.mLen == std::strlen(pText) && std::memcmp(pPath + pSpan.mStart, pText, pSpan.mLen) == 0;
}

// The cleaning rules for a path without a drive letter.
EkzString CleanNoDrive(const char* pPath)
{
    // Works as a stack: "." is dropped, and ".." takes the last kept name off or, with none left,
    // is counted. "a/../../b" ends with b kept and one step counted, which gives "../b".
    EkzArray<Span> lNames;
    SplitNames(pPath, lNames);
    EkzArray<Span> lKept;
    int lLeadingUp = 0;
    for (int i = 0; i < lNames.GetCount(); ++i)
    {
        const Span lName = lNames.GetAt(i);
        if (SpanIs(pPath, lName, "."))
            continue;
        if (SpanIs(pPath, lName, ".."))
        {
            // The count grows only while nothing is kept, so all unresolved ".." steps belong in
            // front of the kept names.
            if (lKept.GetCount() > 0)
                lKept.RemoveLast();
            else
                ++lLeadingUp;
            continue;
        }
        lKept.Add(lName);
    }

    EkzString lResult;
    if (pPath[0] == '/')
    {
        // Nothing lies above the root.
        if (lLeadingUp > 0)
            return EkzString();
        // Two leading slashes survive because they can open a network path; more than two are cut
        // to two, so "///a" becomes "//a".
        lResult = pPath[1] == '/' ? "//" : "/";
    }
    else
    {
        for (int i = 0; i < lLeadingUp; ++i)
            lResult += i == 0 ? ".." : "/..";
    }
    for (int i = 0; i < lKept.GetCount(); ++i)
    {
        const Span lName = lKept.GetAt(i);
        const size_t lLen = lResult.GetLen();
        // An empty result gets no slash, or a relative path would become a rooted one. After "/"
        // or "//" the slash is already there.
        if (lLen > 0 && lResult[static_cast<int>(lLen - 1)] != '/')
            lResult += '/';
        lResult.Append(pPath + lName.mStart, lName.mLen);
    }
    return lResult;
}

// The drive of a path for the relative-path functions: a Windows drive letter, or the
// "//host/share" prefix of a network path; empty otherwise.
EkzString DriveOf(const char* pPath)
{
    const size_t lDriveLetter = DriveLetterLength(pPath);
    if (lDriveLetter > 0)
        return EkzString(pPath, lDriveLetter);
    const size_t lLen = std::strlen(pPath);
    // Both leading separators must be the same character. "//host/share/a/b" stops at index 12 and
    // gives "//host/share", while "//host" alone is taken whole.
    if (lLen > 2 && IsSeparator(pPath[0]) && pPath[1] == pPath[0])
    {
        size_t i = 2;
        while (i < lLen && !IsSeparator(pPath[i]))
            ++i;
        if (i < lLen)
            ++i;
        while (i < lLen && !IsSeparator(pPath[i]))
            ++i;
        return EkzString(pPath, i);
    }
    return EkzString();
}

// A path's folder with '/' appended, the working folder standing in for none, and the
// drive taken off the front.
EkzString FolderWithoutDrive(const char* pPath, const EkzString& pDrive)
{
    EkzString lFolder = EkzPathUtils::GetFolderName(pPath);
    // A file directly under the root ("/x") has the root as its folder, not the working one.
    if (lFolder.IsEmpty() && !IsSeparator(pPath[0]))
        lFolder = EkzGetCurrentWorkPath();
    lFolder += '/';
    const size_t lDriveLen = pDrive.GetLen();
    // The working folder put in above need not begin with the drive, so the cut is made only on a
    // match. On Windows "C:/x.txt" has the folder text "C:/", which leaves "/".
    if (lDriveLen > 0 && lFolder.GetLen() >= lDriveLen && lFolder.Left(lDriveLen).CompareNoCase(pDrive) == 0)
        lFolder = lFolder.Mid(lDriveLen);
    return lFolder;
}

// The names of a folder with "." dropped and ".." taking back the name before it, so that
// two spellings of one folder relate as the same folder.
void FolderNames(const char* pFolder, EkzArray<Span>& pNames)
{
    EkzArray<Span> lNames;
    SplitNames(pFolder, lNames);
    for (int i = 0; i < lNames.GetCount(); ++i)
    {
        const Span lName = lNames.GetAt(i);
        if (SpanIs(pFolder, lName, "."))
            continue;
        // A ".." with no name to take back stays in the list, and so does one after another "..":
        // "../../a" keeps all three names.
        if (SpanIs(pFolder, lName, "..") && pNames.GetCount() > 0 && !SpanIs(pFolder, pNames.GetLast(), ".."))
        {
            pNames.RemoveLast();
            continue;
        }
        pNames.Add(lName);
    }
}

// Folds case one byte at a time with toupper, so what matches beyond ASCII depends on the C
// locale.
bool NamesEqualNoCase(const char* pLeft, const Span& pLeftName, const char* pRight, const Span& pRightName)
{
    if (pLeftName.mLen != pRightName.mLen)
        return false;
    for (size_t i = 0; i < pLeftName.mLen; ++i)
    {
        const int lLeft = std::toupper(static_cast<unsigned char>(pLeft[pLeftName.mStart + i]));
        const int lRight = std::toupper(static_cast<unsigned char>(pRight[pRightName.mStart + i]));
        if (lLeft != lRight)
            return false;
    }
    return true;
}

} // namespace

EkzString EkzGetEnv(const char* pName)
{
    const OsText lValue(EkzOsGetEnv(pName));
    return EkzString(lValue.get());
}

EkzString EkzGetSystemTempPath()
{
    // The override is returned exactly as stored, without the slash that the TMPDIR path gets.
    // Code that appends a name has to look at the last character, as Resolve does.
    if (gSystemTempPath[0])
        return EkzString(gSystemTempPath);
    EkzString lFolder = EkzGetEnv("TMPDIR");
    if (lFolder.IsEmpty())
        return EkzString("/tmp/");
    if (lFolder[static_cast<int>(lFolder.GetLen() - 1)] != '/')
        lFolder += '/';
    // The slash is added before this test, so a TMPDIR of 259 characters without one reaches 260
    // and gives an empty result.
    if (lFolder.GetLen() >= kTempPathSize)
        return EkzString();
    return lFolder;
}

bool EkzSetSystemTempPath(const char* pPath)
{
    if (!pPath || !pPath[0])
    {
        // Clearing the first character is enough, since EkzGetSystemTempPath tests only that one.
        gSystemTempPath[0] = '\0';
        return true;
    }
    const size_t lLen = std::strlen(pPath);
    // A refused path leaves the earlier override in place.
    if (lLen >= kTempPathSize)
        return false;
    std::memcpy(gSystemTempPath, pPath, lLen + 1);
    return true;
}

EkzString EkzGetCurrentWorkPath()
{
    const OsText lPath(EkzOsGetWorkFolder());
    EkzString lResult;
    if (lPath && std::strlen(lPath.get()) <= kMaxWorkPath)
        lResult = lPath.get();
    return lResult;
}

int EkzSetCurrentWorkPath(const char* pPath)
{
    return EkzOsSetWorkFolder(pPath);
}

EkzString EkzGetApplicationDirectory()
{
    const OsText lPath(EkzOsGetExecutablePath());
    if (!lPath)
        return EkzString();
#if defined(__APPLE__)
    // The path is taken to be a folder already, so only its closing slash is ensured. The other
    // branch cuts the last name off instead.
    EkzString lResult(lPath.get());
    if (lResult.IsEmpty() || lResult[static_cast<int>(lResult.GetLen() - 1)] != '/')
        lResult += '/';
#else
    EkzString lResult = EkzPathUtils::GetFolderName(lPath.get());
#endif
    return lResult;
}

EkzString EkzPathUtils::GetFolderName(const char* pPath)
{
    if (!pPath)
        return EkzString();
    const long lLast = LastSeparator(pPath);
    // The cut falls before the separator: "a/b/c" gives "a/b", while "c" and "/c" both give an
    // empty text. FolderWithoutDrive and GetRelativeFilePath look at the first character to tell
    // those two apart.
    return lLast < 0 ? EkzString() : EkzString(pPath, static_cast<size_t>(lLast));
}

EkzString EkzPathUtils::GetFileName(const char* pPath, bool pWithExtension)
{
    if (!pPath)
        return EkzString();
    EkzString lName(pPath + (LastSeparator(pPath) + 1));
    if (!pWithExtension)
    {
        // Only the last dot counts: "a.tar.gz" becomes "a.tar", and ".profile" becomes empty
        // because its dot is at 0.
        const int lDot = lName.ReverseFind('.');
        if (lDot >= 0)
            lName = lName.Left(static_cast<size_t>(lDot));
    }
    return lName;
}

EkzString EkzPathUtils::GetExtensionName(const char* pPath)
{
    if (!pPath)
        return EkzString();
    const char* lDot = std::strrchr(pPath, '.');
    // A dot before the last separator belongs to a folder: in "v1.2/readme" the dot at 2 comes
    // before the slash at 4, so there is no extension.
    if (!lDot || static_cast<long>(lDot - pPath) < LastSeparator(pPath))
        return EkzString();
    // The dot is left out here, whereas ChangeExtension expects it in its argument, so this result
    // cannot be passed on as it is.
    return EkzString(lDot + 1);
}

EkzString EkzPathUtils::ChangeExtension(const char* pPath, const char* pExtension)
{
    if (!pPath)
        return EkzString(EkzOrEmpty(pExtension));
    // Searching from the start of the file name leaves dots in folder names alone: "v1.2/readme"
    // with ".txt" becomes "v1.2/readme.txt".
    const size_t lNameStart = static_cast<size_t>(LastSeparator(pPath) + 1);
    const char* lDot = std::strrchr(pPath + lNameStart, '.');
    const size_t lKeep = lDot ? static_cast<size_t>(lDot - pPath) : std::strlen(pPath);
    return EkzString(pPath, lKeep) + EkzOrEmpty(pExtension);
}

bool EkzPathUtils::IsRelative(const char* pPath)
{
    return pPath && pPath[0] != '/';
}

bool EkzPathUtils::Exist(const char* pPath)
{
    EkzStatBuf lStat;
    return EkzOsStat(pPath, &lStat) && EkzOsIsFolder(lStat);
}

bool EkzPathUtils::IsEmpty(const char* pPath)
{
    EkzFolder lFolder;
    if (!lFolder.Open(pPath))
        return true;
    do
    {
        const EkzString lName = lFolder.GetEntryName();
        if (lName != "." && lName != "..")
            return false;
    } while (lFolder.Next());
    return true;
}

bool EkzPathUtils::Create(const char* pPath)
{
    if (!pPath || !pPath[0])
        return false;
    // Cleaning first means no folder is made only to be stepped out of again: "a/tmp/../b" creates
    // a and a/b, but not a/tmp.
    EkzString lPath = Clean(pPath);
    const size_t lLen = lPath.GetLen();
    if (lLen == 0 || lLen >= 1024)
        return false;
    if (Exist(lPath))
        return true;
    // Starting at 1 passes over a leading '/'. For "/a/b" the loop sees to "/a" at index 2, and
    // the whole path is made after the loop.
    for (size_t i = 1; i < lLen; ++i)
    {
        if (lPath[static_cast<int>(i)] != '/')
            continue;
        const EkzString lPrefix = lPath.Left(i);
        // A folder made meanwhile by someone else is as good as one made here.
        if (!Exist(lPrefix) && !EkzOsMakeFolder(lPrefix) && !Exist(lPrefix))
            return false;
    }
    if (!EkzOsMakeFolder(lPath) && !Exist(lPath))
        return false;
    return true;
}

bool EkzPathUtils::Delete(const char* pPath)
{
    if (!pPath)
        return false;
    const size_t lLen = std::strlen(pPath);
    // Nested folders come back through this test with their full path, so the limits apply at each
    // depth.
    if (lLen < 2 || lLen > 1000)
        return false;
    // Spellings of the root or of the working folder itself ("//", "/.", "./", "a/..")
    // name no entry to remove; emptying what they stand for is never what was meant.
    const EkzString lClean = Clean(pPath);
    // With the drive letter skipped, "C:" and "C:/" are refused on Windows just like an empty path
    // and the root.
    const char* lRest = lClean.Buffer() + DriveLetterLength(lClean);
    if (!lRest[0] || std::strcmp(lRest, "/") == 0 || std::strcmp(lRest, "//") == 0)
        return false;
    // The cleaned path names the entry itself: "link/" or "link/." would be looked up
    // through the link.
    const EkzString& lPath = lClean;
    // A link is removed itself: what it points at is not ours to delete.
    if (!EkzOsIsLink(lPath))
    {
        EkzFolder lFolder;
        // A path that does not open as a folder falls through to the plain file removal at the
        // end.
        if (lFolder.Open(lPath))
        {
            do
            {
                const EkzString lName = lFolder.GetEntryName();
                if (lName == "." || lName == "..")
                    continue;
                const EkzString lEntry = lPath + "/" + lName;
                // A link to a folder takes the file branch, so the walk stays inside the tree.
                // Results for single entries are not collected; the answer comes from removing the
                // folder itself.
                if (!EkzOsIsLink(lEntry) && Exist(lEntry))
                    Delete(lEntry);
                else
                    EkzOsRemoveFile(lEntry);
            } while (lFolder.Next());
            // The listing is closed first because some systems do not remove a folder that is
            // still open.
            lFolder.Close();
            return EkzOsRemoveFolder(lPath);
        }
    }
    return EkzOsRemoveFile(lPath);
}

EkzString EkzPathUtils::Clean(const char* pPath)
{
    if (!pPath)
        return EkzString();
    const size_t lDrive = DriveLetterLength(pPath);
    if (lDrive == 0)
        return CleanNoDrive(pPath);
    // Windows: the drive stays in front of whatever the rest cleans to.
    EkzString lRest(pPath + lDrive);
    // CleanNoDrive takes only '/' as a root, so without this step "C:\a" would lose its root and
    // come out as "C:a".
    lRest.ReplaceAll('\\', '/');
    const bool lRooted = lRest.GetLen() > 0 && lRest[0] == '/';
    EkzString lClean = CleanNoDrive(lRest);
    // An empty result here means the path climbed above its root, and the drive alone must not
    // stand for that: "C:/.." gives nothing, while "C:a/.." gives "C:".
    if (lRooted && lClean.IsEmpty())
        return EkzString();
    return EkzString(pPath, lDrive) + lClean;
}

EkzString EkzPathUtils::Bind(const char* pFolder, const char* pName, bool pClean)
{
    pFolder = EkzOrEmpty(pFolder);
    pName = EkzOrEmpty(pName);
    EkzString lResult;
    // A name that starts with '/' replaces the folder altogether.
    if (pName[0] == '/')
        lResult = pName;
    else
    {
        lResult = pFolder;
        const size_t lLen = lResult.GetLen();
        // An empty folder gets the slash too, so binding "" and "a" gives "/a".
        if (lLen == 0 || !IsSeparator(pFolder[lLen - 1]))
            lResult += '/';
        lResult += pName;
    }
    return pClean ? Clean(lResult) : lResult;
}

EkzString EkzPathUtils::Resolve(const char* pPath)
{
    if (!pPath)
        return EkzString();
    if (pPath[0] == '/')
        return Clean(pPath);
    EkzString lBase = EkzGetCurrentWorkPath();
    // The limit is lower than the one in EkzGetCurrentWorkPath, so a working folder of 1024 to
    // 1047 characters is also replaced by the temporary folder.
    if (lBase.IsEmpty() || lBase.GetLen() > 1023)
        lBase = EkzGetSystemTempPath();
    const size_t lLen = lBase.GetLen();
    // With neither folder available the base becomes "/", and "a" resolves to "/a".
    if (lLen == 0 || !IsSeparator(lBase[static_cast<int>(lLen - 1)]))
        lBase += '/';
    return Clean(lBase + pPath);
}

// The last name of each path is treated as a file, so a folder has to be passed with a trailing
// slash: "/a/b/" starts in b, but "/a/b" starts in a.
EkzString EkzPathUtils::GetRelativePath(const char* pFrom, const char* pTo)
{
    pFrom = EkzOrEmpty(pFrom);
    pTo = EkzOrEmpty(pTo);
    const EkzString lDrive = DriveOf(pFrom);
    // No chain of "../" leads from one drive or network share to another, so the target is
    // returned unchanged.
    if (lDrive.Upper() != DriveOf(pTo).Upper())
        return EkzString(pTo);

    // These two strings must live until the end of the function: the spans below point into them,
    // not into pFrom and pTo.
    const EkzString lFromFolder = FolderWithoutDrive(pFrom, lDrive);
    const EkzString lToFolder = FolderWithoutDrive(pTo, lDrive);
    EkzArray<Span> lFromNames;
    EkzArray<Span> lToNames;
    FolderNames(lFromFolder, lFromNames);
    FolderNames(lToFolder, lToNames);

    // From "/a/b/x.txt" to "/a/c/d/y.txt" the names are a, b and a, c, d. One is shared, so b
    // gives "../", then "c/d/" and "y.txt" follow.
    int lEqual = 0;
    while (lEqual < lFromNames.GetCount() && lEqual < lToNames.GetCount() &&
           NamesEqualNoCase(lFromFolder, lFromNames.GetAt(lEqual), lToFolder, lToNames.GetAt(lEqual)))
        ++lEqual;

    EkzString lResult;
    for (int i = lEqual; i < lFromNames.GetCount(); ++i)
        lResult += "../";
    for (int i = lEqual; i < lToNames.GetCount(); ++i)
    {
        const Span lName = lToNames.GetAt(i);
        lResult.Append(lToFolder.Buffer() + lName.mStart, lName.mLen);
        lResult += '/';
    }
    return lResult + GetFileName(pTo);
}

EkzString EkzPathUtils::GetRelativeFilePath(const char* pFrom, const char* pFile)
{
    pFile = EkzOrEmpty(pFile);
    EkzString lFolder = GetFolderName(pFile);
    if (lFolder.IsEmpty() && !IsSeparator(pFile[0]))
        lFolder = EkzGetCurrentWorkPath();
    // The added slash makes GetRelativePath see a folder with an empty file name, so only the
    // folder part comes back.
    const EkzString lRelative = GetRelativePath(pFrom, lFolder + "/");
    // A file in the same folder is its bare name, not a name under the root.
    if (lRelative.IsEmpty())
        return Clean(GetFileName(pFile));
    return Bind(lRelative, GetFileName(pFile), true);
}

EkzString EkzPathUtils::GenerateFileName(const char* pFolder, const char* pPrefix)
{
    EkzString lPath;
    FILE* lFile = EkzOpenTemporaryFile(pFolder, pPrefix, lPath);
    if (!lFile)
        return EkzString();
    // The file stays on disk after the close, which keeps its name taken; removing it is up to the
    // caller.
    std::fclose(lFile);
    return lPath;
}
