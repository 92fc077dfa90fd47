#ifndef EKZ_WINDOWS_STANDIN_WINDOWS_H
#define EKZ_WINDOWS_STANDIN_WINDOWS_H

// A small stand-in for the Windows system interface, written for this project over POSIX, so
// that the Windows branches of the point-cache library build and run on other systems. It
// declares only what those branches call, with the meaning they rely on: drive "C:" is the root
// of the POSIX tree, backslashes are separators, "\\?\" prefixes are accepted, network paths
// fail, and wide characters are the platform's wchar_t.

#include <cstddef>
#include <cstdint>
#include <cstdio>

typedef int BOOL;
typedef BOOL* LPBOOL;
typedef unsigned UINT;
typedef const char* LPCCH;
typedef char* LPSTR;
typedef std::uint32_t DWORD;
typedef DWORD* LPDWORD;
typedef wchar_t WCHAR;
typedef WCHAR* LPWSTR;
typedef const WCHAR* LPCWSTR;
typedef void* HANDLE;
typedef HANDLE* PHANDLE;
typedef void* LPVOID;
typedef const void* LPCVOID;
typedef void* HLOCAL;
typedef void* PSID;
typedef void* PACL;
typedef void* PSECURITY_DESCRIPTOR;
typedef DWORD SECURITY_INFORMATION;
typedef std::size_t SIZE_T;
typedef int SID_NAME_USE;
typedef SID_NAME_USE* PSID_NAME_USE;

#define WINAPI
#define TRUE 1
#define FALSE 0
#define MAX_PATH 260
#define INFINITE 0xffffffffu
#define WAIT_OBJECT_0 0u
#define WAIT_FAILED 0xffffffffu
#define INVALID_HANDLE_VALUE (reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-1)))

#define ERROR_SUCCESS 0u
#define ERROR_FILE_NOT_FOUND 2u
#define ERROR_PATH_NOT_FOUND 3u
#define ERROR_ACCESS_DENIED 5u
#define ERROR_INVALID_HANDLE 6u
#define ERROR_NOT_ENOUGH_MEMORY 8u
#define ERROR_GEN_FAILURE 31u
#define ERROR_BAD_NETPATH 53u
#define ERROR_FILE_EXISTS 80u
#define ERROR_INVALID_PARAMETER 87u
#define ERROR_BROKEN_PIPE 109u
#define ERROR_INVALID_NAME 123u
#define ERROR_ALREADY_EXISTS 183u
#define ERROR_FILENAME_EXCED_RANGE 206u
#define ERROR_NO_MORE_FILES 18u
#define ERROR_INSUFFICIENT_BUFFER 122u
#define ERROR_DIR_NOT_EMPTY 145u
#define ERROR_NO_UNICODE_TRANSLATION 1113u
#define ERROR_NONE_MAPPED 1332u

#define CP_UTF8 65001u
#define MB_ERR_INVALID_CHARS 0x00000008u
#define WC_ERR_INVALID_CHARS 0x00000080u

#define FORMAT_MESSAGE_ALLOCATE_BUFFER 0x00000100u
#define FORMAT_MESSAGE_IGNORE_INSERTS 0x00000200u
#define FORMAT_MESSAGE_FROM_SYSTEM 0x00001000u
#define LANG_NEUTRAL 0x00
#define SUBLANG_DEFAULT 0x01
#define MAKELANGID(p, s) ((static_cast<DWORD>(s) << 10) | static_cast<DWORD>(p))

#define INVALID_FILE_ATTRIBUTES 0xffffffffu
#define FILE_ATTRIBUTE_READONLY 0x00000001u
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010u
#define FILE_ATTRIBUTE_NORMAL 0x00000080u
#define FILE_ATTRIBUTE_REPARSE_POINT 0x00000400u
#define MOVEFILE_REPLACE_EXISTING 0x00000001u

#define OWNER_SECURITY_INFORMATION 0x00000001u
#define GROUP_SECURITY_INFORMATION 0x00000002u

