// Geometry bodies and their layer elements in version-7 native files.
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/math/ekzaffinematrix.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekz/ekzlayerelementtokens.h"
#include "ekzsdk/fileio/ekz/internal/ekzlayerarrayview.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordshape.h"
#include "ekzsdk/fileio/ekz/internal/ekzwriterekz7impl.h"
#include "ekzsdk/scene/geometry/ekzblendshape.h"
#include "ekzsdk/scene/geometry/ekzblendshapechannel.h"
#include "ekzsdk/scene/geometry/ekzboundary.h"
#include "ekzsdk/scene/geometry/ekzgeometry.h"
#include "ekzsdk/scene/geometry/ekzlayer.h"
#include "ekzsdk/scene/geometry/ekzlayerelementuserdata.h"
#include "ekzsdk/scene/geometry/ekzline.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/ekzshape.h"
#include "ekzsdk/scene/geometry/ekznurbs.h"
#include "ekzsdk/scene/geometry/ekznurbscurve.h"
#include "ekzsdk/scene/geometry/ekznurbssurface.h"
#include "ekzsdk/scene/geometry/ekzpatch.h"
#include "ekzsdk/scene/geometry/ekztrimnurbssurface.h"
#include "ekzsdk/utils/ekzgeometryconverter.h"

#include <vector>

