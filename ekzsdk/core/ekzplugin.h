#ifndef EKZSDK_CORE_EKZPLUGIN_H
#define EKZSDK_CORE_EKZPLUGIN_H

#include "ekzsdk/core/base/ekzstring.h"
#include "ekzsdk/core/ekzevent.h"
#include "ekzsdk/core/ekzmodule.h"

class EkzManager;
class EkzObject;
class EkzScene;
class EkzPlugin;
class EkzPluginContainer;

// A plug-in's name and version.
struct EkzPluginDef
{
    EkzPluginDef() {}
    EkzPluginDef(const char* pName, const char* pVersion) : mName(pName), mVersion(pVersion) {}

    EkzString mName;
    EkzString mVersion;
};

// What a plug-in is started with: the emitter it may listen on, the manager it works for and the
// container it is registered in.
struct EkzPluginData
{
    EkzPluginData() : mQueryEmitter(nullptr), mManager(nullptr), mPluginContainer(nullptr) {}
    EkzPluginData(EkzEmitter* pQueryEmitter, EkzManager* pManager, EkzPluginContainer* pPluginContainer)
        : mQueryEmitter(pQueryEmitter), mManager(pManager), mPluginContainer(pPluginContainer)
    {
    }

    EkzEmitter* mQueryEmitter;
    EkzManager* mManager;
    EkzPluginContainer* mPluginContainer;
};

// A plug-in's place in its container's list. The list is a ring closed by a head that has no
// plug-in; an unlinked node has null neighbours.
class EkzPluginListNode
{
public:
    explicit EkzPluginListNode(EkzPlugin* pPlugin = nullptr)
        : mNext(nullptr), mPrev(nullptr), mPlugin(pPlugin)
    {
    }

    bool IsLinked() const { return mNext != nullptr; }
    void Unlink();

    EkzPluginListNode* mNext;
    EkzPluginListNode* mPrev;
    EkzPlugin* mPlugin;

private:
    EkzPluginListNode(const EkzPluginListNode&) = delete;
    EkzPluginListNode& operator=(const EkzPluginListNode&) = delete;
};

// The plug-ins of a container in registration order. It does not own them.
class EkzPluginList
{
public:
    // Walks the plug-ins; the next node is read when the iterator moves, so the current plug-in
    // must stay listed until then.
    class Iterator
    {
    public:
        explicit Iterator(const EkzPluginListNode* pNode) : mNode(pNode) {}
        EkzPlugin* operator*() const { return mNode->mPlugin; }
        Iterator& operator++()
        {
            mNode = mNode->mNext;
            return *this;
        }
        bool operator==(const Iterator& pOther) const { return mNode == pOther.mNode; }
        bool operator!=(const Iterator& pOther) const { return mNode != pOther.mNode; }

    private:
        const EkzPluginListNode* mNode;
    };

    EkzPluginList();
    // Unlinks whatever is still listed.
    ~EkzPluginList();

    Iterator begin() const { return Iterator(mHead.mNext); }
    Iterator end() const { return Iterator(&mHead); }

    bool IsEmpty() const { return mHead.mNext == &mHead; }
    int GetCount() const;
    // The plug-in at that place in registration order; null outside the list.
    EkzPlugin* GetAt(int pIndex) const;
    bool Contains(const EkzPlugin* pPlugin) const;

private:
    friend class EkzPluginContainer;
    EkzPluginList(const EkzPluginList&) = delete;
    EkzPluginList& operator=(const EkzPluginList&) = delete;

    void Append(EkzPluginListNode& pNode);
    // The first node of that plug-in, or null.
    EkzPluginListNode* Find(const EkzPlugin* pPlugin) const;

    EkzPluginListNode mHead;
};

