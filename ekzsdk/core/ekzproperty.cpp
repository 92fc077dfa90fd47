/*
 * Gives access to typed, named properties through a handle into a property page, so copying or
 * comparing a property concerns the handle and not the stored value. Names, flags, limits and
 * lookups are mostly passed on to that handle, while reads and writes first ask the owning object
 * through the Notify methods. Links run through one sequence of request, before, link and after
 * that tells the owners of both ends. Linked ends are listed either through a criteria's filter or
 * by walking the link record directly. Destruction takes the links off first and the storage last.
 */
#include "ekzsdk/core/ekzproperty.h"

#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzobject.h"
#include "ekzsdk/core/ekzpropertypage.h"
#include "ekzsdk/core/ekzquery.h"
#include "ekzsdk/core/internal/ekzlinkends.h"
#include "ekzsdk/core/internal/ekzpropertyrecorder.h"

#include <algorithm>

// GetHierarchicalName joins with it, and FindHierarchical and HasDefaultValue split by it, so a
// full name built here can be looked up again.
const char* EkzProperty::sHierarchicalSeparator = "|";

namespace
{

// The types CompareValue can hold and compare. References and undefined types fall to the default,
// and CompareValue then answers false even for a property compared with itself.
bool IsComparableType(EEkzType pType)
{
    switch (pType)
    {
    case eEkzChar:
    case eEkzUChar:
    case eEkzShort:
    case eEkzUShort:
    case eEkzUInt:
    case eEkzLongLong:
    case eEkzULongLong:
    case eEkzHalfFloat:
    case eEkzBool:
    case eEkzInt:
    case eEkzFloat:
    case eEkzDouble:
    case eEkzDouble2:
    case eEkzDouble3:
    case eEkzDouble4:
    case eEkzDouble4x4:
    case eEkzEnum:
    case eEkzEnumM:
    case eEkzString:
    case eEkzTime:
    case eEkzBlob:
    case eEkzDistance:
    case eEkzDateTime:
        return true;
    default:
        return false;
    }
}
} // namespace

// ---------------------------------------------------------------------------
// Construction and identity.

EkzProperty::EkzProperty(const EkzProperty& pParent, const char* pName, const EkzDataType& pDataType,
                         const char* pLabel)
{
    // A nameless child could never be found again.
    if (!pName)
        return;
    mPropertyHandle = pParent.mPropertyHandle.Add(pName, pDataType.GetTypeInfoHandle());
    // A failed Add leaves an invalid handle, which is not labelled. A null label is skipped, while
    // an empty one is written.
    if (pLabel && mPropertyHandle.Valid())
        mPropertyHandle.SetLabel(pLabel);
}

// Points this property at the other's storage; no value is copied, which is CopyValue's work. The
// recorder is told before the handle changes.
EkzProperty& EkzProperty::operator=(const EkzProperty& pProperty)
{
    EkzPropertyRecorder::NoteAssigned(this);
    mPropertyHandle = pProperty.mPropertyHandle;
    return *this;
}

bool EkzProperty::IsValid() const
{
    return mPropertyHandle.Valid();
}

// Compares handles: two separate properties with equal values still differ here, and CompareValue
// is the one that looks at values.
bool EkzProperty::operator==(const EkzProperty& pProperty) const
{
    return mPropertyHandle == pProperty.mPropertyHandle;
}

bool EkzProperty::operator!=(const EkzProperty& pProperty) const
{
    return mPropertyHandle != pProperty.mPropertyHandle;
}

bool EkzProperty::operator<(const EkzProperty& pProperty) const
{
    return mPropertyHandle < pProperty.mPropertyHandle;
}

bool EkzProperty::operator>(const EkzProperty& pProperty) const
{
    return mPropertyHandle > pProperty.mPropertyHandle;
}

// The page's data pointer is untyped and the cast checks nothing. It holds because a page carries
// its owning object, or null where there is none, as for class roots and data-type pages.
EkzObject* EkzProperty::GetEkzObject() const
{
    return static_cast<EkzObject*>(mPropertyHandle.GetPageDataPtr());
}

void* EkzProperty::GetUserDataPtr() const
{
    return mPropertyHandle.GetUserData();
}

void EkzProperty::SetUserDataPtr(void* pUserData)
{
    mPropertyHandle.SetUserData(pUserData);
}

int EkzProperty::GetUserTag() const
{
    return mPropertyHandle.GetUserTag();
}

void EkzProperty::SetUserTag(int pUserTag)
{
    mPropertyHandle.SetUserTag(pUserTag);
}

// ---------------------------------------------------------------------------
// Names, labels, type.

EkzString EkzProperty::GetName() const
{
    return EkzString(GetNameAsCStr());
}

// A root property takes the name of its object, so FindSrc and FindDst can search linked objects
// by object name. A root without an object falls back to the handle's own name.
const char* EkzProperty::GetNameAsCStr() const
{
    if (mPropertyHandle.IsRoot())
    {
        const EkzObject* lObject = GetEkzObject();
        if (lObject)
            return lObject->GetName();
    }
    return mPropertyHandle.GetName();
}

// Walks up from this property and puts the parents' names in front, leaving the root out. For X
// under Translation under the root, the name starts as "X", becomes "Translation|X", and the walk
// stops at the root.
EkzString EkzProperty::GetHierarchicalName() const
{
    EkzString lName = GetNameAsCStr();
    // Parent ids are always below their children's, so the walk ends.
    EkzPropertyHandle lChild = mPropertyHandle;
    EkzPropertyHandle lParent = mPropertyHandle.GetParent();
    while (lParent.Valid() && !lParent.IsRoot() && lParent.GetId() < lChild.GetId())
    {
        EkzString lPrefix = EkzProperty(lParent).GetNameAsCStr();
        lPrefix += sHierarchicalSeparator;
        lPrefix += lName;
        lName = lPrefix;
        lChild = lParent;
        lParent = lParent.GetParent();
    }
    return lName;
}

EkzString EkzProperty::GetLabel(bool pReturnNameIfEmpty) const
{
    const char* lLabel = mPropertyHandle.GetLabel();
    // A missing and an empty label count alike. A caller that must tell a real label from a name
    // standing in for it, like CreateFrom, passes false.
    if ((!lLabel || !*lLabel) && pReturnNameIfEmpty)
        return EkzString(GetNameAsCStr());
    return EkzString(lLabel);
}

void EkzProperty::SetLabel(const EkzString& pLabel)
{
    mPropertyHandle.SetLabel(pLabel.Buffer());
}

EkzDataType EkzProperty::GetPropertyDataType() const
{
    return EkzDataType(mPropertyHandle.GetTypeInfo());
}

// ---------------------------------------------------------------------------
// Flags.

bool EkzProperty::ModifyFlag(EFlags pFlag, bool pValue)
{
    return mPropertyHandle.ModifyFlags(pFlag, pValue);
}

// With several bits in pFlag, one set bit is enough for true.
bool EkzProperty::GetFlag(EFlags pFlag) const
{
    return (GetFlags() & pFlag) != 0;
}

EkzProperty::EFlags EkzProperty::GetFlags() const
{
    return mPropertyHandle.GetFlags();
}

EkzProperty::EInheritType EkzProperty::GetFlagInheritType(EFlags pFlag) const
{
    return mPropertyHandle.GetFlagsInheritType(pFlag, false);
}

bool EkzProperty::SetFlagInheritType(EFlags pFlag, EInheritType pType)
{
    return mPropertyHandle.SetFlagsInheritType(pFlag, pType);
}

// Counts only eOverride as modified, where Modified takes whatever is not eInherit.
bool EkzProperty::ModifiedFlag(EFlags pFlag) const
{
    return mPropertyHandle.GetFlagsInheritType(pFlag, true) == EkzPropertyFlags::eOverride;
}

// ---------------------------------------------------------------------------
// Value inheritance.

EkzProperty::EInheritType EkzProperty::GetValueInheritType() const
{
    return mPropertyHandle.GetValueInheritType(false);
}

bool EkzProperty::SetValueInheritType(EInheritType pType)
{
    return mPropertyHandle.SetValueInheritType(pType);
}

