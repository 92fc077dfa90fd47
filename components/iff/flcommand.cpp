// Search paths for data files, commands and drivers, the work folder, and running commands.
#include "iff/flib.h"
#include "iff/internal/flform.h"
#include "iff/internal/flwindows.h"
#include "iff/flcommandline.h"

#include <fcntl.h>
#include <sys/stat.h>
#ifdef _WIN32
#include <direct.h>
#include <io.h>
#include <process.h>
#else
#include <unistd.h>
#endif
#ifndef _WIN32
#include <pthread.h>
#include <signal.h>
#include <sys/wait.h>
#endif

#ifdef FL_WINDOWS
#include <io.h>
#include <algorithm>
#include <map>
#include <mutex>
#endif

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

using namespace flimpl;

namespace
{
FLpath* sPath = nullptr;
FLpath* sCommandPath = nullptr;
bool sReorder = false;
std::string sFound;

// A command is only ever split into words: these characters would need a shell.
constexpr const char* kShellCharacters = ";!$*?`&(){}~\\\"'<>|";

#ifdef FL_WINDOWS
// Drive letters hold colons: Windows lists of folders are split at semicolons.
constexpr const char* kFolderSeparators = " \t;";
constexpr char kPathListSeparator = ';';

// "C:/..." or "C:\\..." or a network path.
bool IsAbsolute(const std::string& pPath)
{
    if (pPath.size() >= 2 && (pPath[0] == '/' || pPath[0] == '\\') && (pPath[1] == '/' || pPath[1] == '\\'))
        return true;
    return pPath.size() >= 3 && std::isalpha(static_cast<unsigned char>(pPath[0])) && pPath[1] == ':' &&
           (pPath[2] == '/' || pPath[2] == '\\');
}

// Windows has no inode numbers: a folder is known by its full name, in one case and one kind of
// separator.
uint32_t FolderKey(const char* pFolder, const struct stat&)
{
    char lFull[MAX_PATH * 4];
    const DWORD lLength = GetFullPathNameA(pFolder, sizeof(lFull), lFull, nullptr);
    const std::string lName = lLength > 0 && lLength < sizeof(lFull) ? std::string(lFull, lLength) : std::string(pFolder);
    uint32_t lHash = 2166136261u;
    char lPrevious = 0;
    for (char c : lName)
    {
        const char lUnit = c == '\\' ? '/' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (lUnit == '/' && lPrevious == '/')
            continue;
        lPrevious = lUnit;
        lHash = (lHash ^ static_cast<unsigned char>(lUnit)) * 16777619u;
    }
    return lHash ? lHash : 1u;
}
#else
constexpr const char* kFolderSeparators = " \t:";
constexpr char kPathListSeparator = ':';

bool IsAbsolute(const std::string& pPath)
{
    return !pPath.empty() && pPath[0] == '/';
}

uint32_t FolderKey(const char*, const struct stat& pStatus)
{
    return static_cast<uint32_t>(pStatus.st_ino) ? static_cast<uint32_t>(pStatus.st_ino) : 1u;
}
#endif

FLpath* NewPath(int32_t pFlags)
{
    FLpath* lPath = static_cast<FLpath*>(std::calloc(1, sizeof(FLpath)));
    if (!lPath)
    {
        SetError(FL_NOMEMORY);
        return nullptr;
    }
    FLinitlist(&lPath->folders);
    lPath->flags = pFlags;
    return lPath;
}

bool IsFolder(const std::string& pPath)
{
    struct stat lStatus;
    return stat(pPath.c_str(), &lStatus) == 0 && S_ISDIR(lStatus.st_mode);
}

// Adds the folders of a text, split at blanks, tabs and colons, each ending in one slash.
void AddFolders(FLpath* pPath, const char* pText)
{
    if (!pPath || !pText)
        return;
    const std::string lText(pText, strnlen(pText, 4095));
    size_t lStart = 0;
    while (lStart < lText.size())
    {
        const size_t lEnd = lText.find_first_of(kFolderSeparators, lStart);
        std::string lFolder = lText.substr(lStart, lEnd == std::string::npos ? std::string::npos : lEnd - lStart);
        lStart = lEnd == std::string::npos ? lText.size() : lEnd + 1;
        if (lFolder.empty())
            continue;
        if (lFolder.size() > 4096)
        {
            FLsetoserror(ENAMETOOLONG);
            continue;
        }
        while (lFolder.size() > 1 && lFolder.back() == '/')
            lFolder.pop_back();
        if (lFolder != "/")
            lFolder += '/';
        if (_FLnode* lNode = FLnewnode(lFolder.c_str(), 0, sizeof(_FLnode)))
            FLtailnode(&pPath->folders, lNode);
    }
}

void ReleaseUnlessOwned(FLpath* pPath)
{
    if (pPath && !(pPath->flags & 0x1))
        FLfreepath(pPath);
}

bool Accessible(const std::string& pPath, int pAccess)
{
    return access(pPath.c_str(), pAccess) == 0 && !IsFolder(pPath);
}

#ifdef FL_WINDOWS
// Any file may be started: the system decides by its content (with ".exe" added when missing).
bool Runs(const std::string& pPath)
{
    return Accessible(pPath, R_OK) || Accessible(pPath + ".exe", R_OK);
}
#else
bool Runs(const std::string& pPath)
{
    return access(pPath.c_str(), X_OK) == 0;
}
#endif

bool Unsearched(const char* pName)
{
    return IsAbsolute(pName) || pName[0] == '/' || std::strncmp(pName, "./", 2) == 0 || std::strncmp(pName, "..", 2) == 0;
}

// Splits the first 511 characters of a command at blanks and tabs; false when the command holds
// a shell character or no word.
bool SplitCommand(const char* pCommand, std::vector<std::string>& pWords)
{
    if (!pCommand)
        return false;
    const std::string lText(pCommand, strnlen(pCommand, 511));
    if (lText.find_first_of(kShellCharacters) != std::string::npos)
        return false;
    size_t lStart = 0;
    while (lStart < lText.size() && pWords.size() < 256)
    {
        const size_t lBegin = lText.find_first_not_of(" \t", lStart);
        if (lBegin == std::string::npos)
            break;
        const size_t lEnd = lText.find_first_of(" \t", lBegin);
        pWords.push_back(lText.substr(lBegin, lEnd == std::string::npos ? std::string::npos : lEnd - lBegin));
        lStart = lEnd == std::string::npos ? lText.size() : lEnd;
    }
    return !pWords.empty();
}

// In the child: only descriptor set-up has happened; nothing but exec runs here.
#ifndef FL_WINDOWS
[[noreturn]] void ExecChild(char* const* pArguments)
{
    execvp(pArguments[0], pArguments);
    _exit(127);
}
#endif

struct Arguments
{
    std::vector<std::string> words;
    std::vector<char*> pointers;
};

bool PrepareArguments(const char* pCommand, Arguments& pArguments)
{
    if (!SplitCommand(pCommand, pArguments.words))
    {
        SetError(FL_BADARGS);
        return false;
    }
    for (std::string& lWord : pArguments.words)
        pArguments.pointers.push_back(&lWord[0]);
    pArguments.pointers.push_back(nullptr);
    return true;
}
} // namespace

