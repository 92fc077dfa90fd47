#include "ekzsdk/fileio/ekz/ekzpropertyrecords.h"

#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/core/ekzdatatypes.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzobject.h"
#include "ekzsdk/core/ekzproperty.h"
#include "ekzsdk/core/ekzpropertypage.h"
#include "ekzsdk/fileio/ekz/ekzbinarydata.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekz/ekziorecordreader.h"
#include "ekzsdk/fileio/ekz/internal/ekzioasciitext.h"
#include "ekzsdk/fileio/ekzprogress.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekznodeattribute.h"

#include <algorithm>
#include <iterator>
#include <cmath>
#include <cstring>
#include <strings.h>
#include <limits>

namespace
{
typedef EkzPropertyFlags Flags;
// Of each class page, what the block writer learnt of it.
typedef std::unordered_map<const void*, std::vector<int>> FlagsByClass;
typedef std::unordered_map<const void*, EkzPropertyBlockWriter::ClassIds> IdsByClass;

const int kLockedShift = 7;
const int kMutedShift = 11;
// Names longer than this are not expected in files this system writes.
const size_t kMaxNameLength = 1022;

template <typename T> T GetAs(const EkzProperty& pProperty, EEkzType pKind)
{
    T lValue = T();
    pProperty.Get(&lValue, pKind);
    return lValue;
}

// The limits to write in the value's kind: the property's own, or its value where it has no
// finite one (the property itself is left as it is).
template <typename T>
void LimitsToWrite(const EkzProperty& pProperty, EEkzType pKind, T pValue, T& pMin, T& pMax)
{
    const EkzPropertyHandle& lHandle = pProperty.GetPropertyHandle();
    const bool lMin =
        pProperty.HasMinLimit() && pProperty.GetMinLimit() != -std::numeric_limits<double>::infinity();
    const bool lMax =
        pProperty.HasMaxLimit() && pProperty.GetMaxLimit() != std::numeric_limits<double>::infinity();
    pMin = pValue;
    pMax = pValue;
    if (lMin)
        lHandle.GetMin(&pMin, pKind);
    if (lMax)
        lHandle.GetMax(&pMax, pKind);
}

template <typename T>
void WriteScalar(EkzIO& pIO, const EkzProperty& pProperty, EEkzType pKind, void (EkzIO::*pWrite)(T),
                 bool pLimits)
{
    const T lValue = GetAs<T>(pProperty, pKind);
    (pIO.*pWrite)(lValue);
    if (!pLimits)
        return;
    T lMin, lMax;
    LimitsToWrite(pProperty, pKind, lValue, lMin, lMax);
    (pIO.*pWrite)(lMin);
    (pIO.*pWrite)(lMax);
}

void WriteDoubles(EkzIO& pIO, const EkzProperty& pProperty, EEkzType pKind, int pCount)
{
    double lValues[16] = {};
    switch (pKind)
    {
    case eEkzDouble2:
    {
        const EkzDouble2 lValue = GetAs<EkzDouble2>(pProperty, pKind);
        for (int i = 0; i < 2; ++i)
            lValues[i] = lValue[i];
        break;
    }
    case eEkzDouble3:
    {
        const EkzDouble3 lValue = GetAs<EkzDouble3>(pProperty, pKind);
        for (int i = 0; i < 3; ++i)
            lValues[i] = lValue[i];
        break;
    }
    case eEkzDouble4:
    {
        const EkzDouble4 lValue = GetAs<EkzDouble4>(pProperty, pKind);
        for (int i = 0; i < 4; ++i)
            lValues[i] = lValue[i];
        break;
    }
    default:
    {
        const EkzDouble4x4 lValue = GetAs<EkzDouble4x4>(pProperty, pKind);
        for (int i = 0; i < 16; ++i)
            lValues[i] = lValue[i / 4][i % 4];
        break;
    }
    }
    for (int i = 0; i < pCount; ++i)
        pIO.FieldWriteD(lValues[i]);
}

void WriteEnumNames(EkzIO& pIO, const EkzProperty& pProperty)
{
    EkzString lNames;
    const int lCount = pProperty.GetEnumCount();
    for (int i = 0; i < lCount; ++i)
    {
        if (i > 0)
            lNames += "~";
        lNames += pProperty.GetEnumValue(i);
    }
    pIO.FieldWriteS(lNames);
}

void WriteValues(EkzIO& pIO, const EkzProperty& pProperty, EkzPropertyFlags::EFlags pFlags, EEkzType lType)
{
    const bool lLimits = (pFlags & Flags::eAnimatable) && (pFlags & Flags::eUserDefined);
    switch (lType)
    {
    case eEkzChar:
        WriteScalar<signed char>(pIO, pProperty, lType, &EkzIO::FieldWriteByte, lLimits);
        break;
    case eEkzUChar:
        WriteScalar<unsigned char>(pIO, pProperty, lType, &EkzIO::FieldWriteUByte, lLimits);
        break;
    case eEkzShort:
        WriteScalar<short>(pIO, pProperty, lType, &EkzIO::FieldWriteShort, lLimits);
        break;
    case eEkzUShort:
        WriteScalar<unsigned short>(pIO, pProperty, lType, &EkzIO::FieldWriteUShort, lLimits);
        break;
    case eEkzUInt:
        WriteScalar<unsigned int>(pIO, pProperty, lType, &EkzIO::FieldWriteUI, lLimits);
        break;
    case eEkzLongLong:
        WriteScalar<long long>(pIO, pProperty, lType, &EkzIO::FieldWriteLL, lLimits);
        break;
    case eEkzULongLong:
        WriteScalar<unsigned long long>(pIO, pProperty, lType, &EkzIO::FieldWriteULL, lLimits);
        break;
    case eEkzHalfFloat:
    {
        pIO.FieldWriteF(GetAs<EkzHalfFloat>(pProperty, lType).value());
        if (lLimits)
        {
            double lMin, lMax;
            LimitsToWrite(pProperty, eEkzDouble, GetAs<double>(pProperty, eEkzDouble), lMin, lMax);
            pIO.FieldWriteD(lMin);
            pIO.FieldWriteD(lMax);
        }
        break;
    }
    case eEkzBool:
        pIO.FieldWriteB(GetAs<bool>(pProperty, lType));
        break;
    case eEkzInt:
        WriteScalar<int>(pIO, pProperty, lType, &EkzIO::FieldWriteI, lLimits);
        break;
    case eEkzFloat:
        pIO.FieldWriteF(GetAs<float>(pProperty, lType));
        break;
    case eEkzDouble:
        WriteScalar<double>(pIO, pProperty, lType, &EkzIO::FieldWriteD, lLimits);
        break;
    case eEkzDouble2:
        WriteDoubles(pIO, pProperty, lType, 2);
        break;
    case eEkzDouble3:
        WriteDoubles(pIO, pProperty, lType, 3);
        break;
    case eEkzDouble4:
        WriteDoubles(pIO, pProperty, lType, 4);
        break;
    case eEkzDouble4x4:
        WriteDoubles(pIO, pProperty, lType, 16);
        break;
    case eEkzEnum:
    case eEkzEnumM:
        pIO.FieldWriteI(GetAs<int>(pProperty, eEkzInt));
        if (pFlags & Flags::eUserDefined)
            WriteEnumNames(pIO, pProperty);
        break;
    case eEkzString:
        pIO.FieldWriteS(GetAs<EkzString>(pProperty, lType));
        break;
    case eEkzTime:
        pIO.FieldWriteT(GetAs<EkzTime>(pProperty, lType));
        break;
    case eEkzBlob:
    {
        EkzBinaryBlobReader lReader(GetAs<EkzBlob>(pProperty, lType));
        EkzOutputBinaryBuffer(pIO, lReader);
        break;
    }
    case eEkzDistance:
    {
        const EkzDistance lDistance = GetAs<EkzDistance>(pProperty, lType);
        pIO.FieldWriteF(lDistance.value());
        pIO.FieldWriteS(lDistance.unitName());
        break;
    }
    case eEkzDateTime:
        pIO.FieldWriteS(GetAs<EkzDateTime>(pProperty, lType).toString());
        break;
    default:
        break;
    }
}

// Reading.

template <typename T> void SetAs(EkzProperty& pProperty, EEkzType pKind, const T& pValue)
{
    pProperty.Set(&pValue, pKind);
}

// Limits are read only when the record holds them: a record written without them leaves the
// property without limits.
template <typename T> void ReadLimits(EkzIO& pIO, EkzProperty& pProperty, EEkzType pKind, T (EkzIO::*pRead)())
{
    if (pIO.FieldReadGetRemain() < 2)
        return;
    const T lMin = (pIO.*pRead)();
    const T lMax = (pIO.*pRead)();
    pProperty.GetPropertyHandle().SetMin(&lMin, pKind);
    pProperty.GetPropertyHandle().SetMax(&lMax, pKind);
}

template <typename T>
void ReadScalar(EkzIO& pIO, EkzProperty& pProperty, EEkzType pKind, T (EkzIO::*pRead)(), bool pUser)
{
    SetAs(pProperty, pKind, (pIO.*pRead)());
    if (pUser)
        ReadLimits(pIO, pProperty, pKind, pRead);
}

// The first pCount of pSize stored bytes' values as their reads give them, when each is a
// binary double. False otherwise.
bool DecodeStoredDoubles(const EkzUInt8* pBytes, size_t pSize, bool pSwap, double* pValues, int pCount)
{
    const size_t kValueSize = 1 + sizeof(double);
    if (pSize < kValueSize * static_cast<size_t>(pCount))
        return false;
    for (int i = 0; i < pCount; ++i)
        if (pBytes[kValueSize * static_cast<size_t>(i)] != 'D')
            return false;
    for (int i = 0; i < pCount; ++i)
    {
        const EkzUInt64 lBits = EkzIOValueCursor::Load(pBytes + kValueSize * static_cast<size_t>(i) + 1, 8, pSwap);
        double lValue;
        std::memcpy(&lValue, &lBits, sizeof(lValue));
        pValues[i] = EkzIOFlushReal(lValue);
    }
    return true;
}

// The next pCount values, taken at once from their stored bytes when each is a binary double,
// as their reads give them. False, taking nothing, otherwise.
bool ReadStoredDoubles(EkzIO& pIO, double* pValues, int pCount)
{
    const EkzUInt8* lBytes = nullptr;
    size_t lSize = 0;
    bool lSwap = false;
    const size_t kValueSize = 1 + sizeof(double);
    if (!pIO.FieldPeekValueBytes(pCount, lBytes, lSize, lSwap) || lSize != kValueSize * static_cast<size_t>(pCount) ||
        !DecodeStoredDoubles(lBytes, lSize, lSwap, pValues, pCount))
        return false;
    pIO.FieldSkipValues(pCount);
    return true;
}

// The value of a double vector or matrix kind from its numbers in order.
void SetDoubles(EkzProperty& pProperty, EEkzType pKind, const double* pValues)
{
    switch (pKind)
    {
    case eEkzDouble2:
        SetAs(pProperty, pKind, EkzDouble2(pValues[0], pValues[1]));
        break;
    case eEkzDouble3:
        SetAs(pProperty, pKind, EkzDouble3(pValues[0], pValues[1], pValues[2]));
        break;
    case eEkzDouble4:
        SetAs(pProperty, pKind, EkzDouble4(pValues[0], pValues[1], pValues[2], pValues[3]));
        break;
    default:
    {
        EkzDouble4x4 lMatrix;
        for (int i = 0; i < 16; ++i)
            lMatrix[i / 4][i % 4] = pValues[i];
        SetAs(pProperty, pKind, lMatrix);
        break;
    }
    }
}

void ReadDoubles(EkzIO& pIO, EkzProperty& pProperty, EEkzType pKind, int pCount)
{
    double lValues[16] = {};
    if (!ReadStoredDoubles(pIO, lValues, pCount))
        for (int i = 0; i < pCount; ++i)
            lValues[i] = pIO.FieldReadD();
    SetDoubles(pProperty, pKind, lValues);
}

// The items of a "~"-separated list, in order; a last '~' gives no further item.
void SetEnumItems(EkzProperty& pProperty, const EkzString& pText, bool pKeepEmpty)
{
    std::vector<EkzString> lItems;
    const char* lStart = pText.Buffer();
    while (*lStart)
    {
        const char* lEnd = std::strchr(lStart, '~');
        const size_t lLength = lEnd ? static_cast<size_t>(lEnd - lStart) : std::strlen(lStart);
        if (lLength > 0 || pKeepEmpty)
            lItems.emplace_back(lStart, lLength);
        if (!lEnd)
            break;
        lStart = lEnd + 1;
    }
    std::vector<const char*> lNames;
    lNames.reserve(lItems.size());
    for (const EkzString& lItem : lItems)
        lNames.push_back(lItem.Buffer());
    // All at once: a hostile list of many items must not cost a scan of the list per item.
    pProperty.SetEnumValues(lNames.data(), static_cast<int>(lNames.size()));
}

// The names of a user enumeration: those already in place are kept, the others set or added.
void ReadEnumNames(EkzIO& pIO, EkzProperty& pProperty)
{
    if (pIO.FieldReadGetRemain() < 1)
        return;
    SetEnumItems(pProperty, EkzString(pIO.FieldReadS()), false);
}

// Version-6 items replace those in place: a template and a record that both list them must not
// leave them twice. Two adjacent '~' give an empty item; a last '~' gives none.
void ReplaceEnumNames(EkzIO& pIO, EkzProperty& pProperty)
{
    if (pIO.FieldReadGetRemain() < 1)
        return;
    const EkzString lText(pIO.FieldReadS());
    if (lText.IsEmpty())
        return;
    for (int i = pProperty.GetEnumCount() - 1; i >= 0; --i)
        pProperty.RemoveEnumValue(i);
    SetEnumItems(pProperty, lText, true);
}

// A version-6 blob keeps the property's value unless all of its bytes are there.
void ReadVersion6Blob(EkzIO& pIO, EkzProperty& pProperty, EkzStatus& pStatus)
{
    const int lExpected = pIO.FieldReadI();
    if (lExpected < 1)
        return;
    EkzBinaryBlobTarget lTarget;
    if (!EkzReadBinaryData(pIO, lExpected, lTarget, pStatus))
        return;
    if (lTarget.IsShort())
    {
        EkzReportBinaryDataCorrupted(pStatus);
        return;
    }
    SetAs(pProperty, eEkzBlob, lTarget.GetBlob());
}

// pType is the property's value type.
void ReadValues(EkzIO& pIO, EkzProperty& pProperty, EEkzType pType, bool pUser, EkzStatus& pStatus, bool pVersion6)
{
    const EEkzType lType = pType;
    switch (lType)
    {
    case eEkzChar:
        ReadScalar<signed char>(pIO, pProperty, lType, &EkzIO::FieldReadByte, pUser);
        break;
    case eEkzUChar:
        ReadScalar<unsigned char>(pIO, pProperty, lType, &EkzIO::FieldReadUByte, pUser);
        break;
    case eEkzShort:
        ReadScalar<short>(pIO, pProperty, lType, &EkzIO::FieldReadShort, pUser);
        break;
    case eEkzUShort:
        ReadScalar<unsigned short>(pIO, pProperty, lType, &EkzIO::FieldReadUShort, pUser);
        break;
    case eEkzUInt:
        ReadScalar<unsigned int>(pIO, pProperty, lType, &EkzIO::FieldReadUI, pUser);
        break;
    case eEkzLongLong:
        ReadScalar<long long>(pIO, pProperty, lType, &EkzIO::FieldReadLL, pUser);
        break;
    case eEkzULongLong:
        ReadScalar<unsigned long long>(pIO, pProperty, lType, &EkzIO::FieldReadULL, pUser);
        break;
    case eEkzHalfFloat:
        SetAs(pProperty, lType, EkzHalfFloat(pIO.FieldReadF()));
        if (pUser)
            ReadLimits<double>(pIO, pProperty, eEkzDouble, &EkzIO::FieldReadD);
        break;
    case eEkzBool:
        SetAs(pProperty, lType, pIO.FieldReadB());
        if (pUser)
            ReadLimits<double>(pIO, pProperty, eEkzDouble, &EkzIO::FieldReadD);
        break;
    case eEkzInt:
        ReadScalar<int>(pIO, pProperty, lType, &EkzIO::FieldReadI, pUser);
        break;
    case eEkzFloat:
        SetAs(pProperty, lType, pIO.FieldReadF());
        if (pUser)
            ReadLimits<double>(pIO, pProperty, eEkzDouble, &EkzIO::FieldReadD);
        break;
    case eEkzDouble:
        ReadScalar<double>(pIO, pProperty, lType, &EkzIO::FieldReadD, pUser);
        break;
    case eEkzDouble2:
        ReadDoubles(pIO, pProperty, lType, 2);
        break;
    case eEkzDouble3:
        ReadDoubles(pIO, pProperty, lType, 3);
        break;
    case eEkzDouble4:
        ReadDoubles(pIO, pProperty, lType, 4);
        break;
    case eEkzDouble4x4:
        ReadDoubles(pIO, pProperty, lType, 16);
        break;
    case eEkzEnum:
    case eEkzEnumM:
    {
        const int lValue = pIO.FieldReadI();
        SetAs(pProperty, eEkzInt, lValue);
        if (pUser)
        {
            if (pVersion6)
                ReplaceEnumNames(pIO, pProperty);
            else
                ReadEnumNames(pIO, pProperty);
            // Again, now that the names are there.
            SetAs(pProperty, eEkzInt, lValue);
        }
        break;
    }
    case eEkzString:
        SetAs(pProperty, lType, EkzString(pIO.FieldReadS()));
        break;
    case eEkzTime:
        SetAs(pProperty, lType, pIO.FieldReadT());
        break;
    case eEkzBlob:
    {
        if (pVersion6)
        {
            ReadVersion6Blob(pIO, pProperty, pStatus);
            break;
        }
        EkzBinaryBlobTarget lTarget;
        if (EkzReadBinaryData(pIO, lTarget, pStatus))
        {
            SetAs(pProperty, lType, lTarget.GetBlob());
            // The blob keeps the bytes found; a count beyond them is a damaged record.
            if (lTarget.IsShort())
                EkzReportBinaryDataCorrupted(pStatus);
        }
        break;
    }
    case eEkzDistance:
    {
        const float lValue = pIO.FieldReadF();
        const EkzString lUnit(pIO.FieldReadS());
        SetAs(pProperty, lType, EkzDistance(lValue, lUnit.Buffer()));
        break;
    }
    case eEkzDateTime:
    {
        const EkzString lText(pIO.FieldReadS());
        EkzDateTime lDateTime;
        if (!lText.IsEmpty() && lDateTime.fromString(lText.Buffer()))
            SetAs(pProperty, lType, lDateTime);
        break;
    }
    default:
        break;
    }
}

// The values of a record whose head was found, from the pSize stored bytes of the pCount
// values after it, as ReadValues reads them: the kinds most records hold. False, setting
// nothing, for another kind or values of another form.
bool ReadStoredValues(EkzProperty& pProperty, EEkzType pType, bool pUser, const EkzUInt8* pBytes, size_t pSize,
                      int pCount, bool pSwap)
{
    int lDoubles = 0;
    switch (pType)
    {
    case eEkzDouble2:
        lDoubles = 2;
        break;
    case eEkzDouble3:
        lDoubles = 3;
        break;
    case eEkzDouble4:
        lDoubles = 4;
        break;
    case eEkzDouble4x4:
        lDoubles = 16;
        break;
    case eEkzInt:
    {
        // A user integer may have its limits after it.
        if (pUser || pCount < 1 || pSize < 5 || pBytes[0] != 'I')
            return false;
        SetAs(pProperty, pType, static_cast<int>(static_cast<EkzUInt32>(EkzIOValueCursor::Load(pBytes + 1, 4, pSwap))));
        return true;
    }
    default:
        return false;
    }
    double lValues[16] = {};
    if (pCount < lDoubles || !DecodeStoredDoubles(pBytes, pSize, pSwap, lValues, lDoubles))
        return false;
    SetDoubles(pProperty, pType, lValues);
    return true;
}

EkzString ReadName(EkzIO& pIO)
{
    EkzString lName(pIO.FieldReadS());
    if (lName.GetLen() > kMaxNameLength)
        lName = lName.Left(kMaxNameLength);
    return lName;
}

// A reference value is its source objects, which a value comparison never finds equal.
bool SameValue(const EkzProperty& pProperty, const EkzProperty& pOther)
{
    if (pProperty.GetPropertyDataType().GetType() != eEkzReference)
        return pProperty.CompareValue(pOther);
    const int lCount = pProperty.GetSrcObjectCount();
    if (pOther.GetPropertyDataType().GetType() != eEkzReference || pOther.GetSrcObjectCount() != lCount)
        return false;
    for (int i = 0; i < lCount; ++i)
        if (pProperty.GetSrcObject(i) != pOther.GetSrcObject(i))
            return false;
    return true;
}

// The flags a record sets one by one.
const int kRecordFlags = Flags::eAnimatable | Flags::eUserDefined | Flags::eAnimated | Flags::eHidden;

// Whether setting the bits of pMask as pRead has them would leave the property as it is: it has
// no entry of its own but inherits one whose merged flags (pCurrent) already have those bits,
// and its page keeps no bindings for a change to drop. Most records of a new object are so.
// pNearest, when given, is the entry nearest the property's page and pNearestIn the page
// holding it, as found since the page last changed.
bool InheritsFlags(const EkzProperty& pProperty, int pCurrent, int pRead, int pMask,
                   const EkzPropertyEntry* pNearest = nullptr, const EkzPropertyPage* pNearestIn = nullptr)
{
    if (((pCurrent ^ pRead) & pMask) != 0)
        return false;
    const EkzPropertyHandle& lHandle = pProperty.GetPropertyHandle();
    const EkzPropertyPage* lPage = lHandle.GetPage();
    if (!lPage || !lPage->GetInstanceOf() || lPage->GetBindings())
        return false;
    if (pNearest)
        return pNearestIn && pNearestIn != lPage;
    EkzPropertyPage* lHolder = nullptr;
    return lPage->GetPropertyEntry(lHandle.GetId(), &lHolder) && lHolder && lHolder != lPage;
}

void SetMemberBits(EkzProperty& pProperty, int pCurrent, int pRead, int pMask)
{
    if ((pCurrent & pMask) == (pRead & pMask))
        return;
    pProperty.ModifyFlag(static_cast<Flags::EFlags>(pMask), false);
    if (pRead & pMask)
        pProperty.ModifyFlag(static_cast<Flags::EFlags>(pRead & pMask), true);
}
// A text of a record, copied into mText (cut to the longest name expected): the next text read
// replaces the one the field layer handed out.
struct RecordText
{
    char mText[kMaxNameLength + 1];

