// Shapes stored inside the geometry records of version-7100 files, and channel weights kept as
// geometry properties by older files, moved back onto their channels on read.
#include "ekzsdk/core/ekzquery.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/scene/animation/ekzanimcurve.h"
#include "ekzsdk/scene/animation/ekzanimcurvenode.h"
#include "ekzsdk/scene/animation/ekzanimlayer.h"
#include "ekzsdk/scene/animation/ekzanimstack.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekzblendshape.h"
#include "ekzsdk/scene/geometry/ekzblendshapechannel.h"
#include "ekzsdk/scene/geometry/ekzlayer.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekzpatch.h"
#include "ekzsdk/scene/geometry/ekzshape.h"

#include "fileio/ekz/handfile.h"
#include "fileio/ekz/scenefile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using scenefile::Find;
using scenefile::kASCII;
using scenefile::kBinary;

// Fixture for round trips: a test builds a scene in mScene, writes it with Export, reads it back
// with Import and compares the two. InlineShapes looks at the written records directly, so a
// mistake in writing can be told apart from one in reading.
class EkzReaderEkz7InlineShapesTest : public scenefile::SceneTest
{
protected:

    // Eight points over two quads, with normals by control point.
    EkzMesh* MakeMesh(const char* pName)
    {
        // Point i sits at (i % 4, i / 4, 0.5 * i) with integer division, so point 5 is (1, 1,
        // 2.5). The eight z values differ, which makes a shape point that lands on the wrong index
        // show up in a comparison of z alone.
        EkzMesh* lMesh = EkzMesh::Create(mScene, pName);
        lMesh->InitControlPoints(8);
        for (int i = 0; i < 8; ++i)
            lMesh->SetControlPointAt(EkzVector4(i % 4, i / 4, 0.5 * i, 0.0), i);
        for (int q = 0; q < 2; ++q)
        {
            // The quads share no points: the first uses 0 to 3, the second 4 to 7.
            lMesh->BeginPolygon();
            for (int v = 0; v < 4; ++v)
                lMesh->AddPolygon(4 * q + v);
            lMesh->EndPolygon();
        }
        lMesh->InitNormals(8);
        for (int i = 0; i < 8; ++i)
            lMesh->GetLayer(0)->GetNormals()->GetDirectArray().SetAt(i, EkzVector4(0.0, 0.0, 1.0, 0.0));
        // The mesh gets a node of the same name. The weight tests rely on this when they call
        // GetNode(0).
        AddNode(pName, lMesh);
        return lMesh;
    }

    // A full copy of the base with point pMoved raised by pBy.
    EkzShape* AddChannel(EkzBlendShape* pBlend, const char* pChannel, const char* pShape, int pMoved, double pBy,
                         double pPercent)
    {
        // The base is taken from the deformer, so pBlend must already have been added to its
        // geometry with AddDeformer. The point count comes from there too, which lets the same
        // helper serve the eight-point mesh and the four-point patch.
        EkzGeometry* lBase = pBlend->GetGeometry();
        EkzBlendShapeChannel* lChannel = EkzBlendShapeChannel::Create(mScene, pChannel);
        pBlend->AddBlendShapeChannel(lChannel);
        lChannel->DeformPercent.Set(pPercent);
        EkzShape* lShape = EkzShape::Create(mScene, pShape);
        lShape->InitControlPoints(lBase->GetControlPointsCount());
        for (int i = 0; i < lBase->GetControlPointsCount(); ++i)
            lShape->SetControlPointAt(lBase->GetControlPointAt(i), i);
        // Overwrites the copied point with an absolute position, not an offset. With pMoved 2 and
        // pBy 1.5 on the mesh, z goes from 1.0 to 2.5 while x and y stay as they were.
        lShape->SetControlPointAt(lBase->GetControlPointAt(pMoved) + EkzVector4(0.0, 0.0, pBy, 0.0), pMoved);
        // 100 is the full weight of the target, the percentage at which the shape applies
        // completely. It is separate from pPercent, the channel's current setting.
        lChannel->AddTargetShape(lShape, 100.0);
        return lShape;
    }

    bool Export(const std::string& pPath, int pFormat, const char* pVersion)
    {
        return scenefile::Export(mManager, mScene, pPath, pFormat, pVersion);
    }

