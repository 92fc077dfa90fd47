#ifndef EKZSDK_CORE_EKZFIXEDPROPERTY_H
#define EKZSDK_CORE_EKZFIXEDPROPERTY_H

#include "ekzsdk/core/ekzobject.h"
#include "ekzsdk/core/ekzproperty.h"

#include <cstddef>
#include <new>
#include <stdexcept>

class EkzFixedPropertyOwner;

// The ids of the fixed property members of the objects of one layout, by half the member's
// offset in its object. The objects bound from a class page share the table of the page's
// bindings, and it goes with the last of them and of the bindings: a table stays valid as long
// as any object made with it. A table anybody else holds is never written.
class EkzFixedIdTable
{
public:
    // Throws out of memory. A new table of the ids of slots pFirst to pFirst + pCount - 1, those
    // of pFrom copied in; the others are unset, and read by no member.
    static EkzFixedIdTable* Create(int pFirst, int pCount, const EkzFixedIdTable* pFrom);
    EkzFixedIdTable(const EkzFixedIdTable&) = delete;
    EkzFixedIdTable& operator=(const EkzFixedIdTable&) = delete;

    void AddRef() { __atomic_add_fetch(&mRefs, 1, __ATOMIC_RELAXED); }
    void Release();
    bool IsShared() const { return __atomic_load_n(&mRefs, __ATOMIC_ACQUIRE) > 1; }

    // Whether the table has room for the id of pSlot.
    bool Covers(int pSlot) const { return pSlot >= mFirst && pSlot - mFirst < mCount; }
    int GetFirst() const { return mFirst; }
    int GetCount() const { return mCount; }
    EkzUInt16 GetId(int pSlot) const { return Ids()[pSlot - mFirst]; }
    void SetId(int pSlot, EkzUInt16 pId) { Ids()[pSlot - mFirst] = pId; }

private:
    EkzFixedIdTable() {}
    ~EkzFixedIdTable() {}
    // The ids follow the header in the same block.
    EkzUInt16* Ids() { return reinterpret_cast<EkzUInt16*>(this + 1); }
    const EkzUInt16* Ids() const { return reinterpret_cast<const EkzUInt16*>(this + 1); }

    EkzInt32 mRefs;
    // Only the slots members sit in: those of the object's own fields before them take none.
    EkzInt32 mFirst;
    EkzInt32 mCount;
};

// A fixed property member of an object, used as an EkzPropertyT<T> is: its value, its methods,
// a reference or an address. Nearly every member names a property of its owner's own page, so
// a member keeps only its distance from the owner, and makes its handle on each use from the
// owner's page and the property's id. The id is the member's own (EkzFixedPropertyT<T>, 4
// bytes, in any object) or the class's, kept once for all objects in the owner's id table
// (EkzClassFixedPropertyT<T>, 2 bytes, in an EkzFixedPropertyOwner).
// Any other handle, and every member somebody took a reference or an address of, lives in a
// block of the owner's made on first need: the reference then stays the member's for the
// owner's life, and a handle changed through it is what the member is.
// A member must be made with its owner: `EkzFixedPropertyT<double> Visibility{this};`.
class EkzFixedProperty
{
public:
    typedef EkzProperty::EFlags EFlags;
    typedef EkzProperty::EInheritType EInheritType;

    EkzFixedProperty(const EkzFixedProperty&) = delete;

    // The handle the member is now, as a property.
    EkzProperty GetProperty() const { return EkzProperty(GetHandle()); }
    EkzPropertyHandle GetHandle() const;
    const EkzPropertyHandle GetPropertyHandle() const { return GetHandle(); }
    // The id of the handle alone: a member not held reads it without making the handle.
    inline int GetPropertyId() const;

    EkzFixedProperty& operator=(const EkzFixedProperty&) = delete;

    bool IsValid() const { return GetProperty().IsValid(); }
    EkzObject* GetEkzObject() const { return GetProperty().GetEkzObject(); }

    void* GetUserDataPtr() const { return GetProperty().GetUserDataPtr(); }
    void SetUserDataPtr(void* pUserData) { GetProperty().SetUserDataPtr(pUserData); }
    int GetUserTag() const { return GetProperty().GetUserTag(); }
    void SetUserTag(int pUserTag) { GetProperty().SetUserTag(pUserTag); }

