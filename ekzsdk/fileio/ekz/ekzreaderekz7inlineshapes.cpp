// Shapes of version-7100 files, stored inside their geometry's record: each nested "Shape"
// field becomes a target on a channel of its own, all channels on one blend shape.
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekz/internal/ekzreaderekz7impl.h"
#include "ekzsdk/fileio/ekz/internal/ekzlayerarrayview.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekzblendshape.h"
#include "ekzsdk/scene/geometry/ekzblendshapechannel.h"
#include "ekzsdk/scene/geometry/ekzgeometry.h"
#include "ekzsdk/scene/geometry/ekzlayer.h"
#include "ekzsdk/scene/geometry/ekzlayerelement.h"
#include "ekzsdk/scene/geometry/ekzshape.h"

#include <algorithm>
#include <vector>

EkzLayerElementNormal* EkzReaderEkz7_Impl::LegacyShapeNormals(EkzShape& pShape)
{
    if (pShape.GetLayerCount() == 0)
        pShape.CreateLayer();
    EkzLayer* lLayer = pShape.GetLayer(0);
    if (!lLayer)
        return nullptr;
    EkzLayerElementNormal* lNormals = lLayer->GetNormals();
    if (!lNormals)
    {
        lNormals = EkzLayerElementNormal::Create(&pShape, "");
        lLayer->SetNormals(lNormals);
    }
    if (lNormals)
    {
        lNormals->SetMappingMode(EkzLayerElement::eByControlPoint);
        lNormals->SetReferenceMode(EkzLayerElement::eDirect);
    }
    return lNormals;
}

bool EkzReaderEkz7_Impl::ReadGeometryShapes(EkzGeometry& pGeometry)
{
    const int lCount = mContext.mFile->FieldGetInstanceCount("Shape");
    if (lCount <= 0)
        return true;
    EkzBlendShape* lBlend = mContext.CreateInTarget<EkzBlendShape>("");
    if (!lBlend)
        return false;
    bool lOk = true;
    for (int i = 0; i < lCount && lOk; ++i)
    {
        if (!mContext.mFile->FieldReadBegin("Shape", i))
            continue;
        const EkzString lName = EkzObject::StripPrefix(
            mContext.mFile->FieldReadGetRemain() > 0 ? mContext.mFile->FieldReadS() : "");
        // "Blend.Channel": the channel is named after the last point, the blend shape by the
        // first field's part before it.
        const int lPoint = lName.ReverseFind('.');
        const EkzString lChannelName = lPoint >= 0 ? lName.Mid(static_cast<size_t>(lPoint) + 1) : lName;
        if (i == 0 && lPoint >= 0)
            lBlend->SetName(lName.Left(static_cast<size_t>(lPoint)).Buffer());
        EkzShape* lShape = mContext.CreateInTarget<EkzShape>(lName.Buffer());
        if (!lShape)
        {
            mContext.mFile->FieldReadEnd();
            lOk = false;
            break;
        }
        ReadShapeOld(*lShape, pGeometry);
        mContext.mFile->FieldReadEnd();
        EkzBlendShapeChannel* lChannel = mContext.CreateInTarget<EkzBlendShapeChannel>(lChannelName.Buffer());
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

bool EkzReaderEkz7_Impl::ReadShapeOld(EkzShape& pShape, EkzGeometry& pGeometry)
{
    if (!mContext.mFile->FieldReadIsBlock() || !mContext.mFile->FieldReadBlockBegin())
        return true;
    int lCount = 0;
    // Positions whose index names no point of the geometry: kept, so that the values after
    // them stay with their own indices, but they change nothing.
    std::vector<int> lBad;
    if (mContext.mFile->FieldReadBegin("Indexes"))
    {
        const int* lValues = mContext.mFile->FieldReadArrayI(lCount);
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
        mContext.mFile->FieldReadEnd();
        if (!lBad.empty())
            mContext.mStatus.SetCode(EkzStatus::eIndexOutOfRange,
                                     "Bad value in array (Shape) would cause an out of bounds access");
    }
    pShape.InitControlPoints(lCount);
    pShape.InitNormals(lCount);

    if (mContext.mFile->FieldReadBegin("Vertices"))
    {
        int lValueCount = 0;
        const double* lValues = mContext.mFile->FieldReadArrayD(lValueCount);
        int lPoints = lValues ? lValueCount / 3 : 0;
        if (lPoints > pShape.GetControlPointsCount())
        {
            mContext.mStatus.SetCode(EkzStatus::eInvalidParameter,
                                     "[Shape] Bad number of elements in array (Control Points)");
            lPoints = pShape.GetControlPointsCount();
        }
        EkzVector4* lTo = pShape.GetControlPoints();
        for (int i = 0; lTo && i < lPoints; ++i)
            lTo[i] = EkzVector4(lValues[3 * i], lValues[3 * i + 1], lValues[3 * i + 2], 0.0);
        mContext.mFile->FieldReadEnd();
    }

    EkzLayerElementNormal* lNormals = nullptr;
    if (mContext.mSwitches.mLayerElement[EkzLayerElement::eNormal] &&
        mContext.mFile->FieldReadBegin("Normals"))
    {
        int lValueCount = 0;
        const double* lValues = mContext.mFile->FieldReadArrayD(lValueCount);
        lNormals = LegacyShapeNormals(pShape);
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
        mContext.mFile->FieldReadEnd();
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
    mContext.mFile->FieldReadBlockEnd();
    return true;
}
