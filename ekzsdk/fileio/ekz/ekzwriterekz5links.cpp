// The version-5 "Link" blocks of a geometry's first skin and "Shape" blocks of its first blend
// shape: cluster transforms relative to their link, shapes as sparse offsets from the base.
#include "ekzsdk/fileio/ekz/ekzwriterekz5.h"

#include "ekzsdk/core/math/ekzaffinematrix.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekz/internal/ekzlayerarrayview.h"
#include "ekzsdk/scene/geometry/ekzcluster.h"
#include "ekzsdk/scene/geometry/ekzgeometry.h"
#include "ekzsdk/scene/geometry/ekzlayer.h"
#include "ekzsdk/scene/geometry/ekzlayerelement.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekzshape.h"

namespace
{
// The matrix goes out as a single array field of 16 doubles, read through the matrix's own
// conversion to a double pointer, so the order of the elements is the one it has in memory.
void WriteMatrix(EkzIO& pFile, const char* pName, const EkzAMatrix& pMatrix)
{
    pFile.FieldWriteDn(pName, static_cast<const double*>(pMatrix), 16);
}

// The normal element usable for shape offsets: by control point, direct, one per point.
const EkzLayerElementNormal* PointNormals(const EkzGeometryBase& pGeometry)
{
    // Layer 0 is the only one searched; normals held in a higher layer are treated as absent.
    const EkzLayer* lLayer = pGeometry.GetLayer(0, EkzLayerElement::eNormal);
    const EkzLayerElementNormal* lNormals = lLayer ? lLayer->GetNormals() : nullptr;
    // The count test lets a caller index the direct array with a control point index. Normals
    // stored per polygon corner, or through an index array, fail here and yield null.
    if (!lNormals || lNormals->GetMappingMode() != EkzLayerElement::eByControlPoint ||
        lNormals->GetReferenceMode() != EkzLayerElement::eDirect ||
        lNormals->GetDirectArray().GetCount() != pGeometry.GetControlPointsCount())
        return nullptr;
    return lNormals;
}
} // namespace

// Returns 0 and writes nothing for a cluster without a link, and 1 once the whole block is out. A
// caller can therefore sum the results to count the blocks.
int EkzWriterEkz5::WriteLink(EkzCluster& pCluster)
{
    const EkzNode* lLink = pCluster.GetLink();
    if (!lLink)
        return 0;
    EkzIO& lFile = *mFileObject;
    // Written under the link's current name; the cluster keeps the name it recorded.
    lFile.FieldWriteBegin("Link");
    lFile.FieldWriteC(lLink->GetName());
    lFile.FieldWriteBlockBegin();
    // A cluster in some other link mode gets no "Mode" field at all.
    if (pCluster.GetLinkMode() == EkzCluster::eAdditive)
        lFile.FieldWriteC("Mode", "Additive");
    else if (pCluster.GetLinkMode() == EkzCluster::eTotalOne)
        lFile.FieldWriteC("Mode", "Total1");
    lFile.FieldWriteBegin("UserData");
    lFile.FieldWriteC(pCluster.GetUserDataID());
    lFile.FieldWriteC(pCluster.GetUserData());
    lFile.FieldWriteEnd();
    // One count bounds both loops, so index i and weight i describe the same control point. If
    // either array is null its field is still opened and closed, but empty.
    const int lCount = pCluster.GetControlPointIndicesCount();
    const int* lIndices = pCluster.GetControlPointIndices();
    const double* lWeights = pCluster.GetControlPointWeights();
    lFile.FieldWriteBegin("Indexes");
    for (int i = 0; lIndices && i < lCount; ++i)
        lFile.FieldWriteI(lIndices[i]);
    lFile.FieldWriteEnd();
    lFile.FieldWriteBegin("Weights");
    for (int i = 0; lWeights && i < lCount; ++i)
        lFile.FieldWriteD(lWeights[i]);
    lFile.FieldWriteEnd();
    EkzAMatrix lTransform, lTransformLink;
    pCluster.GetTransformMatrix(lTransform);
    pCluster.GetTransformLinkMatrix(lTransformLink);
    // The inverse is used for both the mesh transform and the associate model transform below,
    // which puts the two in the link's space.
    const EkzAMatrix lInverseLink = lTransformLink.Inverse();
    // With plain translations, a link at x = 5 and a transform at x = 2 give -5 + 2 = -3 here.
    // Multiplying "TransformLink" by this value gives back the original 2, so both fields are
    // needed to recover the cluster's own matrix.
    WriteMatrix(lFile, "Transform", lInverseLink * lTransform);
    WriteMatrix(lFile, "TransformLink", lTransformLink);
    if (pCluster.GetAssociateModel())
    {
        // This matrix is written inside the nested block under the same field name, "Transform";
        // only the enclosing "AssociateModel" tells the two apart.
        EkzAMatrix lAssociate;
        pCluster.GetTransformAssociateModelMatrix(lAssociate);
        lFile.FieldWriteBegin("AssociateModel");
        lFile.FieldWriteC(pCluster.GetAssociateModelName());
        lFile.FieldWriteBlockBegin();
        WriteMatrix(lFile, "Transform", lInverseLink * lAssociate);
        lFile.FieldWriteBlockEnd();
        lFile.FieldWriteEnd();
    }
    // The parent matrix is written as stored, not relative to the link, and only when the cluster
    // has one set.
    if (pCluster.IsTransformParentSet())
    {
        EkzAMatrix lParent;
        pCluster.GetTransformParentMatrix(lParent);
        WriteMatrix(lFile, "TransformParent", lParent);
    }
    lFile.FieldWriteBlockEnd();
    lFile.FieldWriteEnd();
    return 1;
}