FLpath* FLbuildpath(const char* pText)
{
    FLpath* lPath = NewPath(0x1);
    AddFolders(lPath, pText);
    return lPath;
}

void FLaddpath(const char* pText)
{
    if (!sPath)
        sPath = NewPath(0);
    AddFolders(sPath, pText);
}

void FLsetpath(const char* pText)
{
    ReleaseUnlessOwned(sPath);
    sPath = NewPath(0);
    AddFolders(sPath, pText);
}

void FLswitchpath(FLpath* pPath)
{
    if (pPath != sPath)
        ReleaseUnlessOwned(sPath);
    sPath = pPath;
}

FLpath* FLswappath(FLpath* pPath)
{
    FLpath* lPrevious = sPath;
    sPath = pPath;
    return lPrevious;
}

void FLfreepath(FLpath* pPath)
{
    if (!pPath)
        return;
    if (pPath == sPath)
        sPath = nullptr;
    FLclearlist(&pPath->folders);
    std::free(pPath);
}

void FLsetreorder(int pOn) { sReorder = pOn != 0; }

int ACCESS(const char* pPath, int pMode) { return pPath ? access(pPath, pMode) : -1; }

const char* FLfindfile(const char* pName, const char* pMode)
{
    if (!pName || !pName[0])
    {
        SetError(FL_BADNAME);
        return nullptr;
    }
    if (!pMode || pMode[0] != 'r')
    {
        SetError(FL_BADARGS);
        return nullptr;
    }
    const int lAccess = pMode[1] == '+' ? (R_OK | W_OK) : R_OK;
    if (sPath && !Unsearched(pName))
    {
        bool lRefused = false;
        _FLlist& lFolders = sPath->folders;
        for (_FLnode* lNode = lFolders.head; lNode && lNode->next;)
        {
            _FLnode* lNext = lNode->next;
            if (lNode->type == 0)
            {
                // A folder is checked once: a missing one, a non-folder or a repeat is dropped.
                struct stat lStatus;
                bool lKeep = stat(lNode->name, &lStatus) == 0 && S_ISDIR(lStatus.st_mode);
                const uint32_t lInode = lKeep ? FolderKey(lNode->name, lStatus) : 0u;
                for (_FLnode* lOther = lFolders.head; lKeep && lOther != lNode; lOther = lOther->next)
                    lKeep = lOther->type != lInode;
                if (!lKeep)
                {
                    FLfreenode(lNode);
                    lNode = lNext;
                    continue;
                }
                lNode->type = lInode;
            }
            errno = 0;
            if (Accessible(std::string(lNode->name) + pName, lAccess))
            {
                FLsetoserror(0);
                if (sReorder && lNode != lFolders.head)
                {
                    FLdelnode(lNode);
                    FLheadnode(&lFolders, lNode);
                }
                return lNode->name;
            }
            lRefused = lRefused || errno == EPERM;
            lNode = lNext;
        }
        if (lRefused)
            FLsetoserror(EPERM);
        else
            FLsetoserror(errno ? errno : ENOENT);
        return nullptr;
    }
    errno = 0;
    if (Accessible(pName, lAccess))
    {
        FLsetoserror(0);
        return "";
    }
    FLsetoserror(errno ? errno : EISDIR);
    return nullptr;
}

