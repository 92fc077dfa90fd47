#include "ekzsdk/scene/shading/ekzbindingtablebase.h"

EkzClassId EkzBindingTableBase::ClassId;
EkzObjectCreateProc EkzBindingTableBase::Allocate = nullptr;

EkzBindingTableBase::EkzBindingTableBase(EkzManager& pManager, const char* pName) : EkzObject(pManager, pName)
{
}

EkzClassId EkzBindingTableBase::GetClassId() const
{
    return ClassId;
}