    const char* Read(EkzIO& pIO)
    {
        const char* lText = pIO.FieldReadS();
        size_t lLength = 0;
        while (lLength < kMaxNameLength && lText[lLength])
            ++lLength;
        std::memcpy(mText, lText, lLength);
        mText[lLength] = '\0';
        return mText;
    }
};

// The data type a record names: its data-type name when that is known, else its type name.
EkzDataType RecordDataType(EkzManager& pManager, const char* pTypeName, const char* pDataTypeName)
{
    EkzDataType lDataType;
    if (*pDataTypeName)
        lDataType = pManager.GetDataTypeFromName(pDataTypeName);
    if (!lDataType.Valid())
        lDataType = pManager.GetDataTypeFromName(pTypeName);
    return lDataType;
}

EkzDataType RecordDataType(EkzManager& pManager, const EkzString& pTypeName, const EkzString& pDataTypeName)
{
    return RecordDataType(pManager, pTypeName.Buffer(), pDataTypeName.Buffer());
}

// The property a record names that the object lacks, below its parent when the name has one,
// flagged imported. A name whose parent is missing makes nothing, or, with pWholeName, one
// property of the whole name below the root.
EkzProperty CreateRecordProperty(EkzObject& pObject, const EkzDataType& pDataType, const EkzString& pName,
                                 bool pWholeName)
{
    EkzProperty lProperty;
    const int lSeparator = pName.ReverseFind(*EkzProperty::sHierarchicalSeparator);
    if (lSeparator >= 0)
    {
        const EkzProperty lParent = pObject.RootProperty.FindHierarchical(pName.Left(lSeparator).Buffer());
        // A child needs a name of its own.
        if (lParent.IsValid() && static_cast<size_t>(lSeparator) + 1 < pName.GetLen())
            lProperty = EkzProperty::Create(lParent, pDataType, pName.Mid(lSeparator + 1).Buffer(), "", false);
        else if (!lParent.IsValid() && pWholeName)
            lProperty = EkzProperty::Create(&pObject, pDataType, pName.Buffer(), "", false);
    }
    else
    {
        lProperty = EkzProperty::Create(&pObject, pDataType, pName.Buffer(), "", false);
    }
    if (lProperty.IsValid())
        lProperty.ModifyFlag(Flags::eImported, true);
    return lProperty;
}
} // namespace

