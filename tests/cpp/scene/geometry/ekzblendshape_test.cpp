/*
 * Checks the chain from shape to channel to blend shape to mesh, and the list of full weights that
 * a channel keeps beside its target shapes. Links are made and cut from both ends, and after each
 * step the tests compare the weights with the targets, since the two lists must stay in step. The
 * last two tests cover plain copies and deep clones, which treat the link to a channel
 * differently. The clone set passed to a clone call records which new object stands for which
 * source object.
 */
#include "ekzsdk/scene/geometry/ekzblendshape.h"
#include "ekzsdk/scene/geometry/ekzblendshapechannel.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/ekzshape.h"
#include "ekzsdk/utils/ekzclonemanager.h"

#include "scene/geometry/nodetesthelpers.h"

class EkzBlendShapeTest : public NodeTestBase
{
protected:
    EkzShape* Shape(const char* pName) { return EkzShape::Create(mManager, pName); }
    EkzBlendShapeChannel* Channel(const char* pName) { return EkzBlendShapeChannel::Create(mManager, pName); }

    // Copies the weights into a vector, so a whole list can be compared at once and a later change
    // to the channel does not alter the result. A null pointer, which the channel returns when it
    // has no weights, becomes an empty vector.
    static std::vector<double> Weights(const EkzBlendShapeChannel& pChannel)
    {
        const double* lWeights = pChannel.GetTargetShapeFullWeights();
        return lWeights ? std::vector<double>(lWeights, lWeights + pChannel.GetFullWeightsCount())
                        : std::vector<double>();
    }
};

TEST_F(EkzBlendShapeTest, NewObjectsAnswerTheirKindsAndEmptyState)
{
    EkzBlendShape* lBlendShape = EkzBlendShape::Create(mManager, "bs");
    EkzBlendShapeChannel* lChannel = Channel("ch");
    EkzShape* lShape = Shape("s");
    EXPECT_EQ(lBlendShape->GetDeformerType(), EkzDeformer::eBlendShape);
    EXPECT_STREQ(lBlendShape->GetTypeFlags().GetStringAt(0), "Deformer");
    EXPECT_EQ(lBlendShape->GetTypeFlags().GetCount(), 1);
    EXPECT_EQ(lChannel->GetSubDeformerType(), EkzSubDeformer::eBlendShapeChannel);
    EXPECT_STREQ(lChannel->GetTypeFlags().GetStringAt(0), "SubDeformer");
    EXPECT_EQ(lChannel->DeformPercent.Get(), 0.0);
    EXPECT_TRUE(lChannel->DeformPercent.GetFlag(EkzPropertyFlags::eAnimatable));
    EXPECT_EQ(lChannel->GetTargetShapeCount(), 0);
    // With no weights the pointer itself is null, so callers must test it before reading.
    EXPECT_EQ(lChannel->GetTargetShapeFullWeights(), nullptr);
    EXPECT_STREQ(lShape->GetTypeFlags().GetStringAt(0), "Shape");
    EXPECT_EQ(lShape->GetAttributeType(), EkzNodeAttribute::eShape);
    EXPECT_TRUE(lShape->IsLegacyStyle());
    // A new shape starts in legacy style and therefore not in absolute mode; the two answers are
    // tied together, as ShapeFlagsIndicesAndReset shows.
    EXPECT_FALSE(lShape->IsAbsoluteMode());
    EXPECT_EQ(lShape->GetControlPointIndices(), nullptr);
    EXPECT_EQ(lShape->GetBaseGeometry(), nullptr);
}

