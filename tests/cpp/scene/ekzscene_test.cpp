/*
 * Follows a scene through construction, choice of the current animation stack, evaluator changes,
 * clearing, copying and destruction. The fixture counts live memory blocks, and its TearDown
 * expects none once the manager is gone, so each test is a leak check too. Probes attached to
 * objects raise flags when these are destroyed, and NodeWriter objects write to a node in the
 * middle of destruction, when the scene's evaluator may already be gone. A test that destroys the
 * scene or the manager itself also nulls the fixture's pointer, since TearDown destroys a manager
 * that is still set.
 */
#include "ekzsdk/scene/ekzscene.h"

#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/ekzevent.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/fileio/ekzglobalcamerasettings.h"
#include "ekzsdk/fileio/ekzgloballightsettings.h"
#include "ekzsdk/fileio/ekzglobalsettings.h"
#include "ekzsdk/scene/animation/ekzanimevalclassic.h"
#include "ekzsdk/scene/animation/ekzanimstack.h"
#include "ekzsdk/scene/ekzdocumentinfo.h"
#include "ekzsdk/scene/ekztakeinfo.h"
#include "ekzsdk/scene/ekzthumbnail.h"
#include "ekzsdk/scene/geometry/ekzcamera.h"
#include "ekzsdk/scene/geometry/ekznode.h"

#include "core/destructionprobe.h"
#include "core/liveblocks.h"

#include <gtest/gtest.h>

#include <deque>
#include <vector>

namespace
{
// Writes a property of a node while it is destroyed, as objects that keep nodes in step do:
// the node then flushes its scene's evaluator.
class NodeWriter : public EkzObject
{
public:
    // Filled by Register for the manager of the running test and emptied in TearDown, as a class
    // id is of no use once its manager is gone.
    static inline EkzClassId ClassId;
    EkzClassId GetClassId() const override { return ClassId; }
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
    {
        return AllocateObject<NodeWriter>(pManager, pName, pFrom);
    }
    static void Register(EkzManager& pManager)
    {
        ClassId = pManager.Internal_RegisterEkzClass("NodeWriter", EkzObject::ClassId, &Allocate);
    }
    // Goes through the manager's class registry, so Register has to run first. The container
    // becomes the owner, which places the writer among a scene's sources in order of creation.
    static NodeWriter* Create(EkzObject* pContainer)
    {
        return static_cast<NodeWriter*>(
            pContainer->GetEkzManager()->CreateNewObjectFromClassId(ClassId, "writer", pContainer));
    }

    // Not owned. The node has to outlive the writer; with null the writer goes without writing.
    EkzNode* mNode = nullptr;
    // Counts the writes of all writers and also serves as the x value: the first write sets 0, the
    // second 1.
    static inline int sWrites = 0;

protected:
    friend class EkzObject;
    NodeWriter(EkzManager& pManager, const char* pName) : EkzObject(pManager, pName) {}

    void Destruct(bool pRecursive) override
    {
        if (mNode)
        {
            // Writes before the base class takes the object apart, while the writer itself is
            // still whole.
            mNode->LclTranslation.Set(EkzDouble3(sWrites, 1.0, 2.0));
            ++sWrites;
        }
        EkzObject::Destruct(pRecursive);
    }
};

class EkzSceneTest : public AllLiveBlocks
{
protected:
    void SetUp() override
    {
        // A watched object announces its writes: the process-wide table of event names is
        // filled before the blocks are counted.
        EkzObjectPropertyChanged::GetStaticTypeId();
        // Blocks made from here on have to be given back by the end of TearDown.
        AllLiveBlocks::SetUp();
        mManager = EkzManager::Create();
        NodeWriter::Register(*mManager);
        NodeWriter::sWrites = 0;
        mScene = EkzScene::Create(mManager, "scene");
        ASSERT_NE(mScene, nullptr);
    }
    void TearDown() override
    {
        if (mManager)
            mManager->Destroy();
        // The count is read after the manager has gone and before the base class ends the
        // counting. Read earlier, it would include the manager's own blocks.
        NodeWriter::ClassId = EkzClassId();
        EXPECT_EQ(Live(), 0);
        AllLiveBlocks::TearDown();
    }

    // A node of the scene below its root node.
    EkzNode* SceneNode(const char* pName)
    {
        EkzNode* lNode = EkzNode::Create(mScene, pName);
        mScene->GetRootNode()->AddChild(lNode);
        return lNode;
    }
    EkzAnimStack* Stack(const char* pName) { return EkzAnimStack::Create(mScene, pName); }
    // Becomes true when the object is destroyed; kept by the fixture, which outlives every object.
    const bool& Probe(EkzObject* pObject)
    {
        // A deque keeps references to its elements valid when it grows at the end. In a vector a
        // later Probe could move the flags away from the listeners and from the references already
        // returned.
        mGone.push_back(false);
        pObject->AddListener(*EkzNew<DestructionProbe>(&mGone.back()));
        return mGone.back();
    }
    // Refuses the allocation of that rank (0 the next one) and lets every other one through.
    static int& FailAt()
    {
        // Negative means that no failure is planned, so allocations pass straight through to the
        // counting.
        static int sFailAt = -1;
        return sFailAt;
    }
    static void* FailingMalloc(size_t pSize)
    {
        if (FailAt() == 0)
        {
            // Set back before returning, so a single allocation fails and the clean-up after it
            // can allocate again. Starting from 2, the first two calls count down to 0 and the
            // third is refused.
            FailAt() = -1;
            return nullptr;
        }
        if (FailAt() > 0)
            --FailAt();
        return CountingMalloc(pSize);
    }
    // The evaluator keeps a state for the node's translation from here on.
    static void Evaluate(EkzNode* pNode) { pNode->LclTranslation.EvaluateValue(); }

