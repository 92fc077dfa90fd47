// Skins, clusters, blend-shape channels and weighted maps written and read back.
#include "ekzsdk/core/math/ekzaffinematrix.h"
#include "ekzsdk/fileio/ekzimporter.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekzblendshape.h"
#include "ekzsdk/scene/geometry/ekzblendshapechannel.h"
#include "ekzsdk/scene/geometry/ekzcluster.h"
#include "ekzsdk/scene/geometry/ekzgeometryweightedmap.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekznull.h"
#include "ekzsdk/scene/geometry/ekzshape.h"
#include "ekzsdk/scene/geometry/ekzskin.h"

#include "fileio/ekz/handfile.h"
#include "fileio/ekz/scenefile.h"
#include "fileio/ekz/textedit.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

using textedit::Edit;

namespace
{
using scenefile::ExpectNear;
using scenefile::Find;
using scenefile::kASCII;
using scenefile::kBinary;

// Fixture for tests that build a scene through the SDK or write a file by hand, import it into a
// second scene and compare. The inherited manager, scene and folder are reachable from the fixture
// and the test bodies but not from the free helpers, which is why BuildSkinned and AddTarget get
// the scene as an argument.
class EkzReaderEkz7DeformersTest : public scenefile::SceneTest
{
protected:
    // Point i lies at (i, 2i, 0.5), so point 3 is (3, 6, 0.5). x and y differ from point to point,
    // which shows up a point restored into the wrong slot, while z is 0.5 throughout; the
    // stray-index test at the end relies on that constant z.
    EkzMesh* MakeMesh(const char* pName, int pPoints)
    {
        EkzMesh* lMesh = EkzMesh::Create(mScene, pName);
        lMesh->InitControlPoints(pPoints);
        for (int i = 0; i < pPoints; ++i)
            lMesh->SetControlPointAt(EkzVector4(i, 2.0 * i, 0.5, 0.0), i);
        AddNode(pName, lMesh);
        return lMesh;
    }

    // A bone here is a node carrying a null attribute, not a skeleton; the clusters need nothing
    // more than a node to link to.
    EkzNode* MakeBone(const char* pName) { return AddNode(pName, EkzNull::Create(mScene, pName)); }

    // The writer's own version.
    bool Export(const std::string& pPath, int pFormat)
    {
        return scenefile::Export(mManager, mScene, pPath, pFormat, nullptr);
    }

