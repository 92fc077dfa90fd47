// A skinned, blend-shaped, textured scene through a version-7 file and back.
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekzblendshape.h"
#include "ekzsdk/scene/geometry/ekzblendshapechannel.h"
#include "ekzsdk/scene/geometry/ekzcluster.h"
#include "ekzsdk/scene/geometry/ekzgeometryweightedmap.h"
#include "ekzsdk/scene/geometry/ekzlayer.h"
#include "ekzsdk/scene/geometry/ekzlayerelement.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekznull.h"
#include "ekzsdk/scene/geometry/ekzshape.h"
#include "ekzsdk/scene/geometry/ekzskin.h"
#include "ekzsdk/scene/shading/ekzfiletexture.h"
#include "ekzsdk/scene/shading/ekzimplementation.h"
#include "ekzsdk/scene/shading/ekzsurfacephong.h"

#include "fileio/ekz/goldenscenes.h"
#include "fileio/ekz/scenefile.h"
#include "fileio/ekz/textedit.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace
{
using scenefile::ExpectNear;
using scenefile::Find;
using scenefile::kASCII;
using scenefile::kBinary;
using textedit::ReadText;

// Compares the first three components of every point with an absolute tolerance of 1e-12; the
// fourth component is not looked at. Used for meshes and for blend shape targets alike, since both
// are passed as their geometry base.
void ExpectSamePoints(const EkzGeometryBase& pA, const EkzGeometryBase& pB)
{
    // The loop indexes both geometries with one counter, so the counts must agree first. A failed
    // assertion leaves only this helper: the failure is recorded, and the calling helper or test
    // goes on with its next check.
    ASSERT_EQ(pA.GetControlPointsCount(), pB.GetControlPointsCount());
    for (int i = 0; i < pA.GetControlPointsCount(); ++i)
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(pA.GetControlPointAt(i)[k], pB.GetControlPointAt(i)[k], 1e-12) << i << "," << k;
}

// The normals of the first layer, value by value, as the copy holds them directly.
void ExpectSameNormals(const EkzGeometryBase& pOriginal, const EkzGeometryBase& pCopy)
{
    // An original without a first layer, or without normals in it, asks nothing of the copy, so
    // the check ends quietly there. Once the original has normals, the copy must have both the
    // layer and the element.
    const EkzLayer* lFrom = pOriginal.GetLayer(0);
    if (!lFrom || !lFrom->GetNormals())
        return;
    ASSERT_NE(pCopy.GetLayer(0), nullptr);
    const EkzLayerElementNormal* lNormals = pCopy.GetLayer(0)->GetNormals();
    ASSERT_NE(lNormals, nullptr);
    EXPECT_EQ(lNormals->GetMappingMode(), lFrom->GetNormals()->GetMappingMode());
    // The value loop reads the direct array by position. Under an indexed mode, position i would
    // no longer name the value of element i, so the copy's mode is settled before any value is
    // compared.
    ASSERT_EQ(lNormals->GetReferenceMode(), EkzLayerElement::eDirect);
    ASSERT_EQ(lNormals->GetDirectArray().GetCount(), lFrom->GetNormals()->GetDirectArray().GetCount());
    for (int i = 0; i < lNormals->GetDirectArray().GetCount(); ++i)
        for (int k = 0; k < 3; ++k)
            EXPECT_DOUBLE_EQ(lNormals->GetDirectArray().GetAt(i)[k], lFrom->GetNormals()->GetDirectArray().GetAt(i)[k])
                << i << "," << k;
}

// Everything of the scene that a write could change, as text.
std::string Describe(EkzScene* pScene)
{
    std::ostringstream lOut;
    // Seventeen significant digits are enough to tell any two different doubles apart, so even a
    // change in the last bit of a weight or coordinate alters the text.
    lOut.precision(17);
    // Objects are listed in the order in which they are connected to the scene, so an object that
    // is added, removed or moved to another place changes the description as well.
    for (int i = 0; i < pScene->RootProperty.GetSrcObjectCount(); ++i)
    {
        EkzObject* lObject = pScene->RootProperty.GetSrcObject(i);
        // Besides class and name, the line holds the savable flag and the number of connections on
        // either side. A write that clears a flag for its own use, or leaves a helper object
        // connected, shows up here.
        lOut << lObject->GetRuntimeClassId().GetName() << " " << lObject->GetName() << " "
             << lObject->GetObjectFlags(EkzObject::eSavable) << " " << lObject->RootProperty.GetSrcObjectCount()
             << " " << lObject->RootProperty.GetDstObjectCount() << "\n";
        // Walks the whole property tree, nested properties included. Flags and the source count
        // stand next to the value, so a property that keeps its value but gains a flag or loses a
        // texture still differs.
        for (EkzProperty lProperty = lObject->RootProperty.GetFirstDescendent(); lProperty.IsValid();
             lProperty = lObject->RootProperty.GetNextDescendent(lProperty))
        {
            EkzString lValue;
            lProperty.Get(&lValue, eEkzString);
            lOut << "  " << lProperty.GetHierarchicalName().Buffer() << " " << lProperty.GetFlags() << " "
                 << lValue.Buffer() << " " << lProperty.GetSrcObjectCount() << "\n";
        }
        // The type tests from here on are separate ifs, not a chain, because an object can match
        // more than one: a mesh prints its points and normals here and its polygon vertices in the
        // next block. All four components are printed, unlike in ExpectSamePoints.
        if (lObject->Is<EkzGeometryBase>())
        {
            const EkzGeometryBase& lGeometry = static_cast<const EkzGeometryBase&>(*lObject);
            for (int p = 0; p < lGeometry.GetControlPointsCount(); ++p)
                for (int k = 0; k < 4; ++k)
                    lOut << lGeometry.GetControlPointAt(p)[k] << " ";
            lOut << lGeometry.GetLayerCount() << "\n";
            const EkzLayer* lLayer = lGeometry.GetLayer(0);
            // A geometry may have no layer at all, so the layer is tested before its normals are
            // asked for; with either one missing, nothing is printed for normals.
            if (const EkzLayerElementNormal* lNormals = lLayer ? lLayer->GetNormals() : nullptr)
            {
                lOut << lNormals->GetMappingMode() << " " << lNormals->GetReferenceMode();
                for (int n = 0; n < lNormals->GetDirectArray().GetCount(); ++n)
                    for (int k = 0; k < 4; ++k)
                        lOut << " " << lNormals->GetDirectArray().GetAt(n)[k];
                lOut << "\n";
            }
        }
        if (lObject->Is<EkzMesh>())
        {
            const EkzMesh& lMesh = static_cast<const EkzMesh&>(*lObject);
            for (int v = 0; v < lMesh.GetPolygonVertexCount(); ++v)
                lOut << lMesh.GetPolygonVertices()[v] << " ";
            lOut << "\n";
        }
        if (lObject->Is<EkzSkin>())
        {
            EkzSkin& lSkin = static_cast<EkzSkin&>(*lObject);
            lOut << lSkin.GetSkinningType() << " " << lSkin.GetDeformAccuracy() << " " << lSkin.GetClusterCount();
            for (int k = 0; k < lSkin.GetControlPointIndicesCount(); ++k)
                lOut << " " << lSkin.GetControlPointIndices()[k] << ":" << lSkin.GetControlPointBlendWeights()[k];
            lOut << "\n";
        }
        if (lObject->Is<EkzCluster>())
        {
            EkzCluster& lCluster = static_cast<EkzCluster&>(*lObject);
            lOut << lCluster.GetLinkMode() << " " << lCluster.GetUserData();
            for (int k = 0; k < lCluster.GetControlPointIndicesCount(); ++k)
                lOut << " " << lCluster.GetControlPointIndices()[k] << ":" << lCluster.GetControlPointWeights()[k];
            // Each getter fills the matrix passed to it. All four are printed in a fixed order, 64
            // numbers for each cluster, whether or not a parent matrix was set.
            EkzAMatrix lMatrices[4];
            lCluster.GetTransformMatrix(lMatrices[0]);
            lCluster.GetTransformLinkMatrix(lMatrices[1]);
            lCluster.GetTransformAssociateModelMatrix(lMatrices[2]);
            lCluster.GetTransformParentMatrix(lMatrices[3]);
            for (const EkzAMatrix& lMatrix : lMatrices)
                for (int r = 0; r < 4; ++r)
                    for (int c = 0; c < 4; ++c)
                        lOut << " " << lMatrix[r][c];
            lOut << "\n";
        }
        if (lObject->Is<EkzBlendShapeChannel>())
        {
            EkzBlendShapeChannel& lChannel = static_cast<EkzBlendShapeChannel&>(*lObject);
            for (int k = 0; k < lChannel.GetFullWeightsCount(); ++k)
                lOut << lChannel.GetTargetShapeFullWeights()[k] << " ";
            lOut << "\n";
        }
        if (lObject->Is<EkzGeometryWeightedMap>())
        {
            EkzWeightedMapping* lMapping = static_cast<EkzGeometryWeightedMap&>(*lObject).GetValues();
            // The null test sits in the loop condition, so a map without values prints just an
            // empty line. Each relation is written as source>destination:weight; source 2 tied to
            // element 5 with weight 0.5 gives "2>5:0.5".
            for (int s = 0; lMapping && s < lMapping->GetElementCount(EkzWeightedMapping::eSource); ++s)
                for (int r = 0; r < lMapping->GetRelationCount(EkzWeightedMapping::eSource, s); ++r)
                    lOut << s << ">" << lMapping->GetRelation(EkzWeightedMapping::eSource, s, r).mIndex << ":"
                         << lMapping->GetRelation(EkzWeightedMapping::eSource, s, r).mWeight << " ";
            lOut << "\n";
        }
        if (lObject->Is<EkzFileTexture>())
        {
            EkzFileTexture& lTexture = static_cast<EkzFileTexture&>(*lObject);
            lOut << lTexture.GetFileName() << " " << lTexture.GetRelativeFileName() << " "
                 << lTexture.GetMediaName().Buffer() << "\n";
        }
    }
    return lOut.str();
}

// The text with the first occurrence of each edit's old text after its anchor replaced.
struct TextEdit
{
    // The search for mOld starts where the anchor starts. This lets an edit hit one record's array
    // even if the same numbers occur earlier in the text.
    const char* mAnchor;
    std::string mOld;
    std::string mNew;
};

// Applies the edits one after another to the same string, so a later edit sees the results of
// earlier ones. Positions are searched afresh for each edit, which is why a replacement may be
// longer than what it replaces: "a: 1,2,4" has 8 characters and "a: -3,2,99" has 10.
std::string Edit(std::string pText, const std::vector<TextEdit>& pEdits)
{
    for (const TextEdit& lEdit : pEdits)
    {
        const size_t lAnchor = pText.find(lEdit.mAnchor);
        EXPECT_NE(lAnchor, std::string::npos) << lEdit.mAnchor;
        // A missing anchor is carried on as npos, so the next expectation fails too and the text
        // stays as it was. Both are EXPECTs because a function that returns a value cannot use the
        // fatal assertions.
        const size_t lAt = lAnchor == std::string::npos ? lAnchor : pText.find(lEdit.mOld, lAnchor);
        EXPECT_NE(lAt, std::string::npos) << lEdit.mAnchor << " " << lEdit.mOld;
        if (lAt != std::string::npos)
            pText.replace(lAt, lEdit.mOld.size(), lEdit.mNew);
    }
    return pText;
}

// GoogleTest makes a new fixture object for each test, and SetUp builds the deformed scene again,
// so a test may clear flags or add properties on mScene without touching the others. The
// ExpectSame helpers take mScene as the original and the scene read back as the copy.
class EkzEkz7SceneRoundTripTest : public scenefile::SceneTest
{
protected:
    void SetUp() override
    {
        // An override replaces the base SetUp, so it has to be called by hand, and before mScene
        // goes to the builder.
        SceneTest::SetUp();
        goldenscenes::BuildDeformedScene(mScene);
    }

    bool Export(const std::string& pPath, int pFormat, const char* pVersion = "EKZ202000")
    {
        return scenefile::Export(mManager, mScene, pPath, pFormat, pVersion);
    }

    // pRelaxed sets the RelaxedEkzCheck switch for this one import. The tests destroy the returned
    // scene themselves when they are done with it; pStatus is passed only where the error is
    // looked at.
    EkzScene* Import(const std::string& pPath, bool pRelaxed, EkzStatus* pStatus = nullptr)
    {
        return scenefile::Import(mManager, pPath, scenefile::Switch("RelaxedEkzCheck", pRelaxed), pStatus);
    }

    // Looks the mesh up by name in both scenes. Only the copy is checked for null, so pName must
    // name a mesh that the builder put into mScene.
    void ExpectSameMesh(EkzScene* pRead, const char* pName)
    {
        SCOPED_TRACE(pName);
        EkzMesh* lOriginal = Find<EkzMesh>(mScene, pName);
        EkzMesh* lCopy = Find<EkzMesh>(pRead, pName);
        ASSERT_NE(lCopy, nullptr);
        ExpectSamePoints(*lOriginal, *lCopy);
        ASSERT_EQ(lCopy->GetPolygonVertexCount(), lOriginal->GetPolygonVertexCount());
        // Equal vertex runs do not prove equal polygons: 8 vertices can be split 4+4 or 3+5. The
        // polygon count is compared besides the run itself.
        ASSERT_EQ(lCopy->GetPolygonCount(), lOriginal->GetPolygonCount());
        for (int v = 0; v < lOriginal->GetPolygonVertexCount(); ++v)
            EXPECT_EQ(lCopy->GetPolygonVertices()[v], lOriginal->GetPolygonVertices()[v]) << v;
        ExpectSameNormals(*lOriginal, *lCopy);
    }

    // Skinning type, accuracy and cluster count are held against fixed values, not against the
    // original, so they must be changed here together with the builder. The rest is compared with
    // the skin in mScene.
    void ExpectSameSkin(EkzScene* pRead)
    {
        EkzSkin* lOriginal = Find<EkzSkin>(mScene, "skin");
        EkzSkin* lCopy = Find<EkzSkin>(pRead, "skin");
        ASSERT_NE(lCopy, nullptr);
        // Compares pointers within the read scene: the skin must be attached to the very mesh
        // found there under the name "body".
        EXPECT_EQ(lCopy->GetGeometry(), Find<EkzMesh>(pRead, "body"));
        EXPECT_EQ(lCopy->GetSkinningType(), EkzSkin::eBlend);
        EXPECT_DOUBLE_EQ(lCopy->GetDeformAccuracy(), 30.0);
        ASSERT_EQ(lCopy->GetControlPointIndicesCount(), lOriginal->GetControlPointIndicesCount());
        for (int i = 0; i < lOriginal->GetControlPointIndicesCount(); ++i)
        {
            EXPECT_EQ(lCopy->GetControlPointIndices()[i], lOriginal->GetControlPointIndices()[i]);
            EXPECT_DOUBLE_EQ(lCopy->GetControlPointBlendWeights()[i], lOriginal->GetControlPointBlendWeights()[i]);
        }
        ASSERT_EQ(lCopy->GetClusterCount(), 2);
        for (int c = 0; c < 2; ++c)
        {
            // Clusters are paired by position, so their order in the skin is part of what must
            // survive the file.
            EkzCluster* lFrom = lOriginal->GetCluster(c);
            EkzCluster* lTo = lCopy->GetCluster(c);
            SCOPED_TRACE(lFrom->GetName());
            EXPECT_STREQ(lTo->GetName(), lFrom->GetName());
            ASSERT_NE(lTo->GetLink(), nullptr);
            EXPECT_STREQ(lTo->GetLink()->GetName(), lFrom->GetLink()->GetName());
            EXPECT_EQ(lTo->GetLinkMode(), lFrom->GetLinkMode());
            EXPECT_STREQ(lTo->GetUserDataID(), lFrom->GetUserDataID());
            EXPECT_STREQ(lTo->GetUserData(), lFrom->GetUserData());
            ASSERT_EQ(lTo->GetControlPointIndicesCount(), lFrom->GetControlPointIndicesCount());
            for (int i = 0; i < lFrom->GetControlPointIndicesCount(); ++i)
            {
                EXPECT_EQ(lTo->GetControlPointIndices()[i], lFrom->GetControlPointIndices()[i]);
                EXPECT_DOUBLE_EQ(lTo->GetControlPointWeights()[i], lFrom->GetControlPointWeights()[i]);
            }
            // Two buffers are needed because both getters run within one call to ExpectNear; with
            // a single matrix, one result would overwrite the other before the comparison.
            EkzAMatrix lA, lB;
            ExpectNear(lTo->GetTransformMatrix(lA), lFrom->GetTransformMatrix(lB));
            ExpectNear(lTo->GetTransformLinkMatrix(lA), lFrom->GetTransformLinkMatrix(lB));
            // Both sides must first agree on whether a parent matrix was set; its values are
            // compared only when the original has one.
            ASSERT_EQ(lTo->IsTransformParentSet(), lFrom->IsTransformParentSet());
            if (lFrom->IsTransformParentSet())
                ExpectNear(lTo->GetTransformParentMatrix(lA), lFrom->GetTransformParentMatrix(lB));
        }
    }

    // pStyles tells whether the file's version keeps the shape style. Without it, names, weights
    // and points are still compared, but the style flags and the normals are skipped.
    void ExpectSameShapes(EkzScene* pRead, bool pStyles)
    {
        EkzMesh* lBody = Find<EkzMesh>(pRead, "body");
        ASSERT_NE(lBody, nullptr);
        ASSERT_EQ(lBody->GetDeformerCount(EkzDeformer::eBlendShape), 1);
        // The blend shape is reached through the mesh's deformers and not by name, so this also
        // proves that it is still attached to the body. The count check before it makes index 0
        // and the cast valid.
        EkzBlendShape* lBlend = static_cast<EkzBlendShape*>(lBody->GetDeformer(0, EkzDeformer::eBlendShape));
        EkzBlendShape* lOriginal = Find<EkzBlendShape>(mScene, "blend");
        ASSERT_EQ(lBlend->GetBlendShapeChannelCount(), lOriginal->GetBlendShapeChannelCount());
        for (int c = 0; c < lOriginal->GetBlendShapeChannelCount(); ++c)
        {
            EkzBlendShapeChannel* lFrom = lOriginal->GetBlendShapeChannel(c);
            EkzBlendShapeChannel* lTo = lBlend->GetBlendShapeChannel(c);
            SCOPED_TRACE(lFrom->GetName());
            EXPECT_STREQ(lTo->GetName(), lFrom->GetName());
            EXPECT_DOUBLE_EQ(lTo->DeformPercent.Get(), lFrom->DeformPercent.Get());
            ASSERT_EQ(lTo->GetTargetShapeCount(), lFrom->GetTargetShapeCount());
            // The read channel may report more full weights than it has targets. Only the first
            // ones, one for each target, are compared, so at least that many must be there.
            ASSERT_GE(lTo->GetFullWeightsCount(), lFrom->GetTargetShapeCount());
            for (int t = 0; t < lFrom->GetTargetShapeCount(); ++t)
            {
                const EkzShape* lShape = lFrom->GetTargetShape(t);
                const EkzShape* lRead = lTo->GetTargetShape(t);
                SCOPED_TRACE(lShape->GetName());
                ASSERT_NE(lRead, nullptr);
                EXPECT_STREQ(lRead->GetName(), lShape->GetName());
                EXPECT_DOUBLE_EQ(lTo->GetTargetShapeFullWeights()[t], lFrom->GetTargetShapeFullWeights()[t]);
                if (pStyles)
                {
                    EXPECT_EQ(lRead->IsLegacyStyle(), lShape->IsLegacyStyle());
                    EXPECT_EQ(lRead->IsAbsoluteMode(), lShape->IsAbsoluteMode());
                }
                ExpectSamePoints(*lShape, *lRead);
                // Normals are compared only for targets in the extended form, and only if the file
                // could hold that form.
                if (pStyles && !lShape->IsLegacyStyle())
                    ExpectSameNormals(*lShape, *lRead);
            }
        }
    }

    // Checks the chain of connections as well as the numbers: the body is a source of the map, and
    // the map is a source of the proxy. Swapping either direction would fail here even with equal
    // weights.
    void ExpectSameMap(EkzScene* pRead)
    {
        EkzGeometryWeightedMap* lMap = Find<EkzGeometryWeightedMap>(pRead, "map");
        ASSERT_NE(lMap, nullptr);
        EXPECT_TRUE(lMap->RootProperty.IsConnectedSrcObject(Find<EkzMesh>(pRead, "body")));
        EXPECT_TRUE(Find<EkzMesh>(pRead, "proxy")->RootProperty.IsConnectedSrcObject(lMap));
        EkzWeightedMapping* lFrom = Find<EkzGeometryWeightedMap>(mScene, "map")->GetValues();
        EkzWeightedMapping* lTo = lMap->GetValues();
        ASSERT_NE(lTo, nullptr);
        // Relations can be read from either set, so both are walked. A mapping that lists the
        // right destinations for each source but the wrong sources for a destination would pass a
        // check of one side only.
        for (EkzWeightedMapping::ESet lSet : {EkzWeightedMapping::eSource, EkzWeightedMapping::eDestination})
        {
            ASSERT_EQ(lTo->GetElementCount(lSet), lFrom->GetElementCount(lSet));
            for (int e = 0; e < lFrom->GetElementCount(lSet); ++e)
            {
                ASSERT_EQ(lTo->GetRelationCount(lSet, e), lFrom->GetRelationCount(lSet, e)) << lSet << "," << e;
                for (int r = 0; r < lFrom->GetRelationCount(lSet, e); ++r)
                {
                    EXPECT_EQ(lTo->GetRelation(lSet, e, r).mIndex, lFrom->GetRelation(lSet, e, r).mIndex);
                    EXPECT_DOUBLE_EQ(lTo->GetRelation(lSet, e, r).mWeight, lFrom->GetRelation(lSet, e, r).mWeight);
                }
            }
        }
    }

    // Colours are compared with the original, while the factor, the shininess and some texture
    // settings are held against fixed values that must match what the builder sets.
    void ExpectSameShading(EkzScene* pRead)
    {
        EkzSurfacePhong* lFrom = Find<EkzSurfacePhong>(mScene, "shiny");
        EkzSurfacePhong* lTo = Find<EkzSurfacePhong>(pRead, "shiny");
        ASSERT_NE(lTo, nullptr);
        EXPECT_EQ(lTo->GetRuntimeClassId(), EkzSurfacePhong::ClassId);
        EkzNode* lNode = Find<EkzNode>(pRead, "body");
        ASSERT_EQ(lNode->GetMaterialCount(), 1);
        // The material on the node must be the same object that was found by name, not merely an
        // equal one.
        EXPECT_EQ(lNode->GetMaterial(0), lTo);
        for (int k = 0; k < 3; ++k)
        {
            EXPECT_DOUBLE_EQ(lTo->Diffuse.Get()[k], lFrom->Diffuse.Get()[k]);
            EXPECT_DOUBLE_EQ(lTo->Specular.Get()[k], lFrom->Specular.Get()[k]);
        }
        EXPECT_DOUBLE_EQ(lTo->DiffuseFactor.Get(), 0.5);
        EXPECT_DOUBLE_EQ(lTo->Shininess.Get(), 24.0);
        // The single-value colours live in the file only.
        for (const char* lLegacy : {"Diffuse", "Opacity", "Reflectivity"})
            EXPECT_FALSE(lTo->RootProperty.Find(lLegacy).IsValid()) << lLegacy;

        // The texture is looked up on the Diffuse property itself, which proves that it came back
        // on the right channel. Exactly one is required before the first is fetched and cast.
        ASSERT_EQ(lTo->Diffuse.GetSrcObjectCount(EkzCriteria::ObjectType(EkzFileTexture::ClassId)), 1);
        EkzFileTexture* lTexture = static_cast<EkzFileTexture*>(
            lTo->Diffuse.GetSrcObject(EkzCriteria::ObjectType(EkzFileTexture::ClassId), 0));
        EkzFileTexture* lOriginal = Find<EkzFileTexture>(mScene, "wood");
        EXPECT_STREQ(lTexture->GetName(), "wood");
        EXPECT_STREQ(lTexture->GetFileName(), lOriginal->GetFileName());
        EXPECT_STREQ(lTexture->GetRelativeFileName(), lOriginal->GetRelativeFileName());
        EXPECT_STREQ(lTexture->GetMediaName().Buffer(), "woodClip");
        EXPECT_DOUBLE_EQ(lTexture->GetUVTranslation()[1], -0.5);
        EXPECT_DOUBLE_EQ(lTexture->GetUVScaling()[1], 4.0);
        EXPECT_EQ(lTexture->GetAlphaSource(), EkzTexture::eRGBIntensity);
        EXPECT_EQ(lTexture->GetCroppingLeft(), lOriginal->GetCroppingLeft());
        EXPECT_EQ(lTexture->GetCroppingTop(), lOriginal->GetCroppingTop());
        EXPECT_EQ(lTexture->GetCroppingRight(), lOriginal->GetCroppingRight());
        EXPECT_EQ(lTexture->GetCroppingBottom(), lOriginal->GetCroppingBottom());
    }
};
} // namespace

