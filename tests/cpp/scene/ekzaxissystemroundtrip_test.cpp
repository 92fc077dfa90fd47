// Every ordered pair of the preset axis systems: a hierarchy converted and converted back lands
// where it started, and after the first leg every global transform is the converted original.

#include "ekzsdk/scene/ekzaxissystem.h"

#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/math/ekzaffinematrix.h"
#include "ekzsdk/core/math/ekzmatrix.h"
#include "ekzsdk/fileio/ekzglobalsettings.h"
#include "ekzsdk/scene/ekzconversionmatrix.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekznode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Entry i here and entry i of kPresetNames stand for the same system, and the loops below run to a
// literal 7, so a preset added here also needs a name there and a higher bound. Addresses are
// stored rather than objects, so the table does not depend on when the presets themselves are
// constructed.
const EkzAxisSystem* const kPresets[] = {
    &EkzAxisSystem::TuvoZUp, &EkzAxisSystem::TuvoYUp, &EkzAxisSystem::Gantrix,  &EkzAxisSystem::Kinestra,
    &EkzAxisSystem::OpenGL,  &EkzAxisSystem::DirectX, &EkzAxisSystem::Lightwave};
const char* const kPresetNames[] = {"TuvoZUp", "TuvoYUp", "Gantrix",  "Kinestra",
                                    "OpenGL",  "DirectX", "Lightwave"};

// Keeps one manager per test, while the scene and its nodes are rebuilt for each preset pair, so
// that a pair starts from unconverted values.
class EkzAxisSystemRoundTripTest : public ::testing::Test
{
protected:
    void SetUp() override { mManager = EkzManager::Create(); }
    void TearDown() override { mManager->Destroy(); }

    // Three levels below the root: translations, rotations in several orders, pre- and
    // post-rotations with rotation active, pivots and offsets, and non-uniform scaling.
    void BuildHierarchy(const EkzAxisSystem& pSystem)
    {
        mScene = EkzScene::Create(mManager, "Scene");
        // The conversion calls are given just the scene, so the system it starts from has to be
        // recorded here before they run.
        mScene->GetGlobalSettings().SetAxisSystem(pSystem);
        // The pointers left from the previous pair point into a destroyed scene.
        mNodes.clear();
        EkzNode* lParent = mScene->GetRootNode();
        const EkzEuler::EOrder lOrders[] = {EkzEuler::eOrderZXY, EkzEuler::eOrderXYZ, EkzEuler::eOrderYZX};
        for (int i = 0; i < 3; ++i)
        {
            EkzNode* lNode = EkzNode::Create(mScene, ("level" + std::to_string(i)).c_str());
            lParent->AddChild(lNode);
            // k runs 1, 2, 3 to make the levels differ: the translation is (1, -1, 3.5) on level0
            // and (2, 0, 1.75) on level1.
            const double k = i + 1.0;
            lNode->LclTranslation.Set(EkzDouble3(1.0 * k, -2.0 + k, 3.5 / k));
            lNode->LclRotation.Set(EkzDouble3(10.0 * k, -25.0 + k, 40.0 - 7.0 * k));
            // The first level scales evenly by 1.5, the next two by (2, 0.75, 1.5) and (2.5, 0.75,
            // 1.25), so scale factors that end up on the wrong axis show in the matrices.
            lNode->LclScaling.Set(i == 0 ? EkzDouble3(1.5, 1.5, 1.5)
                                         : EkzDouble3(1.0 + 0.5 * k, 0.75, 2.0 - 0.25 * k));
            lNode->SetRotationActive(true);
            lNode->SetRotationOrder(EkzNode::eSourcePivot, lOrders[i]);
            lNode->SetPreRotation(EkzNode::eSourcePivot, EkzVector4(15.0 * k, 5.0, -30.0, 1.0));
            lNode->SetPostRotation(EkzNode::eSourcePivot, EkzVector4(-5.0, 20.0 * k, 12.0, 1.0));
            lNode->SetRotationPivot(EkzNode::eSourcePivot, EkzVector4(0.5 * k, 1.0, -0.25, 1.0));
            lNode->SetRotationOffset(EkzNode::eSourcePivot, EkzVector4(-1.0, 0.25 * k, 2.0, 1.0));
            lNode->SetScalingPivot(EkzNode::eSourcePivot, EkzVector4(0.1, -0.2 * k, 0.3, 1.0));
            lNode->SetScalingOffset(EkzNode::eSourcePivot, EkzVector4(0.4 * k, 0.5, -0.6, 1.0));
            // Comes after the setters above, when the source pivot set is complete.
            lNode->UpdatePropertiesFromPivotsAndLimits();
            mNodes.push_back(lNode);
            lParent = lNode;
        }
    }

