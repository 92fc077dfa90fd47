#ifndef EKZSDK_SCENE_GEOMETRY_EKZGEOMETRYWEIGHTEDMAP_H
#define EKZSDK_SCENE_GEOMETRY_EKZGEOMETRYWEIGHTEDMAP_H

#include "ekzsdk/core/base/ekzarray.h"
#include "ekzsdk/core/ekzobject.h"

class EkzGeometry;

// Weighted relations between the elements of a source set and a destination set, each
// recorded on both sides. Indices outside a set are refused: Add records nothing there, the
// queries answer 0, 0 and -1, and GetRelation a detached element.
class EkzWeightedMapping
{
public:
    enum ESet
    {
        eSource = 0,
        eDestination = 1
    };

    // One relation as one side sees it: the related element of the other set and the weight.
    struct Element
    {
        int mIndex;
        double mWeight;
    };

    EkzWeightedMapping(int pSourceSize, int pDestinationSize);
    EkzWeightedMapping(const EkzWeightedMapping& pMapping);
    ~EkzWeightedMapping();

    // Every relation discarded; sets of those sizes (0 or less: empty), each element unrelated.
    void Reset(int pSourceSize, int pDestinationSize);
    void Clear();

    int GetElementCount(ESet pSet) const;
    int GetRelationCount(ESet pSet, int pElement) const;
    // Writable on this side only.
    Element& GetRelation(ESet pSet, int pElement, int pIndex);
    // The first relation of the element naming that index; -1 when none does.
    int GetRelationIndex(ESet pSet, int pElement, int pIndex) const;
    double GetRelationSum(ESet pSet, int pElement, bool pAbsoluteValue) const;

    void Add(int pSourceIndex, int pDestinationIndex, double pWeight);
    // Each element's weights divided by their sum (0 when it is 0), mirrored on the other side.
    void Normalize(ESet pSet, bool pAbsoluteValue);

    // The other's relations, element by element; this mapping grows to the other's sizes, its
    // elements beyond them keep theirs. Assigning a mapping to itself changes nothing.
    EkzWeightedMapping& operator=(const EkzWeightedMapping& pMapping);

private:
    typedef EkzArray<Element> RelationList;

    const RelationList* List(ESet pSet, int pElement) const;
    RelationList* List(ESet pSet, int pElement);
    static void FreeTable(EkzArray<RelationList*>& pTable);
    static void Resize(EkzArray<RelationList*>& pTable, int pSize);

    EkzArray<RelationList*> mElements[2];
};

// The scene object holding one mapping between two geometries: the source geometry is a
// source of the map, the map a source of the destination geometry.
class EkzGeometryWeightedMap : public EkzObject
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);

    static EkzGeometryWeightedMap* Create(EkzManager* pManager, const char* pName);
    // Connected to the container as its source; null without a container or its manager.
    static EkzGeometryWeightedMap* Create(EkzObject* pContainer, const char* pName);

    // A copy of the mapping, or none for null; the map's own values given back change nothing.
    void SetValues(const EkzWeightedMapping* pWeightedMappingTable);
    // Valid until the next SetValues, Copy or Destruct; null when there are none.
    EkzWeightedMapping* GetValues() const;

    EkzGeometry* GetSourceGeometry();
    EkzGeometry* GetDestinationGeometry();

    EkzObject& Copy(const EkzObject& pObject) override;

protected:
    EkzGeometryWeightedMap(EkzManager& pManager, const char* pName);
    ~EkzGeometryWeightedMap() override;
    void Construct(const EkzObject* pFrom) override;
    void Destruct(bool pRecursive) override;

private:
    // The allocator constructs through the root class.
    friend class EkzObject;

    void FreeValues();

    EkzWeightedMapping* mValues = nullptr;
};

#endif
