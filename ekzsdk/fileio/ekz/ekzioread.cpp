// The native file object's field reader: fields, blocks, values and arrays of the open level.
#include "ekzsdk/fileio/ekz/ekzio.h"

#include "ekzsdk/fileio/ekz/ekziofieldinstance.h"
#include "ekzsdk/fileio/ekz/ekziofieldlist.h"
#include "ekzsdk/fileio/ekz/ekziorecordreader.h"
#include "ekzsdk/fileio/ekz/internal/ekziofieldencoder.h"
#include "ekzsdk/fileio/ekz/internal/ekzioimpl.h"

#include <cstring>

// ---------------------------------------------------------------------------------------------
// Field reading

namespace
{
const char* const kRawChunkBroken = "Error decoding binary data chunk. The file may be corrupted.";

// The element count a binary array value's header announces; 0 when there is no header (an
// ASCII value has none).
EkzUInt32 AnnouncedArrayCount(const EkzIOFieldInstance* pInstance, int pIndex, bool pByteSwap)
{
    const EkzIOFieldInstance::FieldInfo* lInfo = pInstance->GetFieldInfo();
    EkzIOValue lValue;
    if (!lInfo->IsBinary() || !lInfo->DecodeValue(pIndex, pByteSwap, lValue))
        return 0;
    return lValue.mCount;
}

// What a failed array read points at: one zero element of each type.
template <typename T> const T* ZeroElement()
{
    alignas(16) static const T sZero = T();
    return &sZero;
}

// GetReadInstance, inlined where every value read asks for it.
inline EkzIOFieldInstance* ReadInstanceOf(EkzIOFieldList* pLevel)
{
    if (!pLevel)
        return nullptr;
    EkzIOField* lField = pLevel->GetCurrentField();
    return lField ? lField->GetReadCurrent() : nullptr;
}
} // namespace

EkzIOFieldInstance* EkzIO::GetReadInstance() const
{
    return ReadInstanceOf(mCurrentReadLevel);
}

inline int EkzIO::TakeValue(EkzIOFieldInstance*& pInstance)
{
    pInstance = ReadInstanceOf(mCurrentReadLevel);
    if (!pInstance)
        return -1;
    const int lPosition = pInstance->GetValuePosition();
    pInstance->SetValuePosition(lPosition + 1);
    return lPosition;
}

void EkzIO::FieldReadResetPosition()
{
    if (mCurrentReadLevel)
        mCurrentReadLevel->ResetPosition();
}

int EkzIO::FieldGetCount() const
{
    return mCurrentReadLevel ? mCurrentReadLevel->GetFieldCount() : 0;
}

const char* EkzIO::FieldGetName(int pFieldIndex) const
{
    if (!mCurrentReadLevel)
        return "";
    return mCurrentReadLevel->GetFieldName(pFieldIndex);
}

int EkzIO::FieldGetInstanceCount(const char* pFieldName) const
{
    if (!mCurrentReadLevel || !pFieldName)
        return 0;
    EkzIOField* lField = mCurrentReadLevel->FindField(pFieldName);
    return lField ? lField->GetInstanceCount() : 0;
}

int EkzIO::FieldGetIndex(const char* pFieldName) const
{
    int lIndex = -1;
    if (mCurrentReadLevel && pFieldName)
        mCurrentReadLevel->FindField(pFieldName, &lIndex);
    return lIndex;
}

bool EkzIO::FieldReadBegin(const char* pFieldName)
{
    if (!mCurrentReadLevel || !pFieldName)
        return false;
    int lIndex = -1;
    EkzIOField* lField = mCurrentReadLevel->FindField(pFieldName, &lIndex);
    if (!lField)
        return false;
    mCurrentReadLevel->SetCurrentField(lIndex);
    EkzIOFieldInstance* lInstance = lField->GetReadCurrent();
    if (!lInstance)
        return false;
    lInstance->SetValuePosition(0);
    return true;
}

bool EkzIO::FieldReadBegin(const char* pFieldName, int pInstance)
{
    if (!mCurrentReadLevel || !pFieldName)
        return false;
    int lIndex = -1;
    if (!mCurrentReadLevel->FindField(pFieldName, &lIndex))
        return false;
    return FieldReadBegin(lIndex, pInstance);
}