bool EkzProperty::Modified() const
{
    // The handle answers eOverride without a page; nothing is modified there.
    if (!IsValid())
        return false;
    return mPropertyHandle.GetValueInheritType(true) != EkzPropertyFlags::eInherit;
}

// The order of the tests matters: an inherited value is a default, an overriding one is not, and
// only what is left needs the object. A reference is then judged by the same property of the
// object it refers to, through a chain of references if need be. An invalid property counts as
// default.
bool EkzProperty::HasDefaultValue(EkzProperty& pProperty)
{
    if (!pProperty.IsValid())
        return true;
    if (pProperty.mPropertyHandle.GetValueInheritType(true) == EkzPropertyFlags::eInherit)
        return true;
    if (pProperty.mPropertyHandle.GetValueInheritType(false) == EkzPropertyFlags::eOverride)
        return false;
    EkzObject* lObject = pProperty.GetEkzObject();
    if (!lObject)
        return false;
    if (lObject->IsAReferenceTo())
    {
        EkzObject* lReferenced = lObject->GetReferenceTo();
        if (!lReferenced)
            return true;
        // By the full name: a child of a compound is not a child of the root.
        const EkzString lName = pProperty.GetHierarchicalName();
        // If the referenced object lacks the property, lFound is invalid and the recursive call
        // answers true.
        EkzProperty lFound(
            lReferenced->RootProperty.mPropertyHandle.Find(lName.Buffer(), sHierarchicalSeparator, true));
        return HasDefaultValue(lFound);
    }
    return true;
}

// ---------------------------------------------------------------------------
// Limits.

bool EkzProperty::SupportSetLimitAsDouble() const
{
    // Only the listed types are refused; eEkzDouble2 and eEkzDouble3 fall to the default and are
    // allowed. For eEkzDouble4 the answer is false, and SetMinLimit and SetMaxLimit then return
    // without touching the handle.
    switch (mPropertyHandle.GetType())
    {
    case eEkzDouble4:
    case eEkzDouble4x4:
    case eEkzString:
    case eEkzTime:
    case eEkzReference:
    case eEkzBlob:
    case eEkzDistance:
    case eEkzDateTime:
        return false;
    default:
        return true;
    }
}

bool EkzProperty::SetMinLimit(double pMin)
{
    return SupportSetLimitAsDouble() && mPropertyHandle.SetMin(&pMin, eEkzDouble);
}

bool EkzProperty::HasMinLimit() const
{
    return mPropertyHandle.HasMin();
}

// Answers 0.0 both for a limit of zero and for no limit, so ask HasMinLimit where the difference
// matters.
double EkzProperty::GetMinLimit() const
{
    double lValue = 0.0;
    if (!mPropertyHandle.GetMin(&lValue, eEkzDouble))
        return 0.0;
    return lValue;
}

bool EkzProperty::SetMaxLimit(double pMax)
{
    return SupportSetLimitAsDouble() && mPropertyHandle.SetMax(&pMax, eEkzDouble);
}

bool EkzProperty::HasMaxLimit() const
{
    return mPropertyHandle.HasMax();
}

// As with the minimum, 0.0 may mean that no limit is set; HasMaxLimit tells.
double EkzProperty::GetMaxLimit() const
{
    double lValue = 0.0;
    if (!mPropertyHandle.GetMax(&lValue, eEkzDouble))
        return 0.0;
    return lValue;
}

// Both limits are tried even if the first fails, so a false result may leave one of them changed.
// Whether pMin lies below pMax is not checked here.
bool EkzProperty::SetLimits(double pMin, double pMax)
{
    const bool lMin = SetMinLimit(pMin);
    const bool lMax = SetMaxLimit(pMax);
    return lMin && lMax;
}

// ---------------------------------------------------------------------------
// Enumeration values.

int EkzProperty::AddEnumValue(const char* pStringValue)
{
    // The enumeration list is edited straight on the handle: unlike Set, the methods of this group
    // neither ask nor tell the owning object.
    return mPropertyHandle.AddEnumValue(pStringValue);
}

void EkzProperty::InsertEnumValue(int pIndex, const char* pStringValue)
{
    mPropertyHandle.InsertEnumValue(pIndex, pStringValue);
}

int EkzProperty::GetEnumCount() const
{
    return mPropertyHandle.GetEnumCount();
}

void EkzProperty::SetEnumValue(int pIndex, const char* pStringValue)
{
    mPropertyHandle.SetEnumValue(pIndex, pStringValue);
}

void EkzProperty::RemoveEnumValue(int pIndex)
{
    mPropertyHandle.RemoveEnumValue(pIndex);
}

const char* EkzProperty::GetEnumValue(int pIndex) const
{
    return mPropertyHandle.GetEnumValue(pIndex);
}

void EkzProperty::SetEnumValues(const char* const* pValues, int pCount)
{
    mPropertyHandle.SetEnumValues(pValues, pCount);
}

// ---------------------------------------------------------------------------
// Values.

bool EkzProperty::Set(const void* pValue, const EEkzType& pValueType, bool pCheckValueEquality)
{
    // The owner is asked before the store and told after it. When NotifySet answers false the
    // value is already written, so a false result does not prove that the old value is still
    // there.
    if (!NotifySetRequest())
        return false;
    if (!mPropertyHandle.Set(pValue, pValueType, pCheckValueEquality))
        return false;
    return NotifySet();
}

bool EkzProperty::Get(void* pValue, const EEkzType& pValueType) const
{
    // The owner hears of the read first and can refuse it; pValue is then left untouched.
    if (!NotifyGet())
        return false;
    return mPropertyHandle.Get(pValue, pValueType);
}

// Compares the text in place where the page holds it as a string, which spares a copy. pEqual is
// written only when the result is true.
bool EkzProperty::GetTextEquals(const char* pText, bool& pEqual) const
{
    if (!NotifyGet())
        return false;
    const EkzPropertyPage* lPage = mPropertyHandle.GetPage();
    const EkzPropertyValue* lValue =
        lPage ? lPage->GetPropertyItem<EkzPropertyValue>(mPropertyHandle.GetId()) : nullptr;
    if (const EkzString* lText = lValue ? lValue->GetText() : nullptr)
    {
        pEqual = *lText == pText;
        return true;
    }
    // Without text to read in place, the value is copied. The handle is asked directly and not
    // through Get, which would notify the owner a second time.
    EkzString lCopy;
    if (!mPropertyHandle.Get(&lCopy, eEkzString))
        return false;
    pEqual = lCopy == pText;
    return true;
}

// An object is asked only once its eInitialized flag is set, so values stored before that pass
// without a hook. A property without an object is free to change as well.
bool EkzProperty::NotifySetRequest()
{
    EkzObject* lObject = GetEkzObject();
    if (lObject && lObject->GetObjectFlags(EkzObject::eInitialized))
        return lObject->PropertyNotify(EkzObject::ePropertySetRequest, *this);
    return true;
}

bool EkzProperty::NotifySet()
{
    EkzObject* lObject = GetEkzObject();
    if (lObject && lObject->GetObjectFlags(EkzObject::eInitialized))
        return lObject->PropertyNotify(EkzObject::ePropertySet, *this);
    return true;
}

bool EkzProperty::NotifyGet() const
{
    EkzObject* lObject = GetEkzObject();
    if (lObject && lObject->GetObjectFlags(EkzObject::eInitialized))
    {
        // This method is const, so the hook gets a copy. The copy shares the handle and therefore
        // names the same property.
        EkzProperty lProperty(*this);
        return lObject->PropertyNotify(EkzObject::ePropertyGet, lProperty);
    }
    return true;
}

bool EkzProperty::CopyValue(const EkzProperty& pProperty)
{
    // The types must be equal, as nothing is converted here. A reference is refused below because
    // its value is a link and not stored data; the object-pointer form handles it.
    const EEkzType lType = GetPropertyDataType().GetType();
    if (lType != pProperty.GetPropertyDataType().GetType())
        return false;
    if (lType == eEkzUndefined || lType == eEkzReference)
        return false;
    // Both enumeration kinds travel as an integer, so the read and the write use the same eEkzInt
    // buffer.
    const EEkzType lCarried = (lType == eEkzEnum || lType == eEkzEnumM) ? eEkzInt : lType;
    EkzTypedValue lValue(lCarried);
    // A refused or failed read must not overwrite this value with a zero.
    if (!lValue.IsHeld() || !pProperty.Get(lValue.Data(), lCarried))
        return false;
    return Set(lValue.Data(), lCarried, true);
}

