// Geometry import of the COLLADA reader: meshes from the polygon groups, lines from "lines" and
// "linestrips", control points and layer-0 elements from "vertices", indexed elements from the
// group inputs. Every count, stride, offset and index from the document is checked against the
// text before anything is sized or stored; a failed check is corrupted data and fails the read.
#include "ekzsdk/fileio/collada/ekzreadercollada.h"

#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/base/ekzpair.h"
#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/core/ekzsystemunit.h"
#include "ekzsdk/core/math/ekzvector2.h"
#include "ekzsdk/core/math/ekzvector4.h"
#include "ekzsdk/fileio/collada/ekzcolladautils.h"
#include "ekzsdk/fileio/ekzglobalsettings.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekzlayer.h"
#include "ekzsdk/scene/geometry/ekzlayerelement.h"
#include "ekzsdk/scene/geometry/ekzline.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>

namespace
{
// -1 when the attribute is missing, 0 when it is no integer, 1 when read.
int ReadIntAttribute(const xmlNode* pElement, const char* pName, int& pValue)
{
    // A null element counts as a missing attribute, so callers can pass the result of a child
    // lookup unchecked. pValue is written only when 1 is returned; in the other two cases the
    // caller's preset default stands.
    if (!pElement || !xmlHasProp(pElement, reinterpret_cast<const xmlChar*>(pName)))
        return -1;
    const EkzString lText = DAE_GetElementAttributeValue(pElement, pName);
    const char* lEnd = nullptr;
    int lValue = 0;
    if (!FromString<int>(&lValue, lText.Buffer(), &lEnd))
        return 0;
    // Trailing white space is allowed, but any other character left after the number makes the
    // attribute unreadable: "12 " gives 12, while "12x" returns 0 instead of a silent 12.
    while (*lEnd == ' ' || *lEnd == '\t' || *lEnd == '\n' || *lEnd == '\r')
        ++lEnd;
    if (*lEnd)
        return 0;
    pValue = lValue;
    return 1;
}

// The values of one source as its accessor describes them.
struct SourceValues
{
    // Flat list of the numbers in the array. Component c of item i sits at mOffset + i * mStride +
    // c, so with offset 0 and stride 3, component 1 of item 2 is value 7.
    DAE_Values<double> mValues;
    int mCount = 0;
    int mStride = 1;
    int mOffset = 0;
    // Set when the number of values divided by mCount, as an integer quotient, differs from
    // mStride. LoadSource only records it; ImportVertices decides whether it is an error.
    bool mSizeMismatch = false;