    EkzString GetName() const { return GetProperty().GetName(); }
    const char* GetNameAsCStr() const { return GetProperty().GetNameAsCStr(); }
    EkzString GetHierarchicalName() const { return GetProperty().GetHierarchicalName(); }
    EkzString GetLabel(bool pReturnNameIfEmpty = true) const
    {
        return GetProperty().GetLabel(pReturnNameIfEmpty);
    }
    void SetLabel(const EkzString& pLabel) { GetProperty().SetLabel(pLabel); }
    EkzDataType GetPropertyDataType() const { return GetProperty().GetPropertyDataType(); }

    bool ModifyFlag(EFlags pFlag, bool pValue) { return GetProperty().ModifyFlag(pFlag, pValue); }
    bool GetFlag(EFlags pFlag) const { return GetProperty().GetFlag(pFlag); }
    EFlags GetFlags() const { return GetProperty().GetFlags(); }
    EInheritType GetFlagInheritType(EFlags pFlag) const { return GetProperty().GetFlagInheritType(pFlag); }
    bool SetFlagInheritType(EFlags pFlag, EInheritType pType)
    {
        return GetProperty().SetFlagInheritType(pFlag, pType);
    }
    bool ModifiedFlag(EFlags pFlag) const { return GetProperty().ModifiedFlag(pFlag); }

    EInheritType GetValueInheritType() const { return GetProperty().GetValueInheritType(); }
    bool SetValueInheritType(EInheritType pType) { return GetProperty().SetValueInheritType(pType); }
    bool Modified() const { return GetProperty().Modified(); }

    bool SupportSetLimitAsDouble() const { return GetProperty().SupportSetLimitAsDouble(); }
    bool SetMinLimit(double pMin) { return GetProperty().SetMinLimit(pMin); }
    bool HasMinLimit() const { return GetProperty().HasMinLimit(); }
    double GetMinLimit() const { return GetProperty().GetMinLimit(); }
    bool SetMaxLimit(double pMax) { return GetProperty().SetMaxLimit(pMax); }
    bool HasMaxLimit() const { return GetProperty().HasMaxLimit(); }
    double GetMaxLimit() const { return GetProperty().GetMaxLimit(); }
    bool SetLimits(double pMin, double pMax) { return GetProperty().SetLimits(pMin, pMax); }

    int AddEnumValue(const char* pStringValue) { return GetProperty().AddEnumValue(pStringValue); }
    void InsertEnumValue(int pIndex, const char* pStringValue)
    {
        GetProperty().InsertEnumValue(pIndex, pStringValue);
    }
    int GetEnumCount() const { return GetProperty().GetEnumCount(); }
    void SetEnumValue(int pIndex, const char* pStringValue)
    {
        GetProperty().SetEnumValue(pIndex, pStringValue);
    }
    void RemoveEnumValue(int pIndex) { GetProperty().RemoveEnumValue(pIndex); }
    const char* GetEnumValue(int pIndex) const { return GetProperty().GetEnumValue(pIndex); }
    void SetEnumValues(const char* const* pValues, int pCount)
    {
        GetProperty().SetEnumValues(pValues, pCount);
    }

    bool Set(const void* pValue, const EEkzType& pValueType, bool pCheckValueEquality = true)
    {
        return GetProperty().Set(pValue, pValueType, pCheckValueEquality);
    }
    bool Get(void* pValue, const EEkzType& pValueType) const { return GetProperty().Get(pValue, pValueType); }
    bool GetTextEquals(const char* pText, bool& pEqual) const
    {
        return GetProperty().GetTextEquals(pText, pEqual);
    }
    bool NotifySetRequest() { return GetProperty().NotifySetRequest(); }
    bool NotifySet() { return GetProperty().NotifySet(); }
    bool NotifyGet() const { return GetProperty().NotifyGet(); }
    bool CopyValue(const EkzProperty& pProperty) { return GetProperty().CopyValue(pProperty); }
    bool CompareValue(const EkzProperty& pProperty) const { return GetProperty().CompareValue(pProperty); }

