#ifndef EKZSDK_FILEIO_MOTION_EKZASFSCENE_H
#define EKZSDK_FILEIO_MOTION_EKZASFSCENE_H

#include "ekzsdk/core/base/ekzarray.h"
#include "ekzsdk/core/math/ekzaffinematrix.h"
#include "ekzsdk/core/math/ekzmath.h"
#include "ekzsdk/core/math/ekzvector4.h"

#include <vector>

#include "ekzsdk/core/base/ekztime.h"

class EkzAnimCurve;
class EkzAnimCurveNode;
class EkzNode;
class EkzScene;

// One bone of an ASF skeleton. DOF kinds: tx 0, ty 1, tz 2, rz 3, ry 4, rx 5; they index the
// limit arrays. Trees may be as deep as a file makes them: every walk over them is iterative.
class EkzAsfNode
{
public:
    static const int sMaxDofs = 7;
    static const int sNameSize = 256;

    EkzAsfNode();
    ~EkzAsfNode();
    EkzAsfNode(const EkzAsfNode&) = delete;
    EkzAsfNode& operator=(const EkzAsfNode&) = delete;

    // A bone from EkzMalloc, and its release with every descendant.
    static EkzAsfNode* Create();
    static void Destroy(EkzAsfNode* pNode);

    // This bone or the first of a depth-first search of its descendants named exactly so.
    EkzAsfNode* Find(const char* pName);
    void AddChild(EkzAsfNode* pNode);
    void RemoveChild(EkzAsfNode* pNode);
    EkzAsfNode* GetChild(int pIndex) const;
    int GetChildCount() const { return mChildren.Size(); }
    void SetScene(EkzScene* pScene) { mScene = pScene; }
    // Appends this bone and its descendants, each before its children, children in order.
    void CollectPreOrder(std::vector<EkzAsfNode*>& pNodes);

    // Bone vectors and rest poses of this bone and its descendants; pTInOffset and pRInPreRotation
    // keep the rest pose out of the nodes' own translation and rotation.
    void SetupPosition(bool pTInOffset, bool pRInPreRotation);
    // Dissolves the bones without DOFs below this one, their children moving up.
    void RemoveDummy(bool pTInOffset, bool pRInPreRotation);

    // Sampling of motion into curves, once per motion read: curves for the DOF kinds of every
    // bone, one sample per bone line, then the filters.
    void CreateDataFromDOF(EkzScene* pScene);
    void StartSamplingData() {}
    // pValues holds one value per DOF of the list, up to sMaxDofs.
    void AddSampleFromDOF(const double* pValues, EkzTime pTime, double pTranslationScale, double pRotationScale,
                          bool pTInOffset, bool pRInPreRotation);
    void StopSamplingData();

    // Scene nodes of this bone and its descendants, with an end node under each leaf of positive
    // length; the sampled curves go to the nodes' curve nodes of the stack named pTakeName.
    EkzNode* ASFToEKZ(EkzScene* pScene, const char* pTakeName, bool pLimits, bool pTInOffset,
                      bool pRInPreRotation);
    void SetDoFs(EkzNode* pNode, bool pTInOffset, bool pRInPreRotation);
    void SetLimits(EkzNode* pNode, bool pTranslation, bool pRotation);
    void SetKFCurves(EkzNode* pNode, const char* pTakeName);
    // Attaches this bone below pParent: a child of that name with a skeleton takes the curves
    // and the bone's children, else the nodes of this bone are made there.
    void MergeASFToEKZ(EkzScene* pScene, EkzNode* pParent, const char* pTakeName, bool pLimits, bool pTInOffset,
                       bool pRInPreRotation);

    // Export: removes the leaves of length 0 that do not move, below this bone.
    void RemoveEndSite();
    // Binds the bone to the node's pivots and its curve nodes in the first layer of the current stack.
    void GetCurveNodePointers(EkzNode* pNode);
    // Forgets the nodes' curve nodes of this bone and its descendants.
    void ClearCurveNodePointers();

