/*
 * Converts four roll properties of a character between their legacy and current meaning by
 * inverting them: a double v becomes 100 - v, a boolean its opposite. Inverting is its own undo,
 * so the same routine serves loading, saving and restoring. Shared state tells these apart:
 * mVersion decides whether a load inverts, while mLegacySaves and mVersionBeforeSave let a restore
 * undo the saves made before it.
 */
#include "ekzsdk/core/ekzquery.h"
#include "ekzsdk/scene/animation/ekzanimcurve.h"
#include "ekzsdk/scene/animation/ekzanimcurvenode.h"
#include "ekzsdk/scene/animation/ekzanimlayer.h"
#include "ekzsdk/scene/animation/ekzanimstack.h"
#include "ekzsdk/scene/constraint/ekzcharacter.h"
#include "ekzsdk/scene/ekzscene.h"

namespace
{
const int kLegacyVersion = 460;
const int kCurrentVersion = 201650;
const char* const kLegacyRolls[] = {"LeftLegRoll", "RightLegRoll", "LeftForeArmRoll", "RightForeArmRoll"};
} // namespace

bool EkzCharacter::IsLegacy() const
{
    // The bound is exclusive: 459 is legacy, 460 is not.
    return mVersion < kLegacyVersion;
}

// Inverts the property's own value, then channel 0 and its curve keys in the layers of the scene's
// stacks, so that static value and animation keep the same meaning: a roll of 60 with keys 0 and
// 25 becomes 40 with keys 100 and 75. False means an invalid property; a valid one of another type
// gives true and stays as it was.
bool EkzCharacter::InverseProperty(EkzProperty& pProperty)
{
    if (!pProperty.IsValid())
        return false;
    const EEkzType lType = pProperty.GetPropertyDataType().GetType();
    const bool lDouble = lType == eEkzDouble;
    const bool lBool = lType == eEkzBool;
    if (lDouble)
    {
        double lValue = 0.0;
        pProperty.Get(&lValue, eEkzDouble);
        lValue = 100.0 - lValue;
        pProperty.Set(&lValue, eEkzDouble);
    }
    else if (lBool)
    {
        bool lValue = false;
        pProperty.Get(&lValue, eEkzBool);
        lValue = !lValue;
        pProperty.Set(&lValue, eEkzBool);
    }
    EkzScene* lScene = GetScene();
    if (!lScene || (!lDouble && !lBool))
        return true;
    const EkzCriteria lStacks = EkzCriteria::ObjectType(EkzAnimStack::ClassId);
    const EkzCriteria lLayers = EkzCriteria::ObjectType(EkzAnimLayer::ClassId);
    for (int s = 0; s < lScene->RootProperty.GetSrcObjectCount(lStacks); ++s)
    {
        EkzObject* lStack = lScene->RootProperty.GetSrcObject(lStacks, s);
        for (int l = 0; l < lStack->RootProperty.GetSrcObjectCount(lLayers); ++l)
        {
            EkzAnimLayer* lLayer = static_cast<EkzAnimLayer*>(lStack->RootProperty.GetSrcObject(lLayers, l));
            EkzAnimCurveNode* lNode = pProperty.GetCurveNode(lLayer, false);
            if (!lNode)
                continue;
            if (lNode->GetChannelsCount() > 0)
            {
                const double lValue = lNode->GetChannelValue<double>(0U, 0.0);
                lNode->SetChannelValue<double>(0U, lDouble ? 100.0 - lValue : (lValue != 0.0 ? 0.0 : 1.0));
            }
            for (int c = 0; c < lNode->GetCurveCount(0U); ++c)
            {
                EkzAnimCurve* lCurve = lNode->GetCurve(0U, static_cast<unsigned int>(c));
                if (!lCurve)
                    continue;
                lCurve->KeyModifyBegin();
                for (int k = 0; k < lCurve->KeyGetCount(); ++k)
                {
                    const float lKey = lCurve->KeyGetValue(k);
                    lCurve->KeySetValue(k, lDouble ? 100.0f - lKey : (lKey == 0.0f ? 1.0f : 0.0f));
                }
                lCurve->KeyModifyEnd();
            }
        }
    }
    return true;
}

void EkzCharacter::InvertLegacyRolls()
{
    for (const char* lName : kLegacyRolls)
    {
        EkzProperty lProperty = RootProperty.Find(lName);
        // The result is ignored, so a name without a valid property does not keep the other rolls
        // from being inverted.
        InverseProperty(lProperty);
    }
}

void EkzCharacter::SetValuesForLegacySave(int pVersion)
{
    // Files hold the rolls in the legacy meaning whatever the version recorded.
    if (mLegacySaves == 0)
        mVersionBeforeSave = mVersion;
    // Overwritten only after the first save has kept the old value; a second save must not record
    // the first one's pVersion as the version to return to.
    mVersion = pVersion;
    InvertLegacyRolls();
    ++mLegacySaves;
}

void EkzCharacter::SetValuesFromLegacyLoad()
{
    mLegacySaves = 0;
    if (IsLegacy())
        InvertLegacyRolls();
    // Set after the test above, so a repeated call sees 201650, which is not below 460, and does
    // not invert again.
    mVersion = kCurrentVersion;
}

void EkzCharacter::RestoreValuesFromLegacySave()
{
    if (mLegacySaves == 0)
    {
        SetValuesFromLegacyLoad();
        return;
    }
    // Two saves in a row inverted twice.
    if (mLegacySaves % 2 != 0)
        InvertLegacyRolls();
    mVersion = mVersionBeforeSave;
    mLegacySaves = 0;
}
