#ifndef EKZSDK_FILEIO_EKZ_EKZIO_H
#define EKZSDK_FILEIO_EKZ_EKZIO_H

#include "ekzsdk/core/arch/ekztypes.h"
#include "ekzsdk/core/base/ekzarray.h"
#include "ekzsdk/core/base/ekzfile.h"
#include "ekzsdk/core/base/ekzmultimap.h"
#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/core/base/ekzstring.h"
#include "ekzsdk/core/base/ekztime.h"

#include <cstddef>

class EkzChainedFile;
class EkzEmbeddedFileCallback;
class EkzIO;
class EkzIOFieldList;
class EkzIOInternalImpl;
class EkzReader;
class EkzStream;
class EkzWriter;
class EkzXRefManager;

// The camera resolution a file asks to be rendered with.
class EkzIODefaultRenderResolution
{
public:
    EkzIODefaultRenderResolution();
    void Reset();

    bool mIsOK;
    EkzString mCameraName;
    EkzString mResolutionMode;
    double mResolutionW;
    double mResolutionH;
};

// What a native file header holds: filled by the open operations, read by the create operations.
class EkzIOFileHeaderInfo
{
public:
    EkzIOFileHeaderInfo();
    virtual ~EkzIOFileHeaderInfo();
    virtual void Reset();
    // Called once the header extension has been read, so that a reader can take more of it.
    virtual bool ReadExtendedHeaderInformation(EkzIO* pIO);

    EkzIODefaultRenderResolution mDefaultRenderResolution;
    int mFileVersion;
    bool mCreationTimeStampPresent;
    EkzLocalTime mCreationTimeStamp;
    EkzString mCreator;
    bool mIOPlugin;
    bool mPLE;
};

// The native file object: reads or writes one native file at a time, binary or ASCII, as a main
// section of named fields followed by optional extension sections.
class EkzIO
{
public:
    enum BinaryType
    {
        BinaryNormal = 0,
        BinaryLarge = 1
    };

    // The record form and the write state shared with the record layer.
    typedef EkzIOInternalImpl InternalImpl;

    EkzIO(BinaryType pBinaryType, EkzStatus& pStatus);
    virtual ~EkzIO();
    EkzIO(const EkzIO&) = delete;
    EkzIO& operator=(const EkzIO&) = delete;

    static EkzIO* Create(BinaryType pBinaryType, EkzStatus& pStatus);

    // Extracts the content of the current field as a file; needs the embedded-media layer.
    virtual bool FieldReadEmbeddedFile(EkzString& pFileName, EkzString& pRelativeFileName,
                                       const char* pEmbeddedMediaDirectory = nullptr,
                                       bool* pIsFileCreated = nullptr, int pClassId = 0);

    // Settings and state.
    unsigned int CacheSize() const { return mCacheSize; }
    void CacheSize(unsigned int pCacheSize) { mCacheSize = pCacheSize; }
    bool Ekz7Support() const { return mEkz7Support; }
    void Ekz7Support(bool pSupport);
    bool CompressArrays() const { return mEkz7Support && mCompressArrays; }
    void CompressArrays(bool pCompress) { mCompressArrays = pCompress; }
    int CompressMinimumSize() const { return mCompressMinimumSize; }
    void CompressMinimumSize(int pSize) { mCompressMinimumSize = pSize; }
    int CompressLevel() const { return mCompressLevel; }
    void CompressLevel(int pLevel) { mCompressLevel = pLevel; }
    int GetTCDefinition() const { return mTCDefinition; }
    bool NeedTCConversion() const { return mFileVersion != 7600 && mTCDefinition == 127; }
    bool IsBinary() const { return mBinary; }
    bool IsEncrypted() const { return mEncrypted; }
    bool IsEmbedded() const { return mEmbedded; }
    void SetEmbedded(bool pEmbedded) { mEmbedded = pEmbedded; }
    int GetFileVersionNumber() const { return mFileVersion; }
    bool IsBeforeVersion6() const { return mBeforeVersion6; }
    void SetIsBeforeVersion6(bool pBefore) { mBeforeVersion6 = pBefore; }
    void ProjectSetXRefManager(const EkzXRefManager* pManager) { mXRefManager = pManager; }
    const EkzXRefManager* ProjectGetXRefManager() const { return mXRefManager; }
    const char* GetFilename() const { return mFileName.Buffer(); }
    void GetMemoryFileInfo(void** pMemPtr, size_t& pSize) const;
    void CheckValidityOfFieldName(const char* /*pName*/) const {}
    bool IsPasswordProtected() const { return mPasswordProtected; }
    void SetEmbeddedFileCallback(EkzEmbeddedFileCallback* pCallback) { mEmbeddedFileCallback = pCallback; }
    bool GetHaveEmbeddedFileCallback() const { return mEmbeddedFileCallback != nullptr; }
    bool GetHaveLoadedEmbededFile() const { return mLoadedEmbeddedFile; }
    void SetEmbeddingExtractionFolder(const char* pFolder) { mExtractionFolder = pFolder ? pFolder : ""; }
    const char* GetEmbeddingExtractionFolder() const { return mExtractionFolder.Buffer(); }