    // Reads into a fresh scene, so lookups in the result can't find the objects that were
    // exported. Returns null if either step fails, and Import isn't tried when Initialize has
    // failed. pError receives the status text on success too, which the last test uses to see what
    // a successful read reported.
    EkzScene* Import(const std::string& pPath, std::string* pError = nullptr)
    {
        EkzScene* lRead = EkzScene::Create(mManager, "read");
        EkzImporter* lImporter = EkzImporter::Create(mManager, "importer");
        const bool lOk = lImporter->Initialize(pPath.c_str(), -1) && lImporter->Import(lRead);
        // The text has to be copied out before the importer that holds the status is destroyed.
        if (pError)
            *pError = lImporter->GetStatus().GetErrorString();
        lImporter->Destroy();
        return lOk ? lRead : nullptr;
    }
};

// Gives the mesh one skin with two clusters of four points. pMesh needs at least six points,
// because the second cluster reaches index 5; the callers pass eight.
void BuildSkinned(EkzReaderEkz7DeformersTest* pTest, EkzScene* pScene, EkzMesh* pMesh, EkzNode* pBoneA,
                  EkzNode* pBoneB)
{
    (void)pTest;
    EkzSkin* lSkin = EkzSkin::Create(pScene, "skin");
    lSkin->SetSkinningType(EkzSkin::eBlend);
    lSkin->SetDeformAccuracy(25.0);
    // The skin has an index list of its own, apart from those of its clusters: points 0, 1 and 2
    // with blend weights 0.25, 0.5 and 0.75.
    for (int i = 0; i < 3; ++i)
        lSkin->AddControlPointIndex(i, 0.25 * (i + 1));
    pMesh->AddDeformer(lSkin);
    EkzNode* lBones[2] = {pBoneA, pBoneB};
    for (int c = 0; c < 2; ++c)
    {
        EkzCluster* lCluster = EkzCluster::Create(pScene, c == 0 ? "clusterA" : "clusterB");
        lCluster->SetLink(lBones[c]);
        lCluster->SetLinkMode(c == 0 ? EkzCluster::eAdditive : EkzCluster::eNormalize);
        lCluster->SetUserData("id", c == 0 ? "data" : "");
        // clusterA takes points 0 to 3 and clusterB points 2 to 5, both with weights 0.1 to 0.4.
        // Points 2 and 3 are therefore shared with different weights: point 3 has 0.4 in clusterA
        // and 0.2 in clusterB, so mixing up the two lists fails the comparison.
        for (int i = 0; i < 4; ++i)
            lCluster->AddControlPointIndex(i + c * 2, 0.1 * (i + 1));
        lCluster->SetTransformMatrix(EkzAMatrix(EkzVector4(1.0, 2.0, 3.0), EkzVector4(10.0, 20.0, 30.0),
                                                EkzVector4(1.0, 1.0, 1.0)));
        // The link matrix depends on c, with z translation 2 or 3 and z rotation 0 or 15, so that
        // swapped clusters don't compare equal.
        lCluster->SetTransformLinkMatrix(EkzAMatrix(EkzVector4(-4.0, 0.5, 2.0 + c),
                                                    EkzVector4(0.0, 45.0, 15.0 * c), EkzVector4(2.0, 2.0, 2.0)));
        // One cluster has a parent matrix and the other has none, so the round trip covers both
        // answers of IsTransformParentSet.
        if (c == 1)
            lCluster->SetTransformParentMatrix(EkzAMatrix(EkzVector4(0.0, 1.0, 0.0), EkzVector4(),
                                                          EkzVector4(1.0, 1.0, 1.0)));
        lSkin->AddCluster(lCluster);
    }
}
} // namespace

