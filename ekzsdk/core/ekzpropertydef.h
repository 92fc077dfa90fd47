#ifndef EKZSDK_CORE_EKZPROPERTYDEF_H
#define EKZSDK_CORE_EKZPROPERTYDEF_H

#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/arch/ekztypes.h"
#include "ekzsdk/core/base/ekzstring.h"
#include "ekzsdk/core/ekzpropertytypes.h"
#include "ekzsdk/core/ekztypeids.h"

#include <cstddef>
#include <cstdint>

class EkzPropertyPage;

// The flags of a property entry: the values of the bits it sets itself, and a mask of
// which bits those are; every other bit is inherited from the parent page.
class EkzPropertyFlags
{
public:
    // A fixed underlying type: callers and files may hand in any 32-bit word.
    enum EFlags : int
    {
        eNone = 0,
        eStatic = 1 << 0,
        eAnimatable = 1 << 1,
        eAnimated = 1 << 2,
        eImported = 1 << 3,
        eUserDefined = 1 << 4,
        eHidden = 1 << 5,
        eNotSavable = 1 << 6,
        eLockedMember0 = 1 << 7,
        eLockedMember1 = 1 << 8,
        eLockedMember2 = 1 << 9,
        eLockedMember3 = 1 << 10,
        eLockedAll = eLockedMember0 | eLockedMember1 | eLockedMember2 | eLockedMember3,
        eMutedMember0 = 1 << 11,
        eMutedMember1 = 1 << 12,
        eMutedMember2 = 1 << 13,
        eMutedMember3 = 1 << 14,
        eMutedAll = eMutedMember0 | eMutedMember1 | eMutedMember2 | eMutedMember3,
        eUIDisabled = 1 << 15,
        eUIGroup = 1 << 16,
        eUIBoolGroup = 1 << 17,
        eUIExpanded = 1 << 18,
        eUINoCaption = 1 << 19,
        eUIPanel = 1 << 20,
        eUILeftLabel = 1 << 21,
        eUIHidden = 1 << 22,
        eCtrlFlags = eStatic | eAnimatable | eAnimated | eImported | eUserDefined | eHidden | eNotSavable |
                     eLockedAll | eMutedAll,
        eUIFlags = eUIDisabled | eUIGroup | eUIBoolGroup | eUIExpanded | eUINoCaption | eUIPanel |
                   eUILeftLabel | eUIHidden,
        eAllFlags = eCtrlFlags | eUIFlags,
        eFlagCount = 23
    };

    enum EInheritType
    {
        eOverride = 0,
        eInherit = 1,
        eDeleted = 2
    };

    static const int sLockedMembersMax = 4;
    static const int sLockedMembersBitOffset = 7;
    static const int sMutedMembersMax = 4;
    static const int sMutedMembersBitOffset = 11;

    EkzPropertyFlags() : mFlagData(0), mMaskData(0) {}
    EkzPropertyFlags(EFlags pFlags) : mFlagData(pFlags), mMaskData(pFlags) {}

    // An entry that starts to override flags starts from nothing of its own.
    EkzPropertyFlags Clone(EkzPropertyPage* pPage) const;

    bool SetFlags(EFlags pMask, EFlags pFlags);
    EFlags GetFlags() const { return static_cast<EFlags>(mFlagData); }
    // pInherited is the parent page's merged flags.
    EFlags GetMergedFlags(EFlags pInherited) const;
    bool ModifyFlags(EFlags pFlags, bool pValue);
    EInheritType GetFlagsInheritType(EFlags pFlags) const;

    bool SetMask(EFlags pFlags);
    bool UnsetMask(EFlags pFlags);
    EFlags GetMask() const { return static_cast<EFlags>(mMaskData); }

    // Compares the flag values under pFlags; the masks are not compared.
    bool Equal(const EkzPropertyFlags& pOther, EFlags pFlags) const;

private:
    EkzUInt32 mFlagData;
    EkzUInt32 mMaskData;
};

// A typed, reference-counted value cell shared by property entries. A value of at most
// 8 bytes lives in the payload; a larger one in a block whose address the payload holds.
class EkzPropertyValue
{
public:
    // One made with new ends through Destroy or its last DecRef.
    EKZ_HOOK_ALLOCATED_CLASS

    EkzPropertyValue();
    EkzPropertyValue(const void* pData, EEkzType pType);
    ~EkzPropertyValue();
    EkzPropertyValue(const EkzPropertyValue&) = delete;
    EkzPropertyValue& operator=(const EkzPropertyValue&) = delete;