    // pShapes sets the import switch named "Shape". Pass pStatus to examine the outcome, since a
    // scene can come back together with an error code.
    EkzScene* Import(const std::string& pPath, bool pShapes = true, EkzStatus* pStatus = nullptr)
    {
        return scenefile::Import(mManager, pPath, scenefile::Switch("Shape", pShapes), pStatus);
    }

    // Collects the objects of class T connected to the scene's root property. The criteria filter
    // by T's class id, which is what makes the static_cast valid. An empty result means the scene
    // has none.
    template <class T> static std::vector<T*> All(EkzScene* pScene)
    {
        std::vector<T*> lAll;
        const EkzCriteria lCriteria = EkzCriteria::ObjectType(T::ClassId);
        for (int i = 0; i < pScene->RootProperty.GetSrcObjectCount(lCriteria); ++i)
            lAll.push_back(static_cast<T*>(pScene->RootProperty.GetSrcObject(lCriteria, i)));
        return lAll;
    }

    // The names of the nested "Shape" fields of the geometry record named pName.
    static std::vector<std::string> InlineShapes(const std::string& pPath, const char* pName)
    {
        // Stays empty when the file cannot be opened or has no matching record, so a comparison
        // with the expected names fails instead of crashing.
        std::vector<std::string> lNames;
        EkzStatus lStatus;
        EkzIO lIO(EkzIO::BinaryNormal, lStatus);
        lIO.Ekz7Support(true);
        if (!lIO.ProjectOpen(pPath.c_str(), nullptr, false, true))
            return lNames;
        if (lIO.FieldReadBegin("Objects") && lIO.FieldReadBlockBegin())
        {
            for (int i = 0; i < lIO.FieldGetInstanceCount("Geometry"); ++i)
            {
                if (!lIO.FieldReadBegin("Geometry", i))
                    continue;
                // Fields are read in sequence: the id comes first and must be consumed before the
                // name can be read. The name carries a class prefix such as "Geometry::", which is
                // stripped before comparing with pName.
                lIO.FieldReadLL();
                const bool lNamed = std::string(EkzObject::StripPrefix(lIO.FieldReadS()).Buffer()) == pName;
                if (lNamed && lIO.FieldReadBlockBegin())
                {
                    // Only direct children of the geometry's block are counted, and they are taken
                    // in file order, so the returned names also show the order in which the shapes
                    // were written.
                    for (int s = 0; s < lIO.FieldGetInstanceCount("Shape"); ++s)
                    {
                        lIO.FieldReadBegin("Shape", s);
                        lNames.push_back(lIO.FieldReadS());
                        lIO.FieldReadEnd();
                    }
                    lIO.FieldReadBlockEnd();
                }
                // Closes the record opened at the top of the loop whether or not the name matched.
                // The block itself is closed only where it was opened, keeping begin and end calls
                // paired.
                lIO.FieldReadEnd();
            }
            lIO.FieldReadBlockEnd();
        }
        lIO.ProjectClose();
        return lNames;
    }

    // Builds a curve with one key per value. Key times are rising multiples of a fixed step
    // starting at one step, not at zero, so the keys keep the order of pValues and Values can
    // compare them by index.
    static EkzAnimCurve* Keyed(EkzScene* pScene, const char* pName, const std::vector<float>& pValues)
    {
        EkzAnimCurve* lCurve = EkzAnimCurve::Create(pScene, pName);
        lCurve->KeyModifyBegin();
        for (size_t i = 0; i < pValues.size(); ++i)
        {
            const EkzTime lTime(static_cast<long long>(i + 1) * 141120000LL);
            // KeyAdd returns the index of the new key, and KeySet then gives the key at that index
            // its time and value.
            lCurve->KeySet(lCurve->KeyAdd(lTime), lTime, pValues[i]);
        }
        lCurve->KeyModifyEnd();
        return lCurve;
    }

    // A null curve gives an empty vector, so a missing curve appears as a failed comparison with
    // the expected keys and not as a crash.
    static std::vector<float> Values(EkzAnimCurve* pCurve)
    {
        std::vector<float> lValues;
        for (int i = 0; pCurve && i < pCurve->KeyGetCount(); ++i)
            lValues.push_back(pCurve->KeyGetValue(i));
        return lValues;
    }
};