char EkzGetCharFromFlags(int pMembers)
{
    if (pMembers >= 1 && pMembers <= 9)
        return static_cast<char>('0' + pMembers);
    if (pMembers >= 10 && pMembers <= 14)
        return static_cast<char>('a' + pMembers - 10);
    return 0;
}

int EkzGetFlagsFromChar(char pChar)
{
    if (pChar >= '1' && pChar <= '9')
        return pChar - '0';
    if (pChar >= 'a' && pChar <= 'e')
        return pChar - 'a' + 10;
    return 15;
}

namespace
{
// The letters into a buffer of at least 8 bytes, terminated; their count.
int FlagLetters(int pFlags, char* pText)
{
    int lLength = 0;
    if (pFlags & Flags::eAnimatable)
    {
        pText[lLength++] = 'A';
        if (pFlags & Flags::eAnimated)
            pText[lLength++] = '+';
    }
    if (pFlags & Flags::eUserDefined)
        pText[lLength++] = 'U';
    if (pFlags & Flags::eHidden)
        pText[lLength++] = 'H';
    const int lLocked = (pFlags >> kLockedShift) & 15;
    if (lLocked)
    {
        pText[lLength++] = 'L';
        if (const char lDigit = EkzGetCharFromFlags(lLocked))
            pText[lLength++] = lDigit;
    }
    const int lMuted = (pFlags >> kMutedShift) & 15;
    if (lMuted)
    {
        pText[lLength++] = 'M';
        if (const char lDigit = EkzGetCharFromFlags(lMuted))
            pText[lLength++] = lDigit;
    }
    pText[lLength] = 0;
    return lLength;
}
} // namespace

