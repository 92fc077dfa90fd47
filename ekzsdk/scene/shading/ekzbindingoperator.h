#ifndef EKZSDK_SCENE_SHADING_EKZBINDINGOPERATOR_H
#define EKZSDK_SCENE_SHADING_EKZBINDINGOPERATOR_H

#include "ekzsdk/scene/shading/ekzbindingtablebase.h"

// Completed with the shading subsystem; for now its class handle and allocator only.
class EkzBindingOperator : public EkzBindingTableBase
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);

    // The process-wide table of operator functions, filled once by the class registration and
    // emptied once by the class release; the functions come with the shading subsystem.
    static void RegisterFunctions();
    static void UnregisterFunctions();

protected:
    EkzBindingOperator(EkzManager& pManager, const char* pName);

private:
    // The allocator constructs through the root class.
    friend class EkzObject;
};

#endif