bool EkzIO::FieldReadBegin(int pFieldIndex, int pInstance)
{
    if (!mCurrentReadLevel)
        return false;
    EkzIOField* lField = mCurrentReadLevel->GetField(pFieldIndex);
    if (!lField)
        return false;
    mCurrentReadLevel->SetCurrentField(pFieldIndex);
    if (pInstance < 0 || pInstance >= lField->GetInstanceCount())
        return false;
    lField->SetReadCurrent(pInstance);
    lField->GetReadCurrent()->SetValuePosition(0);
    return true;
}

bool EkzIO::FieldReadBeginNext(int pFieldIndex)
{
    EkzIOField* lField = mCurrentReadLevel ? mCurrentReadLevel->GetField(pFieldIndex) : nullptr;
    if (!lField)
        return false;
    mCurrentReadLevel->SetCurrentField(pFieldIndex);
    EkzIOFieldInstance* lInstance = lField->GetReadCurrent();
    if (!lInstance)
        return false;
    lInstance->SetValuePosition(0);
    return true;
}

void EkzIO::FieldReadEnd()
{
    if (!mCurrentReadLevel)
        return;
    EkzIOField* lField = mCurrentReadLevel->GetCurrentField();
    if (lField)
        lField->IncReadCurrent();
}

int EkzIO::FieldReadGetCount() const
{
    const EkzIOFieldInstance* lInstance = GetReadInstance();
    return lInstance ? lInstance->GetValueCount() : 0;
}

int EkzIO::FieldReadGetRemain() const
{
    const EkzIOFieldInstance* lInstance = ReadInstanceOf(mCurrentReadLevel);
    return lInstance ? lInstance->GetValueCount() - lInstance->GetValuePosition() : 0;
}

bool EkzIO::FieldPeekValueBytes(int pCount, const EkzUInt8*& pBytes, size_t& pSize, bool& pByteSwap) const
{
    const EkzIOFieldInstance* lInstance = ReadInstanceOf(mCurrentReadLevel);
    pByteSwap = IsByteSwapped();
    return lInstance && lInstance->GetValueBytes(lInstance->GetValuePosition(), pCount, pBytes, pSize);
}

bool EkzIO::FieldPeekRemainingBytes(int& pCount, const EkzUInt8*& pBytes, size_t& pSize, bool& pByteSwap) const
{
    const EkzIOFieldInstance* lInstance = ReadInstanceOf(mCurrentReadLevel);
    pByteSwap = IsByteSwapped();
    if (!lInstance)
        return false;
    const int lPosition = lInstance->GetValuePosition();
    pCount = lInstance->GetValueCount() - lPosition;
    return lInstance->GetValueBytes(lPosition, pCount, pBytes, pSize);
}

bool EkzIO::FieldPeekInstanceBytes(int pFieldIndex, int pInstance, int pCount, const EkzUInt8*& pBytes,
                                   size_t& pSize, bool& pByteSwap) const
{
    const EkzIOField* lField = mCurrentReadLevel ? mCurrentReadLevel->GetField(pFieldIndex) : nullptr;
    const EkzIOFieldInstance* lInstance = lField ? lField->GetInstance(pInstance) : nullptr;
    pByteSwap = IsByteSwapped();
    return lInstance && lInstance->GetValueBytes(0, pCount, pBytes, pSize);
}

void EkzIO::FieldSkipValues(int pCount)
{
    EkzIOFieldInstance* lInstance = ReadInstanceOf(mCurrentReadLevel);
    if (lInstance && pCount > 0)
        lInstance->SetValuePosition(lInstance->GetValuePosition() + pCount);
}

char EkzIO::FieldReadGetType() const
{
    const EkzIOFieldInstance* lInstance = GetReadInstance();
    return lInstance ? lInstance->GetValueType(lInstance->GetValuePosition()) : 'S';
}

bool EkzIO::FieldReadIsBlock() const
{
    const EkzIOFieldInstance* lInstance = ReadInstanceOf(mCurrentReadLevel);
    return lInstance && lInstance->GetExtensionPosition() != 0;
}

