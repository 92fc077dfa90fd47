#ifndef EKZSDK_CORE_EKZPROPERTY_H
#define EKZSDK_CORE_EKZPROPERTY_H

#include "ekzsdk/core/arch/ekztypes.h"
#include "ekzsdk/core/base/ekzstring.h"
#include "ekzsdk/core/base/ekztime.h"
#include "ekzsdk/core/ekzclassid.h"
#include "ekzsdk/core/ekzconnectionpoint.h"
#include "ekzsdk/core/ekzdatatypes.h"
#include "ekzsdk/core/ekzpropertydef.h"
#include "ekzsdk/core/ekzpropertyhandle.h"
#include "ekzsdk/core/ekzpropertytypes.h"
#include "ekzsdk/core/ekztypeids.h"
#include "ekzsdk/core/math/ekzvectortypes.h"

#include <type_traits>

class EkzObject;
class EkzFixedProperty;
class EkzCriteria;
class EkzAnimEvaluator;
class EkzAnimStack;
class EkzAnimLayer;
class EkzAnimCurveNode;
class EkzAnimCurve;

// The storage type of each value type a typed property can hold; any other type has none.
template <typename T, typename Enable = void> struct EkzPropertyValueType;

#define EKZ_PROPERTY_VALUE_TYPE(pType, pEnum)                                                                \
    template <> struct EkzPropertyValueType<pType>                                                           \
    {                                                                                                        \
        static constexpr EEkzType sType = pEnum;                                                             \
    };
EKZ_PROPERTY_VALUE_TYPE(bool, eEkzBool)
EKZ_PROPERTY_VALUE_TYPE(signed char, eEkzChar)
EKZ_PROPERTY_VALUE_TYPE(unsigned char, eEkzUChar)
EKZ_PROPERTY_VALUE_TYPE(short, eEkzShort)
EKZ_PROPERTY_VALUE_TYPE(unsigned short, eEkzUShort)
EKZ_PROPERTY_VALUE_TYPE(int, eEkzInt)
EKZ_PROPERTY_VALUE_TYPE(unsigned int, eEkzUInt)
EKZ_PROPERTY_VALUE_TYPE(long long, eEkzLongLong)
EKZ_PROPERTY_VALUE_TYPE(unsigned long long, eEkzULongLong)
EKZ_PROPERTY_VALUE_TYPE(EkzHalfFloat, eEkzHalfFloat)
EKZ_PROPERTY_VALUE_TYPE(float, eEkzFloat)
EKZ_PROPERTY_VALUE_TYPE(double, eEkzDouble)
EKZ_PROPERTY_VALUE_TYPE(EkzDouble2, eEkzDouble2)
EKZ_PROPERTY_VALUE_TYPE(EkzDouble3, eEkzDouble3)
EKZ_PROPERTY_VALUE_TYPE(EkzDouble4, eEkzDouble4)
EKZ_PROPERTY_VALUE_TYPE(EkzDouble4x4, eEkzDouble4x4)
EKZ_PROPERTY_VALUE_TYPE(EkzString, eEkzString)
EKZ_PROPERTY_VALUE_TYPE(EkzTime, eEkzTime)
EKZ_PROPERTY_VALUE_TYPE(EkzBlob, eEkzBlob)
EKZ_PROPERTY_VALUE_TYPE(EkzDistance, eEkzDistance)
EKZ_PROPERTY_VALUE_TYPE(EkzDateTime, eEkzDateTime)
#undef EKZ_PROPERTY_VALUE_TYPE

// Enumerations are stored as an int.
template <typename T> struct EkzPropertyValueType<T, typename std::enable_if<std::is_enum<T>::value>::type>
{
    static constexpr EEkzType sType = eEkzEnum;
};

// The public handle of one named, typed value of an object. It copies as a handle: copies
// address the same property. Changes of value ask the owning object first and tell it after.
class EkzProperty
{
public:
    typedef EkzPropertyFlags::EFlags EFlags;
    typedef EkzPropertyFlags::EInheritType EInheritType;

    // Separates the names of a hierarchical name: "Compound|Child".
    static const char* sHierarchicalSeparator;