const char* FLfindcmd(const char* pCommand)
{
    if (!pCommand)
        return nullptr;
    const std::string lText(pCommand, strnlen(pCommand, 511));
    const size_t lBegin = lText.find_first_not_of(" \t");
    if (lBegin == std::string::npos)
        return nullptr;
    const std::string lWord = lText.substr(lBegin, lText.find_first_of(" \t", lBegin) - lBegin);
    if (lWord.find('/') != std::string::npos)
    {
        // A named path is taken as it stands, but only an absolute one.
        if (!IsAbsolute(lWord) || !Runs(lWord) || IsFolder(lWord))
            return nullptr;
        sFound.clear();
        return sFound.c_str();
    }
    if (!sCommandPath)
    {
        sCommandPath = NewPath(0x1);
        if (!sCommandPath)
            return nullptr;
        // Only absolute folders: an empty or relative entry would search the working folder.
        const char* lPath = std::getenv("PATH");
        std::string lAbsolute;
        const std::string lText2 = lPath ? lPath : "";
        size_t lStart = 0;
        while (lStart <= lText2.size())
        {
            const size_t lEnd = lText2.find(kPathListSeparator, lStart);
            const std::string lEntry = lText2.substr(lStart, lEnd == std::string::npos ? std::string::npos : lEnd - lStart);
            if (IsAbsolute(lEntry))
                lAbsolute += lEntry + kPathListSeparator;
            if (lEnd == std::string::npos)
                break;
            lStart = lEnd + 1;
        }
        AddFolders(sCommandPath, lAbsolute.c_str());
    }
    FLpath* lPrevious = FLswappath(sCommandPath);
    const char* lFolder = FLfindfile(lWord.c_str(), "r");
#ifdef FL_WINDOWS
    // The system adds ".exe" to a program named without it.
    if (!lFolder)
        lFolder = FLfindfile((lWord + ".exe").c_str(), "r");
#endif
    FLswappath(lPrevious);
    if (!lFolder || !Runs(std::string(lFolder) + lWord))
        return nullptr;
    return lFolder;
}

void FLmakepath(char* pBuffer, const char* pName)
{
    if (!pBuffer)
        return;
    const std::string lName = pName ? pName : "";
    const char* lHome = std::getenv("HOME");
    const char* lFlib = std::getenv("FLIB");
    const char* lLib = std::getenv("FLIBDATA");
    const std::string lHomeText = lHome ? lHome : "";
    const std::string lWork = FLgetwork(nullptr);
    const std::string lList[] = {lHomeText + "/.flib/" + lName,
                                 lHomeText + "/.fldata/" + lName,
                                 lWork + "/flib/" + lName,
                                 lWork + "/fldata/" + lName,
                                 std::string(lFlib ? lFlib : "") + "/" + lName,
                                 std::string(lLib ? lLib : "") + "/" + lName,
                                 "/usr/lib/flib/" + lName,
                                 "/usr/lib/fldata/" + lName,
                                 "/usr/local/flib/lib/" + lName,
                                 "/usr/local/fldata/lib/" + lName};
    // No working folder and no relative folder: a driver is never picked up from where we stand.
    std::string lText;
    for (const std::string& lFolder : lList)
    {
        if (!IsAbsolute(lFolder))
            continue;
        if (!lText.empty())
            lText += ' ';
        lText += lFolder;
    }
    if (lText.size() > FL_MAXNAME)
        lText.resize(FL_MAXNAME);
    std::memcpy(pBuffer, lText.c_str(), lText.size() + 1);
}

const char* FLfinddriver(const char* pName)
{
    if (!pName || !pName[0])
        return nullptr;
    char lBuffer[FL_MAXNAME + 1];
    FLmakepath(lBuffer, "drivers");
    FLpath* lPath = FLbuildpath(lBuffer);
    if (!lPath)
        return nullptr;
    FLpath* lPrevious = FLswappath(lPath);
    const char* lFolder = FLfindfile(pName, "r");
    const bool lRuns = lFolder && Runs(std::string(lFolder) + pName);
    sFound = lRuns ? lFolder : "";
    FLswappath(lPrevious);
    FLfreepath(lPath);
    return lRuns ? sFound.c_str() : nullptr;
}

void FLsetwork(const char* pWork, const char* pProject)
{
#ifdef FL_WINDOWS
    // Through the C library, whose copy of the environment getenv reads; it sets the system's too.
    if (pWork)
        _putenv_s("GRAPH", pWork);
    if (pProject)
        _putenv_s("PROJ", pProject);
#else
    if (pWork)
        setenv("GRAPH", pWork, 1);
    if (pProject)
        setenv("PROJ", pProject, 1);
#endif
}

const char* FLgetwork(const char** pProject)
{
    // Taken from the environment each time, so that FLsetwork is seen at once.
    static std::string sWork;
    static std::string sProject;
    const char* lWork = std::getenv("GRAPH");
    sWork = lWork ? lWork : "/usr/users/graph";
    if (pProject)
    {
        const char* lProject = std::getenv("PROJ");
        sProject = lProject ? lProject : ".";
        *pProject = sProject.c_str();
    }
    return sWork.c_str();
}

int FLfdwrite(int pDescriptor, const void* pBytes, int pCount)
{
    const char* lBytes = static_cast<const char*>(pBytes);
    int lDone = 0;
    while (lDone < pCount)
    {
        const ssize_t lWritten = write(pDescriptor, lBytes + lDone, static_cast<size_t>(pCount - lDone));
        if (lWritten < 0 && errno == EINTR)
            continue;
        if (lWritten <= 0)
        {
            FLsetoserror(errno ? errno : EIO);
            break;
        }
        lDone += static_cast<int>(lWritten);
    }
    return lDone;
}

void FLcatchsigcld(int) {}

#ifndef FL_WINDOWS
int FLexec(const char* pCommand)
{
    Arguments lArguments;
    if (!PrepareArguments(pCommand, lArguments))
        return FL_BADARGS;
    execvp(lArguments.pointers[0], lArguments.pointers.data());
    FLsetoserror(errno ? errno : ENOENT);
    return FL_SYSTEM;
}

int FLspawn(const char* pCommand, int)
{
    Arguments lArguments;
    if (!PrepareArguments(pCommand, lArguments))
        return -1;
    const pid_t lChild = fork();
    if (lChild == 0)
        ExecChild(lArguments.pointers.data());
    if (lChild < 0)
    {
        FLsetoserror(errno ? errno : EAGAIN);
        return -1;
    }
    return static_cast<int>(lChild);
}

int FLsystem(const char* pCommand)
{
    const int lChild = FLspawn(pCommand, 0);
    if (lChild < 0)
        return -1;
    int lStatus = 0;
    while (waitpid(lChild, &lStatus, 0) < 0)
    {
        if (errno != EINTR)
            return FLsetoserror(errno), -1;
    }
    return lStatus;
}