    EkzProperty Find(const char* pName, const EkzDataType& pDataType, bool pCaseSensitive = true) const
    {
        return GetProperty().Find(pName, pDataType, pCaseSensitive);
    }
    EkzProperty Find(const char* pName, bool pCaseSensitive = true) const
    {
        return GetProperty().Find(pName, pCaseSensitive);
    }
    EkzProperty FindHierarchical(const char* pName, bool pCaseSensitive = true) const
    {
        return GetProperty().FindHierarchical(pName, pCaseSensitive);
    }
    EkzProperty GetFirstDescendent() const { return GetProperty().GetFirstDescendent(); }
    EkzProperty GetNextDescendent(const EkzProperty& pProperty) const
    {
        return GetProperty().GetNextDescendent(pProperty);
    }
    EkzProperty GetParent() const { return GetProperty().GetParent(); }
    EkzProperty GetChild() const { return GetProperty().GetChild(); }
    EkzProperty GetSibling() const { return GetProperty().GetSibling(); }
    bool IsChildOf(const EkzProperty& pParent) const { return GetProperty().IsChildOf(pParent); }
    bool IsDescendentOf(const EkzProperty& pAncestor) const
    {
        return GetProperty().IsDescendentOf(pAncestor);
    }

    void BeginCreateOrFindProperty() { GetProperty().BeginCreateOrFindProperty(); }
    void EndCreateOrFindProperty() { GetProperty().EndCreateOrFindProperty(); }

    // The member forgets a property it destroys, as a handle does.
    bool Destroy()
    {
        EkzProperty lProperty = GetProperty();
        const bool lDone = lProperty.Destroy();
        if (lDone)
            SetWithoutEntry(lProperty.GetPropertyHandle());
        return lDone;
    }
    bool DestroyRecursively()
    {
        EkzProperty lProperty = GetProperty();
        const bool lDone = lProperty.DestroyRecursively();
        if (lDone)
            SetWithoutEntry(lProperty.GetPropertyHandle());
        return lDone;
    }
    bool DestroyChildren() { return GetProperty().DestroyChildren(); }

    EkzAnimEvaluator* GetAnimationEvaluator() const { return GetProperty().GetAnimationEvaluator(); }
    EkzPropertyValue& EvaluateValue(const EkzTime& pTime = EKZSDK_TIME_INFINITE, bool pForceEval = false)
    {
        return GetProperty().EvaluateValue(pTime, pForceEval);
    }
    template <typename V>
    V EvaluateValue(const EkzTime& pTime = EKZSDK_TIME_INFINITE, bool pForceEval = false)
    {
        return GetProperty().EvaluateValue<V>(pTime, pForceEval);
    }
    EkzAnimCurveNode* CreateCurveNode(EkzAnimLayer* pAnimLayer = nullptr)
    {
        return GetProperty().CreateCurveNode(pAnimLayer);
    }
    EkzAnimCurveNode* GetCurveNode(bool pCreate = false) { return GetProperty().GetCurveNode(pCreate); }
    EkzAnimCurveNode* GetCurveNode(EkzAnimStack* pAnimStack, bool pCreate = false)
    {
        return GetProperty().GetCurveNode(pAnimStack, pCreate);
    }
    EkzAnimCurveNode* GetCurveNode(EkzAnimLayer* pAnimLayer, bool pCreate = false)
    {
        return GetProperty().GetCurveNode(pAnimLayer, pCreate);
    }
    EkzAnimCurve* GetCurve(EkzAnimLayer* pAnimLayer, bool pCreate = false)
    {
        return GetProperty().GetCurve(pAnimLayer, pCreate);
    }
    EkzAnimCurve* GetCurve(EkzAnimLayer* pAnimLayer, const char* pChannel, bool pCreate = false)
    {
        return GetProperty().GetCurve(pAnimLayer, pChannel, pCreate);
    }
    EkzAnimCurve* GetCurve(EkzAnimLayer* pAnimLayer, const char* pName, const char* pChannel,
                           bool pCreate = false)
    {
        return GetProperty().GetCurve(pAnimLayer, pName, pChannel, pCreate);
    }
    bool IsAnimated(EkzAnimLayer* pAnimLayer = nullptr) const { return GetProperty().IsAnimated(pAnimLayer); }

    bool ConnectSrc(const EkzProperty& pProperty, EkzConnection::EType pType = EkzConnection::eNone)
    {
        return GetProperty().ConnectSrc(pProperty, pType);
    }
    bool DisconnectSrc(const EkzProperty& pProperty) { return GetProperty().DisconnectSrc(pProperty); }
    bool DisconnectAllSrc() { return GetProperty().DisconnectAllSrc(); }
    bool DisconnectAllSrc(const EkzCriteria& pCriteria) { return GetProperty().DisconnectAllSrc(pCriteria); }
    bool IsConnectedSrc(const EkzProperty& pProperty) const
    {
        return GetProperty().IsConnectedSrc(pProperty);
    }
    int GetSrcCount() const { return GetProperty().GetSrcCount(); }
    int GetSrcCount(const EkzCriteria& pCriteria) const { return GetProperty().GetSrcCount(pCriteria); }
    EkzProperty GetSrc(int pIndex = 0) const { return GetProperty().GetSrc(pIndex); }
    EkzProperty GetSrc(const EkzCriteria& pCriteria, int pIndex = 0) const
    {
        return GetProperty().GetSrc(pCriteria, pIndex);
    }
    EkzProperty FindSrc(const EkzCriteria& pCriteria, const char* pName, int pStartIndex = 0) const
    {
        return GetProperty().FindSrc(pCriteria, pName, pStartIndex);
    }

