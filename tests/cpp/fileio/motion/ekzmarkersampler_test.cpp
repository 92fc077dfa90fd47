// The marker writers' sampling: every position is the node's evaluated global translation to the
// last bit, whatever animates the node or its parents, and the written C3D records hold them.
#include "c3dtestfiles.h"
#include "markertestfixture.h"

#include "ekzsdk/fileio/ekzexporter.h"
#include "ekzsdk/fileio/motion/ekzmotionbase.h"
#include "ekzsdk/fileio/motion/internal/ekzmarkersampler.h"
#include "ekzsdk/scene/animation/ekzanimcurvenode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace
{
const char* const kAxes[3] = {"X", "Y", "Z"};

// Keys a triple property in the layer: value = pBase[c] + pAmplitude * sin(frame * 0.3 + c).
void Animate(EkzPropertyT<EkzDouble3>& pProperty, EkzAnimLayer* pLayer, const double pBase[3], double pAmplitude,
             int pFrames = 30)
{
    pProperty.GetCurveNode(pLayer, true);
    for (int c = 0; c < 3; ++c)
    {
        EkzAnimCurve* lCurve = pProperty.GetCurve(pLayer, kAxes[c], true);
        ASSERT_NE(lCurve, nullptr);
        lCurve->KeyModifyBegin();
        for (int f = 0; f < pFrames; f += 3)
        {
            EkzTime lAt;
            lAt.SetSecondDouble(f / 30.0);
            lCurve->KeySet(lCurve->KeyAdd(lAt), lAt, static_cast<float>(pBase[c] + pAmplitude * std::sin(f * 0.3 + c)));
        }
        lCurve->KeyModifyEnd();
    }
}

// Stricter than ==, which takes 0.0 and -0.0 as equal. It also accepts two NaNs of the same bits,
// which == would not.
bool SameBits(double pA, double pB)
{
    return std::memcmp(&pA, &pB, sizeof(double)) == 0;
}

// The members are public because the build functions below reach them through an
// EkzMarkerSamplerTest&. A TEST_F body is a class derived from this one, and C++ lets it use
// protected members only through its own type.
class EkzMarkerSamplerTest : public MarkerFixture
{
public:
    void SetUp() override
    {
        // The base goes first, since NewScene needs its mManager.
        MarkerFixture::SetUp();
        NewScene();
    }

    // A fresh scene in the same manager, with one take and its layer.
    void NewScene()
    {
        // Destroying the scene ends the life of its nodes, curves and layer, so pointers kept from
        // an earlier case must not be used after this call.
        if (mScene)
            mScene->Destroy();
        mScene = EkzScene::Create(mManager, "scene");
        mScene->CreateAnimStack("Take");
        // Fetched anew each time, as the old pointer referred to the layer of the destroyed scene.
        mLayer = mScene->GetMember<EkzAnimStack>(0)->GetMember<EkzAnimLayer>(0);
    }

    // An unkeyed marker rests at 1.5, -2, 0.25; a keyed one swings by up to 12.5 around 3, 1, -7.
    // Either way AddMarker supplies an occlusion curve that is visible up to frame 0 and occluded
    // from frame 1, which the tests rely on.
    EkzNode* Marker(const char* pName, EkzNode* pParent, bool pKeyed)
    {
        const double lAt[3] = {1.5, -2.0, 0.25};
        EkzNode* lNode = AddMarker(mScene, pName, lAt, mLayer);
        // Moves the marker from where AddMarker put it to below the given parent.
        if (pParent)
            pParent->AddChild(lNode);
        if (pKeyed)
        {
            const double lBase[3] = {3.0, 1.0, -7.0};
            Animate(lNode->LclTranslation, mLayer, lBase, 12.5);
        }
        return lNode;
    }

    // A plain node that is not a marker: FillNodeArray passes it over, so it affects the samples
    // just through its children.
    EkzNode* Group(const char* pName, EkzNode* pParent)
    {
        EkzNode* lNode = EkzNode::Create(mManager, pName);
        (pParent ? pParent : mScene->GetRootNode())->AddChild(lNode);
        return lNode;
    }

    EkzScene* mScene = nullptr;
    EkzAnimLayer* mLayer = nullptr;
};

TEST_F(EkzMarkerSamplerTest, PositionsAreTheEvaluatedGlobalTranslationsToTheLastBit)
{
    // The scaling base is chosen against the amplitude of 0.5 used with it: keyed factors stay
    // between 0.25 and 2.5 and so never reach 0, which would flatten the children.
    const double kParentT[3] = {10.0, -4.0, 2.0};
    const double kParentR[3] = {20.0, -35.0, 70.0};
    const double kParentS[3] = {1.5, 0.75, 2.0};
    // std::function, because some builders capture the base arrays and others capture nothing. The
    // captures are references, so the arrays have to live as long as the cases do.
    struct Case
    {
        const char* mName;
        std::function<void(EkzMarkerSamplerTest&)> mBuild;
    };
    const Case kCases[] = {
        {"keyed markers below the root",
         [](EkzMarkerSamplerTest& t)
         {
             t.Marker("a", nullptr, true);
             t.Marker("b", nullptr, true);
         }},
        {"a static and a keyed marker below a moving, turning and scaling parent",
         [&](EkzMarkerSamplerTest& t)
         {
             EkzNode* lParent = t.Group("rig", nullptr);
             Animate(lParent->LclTranslation, t.mLayer, kParentT, 5.0);
             Animate(lParent->LclRotation, t.mLayer, kParentR, 40.0);
             Animate(lParent->LclScaling, t.mLayer, kParentS, 0.5);
             t.Marker("still", lParent, false);
             t.Marker("keyed", lParent, true);
         }},
        {"static rotation, scaling, pivots and offsets on the marker, a static parent",
         [&](EkzMarkerSamplerTest& t)
         {
             EkzNode* lParent = t.Group("rig", nullptr);
             lParent->LclRotation.Set(EkzDouble3(kParentR[0], kParentR[1], kParentR[2]));
             lParent->LclScaling.Set(EkzDouble3(kParentS[0], kParentS[1], kParentS[2]));
             // Pivots make the marker's own rotation and scaling move its origin, so the global
             // translation is more than the local one seen through the parent. Scaling by 2 about
             // a pivot at Y 0.25, for example, carries an origin at Y 0 to -0.25.
             EkzNode* lNode = t.Marker("pivoted", lParent, true);
             lNode->LclRotation.Set(EkzDouble3(30.0, 10.0, -5.0));
             lNode->LclScaling.Set(EkzDouble3(1.0, 2.0, 0.5));
             lNode->SetRotationPivot(EkzNode::eSourcePivot, EkzVector4(0.5, 1.5, -2.0));
             lNode->SetScalingPivot(EkzNode::eSourcePivot, EkzVector4(-1.0, 0.25, 3.0));
             lNode->SetRotationOffset(EkzNode::eSourcePivot, EkzVector4(2.0, 0.0, 1.0));
             lNode->SetScalingOffset(EkzNode::eSourcePivot, EkzVector4(0.0, -3.0, 0.5));
         }},
        {"every inheritance of a scaled, turning parent",
         [&](EkzMarkerSamplerTest& t)
         {
             EkzNode* lParent = t.Group("rig", nullptr);
             Animate(lParent->LclRotation, t.mLayer, kParentR, 40.0);
             Animate(lParent->LclScaling, t.mLayer, kParentS, 0.5);
             // The types differ in how the parent's rotation and scaling combine with the child's.
             // The parent is scaled unevenly while it turns, so the differences can show in the
             // results.
             const EkzTransform::EInheritType kTypes[3] = {EkzTransform::eInheritRrSs, EkzTransform::eInheritRSrs,
                                                           EkzTransform::eInheritRrs};
             for (int i = 0; i < 3; ++i)
             {
                 EkzNode* lNode = t.Marker(("m" + std::to_string(i)).c_str(), lParent, true);
                 lNode->LclRotation.Set(EkzDouble3(15.0, 0.0, 45.0));
                 lNode->LclScaling.Set(EkzDouble3(2.0, 1.0, 1.0));
                 lNode->InheritType.Set(kTypes[i]);
             }
         }},
        {"two levels of animated parents",
         [&](EkzMarkerSamplerTest& t)
         {
             EkzNode* lTop = t.Group("top", nullptr);
             Animate(lTop->LclRotation, t.mLayer, kParentR, 90.0);
             EkzNode* lMiddle = t.Group("middle", lTop);
             Animate(lMiddle->LclTranslation, t.mLayer, kParentT, 3.0);
             t.Marker("deep", lMiddle, true);
         }},
        {"a marker with its own rotation keyed",
         [&](EkzMarkerSamplerTest& t)
         {
             EkzNode* lNode = t.Marker("turning", t.Group("rig", nullptr), true);
             Animate(lNode->LclRotation, t.mLayer, kParentR, 30.0);
         }},
        {"a second layer adding to the translation",
         [&](EkzMarkerSamplerTest& t)
         {
             EkzNode* lNode = t.Marker("layered", nullptr, true);
             EkzAnimLayer* lSecond = EkzAnimLayer::Create(t.mScene, "second");
             // The second layer joins the same take, so the translation comes from two sets of
             // curves and can't be read from the first layer alone.
             t.mScene->GetMember<EkzAnimStack>(0)->AddMember(lSecond);
             Animate(lNode->LclTranslation, lSecond, kParentT, 2.0);
         }},
        {"translation limits",
         [](EkzMarkerSamplerTest& t)
         {
             EkzNode* lNode = t.Marker("limited", nullptr, true);
             lNode->TranslationActive.Set(true);
             // The maximum is given for three axes but switched on for X and Y. The raw keys go
             // well past it, X being 12.79 at frame 3, so the limit matters over much of the
             // range. The expected value comes from the evaluator, which decides how limits apply.
             lNode->TranslationMax.Set(EkzDouble3(4.0, 4.0, 4.0));
             lNode->TranslationMaxX.Set(true);
             lNode->TranslationMaxY.Set(true);
         }},
    };
    for (const Case& lCase : kCases)
    {
        SCOPED_TRACE(lCase.mName);
        NewScene();
        lCase.mBuild(*this);
        EkzArray<EkzNode*> lNodes;
        EkzWriterMotionBase::FillNodeArray(lNodes, mScene->GetRootNode());
        ASSERT_GT(lNodes.GetCount(), 0);
        EkzArray<EkzVector4> lPoints;
        // Gives lPoints one entry per node, in the order of lNodes; the sampler then overwrites
        // these entries in place.
        EkzWriterMotionBase::FillTranslationArray(lPoints, lNodes);
        EkzMarkerSampler lSampler(lNodes, mScene->GetMember<EkzAnimStack>(0), false);
        // Before the first key, between and on keys, and past the last.
        for (int f = -3; f < 40; ++f)
        {
            EkzTime lAt;
            lAt.SetSecondDouble(f / 30.0);
            lSampler.Sample(lPoints, lAt);
            for (int k = 0; k < lNodes.GetCount(); ++k)
            {
                // The evaluator is the reference. Whatever shorter way the sampler takes to a
                // position, it has to end on the same bits.
                const EkzVector4 lExpected = lNodes[k]->EvaluateGlobalTransform(lAt).GetT();
                for (int c = 0; c < 3; ++c)
                    ASSERT_TRUE(SameBits(lPoints[k][c], lExpected[c]))
                        << lNodes[k]->GetName() << " frame " << f << " axis " << c << ": " << lPoints[k][c]
                        << " != " << lExpected[c];
                // Occluded from the second frame on.
                EXPECT_EQ(lPoints[k][3], f >= 1 ? 1.0 : 0.0) << lNodes[k]->GetName() << " frame " << f;
            }
        }
    }
}

TEST_F(EkzMarkerSamplerTest, GapsAsValidDataLeaveEveryMarkerVisible)
{
    Marker("a", nullptr, true);
    EkzArray<EkzNode*> lNodes;
    EkzWriterMotionBase::FillNodeArray(lNodes, mScene->GetRootNode());
    EkzArray<EkzVector4> lPoints;
    EkzWriterMotionBase::FillTranslationArray(lPoints, lNodes);
    // The last argument asks for occluded stretches to be treated as valid data.
    EkzMarkerSampler lSampler(lNodes, mScene->GetMember<EkzAnimStack>(0), true);
    EkzTime lAt;
    // At frame 5 the same marker would be flagged 1 with the argument false, as in the test above,
    // so the 0 expected below is due to the argument.
    lAt.SetSecondDouble(5 / 30.0);
    lSampler.Sample(lPoints, lAt);
    EXPECT_EQ(lPoints[0][3], 0.0);
}

TEST_F(EkzMarkerSamplerTest, TheRecordsOfAWrittenFileHoldTheEvaluatedPositions)
{
    const double kParentR[3] = {20.0, -35.0, 70.0};
    EkzNode* lParent = Group("rig", nullptr);
    Animate(lParent->LclRotation, mLayer, kParentR, 40.0);
    Marker("LFHD", lParent, true);
    EkzNode* lPivoted = Marker("RFHD", lParent, true);
    lPivoted->SetRotationPivot(EkzNode::eSourcePivot, EkzVector4(0.5, 1.5, -2.0));
    lPivoted->LclRotation.Set(EkzDouble3(30.0, 10.0, -5.0));
    const int kFrames = 24;
    // In the order in which they were added below the parent, which is also the order of their
    // records within a frame.
    EkzNode* const lMarkers[2] = {lParent->GetChild(0), lParent->GetChild(1)};

    for (bool lFloat : {true, false})
    {
        SCOPED_TRACE(lFloat ? "float data" : "integer data");
        // The period used for checking is taken from the same export settings, so the positions
        // are evaluated at the times of the written frames.
        mSettings->mExportInfo.SetTimeMode(EkzTime::eFrames30);
        mSettings->SetIntProp("Export|AdvOptGrp|FileFormat|Motion_Base|MotionFrameCount", kFrames);
        mSettings->SetDoubleProp("Export|AdvOptGrp|FileFormat|Motion_Base|MotionFrameRate", 30.0);
        mSettings->SetBoolProp("Export|AdvOptGrp|FileFormat|Motion_Base|MotionC3DRealFormat", lFloat);
        const std::string lPath = File(lFloat ? "float.c3d" : "integer.c3d", "");
        EkzExporter* lExporter = EkzExporter::Create(mManager, "exporter");
        const int lFormat = mManager->GetIOPluginRegistry()->FindWriterIDByExtension("c3d");
        ASSERT_TRUE(lExporter->Initialize(lPath.c_str(), lFormat, mSettings));
        ASSERT_TRUE(lExporter->Export(mScene));
        lExporter->Destroy();

        const std::string lBytes = ReadWholeFile(lPath);
        ASSERT_GE(lBytes.size(), 512u);
        // The header word at byte 16 is the number of the first data block, counted from 1 in
        // blocks of 512 bytes. A value of 3 would put the data at byte 1024.
        const size_t lData = static_cast<size_t>(c3dtest::WordAt(lBytes, 16) - 1) * 512;
        // Four 4-byte reals, or three 2-byte integers followed by two bytes for the occlusion.
        const size_t lRecordSize = lFloat ? 16 : 8;
        // The size must match exactly, so the file ends with its last record, without padding: 24
        // * 2 * 16 = 768 bytes of float data, or 384 of integer data.
        ASSERT_EQ(lBytes.size(), lData + static_cast<size_t>(kFrames) * 2 * lRecordSize);
        // The scale at byte 12 is in millimetres per step, and 0.1 turns it into scene units per
        // step. The integer branch alone uses the result.
        const double lFactor = static_cast<double>(c3dtest::DecFloatAt(lBytes, 12)) * 0.1;
        const EkzTime lPeriod = mSettings->mExportInfo.GetFramePeriod();
        for (int f = 0; f < kFrames; ++f)
            for (int k = 0; k < 2; ++k)
            {
                const EkzVector4 lT = lMarkers[k]->EvaluateGlobalTransform(lPeriod * f).GetT();
                // Stored as (-x, z, y) in millimetres, or in steps of the scale; occlusion last.
                const double lStored[3] = {-lT[0], lT[2], lT[1]};
                std::string lRecord;
                // A marker at 1.5, -2, 0.25 is stored as -1.5, 0.25, -2, which is -15, 2.5, -20 in
                // millimetres. The float branch divides by 0.1 because multiplying by 10 can round
                // differently, and the bytes are compared exactly. The integer branch cuts towards
                // zero, so 12.7 steps become 12 and -12.7 become -12.
                for (double lValue : lStored)
                {
                    if (lFloat)
                        lRecord += c3dtest::FloatBytes(c3dtest::kDEC, static_cast<float>(lValue / 0.1));
                    else
                        lRecord += c3dtest::WordBytes(c3dtest::kIntel, static_cast<int>(lValue / lFactor));
                }
                if (lFloat)
                    lRecord += c3dtest::FloatBytes(c3dtest::kDEC, f >= 1 ? -1.0f : 0.0f);
                else
                    lRecord += std::string{'\0', static_cast<char>(f >= 1 ? 128 : 0)};
                // Records run frame by frame with both markers in each: frame 3, marker 1 is
                // record 3 * 2 + 1 = 7, at byte 112 of the float data.
                EXPECT_EQ(lBytes.substr(lData + (static_cast<size_t>(f) * 2 + k) * lRecordSize, lRecordSize), lRecord)
                    << "frame " << f << " marker " << k;
            }
    }
}
} // namespace

