// File-name utilities: base, extension and frame of a name, extension tests, temporary names.
#include "iff/flib.h"
#include "iff/internal/flform.h"

#include <sys/stat.h>
#ifdef _WIN32
#include <direct.h>
#include <io.h>
#include <process.h>
#else
#include <unistd.h>
#endif
#ifdef _WIN32
#include <windows.h>
#endif

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
// Tells whether the dot just before pAfter opens a frame part: a digit, a comma, or a minus with a
// digit must follow. So .12, .,5 and .-3 count, while .iff and .-x do not. A dot at the end of the
// name gives false, since pAfter then points at the terminator.
bool IsNumericDot(const char* pAfter)
{
    // The cast matters because isdigit is undefined for negative values, which a plain char above
    // 127 can be.
    const unsigned char lNext = static_cast<unsigned char>(pAfter[0]);
    if (std::isdigit(lNext) || lNext == ',')
        return true;
    return lNext == '-' && std::isdigit(static_cast<unsigned char>(pAfter[1]));
}

// Writes pLength characters and a terminator, so pOut needs pLength + 1 bytes. A null pOut is
// skipped, which lets callers of FLgetext leave out results they do not want.
void Put(char* pOut, const char* pFrom, size_t pLength)
{
    if (!pOut)
        return;
    std::memcpy(pOut, pFrom, pLength);
    pOut[pLength] = '\0';
}

// The private folder of this process's temporary names, made once.
const std::string& TemporaryFolder()
{
    static std::string sFolder;
    static bool sTried = false;
    if (!sTried)
    {
        // Set before the attempt, so a failure is final: later calls return the empty string. The
        // exit handlers also rely on it, as they call this function again only to read the name.
        sTried = true;
        const char* lBase = std::getenv("FLTMPDIR");
        if (!lBase || !*lBase)
            lBase = std::getenv("TMPDIR");
#ifdef _WIN32
        // The user's temporary folder, and a folder there under a name nobody has taken.
        char lSystem[MAX_PATH + 1];
        const DWORD lLength = GetTempPathA(sizeof(lSystem), lSystem);
        if ((!lBase || !*lBase) && lLength > 0 && lLength < sizeof(lSystem))
        {
            // The separator comes with the appended name, so the trailing one is cut here.
            if (lSystem[lLength - 1] == '\\')
                lSystem[lLength - 1] = '\0';
            lBase = lSystem;
        }
        if (!lBase || !*lBase)
            return sFolder;
        unsigned lSeed = static_cast<unsigned>(GetCurrentProcessId()) * 2654435761u ^ GetTickCount();
        for (int lTry = 0; lTry < 100 && sFolder.empty(); ++lTry)
        {
            lSeed = lSeed * 1103515245u + 12345u;
            char lName[16];
            // The shift comes before the mask: bits 8 to 31 of the seed make exactly six hex
            // digits, and the name fits its 16 bytes.
            std::snprintf(lName, sizeof(lName), "/fl-%06x", lSeed >> 8 & 0xffffff);
            const std::string lTemplate = std::string(lBase) + lName;
            if (lTemplate.size() >= FL_MAXNAME)
                break;
            // Only a name already taken is worth another try; other errors would just repeat.
            if (CreateDirectoryA(lTemplate.c_str(), nullptr))
                sFolder = lTemplate;
            else if (GetLastError() != ERROR_ALREADY_EXISTS)
                break;
        }
        if (!sFolder.empty())
            std::atexit([] { RemoveDirectoryA(TemporaryFolder().c_str()); });
#else
        if (!lBase || !*lBase)
            lBase = "/tmp";
        std::string lTemplate = std::string(lBase) + "/fl-XXXXXX";
        if (lTemplate.size() < FL_MAXNAME && mkdtemp(&lTemplate[0]))
        {
            sFolder = lTemplate;
            // The folder is removed at exit only if it is empty by then.
            std::atexit([] { rmdir(TemporaryFolder().c_str()); });
        }
#endif
    }
    return sFolder;
}
} // namespace

