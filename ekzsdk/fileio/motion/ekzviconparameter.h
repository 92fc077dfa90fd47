#ifndef EKZSDK_FILEIO_MOTION_EKZVICONPARAMETER_H
#define EKZSDK_FILEIO_MOTION_EKZVICONPARAMETER_H

#include "ekzsdk/core/arch/ekztypes.h"

class EkzViconLoaderBase;
class KViconTag;

// Reading budget of one parameter record: what is left when the scope ends is skipped.
class KIScope
{
public:
    KIScope(EkzViconLoaderBase& pLoader, EkzInt64 pCount) : mLoader(pLoader), mCount(pCount) {}
    ~KIScope();
    // Whether pBytes more fit the budget; they are then counted as taken.
    bool Take(EkzInt64 pBytes);

    EkzViconLoaderBase& mLoader;
    EkzInt64 mCount;
};

// Counts what a record writes after its next-record word, and patches the word when it ends.
class KOScope
{
public:
    explicit KOScope(EkzViconLoaderBase& pLoader) : mLoader(pLoader), mCount(2) {}
    ~KOScope();

    EkzViconLoaderBase& mLoader;
    int mCount;
};

// A parameter's typed value of up to 255 dimensions; dimensions are stored outermost first.
class KViconArray
{
public:
    enum EType : EkzUInt32
    {
        eUInt8 = 0x00000001,
        eChar = 0x40000001,
        eInt16 = 0x80000002,
        eFloat = 0xA0000004
    };

    // Owns its dimensions and data.
    KViconArray(EkzUInt32 pType, int pDimensionCount, const int* pFileDimensions);
    // Reads a value within the scope's budget: a value larger than the bytes left is empty.
    explicit KViconArray(KIScope& pScope);
    ~KViconArray();
    KViconArray(const KViconArray&) = delete;
    KViconArray& operator=(const KViconArray&) = delete;

    int GetDimensions() const { return mDimensionCount; }
    // Stored dimension i, 0 past the count.
    int GetSize(int pIndex) const;
    EkzUInt32 GetType() const { return mType; }
    unsigned char* GetVectorPtr() const { return mData; }
    EkzInt64 GetElementCount() const;
    int GetElementSize() const { return static_cast<int>(mType & 0xF); }
    // Element i, outermost dimension first, as a text of its inner size (no terminator).
    const char* GetText(int pIndex, int& pLength) const;
    double GetDouble(EkzInt64 pIndex = 0) const;
    void SetDouble(double pValue, EkzInt64 pIndex = 0);

    bool Write(KOScope& pScope) const;
    // A single 16-bit value whose offset is kept for patching.
    static KViconTag* WriteTag(KOScope& pScope, short pValue);

private:
    unsigned char* mData;
    int* mDimensions;
    EkzUInt32 mType;
    int mDimensionCount;
    EkzInt64 mDataSize;
};

// One group or parameter record of the parameter section.
class KViconParameter
{
public:
    // Reads the rest of a record whose two first bytes were read.
    KViconParameter(EkzViconLoaderBase& pLoader, signed char pNameLength, signed char pId);
    // A record to write; the value is referenced, not owned.
    KViconParameter(const char* pName, signed char pId, bool pLocked, const char* pDescription, KViconArray* pValue);
    ~KViconParameter();
    KViconParameter(const KViconParameter&) = delete;
    KViconParameter& operator=(const KViconParameter&) = delete;

    const char* GetName() const { return mName; }
    bool IsGroup() const { return mId < 0; }
    bool IsParameter() const { return mId > 0; }
    int Id() const { return mId < 0 ? -mId : mId; }
    bool IsLocked() const { return mLocked != 0; }
    KViconArray* GetArray() const { return mValue; }
    const char* GetDescription() const { return mDescription; }
    bool Write(EkzViconLoaderBase& pLoader) const;

private:
    void ReadDescription(KIScope& pScope);

    char mName[32];
    int mLocked;
    signed char mId;
    KViconArray* mValue;
    char* mDescription;
    int mOwnership;
};

// Copies the text into the character array, up to pCount characters or the first byte of
// signed value 1 or less, and fills the rest of pCount with spaces.
void StrNCpy(KViconArray& pArray, const char* pText, int pCount);
int KmAlign(int pValue, int pAlignment);
// The first pCount characters without their trailing spaces; pDestination holds pCount + 1.
void Strip(char* pDestination, const char* pSource, int pCount);
void RemovePrefix(char* pDestination, const char* pSource);
void ReplaceChar(char* pText, char pOld, char pNew);

#endif
