/*
 * Keeps plug-ins in an intrusive ring and runs their start and stop. A container links the node
 * held inside the plug-in itself, so a plug-in can stand in one list at a time. The ring runs
 * through the list's head, which comes both before the first node and after the last. Initialize
 * and Terminate are paired by mInitialized and share the settings object; the destructor leaves
 * the list but does not call Terminate.
 */
#include "ekzsdk/core/ekzplugin.h"

#include "ekzsdk/core/ekzobject.h"

void EkzPluginListNode::Unlink()
{
    if (mNext)
    {
        mNext->mPrev = mPrev;
        mPrev->mNext = mNext;
    }
    mNext = nullptr;
    mPrev = nullptr;
}

EkzPluginList::EkzPluginList()
{
    mHead.mNext = &mHead;
    mHead.mPrev = &mHead;
}

EkzPluginList::~EkzPluginList()
{
    // Each Unlink moves mHead.mNext on to the following node, so the loop ends with the head
    // pointing at itself. The plug-ins live on with null neighbours.
    while (!IsEmpty())
        mHead.mNext->Unlink();
}

int EkzPluginList::GetCount() const
{
    int lCount = 0;
    for (const EkzPluginListNode* lNode = mHead.mNext; lNode != &mHead; lNode = lNode->mNext)
        ++lCount;
    return lCount;
}

EkzPlugin* EkzPluginList::GetAt(int pIndex) const
{
    if (pIndex < 0)
        return nullptr;
    // pIndex counts down per node: with 1, the first node lowers it to 0 and the second is
    // returned.
    for (const EkzPluginListNode* lNode = mHead.mNext; lNode != &mHead; lNode = lNode->mNext)
        if (pIndex-- == 0)
            return lNode->mPlugin;
    return nullptr;
}

bool EkzPluginList::Contains(const EkzPlugin* pPlugin) const
{
    return Find(pPlugin) != nullptr;
}

void EkzPluginList::Append(EkzPluginListNode& pNode)
{
    // The new node gets its neighbours first, while mHead.mPrev still names the old last node; in
    // an empty ring that is the head itself.
    pNode.mNext = &mHead;
    pNode.mPrev = mHead.mPrev;
    mHead.mPrev->mNext = &pNode;
    mHead.mPrev = &pNode;
}

EkzPluginListNode* EkzPluginList::Find(const EkzPlugin* pPlugin) const
{
    if (!pPlugin)
        return nullptr;
    for (EkzPluginListNode* lNode = mHead.mNext; lNode != &mHead; lNode = lNode->mNext)
        if (lNode->mPlugin == pPlugin)
            return lNode;
    return nullptr;
}

EkzPlugin::EkzPlugin(const EkzPluginDef& pDefinition, EkzModule pModuleHandle)
    : mNode(this), mInitialized(false), mDefinition(pDefinition), mModuleHandle(pModuleHandle),
      mPluginSettings(nullptr)
{
}

EkzPlugin::~EkzPlugin()
{
    mNode.Unlink();
}

bool EkzPlugin::Initialize(const EkzPluginData& pData)
{
    if (mInitialized)
        return true;
    mData = pData;
    // The settings object of a failed start stays with the manager's objects; a new start makes
    // its own.
    mPluginSettings = nullptr;
    if (mData.mManager)
    {
        mPluginSettings = EkzObject::Create(mData.mManager, "PluginSettings");
        if (mPluginSettings)
            mPluginSettings->SetObjectFlags(EkzObject::eSystem, true);
    }
    mInitialized = OnInitialize();
    return mInitialized;
}

bool EkzPlugin::Terminate()
{
    if (!mInitialized)
        return false;
    const bool lResult = OnTerminate();
    if (mPluginSettings)
    {
        // The pointer is cleared before Destroy, so code run by the destruction finds no settings
        // object through GetPluginSettings. OnTerminate ran earlier and could still use it.
        EkzObject* lSettings = mPluginSettings;
        mPluginSettings = nullptr;
        lSettings->Destroy(false);
    }
    mInitialized = false;
    return lResult;
}

void EkzPlugin::WriteBegin(EkzScene&) {}
void EkzPlugin::WriteParameters(EkzObject&) {}
void EkzPlugin::WriteEnd(EkzScene&) {}
void EkzPlugin::ReadBegin(EkzScene&) {}
void EkzPlugin::ReadParameters(EkzObject&) {}
void EkzPlugin::ReadEnd(EkzScene&) {}

EkzPluginContainer::EkzPluginContainer() {}

EkzPluginContainer::~EkzPluginContainer() {}

void EkzPluginContainer::Register(EkzPlugin& pPlugin)
{
    EkzPluginListNode& lNode = pPlugin.mNode;
    if (lNode.IsLinked())
    {
        // One node cannot sit in two rings, nor twice in one.
        if (mPlugins.Find(&pPlugin) == &lNode)
            return;
        lNode.Unlink();
    }
    lNode.mPlugin = &pPlugin;
    mPlugins.Append(lNode);
}

void EkzPluginContainer::Unregister(EkzPlugin& pPlugin)
{
    if (EkzPluginListNode* lNode = mPlugins.Find(&pPlugin))
        lNode->Unlink();
}
