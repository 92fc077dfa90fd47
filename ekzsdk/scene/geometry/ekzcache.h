#ifndef EKZSDK_SCENE_GEOMETRY_EKZCACHE_H
#define EKZSDK_SCENE_GEOMETRY_EKZCACHE_H

#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/core/base/ekztime.h"
#include "ekzsdk/core/ekzobject.h"
#include "ekzsdk/core/ekzpropertyhandle.h"

struct EkzCache_internal;

// A point-cache file on disk with read and write access to it: a PC2 file, an XML-described
// multi-channel cache or an archive (read only), as "CacheFileType" says. Vertex-cache deformers
// and cached effects refer to a cache by connection and may share one.
//
// Relative file names are resolved against the folder of the file the cache's document was read
// from (the working folder for a cache without one). Only regular files are opened.
class EkzCache : public EkzObject
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);
    static EkzCache* Create(EkzManager* pManager, const char* pName);
    // Connected to the container as its source; null without a container or its manager.
    static EkzCache* Create(EkzObject* pContainer, const char* pName);

    enum EFileFormat
    {
        eUnknownFileFormat = 0,
        eGantrixPointCacheV2 = 1,
        eTuvoCache = 2,
        eAlembicCache = 3
    };
    enum ETCFileCount
    {
        eTCOneFile = 0,
        eTCOneFilePerFrame = 1
    };
    enum ETCBinaryFormat
    {
        eTCC = 0,
        eTCX = 1
    };
    // The numbers of the point-cache library's data types.
    enum ETCDataType
    {
        eUnknownData = 0,
        eDouble = 1,
        eDoubleArray = 2,
        eDoubleVectorArray = 3,
        eInt32Array = 4,
        eFloatArray = 5,
        eFloatVectorArray = 6
    };
    enum ETCSamplingType
    {
        eSamplingRegular = 0,
        eSamplingIrregular = 1
    };

    EkzPropertyT<EkzString> CacheFileName;
    EkzPropertyT<EkzString> CacheAbsoluteFileName;
    EkzPropertyT<EFileFormat> CacheFileType;

    // Files
    bool SetCacheFileName(const char* pRelativeFileName, const char* pAbsoluteFileName, EkzStatus* pStatus = nullptr);
    bool GetCacheFileName(EkzString& pRelativeFileName, EkzString& pAbsoluteFileName) const;
    bool SetCacheFileFormat(EFileFormat pFileFormat, EkzStatus* pStatus = nullptr);
    EFileFormat GetCacheFileFormat() const;

    // Opening a kind that is already open only tells whether the modes agree.
    bool OpenFileForRead(EkzStatus* pStatus = nullptr);
    // The same, with relative names resolved against pFolder when it is not empty.
    bool OpenFileForReadFrom(const char* pFolder, EkzStatus* pStatus = nullptr);
    // An XML-described cache with its first channel (named after the file when none is given).
    bool OpenFileForWrite(ETCFileCount pFileCount, double pSamplingFrameRate, const char* pChannelName,
                          ETCBinaryFormat pBinaryFormat = eTCX, ETCDataType pDataType = eDoubleVectorArray,
                          const char* pInterpretation = "Points", EkzStatus* pStatus = nullptr);
    // A PC2 file; its header's sample rate is always 1.
    bool OpenFileForWrite(double pFrameStartOffset, double pSamplingFrameRate, unsigned int pSampleCount,
                          unsigned int pPointCount, EkzStatus* pStatus = nullptr);
    // Finishes a write in progress; always true.
    bool CloseFile(EkzStatus* pStatus = nullptr);
    bool IsOpen(EkzStatus* pStatus = nullptr) const;

    int GetCacheDataFileCount(EkzStatus* pStatus = nullptr) const;
    bool GetCacheDataFileName(int pIndex, EkzString& pRelativeFileName, EkzString& pAbsoluteFileName,
                              EkzStatus* pStatus = nullptr);
    double GetSamplingFrameRate(EkzStatus* pStatus = nullptr);
    EkzTime GetCacheTimePerFrame(EkzStatus* pStatus = nullptr);
    bool GetCacheType(ETCFileCount& pFileCount, EkzStatus* pStatus = nullptr);

    // PC2 files open for reading: the header's numbers. The point count is the number of values
    // in one sample (three per point).
    unsigned int GetSampleCount(EkzStatus* pStatus = nullptr);
    EkzUInt64 GetPointCount(EkzStatus* pStatus = nullptr);
    double GetFrameStartOffset(EkzStatus* pStatus = nullptr);
    // One PC2 sample as doubles; pPointCount must be the header's.
    bool Read(unsigned int pFrameIndex, double* pBuffer, unsigned int pPointCount, EkzStatus* pStatus = nullptr);
    // The next PC2 sample, header point count x 3 doubles.
    bool Write(unsigned int pFrameIndex, double* pBuffer, EkzStatus* pStatus = nullptr);

    // Conversions read the cache's file wherever it is found and write only below the output
    // folder: the one given, else the folder of the file the cache's document was read from. The
    // output takes the place the relative file name (or, without one, the file name) gives below
    // that folder; an absolute name, or one whose ".." climbs out, is refused with an error, and
    // so is a conversion without an output folder. Nothing is left of a failed conversion.
    bool ConvertFromPC2ToTC(ETCFileCount pFileCount, double pSamplingFrameRate, ETCBinaryFormat pBinaryFormat = eTCX,
                            EkzStatus* pStatus = nullptr);
    bool ConvertFromPC2ToTC(const char* pOutputFolder, ETCFileCount pFileCount, double pSamplingFrameRate,
                            ETCBinaryFormat pBinaryFormat = eTCX, EkzStatus* pStatus = nullptr);
    bool ConvertFromTCToPC2(double pSamplingFrameRate, unsigned int pChannelIndex, EkzStatus* pStatus = nullptr);
    bool ConvertFromTCToPC2(const char* pOutputFolder, double pSamplingFrameRate, unsigned int pChannelIndex,
                            EkzStatus* pStatus = nullptr);

    // Channels
    int GetChannelCount(EkzStatus* pStatus = nullptr);
    bool GetChannelName(int pChannelIndex, EkzString& pChannelName, EkzStatus* pStatus = nullptr);
    int GetChannelIndex(const char* pChannelName, EkzStatus* pStatus = nullptr);
    bool GetChannelDataType(int pChannelIndex, ETCDataType& pChannelType, EkzStatus* pStatus = nullptr);
    bool GetChannelInterpretation(int pChannelIndex, EkzString& pInterpretation, EkzStatus* pStatus = nullptr);
    bool GetChannelSamplingType(int pChannelIndex, ETCSamplingType& pSamplingType, EkzStatus* pStatus = nullptr);
    bool GetChannelSamplingRate(int pChannelIndex, EkzTime& pSamplingRate, EkzStatus* pStatus = nullptr);
    bool GetChannelSampleCount(int pChannelIndex, unsigned int& pSampleCount, EkzStatus* pStatus = nullptr);
    bool GetChannelPointCount(int pChannelIndex, EkzTime pTime, unsigned int& pPointCount,
                              EkzStatus* pStatus = nullptr);
    bool GetAnimationRange(int pChannelIndex, EkzTime& pTimeStart, EkzTime& pTimeEnd, EkzStatus* pStatus = nullptr);
    int GetDataCount(int pChannelIndex, EkzStatus* pStatus = nullptr);
    bool GetDataTime(int pChannelIndex, unsigned int pDataIndex, EkzTime& pTime, EkzStatus* pStatus = nullptr);
    bool GetNextTimeWithData(EkzTime pCurTime, EkzTime& pNextTime, int pChannelIndex = -1,
                             EkzStatus* pStatus = nullptr);
    bool EnableMultiChannelFetching(bool pMultiChannelFetching, EkzStatus* pStatus = nullptr);

    // Writing an XML-described cache; several channels at one time go between BeginWriteAt and
    // EndWriteAt.
    bool AddChannel(const char* pChannelName, ETCDataType pDataType, const char* pInterpretation,
                    unsigned int& pChannelIndex, EkzStatus* pStatus = nullptr);
    bool BeginWriteAt(EkzTime pTime, EkzStatus* pStatus = nullptr);
    bool Write(int pChannelIndex, EkzTime pTime, int* pBuffer, unsigned int pPointCount, EkzStatus* pStatus = nullptr);
    bool Write(int pChannelIndex, EkzTime pTime, double* pBuffer, unsigned int pPointCount,
               EkzStatus* pStatus = nullptr);
    bool Write(int pChannelIndex, EkzTime pTime, float* pBuffer, unsigned int pPointCount,
               EkzStatus* pStatus = nullptr);
    bool EndWriteAt(EkzStatus* pStatus = nullptr);

    // Typed reads; the count is the number of elements the array holds.
    bool Read(int pChannelIndex, EkzTime pTime, int* pBuffer, unsigned int pPointCount, EkzStatus* pStatus = nullptr);
    bool Read(int pChannelIndex, EkzTime pTime, double* pBuffer, unsigned int pPointCount,
              EkzStatus* pStatus = nullptr);
    bool Read(int pChannelIndex, EkzTime pTime, float* pBuffer, unsigned int pPointCount,
              EkzStatus* pStatus = nullptr);
    // The channel's values at the time as floats, in a buffer the cache keeps until its next
    // per-time read; a null pBuffer only counts them.
    bool Read(float** pBuffer, unsigned int& pBufferLength, const EkzTime& pTime, unsigned int pChannel = 0);