TEST_F(EkzBlendShapeTest, FullWeightsStayPairedWithTheirTargets)
{
    EkzBlendShapeChannel* lChannel = Channel("ch");
    EkzShape* lA = Shape("a");
    EkzShape* lB = Shape("b");
    EkzShape* lC = Shape("c");
    // A refused target must not leave its weight of 50 behind, or later weights would sit one
    // place off from their shapes.
    EXPECT_FALSE(lChannel->AddTargetShape(nullptr, 50.0));
    EXPECT_EQ(lChannel->GetTargetShapeFullWeights(), nullptr);
    EXPECT_TRUE(lChannel->AddTargetShape(lA, 30.0));
    EXPECT_TRUE(lChannel->AddTargetShape(lB, 60.0));
    // Without a weight argument a target gets 100.
    EXPECT_TRUE(lChannel->AddTargetShape(lC));
    EXPECT_EQ(Weights(*lChannel), (std::vector<double>{30.0, 60.0, 100.0}));
    EXPECT_EQ(lChannel->GetTargetShapeIndex(lB), 1);
    EXPECT_EQ(lChannel->GetTargetShapeIndex(Shape("other")), -1);

    // Removes the middle target on purpose: its 60 has to go while 30 and 100 stay with their
    // shapes. Dropping the last weight instead would leave 30 and 60.
    EXPECT_EQ(lChannel->RemoveTargetShape(lB), lB);
    EXPECT_EQ(Weights(*lChannel), (std::vector<double>{30.0, 100.0}));
    // A shape that is no longer a target gives null, and the weights are not shortened a second
    // time.
    EXPECT_EQ(lChannel->RemoveTargetShape(lB), nullptr);
    EXPECT_EQ(Weights(*lChannel), (std::vector<double>{30.0, 100.0}));

    // From the shape's side: detaching takes the weight, attaching gives 100.
    EXPECT_TRUE(lA->SetBlendShapeChannel(nullptr));
    EXPECT_EQ(Weights(*lChannel), (std::vector<double>{100.0}));
    EXPECT_TRUE(lB->SetBlendShapeChannel(lChannel));
    // The shape returns at the end of the list, behind lC, and not at its former place. Its old
    // weight of 60 is forgotten.
    EXPECT_EQ(lChannel->GetTargetShape(1), lB);
    EXPECT_EQ(Weights(*lChannel), (std::vector<double>{100.0, 100.0}));
    // Attaching to the channel it already belongs to succeeds without adding a second entry.
    EXPECT_TRUE(lB->SetBlendShapeChannel(lChannel));
    EXPECT_EQ(lChannel->GetTargetShapeCount(), 2);
}

TEST_F(EkzBlendShapeTest, SetFullWeightsCountResizesWithoutLeavingTargetsUnweighted)
{
    EkzBlendShapeChannel* lChannel = Channel("ch");
    // Weights may outnumber targets: with no target at all, five places are made and filled with
    // 0.
    lChannel->SetFullWeightsCount(5);
    EXPECT_EQ(Weights(*lChannel), std::vector<double>(5, 0.0));
    EXPECT_EQ(lChannel->GetTargetShapeCount(), 0);
    // A negative count is ignored and the five weights stay.
    lChannel->SetFullWeightsCount(-1);
    EXPECT_EQ(lChannel->GetFullWeightsCount(), 5);
    lChannel->SetFullWeightsCount(0);
    EXPECT_EQ(lChannel->GetTargetShapeFullWeights(), nullptr);

    lChannel->AddTargetShape(Shape("a"), 40.0);
    lChannel->AddTargetShape(Shape("b"), 80.0);
    // Throws away 40 and 80, but the two targets remain. Their places are filled with the default
    // of 100, so the count never reads as less than the number of targets.
    lChannel->SetFullWeightsCount(0);
    // Two targets are read through the pointer: both must be there.
    EXPECT_EQ(Weights(*lChannel), (std::vector<double>{100.0, 100.0}));

    // What is held does not depend on whether it was read between two counts.
    for (const bool lRead : {false, true})
    {
        // Names the value of lRead in a failure message, since both rounds run the same checks.
        SCOPED_TRACE(lRead);
        lChannel->SetFullWeightsCount(0);
        if (lRead)
            Weights(*lChannel);
        // Growing from 0 to 3 with two targets gives 100 for each target and 0 for the place that
        // has none. The result must be the same whether or not the weights were read while the
        // count was 0.
        lChannel->SetFullWeightsCount(3);
        EXPECT_EQ(Weights(*lChannel), (std::vector<double>{100.0, 100.0, 0.0}));
    }
}

