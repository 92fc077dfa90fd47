#include "ekzsdk/scene/shading/ekzbindingtable.h"

EkzClassId EkzBindingTable::ClassId;

EkzBindingTable::EkzBindingTable(EkzManager& pManager, const char* pName)
    : EkzBindingTableBase(pManager, pName)
{
}

EkzClassId EkzBindingTable::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzBindingTable::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzBindingTable>(pManager, pName, pFrom);
}