// Builds one scene with a skin, a blend shape and a weighted map, then writes and reads it in both
// formats. Skin and cluster values are compared partly with literals and partly with the live
// source scene, so an export that altered that scene could disturb the second pass.
TEST_F(EkzReaderEkz7DeformersTest, SkinsClustersChannelsAndWeightedMapsReadBackEqualInBothForms)
{
    EkzMesh* lMesh = MakeMesh("body", 8);
    EkzMesh* lOther = MakeMesh("proxy", 4);
    BuildSkinned(this, mScene, lMesh, MakeBone("boneA"), MakeBone("boneB"));

    EkzBlendShape* lBlend = EkzBlendShape::Create(mScene, "blend");
    lMesh->AddDeformer(lBlend);
    EkzBlendShapeChannel* lChannel = EkzBlendShapeChannel::Create(mScene, "channel");
    lBlend->AddBlendShapeChannel(lChannel);
    lChannel->DeformPercent.Set(40.0);
    EkzShape* lFirst = EkzShape::Create(mScene, "first");
    EkzShape* lSecond = EkzShape::Create(mScene, "second");
    // The two shapes share one channel and are reached at 30 and 80 percent. Neither is 100, so a
    // weight replaced by a default of 100 would be noticed.
    lChannel->AddTargetShape(lFirst, 30.0);
    lChannel->AddTargetShape(lSecond, 80.0);

    EkzGeometryWeightedMap* lMap = EkzGeometryWeightedMap::Create(mScene, "map");
    // Eight sources and four destinations, matching the point counts of body and proxy. Add takes
    // source, destination and weight: source 0 goes to destinations 1 and 2, source 5 to
    // destination 3.
    EkzWeightedMapping lMapping(8, 4);
    lMapping.Add(0, 1, 0.5);
    lMapping.Add(0, 2, 0.25);
    lMapping.Add(5, 3, 1.0);
    lMap->SetValues(&lMapping);
    // The map sits between the two meshes: body feeds the map and the map feeds proxy.
    lMap->RootProperty.ConnectSrcObject(lMesh);
    lOther->RootProperty.ConnectSrcObject(lMap);

    for (int lFormat : {kBinary, kASCII})
    {
        SCOPED_TRACE(lFormat);
        const std::string lPath = mFolder.File(lFormat == kBinary ? "skin.ekz" : "skinascii.ekz");
        ASSERT_TRUE(Export(lPath, lFormat));
        // The write leaves the weights as they were.
        EXPECT_EQ(lChannel->GetFullWeightsCount(), 2);
        std::string lError;
        EkzScene* lRead = Import(lPath, &lError);
        ASSERT_NE(lRead, nullptr) << lError;

        EkzSkin* lSkin = Find<EkzSkin>(lRead, "skin");
        ASSERT_NE(lSkin, nullptr);
        EXPECT_EQ(lSkin->GetSkinningType(), EkzSkin::eBlend);
        EXPECT_DOUBLE_EQ(lSkin->GetDeformAccuracy(), 25.0);
        ASSERT_EQ(lSkin->GetControlPointIndicesCount(), 3);
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_EQ(lSkin->GetControlPointIndices()[i], i);
            EXPECT_DOUBLE_EQ(lSkin->GetControlPointBlendWeights()[i], 0.25 * (i + 1));
        }
        for (const char* lName : {"clusterA", "clusterB"})
        {
            SCOPED_TRACE(lName);
            // Looked up in the source scene, because BuildSkinned doesn't hand its clusters back.
            EkzCluster* lOriginal = Find<EkzCluster>(mScene, lName);
            EkzCluster* lCluster = Find<EkzCluster>(lRead, lName);
            ASSERT_NE(lCluster, nullptr);
            EXPECT_EQ(lCluster->GetLinkMode(), lOriginal->GetLinkMode());
            EXPECT_STREQ(lCluster->GetUserDataID(), "id");
            EXPECT_STREQ(lCluster->GetUserData(), lOriginal->GetUserData());
            ASSERT_EQ(lCluster->GetControlPointIndicesCount(), 4);
            for (int i = 0; i < 4; ++i)
            {
                EXPECT_EQ(lCluster->GetControlPointIndices()[i], lOriginal->GetControlPointIndices()[i]);
                EXPECT_DOUBLE_EQ(lCluster->GetControlPointWeights()[i], lOriginal->GetControlPointWeights()[i]);
            }
            // The getters fill the matrix they are given, so the two sides of a comparison need
            // separate ones; with a single matrix the second call could overwrite the first
            // result.
            EkzAMatrix lA, lB;
            ExpectNear(lCluster->GetTransformMatrix(lA), lOriginal->GetTransformMatrix(lB));
            ExpectNear(lCluster->GetTransformLinkMatrix(lA), lOriginal->GetTransformLinkMatrix(lB));
            EXPECT_EQ(lCluster->IsTransformParentSet(), lOriginal->IsTransformParentSet());
            if (lOriginal->IsTransformParentSet())
                ExpectNear(lCluster->GetTransformParentMatrix(lA), lOriginal->GetTransformParentMatrix(lB));
        }

        EkzBlendShapeChannel* lReadChannel = Find<EkzBlendShapeChannel>(lRead, "channel");
        ASSERT_NE(lReadChannel, nullptr);
        EXPECT_DOUBLE_EQ(lReadChannel->DeformPercent.Get(), 40.0);
        // The weight array may be longer than the number of targets, so this asks for at least two
        // entries and checks those two.
        ASSERT_GE(lReadChannel->GetFullWeightsCount(), 2);
        EXPECT_DOUBLE_EQ(lReadChannel->GetTargetShapeFullWeights()[0], 30.0);
        EXPECT_DOUBLE_EQ(lReadChannel->GetTargetShapeFullWeights()[1], 80.0);

        EkzGeometryWeightedMap* lReadMap = Find<EkzGeometryWeightedMap>(lRead, "map");
        ASSERT_NE(lReadMap, nullptr);
        EkzWeightedMapping* lValues = lReadMap->GetValues();
        ASSERT_NE(lValues, nullptr);
        EXPECT_EQ(lValues->GetElementCount(EkzWeightedMapping::eSource), 8);
        EXPECT_EQ(lValues->GetElementCount(EkzWeightedMapping::eDestination), 4);
        // Relations are expected back in the order they were added: entry 1 of source 0 is the
        // link to destination 2 with weight 0.25.
        ASSERT_EQ(lValues->GetRelationCount(EkzWeightedMapping::eSource, 0), 2);
        EXPECT_EQ(lValues->GetRelation(EkzWeightedMapping::eSource, 0, 1).mIndex, 2);
        EXPECT_DOUBLE_EQ(lValues->GetRelation(EkzWeightedMapping::eSource, 0, 1).mWeight, 0.25);
        ASSERT_EQ(lValues->GetRelationCount(EkzWeightedMapping::eSource, 5), 1);
        EXPECT_DOUBLE_EQ(lValues->GetRelation(EkzWeightedMapping::eSource, 5, 0).mWeight, 1.0);
        // The same relation seen from the other end: destination 3 is reached from source 5 alone.
        EXPECT_EQ(lValues->GetRelationCount(EkzWeightedMapping::eDestination, 3), 1);
    }
}

