// Deformer and weighted-map records of version-7 native files.
#include "ekzsdk/core/math/ekzaffinematrix.h"
#include "ekzsdk/core/math/ekzmatrix.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekz/internal/ekzreaderekz7impl.h"
#include "ekzsdk/fileio/ekz/internal/ekzsceneobjects.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekzblendshapechannel.h"
#include "ekzsdk/scene/geometry/ekzcluster.h"
#include "ekzsdk/scene/geometry/ekzgeometryweightedmap.h"
#include "ekzsdk/scene/geometry/ekzgeometry.h"
#include "ekzsdk/scene/geometry/ekzskin.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
// Sixteen doubles, row by row; missing values are 0, extra ones ignored. False when absent.
bool ReadMatrix(EkzIO& pFile, const char* pName, EkzMatrix& pMatrix)
{
    if (!pFile.FieldReadBegin(pName))
        return false;
    int lCount = 0;
    const double* lValues = pFile.FieldReadArrayD(lCount);
    for (int i = 0; i < 16; ++i)
        pMatrix[i / 4][i % 4] = lValues && i < lCount ? lValues[i] : 0.0;
    pFile.FieldReadEnd();
    return true;
}

EkzAMatrix ToAffine(const EkzMatrix& pMatrix)
{
    EkzAMatrix lAffine;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            lAffine[r][c] = pMatrix[r][c];
    return lAffine;
}

// "Mode" (normalize unless named otherwise) and "UserData", alike in both forms of a cluster.
void ReadClusterModeAndUserData(EkzIO& pFile, EkzCluster& pCluster)
{
    EkzCluster::ELinkMode lMode = EkzCluster::eNormalize;
    const char* lText = pFile.FieldReadC("Mode", "");
    if (SameTokenNoCase(lText, "Additive"))
        lMode = EkzCluster::eAdditive;
    else if (SameTokenNoCase(lText, "Total1"))
        lMode = EkzCluster::eTotalOne;
    pCluster.SetLinkMode(lMode);
    if (pFile.FieldReadBegin("UserData"))
    {
        const EkzString lId = pFile.FieldReadGetRemain() > 0 ? EkzString(pFile.FieldReadC()) : EkzString();
        const EkzString lData = pFile.FieldReadGetRemain() > 0 ? EkzString(pFile.FieldReadC()) : EkzString();
        pCluster.SetUserData(lId.Buffer(), lData.Buffer());
        pFile.FieldReadEnd();
    }
}
} // namespace

bool EkzReaderEkz7_Impl::ReadDeformerBody(EkzObject& pObject)
{
    if (pObject.Is<EkzSkin>())
        ReadSkin(static_cast<EkzSkin&>(pObject));
    else if (pObject.Is<EkzCluster>())
        ReadCluster(static_cast<EkzCluster&>(pObject));
    else if (pObject.Is<EkzBlendShapeChannel>())
        ReadBlendShapeChannel(static_cast<EkzBlendShapeChannel&>(pObject));
    else if (pObject.Is<EkzGeometryWeightedMap>())
        ReadGeometryWeightedMap(static_cast<EkzGeometryWeightedMap&>(pObject));
    else
        return false;
    return true;
}

int EkzReaderEkz7_Impl::ReadWeightedIndices(const char* pWeightsName, int*& pIndices, double*& pWeights,
                                            const std::function<void(int)>& pSetCount, const char* pKind)
{
    if (!mContext.mFile->FieldReadBegin("Indexes"))
    {
        pSetCount(0);
        return 0;
    }
    int lCount = 0;
    const int* lValues = mContext.mFile->FieldReadArrayI(lCount);
    if (!lValues)
        lCount = 0;
    // Negative indices name no control point: each goes with its weight. Only a list that holds
    // some needs the slots kept, so the usual one is copied as it stands.
    const int lKeptCount =
        static_cast<int>(std::count_if(lValues, lValues + lCount, [](int pIndex) { return pIndex >= 0; }));
    std::vector<int> lSlots;
    if (lKeptCount < lCount)
    {
        lSlots.reserve(lKeptCount);
        for (int i = 0; i < lCount; ++i)
            if (lValues[i] >= 0)
                lSlots.push_back(i);
    }
    pSetCount(lKeptCount);
    if (pIndices)
        for (int i = 0; i < lKeptCount; ++i)
            pIndices[i] = lValues[lSlots.empty() ? i : lSlots[i]];
    mContext.mFile->FieldReadEnd();
    if (lKeptCount < lCount)
        mContext.mStatus.SetCode(EkzStatus::eIndexOutOfRange,
                                 "[%s] Bad value in array (Indexes) would cause an out of bounds access",
                                 pKind);
    if (!pIndices || lKeptCount == 0)
        return lKeptCount;
    if (pWeights && mContext.mFile->FieldReadBegin(pWeightsName))
    {
        int lWeightCount = 0;
        const double* lWeights = mContext.mFile->FieldReadArrayD(lWeightCount);
        for (int i = 0; i < lKeptCount; ++i)
        {
            const int lSlot = lSlots.empty() ? i : lSlots[i];
            pWeights[i] = lWeights && lSlot < lWeightCount ? lWeights[lSlot] : 0.0;
        }
        mContext.mFile->FieldReadEnd();
    }
    return lKeptCount;
}

