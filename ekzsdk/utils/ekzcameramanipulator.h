#ifndef EKZSDK_UTILS_EKZCAMERAMANIPULATOR_H
#define EKZSDK_UTILS_EKZCAMERAMANIPULATOR_H

#include "ekzsdk/core/ekzobject.h"

// Completed with the scene utilities subsystem; for now its class handle and allocator only.
class EkzCameraManipulator : public EkzObject
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);

protected:
    EkzCameraManipulator(EkzManager& pManager, const char* pName);

private:
    // The allocator constructs through the root class.
    friend class EkzObject;
};

#endif
