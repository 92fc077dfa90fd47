/*
 * Gives one interface for opening, copying, moving, deleting and querying files, with the real
 * work done by a transport picked from the name. A File owns one transport, checks that it exists
 * and, for most operations, that it is closed, then forwards the call; results come back as Error
 * values whose code 0 means success. The factory asks registered transport factories first and
 * falls back to the local file system, which has a Windows and a POSIX branch. Free functions and
 * a C interface further down work by name, and a separate fileCopy reaches the system directly
 * instead of going through transports.
 */
#include "hx/Base/Utility/hxfile.h"

#include "hx/Base/Utility/hxtempfile.h"
#include "hx/Base/Utility/hxwindows.h"

#ifdef HX_WINDOWS
#include <windows.h>
#endif

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#ifdef _WIN32
#include <direct.h>
#include <io.h>
#include <process.h>
#else
#include <unistd.h>
#endif

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <random>
#include <string>

namespace hxOS
{
using hxString::CString;
using hxString::IString;
using hxUtil::Error;

namespace
{
// A default-built Error has code 0, which callers throughout test for as success, so this one
// value is returned wherever nothing went wrong.
const Error kNone;

// The result owns its bytes. In a call such as fopen(utf8(mPath).c_str(), ...) the temporary lives
// until the call has returned, but a pointer taken from it must not be kept longer.
std::string utf8(const IString& pText) { return std::string(pText.asUTF8()); }
IString fromUtf8(const char* pText) { return IString(pText, hxString::kUTF8); }

#ifndef HX_WINDOWS
const char* systemText(int pErrno)
{
    // strerror may give a null or empty text for a number it does not know, and the fallback keeps
    // the error message from being blank.
    const char* lText = std::strerror(pErrno);
    return lText && *lText ? lText : "unknown error";
}
#endif

Error notImplemented() { return Error(-1, "This function is not implemented."); }

// The C library mode text of a set of open flags.
std::string modeText(int pFlags)
{
    std::string lMode;
    if (pFlags & kOpenRead)
        lMode = "r";
    if (pFlags & kOpenWrite)
        lMode += "w";
    // Append assigns instead of adding, so it overrides whatever read or write put there: read
    // plus append gives "a+", not "ra+".
    if (pFlags & kOpenAppend)
        lMode = "a+";
    // The binary mark is left out only when the two lowest flag bits are exactly 01; with 00, 10
    // or 11 it is added. It matters on Windows, where text mode translates line ends and would
    // change the bytes and their count. POSIX systems ignore it.
    if ((pFlags & 3) != 1)
        lMode += "b";
    return lMode;
}

// Reduces errno to the codes of File::ErrMsgs: ENOENT becomes 18 (does not exist), EEXIST becomes
// 2 (exists), and everything else is a plain I/O problem, 4. Callers have to pass an errno saved
// before any other system call could change it.
Error openFailure(int pErrno) { return File::getError(pErrno == ENOENT ? 18 : (pErrno == EEXIST ? 2 : 4)); }

#ifdef HX_WINDOWS
// The name the system is given: the long form of the full path, which reaches past 260
// characters and holds any character.
std::wstring systemName(const IString& pPath)
{
    IString lFull;
    hxWin::longFullPath(pPath, lFull);
    return std::wstring(lFull.asWChar(), lFull.length());
}

std::wstring wide(const std::string& pText)
{
    // Widens byte by byte without decoding, which is right for ASCII only. The mode texts passed
    // here, such as "wxb", are ASCII; a path has to go through systemName instead.
    return std::wstring(pText.begin(), pText.end());
}

std::int64_t unixSeconds(const FILETIME& pTime)
{
    // FILETIME counts 100-nanosecond ticks from 1601, split into two 32-bit halves. The high half
    // is widened before the shift, since shifting a 32-bit value by 32 is undefined. Ten million
    // ticks make a second, and 11644473600 seconds lie between 1601 and 1970, so
    // 116444736000000000 ticks give 0. Fractions of a second are dropped.
    const std::uint64_t lTicks = (static_cast<std::uint64_t>(pTime.dwHighDateTime) << 32) | pTime.dwLowDateTime;
    return static_cast<std::int64_t>(lTicks / 10000000ull) - 11644473600ll;
}
#endif

IString withSeparator(const IString& pFolder, wchar_t pSeparator)
{
    IString lText(pFolder);
    // The length test comes first because an empty text has no last character to look at. "a"
    // becomes "a/", "a/" stays as it is, and an empty folder becomes the separator alone.
    if (lText.length() == 0 || lText[lText.length() - 1] != pSeparator)
        lText.append(IString(pSeparator));
    return lText;
}

// The folder new temporary entries of a transport go into.
IString tempLocation(const IString& pPath)
{
    const Filename lName(pPath);
    // A path with a folder part keeps its temporary entries in that folder; a bare name or an
    // empty path sends them to the system's temporary folder.
    if (lName.dirname().length() > 0)
        return lName.dirname();
    return getTempDirectory().path();
}

std::string randomLetters(int n)
{
    // One engine per thread, seeded at the thread's first call, so threads share no generator
    // state and need no lock. The bounds of the distribution are inclusive, so 0 to 24 yields the
    // letters 'a' to 'y'. Six letters give 25^6, about 244 million names.
    thread_local std::mt19937 tEngine{std::random_device{}()};
    std::uniform_int_distribution<int> lLetter(0, 24);
    std::string lText;
    for (int i = 0; i < n; ++i)
        lText += static_cast<char>('a' + lLetter(tEngine));
    return lText;
}

// Chooses the transport for a name. Factories are asked in the order they were registered and the
// first one that returns a transport wins, so an earlier registration hides a later one that
// accepts the same name. The local factory comes last because it accepts whatever name it gets.
class FileFactoryImpl : public FileFactory
{
public:
    File* getFile(const IString& pName) override
    {
        FileTransport* lTransport = getFileTransport(pName);
        // The caller owns the returned File, and the File in turn deletes the transport handed to
        // it here.
        return lTransport ? new File(lTransport) : nullptr;
    }
    FileTransport* getFileTransport(const IString& pName) override
    {
        for (FileTransportFactory* lFactory : mFactories)
            if (FileTransport* lTransport = lFactory->create(pName))
                return lTransport;
        return mLocal.create(pName);
    }
    // Only the pointer is stored and it is not deleted here, so the registered factory has to
    // outlive all lookups.
    void registerTransport(FileTransportFactory* pFactory) override { mFactories.push_back(pFactory); }

private:
    std::vector<FileTransportFactory*> mFactories;
    LocalFileTransportFactory mLocal;
};
} // namespace

// File::query calls this before it asks the transport. Transports depend on it: for a missing path
// the local one returns success without touching the status, and exists is false only because it
// was cleared here.
void FileStatus::reset()
{
    exists = isReadable = isWritable = isDirectory = isFile = isRemote = isCheckedout = false;
    size = creationDate = lastModification = 0;
    owner = CString();
    group = CString();
}

IOStream::~IOStream() = default;
FileTransport::~FileTransport() = default;
FileTransportFactory::~FileTransportFactory() = default;
FileFactory::~FileFactory() = default;

// Fallbacks for transports that cannot make temporary entries or whole folder chains. They fail
// with code -1, which lies outside the numbers of File::ErrMsgs, so a caller can tell a missing
// feature from a failed attempt.
Error FileTransport::openTemp(int) { return notImplemented(); }
Error FileTransport::makeTempDirectory() { return notImplemented(); }
Error FileTransport::makeDirectoryAll() { return notImplemented(); }
bool FileTransport::isSymbolicLink() const { return false; }

// Fills in placeholders and still reports failure. A File::query that asks for the owner therefore
// returns -1 on a transport without its own version, although the other status fields are already
// filled.
Error FileTransport::queryOwnerGroup(FileStatus& pStatus)
{
    pStatus.setOwner(CString("Unknown"));
    pStatus.setGroup(CString("Unknown"));
    return Error(-1, "This function still not supported.");
}

// Copies through the virtual open, read and write, so source and target may belong to different
// transports. Both must be closed on entry, and both are closed again when it returns. A folder is
// copied entry by entry through recreateDirStructure.
Error FileTransport::copyTo(FileTransport& pTarget)
{
    if (isOpen() || pTarget.isOpen())
        return File::getError(9);
    // Opening the target for writing would empty it, so copying a file onto itself would destroy
    // the content before the first read. The test compares full names as text.
    if (hxString::equal(getFullName(), pTarget.getFullName()))
        return File::getError(7);
    if (isDirectory())
    {
        Error lError = pTarget.makeDirectory();
        // Code 2 means the target is already there, which is accepted so that a folder can be
        // merged into an existing one. If the thing in the way is a file, recreateDirStructure
        // refuses it with code 10.
        if (lError.code() != 0 && lError.code() != 2)
            return lError;
        return recreateDirStructure(pTarget, false);
    }
    if (pTarget.open(kOpenWrite | kOpenIgnored).code() != 0)
        return File::getError(4);
    Error lOpen = open(kOpenRead | kOpenBinary);
    if (lOpen.code() != 0)
    {
        // The target was opened first, so it has to be closed again here before the source's error
        // is passed on.
        pTarget.close();
        return lOpen;
    }
    Error lFirst;
    char lBuffer[4096];
    for (;;)
    {
        std::size_t lRead = 0;
        const Error lReadError = read(lBuffer, sizeof(lBuffer), lRead);
        // Code 3, end of file, is not a failure and can come together with data, so the loop ends
        // only after that data is written. For a 5000-byte local file the first read gives 4096
        // bytes and code 0, the second gives 904 bytes and code 3. For exactly 4096 bytes the
        // second read gives 0 bytes and code 3, and the write is skipped.
        if (lReadError.code() != 0 && lReadError.code() != 3)
        {
            lFirst = lReadError;
            break;
        }
        std::size_t lWritten = 0;
        if (lRead > 0)
        {
            const Error lWriteError = pTarget.write(lBuffer, lRead, lWritten);
            if (lWriteError.code() != 0)
            {
                lFirst = lWriteError;
                break;
            }
        }
        if (lReadError.code() == 3)
            break;
    }
    // Both sides are closed whatever happened in the loop. The error that stopped the copy takes
    // priority over one from closing, since it is nearer to the cause.
    const Error lCloseSource = close();
    const Error lCloseTarget = pTarget.close();
    if (lFirst.code() != 0)
        return lFirst;
    if (lCloseSource.code() != 0)
        return lCloseSource;
    return lCloseTarget;
}

// The general move, for when no rename is possible: copy, then delete the source. The delete is
// reached only after a copy without errors, so a failed copy leaves the source where it was.
Error FileTransport::moveTo(FileTransport& pTarget)
{
    if (isOpen())
        return File::getError(9);
    if (hxString::equal(getFullName(), pTarget.getFullName()))
        return File::getError(7);
    Error lCopy = copyTo(pTarget);
    if (lCopy.code() != 0)
        return lCopy;
    return deleteSelf();
}

// Empties the folder, then deletes it. The entries are listed completely before the first one
// goes, so deleting does not disturb the listing.
Error FileTransport::recursiveDeleteSelf()
{
    const IString lFolder = withSeparator(getFullName(), getSeparator());
    std::vector<IString> lEntries;
    Error lError = readDir(lEntries, false);
    if (lError.code() != 0)
        return lError;
    for (const IString& lEntry : lEntries)
    {
        if (hxString::equal(lEntry, L".") || hxString::equal(lEntry, L".."))
            continue;
        File lChild(hxString::plus(lFolder, lEntry));
        // Going through File::deleteSelf decides anew for each entry: subfolders come back to this
        // function, while links and files are removed directly. Errors of single entries are not
        // collected; a leftover entry shows up when the local deleteSelf below fails with 13
        // because the folder is not empty.
        lChild.deleteSelf(kDeleteRecursing);
    }
    return deleteSelf();
}

// Copies the entries of one existing folder into another existing folder; subfolders recurse
// through File::copyTo. A failing entry does not stop the rest, and the first error is the one
// returned, so an error can mean a partly filled target. With pMove, each source entry is deleted
// right after its own copy succeeded.
Error FileTransport::recreateDirStructure(FileTransport& pTarget, bool pMove)
{
    if (!isDirectory() || !pTarget.isDirectory())
        return File::getError(10);
    std::vector<IString> lEntries;
    Error lError = readDir(lEntries, false);
    if (lError.code() != 0)
        return lError;
    const IString lSourceFolder = withSeparator(getFullName(), getSeparator());
    const IString lTargetFolder = withSeparator(pTarget.getFullName(), pTarget.getSeparator());
    Error lFirst;
    for (const IString& lEntry : lEntries)
    {
        // Directory listings include the folder itself and its parent. Following them would
        // recurse without end or leave the tree.
        if (hxString::equal(lEntry, L".") || hxString::equal(lEntry, L".."))
            continue;
        IString lDestination = hxString::plus(lTargetFolder, lEntry);
        // An entry name may end in the source's separator. When the two transports use different
        // ones, that last character is exchanged: with '/' at the source and '\' at the target,
        // "out\sub/" becomes "out\sub\". Separators further inside the text are left alone.
        if (getSeparator() != pTarget.getSeparator() && lDestination.length() > 0 &&
            lDestination[lDestination.length() - 1] == getSeparator())
            lDestination.replace(lDestination.length() - 1, 1, pTarget.getSeparator());
        File lSource(hxString::plus(lSourceFolder, lEntry));
        File lTarget(lDestination);
        Error lCopy = lSource.copyTo(lTarget);
        if (lCopy.code() == 0 && pMove)
            lCopy = lSource.deleteSelf(kDeleteNoRecurse);
        if (lCopy.code() != 0 && lFirst.code() == 0)
            lFirst = lCopy;
    }
    return lFirst;
}

// ---- LocalFileTransport ----

LocalFileTransport::LocalFileTransport(const IString& pPath) : mPath(pPath) {}
LocalFileTransport::~LocalFileTransport() { close(); }

// The remembered isDirectory answer belongs to the old path and must go with it. An open stream is
// left alone, which openTemp needs: it sets the path while the new file is already open.
void LocalFileTransport::setPath(const IString& pPath)
{
    mPath = pPath;
    mDirectoryKnown = false;
    mIsDirectory = false;
}

Error LocalFileTransport::read(void* pBuffer, std::size_t pLength, std::size_t& pCount)
{
    pCount = 0;
    if (!mStream)
        return File::getError(4);
    pCount = std::fread(pBuffer, 1, pLength, mStream);
    // End of file is tested before the short count, so the last partial block is reported as code
    // 3 and not as an I/O error. Reading 16 bytes from a 10-byte file gives pCount 10 and code 3;
    // asking for exactly 10 gives 10 and success, and the next read gives 0 and code 3. Callers
    // must use pCount in both cases.
    if (std::feof(mStream))
        return File::getError(3);
    if (pCount < pLength)
        return File::getError(4);
    return kNone;
}

Error LocalFileTransport::write(const void* pData, std::size_t pLength, std::size_t& pCount)
{
    pCount = 0;
    if (!mStream)
        return File::getError(4);
    pCount = std::fwrite(pData, 1, pLength, mStream);
    return pCount < pLength ? File::getError(4) : kNone;
}

Error LocalFileTransport::open(int pFlags)
{
    // Releases a stream still held by this object; overwriting mStream would leak it.
    close();
#ifdef HX_WINDOWS
    mStream = _wfopen(systemName(mPath).c_str(), wide(modeText(pFlags)).c_str());
#else
    mStream = std::fopen(utf8(mPath).c_str(), modeText(pFlags).c_str());
#endif
    return mStream ? kNone : openFailure(errno);
}

#ifdef HX_WINDOWS
// A name no other process has taken: the file is created exclusively ("x"), then opened in the
// mode asked for when that is not a writing one.
Error LocalFileTransport::openTemp(int pFlags)
{
    close();
    const Filename lName(mPath);
    std::string lSeed = utf8(hxString::plus(lName.basename(), lName.baseSuffix()));
    // The temporary name starts with the base name of the current path, so it stays recognisable.
    // An empty path or "." offers no such name and gets a fixed one.
    if (lSeed.empty() || lSeed == ".")
        lSeed = "QRTMP";
    const std::string lLocation = utf8(tempLocation(mPath));
    const std::string lMode = modeText(pFlags);
    const bool lWriting = !lMode.empty() && lMode[0] == 'w';
    int lLastErrno = 0;
    for (int lAttempt = 0; lAttempt < 10 && !mStream; ++lAttempt)
    {
        const IString lPath = fromUtf8((lLocation + "/" + lSeed + randomLetters(6)).c_str());
        const std::wstring lSystem = systemName(lPath);
        // In C mode texts "x" goes with "w" only. A writing mode such as "wb" becomes "wbx" and
        // needs one call; for "rb" the file is first created with "wxb", then closed and opened
        // again below.
        mStream = _wfopen(lSystem.c_str(), wide(lWriting ? lMode + "x" : std::string("wxb")).c_str());
        if (!mStream)
        {
            lLastErrno = errno;
            // Only a name that is already taken is worth another try with new letters. Any other
            // cause, such as a missing folder, would just repeat, so the loop stops and reports
            // it.
            if (lLastErrno != EEXIST)
                break;
            continue;
        }
        if (!lWriting)
        {
            std::fclose(mStream);
            mStream = _wfopen(lSystem.c_str(), wide(lMode).c_str());
            if (!mStream)
            {
                lLastErrno = errno;
                // The empty file was created by this call, so it is removed when it cannot be
                // opened in the wanted mode. The path is set only after success and still holds
                // its earlier value here.
                DeleteFileW(lSystem.c_str());
                break;
            }
        }
        setPath(lPath);
    }
    return mStream ? kNone : openFailure(lLastErrno);
}
#else
Error LocalFileTransport::openTemp(int pFlags)
{
    close();
    const Filename lName(mPath);
    std::string lSeed = utf8(hxString::plus(lName.basename(), lName.baseSuffix()));
    if (lSeed.empty() || lSeed == ".")
        lSeed = "QRTMP" + std::to_string(::getpid());
    const std::string lLocation(tempLocation(mPath).asMultibyte(hxString::kLocale));
    int lLastErrno = 0;
    for (int lAttempt = 0; lAttempt < 10 && !mStream; ++lAttempt)
    {
        // mkstemp writes the chosen letters over the six X's in place, which is why the template
        // is a writable string and is built afresh for each attempt. It creates and opens the file
        // in one step, so no other process can slip in between.
        std::string lTemplate = lLocation + "/" + lSeed + "XXXXXX";
        const int lDescriptor = ::mkstemp(&lTemplate[0]);
        if (lDescriptor < 0)
        {
            lLastErrno = errno;
            if (lLastErrno != EEXIST)
                break;
            // After a collision the seed itself is replaced by random letters, so the next attempt
            // has a different stem as well as a different ending.
            lSeed = randomLetters(5);
            continue;
        }
        mStream = ::fdopen(lDescriptor, modeText(pFlags).c_str());
        if (!mStream)
        {
            // errno is saved first because close and unlink may overwrite it. A failed fdopen does
            // not take over the descriptor, so it must be closed here, and the file that mkstemp
            // made is removed.
            lLastErrno = errno;
            ::close(lDescriptor);
            ::unlink(lTemplate.c_str());
            break;
        }
        setPath(IString(lTemplate.c_str(), hxString::kLocale));
    }
    return mStream ? kNone : openFailure(lLastErrno);
}
#endif

// Closing when nothing is open succeeds, and open, openTemp and the destructor call it without
// asking first. File::close is stricter and answers 8 in that case.
Error LocalFileTransport::close()
{
    if (mStream)
    {
        std::fclose(mStream);
        mStream = nullptr;
    }
    return kNone;
}

// Creates one level only; the parent must exist already, which makeDirectoryAll sees to. On
// success the remembered isDirectory answer is dropped so that the next question looks at the
// disk.
Error LocalFileTransport::makeDirectory()
{
#ifdef HX_WINDOWS
    if (CreateDirectoryW(systemName(mPath).c_str(), nullptr))
    {
        mDirectoryKnown = false;
        return kNone;
    }
    return File::getError(GetLastError() == ERROR_ALREADY_EXISTS ? 2 : 4);
#else
    if (::mkdir(utf8(mPath).c_str(), 0777) == 0)
    {
        mDirectoryKnown = false;
        return kNone;
    }
    return File::getError(errno == EEXIST ? 2 : 4);
#endif
}

#ifdef HX_WINDOWS
Error LocalFileTransport::makeTempDirectory()
{
    // A new folder is the creator's alone: one that exists already is some other's.
    const std::string lLocation = utf8(tempLocation(mPath));
    // At most ten names are tried, and only a name already in use leads to the next try. When all
    // ten are taken the result is 2, "File Exists". The object's path changes only on success.
    for (int lAttempt = 0; lAttempt < 10; ++lAttempt)
    {
        const IString lPath = fromUtf8((lLocation + "/hxdir" + randomLetters(6)).c_str());
        if (CreateDirectoryW(systemName(lPath).c_str(), nullptr))
        {
            setPath(lPath);
            return kNone;
        }
        if (GetLastError() != ERROR_ALREADY_EXISTS)
            return File::getError(4);
    }
    return File::getError(2);
}
#else
Error LocalFileTransport::makeTempDirectory()
{
    // A private folder (0700) with a name no other process can have chosen first.
    std::string lTemplate = utf8(tempLocation(mPath)) + "/hxdir" + "XXXXXX";
    // mkdtemp replaces the X's in place, so after the call lTemplate holds the real name, which
    // becomes this object's path. Of the earlier path only the folder part was used.
    if (!::mkdtemp(&lTemplate[0]))
        return File::getError(errno == EEXIST ? 2 : 4);
    setPath(fromUtf8(lTemplate.c_str()));
    return kNone;
}
#endif

// Works upwards until it meets an existing folder, then creates the missing ones on the way back.
// For "/a/b/c" with only "/a" present, the parent call for "/a/b" finds "/a" in place and makes
// "/a/b", then "/a/b/c" is made here. A slash at position 0 ends the climb, so the root is not
// created.
Error LocalFileTransport::makeDirectoryAll()
{
    if (isDirectory())
        return kNone;
    const std::uint32_t lSlash = mPath.rfind(IString(L'/'));
    if (lSlash != hxString::npos && lSlash != 0)
    {
        LocalFileTransport lParent(mPath.substr(0, lSlash));
        Error lError = lParent.makeDirectoryAll();
        if (lError.code() != 0)
            return lError;
    }
    return makeDirectory();
}

// The list includes "." and "..", which callers have to skip. A folder that cannot be opened gives
// an empty list and success, the same as a folder without entries.
Error LocalFileTransport::readDir(std::vector<IString>& pEntries, bool pFullPaths)
{
    pEntries.clear();
    const IString lFolder = withSeparator(mPath, L'/');
#ifdef HX_WINDOWS
    WIN32_FIND_DATAW lEntry;
    const HANDLE lFind = FindFirstFileW((systemName(mPath) + L"\\*").c_str(), &lEntry);
    if (lFind == INVALID_HANDLE_VALUE)
        return kNone;
    do
    {
        const IString lName(lEntry.cFileName);
        pEntries.push_back(pFullPaths ? hxString::plus(lFolder, lName) : lName);
    } while (FindNextFileW(lFind, &lEntry));
    FindClose(lFind);
    return kNone;
#else
    DIR* lDir = ::opendir(utf8(lFolder).c_str());
    if (!lDir)
        return kNone;
    while (const dirent* lEntry = ::readdir(lDir))
    {
        // The entry returned by readdir may be overwritten by the next call, so its name is copied
        // into an IString before the loop goes on.
        const IString lName = fromUtf8(lEntry->d_name);
        pEntries.push_back(pFullPaths ? hxString::plus(lFolder, lName) : lName);
    }
    ::closedir(lDir);
    return kNone;
#endif
}

// Looks at the entry itself, not at what it points to, whereas isDirectory follows links on POSIX.
// A link to a folder therefore answers yes to both, and File::deleteSelf has to ask this question
// first. On Windows any reparse point counts.
bool LocalFileTransport::isSymbolicLink() const
{
#ifdef HX_WINDOWS
    const DWORD lAttributes = GetFileAttributesW(systemName(mPath).c_str());
    return lAttributes != INVALID_FILE_ATTRIBUTES && (lAttributes & FILE_ATTRIBUTE_REPARSE_POINT);
#else
    struct stat lInfo;
    return ::lstat(utf8(mPath).c_str(), &lInfo) == 0 && S_ISLNK(lInfo.st_mode);
#endif
}

Error LocalFileTransport::copyTo(FileTransport& pTarget)
{
#ifdef HX_WINDOWS
    // A reparse point is not followed out of a folder copy: it is left out.
    if (isSymbolicLink())
        return File::getError(4);
    return FileTransport::copyTo(pTarget);
#else
    // A link is copied as a link: a folder copy never walks out of the tree through one.
    if (isSymbolicLink() && hxString::equal(IString(pTarget.transportId(), hxString::kLocale), L"LocalFileTransport"))
    {
        if (hxString::equal(getFullName(), pTarget.getFullName()))
            return File::getError(7);
        std::string lLink(4096, '\0');
        const ssize_t lSize = ::readlink(utf8(mPath).c_str(), &lLink[0], lLink.size());
        // readlink cuts a long target silently and adds no terminator. A result that fills all
        // 4096 bytes may have been cut, so it is refused; up to 4095 bytes are accepted and the
        // string is then shrunk to the real length.
        if (lSize < 0 || static_cast<std::size_t>(lSize) >= lLink.size())
            return File::getError(4);
        lLink.resize(static_cast<std::size_t>(lSize));
        // The link text is copied unchanged, so a relative link is resolved from its new place.
        // symlink does not replace an existing entry but fails with EEXIST, reported as 2.
        if (::symlink(lLink.c_str(), utf8(pTarget.getFullName()).c_str()) != 0)
            return File::getError(errno == EEXIST ? 2 : 4);
        return kNone;
    }
    return FileTransport::copyTo(pTarget);
#endif
}

// Tries a rename by the system, which moves no data, and falls back to copy and delete when the
// target is on another kind of transport, is of a different kind, or the rename fails, for example
// between two file systems.
Error LocalFileTransport::moveTo(FileTransport& pTarget)
{
    FileStatus lMine;
    Error lError = query(lMine);
    if (lError.code() != 0)
        return lError;
    FileStatus lTheirs;
    pTarget.query(lTheirs);
    if (!lMine.exists)
        return File::getError(2);
    if (!hxString::equal(IString(pTarget.transportId(), hxString::kLocale), L"LocalFileTransport"))
        return FileTransport::moveTo(pTarget);
    // The exists test is needed because a missing target also counts as not a directory; without
    // it, moving a folder to a new name would not get the cheap rename.
    if (lMine.isDirectory != lTheirs.isDirectory && lTheirs.exists)
        return FileTransport::moveTo(pTarget);
#ifdef HX_WINDOWS
    if (!MoveFileExW(systemName(mPath).c_str(), systemName(pTarget.getFullName()).c_str(), MOVEFILE_REPLACE_EXISTING))
        return FileTransport::moveTo(pTarget);
#else
    if (::rename(utf8(mPath).c_str(), utf8(pTarget.getFullName()).c_str()) != 0)
        return FileTransport::moveTo(pTarget);
#endif
    return kNone;
}

// Removes one file, link or empty folder and does not recurse; a folder with entries gives 13.
// recursiveDeleteSelf calls this last, once the entries are gone.
Error LocalFileTransport::deleteSelf()
{
#ifdef HX_WINDOWS
    const std::wstring lName = systemName(mPath);
    const DWORD lAttributes = GetFileAttributesW(lName.c_str());
    if (lAttributes != INVALID_FILE_ATTRIBUTES && (lAttributes & FILE_ATTRIBUTE_DIRECTORY))
    {
        if (RemoveDirectoryW(lName.c_str()))
            return kNone;
        return File::getError(GetLastError() == ERROR_DIR_NOT_EMPTY ? 13 : 4);
    }
    return DeleteFileW(lName.c_str()) ? kNone : File::getError(4);
#else
    const std::string lPath = utf8(mPath);
    struct stat lInfo;
    // lstat does not follow links, so a link to a folder is not taken for a folder and goes to
    // unlink, which removes the link and leaves the folder behind it untouched.
    const bool lFolder = ::lstat(lPath.c_str(), &lInfo) == 0 && S_ISDIR(lInfo.st_mode);
    if (lFolder)
    {
        if (::rmdir(lPath.c_str()) == 0)
            return kNone;
        // POSIX lets rmdir report a folder that is not empty with either of these two numbers.
        return File::getError(errno == ENOTEMPTY || errno == EEXIST ? 13 : 4);
    }
    return ::unlink(lPath.c_str()) == 0 ? kNone : File::getError(4);
#endif
}

// The answer is remembered only when the path was found. A missing path is looked up again at each
// call, so a folder created later is noticed; once known, the answer holds until setPath or a
// successful makeDirectory clears it.
bool LocalFileTransport::isDirectory()
{
    if (mDirectoryKnown)
        return mIsDirectory;
#ifdef HX_WINDOWS
    const DWORD lAttributes = GetFileAttributesW(systemName(mPath).c_str());
    if (lAttributes == INVALID_FILE_ATTRIBUTES)
        return false;
    mDirectoryKnown = true;
    mIsDirectory = (lAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    return mIsDirectory;
#else
    std::string lPath = utf8(mPath);
    // Drops one closing slash, because stat on "name/" fails when name is a file. The size test
    // leaves the root "/" intact.
    if (lPath.size() > 1 && lPath.back() == '/')
        lPath.pop_back();
    struct stat lInfo;
    if (::stat(lPath.c_str(), &lInfo) != 0)
        return false;
    mDirectoryKnown = true;
    mIsDirectory = S_ISDIR(lInfo.st_mode);
    return mIsDirectory;
#endif
}

// Gives the folder part including its slash, and getNameBase gives what follows it: "/a/b.txt"
// splits at position 2 into "/a/" and "b.txt". For a path without a slash both return an empty
// text.
IString LocalFileTransport::getNameTitle() const
{
    const std::uint32_t lSlash = mPath.rfind(IString(L'/'));
    return lSlash == hxString::npos ? IString() : mPath.substr(0, lSlash + 1);
}

IString LocalFileTransport::getNameBase() const
{
    const std::uint32_t lSlash = mPath.rfind(IString(L'/'));
    return lSlash == hxString::npos ? IString() : mPath.substr(lSlash + 1);
}

Error LocalFileTransport::query(FileStatus& pStatus)
{
#ifdef HX_WINDOWS
    WIN32_FILE_ATTRIBUTE_DATA lData;
    if (!GetFileAttributesExW(systemName(mPath).c_str(), GetFileExInfoStandard, &lData))
    {
        const DWORD lCode = GetLastError();
        // A missing path is an answer, not an error: the result is success with exists left as it
        // was, which is why the status has to be reset beforehand. Other causes are returned as
        // code 4 with the system's text.
        if (lCode == ERROR_FILE_NOT_FOUND || lCode == ERROR_PATH_NOT_FOUND)
            return kNone;
        return Error(4, hxWin::lastSystemErrorText());
    }
    pStatus.setIsDirectory((lData.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0);
    pStatus.setIsFile(!pStatus.isDirectory);
    pStatus.setExists(true);
    // The size arrives in two 32-bit halves. The high one must be widened before it is shifted, or
    // sizes from 4 GB upwards would be lost.
    pStatus.setSize(static_cast<std::int64_t>((static_cast<std::uint64_t>(lData.nFileSizeHigh) << 32) |
                                              lData.nFileSizeLow));
    pStatus.setLastModification(unixSeconds(lData.ftLastWriteTime));
    pStatus.setCreationDate(unixSeconds(lData.ftCreationTime));
    pStatus.setIsRemote(false);
    pStatus.setIsReadable(true);
    pStatus.setIsWritable((lData.dwFileAttributes & FILE_ATTRIBUTE_READONLY) == 0);
    return kNone;
#else
    const std::string lPath = utf8(mPath);
    struct stat lInfo;
    if (::stat(lPath.c_str(), &lInfo) != 0)
    {
        // ENOTDIR arises when something in the middle of the path is a file, as in "a.txt/b";
        // nothing can exist there, so it counts as missing too.
        if (errno == ENOENT || errno == ENOTDIR)
            return kNone;
        return Error(4, "%s", systemText(errno));
    }
    pStatus.setIsDirectory(S_ISDIR(lInfo.st_mode));
    pStatus.setIsFile(S_ISREG(lInfo.st_mode));
    // Only folders and regular files count as existing. A device, pipe or socket passes stat but
    // is reported as not existing, and its readable and writable flags are not set.
    pStatus.setExists(pStatus.isDirectory || pStatus.isFile);
    pStatus.setSize(static_cast<std::int64_t>(lInfo.st_size));
    pStatus.setLastModification(static_cast<std::int64_t>(lInfo.st_mtime));
    pStatus.setCreationDate(static_cast<std::int64_t>(lInfo.st_ctime));
    pStatus.setIsRemote(false);
    if (pStatus.exists)
    {
        pStatus.setIsReadable(::access(lPath.c_str(), R_OK) == 0);
        pStatus.setIsWritable(::access(lPath.c_str(), W_OK) == 0);
    }
    return kNone;
#endif
}

// On POSIX this answers "Unknown" with success, unlike the inherited version, so a query that asks
// for the owner does not fail on local files.
Error LocalFileTransport::queryOwnerGroup(FileStatus& pStatus)
{
#ifdef HX_WINDOWS
    return hxWin::queryOwnerGroup(mPath, pStatus);
#else
    pStatus.setOwner(CString("Unknown"));
    pStatus.setGroup(CString("Unknown"));
    return kNone;
#endif
}

// ---- factories ----

FileTransport* LocalFileTransportFactory::create(const IString& pName)
{
    // Only the prefix "file" before the first colon is special; its path is rebuilt with a slash
    // in front and so is always absolute. In "C:/x" the part before the colon is "C", which does
    // not match, so the whole name is taken as a local path.
    const std::uint32_t lColon = pName.find(IString(L':'));
    if (lColon != hxString::npos && hxString::equal(pName.substr(0, lColon), L"file"))
    {
        IString lPath = pName.substr(lColon + 1);
        lPath.strip(L'/');
        lPath.prepend(IString(L'/'));
        return new LocalFileTransport(lPath);
    }
    return new LocalFileTransport(pName);
}

bool LocalFileTransportFactory::s_forceTransportLoad() { return true; }

FileFactory& FileFactory::getFileFactory()
{
    // Built once at the first call, which the language guarantees even when several threads arrive
    // together. It is not deleted, so destructors that run at program end can still look up
    // transports.
    static FileFactoryImpl* sFactory = []
    {
        LocalFileTransportFactory::s_forceTransportLoad();
        return new FileFactoryImpl;
    }();
    return *sFactory;
}

// ---- File ----

const char* const File::ErrMsgs[20] = {"",
                                       "Not Implemented",
                                       "File Exists",
                                       "End Of File",
                                       "An I/O problem has occurred",
                                       "No write permission",
                                       "No read permission",
                                       "No Overwrite permission",
                                       "File is not open",
                                       "File is open",
                                       "Resource is not a directory",
                                       "Resource is not a file",
                                       "The path is too long",
                                       "The directory is not empty",
                                       "ErrSyscall",
                                       "The URL is invalid",
                                       "Permission Denied",
                                       "Authentication Failed",
                                       "File does not exist",
                                       "Cannot become the parent of a root directory"};

Error File::getError(int pCode)
{
    // Codes 1 to 19 index ErrMsgs, for example 13 gives "The directory is not empty". Other codes,
    // 0 and negative ones included, keep their number with an empty text. The limit has to match
    // the array size, and the order of the texts is part of the meaning of the numbers used
    // throughout.
    if (pCode <= 0 || pCode >= 20)
        return Error(pCode, IString());
    return Error(pCode, IString(ErrMsgs[pCode], hxString::kLocale));
}

File::File(const IString& pName) : mTransport(FileFactory::getFileFactory().getFileTransport(pName)) {}
// Takes ownership of the transport: the destructor deletes it, so it must come from new and must
// not be given to a second File.
File::File(FileTransport* pTransport) : mTransport(pTransport) {}
File::~File() { delete mTransport; }

Error File::noTransport() const { return getError(1); }

// Refuses with 9 when already open. The local transport by itself would close the current stream
// without a word and open a new one, so this check protects a stream in use.
Error File::open(int pFlags)
{
    if (!mTransport)
        return noTransport();
    return mTransport->isOpen() ? getError(9) : mTransport->open(pFlags);
}

Error File::openTemp(int pFlags)
{
    if (!mTransport)
        return noTransport();
    return mTransport->isOpen() ? getError(9) : mTransport->openTemp(pFlags);
}

Error File::close()
{
    if (!mTransport)
        return noTransport();
    return mTransport->isOpen() ? mTransport->close() : getError(8);
}

Error File::copyTo(File& pTarget)
{
    if (!mTransport || !pTarget.mTransport)
        return noTransport();
    return mTransport->isOpen() ? getError(9) : mTransport->copyTo(*pTarget.mTransport);
}

Error File::moveTo(File& pTarget)
{
    if (!mTransport || !pTarget.mTransport)
        return noTransport();
    return mTransport->isOpen() ? getError(9) : mTransport->moveTo(*pTarget.mTransport);
}

Error File::makeDirectory()
{
    if (!mTransport)
        return noTransport();
    return mTransport->isOpen() ? getError(9) : mTransport->makeDirectory();
}

Error File::makeTempDirectory()
{
    if (!mTransport)
        return noTransport();
    return mTransport->isOpen() ? getError(9) : mTransport->makeTempDirectory();
}

Error File::makeDirectoryAll()
{
    if (!mTransport)
        return noTransport();
    return mTransport->isOpen() ? getError(9) : mTransport->makeDirectoryAll();
}

Error File::readDir(std::vector<IString>& pEntries, bool pFullPaths)
{
    if (!mTransport)
        return noTransport();
    // Needed because the local transport reports a folder it cannot open as an empty one; asking
    // first turns a file or a missing path into error 10.
    if (!mTransport->isDirectory())
        return getError(10);
    pEntries.clear();
    return mTransport->readDir(pEntries, pFullPaths);
}

Error File::deleteSelf(int pFlags)
{
    if (!mTransport)
        return noTransport();
    if (mTransport->isOpen())
        return getError(9);
    // The link test must come before the folder test: isDirectory follows links on POSIX, and
    // recursing through a link would empty the folder it points to. With kDeleteNoRecurse a folder
    // is removed only if it is empty.
    if (mTransport->isSymbolicLink() || !mTransport->isDirectory() || (pFlags & kDeleteNoRecurse))
        return mTransport->deleteSelf();
    return mTransport->recursiveDeleteSelf();
}

Error File::read(void* pBuffer, std::size_t pLength, std::size_t& pCount)
{
    pCount = 0;
    return mTransport ? mTransport->read(pBuffer, pLength, pCount) : noTransport();
}

Error File::write(const void* pData, std::size_t pLength, std::size_t& pCount)
{
    pCount = 0;
    return mTransport ? mTransport->write(pData, pLength, pCount) : noTransport();
}

bool File::isDirectory() { return mTransport && mTransport->isDirectory(); }
bool File::isOpen() const { return mTransport && mTransport->isOpen(); }
IString File::getFullName() const { return mTransport ? mTransport->getFullName() : IString(); }
IString File::getNameTitle() const { return mTransport ? mTransport->getNameTitle() : IString(); }
IString File::getNameBase() const { return mTransport ? mTransport->getNameBase() : IString(); }
wchar_t File::getSeparator() const { return mTransport ? mTransport->getSeparator() : L'/'; }
CString File::transportId() const { return mTransport ? mTransport->transportId() : CString(); }

// The owner is looked up only on request and only after the main query succeeded; its result then
// becomes the result of the whole call.
Error File::query(FileStatus& pStatus, bool pOwnerGroup)
{
    pStatus.reset();
    if (!mTransport)
        return noTransport();
    Error lError = mTransport->query(pStatus);
    if (lError.code() == 0 && pOwnerGroup)
        return mTransport->queryOwnerGroup(pStatus);
    return lError;
}

Error File::query(const IString& pName, FileStatus& pStatus)
{
    File lFile(pName);
    if (!lFile.isValid())
        return getError(1);
    return lFile.query(pStatus, false);
}

Error File::query(const Filename& pName, FileStatus& pStatus) { return query(pName.path(), pStatus); }

// ---- operations by name ----

Error fileDelete(const Filename& pName)
{
#ifdef HX_WINDOWS
    if (DeleteFileW(systemName(pName.path()).c_str()))
        return kNone;
    return Error(1, hxWin::lastSystemErrorText());
#else
    if (::unlink(utf8(pName.path()).c_str()) == 0)
        return kNone;
    // The functions by name number their errors themselves, apart from File::ErrMsgs: in fileCopy
    // 2 means that the source cannot be examined and 3 that the destination exists, whereas
    // File::getError(2) means "File Exists". The system's text goes through "%s" so that it is not
    // read as a format.
    return Error(1, "%s", systemText(errno));
#endif
}

#ifdef HX_WINDOWS
// The same checks as elsewhere, on the long paths; the copy itself is the system's. The same
// file is known by its full name only, so another link to it is copied over like any file.
Error fileCopy(const Filename& pSource, const Filename& pDestination, bool pOverwrite)
{
    const std::string lSourceText = utf8(pSource.path());
    const std::string lDestinationText = utf8(pDestination.path());
    const std::wstring lSource = systemName(pSource.path());
    const std::wstring lDestination = systemName(pDestination.path());
    const DWORD lSourceKind = GetFileAttributesW(lSource.c_str());
    if (lSourceKind == INVALID_FILE_ATTRIBUTES)
        return Error(2, hxWin::lastSystemErrorText());
    if (lSourceKind & FILE_ATTRIBUTE_DIRECTORY)
        return Error(1, "Can't open %s for reading", lSourceText.c_str());
    const DWORD lDestinationKind = GetFileAttributesW(lDestination.c_str());
    if (lDestinationKind != INVALID_FILE_ATTRIBUTES)
    {
        IString lSourceName(lSource.c_str());
        IString lDestinationName(lDestination.c_str());
        // Windows file names normally ignore case, so both full names are lowered before they are
        // compared; "A.txt" and "a.txt" in one folder count as the same file.
        if (hxString::equal(lSourceName.toLowerCase(), lDestinationName.toLowerCase()))
            return Error(5, "Can't copy %s to itself.", lSourceText.c_str());
        if (lDestinationKind & FILE_ATTRIBUTE_DIRECTORY)
            return Error(4, "Qualified destination file %s is a directory.", lDestinationText.c_str());
        if (!pOverwrite)
            return Error(3, "File %s exists, and 'overwrite' flag is not specified.", lDestinationText.c_str());
    }
    // The last argument means "fail if it exists", the reverse of pOverwrite. A destination that
    // appears after the check above is thus still not replaced without permission.
    if (!CopyFileW(lSource.c_str(), lDestination.c_str(), pOverwrite ? FALSE : TRUE))
        return Error(1, "Can't create %s", lDestinationText.c_str());
    return kNone;
}
#else
namespace
{
// write may accept less than it was given, so the rest is offered again: with 1000 of 4096 bytes
// taken, the pointer moves on by 1000 and 3096 remain. A call interrupted by a signal is repeated,
// and a result of 0 counts as failure so that the loop cannot spin forever.
bool writeAll(int pDescriptor, const char* pData, std::size_t pLength)
{
    while (pLength > 0)
    {
        const ssize_t lWritten = ::write(pDescriptor, pData, pLength);
        if (lWritten < 0 && errno == EINTR)
            continue;
        if (lWritten <= 0)
            return false;
        pData += lWritten;
        pLength -= static_cast<std::size_t>(lWritten);
    }
    return true;
}
} // namespace

Error fileCopy(const Filename& pSource, const Filename& pDestination, bool pOverwrite)
{
    const std::string lSource = utf8(pSource.path());
    const std::string lDestination = utf8(pDestination.path());
    struct stat lSourceInfo;
    if (::stat(lSource.c_str(), &lSourceInfo) != 0)
        return Error(2, "%s", systemText(errno));
    struct stat lDestinationInfo;
    if (::stat(lDestination.c_str(), &lDestinationInfo) == 0)
    {
        // Device and inode together identify a file whatever name leads to it, so hard links and
        // symbolic links to the source are recognised too. This must be settled before the
        // destination is opened, because O_TRUNC would empty the source.
        if (lDestinationInfo.st_dev == lSourceInfo.st_dev && lDestinationInfo.st_ino == lSourceInfo.st_ino)
            return Error(5, "Can't copy %s to itself.", lSource.c_str());
        if (S_ISDIR(lDestinationInfo.st_mode))
            return Error(4, "Qualified destination file %s is a directory.", lDestination.c_str());
        if (!pOverwrite)
            return Error(3, "File %s exists, and 'overwrite' flag is not specified.", lDestination.c_str());
    }
    const int lIn = ::open(lSource.c_str(), O_RDONLY | O_CLOEXEC);
    if (lIn < 0)
        return Error(1, "Can't open %s for reading", lSource.c_str());
    // From here on the previous content of the destination is gone. The new file gets mode 0666
    // less the process's umask; the permissions of the source are not carried over.
    const int lOut = ::open(lDestination.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (lOut < 0)
    {
        ::close(lIn);
        return Error(1, "Can't create %s", lDestination.c_str());
    }
    char lBuffer[4096];
    for (;;)
    {
        const ssize_t lRead = ::read(lIn, lBuffer, sizeof(lBuffer));
        if (lRead < 0 && errno == EINTR)
            continue;
        // A failed read ends the copy and removes the destination, so that no half-written file is
        // taken for a complete one. The write error below does the same.
        if (lRead < 0)
        {
            ::close(lIn);
            ::close(lOut);
            ::unlink(lDestination.c_str());
            return Error(1, "Error reading file %s.", lSource.c_str());
        }
        if (lRead == 0)
            break;
        if (!writeAll(lOut, lBuffer, static_cast<std::size_t>(lRead)))
        {
            ::close(lIn);
            ::close(lOut);
            ::unlink(lDestination.c_str());
            return Error(1, "Write error on %s", lDestination.c_str());
        }
    }
    ::close(lIn);
    // Some file systems report a failed write only at close, so this result decides whether the
    // copy counts as complete.
    if (::close(lOut) != 0)
    {
        ::unlink(lDestination.c_str());
        return Error(1, "Write error on %s", lDestination.c_str());
    }
    return kNone;
}
#endif

// The source is deleted only after a complete copy. The result is that of the copy alone and does
// not tell whether the delete worked.
Error fileMove(const Filename& pSource, const Filename& pDestination, bool pOverwrite)
{
    Error lCopy = fileCopy(pSource, pDestination, pOverwrite);
    if (lCopy.code() == 0)
        fileDelete(pSource);
    return lCopy;
}

Error fileRename(const Filename& pSource, const Filename& pDestination)
{
    // The folders are compared as text. Different folders may lie on different file systems, where
    // a plain rename fails, so those go through copy and delete with overwriting allowed.
    if (!hxString::equal(pSource.dirname(), pDestination.dirname()))
        return fileMove(pSource, pDestination, true);
#ifdef HX_WINDOWS
    if (MoveFileExW(systemName(pSource.path()).c_str(), systemName(pDestination.path()).c_str(),
                    MOVEFILE_REPLACE_EXISTING))
        return kNone;
    // Translates the system's error into errno so that the one switch below words the messages for
    // both platforms.
    switch (GetLastError())
    {
    case ERROR_ACCESS_DENIED: errno = EACCES; break;
    case ERROR_INVALID_PARAMETER: errno = EINVAL; break;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: errno = ENOENT; break;
    default: errno = EIO; break;
    }
#else
    if (::rename(utf8(pSource.path()).c_str(), utf8(pDestination.path()).c_str()) == 0)
        return kNone;
#endif
    switch (errno)
    {
    case EACCES: return Error(6, "A component of either path prefix deniessearch permission");
    case EINVAL:
        return Error(6, "source is a parent directory of target, or an attempt is made to rename the .  or ..  directory.");
    case ENOENT: return Error(6, L"File or path specified by %ls name not found.", pDestination.path().asWChar());
    default: return Error(6, "Unkown system error.");
    }
}

namespace
{
// Narrow names are decoded with the locale's character set, wide ones are taken as they are. The
// overloads below convert with these two and then share the versions that take a Filename.
Filename narrowName(const char* pName) { return Filename(IString(pName, hxString::kLocale)); }
Filename wideName(const wchar_t* pName) { return Filename(IString(pName)); }
} // namespace

Error fileDelete(const char* pName) { return fileDelete(narrowName(pName)); }
Error fileDelete(const wchar_t* pName) { return fileDelete(wideName(pName)); }
Error fileCopy(const char* a, const char* b, bool o) { return fileCopy(narrowName(a), narrowName(b), o); }
Error fileCopy(const wchar_t* a, const wchar_t* b, bool o) { return fileCopy(wideName(a), wideName(b), o); }
Error fileMove(const char* a, const char* b, bool o) { return fileMove(narrowName(a), narrowName(b), o); }
Error fileMove(const wchar_t* a, const wchar_t* b, bool o) { return fileMove(wideName(a), wideName(b), o); }
Error fileRename(const char* a, const char* b) { return fileRename(narrowName(a), narrowName(b)); }
Error fileRename(const wchar_t* a, const wchar_t* b) { return fileRename(wideName(a), wideName(b)); }

// True for folders as well as regular files, since the status counts both as existing. A query
// that fails also gives false, so false does not prove that the name is free.
bool doesFileExist(const Filename& pName)
{
    FileStatus lStatus;
    return File::query(pName, lStatus).code() == 0 && lStatus.exists;
}

bool isFileWritable(const Filename& pName)
{
    FileStatus lStatus;
    return File::query(pName, lStatus).code() == 0 && lStatus.isWritable;
}
} // namespace hxOS

namespace
{
// The pointer to member names the flag to return, so one function serves both the exists and the
// writable questions. A failed query gives false.
bool queryFlag(const hxString::IString& pName, bool hxOS::FileStatus::*pFlag)
{
    hxOS::FileStatus lStatus;
    return hxOS::File::query(pName, lStatus).code() == 0 && lStatus.*pFlag;
}

bool copyByName(const hxString::IString& pSource, const hxString::IString& pDestination)
{
    hxOS::FileFactory& lFactory = hxOS::FileFactory::getFileFactory();
    std::unique_ptr<hxOS::File> lSource(lFactory.getFile(pSource));
    std::unique_ptr<hxOS::File> lDestination(lFactory.getFile(pDestination));
    // Both pointers are tested before they are used. This goes through File::copyTo, so it handles
    // folders and registered transports, and it has no overwrite switch: an existing local file is
    // replaced.
    return lSource && lDestination && lSource->copyTo(*lDestination).code() == 0;
}

int readHeader(const hxString::IString& pName, void* pBuffer, int pSize)
{
    if (!pBuffer || pSize < 0)
        return -1;
    // A size of 0 is answered without opening the file, so the result 0 says nothing about whether
    // the file exists.
    if (pSize == 0)
        return 0;
    hxOS::File lFile(pName);
    if (!lFile.isValid() || lFile.open(hxOS::kOpenRead).code() != 0)
        return -1;
    std::size_t lRead = 0;
    const hxUtil::Error lError = lFile.read(pBuffer, static_cast<std::size_t>(pSize), lRead);
    lFile.close();
    // Only a full read counts. Asked for 16 bytes of a local 10-byte file, read reports end of
    // file as code 3 and the result is -1, though the 10 bytes are already in the buffer. A file
    // of exactly 16 bytes gives 16.
    return lError.code() == 0 ? static_cast<int>(lRead) : -1;
}

hxString::IString narrow(const char* pName) { return hxString::IString(pName, hxString::kLocale); }
} // namespace

// C entry points that turn errors into false or -1. Plain names are decoded with the locale's
// character set, and the versions ending in W take wide text.
extern "C"
{
    bool hxOS_DoesFileExist(const char* pName) { return queryFlag(narrow(pName), &hxOS::FileStatus::exists); }
    bool hxOS_DoesFileExistW(const wchar_t* pName) { return queryFlag(hxString::IString(pName), &hxOS::FileStatus::exists); }
    bool hxOS_IsFileWriteable(const char* pName) { return queryFlag(narrow(pName), &hxOS::FileStatus::isWritable); }
    bool hxOS_IsFileWriteableW(const wchar_t* pName)
    {
        return queryFlag(hxString::IString(pName), &hxOS::FileStatus::isWritable);
    }
    bool hxOS_DoesDirectoryExist(const char* pName)
    {
        return queryFlag(hxOS::Filename(narrow(pName)).path(), &hxOS::FileStatus::exists);
    }
    bool hxOS_CopyFileTo(const char* pSource, const char* pDestination)
    {
        return copyByName(narrow(pSource), narrow(pDestination));
    }
    bool hxOS_CopyFileToW(const wchar_t* pSource, const wchar_t* pDestination)
    {
        return copyByName(hxString::IString(pSource), hxString::IString(pDestination));
    }
    int hxOS_ReadHeaderFromFile(const char* pName, void* pBuffer, int pSize) { return readHeader(narrow(pName), pBuffer, pSize); }
    int hxOS_ReadHeaderFromFileW(const wchar_t* pName, void* pBuffer, int pSize)
    {
        return readHeader(hxString::IString(pName), pBuffer, pSize);
    }
}
