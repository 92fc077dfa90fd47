// The collector threads of the Windows filter connection.
#include "iff/internal/flwindows.h"

#ifdef FL_WINDOWS
using namespace flimpl;

namespace
{
size_t Write(_FLfile* pFile, const void* pBytes, size_t pCount) { return FLwrite(pFile, pBytes, pCount); }
size_t Write(_FLfile8* pFile, const void* pBytes, size_t pCount) { return FLwrite8(pFile, pBytes, pCount); }
int Close(_FLfile* pFile) { return FLclose(pFile); }
int Close(_FLfile8* pFile) { return FLclose8(pFile); }

template <class F>
DWORD Collect(LPVOID pConnection)
{
    FLcollection<F>* lConnection = static_cast<FLcollection<F>*>(pConnection);
    char lBlock[512];
    DWORD lGot = 0;
    // Any failed read is the end of the output; write failures stay in the file's error number.
    while (ReadFile(lConnection->outputRead, lBlock, sizeof(lBlock), &lGot, nullptr))
    {
        if (lGot > 0 && lConnection->file)
            Write(lConnection->file, lBlock, lGot);
    }
    CloseHandle(lConnection->outputRead);
    if (lConnection->file)
        Close(lConnection->file);
    delete lConnection;
    return 0;
}
} // namespace

DWORD WINAPI filterCollectorThread(LPVOID pConnection) { return Collect<_FLfile>(pConnection); }
DWORD WINAPI filterCollectorThread8(LPVOID pConnection) { return Collect<_FLfile8>(pConnection); }
#endif
