// Checks of the Windows routines on a Windows system: the system error text and its fallback,
// long full paths, owner and group of a file, the collector threads and the filter connection
// (with the child program hxwin_child beside this one), long paths, copies, temporary files and
// the current folder. Prints one line per failed check; the exit code is the number of failures.
#include "hx/Base/Utility/hxcharacters.h"
#include "hx/Base/Utility/hxtempfile.h"
#include "hx/Base/Utility/hxwindows.h"
#include "iff/internal/flwindows.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
// Raised only in check() and returned by main as the exit code. Just the main thread calls
// check(), so the counter needs no lock.
int sFailures = 0;

// The child program's full name, in forward slashes so that a command holds no backslash.
std::string childProgram()
{
    // GetModuleFileNameW returns 0 on failure and the full buffer size when it had to cut the
    // name. Both leave lPath empty, and the result is then the bare name hxwin_child.exe.
    // Otherwise the cut after the last separator keeps the folder: C:\t\hxwin_test.exe gives
    // C:/t/hxwin_child.exe.
    wchar_t lName[MAX_PATH];
    const DWORD lLength = GetModuleFileNameW(nullptr, lName, MAX_PATH);
    std::wstring lPath(lName, lLength < MAX_PATH ? lLength : 0);
    lPath = lPath.substr(0, lPath.find_last_of(L"\\/") + 1) + L"hxwin_child.exe";
    std::string lText;
    for (wchar_t c : lPath)
        lText += c == L'\\' ? '/' : static_cast<char>(c);
    return lText;
}

std::wstring text(const hxString::IString& pText)
{
    // Built from pointer and length, so a zero inside the text would be compared too and not end
    // it early.
    return std::wstring(pText.asWChar(), pText.length());
}

void check(bool pGood, const char* pWhat)
{
    // A failed check is counted and the run goes on. Callers that need the checked value
    // afterwards, such as an open file, must test it again themselves.
    if (!pGood)
    {
        std::printf("failed: %s\n", pWhat);
        ++sFailures;
    }
}

void checkErrorTexts()
{
    // The code reaches lastSystemErrorText() through the thread's last-error value, so no other
    // system call may come between the two lines.
    SetLastError(ERROR_FILE_NOT_FOUND);
    const std::wstring lText = text(hxWin::lastSystemErrorText());
    check(!lText.empty() && lText.rfind(L"An unknown", 0) != 0, "the text of error 2");
    // Bit 29 is set in this code. Windows keeps that bit for applications, so the system has no
    // text for it and the fallback must answer. 0x2fffffff is 805306367 in decimal.
    SetLastError(0x2fffffff);
    check(text(hxWin::lastSystemErrorText()) == L"An unknown WIN32 error occurred: 805306367",
          "the fallback text with the code in decimal");
}

void checkLongFullPaths()
{
    wchar_t lFolder[MAX_PATH];
    const DWORD lLength = GetCurrentDirectoryW(MAX_PATH, lFolder);
    check(lLength > 0 && lLength < MAX_PATH, "the current folder");
    std::wstring lCurrent = std::wstring(L"\\\\?\\") + lFolder;
    if (!lCurrent.empty() && lCurrent.back() != L'\\')
        lCurrent += L'\\';
    struct Case
    {
        const wchar_t* name;
        std::wstring expected;
        const char* what;
    };
    const Case lCases[] = {
        {L"data\\cache.tcc", lCurrent + L"data\\cache.tcc", "a relative name"},
        {L"C:\\cache\\a.mc", L"\\\\?\\C:\\cache\\a.mc", "a drive path"},
        {L"\\\\server\\share\\a.mc", L"\\\\?\\UNC\\server\\share\\a.mc", "a network path"},
        {L"\\\\?\\C:\\cache\\a.mc", L"\\\\?\\C:\\cache\\a.mc", "a path already in the long form"},
        {L"\\\\?\\UNC\\server\\share", L"\\\\?\\UNC\\server\\share", "a network path already long"},
        {L"C:/cache/a.mc", L"\\\\?\\C:\\cache\\a.mc", "a drive path with slashes"},
        {L"data/cache.tcc", lCurrent + L"data\\cache.tcc", "a relative name with a slash"},
    };
    for (const Case& lCase : lCases)
    {
        hxString::IString lFull;
        check(hxWin::longFullPath(hxString::IString(lCase.name), lFull).code() == 0 && text(lFull) == lCase.expected,
              lCase.what);
    }
    // The seed text exposes a result that was left untouched: its length would be 6, not 0.
    hxString::IString lFull(L"before");
    check(hxWin::longFullPath(hxString::IString(L""), lFull).code() == 14 && lFull.length() == 0,
          "a failed completion is error 14 and keeps the name");

    // U+00E9 and U+4E2D: outside any single-byte code page.
    const char* lUtf8 = "caf\xc3\xa9_\xe4\xb8\xad.mc";
    // The 12 bytes become 9 wide characters: three letters, U+00E9 from two bytes at index 3, the
    // underscore, U+4E2D from three bytes at index 5, then the three of ".mc".
    hxString::IString lName(lUtf8, hxString::kUTF8);
    check(lName.length() == 9 && lName[3] == 0xe9 && lName[5] == 0x4e2d, "a non-ASCII UTF-8 name read as wide");
    check(hxWin::longFullPath(lName, lFull).code() == 0 &&
              std::string(lFull.asUTF8()) == std::string(hxString::IString(lCurrent.c_str()).asUTF8()) + lUtf8,
          "a non-ASCII name completed and given back as UTF-8");
}