    // A new cell from the allocation hooks, reference count 0.
    static EkzPropertyValue* Create(const void* pData, EEkzType pType);
    EkzPropertyValue* Clone(EkzPropertyPage* pPage) const;
    // A new cell of this value's type holding pData, when pData is of that same type (an enum
    // counting as an int) and so overwrites the whole value; null otherwise.
    EkzPropertyValue* CloneAs(const void* pData, EEkzType pType) const;

    bool Get(void* pData, EEkzType pType) const;
    bool Set(const void* pData, EEkzType pType);
    // True when the value, read in pType, equals pData. A value that cannot be read in pType is
    // never equal: the zero it would leave behind proves nothing.
    bool Equals(const void* pData, EEkzType pType) const;
    size_t GetSizeOf() const;
    int GetComponentCount() const;
    EEkzType GetType() const { return mType; }
    // The stored text of a text cell; null for any other cell.
    const EkzString* GetText() const
    {
        return GetType() == eEkzString ? static_cast<const EkzString*>(Data()) : nullptr;
    }

    void IncRef() { ++mRef; }
    // Deletes the cell when the count reaches 0.
    void DecRef();
    int GetRef() const { return static_cast<int>(mRef); }
    // Deletes the cell whatever the count.
    void Destroy();

private:
    friend class EkzPropertyPage;

    // Where the cell lies: in a block of its own, or right after the entry it was made for, in
    // the entry's block, which goes with whichever of the two is released last.
    enum EPlace : EkzUInt8
    {
        eOwnBlock = 0,
        eBesideEntry = 1,
        // The entry went first: the block goes with the cell.
        eBesideNoEntry = 2
    };

    // The size of this value's type when a cell of it made from pData is those bytes, as CloneAs
    // makes it at once; 0 when it is not.
    size_t GetPlainSizeAs(const void* pData, EEkzType pType) const;
    // The bytes such a cell takes, a value too large for the cell included.
    static size_t CellBytes(size_t pSize)
    {
        return sizeof(EkzPropertyValue) + (pSize > kInlineCapacity ? pSize : 0);
    }
    // That cell, of pSize bytes of value from GetPlainSizeAs, in a block of its own.
    EkzPropertyValue* CloneAsPlain(const void* pData, size_t pSize) const;
    // That cell, made in pStorage of CellBytes, 8-aligned, right after its entry.
    EkzPropertyValue* CloneAsBesideEntry(void* pStorage, const void* pData, size_t pSize) const;
    EkzPropertyValue* MakeIn(void* pStorage, const void* pData, size_t pSize, EPlace pPlace) const;

    static const size_t kInlineCapacity = 8;
    // Set in mValue when a value too large for the cell lies in the cell's own block, right
    // after it; a block of its own is never at an odd address.
    static const std::uintptr_t kInBlockTag = 1;

    // The stored value, or null when a block type lost its block.
    const void* Data() const;
    void* Data();
    bool InBlock() const;

    // The holders' count, with where the cell lies in the two bits above it: each holder is an
    // entry of 40 bytes, so a count past 30 bits would need 40 GB of them.
    EkzUInt32 mRef : 30;
    EkzUInt32 mPlace : 2;
    // The storage type as given, a value that names no type included.
    EEkzType mType;
    void* mValue;
};
static_assert(sizeof(EkzPropertyValue) == 16, "a value cell stays two words");

// Copies a value of one storage type into a value of another where a rule exists.
// Returns false, leaving the destination as it was, for a pair without a rule.
bool EkzTypeCopy(void* pDst, EEkzType pDstType, const void* pSrc, EEkzType pSrcType);

// Text to number parsers; they always succeed, text without a number giving 0 or false.
bool EkzTypeCopyStr(double& pDst, const EkzString& pSrc);
bool EkzTypeCopyStr(bool& pDst, const EkzString& pSrc);
bool EkzTypeCopyStr(int& pDst, const EkzString& pSrc);
bool EkzTypeCopyStr(signed char& pDst, const EkzString& pSrc);
bool EkzTypeCopyStr(unsigned char& pDst, const EkzString& pSrc);
bool EkzTypeCopyStr(short& pDst, const EkzString& pSrc);
bool EkzTypeCopyStr(unsigned short& pDst, const EkzString& pSrc);
bool EkzTypeCopyStr(unsigned int& pDst, const EkzString& pSrc);
bool EkzTypeCopyStr(long long& pDst, const EkzString& pSrc);
bool EkzTypeCopyStr(unsigned long long& pDst, const EkzString& pSrc);
bool EkzTypeCopyStr(EkzHalfFloat& pDst, const EkzString& pSrc);

#endif