bool EkzIO::FieldReadBlockBegin()
{
    EkzIOFieldInstance* lInstance = ReadInstanceOf(mCurrentReadLevel);
    if (!lInstance || lInstance->GetExtensionPosition() == 0)
        return false;
    EkzIOFieldList* lChild = mCurrentReadLevel->CreateChildFieldList(lInstance->GetExtensionPosition(),
                                                                     lInstance->GetExtensionEnd());
    if (!lChild)
        return false;
    mCurrentReadLevel = lChild;
    if (lChild->Parse())
        return true;
    mStatus.SetCode(EkzStatus::eInvalidFile, "File is corrupted: '%s'", mFileName.Buffer());
    FieldReadBlockEnd();
    return false;
}

void EkzIO::FieldReadBlockEnd()
{
    if (!mCurrentReadLevel)
        return;
    EkzIOFieldList* lParent = mCurrentReadLevel->GetParentFieldList();
    if (!lParent)
        return;
    lParent->DeleteChildFieldList();
    mCurrentReadLevel = lParent;
}

char EkzIO::FieldReadCH()
{
    EkzIOFieldInstance* lInstance = nullptr;
    const int lIndex = TakeValue(lInstance);
    return lInstance ? lInstance->GetValueCH(lIndex, IsByteSwapped()) : 0;
}

const char* EkzIO::FieldReadC()
{
    EkzIOFieldInstance* lInstance = nullptr;
    const int lIndex = TakeValue(lInstance);
    const char* lText = lInstance ? lInstance->GetValueC(lIndex, IsByteSwapped()) : nullptr;
    return lText ? lText : "";
}

const char* EkzIO::FieldReadS()
{
    return FieldReadC();
}

bool EkzIO::FieldReadB()
{
    return FieldReadI() != 0;
}

#define EKZ_NEXT_READ(Operation, Type, Getter)                                                               \
    Type EkzIO::Operation()                                                                                  \
    {                                                                                                        \
        EkzIOFieldInstance* lInstance = nullptr;                                                             \
        const int lIndex = TakeValue(lInstance);                                                             \
        return lInstance ? lInstance->Getter(lIndex, IsByteSwapped()) : static_cast<Type>(0);                \
    }

EKZ_NEXT_READ(FieldReadI, int, GetValueI)
EKZ_NEXT_READ(FieldReadUI, unsigned int, GetValueUI)
EKZ_NEXT_READ(FieldReadLL, long long, GetValueLL)
EKZ_NEXT_READ(FieldReadULL, unsigned long long, GetValueULL)
EKZ_NEXT_READ(FieldReadShort, short, GetValueShort)
EKZ_NEXT_READ(FieldReadUShort, unsigned short, GetValueUShort)
EKZ_NEXT_READ(FieldReadByte, signed char, GetValueByte)
EKZ_NEXT_READ(FieldReadUByte, unsigned char, GetValueUByte)
EKZ_NEXT_READ(FieldReadF, float, GetValueF)
EKZ_NEXT_READ(FieldReadD, double, GetValueD)

#undef EKZ_NEXT_READ

void EkzIO::FieldReadFn(float* pValues, int pCount)
{
    for (int i = 0; pValues && i < pCount; ++i)
        pValues[i] = FieldReadF();
}

void EkzIO::FieldRead3F(float* pValues)
{
    FieldReadFn(pValues, 3);
}

void EkzIO::FieldRead4F(float* pValues)
{
    FieldReadFn(pValues, 4);
}

void EkzIO::FieldReadDn(double* pValues, int pCount)
{
    for (int i = 0; pValues && i < pCount; ++i)
        pValues[i] = FieldReadD();
}

void EkzIO::FieldRead3D(double* pValues)
{
    FieldReadDn(pValues, 3);
}

void EkzIO::FieldRead4D(double* pValues)
{
    FieldReadDn(pValues, 4);
}

EkzTime EkzIO::FieldReadT()
{
    // Without a current section the version is 0.
    const bool lTicks =
        mEncoder->IsTimeInTicks(FieldReadGetType(), ProjectGetSectionVersion(mCurrentSection));
    EkzTime lTime;
    if (lTicks)
    {
        const long long lValue = FieldReadLL();
        lTime.Set(NeedTCConversion() ? EkzTCFromLegacy(lValue) : lValue);
    }
    else
        lTime.SetSecondDouble(FieldReadD());
    return lTime;
}

EkzTimeSpan EkzIO::FieldReadTS()
{
    const EkzTime lStart = FieldReadT();
    const EkzTime lStop = FieldReadT();
    return EkzTimeSpan(lStart, lStop);
}