// Damages a valid ASCII export in several places at once and expects the strict import to succeed,
// losing just the entries that can't be used. The values checked afterwards show that the
// neighbours of a dropped entry keep their own data.
TEST_F(EkzReaderEkz7DeformersTest, BadIndicesAndCountsInAHandEditedFileAreDroppedAndReported)
{
    EkzMesh* lMesh = MakeMesh("body", 8);
    BuildSkinned(this, mScene, lMesh, MakeBone("boneA"), MakeBone("boneB"));
    EkzBlendShape* lBlend = EkzBlendShape::Create(mScene, "blend");
    lMesh->AddDeformer(lBlend);
    EkzBlendShapeChannel* lChannel = EkzBlendShapeChannel::Create(mScene, "channel");
    lBlend->AddBlendShapeChannel(lChannel);
    lChannel->AddTargetShape(EkzShape::Create(mScene, "first"), 30.0);
    lChannel->AddTargetShape(EkzShape::Create(mScene, "second"), 80.0);
    EkzGeometryWeightedMap* lMap = EkzGeometryWeightedMap::Create(mScene, "map");
    EkzWeightedMapping lMapping(8, 4);
    lMapping.Add(0, 1, 0.5);
    lMapping.Add(2, 3, 0.75);
    lMap->SetValues(&lMapping);

    const std::string lPath = mFolder.File("edit.ekz");
    ASSERT_TRUE(Export(lPath, kASCII));
    std::ifstream lIn(lPath);
    std::stringstream lBuffer;
    lBuffer << lIn.rdbuf();
    const std::string lText = lBuffer.str();
    // The search starts at clusterA because the skin and clusterB have index lists too, and the
    // first "Indexes" in the whole text need not be the one wanted.
    const std::string lCluster = lText.substr(lText.find("\"SubDeformer::clusterA\""));
    const size_t lIndexes = lCluster.find("Indexes");
    ASSERT_NE(lIndexes, std::string::npos);
    const size_t lA = lCluster.find("a: ", lIndexes);
    const size_t lEnd = lCluster.find_first_of("\r\n", lA);
    // The whole value line, from "a: " to the line end, serves as the text to replace, so the edit
    // doesn't depend on how the writer spaces the numbers.
    const std::string lOld = lCluster.substr(lA, lEnd - lA);
    // The first cluster index becomes -1, the map names a point it lacks and the channel keeps one
    // weight of two.
    const size_t lFull = lText.find("FullWeights");
    ASSERT_NE(lFull, std::string::npos);
    const size_t lFullA = lText.find("a: ", lFull);
    const std::string lFullOld = lText.substr(lFullA, lText.find_first_of("\r\n", lFullA) - lFullA);
    // The weight count goes from 2 to 1 together with its values, so that array stays consistent
    // and is merely shorter than the target list. In the map, "2,1,3" is source 2 with one
    // relation to destination 3; changing 3 to 9 points past the four destinations.
    std::string lEdited = Edit(lText, {{lOld, "a: -1,1,2,3"},
                                       {"FullWeights: *2", "FullWeights: *1"},
                                       {lFullOld, "a: 30"},
                                       {"IndexMapping: 2,1,3,", "IndexMapping: 2,1,9,"}});
    {
        // The inner scope closes the stream, which puts the edited text on disk before the import
        // opens the same path.
        std::ofstream lOut(lPath, std::ios::trunc);
        lOut << lEdited;
    }
    std::string lError;
    EkzScene* lRead = Import(lPath, &lError);
    ASSERT_NE(lRead, nullptr) << lError;
    EkzCluster* lReadCluster = Find<EkzCluster>(lRead, "clusterA");
    ASSERT_NE(lReadCluster, nullptr);
    ASSERT_EQ(lReadCluster->GetControlPointIndicesCount(), 3);
    EkzCluster* lOriginal = Find<EkzCluster>(mScene, "clusterA");
    // With -1 gone the list 1, 2, 3 remains, so slot i holds index i + 1. Its weight must be the
    // original one at i + 1: slot 0 has index 1 and weight 0.2, not the 0.1 that belonged to the
    // dropped entry.
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(lReadCluster->GetControlPointIndices()[i], i + 1);
        // Each weight stays with its own index.
        EXPECT_DOUBLE_EQ(lReadCluster->GetControlPointWeights()[i], lOriginal->GetControlPointWeights()[i + 1]);
    }
    EkzBlendShapeChannel* lReadChannel = Find<EkzBlendShapeChannel>(lRead, "channel");
    ASSERT_NE(lReadChannel, nullptr);
    // A missing weight doesn't cost the channel its shape: both targets stay, and the second is
    // given 100 in place of the 80 that was exported.
    ASSERT_EQ(lReadChannel->GetTargetShapeCount(), 2);
    ASSERT_GE(lReadChannel->GetFullWeightsCount(), 2);
    EXPECT_DOUBLE_EQ(lReadChannel->GetTargetShapeFullWeights()[0], 30.0);
    EXPECT_DOUBLE_EQ(lReadChannel->GetTargetShapeFullWeights()[1], 100.0);
    EkzGeometryWeightedMap* lReadMap = Find<EkzGeometryWeightedMap>(lRead, "map");
    ASSERT_NE(lReadMap, nullptr);
    ASSERT_NE(lReadMap->GetValues(), nullptr);
    // The relation of source 0 survives, while source 2 loses its one relation, whose destination
    // was out of range.
    EXPECT_EQ(lReadMap->GetValues()->GetRelationCount(EkzWeightedMapping::eSource, 0), 1);
    EXPECT_EQ(lReadMap->GetValues()->GetRelationCount(EkzWeightedMapping::eSource, 2), 0);
}

