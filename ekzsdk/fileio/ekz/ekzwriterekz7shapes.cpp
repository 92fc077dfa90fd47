// Shape records of version-7 native files: the points of a target that differ from its base.
#include "ekzsdk/core/math/ekzaffinematrix.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekz/internal/ekzwriterekz7impl.h"
#include "ekzsdk/scene/geometry/ekzgeometry.h"
#include "ekzsdk/scene/geometry/ekzlayer.h"
#include "ekzsdk/scene/geometry/ekzlayerelement.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/ekzshape.h"

#include <cmath>
#include <vector>

namespace
{
bool Differs(const EkzVector4& pA, const EkzVector4& pB)
{
    for (int i = 0; i < 3; ++i)
        if (!(std::fabs(pA[i] - pB[i]) <= 0.000001))
            return true;
    return false;
}

const EkzLayerElementNormal* FirstNormals(const EkzGeometryBase& pGeometry)
{
    for (int l = 0; l < pGeometry.GetLayerCount(); ++l)
        if (const EkzLayer* lLayer = pGeometry.GetLayer(l))
            if (lLayer->GetNormals())
                return lLayer->GetNormals();
    return nullptr;
}
} // namespace

bool EkzWriterEkz7_Impl::WriteShape(EkzShape& pShape, bool pInline)
{
    EkzGeometry* lBase = pShape.GetBaseGeometry();
    if (!lBase)
        return false;
    const int lTarget = EkzFileVersionStrToInt(mWriter.GetFileExportVersion().Buffer());
    const bool lLegacy = lTarget <= 201899 || pShape.IsLegacyStyle();
    const bool lAbsolute = !lLegacy && pShape.IsAbsoluteMode();
    EkzAMatrix lPivot;
    lBase->GetPivot(lPivot);

    // The changed points: by position when the shape is a full copy of the base; from its indices
    // when it holds one point per index, as a target not yet rebuilt does.
    const int lBaseCount = lBase->GetControlPointsCount();
    const int lShapeCount = pShape.GetControlPointsCount();
    const EkzVector4* lBasePoints = lBase->GetControlPoints();
    const EkzVector4* lShapePoints = pShape.GetControlPoints();
    std::vector<int> lIndices;
    std::vector<int> lFrom;
    if (lBasePoints && lShapePoints && lShapeCount == lBaseCount)
    {
        for (int i = 0; i < lBaseCount; ++i)
            if (Differs(lBasePoints[i], lShapePoints[i]))
            {
                lIndices.push_back(i);
                lFrom.push_back(i);
            }
    }
    else if (lBasePoints && lShapePoints && lShapeCount == pShape.GetControlPointIndicesCount())
    {
        const int* lNamed = pShape.GetControlPointIndices();
        for (int j = 0; lNamed && j < lShapeCount; ++j)
            if (lNamed[j] >= 0 && lNamed[j] < lBaseCount)
            {
                lIndices.push_back(lNamed[j]);
                lFrom.push_back(j);
            }
    }
    std::vector<double> lValues;
    for (size_t k = 0; k < lIndices.size(); ++k)
    {
        const EkzVector4& lPoint = lShapePoints[lFrom[k]];
        EkzVector4 lValue = lPoint;
        // A point of a sparse shape is where the base point it names goes.
        if (!lAbsolute)
            lValue = lPivot.MultT(lPoint) - lPivot.MultT(lBasePoints[lIndices[k]]);
        for (int i = 0; i < 3; ++i)
            lValues.push_back(lValue[i]);
    }
    if (lIndices.empty())
    {
        lIndices.push_back(lAbsolute ? -1 : 0);
        lValues.assign(3, 0.0);
    }

    if (pInline)
    {
        mFile->FieldWriteBegin("Shape");
        mFile->FieldWriteS(pShape.GetName());
        mFile->FieldWriteBlockBegin();
    }
    else
        mFile->FieldWriteI("Version", lLegacy ? 100 : 101);
    mFile->FieldWriteBegin("Indexes");
    mFile->FieldWriteArrayI(static_cast<int>(lIndices.size()), lIndices.data());
    mFile->FieldWriteEnd();
    mFile->FieldWriteBegin("Vertices");
    mFile->FieldWriteArrayD(static_cast<int>(lValues.size()), lValues.data());
    mFile->FieldWriteEnd();
    if (lLegacy && lBase->Is<EkzMesh>())
        WriteShapeLegacyNormals(static_cast<EkzMesh&>(*lBase), pShape, lIndices, lPivot);
    if (pInline)
    {
        mFile->FieldWriteBlockEnd();
        mFile->FieldWriteEnd();
    }
    return true;
}

void EkzWriterEkz7_Impl::WriteShapeLegacyNormals(EkzMesh& pBase, EkzShape& pShape, const std::vector<int>& pIndices,
                                                 const EkzAMatrix& pPivot)
{
    const EkzLayerElementNormal* lBase = FirstNormals(pBase);
    if (!lBase)
        return;
    const EkzLayerElementNormal* lShape = FirstNormals(pShape);
    const EkzLayerElement::EMappingMode lMapping = lBase->GetMappingMode();
    const bool lQualifies =
        lShape && lShape->GetDirectArray().GetCount() == lBase->GetDirectArray().GetCount() &&
        lShape->GetMappingMode() == lMapping && lShape->GetReferenceMode() == lBase->GetReferenceMode() &&
        (lMapping == EkzLayerElement::eByControlPoint || lMapping == EkzLayerElement::eByPolygonVertex);
    const int lDirect = lBase->GetDirectArray().GetCount();
    const bool lIndexed = lBase->GetReferenceMode() != EkzLayerElement::eDirect;
    const int lIndexCount = lBase->GetIndexArray().GetCount();
    // The first polygon vertex of each control point; vertices past the points name none.
    std::vector<int> lFirstVertex;
    if (lQualifies && lMapping == EkzLayerElement::eByPolygonVertex)
    {
        lFirstVertex.assign(pBase.GetControlPointsCount() > 0 ? pBase.GetControlPointsCount() : 0, -1);
        const int* lVertices = pBase.GetPolygonVertices();
        for (int v = pBase.GetPolygonVertexCount() - 1; lVertices && v >= 0; --v)
            if (lVertices[v] >= 0 && lVertices[v] < static_cast<int>(lFirstVertex.size()))
                lFirstVertex[lVertices[v]] = v;
    }
    std::vector<double> lValues;
    lValues.reserve(3 * pIndices.size());
    for (int lPoint : pIndices)
    {
        EkzVector4 lDifference(0, 0, 0, 0);
        int d = -1;
        if (lQualifies && lPoint >= 0)
            d = lMapping == EkzLayerElement::eByControlPoint
                    ? lPoint
                    : (lPoint < static_cast<int>(lFirstVertex.size()) ? lFirstVertex[lPoint] : -1);
        if (d >= 0 && lIndexed)
            d = d < lIndexCount ? lBase->GetIndexArray().GetAt(d) : -1;
        if (d >= 0 && d < lDirect)
            lDifference = pPivot.MultT(lShape->GetDirectArray().GetAt(d)) - pPivot.MultT(lBase->GetDirectArray().GetAt(d));
        for (int i = 0; i < 3; ++i)
            lValues.push_back(lDifference[i]);
    }
    mFile->FieldWriteBegin("Normals");
    mFile->FieldWriteArrayD(static_cast<int>(lValues.size()), lValues.data());
    mFile->FieldWriteEnd();
}
