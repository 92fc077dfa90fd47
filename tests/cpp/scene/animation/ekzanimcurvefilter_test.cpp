/*
 * Checks the animation curve filters through their effect on small curves whose results can be
 * worked out by hand. Most tests build curves with the fixture, set up a filter, apply it and
 * compare key times, values and the status message; refusals are also checked for leaving the keys
 * alone. The key synchroniser gets a second kind of test: a slow reference in this file builds the
 * expected keys by plain insertion, and the filter's keys must equal them bit for bit, down to
 * which neighbours share an attribute record. Levels from a stack down to one curve answer
 * differently in places, and the tests pin those differences.
 */
#include "ekzsdk/scene/animation/ekzanimcurvefilter.h"

#include "ekzsdk/core/arch/ekzsysteminfo.h"
#include "ekzsdk/core/math/ekztransforms.h"
#include "ekzsdk/fileio/ekziosettings.h"
#include "ekzsdk/scene/animation/kfcurve.h"

#include "scene/animation/animtestscene.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace
{
typedef EkzAnimCurveDef D;

class EkzAnimCurveFilterTest : public AnimTestScene
{
protected:
    static std::vector<float> Values(EkzAnimCurve* pCurve)
    {
        std::vector<float> lValues;
        for (int i = 0; i < pCurve->KeyGetCount(); ++i)
            lValues.push_back(pCurve->KeyGetValue(i));
        return lValues;
    }
    // A cubic key with user slopes.
    static void UserKey(EkzAnimCurve* pCurve, double pSeconds, float pValue, float pRight, float pNextLeft)
    {
        // pNextLeft is stored on this key but describes the slope at which its segment arrives at
        // the next one. A key's left slope therefore comes from the call for the key before it.
        const int lIndex = pCurve->KeyAdd(Seconds(pSeconds));
        pCurve->KeySet(lIndex, Seconds(pSeconds), pValue, D::eInterpolationCubic, D::eTangentUser, pRight,
                       pNextLeft);
    }
    // The X curve of a transform property of the node, keyed every second with these values.
    EkzAnimCurve* ChannelCurve(EkzPropertyT<EkzDouble3>& pProperty, std::initializer_list<float> pValues)
    {
        // The curve is created on demand on the fixture's layer, which is what lets a filter
        // applied to the node or the stack find it.
        EkzAnimCurve* lCurve = pProperty.GetCurve(mLayer, "X", true);
        lCurve->KeyModifyBegin();
        double lSecond = 0.0;
        for (float lValue : pValues)
        {
            const int lIndex = lCurve->KeyAdd(Seconds(lSecond));
            lCurve->KeySet(lIndex, Seconds(lSecond), lValue, D::eInterpolationLinear);
            lSecond += 1.0;
        }
        lCurve->KeyModifyEnd();
        return lCurve;
    }
    // Shared by all checks of one test, so an error from an earlier call stays until something
    // clears or replaces it. Tests that expect no error clear it first or start with it fresh.
    EkzStatus mStatus;
};

std::string Message(const EkzStatus& pStatus)
{
    return pStatus.GetErrorString();
}
} // namespace

TEST_F(EkzAnimCurveFilterTest, NamesAndUnboundedSpan)
{
    std::vector<std::unique_ptr<EkzAnimCurveFilter>> lFilters;
    lFilters.emplace_back(new EkzAnimCurveFilterConstantKeyReducer);
    lFilters.emplace_back(new EkzAnimCurveFilterKeySync);
    lFilters.emplace_back(new EkzAnimCurveFilterScale);
    lFilters.emplace_back(new EkzAnimCurveFilterScaleCompensate);
    lFilters.emplace_back(new EkzAnimCurveFilterTSS);
    const char* const lNames[] = {"Constant Key Reducer", "FCurve Key Synchronizer", "Filter Scale",
                                  "ScaleCompensate", "TimeShiftAndScaleFilter"};
    for (size_t i = 0; i < lFilters.size(); ++i)
    {
        EXPECT_STREQ(lFilters[i]->GetName(), lNames[i]);
        // The lower end is -INT64_MAX and not the smallest 64-bit value, so the span is symmetric
        // and either end can be negated without overflow.
        EXPECT_EQ(lFilters[i]->GetStartTime().Get(), -INT64_MAX);
        EXPECT_EQ(lFilters[i]->GetStopTime().Get(), INT64_MAX);
    }
}

TEST_F(EkzAnimCurveFilterTest, SpanKeysAndBaseDescent)
{
    EkzAnimCurveFilterScale lFilter;
    EkzAnimCurve* lCurve = Curve({{0.0, 1.0f}, {1.0, 2.0f}, {2.0, 3.0f}});
    EXPECT_EQ(lFilter.GetStartKey(*lCurve), 0);
    EXPECT_EQ(lFilter.GetStopKey(*lCurve), 2);
    lFilter.SetStartTime(Seconds(0.5));
    lFilter.SetStopTime(Seconds(1.5));
    // The span is widened to whole keys: 0.5 s falls back to the key at 0 s and 1.5 s moves on to
    // the key at 2 s. The indices are the same as for the unbounded span above.
    EXPECT_EQ(lFilter.GetStartKey(*lCurve), 0);
    EXPECT_EQ(lFilter.GetStopKey(*lCurve), 2);
    EkzAnimCurve* lEmpty = Curve({});
    // -1 stands for "no key", as 0 would already name the first one.
    EXPECT_EQ(lFilter.GetStartKey(*lEmpty), -1);
    EXPECT_EQ(lFilter.GetStopKey(*lEmpty), -1);

    // Null stacks and objects, a node without keys and a null array give false, silently.
    mStatus.SetCode(EkzStatus::eInvalidParameter, "kept");
    EXPECT_FALSE(lFilter.Apply(static_cast<EkzAnimStack*>(nullptr), &mStatus));
    EXPECT_FALSE(lFilter.Apply(nullptr, mStack, &mStatus));
    EXPECT_FALSE(lFilter.NeedApply(static_cast<EkzAnimStack*>(nullptr), &mStatus));
    // The code set beforehand is still there, which proves that the three refused calls neither
    // replaced nor cleared it.
    EXPECT_EQ(mStatus.GetCode(), EkzStatus::eInvalidParameter);
    // Asking with true creates the curve node, but no curve has keys yet, so there is nothing for
    // the filter to work on.
    EkzAnimCurveNode* lNode = mNode->LclTranslation.GetCurveNode(mLayer, true);
    EXPECT_FALSE(lFilter.Apply(*lNode));
    EXPECT_FALSE(lFilter.Apply(nullptr, 3));
    EXPECT_FALSE(lFilter.NeedApply(nullptr, 3));
    // An empty stack reaches the array level with no curves: true. Null entries are skipped.
    EXPECT_TRUE(lFilter.Apply(mStack));
    EkzAnimCurve* lArray[] = {nullptr, lCurve};
    lFilter.SetScale(2.0);
    EXPECT_TRUE(lFilter.Apply(lArray, 2));
    // The null entry doesn't stop the call: the curve behind it is still scaled, 1, 2, 3 times 2.
    EXPECT_EQ(Values(lCurve), (std::vector<float>{2.0f, 4.0f, 6.0f}));
    // Applying doesn't use up the need: another scaling by 2 would change the values again.
    EXPECT_TRUE(lFilter.NeedApply(lArray, 2));

    // A stack descends to the curves of its layers.
    EkzAnimCurve* lX = ChannelCurve(mNode->LclTranslation, {1.0f, 5.0f});
    lFilter.Reset();
    lFilter.SetScale(-1.0);
    EXPECT_TRUE(lFilter.Apply(mStack));
    EXPECT_EQ(Values(lX), (std::vector<float>{-1.0f, -5.0f}));
    // The second negation through the node brings back 1 and 5. Had this call reached the curve
    // twice, the values would still be negative.
    EXPECT_TRUE(lFilter.Apply(mNode, mStack));
    EXPECT_EQ(Values(lX), (std::vector<float>{1.0f, 5.0f}));

    KFCurve* lRecords[2] = {nullptr, nullptr};
    // The 7 shows that the count is overwritten and not added to. The null entry is left out and
    // the one record moves up to index 0.
    int lCount = 7;
    EkzAnimCurveFilter::GetKFCurvesFromAnimCurve(lArray, 2, lRecords, lCount);
    EXPECT_EQ(lCount, 1);
    EXPECT_EQ(lRecords[0], lCurve->GetKFCurve());
    // A null array leaves the count as it was, so the 1 is from the call before.
    EkzAnimCurveFilter::GetKFCurvesFromAnimCurve(nullptr, 2, lRecords, lCount);
    EXPECT_EQ(lCount, 1);
}

