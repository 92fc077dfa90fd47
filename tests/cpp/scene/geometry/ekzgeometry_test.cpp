/*
 * Checks what a geometry does with its deformers, its pivot and its document. Deformers are
 * attached, looked up, removed, copied and cloned, and the tests follow whether they live on, die
 * or are replaced. MakeSkin and MakeBlendShape supply loose deformers, and Watch reports a
 * destruction through a bool owned by the test. That bool has to outlive the watched object, which
 * matters for the order of the closing steps in a test. The last tests attach geometries to
 * documents and to many nodes of one scene.
 */
#include "ekzsdk/scene/ekzdocument.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekzblendshape.h"
#include "ekzsdk/scene/geometry/ekzgeometry.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/ekzskin.h"
#include "ekzsdk/utils/ekzclonemanager.h"

#include "ekzsdk/core/arch/ekznew.h"

#include "core/destructionprobe.h"
#include "scene/geometry/nodetesthelpers.h"

using EkzGeometryTest = NodeTestBase;

namespace
{
// The skin belongs to the manager and is not attached to a geometry yet. The cast is needed
// because creation by class id returns the general object type.
EkzSkin* MakeSkin(EkzManager* pManager, const char* pName)
{
    return static_cast<EkzSkin*>(pManager->CreateNewObjectFromClassId(EkzSkin::ClassId, pName));
}

EkzBlendShape* MakeBlendShape(EkzManager* pManager, const char* pName)
{
    return static_cast<EkzBlendShape*>(pManager->CreateNewObjectFromClassId(EkzBlendShape::ClassId, pName));
}

// The flag turns true when the object is destroyed.
void Watch(EkzObject* pObject, bool* pGone)
{
    // The listener keeps the pointer and writes through it when the object is destroyed, so pGone
    // must still be valid then.
    pObject->AddListener(*EkzNew<DestructionProbe>(pGone));
}

// Translation(2.0) moves by 2 along X and leaves the other axes at 0, which is enough to tell one
// pivot from another.
EkzAMatrix Translation(double pX)
{
    EkzAMatrix lMatrix;
    lMatrix.SetT(EkzVector4(pX, 0.0, 0.0));
    return lMatrix;
}
} // namespace

TEST_F(EkzGeometryTest, DeformersAreFoundByPositionAndByKind)
{
    EkzGeometry* lGeometry = EkzGeometry::Create(mManager, "g");
    ASSERT_NE(lGeometry, nullptr);
    EXPECT_EQ(lGeometry->GetAttributeType(), EkzNodeAttribute::eUnknown);
    EkzSkin* lSkin = MakeSkin(mManager, "skin");
    EkzBlendShape* lBlend = MakeBlendShape(mManager, "blend");
    // Null returns -1 and takes no position, so the skin after it still gets 0.
    EXPECT_EQ(lGeometry->AddDeformer(nullptr), -1);
    EXPECT_EQ(lGeometry->AddDeformer(lSkin), 0);
    EXPECT_EQ(lGeometry->AddDeformer(lBlend), 1);
    EXPECT_EQ(lGeometry->AddDeformer(EkzDeformer::Create(mManager, "plain")), 2);

    EXPECT_EQ(lGeometry->GetDeformerCount(), 3);
    // As a filter, eUnknown means any kind: it counts all three deformers, not just the plain one.
    EXPECT_EQ(lGeometry->GetDeformerCount(EkzDeformer::eUnknown), 3);
    EXPECT_EQ(lGeometry->GetDeformerCount(EkzDeformer::eBlendShape), 1);
    EXPECT_EQ(lGeometry->GetDeformerCount(EkzDeformer::eVertexCache), 0);

    // Starts as a failure, so the success below must have been written by the call.
    EkzStatus lStatus(EkzStatus::eFailure);
    // With a kind given, the index counts within that kind: the blend shape is at position 1
    // overall but is number 0 among the blend shapes. With eUnknown, as below, the index is the
    // overall position.
    EXPECT_EQ(lGeometry->GetDeformer(0, EkzDeformer::eBlendShape, &lStatus), lBlend);
    EXPECT_EQ(lStatus.GetCode(), EkzStatus::eSuccess);
    EXPECT_EQ(lGeometry->GetDeformer(1, EkzDeformer::eUnknown), lBlend);

    struct Miss
    {
        int mIndex;
        EkzDeformer::EDeformerType mType;
        EkzStatus::EStatusCode mCode;
    };
    // With a kind given, a miss reports eFailure even for index -1. Without one it reports
    // eIndexOutOfRange; index 3 is the first past the end of three deformers.
    const Miss lMisses[] = {{1, EkzDeformer::eSkin, EkzStatus::eFailure},
                            {-1, EkzDeformer::eSkin, EkzStatus::eFailure},
                            {-1, EkzDeformer::eUnknown, EkzStatus::eIndexOutOfRange},
                            {3, EkzDeformer::eUnknown, EkzStatus::eIndexOutOfRange}};
    for (const Miss& lMiss : lMisses)
    {
        // Cleared so that a code left over from the previous row cannot pass for this one.
        lStatus.Clear();
        EXPECT_EQ(lGeometry->GetDeformer(lMiss.mIndex, lMiss.mType, &lStatus), nullptr) << lMiss.mIndex;
        EXPECT_EQ(lStatus.GetCode(), lMiss.mCode) << lMiss.mIndex;
    }
    lGeometry->GetDeformer(1, EkzDeformer::eSkin, &lStatus);
    EXPECT_STREQ(lStatus.GetErrorString(), "Cannot retrieve deformer");
}