    // Construction and identity. Inline: an object makes and drops dozens of members.
    EkzProperty() {}
    EkzProperty(const EkzProperty& pProperty) : mPropertyHandle(pProperty.mPropertyHandle) {}
    EkzProperty(const EkzPropertyHandle& pHandle) : mPropertyHandle(pHandle) {}
    // Adds a new child of pParent; the label is set when one is given.
    EkzProperty(const EkzProperty& pParent, const char* pName, const EkzDataType& pDataType,
                const char* pLabel = "");
    ~EkzProperty() {}
    EkzProperty& operator=(const EkzProperty& pProperty);

    bool IsValid() const;
    bool operator==(const EkzProperty& pProperty) const;
    bool operator!=(const EkzProperty& pProperty) const;
    bool operator<(const EkzProperty& pProperty) const;
    bool operator>(const EkzProperty& pProperty) const;

    // The object whose page holds the property; null for class root and data-type pages.
    EkzObject* GetEkzObject() const;
    const EkzPropertyHandle& GetPropertyHandle() const { return mPropertyHandle; }

    void* GetUserDataPtr() const;
    void SetUserDataPtr(void* pUserData);
    int GetUserTag() const;
    void SetUserTag(int pUserTag);

    // Names, labels, type. An object's root property is named after the object.
    EkzString GetName() const;
    const char* GetNameAsCStr() const;
    EkzString GetHierarchicalName() const;
    EkzString GetLabel(bool pReturnNameIfEmpty = true) const;
    void SetLabel(const EkzString& pLabel);
    EkzDataType GetPropertyDataType() const;

    // Flags.
    bool ModifyFlag(EFlags pFlag, bool pValue);
    bool GetFlag(EFlags pFlag) const;
    EFlags GetFlags() const;
    EInheritType GetFlagInheritType(EFlags pFlag) const;
    bool SetFlagInheritType(EFlags pFlag, EInheritType pType);
    bool ModifiedFlag(EFlags pFlag) const;

    // Value inheritance.
    EInheritType GetValueInheritType() const;
    bool SetValueInheritType(EInheritType pType);
    bool Modified() const;
    static bool HasDefaultValue(EkzProperty& pProperty);

    // Limits, stored in the property's own type.
    bool SupportSetLimitAsDouble() const;
    bool SetMinLimit(double pMin);
    bool HasMinLimit() const;
    // 0.0 without a minimum.
    double GetMinLimit() const;
    bool SetMaxLimit(double pMax);
    bool HasMaxLimit() const;
    // 0.0 without a maximum.
    double GetMaxLimit() const;
    // Sets both and is true only when both were set.
    bool SetLimits(double pMin, double pMax);

    // Enumeration values.
    int AddEnumValue(const char* pStringValue);
    void InsertEnumValue(int pIndex, const char* pStringValue);
    int GetEnumCount() const;
    void SetEnumValue(int pIndex, const char* pStringValue);
    void RemoveEnumValue(int pIndex);
    const char* GetEnumValue(int pIndex) const;
    // As EkzPropertyHandle::SetEnumValues.
    void SetEnumValues(const char* const* pValues, int pCount);

    // Values, converted to and from the property's type.
    bool Set(const void* pValue, const EEkzType& pValueType, bool pCheckValueEquality = true);
    bool Get(void* pValue, const EEkzType& pValueType) const;
    // Get as text compared with pText, where the value is stored when it is held as text rather
    // than copied out; false, leaving pEqual as it was, when Get would fail.
    bool GetTextEquals(const char* pText, bool& pEqual) const;
    bool NotifySetRequest();
    bool NotifySet();
    bool NotifyGet() const;
    // Both properties of the same storage type; the value goes through Get and Set.
    bool CopyValue(const EkzProperty& pProperty);
    // The other value converted to this property's type; not symmetric across types.
    bool CompareValue(const EkzProperty& pProperty) const;

    // Creation and lookup. With the duplicate check an existing child of that name is
    // returned whatever its type, and pWasFound tells so.
    static EkzProperty Create(const EkzProperty& pCompoundProperty, const EkzDataType& pDataType,
                              const char* pName, const char* pLabel = "", bool pCheckForDup = true,
                              bool* pWasFound = nullptr);
    static EkzProperty Create(EkzObject* pObject, const EkzDataType& pDataType, const char* pName,
                              const char* pLabel = "", bool pCheckForDup = true, bool* pWasFound = nullptr);
    // A new child described like pFromProperty (label, limits, flags, enumeration names); the
    // value is not copied.
    static EkzProperty CreateFrom(const EkzProperty& pCompoundProperty, const EkzProperty& pFromProperty,
                                  bool pCheckForDup = true);
    static EkzProperty CreateFrom(EkzObject* pObject, const EkzProperty& pFromProperty,
                                  bool pCheckForDup = true);

