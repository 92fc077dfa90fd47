// Channel weights of older files: kept on the base geometry (or its node) as a property named
// after the target shape, they move onto the channel's "DeformPercent" with their curves.
#include "ekzsdk/core/ekzpropertydef.h"
#include "ekzsdk/fileio/ekz/internal/ekzreaderekz7impl.h"
#include "ekzsdk/fileio/ekz/internal/ekzsceneobjects.h"
#include "ekzsdk/scene/animation/ekzanimcurve.h"
#include "ekzsdk/scene/animation/ekzanimcurvenode.h"
#include "ekzsdk/scene/animation/ekzanimlayer.h"
#include "ekzsdk/scene/animation/ekzanimstack.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekzblendshapechannel.h"
#include "ekzsdk/scene/geometry/ekzgeometry.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekzshape.h"

#include <vector>

namespace
{
// A property the weight may come from: one added to the object, never one of its own class,
// whose removal would leave the object without a member it relies on.
EkzProperty FindWeightProperty(EkzObject* pObject, const char* pName)
{
    if (!pObject)
        return EkzProperty();
    EkzProperty lProperty = pObject->RootProperty.Find(pName, true);
    if (!lProperty.IsValid() || lProperty.GetFlag(EkzPropertyFlags::eStatic))
        return EkzProperty();
    return lProperty;
}

void MoveCurves(EkzAnimCurveNode& pFrom, EkzAnimCurveNode& pTo)
{
    const unsigned int lChannels = pFrom.GetChannelsCount();
    for (unsigned int k = 0; k < lChannels; ++k)
    {
        std::vector<EkzAnimCurve*> lCurves;
        const int lCount = pFrom.GetCurveCount(k);
        for (int c = 0; c < lCount; ++c)
            if (EkzAnimCurve* lCurve = pFrom.GetCurve(k, static_cast<unsigned int>(c)))
                lCurves.push_back(lCurve);
        const bool lHasChannel = k < pTo.GetChannelsCount();
        if (lHasChannel)
            pTo.SetChannelValue<double>(k, pFrom.GetChannelValue<double>(k, 0.0));
        for (EkzAnimCurve* lCurve : lCurves)
        {
            pFrom.DisconnectFromChannel(lCurve, k);
            // A curve of a channel the weight has not would animate nothing.
            if (!lHasChannel || !pTo.ConnectToChannel(lCurve, k))
                lCurve->Destroy();
        }
    }
}
} // namespace

void EkzReaderEkz7_Impl::MigrateShapeWeight(EkzScene& pScene, EkzShape& pShape,
                                            EkzBlendShapeChannel& pChannel, EkzGeometry& pBase)
{
    const EkzString lName = pShape.GetName();
    if (lName.IsEmpty())
        return;
    EkzProperty lOld = FindWeightProperty(&pBase, lName.Buffer());
    if (!lOld.IsValid())
        lOld = FindWeightProperty(pBase.GetNode(0), lName.Buffer());
    if (!lOld.IsValid())
        return;
    pChannel.DeformPercent.CopyValue(lOld);
    for (EkzAnimStack* lStack : SourcesOfClass<EkzAnimStack>(pScene))
    {
        const int lLayers = lStack->GetMemberCount<EkzAnimLayer>();
        for (int l = 0; l < lLayers; ++l)
        {
            EkzAnimLayer* lLayer = lStack->GetMember<EkzAnimLayer>(l);
            EkzAnimCurveNode* lFrom = lLayer ? lOld.GetCurveNode(lLayer, false) : nullptr;
            if (!lFrom)
                continue;
            if (EkzAnimCurveNode* lTo = pChannel.DeformPercent.GetCurveNode(lLayer, true))
                MoveCurves(*lFrom, *lTo);
            lFrom->Destroy();
        }
    }
    lOld.Destroy();
}