enum SE_OBJECT_TYPE
{
    SE_UNKNOWN_OBJECT_TYPE = 0,
    SE_FILE_OBJECT = 1
};

enum GET_FILEEX_INFO_LEVELS
{
    GetFileExInfoStandard = 0
};

struct FILETIME
{
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};

struct WIN32_FILE_ATTRIBUTE_DATA
{
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
};

struct WIN32_FIND_DATAW
{
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD dwReserved0;
    DWORD dwReserved1;
    WCHAR cFileName[MAX_PATH];
    WCHAR cAlternateFileName[14];
};
typedef WIN32_FIND_DATAW* LPWIN32_FIND_DATAW;

struct SECURITY_ATTRIBUTES
{
    DWORD nLength;
    LPVOID lpSecurityDescriptor;
    BOOL bInheritHandle;
};
typedef SECURITY_ATTRIBUTES* LPSECURITY_ATTRIBUTES;
struct OVERLAPPED;
typedef OVERLAPPED* LPOVERLAPPED;
typedef DWORD(WINAPI* LPTHREAD_START_ROUTINE)(LPVOID);

DWORD GetLastError();
void SetLastError(DWORD pCode);
DWORD FormatMessageW(DWORD pFlags, LPCVOID pSource, DWORD pCode, DWORD pLanguage, LPWSTR pBuffer, DWORD pSize,
                     void* pArguments);
HLOCAL LocalFree(HLOCAL pMemory);

// UTF-8 only; a length of -1 takes the text up to and with its terminating zero.
int MultiByteToWideChar(UINT pCodePage, DWORD pFlags, LPCCH pText, int pBytes, LPWSTR pWide, int pUnits);
int WideCharToMultiByte(UINT pCodePage, DWORD pFlags, LPCWSTR pWide, int pUnits, LPSTR pText, int pBytes,
                        LPCCH pDefault, LPBOOL pUsedDefault);

DWORD GetCurrentDirectoryW(DWORD pSize, LPWSTR pBuffer);
DWORD GetFullPathNameW(LPCWSTR pName, DWORD pSize, LPWSTR pBuffer, LPWSTR* pFilePart);

// Names longer than MAX_PATH - 1 characters are refused unless they carry the long prefix, and
// behind that prefix a slash is no separator: both as the system does.
DWORD GetFileAttributesW(LPCWSTR pName);
BOOL GetFileAttributesExW(LPCWSTR pName, GET_FILEEX_INFO_LEVELS pLevel, LPVOID pData);
BOOL CreateDirectoryW(LPCWSTR pName, LPSECURITY_ATTRIBUTES pAttributes);
BOOL RemoveDirectoryW(LPCWSTR pName);
BOOL DeleteFileW(LPCWSTR pName);
BOOL MoveFileExW(LPCWSTR pFrom, LPCWSTR pTo, DWORD pFlags);
HANDLE FindFirstFileW(LPCWSTR pPattern, LPWIN32_FIND_DATAW pData);
BOOL FindNextFileW(HANDLE pFind, LPWIN32_FIND_DATAW pData);
BOOL FindClose(HANDLE pFind);
// Of the C library: a file stream by wide name and mode, errno set on failure.
std::FILE* _wfopen(const wchar_t* pName, const wchar_t* pMode);

DWORD GetNamedSecurityInfoW(LPCWSTR pName, SE_OBJECT_TYPE pType, SECURITY_INFORMATION pWhat, PSID* pOwner,
                            PSID* pGroup, PACL* pDacl, PACL* pSacl, PSECURITY_DESCRIPTOR* pDescriptor);
BOOL LookupAccountSidW(LPCWSTR pSystem, PSID pSid, LPWSTR pName, LPDWORD pNameSize, LPWSTR pDomain,
                       LPDWORD pDomainSize, PSID_NAME_USE pUse);

