// Edits of every key of a curve, or of its selected keys only, in one batch.
#include "ekzsdk/scene/animation/kfcurve.h"

#include <vector>

namespace
{
const int kEventKeyValue = KFCurveEvent::eEventKey | KFCurveEvent::eEventKeyValue;
const int kEventAttr = KFCurveEvent::eEventKey | KFCurveEvent::eEventKeyOther;
// The part of the flags that KeyTangeantSetMode takes over from its pMode argument; flag bits
// outside this mask keep their value there, apart from the two flags that method handles by name.
const int kModeBits = 0x7F00;

inline bool IsUserMode(int pMode)
{
    return pMode == KFCURVE_TANGEANT_USER || pMode == KFCURVE_TANGEANT_BREAK;
}

inline bool IsAutoMode(int pMode)
{
    return pMode == KFCURVE_TANGEANT_AUTO || pMode == KFCURVE_TANGEANT_AUTO_BREAK;
}

// Reads the flags without creating an attribute. A key that has none reads as having the default
// flags, so callers can compare modes without a null check.
int FlagsOf(const KFCurve& pCurve, int pIndex)
{
    const KPriFCurveKeyAttr* lAttr = pCurve.KeyGetAttr(pIndex);
    return lAttr ? lAttr->mFlags : KFCURVE_DEFAULT_ATTR_FLAGS;
}

bool IsSelected(const KFCurve& pCurve, int pIndex)
{
    // Selection lives in the attribute, so a key without one counts as not selected.
    const KPriFCurveKeyAttr* lAttr = pCurve.KeyGetAttr(pIndex);
    return lAttr && (lAttr->mFlags & KFCURVE_SELECT_POINT);
}

// The attribute of key i, made private when shared or absent.
KPriFCurveKeyAttr* OwnAttr(KFCurve& pCurve, int pIndex)
{
    // Attributes are reference counted and may serve several keys, so a write through a shared one
    // would change those keys too. The pointer is fetched after the separation because that step
    // may give the key another attribute.
    pCurve.KeyAttrSeparate(pIndex);
    return pCurve.KeyGetAttr(pIndex);
}

// A changed tangent hides the handles of the next key's left side.
void HideNextHandles(KFCurve& pCurve, int pNext)
{
    // The flag is tested before OwnAttr so that a key with nothing to hide keeps sharing its
    // attribute and raises no event. The bound covers callers that pass c + 1 for the last key.
    if (pNext >= pCurve.KeyGetCount() || !(FlagsOf(pCurve, pNext) & KFCURVE_TANGEANT_SHOW_BOTH))
        return;
    OwnAttr(pCurve, pNext)->mFlags &= ~KFCURVE_TANGEANT_SHOW_BOTH;
    pCurve.CallbackAddEvent(KFCurveEvent::eEventSelection, pNext);
}
// Values of all or the selected keys times a factor, with their slopes when asked; scaling all
// keys scales the default value too.
void ScaleValues(KFCurve& pCurve, bool pSelectedOnly, float pFactor, bool pWithTangents)
{
    // The begin and end calls bracket the whole batch. On a curve without keys the loop does
    // nothing, and only the default value is scaled, provided the call is not limited to the
    // selection.
    pCurve.KeyModifyBegin();
    pCurve.CandidateClear();
    if (!pSelectedOnly)
        pCurve.SetValue(pCurve.GetValue() * pFactor);
    for (int i = 0; i < pCurve.KeyGetCount(); ++i)
    {
        if (pSelectedOnly && !IsSelected(pCurve, i))
            continue;
        KPriFCurveKey* lKey = pCurve.InternalPriKeyGetPtr(i);
        lKey->mValue *= pFactor;
        pCurve.CallbackAddEvent(kEventKeyValue, i);
        if (pWithTangents)
            pCurve.KeyMultTangeant(i, pFactor);
    }
    pCurve.KeyModifyEnd();
}
} // namespace

