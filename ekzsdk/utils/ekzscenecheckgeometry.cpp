// The geometry part of the scene check: meshes, NURBS, patches, lines, their layer elements,
// skins and clusters, shapes and selection nodes, and the static checks other code calls.
#include "ekzsdk/utils/ekzscenecheckutility.h"

#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/ekzselectionnode.h"
#include "ekzsdk/scene/geometry/ekzcluster.h"
#include "ekzsdk/scene/geometry/ekzlayer.h"
#include "ekzsdk/scene/geometry/ekzline.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekznurbs.h"
#include "ekzsdk/scene/geometry/ekznurbscurve.h"
#include "ekzsdk/scene/geometry/ekznurbssurface.h"
#include "ekzsdk/scene/geometry/ekzpatch.h"
#include "ekzsdk/scene/geometry/ekzshape.h"
#include "ekzsdk/scene/geometry/ekzskin.h"
#include "ekzsdk/scene/shading/ekzsurfacematerial.h"

#include <cstdint>
#include <cstdio>
#include <type_traits>
#include <vector>

namespace
{
// Shared by the layer element check and the cluster check, so both word a bad index the same way.
const char* const kBadIndex = "Bad value in index array";
// Starts with a space because ResetLayerElement appends it straight after the text of the problem.
const char* const kEmptied = " LayerElement has been emptied because of unexpected bad data.";
// Highest order OrderFits accepts; surfaces and curves are both held to it.
const int kMaxOrder = 24;

// The label text formatted with up to two numbers, cut at 255 characters.
EkzString Formatted(const char* pFormat, int pFirst, int pSecond = 0)
{
    char lText[256];
    // snprintf ends the text with a NUL even when it cuts it. A format with a single %d simply
    // ignores the second number, so one helper serves both kinds of label.
    std::snprintf(lText, sizeof(lText), pFormat, pFirst, pSecond);
    return EkzString(lText);
}

// Works on a copy, so a caller can go on using the same label for its later messages.
EkzString Join(const EkzString& pLabel, const char* pText)
{
    EkzString lText = pLabel;
    lText += pText;
    return lText;
}

// pLabel, pText, the value and ")".
EkzString WithValue(const EkzString& pLabel, const char* pText, long long pValue)
{
    // pText has to bring the opening bracket, since only the closing one is added here: "Invalid
    // LinkMode (" with 7 becomes "Invalid LinkMode (7)".
    EkzString lText = Join(pLabel, pText);
    char lNumber[32];
    std::snprintf(lNumber, sizeof(lNumber), "%lld)", pValue);
    lText += lNumber;
    return lText;
}

// True when an entry of pValues lies below pLow, or at or above pHigh when pBounded.
bool AnyOutside(const int* pValues, int pCount, int pLow, int pHigh, bool pBounded)
{
    // A missing array counts as having nothing outside, so callers that regard null as an error
    // must test for it themselves.
    if (!pValues)
        return false;
    // Entries are tested a chunk at a time without leaving inside it, which the compiler turns
    // into vector compares; only the tail is tested one by one.
    const int kChunk = 64;
    // Shared by the chunk loop and the tail loop below it: with 130 entries the chunks cover 0 to
    // 127 and the tail goes on at 128.
    int i = 0;
    if (pBounded)
    {
        // One unsigned compare an entry: below pLow wraps above the span.
        const unsigned int lLow = static_cast<unsigned int>(pLow);
        // With pLow -1 and pHigh 4 the span is 5: the value -1 gives 0 and 3 gives 4, both inside;
        // 4 gives 5 and -2 wraps to the largest unsigned value, both outside. Equal bounds give a
        // span of 0, which puts every entry outside. pHigh must not lie below pLow, or the span
        // itself wraps to a huge number.
        const unsigned int lSpan = static_cast<unsigned int>(pHigh) - lLow;
        for (; i + kChunk <= pCount; i += kChunk)
        {
            // Gathers the compare results of the whole chunk with OR, so the inner loop has no
            // branch; it is looked at once per chunk.
            unsigned int lOutside = 0;
            for (int k = 0; k < kChunk; ++k)
                lOutside |= static_cast<unsigned int>(static_cast<unsigned int>(pValues[i + k]) - lLow >= lSpan);
            if (lOutside)
                return true;
        }
        for (; i < pCount; ++i)
            if (static_cast<unsigned int>(pValues[i]) - lLow >= lSpan)
                return true;
        return false;
    }
    // Without an upper bound only pLow counts, and pHigh is not read from here on.
    for (; i + kChunk <= pCount; i += kChunk)
    {
        unsigned int lOutside = 0;
        for (int k = 0; k < kChunk; ++k)
            lOutside |= static_cast<unsigned int>(pValues[i + k] < pLow);
        if (lOutside)
            return true;
    }
    for (; i < pCount; ++i)
        if (pValues[i] < pLow)
            return true;
    return false;
}

// The same over an element's index array, read through its storage when it can be locked.
bool AnyOutside(EkzLayerElementArrayTemplate<int>& pIndices, int pLow, int pHigh, bool pBounded)
{
    // An empty range leaves no valid value, so a single entry is enough to fail and an empty array
    // passes. Settling it here also keeps a pHigh below pLow away from the span arithmetic of the
    // pointer version.
    if (pBounded && pHigh <= pLow)
        return pIndices.GetCount() > 0;
    void* lLocked = pIndices.GetLocked(EkzLayerElementArray::eReadLock);
    if (lLocked)
    {
        const bool lOutside = AnyOutside(static_cast<const int*>(lLocked), pIndices.GetCount(), pLow, pHigh, pBounded);
        // The lock is given back before returning, whatever the outcome; lOutside is kept in a
        // local because the storage must not be read after this.
        pIndices.Release(&lLocked);
        return lOutside;
    }
    // Reached only when no lock was given. It reads entry by entry and applies the same half-open
    // range, pLow included and pHigh not.
    for (int i = 0; i < pIndices.GetCount(); ++i)
    {
        const int lIndex = pIndices.GetAt(i);
        if (lIndex < pLow || (pBounded && lIndex >= pHigh))
            return true;
    }
    return false;
}

// The knot count of one direction lies within what the order, the points and the type allow.
template <class Type>
bool KnotCountFits(int pKnots, int pOrder, int pPoints, Type pType, Type pPeriodic, Type pClosed)
{
    const long long lExtra = pType == pPeriodic ? pOrder - 1 : pType == pClosed ? 1 : 0;
    // Only an upper limit, so fewer knots pass as well, even none. With order 4 and 10 points an
    // open form may have up to 14 knots, a closed one 15 and a periodic one 17. The sum is made in
    // 64 bits because order and point count come from the scene and could overflow an int.
    return pKnots >= 0 && pKnots <= static_cast<long long>(pOrder) + pPoints + lExtra;
}

// Accepts 1 to kMaxOrder, both included.
bool OrderFits(int pOrder)
{
    return pOrder >= 1 && pOrder <= kMaxOrder;
}

// The test shared by both surface classes; the grid must fit within the points too.
template <class Surface> bool ValidateNurbs(const Surface* pSurface)
{
    if (!pSurface)
        return false;
    // The number of points of the whole surface, not of one direction, so the knot limit below is
    // an upper bound: a grid of 4 by 5 points with order 4 in U admits up to 24 open U knots.
    const int lPoints = pSurface->GetControlPointsCount();
    bool lValid = OrderFits(pSurface->GetUOrder()) && OrderFits(pSurface->GetVOrder());
    lValid = KnotCountFits(pSurface->GetUKnotCount(), pSurface->GetUOrder(), lPoints, pSurface->GetNurbsUType(),
                           Surface::ePeriodic, Surface::eClosed) &&
             lValid;
    lValid = KnotCountFits(pSurface->GetVKnotCount(), pSurface->GetVOrder(), lPoints, pSurface->GetNurbsVType(),
                           Surface::ePeriodic, Surface::eClosed) &&
             lValid;
    // Both knot vectors must exist, even where the counts alone would pass.
    lValid = pSurface->GetUKnotVector() && pSurface->GetVKnotVector() && lValid;
    // In 64 bits: a product past an int must not pass.
    const long long lGrid = static_cast<long long>(pSurface->GetUCount()) * pSurface->GetVCount();
    // For example, 65536 by 65536 gives 4294967296 here, whereas 32 bits would keep only 0 and let
    // the grid through.
    return lGrid <= lPoints && lValid;
}

// Visits every element of one kind, layer by layer, with its index among them; eUV stands for
// the UV elements of every texture channel. One walk over the layers, however many there are.
template <class F> void ForEachElement(EkzGeometryBase& pGeometry, EkzLayerElement::EType pType, F&& pVisit)
{
    // Counts the elements found, not the layers: if layer 0 has no normals and layer 1 has, the
    // normals of layer 1 get index 0. The labels in the messages show this number.
    int lIndex = 0;
    for (int l = 0; l < pGeometry.GetLayerCount(); ++l)
    {
        EkzLayer* lLayer = pGeometry.GetLayer(l);
        if (!lLayer)
            continue;
        // Every kind but UV has at most one element visited per layer. The visitor gets non-null
        // pointers only, as the base class, and casts them to the class that belongs to pType.
        if (pType != EkzLayerElement::eUV)
        {
            if (EkzLayerElement* lElement = lLayer->GetLayerElementOfType(pType))
                pVisit(lElement, lIndex++);
            continue;
        }
        // Walks the texture channels as consecutive enum values, so each channel from the first to
        // the last must lie in this range to be visited. The index runs on across channels: two UV
        // sets in one layer are 0 and 1.
        for (int lChannel = EkzLayerElement::eTextureDiffuse; lChannel <= EkzLayerElement::eTextureDisplacementVector;
             ++lChannel)
            if (EkzLayerElementUV* lUVs = lLayer->GetUVs(static_cast<EkzLayerElement::EType>(lChannel)))
                pVisit(lUVs, lIndex++);
    }
}

// The mesh a selection node's object stands for, or null.
const EkzMesh* SelectedMesh(const EkzObject* pObject)
{
    // A selection may name the node instead of the mesh. The node is swapped for its attribute,
    // which may be null, hence the second null test below.
    if (pObject && pObject->Is<EkzNode>())
        pObject = static_cast<const EkzNode*>(pObject)->GetNodeAttribute();
    return pObject && pObject->Is<EkzMesh>() ? static_cast<const EkzMesh*>(pObject) : nullptr;
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Static checks

bool EkzSceneCheckUtility::ValidateMappingMode(EkzLayerElement::EMappingMode pMappingMode)
{
    // The cast turns a negative value into a very large one, so a single compare rejects both
    // ends; 0 to 5 pass.
    return static_cast<unsigned int>(pMappingMode) < 6;
}

// Same single compare as for the mapping mode, with 0 to 2 accepted.
bool EkzSceneCheckUtility::ValidateReferenceMode(EkzLayerElement::EReferenceMode pReferenceMode)
{
    return static_cast<unsigned int>(pReferenceMode) < 3;
}

// Same single compare again, with 0 to 4 accepted.
bool EkzSceneCheckUtility::ValidateSurfaceMode(EkzGeometry::ESurfaceMode pSurfaceMode)
{
    return static_cast<unsigned int>(pSurfaceMode) < 5;
}

// How many items an element of this mapping mode should cover. A cube of six quads gives 8 by
// control point, 24 by polygon vertex, 6 by polygon and 12 by edge. Null or an invalid mode gives
// 0, which CheckLayerElement treats as no lower limit for direct data and no upper limit for plain
// indices.
int EkzSceneCheckUtility::ExpectedNbItems(const EkzGeometryBase* pGeometry, EkzLayerElement::EMappingMode pMode)
{
    if (!pGeometry || !ValidateMappingMode(pMode))
        return 0;
    if (pMode == EkzLayerElement::eByControlPoint)
        return pGeometry->GetControlPointsCount();
    if (pGeometry->Is<EkzMesh>())
    {
        const EkzMesh* lMesh = static_cast<const EkzMesh*>(pGeometry);
        switch (pMode)
        {
        case EkzLayerElement::eByPolygonVertex:
            return lMesh->GetPolygonVertexCount();
        case EkzLayerElement::eByPolygon:
            return lMesh->GetPolygonCount();
        case EkzLayerElement::eByEdge:
            return lMesh->GetMeshEdgeCount();
        default:
            break;
        }
    }
    // Reached by the remaining modes on a mesh, and on other geometry by every valid mode except
    // by control point, including the polygon and edge modes.
    return 1;
}

// Adds nothing to the shared test; null gives false. It reports nothing, so messages are up to the
// caller.
bool EkzSceneCheckUtility::ValidateObjectData(const EkzNurbs* pNurbs)
{
    return ValidateNurbs(pNurbs);
}

bool EkzSceneCheckUtility::ValidateObjectData(const EkzNurbsSurface* pSurface)
{
    if (!pSurface)
        return false;
    // Called through the pointer, which is why null is ruled out here before ValidateNurbs does so
    // again. The surface's own knot test comes on top of the shared one, and both must hold.
    const bool lKnots = pSurface->IsValidKnots();
    return ValidateNurbs(pSurface) && lKnots;
}

bool EkzSceneCheckUtility::ValidateObjectData(const EkzNurbsCurve* pCurve)
{
    if (!pCurve)
        return false;
    // The count rules are those of one surface direction, here with the curve's own points. A type
    // that is neither periodic nor closed gets the limit of an open curve, and the knot vector
    // itself is not looked at.
    return OrderFits(pCurve->GetOrder()) &&
           KnotCountFits(pCurve->GetKnotCount(), pCurve->GetOrder(), pCurve->GetControlPointsCount(),
                         pCurve->GetType(), EkzNurbsCurve::ePeriodic, EkzNurbsCurve::eClosed);
}

// pUpper is included in the range, unlike pHigh of AnyOutside, so callers pass a count minus one.
// For a count of 0 that is -1 and every entry fails. A null array or a count of 0 or less gives
// true.
template <class T> bool EkzSceneCheckUtility::ValidateArray(const T* pArray, int pCount, T pUpper)
{
    bool lValid = true;
    for (int i = 0; pArray && i < pCount; ++i)
        lValid = pArray[i] >= 0 && pArray[i] <= pUpper && lValid;
    return lValid;
}

// ---------------------------------------------------------------------------------------------
// Value checks that report

bool EkzSceneCheckUtility::CheckMappingMode(EkzLayerElement::EMappingMode pMappingMode, const EkzString& pLabel)
{
    if (ValidateMappingMode(pMappingMode))
        return true;
    // Returns false besides reporting, so a caller may either combine the result or call this for
    // the message alone.
    Report(WithValue(pLabel, "Invalid mapping mode(", pMappingMode));
    return false;
}

bool EkzSceneCheckUtility::CheckReferenceMode(EkzLayerElement::EReferenceMode pReferenceMode,
                                              const EkzString& pLabel)
{
    if (ValidateReferenceMode(pReferenceMode))
        return true;
    Report(WithValue(pLabel, "Invalid reference mode(", pReferenceMode));
    return false;
}

bool EkzSceneCheckUtility::CheckSurfaceMode(EkzGeometry::ESurfaceMode pSurfaceMode, const EkzString& pLabel)
{
    if (ValidateSurfaceMode(pSurfaceMode))
        return true;
    Report(WithValue(pLabel, "Invalid surface mode(", pSurfaceMode));
    return false;
}

// Accepts 0 to 2 and rejects negative values through the unsigned cast. pAxis only goes into the
// message, as in "Invalid NURBS U type (5)".
template <class T>
bool EkzSceneCheckUtility::CheckSurfaceType(T pType, const EkzString& pLabel, const char* pAxis)
{
    if (static_cast<unsigned int>(pType) <= 2)
        return true;
    EkzString lText = Join(pLabel, "Invalid NURBS ");
    lText += pAxis;
    Report(WithValue(lText, " type (", pType));
    return false;
}

// ---------------------------------------------------------------------------------------------
// Layer elements

template <class T>
bool EkzSceneCheckUtility::ResetLayerElement(EkzLayerElementTemplate<T>* pElement, EkzString& pMessage)
{
    // Both arrays go together: indices left behind would point into an emptied direct array. The
    // mapping and reference modes stay as they were.
    pElement->GetDirectArray().Clear();
    pElement->GetIndexArray().Clear();
    pMessage += kEmptied;
    // False while repairing, since an emptied element no longer counts as a problem in the
    // caller's result.
    return !mCanTryToRecover;
}

// Returns true when bad data was found and is still there. Null, a mapping mode of eNone, matching
// data and an element just emptied all give false. pExpected is the item count the mapping calls
// for, pRestriction limits the reference modes allowed, and pEmptyDirectBound replaces the size of
// an empty direct array as index limit.
template <class T>
bool EkzSceneCheckUtility::CheckLayerElement(EkzLayerElementTemplate<T>* pElement, int pExpected, const char* pName,
                                             const EkzString& pLabel, int pRestriction, int pEmptyDirectBound)
{
    if (!pElement)
        return false;
    const EkzLayerElement::EMappingMode lMapping = pElement->GetMappingMode();
    const EkzLayerElement::EReferenceMode lReference = pElement->GetReferenceMode();
    CheckMappingMode(lMapping, pLabel);
    if (lMapping == EkzLayerElement::eNone)
        return false;

    // Each branch below either returns false or sets this text, so whatever gets past the chain is
    // a problem to be reported.
    EkzString lProblem;
    if (!ValidateReferenceMode(lReference))
    {
        // With eDirectOnly the invalid value gets a message of its own, followed by the general
        // one below; otherwise the value is part of the single message.
        if (pRestriction == eDirectOnly)
        {
            CheckReferenceMode(lReference, pLabel);
            lProblem = "Reference mode is not eDirect.";
        }
        else
        {
            // Reported once, and emptied like any other bad element.
            lProblem = WithValue(EkzString(), "Invalid reference mode(", lReference);
        }
    }
    else if (pRestriction == eDirectOnly && lReference != EkzLayerElement::eDirect)
    {
        lProblem = "Reference mode is not eDirect.";
    }
    else if (pRestriction == eIndexOnly && lReference == EkzLayerElement::eDirect)
    {
        lProblem = "Reference mode is not eIndexToDirect.";
    }
    else if (lReference == EkzLayerElement::eDirect)
    {
        const int lCount = pElement->GetDirectArray().GetCount();
        // An empty array is accepted as an element without data, and surplus entries do no harm.
        // With 24 expected, counts of 0, 24 or 30 pass while 8 fails.
        if (lCount == 0 || lCount >= pExpected)
            return false;
        lProblem = "Reference mode is eDirect but ";
        lProblem += pName;
        lProblem += " number of elements in the DirectArray (";
        lProblem += lCount;
        lProblem += ") is less than expected (";
        lProblem += pExpected;
        lProblem += ").";
    }
    else
    {
        // -1 is allowed as an index that points at nothing, and lHigh itself is excluded. With 3
        // direct entries the valid indices are -1 to 2; with lHigh left at 0 only -1 passes.
        int lLow = -1;
        int lHigh = 0;
        bool lBounded = true;
        if (lReference == EkzLayerElement::eIndexToDirect)
        {
            // An empty direct array leaves nothing to point at, except for the material element
            // of the connection form, which points at the node's materials.
            lHigh = pElement->GetDirectArray().GetCount();
            // For the material element of a node with 2 materials this admits -1, 0 and 1.
            if (lHigh == 0)
                lHigh = pEmptyDirectBound;
        }
        else
        {
            lHigh = pExpected;
            // Without an expected count there is nothing to measure against, so only the lower
            // limit is tested.
            lBounded = lHigh > 0;
            // Only the polygon vertex, polygon and edge mappings may leave an item unassigned with
            // -1; for the others the indices start at 0, so 8 expected items admit 0 to 7.
            if (lMapping != EkzLayerElement::eByPolygonVertex && lMapping != EkzLayerElement::eByPolygon &&
                lMapping != EkzLayerElement::eByEdge)
                lLow = 0;
        }
        if (!AnyOutside(pElement->GetIndexArray(), lLow, lHigh, lBounded))
            return false;
        lProblem = kBadIndex;
    }

    // The message is put together in mBuffer because ResetLayerElement may still add to it, and
    // the Report() below is given no text.
    mBuffer = pLabel;
    mBuffer += lProblem;
    bool lResult = true;
    if (mCanTryToRecover)
        lResult = ResetLayerElement(pElement, mBuffer);
    Report();
    return lResult;
}

// True when an element keeps bad data. The same label goes in front of every message. A negative
// pMaterialCount skips the material elements; 0 still checks them, as for a node without
// materials.
bool EkzSceneCheckUtility::LayersHaveInvalidData(EkzGeometryBase* pGeometry, const EkzString& pLabel,
                                                 int pMaterialCount)
{
    if (!pGeometry)
        return false;
    bool lResult = false;
    // One kind: each element with its expected count and its restriction.
    auto lKind = [&](auto* pKind, EkzLayerElement::EType pType, const char* pName, const char* pText,
                     int pRestriction)
    {
        // pKind is a null pointer that only carries the element class into the lambda; it is not
        // dereferenced.
        typedef std::remove_pointer_t<decltype(pKind)> Element;
        ForEachElement(*pGeometry, pType,
                       [&](EkzLayerElement* pElement, int pIndex)
                       {
                           // Nothing checks this cast at run time, so each call below has to name
                           // the class that belongs to its element type.
                           Element* lElement = static_cast<Element*>(pElement);
                           const int lExpected = ExpectedNbItems(pGeometry, lElement->GetMappingMode());
                           // The check stands before "|| lResult" on purpose: the other way round,
                           // the first problem would stop the later elements from being checked,
                           // reported and emptied.
                           lResult = CheckLayerElement(lElement, lExpected, pName, pLabel + Formatted(pText, pIndex),
                                                       pRestriction) ||
                                     lResult;
                       });
    };
    if (pMaterialCount >= 0)
    {
        ForEachElement(*pGeometry, EkzLayerElement::eMaterial,
                       [&](EkzLayerElement* pElement, int pIndex)
                       {
                           // Material indices pick one of the node's materials, so the material
                           // count serves both as the expected count and as the limit for an empty
                           // direct array, in place of ExpectedNbItems.
                           lResult = CheckLayerElement(static_cast<EkzLayerElementMaterial*>(pElement), pMaterialCount,
                                                       "material",
                                                       pLabel + Formatted("[LayerElementMaterial(%d)]: ", pIndex),
                                                       eIndexOnly, pMaterialCount) ||
                                     lResult;
                       });
    }
    lKind(static_cast<EkzLayerElementNormal*>(nullptr), EkzLayerElement::eNormal, "normals",
          "[LayerElementNormal(%d)]: ", eNoRestriction);
    lKind(static_cast<EkzLayerElementVertexColor*>(nullptr), EkzLayerElement::eVertexColor, "vertex color",
          "[LayerElementVertexColor(%d)]: ", eNoRestriction);
    lKind(static_cast<EkzLayerElementUV*>(nullptr), EkzLayerElement::eUV, "uv", "[LayerElementUV(%d)]: ",
          eNoRestriction);
    lKind(static_cast<EkzLayerElementTangent*>(nullptr), EkzLayerElement::eTangent, "tangent",
          "[LayerElementTangent(%d)]: ", eNoRestriction);
    lKind(static_cast<EkzLayerElementBinormal*>(nullptr), EkzLayerElement::eBiNormal, "binormal",
          "[LayerElementBinormal(%d)]: ", eNoRestriction);
    lKind(static_cast<EkzLayerElementVisibility*>(nullptr), EkzLayerElement::eVisibility, "visibility",
          "[LayerElementVisibility(%d)]: ", eNoRestriction);
    // From here on the kinds must hold their values directly; an index form is reported and, when
    // repairing, emptied. The two crease kinds share a class and differ only in element type and
    // label.
    lKind(static_cast<EkzLayerElementSmoothing*>(nullptr), EkzLayerElement::eSmoothing, "smoothing",
          "[LayerElementSmoothing(%d)]: ", eDirectOnly);
    lKind(static_cast<EkzLayerElementCrease*>(nullptr), EkzLayerElement::eVertexCrease, "vertexcrease",
          "[LayerElementVertexCrease(%d)]: ", eDirectOnly);
    lKind(static_cast<EkzLayerElementCrease*>(nullptr), EkzLayerElement::eEdgeCrease, "edgecrease",
          "[LayerElementEdgeCrease(%d)]: ", eDirectOnly);
    lKind(static_cast<EkzLayerElementHole*>(nullptr), EkzLayerElement::eHole, "hole", "[LayerElementHole(%d)]: ",
          eDirectOnly);
    return lResult;
}

// ---------------------------------------------------------------------------------------------
// Geometry kinds

bool EkzSceneCheckUtility::Validate(EkzGeometry* pGeometry, int pMode)
{
    // The result reads the other way round from the HaveInvalidData methods: true means no problem
    // was found, so a missing geometry gives false.
    if (!pGeometry)
        return false;
    // Without this flag nothing is examined and the geometry passes.
    if (!(pMode & eCheckGeometryData))
        return true;
    const EkzString lLabel = pGeometry->GetName();
    // All three are called in turn, and each gives false at once for a geometry that is not of its
    // kind. The call stands before "|| lProblem" so that an earlier problem does not skip it.
    bool lProblem = MeshHaveInvalidData(pMode, pGeometry, lLabel);
    lProblem = NurbsHaveInvalidData(pMode, pGeometry, lLabel) || lProblem;
    lProblem = LineHaveInvalidData(pMode, pGeometry, lLabel) || lProblem;
    return !lProblem;
}

bool EkzSceneCheckUtility::MeshHaveInvalidData(int pMode, EkzGeometry* pGeometry, const EkzString& pLabel)
{
    if (!pGeometry || !pGeometry->Is<EkzMesh>())
        return false;
    EkzMesh* lMesh = static_cast<EkzMesh*>(pGeometry);
    const int lPoints = lMesh->GetControlPointsCount();
    const int lPolygons = lMesh->GetPolygonCount();
    const EkzString lLabel = "Mesh(" + pLabel + ") ";
    // The message buffer is a member shared by all checks, so it is emptied before a new object is
    // examined.
    mBuffer = EkzString();
    bool lResult = GeometryHaveInvalidData(pMode, pGeometry, lLabel);
    // Valid entries run from 0 to the point count minus one; with 8 points, 8 is already bad. A
    // bad entry is reported but not repaired, so the result is true even when recovery is on.
    if ((pMode & eCheckPolyVertex) && lMesh->GetPolygonVertexCount() > 0 &&
        AnyOutside(lMesh->GetPolygonVertices(), lMesh->GetPolygonVertexCount(), 0, lPoints, true))
    {
        Report(Join(lLabel, "[PolygonVertices]: Bad value in index array"));
        lResult = true;
    }
    if (pMode & eCheckLayerElems)
    {
        // Checked here and not with the other kinds because groups belong to polygons, which only
        // a mesh has. The polygon count is the expected number whatever the element's mapping
        // mode.
        ForEachElement(*lMesh, EkzLayerElement::ePolygonGroup,
                       [&](EkzLayerElement* pElement, int pIndex)
                       {
                           lResult = CheckLayerElement(static_cast<EkzLayerElementPolygonGroup*>(pElement), lPolygons,
                                                       "polygongroup",
                                                       lLabel + Formatted("[LayerElementPolygonGroup(%d)]: ", pIndex),
                                                       eNoRestriction) ||
                                     lResult;
                       });
    }
    return lResult;
}

bool EkzSceneCheckUtility::LineHaveInvalidData(int pMode, EkzGeometry* pGeometry, const EkzString& pLabel)
{
    if (!pGeometry || !pGeometry->Is<EkzLine>())
        return false;
    EkzLine* lLine = static_cast<EkzLine*>(pGeometry);
    const EkzString lLabel = "Line(" + pLabel + ") ";
    mBuffer = EkzString();
    bool lResult = GeometryHaveInvalidData(pMode, pGeometry, lLabel);
    const int lSize = lLine->GetIndexArraySize();
    const EkzArray<int>* lIndices = lLine->GetIndexArray();
    // An empty index array is fine, and a negative size is bad without reading any entry.
    // ValidateArray includes its limit, hence the point count minus one.
    if (lIndices && lSize != 0 &&
        (lSize < 0 || !ValidateArray(lIndices->GetArray(), lSize, lLine->GetControlPointsCount() - 1)))
    {
        Report(Join(lLabel, "[PointIndex]: Bad value in index array"));
        lResult = true;
    }
    const int lEnds = lLine->GetEndPointCount();
    const EkzArray<int>* lEndPoints = lLine->GetEndPointArray();
    // End points are positions in the index array, not control points, so the limit comes from
    // lSize: with 5 indices they may be 0 to 4. If the index array is empty, any end point is bad.
    if (lEndPoints && lEnds != 0 && (lEnds < 0 || !ValidateArray(lEndPoints->GetArray(), lEnds, lSize - 1)))
    {
        Report(Join(lLabel, "[EndPointIndex]: Bad value in index array"));
        lResult = true;
    }
    return lResult;
}

bool EkzSceneCheckUtility::NurbsHaveInvalidData(int pMode, EkzGeometry* pGeometry, const EkzString& pLabel)
{
    if (!pGeometry)
        return false;
    // Picks the label and at the same time decides whether the geometry is handled here. A patch
    // gets only the general geometry checks, as no branch below deals with it.
    const char* lKind = pGeometry->Is<EkzNurbs>()          ? "Nurbs("
                        : pGeometry->Is<EkzNurbsSurface>() ? "NurbsSurface("
                        : pGeometry->Is<EkzNurbsCurve>()   ? "NurbsCurve("
                        : pGeometry->Is<EkzPatch>()        ? "Patch("
                                                           : nullptr;
    if (!lKind)
        return false;
    const EkzString lLabel = lKind + pLabel + ") ";
    mBuffer = EkzString();
    bool lResult = GeometryHaveInvalidData(pMode, pGeometry, lLabel);
    // Both surface classes, through the accessors they share by name.
    auto lSurface = [&](const auto* pSurface)
    {
        // Each check is called before its result is combined, so a bad surface mode does not
        // suppress the messages about the U and V types.
        bool lValid = CheckSurfaceMode(pSurface->GetSurfaceMode(), lLabel);
        lValid = CheckSurfaceType(pSurface->GetNurbsUType(), lLabel, "U") && lValid;
        lValid = CheckSurfaceType(pSurface->GetNurbsVType(), lLabel, "V") && lValid;
        // The overload follows from the static type of pSurface, so EkzNurbsSurface also gets its
        // own knot test. A failure here produces no message of its own.
        lValid = ValidateObjectData(pSurface) && lValid;
        lResult = !lValid || lResult;
    };
    if (pGeometry->Is<EkzNurbs>())
    {
        lSurface(static_cast<const EkzNurbs*>(pGeometry));
    }
    else if (pGeometry->Is<EkzNurbsSurface>())
    {
        lSurface(static_cast<const EkzNurbsSurface*>(pGeometry));
    }
    else if (pGeometry->Is<EkzNurbsCurve>())
    {
        const EkzNurbsCurve* lCurve = static_cast<const EkzNurbsCurve*>(pGeometry);
        // Signed: the type of a curve read without a form (-1) counts its knots as an open curve.
        if (lCurve->GetType() > 2)
        {
            Report(WithValue(Join(lLabel, "Invalid NURBS "), " type (", lCurve->GetType()));
            lResult = true;
        }
        if (!ValidateObjectData(lCurve))
            lResult = true;
    }
    // Closing message for any problem found above. For a bad order or knot count it is the only
    // one, since ValidateObjectData reports nothing.
    if (lResult)
        Report(Join(lLabel, " contains unexpected data values"));
    return lResult;
}

// The part common to all geometry kinds: layer elements, then skins with their clusters. True when
// a problem was found; a skin that gets removed still counts, while an emptied layer element does
// not.
bool EkzSceneCheckUtility::GeometryHaveInvalidData(int pMode, EkzGeometry* pGeometry, const EkzString& pLabel)
{
    if (!pGeometry)
        return false;
    int lMaterials = 0;
    // Materials hang on the node, not on the geometry, and the first node is the one asked.
    // Without a node the count stays 0, so a material element with an empty direct array may then
    // hold only -1.
    if (const EkzNode* lNode = pGeometry->GetNode(0))
        lMaterials = lNode->RootProperty.GetSrcObjectCount(EkzCriteria::ObjectType(EkzSurfaceMaterial::ClassId));
    bool lResult = false;
    if (pMode & eCheckLayerElems)
        lResult = LayersHaveInvalidData(pGeometry, pLabel, lMaterials);
    // Clusters are reached through their skins, so eCheckCluster has no effect without eCheckSkin.
    if (!(pMode & eCheckSkin))
        return lResult;
    const int lPoints = pGeometry->GetControlPointsCount();
    // Listed once each: a file may give a geometry any number of skins and clusters.
    EkzArray<EkzObject*> lDeformers;
    pGeometry->RootProperty.AppendSrcObjectsOfClass(EkzDeformer::ClassId, lDeformers);
    std::vector<EkzSkin*> lSkins;
    for (int d = 0; d < lDeformers.GetCount(); ++d)
        if (static_cast<EkzDeformer*>(lDeformers[d])->GetDeformerType() == EkzDeformer::eSkin)
            lSkins.push_back(static_cast<EkzSkin*>(lDeformers[d]));
    // Bad skins are collected and destroyed after the loop, so the walk over skins and clusters is
    // finished before anything is taken out of the scene.
    std::vector<EkzSkin*> lRemove;
    for (int i = 0; i < static_cast<int>(lSkins.size()); ++i)
    {
        EkzSkin* lSkin = lSkins[static_cast<size_t>(i)];
        bool lBad = false;
        const unsigned int lType = static_cast<unsigned int>(lSkin->GetSkinningType());
        if (lType > EkzSkin::eBlend)
        {
            Report(pLabel + Formatted("[Skin(%d) Unknown Type (%d)]: ", i, static_cast<int>(lType)));
            lBad = true;
        }
        if (pMode & eCheckCluster)
        {
            EkzArray<EkzObject*> lClusters;
            lSkin->RootProperty.AppendSrcObjectsOfClass(EkzCluster::ClassId, lClusters);
            // Every cluster is checked even after a bad one, so that each gets its message, with
            // the skin and cluster index in the label.
            for (int j = 0; j < lClusters.GetCount(); ++j)
                lBad = ClusterHaveInvalidData(static_cast<EkzCluster*>(lClusters[j]),
                                              pLabel + Formatted("[Skin(%d) Cluster(%d)]: ", i, j), lPoints) ||
                       lBad;
        }
        // One bad cluster is enough to condemn the whole skin; single clusters are not removed.
        if (lBad)
        {
            lResult = true;
            if (mCanTryToRecover)
                lRemove.push_back(lSkin);
        }
    }
    for (EkzSkin* lSkin : lRemove)
        lSkin->Destroy();
    return lResult;
}

// Reports each problem separately and changes nothing; repair is left to the caller, which removes
// the skin. pControlPointCount is the point count of the geometry the skin belongs to.
bool EkzSceneCheckUtility::ClusterHaveInvalidData(EkzCluster* pCluster, const EkzString& pLabel,
                                                  int pControlPointCount)
{
    if (!pCluster)
        return false;
    bool lResult = false;
    const int lType = pCluster->GetSubDeformerType();
    if (lType != EkzSubDeformer::eCluster)
    {
        Report(WithValue(pLabel, "Unexpected deformer type (", lType));
        lResult = true;
    }
    const int lMode = pCluster->GetLinkMode();
    if (static_cast<unsigned int>(lMode) > EkzCluster::eTotalOne)
    {
        Report(WithValue(pLabel, "Invalid LinkMode (", lMode));
        lResult = true;
    }
    // A cluster without a link is accepted; only a link to something other than a node is bad.
    const EkzObject* lLink = pCluster->GetLink();
    if (lLink && !lLink->Is<EkzNode>())
    {
        Report(Join(pLabel, "Invalid Link object"));
        lResult = true;
    }
    // An associate model goes with the additive link mode only. An invalid mode with such a model
    // therefore gives two messages.
    if (lMode != EkzCluster::eAdditive && pCluster->GetAssociateModel())
    {
        Report(WithValue(pLabel, "AssociatedModel not expected for the current LinkMode (", lMode));
        lResult = true;
    }
    const int lCount = pCluster->GetControlPointIndicesCount();
    // Leaves at once, since a negative count cannot be used to walk the indices.
    if (lCount < 0)
    {
        Report(Join(pLabel, "Invalid size of internal arrays"));
        return true;
    }
    // An index at or past the geometry's points is as bad as a negative one.
    if (lCount > 0 && AnyOutside(pCluster->GetControlPointIndices(), lCount, 0, pControlPointCount, true))
    {
        Report(Join(pLabel, kBadIndex));
        return true;
    }
    return lResult;
}

// ---------------------------------------------------------------------------------------------
// Shapes and selection nodes

bool EkzSceneCheckUtility::ShapeHaveInvalidData(const EkzArray<EkzObject*>& lShapes)
{
    // Becomes true if any shape is bad, and stays so even when the shape has been emptied.
    bool lResult = false;
    for (int i = 0; i < lShapes.GetCount(); ++i)
    {
        // The cast is unchecked, so the list must hold nothing but EkzShape objects.
        EkzShape* lShape = static_cast<EkzShape*>(lShapes[i]);
        const int lCount = lShape->GetControlPointIndicesCount();
        const int* lIndices = lShape->GetControlPointIndices();
        const EkzGeometry* lBase = lShape->GetBaseGeometry();
        // A shape without a base geometry has no points to refer to: the limit is 0 and each index
        // it holds is bad.
        const int lBasePoints = lBase ? lBase->GetControlPointsCount() : 0;
        const EkzString lLabel = "Shape(" + EkzString(lShape->GetName()) + ") ";
        mBuffer = EkzString();
        bool lBad = false;
        if (lCount < 0)
        {
            Report(Join(lLabel, "Unexpected size of the ControlPointIndices array"));
            lBad = true;
        }
        else if (lIndices && lCount != 0 && AnyOutside(lIndices, lCount, 0, lBasePoints, true))
        {
            Report(Join(lLabel, "[EndPointIndex]: Bad value in index array"));
            lBad = true;
        }
        // Without leave to repair, the scene stays as it is.
        if (lBad && mCanTryToRecover && lIndices)
        {
            // Indices and points are emptied together, because each index says which base point a
            // shape point belongs to.
            lShape->SetControlPointIndicesCount(0);
            lShape->SetControlPointCount(0);
        }
        // Runs for every shape, as it stands first in the expression, and after the repair, so the
        // expected counts are taken from the shape as it is now. The 0 stands for no materials.
        lResult = LayersHaveInvalidData(lShape, lLabel, 0) || lBad || lResult;
    }
    return lResult;
}

bool EkzSceneCheckUtility::SelectionNodeHaveInvalidData(const EkzArray<EkzObject*>& lNodes)
{
    bool lResult = false;
    for (int i = 0; i < lNodes.GetCount(); ++i)
    {
        const EkzSelectionNode* lNode = static_cast<const EkzSelectionNode*>(lNodes[i]);
        // Pairs each index array with its message. The order, vertices then edges then polygons,
        // must match lBounds below, as both are read with the same k.
        const struct
        {
            const EkzArray<int>& mArray;
            const char* mText;
        } kArrays[] = {
            {lNode->mVertexIndexArray, "[VertexIndex]: Bad value in index array"},
            {lNode->mEdgeIndexArray, "[EdgesIndex]: Bad value in index array"},
            {lNode->mPolygonIndexArray, "[PolygoIndex]: Bad value in index array"},
        };
        // Nothing is selected by index, so the object need not be looked up.
        if (kArrays[0].mArray.GetCount() == 0 && kArrays[1].mArray.GetCount() == 0 &&
            kArrays[2].mArray.GetCount() == 0)
            continue;
        const EkzString lLabel = "SelectionNode(" + EkzString(lNode->GetName()) + ") ";
        mBuffer = EkzString();
        const EkzMesh* lMesh = SelectedMesh(lNode->GetSelectionObject());
        // Without a mesh there are no counts to compare with; the node is passed over and not
        // counted as bad.
        if (!lMesh)
            continue;
        const int lBounds[] = {lMesh->GetControlPointsCount(), lMesh->GetMeshEdgeCount(), lMesh->GetPolygonCount()};
        for (int k = 0; k < 3; ++k)
        {
            const EkzArray<int>& lArray = kArrays[k].mArray;
            // Indices must lie from 0 up to the mesh's count minus one; -1 is not allowed here.
            // Each bad array gets its own message, and the selection is left unchanged whether or
            // not recovery is on.
            if (lArray.GetCount() == 0 || !AnyOutside(lArray.GetArray(), lArray.GetCount(), 0, lBounds[k], true))
                continue;
            Report(Join(lLabel, kArrays[k].mText));
            lResult = true;
        }
    }
    return lResult;
}