bool EkzProperty::CompareValue(const EkzProperty& pProperty) const
{
    const EEkzType lType = GetPropertyDataType().GetType();
    if (!IsComparableType(lType))
        return false;
    // Both values are asked for in this property's type, whatever type the other has. Each needs a
    // holder of its own, since a read fills storage given by the caller.
    EkzTypedValue lThis(lType);
    EkzTypedValue lOther(lType);
    if (!lThis.IsHeld() || !lOther.IsHeld())
        return false;
    Get(lThis.Data(), lType);
    pProperty.Get(lOther.Data(), lType);
    return EkzTypeCompare(lThis.Data(), lOther.Data(), lType);
}

// ---------------------------------------------------------------------------
// Creation and lookup.

EkzProperty EkzProperty::Create(const EkzProperty& pCompoundProperty, const EkzDataType& pDataType,
                                const char* pName, const char* pLabel, bool pCheckForDup, bool* pWasFound)
{
    // Cleared first, so that the early return and the path that makes a new property leave a
    // defined answer too.
    if (pWasFound)
        *pWasFound = false;
    if (!pCompoundProperty.IsValid() || !pName)
        return EkzProperty();
    if (pCheckForDup)
    {
        // A duplicate is matched by name alone, with case. Its type is not compared with
        // pDataType, so the property returned may be of another type.
        const EkzPropertyHandle lFound = pCompoundProperty.mPropertyHandle.Find(pName, true);
        if (lFound.Valid())
        {
            if (pWasFound)
                *pWasFound = true;
            return EkzProperty(lFound);
        }
    }
    return EkzProperty(pCompoundProperty, pName, pDataType, pLabel);
}

EkzProperty EkzProperty::Create(EkzObject* pObject, const EkzDataType& pDataType, const char* pName,
                                const char* pLabel, bool pCheckForDup, bool* pWasFound)
{
    if (!pObject)
    {
        // The compound form clears this flag itself, but it is not reached with a null object.
        if (pWasFound)
            *pWasFound = false;
        return EkzProperty();
    }
    return Create(pObject->RootProperty, pDataType, pName, pLabel, pCheckForDup, pWasFound);
}

EkzProperty EkzProperty::CreateFrom(const EkzProperty& pCompoundProperty, const EkzProperty& pFromProperty,
                                    bool pCheckForDup)
{
    if (!pCompoundProperty.IsValid())
        return EkzProperty();
    const EkzString lName = pFromProperty.GetName();
    // A property found by name is returned as it stands: the label, limits, flags and enumeration
    // values below are applied to a new one only.
    if (pCheckForDup)
    {
        const EkzPropertyHandle lFound = pCompoundProperty.mPropertyHandle.Find(lName.Buffer(), true);
        if (lFound.Valid())
            return EkzProperty(lFound);
    }
    EkzProperty lProperty(pCompoundProperty, lName.Buffer(), pFromProperty.GetPropertyDataType(), "");
    if (!lProperty.IsValid())
        return lProperty;

    // Reads the bare label. With true, a source without a label would give its name, and the copy
    // would gain a label that the source does not have.
    lProperty.SetLabel(pFromProperty.GetLabel(false));
    // The Has test keeps the 0.0 that GetMinLimit returns for a missing limit from becoming a real
    // limit on the copy.
    if (pFromProperty.HasMinLimit())
        lProperty.SetMinLimit(pFromProperty.GetMinLimit());
    if (pFromProperty.HasMaxLimit())
        lProperty.SetMaxLimit(pFromProperty.GetMaxLimit());

    static const EFlags sCopiedFlags[] = {EkzPropertyFlags::eStatic,      EkzPropertyFlags::eAnimatable,
                                          EkzPropertyFlags::eAnimated,    EkzPropertyFlags::eImported,
                                          EkzPropertyFlags::eUserDefined, EkzPropertyFlags::eNotSavable,
                                          EkzPropertyFlags::eHidden};
    // Flags are written both ways, so one that the source lacks is also cleared on the new
    // property. Flags outside the table are not carried over, and neither is the value; CopyValue
    // does that.
    for (EFlags lFlag : sCopiedFlags)
        lProperty.ModifyFlag(lFlag, pFromProperty.GetFlag(lFlag));

    const int lEnumCount = pFromProperty.GetEnumCount();
    // Entries are appended in order. A null one is left out, and those behind it move down one
    // place.
    for (int i = 0; i < lEnumCount; ++i)
    {
        const char* lEnumValue = pFromProperty.GetEnumValue(i);
        if (lEnumValue)
            lProperty.AddEnumValue(lEnumValue);
    }
    return lProperty;
}

EkzProperty EkzProperty::CreateFrom(EkzObject* pObject, const EkzProperty& pFromProperty, bool pCheckForDup)
{
    if (!pObject)
        return EkzProperty();
    return CreateFrom(pObject->RootProperty, pFromProperty, pCheckForDup);
}

EkzProperty EkzProperty::Find(const char* pName, const EkzDataType& pDataType, bool pCaseSensitive) const
{
    return EkzProperty(mPropertyHandle.Find(pName, pDataType.GetTypeInfoHandle(), pCaseSensitive));
}

EkzProperty EkzProperty::Find(const char* pName, bool pCaseSensitive) const
{
    return EkzProperty(mPropertyHandle.Find(pName, pCaseSensitive));
}

// Takes a path such as "Translation|X", relative to this property, in the form GetHierarchicalName
// builds from the root.
EkzProperty EkzProperty::FindHierarchical(const char* pName, bool pCaseSensitive) const
{
    return EkzProperty(mPropertyHandle.Find(pName, sHierarchicalSeparator, pCaseSensitive));
}

// Starts a walk that GetNextDescendent, called on this same ancestor, carries on.
EkzProperty EkzProperty::GetFirstDescendent() const
{
    return EkzProperty(mPropertyHandle.GetFirstDescendent());
}

EkzProperty EkzProperty::GetNextDescendent(const EkzProperty& pProperty) const
{
    // An id means nothing on another page.
    if (!pProperty.IsValid() || pProperty.mPropertyHandle.GetPage() != mPropertyHandle.GetPage())
        return EkzProperty();
    return EkzProperty(mPropertyHandle.GetNextDescendent(pProperty.mPropertyHandle));
}

EkzProperty EkzProperty::GetParent() const
{
    return EkzProperty(mPropertyHandle.GetParent());
}

EkzProperty EkzProperty::GetChild() const
{
    return EkzProperty(mPropertyHandle.GetChild());
}

EkzProperty EkzProperty::GetSibling() const
{
    return EkzProperty(mPropertyHandle.GetSibling());
}

bool EkzProperty::IsChildOf(const EkzProperty& pParent) const
{
    return mPropertyHandle.IsChildOf(pParent.mPropertyHandle);
}

bool EkzProperty::IsDescendentOf(const EkzProperty& pAncestor) const
{
    return mPropertyHandle.IsDescendentOf(pAncestor.mPropertyHandle);
}

void EkzProperty::BeginCreateOrFindProperty()
{
    mPropertyHandle.BeginCreateOrFindProperty();
}

void EkzProperty::EndCreateOrFindProperty()
{
    mPropertyHandle.EndCreateOrFindProperty();
}

// ---------------------------------------------------------------------------
// Destruction.

namespace
{
// An object's page lives and dies with its object: destroying it through a property would
// leave the object on freed storage.
bool IsObjectRoot(const EkzPropertyHandle& pHandle)
{
    // A root whose page has no object is not held back by this test.
    return pHandle.IsRoot() && pHandle.GetPageDataPtr() != nullptr;
}
} // namespace

bool EkzProperty::Destroy()
{
    if (!IsValid() || IsObjectRoot(mPropertyHandle))
        return false;
    // Links go first, while this property is still valid: RunConnectProtocol refuses an invalid
    // end, and the owners at the other ends must be told that the link goes.
    DisconnectAllSrc();
    DisconnectAllDst();
    return mPropertyHandle.Destroy();
}

