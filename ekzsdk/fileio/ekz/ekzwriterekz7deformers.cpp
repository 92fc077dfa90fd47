// Deformer and weighted-map records of version-7 native files.
#include "ekzsdk/core/math/ekzaffinematrix.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekz/internal/ekzwriterekz7impl.h"
#include "ekzsdk/scene/geometry/ekzblendshape.h"
#include "ekzsdk/scene/geometry/ekzblendshapechannel.h"
#include "ekzsdk/scene/geometry/ekzcluster.h"
#include "ekzsdk/scene/geometry/ekzgeometryweightedmap.h"
#include "ekzsdk/scene/geometry/ekzskin.h"
#include "ekzsdk/scene/geometry/ekzvertexcachedeformer.h"

#include <vector>

namespace
{
void WriteMatrix(EkzIO& pFile, const char* pName, const EkzAMatrix& pMatrix)
{
    double lValues[16];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            lValues[4 * r + c] = pMatrix[r][c];
    pFile.FieldWriteBegin(pName);
    pFile.FieldWriteArrayD(16, lValues);
    pFile.FieldWriteEnd();
}
} // namespace

bool EkzWriterEkz7_Impl::WriteDeformerRecord(EkzObject& pObject, bool& pWritten)
{
    const char* lSubType = nullptr;
    if (pObject.Is<EkzSkin>())
        lSubType = "Skin";
    else if (pObject.Is<EkzCluster>())
        lSubType = "Cluster";
    else if (pObject.Is<EkzVertexCacheDeformer>())
        lSubType = "VertexCacheDeformer";
    else if (pObject.Is<EkzBlendShape>())
        lSubType = "BlendShape";
    else if (pObject.Is<EkzBlendShapeChannel>())
        lSubType = "BlendShapeChannel";
    else if (pObject.Is<EkzGeometryWeightedMap>())
    {
        pWritten = mContext.BeginRecord(pObject, "GeometryWeightedMap", pObject.GetTypeName());
        if (pWritten)
        {
            WriteGeometryWeightedMap(static_cast<EkzGeometryWeightedMap&>(pObject));
            mContext.mFile->FieldWriteBlockEnd();
            mContext.mFile->FieldWriteEnd();
        }
        return true;
    }
    else
        return false;
    pWritten = mContext.BeginRecord(pObject, "Deformer", lSubType);
    if (!pWritten)
        return true;
    mContext.mFile->FieldWriteI("Version", pObject.Is<EkzSkin>() ? 101 : 100);
    mContext.WriteObjectPropertiesAndFlags(pObject);
    if (pObject.Is<EkzSkin>())
        WriteSkinFields(static_cast<EkzSkin&>(pObject));
    else if (pObject.Is<EkzCluster>())
        WriteClusterFields(static_cast<EkzCluster&>(pObject));
    else if (pObject.Is<EkzBlendShapeChannel>())
    {
        EkzBlendShapeChannel& lChannel = static_cast<EkzBlendShapeChannel&>(pObject);
        mContext.mFile->FieldWriteD("DeformPercent", lChannel.DeformPercent.Get());
        // One weight per target: the channel keeps at least that many.
        const int lTargets = lChannel.GetTargetShapeCount();
        const int lHeld = lChannel.GetFullWeightsCount();
        std::vector<double> lWeights(lTargets > 0 ? lTargets : 0, 100.0);
        const double* lFull = lChannel.GetTargetShapeFullWeights();
        for (int i = 0; lFull && i < lTargets && i < lHeld; ++i)
            lWeights[i] = lFull[i];
        WriteDoubles("FullWeights", lTargets, lWeights.data());
    }
    mContext.mFile->FieldWriteBlockEnd();
    mContext.mFile->FieldWriteEnd();
    return true;
}

void EkzWriterEkz7_Impl::WriteSkinFields(EkzSkin& pSkin)
{
    mContext.mFile->FieldWriteD("Link_DeformAcuracy", pSkin.GetDeformAccuracy());
    if (mContext.ExportTarget() <= 201100)
        return;
    const EkzSkin::EType lType = pSkin.GetSkinningType();
    if (lType == EkzSkin::eLinear)
        mContext.mFile->FieldWriteC("SkinningType", "Linear");
    else if (lType == EkzSkin::eDualQuaternion)
        mContext.mFile->FieldWriteC("SkinningType", "DualQuaternion");
    else if (lType == EkzSkin::eBlend)
        mContext.mFile->FieldWriteC("SkinningType", "Blend");
    const int lCount = pSkin.GetControlPointIndicesCount();
    WriteInts("Indexes", lCount, pSkin.GetControlPointIndices());
    if (lType == EkzSkin::eBlend)
        WriteDoubles("BlendWeights", lCount, pSkin.GetControlPointBlendWeights());
}