TEST_F(EkzAnimCurveFilterTest, ContinuousOffset)
{
    EkzRotationOrder lOrder(EkzEuler::eOrderXYZ);
    EkzVector4 lOffset;
    EkzVector4 lPrevious(0, 0, 0, 0);
    EkzVector4 lCurrent(350, 0, 0, 0);
    // The answer is false, yet the offset is written. 350 degrees is the same angle as -10, which
    // is nearer to the previous 0, and the whole turn between the two is the 360 expected in the
    // first component.
    EXPECT_FALSE(EkzAnimCurveFilter::GetContinuousOffset(lOrder, lOffset, lPrevious, lCurrent));
    EXPECT_EQ(lOffset[0], 360.0);
    EXPECT_EQ(lOffset[1], 0.0);
    EXPECT_EQ(lOffset[2], 0.0);
}

// ---------------------------------------------------------------------------------------------
// Key synchroniser

TEST_F(EkzAnimCurveFilterTest, KeySyncGivesCommonTimesWithoutChangingShapes)
{
    // mFirst and mSecond are the times expected on the two curves afterwards. A negative start
    // leaves the filter's span unbounded.
    struct Row
    {
        double mStart;
        double mStop;
        std::vector<EkzLongLong> mFirst;
        std::vector<EkzLongLong> mSecond;
    };
    // Unbounded, both curves end with the union of {0, 1} and {0.5}. With the span 0.25 to 0.75
    // the key at 0.5 is the one shared time, so the first curve gains it and the second gains
    // nothing.
    const Row lRows[] = {
        {-1.0, -1.0, TimesOf({0.0, 0.5, 1.0}), TimesOf({0.0, 0.5, 1.0})},
        {0.25, 0.75, TimesOf({0.0, 0.5, 1.0}), TimesOf({0.5})},
    };
    for (const Row& lRow : lRows)
    {
        EkzAnimCurve* lA = Curve({{0.0, 0.0f}, {1.0, 10.0f}});
        EkzAnimCurve* lB = Curve({{0.5, 3.0f}});
        // Separate curves with the same keys that the filter doesn't see; they give the shape to
        // compare with.
        EkzAnimCurve* lBefore[] = {Curve({{0.0, 0.0f}, {1.0, 10.0f}}), Curve({{0.5, 3.0f}})};
        EkzAnimCurveFilterKeySync lSync;
        if (lRow.mStart >= 0.0)
        {
            lSync.SetStartTime(Seconds(lRow.mStart));
            lSync.SetStopTime(Seconds(lRow.mStop));
        }
        EkzAnimCurve* lCurves[] = {lA, lB};
        // Must be asked before Apply, which removes the difference. One curve has two keys and the
        // other one, so the reason given is the count.
        EXPECT_TRUE(lSync.NeedApply(lCurves, 2, &mStatus));
        EXPECT_EQ(Message(mStatus), "Key count is different in the Curves to be filtered");
        ASSERT_TRUE(lSync.Apply(lCurves, 2, &mStatus));
        EXPECT_EQ(Times(lA), lRow.mFirst);
        EXPECT_EQ(Times(lB), lRow.mSecond);
        for (int t = 0; t <= 100; ++t)
        {
            // Runs from -0.25 s to 1.25 s, so the stretches before the first key and after the
            // last are compared as well as the segments.
            const EkzTime lTime = Seconds(-0.25 + 1.5 * t / 100.0);
            EXPECT_NEAR(lA->Evaluate(lTime), lBefore[0]->Evaluate(lTime), 1e-6) << t;
            EXPECT_NEAR(lB->Evaluate(lTime), lBefore[1]->Evaluate(lTime), 1e-6) << t;
        }
    }
}

TEST_F(EkzAnimCurveFilterTest, KeySyncKeepsCubicShapes)
{
    EkzAnimCurve* lCubic = EkzAnimCurve::Create(mScene, "");
    EkzAnimCurve* lBefore = EkzAnimCurve::Create(mScene, "");
    // Both curves get the same keys: one is filtered, the other keeps the original shape.
    for (EkzAnimCurve* lCurve : {lCubic, lBefore})
    {
        // Each call's last slope equals the right slope of the next call (-2, then 1), so the
        // tangents run through the keys unbroken.
        UserKey(lCurve, 0.0, 0.0f, 5.0f, -2.0f);
        UserKey(lCurve, 1.0, 3.0f, -2.0f, 1.0f);
        UserKey(lCurve, 2.0, 1.0f, 1.0f, 0.0f);
    }
    EkzAnimCurve* lCurves[] = {lCubic, Curve({{0.25, 1.0f}, {0.5, 2.0f}, {1.75, 0.0f}})};
    EkzAnimCurveFilterKeySync lSync;
    ASSERT_TRUE(lSync.Apply(lCurves, 2));
    // Two of the new times split the first segment and one splits the second. A split cubic needs
    // slopes that reproduce the old shape, which the sampling below checks with a wider tolerance
    // than for straight lines.
    EXPECT_EQ(Times(lCubic), TimesOf({0.0, 0.25, 0.5, 1.0, 1.75, 2.0}));
    for (int t = 0; t <= 100; ++t)
    {
        const EkzTime lTime = Seconds(2.0 * t / 100.0);
        EXPECT_NEAR(lCubic->Evaluate(lTime), lBefore->Evaluate(lTime), 1e-4) << t;
    }
}

TEST_F(EkzAnimCurveFilterTest, KeySyncTakesAKeyOneTickAfterAnother)
{
    EkzAnimCurve* lA = Curve({{0.0, 0.0f}, {1.0, 10.0f}});
    EkzAnimCurve* lB = Curve({{0.0, 0.0f}, {2.0, 4.0f}});
    // One tick is the smallest distance two keys can have. This key must neither merge with the
    // other curve's key at 1 s nor push it aside, so the expected list holds both times.
    const int lIndex = lB->KeyAdd(Seconds(1.0) + EkzTime(1));
    lB->KeySet(lIndex, Seconds(1.0) + EkzTime(1), 7.0f, D::eInterpolationLinear);
    EkzAnimCurve* lCurves[] = {lA, lB};
    EkzAnimCurveFilterKeySync lSync;
    ASSERT_TRUE(lSync.Apply(lCurves, 2));
    const std::vector<EkzLongLong> lExpected = {0, Seconds(1.0).Get(), Seconds(1.0).Get() + 1, Seconds(2.0).Get()};
    EXPECT_EQ(Times(lA), lExpected);
    EXPECT_EQ(Times(lB), lExpected);
    // Once the times are equal there is no need any more, and no message is left behind.
    EXPECT_FALSE(lSync.NeedApply(lCurves, 2, &mStatus));
    EXPECT_FALSE(mStatus.Error());
}

TEST_F(EkzAnimCurveFilterTest, KeySyncRefusals)
{
    EkzAnimCurve* lA = Curve({{0.0, 0.0f}, {1.0, 10.0f}});
    EkzAnimCurve* lB = Curve({{0.0, 1.0f}, {2.0, 10.0f}});
    EkzAnimCurveFilterKeySync lSync;
    EkzAnimCurve* lOne[] = {lA};
    // An array of one has nothing to line up with: Apply refuses with a message, while NeedApply
    // below says no without one.
    EXPECT_FALSE(lSync.Apply(lOne, 1, &mStatus));
    EXPECT_EQ(Message(mStatus), "No key were changed by filter");
    mStatus.Clear();
    EXPECT_FALSE(lSync.NeedApply(lOne, 1, &mStatus));
    EXPECT_FALSE(mStatus.Error());
    EkzAnimCurve* lTwo[] = {lA, lB};
    // Both curves have two keys, so the count gives no reason. The times 1 s and 2 s differ, which
    // leads to the other message.
    EXPECT_TRUE(lSync.NeedApply(lTwo, 2, &mStatus));
    EXPECT_EQ(Message(mStatus), "Keys are not synchronized");
    EXPECT_FALSE(lSync.NeedApply(*lA));
    // For a curve passed by itself Apply answers true although nothing is needed, unlike for an
    // array of one above.
    EXPECT_TRUE(lSync.Apply(*lA));
    // A missing curve is refused before any key changes.
    EkzAnimCurve* lHoles[] = {lA, nullptr, lB};
    EXPECT_FALSE(lSync.Apply(lHoles, 3, &mStatus));
    EXPECT_TRUE(mStatus.Error());
    EXPECT_FALSE(lSync.Apply(nullptr, 2, &mStatus));
    // Still the two original keys after every refused call, including the one whose array had a
    // valid curve before and after the hole.
    EXPECT_EQ(Times(lA), TimesOf({0.0, 1.0}));
}

