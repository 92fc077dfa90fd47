#include "ekzsdk/core/base/ekzstring.h"

#include "ekzsdk/core/arch/ekzalloc.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <strings.h>

// In read-only storage: a stray write through an empty string faults instead of
// changing every empty string at once.
const char gNullString[1] = {0};

namespace
{
// Counts whose signed 32-bit reading is negative are treated as no text at all.
bool IsNegativeCount(size_t pCount) { return static_cast<int32_t>(static_cast<uint32_t>(pCount)) < 0; }

const size_t kIntBufferSize = 20;
const size_t kDoubleBufferSize = 50;

// "%f" text of a value. Large magnitudes need more than the usual scratch buffer; the
// buffer grows instead of cutting the digits off, since a cut text is a different number.
EkzString FormatDouble(double pValue)
{
    char lBuffer[kDoubleBufferSize];
    const int lLen = std::snprintf(lBuffer, sizeof(lBuffer), "%f", pValue);
    if (lLen < 0)
        return EkzString();
    if (static_cast<size_t>(lLen) < sizeof(lBuffer))
        return EkzString(lBuffer);
    const size_t lSize = EkzAllocSize(static_cast<size_t>(lLen) + 1, 1);
    char* lLarge = static_cast<char*>(EkzMalloc(lSize));
    std::snprintf(lLarge, lSize, "%f", pValue);
    EkzString lResult(lLarge);
    EkzFree(lLarge);
    return lResult;
}

EkzString FormatInt(int pValue)
{
    char lBuffer[kIntBufferSize];
    std::snprintf(lBuffer, sizeof(lBuffer), "%d", pValue);
    return EkzString(lBuffer);
}

bool IsInside(const char* pPointer, const char* pBlock, size_t pLen)
{
    return pPointer >= pBlock && pPointer <= pBlock + pLen;
}
} // namespace

// ---------------------------------------------------------------------------
// Construction and release

EkzString::EkzString() { Init(); }

EkzString::EkzString(const EkzString& pString)
{
    Init();
    AssignCopy(pString.GetLen(), pString.mData);
}

EkzString::EkzString(const char* pString)
{
    Init();
    if (pString)
        AssignCopy(std::strlen(pString), pString);
}

EkzString::EkzString(char pChar, size_t pCount)
{
    Init();
    if (pCount && AllocBuffer(pCount))
        std::memset(mData, pChar, pCount);
}

EkzString::EkzString(const char* pBuffer, size_t pCount)
{
    Init();
    if (pBuffer && pCount)
        AssignCopy(pCount, pBuffer);
}

EkzString::EkzString(int pValue)
{
    Init();
    FormatInt(pValue).Swap(*this);
}

EkzString::EkzString(float pValue)
{
    Init();
    FormatDouble(static_cast<double>(pValue)).Swap(*this);
}

EkzString::EkzString(double pValue)
{
    Init();
    FormatDouble(pValue).Swap(*this);
}

EkzString::EkzString(size_t pLen1, const char* pStr1, size_t pLen2, const char* pStr2)
{
    Init();
    const size_t lTotal = pLen1 + pLen2;
    if (lTotal < pLen1)
        throw std::bad_alloc();
    if (lTotal == 0)
        return;
    char* lData = static_cast<char*>(EkzMalloc(EkzAllocSize(lTotal + 1, 1)));
    if (pLen1)
        std::memcpy(lData, pStr1, pLen1);
    if (pLen2)
        std::memcpy(lData + pLen1, pStr2, pLen2);
    lData[lTotal] = 0;
    mData = lData;
}

EkzString::~EkzString() { FreeBuffer(); }

EkzString& EkzString::operator=(const EkzString& pString)
{
    if (this != &pString)
        AssignCopy(pString.GetLen(), pString.mData);
    return *this;
}

EkzString& EkzString::operator=(const char* pString)
{
    if (pString)
        AssignCopy(std::strlen(pString), pString);
    else
        FreeBuffer();
    return *this;
}

EkzString& EkzString::operator=(char pChar)
{
    if (AllocBuffer(1))
        mData[0] = pChar;
    return *this;
}

EkzString& EkzString::operator=(int pValue)
{
    FormatInt(pValue).Swap(*this);
    return *this;
}

EkzString& EkzString::operator=(float pValue)
{
    FormatDouble(static_cast<double>(pValue)).Swap(*this);
    return *this;
}

EkzString& EkzString::operator=(double pValue)
{
    FormatDouble(pValue).Swap(*this);
    return *this;
}