namespace
{
// A frame by number against the evaluator at its time and the occlusion curves there; asked for
// the occlusion alone, the positions are left as they were.
void ExpectFrameSamples(EkzMarkerSampler& pSampler, EkzArray<EkzNode*>& pNodes, EkzArray<EkzVector4>& pPoints,
                        const std::vector<EkzAnimCurve*>& pOcclusions, const EkzTime& pStart,
                        const EkzTime& pPeriod, int pFrame, bool pOcclusionOnly)
{
    const EkzTime lAt = pStart + pPeriod * pFrame;
    // Marks every entry before the call, so values left over from an earlier frame can't pass for
    // new ones. The -4 must also go, as the flag may only come back as 0 or 1.
    for (int k = 0; k < pPoints.GetCount(); ++k)
        pPoints[k] = EkzVector4(-1.0, -2.0, -3.0, -4.0);
    if (pOcclusionOnly)
        pSampler.SampleFrameOcclusion(pPoints, pFrame);
    else
        pSampler.SampleFrame(pPoints, pFrame);
    for (int k = 0; k < pNodes.GetCount(); ++k)
    {
        // When the occlusion alone is asked for, the marks themselves are expected back in the
        // three position components.
        const EkzVector4 lExpected =
            pOcclusionOnly ? EkzVector4(-1.0, -2.0, -3.0) : pNodes[k]->EvaluateGlobalTransform(lAt).GetT();
        // A failed ASSERT returns from this helper and not from the test, so the caller has to
        // look at HasFatalFailure itself.
        for (int c = 0; c < 3; ++c)
            ASSERT_TRUE(SameBits(pPoints[k][c], lExpected[c]))
                << pNodes[k]->GetName() << " frame " << pFrame << " axis " << c << ": " << pPoints[k][c]
                << " != " << lExpected[c];
        // Occluded means a curve value above one half, evaluated at the frame's own time.
        EXPECT_EQ(pPoints[k][3], pOcclusions[static_cast<size_t>(k)]->Evaluate(lAt) > 0.5f ? 1.0 : 0.0)
            << pNodes[k]->GetName() << " frame " << pFrame;
    }
}
} // namespace

