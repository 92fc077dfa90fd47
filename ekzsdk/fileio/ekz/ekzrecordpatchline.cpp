// The patch and line bodies of version-7 files, both directions.
#include "ekzsdk/fileio/ekz/internal/ekzrecordpatchline.h"

#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekz/internal/ekzreadcontext.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordfields.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordgeometry.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordlayerelement.h"
#include "ekzsdk/fileio/ekz/internal/ekzwritecontext.h"
#include "ekzsdk/scene/geometry/ekzline.h"
#include "ekzsdk/scene/geometry/ekzpatch.h"

#include <algorithm>
#include <vector>

namespace
{
using EkzGeometryRecord::ReadIfPresent;
using EkzGeometryRecord::WritePair;

// The token of each patch type; a token not listed reads as linear.
const struct
{
    // The reader compares this table's tokens without regard to case, and the writer looks up the
    // same table by type.
    EkzPatch::EType mType;
    const char* mToken;
} kPatchTypes[] = {{EkzPatch::eBezier, EkzFields::kBezier},
                   {EkzPatch::eBezierQuadric, EkzFields::kBezierQuadric},
                   {EkzPatch::eCardinal, EkzFields::kCardinal},
                   {EkzPatch::eBSpline, EkzFields::kBSpline},
                   {EkzPatch::eLinear, EkzFields::kLinear}};

// Consumes one token per call, so two calls in a row give the U type and then the V type. An
// unknown token sets no status.
EkzPatch::EType ReadPatchType(EkzIO& pFile)
{
    const char* lType = pFile.FieldReadC();
    for (const auto& lEntry : kPatchTypes)
        if (SameTokenNoCase(lType, lEntry.mToken))
            return lEntry.mType;
    return EkzPatch::eLinear;
}

// A type without a token writes no value.
void WritePatchType(EkzIO& pFile, int pType)
{
    for (const auto& lEntry : kPatchTypes)
        if (lEntry.mType == pType)
        {
            pFile.FieldWriteC(lEntry.mToken);
            return;
        }
}

// Two flags of one field, onto pSet.
template <class Set> void ReadFlagPair(EkzIO& pFile, const char* pName, Set&& pSet)
{
    // pSet is called only when the field is present, so an absent pair leaves the patch's flags
    // unchanged.
    ReadIfPresent(pFile, pName,
                  [&](EkzIO& pIn)
                  {
                      // Read in a statement of its own because C++ does not fix the order in which
                      // call arguments are evaluated: two reads inside the call could swap the
                      // flags.
                      const bool lFirst = pIn.FieldReadB();
                      pSet(lFirst, pIn.FieldReadB());
                  });
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Patch

bool EkzPatchRecord::ReadBody(EkzReadContext& pContext, EkzPatch& pPatch)
{
    EkzIO& lFile = pContext.File();
    lFile.FieldReadI(EkzFields::kPatchVersion, 100);
    // Both directions stay linear when the record has no type field.
    EkzPatch::EType lU = EkzPatch::eLinear, lV = EkzPatch::eLinear;
    if (lFile.FieldReadBegin(EkzFields::kPatchType))
    {
        lU = ReadPatchType(lFile);
        lV = ReadPatchType(lFile);
        lFile.FieldReadEnd();
    }
    int lUCount = 0, lVCount = 0;
    // Negative means failure and positive means there are dimensions to use; 0 falls between, and
    // then the patch is not resized.
    const int lDimensions = EkzGeometryRecord::ReadDimensions(pContext, "Patch", lUCount, lVCount);
    if (lDimensions < 0)
        return false;
    EkzGeometryRecord::ReadSurfaceDisplay(pContext, pPatch);
    ReadFlagPair(lFile, EkzFields::kClosed, [&](bool pU, bool pV) { pPatch.SetClosed(pU, pV); });
    // For the caps the pair is the bottom and top of one direction, whereas the closed pair is U
    // and V.
    ReadFlagPair(lFile, EkzFields::kUCapped,
                 [&](bool pBottom, bool pTop) { pPatch.SetUCapped(pBottom, pTop); });
    ReadFlagPair(lFile, EkzFields::kVCapped,
                 [&](bool pBottom, bool pTop) { pPatch.SetVCapped(pBottom, pTop); });
    int lN = 0;
    const double* lValues = nullptr;
    std::vector<double> lStore;
    const bool lHasPoints = lFile.FieldReadBegin(EkzFields::kPoints);
    if (lHasPoints)
        lValues = EkzGeometryRecord::ReadArray(lFile, lN, lStore);
    // The grid is sized only for points the record holds: its dimensions alone are a claim.
    if (lDimensions > 0 && static_cast<long long>(lUCount) * lVCount > lN / 3)
    {
        if (lHasPoints)
            lFile.FieldReadEnd();
        pContext.mStatus.SetCode(EkzStatus::eFailure, "[Patch] Bad number of elements in array (Points)");
        return false;
    }
    if (lDimensions > 0)
        pPatch.InitControlPoints(lUCount, lU, lVCount, lV);
    // Fetched after the sizing above, so that pointer and count describe the new grid.
    EkzVector4* lTo = pPatch.GetControlPoints();
    const int lPoints = pPatch.GetControlPointsCount();
    // The counts can differ when no dimensions were given and the patch keeps the points it had.
    // With 16 points and 30 items, the first 10 points come from the file and the other 6 go to
    // the origin with weight 1.
    const int lFromFile = std::min(lPoints, lN / 3);
    for (int i = 0; lTo && i < lPoints; ++i)
        lTo[i] = i < lFromFile ? EkzVector4(lValues[3 * i], lValues[3 * i + 1], lValues[3 * i + 2], 1.0)
                               : EkzVector4(0.0, 0.0, 0.0, 1.0);
    // The values are in use until the loop ends, so the field is closed after it.
    if (lHasPoints)
        lFile.FieldReadEnd();
    return true;
}

// Layer elements are read only once the body has succeeded.
bool EkzPatchRecord::Read(EkzReadContext& pContext, EkzPatch& pPatch)
{
    if (!ReadBody(pContext, pPatch))
        return false;
    EkzLayerElementRecord::Read(pContext, pPatch);
    return true;
}

bool EkzPatchRecord::Write(EkzWriteContext& pContext, EkzPatch& pPatch)
{
    // A patch without points writes nothing and reports success.
    if (pPatch.GetControlPointsCount() < 1)
        return true;
    EkzIO& lFile = pContext.File();
    lFile.FieldWriteI(EkzFields::kPatchVersion, 100);
    EkzGeometryRecord::WriteSurfaceDisplay(pContext, pPatch);
    lFile.FieldWriteBegin(EkzFields::kPatchType);
    // U first, then V, matching the two calls in ReadBody.
    WritePatchType(lFile, pPatch.GetPatchUType());
    WritePatchType(lFile, pPatch.GetPatchVType());
    lFile.FieldWriteEnd();
    WritePair(lFile, EkzFields::kDimensions, pPatch.GetUCount(), pPatch.GetVCount());
    WritePair(lFile, EkzFields::kStep, pPatch.GetUStep(), pPatch.GetVStep());
    // The flags go out as the integers 1 and 0, and ReadFlagPair takes them back as booleans.
    WritePair(lFile, EkzFields::kClosed, pPatch.GetUClosed() ? 1 : 0, pPatch.GetVClosed() ? 1 : 0);
    WritePair(lFile, EkzFields::kUCapped, pPatch.GetUCappedBottom() ? 1 : 0, pPatch.GetUCappedTop() ? 1 : 0);
    WritePair(lFile, EkzFields::kVCapped, pPatch.GetVCappedBottom() ? 1 : 0, pPatch.GetVCappedTop() ? 1 : 0);
    EkzGeometryRecord::WriteGeometryControlPoints(pContext, pPatch, EkzFields::kPoints, false);
    EkzGeometryRecord::WriteTail(pContext, pPatch);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Line

bool EkzLineRecord::Read(EkzReadContext& pContext, EkzLine& pLine)
{
    EkzIO& lFile = pContext.File();
    lFile.FieldReadI(EkzFields::kLineVersion, 100);
    if (lFile.FieldReadBegin(EkzFields::kPoints))
    {
        int lN = 0;
        const double* lValues = lFile.FieldReadArrayD(lN);
        // Three doubles per point here as well: 7 items leave a remainder of 1, and the line is
        // refused before its points are replaced.
        if (lN % 3 != 0)
        {
            lFile.FieldReadEnd();
            pContext.mStatus.SetCode(EkzStatus::eFailure,
                                     "[Line] Bad number of elements in array (ControlPoints)");
            return false;
        }
        pLine.InitControlPoints(lN / 3);
        EkzVector4* lTo = pLine.GetControlPoints();
        // The loop is bounded by the file's points and by the line's own count, and stops if there
        // is no storage. The fourth component is 0 here, while the patch sets 1.
        for (int i = 0; lTo && i < lN / 3 && i < pLine.GetControlPointsCount(); ++i)
            lTo[i] = EkzVector4(lValues[3 * i], lValues[3 * i + 1], lValues[3 * i + 2], 0.0);
        lFile.FieldReadEnd();
    }
    bool lOk = true;
    if (lFile.FieldReadBegin(EkzFields::kPointsIndex))
    {
        int lN = 0;
        const int* lValues = lFile.FieldReadArrayI(lN);
        // The old indices and end points are dropped before the new size is set, so marks from an
        // earlier state cannot remain.
        pLine.SetIndexArraySize(0);
        pLine.GetEndPointArray()->Clear();
        pLine.SetIndexArraySize(lN);
        EkzArray<int>* lIndices = pLine.GetIndexArray();
        // This count comes from the points read just above, so the points have to be handled
        // before the indices.
        const int lPoints = pLine.GetControlPointsCount();
        for (int i = 0; lIndices && i < lN && i < lIndices->GetCount(); ++i)
        {
            // A negative value marks the end of a segment and carries its index encoded: Write
            // turns index 4 into -5, and index 0 into -1, so that 0 can be marked too.
            const int lIndex = lValues[i] >= 0 ? lValues[i] : EkzGeometryRecord::DecodeEnd(lValues[i]);
            // In strict mode an index at or past the point count is not stored and adds no end
            // point. The remaining indices are still read, but the result is false.
            if (pContext.mStrict && lIndex >= lPoints)
            {
                pContext.mStatus.SetCode(
                    EkzStatus::eIndexOutOfRange,
                    "[Line] Bad value in array (IndexArray) would cause an out of bounds access");
                lOk = false;
                continue;
            }
            // Kept as read: a relaxed read keeps what the file holds, checked where it is used.
            lIndices->GetArray()[i] = lIndex;
            // What is recorded is the position in the index array, not the point index stored
            // there.
            if (lValues[i] < 0)
                pLine.AddEndPoint(i);
        }
        lFile.FieldReadEnd();
    }
    return lOk;
}

bool EkzLineRecord::Write(EkzWriteContext& pContext, EkzLine& pLine)
{
    if (pLine.GetControlPointsCount() < 1)
        return true;
    // The tail precedes the line's own fields, and a line without points returns before it.
    EkzGeometryRecord::WriteTail(pContext, pLine);
    EkzIO& lFile = pContext.File();
    lFile.FieldWriteC(EkzFields::kType, EkzFields::kLine);
    lFile.FieldWriteI(EkzFields::kLineVersion, 100);
    EkzGeometryRecord::WriteGeometryControlPoints(pContext, pLine, EkzFields::kPoints, false);
    const int lSize = pLine.GetIndexArraySize();
    if (lSize > 0)
    {
        // The ends are encoded in a local copy, so the line's own index array is not changed by
        // writing.
        std::vector<int> lIndices(static_cast<size_t>(lSize));
        for (int i = 0; i < lSize; ++i)
            lIndices[i] = pLine.GetPointIndexAt(i);
        // End points are positions; one outside the array marks nothing.
        for (int e = 0; e < pLine.GetEndPointCount(); ++e)
        {
            const int lAt = pLine.GetEndPointAt(e);
            // The test for a value of at least 0 also covers an end point listed twice: the first
            // pass turns 4 into -5, and a second would turn -5 back into 4 and lose the mark.
            if (lAt >= 0 && lAt < lSize && lIndices[lAt] >= 0)
                lIndices[lAt] = -lIndices[lAt] - 1;
        }
        EkzGeometryRecord::WriteInts(lFile, EkzFields::kPointsIndex, lSize, lIndices.data());
    }
    pContext.WriteObjectPropertiesAndFlags(pLine);
    return true;
}
