#ifndef EKZSDK_FILEIO_EKZ_EKZIO_H
#define EKZSDK_FILEIO_EKZ_EKZIO_H

#include "ekzsdk/core/arch/ekztypes.h"
#include "ekzsdk/core/base/ekzarray.h"
#include "ekzsdk/core/base/ekzfile.h"
#include "ekzsdk/core/base/ekzmultimap.h"
#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/core/base/ekzstring.h"
#include "ekzsdk/core/base/ekztime.h"
#include "ekzsdk/core/ekzclassid.h"
#include "ekzsdk/fileio/ekziofileheaderinfo.h"

#include <cstddef>

class EkzChainedFile;
class EkzEmbeddedFileCallback;
class EkzIO;
class EkzIOFieldEncoder;
class EkzIOFieldInstance;
class EkzIOFieldList;
class EkzIOInternalImpl;
template <typename T> struct EkzIOFieldArray;
class EkzReader;
class EkzStream;
class EkzWriter;
class EkzXRefManager;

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

    // Gives a file object an external-reference manager for a scope, and puts the previous one
    // back when the scope ends.
    class EkzAutoResetXRefManager
    {
    public:
        EkzAutoResetXRefManager(EkzIO* pIO, const EkzXRefManager& pManager)
            : mIO(pIO), mPrevious(pIO ? pIO->ProjectGetXRefManager() : nullptr)
        {
            if (mIO)
                mIO->ProjectSetXRefManager(&pManager);
        }
        ~EkzAutoResetXRefManager()
        {
            if (mIO)
                mIO->ProjectSetXRefManager(mPrevious);
        }
        EkzAutoResetXRefManager(const EkzAutoResetXRefManager&) = delete;
        EkzAutoResetXRefManager& operator=(const EkzAutoResetXRefManager&) = delete;

    private:
        EkzIO* mIO;
        const EkzXRefManager* mPrevious;
    };

    EkzIO(BinaryType pBinaryType, EkzStatus& pStatus);
    virtual ~EkzIO();
    EkzIO(const EkzIO&) = delete;
    EkzIO& operator=(const EkzIO&) = delete;

    static EkzIO* Create(BinaryType pBinaryType, EkzStatus& pStatus);

    // Extracts the content of the current field as a file; needs the embedded-media layer.
    virtual bool FieldReadEmbeddedFile(EkzString& pFileName, EkzString& pRelativeFileName,
                                       const char* pEmbeddedMediaDirectory = nullptr,
                                       bool* pIsFileCreated = nullptr,
                                       const EkzClassId& pClassId = EkzClassId());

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
    bool IsBinary() const;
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
    EkzChainedFile* GetTopStream() const;
    // 0 read, 1 created for writing, 2 read and write.
    int GetAccess() const { return mAccess; }
    const char* GetFullName() const { return mFullName.Buffer(); }
    const char* GetPath() const { return mPath.Buffer(); }
    const char* GetFolder() const { return mFolder.Buffer(); }
    const EkzLocalTime& GetCreationLocalTime() const { return mCreationTime; }
    // Columns of an ASCII line: 256 with version-7 support, else 120.
    int GetASCIILineWidth() const;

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
    // Padding, extension block and marker; the block holds the distance from the section start
    // (0 for the main section) and the version. A short write sets eFailure.
    bool BinaryWriteExtensionCode(EkzInt64 pSectionStart, int pVersion);
    // The extension code that ends at the position (rounded down to 16); the stream is left there.
    bool BinaryReadExtensionCode(EkzInt64 pEndPosition, EkzInt64& pSectionStart, int& pVersion);
    // The 16 bytes at the current position, which stays; the count read.
    size_t BinaryReadSectionFooter(EkzUInt8* pSourceCheck);
    // "YYYY-MM-DD hh:mm:ss:mmm" of the creation time; setting keeps the fields the text lacks.
    EkzString GetCreationTime() const;
    void SetCreationTime(const char* pTime);
    // The 16 digits the section identity and the source check are made from.
    EkzString GetMangledCreationTime() const;
    void CreateFileId(EkzUInt8* pFileId) const;
    void CreateSourceCheck(EkzUInt8* pSourceCheck) const;
    bool TestSourceCheck(const EkzUInt8* pSourceCheck, const EkzUInt8* pIdentity) const;

    // The header extension block.
    bool ProjectWriteExtendedHeader(EkzIOFileHeaderInfo* pFileHeaderInfo);
    bool ProjectWrite_BeginExtendedHeader();
    bool ProjectWrite_WriteExtendedHeader(EkzIOFileHeaderInfo* pFileHeaderInfo);
    bool ProjectWrite_EndExtendedHeader();
    bool ProjectReadExtendedHeader(EkzInt64& pEndOfHeaderPosition, EkzIOFileHeaderInfo* pFileHeaderInfo);

    // The constants of password records and key blocks, alike for writing and reading: the
    // 5-byte key text and the mask byte of the password scrambling, and the offset of the 16-byte
    // key inside the 160-byte key block. One setting for the library, the built-in values unless
    // changed; readers and writers use the values current when they run.
    struct ProtectionSettings
    {
        EkzUInt8 mPasswordKey[5];
        EkzUInt8 mPasswordMask;
        int mKeyOffset;
    };
    static constexpr int kKeyBlockSize = 160;
    static constexpr int kKeySize = 16;
    static ProtectionSettings GetDefaultProtectionSettings();
    static ProtectionSettings GetProtectionSettings();
    // False, changing nothing, for a key offset that leaves no 16 bytes in the key block.
    static bool SetProtectionSettings(const ProtectionSettings& pSettings);

    // Passwords and the CRC of a whole file. A password is kept only scrambled and is compared
    // in constant time; clear copies are wiped.
    bool WritePassword(const char* pPassword);
    // The 16-byte key of the key block of an encrypted file.
    bool WriteEncryptionKey(EkzUInt8* pKey);
    bool ReadEncryptionKey(EkzUInt8* pKey);
    bool CheckPassword(const char* pPassword);
    void BinaryReadSectionPassword();
    bool CheckCRC();
    // Scrambling of a password record: pOut receives max(1, pLength) bytes, which is returned.
    // Unscrambling gives as many bytes as it is given, less the one byte of the empty text.
    static size_t EncryptPasswordV1(const char* pText, size_t pLength, char* pOut);
    static size_t DecryptPasswordV1(const char* pScrambled, size_t pLength, char* pOut);

    // Embedded files, media folders and paths relative to the file. Extraction goes to the
    // media folder beside the file ("<path>.ekm/"); returned texts that are const char* stay
    // valid until the next such call.
    bool FieldWriteEmbeddedFile(const char* pFileName, const char* pRelativeFileName,
                                const EkzClassId& pClassId = EkzClassId());
    void GetUnusedEmbeddedName(const char* pFolder, const char* pFileName, EkzString& pPath, bool pCreate);
    EkzString GetMediaDirectory(bool pCreate, const char* pPreferredFolder = nullptr);
    bool ProjectCreateEmbeddedFolder(const EkzXRefManager* pManager, EkzString& pFolder,
                                     const char* pPreferredFolder = nullptr);
    // "<media>/templates/<part>/..." for the parts of a dotted name but the last; empty for a
    // name that would leave that folder.
    EkzString GetContainerTemplateDirectory(const char* pTemplateName, bool pCreate);
    // The path with the extension changed, as a folder; empty when missing and not created.
    EkzString GetDirectory(bool pCreate, const char* pExtension);
    // The legacy data folder beside the file ("<path>.ekd/"), empty when there is none.
    EkzString GetDataDirectory(bool pCreate);
    const char* GetRelativePath(const char* pPath);
    const char* GetRelativeFilePath(const char* pFilePath);
    const char* GetFullPath(const char* pRelativePath);
    const char* GetFullFilePath(const char* pRelativeFilePath);
    const char* GetTmpProjectName(const char* pName);
    // Replaces the saved file by its temporary version; a buffer size of 0 means 260.
    bool SwapFromTmpProject(const char* pName, char* pMessage = nullptr, int pMessageSize = 0);

    // The ASCII header line and comments.
    bool ASCIIReadHeader();
    void ASCIIWriteHeader();
    void WriteComments(const char* pText);

    // Field writing. Once the status holds an error every write does nothing; a value needs an
    // open field. Named forms begin the field, write the value and end the field.
    void FieldWriteBegin(const char* pFieldName);
    void FieldWriteEnd();
    void FieldWriteBlockBegin();
    void FieldWriteBlockBegin(const char* pFileName);
    void FieldWriteBlockEnd();
    void FieldWriteObjectBegin(const char* pName, const char* pValue, const char* pType = nullptr);
    void FieldWriteObjectEnd();

    void FieldWriteCH(char pValue);
    void FieldWriteCH(const char* pFieldName, char pValue);
    void FieldWriteC(const char* pValue);
    void FieldWriteC(const char* pFieldName, const char* pValue);
    void FieldWriteS(const char* pValue);
    void FieldWriteS(const EkzString& pValue);
    void FieldWriteS(const char* pFieldName, const char* pValue);
    void FieldWriteS(const char* pFieldName, const EkzString& pValue);
    void FieldWriteObjectReference(const char* pName);
    void FieldWriteObjectReference(const char* pFieldName, const char* pName);
    void FieldWriteI(int pValue);
    void FieldWriteI(const char* pFieldName, int pValue);
    void FieldWriteUI(unsigned int pValue);
    void FieldWriteUI(const char* pFieldName, unsigned int pValue);
    void FieldWriteB(bool pValue);
    void FieldWriteB(const char* pFieldName, bool pValue);
    void FieldWriteLL(long long pValue);
    void FieldWriteLL(const char* pFieldName, long long pValue);
    void FieldWriteULL(unsigned long long pValue);
    void FieldWriteULL(const char* pFieldName, unsigned long long pValue);
    void FieldWriteByte(signed char pValue);
    void FieldWriteByte(const char* pFieldName, signed char pValue);
    void FieldWriteUByte(unsigned char pValue);
    void FieldWriteUByte(const char* pFieldName, unsigned char pValue);
    void FieldWriteShort(short pValue);
    void FieldWriteShort(const char* pFieldName, short pValue);
    void FieldWriteUShort(unsigned short pValue);
    void FieldWriteUShort(const char* pFieldName, unsigned short pValue);
    void FieldWriteF(float pValue);
    void FieldWriteF(const char* pFieldName, float pValue);
    void FieldWriteD(double pValue);
    void FieldWriteD(const char* pFieldName, double pValue);
    void FieldWriteFn(const float* pValues, int pCount);
    void FieldWriteFn(const char* pFieldName, const float* pValues, int pCount);
    void FieldWrite3F(const float* pValues);
    void FieldWrite3F(const char* pFieldName, const float* pValues);
    void FieldWrite4F(const float* pValues);
    void FieldWrite4F(const char* pFieldName, const float* pValues);
    void FieldWriteDn(const double* pValues, int pCount);
    void FieldWriteDn(const char* pFieldName, const double* pValues, int pCount);
    void FieldWrite3D(const double* pValues);
    void FieldWrite3D(const char* pFieldName, const double* pValues);
    void FieldWrite4D(const double* pValues);
    void FieldWrite4D(const char* pFieldName, const double* pValues);
    void FieldWriteT(EkzTime pTime);
    void FieldWriteT(const char* pFieldName, EkzTime pTime);
    void FieldWriteTS(EkzTimeSpan pTimeSpan);
    void FieldWriteTS(const char* pFieldName, EkzTimeSpan pTimeSpan);
    void FieldWriteR(const void* pData, int pSize);
    void FieldWriteR(const char* pFieldName, const void* pData, int pSize);
    // The largest raw block one value may carry; larger blocks go as several values of a field.
    int GetFieldRMaxChunkSize() const;

    // Arrays of pCount entries of pValuesPerEntry elements, entries pStride bytes apart (0: packed).
    void FieldWriteArrayB(int pCount, const bool* pValues, int pValuesPerEntry = 1, int pStride = 0);
    void FieldWriteArraySBytes(int pCount, const signed char* pValues, int pValuesPerEntry = 1,
                               int pStride = 0);
    void FieldWriteArrayBytes(int pCount, const unsigned char* pValues, int pValuesPerEntry = 1,
                              int pStride = 0);
    void FieldWriteArrayShort(int pCount, const short* pValues, int pValuesPerEntry = 1, int pStride = 0);
    void FieldWriteArrayUShort(int pCount, const unsigned short* pValues, int pValuesPerEntry = 1,
                               int pStride = 0);
    void FieldWriteArrayI(int pCount, const int* pValues, int pValuesPerEntry = 1, int pStride = 0);
    void FieldWriteArrayUI(int pCount, const unsigned int* pValues, int pValuesPerEntry = 1, int pStride = 0);
    void FieldWriteArrayLL(int pCount, const long long* pValues, int pValuesPerEntry = 1, int pStride = 0);
    void FieldWriteArrayULL(int pCount, const unsigned long long* pValues, int pValuesPerEntry = 1,
                            int pStride = 0);
    void FieldWriteArrayF(int pCount, const float* pValues, int pValuesPerEntry = 1, int pStride = 0);
    void FieldWriteArrayD(int pCount, const double* pValues, int pValuesPerEntry = 1, int pStride = 0);
    // The same numbers as single values of the open field, one after the other, as that many
    // FieldWriteI or FieldWriteD calls give; the binary form writes them in few stream writes.
    void FieldWriteValuesI(int pCount, const int* pValues, int pValuesPerEntry = 1, int pStride = 0);
    void FieldWriteValuesD(int pCount, const double* pValues, int pValuesPerEntry = 1, int pStride = 0);

    // Field reading, one level at a time: a field is looked up by name (letter case ignored), its
    // occurrences are read in file order, and each value read advances the occurrence's position.
    // Without a current occurrence a read gives its neutral result; named reads give the default
    // for an absent field. Texts, raw blocks and arrays belong to the parsed level: a text or an
    // array stays valid until the next text, raw or array read of the same occurrence.
    void FieldReadResetPosition();
    int FieldGetCount() const;
    const char* FieldGetName(int pFieldIndex) const;
    int FieldGetInstanceCount(const char* pFieldName) const;
    // The index FieldReadBegin(int, int) takes for the field, -1 when the level has none.
    int FieldGetIndex(const char* pFieldName) const;
    bool FieldReadBegin(const char* pFieldName);
    bool FieldReadBegin(const char* pFieldName, int pInstance);
    bool FieldReadBegin(int pFieldIndex, int pInstance);
    // FieldReadBegin(const char*) for the field at pFieldIndex (see FieldGetName): its next
    // occurrence; false for no field or none left.
    bool FieldReadBeginNext(int pFieldIndex);
    void FieldReadEnd();
    int FieldReadGetCount() const;
    int FieldReadGetRemain() const;
    // Binary: the stored bytes of the next pCount values of the occurrence being read, without
    // taking them (see EkzIOFieldInstance::GetValueBytes), and whether the file's numbers are
    // byte-swapped; false for ASCII or fewer values left.
    bool FieldPeekValueBytes(int pCount, const EkzUInt8*& pBytes, size_t& pSize, bool& pByteSwap) const;
    // The same for all the values left, pCount their number.
    bool FieldPeekRemainingBytes(int& pCount, const EkzUInt8*& pBytes, size_t& pSize, bool& pByteSwap) const;
    // The same for the first pCount values of the occurrence pInstance of the field at pFieldIndex,
    // which is left unread: no field or occurrence becomes current.
    bool FieldPeekInstanceBytes(int pFieldIndex, int pInstance, int pCount, const EkzUInt8*& pBytes,
                                size_t& pSize, bool& pByteSwap) const;
    // Takes the next pCount values unread.
    void FieldSkipValues(int pCount);
    char FieldReadGetType() const;
    bool FieldReadIsBlock() const;
    bool FieldReadBlockBegin();
    void FieldReadBlockEnd();

    char FieldReadCH();
    char FieldReadCH(const char* pFieldName, char pDefault = 0);
    const char* FieldReadC();
    const char* FieldReadC(const char* pFieldName, const char* pDefault = "");
    const char* FieldReadS();
    const char* FieldReadS(const char* pFieldName, const char* pDefault = "");
    bool FieldReadB();
    bool FieldReadB(const char* pFieldName, bool pDefault = false);
    int FieldReadI();
    int FieldReadI(const char* pFieldName, int pDefault = 0);
    unsigned int FieldReadUI();
    unsigned int FieldReadUI(const char* pFieldName, unsigned int pDefault = 0);
    long long FieldReadLL();
    long long FieldReadLL(const char* pFieldName, long long pDefault = 0);
    unsigned long long FieldReadULL();
    unsigned long long FieldReadULL(const char* pFieldName, unsigned long long pDefault = 0);
    short FieldReadShort();
    short FieldReadShort(const char* pFieldName, short pDefault = 0);
    unsigned short FieldReadUShort();
    unsigned short FieldReadUShort(const char* pFieldName, unsigned short pDefault = 0);
    signed char FieldReadByte();
    signed char FieldReadByte(const char* pFieldName, signed char pDefault = 0);
    unsigned char FieldReadUByte();
    unsigned char FieldReadUByte(const char* pFieldName, unsigned char pDefault = 0);
    float FieldReadF();
    float FieldReadF(const char* pFieldName, float pDefault = 0);
    double FieldReadD();
    double FieldReadD(const char* pFieldName, double pDefault = 0);
    void FieldReadFn(float* pValues, int pCount);
    void FieldReadFn(const char* pFieldName, float* pValues, const float* pDefaults, int pCount);
    void FieldRead3F(float* pValues);
    void FieldRead3F(const char* pFieldName, float* pValues, const float* pDefaults = nullptr);
    void FieldRead4F(float* pValues);
    void FieldRead4F(const char* pFieldName, float* pValues, const float* pDefaults = nullptr);
    void FieldReadDn(double* pValues, int pCount);
    void FieldReadDn(const char* pFieldName, double* pValues, const double* pDefaults, int pCount);
    void FieldRead3D(double* pValues);
    void FieldRead3D(const char* pFieldName, double* pValues, const double* pDefaults = nullptr);
    void FieldRead4D(double* pValues);
    void FieldRead4D(const char* pFieldName, double* pValues, const double* pDefaults = nullptr);
    EkzTime FieldReadT();
    EkzTime FieldReadT(const char* pFieldName);
    EkzTimeSpan FieldReadTS();
    EkzTimeSpan FieldReadTS(const char* pFieldName);
    // A raw block in place and its size; none and 0 when there is none.
    const void* FieldReadR(int& pSize);
    const void* FieldReadR(const char* pFieldName, int& pSize);

    // Arrays: the element count and the first element; count 0 and a zero element when the value
    // at the position is no array of the type (the position then stays on it).
    const signed char* FieldReadArraySBytes(int& pCount);
    const unsigned char* FieldReadArrayBytes(int& pCount);
    const bool* FieldReadArrayB(int& pCount);
    const short* FieldReadArrayShort(int& pCount);
    const unsigned short* FieldReadArrayUShort(int& pCount);
    const int* FieldReadArrayI(int& pCount);
    const unsigned int* FieldReadArrayUI(int& pCount);
    const long long* FieldReadArrayLL(int& pCount);
    const unsigned long long* FieldReadArrayULL(int& pCount);
    const float* FieldReadArrayF(int& pCount);
    const double* FieldReadArrayD(int& pCount);
    // The pointer argument only selects the element type.
    const signed char* FieldReadArray(int& pCount, const signed char*)
    {
        return FieldReadArraySBytes(pCount);
    }
    const unsigned char* FieldReadArray(int& pCount, const unsigned char*)
    {
        return FieldReadArrayBytes(pCount);
    }
    const bool* FieldReadArray(int& pCount, const bool*) { return FieldReadArrayB(pCount); }
    const short* FieldReadArray(int& pCount, const short*) { return FieldReadArrayShort(pCount); }
    const unsigned short* FieldReadArray(int& pCount, const unsigned short*)
    {
        return FieldReadArrayUShort(pCount);
    }
    const int* FieldReadArray(int& pCount, const int*) { return FieldReadArrayI(pCount); }
    const unsigned int* FieldReadArray(int& pCount, const unsigned int*) { return FieldReadArrayUI(pCount); }
    const long long* FieldReadArray(int& pCount, const long long*) { return FieldReadArrayLL(pCount); }
    const unsigned long long* FieldReadArray(int& pCount, const unsigned long long*)
    {
        return FieldReadArrayULL(pCount);
    }
    const float* FieldReadArray(int& pCount, const float*) { return FieldReadArrayF(pCount); }
    const double* FieldReadArray(int& pCount, const double*) { return FieldReadArrayD(pCount); }

    // The level being read: the open section's top level or an entered block; null when none.
    EkzIOFieldList* GetCurrentReadLevel() const { return mCurrentReadLevel; }

