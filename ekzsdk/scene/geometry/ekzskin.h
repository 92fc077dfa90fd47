#ifndef EKZSDK_SCENE_GEOMETRY_EKZSKIN_H
#define EKZSDK_SCENE_GEOMETRY_EKZSKIN_H

#include "ekzsdk/core/base/ekzarray.h"
#include "ekzsdk/scene/geometry/ekzdeformer.h"

class EkzCluster;
class EkzGeometry;

// The skinning deformer: clusters binding control points to link nodes, the skinning method,
// the deform accuracy and, for blended skinning, a blend weight per control point.
class EkzSkin : public EkzDeformer
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);

    static EkzSkin* Create(EkzManager* pManager, const char* pName);
    // Connected to the container as its source; null without a container or its manager.
    static EkzSkin* Create(EkzObject* pContainer, const char* pName);

    // Held as an int: a value off the list stays what it is, for the scene check to report.
    enum EType : int
    {
        eRigid = 0,
        eLinear = 1,
        eDualQuaternion = 2,
        // Per control point, the linear result weighs 1 - w and the dual-quaternion result w.
        eBlend = 3
    };

    // Only stored: the writers keep it, no evaluation reads it.
    void SetDeformAccuracy(double pDeformAccuracy);
    double GetDeformAccuracy() const;
    void SetSkinningType(EType pType);
    EType GetSkinningType() const;

    // Keeps the skin on at most one geometry: the current one is left first; null detaches.
    bool SetGeometry(EkzGeometry* pGeometry);
    // The first destination geometry, or null.
    EkzGeometry* GetGeometry() const;

    // The clusters are the skin's sources of the cluster class, in connection order.
    bool AddCluster(EkzCluster* pCluster);
    // The cluster when it was disconnected, else null.
    EkzCluster* RemoveCluster(EkzCluster* pCluster);
    int GetClusterCount() const;
    // Null outside 0 to count-1.
    EkzCluster* GetCluster(int pIndex);
    const EkzCluster* GetCluster(int pIndex) const;

    // Indices and blend weights are parallel; both null when empty.
    int GetControlPointIndicesCount() const;
    int* GetControlPointIndices() const;
    double* GetControlPointBlendWeights() const;
    // Both arrays to that count: 0 frees them, a negative count changes nothing, new entries are 0.
    void SetControlPointIWCount(int pCount);
    // A negative index is ignored; the weight is clamped to 0 to 1, a NaN weight stored as 0.
    void AddControlPointIndex(int pIndex, double pBlendWeight);

    void Compact() override;
    // Nothing unless Copyable; the other's clusters are copied after this skin's own, except
    // inside a deep clone, which clones them itself.
    EkzObject& Copy(const EkzObject& pObject) override;
    EkzObject* Clone(ECloneType pCloneType = eDeepClone, EkzObject* pContainer = nullptr,
                     void* pSet = nullptr) const override;
    // "Deformer".
    EkzStringList GetTypeFlags() const override;
    EDeformerType GetDeformerType() const override;

protected:
    EkzSkin(EkzManager& pManager, const char* pName);
    ~EkzSkin() override;
    void Construct(const EkzObject* pFrom) override;

private:
    // The allocator constructs through the root class.
    friend class EkzObject;

    double mDeformAccuracy;
    EType mSkinningType;
    EkzArray<int> mControlPointIndices;
    EkzArray<double> mControlPointBlendWeights;
};

#endif
