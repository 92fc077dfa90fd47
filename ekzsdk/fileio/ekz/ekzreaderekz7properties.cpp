// The property records of an object's "Properties70" block, read back onto the object.
#include "ekzsdk/fileio/ekz/ekzreaderekz7impl.h"

#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzobject.h"
#include "ekzsdk/fileio/ekzprogress.h"

#include <cstring>

namespace
{
const int kNameLimit = 1022;

EkzString Cut(const char* pText)
{
    const size_t lLength = pText ? std::strlen(pText) : 0;
    return lLength > static_cast<size_t>(kNameLimit) ? EkzString(pText, kNameLimit) : EkzString(pText ? pText : "");
}

// The member digit after "L" or "M": 1 to 9 and a to e; anything else means all four members and
// is a letter of its own.
int MemberBits(const char*& pText)
{
    const char lChar = *pText;
    if (lChar >= '1' && lChar <= '9')
    {
        ++pText;
        return lChar - '0';
    }
    if (lChar >= 'a' && lChar <= 'e')
    {
        ++pText;
        return lChar - 'a' + 10;
    }
    return 15;
}

struct ReadFlags
{
    bool mAnimatable = false;
    bool mAnimated = false;
    bool mUser = false;
    bool mHidden = false;
    int mLocked = 0;
    int mMuted = 0;
};

ReadFlags ParseFlags(const char* pText)
{
    ReadFlags lFlags;
    while (pText && *pText)
    {
        const char lChar = *pText++;
        switch (lChar)
        {
        case 'A':
            lFlags.mAnimatable = true;
            break;
        case '+':
            lFlags.mAnimated = true;
            break;
        case 'U':
            lFlags.mUser = true;
            break;
        case 'H':
            lFlags.mHidden = true;
            break;
        case 'L':
            lFlags.mLocked = MemberBits(pText);
            break;
        case 'M':
            lFlags.mMuted = MemberBits(pText);
            break;
        default:
            break;
        }
    }
    return lFlags;
}

void ApplyFlags(EkzProperty& pProperty, const ReadFlags& pFlags)
{
    pProperty.ModifyFlag(EkzPropertyFlags::eAnimatable, pFlags.mAnimatable);
    pProperty.ModifyFlag(EkzPropertyFlags::eUserDefined, pFlags.mUser);
    pProperty.ModifyFlag(EkzPropertyFlags::eAnimated, pFlags.mAnimated);
    pProperty.ModifyFlag(EkzPropertyFlags::eHidden, pFlags.mHidden);
    const int lFlags = static_cast<int>(pProperty.GetFlags());
    const int lLocked = (lFlags >> 7) & 15;
    const int lMuted = (lFlags >> 11) & 15;
    for (int i = 0; i < 4; ++i)
    {
        if (lLocked != pFlags.mLocked)
            pProperty.ModifyFlag(static_cast<EkzPropertyFlags::EFlags>(1 << (7 + i)), (pFlags.mLocked >> i) & 1);
        if (lMuted != pFlags.mMuted)
            pProperty.ModifyFlag(static_cast<EkzPropertyFlags::EFlags>(1 << (11 + i)), (pFlags.mMuted >> i) & 1);
    }
}

template <typename T> void SetValue(EkzProperty& pProperty, const T& pValue, EEkzType pType)
{
    pProperty.Set(&pValue, pType, true);
}

void ReadValue(EkzIO& pIO, EkzProperty& pProperty, EEkzType pType)
{
    switch (static_cast<int>(pType))
    {
    case eEkzChar:
        SetValue(pProperty, pIO.FieldReadByte(), eEkzChar);
        break;
    case eEkzUChar:
        SetValue(pProperty, pIO.FieldReadUByte(), eEkzUChar);
        break;
    case eEkzShort:
        SetValue(pProperty, pIO.FieldReadShort(), eEkzShort);
        break;
    case eEkzUShort:
        SetValue(pProperty, pIO.FieldReadUShort(), eEkzUShort);
        break;
    case eEkzUInt:
        SetValue(pProperty, pIO.FieldReadUI(), eEkzUInt);
        break;
    case eEkzLongLong:
        SetValue(pProperty, pIO.FieldReadLL(), eEkzLongLong);
        break;
    case eEkzULongLong:
        SetValue(pProperty, pIO.FieldReadULL(), eEkzULongLong);
        break;
    case eEkzHalfFloat:
    case eEkzFloat:
        SetValue(pProperty, pIO.FieldReadF(), eEkzFloat);
        break;
    case eEkzBool:
        SetValue(pProperty, pIO.FieldReadI() != 0, eEkzBool);
        break;
    case eEkzInt:
    case eEkzEnum:
    case -eEkzEnum:
        SetValue(pProperty, pIO.FieldReadI(), eEkzInt);
        break;
    case eEkzDouble:
        SetValue(pProperty, pIO.FieldReadD(), eEkzDouble);
        break;
    case eEkzDouble2:
    {
        EkzDouble2 lValue;
        pIO.FieldReadDn(lValue.mData, 2);
        SetValue(pProperty, lValue, eEkzDouble2);
        break;
    }
    case eEkzDouble3:
    {
        EkzDouble3 lValue;
        pIO.FieldReadDn(lValue.mData, 3);
        SetValue(pProperty, lValue, eEkzDouble3);
        break;
    }
    case eEkzDouble4:
    {
        EkzDouble4 lValue;
        pIO.FieldReadDn(lValue.mData, 4);
        SetValue(pProperty, lValue, eEkzDouble4);
        break;
    }
    case eEkzDouble4x4:
    {
        EkzDouble4x4 lValue;
        for (int i = 0; i < 4; ++i)
            pIO.FieldReadDn(lValue.mData[i].mData, 4);
        SetValue(pProperty, lValue, eEkzDouble4x4);
        break;
    }
    case eEkzString:
        SetValue(pProperty, EkzString(pIO.FieldReadS()), eEkzString);
        break;
    case eEkzTime:
        SetValue(pProperty, pIO.FieldReadT(), eEkzTime);
        break;
    case eEkzDistance:
    {
        const float lValue = pIO.FieldReadF();
        const EkzString lUnit = pIO.FieldReadS();
        SetValue(pProperty, EkzDistance(lValue, lUnit.Buffer()), eEkzDistance);
        break;
    }
    case eEkzDateTime:
    {
        const EkzString lText = pIO.FieldReadS();
        EkzDateTime lValue;
        if (!lText.IsEmpty() && lValue.fromString(lText.Buffer()))
            SetValue(pProperty, lValue, eEkzDateTime);
        break;
    }
    default:
        break;
    }
}

void ReadLimits(EkzIO& pIO, EkzProperty& pProperty, EEkzType pType, int pEnumValue)
{
    switch (static_cast<int>(pType))
    {
    case eEkzChar:
    case eEkzUChar:
    case eEkzShort:
    case eEkzUShort:
    case eEkzUInt:
    case eEkzULongLong:
    case eEkzInt:
    {
        const double lMin = static_cast<double>(pIO.FieldReadLL());
        const double lMax = static_cast<double>(pIO.FieldReadLL());
        pProperty.SetMinLimit(lMin);
        pProperty.SetMaxLimit(lMax);
        break;
    }
    case eEkzHalfFloat:
    case eEkzBool:
    case eEkzFloat:
    case eEkzDouble:
    {
        const double lMin = pIO.FieldReadD();
        const double lMax = pIO.FieldReadD();
        pProperty.SetMinLimit(lMin);
        pProperty.SetMaxLimit(lMax);
        break;
    }
    case eEkzEnum:
    case -eEkzEnum:
    {
        const EkzString lNames = pIO.FieldReadS();
        const int lCount = lNames.GetTokenCount("~");
        for (int i = 0; i < lCount; ++i)
        {
            const EkzString lName = lNames.GetToken(i, "~");
            if (!lName.IsEmpty())
                pProperty.AddEnumValue(lName.Buffer());
        }
        SetValue(pProperty, pEnumValue, eEkzInt);
        break;
    }
    default:
        break;
    }
}
} // namespace