    char mName[sNameSize];
    int mDofCount;
    int mDofs[sMaxDofs];
    double mLimits[6][2];
    bool mLimitActive[6][2];
    EkzEuler::EOrder mAxisOrder;
    EkzVector4 mAxis;
    EkzVector4 mOffset;
    EkzVector4 mDirection;
    double mLength;
    EkzAsfNode* mParent;
    EkzArray<EkzAsfNode*> mChildren;
    EkzAMatrix mAxisMatrix;
    EkzAMatrix mAxisInverse;
    EkzAMatrix mParentAxisMatrix;
    EkzAMatrix mParentAxisInverse;
    EkzVector4 mParentOffset;
    EkzVector4 mBaseTranslation;
    EkzVector4 mBaseRotation;
    EkzAnimCurveNode* mTranslationCurveNode;
    EkzAnimCurveNode* mRotationCurveNode;
    EkzAnimCurveNode* mScalingCurveNode;
    EkzVector4 mRotationOffset;
    EkzVector4 mPreRotation;
    EkzVector4 mPostRotation;
    // Translation X, Y, Z and rotation X, Y, Z; owned until connected to a node.
    EkzAnimCurve* mCurves[6];
    bool mLimitsInvalid;
    EkzScene* mScene;

private:
    // Base pose of one bone from its parent's axes, when the flags leave it in the node.
    void SetupOne(bool pTInOffset, bool pRInPreRotation);
    void SetBaseFromParent(bool pTInOffset, bool pRInPreRotation);
    void ReleaseCurves();
};

// An ASF skeleton: units and the bone tree.
class EkzAsfScene
{
public:
    EkzAsfScene();
    virtual ~EkzAsfScene();
    EkzAsfScene(const EkzAsfScene&) = delete;
    EkzAsfScene& operator=(const EkzAsfScene&) = delete;

    static EkzAsfScene* Create();
    // Runs the destructor and frees the block.
    virtual void Destroy();

    const char* GetName() const { return mName; }
    EkzNode* ASFToEKZ(EkzScene* pScene, const char* pTakeName, bool pLimits, bool pTInOffset,
                      bool pRInPreRotation);
    // Attaches the skeleton below pParent, reusing the nodes an earlier read made there.
    void MergeASFToEKZ(EkzScene* pScene, EkzNode* pParent, const char* pTakeName, bool pLimits, bool pTInOffset,
                       bool pRInPreRotation);

    // Export: the skeleton of the nodes below pRoot that carry a skeleton, with a dummy bone
    // per child where children start apart. Angles in degrees, lengths in inches.
    bool EKZToASF(EkzNode* pRoot, bool pTranslation, const EkzVector4& pScale, bool pDefaultAsBase);
    EkzAsfNode* CreateRoot(EkzNode* pNode);
    // Completes the bone from the node and builds the bones below it (the whole subtree, without
    // recursion).
    void RecursiveCreate(EkzNode* pNode, EkzAsfNode* pBone, bool pTranslation, const EkzVector4& pScale,
                         bool pDefaultAsBase);
    void SetupNode(EkzAsfNode* pBone, EkzVector4 pDirection, const EkzVector4& pRotation, const EkzVector4& pScale);
    // Binds an existing skeleton to the nodes below pRoot by name.
    bool MergeEKZToASF(EkzNode* pRoot);
    bool RecursiveMerge(EkzNode* pNode, EkzAsfNode* pBone, EkzAsfNode* pAncestor);

    char mName[1024];
    double mMassUnit;
    // File lengths are divided by it and multiplied by 2.54 to give scene lengths.
    double mLengthUnit;
    // Degrees per file angle unit.
    double mAngleFactor;
    EkzAsfNode* mRoot;
};

// The order in which a DOF list applies its rotations, the first listed first.
EkzEuler::EOrder EulerOrderFromOrderBuf(const int* pDofs, int pCount);
// Writes the three rotation DOFs of pOrder, in application order, into the last three entries.
void OrderBufFromEulerOrder(int* pDofs, int pCount, EkzEuler::EOrder pOrder);
// Rotation matrix of X, Y, Z angles (degrees) applied in pOrder, and the reverse.
EkzAMatrix AsfRotationMatrix(const EkzVector4& pAngles, EkzEuler::EOrder pOrder);
EkzVector4 AsfEulerAngles(const EkzAMatrix& pMatrix, EkzEuler::EOrder pOrder);

#endif
