// The NURBS bodies of version-7 files, both directions: the older NURBS, the NURBS surface and
// curve, the trimmed surface and its boundaries.
#include "ekzsdk/fileio/ekz/internal/ekzrecordnurbs.h"

#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekz/internal/ekzreadcontext.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordfields.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordgeometry.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordlayerelement.h"
#include "ekzsdk/fileio/ekz/internal/ekzwritecontext.h"
#include "ekzsdk/scene/geometry/ekzboundary.h"
#include "ekzsdk/scene/geometry/ekznurbs.h"
#include "ekzsdk/scene/geometry/ekznurbscurve.h"
#include "ekzsdk/scene/geometry/ekznurbssurface.h"
#include "ekzsdk/scene/geometry/ekztrimnurbssurface.h"
#include "ekzsdk/utils/ekzgeometryconverter.h"

#include <climits>
#include <cstring>

namespace
{
using EkzGeometryRecord::kMinimumWeight;
using EkzGeometryRecord::WriteDoubles;
using EkzGeometryRecord::WriteInts;
using EkzGeometryRecord::WritePair;

// The token of each surface form (the value of the surface kinds' types); a form not listed is
// written as open.
const struct
{
    // A plain int, because the two surface kinds have separate enumerations; ReadSurfaceBody casts
    // the number to the type of the kind it fills.
    int mForm;
    const char* mToken;
} kSurfaceForms[] = {{0, EkzFields::kPeriodic}, {1, EkzFields::kClosed}, {2, EkzFields::kOpen}};

// The token of each curve form; a form not listed is written as open.
const struct
{
    EkzNurbsCurve::EType mForm;
    const char* mToken;
} kCurveForms[] = {{EkzNurbsCurve::ePeriodic, EkzFields::kPeriodic},
                   {EkzNurbsCurve::eClosed, EkzFields::kClosed},
                   {EkzNurbsCurve::eOpen, EkzFields::kOpen}};

// -1 for a token no form has.
int SurfaceForm(const char* pToken)
{
    // Case is ignored, and the -1 lets the caller tell an unknown token from form 0, which is
    // periodic.
    for (const auto& lEntry : kSurfaceForms)
        if (SameTokenNoCase(pToken, lEntry.mToken))
            return lEntry.mForm;
    return -1;
}

// Takes the form as an int so that both surface kinds can use it. The value 3, which
// ReadSurfaceBody gives the newer kind when no form was read, has no entry and comes out as open.
const char* SurfaceFormText(int pForm)
{
    for (const auto& lEntry : kSurfaceForms)
        if (lEntry.mForm == pForm)
            return lEntry.mToken;
    return EkzFields::kOpen;
}

// -1 for a token no form has.
int CurveForm(const char* pToken)
{
    // Returns -1 for an unknown token, which EkzNurbsCurveRecord::Read turns into a failure.
    for (const auto& lEntry : kCurveForms)
        if (SameTokenNoCase(pToken, lEntry.mToken))
            return lEntry.mForm;
    return -1;
}

// The lookup falls through to open for a type outside the table, such as the -1 that the curve
// reader passes on when the field is absent.
const char* CurveFormText(EkzNurbsCurve::EType pForm)
{
    for (const auto& lEntry : kCurveForms)
        if (lEntry.mForm == pForm)
            return lEntry.mToken;
    return EkzFields::kOpen;
}

// ---------------------------------------------------------------------------------------------
// Read

// An array that must hold pExpected items (with pAtLeast, at least that many, the first ones
// used), copied to pTo; false (status set) when it does not fit. True without the field.
template <class T>
bool ReadExactArray(EkzReadContext& pContext, const char* pField, int pExpected, T* pTo, const char* pKind,
                    const char* pText, bool pAtLeast = false, const char* pMessage = nullptr)
{
    EkzIO& lFile = pContext.File();
    // An absent field is no fault: the destination keeps the values it had.
    if (!lFile.FieldReadBegin(pField))
        return true;
    int lN = 0;
    std::vector<T> lStore;
    const T* lValues = EkzGeometryRecord::ReadArray(lFile, lN, lStore);
    // With 10 items expected, 12 in the file fit only when pAtLeast is set, and then the first 10
    // are copied. A null destination never fits, even when nothing is expected.
    const bool lFits = (lN == pExpected || (pAtLeast && lN > pExpected)) && pTo;
    if (lFits)
        std::memcpy(pTo, lValues, sizeof(T) * static_cast<size_t>(pExpected));
    else if (pMessage)
        pContext.mStatus.SetCode(EkzStatus::eFailure, "%s", pMessage);
    else
        pContext.mStatus.SetCode(EkzStatus::eFailure, "[%s] Bad number of elements in array (%s)", pKind,
                                 pText);
    // Closed on success and on failure alike, so the caller can go on to the next field. It comes
    // after the copy, while the values are still in use.
    lFile.FieldReadEnd();
    return lFits;
}

// The messages of the version-5 reader, which names each fault in words of its own.
struct Version5Texts
{
    // This text goes with eInvalidParameter; the others are reported with eFailure.
    const char* mUnknownForm;
    const char* mControlPoints;
    const char* mWeight;
    const char* mKnotU;
    const char* mKnotV;
    const char* mMultiplicityU;
    const char* mMultiplicityV;
};
// The initialisers are matched by position, so a member added to or moved in Version5Texts needs
// the same change here.
const Version5Texts kVersion5Texts = {"Type of nurb unknown",
                                      "Control point definition error (wrong number of data)",
                                      "Weight must be greater than 0 (invalid data)",
                                      "U knot vector definition error (wrong number of data)",
                                      "V knot vector definition error (wrong number of data)",
                                      "Multiplicity U definition error (wrong number of data)",
                                      "Multiplicity V definition error (wrong number of data)"};

// Orders, forms, display, the grid of weighted points and the knots of the two surface kinds;
// pOlder for the older NURBS, whose messages name it "Nurbs"; pLongerKnots accepts knot vectors
// longer than the surface needs.
template <class Surface>
bool ReadSurfaceBody(EkzReadContext& pContext, Surface& pSurface, const char* pKind, const char* pOrderField,
                     bool pOlder, int pNurbVersion, bool pLongerKnots = false,
                     const Version5Texts* pTexts = nullptr)
{
    // Faults come in two kinds. An unknown form, a bad weight or a bad knot vector clears lOk and
    // the read goes on, so the surface is still filled and false is returned at the end. Bad
    // dimensions or a point count that does not match the grid return at once, before the control
    // points are made.
    EkzIO& lFile = pContext.File();
    bool lOk = true;
    if (lFile.FieldReadBegin(pOrderField))
    {
        // U comes before V in the file. The order is set before the knots are read, because the
        // number of knots of a NURBS depends on its order as well as on its points.
        const int lU = lFile.FieldReadI();
        const int lV = lFile.FieldReadI();
        pSurface.SetOrder(static_cast<unsigned int>(lU), static_cast<unsigned int>(lV));
        lFile.FieldReadEnd();
    }
    // Without a form the older kind is periodic; the newer kind stays outside the three forms.
    int lTypes[2] = {pOlder ? 0 : 3, pOlder ? 0 : 3};
    if (lFile.FieldReadBegin(EkzFields::kForm))
    {
        for (int d = 0; d < 2; ++d)
        {
            // The U form is read at d = 0 and the V form at d = 1. For the older kind a closed
            // token gives 1, which becomes 0 with version 100 and stays 1 with version 200.
            int lForm = SurfaceForm(lFile.FieldReadC());
            // The first versions of the older kind meant periodic by closed.
            if (lForm == 1 && pOlder && pNurbVersion <= 100)
                lForm = 0;
            // A negative form is an unknown token. Each branch for it falls back to the form used
            // when the field is absent, so the cast further down still gets a settled value.
            if (lForm >= 0)
                lTypes[d] = lForm;
            else if (pTexts)
            {
                pContext.mStatus.SetCode(EkzStatus::eInvalidParameter, "%s", pTexts->mUnknownForm);
                lTypes[d] = 0;
                lOk = false;
            }
            else
            {
                // For the older kind the message says "Nurbs" for U and uses pKind for V.
                pContext.mStatus.SetCode(EkzStatus::eFailure, "[%s] Unknown %s Type",
                                         pOlder && d == 0 ? "Nurbs" : pKind, d == 0 ? "U" : "V");
                lTypes[d] = pOlder ? 0 : 3;
                lOk = false;
            }
        }
        lFile.FieldReadEnd();
    }
    EkzGeometryRecord::ReadSurfaceDisplay(pContext, pSurface);

    // Both counts start at 0, so if no dimensions are set the grid is empty and needs no points.
    int lU = 0, lV = 0;
    // A negative result means the dimensions were refused; the surface then has its order and
    // display settings, but no new grid.
    if (EkzGeometryRecord::ReadDimensions(pContext, pKind, lU, lV) < 0)
        return false;
    // The points must fill the grid exactly: checked before any grid is made.
    int lPointCount = 0;
    // Stays null when the field is absent. The count is then 0, which the test below accepts only
    // for an empty grid.
    const double* lPoints = nullptr;
    std::vector<double> lStore;
    const bool lHasPoints = lFile.FieldReadBegin(EkzFields::kPoints);
    if (lHasPoints)
        lPoints = EkzGeometryRecord::ReadArray(lFile, lPointCount, lStore);
    // Each point takes four doubles, so a 3 by 4 grid needs exactly 48. The product is formed in
    // long long because a 40000 by 40000 grid would need 6,400,000,000, which is beyond a 32-bit
    // int.
    if (static_cast<long long>(lPointCount) != static_cast<long long>(lU) * lV * 4)
    {
        // An opened field is closed before each early return, so that the reader is not left
        // inside it.
        if (lHasPoints)
            lFile.FieldReadEnd();
        if (pTexts)
            pContext.mStatus.SetCode(EkzStatus::eFailure, "%s", pTexts->mControlPoints);
        else
            pContext.mStatus.SetCode(EkzStatus::eFailure,
                                     "[%s] Bad number of elements in array (ControlPoints)",
                                     pOlder ? "Nurbs" : pKind);
        return false;
    }
    // The numbers 0, 1 and 2 from kSurfaceForms are cast straight to the surface's own type, so
    // both kinds must keep these values for the three forms. This call has to precede the knot
    // reads, which ask the surface for its knot counts and vectors.
    pSurface.InitControlPoints(lU, static_cast<typename Surface::EType>(lTypes[0]), lV,
                               static_cast<typename Surface::EType>(lTypes[1]));
    EkzVector4* lTo = pSurface.GetControlPoints();
    const int lCount = lU * lV;
    // Confirms that the surface really holds the grid before the loop writes through lTo. A null
    // pointer is acceptable for an empty grid, as the loop then does nothing.
    if (lCount > 0 && (!lTo || pSurface.GetControlPointsCount() != lCount))
    {
        if (lHasPoints)
            lFile.FieldReadEnd();
        pContext.mStatus.SetCode(EkzStatus::eFailure, "[%s] Bad number of elements in array (ControlPoints)",
                                 pOlder ? "Nurbs" : pKind);
        return false;
    }
    for (int i = 0; i < lCount; ++i)
    {
        // The file holds x, y, z and weight for each point; point 2 starts at item 8. The point is
        // stored even when its weight is refused.
        lTo[i] = EkzVector4(lPoints[4 * i], lPoints[4 * i + 1], lPoints[4 * i + 2], lPoints[4 * i + 3]);
        // A weight equal to the minimum is refused too. The loop carries on, so the remaining
        // points are still copied.
        if (lPoints[4 * i + 3] <= kMinimumWeight)
        {
            if (pTexts)
                pContext.mStatus.SetCode(EkzStatus::eFailure, "%s", pTexts->mWeight);
            else
                pContext.mStatus.SetCode(EkzStatus::eFailure,
                                         "[%s] Invalid ControlPoint Weight component value",
                                         pOlder ? "Nurbs" : pKind);
            lOk = false;
        }
    }
    // Closed only now, because the loop above still reads the field's values through lPoints.
    if (lHasPoints)
        lFile.FieldReadEnd();

    const char* lKind = pOlder ? "Nurbs" : pKind;
    // The call stands to the left of && lOk so that it runs even after an earlier fault. With the
    // operands swapped, a bad weight would leave the knots unread.
    lOk =
        ReadExactArray(pContext, EkzFields::kKnotVectorU, pSurface.GetUKnotCount(), pSurface.GetUKnotVector(),
                       lKind, "U Knot", pLongerKnots, pTexts ? pTexts->mKnotU : nullptr) &&
        lOk;
    // Only the label in the message differs from the U call: the older kind says "V Knots" unless
    // longer vectors are accepted.
    lOk = ReadExactArray(pContext, EkzFields::kKnotVectorV, pSurface.GetVKnotCount(),
                         pSurface.GetVKnotVector(), lKind, pOlder && !pLongerKnots ? "V Knots" : "V Knot",
                         pLongerKnots, pTexts ? pTexts->mKnotV : nullptr) &&
          lOk;
    return lOk;
}

// ---------------------------------------------------------------------------------------------
// Write

template <class Surface>
void WriteSurfaceHead(EkzWriteContext& pContext, Surface& pSurface, const char* pOrderField)
{
    // Shared by both surface kinds, which differ here only in the name of the order field. The
    // pairs are written U first, as ReadSurfaceBody reads its order and forms.
    EkzIO& lFile = pContext.File();
    EkzGeometryRecord::WriteSurfaceDisplay(pContext, pSurface);
    WritePair(lFile, pOrderField, pSurface.GetUOrder(), pSurface.GetVOrder());
    WritePair(lFile, EkzFields::kDimensions, pSurface.GetUCount(), pSurface.GetVCount());
    WritePair(lFile, EkzFields::kStep, pSurface.GetUStep(), pSurface.GetVStep());
    lFile.FieldWriteBegin(EkzFields::kForm);
    // A form outside the table is written as open, so a surface read without a form does not get
    // that state back from a written file.
    lFile.FieldWriteC(SurfaceFormText(pSurface.GetNurbsUType()));
    lFile.FieldWriteC(SurfaceFormText(pSurface.GetNurbsVType()));
    lFile.FieldWriteEnd();
}
} // namespace