EkzString& EkzString::Copy(const char* pString, size_t pCount)
{
    if (pString)
        AssignCopy(strnlen(pString, pCount), pString);
    else
        FreeBuffer();
    return *this;
}

EkzString& EkzString::Clear()
{
    FreeBuffer();
    return *this;
}

void EkzString::Swap(EkzString& pString)
{
    char* lData = mData;
    mData = pString.mData;
    pString.mData = lData;
}

// ---------------------------------------------------------------------------
// Concatenation

EkzString& EkzString::operator+=(const EkzString& pString)
{
    ConcatInPlace(pString.GetLen(), pString.mData);
    return *this;
}

EkzString& EkzString::operator+=(const char* pString)
{
    if (pString)
        ConcatInPlace(std::strlen(pString), pString);
    return *this;
}

EkzString& EkzString::operator+=(char pChar)
{
    ConcatInPlace(1, &pChar);
    return *this;
}

EkzString& EkzString::operator+=(int pValue) { return *this += EkzString(pValue); }
EkzString& EkzString::operator+=(float pValue) { return *this += EkzString(pValue); }
EkzString& EkzString::operator+=(double pValue) { return *this += EkzString(pValue); }

EkzString& EkzString::Append(const char* pString, size_t pCount)
{
    if (pString && pCount)
        ConcatInPlace(strnlen(pString, pCount), pString);
    return *this;
}

EkzString operator+(const EkzString& pString1, const EkzString& pString2)
{
    return EkzString(pString1.GetLen(), pString1.mData, pString2.GetLen(), pString2.mData);
}

EkzString operator+(const EkzString& pString, char pChar)
{
    return EkzString(pString.GetLen(), pString.mData, 1, &pChar);
}

EkzString operator+(const EkzString& pString1, const char* pString2)
{
    const EkzString lRight(pString2);
    return EkzString(pString1.GetLen(), pString1.mData, lRight.GetLen(), lRight.mData);
}

EkzString operator+(const EkzString& pString, int pValue) { return pString + EkzString(pValue); }
EkzString operator+(const EkzString& pString, float pValue) { return pString + EkzString(pValue); }
EkzString operator+(const EkzString& pString, double pValue) { return pString + EkzString(pValue); }

EkzString operator+(char pChar, const EkzString& pString)
{
    return EkzString(1, &pChar, pString.GetLen(), pString.mData);
}

EkzString operator+(const char* pString1, const EkzString& pString2)
{
    const EkzString lLeft(pString1);
    return EkzString(lLeft.GetLen(), lLeft.mData, pString2.GetLen(), pString2.mData);
}

EkzString operator+(int pValue, const EkzString& pString) { return EkzString(pValue) + pString; }
EkzString operator+(float pValue, const EkzString& pString) { return EkzString(pValue) + pString; }

// ---------------------------------------------------------------------------
// Access

size_t EkzString::GetLen() const { return std::strlen(mData); }
size_t EkzString::Size() const { return std::strlen(mData); }
bool EkzString::IsEmpty() const { return mData[0] == 0; }

char EkzString::operator[](int pIndex) const
{
    if (pIndex < 0 || static_cast<size_t>(pIndex) >= GetLen())
        return 0;
    return mData[pIndex];
}

char& EkzString::operator[](int pIndex)
{
    if (pIndex < 0 || static_cast<size_t>(pIndex) >= GetLen())
    {
        // Out of range: a character that belongs to no string and reads as 0.
        static thread_local char sScratch;
        sScratch = 0;
        return sScratch;
    }
    return mData[pIndex];
}

// ---------------------------------------------------------------------------
// Search and replace

int EkzString::Find(char pChar, size_t pStartPosition) const
{
    const size_t lLen = GetLen();
    const size_t lStart = pStartPosition < lLen ? pStartPosition : lLen;
    const char* lFound = std::strchr(mData + lStart, pChar);
    return lFound ? static_cast<int>(lFound - mData) : -1;
}

int EkzString::ReverseFind(char pChar) const
{
    const char* lFound = std::strrchr(mData, pChar);
    return lFound ? static_cast<int>(lFound - mData) : -1;
}

int EkzString::FindOneOf(const char* pStringCharSet, size_t pStartPosition) const
{
    if (!pStringCharSet)
        return -1;
    const size_t lLen = GetLen();
    const size_t lStart = pStartPosition < lLen ? pStartPosition : lLen;
    const char* lFound = std::strpbrk(mData + lStart, pStringCharSet);
    return lFound ? static_cast<int>(lFound - mData) : -1;
}

