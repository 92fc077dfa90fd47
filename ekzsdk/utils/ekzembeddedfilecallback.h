#ifndef EKZSDK_UTILS_EKZEMBEDDEDFILECALLBACK_H
#define EKZSDK_UTILS_EKZEMBEDDEDFILECALLBACK_H

#include "ekzsdk/utils/ekzcallback.h"

#include <cstddef>

// Stands in for the disk when a native file embeds or extracts a file.
class EkzEmbeddedFileCallback : public EkzCallback
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);

    // Writing: 0 fails, 1 asks for the file on disk, 2 hands over the file's bytes (kept by the
    // function's owner until the next trigger).
    typedef int (*WriteFunction)(void* pData, int pDataHint, const char* pFileName, const void*& pBlock,
                                 size_t& pSize);
    // Reading: 2 when the function took the bytes, 1 asks for the usual extraction.
    typedef int (*ReadFunction)(void* pData, int pDataHint, const char* pFileName, void* pBlock,
                                size_t pSize);
    void RegisterWriteFunction(WriteFunction pFunction, void* pData);
    void RegisterReadFunction(ReadFunction pFunction, void* pData);
    // 0 when no function is registered.
    int Trigger(const char* pFileName, const void*& pBlock, size_t& pSize);
    int Trigger(const char* pFileName, void* pBlock, size_t pSize);

protected:
    EkzEmbeddedFileCallback(EkzManager& pManager, const char* pName);

private:
    // The allocator constructs through the root class.
    friend class EkzObject;

    WriteFunction mWriteFunction = nullptr;
    void* mWriteData = nullptr;
    ReadFunction mReadFunction = nullptr;
    void* mReadData = nullptr;
};

#endif