    EkzProperty Find(const char* pName, const EkzDataType& pDataType, bool pCaseSensitive = true) const;
    EkzProperty Find(const char* pName, bool pCaseSensitive = true) const;
    EkzProperty FindHierarchical(const char* pName, bool pCaseSensitive = true) const;
    EkzProperty GetFirstDescendent() const;
    // The property after pProperty among this one's descendants, in id order; invalid after
    // the last and for a property of another page.
    EkzProperty GetNextDescendent(const EkzProperty& pProperty) const;

    // Tree steps on the same page; invalid when there is no such property.
    EkzProperty GetParent() const;
    EkzProperty GetChild() const;
    EkzProperty GetSibling() const;
    bool IsChildOf(const EkzProperty& pParent) const;
    bool IsDescendentOf(const EkzProperty& pAncestor) const;

    // Nested calls bracket many finds and creations on the page: the outermost one builds an
    // index by parent and name, and its end drops it.
    void BeginCreateOrFindProperty();
    void EndCreateOrFindProperty();

    // Destruction. An object's root property is destroyed with its object only: false.
    bool Destroy();
    bool DestroyRecursively();
    bool DestroyChildren();

    // Animation.
    EkzAnimEvaluator* GetAnimationEvaluator() const;
    EkzPropertyValue& EvaluateValue(const EkzTime& pTime = EKZSDK_TIME_INFINITE, bool pForceEval = false);
    // The evaluated value converted to T; T's zero value when it does not convert.
    template <typename T>
    T EvaluateValue(const EkzTime& pTime = EKZSDK_TIME_INFINITE, bool pForceEval = false)
    {
        if constexpr (std::is_enum<T>::value)
        {
            // An enumeration's own size may differ from the int it is stored as.
            int lValue = 0;
            EvaluateValueAs(&lValue, eEkzEnum, pTime, pForceEval);
            return static_cast<T>(lValue);
        }
        else
        {
            T lValue = T();
            EvaluateValueAs(&lValue, EkzPropertyValueType<T>::sType, pTime, pForceEval);
            return lValue;
        }
    }
    EkzAnimCurveNode* CreateCurveNode(EkzAnimLayer* pAnimLayer = nullptr);
    EkzAnimCurveNode* GetCurveNode(bool pCreate = false);
    EkzAnimCurveNode* GetCurveNode(EkzAnimStack* pAnimStack, bool pCreate = false);
    EkzAnimCurveNode* GetCurveNode(EkzAnimLayer* pAnimLayer, bool pCreate = false);
    EkzAnimCurve* GetCurve(EkzAnimLayer* pAnimLayer, bool pCreate = false);
    EkzAnimCurve* GetCurve(EkzAnimLayer* pAnimLayer, const char* pChannel, bool pCreate = false);
    EkzAnimCurve* GetCurve(EkzAnimLayer* pAnimLayer, const char* pName, const char* pChannel,
                           bool pCreate = false);
    bool IsAnimated(EkzAnimLayer* pAnimLayer = nullptr) const;

    // Connections. Sources and destinations are other properties, or objects through their
    // root properties; both owners are asked before a link changes and told after.
    bool ConnectSrc(const EkzProperty& pProperty, EkzConnection::EType pType = EkzConnection::eNone);
    bool DisconnectSrc(const EkzProperty& pProperty);
    bool DisconnectAllSrc();
    bool DisconnectAllSrc(const EkzCriteria& pCriteria);
    bool IsConnectedSrc(const EkzProperty& pProperty) const;
    int GetSrcCount() const;
    int GetSrcCount(const EkzCriteria& pCriteria) const;
    EkzProperty GetSrc(int pIndex = 0) const;
    EkzProperty GetSrc(const EkzCriteria& pCriteria, int pIndex = 0) const;
    EkzProperty FindSrc(const EkzCriteria& pCriteria, const char* pName, int pStartIndex = 0) const;

