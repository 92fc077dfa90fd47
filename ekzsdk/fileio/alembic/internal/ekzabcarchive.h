#ifndef EKZSDK_FILEIO_ALEMBIC_INTERNAL_EKZABCARCHIVE_H
#define EKZSDK_FILEIO_ALEMBIC_INTERNAL_EKZABCARCHIVE_H

#include "ekzsdk/fileio/alembic/internal/ekzogawafile.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// The plain-old-data types of properties, in their stored numbering.
enum EkzAbcPod
{
    eAbcBool = 0,
    eAbcUint8,
    eAbcInt8,
    eAbcUint16,
    eAbcInt16,
    eAbcUint32,
    eAbcInt32,
    eAbcUint64,
    eAbcInt64,
    eAbcFloat16,
    eAbcFloat32,
    eAbcFloat64,
    eAbcString,
    eAbcWstring,
    eAbcPodCount
};

// Bytes of one component as stored (strings: the size of the library's text value).
unsigned int EkzAbcPodBytes(int pPod);
// Bytes of one stored component in a sample (strings are stored as 8- or 32-bit units).
unsigned int EkzAbcPodStoredBytes(int pPod);

// "key=value;key=value" texts of objects and properties.
std::string EkzAbcMetaDataGet(const std::string& pMetaData, const char* pKey);

// How the samples of a property are spread in time.
struct EkzAbcTimeSampling
{
    enum EKind
    {
        eUniform,
        eCyclic,
        eAcyclic
    };
    static double AcyclicTimePerCycle();

    EKind mKind = eUniform;
    double mTimePerCycle = 1.0;
    std::vector<double> mTimes = {0.0};

    // An acyclic sampling ends at its last stored time; no index throws.
    double GetSampleTime(uint64_t pIndex) const;
    // Index of the sample nearest to the time among pCount samples (0 when there are none).
    uint64_t GetNearIndex(double pSeconds, uint64_t pCount) const;
    // Last sample at or before the time, first at or after it (clamped to the samples).
    uint64_t GetFloorIndex(double pSeconds, uint64_t pCount) const;
    uint64_t GetCeilIndex(double pSeconds, uint64_t pCount) const;
};

// Where a property's sample references start in its archive's list of them, and how many.
struct EkzAbcSampleRun
{
    uint64_t mFirst = 0;
    uint64_t mCount = 0;
    size_t size() const { return static_cast<size_t>(mCount); }
    bool empty() const { return mCount == 0; }
};

struct EkzAbcProperty
{
    enum EType
    {
        eCompound = 0,
        eScalar = 1,
        eArray = 2
    };
    std::string mName;
    std::string mMetaData;
    int mType = eCompound;
    int mPod = eAbcFloat32;
    unsigned int mExtent = 1;
    uint32_t mNumSamples = 0;
    uint32_t mFirstChanged = 0;
    uint32_t mLastChanged = 0;
    uint32_t mTimeSampling = 0;
    int mParent = -1;
    // Compounds: the indices of their properties in order.
    std::vector<int> mChildren;
    // Others: their sample references, a run of the archive's list of them.
    EkzAbcSampleRun mSamples;

    bool IsConstant() const { return mNumSamples <= 1 || (mFirstChanged == 0 && mLastChanged == 0); }
    // Which stored sample serves the sample index (clamped to the samples).
    uint64_t StoredIndex(uint64_t pIndex) const;
};

struct EkzAbcObject
{
    std::string mName;
    std::string mFullName;
    std::string mMetaData;
    int mParent = -1;
    std::vector<int> mChildren;
    // The top compound of the object's properties, or -1.
    int mProperties = -1;
    // For an instance: the object it stands for, whose metadata, properties and (copied)
    // children it takes; otherwise -1.
    int mInstanceSource = -1;
};