TEST_F(EkzBlendShapeTest, ResetDetachesWithoutDestroying)
{
    EkzBlendShapeChannel* lChannel = Channel("ch");
    // Several shapes are used because a loop that detaches entries while walking the shrinking
    // list could skip some; with a single shape that would go unnoticed.
    EkzShape* lShapes[3] = {Shape("a"), Shape("b"), Shape("c")};
    for (EkzShape* lShape : lShapes)
        lChannel->AddTargetShape(lShape, 50.0);
    lChannel->DeformPercent.Set(42.0);
    lChannel->Reset();
    EXPECT_EQ(lChannel->GetTargetShapeCount(), 0);
    EXPECT_EQ(lChannel->GetTargetShapeFullWeights(), nullptr);
    EXPECT_EQ(lChannel->DeformPercent.Get(), 0.0);
    // Looks at the link from the other end as well. The shapes are still used here, so Reset must
    // have detached them without destroying them.
    for (EkzShape* lShape : lShapes)
        EXPECT_EQ(lShape->GetBlendShapeChannel(), nullptr);

    EkzBlendShape* lBlendShape = EkzBlendShape::Create(mManager, "bs");
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(lBlendShape->AddBlendShapeChannel(Channel("c")));
    EXPECT_FALSE(lBlendShape->AddBlendShapeChannel(nullptr));
    // Taken from the middle of four channels and kept in a pointer, so it can be removed twice:
    // the first call returns the channel, the second null.
    EkzBlendShapeChannel* lSecond = lBlendShape->GetBlendShapeChannel(1);
    EXPECT_EQ(lSecond->GetBlendShapeDeformer(), lBlendShape);
    EXPECT_EQ(lBlendShape->RemoveBlendShapeChannel(lSecond), lSecond);
    EXPECT_EQ(lBlendShape->RemoveBlendShapeChannel(lSecond), nullptr);
    // Three channels are left at this point, and all of them have to go.
    lBlendShape->Reset();
    EXPECT_EQ(lBlendShape->GetBlendShapeChannelCount(), 0);
    // Index 0 is out of range in an empty blend shape and gives null.
    EXPECT_EQ(lBlendShape->GetBlendShapeChannel(0), nullptr);
}

TEST_F(EkzBlendShapeTest, SingleDestinationSettersReplaceOrDetach)
{
    EkzMesh* lMesh = EkzMesh::Create(mManager, "mesh");
    EkzMesh* lOther = EkzMesh::Create(mManager, "other");
    EkzBlendShape* lBlendShape = EkzBlendShape::Create(mManager, "bs");
    EkzBlendShapeChannel* lChannel = Channel("ch");
    EkzShape* lShape = Shape("s");
    EXPECT_TRUE(lBlendShape->SetGeometry(lMesh));
    // Setting the same mesh again succeeds and must not register the deformer twice, hence the
    // count of 1.
    EXPECT_TRUE(lBlendShape->SetGeometry(lMesh));
    EXPECT_EQ(lMesh->GetDeformerCount(), 1);
    EXPECT_TRUE(lChannel->SetBlendShapeDeformer(lBlendShape));
    EXPECT_TRUE(lChannel->AddTargetShape(lShape));
    // The shape is not linked to the mesh directly. The answer is found by way of its channel and
    // the blend shape, so all three links above are needed.
    EXPECT_EQ(lShape->GetBaseGeometry(), lMesh);
    // A blend shape deforms one geometry at a time: setting another removes it from the first
    // mesh. The shape's answer follows although the shape was not touched.
    EXPECT_TRUE(lBlendShape->SetGeometry(lOther));
    EXPECT_EQ(lMesh->GetDeformerCount(), 0);
    EXPECT_EQ(lShape->GetBaseGeometry(), lOther);
    // Null detaches and counts as success; the chain is then broken and the shape has no base
    // geometry.
    EXPECT_TRUE(lBlendShape->SetGeometry(nullptr));
    EXPECT_EQ(lShape->GetBaseGeometry(), nullptr);
    EXPECT_TRUE(lChannel->SetBlendShapeDeformer(nullptr));
    EXPECT_EQ(lBlendShape->GetBlendShapeChannelCount(), 0);
}

