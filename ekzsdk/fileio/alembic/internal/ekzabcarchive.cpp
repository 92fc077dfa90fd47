/*
 * Opens an Ogawa archive by decoding its tree of objects and properties up front, and then serves
 * sample values on demand from the references that decoding recorded. Open drives the load in a
 * fixed order: the metadata table, the time samplings, then the objects, with each object's
 * property tree read as the object is met. Objects, properties and sample references sit in flat
 * vectors and refer to one another by index. The read methods share one path: a sample index
 * becomes a stored slot, the slot becomes a file extent, and the payload after the key is checked
 * for size before it is copied or decoded.
 */
#include "ekzsdk/fileio/alembic/internal/ekzabcarchive.h"

#include <half.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <string_view>

namespace
{
// Root group: version, library version, top object, archive metadata, time samplings, indexed
// metadata.
const size_t kRootChildren = 6;
// Objects end their header block with two 16-byte hashes.
const uint64_t kObjectHashBytes = 32;
// Every stored sample starts with a 16-byte key.
const uint64_t kSampleKeyBytes = 16;
// Header blocks and metadata are small; anything beyond this is refused before it is read.
const uint64_t kMaxHeaderBytes = 1ull << 30;
// Property header bits: bits 0-1 the kind (3: an array of one-element samples), 2-3 the width of
// the fields that follow, 4-7 the data type, 12-19 the extent, 20-27 the metadata index; and:
const uint32_t kHasTimeSampling = 0x100;
const uint32_t kHasChangedRange = 0x200;
const uint32_t kAllSamplesEqual = 0x800;

// A cursor over bytes already read: every take is checked against what remains.
class Cursor
{
public:
    // Failure is sticky: once a take runs past the end, mGood stays false and later numeric reads
    // return 0. Callers can therefore read several fields in a row and test Good() once, before
    // relying on any of them.
    Cursor(const uint8_t* pBytes, size_t pSize) : mBytes(pBytes), mSize(pSize), mPos(0), mGood(true) {}
    bool Good() const { return mGood; }
    bool AtEnd() const { return mPos == mSize; }
    // Take has already moved mPos past the bytes when the value is fetched, so this and the reads
    // below look backwards from mPos.
    uint32_t U8() { return Take(1) ? mBytes[mPos - 1] : 0; }
    uint32_t U16()
    {
        if (!Take(2))
            return 0;
        return static_cast<uint32_t>(mBytes[mPos - 2]) | (static_cast<uint32_t>(mBytes[mPos - 1]) << 8);
    }
    uint32_t U32()
    {
        uint32_t lValue = 0;
        if (Take(4))
            std::memcpy(&lValue, mBytes + mPos - 4, 4);
        return lValue;
    }
    double F64()
    {
        double lValue = 0.0;
        if (Take(8))
            std::memcpy(&lValue, mBytes + mPos - 8, 8);
        return lValue;
    }
    // The hint selects the width of a size or index field: 0 is one byte, 1 is two, 2 is four. A
    // hint of 3 has no width, so it fails the cursor instead of consuming anything.
    uint32_t Sized(uint32_t pHint)
    {
        if (pHint == 0)
            return U8();
        if (pHint == 1)
            return U16();
        if (pHint == 2)
            return U32();
        mGood = false;
        return 0;
    }
    // The length often comes straight from another cursor read, as in Text(U32(), name). If that
    // read failed, it yielded 0, and Take still refuses here because mGood is already false. On
    // failure pText is left as it was.
    bool Text(uint64_t pLength, std::string& pText)
    {
        if (!Take(pLength))
            return false;
        pText.assign(reinterpret_cast<const char*>(mBytes + mPos - pLength), static_cast<size_t>(pLength));
        return true;
    }
    size_t Remaining() const { return mSize - mPos; }

private:
    bool Take(uint64_t pCount)
    {
        // mPos never exceeds mSize, so the subtraction cannot wrap. Comparing the count with what
        // remains, instead of adding it to mPos, keeps a huge 64-bit length from overflowing
        // before it is refused.
        if (!mGood || pCount > mSize - mPos)
        {
            mGood = false;
            return false;
        }
        mPos += static_cast<size_t>(pCount);
        return true;
    }
    const uint8_t* mBytes;
    size_t mSize;
    size_t mPos;
    bool mGood;
};

// Whether the entries of one group, by their indices, all bear different names. A few are
// compared pairwise; a large group (every object below the top) goes through a hash set.
template <class List>
bool DistinctNames(const std::vector<int>& pIndices, const List& pEntries)
{
    const size_t lCount = pIndices.size();
    if (lCount < 2)
        return true;
    // At the limit of 16 names the pairwise loop makes at most 120 comparisons and allocates
    // nothing.
    if (lCount <= 16)
    {
        for (size_t i = 1; i < lCount; ++i)
            for (size_t j = 0; j < i; ++j)
            {
                const std::string& lA = pEntries[static_cast<size_t>(pIndices[i])].mName;
                if (lA == pEntries[static_cast<size_t>(pIndices[j])].mName)
                    return false;
            }
        return true;
    }
    // The views point into the names held by pEntries, so the entries must not be changed or moved
    // while the set is alive.
    std::unordered_set<std::string_view> lNames;
    lNames.reserve(lCount);
    for (int lIndex : pIndices)
        if (!lNames.insert(pEntries[static_cast<size_t>(lIndex)].mName).second)
            return false;
    return true;
}

// Object names are joined with '/' into full names, so a slash inside one would make the path
// ambiguous. A zero byte would cut the name short for code that treats it as a C string.
bool ValidName(const std::string& pName)
{
    return !pName.empty() && pName.find('/') == std::string::npos && pName.find('\0') == std::string::npos;
}

// The bytes may lie at any address, so the value is copied out instead of being read through a
// cast pointer. The result is a double, which holds 64-bit integers exactly only up to 2^53 in
// magnitude.
template <class T>
double Component(const uint8_t* pBytes)
{
    T lValue;
    std::memcpy(&lValue, pBytes, sizeof(T));
    return static_cast<double>(lValue);
}

double DecodeComponent(int pPod, const uint8_t* pBytes)
{
    switch (pPod)
    {
    case eAbcBool:
        // Any non-zero byte counts as true, so callers see exactly 0.0 or 1.0.
        return pBytes[0] ? 1.0 : 0.0;
    case eAbcUint8:
        return Component<uint8_t>(pBytes);
    case eAbcInt8:
        return Component<int8_t>(pBytes);
    case eAbcUint16:
        return Component<uint16_t>(pBytes);
    case eAbcInt16:
        return Component<int16_t>(pBytes);
    case eAbcUint32:
        return Component<uint32_t>(pBytes);
    case eAbcInt32:
        return Component<int32_t>(pBytes);
    case eAbcUint64:
        return Component<uint64_t>(pBytes);
    case eAbcInt64:
        return Component<int64_t>(pBytes);
    case eAbcFloat16:
    {
        uint16_t lBits;
        std::memcpy(&lBits, pBytes, 2);
        half lHalf;
        lHalf.setBits(lBits);
        return static_cast<double>(static_cast<float>(lHalf));
    }
    case eAbcFloat32:
        return Component<float>(pBytes);
    case eAbcFloat64:
        return Component<double>(pBytes);
    default:
        return 0.0;
    }
}
} // namespace

