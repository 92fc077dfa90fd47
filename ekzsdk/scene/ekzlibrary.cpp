#include "ekzsdk/scene/ekzlibrary.h"

#include "ekzsdk/core/ekzmanager.h"

EkzClassId EkzLibrary::ClassId;

EkzLibrary::EkzLibrary(EkzManager& pManager, const char* pName) : EkzDocument(pManager, pName) {}

EkzClassId EkzLibrary::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzLibrary::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzLibrary>(pManager, pName, pFrom);
}

EkzLibrary* EkzLibrary::Create(EkzManager* pManager, const char* pName)
{
    if (!pManager)
        return nullptr;
    return static_cast<EkzLibrary*>(pManager->CreateNewObjectFromClassId(ClassId, pName));
}

EkzLibrary* EkzLibrary::Create(EkzObject* pContainer, const char* pName)
{
    EkzManager* lManager = pContainer ? pContainer->GetEkzManager() : nullptr;
    if (!lManager)
        return nullptr;
    return static_cast<EkzLibrary*>(lManager->CreateNewObjectFromClassId(ClassId, pName, pContainer));
}