void EkzReaderEkz7_Impl::ReadSkin(EkzSkin& pSkin)
{
    const int lVersion = mContext.mFile->FieldReadI("Version", 100);
    pSkin.SetDeformAccuracy(mContext.mFile->FieldReadD("Link_DeformAcuracy", pSkin.GetDeformAccuracy()));
    if (lVersion <= 100)
        return;
    EkzSkin::EType lType = EkzSkin::eRigid;
    const char* lText = mContext.mFile->FieldReadC("SkinningType", "");
    if (SameTokenNoCase(lText, "Linear"))
        lType = EkzSkin::eLinear;
    else if (SameTokenNoCase(lText, "DualQuaternion"))
        lType = EkzSkin::eDualQuaternion;
    else if (SameTokenNoCase(lText, "Blend"))
        lType = EkzSkin::eBlend;
    pSkin.SetSkinningType(lType);
    if (lType != EkzSkin::eBlend)
        return;
    int* lIndices = nullptr;
    double* lWeights = nullptr;
    ReadWeightedIndices(
        "BlendWeights", lIndices, lWeights,
        [&](int pCount)
        {
            pSkin.SetControlPointIWCount(pCount);
            lIndices = pSkin.GetControlPointIndices();
            lWeights = pSkin.GetControlPointBlendWeights();
        },
        "Skin");
}

void EkzReaderEkz7_Impl::ReadCluster(EkzCluster& pCluster)
{
    mContext.mFile->FieldReadI("Version", 100);
    ReadClusterFields(pCluster);
}

void EkzReaderEkz7_Impl::ReadClusterFields(EkzCluster& pCluster)
{
    ReadClusterModeAndUserData(*mContext.mFile, pCluster);
    int* lIndices = nullptr;
    double* lWeights = nullptr;
    ReadWeightedIndices(
        "Weights", lIndices, lWeights,
        [&](int pCount)
        {
            pCluster.SetControlPointIWCount(pCount);
            lIndices = pCluster.GetControlPointIndices();
            lWeights = pCluster.GetControlPointWeights();
        },
        "Cluster");
    EkzMatrix lTransform, lLink;
    ReadMatrix(*mContext.mFile, "Transform", lTransform);
    ReadMatrix(*mContext.mFile, "TransformLink", lLink);
    pCluster.SetTransformMatrix(ToAffine(lLink * lTransform));
    pCluster.SetTransformLinkMatrix(ToAffine(lLink));
    if (mContext.mFile->FieldReadBegin("AssociateModel"))
    {
        if (mContext.mFile->FieldReadIsBlock() && mContext.mFile->FieldReadBlockBegin())
        {
            EkzMatrix lAssociate;
            if (ReadMatrix(*mContext.mFile, "Transform", lAssociate))
                pCluster.SetTransformAssociateModelMatrix(ToAffine(lLink * lAssociate));
            mContext.mFile->FieldReadBlockEnd();
        }
        mContext.mFile->FieldReadEnd();
    }
    EkzMatrix lParent;
    if (ReadMatrix(*mContext.mFile, "TransformParent", lParent))
        pCluster.SetTransformParentMatrix(ToAffine(lParent));
}

void EkzReaderEkz7_Impl::ReadBlendShapeChannel(EkzBlendShapeChannel& pChannel)
{
    mContext.mFile->FieldReadI("Version", 100);
    if (!mContext.mFile->FieldReadBegin("FullWeights"))
        return;
    int lCount = 0;
    const double* lValues = mContext.mFile->FieldReadArrayD(lCount);
    if (lValues && lCount > 0)
    {
        // Targets connected later past these weights get 100.
        pChannel.SetFullWeightsCount(lCount);
        if (double* lTo = pChannel.GetTargetShapeFullWeights())
            for (int i = 0; i < lCount && i < pChannel.GetFullWeightsCount(); ++i)
                lTo[i] = lValues[i];
    }
    mContext.mFile->FieldReadEnd();
}

