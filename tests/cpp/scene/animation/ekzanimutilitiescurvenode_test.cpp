/*
 * Exercises the curve and curve node wrappers of EkzAnimUtilities, from empty handles through
 * stream reading and time warps to merging a layer. StoredTranslation serializes a legacy node
 * tree into bytes, and Reader opens those bytes so that CreateCurveNode can rebuild the tree. The
 * later tests share legacy records between nodes and animation curves, drop the node, and then
 * check the keys through the curves. That order matters: checks made before the node is gone would
 * not show who keeps the records.
 */
#include "ekzsdk/scene/animation/ekzanimutilities.h"

#include "ekzsdk/core/base/ekzmultimap.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/scene/animation/kfcurve.h"
#include "ekzsdk/scene/animation/kfcurveglobal.h"
#include "ekzsdk/scene/animation/kfcurvenode.h"

#include "fileio/ekz/memoryproject.h"
#include "scene/animation/animtestscene.h"

#include <cstdint>
#include <vector>

namespace
{
typedef EkzAnimUtilities U;
typedef std::vector<unsigned char> Bytes;

class EkzAnimUtilitiesCurveNodeTest : public AnimTestScene
{
protected:
    // A translation node "T" of three channels with two keys each, written as the older writers do.
    Bytes StoredTranslation()
    {
        KFCurveNode* lNode = KFCurveNodeCreate("T", KDataTypeTranslation::DataType, 1, 0);
        static const char* const sNames[] = {"X", "Y", "Z"};
        for (int i = 0; i < 3; ++i)
        {
            KFCurveNode* lChannel = KFCurveNodeCreate(sNames[i], KDataTypeNumber::DataType, 0, 0);
            KFCurve* lCurve = KFCurveCreate();
            KFCurveKey lKey;
            for (int k = 0; k < 2; ++k)
            {
                lKey.mTime = Seconds(k);
                // Encodes channel and key in the value, so a mixed-up channel shows: X holds 0 and
                // 1, Y 10 and 11, Z 20 and 21.
                lKey.mValue = static_cast<float>(10 * i + k);
                lKey.mFlags = EkzAnimCurveDef::eInterpolationLinear;
                lCurve->KeyAdd(lKey.mTime, lKey);
            }
            lChannel->FCurveSet(lCurve, true);
            lNode->Add(lChannel);
        }
        U::CurveNodeIntfce lWrapped(lNode);
        // The node is written out before it is destroyed; afterwards only the byte vector carries
        // its content.
        Bytes lBytes = WriteMemoryProject([&](EkzIO& pIO) { U::StoreCurveNode(lWrapped, &pIO); });
        lNode->Destroy();
        return lBytes;
    }
};

// A file object over bytes, at the top level of the main section.
struct Reader
{
    // Opens the file straight from the caller's vector, so that vector is declared before the
    // Reader and outlives it. A failed open is only recorded in mOpened, which the test must
    // assert before reading.
    explicit Reader(Bytes& pBytes) : mIO(EkzIO::BinaryLarge, mStatus)
    {
        mIO.Ekz7Support(true);
        mOpened = mIO.ProjectOpen(pBytes.data(), pBytes.size(), nullptr, false, true, nullptr);
    }
    ~Reader() { mIO.ProjectClose(); }
    // Declared ahead of mIO because members are constructed in declaration order and mIO's
    // initializer takes mStatus.
    EkzStatus mStatus;
    EkzIO mIO;
    bool mOpened = false;
};
} // namespace

TEST_F(EkzAnimUtilitiesCurveNodeTest, EmptyWrappersGiveNeutralAnswers)
{
    // The cast selects the constructor for animation curves; the wrapper can also be built from a
    // curve handle.
    U::CurveIntfce lCurve(static_cast<EkzAnimCurve*>(nullptr));
    EXPECT_FALSE(lCurve.IsValid());
    // An empty wrapper answers 1 for both extrapolation modes, while the repetition counts, the
    // value and the key count are 0.
    EXPECT_EQ(lCurve.GetPreExtrapolation(), 1);
    EXPECT_EQ(lCurve.GetPostExtrapolation(), 1);
    EXPECT_EQ(lCurve.GetPreExtrapolationCount(), 0);
    EXPECT_EQ(lCurve.GetPostExtrapolationCount(), 0);
    EXPECT_EQ(lCurve.GetValue(), 0.0f);
    EXPECT_EQ(lCurve.KeyGetCount(), 0);
    EXPECT_EQ(lCurve.GetCurveHandle(), nullptr);
    // Here and in the other calls without an expectation, the check is simply that the call
    // returns on an empty wrapper or null argument.
    lCurve.SetValue(2.0f);
    U::DestroyCurve(lCurve);

    U::CurveNodeIntfce lNode;
    EXPECT_EQ(lNode.GetTimeWarpName(), nullptr);
    EXPECT_FALSE(lNode.GetTimeWarp().IsValid());
    EXPECT_FALSE(lNode.GetLayer(0).IsValid());
    EXPECT_EQ(lNode.GetCount(), 0u);
    EXPECT_EQ(lNode.GetHandle(0u), nullptr);
    EXPECT_EQ(lNode.GetCurveHandle(-1), nullptr);
    EXPECT_FALSE(lNode.FindRecursive("X").IsValid());
    U::DestroyCurveNode(lNode);
    EXPECT_FALSE(U::CreateCurveNode(static_cast<EkzIO*>(nullptr)).IsValid());
    EXPECT_FALSE(U::GrabCurveNode(nullptr).IsValid());
    EXPECT_FALSE(U::CreateTimeWarpNode(nullptr, "warp").IsValid());
    U::CopyFrom(nullptr, lCurve);
    U::MergeLayerAndTimeWarp(nullptr, mLayer);
}