EkzString EkzPropertyFlagLetters(EkzPropertyFlags::EFlags pFlags)
{
    char lText[16];
    const int lLength = FlagLetters(pFlags, lText);
    return EkzString(lText, static_cast<size_t>(lLength));
}

EkzPropertyFlags::EFlags EkzParsePropertyFlagLetters(const char* pLetters)
{
    int lFlags = 0;
    for (const char* lAt = pLetters ? pLetters : ""; *lAt; ++lAt)
    {
        switch (*lAt)
        {
        case 'A':
            lFlags |= Flags::eAnimatable;
            break;
        case '+':
            lFlags |= Flags::eAnimated;
            break;
        case 'U':
            lFlags |= Flags::eUserDefined;
            break;
        case 'H':
            lFlags |= Flags::eHidden;
            break;
        case 'L':
        case 'M':
        {
            const int lShift = *lAt == 'L' ? kLockedShift : kMutedShift;
            const int lMembers = EkzGetFlagsFromChar(lAt[1]);
            // All four members have no digit: what follows is a letter of its own.
            if (lMembers != 15)
                ++lAt;
            lFlags |= lMembers << lShift;
            break;
        }
        default:
            break;
        }
    }
    return static_cast<EkzPropertyFlags::EFlags>(lFlags);
}

void EkzWritePropertyRecord(EkzIO& pIO, const EkzProperty& pProperty)
{
    if (!pProperty.IsValid())
        return;
    const EkzPropertyFlags::EFlags lFlags = pProperty.GetFlags();
    if (lFlags & Flags::eNotSavable)
        return;
    const EkzPropertyHandle& lHandle = pProperty.GetPropertyHandle();
    const EkzDataType lDataType = pProperty.GetPropertyDataType();
    const char* lDataTypeName = lDataType.GetName();
    const char* lTypeName =
        (lFlags & Flags::eAnimatable) ? lDataTypeName : EkzGetDataTypeNameForIO(lDataType);
    pIO.FieldWriteBegin("P");
    // A child of the root is named by its own name: no text to build.
    const EkzPropertyHandle lParent = lHandle.GetParent();
    if (!lParent.Valid() || lParent.IsRoot())
        pIO.FieldWriteS(lHandle.GetName());
    else
        pIO.FieldWriteS(pProperty.GetHierarchicalName());
    pIO.FieldWriteS(lTypeName);
    pIO.FieldWriteS(strcasecmp(lDataTypeName, lTypeName) != 0 ? lDataTypeName : "");
    char lLetters[16];
    FlagLetters(lFlags, lLetters);
    pIO.FieldWriteS(lLetters);
    WriteValues(pIO, pProperty, lFlags, lDataType.GetType());
    pIO.FieldWriteEnd();
}

