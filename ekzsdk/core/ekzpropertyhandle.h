#ifndef EKZSDK_CORE_EKZPROPERTYHANDLE_H
#define EKZSDK_CORE_EKZPROPERTYHANDLE_H

#include "ekzsdk/core/arch/ekztypes.h"
#include "ekzsdk/core/base/ekzarray.h"
#include "ekzsdk/core/ekzconnectionpoint.h"
#include "ekzsdk/core/ekzpropertydef.h"
#include "ekzsdk/core/ekztypeids.h"

#include <cstdint>
#include <cstring>

class EkzPropertyPage;

// The address of one property: a page and an id in it (0 for the root, -1 for none).
// A handle owns nothing; it dangles once its page is destroyed through another handle.
// Every operation on a handle without a page answers a neutral result and changes nothing.
// Ids past about half a million are read back through the page, so a dangling handle still
// compares and answers its page, but not such an id.
// Like a pointer, a const handle still writes to its page: only Destroy changes the handle.
class EkzPropertyHandle
{
public:
    typedef EkzPropertyFlags::EFlags EFlags;
    typedef EkzPropertyFlags::EInheritType EInheritType;

    // Identity and comparison. Inline: an object makes, copies and drops dozens of handles.
    // Copies are plain word copies, so a handle travels in a register.
    EkzPropertyHandle() { SetBits(0); }
    EkzPropertyHandle(const EkzPropertyHandle& pHandle) = default;
    EkzPropertyHandle(EkzPropertyPage* pPage, int pId) { SetBits(Pack(pPage, pId)); }
    ~EkzPropertyHandle() = default;
    EkzPropertyHandle& operator=(const EkzPropertyHandle& pHandle) = default;

    // A page numbers each of its wide ids once, so equal handles hold equal words.
    bool operator==(const EkzPropertyHandle& pHandle) const { return Bits() == pHandle.Bits(); }
    bool operator!=(const EkzPropertyHandle& pHandle) const { return !(*this == pHandle); }
    bool operator<(const EkzPropertyHandle& pHandle) const;
    bool operator>(const EkzPropertyHandle& pHandle) const;
    bool Is(const EkzPropertyHandle& pHandle) const;
    bool Valid() const;
    bool IsRoot() const;

    EkzPropertyPage* GetPage() const
    {
        return reinterpret_cast<EkzPropertyPage*>(static_cast<uintptr_t>((Bits() >> kIdBits) << kAlignBits));
    }
    int GetId() const
    {
        const EkzUInt64 lField = Bits() & kIdMask;
        return lField < kWideFlag ? static_cast<int>(lField) - 1 : WideId(static_cast<int>(lField - kWideFlag));
    }

    // Pages and properties.
    static EkzPropertyHandle Create();
    static EkzPropertyHandle Create(const char* pName, EEkzType pType);
    static EkzPropertyHandle Create(const char* pName, const EkzPropertyHandle& pTypeInfo);
    static EkzPropertyHandle Create(const EkzPropertyHandle& pInstanceOf);
    bool Destroy();

    EkzPropertyHandle Add(const char* pName, const EkzPropertyHandle& pTypeInfo) const;
    // As Add, the child's description (name and type, nothing else) being the one every child
    // made so with that name and type shares, until a change of it makes one the page's own.
    EkzPropertyHandle AddShared(const char* pName, const EkzPropertyHandle& pTypeInfo) const;
    // As AddShared, the child holding pValue, of pValueType, from the start: a value of the
    // child's own type is taken as it is made, any other is set after.
    EkzPropertyHandle AddShared(const char* pName, const EkzPropertyHandle& pTypeInfo, const void* pValue,
                                EEkzType pValueType) const;

    void SetPageDataPtr(void* pData) const;
    void* GetPageDataPtr() const;

    void BeginCreateOrFindProperty() const;
    void EndCreateOrFindProperty() const;

    bool PushPropertiesToParentInstance() const;