    // Component pComponent of item pItem; components beyond the stride read as 0.
    double At(int pItem, int pComponent) const
    {
        // Without this test a component past the stride would be taken from the next item: with
        // stride 2, component 2 of item 0 is the first value of item 1.
        if (pComponent >= mStride)
            return 0.0;
        // The sum is formed in 64 bits because item times stride can exceed an int. Nothing is
        // checked here, so LoadSource must have accepted the source first.
        return mValues.GetArray()[static_cast<EkzInt64>(mOffset) + static_cast<EkzInt64>(pItem) * mStride +
                                  pComponent];
    }
};

// Reads a source's float array and accessor; null on success, else what is wrong. Each item must
// lie inside the array for its first pComponents values (or its stride, when smaller).
const char* LoadSource(const xmlNode* pSource, int pComponents, SourceValues& pOut)
{
    const xmlNode* lTechnique = DAE_FindChildElementByTag(pSource, "technique_common");
    if (lTechnique)
    {
        // The accessor may be missing. Each attribute then keeps its default, and since lTechnique
        // is set, the count stays 0 and the source is treated as having no items.
        const xmlNode* lAccessor = DAE_FindChildElementByTag(lTechnique, "accessor");
        // ReadIntAttribute returns -1 for a missing attribute, which counts as true here, so only
        // text that is no integer is refused. A missing stride stays 1, a missing count or offset
        // stays 0.
        if (!ReadIntAttribute(lAccessor, "count", pOut.mCount) || !ReadIntAttribute(lAccessor, "stride", pOut.mStride) ||
            !ReadIntAttribute(lAccessor, "offset", pOut.mOffset))
            return "an accessor attribute is no integer";
        if (pOut.mCount < 0 || pOut.mStride < 1 || pOut.mOffset < 0)
            return "an accessor has a negative count or offset, or a stride below 1";
    }
    const xmlNode* lArray = DAE_FindChildElementByTag(pSource, "float_array");
    if (lArray)
    {
        // The preset -1 is never taken for a real count: lHasCount tells whether the attribute was
        // read, and a negative value that was read is refused below.
        int lArrayCount = -1;
        const int lHasCount = ReadIntAttribute(lArray, "count", lArrayCount);
        if (lHasCount == 0 || (lHasCount == 1 && lArrayCount < 0))
            return "an array count is no positive integer";
        ElementContentAccessor lText(lArray);
        // A declared count limits how many values are read, and -1 is passed when there is none.
        // Together with the next check, an array that declares a count must hold exactly that many
        // values.
        if (!DAE_ReadDoubles(lText.GetText(), pOut.mValues, lHasCount == 1 ? lArrayCount : -1))
            return "an array holds more values than its count, or text that is no number";
        if (lHasCount == 1 && pOut.mValues.GetCount() != lArrayCount)
            return "an array holds fewer values than its count";
        // With no technique_common there is no accessor to group the values, so each value becomes
        // an item of its own at the default stride of 1.
        if (!lTechnique)
            pOut.mCount = pOut.mValues.GetCount();
        // A remainder goes unnoticed, as the division is an integer one: 12 values for 2 items
        // give 6, which differs from a stride of 3, while 10 values for 3 items give 3 and match
        // it.
        if (pOut.mValues.GetCount() > 0 && pOut.mCount > 0)
            pOut.mSizeMismatch = pOut.mValues.GetCount() / pOut.mCount != pOut.mStride;
    }
    // A source with no items reads nothing, so it passes even without an array. With items but no
    // array the value count is 0, and the check below refuses it.
    if (pOut.mCount > 0)
    {
        // One past the last value needed: the start of the last item plus the components it must
        // have. Four items of stride 4 with 3 components need 0 + 3 * 4 + 3 = 15 values, so
        // padding after the last item may be absent. 64 bits keep the product from overflowing.
        const EkzInt64 lLast = static_cast<EkzInt64>(pOut.mOffset) +
                               static_cast<EkzInt64>(pOut.mCount - 1) * pOut.mStride +
                               std::min(pOut.mStride, std::max(pComponents, 1));
        if (lLast > pOut.mValues.GetCount())
            return "an accessor reaches beyond its array";
    }
    return nullptr;
}

// The element of a layer for a semantic, made when missing.
EkzLayerElement* LayerElementFor(EkzMesh& pMesh, EkzLayer& pLayer, EkzLayerElement::EType pType)
{
    // ImportPolygons calls this for each known input of each group, so groups that share a set and
    // a semantic get the same element and add to it. The mesh is passed as the owner argument when
    // an element is created.
    switch (pType)
    {
    case EkzLayerElement::eNormal:
        if (!pLayer.GetNormals())
            pLayer.SetNormals(EkzLayerElementNormal::Create(&pMesh, ""));
        return pLayer.GetNormals();
    case EkzLayerElement::eBiNormal:
        if (!pLayer.GetBinormals())
            pLayer.SetBinormals(EkzLayerElementBinormal::Create(&pMesh, ""));
        return pLayer.GetBinormals();
    case EkzLayerElement::eTangent:
        if (!pLayer.GetTangents())
            pLayer.SetTangents(EkzLayerElementTangent::Create(&pMesh, ""));
        return pLayer.GetTangents();
    // UVs are looked up per texture channel. ImportVertices uses the diffuse channel too, so on
    // layer 0 both reach the same element.
    case EkzLayerElement::eUV:
        if (!pLayer.GetUVs(EkzLayerElement::eTextureDiffuse))
            pLayer.SetUVs(EkzLayerElementUV::Create(&pMesh, ""), EkzLayerElement::eTextureDiffuse);
        return pLayer.GetUVs(EkzLayerElement::eTextureDiffuse);
    case EkzLayerElement::eVertexColor:
        if (!pLayer.GetVertexColors())
            pLayer.SetVertexColors(EkzLayerElementVertexColor::Create(&pMesh, ""));
        return pLayer.GetVertexColors();
    // Null tells ImportPolygons to skip the input.
    default:
        return nullptr;
    }
}

// Values of one vertex tuple position into a direct array of type T.
template <class T> void StoreItem(T& pItem, const SourceValues& pSource, int pIndex);
// Serves normals, binormals and tangents alike, all with a fourth component of 1. A source with a
// stride below 3 gets 0 for the components it lacks.
template <> void StoreItem<EkzVector4>(EkzVector4& pItem, const SourceValues& pSource, int pIndex)
{
    pItem = EkzVector4(pSource.At(pIndex, 0), pSource.At(pIndex, 1), pSource.At(pIndex, 2), 1.0);
}
// Only the first two components are kept, so a third texture coordinate in a source of stride 3 is
// dropped.
template <> void StoreItem<EkzVector2>(EkzVector2& pItem, const SourceValues& pSource, int pIndex)
{
    pItem = EkzVector2(pSource.At(pIndex, 0), pSource.At(pIndex, 1));
}
// A missing alpha becomes 1, not the 0 that At gives beyond the stride, so three-component colours
// come out opaque.
template <> void StoreItem<EkzColor>(EkzColor& pItem, const SourceValues& pSource, int pIndex)
{
    pItem = EkzColor(pSource.At(pIndex, 0), pSource.At(pIndex, 1), pSource.At(pIndex, 2),
                     pSource.mStride >= 4 ? pSource.At(pIndex, 3) : 1.0);
}

// Appends a source's items to a direct array; the index of the first one, or -1.
template <class T> int AppendItems(EkzLayerElementArrayTemplate<T>& pArray, const SourceValues& pSource)
{
    // The old count is where the new items start. The caller adds it to the source's indices, so
    // it has to be taken before the array grows.
    const int lOld = pArray.GetCount();
    // Written as a subtraction because adding the two counts first could overflow the int it is
    // meant to protect.
    if (pSource.mCount > std::numeric_limits<int>::max() - lOld)
        return -1;
    // An empty source is a success, not a failure: the start returned is valid though no item
    // follows it, and any index into that source is refused later by AppendIndices.
    if (pSource.mCount == 0)
        return lOld;
    // Every new item is written below.
    if (!pArray.Resize(lOld + pSource.mCount, eNoFill))
        return -1;
    // The lock gives the start of the whole array, so the old items have to be skipped by lOld
    // before anything is written. It must be released again before the array is used by others.
    void* lData = pArray.GetLocked(EkzLayerElementArray::eReadWriteLock, EkzLayerElementArrayTypeOf<T>::kType);
    if (!lData)
        return -1;
    T* lItems = static_cast<T*>(lData) + lOld;
    for (int i = 0; i < pSource.mCount; ++i)
        StoreItem<T>(lItems[i], pSource, i);
    pArray.Release(&lData, EkzLayerElementArrayTypeOf<T>::kType);
    return lOld;
}

// One input of a polygon group.
struct GroupInput
{
    EkzString mSemantic;
    EkzString mSource;
    int mOffset = 0;
    int mSet = 0;
    // Marks the input whose indices select control points. It carries no source or set of its own
    // here, and the building pass skips it when it fills layer elements.
    bool mVertex = false;
    // The index array the input fills, null for an unknown semantic.
    EkzLayerElementArrayTemplate<int>* mIndexArray = nullptr;
};

// The kinds differ in where polygon sizes come from: always 3 for triangles, the "vcount" list for
// a polylist, and the length of each "p" element for polygons.
enum EGroupKind
{
    eTriangles,
    ePolylist,
    ePolygons
};

// One polygon group, read and checked before anything is built.
struct PolygonGroup
{
    // The group owns its inputs through raw pointers. A copy would free them a second time, so
    // groups are handled by pointer or reference only.
    ~PolygonGroup()
    {
        for (int i = 0; i < mInputs.GetCount(); ++i)
            EkzDelete(mInputs[i]);
    }
    xmlNode* mElement = nullptr;
    EGroupKind mKind = eTriangles;
    int mCount = 0;
    // Number of "p" values that make up one polygon vertex: the highest input offset plus 1. With
    // VERTEX at 0, NORMAL at 1 and TEXCOORD at 2 it is 3; inputs that share an offset share a
    // value.
    int mTuple = 1;
    // Position of the control-point index within each tuple. When a group has several VERTEX
    // inputs, the last one read sets it.
    int mVertexOffset = 0;
    bool mHasVertex = false;
    EkzArray<GroupInput*> mInputs;
    // Every "p" value in document order, and the vertex count of each polygon.
    DAE_Values<int> mValues;
    // Stays empty for triangles, so code that walks the polygons must take mCount and a size of 3
    // for them.
    DAE_Values<int> mSizes;
};

struct GroupList
{
    // Frees all groups on whichever path ImportPolygons returns, including the many early returns
    // after a failed check.
    ~GroupList()
    {
        for (int i = 0; i < mGroups.GetCount(); ++i)
            EkzDelete(mGroups[i]);
    }
    EkzArray<PolygonGroup*> mGroups;
};

// Appends the integers of an element's text; false when the text is no list of 32-bit integers.
bool AppendElementInts(const xmlNode* pElement, DAE_Values<int>& pValues)
{
    ElementContentAccessor lText(pElement);
    // Values are added behind those already present, which lets ImportPolygons gather several "p"
    // elements of a group into one list.
    return DAE_ReadInts(lText.GetText(), pValues);
}

// Appends one input's indices, moved by pBase, to an index array: false when one names no item
// of its source (pLimit items).
bool AppendIndices(EkzLayerElementArrayTemplate<int>& pArray, const int* pValues, int pCount, int pFirst,
                   int pStep, int pBase, int pLimit)
{
    // Rounds up to count the positions pFirst, pFirst + pStep and so on below pCount. For 12
    // values, a first of 1 and a step of 2 it is (12 - 1 + 2 - 1) / 2 = 6. It must equal the
    // number of loop passes below, or slots would be left unwritten or overrun.
    const int lAdded = pCount > pFirst ? (pCount - pFirst + pStep - 1) / pStep : 0;
    const int lOld = pArray.GetCount();
    if (lAdded == 0)
        return true;
    if (lOld > std::numeric_limits<int>::max() - lAdded || !pArray.Resize(lOld + lAdded, eNoFill))
        return false;
    void* lData = pArray.GetLocked(EkzLayerElementArray::eReadWriteLock, eEkzInt);
    if (!lData)
        return false;
    int* lOut = static_cast<int*>(lData) + lOld;
    bool lGood = true;
    for (int v = pFirst; v < pCount; v += pStep)
    {
        const int lIndex = pValues[v];
        // The test uses the index before pBase is added. With a base of 10 and 4 items, index 4
        // would become 14 and quietly pick a value of the next source. A bad index does not leave
        // the loop, so the array is still released before false is returned.
        lGood = lGood && lIndex >= 0 && lIndex < pLimit;
        *lOut++ = lIndex + pBase;
    }
    pArray.Release(&lData, eEkzInt);
    return lGood;
}
} // namespace

