// The version-6 reader's deformers: skin and cluster blocks, and the clusters of the older form
// kept as "Link" fields in a geometry's block.
#include "ekzsdk/fileio/ekz/ekzreaderekz6.h"

#include "ekzsdk/core/math/ekzaffinematrix.h"
#include "ekzsdk/scene/geometry/ekzcluster.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/ekzskin.h"

#include "fileio/ekz/reader6fixture.h"

#include <gtest/gtest.h>

#include <string>

using namespace handfile;

namespace
{
// Adds nothing to the base fixture and only gives these tests a suite name of their own.
// ReadObjects, Find, the settings and the scene are inherited.
class EkzReaderEkz6DeformersTest : public EkzReader6Fixture
{
};

// Four rows of four numbers with the translation in the last row. The rotation part is the
// identity, so only 5, 6 and 7 distinguish this matrix from kIdentity.
const std::vector<double> kLink = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1};
const std::vector<double> kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
} // namespace

// A cluster's transform is stored relative to its link: with an identity "Transform" it is the
// link's own matrix. Negative indices are dropped with their weights.
TEST_F(EkzReaderEkz6DeformersTest, ClusterFieldsAndTheTransformRelativeToTheLink)
{
    ASSERT_TRUE(ReadObjects({{"Deformer", 2, Body()}},
                            [](EkzIO& pIO)
                            {
                                Object6(pIO, "Deformer", "Deformer::Skin", "Skin",
                                        [](EkzIO& pIn)
                                        {
                                            pIn.FieldWriteI("Version", 100);
                                            // The name is spelled as the reader looks it up; a
                                            // corrected spelling here would not deliver the 25.0
                                            // checked below.
                                            pIn.FieldWriteD("Link_DeformAcuracy", 25.0);
                                        });
                                Object6(pIO, "Deformer", "SubDeformer::Bone", "Cluster",
                                        [](EkzIO& pIn)
                                        {
                                            pIn.FieldWriteI("Version", 100);
                                            pIn.FieldWriteC("Mode", "additive");
                                            // Entry 1 is negative and goes together with its
                                            // weight 0.25. What remains is {0, 2} with {0.5, 1.0},
                                            // so index 1 must give 2 and 1.0. If only the index
                                            // were dropped, the weight there would be 0.25.
                                            Ints(pIn, "Indexes", {0, -3, 2});
                                            Doubles(pIn, "Weights", {0.5, 0.25, 1.0});
                                            Doubles(pIn, "Transform", kIdentity);
                                            Doubles(pIn, "TransformLink", kLink);
                                        });
                            }));
    EkzSkin* lSkin = Find<EkzSkin>("Skin");
    ASSERT_NE(lSkin, nullptr);
    EXPECT_EQ(lSkin->GetDeformAccuracy(), 25.0);
    EkzCluster* lCluster = Find<EkzCluster>("Bone");
    ASSERT_NE(lCluster, nullptr);
    EXPECT_EQ(lCluster->GetLinkMode(), EkzCluster::eAdditive);
    ASSERT_EQ(lCluster->GetControlPointIndicesCount(), 2);
    EXPECT_EQ(lCluster->GetControlPointIndices()[1], 2);
    EXPECT_EQ(lCluster->GetControlPointWeights()[1], 1.0);
    EkzAMatrix lTransform;
    lCluster->GetTransformMatrix(lTransform);
    // Identity times link matrix is the link matrix, so row 3 holds its translation 5, 6, 7. A
    // transform taken over without the link would give zeros.
    EXPECT_DOUBLE_EQ(lTransform[3][0], 5.0);
    EXPECT_DOUBLE_EQ(lTransform[3][1], 6.0);
    EXPECT_DOUBLE_EQ(lTransform[3][2], 7.0);
}

// Two "Link" fields in a mesh without a skin: one skin with both clusters; none with the
// links switched off.
TEST_F(EkzReaderEkz6DeformersTest, LinkFieldsOfAGeometryBecomeClustersOfOneSkin)
{
    for (bool lLinks : {true, false})
    {
        SCOPED_TRACE(lLinks);
        // The option is set before ReadObjects, since it decides during the read whether "Link"
        // fields are turned into clusters.
        mSettings->SetBoolProp("Import|AdvOptGrp|FileFormat|Ekz|Link", lLinks);
        ASSERT_TRUE(ReadObjects({{"Geometry", 1, Body()}},
                                [](EkzIO& pIO)
                                {
                                    Object6(pIO, "Geometry", "Geometry::Linked", "Mesh",
                                            [](EkzIO& pIn)
                                            {
                                                QuadMesh(pIn);
                                                for (const char* lName : {"Hips", "Spine"})
                                                {
                                                    pIn.FieldWriteBegin("Link");
                                                    // The link's name is the value of the field, and its
                                                    // indices and weights go into the block behind it.
                                                    pIn.FieldWriteC(lName);
                                                    pIn.FieldWriteBlockBegin();
                                                    Ints(pIn, "Indexes", {0, 1});
                                                    Doubles(pIn, "Weights", {1.0, 1.0});
                                                    pIn.FieldWriteBlockEnd();
                                                    pIn.FieldWriteEnd();
                                                }
                                            });
                                }));
        EkzMesh* lMesh = Find<EkzMesh>("Linked");
        ASSERT_NE(lMesh, nullptr);
        if (!lLinks)
        {
            EXPECT_EQ(lMesh->GetDeformerCount(EkzDeformer::eSkin), 0);
            // Both passes name their mesh "Linked". The scene is emptied here as well, because
            // continue skips the Clear at the end of the loop.
            mScene->Clear();
            continue;
        }
        ASSERT_EQ(lMesh->GetDeformerCount(EkzDeformer::eSkin), 1);
        EkzSkin* lSkin = static_cast<EkzSkin*>(lMesh->GetDeformer(0, EkzDeformer::eSkin));
        ASSERT_EQ(lSkin->GetClusterCount(), 2);
        // The file contains no node called "Spine", so the cluster is recognised by the stored
        // link name. Clusters follow the order of the fields, which puts "Hips" at 0 and "Spine"
        // at 1.
        EXPECT_STREQ(lSkin->GetCluster(1)->GetLinkName(), "Spine");
        EXPECT_EQ(lSkin->GetCluster(1)->GetControlPointIndicesCount(), 2);
        mScene->Clear();
    }
}
