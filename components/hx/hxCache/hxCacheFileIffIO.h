#ifndef HX_HXCACHE_HXCACHEFILEIFFIO_H
#define HX_HXCACHE_HXCACHEFILEIFFIO_H

#include <cstddef>
#include <cstdint>
#include <memory>

#include "hx/hxCache/hxCacheFileIO.h"
#include "iff/hxIffFile.h"

extern const hxIffTag hxCacheTag;
extern const hxIffTag hxVersionTag;
extern const hxIffTag hxStartTimeTag;
extern const hxIffTag hxEndTimeTag;
extern const hxIffTag hxChunkTag;
extern const hxIffTag hxTimeTag;
extern const hxIffTag hxChannelNameTag;
extern const hxIffTag hxSizeTag;
extern const hxIffTag hxDoubleArrayTag;
extern const hxIffTag hxDoubleVectorArrayTag;
extern const hxIffTag hxIntArrayTag;
extern const hxIffTag hxFloatArrayTag;
extern const hxIffTag hxFloatVectorArrayTag;
extern const hxIffTag hxInt32Tag;
extern const hxIffTag hxBoolTag;

// Data files as IFF: "tcc" with 4-byte sizes in "FOR4" groups (extension "tc"), "tcx" with
// 8-byte sizes in "FOR8" groups. Numbers are big-endian. Any other format sniffs the first file
// opened and keeps its flavour.
class hxCacheFileIffIO : public hxCacheFileIO
{
public:
    hxCacheFileIffIO(int pAccess, const hxString::IString& pFormat);
    ~hxCacheFileIffIO() override;

    bool open(const hxString::IString& pPath) override;
    bool close() override;
    bool isValid() const override;
    bool readHeader() override;
    bool writeHeader(const hxString::IString& pVersion, int pStartTime, int pEndTime) override;
    bool beginWriteChunk() override;
    bool endWriteChunk() override;
    bool beginReadChunk() override;
    void endReadChunk() override;
    bool writeTime(int pTime) override;
    bool readTime(int& pTime) override;
    bool findTime(int pTime, int& pFound) override;
    bool readNextTime(int& pTime) override;
    unsigned int readArraySize() override;
    bool writeDoubleArray(const double* pValues, unsigned int pCount) override;
    bool readDoubleArray(double* pValues, unsigned int pCount) override;
    bool writeFloatArray(const float* pValues, unsigned int pCount) override;
    bool readInt32Array(int* pValues, unsigned int pCount) override;
    bool writeInt32Array(const int* pValues, unsigned int pCount) override;
    bool readFloatArray(float* pValues, unsigned int pCount) override;
    bool writeDoubleVectorArray(const double* pValues, unsigned int pCount) override;
    bool readDoubleVectorArray(double* pValues, unsigned int pCount) override;
    bool writeFloatVectorArray(const float* pValues, unsigned int pCount) override;
    bool readFloatVectorArray(float* pValues, unsigned int pCount) override;
    bool writeChannelName(const hxString::IString& pName) override;
    bool findChannelName(const hxString::IString& pName) override;
    bool readChannelName(hxString::IString& pName) override;
    bool rewind() override;
    hxString::IString extension() const override;
    unsigned char* readNewArray(int pType, unsigned int pCount) override;
    bool skipNextChunk() override;

    bool writeIstring(const hxIffTag& pTag, const hxString::IString& pText);
    bool readIstring(const hxIffTag& pTag, hxString::IString& pText);
    bool writeInt32WithTag(const hxIffTag& pTag, int pValue);
    bool readInt32WithTag(const hxIffTag& pTag, int& pValue);
    bool writeInt32(int pValue) { return writeInt32WithTag(hxInt32Tag, pValue); }
    int readInt32();
    bool writebool(bool pValue);
    bool readbool(bool& pValue);
    bool writeTag(const hxIffTag& pTag);
    bool findTag(const hxIffTag& pTag);
    bool nextTag();

    // The flavour in use: 4 or 8 byte sizes; 0 before it is known.
    int sizeBytes() const;

private:
    // A chunk of n elements of pElement bytes each, copied big-endian.
    bool writeArray(const hxIffTag& pTag, const void* pValues, uint64_t pCount, std::size_t pElement,
                    std::size_t pUnit);
    bool readArray(const hxIffTag& pTag, void* pValues, uint64_t pCount, std::size_t pElement, std::size_t pUnit);
    // Enters the next chunk of the current group; false at its end or on a fault.
    bool nextChunk(hxIffTag& pTag, uint32_t& pSize, bool& pGroup);
    void skipChunk(bool pGroup);
    // Leaves a group entered, and remembers the depth (records do not nest).
    bool enterGroup(hxIffTag& pType);
    void leaveGroup();
    bool fileSizeAllows(uint64_t pBytes) const;
    bool writable() const;

    std::unique_ptr<hxIffFile> mIff;
    hxString::IString mPath;
    hxString::IString mFormat;
    int mDepth;
    // A write the file layer refused since the file was opened.
    bool mWriteFailed;
};

#endif
