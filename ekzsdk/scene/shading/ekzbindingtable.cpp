#include "ekzsdk/scene/shading/ekzbindingtable.h"

#include "ekzsdk/core/ekzmanager.h"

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

EkzBindingTable* EkzBindingTable::Create(EkzManager* pManager, const char* pName)
{
    return pManager ? static_cast<EkzBindingTable*>(pManager->CreateNewObjectFromClassId(ClassId, pName)) : nullptr;
}

EkzBindingTable* EkzBindingTable::Create(EkzObject* pContainer, const char* pName)
{
    if (!pContainer || !pContainer->GetEkzManager())
        return nullptr;
    return static_cast<EkzBindingTable*>(
        pContainer->GetEkzManager()->CreateNewObjectFromClassId(ClassId, pName, pContainer));
}
