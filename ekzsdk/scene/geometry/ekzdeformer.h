#ifndef EKZSDK_SCENE_GEOMETRY_EKZDEFORMER_H
#define EKZSDK_SCENE_GEOMETRY_EKZDEFORMER_H

#include "ekzsdk/core/ekzobject.h"

// The base of every object that deforms a geometry; attached as a source object of the geometry.
class EkzDeformer : public EkzObject
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);

    static EkzDeformer* Create(EkzManager* pManager, const char* pName);
    // Connected to the container as its source; null without a container or its manager.
    static EkzDeformer* Create(EkzObject* pContainer, const char* pName);

    enum EDeformerType
    {
        eUnknown = 0,
        eSkin = 1,
        eBlendShape = 2,
        eVertexCache = 3
    };

    // Only stored; the copy of the object model leaves it alone.
    void SetMultiLayer(bool pMultiLayer);
    bool GetMultiLayer() const;

    // Empty for the base.
    EkzStringList GetTypeFlags() const override;

    // Appended after the object's virtual operations; the base is of no known kind.
    virtual EDeformerType GetDeformerType() const;

protected:
    EkzDeformer(EkzManager& pManager, const char* pName);
    ~EkzDeformer() override;
    void Construct(const EkzObject* pFrom) override;

private:
    // The allocator constructs through the root class.
    friend class EkzObject;

    bool mMultiLayer;
};

#endif
