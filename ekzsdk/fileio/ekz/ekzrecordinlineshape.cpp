// Shapes of version-7100 files, stored inside their geometry's record: each nested "Shape"
// field becomes a target on a channel of its own, all channels on one blend shape. And the
// channel weights of older files: kept on the base geometry (or its node) as a property named
// after the target shape, they move onto the channel's "DeformPercent" with their curves.
#include "ekzsdk/fileio/ekz/internal/ekzrecordinlineshape.h"

#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/core/ekzpropertydef.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekz/internal/ekzlayerarrayview.h"
#include "ekzsdk/fileio/ekz/internal/ekzreadcontext.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordfields.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordgeometry.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordshape.h"
#include "ekzsdk/fileio/ekz/internal/ekzsceneobjects.h"
#include "ekzsdk/scene/animation/ekzanimcurve.h"
#include "ekzsdk/scene/animation/ekzanimcurvenode.h"
#include "ekzsdk/scene/animation/ekzanimlayer.h"
#include "ekzsdk/scene/animation/ekzanimstack.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekzblendshape.h"
#include "ekzsdk/scene/geometry/ekzblendshapechannel.h"
#include "ekzsdk/scene/geometry/ekzgeometry.h"
#include "ekzsdk/scene/geometry/ekzlayer.h"
#include "ekzsdk/scene/geometry/ekzlayerelement.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekzshape.h"

#include <algorithm>
#include <vector>

// ---------------------------------------------------------------------------------------------
// Shapes inside geometry records

namespace
{
// The messages of the two forms: bad index, more offsets than points, more offsets than indices.
struct ShapeMessages
{
    EkzStatus::EStatusCode mIndexCode;
    const char* mIndex;
    const char* mPoints;
    const char* mIndices;
};
const ShapeMessages kMessages = {EkzStatus::eIndexOutOfRange,
                                 "Bad value in array (Shape) would cause an out of bounds access",
                                 "[Shape] Bad number of elements in array (Control Points)",
                                 "[Shape] Bad number of elements in array (Control Points)"};
const ShapeMessages kMessages5 = {
    EkzStatus::eInvalidParameter, "Invalid parameter while reading shape indices",
    "Invalid shape control points size", "Invalid shape control points size greater than indices array"};

// One nested "Shape" field, begun: its indices, points and normals, the legacy form.
bool ReadShapeOld(EkzReadContext& pContext, EkzShape& pShape, EkzGeometry& pGeometry, bool pVersion5)
{
    const ShapeMessages& lMessages = pVersion5 ? kMessages5 : kMessages;
    EkzIO& lFile = pContext.File();
    if (!lFile.FieldReadIsBlock() || !lFile.FieldReadBlockBegin())
        return true;
    int lCount = 0;
    // Positions whose index names no point of the geometry: kept, so that the values after
    // them stay with their own indices, but they change nothing.
    std::vector<int> lBad;
    if (lFile.FieldReadBegin(EkzFields::kIndexes))
    {
        std::vector<int> lStore;
        const int* lValues = EkzGeometryRecord::ReadArray(lFile, lCount, lStore);
        if (!lValues || lCount < 0)
            lCount = 0;
        pShape.SetControlPointIndicesCount(lCount);
        int* lTo = pShape.GetControlPointIndices();
        lCount = lTo ? std::min(lCount, pShape.GetControlPointIndicesCount()) : 0;
        const int lPoints = pGeometry.GetControlPointsCount();
        for (int i = 0; i < lCount; ++i)
        {
            const bool lInside = lValues[i] >= 0 && lValues[i] < lPoints;
            lTo[i] = lInside ? lValues[i] : 0;
            if (!lInside)
                lBad.push_back(i);
        }
        lFile.FieldReadEnd();
        if (!lBad.empty())
            pContext.mStatus.SetCode(lMessages.mIndexCode, "%s", lMessages.mIndex);
    }
    pShape.InitControlPoints(lCount);
    if (!pVersion5)
        pShape.InitNormals(lCount);
    else if (pShape.GetLayerCount() == 0)
        pShape.CreateLayer();

    if (lFile.FieldReadBegin(EkzFields::kVertices))
    {
        int lValueCount = 0;
        std::vector<double> lStore;
        const double* lValues = EkzGeometryRecord::ReadArray(lFile, lValueCount, lStore);
        int lPoints = lValues ? lValueCount / 3 : 0;
        // One stored offset per index: the target's own points are its base's.
        if (pVersion5 && lPoints > pGeometry.GetControlPointsCount())
        {
            pContext.mStatus.SetCode(EkzStatus::eInvalidParameter, "%s", lMessages.mPoints);
            lPoints = std::max(pGeometry.GetControlPointsCount(), 0);
        }
        if (lPoints > pShape.GetControlPointsCount())
        {
            pContext.mStatus.SetCode(EkzStatus::eInvalidParameter, "%s", lMessages.mIndices);
            lPoints = pShape.GetControlPointsCount();
        }
        EkzVector4* lTo = pShape.GetControlPoints();
        for (int i = 0; lTo && i < lPoints; ++i)
            lTo[i] = EkzVector4(lValues[3 * i], lValues[3 * i + 1], lValues[3 * i + 2], 0.0);
        lFile.FieldReadEnd();
    }

    EkzLayerElementNormal* lNormals = nullptr;
    // Version 5 reads them only into a normal element the target already has.
    const bool lNormalsWanted =
        !pVersion5 || (pGeometry.Is<EkzMesh>() && pShape.GetLayer(0) && pShape.GetLayer(0)->GetNormals());
    if (pContext.mSwitches.mLayerElement[EkzLayerElement::eNormal] && lNormalsWanted &&
        lFile.FieldReadBegin(EkzFields::kNormals))
    {
        int lValueCount = 0;
        std::vector<double> lStore;
        const double* lValues = EkzGeometryRecord::ReadArray(lFile, lValueCount, lStore);
        lNormals = EkzShapeRecord::LegacyShapeNormals(pShape);
        if (lNormals)
        {
            // Locked once: legacy shapes carry a normal for each of up to millions of points.
            EkzLayerArrayView<EkzVector4> lDirect(lNormals->GetDirectArray(),
                                                  EkzLayerElementArray::eReadWriteLock);
            const int lFill = lValues ? std::min(lDirect.Count(), lValueCount / 3) : 0;
            for (int i = 0; i < lFill; ++i)
                for (int k = 0; k < 3; ++k)
                    lDirect.Items()[i][k] = lValues[3 * i + k];
        }
        lFile.FieldReadEnd();
    }

    // A bad entry stands for point 0 without a change to it.
    EkzVector4* lPoints = pShape.GetControlPoints();
    for (int j : lBad)
    {
        if (lPoints && j < pShape.GetControlPointsCount())
            lPoints[j] = EkzVector4(0.0, 0.0, 0.0, 0.0);
        if (lNormals && j < lNormals->GetDirectArray().GetCount())
            lNormals->GetDirectArray().SetAt(j, EkzVector4(0.0, 0.0, 0.0, 0.0));
    }
    lFile.FieldReadBlockEnd();
    return true;
}

// The version-5 form: the blend shape goes onto the geometry at once, and each channel onto the
// blend shape before its unnamed target is added.
bool ReadShapes5(EkzReadContext& pContext, EkzGeometry& pGeometry, EkzBlendShape& pBlend, int pCount)
{
    EkzIO& lFile = pContext.File();
    pGeometry.AddDeformer(&pBlend);
    for (int i = 0; i < pCount; ++i)
    {
        if (!lFile.FieldReadBegin(EkzFields::kShape, i))
            continue;
        EkzShape* lShape = pContext.CreateInTarget<EkzShape>("");
        if (!lShape)
        {
            lFile.FieldReadEnd();
            return false;
        }
        ReadShapeOld(pContext, *lShape, pGeometry, true);
        lFile.FieldReadEnd();
        EkzBlendShapeChannel* lChannel = pContext.CreateInTarget<EkzBlendShapeChannel>("");
        if (!lChannel)
        {
            lShape->Destroy();
            return false;
        }
        pBlend.AddBlendShapeChannel(lChannel);
        if (!lChannel->AddTargetShape(lShape, 100.0))
        {
            lShape->Destroy();
            lChannel->Destroy();
        }
    }
    return true;
}
} // namespace