// Exports a mesh and a patch with blend shapes to the older format, in binary and ASCII, then
// checks three things: the records in the file, the source scene after the write, and the scene
// read back with and without shapes.
TEST_F(EkzReaderEkz7InlineShapesTest, TargetsOfVersion7100FilesTravelInsideTheirGeometry)
{
    struct Case
    {
        const char* mFirst;
        const char* mFirstChannel;
        // On read, names come from the shape name split at the dot. "Smile.Left" gives blend shape
        // "Smile" and channel "Left". "Frown" has no dot, so the whole name goes to the channel
        // and the blend shape's name is empty, even though the second shape is "Smile.Right".
        const char* mBlendName;
    } kCases[] = {{"Smile.Left", "Left", "Smile"}, {"Frown", "Frown", ""}};
    for (const Case& lCase : kCases)
    {
        mScene = EkzScene::Create(mManager, lCase.mFirst);
        EkzMesh* lMesh = MakeMesh("face");
        EkzBlendShape* lBlend = EkzBlendShape::Create(mScene, "blend");
        lMesh->AddDeformer(lBlend);
        // The channel names "c1" and "c2" differ from anything derived from the shape names, so
        // the checks on the read channels cannot pass by way of the original names.
        EkzShape* lFirst = AddChannel(lBlend, "c1", lCase.mFirst, 2, 1.5, 40.0);
        EkzShape* lSecond = AddChannel(lBlend, "c2", "Smile.Right", 5, -2.0, 70.0);
        // A second target of a channel has no place in the older file.
        lBlend->GetBlendShapeChannel(1)->AddTargetShape(EkzShape::Create(mScene, "extra"), 50.0);
        // The first channel's weight is animated on the base layer.
        EkzAnimStack* lStack = EkzAnimStack::Create(mScene, "Take");
        EkzAnimLayer* lLayer = EkzAnimLayer::Create(mScene, "Base");
        // The first layer added to the stack is its base layer, so this must come before the
        // second layer is added below.
        lStack->AddMember(lLayer);
        EkzBlendShapeChannel* lChannel = lBlend->GetBlendShapeChannel(0);
        // Passing true creates the curve node on that layer if there is none. The channel's set
        // value stays 40, apart from the keys 10 and 90, and both are checked after the read.
        lChannel->DeformPercent.GetCurveNode(lLayer, true)->ConnectToChannel(Keyed(mScene, "w", {10.f, 90.f}), 0U);
        // Animation on a later layer has no place in the older file.
        EkzAnimLayer* lOver = EkzAnimLayer::Create(mScene, "Over");
        lStack->AddMember(lOver);
        // The second channel is animated only on the later layer. After the read its weight should
        // be the plain value 70, with nothing left of the key at 5.
        EkzAnimCurveNode* lOverNode = lBlend->GetBlendShapeChannel(1)->DeformPercent.GetCurveNode(lOver, true);
        lOverNode->ConnectToChannel(Keyed(mScene, "o", {5.f}), 0U);
        // A patch carries its targets the same way.
        EkzPatch* lPatch = EkzPatch::Create(mScene, "sheet");
        // Two by two linear points, four in total, with z at 0. The shape below raises point 3 by
        // 0.25, so the expected z values are 0, 0, 0 and 0.25.
        lPatch->InitControlPoints(2, EkzPatch::eLinear, 2, EkzPatch::eLinear);
        for (int i = 0; i < 4; ++i)
            lPatch->SetControlPointAt(EkzVector4(i % 2, i / 2, 0.0, 1.0), i);
        AddNode("sheet", lPatch);
        EkzBlendShape* lPatchBlend = EkzBlendShape::Create(mScene, "patchblend");
        lPatch->AddDeformer(lPatchBlend);
        EkzShape* lWave = AddChannel(lPatchBlend, "wave", "Wave.Up", 3, 0.25, 10.0);

        // Both formats are written from the same scene objects, so the second export also depends
        // on the first having left them unchanged.
        for (int lFormat : {kBinary, kASCII})
        {
            SCOPED_TRACE(std::string(lCase.mFirst) + (lFormat == kBinary ? " binary" : " ascii"));
            const std::string lPath = mFolder.File(lFormat == kBinary ? "inline.ekz" : "inlineascii.ekz");
            ASSERT_TRUE(Export(lPath, lFormat, "EKZ201100"));
            // One name per channel, in channel order. The "extra" target on the second channel
            // must not appear.
            EXPECT_EQ(InlineShapes(lPath, "face"), (std::vector<std::string>{lCase.mFirst, "Smile.Right"}));
            // The write gave the scene back as it was.
            EXPECT_FALSE(lMesh->RootProperty.Find(lCase.mFirst).IsValid());
            // Objects kept out of the file must still be savable afterwards. A flag left cleared
            // would make a later export drop them silently, which is why the shape, the curve node
            // and its curve are each checked.
            EXPECT_TRUE(lFirst->GetObjectFlags(EkzObject::eSavable));
            EXPECT_EQ(lChannel->DeformPercent.Get(), 40.0);
            EXPECT_EQ(Values(lChannel->DeformPercent.GetCurve(lLayer)), (std::vector<float>{10.f, 90.f}));
            EXPECT_TRUE(lOverNode->GetObjectFlags(EkzObject::eSavable));
            EXPECT_TRUE(lOverNode->GetCurve(0U)->GetObjectFlags(EkzObject::eSavable));

            EkzScene* lRead = Import(lPath);
            ASSERT_NE(lRead, nullptr);
            EkzMesh* lReadMesh = Find<EkzMesh>(lRead, "face");
            ASSERT_NE(lReadMesh, nullptr);
            // The weights must not stay behind as properties named after the shapes once the
            // channels hold them.
            EXPECT_FALSE(lReadMesh->RootProperty.Find(lCase.mFirst).IsValid());
            EXPECT_FALSE(lReadMesh->RootProperty.Find("Smile.Right").IsValid());
            ASSERT_EQ(lReadMesh->GetDeformerCount(EkzDeformer::eBlendShape), 1);
            EkzBlendShape* lReadBlend =
                static_cast<EkzBlendShape*>(lReadMesh->GetDeformer(0, EkzDeformer::eBlendShape));
            EXPECT_STREQ(lReadBlend->GetName(), lCase.mBlendName);
            ASSERT_EQ(lReadBlend->GetBlendShapeChannelCount(), 2);
            const struct
            {
                const char* mChannel;
                EkzShape* mOriginal;
                // The second row is the same in both cases: "Right" comes from "Smile.Right",
                // whatever the first shape is called.
                double mPercent;
            } kExpected[] = {{lCase.mFirstChannel, lFirst, 40.0}, {"Right", lSecond, 70.0}};
            for (int c = 0; c < 2; ++c)
            {
                SCOPED_TRACE(c);
                EkzBlendShapeChannel* lReadChannel = lReadBlend->GetBlendShapeChannel(c);
                EXPECT_STREQ(lReadChannel->GetName(), kExpected[c].mChannel);
                EXPECT_EQ(lReadChannel->DeformPercent.Get(), kExpected[c].mPercent);
                ASSERT_EQ(lReadChannel->GetTargetShapeCount(), 1);
                EkzShape* lTarget = lReadChannel->GetTargetShape(0);
                EXPECT_STREQ(lTarget->GetName(), kExpected[c].mOriginal->GetName());
                EXPECT_EQ(lReadChannel->GetTargetShapeFullWeights()[0], 100.0);
                ASSERT_EQ(lTarget->GetControlPointsCount(), 8);
                // Inline shapes hold offsets from the base, so a position is rebuilt by adding the
                // offset back, and rounding calls for a tolerance. Only x, y and z are compared.
                for (int i = 0; i < 8; ++i)
                    for (int k = 0; k < 3; ++k)
                        EXPECT_NEAR(lTarget->GetControlPointAt(i)[k], kExpected[c].mOriginal->GetControlPointAt(i)[k],
                                    1e-12)
                            << i << "," << k;
            }
            // The animated weight is back on the channel, on the same layer.
            EkzAnimStack* lReadStack = lRead->GetMember<EkzAnimStack>(0);
            ASSERT_NE(lReadStack, nullptr);
            EkzAnimLayer* lReadLayer = lReadStack->GetMember<EkzAnimLayer>(0);
            EXPECT_EQ(Values(lReadBlend->GetBlendShapeChannel(0)->DeformPercent.GetCurve(lReadLayer)),
                      (std::vector<float>{10.f, 90.f}));
            EXPECT_EQ(Find<EkzShape>(lRead, "extra"), nullptr);
            // A curve node with no destination property would drive nothing. This catches nodes
            // left over from moving the weights or from the dropped layer.
            for (EkzAnimCurveNode* lNode : All<EkzAnimCurveNode>(lRead))
                EXPECT_GT(lNode->RootProperty.GetDstPropertyCount(), 0) << lNode->GetName();
            EkzPatch* lReadPatch = Find<EkzPatch>(lRead, "sheet");
            ASSERT_NE(lReadPatch, nullptr);
            ASSERT_EQ(lReadPatch->GetDeformerCount(EkzDeformer::eBlendShape), 1);
            EkzBlendShape* lReadPatchBlend =
                static_cast<EkzBlendShape*>(lReadPatch->GetDeformer(0, EkzDeformer::eBlendShape));
            // The original name "patchblend" is gone; "Wave" is the part of "Wave.Up" before the
            // dot.
            EXPECT_STREQ(lReadPatchBlend->GetName(), "Wave");
            ASSERT_EQ(lReadPatchBlend->GetBlendShapeChannelCount(), 1);
            EkzShape* lReadWave = lReadPatchBlend->GetBlendShapeChannel(0)->GetTargetShape(0);
            ASSERT_NE(lReadWave, nullptr);
            ASSERT_EQ(lReadWave->GetControlPointsCount(), 4);
            for (int i = 0; i < 4; ++i)
                EXPECT_NEAR(lReadWave->GetControlPointAt(i)[2], lWave->GetControlPointAt(i)[2], 1e-12) << i;

            // Without shapes the geometry stays as it is.
            EkzScene* lPlain = Import(lPath, false);
            // Reading the same file with the switch off must leave no deformer on the mesh and no
            // loose blend shape or shape objects in the scene.
            ASSERT_NE(lPlain, nullptr);
            EkzMesh* lPlainMesh = Find<EkzMesh>(lPlain, "face");
            ASSERT_NE(lPlainMesh, nullptr);
            EXPECT_EQ(lPlainMesh->GetDeformerCount(), 0);
            EXPECT_TRUE(All<EkzBlendShape>(lPlain).empty());
            EXPECT_TRUE(All<EkzShape>(lPlain).empty());
        }
    }
}