    bool ConnectDst(const EkzProperty& pProperty, EkzConnection::EType pType = EkzConnection::eNone);
    bool DisconnectDst(const EkzProperty& pProperty);
    bool DisconnectAllDst();
    bool DisconnectAllDst(const EkzCriteria& pCriteria);
    bool IsConnectedDst(const EkzProperty& pProperty) const;
    int GetDstCount() const;
    int GetDstCount(const EkzCriteria& pCriteria) const;
    EkzProperty GetDst(int pIndex = 0) const;
    EkzProperty GetDst(const EkzCriteria& pCriteria, int pIndex = 0) const;
    EkzProperty FindDst(const EkzCriteria& pCriteria, const char* pName, int pStartIndex = 0) const;

    void ClearConnectCache();

    bool ConnectSrcObject(EkzObject* pObject, EkzConnection::EType pType = EkzConnection::eNone);
    bool IsConnectedSrcObject(const EkzObject* pObject) const;
    bool DisconnectSrcObject(EkzObject* pObject);
    bool DisconnectAllSrcObject();
    bool DisconnectAllSrcObject(const EkzCriteria& pCriteria);
    int GetSrcObjectCount() const;
    int GetSrcObjectCount(const EkzCriteria& pCriteria) const;
    EkzObject* GetSrcObject(int pIndex = 0) const;
    EkzObject* GetSrcObject(const EkzCriteria& pCriteria, int pIndex = 0) const;
    // Appends the source objects that meet the criteria, in order; for walks that visit every
    // one, at the cost of a single filtered lookup.
    void AppendSrcObjects(const EkzCriteria& pCriteria, EkzArray<EkzObject*>& pObjects) const;
    // The same for the objects of a class (or derived), read straight from the links: walks
    // that visit many objects build no criteria and no filtered view.
    void AppendSrcObjectsOfClass(const EkzClassId& pClassId, EkzArray<EkzObject*>& pObjects) const;
    // The source objects of any class, in order, found without reading them: a walk that skips
    // some of them costs no look at those. The caller checks the class of those it uses.
    void AppendSrcObjectsUnread(EkzArray<EkzObject*>& pObjects) const;
    // Whether any source is an object of the class, read straight from the links.
    bool HasSrcObjectOfClass(const EkzClassId& pClassId) const;
    // The last source when it is an object of the class (or derived), else null; read straight
    // from the links.
    EkzObject* GetLastSrcObjectOfClass(const EkzClassId& pClassId) const;
    // As GetDstObjectCount and GetDstObject with ObjectType(pClassId); a short list is read
    // straight from the links.
    int GetDstObjectCountOfClass(const EkzClassId& pClassId) const;
    // Appends the destination objects of the class (or derived), in order, read straight from the
    // links however many there are: what GetDstObjectOfClass lists, without a filtered view.
    void AppendDstObjectsOfClass(const EkzClassId& pClassId, EkzArray<EkzObject*>& pObjects) const;
    EkzObject* GetDstObjectOfClass(const EkzClassId& pClassId, int pIndex = 0) const;
    // As GetSrcObjectCount and GetSrcObject with ObjectType(pClassId); a short list is read
    // straight from the links and costs no filtered view.
    int GetSrcObjectCountOfClass(const EkzClassId& pClassId) const;
    EkzObject* GetSrcObjectOfClass(const EkzClassId& pClassId, int pIndex = 0) const;
    // The number of sources of any kind, counted without a filtered view.
    int GetSrcCountDirect() const;
    // Whether GetSrcObjectCount and GetSrcObject (with those criteria) answer from a filtered view
    // already made: it judged each object as it was linked, so only without one do the links say
    // the same.
    bool HasSrcObjectView() const;
    bool HasSrcObjectView(const EkzCriteria& pCriteria) const;
    // Appends the sources (destinations) that GetSrcProperty (GetDstProperty) lists, in the same
    // order, read straight from the links: a walk over many properties builds no filtered view.
    void AppendSrcPropertyHandles(EkzArray<EkzPropertyHandle>& pHandles) const;
    void AppendDstPropertyHandles(EkzArray<EkzPropertyHandle>& pHandles) const;
    EkzObject* FindSrcObject(const char* pName, int pStartIndex = 0) const;
    EkzObject* FindSrcObject(const EkzCriteria& pCriteria, const char* pName, int pStartIndex = 0) const;

