// Alternate geometries: a derived geometry beside a node's default one, paired through a
// weighted map, and the tessellated mesh of a NURBS or patch made for that role.
#include "ekzsdk/utils/ekzgeometryconverter.h"

#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekzgeometryweightedmap.h"
#include "ekzsdk/scene/geometry/ekzlayer.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekznurbs.h"
#include "ekzsdk/scene/geometry/ekzpatch.h"
#include "ekzsdk/utils/ekzsurfaceevaluator.h"
#include "ekzsdk/utils/internal/ekzgeometryconverterimpl.h"

#include <climits>
#include <vector>

namespace
{
bool IsAttributeOf(EkzNode* pNode, EkzGeometry* pGeometry)
{
    return pNode->GetNodeAttributeIndex(pGeometry) >= 0;
}

// The step times the factor, or 0 when it does not fit.
unsigned int ScaledStep(int pStep, int pFactor)
{
    // A step below 1 counts as 1, so step 0 with factor 3 gives 3. The product is formed in 64
    // bits so that an oversized one is noticed rather than wrapped: 2000000000 times 2 is
    // 4000000000, above INT_MAX, and becomes 0, which AddTriangulatedMeshGeometry refuses.
    const long long lStep = static_cast<long long>(pStep > 0 ? pStep : 1) * pFactor;
    return lStep > INT_MAX ? 0u : static_cast<unsigned int>(lStep);
}
} // namespace

// Carries clusters, shapes and shape curves from one geometry of the node to another, driven by
// the weighted map connected between them. Both geometries must already be attributes of the node,
// so this can run only after the alternate has been attached.
bool EkzGeometryConverter::ConvertGeometryAnimation(EkzNode* pNode, EkzGeometry* pSource, EkzGeometry* pDestination)
{
    if (!pNode || !pSource || !pDestination || !IsAttributeOf(pNode, pSource) || !IsAttributeOf(pNode, pDestination))
        return false;
    EkzGeometryWeightedMap* lMap = pDestination->GetSourceGeometryWeightedMap();
    // The map must lead from this very source: its weights are indexed by that source's points and
    // would mean nothing for another geometry.
    if (!lMap || lMap->GetSourceGeometry() != pSource || !lMap->GetValues())
        return false;
    // The map's own copy, which the transfer normalises.
    EkzWeightedMapping* lMapping = lMap->GetValues();
    ConvertClusters(pSource, pDestination, lMapping);
    ConvertShapes(pSource, pDestination, lMapping);
    EkzGeometryConverterImpl::CopyShapeCurves(pNode->GetScene(), pSource, pDestination);
    return true;
}

// The source must already sit on the node and the alternate must not, so adding the same alternate
// twice returns false. Without a mapping the alternate is attached unpaired, and pConvertAnimation
// has no effect.
bool EkzGeometryConverter::AddAlternateGeometry(EkzNode* pNode, EkzGeometry* pSource, EkzGeometry* pAlternate,
                                                EkzWeightedMapping* pMapping, bool pConvertAnimation)
{
    if (!pNode || !pSource || !pAlternate || !IsAttributeOf(pNode, pSource) || IsAttributeOf(pNode, pAlternate))
        return false;
    if (!pNode->AddNodeAttribute(pAlternate))
        return false;
    if (!pMapping)
        return true;
    EkzGeometryWeightedMap* lMap = EkzGeometryWeightedMap::Create(mManager, "");
    bool lConnected = lMap != nullptr;
    if (lMap)
    {
        lMap->SetValues(pMapping);
        // The links run from source to map to alternate, the direction ConvertGeometryAnimation
        // follows back from its destination. The second connection is tried even when the first
        // failed, and either failure leaves lConnected false.
        lConnected = lMap->RootProperty.ConnectSrcObject(pSource);
        lConnected = lMap->RootProperty.ConnectDstObject(pAlternate) && lConnected;
    }
    if (!lConnected)
    {
        // A half-made pairing would look like one: the alternate and the map go again.
        pNode->RemoveNodeAttribute(pAlternate);
        if (lMap)
            lMap->Destroy();
        return false;
    }
    // By now the pair is complete, so a false from the animation step leaves the alternate
    // attached and connected.
    return pConvertAnimation ? ConvertGeometryAnimation(pNode, pSource, pAlternate) : true;
}

