#ifndef EKZ_TESTS_CORE_RECORDINGPLUGIN_H
#define EKZ_TESTS_CORE_RECORDINGPLUGIN_H

#include "ekzsdk/core/ekzplugin.h"
#include "liveblocks.h"

#include <string>
#include <vector>

// A plug-in of the test program, which records its calls and answers as told.
class RecordingPlugin : public EkzPlugin
{
public:
    RecordingPlugin(const char* pName, std::vector<std::string>* pLog, bool pStarts = true,
                    bool pStops = true)
        : EkzPlugin(EkzPluginDef(pName, "2.5"), reinterpret_cast<EkzModule>(0x1234)), mLog(pLog),
          mStarts(pStarts), mStops(pStops)
    {
    }

    std::string Name() const { return GetDefinition().mName.Buffer(); }

protected:
    bool OnInitialize() override
    {
        mLog->push_back("start:" + Name() + (GetPluginSettings() ? "+settings" : ""));
        return mStarts;
    }
    bool OnTerminate() override
    {
        // The settings object is still there while the plug-in stops.
        mLog->push_back("stop:" + Name() + (GetPluginSettings() ? "+settings" : ""));
        return mStops;
    }

private:
    std::vector<std::string>* mLog;
    bool mStarts;
    bool mStops;
};

// Every allocation hook counted: the arrays grow by reallocation.
class PluginBlocks : public AllLiveBlocks
{
protected:
    void SetUp() override
    {
        // The event type ids live as long as the process: ask for them before counting.
        EkzEventPreImport::GetStaticTypeId();
        EkzEventPostImport::GetStaticTypeId();
        EkzEventPreExport::GetStaticTypeId();
        EkzEventPostExport::GetStaticTypeId();
        AllLiveBlocks::SetUp();
    }
};

#endif