    // Tree navigation, in increasing id order.
    EkzPropertyHandle GetParent() const;
    EkzPropertyHandle GetChild() const;
    EkzPropertyHandle GetSibling() const;
    EkzPropertyHandle GetFirstDescendent() const;
    EkzPropertyHandle GetNextDescendent(const EkzPropertyHandle& pHandle) const;
    // As GetNextDescendent, skipping the descendents without a source of their own: a walk over
    // the links below a property costs what is linked, not what exists.
    EkzPropertyHandle GetNextDescendentWithSrc(const EkzPropertyHandle& pHandle) const;
    bool IsChildOf(const EkzPropertyHandle& pParent) const;
    bool IsDescendentOf(const EkzPropertyHandle& pAncestor) const;
    // Reparenting is not supported: always false.
    bool SetParent(const EkzPropertyHandle& pOther) const;

    // Finding by name among this property's children.
    EkzPropertyHandle Find(const char* pName, bool pCaseSensitive = true) const;
    EkzPropertyHandle Find(const char* pName, const EkzPropertyHandle& pTypeInfo,
                           bool pCaseSensitive = true) const;
    EkzPropertyHandle Find(const char* pName, const char* pChildSeparators, bool pCaseSensitive = true) const;
    EkzPropertyHandle Find(const char* pName, const char* pChildSeparators,
                           const EkzPropertyHandle& pTypeInfo, bool pCaseSensitive = true) const;

    // Description, changed in place on the nearest info (often the class root page's).
    const char* GetName() const;
    EEkzType GetType() const;
    EkzPropertyHandle GetTypeInfo() const;
    const char* GetLabel() const;
    bool SetLabel(const char* pLabel) const;
    int GetUserTag() const;
    bool SetUserTag(int pUserTag) const;
    void* GetUserData() const;
    bool SetUserData(void* pUserData) const;

    // Enumeration values.
    int GetEnumCount() const;
    const char* GetEnumValue(int pIndex) const;
    int AddEnumValue(const char* pStringValue) const;
    void InsertEnumValue(int pIndex, const char* pStringValue) const;
    void SetEnumValue(int pIndex, const char* pStringValue) const;
    void RemoveEnumValue(int pIndex) const;
    // Value i goes to item i as SetEnumValue would put it, past the list's end it is added as
    // AddEnumValue would add it; duplicates are found through one hashed index of the list, so a
    // long list costs linear time rather than a scan per value.
    void SetEnumValues(const char* const* pValues, int pCount) const;

    // Limits, converted to and from the property's type; values never consult them.
    bool HasMin() const;
    bool HasSoftMin() const;
    bool HasMax() const;
    bool HasSoftMax() const;
    bool GetMin(void* pValue, EEkzType pValueType) const;
    bool GetSoftMin(void* pValue, EEkzType pValueType) const;
    bool GetMax(void* pValue, EEkzType pValueType) const;
    bool GetSoftMax(void* pValue, EEkzType pValueType) const;
    bool SetMin(const void* pValue, EEkzType pValueType) const;
    bool SetSoftMin(const void* pValue, EEkzType pValueType) const;
    bool SetMax(const void* pValue, EEkzType pValueType) const;
    bool SetSoftMax(const void* pValue, EEkzType pValueType) const;

    // Flags.
    EFlags GetFlags() const;
    EInheritType GetFlagsInheritType(EFlags pFlags, bool pCheckReferences = false) const;
    bool ModifyFlags(EFlags pFlags, bool pValue) const;
    bool SetFlagsInheritType(EFlags pFlags, EInheritType pState) const;

    // Values.
    bool Get(void* pValue, EEkzType pValueType) const;
    bool Set(const void* pValue, EEkzType pValueType, bool pCheckValueEquality = true) const;
    bool GetDefaultValue(void* pValue, EEkzType pValueType) const;
    EInheritType GetValueInheritType(bool pCheckReferences = false) const;
    bool SetValueInheritType(EInheritType pState) const;