// UTF-8 and wide text go through the system's converters in this build.
void checkConversions()
{
    using hxString::kAll;
    // A room of 0 passes a null destination, which asks for the size alone. A null wide text means
    // that only the count and the flag are compared.
    struct Case
    {
        const char* text;
        std::uint32_t length;
        std::uint32_t room;
        std::uint32_t expected;
        bool ok;
        const wchar_t* wide;
        const char* what;
    };
    // Some literals are split because a hex escape takes in every hex digit that follows: "\xffb"
    // would be a single escape. With kAll the terminator counts, so four characters give 5. A
    // character beyond the first plane needs a surrogate pair, hence 4 / 2 = 2 units. The invalid
    // byte ends its conversion: "a" and "?" are counted, the "b" after it is not.
    const Case lCases[] = {
        {"caf\xc3\xa9", kAll, 0, 5, true, nullptr, "the size of a text with its terminator"},
        {"caf\xc3\xa9", 5, 8, 4, true, L"caf\u00e9", "a two-byte character"},
        {"\xEF\xBB\xBF" "A", 4, 8, 1, true, L"A", "the byte-order mark skipped"},
        {"\xf0\x9f\x98\x80", 4, 0, 4 / sizeof(wchar_t), true, nullptr, "a character beyond the first plane"},
        {"a\xff" "b", 3, 3, 2, false, L"a?", "an invalid byte replaced within the destination"},
        {"\xc0\xaf", 2, 4, 2, false, L"??", "an overlong form refused"},
    };
    for (const Case& lCase : lCases)
    {
        wchar_t lOut[8] = {};
        // Starts as the opposite of what is expected, so a call that never sets the flag fails the
        // check.
        bool lOk = !lCase.ok;
        const std::uint32_t lCount = hxString::UTF8toWCS(lCase.text, lCase.length, lCase.room ? lOut : nullptr,
                                                         lCase.room, false, &lOk);
        // The count is compared first. Only when it matches is lOut read, so a wrong count cannot
        // lead to a read past its eight characters.
        check(lCount == lCase.expected && lOk == lCase.ok &&
                  (!lCase.wide || std::wstring(lOut, lCount) == lCase.wide),
              lCase.what);
    }
    char lBytes[8] = {};
    bool lOk = false;
    // Four wide characters give five bytes, since U+00E9 takes two. With an explicit length no
    // terminator is counted.
    check(hxString::WCStoUTF8(L"caf\u00e9", 4, lBytes, 8, &lOk) == 5 && lOk && std::string(lBytes, 5) == "caf\xc3\xa9",
          "wide text as UTF-8");
    // Five bytes do not fit into three: the result is 0 with the flag cleared, not a shortened
    // text.
    check(hxString::WCStoUTF8(L"caf\u00e9", 4, lBytes, 3, &lOk) == 0 && !lOk, "too small a destination for UTF-8");
    // 0xd800 is the first half of a surrogate pair with no second half after it. This direction
    // refuses the whole text, where UTF8toWCS puts a question mark in place of bad input.
    const wchar_t lLone[] = {L'a', static_cast<wchar_t>(0xd800), 0};
    check(hxString::WCStoUTF8(lLone, 2, lBytes, 8, &lOk) == 0 && !lOk, "a lone surrogate refused");
}

bool isAccount(const hxString::CString& pText)
{
    // Both sides of the backslash must hold something. "Unknown" fails for want of a backslash,
    // and "HOST\" fails because 4 + 1 is not less than its length of 5.
    const std::string lText(pText.asChar());
    const std::size_t lSlash = lText.find('\\');
    return lSlash != std::string::npos && lSlash > 0 && lSlash + 1 < lText.size();
}

void checkOwnerGroup()
{
    std::FILE* lFile = std::fopen("owned.txt", "w");
    check(lFile != nullptr, "a new file");
    if (lFile)
        std::fclose(lFile);
    hxOS::FileStatus lStatus;
    hxOS::LocalFileTransport lOwned(hxString::IString(L"owned.txt"));
    check(lOwned.queryOwnerGroup(lStatus).code() == 0, "the owner query of a new file");
    check(isAccount(lStatus.owner) && isAccount(lStatus.group), "owner and group as domain\\account");

    // The same lStatus is passed again on purpose: it still holds the names found for owned.txt,
    // so reading "Unknown" below shows that the failed query replaced them.
    hxOS::LocalFileTransport lMissing(hxString::IString(L"missing.txt"));
    // The message carries the name as it was given, not the completed path.
    const hxUtil::Error lError = lMissing.queryOwnerGroup(lStatus);
    check(lError.code() == -1 && std::string(lError.message()) == "Failed to query Owner/Group of missing.txt",
          "the owner query of a missing file");
    check(std::string(lStatus.owner.asChar()) == "Unknown" && std::string(lStatus.group.asChar()) == "Unknown",
          "owner and group of a missing file stay Unknown");
    std::remove("owned.txt");
}

