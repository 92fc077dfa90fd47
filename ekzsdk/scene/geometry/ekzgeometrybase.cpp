/*
 * Holds a geometry's control points and gives access to the normals, tangents, UVs and other
 * elements kept in its layers. The points live in one array here, while elements are reached by
 * finding a layer and then its slot for the type. Control points should be set up before the
 * count-based initialisers run, because these compare the requested count with the number of
 * points to choose a mapping. ContentWriteTo and ContentReadFrom share one binary layout and must
 * change together. The bounding box properties are filled by ComputeBBox on request; nothing here
 * refreshes them when points change.
 */
#include "ekzsdk/scene/geometry/ekzgeometrybase.h"

#include "ekzsdk/core/base/ekzstringlist.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzstream.h"
#include "ekzsdk/scene/geometry/ekzlayer.h"
#include "ekzsdk/scene/geometry/ekzlayerelement.h"

#include <cfloat>
#include <climits>
#include <cstring>

EkzClassId EkzGeometryBase::ClassId;

namespace
{
const EkzDouble3 gsZero3(0.0, 0.0, 0.0);

// Gives the layer's element of the type, making and attaching one when the slot is empty. The cast
// is unchecked, so T and pType must name the same kind of element. pLayer must not be null; both
// callers test it first. The name is used for a new element, and one already there keeps its own.
template <class T>
T* TakeOrCreate(EkzGeometryBase& pGeometry, EkzLayer* pLayer, EkzLayerElement::EType pType, const char* pName)
{
    T* lElement = static_cast<T*>(pLayer->GetLayerElementOfType(pType));
    if (!lElement)
    {
        lElement = T::Create(&pGeometry, pName);
        if (lElement)
            pLayer->SetLayerElementOfType(lElement, pType);
    }
    return lElement;
}

// Prepares an element to be filled directly, choosing the mapping from the count. With 8 control
// points, a count of 0 or 8 gives 8 entries mapped by control point, while 24 gives 24 entries
// mapped by polygon vertex. A polygon-vertex count that happens to equal the number of points is
// thus taken as one entry per point.
template <class T>
void InitVectors(EkzGeometryBase& pGeometry, EkzLayer* pLayer, EkzLayerElement::EType pType, int pCount,
                 EEkzMemoryClearMode pClearMode, const char* pName)
{
    if (!pLayer)
        return;
    T* lElement = TakeOrCreate<T>(pGeometry, pLayer, pType, pName);
    if (!lElement)
        return;
    int lCount = pCount;
    if (pCount == pGeometry.GetControlPointsCount() || pCount < 1)
    {
        lElement->SetMappingMode(EkzLayerElement::eByControlPoint);
        lCount = pGeometry.GetControlPointsCount();
    }
    else
        lElement->SetMappingMode(EkzLayerElement::eByPolygonVertex);
    // Indices left from an indexed mode would refer to entries of the old direct array, which is
    // about to be emptied.
    if (lElement->GetReferenceMode() != EkzLayerElement::eDirect)
        lElement->GetIndexArray().Clear();
    lElement->SetReferenceMode(EkzLayerElement::eDirect);
    // Emptying before the resize makes every entry a new one, so no earlier vectors survive at the
    // front of the array.
    lElement->GetDirectArray().Clear();
    lElement->GetDirectArray().Resize(lCount, pClearMode);
}

// Copies the arrays that the source's reference mode uses, then both of its modes, so the target
// reads its data in the same way. The counts come with the arrays and are not compared with the
// target's number of control points.
template <class T>
void CopyVectors(EkzGeometryBase& pGeometry, EkzLayer* pLayer, EkzLayerElement::EType pType, const T* pFrom)
{
    if (!pLayer || !pFrom)
        return;
    T* lElement = TakeOrCreate<T>(pGeometry, pLayer, pType, pFrom->GetName());
    if (!lElement)
        return;
    const EkzLayerElement::EReferenceMode lMode = pFrom->GetReferenceMode();
    if (lMode == EkzLayerElement::eDirect || lMode == EkzLayerElement::eIndexToDirect)
        lElement->GetDirectArray() = pFrom->GetDirectArray();
    if (lMode == EkzLayerElement::eIndex || lMode == EkzLayerElement::eIndexToDirect)
        lElement->GetIndexArray() = pFrom->GetIndexArray();
    lElement->SetMappingMode(pFrom->GetMappingMode());
    lElement->SetReferenceMode(lMode);
}

// Hands out the element's own array rather than a copy, so changes made through the pointer reach
// the element. The output is nulled before the element is tested, which means a caller that
// ignores the false result does not go on with an old pointer.
template <class T> bool DirectOf(const T* pElement, EkzLayerElementArrayTemplate<EkzVector4>** pOut)
{
    if (!pOut)
        return false;
    *pOut = nullptr;
    if (!pElement)
        return false;
    *pOut = &pElement->GetDirectArray();
    return true;
}

template <class T> bool IndexOf(const T* pElement, EkzLayerElementArrayTemplate<int>** pOut)
{
    if (!pOut)
        return false;
    *pOut = nullptr;
    // In direct mode the entries are read by position and no indices are in use, so this is
    // reported like a missing element.
    if (!pElement || pElement->GetReferenceMode() == EkzLayerElement::eDirect)
        return false;
    *pOut = &pElement->GetIndexArray();
    return true;
}
} // namespace