// This is the size of one component in memory, which for the two text types is the size of the
// string object. Byte counts in the file must come from EkzAbcPodStoredBytes instead. An unknown
// type gives 0, so a caller that divides by the result must have checked the type first.
unsigned int EkzAbcPodBytes(int pPod)
{
    static const unsigned int kBytes[eAbcPodCount] = {1, 1, 1, 2, 2, 4, 4, 8, 8, 2, 4, 8,
                                                      static_cast<unsigned int>(sizeof(std::string)),
                                                      static_cast<unsigned int>(sizeof(std::wstring))};
    return pPod >= 0 && pPod < eAbcPodCount ? kBytes[pPod] : 0;
}

// Differs from the in-memory size only for texts, whose stored units are one byte for strings and
// four for wide strings, whatever the platform's wchar_t is.
unsigned int EkzAbcPodStoredBytes(int pPod)
{
    if (pPod == eAbcString)
        return 1;
    if (pPod == eAbcWstring)
        return 4;
    return EkzAbcPodBytes(pPod);
}

// Walks the "key=value" parts between semicolons and returns the first match. For "a=1;bc=2" and
// key "bc", the first part does not match, the second spans 4 to 8 with '=' at 6, and one
// character from 7 is returned: "2". A missing key and an empty value both give an empty string.
std::string EkzAbcMetaDataGet(const std::string& pMetaData, const char* pKey)
{
    const size_t lKeyLength = std::strlen(pKey);
    size_t lStart = 0;
    while (lStart <= pMetaData.size())
    {
        size_t lEnd = pMetaData.find(';', lStart);
        if (lEnd == std::string::npos)
            lEnd = pMetaData.size();
        // The part must be longer than the key so that the '=' test stays inside it. That test
        // also stops a key from matching a longer key that merely begins with it.
        if (lEnd - lStart > lKeyLength && pMetaData.compare(lStart, lKeyLength, pKey) == 0 &&
            pMetaData[lStart + lKeyLength] == '=')
            return pMetaData.substr(lStart + lKeyLength + 1, lEnd - lStart - lKeyLength - 1);
        // When the last part has been examined this moves to one past the size, which ends the
        // loop.
        lStart = lEnd + 1;
    }
    return std::string();
}

// A marker, not a duration: ReadTimeSamplings compares the stored value with it exactly to
// recognise an acyclic sampling, so the expression must keep yielding the same double.
double EkzAbcTimeSampling::AcyclicTimePerCycle()
{
    return DBL_MAX / 32.0;
}

// An acyclic sampling lists its times outright, and an index past the end is held to the last one.
// The other kinds repeat their times once per cycle: with times 0 and 0.25 and a cycle of 1
// second, index 5 is cycle 2, entry 1, hence 2.25. The list of times must not be empty.
double EkzAbcTimeSampling::GetSampleTime(uint64_t pIndex) const
{
    const uint64_t lCount = mTimes.size();
    if (mKind == eAcyclic)
        return mTimes[static_cast<size_t>(pIndex < lCount ? pIndex : lCount - 1)];
    const uint64_t lCycle = pIndex / lCount;
    return mTimes[static_cast<size_t>(pIndex % lCount)] + static_cast<double>(lCycle) * mTimePerCycle;
}

uint64_t EkzAbcTimeSampling::GetFloorIndex(double pSeconds, uint64_t pCount) const
{
    if (pCount == 0)
        return 0;
    // The last index whose time is not after the given one; a search, so no sampling loops.
    uint64_t lLow = 0;
    uint64_t lHigh = pCount - 1;
    // Written as a negated comparison so that a NaN time also lands on the first sample. It also
    // settles times at or before the start, so the search below begins with sample 0 known to be
    // earlier than the given time.
    if (!(GetSampleTime(0) < pSeconds))
        return 0;
    if (GetSampleTime(lHigh) <= pSeconds)
        return lHigh;
    // The loop keeps the time of lLow at or before the given time and that of lHigh after it. Both
    // ends were tested above, so the invariant holds from the first step, and lLow is the answer
    // once the two are neighbours.
    while (lHigh - lLow > 1)
    {
        const uint64_t lMid = lLow + (lHigh - lLow) / 2;
        if (GetSampleTime(lMid) <= pSeconds)
            lLow = lMid;
        else
            lHigh = lMid;
    }
    return lLow;
}

// Gives the first sample at or after the time in the usual case: with times 0, 1 and 2, a time of
// 1 stays at index 1 while 1.5 moves to 2. Past the last sample there is nothing later, so the
// last index is returned.
uint64_t EkzAbcTimeSampling::GetCeilIndex(double pSeconds, uint64_t pCount) const
{
    if (pCount == 0)
        return 0;
    const uint64_t lFloor = GetFloorIndex(pSeconds, pCount);
    if (lFloor + 1 < pCount && GetSampleTime(lFloor) < pSeconds)
        return lFloor + 1;
    return lFloor;
}