    // Copies the matrices in mNodes order, parents first, so index i means the same node before
    // and after a conversion.
    std::vector<EkzMatrix> Globals()
    {
        std::vector<EkzMatrix> lGlobals;
        for (EkzNode* lNode : mNodes)
            lGlobals.push_back(EkzMatrix(lNode->EvaluateGlobalTransform()));
        return lGlobals;
    }

    // ASSERT_NEAR leaves this helper at the first element that is off, which limits a bad matrix
    // to one message; the caller's loops still go on to the next level and pair.
    static void ExpectNear(const EkzMatrix& pActual, const EkzMatrix& pExpected, const std::string& pWhat)
    {
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                ASSERT_NEAR(pActual.Get(r, c), pExpected.Get(r, c), 1e-9)
                    << pWhat << " (" << r << ", " << c << ")";
    }

    EkzManager* mManager = nullptr;
    EkzScene* mScene = nullptr;
    std::vector<EkzNode*> mNodes;
};
} // namespace

TEST_F(EkzAxisSystemRoundTripTest, DeepConversionOfEveryPresetPairIsTheConjugateAndComesBack)
{
    for (int lFrom = 0; lFrom < 7; ++lFrom)
        for (int lTo = 0; lTo < 7; ++lTo)
        {
            const std::string lPair = std::string(kPresetNames[lFrom]) + " -> " + kPresetNames[lTo];
            BuildHierarchy(*kPresets[lFrom]);
            const std::vector<EkzMatrix> lBefore = Globals();
            // Built from the two systems directly, so the expected matrices do not come from the
            // converted scene. The conjugate C * M * inverse(C) changes the space and the local
            // axes of a transform together.
            const EkzConversionMatrix lC(*kPresets[lFrom], *kPresets[lTo]);

            kPresets[lTo]->DeepConvertScene(mScene);
            // The return leg starts from the system recorded in the scene, so the first leg has to
            // update it.
            EXPECT_EQ(mScene->GetGlobalSettings().GetAxisSystem(), *kPresets[lTo]) << lPair;
            const std::vector<EkzMatrix> lConverted = Globals();
            for (size_t i = 0; i < mNodes.size(); ++i)
                ExpectNear(lConverted[i], lC.ConvertTransform(lBefore[i]),
                           lPair + " level " + std::to_string(i));

            kPresets[lFrom]->DeepConvertScene(mScene);
            const std::vector<EkzMatrix> lBack = Globals();
            for (size_t i = 0; i < mNodes.size(); ++i)
                ExpectNear(lBack[i], lBefore[i], lPair + " back, level " + std::to_string(i));
            mScene->Destroy();
        }
}

TEST_F(EkzAxisSystemRoundTripTest, ShallowConversionOfEqualHandednessPairsPremultipliesAndComesBack)
{
    for (int lFrom = 0; lFrom < 7; ++lFrom)
        for (int lTo = 0; lTo < 7; ++lTo)
        {
            // A change of handedness needs a mirror (Kinestra to DirectX negates X alone), which
            // no rotation can stand for.
            if (kPresets[lFrom]->GetCoorSystem() != kPresets[lTo]->GetCoorSystem())
                continue;
            const std::string lPair = std::string(kPresetNames[lFrom]) + " -> " + kPresetNames[lTo];
            BuildHierarchy(*kPresets[lFrom]);
            const std::vector<EkzMatrix> lBefore = Globals();
            EkzMatrix lK;
            // Asked of the target, with the source as argument: lK leads from lFrom to lTo.
            kPresets[lTo]->GetConversionMatrix(*kPresets[lFrom], lK);

            kPresets[lTo]->ConvertScene(mScene);
            const std::vector<EkzMatrix> lConverted = Globals();
            // One left factor fits all levels, because a child's global is its parent's times its
            // local and K * (P * L) equals (K * P) * L. Unlike the deep conversion there is no
            // inverse on the right, so the nodes keep their own local axes.
            for (size_t i = 0; i < mNodes.size(); ++i)
                ExpectNear(lConverted[i], lK * lBefore[i], lPair + " level " + std::to_string(i));

            kPresets[lFrom]->ConvertScene(mScene);
            const std::vector<EkzMatrix> lBack = Globals();
            for (size_t i = 0; i < mNodes.size(); ++i)
                ExpectNear(lBack[i], lBefore[i], lPair + " back, level " + std::to_string(i));
            mScene->Destroy();
        }
}
