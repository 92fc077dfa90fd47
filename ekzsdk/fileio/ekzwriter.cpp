#include "ekzsdk/fileio/ekzwriter.h"

#include "ekzsdk/core/base/ekzarray.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzobject.h"
#include "ekzsdk/core/ekzplugin.h"
#include "ekzsdk/fileio/ekziopluginregistry.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekznode.h"

#include <cstring>

EkzWriter::EkzWriter(EkzManager& pManager, int pID, EkzStatus& pStatus)
    : mStatus(pStatus), mManager(pManager), mResamplingRate(0.0), mRenamingMode(0), mPluginID(pID),
      mIOSettings(nullptr), mBaseDefaultsRun(0)
{
}

EkzWriter::~EkzWriter() {}

bool EkzWriter::FileCreate(EkzStream*, void*)
{
    return false;
}

void EkzWriter::PluginWriteParameters(EkzObject&) {}

EkzNode* EkzWriter::FindRootNode(EkzScene& pScene)
{
    EkzNode* lNode = pScene.GetRootNode();
    if (!lNode || lNode->GetChildCount(false) != 1)
        return nullptr;
    lNode = lNode->GetChild(0);
    // A chain of only children: each step goes one node deeper, so the walk ends.
    while (lNode)
    {
        if (lNode->GetSelected())
            return lNode;
        if (lNode->GetChildCount(false) != 1)
            return nullptr;
        lNode = lNode->GetChild(0);
    }
    return nullptr;
}

bool EkzWriter::CheckSpaceInNodeNameRecursive(EkzNode* pNode, EkzString& pNodeNameList)
{
    if (!pNode)
        return true;
    bool lPassed = true;
    const char* lName = pNode->GetName();
    if (lName && std::strpbrk(lName, " \t\n"))
    {
        pNodeNameList += "\n    ";
        pNodeNameList += lName;
        lPassed = false;
    }
    for (int i = 0; i < pNode->GetChildCount(false); ++i)
    {
        if (!CheckSpaceInNodeNameRecursive(pNode->GetChild(i), pNodeNameList))
            lPassed = false;
    }
    return lPassed;
}

EkzIOSettings* EkzWriter::GetIOSettings()
{
    return mIOSettings;
}

void EkzWriter::SetIOSettings(EkzIOSettings* pIOSettings)
{
    mIOSettings = pIOSettings;
}

void EkzWriter::SetProgressHandler(EkzProgress*)
{
    mBaseDefaultsRun |= eOpSetProgressHandler;
}

void EkzWriter::SetEmbeddedFileCallback(EkzEmbeddedFileCallback*)
{
    mBaseDefaultsRun |= eOpSetEmbeddedFileCallback;
}

bool EkzWriter::SupportsStreams() const
{
    return false;
}

bool EkzWriter::IsGenuine()
{
    const EkzIOPluginRegistry* lRegistry = mManager.GetIOPluginRegistry();
    return lRegistry && lRegistry->WriterIsGenuine(mPluginID);
}

bool EkzWriter::SetFileExportVersion(EkzString pVersion)
{
    mFileVersion = pVersion;
    return true;
}

void EkzWriter::PluginsWriteBegin(EkzScene& pScene)
{
    const EkzArray<const EkzPlugin*> lPlugins = mManager.GetPlugins();
    for (int i = 0; i < lPlugins.GetCount(); ++i)
        const_cast<EkzPlugin*>(lPlugins[i])->WriteBegin(pScene);
}

void EkzWriter::PluginsWriteEnd(EkzScene& pScene)
{
    const EkzArray<const EkzPlugin*> lPlugins = mManager.GetPlugins();
    for (int i = 0; i < lPlugins.GetCount(); ++i)
        const_cast<EkzPlugin*>(lPlugins[i])->WriteEnd(pScene);
}
