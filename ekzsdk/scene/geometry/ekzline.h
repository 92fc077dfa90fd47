#ifndef EKZSDK_SCENE_GEOMETRY_EKZLINE_H
#define EKZSDK_SCENE_GEOMETRY_EKZLINE_H

#include "ekzsdk/core/base/ekzarray.h"
#include "ekzsdk/scene/geometry/ekzgeometry.h"

// A polyline set: a sequence of control-point indices cut into segments by end positions. With
// indices (0, 1, 2, 3, 4, 5) and end points (2, 5) the segments are 0-1-2 and 3-4-5; positions
// after the last end point belong to no segment.
class EkzLine : public EkzGeometry
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);
    static EkzLine* Create(EkzManager* pManager, const char* pName);
    // Connected to the container as its source; null without a container or its manager.
    static EkzLine* Create(EkzObject* pContainer, const char* pName);

    EkzPropertyT<bool> Renderable;

    EType GetAttributeType() const override;

    // Exactly that many entries, kept ones unchanged and new ones 0; 0 frees the array; a
    // negative count changes nothing.
    void SetIndexArraySize(int pCount);
    int GetIndexArraySize() const;
    // -1 outside the array.
    int GetPointIndexAt(int pPosition) const;
    // The point index must name a control point and the position lie in the array.
    bool SetPointIndexAt(int pPointIndex, int pPosition, bool pAsEndPoint = false);
    bool AddPointIndex(int pPointIndex, bool pAsEndPoint = false);
    // A position in the index array beyond the last end point.
    bool AddEndPoint(int pPosition);
    // -1 out of range.
    int GetEndPointAt(int pIndex) const;
    int GetEndPointCount() const;
    EkzArray<int>* GetIndexArray() { return &mPointIndices; }
    EkzArray<int>* GetEndPointArray() { return &mEndPoints; }

    // Frees the control points, both arrays and the layers; properties stay.
    void Reset();

    EkzObject& Copy(const EkzObject& pObject) override;

protected:
    EkzLine(EkzManager& pManager, const char* pName);
    ~EkzLine() override;
    void Construct(const EkzObject* pFrom) override;
    void Destruct(bool pRecursive) override;
    void ConstructProperties(bool pForceSet) override;

private:
    // The allocator constructs through the root class.
    friend class EkzObject;

    EkzArray<int> mPointIndices;
    EkzArray<int> mEndPoints;
};

#endif