// ---------------------------------------------------------------------------------------------
// NURBS

bool EkzNurbsRecord::ReadBody(EkzReadContext& pContext, EkzNurbs& pNurbs, bool pVersion6, bool pVersion5)
{
    // A file without the field counts as version 0 and so falls under the rule that turns closed
    // into periodic, which applies up to 100.
    int lVersion = pContext.File().FieldReadI(EkzFields::kNurbVersion, 0);
    // Version-6 files always mean closed by closed.
    if (pVersion6)
        lVersion = INT_MAX;
    // The texts only change what is reported, and the status code for an unknown form; the tests
    // are the same.
    const Version5Texts* lTexts = pVersion5 ? &kVersion5Texts : nullptr;
    // pVersion6 is passed on as the switch that accepts knot vectors longer than needed.
    bool lOk =
        ReadSurfaceBody(pContext, pNurbs, "Nurb", EkzFields::kNurbOrder, true, lVersion, pVersion6, lTexts);
    // Reached even when the surface body failed, perhaps before a grid was made. The
    // multiplicities are read only if the points agree with the U and V counts that size the
    // vectors.
    if (pNurbs.GetControlPointsCount() == pNurbs.GetUCount() * pNurbs.GetVCount())
    {
        // One multiplicity is expected for each control point along U, so 5 points need exactly 5
        // integers; longer arrays are refused even for version-6 files. As above, the call comes
        // before && lOk so that it always runs.
        lOk = ReadExactArray(pContext, EkzFields::kMultiplicityU, pNurbs.GetUCount(),
                             pNurbs.GetUMultiplicityVector(), "Nurbs", "Multiplicity U", false,
                             lTexts ? lTexts->mMultiplicityU : nullptr) &&
              lOk;
        lOk = ReadExactArray(pContext, EkzFields::kMultiplicityV, pNurbs.GetVCount(),
                             pNurbs.GetVMultiplicityVector(), "Nurbs", "Multiplicity V", false,
                             lTexts ? lTexts->mMultiplicityV : nullptr) &&
              lOk;
    }
    return lOk;
}