namespace
{
// A mesh record with three "Link" fields of the older form, one naming a negative index.
void WriteLinkedMesh(const std::string& pPath, bool pWithSkin)
{
    using namespace handfile;
    Write(pPath,
          [&](EkzIO& pIO)
          {
              Documents(pIO);
              // The declared number of deformers follows pWithSkin, to agree with the objects
              // written below.
              Definitions(pIO, {{"Geometry", 1, Body()}, {"Deformer", pWithSkin ? 1 : 0, Body()}});
              Block(pIO, "Objects",
                    [&](EkzIO& pOut)
                    {
                        Object(pOut, "Geometry", 1, "Geometry::body", "Mesh",
                               [&](EkzIO& pMesh)
                               {
                                   // Four points, so index 3, which each link uses, is the last
                                   // valid one.
                                   const double lPoints[12] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
                                   pMesh.FieldWriteBegin("Vertices");
                                   pMesh.FieldWriteArrayD(12, lPoints);
                                   pMesh.FieldWriteEnd();
                                   for (int l = 0; l < 3; ++l)
                                   {
                                       pMesh.FieldWriteBegin("Link");
                                       // The bone name is the value of the Link field itself and
                                       // has to be written before the field's block is opened.
                                       pMesh.FieldWriteS(("bone" + std::to_string(l)).c_str());
                                       pMesh.FieldWriteBlockBegin();
                                       pMesh.FieldWriteC("Mode", "additive");
                                       pMesh.FieldWriteBegin("Indexes");
                                       // Links 0 and 2 list points 0, 3 and 2, 3; link 1 lists -1,
                                       // 3. The weights follow in the same order, so 0.25 belongs
                                       // to point 3 in all three.
                                       pMesh.FieldWriteI(l == 1 ? -1 : l);
                                       pMesh.FieldWriteI(3);
                                       pMesh.FieldWriteEnd();
                                       pMesh.FieldWriteBegin("Weights");
                                       pMesh.FieldWriteD(0.5);
                                       pMesh.FieldWriteD(0.25);
                                       pMesh.FieldWriteEnd();
                                       pMesh.FieldWriteBegin("TransformLink");
                                       // Sixteen values, row by row. The multiples of 5 are the
                                       // diagonal and get 2; value 12 is row 3, column 0, the x
                                       // translation, and gets 1 + l. Link 2 thus has 3 there,
                                       // which tells the links apart when read back.
                                       for (int i = 0; i < 16; ++i)
                                           pMesh.FieldWriteD(i % 5 == 0 ? 2.0 : (i == 12 ? 1.0 + l : 0.0));
                                       pMesh.FieldWriteEnd();
                                       pMesh.FieldWriteBlockEnd();
                                       pMesh.FieldWriteEnd();
                                   }
                               });
                        if (pWithSkin)
                            Object(pOut, "Deformer", 2, "Deformer::own", "Skin");
                    });
              Block(pIO, "Connections",
                    [&](EkzIO& pOut)
                    {
                        // The first id is the child and the second the parent, so this puts
                        // deformer 2 under geometry 1.
                        if (pWithSkin)
                            OO(pOut, 2, 1);
                    });
          },
          7100, false);
}
} // namespace