// Appends to pIndices without clearing it, so the caller passes an empty array. For base points
// (0,0,0), (1,0,0) and shape points (0,0,0), (1,2,0) it adds just 1. The indices come out in
// ascending order.
void EkzWriterEkz5::FindShapeValidIndices(const EkzArray<EkzVector4>& pBase, const EkzArray<EkzVector4>& pShape,
                                          EkzArray<int>& pIndices)
{
    // Points beyond the shorter array are ignored.
    const int lCount = pBase.GetCount() < pShape.GetCount() ? pBase.GetCount() : pShape.GetCount();
    for (int i = 0; i < lCount; ++i)
        for (int a = 0; a < 3; ++a)
            if (!(pBase[i][a] == pShape[i][a]))
            {
                // The comparison is exact, with no tolerance, and its negated form also counts a
                // NaN coordinate as a difference. The break keeps a point that moved on several
                // axes from being added twice; the fourth component is not compared.
                pIndices.Add(i);
                break;
            }
}

int EkzWriterEkz5::WriteShape(EkzShape& pShape, EkzString pName, EkzGeometry& pGeometry)
{
    const int lCount = pGeometry.GetControlPointsCount();
    const EkzVector4* lBasePoints = pGeometry.GetControlPoints();
    const EkzVector4* lShapePoints = pShape.GetControlPoints();
    EkzArray<int> lIndices;
    // Shapes whose point count differs from the geometry's, or that lack points, are not compared
    // at all and end up as the zero-offset shape below.
    if (lCount == pShape.GetControlPointsCount() && lBasePoints && lShapePoints)
    {
        EkzArray<EkzVector4> lBase, lTarget;
        lBase.Resize(lCount);
        lTarget.Resize(lCount);
        for (int i = 0; i < lCount; ++i)
        {
            lBase[i] = lBasePoints[i];
            lTarget[i] = lShapePoints[i];
        }
        FindShapeValidIndices(lBase, lTarget, lIndices);
    }
    // Taken before the placeholder is added, since afterwards the list is never empty. It also
    // guards the point arrays, which may be null or of different lengths when it is false.
    const bool lValid = lIndices.GetCount() > 0;
    // A shape that moves nothing is still written with one entry: index 0 and the offsets 0, 0, 0.
    if (!lValid)
        lIndices.Add(0);
    EkzAMatrix lPivot;
    pGeometry.GetPivot(lPivot);
    EkzIO& lFile = *mFileObject;
    lFile.FieldWriteBegin("Shape");
    lFile.FieldWriteS(pName);
    lFile.FieldWriteBlockBegin();
    lFile.FieldWriteBegin("Indexes");
    for (int i = 0; i < lIndices.GetCount(); ++i)
        lFile.FieldWriteI(lIndices[i]);
    lFile.FieldWriteEnd();
    // Writes three values per entry of lIndices, in the same order as "Indexes", so entry k of
    // that field owns values 3k to 3k + 2. Null arrays give zeros, which keeps the lengths
    // matched.
    auto lWriteOffsets = [&](const char* pField, const EkzVector4* pBase, const EkzVector4* pTarget, bool pRotate) {
        lFile.FieldWriteBegin(pField);
        for (int i = 0; i < lIndices.GetCount(); ++i)
        {
            EkzVector4 lTo(0.0, 0.0, 0.0);
            EkzVector4 lFrom(0.0, 0.0, 0.0);
            if (pBase && pTarget)
            {
                const int lAt = lIndices[i];
                // Both ends go through the pivot before they are subtracted, so a pure translation
                // cancels out: with a pivot at x = 10, a target of 3 and a base of 1 give 13 - 11
                // = 2.
                lTo = pRotate ? lPivot.MultR(pTarget[lAt]) : lPivot.MultT(pTarget[lAt]);
                lFrom = pRotate ? lPivot.MultR(pBase[lAt]) : lPivot.MultT(pBase[lAt]);
            }
            for (int a = 0; a < 3; ++a)
                lFile.FieldWriteD(lTo[a] - lFrom[a]);
        }
        lFile.FieldWriteEnd();
    };
    lWriteOffsets("Vertices", lValid ? lBasePoints : nullptr, lValid ? lShapePoints : nullptr, false);
    // Other geometry types get no "Normals" field, while a mesh gets one even if its offsets are
    // all zero.
    if (pGeometry.Is<EkzMesh>())
    {
        const EkzLayerElementNormal* lBaseNormals = PointNormals(pGeometry);
        const EkzLayerElementNormal* lShapeNormals = lValid ? PointNormals(pShape) : nullptr;
        // A normal array that cannot be read gives zero offsets.
        EkzLayerElementArrayTemplate<EkzVector4> lNone;
        // lNone stands in for missing normals so that a view can be built in either case. It is
        // declared before the views and therefore outlives them.
        EkzLayerArrayView<EkzVector4> lBaseView(lBaseNormals ? lBaseNormals->GetDirectArray() : lNone,
                                                EkzLayerElementArray::eReadLock);
        EkzLayerArrayView<EkzVector4> lShapeView(lShapeNormals ? lShapeNormals->GetDirectArray() : lNone,
                                                 EkzLayerElementArray::eReadLock);
        // The counts are checked again through the views, as the offsets are read from their raw
        // item pointers at control point indices.
        const bool lUsable = lBaseNormals && lShapeNormals && lBaseView.Count() == lCount &&
                             lShapeView.Count() == lCount;
        lWriteOffsets("Normals", lUsable ? lBaseView.Items() : nullptr, lUsable ? lShapeView.Items() : nullptr, true);
    }
    lFile.FieldWriteBlockEnd();
    lFile.FieldWriteEnd();
    return 1;
}
