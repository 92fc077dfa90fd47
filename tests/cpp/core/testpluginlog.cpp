// The log of the test plug-in libraries, exported by the test program for them.
#include "plugins/ekztestpluginlog.h"

std::vector<std::string>*& EkzTestPluginLogTarget()
{
    // A plain pointer, never destroyed: a library released at process exit may still write.
    static std::vector<std::string>* sTarget = nullptr;
    return sTarget;
}

extern "C" void EkzTestPluginLog(const char* pEntry)
{
    if (std::vector<std::string>* lTarget = EkzTestPluginLogTarget())
        lTarget->push_back(pEntry ? pEntry : "");
}
