// A library that is no plug-in library: it has no entry points, and records it if any of its code
// runs at all.
#include "plugins/ekztestpluginlog.h"

#pragma weak EkzTestPluginLog

namespace
{
__attribute__((constructor)) void Loaded()
{
    if (EkzTestPluginLog)
        EkzTestPluginLog("noentry:loaded");
}

__attribute__((destructor)) void Released()
{
    if (EkzTestPluginLog)
        EkzTestPluginLog("noentry:released");
}
} // namespace

extern "C" __attribute__((visibility("default"))) int EkzTestNotAPlugin()
{
    return 42;
}