// Gives keys a new tangent mode while holding on to their slopes. It takes three passes: read the
// slopes, rewrite flags and words, then set the slopes again under the new modes. The passes can't
// be merged, since neighbouring keys share stored words.
void KFCurve::KeyTangeantSetMode(bool pSelectedOnly, unsigned pMode)
{
    KeyModifyBegin();
    CandidateClear();
    const int lCount = mKeyCount;
    // Every slope is read before any key changes: a neighbour's new mode may give the word it
    // shares with a key another meaning.
    std::vector<char> lChanged(static_cast<size_t>(lCount), 0);
    std::vector<float> lRight(static_cast<size_t>(lCount), 0.0f);
    std::vector<float> lLeft(static_cast<size_t>(lCount), 0.0f);
    std::vector<float> lNextLeft(static_cast<size_t>(lCount), 0.0f);
    for (int c = 0; c < lCount; ++c)
    {
        // Keys already in the requested mode are left alone. The outcome is kept in lChanged
        // because the second pass alters the flags, after which this test would give another
        // answer.
        if ((pSelectedOnly && !IsSelected(*this, c)) ||
            static_cast<unsigned>(FlagsOf(*this, c) & KFCURVE_TANGEANT_ALL) == pMode)
            continue;
        lChanged[c] = 1;
        lRight[c] = KeyGetRightDerivative(c);
        lLeft[c] = c > 0 ? KeyGetLeftDerivative(c) : 0.0f;
        lNextLeft[c] = c + 1 < lCount ? KeyGetLeftDerivative(c + 1) : 0.0f;
    }
    for (int c = 0; c < lCount; ++c)
    {
        if (!lChanged[c])
            continue;
        KPriFCurveKeyAttr* lAttr = OwnAttr(*this, c);
        // The first two words are read according to the mode, so the old contents are dropped here
        // and the last pass fills them through the slope setters.
        lAttr->mData[0] = 0.0f;
        lAttr->mData[1] = 0.0f;
        int lFlags = lAttr->mFlags & ~(kModeBits | KFCURVE_TANGEANT_SHOW_BOTH);
        lFlags |= static_cast<int>(pMode) & kModeBits;
        // A cubic key given an automatic mode also gets the time independent flag; other keys keep
        // that flag as it was.
        if ((lFlags & KFCURVE_INTERPOLATION_ALL) == KFCURVE_INTERPOLATION_CUBIC &&
            (pMode & KFCURVE_TANGEANT_AUTO))
            lFlags |= KFCURVE_GENERIC_TIME_INDEPENDENT;
        lAttr->mFlags = lFlags;
        CallbackAddEvent(kEventAttr, c);
        HideNextHandles(*this, c + 1);
    }
    // Starts only when all modes are final. With keys 1 and 2 changed out of 0 to 3, key 1 sets
    // its own two slopes and skips key 2, then key 2 sets its own two and also the left slope of
    // the unchanged key 3.
    for (int c = 0; c < lCount; ++c)
    {
        if (!lChanged[c])
            continue;
        if (c > 0)
            KeySetLeftDerivative(c, lLeft[c]);
        KeySetRightDerivative(c, lRight[c]);
        if (c + 1 < lCount && !lChanged[c + 1])
            KeySetLeftDerivative(c + 1, lNextLeft[c]);
    }
    KeyModifyEnd();
}

// Changes the interpolation of keys and then sets the two slopes of the segment that follows each
// one. The right slope of c and the left slope of c + 1 both depend on what key c stores, which is
// why both are saved and restored.
void KFCurve::KeyTangeantSetInterpolation(bool pSelectedOnly, unsigned pInterpolation)
{
    KeyModifyBegin();
    CandidateClear();
    // Going from the last key down means that key c + 1 already has its final form when the slopes
    // of the segment after c are read.
    for (int c = mKeyCount - 1; c >= 0; --c)
    {
        const int lOld = FlagsOf(*this, c);
        if ((pSelectedOnly && !IsSelected(*this, c)) ||
            static_cast<unsigned>(lOld & KFCURVE_INTERPOLATION_ALL) == pInterpolation)
            continue;
        const int n = c + 1;
        const bool lHasNext = n < mKeyCount;
        // Read before the key changes: a key turned cubic keeps the slopes its old form gave.
        const float lRight = lHasNext ? KeyGetRightDerivative(c) : 0.0f;
        const float lLeft = lHasNext ? KeyGetLeftDerivative(n) : 0.0f;
        KPriFCurveKeyAttr* lAttr = OwnAttr(*this, c);
        if (lAttr)
        {
            lAttr->mData[0] = 0.0f;
            lAttr->mData[1] = 0.0f;
            // A key that was not cubic before has no meaningful weights or velocities in words 2
            // and 3, so they start from the defaults with the matching flags cleared. A key that
            // is already cubic never gets here.
            if ((lOld & KFCURVE_INTERPOLATION_ALL) != KFCURVE_INTERPOLATION_CUBIC &&
                pInterpolation == KFCURVE_INTERPOLATION_CUBIC)
            {
                lAttr->mData[2] =
                    KPriFCurveKeyAttr::MakeHalves(KFCURVE_DEFAULT_WEIGHT, KFCURVE_DEFAULT_WEIGHT);
                lAttr->mData[3] = 0.0f;
                lAttr->mFlags &= ~(KFCURVE_WEIGHTED_ALL | KFCURVE_VELOCITY_ALL);
            }
            lAttr->mFlags = (lAttr->mFlags & ~(KFCURVE_INTERPOLATION_ALL | KFCURVE_TANGEANT_SHOW_BOTH)) |
                            (static_cast<int>(pInterpolation) & KFCURVE_INTERPOLATION_ALL);
            CallbackAddEvent(kEventAttr, c);
        }
        // The last key has no segment after it, so there is no slope to put back.
        if (!lHasNext)
            continue;
        HideNextHandles(*this, n);
        KeySetRightDerivative(c, lRight);
        KeySetLeftDerivative(n, lLeft);
    }
    KeyModifyEnd();
}

