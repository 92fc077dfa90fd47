// The mesh body of version-7 files, both directions.
#include "ekzsdk/fileio/ekz/internal/ekzrecordmesh.h"

#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekz/internal/ekzreadcontext.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordfields.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordgeometry.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordlayerelement.h"
#include "ekzsdk/fileio/ekz/internal/ekzwritecontext.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"

#include <vector>

namespace
{
using EkzGeometryRecord::DecodeEnd;
using EkzGeometryRecord::ReadIfPresent;

// ---------------------------------------------------------------------------------------------
// Read

void ReadMeshSmoothness(EkzIO& pFile, EkzMesh& pMesh)
{
    // Smoothness stands for the whole group. WriteMeshSmoothness leaves out all eight fields for a
    // mesh at eRough or below, so when this one is missing the others are not looked for and the
    // mesh keeps its present values.
    if (!pFile.FieldReadBegin(EkzFields::kSmoothness))
        return;
    const int lSmoothness = pFile.FieldReadI();
    pFile.FieldReadEnd();
    // The range is checked before the cast, so an unknown number never becomes an enum value. The
    // mesh then keeps its smoothness, and the fields after it are still read.
    if (lSmoothness >= EkzMesh::eHull && lSmoothness <= EkzMesh::eFine)
        pMesh.SetMeshSmoothness(static_cast<EkzMesh::ESmoothness>(lSmoothness));
    ReadIfPresent(pFile, EkzFields::kPreviewDivisionLevels,
                  [&](EkzIO& pIn) { pMesh.SetMeshPreviewDivisionLevels(pIn.FieldReadI()); });
    ReadIfPresent(pFile, EkzFields::kRenderDivisionLevels,
                  [&](EkzIO& pIn) { pMesh.SetMeshRenderDivisionLevels(pIn.FieldReadI()); });
    ReadIfPresent(pFile, EkzFields::kDisplaySubdivisions,
                  [&](EkzIO& pIn) { pMesh.SetDisplaySubdivisions(pIn.FieldReadB()); });
    if (pFile.FieldReadBegin(EkzFields::kBoundaryRule))
    {
        const int lRule = pFile.FieldReadI();
        if (lRule >= EkzMesh::eLegacy && lRule <= EkzMesh::eCreaseEdge)
            pMesh.SetBoundaryRule(static_cast<EkzMesh::EBoundaryRule>(lRule));
        pFile.FieldReadEnd();
    }
    ReadIfPresent(pFile, EkzFields::kPreserveBorders,
                  [&](EkzIO& pIn) { pMesh.SetPreserveBorders(pIn.FieldReadB()); });
    ReadIfPresent(pFile, EkzFields::kPreserveHardEdges,
                  [&](EkzIO& pIn) { pMesh.SetPreserveHardEdges(pIn.FieldReadB()); });
    ReadIfPresent(pFile, EkzFields::kPropagateEdgeHardness,
                  [&](EkzIO& pIn) { pMesh.SetPropagateEdgeHardness(pIn.FieldReadB()); });
}

// Sets the control points from a flat list of x, y, z values. It has to run before
// ReadMeshPolygonIndex, which checks its indices against the point count set here.
void ReadMeshVertices(EkzIO& pFile, EkzMesh& pMesh)
{
    if (!pFile.FieldReadBegin(EkzFields::kVertices))
        return;
    int lCount = 0;
    std::vector<double> lStore;
    const double* lValues = EkzGeometryRecord::ReadArray(pFile, lCount, lStore);
    // Values left over after the last full triple are dropped: 10 values give 3 points, and the
    // tenth is ignored.
    const int lPoints = lCount / 3;
    pMesh.InitControlPoints(lPoints);
    EkzVector4* lTo = pMesh.GetControlPoints();
    // The count is asked again after InitControlPoints, because the loop would run past the array
    // if fewer points had been made than requested.
    if (lTo && pMesh.GetControlPointsCount() == lPoints)
        for (int i = 0; i < lPoints; ++i)
            lTo[i] = EkzVector4(lValues[3 * i], lValues[3 * i + 1], lValues[3 * i + 2], 0.0);
    pFile.FieldReadEnd();
}

// Rebuilds the polygons from one flat list in which a negative value is both the last corner and
// the end mark: 0, 1, 2, -4 is the quad 0, 1, 2, 3. A missing field is a mesh without polygons and
// succeeds; only an index out of range under mStrict fails.
bool ReadMeshPolygonIndex(EkzReadContext& pContext, EkzMesh& pMesh)
{
    EkzIO& lFile = pContext.File();
    if (!lFile.FieldReadBegin(EkzFields::kPolygonVertexIndex))
        return true;
    int lCount = 0;
    std::vector<int> lStore;
    const int* lValues = EkzGeometryRecord::ReadArray(lFile, lCount, lStore);
    const int lPoints = pMesh.GetControlPointsCount();
    if (lCount >= 1)
    {
        pMesh.BeginPolygon(-1, -1, -1, true);
        for (int i = 0; i < lCount; ++i)
        {
            const int lValue = lValues[i];
            const int lIndex = lValue >= 0 ? lValue : DecodeEnd(lValue);
            // The decoded index is tested, so end marks are covered as well. With 8 points, 7 is
            // the last index that passes.
            if (pContext.mStrict && lIndex >= lPoints)
            {
                lFile.FieldReadEnd();
                pContext.mStatus.SetCode(
                    EkzStatus::eIndexOutOfRange,
                    "[Mesh] Bad value in array (PolygonVertexIndex) would cause an out of bounds access");
                return false;
            }
            pMesh.AddPolygon(lIndex, -1);
            if (lValue < 0)
            {
                pMesh.EndPolygon();
                // The next polygon is opened only if values remain. Otherwise a list ending in an
                // end mark would leave an empty polygon behind.
                if (i + 1 < lCount)
                    pMesh.BeginPolygon(-1, -1, -1, true);
            }
        }
        // A list without a final end mark still gets its last polygon closed, so 0, 1, 2 gives one
        // triangle.
        if (lValues[lCount - 1] >= 0)
            pMesh.EndPolygon();
    }
    lFile.FieldReadEnd();
    return true;
}

bool ReadMeshEdges(EkzReadContext& pContext, EkzMesh& pMesh)
{
    EkzIO& lFile = pContext.File();
    if (!lFile.FieldReadBegin(EkzFields::kEdges))
        return true;
    int lCount = 0;
    std::vector<int> lStore;
    const int* lValues = EkzGeometryRecord::ReadArray(lFile, lCount, lStore);
    pMesh.SetMeshEdgeCount(lCount);
    bool lBad = false;
    // Bounded by the array as well as by the file's count, in case fewer slots exist than were
    // asked for. A refused value does not stop the loop, so the edges after it are still set.
    for (int i = 0; i < lCount && i < pMesh.GetMeshEdgeArray().GetCount(); ++i)
        if (!pMesh.SetMeshEdgeAt(i, lValues[i]))
            lBad = true;
    lFile.FieldReadEnd();
    if (lBad)
        pContext.mStatus.SetCode(EkzStatus::eIndexOutOfRange,
                                 "[Mesh] Bad value in array (Edges) would cause an out of bounds access");
    return !lBad;
}

// ---------------------------------------------------------------------------------------------
// Write

bool CheckMeshWritable(EkzWriteContext& pContext, EkzMesh& pMesh)
{
    const int lPolygons = pMesh.GetPolygonCount();
    const int lVertexCount = pMesh.GetPolygonVertexCount();
    const int* lVertices = pMesh.GetPolygonVertices();
    const char* lProblem = nullptr;
    // An empty polygon has no corner that could carry the end mark, so it would vanish from the
    // file.
    for (int i = 0; i < lPolygons && !lProblem; ++i)
        if (pMesh.GetPolygonSize(i) < 1)
            lProblem = "an empty polygon";
    // The end mark is the sign itself. An index of -1 would read as an end in the middle of a
    // polygon, and as its last corner it would be stored as 0 and end nothing.
    for (int i = 0; lVertices && i < lVertexCount && !lProblem; ++i)
        if (lVertices[i] < 0)
            lProblem = "a negative polygon-vertex index";
    if (!lProblem)
        return true;
    // The file cannot tell these apart from polygon ends: the mesh would read back as another.
    pContext.mStatus.SetCode(EkzStatus::eFailure, "Mesh '%s' cannot be written: it has %s", pMesh.GetName(),
                             lProblem);
    pContext.mKeepStatus = true;
    return false;
}

void WriteMeshSmoothness(EkzIO& pFile, EkzMesh& pMesh)
{
    if (pMesh.GetMeshSmoothness() <= EkzMesh::eRough)
        return;
    pFile.FieldWriteI(EkzFields::kSmoothness, pMesh.GetMeshSmoothness());
    pFile.FieldWriteI(EkzFields::kPreviewDivisionLevels, pMesh.GetMeshPreviewDivisionLevels());
    pFile.FieldWriteI(EkzFields::kRenderDivisionLevels, pMesh.GetMeshRenderDivisionLevels());
    pFile.FieldWriteB(EkzFields::kDisplaySubdivisions, pMesh.GetDisplaySubdivisions());
    pFile.FieldWriteI(EkzFields::kBoundaryRule, pMesh.GetBoundaryRule());
    pFile.FieldWriteB(EkzFields::kPreserveBorders, pMesh.GetPreserveBorders());
    pFile.FieldWriteB(EkzFields::kPreserveHardEdges, pMesh.GetPreserveHardEdges());
    pFile.FieldWriteB(EkzFields::kPropagateEdgeHardness, pMesh.GetPropagateEdgeHardness());
}

void WriteMeshPolyVertexIndex(EkzIO& pFile, EkzMesh& pMesh)
{
    const int lPolygons = pMesh.GetPolygonCount();
    const int lCount = pMesh.GetPolygonVertexCount();
    const int* lVertices = pMesh.GetPolygonVertices();
    if (lPolygons <= 0 || lCount <= 0 || !lVertices)
        return;
    // The marks go into a copy, since the mesh's own indices must stay as they are.
    std::vector<int> lIndices(lVertices, lVertices + lCount);
    // Number of the polygon whose start closes the current one. For two triangles starting at 0
    // and 3, slot 2 ends the first because 3 - 1 = 2, then lNext becomes 2 and slot 5 ends the
    // second as the last slot. This relies on CheckMeshWritable having refused empty polygons: two
    // equal starts would never match, and the later marks would be lost.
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
        // The extra 1 is needed because 0 has no negative of its own: 0 is stored as -1 and 5 as
        // -6.
        if (lEnd)
            lIndices[j] = -lIndices[j] - 1;
    }
    EkzGeometryRecord::WriteInts(pFile, EkzFields::kPolygonVertexIndex, lCount, lIndices.data());
}