EkzGeometryBase::EkzGeometryBase(EkzManager& pManager, const char* pName) : EkzLayerContainer(pManager, pName)
{
}

EkzGeometryBase::~EkzGeometryBase() {}

EkzClassId EkzGeometryBase::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzGeometryBase::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzGeometryBase>(pManager, pName, pFrom);
}

EkzGeometryBase* EkzGeometryBase::Create(EkzManager* pManager, const char* pName)
{
    return pManager ? static_cast<EkzGeometryBase*>(pManager->CreateNewObjectFromClassId(ClassId, pName))
                    : nullptr;
}

EkzGeometryBase* EkzGeometryBase::Create(EkzObject* pContainer, const char* pName)
{
    if (!pContainer || !pContainer->GetEkzManager())
        return nullptr;
    return static_cast<EkzGeometryBase*>(
        pContainer->GetEkzManager()->CreateNewObjectFromClassId(ClassId, pName, pContainer));
}

void EkzGeometryBase::ConstructProperties(bool pForceSet)
{
    EkzLayerContainer::ConstructProperties(pForceSet);
    // The strings are the names the properties are registered under and do not match the member
    // names exactly: CastShadow is "Casts Shadows", for example. A search by name has to use the
    // string.
    BBoxMin.StaticInit(this, "BBoxMin", EkzDouble3DT, gsZero3, pForceSet);
    BBoxMax.StaticInit(this, "BBoxMax", EkzDouble3DT, gsZero3, pForceSet);
    PrimaryVisibility.StaticInit(this, "Primary Visibility", EkzBoolDT, true, pForceSet);
    CastShadow.StaticInit(this, "Casts Shadows", EkzBoolDT, true, pForceSet);
    ReceiveShadow.StaticInit(this, "Receive Shadows", EkzBoolDT, true, pForceSet);
}

// ---------------------------------------------------------------------------------------------
// Control points.

void EkzGeometryBase::InitControlPoints(int pCount)
{
    // Unlike SetControlPointCount, this drops the old points before sizing the array. A count of
    // zero or less leaves it empty.
    mControlPoints.Clear();
    if (pCount > 0)
        mControlPoints.Resize(pCount);
}

void EkzGeometryBase::SetControlPointCount(int pCount)
{
    if (pCount < 0)
        return;
    // Points below the new count are kept and those above it are dropped; zero removes them all.
    mControlPoints.Resize(pCount);
}

void EkzGeometryBase::SetControlPointAt(const EkzVector4& pCtrlPoint, int pIndex)
{
    // Index + 1 must still be a count.
    if (pIndex < 0 || pIndex == INT_MAX)
        return;
    // An index past the end grows the array to reach it. With 4 points, writing index 9 makes 10,
    // and entries 4 to 8 are not set by this call. If the array cannot grow, the point is dropped
    // without notice.
    if (pIndex >= mControlPoints.GetCount() && !mControlPoints.Resize(pIndex + 1))
        return;
    mControlPoints.SetAt(pIndex, pCtrlPoint);
}

void EkzGeometryBase::SetControlPointAt(const EkzVector4& pCtrlPoint, const EkzVector4& pNormal, int pIndex,
                                        bool pI2DSearch)
{
    // Layer 0 is a condition for the whole call: without it, not even the point is written. With a
    // layer but no normals, the point is set and the normal is ignored.
    EkzLayer* lLayer = GetLayer(0);
    if (!lLayer)
        return;
    SetControlPointAt(pCtrlPoint, pIndex);
    if (lLayer->GetNormals())
        SetControlPointNormalAt(pNormal, pIndex, pI2DSearch);
}