const void* EkzIO::FieldReadR(int& pSize)
{
    pSize = 0;
    EkzIOFieldInstance* lInstance = nullptr;
    const int lIndex = TakeValue(lInstance);
    if (!lInstance)
        return nullptr;
    bool lFits = true;
    int lSize = 0;
    const void* lData = lInstance->GetValueR(lIndex, IsByteSwapped(), lSize, lFits);
    if (!lFits)
        mStatus.SetCode(EkzStatus::eFailure, "%s", kRawChunkBroken);
    if (!lData || lSize <= 0)
        return nullptr;
    pSize = lSize;
    return lData;
}

// Named reads: the default when the field or its next occurrence is absent.

#define EKZ_NAMED_READ(Operation, Type)                                                                      \
    Type EkzIO::Operation(const char* pFieldName, Type pDefault)                                             \
    {                                                                                                        \
        if (!FieldReadBegin(pFieldName))                                                                     \
            return pDefault;                                                                                 \
        Type lValue = Operation();                                                                           \
        FieldReadEnd();                                                                                      \
        return lValue;                                                                                       \
    }

EKZ_NAMED_READ(FieldReadCH, char)
EKZ_NAMED_READ(FieldReadC, const char*)
EKZ_NAMED_READ(FieldReadS, const char*)
EKZ_NAMED_READ(FieldReadB, bool)
EKZ_NAMED_READ(FieldReadI, int)
EKZ_NAMED_READ(FieldReadUI, unsigned int)
EKZ_NAMED_READ(FieldReadLL, long long)
EKZ_NAMED_READ(FieldReadULL, unsigned long long)
EKZ_NAMED_READ(FieldReadShort, short)
EKZ_NAMED_READ(FieldReadUShort, unsigned short)
EKZ_NAMED_READ(FieldReadByte, signed char)
EKZ_NAMED_READ(FieldReadUByte, unsigned char)
EKZ_NAMED_READ(FieldReadF, float)
EKZ_NAMED_READ(FieldReadD, double)

#undef EKZ_NAMED_READ

void EkzIO::FieldReadFn(const char* pFieldName, float* pValues, const float* pDefaults, int pCount)
{
    if (!FieldReadBegin(pFieldName))
    {
        if (pDefaults && pValues && pCount > 0)
            std::memcpy(pValues, pDefaults, sizeof(float) * static_cast<size_t>(pCount));
        return;
    }
    FieldReadFn(pValues, pCount);
    FieldReadEnd();
}

void EkzIO::FieldRead3F(const char* pFieldName, float* pValues, const float* pDefaults)
{
    FieldReadFn(pFieldName, pValues, pDefaults, 3);
}

void EkzIO::FieldRead4F(const char* pFieldName, float* pValues, const float* pDefaults)
{
    FieldReadFn(pFieldName, pValues, pDefaults, 4);
}

void EkzIO::FieldReadDn(const char* pFieldName, double* pValues, const double* pDefaults, int pCount)
{
    if (!FieldReadBegin(pFieldName))
    {
        if (pDefaults && pValues && pCount > 0)
            std::memcpy(pValues, pDefaults, sizeof(double) * static_cast<size_t>(pCount));
        return;
    }
    FieldReadDn(pValues, pCount);
    FieldReadEnd();
}

void EkzIO::FieldRead3D(const char* pFieldName, double* pValues, const double* pDefaults)
{
    FieldReadDn(pFieldName, pValues, pDefaults, 3);
}

void EkzIO::FieldRead4D(const char* pFieldName, double* pValues, const double* pDefaults)
{
    FieldReadDn(pFieldName, pValues, pDefaults, 4);
}

EkzTime EkzIO::FieldReadT(const char* pFieldName)
{
    if (!FieldReadBegin(pFieldName))
        return EkzTime();
    const EkzTime lTime = FieldReadT();
    FieldReadEnd();
    return lTime;
}

EkzTimeSpan EkzIO::FieldReadTS(const char* pFieldName)
{
    if (!FieldReadBegin(pFieldName))
        return EkzTimeSpan();
    const EkzTimeSpan lSpan = FieldReadTS();
    FieldReadEnd();
    return lSpan;
}