BOOL CreatePipe(PHANDLE pRead, PHANDLE pWrite, LPSECURITY_ATTRIBUTES pAttributes, DWORD pSize);
BOOL ReadFile(HANDLE pHandle, LPVOID pBuffer, DWORD pCount, LPDWORD pRead, LPOVERLAPPED pOverlapped);
BOOL WriteFile(HANDLE pHandle, LPCVOID pBuffer, DWORD pCount, LPDWORD pWritten, LPOVERLAPPED pOverlapped);
BOOL CloseHandle(HANDLE pHandle);
HANDLE CreateThread(LPSECURITY_ATTRIBUTES pAttributes, SIZE_T pStack, LPTHREAD_START_ROUTINE pStart, LPVOID pParameter,
                    DWORD pFlags, LPDWORD pId);
// Threads are joined and processes waited for; the time limit is not kept.
DWORD WaitForSingleObject(HANDLE pHandle, DWORD pMilliseconds);

typedef unsigned short WORD;
typedef unsigned char* LPBYTE;

#define STARTF_USESHOWWINDOW 0x00000001u
#define STARTF_USESTDHANDLES 0x00000100u
#define SW_HIDE 0
#define CREATE_NO_WINDOW 0x08000000u
#define HANDLE_FLAG_INHERIT 0x00000001u
#define STD_INPUT_HANDLE (static_cast<DWORD>(-10))
#define STD_OUTPUT_HANDLE (static_cast<DWORD>(-11))
#define STD_ERROR_HANDLE (static_cast<DWORD>(-12))
#define STILL_ACTIVE 259u

struct STARTUPINFOW
{
    DWORD cb;
    LPWSTR lpReserved;
    LPWSTR lpDesktop;
    LPWSTR lpTitle;
    DWORD dwX;
    DWORD dwY;
    DWORD dwXSize;
    DWORD dwYSize;
    DWORD dwXCountChars;
    DWORD dwYCountChars;
    DWORD dwFillAttribute;
    DWORD dwFlags;
    WORD wShowWindow;
    WORD cbReserved2;
    LPBYTE lpReserved2;
    HANDLE hStdInput;
    HANDLE hStdOutput;
    HANDLE hStdError;
};
typedef STARTUPINFOW* LPSTARTUPINFOW;

struct PROCESS_INFORMATION
{
    HANDLE hProcess;
    HANDLE hThread;
    DWORD dwProcessId;
    DWORD dwThreadId;
};
typedef PROCESS_INFORMATION* LPPROCESS_INFORMATION;

// The command line is split back into arguments by the rules a child's start-up code uses; the
// first is the program, looked up along PATH when it names no folder. Only the standard handles
// of the start information reach the child. Pipe handles here are never inherited otherwise.
BOOL CreateProcessW(LPCWSTR pApplication, LPWSTR pCommandLine, LPSECURITY_ATTRIBUTES pProcessAttributes,
                    LPSECURITY_ATTRIBUTES pThreadAttributes, BOOL pInherit, DWORD pFlags, LPVOID pEnvironment,
                    LPCWSTR pFolder, LPSTARTUPINFOW pStart, LPPROCESS_INFORMATION pInformation);
BOOL GetExitCodeProcess(HANDLE pProcess, LPDWORD pCode);
HANDLE GetStdHandle(DWORD pWhich);
BOOL SetHandleInformation(HANDLE pHandle, DWORD pMask, DWORD pFlags);

// Of the C library: descriptors over system handles.
#define _O_RDONLY 0x0000
#define _O_WRONLY 0x0001
#define _O_BINARY 0x8000
// The descriptor takes over the handle, which is not to be closed on its own any more.
int _open_osfhandle(std::intptr_t pHandle, int pFlags);
int _dup(int pDescriptor);
int _close(int pDescriptor);

// Names as for the file calls above; a folder name without the long prefix, as the system wants.
BOOL SetCurrentDirectoryW(LPCWSTR pName);
// Fails with ERROR_FILE_EXISTS when told to and the target exists.
BOOL CopyFileW(LPCWSTR pFrom, LPCWSTR pTo, BOOL pFailIfExists);

#endif