EkzVector4 EkzGeometryBase::GetControlPointAt(int pIndex) const
{
    return pIndex >= 0 && pIndex < mControlPoints.GetCount() ? mControlPoints.GetAt(pIndex) : EkzVector4();
}

// Writes a normal in the way the element's reference mode requires. In direct mode it goes
// straight to entry pIndex; otherwise the value is found in or added to the direct array, and
// entry pIndex of the index array is pointed at it. The normals element must exist already, for
// instance through InitNormals.
bool EkzGeometryBase::SetControlPointNormalAt(const EkzVector4& pNormal, int pIndex, bool pI2DSearch)
{
    EkzLayer* lLayer = GetLayer(0);
    EkzLayerElementNormal* lNormals = lLayer ? lLayer->GetNormals() : nullptr;
    if (!lNormals || pIndex < 0 || pIndex == INT_MAX)
        return false;
    EkzLayerElementArrayTemplate<EkzVector4>& lDirect = lNormals->GetDirectArray();
    if (lNormals->GetReferenceMode() == EkzLayerElement::eDirect)
    {
        if (pIndex >= lDirect.GetCount() && !lDirect.Resize(pIndex + 1))
            return false;
        // The status is cleared so that the value returned tells about this write and not about an
        // earlier failure on the same array.
        lDirect.ClearStatus();
        lDirect.SetAt(pIndex, pNormal);
        return lDirect.GetStatus() == LockAccessStatus::eSuccess;
    }
    int lAt = -1;
    // With A and B in the direct array, setting B at index 5 with the search on stores 1 in index
    // entry 5 and adds nothing. With it off, B is added again as entry 2 and that index is stored.
    // The search runs through the array on each call, so its cost grows with the number of
    // distinct normals.
    if (pI2DSearch)
    {
        for (int i = 0; i < lDirect.GetCount() && lAt < 0; ++i)
        {
            const EkzVector4 lItem = lDirect.GetAt(i);
            // The comparison is of bytes and has no tolerance: the fourth component counts too,
            // and 0.0 and -0.0 are different values.
            if (std::memcmp(&lItem, &pNormal, sizeof(EkzVector4)) == 0)
                lAt = i;
        }
    }
    if (lAt < 0)
        lAt = lDirect.Add(pNormal);
    if (lAt < 0)
        return false;
    EkzLayerElementArrayTemplate<int>& lIndices = lNormals->GetIndexArray();
    // The index array grows on its own, since its length follows pIndex and not the number of
    // distinct normals.
    if (pIndex >= lIndices.GetCount() && !lIndices.Resize(pIndex + 1))
        return false;
    lIndices.ClearStatus();
    lIndices.SetAt(pIndex, lAt);
    return lIndices.GetStatus() == LockAccessStatus::eSuccess;
}

int EkzGeometryBase::GetControlPointsCount() const
{
    return mControlPoints.GetCount();
}

// The pointer leads into the geometry's own array, so writing through it changes the points. Fetch
// it again after any call that resizes them. The status argument is not used.
EkzVector4* EkzGeometryBase::GetControlPoints(EkzStatus*) const
{
    return mControlPoints.GetCount() > 0 ? mControlPoints.GetArray() : nullptr;
}

void EkzGeometryBase::Compact()
{
    mControlPoints.Resize(mControlPoints.GetCount());
}

int EkzGeometryBase::MemoryUsage() const
{
    // Summed in 64 bits at 32 bytes per point: 67,108,864 points alone come to 2,147,483,648
    // bytes, one more than an int can hold. Such totals are returned as INT_MAX. The sizeof is
    // that of this class, so members added by derived classes are not counted.
    EkzInt64 lSize =
        static_cast<EkzInt64>(sizeof(*this)) + 32 * static_cast<EkzInt64>(mControlPoints.GetCount());
    for (int i = 0; i < GetLayerCount(); ++i)
        if (const EkzLayer* lLayer = GetLayer(i))
            lSize += lLayer->MemoryUsage();
    return lSize > INT_MAX ? INT_MAX : static_cast<int>(lSize);
}

// ---------------------------------------------------------------------------------------------
// Normals, tangents and binormals.

void EkzGeometryBase::InitNormals(int pCount, EEkzMemoryClearMode pClearMode)
{
    // Normals set up here go to layer 0, the one layer that SetControlPointNormalAt and GetNormals
    // look at.
    if (GetLayerCount() == 0)
        CreateLayer();
    InitVectors<EkzLayerElementNormal>(*this, GetLayer(0), EkzLayerElement::eNormal, pCount, pClearMode, "");
}

