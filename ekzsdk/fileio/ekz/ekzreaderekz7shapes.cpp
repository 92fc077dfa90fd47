// Shape records of version-7 native files and the rebuild of full targets from them.
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekz/ekzreaderekz7impl.h"
#include "ekzsdk/fileio/ekz/internal/ekzsceneobjects.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekzblendshape.h"
#include "ekzsdk/scene/geometry/ekzblendshapechannel.h"
#include "ekzsdk/scene/geometry/ekzgeometry.h"
#include "ekzsdk/scene/geometry/ekzlayer.h"
#include "ekzsdk/scene/geometry/ekzlayerelement.h"
#include "ekzsdk/scene/geometry/ekzshape.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// Reads shape records as sparse indices and point values, then turns them into full targets once
// each shape can be traced through its channel and blend shape to a base geometry. The rebuild
// starts from a copy of the base's points and applies the stored values by index, so it needs the
// base's points in place. Stored components within 0.000001 of zero are read as exactly zero.
double Small(double pValue)
{
    return std::fabs(pValue) <= 0.000001 ? 0.0 : pValue;
}
} // namespace

bool EkzReaderEkz7_Impl::ReadShape(EkzShape& pShape)
{
    // A record without a version counts as 100 and takes the legacy route, which reads only
    // normals.
    const int lVersion = mEkz->FieldReadI("Version", 100);
    const bool lPoints = ReadShapeControlPoints(pShape);
    if (lVersion > 100)
    {
        const bool lElements = ReadLayerElements(pShape);
        // Both parts have been read by now, and one success is enough for the shape to count as
        // read.
        return lPoints || lElements;
    }
    const bool lNormals = ReadLegacyShapeAttributes(pShape);
    return lPoints || lNormals;
}

bool EkzReaderEkz7_Impl::ReadShapeControlPoints(EkzShape& pShape)
{
    int lCount = 0;
    if (mEkz->FieldReadBegin("Indexes"))
    {
        const int* lValues = mEkz->FieldReadArrayI(lCount);
        if (!lValues)
            lCount = 0;
        pShape.SetControlPointIndicesCount(lCount);
        int* lTo = pShape.GetControlPointIndices();
        for (int i = 0; lTo && i < lCount && i < pShape.GetControlPointIndicesCount(); ++i)
            lTo[i] = lValues[i];
        mEkz->FieldReadEnd();
    }
    // The index count fixes how many points the shape can take. Without "Indexes" it is 0, so any
    // complete point in "Vertices" is then rejected.
    pShape.InitControlPoints(lCount);
    if (!mEkz->FieldReadBegin("Vertices"))
        return true;
    int lValueCount = 0;
    const double* lValues = mEkz->FieldReadArrayD(lValueCount);
    // An incomplete last triple is dropped: 14 values give 4 points. With 4 indices, 15 values
    // give 5 points and set the error.
    const int lPoints = lValues ? lValueCount / 3 : 0;
    bool lOk = true;
    if (lPoints > pShape.GetControlPointsCount())
    {
        mStatus.SetCode(EkzStatus::eInvalidParameter, "Invalid parameter while reading shape vertices");
        lOk = false;
    }
    else
    {
        EkzVector4* lTo = pShape.GetControlPoints();
        for (int i = 0; lTo && i < lPoints; ++i)
            lTo[i] = EkzVector4(Small(lValues[3 * i]), Small(lValues[3 * i + 1]), Small(lValues[3 * i + 2]), 0.0);
    }
    mEkz->FieldReadEnd();
    return lOk;
}

bool EkzReaderEkz7_Impl::ReadLegacyShapeAttributes(EkzShape& pShape)
{
    // Normals that are switched off count as success, so ReadShape then returns true even if the
    // points failed.
    if (!mSwitches.mLayerElement[0])
        return true;
    if (!mEkz->FieldReadBegin("Normals"))
        return false;
    int lCount = 0;
    const double* lValues = mEkz->FieldReadArrayD(lCount);
    if (EkzLayerElementNormal* lNormals = LegacyShapeNormals(pShape))
    {
        // The bound admits whole triples only: 8 values give two normals and the last two values
        // are ignored.
        for (int i = 0; lValues && i + 2 < lCount; i += 3)
            lNormals->GetDirectArray().Add(
                EkzVector4(Small(lValues[i]), Small(lValues[i + 1]), Small(lValues[i + 2]), 0.0));
    }
    mEkz->FieldReadEnd();
    return true;
}