// Puts a double property named like the shape on the geometry in one pass and on its node in the
// other. In both, its value and the curves of both layers must end up on the channel's
// DeformPercent, and the property must be gone.
TEST_F(EkzReaderEkz7InlineShapesTest, AWeightPropertyNamedLikeTheShapeMovesOntoTheChannelWithItsLayers)
{
    for (bool lOnNode : {false, true})
    {
        SCOPED_TRACE(lOnNode);
        mScene = EkzScene::Create(mManager, lOnNode ? "onnode" : "ongeometry");
        EkzMesh* lMesh = MakeMesh("face");
        EkzBlendShape* lBlend = EkzBlendShape::Create(mScene, "blend");
        lMesh->AddDeformer(lBlend);
        // The channel's own weight is 0, so the 65 expected after the read can only come from the
        // property.
        AddChannel(lBlend, "channel", "Smile", 1, 1.0, 0.0);
        EkzObject* lOwner = lOnNode ? static_cast<EkzObject*>(lMesh->GetNode(0)) : lMesh;
        EkzProperty lWeight = EkzProperty::Create(lOwner, EkzDoubleDT, "Smile", "", false);
        // Set before the curve nodes are requested, because the property has to be animatable to
        // carry them.
        lWeight.ModifyFlag(EkzPropertyFlags::eAnimatable, true);
        const double lValue = 65.0;
        lWeight.Set(&lValue, eEkzDouble);
        EkzAnimStack* lStack = EkzAnimStack::Create(mScene, "Take");
        EkzAnimLayer* lLayers[2] = {EkzAnimLayer::Create(mScene, "Base"), EkzAnimLayer::Create(mScene, "Over")};
        // The two layers have different key counts and values, so curves that were swapped or
        // merged between layers would fail the comparison.
        const std::vector<float> lKeys[2] = {{1.f, 2.f, 3.f}, {50.f, 25.f}};
        for (int l = 0; l < 2; ++l)
        {
            lStack->AddMember(lLayers[l]);
            lWeight.GetCurveNode(lLayers[l], true)->ConnectToChannel(Keyed(mScene, "k", lKeys[l]), 0U);
        }

        const std::string lPath = mFolder.File("weights.ekz");
        ASSERT_TRUE(Export(lPath, kBinary, "EKZ202000"));
        EkzScene* lRead = Import(lPath);
        ASSERT_NE(lRead, nullptr);
        EkzMesh* lReadMesh = Find<EkzMesh>(lRead, "face");
        ASSERT_NE(lReadMesh, nullptr);
        EXPECT_FALSE(lReadMesh->RootProperty.Find("Smile").IsValid());
        // Both possible owners are checked in each pass, so the property may neither stay where it
        // was nor turn up on the other object.
        EXPECT_FALSE(lReadMesh->GetNode(0)->RootProperty.Find("Smile").IsValid());
        EkzBlendShapeChannel* lChannel = Find<EkzBlendShapeChannel>(lRead, "channel");
        ASSERT_NE(lChannel, nullptr);
        EXPECT_EQ(lChannel->DeformPercent.Get(), 65.0);
        EkzAnimStack* lReadStack = lRead->GetMember<EkzAnimStack>(0);
        ASSERT_NE(lReadStack, nullptr);
        ASSERT_EQ(lReadStack->GetMemberCount<EkzAnimLayer>(), 2);
        for (int l = 0; l < 2; ++l)
        {
            EkzAnimLayer* lLayer = lReadStack->GetMember<EkzAnimLayer>(l);
            EXPECT_STREQ(lLayer->GetName(), l == 0 ? "Base" : "Over");
            EkzAnimCurveNode* lNode = lChannel->DeformPercent.GetCurveNode(lLayer, false);
            ASSERT_NE(lNode, nullptr) << l;
            // The curve node's channel value must match the property's 65. The fallback of 0.0
            // makes an absent channel fail here.
            EXPECT_EQ(lNode->GetChannelValue<double>(0U, 0.0), 65.0);
            EXPECT_EQ(Values(lNode->GetCurve(0U)), lKeys[l]) << l;
        }
        // The old property's curve nodes went with it.
        for (EkzAnimCurveNode* lNode : All<EkzAnimCurveNode>(lRead))
            for (int d = 0; d < lNode->RootProperty.GetDstPropertyCount(); ++d)
                EXPECT_NE(lNode->RootProperty.GetDstProperty(d).GetName(), EkzString("Smile"));
    }
}