void EkzGeometryBase::InitTangents(int pCount, int pLayerIndex, const char* pName)
{
    EkzLayer* lLayer = GetLayer(pLayerIndex);
    // When pLayerIndex names no layer, one new layer is made and used. Its index is the one
    // CreateLayer returns, which need not be pLayerIndex, so a caller asking for a distant layer
    // cannot count on finding the tangents there.
    if (!lLayer)
        lLayer = GetLayer(CreateLayer());
    InitVectors<EkzLayerElementTangent>(*this, lLayer, EkzLayerElement::eTangent, pCount, eZeroFill, pName);
}

void EkzGeometryBase::InitBinormals(int pCount, int pLayerIndex, const char* pName)
{
    EkzLayer* lLayer = GetLayer(pLayerIndex);
    if (!lLayer)
        lLayer = GetLayer(CreateLayer());
    InitVectors<EkzLayerElementBinormal>(*this, lLayer, EkzLayerElement::eBiNormal, pCount, eZeroFill, pName);
}

void EkzGeometryBase::InitNormals(EkzGeometryBase* pSrc)
{
    const EkzLayer* lFrom = pSrc ? pSrc->GetLayer(0) : nullptr;
    // Tested before any layer is created, so a source without normals leaves this geometry as it
    // was.
    if (!lFrom || !lFrom->GetNormals() || pSrc == this)
        return;
    if (GetLayerCount() == 0)
        CreateLayer();
    CopyVectors<EkzLayerElementNormal>(*this, GetLayer(0), EkzLayerElement::eNormal, lFrom->GetNormals());
}

void EkzGeometryBase::InitTangents(EkzGeometryBase* pSrc, int pLayerIndex)
{
    const EkzLayer* lFrom = pSrc ? pSrc->GetLayer(pLayerIndex) : nullptr;
    if (!lFrom || !lFrom->GetTangents() || pSrc == this)
        return;
    EkzLayer* lLayer = GetLayer(pLayerIndex);
    // The source is read at pLayerIndex, but the copy may land on another index if this geometry
    // lacks that layer and a new one has to be made.
    if (!lLayer)
        lLayer = GetLayer(CreateLayer());
    CopyVectors<EkzLayerElementTangent>(*this, lLayer, EkzLayerElement::eTangent, lFrom->GetTangents());
}

void EkzGeometryBase::InitBinormals(EkzGeometryBase* pSrc, int pLayerIndex)
{
    const EkzLayer* lFrom = pSrc ? pSrc->GetLayer(pLayerIndex) : nullptr;
    if (!lFrom || !lFrom->GetBinormals() || pSrc == this)
        return;
    EkzLayer* lLayer = GetLayer(pLayerIndex);
    if (!lLayer)
        lLayer = GetLayer(CreateLayer());
    CopyVectors<EkzLayerElementBinormal>(*this, lLayer, EkzLayerElement::eBiNormal, lFrom->GetBinormals());
}

bool EkzGeometryBase::GetNormals(EkzLayerElementArrayTemplate<EkzVector4>** pLockableArray) const
{
    const EkzLayer* lLayer = GetLayer(0);
    // A missing layer becomes a null element, so the helper handles both cases alike: it returns
    // false and nulls the output. The conditional keeps the element's pointer type, from which the
    // template argument is deduced.
    return DirectOf(lLayer ? lLayer->GetNormals() : nullptr, pLockableArray);
}

bool EkzGeometryBase::GetNormalsIndices(EkzLayerElementArrayTemplate<int>** pLockableArray) const
{
    const EkzLayer* lLayer = GetLayer(0);
    return IndexOf(lLayer ? lLayer->GetNormals() : nullptr, pLockableArray);
}

bool EkzGeometryBase::GetTangents(EkzLayerElementArrayTemplate<EkzVector4>** pLockableArray,
                                  int pLayerIndex) const
{
    const EkzLayer* lLayer = GetLayer(pLayerIndex);
    return DirectOf(lLayer ? lLayer->GetTangents() : nullptr, pLockableArray);
}

bool EkzGeometryBase::GetTangentsIndices(EkzLayerElementArrayTemplate<int>** pLockableArray,
                                         int pLayerIndex) const
{
    const EkzLayer* lLayer = GetLayer(pLayerIndex);
    return IndexOf(lLayer ? lLayer->GetTangents() : nullptr, pLockableArray);
}