uint64_t EkzAbcTimeSampling::GetNearIndex(double pSeconds, uint64_t pCount) const
{
    // One sample or none: the first, whatever the time (the searches below give no other).
    if (pCount <= 1)
        return 0;
    const uint64_t lFloor = GetFloorIndex(pSeconds, pCount);
    const uint64_t lCeil = GetCeilIndex(pSeconds, pCount);
    if (lFloor == lCeil)
        return lFloor;
    // A tie goes to the earlier sample: with times 0, 1 and 2, a time of 1.5 is half a second from
    // both neighbours and gives index 1.
    return pSeconds - GetSampleTime(lFloor) <= GetSampleTime(lCeil) - pSeconds ? lFloor : lCeil;
}

// Maps a sample index to the slot it is stored in, since runs of unchanged samples are not
// repeated in the file. Slot 0 holds the first sample and the changed range follows it. With 10
// samples and a range of 3 to 5, indices 0 to 2 give slot 0, 3 to 5 give slots 1 to 3, and 6 to 9
// stay on slot 3.
uint64_t EkzAbcProperty::StoredIndex(uint64_t pIndex) const
{
    // A range of 0 to 0 is the mark of a constant property, as set by ReadPropertyTree, so it must
    // be tested before the range arithmetic, which would send index 0 to slot 1.
    if (mNumSamples <= 1 || (mFirstChanged == 0 && mLastChanged == 0))
        return 0;
    if (pIndex >= mNumSamples)
        pIndex = mNumSamples - 1;
    if (pIndex < mFirstChanged)
        return 0;
    if (pIndex > mLastChanged)
        return static_cast<uint64_t>(mLastChanged) - mFirstChanged + 1;
    return pIndex - mFirstChanged + 1;
}

EkzAbcArchive::EkzAbcArchive() : mValid(false), mLibraryVersion(0), mNameBytes(0) {}

// Scales with the file's size plus a fixed 1 MiB, so that small files are not refused for ordinary
// names.
uint64_t EkzAbcArchive::NameLimit() const
{
    return 16 * mFile.GetSize() + (1u << 20);
}

// Returns the archive to its empty, closed state and always returns false, so that a failing step
// can end with "return Fail()". Open also calls it first, to drop whatever an earlier file left
// behind.
bool EkzAbcArchive::Fail()
{
    mValid = false;
    mObjects.clear();
    mProperties.clear();
    mSampleReferences.clear();
    mFacts.clear();
    mTimeSamplings.clear();
    mIndexedMetaData.clear();
    mMetaData.clear();
    mFile.Close();
    ReleaseTreeBuffers();
    return false;
}

// Swapping with a temporary frees the memory, where clear() would keep the capacity for as long as
// the archive lives.
void EkzAbcArchive::ReleaseTreeBuffers()
{
    std::vector<uint8_t>().swap(mTreeBytes);
    std::vector<uint64_t>().swap(mTreeGroup);
    std::vector<uint64_t>().swap(mTreeSamples);
    std::vector<PendingGroup>().swap(mTreeStack);
    std::vector<PendingGroup>().swap(mTreeNew);
}

const EkzAbcTimeSampling& EkzAbcArchive::GetTimeSampling(uint32_t pIndex) const
{
    // An index out of range gets this shared default, so the returned reference is valid whatever
    // the index.
    static const EkzAbcTimeSampling kIdentity;
    return pIndex < mTimeSamplings.size() ? mTimeSamplings[pIndex] : kIdentity;
}

bool EkzAbcArchive::Open(const char* pPath)
{
    Fail();
    if (!mFile.Open(pPath))
        return Fail();
    std::vector<uint64_t> lRoot;
    if (!mFile.ReadGroup(mFile.GetRootGroup(), lRoot) || lRoot.size() < kRootChildren)
        return Fail();
    std::vector<uint8_t> lBytes;
    if (!mFile.ReadData(lRoot[0], lBytes, 4) || lBytes.size() != 4)
        return Fail();
    if (!mFile.ReadData(lRoot[1], lBytes, 4) || lBytes.size() != 4)
        return Fail();
    std::memcpy(&mLibraryVersion, lBytes.data(), 4);
    if (EkzOgawaFile::IsData(lRoot[2]) || !mFile.ReadData(lRoot[3], lBytes, kMaxHeaderBytes))
        return Fail();
    mMetaData.assign(lBytes.begin(), lBytes.end());
    mNameBytes = 0;
    // The order matters: ReadObjects resolves metadata indices against the first table and checks
    // each property's time sampling index against the second, so both must be filled before it
    // runs.
    if (!ReadIndexedMetaData(lRoot[5]) || !ReadTimeSamplings(lRoot[4]) || !ReadObjects(lRoot[2]))
        return Fail();
    // Instances read their sources' texts through the archive, which is readable from here on.
    mValid = true;
    if (!ResolveInstances())
        return Fail();
    std::vector<EkzAbcObjectFacts> lFacts;
    EkzAbcFindObjectFacts(*this, lFacts);
    mFacts.swap(lFacts);
    ReleaseTreeBuffers();
    return true;
}

// The table is a run of texts, each led by a one-byte length: the bytes 3, 'a', '=', '1' become
// entry 1, "a=1". Entry 0 is not stored in the file, which is why it is put in first.
bool EkzAbcArchive::ReadIndexedMetaData(uint64_t pReference)
{
    std::vector<uint8_t> lBytes;
    if (!mFile.ReadData(pReference, lBytes, kMaxHeaderBytes))
        return false;
    // Index 0 is the empty metadata; 0xff marks metadata stored in place.
    mIndexedMetaData.assign(1, std::string());
    Cursor lCursor(lBytes.data(), lBytes.size());
    while (lCursor.Good() && !lCursor.AtEnd())
    {
        std::string lText;
        lCursor.Text(lCursor.U8(), lText);
        mIndexedMetaData.push_back(lText);
    }
    // The size must stay below 0xff so that no valid index can be confused with the mark for
    // metadata stored in place.
    return lCursor.Good() && mIndexedMetaData.size() < 0xff;
}

