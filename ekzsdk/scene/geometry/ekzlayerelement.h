#ifndef EKZSDK_SCENE_GEOMETRY_EKZLAYERELEMENT_H
#define EKZSDK_SCENE_GEOMETRY_EKZLAYERELEMENT_H

#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/arch/ekztypes.h"
#include "ekzsdk/core/base/ekzstring.h"
#include "ekzsdk/core/ekzdatatypes.h"
#include "ekzsdk/core/ekzpropertytypes.h"
#include "ekzsdk/core/math/ekzvector2.h"
#include "ekzsdk/core/math/ekzvector4.h"
#include "ekzsdk/scene/geometry/ekzlayerelementarray.h"

#include <cstddef>

class EkzLayerContainer;
class EkzStream;
class EkzSurfaceMaterial;
class EkzTexture;

// One kind of per-component data of a geometry: what an entry stands for (mapping), how it
// reaches its value (reference), and the arrays that hold the values. Elements are plain
// records owned by the layer container they were created for, not scene objects; they are
// made by their class's Create and given back with Destroy.
class EkzLayerElement
{
public:
    // One made with new is destroyed by the layer that holds it.
    EKZ_HOOK_ALLOCATED_CLASS

    enum EType
    {
        eUnknown = 0,
        eNormal = 1,
        eBiNormal = 2,
        eTangent = 3,
        eMaterial = 4,
        ePolygonGroup = 5,
        eUV = 6,
        eVertexColor = 7,
        eSmoothing = 8,
        eVertexCrease = 9,
        eEdgeCrease = 10,
        eHole = 11,
        eUserData = 12,
        eVisibility = 13,
        eTextureDiffuse = 14,
        eTextureDiffuseFactor = 15,
        eTextureEmissive = 16,
        eTextureEmissiveFactor = 17,
        eTextureAmbient = 18,
        eTextureAmbientFactor = 19,
        eTextureSpecular = 20,
        eTextureSpecularFactor = 21,
        eTextureShininess = 22,
        eTextureNormalMap = 23,
        eTextureBump = 24,
        eTextureTransparency = 25,
        eTextureTransparencyFactor = 26,
        eTextureReflection = 27,
        eTextureReflectionFactor = 28,
        eTextureDisplacement = 29,
        eTextureDisplacementVector = 30,
        eTypeCount = 31
    };

    static constexpr int sTypeNonTextureStartIndex = 1;
    static constexpr int sTypeNonTextureEndIndex = 13;
    static constexpr int sTypeNonTextureCount = 13;
    static constexpr int sTypeTextureStartIndex = 14;
    static constexpr int sTypeTextureEndIndex = 30;
    static constexpr int sTypeTextureCount = 17;

    // Indexed by type - 1.
    static const char* const sNonTextureNames[sTypeNonTextureCount];
    // Indexed by type - 14.
    static const char* const sTextureNames[sTypeTextureCount];
    static const char* const sTextureUVNames[sTypeTextureCount];
    static const char* const sTextureChannelNames[sTypeTextureCount];
    // The material channel data types themselves, valid once the first manager made them.
    static const EkzDataType* const sTextureDataTypes[sTypeTextureCount];

    // Held as an int: a value off the list stays what it is, for the scene check to report.
    enum EMappingMode : int
    {
        eNone = 0,
        eByControlPoint = 1,
        eByPolygonVertex = 2,
        eByPolygon = 3,
        eByEdge = 4,
        eAllSame = 5
    };

    enum EReferenceMode : int
    {
        eDirect = 0,
        eIndex = 1,
        eIndexToDirect = 2
    };

    void SetMappingMode(EMappingMode pMappingMode) { mMappingMode = pMappingMode; }
    EMappingMode GetMappingMode() const { return mMappingMode; }
    void SetReferenceMode(EReferenceMode pReferenceMode) { mReferenceMode = pReferenceMode; }
    EReferenceMode GetReferenceMode() const { return mReferenceMode; }

    // A null name sets the empty one.
    void SetName(const char* pName);
    const char* GetName() const { return mName.Buffer(); }

    // The kind's layer-element data type, or for a texture element stored through the layer's
    // texture setter the channel's material data type; EkzLayerElementUndefinedDT when unset.
    const EkzDataType& GetDataType() const;
    // Points the element at a data type of static lifetime; null unsets it.
    void SetDataType(const EkzDataType* pDataType) { mDataType = pDataType; }

    EkzLayerContainer* GetOwner() const { return mOwner; }

    // The number of layer slots that hold the element through EkzLayer::SetTextures.
    int GetRefCount() const { return mRefCount; }
    int IncRefCount() { return ++mRefCount; }