#endif

namespace
{
int Close(_FLfile* pFile) { return FLclose(pFile); }
int Close(_FLfile8* pFile) { return FLclose8(pFile); }
#ifndef FL_WINDOWS
_FLfile* Reopen(const char* pName, const char* pMode, _FLfile* pFile) { return FLreopen(pName, pMode, pFile); }
_FLfile8* Reopen(const char* pName, const char* pMode, _FLfile8* pFile) { return FLreopen8(pName, pMode, pFile); }
_FLfile* Open(const char* pName, const char* pMode, _FLfile*) { return FLopen(pName, pMode); }
_FLfile8* Open(const char* pName, const char* pMode, _FLfile8*) { return FLopen8(pName, pMode); }
#endif

// A mode of 'r' or 'w' and a command that runs by argument list and is found along PATH; a
// refusal closes the given record and starts nothing.
template <class F>
bool Admit(const char* pCommand, const char* pMode, Arguments& pArguments, F* pFile)
{
    int lRefusal = 0;
    if (!pMode || (pMode[0] != 'r' && pMode[0] != 'w'))
        lRefusal = SetError(FL_BADARGS);
    else if (!PrepareArguments(pCommand, pArguments))
        lRefusal = FL_BADARGS;
    else if (!FLfindcmd(pCommand))
        lRefusal = SetError(FL_NOCOMMAND);
    if (lRefusal == 0)
        return true;
    if (pFile)
        Close(pFile);
    SetError(lRefusal);
    return false;
}

#ifndef FL_WINDOWS
// A pipe to or from a command, without a shell: in 'r' modes the caller reads the command's
// output, in 'w' modes what the caller writes is the command's input. The command is waited for
// when the file is closed.
// A given record is reused for the pipe (its content is not connected); a failure closes it.
template <class F>
F* Popen(const char* pCommand, const char* pMode, F* pFile)
{
    Arguments lArguments;
    if (!Admit(pCommand, pMode, lArguments, pFile))
        return nullptr;
    int lPipe[2];
    if (pipe2(lPipe, O_CLOEXEC) != 0)
    {
        FLsetoserror(errno);
        return nullptr;
    }
    const bool lReading = pMode[0] == 'r';
    const int lKept = lReading ? lPipe[0] : lPipe[1];
    const int lGiven = lReading ? lPipe[1] : lPipe[0];
    const pid_t lChild = fork();
    if (lChild == 0)
    {
        // Descriptor set-up and exec only: the parent may run threads.
        if (dup2(lGiven, lReading ? 1 : 0) < 0)
            _exit(127);
        ExecChild(lArguments.pointers.data());
    }
    close(lGiven);
    if (lChild < 0)
    {
        const int lError = errno ? errno : EAGAIN;
        close(lKept);
        if (pFile)
            Close(pFile);
        FLsetoserror(lError);
        return nullptr;
    }
    // The record opens the kept end by its descriptor name, as any other stream; it keeps the
    // name of the file it was, or takes the command's.
    const std::string lResultName = pFile && pFile->node.name ? pFile->node.name : pCommand;
    const std::string lName = "/dev/fd/" + std::to_string(lKept);
    F* lFile = pFile ? Reopen(lName.c_str(), lReading ? "r" : "w", pFile) : Open(lName.c_str(), lReading ? "r" : "w", pFile);
    const int lError = FLerror();
    close(lKept);
    if (!lFile)
    {
        int lStatus = 0;
        while (waitpid(lChild, &lStatus, 0) < 0 && errno == EINTR)
        {
        }
        SetError(lError ? lError : FL_SYSTEM);
        return nullptr;
    }
    FLrenamenode(&lFile->node, lResultName.c_str());
    lFile->pid = static_cast<int32_t>(lChild);
    return lFile;
}
#else
// The Windows form follows with the filter connection.
template <class F>
F* Popen(const char* pCommand, const char* pMode, F* pFile);
#endif
} // namespace

_FLfile* FLpopen(const char* pCommand, const char* pMode) { return Popen<_FLfile>(pCommand, pMode, nullptr); }
_FLfile8* FLpopen8(const char* pCommand, const char* pMode) { return Popen<_FLfile8>(pCommand, pMode, nullptr); }
_FLfile* FLpfilter(const char* pCommand, const char* pMode, _FLfile* pFile) { return Popen(pCommand, pMode, pFile); }
_FLfile8* FLpfilter8(const char* pCommand, const char* pMode, _FLfile8* pFile) { return Popen(pCommand, pMode, pFile); }

namespace
{
size_t Read(_FLfile* pFile, void* pBuffer, size_t pCount) { return FLread(pFile, pBuffer, pCount); }
size_t Read(_FLfile8* pFile, void* pBuffer, size_t pCount) { return FLread8(pFile, pBuffer, pCount); }
} // namespace