// The name match must not reach properties that belong to the node's class. Visibility shares the
// shape's name, yet it keeps its 0.25 and the channel keeps its own 30.
TEST_F(EkzReaderEkz7InlineShapesTest, AShapeNamedLikeAPropertyOfTheNodesOwnClassTakesNothingFromIt)
{
    EkzMesh* lMesh = MakeMesh("face");
    EkzBlendShape* lBlend = EkzBlendShape::Create(mScene, "blend");
    lMesh->AddDeformer(lBlend);
    AddChannel(lBlend, "channel", "Visibility", 1, 1.0, 30.0);
    lMesh->GetNode(0)->Visibility.Set(0.25);
    const std::string lPath = mFolder.File("visibility.ekz");
    ASSERT_TRUE(Export(lPath, kBinary, "EKZ202000"));
    EkzScene* lRead = Import(lPath);
    ASSERT_NE(lRead, nullptr);
    EkzNode* lNode = Find<EkzNode>(lRead, "face");
    ASSERT_NE(lNode, nullptr);
    EXPECT_TRUE(lNode->RootProperty.Find("Visibility").IsValid());
    EXPECT_EQ(lNode->Visibility.Get(), 0.25);
    EkzBlendShapeChannel* lChannel = Find<EkzBlendShapeChannel>(lRead, "channel");
    ASSERT_NE(lChannel, nullptr);
    EXPECT_EQ(lChannel->DeformPercent.Get(), 30.0);
}