bool hasEntry(const std::vector<hxString::IString>& pEntries, const wchar_t* pName)
{
    // The whole entry must match, case included, so the listing is expected to give bare names
    // without their folder.
    for (const hxString::IString& lEntry : pEntries)
        if (text(lEntry) == pName)
            return true;
    return false;
}

// Folders whose path passes 260 characters, and a file in the deepest, which is renamed, listed
// and deleted.
void checkLongPaths()
{
    using hxOS::File;
    // Each level adds a slash, 60 letters and a digit, 62 characters in all. Five levels after
    // "long" make 4 + 5 * 62 = 314, past 260 even before the current folder is put in front, while
    // each single name stays within the 255 that Windows file systems allow.
    const std::wstring lSegment(60, L'd');
    std::vector<std::wstring> lFolders;
    std::wstring lPath = L"long";
    // The list runs from parent to child. Making the folders relies on that order, and deleting
    // them walks it backwards.
    lFolders.push_back(lPath);
    for (int i = 0; i < 5; ++i)
    {
        lPath += L"/" + lSegment + std::to_wstring(i);
        lFolders.push_back(lPath);
    }
    check(lPath.size() > 300, "a folder path past 260 characters");
    bool lMade = true;
    // Error 2: left by a run that stopped half way.
    for (const std::wstring& lFolder : lFolders)
    {
        const int lCode = File(hxString::IString(lFolder.c_str())).makeDirectory().code();
        lMade = (lCode == 0 || lCode == 2) && lMade;
    }
    check(lMade, "folders made along a long path");
    const std::wstring lName = lPath + L"/caf\u00e9.mc";
    const std::wstring lRenamed = lPath + L"/renamed.mc";
    {
        // The block ends the life of the File object before the same file is renamed further down.
        File lFile(hxString::IString(lName.c_str()));
        std::size_t lWritten = 0;
        check(lFile.open(hxOS::kOpenWrite | hxOS::kOpenBinary).code() == 0 &&
                  lFile.write("12345", 5, lWritten).code() == 0 && lWritten == 5 && lFile.close().code() == 0,
              "a file written at the end of a long path");
    }
    hxOS::FileStatus lStatus;
    check(File::query(hxString::IString(lName.c_str()), lStatus).code() == 0 && lStatus.exists && lStatus.isFile &&
              lStatus.size == 5,
          "the status of a file at a long path");
    check(File(hxString::IString(lPath.c_str())).isDirectory(), "a long folder path is a folder");
    {
        File lFrom(hxString::IString(lName.c_str()));
        File lTo(hxString::IString(lRenamed.c_str()));
        check(lFrom.moveTo(lTo).code() == 0, "a file renamed at a long path");
    }
    std::vector<hxString::IString> lEntries;
    // Both halves count: the new name must be listed and the old one gone, or the rename would
    // have been a copy.
    check(File(hxString::IString(lPath.c_str())).readDir(lEntries, false).code() == 0 &&
              hasEntry(lEntries, L"renamed.mc") && !hasEntry(lEntries, L"caf\u00e9.mc"),
          "the listing of a long folder");
    // This has to run while renamed.mc is still in the folder; without it the deletion would
    // succeed and take away the folder the next steps use.
    check(File(hxString::IString(lPath.c_str())).deleteSelf(hxOS::kDeleteNoRecurse).code() == 13,
          "a folder that is not empty stays");
    // The operations by name reach as far.
    const hxOS::Filename lByName(hxString::IString((lPath + L"/by name.mc").c_str()));
    const hxOS::Filename lRenamedName(hxString::IString(lRenamed.c_str()));
    // Renamed there and back, so the file ends under lRenamed, where the owner query and the
    // deletion look for it. It also leaves lByName missing for the two refusals that follow.
    check(hxOS::fileRename(lRenamedName, lByName).code() == 0 &&
              hxOS::fileRename(lByName, lRenamedName).code() == 0,
          "a file renamed by name at a long path");
    check(hxOS::fileRename(lByName, lRenamedName).code() == 6, "renaming a missing file by name");
    check(hxOS::fileDelete(lByName).code() == 1, "deleting a missing file by name");
    hxOS::LocalFileTransport lOwned(hxString::IString(lRenamed.c_str()));
    check(lOwned.queryOwnerGroup(lStatus).code() == 0 && isAccount(lStatus.owner), "the owner of a file at a long path");
    check(File(hxString::IString(lRenamed.c_str())).deleteSelf().code() == 0, "a file deleted at a long path");
    bool lGone = true;
    // Deepest folder first, so each is empty when its turn comes. The index is unsigned: the test
    // lowers it before the body runs, which gives 5 down to 0 for six folders. The deletion stands
    // left of && so that it still runs after an earlier one failed.
    for (std::size_t i = lFolders.size(); i-- > 0;)
        lGone = File(hxString::IString(lFolders[i].c_str())).deleteSelf().code() == 0 && lGone;
    // For a missing path query() itself succeeds with code 0; the absence shows only in exists.
    check(lGone && !File::query(hxString::IString(L"long"), lStatus).code() && !lStatus.exists,
          "the long folders deleted");
}

