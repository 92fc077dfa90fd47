#include "ekzsdk/utils/ekzembeddedfilecallback.h"

EkzClassId EkzEmbeddedFileCallback::ClassId;

EkzEmbeddedFileCallback::EkzEmbeddedFileCallback(EkzManager& pManager, const char* pName)
    : EkzCallback(pManager, pName)
{
}

EkzClassId EkzEmbeddedFileCallback::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzEmbeddedFileCallback::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzEmbeddedFileCallback>(pManager, pName, pFrom);
}

void EkzEmbeddedFileCallback::RegisterWriteFunction(WriteFunction pFunction, void* pData)
{
    mWriteFunction = pFunction;
    mWriteData = pData;
}

void EkzEmbeddedFileCallback::RegisterReadFunction(ReadFunction pFunction, void* pData)
{
    mReadFunction = pFunction;
    mReadData = pData;
}

int EkzEmbeddedFileCallback::Trigger(const char* pFileName, const void*& pBlock, size_t& pSize)
{
    pBlock = nullptr;
    pSize = 0;
    return mWriteFunction ? mWriteFunction(mWriteData, GetDataHint(), pFileName, pBlock, pSize) : 0;
}

int EkzEmbeddedFileCallback::Trigger(const char* pFileName, void* pBlock, size_t pSize)
{
    return mReadFunction ? mReadFunction(mReadData, GetDataHint(), pFileName, pBlock, pSize) : 0;
}