#ifndef FL_WINDOWS
namespace
{

void CloseBoth(int* pPipe)
{
    for (int i = 0; i < 2; ++i)
    {
        if (pPipe[i] >= 0)
            close(pPipe[i]);
        pPipe[i] = -1;
    }
}

// Writes its own copy of the content into the pipe and closes it. A command that stops reading
// early ends the feed: the broken pipe is an error here, not a signal to the process.
void Feed(std::string pContent, int pDescriptor)
{
    sigset_t lPipeSignal;
    sigemptyset(&lPipeSignal);
    sigaddset(&lPipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &lPipeSignal, nullptr);
    size_t lDone = 0;
    while (lDone < pContent.size())
    {
        const ssize_t lWritten = write(pDescriptor, pContent.data() + lDone, pContent.size() - lDone);
        if (lWritten < 0 && errno == EINTR)
            continue;
        if (lWritten <= 0)
            break;
        lDone += static_cast<size_t>(lWritten);
    }
    close(pDescriptor);
    // A signal raised by a write of this thread stays with this thread; take it away.
    const timespec lNoWait = {0, 0};
    while (sigtimedwait(&lPipeSignal, nullptr, &lNoWait) > 0)
    {
    }
}

// The file's content for a command to read: a regular file's descriptor from its start, or else
// a copy of what remains from its position, fed by a thread (the record is reused for the pipe,
// so the feeder cannot read it later).
template <class F>
bool TakeInput(F* pFile, int& pDescriptor, std::string& pContent, bool& pFeed)
{
    pDescriptor = -1;
    pFeed = false;
    FILE* lStream = static_cast<FILE*>(pFile->stream);
    if (lStream && !pFile->copyto && !(pFile->root.flags & FL_MEMORY))
    {
        struct stat lStatus;
        const int lOwn = fileno(lStream);
        if (lOwn >= 0 && fstat(lOwn, &lStatus) == 0 && S_ISREG(lStatus.st_mode))
        {
            pDescriptor = fcntl(lOwn, F_DUPFD_CLOEXEC, 3);
            if (pDescriptor < 0 || lseek(pDescriptor, 0, SEEK_SET) != 0)
                return false;
            return true;
        }
    }
    char lBlock[4096];
    for (;;)
    {
        const size_t lGot = Read(pFile, lBlock, sizeof(lBlock));
        if (lGot == 0)
            break;
        pContent.append(lBlock, lGot);
    }
    pFeed = true;
    return true;
}

// Where the command's output goes: the descriptor of the file, or of the stream a local copy
// stands for (which the record then forgets, so that closing it writes nothing after the
// command's output).
template <class F>
int TakeOutput(F* pFile)
{
    FILE* lTarget = pFile->copyto ? pFile->copyto : static_cast<FILE*>(pFile->stream);
    if (!lTarget || (pFile->root.flags & FL_MEMORY))
        return -1;
    fflush(lTarget);
    const int lDescriptor = fcntl(fileno(lTarget), F_DUPFD_CLOEXEC, 3);
    if (pFile->copyto && lDescriptor >= 0)
    {
        if (fileno(pFile->copyto) > 2)
            fclose(pFile->copyto);
        pFile->copyto = nullptr;
    }
    return lDescriptor;
}

// Connects a file to a command run by argument list: in 'r' modes the caller reads the command's
// output computed from the file's content, in 'w' modes what the caller writes goes through the
// command into the file. The record is reused for the pipe; the command is waited for at close.
template <class F>
F* Filter(const char* pCommand, const char* pMode, F* pFile)
{
    if (!pFile)
        return Popen<F>(pCommand, pMode, nullptr);
    Arguments lArguments;
    if (!Admit(pCommand, pMode, lArguments, pFile))
        return nullptr;
    const bool lReading = pMode[0] == 'r';
    const std::string lResultName = pFile->node.name ? pFile->node.name : pCommand;
    int lConnected = -1;
    std::string lContent;
    bool lFeed = false;
    int lFeedPipe[2] = {-1, -1};
    int lPipe[2] = {-1, -1};
    bool lOk = lReading ? TakeInput(pFile, lConnected, lContent, lFeed) : (lConnected = TakeOutput(pFile)) >= 0;
    if (lOk && lFeed)
    {
        lOk = pipe2(lFeedPipe, O_CLOEXEC) == 0;
        lConnected = lFeedPipe[0];
    }
    lOk = lOk && pipe2(lPipe, O_CLOEXEC) == 0;
    const int lError = errno ? errno : EIO;
    const auto Fail = [&](int pError) -> F* {
        if (lFeedPipe[0] < 0 && lConnected >= 0)
            close(lConnected);
        CloseBoth(lFeedPipe);
        CloseBoth(lPipe);
        Close(pFile);
        FLsetoserror(pError);
        SetError(FL_SYSTEM);
        return nullptr;
    };
    if (!lOk)
        return Fail(lError);
    const int lKept = lReading ? lPipe[0] : lPipe[1];
    const int lGiven = lReading ? lPipe[1] : lPipe[0];
    F* lFile = pFile;
    if (!lReading)
    {
        // The record goes over to the pipe before the command runs, so nothing of the file's old
        // stream is written after the command's output.
        const std::string lName = "/dev/fd/" + std::to_string(lKept);
        lFile = Reopen(lName.c_str(), "w", pFile);
        if (!lFile)
        {
            const int lReopenError = FLerror();
            close(lConnected);
            CloseBoth(lPipe);
            SetError(lReopenError ? lReopenError : FL_SYSTEM);
            return nullptr;
        }
    }
    const pid_t lChild = fork();
    if (lChild == 0)
    {
        // Descriptor set-up and exec only: the parent runs threads.
        if (dup2(lReading ? lConnected : lGiven, 0) < 0 || dup2(lReading ? lGiven : lConnected, 1) < 0)
            _exit(127);
        ExecChild(lArguments.pointers.data());
    }
    const int lForkError = errno ? errno : EAGAIN;
    close(lGiven);
    if (lReading && lFeed)
        close(lFeedPipe[0]);
    else
        close(lConnected);
    lFeedPipe[0] = -1;
    if (lChild < 0)
    {
        if (lFeedPipe[1] >= 0)
            close(lFeedPipe[1]);
        close(lKept);
        Close(lFile);
        FLsetoserror(lForkError);
        SetError(FL_SYSTEM);
        return nullptr;
    }
    if (lFeed)
    {
        try
        {
            std::thread(Feed, std::move(lContent), lFeedPipe[1]).detach();
        }
        catch (const std::system_error&)
        {
            close(lFeedPipe[1]);
        }
    }
    if (lReading)
    {
        const std::string lName = "/dev/fd/" + std::to_string(lKept);
        lFile = Reopen(lName.c_str(), "r", pFile);
        close(lKept);
        if (!lFile)
        {
            const int lReopenError = FLerror();
            int lStatus = 0;
            while (waitpid(lChild, &lStatus, 0) < 0 && errno == EINTR)
            {
            }
            SetError(lReopenError ? lReopenError : FL_SYSTEM);
            return nullptr;
        }
    }
    else
        close(lKept);
    FLrenamenode(&lFile->node, lResultName.c_str());
    lFile->pid = static_cast<int32_t>(lChild);
    return lFile;
}
} // namespace
#else
namespace
{
int Seek(_FLfile* pFile) { return FLseek(pFile, 0, 0); }
int Seek(_FLfile8* pFile) { return FLseek8(pFile, 0, 0); }
_FLfile* OpenOn(int pDescriptor, const char* pName, const char* pMode, _FLfile* pFile)
{
    return pFile ? FLfdreopen(pDescriptor, nullptr, pMode, pFile) : FLfdopen(pDescriptor, pName, pMode);
}
_FLfile8* OpenOn(int pDescriptor, const char* pName, const char* pMode, _FLfile8* pFile)
{
    return pFile ? FLfdreopen8(pDescriptor, nullptr, pMode, pFile) : FLfdopen8(pDescriptor, pName, pMode);
}
LPTHREAD_START_ROUTINE CollectorOf(_FLfile*) { return filterCollectorThread; }
LPTHREAD_START_ROUTINE CollectorOf(_FLfile8*) { return filterCollectorThread8; }

// What closing a connected record waits for: the command's process and the collector thread.
// The record's pid is the number of its entry here, as a handle does not fit it.
struct Connection
{
    HANDLE process = nullptr;
    HANDLE collector = nullptr;
};
std::mutex sConnectionsLock;
std::map<int32_t, Connection> sConnections;
int32_t sLastConnection = 0;

int32_t Register(HANDLE pProcess, HANDLE pCollector)
{
    std::lock_guard<std::mutex> lLock(sConnectionsLock);
    do
        sLastConnection = sLastConnection == INT32_MAX ? 1 : sLastConnection + 1;
    while (sConnections.count(sLastConnection));
    sConnections[sLastConnection] = Connection{pProcess, pCollector};
    return sLastConnection;
}

void CloseHandleOnce(HANDLE& pHandle)
{
    if (pHandle && pHandle != INVALID_HANDLE_VALUE)
        CloseHandle(pHandle);
    pHandle = INVALID_HANDLE_VALUE;
}

// A system failure: the cause in the operating-system number, error 40, and a given record closed.
template <class F>
F* Failed(DWORD pCause, F* pFile)
{
    if (pFile)
        Close(pFile);
    FLsetoserror(static_cast<int>(pCause ? pCause : 1));
    SetError(FL_SYSTEM);
    return nullptr;
}

// A pipe whose ends are inheritable except the one this process keeps.
bool MakePipe(HANDLE& pRead, HANDLE& pWrite, bool pKeepRead)
{
    SECURITY_ATTRIBUTES lInherited = {sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    pRead = pWrite = INVALID_HANDLE_VALUE;
    if (!CreatePipe(&pRead, &pWrite, &lInherited, 0))
        return false;
    if (SetHandleInformation(pKeepRead ? pRead : pWrite, HANDLE_FLAG_INHERIT, 0))
        return true;
    const DWORD lCause = GetLastError();
    CloseHandleOnce(pRead);
    CloseHandleOnce(pWrite);
    SetLastError(lCause);
    return false;
}

// The words as one command line, each quoted by the Windows rules, so that no interpreter sees
// it; the program is the one found along the search path. A hidden process with the given
// standard input and output and our standard error; none when it cannot start.
HANDLE StartProcess(const char* pCommand, const Arguments& pArguments, HANDLE pInput, HANDLE pOutput)
{
    std::vector<std::wstring> lWide;
    const char* lFolder = FLfindcmd(pCommand);
    for (size_t i = 0; i < pArguments.words.size(); ++i)
    {
        const std::string lWord = i == 0 && lFolder ? lFolder + pArguments.words[i] : pArguments.words[i];
        const int lUnits = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, lWord.data(), static_cast<int>(lWord.size()), nullptr, 0);
        std::wstring lText(static_cast<size_t>(lUnits > 0 ? lUnits : 0), L'\0');
        if (lUnits <= 0 || MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, lWord.data(), static_cast<int>(lWord.size()), &lText[0], lUnits) != lUnits)
        {
            SetLastError(ERROR_NO_UNICODE_TRANSLATION);
            return nullptr;
        }
        lWide.push_back(lText);
    }
    std::wstring lLine = FLcommandline(lWide);
    STARTUPINFOW lStart = {};
    lStart.cb = sizeof(lStart);
    lStart.dwFlags = STARTF_USESTDHANDLES | STARTF_USESHOWWINDOW;
    lStart.wShowWindow = SW_HIDE;
    lStart.hStdInput = pInput;
    lStart.hStdOutput = pOutput;
    lStart.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION lStarted = {};
    if (!CreateProcessW(nullptr, &lLine[0], nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr, &lStart, &lStarted))
        return nullptr;
    if (lStarted.hThread)
        CloseHandle(lStarted.hThread);
    return lStarted.hProcess;
}