// Reports the damage to the user and marks the whole read as failed. The result is always false so
// that a check can report and leave in a single return statement, or clear a flag in an
// assignment.
bool EkzReaderCollada::Corrupted(const EkzString& pGeometryID, const char* pWhat, const char* pKind)
{
    AddNotificationError(EkzString("Corrupted data in ") + pKind + " \"" + pGeometryID + "\": " + pWhat + ".");
    mStatus.SetCode(EkzStatus::eFailure, "Corrupted data structure");
    return false;
}

EkzGeometry* EkzReaderCollada::ImportGeometry(const EkzString& pID, const EkzDynamicArray<EkzString>& pMaterialSymbols)
{
    auto* lRecord = mLibraryMap.Find(pID);
    if (!lRecord || !DAE_IsElement(lRecord->GetValue().mElement, "geometry"))
        return nullptr;
    // A geometry is built once and shared: later calls get the same object, whatever material
    // symbols they pass, so the symbols of the first successful call decide the material layout.
    if (EkzObject* lCached = lRecord->GetValue().mObject)
        return lCached->Is<EkzGeometry>() ? static_cast<EkzGeometry*>(lCached) : nullptr;
    xmlNode* lGeometryElement = lRecord->GetValue().mElement;
    EkzGeometry* lResult = nullptr;
    // Applied only after all children have been seen, so an "asset" element works whether it comes
    // before or after the "mesh" it describes.
    double lFactor = 1.0;
    for (xmlNode* lChild = lGeometryElement->children; lChild; lChild = lChild->next)
    {
        if (lChild->type != XML_ELEMENT_NODE)
            continue;
        if (DAE_IsElement(lChild, "mesh"))
        {
            // The record holds its object list across the import; the map does not move records.
            lResult = ImportMesh(lChild, pMaterialSymbols, lRecord->GetValue().mObjects);
        }
        else if (DAE_IsElement(lChild, "asset"))
        {
            if (xmlNode* lUnit = DAE_FindChildElementByTag(lChild, "unit"))
            {
                // Without global settings the default-constructed system unit is the target of the
                // conversion.
                const EkzSystemUnit lSettings = mGlobalSettings ? mGlobalSettings->GetSystemUnit() : EkzSystemUnit();
                lFactor = DAE_ImportUnit(lUnit).GetConversionFactorTo(lSettings);
            }
        }
        else
            AddNotificationWarning(EkzString("Unrecognized <geometry> element: ") +
                                   reinterpret_cast<const char*>(lChild->name));
    }
    if (lFactor != 1.0 && lResult)
    {
        // Only x, y and z are scaled; the fourth component keeps its value. The loop does nothing
        // when there are no points.
        EkzVector4* lPoints = lResult->GetControlPoints();
        for (int i = 0; lPoints && i < lResult->GetControlPointsCount(); ++i)
            for (int c = 0; c < 3; ++c)
                lPoints[i].mData[c] *= lFactor;
    }
    // A null result leaves the cache empty, so the next request for this id runs the import again.
    lRecord->GetValue().mObject = lResult;
    return lResult;
}