int EkzString::Find(const char* pStrSub, size_t pStartPosition) const
{
    if (!pStrSub)
        return 0;
    const size_t lLen = GetLen();
    const size_t lStart = pStartPosition < lLen ? pStartPosition : lLen;
    const char* lFound = std::strstr(mData + lStart, pStrSub);
    return lFound ? static_cast<int>(lFound - mData) : -1;
}

bool EkzString::FindAndReplace(const char* pFind, const char* pReplaceBy, size_t pStartPosition)
{
    if (!pFind)
        return false;
    return InternalFindAndReplace(pFind, pReplaceBy, pStartPosition);
}

bool EkzString::ReplaceAll(const char* pFind, const char* pReplaceBy)
{
    if (!pFind || !pFind[0])
        return false;
    // Each step frees the old text: a pattern or replacement taken from it is copied first.
    const size_t lLen = GetLen();
    EkzString lFind, lReplaceBy;
    if (IsInside(pFind, mData, lLen))
        pFind = (lFind = pFind).Buffer();
    if (pReplaceBy && IsInside(pReplaceBy, mData, lLen))
        pReplaceBy = (lReplaceBy = pReplaceBy).Buffer();
    size_t lStart = 0;
    bool lReplaced = false;
    while (InternalFindAndReplace(pFind, pReplaceBy, lStart))
        lReplaced = true;
    return lReplaced;
}

bool EkzString::ReplaceAll(char pFind, char pReplaceBy)
{
    const size_t lLen = GetLen();
    bool lReplaced = false;
    for (size_t i = 0; i < lLen; ++i)
    {
        if (mData[i] == pFind)
        {
            mData[i] = pReplaceBy;
            lReplaced = true;
        }
    }
    return lReplaced;
}

bool EkzString::InternalFindAndReplace(const char* pFind, const char* pReplaceBy, size_t& pStartPosition)
{
    const int lPos = Find(pFind, pStartPosition);
    if (lPos < 0)
        return false;
    if (!pReplaceBy)
        pReplaceBy = "";
    const size_t lLen = GetLen();
    const size_t lFindLen = std::strlen(pFind);
    const size_t lReplaceLen = std::strlen(pReplaceBy);
    const size_t lAfter = lLen - static_cast<size_t>(lPos) - lFindLen;
    const size_t lNewLen = static_cast<size_t>(lPos) + lReplaceLen + lAfter;
    if (lNewLen < lReplaceLen)
        throw std::bad_alloc();

    // The new text is built in a block of its own: only the final text is allocated.
    char* lNew = static_cast<char*>(EkzMalloc(EkzAllocSize(lNewLen + 1, 1)));
    std::memcpy(lNew, mData, static_cast<size_t>(lPos));
    std::memcpy(lNew + lPos, pReplaceBy, lReplaceLen);
    std::memcpy(lNew + lPos + lReplaceLen, mData + lPos + lFindLen, lAfter);
    lNew[lNewLen] = 0;
    FreeBuffer();
    if (lNewLen)
        mData = lNew;
    else
        EkzFree(lNew);
    pStartPosition = static_cast<size_t>(lPos) + lReplaceLen;
    return true;
}

// ---------------------------------------------------------------------------
// Tokens

int EkzString::GetTokenCount(const char* pSpans) const
{
    if (!pSpans)
        pSpans = "";
    int lCount = 0;
    bool lInToken = false;
    for (const char* p = mData; *p; ++p)
    {
        if (IsIn(*p, pSpans))
            lInToken = false;
        else if (!lInToken)
        {
            lInToken = true;
            ++lCount;
        }
    }
    return lCount;
}

int EkzString::GetTokenCount(const char* pString, size_t pCount, char pDelimiter)
{
    if (!pString || !pString[0] || pCount == 0)
        return 0;
    int lCount = 0;
    bool lInToken = false;
    for (size_t i = 0; i < pCount && pString[i]; ++i)
    {
        if (pString[i] == pDelimiter)
            lInToken = false;
        else if (!lInToken)
        {
            lInToken = true;
            ++lCount;
        }
    }
    return lCount;
}