TEST_F(EkzEkz7SceneRoundTripTest, ASkinnedBlendShapedTexturedSceneReadsBackEqualAndIsLeftAsItWas)
{
    // Files before 7700 hold every target in the legacy form, and no shape style; only the
    // extended form carries a target's layer elements.
    struct Form
    {
        const char* mVersion;
        int mFormat;
        const char* mFile;
        bool mStyles;
    };
    // Taken once, before any export. Every pass compares against this same text, so a change made
    // by one write cannot become the baseline for the next.
    const std::string lBefore = Describe(mScene);
    for (const Form& lForm :
         {Form{"EKZ202000", kBinary, "scene.ekz", true}, Form{"EKZ202000", kASCII, "sceneascii.ekz", true},
          Form{"EKZ201800", kBinary, "scene7500.ekz", false}, Form{"EKZ201400", kASCII, "scene7400.ekz", false}})
    {
        SCOPED_TRACE(lForm.mFile);
        const std::string lPath = mFolder.File(lForm.mFile);
        ASSERT_TRUE(Export(lPath, lForm.mFormat, lForm.mVersion));
        // Compared before the import, so a difference can only come from the write. Being an
        // EXPECT, it still lets the file be read and checked.
        EXPECT_EQ(Describe(mScene), lBefore);
        EkzScene* lRead = Import(lPath, false);
        ASSERT_NE(lRead, nullptr);
        ExpectSameMesh(lRead, "body");
        ExpectSameMesh(lRead, "proxy");
        ExpectSameSkin(lRead);
        ExpectSameShapes(lRead, lForm.mStyles);
        ExpectSameMap(lRead);
        ExpectSameShading(lRead);
        lRead->Destroy();
    }
}