// A descriptor that takes over a pipe end; the end is closed when none can be made.
int DescriptorOf(HANDLE& pEnd, bool pReading)
{
    const int lDescriptor = _open_osfhandle(reinterpret_cast<std::intptr_t>(pEnd), (pReading ? _O_RDONLY : _O_WRONLY) | _O_BINARY);
    if (lDescriptor < 0)
        CloseHandleOnce(pEnd);
    pEnd = INVALID_HANDLE_VALUE;
    return lDescriptor;
}

void Finish(HANDLE pProcess)
{
    WaitForSingleObject(pProcess, INFINITE);
    CloseHandle(pProcess);
}

// The caller's pipe end made a record: the given one reused, or a new one named after the command.
template <class F>
F* Connect(HANDLE& pKept, bool pReading, const char* pName, F* pFile, HANDLE pProcess, HANDLE pCollector)
{
    const std::string lName = pName;
    const int lDescriptor = DescriptorOf(pKept, pReading);
    F* lFile = lDescriptor < 0 ? Failed<F>(ERROR_INVALID_HANDLE, pFile) : OpenOn(lDescriptor, lName.c_str(), pReading ? "r" : "w", pFile);
    if (!lFile)
    {
        const int lError = FLerror();
        Finish(pProcess);
        SetError(lError ? lError : FL_SYSTEM);
        return nullptr;
    }
    FLrenamenode(&lFile->node, lName.c_str());
    lFile->pid = Register(pProcess, pCollector);
    return lFile;
}

