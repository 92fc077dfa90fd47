/*
 * Checks the skin deformer: its list of point indices and blend weights, its link to a single
 * geometry, and the clusters attached to it. Indices and BlendWeights copy the skin's raw arrays
 * into vectors so that whole lists can be compared. The later tests follow the clusters through
 * Copy, a deep Clone and Destroy, which duplicate or destroy them along with the skin.
 */
#include "ekzsdk/scene/geometry/ekzcluster.h"
#include "ekzsdk/scene/geometry/ekzgeometry.h"
#include "ekzsdk/scene/geometry/ekzskin.h"
#include "ekzsdk/utils/ekzclonemanager.h"

#include <cmath>
#include <limits>

#include "ekzsdk/core/arch/ekznew.h"

#include "core/destructionprobe.h"
#include "scene/geometry/nodetesthelpers.h"

using EkzSkinTest = NodeTestBase;

namespace
{
// Both arrays are as long as GetControlPointIndicesCount says, and that one count bounds this
// helper and the next. The vectors are copies, so they stay valid when the skin's list changes.
std::vector<int> Indices(const EkzSkin& pSkin)
{
    return std::vector<int>(pSkin.GetControlPointIndices(),
                            pSkin.GetControlPointIndices() + pSkin.GetControlPointIndicesCount());
}

std::vector<double> BlendWeights(const EkzSkin& pSkin)
{
    return std::vector<double>(pSkin.GetControlPointBlendWeights(),
                               pSkin.GetControlPointBlendWeights() + pSkin.GetControlPointIndicesCount());
}
} // namespace

TEST_F(EkzSkinTest, ANewSkinIsRigidAtAccuracyFiftyWithNothingAttached)
{
    EkzSkin* lSkin = EkzSkin::Create(mManager, "skin");
    ASSERT_NE(lSkin, nullptr);
    EXPECT_EQ(lSkin->GetDeformAccuracy(), 50.0);
    EXPECT_EQ(lSkin->GetSkinningType(), EkzSkin::eRigid);
    EXPECT_EQ(lSkin->GetDeformerType(), EkzDeformer::eSkin);
    const EkzStringList lFlags = lSkin->GetTypeFlags();
    ASSERT_EQ(lFlags.GetCount(), 1);
    EXPECT_STREQ(lFlags.GetStringAt(0), "Deformer");
    EXPECT_EQ(lSkin->GetGeometry(), nullptr);
    EXPECT_EQ(lSkin->GetClusterCount(), 0);
    EXPECT_EQ(lSkin->GetControlPointIndices(), nullptr);
    EXPECT_EQ(lSkin->GetControlPointBlendWeights(), nullptr);
    // The cast picks the overload that takes an object; a bare nullptr would fit the manager
    // overload as well and not compile.
    EXPECT_EQ(EkzSkin::Create(static_cast<EkzObject*>(nullptr), "x"), nullptr);
}