bool EkzProperty::DestroyRecursively()
{
    // The root test comes before the children are touched, so this refusal leaves the whole
    // subtree in place.
    if (!IsValid() || IsObjectRoot(mPropertyHandle))
        return false;
    // Children go before their parent, so the deepest properties are destroyed first. If one
    // cannot go, this property stays as well.
    if (!DestroyChildren())
        return false;
    return Destroy();
}

// May be called on an object's root, where DestroyRecursively refuses: the children go and the
// root stays. Children destroyed before a failure are not brought back.
bool EkzProperty::DestroyChildren()
{
    if (!IsValid())
        return false;
    // Asks for the first child anew each round, since the one just destroyed can no longer lead to
    // its sibling. With children A, B and C the loop meets A, then B, then C.
    for (EkzProperty lChild(mPropertyHandle.GetChild()); lChild.IsValid();
         lChild = EkzProperty(mPropertyHandle.GetChild()))
    {
        // A child that cannot go would be met again and again.
        if (!lChild.DestroyRecursively())
            return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// The object-pointer form: its value is its source object.

EkzPropertyT<EkzObject*>& EkzPropertyT<EkzObject*>::StaticInit(EkzObject* pObject, const char* pName,
                                                               EkzObject* pValue, bool pForceSet,
                                                               EFlags pFlags)
{
    // Without a data type from the caller, the plain reference type is used.
    return StaticInit(pObject, pName, EkzGetDataTypeFromEnum(eEkzReference), pValue, pForceSet, pFlags);
}

EkzPropertyT<EkzObject*>& EkzPropertyT<EkzObject*>::StaticInit(EkzObject* pObject, const char* pName,
                                                               const EkzDataType& pDataType,
                                                               EkzObject* pValue, bool pForceSet,
                                                               EFlags pFlags)
{
    bool lWasFound = false;
    // The base assignment binds this property to the one found or made; it stores no value. The
    // duplicate check is on, so a repeated initialisation meets the same property again and learns
    // it through lWasFound.
    EkzProperty::operator=(EkzProperty::Create(pObject, pDataType, pName, "", true, &lWasFound));
    return StaticInitValue(lWasFound, pValue, pForceSet, pFlags);
}

EkzPropertyT<EkzObject*>& EkzPropertyT<EkzObject*>::StaticInit(const EkzProperty& pCompound,
                                                               const char* pName,
                                                               const EkzDataType& pDataType,
                                                               EkzObject* pValue, bool pForceSet,
                                                               EFlags pFlags)
{
    bool lWasFound = false;
    // Same path as for an object, with the compound in place of the object's root.
    EkzProperty::operator=(EkzProperty::Create(pCompound, pDataType, pName, "", true, &lWasFound));
    return StaticInitValue(lWasFound, pValue, pForceSet, pFlags);
}

EkzPropertyT<EkzObject*>& EkzPropertyT<EkzObject*>::Set(EkzObject* pValue)
{
    // SetValue's answer is dropped in order to return the property itself; call SetValue directly
    // to learn of a refusal.
    SetValue(pValue);
    return *this;
}

EkzObject* EkzPropertyT<EkzObject*>::Get() const
{
    // The value is the first source that is an object, so links from ordinary properties are
    // passed over.
    return GetSrcObject(0);
}

bool EkzPropertyT<EkzObject*>::SetValue(EkzObject* pValue)
{
    if (!NotifySetRequest())
        return false;
    // The old objects must go before the new link is made: Get reads index 0 and would otherwise
    // still find an old one. A null pValue therefore empties the property, and the answer is false
    // because ConnectSrcObject refuses null.
    DisconnectAllSrcObject();
    if (!ConnectSrcObject(pValue, EkzConnection::eDefault))
        return false;
    // The link is the value, so a successful link marks the property as overriding, before the
    // owner is told of the new value.
    SetValueInheritType(EkzPropertyFlags::eOverride);
    return NotifySet();
}

EkzPropertyT<EkzObject*>& EkzPropertyT<EkzObject*>::StaticInitValue(bool pWasFound, EkzObject* pValue,
                                                                    bool pForceSet, EFlags pFlags)
{
    // A property that was already there keeps its value and flags unless pForceSet asks otherwise,
    // so what was set earlier survives a second initialisation. eStatic is added in both cases.
    if (pForceSet || !pWasFound)
    {
        ModifyFlag(pFlags, true);
        SetValue(pValue);
    }
    ModifyFlag(EkzPropertyFlags::eStatic, true);
    return *this;
}

// ===========================================================================
// Connections: the owner-level protocol over the handle's links.
// ===========================================================================

#include "ekzsdk/core/ekzquery.h"

#include <cstring>

namespace
{
// The order of the values matters: RunConnectProtocol adds 1 and 2 to the request to get the other
// stages. eConnectRequest, 0, leads to 1 and 2, and eDisconnectRequest, 3, leads to 4 and 5.
enum EConnectEventType
{
    eConnectRequest = 0,
    eBeforeConnect = 1,
    eAfterConnect = 2,
    eDisconnectRequest = 3,
    eBeforeDisconnect = 4,
    eAfterDisconnect = 5
};

// Tells on which end the call was made. Source and destination keep their places in the event
// either way.
enum EConnectDirection
{
    eAskedByDestination = 0,
    eAskedBySource = 1
};

// A link is made by the user unless told otherwise, and is a reference unless told otherwise.
EkzConnection::EType NormalizeConnectionType(EkzConnection::EType pType)
{
    // The two groups of bits are completed separately: a type that has a bit of the first group
    // keeps it, and gains eReference only if it has none of the second.
    EkzUInt32 lType = static_cast<EkzUInt32>(pType);
    if ((lType & EkzConnection::eSystemOrUser) == 0)
        lType |= EkzConnection::eUser;
    if ((lType & EkzConnection::eLinkType) == 0)
        lType |= EkzConnection::eReference;
    return static_cast<EkzConnection::EType>(lType);
}

// An end without an owner (a class root or data-type page) has nobody to ask: it grants.
bool TellOwner(EkzObject* pOwner, int pType, int pDirection, EkzProperty& pSrc, EkzProperty& pDst)
{
    // The event points at the properties passed in, which are RunConnectProtocol's local copies,
    // so a hook must not keep those pointers after it returns.
    return pOwner ? pOwner->ConnectNotify(EkzConnectEvent(pType, pDirection, &pSrc, &pDst)) : true;
}

// Request, before, link, after: the source's owner first each time. A refused request changes
// nothing and sends nothing more; the after notification follows whatever the link answered.
template <typename Link>
bool RunConnectProtocol(int pRequest, int pDirection, const EkzProperty& pSrc, const EkzProperty& pDst,
                        Link pLink)
{
    if (!pSrc.IsValid() || !pDst.IsValid())
        return false;
    // The event needs properties that are not const. Working on copies also means that a hook
    // which reassigns the caller's own property does not change the ends midway.
    EkzProperty lSrc(pSrc);
    EkzProperty lDst(pDst);
    EkzObject* lSrcOwner = lSrc.GetEkzObject();
    EkzObject* lDstOwner = lDst.GetEkzObject();
    // Nothing here merges the two owners: an object that owns both ends is asked and told twice,
    // once for each end.
    if (!TellOwner(lSrcOwner, pRequest, pDirection, lSrc, lDst))
        return false;
    if (!TellOwner(lDstOwner, pRequest, pDirection, lSrc, lDst))
        return false;
    // From here on the owners' answers are ignored: only a request can stop the operation.
    TellOwner(lSrcOwner, pRequest + 1, pDirection, lSrc, lDst);
    TellOwner(lDstOwner, pRequest + 1, pDirection, lSrc, lDst);
    // Consent from both owners is not yet success: the result is what the handle answers.
    const bool lResult = pLink(lSrc.GetPropertyHandle(), lDst.GetPropertyHandle());
    TellOwner(lSrcOwner, pRequest + 2, pDirection, lSrc, lDst);
    TellOwner(lDstOwner, pRequest + 2, pDirection, lSrc, lDst);
    return lResult;
}

// The filter of a criteria; an empty criteria has none and lists nothing.
EkzConnectionPointFilter* FilterOf(const EkzCriteria& pCriteria)
{
    // Callers must stop on null here and not pass it on: a null filter is what the plain
    // GetSrcCount hands to the handle to mean all links.
    EkzQuery* lQuery = pCriteria.GetQuery();
    return lQuery ? lQuery->GetFilter() : nullptr;
}

// Accepts exactly the root properties of objects.
EkzCriteria AnyObject()
{
    return EkzCriteria::ObjectType(EkzObject::ClassId);
}

EkzCriteria AnyObjectAnd(const EkzCriteria& pCriteria)
{
    // The && joins two criteria into one and is not a truth test. An end must be an object's root
    // whatever pCriteria accepts.
    return AnyObject() && pCriteria;
}

// The property's own link record's end point; null when it has none (links are never inherited).
EkzConnectionPoint* OwnPoint(const EkzPropertyHandle& pHandle)
{
    // A handle without a page also gives null, which the callers in this code take as no links.
    EkzPropertyPage* lPage = pHandle.GetPage();
    if (!lPage)
        return nullptr;
    EkzPropertyConnect* lConnect = lPage->GetLocalConnect(pHandle.GetId());
    return lConnect ? lConnect->GetConnectionPoint() : nullptr;
}

// The object of the class (the runtime class, as the object criteria test it) whose root
// property the end point is; null for any other end.
EkzObject* ObjectOfClass(const EkzConnectionPoint* pPoint, const EkzClassId& pClassId)
{
    return EkzObjectOfClass(EkzObjectAtEnd(pPoint), pClassId.GetClassIdInfo());
}
// Disconnects every listed end, last first. A refused disconnection stays and makes the result
// false; when an owner's hook unlinks further ends meanwhile, the walk goes on from the end of
// what is left instead of asking for ends that are gone.
template <typename Count, typename Get, typename Disconnect>
bool DisconnectEvery(Count pCount, Get pGet, Disconnect pDisconnect)
{
    bool lResult = true;
    // Going backwards keeps the indices still to be visited right when the end at i is removed.
    for (int i = pCount() - 1; i >= 0; --i)
    {
        const int lCount = pCount();
        if (i >= lCount)
        {
            // The loop's own step then lowers i to the last end left. With 5 ends, if
            // disconnecting index 4 leaves just 2, i steps to 3, is set to 2 here and steps to 1.
            // With none left it steps to -1 and the loop ends.
            i = lCount;
            continue;
        }
        if (!pDisconnect(pGet(i)))
            lResult = false;
    }
    return lResult;
}
} // namespace

bool EkzProperty::ConnectSrc(const EkzProperty& pProperty, EkzConnection::EType pType)
{
    const EkzConnection::EType lType = NormalizeConnectionType(pType);
    // The protocol takes the source first and the destination second, so this property comes last.
    // The type was completed beforehand and is captured by value for the link step.
    return RunConnectProtocol(eConnectRequest, eAskedByDestination, pProperty, *this,
                              [lType](const EkzPropertyHandle& pSrc, const EkzPropertyHandle& pDst)
                              { return pDst.ConnectSrc(pSrc, lType); });
}

bool EkzProperty::DisconnectSrc(const EkzProperty& pProperty)
{
    // Nothing here checks that the link exists: the owners are asked in the same way for two ends
    // that are not linked, and the handle's answer is then the result.
    return RunConnectProtocol(eDisconnectRequest, eAskedByDestination, pProperty, *this,
                              [](const EkzPropertyHandle& pSrc, const EkzPropertyHandle& pDst)
                              { return pDst.DisconnectSrc(pSrc); });
}

bool EkzProperty::DisconnectAllSrc()
{
    // Ends are taken off one by one through DisconnectSrc, so that the owners are asked and told
    // about each link.
    return DisconnectEvery([this]() { return GetSrcCount(); }, [this](int pIndex) { return GetSrc(pIndex); },
                           [this](const EkzProperty& pSrc) { return DisconnectSrc(pSrc); });
}

bool EkzProperty::DisconnectAllSrc(const EkzCriteria& pCriteria)
{
    // Count and index both run within the filtered list, so ends the criteria rejects are neither
    // counted nor touched.
    return DisconnectEvery([this, &pCriteria]() { return GetSrcCount(pCriteria); },
                           [this, &pCriteria](int pIndex) { return GetSrc(pCriteria, pIndex); },
                           [this](const EkzProperty& pSrc) { return DisconnectSrc(pSrc); });
}

bool EkzProperty::IsConnectedSrc(const EkzProperty& pProperty) const
{
    return mPropertyHandle.IsConnectedSrc(pProperty.mPropertyHandle);
}

int EkzProperty::GetSrcCount() const
{
    // The null filter takes in all links, from objects and ordinary properties alike.
    return mPropertyHandle.GetSrcCount(nullptr);
}

int EkzProperty::GetSrcCount(const EkzCriteria& pCriteria) const
{
    EkzConnectionPointFilter* lFilter = FilterOf(pCriteria);
    return lFilter ? mPropertyHandle.GetSrcCount(lFilter) : 0;
}

EkzProperty EkzProperty::GetSrc(int pIndex) const
{
    return EkzProperty(mPropertyHandle.GetSrc(nullptr, pIndex));
}

EkzProperty EkzProperty::GetSrc(const EkzCriteria& pCriteria, int pIndex) const
{
    EkzConnectionPointFilter* lFilter = FilterOf(pCriteria);
    return lFilter ? EkzProperty(mPropertyHandle.GetSrc(lFilter, pIndex)) : EkzProperty();
}

EkzProperty EkzProperty::FindSrc(const EkzCriteria& pCriteria, const char* pName, int pStartIndex) const
{
    if (!pName)
        return EkzProperty();
    const int lCount = GetSrcCount(pCriteria);
    // pStartIndex counts within the ends the criteria accepts, and a negative one starts at 0.
    // Names are compared with case, and the first match wins.
    for (int i = pStartIndex < 0 ? 0 : pStartIndex; i < lCount; ++i)
    {
        EkzProperty lSrc = GetSrc(pCriteria, i);
        const char* lName = lSrc.GetNameAsCStr();
        if (lName && strcmp(lName, pName) == 0)
            return lSrc;
    }
    return EkzProperty();
}

bool EkzProperty::ConnectDst(const EkzProperty& pProperty, EkzConnection::EType pType)
{
    const EkzConnection::EType lType = NormalizeConnectionType(pType);
    // The mirror of ConnectSrc: this property is the source, so it goes first and its handle makes
    // the link.
    return RunConnectProtocol(eConnectRequest, eAskedBySource, *this, pProperty,
                              [lType](const EkzPropertyHandle& pSrc, const EkzPropertyHandle& pDst)
                              { return pSrc.ConnectDst(pDst, lType); });
}

bool EkzProperty::DisconnectDst(const EkzProperty& pProperty)
{
    return RunConnectProtocol(eDisconnectRequest, eAskedBySource, *this, pProperty,
                              [](const EkzPropertyHandle& pSrc, const EkzPropertyHandle& pDst)
                              { return pSrc.DisconnectDst(pDst); });
}

bool EkzProperty::DisconnectAllDst()
{
    // The outgoing counterpart of DisconnectAllSrc; a refused link stays and turns the result
    // false, but the others are still tried.
    return DisconnectEvery([this]() { return GetDstCount(); }, [this](int pIndex) { return GetDst(pIndex); },
                           [this](const EkzProperty& pDst) { return DisconnectDst(pDst); });
}

bool EkzProperty::DisconnectAllDst(const EkzCriteria& pCriteria)
{
    return DisconnectEvery([this, &pCriteria]() { return GetDstCount(pCriteria); },
                           [this, &pCriteria](int pIndex) { return GetDst(pCriteria, pIndex); },
                           [this](const EkzProperty& pDst) { return DisconnectDst(pDst); });
}

bool EkzProperty::IsConnectedDst(const EkzProperty& pProperty) const
{
    return mPropertyHandle.IsConnectedDst(pProperty.mPropertyHandle);
}

int EkzProperty::GetDstCount() const
{
    return mPropertyHandle.GetDstCount(nullptr);
}

int EkzProperty::GetDstCount(const EkzCriteria& pCriteria) const
{
    EkzConnectionPointFilter* lFilter = FilterOf(pCriteria);
    return lFilter ? mPropertyHandle.GetDstCount(lFilter) : 0;
}

EkzProperty EkzProperty::GetDst(int pIndex) const
{
    return EkzProperty(mPropertyHandle.GetDst(nullptr, pIndex));
}

EkzProperty EkzProperty::GetDst(const EkzCriteria& pCriteria, int pIndex) const
{
    EkzConnectionPointFilter* lFilter = FilterOf(pCriteria);
    return lFilter ? EkzProperty(mPropertyHandle.GetDst(lFilter, pIndex)) : EkzProperty();
}

EkzProperty EkzProperty::FindDst(const EkzCriteria& pCriteria, const char* pName, int pStartIndex) const
{
    if (!pName)
        return EkzProperty();
    // The same search as in FindSrc, over the outgoing links. The count is taken once, before the
    // loop.
    const int lCount = GetDstCount(pCriteria);
    for (int i = pStartIndex < 0 ? 0 : pStartIndex; i < lCount; ++i)
    {
        EkzProperty lDst = GetDst(pCriteria, i);
        const char* lName = lDst.GetNameAsCStr();
        if (lName && strcmp(lName, pName) == 0)
            return lDst;
    }
    return EkzProperty();
}

void EkzProperty::ClearConnectCache()
{
    mPropertyHandle.ClearConnectCache();
}

// Object forms: the other end is an object's root property.

bool EkzProperty::ConnectSrcObject(EkzObject* pObject, EkzConnection::EType pType)
{
    // A null object answers false before an owner is asked, because && stops there.
    return pObject && ConnectSrc(pObject->RootProperty, pType);
}

bool EkzProperty::IsConnectedSrcObject(const EkzObject* pObject) const
{
    return pObject && IsConnectedSrc(pObject->RootProperty);
}

bool EkzProperty::DisconnectSrcObject(EkzObject* pObject)
{
    return pObject && DisconnectSrc(pObject->RootProperty);
}

bool EkzProperty::DisconnectAllSrcObject(const EkzCriteria& pCriteria)
{
    // Ordinary properties stay linked even if pCriteria would accept them, since AnyObjectAnd adds
    // the object test.
    return DisconnectAllSrc(AnyObjectAnd(pCriteria));
}

int EkzProperty::GetSrcObjectCount() const
{
    return GetSrcCount(AnyObject());
}

int EkzProperty::GetSrcObjectCount(const EkzCriteria& pCriteria) const
{
    return GetSrcCount(AnyObjectAnd(pCriteria));
}

EkzObject* EkzProperty::GetSrcObject(int pIndex) const
{
    // pIndex counts object sources only: for the sources property, object A, object B, index 1
    // gives B.
    return GetSrc(AnyObject(), pIndex).GetEkzObject();
}

EkzObject* EkzProperty::GetSrcObject(const EkzCriteria& pCriteria, int pIndex) const
{
    return GetSrc(AnyObjectAnd(pCriteria), pIndex).GetEkzObject();
}

void EkzProperty::AppendSrcObjects(const EkzCriteria& pCriteria, EkzArray<EkzObject*>& pObjects) const
{
    // Held in a local for the whole walk, because lFilter comes from this criteria's query and is
    // used until the handles are collected.
    const EkzCriteria lCriteria = AnyObjectAnd(pCriteria);
    EkzConnectionPointFilter* lFilter = FilterOf(lCriteria);
    if (!lFilter)
        return;
    EkzArray<EkzPropertyHandle> lSrcs;
    // One call collects the handles. A loop over GetSrcObject would build the combined criteria
    // again for each index.
    mPropertyHandle.AppendSrcs(lFilter, lSrcs);
    for (int i = 0; i < lSrcs.GetCount(); ++i)
        pObjects.Add(EkzProperty(lSrcs[i]).GetEkzObject());
}

void EkzProperty::AppendSrcObjectsOfClass(const EkzClassId& pClassId, EkzArray<EkzObject*>& pObjects) const
{
    const EkzConnectionPoint* lPoint = OwnPoint(mPropertyHandle);
    const int lCount = lPoint ? lPoint->GetSrcCount() : 0;
    // Each end's object lies some pointers away (point, connect, page, object), and the ends of a
    // large scene lie apart: a batch of ends is fetched one step at a time, so that the fetches of
    // one step overlap instead of waiting for each other.
    const int kBatch = 16;
    const EkzConnectionPoint* lEnds[kBatch];
    for (int lFirst = 0; lFirst < lCount; lFirst += kBatch)
    {
        // The last batch may be short: 40 ends make rounds of 16, 16 and 8. Objects are added in
        // the order of the links.
        const int lSize = std::min(kBatch, lCount - lFirst);
        for (int i = 0; i < lSize; ++i)
        {
            lEnds[i] = lPoint->GetSrc(lFirst + i);
            __builtin_prefetch(lEnds[i]);
        }
        // Reads the ends asked for in the pass before to find their connect records. A prefetch is
        // only a hint, so these passes alter the speed and not the result.
        for (int i = 0; i < lSize; ++i)
            if (lEnds[i])
                __builtin_prefetch(lEnds[i]->GetUserData());
        for (int i = 0; i < lSize; ++i)
        {
            const EkzPropertyConnect* lConnect =
                lEnds[i] ? static_cast<const EkzPropertyConnect*>(lEnds[i]->GetUserData()) : nullptr;
            if (lConnect)
                __builtin_prefetch(lConnect->GetPage());
        }
        // Reads the page asked for in the pass before. Merging the two passes would make this read
        // wait for the page and lose the overlap.
        for (int i = 0; i < lSize; ++i)
        {
            const EkzPropertyConnect* lConnect =
                lEnds[i] ? static_cast<const EkzPropertyConnect*>(lEnds[i]->GetUserData()) : nullptr;
            if (lConnect && lConnect->GetPage())
                __builtin_prefetch(lConnect->GetPage()->GetDataPtr());
        }
        // Only now is the class tested, once the objects have been asked for. Ends that are
        // ordinary properties or of another class give null and are skipped.
        for (int i = 0; i < lSize; ++i)
        {
            if (EkzObject* lObject = lEnds[i] ? ObjectOfClass(lEnds[i], pClassId) : nullptr)
                pObjects.Add(lObject);
        }
    }
}

void EkzProperty::AppendSrcObjectsUnread(EkzArray<EkzObject*>& pObjects) const
{
    const EkzConnectionPoint* lPoint = OwnPoint(mPropertyHandle);
    const int lCount = lPoint ? lPoint->GetSrcCount() : 0;
    // An end's object lies two records away (connect, page), and the ends of a large scene lie
    // apart: each step fetches the end, the connect record and the page of ends further and
    // further ahead, so that the fetches of every link overlap instead of waiting in turn.
    const int kAhead = 8;
    // Gives the connect record behind an end, or null for a missing end. The index must be below
    // lCount, which the loop makes sure of before it calls.
    const auto lConnectOf = [lPoint](int pIndex) -> const EkzPropertyConnect*
    {
        const EkzConnectionPoint* lEnd = lPoint->GetSrc(pIndex);
        return lEnd ? static_cast<const EkzPropertyConnect*>(lEnd->GetUserData()) : nullptr;
    };
    for (int i = 0; i < lCount; ++i)
    {
        // An end is asked for 24 steps before its use, its connect record 16 and its page 8. In a
        // list of 40, end 30 is fetched at i = 6, its record at 14 and its page at 22, and it is
        // used at 30. The bounds tests drop fetches that would run past the list.
        if (i + 3 * kAhead < lCount)
            __builtin_prefetch(lPoint->GetSrc(i + 3 * kAhead));
        if (i + 2 * kAhead < lCount)
            if (const EkzPropertyConnect* lConnect = lConnectOf(i + 2 * kAhead))
                __builtin_prefetch(lConnect);
        if (i + kAhead < lCount)
            if (const EkzPropertyConnect* lConnect = lConnectOf(i + kAhead))
                __builtin_prefetch(lConnect->GetPage());
        // Adds objects without a class test. The objects' own memory is not asked for ahead,
        // unlike in AppendSrcObjectsOfClass.
        if (EkzObject* lObject = EkzObjectOfConnect(lConnectOf(i)))
            pObjects.Add(lObject);
    }
}

EkzObject* EkzProperty::GetLastSrcObjectOfClass(const EkzClassId& pClassId) const
{
    const EkzConnectionPoint* lPoint = OwnPoint(mPropertyHandle);
    const int lCount = lPoint ? lPoint->GetSrcCount() : 0;
    // Looks at the last link alone: if that end is a property or an object of another class, the
    // answer is null even when matching objects come before it.
    return lCount > 0 ? ObjectOfClass(lPoint->GetSrc(lCount - 1), pClassId) : nullptr;
}

bool EkzProperty::HasSrcObjectOfClass(const EkzClassId& pClassId) const
{
    const EkzConnectionPoint* lPoint = OwnPoint(mPropertyHandle);
    const int lCount = lPoint ? lPoint->GetSrcCount() : 0;
    for (int i = 0; i < lCount; ++i)
    {
        // Stops at the first match and reads the links directly however long the list is.
        if (ObjectOfClass(lPoint->GetSrc(i), pClassId))
            return true;
    }
    return false;
}

namespace
{
// Past this many links the filtered view is cheaper: its lists are indexed directly.
const int kDirectLimit = 16;

// The pIndex-th end of the class on one side of the point, read straight from a short list;
// pViaView answers for a long one.
template <typename Count, typename At, typename ViaView>
EkzObject* NthOfClass(const EkzConnectionPoint* pPoint, const EkzClassId& pClassId, int pIndex, Count pCount,
                      At pAt, ViaView pViaView)
{
    // All links on this side count towards the limit, not just those of the class: 16 are read
    // directly, 17 go to pViaView. A negative index gives a count of 0 and so the answer null.
    const int lCount = pPoint && pIndex >= 0 ? pCount(pPoint) : 0;
    if (lCount > kDirectLimit)
        return pViaView();
    for (int i = 0; i < lCount; ++i)
    {
        EkzObject* lObject = ObjectOfClass(pAt(pPoint, i), pClassId);
        // pIndex goes down only on a match. For ends of the class, another class and the class
        // again, with index 1, the first end lowers it to 0, the second is passed over and the
        // third is returned.
        if (lObject && pIndex-- == 0)
            return lObject;
    }
    return nullptr;
}

// The number of ends of the class on one side of the point, counted straight from a short list;
// pViaView answers for a long one.
template <typename Count, typename At, typename ViaView>
int CountOfClass(const EkzConnectionPoint* pPoint, const EkzClassId& pClassId, Count pCount, At pAt,
                 ViaView pViaView)
{
    // The limit is applied to the same total as in NthOfClass, so for an unchanged list a count
    // and an indexed lookup go the same way.
    const int lCount = pPoint ? pCount(pPoint) : 0;
    if (lCount > kDirectLimit)
        return pViaView();
    int lObjects = 0;
    for (int i = 0; i < lCount; ++i)
    {
        if (ObjectOfClass(pAt(pPoint, i), pClassId))
            ++lObjects;
    }
    return lObjects;
}

// This helper and the three after it let the templates serve both sides of a point. They read the
// point without a test, so callers must rule out null first.
int SrcCount(const EkzConnectionPoint* pEnd)
{
    return pEnd->GetSrcCount();
}

EkzConnectionPoint* SrcAt(const EkzConnectionPoint* pEnd, int pAt)
{
    return pEnd->GetSrc(pAt);
}

int DstCount(const EkzConnectionPoint* pEnd)
{
    return pEnd->GetDstCount();
}

EkzConnectionPoint* DstAt(const EkzConnectionPoint* pEnd, int pAt)
{
    return pEnd->GetDst(pAt);
}
} // namespace

int EkzProperty::GetSrcObjectCountOfClass(const EkzClassId& pClassId) const
{
    // The criteria is built inside the lambda, so a short list does not pay for it.
    return CountOfClass(OwnPoint(mPropertyHandle), pClassId, SrcCount, SrcAt,
                        [&]() { return GetSrcObjectCount(EkzCriteria::ObjectType(pClassId)); });
}

int EkzProperty::GetDstObjectCountOfClass(const EkzClassId& pClassId) const
{
    return CountOfClass(OwnPoint(mPropertyHandle), pClassId, DstCount, DstAt,
                        [&]() { return GetDstObjectCount(EkzCriteria::ObjectType(pClassId)); });
}

void EkzProperty::AppendDstObjectsOfClass(const EkzClassId& pClassId, EkzArray<EkzObject*>& pObjects) const
{
    const EkzConnectionPoint* lPoint = OwnPoint(mPropertyHandle);
    const int lCount = lPoint ? lPoint->GetDstCount() : 0;
    // A plain walk without the batches of AppendSrcObjectsOfClass; ends that are not objects of
    // the class are skipped.
    for (int i = 0; i < lCount; ++i)
    {
        if (EkzObject* lObject = ObjectOfClass(lPoint->GetDst(i), pClassId))
            pObjects.Add(lObject);
    }
}

EkzObject* EkzProperty::GetSrcObjectOfClass(const EkzClassId& pClassId, int pIndex) const
{
    // The template counts down its own copy of pIndex, so the lambda still sees the index the
    // caller gave.
    return NthOfClass(OwnPoint(mPropertyHandle), pClassId, pIndex, SrcCount, SrcAt,
                      [&]() { return GetSrcObject(EkzCriteria::ObjectType(pClassId), pIndex); });
}

EkzObject* EkzProperty::GetDstObjectOfClass(const EkzClassId& pClassId, int pIndex) const
{
    return NthOfClass(OwnPoint(mPropertyHandle), pClassId, pIndex, DstCount, DstAt,
                      [&]() { return GetDstObject(EkzCriteria::ObjectType(pClassId), pIndex); });
}

namespace
{
bool HasViewOf(const EkzPropertyHandle& pHandle, const EkzCriteria& pCriteria)
{
    // The filter is asked for only when there is a link record. lFilter is thus null whenever
    // lPoint is, and the test below also keeps lPoint from being read as null.
    EkzConnectionPoint* lPoint = OwnPoint(pHandle);
    EkzConnectionPointFilter* lFilter = lPoint ? FilterOf(pCriteria) : nullptr;
    return lFilter && lPoint->SubConnectFind(lFilter);
}
} // namespace

bool EkzProperty::HasSrcObjectView() const
{
    return HasViewOf(mPropertyHandle, AnyObject());
}

bool EkzProperty::HasSrcObjectView(const EkzCriteria& pCriteria) const
{
    return HasViewOf(mPropertyHandle, AnyObjectAnd(pCriteria));
}

bool EkzProperty::DisconnectAllSrcObject()
{
    // A short list without a view yet is read straight from its links, as the class lookups read
    // it: emptying it makes no filtered view, which every later link would have to keep in step.
    if (GetSrcCountDirect() > kDirectLimit || HasSrcObjectView())
        return DisconnectAllSrc(AnyObject());
    // Count and lookup both go by EkzObject's class, which stands for all objects, so ordinary
    // properties linked here stay linked.
    return DisconnectEvery([this]() { return GetSrcObjectCountOfClass(EkzObject::ClassId); },
                           [this](int pIndex) {
                               // A missing object becomes an invalid property. DisconnectSrc
                               // refuses that, so the result turns false instead of a null object
                               // being read.
                               EkzObject* lSource = GetSrcObjectOfClass(EkzObject::ClassId, pIndex);
                               return lSource ? lSource->RootProperty : EkzProperty();
                           },
                           [this](const EkzProperty& pSrc) { return DisconnectSrc(pSrc); });
}

int EkzProperty::GetSrcCountDirect() const
{
    // Counts links of all kinds, since that total is what the direct lookups compare with
    // kDirectLimit.
    const EkzConnectionPoint* lPoint = OwnPoint(mPropertyHandle);
    return lPoint ? lPoint->GetSrcCount() : 0;
}

namespace
{
// The property criteria take every linked end but an object's root property.
template <typename Count, typename At>
void AppendPropertyEnds(const EkzConnectionPoint* pPoint, Count pCount, At pAt,
                        EkzArray<EkzPropertyHandle>& pHandles)
{
    const int lCount = pPoint ? pCount(pPoint) : 0;
    for (int i = 0; i < lCount; ++i)
    {
        const EkzConnectionPoint* lEnd = pAt(pPoint, i);
        const EkzPropertyConnect* lConnect =
            lEnd ? static_cast<const EkzPropertyConnect*>(lEnd->GetUserData()) : nullptr;
        // An end with id 0 on a page is left out as a root. One with id 3 is taken, and so is an
        // end without a page, whatever its id.
        if (lConnect && (lConnect->GetId() != 0 || !lConnect->GetPage()))
            pHandles.Add(EkzPropertyHandle(lConnect->GetPage(), lConnect->GetId()));
    }
}
} // namespace

void EkzProperty::AppendSrcPropertyHandles(EkzArray<EkzPropertyHandle>& pHandles) const
{
    // Walks the links in one pass, where GetSrcProperty builds the property criteria for each
    // index.
    AppendPropertyEnds(OwnPoint(mPropertyHandle), SrcCount, SrcAt, pHandles);
}

void EkzProperty::AppendDstPropertyHandles(EkzArray<EkzPropertyHandle>& pHandles) const
{
    AppendPropertyEnds(OwnPoint(mPropertyHandle), DstCount, DstAt, pHandles);
}

EkzObject* EkzProperty::FindSrcObject(const char* pName, int pStartIndex) const
{
    // The name compared is the object's own, because an object is linked through its root and
    // GetNameAsCStr answers for the root with the object's name.
    return FindSrc(AnyObject(), pName, pStartIndex).GetEkzObject();
}

EkzObject* EkzProperty::FindSrcObject(const EkzCriteria& pCriteria, const char* pName, int pStartIndex) const
{
    return FindSrc(AnyObjectAnd(pCriteria), pName, pStartIndex).GetEkzObject();
}

bool EkzProperty::ConnectDstObject(EkzObject* pObject, EkzConnection::EType pType)
{
    // This property is the source and the object's root the destination; null answers false.
    return pObject && ConnectDst(pObject->RootProperty, pType);
}

bool EkzProperty::IsConnectedDstObject(const EkzObject* pObject) const
{
    return pObject && IsConnectedDst(pObject->RootProperty);
}

bool EkzProperty::DisconnectDstObject(EkzObject* pObject)
{
    return pObject && DisconnectDst(pObject->RootProperty);
}

bool EkzProperty::DisconnectAllDstObject()
{
    // Goes through the object criteria at once, without the short-list path that
    // DisconnectAllSrcObject has.
    return DisconnectAllDst(AnyObject());
}

bool EkzProperty::DisconnectAllDstObject(const EkzCriteria& pCriteria)
{
    return DisconnectAllDst(AnyObjectAnd(pCriteria));
}

int EkzProperty::GetDstObjectCount() const
{
    return GetDstCount(AnyObject());
}

int EkzProperty::GetDstObjectCount(const EkzCriteria& pCriteria) const
{
    return GetDstCount(AnyObjectAnd(pCriteria));
}

EkzObject* EkzProperty::GetDstObject(int pIndex) const
{
    // pIndex counts among linked objects only, so it differs from an index for GetDst as soon as
    // an ordinary property is linked before them.
    return GetDst(AnyObject(), pIndex).GetEkzObject();
}

EkzObject* EkzProperty::GetDstObject(const EkzCriteria& pCriteria, int pIndex) const
{
    return GetDst(AnyObjectAnd(pCriteria), pIndex).GetEkzObject();
}

EkzObject* EkzProperty::FindDstObject(const char* pName, int pStartIndex) const
{
    return FindDst(AnyObject(), pName, pStartIndex).GetEkzObject();
}

EkzObject* EkzProperty::FindDstObject(const EkzCriteria& pCriteria, const char* pName, int pStartIndex) const
{
    // pStartIndex counts within the objects pCriteria accepts, not within all links.
    return FindDst(AnyObjectAnd(pCriteria), pName, pStartIndex).GetEkzObject();
}

// Property forms: the other end is anything but an object's root property.

bool EkzProperty::ConnectSrcProperty(const EkzProperty& pProperty)
{
    // With eNone the type is settled by NormalizeConnectionType. The kind of the other end is not
    // tested: an object's root would be linked in the same way.
    return ConnectSrc(pProperty, EkzConnection::eNone);
}

bool EkzProperty::IsConnectedSrcProperty(const EkzProperty& pProperty) const
{
    // The same test as the general form; only the counting, indexing and finding forms filter by
    // the kind of end.
    return IsConnectedSrc(pProperty);
}

bool EkzProperty::DisconnectSrcProperty(const EkzProperty& pProperty)
{
    return DisconnectSrc(pProperty);
}

int EkzProperty::GetSrcPropertyCount() const
{
    // The criteria keeps object roots out. For the sources object, property, property the count is
    // 2, and index 0 of GetSrcProperty is the second link.
    return GetSrcCount(EkzCriteria::IsProperty());
}

EkzProperty EkzProperty::GetSrcProperty(int pIndex) const
{
    return GetSrc(EkzCriteria::IsProperty(), pIndex);
}

EkzProperty EkzProperty::FindSrcProperty(const char* pName, int pStartIndex) const
{
    return FindSrc(EkzCriteria::IsProperty(), pName, pStartIndex);
}

bool EkzProperty::ConnectDstProperty(const EkzProperty& pProperty)
{
    // The counterpart of ConnectSrcProperty, with this property as the source.
    return ConnectDst(pProperty, EkzConnection::eNone);
}

bool EkzProperty::IsConnectedDstProperty(const EkzProperty& pProperty) const
{
    return IsConnectedDst(pProperty);
}

bool EkzProperty::DisconnectDstProperty(const EkzProperty& pProperty)
{
    return DisconnectDst(pProperty);
}

int EkzProperty::GetDstPropertyCount() const
{
    return GetDstCount(EkzCriteria::IsProperty());
}

EkzProperty EkzProperty::GetDstProperty(int pIndex) const
{
    // The index runs over property ends alone, so its upper bound is GetDstPropertyCount and not
    // GetDstCount.
    return GetDst(EkzCriteria::IsProperty(), pIndex);
}

EkzProperty EkzProperty::FindDstProperty(const char* pName, int pStartIndex) const
{
    // The start index follows the same filtered count as GetDstProperty.
    return FindDst(EkzCriteria::IsProperty(), pName, pStartIndex);
}

// The source iterator.

EkzIteratorSrcBase::EkzIteratorSrcBase(const EkzProperty& pProperty, const EkzClassId& pClassId)
    : mProperty(pProperty), mClassId(pClassId), mSize(0), mIndex(-1)
{
    // Counting needs mProperty and mClassId in place, so the real size is set here and not in the
    // initialiser list.
    ResetToBegin();
}

EkzIteratorSrcBase::EkzIteratorSrcBase(EkzObject* pObject, const EkzClassId& pClassId)
    : mProperty(pObject ? pObject->RootProperty : EkzProperty()), mClassId(pClassId), mSize(0), mIndex(-1)
{
    // A null object was turned into an empty property above, so the count is asked of that and no
    // object is read.
    ResetToBegin();
}

void EkzIteratorSrcBase::ResetToBegin()
{
    // The count is taken once for the walk: sources linked or unlinked later do not change mSize,
    // so call this again after such a change.
    mSize = mProperty.GetSrcObjectCount(EkzCriteria::ObjectType(mClassId));
    // GetNext steps before it reads, so starting at -1 makes index 0 the first one.
    mIndex = -1;
}

EkzObject* EkzIteratorSrcBase::GetNext()
{
    ++mIndex;
    // With 3 sources the calls read indices 0, 1 and 2, and the fourth call meets index 3 and
    // answers null.
    if (mIndex < 0 || mIndex >= mSize)
        return nullptr;
    // The index is resolved against the links as they are now. Disconnecting the object just
    // returned moves the later ones down a place, and the next call would pass one over.
    return mProperty.GetSrcObject(EkzCriteria::ObjectType(mClassId), mIndex);
}

// ===========================================================================
// End of the connections.
// ===========================================================================
