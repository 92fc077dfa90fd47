#ifndef EKZSDK_SCENE_GEOMETRY_EKZGEOMETRY_H
#define EKZSDK_SCENE_GEOMETRY_EKZGEOMETRY_H

#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/scene/geometry/ekzdeformer.h"
#include "ekzsdk/scene/geometry/ekzgeometrybase.h"

// Completed with the geometry and deformers subsystem; for now its class handle, allocator and
// deformers.
class EkzGeometry : public EkzGeometryBase
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);

    // The deformers are the geometry's sources of the deformer class, in connection order. The
    // index of the new deformer, or -1 for none or a refused connection.
    int AddDeformer(EkzDeformer* pDeformer);
    int GetDeformerCount() const;
    // Null, with eIndexOutOfRange, outside 0 to count-1.
    EkzDeformer* GetDeformer(int pIndex, EkzStatus* pStatus = nullptr) const;
    // The deformers of one kind, numbered among themselves; eUnknown counts every deformer.
    int GetDeformerCount(EkzDeformer::EDeformerType pType) const;
    EkzDeformer* GetDeformer(int pIndex, EkzDeformer::EDeformerType pType,
                             EkzStatus* pStatus = nullptr) const;

protected:
    EkzGeometry(EkzManager& pManager, const char* pName);

private:
    // The allocator constructs through the root class.
    friend class EkzObject;
};

#endif