namespace
{
// A key given by its engine words: interpolation, tangent mode and the two slope words.
struct SyncKey
{
    // In ticks, so rows can place keys one tick apart without any rounding from seconds.
    EkzLongLong mTime;
    float mValue;
    unsigned mInterpolation;
    unsigned mMode;
    float mRight;
    float mNextLeft;
    unsigned mWeighted;
};
typedef std::vector<SyncKey> SyncCurve;

// Turns the specs into real keys inside one modify block. The last four arguments of Set are the
// same for every key, so they add no difference between curves.
void FillRecord(KFCurve& pRecord, const SyncCurve& pKeys)
{
    pRecord.KeyModifyBegin();
    for (const SyncKey& lSpec : pKeys)
    {
        KFCurveKey lKey;
        lKey.Set(EkzTime(lSpec.mTime), lSpec.mValue, lSpec.mInterpolation, lSpec.mMode, lSpec.mRight,
                 lSpec.mNextLeft, lSpec.mWeighted, 0.25f, 0.4f, 0.0f, 0.0f);
        pRecord.KeyAdd(EkzTime(lSpec.mTime), lKey);
    }
    pRecord.KeyModifyEnd();
}

// The synchroniser as first written, every new time put in with the general key insertion just
// before the source key after it: the reference the filter's keys must match word for word.
void ReferenceRecord(KFCurve& pCurve, const std::vector<EkzLongLong>& pTimes)
{
    // The result grows in a record of its own, so pCurve keeps its original keys and can be
    // evaluated until the end. CopyFrom passes false here because the keys are appended one at a
    // time below.
    KFCurve* lBuilt = KFCurveCreate();
    lBuilt->CopyFrom(pCurve, false);
    const int lCount = pCurve.KeyGetCount();
    // The largest possible result: all source keys plus all times, reached when no time falls on a
    // key.
    lBuilt->ResizeKeyBuffer(lCount + static_cast<int>(pTimes.size()));
    lBuilt->KeyModifyBegin();
    // lNext is the first source key not yet passed. lNextIn tells that this key is already in
    // lBuilt, put there early as the right-hand neighbour of an insertion, and must not be
    // appended again. The two change together: whenever lNext moves on, lNextIn goes back to
    // false.
    int lNext = 0;
    bool lNextIn = false;
    int lHint = -1;
    int lSourceHint = -1;
    for (EkzLongLong lTicks : pTimes)
    {
        const EkzTime lTime(lTicks);
        // Brings in the source keys before the new time. A key that went in early is stepped over,
        // and the flag is cleared for the one after it.
        for (; lNext < lCount && pCurve.KeyGetTime(lNext) < lTime; ++lNext, lNextIn = false)
            if (!lNextIn)
                lBuilt->KeyAppend(pCurve.KeyGetTime(lNext), &pCurve, lNext);
        // The time already has a source key. It isn't added here but by a later pass of the loop
        // above, by the next insertion, or by the loop at the end.
        if (lNext < lCount && pCurve.KeyGetTime(lNext) == lTime)
            continue;
        // Insertion splits a segment, so the key to the right has to be in place first. With
        // source keys 0 and 10 and times 3 and 6: at 3, key 0 and then key 10 go in and 3 is
        // inserted between them; at 6, key 10 is already there, and the result is 0, 3, 6, 10.
        if (lNext < lCount && !lNextIn)
        {
            lBuilt->KeyAppend(pCurve.KeyGetTime(lNext), &pCurve, lNext);
            lNextIn = true;
        }
        // An infinite time gets no key, though the source keys before it have been brought in by
        // now.
        if (lTime == EKZSDK_TIME_INFINITE)
            continue;
        lHint = lBuilt->KeyGetCount() - 1;
        const int lIndex = lBuilt->KeyInsert(lTime, &lHint);
        // The value comes from the untouched source and not from the record being built. Each
        // curve has its own hint because an index means a different key in each.
        lBuilt->KeySetValue(lIndex, pCurve.Evaluate(lTime, &lSourceHint));
    }
    // Copies what lies after the last time, stepping over a key that is already in. With no times
    // at all this loop copies the whole curve.
    for (; lNext < lCount; ++lNext, lNextIn = false)
        if (!lNextIn)
            lBuilt->KeyAppend(pCurve.KeyGetTime(lNext), &pCurve, lNext);
    lBuilt->KeyModifyEnd();
    // The keys go back in a single copy, after the last evaluation of pCurve. The temporary record
    // is then destroyed, as nothing else holds it.
    pCurve.KeyModifyBegin();
    pCurve.CopyFrom(*lBuilt, true);
    pCurve.KeyModifyEnd();
    lBuilt->Destroy();
}

void ReferenceSync(const std::vector<KFCurve*>& pCurves, EkzTime pStart, EkzTime pStop)
{
    // The times of all curves are gathered before any curve is rebuilt, so a rebuilt curve can't
    // feed its new keys back into the list.
    std::vector<EkzLongLong> lTimes;
    for (KFCurve* lCurve : pCurves)
    {
        std::vector<EkzLongLong> lOne;
        // Both ends of the span count as inside.
        for (int k = 0; k < lCurve->KeyGetCount(); ++k)
            if (lCurve->KeyGetTime(k) >= pStart && lCurve->KeyGetTime(k) <= pStop)
                lOne.push_back(lCurve->KeyGetTime(k).Get());
        std::vector<EkzLongLong> lMerged;
        // set_union needs both inputs sorted, which holds because keys are in time order, and it
        // keeps an equal time once: {0, 1} and {0, 2} give {0, 1, 2}.
        std::set_union(lTimes.begin(), lTimes.end(), lOne.begin(), lOne.end(), std::back_inserter(lMerged));
        lTimes.swap(lMerged);
    }
    for (KFCurve* lCurve : pCurves)
        ReferenceRecord(*lCurve, lTimes);
}

// Comparing bits is stricter than comparing floats: 0.0 and -0.0 differ, and a NaN equals itself
// if its bits match. memcpy is the well-defined way to read a float's bits.
std::uint32_t Bits(float pValue)
{
    std::uint32_t lBits;
    std::memcpy(&lBits, &pValue, sizeof(lBits));
    return lBits;
}

// Key i of both records, word for word: time, value bits, flags and the four data words.
std::string KeyDifference(KFCurve& pGot, KFCurve& pWanted, int pIndex)
{
    // An empty string means equal, so a test that compares with "" prints all differing parts of
    // the key on failure. The index must exist in both records; the callers check the counts
    // first.
    const KFCurveKey lGot = pGot.KeyGet(pIndex);
    const KFCurveKey lWanted = pWanted.KeyGet(pIndex);
    std::string lDiff;
    if (lGot.mTime != lWanted.mTime)
        lDiff += " time " + std::to_string(lGot.mTime.Get()) + " != " + std::to_string(lWanted.mTime.Get());
    if (Bits(lGot.mValue) != Bits(lWanted.mValue))
        lDiff += " value " + std::to_string(lGot.mValue) + " != " + std::to_string(lWanted.mValue);
    if (lGot.mFlags != lWanted.mFlags)
        lDiff += " flags " + std::to_string(lGot.mFlags) + " != " + std::to_string(lWanted.mFlags);
    for (int w = 0; w < 4; ++w)
        if (Bits(lGot.mData[w]) != Bits(lWanted.mData[w]))
            lDiff += " word " + std::to_string(w) + " " + std::to_string(lGot.mData[w]) +
                     " != " + std::to_string(lWanted.mData[w]);
    return lDiff;
}

// Each curve's keys, filled by pFill, on a curve to sync (in pCurves) and on its reference (in
// pWanted).
template <typename Fill>
void MakeSyncPairs(EkzScene* pScene, const std::vector<SyncCurve>& pKeys, Fill pFill,
                   std::vector<EkzAnimCurve*>& pCurves, std::vector<KFCurve*>& pWanted)
{
    // Filling twice gives two independent curves with equal keys. Both lists grow in step, so
    // index c names the same source in each. The second list holds bare records, whose owning
    // curves were created in pScene.
    for (const SyncCurve& lKeys : pKeys)
        for (int lCopy = 0; lCopy < 2; ++lCopy)
        {
            EkzAnimCurve* lCurve = EkzAnimCurve::Create(pScene, "");
            pFill(*lCurve->GetKFCurve(), lKeys);
            (lCopy == 0 ? pCurves.push_back(lCurve) : pWanted.push_back(lCurve->GetKFCurve()));
        }
}

const unsigned kLinear = KFCURVE_INTERPOLATION_LINEAR;
const unsigned kConstant = KFCURVE_INTERPOLATION_CONSTANT;
const unsigned kCubic = KFCURVE_INTERPOLATION_CUBIC;
// Ticks in one second. It divides evenly by 30, which makes a frame 4704000 ticks, so whole frames
// fall on exact times.
const EkzLongLong kSecond = 141120000;

// pCount keys every pStep ticks from pOffset, of one kind, valued by a small saw.
SyncCurve Keys(int pCount, EkzLongLong pStep, EkzLongLong pOffset, unsigned pInterpolation, unsigned pMode,
               unsigned pWeighted = 0)
{
    SyncCurve lKeys;
    // The values repeat every five keys: -1.5, 0.5, 2.5, -0.5, 1.5. The slopes repeat every three
    // and every four, so one combination of value and slopes comes back after 60 keys.
    for (int i = 0; i < pCount; ++i)
        lKeys.push_back({pOffset + pStep * i, static_cast<float>((i * 7) % 5) - 1.5f, pInterpolation, pMode,
                         0.5f * (i % 3), -0.25f * (i % 4), pWeighted});
    return lKeys;
}

// Keys of kinds cycling through pKinds (interpolation, mode pairs).
SyncCurve Mixed(int pCount, EkzLongLong pStep, EkzLongLong pOffset,
                std::initializer_list<std::pair<unsigned, unsigned>> pKinds)
{
    // Starts from Keys, so values, times and slopes are the same as there, and then just the kinds
    // are replaced. pKinds must not be empty, as its size is used as a divisor below.
    SyncCurve lKeys = Keys(pCount, pStep, pOffset, kLinear, 0);
    const std::vector<std::pair<unsigned, unsigned>> lKinds(pKinds);
    for (size_t i = 0; i < lKeys.size(); ++i)
    {
        lKeys[i].mInterpolation = lKinds[i % lKinds.size()].first;
        lKeys[i].mMode = lKinds[i % lKinds.size()].second;
    }
    return lKeys;
}
} // namespace