TEST_F(EkzGeometryTest, RemovedDeformerIsDisconnectedButAlive)
{
    EkzGeometry* lGeometry = EkzGeometry::Create(mManager, "g");
    EkzSkin* lSkin = MakeSkin(mManager, "skin");
    EkzBlendShape* lBlend = MakeBlendShape(mManager, "blend");
    lGeometry->AddDeformer(lSkin);
    lGeometry->AddDeformer(lBlend);

    EkzStatus lStatus;
    // There are two deformers, so 2 is the first index past the end. Nothing is removed.
    EXPECT_EQ(lGeometry->RemoveDeformer(2, &lStatus), nullptr);
    EXPECT_EQ(lStatus.GetCode(), EkzStatus::eIndexOutOfRange);
    EXPECT_EQ(lGeometry->RemoveDeformer(0, &lStatus), lSkin);
    EXPECT_EQ(lStatus.GetCode(), EkzStatus::eSuccess);
    EXPECT_EQ(lGeometry->GetDeformerCount(), 1);
    // The remaining deformer moves down from position 1 to 0, so positions remembered from before
    // a removal no longer hold.
    EXPECT_EQ(lGeometry->GetDeformer(0), lBlend);
    EXPECT_EQ(lSkin->RootProperty.GetDstObjectCount(), 0);

    // The remaining deformer dies with the geometry; the removed one does not.
    bool lBlendGone = false;
    bool lSkinGone = false;
    Watch(lBlend, &lBlendGone);
    Watch(lSkin, &lSkinGone);
    lGeometry->Destroy();
    EXPECT_TRUE(lBlendGone);
    EXPECT_FALSE(lSkinGone);
    // Before the flag goes out of scope.
    lSkin->Destroy();
    EXPECT_TRUE(lSkinGone);
}

TEST_F(EkzGeometryTest, PivotIsIdentityUntilSetAndCopiedOnlyWhenItMatters)
{
    EkzGeometry* lPlain = EkzGeometry::Create(mManager, "plain");
    EkzGeometry* lOther = EkzGeometry::Create(mManager, "other");
    EkzGeometry* lPivoted = EkzGeometry::Create(mManager, "pivoted");
    const EkzAMatrix lIdentity;
    // Filled with a shift of 9 first, so the identity can come back only if the getter writes it.
    EkzAMatrix lRead = Translation(9.0);
    EXPECT_EQ(lPlain->GetPivot(lRead), lIdentity);

    EkzAMatrix lShift = Translation(2.0);
    lPivoted->SetPivot(lShift);
    EXPECT_EQ(lPivoted->GetPivot(lRead), lShift);

    // No pivot onto no pivot stays none; a pivot copied over an existing one replaces it.
    lOther->CopyPivot(lPlain);
    EXPECT_EQ(lOther->GetPivot(lRead), lIdentity);
    lOther->CopyPivot(lPivoted);
    EXPECT_EQ(lOther->GetPivot(lRead), lShift);
    // A source without a pivot clears the target's: the shift of 2 goes back to the identity.
    lPivoted->CopyPivot(lPlain);
    EXPECT_EQ(lPivoted->GetPivot(lRead), lIdentity);
    // A null source is accepted. The pivot was already the identity and stays so.
    lPivoted->CopyPivot(nullptr);
    EXPECT_EQ(lPivoted->GetPivot(lRead), lIdentity);
}