bool EkzAbcArchive::ReadTimeSamplings(uint64_t pReference)
{
    std::vector<uint8_t> lBytes;
    if (!mFile.ReadData(pReference, lBytes, kMaxHeaderBytes))
        return false;
    Cursor lCursor(lBytes.data(), lBytes.size());
    mTimeSamplings.clear();
    while (lCursor.Good() && !lCursor.AtEnd())
    {
        lCursor.U32(); // the largest sample index written; not needed to read
        EkzAbcTimeSampling lSampling;
        lSampling.mTimePerCycle = lCursor.F64();
        const uint32_t lTimes = lCursor.U32();
        // The count is held to the doubles that can still follow before the vector is resized, so
        // a false count cannot cause a huge allocation.
        if (!lCursor.Good() || lTimes == 0 || lTimes > lCursor.Remaining() / 8)
            return false;
        lSampling.mTimes.resize(lTimes);
        for (uint32_t i = 0; i < lTimes; ++i)
        {
            lSampling.mTimes[i] = lCursor.F64();
            // GetFloorIndex searches by bisection, which needs times that never decrease. Equal
            // neighbours are allowed.
            if (!std::isfinite(lSampling.mTimes[i]) || (i > 0 && lSampling.mTimes[i] < lSampling.mTimes[i - 1]))
                return false;
        }
        // The acyclic marker is tested before the count, so a sampling with a single time is still
        // acyclic if it carries the marker.
        if (lSampling.mTimePerCycle == EkzAbcTimeSampling::AcyclicTimePerCycle())
            lSampling.mKind = EkzAbcTimeSampling::eAcyclic;
        else if (lTimes == 1)
            lSampling.mKind = EkzAbcTimeSampling::eUniform;
        else
            lSampling.mKind = EkzAbcTimeSampling::eCyclic;
        mTimeSamplings.push_back(lSampling);
    }
    // Properties without a sampling of their own keep their default index, so the table is never
    // left empty.
    if (mTimeSamplings.empty())
        mTimeSamplings.push_back(EkzAbcTimeSampling());
    return lCursor.Good();
}

bool EkzAbcArchive::ResolveMetaData(uint32_t pIndex, std::string& pText) const
{
    if (pIndex >= mIndexedMetaData.size())
        return false;
    pText = mIndexedMetaData[pIndex];
    return true;
}

// Walks the object tree depth first with its own stack, so deep files do not use up the call
// stack. An object's group holds its property group first, then one group per child, and last a
// data block with the children's headers. The children are appended to mObjects while their parent
// is read, so a parent's index is always lower than its children's.
bool EkzAbcArchive::ReadObjects(uint64_t pTopGroup)
{
    struct Pending
    {
        uint64_t mGroup;
        int mObject;
        int mDepth;
    };
    EkzAbcGroupBudget lBudget(mFile.GetSize());
    mObjects.assign(1, EkzAbcObject());
    mObjects[0].mName = "ABC";
    mObjects[0].mFullName = "/";
    std::vector<Pending> lStack = {{pTopGroup, 0, 0}};
    // Full names repeat their ancestors' names: deep chains of long names would multiply the
    // file's bytes, so their total is held to a multiple of the file.
    const uint64_t lNameLimit = NameLimit();
    uint64_t& lNameBytes = mNameBytes;
    std::vector<uint8_t> lBytes;
    // One buffer of child references for every group read.
    std::vector<uint64_t> lMine;
    std::vector<Pending> lNew;
    while (!lStack.empty())
    {
        const Pending lEntry = lStack.back();
        lStack.pop_back();
        if (!ReadCountedGroup(lEntry.mGroup, lBudget, lMine))
            return false;
        // An empty group is an object with neither properties nor children. It gets no property
        // tree, and its mProperties keeps its default.
        if (lMine.empty())
            continue;
        if (EkzOgawaFile::IsData(lMine[0]))
            return false;
        if (!ReadPropertyTree(lMine[0], lEntry.mObject, lBudget))
            return false;
        if (lMine.size() == 1)
            continue;
        if (!EkzOgawaFile::IsData(lMine.back()) || !mFile.ReadData(lMine.back(), lBytes, kMaxHeaderBytes) ||
            lBytes.size() < kObjectHashBytes)
            return false;
        // The trailing hashes are left out of the cursor's range, so AtEnd() becomes true exactly
        // after the last child header.
        Cursor lCursor(lBytes.data(), lBytes.size() - kObjectHashBytes);
        size_t lChild = 1;
        lNew.clear();
        // Room for the children the group names, no more than its headers can hold (each takes
        // at least a name size, one name byte and a metadata index).
        const size_t lWanted = mObjects.size() + std::min(lMine.size() - 2, lBytes.size() / 6);
        // Growing to at least twice the capacity keeps the total cost of moving objects linear.
        // Reserving only the exact need for each group could reallocate the whole vector once per
        // parent.
        if (mObjects.capacity() < lWanted)
            mObjects.reserve(std::max(lWanted, 2 * mObjects.capacity()));
        mObjects[static_cast<size_t>(lEntry.mObject)].mChildren.reserve(lWanted - mObjects.size());
        while (lCursor.Good() && !lCursor.AtEnd())
        {
            EkzAbcObject lObject;
            lCursor.Text(lCursor.U32(), lObject.mName);
            const uint32_t lMeta = lCursor.U8();
            if (lMeta == 0xff)
                lCursor.Text(lCursor.U32(), lObject.mMetaData);
            else if (!ResolveMetaData(lMeta, lObject.mMetaData))
                return false;
            // The last reference is the header block, so lChild must stop short of it. With 4
            // references the children are 1 and 2, and a third header would make lChild 3 and be
            // refused.
            if (!lCursor.Good() || !ValidName(lObject.mName) || lChild + 1 >= lMine.size() ||
                EkzOgawaFile::IsData(lMine[lChild]) || lEntry.mDepth + 1 > kMaxDepth)
                return false;
            const EkzAbcObject& lParent = mObjects[static_cast<size_t>(lEntry.mObject)];
            // The total is checked before the full name is built, so an oversized name is never
            // allocated. The 1 accounts for the slash.
            lNameBytes += lParent.mFullName.size() + 1 + lObject.mName.size();
            if (lNameBytes > lNameLimit)
                return false;
            // The top object's own full name is "/", so it is replaced by nothing here to avoid a
            // double slash: child "A" becomes "/A", and its child "B" becomes "/A/B".
            lObject.mFullName = (lEntry.mObject == 0 ? std::string() : lParent.mFullName) + "/" + lObject.mName;
            lObject.mParent = lEntry.mObject;
            // lParent refers into mObjects, so it must not be used after this point, where the
            // vector may move its elements.
            mObjects.push_back(std::move(lObject));
            const int lIndex = static_cast<int>(mObjects.size() - 1);
            mObjects[static_cast<size_t>(lEntry.mObject)].mChildren.push_back(lIndex);
            lNew.push_back({lMine[lChild], lIndex, lEntry.mDepth + 1});
            ++lChild;
        }
        // Each child group must have been named by a header, and each header must have had a
        // group. A mismatch either way refuses the file.
        if (!lCursor.Good() || lChild + 1 != lMine.size() ||
            !DistinctNames(mObjects[static_cast<size_t>(lEntry.mObject)].mChildren, mObjects))
            return false;
        // Last in, first out: pushed in reverse, the children are read in their order.
        lStack.insert(lStack.end(), lNew.rbegin(), lNew.rend());
    }
    return true;
}

