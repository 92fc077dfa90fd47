// Geometry bodies and their layer elements from version-7 native files.
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekz/ekzlayerelementtokens.h"
#include "ekzsdk/fileio/ekz/internal/ekzreaderekz7impl.h"
#include "ekzsdk/fileio/ekz/internal/ekzlayerarrayview.h"
#include "ekzsdk/scene/animation/ekzanimcurve.h"
#include "ekzsdk/scene/geometry/ekzboundary.h"
#include "ekzsdk/scene/geometry/ekzlayer.h"
#include "ekzsdk/scene/geometry/ekzlayerelementuserdata.h"
#include "ekzsdk/scene/geometry/ekzline.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/ekznurbs.h"
#include "ekzsdk/scene/geometry/ekznurbscurve.h"
#include "ekzsdk/scene/geometry/ekznurbssurface.h"
#include "ekzsdk/scene/geometry/ekzpatch.h"
#include "ekzsdk/scene/geometry/ekzshape.h"
#include "ekzsdk/scene/shading/ekzbindingtablebase.h"
#include "ekzsdk/scene/shading/ekzfiletexture.h"
#include "ekzsdk/scene/shading/ekzlayeredtexture.h"
#include "ekzsdk/scene/geometry/ekztrimnurbssurface.h"
#include "ekzsdk/utils/ekzscenecheckutility.h"

#include <climits>
#include <type_traits>
#include <cstring>
#include <vector>

