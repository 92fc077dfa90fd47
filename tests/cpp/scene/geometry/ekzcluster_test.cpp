/*
 * Exercises a cluster through its setters, getters and connections, then its copy, clone and
 * destruction. The tests make their objects on the fixture's manager, change them and read the
 * state back. The link is kept as a source object of RootProperty and the associate model as a
 * source of SrcModelReference, so the tests look at those connections as well as at the getters.
 * Matrices are compared with a tolerance through ExpectMatrixNear, and the matrix getters write
 * into a matrix the caller supplies.
 */
#include "ekzsdk/scene/geometry/ekzcluster.h"
#include "ekzsdk/scene/geometry/ekzskin.h"

#include "scene/geometry/nodetesthelpers.h"

#include <cmath>

namespace
{
// Compares cell by cell with an absolute tolerance of 1e-9. EXPECT rather than ASSERT lets one run
// report all the cells that differ. Both parameters are references, so passing two results read
// into the same matrix would compare that matrix with itself.
void ExpectMatrixNear(const EkzAMatrix& pActual, const EkzAMatrix& pExpected)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(pActual.Get(r, c), pExpected.Get(r, c), 1e-9) << "at " << r << "," << c;
}

// Spreads three numbers over the axes: Trs(1, 10, 2) gives translation (1, 2, 3), rotation (10,
// 20, 30) and scaling (2, 2, 2). Translation and rotation differ per axis, so swapped axes would
// show up in a comparison.
EkzAMatrix Trs(double pT, double pR, double pS)
{
    EkzAMatrix lMatrix;
    lMatrix.SetTRS(EkzVector4(pT, 2 * pT, 3 * pT), EkzVector4(pR, 2 * pR, 3 * pR), EkzVector4(pS, pS, pS));
    return lMatrix;
}
} // namespace

class EkzClusterTest : public NodeTestBase
{
protected:
    EkzCluster* Cluster(const char* pName) { return EkzCluster::Create(mManager, pName); }
};

TEST_F(EkzClusterTest, NewClusterIsInItsConstructedState)
{
    EkzCluster* lCluster = Cluster("c");
    // Stops the test here on null, since the lines below dereference the pointer.
    ASSERT_NE(lCluster, nullptr);
    EXPECT_EQ(lCluster->GetSubDeformerType(), EkzSubDeformer::eCluster);
    EXPECT_EQ(lCluster->GetLinkMode(), EkzCluster::eAdditive);
    EXPECT_FALSE(lCluster->IsTransformParentSet());
    EXPECT_EQ(lCluster->GetControlPointIndicesCount(), 0);
    EXPECT_EQ(lCluster->GetControlPointIndices(), nullptr);
    EXPECT_EQ(lCluster->GetControlPointWeights(), nullptr);
    EXPECT_EQ(lCluster->GetLink(), nullptr);
    EXPECT_EQ(lCluster->GetAssociateModel(), nullptr);
    EXPECT_STREQ(lCluster->GetUserDataID(), "");
    EXPECT_STREQ(lCluster->GetUserData(), "");

    EkzStringList lFlags = lCluster->GetTypeFlags();
    ASSERT_EQ(lFlags.GetCount(), 1);
    EXPECT_STREQ(lFlags.GetStringAt(0), "SubDeformer");
    EXPECT_STREQ(lCluster->GetTypeName(), "Cluster");
    // The prefix matches the type flag, not the type name "Cluster", so the two strings are not
    // interchangeable.
    EXPECT_STREQ(lCluster->GetNameWithNameSpacePrefix().Buffer(), "SubDeformer::c");
    EXPECT_TRUE(lCluster->SrcModelReference.IsValid());

    // A default-built matrix is the expected identity for the four getters below.
    const EkzAMatrix lIdentity;
    EkzAMatrix lRead;
    ExpectMatrixNear(lCluster->GetTransformMatrix(lRead), lIdentity);
    ExpectMatrixNear(lCluster->GetTransformLinkMatrix(lRead), lIdentity);
    ExpectMatrixNear(lCluster->GetTransformAssociateModelMatrix(lRead), lIdentity);
    ExpectMatrixNear(lCluster->GetTransformParentMatrix(lRead), lIdentity);

    // The casts choose between the overload taking a container object and the one taking a
    // manager; a bare nullptr would fit both. Either one returns null instead of making a cluster
    // without an owner.
    EXPECT_EQ(EkzCluster::Create(static_cast<EkzObject*>(nullptr), "x"), nullptr);
    EXPECT_EQ(EkzCluster::Create(static_cast<EkzManager*>(nullptr), "x"), nullptr);
}