    EkzManager* mManager = nullptr;
    EkzScene* mScene = nullptr;
    std::deque<bool> mGone;
};

template <class T> int SourceCount(EkzScene* pScene)
{
    return pScene->RootProperty.GetSrcObjectCount(EkzCriteria::ObjectType(T::ClassId));
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Construction.

TEST_F(EkzSceneTest, ANewSceneHoldsItsRootNodeItsSettingsAndItsOwnEvaluator)
{
    EkzNode* lRoot = mScene->GetRootNode();
    ASSERT_NE(lRoot, nullptr);
    EXPECT_STREQ(lRoot->GetName(), "RootNode");
    EXPECT_TRUE(mScene->RootProperty.IsConnectedSrcObject(lRoot));
    EXPECT_EQ(lRoot->GetScene(), mScene);

    ASSERT_EQ(SourceCount<EkzGlobalSettings>(mScene), 1);
    EkzGlobalSettings& lSettings = mScene->GetGlobalSettings();
    EXPECT_STREQ(lSettings.GetName(), "GlobalSettings");
    EXPECT_EQ(&static_cast<const EkzScene*>(mScene)->GetGlobalSettings(), &lSettings);

    EkzAnimEvaluator* lEvaluator = mScene->GetAnimationEvaluator();
    ASSERT_NE(lEvaluator, nullptr);
    EXPECT_STREQ(lEvaluator->GetName(), "EkzSdkSceneEvaluator");
    EXPECT_TRUE(lEvaluator->GetClassId() == EkzAnimEvalClassic::ClassId);
    EXPECT_TRUE(mScene->RootProperty.IsConnectedSrcObject(lEvaluator));
    // Its objects evaluate through it, not through the manager's.
    EXPECT_EQ(lRoot->LclTranslation.GetAnimationEvaluator(), lEvaluator);
    // Reading the scene's evaluator must not create the manager's, which is made on first need.
    EXPECT_FALSE(mManager->HasDefaultAnimationEvaluator());

    // Root node, global settings and evaluator. The document info and the light and camera
    // settings belong to the scene without being among its sources.
    EXPECT_EQ(mScene->RootProperty.GetSrcObjectCount(), 3);
    EXPECT_EQ(mScene->GetCurrentAnimationStack(), nullptr);
    EXPECT_NE(mScene->GetDocumentInfo(), nullptr);
    EXPECT_FALSE(mScene->GetGlobalLightSettings().GetFogEnable());
    EXPECT_STREQ(mScene->GetGlobalCameraSettings().GetDefaultCamera(), "Producer Perspective");
}

TEST_F(EkzSceneTest, ASceneThatRunsOutOfMemoryWhileMadeIsNotLeftBehind)
{
    const int lDocuments = mManager->GetDocumentCount();
    // A scene takes a few thousand blocks: every fifth one fails in turn.
    for (int lFailAt = 0;; lFailAt += 5)
    {
        // Each round lets lFailAt allocations through and refuses the next: with 5 the sixth one
        // fails. The loop ends at the first rank that lies beyond everything a scene allocates.
        FailAt() = lFailAt;
        EkzSetMallocHandler(FailingMalloc);
        EkzScene* lScene = nullptr;
        bool lThrown = false;
        try
        {
            lScene = EkzScene::Create(mManager, "doomed");
        }
        catch (const std::bad_alloc&)
        {
            lThrown = true;
        }
        // Restored before anything else allocates. The rank is reset as well, because a scene that
        // was completed leaves it unused and it would strike later.
        EkzSetMallocHandler(CountingMalloc);
        FailAt() = -1;
        if (!lThrown)
        {
            // Completion without an exception has to give a whole scene; a null result would mean
            // that the failure was swallowed.
            ASSERT_NE(lScene, nullptr);
            EXPECT_EQ(lScene->RootProperty.GetSrcObjectCount(), 3);
            lScene->Destroy();
            break;
        }
        // Whatever the scene made goes with it; the fixture's last check sees every block back.
        ASSERT_EQ(mManager->GetDocumentCount(), lDocuments) << "failing allocation " << lFailAt;
        // Ends the loop if creation never gets through, for instance when it fails for a reason
        // other than the planned one.
        ASSERT_LT(lFailAt, 100000);
    }
}

TEST_F(EkzSceneTest, TheContainerFormConnectsTheSceneAndNeedsAManager)
{
    EkzDocument* lDocument = EkzDocument::Create(mManager, "document");
    EkzScene* lScene = EkzScene::Create(lDocument, "inner");
    ASSERT_NE(lScene, nullptr);
    EXPECT_TRUE(lDocument->RootProperty.IsConnectedSrcObject(lScene));
    // The casts choose between the overloads for a container and for a manager, as a bare nullptr
    // would fit both.
    EXPECT_EQ(EkzScene::Create(static_cast<EkzObject*>(nullptr), "none"), nullptr);
    EXPECT_EQ(EkzScene::Create(static_cast<EkzManager*>(nullptr), "none"), nullptr);
    EXPECT_EQ(EkzAnimEvalClassic::Create(static_cast<EkzObject*>(nullptr), "none"), nullptr);
}

TEST_F(EkzSceneTest, ASceneBuiltFromAnotherTakesItsSettings)
{
    mScene->GetGlobalLightSettings().SetFogEnable(true);
    ASSERT_TRUE(mScene->GetGlobalCameraSettings().SetDefaultCamera("Producer Back"));
    // These values differ from the defaults, so finding them in the new scene shows that they were
    // taken over and not just initialised.
    mScene->GetGlobalCameraSettings().GetCameraProducerBack()->FieldOfView.Set(33.0);
    mScene->GetGlobalSettings().SetCustomFrameRate(48.0);
    mScene->GetGlobalSettings().SetTimeMode(EkzTime::eCustom);

    // The last argument is the object to build from; the null before it means that the new scene
    // has no container.
    EkzScene* lBuilt = static_cast<EkzScene*>(
        mManager->CreateNewObjectFromClassId(EkzScene::ClassId, "built", nullptr, mScene));
    ASSERT_NE(lBuilt, nullptr);
    EXPECT_TRUE(lBuilt->GetGlobalLightSettings().GetFogEnable());
    EXPECT_STREQ(lBuilt->GetGlobalCameraSettings().GetDefaultCamera(), "Producer Back");
    EkzCamera* lBack = lBuilt->GetGlobalCameraSettings().GetCameraProducerBack();
    // The camera is a separate object with an equal field of view, so later changes to one scene
    // do not show in the other.
    EXPECT_NE(lBack, mScene->GetGlobalCameraSettings().GetCameraProducerBack());
    EXPECT_EQ(lBack->FieldOfView.Get(), 33.0);
    EXPECT_EQ(lBuilt->GetGlobalSettings().GetCustomFrameRate(), 48.0);
    // Its fixed content is its own.
    EXPECT_NE(lBuilt->GetRootNode(), mScene->GetRootNode());
    EXPECT_NE(&lBuilt->GetGlobalSettings(), &mScene->GetGlobalSettings());
    EXPECT_NE(lBuilt->GetAnimationEvaluator(), mScene->GetAnimationEvaluator());
    EXPECT_EQ(lBuilt->GetRootNode()->GetScene(), lBuilt);
}

TEST_F(EkzSceneTest, GetGlobalSettingsMakesOneWhenTheSceneHasLostIt)
{
    mScene->GetGlobalSettings().Destroy();
    ASSERT_EQ(SourceCount<EkzGlobalSettings>(mScene), 0);
    // The getter returns a reference and so cannot report a missing object; it creates and
    // connects a new one instead.
    EkzGlobalSettings& lMade = mScene->GetGlobalSettings();
    EXPECT_STREQ(lMade.GetName(), "GlobalSettings");
    EXPECT_EQ(SourceCount<EkzGlobalSettings>(mScene), 1);
}

// ---------------------------------------------------------------------------------------------
// The current animation stack.

TEST_F(EkzSceneTest, TheActiveStackNameChoosesOnlyAmongSeveralStacks)
{
    struct Case
    {
        std::vector<const char*> mStacks;
        const char* mActive;
        // Index into mStacks of the stack that should be current, or -1 for none.
        int mExpected;
    };
    const Case lCases[] = {
        {{}, "A", -1},
        {{"A"}, "B", 0},
        {{"A", "B"}, "B", 1},
        {{"A", "B"}, "C", 0},
        {{"A", "B", "C"}, "C", 2},
        // Exact names only.
        {{"A", "B"}, "b", 0},
    };
    for (const Case& lCase : lCases)
    {
        SCOPED_TRACE(lCase.mActive);
        // A new scene for each case, because the choice is cached once it has been read.
        EkzScene* lScene = EkzScene::Create(mManager, "stacks");
        std::vector<EkzAnimStack*> lStacks;
        for (const char* lName : lCase.mStacks)
            lStacks.push_back(EkzAnimStack::Create(lScene, lName));
        lScene->ActiveAnimStackName.Set(EkzString(lCase.mActive));
        // A lone stack is current whatever the name says. Among several an exact match wins, and
        // without one the first is taken: A and B with the name C give A.
        EXPECT_EQ(lScene->GetCurrentAnimationStack(),
                  lCase.mExpected < 0 ? nullptr : lStacks[lCase.mExpected]);
        lScene->Destroy();
    }
}

TEST_F(EkzSceneTest, TheCurrentStackStaysCachedUntilItIsEmptied)
{
    EkzAnimStack* lA = Stack("A");
    EkzAnimStack* lB = Stack("B");
    mScene->ActiveAnimStackName.Set(EkzString("A"));
    EXPECT_EQ(mScene->GetCurrentAnimationStack(), lA);
    mScene->ActiveAnimStackName.Set(EkzString("B"));
    // The first read fixed the choice, so changing the name alone has no effect.
    EXPECT_EQ(mScene->GetCurrentAnimationStack(), lA);

    mScene->SetCurrentAnimationStack(lB);
    mScene->ActiveAnimStackName.Set(EkzString("A"));
    EXPECT_EQ(mScene->GetCurrentAnimationStack(), lB);
    // Setting the stack leaves the name untouched. Name and current stack can therefore differ,
    // here A and B.
    EXPECT_STREQ(mScene->ActiveAnimStackName.Get().Buffer(), "A");

    // Null empties the cache and the next read chooses by name again, which now says A.
    mScene->SetCurrentAnimationStack(nullptr);
    EXPECT_EQ(mScene->GetCurrentAnimationStack(), lA);
}

TEST_F(EkzSceneTest, OnlyANewCurrentStackResetsTheEvaluator)
{
    EkzAnimStack* lA = Stack("A");
    EkzAnimStack* lB = Stack("B");
    EkzNode* lNode = SceneNode("node");
    lNode->LclTranslation.Set(EkzDouble3(1.0, 2.0, 3.0));
    mScene->SetCurrentAnimationStack(lA);
    // The evaluator's scratch buffer and the lookup criteria stay once made.
    Evaluate(lNode);
    // This first round pays for what is allocated once and kept. Without it the counts below would
    // also contain those blocks and could not return to lWithout.
    mScene->GetAnimationEvaluator()->Reset();

    // The number of live blocks stands in for the evaluator's inner state: an evaluation adds the
    // node's state and a reset frees it.
    const int lWithout = Live();
    Evaluate(lNode);
    const int lWith = Live();
    ASSERT_GT(lWith, lWithout);
    mScene->SetCurrentAnimationStack(lA);
    EXPECT_EQ(Live(), lWith);
    // A different stack makes the stored values stale, so the count has to fall back to the level
    // before the evaluation. Setting A again, just above, kept it.
    mScene->SetCurrentAnimationStack(lB);
    EXPECT_EQ(Live(), lWithout);
}

TEST_F(EkzSceneTest, ACurrentStackThatLeavesTheSceneIsForgotten)
{
    EkzAnimStack* lA = Stack("A");
    Stack("B");
    mScene->ActiveAnimStackName.Set(EkzString("B"));
    ASSERT_STREQ(mScene->GetCurrentAnimationStack()->GetName(), "B");
    ASSERT_TRUE(mScene->RemoveAnimStack("B"));
    // The name still says B, but A is now the only stack and is taken regardless of it.
    EXPECT_EQ(mScene->GetCurrentAnimationStack(), lA);

    mScene->SetCurrentAnimationStack(lA);
    // Disconnected and not destroyed: the stack still exists, but a scene must not hand out one
    // that is no longer its own.
    mScene->RootProperty.DisconnectSrcObject(lA);
    EXPECT_EQ(mScene->GetCurrentAnimationStack(), nullptr);
    // It has left the scene, so the test destroys it itself.
    lA->Destroy();
}

// ---------------------------------------------------------------------------------------------
// The evaluator.

TEST_F(EkzSceneTest, SetAnimationEvaluatorOnlyKeepsThePointer)
{
    EkzAnimEvaluator* lOwn = mScene->GetAnimationEvaluator();
    EkzAnimEvalClassic* lOther = EkzAnimEvalClassic::Create(mManager, "other");
    mScene->SetAnimationEvaluator(lOther);
    EXPECT_EQ(mScene->GetAnimationEvaluator(), lOther);
    // The new evaluator is not connected, so the scene does not own it, while the first one stays
    // a source although it is no longer used.
    EXPECT_FALSE(mScene->RootProperty.IsConnectedSrcObject(lOther));
    EXPECT_TRUE(mScene->RootProperty.IsConnectedSrcObject(lOwn));

    // The scene's own evaluator goes with the scene; the other one is left alone.
    const bool& lOwnGone = Probe(lOwn);
    const bool& lOtherGone = Probe(lOther);
    // Destruction follows the connections and not the evaluator pointer, which is why the replaced
    // evaluator goes and the one in use stays.
    mScene->Destroy();
    mScene = nullptr;
    EXPECT_TRUE(lOwnGone);
    EXPECT_FALSE(lOtherGone);
}

TEST_F(EkzSceneTest, AnEvaluatorThatLeavesTheSceneIsForgottenBeforeItGoes)
{
    struct Case
    {
        const char* mName;
        // The lambdas capture nothing and so convert to a plain function pointer; all they need
        // comes in as arguments.
        void (*mRemove)(EkzManager*, EkzScene*, EkzAnimEvaluator*);
    };
    const Case lCases[] = {
        {"destroyed", [](EkzManager*, EkzScene*, EkzAnimEvaluator* pEvaluator) { pEvaluator->Destroy(); }},
        {"destroyed by class", [](EkzManager* pManager, EkzScene*, EkzAnimEvaluator*)
         { pManager->RemoveObjectsOfType(EkzAnimEvaluator::ClassId); }},
        {"disconnected, then destroyed",
         [](EkzManager*, EkzScene* pScene, EkzAnimEvaluator* pEvaluator)
         {
             pScene->RootProperty.DisconnectSrcObject(pEvaluator);
             pEvaluator->Destroy();
         }},
    };
    for (const Case& lCase : lCases)
    {
        SCOPED_TRACE(lCase.mName);
        EkzScene* lScene = EkzScene::Create(mManager, "scene");
        EkzNode* lNode = EkzNode::Create(lScene, "node");
        // Gives the evaluator a state for this node, so that it goes while holding something the
        // later write would want to flush.
        Evaluate(lNode);
        lCase.mRemove(mManager, lScene, lScene->GetAnimationEvaluator());
        // The pointer has to be dropped on disconnection as well as on destruction, otherwise the
        // write below would go to a freed object.
        EXPECT_EQ(lScene->GetAnimationEvaluator(), nullptr);
        // Writes find no evaluator to flush; evaluations fall back to the manager's.
        lNode->LclTranslation.Set(EkzDouble3(4.0, 5.0, 6.0));
        EXPECT_EQ(lNode->LclTranslation.GetAnimationEvaluator(), mManager->GetDefaultAnimationEvaluator());
        EXPECT_TRUE(lNode->LclTranslation.EvaluateValue() == EkzDouble3(4.0, 5.0, 6.0));
        lScene->Destroy(true);
    }
}

TEST_F(EkzSceneTest, NodesWrittenWhileTheSceneIsDestroyedNeverReachItsEvaluator)
{
    // The writers come after the evaluator among the sources, so they go after it, and before
    // the node they write.
    NodeWriter* lFirst = NodeWriter::Create(mScene);
    NodeWriter* lSecond = NodeWriter::Create(mScene);
    EkzNode* lNode = SceneNode("node");
    lFirst->mNode = lNode;
    lSecond->mNode = lNode;
    // Without a stored state the writes during destruction would have nothing to flush and the
    // test would show little.
    Evaluate(lNode);
    const bool& lEvaluatorGone = Probe(mScene->GetAnimationEvaluator());

    mScene->Destroy();
    mScene = nullptr;
    EXPECT_TRUE(lEvaluatorGone);
    // Both writers ran, so the node was still there when each of them wrote.
    EXPECT_EQ(NodeWriter::sWrites, 2);
}

TEST_F(EkzSceneTest, NodesWrittenWhileTheManagerGoesNeverReachAFreedEvaluator)
{
    // Flagged eSystem, the scene outlives the manager's Clear, which destroys its evaluator.
    mScene->SetObjectFlags(EkzObject::eSystem, true);
    NodeWriter* lWriter = NodeWriter::Create(mScene);
    EkzNode* lNode = SceneNode("node");
    lWriter->mNode = lNode;
    Evaluate(lNode);
    mManager->Clear();
    // The scene object is still there, but what it pointed to has been destroyed; each of these
    // pointers has to be null and not left dangling.
    EXPECT_EQ(mScene->GetAnimationEvaluator(), nullptr);
    EXPECT_EQ(mScene->GetRootNode(), nullptr);
    EXPECT_EQ(mScene->GetGlobalCameraSettings().GetCameraProducerFront(), nullptr);

    // What is left can still be cleared and destroyed.
    mScene->Clear();
    // Clear makes the parts that are missing, so even an emptied scene becomes usable again.
    EXPECT_NE(mScene->GetAnimationEvaluator(), nullptr);
    EXPECT_NE(mScene->GetRootNode(), nullptr);
    // Destroyed here, with the writer's case behind it, and nulled so that TearDown goes straight
    // to the block count.
    mManager->Destroy();
    mManager = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Clear.

TEST_F(EkzSceneTest, ClearKeepsTheRootNodeAndTheEvaluatorAndRebuildsEverythingElse)
{
    EkzNode* lRoot = mScene->GetRootNode();
    EkzAnimEvaluator* lEvaluator = mScene->GetAnimationEvaluator();
    EkzNode* lNode = SceneNode("node");
    EkzNode* lGrandChild = SceneNode("grandchild");
    lNode->AddChild(lGrandChild);
    EkzCamera* lCamera = EkzCamera::Create(mScene, "camera");
    lNode->SetNodeAttribute(lCamera);
    EkzObject* lOther = EkzObject::Create(mScene, "other");
    ASSERT_TRUE(mScene->CreateAnimStack("Take 001"));
    EkzTakeInfo lTake;
    lTake.mName = "Take 001";
    ASSERT_TRUE(mScene->SetTakeInfo(lTake));
    mScene->ActiveAnimStackName.Set(EkzString("Take 001"));
    // Reading the stack puts it in the cache, so Clear also has to forget a cached pointer to an
    // object it destroys.
    ASSERT_NE(mScene->GetCurrentAnimationStack(), nullptr);
    // The root node is written while the writer is cleared away.
    NodeWriter::Create(mScene)->mNode = lRoot;

    // Kept as a pointer, because the getter will return a different object after Clear.
    EkzGlobalSettings* lOldSettings = &mScene->GetGlobalSettings();
    lOldSettings->SetCustomFrameRate(12.0);
    mScene->GetGlobalLightSettings().SetFogEnable(true);
    EkzGlobalCameraSettings& lCameras = mScene->GetGlobalCameraSettings();
    EkzCamera* lFront = lCameras.GetCameraProducerFront();
    lFront->FieldOfView.Set(12.0);
    ASSERT_TRUE(lCameras.SetDefaultCamera("node"));

    // Everything that Clear has to destroy: nodes, their attribute, a plain object, the current
    // stack, the old settings and the document info.
    std::vector<EkzObject*> lDoomed = {lNode,
                                       lGrandChild,
                                       lCamera,
                                       lOther,
                                       mScene->GetCurrentAnimationStack(),
                                       lOldSettings,
                                       mScene->GetDocumentInfo()};
    // References cannot be stored in a vector, so it holds the addresses of the flags, which stay
    // valid while Probe adds more.
    std::vector<const bool*> lGone;
    for (EkzObject* lObject : lDoomed)
        lGone.push_back(&Probe(lObject));
    const bool& lRootGone = Probe(lRoot);
    const bool& lEvaluatorGone = Probe(lEvaluator);
    // Gives the evaluator something to lose, so that the last check can see the reset in the block
    // count.
    Evaluate(lRoot);
    const int lBeforeClear = Live();

    mScene->Clear();
    for (size_t i = 0; i < lDoomed.size(); ++i)
        EXPECT_TRUE(*lGone[i]) << i;
    EXPECT_FALSE(lRootGone);
    EXPECT_FALSE(lEvaluatorGone);
    // One write means that the writer was cleared away while the root node was alive.
    EXPECT_EQ(NodeWriter::sWrites, 1);
    EXPECT_EQ(mScene->GetRootNode(), lRoot);
    EXPECT_EQ(mScene->GetAnimationEvaluator(), lEvaluator);
    EXPECT_EQ(lRoot->GetChildCount(), 0);
    EXPECT_EQ(mScene->RootProperty.GetSrcObjectCount(), 3);
    EXPECT_TRUE(mScene->RootProperty.IsConnectedSrcObject(lRoot));
    EXPECT_TRUE(mScene->RootProperty.IsConnectedSrcObject(lEvaluator));
    EXPECT_EQ(SourceCount<EkzGlobalSettings>(mScene), 1);
    // Compared with a newly made settings object and not with a number, so the test holds whatever
    // the default rate is.
    EXPECT_EQ(mScene->GetGlobalSettings().GetCustomFrameRate(),
              EkzGlobalSettings::Create(mManager, "fresh")->GetCustomFrameRate());

    EXPECT_FALSE(mScene->GetGlobalLightSettings().GetFogEnable());
    EXPECT_STREQ(lCameras.GetDefaultCamera(), "Producer Perspective");
    // The camera settings are reset in place: the front camera is the same object, with its field
    // of view back from 12 to 40. Pointers to it stay valid across Clear, unlike those to the
    // global settings.
    EXPECT_EQ(lCameras.GetCameraProducerFront(), lFront);
    EXPECT_EQ(lFront->FieldOfView.Get(), 40.0);
    EXPECT_STREQ(mScene->ActiveAnimStackName.Get().Buffer(), "");
    EXPECT_EQ(mScene->GetTakeInfo("Take 001"), nullptr);
    // A new scene has a document info but a cleared one has none, so callers have to expect null
    // after Clear.
    EXPECT_EQ(mScene->GetDocumentInfo(), nullptr);
    EXPECT_EQ(mScene->GetCurrentAnimationStack(), nullptr);
    // The evaluator was reset: whatever it held is gone.
    EXPECT_LT(Live(), lBeforeClear);
}

TEST_F(EkzSceneTest, ClearAlsoResetsTheManagersEvaluatorOnlyWhenItExists)
{
    // Clearing must not create the manager's evaluator merely to reset it.
    mScene->Clear();
    EXPECT_FALSE(mManager->HasDefaultAnimationEvaluator());

    // A node outside any scene evaluates through the manager's evaluator, which comes into being
    // here.
    EkzNode* lLoose = EkzNode::Create(mManager, "loose");
    Evaluate(lLoose);
    ASSERT_TRUE(mManager->HasDefaultAnimationEvaluator());
    const int lWith = Live();
    mScene->Clear();
    // The loose node is not touched by Clear, so the drop comes from the state the manager's
    // evaluator held for it.
    EXPECT_LT(Live(), lWith);
}

TEST_F(EkzSceneTest, ClearReplacesARootNodeOrAnEvaluatorThatWasDestroyed)
{
    mScene->GetRootNode()->Destroy();
    mScene->GetAnimationEvaluator()->Destroy();
    // The scene drops both pointers at once and replaces neither by itself; that is left to Clear.
    EXPECT_EQ(mScene->GetRootNode(), nullptr);
    EXPECT_EQ(mScene->GetAnimationEvaluator(), nullptr);

    mScene->Clear();
    ASSERT_NE(mScene->GetRootNode(), nullptr);
    EXPECT_STREQ(mScene->GetRootNode()->GetName(), "RootNode");
    ASSERT_NE(mScene->GetAnimationEvaluator(), nullptr);
    EXPECT_STREQ(mScene->GetAnimationEvaluator()->GetName(), "EkzSdkSceneEvaluator");
    EXPECT_EQ(mScene->RootProperty.GetSrcObjectCount(), 3);
}

TEST_F(EkzSceneTest, ClearSurvivesARootNodeAndAnEvaluatorTakenAlongByAnotherObject)
{
    // A collection holding both as members takes them with it when destroyed recursively.
    EkzCollection* lHolder = EkzCollection::Create(mScene, "holder");
    lHolder->AddMember(mScene->GetRootNode());
    lHolder->AddMember(mScene->GetAnimationEvaluator());
    Evaluate(mScene->GetRootNode());

    // The holder is one of the objects cleared away and can take the two kept ones along. Clear
    // therefore has to look again at what survived before it relies on them.
    mScene->Clear();
    ASSERT_NE(mScene->GetRootNode(), nullptr);
    ASSERT_NE(mScene->GetAnimationEvaluator(), nullptr);
    EXPECT_EQ(mScene->RootProperty.GetSrcObjectCount(), 3);
    // A write flushes the scene's evaluator, so a pointer left over from before Clear would be
    // used here.
    mScene->GetRootNode()->LclTranslation.Set(EkzDouble3(1.0, 1.0, 1.0));
}

// ---------------------------------------------------------------------------------------------
// Copies and time-warp sets.

TEST_F(EkzSceneTest, TimeWarpSetsAreFoundByNameWithoutRegardToCase)
{
    EkzMultiMap* lFirst = mScene->AddTakeTimeWarpSet("Take 001");
    ASSERT_NE(lFirst, nullptr);
    EXPECT_EQ(lFirst->GetCount(), 0);
    // A content of its own, so this set is not confused with another empty one.
    lFirst->Add(1, 2);
    EkzMultiMap* lSecond = mScene->AddTakeTimeWarpSet("Take 002");
    EXPECT_NE(lSecond, lFirst);
    EXPECT_EQ(mScene->GetTakeTimeWarpSet("take 001"), lFirst);
    EXPECT_EQ(mScene->GetTakeTimeWarpSet("TAKE 002"), lSecond);
    EXPECT_EQ(mScene->GetTakeTimeWarpSet("Take 003"), nullptr);
    EXPECT_EQ(mScene->GetTakeTimeWarpSet(nullptr), nullptr);
    // Adding never looks for the name: both sets stay, one of them is found.
    EkzMultiMap* lAgain = mScene->AddTakeTimeWarpSet("Take 001");
    EkzMultiMap* lFound = mScene->GetTakeTimeWarpSet("Take 001");
    // Which of two sets with the same name is found is left open, so callers should not add a name
    // twice.
    EXPECT_TRUE(lFound == lFirst || lFound == lAgain);
}

TEST_F(EkzSceneTest, CopyingASceneSharesItsTimeWarpSetsAndReleasesTheOldOnes)
{
    EkzScene* lA = EkzScene::Create(mManager, "a");
    EkzMultiMap* lTake1 = lA->AddTakeTimeWarpSet("Take1");
    lTake1->Add(10, 20);
    EkzMultiMap* lTake2 = lA->AddTakeTimeWarpSet("Take2");
    lA->GetGlobalLightSettings().SetShadowIntensity(12.0);
    lA->GetGlobalCameraSettings().SetDefaultViewingMode(EkzGlobalCameraSettings::eXRay);
    lA->GetGlobalSettings().SetTimeMode(EkzTime::eCustom);
    lA->GetGlobalSettings().SetCustomFrameRate(50.0);
    lA->ActiveAnimStackName.Set(EkzString("Take2"));

    EkzScene* lB = EkzScene::Create(mManager, "b");
    // The set Old has to be released by Copy. Its lookup fails below, and the block count in
    // TearDown would show if it had merely been forgotten.
    lB->AddTakeTimeWarpSet("Old")->Add(1, 1);
    EXPECT_EQ(&lB->Copy(*lA), lB);
    EXPECT_EQ(lB->GetTakeTimeWarpSet("Old"), nullptr);
    // Equal pointers mean that both scenes use one set and no duplicate was made, so an entry
    // added through either scene shows in both.
    EXPECT_EQ(lB->GetTakeTimeWarpSet("take1"), lTake1);
    EXPECT_EQ(lB->GetTakeTimeWarpSet("Take2"), lTake2);
    EXPECT_EQ(lB->GetGlobalLightSettings().GetShadowIntensity(), 12.0);
    EXPECT_EQ(lB->GetGlobalCameraSettings().GetDefaultViewingMode(), EkzGlobalCameraSettings::eXRay);
    EXPECT_EQ(lB->GetGlobalSettings().GetCustomFrameRate(), 50.0);
    EXPECT_STREQ(lB->ActiveAnimStackName.Get().Buffer(), "Take2");
    // The fixed content stays the scene's own.
    EXPECT_NE(lB->GetRootNode(), lA->GetRootNode());
    EXPECT_EQ(lB->RootProperty.GetSrcObjectCount(), 3);

    // Copying again shares the same sets once more; the sets outlive the scene they came from.
    lB->Copy(*lA);
    // lB has taken the same sets twice by now. Had the second copy released them without holding
    // them again, they would be freed here; one hold too many would keep them alive past the
    // manager.
    lA->Destroy();
    ASSERT_EQ(lB->GetTakeTimeWarpSet("Take1"), lTake1);
    EXPECT_EQ(lTake1->Get(10), 20u);
    lTake1->Add(30, 40);
    // One entry came from lA and one was added after lA had gone, which shows that the set is
    // still usable.
    EXPECT_EQ(lB->GetTakeTimeWarpSet("Take1")->GetCount(), 2);
}

TEST_F(EkzSceneTest, CopyFromAnythingButAnotherSceneChangesNothing)
{
    mScene->AddTakeTimeWarpSet("Take1");
    mScene->GetGlobalLightSettings().SetFogEnable(true);
    EkzDocument* lDocument = EkzDocument::Create(mManager, "document");
    EXPECT_EQ(&mScene->Copy(*lDocument), mScene);
    // Copy releases the old sets of its target, so copying a scene onto itself has to return
    // before that or Take1 would be lost.
    EXPECT_EQ(&mScene->Copy(*mScene), mScene);
    EXPECT_NE(mScene->GetTakeTimeWarpSet("Take1"), nullptr);
    EXPECT_TRUE(mScene->GetGlobalLightSettings().GetFogEnable());
    EXPECT_STREQ(mScene->GetName(), "scene");
}

// ---------------------------------------------------------------------------------------------
// Destruction.

TEST_F(EkzSceneTest, TheSceneTakesItsThumbnailAlongUnlessAnotherDocumentShowsIt)
{
    // Made in the manager and only referred to by the document info, so the thumbnail is not one
    // of the scene's sources.
    EkzThumbnail* lOwn = EkzThumbnail::Create(mManager, "own");
    mScene->GetDocumentInfo()->SetSceneThumbnail(lOwn);
    const bool& lOwnGone = Probe(lOwn);

    EkzScene* lSharing = EkzScene::Create(mManager, "sharing");
    EkzDocument* lOther = EkzDocument::Create(mManager, "other");
    EkzThumbnail* lShared = EkzThumbnail::Create(mManager, "shared");
    lSharing->GetDocumentInfo()->SetSceneThumbnail(lShared);
    lOther->GetDocumentInfo()->SetSceneThumbnail(lShared);
    const bool& lSharedGone = Probe(lShared);

    mScene->Destroy();
    mScene = nullptr;
    // lOther still shows the shared thumbnail, so it must survive this scene; lOwn had no other
    // user and went with mScene.
    lSharing->Destroy();
    EXPECT_TRUE(lOwnGone);
    EXPECT_FALSE(lSharedGone);
    EXPECT_EQ(lOther->GetDocumentInfo()->GetSceneThumbnail(), lShared);
}

namespace
{
// Clearing a scene and emptying a list of source objects take what the list of source objects
// shows, also a source whose class changed since that list was first read.
TEST_F(EkzSceneTest, ClearingTakesEverySourceTheObjectListingShows)
{
    // A class id made here and not registered with the manager, so the test has to destroy it
    // itself.
    EkzClassId lLoose("LooseClass", EkzClassId());
    struct Case
    {
        const char* mName;
        // True clears the fixture's scene; false disconnects the sources of a plain object.
        bool mScene;
    };
    for (const Case& lCase : {Case{"the scene's clearing", true}, Case{"emptying the source objects", false}})
    {
        SCOPED_TRACE(lCase.mName);
        // The scene case comes first, so the holder of the second case is created in a scene that
        // has already been cleared.
        EkzObject* lHolder = lCase.mScene ? static_cast<EkzObject*>(mScene) : EkzObject::Create(mScene, "holder");
        EkzObject* lSource = EkzObject::Create(mScene, "source");
        if (!lCase.mScene)
        {
            // In the other case the scene is the container and has connected the source already.
            ASSERT_TRUE(lHolder->RootProperty.ConnectSrcObject(lSource));
        }
        const EkzProperty& lRoot = lHolder->RootProperty;
        // Reads the list before the class changes, so that anything remembered from this first
        // reading is out of date when the sources are taken.
        ASSERT_EQ(lRoot.GetSrcObject(lRoot.GetSrcObjectCount() - 1), lSource);
        lSource->SetRuntimeClassId(lLoose);
        ASSERT_EQ(lRoot.GetSrcObject(lRoot.GetSrcObjectCount() - 1), lSource);
        const bool& lGone = Probe(lSource);
        if (lCase.mScene)
            mScene->Clear();
        else
            lHolder->RootProperty.DisconnectAllSrcObject();
        // Clear destroys the source, while emptying the list only disconnects it, so the second
        // case looks at the connection.
        EXPECT_TRUE(lCase.mScene ? lGone : !lRoot.IsConnectedSrcObject(lSource));
        if (!lGone)
            lSource->SetRuntimeClassId(EkzClassId());
    }
    // The manager goes first and takes the remaining objects along, so none is left that could use
    // the class id destroyed below.
    mManager->Destroy();
    mManager = nullptr;
    lLoose.Destroy();
}
} // namespace
