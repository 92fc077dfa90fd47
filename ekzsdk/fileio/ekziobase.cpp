#include "ekzsdk/fileio/ekziobase.h"

EkzClassId EkzIOBase::ClassId;

EkzIOBase::EkzIOBase(EkzManager& pManager, const char* pName) : EkzObject(pManager, pName) {}

EkzClassId EkzIOBase::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzIOBase::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzIOBase>(pManager, pName, pFrom);
}