EkzGeometry* EkzReaderCollada::ImportMesh(xmlNode* pMeshElement, const EkzDynamicArray<EkzString>& pMaterialSymbols,
                                          EkzArray<EkzObject*>& pObjects)
{
    const EkzString lID = DAE_GetElementAttributeValue(pMeshElement->parent, "id");
    const EkzString lName = DAE_GetElementAttributeValue(pMeshElement->parent, "name");
    xmlNode* lVertices = DAE_FindChildElementByTag(pMeshElement, "vertices");
    EkzLine* lLastLine = nullptr;
    bool lMadeLine = false;

    // The first pass gathers all "lines" groups into one line object, the second all "linestrips"
    // groups into another. A failed pass does not stop the next one; its line is just not handed
    // to pObjects, and the status already holds the failure.
    for (int lStrips = 0; lStrips < 2; ++lStrips)
    {
        const char* lTag = lStrips ? "linestrips" : "lines";
        if (!DAE_FindChildElementByTag(pMeshElement, lTag))
            continue;
        EkzLine* lLine = EkzLine::Create(mScene, "");
        DAE_SetName(lLine, lName, lID);
        // Set before the import can fail, so even a line that is dropped later keeps an empty mesh
        // from being returned in its place.
        lMadeLine = true;
        // The line gets control points of its own from the same "vertices" element, and they must
        // exist before the indices are checked against their number.
        if (!ImportVertices(lVertices, lLine))
            continue;
        const int lPoints = lLine->GetControlPointsCount();
        EkzArray<int>& lIndices = *lLine->GetIndexArray();
        bool lGood = true;
        for (xmlNode* lGroup = DAE_FindChildElementByTag(pMeshElement, lTag); lGroup && lGood;
             lGroup = DAE_FindChildElementByTag(pMeshElement, lTag, lGroup))
        {
            int lVertexOffset = 0;
            int lTop = 0;
            for (xmlNode* lInput = DAE_FindChildElementByTag(lGroup, "input"); lInput;
                 lInput = DAE_FindChildElementByTag(lGroup, "input", lInput))
            {
                int lOffset = 0;
                if (ReadIntAttribute(lInput, "offset", lOffset) == 0 || lOffset < 0)
                {
                    lGood = Corrupted(lID, "an input offset is no integer of 0 or more");
                    break;
                }
                // Only the VERTEX input is used for lines. The other inputs matter just for their
                // offsets, which widen the tuple that has to be stepped over. With no VERTEX
                // input, offset 0 is taken.
                if (DAE_CompareAttributeValue(lInput, "semantic", "VERTEX"))
                    lVertexOffset = lOffset;
                lTop = std::max(lTop, lOffset);
            }
            if (!lGood)
                break;
            // Held in 64 bits because an offset may be the largest int, and adding 1 to that would
            // overflow.
            const EkzInt64 lTuple = static_cast<EkzInt64>(lTop) + 1;
            for (xmlNode* lP = DAE_FindChildElementByTag(lGroup, "p"); lP && lGood;
                 lP = DAE_FindChildElementByTag(lGroup, "p", lP))
            {
                DAE_Values<int> lValues;
                if (!AppendElementInts(lP, lValues))
                {
                    lGood = Corrupted(lID, "a <p> element holds text that is no index");
                    break;
                }
                if (lValues.GetCount() % lTuple != 0)
                {
                    lGood = Corrupted(lID, "a <p> element ends inside a vertex");
                    break;
                }
                int lUsed = 0;
                // Reset for each "p" element to a value no valid point has, so a segment run is
                // not joined across two "p" elements even when the points are the same.
                int lPrevious = -1;
                for (int v = lVertexOffset; v < lValues.GetCount(); v = static_cast<int>(v + lTuple), ++lUsed)
                {
                    const int lPoint = lValues[v];
                    if (lPoint < 0 || lPoint >= lPoints)
                    {
                        lGood = Corrupted(lID, "a line index names no position");
                        break;
                    }
                    // In "lines" the points come in pairs, so an odd lUsed is the end of a segment
                    // and is stored as is. In a strip each point simply continues the line.
                    if (lStrips || (lUsed & 1))
                    {
                        lIndices.Add(lPoint);
                        lPrevious = lPoint;
                    }
                    else if (lPoint != lPrevious)
                    {
                        // A segment that starts where the last one ended continues the line, so
                        // the shared point is stored once; any other start closes the line at the
                        // last stored index. For "0 1 1 2 5 6" the indices are 0 1 2 5 6: the 5
                        // closes the first line at position 2, and 6 is the end of the second, at
                        // position 4.
                        lLine->AddEndPoint(lIndices.GetCount() - 1);
                        lIndices.Add(lPoint);
                    }
                }
                if (!lStrips && (lUsed & 1))
                    lGood = Corrupted(lID, "a <lines> element ends inside a segment");
                // Each strip is a line of its own, so it is closed as soon as its "p" element is
                // done: a first strip of four points ends at position 3.
                if (lStrips && lGood)
                    lLine->AddEndPoint(lIndices.GetCount() - 1);
            }
        }
        if (!lGood)
            continue;
        // The last run of segments has no following start to close it, so it is closed here once
        // all groups have been read.
        if (!lStrips)
            lLine->AddEndPoint(lIndices.GetCount() - 1);
        pObjects.Add(lLine);
        lLastLine = lLine;
    }

    EkzMesh* lMesh = EkzMesh::Create(mScene, "");
    DAE_SetName(lMesh, lName, lID);
    // ImportPolygons puts the material element on layer 0, so the layer is made first.
    if (lMesh->GetLayerCount() == 0)
        lMesh->CreateLayer();
    // The order matters: polygon indices are checked against the control points that
    // ImportVertices makes. A mesh without polygons is kept only when the element has no lines of
    // either kind, so a geometry of bare points still gives a mesh.
    if (ImportVertices(lVertices, lMesh) && ImportPolygons(pMeshElement, *lMesh, pMaterialSymbols) &&
        (!lMadeLine || lMesh->GetPolygonCount() > 0))
    {
        // Polygon-vertex UVs whose groups gave fewer indices than vertices are padded with 0.
        for (int l = 0; l < lMesh->GetLayerCount(); ++l)
        {
            EkzLayer* lLayer = lMesh->GetLayer(l);
            const EkzArray<EkzLayerElement::EType> lChannels = lLayer->GetUVSetChannels();
            for (int c = 0; c < lChannels.GetCount(); ++c)
            {
                EkzLayerElementUV* lUVs = lLayer->GetUVs(lChannels[c]);
                // UVs that ImportVertices stored by control point have no index array to fill and
                // are left as they are.
                if (!lUVs || lUVs->GetMappingMode() != EkzLayerElement::eByPolygonVertex)
                    continue;
                EkzLayerElementArrayTemplate<int>& lIndexArray = lUVs->GetIndexArray();
                // For two triangles in two groups, of which only the first has UVs, the array
                // holds 3 indices and grows to 6, the new ones being 0. Readers can then look up
                // an index for each polygon vertex.
                if (lIndexArray.GetCount() < lMesh->GetPolygonVertexCount())
                    lIndexArray.Resize(lMesh->GetPolygonVertexCount(), eZeroFill);
            }
        }
        // The mesh goes first in the list, ahead of the lines added above.
        pObjects.InsertAt(0, lMesh);
        return lMesh;
    }
    // Reached when the mesh failed or had no polygons beside lines. It is the linestrip object if
    // there is one, else the lines object, else null.
    return lLastLine;
}

