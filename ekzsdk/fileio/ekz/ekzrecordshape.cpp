// The blend-shape, channel and shape records of version-7 files, both directions: the points of
// a target that differ from its base, and the normal differences of the legacy form.
#include "ekzsdk/fileio/ekz/internal/ekzrecordshape.h"

#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/core/math/ekzaffinematrix.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekz/ekzreaderekz7.h"
#include "ekzsdk/fileio/ekz/internal/ekzlayerarrayview.h"
#include "ekzsdk/fileio/ekz/internal/ekzreadcontext.h"
#include "ekzsdk/fileio/ekz/internal/ekzreaderekz7impl.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecorddeformer.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordfields.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordlayerelement.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordshapeelements.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordvalues.h"
#include "ekzsdk/fileio/ekz/internal/ekzwritecontext.h"
#include "ekzsdk/scene/geometry/ekzblendshape.h"
#include "ekzsdk/scene/geometry/ekzblendshapechannel.h"
#include "ekzsdk/scene/geometry/ekzgeometry.h"
#include "ekzsdk/scene/geometry/ekzlayer.h"
#include "ekzsdk/scene/geometry/ekzlayerelement.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/ekzshape.h"

#include <climits>
#include <cmath>
#include <vector>

using EkzShapeRecord::Small;

namespace
{
// Reads and writes blend shapes, their channels and their target shapes. A shape is stored as a
// list of base point indices with three values for each, followed by normals in the legacy form or
// layer elements in the newer one. Reading sizes the shape from the indices before filling in its
// points. Writing needs the base geometry: it collects the changed points, turns them into offsets
// or absolute positions, and hands the same index list to the legacy normals so that all the
// arrays stay parallel.
const int kBlendShapeVersion = 100;
const int kChannelVersion = 100;
// Shapes of the legacy form store normal differences; from the extended form on, layer elements.
const int kLegacyShapeVersion = 100;
const int kShapeVersion = 101;
} // namespace

// ---------------------------------------------------------------------------------------------
// Blend shape and channel

bool EkzBlendShapeRecord::Write(EkzWriteContext& pContext, EkzBlendShape& pBlend)
{
    // Begin and End work as a pair: End is reached only when Begin succeeded.
    if (!EkzDeformerRecord::Begin(pContext, pBlend, EkzFields::kBlendShape, kBlendShapeVersion))
        return false;
    EkzDeformerRecord::End(pContext);
    return true;
}

bool EkzBlendShapeChannelRecord::Read(EkzReadContext& pContext, EkzBlendShapeChannel& pChannel)
{
    EkzIO& lFile = pContext.File();
    lFile.FieldReadI(EkzFields::kVersion, 100);
    // Without stored weights the channel keeps those it has, and the read still counts as a
    // success.
    if (!lFile.FieldReadBegin(EkzFields::kFullWeights))
        return true;
    int lCount = 0;
    const double* lValues = lFile.FieldReadArrayD(lCount);
    if (lValues && lCount > 0)
    {
        // Targets connected later past these weights get 100.
        pChannel.SetFullWeightsCount(lCount);
        // The count is asked for again after resizing, so the copy stays within both the file's
        // array and the channel's.
        if (double* lTo = pChannel.GetTargetShapeFullWeights())
            for (int i = 0; i < lCount && i < pChannel.GetFullWeightsCount(); ++i)
                lTo[i] = lValues[i];
    }
    lFile.FieldReadEnd();
    return true;
}

