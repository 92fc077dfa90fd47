#ifndef EKZSDK_FILEIO_MOTION_EKZVICONLOADERBASE_H
#define EKZSDK_FILEIO_MOTION_EKZVICONLOADERBASE_H

#include "ekzsdk/core/arch/ekztypes.h"

#include <cstdio>

class EkzViconLoaderBase;
class KViconParameter;

// A 16-bit word written before its value is known, patched in place later.
class KViconTag
{
public:
    KViconTag(EkzInt16 pValue, long pOffset) : mValue(pValue), mOffset(pOffset) {}
    // The stream is left after the patched word.
    bool Resolve(std::FILE* pStream, EkzInt16 pValue);

    EkzInt16 mValue;
    long mOffset;
};

// One 3D point of one frame.
class KViconDataRecord
{
public:
    KViconDataRecord() : mX(0.0), mY(0.0), mZ(0.0), mResidual(0.0), mCameraMask(0), mValid(1) {}
    // A negative scale reads float data; pSkip bytes follow the record.
    bool Read(EkzViconLoaderBase& pLoader, float pScale, int pSkip, double pUnitFactor);
    bool Write(EkzViconLoaderBase& pLoader, float pScale, double pX, double pY, double pZ, double pUnitFactor);
    // The bytes Write puts, into pBytes (kLargestRecord at least); their count.
    int Encode(char* pBytes, float pScale, double pX, double pY, double pZ, double pUnitFactor) const;
    static const int kLargestRecord = 16;

    double mX;
    double mY;
    double mZ;
    double mResidual;
    EkzUInt16 mCameraMask;
    int mValid;
};

// The block structure of a C3D file: 512-byte blocks, the header block and point records in
// the byte orders and float formats of the three processor types (1 Intel, 2 DEC, 3 MIPS).
// Reading goes through one block; every read fails once the file has run out. Writing goes
// straight to the stream, in DEC format.
class EkzViconLoaderBase
{
public:
    enum EProcessor
    {
        eIntel = 1,
        eDEC = 2,
        eMIPS = 3
    };
    static const int kBlockSize = 512;

    EkzViconLoaderBase();
    virtual ~EkzViconLoaderBase();
    EkzViconLoaderBase(const EkzViconLoaderBase&) = delete;
    EkzViconLoaderBase& operator=(const EkzViconLoaderBase&) = delete;

    // Reading.
    bool Goto(int pBlock, int pOrigin = SEEK_SET);
    long Tell() const;
    bool Seek(long pOffset, int pOrigin);
    bool GetChar(char& pValue);
    bool GetChar(signed char& pValue);
    bool GetChar(unsigned char& pValue);
    bool GetShort(short& pValue);
    bool GetShort(unsigned short& pValue);
    bool GetFloat(float& pValue);
    // Up to pCount bytes and a NUL (pBuffer holds pCount + 1); the count read.
    int GetString(char* pBuffer, int pCount);
    bool SkipChar();
    bool SkipShort();
    bool SkipFloat();
    int SkipString(int pCount);
    int GetFileProcessorType(std::FILE* pStream);
    bool ReadHeader(std::FILE* pStream);
    // Bytes of the file from the read position on.
    EkzInt64 GetRemainingBytes() const;
    EkzInt64 GetFileSize() const { return mFileSize; }

    static void ConvertShort(int pFrom, int pTo, short& pValue);
    static void ConvertUShort(int pFrom, int pTo, unsigned short& pValue);
    static void ConvertFloat(int pFrom, int pTo, float& pValue);
    static void FillVariable(void* pDestination, const void* pSource, int pCount);

    // Writing.
    bool PutChar(char pValue);
    bool PutChar(signed char pValue);
    bool PutChar(unsigned char pValue);
    bool PutString(const char* pText, int pCount);
    bool PutShort(short pValue);
    bool PutShort(unsigned short pValue);
    bool PadChar(char pCharacter, int pCount);
    // Owned by the caller (EkzDelete).
    KViconTag* PutShortTag(short pValue);
    bool PutFloat(float pValue);
    // The bytes PutShort and PutFloat write.
    static void EncodeShort(unsigned short pValue, char pBytes[2]);
    static void EncodeFloat(float pValue, char pBytes[4]);
    bool WriteHeader(std::FILE* pStream);
    // The next record of the parameter section, or null at its end (owned by the caller).
    KViconParameter* GetParameter();
    // The section header, the "POINT" group and its base parameters; the section's block count
    // and the DATA_START value are patched by ResolveParameterTags once the data start is known.
    bool WriteParametersBase();
    bool ResolveParameterTags(int pDataStart);

    std::FILE* mFile;
    int mBlockPosition;
    int mBlockLength;
    int mBlockNumber;
    int mEndOfFile;
    int mParameterBlock;
    int mPointCount;
    int mAnalogCount;
    int mFirstFrame;
    int mLastFrame;
    int mMaxGap;
    int mDataStart;
    int mAnalogSamples;
    float mScale;
    float mFrameRate;
    int mPointGroupId;
    bool mKeepPrefixes;
    double mUnitFactor;
    int mAxisMap[3];
    int mFileProcessor;
    int mHostProcessor;
    KViconTag* mFirstWordTag;
    KViconTag* mDataStartTag;
    KViconTag* mDataStartParameterTag;
    long mBlockCountOffset;

private:
    bool GetBytes(unsigned char* pBytes, int pCount);
    bool ReadBlock();

    unsigned char mBlock[kBlockSize];
    EkzInt64 mFileSize;
};

#endif
