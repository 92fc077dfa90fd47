#ifndef EKZSDK_FILEIO_EKZ_EKZSCOPEDLOCALE_H
#define EKZSDK_FILEIO_EKZ_EKZSCOPEDLOCALE_H

#include <clocale>
#if !defined(_WIN32)
#include <locale.h>
#endif

// Numbers are written and read with the "C" numeric locale while one lives; only the calling
// thread is switched, so other threads keep formatting numbers their own way.
class EkzScopedNumericLocale
{
public:
    EkzScopedNumericLocale();
    ~EkzScopedNumericLocale();
    EkzScopedNumericLocale(const EkzScopedNumericLocale&) = delete;
    EkzScopedNumericLocale& operator=(const EkzScopedNumericLocale&) = delete;

private:
#if defined(_WIN32)
    int mPreviousMode;
    char mPrevious[100];
#else
    locale_t mLocale;
    locale_t mPrevious;
#endif
};

#endif