TEST_F(EkzMarkerSamplerTest, FramesAskedForByNumberAreTheEvaluatedPositionsInAnyOrder)
{
    // Animate then keys frames 0 to 198 in steps of 3, 67 keys a channel.
    const int kKeyed = 200;
    const double kBase[3] = {3.0, 1.0, -7.0};
    const double kParentT[3] = {10.0, -4.0, 2.0};
    const double kParentR[3] = {20.0, -35.0, 70.0};
    const double kParentS[3] = {1.5, 0.75, 2.0};
    // Keys over more frames than one run of the frame table holds.
    EkzNode* lFree = Marker("free", nullptr, false);
    Animate(lFree->LclTranslation, mLayer, kBase, 12.5, kKeyed);
    // Occluded again, then visible, after the first runs.
    EkzAnimCurve* lOcclusion = MarkerCurve(mScene, lFree, 3);
    lOcclusion->KeyModifyBegin();
    EkzTime lAt;
    lAt.SetSecondDouble(150 / 30.0);
    // Adds to the curve that came with the marker: occluded from scene frame 1, visible from 150
    // and occluded again from 260. Constant interpolation keeps each change a step at its key; a
    // slope would cross one half somewhere between the keys.
    lOcclusion->KeySet(lOcclusion->KeyAdd(lAt), lAt, 0.0f, EkzAnimCurveDef::eInterpolationConstant);
    lAt.SetSecondDouble(260 / 30.0);
    lOcclusion->KeySet(lOcclusion->KeyAdd(lAt), lAt, 1.0f, EkzAnimCurveDef::eInterpolationConstant);
    lOcclusion->KeyModifyEnd();
    EkzNode* lRig = Group("rig", nullptr);
    Animate(lRig->LclTranslation, mLayer, kParentT, 5.0, kKeyed);
    Animate(lRig->LclRotation, mLayer, kParentR, 40.0, kKeyed);
    Animate(lRig->LclScaling, mLayer, kParentS, 0.5, kKeyed);
    Marker("still", lRig, false);
    EkzNode* lKeyed = Marker("keyed", lRig, false);
    Animate(lKeyed->LclTranslation, mLayer, kBase, 2.0, kKeyed);
    // One channel keyed, the others at their values.
    EkzNode* lOneAxis = Marker("one axis", lRig, false);
    lOneAxis->LclTranslation.GetCurveNode(mLayer, true);
    EkzAnimCurve* lY = lOneAxis->LclTranslation.GetCurve(mLayer, "Y", true);
    lY->KeyModifyBegin();
    // Keys lie at frames 0 to 196 in steps of 7, on Y alone. X and Z have to come from the
    // marker's resting values of 1.5 and 0.25.
    for (int f = 0; f < kKeyed; f += 7)
    {
        lAt.SetSecondDouble(f / 30.0);
        lY->KeySet(lY->KeyAdd(lAt), lAt, static_cast<float>(std::cos(f * 0.2)));
    }
    lY->KeyModifyEnd();
    // Sampled through its evaluator.
    EkzNode* lTurning = Marker("turning", lRig, false);
    Animate(lTurning->LclRotation, mLayer, kParentR, 30.0, kKeyed);

    EkzArray<EkzNode*> lNodes;
    EkzWriterMotionBase::FillNodeArray(lNodes, mScene->GetRootNode());
    // Five markers: free, still, keyed, one axis and turning. The rig is a plain group and is not
    // counted.
    ASSERT_EQ(lNodes.GetCount(), 5);
    EkzArray<EkzVector4> lPoints;
    EkzWriterMotionBase::FillTranslationArray(lPoints, lNodes);
    // Runs parallel to lNodes, so entry k is the occlusion curve of node k, as ExpectFrameSamples
    // assumes.
    std::vector<EkzAnimCurve*> lOcclusions;
    for (int k = 0; k < lNodes.GetCount(); ++k)
    {
        lOcclusions.push_back(MarkerCurve(mScene, lNodes[k], 3));
        ASSERT_NE(lOcclusions.back(), nullptr);
    }
    EkzTime lStart;
    // Frame numbers count from this start and not from time 0: number n lies at scene frame n - 5.
    // Numbers 0 to 4 fall before the first key, and 299 is scene frame 294, well past the last
    // position key at 198.
    lStart.SetSecondDouble(-5 / 30.0);
    EkzTime lPeriod;
    lPeriod.SetSecondDouble(1 / 30.0);
    const int kFrames = 300;
    struct Order
    {
        const char* mName;
        std::vector<int> mFrames;
        bool mOcclusionOnly;
    };
    // The plain run from first to last, used once for full samples and once for the occlusion
    // alone.
    std::vector<int> lForward;
    for (int f = 0; f < kFrames; ++f)
        lForward.push_back(f);
    // Out of the frames set, they are sampled at their times all the same.
    const Order kOrders[] = {
        {"every frame forward", lForward, false},
        {"jumps back and forth, repeats, frames out of the set",
         {250, 10, 11, 140, 139, 139, 299, 0, kFrames, -1, 1000, 128, 127, 129},
         false},
        {"occlusion alone, forward", lForward, true},
        {"occlusion alone, backward", {299, 200, 150, 149, 3, 2, 1, 0, -2, kFrames + 5}, true},
    };
    for (const Order& lOrder : kOrders)
    {
        SCOPED_TRACE(lOrder.mName);
        // A new sampler for each order, so that nothing worked out during one order can help or
        // spoil the next.
        EkzMarkerSampler lSampler(lNodes, mScene->GetMember<EkzAnimStack>(0), false);
        // Tells the sampler which times the numbers stand for, so it has to come before the first
        // sample by number. Numbers outside 0 to 299 follow the same rule: -1 is scene frame -6,
        // and 1000 is 995.
        lSampler.SetFrames(lStart, lPeriod, kFrames);
        for (int lFrame : lOrder.mFrames)
        {
            ExpectFrameSamples(lSampler, lNodes, lPoints, lOcclusions, lStart, lPeriod, lFrame,
                               lOrder.mOcclusionOnly);
            // Ends the test at the first wrong position; otherwise a single error would be
            // reported again for many of the following frames.
            if (HasFatalFailure())
                return;
        }
    }
}
