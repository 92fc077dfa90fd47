#ifndef EKZSDK_SCENE_SHADING_EKZBINDINGTABLE_H
#define EKZSDK_SCENE_SHADING_EKZBINDINGTABLE_H

#include "ekzsdk/scene/shading/ekzbindingtablebase.h"

// Completed with the shading subsystem; for now its class handle and allocator only.
class EkzBindingTable : public EkzBindingTableBase
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);

protected:
    EkzBindingTable(EkzManager& pManager, const char* pName);

private:
    // The allocator constructs through the root class.
    friend class EkzObject;
};

#endif