TEST_F(EkzSkinTest, BlendWeightsAreClampedAndNegativeIndicesDropped)
{
    EkzSkin* lSkin = EkzSkin::Create(mManager, "skin");
    // An index below zero drops the whole entry, weight included. Weights are clamped to 0 through
    // 1, so 1.7 is stored as 1.0 and -0.2 as 0.0.
    lSkin->AddControlPointIndex(-1, 0.5);
    lSkin->AddControlPointIndex(3, 1.7);
    lSkin->AddControlPointIndex(4, -0.2);
    lSkin->AddControlPointIndex(5, 0.25);
    // NaN is stored as 0. It compares false with both limits, so a plain range test would let it
    // through.
    lSkin->AddControlPointIndex(6, std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(Indices(*lSkin), (std::vector<int>{3, 4, 5, 6}));
    EXPECT_EQ(BlendWeights(*lSkin), (std::vector<double>{1.0, 0.0, 0.25, 0.0}));

    // A negative count is ignored and the four entries stay. Growing to 6 keeps them and adds two
    // with index 0 and weight 0, which count as real entries: Compact does not remove them.
    lSkin->SetControlPointIWCount(-1);
    EXPECT_EQ(lSkin->GetControlPointIndicesCount(), 4);
    lSkin->SetControlPointIWCount(6);
    EXPECT_EQ(Indices(*lSkin), (std::vector<int>{3, 4, 5, 6, 0, 0}));
    lSkin->Compact();
    EXPECT_EQ(BlendWeights(*lSkin), (std::vector<double>{1.0, 0.0, 0.25, 0.0, 0.0, 0.0}));
    // At count 0 both pointers go back to null, as on a new skin, so callers must look at the
    // count before reading.
    lSkin->SetControlPointIWCount(0);
    EXPECT_EQ(lSkin->GetControlPointIndicesCount(), 0);
    EXPECT_EQ(lSkin->GetControlPointIndices(), nullptr);
    EXPECT_EQ(lSkin->GetControlPointBlendWeights(), nullptr);
}

TEST_F(EkzSkinTest, SetGeometryKeepsTheSkinOnOneGeometry)
{
    EkzSkin* lSkin = EkzSkin::Create(mManager, "skin");
    EkzGeometry* lFirst = EkzGeometry::Create(mManager, "a");
    EkzGeometry* lSecond = EkzGeometry::Create(mManager, "b");
    EXPECT_TRUE(lSkin->SetGeometry(lFirst));
    EXPECT_EQ(lSkin->GetGeometry(), lFirst);
    EXPECT_EQ(lFirst->GetDeformer(0), lSkin);
    // Setting the same geometry again succeeds without adding a second link, so the deformer count
    // stays 1.
    EXPECT_TRUE(lSkin->SetGeometry(lFirst));
    EXPECT_EQ(lFirst->GetDeformerCount(), 1);

    // Moving to another geometry must detach the skin from the first one, or both would list it as
    // a deformer. Passing null further down only detaches and also returns true.
    EXPECT_TRUE(lSkin->SetGeometry(lSecond));
    EXPECT_EQ(lFirst->GetDeformerCount(), 0);
    EXPECT_EQ(lSecond->GetDeformer(0, EkzDeformer::eSkin), lSkin);

    EXPECT_TRUE(lSkin->SetGeometry(nullptr));
    EXPECT_EQ(lSkin->GetGeometry(), nullptr);
    EXPECT_EQ(lSecond->GetDeformerCount(), 0);
}

TEST_F(EkzSkinTest, ClustersAreAddedRemovedAndFoundByPosition)
{
    EkzSkin* lSkin = EkzSkin::Create(mManager, "skin");
    EkzCluster* lA = EkzCluster::Create(mManager, "a");
    EkzCluster* lB = EkzCluster::Create(mManager, "b");
    EXPECT_FALSE(lSkin->AddCluster(nullptr));
    EXPECT_TRUE(lSkin->AddCluster(lA));
    EXPECT_TRUE(lSkin->AddCluster(lB));
    EXPECT_EQ(lSkin->GetCluster(1), lB);
    EXPECT_EQ(lSkin->GetCluster(2), nullptr);
    EXPECT_EQ(lSkin->GetCluster(-1), nullptr);
    // RemoveCluster returns the cluster it detached, or null if that cluster was not attached. The
    // clusters behind it move down, so lB goes from position 1 to 0; a loop that removes by
    // position has to allow for that.
    EXPECT_EQ(lSkin->RemoveCluster(lA), lA);
    EXPECT_EQ(lSkin->RemoveCluster(lA), nullptr);
    EXPECT_EQ(lSkin->GetClusterCount(), 1);
    EXPECT_EQ(lSkin->GetCluster(0), lB);
}

TEST_F(EkzSkinTest, CopyAppendsCopiesOfTheOthersClusters)
{
    EkzSkin* lFrom = EkzSkin::Create(mManager, "from");
    lFrom->SetSkinningType(EkzSkin::eBlend);
    lFrom->SetDeformAccuracy(12.5);
    lFrom->AddControlPointIndex(2, 0.75);
    for (const char* lName : {"c1", "c2"})
    {
        EkzCluster* lCluster = EkzCluster::Create(mManager, lName);
        lCluster->AddControlPointIndex(7, 0.5);
        lFrom->AddCluster(lCluster);
    }
    EkzSkin* lTo = EkzSkin::Create(mManager, "to");
    EkzCluster* lOwn = EkzCluster::Create(mManager, "own");
    // The target already owns a cluster. Copy takes over the type, accuracy and index list but
    // adds to the clusters: 1 own + 2 copied = 3. Copying into the same skin twice would therefore
    // pile up clusters, unlike the curves of a NURBS surface, which are replaced.
    lTo->AddCluster(lOwn);

    lTo->Copy(*lFrom);
    EXPECT_EQ(lTo->GetSkinningType(), EkzSkin::eBlend);
    EXPECT_EQ(lTo->GetDeformAccuracy(), 12.5);
    EXPECT_EQ(Indices(*lTo), (std::vector<int>{2}));
    EXPECT_EQ(BlendWeights(*lTo), (std::vector<double>{0.75}));
    ASSERT_EQ(lTo->GetClusterCount(), 3);
    EXPECT_EQ(lTo->GetCluster(0), lOwn);
    // Position 0 still holds the target's own cluster, so copy i belongs to the source's cluster i
    // - 1. The weights are checked as well, since a new cluster with only the name copied would
    // pass the other checks.
    for (int i = 1; i < 3; ++i)
    {
        const EkzCluster* lCopy = lTo->GetCluster(i);
        EXPECT_NE(lCopy, lFrom->GetCluster(i - 1));
        EXPECT_STREQ(lCopy->GetName(), lFrom->GetCluster(i - 1)->GetName());
        ASSERT_EQ(lCopy->GetControlPointIndicesCount(), 1);
        EXPECT_EQ(lCopy->GetControlPointWeights()[0], 0.5);
    }
    EXPECT_EQ(lFrom->GetClusterCount(), 2);
}

TEST_F(EkzSkinTest, DeepCloneClonesTheClustersAndEntersThemInTheCloneSet)
{
    EkzSkin* lSkin = EkzSkin::Create(mManager, "skin");
    lSkin->SetSkinningType(EkzSkin::eDualQuaternion);
    EkzCluster* lA = EkzCluster::Create(mManager, "a");
    EkzCluster* lB = EkzCluster::Create(mManager, "b");
    lSkin->AddCluster(lA);
    lSkin->AddCluster(lB);

    // Clone records in this set which clone stands for which original, so the caller can look up
    // the clusters' clones and not just the skin's.
    EkzCloneManager::CloneSet lSet;
    EkzObject* lObject = lSkin->Clone(EkzObject::eDeepClone, nullptr, &lSet);
    ASSERT_NE(lObject, nullptr);
    ASSERT_TRUE(lObject->Is<EkzSkin>());
    EkzSkin* lClone = static_cast<EkzSkin*>(lObject);
    EXPECT_EQ(lClone->GetSkinningType(), EkzSkin::eDualQuaternion);
    // Exactly two: each cluster must be cloned and attached once, with the originals left on
    // lSkin.
    ASSERT_EQ(lClone->GetClusterCount(), 2);
    const EkzCluster* lOriginals[2] = {lA, lB};
    for (int i = 0; i < 2; ++i)
    {
        const EkzCluster* lClusterClone = lClone->GetCluster(i);
        EXPECT_NE(lClusterClone, lOriginals[i]);
        // The set is keyed by the original object, and the record found there must name the very
        // cluster now attached to the cloned skin, not a further copy.
        const auto* lRecord = lSet.Find(const_cast<EkzCluster*>(lOriginals[i]));
        ASSERT_NE(lRecord, nullptr);
        EXPECT_EQ(lRecord->GetValue().mClone, lClusterClone);
        EXPECT_EQ(lRecord->GetValue().mSourcePolicy, EkzCloneManager::sConnectToClone);
        EXPECT_EQ(lRecord->GetValue().mExternalDestinationPolicy, EkzCloneManager::sConnectToOriginal);
    }
    EXPECT_EQ(lSkin->GetClusterCount(), 2);
}

// Attaching a cluster ties its life to the skin, so a pointer such as lCluster must not be used
// after the skin is destroyed.
TEST_F(EkzSkinTest, DestroyingASkinDestroysItsClusters)
{
    EkzSkin* lSkin = EkzSkin::Create(mManager, "skin");
    EkzCluster* lCluster = EkzCluster::Create(mManager, "a");
    lSkin->AddCluster(lCluster);
    bool lGone = false;
    // The probe gets the address of lGone, so the flag has to outlive the cluster. Only the skin
    // is destroyed explicitly, so a true value shows that the destruction reached the cluster.
    lCluster->AddListener(*EkzNew<DestructionProbe>(&lGone));
    lSkin->Destroy();
    EXPECT_TRUE(lGone);
}