protected:
    EkzCache(EkzManager& pManager, const char* pName);
    ~EkzCache() override;
    void Construct(const EkzObject* pFrom) override;
    void ConstructProperties(bool pForceSet) override;
    void Destruct(bool pRecursive) override;

private:
    // The allocator constructs through the root class.
    friend class EkzObject;

    enum EOpenFlag
    {
        eReadMode = 0,
        eWriteMode = 1
    };
    struct Names;

    bool OpenFile(EOpenFlag pMode, ETCFileCount pFileCount, double pSamplingFrameRate, const char* pChannelName,
                  const char* pInterpretation, unsigned int pSampleCount, unsigned int pPointCount,
                  double pFrameStartOffset, EkzStatus* pStatus, ETCDataType pDataType, ETCBinaryFormat pBinaryFormat,
                  const char* pFolder = nullptr);
    // The names of the file of the current kind, the relative one resolved when the absolute
    // one does not name an existing file; false with the kind's message when neither does.
    bool FindFile(Names& pNames, const char* pExtension, const char* pFolder, bool pConversionMessage,
                  EkzStatus* pStatus) const;
    // The folder (with its trailing "/") and base name a conversion writes, or false with the
    // status set.
    bool OutputPlace(const char* pOutputFolder, EkzString& pFolder, EkzString& pBase, EkzStatus* pStatus) const;
    // The rate, the kind and the source file of a conversion.
    bool CheckConversion(double pSamplingFrameRate, EFileFormat pKind, EkzStatus* pStatus) const;
    // Whether the file of the current kind is open.
    bool KindIsOpen() const;
    // The checks of the PC2 queries: the kind, an open file, the mode.
    bool CheckPC2(EOpenFlag pMode, EkzStatus* pStatus) const;
    // The checks of the channel operations for the kinds given, in the order of the messages.
    bool CheckChannelKind(bool pTuvo, bool pAlembic, bool pGantrix, EkzStatus* pStatus) const;
    bool ReleaseOpenFiles();

    bool ReadTuvoCache(float** pBuffer, unsigned int& pBufferLength, const EkzTime& pTime, unsigned int pChannel);
    bool ReadAlembicCache(float** pBuffer, unsigned int& pBufferLength, const EkzTime& pTime, unsigned int pChannel);
    bool ReadGantrixCache(float** pBuffer, unsigned int& pBufferLength, const EkzTime& pTime);
    bool AllocateReadBuffer(unsigned int pTypeSize, unsigned int pTypeLength, unsigned int pLength,
                            bool pAllocateConvertBuffer);
    void FreeReadBuffers();

    EkzCache_internal* mData;
    // The per-time read's buffers: the values as stored, and as floats when they need converting.
    void* mReadBuffer;
    unsigned int mReadBufferLength;
    EkzUInt64 mReadBufferSize;
    unsigned int mReadTypeSize;
    unsigned int mReadTypeLength;
    unsigned int mReadLength;
    float* mConvertBuffer;
    EkzUInt64 mConvertBufferSize;
};

#endif
