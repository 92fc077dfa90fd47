#ifndef EKZSDK_UTILS_EKZDEFORMATIONSEVALUATOR_H
#define EKZSDK_UTILS_EKZDEFORMATIONSEVALUATOR_H

#include "ekzsdk/core/base/ekztime.h"
#include "ekzsdk/core/math/ekzaffinematrix.h"
#include "ekzsdk/core/math/ekzquaternion.h"
#include "ekzsdk/core/math/ekzvector4.h"

#include <vector>

class EkzAnimLayer;
class EkzCluster;
class EkzMesh;
class EkzNode;
class EkzPose;

// Applies a mesh's blend shapes and skins to its points at a time: the channels' "DeformPercent"
// on the first layer of the scene's current stack, then linear, dual-quaternion or blended
// skinning. The points array holds the mesh's control-point count at Init; a mesh changed since
// is refused.
class EkzDeformationsEvaluator
{
public:
    EkzDeformationsEvaluator() = default;
    virtual ~EkzDeformationsEvaluator();
    EkzDeformationsEvaluator(const EkzDeformationsEvaluator&) = delete;
    EkzDeformationsEvaluator& operator=(const EkzDeformationsEvaluator&) = delete;

    // False, unbound, without node or mesh, when the mesh is not the node's, or without a scene,
    // current stack or layer. A second Init frees the first binding.
    bool Init(const EkzNode* pNode, const EkzMesh* pMesh);
    bool ComputeShapeDeformation(EkzVector4* pVertexArray, const EkzTime& pTime);
    bool ComputeSkinDeformation(EkzVector4* pVertexArray, const EkzTime& pTime, EkzAMatrix* pGX = nullptr,
                                const EkzPose* pPose = nullptr);

private:
    void ComputeClusterDeformation(const EkzTime& pTime, const EkzAMatrix& pGlobal, EkzCluster* pCluster,
                                   EkzAMatrix& pVertexTransform, const EkzPose* pPose);
    void ComputeLinearDeformation(EkzVector4* pPoints, const EkzTime& pTime, const EkzAMatrix& pGlobal,
                                  const EkzPose* pPose);
    void ComputeDualQuaternionDeformation(EkzVector4* pPoints, const EkzTime& pTime, const EkzAMatrix& pGlobal,
                                          const EkzPose* pPose);
    // The linked clusters' vertex transforms and every point's influences on them.
    void BuildInfluences(const EkzTime& pTime, const EkzAMatrix& pGlobal, const EkzPose* pPose);
    void Cleanup();
    bool Bound() const;

    bool mInitialized = false;
    EkzNode* mNode = nullptr;
    EkzMesh* mMesh = nullptr;
    EkzAnimLayer* mAnimLayer = nullptr;
    int mPointCount = 0;
    std::vector<EkzVector4> mShapePoints;
    std::vector<EkzVector4> mLinearPoints;
    std::vector<EkzVector4> mDualQuaternionPoints;
    std::vector<double> mPointWeights;
    std::vector<EkzDualQuaternion> mPointDualQuaternions;
    std::vector<EkzAMatrix> mClusterTransforms;
    std::vector<unsigned char> mFirstOfSkin;
    std::vector<int> mInfluenceStart;
    std::vector<int> mInfluenceCluster;
    std::vector<double> mInfluenceWeight;
    unsigned long long mInfluencePrint = 0;
};

#endif
