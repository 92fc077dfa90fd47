// A plug-in library for the tests. Compiled several times with:
//   EKZ_TEST_PLUGIN_NAMES          the names of its plug-ins, blank-separated (none to four)
//   EKZ_TEST_PLUGIN_FAILING        bit i set: plug-in i answers false when started
//   EKZ_TEST_PLUGIN_UNREGISTRATION 0 to leave out the unregistration entry point
// Its plug-ins record their start and stop and the begin and end of each native read, listen for
// the pre-import event on the emitter they are started with, and record each one they receive.
#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/ekzevent.h"
#include "ekzsdk/core/ekzplugin.h"
#include "plugins/ekztestpluginlog.h"

#include <dlfcn.h>

#include <cstring>
#include <string>

#pragma weak EkzTestPluginLog

namespace
{
const int kMaxCount = 4;

void Log(const std::string& pEntry)
{
    if (EkzTestPluginLog)
        EkzTestPluginLog(pEntry.c_str());
}

// The library's file name, which tells copies of one library apart.
std::string LibraryName()
{
    Dl_info lInfo;
    if (!dladdr(reinterpret_cast<void*>(&LibraryName), &lInfo) || !lInfo.dli_fname)
        return "?";
    const char* lSlash = std::strrchr(lInfo.dli_fname, '/');
    return lSlash ? lSlash + 1 : lInfo.dli_fname;
}

class TestPlugin;

class PreImportHandler : public EkzEventHandler
{
public:
    explicit PreImportHandler(TestPlugin* pPlugin) : mPlugin(pPlugin) {}
    int GetHandledEventType() const override { return EkzEventPreImport::GetStaticTypeId(); }
    void HandleEvent(const EkzEventBase& pEvent) override;

private:
    TestPlugin* mPlugin;
};

class TestPlugin : public EkzPlugin
{
public:
    TestPlugin(const char* pName, EkzModule pModule, bool pFails)
        : EkzPlugin(EkzPluginDef(pName, "1.0"), pModule), mFails(pFails)
    {
    }
    ~TestPlugin() override { Log("delete:" + Name()); }

    std::string Name() const { return GetDefinition().mName.Buffer(); }

    void ReadBegin(EkzScene&) override { Log("readbegin:" + Name()); }
    void ReadEnd(EkzScene&) override { Log("readend:" + Name()); }

protected:
    bool OnInitialize() override
    {
        Log("start:" + Name());
        if (mFails)
            return false;
        if (GetData().mQueryEmitter)
        {
            PreImportHandler* lHandler = EkzNew<PreImportHandler>(this);
            Bind(*lHandler);
            GetData().mQueryEmitter->AddListener(*lHandler);
        }
        return true;
    }
    bool OnTerminate() override
    {
        Log("stop:" + Name());
        return true;
    }

private:
    bool mFails;
};

void PreImportHandler::HandleEvent(const EkzEventBase& pEvent)
{
    Log("event:" + mPlugin->Name() + ":" + pEvent.GetEventName());
}

TestPlugin* gsPlugins[kMaxCount] = {};

__attribute__((destructor)) void Released()
{
    Log("release:" + LibraryName());
}
} // namespace

EKZ_PLUGIN_EXPORT void EKZPluginRegistration(EkzPluginContainer& pContainer, EkzModule pLibHandle)
{
    Log("register:" + LibraryName());
    const std::string lNames = EKZ_TEST_PLUGIN_NAMES;
    size_t lStart = 0;
    for (int i = 0; i < kMaxCount && lStart < lNames.size(); ++i)
    {
        size_t lEnd = lNames.find(' ', lStart);
        if (lEnd == std::string::npos)
            lEnd = lNames.size();
        const std::string lName = lNames.substr(lStart, lEnd - lStart);
        lStart = lEnd + 1;
        gsPlugins[i] =
            EkzNew<TestPlugin>(lName.c_str(), pLibHandle, ((EKZ_TEST_PLUGIN_FAILING) >> i & 1) != 0);
        pContainer.Register(*gsPlugins[i]);
    }
}

#if EKZ_TEST_PLUGIN_UNREGISTRATION
EKZ_PLUGIN_EXPORT void EKZPluginUnregistration(EkzPluginContainer& pContainer, EkzModule)
{
    Log("unregister:" + LibraryName());
    for (int i = 0; i < kMaxCount; ++i)
    {
        if (!gsPlugins[i])
            continue;
        pContainer.Unregister(*gsPlugins[i]);
        EkzDelete(gsPlugins[i]);
        gsPlugins[i] = nullptr;
    }
}
#endif
