#ifndef EKZSDK_SCENE_EKZSCENEREFERENCE_H
#define EKZSDK_SCENE_EKZSCENEREFERENCE_H

#include "ekzsdk/core/base/ekzstring.h"
#include "ekzsdk/core/ekzobject.h"
#include "ekzsdk/core/ekzproperty.h"

// A reference from a scene to another scene file: which file, under which namespace and node,
// how deep, and whether it is loaded, locked or a proxy. Only properties, which the native
// format stores and restores; callers read and write them through the property interface.
class EkzSceneReference : public EkzObject
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);

    static EkzSceneReference* Create(EkzManager* pManager, const char* pName);
    // Connected to the container; null without a container or its manager.
    static EkzSceneReference* Create(EkzObject* pContainer, const char* pName);

    EkzPropertyT<EkzString> ReferenceFilePath;
    EkzPropertyT<EkzString> ReferenceNameSpace;
    EkzPropertyT<EkzString> ReferenceNodeName;
    EkzPropertyT<int> ReferenceDepth;
    EkzPropertyT<bool> IsLoaded;
    EkzPropertyT<bool> IsLocked;
    EkzPropertyT<bool> IsOriginalProxy;
    EkzPropertyT<bool> IsActiveProxy;
    EkzPropertyT<EkzString> ProxyManagerName;
    EkzPropertyT<EkzString> ProxyTag;

protected:
    EkzSceneReference(EkzManager& pManager, const char* pName);
    ~EkzSceneReference() override;
    void ConstructProperties(bool pForceSet) override;

private:
    // The allocator constructs through the root class.
    friend class EkzObject;
};

#endif