TEST_F(EkzBlendShapeTest, ShapeFlagsIndicesAndReset)
{
    EkzShape* lShape = Shape("s");
    // In legacy style the shape keeps answering false to this. The answer turns true once legacy
    // style is switched off, with no second call to set the mode.
    lShape->SetAbsoluteMode(true);
    EXPECT_FALSE(lShape->IsAbsoluteMode());
    lShape->SetLegacyStyle(false);
    EXPECT_TRUE(lShape->IsAbsoluteMode());

    // Negative indices are dropped without an entry being made.
    lShape->AddControlPointIndex(-1);
    EXPECT_EQ(lShape->GetControlPointIndicesCount(), 0);
    lShape->AddControlPointIndex(7);
    lShape->AddControlPointIndex(3);
    // The indices keep the order in which they were added; they are not sorted.
    EXPECT_EQ(std::vector<int>(lShape->GetControlPointIndices(), lShape->GetControlPointIndices() + 2),
              (std::vector<int>{7, 3}));
    // Growing from two entries to four keeps 7 and 3 and fills the new places with 0.
    lShape->SetControlPointIndicesCount(4);
    EXPECT_EQ(std::vector<int>(lShape->GetControlPointIndices(), lShape->GetControlPointIndices() + 4),
              (std::vector<int>{7, 3, 0, 0}));
    lShape->SetControlPointIndicesCount(0);
    EXPECT_EQ(lShape->GetControlPointIndices(), nullptr);

    EkzBlendShapeChannel* lChannel = Channel("ch");
    lChannel->AddTargetShape(Shape("first"));
    // The weight of 70 is chosen to differ from the default: had Reset detached the shape and
    // attached it again, the weight would read 100 at the end.
    lChannel->AddTargetShape(lShape, 70.0);
    // Gives Reset an index to clear, as the list was emptied above.
    lShape->AddControlPointIndex(2);
    lShape->Reset();
    EXPECT_EQ(lShape->GetControlPointIndicesCount(), 0);
    EXPECT_EQ(lShape->GetBlendShapeChannel(), lChannel);
    EXPECT_TRUE(lShape->SetBlendShapeChannel(lChannel));
    EXPECT_EQ(lChannel->GetTargetShapeIndex(lShape), 1);
    EXPECT_EQ(Weights(*lChannel), (std::vector<double>{100.0, 70.0}));
}

TEST_F(EkzBlendShapeTest, APlainShapeCopyJoinsTheChannelWeighingOneHundred)
{
    EkzBlendShapeChannel* lChannel = Channel("ch");
    EkzShape* lTarget = Shape("t");
    lTarget->InitControlPoints(2);
    lTarget->AddControlPointIndex(5);
    lChannel->AddTargetShape(lTarget, 25.0);
    // Starts with an empty name, so the "t" found below must have come from the source.
    EkzShape* lCopy = Shape("");
    lCopy->Copy(*lTarget);
    EXPECT_STREQ(lCopy->GetName(), "t");
    EXPECT_EQ(lCopy->GetControlPointsCount(), 2);
    EXPECT_EQ(lCopy->GetControlPointIndicesCount(), 1);
    // A plain copy also takes over the link, which makes it a second target of the same channel.
    // It enters with the default of 100, not with the source's 25.
    EXPECT_EQ(lCopy->GetBlendShapeChannel(), lChannel);
    EXPECT_EQ(Weights(*lChannel), (std::vector<double>{25.0, 100.0}));

    EkzCloneManager::CloneSet lSet;
    EkzObject* lClone = lTarget->Clone(EkzObject::eDeepClone, nullptr, &lSet);
    ASSERT_NE(lClone, nullptr);
    // Unlike the plain copy, a deep clone of a single shape stays outside the channel but still
    // brings its control point indices.
    EXPECT_EQ(static_cast<EkzShape*>(lClone)->GetBlendShapeChannel(), nullptr);
    EXPECT_EQ(static_cast<EkzShape*>(lClone)->GetControlPointIndicesCount(), 1);
    // Find gives null for an object without an entry, so the entry is checked before its value is
    // read.
    ASSERT_NE(lSet.Find(lTarget), nullptr);
    EXPECT_EQ(lSet.Find(lTarget)->GetValue().mClone, lClone);
}