TEST_F(EkzGeometryTest, CopyReplacesDeformersWithClonesAndCopiesThePivot)
{
    EkzMesh* lSource = EkzMesh::Create(mManager, "source");
    EkzMesh* lTarget = EkzMesh::Create(mManager, "target");
    EkzSkin* lSkin = MakeSkin(mManager, "skin");
    lSource->AddDeformer(lSkin);
    EkzAMatrix lShift = Translation(3.0);
    lSource->SetPivot(lShift);
    EkzBlendShape* lOld = MakeBlendShape(mManager, "old");
    lTarget->AddDeformer(lOld);

    bool lOldGone = false;
    // Watched before the copy, because the copy is what destroys the old deformer.
    Watch(lOld, &lOldGone);
    lTarget->Copy(*lSource);
    // The target's former deformer is destroyed, not just disconnected, so pointers to it must not
    // be used after a copy.
    EXPECT_TRUE(lOldGone);
    ASSERT_EQ(lTarget->GetDeformerCount(), 1);
    EkzDeformer* lCopied = lTarget->GetDeformer(0);
    // The target gets a skin of its own, while the source still holds the original one at position
    // 0.
    EXPECT_NE(lCopied, lSkin);
    EXPECT_TRUE(lCopied->Is<EkzSkin>());
    EXPECT_EQ(lSource->GetDeformer(0), lSkin);
    EkzAMatrix lRead;
    EXPECT_EQ(lTarget->GetPivot(lRead), lShift);

    // Another class, or itself: nothing changes.
    EkzGeometry* lGeometry = EkzGeometry::Create(mManager, "g");
    // The source is a mesh and the target a plain geometry, so the classes differ and no deformer
    // is taken over.
    lGeometry->Copy(*lSource);
    EXPECT_EQ(lGeometry->GetDeformerCount(), 0);
    // Copying normally destroys the target's deformers first. Onto itself that would destroy the
    // ones to be cloned, so the same pointer has to be there afterwards.
    lTarget->Copy(*lTarget);
    EXPECT_EQ(lTarget->GetDeformer(0), lCopied);
}

TEST_F(EkzGeometryTest, DeepCloneClonesEachDeformerOnceAndRecordsIt)
{
    EkzDocument* lDocument = EkzDocument::Create(mManager, "doc");
    EkzMesh* lSource = EkzMesh::Create(mManager, "source");
    EkzSkin* lSkin = MakeSkin(mManager, "skin");
    lSource->AddDeformer(lSkin);

    EkzCloneManager::CloneSet lSet;
    EkzObject* lObject = lSource->Clone(EkzObject::eDeepClone, lDocument, &lSet);
    ASSERT_NE(lObject, nullptr);
    ASSERT_TRUE(lObject->Is<EkzMesh>());
    EkzMesh* lClone = static_cast<EkzMesh*>(lObject);
    EXPECT_STREQ(lClone->GetName(), "source");
    // The flag must not be left on the finished clone.
    EXPECT_FALSE(lClone->GetObjectFlags(EkzObject::eCopyCalledByClone));
    ASSERT_EQ(lClone->GetDeformerCount(), 1);
    EkzDeformer* lSkinClone = lClone->GetDeformer(0);
    EXPECT_NE(lSkinClone, lSkin);
    EXPECT_TRUE(lSkinClone->Is<EkzSkin>());

    // The set is keyed by the original object, and the record leads from there to its clone.
    const auto* lRecord = lSet.Find(lSkin);
    ASSERT_NE(lRecord, nullptr);
    const EkzCloneManager::CloneSetElement& lElement = lRecord->GetValue();
    EXPECT_EQ(lElement.mClone, lSkinClone);
    EXPECT_EQ(lElement.mSourcePolicy, EkzCloneManager::sConnectToClone);
    EXPECT_EQ(lElement.mExternalDestinationPolicy, EkzCloneManager::sConnectToOriginal);
    EXPECT_EQ(lElement.mCloneType, EkzObject::eDeepClone);
    // Cloning the mesh this way records the deformer but not the mesh itself, so the set holds one
    // entry.
    EXPECT_EQ(lSet.GetSize(), 1);

    // A record already present is kept.
    EkzObject* lSecond = lSource->Clone(EkzObject::eDeepClone, nullptr, &lSet);
    ASSERT_NE(lSecond, nullptr);
    // The second mesh was cloned with the same set, yet the record still names the skin clone of
    // the first.
    EXPECT_EQ(lSet.Find(lSkin)->GetValue().mClone, lSkinClone);

    // Without a set, the deformers are cloned all the same.
    EkzMesh* lThird = static_cast<EkzMesh*>(lSource->Clone(EkzObject::eDeepClone, nullptr, nullptr));
    EXPECT_EQ(lThird->GetDeformerCount(), 1);
}