namespace
{
// Opens the block before the first record.
void WriteRecordInBlock(EkzIO& pIO, const EkzProperty& pProperty, int& pWritten)
{
    if (pWritten == 0)
    {
        pIO.FieldWriteBegin("Properties70");
        pIO.FieldWriteBlockBegin();
    }
    EkzWritePropertyRecord(pIO, pProperty);
    ++pWritten;
}

// Objects of a class hold most properties as their class does: an entry of the object's own
// page is the only place where a value differs from the default or a connection is held.
// The flags of a property the page holds nothing of: its class's, the same for every object of
// the class.
int InheritedFlags(EkzPropertyPage& pPage, int pId, std::vector<int>* pCache)
{
    if (!pCache || pId < 0 || pId > (1 << 20))
        return pPage.GetFlags(pId);
    if (static_cast<size_t>(pId) >= pCache->size())
        pCache->resize(static_cast<size_t>(pId) + 1, -1);
    int& lFlags = (*pCache)[static_cast<size_t>(pId)];
    if (lFlags == -1)
        lFlags = pPage.GetFlags(pId);
    return lFlags;
}

// The walk over the ids of the page and the pages above it, in id order. With the ids of the
// pages above listed once for their class, only the page's own entries are looked up.
class ChainWalk
{
public:
    ChainWalk(const EkzPropertyPage& pPage, const EkzPropertyBlockWriter::ClassIds* pClass)
        : mPage(pPage), mClass(pClass)
    {
        if (mClass)
            mOwnId = mPage.GetNextLocalIdAndEntry(0, &mOwnEntry);
    }

    // The next id, -1 at the end; pTop is its entry farthest up the chain, pOwn the page's own
    // entry or null.
    int Next(EkzPropertyEntry*& pTop, EkzPropertyEntry*& pOwn)
    {
        if (!mClass)
        {
            mId = mPage.GetMinimumPropertyIdAndEntry(mId, &pTop);
            EkzPropertyPage* lHolder = nullptr;
            EkzPropertyEntry* lEntry = mId != -1 ? mPage.GetPropertyEntry(mId, &lHolder) : nullptr;
            pOwn = lEntry && lHolder == &mPage ? lEntry : nullptr;
            return mId;
        }
        const int lClassId = mAt < mClass->mIds.size() ? mClass->mIds[mAt] : -1;
        if (lClassId == -1 && mOwnId == -1)
            return -1;
        const int lId = lClassId == -1 ? mOwnId : (mOwnId == -1 ? lClassId : std::min(lClassId, mOwnId));
        pOwn = nullptr;
        if (lId == mOwnId)
        {
            pOwn = mOwnEntry;
            pTop = mOwnEntry;
            mOwnId = mPage.GetNextLocalIdAndEntry(mOwnId, &mOwnEntry);
        }
        // On a tie the page farther up wins.
        if (lId == lClassId)
            pTop = mClass->mEntries[mAt++];
        return lId;
    }

private:
    const EkzPropertyPage& mPage;
    const EkzPropertyBlockWriter::ClassIds* mClass;
    int mId = 0;
    size_t mAt = 0;
    int mOwnId = -1;
    EkzPropertyEntry* mOwnEntry = nullptr;
};

void WriteChangedProperties(EkzIO& pIO, EkzPropertyPage& pPage, std::vector<int>* pConnected, int& pWritten,
                            std::vector<int>* pInherited, const EkzPropertyBlockWriter::ClassIds* pClassIds)
{
    ChainWalk lWalk(pPage, pClassIds);
    EkzPropertyEntry* lNext = nullptr;
    EkzPropertyEntry* lOwnEntry = nullptr;
    for (int lId = lWalk.Next(lNext, lOwnEntry); lId != -1; lId = lWalk.Next(lNext, lOwnEntry))
    {
        if (!lNext || lNext->GetParentId() == -1)
            continue;
        const EkzPropertyEntry* lEntry = lOwnEntry;
        const bool lOwn = lEntry != nullptr;
        if (pConnected && lOwn && lEntry->GetConnect())
            pConnected->push_back(lId);
        const int lFlags = lOwn ? pPage.GetFlags(lId) : InheritedFlags(pPage, lId, pInherited);
        if (lFlags & Flags::eNotSavable)
            continue;
        if (!(lOwn && lEntry->GetValue()) && (lFlags & (Flags::eLockedAll | Flags::eMutedAll)) == 0)
            continue;
        WriteRecordInBlock(pIO, EkzProperty(EkzPropertyHandle(&pPage, lId)), pWritten);
    }
}

const EkzPropertyBlockWriter::ClassIds* ClassIdsOf(const EkzPropertyPage& pClass, IdsByClass* pCache)
{
    if (!pCache)
        return nullptr;
    auto lFound = pCache->find(&pClass);
    if (lFound != pCache->end())
        return &lFound->second;
    EkzPropertyBlockWriter::ClassIds& lIds = (*pCache)[&pClass];
    EkzPropertyEntry* lEntry = nullptr;
    for (int lId = pClass.GetMinimumPropertyIdAndEntry(0, &lEntry); lId != -1;
         lId = pClass.GetMinimumPropertyIdAndEntry(lId, &lEntry))
    {
        lIds.mIds.push_back(lId);
        lIds.mEntries.push_back(lEntry);
    }
    return &lIds;
}

// The walk of an object's block, for both record forms: pVisit gets every property in
// depth-first order but those not savable, those whose value equals the same-named property of
// the object referred to, and, with pOmitDefaults, those holding their default value unless
// pKeepDefault says the record carries more than the value.
template <typename KeepDefault, typename Visit>
void WalkBlockProperties(EkzObject& pObject, bool pOmitDefaults, std::vector<int>* pConnected,
                         KeepDefault pKeepDefault, Visit pVisit)
{
    const EkzObject* lReferenced = pObject.GetReferenceTo();
    const EkzProperty& lRoot = pObject.RootProperty;
    for (EkzProperty lProperty = lRoot.GetFirstDescendent(); lProperty.IsValid();
         lProperty = lRoot.GetNextDescendent(lProperty))
    {
        if (pConnected && lProperty.GetPropertyHandle().GetSrcCount(nullptr) > 0)
            pConnected->push_back(lProperty.GetPropertyHandle().GetId());
        const EkzPropertyFlags::EFlags lFlags = lProperty.GetFlags();
        if (lFlags & Flags::eNotSavable)
            continue;
        if (lReferenced)
        {
            const EkzProperty lOther =
                lReferenced->RootProperty.FindHierarchical(lProperty.GetHierarchicalName().Buffer());
            if (lOther.IsValid() && SameValue(lProperty, lOther))
                continue;
        }
        if (pOmitDefaults && !pKeepDefault(lProperty, lFlags) && EkzProperty::HasDefaultValue(lProperty))
            continue;
        pVisit(lProperty);
    }
}

int WriteBlock(EkzIO& pIO, EkzObject& pObject, bool pOmitDefaults, std::vector<int>* pConnected,
               FlagsByClass* pInherited, IdsByClass* pClassIds)
{
    EkzObject* lReferenced = pObject.GetReferenceTo();
    const EkzProperty& lRoot = pObject.RootProperty;
    EkzPropertyPage* lPage = lRoot.GetPropertyHandle().GetPage();
    int lWritten = 0;
    if (pOmitDefaults && !lReferenced && lPage)
    {
        // Objects whose page stands on nothing else share nothing to learn.
        const EkzPropertyPage* lClass = lPage->GetInstanceOf();
        std::vector<int>* lInherited = pInherited && lClass ? &(*pInherited)[lClass] : nullptr;
        WriteChangedProperties(pIO, *lPage, pConnected, lWritten, lInherited,
                               lClass ? ClassIdsOf(*lClass, pClassIds) : nullptr);
    }
    else
    {
        // Locked or muted members travel in the letters only: such a property stays.
        WalkBlockProperties(
            pObject, pOmitDefaults, pConnected,
            [](const EkzProperty&, EkzPropertyFlags::EFlags pFlags)
            { return (pFlags & (Flags::eLockedAll | Flags::eMutedAll)) != 0; },
            [&](const EkzProperty& pProperty) { WriteRecordInBlock(pIO, pProperty, lWritten); });
    }
    if (lWritten > 0)
    {
        pIO.FieldWriteBlockEnd();
        pIO.FieldWriteEnd();
    }
    return lWritten;
}
} // namespace