// Layer elements are read only after a good body. On failure the caller gets false and a NURBS
// that may be partly filled.
bool EkzNurbsRecord::Read(EkzReadContext& pContext, EkzNurbs& pNurbs)
{
    if (!ReadBody(pContext, pNurbs, false))
        return false;
    EkzLayerElementRecord::Read(pContext, pNurbs);
    return true;
}

bool EkzNurbsRecord::Write(EkzWriteContext& pContext, EkzNurbs& pNurbs)
{
    // Pending flips are applied to a temporary copy, so writing does not change the caller's
    // NURBS. lWritten is what goes to the file, and lCopy is remembered only to be destroyed.
    EkzNurbs* lWritten = &pNurbs;
    EkzNurbs* lCopy = nullptr;
    if (pNurbs.GetApplyFlipUV() || pNurbs.GetApplyFlipLinks())
    {
        EkzGeometryConverter lConverter(&pContext.mManager);
        lCopy = lConverter.FlipNurbs(&pNurbs, pNurbs.GetApplyFlipUV(), pNurbs.GetApplyFlipLinks());
        // If the converter returns no copy, the caller's own object is written as it is.
        if (lCopy)
            lWritten = lCopy;
    }
    // A NURBS without points writes no fields and still counts as success; the copy is destroyed
    // in that case as well.
    if (lWritten->GetControlPointsCount() >= 1)
    {
        EkzIO& lFile = pContext.File();
        // Being above 100, this version makes ReadBody take closed as closed and not as periodic.
        lFile.FieldWriteI(EkzFields::kNurbVersion, 200);
        WriteSurfaceHead(pContext, *lWritten, EkzFields::kNurbOrder);
        // The last argument is true for the NURBS kinds, whose readers take four doubles per
        // point; the patch and the line pass false and are read with three.
        EkzGeometryRecord::WriteGeometryControlPoints(pContext, *lWritten, EkzFields::kPoints, true);
        // The lengths written here and for V are the U and V counts, the very numbers ReadBody
        // insists on.
        WriteInts(lFile, EkzFields::kMultiplicityU, lWritten->GetUCount(),
                  lWritten->GetUMultiplicityVector());
        WriteInts(lFile, EkzFields::kMultiplicityV, lWritten->GetVCount(),
                  lWritten->GetVMultiplicityVector());
        WriteDoubles(lFile, EkzFields::kKnotVectorU, lWritten->GetUKnotCount(), lWritten->GetUKnotVector());
        WriteDoubles(lFile, EkzFields::kKnotVectorV, lWritten->GetVKnotCount(), lWritten->GetVKnotVector());
        EkzGeometryRecord::WriteTail(pContext, *lWritten);
    }
    // The temporary is released only after the last write, since lWritten may point to it.
    if (lCopy)
        lCopy->Destroy(false);
    return true;
}