EkzString EkzString::GetToken(int pTokenIndex, const char* pSpans) const
{
    if (!pSpans)
        pSpans = "";
    if (pTokenIndex < 0 || pTokenIndex >= GetTokenCount(pSpans))
        return EkzString();
    char* lCopy = EkzStrDup(mData);
    char* lState = nullptr;
    char* lToken = strtok_r(lCopy, pSpans, &lState);
    for (int i = 0; i < pTokenIndex && lToken; ++i)
        lToken = strtok_r(nullptr, pSpans, &lState);
    EkzString lResult;
    try
    {
        lResult = lToken;
    }
    catch (...)
    {
        EkzFree(lCopy);
        throw;
    }
    EkzFree(lCopy);
    return lResult;
}

// ---------------------------------------------------------------------------
// Comparison

int EkzString::Compare(const char* pString) const { return std::strcmp(mData, pString ? pString : ""); }
int EkzString::CompareNoCase(const char* pString) const { return strcasecmp(mData, pString ? pString : ""); }

bool EkzString::operator==(const EkzString& pString) const { return Compare(pString.mData) == 0; }
bool EkzString::operator!=(const EkzString& pString) const { return Compare(pString.mData) != 0; }
bool EkzString::operator<(const EkzString& pString) const { return Compare(pString.mData) < 0; }
bool EkzString::operator<=(const EkzString& pString) const { return Compare(pString.mData) <= 0; }
bool EkzString::operator>=(const EkzString& pString) const { return Compare(pString.mData) >= 0; }
bool EkzString::operator>(const EkzString& pString) const { return Compare(pString.mData) > 0; }
bool EkzString::operator==(const char* pString) const { return Compare(pString) == 0; }
bool EkzString::operator!=(const char* pString) const { return Compare(pString) != 0; }
bool EkzString::operator<(const char* pString) const { return Compare(pString) < 0; }
bool EkzString::operator<=(const char* pString) const { return Compare(pString) <= 0; }
bool EkzString::operator>=(const char* pString) const { return Compare(pString) >= 0; }
bool EkzString::operator>(const char* pString) const { return Compare(pString) > 0; }

bool operator==(const char* pLeft, const EkzString& pRight) { return pRight.Compare(pLeft) == 0; }
bool operator!=(const char* pLeft, const EkzString& pRight) { return pRight.Compare(pLeft) != 0; }
bool operator<(const char* pLeft, const EkzString& pRight) { return pRight.Compare(pLeft) > 0; }
bool operator<=(const char* pLeft, const EkzString& pRight) { return pRight.Compare(pLeft) >= 0; }
bool operator>=(const char* pLeft, const EkzString& pRight) { return pRight.Compare(pLeft) <= 0; }
bool operator>(const char* pLeft, const EkzString& pRight) { return pRight.Compare(pLeft) < 0; }

// ---------------------------------------------------------------------------
// Substrings and transforms

EkzString EkzString::Mid(size_t pFirst, size_t pCount) const
{
    EkzString lResult;
    AllocCopy(lResult, pCount, pFirst);
    return lResult;
}

EkzString EkzString::Mid(size_t pFirst) const
{
    const size_t lLen = GetLen();
    EkzString lResult;
    if (pFirst < lLen)
        AllocCopy(lResult, lLen - pFirst, pFirst);
    return lResult;
}

EkzString EkzString::Left(size_t pCount) const
{
    EkzString lResult;
    AllocCopy(lResult, pCount, 0);
    return lResult;
}

EkzString EkzString::Right(size_t pCount) const
{
    const size_t lLen = GetLen();
    EkzString lResult;
    if (IsNegativeCount(pCount))
        return lResult;
    if (pCount > lLen)
        pCount = lLen;
    AllocCopy(lResult, pCount, lLen - pCount);
    return lResult;
}

EkzString EkzString::Upper() const
{
    EkzString lResult(*this);
    for (char* p = lResult.mData; *p; ++p)
        *p = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
    return lResult;
}

EkzString EkzString::Lower() const
{
    EkzString lResult(*this);
    for (char* p = lResult.mData; *p; ++p)
        *p = static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
    return lResult;
}

EkzString EkzString::Pad(EPaddingType pPadding, size_t pLen, char pCar) const
{
    EkzString lResult = Left(pLen);
    const size_t lHave = lResult.GetLen();
    if (lHave >= pLen)
        return lResult;
    const size_t lMissing = pLen - lHave;
    switch (pPadding)
    {
    case eRight:
        lResult += EkzString(pCar, lMissing);
        break;
    case eLeft:
        lResult = EkzString(pCar, lMissing) + lResult;
        break;
    case eBoth:
    {
        const size_t lFront = lMissing / 2;
        lResult = EkzString(pCar, lFront) + lResult + EkzString(pCar, lMissing - lFront);
        break;
    }
    }
    return lResult;
}

