#ifndef EKZSDK_SCENE_CONSTRAINT_EKZCONTROLSETPLUG_H
#define EKZSDK_SCENE_CONSTRAINT_EKZCONTROLSETPLUG_H

#include "ekzsdk/core/base/ekzdynamicarray.h"
#include "ekzsdk/core/ekzobject.h"
#include "ekzsdk/scene/constraint/ekzcontrolset.h"

// A control set as an object: its type and use-axis flag as properties, and one reference
// property per stored body slot (named after the slot) and per effector (named after the
// effector, sources the effector node then its auxiliary nodes), each tagged 1000 + id. A
// character connected to a plug fills its control set from it.
class EkzControlSetPlug : public EkzObject
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);

    // Through the manager's factory; null without a manager, or a container without one.
    static EkzControlSetPlug* Create(EkzManager* pManager, const char* pName);
    static EkzControlSetPlug* Create(EkzObject* pContainer, const char* pName);

    EkzStringList GetTypeFlags() const override;

    EkzPropertyT<EkzControlSet::EType> ControlSetType;
    EkzPropertyT<bool> UseAxis;
    EkzPropertyT<EkzObject*> Character;

protected:
    EkzControlSetPlug(EkzManager& pManager, const char* pName);
    ~EkzControlSetPlug() override;
    void Construct(const EkzObject* pFrom) override;
    void ConstructProperties(bool pForceSet) override;

private:
    // The allocator constructs through the root class.
    friend class EkzObject;
    // Reads and writes the slot and effector properties.
    friend class EkzControlSet;

    EkzDynamicArray<EkzProperty> mControlSetLinkProperties;
    EkzDynamicArray<EkzProperty> mEffectorProperties;
};

#endif