void EkzReaderEkz7_Impl::ReadGeometryWeightedMap(EkzGeometryWeightedMap& pMap)
{
    mContext.mFile->FieldReadI("Version", 100);
    const int lSources = mContext.mFile->FieldReadI("SourceCount", 0);
    const int lDestinations = mContext.mFile->FieldReadI("DestinationCount", 0);
    const int lFields = mContext.mFile->FieldGetInstanceCount("IndexMapping");
    // Each relation takes at least two values in the file: no count may claim more than that.
    const int kLimit = 1 << 28;
    if (lSources < 0 || lDestinations < 0 || lSources > kLimit || lDestinations > kLimit)
    {
        mContext.mStatus.SetCode(EkzStatus::eInvalidParameter,
                                 "[GeometryWeightedMap] Bad number of elements in array (SourceCount)");
        return;
    }
    if (lSources == 0 && lDestinations == 0 && lFields == 0)
        return;
    EkzWeightedMapping lMapping(lSources, lDestinations);
    bool lBad = false;
    for (int f = 0; f < lFields; ++f)
    {
        if (!mContext.mFile->FieldReadBegin("IndexMapping", f))
            continue;
        const int lSource = mContext.mFile->FieldReadGetRemain() > 0 ? mContext.mFile->FieldReadI() : -1;
        const int lPairs = mContext.mFile->FieldReadGetRemain() > 0 ? mContext.mFile->FieldReadI() : -1;
        const bool lFits = lSource >= 0 && lSource < lSources && lPairs >= 0 &&
                           lPairs <= mContext.mFile->FieldReadGetRemain() / 2;
        for (int p = 0; lFits && p < lPairs; ++p)
        {
            const int lDestination = mContext.mFile->FieldReadI();
            const double lWeight = mContext.mFile->FieldReadD();
            if (lDestination >= 0 && lDestination < lDestinations)
                lMapping.Add(lSource, lDestination, lWeight);
            else
                lBad = true;
        }
        lBad = lBad || !lFits;
        mContext.mFile->FieldReadEnd();
    }
    if (lBad)
        mContext.mStatus.SetCode(
            EkzStatus::eIndexOutOfRange,
            "[GeometryWeightedMap] Bad value in array (IndexMapping) would cause an out of bounds access");
    pMap.SetValues(&lMapping);
}

namespace
{
// The values of the open field one by one, at most pMax; for fields of the older form.
template <class T, class Read> std::vector<T> ReadValuesOneByOne(EkzIO& pFile, int pMax, Read pRead)
{
    std::vector<T> lValues;
    const int lCount = pFile.FieldReadGetRemain();
    for (int i = 0; i < lCount && i < pMax; ++i)
        lValues.push_back(pRead(pFile));
    return lValues;
}

bool ReadLegacyMatrix(EkzIO& pFile, const char* pName, EkzAMatrix& pMatrix)
{
    if (!pFile.FieldReadBegin(pName))
        return false;
    const std::vector<double> lValues =
        ReadValuesOneByOne<double>(pFile, 16, [](EkzIO& pIn) { return pIn.FieldReadD(); });
    for (int i = 0; i < 16; ++i)
        pMatrix[i / 4][i % 4] = i < static_cast<int>(lValues.size()) ? lValues[i] : 0.0;
    pFile.FieldReadEnd();
    return true;
}
} // namespace

void EkzReaderEkz7_Impl::ReadGeometryLinks(EkzGeometry& pGeometry)
{
    const int lCount = mContext.mFile->FieldGetInstanceCount("Link");
    EkzSkin* lSkin = nullptr;
    for (int i = 0; i < lCount; ++i)
    {
        if (!mContext.mFile->FieldReadBegin("Link", i))
            continue;
        EkzCluster* lCluster = mContext.CreateInTarget<EkzCluster>("");
        if (lCluster)
            ReadLink(*lCluster);
        mContext.mFile->FieldReadEnd();
        if (!lCluster)
            continue;
        if (!lSkin)
        {
            // A geometry that has a skin already gives the clusters to its first one.
            lSkin = pGeometry.GetDeformerCount(EkzDeformer::eSkin) > 0
                        ? static_cast<EkzSkin*>(pGeometry.GetDeformer(0, EkzDeformer::eSkin))
                        : nullptr;
            if (!lSkin)
            {
                lSkin = mContext.CreateInTarget<EkzSkin>("");
                if (lSkin)
                {
                    pGeometry.AddDeformer(lSkin);
                    mContext.mLegacyLinkSkins.push_back(lSkin);
                }
            }
        }
        if (lSkin)
            lSkin->AddCluster(lCluster);
    }
}

