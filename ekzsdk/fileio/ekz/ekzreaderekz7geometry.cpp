// Geometry bodies from version-7 native files.
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekz/internal/ekzreaderekz7impl.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordgeometry.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordlayerelement.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordmesh.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordnurbs.h"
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
        return EkzNurbsRecord::Read(mContext, static_cast<EkzNurbs&>(pObject));
    if (pObject.Is<EkzNurbsSurface>())
        return EkzNurbsSurfaceRecord::Read(mContext, static_cast<EkzNurbsSurface&>(pObject));
    if (pObject.Is<EkzPatch>())
        return ReadPatch(static_cast<EkzPatch&>(pObject));
    if (pObject.Is<EkzNurbsCurve>())
        return EkzNurbsCurveRecord::Read(mContext, static_cast<EkzNurbsCurve&>(pObject));
    if (pObject.Is<EkzTrimNurbsSurface>())
        return EkzTrimNurbsSurfaceRecord::Read(mContext, static_cast<EkzTrimNurbsSurface&>(pObject));
    if (pObject.Is<EkzLine>())
        return ReadLine(static_cast<EkzLine&>(pObject));
    if (pObject.Is<EkzBoundary>())
        return EkzBoundaryRecord::Read(mContext, static_cast<EkzBoundary&>(pObject));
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
    const int lDimensions = EkzGeometryRecord::ReadDimensions(mContext, "Patch", lUCount, lVCount);
    if (lDimensions < 0)
        return false;
    if (lDimensions > 0)
        pPatch.InitControlPoints(lUCount, lU, lVCount, lV);
    EkzGeometryRecord::ReadSurfaceDisplay(mContext, pPatch);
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