struct Feed
{
    HANDLE pipe;
    std::string content;
};

// Writes its own copy of the content into the command's input in blocks of 512 bytes; a command
// that stops reading early ends the feed.
DWORD WINAPI FeedThread(LPVOID pFeed)
{
    Feed* lFeed = static_cast<Feed*>(pFeed);
    size_t lDone = 0;
    while (lDone < lFeed->content.size())
    {
        DWORD lWritten = 0;
        const DWORD lCount = static_cast<DWORD>(std::min<size_t>(512, lFeed->content.size() - lDone));
        if (!WriteFile(lFeed->pipe, lFeed->content.data() + lDone, lCount, &lWritten, nullptr) || lWritten == 0)
            break;
        lDone += lWritten;
    }
    CloseHandle(lFeed->pipe);
    delete lFeed;
    return 0;
}

// The file's content for the command: a regular file from its start, a stream or an image from
// its position, read before the record goes over to the pipe.
template <class F>
std::string ContentOf(F* pFile)
{
    if (!(pFile->root.flags & FL_STREAM))
        Seek(pFile);
    std::string lContent;
    char lBlock[4096];
    for (;;)
    {
        const size_t lGot = Read(pFile, lBlock, sizeof(lBlock));
        if (lGot == 0)
            break;
        lContent.append(lBlock, lGot);
    }
    return lContent;
}

// The record the collector writes into: its own, on a duplicate of the descriptor of the file
// (or of the stream a local copy stands for, which the caller's record then forgets), so that
// it never shares the record the caller goes on with. None for a memory-backed file.
template <class F>
F* CollectorRecord(F* pFile, const char* pName)
{
    FILE* lTarget = pFile->copyto ? pFile->copyto : static_cast<FILE*>(pFile->stream);
    if (!lTarget || (pFile->root.flags & FL_MEMORY))
        return nullptr;
    fflush(lTarget);
    const int lDescriptor = _dup(fileno(lTarget));
    if (lDescriptor < 0)
        return nullptr;
    if (pFile->copyto)
    {
        if (fileno(pFile->copyto) > 2)
            fclose(pFile->copyto);
        pFile->copyto = nullptr;
    }
    F* lNone = nullptr;
    return OpenOn(lDescriptor, pName, "w", lNone);
}
} // namespace

namespace flimpl
{
void WaitConnection(int32_t pConnection)
{
    Connection lConnection;
    {
        std::lock_guard<std::mutex> lLock(sConnectionsLock);
        auto lFound = sConnections.find(pConnection);
        if (lFound == sConnections.end())
            return;
        lConnection = lFound->second;
        sConnections.erase(lFound);
    }
    if (lConnection.process)
        Finish(lConnection.process);
    if (lConnection.collector)
        Finish(lConnection.collector);
}
} // namespace flimpl