// The group references an open may read: a sound archive reads each group once, so they add up
// to at most an eighth of the file's bytes. A group shared by several parents is read again for
// each; the budget keeps such an archive from multiplying its work past what the file holds.
class EkzAbcGroupBudget
{
public:
    explicit EkzAbcGroupBudget(uint64_t pFileBytes) : mLeft(pFileBytes / 8 + 64) {}
    // False once the group's references would exceed the budget.
    bool Take(uint64_t pReferences)
    {
        if (pReferences + 1 > mLeft)
            return false;
        mLeft -= pReferences + 1;
        return true;
    }

private:
    uint64_t mLeft;
};

// What the import's sample and time rules ask of an object, found once for the whole archive
// when it opens (parents before children), so that no rule walks a chain of ancestors again.
struct EkzAbcObjectFacts
{
    // The schema it follows (an EkzAbcSchema).
    int mSchema = 0;
    // The schema's own sample count and time sampling, and whether it changes on its own (a
    // transform that is not constant, geometry whose topology is not).
    uint64_t mSamples = 0;
    uint32_t mSampling = 0;
    bool mAnimated = false;
    // Transforms: the operation codes and the values and inherits properties (-1: none).
    bool mXformReadable = false;
    std::vector<uint8_t> mOps;
    int mVals = -1;
    int mInherits = -1;
    // Transforms, through the unbroken chain of transform ancestors including this one: the
    // sample count of the nearest with two or more samples (else the topmost's), the topmost
    // transform, and whether any of them changes.
    uint64_t mChainSamples = 0;
    int mChainTop = -1;
    bool mChainAnimated = false;
};

// A growing list whose entries never move: it grows by chunks, so a large archive's records are
// neither copied on growth nor their references invalidated.
template <class T>
class EkzAbcChunkedList
{
public:
    size_t size() const { return mSize; }
    bool empty() const { return mSize == 0; }
    T& operator[](size_t pIndex) { return mChunks[pIndex / kChunk][pIndex % kChunk]; }
    const T& operator[](size_t pIndex) const { return mChunks[pIndex / kChunk][pIndex % kChunk]; }
    void push_back(T&& pValue)
    {
        if (mSize % kChunk == 0)
        {
            mChunks.emplace_back();
            mChunks.back().reserve(kChunk);
        }
        mChunks.back().push_back(std::move(pValue));
        ++mSize;
    }
    void clear()
    {
        mChunks.clear();
        mSize = 0;
    }

private:
    static const size_t kChunk = 1024;
    std::vector<std::vector<T>> mChunks;
    size_t mSize = 0;
};

// Fills the facts of every object of an open archive (defined beside the schemas).
void EkzAbcFindObjectFacts(const class EkzAbcArchive& pArchive, std::vector<EkzAbcObjectFacts>& pFacts);

// One open archive: the whole object and property tree is read and checked at open; sample
// bytes are read on demand, each read checked against what the header promised.
class EkzAbcArchive
{
public:
    static const int kMaxDepth = 1024;

    EkzAbcArchive();
    bool Open(const char* pPath);
    bool IsValid() const { return mValid; }

    const std::vector<EkzAbcObject>& GetObjects() const { return mObjects; }
    const EkzAbcObject& GetObject(int pIndex) const { return mObjects[static_cast<size_t>(pIndex)]; }
    const EkzAbcProperty& GetProperty(int pIndex) const { return mProperties[static_cast<size_t>(pIndex)]; }
    int GetPropertyCount() const { return static_cast<int>(mProperties.size()); }
    const EkzAbcTimeSampling& GetTimeSampling(uint32_t pIndex) const;
    // The facts of an object, or null for an index outside the objects or while they are found.
    const EkzAbcObjectFacts* GetFacts(int pObject) const
    {
        return pObject >= 0 && static_cast<size_t>(pObject) < mFacts.size() ? &mFacts[static_cast<size_t>(pObject)]
                                                                            : nullptr;
    }
    const std::string& GetMetaData() const { return mMetaData; }
    int32_t GetLibraryVersion() const { return mLibraryVersion; }