namespace
{
// A 7100 file: a mesh of four points whose record holds one inline shape.
void WriteInlineFile(const std::string& pPath, const std::vector<int>& pIndices, const std::vector<double>& pVertices,
                     const std::vector<double>& pNormals)
{
    using namespace handfile;
    Write(pPath,
          [&](EkzIO& pIO)
          {
              Documents(pIO);
              Definitions(pIO, {{"Geometry", 1, Body()}});
              Block(pIO, "Objects",
                    [&](EkzIO& pOut)
                    {
                        Object(pOut, "Geometry", 1, "Geometry::body", "Mesh",
                               [&](EkzIO& pMesh)
                               {
                                   // Four x, y, z triples forming a unit square at z 0. With a
                                   // flat base, the z of a read shape point equals the offset
                                   // applied to it.
                                   const double lPoints[12] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
                                   pMesh.FieldWriteBegin("Vertices");
                                   pMesh.FieldWriteArrayD(12, lPoints);
                                   pMesh.FieldWriteEnd();
                                   pMesh.FieldWriteBegin("Shape");
                                   // The name is a value of the field itself, so it is written
                                   // before the nested block is opened.
                                   pMesh.FieldWriteS("Blend.Target");
                                   pMesh.FieldWriteBlockBegin();
                                   if (!pIndices.empty())
                                   {
                                       pMesh.FieldWriteBegin("Indexes");
                                       pMesh.FieldWriteArrayI(static_cast<int>(pIndices.size()), pIndices.data());
                                       pMesh.FieldWriteEnd();
                                   }
                                   for (const auto& lField : {std::make_pair("Vertices", &pVertices),
                                                              std::make_pair("Normals", &pNormals)})
                                   {
                                       if (lField.second->empty())
                                           continue;
                                       pMesh.FieldWriteBegin(lField.first);
                                       pMesh.FieldWriteArrayD(static_cast<int>(lField.second->size()),
                                                              lField.second->data());
                                       pMesh.FieldWriteEnd();
                                   }
                                   pMesh.FieldWriteBlockEnd();
                                   pMesh.FieldWriteEnd();
                               });
                    });
              // No connections are written, so the geometry is tied to no node and the test has to
              // find the mesh by its name.
              Block(pIO, "Connections", [](EkzIO&) {});
          },
          7100, false);
}
} // namespace