bool EkzGeometryBase::GetBinormals(EkzLayerElementArrayTemplate<EkzVector4>** pLockableArray,
                                   int pLayerIndex) const
{
    const EkzLayer* lLayer = GetLayer(pLayerIndex);
    return DirectOf(lLayer ? lLayer->GetBinormals() : nullptr, pLockableArray);
}

bool EkzGeometryBase::GetBinormalsIndices(EkzLayerElementArrayTemplate<int>** pLockableArray,
                                          int pLayerIndex) const
{
    const EkzLayer* lLayer = GetLayer(pLayerIndex);
    return IndexOf(lLayer ? lLayer->GetBinormals() : nullptr, pLockableArray);
}

// ---------------------------------------------------------------------------------------------
// Element accessors.

EkzLayerElement* EkzGeometryBase::CreateElementOfType(EkzLayerElement::EType pType)
{
    // Gives an element to every layer that lacks one of the type and returns the last one made.
    // With three layers of which only the middle one has normals, the first and third each get
    // some and the third's is returned. A layer is added when none of the existing ones yielded a
    // new element.
    EkzLayerElement* lLast = nullptr;
    for (int i = 0; i < GetLayerCount(); ++i)
    {
        EkzLayer* lLayer = GetLayer(i);
        if (lLayer && !lLayer->GetLayerElementOfType(pType))
            if (EkzLayerElement* lMade = lLayer->CreateLayerElementOfType(pType))
                lLast = lMade;
    }
    if (!lLast)
    {
        EkzLayer* lLayer = GetLayer(CreateLayer());
        if (lLayer)
            lLast = lLayer->CreateLayerElementOfType(pType);
    }
    return lLast;
}

bool EkzGeometryBase::RemoveElementOfType(const EkzLayerElement* pElement, EkzLayerElement::EType pType)
{
    // A null element matches the first layer without one of the type.
    for (int i = 0; i < GetLayerCount(); ++i)
    {
        EkzLayer* lLayer = GetLayer(i);
        if (lLayer && lLayer->GetLayerElementOfType(pType) == pElement)
        {
            // This empties the layer's slot; no call here destroys the element. The search ends at
            // the first match, so the same element in a later layer stays there.
            lLayer->SetLayerElementOfType(nullptr, pType);
            return true;
        }
    }
    return false;
}

EkzLayerElement* EkzGeometryBase::GetElementOfType(int pIndex, EkzLayerElement::EType pType) const
{
    // This lookup and GetElementOfTypeCount both rely on the container's overloads that take a
    // type, so index and count refer to the same numbering. The cast is there to reach the
    // non-const overload from a const method.
    EkzLayer* lLayer = const_cast<EkzGeometryBase*>(this)->GetLayer(pIndex, pType);
    return lLayer ? lLayer->GetLayerElementOfType(pType) : nullptr;
}

int EkzGeometryBase::GetElementOfTypeCount(EkzLayerElement::EType pType) const
{
    return GetLayerCount(pType);
}

// Each row produces create, remove, two getters and a count for one kind of element; the Normal
// row, for example, ends with GetElementNormalCount. The casts are unchecked, so the class in a
// row must be the one that layers hold for its type.
#define EKZ_GEOMETRY_ELEMENT_FAMILY(X, Class, Type)                                                          \
    Class* EkzGeometryBase::CreateElement##X()                                                               \
    {                                                                                                        \
        return static_cast<Class*>(CreateElementOfType(EkzLayerElement::Type));                              \
    }                                                                                                        \
    bool EkzGeometryBase::RemoveElement##X(Class* pElement)                                                  \
    {                                                                                                        \
        return RemoveElementOfType(pElement, EkzLayerElement::Type);                                         \
    }                                                                                                        \
    Class* EkzGeometryBase::GetElement##X(int pIndex)                                                        \
    {                                                                                                        \
        return static_cast<Class*>(GetElementOfType(pIndex, EkzLayerElement::Type));                         \
    }                                                                                                        \
    const Class* EkzGeometryBase::GetElement##X(int pIndex) const                                            \
    {                                                                                                        \
        return static_cast<const Class*>(GetElementOfType(pIndex, EkzLayerElement::Type));                   \
    }                                                                                                        \
    int EkzGeometryBase::GetElement##X##Count() const                                                        \
    {                                                                                                        \
        return GetElementOfTypeCount(EkzLayerElement::Type);                                                 \
    }

