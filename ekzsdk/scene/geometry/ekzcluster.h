#ifndef EKZSDK_SCENE_GEOMETRY_EKZCLUSTER_H
#define EKZSDK_SCENE_GEOMETRY_EKZCLUSTER_H

#include "ekzsdk/core/math/ekzaffinematrix.h"
#include "ekzsdk/core/math/ekzmatrix.h"
#include "ekzsdk/scene/geometry/ekzsubdeformer.h"

class EkzNode;

// Completed with the geometry and deformers subsystem; for now its class handle, allocator, link
// and the matrices of the bind situation.
class EkzCluster : public EkzSubDeformer
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);

    // The first source node, or null.
    EkzNode* GetLink();
    const EkzNode* GetLink() const;

    // The bind-time matrices of the mesh, of the link and of the associate model. Each is stored
    // whole and read back as the translation, rotation and scaling it holds: shear is not kept.
    void SetTransformMatrix(const EkzAMatrix& pMatrix);
    EkzAMatrix& GetTransformMatrix(EkzAMatrix& pMatrix) const;
    void SetTransformLinkMatrix(const EkzAMatrix& pMatrix);
    EkzAMatrix& GetTransformLinkMatrix(EkzAMatrix& pMatrix) const;
    void SetTransformAssociateModelMatrix(const EkzAMatrix& pMatrix);
    EkzAMatrix& GetTransformAssociateModelMatrix(EkzAMatrix& pMatrix) const;

protected:
    EkzCluster(EkzManager& pManager, const char* pName);

private:
    // The allocator constructs through the root class.
    friend class EkzObject;

    EkzMatrix mTransform;
    EkzMatrix mTransformLink;
    EkzMatrix mTransformAssociate;
};

#endif