bool EkzReaderEkz7_Impl::ReadPropertiesAndFlags(EkzObject& pObject)
{
    if (mProgress && !mProgressPaused)
        mProgress->Update(1.0f, pObject.GetName());
    return ReadProperties(pObject);
}

bool EkzReaderEkz7_Impl::ReadProperties(EkzObject& pObject)
{
    if (!mEkz || !mEkz->FieldReadBegin("Properties70"))
        return true;
    if (!mEkz->FieldReadBlockBegin())
    {
        mEkz->FieldReadEnd();
        return true;
    }
    const int lCount = mEkz->FieldGetInstanceCount("P");
    EkzProperty& lRoot = pObject.RootProperty;
    lRoot.BeginCreateOrFindProperty();
    for (int i = 0; i < lCount; ++i)
    {
        if (!mEkz->FieldReadBegin("P", i))
            continue;
        const EkzString lName = Cut(mEkz->FieldReadS());
        const EkzString lTypeName = Cut(mEkz->FieldReadS());
        const EkzString lDataTypeName = Cut(mEkz->FieldReadS());
        const ReadFlags lFlags = ParseFlags(EkzString(mEkz->FieldReadS()).Buffer());
        EkzDataType lType;
        if (!lDataTypeName.IsEmpty())
            lType = mManager.GetDataTypeFromName(lDataTypeName.Buffer());
        if (!lType.Valid())
            lType = mManager.GetDataTypeFromName(lTypeName.Buffer());
        if (!lType.Valid() || lName.IsEmpty())
        {
            mEkz->FieldReadEnd();
            continue;
        }
        EkzProperty lProperty = lRoot.FindHierarchical(lName.Buffer(), true);
        if (!lProperty.IsValid())
        {
            const char* lSeparator = std::strrchr(lName.Buffer(), '|');
            if (lSeparator)
            {
                const EkzString lParentName(lName.Buffer(), static_cast<size_t>(lSeparator - lName.Buffer()));
                const EkzProperty lParent = lRoot.FindHierarchical(lParentName.Buffer(), true);
                if (lParent.IsValid())
                    lProperty = EkzProperty::Create(lParent, lType, lSeparator + 1, "", false);
            }
            else
            {
                lProperty = EkzProperty::Create(&pObject, lType, lName.Buffer(), "", false);
            }
            if (lProperty.IsValid())
                lProperty.ModifyFlag(EkzPropertyFlags::eImported, true);
        }
        if (!lProperty.IsValid())
        {
            mEkz->FieldReadEnd();
            continue;
        }
        ApplyFlags(lProperty, lFlags);
        const EkzDataType lOwnType = lProperty.GetPropertyDataType();
        const EEkzType lValueType = lOwnType.GetType();
        int lEnumValue = 0;
        if (!lType.Is(EkzEventDT) && !lType.Is(EkzActionDT) && !lType.Is(EkzCompoundDT))
        {
            if (lValueType == eEkzEnum || static_cast<int>(lValueType) == -eEkzEnum)
            {
                lEnumValue = mEkz->FieldReadI();
                SetValue(lProperty, lEnumValue, eEkzInt);
            }
            else
            {
                ReadValue(*mEkz, lProperty, lValueType);
            }
        }
        if (lFlags.mUser)
            ReadLimits(*mEkz, lProperty, lValueType, lEnumValue);
        mEkz->FieldReadEnd();
    }
    lRoot.EndCreateOrFindProperty();
    mEkz->FieldReadBlockEnd();
    mEkz->FieldReadEnd();
    return true;
}