    bool ConnectDst(const EkzProperty& pProperty, EkzConnection::EType pType = EkzConnection::eNone)
    {
        return GetProperty().ConnectDst(pProperty, pType);
    }
    bool DisconnectDst(const EkzProperty& pProperty) { return GetProperty().DisconnectDst(pProperty); }
    bool DisconnectAllDst() { return GetProperty().DisconnectAllDst(); }
    bool DisconnectAllDst(const EkzCriteria& pCriteria) { return GetProperty().DisconnectAllDst(pCriteria); }
    bool IsConnectedDst(const EkzProperty& pProperty) const
    {
        return GetProperty().IsConnectedDst(pProperty);
    }
    int GetDstCount() const { return GetProperty().GetDstCount(); }
    int GetDstCount(const EkzCriteria& pCriteria) const { return GetProperty().GetDstCount(pCriteria); }
    EkzProperty GetDst(int pIndex = 0) const { return GetProperty().GetDst(pIndex); }
    EkzProperty GetDst(const EkzCriteria& pCriteria, int pIndex = 0) const
    {
        return GetProperty().GetDst(pCriteria, pIndex);
    }
    EkzProperty FindDst(const EkzCriteria& pCriteria, const char* pName, int pStartIndex = 0) const
    {
        return GetProperty().FindDst(pCriteria, pName, pStartIndex);
    }

    void ClearConnectCache() { GetProperty().ClearConnectCache(); }

    bool ConnectSrcObject(EkzObject* pObject, EkzConnection::EType pType = EkzConnection::eNone)
    {
        return GetProperty().ConnectSrcObject(pObject, pType);
    }
    bool IsConnectedSrcObject(const EkzObject* pObject) const
    {
        return GetProperty().IsConnectedSrcObject(pObject);
    }
    bool DisconnectSrcObject(EkzObject* pObject) { return GetProperty().DisconnectSrcObject(pObject); }
    bool DisconnectAllSrcObject() { return GetProperty().DisconnectAllSrcObject(); }
    bool DisconnectAllSrcObject(const EkzCriteria& pCriteria)
    {
        return GetProperty().DisconnectAllSrcObject(pCriteria);
    }
    int GetSrcObjectCount() const { return GetProperty().GetSrcObjectCount(); }
    int GetSrcObjectCount(const EkzCriteria& pCriteria) const
    {
        return GetProperty().GetSrcObjectCount(pCriteria);
    }
    EkzObject* GetSrcObject(int pIndex = 0) const { return GetProperty().GetSrcObject(pIndex); }
    EkzObject* GetSrcObject(const EkzCriteria& pCriteria, int pIndex = 0) const
    {
        return GetProperty().GetSrcObject(pCriteria, pIndex);
    }
    void AppendSrcObjects(const EkzCriteria& pCriteria, EkzArray<EkzObject*>& pObjects) const
    {
        GetProperty().AppendSrcObjects(pCriteria, pObjects);
    }
    void AppendSrcObjectsOfClass(const EkzClassId& pClassId, EkzArray<EkzObject*>& pObjects) const
    {
        GetProperty().AppendSrcObjectsOfClass(pClassId, pObjects);
    }
    void AppendSrcObjectsUnread(EkzArray<EkzObject*>& pObjects) const
    {
        GetProperty().AppendSrcObjectsUnread(pObjects);
    }
    bool HasSrcObjectOfClass(const EkzClassId& pClassId) const
    {
        return GetProperty().HasSrcObjectOfClass(pClassId);
    }
    EkzObject* GetLastSrcObjectOfClass(const EkzClassId& pClassId) const
    {
        return GetProperty().GetLastSrcObjectOfClass(pClassId);
    }
    int GetDstObjectCountOfClass(const EkzClassId& pClassId) const
    {
        return GetProperty().GetDstObjectCountOfClass(pClassId);
    }
    void AppendDstObjectsOfClass(const EkzClassId& pClassId, EkzArray<EkzObject*>& pObjects) const
    {
        GetProperty().AppendDstObjectsOfClass(pClassId, pObjects);
    }
    EkzObject* GetDstObjectOfClass(const EkzClassId& pClassId, int pIndex = 0) const
    {
        return GetProperty().GetDstObjectOfClass(pClassId, pIndex);
    }
    int GetSrcObjectCountOfClass(const EkzClassId& pClassId) const
    {
        return GetProperty().GetSrcObjectCountOfClass(pClassId);
    }
    EkzObject* GetSrcObjectOfClass(const EkzClassId& pClassId, int pIndex = 0) const
    {
        return GetProperty().GetSrcObjectOfClass(pClassId, pIndex);
    }
    int GetSrcCountDirect() const { return GetProperty().GetSrcCountDirect(); }
    void AppendSrcPropertyHandles(EkzArray<EkzPropertyHandle>& pHandles) const
    {
        GetProperty().AppendSrcPropertyHandles(pHandles);
    }
    void AppendDstPropertyHandles(EkzArray<EkzPropertyHandle>& pHandles) const
    {
        GetProperty().AppendDstPropertyHandles(pHandles);
    }
    EkzObject* FindSrcObject(const char* pName, int pStartIndex = 0) const
    {
        return GetProperty().FindSrcObject(pName, pStartIndex);
    }
    EkzObject* FindSrcObject(const EkzCriteria& pCriteria, const char* pName, int pStartIndex = 0) const
    {
        return GetProperty().FindSrcObject(pCriteria, pName, pStartIndex);
    }