TEST_F(EkzClusterTest, MatricesReadBackTheirTranslationRotationAndScaling)
{
    EkzCluster* lCluster = Cluster("c");
    const EkzAMatrix lTrs = Trs(1, 10, 2);
    EkzAMatrix lRead;
    lCluster->SetTransformMatrix(lTrs);
    ExpectMatrixNear(lCluster->GetTransformMatrix(lRead), lTrs);
    // Expands to translation (-4, -8, -12), rotation (45, 90, 135) and scaling 0.5, so negative
    // and shrinking values are covered too.
    lCluster->SetTransformLinkMatrix(Trs(-4, 45, 0.5));
    ExpectMatrixNear(lCluster->GetTransformLinkMatrix(lRead), Trs(-4, 45, 0.5));
    lCluster->SetTransformAssociateModelMatrix(lTrs);
    ExpectMatrixNear(lCluster->GetTransformAssociateModelMatrix(lRead), lTrs);
    // The getters return the matrix they were given.
    EXPECT_EQ(&lCluster->GetTransformMatrix(lRead), &lRead);

    // Shear does not survive the read-back.
    EkzAMatrix lShear;
    // Row 0 stays (1, 0, 0) while row 1 becomes (0.5, 1, 0), so the two axes are no longer
    // perpendicular.
    lShear.SetRow(1, EkzVector4(0.5, 1.0, 0.0, 0.0));
    lCluster->SetTransformMatrix(lShear);
    lCluster->GetTransformMatrix(lRead);
    // This is the dot product of rows 0 and 1. The matrix that was set would give 0.5 * 1 + 1 * 0
    // + 0 * 0 = 0.5; zero means the axes came back perpendicular.
    EXPECT_NEAR(lRead.Get(1, 0) * lRead.Get(0, 0) + lRead.Get(1, 1) * lRead.Get(0, 1) +
                    lRead.Get(1, 2) * lRead.Get(0, 2),
                0.0, 1e-9);
}

TEST_F(EkzClusterTest, ParentMatrixSetsItsFlagUntilReset)
{
    EkzCluster* lCluster = Cluster("c");
    // The value set is the identity, which the getter also returns when nothing was set. The flag
    // therefore records the call and cannot be worked out from the matrix.
    lCluster->SetTransformParentMatrix(EkzAMatrix());
    EXPECT_TRUE(lCluster->IsTransformParentSet());
    lCluster->SetTransformParentMatrix(Trs(3, 20, 1));
    EkzAMatrix lRead;
    ExpectMatrixNear(lCluster->GetTransformParentMatrix(lRead), Trs(3, 20, 1));
    // Reset has to undo both halves: the flag goes back to false and the stored matrix to the
    // identity.
    lCluster->Reset();
    EXPECT_FALSE(lCluster->IsTransformParentSet());
    ExpectMatrixNear(lCluster->GetTransformParentMatrix(lRead), EkzAMatrix());
}

