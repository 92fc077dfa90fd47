#ifndef EKZSDK_CORE_BASE_EKZSTRING_H
#define EKZSDK_CORE_BASE_EKZSTRING_H

#include "ekzsdk/core/arch/ekztypes.h"

#include <cstddef>

// The shared, read-only empty text every empty string points at.
extern const char gNullString[1];

// The text, or the empty text for null.
inline const char* EkzOrEmpty(const char* pText)
{
    return pText ? pText : "";
}

// A zero-terminated byte string in an exactly sized heap block of its own. No length,
// capacity or sharing is stored; the empty string allocates nothing.
class EkzString
{
public:
    enum EPaddingType
    {
        eRight,
        eLeft,
        eBoth
    };

    EkzString();
    EkzString(const EkzString& pString);
    EkzString(const char* pString);
    EkzString(char pChar, size_t pCount);
    EkzString(const char* pBuffer, size_t pCount);
    EkzString(int pValue);
    EkzString(float pValue);
    EkzString(double pValue);
    ~EkzString();

    EkzString& operator=(const EkzString& pString);
    EkzString& operator=(const char* pString);
    EkzString& operator=(char pChar);
    EkzString& operator=(int pValue);
    EkzString& operator=(float pValue);
    EkzString& operator=(double pValue);

    EkzString& Copy(const char* pString, size_t pCount);
    EkzString& Clear();
    void Swap(EkzString& pString);

    EkzString& operator+=(const EkzString& pString);
    EkzString& operator+=(const char* pString);
    EkzString& operator+=(char pChar);
    EkzString& operator+=(int pValue);
    EkzString& operator+=(float pValue);
    EkzString& operator+=(double pValue);
    EkzString& Append(const char* pString, size_t pCount);

    size_t GetLen() const;
    size_t Size() const;
    bool IsEmpty() const;
    operator const char*() const { return mData; }
    const char* Buffer() const { return mData; }
    char* Buffer() { return mData; }
    char operator[](int pIndex) const;
    char& operator[](int pIndex);

    int Find(char pChar, size_t pStartPosition = 0) const;
    int ReverseFind(char pChar) const;
    int FindOneOf(const char* pStringCharSet, size_t pStartPosition = 0) const;
    int Find(const char* pStrSub, size_t pStartPosition = 0) const;
    bool FindAndReplace(const char* pFind, const char* pReplaceBy, size_t pStartPosition = 0);
    bool ReplaceAll(const char* pFind, const char* pReplaceBy);
    bool ReplaceAll(char pFind, char pReplaceBy);

    int GetTokenCount(const char* pSpans) const;
    static int GetTokenCount(const char* pString, size_t pCount, char pDelimiter);
    EkzString GetToken(int pTokenIndex, const char* pSpans) const;

    int Compare(const char* pString) const;
    int CompareNoCase(const char* pString) const;
    bool operator==(const EkzString& pString) const;
    bool operator!=(const EkzString& pString) const;
    bool operator<(const EkzString& pString) const;
    bool operator<=(const EkzString& pString) const;
    bool operator>=(const EkzString& pString) const;
    bool operator>(const EkzString& pString) const;
    bool operator==(const char* pString) const;
    bool operator!=(const char* pString) const;
    bool operator<(const char* pString) const;
    bool operator<=(const char* pString) const;
    bool operator>=(const char* pString) const;
    bool operator>(const char* pString) const;

    EkzString Mid(size_t pFirst, size_t pCount) const;
    EkzString Mid(size_t pFirst) const;
    EkzString Left(size_t pCount) const;
    EkzString Right(size_t pCount) const;
    EkzString Upper() const;
    EkzString Lower() const;
    EkzString Pad(EPaddingType pPadding, size_t pLen, char pCar = ' ') const;
    EkzString UnPad(EPaddingType pPadding, char pCar = '\0') const;

private:
    // Joins two byte ranges into a new string; the core of every operator+.
    EkzString(size_t pLen1, const char* pStr1, size_t pLen2, const char* pStr2);

    friend EkzString operator+(const EkzString& pString1, const EkzString& pString2);
    friend EkzString operator+(const EkzString& pString, char pChar);
    friend EkzString operator+(const EkzString& pString1, const char* pString2);
    friend EkzString operator+(char pChar, const EkzString& pString);
    friend EkzString operator+(const char* pString1, const EkzString& pString2);

    void Init();
    void Invalidate();
    void FreeBuffer();
    void FreeBuffer(char*& pOldData);
    bool AllocBuffer(size_t pLen);
    void AllocCopy(EkzString& pDest, size_t pCopyLen, size_t pCopyIndex) const;
    void AssignCopy(size_t pSrcLen, const char* pSrcData);
    void ConcatInPlace(size_t pSrcLen, const char* pSrcData);
    bool InternalFindAndReplace(const char* pFind, const char* pReplaceBy, size_t& pStartPosition);
    static bool IsIn(char pChar, const char* pString);

    char* mData;
};

EkzString operator+(const EkzString& pString1, const EkzString& pString2);
EkzString operator+(const EkzString& pString, char pChar);
EkzString operator+(const EkzString& pString1, const char* pString2);
EkzString operator+(const EkzString& pString, int pValue);
EkzString operator+(const EkzString& pString, float pValue);
EkzString operator+(const EkzString& pString, double pValue);
EkzString operator+(char pChar, const EkzString& pString);
EkzString operator+(const char* pString1, const EkzString& pString2);
EkzString operator+(int pValue, const EkzString& pString);
EkzString operator+(float pValue, const EkzString& pString);

bool operator==(const char* pLeft, const EkzString& pRight);
bool operator!=(const char* pLeft, const EkzString& pRight);
bool operator<(const char* pLeft, const EkzString& pRight);
bool operator<=(const char* pLeft, const EkzString& pRight);
bool operator>=(const char* pLeft, const EkzString& pRight);
bool operator>(const char* pLeft, const EkzString& pRight);

#endif
