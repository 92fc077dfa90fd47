#ifndef EKZSDK_UTILS_EKZEMBEDDEDFILECALLBACK_H
#define EKZSDK_UTILS_EKZEMBEDDEDFILECALLBACK_H

#include "ekzsdk/utils/ekzcallback.h"

// At most one read and one write function for the media embedded in native files. The read
// function gets each embedded file met while reading; the write function may supply the bytes
// of each file to embed while writing. Owned by the caller, not by the importer or exporter.
class EkzEmbeddedFileCallback : public EkzCallback
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);

    // User data, data hint, file name, the file's bytes and their count.
    typedef State (*ReadFunction)(void* pUserData, EkzClassId pDataHint, const char* pFileName,
                                  const void* pData, EkzUInt64 pSize);
    // User data, data hint, file name; on eCallbackBlock the function sets the bytes to embed.
    typedef State (*WriteFunction)(void* pUserData, EkzClassId pDataHint, const char* pFileName,
                                   const void** pData, EkzUInt64* pSize);

    static EkzEmbeddedFileCallback* Create(EkzManager* pManager, const char* pName);
    // Null when the container is null or has no manager.
    static EkzEmbeddedFileCallback* Create(EkzObject* pContainer, const char* pName);

    // The function's index; -1 for null and for a function registered already for the other
    // direction. A second registration replaces the function and user data in place.
    int RegisterReadFunction(ReadFunction pFunction, void* pUserData);
    int RegisterWriteFunction(WriteFunction pFunction, void* pUserData);

    // eCallbackError without a matching function.
    State Trigger(const char* pFileName, const void* pData, EkzUInt64 pSize) const;
    State Trigger(const char* pFileName, const void** pData, EkzUInt64* pSize) const;

    // Functions, user data and data hint of another embedded-file callback.
    EkzObject& Copy(const EkzObject& pObject) override;

protected:
    EkzEmbeddedFileCallback(EkzManager& pManager, const char* pName);
    void Construct(const EkzObject* pFrom) override;

private:
    // The allocator constructs through the root class.
    friend class EkzObject;

    int Register(int& pIndex, EkzUInt64 pFunction, void* pUserData);
    // The function at the index, or 0.
    EkzUInt64 FunctionAt(int pIndex, void*& pUserData) const;

    int mReadIndex;
    int mWriteIndex;
};

#endif
