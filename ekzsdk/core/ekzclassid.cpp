/*
 * Creates class records and answers questions about them through one-pointer handles. The data
 * sits in the record, so a change made through one handle shows through all handles on that
 * record. Parent pointers link records into a chain, which the file type name and prefix lookups
 * climb until they meet a non-empty value. A parent record therefore has to outlive its children.
 */
#include "ekzsdk/core/ekzclassid.h"

#include "ekzsdk/core/arch/ekznew.h"

#include <cstring>

EkzClassIdInfo::EkzClassIdInfo(const char* pClassName, EkzClassIdInfo* pParent,
                               EkzObjectCreateProc pConstructor, const char* pFileTypeName,
                               const char* pFileSubTypeName)
    : mName(pClassName), mParent(pParent), mConstructor(pConstructor), mFileTypeName(pFileTypeName),
      mFileSubTypeName(pFileSubTypeName), mObjectTypePrefix(), mRootClassDefaultPropertyHandle(),
      mInstanceRefCount(0)
{
}

EkzClassIdInfo::~EkzClassIdInfo() {}

const char* EkzClassIdInfo::GetEkzFileTypeName(bool pAskParent) const
{
    if (!mFileTypeName.IsEmpty() || !pAskParent)
        return mFileTypeName.Buffer();
    // The walk starts at the parent because this record's own name is already known to be empty.
    for (const EkzClassIdInfo* lInfo = mParent; lInfo; lInfo = lInfo->mParent)
        if (!lInfo->mFileTypeName.IsEmpty())
            return lInfo->mFileTypeName.Buffer();
    return gNullString;
}

const char* EkzClassIdInfo::GetObjectTypePrefix() const
{
    // Starts at the record itself, so a class's own prefix hides its ancestors' and an empty one
    // lets theirs through.
    for (const EkzClassIdInfo* lInfo = this; lInfo; lInfo = lInfo->mParent)
        if (!lInfo->mObjectTypePrefix.IsEmpty())
            return lInfo->mObjectTypePrefix.Buffer();
    return gNullString;
}

EkzClassId::EkzClassId(const char* pClassName, const EkzClassId& pParentClassId,
                       EkzObjectCreateProc pConstructor, const char* pFileTypeName,
                       const char* pFileSubTypeName)
    : mClassInfo(EkzNew<EkzClassIdInfo>(pClassName, pParentClassId.mClassInfo, pConstructor, pFileTypeName,
                                        pFileSubTypeName))
{
}

// Neither the instance count nor child records are consulted; children keep their pointer to the
// freed parent.
void EkzClassId::Destroy()
{
    EkzDelete(mClassInfo);
    mClassInfo = nullptr;
}

const char* EkzClassId::GetName() const
{
    return mClassInfo ? mClassInfo->mName.Buffer() : gNullString;
}

EkzClassId EkzClassId::GetParent() const
{
    // A root class yields the empty handle, which ends an upward walk.
    return mClassInfo ? EkzClassId(mClassInfo->mParent) : EkzClassId();
}

EkzObject* EkzClassId::Create(EkzManager& pManager, const char* pName, const EkzObject* pFrom) const
{
    if (!mClassInfo || !mClassInfo->mConstructor)
        return nullptr;
    return mClassInfo->mConstructor(pManager, pName, pFrom);
}

bool EkzClassId::Override(EkzObjectCreateProc pConstructor)
{
    if (!mClassInfo)
        return false;
    // Affects later Create calls through any handle on this record; null makes the class abstract.
    mClassInfo->mConstructor = pConstructor;
    return true;
}

bool EkzClassId::SetEkzFileTypeName(const char* pName)
{
    if (!mClassInfo)
        return false;
    // EkzClassIdCompareTypeName reads this name live, so changing it can invalidate the order of
    // an index already sorted by it.
    mClassInfo->mFileTypeName = pName;
    return true;
}

const char* EkzClassId::GetEkzFileTypeName(bool pAskParent) const
{
    return mClassInfo ? mClassInfo->GetEkzFileTypeName(pAskParent) : gNullString;
}

bool EkzClassId::SetEkzFileSubTypeName(const char* pName)
{
    if (!mClassInfo)
        return false;
    mClassInfo->mFileSubTypeName = pName;
    return true;
}

const char* EkzClassId::GetEkzFileSubTypeName() const
{
    return mClassInfo ? mClassInfo->mFileSubTypeName.Buffer() : gNullString;
}

void EkzClassId::SetObjectTypePrefix(const char* pPrefix)
{
    if (mClassInfo)
        mClassInfo->mObjectTypePrefix = pPrefix;
}

const char* EkzClassId::GetObjectTypePrefix() const
{
    return mClassInfo ? mClassInfo->GetObjectTypePrefix() : gNullString;
}

EkzPropertyHandle* EkzClassId::GetRootClassDefaultPropertyHandle() const
{
    // Points into the record, so it is valid only until Destroy.
    return mClassInfo ? &mClassInfo->mRootClassDefaultPropertyHandle : nullptr;
}

int EkzClassId::ClassInstanceIncRef()
{
    return mClassInfo ? ++mClassInfo->mInstanceRefCount : 0;
}

int EkzClassId::ClassInstanceDecRef()
{
    // Must pair with ClassInstanceIncRef; reaching 0 frees nothing.
    return mClassInfo ? --mClassInfo->mInstanceRefCount : 0;
}

int EkzClassId::GetInstanceRef() const
{
    return mClassInfo ? mClassInfo->mInstanceRefCount : 0;
}

int EkzClassIdCompareName::operator()(const EkzClassId& pLeft, const EkzClassId& pRight) const
{
    // Distinct records with the same name compare as 0 here, though operator== tells them apart.
    return std::strcmp(pLeft.GetName(), pRight.GetName());
}

int EkzClassIdCompareTypeName::operator()(const EkzClassId& pLeft, const EkzClassId& pRight) const
{
    const int lOrder = std::strcmp(pLeft.GetEkzFileTypeName(false), pRight.GetEkzFileTypeName(false));
    // The subtype only breaks ties: "A"/"X" sorts before "A"/"Y", and both before "B"/"C".
    return lOrder ? lOrder : std::strcmp(pLeft.GetEkzFileSubTypeName(), pRight.GetEkzFileSubTypeName());
}
