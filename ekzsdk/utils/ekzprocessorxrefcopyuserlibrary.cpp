#include "ekzsdk/utils/ekzprocessorxrefcopyuserlibrary.h"

EkzClassId EkzProcessorXRefCopyUserLibrary::ClassId;

EkzProcessorXRefCopyUserLibrary::EkzProcessorXRefCopyUserLibrary(EkzManager& pManager, const char* pName)
    : EkzProcessorXRefCopy(pManager, pName)
{
}

EkzClassId EkzProcessorXRefCopyUserLibrary::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzProcessorXRefCopyUserLibrary::Allocate(EkzManager& pManager, const char* pName,
                                                     const EkzObject* pFrom)
{
    return AllocateObject<EkzProcessorXRefCopyUserLibrary>(pManager, pName, pFrom);
}