TEST_F(EkzAnimCurveFilterTest, KeySyncMatchesInsertionKeyByKey)
{
    const unsigned kAuto = KFCURVE_TANGEANT_AUTO;
    const unsigned kUser = KFCURVE_TANGEANT_USER;
    const unsigned kTCB = KFCURVE_TANGEANT_TCB;
    const unsigned kBreak = KFCURVE_TANGEANT_BREAK;
    const EkzLongLong kFrame = kSecond / 30;
    struct Row
    {
        const char* mName;
        std::vector<SyncCurve> mCurves;
        double mStart; // seconds; a negative start leaves the span unbounded
        double mStop;
    };
    // Each row aims at one way a new key depends on its neighbours. In the first, three curves of
    // 20 keys sit a third of a frame apart and share no time, so each must end with 60 keys.
    // Others put new keys beside tangents of every kind, outside a curve's own keys, or next to a
    // curve with no keys at all.
    const Row lRows[] = {
        {"linear at offset times",
         {Keys(20, kFrame, 0, kLinear, 0), Keys(20, kFrame, kFrame / 3, kLinear, 0),
          Keys(20, kFrame, 2 * kFrame / 3, kLinear, 0)},
         -1.0,
         0.0},
        {"constant and constant-next against linear",
         {Keys(12, kFrame, 0, kConstant, 0), Keys(12, kFrame, 0, kConstant, KFCURVE_CONSTANT_NEXT),
          Keys(30, kFrame / 3, 1, kLinear, 0)},
         -1.0,
         0.0},
        {"linear before automatic, user, break and TCB keys",
         {Mixed(24, kFrame, 0,
                {{kLinear, 0},
                 {kCubic, kAuto},
                 {kLinear, kUser},
                 {kCubic, kUser},
                 {kLinear, 0},
                 {kCubic, kTCB},
                 {kConstant, 0},
                 {kCubic, kBreak},
                 {kLinear, kAuto},
                 {kCubic, kAuto | KFCURVE_GENERIC_CLAMP}}),
          Keys(70, kFrame / 3, kFrame / 7, kLinear, 0)},
         -1.0,
         0.0},
        {"linear and constant keys with tangent bits of cubic ones",
         {Mixed(16, kFrame, 0, {{kLinear, kTCB}, {kConstant, kTCB}, {kLinear, kAuto}, {kLinear, kBreak}}),
          Keys(40, kFrame / 2, kFrame / 5, kLinear, 0)},
         -1.0,
         0.0},
        {"cubic segments: user, auto, TCB and weighted",
         {Mixed(15, kFrame, 0, {{kCubic, kUser}, {kCubic, kAuto}, {kCubic, kTCB}, {kCubic, kBreak}}),
          Keys(15, kFrame, 0, kCubic, kUser, KFCURVE_WEIGHTED_ALL),
          Keys(45, kFrame / 3, kFrame / 9, kLinear, 0)},
         -1.0,
         0.0},
        {"times before the first and after the last key",
         {Keys(10, kFrame, 5 * kFrame, kLinear, 0), Keys(30, kFrame / 2, 0, kLinear, 0),
          Keys(4, kFrame, 20 * kFrame, kConstant, 0)},
         -1.0,
         0.0},
        {"a span inside the keys",
         {Keys(30, kFrame, 0, kLinear, 0), Keys(30, kFrame, kFrame / 2, kConstant, 0)},
         0.2,
         0.6},
        {"a key one tick after another, and an empty curve",
         {{{0, 0.0f, kLinear, 0, 0, 0, 0}, {kSecond, 10.0f, kLinear, 0, 0, 0, 0}},
          {{0, 0.0f, kLinear, 0, 0, 0, 0},
           {kSecond + 1, 7.0f, kLinear, 0, 0, 0, 0},
           {2 * kSecond, 4.0f, kLinear, 0, 0, 0, 0}},
          {}},
         -1.0,
         0.0},
        // Over a segment this long the key search rounds a time one tick past its first key onto
        // that key.
        {"a time the key search rounds onto a key",
         {{{0, 0.0f, kLinear, 0, 0, 0, 0},
           {1, 1.0f, kLinear, 0, 0, 0, 0},
           {EkzLongLong(1) << 60, 2.0f, kLinear, 0, 0, 0, 0}},
          {{2, 5.0f, kLinear, 0, 0, 0, 0}, {3, 6.0f, kLinear, 0, 0, 0, 0}}},
         -1.0,
         0.0},
    };
    for (const Row& lRow : lRows)
    {
        SCOPED_TRACE(lRow.mName);
        std::vector<EkzAnimCurve*> lCurves;
        std::vector<KFCurve*> lWanted;
        MakeSyncPairs(mScene, lRow.mCurves, FillRecord, lCurves, lWanted);
        EkzAnimCurveFilterKeySync lSync;
        if (lRow.mStart >= 0.0)
        {
            lSync.SetStartTime(Seconds(lRow.mStart));
            lSync.SetStopTime(Seconds(lRow.mStop));
        }
        // The reference takes its span from the filter itself, so both use the same ticks,
        // including the unbounded defaults. It works on its own copies and doesn't touch the
        // curves being filtered.
        ReferenceSync(lWanted, lSync.GetStartTime(), lSync.GetStopTime());
        ASSERT_TRUE(lSync.Apply(lCurves.data(), static_cast<int>(lCurves.size()), &mStatus));
        for (size_t c = 0; c < lCurves.size(); ++c)
        {
            KFCurve& lGot = *lCurves[c]->GetKFCurve();
            // Has to stop the test on failure, because the loop below uses one index for both
            // records.
            ASSERT_EQ(lGot.KeyGetCount(), lWanted[c]->KeyGetCount()) << "curve " << c;
            for (int k = 0; k < lGot.KeyGetCount(); ++k)
                EXPECT_EQ(KeyDifference(lGot, *lWanted[c], k), "") << "curve " << c << " key " << k;
        }
    }
}