// Reads one object's properties in the same depth-first way, with a nameless compound as the root.
// The stack and buffers are members so that their memory is reused from object to object, which
// means that two calls must not overlap. Here the headers are again the group's last reference,
// but the properties start at reference 0.
bool EkzAbcArchive::ReadPropertyTree(uint64_t pGroup, int pObject, EkzAbcGroupBudget& pBudget)
{
    using Pending = PendingGroup;
    mProperties.push_back(EkzAbcProperty());
    const int lTopIndex = static_cast<int>(mProperties.size() - 1);
    mObjects[static_cast<size_t>(pObject)].mProperties = lTopIndex;
    std::vector<Pending>& lStack = mTreeStack;
    lStack.assign(1, {pGroup, lTopIndex, 0});
    std::vector<uint8_t>& lBytes = mTreeBytes;
    // One buffer of child references for every group read.
    std::vector<uint64_t>& lMine = mTreeGroup;
    std::vector<Pending>& lNew = mTreeNew;
    while (!lStack.empty())
    {
        const Pending lEntry = lStack.back();
        lStack.pop_back();
        if (!ReadCountedGroup(lEntry.mGroup, pBudget, lMine))
            return false;
        if (lMine.empty())
            continue;
        if (!EkzOgawaFile::IsData(lMine.back()) || !mFile.ReadData(lMine.back(), lBytes, kMaxHeaderBytes))
            return false;
        Cursor lCursor(lBytes.data(), lBytes.size());
        size_t lChild = 0;
        lNew.clear();
        // The group's references but its headers are the compound's properties.
        mProperties[static_cast<size_t>(lEntry.mIndex)].mChildren.reserve(
            std::min(lMine.size() - 1, lBytes.size() / 6));
        while (lCursor.Good() && !lCursor.AtEnd())
        {
            EkzAbcProperty lProperty;
            // The word is unpacked field by field: 0x31a1 gives kind 1, a scalar, width hint 0,
            // data type 10, extent 3, metadata index 0 and the time sampling bit. The fields that
            // follow have no tags, so they must be taken in just this order.
            const uint32_t lInfo = lCursor.U32();
            const uint32_t lType = lInfo & 3u;
            const uint32_t lHint = (lInfo >> 2) & 3u;
            // Kinds 2 and 3 both become arrays, so both store two references per sample.
            lProperty.mType = lType == 0 ? EkzAbcProperty::eCompound
                                         : (lType == 1 ? EkzAbcProperty::eScalar : EkzAbcProperty::eArray);
            if (lProperty.mType != EkzAbcProperty::eCompound)
            {
                lProperty.mPod = static_cast<int>((lInfo >> 4) & 0xfu);
                lProperty.mExtent = (lInfo >> 12) & 0xffu;
                lProperty.mNumSamples = lCursor.Sized(lHint);
                if (lInfo & kHasChangedRange)
                {
                    lProperty.mFirstChanged = lCursor.Sized(lHint);
                    lProperty.mLastChanged = lCursor.Sized(lHint);
                }
                else
                {
                    // With no range given, every sample after the first counts as changed: 5
                    // samples give 1 to 4, and each index then has a slot of its own.
                    lProperty.mFirstChanged = lProperty.mNumSamples > 1 ? 1 : 0;
                    lProperty.mLastChanged = lProperty.mNumSamples > 1 ? lProperty.mNumSamples - 1 : 0;
                }
                // Every sample equal to the first: one stored sample serves every index.
                if (lInfo & kAllSamplesEqual)
                {
                    // This overrides a range read above. The range fields must still be consumed
                    // first, or the name would be read from the wrong place.
                    lProperty.mFirstChanged = 0;
                    lProperty.mLastChanged = 0;
                }
                if (lInfo & kHasTimeSampling)
                    lProperty.mTimeSampling = lCursor.Sized(lHint);
            }
            lCursor.Text(lCursor.Sized(lHint), lProperty.mName);
            const uint32_t lMeta = (lInfo >> 20) & 0xffu;
            if (lMeta == 0xff)
                lCursor.Text(lCursor.Sized(lHint), lProperty.mMetaData);
            else if (!ResolveMetaData(lMeta, lProperty.mMetaData))
                return false;
            if (!lCursor.Good() || lProperty.mName.empty() || lChild + 1 >= lMine.size() ||
                EkzOgawaFile::IsData(lMine[lChild]) || lEntry.mDepth + 1 > kMaxDepth)
                return false;
            if (lProperty.mType != EkzAbcProperty::eCompound)
            {
                // Later reads rely on these checks: a known type and a non-zero extent keep the
                // element size above zero, and ArrayExtent divides by it.
                if (lProperty.mPod >= eAbcPodCount || lProperty.mExtent == 0 ||
                    lProperty.mTimeSampling >= mTimeSamplings.size())
                    return false;
                const bool lConstant = lProperty.mFirstChanged == 0 && lProperty.mLastChanged == 0;
                if (!lConstant && (lProperty.mFirstChanged > lProperty.mLastChanged ||
                                   lProperty.mLastChanged >= lProperty.mNumSamples))
                    return false;
                // Counts the slots StoredIndex can reach: a range of 3 to 5 needs 5 - 3 + 2 = 4,
                // one for the first sample and three for the range. An array doubles that to 8,
                // since each sample is a data reference followed by a dimensions reference.
                uint64_t lStored = 0;
                if (lProperty.mNumSamples > 0)
                    lStored = lConstant || lProperty.mNumSamples == 1
                                  ? 1
                                  : static_cast<uint64_t>(lProperty.mLastChanged) - lProperty.mFirstChanged + 2;
                if (lProperty.mType == EkzAbcProperty::eArray)
                    lStored *= 2;
                // A separate buffer is used because lMine still holds the references of the
                // properties yet to come. More references than needed are accepted, fewer are not.
                if (!ReadCountedGroup(lMine[lChild], pBudget, mTreeSamples) || mTreeSamples.size() < lStored)
                    return false;
                for (uint64_t lSample : mTreeSamples)
                    if (!EkzOgawaFile::IsData(lSample))
                        return false;
                // The references of all properties share one vector, and a property keeps only
                // where its run starts and how long it is. This avoids a separate allocation for
                // each property.
                lProperty.mSamples.mFirst = mSampleReferences.size();
                lProperty.mSamples.mCount = mTreeSamples.size();
                mSampleReferences.insert(mSampleReferences.end(), mTreeSamples.begin(), mTreeSamples.end());
            }
            lProperty.mParent = lEntry.mIndex;
            const bool lCompound = lProperty.mType == EkzAbcProperty::eCompound;
            mProperties.push_back(std::move(lProperty));
            const int lIndex = static_cast<int>(mProperties.size() - 1);
            mProperties[static_cast<size_t>(lEntry.mIndex)].mChildren.push_back(lIndex);
            // Only compounds have further properties to visit. A scalar or array was completed
            // above, and its group holds samples.
            if (lCompound)
                lNew.push_back({lMine[lChild], lIndex, lEntry.mDepth + 1});
            ++lChild;
        }
        if (!lCursor.Good() || lChild + 1 != lMine.size() ||
            !DistinctNames(mProperties[static_cast<size_t>(lEntry.mIndex)].mChildren, mProperties))
            return false;
        lStack.insert(lStack.end(), lNew.rbegin(), lNew.rend());
    }
    return true;
}