namespace
{
template <class F>
F* Popen(const char* pCommand, const char* pMode, F* pFile)
{
    Arguments lArguments;
    if (!Admit(pCommand, pMode, lArguments, pFile))
        return nullptr;
    const bool lReading = pMode[0] == 'r';
    const std::string lResultName = pFile && pFile->node.name ? pFile->node.name : pCommand;
    HANDLE lRead, lWrite;
    if (!MakePipe(lRead, lWrite, lReading))
        return Failed(GetLastError(), pFile);
    HANDLE& lKept = lReading ? lRead : lWrite;
    HANDLE& lGiven = lReading ? lWrite : lRead;
    const HANDLE lProcess = StartProcess(pCommand, lArguments, lReading ? GetStdHandle(STD_INPUT_HANDLE) : lGiven,
                                         lReading ? lGiven : GetStdHandle(STD_OUTPUT_HANDLE));
    const DWORD lCause = GetLastError();
    CloseHandleOnce(lGiven);
    if (!lProcess)
    {
        CloseHandleOnce(lKept);
        return Failed(lCause, pFile);
    }
    return Connect(lKept, lReading, lResultName.c_str(), pFile, lProcess, nullptr);
}

template <class F>
F* Filter(const char* pCommand, const char* pMode, F* pFile)
{
    if (!pFile)
        return Popen<F>(pCommand, pMode, nullptr);
    Arguments lArguments;
    if (!Admit(pCommand, pMode, lArguments, pFile))
        return nullptr;
    const bool lReading = pMode[0] == 'r';
    const std::string lResultName = pFile->node.name ? pFile->node.name : pCommand;
    HANDLE lRead, lWrite;
    if (!MakePipe(lRead, lWrite, lReading))
        return Failed(GetLastError(), pFile);
    HANDLE& lKept = lReading ? lRead : lWrite;
    HANDLE& lGiven = lReading ? lWrite : lRead;
    // The far side: the feeder's pipe for the command's input, or the collector's for its output.
    HANDLE lFarRead, lFarWrite;
    if (!MakePipe(lFarRead, lFarWrite, !lReading))
    {
        const DWORD lCause = GetLastError();
        CloseHandleOnce(lRead);
        CloseHandleOnce(lWrite);
        return Failed(lCause, pFile);
    }
    HANDLE& lFarKept = lReading ? lFarWrite : lFarRead;
    HANDLE& lFarGiven = lReading ? lFarRead : lFarWrite;
    std::string lContent;
    F* lCollected = nullptr;
    F* lFile = pFile;
    if (lReading)
        lContent = ContentOf(pFile);
    else
    {
        lCollected = CollectorRecord(pFile, lResultName.c_str());
        // The caller's record goes over to the pipe before the command runs, so nothing of the
        // file's old stream is written after the command's output.
        const int lDescriptor = lCollected ? DescriptorOf(lKept, false) : -1;
        lFile = lDescriptor < 0 ? nullptr : OpenOn(lDescriptor, lResultName.c_str(), "w", pFile);
        if (!lFile)
        {
            const int lError = FLerror();
            if (lCollected)
                Close(lCollected);
            else
                Close(pFile);
            CloseHandleOnce(lKept);
            CloseHandleOnce(lGiven);
            CloseHandleOnce(lFarRead);
            CloseHandleOnce(lFarWrite);
            FLsetoserror(lCollected ? FLoserror() : static_cast<int>(ERROR_INVALID_HANDLE));
            SetError(lError ? lError : FL_SYSTEM);
            return nullptr;
        }
    }
    const HANDLE lProcess = StartProcess(pCommand, lArguments, lReading ? lFarGiven : lGiven, lReading ? lGiven : lFarGiven);
    const DWORD lCause = GetLastError();
    CloseHandleOnce(lGiven);
    CloseHandleOnce(lFarGiven);
    if (!lProcess)
    {
        CloseHandleOnce(lKept);
        CloseHandleOnce(lFarKept);
        if (lCollected)
            Close(lCollected);
        return Failed(lCause, lFile);
    }
    if (lReading)
    {
        Feed* lFeed = new Feed{lFarKept, std::move(lContent)};
        lFarKept = INVALID_HANDLE_VALUE;
        if (const HANDLE lThread = CreateThread(nullptr, 0, FeedThread, lFeed, 0, nullptr))
            CloseHandle(lThread);
        else
        {
            CloseHandle(lFeed->pipe);
            delete lFeed;
        }
        return Connect(lKept, true, lResultName.c_str(), lFile, lProcess, nullptr);
    }
    auto* lConnection = new FLcollection<F>;
    lConnection->outputRead = lFarKept;
    lConnection->file = lCollected;
    lFarKept = INVALID_HANDLE_VALUE;
    const HANDLE lCollector = CreateThread(nullptr, 0, CollectorOf(lCollected), lConnection, 0, nullptr);
    if (!lCollector)
    {
        // Without a collector the command's output ends at once; the file keeps what it had.
        CloseHandle(lConnection->outputRead);
        Close(lCollected);
        delete lConnection;
    }
    FLrenamenode(&lFile->node, lResultName.c_str());
    lFile->pid = Register(lProcess, lCollector);
    return lFile;
}

// The command as a child with our standard handles; null when it did not start, with the error
// set (FL_BADARGS for a command line that does not split).
HANDLE StartWithOurHandles(const char* pCommand)
{
    Arguments lArguments;
    if (!PrepareArguments(pCommand, lArguments))
        return nullptr;
    const HANDLE lProcess =
        StartProcess(pCommand, lArguments, GetStdHandle(STD_INPUT_HANDLE), GetStdHandle(STD_OUTPUT_HANDLE));
    if (!lProcess)
    {
        FLsetoserror(static_cast<int>(GetLastError() ? GetLastError() : ERROR_FILE_NOT_FOUND));
        SetError(FL_SYSTEM);
    }
    return lProcess;
}
} // namespace

// No program replaces a Windows process: FLexec runs the command as a child with our standard
// handles and ends this process with its exit code.
int FLexec(const char* pCommand)
{
    const HANDLE lProcess = StartWithOurHandles(pCommand);
    if (!lProcess)
        return gError;
    DWORD lCode = 0;
    WaitForSingleObject(lProcess, INFINITE);
    GetExitCodeProcess(lProcess, &lCode);
    CloseHandle(lProcess);
    std::fflush(nullptr);
    _exit(static_cast<int>(lCode));
}

int FLspawn(const char* pCommand, int)
{
    const HANDLE lProcess = StartWithOurHandles(pCommand);
    if (!lProcess)
        return -1;
    const int lId = static_cast<int>(GetProcessId(lProcess));
    CloseHandle(lProcess);
    return lId;
}

// The command's exit code (a Windows process has no other wait status); -1 when it did not start.
int FLsystem(const char* pCommand)
{
    const HANDLE lProcess = StartWithOurHandles(pCommand);
    if (!lProcess)
        return -1;
    DWORD lCode = 0;
    const bool lDone = WaitForSingleObject(lProcess, INFINITE) == WAIT_OBJECT_0 && GetExitCodeProcess(lProcess, &lCode);
    CloseHandle(lProcess);
    return lDone ? static_cast<int>(lCode) : -1;
}
#endif

_FLfile* FLfilter(const char* pCommand, const char* pMode, _FLfile* pFile) { return Filter(pCommand, pMode, pFile); }
_FLfile8* FLfilter8(const char* pCommand, const char* pMode, _FLfile8* pFile) { return Filter(pCommand, pMode, pFile); }
