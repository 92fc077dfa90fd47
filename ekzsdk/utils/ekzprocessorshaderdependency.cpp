#include "ekzsdk/utils/ekzprocessorshaderdependency.h"

EkzClassId EkzProcessorShaderDependency::ClassId;

EkzProcessorShaderDependency::EkzProcessorShaderDependency(EkzManager& pManager, const char* pName)
    : EkzProcessor(pManager, pName)
{
}

EkzClassId EkzProcessorShaderDependency::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzProcessorShaderDependency::Allocate(EkzManager& pManager, const char* pName,
                                                  const EkzObject* pFrom)
{
    return AllocateObject<EkzProcessorShaderDependency>(pManager, pName, pFrom);
}