// The ASCII form is used because the edits are made on plain text. Bad indices go into a shape
// target, a cluster and the polygon list, and each is then followed to its own outcome.
TEST_F(EkzEkz7SceneRoundTripTest, AHandEditedFileKeepsTheMeshAndDropsWhatItCannotHold)
{
    const std::string lPath = mFolder.File("edited.ekz");
    ASSERT_TRUE(Export(lPath, kASCII));
    const std::string lText = ReadText(lPath);
    // The body has 8 points, numbered 0 to 7. In the target, -3 and 99 fall outside and only 2
    // stays valid; in the cluster, -1 takes the place of point 0; in the polygon list, 12 lies
    // past the last point.
    const std::string lEdited = Edit(lText, {{"\"Geometry::legacy\"", "a: 1,2,4", "a: -3,2,99"},
                                             {"\"SubDeformer::clusterA\"", "a: 0,1,2,3", "a: -1,1,2,3"},
                                             {"PolygonVertexIndex", "a: 0,1,3,-3", "a: 0,1,12,-3"}});
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the import opens the file. Binary mode keeps the line endings as they were read, and trunc
    // discards the old content.
    std::ofstream(lPath, std::ios::binary | std::ios::trunc) << lEdited;
    EkzStatus lStatus;
    EkzScene* lRead = Import(lPath, true, &lStatus);
    ASSERT_NE(lRead, nullptr);
    // The import returns a scene and an error together: the status reports the bad shape array,
    // although everything that could be kept was read.
    EXPECT_EQ(lStatus.GetCode(), EkzStatus::eIndexOutOfRange);
    EXPECT_STREQ(lStatus.GetErrorString(), "Bad value in array (Shape) would cause an out of bounds access");

    EkzMesh* lBody = Find<EkzMesh>(lRead, "body");
    ASSERT_NE(lBody, nullptr);
    EXPECT_EQ(lBody->GetControlPointsCount(), 8);
    ASSERT_EQ(lBody->GetPolygonCount(), 6);
    // The relaxed check keeps a polygon vertex past the points.
    EXPECT_EQ(lBody->GetPolygonVertex(0, 2), 12);

    EkzCluster* lCluster = Find<EkzCluster>(lRead, "clusterA");
    ASSERT_NE(lCluster, nullptr);
    // Of the four entries, the one changed to -1 is dropped. Its weight has to go with it: entry 0
    // is now point 1 with the weight that was second in the original, and so on up to point 3.
    ASSERT_EQ(lCluster->GetControlPointIndicesCount(), 3);
    EkzCluster* lOriginal = Find<EkzCluster>(mScene, "clusterA");
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(lCluster->GetControlPointIndices()[i], i + 1);
        EXPECT_DOUBLE_EQ(lCluster->GetControlPointWeights()[i], lOriginal->GetControlPointWeights()[i + 1]);
    }

    EkzShape* lTarget = Find<EkzShape>(lRead, "legacy");
    ASSERT_NE(lTarget, nullptr);
    ASSERT_EQ(lTarget->GetControlPointsCount(), 8);
    EkzMesh* lBase = Find<EkzMesh>(mScene, "body");
    EkzShape* lWritten = Find<EkzShape>(mScene, "legacy");
    for (int i = 0; i < 8; ++i)
    {
        // Only index 2 was left valid in the edited target, so only that point has the written
        // position. All the others, including 1 and 4 whose indices were overwritten, must equal
        // the body's own points.
        const EkzVector4 lExpected = i == 2 ? lWritten->GetControlPointAt(i) : lBase->GetControlPointAt(i);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(lTarget->GetControlPointAt(i)[k], lExpected[k], 1e-12) << i << "," << k;
    }
    // The other target was not edited and must come through whole, which shows that the damage
    // stays within one shape.
    ExpectSamePoints(*Find<EkzShape>(mScene, "extended"), *Find<EkzShape>(lRead, "extended"));
    lRead->Destroy();
}

