// The scene check inside a version-7 read: surfaces and curves it rejects are refused by a strict
// read, and the data pass after the read mends what it may.
#include "fileio/ekz/scenefile.h"

#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekzcluster.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekznurbscurve.h"
#include "ekzsdk/scene/geometry/ekznurbssurface.h"
#include "ekzsdk/scene/geometry/ekzskin.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using scenefile::Find;

// Writes scenes holding data that the read-time check objects to, then reads each file twice:
// strictly, with no settings passed, and with "RelaxedEkzCheck" switched on. The strict read must
// drop the bad object and report it in the status, while the relaxed read must keep it. The file
// is exported without complaint in both tests, so the outcome depends on the reading side alone.
class EkzReaderEkz7SceneCheckTest : public scenefile::SceneTest
{
};

TEST_F(EkzReaderEkz7SceneCheckTest, AStrictReadRefusesACurveTheCheckRejects)
{
    EkzNurbsCurve* lCurve = EkzNurbsCurve::Create(mScene, "curve");
    // A NURBS curve needs at least as many control points as its order, so order 30 over four
    // points can't be valid. The second curve has order 4 over four points, the smallest count
    // that fits.
    lCurve->SetOrder(30);
    lCurve->InitControlPoints(4, EkzNurbsCurve::eOpen);
    for (int i = 0; i < 4; ++i)
        lCurve->SetControlPointAt(EkzVector4(i, i * i, 0.0, 1.0), i);
    AddNode("curve", lCurve);
    EkzNurbsCurve* lFine = EkzNurbsCurve::Create(mScene, "fine");
    lFine->SetOrder(4);
    lFine->InitControlPoints(4, EkzNurbsCurve::eOpen);
    for (int i = 0; i < 4; ++i)
        lFine->SetControlPointAt(EkzVector4(i, 1.0, 0.0, 1.0), i);
    AddNode("fine", lFine);

    for (int lFormat : {scenefile::kBinary, scenefile::kASCII})
    {
        SCOPED_TRACE(lFormat);
        const std::string lPath = mFolder.File("curve.ekz");
        ASSERT_TRUE(scenefile::Export(mManager, mScene, lPath, lFormat));

        EkzStatus lStatus;
        EkzScene* lStrict = scenefile::Import(mManager, lPath, nullptr, &lStatus);
        // A refused curve doesn't fail the read: a scene still comes back, and the problem shows
        // only in the status.
        ASSERT_NE(lStrict, nullptr);
        EXPECT_EQ(Find<EkzNurbsCurve>(lStrict, "curve"), nullptr);
        EXPECT_NE(Find<EkzNurbsCurve>(lStrict, "fine"), nullptr);
        // Node and curve share the name, so this shows that only the attribute was dropped and its
        // node stayed.
        EXPECT_NE(Find<EkzNode>(lStrict, "curve"), nullptr);
        EXPECT_EQ(lStatus.GetCode(), EkzStatus::eSceneCheckFail);
        EXPECT_STREQ(lStatus.GetErrorString(), "NurbsCurve(curve)  contains unexpected data values");

        EkzScene* lRelaxed = scenefile::Import(mManager, lPath, scenefile::Switch("RelaxedEkzCheck", true), &lStatus);
        ASSERT_NE(lRelaxed, nullptr);
        EkzNurbsCurve* lRead = Find<EkzNurbsCurve>(lRelaxed, "curve");
        ASSERT_NE(lRead, nullptr);
        EXPECT_EQ(lRead->GetOrder(), 30);
        // The same status object held the strict read's failure, so success here also shows that
        // the second read replaced it.
        EXPECT_TRUE(lStatus) << lStatus.GetErrorString();
        lStrict->Destroy();
        lRelaxed->Destroy();
    }
}

TEST_F(EkzReaderEkz7SceneCheckTest, TheDataPassRemovesASkinWhoseClusterReachesPastThePoints)
{
    EkzMesh* lMesh = EkzMesh::Create(mScene, "mesh");
    // Three points make 0 to 2 the valid indices. The cluster below gets 1, which is valid, and 3,
    // the first one past the end.
    lMesh->InitControlPoints(3);
    lMesh->BeginPolygon();
    for (int i = 0; i < 3; ++i)
        lMesh->AddPolygon(i);
    lMesh->EndPolygon();
    EkzNode* lNode = AddNode("mesh", lMesh);
    EkzNode* lBone = AddNode("bone", nullptr);
    (void)lNode;
    EkzSkin* lSkin = EkzSkin::Create(mScene, "skin");
    lMesh->AddDeformer(lSkin);
    EkzCluster* lCluster = EkzCluster::Create(mScene, "cluster");
    lSkin->AddCluster(lCluster);
    lCluster->SetLink(lBone);
    lCluster->AddControlPointIndex(1, 1.0);
    lCluster->AddControlPointIndex(3, 1.0);
    const std::string lPath = mFolder.File("skin.ekz");
    ASSERT_TRUE(scenefile::Export(mManager, mScene, lPath, scenefile::kBinary));

    // The read itself succeeds; the pass after it leaves its message and removes the skin.
    EkzStatus lStatus;
    EkzScene* lStrict = scenefile::Import(mManager, lPath, nullptr, &lStatus);
    ASSERT_NE(lStrict, nullptr);
    EkzMesh* lRead = Find<EkzMesh>(lStrict, "mesh");
    ASSERT_NE(lRead, nullptr);
    // One bad index out of two costs the mesh its whole skin, while the mesh itself stays.
    EXPECT_EQ(lRead->GetDeformerCount(EkzDeformer::eSkin), 0);
    EXPECT_EQ(lStatus.GetCode(), EkzStatus::eSceneCheckFail);
    EXPECT_STREQ(lStatus.GetErrorString(), "Mesh(mesh) [Skin(0) Cluster(0)]: Bad value in index array");

    EkzScene* lRelaxed = scenefile::Import(mManager, lPath, scenefile::Switch("RelaxedEkzCheck", true), &lStatus);
    ASSERT_NE(lRelaxed, nullptr);
    lRead = Find<EkzMesh>(lRelaxed, "mesh");
    ASSERT_NE(lRead, nullptr);
    // The relaxed read keeps the skin, bad index included.
    EXPECT_EQ(lRead->GetDeformerCount(EkzDeformer::eSkin), 1);
    lStrict->Destroy();
    lRelaxed->Destroy();
}
} // namespace