bool EkzInlineShapeRecord::ReadGeometryShapes(EkzReadContext& pContext, EkzGeometry& pGeometry,
                                              bool pVersion5)
{
    EkzIO& lFile = pContext.File();
    const int lCount = lFile.FieldGetInstanceCount(EkzFields::kShape);
    if (lCount <= 0 && !pVersion5)
        return true;
    EkzBlendShape* lBlend = pContext.CreateInTarget<EkzBlendShape>("");
    if (!lBlend)
        return false;
    if (pVersion5)
        return ReadShapes5(pContext, pGeometry, *lBlend, lCount);
    bool lOk = true;
    for (int i = 0; i < lCount && lOk; ++i)
    {
        if (!lFile.FieldReadBegin(EkzFields::kShape, i))
            continue;
        const EkzString lName =
            EkzObject::StripPrefix(lFile.FieldReadGetRemain() > 0 ? lFile.FieldReadS() : "");
        // "Blend.Channel": the channel is named after the last point, the blend shape by the
        // first field's part before it.
        const int lPoint = lName.ReverseFind('.');
        const EkzString lChannelName = lPoint >= 0 ? lName.Mid(static_cast<size_t>(lPoint) + 1) : lName;
        if (i == 0 && lPoint >= 0)
            lBlend->SetName(lName.Left(static_cast<size_t>(lPoint)).Buffer());
        EkzShape* lShape = pContext.CreateInTarget<EkzShape>(lName.Buffer());
        if (!lShape)
        {
            lFile.FieldReadEnd();
            lOk = false;
            break;
        }
        ReadShapeOld(pContext, *lShape, pGeometry, false);
        lFile.FieldReadEnd();
        EkzBlendShapeChannel* lChannel = pContext.CreateInTarget<EkzBlendShapeChannel>(lChannelName.Buffer());
        if (!lChannel)
        {
            lShape->Destroy();
            lOk = false;
            break;
        }
        if (!lChannel->AddTargetShape(lShape, 100.0))
        {
            lShape->Destroy();
            lChannel->Destroy();
            continue;
        }
        lBlend->AddBlendShapeChannel(lChannel);
    }
    if (lBlend->GetBlendShapeChannelCount() > 0)
        pGeometry.AddDeformer(lBlend);
    else
        lBlend->Destroy();
    return lOk;
}

// ---------------------------------------------------------------------------------------------
// Channel weights kept on the base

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

void EkzInlineShapeRecord::MigrateShapeWeight(EkzScene& pScene, EkzShape& pShape,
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