    bool ConnectDstObject(EkzObject* pObject, EkzConnection::EType pType = EkzConnection::eNone)
    {
        return GetProperty().ConnectDstObject(pObject, pType);
    }
    bool IsConnectedDstObject(const EkzObject* pObject) const
    {
        return GetProperty().IsConnectedDstObject(pObject);
    }
    bool DisconnectDstObject(EkzObject* pObject) { return GetProperty().DisconnectDstObject(pObject); }
    bool DisconnectAllDstObject() { return GetProperty().DisconnectAllDstObject(); }
    bool DisconnectAllDstObject(const EkzCriteria& pCriteria)
    {
        return GetProperty().DisconnectAllDstObject(pCriteria);
    }
    int GetDstObjectCount() const { return GetProperty().GetDstObjectCount(); }
    int GetDstObjectCount(const EkzCriteria& pCriteria) const
    {
        return GetProperty().GetDstObjectCount(pCriteria);
    }
    EkzObject* GetDstObject(int pIndex = 0) const { return GetProperty().GetDstObject(pIndex); }
    EkzObject* GetDstObject(const EkzCriteria& pCriteria, int pIndex = 0) const
    {
        return GetProperty().GetDstObject(pCriteria, pIndex);
    }
    EkzObject* FindDstObject(const char* pName, int pStartIndex = 0) const
    {
        return GetProperty().FindDstObject(pName, pStartIndex);
    }
    EkzObject* FindDstObject(const EkzCriteria& pCriteria, const char* pName, int pStartIndex = 0) const
    {
        return GetProperty().FindDstObject(pCriteria, pName, pStartIndex);
    }

    bool ConnectSrcProperty(const EkzProperty& pProperty)
    {
        return GetProperty().ConnectSrcProperty(pProperty);
    }
    bool IsConnectedSrcProperty(const EkzProperty& pProperty) const
    {
        return GetProperty().IsConnectedSrcProperty(pProperty);
    }
    bool DisconnectSrcProperty(const EkzProperty& pProperty)
    {
        return GetProperty().DisconnectSrcProperty(pProperty);
    }
    int GetSrcPropertyCount() const { return GetProperty().GetSrcPropertyCount(); }
    EkzProperty GetSrcProperty(int pIndex = 0) const { return GetProperty().GetSrcProperty(pIndex); }
    EkzProperty FindSrcProperty(const char* pName, int pStartIndex = 0) const
    {
        return GetProperty().FindSrcProperty(pName, pStartIndex);
    }