TEST_F(EkzClusterTest, ControlPointsStayParallelAndKeepTheirWeights)
{
    EkzCluster* lCluster = Cluster("c");
    // A negative index is dropped together with its weight, so the two arrays keep the same
    // length.
    lCluster->AddControlPointIndex(-1, 0.5);
    EXPECT_EQ(lCluster->GetControlPointIndicesCount(), 0);
    lCluster->AddControlPointIndex(7, 1.5);
    // Index 0 is valid, and weights are not clamped to the range 0 to 1: both 1.5 and -2.0 are
    // kept. Pairs stay in the order they were added, 7 before 0, not sorted by index.
    lCluster->AddControlPointIndex(0, -2.0);
    ASSERT_EQ(lCluster->GetControlPointIndicesCount(), 2);
    EXPECT_EQ(lCluster->GetControlPointIndices()[0], 7);
    EXPECT_EQ(lCluster->GetControlPointWeights()[0], 1.5);
    EXPECT_EQ(lCluster->GetControlPointIndices()[1], 0);
    EXPECT_EQ(lCluster->GetControlPointWeights()[1], -2.0);

    // Growing from 2 to 4 keeps the existing pairs and fills the new slots with index 0 and weight
    // 0.0. Such a slot looks like an entry for point 0, so a caller that grows the arrays has to
    // fill them in.
    lCluster->SetControlPointIWCount(4);
    ASSERT_EQ(lCluster->GetControlPointIndicesCount(), 4);
    EXPECT_EQ(lCluster->GetControlPointIndices()[0], 7);
    EXPECT_EQ(lCluster->GetControlPointIndices()[3], 0);
    EXPECT_EQ(lCluster->GetControlPointWeights()[3], 0.0);

    // A negative count is ignored, not treated as zero, so the four pairs stay.
    lCluster->SetControlPointIWCount(-3);
    EXPECT_EQ(lCluster->GetControlPointIndicesCount(), 4);
    // Shrinking cuts from the end, which leaves the first pair, (7, 1.5).
    lCluster->SetControlPointIWCount(1);
    ASSERT_EQ(lCluster->GetControlPointIndicesCount(), 1);
    EXPECT_EQ(lCluster->GetControlPointWeights()[0], 1.5);
    // At zero the getters go back to null pointers, as on a new cluster, so callers must check the
    // count before indexing.
    lCluster->SetControlPointIWCount(0);
    EXPECT_EQ(lCluster->GetControlPointIndicesCount(), 0);
    EXPECT_EQ(lCluster->GetControlPointIndices(), nullptr);
    EXPECT_EQ(lCluster->GetControlPointWeights(), nullptr);
}

TEST_F(EkzClusterTest, UserDataMatchesItsIdentifierIgnoringCase)
{
    EkzCluster* lCluster = Cluster("c");
    lCluster->SetUserData("id", "x");
    EXPECT_STREQ(lCluster->GetUserDataID(), "id");
    EXPECT_STREQ(lCluster->GetUserData(), "x");
    // The identifier acts as a key: the data comes back when it matches in any letter case. A
    // mismatch or a null identifier gives an empty string, not null.
    EXPECT_STREQ(lCluster->GetUserData("ID"), "x");
    EXPECT_STREQ(lCluster->GetUserData("other"), "");
    EXPECT_STREQ(lCluster->GetUserData(nullptr), "");
    // Null is accepted for both arguments, and the lookup still returns a string that can be read.
    lCluster->SetUserData(nullptr, nullptr);
    EXPECT_STREQ(lCluster->GetUserData(nullptr), "");
    lCluster->SetLinkMode(EkzCluster::eTotalOne);
    EXPECT_EQ(lCluster->GetLinkMode(), EkzCluster::eTotalOne);
}

TEST_F(EkzClusterTest, LinkingKeepsEarlierLinksAndResetDropsOnlyTheFirst)
{
    EkzCluster* lCluster = Cluster("c");
    EkzNode* lA = Node("A");
    EkzNode* lB = Node("B");
    // A null link adds no connection and does not fail.
    lCluster->SetLink(nullptr);
    EXPECT_EQ(lCluster->GetLink(), nullptr);
    lCluster->SetLink(lA);
    // A second SetLink connects B beside A instead of replacing it. GetLink reports the first
    // link, so it still returns A although both nodes are connected.
    lCluster->SetLink(lB);
    EXPECT_EQ(lCluster->GetLink(), lA);
    EXPECT_TRUE(lCluster->RootProperty.IsConnectedSrcObject(lA));
    EXPECT_TRUE(lCluster->RootProperty.IsConnectedSrcObject(lB));

    // Reset disconnects the link GetLink was reporting, A, and B moves up to first place. After
    // several SetLink calls, one Reset does not leave the cluster without a link.
    lCluster->Reset();
    EXPECT_FALSE(lCluster->RootProperty.IsConnectedSrcObject(lA));
    EXPECT_TRUE(lCluster->RootProperty.IsConnectedSrcObject(lB));
    EXPECT_EQ(lCluster->GetLink(), lB);
}