int EkzWritePropertyBlock(EkzIO& pIO, EkzObject& pObject, bool pOmitDefaults, std::vector<int>* pConnected)
{
    return WriteBlock(pIO, pObject, pOmitDefaults, pConnected, nullptr, nullptr);
}

int EkzPropertyBlockWriter::Write(EkzObject& pObject, bool pOmitDefaults, std::vector<int>* pConnected)
{
    return WriteBlock(mIO, pObject, pOmitDefaults, pConnected, &mInheritedFlags, &mClassIds);
}

EkzPropertyBatch::EkzPropertyBatch(EkzProperty& pProperty) : mProperty(pProperty)
{
    mProperty.BeginCreateOrFindProperty();
}

EkzPropertyBatch::~EkzPropertyBatch()
{
    mProperty.EndCreateOrFindProperty();
}

EkzPropertyRecordReader::EkzPropertyRecordReader(EkzIO& pIO, EkzManager& pManager, EkzStatus& pStatus)
    : mIO(pIO), mManager(pManager), mStatus(pStatus), mProgress(nullptr), mProgressPaused(false),
      mValuesRead(nullptr)
{
}

bool EkzPropertyRecordReader::ReadPropertiesAndFlags(EkzObject& pObject)
{
    if (mProgress && !mProgressPaused)
        mProgress->Update(1.0f, pObject.GetName());
    return ReadProperties(pObject);
}

bool EkzPropertyRecordReader::ReadProperties(EkzObject& pObject)
{
    const int lBlockField = mBlockField;
    mBlockField = kBlockFieldUnknown;
    if (lBlockField != kBlockFieldUnknown ? !mIO.FieldReadBeginNext(lBlockField)
                                          : !mIO.FieldReadBegin("Properties70"))
        return true;
    if (!mIO.FieldReadBlockBegin())
    {
        mIO.FieldReadEnd();
        return true;
    }
    // Found once: reading the records changes no field of the level. The records are read
    // until no occurrence is left, as many as the field has. A block of records only, as most
    // are, has the field for its only one.
    const char* lOnly = mIO.FieldGetCount() == 1 ? mIO.FieldGetName(0) : nullptr;
    const int lField = lOnly && lOnly[0] == 'P' && lOnly[1] == '\0' ? 0 : mIO.FieldGetIndex("P");
    {
        // The first record that looks a name up opens the object's name index; records that
        // find their member by its id need none. Closed here, also when a record throws.
        struct CloseIndex
        {
            EkzPropertyRecordReader& mReader;
            EkzObject& mObject;
            ~CloseIndex()
            {
                if (mReader.mIndexOpen)
                {
                    mReader.mIndexOpen = false;
                    mObject.RootProperty.EndCreateOrFindProperty();
                }
            }
        } lClose{*this, pObject};
        for (int i = 0; mIO.FieldReadBegin(lField, i); ++i)
        {
            ReadRecord(pObject, i);
            mIO.FieldReadEnd();
        }
    }
    mIO.FieldReadBlockEnd();
    mIO.FieldReadEnd();
    return true;
}

EkzDataType EkzRecordTypeTable::Find(EkzManager& pManager, const char* pTypeName, const char* pDataTypeName)
{
    const size_t lTypeLength = std::strlen(pTypeName);
    const size_t lDataTypeLength = std::strlen(pDataTypeName);
    if (lTypeLength >= kNameRoom || lDataTypeLength >= kNameRoom)
        return RecordDataType(pManager, pTypeName, pDataTypeName);
    if (mManager != &pManager)
    {
        std::fill(std::begin(mUsed), std::end(mUsed), false);
        mManager = &pManager;
    }
    EkzUInt32 lHash = 2166136261u;
    for (const char* lText : {pTypeName, pDataTypeName})
    {
        for (const char* c = lText; *c; ++c)
            lHash = (lHash ^ static_cast<unsigned char>(*c)) * 16777619u;
        lHash = (lHash ^ 0xffu) * 16777619u;
    }
    const int lIndex = static_cast<int>(lHash % kSlots);
    Slot& lSlot = mSlots[lIndex];
    if (mUsed[lIndex] && std::strcmp(lSlot.mTypeName, pTypeName) == 0 &&
        std::strcmp(lSlot.mDataTypeName, pDataTypeName) == 0)
        return lSlot.mDataType;
    const EkzDataType lDataType = RecordDataType(pManager, pTypeName, pDataTypeName);
    if (lDataType.Valid())
    {
        std::memcpy(lSlot.mTypeName, pTypeName, lTypeLength + 1);
        std::memcpy(lSlot.mDataTypeName, pDataTypeName, lDataTypeLength + 1);
        lSlot.mDataType = lDataType;
        mUsed[lIndex] = true;
    }
    return lDataType;
}

bool EkzRecordTypeTable::FindHead(EkzManager& pManager, bool pByteSwap, int pIndex, const EkzUInt8* pBytes,
                                  size_t pSize, Head& pHead, size_t& pHeadSize) const
{
    // Each stored value tells its own size: bytes that start as a kept head does start with
    // the same four values.
    const HeadSlot& lSlot = mHeads[static_cast<unsigned int>(pIndex) % kHeads];
    if (lSlot.mManager != &pManager || lSlot.mByteSwap != pByteSwap || lSlot.mSize == 0 || lSlot.mSize > pSize ||
        std::memcmp(lSlot.mBytes, pBytes, lSlot.mSize) != 0)
        return false;
    pHeadSize = lSlot.mSize;
    pHead.mName = lSlot.mName;
    pHead.mDataType = lSlot.mDataType;
    pHead.mFlags = lSlot.mFlags;
    pHead.mValued = lSlot.mValued;
    return true;
}

void EkzRecordTypeTable::KeepHead(EkzManager& pManager, bool pByteSwap, int pIndex, const EkzUInt8* pBytes,
                                  size_t pSize, const Head& pHead)
{
    const size_t lNameLength = std::strlen(pHead.mName);
    if (pSize == 0 || pSize > kHeadBytes || lNameLength >= kHeadNameRoom)
        return;
    HeadSlot& lSlot = mHeads[static_cast<unsigned int>(pIndex) % kHeads];
    lSlot.mManager = &pManager;
    lSlot.mByteSwap = pByteSwap;
    lSlot.mSize = pSize;
    std::memcpy(lSlot.mBytes, pBytes, pSize);
    std::memcpy(lSlot.mName, pHead.mName, lNameLength + 1);
    lSlot.mDataType = pHead.mDataType;
    lSlot.mFlags = pHead.mFlags;
    lSlot.mValued = pHead.mValued;
    lSlot.mClass = nullptr;
}

