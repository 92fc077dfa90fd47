#pragma once

#include <new>
#include <utility>

// Process-wide state that teardown may reach: made in place on first use and never destroyed,
// so that objects a program destroys from its own statics or exit handlers still find it. What
// it holds stays reachable from static storage, so leak checkers leave it alone.
template <class T> class EkzLasting
{
public:
    template <class... ARGS> explicit EkzLasting(ARGS&&... pArgs)
    {
        ::new (static_cast<void*>(mStorage)) T(std::forward<ARGS>(pArgs)...);
    }
    EkzLasting(const EkzLasting&) = delete;
    EkzLasting& operator=(const EkzLasting&) = delete;

    T& Get() { return *std::launder(reinterpret_cast<T*>(mStorage)); }

private:
    alignas(T) unsigned char mStorage[sizeof(T)];
};