// Weighted maps go into the file whatever their flags; the other kinds need the savable flag.
TEST_F(EkzEkz7SceneRoundTripTest, AWeightedMapIsWrittenWithoutItsSavableFlag)
{
    // Both objects lose the flag, so the skin serves as the counterexample: its record must be
    // missing from the same file in which the map's is found.
    Find<EkzGeometryWeightedMap>(mScene, "map")->SetObjectFlags(EkzObject::eSavable, false);
    Find<EkzSkin>(mScene, "skin")->SetObjectFlags(EkzObject::eSavable, false);
    const std::string lPath = mFolder.File("flags.ekz");
    ASSERT_TRUE(Export(lPath, kASCII));
    const std::string lText = ReadText(lPath);
    EXPECT_NE(lText.find("GeometryWeightedMap: "), std::string::npos);
    // The numbers are searched for as well as the record's name, so a map written without its
    // relations would not pass.
    EXPECT_NE(lText.find("IndexMapping: 6,1,2,1"), std::string::npos);
    EXPECT_EQ(lText.find("\"Deformer::skin\""), std::string::npos);
}

// A single-value colour the user made keeps its place on the read material.
TEST_F(EkzEkz7SceneRoundTripTest, AColourPropertyOfTheUsersOwnStaysOnTheReadMaterial)
{
    EkzSurfacePhong* lPhong = Find<EkzSurfacePhong>(mScene, "shiny");
    EkzProperty lOwn = EkzProperty::Create(lPhong, EkzDoubleDT, "Opacity", "", true);
    // The user-defined mark sets this property apart from the single-value colours that
    // ExpectSameShading expects to be gone after reading.
    lOwn.ModifyFlag(EkzPropertyFlags::eUserDefined, true);
    const std::string lPath = mFolder.File("own.ekz");
    ASSERT_TRUE(Export(lPath, kBinary));
    EkzScene* lRead = Import(lPath, false);
    ASSERT_NE(lRead, nullptr);
    EkzSurfacePhong* lCopy = Find<EkzSurfacePhong>(lRead, "shiny");
    ASSERT_NE(lCopy, nullptr);
    EXPECT_TRUE(lCopy->RootProperty.Find("Opacity").IsValid());
    // Nobody created a "Diffuse" property here, so that name must still be absent. The material's
    // Diffuse member is not affected: ExpectSameShading reads it while the same lookup finds
    // nothing, so its property goes by another name.
    EXPECT_FALSE(lCopy->RootProperty.Find("Diffuse").IsValid());
    lRead->Destroy();
}