// The budget is shared by the object and property walks and is charged by the number of children
// in each group read. The reference 0 is not charged.
bool EkzAbcArchive::ReadCountedGroup(uint64_t pGroup, EkzAbcGroupBudget& pBudget,
                                     std::vector<uint64_t>& pChildren) const
{
    return mFile.ReadGroup(pGroup, pChildren) && (pGroup == 0 || pBudget.Take(pChildren.size()));
}

int EkzAbcArchive::FindProperty(int pCompound, const std::string& pName) const
{
    if (pCompound < 0 || pCompound >= GetPropertyCount())
        return -1;
    const EkzAbcProperty& lCompound = GetProperty(pCompound);
    if (lCompound.mType != EkzAbcProperty::eCompound)
        return -1;
    for (int lChild : lCompound.mChildren)
        if (GetProperty(lChild).mName == pName)
            return lChild;
    return -1;
}

// Reads the payload of a scalar or array sample without its key, whatever the data type, and
// pLimit caps that payload. A sample stored with no bytes at all succeeds and leaves pBytes empty.
bool EkzAbcArchive::ReadSampleBytes(int pProperty, uint64_t pIndex, std::vector<uint8_t>& pBytes,
                                    uint64_t pLimit) const
{
    pBytes.clear();
    if (!mValid || pProperty < 0 || pProperty >= GetPropertyCount())
        return false;
    const EkzAbcProperty& lProperty = GetProperty(pProperty);
    if (lProperty.mType == EkzAbcProperty::eCompound || lProperty.mNumSamples == 0)
        return false;
    uint64_t lSlot = lProperty.StoredIndex(pIndex);
    // An array's data references sit at the even slots, with each one's dimensions right after it.
    if (lProperty.mType == EkzAbcProperty::eArray)
        lSlot *= 2;
    if (lSlot >= lProperty.mSamples.mCount)
        return false;
    uint64_t lOffset = 0;
    uint64_t lSize = 0;
    if (!mFile.GetDataExtent(GetSampleReference(lProperty, lSlot), lOffset, lSize))
        return false;
    if (lSize == 0)
        return true;
    if (lSize < kSampleKeyBytes || lSize - kSampleKeyBytes > pLimit)
        return false;
    pBytes.resize(static_cast<size_t>(lSize - kSampleKeyBytes));
    return pBytes.empty() || mFile.ReadAt(lOffset + kSampleKeyBytes, pBytes.data(), pBytes.size());
}

// The property index is used unchecked, so the caller must have verified it. The stored size must
// match exactly: 3 components of 4 bytes need 16 + 12 = 28 bytes.
bool EkzAbcArchive::ReadScalarInto(int pProperty, uint64_t pIndex, uint8_t* pOut, uint64_t pSize) const
{
    const EkzAbcProperty& lProperty = GetProperty(pProperty);
    if (!mValid || lProperty.mType != EkzAbcProperty::eScalar || lProperty.mNumSamples == 0)
        return false;
    const uint64_t lSlot = lProperty.StoredIndex(pIndex);
    uint64_t lOffset = 0;
    uint64_t lSize = 0;
    return lSlot < lProperty.mSamples.mCount &&
           mFile.GetDataExtent(GetSampleReference(lProperty, lSlot), lOffset, lSize) &&
           lSize == kSampleKeyBytes + pSize && mFile.ReadAt(lOffset + kSampleKeyBytes, pOut, pSize);
}