    bool ConnectDstProperty(const EkzProperty& pProperty)
    {
        return GetProperty().ConnectDstProperty(pProperty);
    }
    bool IsConnectedDstProperty(const EkzProperty& pProperty) const
    {
        return GetProperty().IsConnectedDstProperty(pProperty);
    }
    bool DisconnectDstProperty(const EkzProperty& pProperty)
    {
        return GetProperty().DisconnectDstProperty(pProperty);
    }
    int GetDstPropertyCount() const { return GetProperty().GetDstPropertyCount(); }
    EkzProperty GetDstProperty(int pIndex = 0) const { return GetProperty().GetDstProperty(pIndex); }
    EkzProperty FindDstProperty(const char* pName, int pStartIndex = 0) const
    {
        return GetProperty().FindDstProperty(pName, pStartIndex);
    }

    // Comparisons of handles, whichever side is a member.
    friend bool operator==(const EkzFixedProperty& pA, const EkzFixedProperty& pB)
    {
        return pA.GetHandle() == pB.GetHandle();
    }
    friend bool operator==(const EkzFixedProperty& pA, const EkzProperty& pB)
    {
        return pA.GetHandle() == pB.GetPropertyHandle();
    }
    friend bool operator==(const EkzProperty& pA, const EkzFixedProperty& pB)
    {
        return pA.GetPropertyHandle() == pB.GetHandle();
    }
    friend bool operator!=(const EkzFixedProperty& pA, const EkzFixedProperty& pB) { return !(pA == pB); }
    friend bool operator!=(const EkzFixedProperty& pA, const EkzProperty& pB) { return !(pA == pB); }
    friend bool operator!=(const EkzProperty& pA, const EkzFixedProperty& pB) { return !(pA == pB); }

protected:
    explicit EkzFixedProperty(EkzUInt16 pWord) : mWord(pWord) {}
    ~EkzFixedProperty() {}

    // Tells the recorder, then makes the member pHandle; an odd handle takes a held entry,
    // made as its typed form by pMake. Throws out of memory.
    typedef EkzProperty* (*MakeTyped)(void* pStorage, const EkzPropertyHandle& pHandle);
    void Assign(const EkzPropertyHandle& pHandle, MakeTyped pMake)
    {
        NoteAssigned();
        if (!SetWithoutEntry(pHandle))
            MakeEntry(pHandle, pMake);
    }
    // The member's held property, made on first need as pMake makes it.
    EkzProperty& Held(MakeTyped pMake) const;

    // The member's distance from its owner. The word of a member whose id is its class's
    // changes while others read it, its offset never.
    static std::ptrdiff_t OffsetOf(EkzUInt16 pWord) { return pWord & kClassIds ? (pWord >> 2) << 1 : pWord; }
    EkzUInt16 GetWord() const { return __atomic_load_n(&mWord, __ATOMIC_RELAXED); }
    EkzObject* OwnerOf(EkzUInt16 pWord) const
    {
        return reinterpret_cast<EkzObject*>(const_cast<char*>(reinterpret_cast<const char*>(this)) - OffsetOf(pWord));
    }
    EkzObject* GetOwner() const { return OwnerOf(GetWord()); }

    // The distance of the member at pMember from pOwner; throws std::length_error for a member
    // lying farther into its object than pMax.
    static std::ptrdiff_t OffsetIn(const void* pMember, const EkzObject* pOwner, std::ptrdiff_t pMax)
    {
        const std::ptrdiff_t lOffset = static_cast<const char*>(pMember) - reinterpret_cast<const char*>(pOwner);
        if (lOffset < 0 || lOffset > pMax)
            RefuseOffset();
        return lOffset;
    }
    // Out of line, so that the members' constructors stay in their owner's.
    [[noreturn]] static void RefuseOffset();

    // The word of a member whose id is its class's: this bit, the held bit, and half the offset
    // above them. A member holding its id keeps only its offset here, which is even.
    static const EkzUInt16 kClassIds = 1;
    static const EkzUInt16 kClassIdsHeld = 2;
    // Set on the id of a member holding it whose handle is held, or is the invalid one while
    // none is.
    static const EkzUInt16 kHeld = 0x8000;

    EkzPropertyHandle HeldHandle() const;

    EkzUInt16 mWord;

private:
    friend class EkzObject;

