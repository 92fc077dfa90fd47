#ifndef HX_HXCACHE_HXPOINTCACHE2IO_H
#define HX_HXCACHE_HXPOINTCACHE2IO_H

#include <cstdint>
#include <cstdio>

// A PC2 file: a 32-byte header ("POINTCACHE2" and a zero byte, version 1, point count, start
// frame, sample rate, sample count; little-endian) followed by the samples, each point count x
// three 32-bit floats. Read sample by sample in any order, written sample by sample in order.
class hxPointCache2IO
{
public:
    enum openMode
    {
        eRead = 0,
        eWrite = 1
    };

    hxPointCache2IO();
    virtual ~hxPointCache2IO();
    hxPointCache2IO(const hxPointCache2IO&) = delete;
    hxPointCache2IO& operator=(const hxPointCache2IO&) = delete;

    // Reading opens a regular file only (a pipe or device would block or never end) and checks
    // the header; writing creates or empties a regular file and refuses anything else.
    bool initialize(const char* pPath, int pMode);
    static unsigned int headerSize() { return 32; }

    // pPoints must equal the header's point count; otherwise it receives it and the result is false.
    bool readSample(unsigned int pIndex, float* pValues, unsigned int& pPoints);
    // The sample number is below the count and its bytes lie inside the file.
    bool hasSample(unsigned int pIndex) const;
    bool beginWriteData(int pPoints, int pSamples, float pStartFrame, float pSampleRate);
    // Only the next sample number, below the sample count.
    bool writeSample(int pIndex, const float* pValues);
    void endWriteData();

    int version() const { return mVersion; }
    int pointCount() const { return mPointCount; }
    float startFrame() const { return mStartFrame; }
    float sampleRate() const { return mSampleRate; }
    int sampleCount() const { return mSampleCount; }

private:
    bool readHeader();
    // Bytes of one sample; 64-bit so that no product of header numbers wraps.
    uint64_t sampleBytes() const { return static_cast<uint64_t>(mPointCount) * 12u; }

    FILE* mFile;
    int mVersion;
    int mPointCount;
    float mStartFrame;
    float mSampleRate;
    int mSampleCount;
    int mNextSample;
    // The size of a file opened for reading.
    uint64_t mFileSize;
};

#endif