namespace
{
const double kMinimumWeight = 0.00001;

// A closing entry v < 0 stands for |v| - 1, |v| saturating at the largest int.
int DecodeEnd(int pValue)
{
    return pValue == INT_MIN ? INT_MAX - 1 : -pValue - 1;
}

// Calls pSet with the first value of the field when the field is there.
template <class F> void ReadIfPresent(EkzIO& pFile, const char* pName, F&& pSet)
{
    if (!pFile.FieldReadBegin(pName))
        return;
    pSet(pFile);
    pFile.FieldReadEnd();
}

bool IsCheckedGeometry(const EkzGeometryBase* pGeometry)
{
    return pGeometry && (pGeometry->Is<EkzGeometry>() || pGeometry->Is<EkzShape>());
}

// Index texts by kind; kinds outside the table have none.
const char* IndexArrayName(EkzLayerElement::EType pKind)
{
    switch (pKind)
    {
    case EkzLayerElement::eNormal:
        return "NormalsIndex";
    case EkzLayerElement::eBiNormal:
        return "BinormalsIndex";
    case EkzLayerElement::eTangent:
        return "TangentsIndex";
    case EkzLayerElement::eMaterial:
        return "Materials";
    case EkzLayerElement::ePolygonGroup:
        return "PolygonGroup";
    case EkzLayerElement::eUV:
        return "UVIndex";
    case EkzLayerElement::eVertexColor:
        return "VertexColorsIndex";
    case EkzLayerElement::eUserData:
        return "UserData";
    default:
        return nullptr;
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Dispatch

bool EkzReaderEkz7_Impl::ReadObjectBody(EkzObject& pObject, EkzReadRecordFunction pBody)
{
    const bool lRead = pBody ? pBody(mContext, pObject) : ReadObjectBodyOnly(pObject);
    if (lRead && mContext.mSwitches.mLink && pObject.Is<EkzGeometry>() && !pObject.Is<EkzShape>())
        ReadGeometryLinks(static_cast<EkzGeometry&>(pObject));
    // Only a geometry that stays gets the shapes stored inside its record.
    if (lRead && mContext.mSwitches.mShape &&
        (pObject.Is<EkzMesh>() || pObject.Is<EkzNurbs>() || pObject.Is<EkzNurbsSurface>() ||
         pObject.Is<EkzPatch>()))
        ReadGeometryShapes(static_cast<EkzGeometry&>(pObject));
    return lRead;
}

bool EkzReaderEkz7_Impl::ReadObjectBodyOnly(EkzObject& pObject)
{
    if (pObject.Is<EkzShape>())
        return ReadShape(static_cast<EkzShape&>(pObject));
    if (pObject.Is<EkzFileTexture>())
    {
        ReadFileTexture(static_cast<EkzFileTexture&>(pObject));
        return true;
    }
    if (pObject.Is<EkzBindingTableBase>())
    {
        ReadBindingEntries(static_cast<EkzBindingTableBase&>(pObject));
        return true;
    }
    if (pObject.Is<EkzLayeredTexture>())
    {
        ReadLayeredTexture(static_cast<EkzLayeredTexture&>(pObject));
        return true;
    }
    if (pObject.Is<EkzMesh>())
        return ReadMesh(static_cast<EkzMesh&>(pObject));
    if (pObject.Is<EkzNurbs>())
        return ReadNurb(static_cast<EkzNurbs&>(pObject));
    if (pObject.Is<EkzNurbsSurface>())
        return ReadNurbsSurface(static_cast<EkzNurbsSurface&>(pObject));
    if (pObject.Is<EkzPatch>())
        return ReadPatch(static_cast<EkzPatch&>(pObject));
    if (pObject.Is<EkzNurbsCurve>())
        return ReadNurbsCurve(static_cast<EkzNurbsCurve&>(pObject));
    if (pObject.Is<EkzTrimNurbsSurface>())
        return ReadTrimNurbsSurface(static_cast<EkzTrimNurbsSurface&>(pObject));
    if (pObject.Is<EkzLine>())
        return ReadLine(static_cast<EkzLine&>(pObject));
    if (pObject.Is<EkzBoundary>())
    {
        mContext.mFile->FieldReadI("BoundaryVersion", 100);
        return true;
    }
    if (pObject.Is<EkzAnimCurve>())
    {
        // A keyframe block the curve cannot read leaves it as it is; the object stays.
        static_cast<EkzAnimCurve&>(pObject).Retrieve(mContext.mFile);
        return true;
    }
    ReadDeformerBody(pObject);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Meshes

void EkzReaderEkz7_Impl::ReadMeshSmoothness(EkzMesh& pMesh)
{
    if (!mContext.mFile->FieldReadBegin("Smoothness"))
        return;
    const int lSmoothness = mContext.mFile->FieldReadI();
    mContext.mFile->FieldReadEnd();
    if (lSmoothness >= EkzMesh::eHull && lSmoothness <= EkzMesh::eFine)
        pMesh.SetMeshSmoothness(static_cast<EkzMesh::ESmoothness>(lSmoothness));
    ReadIfPresent(*mContext.mFile, "PreviewDivisionLevels",
                  [&](EkzIO& pFile) { pMesh.SetMeshPreviewDivisionLevels(pFile.FieldReadI()); });
    ReadIfPresent(*mContext.mFile, "RenderDivisionLevels",
                  [&](EkzIO& pFile) { pMesh.SetMeshRenderDivisionLevels(pFile.FieldReadI()); });
    ReadIfPresent(*mContext.mFile, "DisplaySubdivisions",
                  [&](EkzIO& pFile) { pMesh.SetDisplaySubdivisions(pFile.FieldReadB()); });
    if (mContext.mFile->FieldReadBegin("BoundaryRule"))
    {
        const int lRule = mContext.mFile->FieldReadI();
        if (lRule >= EkzMesh::eLegacy && lRule <= EkzMesh::eCreaseEdge)
            pMesh.SetBoundaryRule(static_cast<EkzMesh::EBoundaryRule>(lRule));
        mContext.mFile->FieldReadEnd();
    }
    ReadIfPresent(*mContext.mFile, "PreserveBorders",
                  [&](EkzIO& pFile) { pMesh.SetPreserveBorders(pFile.FieldReadB()); });
    ReadIfPresent(*mContext.mFile, "PreserveHardEdges",
                  [&](EkzIO& pFile) { pMesh.SetPreserveHardEdges(pFile.FieldReadB()); });
    ReadIfPresent(*mContext.mFile, "PropagateEdgeHardness",
                  [&](EkzIO& pFile) { pMesh.SetPropagateEdgeHardness(pFile.FieldReadB()); });
}

void EkzReaderEkz7_Impl::ReadMeshVertices(EkzMesh& pMesh)
{
    if (!mContext.mFile->FieldReadBegin("Vertices"))
        return;
    int lCount = 0;
    const double* lValues = mContext.mFile->FieldReadArrayD(lCount);
    const int lPoints = lCount / 3;
    pMesh.InitControlPoints(lPoints);
    EkzVector4* lTo = pMesh.GetControlPoints();
    if (lTo && pMesh.GetControlPointsCount() == lPoints)
        for (int i = 0; i < lPoints; ++i)
            lTo[i] = EkzVector4(lValues[3 * i], lValues[3 * i + 1], lValues[3 * i + 2], 0.0);
    mContext.mFile->FieldReadEnd();
}

bool EkzReaderEkz7_Impl::ReadMeshPolygonIndex(EkzMesh& pMesh)
{
    if (!mContext.mFile->FieldReadBegin("PolygonVertexIndex"))
        return true;
    int lCount = 0;
    const int* lValues = mContext.mFile->FieldReadArrayI(lCount);
    const int lPoints = pMesh.GetControlPointsCount();
    if (lCount >= 1)
    {
        pMesh.BeginPolygon(-1, -1, -1, true);
        for (int i = 0; i < lCount; ++i)
        {
            const int lValue = lValues[i];
            const int lIndex = lValue >= 0 ? lValue : DecodeEnd(lValue);
            if (mContext.mStrict && lIndex >= lPoints)
            {
                mContext.mFile->FieldReadEnd();
                mContext.mStatus.SetCode(
                    EkzStatus::eIndexOutOfRange,
                    "[Mesh] Bad value in array (PolygonVertexIndex) would cause an out of bounds access");
                return false;
            }
            pMesh.AddPolygon(lIndex, -1);
            if (lValue < 0)
            {
                pMesh.EndPolygon();
                if (i + 1 < lCount)
                    pMesh.BeginPolygon(-1, -1, -1, true);
            }
        }
        if (lValues[lCount - 1] >= 0)
            pMesh.EndPolygon();
    }
    mContext.mFile->FieldReadEnd();
    return true;
}

bool EkzReaderEkz7_Impl::ReadMeshEdges(EkzMesh& pMesh)
{
    if (!mContext.mFile->FieldReadBegin("Edges"))
        return true;
    int lCount = 0;
    const int* lValues = mContext.mFile->FieldReadArrayI(lCount);
    pMesh.SetMeshEdgeCount(lCount);
    bool lBad = false;
    for (int i = 0; i < lCount && i < pMesh.GetMeshEdgeArray().GetCount(); ++i)
        if (!pMesh.SetMeshEdgeAt(i, lValues[i]))
            lBad = true;
    mContext.mFile->FieldReadEnd();
    if (lBad)
        mContext.mStatus.SetCode(EkzStatus::eIndexOutOfRange,
                                 "[Mesh] Bad value in array (Edges) would cause an out of bounds access");
    return !lBad;
}

bool EkzReaderEkz7_Impl::ReadMesh(EkzMesh& pMesh)
{
    mContext.mFile->FieldReadI("GeometryVersion", 0);
    ReadMeshSmoothness(pMesh);
    ReadMeshVertices(pMesh);
    if (!ReadMeshPolygonIndex(pMesh))
        return false;
    ReadMeshEdges(pMesh);
    ReadLayerElements(pMesh);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Surfaces, curves and lines

int EkzReaderEkz7_Impl::ReadDimensions(const char* pKind, int& pU, int& pV)
{
    pU = pV = 0;
    if (!mContext.mFile->FieldReadBegin("Dimensions"))
        return 0;
    pU = mContext.mFile->FieldReadI();
    pV = mContext.mFile->FieldReadI();
    mContext.mFile->FieldReadEnd();
    // Counts straight from the file: no grid is made for ones that cannot be.
    if (pU < 0 || pV < 0 || static_cast<long long>(pU) * pV > INT_MAX)
    {
        mContext.mStatus.SetCode(EkzStatus::eFailure, "[%s] Bad number of elements in array (Dimensions)",
                                 pKind);
        return -1;
    }
    return 1;
}

template <class Surface> void EkzReaderEkz7_Impl::ReadSurfaceDisplay(Surface& pSurface)
{
    int lUStep = pSurface.GetUStep(), lVStep = pSurface.GetVStep();
    if (mContext.mFile->FieldReadBegin("SurfaceDisplay"))
    {
        const int lMode = mContext.mFile->FieldReadI();
        lUStep = mContext.mFile->FieldReadI();
        lVStep = mContext.mFile->FieldReadI();
        mContext.mFile->FieldReadEnd();
        if (lMode >= EkzGeometry::eRaw && lMode <= EkzGeometry::eHigh)
            pSurface.SetSurfaceMode(static_cast<EkzGeometry::ESurfaceMode>(lMode));
    }
    if (mContext.mFile->FieldReadBegin("Step"))
    {
        lUStep = mContext.mFile->FieldReadI();
        lVStep = mContext.mFile->FieldReadI();
        mContext.mFile->FieldReadEnd();
    }
    pSurface.SetStep(lUStep, lVStep);
}

template <class T>
bool EkzReaderEkz7_Impl::ReadExactArray(const char* pField, int pExpected, T* pTo, const char* pKind,
                                        const char* pText)
{
    if (!mContext.mFile->FieldReadBegin(pField))
        return true;
    int lN = 0;
    const T* lValues = mContext.mFile->FieldReadArray(lN, static_cast<const T*>(nullptr));
    const bool lFits = lN == pExpected && pTo;
    if (lFits)
        std::memcpy(pTo, lValues, sizeof(T) * static_cast<size_t>(lN));
    else
        mContext.mStatus.SetCode(EkzStatus::eFailure, "[%s] Bad number of elements in array (%s)", pKind,
                                 pText);
    mContext.mFile->FieldReadEnd();
    return lFits;
}

template <class Surface>
bool EkzReaderEkz7_Impl::ReadSurfaceBody(Surface& pSurface, const char* pKind, const char* pOrderField,
                                         bool pOlder, int pNurbVersion)
{
    bool lOk = true;
    if (mContext.mFile->FieldReadBegin(pOrderField))
    {
        const int lU = mContext.mFile->FieldReadI();
        const int lV = mContext.mFile->FieldReadI();
        pSurface.SetOrder(static_cast<unsigned int>(lU), static_cast<unsigned int>(lV));
        mContext.mFile->FieldReadEnd();
    }
    // Without a form the older kind is periodic; the newer kind stays outside the three forms.
    int lTypes[2] = {pOlder ? 0 : 3, pOlder ? 0 : 3};
    if (mContext.mFile->FieldReadBegin("Form"))
    {
        for (int d = 0; d < 2; ++d)
        {
            const char* lForm = mContext.mFile->FieldReadC();
            if (SameTokenNoCase(lForm, "Periodic"))
                lTypes[d] = 0;
            else if (SameTokenNoCase(lForm, "Closed"))
                lTypes[d] = !pOlder || pNurbVersion > 100 ? 1 : 0;
            else if (SameTokenNoCase(lForm, "Open"))
                lTypes[d] = 2;
            else
            {
                mContext.mStatus.SetCode(EkzStatus::eFailure, "[%s] Unknown %s Type",
                                         pOlder && d == 0 ? "Nurbs" : pKind, d == 0 ? "U" : "V");
                lTypes[d] = pOlder ? 0 : 3;
                lOk = false;
            }
        }
        mContext.mFile->FieldReadEnd();
    }
    ReadSurfaceDisplay(pSurface);

    int lU = 0, lV = 0;
    if (ReadDimensions(pKind, lU, lV) < 0)
        return false;
    // The points must fill the grid exactly: checked before any grid is made.
    int lPointCount = 0;
    const double* lPoints = nullptr;
    const bool lHasPoints = mContext.mFile->FieldReadBegin("Points");
    if (lHasPoints)
        lPoints = mContext.mFile->FieldReadArrayD(lPointCount);
    if (static_cast<long long>(lPointCount) != static_cast<long long>(lU) * lV * 4)
    {
        if (lHasPoints)
            mContext.mFile->FieldReadEnd();
        mContext.mStatus.SetCode(EkzStatus::eFailure, "[%s] Bad number of elements in array (ControlPoints)",
                                 pOlder ? "Nurbs" : pKind);
        return false;
    }
    pSurface.InitControlPoints(lU, static_cast<typename Surface::EType>(lTypes[0]), lV,
                               static_cast<typename Surface::EType>(lTypes[1]));
    EkzVector4* lTo = pSurface.GetControlPoints();
    const int lCount = lU * lV;
    if (lCount > 0 && (!lTo || pSurface.GetControlPointsCount() != lCount))
    {
        if (lHasPoints)
            mContext.mFile->FieldReadEnd();
        mContext.mStatus.SetCode(EkzStatus::eFailure, "[%s] Bad number of elements in array (ControlPoints)",
                                 pOlder ? "Nurbs" : pKind);
        return false;
    }
    for (int i = 0; i < lCount; ++i)
    {
        lTo[i] = EkzVector4(lPoints[4 * i], lPoints[4 * i + 1], lPoints[4 * i + 2], lPoints[4 * i + 3]);
        if (lPoints[4 * i + 3] <= kMinimumWeight)
        {
            mContext.mStatus.SetCode(EkzStatus::eFailure, "[%s] Invalid ControlPoint Weight component value",
                                     pOlder ? "Nurbs" : pKind);
            lOk = false;
        }
    }
    if (lHasPoints)
        mContext.mFile->FieldReadEnd();

    const char* lKind = pOlder ? "Nurbs" : pKind;
    lOk =
        ReadExactArray("KnotVectorU", pSurface.GetUKnotCount(), pSurface.GetUKnotVector(), lKind, "U Knot") &&
        lOk;
    lOk = ReadExactArray("KnotVectorV", pSurface.GetVKnotCount(), pSurface.GetVKnotVector(), lKind,
                         pOlder ? "V Knots" : "V Knot") &&
          lOk;
    return lOk;
}

bool EkzReaderEkz7_Impl::ReadNurb(EkzNurbs& pNurbs)
{
    const int lVersion = mContext.mFile->FieldReadI("NurbVersion", 0);
    bool lOk = ReadSurfaceBody(pNurbs, "Nurb", "NurbOrder", true, lVersion);
    if (pNurbs.GetControlPointsCount() == pNurbs.GetUCount() * pNurbs.GetVCount())
    {
        lOk = ReadExactArray("MultiplicityU", pNurbs.GetUCount(), pNurbs.GetUMultiplicityVector(), "Nurbs",
                             "Multiplicity U") &&
              lOk;
        lOk = ReadExactArray("MultiplicityV", pNurbs.GetVCount(), pNurbs.GetVMultiplicityVector(), "Nurbs",
                             "Multiplicity V") &&
              lOk;
    }
    if (!lOk)
        return false;
    ReadLayerElements(pNurbs);
    return true;
}

bool EkzReaderEkz7_Impl::ReadNurbsSurface(EkzNurbsSurface& pSurface)
{
    mContext.mFile->FieldReadI("NurbsSurfaceVersion", 100);
    const bool lOk = ReadSurfaceBody(pSurface, "NurbsSurface", "NurbsSurfaceOrder", false, 0);
    pSurface.SetFlipNormals(mContext.mFile->FieldReadI("FlipNormals", 0) != 0);
    if (!lOk)
        return false;
    ReadLayerElements(pSurface);
    return true;
}

EkzPatch::EType EkzReaderEkz7_Impl::ReadPatchType()
{
    const char* lType = mContext.mFile->FieldReadC();
    if (SameTokenNoCase(lType, "Bezier"))
        return EkzPatch::eBezier;
    if (SameTokenNoCase(lType, "BezierQuadric"))
        return EkzPatch::eBezierQuadric;
    if (SameTokenNoCase(lType, "Cardinal"))
        return EkzPatch::eCardinal;
    if (SameTokenNoCase(lType, "BSpline"))
        return EkzPatch::eBSpline;
    return EkzPatch::eLinear;
}

bool EkzReaderEkz7_Impl::ReadPatch(EkzPatch& pPatch)
{
    mContext.mFile->FieldReadI("PatchVersion", 100);
    EkzPatch::EType lU = EkzPatch::eLinear, lV = EkzPatch::eLinear;
    if (mContext.mFile->FieldReadBegin("PatchType"))
    {
        lU = ReadPatchType();
        lV = ReadPatchType();
        mContext.mFile->FieldReadEnd();
    }
    int lUCount = 0, lVCount = 0;
    const int lDimensions = ReadDimensions("Patch", lUCount, lVCount);
    if (lDimensions < 0)
        return false;
    if (lDimensions > 0)
        pPatch.InitControlPoints(lUCount, lU, lVCount, lV);
    ReadSurfaceDisplay(pPatch);
    ReadIfPresent(*mContext.mFile, "Closed",
                  [&](EkzIO& pFile)
                  {
                      const bool lFirst = pFile.FieldReadB();
                      pPatch.SetClosed(lFirst, pFile.FieldReadB());
                  });
    ReadIfPresent(*mContext.mFile, "UCapped",
                  [&](EkzIO& pFile)
                  {
                      const bool lFirst = pFile.FieldReadB();
                      pPatch.SetUCapped(lFirst, pFile.FieldReadB());
                  });
    ReadIfPresent(*mContext.mFile, "VCapped",
                  [&](EkzIO& pFile)
                  {
                      const bool lFirst = pFile.FieldReadB();
                      pPatch.SetVCapped(lFirst, pFile.FieldReadB());
                  });
    EkzVector4* lTo = pPatch.GetControlPoints();
    const int lPoints = pPatch.GetControlPointsCount();
    int lN = 0;
    const double* lValues = nullptr;
    const bool lHasPoints = mContext.mFile->FieldReadBegin("Points");
    if (lHasPoints)
        lValues = mContext.mFile->FieldReadArrayD(lN);
    const int lFromFile = std::min(lPoints, lN / 3);
    for (int i = 0; lTo && i < lPoints; ++i)
        lTo[i] = i < lFromFile ? EkzVector4(lValues[3 * i], lValues[3 * i + 1], lValues[3 * i + 2], 1.0)
                               : EkzVector4(0.0, 0.0, 0.0, 1.0);
    if (lHasPoints)
        mContext.mFile->FieldReadEnd();
    ReadLayerElements(pPatch);
    return true;
}

bool EkzReaderEkz7_Impl::ReadNurbsCurve(EkzNurbsCurve& pCurve)
{
    mContext.mFile->FieldReadI("NurbsCurveVersion", 100);
    pCurve.SetOrder(mContext.mFile->FieldReadI("Order", pCurve.GetOrder()));
    int lType = 3;
    bool lFormFailed = false;
    if (mContext.mFile->FieldReadBegin("Form"))
    {
        const char* lForm = mContext.mFile->FieldReadC();
        if (SameTokenNoCase(lForm, "Periodic"))
            lType = EkzNurbsCurve::ePeriodic;
        else if (SameTokenNoCase(lForm, "Closed"))
            lType = EkzNurbsCurve::eClosed;
        else if (SameTokenNoCase(lForm, "Open"))
            lType = EkzNurbsCurve::eOpen;
        else
        {
            mContext.mStatus.SetCode(EkzStatus::eFailure, "[NurbsCurve] Unknown Type");
            lFormFailed = true;
        }
        mContext.mFile->FieldReadEnd();
    }
    const int lDimension = mContext.mFile->FieldReadI("Dimension", pCurve.GetDimension());
    if (lDimension == EkzNurbsCurve::e2D || lDimension == EkzNurbsCurve::e3D)
        pCurve.SetDimension(static_cast<EkzNurbsCurve::EDimension>(lDimension));
    if (lFormFailed)
        return false;
    if (mContext.mFile->FieldReadBegin("Points"))
    {
        int lN = 0;
        const double* lValues = mContext.mFile->FieldReadArrayD(lN);
        if (lN % 4 != 0)
        {
            mContext.mFile->FieldReadEnd();
            mContext.mStatus.SetCode(EkzStatus::eFailure,
                                     "[NurbsCurve] Bad number of elements in array (ControlPoints)");
            return false;
        }
        pCurve.InitControlPoints(lN / 4, static_cast<EkzNurbsCurve::EType>(lType));
        EkzVector4* lTo = pCurve.GetControlPoints();
        if (lN > 0 && (!lTo || pCurve.GetControlPointsCount() != lN / 4))
        {
            mContext.mFile->FieldReadEnd();
            mContext.mStatus.SetCode(EkzStatus::eFailure,
                                     "[NurbsCurve] Bad number of elements in array (ControlPoints)");
            return false;
        }
        bool lWeightFailed = false;
        for (int i = 0; i < lN / 4; ++i)
        {
            lTo[i] = EkzVector4(lValues[4 * i], lValues[4 * i + 1], lValues[4 * i + 2], lValues[4 * i + 3]);
            lWeightFailed = lWeightFailed || lValues[4 * i + 3] <= kMinimumWeight;
        }
        mContext.mFile->FieldReadEnd();
        if (lWeightFailed)
        {
            mContext.mStatus.SetCode(EkzStatus::eFailure,
                                     "[NurbsCurve] Invalid ControlPoint Weight component value");
            return false;
        }
    }
    if (mContext.mFile->FieldReadBegin("KnotVector"))
    {
        int lN = 0;
        const double* lKnots = mContext.mFile->FieldReadArrayD(lN);
        double* lTo = pCurve.GetKnotVector();
        const bool lFits = lN == pCurve.GetKnotCount() && (lN == 0 || lTo);
        if (lFits && lN > 0)
            std::memcpy(lTo, lKnots, sizeof(double) * static_cast<size_t>(lN));
        mContext.mFile->FieldReadEnd();
        if (!lFits)
        {
            mContext.mStatus.SetCode(EkzStatus::eFailure,
                                     "[NurbsCurve] Bad number of elements in array (KnotVector)");
            return false;
        }
    }
    return true;
}

bool EkzReaderEkz7_Impl::ReadTrimNurbsSurface(EkzTrimNurbsSurface& pSurface)
{
    mContext.mFile->FieldReadI("TrimmedNurbVersion", 100);
    if (!mContext.mFile->FieldReadBegin("FlipNormals"))
        return false;
    pSurface.SetFlipNormals(mContext.mFile->FieldReadB());
    mContext.mFile->FieldReadEnd();
    ReadLayerElements(pSurface);
    return true;
}

bool EkzReaderEkz7_Impl::ReadLine(EkzLine& pLine)
{
    mContext.mFile->FieldReadI("LineVersion", 100);
    if (mContext.mFile->FieldReadBegin("Points"))
    {
        int lN = 0;
        const double* lValues = mContext.mFile->FieldReadArrayD(lN);
        if (lN % 3 != 0)
        {
            mContext.mFile->FieldReadEnd();
            mContext.mStatus.SetCode(EkzStatus::eFailure,
                                     "[Line] Bad number of elements in array (ControlPoints)");
            return false;
        }
        pLine.InitControlPoints(lN / 3);
        EkzVector4* lTo = pLine.GetControlPoints();
        for (int i = 0; lTo && i < lN / 3 && i < pLine.GetControlPointsCount(); ++i)
            lTo[i] = EkzVector4(lValues[3 * i], lValues[3 * i + 1], lValues[3 * i + 2], 0.0);
        mContext.mFile->FieldReadEnd();
    }
    bool lOk = true;
    if (mContext.mFile->FieldReadBegin("PointsIndex"))
    {
        int lN = 0;
        const int* lValues = mContext.mFile->FieldReadArrayI(lN);
        pLine.SetIndexArraySize(0);
        pLine.GetEndPointArray()->Clear();
        pLine.SetIndexArraySize(lN);
        EkzArray<int>* lIndices = pLine.GetIndexArray();
        const int lPoints = pLine.GetControlPointsCount();
        for (int i = 0; lIndices && i < lN && i < lIndices->GetCount(); ++i)
        {
            const int lIndex = lValues[i] >= 0 ? lValues[i] : DecodeEnd(lValues[i]);
            if (mContext.mStrict && lIndex >= lPoints)
            {
                mContext.mStatus.SetCode(
                    EkzStatus::eIndexOutOfRange,
                    "[Line] Bad value in array (IndexArray) would cause an out of bounds access");
                lOk = false;
                continue;
            }
            // Kept as read: a relaxed read keeps what the file holds, checked where it is used.
            lIndices->GetArray()[i] = lIndex;
            if (lValues[i] < 0)
                pLine.AddEndPoint(i);
        }
        mContext.mFile->FieldReadEnd();
    }
    return lOk;
}

// ---------------------------------------------------------------------------------------------
// Layer elements

int EkzReaderEkz7_Impl::ExpectedCount(const EkzGeometryBase* pGeometry, const EkzLayerElement* pElement,
                                      int pDirectCount)
{
    if (!IsCheckedGeometry(pGeometry) || !pElement)
        return -1;
    if (pElement->GetReferenceMode() == EkzLayerElement::eIndexToDirect)
        return pDirectCount;
    return EkzSceneCheckUtility::ExpectedNbItems(pGeometry, pElement->GetMappingMode());
}

void EkzReaderEkz7_Impl::ReadElementHead(EkzLayerElement& pElement, int& pVersion, bool pNameAlways)
{
    pVersion = mContext.mFile->FieldReadI("Version", 0);
    if (pVersion > 100 || pNameAlways)
        pElement.SetName(EkzObject::StripPrefix(mContext.mFile->FieldReadS("Name", "")).Buffer());
    pElement.SetMappingMode(
        ConvertMappingModeToken(mContext.mFile->FieldReadC("MappingInformationType", "")));
    pElement.SetReferenceMode(
        ConvertReferenceModeToken(mContext.mFile->FieldReadC("ReferenceInformationType", "")));
}

template <class T>
int EkzReaderEkz7_Impl::ReadValues(const char* pName, EkzLayerElementArrayTemplate<T>& pArray, bool& pPresent)
{
    pPresent = mContext.mFile->FieldReadBegin(pName);
    if (!pPresent)
        return 0;
    int lN = 0;
    const T* lValues = mContext.mFile->FieldReadArray(lN, static_cast<const T*>(nullptr));
    if (lN > 0)
    {
        EkzLayerArrayView<T> lView(pArray, lN);
        if (!lView.Items())
            lN = 0;
        else if constexpr (std::is_same<T, bool>::value)
        {
            // Flags are bytes in the file: any byte but 0 is set.
            const unsigned char* lBytes = reinterpret_cast<const unsigned char*>(lValues);
            for (int i = 0; i < lN; ++i)
                lView.Items()[i] = lBytes[i] != 0;
        }
        else
            std::memcpy(static_cast<void*>(lView.Items()), lValues, sizeof(T) * static_cast<size_t>(lN));
    }
    else
        pArray.Clear();
    mContext.mFile->FieldReadEnd();
    return lN;
}

int EkzReaderEkz7_Impl::ReadIndexArray(const char* pName, EkzGeometryBase& pGeometry,
                                       EkzLayerElement& pElement, EkzLayerElementArrayTemplate<int>& pIndices,
                                       int pDirectCount, EkzLayerElement::EType pKind)
{
    bool lPresent = false;
    if (!mContext.mStrict)
        return ReadValues(pName, pIndices, lPresent);
    if (!IsCheckedGeometry(&pGeometry))
        return 0;
    const EkzLayerElement::EMappingMode lMapping = pElement.GetMappingMode();
    const int lExpected = EkzSceneCheckUtility::ExpectedNbItems(&pGeometry, lMapping);
    const bool lDirect = pElement.GetReferenceMode() == EkzLayerElement::eDirect;
    const bool lShape = pGeometry.Is<EkzShape>() && !lDirect;
    const int lLower = lShape || lMapping == EkzLayerElement::eByPolygonVertex ||
                               lMapping == EkzLayerElement::eByPolygon || lMapping == EkzLayerElement::eByEdge
                           ? -1
                           : 0;
    const int lUpper = lDirect ? lExpected : pDirectCount;
    if (!mContext.mFile->FieldReadBegin(pName))
        return 0;
    int lCount = 0;
    const int* lValues = mContext.mFile->FieldReadArrayI(lCount);
    const char* lArray = IndexArrayName(pKind);
    const bool lCountOk = lShape ? lCount >= lExpected : lCount == lExpected;
    if (!lCountOk && lArray)
        mContext.ReportCount(lArray);
    // Checked where they lie in the file: nothing out of bounds ever reaches the element.
    for (int i = 0; i < lCount; ++i)
    {
        if (lValues[i] < lLower || lValues[i] >= lUpper)
        {
            mContext.mFile->FieldReadEnd();
            if (lArray)
                mContext.mStatus.SetCode(
                    EkzStatus::eIndexOutOfRange,
                    "[LayerElement] Bad value in array (%s) would cause an out of bounds access", lArray);
            pElement.Clear();
            return 0;
        }
    }
    if (!lCountOk)
    {
        mContext.mFile->FieldReadEnd();
        pElement.Clear();
        return 0;
    }
    if (lCount > 0)
    {
        EkzLayerArrayView<int> lView(pIndices, lCount);
        if (lView.Items())
            std::memcpy(lView.Items(), lValues, sizeof(int) * static_cast<size_t>(lCount));
    }
    mContext.mFile->FieldReadEnd();
    return lCount;
}

EkzLayerElement* EkzReaderEkz7_Impl::CreateElement(EkzGeometryBase& pGeometry, EkzLayerElement::EType pKind)
{
    switch (pKind)
    {
    case EkzLayerElement::eNormal:
        return EkzLayerElementNormal::Create(&pGeometry, "");
    case EkzLayerElement::eBiNormal:
        return EkzLayerElementBinormal::Create(&pGeometry, "");
    case EkzLayerElement::eTangent:
        return EkzLayerElementTangent::Create(&pGeometry, "");
    case EkzLayerElement::eMaterial:
        return EkzLayerElementMaterial::Create(&pGeometry, "");
    case EkzLayerElement::ePolygonGroup:
        return EkzLayerElementPolygonGroup::Create(&pGeometry, "");
    case EkzLayerElement::eUV:
        return EkzLayerElementUV::Create(&pGeometry, "");
    case EkzLayerElement::eVertexColor:
        return EkzLayerElementVertexColor::Create(&pGeometry, "");
    case EkzLayerElement::eSmoothing:
        return EkzLayerElementSmoothing::Create(&pGeometry, "");
    case EkzLayerElement::eVertexCrease:
    case EkzLayerElement::eEdgeCrease:
        return EkzLayerElementCrease::Create(&pGeometry, "");
    case EkzLayerElement::eHole:
        return EkzLayerElementHole::Create(&pGeometry, "");
    case EkzLayerElement::eVisibility:
        return EkzLayerElementVisibility::Create(&pGeometry, "");
    default:
        return nullptr;
    }
}

void EkzReaderEkz7_Impl::CheckValueCount(EkzGeometryBase& pGeometry, EkzLayerElement& pElement, int pItems,
                                         int pDirectCount, const char* pText)
{
    // A shape holds only its changed points until it is rebuilt: its direct arrays are checked
    // against its base then.
    if (!mContext.mStrict || !IsCheckedGeometry(&pGeometry) || pGeometry.Is<EkzShape>())
        return;
    if (pItems != ExpectedCount(&pGeometry, &pElement, pDirectCount))
    {
        mContext.ReportCount(pText);
        pElement.Clear();
    }
}

template <class Vector>
int EkzReaderEkz7_Impl::ReadVectors(const char* pName, EkzLayerElementArrayTemplate<Vector>& pArray,
                                    int pWidth, bool& pPresent)
{
    pPresent = mContext.mFile->FieldReadBegin(pName);
    if (!pPresent)
        return 0;
    int lN = 0;
    const double* lValues = mContext.mFile->FieldReadArrayD(lN);
    const int lItems = lN / pWidth;
    if (lItems > 0)
    {
        EkzLayerArrayView<Vector> lView(pArray, lItems);
        Vector* lTo = lView.Items();
        for (int i = 0; lTo && i < lItems; ++i)
        {
            double* lAt = reinterpret_cast<double*>(&lTo[i]);
            for (int c = 0; c < pWidth; ++c)
                lAt[c] = lValues[i * pWidth + c];
            // Vectors of three components are directions: their w is 1.
            if (pWidth == 3)
                lAt[3] = 1.0;
        }
    }
    else
        pArray.Clear();
    mContext.mFile->FieldReadEnd();
    return lItems;
}

void EkzReaderEkz7_Impl::ReadVectorElement(EkzGeometryBase& pGeometry,
                                           EkzLayerElementTemplate<EkzVector4>& pElement,
                                           EkzLayerElement::EType pKind, int pVersion, const char* pValues)
{
    const EkzString lValues(pValues);
    bool lPresent = false;
    const int lVectors = ReadVectors(pValues, pElement.GetDirectArray(), 3, lPresent);
    if (pVersion > 101 && lPresent && lVectors > 0 &&
        mContext.mFile->FieldReadBegin((lValues + "W").Buffer()))
    {
        int lN = 0;
        const double* lW = mContext.mFile->FieldReadArrayD(lN);
        if (lN != lVectors && mContext.mStrict)
            mContext.ReportCount((lValues + "W").Buffer());
        EkzLayerArrayView<EkzVector4> lView(pElement.GetDirectArray(), lVectors);
        for (int i = 0; lView.Items() && i < lVectors && i < lN; ++i)
            lView.Items()[i].mData[3] = lW[i];
        mContext.mFile->FieldReadEnd();
    }
    if (lPresent)
        CheckValueCount(pGeometry, pElement, lVectors, pElement.GetDirectArray().GetCount(), pValues);
    if (pElement.GetReferenceMode() != EkzLayerElement::eDirect)
        ReadIndexArray((lValues + "Index").Buffer(), pGeometry, pElement, pElement.GetIndexArray(),
                       pElement.GetDirectArray().GetCount(), pKind);
}

void EkzReaderEkz7_Impl::ReadElementBody(EkzGeometryBase& pGeometry, EkzLayerElement& pElement,
                                         EkzLayerElement::EType pKind)
{
    const bool lKeepsDirect = pKind == EkzLayerElement::eSmoothing ||
                              pKind == EkzLayerElement::eVertexCrease ||
                              pKind == EkzLayerElement::eEdgeCrease || pKind == EkzLayerElement::eHole;
    int lVersion = 0;
    ReadElementHead(pElement, lVersion,
                    pKind == EkzLayerElement::eVertexCrease || pKind == EkzLayerElement::eEdgeCrease ||
                        pKind == EkzLayerElement::eHole);
    if (lKeepsDirect)
        pElement.SetReferenceMode(EkzLayerElement::eDirect);
    bool lPresent = false;
    switch (pKind)
    {
    case EkzLayerElement::eNormal:
        ReadVectorElement(pGeometry, static_cast<EkzLayerElementNormal&>(pElement), pKind, lVersion,
                          "Normals");
        break;
    case EkzLayerElement::eBiNormal:
        ReadVectorElement(pGeometry, static_cast<EkzLayerElementBinormal&>(pElement), pKind, lVersion,
                          "Binormals");
        break;
    case EkzLayerElement::eTangent:
        ReadVectorElement(pGeometry, static_cast<EkzLayerElementTangent&>(pElement), pKind, lVersion,
                          "Tangents");
        break;
    case EkzLayerElement::eVertexColor:
    {
        auto& lColors = static_cast<EkzLayerElementVertexColor&>(pElement);
        const int lItems = ReadVectors("Colors", lColors.GetDirectArray(), 4, lPresent);
        if (lPresent)
            CheckValueCount(pGeometry, pElement, lItems, lColors.GetDirectArray().GetCount(), "VertexColor");
        if (pElement.GetReferenceMode() == EkzLayerElement::eIndexToDirect)
            ReadIndexArray("ColorIndex", pGeometry, pElement, lColors.GetIndexArray(),
                           lColors.GetDirectArray().GetCount(), EkzLayerElement::eVertexColor);
        break;
    }
    case EkzLayerElement::eUV:
    {
        auto& lUVs = static_cast<EkzLayerElementUV&>(pElement);
        const int lItems = ReadVectors("UV", lUVs.GetDirectArray(), 2, lPresent);
        if (lPresent)
            CheckValueCount(pGeometry, pElement, lItems, lUVs.GetDirectArray().GetCount(), "UV");
        if (pElement.GetReferenceMode() == EkzLayerElement::eIndexToDirect)
            ReadIndexArray("UVIndex", pGeometry, pElement, lUVs.GetIndexArray(),
                           lUVs.GetDirectArray().GetCount(), EkzLayerElement::eUV);
        break;
    }
    case EkzLayerElement::eMaterial:
    {
        auto& lIndices = static_cast<EkzLayerElementMaterial&>(pElement).GetIndexArray();
        if (ReadValues("Materials", lIndices, lPresent) <= 0)
        {
            mContext.mStatus.SetCode(
                EkzStatus::eInvalidParameter,
                "[LayerElement] Bad value in array (Materials) would cause an out of bounds access");
            pElement.SetMappingMode(EkzLayerElement::eAllSame);
            pElement.SetReferenceMode(EkzLayerElement::eIndexToDirect);
            lIndices.Clear();
            lIndices.Add(-1);
        }
        break;
    }
    case EkzLayerElement::ePolygonGroup:
    {
        auto& lGroups = static_cast<EkzLayerElementPolygonGroup&>(pElement);
        ReadIndexArray("PolygonGroup", pGeometry, pElement, lGroups.GetIndexArray(),
                       lGroups.GetDirectArray().GetCount(), EkzLayerElement::ePolygonGroup);
        break;
    }
    case EkzLayerElement::eSmoothing:
    {
        auto& lDirect = static_cast<EkzLayerElementSmoothing&>(pElement).GetDirectArray();
        int lItems = 0;
        if (lVersion >= 102)
            lItems = ReadValues("Smoothing", lDirect, lPresent);
        else if (mContext.mFile->FieldReadBegin("Smoothing"))
        {
            // Older records hold flags; the element holds groups.
            const unsigned char* lFlags =
                reinterpret_cast<const unsigned char*>(mContext.mFile->FieldReadArrayB(lItems));
            EkzLayerArrayView<int> lView(lDirect, lItems);
            for (int i = 0; lView.Items() && i < lItems; ++i)
                lView.Items()[i] = lFlags[i] != 0 ? 1 : 0;
            mContext.mFile->FieldReadEnd();
        }
        CheckValueCount(pGeometry, pElement, lItems, lDirect.GetCount(), "Smoothing");
        break;
    }
    case EkzLayerElement::eVisibility:
    {
        auto& lDirect = static_cast<EkzLayerElementVisibility&>(pElement).GetDirectArray();
        CheckValueCount(pGeometry, pElement, ReadValues("Visibility", lDirect, lPresent), lDirect.GetCount(),
                        "Visibility");
        break;
    }
    case EkzLayerElement::eVertexCrease:
    case EkzLayerElement::eEdgeCrease:
    {
        auto& lDirect = static_cast<EkzLayerElementCrease&>(pElement).GetDirectArray();
        const int lItems = ReadValues(pKind == EkzLayerElement::eVertexCrease ? "VertexCrease" : "EdgeCrease",
                                      lDirect, lPresent);
        CheckValueCount(pGeometry, pElement, lItems, lDirect.GetCount(), "Crease");
        break;
    }
    case EkzLayerElement::eHole:
    {
        auto& lDirect = static_cast<EkzLayerElementHole&>(pElement).GetDirectArray();
        CheckValueCount(pGeometry, pElement, ReadValues("Hole", lDirect, lPresent), lDirect.GetCount(),
                        "Hole");
        break;
    }
    default:
        break;
    }
}

void EkzReaderEkz7_Impl::ReadElementRecords(EkzGeometryBase& pGeometry, EkzLayerElement::EType pKind,
                                            const char* pRecord, std::vector<EkzLayerElement*>& pList)
{
    for (int lInstance = 0; mContext.mFile->FieldReadBegin(pRecord, lInstance); ++lInstance)
    {
        EkzLayerElement* lElement = pKind == EkzLayerElement::eUserData ? ReadUserDataRecord(pGeometry)
                                                                        : CreateElement(pGeometry, pKind);
        if (lElement && pKind != EkzLayerElement::eUserData && mContext.mFile->FieldReadBlockBegin())
        {
            ReadElementBody(pGeometry, *lElement, pKind);
            mContext.mFile->FieldReadBlockEnd();
        }
        mContext.mFile->FieldReadEnd();
        pList.push_back(lElement);
    }
}

EkzLayerElement* EkzReaderEkz7_Impl::ReadUserDataRecord(EkzGeometryBase& pGeometry)
{
    if (!mContext.mFile->FieldReadBlockBegin())
        return nullptr;
    const int lId = mContext.mFile->FieldReadI("UserDataId", 0);
    EkzArray<EkzDataType> lTypes;
    std::vector<EkzString> lNames;
    bool lSupported = true;
    for (int j = 0; mContext.mFile->FieldReadBegin("UserDataArray", j); ++j)
    {
        EkzString lType;
        if (mContext.mFile->FieldReadBlockBegin())
        {
            lNames.emplace_back(mContext.mFile->FieldReadS("UserDataName", ""));
            lType = mContext.mFile->FieldReadS("UserDataType", "");
            mContext.mFile->FieldReadBlockEnd();
        }
        else
            lNames.emplace_back("");
        mContext.mFile->FieldReadEnd();
        const EkzDataType& lDataType = mContext.mManager.GetDataTypeFromName(lType.Buffer());
        const EEkzType lKind = lDataType.GetType();
        lSupported = lSupported &&
                     (lKind == eEkzBool || lKind == eEkzInt || lKind == eEkzFloat || lKind == eEkzDouble);
        lTypes.Add(lDataType);
    }
    EkzLayerElementUserData* lElement = nullptr;
    if (lSupported)
    {
        EkzArray<const char*> lNamePointers;
        for (const EkzString& lName : lNames)
            lNamePointers.Add(lName.Buffer());
        lElement = EkzLayerElementUserData::Create(&pGeometry, "", lId, lTypes, lNamePointers);
    }
    if (lElement)
    {
        int lVersion = 0;
        ReadElementHead(*lElement, lVersion, false);
        const int lColumns = static_cast<int>(lNames.size());
        for (int j = 0; j < lColumns && mContext.mFile->FieldReadBegin("UserDataArray", j); ++j)
        {
            int lCount = 0;
            bool lPresent = false;
            void* lArray = lElement->GetDirectArrayVoid(j);
            if (lArray && mContext.mFile->FieldReadBlockBegin())
            {
                switch (lTypes[j].GetType())
                {
                case eEkzBool:
                    lCount = ReadValues("UserData", *static_cast<EkzLayerElementArrayTemplate<bool>*>(lArray),
                                        lPresent);
                    break;
                case eEkzInt:
                    lCount = ReadValues("UserData", *static_cast<EkzLayerElementArrayTemplate<int>*>(lArray),
                                        lPresent);
                    break;
                case eEkzFloat:
                    lCount = ReadValues("UserData",
                                        *static_cast<EkzLayerElementArrayTemplate<float>*>(lArray), lPresent);
                    break;
                default:
                    lCount = ReadValues(
                        "UserData", *static_cast<EkzLayerElementArrayTemplate<double>*>(lArray), lPresent);
                    break;
                }
                mContext.mFile->FieldReadBlockEnd();
            }
            mContext.mFile->FieldReadEnd();
            const EkzLayerElement::EMappingMode lMapping = lElement->GetMappingMode();
            if (mContext.mStrict && lArray && IsCheckedGeometry(&pGeometry) &&
                lElement->GetReferenceMode() != EkzLayerElement::eIndexToDirect &&
                lMapping != EkzLayerElement::eNone && lMapping != EkzLayerElement::eAllSame &&
                lCount != EkzSceneCheckUtility::ExpectedNbItems(&pGeometry, lMapping))
            {
                mContext.ReportCount("UserData");
                lCount = 0;
            }
            lElement->ResizeAllDirectArrays(lCount);
        }
        if (lElement->GetReferenceMode() == EkzLayerElement::eIndexToDirect)
            ReadIndexArray("UserDataIndex", pGeometry, *lElement, lElement->GetIndexArray(),
                           lElement->GetArrayCount(0), EkzLayerElement::eUserData);
    }
    mContext.mFile->FieldReadBlockEnd();
    return lElement;
}

bool EkzReaderEkz7_Impl::ReadLayerElements(EkzGeometryBase& pGeometry)
{
    std::vector<EkzLayerElement*> lLists[EkzLayerElement::eVisibility + 1];
    std::vector<EkzLayerElement*> lUVLists[kTextureChannelCount];
    ReadElementRecords(pGeometry, EkzLayerElement::eMaterial,
                       GetLayerElementRecordName(EkzLayerElement::eMaterial),
                       lLists[EkzLayerElement::eMaterial]);
    // In the order of the import switches.
    static const EkzLayerElement::EType kSwitched[] = {
        EkzLayerElement::eNormal,       EkzLayerElement::eBiNormal,     EkzLayerElement::eTangent,
        EkzLayerElement::eVertexColor,  EkzLayerElement::ePolygonGroup, EkzLayerElement::eSmoothing,
        EkzLayerElement::eUserData,     EkzLayerElement::eVisibility,   EkzLayerElement::eEdgeCrease,
        EkzLayerElement::eVertexCrease, EkzLayerElement::eHole};
    for (const EkzLayerElement::EType lKind : kSwitched)
        if (mContext.mSwitches.mLayerElement[lKind])
            ReadElementRecords(pGeometry, lKind, GetLayerElementRecordName(lKind), lLists[lKind]);
    for (int c = 0; c < kTextureChannelCount; ++c)
        ReadElementRecords(pGeometry, EkzLayerElement::eUV, GetUVRecordName(c), lUVLists[c]);

    for (int lInstance = 0; mContext.mFile->FieldReadBegin("Layer", lInstance); ++lInstance)
    {
        const int lLayerNumber = mContext.mFile->FieldReadI();
        if (mContext.mFile->FieldReadBlockBegin())
        {
            for (int k = 0; mContext.mFile->FieldReadBegin("LayerElement", k); ++k)
            {
                if (mContext.mFile->FieldReadBlockBegin())
                {
                    if (lLayerNumber >= 0 && pGeometry.GetLayerCount() <= lLayerNumber)
                        pGeometry.CreateLayer();
                    const EkzString lType = mContext.mFile->FieldReadC("Type", "");
                    const int lTyped = mContext.mFile->FieldReadI("TypedIndex", 0);
                    mContext.mFile->FieldReadBlockEnd();
                    EkzLayer* lLayer = lLayerNumber >= 0 && lLayerNumber < pGeometry.GetLayerCount()
                                           ? pGeometry.GetLayer(lLayerNumber)
                                           : nullptr;
                    if (lLayer && lTyped >= 0)
                        ApplyLayerEntry(pGeometry, *lLayer, lType, lTyped, lLists, lUVLists);
                }
                mContext.mFile->FieldReadEnd();
            }
            mContext.mFile->FieldReadBlockEnd();
        }
        mContext.mFile->FieldReadEnd();
    }
    return true;
}

void EkzReaderEkz7_Impl::ApplyLayerEntry(EkzGeometryBase& pGeometry, EkzLayer& pLayer, const EkzString& pType,
                                         int pTyped, std::vector<EkzLayerElement*>* pLists,
                                         std::vector<EkzLayerElement*>* pUVLists)
{
    const size_t lTyped = static_cast<size_t>(pTyped);
    for (int lKind = EkzLayerElement::eNormal; lKind <= EkzLayerElement::eVisibility; ++lKind)
    {
        if (lKind == EkzLayerElement::eUV ||
            pType != GetLayerElementRecordName(static_cast<EkzLayerElement::EType>(lKind)))
            continue;
        std::vector<EkzLayerElement*>& lList = pLists[lKind];
        EkzLayerElement* lElement = lTyped < lList.size() ? lList[lTyped] : nullptr;
        if (!lElement && lKind == EkzLayerElement::eMaterial && pTyped == 0 && lList.empty())
        {
            lElement = EkzLayerElementMaterial::Create(&pGeometry, "");
            if (lElement)
            {
                lElement->SetMappingMode(EkzLayerElement::eAllSame);
                lElement->SetReferenceMode(EkzLayerElement::eDirect);
            }
        }
        if (lElement)
            pLayer.SetLayerElementOfType(lElement, static_cast<EkzLayerElement::EType>(lKind));
        return;
    }
    for (int c = 0; c < kTextureChannelCount; ++c)
    {
        const auto lKind = static_cast<EkzLayerElement::EType>(EkzLayerElement::eTextureDiffuse + c);
        if (pType == GetTextureRecordName(c))
        {
            if (pTyped == 0)
                if (EkzLayerElementTexture* lTexture = EkzLayerElementTexture::Create(&pGeometry, ""))
                {
                    lTexture->SetMappingMode(EkzLayerElement::eAllSame);
                    lTexture->SetReferenceMode(EkzLayerElement::eDirect);
                    pLayer.SetTextures(lKind, lTexture);
                }
            return;
        }
        if (pType == GetUVRecordName(c))
        {
            std::vector<EkzLayerElement*>& lList = pUVLists[c];
            if (lTyped < lList.size() && lList[lTyped])
                pLayer.SetUVs(static_cast<EkzLayerElementUV*>(lList[lTyped]), lKind);
            return;
        }
    }
}