bool EkzBlendShapeChannelRecord::Write(EkzWriteContext& pContext, EkzBlendShapeChannel& pChannel)
{
    if (!EkzDeformerRecord::Begin(pContext, pChannel, EkzFields::kBlendShapeChannel, kChannelVersion))
        return false;
    pContext.File().FieldWriteD(EkzFields::kDeformPercent, pChannel.DeformPercent.Get());
    // One weight per target: the channel keeps at least that many.
    const int lTargets = pChannel.GetTargetShapeCount();
    const int lHeld = pChannel.GetFullWeightsCount();
    // Missing weights default to 100. With 3 targets and held weights 50 and 80, the record gets
    // 50, 80, 100; held weights beyond the target count are not written.
    std::vector<double> lWeights(lTargets > 0 ? lTargets : 0, 100.0);
    const double* lFull = pChannel.GetTargetShapeFullWeights();
    for (int i = 0; lFull && i < lTargets && i < lHeld; ++i)
        lWeights[i] = lFull[i];
    EkzDeformerRecord::WriteDoubles(pContext, EkzFields::kFullWeights, lTargets, lWeights.data());
    EkzDeformerRecord::End(pContext);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Shape, read

EkzLayerElementNormal* EkzShapeRecord::LegacyShapeNormals(EkzShape& pShape)
{
    // Finds or creates the normals of layer 0, so repeated calls return the same element. A null
    // result means that no layer or element could be had.
    if (pShape.GetLayerCount() == 0)
        pShape.CreateLayer();
    EkzLayer* lLayer = pShape.GetLayer(0);
    if (!lLayer)
        return nullptr;
    EkzLayerElementNormal* lNormals = lLayer->GetNormals();
    if (!lNormals)
    {
        lNormals = EkzLayerElementNormal::Create(&pShape, "");
        lLayer->SetNormals(lNormals);
    }
    if (lNormals)
    {
        // Set on an existing element too, because legacy normals are one direct entry per shape
        // point.
        lNormals->SetMappingMode(EkzLayerElement::eByControlPoint);
        lNormals->SetReferenceMode(EkzLayerElement::eDirect);
    }
    return lNormals;
}

namespace
{
// Returns false only when there are more vertices than indices; a missing vertex field is
// accepted.
bool ReadShapeControlPoints(EkzReadContext& pContext, EkzShape& pShape)
{
    EkzIO& lFile = pContext.File();
    int lCount = 0;
    if (lFile.FieldReadBegin(EkzFields::kIndexes))
    {
        const int* lValues = lFile.FieldReadArrayI(lCount);
        // With no values the count must drop to 0, since it also sizes the control points below.
        if (!lValues)
            lCount = 0;
        pShape.SetControlPointIndicesCount(lCount);
        int* lTo = pShape.GetControlPointIndices();
        for (int i = 0; lTo && i < lCount && i < pShape.GetControlPointIndicesCount(); ++i)
            lTo[i] = lValues[i];
        lFile.FieldReadEnd();
    }
    // Runs even without an index field, giving a shape of zero points. This has to come before the
    // vertices, whose number is checked against it.
    pShape.InitControlPoints(lCount);
    if (!lFile.FieldReadBegin(EkzFields::kVertices))
        return true;
    int lValueCount = 0;
    const double* lValues = lFile.FieldReadArrayD(lValueCount);
    const int lPoints = lValues ? lValueCount / 3 : 0;
    bool lOk = true;
    // Nothing is copied when the points would not fit. Six values make 2 points, which is fine for
    // 2 indices but an error for 1. Fewer points than indices are accepted, and the rest stay as
    // initialised.
    if (lPoints > pShape.GetControlPointsCount())
    {
        pContext.mStatus.SetCode(EkzStatus::eInvalidParameter,
                                 "Invalid parameter while reading shape vertices");
        lOk = false;
    }
    else
    {
        EkzVector4* lTo = pShape.GetControlPoints();
        for (int i = 0; lTo && i < lPoints; ++i)
            lTo[i] =
                EkzVector4(Small(lValues[3 * i]), Small(lValues[3 * i + 1]), Small(lValues[3 * i + 2]), 0.0);
    }
    lFile.FieldReadEnd();
    return lOk;
}

// Appends the stored normals to layer 0. False means the field is absent; normals switched off for
// reading count as success.
bool ReadLegacyShapeAttributes(EkzReadContext& pContext, EkzShape& pShape)
{
    if (!pContext.mSwitches.mLayerElement[EkzLayerElement::eNormal])
        return true;
    EkzIO& lFile = pContext.File();
    if (!lFile.FieldReadBegin(EkzFields::kNormals))
        return false;
    int lCount = 0;
    const double* lValues = lFile.FieldReadArrayD(lCount);
    if (EkzLayerElementNormal* lNormals = EkzShapeRecord::LegacyShapeNormals(pShape))
    {
        auto& lDirect = lNormals->GetDirectArray();
        const int lOld = lDirect.GetCount();
        // The sum with the old count is kept from overflowing by comparing against what is left
        // below INT_MAX. With 4 old entries and 9 values, 3 are added and the view covers 7.
        const int lAdded = lValues && lCount / 3 <= INT_MAX - lOld ? lCount / 3 : 0;
        // Sized once: targets carry a normal for each of up to millions of points.
        EkzLayerArrayView<EkzVector4> lView(lDirect, lAdded > 0 ? lOld + lAdded : 0);
        for (int i = 0; lView.Items() && i < lAdded; ++i)
            lView.Items()[lOld + i] =
                EkzVector4(Small(lValues[3 * i]), Small(lValues[3 * i + 1]), Small(lValues[3 * i + 2]), 0.0);
    }
    lFile.FieldReadEnd();
    return true;
}
} // namespace

// A record without a version is taken as legacy. The points and the attributes are both read
// before their results are combined, so a failure in the first does not skip the second. Success
// in either is enough.
bool EkzShapeRecord::Read(EkzReadContext& pContext, EkzShape& pShape)
{
    const int lVersion = pContext.File().FieldReadI(EkzFields::kVersion, 100);
    const bool lPoints = ReadShapeControlPoints(pContext, pShape);
    if (lVersion > kLegacyShapeVersion)
    {
        const bool lElements = EkzLayerElementRecord::Read(pContext, pShape);
        return lPoints || lElements;
    }
    const bool lNormals = ReadLegacyShapeAttributes(pContext, pShape);
    return lPoints || lNormals;
}

// ---------------------------------------------------------------------------------------------
// Shape, write

namespace
{
// Compares x, y and z and ignores the fourth component. 1.0 and 1.0000005 count as equal, 1.0 and
// 1.00001 do not. The negated test makes a NaN count as different, so such a point is still
// written.
bool Differs(const EkzVector4& pA, const EkzVector4& pB)
{
    for (int i = 0; i < 3; ++i)
        if (!(std::fabs(pA[i] - pB[i]) <= 0.000001))
            return true;
    return false;
}

// The normals may sit on any layer, so the first layer that has some wins; null when there are
// none.
const EkzLayerElementNormal* FirstNormals(const EkzGeometryBase& pGeometry)
{
    for (int l = 0; l < pGeometry.GetLayerCount(); ++l)
        if (const EkzLayer* lLayer = pGeometry.GetLayer(l))
            if (lLayer->GetNormals())
                return lLayer->GetNormals();
    return nullptr;
}

// Writes one normal difference for each entry of pIndices, in the same order. Points without a
// usable normal get zeros rather than being left out, which would shift the later ones. The field
// is omitted only when the base has no normals at all.
void WriteShapeLegacyNormals(EkzWriteContext& pContext, EkzMesh& pBase, EkzShape& pShape,
                             const std::vector<int>& pIndices, const EkzAMatrix& pPivot)
{
    const EkzLayerElementNormal* lBase = FirstNormals(pBase);
    if (!lBase)
        return;
    const EkzLayerElementNormal* lShape = FirstNormals(pShape);
    const EkzLayerElement::EMappingMode lMapping = lBase->GetMappingMode();
    // The two normal sets can be subtracted entry by entry only if they are laid out alike. If
    // not, the field is still written, all zeros.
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
        // Runs backwards so that the lowest vertex is the last one stored. For vertices 2, 0, 2,
        // point 2 first gets 2 and ends with 0, while point 0 gets 1. Points used by no polygon
        // keep -1.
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
        // Turns the point into a position in the mapping: the point itself, or its first polygon
        // vertex.
        if (lQualifies && lPoint >= 0)
            d = lMapping == EkzLayerElement::eByControlPoint
                    ? lPoint
                    : (lPoint < static_cast<int>(lFirstVertex.size()) ? lFirstVertex[lPoint] : -1);
        // The base's index array serves both sides. If point 4 has first vertex 7 and index entry
        // 7 holds 2, direct entry 2 of each array is compared.
        if (d >= 0 && lIndexed)
            d = d < lIndexCount ? lBase->GetIndexArray().GetAt(d) : -1;
        // One bound covers both arrays, because qualifying requires equal direct counts.
        if (d >= 0 && d < lDirect)
            lDifference = pPivot.MultT(lShape->GetDirectArray().GetAt(d)) -
                          pPivot.MultT(lBase->GetDirectArray().GetAt(d));
        for (int i = 0; i < 3; ++i)
            lValues.push_back(lDifference[i]);
    }
    EkzIO& lFile = pContext.File();
    lFile.FieldWriteBegin(EkzFields::kNormals);
    EkzRecordValues::WriteD(lFile, static_cast<int>(lValues.size()), lValues.data());
    lFile.FieldWriteEnd();
}

// Does the work for both public writers. A shape without a base geometry returns false before
// anything is written.
bool WriteShape(EkzWriteContext& pContext, EkzShape& pShape, bool pInline)
{
    EkzGeometry* lBase = pShape.GetBaseGeometry();
    if (!lBase)
        return false;
    const int lTarget = pContext.ExportTarget();
    // A target of 201800 always gives the legacy form; 201900 gives it only if the shape asks for
    // it. Absolute positions exist only in the newer form.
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
    // Two parallel lists: lIndices holds the base point to name in the file, lFrom the position of
    // its value in the shape. They are equal for a full copy. In a sparse shape whose second index
    // is 12, they hold 12 and 1.
    std::vector<int> lIndices;
    std::vector<int> lFrom;
    // Equal counts are tested first, so a shape as large as its base is treated as a full copy
    // even if it also has as many indices.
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
        // Indices outside the base are dropped, because the base point is looked up by them below.
        // Unlike the full copy, points that did not move are kept.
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
    // The arrays are never written empty. In offset form, point 0 with a zero offset changes
    // nothing. In absolute form zeros would be a real position, so the index is -1, which names no
    // point.
    if (lIndices.empty())
    {
        lIndices.push_back(lAbsolute ? -1 : 0);
        lValues.assign(3, 0.0);
    }

    EkzIO& lFile = pContext.File();
    if (pInline)
    {
        // The inline form carries its own field, name and block, and writes no version.
        lFile.FieldWriteBegin(EkzFields::kShape);
        lFile.FieldWriteS(pShape.GetName());
        lFile.FieldWriteBlockBegin();
    }
    else
        lFile.FieldWriteI(EkzFields::kVersion, lLegacy ? kLegacyShapeVersion : kShapeVersion);
    lFile.FieldWriteBegin(EkzFields::kIndexes);
    EkzRecordValues::WriteI(lFile, static_cast<int>(lIndices.size()), lIndices.data());
    lFile.FieldWriteEnd();
    lFile.FieldWriteBegin(EkzFields::kVertices);
    EkzRecordValues::WriteD(lFile, static_cast<int>(lValues.size()), lValues.data());
    lFile.FieldWriteEnd();
    // Comes after the placeholder above has been added, so the normals match the final index list.
    // Legacy shapes on a base that is not a mesh get no normals.
    if (lLegacy && lBase->Is<EkzMesh>())
        WriteShapeLegacyNormals(pContext, static_cast<EkzMesh&>(*lBase), pShape, lIndices, lPivot);
    else if (!lLegacy)
        EkzShapeElementsRecord::WriteShapeAttributes(pContext, *lBase, pShape);
    if (pInline)
    {
        lFile.FieldWriteBlockEnd();
        lFile.FieldWriteEnd();
    }
    return true;
}
} // namespace

bool EkzShapeRecord::Write(EkzWriteContext& pContext, EkzShape& pShape)
{
    return WriteShape(pContext, pShape, false);
}

bool EkzShapeRecord::WriteInline(EkzWriteContext& pContext, EkzShape& pShape)
{
    return WriteShape(pContext, pShape, true);
}