    bool ConnectDstObject(EkzObject* pObject, EkzConnection::EType pType = EkzConnection::eNone);
    bool IsConnectedDstObject(const EkzObject* pObject) const;
    bool DisconnectDstObject(EkzObject* pObject);
    bool DisconnectAllDstObject();
    bool DisconnectAllDstObject(const EkzCriteria& pCriteria);
    int GetDstObjectCount() const;
    int GetDstObjectCount(const EkzCriteria& pCriteria) const;
    EkzObject* GetDstObject(int pIndex = 0) const;
    EkzObject* GetDstObject(const EkzCriteria& pCriteria, int pIndex = 0) const;
    EkzObject* FindDstObject(const char* pName, int pStartIndex = 0) const;
    EkzObject* FindDstObject(const EkzCriteria& pCriteria, const char* pName, int pStartIndex = 0) const;

    bool ConnectSrcProperty(const EkzProperty& pProperty);
    bool IsConnectedSrcProperty(const EkzProperty& pProperty) const;
    bool DisconnectSrcProperty(const EkzProperty& pProperty);
    int GetSrcPropertyCount() const;
    EkzProperty GetSrcProperty(int pIndex = 0) const;
    EkzProperty FindSrcProperty(const char* pName, int pStartIndex = 0) const;

    bool ConnectDstProperty(const EkzProperty& pProperty);
    bool IsConnectedDstProperty(const EkzProperty& pProperty) const;
    bool DisconnectDstProperty(const EkzProperty& pProperty);
    int GetDstPropertyCount() const;
    EkzProperty GetDstProperty(int pIndex = 0) const;
    EkzProperty FindDstProperty(const char* pName, int pStartIndex = 0) const;

protected:
    EkzPropertyHandle mPropertyHandle;

private:
    friend class EkzObject;
    friend class EkzFixedProperty;

    // Fills pValue (of pValueType, holding its zero value) from the evaluated value.
    void EvaluateValueAs(void* pValue, EEkzType pValueType, const EkzTime& pTime, bool pForceEval);
};

// An object holds one per fixed property.
static_assert(sizeof(EkzProperty) == 8, "a property is one handle word");

// The typed form that object classes use for their fixed properties.
template <typename T> class EkzPropertyT : public EkzProperty
{
public:
    typedef T ValueType;
    static constexpr EEkzType sValueType = EkzPropertyValueType<T>::sType;

    using EkzProperty::Get;
    using EkzProperty::Set;

    EkzPropertyT() {}
    EkzPropertyT(const EkzProperty& pProperty) : EkzProperty(pProperty) {}
    ~EkzPropertyT() {}

    // Creates or finds the property under the owner's root property (or under pCompound);
    // a new property, or any with pForceSet, gets pFlags and pValue. eStatic is always set.
    EkzPropertyT& StaticInit(EkzObject* pObject, const char* pName, const T& pValue, bool pForceSet,
                             EFlags pFlags = EkzPropertyFlags::eNone)
    {
        return StaticInit(pObject, pName, EkzGetDataTypeFromEnum(sValueType), pValue, pForceSet, pFlags);
    }
    EkzPropertyT& StaticInit(EkzObject* pObject, const char* pName, const EkzDataType& pDataType,
                             const T& pValue, bool pForceSet, EFlags pFlags = EkzPropertyFlags::eNone)
    {
        bool lWasFound = false;
        EkzProperty::operator=(EkzProperty::Create(pObject, pDataType, pName, "", true, &lWasFound));
        return StaticInitValue(lWasFound, pValue, pForceSet, pFlags);
    }
    EkzPropertyT& StaticInit(const EkzProperty& pCompound, const char* pName, const EkzDataType& pDataType,
                             const T& pValue, bool pForceSet, EFlags pFlags = EkzPropertyFlags::eNone)
    {
        bool lWasFound = false;
        EkzProperty::operator=(EkzProperty::Create(pCompound, pDataType, pName, "", true, &lWasFound));
        return StaticInitValue(lWasFound, pValue, pForceSet, pFlags);
    }

    EkzPropertyT& Set(const T& pValue)
    {
        SetValue(pValue, true);
        return *this;
    }
    EkzPropertyT& operator=(const T& pValue) { return Set(pValue); }

    T Get() const
    {
        if constexpr (std::is_enum<T>::value)
        {
            int lValue = 0;
            EkzProperty::Get(&lValue, eEkzEnum);
            return static_cast<T>(lValue);
        }
        else
        {
            T lValue = T();
            EkzProperty::Get(&lValue, sValueType);
            return lValue;
        }
    }
    operator T() const { return Get(); }

    T EvaluateValue(const EkzTime& pTime = EKZSDK_TIME_INFINITE, bool pForceEval = false)
    {
        return EkzProperty::EvaluateValue<T>(pTime, pForceEval);
    }

private:
    bool SetValue(const T& pValue, bool pCheckValueEquality)
    {
        if constexpr (std::is_enum<T>::value)
        {
            const int lValue = static_cast<int>(pValue);
            return EkzProperty::Set(&lValue, eEkzEnum, pCheckValueEquality);
        }
        else
        {
            return EkzProperty::Set(&pValue, sValueType, pCheckValueEquality);
        }
    }

    EkzPropertyT& StaticInitValue(bool pWasFound, const T& pValue, bool pForceSet, EFlags pFlags)
    {
        if (pForceSet || !pWasFound)
        {
            ModifyFlag(pFlags, true);
            SetValue(pValue, false);
        }
        ModifyFlag(EkzPropertyFlags::eStatic, true);
        return *this;
    }
};