// The two branches only check the input and set up an evaluator for a NURBS or a patch. The shared
// part then sizes the mesh, has its points, normals and weighted mapping filled, builds the
// triangles and passes the mesh to AddAlternateGeometry. pStepFactor multiplies the surface's own
// U and V steps.
bool EkzGeometryConverter::AddTriangulatedMeshGeometry(EkzNode* pNode, int pStepFactor)
{
    mStatus.Clear();
    if (!pNode || pStepFactor <= 0 || !mManager)
        return false;
    EkzGeometry* lGeometry = pNode->GetGeometry();
    if (!lGeometry)
        return false;
    const EkzNodeAttribute::EType lType = lGeometry->GetAttributeType();
    if (lType != EkzNodeAttribute::eNurbs && lType != EkzNodeAttribute::ePatch)
        return false;
    if (lType == EkzNodeAttribute::eNurbs && RefuseZeroWeights(lGeometry))
        return false;

    EkzSurfaceEvaluator* lEvaluator = nullptr;
    // Both vectors live outside the NURBS branch because the evaluator is given raw pointers into
    // them, which must stay valid until EvaluateSurface has run.
    std::vector<double> lWeights;
    std::vector<double> lScratch;
    int lCountU = 0, lCountV = 0;
    if (lType == EkzNodeAttribute::eNurbs)
    {
        EkzNurbs* lNurbs = pNode->GetNurbs();
        if (!lNurbs)
            return false;
        lCountU = lNurbs->GetUCount();
        lCountV = lNurbs->GetVCount();
        const int lCount = lNurbs->GetControlPointsCount();
        const unsigned int lStepU = ScaledStep(lNurbs->GetUStep(), pStepFactor);
        const unsigned int lStepV = ScaledStep(lNurbs->GetVStep(), pStepFactor);
        // The product is taken in 64 bits, so large counts cannot wrap round to match lCount. A
        // zero step is how ScaledStep reports overflow.
        if (lCountU <= 0 || lCountV <= 0 || lCount != static_cast<long long>(lCountU) * lCountV ||
            !lNurbs->GetControlPoints() || !lStepU || !lStepV)
            return false;
        KEKZNURBSurfaceEvaluator* lNurbsEvaluator = EkzNurbsSurfaceEvaluatorCreate(
            static_cast<unsigned int>(lNurbs->GetUOrder()), static_cast<unsigned int>(lNurbs->GetVOrder()));
        lNurbsEvaluator->SetEvaluationModeU(lNurbs->GetNurbsUType() == EkzNurbs::eOpen ? 0 : 1);
        lNurbsEvaluator->SetEvaluationModeV(lNurbs->GetNurbsVType() == EkzNurbs::eOpen ? 0 : 1);
        lNurbsEvaluator->SetEvaluationStepU(lStepU);
        lNurbsEvaluator->SetEvaluationStepV(lStepV);
        lNurbsEvaluator->SetSourceArray(reinterpret_cast<double*>(lNurbs->GetControlPoints()),
                                        static_cast<unsigned int>(lCountU), static_cast<unsigned int>(lCountV));
        lNurbsEvaluator->SetAuxSourceArray(1, lNurbs->GetUKnotVector());
        lNurbsEvaluator->SetAuxSourceArray(2, lNurbs->GetVKnotVector());
        lNurbsEvaluator->SetKnotCounts(static_cast<unsigned int>(lNurbs->GetUKnotCount()),
                                       static_cast<unsigned int>(lNurbs->GetVKnotCount()));
        const EkzVector4* lPoints = lNurbs->GetControlPoints();
        // The weights are all in place before data() is taken, since a later push_back could move
        // the buffer. A 4 by 5 surface gives 20 weights and 60 scratch values, three per control
        // point.
        for (int i = 0; i < lCount; ++i)
            lWeights.push_back(lPoints[i][3]);
        lScratch.assign(static_cast<size_t>(lCount) * 3, 0.0);
        lNurbsEvaluator->SetAuxSourceArray(0, lWeights.data());
        lNurbsEvaluator->SetAuxSourceArray(5, lScratch.data());
        lEvaluator = lNurbsEvaluator;
    }
    else
    {
        EkzPatch* lPatch = pNode->GetPatch();
        if (!lPatch)
            return false;
        lCountU = lPatch->GetUCount();
        lCountV = lPatch->GetVCount();
        const unsigned int lStepU = ScaledStep(lPatch->GetUStep(), pStepFactor);
        const unsigned int lStepV = ScaledStep(lPatch->GetVStep(), pStepFactor);
        if (lCountU <= 0 || lCountV <= 0 ||
            lPatch->GetControlPointsCount() != static_cast<long long>(lCountU) * lCountV ||
            !lPatch->GetControlPoints() || !lStepU || !lStepV)
            return false;
        lEvaluator = EkzGeneralUniformSurfaceCreate(lPatch->GetPatchUType(), lPatch->GetPatchVType());
        lEvaluator->SetEvaluationModeU(lPatch->GetUClosed() ? 1 : 0);
        lEvaluator->SetEvaluationModeV(lPatch->GetVClosed() ? 1 : 0);
        lEvaluator->SetEvaluationStepU(lStepU);
        lEvaluator->SetEvaluationStepV(lStepV);
        lEvaluator->SetSourceArray(reinterpret_cast<double*>(lPatch->GetControlPoints()),
                                   static_cast<unsigned int>(lCountU), static_cast<unsigned int>(lCountV));
    }

    const unsigned long long lX = lEvaluator->GetCurvePointCountX();
    const unsigned long long lY = lEvaluator->GetCurvePointCountY();
    EkzMesh* lMesh = nullptr;
    bool lResult = false;
    // The grid size must fit an int, the type used for the mesh's point count: 50000 by 50000
    // makes 2500000000, so no mesh is created and only the evaluator is left to destroy.
    if (lX > 0 && lY > 0 && lX * lY <= static_cast<unsigned long long>(INT_MAX))
        lMesh = CreateMeshFromParametricSurface(lGeometry);
    if (lMesh)
    {
        const int lPoints = static_cast<int>(lX * lY);
        lMesh->InitControlPoints(lPoints);
        lMesh->InitNormals(0);
        EkzLayerElementNormal* lNormals = lMesh->GetLayer(0) ? lMesh->GetLayer(0)->GetNormals() : nullptr;
        double* lNormalData = nullptr;
        if (lNormals && lMesh->GetControlPointsCount() == lPoints)
        {
            EkzLayerElementArrayTemplate<EkzVector4>& lArray = lNormals->GetDirectArray();
            if (lArray.GetCount() >= lPoints)
            {
                void* lData = lArray.GetLocked(EkzLayerElementArray::eReadWriteLock);
                lNormalData = static_cast<double*>(lData);
                if (lData)
                    lArray.Release(&lData);
            }
        }
        if (lNormalData)
        {
            lEvaluator->SetDestinationArray(reinterpret_cast<double*>(lMesh->GetControlPoints()));
            lEvaluator->SetDestinationNormalArray(lNormalData);
            EkzVector4* lMeshPoints = lMesh->GetControlPoints();
            for (int i = 0; i < lPoints; ++i)
                lMeshPoints[i][3] = 1.0;
            InitializeWeightInNormals(lMesh);
            // The mapping is sized by the surface's control points and the mesh points.
            // EvaluateSurface receives it before AddAlternateGeometry uses it to pair the two, so
            // the evaluation must come first.
            EkzWeightedMapping lMapping(lGeometry->GetControlPointsCount(), lPoints);
            lEvaluator->EvaluateSurface(&lMapping);
            TriangulateContinuousSurface(lMesh, lEvaluator, static_cast<unsigned int>(lX),
                                         static_cast<unsigned int>(lY), false);
            lResult = AddAlternateGeometry(pNode, lGeometry, lMesh, &lMapping, true);
        }
        // A mesh that no node holds would be left over, so it goes. One that stayed attached after
        // a failed animation transfer is kept with its node.
        if (!lResult && lMesh->GetNodeCount() == 0)
            lMesh->Destroy();
    }
    // Each early return above comes before an evaluator is made, so this one call covers every
    // path that has one.
    lEvaluator->Destroy();
    return lResult;
}