TEST_F(EkzClusterTest, AssociateModelIsTheSourceOfTheReferenceProperty)
{
    EkzCluster* lCluster = Cluster("c");
    EkzNode* lModel = Node("M");
    EkzNode* lOther = Node("O");
    lCluster->SetAssociateModel(lModel);
    EXPECT_EQ(lCluster->GetAssociateModel(), lModel);
    EXPECT_EQ(lCluster->SrcModelReference.GetSrcObject(0), lModel);
    // Unlike SetLink, this replaces the earlier model, so the property has one source at this
    // point, not two.
    lCluster->SetAssociateModel(lOther);
    EXPECT_EQ(lCluster->GetAssociateModel(), lOther);
    EXPECT_EQ(lCluster->SrcModelReference.GetSrcObjectCount(), 1);
    // Null disconnects the model, whereas SetLink(nullptr) leaves the links alone.
    lCluster->SetAssociateModel(nullptr);
    EXPECT_EQ(lCluster->GetAssociateModel(), nullptr);
    EXPECT_EQ(lCluster->SrcModelReference.GetSrcObjectCount(), 0);
    // The associate model is not a link.
    lCluster->SetAssociateModel(lModel);
    // The model hangs on its own property, so the search for a link must not pick it up although
    // it is a node as well.
    EXPECT_EQ(lCluster->GetLink(), nullptr);
    lCluster->Reset();
    EXPECT_EQ(lCluster->GetAssociateModel(), nullptr);
}

TEST_F(EkzClusterTest, CopyTakesLinkModelPointsAndStoredMatrices)
{
    EkzCluster* lSource = Cluster("src");
    EkzCluster* lCopy = Cluster("dst");
    EkzNode* lLink = Node("L");
    EkzNode* lModel = Node("M");
    EkzNode* lOld = Node("Old");
    lSource->SetLink(lLink);
    lSource->SetAssociateModel(lModel);
    lSource->SetLinkMode(EkzCluster::eNormalize);
    lSource->SetUserData("k", "v");
    lSource->AddControlPointIndex(3, 0.25);
    lSource->AddControlPointIndex(5, 0.75);
    EkzAMatrix lShear;
    // The same sheared matrix as in the read-back test, so source and copy can be compared on a
    // matrix that does not come back as it was set.
    lShear.SetRow(1, EkzVector4(0.5, 1.0, 0.0, 0.0));
    lSource->SetTransformMatrix(lShear);
    lSource->SetTransformLinkMatrix(Trs(1, 10, 2));
    lSource->SetTransformParentMatrix(Trs(2, 5, 1));
    // The target starts with a link of its own and the multi-layer flag set. The copy has to drop
    // the first and leave the second alone.
    lCopy->SetLink(lOld);
    lCopy->SetMultiLayer(true);

    lCopy->Copy(*lSource);
    EXPECT_STREQ(lCopy->GetName(), "src");
    EXPECT_EQ(lCopy->GetLink(), lLink);
    // The node is now connected to both clusters: copying shares the link and does not take it
    // from the source. The same holds for the associate model.
    EXPECT_EQ(lSource->GetLink(), lLink);
    EXPECT_FALSE(lCopy->RootProperty.IsConnectedSrcObject(lOld));
    EXPECT_EQ(lCopy->GetAssociateModel(), lModel);
    EXPECT_EQ(lSource->GetAssociateModel(), lModel);
    EXPECT_EQ(lCopy->GetLinkMode(), EkzCluster::eNormalize);
    EXPECT_STREQ(lCopy->GetUserData("K"), "v");
    EXPECT_TRUE(lCopy->IsTransformParentSet());
    EXPECT_TRUE(lCopy->GetMultiLayer());
    ASSERT_EQ(lCopy->GetControlPointIndicesCount(), 2);
    // Different addresses show that the copy has arrays of its own, so changing the points of one
    // cluster does not touch the other.
    EXPECT_NE(lCopy->GetControlPointIndices(), lSource->GetControlPointIndices());
    EXPECT_EQ(lCopy->GetControlPointIndices()[1], 5);
    EXPECT_EQ(lCopy->GetControlPointWeights()[1], 0.75);

    // Two matrices are needed because the getters return the one they were given. With a single
    // one, both arguments below would refer to the same object and the check could not fail.
    EkzAMatrix lFromSource;
    EkzAMatrix lFromCopy;
    // The comparison is with what the source returns, not with lShear, because the shear is
    // already gone when the source is read.
    ExpectMatrixNear(lCopy->GetTransformMatrix(lFromCopy), lSource->GetTransformMatrix(lFromSource));
    ExpectMatrixNear(lCopy->GetTransformLinkMatrix(lFromCopy), Trs(1, 10, 2));
    ExpectMatrixNear(lCopy->GetTransformParentMatrix(lFromCopy), Trs(2, 5, 1));

    // Another class is not copied.
    EkzNode* lNode = Node("N");
    // A source of another class leaves the target as it was: the name stays "src" and does not
    // become "N".
    lCopy->Copy(*lNode);
    EXPECT_STREQ(lCopy->GetName(), "src");
    EXPECT_EQ(lCopy->GetLink(), lLink);
}