// Indices and array lengths that do not fit the geometry must not stop the import. The reader
// reports a status, drops the entries that do not fit and still builds a shape with as many points
// as the mesh.
TEST_F(EkzReaderEkz7InlineShapesTest, HostileInlineShapesAreCutToWhatTheGeometryHolds)
{
    struct Case
    {
        const char* mName;
        std::vector<int> mIndices;
        std::vector<double> mVertices;
        std::vector<double> mNormals;
        // Expected even though a scene is returned, so these codes mark a partly dropped shape and
        // not a failed import.
        EkzStatus::EStatusCode mCode;
        const char* mMessage;
        // The z each of the four points gets.
        double mZ[4];
    } kCases[] = {
        {"indices outside", {-3, 2, 99, 1}, {0, 0, 5, 0, 0, 1, 0, 0, 7, 0, 0, 2}, {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1},
         EkzStatus::eIndexOutOfRange, "Bad value in array (Shape) would cause an out of bounds access", {0, 2, 1, 0}},
        {"more points than indices", {3}, {0, 0, 4, 0, 0, 8, 0, 0, 9}, {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1},
         EkzStatus::eInvalidParameter, "[Shape] Bad number of elements in array (Control Points)", {0, 0, 0, 4}},
        {"points without indices", {}, {0, 0, 4}, {}, EkzStatus::eInvalidParameter,
         "[Shape] Bad number of elements in array (Control Points)", {0, 0, 0, 0}},
    };
    for (const Case& lCase : kCases)
    {
        SCOPED_TRACE(lCase.mName);
        const std::string lPath = mFolder.File("hostile.ekz");
        // The same path is rewritten for each case, so the import has to follow the write within
        // one pass.
        WriteInlineFile(lPath, lCase.mIndices, lCase.mVertices, lCase.mNormals);
        EkzStatus lStatus;
        EkzScene* lRead = Import(lPath, true, &lStatus);
        ASSERT_NE(lRead, nullptr);
        EXPECT_EQ(lStatus.GetCode(), lCase.mCode);
        EXPECT_NE(std::string(lStatus.GetErrorString()).find(lCase.mMessage), std::string::npos)
            << lStatus.GetErrorString();
        EkzMesh* lMesh = Find<EkzMesh>(lRead, "body");
        ASSERT_NE(lMesh, nullptr);
        ASSERT_EQ(lMesh->GetDeformerCount(EkzDeformer::eBlendShape), 1);
        EkzShape* lShape = Find<EkzShape>(lRead, "Blend.Target");
        ASSERT_NE(lShape, nullptr);
        ASSERT_EQ(lShape->GetControlPointsCount(), 4);
        for (int i = 0; i < 4; ++i)
        {
            // The offsets have x 0, so x must equal the mesh's own x. This shows that the values
            // are added to the base and do not replace it, and that points without a usable offset
            // keep the base position.
            EXPECT_EQ(lShape->GetControlPointAt(i)[0], lMesh->GetControlPointAt(i)[0]) << i;
            EXPECT_EQ(lShape->GetControlPointAt(i)[2], lCase.mZ[i]) << i;
        }
    }
}
} // namespace