// ---------------------------------------------------------------------------------------------
// NURBS surface

bool EkzNurbsSurfaceRecord::ReadBody(EkzReadContext& pContext, EkzNurbsSurface& pSurface)
{
    EkzIO& lFile = pContext.File();
    // The version is read but its value is not used: nothing in this body depends on it.
    lFile.FieldReadI(EkzFields::kNurbsSurfaceVersion, 100);
    // The final 0 stands for the older kind's version, which is looked at only when pOlder is
    // true.
    const bool lOk =
        ReadSurfaceBody(pContext, pSurface, "NurbsSurface", EkzFields::kNurbsSurfaceOrder, false, 0);
    // Read even after a failed body, so the flag is set in either case; an absent field means
    // false.
    pSurface.SetFlipNormals(lFile.FieldReadI(EkzFields::kFlipNormals, 0) != 0);
    return lOk;
}

// A failed body stops the read before the layer elements.
bool EkzNurbsSurfaceRecord::Read(EkzReadContext& pContext, EkzNurbsSurface& pSurface)
{
    if (!ReadBody(pContext, pSurface))
        return false;
    EkzLayerElementRecord::Read(pContext, pSurface);
    return true;
}

bool EkzNurbsSurfaceRecord::Write(EkzWriteContext& pContext, EkzNurbsSurface& pSurface)
{
    // Same scheme as the older NURBS: pending flips go to a temporary copy, and the caller's
    // surface stays as it was.
    EkzNurbsSurface* lWritten = &pSurface;
    EkzNurbsSurface* lCopy = nullptr;
    if (pSurface.GetApplyFlipUV() || pSurface.GetApplyFlipLinks())
    {
        EkzGeometryConverter lConverter(&pContext.mManager);
        lCopy =
            lConverter.FlipNurbsSurface(&pSurface, pSurface.GetApplyFlipUV(), pSurface.GetApplyFlipLinks());
        if (lCopy)
            lWritten = lCopy;
    }
    // Without control points nothing is written, not even the type, and the result is still true.
    if (lWritten->GetControlPointsCount() >= 1)
    {
        EkzIO& lFile = pContext.File();
        lFile.FieldWriteC(EkzFields::kType, EkzFields::kNurbsSurface);
        lFile.FieldWriteI(EkzFields::kNurbsSurfaceVersion, 100);
        WriteSurfaceHead(pContext, *lWritten, EkzFields::kNurbsSurfaceOrder);
        EkzGeometryRecord::WriteGeometryControlPoints(pContext, *lWritten, EkzFields::kPoints, true);
        WriteDoubles(lFile, EkzFields::kKnotVectorU, lWritten->GetUKnotCount(), lWritten->GetUKnotVector());
        WriteDoubles(lFile, EkzFields::kKnotVectorV, lWritten->GetVKnotCount(), lWritten->GetVKnotVector());
        EkzGeometryRecord::WriteTail(pContext, *lWritten);
        // Written as 1 or 0 because ReadBody takes this field as an integer; the trimmed surface
        // uses a boolean for its field of the same name.
        lFile.FieldWriteI(EkzFields::kFlipNormals, lWritten->GetFlipNormals() ? 1 : 0);
    }
    if (lCopy)
        lCopy->Destroy(false);
    return true;
}