    // Names, mapping modes and reference modes equal.
    bool operator==(const EkzLayerElement& pOther) const;
    bool operator!=(const EkzLayerElement& pOther) const { return !(*this == pOther); }

    // Leaves the owner's list, then gives up one holder; the element is freed once no holder
    // is left, so it must not be used after this call unless another holder keeps it.
    void Destroy();

    // Consumes the record that an element of direct items of pDirectItemSize bytes wrote,
    // without an element to take it: the layer's user-data entry when it holds none. False
    // when the record is short or larger than the stream.
    static bool ContentSkip(const EkzStream& pStream, size_t pDirectItemSize);
    // False when the stream is known to hold fewer than pSize more bytes, or cannot be put back
    // where it stands; the other content records check their counts with it before allocating.
    static bool ContentHolds(const EkzStream& pStream, EkzUInt64 pSize);

    // Forgets the pointer items that content records wrote in this process; records written
    // before can no longer be read back. For the end of the process or of a test.
    static void ReleaseContentPointers();

    // Virtual operations, in their table order; derived classes append theirs after the last.
    virtual bool Clear();
    virtual ~EkzLayerElement();
    // Leaves the current owner's element list and joins the new owner's.
    virtual void SetOwner(EkzLayerContainer* pOwner, int pInstance = 0);
    virtual int MemorySize() const;
    virtual bool ContentWriteTo(EkzStream& pStream) const;
    virtual bool ContentReadFrom(const EkzStream& pStream);

protected:
    EkzLayerElement();

    EMappingMode mMappingMode;
    EReferenceMode mReferenceMode;
    EkzString mName;
    const EkzDataType* mDataType;
    EkzLayerContainer* mOwner;
    int mRefCount;

private:
    EkzLayerElement(const EkzLayerElement&) = delete;
    EkzLayerElement& operator=(const EkzLayerElement&) = delete;
};

// The element of one value type: a direct array of values and an index array of ints, both
// owned by the element and made by AllocateArrays (which every Create runs).
template <class T> class EkzLayerElementTemplate : public EkzLayerElement
{
public:
    // Made on first use when AllocateArrays has not run yet.
    EkzLayerElementArrayTemplate<T>& GetDirectArray() const;
    EkzLayerElementArrayTemplate<int>& GetIndexArray() const;

    // Empties both arrays; modes and name are kept.
    bool Clear() override;
    int MemorySize() const override;

    // Takes the direct items when other's reference mode uses them, the index items when it
    // uses those, then other's mapping and reference modes; the name is kept.
    EkzLayerElementTemplate& operator=(const EkzLayerElementTemplate& pOther);
    // The arrays other's reference mode uses are equal, and so are the element parts.
    bool operator==(const EkzLayerElementTemplate& pOther) const;
    bool operator!=(const EkzLayerElementTemplate& pOther) const { return !(*this == pOther); }

    // By-polygon to by-polygon-vertex on a mesh; see RemapIndexArrayTo.
    int RemapIndexTo(EMappingMode pNewMapping);

    ~EkzLayerElementTemplate() override;
    bool ContentWriteTo(EkzStream& pStream) const override;
    bool ContentReadFrom(const EkzStream& pStream) override;

    // Appended: the direct array of the element's value type and the int index array.
    virtual void AllocateArrays();

protected:
    EkzLayerElementTemplate();

    // Destroys both arrays; null afterwards.
    void FreeArrays();

    mutable EkzLayerElementArrayTemplate<T>* mDirectArray;
    mutable EkzLayerElementArrayTemplate<int>* mIndexArray;
};

// Repeats each polygon's index item for every vertex of the polygon: 1 when remapped or
// nothing to do, -1 for a direct element or an unsupported pair of modes, 0 for a missing
// argument or an owner that is not a mesh.
int RemapIndexArrayTo(EkzLayerElement* pElement, EkzLayerElement::EMappingMode pNewMapping,
                      EkzLayerElementArrayTemplate<int>* pIndexArray);

class EkzLayerElementNormal : public EkzLayerElementTemplate<EkzVector4>
{
public:
    static EkzLayerElementNormal* Create(EkzLayerContainer* pOwner, const char* pName);
    EkzLayerElementNormal();
};

class EkzLayerElementBinormal : public EkzLayerElementTemplate<EkzVector4>
{
public:
    static EkzLayerElementBinormal* Create(EkzLayerContainer* pOwner, const char* pName);
    EkzLayerElementBinormal();
};

class EkzLayerElementTangent : public EkzLayerElementTemplate<EkzVector4>
{
public:
    static EkzLayerElementTangent* Create(EkzLayerContainer* pOwner, const char* pName);
    EkzLayerElementTangent();
};