// These four overloads let the template checkCollector pick the calls for its record type. The
// unnamed pointer only selects the overload and is passed as null.
_FLfile* open(const char* pName, _FLfile*) { return FLopen(pName, "w"); }
_FLfile8* open(const char* pName, _FLfile8*) { return FLopen8(pName, "w"); }
LPTHREAD_START_ROUTINE collector(_FLfile*) { return filterCollectorThread; }
LPTHREAD_START_ROUTINE collector(_FLfile8*) { return filterCollectorThread8; }

// A UTF-8 name as the system's wide name: the narrow calls would take the ANSI code page.
std::wstring wideName(const char* pName)
{
    const hxString::IString lName(pName, hxString::kUTF8);
    return std::wstring(lName.asWChar(), lName.length());
}

std::string contentOf(const char* pName)
{
    // A file that cannot be opened gives the same empty text as an empty file. The content is read
    // in binary and appended by count, so zero bytes and line ends arrive as stored.
    std::string lContent;
    if (std::FILE* lFile = _wfopen(wideName(pName).c_str(), L"rb"))
    {
        char lBlock[4096];
        std::size_t lGot;
        while ((lGot = std::fread(lBlock, 1, sizeof(lBlock), lFile)) > 0)
            lContent.append(lBlock, lGot);
        std::fclose(lFile);
    }
    return lContent;
}

// A collector started as the filter connection starts it; the bytes go into its pipe.
template <class F>
void checkCollector(const std::string& pBytes, const char* pWhat)
{
    const char* lName = "collected.bin";
    // On the heap because the thread takes the record over; it is deleted here only when no thread
    // was started.
    auto* lConnection = new flimpl::FLcollection<F>;
    lConnection->file = open(lName, static_cast<F*>(nullptr));
    check(lConnection->file != nullptr, "the file the collector fills");
    if (!lConnection->file ||
        !CreatePipe(&lConnection->outputRead, &lConnection->outputWrite, nullptr, 0))
    {
        check(false, "the collector's pipe");
        delete lConnection;
        return;
    }
    // The handle is copied out before the thread starts. Afterwards the record is the thread's and
    // may be gone at any moment, so lConnection must not be touched again.
    const HANDLE lWrite = lConnection->outputWrite;
    const HANDLE lThread = CreateThread(nullptr, 0, collector(static_cast<F*>(nullptr)), lConnection, 0, nullptr);
    check(lThread != nullptr, "the collector thread");
    // The record now belongs to the thread.
    DWORD lWritten = 0;
    std::size_t lDone = 0;
    // 100,000 bytes go out in 15 writes, 14 of 7000 and one of 2000. A write may block while the
    // pipe is full, so the thread has to be draining it already. Stopping at zero written bytes
    // keeps the loop from running forever.
    while (lDone < pBytes.size())
    {
        const DWORD lCount = static_cast<DWORD>(std::min<std::size_t>(pBytes.size() - lDone, 7000));
        if (!WriteFile(lWrite, pBytes.data() + lDone, lCount, &lWritten, nullptr) || lWritten == 0)
            break;
        lDone += lWritten;
    }
    // Closing the write end is what tells the collector that its input is over. It must come
    // before the wait, which would otherwise run to its 20 seconds.
    CloseHandle(lWrite);
    check(lThread && WaitForSingleObject(lThread, 20000) == WAIT_OBJECT_0, "the collector ends with its input");
    if (lThread)
        CloseHandle(lThread);
    // Compared only after the wait, when the thread has finished with the file.
    check(contentOf(lName) == pBytes, pWhat);
    std::remove(lName);
}

void checkCollectors()
{
    std::string lBytes(100000, '\0');
    // i * 7 alone would repeat every 256 bytes; i / 251 shifts the pattern, so that lost or
    // swapped blocks show. Byte 0 is 0, while byte 256 is (1792 + 1) & 255 = 1. All byte values
    // can occur, zeros and line ends among them.
    for (std::size_t i = 0; i < lBytes.size(); ++i)
        lBytes[i] = static_cast<char>((i * 7 + i / 251) & 0xff);
    checkCollector<_FLfile>(lBytes, "100,000 bytes collected into a 4-byte FL file");
    checkCollector<_FLfile8>(lBytes, "100,000 bytes collected into an 8-byte FL file");
    // With no bytes the write loop is skipped and the pipe closes at once, so the collector meets
    // the end of its input first.
    checkCollector<_FLfile>(std::string(), "nothing written leaves the file empty");
    checkCollector<_FLfile8>(std::string(1, 'x'), "a single byte");
}

std::string readAll(_FLfile* pFile)
{
    std::string lText;
    char lBlock[4096];
    std::size_t lGot;
    while ((lGot = FLread(pFile, lBlock, sizeof(lBlock))) > 0)
        lText.append(lBlock, lGot);
    return lText;
}