// Locates an array sample's payload and counts its elements without reading it. Texts are refused
// because their lengths vary and the byte size says nothing about their number. A payload of 1200
// bytes with extent 3 and 4-byte components has 1200 / 12 = 100 elements.
bool EkzAbcArchive::ArrayExtent(int pProperty, uint64_t pIndex, uint64_t& pOffset, uint64_t& pElements) const
{
    pOffset = 0;
    pElements = 0;
    if (!mValid || pProperty < 0 || pProperty >= GetPropertyCount())
        return false;
    const EkzAbcProperty& lProperty = GetProperty(pProperty);
    if (lProperty.mType != EkzAbcProperty::eArray || lProperty.mNumSamples == 0 || lProperty.mPod == eAbcString ||
        lProperty.mPod == eAbcWstring)
        return false;
    const uint64_t lSlot = lProperty.StoredIndex(pIndex) * 2;
    if (lSlot + 1 >= lProperty.mSamples.mCount)
        return false;
    uint64_t lSize = 0;
    if (!mFile.GetDataExtent(GetSampleReference(lProperty, lSlot), pOffset, lSize))
        return false;
    if (lSize != 0 && lSize < kSampleKeyBytes)
        return false;
    const uint64_t lPayload = lSize == 0 ? 0 : lSize - kSampleKeyBytes;
    pOffset += kSampleKeyBytes;
    const uint64_t lElementBytes = static_cast<uint64_t>(lProperty.mExtent) * EkzAbcPodStoredBytes(lProperty.mPod);
    if (lPayload % lElementBytes != 0)
        return false;
    pElements = lPayload / lElementBytes;
    // Stored dimensions, when present, must describe exactly the bytes that are there.
    uint64_t lProduct = 0;
    bool lPresent = false;
    return ReadDimensions(GetSampleReference(lProperty, lSlot + 1), lProduct, lPresent) &&
           (!lPresent || lProduct == pElements);
}

// Multiplies the stored 64-bit dimensions, so 4 and 5 give 20, and accepts at most 64 of them. An
// empty block succeeds with pPresent false, which lets callers tell "no dimensions stored" from a
// product of zero.
bool EkzAbcArchive::ReadDimensions(uint64_t pReference, uint64_t& pProduct, bool& pPresent) const
{
    pProduct = 0;
    pPresent = false;
    std::vector<uint8_t> lDims;
    if (!mFile.ReadData(pReference, lDims, 8 * 64) || lDims.size() % 8 != 0)
        return false;
    if (lDims.empty())
        return true;
    uint64_t lProduct = 1;
    for (size_t i = 0; i < lDims.size(); i += 8)
    {
        uint64_t lDim;
        std::memcpy(&lDim, lDims.data() + i, 8);
        // Testing for zero first avoids a division by zero, and the comparison catches an overflow
        // before the multiplication happens.
        if (lDim != 0 && lProduct > UINT64_MAX / lDim)
            return false;
        lProduct *= lDim;
    }
    pProduct = lProduct;
    pPresent = true;
    return true;
}

bool EkzAbcArchive::GetArraySampleSize(int pProperty, uint64_t pIndex, uint64_t& pElements) const
{
    uint64_t lOffset = 0;
    return ArrayExtent(pProperty, pIndex, lOffset, pElements);
}

// The caller gets the count from GetArraySampleSize, provides room for that many elements and
// passes the count back. A different count fails before anything is written to pOut.
bool EkzAbcArchive::ReadArraySample(int pProperty, uint64_t pIndex, void* pOut, uint64_t pElements) const
{
    uint64_t lOffset = 0;
    uint64_t lElements = 0;
    if (!ArrayExtent(pProperty, pIndex, lOffset, lElements) || lElements != pElements)
        return false;
    const EkzAbcProperty& lProperty = GetProperty(pProperty);
    // This cannot overflow, because ArrayExtent obtained the count by dividing the real payload by
    // the same factors.
    const uint64_t lBytes = lElements * lProperty.mExtent * EkzAbcPodStoredBytes(lProperty.mPod);
    return lBytes == 0 || (pOut && mFile.ReadAt(lOffset, pOut, lBytes));
}

bool EkzAbcArchive::IsShortScalar(int pProperty, size_t pCapacity) const
{
    if (pProperty < 0 || pProperty >= GetPropertyCount())
        return false;
    const EkzAbcProperty& lProperty = GetProperty(pProperty);
    // The 256 bytes are the size of the stack buffer in ReadShortScalar, so the two must change
    // together. A scalar of 32 doubles just fits.
    return lProperty.mType == EkzAbcProperty::eScalar && lProperty.mPod != eAbcString &&
           lProperty.mPod != eAbcWstring && lProperty.mExtent <= pCapacity &&
           static_cast<uint64_t>(lProperty.mExtent) * EkzAbcPodStoredBytes(lProperty.mPod) <= 256;
}

bool EkzAbcArchive::ReadShortScalar(int pProperty, uint64_t pIndex, double* pValues, size_t pCapacity) const
{
    if (!IsShortScalar(pProperty, pCapacity))
        return false;
    const EkzAbcProperty& lProperty = GetProperty(pProperty);
    const unsigned int lPodBytes = EkzAbcPodStoredBytes(lProperty.mPod);
    uint8_t lSmall[256];
    if (!ReadScalarInto(pProperty, pIndex, lSmall, static_cast<uint64_t>(lProperty.mExtent) * lPodBytes))
        return false;
    for (size_t i = 0; i < lProperty.mExtent; ++i)
        pValues[i] = DecodeComponent(lProperty.mPod, lSmall + i * lPodBytes);
    return true;
}

