#ifndef EKZSDK_CORE_EKZCLASSID_H
#define EKZSDK_CORE_EKZCLASSID_H

#include "ekzsdk/core/arch/ekztypes.h"
#include "ekzsdk/core/base/ekzstring.h"
#include "ekzsdk/core/ekzpropertyhandle.h"

class EkzObject;
class EkzManager;

// Makes a new object of a class: manager, new object's name, object to clone from (or null).
typedef EkzObject* (*EkzObjectCreateProc)(EkzManager& pManager, const char* pName, const EkzObject* pFrom);

// The record of one class. Records are never copied: a class is identified by the record's
// address. Made with EkzMalloc and freed with EkzFree through EkzClassId::Destroy.
class EkzClassIdInfo
{
public:
    // Null names are stored as empty strings.
    EkzClassIdInfo(const char* pClassName, EkzClassIdInfo* pParent, EkzObjectCreateProc pConstructor,
                   const char* pFileTypeName, const char* pFileSubTypeName);
    ~EkzClassIdInfo();

    // True when pInfo is this record or one of its ancestors.
    bool Is(const EkzClassIdInfo* pInfo) const
    {
        if (!pInfo)
            return false;
        for (const EkzClassIdInfo* lInfo = this; lInfo; lInfo = lInfo->mParent)
            if (lInfo == pInfo)
                return true;
        return false;
    }
    // The own file type name, or with pAskParent the first non-empty one up the parent chain.
    const char* GetEkzFileTypeName(bool pAskParent) const;
    // The first non-empty prefix of this record and its ancestors.
    const char* GetObjectTypePrefix() const;

    EkzString mName;
    EkzClassIdInfo* mParent;
    EkzObjectCreateProc mConstructor;
    EkzString mFileTypeName;
    EkzString mFileSubTypeName;
    EkzString mObjectTypePrefix;
    EkzPropertyHandle mRootClassDefaultPropertyHandle;
    EkzInt32 mInstanceRefCount;

private:
    EkzClassIdInfo(const EkzClassIdInfo&) = delete;
    EkzClassIdInfo& operator=(const EkzClassIdInfo&) = delete;
};

// A one-pointer handle on a class record; copied by value, equal when the records are the same.
// Every operation on the empty handle does nothing and answers a neutral result.
class EkzClassId
{
public:
    EkzClassId() : mClassInfo(nullptr) {}
    explicit EkzClassId(EkzClassIdInfo* pClassInfo) : mClassInfo(pClassInfo) {}
    // Makes a new record; the registry does not know it until it is registered.
    EkzClassId(const char* pClassName, const EkzClassId& pParentClassId,
               EkzObjectCreateProc pConstructor = nullptr, const char* pFileTypeName = nullptr,
               const char* pFileSubTypeName = nullptr);

    // Frees the record and empties this handle; other handles on the record dangle.
    void Destroy();

    // Inline: class tests run on every link and lookup.
    bool IsValid() const { return mClassInfo != nullptr; }
    EkzClassIdInfo* GetClassIdInfo() const { return mClassInfo; }
    const char* GetName() const;
    EkzClassId GetParent() const;

    // Null for an abstract class.
    EkzObject* Create(EkzManager& pManager, const char* pName, const EkzObject* pFrom) const;
    bool Override(EkzObjectCreateProc pConstructor);

    // True when pClassId's record is this record or one of its ancestors.
    bool Is(const EkzClassId& pClassId) const { return mClassInfo ? mClassInfo->Is(pClassId.mClassInfo) : false; }

    bool SetEkzFileTypeName(const char* pName);
    const char* GetEkzFileTypeName(bool pAskParent = false) const;
    bool SetEkzFileSubTypeName(const char* pName);
    // Never inherited.
    const char* GetEkzFileSubTypeName() const;

    void SetObjectTypePrefix(const char* pPrefix);
    // Always inherited.
    const char* GetObjectTypePrefix() const;

    EkzPropertyHandle* GetRootClassDefaultPropertyHandle() const;

    int ClassInstanceIncRef();
    int ClassInstanceDecRef();
    int GetInstanceRef() const;

    bool operator==(const EkzClassId& pClassId) const { return mClassInfo == pClassId.mClassInfo; }
    bool operator!=(const EkzClassId& pClassId) const { return mClassInfo != pClassId.mClassInfo; }

    EkzClassIdInfo* mClassInfo;
};

// Orderings of the registry's two indexes (strcmp, case-sensitive).
struct EkzClassIdCompareName
{
    int operator()(const EkzClassId& pLeft, const EkzClassId& pRight) const;
};

// By the record's own file type name, then its own file subtype name (never inherited).
struct EkzClassIdCompareTypeName
{
    int operator()(const EkzClassId& pLeft, const EkzClassId& pRight) const;
};

#endif