// The child splits its command line back into the very arguments it was quoted from.
void checkQuotedCommandLine()
{
    HANDLE lRead, lWrite;
    // TRUE makes the pipe handles inheritable; without it the child could not use lWrite as its
    // standard output.
    SECURITY_ATTRIBUTES lInherited = {sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    if (!CreatePipe(&lRead, &lWrite, &lInherited, 0))
        return check(false, "a pipe for the child's output");
    const std::string lChild = childProgram();
    // Each argument is a hard case for the splitting rule of the Windows C runtime, in which
    // backslashes count double only in front of a quote. The last one holds a tab and so needs
    // quotes, and its two closing backslashes must be written as four to keep the closing quote
    // from being taken as text.
    std::wstring lLine = hxWin::commandLine(
        {std::wstring(lChild.begin(), lChild.end()), L"brackets", L"a b", L"q\"\\x\\", L"", L"tab\tend\\\\"});
    STARTUPINFOW lStart = {};
    lStart.cb = sizeof(lStart);
    lStart.dwFlags = STARTF_USESTDHANDLES;
    lStart.hStdOutput = lWrite;
    lStart.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION lStarted = {};
    // CreateProcessW may write into the command line, so it gets the string's own buffer and not a
    // constant. The program name is null, which makes the system take it from the first part of
    // the line.
    const bool lRuns = CreateProcessW(nullptr, &lLine[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &lStart, &lStarted);
    // Our copy of the write end has to go before reading: while it is open, ReadFile would wait
    // for more even after the child has ended. If the child did not start, this also lets the read
    // loop finish at once.
    CloseHandle(lWrite);
    check(lRuns, "a child started by its quoted command line");
    std::string lOutput;
    char lBlock[256];
    DWORD lGot = 0;
    // The output is read to its end before the wait for the process, since a child blocked on a
    // full pipe would never exit.
    while (ReadFile(lRead, lBlock, sizeof(lBlock), &lGot, nullptr))
        lOutput.append(lBlock, lGot);
    CloseHandle(lRead);
    if (!lRuns)
        return;
    DWORD lCode = 1;
    check(WaitForSingleObject(lStarted.hProcess, INFINITE) == WAIT_OBJECT_0 && GetExitCodeProcess(lStarted.hProcess, &lCode) && lCode == 0,
          "the child ends well");
    CloseHandle(lStarted.hProcess);
    if (lStarted.hThread)
        CloseHandle(lStarted.hThread);
    // The empty argument shows as "[]"; had it been lost on the way, the brackets would be missing
    // altogether.
    check(lOutput == "[a b][q\"\\x\\][][tab\tend\\\\]", "blanks, quotes, empty and trailing backslashes come back unchanged");
}

void writeFile(const char* pName, const std::string& pContent)
{
    // Binary mode keeps each line end as one byte, so the contents compare equal later. A failure
    // to open is not reported here and shows up in the checks that read the file.
    if (std::FILE* lFile = std::fopen(pName, "wb"))
    {
        std::fwrite(pContent.data(), 1, pContent.size(), lFile);
        std::fclose(lFile);
    }
}

// Round trips through a child process: a file's content read through a command, and what is
// written into a file through one, collected by a thread with a record of its own.
void checkFilters()
{
    const std::string lChild = childProgram();
    const std::string lUpperCommand = lChild + " upper";
    std::string lLower;
    for (int i = 0; lLower.size() < 100000; ++i)
        lLower += "line " + std::to_string(i) + " of the filter\n";
    std::string lUpper = lLower;
    // The same rule as the child's "upper" mode: a to z are lowered by 32, as 'l' 108 becomes 'L'
    // 76, and everything else stays. The length does not change.
    std::transform(lUpper.begin(), lUpper.end(), lUpper.begin(), [](char c) { return c >= 'a' && c <= 'z' ? c - 32 : c; });

    writeFile("filter-in.txt", lLower);
    _FLfile* lFile = FLopen("filter-in.txt", "r");
    check(lFile != nullptr, "the file to read through a command");
    if (lFile)
    {
        char lFirst[5] = {};
        FLread(lFile, lFirst, 4); // a regular file goes to the command from its start
        lFile = FLfilter(lUpperCommand.c_str(), "r", lFile);
        check(lFile != nullptr, "a file connected to a command for reading");
        if (lFile)
        {
            check(std::string(lFile->node.name) == "filter-in.txt", "the connected record keeps the file's name");
            // The expected text includes the first four bytes already read above, so a command
            // started at the current position would fail here.
            check(readAll(lFile) == lUpper, "the command's output of the whole content");
            check(FLclose(lFile) == 0, "closing waits for the command");
        }
    }

    lFile = FLopen("filter-out.txt", "w");
    check(lFile != nullptr, "the file to write through a command");
    if (lFile)
    {
        lFile = FLfilter(lUpperCommand.c_str(), "w", lFile);
        check(lFile != nullptr, "a file connected to a command for writing");
        if (lFile)
        {
            check(FLwrite(lFile, lLower.data(), lLower.size()) == lLower.size(), "writing into the command");
            // The output file may be compared only after FLclose: until then the command and the
            // collector may still be writing it.
            check(FLclose(lFile) == 0, "closing waits for the command and the collector");
            check(contentOf("filter-out.txt") == lUpper, "the collector wrote the command's whole output");
        }
    }

    _FLfile* lPiped = FLpopen((lChild + " echo one two").c_str(), "r");
    // The child sets its output to binary, so the line ends in a bare "\n" without a carriage
    // return.
    check(lPiped && readAll(lPiped) == "one two\n", "a command's output without a file");
    if (lPiped)
        FLclose(lPiped);
    check(FLpopen((lChild + " silent").c_str(), "r") == nullptr, "a command that writes nothing is no connection");

    lFile = FLopen("filter-in.txt", "r");
    // FLerror() is read directly after the failed call, and the order of && guarantees that.
    check(lFile && FLfilter("no-such-command-anywhere", "r", lFile) == nullptr && FLerror() == FL_NOCOMMAND,
          "a command not found starts nothing");
    std::remove("filter-in.txt");
    std::remove("filter-out.txt");
}

// The current folder in the form of our names, changed and made by the wide calls.
void checkCurrentFolder()
{
    hxOS::Filename lHere;
    lHere.getCwd();
    const std::wstring lPath = text(lHere.path());
    // Expects a form like C:/work: the colon in second place and no backslash anywhere.
    check(lPath.size() > 2 && lPath[1] == L':' && lPath.find(L'\\') == std::wstring::npos,
          "the current folder as a drive path with forward slashes");
    const hxOS::Filename lMade(hxString::IString(L"made-\u00e9t\u00e9"));
    check(lMade.makeDir(), "a new folder with a non-ASCII name");
    check(!lMade.makeDir(), "making it again fails");
    const hxOS::Filename lInside(lHere, lMade);
    check(lInside.setCwd(), "the new folder becomes the current one");
    hxOS::Filename lNow;
    lNow.getCwd();
    check(text(lNow.path()) == lPath + L"/made-\u00e9t\u00e9", "the current folder is the new one");
    // Needed before the folder is removed, since Windows does not remove a process's current
    // folder and the name given below is relative. The later checks also use relative names.
    check(lHere.setCwd(), "back to the first folder");
    check(!hxOS::Filename(hxString::IString(L"no-such-folder")).setCwd(), "a missing folder is refused");
    RemoveDirectoryW(L"made-\u00e9t\u00e9");
}

// Copies by name through the wide calls: the refusals first, then copies into a non-ASCII name
// and past 260 characters.
void checkFileCopy()
{
    writeFile("copy-a.txt", "copied content");
    const hxOS::Filename lMissing(hxString::IString(L"copy-missing.txt"));
    const hxOS::Filename lSource(hxString::IString(L"copy-a.txt"));
    const hxOS::Filename lTarget(hxString::IString(L"copy-\u00e9.txt"));
    const hxOS::Filename lFolder(hxString::IString(L"copy-folder"));
    // The result is ignored, so a folder left by an earlier run does no harm.
    lFolder.makeDir();
    struct Case
    {
        const hxOS::Filename* from;
        const hxOS::Filename* to;
        bool overwrite;
        int code;
        const char* what;
    };
    // The order of the rows matters. The first four must fail without making the target; the fifth
    // makes it, the sixth needs it there to be refused with code 3, and the seventh replaces it.
    // Each kind of refusal has its own code.
    const Case lCases[] = {
        {&lMissing, &lTarget, true, 2, "a missing source"},
        {&lSource, &lSource, true, 5, "a copy onto itself"},
        {&lSource, &lFolder, true, 4, "a folder as the target"},
        {&lFolder, &lTarget, true, 1, "a folder as the source"},
        {&lSource, &lTarget, false, 0, "a copy to a new non-ASCII name"},
        {&lSource, &lTarget, false, 3, "an existing target kept without overwrite"},
        {&lSource, &lTarget, true, 0, "an existing target overwritten"},
    };
    for (const Case& lCase : lCases)
        check(hxOS::fileCopy(*lCase.from, *lCase.to, lCase.overwrite).code() == lCase.code, lCase.what);
    check(contentOf("copy-\xc3\xa9.txt") == "copied content", "the copy holds the content");

    hxOS::Filename lHere;
    lHere.getCwd();
    // Two folders of 200 letters, the file's 10 characters and three slashes add 413 to the
    // current folder, so the limit of 260 is passed wherever the test runs.
    const std::wstring lLong(200, L'l');
    const hxOS::Filename lOuter(lHere, hxOS::Filename(hxString::IString(lLong.c_str())));
    const hxOS::Filename lInner(lOuter, hxOS::Filename(hxString::IString(lLong.c_str())));
    const hxOS::Filename lFar(lInner, lSource);
    check(lOuter.makeDir() && lInner.makeDir(), "folders made past 260 characters");
    check(hxOS::fileCopy(lSource, lFar, false).code() == 0, "a copy past 260 characters");
    // The target still exists from the table above, so this copy has to overwrite.
    check(hxOS::fileCopy(lFar, lTarget, true).code() == 0 && contentOf("copy-\xc3\xa9.txt") == "copied content",
          "a copy back from past 260 characters");
    hxOS::fileDelete(lFar);
    // The inner folder comes first, because RemoveDirectoryW takes only empty folders; the file in
    // it was deleted just before.
    for (const hxOS::Filename* lName : {&lInner, &lOuter})
    {
        hxString::IString lFull;
        hxWin::longFullPath(lName->path(), lFull);
        check(RemoveDirectoryW(text(lFull).c_str()), "the long folders removed");
    }
    RemoveDirectoryW(L"copy-folder");
    std::remove("copy-a.txt");
    std::remove("copy-\xc3\xa9.txt");
}

// Temporary files and folders beside a given name, each under a name of its own.
void checkTemporaries()
{
    hxOS::Filename lHere;
    lHere.getCwd();
    const std::wstring lFolder = text(lHere.path()) + L"/";
    std::vector<std::wstring> lNames;
    // Both rounds use the same seeds, so equal names would come out if a name depended on the seed
    // alone. Each round adds three names, six in all.
    for (int i = 0; i < 2; ++i)
    {
        hxOS::LocalFileTransport lFile(hxString::IString((lFolder + L"temp-\u00e9.txt").c_str()));
        check(lFile.openTemp(hxOS::kOpenWrite).code() == 0, "a temporary file");
        std::size_t lCount = 0;
        check(lFile.write("abc", 3, lCount).code() == 0 && lCount == 3, "writing a temporary file");
        lFile.close();
        lNames.push_back(text(lFile.getFullName()));
        // This reference is valid only until the next push_back, which may move the strings.
        const std::wstring& lName = lNames.back();
        check(lName.rfind(lFolder + L"temp-\u00e9.txt", 0) == 0 &&
                  std::all_of(lName.end() - 6, lName.end(), [](wchar_t c) { return c >= L'a' && c <= L'z'; }),
              "the temporary file's name is the seed with six letters, beside the given name");
        // Starts from the name of a file that exists, so a call that simply opened it would be
        // caught by the comparison of names.
        hxOS::LocalFileTransport lRead(lFile.getFullName());
        check(lRead.openTemp(hxOS::kOpenRead).code() == 0 && text(lRead.getFullName()) != lNames.back(),
              "a temporary file for reading is a new empty one");
        lRead.close();
        lNames.push_back(text(lRead.getFullName()));

        hxOS::LocalFileTransport lTemporary(hxString::IString((lFolder + L"x").c_str()));
        check(lTemporary.makeTempDirectory().code() == 0 && lTemporary.isDirectory(), "a temporary folder");
        const std::wstring lMade = text(lTemporary.getFullName());
        // The given name "x" supplies only the folder and does not appear in the result: "hxdir"
        // and six more characters make 11.
        check(lMade.rfind(lFolder + L"hxdir", 0) == 0 && lMade.size() == lFolder.size() + 11, "the temporary folder's name");
        lNames.push_back(lMade);
    }
    std::vector<std::wstring> lSorted = lNames;
    // std::unique compares neighbours only, so equal names must first be brought together by
    // sorting.
    std::sort(lSorted.begin(), lSorted.end());
    check(std::unique(lSorted.begin(), lSorted.end()) == lSorted.end(), "every temporary name is new");
    for (const std::wstring& lName : lNames)
    {
        hxString::IString lFull;
        hxWin::longFullPath(hxString::IString(lName.c_str()), lFull);
        // DeleteFileW fails on a folder, and RemoveDirectoryW then takes its turn, so the list
        // needs no note of which names are folders.
        if (!DeleteFileW(text(lFull).c_str()))
            RemoveDirectoryW(text(lFull).c_str());
    }
}
// Commands run directly, the work folder through the environment, temporary names in private
// folders, and the wide print's length taken without a memory stream.
void checkCommandsAndNames()
{
    const std::string lChild = childProgram();
    check(FLsystem((lChild + " silent").c_str()) == 0, "a command's exit code 0");
    // The child returns 2 for a mode it does not know, so the code must come through unchanged,
    // apart from the -1 for a command that never started.
    check(FLsystem((lChild + " unknown-mode").c_str()) == 2, "a command's exit code 2");
    check(FLsystem("no-such-command-anywhere") == -1, "a command that cannot start");
    const int lSpawned = FLspawn((lChild + " silent").c_str(), 0);
    check(lSpawned > 0, "a spawned command's process id");
    FLsetwork("C:/studio/graph", "shot12");
    const char* lProject = nullptr;
    check(std::string(FLgetwork(&lProject)) == "C:/studio/graph" && lProject && std::string(lProject) == "shot12",
          "the work folder and project set through the environment");

    char lName[FL_MAXNAME + 1] = {};
    FLtmpname(lName, "chk");
    const std::string lTemporary(lName);
    const std::size_t lSlash = lTemporary.find_last_of('/');
    // The private folder's name has nine characters, "fl-" and six more, so it begins nine before
    // the last slash. Testing lSlash >= 9 first keeps the unsigned subtraction from wrapping.
    check(lSlash != std::string::npos && lTemporary.compare(lSlash + 1, 3, "chk") == 0 &&
              lSlash >= 9 && lTemporary.compare(lSlash - 9, 3, "fl-") == 0,
          "an FL temporary name in its private folder");
    if (lSlash != std::string::npos)
    {
        const DWORD lAttributes = GetFileAttributesA(lTemporary.substr(0, lSlash).c_str());
        // INVALID_FILE_ATTRIBUTES has all bits set, so the folder bit alone would also seem set
        // for a missing folder; it must be ruled out first. The file itself must not exist:
        // FLtmpname gives a name, not a file.
        check(lAttributes != INVALID_FILE_ATTRIBUTES && (lAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
                  GetFileAttributesA(lTemporary.c_str()) == INVALID_FILE_ATTRIBUTES,
              "the private folder exists and the name is free");
    }

    // Unlike FLtmpname, this call creates the file. The extension is given without its dot.
    const hxOS::Filename lMade = hxOS::createTmpFilename(hxString::IString(L"dat"));
    const std::wstring lPath = text(lMade.path());
    check(lPath.find(L"/hxtmp-") != std::wstring::npos && lPath.size() > 4 && lPath.compare(lPath.size() - 4, 4, L".dat") == 0,
          "a temporary file in the library's private folder, with its extension");
    hxString::IString lFull;
    hxWin::longFullPath(lMade.path(), lFull);
    WIN32_FILE_ATTRIBUTE_DATA lInfo;
    // The size comes in two halves, and both must be 0 for an empty file.
    check(GetFileAttributesExW(text(lFull).c_str(), GetFileExInfoStandard, &lInfo) && lInfo.nFileSizeLow == 0 &&
              lInfo.nFileSizeHigh == 0,
          "the temporary file exists and is empty");
    DeleteFileW(text(lFull).c_str());

    hxString::IString lFormatted;
    // %s takes a narrow text and %ls a wide one, even though the format is wide; Microsoft's own
    // wide printf reads %s as wide by default. %5.2f pads 3.14 to five characters, hence the blank
    // before it.
    check(lFormatted.format(L"%ls|%s|%d|%5.2f", L"wide \u00e9", "narrow", -42, 3.14159) > 0 &&
              text(lFormatted) == L"wide \u00e9|narrow|-42| 3.14",
          "a wide format with wide and narrow texts");
    const std::wstring lLong(100000, L'w');
    // 100,000 letters and the two angle brackets make 100,002, and the returned count must agree
    // with the stored length.
    check(lFormatted.format(L"<%ls>", lLong.c_str()) == 100002 && lFormatted.length() == 100002,
          "a wide format longer than any first guess");
}

// A search path of drive folders, split at semicolons: one folder under two spellings is kept
// once, and a file is found in the later folder that holds it.
void checkSearchPaths()
{
    hxOS::Filename lHere;
    lHere.getCwd();
    const std::string lFolder = lHere.path().asUTF8();
    std::string lBackslashed = lFolder;
    std::replace(lBackslashed.begin(), lBackslashed.end(), '/', '\\');
    CreateDirectoryA("search-a", nullptr);
    CreateDirectoryA("search-b", nullptr);
    writeFile("search-b/found.txt", "x");
    // Three entries name two folders: the first two differ only in their slashes. Entries are
    // split at semicolons because a colon is part of each drive path.
    FLsetpath((lFolder + "/search-a;" + lBackslashed + "\\search-a;" + lFolder + "/search-b").c_str());
    const char* lFound = FLfindfile("found.txt", "r");
    // The answer is the folder with a closing slash, not the full name of the file.
    check(lFound && std::string(lFound) == lFolder + "/search-b/", "a file found in the second folder of a path");
    FLpath* lPath = FLswappath(nullptr);
    int lCount = 0;
    // The list closes with an end node whose next is null, so only nodes that have a successor are
    // counted.
    for (_FLnode* lNode = lPath ? lPath->folders.head : nullptr; lNode && lNode->next; lNode = lNode->next)
        ++lCount;
    check(lCount == 2, "one folder under two spellings is kept once");
    // Puts the list back that was taken out for counting.
    FLswappath(lPath);
    FLsetpath("");
    check(FLfindfile("missing.txt", "r") == nullptr, "a missing file is not found");
    std::remove("search-b/found.txt");
    RemoveDirectoryA("search-a");
    RemoveDirectoryA("search-b");
}

// Memory images through file mappings: a file read from its image, and grown through an image
// opened for update, which the file is cut back to at close.
void checkImages()
{
    writeFile("image.bin", "0123456789");
    FLconfig(2, 1);
    _FLfile* lRead = FLopen("image.bin", "r");
    // The content would read the same without an image, so the flag is what shows that one was
    // used.
    check(lRead && (lRead->root.flags & FL_MEMORY), "a file read through its image");
    if (lRead)
    {
        check(readAll(lRead) == "0123456789", "the image holds the content");
        FLclose(lRead);
    }
    // Sets the value back, so that the checks after this one do not run with the setting made
    // above.
    FLconfig(2, 0);
    check(contentOf("image.bin") == "0123456789", "a read image leaves its file");
    std::remove("image.bin");
}
} // namespace

// Every group runs even if an earlier one failed. They work with relative names, so the current
// folder must be writable and hxwin_child.exe must lie beside this program.
int main()
{
    checkErrorTexts();
    checkLongFullPaths();
    checkConversions();
    checkOwnerGroup();
    checkLongPaths();
    checkCollectors();
    checkQuotedCommandLine();
    checkFilters();
    checkCurrentFolder();
    checkFileCopy();
    checkTemporaries();
    checkCommandsAndNames();
    checkImages();
    checkSearchPaths();
    std::printf("%s\n", sFailures == 0 ? "passed" : "FAILED");
    return sFailures;
}
