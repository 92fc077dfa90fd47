#ifndef EKZSDK_SCENE_GEOMETRY_EKZSHAPE_H
#define EKZSDK_SCENE_GEOMETRY_EKZSHAPE_H

#include "ekzsdk/core/base/ekzarray.h"
#include "ekzsdk/scene/geometry/ekzgeometrybase.h"

class EkzBlendShapeChannel;
class EkzGeometry;

// A blend-shape target: a geometry of its own belonging to one channel. With its index array
// filled, control point k stands for the base geometry's control point at entry k (a sparse
// target).
class EkzShape : public EkzGeometryBase
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);

    static EkzShape* Create(EkzManager* pManager, const char* pName);
    // Connected to the container as its source; null without a container or its manager.
    static EkzShape* Create(EkzObject* pContainer, const char* pName);

    EkzPropertyT<bool> LegacyStyle;
    EkzPropertyT<bool> AbsoluteMode;

    void SetLegacyStyle(bool pLegacyStyle);
    bool IsLegacyStyle() const;
    void SetAbsoluteMode(bool pAbsoluteMode);
    // Always false for a legacy-style shape.
    bool IsAbsoluteMode() const;

    // Replaces the first destination channel; null detaches. The channel gives the shape a
    // full weight of 100.
    bool SetBlendShapeChannel(EkzBlendShapeChannel* pBlendShapeChannel);
    EkzBlendShapeChannel* GetBlendShapeChannel() const;
    // The geometry of the channel's blend shape; null when either link is missing.
    EkzGeometry* GetBaseGeometry();

    // Null and 0 without storage.
    int GetControlPointIndicesCount() const;
    int* GetControlPointIndices() const;
    // Exactly that many entries, new ones 0; 0 frees them; a negative count changes nothing.
    void SetControlPointIndicesCount(int pCount);
    // A negative index is ignored.
    void AddControlPointIndex(int pIndex);

    // Frees the index array; the channel, points and layers stay.
    void Reset();

    // A plain copy joins the source's channel; inside a clone it joins none.
    EkzObject& Copy(const EkzObject& pObject) override;
    EkzObject* Clone(ECloneType pCloneType = eDeepClone, EkzObject* pContainer = nullptr,
                     void* pSet = nullptr) const override;
    void Compact() override;
    // "Shape".
    EkzStringList GetTypeFlags() const override;
    EType GetAttributeType() const override;

protected:
    EkzShape(EkzManager& pManager, const char* pName);
    ~EkzShape() override;
    void ConstructProperties(bool pForceSet) override;

private:
    // The allocator constructs through the root class.
    friend class EkzObject;

    EkzArray<int> mControlPointIndices;
};

#endif