// The two crease rows share a class and differ only in their type, which is what keeps vertex and
// edge creases in separate slots. UV sets are not listed because a layer can hold one for each
// texture channel, which needs the walks below.
EKZ_GEOMETRY_ELEMENT_FAMILY(Normal, EkzLayerElementNormal, eNormal)
EKZ_GEOMETRY_ELEMENT_FAMILY(Binormal, EkzLayerElementBinormal, eBiNormal)
EKZ_GEOMETRY_ELEMENT_FAMILY(Tangent, EkzLayerElementTangent, eTangent)
EKZ_GEOMETRY_ELEMENT_FAMILY(Material, EkzLayerElementMaterial, eMaterial)
EKZ_GEOMETRY_ELEMENT_FAMILY(PolygonGroup, EkzLayerElementPolygonGroup, ePolygonGroup)
EKZ_GEOMETRY_ELEMENT_FAMILY(VertexColor, EkzLayerElementVertexColor, eVertexColor)
EKZ_GEOMETRY_ELEMENT_FAMILY(Smoothing, EkzLayerElementSmoothing, eSmoothing)
EKZ_GEOMETRY_ELEMENT_FAMILY(VertexCrease, EkzLayerElementCrease, eVertexCrease)
EKZ_GEOMETRY_ELEMENT_FAMILY(EdgeCrease, EkzLayerElementCrease, eEdgeCrease)
EKZ_GEOMETRY_ELEMENT_FAMILY(Hole, EkzLayerElementHole, eHole)
EKZ_GEOMETRY_ELEMENT_FAMILY(UserData, EkzLayerElementUserData, eUserData)
EKZ_GEOMETRY_ELEMENT_FAMILY(Visibility, EkzLayerElementVisibility, eVisibility)

#undef EKZ_GEOMETRY_ELEMENT_FAMILY

// UV elements, layer by layer and within a layer channel by channel.
EkzLayerElementUV* EkzGeometryBase::CreateElementUV(const char* pUVSetName,
                                                    EkzLayerElement::EType pTypeIdentifier)
{
    // The UV walks run through the types from eTextureDiffuse to eTextureDisplacementVector as
    // consecutive numbers. A set of a type outside that range could not be found by them again.
    if (pTypeIdentifier < EkzLayerElement::eTextureDiffuse ||
        pTypeIdentifier > EkzLayerElement::eTextureDisplacementVector)
        return nullptr;
    const char* lName = pUVSetName ? pUVSetName : "";
    // Names must stay unique across all layers and channels, because the lookup by name stops at
    // the first match.
    if (GetElementUV(lName))
        return nullptr;
    EkzLayerElement* lLast = nullptr;
    for (int i = 0; i < GetLayerCount(); ++i)
    {
        EkzLayer* lLayer = GetLayer(i);
        if (lLayer && !lLayer->GetUVs(pTypeIdentifier))
            if (EkzLayerElement* lMade = lLayer->CreateLayerElementOfType(pTypeIdentifier, true))
                lLast = lMade;
    }
    if (!lLast)
    {
        EkzLayer* lLayer = GetLayer(CreateLayer());
        if (lLayer)
            lLast = lLayer->CreateLayerElementOfType(pTypeIdentifier, true);
    }
    // When several layers received a new set, the name goes to the last one, which is also the one
    // returned.
    if (lLast)
        lLast->SetName(lName);
    return static_cast<EkzLayerElementUV*>(lLast);
}

bool EkzGeometryBase::RemoveElementUV(EkzLayerElementUV* pElementUV)
{
    // A null must be refused here: an empty channel also reads as null, so it would match the
    // first empty channel and be reported as removed.
    if (!pElementUV)
        return false;
    for (int i = 0; i < GetLayerCount(); ++i)
    {
        EkzLayer* lLayer = GetLayer(i);
        for (int lType = EkzLayerElement::eTextureDiffuse;
             lLayer && lType <= EkzLayerElement::eTextureDisplacementVector; ++lType)
        {
            const EkzLayerElement::EType lChannel = static_cast<EkzLayerElement::EType>(lType);
            if (lLayer->GetUVs(lChannel) == pElementUV)
            {
                lLayer->SetUVs(nullptr, lChannel);
                return true;
            }
        }
    }
    return false;
}