// Read back from a stream, handed to animation curves, and destroyed: the records the curves took
// stay theirs at every level of the node.
TEST_F(EkzAnimUtilitiesCurveNodeTest, ReadNodeHandsItsRecordsToAnimationCurves)
{
    Bytes lBytes = StoredTranslation();
    Reader lReader(lBytes);
    ASSERT_TRUE(lReader.mOpened);
    U::CurveNodeIntfce lNode = U::CreateCurveNode(&lReader.mIO);
    ASSERT_TRUE(lNode.IsValid());
    // Only one node was stored and the first call consumed it, so a second read yields an invalid
    // wrapper.
    EXPECT_FALSE(U::CreateCurveNode(&lReader.mIO).IsValid());
    ASSERT_EQ(lNode.GetCount(), 3u);
    EXPECT_EQ(lNode.GetHandle(3u), nullptr);
    EXPECT_EQ(lNode.GetCurveHandle(3), nullptr);
    // Index -1 addresses the node's own curve, not a channel's. The root has curves only on its
    // three children, so the answer is null.
    EXPECT_EQ(lNode.GetCurveHandle(-1), nullptr);
    // The channel was stored as "Y", so finding it by "y" shows that the search ignores case.
    EXPECT_TRUE(lNode.FindRecursive("y").IsValid());

    EkzAnimCurve* lX = EkzAnimCurve::Create(mScene, "x");
    EkzAnimCurve* lZ = EkzAnimCurve::Create(mScene, "z");
    U::CurveIntfce lWrappedX(lX);
    ASSERT_TRUE(lWrappedX.IsValid());
    // X and Z take their records by different routes: X is given the node's handle directly and
    // shares that record, while Z goes through CopyFrom.
    lWrappedX.SetCurveHandle(lNode.GetCurveHandle(0));
    EXPECT_EQ(lWrappedX.GetCurveHandle(), lNode.GetCurveHandle(0));
    U::CurveIntfce lRecordZ(lNode.GetCurveHandle(2));
    EXPECT_EQ(lRecordZ.KeyGetCount(), 2);
    U::CopyFrom(lZ, lRecordZ);
    // Destroyed before the keys are examined, so the checks below fail if the records went away
    // with the node.
    U::DestroyCurveNode(lNode);

    ASSERT_EQ(lX->KeyGetCount(), 2);
    EXPECT_EQ(lX->KeyGetValue(1), 1.0f);
    EXPECT_EQ(lX->KeyGetTime(1), Seconds(1.0));
    ASSERT_EQ(lZ->KeyGetCount(), 2);
    // Z is channel 2, so its second key is 10 * 2 + 1 = 21.
    EXPECT_EQ(lZ->KeyGetValue(1), 21.0f);
}

// A leaf node sharing the curve of an animation curve, as a time warp does.
TEST_F(EkzAnimUtilitiesCurveNodeTest, TimeWarpNodeSharesTheCurveAndItsName)
{
    EkzAnimCurve* lNamed = Curve({{0.0, 0.0f}, {1.0, 2.0f}});
    lNamed->SetName("speed");
    EkzAnimCurve* lUnnamed = Curve({{0.0, 0.0f}});
    U::CurveNodeIntfce lWarp = U::CreateTimeWarpNode(lNamed, "given");
    ASSERT_TRUE(lWarp.IsValid());
    // The curve's own name wins over the one passed in; "given" is used only for the curve that
    // has no name.
    EXPECT_STREQ(lWarp.GetTimeWarpName(), "speed");
    EXPECT_EQ(lWarp.GetCurveHandle(-1), lNamed->GetKFCurve());
    // A single reference on the new node means one DestroyCurveNode is enough to let it go.
    EXPECT_EQ(static_cast<KFCurveNode*>(lWarp.GetHandle())->GetReferenceCount(), 1);
    U::CurveNodeIntfce lOther = U::CreateTimeWarpNode(lUnnamed, "given");
    EXPECT_STREQ(lOther.GetTimeWarpName(), "given");
    U::DestroyCurveNode(lWarp);
    U::DestroyCurveNode(lOther);
    ASSERT_EQ(lNamed->KeyGetCount(), 2);
    // Halfway between the keys (0 s, 0) and (1 s, 2) the value is 1, so the shared curve still
    // evaluates after its warp node is destroyed.
    EXPECT_EQ(lNamed->Evaluate(Seconds(0.5)), 1.0f);

    U::CurveNodeIntfce lNode = U::CreateCurveNode("plain");
    EXPECT_FALSE(lNode.GetTimeWarp().IsValid());
    lNode.SetCurveHandle(lUnnamed->GetKFCurve(), -1);
    // "plain" was given no children, so index 0 names a channel it lacks, whereas -1 above
    // attaches the curve to the node itself.
    lNode.SetCurveHandle(lUnnamed->GetKFCurve(), 0);
    U::DestroyCurveNode(lNode);
    EXPECT_EQ(lUnnamed->KeyGetCount(), 1);
}