// Something a plug-in library adds to the system. A library makes its plug-ins (with EkzNew) in its
// registration entry point and registers them; the loading strategy starts them with Initialize and
// stops them with Terminate; the library's unregistration entry point unregisters and deletes them.
// Being a listener, a plug-in can bind event handlers and add them to the query emitter it is
// started with.
class EkzPlugin : public EkzListener
{
public:
    // Starts the plug-in once: makes its settings object in the data's manager and asks
    // OnInitialize, whose answer is the result. A started plug-in answers true at once.
    bool Initialize(const EkzPluginData& pData);
    // Stops a started plug-in: asks OnTerminate, destroys the settings object and answers what
    // OnTerminate answered; false when it was not started.
    bool Terminate();
    bool IsInitialized() const { return mInitialized; }

    const EkzPluginDef& GetDefinition() const { return mDefinition; }
    EkzModule GetModuleHdl() const { return mModuleHandle; }
    const EkzPluginData& GetData() const { return mData; }
    EkzPluginData& GetData() { return mData; }
    // The object "PluginSettings" made when the plug-in was started; null otherwise.
    EkzObject* GetPluginSettings() const { return mPluginSettings; }

    // Hooks of the readers and writers around a scene; they do nothing unless overridden.
    virtual void WriteBegin(EkzScene& pScene);
    virtual void WriteParameters(EkzObject& pParams);
    virtual void WriteEnd(EkzScene& pScene);
    virtual void ReadBegin(EkzScene& pScene);
    virtual void ReadParameters(EkzObject& pParams);
    virtual void ReadEnd(EkzScene& pScene);

    // Leaves the container it is listed in. The settings object is not destroyed here: it belongs
    // to the manager's objects.
    ~EkzPlugin() override;

protected:
    EkzPlugin(const EkzPluginDef& pDefinition, EkzModule pModuleHandle);

    virtual bool OnInitialize() = 0;
    virtual bool OnTerminate() = 0;

private:
    friend class EkzPluginContainer;
    EkzPlugin(const EkzPlugin&) = delete;
    EkzPlugin& operator=(const EkzPlugin&) = delete;

    EkzPluginListNode mNode;
    bool mInitialized;
    EkzPluginData mData;
    EkzPluginDef mDefinition;
    EkzModule mModuleHandle;
    EkzObject* mPluginSettings;
};

// Where plug-ins are registered; an emitter, so that plug-ins can listen on it. It lists the
// plug-ins without owning them: its destruction only unlinks those still registered.
class EkzPluginContainer : public EkzEmitter
{
public:
    EkzPluginContainer();
    ~EkzPluginContainer() override;

    // Appends the plug-in. A plug-in is listed in one container at a time: one already listed here
    // keeps its place, one listed elsewhere moves here.
    void Register(EkzPlugin& pPlugin);
    // Takes the plug-in out of this container's list; nothing when it is not listed here.
    void Unregister(EkzPlugin& pPlugin);

    const EkzPluginList& GetPlugins() const { return mPlugins; }
    EkzPluginList& GetPlugins() { return mPlugins; }

private:
    EkzPluginContainer(const EkzPluginContainer&) = delete;
    EkzPluginContainer& operator=(const EkzPluginContainer&) = delete;

    EkzPluginList mPlugins;
};

// The entry points a plug-in library exports under the names below, called with the container
// to register into and the library's own handle. Registration makes and registers the library's
// plug-ins; unregistration unregisters and deletes them.
typedef void (*EkzPluginRegistrationProc)(EkzPluginContainer& pContainer, EkzModule pLibHandle);
typedef void (*EkzPluginUnregistrationProc)(EkzPluginContainer& pContainer, EkzModule pLibHandle);

#define EKZ_PLUGIN_REGISTRATION_NAME "EKZPluginRegistration"
#define EKZ_PLUGIN_UNREGISTRATION_NAME "EKZPluginUnregistration"

// Put before the definitions of the two entry points in a plug-in library.
#if defined(_WIN32)
#define EKZ_PLUGIN_EXPORT extern "C" __declspec(dllexport)
#else
#define EKZ_PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))
#endif

#endif
