#include "ekzsdk/core/base/ekzutf8.h"

#include "ekzsdk/core/arch/ekzalloc.h"

#include <cstring>
#include <cstdint>
#include <cwchar>
#include <new>

void EkzUTF8ToWC(const char* pInput, wchar_t*& pOutput, size_t* pCount)
{
    pOutput = nullptr;
    if (!pInput)
        return;
    const size_t lLength = std::strlen(pInput);
    if (lLength == SIZE_MAX)
        throw std::bad_alloc();
    const size_t lRoom = lLength + 1;
    const size_t lBytes = EkzAllocSize(lRoom, sizeof(wchar_t));
    wchar_t* lOutput = static_cast<wchar_t*>(EkzMalloc(lBytes));
    std::memset(lOutput, 0, lBytes);
    // A wide text never has more characters than its multibyte source has bytes, so the
    // room always holds the whole text and its terminator.
    const char* lSource = pInput;
    std::mbstate_t lState;
    std::memset(&lState, 0, sizeof(lState));
    if (std::mbsrtowcs(lOutput, &lSource, lRoom, &lState) == static_cast<size_t>(-1))
        std::memset(lOutput, 0, lBytes);
    pOutput = lOutput;
    if (pCount)
        *pCount = lRoom;
}

void EkzWCToUTF8(const wchar_t* pInput, char*& pOutput, size_t* pSize)
{
    pOutput = nullptr;
    if (!pInput)
        return;
    const size_t lLength = std::wcslen(pInput);
    if (lLength == SIZE_MAX)
        throw std::bad_alloc();
    const size_t lBytes = EkzAllocSize(lLength + 1, 8);
    char* lOutput = static_cast<char*>(EkzMalloc(lBytes));
    std::memset(lOutput, 0, lBytes);
    const wchar_t* lSource = pInput;
    std::mbstate_t lState;
    std::memset(&lState, 0, sizeof(lState));
    // Eight bytes a character are more than any locale's longest sequence; the last byte
    // stays the terminator whatever the locale.
    if (std::wcsrtombs(lOutput, &lSource, lBytes - 1, &lState) == static_cast<size_t>(-1))
        std::memset(lOutput, 0, lBytes);
    pOutput = lOutput;
    if (pSize)
        *pSize = lBytes;
}