// Runs the same links through a mesh that has no deformer and through one that already has a skin.
// Both must end with a single skin holding three clusters in file order.
TEST_F(EkzReaderEkz7DeformersTest, LegacyLinksBecomeClustersOfOneSkinAndDropNegativeIndices)
{
    for (bool lWithSkin : {false, true})
    {
        SCOPED_TRACE(lWithSkin);
        const std::string lPath = mFolder.File(lWithSkin ? "linksskin.ekz" : "links.ekz");
        WriteLinkedMesh(lPath, lWithSkin);
        std::string lError;
        EkzScene* lRead = Import(lPath, &lError);
        ASSERT_NE(lRead, nullptr) << lError;
        EkzMesh* lMesh = Find<EkzMesh>(lRead, "body");
        ASSERT_NE(lMesh, nullptr);
        // In the second case a count of one, with the name check below, shows that the clusters
        // joined the skin from the file and that no second skin was added. The name of a skin made
        // by the reader is left unchecked.
        ASSERT_EQ(lMesh->GetDeformerCount(EkzDeformer::eSkin), 1);
        EkzSkin* lSkin = static_cast<EkzSkin*>(lMesh->GetDeformer(0, EkzDeformer::eSkin));
        if (lWithSkin)
        {
            EXPECT_STREQ(lSkin->GetName(), "own");
        }
        ASSERT_EQ(lSkin->GetClusterCount(), 3);
        for (int l = 0; l < 3; ++l)
        {
            EkzCluster* lCluster = lSkin->GetCluster(l);
            // The file contains no bone nodes, so the bone is known to the cluster by its link
            // name alone.
            EXPECT_EQ(std::string(lCluster->GetLinkName()), "bone" + std::to_string(l));
            EXPECT_EQ(lCluster->GetLinkMode(), EkzCluster::eAdditive);
            // The negative index goes with its weight.
            ASSERT_EQ(lCluster->GetControlPointIndicesCount(), l == 1 ? 1 : 2);
            // Point 3 is the second entry, except in link 1, where dropping -1 moves it to slot 0.
            EXPECT_EQ(lCluster->GetControlPointIndices()[l == 1 ? 0 : 1], 3);
            EXPECT_DOUBLE_EQ(lCluster->GetControlPointWeights()[l == 1 ? 0 : 1], 0.25);
            EkzAMatrix lLink;
            lCluster->GetTransformLinkMatrix(lLink);
            EXPECT_DOUBLE_EQ(lLink[3][0], 1.0 + l);
            EXPECT_DOUBLE_EQ(lLink[0][0], 2.0);
        }
    }
}

