#ifndef EKZSDK_SCENE_GEOMETRY_EKZSUBDEFORMER_H
#define EKZSDK_SCENE_GEOMETRY_EKZSUBDEFORMER_H

#include "ekzsdk/core/ekzobject.h"

// The base of parts a deformer is made of; attached as a source object of its deformer.
class EkzSubDeformer : public EkzObject
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);

    static EkzSubDeformer* Create(EkzManager* pManager, const char* pName);
    // Connected to the container as its source; null without a container or its manager.
    static EkzSubDeformer* Create(EkzObject* pContainer, const char* pName);

    enum EType
    {
        eUnknown = 0,
        eCluster = 1,
        eBlendShapeChannel = 2
    };

    // Only stored; the copy of the object model leaves it alone.
    void SetMultiLayer(bool pMultiLayer);
    bool GetMultiLayer() const;

    // Empty for the base.
    EkzStringList GetTypeFlags() const override;

    // Appended after the object's virtual operations; the base is of no known kind.
    virtual EType GetSubDeformerType() const;

protected:
    EkzSubDeformer(EkzManager& pManager, const char* pName);
    ~EkzSubDeformer() override;
    void Construct(const EkzObject* pFrom) override;

private:
    // The allocator constructs through the root class.
    friend class EkzObject;

    bool mMultiLayer;
};

#endif
