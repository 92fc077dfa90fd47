#ifndef EKZSDK_SCENE_EKZENVIRONMENT_H
#define EKZSDK_SCENE_EKZENVIRONMENT_H

#include "ekzsdk/core/ekzobject.h"

// An environment of a scene. It has no property of its own; whether it lights the scene is
// told by a dynamic bool property "ProvidesLighting" when one was added.
class EkzEnvironment : public EkzObject
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);

    static EkzEnvironment* Create(EkzManager* pManager, const char* pName);
    // Null for a null container or one without a manager.
    static EkzEnvironment* Create(EkzObject* pContainer, const char* pName);

    // The value of the property "ProvidesLighting" read as a bool; false without one.
    bool ProvidesLighting() const;

protected:
    EkzEnvironment(EkzManager& pManager, const char* pName);
    ~EkzEnvironment() override;

private:
    // The allocator constructs through the root class.
    friend class EkzObject;
};

#endif