// Scales the slopes stored in one key's attribute, not the key's value. A factor of 1, an index
// outside the keys, a key without an attribute and a key that is not cubic all leave the curve
// unchanged and raise no event.
void KFCurve::KeyMultTangeant(int pIndex, float pFactor)
{
    if (pFactor == 1.0f || pIndex < 0 || pIndex >= mKeyCount)
        return;
    const KPriFCurveKeyAttr* lAttr = KeyGetAttr(pIndex);
    if (!lAttr || (lAttr->mFlags & KFCURVE_INTERPOLATION_ALL) != KFCURVE_INTERPOLATION_CUBIC)
        return;
    const int lMode = lAttr->mFlags & KFCURVE_TANGEANT_ALL;
    if (IsUserMode(lMode))
    {
        // Word 0 is this key's right slope and word 1 the next key's left one, so both scale. With
        // a factor of 2, words 3 and -1 become 6 and -2. The write goes through OwnAttr, not
        // lAttr, which may be shared.
        KPriFCurveKeyAttr* lOwn = OwnAttr(*this, pIndex);
        lOwn->mData[0] *= pFactor;
        lOwn->mData[1] *= pFactor;
        CallbackAddEvent(kEventAttr, pIndex);
    }
    else if (IsAutoMode(lMode) && pIndex + 1 < mKeyCount &&
             IsUserMode(FlagsOf(*this, pIndex + 1) & KFCURVE_TANGEANT_ALL))
    {
        // Word 1 then holds the next key's left slope.
        OwnAttr(*this, pIndex)->mData[1] *= pFactor;
        CallbackAddEvent(kEventAttr, pIndex);
    }
}

// Runs KeyMultTangeant over the chosen keys. A curve without keys only loses its candidate, and
// the result is true in every case.
bool KFCurve::KeyScaleTangeant(bool pSelectedOnly, float pFactor)
{
    KeyModifyBegin();
    CandidateClear();
    if (mKeyCount > 0)
    {
        if (!pSelectedOnly)
        {
            mValue *= pFactor;
            CallbackAddEvent(KFCurveEvent::eEventCurveValue, -1);
        }
        for (int i = 0; i < mKeyCount; ++i)
            if (!pSelectedOnly || IsSelected(*this, i))
                KeyMultTangeant(i, pFactor);
    }
    KeyModifyEnd();
    return true;
}

bool KFCurve::KeyScaleValue(bool pSelectedOnly, float pFactor)
{
    ScaleValues(*this, pSelectedOnly, pFactor, false);
    return true;
}

// Scaling slopes by the same factor as the values keeps the shape in proportion: a rise of 4 with
// slope 2 becomes, for a factor of 3, a rise of 12 with slope 6.
bool KFCurve::KeyScaleValueAndTangeant(bool pSelectedOnly, float pFactor)
{
    ScaleValues(*this, pSelectedOnly, pFactor, true);
    return true;
}

bool KFCurve::KeyMoveValueTo(bool pSelectedOnly, float pValue)
{
    KeyModifyBegin();
    CandidateClear();
    // The default value is replaced only when there are no keys and the call is not limited to the
    // selection. Once there are keys, it stays as it was.
    if (mKeyCount == 0)
    {
        if (!pSelectedOnly)
        {
            mValue = pValue;
            CallbackAddEvent(KFCurveEvent::eEventCurveValue, -1);
        }
    }
    for (int i = 0; i < mKeyCount; ++i)
    {
        if (pSelectedOnly && !IsSelected(*this, i))
            continue;
        // Only the value changes; the slopes stored in the attributes stay, so a curve with sloped
        // tangents need not become flat between keys of equal value.
        InternalPriKeyGetPtr(i)->mValue = pValue;
        CallbackAddEvent(kEventKeyValue, i);
    }
    KeyModifyEnd();
    return true;
}