TEST_F(EkzClusterTest, CopyOntoItselfKeepsEverything)
{
    EkzCluster* lCluster = Cluster("c");
    EkzNode* lLink = Node("L");
    EkzNode* lModel = Node("M");
    lCluster->SetLink(lLink);
    lCluster->SetAssociateModel(lModel);
    lCluster->AddControlPointIndex(2, 0.5);
    lCluster->SetTransformParentMatrix(Trs(1, 0, 1));
    // Copying replaces the target's link and model, so with source and target the same object it
    // must not disconnect them before they have been read.
    lCluster->Copy(*lCluster);
    EXPECT_EQ(lCluster->GetLink(), lLink);
    EXPECT_EQ(lCluster->GetAssociateModel(), lModel);
    EXPECT_EQ(lCluster->GetControlPointIndicesCount(), 1);
    EXPECT_TRUE(lCluster->IsTransformParentSet());
}

TEST_F(EkzClusterTest, CloneSharesTheLinkAndAssociateModel)
{
    EkzCluster* lCluster = Cluster("c");
    EkzNode* lLink = Node("L");
    EkzNode* lModel = Node("M");
    lCluster->SetLink(lLink);
    lCluster->SetAssociateModel(lModel);
    lCluster->AddControlPointIndex(4, 1.0);
    // Even a deep clone refers to the same link and model nodes as its source; they are not cloned
    // with the cluster.
    EkzObject* lObject = lCluster->Clone(EkzObject::eDeepClone);
    ASSERT_NE(lObject, nullptr);
    // The class is checked first because the static_cast below does no check of its own.
    ASSERT_TRUE(lObject->Is<EkzCluster>());
    EkzCluster* lClone = static_cast<EkzCluster*>(lObject);
    EXPECT_EQ(lClone->GetLink(), lLink);
    EXPECT_EQ(lClone->GetAssociateModel(), lModel);
    EXPECT_EQ(lClone->GetControlPointIndicesCount(), 1);
}

TEST_F(EkzClusterTest, SkinDestroysItsClustersButNotTheirLinks)
{
    EkzSkin* lSkin = static_cast<EkzSkin*>(mManager->CreateNewObjectFromClassId(EkzSkin::ClassId, "skin"));
    ASSERT_NE(lSkin, nullptr);
    EkzCluster* lCluster = EkzCluster::Create(lSkin, "c");
    ASSERT_NE(lCluster, nullptr);
    // Creating the cluster inside the skin may already have added it. Adding it just when the skin
    // has none keeps it at position 0 without adding it twice.
    if (lSkin->GetClusterCount() == 0)
        lSkin->AddCluster(lCluster);
    EkzNode* lLink = Node("L");
    lCluster->SetLink(lLink);
    ASSERT_EQ(lSkin->GetCluster(0), lCluster);
    // One destination before the skin is destroyed makes the zero afterwards meaningful.
    ASSERT_EQ(lLink->RootProperty.GetDstObjectCount(), 1);
    lSkin->Destroy();
    // The cluster went with the skin, so nothing links the node any more.
    EXPECT_EQ(lLink->RootProperty.GetDstObjectCount(), 0);
    // Reading the name shows that the node itself outlived the cluster that was linked to it.
    EXPECT_STREQ(lLink->GetName(), "L");
}