    // The stored sample reference at the slot of a property (below its sample count).
    uint64_t GetSampleReference(const EkzAbcProperty& pProperty, uint64_t pSlot) const
    {
        return mSampleReferences[static_cast<size_t>(pProperty.mSamples.mFirst + pSlot)];
    }
    // The child property of a compound by name, or -1.
    int FindProperty(int pCompound, const std::string& pName) const;
    // The payload of a stored sample: at most pLimit bytes, past the 16-byte key.
    bool ReadSampleBytes(int pProperty, uint64_t pIndex, std::vector<uint8_t>& pBytes, uint64_t pLimit) const;
    // The element count of an array sample, checked against its bytes, without reading them.
    bool GetArraySampleSize(int pProperty, uint64_t pIndex, uint64_t& pElements) const;
    // Reads an array sample of exactly pElements elements into pOut (pElements * extent * pod bytes).
    bool ReadArraySample(int pProperty, uint64_t pIndex, void* pOut, uint64_t pElements) const;
    // The decoded texts of a string or wide-string sample: a scalar's extent of texts, or an
    // array's texts as many as its dimensions say.
    bool ReadStrings(int pProperty, uint64_t pIndex, std::vector<std::string>& pTexts) const;
    bool ReadWideStrings(int pProperty, uint64_t pIndex, std::vector<std::wstring>& pTexts) const;
    // A scalar or array sample's components as doubles (numbers only).
    bool ReadNumbers(int pProperty, uint64_t pIndex, std::vector<double>& pValues) const;
    // Whether the property is a scalar of numbers short enough for ReadShortScalar.
    bool IsShortScalar(int pProperty, size_t pCapacity) const;
    // A short scalar sample's components (its extent of them) as doubles, without allocating.
    bool ReadShortScalar(int pProperty, uint64_t pIndex, double* pValues, size_t pCapacity) const;

private:
    bool Fail();
    void ReleaseTreeBuffers();
    bool ReadIndexedMetaData(uint64_t pReference);
    bool ReadTimeSamplings(uint64_t pReference);
    bool ReadObjects(uint64_t pTopGroup);
    bool ReadPropertyTree(uint64_t pGroup, int pObject, EkzAbcGroupBudget& pBudget);
    // Stands each instance object in for the object it names, with copies of that object's
    // children; false for an instance of itself or of one of its ancestors.
    bool ResolveInstances();
    bool InstanceSource(int pObject, const std::unordered_map<std::string, int>& pByName, int& pSource) const;
    uint64_t NameLimit() const;
    bool ReadCountedGroup(uint64_t pGroup, EkzAbcGroupBudget& pBudget, std::vector<uint64_t>& pChildren) const;
    bool ResolveMetaData(uint32_t pIndex, std::string& pText) const;
    bool ArrayExtent(int pProperty, uint64_t pIndex, uint64_t& pOffset, uint64_t& pElements) const;
    // Exactly pSize bytes of a scalar sample.
    bool ReadScalarInto(int pProperty, uint64_t pIndex, uint8_t* pOut, uint64_t pSize) const;
    bool ReadDimensions(uint64_t pReference, uint64_t& pProduct, bool& pPresent) const;
    bool TextCount(int pProperty, uint64_t pIndex, uint64_t& pCount) const;

    EkzOgawaFile mFile;
    bool mValid;
    int32_t mLibraryVersion;
    std::string mMetaData;
    std::vector<std::string> mIndexedMetaData;
    std::vector<EkzAbcTimeSampling> mTimeSamplings;
    std::vector<EkzAbcObject> mObjects;
    EkzAbcChunkedList<EkzAbcProperty> mProperties;
    // The sample references of every property, one run per property.
    std::vector<uint64_t> mSampleReferences;
    // Buffers reused by every property tree the open reads.
    struct PendingGroup
    {
        uint64_t mGroup;
        int mIndex;
        int mDepth;
    };
    std::vector<PendingGroup> mTreeStack;
    std::vector<PendingGroup> mTreeNew;
    std::vector<uint8_t> mTreeBytes;
    std::vector<uint64_t> mTreeGroup;
    std::vector<uint64_t> mTreeSamples;
    // Full-name bytes of every object so far, held to a multiple of the file's size.
    uint64_t mNameBytes;
    std::vector<EkzAbcObjectFacts> mFacts;
};

#endif
