#ifndef EKZSDK_SCENE_GEOMETRY_EKZBLENDSHAPE_H
#define EKZSDK_SCENE_GEOMETRY_EKZBLENDSHAPE_H

#include "ekzsdk/scene/geometry/ekzdeformer.h"

class EkzBlendShapeChannel;
class EkzGeometry;

// The morph-target deformer: an ordered list of channels on one geometry.
class EkzBlendShape : public EkzDeformer
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);

    static EkzBlendShape* Create(EkzManager* pManager, const char* pName);
    // Connected to the container as its source; null without a container or its manager.
    static EkzBlendShape* Create(EkzObject* pContainer, const char* pName);

    // Replaces the first destination geometry; null detaches.
    bool SetGeometry(EkzGeometry* pGeometry);
    EkzGeometry* GetGeometry() const;

    // The channels are the sources of the channel class, in connection order.
    bool AddBlendShapeChannel(EkzBlendShapeChannel* pBlendShapeChannel);
    // The channel when it was disconnected, else null.
    EkzBlendShapeChannel* RemoveBlendShapeChannel(EkzBlendShapeChannel* pBlendShapeChannel);
    int GetBlendShapeChannelCount() const;
    // Null outside 0 to count-1.
    EkzBlendShapeChannel* GetBlendShapeChannel(int pIndex);
    const EkzBlendShapeChannel* GetBlendShapeChannel(int pIndex) const;

    // Disconnects every channel; none is destroyed.
    void Reset();

    EkzObject& Copy(const EkzObject& pObject) override;
    EkzObject* Clone(ECloneType pCloneType = eDeepClone, EkzObject* pContainer = nullptr,
                     void* pSet = nullptr) const override;
    // "Deformer".
    EkzStringList GetTypeFlags() const override;
    EDeformerType GetDeformerType() const override;

protected:
    EkzBlendShape(EkzManager& pManager, const char* pName);
    ~EkzBlendShape() override;

private:
    // The allocator constructs through the root class.
    friend class EkzObject;
};

#endif