const void* EkzIO::FieldReadR(const char* pFieldName, int& pSize)
{
    pSize = 0;
    if (!FieldReadBegin(pFieldName))
        return nullptr;
    const void* lData = FieldReadR(pSize);
    FieldReadEnd();
    return lData;
}

// Arrays.

template <typename T>
const T* EkzIO::FieldReadArrayImpl(int& pCount, char pCode,
                                   EkzIOFieldArray<T> (EkzIOFieldInstance::*pGetter)(int, bool,
                                                                                     EkzIOFieldList*))
{
    pCount = 0;
    EkzIOFieldInstance* lInstance = GetReadInstance();
    if (!lInstance)
        return ZeroElement<T>();
    const char lType = lInstance->GetValueType(lInstance->GetValuePosition());
    if (!mEncoder->IsArrayOf(lType, pCode))
        return ZeroElement<T>();
    const int lIndex = TakeValue(lInstance);
    const EkzIOFieldArray<T> lArray = (lInstance->*pGetter)(lIndex, IsByteSwapped(), mCurrentReadLevel);
    if (lArray.mCount <= 0 || !lArray.mValues || reinterpret_cast<std::uintptr_t>(lArray.mValues) % 16 != 0)
    {
        // Elements announced but none to hand out: the array is damaged, the rest is not.
        if (AnnouncedArrayCount(lInstance, lIndex, IsByteSwapped()) > 0)
            mStatus.SetCode(EkzStatus::eInvalidFile, "File is corrupted: '%s'", mFileName.Buffer());
        return ZeroElement<T>();
    }
    pCount = lArray.mCount;
    return lArray.mValues;
}

const signed char* EkzIO::FieldReadArraySBytes(int& pCount)
{
    return FieldReadArrayImpl<signed char>(pCount, InternalImpl::kTypeArrayByte,
                                           &EkzIOFieldInstance::GetValueArraySBytes);
}

const unsigned char* EkzIO::FieldReadArrayBytes(int& pCount)
{
    return FieldReadArrayImpl<unsigned char>(pCount, InternalImpl::kTypeArrayByte,
                                             &EkzIOFieldInstance::GetValueArrayBytes);
}

const bool* EkzIO::FieldReadArrayB(int& pCount)
{
    return FieldReadArrayImpl<bool>(pCount, InternalImpl::kTypeArrayBool,
                                    &EkzIOFieldInstance::GetValueArrayB);
}

const short* EkzIO::FieldReadArrayShort(int& pCount)
{
    return FieldReadArrayImpl<short>(pCount, InternalImpl::kTypeArrayShort,
                                     &EkzIOFieldInstance::GetValueArrayShort);
}

const unsigned short* EkzIO::FieldReadArrayUShort(int& pCount)
{
    return FieldReadArrayImpl<unsigned short>(pCount, InternalImpl::kTypeArrayShort,
                                              &EkzIOFieldInstance::GetValueArrayUShort);
}

const int* EkzIO::FieldReadArrayI(int& pCount)
{
    return FieldReadArrayImpl<int>(pCount, InternalImpl::kTypeArrayInt, &EkzIOFieldInstance::GetValueArrayI);
}

const unsigned int* EkzIO::FieldReadArrayUI(int& pCount)
{
    return FieldReadArrayImpl<unsigned int>(pCount, InternalImpl::kTypeArrayInt,
                                            &EkzIOFieldInstance::GetValueArrayUI);
}

const long long* EkzIO::FieldReadArrayLL(int& pCount)
{
    return FieldReadArrayImpl<long long>(pCount, InternalImpl::kTypeArrayLongLong,
                                         &EkzIOFieldInstance::GetValueArrayLL);
}

const unsigned long long* EkzIO::FieldReadArrayULL(int& pCount)
{
    return FieldReadArrayImpl<unsigned long long>(pCount, InternalImpl::kTypeArrayLongLong,
                                                  &EkzIOFieldInstance::GetValueArrayULL);
}

const float* EkzIO::FieldReadArrayF(int& pCount)
{
    return FieldReadArrayImpl<float>(pCount, InternalImpl::kTypeArrayFloat,
                                     &EkzIOFieldInstance::GetValueArrayF);
}

const double* EkzIO::FieldReadArrayD(int& pCount)
{
    return FieldReadArrayImpl<double>(pCount, InternalImpl::kTypeArrayDouble,
                                      &EkzIOFieldInstance::GetValueArrayD);
}