// ---------------------------------------------------------------------------------------------
// NURBS curve

bool EkzNurbsCurveRecord::Read(EkzReadContext& pContext, EkzNurbsCurve& pCurve)
{
    EkzIO& lFile = pContext.File();
    lFile.FieldReadI(EkzFields::kNurbsCurveVersion, 100);
    // An absent order keeps the curve's own. It has to be in place before the knot count is
    // compared, since that count depends on it.
    pCurve.SetOrder(lFile.FieldReadI(EkzFields::kOrder, pCurve.GetOrder()));
    // Without "Form" the type is none of the three forms; its knots are counted as an open curve's.
    int lType = -1;
    // The failure is held back so that the dimension and the rational flag are still read; the
    // points and knots are not.
    bool lFormFailed = false;
    if (lFile.FieldReadBegin(EkzFields::kForm))
    {
        const int lForm = CurveForm(lFile.FieldReadC());
        if (lForm >= 0)
            lType = lForm;
        else
        {
            pContext.mStatus.SetCode(EkzStatus::eFailure, "[NurbsCurve] Unknown Type");
            lFormFailed = true;
        }
        lFile.FieldReadEnd();
    }
    const int lDimension = lFile.FieldReadI(EkzFields::kDimension, pCurve.GetDimension());
    // Other values are passed over without a status, and the curve keeps the dimension it had.
    if (lDimension == EkzNurbsCurve::e2D || lDimension == EkzNurbsCurve::e3D)
        pCurve.SetDimension(static_cast<EkzNurbsCurve::EDimension>(lDimension));
    pCurve.SetRational(lFile.FieldReadB(EkzFields::kRational, pCurve.GetRational()));
    if (lFormFailed)
        return false;
    if (lFile.FieldReadBegin(EkzFields::kPoints))
    {
        int lN = 0;
        std::vector<double> lStore;
        const double* lValues = EkzGeometryRecord::ReadArray(lFile, lN, lStore);
        // Four doubles make a point: 12 items give 3 points, while 10 leave a remainder of 2 and
        // are refused before the curve is touched.
        if (lN % 4 != 0)
        {
            lFile.FieldReadEnd();
            pContext.mStatus.SetCode(EkzStatus::eFailure,
                                     "[NurbsCurve] Bad number of elements in array (ControlPoints)");
            return false;
        }
        // An unread form arrives here as -1. The call settles how many points and knots the curve
        // has, so it must come before both are filled.
        pCurve.InitControlPoints(lN / 4, static_cast<EkzNurbsCurve::EType>(lType));
        EkzVector4* lTo = pCurve.GetControlPoints();
        // The curve must hold the requested number of points before lTo is written to; an empty
        // array needs no storage.
        if (lN > 0 && (!lTo || pCurve.GetControlPointsCount() != lN / 4))
        {
            lFile.FieldReadEnd();
            pContext.mStatus.SetCode(EkzStatus::eFailure,
                                     "[NurbsCurve] Bad number of elements in array (ControlPoints)");
            return false;
        }
        // Unlike the surfaces, the curve gathers bad weights into one flag, reports them once
        // after all points are copied, and then returns without reading the knots.
        bool lWeightFailed = false;
        for (int i = 0; i < lN / 4; ++i)
        {
            lTo[i] = EkzVector4(lValues[4 * i], lValues[4 * i + 1], lValues[4 * i + 2], lValues[4 * i + 3]);
            lWeightFailed = lWeightFailed || lValues[4 * i + 3] <= kMinimumWeight;
        }
        lFile.FieldReadEnd();
        if (lWeightFailed)
        {
            pContext.mStatus.SetCode(EkzStatus::eFailure,
                                     "[NurbsCurve] Invalid ControlPoint Weight component value");
            return false;
        }
    }
    // A record without knots is accepted and leaves the knot vector as it is.
    if (lFile.FieldReadBegin(EkzFields::kKnotVector))
    {
        int lN = 0;
        std::vector<double> lStore;
        const double* lKnots = EkzGeometryRecord::ReadArray(lFile, lN, lStore);
        double* lTo = pCurve.GetKnotVector();
        // The count must match exactly, with no allowance for longer vectors. A null destination
        // is accepted only when there are no knots to copy.
        const bool lFits = lN == pCurve.GetKnotCount() && (lN == 0 || lTo);
        if (lFits && lN > 0)
            std::memcpy(lTo, lKnots, sizeof(double) * static_cast<size_t>(lN));
        lFile.FieldReadEnd();
        if (!lFits)
        {
            pContext.mStatus.SetCode(EkzStatus::eFailure,
                                     "[NurbsCurve] Bad number of elements in array (KnotVector)");
            return false;
        }
    }
    return true;
}