// Its direct array is a view of the materials connected to the node that instances the owner.
class EkzLayerElementMaterial : public EkzLayerElementTemplate<EkzSurfaceMaterial*>
{
public:
    // Loads the node's materials into an empty view when locked, and writes the view back
    // into the node's material list each time its write lock is released.
    class LayerElementArrayProxy : public EkzLayerElementArrayTemplate<EkzSurfaceMaterial*>
    {
    public:
        explicit LayerElementArrayProxy(EEkzType pType);
        // The view follows the pInstance-th node that uses pContainer; null follows none.
        void SetContainer(EkzLayerContainer* pContainer, int pInstance = 0);

    private:
        LayerElementArrayProxy(const LayerElementArrayProxy&) = delete;
        LayerElementArrayProxy& operator=(const LayerElementArrayProxy&) = delete;
    };

    static EkzLayerElementMaterial* Create(EkzLayerContainer* pOwner, const char* pName);
    EkzLayerElementMaterial();

    void AllocateArrays() override;
    // The view follows the owner's pInstance-th node.
    void SetOwner(EkzLayerContainer* pOwner, int pInstance = 0) override;
    // Appended.
    virtual void SetInstance(int pInstance);

private:
    // Kept so that arrays made again follow the same node.
    int mInstance;
};

class EkzLayerElementPolygonGroup : public EkzLayerElementTemplate<int>
{
public:
    static EkzLayerElementPolygonGroup* Create(EkzLayerContainer* pOwner, const char* pName);
    EkzLayerElementPolygonGroup();
};

class EkzLayerElementUV : public EkzLayerElementTemplate<EkzVector2>
{
public:
    static EkzLayerElementUV* Create(EkzLayerContainer* pOwner, const char* pName);
    EkzLayerElementUV();
};

class EkzLayerElementVertexColor : public EkzLayerElementTemplate<EkzColor>
{
public:
    static EkzLayerElementVertexColor* Create(EkzLayerContainer* pOwner, const char* pName);
    EkzLayerElementVertexColor();
};

// Always direct: the reference-mode setter is hidden and ignores its argument.
class EkzLayerElementSmoothing : public EkzLayerElementTemplate<int>
{
public:
    static EkzLayerElementSmoothing* Create(EkzLayerContainer* pOwner, const char* pName);
    EkzLayerElementSmoothing();
    void SetReferenceMode(EReferenceMode) {}
};

// Vertex and edge creases; always direct like smoothing.
class EkzLayerElementCrease : public EkzLayerElementTemplate<double>
{
public:
    static EkzLayerElementCrease* Create(EkzLayerContainer* pOwner, const char* pName);
    EkzLayerElementCrease();
    void SetReferenceMode(EReferenceMode) {}
};

class EkzLayerElementHole : public EkzLayerElementTemplate<bool>
{
public:
    static EkzLayerElementHole* Create(EkzLayerContainer* pOwner, const char* pName);
    EkzLayerElementHole();
};

class EkzLayerElementVisibility : public EkzLayerElementTemplate<bool>
{
public:
    static EkzLayerElementVisibility* Create(EkzLayerContainer* pOwner, const char* pName);
    EkzLayerElementVisibility();
};

class EkzLayerElementTexture : public EkzLayerElementTemplate<EkzTexture*>
{
public:
    enum EBlendMode
    {
        eTranslucent = 0,
        eAdd = 1,
        eModulate = 2,
        eModulate2 = 3,
        eOver = 4,
        eNormal = 5,
        eDissolve = 6,
        eDarken = 7,
        eColorBurn = 8,
        eLinearBurn = 9,
        eDarkerColor = 10,
        eLighten = 11,
        eScreen = 12,
        eColorDodge = 13,
        eLinearDodge = 14,
        eLighterColor = 15,
        eSoftLight = 16,
        eHardLight = 17,
        eVividLight = 18,
        eLinearLight = 19,
        ePinLight = 20,
        eHardMix = 21,
        eDifference = 22,
        eExclusion = 23,
        eSubtract = 24,
        eDivide = 25,
        eHue = 26,
        eSaturation = 27,
        eColor = 28,
        eLuminosity = 29,
        eOverlay = 30,
        eBlendModeCount = 31
    };

    static EkzLayerElementTexture* Create(EkzLayerContainer* pOwner, const char* pName);
    EkzLayerElementTexture();

    void SetBlendMode(EBlendMode pBlendMode) { mBlendMode = pBlendMode; }
    EBlendMode GetBlendMode() const { return mBlendMode; }
    // Kept within 0 to 1.
    void SetAlpha(double pAlpha);
    double GetAlpha() const { return mAlpha; }

    int MemorySize() const override;

private:
    EBlendMode mBlendMode;
    double mAlpha;
};

#endif