    // Makes the member pHandle; false, changing nothing, when that needs a held entry and the
    // member has none yet. Always true for the invalid handle. Throws out of memory only while
    // the owner's construction runs, when a new id table may be needed.
    bool SetWithoutEntry(const EkzPropertyHandle& pHandle);
    // For a member whose id is its class's: makes it pId of its own page, through the owner's
    // id table; false when the table holds another id and may not change.
    bool SetClassId(int pId);
    bool IsHeld() const;
    void MarkHeld();
    EkzProperty* FindEntry() const;
    EkzProperty& MakeEntry(const EkzPropertyHandle& pHandle, MakeTyped pMake) const;
    void NoteAssigned() const;
    // Whether a member of a fresh owner could be bound to (pPage, pId) without a held entry.
    // Then BoundWord tells which 16 bits of the member (their distance from it) bind it to pId
    // and what they take: the id, or for a member whose id is its class's the word, the id
    // coming from the owner's table.
    static bool CanBind(bool pOnPage, int pId) { return pOnPage && pId >= 0 && pId < kHeld; }
    inline void BoundWord(int pId, std::ptrdiff_t& pAt, EkzUInt16& pWord) const;
    bool HasClassId() const { return (GetWord() & kClassIds) != 0; }
};

// A member that holds its id: 4 bytes, in any object.
class EkzOwnIdFixedProperty : public EkzFixedProperty
{
public:
    typedef EkzObject Owner;

    EkzPropertyHandle GetHandle() const
    {
        // Another thread reading the same object may make the held entry meanwhile.
        const EkzUInt16 lId = __atomic_load_n(&mId, __ATOMIC_ACQUIRE);
        if (lId & kHeld)
            return HeldHandle();
        return EkzPropertyHandle(GetOwner()->RootProperty.GetPropertyHandle().GetPage(), lId);
    }
    const EkzPropertyHandle GetPropertyHandle() const { return GetHandle(); }

protected:
    // Throws std::length_error for a member lying farther into its object than the offset holds.
    explicit EkzOwnIdFixedProperty(const EkzObject* pOwner)
        : EkzFixedProperty(static_cast<EkzUInt16>(OffsetIn(this, pOwner, kMaxOffset))), mId(kHeld)
    {
    }
    ~EkzOwnIdFixedProperty() {}

private:
    friend class EkzFixedProperty;

    static const std::ptrdiff_t kMaxOffset = 0xFFFF;

    EkzUInt16 mId;
};

// An object whose fixed property members may take their ids from its class: it keeps the id
// table they read, the one its class page's bindings gave it or its construction made.
class EkzFixedPropertyOwner : public EkzObject
{
protected:
    EkzFixedPropertyOwner(EkzManager& pManager, const char* pName) : EkzObject(pManager, pName), mFixedIds(nullptr)
    {
    }
    ~EkzFixedPropertyOwner() override;

private:
    friend class EkzObject;
    friend class EkzFixedProperty;
    friend class EkzClassIdFixedProperty;

    EkzFixedIdTable* mFixedIds;
};

// A member whose id is its class's: 2 bytes, in an EkzFixedPropertyOwner.
class EkzClassIdFixedProperty : public EkzFixedProperty
{
public:
    typedef EkzFixedPropertyOwner Owner;

    EkzPropertyHandle GetHandle() const
    {
        const EkzUInt16 lWord = __atomic_load_n(&mWord, __ATOMIC_ACQUIRE);
        if (lWord & kClassIdsHeld)
            return HeldHandle();
        // A member not held was given an id its owner's table holds.
        const EkzFixedPropertyOwner* lOwner = static_cast<const EkzFixedPropertyOwner*>(OwnerOf(lWord));
        return EkzPropertyHandle(lOwner->RootProperty.GetPropertyHandle().GetPage(),
                                 lOwner->mFixedIds->GetId(lWord >> 2));
    }
    const EkzPropertyHandle GetPropertyHandle() const { return GetHandle(); }
    // As the base's, knowing the member's form.
    int GetPropertyId() const
    {
        const EkzUInt16 lWord = __atomic_load_n(&mWord, __ATOMIC_ACQUIRE);
        if (lWord & kClassIdsHeld)
            return HeldHandle().GetId();
        return static_cast<const EkzFixedPropertyOwner*>(OwnerOf(lWord))->mFixedIds->GetId(lWord >> 2);
    }

protected:
    // Throws std::length_error for a member lying farther into its object than the word holds.
    explicit EkzClassIdFixedProperty(const EkzFixedPropertyOwner* pOwner)
        : EkzFixedProperty(static_cast<EkzUInt16>(
              (OffsetIn(this, pOwner, kMaxOffset) << 1) | kClassIds | kClassIdsHeld))
    {
    }
    ~EkzClassIdFixedProperty() {}

private:
    static const std::ptrdiff_t kMaxOffset = 0x7FFE;
};