// Splits the part after the last slash. Both a.iff.12 and a.12.iff give base a, extension iff and
// frame 12. The results are emptied before pName is read, so pName must not share their storage; a
// null or overlong name leaves them empty.
char* FLgetext(const char* pName, char* pBase, char* pExtension, char* pFrame)
{
    Put(pBase, "", 0);
    Put(pExtension, "", 0);
    Put(pFrame, "", 0);
    if (!pName)
        return pBase;
    const char* lLast = std::strrchr(pName, '/');
    const char* lName = lLast ? lLast + 1 : pName;
    const size_t lLength = std::strlen(lName);
    if (lLength > FL_MAXNAME)
    {
        flimpl::SetError(FL_BADNAME);
        return pBase;
    }
    const char* lEnd = lName + lLength;
    // The frame runs from the first numeric dot; trailing numeric components are not the extension.
    const char* lFirstNumeric = nullptr;
    for (const char* lAt = lName; lAt < lEnd; ++lAt)
    {
        if (*lAt == '.' && IsNumericDot(lAt + 1))
        {
            lFirstNumeric = lAt;
            break;
        }
    }
    // Steps back over numeric parts at the end: for a.iff.1.2 the stem shrinks to a.iff.1, then to
    // a.iff, where the last dot is no longer numeric.
    const char* lStem = lEnd;
    while (true)
    {
        const char* lDot = nullptr;
        for (const char* lAt = lName; lAt < lStem; ++lAt)
            if (*lAt == '.')
                lDot = lAt;
        if (!lDot || !IsNumericDot(lDot + 1))
            break;
        lStem = lDot;
    }
    const char* lExtension = nullptr;
    for (const char* lAt = lName; lAt < lStem; ++lAt)
        if (*lAt == '.')
            lExtension = lAt;
    if (lExtension && lFirstNumeric && lExtension < lFirstNumeric)
    {
        // An extension before the frame, as in a.iff.12, ends at the frame.
        Put(pExtension, lExtension + 1, static_cast<size_t>(lFirstNumeric - lExtension - 1));
    }
    else if (lExtension)
    {
        // Here the frame comes first, and more numbers may follow the extension: a.12.iff.3 gives
        // iff, because the stem stops before .3.
        const char* lExtensionEnd = lStem;
        Put(pExtension, lExtension + 1, static_cast<size_t>(lExtensionEnd - lExtension - 1));
    }
    // The base ends at the frame or the extension, whichever starts first, or runs to the end when
    // there is neither.
    const char* lBaseEnd = lEnd;
    if (lFirstNumeric)
        lBaseEnd = lFirstNumeric;
    if (lExtension && lExtension < lBaseEnd)
        lBaseEnd = lExtension;
    Put(pBase, lName, static_cast<size_t>(lBaseEnd - lName));
    if (lFirstNumeric && pFrame)
    {
        // Only the first numeric part is the frame: a.1.2 gives 1.
        const char* lFrameEnd = lFirstNumeric + 1;
        while (lFrameEnd < lEnd && *lFrameEnd != '.')
            ++lFrameEnd;
        Put(pFrame, lFirstNumeric + 1, static_cast<size_t>(lFrameEnd - lFirstNumeric - 1));
    }
    return pBase;
}

// Looks at every dotted part, not just the last, so iff matches a.iff, a.iff.12 and a.iff,5 but
// not a.iffx. Pipe names never match.
int FLcheckext(const char* pName, const char* pExtension)
{
    if (!pName || !pExtension || pName[0] == '|' || std::strncmp(pName, "pipe:", 5) == 0)
        return 0;
    const size_t lLength = std::strlen(pExtension);
    for (const char* lDot = std::strchr(pName, '.'); lDot; lDot = std::strchr(lDot + 1, '.'))
    {
        if (std::strncmp(lDot + 1, pExtension, lLength) != 0)
            continue;
        // This stays inside the string, as the comparison above has matched all lLength characters
        // before it.
        const char lAfter = lDot[1 + lLength];
        if (lAfter == '\0' || lAfter == ',' || lAfter == '.')
            return 1;
    }
    return 0;
}

// Hands back a name for a file that does not exist yet. pBuffer needs FL_MAXNAME + 1 bytes and is
// left empty on failure, which is how LocalTemporary detects one.
void FLtmpname(char* pBuffer, const char* pPrefix)
{
    if (!pBuffer)
        return;
    pBuffer[0] = '\0';
    const std::string& lFolder = TemporaryFolder();
    const std::string lPrefix = pPrefix ? pPrefix : "";
    if (lFolder.empty())
    {
        flimpl::SetError(FL_SYSTEM);
        return;
    }
    std::string lTemplate = lFolder + "/" + lPrefix + "XXXXXX";
    if (lTemplate.size() > FL_MAXNAME)
    {
        flimpl::SetError(FL_BADNAME);
        return;
    }
    // The system picks the name by creating the file (0600); it is removed again so that the
    // caller can create it exclusively, and nobody else can, in a folder only we may write to.
    const int lDescriptor = mkstemp(&lTemplate[0]);
    if (lDescriptor < 0)
    {
        FLsetoserror(errno);
        return;
    }
    close(lDescriptor);
    unlink(lTemplate.c_str());
    std::memcpy(pBuffer, lTemplate.c_str(), lTemplate.size() + 1);
}
