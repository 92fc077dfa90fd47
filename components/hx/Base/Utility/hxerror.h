#ifndef HX_BASE_UTILITY_HXERROR_H
#define HX_BASE_UTILITY_HXERROR_H

#include "hx/Base/Utility/hxstring.h"

#include <cstdarg>
#include <memory>

namespace hxUtil
{
// What the file layer and the cache classes return: a code (0 no error) and an optional message.
class Error
{
public:
    Error() = default;
    Error(int pCode, const hxString::IString& pMessage);
    Error(int pCode, const char* pFormat, ...);
    Error(int pCode, const char* pFormat, va_list pArgs);
    Error(int pCode, const wchar_t* pFormat, ...);
    Error(int pCode, const wchar_t* pFormat, va_list pArgs);
    Error(const Error& pOther);
    Error& operator=(const Error& pOther);
    virtual ~Error();

    int code() const { return mCode; }
    // The message in the locale encoding, or "" when there is none.
    const char* message() const;
    bool hasMessage() const { return mMessage != nullptr; }
    const hxString::IString* messageText() const { return mMessage.get(); }
    void setMsg(const char* pFormat, va_list pArgs);
    void setMsg(const wchar_t* pFormat, va_list pArgs);
    void swap(Error& pOther);

    bool operator==(const Error& pOther) const;
    bool operator!=(const Error& pOther) const { return !(*this == pOther); }

private:
    int mCode = 0;
    std::unique_ptr<hxString::IString> mMessage;
};

// Process-wide, dependency-ordered start-up of library modules. Nothing registers in this
// build, so initializeAll finds an empty list.
class Initializer
{
public:
    Initializer();
    virtual ~Initializer();
    virtual Error initialize() = 0;
    virtual void finalize();

    // This initializer is to run after pOther.
    void dependsOn(Initializer* pOther);
    int count() const { return mCount; }

    static Error initializeAll();
    static void finalizeAll();

private:
    void addInit();
    int mCount = 0;
};
} // namespace hxUtil

#endif