// Which keys share one attribute record, as a file stores them: a run of keys on one record.
std::vector<int> AttributeRuns(KFCurve& pCurve)
{
    // Entry k is the index of the first key of k's run: records A, A, B, B, B give 0, 0, 2, 2, 2.
    // Indices can be compared between two curves, whereas the record addresses can't. Just
    // neighbours are compared, so A, B, A counts as three runs.
    std::vector<int> lRuns;
    for (int k = 0; k < pCurve.KeyGetCount(); ++k)
        if (k == 0 || pCurve.KeyGetAttr(k) != pCurve.KeyGetAttr(k - 1))
            lRuns.push_back(k);
        else
            lRuns.push_back(lRuns.back());
    return lRuns;
}

TEST_F(EkzAnimCurveFilterTest, KeySyncSharesAttributesAsInsertionDoes)
{
    const EkzLongLong kFrame = kSecond / 30;
    // Values on a short saw, so that many segments have the same slope.
    const auto lSaw = [](SyncCurve pKeys, int pPeriod)
    {
        // Works on a copy, as pKeys is passed by value. A period of 3 gives the values 0, 1, 2, 0,
        // 1, 2, and the given slopes are zeroed so that they can't make two attribute records
        // differ.
        for (size_t i = 0; i < pKeys.size(); ++i)
        {
            pKeys[i].mValue = static_cast<float>(static_cast<int>(i) % pPeriod);
            pKeys[i].mRight = 0.0f;
            pKeys[i].mNextLeft = 0.0f;
        }
        return pKeys;
    };
    struct Row
    {
        const char* mName;
        std::vector<SyncCurve> mCurves;
        int mThreshold; // of every curve; 0 turns the curves' own sharing off
    };
    // The rows vary what decides on sharing: key kinds, tangent bits, and a threshold below the
    // key count, above it, or switched off.
    const Row lRows[] = {
        {"linear at offset times",
         {lSaw(Keys(60, kFrame, 0, kLinear, 0), 3), lSaw(Keys(60, kFrame, kFrame / 3, kLinear, 0), 4),
          lSaw(Keys(60, kFrame, 2 * kFrame / 3, kLinear, 0), 2)},
         16},
        {"constant against linear",
         {lSaw(Keys(40, kFrame, 0, kConstant, 0), 2), lSaw(Keys(90, kFrame / 3, 1, kLinear, 0), 5)},
         16},
        {"linear with user and automatic tangent bits",
         {lSaw(Mixed(40, kFrame, 0,
                     {{kLinear, 0}, {kLinear, KFCURVE_TANGEANT_USER}, {kLinear, KFCURVE_TANGEANT_AUTO}}),
               3),
          lSaw(Keys(100, kFrame / 3, kFrame / 7, kLinear, 0), 2)},
         16},
        {"a threshold above the keys",
         {lSaw(Keys(30, kFrame, 0, kLinear, 0), 2), lSaw(Keys(30, kFrame, kFrame / 2, kLinear, 0), 3)},
         200},
        {"the curves' own sharing off",
         {lSaw(Keys(30, kFrame, 0, kLinear, 0), 2), lSaw(Keys(30, kFrame, kFrame / 2, kLinear, 0), 3)},
         0},
        // Too few keys for either batch end to share records again: each key keeps its own.
        {"fewer keys than the threshold",
         {lSaw(Keys(5, kFrame, 0, kLinear, 0), 2), lSaw(Keys(5, kFrame, kFrame / 3, kLinear, 0), 2),
          lSaw(Keys(5, kFrame, 2 * kFrame / 3, kLinear, 0), 2)},
         16},
    };
    for (const Row& lRow : lRows)
    {
        SCOPED_TRACE(lRow.mName);
        std::vector<EkzAnimCurve*> lCurves;
        std::vector<KFCurve*> lWanted;
        // The threshold is set before the keys so that it already holds when FillRecord ends its
        // modify block. The switch comes after them: in the row with 0 the keys are filled under
        // the curve's defaults, and sharing is off from then on, when the filter and the reference
        // run.
        const auto lFill = [&lRow](KFCurve& pRecord, const SyncCurve& pKeys)
        {
            if (lRow.mThreshold > 0)
                pRecord.KeySetOptimizeThreshold(lRow.mThreshold);
            FillRecord(pRecord, pKeys);
            pRecord.KeySetOptimizeEnable(lRow.mThreshold > 0);
        };
        MakeSyncPairs(mScene, lRow.mCurves, lFill, lCurves, lWanted);
        EkzAnimCurveFilterKeySync lSync;
        ReferenceSync(lWanted, lSync.GetStartTime(), lSync.GetStopTime());
        ASSERT_TRUE(lSync.Apply(lCurves.data(), static_cast<int>(lCurves.size()), &mStatus));
        for (size_t c = 0; c < lCurves.size(); ++c)
        {
            KFCurve& lGot = *lCurves[c]->GetKFCurve();
            ASSERT_EQ(lGot.KeyGetCount(), lWanted[c]->KeyGetCount()) << "curve " << c;
            // Stops at the first differing key, since comparing the runs makes sense just for
            // equal keys.
            for (int k = 0; k < lGot.KeyGetCount(); ++k)
                ASSERT_EQ(KeyDifference(lGot, *lWanted[c], k), "") << "curve " << c << " key " << k;
            // Equal key data isn't enough here: the filter must also leave the same neighbours on
            // one shared record as insertion does.
            EXPECT_EQ(AttributeRuns(lGot), AttributeRuns(*lWanted[c])) << "curve " << c;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Constant key reducer

TEST_F(EkzAnimCurveFilterTest, ConstantKeyReducerRuns)
{
    // mLeft lists the times of the keys that survive. Keys are one second apart, so a time is also
    // the key's index.
    struct Row
    {
        std::vector<float> mValues;
        bool mKeepOne;
        bool mKeepFirstAndLast;
        std::vector<EkzLongLong> mLeft;
    };
    // The default tolerance is 0.009. 0.5 and 0.505 lie 0.005 apart and count as constant, so both
    // go; 0.5 and 0.51 lie 0.01 apart and both stay. Four equal keys leave none, the first, or the
    // first and last, depending on the two flags. In the last row just the key at 3 s is removed.
    const Row lRows[] = {
        {{2.0f, 2.0f, 2.0f, 2.0f}, false, false, {}},
        {{2.0f, 2.0f, 2.0f, 2.0f}, true, false, TimesOf({0.0})},
        {{2.0f, 2.0f, 2.0f, 2.0f}, false, true, TimesOf({0.0, 3.0})},
        {{2.0f}, false, true, TimesOf({0.0})},
        {{0.5f, 0.505f}, false, false, {}},
        {{0.5f, 0.51f}, false, false, TimesOf({0.0, 1.0})},
        // A run ends at the key that breaks the band; that key starts no run of its own.
        {{0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f}, false, false, TimesOf({0.0, 1.0, 2.0, 4.0, 5.0, 6.0})},
    };
    for (const Row& lRow : lRows)
    {
        EkzAnimCurve* lCurve = EkzAnimCurve::Create(mScene, "");
        double lSecond = 0.0;
        for (float lValue : lRow.mValues)
        {
            const int lIndex = lCurve->KeyAdd(Seconds(lSecond));
            lCurve->KeySet(lIndex, Seconds(lSecond), lValue, D::eInterpolationLinear);
            lSecond += 1.0;
        }
        EkzAnimCurveFilterConstantKeyReducer lReducer;
        lReducer.SetKeepOneKey(lRow.mKeepOne);
        lReducer.SetKeepFirstAndLastKeys(lRow.mKeepFirstAndLast);
        EXPECT_TRUE(lReducer.Apply(*lCurve, &mStatus));
        EXPECT_EQ(Times(lCurve), lRow.mLeft) << lRow.mValues.size() << " " << lRow.mValues.back();
    }
    EkzAnimCurveFilterConstantKeyReducer lReducer;
    // A curve without keys is refused with a message, and the next call shows that the status
    // argument may be left out.
    EXPECT_FALSE(lReducer.Apply(*Curve({}), &mStatus));
    EXPECT_EQ(Message(mStatus), "No key to be filtered");
    EXPECT_FALSE(lReducer.Apply(*Curve({})));
    // The defaults are float constants widened to double, and 0.009f widened isn't equal to the
    // double 0.009. The cast on the expected side is therefore needed for an exact match.
    EXPECT_EQ(lReducer.GetValueTolerance(), static_cast<double>(0.009f));
    EXPECT_EQ(lReducer.GetTranslationThreshold(), static_cast<double>(0.00009f));
    EXPECT_EQ(lReducer.GetScalingThreshold(), static_cast<double>(0.004f));
}

TEST_F(EkzAnimCurveFilterTest, ConstantKeyReducerKeepsSlopedCubicKeys)
{
    // Cubic keys whose automatic slopes are not flat, or whose tangents are not automatic.
    EkzAnimCurve* lCurve = EkzAnimCurve::Create(mScene, "");
    // All five values are equal and all slopes are zero, so by value alone they would be removed.
    // Their user tangents are what keeps them.
    for (int i = 0; i < 5; ++i)
        UserKey(lCurve, i, 1.0f, 0.0f, 0.0f);
    EkzAnimCurveFilterConstantKeyReducer lReducer;
    EXPECT_TRUE(lReducer.Apply(*lCurve));
    EXPECT_EQ(lCurve->KeyGetCount(), 5);
    // With that protection off the same keys count as constant and all of them go, as no flag asks
    // to keep one.
    lReducer.SetKeepNotPureAutoKeys(false);
    EXPECT_TRUE(lReducer.Apply(*lCurve));
    EXPECT_EQ(lCurve->KeyGetCount(), 0);
}

TEST_F(EkzAnimCurveFilterTest, ConstantKeyReducerThresholdsFromImportOptions)
{
    // Both curves swing by 0.005. That is below the rotation threshold of 0.009 and above the
    // translation threshold of 0.00009, so the same values must give different results.
    EkzAnimCurve* lR = ChannelCurve(mNode->LclRotation, {1.0f, 1.005f, 1.0f, 1.005f, 1.0f});
    EkzAnimCurve* lT = ChannelCurve(mNode->LclTranslation, {1.0f, 1.005f, 1.0f, 1.005f, 1.0f});
    EkzIOSettings* lSettings = EkzIOSettings::Create(mManager, "settings");
    EkzAnimCurveFilterConstantKeyReducer lReducer;
    lReducer.SetModes(false, *lSettings);
    // These are plain doubles taken from the settings, unlike the float defaults, so they are
    // compared without a cast.
    EXPECT_EQ(lReducer.GetRotationThreshold(), 0.009);
    EXPECT_EQ(lReducer.GetTranslationThreshold(), 0.00009);
    EXPECT_TRUE(lReducer.GetKeepOneKey());
    EXPECT_TRUE(lReducer.Apply(*mNode->LclRotation.GetCurveNode(mLayer)));
    EXPECT_TRUE(lReducer.Apply(*mNode->LclTranslation.GetCurveNode(mLayer)));
    // The rotation curve falls to a single key and not to none, because SetModes also turned on
    // keeping one.
    EXPECT_EQ(Times(lR), TimesOf({0.0}));
    EXPECT_EQ(lT->KeyGetCount(), 5);
    // The node's thresholds last only for the call.
    EXPECT_EQ(lReducer.GetValueTolerance(), static_cast<double>(0.009f));
}

// ---------------------------------------------------------------------------------------------
// Scale, scale compensation, time shift and scale

TEST_F(EkzAnimCurveFilterTest, ScaleNegatesValuesAndMirrorsSlopes)
{
    EkzAnimCurve* lCurve = EkzAnimCurve::Create(mScene, "");
    // Unbroken user keys: each key's left slope is its right one.
    UserKey(lCurve, 0.0, 1.0f, 2.0f, 3.0f);
    UserKey(lCurve, 1.0, 4.0f, 3.0f, 6.0f);
    UserKey(lCurve, 2.0, 7.0f, 6.0f, 0.0f);
    EkzAnimCurveFilterScale lScale;
    lScale.SetScale(-1.0);
    // Negating the values turns the curve upside down, so the slopes on both sides of each key
    // have to change sign too. Otherwise the segments would no longer be mirror images.
    ASSERT_TRUE(lScale.Apply(*lCurve, &mStatus));
    EXPECT_EQ(Values(lCurve), (std::vector<float>{-1.0f, -4.0f, -7.0f}));
    EXPECT_EQ(lCurve->KeyGetRightDerivative(0), -2.0f);
    EXPECT_EQ(lCurve->KeyGetLeftDerivative(1), -3.0f);
    EXPECT_EQ(lCurve->KeyGetRightDerivative(1), -3.0f);
    EXPECT_EQ(lCurve->KeyGetLeftDerivative(2), -6.0f);
    EXPECT_EQ(lCurve->KeyGetRightDerivative(2), -6.0f);

    // Both factors are refused with the same message, and the values from the scaling by -1 must
    // still be there after the loop.
    for (double lRefused : {0.0, 1.0})
    {
        lScale.SetScale(lRefused);
        EXPECT_FALSE(lScale.Apply(*lCurve, &mStatus));
        EXPECT_EQ(Message(mStatus), "FilterScale, No key were changed by filter");
    }
    EXPECT_EQ(Values(lCurve), (std::vector<float>{-1.0f, -4.0f, -7.0f}));
    lScale.SetScale(3.0);
    // With a usable factor an empty curve is accepted, where other filters in this file refuse
    // one.
    EXPECT_TRUE(lScale.Apply(*Curve({})));
}

TEST_F(EkzAnimCurveFilterTest, ScaleOnACurveNodeScalesStaticValuesAsDoubles)
{
    EkzAnimCurveNode* lNode = mNode->LclTranslation.GetCurveNode(mLayer, true);
    // 0.1 has no exact binary form, which makes it a probe: doubled as a double it equals 0.2, but
    // a detour through float would give about 0.200000003 and fail the exact comparison below.
    lNode->SetChannelValue<double>(0U, 0.1);
    lNode->SetChannelValue<double>(1U, 0.25);
    lNode->SetChannelValue<double>(2U, 3.0);
    // X now has a static value and a keyed curve. Both must be scaled by the same call.
    EkzAnimCurve* lX = ChannelCurve(mNode->LclTranslation, {1.0f, 2.0f});
    EkzAnimCurveFilterScale lScale;
    for (double lRefused : {0.0, 1.0})
    {
        lScale.SetScale(lRefused);
        EXPECT_FALSE(lScale.Apply(*lNode, &mStatus));
        EXPECT_EQ(Message(mStatus), "FilterScale, No key were changed by filter");
        EXPECT_EQ(lNode->GetChannelValue<double>(0U, 0.0), 0.1);
    }
    lScale.SetScale(2.0);
    ASSERT_TRUE(lScale.Apply(*lNode, &mStatus));
    EXPECT_EQ(lNode->GetChannelValue<double>(0U, 0.0), 0.2);
    EXPECT_EQ(lNode->GetChannelValue<double>(1U, 0.0), 0.5);
    EXPECT_EQ(lNode->GetChannelValue<double>(2U, 0.0), 6.0);
    EXPECT_EQ(Values(lX), (std::vector<float>{2.0f, 4.0f}));
}

TEST_F(EkzAnimCurveFilterTest, ScaleCompensationDividesByTheParent)
{
    struct Row
    {
        float mParent;
        float mExpected;
    };
    // The child is 10, so a parent of 2 gives 5 and a parent of 1 leaves 10. For 0 and -0.0000001
    // the results are those of dividing by 0.000001 and -0.000001: the divisor is kept that far
    // from zero and its sign is respected.
    const Row lRows[] = {{2.0f, 5.0f}, {0.0f, 10000000.0f}, {-0.0000001f, -10000000.0f}, {1.0f, 10.0f}};
    for (const Row& lRow : lRows)
    {
        EkzAnimCurve* lChild = Curve({{0.0, 10.0f}, {1.0, 10.0f}});
        EkzAnimCurve* lParent = Curve({{0.0, lRow.mParent}, {1.0, lRow.mParent}});
        EkzAnimCurve* lCurves[] = {lChild, lParent};
        EkzAnimCurveFilterScaleCompensate lFilter;
        ASSERT_TRUE(lFilter.ApplyAtRate(lCurves, 2, 4.0, &mStatus));
        // A rate of 4 per second puts a key every 0.25 s, both ends of the child's range included.
        EXPECT_EQ(Times(lChild), TimesOf({0.0, 0.25, 0.5, 0.75, 1.0}));
        for (float lValue : Values(lChild))
            EXPECT_EQ(lValue, lRow.mExpected) << lRow.mParent;
    }
    EkzAnimCurve* lChild = Curve({{0.0, 10.0f}, {1.0, 10.0f}});
    EkzAnimCurve* lCurves[] = {lChild, Curve({{0.0, 2.0f}})};
    EkzAnimCurveFilterScaleCompensate lFilter;
    // A rate has to be a positive, finite number, and 1e9 is refused too. None of these calls may
    // touch the child, which is checked right after.
    for (double lRate : {0.0, -30.0, static_cast<double>(NAN), static_cast<double>(INFINITY), 1e9})
        EXPECT_FALSE(lFilter.ApplyAtRate(lCurves, 2, lRate)) << lRate;
    EXPECT_EQ(Values(lChild), (std::vector<float>{10.0f, 10.0f}));
    // The filter needs the child and then the parent, in that order, so an array of one and a lone
    // curve get the same refusal.
    EXPECT_FALSE(lFilter.ApplyAtRate(lCurves, 1, 30.0, &mStatus));
    EXPECT_EQ(Message(mStatus), "This filter only works on 2 curves");
    EXPECT_FALSE(lFilter.Apply(*lChild, &mStatus));
    EXPECT_EQ(Message(mStatus), "This filter only works on 2 curves");
    EkzAnimCurve* lHole[] = {lChild, nullptr};
    EXPECT_FALSE(lFilter.ApplyAtRate(lHole, 2, 30.0));

    // The rate of the import options, 30 by default.
    EkzIOSettings* lSettings = EkzIOSettings::Create(mManager, "settings");
    EXPECT_TRUE(lFilter.Apply(lCurves, 2, *lSettings));
    // One second at 30 per second gives 30 steps and 31 keys. The last key, at index 30, is 10
    // divided by the parent's 2.
    EXPECT_EQ(lChild->KeyGetCount(), 31);
    EXPECT_EQ(lChild->KeyGetValue(30), 5.0f);
}

TEST_F(EkzAnimCurveFilterTest, TimeShiftAndScale)
{
    EkzAnimCurve* lCurve = Curve({{1.0, 1.0f}, {2.0, 2.0f}});
    EkzAnimCurveFilterTSS lFilter;
    lFilter.SetShift(Seconds(1.0));
    lFilter.SetScale(2.0);
    ASSERT_TRUE(lFilter.Apply(*lCurve, &mStatus));
    // The shift comes before the scale: (1 + 1) * 2 = 4 and (2 + 1) * 2 = 6. The other order would
    // give 3 and 5.
    EXPECT_EQ(Times(lCurve), TimesOf({4.0, 6.0}));

    // After the reset the filter would change nothing, and that is reported before the missing
    // keys are noticed. Once a shift is set, the same empty curve gets the message about keys
    // instead.
    lFilter.Reset();
    EXPECT_FALSE(lFilter.Apply(*Curve({}), &mStatus));
    EXPECT_EQ(Message(mStatus), "No key were changed by filter");
    lFilter.SetShift(Seconds(1.0));
    EXPECT_FALSE(lFilter.Apply(*Curve({}), &mStatus));
    EXPECT_EQ(Message(mStatus), "No key to be filtered");

    // A key pushed past the range of times, or scaled onto its neighbour, refuses the curve.
    struct Row
    {
        EkzLongLong mShift;
        double mScale;
    };
    // The keys are at 4 s and 6 s. The first shift carries just the second key past the largest
    // time, yet the whole curve is refused. The second leaves the range at the lower end once it
    // is doubled, and 1e12 leaves it at the upper end. 1e-12 brings both keys to tick 0, where
    // they would coincide.
    const Row lRows[] = {{INT64_MAX - Seconds(5.0).Get(), 1.0}, {-INT64_MAX, 2.0}, {0, 1e12}, {0, 1e-12}};
    for (const Row& lRow : lRows)
    {
        lFilter.SetShift(EkzTime(lRow.mShift));
        lFilter.SetScale(lRow.mScale);
        EXPECT_FALSE(lFilter.Apply(*lCurve, &mStatus)) << lRow.mShift << " " << lRow.mScale;
        EXPECT_EQ(Message(mStatus), "No key were changed by filter");
        EXPECT_EQ(Times(lCurve), TimesOf({4.0, 6.0}));
    }
    // The coarser levels keep their messages to themselves.
    lFilter.Reset();
    EkzAnimCurve* lArray[] = {lCurve};
    mStatus.Clear();
    // The filter is back to changing nothing, which a single curve would answer with false and a
    // message. The array level answers true and leaves the cleared status alone.
    EXPECT_TRUE(lFilter.Apply(lArray, 1, &mStatus));
    EXPECT_FALSE(mStatus.Error());
}

// ---------------------------------------------------------------------------------------------
// Key reducer

TEST_F(EkzAnimCurveFilterTest, KeyReducerFitsOneSegmentWhereItCan)
{
    EkzAnimCurve* lLine = Curve({{0.0, 0.0f}, {1.0, 1.0f}, {2.0, 2.0f}, {3.0, 3.0f}, {4.0, 4.0f}});
    EkzAnimCurveFilterKeyReducer lReducer;
    lReducer.SetPrecision(0.01);
    ASSERT_TRUE(lReducer.Apply(*lLine, &mStatus));
    // Five keys on a straight line carry no more than the two at its ends, so the fit needs one
    // segment. The first key holds the fitted slopes as user tangents; the last one ends up
    // automatic.
    EXPECT_EQ(Times(lLine), TimesOf({0.0, 4.0}));
    EXPECT_EQ(lLine->KeyGetTangentMode(0), D::eTangentUser);
    EXPECT_EQ(lLine->KeyGetTangentMode(1), D::eTangentAuto);
    for (int t = 0; t <= 40; ++t)
        EXPECT_NEAR(lLine->Evaluate(Seconds(t / 10.0)), t / 10.0, 0.01) << t;

    // Precision 0 keeps every key that the fit misses; keys outside the span stay as they were.
    EkzAnimCurve* lZigzag = Curve({{0.0, 0.0f}, {1.0, 1.0f}, {2.0, 0.0f}, {3.0, 1.0f}, {4.0, 0.0f}, {5.0, 1.0f}});
    lReducer.SetPrecision(0.0);
    // The key at 5 s lies outside the span. It must stay linear, while the key at 1 s inside it
    // becomes cubic even though no key is removed.
    lReducer.SetStopTime(Seconds(4.0));
    ASSERT_TRUE(lReducer.Apply(*lZigzag));
    EXPECT_EQ(Times(lZigzag), TimesOf({0.0, 1.0, 2.0, 3.0, 4.0, 5.0}));
    EXPECT_EQ(Values(lZigzag), (std::vector<float>{0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f}));
    EXPECT_EQ(lZigzag->KeyGetInterpolation(5), D::eInterpolationLinear);
    EXPECT_EQ(lZigzag->KeyGetInterpolation(1), D::eInterpolationCubic);
}

TEST_F(EkzAnimCurveFilterTest, KeyReducerRefusals)
{
    EkzAnimCurveFilterKeyReducer lReducer;
    EkzAnimCurve* lOne = Curve({{0.0, 1.0f}});
    EXPECT_FALSE(lReducer.Apply(*lOne, &mStatus));
    EXPECT_EQ(Message(mStatus), "No key were changed by filter");
    EkzAnimCurve* lArray[] = {lOne};
    // The array level accepts the one-key curve that was refused by itself just above. An array of
    // no curves is refused again.
    EXPECT_TRUE(lReducer.Apply(lArray, 1, &mStatus));
    EXPECT_FALSE(lReducer.Apply(lArray, 0, &mStatus));
    EkzAnimCurve* lTwo = Curve({{1.0, 1.0f}, {2.0, 3.0f}});
    // The curve's keys are at 1 s and 2 s. The first pass puts the span at 0.5 s, before all keys,
    // the second at 2.5 s to 3 s, after all of them. Either way no key lies inside.
    for (double lEdge : {0.5, 2.5})
    {
        lReducer.SetStartTime(Seconds(lEdge));
        lReducer.SetStopTime(Seconds(lEdge < 1.0 ? lEdge : 3.0));
        EXPECT_FALSE(lReducer.Apply(*lTwo, &mStatus));
        EXPECT_EQ(Message(mStatus), "Invalid Time Span. No key were changed by filter");
    }
    // A null entry refuses the whole array here, while the scale filter skips one.
    EkzAnimCurve* lHoles[] = {lTwo, nullptr};
    EXPECT_FALSE(lReducer.Apply(lHoles, 2, &mStatus));
    EXPECT_TRUE(mStatus.Error());

    // With key sync the array's answer is the synchroniser's.
    lReducer.Reset();
    lReducer.SetKeySync(true);
    // The curves share no time and have different key counts, so equal times afterwards show that
    // the synchroniser ran as part of the call.
    EkzAnimCurve* lPair[] = {Curve({{0.0, 0.0f}, {1.0, 1.0f}, {2.0, 5.0f}}), Curve({{0.5, 0.0f}, {3.0, 1.0f}})};
    EXPECT_TRUE(lReducer.Apply(lPair, 2, &mStatus));
    EXPECT_EQ(Times(lPair[0]), Times(lPair[1]));
    EXPECT_TRUE(lReducer.GetKeySync());
}

// A curve that needs every one of its keys refines as deep as it needs without recursion.
TEST_F(EkzAnimCurveFilterTest, KeyReducerKeepsEveryKeyOfALongNoisyCurve)
{
    // A refinement that recursed once per kept key could go about a million calls deep and exhaust
    // the stack.
    const int kCount = 1000000;
    EkzAnimCurve* lCurve = EkzAnimCurve::Create(mScene, "");
    // The buffer has its full size first, so KeySet can fill keys by index without a KeyAdd for
    // each.
    lCurve->ResizeKeyBuffer(kCount);
    lCurve->KeyModifyBegin();
    uint32_t lState = 12345;
    for (int i = 0; i < kCount; ++i)
    {
        // A fixed start value gives the same noise on every run, and the unsigned overflow is well
        // defined. Dropping 8 bits leaves 24, which a float holds exactly, so the values run from
        // 0 to just under 256 without rounding.
        lState = lState * 1664525u + 1013904223u;
        lCurve->KeySet(i, EkzTime(EkzLongLong(4704000) * i), static_cast<float>(lState >> 8) / 65536.0f,
                       D::eInterpolationLinear);
    }
    lCurve->KeyModifyEnd();
    EkzAnimCurveFilterKeyReducer lReducer;
    // With no error allowed, a key can go just where the fit hits it exactly, which this noise is
    // meant to rule out.
    lReducer.SetPrecision(0.0);
    ASSERT_TRUE(lReducer.Apply(*lCurve));
    EXPECT_EQ(lCurve->KeyGetCount(), kCount);
}

// ---------------------------------------------------------------------------------------------
// Resample

TEST_F(EkzAnimCurveFilterTest, ResampleWithinTheSpan)
{
    struct Row
    {
        double mStart;
        double mPeriod;
        bool mOnFrame;
        std::vector<EkzLongLong> mTimes;
    };
    // One step is 5880000 ticks, a 24th of a second, so 25 keys cover the second with both ends.
    std::vector<EkzLongLong> lEvery24;
    for (int i = 0; i <= 24; ++i)
        lEvery24.push_back(EkzLongLong(5880000) * i);
    // Starts at step 12, which is 0.5 s. The 0 in front is the curve's original key, which lies
    // before the span and stays.
    std::vector<EkzLongLong> lFromHalf = {0};
    for (int i = 12; i <= 24; ++i)
        lFromHalf.push_back(EkzLongLong(5880000) * i);
    const Row lRows[] = {
        {-1.0, 1.0 / 24.0, false, lEvery24},
        {0.5, 1.0 / 24.0, false, lFromHalf},
    };
    for (const Row& lRow : lRows)
    {
        EkzAnimCurve* lCurve = Curve({{0.0, 0.0f}, {1.0, 24.0f}});
        EkzAnimCurveFilterResample lResample;
        lResample.SetPeriodTime(Seconds(lRow.mPeriod));
        if (lRow.mStart >= 0.0)
            lResample.SetStartTime(Seconds(lRow.mStart));
        ASSERT_TRUE(lResample.Apply(*lCurve, &mStatus));
        EXPECT_EQ(Times(lCurve), lRow.mTimes) << lRow.mStart;
        // The source rises from 0 to 24 in one second, so a sample's value is its time in seconds
        // times 24.
        for (int i = 0; i < lCurve->KeyGetCount(); ++i)
            EXPECT_NEAR(lCurve->KeyGetValue(i), lCurve->KeyGetTime(i).GetSecondDouble() * 24.0, 1e-4);
    }
    // Keys on frame: a start above one period moves up to the next multiple.
    for (double lStart : {0.5, 1.5})
    {
        EkzAnimCurve* lCurve = Curve({{0.0, 0.0f}, {1.0, 1.0f}, {2.0, 2.0f}, {3.0, 3.0f}, {4.0, 4.0f}});
        EkzAnimCurveFilterResample lResample;
        lResample.SetPeriodTime(Seconds(1.0));
        lResample.SetKeysOnFrame(true);
        lResample.SetStartTime(Seconds(lStart));
        ASSERT_TRUE(lResample.Apply(*lCurve));
        // 0.5 s isn't above the period of 1 s and is used as it is: samples fall on the halves,
        // the keys at 1, 2 and 3 s give way, and the ends at 0 and 4 s remain. 1.5 s is above the
        // period and moves up to 2 s, so the samples land on the old key times.
        EXPECT_EQ(Times(lCurve), lStart < 1.0 ? TimesOf({0.0, 0.5, 1.5, 2.5, 3.5, 4.0})
                                              : TimesOf({0.0, 1.0, 2.0, 3.0, 4.0}));
    }
}

TEST_F(EkzAnimCurveFilterTest, ResampleRefusals)
{
    EkzAnimCurveFilterResample lResample;
    EXPECT_EQ(lResample.GetPeriodTime().Get(), EkzTime::GetOneFrameValue());
    EkzAnimCurve* lCurve = Curve({{0.0, 0.0f}, {1.0, 1.0f}});
    // The period is checked by itself: zero gives its own message, even for a curve with keys.
    lResample.SetPeriodTime(EkzTime(0));
    EXPECT_FALSE(lResample.Apply(*lCurve, &mStatus));
    EXPECT_EQ(Message(mStatus), "Bad period");
    // One tick is the smallest period accepted. The refusal now comes from the empty curve, which
    // offers no interval to sample.
    lResample.SetPeriodTime(EkzTime(1));
    EXPECT_FALSE(lResample.Apply(*Curve({}), &mStatus));
    EXPECT_EQ(Message(mStatus), "Bad interval");
    // More samples than a curve holds, and a start past the stop.
    lResample.SetStopTime(EkzTime(INT64_MAX - 1));
    EXPECT_FALSE(lResample.Apply(*lCurve, &mStatus));
    EXPECT_EQ(Message(mStatus), "Bad interval");
    lResample.SetStartTime(Seconds(2.0));
    lResample.SetStopTime(Seconds(1.0));
    EXPECT_FALSE(lResample.Apply(*lCurve, &mStatus));
    EXPECT_EQ(Message(mStatus), "Bad interval");
    // Both original keys are still there after all the refusals.
    EXPECT_EQ(Times(lCurve), TimesOf({0.0, 1.0}));
}

// Keys at extreme times make a sample count a curve can address but whose keys no machine of
// this size could store: refused before any key is made (building them would take minutes and
// then run out of memory), the curve as it was.
TEST_F(EkzAnimCurveFilterTest, ResampleBeyondTheMachinesMemoryFailsAtOnce)
{
    // Zero is treated as "size unknown". In that case, or with more than 96 GiB, the test is
    // skipped, because the filter might really start building the keys.
    const uint64_t lMemory = EkzGetPhysicalMemorySize();
    if (lMemory == 0 || lMemory > (uint64_t(96) << 30))
        GTEST_SKIP() << "the machine could hold the keys";
    EkzAnimCurve* lCurve = Curve({{0.0, 0.0f}, {1.0, 1.0f}});
    EkzAnimCurveFilterResample lResample;
    // One sample per tick from 0 to the stop makes KFCURVE_MAX_KEY_COUNT - 15 samples. That is
    // within what a curve can address, so the refusal has to come from the memory check, and the
    // message differs from the "Bad interval" of a count that is too large.
    lResample.SetPeriodTime(EkzTime(1));
    lResample.SetStartTime(EkzTime(0));
    lResample.SetStopTime(EkzTime(KFCURVE_MAX_KEY_COUNT - 16));
    EXPECT_FALSE(lResample.Apply(*lCurve, &mStatus));
    EXPECT_EQ(Message(mStatus), "Out of memory. No key were changed by filter");
    EXPECT_EQ(Times(lCurve), TimesOf({0.0, 1.0}));
}