    // The record form chosen at construction.
    BinaryType GetBinaryType() const { return mBinaryType; }
    InternalImpl* GetInternalImpl() const { return mImpl; }
    // The stream everything is read and written through; null when none is set up.
    EkzChainedFile* GetTopStream() const { return mTopStream; }
    // 0 read, 1 created for writing, 2 read and write.
    int GetAccess() const { return mAccess; }
    const char* GetFullName() const { return mFullName.Buffer(); }
    const char* GetPath() const { return mPath.Buffer(); }
    const char* GetFolder() const { return mFolder.Buffer(); }
    const EkzLocalTime& GetCreationLocalTime() const { return mCreationTime; }
    // Columns of an ASCII line: 256 with version-7 support, else 120.
    int GetASCIILineWidth() const { return mASCIILineWidth; }

    // Creating a file for writing.
    bool ProjectCreate(const char* pName, EkzWriter* pWriter, bool pBinary, bool pEncrypted,
                       EkzIOFileHeaderInfo* pFileHeaderInfo = nullptr);
    bool ProjectCreate(EkzStream* pStream, void* pStreamData, EkzWriter* pWriter, bool pBinary,
                       bool pEncrypted, EkzIOFileHeaderInfo* pFileHeaderInfo = nullptr);
    bool ProjectCreate(void* pMemPtr, size_t pSize, EkzWriter* pWriter, bool pBinary, bool pEncrypted,
                       EkzIOFileHeaderInfo* pFileHeaderInfo = nullptr);
    bool ProjectCreateEmpty(const char* pName, EkzWriter* pWriter, int pVersion, bool pBinary,
                            bool pEncrypted);
    bool ProjectCreateEmpty(EkzStream* pStream, void* pStreamData, EkzWriter* pWriter, int pVersion,
                            bool pBinary, bool pEncrypted);
    bool ProjectCreateDirect(const char* pName, EkzWriter* pWriter, bool pBinary, bool pEncrypted,
                             EkzIOFileHeaderInfo* pFileHeaderInfo = nullptr);

    // Opening a file for reading.
    bool ProjectOpen(const char* pName, EkzReader* pReader, bool pCheckCRC = false,
                     bool pOpenMainSection = true, EkzIOFileHeaderInfo* pFileHeaderInfo = nullptr);
    bool ProjectOpen(EkzFile* pFile, EkzReader* pReader, bool pCheckCRC = false, bool pOpenMainSection = true,
                     EkzIOFileHeaderInfo* pFileHeaderInfo = nullptr);
    bool ProjectOpen(EkzStream* pStream, void* pStreamData, EkzReader* pReader, bool pCheckCRC = false,
                     bool pOpenMainSection = true, EkzIOFileHeaderInfo* pFileHeaderInfo = nullptr);
    bool ProjectOpen(void* pMemPtr, size_t pSize, EkzReader* pReader, bool pCheckCRC = false,
                     bool pOpenMainSection = true, EkzIOFileHeaderInfo* pFileHeaderInfo = nullptr);
    bool ProjectOpenDirect(const char* pName, EkzReader* pReader, bool pCheckCRC = false,
                           bool pOpenMainSection = true, EkzIOFileHeaderInfo* pFileHeaderInfo = nullptr);
    bool ProjectReadHeader(bool pStrictHeader, bool pCheckCRC, bool pOpenMainSection,
                           EkzIOFileHeaderInfo* pFileHeaderInfo);

    // Sections.
    bool ProjectOpenMainSection();
    bool ProjectOpenExtensionSection(int pExtensionSectionIndex);
    bool ProjectCloseSection();
    int ProjectGetCurrentSection() const { return mCurrentSection; }
    int ProjectGetCurrentSectionMode() const { return mSectionMode; }
    int ProjectGetCurrentSectionVersion() const;
    int ProjectGetExtensionSectionCount() const;
    int ProjectGetSectionVersion(int pSection) const;

