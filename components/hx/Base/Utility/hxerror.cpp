/*
 * Implements the error value, a code with an optionally allocated message, and the start-up list
 * of library modules. The formatting constructors go through setMsg, and assignment goes through
 * the copy constructor and swap. Initializers share one registry: initializeAll orders and runs
 * its list once, and finalizeAll walks that list backwards, doing nothing unless initializeAll was
 * called before.
 */
#include "hx/Base/Utility/hxerror.h"

#include <algorithm>
#include <deque>
#include <utility>
#include <vector>

namespace hxUtil
{
Error::Error(int pCode, const hxString::IString& pMessage) : mCode(pCode), mMessage(new hxString::IString(pMessage)) {}

Error::Error(int pCode, const char* pFormat, ...) : mCode(pCode)
{
    va_list lArgs;
    va_start(lArgs, pFormat);
    setMsg(pFormat, lArgs);
    va_end(lArgs);
}

Error::Error(int pCode, const char* pFormat, va_list pArgs) : mCode(pCode) { setMsg(pFormat, pArgs); }

Error::Error(int pCode, const wchar_t* pFormat, ...) : mCode(pCode)
{
    va_list lArgs;
    va_start(lArgs, pFormat);
    setMsg(pFormat, lArgs);
    va_end(lArgs);
}

Error::Error(int pCode, const wchar_t* pFormat, va_list pArgs) : mCode(pCode) { setMsg(pFormat, pArgs); }

Error::Error(const Error& pOther)
    : mCode(pOther.mCode), mMessage(pOther.mMessage ? new hxString::IString(*pOther.mMessage) : nullptr)
{
}

Error& Error::operator=(const Error& pOther)
{
    // The copy is made before this object changes, so self-assignment works and a failed
    // allocation leaves the old value in place.
    Error lCopy(pOther);
    swap(lCopy);
    return *this;
}

Error::~Error() = default;

const char* Error::message() const { return mMessage ? mMessage->asMultibyte(hxString::kLocale) : ""; }

void Error::setMsg(const char* pFormat, va_list pArgs)
{
    // A null or empty format leaves no message at all, so hasMessage() is false rather than true
    // with empty text.
    mMessage.reset();
    if (!pFormat || !*pFormat)
        return;
    mMessage.reset(new hxString::IString);
    mMessage->vformat(pFormat, pArgs);
}

void Error::setMsg(const wchar_t* pFormat, va_list pArgs)
{
    mMessage.reset();
    if (!pFormat || !*pFormat)
        return;
    mMessage.reset(new hxString::IString);
    mMessage->vformat(pFormat, pArgs);
}

void Error::swap(Error& pOther)
{
    std::swap(mCode, pOther.mCode);
    mMessage.swap(pOther.mMessage);
}

bool Error::operator==(const Error& pOther) const
{
    if (mCode != pOther.mCode || (mMessage == nullptr) != (pOther.mMessage == nullptr))
        return false;
    // Here either both messages exist or neither does, so checking one is enough.
    return !mMessage || hxString::equal(*mMessage, *pOther.mMessage);
}

namespace
{
struct Registry
{
    std::vector<Initializer*> mInitializers;
    std::vector<std::pair<Initializer*, Initializer*>> mDependencies;
    bool mRan = false;
};

Registry& registry()
{
    // Built on first call, so initializers constructed during static start-up can use it in
    // whatever order they come.
    static Registry sRegistry;
    return sRegistry;
}
} // namespace

Initializer::Initializer() { addInit(); }
Initializer::~Initializer() = default;
void Initializer::finalize() {}

// Modules set themselves up on first use in this build; nothing joins the list.
void Initializer::addInit() {}

void Initializer::dependsOn(Initializer* pOther) { registry().mDependencies.emplace_back(this, pOther); }

Error Initializer::initializeAll()
{
    Registry& lRegistry = registry();
    if (lRegistry.mRan)
        return Error(1, "Initializer::initializeAll() already called");
    // Set before anything runs, so a start-up that fails still counts as the one allowed call.
    lRegistry.mRan = true;
    if (!lRegistry.mDependencies.empty())
    {
        std::deque<Initializer*> lQueue(lRegistry.mInitializers.begin(), lRegistry.mInitializers.end());
        while (!lQueue.empty())
        {
            Initializer* lNext = lQueue.front();
            lQueue.pop_front();
            // Counts the paths that reach a module. If A depends on B, A gets 1 and B gets 2, so B
            // sorts first. Dependencies must form no cycle, or the queue never empties.
            ++lNext->mCount;
            for (const auto& lPair : lRegistry.mDependencies)
                if (lPair.first == lNext)
                    lQueue.push_back(lPair.second);
        }
        // Being stable, the sort keeps equal counts in list order.
        std::stable_sort(lRegistry.mInitializers.begin(), lRegistry.mInitializers.end(),
                         [](const Initializer* a, const Initializer* b) { return a->mCount > b->mCount; });
    }
    for (Initializer* lInitializer : lRegistry.mInitializers)
    {
        Error lError = lInitializer->initialize();
        if (lError.code() != 0)
            return lError;
    }
    return Error();
}

void Initializer::finalizeAll()
{
    Registry& lRegistry = registry();
    if (!lRegistry.mRan)
        return;
    for (auto lIt = lRegistry.mInitializers.rbegin(); lIt != lRegistry.mInitializers.rend(); ++lIt)
        (*lIt)->finalize();
}
} // namespace hxUtil