bool EkzReaderCollada::ImportVertices(xmlNode* pVerticesElement, EkzGeometryBase* pGeometry)
{
    // No "vertices" element is not an error here: the geometry is left with no control points, and
    // any index that refers to one is refused later.
    if (!pVerticesElement)
        return true;
    const EkzString lID = DAE_GetElementAttributeValue(pVerticesElement->parent ? pVerticesElement->parent->parent
                                                                                : nullptr,
                                                       "id");
    // An input repeating a semantic reads the first input's source again: once is enough.
    EkzSet<EkzString> lDone;
    for (xmlNode* lInput = DAE_FindChildElementByTag(pVerticesElement, "input"); lInput;
         lInput = DAE_FindChildElementByTag(pVerticesElement, "input", lInput))
    {
        const EkzString lSemantic = DAE_GetElementAttributeValue(lInput, "semantic");
        const bool lPosition = lSemantic == "POSITION";
        const bool lNormal = lSemantic == "NORMAL";
        const bool lColor = lSemantic == "COLOR";
        const bool lUV = lSemantic == "TEXCOORD";
        if (!lPosition && !lNormal && !lColor && !lUV)
        {
            // An unsupported semantic is reported but does not fail the import; the remaining
            // inputs are still read.
            AddNotificationError(lSemantic + " not supported in vertices element");
            continue;
        }
        if (lDone.Find(lSemantic))
            continue;
        lDone.Insert(lSemantic);
        xmlNode* lSource = DAE_GetSourceWithSemantic(pVerticesElement, lSemantic, mSourceElements);
        if (!lSource)
        {
            AddNotificationError(EkzString("source \"") + DAE_GetIDFromSourceAttribute(lInput) +
                                 "\" not found for the vertices of geometry \"" + lID + "\"");
            // A missing source is marked as an invalid parameter, unlike damaged content, which
            // goes through Corrupted and is marked as a failure.
            mStatus.SetCode(EkzStatus::eInvalidParameter);
            return false;
        }
        SourceValues lValues;
        // The number of components asked for sets how far LoadSource checks the last item. Colours
        // ask for 4, so an alpha is covered when the stride has one; with a stride of 3 the check
        // stops at 3.
        if (const char* lWrong = LoadSource(lSource, lUV ? 2 : lColor ? 4 : 3, lValues))
            return Corrupted(lID, lWrong);
        // Catches what the range check lets through: 2 positions of stride 3 in an array of 12
        // values fit, but 12 / 2 is 6, so the count and the array disagree. Colours get their own
        // message below.
        if (lValues.mSizeMismatch && !lColor)
            return Corrupted(lID, "an accessor's stride does not divide its array");
        if (lColor && (lValues.mSizeMismatch || (lValues.mStride != 3 && lValues.mStride != 4)))
            return Corrupted(lID, "a colour source has no stride of 3 or 4");
        if (lValues.mCount > 0 && lValues.mValues.GetCount() == 0)
            return Corrupted(lID, "a source has no values");
        const int lCount = lValues.mCount;
        if (lPosition)
        {
            pGeometry->InitControlPoints(lCount);
            EkzVector4* lPoints = pGeometry->GetControlPoints();
            for (int i = 0; lPoints && i < lCount; ++i)
                lPoints[i] = EkzVector4(lValues.At(i, 0), lValues.At(i, 1), lValues.At(i, 2), 1.0);
            continue;
        }
        // A line arrives here without a layer being made for it, unlike the mesh, so the layer is
        // created when the first input other than the positions needs it.
        if (pGeometry->GetLayerCount() == 0)
            pGeometry->CreateLayer();
        EkzLayer* lLayer = pGeometry->GetLayer(0);
        if (lNormal)
        {
            pGeometry->InitNormals(lCount, eZeroFill);
            EkzLayerElementNormal* lNormals = lLayer->GetNormals();
            if (!lNormals)
                return Corrupted(lID, "the normals cannot be stored");
            EkzLayerElementArrayTemplate<EkzVector4>& lDirect = lNormals->GetDirectArray();
            // A locked array tells no count.
            const int lStored = lDirect.GetCount();
            void* lData = lDirect.GetLocked(EkzLayerElementArray::eReadWriteLock, eEkzDouble4);
            EkzVector4* lItems = static_cast<EkzVector4*>(lData);
            // The copy stops at the smaller of the two counts, so it stays inside the array even
            // if the element holds fewer items than were asked for.
            for (int i = 0; lItems && i < lCount && i < lStored; ++i)
                StoreItem<EkzVector4>(lItems[i], lValues, i);
            if (lData)
                lDirect.Release(&lData, eEkzDouble4);
            continue;
        }
        EkzLayerElement* lElement = nullptr;
        if (lColor)
        {
            if (!lLayer->GetVertexColors())
                lLayer->SetVertexColors(EkzLayerElementVertexColor::Create(pGeometry, ""));
            EkzLayerElementVertexColor* lColors = lLayer->GetVertexColors();
            // Emptied first because direct item i has to belong to control point i; values left in
            // front would shift all of them.
            lColors->GetDirectArray().Clear();
            AppendItems<EkzColor>(lColors->GetDirectArray(), lValues);
            lElement = lColors;
        }
        else
        {
            if (!lLayer->GetUVs(EkzLayerElement::eTextureDiffuse))
                lLayer->SetUVs(EkzLayerElementUV::Create(pGeometry, ""), EkzLayerElement::eTextureDiffuse);
            EkzLayerElementUV* lUVs = lLayer->GetUVs(EkzLayerElement::eTextureDiffuse);
            lUVs->GetDirectArray().Clear();
            AppendItems<EkzVector2>(lUVs->GetDirectArray(), lValues);
            lElement = lUVs;
        }
        // One value per control point, read straight from the direct array. A group input of the
        // same semantic in set 0 later switches this element to indexed polygon vertices.
        lElement->SetMappingMode(EkzLayerElement::eByControlPoint);
        lElement->SetReferenceMode(EkzLayerElement::eDirect);
    }
    return true;
}