// Yields every component in stored order, so an array of 100 elements with extent 3 gives 300
// values. On failure pValues is empty, because it is resized only after the bytes have been read.
bool EkzAbcArchive::ReadNumbers(int pProperty, uint64_t pIndex, std::vector<double>& pValues) const
{
    pValues.clear();
    if (pProperty < 0 || pProperty >= GetPropertyCount())
        return false;
    const EkzAbcProperty& lProperty = GetProperty(pProperty);
    if (lProperty.mPod == eAbcString || lProperty.mPod == eAbcWstring)
        return false;
    const unsigned int lPodBytes = EkzAbcPodStoredBytes(lProperty.mPod);
    // A short scalar (a transform's values, a colour) is decoded from the stack.
    const uint64_t lScalarBytes = static_cast<uint64_t>(lProperty.mExtent) * lPodBytes;
    if (lProperty.mType == EkzAbcProperty::eScalar && lScalarBytes <= 256)
    {
        uint8_t lSmall[256];
        if (!ReadScalarInto(pProperty, pIndex, lSmall, lScalarBytes))
            return false;
        pValues.resize(lProperty.mExtent);
        for (size_t i = 0; i < pValues.size(); ++i)
            pValues[i] = DecodeComponent(lProperty.mPod, lSmall + i * lPodBytes);
        return true;
    }
    std::vector<uint8_t> lBytes;
    if (lProperty.mType == EkzAbcProperty::eScalar)
    {
        if (!ReadSampleBytes(pProperty, pIndex, lBytes, static_cast<uint64_t>(lProperty.mExtent) * lPodBytes) ||
            lBytes.size() != static_cast<size_t>(lProperty.mExtent) * lPodBytes)
            return false;
    }
    else
    {
        // A compound also comes down this branch and is turned away by the type test in
        // ArrayExtent.
        uint64_t lElements = 0;
        if (!GetArraySampleSize(pProperty, pIndex, lElements))
            return false;
        const uint64_t lSize = lElements * lProperty.mExtent * lPodBytes;
        lBytes.resize(static_cast<size_t>(lSize));
        if (!ReadArraySample(pProperty, pIndex, lBytes.data(), lElements))
            return false;
    }
    pValues.resize(lBytes.size() / lPodBytes);
    for (size_t i = 0; i < pValues.size(); ++i)
        pValues[i] = DecodeComponent(lProperty.mPod, lBytes.data() + i * lPodBytes);
    return true;
}

bool EkzAbcArchive::ReadStrings(int pProperty, uint64_t pIndex, std::vector<std::string>& pTexts) const
{
    pTexts.clear();
    if (pProperty < 0 || pProperty >= GetPropertyCount())
        return false;
    const EkzAbcProperty& lProperty = GetProperty(pProperty);
    std::vector<uint8_t> lBytes;
    uint64_t lCount = 0;
    // The count is taken from the property before the bytes are read, so that the texts found can
    // be checked against it at the end.
    if (lProperty.mPod != eAbcString || !TextCount(pProperty, pIndex, lCount) ||
        !ReadSampleBytes(pProperty, pIndex, lBytes, kMaxHeaderBytes))
        return false;
    // Each text ends with a zero byte.
    std::string lText;
    for (uint8_t lByte : lBytes)
    {
        if (lByte == 0)
        {
            pTexts.push_back(lText);
            lText.clear();
        }
        else
            lText.push_back(static_cast<char>(lByte));
    }
    // Leftover characters mean that the last text had no terminator, and a wrong count means that
    // the block does not match its property. Empty texts count too: 'a', 0, 0 is the two texts "a"
    // and "". When false is returned, pTexts may hold the texts split so far.
    return lText.empty() && pTexts.size() == lCount;
}

// The caller must have checked the property index. A scalar has as many texts as its extent, while
// an array needs stored dimensions and fails without them.
bool EkzAbcArchive::TextCount(int pProperty, uint64_t pIndex, uint64_t& pCount) const
{
    pCount = 0;
    const EkzAbcProperty& lProperty = GetProperty(pProperty);
    if (lProperty.mType == EkzAbcProperty::eScalar)
    {
        pCount = lProperty.mExtent;
        return true;
    }
    // An array of texts stores its count in its dimensions: the bytes cannot tell it.
    if (lProperty.mType != EkzAbcProperty::eArray || lProperty.mNumSamples == 0 || lProperty.mExtent != 1)
        return false;
    const uint64_t lSlot = lProperty.StoredIndex(pIndex) * 2;
    bool lPresent = false;
    return lSlot + 1 < lProperty.mSamples.mCount &&
           ReadDimensions(GetSampleReference(lProperty, lSlot + 1), pCount, lPresent) && lPresent;
}

// Works as ReadStrings does, but on four-byte units, so the payload must be a multiple of four and
// a zero unit ends each text.
bool EkzAbcArchive::ReadWideStrings(int pProperty, uint64_t pIndex, std::vector<std::wstring>& pTexts) const
{
    pTexts.clear();
    if (pProperty < 0 || pProperty >= GetPropertyCount())
        return false;
    const EkzAbcProperty& lProperty = GetProperty(pProperty);
    std::vector<uint8_t> lBytes;
    uint64_t lCount = 0;
    if (lProperty.mPod != eAbcWstring || !TextCount(pProperty, pIndex, lCount) ||
        !ReadSampleBytes(pProperty, pIndex, lBytes, kMaxHeaderBytes) || lBytes.size() % 4 != 0)
        return false;
    std::wstring lText;
    for (size_t i = 0; i < lBytes.size(); i += 4)
    {
        uint32_t lUnit;
        std::memcpy(&lUnit, lBytes.data() + i, 4);
        if (lUnit == 0)
        {
            pTexts.push_back(lText);
            lText.clear();
        }
        else if (lUnit > 0x10ffff || (lUnit >= 0xd800 && lUnit <= 0xdfff))
            return false;
        else
            lText.push_back(static_cast<wchar_t>(lUnit));
    }
    return lText.empty() && pTexts.size() == lCount;
}