void WriteMeshEdges(EkzIO& pFile, EkzMesh& pMesh)
{
    const EkzArray<int>& lEdges = pMesh.GetMeshEdgeArray();
    EkzGeometryRecord::WriteInts(pFile, EkzFields::kEdges, lEdges.GetCount(), lEdges.GetArray());
}
} // namespace

bool EkzMeshRecord::ReadBody(EkzReadContext& pContext, EkzMesh& pMesh)
{
    EkzIO& lFile = pContext.File();
    // The version is read and dropped; nothing below depends on it.
    lFile.FieldReadI(EkzFields::kGeometryVersion, 0);
    ReadMeshSmoothness(lFile, pMesh);
    ReadMeshVertices(lFile, pMesh);
    // Vertices come first because the strict check needs the point count. A false here stops the
    // body before its edges and, in Read, before the layer elements.
    if (!ReadMeshPolygonIndex(pContext, pMesh))
        return false;
    // The result is not used: a bad edge puts its error in mStatus, while the body still counts as
    // read.
    ReadMeshEdges(pContext, pMesh);
    return true;
}

bool EkzMeshRecord::Read(EkzReadContext& pContext, EkzMesh& pMesh)
{
    if (!ReadBody(pContext, pMesh))
        return false;
    EkzLayerElementRecord::Read(pContext, pMesh);
    return true;
}

bool EkzMeshRecord::Write(EkzWriteContext& pContext, EkzMesh& pMesh)
{
    // A mesh without points writes no body and still reports success, so true does not mean that
    // any field was written.
    if (pMesh.GetControlPointsCount() < 1)
        return true;
    // Checked before the first field goes out, so a refused mesh leaves no half-written body.
    if (!CheckMeshWritable(pContext, pMesh))
        return false;
    EkzIO& lFile = pContext.File();
    WriteMeshSmoothness(lFile, pMesh);
    EkzGeometryRecord::WriteGeometryControlPoints(pContext, pMesh, EkzFields::kVertices, false);
    WriteMeshPolyVertexIndex(lFile, pMesh);
    WriteMeshEdges(lFile, pMesh);
    EkzGeometryRecord::WriteTail(pContext, pMesh);
    return true;
}