    // Connections, always between the local records of the pages involved.
    bool ConnectSrc(const EkzPropertyHandle& pSrc,
                    EkzConnection::EType pType = EkzConnection::eDefault) const;
    bool ConnectDst(const EkzPropertyHandle& pDst,
                    EkzConnection::EType pType = EkzConnection::eDefault) const;
    bool DisconnectSrc(const EkzPropertyHandle& pSrc) const;
    bool DisconnectDst(const EkzPropertyHandle& pDst) const;
    bool IsConnectedSrc(const EkzPropertyHandle& pSrc) const;
    bool IsConnectedDst(const EkzPropertyHandle& pDst) const;
    int GetSrcCount(EkzConnectionPointFilter* pFilter = nullptr) const;
    // Changes whenever the sources of the handle's own link record change; 0 without a record.
    EkzUInt64 GetSrcStamp() const;
    EkzPropertyHandle GetSrc(EkzConnectionPointFilter* pFilter, int pIndex) const;
    // Appends every source the filter accepts, in order: one view lookup for the whole list.
    void AppendSrcs(EkzConnectionPointFilter* pFilter, EkzArray<EkzPropertyHandle>& pSrcs) const;
    int GetDstCount(EkzConnectionPointFilter* pFilter = nullptr) const;
    EkzPropertyHandle GetDst(EkzConnectionPointFilter* pFilter, int pIndex) const;
    void ClearConnectCache() const;
    void WipeAllConnections() const;

    // References between pages: the data pointers of the instance-of page and the instances.
    bool IsAReferenceTo() const;
    void* GetReferenceTo() const;
    bool IsReferencedBy() const;
    int GetReferencedByCount() const;
    int GetReferencedBy(EkzArray<void*>& pReferencedList) const;
    void* GetReferencedBy(int pIndex) const;

private:
    EkzPropertyHandle AddChild(const char* pName, const EkzPropertyHandle& pTypeInfo, bool pShared,
                               const void* pValue = nullptr, EEkzType pValueType = eEkzUndefined) const;

    // One word: the page's address without its alignment bits above a 20-bit id field. The
    // field holds id + 1 for ids from -1 up to kWideFlag - 2; past those it holds kWideFlag
    // plus the number the page (or, without a page, one shared list) gave the id, so any int
    // fits. User addresses are below 2^47 on the 64-bit platforms built for.
    static constexpr int kAlignBits = 3;
    static constexpr int kAddressBits = 47;
    static constexpr int kIdBits = 64 - (kAddressBits - kAlignBits);
    static constexpr EkzUInt64 kIdMask = (EkzUInt64(1) << kIdBits) - 1;
    static constexpr EkzUInt64 kWideFlag = EkzUInt64(1) << (kIdBits - 1);
    static constexpr EkzUInt64 kAddressMask = ((EkzUInt64(1) << kAddressBits) - 1) & ~((EkzUInt64(1) << kAlignBits) - 1);

    static EkzUInt64 Pack(EkzPropertyPage* pPage, int pId)
    {
        const EkzUInt64 lAddress = static_cast<EkzUInt64>(reinterpret_cast<uintptr_t>(pPage));
        const EkzUInt64 lField = static_cast<EkzUInt64>(static_cast<EkzInt64>(pId) + 1);
        if (lField < kWideFlag && (lAddress & ~kAddressMask) == 0)
            return (lAddress << (kIdBits - kAlignBits)) | lField;
        return PackWide(pPage, pId);
    }
    // Numbers the id on the page; std::bad_alloc when the page has no number left or lies
    // outside the address range.
    static EkzUInt64 PackWide(EkzPropertyPage* pPage, int pId);
    int WideId(int pNumber) const;

    EkzUInt64 Bits() const
    {
        EkzUInt64 lBits;
        std::memcpy(&lBits, mBits, sizeof(lBits));
        return lBits;
    }
    void SetBits(EkzUInt64 pBits) { std::memcpy(mBits, &pBits, sizeof(mBits)); }

    // Bytes rather than a 64-bit member: a handle needs no alignment, so the dozens of
    // property members an object holds pack without padding.
    unsigned char mBits[sizeof(EkzUInt64)];
};

static_assert(sizeof(void*) == 8, "a handle packs a 64-bit address");
static_assert(sizeof(EkzPropertyHandle) == 8, "a handle is one word");

#endif