namespace
{
// A base of 8 points with one channel per target shape.
EkzShape* AddTarget(EkzScene* pScene, EkzBlendShape* pBlend, const char* pName)
{
    // Channel and shape get the same name; the tests tell them apart by the type they pass to
    // Find. The returned shape has no control points yet, so the caller fills it, either as a full
    // copy or with an index list.
    EkzBlendShapeChannel* lChannel = EkzBlendShapeChannel::Create(pScene, pName);
    pBlend->AddBlendShapeChannel(lChannel);
    EkzShape* lShape = EkzShape::Create(pScene, pName);
    lChannel->AddTargetShape(lShape, 100.0);
    return lShape;
}
} // namespace

// Checks that a full target and a sparse one both come back with as many points as the base,
// whatever form they had before the export.
TEST_F(EkzReaderEkz7DeformersTest, TargetShapesAreWrittenSparselyAndRebuiltFull)
{
    EkzMesh* lMesh = MakeMesh("body", 8);
    EkzBlendShape* lBlend = EkzBlendShape::Create(mScene, "blend");
    lMesh->AddDeformer(lBlend);
    // A full copy with two points moved, one beneath the threshold.
    EkzShape* lFull = AddTarget(mScene, lBlend, "full");
    lFull->InitControlPoints(8);
    for (int i = 0; i < 8; ++i)
        lFull->SetControlPointAt(lMesh->GetControlPointAt(i), i);
    // Point 3 moves from (3, 6, 0.5) to (3, 7, 0.5). Point 5 moves by 5e-7 in x, which the write
    // is expected to treat as no change.
    lFull->SetControlPointAt(lMesh->GetControlPointAt(3) + EkzVector4(0.0, 1.0, 0.0, 0.0), 3);
    lFull->SetControlPointAt(lMesh->GetControlPointAt(5) + EkzVector4(0.0000005, 0.0, 0.0, 0.0), 5);
    // A sparse one: one point per index, where that base point goes.
    EkzShape* lSparse = AddTarget(mScene, lBlend, "sparse");
    // Slot j belongs to the j-th index: slot 0 replaces base point 1 and slot 1 replaces point 6.
    // The values are final positions, not offsets from the base.
    lSparse->InitControlPoints(2);
    lSparse->AddControlPointIndex(1);
    lSparse->AddControlPointIndex(6);
    lSparse->SetControlPointAt(EkzVector4(10.0, 11.0, 12.0, 0.0), 0);
    lSparse->SetControlPointAt(EkzVector4(-1.0, -2.0, -3.0, 0.0), 1);

    for (int lFormat : {kBinary, kASCII})
    {
        SCOPED_TRACE(lFormat);
        const std::string lPath = mFolder.File(lFormat == kBinary ? "shape.ekz" : "shapeascii.ekz");
        ASSERT_TRUE(Export(lPath, lFormat));
        // Exporting must not expand the shape in memory; the next pass writes the same object
        // again.
        EXPECT_EQ(lSparse->GetControlPointsCount(), 2);
        std::string lError;
        EkzScene* lRead = Import(lPath, &lError);
        ASSERT_NE(lRead, nullptr) << lError;
        EkzShape* lFullRead = Find<EkzShape>(lRead, "full");
        EkzShape* lSparseRead = Find<EkzShape>(lRead, "sparse");
        ASSERT_NE(lFullRead, nullptr);
        ASSERT_NE(lSparseRead, nullptr);
        ASSERT_EQ(lFullRead->GetControlPointsCount(), 8);
        ASSERT_EQ(lSparseRead->GetControlPointsCount(), 8);
        for (int i = 0; i < 8; ++i)
        {
            SCOPED_TRACE(i);
            const EkzVector4 lBase = lMesh->GetControlPointAt(i);
            // Point 5 is expected at its base position. The tolerance of 1e-12 is far below its
            // 5e-7 move, so the check would fail if that move had been stored.
            const EkzVector4 lExpected = i == 3 ? lBase + EkzVector4(0.0, 1.0, 0.0, 0.0) : lBase;
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(lFullRead->GetControlPointAt(i)[k], lExpected[k], 1e-12);
            const EkzVector4 lSparseExpected = i == 1   ? EkzVector4(10.0, 11.0, 12.0, 0.0)
                                               : i == 6 ? EkzVector4(-1.0, -2.0, -3.0, 0.0)
                                                        : lBase;
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(lSparseRead->GetControlPointAt(i)[k], lSparseExpected[k], 1e-12);
        }
    }
}