    // Closing and clearing.
    bool ProjectClose(void** pMemPtr = nullptr, size_t* pSize = nullptr);
    void ProjectReset();
    void ProjectClear();
    void ProjectClearSection();

    // A version is major * 1000 + minor * 100 + revision: 7700 is 7.7.0, 2001 is 2.0.1.
    static void ProjectConvertVersionNumber(int pVersion, int& pMajor, int& pMinor, int& pRevision);

    // The file envelope: header, section header records, footer and section positions.
    bool ProjectWriteHeader(EkzIOFileHeaderInfo* pFileHeaderInfo);
    bool ProjectWrite_BeginFileHeader();
    bool ProjectWrite_EndFileHeader();
    bool ProjectWriteSectionHeader();
    bool ProjectCreateExtensionSection(bool pOverwriteLastExtensionSection = false);
    void BinaryWriteHeader();
    bool BinaryReadHeader();
    void BinaryWriteSectionFooter();
    bool BinaryReadSectionHeader();
    bool BinaryReadSectionPosition();
    bool ASCIIReadSectionPosition();

    // The header extension block.
    bool ProjectWriteExtendedHeader(EkzIOFileHeaderInfo* pFileHeaderInfo);
    bool ProjectReadExtendedHeader(EkzInt64& pEndOfHeaderPosition, EkzIOFileHeaderInfo* pFileHeaderInfo);

    // Passwords and the CRC of a whole file.
    bool WritePassword(const char* pPassword);
    // The 16-byte key of the key block of an encrypted file.
    bool WriteEncryptionKey(EkzUInt8* pKey);
    bool ReadEncryptionKey(EkzUInt8* pKey);
    bool CheckPassword(const char* pPassword);
    void BinaryReadSectionPassword();
    bool CheckCRC();

    // The legacy data folder beside the file ("<path>.ekd/"), empty when there is none.
    EkzString GetDataDirectory(bool pCreate);

    // The ASCII header line and comments.
    bool ASCIIReadHeader();
    void ASCIIWriteHeader();
    void WriteComments(const char* pText);

private:
    bool ProjectOpenSection(int pSection);
    // The shared ending of the create operations: the file header and the main section's start.
    bool CreateFinish(bool pOpened, EkzIOFileHeaderInfo* pFileHeaderInfo);
    // Walks the top level of the section starting at the position; false when it is malformed.
    bool ParseSectionLevel(EkzInt64 pStart);
    // Hands the stream, status and flags to the record layer.
    void SyncRecordLayer();
    // Closes the top level with a null record and readies level 0 for the next section.
    void RecordCloseTopLevel();
    void SetNamesFromPath(const char* pFullName);
    void DeleteTopStream();

    BinaryType mBinaryType;
    EkzStatus& mStatus;
    InternalImpl* mImpl;
    EkzChainedFile* mBaseStream;
    EkzChainedFile* mTopStream;

    EkzIOFieldList* mSectionFieldList;
    EkzIOFieldList* mCurrentReadLevel;
    EkzIOFieldList* mCachedMainSection;
    bool mMainSectionCached;

    EkzArray<EkzInt64> mSectionOffsets;
    EkzArray<int> mSectionVersions;
    int mCurrentSection;
    int mSectionMode;

    bool mEmbedded;
    bool mBinary;
    bool mByteSwap;
    bool mEncrypted;
    unsigned int mCacheSize;
    bool mEkz7Support;
    int mASCIILineWidth;
    bool mCompressArrays;
    int mCompressMinimumSize;
    int mCompressLevel;
    int mTCDefinition;
    int mFileVersion;
    int mAccess;

    EkzString mFolder;
    EkzString mPath;
    EkzString mFileName;
    EkzString mFullName;
    EkzString mResultText;
    EkzString mExtractionFolder;

    EkzReader* mReader;
    EkzWriter* mWriter;
    const EkzXRefManager* mXRefManager;
    EkzLocalTime mCreationTime;
    bool mPasswordProtected;
    EkzString mStoredPassword;
    EkzCharPtrSet mEmbeddedFiles;
    bool mLoadedEmbeddedFile;
    bool mBeforeVersion6;
    EkzEmbeddedFileCallback* mEmbeddedFileCallback;

    // What the walk of the open section's top level found for the envelope's check.
    bool mSectionHasIdentity;
    bool mSectionHasFooterByte;
};

// The version a create writes for an asked one.
int ValidateFileVersion(int pVersion);
// The number of an export version name ("EKZ202000" gives 202000); -1 for any other text.
int EkzFileVersionStrToInt(const char* pVersion);
// The creator text written into files, with or without the build number.
EkzString FileCreator(bool pWithBuild);

#endif
