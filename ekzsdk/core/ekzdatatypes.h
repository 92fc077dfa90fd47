#ifndef EKZSDK_CORE_EKZDATATYPES_H
#define EKZSDK_CORE_EKZDATATYPES_H

#include "ekzsdk/core/ekzpropertyhandle.h"
#include "ekzsdk/core/ekztypeids.h"

class EkzManager;

// What a property holds: a handle on the root of a type-info page, whose name is the type's
// name and whose storage type is the type's. Copies share the page: destroying it through one
// copy leaves the others dangling.
class EkzDataType
{
public:
    EkzDataType();
    EkzDataType(const EkzDataType& pDataType);
    EkzDataType(const EkzPropertyHandle& pTypeInfoHandle);
    ~EkzDataType();
    EkzDataType& operator=(const EkzDataType& pDataType);

    // New type-info pages, registered nowhere.
    static EkzDataType Create(const char* pName, EEkzType pType);
    static EkzDataType Create(const char* pName, const EkzDataType& pDataType);
    // Destroys the page and leaves this copy invalid.
    void Destroy();

    bool Valid() const;
    // Same page: a type derived from another is not that type.
    bool Is(const EkzDataType& pDataType) const;
    bool operator==(const EkzDataType& pDataType) const;
    bool operator!=(const EkzDataType& pDataType) const;

    EEkzType GetType() const;
    const char* GetName() const;
    const EkzPropertyHandle& GetTypeInfoHandle() const { return mTypeInfoHandle; }

private:
    EkzPropertyHandle mTypeInfoHandle;
};

// The built-in data types: invalid until the first manager gives them their pages, and again
// once the last manager has released them. EkzUndefinedDT is never given one.
#define EKZ_BUILTIN_DATA_TYPE(pConstant, pName, pType) extern EkzDataType pConstant;
#include "ekzsdk/core/ekzdatatypes.inc"
extern EkzDataType EkzUndefinedDT;

// The built-in data type of a storage type; EkzUndefinedDT for any value without one.
const EkzDataType& EkzGetDataTypeFromEnum(EEkzType pType);

// The type name that native files store for a data type: the name of its own row, else of the
// first row of the same storage type, else "unknown".
const char* EkzGetDataTypeNameForIO(const EkzDataType& pDataType);

// Does nothing: the last manager releases the data types.
void EkzDataTypeUninitialize(EkzManager* pManager);

#endif