void EkzWriterEkz7_Impl::WriteClusterFields(EkzCluster& pCluster)
{
    const EkzCluster::ELinkMode lMode = pCluster.GetLinkMode();
    if (lMode == EkzCluster::eAdditive)
        mContext.mFile->FieldWriteC("Mode", "Additive");
    else if (lMode == EkzCluster::eTotalOne)
        mContext.mFile->FieldWriteC("Mode", "Total1");
    mContext.mFile->FieldWriteBegin("UserData");
    mContext.mFile->FieldWriteC(pCluster.GetUserDataID() ? pCluster.GetUserDataID() : "");
    mContext.mFile->FieldWriteC(pCluster.GetUserData() ? pCluster.GetUserData() : "");
    mContext.mFile->FieldWriteEnd();
    const int lCount = pCluster.GetControlPointIndicesCount();
    WriteInts("Indexes", lCount, pCluster.GetControlPointIndices());
    WriteDoubles("Weights", lCount, pCluster.GetControlPointWeights());
    EkzAMatrix lTransform, lLink;
    pCluster.GetTransformMatrix(lTransform);
    pCluster.GetTransformLinkMatrix(lLink);
    const EkzAMatrix lInverse = lLink.Inverse();
    WriteMatrix(*mContext.mFile, "Transform", lInverse * lTransform);
    WriteMatrix(*mContext.mFile, "TransformLink", lLink);
    if (pCluster.GetAssociateModel())
    {
        EkzAMatrix lAssociate;
        pCluster.GetTransformAssociateModelMatrix(lAssociate);
        mContext.mFile->FieldWriteBegin("AssociateModel");
        mContext.mFile->FieldWriteBlockBegin();
        WriteMatrix(*mContext.mFile, "Transform", lInverse * lAssociate);
        mContext.mFile->FieldWriteBlockEnd();
        mContext.mFile->FieldWriteEnd();
    }
    if (pCluster.IsTransformParentSet())
    {
        EkzAMatrix lParent;
        pCluster.GetTransformParentMatrix(lParent);
        WriteMatrix(*mContext.mFile, "TransformParent", lParent);
    }
}

void EkzWriterEkz7_Impl::WriteAllGeometryWeightedMaps(EkzDocument* pDocument)
{
    if (!pDocument)
        return;
    std::vector<KReferenceDepth> lMaps;
    CollectObjectsByDepth(pDocument, EkzGeometryWeightedMap::ClassId, lMaps, eCollectAll);
    // Unlike the other kinds, a map goes into the file whatever its flags say.
    for (const KReferenceDepth& lEntry : lMaps)
    {
        if (mContext.mProgress.mCancelled)
            break;
        WriteEkzObject(*lEntry.mObject);
    }
}

void EkzWriterEkz7_Impl::WriteGeometryWeightedMap(EkzGeometryWeightedMap& pMap)
{
    mContext.mFile->FieldWriteI("Version", 100);
    const EkzWeightedMapping* lMapping = pMap.GetValues();
    const int lSources = lMapping ? lMapping->GetElementCount(EkzWeightedMapping::eSource) : 0;
    mContext.mFile->FieldWriteI("SourceCount", lSources);
    mContext.mFile->FieldWriteI("DestinationCount",
                                lMapping ? lMapping->GetElementCount(EkzWeightedMapping::eDestination) : 0);
    EkzWeightedMapping* lWritable = pMap.GetValues();
    for (int s = 0; s < lSources && !mContext.mProgress.mCancelled; ++s)
    {
        const int lRelations = lMapping->GetRelationCount(EkzWeightedMapping::eSource, s);
        if (lRelations <= 0)
            continue;
        mContext.mFile->FieldWriteBegin("IndexMapping");
        mContext.mFile->FieldWriteI(s);
        mContext.mFile->FieldWriteI(lRelations);
        for (int r = 0; r < lRelations; ++r)
        {
            const EkzWeightedMapping::Element& lElement =
                lWritable->GetRelation(EkzWeightedMapping::eSource, s, r);
            mContext.mFile->FieldWriteI(lElement.mIndex);
            mContext.mFile->FieldWriteD(lElement.mWeight);
        }
        mContext.mFile->FieldWriteEnd();
    }
}