// Works in two passes: the first reads and checks all groups into lList, the second fills layer
// elements and adds polygons. True means there was nothing to add or all of it was added. Sources
// are loaded only in the second pass, so a failure there leaves the mesh partly filled, and
// ImportMesh does not return it.
bool EkzReaderCollada::ImportPolygons(xmlNode* pMeshElement, EkzMesh& pMesh,
                                      const EkzDynamicArray<EkzString>& pMaterialSymbols)
{
    const EkzString lID = DAE_GetElementAttributeValue(pMeshElement->parent, "id");
    GroupList lList;
    // Sums over all groups in 64 bits. They are tested after each group, so they can pass the int
    // range by one group at most before the read stops.
    EkzInt64 lTotal = 0;
    EkzInt64 lPolygonVertices = 0;

    // Read and check every group before the mesh is touched.
    for (xmlNode* lChild = pMeshElement->children; lChild; lChild = lChild->next)
    {
        const bool lTriangles = DAE_IsElement(lChild, "triangles");
        const bool lPolylist = DAE_IsElement(lChild, "polylist");
        if (!lTriangles && !lPolylist && !DAE_IsElement(lChild, "polygons"))
            continue;
        // The list owns each group, and each group its inputs, once added.
        std::unique_ptr<PolygonGroup, void (*)(PolygonGroup*)> lMade(EkzNew<PolygonGroup>(),
                                                                     &EkzDelete<PolygonGroup>);
        lList.mGroups.Add(lMade.get());
        PolygonGroup* lGroup = lMade.release();
        lGroup->mElement = lChild;
        lGroup->mKind = lTriangles ? eTriangles : lPolylist ? ePolylist : ePolygons;
        // A missing count stays 0. The group then passes only if it holds no polygons, because the
        // checks below compare the count with the values found.
        const int lHasCount = ReadIntAttribute(lChild, "count", lGroup->mCount);
        if (lHasCount == 0 || lGroup->mCount < 0)
            return Corrupted(lID, "a polygon group's count is no integer of 0 or more");
        lTotal += lGroup->mCount;
        if (lTotal > std::numeric_limits<int>::max())
            return Corrupted(lID, "the polygon groups hold too many polygons");

        int lTop = 0;
        for (xmlNode* lInput = DAE_FindChildElementByTag(lChild, "input"); lInput;
             lInput = DAE_FindChildElementByTag(lChild, "input", lInput))
        {
            std::unique_ptr<GroupInput, void (*)(GroupInput*)> lMadeInput(EkzNew<GroupInput>(),
                                                                          &EkzDelete<GroupInput>);
            lGroup->mInputs.Add(lMadeInput.get());
            GroupInput* lInfo = lMadeInput.release();
            lInfo->mSemantic = DAE_GetElementAttributeValue(lInput, "semantic");
            if (ReadIntAttribute(lInput, "offset", lInfo->mOffset) == 0 || lInfo->mOffset < 0)
                return Corrupted(lID, "an input offset is no integer of 0 or more");
            lTop = std::max(lTop, lInfo->mOffset);
            if (lInfo->mSemantic == "VERTEX")
            {
                lInfo->mVertex = true;
                lGroup->mVertexOffset = lInfo->mOffset;
                lGroup->mHasVertex = true;
                // The source behind VERTEX is the "vertices" element, which ImportVertices has
                // read already, so neither source nor set is looked up.
                continue;
            }
            lInfo->mSource = DAE_GetIDFromSourceAttribute(lInput);
            // A missing set means layer 0. The upper limit matters because the second pass creates
            // every layer up to the set number, so at most 256 layers can come of it.
            const int lHasSet = ReadIntAttribute(lInput, "set", lInfo->mSet);
            if (lHasSet == 0 || lInfo->mSet < 0 || lInfo->mSet > 255)
            {
                AddNotificationError(EkzString("source \"") + lInfo->mSource + "\" contains bad index value.");
                return Corrupted(lID, "an input set lies outside 0 to 255");
            }
        }
        // Without a VERTEX input there is nothing to say which value of a tuple is the control
        // point, so no polygon could be built.
        if (!lGroup->mHasVertex)
        {
            AddNotificationError(EkzString("No vertices defined in mesh ") + lID);
            return false;
        }
        lGroup->mTuple = lTop + 1;
        const EkzInt64 lTuple = lGroup->mTuple;

        for (xmlNode* lP = DAE_FindChildElementByTag(lChild, "p"); lP; lP = DAE_FindChildElementByTag(lChild, "p", lP))
        {
            // Remembered because all "p" elements are gathered in one list; the difference
            // afterwards is what this element added.
            const int lBefore = lGroup->mValues.GetCount();
            if (!AppendElementInts(lP, lGroup->mValues))
                return Corrupted(lID, "a <p> element holds text that is no list of indices");
            if (lGroup->mKind == ePolygons)
            {
                const int lRead = lGroup->mValues.GetCount() - lBefore;
                if (lRead == 0 || lRead % lTuple != 0)
                    return Corrupted(lID, "a <p> element of <polygons> holds no whole vertices");
                // In "polygons" each "p" element is one polygon, and its size follows from its
                // length: 8 values with a tuple of 2 make a polygon of 4 vertices.
                lGroup->mSizes.Add(static_cast<int>(lRead / lTuple));
            }
        }
        const EkzInt64 lValues = lGroup->mValues.GetCount();
        EkzInt64 lVertices = 0;
        // Each kind finds its vertex number in its own way, but all must agree with the values
        // read. Two triangles with a tuple of 3 are 6 vertices and need 18 values. The building
        // loop relies on this agreement when it walks the values with no further bounds check.
        if (lGroup->mKind == eTriangles)
        {
            lVertices = static_cast<EkzInt64>(lGroup->mCount) * 3;
            if (lVertices * lTuple != lValues)
                return Corrupted(lID, "a <triangles> element's count does not match its <p> values");
        }
        else if (lGroup->mKind == ePolylist)
        {
            if (!AppendElementInts(DAE_FindChildElementByTag(lChild, "vcount"), lGroup->mSizes))
                return Corrupted(lID, "a <vcount> element holds text that is no list of counts");
            if (lGroup->mSizes.GetCount() != lGroup->mCount)
                return Corrupted(lID, "a <polylist> element's count does not match its <vcount> values");
            for (int i = 0; i < lGroup->mSizes.GetCount(); ++i)
            {
                // A size of 0 or less could still let the sums match while producing an empty
                // polygon or hiding another one's surplus.
                if (lGroup->mSizes[i] < 1)
                    return Corrupted(lID, "a <vcount> value is below 1");
                lVertices += lGroup->mSizes[i];
            }
            if (lVertices * lTuple != lValues)
                return Corrupted(lID, "a <polylist> element's <vcount> values do not match its <p> values");
        }
        else
        {
            if (lGroup->mSizes.GetCount() != lGroup->mCount)
                return Corrupted(lID, "a <polygons> element's count does not match its <p> elements");
            lVertices = lValues / lTuple;
        }
        lPolygonVertices += lVertices;
        if (lPolygonVertices > std::numeric_limits<int>::max())
            return Corrupted(lID, "the polygon groups hold too many vertices");
        // Every control-point index names a point.
        const int lPoints = pMesh.GetControlPointsCount();
        const int* lAll = lGroup->mValues.GetArray();
        // Looks at the VERTEX position of each tuple only; the indices of the other inputs are
        // checked in the second pass, once the size of their source is known.
        for (EkzInt64 v = lGroup->mVertexOffset; v < lValues; v += lTuple)
            if (lAll[v] < 0 || lAll[v] >= lPoints)
                return Corrupted(lID, "a vertex index names no position");
    }
    // A mesh without polygon groups is valid. Groups that all declare no polygons are not: the
    // next test fails them, without a message or a status code.
    if (lList.mGroups.GetCount() == 0)
        return true;
    if (lTotal == 0)
        return false;

    // Per-polygon materials follow the symbols the instancing node bound.
    const int lSymbols = static_cast<int>(pMaterialSymbols.Size());
    EkzLayer* lLayer0 = pMesh.GetLayer(0);
    EkzLayerElementMaterial* lMaterials = nullptr;
    if (lSymbols > 0 && lLayer0)
    {
        lMaterials = lLayer0->GetMaterials();
        if (!lMaterials)
        {
            lMaterials = EkzLayerElementMaterial::Create(&pMesh, "");
            lLayer0->SetMaterials(lMaterials);
            lMaterials->SetReferenceMode(EkzLayerElement::eIndexToDirect);
            // With one group or one symbol, a single index covers the whole mesh. Otherwise each
            // polygon gets an index, preset to 0, so polygons of a group whose symbol is not found
            // keep index 0.
            const bool lAllSame = lList.mGroups.GetCount() == 1 || lSymbols == 1;
            lMaterials->SetMappingMode(lAllSame ? EkzLayerElement::eAllSame : EkzLayerElement::eByPolygon);
            if (!lMaterials->GetIndexArray().Resize(lAllSame ? 1 : static_cast<int>(lTotal), eZeroFill))
                return false;
        }
    }

    // The mesh's children by id, the first of each id; a child without one has the empty id.
    EkzMap<EkzString, xmlNode*> lChildren;
    for (xmlNode* lChild = pMeshElement->children; lChild; lChild = lChild->next)
        if (lChild->type == XML_ELEMENT_NODE)
        {
            const EkzString lChildID = DAE_GetElementAttributeValue(lChild, "id");
            if (!lChildren.Find(lChildID))
                lChildren.Insert(lChildID, lChild);
        }

    // Where each (element, source) pair's values start in the element's direct array, and how many
    // there are: a source that feeds an element again is not read again.
    EkzMap<EkzString, EkzPair<int, int>> lBases;
    // Number of the current group's first polygon, counted over the whole mesh: after groups of 2
    // and 3 polygons it is 5.
    int lFirst = 0;
    for (int g = 0; g < lList.mGroups.GetCount(); ++g)
    {
        PolygonGroup& lGroup = *lList.mGroups[g];
        int lMaterialIndex = -1;
        if (lMaterials)
        {
            // With a single symbol no name is compared. The material index stays -1 for the
            // polygons, and the element's one preset index 0 stands for the material.
            if (lSymbols > 1)
            {
                const EkzString lMaterial = DAE_GetElementAttributeValue(lGroup.mElement, "material");
                for (int s = 0; s < lSymbols; ++s)
                    if (pMaterialSymbols[static_cast<size_t>(s)] == lMaterial)
                    {
                        lMaterialIndex = s;
                        break;
                    }
            }
            if (lMaterialIndex != -1)
            {
                EkzLayerElementArrayTemplate<int>& lIndices = lMaterials->GetIndexArray();
                // The count of the index array bounds the loop, because it holds just one entry
                // when a single group covers the mesh. In by-polygon mode a second group of 3
                // after a first of 2 writes entries 2 to 4.
                for (int i = lFirst; i < lFirst + lGroup.mCount && i < lIndices.GetCount(); ++i)
                    lIndices.SetAt(i, lMaterialIndex);
            }
        }
        lFirst += lGroup.mCount;

        for (int i = 0; i < lGroup.mInputs.GetCount(); ++i)
        {
            GroupInput& lInput = *lGroup.mInputs[i];
            if (lInput.mVertex)
                continue;
            // Layers are numbered without gaps, so a set of 3 on a mesh with one layer makes
            // layers 1, 2 and 3, even if 1 and 2 stay empty.
            while (pMesh.GetLayerCount() <= lInput.mSet)
                pMesh.CreateLayer();
            const auto* lFound = lChildren.Find(lInput.mSource);
            xmlNode* lSource = lFound ? lFound->GetValue() : nullptr;
            if (!lSource || !DAE_IsElement(lSource, "source"))
            {
                AddNotificationError(EkzString("source \"") + lInput.mSource + "\" not found as <source> for <input>");
                return false;
            }
            EkzLayerElement::EType lType = EkzLayerElement::eUnknown;
            int lComponents = 0;
            if (lInput.mSemantic == "NORMAL")
                lType = EkzLayerElement::eNormal, lComponents = 3;
            else if (lInput.mSemantic == "COLOR")
                lType = EkzLayerElement::eVertexColor, lComponents = 3;
            else if (lInput.mSemantic == "UV" || lInput.mSemantic == "TEXCOORD")
                lType = EkzLayerElement::eUV, lComponents = 2;
            else if (lInput.mSemantic == "TEXTANGENT")
                lType = EkzLayerElement::eTangent, lComponents = 3;
            else if (lInput.mSemantic == "TEXBINORMAL")
                lType = EkzLayerElement::eBiNormal, lComponents = 3;
            // An input of unknown semantic fills nothing, but it has already needed an existing
            // source, and its offset still counts in the tuple.
            if (lType == EkzLayerElement::eUnknown)
                continue;
            EkzLayerElement* lElement = LayerElementFor(pMesh, *pMesh.GetLayer(lInput.mSet), lType);
            if (!lElement)
                continue;
            // An element fed by several sources keeps them all, one after the other; the
            // indices of each group are moved to its own source's values.
            char lKey[32];
            // The element's address is part of the key because one source may feed several
            // elements, such as the UVs of two sets, and its values must be stored once in each of
            // them.
            std::snprintf(lKey, sizeof(lKey), "%p#", static_cast<void*>(lElement));
            const EkzString lBaseKey = EkzString(lKey) + lInput.mSource;
            auto* lKnown = lBases.Find(lBaseKey);
            // If a first source put 4 items in the element and a second adds 6, the second has
            // base 4, and its index 2 becomes 6. Values that ImportVertices stored in the element
            // count as well, so even the first source may have a base above 0.
            int lBase = lKnown ? lKnown->GetValue().mFirst : -1;
            int lItems = lKnown ? lKnown->GetValue().mSecond : 0;
            if (!lKnown)
            {
                SourceValues lValues;
                if (const char* lWrong = LoadSource(lSource, lComponents, lValues))
                    return Corrupted(lID, lWrong);
                switch (lType)
                {
                case EkzLayerElement::eNormal:
                case EkzLayerElement::eBiNormal:
                case EkzLayerElement::eTangent:
                    lBase = AppendItems<EkzVector4>(
                        static_cast<EkzLayerElementTemplate<EkzVector4>*>(lElement)->GetDirectArray(), lValues);
                    break;
                case EkzLayerElement::eUV:
                    lBase = AppendItems<EkzVector2>(static_cast<EkzLayerElementUV*>(lElement)->GetDirectArray(),
                                                    lValues);
                    break;
                default:
                    lBase = AppendItems<EkzColor>(
                        static_cast<EkzLayerElementVertexColor*>(lElement)->GetDirectArray(), lValues);
                    break;
                }
                if (lBase < 0)
                    return Corrupted(lID, "a source's values cannot be stored");
                lItems = lValues.mCount;
                // Stored with the item count, so a later group that uses the same source can check
                // and shift its indices without loading the source again.
                lBases.Insert(lBaseKey, EkzPair<int, int>(lBase, lItems));
            }
            // Replaces the by-control-point mode if ImportVertices set it. The values stored then
            // stay at the front of the direct array, but the new indices all start at their own
            // source's base and do not reach them.
            lElement->SetMappingMode(EkzLayerElement::eByPolygonVertex);
            lElement->SetReferenceMode(EkzLayerElement::eIndexToDirect);
            switch (lType)
            {
            case EkzLayerElement::eNormal:
            case EkzLayerElement::eBiNormal:
            case EkzLayerElement::eTangent:
                // The indices of each group are added behind those of the groups before it, in the
                // same order in which the polygons are added below.
                lInput.mIndexArray = &static_cast<EkzLayerElementTemplate<EkzVector4>*>(lElement)->GetIndexArray();
                break;
            case EkzLayerElement::eUV:
                lInput.mIndexArray = &static_cast<EkzLayerElementUV*>(lElement)->GetIndexArray();
                break;
            default:
                lInput.mIndexArray = &static_cast<EkzLayerElementVertexColor*>(lElement)->GetIndexArray();
                break;
            }
            // Every index names an item of its own source.
            if (!AppendIndices(*lInput.mIndexArray, lGroup.mValues.GetArray(), lGroup.mValues.GetCount(),
                               lInput.mOffset, lGroup.mTuple, lBase, lItems))
                return Corrupted(lID, "an index names no value of its source");
        }

        // The polygons; a tuple's control point is its value at the VERTEX offset.
        const int* lAll = lGroup.mValues.GetArray();
        const int lTuple = lGroup.mTuple;
        // Runs on over all polygons of the group and is not reset. With a tuple of 3 and VERTEX at
        // 0, the second triangle starts at value 9.
        int lAt = lGroup.mVertexOffset;
        const int lPolygons = lGroup.mKind == eTriangles ? lGroup.mCount : lGroup.mSizes.GetCount();
        for (int p = 0; p < lPolygons; ++p)
        {
            const int lSize = lGroup.mKind == eTriangles ? 3 : lGroup.mSizes[p];
            // The material index is -1 when no symbol matched or when there was only one to choose
            // from.
            pMesh.BeginPolygon(lMaterialIndex, -1, -1, false);
            for (int v = 0; v < lSize; ++v, lAt += lTuple)
                pMesh.AddPolygon(lAll[lAt]);
            pMesh.EndPolygon();
        }
    }
    return true;
}