TEST_F(EkzAnimUtilitiesCurveNodeTest, ConnectTimeWarpFollowsTheTakeSet)
{
    EkzAnimCurveNode* lCurveNode = mNode->LclTranslation.GetCurveNode(mLayer, true);
    EkzAnimCurve* lWarpCurve = Curve({{0.0, 0.0f}, {1.0, 1.0f}});
    lCurveNode->RootProperty.ConnectSrcObject(lWarpCurve);
    EkzMultiMap* lTakeSet = mScene->AddTakeTimeWarpSet(mStack->GetName());
    ASSERT_NE(lTakeSet, nullptr);
    KFCurveNode* lWarp = KFCurveNodeCreate("", "warp", "TimeWarp", 0, 0);
    EkzMultiMap lNodes(4);
    // The number 3 joins the two maps: here it leads to the legacy warp node, and in the take set
    // it leads to the warp curve. ConnectTimeWarp needs both entries to get from the curve
    // connected to the node to lWarp.
    lNodes.Add(3, static_cast<EkzHandle>(reinterpret_cast<uintptr_t>(lWarp)));
    U::CurveNodeIntfce lLegacy = U::CreateCurveNode("T");

    U::ConnectTimeWarp(lCurveNode, lLegacy, lNodes);
    // The take set has no entry for the warp curve yet, so the first call leaves the legacy node
    // without a warp.
    EXPECT_FALSE(lLegacy.GetTimeWarp().IsValid());
    lTakeSet->Add(3, static_cast<EkzHandle>(reinterpret_cast<uintptr_t>(lWarpCurve)));
    U::ConnectTimeWarp(lCurveNode, lLegacy, lNodes);
    EXPECT_EQ(lLegacy.GetTimeWarp().GetHandle(), lWarp);

    // The node took the maker's hold: the warp goes with it.
    EXPECT_EQ(lWarp->GetReferenceCount(), 1);
    U::DestroyCurveNode(lLegacy);
}

// The layer read behind a node's legacy node is plotted into the base curves; without a layer
// nothing changes.
TEST_F(EkzAnimUtilitiesCurveNodeTest, MergeLayerAndTimeWarpPlotsTheLayerIntoTheBase)
{
    EkzAnimCurve* lX = mNode->LclTranslation.GetCurve(mLayer, "X", true);
    lX->KeyModifyBegin();
    for (int k = 0; k < 2; ++k)
        lX->KeySet(lX->KeyAdd(Seconds(k)), Seconds(k), static_cast<float>(k), EkzAnimCurveDef::eInterpolationLinear);
    lX->KeyModifyEnd();
    EkzAnimCurveNode* lCurveNode = mNode->LclTranslation.GetCurveNode(mLayer);

    // No layer has been created yet, so the merge must leave the two keys alone.
    U::MergeLayerAndTimeWarp(mNode, mLayer);
    EXPECT_EQ(lX->KeyGetCount(), 2);

    U::CurveNodeIntfce lMirror = U::GrabCurveNode(lCurveNode);
    ASSERT_TRUE(lMirror.IsValid());
    // Layer 1 is created on the legacy node itself, and its first channel, fetched below, lies
    // over the X curve.
    KFCurveNode* lLayerNode = static_cast<KFCurveNode*>(lMirror.GetHandle())->LayerCreate(1, true);
    ASSERT_NE(lLayerNode, nullptr);
    ASSERT_GE(lLayerNode->GetCount(), 1);
    KFCurve* lLayerX = lLayerNode->Get(0)->FCurveGet();
    ASSERT_NE(lLayerX, nullptr);
    KFCurveKey lKey;
    lKey.mTime = Seconds(0.0);
    // A constant 5 on top of a base running from 0 to 1 makes the sum easy to predict: 0.5 + 5 =
    // 5.5 at half a second, and 1 + 5 = 6 at one second.
    lKey.mValue = 5.0f;
    lKey.mFlags = EkzAnimCurveDef::eInterpolationConstant;
    lLayerX->KeyAdd(lKey.mTime, lKey);
    EXPECT_TRUE(lMirror.GetLayer(1).IsValid());

    U::MergeLayerAndTimeWarp(mNode, mLayer);
    EXPECT_GT(lX->KeyGetCount(), 2);
    EXPECT_NEAR(lX->Evaluate(Seconds(0.5)), 5.5, 1e-4);
    // Released before the last evaluation, which shows that the merged values live in the base
    // curve and not in the legacy node.
    U::ReleaseCurveNode(lCurveNode);
    EXPECT_NEAR(lX->Evaluate(Seconds(1.0)), 6.0, 1e-4);
}