// An implementation record holds its version and properties; what it serves is a connection.
TEST_F(EkzEkz7SceneRoundTripTest, AnImplementationComesBackWithItsPropertiesAndItsMaterial)
{
    EkzObject* lImplementation =
        mManager->CreateNewObjectFromClassId(EkzImplementation::ClassId, "hlsl", mScene);
    ASSERT_NE(lImplementation, nullptr);
    EkzProperty lLanguage = EkzProperty::Create(lImplementation, EkzStringDT, "ShaderLanguage", "", true);
    lLanguage.ModifyFlag(EkzPropertyFlags::eUserDefined, true);
    const EkzString lHLSL("HLSL");
    lLanguage.Set(&lHLSL, eEkzString);
    // The material is the source and the implementation the destination; the check on the read
    // scene asks for the same direction. The link is made once, and both formats are then written
    // from the same scene.
    lImplementation->RootProperty.ConnectSrcObject(Find<EkzSurfacePhong>(mScene, "shiny"));
    for (int lFormat : {kBinary, kASCII})
    {
        SCOPED_TRACE(lFormat);
        const std::string lPath = mFolder.File(lFormat == kBinary ? "impl.ekz" : "implascii.ekz");
        ASSERT_TRUE(Export(lPath, lFormat));
        // The record's name is looked for as plain text, so this check is limited to the ASCII
        // file.
        if (lFormat == kASCII)
        {
            EXPECT_NE(ReadText(lPath).find("\"Implementation::hlsl\""), std::string::npos);
        }
        EkzScene* lRead = Import(lPath, false);
        ASSERT_NE(lRead, nullptr);
        EkzImplementation* lCopy = Find<EkzImplementation>(lRead, "hlsl");
        ASSERT_NE(lCopy, nullptr);
        // Declared inside the loop, so it starts empty on each pass, and a value left over from
        // the binary file cannot satisfy the check of the ASCII one.
        EkzString lValue;
        ASSERT_TRUE(lCopy->RootProperty.Find("ShaderLanguage").IsValid());
        lCopy->RootProperty.Find("ShaderLanguage").Get(&lValue, eEkzString);
        EXPECT_STREQ(lValue.Buffer(), "HLSL");
        // The material is looked up in the read scene, so the connection must lead to the copy
        // made by this import and not to the original.
        EXPECT_TRUE(lCopy->RootProperty.IsConnectedSrcObject(Find<EkzSurfacePhong>(lRead, "shiny")));
        lRead->Destroy();
    }
}