bool EkzNurbsCurveRecord::Write(EkzWriteContext& pContext, EkzNurbsCurve& pCurve)
{
    // An empty curve writes nothing and is no failure, whereas an empty boundary returns false.
    if (pCurve.GetControlPointsCount() < 1)
        return true;
    // The tail comes before the curve's own fields here; in the two surface writers it follows the
    // knots.
    EkzGeometryRecord::WriteTail(pContext, pCurve);
    EkzIO& lFile = pContext.File();
    lFile.FieldWriteC(EkzFields::kType, EkzFields::kNurbsCurve);
    lFile.FieldWriteI(EkzFields::kNurbsCurveVersion, 100);
    lFile.FieldWriteI(EkzFields::kOrder, pCurve.GetOrder());
    lFile.FieldWriteI(EkzFields::kDimension, pCurve.GetDimension());
    lFile.FieldWriteC(EkzFields::kForm, CurveFormText(pCurve.GetType()));
    lFile.FieldWriteB(EkzFields::kRational, pCurve.IsRational());
    EkzGeometryRecord::WriteGeometryControlPoints(pContext, pCurve, EkzFields::kPoints, true);
    WriteDoubles(lFile, EkzFields::kKnotVector, pCurve.GetKnotCount(), pCurve.GetKnotVector());
    return true;
}

