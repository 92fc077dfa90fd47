#ifndef EKZSDK_SCENE_GEOMETRY_EKZCLUSTER_H
#define EKZSDK_SCENE_GEOMETRY_EKZCLUSTER_H

#include "ekzsdk/core/base/ekzarray.h"
#include "ekzsdk/core/base/ekzstring.h"
#include "ekzsdk/core/ekzproperty.h"
#include "ekzsdk/core/math/ekzaffinematrix.h"
#include "ekzsdk/core/math/ekzmatrix.h"
#include "ekzsdk/scene/geometry/ekzsubdeformer.h"

class EkzNode;

// The sub-deformer of a skin: weighted control points bound to one link node, with the matrices
// of the bind situation.
class EkzCluster : public EkzSubDeformer
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);

    static EkzCluster* Create(EkzManager* pManager, const char* pName);
    // Connected to the container as its source; null without a container or its manager.
    static EkzCluster* Create(EkzObject* pContainer, const char* pName);

    // Read by the deformation evaluator to combine the weights of a skin's clusters.
    // Held as an int: a value off the list stays what it is, for the scene check to report.
    enum ELinkMode : int
    {
        eNormalize = 0,
        eAdditive = 1,
        eTotalOne = 2
    };

    // Connects the node as a source and records its name; a node linked before stays linked.
    void SetLink(const EkzNode* pNode);
    // The first source node, or null.
    EkzNode* GetLink();
    const EkzNode* GetLink() const;

    // The source of "SrcModelReference"; null clears it.
    void SetAssociateModel(EkzNode* pNode);
    EkzNode* GetAssociateModel() const;

    // The names of the link node and associate model, for links a file names but cannot connect.
    void SetLinkName(const char* pName) { mLinkName = pName ? pName : ""; }
    const char* GetLinkName() const { return mLinkName.Buffer(); }
    void SetAssociateModelName(const char* pName) { mAssociateModelName = pName ? pName : ""; }
    const char* GetAssociateModelName() const { return mAssociateModelName.Buffer(); }

    void SetLinkMode(ELinkMode pMode);
    ELinkMode GetLinkMode() const;

    void SetUserData(const char* pUserDataID, const char* pUserData);
    const char* GetUserDataID() const;
    const char* GetUserData() const;
    // The user data when the identifier matches ignoring case, otherwise the empty string.
    const char* GetUserData(const char* pUserDataID) const;

    // The bind-time matrices of the mesh, of the link, of the associate model and of the parent.
    // Each is stored whole and read back as the translation, rotation and scaling it holds: shear
    // is not kept.
    void SetTransformMatrix(const EkzAMatrix& pMatrix);
    EkzAMatrix& GetTransformMatrix(EkzAMatrix& pMatrix) const;
    void SetTransformLinkMatrix(const EkzAMatrix& pMatrix);
    EkzAMatrix& GetTransformLinkMatrix(EkzAMatrix& pMatrix) const;
    void SetTransformAssociateModelMatrix(const EkzAMatrix& pMatrix);
    EkzAMatrix& GetTransformAssociateModelMatrix(EkzAMatrix& pMatrix) const;
    void SetTransformParentMatrix(const EkzAMatrix& pMatrix);
    EkzAMatrix& GetTransformParentMatrix(EkzAMatrix& pMatrix) const;
    bool IsTransformParentSet() const;

    // Indices and weights are parallel; both null when empty.
    int GetControlPointIndicesCount() const;
    int* GetControlPointIndices() const;
    double* GetControlPointWeights() const;
    // Both arrays to that count: 0 frees them, a negative count changes nothing, new entries are 0.
    void SetControlPointIWCount(int pCount);
    // A negative index is ignored; the weight is kept as given.
    void AddControlPointIndex(int pIndex, double pWeight);

    // Back to the constructed state; only the first link node is disconnected.
    void Reset();

    // Reset, the name and property values, then the same link, associate model, user data, link
    // mode, matrices and control points; nothing unless Copyable.
    EkzObject& Copy(const EkzObject& pObject) override;
    // "SubDeformer".
    EkzStringList GetTypeFlags() const override;
    EType GetSubDeformerType() const override;

    EkzPropertyT<EkzObject*> SrcModelReference;

protected:
    EkzCluster(EkzManager& pManager, const char* pName);
    ~EkzCluster() override;
    void Construct(const EkzObject* pFrom) override;
    void ConstructProperties(bool pForceSet) override;

private:
    // The allocator constructs through the root class.
    friend class EkzObject;

    EkzString mLinkName;
    EkzString mAssociateModelName;
    ELinkMode mLinkMode;
    EkzString mUserDataID;
    EkzString mUserData;
    EkzArray<int> mControlPointIndices;
    EkzArray<double> mControlPointWeights;
    EkzMatrix mTransform;
    EkzMatrix mTransformLink;
    EkzMatrix mTransformAssociate;
    EkzMatrix mTransformParent;
    bool mIsTransformParentSet;
};

#endif