private:
    // Whether a write may go ahead: no error yet and an open file.
    bool CanWrite() const;
    // Whether a value may be written: CanWrite and an open field, else the status says why.
    bool CanWriteValue();
    void AfterIntegralWrite(bool pWritten);
    void AfterWrite(bool pWritten);
    // pBits holds the integer at the width of its value type pType.
    void FieldWriteIntegral(char pType, EkzUInt64 pBits, bool pSigned);
    void WriteString(const char* pText);
    // Shared by every array operation; pWidth is the element width, pType the array code.
    void FieldWriteArrayImpl(char pType, int pWidth, int pCount, const void* pValues, int pValuesPerEntry,
                             int pStride, bool pUnsigned = false);
    bool FieldWriteArrayValidate(int pCount, const void* pValues, int pValuesPerEntry);
    // Shared by the runs of single values; pWriteOne writes one value in the ASCII form.
    template <class T>
    void FieldWriteValues(int pCount, const T* pValues, int pValuesPerEntry, int pStride, char pType,
                          void (EkzIO::*pWriteOne)(T));
    // The form of the file being read or written, binary or ASCII: the record layer's flag and
    // the encoder of the field calls. Chosen when a file is created or opened, and on clearing.
    void SelectForm(bool pBinary);
    // The parse of an ASCII section's top level (ekzioasciireader.cpp).
    bool ASCIIParseSectionLevel(EkzInt64 pStart);
    // The occurrence being read: null without a level, a current field or an occurrence left.
    EkzIOFieldInstance* GetReadInstance() const;
    // The position of the next value of the occurrence, advanced by one; -1 without one. Inline
    // in the field reader, its only user.
    int TakeValue(EkzIOFieldInstance*& pInstance);
    template <typename T>
    const T* FieldReadArrayImpl(int& pCount, char pCode,
                                EkzIOFieldArray<T> (EkzIOFieldInstance::*pGetter)(int, bool,
                                                                                  EkzIOFieldList*));
    // Deletes the parsed levels of the section (the cached main section too when asked).
    void DeleteFieldLists(bool pWithCachedMainSection);

    bool ProjectOpenSection(int pSection);
    // The shared ending of the create operations: the file header and the main section's start.
    bool CreateFinish(bool pOpened, EkzIOFileHeaderInfo* pFileHeaderInfo);
    // Parses the top level of the section starting at the position into the section's field list;
    // false when it is malformed.
    bool ParseSectionLevel(EkzInt64 pStart);
    // Whether the file's numbers are stored in the other byte order.
    bool IsByteSwapped() const;
    // Closes the top level with a null record and readies level 0 for the next section.
    void RecordCloseTopLevel();
    void SetNamesFromPath(const char* pFullName);
    // Media folders; each sets the extraction folder on success.
    bool CreateEmbeddedFolder(const char* pFolder, EkzString& pOut);
    bool CreateEmbeddedFolder(EkzString& pOut);
    bool CreateUniqueEmbeddedFolder(const char* pProjectFolder, EkzString& pOut);
    static EkzString ComputeCRC32AsHex(const char* pText);
    // Writes the raw values of the current field into a new file, never through a link.
    bool ExtractRawValues(const char* pTarget, bool pExclusive, bool& pLastEmpty);
    // The object's own folder in the temporary folder (mkdtemp), made on first use.
    EkzString GetPrivateTempFolder();
    // Completes the open blocks, the top level and the footer of a section being written, also
    // after a write error (which the status keeps).
    void FinishWrittenSection();
    void DeleteTopStream();
    // Puts the encrypting layer on top of the stream, from the current position on.
    void ChainEncryptedStream(const EkzUInt8* pKey, bool pWriting);
    void ClearStoredPassword();
    // Sets the encryption of a file being created; false, with the status, for ASCII.
    bool SelectEncryption(bool pBinary, bool pEncrypted);
    void StorePassword(const char* pScrambled, size_t pLength);

    BinaryType mBinaryType;
    EkzStatus& mStatus;
    // The record layer; it owns the stream, the byte order and the ASCII writing state (depth,
    // column, line width), which the file object reads from it.
    InternalImpl* mImpl;
    EkzChainedFile* mBaseStream;

    EkzIOFieldList* mSectionFieldList;
    EkzIOFieldList* mCurrentReadLevel;
    EkzIOFieldList* mCachedMainSection;
    bool mMainSectionCached;

    EkzArray<EkzInt64> mSectionOffsets;
    EkzArray<int> mSectionVersions;
    int mCurrentSection;
    int mSectionMode;

    bool mEmbedded;
    bool mEncrypted;
    unsigned int mCacheSize;
    bool mEkz7Support;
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
    // Made with mkdtemp the first time an extraction falls back to the temporary folder.
    EkzString mPrivateTempFolder;

    EkzReader* mReader;
    EkzWriter* mWriter;
    const EkzXRefManager* mXRefManager;
    EkzLocalTime mCreationTime;
    bool mPasswordProtected;
    // The scrambled password record, kept by length: a scrambled byte may be 0.
    EkzArray<char> mStoredPassword;
    EkzCharPtrSet mEmbeddedFiles;
    bool mLoadedEmbeddedFile;
    bool mBeforeVersion6;
    EkzEmbeddedFileCallback* mEmbeddedFileCallback;

    // 0 while no field is open, else 1 + the values written to the open field.
    int mWriteValueCounter;
    // The encoders of both forms, made once; mEncoder is the one of the current form.
    EkzIOFieldEncoder* mBinaryEncoder;
    EkzIOFieldEncoder* mASCIIEncoder;
    EkzIOFieldEncoder* mEncoder;
};

// The version a create writes for an asked one.
int ValidateFileVersion(int pVersion);
// The number of an export version name ("EKZ202000" gives 202000); -1 for any other text.
int EkzFileVersionStrToInt(const char* pVersion);
// The creator text written into files, with or without the build number.
EkzString FileCreator(bool pWithBuild);
// Appends '/' to a text that is not empty and ends in neither '/' nor '\'.
void EnsureTrailingSlash(EkzString& pText);

#endif