// ---------------------------------------------------------------------------------------------
// Trimmed surface and boundary

bool EkzTrimNurbsSurfaceRecord::ReadBody(EkzReadContext& pContext, EkzTrimNurbsSurface& pSurface)
{
    EkzIO& lFile = pContext.File();
    lFile.FieldReadI(EkzFields::kTrimmedNurbVersion, 100);
    // Here the field is required: without it the body fails, though no status is set, and Read
    // then skips the layer elements.
    if (!lFile.FieldReadBegin(EkzFields::kFlipNormals))
        return false;
    pSurface.SetFlipNormals(lFile.FieldReadB());
    lFile.FieldReadEnd();
    return true;
}

bool EkzTrimNurbsSurfaceRecord::Read(EkzReadContext& pContext, EkzTrimNurbsSurface& pSurface)
{
    if (!ReadBody(pContext, pSurface))
        return false;
    EkzLayerElementRecord::Read(pContext, pSurface);
    return true;
}

bool EkzTrimNurbsSurfaceRecord::Write(EkzWriteContext& pContext, EkzTrimNurbsSurface& pSurface)
{
    // These tests run before the first field is written, so a refused surface leaves no partial
    // output. The count is checked before the first boundary is fetched.
    if (!pSurface.GetNurbsSurface() || pSurface.GetBoundaryCount(0) < 1)
        return false;
    EkzBoundary* lFirst = pSurface.GetBoundary(0, 0);
    // Only the first boundary is examined; an empty one further on does not stop the write.
    if (!lFirst || lFirst->GetCurveCount() < 1)
        return false;
    EkzIO& lFile = pContext.File();
    lFile.FieldWriteI(EkzFields::kTrimmedNurbVersion, 100);
    lFile.FieldWriteC(EkzFields::kType, EkzFields::kTrimNurbsSurface);
    lFile.FieldWriteB(EkzFields::kFlipNormals, pSurface.GetFlipNormals());
    EkzGeometryRecord::WriteTail(pContext, pSurface);
    return true;
}

// The record's own body is just a version, whose value is dropped; the boundary object is left
// unchanged.
bool EkzBoundaryRecord::Read(EkzReadContext& pContext, EkzBoundary&)
{
    pContext.File().FieldReadI(EkzFields::kBoundaryVersion, 100);
    return true;
}

bool EkzBoundaryRecord::Write(EkzWriteContext& pContext, EkzBoundary& pBoundary)
{
    // Tested before anything is written, so a boundary without curves adds no fields and the
    // caller is told by the false result.
    if (pBoundary.GetCurveCount() < 1)
        return false;
    EkzGeometryRecord::WriteTail(pContext, pBoundary);
    EkzIO& lFile = pContext.File();
    lFile.FieldWriteC(EkzFields::kType, EkzFields::kBoundary);
    lFile.FieldWriteI(EkzFields::kBoundaryVersion, 100);
    pContext.WriteObjectPropertiesAndFlags(pBoundary);
    return true;
}