inline EkzPropertyHandle EkzFixedProperty::GetHandle() const
{
    if (HasClassId())
        return static_cast<const EkzClassIdFixedProperty*>(this)->GetHandle();
    return static_cast<const EkzOwnIdFixedProperty*>(this)->GetHandle();
}

inline int EkzFixedProperty::GetPropertyId() const
{
    if (HasClassId())
    {
        const EkzUInt16 lWord = __atomic_load_n(&mWord, __ATOMIC_ACQUIRE);
        if (!(lWord & kClassIdsHeld))
            return static_cast<const EkzFixedPropertyOwner*>(OwnerOf(lWord))->mFixedIds->GetId(lWord >> 2);
    }
    else
    {
        const EkzUInt16 lId = __atomic_load_n(&static_cast<const EkzOwnIdFixedProperty*>(this)->mId, __ATOMIC_ACQUIRE);
        if (!(lId & kHeld))
            return lId;
    }
    return HeldHandle().GetId();
}

inline void EkzFixedProperty::BoundWord(int pId, std::ptrdiff_t& pAt, EkzUInt16& pWord) const
{
    if (HasClassId())
    {
        pAt = 0;
        pWord = static_cast<EkzUInt16>(GetWord() & ~kClassIdsHeld);
        return;
    }
    pAt = reinterpret_cast<const char*>(&static_cast<const EkzOwnIdFixedProperty*>(this)->mId) -
          reinterpret_cast<const char*>(this);
    pWord = static_cast<EkzUInt16>(pId);
}

// The typed member, in place of an EkzPropertyT<T> member, holding its id or taking its class's.
template <typename T, class Form = EkzOwnIdFixedProperty> class EkzFixedPropertyT : public Form
{
public:
    typedef T ValueType;
    typedef EkzPropertyT<T> PropertyType;

    using Form::EvaluateValue;
    using Form::Get;
    using Form::Set;

    explicit EkzFixedPropertyT(const typename Form::Owner* pOwner) : Form(pOwner) {}

    // The handle as a typed property, made for this use only.
    PropertyType GetTyped() const { return PropertyType(EkzProperty(Form::GetHandle())); }

    // A reference or an address is the member's held property, the same on every call.
    operator PropertyType&() { return Typed(); }
    operator const PropertyType&() const { return Typed(); }
    // A copy as a plain property is a handle made for it, the member keeping nothing.
    operator EkzProperty() { return this->GetProperty(); }
    operator EkzProperty() const { return this->GetProperty(); }
    PropertyType* operator&() { return &Typed(); }
    const PropertyType* operator&() const { return &Typed(); }

    // Assigning a property makes the member that handle, as for EkzPropertyT.
    EkzFixedPropertyT& operator=(const EkzFixedPropertyT& pProperty)
    {
        this->Assign(pProperty.GetHandle(), &Make);
        return *this;
    }
    EkzFixedPropertyT& operator=(const EkzFixedProperty& pProperty)
    {
        this->Assign(pProperty.GetHandle(), &Make);
        return *this;
    }
    EkzFixedPropertyT& operator=(const EkzProperty& pProperty)
    {
        this->Assign(pProperty.GetPropertyHandle(), &Make);
        return *this;
    }

    template <typename... A> EkzFixedPropertyT& StaticInit(A&&... pArgs)
    {
        PropertyType lProperty;
        lProperty.StaticInit(static_cast<A&&>(pArgs)...);
        // Found before it was given its value: the same handle in either order.
        this->Assign(lProperty.GetPropertyHandle(), &Make);
        return *this;
    }

    EkzFixedPropertyT& Set(const T& pValue)
    {
        GetTyped().Set(pValue);
        return *this;
    }
    EkzFixedPropertyT& operator=(const T& pValue) { return Set(pValue); }
    T Get() const { return GetTyped().Get(); }
    operator T() const { return Get(); }
    T EvaluateValue(const EkzTime& pTime = EKZSDK_TIME_INFINITE, bool pForceEval = false)
    {
        return GetTyped().EvaluateValue(pTime, pForceEval);
    }

private:
    PropertyType& Typed() const { return static_cast<PropertyType&>(this->Held(&Make)); }
    static EkzProperty* Make(void* pStorage, const EkzPropertyHandle& pHandle)
    {
        return new (pStorage) PropertyType(EkzProperty(pHandle));
    }
};

// The typed member whose id is its class's, for the members of an EkzFixedPropertyOwner.
template <typename T> using EkzClassFixedPropertyT = EkzFixedPropertyT<T, EkzClassIdFixedProperty>;

#endif