void EkzReaderEkz7_Impl::ReadLink(EkzCluster& pCluster)
{
    pCluster.SetLinkName(mContext.mFile->FieldReadGetRemain() > 0 ? mContext.mFile->FieldReadC() : "");
    if (!mContext.mFile->FieldReadIsBlock() || !mContext.mFile->FieldReadBlockBegin())
        return;
    ReadClusterModeAndUserData(*mContext.mFile, pCluster);
    std::vector<int> lIndices;
    if (mContext.mFile->FieldReadBegin("Indexes"))
    {
        lIndices =
            ReadValuesOneByOne<int>(*mContext.mFile, 1 << 30, [](EkzIO& pIn) { return pIn.FieldReadI(); });
        mContext.mFile->FieldReadEnd();
    }
    std::vector<double> lWeights;
    if (!lIndices.empty() && mContext.mFile->FieldReadBegin("Weights"))
    {
        lWeights = ReadValuesOneByOne<double>(*mContext.mFile, static_cast<int>(lIndices.size()),
                                              [](EkzIO& pIn) { return pIn.FieldReadD(); });
        mContext.mFile->FieldReadEnd();
    }
    bool lBad = false;
    for (size_t i = 0; i < lIndices.size(); ++i)
    {
        if (lIndices[i] < 0)
            lBad = true;
        else
            pCluster.AddControlPointIndex(lIndices[i], i < lWeights.size() ? lWeights[i] : 0.0);
    }
    if (lBad)
        mContext.mStatus.SetCode(
            EkzStatus::eIndexOutOfRange,
            "[Cluster] Bad value in array (Indexes) would cause an out of bounds access");
    EkzAMatrix lTransform, lLink;
    ReadLegacyMatrix(*mContext.mFile, "Transform", lTransform);
    if (ReadLegacyMatrix(*mContext.mFile, "TransformLink", lLink))
        pCluster.SetTransformLinkMatrix(lLink);
    pCluster.GetTransformLinkMatrix(lLink);
    pCluster.SetTransformMatrix(lLink * lTransform);
    if (mContext.mFile->FieldReadBegin("AssociateModel"))
    {
        pCluster.SetAssociateModelName(mContext.mFile->FieldReadGetRemain() > 0 ? mContext.mFile->FieldReadC()
                                                                                : "");
        if (mContext.mFile->FieldReadIsBlock() && mContext.mFile->FieldReadBlockBegin())
        {
            EkzAMatrix lAssociate;
            if (ReadLegacyMatrix(*mContext.mFile, "Transform", lAssociate))
                pCluster.SetTransformAssociateModelMatrix(lLink * lAssociate);
            mContext.mFile->FieldReadBlockEnd();
        }
        mContext.mFile->FieldReadEnd();
    }
    EkzAMatrix lParent;
    if (ReadLegacyMatrix(*mContext.mFile, "TransformParent", lParent))
        pCluster.SetTransformParentMatrix(lParent);
    mContext.mFile->FieldReadBlockEnd();
}

void EkzReaderEkz7_Impl::MergeLegacyLinkSkins(EkzScene& pScene)
{
    if (mContext.mLegacyLinkSkins.empty())
        return;
    for (EkzSkin* lMade : SourcesOfClass<EkzSkin>(pScene))
    {
        if (std::find(mContext.mLegacyLinkSkins.begin(), mContext.mLegacyLinkSkins.end(), lMade) ==
            mContext.mLegacyLinkSkins.end())
            continue;
        EkzGeometry* lGeometry = lMade->GetGeometry();
        if (!lGeometry)
            continue;
        EkzSkin* lOwn = nullptr;
        int lMadeIndex = -1;
        for (int d = 0; d < lGeometry->GetDeformerCount(); ++d)
        {
            EkzDeformer* lDeformer = lGeometry->GetDeformer(d);
            if (lDeformer == lMade)
                lMadeIndex = d;
            else if (!lOwn && lDeformer && lDeformer->Is<EkzSkin>())
                lOwn = static_cast<EkzSkin*>(lDeformer);
        }
        if (!lOwn || lMadeIndex < 0)
            continue;
        while (lMade->GetClusterCount() > 0)
        {
            EkzCluster* lCluster = lMade->GetCluster(0);
            lMade->RemoveCluster(lCluster);
            lOwn->AddCluster(lCluster);
        }
        lGeometry->RemoveDeformer(lMadeIndex);
        lMade->Destroy();
    }
    mContext.mLegacyLinkSkins.clear();
}
