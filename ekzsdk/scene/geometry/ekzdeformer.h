#ifndef EKZSDK_SCENE_GEOMETRY_EKZDEFORMER_H
#define EKZSDK_SCENE_GEOMETRY_EKZDEFORMER_H

#include "ekzsdk/core/ekzobject.h"

// Completed with the geometry and deformers subsystem; for now its class handle, allocator and kind.
class EkzDeformer : public EkzObject
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);

    enum EDeformerType
    {
        eUnknown = 0,
        eSkin = 1,
        eBlendShape = 2,
        eVertexCache = 3
    };

    // Appended after the object's virtual operations; the base is of no known kind.
    virtual EDeformerType GetDeformerType() const;

protected:
    EkzDeformer(EkzManager& pManager, const char* pName);

private:
    // The allocator constructs through the root class.
    friend class EkzObject;
};

#endif