bool EkzRecordTypeTable::FindMember(int pIndex, const EkzPropertyPage* pClass, int& pId, EEkzType& pType) const
{
    const HeadSlot& lSlot = mHeads[static_cast<unsigned int>(pIndex) % kHeads];
    if (!pClass || lSlot.mClass != pClass)
        return false;
    pId = lSlot.mId;
    pType = lSlot.mType;
    return true;
}

void EkzRecordTypeTable::KeepMember(int pIndex, const EkzPropertyPage* pClass, int pId, EEkzType pType)
{
    HeadSlot& lSlot = mHeads[static_cast<unsigned int>(pIndex) % kHeads];
    lSlot.mClass = pClass;
    lSlot.mId = pId;
    lSlot.mType = pType;
}

void EkzPropertyRecordReader::ReadRecord(EkzObject& pObject, int pIndex)
{
    // The head as stored: the same bytes read as the same texts, the same type and flags. The
    // values after it are taken from the same bytes.
    const int kHeadValues = 4;
    const EkzUInt8* lBytes = nullptr;
    size_t lSize = 0;
    int lCount = 0;
    bool lSwap = false;
    const bool lStored =
        mTypes && mIO.FieldPeekRemainingBytes(lCount, lBytes, lSize, lSwap) && lCount >= kHeadValues;
    EkzRecordTypeTable::Head lHead;
    // Copied on the stack: a record's texts need no block of their own.
    RecordText lNameText;
    size_t lHeadSize = 0;
    const bool lHeadFound = lStored && mTypes->FindHead(mManager, lSwap, pIndex, lBytes, lSize, lHead, lHeadSize);
    if (!lHeadFound)
    {
        const EkzUInt8* lHeadBytes = nullptr;
        const bool lKeep = lStored && mIO.FieldPeekValueBytes(kHeadValues, lHeadBytes, lHeadSize, lSwap);
        RecordText lTypeNameText, lDataTypeNameText;
        lHead.mName = lNameText.Read(mIO);
        const char* lTypeName = lTypeNameText.Read(mIO);
        const char* lDataTypeName = lDataTypeNameText.Read(mIO);
        lHead.mFlags = EkzParsePropertyFlagLetters(mIO.FieldReadS());
        lHead.mDataType = mTypes ? mTypes->Find(mManager, lTypeName, lDataTypeName)
                                 : RecordDataType(mManager, lTypeName, lDataTypeName);
        lHead.mValued = lHead.mDataType != EkzEventDT && lHead.mDataType != EkzActionDT &&
                        lHead.mDataType != EkzCompoundDT;
        if (lKeep)
            mTypes->KeepHead(mManager, lSwap, pIndex, lHeadBytes, lHeadSize, lHead);
    }
    const char* lName = lHead.mName;
    const int lRead = lHead.mFlags;
    const EkzDataType& lDataType = lHead.mDataType;
    if (!lDataType.Valid() || !*lName)
        return;

    // A head found names what it named on the last object of the class: a property of the
    // class, which the name finds before any of the object's own.
    EkzPropertyPage* lPage = pObject.RootProperty.GetPropertyHandle().GetPage();
    const EkzPropertyPage* lClass = lHeadFound && lPage ? lPage->GetInstanceOf() : nullptr;
    EkzProperty lProperty;
    EEkzType lType = eEkzUndefined;
    int lMemberId = -1;
    // The member's entry nearest the object's page names it when it holds its description; the
    // flags' check below asks for the same entry.
    const EkzPropertyEntry* lNearest = nullptr;
    EkzPropertyPage* lNearestIn = nullptr;
    if (lClass && mTypes->FindMember(pIndex, lClass, lMemberId, lType))
    {
        const EkzPropertyHandle lMember(lPage, lMemberId);
        const EkzPropertyEntry* lEntry = lPage->GetPropertyEntry(lMemberId, &lNearestIn);
        const EkzPropertyInfo* lInfo = lEntry ? lEntry->GetInfo() : nullptr;
        if (std::strcmp(lInfo ? lInfo->GetName() : lMember.GetName(), lName) == 0)
        {
            lProperty = EkzProperty(lMember);
            lNearest = lEntry;
        }
    }
    if (!lProperty.IsValid())
    {
        if (!mIndexOpen)
        {
            pObject.RootProperty.BeginCreateOrFindProperty();
            mIndexOpen = true;
        }
        lProperty = pObject.RootProperty.FindHierarchical(lName);
        if (!lProperty.IsValid())
            lProperty = CreateRecordProperty(pObject, lDataType, EkzString(lName), false);
        if (!lProperty.IsValid())
            return;
        lType = lProperty.GetPropertyDataType().GetType();
        const int lId = lProperty.GetPropertyHandle().GetId();
        if (lClass && lProperty.GetPropertyHandle().GetPage() == lPage && lClass->GetPropertyEntry(lId))
            mTypes->KeepMember(pIndex, lClass, lId, lType);
    }
    if (mValuesRead)
        mValuesRead->push_back(lProperty.GetPropertyHandle().GetId());

    // The pages below the nearest entry's hold none of the member: its flags fold from there.
    const int lCurrent = !lNearest                      ? lProperty.GetFlags()
                         : lNearestIn->GetInstanceOf() ? lNearestIn->GetFlags(lMemberId)
                                                       : lNearest->GetFlags()->GetFlags();
    if (!InheritsFlags(lProperty, lCurrent, lRead, kRecordFlags, lNearest, lNearestIn))
        for (Flags::EFlags lFlag : {Flags::eAnimatable, Flags::eUserDefined, Flags::eAnimated, Flags::eHidden})
            lProperty.ModifyFlag(lFlag, (lRead & lFlag) != 0);
    SetMemberBits(lProperty, lCurrent, lRead, Flags::eLockedAll);
    SetMemberBits(lProperty, lCurrent, lRead, Flags::eMutedAll);

    if (!lHead.mValued)
        return;
    const bool lUser = (lRead & Flags::eUserDefined) != 0;
    if (lHeadFound)
    {
        if (ReadStoredValues(lProperty, lType, lUser, lBytes + lHeadSize, lSize - lHeadSize, lCount - kHeadValues,
                             lSwap))
            return;
        mIO.FieldSkipValues(kHeadValues);
    }
    ReadValues(mIO, lProperty, lType, lUser, mStatus, false);
}

// ---------------------------------------------------------------------------------------------
// Version-6 records

Ekz6PropertyRecordReader::Ekz6PropertyRecordReader(EkzIO& pIO, EkzManager& pManager, EkzStatus& pStatus)
    : mIO(pIO), mManager(pManager), mStatus(pStatus), mProgress(nullptr), mProgressPaused(false)
{
}

bool Ekz6PropertyRecordReader::ReadPropertiesAndFlags(EkzObject& pObject, bool pAttributeRecords)
{
    if (mProgress && !mProgressPaused)
        mProgress->Update(1.0f, pObject.GetName());
    return ReadProperties(pObject, pAttributeRecords);
}