TEST_F(EkzGeometryTest, GeometryIsNotMovedBetweenDocuments)
{
    EkzDocument* lFirst = EkzDocument::Create(mManager, "first");
    EkzDocument* lSecond = EkzDocument::Create(mManager, "second");
    EkzGeometry* lGeometry = EkzGeometry::Create(lFirst, "g");
    ASSERT_NE(lGeometry, nullptr);
    EXPECT_EQ(lGeometry->GetDocument(), lFirst);
    // The call has no effect: a geometry that already has a document does not go to another one.
    lGeometry->SetDocument(lSecond);
    EXPECT_EQ(lGeometry->GetDocument(), lFirst);
    EXPECT_EQ(EkzGeometry::Create(static_cast<EkzObject*>(nullptr), "g"), nullptr);
    EXPECT_EQ(EkzGeometry::Create(static_cast<EkzManager*>(nullptr), "g"), nullptr);
}

TEST_F(EkzGeometryTest, AGeometryInstancedByManyNodesJoinsOnceAndKeepsItsDocument)
{
    // Enough nodes that the geometry's links are past a short list.
    const int kNodes = 40;
    EkzScene* lScene = EkzScene::Create(mManager, "scene");
    EkzDocument* lOther = EkzDocument::Create(mManager, "other");
    // A loose geometry joins the scene of its nodes, one already in the scene stays, and one in
    // another document stays there although the nodes are in the scene.
    const struct
    {
        EkzDocument* mStart;
        EkzDocument* mEnd;
    } kCases[] = {{nullptr, lScene}, {lScene, lScene}, {lOther, lOther}};
    for (const auto& lCase : kCases)
    {
        EkzMesh* lMesh = lCase.mStart ? EkzMesh::Create(lCase.mStart, "mesh") : EkzMesh::Create(mManager, "mesh");
        EkzSkin* lSkin = MakeSkin(mManager, "skin");
        ASSERT_EQ(lMesh->AddDeformer(lSkin), 0);
        // Counted after AddDeformer: in the case where the mesh starts in the scene, the skin has
        // joined by then and must not show up as growth.
        const int lMembers = lScene->GetMemberCount();
        for (int i = 0; i < kNodes; ++i)
        {
            EkzNode* lNode = EkzNode::Create(lScene, "node");
            lScene->GetRootNode()->AddChild(lNode);
            ASSERT_TRUE(lNode->AddNodeAttribute(lMesh)) << i;
            ASSERT_EQ(lMesh->GetDocument(), lCase.mEnd) << i;
        }
        EXPECT_EQ(lMesh->GetNodeCount(), kNodes);
        // The deformer is where the geometry is: a loose one joined with it on the first attach.
        EXPECT_EQ(lSkin->GetDocument(), lCase.mEnd);
        // For the loose mesh the scene grows by 40 nodes plus the mesh and its skin, 42 in all. In
        // the other two cases it grows by the 40 nodes alone. Joining again on later attaches
        // would make the number larger.
        EXPECT_EQ(lScene->GetMemberCount(), lMembers + kNodes + (lCase.mStart ? 0 : 2));
        // Leaving the document still works on a geometry with many links.
        lMesh->SetDocument(nullptr);
        // Leaving for no document is allowed, unlike a move straight from one document to another.
        EXPECT_EQ(lMesh->GetDocument(), nullptr);
    }
}