namespace
{
const int kGeometryVersion = 124;

const char* SurfaceFormText(int pForm)
{
    return pForm == 0 ? "Periodic" : pForm == 1 ? "Closed" : "Open";
}

const char* CurveFormText(EkzNurbsCurve::EType pForm)
{
    return pForm == EkzNurbsCurve::ePeriodic ? "Periodic"
           : pForm == EkzNurbsCurve::eClosed ? "Closed"
                                             : "Open";
}

// Vector components as plain doubles: the layer types hold nothing but their components.
static_assert(sizeof(EkzVector4) == 4 * sizeof(double), "vector layout");
static_assert(sizeof(EkzVector2) == 2 * sizeof(double), "vector layout");
static_assert(sizeof(EkzColor) == 4 * sizeof(double), "colour layout");

// One field of two integer values.
void WritePair(EkzIO& pFile, const char* pName, int pFirst, int pSecond)
{
    pFile.FieldWriteBegin(pName);
    pFile.FieldWriteI(pFirst);
    pFile.FieldWriteI(pSecond);
    pFile.FieldWriteEnd();
}

bool IsTextureChannel(int pKind)
{
    return pKind >= EkzLayerElement::eTextureDiffuse && pKind <= EkzLayerElement::eTextureDisplacementVector;
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Control points and the geometry tail

void EkzWriterEkz7_Impl::WriteControlPoints(const char* pFieldName, int pCount, const EkzVector4* pPoints,
                                            const EkzAMatrix& pPivot, bool pHomogeneous)
{
    if (pCount < 1 || !pPoints)
        return;
    const int lWidth = pHomogeneous ? 4 : 3;
    mContext.mFile->FieldWriteBegin(pFieldName);
    if (pPivot.IsIdentity(0.0))
    {
        // Straight from the points: each is four doubles.
        mContext.mFile->FieldWriteArrayD(pCount, pPoints[0].mData, lWidth,
                                         static_cast<int>(sizeof(EkzVector4)));
    }
    else
    {
        std::vector<double> lValues(static_cast<size_t>(pCount) * lWidth);
        for (int i = 0; i < pCount; ++i)
        {
            const EkzVector4 lPoint = pPivot.MultT(pPoints[i]);
            double* lAt = &lValues[static_cast<size_t>(i) * lWidth];
            lAt[0] = lPoint.mData[0];
            lAt[1] = lPoint.mData[1];
            lAt[2] = lPoint.mData[2];
            if (pHomogeneous)
                lAt[3] = pPoints[i].mData[3];
        }
        mContext.mFile->FieldWriteArrayD(pCount, lValues.data(), lWidth);
    }
    mContext.mFile->FieldWriteEnd();
}

void EkzWriterEkz7_Impl::WriteGeometryControlPoints(EkzGeometry& pGeometry, const char* pFieldName,
                                                    bool pHomogeneous)
{
    EkzAMatrix lPivot;
    pGeometry.GetPivot(lPivot);
    WriteControlPoints(pFieldName, pGeometry.GetControlPointsCount(), pGeometry.GetControlPoints(), lPivot,
                       pHomogeneous);
}

bool EkzWriterEkz7_Impl::WriteGeometry(EkzGeometryBase& pGeometry)
{
    mContext.mFile->FieldWriteI("GeometryVersion", kGeometryVersion);
    KElementMap lMap;
    lMap.reserve(20);
    if (pGeometry.GetAttributeType() == EkzNodeAttribute::eMesh)
    {
        WriteEkzLayerElements(pGeometry, EkzLayerElement::eNormal, lMap);
        WriteEkzLayerElements(pGeometry, EkzLayerElement::eBiNormal, lMap);
        WriteEkzLayerElements(pGeometry, EkzLayerElement::eTangent, lMap);
        WriteEkzLayerElements(pGeometry, EkzLayerElement::ePolygonGroup, lMap);
        WriteEkzLayerElements(pGeometry, EkzLayerElement::eVertexColor, lMap);
        WriteEkzLayerElementUVs(pGeometry, lMap);
        for (EkzLayerElement::EType lKind :
             {EkzLayerElement::eSmoothing, EkzLayerElement::eUserData, EkzLayerElement::eVisibility,
              EkzLayerElement::eEdgeCrease, EkzLayerElement::eVertexCrease, EkzLayerElement::eHole})
            WriteEkzLayerElements(pGeometry, lKind, lMap);
    }
    WriteEkzLayerElements(pGeometry, EkzLayerElement::eMaterial, lMap);
    WriteLayers(pGeometry, lMap);
    // Files of version 7100 hold no shape records: each channel's first target goes inline.
    if (pGeometry.Is<EkzGeometry>() && !pGeometry.Is<EkzTrimNurbsSurface>() &&
        mContext.ExportTarget() == 201100)
    {
        EkzGeometry& lGeometry = static_cast<EkzGeometry&>(pGeometry);
        const int lBlends = lGeometry.GetDeformerCount(EkzDeformer::eBlendShape);
        for (int b = 0; b < lBlends; ++b)
        {
            EkzBlendShape* lBlend =
                static_cast<EkzBlendShape*>(lGeometry.GetDeformer(b, EkzDeformer::eBlendShape));
            for (int c = 0; lBlend && c < lBlend->GetBlendShapeChannelCount(); ++c)
            {
                EkzBlendShapeChannel* lChannel = lBlend->GetBlendShapeChannel(c);
                if (EkzShape* lShape = lChannel ? lChannel->GetTargetShape(0) : nullptr)
                    EkzShapeRecord::WriteInline(mContext, *lShape);
            }
        }
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Geometry kinds

bool EkzWriterEkz7_Impl::WriteGeometryBody(EkzNodeAttribute& pAttribute)
{
    if (pAttribute.Is<EkzShape>())
        return EkzShapeRecord::Write(mContext, static_cast<EkzShape&>(pAttribute));
    if (pAttribute.Is<EkzMesh>())
        return WriteMesh(static_cast<EkzMesh&>(pAttribute));
    if (pAttribute.Is<EkzNurbs>())
        return WriteNurb(static_cast<EkzNurbs&>(pAttribute));
    if (pAttribute.Is<EkzNurbsSurface>())
        return WriteNurbsSurface(static_cast<EkzNurbsSurface&>(pAttribute));
    if (pAttribute.Is<EkzPatch>())
        return WritePatch(static_cast<EkzPatch&>(pAttribute));
    if (pAttribute.Is<EkzNurbsCurve>())
        return WriteNurbsCurve(static_cast<EkzNurbsCurve&>(pAttribute));
    if (pAttribute.Is<EkzTrimNurbsSurface>())
        return WriteTrimNurbsSurface(static_cast<EkzTrimNurbsSurface&>(pAttribute));
    if (pAttribute.Is<EkzBoundary>())
        return WriteBoundary(static_cast<EkzBoundary&>(pAttribute));
    if (pAttribute.Is<EkzLine>())
        return WriteLine(static_cast<EkzLine&>(pAttribute));
    return false;
}

bool EkzWriterEkz7_Impl::CheckMeshWritable(EkzMesh& pMesh)
{
    const int lPolygons = pMesh.GetPolygonCount();
    const int lVertexCount = pMesh.GetPolygonVertexCount();
    const int* lVertices = pMesh.GetPolygonVertices();
    const char* lProblem = nullptr;
    for (int i = 0; i < lPolygons && !lProblem; ++i)
        if (pMesh.GetPolygonSize(i) < 1)
            lProblem = "an empty polygon";
    for (int i = 0; lVertices && i < lVertexCount && !lProblem; ++i)
        if (lVertices[i] < 0)
            lProblem = "a negative polygon-vertex index";
    if (!lProblem)
        return true;
    // The file cannot tell these apart from polygon ends: the mesh would read back as another.
    mContext.mStatus.SetCode(EkzStatus::eFailure, "Mesh '%s' cannot be written: it has %s", pMesh.GetName(),
                             lProblem);
    mContext.mKeepStatus = true;
    return false;
}

void EkzWriterEkz7_Impl::WriteMeshSmoothness(EkzMesh& pMesh)
{
    if (pMesh.GetMeshSmoothness() <= EkzMesh::eRough)
        return;
    mContext.mFile->FieldWriteI("Smoothness", pMesh.GetMeshSmoothness());
    mContext.mFile->FieldWriteI("PreviewDivisionLevels", pMesh.GetMeshPreviewDivisionLevels());
    mContext.mFile->FieldWriteI("RenderDivisionLevels", pMesh.GetMeshRenderDivisionLevels());
    mContext.mFile->FieldWriteB("DisplaySubdivisions", pMesh.GetDisplaySubdivisions());
    mContext.mFile->FieldWriteI("BoundaryRule", pMesh.GetBoundaryRule());
    mContext.mFile->FieldWriteB("PreserveBorders", pMesh.GetPreserveBorders());
    mContext.mFile->FieldWriteB("PreserveHardEdges", pMesh.GetPreserveHardEdges());
    mContext.mFile->FieldWriteB("PropagateEdgeHardness", pMesh.GetPropagateEdgeHardness());
}

void EkzWriterEkz7_Impl::WriteMeshVertices(EkzMesh& pMesh)
{
    WriteGeometryControlPoints(pMesh, "Vertices", false);
}

void EkzWriterEkz7_Impl::WriteMeshPolyVertexIndex(EkzMesh& pMesh)
{
    const int lPolygons = pMesh.GetPolygonCount();
    const int lCount = pMesh.GetPolygonVertexCount();
    const int* lVertices = pMesh.GetPolygonVertices();
    if (lPolygons <= 0 || lCount <= 0 || !lVertices)
        return;
    std::vector<int> lIndices(lVertices, lVertices + lCount);
    int lNext = 1;
    for (int j = 0; j < lCount; ++j)
    {
        bool lEnd;
        if (lNext < lPolygons)
        {
            lEnd = j == pMesh.GetPolygonVertexIndex(lNext) - 1;
            if (lEnd)
                ++lNext;
        }
        else
            lEnd = j == lCount - 1;
        if (lEnd)
            lIndices[j] = -lIndices[j] - 1;
    }
    WriteInts("PolygonVertexIndex", lCount, lIndices.data());
}

void EkzWriterEkz7_Impl::WriteMeshEdges(EkzMesh& pMesh)
{
    const EkzArray<int>& lEdges = pMesh.GetMeshEdgeArray();
    WriteInts("Edges", lEdges.GetCount(), lEdges.GetArray());
}

bool EkzWriterEkz7_Impl::WriteMesh(EkzMesh& pMesh)
{
    if (pMesh.GetControlPointsCount() < 1)
        return true;
    if (!CheckMeshWritable(pMesh))
        return false;
    WriteMeshSmoothness(pMesh);
    WriteMeshVertices(pMesh);
    WriteMeshPolyVertexIndex(pMesh);
    WriteMeshEdges(pMesh);
    WriteGeometry(pMesh);
    return true;
}

template <class Surface> void EkzWriterEkz7_Impl::WriteSurfaceHead(Surface& pSurface, const char* pOrderField)
{
    mContext.mFile->FieldWriteBegin("SurfaceDisplay");
    mContext.mFile->FieldWriteI(pSurface.GetSurfaceMode());
    mContext.mFile->FieldWriteI(pSurface.GetUStep());
    mContext.mFile->FieldWriteI(pSurface.GetVStep());
    mContext.mFile->FieldWriteEnd();
    WritePair(*mContext.mFile, pOrderField, pSurface.GetUOrder(), pSurface.GetVOrder());
    WritePair(*mContext.mFile, "Dimensions", pSurface.GetUCount(), pSurface.GetVCount());
    WritePair(*mContext.mFile, "Step", pSurface.GetUStep(), pSurface.GetVStep());
    mContext.mFile->FieldWriteBegin("Form");
    mContext.mFile->FieldWriteC(SurfaceFormText(pSurface.GetNurbsUType()));
    mContext.mFile->FieldWriteC(SurfaceFormText(pSurface.GetNurbsVType()));
    mContext.mFile->FieldWriteEnd();
}

void EkzWriterEkz7_Impl::WriteDoubles(const char* pFieldName, int pCount, const double* pValues)
{
    if (pCount <= 0 || !pValues)
        return;
    mContext.mFile->FieldWriteBegin(pFieldName);
    mContext.mFile->FieldWriteArrayD(pCount, pValues);
    mContext.mFile->FieldWriteEnd();
}

void EkzWriterEkz7_Impl::WriteInts(const char* pFieldName, int pCount, const int* pValues)
{
    if (pCount <= 0 || !pValues)
        return;
    mContext.mFile->FieldWriteBegin(pFieldName);
    mContext.mFile->FieldWriteArrayI(pCount, pValues);
    mContext.mFile->FieldWriteEnd();
}

bool EkzWriterEkz7_Impl::WriteNurb(EkzNurbs& pNurbs)
{
    EkzNurbs* lWritten = &pNurbs;
    EkzNurbs* lCopy = nullptr;
    if (pNurbs.GetApplyFlipUV() || pNurbs.GetApplyFlipLinks())
    {
        EkzGeometryConverter lConverter(&mContext.mManager);
        lCopy = lConverter.FlipNurbs(&pNurbs, pNurbs.GetApplyFlipUV(), pNurbs.GetApplyFlipLinks());
        if (lCopy)
            lWritten = lCopy;
    }
    if (lWritten->GetControlPointsCount() >= 1)
    {
        mContext.mFile->FieldWriteI("NurbVersion", 200);
        WriteSurfaceHead(*lWritten, "NurbOrder");
        WriteGeometryControlPoints(*lWritten, "Points", true);
        WriteInts("MultiplicityU", lWritten->GetUCount(), lWritten->GetUMultiplicityVector());
        WriteInts("MultiplicityV", lWritten->GetVCount(), lWritten->GetVMultiplicityVector());
        WriteDoubles("KnotVectorU", lWritten->GetUKnotCount(), lWritten->GetUKnotVector());
        WriteDoubles("KnotVectorV", lWritten->GetVKnotCount(), lWritten->GetVKnotVector());
        WriteGeometry(*lWritten);
    }
    if (lCopy)
        lCopy->Destroy(false);
    return true;
}

bool EkzWriterEkz7_Impl::WriteNurbsSurface(EkzNurbsSurface& pSurface)
{
    EkzNurbsSurface* lWritten = &pSurface;
    EkzNurbsSurface* lCopy = nullptr;
    if (pSurface.GetApplyFlipUV() || pSurface.GetApplyFlipLinks())
    {
        EkzGeometryConverter lConverter(&mContext.mManager);
        lCopy =
            lConverter.FlipNurbsSurface(&pSurface, pSurface.GetApplyFlipUV(), pSurface.GetApplyFlipLinks());
        if (lCopy)
            lWritten = lCopy;
    }
    if (lWritten->GetControlPointsCount() >= 1)
    {
        mContext.mFile->FieldWriteC("Type", "NurbsSurface");
        mContext.mFile->FieldWriteI("NurbsSurfaceVersion", 100);
        WriteSurfaceHead(*lWritten, "NurbsSurfaceOrder");
        WriteGeometryControlPoints(*lWritten, "Points", true);
        WriteDoubles("KnotVectorU", lWritten->GetUKnotCount(), lWritten->GetUKnotVector());
        WriteDoubles("KnotVectorV", lWritten->GetVKnotCount(), lWritten->GetVKnotVector());
        WriteGeometry(*lWritten);
        mContext.mFile->FieldWriteI("FlipNormals", lWritten->GetFlipNormals() ? 1 : 0);
    }
    if (lCopy)
        lCopy->Destroy(false);
    return true;
}

void EkzWriterEkz7_Impl::WritePatchType(EkzPatch&, int pType)
{
    static const char* const kTypes[] = {"Bezier", "BezierQuadric", "Cardinal", "BSpline", "Linear"};
    if (pType >= 0 && pType <= 4)
        mContext.mFile->FieldWriteC(kTypes[pType]);
}

bool EkzWriterEkz7_Impl::WritePatch(EkzPatch& pPatch)
{
    if (pPatch.GetControlPointsCount() < 1)
        return true;
    mContext.mFile->FieldWriteI("PatchVersion", 100);
    mContext.mFile->FieldWriteBegin("SurfaceDisplay");
    mContext.mFile->FieldWriteI(pPatch.GetSurfaceMode());
    mContext.mFile->FieldWriteI(pPatch.GetUStep());
    mContext.mFile->FieldWriteI(pPatch.GetVStep());
    mContext.mFile->FieldWriteEnd();
    mContext.mFile->FieldWriteBegin("PatchType");
    WritePatchType(pPatch, pPatch.GetPatchUType());
    WritePatchType(pPatch, pPatch.GetPatchVType());
    mContext.mFile->FieldWriteEnd();
    WritePair(*mContext.mFile, "Dimensions", pPatch.GetUCount(), pPatch.GetVCount());
    WritePair(*mContext.mFile, "Step", pPatch.GetUStep(), pPatch.GetVStep());
    WritePair(*mContext.mFile, "Closed", pPatch.GetUClosed() ? 1 : 0, pPatch.GetVClosed() ? 1 : 0);
    WritePair(*mContext.mFile, "UCapped", pPatch.GetUCappedBottom() ? 1 : 0, pPatch.GetUCappedTop() ? 1 : 0);
    WritePair(*mContext.mFile, "VCapped", pPatch.GetVCappedBottom() ? 1 : 0, pPatch.GetVCappedTop() ? 1 : 0);
    WriteGeometryControlPoints(pPatch, "Points", false);
    WriteGeometry(pPatch);
    return true;
}

bool EkzWriterEkz7_Impl::WriteNurbsCurve(EkzNurbsCurve& pCurve)
{
    if (pCurve.GetControlPointsCount() < 1)
        return true;
    WriteGeometry(pCurve);
    mContext.mFile->FieldWriteC("Type", "NurbsCurve");
    mContext.mFile->FieldWriteI("NurbsCurveVersion", 100);
    mContext.mFile->FieldWriteI("Order", pCurve.GetOrder());
    mContext.mFile->FieldWriteI("Dimension", pCurve.GetDimension());
    mContext.mFile->FieldWriteC("Form", CurveFormText(pCurve.GetType()));
    mContext.mFile->FieldWriteB("Rational", pCurve.IsRational());
    WriteGeometryControlPoints(pCurve, "Points", true);
    WriteDoubles("KnotVector", pCurve.GetKnotCount(), pCurve.GetKnotVector());
    return true;
}

bool EkzWriterEkz7_Impl::WriteTrimNurbsSurface(EkzTrimNurbsSurface& pSurface)
{
    if (!pSurface.GetNurbsSurface() || pSurface.GetBoundaryCount(0) < 1)
        return false;
    EkzBoundary* lFirst = pSurface.GetBoundary(0, 0);
    if (!lFirst || lFirst->GetCurveCount() < 1)
        return false;
    mContext.mFile->FieldWriteI("TrimmedNurbVersion", 100);
    mContext.mFile->FieldWriteC("Type", "TrimNurbsSurface");
    mContext.mFile->FieldWriteB("FlipNormals", pSurface.GetFlipNormals());
    WriteGeometry(pSurface);
    return true;
}

bool EkzWriterEkz7_Impl::WriteBoundary(EkzBoundary& pBoundary)
{
    if (pBoundary.GetCurveCount() < 1)
        return false;
    WriteGeometry(pBoundary);
    mContext.mFile->FieldWriteC("Type", "Boundary");
    mContext.mFile->FieldWriteI("BoundaryVersion", 100);
    mContext.WriteObjectPropertiesAndFlags(pBoundary);
    return true;
}

bool EkzWriterEkz7_Impl::WriteLine(EkzLine& pLine)
{
    if (pLine.GetControlPointsCount() < 1)
        return true;
    WriteGeometry(pLine);
    mContext.mFile->FieldWriteC("Type", "Line");
    mContext.mFile->FieldWriteI("LineVersion", 100);
    WriteGeometryControlPoints(pLine, "Points", false);
    const int lSize = pLine.GetIndexArraySize();
    if (lSize > 0)
    {
        std::vector<int> lIndices(static_cast<size_t>(lSize));
        for (int i = 0; i < lSize; ++i)
            lIndices[i] = pLine.GetPointIndexAt(i);
        // End points are positions; one outside the array marks nothing.
        for (int e = 0; e < pLine.GetEndPointCount(); ++e)
        {
            const int lAt = pLine.GetEndPointAt(e);
            if (lAt >= 0 && lAt < lSize && lIndices[lAt] >= 0)
                lIndices[lAt] = -lIndices[lAt] - 1;
        }
        WriteInts("PointsIndex", lSize, lIndices.data());
    }
    mContext.WriteObjectPropertiesAndFlags(pLine);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Layer elements

int EkzWriterEkz7_Impl::NormalRecordVersion() const
{
    return mContext.ExportTarget() > 201399 ? 102 : 101;
}

bool EkzWriterEkz7_Impl::IsElementWritten(const EkzLayerElement& pElement, EkzLayerElement::EType pKind)
{
    const EkzLayerElement::EReferenceMode lReference = pElement.GetReferenceMode();
    switch (pKind)
    {
    case EkzLayerElement::eMaterial:
    case EkzLayerElement::ePolygonGroup:
        return lReference != EkzLayerElement::eDirect;
    case EkzLayerElement::eVertexColor:
    case EkzLayerElement::eUV:
        return lReference != EkzLayerElement::eIndex;
    case EkzLayerElement::eSmoothing:
        return (pElement.GetMappingMode() == EkzLayerElement::eByPolygon ||
                pElement.GetMappingMode() == EkzLayerElement::eByEdge) &&
               lReference == EkzLayerElement::eDirect;
    default:
        return true;
    }
}

void EkzWriterEkz7_Impl::WriteElementHead(const EkzLayerElement& pElement, const char* pRecord,
                                          int pTypedIndex, int pVersion)
{
    mContext.mFile->FieldWriteBegin(pRecord);
    mContext.mFile->FieldWriteI(pTypedIndex);
    mContext.mFile->FieldWriteBlockBegin();
    mContext.mFile->FieldWriteI("Version", pVersion);
    mContext.mFile->FieldWriteS("Name", pElement.GetName());
    mContext.mFile->FieldWriteC("MappingInformationType", GetMappingModeToken(pElement.GetMappingMode()));
    mContext.mFile->FieldWriteC("ReferenceInformationType",
                                GetReferenceModeToken(pElement.GetReferenceMode()));
}

void EkzWriterEkz7_Impl::WriteElementTail()
{
    mContext.mFile->FieldWriteBlockEnd();
    mContext.mFile->FieldWriteEnd();
}

template <class T>
void EkzWriterEkz7_Impl::WriteValueArray(const char* pName, EkzLayerElementArrayTemplate<T>& pArray)
{
    EkzLayerArrayView<T> lView(pArray, EkzLayerElementArray::eReadLock);
    if (lView.Count() <= 0)
        return;
    mContext.mFile->FieldWriteBegin(pName);
    WriteArrayValue(lView.Count(), lView.Items());
    mContext.mFile->FieldWriteEnd();
}

void EkzWriterEkz7_Impl::WriteArrayValue(int pCount, const int* pValues)
{
    mContext.mFile->FieldWriteArrayI(pCount, pValues);
}

void EkzWriterEkz7_Impl::WriteArrayValue(int pCount, const double* pValues)
{
    mContext.mFile->FieldWriteArrayD(pCount, pValues);
}

void EkzWriterEkz7_Impl::WriteArrayValue(int pCount, const bool* pValues)
{
    mContext.mFile->FieldWriteArrayB(pCount, pValues);
}

void EkzWriterEkz7_Impl::WriteArrayValue(int pCount, const float* pValues)
{
    mContext.mFile->FieldWriteArrayF(pCount, pValues);
}

void EkzWriterEkz7_Impl::WriteVectorElement(EkzLayerElementTemplate<EkzVector4>& pElement,
                                            const char* pValues, const char* pWValues, const char* pIndex,
                                            int pVersion)
{
    EkzLayerArrayView<EkzVector4> lView(pElement.GetDirectArray(), EkzLayerElementArray::eReadLock);
    if (lView.Count() > 0)
    {
        mContext.mFile->FieldWriteBegin(pValues);
        mContext.mFile->FieldWriteArrayD(lView.Count(), lView.Items()[0].mData, 3,
                                         static_cast<int>(sizeof(EkzVector4)));
        mContext.mFile->FieldWriteEnd();
        if (pVersion >= 102)
        {
            mContext.mFile->FieldWriteBegin(pWValues);
            mContext.mFile->FieldWriteArrayD(lView.Count(), &lView.Items()[0].mData[3], 1,
                                             static_cast<int>(sizeof(EkzVector4)));
            mContext.mFile->FieldWriteEnd();
        }
    }
    if (pElement.GetReferenceMode() != EkzLayerElement::eDirect)
        WriteValueArray(pIndex, pElement.GetIndexArray());
}

void EkzWriterEkz7_Impl::WriteUserDataElement(EkzLayerElementUserData& pElement)
{
    mContext.mFile->FieldWriteI("UserDataId", pElement.GetId());
    const int lColumns = pElement.GetDirectArrayCount();
    for (int i = 0; i < lColumns; ++i)
    {
        const EkzDataType& lType = pElement.GetDataType(i);
        mContext.mFile->FieldWriteBegin("UserDataArray");
        mContext.mFile->FieldWriteBlockBegin();
        mContext.mFile->FieldWriteS("UserDataType", lType.GetName() ? lType.GetName() : "");
        // A column without a name is written with the empty name, not as a missing value.
        const char* lName = pElement.GetDataName(i);
        mContext.mFile->FieldWriteS("UserDataName", lName ? lName : "");
        void* lArray = pElement.GetDirectArrayVoid(i);
        switch (lArray ? lType.GetType() : eEkzUndefined)
        {
        case eEkzBool:
            WriteValueArray("UserData", *static_cast<EkzLayerElementArrayTemplate<bool>*>(lArray));
            break;
        case eEkzInt:
            WriteValueArray("UserData", *static_cast<EkzLayerElementArrayTemplate<int>*>(lArray));
            break;
        case eEkzFloat:
            WriteValueArray("UserData", *static_cast<EkzLayerElementArrayTemplate<float>*>(lArray));
            break;
        case eEkzDouble:
            WriteValueArray("UserData", *static_cast<EkzLayerElementArrayTemplate<double>*>(lArray));
            break;
        default:
            break;
        }
        mContext.mFile->FieldWriteBlockEnd();
        mContext.mFile->FieldWriteEnd();
    }
    if (pElement.GetReferenceMode() == EkzLayerElement::eIndexToDirect)
        WriteValueArray("UserDataIndex", pElement.GetIndexArray());
}

void EkzWriterEkz7_Impl::WriteEkzLayerElement(EkzLayerElement& pElement, EkzLayerElement::EType pKind,
                                              const char* pRecord, int pTypedIndex)
{
    switch (pKind)
    {
    case EkzLayerElement::eNormal:
    case EkzLayerElement::eBiNormal:
    case EkzLayerElement::eTangent:
    {
        // The three directions share the layout; only their field names differ.
        static const char* const kFields[3][3] = {{"Normals", "NormalsW", "NormalsIndex"},
                                                  {"Binormals", "BinormalsW", "BinormalsIndex"},
                                                  {"Tangents", "TangentsW", "TangentsIndex"}};
        const char* const* lFields = kFields[pKind - EkzLayerElement::eNormal];
        const int lVersion = NormalRecordVersion();
        WriteElementHead(pElement, pRecord, pTypedIndex, lVersion);
        WriteVectorElement(static_cast<EkzLayerElementTemplate<EkzVector4>&>(pElement), lFields[0],
                           lFields[1], lFields[2], lVersion);
        break;
    }
    case EkzLayerElement::eMaterial:
    {
        WriteElementHead(pElement, pRecord, pTypedIndex, 101);
        auto& lIndices = static_cast<EkzLayerElementMaterial&>(pElement).GetIndexArray();
        EkzLayerArrayView<int> lView(lIndices, EkzLayerElementArray::eReadLock);
        const int lCount = pElement.GetMappingMode() == EkzLayerElement::eAllSame
                               ? (lView.Count() > 0 ? 1 : 0)
                               : lView.Count();
        WriteInts("Materials", lCount, lView.Items());
        break;
    }
    case EkzLayerElement::ePolygonGroup:
        WriteElementHead(pElement, pRecord, pTypedIndex, 101);
        WriteValueArray("PolygonGroup", static_cast<EkzLayerElementPolygonGroup&>(pElement).GetIndexArray());
        break;
    case EkzLayerElement::eVertexColor:
    {
        WriteElementHead(pElement, pRecord, pTypedIndex, 101);
        auto& lColors = static_cast<EkzLayerElementVertexColor&>(pElement);
        {
            EkzLayerArrayView<EkzColor> lView(lColors.GetDirectArray(), EkzLayerElementArray::eReadLock);
            if (lView.Count() > 0)
                WriteDoubles("Colors", lView.Count() * 4, &lView.Items()[0].mRed);
        }
        if (pElement.GetReferenceMode() == EkzLayerElement::eIndexToDirect)
            WriteValueArray("ColorIndex", lColors.GetIndexArray());
        break;
    }
    case EkzLayerElement::eUV:
    {
        WriteElementHead(pElement, pRecord, pTypedIndex, 101);
        auto& lUVs = static_cast<EkzLayerElementUV&>(pElement);
        {
            EkzLayerArrayView<EkzVector2> lView(lUVs.GetDirectArray(), EkzLayerElementArray::eReadLock);
            if (lView.Count() > 0)
                WriteDoubles("UV", lView.Count() * 2, lView.Items()[0].mData);
        }
        if (pElement.GetReferenceMode() == EkzLayerElement::eIndexToDirect)
            WriteValueArray("UVIndex", lUVs.GetIndexArray());
        break;
    }
    case EkzLayerElement::eSmoothing:
        WriteElementHead(pElement, pRecord, pTypedIndex, 102);
        WriteValueArray("Smoothing", static_cast<EkzLayerElementSmoothing&>(pElement).GetDirectArray());
        break;
    case EkzLayerElement::eVertexCrease:
    case EkzLayerElement::eEdgeCrease:
        WriteElementHead(pElement, pRecord, pTypedIndex, 101);
        WriteValueArray(pKind == EkzLayerElement::eVertexCrease ? "VertexCrease" : "EdgeCrease",
                        static_cast<EkzLayerElementCrease&>(pElement).GetDirectArray());
        break;
    case EkzLayerElement::eHole:
        WriteElementHead(pElement, pRecord, pTypedIndex, 101);
        WriteValueArray("Hole", static_cast<EkzLayerElementHole&>(pElement).GetDirectArray());
        break;
    case EkzLayerElement::eVisibility:
        WriteElementHead(pElement, pRecord, pTypedIndex, 101);
        WriteValueArray("Visibility", static_cast<EkzLayerElementVisibility&>(pElement).GetDirectArray());
        break;
    case EkzLayerElement::eUserData:
        WriteElementHead(pElement, pRecord, pTypedIndex, 101);
        WriteUserDataElement(static_cast<EkzLayerElementUserData&>(pElement));
        break;
    default:
        return;
    }
    WriteElementTail();
}

void EkzWriterEkz7_Impl::WriteEkzLayerElements(EkzLayerContainer& pContainer, EkzLayerElement::EType pKind,
                                               KElementMap& pMap)
{
    // Typed indices count the written records of the kind: that is how the reader finds them.
    int lWritten = 0;
    for (int i = 0; i < pContainer.GetLayerCount(); ++i)
    {
        EkzLayer* lLayer = pContainer.GetLayer(i);
        EkzLayerElement* lElement = lLayer ? lLayer->GetLayerElementOfType(pKind) : nullptr;
        if (!lElement || pMap.count(lElement) || !IsElementWritten(*lElement, pKind))
            continue;
        pMap[lElement] = lWritten;
        WriteEkzLayerElement(*lElement, pKind, GetLayerElementRecordName(pKind), lWritten);
        ++lWritten;
    }
    mWrittenOfKind[pKind] = lWritten;
}

void EkzWriterEkz7_Impl::WriteEkzLayerElementUVsChannel(EkzLayerContainer& pContainer,
                                                        EkzLayerElement::EType pKind, KElementMap& pMap)
{
    const int lChannel = pKind - EkzLayerElement::eTextureDiffuse;
    int lWritten = 0;
    for (int i = 0; i < pContainer.GetLayerCount(); ++i)
    {
        EkzLayer* lLayer = pContainer.GetLayer(i);
        EkzLayerElementUV* lElement = lLayer ? lLayer->GetUVs(pKind) : nullptr;
        if (!lElement || pMap.count(lElement) || !IsElementWritten(*lElement, EkzLayerElement::eUV))
            continue;
        pMap[lElement] = lWritten;
        WriteEkzLayerElement(*lElement, EkzLayerElement::eUV, GetUVRecordName(lChannel), lWritten);
        ++lWritten;
    }
}

void EkzWriterEkz7_Impl::WriteEkzLayerElementUVs(EkzLayerContainer& pContainer, KElementMap& pMap)
{
    for (int lKind = EkzLayerElement::eTextureDiffuse; lKind <= EkzLayerElement::eTextureDisplacementVector;
         ++lKind)
        WriteEkzLayerElementUVsChannel(pContainer, static_cast<EkzLayerElement::EType>(lKind), pMap);
}

void EkzWriterEkz7_Impl::WriteLayerEntry(const char* pType, int pTypedIndex)
{
    mContext.mFile->FieldWriteBegin("LayerElement");
    mContext.mFile->FieldWriteBlockBegin();
    mContext.mFile->FieldWriteC("Type", pType);
    mContext.mFile->FieldWriteI("TypedIndex", pTypedIndex);
    mContext.mFile->FieldWriteBlockEnd();
    mContext.mFile->FieldWriteEnd();
}

void EkzWriterEkz7_Impl::WriteLayers(EkzLayerContainer& pContainer, KElementMap& pMap)
{
    static const EkzLayerElement::EType kOrder[] = {
        EkzLayerElement::eNormal,    EkzLayerElement::eBiNormal,     EkzLayerElement::eTangent,
        EkzLayerElement::eMaterial,  EkzLayerElement::ePolygonGroup, EkzLayerElement::eVertexColor,
        EkzLayerElement::eSmoothing, EkzLayerElement::eVertexCrease, EkzLayerElement::eEdgeCrease,
        EkzLayerElement::eHole,      EkzLayerElement::eUserData,     EkzLayerElement::eVisibility};
    int lNumber = 0;
    for (int i = 0; i < pContainer.GetLayerCount(); ++i)
    {
        EkzLayer* lLayer = pContainer.GetLayer(i);
        if (!lLayer)
            continue;
        bool lAny = false;
        for (int lKind = 1; lKind <= 30 && !lAny; ++lKind)
            lAny =
                lLayer->GetLayerElementOfType(static_cast<EkzLayerElement::EType>(lKind)) != nullptr ||
                (IsTextureChannel(lKind) &&
                 lLayer->GetLayerElementOfType(static_cast<EkzLayerElement::EType>(lKind), true) != nullptr);
        if (!lAny)
            continue;
        mContext.mFile->FieldWriteBegin("Layer");
        mContext.mFile->FieldWriteI(lNumber++);
        mContext.mFile->FieldWriteBlockBegin();
        mContext.mFile->FieldWriteI("Version", 100);
        for (EkzLayerElement::EType lKind : kOrder)
        {
            EkzLayerElement* lElement = lLayer->GetLayerElementOfType(lKind);
            if (!lElement)
                continue;
            auto lFound = pMap.find(lElement);
            if (lFound != pMap.end())
                WriteLayerEntry(GetLayerElementRecordName(lKind), lFound->second);
            else if (lKind == EkzLayerElement::eMaterial && mWrittenOfKind[lKind] == 0)
                // The reader makes a material element afresh for index 0 when it read none.
                WriteLayerEntry(GetLayerElementRecordName(lKind), 0);
        }
        for (int lChannel = 0; lChannel < kTextureChannelCount; ++lChannel)
        {
            const auto lKind =
                static_cast<EkzLayerElement::EType>(EkzLayerElement::eTextureDiffuse + lChannel);
            if (lLayer->GetTextures(lKind))
                WriteLayerEntry(GetTextureRecordName(lChannel), 0);
            if (EkzLayerElementUV* lUVs = lLayer->GetUVs(lKind))
            {
                auto lFound = pMap.find(lUVs);
                if (lFound != pMap.end())
                    WriteLayerEntry(GetUVRecordName(lChannel), lFound->second);
            }
        }
        mContext.mFile->FieldWriteBlockEnd();
        mContext.mFile->FieldWriteEnd();
    }
}