TEST_F(EkzBlendShapeTest, CopyAndDeepCloneRebuildChannelsAndTargets)
{
    EkzBlendShape* lFrom = EkzBlendShape::Create(mManager, "bs");
    for (const char* lName : {"smile", "frown"})
    {
        EkzBlendShapeChannel* lChannel = Channel(lName);
        lChannel->DeformPercent.Set(33.0);
        // Both channels use the same two target names, so matching names alone cannot show that a
        // target ended up in the right channel; the pointer checks below do that.
        lChannel->AddTargetShape(Shape("half"), 50.0);
        lChannel->AddTargetShape(Shape("full"), 100.0);
        lFrom->AddBlendShapeChannel(lChannel);
    }

    EkzBlendShape* lTo = EkzBlendShape::Create(mManager, "to");
    // The target already has a channel. Copy must replace it, giving 2 channels and not 3.
    lTo->AddBlendShapeChannel(Channel("old"));
    lTo->Copy(*lFrom);
    ASSERT_EQ(lTo->GetBlendShapeChannelCount(), 2);

    EkzCloneManager::CloneSet lSet;
    EkzObject* lObject = lFrom->Clone(EkzObject::eDeepClone, nullptr, &lSet);
    ASSERT_NE(lObject, nullptr);
    EkzBlendShape* lClone = static_cast<EkzBlendShape*>(lObject);
    ASSERT_EQ(lClone->GetBlendShapeChannelCount(), 2);
    // The blend shape has no entry for itself in the set, whereas the single shape cloned in the
    // test above has one.
    EXPECT_EQ(lSet.Find(lFrom), nullptr);

    // Copy and Clone must give the same structure, so both results go through the same checks
    // against the source.
    for (EkzBlendShape* lResult : {lTo, lClone})
    {
        for (int c = 0; c < 2; ++c)
        {
            EkzBlendShapeChannel* lSource = lFrom->GetBlendShapeChannel(c);
            EkzBlendShapeChannel* lChannel = lResult->GetBlendShapeChannel(c);
            EXPECT_NE(lChannel, lSource);
            EXPECT_STREQ(lChannel->GetName(), lSource->GetName());
            EXPECT_EQ(lChannel->DeformPercent.Get(), 33.0);
            ASSERT_EQ(lChannel->GetTargetShapeCount(), 2);
            // The 50 is the telling value: a plain shape copy joins a channel at 100, so the
            // weights have to be carried over separately.
            EXPECT_EQ(Weights(*lChannel), (std::vector<double>{50.0, 100.0}));
            // A copied shape joins its source's channel by itself, so the copies must not be left
            // there; otherwise the source would end up with more than its two targets.
            EXPECT_EQ(lSource->GetTargetShapeCount(), 2);
            for (int t = 0; t < 2; ++t)
            {
                EXPECT_NE(lChannel->GetTargetShape(t), lSource->GetTargetShape(t));
                EXPECT_STREQ(lChannel->GetTargetShape(t)->GetName(), lSource->GetTargetShape(t)->GetName());
                // Each new target has to point back to the new channel and not to the one it was
                // copied from.
                EXPECT_EQ(lChannel->GetTargetShape(t)->GetBlendShapeChannel(), lChannel);
            }
        }
    }
    // Every cloned channel and target has exactly its own entry.
    for (int c = 0; c < 2; ++c)
    {
        EkzBlendShapeChannel* lSource = lFrom->GetBlendShapeChannel(c);
        ASSERT_NE(lSet.Find(lSource), nullptr);
        EXPECT_EQ(lSet.Find(lSource)->GetValue().mClone, lClone->GetBlendShapeChannel(c));
        for (int t = 0; t < 2; ++t)
        {
            ASSERT_NE(lSet.Find(lSource->GetTargetShape(t)), nullptr);
            EXPECT_EQ(lSet.Find(lSource->GetTargetShape(t))->GetValue().mClone,
                      lClone->GetBlendShapeChannel(c)->GetTargetShape(t));
        }
    }
    // Two channels and two targets in each make 2 + 4 = 6 entries. A larger number would mean that
    // something else had been recorded as well.
    EXPECT_EQ(lSet.GetSize(), 6);
}
