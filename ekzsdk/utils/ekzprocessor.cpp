#include "ekzsdk/utils/ekzprocessor.h"

EkzClassId EkzProcessor::ClassId;

EkzProcessor::EkzProcessor(EkzManager& pManager, const char* pName) : EkzObject(pManager, pName) {}

EkzClassId EkzProcessor::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzProcessor::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzProcessor>(pManager, pName, pFrom);
}
