#include "ekzsdk/utils/ekzprocessorxrefcopy.h"

EkzClassId EkzProcessorXRefCopy::ClassId;

EkzProcessorXRefCopy::EkzProcessorXRefCopy(EkzManager& pManager, const char* pName)
    : EkzProcessor(pManager, pName)
{
}

EkzClassId EkzProcessorXRefCopy::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzProcessorXRefCopy::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzProcessorXRefCopy>(pManager, pName, pFrom);
}
