// Animation import of the COLLADA reader: the channels that target a node transform or a property
// become curve keys on the layer of their clip.
#include "ekzsdk/fileio/collada/ekzcolladaanimation.h"
#include "ekzsdk/fileio/collada/ekzreadercollada.h"

#include "ekzsdk/core/ekzproperty.h"
#include "ekzsdk/scene/animation/ekzanimcurve.h"
#include "ekzsdk/scene/geometry/ekznode.h"

namespace
{
const char kQuote[] = "\"";
}

// Every animation element recorded under pTarget is applied to the node in turn. A target with no
// record is not an error and gives true. The first element that can't be read or applied ends the
// import with false, while the keys that earlier elements wrote stay in place.
bool EkzReaderCollada::ImportMatrixAnimation(EkzNode* pNode, const EkzString& pTarget)
{
    const auto* lRecord = mAnimationElements.Find(pTarget);
    if (!lRecord)
        return true;
    const EkzArray<xmlNode*>& lElements = lRecord->GetValue();
    for (int i = 0; i < lElements.GetCount(); ++i)
    {
        AnimationElement lAnimation;
        if (!lAnimation.FromCOLLADA(lElements[i], mSourceElements))
        {
            AddNotificationError(EkzString("The animation ") + kQuote + DAE_GetElementAttributeValue(lElements[i], "id") +
                                 kQuote + " of " + kQuote + pTarget + kQuote + " holds unreadable keys.");
            return false;
        }
        // Each element brings its own layer, chosen by its id, and its own unit, so two elements
        // on one target may differ in both.
        if (!lAnimation.ToEKZ(pNode, GetAnimLayer(lAnimation.GetID()), GetLocalUnitConversion(lElements[i])))
            return false;
    }
    return true;
}

// False also means that pTarget has no animation, so a caller may try a target on the chance that
// it exists and ignore the result. Unlike ImportMatrixAnimation, a bad element is only skipped
// here and the ones after it are still imported.
bool EkzReaderCollada::ImportPropertyAnimation(EkzProperty& pProperty, const EkzString& pTarget, const char* pChannel,
                                               double pScale)
{
    const auto* lRecord = mAnimationElements.Find(pTarget);
    if (!lRecord)
        return false;
    const EkzArray<xmlNode*>& lElements = lRecord->GetValue();
    // A unit converts lengths: only translations take it.
    const EkzString lPropertyName = pProperty.GetName();
    // The test is on the property's exact name; a length held by a property of another name gets
    // no unit conversion.
    const bool lLength = lPropertyName == "Lcl Translation";
    bool lResult = true;
    for (int i = 0; i < lElements.GetCount(); ++i)
    {
        AnimationElement lAnimation;
        if (!lAnimation.FromCOLLADA(lElements[i], mSourceElements))
        {
            AddNotificationWarning(EkzString("The animation ") + kQuote +
                                   DAE_GetElementAttributeValue(lElements[i], "id") + kQuote + " of " + kQuote +
                                   pTarget + kQuote + " holds unreadable keys and is skipped.");
            lResult = false;
            continue;
        }
        // A channel without keys makes no curve.
        if (lAnimation.GetKeyCount() == 0)
        {
            lResult = false;
            continue;
        }
        EkzAnimLayer* lLayer = GetAnimLayer(lAnimation.GetID());
        // With a unit conversion of 2.54 and a pScale of 1, a translation gets the factor 2.54; a
        // light intensity passed with a pScale of 100 gets 1.0 * 100 = 100.
        const double lFactor = (lLength ? GetLocalUnitConversion(lElements[i]) : 1.0) * pScale;
        const char* lName = lPropertyName.Buffer();
        // One channel goes to the component that pChannel names. Three channels ignore pChannel
        // and fill X, Y and Z in order. Another number of channels makes no curve and turns the
        // result false.
        if (lAnimation.GetChannelCount() == 1)
        {
            EkzAnimCurve* lCurve = pProperty.GetCurve(lLayer, lName, pChannel, true);
            if (!lAnimation.ToEKZ(lCurve, 0, lFactor))
                lResult = false;
        }
        else if (lAnimation.GetChannelCount() == 3)
        {
            static const char* const kChannels[3] = {"X", "Y", "Z"};
            for (int c = 0; c < 3; ++c)
                if (!lAnimation.ToEKZ(pProperty.GetCurve(lLayer, lName, kChannels[c], true), c, lFactor))
                    lResult = false;
        }
        else
            lResult = false;
    }
    return lResult;
}
