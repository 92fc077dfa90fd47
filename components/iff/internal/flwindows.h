#ifndef IFF_INTERNAL_FLWINDOWS_H
#define IFF_INTERNAL_FLWINDOWS_H

// The Windows form of the filter connection's output side: a thread collects what the command
// writes into its output pipe into an FL file, where the POSIX form forks a collector process.
#ifdef _WIN32
#define FL_WINDOWS 1

#include "iff/flib.h"

#include <windows.h>

namespace flimpl
{
// Allocated with new and filled by the connection before the collector starts; the collector
// owns it from then on, with the output pipe's reading end and the file, and deletes it.
template <class F>
struct FLcollection
{
    HANDLE process = INVALID_HANDLE_VALUE;
    HANDLE outputRead = INVALID_HANDLE_VALUE;
    HANDLE outputWrite = INVALID_HANDLE_VALUE;
    HANDLE inputRead = INVALID_HANDLE_VALUE;
    HANDLE inputWrite = INVALID_HANDLE_VALUE;
    F* file = nullptr;
};

// Waits for what a connected record's pid stands for (the command's process and any collector
// thread) and forgets it; an unknown number is nothing to wait for.
void WaitConnection(int32_t pConnection);
} // namespace flimpl

// Thread procedures over an FLcollection<_FLfile> and an FLcollection<_FLfile8>: copy the pipe
// into the file in blocks of 512 bytes until the pipe reports its end, then close both; 0.
DWORD WINAPI filterCollectorThread(LPVOID pConnection);
DWORD WINAPI filterCollectorThread8(LPVOID pConnection);
#endif

#endif