const EkzLayerElementUV* EkzGeometryBase::GetElementUV(int pIndex,
                                                       EkzLayerElement::EType pTypeIdentifier) const
{
    if (pIndex < 0)
        return nullptr;
    // Counts the sets found, not layers or channels. If layer 0 has a diffuse set and one other
    // and layer 1 has a diffuse set, index 2 with eUnknown gives the set of layer 1, and so does
    // index 1 with eTextureDiffuse.
    int lFound = 0;
    for (int i = 0; i < GetLayerCount(); ++i)
    {
        const EkzLayer* lLayer = GetLayer(i);
        for (int lType = EkzLayerElement::eTextureDiffuse;
             lLayer && lType <= EkzLayerElement::eTextureDisplacementVector; ++lType)
        {
            if (pTypeIdentifier != EkzLayerElement::eUnknown && lType != pTypeIdentifier)
                continue;
            const EkzLayerElementUV* lUVs = lLayer->GetUVs(static_cast<EkzLayerElement::EType>(lType));
            // The counter moves only when the channel holds a set, because the null test comes
            // first and cuts the expression short.
            if (lUVs && lFound++ == pIndex)
                return lUVs;
        }
    }
    return nullptr;
}

EkzLayerElementUV* EkzGeometryBase::GetElementUV(int pIndex, EkzLayerElement::EType pTypeIdentifier)
{
    // The cast to const selects the other overload; without it the method would call itself
    // without end.
    return const_cast<EkzLayerElementUV*>(
        static_cast<const EkzGeometryBase*>(this)->GetElementUV(pIndex, pTypeIdentifier));
}

// Applies the same walk and type filter as the lookup by index, so 0 to count-1 are the valid
// indices for the same type. A change to one has to be made in the other.
int EkzGeometryBase::GetElementUVCount(EkzLayerElement::EType pTypeIdentifier) const
{
    int lCount = 0;
    for (int i = 0; i < GetLayerCount(); ++i)
    {
        const EkzLayer* lLayer = GetLayer(i);
        for (int lType = EkzLayerElement::eTextureDiffuse;
             lLayer && lType <= EkzLayerElement::eTextureDisplacementVector; ++lType)
            if ((pTypeIdentifier == EkzLayerElement::eUnknown || lType == pTypeIdentifier) &&
                lLayer->GetUVs(static_cast<EkzLayerElement::EType>(lType)))
                ++lCount;
    }
    return lCount;
}

const EkzLayerElementUV* EkzGeometryBase::GetElementUV(const char* pUVSetName) const
{
    if (!pUVSetName)
        return nullptr;
    for (int i = 0; i < GetLayerCount(); ++i)
    {
        const EkzLayer* lLayer = GetLayer(i);
        for (int lType = EkzLayerElement::eTextureDiffuse;
             lLayer && lType <= EkzLayerElement::eTextureDisplacementVector; ++lType)
        {
            const EkzLayerElementUV* lUVs = lLayer->GetUVs(static_cast<EkzLayerElement::EType>(lType));
            // The comparison is case-sensitive, and the first match in layer order and then
            // channel order is returned.
            if (lUVs && std::strcmp(lUVs->GetName(), pUVSetName) == 0)
                return lUVs;
        }
    }
    return nullptr;
}

EkzLayerElementUV* EkzGeometryBase::GetElementUV(const char* pUVSetName)
{
    return const_cast<EkzLayerElementUV*>(
        static_cast<const EkzGeometryBase*>(this)->GetElementUV(pUVSetName));
}

void EkzGeometryBase::GetUVSetNames(EkzStringList& pUVSetNameList) const
{
    // The list is emptied first, then names are added in the order in which GetElementUV numbers
    // the sets for eUnknown. Equal names are not filtered out.
    pUVSetNameList.Clear();
    for (int i = 0; i < GetLayerCount(); ++i)
    {
        const EkzLayer* lLayer = GetLayer(i);
        for (int lType = EkzLayerElement::eTextureDiffuse;
             lLayer && lType <= EkzLayerElement::eTextureDisplacementVector; ++lType)
            if (const EkzLayerElementUV* lUVs = lLayer->GetUVs(static_cast<EkzLayerElement::EType>(lType)))
                pUVSetNameList.Add(lUVs->GetName(), 0);
    }
}

// ---------------------------------------------------------------------------------------------
// Bounding box and object operations.

