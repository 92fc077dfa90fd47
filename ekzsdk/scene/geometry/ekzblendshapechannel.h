#ifndef EKZSDK_SCENE_GEOMETRY_EKZBLENDSHAPECHANNEL_H
#define EKZSDK_SCENE_GEOMETRY_EKZBLENDSHAPECHANNEL_H

#include "ekzsdk/core/base/ekzarray.h"
#include "ekzsdk/core/ekzproperty.h"
#include "ekzsdk/scene/geometry/ekzsubdeformer.h"

class EkzBlendShape;
class EkzShape;

// One channel of a blend shape: the animatable "DeformPercent" and its target shapes, each with
// the percentage at which it is reached (its full weight); rising weights are in-between steps.
class EkzBlendShapeChannel : public EkzSubDeformer
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);

    static EkzBlendShapeChannel* Create(EkzManager* pManager, const char* pName);
    // Connected to the container as its source; null without a container or its manager.
    static EkzBlendShapeChannel* Create(EkzObject* pContainer, const char* pName);

    EkzPropertyT<double> DeformPercent;

    // Replaces the first destination blend shape; null detaches.
    bool SetBlendShapeDeformer(EkzBlendShape* pBlendShape);
    EkzBlendShape* GetBlendShapeDeformer() const;

    // The targets are the sources of the shape class, in connection order. False, the weights
    // unchanged, for a null shape or a refused connection.
    bool AddTargetShape(EkzShape* pShape, double pFullDeformation = 100.0);
    // The shape when it was a target and was disconnected, else null; its weight goes with it.
    EkzShape* RemoveTargetShape(EkzShape* pShape);
    int GetTargetShapeCount() const;
    // Null outside 0 to count-1.
    EkzShape* GetTargetShape(int pIndex);
    const EkzShape* GetTargetShape(int pIndex) const;
    // The last position of the shape among the targets; -1 when absent.
    int GetTargetShapeIndex(const EkzShape* pShape) const;

    // Entry i is the full weight of target i, in percent. Every target has one: a target
    // attached without a weight (from the shape's side, or by a reader's connection), or left
    // without one by SetFullWeightsCount, weighs 100, so reading GetTargetShapeCount() entries
    // stays inside. Null without storage.
    double* GetTargetShapeFullWeights() const;
    // The entries held, at least the targets; more after SetFullWeightsCount.
    int GetFullWeightsCount() const;
    // Exactly that many entries, new ones 0; 0 frees them; a negative count changes nothing.
    void SetFullWeightsCount(int pCount);

    // DeformPercent 0, no weights, every target disconnected (none destroyed).
    void Reset();

    EkzObject& Copy(const EkzObject& pObject) override;
    EkzObject* Clone(ECloneType pCloneType = eDeepClone, EkzObject* pContainer = nullptr,
                     void* pSet = nullptr) const override;
    // "SubDeformer".
    EkzStringList GetTypeFlags() const override;
    EType GetSubDeformerType() const override;
    bool ConnectNotify(const EkzConnectEvent& pEvent) override;

protected:
    EkzBlendShapeChannel(EkzManager& pManager, const char* pName);
    ~EkzBlendShapeChannel() override;
    void Construct(const EkzObject* pFrom) override;
    void ConstructProperties(bool pForceSet) override;

private:
    // The allocator constructs through the root class.
    friend class EkzObject;

    // The shape owning a connection end that is a shape's root, else null.
    EkzShape* ShapeAt(const EkzProperty* pEnd) const;

    // Missing entries, up to the target count, become 100.
    void PadFullWeights();

    // Mutable only to hand out a writable pointer from the const getter.
    mutable EkzArray<double> mFullWeights;
    // Set while AddTargetShape connects, whose weight is already stored.
    bool mAddingTarget = false;
};

#endif
