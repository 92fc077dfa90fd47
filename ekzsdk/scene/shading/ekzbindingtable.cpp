#include "ekzsdk/scene/shading/ekzbindingtable.h"

#include "ekzsdk/core/ekzdatatypes.h"
#include "ekzsdk/core/ekzmanager.h"

EkzClassId EkzBindingTable::ClassId;

const char* EkzBindingTable::sTargetName = "TargetName";
const char* EkzBindingTable::sTargetType = "TargetType";
const char* EkzBindingTable::sCodeAbsoluteURL = "CodeAbsoluteURL";
const char* EkzBindingTable::sCodeRelativeURL = "CodeRelativeURL";
const char* EkzBindingTable::sCodeTAG = "CodeTAG";
const char* EkzBindingTable::sDescAbsoluteURL = "DescAbsoluteURL";
const char* EkzBindingTable::sDescRelativeURL = "DescRelativeURL";
const char* EkzBindingTable::sDescTAG = "DescTAG";
const char* EkzBindingTable::sDefaultTargetName = "";
const char* EkzBindingTable::sDefaultTargetType = "";
const char* EkzBindingTable::sDefaultCodeAbsoluteURL = "";
const char* EkzBindingTable::sDefaultCodeRelativeURL = "";
const char* EkzBindingTable::sDefaultCodeTAG = "shader";
const char* EkzBindingTable::sDefaultDescAbsoluteURL = "";
const char* EkzBindingTable::sDefaultDescRelativeURL = "";
const char* EkzBindingTable::sDefaultDescTAG = "shader";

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

void EkzBindingTable::ConstructProperties(bool pForceSet)
{
    EkzBindingTableBase::ConstructProperties(pForceSet);
    TargetName.StaticInit(this, sTargetName, EkzStringDT, EkzString(sDefaultTargetName), pForceSet);
    TargetType.StaticInit(this, sTargetType, EkzStringDT, EkzString(sDefaultTargetType), pForceSet);
    CodeAbsoluteURL.StaticInit(this, sCodeAbsoluteURL, EkzXRefUrlDT, EkzString(sDefaultCodeAbsoluteURL), pForceSet);
    CodeRelativeURL.StaticInit(this, sCodeRelativeURL, EkzXRefUrlDT, EkzString(sDefaultCodeRelativeURL), pForceSet);
    CodeTAG.StaticInit(this, sCodeTAG, EkzStringDT, EkzString(sDefaultCodeTAG), pForceSet);
    DescAbsoluteURL.StaticInit(this, sDescAbsoluteURL, EkzXRefUrlDT, EkzString(sDefaultDescAbsoluteURL), pForceSet);
    DescRelativeURL.StaticInit(this, sDescRelativeURL, EkzXRefUrlDT, EkzString(sDefaultDescRelativeURL), pForceSet);
    DescTAG.StaticInit(this, sDescTAG, EkzStringDT, EkzString(sDefaultDescTAG), pForceSet);
}
