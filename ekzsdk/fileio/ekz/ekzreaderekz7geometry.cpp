// Geometry bodies from version-7 native files.
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekz/internal/ekzreaderekz7impl.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordgeometry.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordlayerelement.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordmesh.h"
#include "ekzsdk/scene/animation/ekzanimcurve.h"
#include "ekzsdk/scene/geometry/ekzboundary.h"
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

#include <cstring>

namespace
{
const double kMinimumWeight = 0.00001;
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
        return EkzMeshRecord::Read(mContext, static_cast<EkzMesh&>(pObject));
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
    EkzLayerElementRecord::Read(mContext, pNurbs);
    return true;
}

bool EkzReaderEkz7_Impl::ReadNurbsSurface(EkzNurbsSurface& pSurface)
{
    mContext.mFile->FieldReadI("NurbsSurfaceVersion", 100);
    const bool lOk = ReadSurfaceBody(pSurface, "NurbsSurface", "NurbsSurfaceOrder", false, 0);
    pSurface.SetFlipNormals(mContext.mFile->FieldReadI("FlipNormals", 0) != 0);
    if (!lOk)
        return false;
    EkzLayerElementRecord::Read(mContext, pSurface);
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
    EkzGeometryRecord::ReadIfPresent(*mContext.mFile, "Closed",
                  [&](EkzIO& pFile)
                  {
                      const bool lFirst = pFile.FieldReadB();
                      pPatch.SetClosed(lFirst, pFile.FieldReadB());
                  });
    EkzGeometryRecord::ReadIfPresent(*mContext.mFile, "UCapped",
                  [&](EkzIO& pFile)
                  {
                      const bool lFirst = pFile.FieldReadB();
                      pPatch.SetUCapped(lFirst, pFile.FieldReadB());
                  });
    EkzGeometryRecord::ReadIfPresent(*mContext.mFile, "VCapped",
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
    EkzLayerElementRecord::Read(mContext, pPatch);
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
    EkzLayerElementRecord::Read(mContext, pSurface);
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
            const int lIndex = lValues[i] >= 0 ? lValues[i] : EkzGeometryRecord::DecodeEnd(lValues[i]);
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