// Reads one damaged file twice, first relaxed and then strict. Both must give the same positions,
// and the strict read is also checked for its index list and its message.
TEST_F(EkzReaderEkz7DeformersTest, ShapeIndicesOutsideTheBaseAreSkippedByTheRebuild)
{
    EkzMesh* lMesh = MakeMesh("body", 8);
    EkzBlendShape* lBlend = EkzBlendShape::Create(mScene, "blend");
    lMesh->AddDeformer(lBlend);
    EkzShape* lShape = AddTarget(mScene, lBlend, "target");
    lShape->InitControlPoints(3);
    for (int lIndex : {1, 2, 4})
        lShape->AddControlPointIndex(lIndex);
    // Slot j starts from base point j, not from the point its index names, so slot 1, meant for
    // point 2, is (1, 2, 1.5). x and y therefore differ from the base there, and the checks below
    // compare z alone: 1.5 for a moved point, 0.5 otherwise.
    for (int j = 0; j < 3; ++j)
        lShape->SetControlPointAt(lMesh->GetControlPointAt(j) + EkzVector4(0.0, 0.0, 1.0, 0.0), j);
    const std::string lPath = mFolder.File("badshape.ekz");
    ASSERT_TRUE(Export(lPath, kASCII));
    std::ifstream lIn(lPath);
    std::stringstream lBuffer;
    lBuffer << lIn.rdbuf();
    const std::string lText = lBuffer.str();
    // Valid indices run from 0 to 7. One replacement lies below that range and one above it, with
    // the good index 2 between them, so skipping the first entry must not shift the positions of
    // the rest.
    const std::string lEdited = Edit(lText, {{"a: 1,2,4", "a: -3,2,99"}});
    {
        std::ofstream lOut(lPath, std::ios::trunc);
        lOut << lEdited;
    }
    // A relaxed read leaves the rebuild to pass over the stray indices.
    EkzStatus lStatus;
    EkzScene* lRead = scenefile::Import(mManager, lPath, scenefile::Switch("RelaxedEkzCheck", true), &lStatus);
    ASSERT_NE(lRead, nullptr) << lStatus.GetErrorString();
    ASSERT_NE(Find<EkzMesh>(lRead, "body"), nullptr);
    EkzShape* lTarget = Find<EkzShape>(lRead, "target");
    ASSERT_NE(lTarget, nullptr);
    ASSERT_EQ(lTarget->GetControlPointsCount(), 8);
    for (int i = 0; i < 8; ++i)
    {
        const EkzVector4 lBase = lMesh->GetControlPointAt(i);
        // Only point 2 keeps its change; the other two indices name no point of the base.
        EXPECT_NEAR(lTarget->GetControlPointAt(i)[2], lBase[2] + (i == 2 ? 1.0 : 0.0), 1e-12) << i;
    }

    // A strict read takes the damaged entries out before its scene check, which would otherwise
    // empty the whole target: the valid entry still moves its point, and the target lists only
    // points of its base.
    std::string lError;
    lRead = Import(lPath, &lError);
    ASSERT_NE(lRead, nullptr) << lError;
    lTarget = Find<EkzShape>(lRead, "target");
    ASSERT_NE(lTarget, nullptr);
    ASSERT_EQ(lTarget->GetControlPointsCount(), 8);
    for (int i = 0; i < 8; ++i)
    {
        const EkzVector4 lBase = lMesh->GetControlPointAt(i);
        EXPECT_NEAR(lTarget->GetControlPointAt(i)[2], lBase[2] + (i == 2 ? 1.0 : 0.0), 1e-12) << i;
    }
    // The index list is shorter than the point list here: one entry for the point that moved,
    // beside eight rebuilt points. Code that reads a target after import can't pair the two by
    // slot.
    ASSERT_EQ(lTarget->GetControlPointIndicesCount(), 1);
    EXPECT_EQ(lTarget->GetControlPointIndices()[0], 2);
    // The import succeeded, yet its status still carries the text about the removed entries, so a
    // caller that looks at the result alone won't learn of the damage.
    EXPECT_EQ(lError, "Bad value in array (Shape) would cause an out of bounds access");
}
