#ifndef EKZSDK_SCENE_GEOMETRY_EKZMESHKEYSET_H
#define EKZSDK_SCENE_GEOMETRY_EKZMESHKEYSET_H

#include <cstddef>
#include <cstdint>

// A set of 64-bit keys by open addressing, for the edge lookups of the mesh: a pair of control
// points packs into one key, so a batch of edges is tested in constant time per edge whatever
// the control-point values (out-of-range ones included).
class EkzMeshKeySet
{
public:
    EkzMeshKeySet() = default;
    ~EkzMeshKeySet();
    EkzMeshKeySet(const EkzMeshKeySet&) = delete;
    EkzMeshKeySet& operator=(const EkzMeshKeySet&) = delete;

    // Room for pCount keys before the table grows.
    void Reserve(int pCount);
    // True when the key was not there yet.
    bool Insert(uint64_t pKey);
    bool Contains(uint64_t pKey) const;
    int GetCount() const { return mCount; }
    // Frees the table.
    void Clear();

    // The directed pair (a, b).
    static uint64_t PairKey(int pA, int pB)
    {
        return (static_cast<uint64_t>(static_cast<uint32_t>(pA)) << 32) | static_cast<uint32_t>(pB);
    }
    // The unordered pair {a, b}.
    static uint64_t EdgeKey(int pA, int pB) { return pA < pB ? PairKey(pA, pB) : PairKey(pB, pA); }

private:
    static const uint64_t kEmpty = ~static_cast<uint64_t>(0);

    size_t Slot(uint64_t pKey) const;
    void Rehash(size_t pSlots);

    uint64_t* mSlots = nullptr;
    size_t mSlotCount = 0; // a power of two, or 0
    int mShift = 64;
    int mCount = 0;
    // The key that marks empty slots is kept aside.
    bool mHasEmptyKey = false;
};

#endif