// An object reference: the value is the property's source object, held as a connection.
template <> class EkzPropertyT<EkzObject*> : public EkzProperty
{
public:
    typedef EkzObject* ValueType;

    using EkzProperty::Get;
    using EkzProperty::Set;

    EkzPropertyT() {}
    EkzPropertyT(const EkzProperty& pProperty) : EkzProperty(pProperty) {}
    ~EkzPropertyT() {}

    EkzPropertyT& StaticInit(EkzObject* pObject, const char* pName, EkzObject* pValue, bool pForceSet,
                             EFlags pFlags = EkzPropertyFlags::eNone);
    EkzPropertyT& StaticInit(EkzObject* pObject, const char* pName, const EkzDataType& pDataType,
                             EkzObject* pValue, bool pForceSet, EFlags pFlags = EkzPropertyFlags::eNone);
    EkzPropertyT& StaticInit(const EkzProperty& pCompound, const char* pName, const EkzDataType& pDataType,
                             EkzObject* pValue, bool pForceSet, EFlags pFlags = EkzPropertyFlags::eNone);

    // Replaces every source object by pValue (none for null).
    EkzPropertyT& Set(EkzObject* pValue);
    EkzPropertyT& operator=(EkzObject* pValue) { return Set(pValue); }
    // The first source object, or null.
    EkzObject* Get() const;
    operator EkzObject*() const { return Get(); }

private:
    bool SetValue(EkzObject* pValue);
    EkzPropertyT& StaticInitValue(bool pWasFound, EkzObject* pValue, bool pForceSet, EFlags pFlags);
};

// ---------------------------------------------------------------------------
// Connection notifications and the source iterator.

// What both owners of a connection are told: the kind (0 connect request, 1 before connect,
// 2 after connect, 3 disconnect request, 4 before disconnect, 5 after disconnect), which end
// asked (0 the destination, 1 the source) and the two ends.
class EkzConnectEvent
{
public:
    EkzConnectEvent(int pType, int pDirection, EkzProperty* pSrc, EkzProperty* pDst)
        : mType(pType), mDirection(pDirection), mSrc(pSrc), mDst(pDst)
    {
    }

    int GetType() const { return mType; }
    int GetDirection() const { return mDirection; }
    EkzProperty* GetSrc() const { return mSrc; }
    EkzProperty* GetDst() const { return mDst; }

    int mType;
    int mDirection;
    EkzProperty* mSrc;
    EkzProperty* mDst;
};

// Walks the source objects of a property that are of a class or derive from it.
class EkzIteratorSrcBase
{
public:
    EkzIteratorSrcBase(const EkzProperty& pProperty, const EkzClassId& pClassId);
    EkzIteratorSrcBase(EkzObject* pObject, const EkzClassId& pClassId);

    void ResetToBegin();
    // Null after the last one.
    EkzObject* GetNext();

protected:
    EkzProperty mProperty;
    EkzClassId mClassId;
    int mSize;
    int mIndex;
};

#endif