EkzString EkzString::UnPad(EPaddingType pPadding, char pCar) const
{
    auto lIsPad = [pCar](char c) { return pCar ? c == pCar : std::isspace(static_cast<unsigned char>(c)) != 0; };
    const size_t lLen = GetLen();
    size_t lBegin = 0;
    size_t lEnd = lLen;
    if (pPadding != eRight)
        while (lBegin < lEnd && lIsPad(mData[lBegin]))
            ++lBegin;
    if (pPadding != eLeft)
        while (lEnd > lBegin && lIsPad(mData[lEnd - 1]))
            --lEnd;
    return EkzString(mData + lBegin, lEnd - lBegin);
}

// ---------------------------------------------------------------------------
// Private steps

void EkzString::Init() { mData = const_cast<char*>(gNullString); }

void EkzString::Invalidate() { FreeBuffer(); }

void EkzString::FreeBuffer()
{
    if (mData != gNullString)
        EkzFree(mData);
    Init();
}

void EkzString::FreeBuffer(char*& pOldData)
{
    pOldData = mData != gNullString ? mData : nullptr;
    Init();
}

bool EkzString::AllocBuffer(size_t pLen)
{
    if (pLen == 0)
    {
        FreeBuffer();
        return false;
    }
    if (IsNegativeCount(pLen) || IsNegativeCount(pLen + 1))
    {
        FreeBuffer();
        return false;
    }
    char* lData = static_cast<char*>(EkzMalloc(EkzAllocSize(pLen + 1, 1)));
    lData[pLen] = 0;
    char* lOld;
    FreeBuffer(lOld);
    EkzFree(lOld);
    mData = lData;
    return true;
}

void EkzString::AllocCopy(EkzString& pDest, size_t pCopyLen, size_t pCopyIndex) const
{
    const size_t lLen = GetLen();
    if (IsNegativeCount(pCopyLen) || pCopyIndex > lLen)
    {
        pDest.FreeBuffer();
        return;
    }
    if (pCopyLen > lLen - pCopyIndex)
        pCopyLen = lLen - pCopyIndex;
    pDest.AssignCopy(pCopyLen, mData + pCopyIndex);
}

void EkzString::AssignCopy(size_t pSrcLen, const char* pSrcData)
{
    if (pSrcLen == 0)
    {
        FreeBuffer();
        return;
    }
    if (pSrcLen + 1 == 0)
        throw std::bad_alloc();
    if (mData != gNullString)
    {
        const size_t lLen = GetLen();
        if (lLen == pSrcLen)
        {
            std::memmove(mData, pSrcData, pSrcLen);
            mData[pSrcLen] = 0;
            return;
        }
        if (IsInside(pSrcData, mData, lLen))
        {
            // The source is part of this text: copy it out before the block goes.
            char* lData = static_cast<char*>(EkzMalloc(pSrcLen + 1));
            std::memcpy(lData, pSrcData, pSrcLen);
            lData[pSrcLen] = 0;
            EkzFree(mData);
            mData = lData;
            return;
        }
        mData = static_cast<char*>(EkzRealloc(mData, pSrcLen + 1));
    }
    else
        mData = static_cast<char*>(EkzMalloc(pSrcLen + 1));
    std::memcpy(mData, pSrcData, pSrcLen);
    mData[pSrcLen] = 0;
}

void EkzString::ConcatInPlace(size_t pSrcLen, const char* pSrcData)
{
    const size_t lLen = GetLen();
    if (lLen == 0 && pSrcLen == 0)
        return;
    const size_t lNewLen = lLen + pSrcLen;
    if (lNewLen < lLen || lNewLen + 1 == 0)
        throw std::bad_alloc();
    if (mData == gNullString)
        mData = static_cast<char*>(EkzMalloc(lNewLen + 1));
    else
    {
        // Appending part of this text to itself: keep its offset across the resize.
        const bool lInside = IsInside(pSrcData, mData, lLen);
        const size_t lOffset = lInside ? static_cast<size_t>(pSrcData - mData) : 0;
        mData = static_cast<char*>(EkzRealloc(mData, lNewLen + 1));
        if (lInside)
            pSrcData = mData + lOffset;
    }
    std::memmove(mData + lLen, pSrcData, pSrcLen);
    mData[lNewLen] = 0;
}

bool EkzString::IsIn(char pChar, const char* pString)
{
    for (; *pString; ++pString)
        if (*pString == pChar)
            return true;
    return false;
}