bool Ekz6PropertyRecordReader::ReadProperties(EkzObject& pObject, bool pAttributeRecords)
{
    bool lWithDataTypeName = true;
    if (!mIO.FieldReadBegin("Properties70"))
    {
        if (!mIO.FieldReadBegin("Properties60"))
            return false;
        lWithDataTypeName = false;
    }
    if (mIO.FieldReadBlockBegin())
    {
        const int lCount = mIO.FieldGetInstanceCount("Property");
        // A node's record may name what its attribute holds.
        EkzObject* lNodeAttribute =
            pObject.Is<EkzNode>() ? static_cast<EkzNode&>(pObject).GetNodeAttribute() : nullptr;
        {
            EkzPropertyBatch lBatch(pObject.RootProperty);
            for (int i = 0; i < lCount; ++i)
            {
                if (!mIO.FieldReadBegin("Property", i))
                    break;
                ReadRecord(pObject, lNodeAttribute, lWithDataTypeName, pAttributeRecords);
                mIO.FieldReadEnd();
            }
        }
        mIO.FieldReadBlockEnd();
    }
    mIO.FieldReadEnd();
    return true;
}

void Ekz6PropertyRecordReader::ReadRecord(EkzObject& pObject, EkzObject* pNodeAttribute, bool pWithDataTypeName,
                                          bool pAttributeRecords)
{
    EkzObject* lNodeAttribute = pNodeAttribute;
    const EkzString lName = ReadName(mIO);
    const EkzString lTypeName = ReadName(mIO);
    const EkzString lDataTypeName(pWithDataTypeName ? mIO.FieldReadS() : "");
    const char* lLetters = mIO.FieldReadS();
    const bool lAttribute = std::strchr(lLetters, 'N') != nullptr;
    int lRead = 0;
    const struct
    {
        char mLetter;
        Flags::EFlags mFlag;
    } kLetters[] = {{'A', Flags::eAnimatable}, {'U', Flags::eUserDefined}, {'+', Flags::eAnimated},
                    {'H', Flags::eHidden}};
    for (const auto& lLetter : kLetters)
    {
        if (std::strchr(lLetters, lLetter.mLetter))
            lRead |= lLetter.mFlag;
    }
    if (lAttribute && !pAttributeRecords)
        return;
    const EkzDataType lDataType = RecordDataType(mManager, lTypeName, lDataTypeName);
    if (!lDataType.Valid() || lName.IsEmpty())
        return;

    EkzObject* lTarget = lAttribute && lNodeAttribute ? lNodeAttribute : &pObject;
    EkzProperty lProperty = lTarget->RootProperty.FindHierarchical(lName.Buffer());
    if (!lProperty.IsValid() && !lAttribute && lNodeAttribute)
    {
        lProperty = lNodeAttribute->RootProperty.FindHierarchical(lName.Buffer());
        if (lProperty.IsValid())
            lTarget = lNodeAttribute;
    }
    if (!lProperty.IsValid())
        lProperty = CreateRecordProperty(*lTarget, lDataType, lName, true);
    if (!lProperty.IsValid())
        return;

    for (const auto& lLetter : kLetters)
    {
        const bool lSet = (lRead & lLetter.mFlag) != 0;
        if (lProperty.GetFlag(lLetter.mFlag) != lSet)
            lProperty.ModifyFlag(lLetter.mFlag, lSet);
    }
    if (lDataType.Is(EkzEventDT) || lDataType.Is(EkzActionDT) || lDataType.Is(EkzCompoundDT))
        return;
    ReadValues(mIO, lProperty, lProperty.GetPropertyDataType().GetType(), (lRead & Flags::eUserDefined) != 0,
               mStatus, true);
}

// ---------------------------------------------------------------------------------------------
// Version-6 records, written

namespace
{
// The type name of a record whose property is not animatable. A boolean of a data type the
// table does not name would get the action type's name, whose value no reader takes.
const char* Ekz6TypeName(const EkzDataType& pDataType)
{
    const char* lName = EkzGetDataTypeNameForIO(pDataType);
    if (pDataType.GetType() == eEkzBool && pDataType != EkzActionDT && std::strcmp(lName, "Action") == 0)
        return "bool";
    return lName;
}

// The letters a version-6 record carries, the flags they stand for.
const int kEkz6LetterFlags =
    EkzPropertyFlags::eAnimatable | EkzPropertyFlags::eAnimated | EkzPropertyFlags::eUserDefined | EkzPropertyFlags::eHidden;

// A property whose letters differ from its class's keeps its record even at its default value.
bool Ekz6LettersChanged(const EkzProperty& pProperty, EkzPropertyFlags::EFlags)
{
    for (int lFlag : {Flags::eAnimatable, Flags::eAnimated, Flags::eUserDefined, Flags::eHidden})
        if (pProperty.ModifiedFlag(static_cast<Flags::EFlags>(lFlag)))
            return true;
    return false;
}
} // namespace

void Ekz6WritePropertyRecord(EkzIO& pIO, const EkzProperty& pProperty, bool pProperties70, bool pAttribute)
{
    if (!pProperty.IsValid())
        return;
    const EkzPropertyFlags::EFlags lFlags = pProperty.GetFlags();
    if (lFlags & Flags::eNotSavable)
        return;
    const EkzDataType lDataType = pProperty.GetPropertyDataType();
    const char* lDataTypeName = lDataType.GetName();
    const char* lTypeName = (lFlags & Flags::eAnimatable) ? lDataTypeName : Ekz6TypeName(lDataType);
    pIO.FieldWriteBegin("Property");
    // A child of the root is named by its own name: no text to build.
    const EkzPropertyHandle& lHandle = pProperty.GetPropertyHandle();
    const EkzPropertyHandle lParent = lHandle.GetParent();
    if (!lParent.Valid() || lParent.IsRoot())
        pIO.FieldWriteS(lHandle.GetName());
    else
        pIO.FieldWriteS(pProperty.GetHierarchicalName());
    pIO.FieldWriteS(lTypeName);
    if (pProperties70)
        pIO.FieldWriteS(strcasecmp(lDataTypeName, lTypeName) != 0 ? lDataTypeName : "");
    char lLetters[8];
    int lLength = FlagLetters(lFlags & kEkz6LetterFlags, lLetters);
    if (pAttribute)
        lLetters[lLength++] = 'N';
    lLetters[lLength] = 0;
    pIO.FieldWriteS(lLetters);
    WriteValues(pIO, pProperty, lFlags, lDataType.GetType());
    pIO.FieldWriteEnd();
}

int Ekz6WritePropertyBlock(EkzIO& pIO, EkzObject& pObject, EkzObject* pAttribute, bool pProperties70,
                           bool pOmitDefaults)
{
    pIO.FieldWriteBegin(pProperties70 ? "Properties70" : "Properties60");
    pIO.FieldWriteBlockBegin();
    int lWritten = 0;
    WalkBlockProperties(pObject, pOmitDefaults, nullptr, Ekz6LettersChanged,
                        [&](const EkzProperty& pProperty)
                        {
                            Ekz6WritePropertyRecord(pIO, pProperty, pProperties70, false);
                            ++lWritten;
                        });
    if (pAttribute && pAttribute != &pObject)
        WalkBlockProperties(*pAttribute, pOmitDefaults, nullptr, Ekz6LettersChanged,
                            [&](const EkzProperty& pProperty)
                            {
                                Ekz6WritePropertyRecord(pIO, pProperty, pProperties70, true);
                                ++lWritten;
                            });
    pIO.FieldWriteBlockEnd();
    pIO.FieldWriteEnd();
    return lWritten;
}