void EkzReaderEkz7_Impl::RebuildTargetShapes(EkzScene& pScene)
{
    bool lBad = false;
    for (EkzShape* lShape : SourcesOfClass<EkzShape>(pScene))
    {
        EkzBlendShapeChannel* lChannel = lShape->GetBlendShapeChannel();
        EkzBlendShape* lBlend = lChannel ? lChannel->GetBlendShapeDeformer() : nullptr;
        EkzGeometry* lBase = lBlend ? lBlend->GetGeometry() : nullptr;
        if (!lBase || lBase == static_cast<EkzGeometryBase*>(lShape))
            continue;
        const int n = lShape->GetControlPointsCount();
        const int lBaseCount = lBase->GetControlPointsCount();
        // Legacy-style shapes are treated as differences whatever their absolute mode says.
        const bool lAbsolute = !lShape->IsLegacyStyle() && lShape->IsAbsoluteMode();
        const EkzVector4* lRead = lShape->GetControlPoints();
        const int* lIndexArray = lShape->GetControlPointIndices();
        const int lIndexCount = lShape->GetControlPointIndicesCount();
        // The stored values and indices are copied out first, because InitControlPoints below
        // resets the points that lRead refers to.
        std::vector<EkzVector4> lValues(lRead, lRead ? lRead + n : lRead);
        std::vector<int> lIndices(lIndexArray, lIndexArray ? lIndexArray + lIndexCount : lIndexArray);
        const EkzVector4* lBasePoints = lBase->GetControlPoints();
        // A target has exactly its base's points.
        lShape->InitControlPoints(lBaseCount);
        EkzVector4* lTo = lShape->GetControlPoints();
        for (int i = 0; lTo && lBasePoints && i < lBaseCount; ++i)
            lTo[i] = lBasePoints[i];
        const int lPairs = std::min(static_cast<int>(lValues.size()), static_cast<int>(lIndices.size()));
        // A single all-zero pair marks an empty shape. In absolute mode its index is -1, since
        // index 0 would really move the first point to the origin; without this test the -1 would
        // be reported as a bad index.
        const bool lEmpty = lPairs == 0 ||
                            (lPairs == 1 && lIndices[0] == (lAbsolute ? -1 : 0) && Small(lValues[0][0]) == 0.0 &&
                             Small(lValues[0][1]) == 0.0 && Small(lValues[0][2]) == 0.0);
        for (int j = 0; !lEmpty && lTo && j < lPairs; ++j)
        {
            const int c = lIndices[j];
            if (c < 0 || c >= lBaseCount)
            {
                // The point is skipped and the rest of the shape still applied; the error is set
                // once, after all shapes.
                lBad = true;
                continue;
            }
            const EkzVector4& p = lTo[c];
            const EkzVector4& v = lValues[j];
            // With a base point (1, 2, 3), a difference (0.5, 0, 0) gives (1.5, 2, 3). An index
            // listed twice adds both differences, while in absolute mode the last value wins. The
            // w stays the base's.
            lTo[c] = lAbsolute ? EkzVector4(v[0], v[1], v[2], p[3])
                               : EkzVector4(p[0] + v[0], p[1] + v[1], p[2] + v[2], p[3]);
        }
        if (!lShape->IsLegacyStyle())
            RebuildTargetShapeAttributes(*lBase, *lShape);
        // Runs for legacy-style shapes too. The channel cannot be null here, because lBase was
        // reached through it.
        MigrateShapeWeight(pScene, *lShape, *lChannel, *lBase);
    }
    if (lBad)
        mStatus.SetCode(EkzStatus::eIndexOutOfRange,
                        "Bad value in array (Shape) would cause an out of bounds access");
}
