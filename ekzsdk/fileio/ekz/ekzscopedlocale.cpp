#include "ekzsdk/fileio/ekz/ekzscopedlocale.h"

#include <cstring>

#if defined(_WIN32)

EkzScopedNumericLocale::EkzScopedNumericLocale()
{
    mPreviousMode = _configthreadlocale(_ENABLE_PER_THREAD_LOCALE);
    const char* lCurrent = std::setlocale(LC_NUMERIC, nullptr);
    std::strncpy(mPrevious, lCurrent ? lCurrent : "C", sizeof(mPrevious) - 1);
    mPrevious[sizeof(mPrevious) - 1] = 0;
    std::setlocale(LC_NUMERIC, "C");
}

EkzScopedNumericLocale::~EkzScopedNumericLocale()
{
    std::setlocale(LC_NUMERIC, mPrevious);
    _configthreadlocale(mPreviousMode);
}

#else

EkzScopedNumericLocale::EkzScopedNumericLocale() : mLocale(nullptr), mPrevious(nullptr)
{
    // The thread's other categories stay as they are.
    locale_t lBase = duplocale(uselocale(nullptr));
    if (!lBase)
        return;
    mLocale = newlocale(LC_NUMERIC_MASK, "C", lBase);
    if (!mLocale)
    {
        freelocale(lBase);
        return;
    }
    mPrevious = uselocale(mLocale);
}

EkzScopedNumericLocale::~EkzScopedNumericLocale()
{
    if (!mLocale)
        return;
    uselocale(mPrevious);
    freelocale(mLocale);
}

#endif