void EkzGeometryBase::ComputeBBox()
{
    // Without loaded content the point array says nothing about the shape, so the box keeps its
    // present values.
    if (!ContentIsLoaded())
        return;
    EkzDouble3 lMin(0.0, 0.0, 0.0);
    EkzDouble3 lMax(0.0, 0.0, 0.0);
    const int lCount = mControlPoints.GetCount();
    if (lCount > 0)
    {
        // Starting from the opposite extremes lets the first point replace all six values;
        // -DBL_MAX is needed because DBL_MIN is a tiny positive number. Points (1, 5, 0) and (-2,
        // 3, 4) give a minimum of (-2, 3, 0) and a maximum of (1, 5, 4). With no points, both
        // corners stay at zero.
        lMin = EkzDouble3(DBL_MAX, DBL_MAX, DBL_MAX);
        lMax = EkzDouble3(-DBL_MAX, -DBL_MAX, -DBL_MAX);
        const EkzVector4* lPoints = mControlPoints.GetArray();
        for (int i = 0; i < lCount; ++i)
            for (int c = 0; c < 3; ++c)
            {
                // The two tests are independent because a first or single point has to set both
                // minimum and maximum. A NaN coordinate fails both and is passed over. The fourth
                // component takes no part.
                if (lPoints[i][c] < lMin[c])
                    lMin[c] = lPoints[i][c];
                if (lPoints[i][c] > lMax[c])
                    lMax[c] = lPoints[i][c];
            }
    }
    BBoxMin.Set(lMin);
    BBoxMax.Set(lMax);
}

EkzObject& EkzGeometryBase::Copy(const EkzObject& pObject)
{
    // The check has to come before the cast below, which assumes that the other object is a
    // geometry of this class.
    if (!Copyable(pObject))
        return *this;
    EkzLayerContainer::Copy(pObject);
    mControlPoints = static_cast<const EkzGeometryBase&>(pObject).mControlPoints;
    return *this;
}

void EkzGeometryBase::ContentClear()
{
    // Points and layers go, but the bounding box and shadow properties keep their values.
    mControlPoints.Clear();
    ClearLayers();
}

bool EkzGeometryBase::ContentWriteTo(EkzStream& pStream) const
{
    // The layout is a 4-byte point count, 32 bytes per point, a 4-byte layer count and then each
    // layer's own content. Eight points take 4 + 256 + 4 = 264 bytes before the first layer.
    // Points are written as they lie in memory, so byte order and layout are those of the machine.
    const EkzInt32 lCount = mControlPoints.GetCount();
    if (pStream.Write(&lCount, 4) != 4)
        return false;
    if (lCount > 0)
    {
        const EkzUInt64 lBytes = 32 * static_cast<EkzUInt64>(lCount);
        if (pStream.Write(mControlPoints.GetArray(), lBytes) != lBytes)
            return false;
    }
    const EkzInt32 lLayers = GetLayerCount();
    if (pStream.Write(&lLayers, 4) != 4)
        return false;
    for (int i = 0; i < lLayers; ++i)
    {
        const EkzLayer* lLayer = GetLayer(i);
        // The layer count is already in the stream by now, so a missing layer cannot be left out:
        // the reader would look for its content.
        if (!lLayer || !lLayer->ContentWriteTo(pStream))
            return false;
    }
    return true;
}

bool EkzGeometryBase::ContentReadFrom(const EkzStream& pStream)
{
    // Reads what ContentWriteTo wrote, in the same order. On failure it returns at once and undoes
    // nothing, so points or layers read so far stay in the geometry.
    EkzInt32 lCount = 0;
    if (pStream.Read(&lCount, 4) != 4)
        return false;
    // A count the stream cannot hold is refused before anything is allocated for it.
    if (lCount > 0 && !EkzLayerElement::ContentHolds(pStream, 32 * static_cast<EkzUInt64>(lCount)))
        return false;
    // A count of zero is resized too, so that points held before the read do not remain.
    if (lCount >= 0 && !mControlPoints.Resize(lCount))
        return false;
    if (lCount > 0)
    {
        // Widened before multiplying, since 32 times the count passes the 32-bit signed range from
        // 67,108,864 points on.
        const EkzUInt64 lBytes = 32 * static_cast<EkzUInt64>(lCount);
        if (pStream.Read(mControlPoints.GetArray(), lBytes) != lBytes)
            return false;
    }
    EkzInt32 lLayers = 0;
    if (pStream.Read(&lLayers, 4) != 4)
        return false;
    for (int i = 0; i < lLayers; ++i)
    {
        // Layers that exist already are read into, and new ones are made just for the missing
        // indices. Layers beyond the stored count are left alone, so a caller wanting the stored
        // content alone should call ContentClear first.
        EkzLayer* lLayer = GetLayer(i);
        if (!lLayer)
            lLayer = GetLayer(CreateLayer());
        if (!lLayer)
            continue;
        if (!lLayer->ContentReadFrom(pStream))
            return false;
    }
    return true;
}
