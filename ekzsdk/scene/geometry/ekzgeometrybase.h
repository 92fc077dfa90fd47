/*
 * Declares the common base of geometries on top of the layer container: it adds a private array of
 * control points, a few render and bounding box properties, and typed access to layer elements.
 * The point methods are virtual, so derived classes can supply points their own way, and code
 * elsewhere goes through them and not through the array. The per-type element accessors are
 * stamped out by a local macro, with private helpers beside them that take the element type as an
 * argument. UV elements are declared by hand because they also need a set name and a texture type.
 */
#ifndef EKZSDK_SCENE_GEOMETRY_EKZGEOMETRYBASE_H
#define EKZSDK_SCENE_GEOMETRY_EKZGEOMETRYBASE_H

#include "ekzsdk/core/arch/ekzalloc.h"
#include "ekzsdk/core/base/ekzarray.h"
#include "ekzsdk/core/math/ekzvector4.h"
#include "ekzsdk/core/ekzproperty.h"
#include "ekzsdk/scene/geometry/ekzlayercontainer.h"
#include "ekzsdk/scene/geometry/ekzlayerelementuserdata.h"

// Forward declarations are enough here because this header uses both classes only by pointer or
// reference; a caller that creates one must include its header.
class EkzStatus;
class EkzStringList;

// Declares five methods for one element type, with X pasted into the names: X = Normal gives
// GetElementNormal and GetElementNormalCount. Class is a separate argument because two families
// can share one class. The macro is undefined at the end of the header so that it does not reach
// includers.
#define EKZ_GEOMETRY_ELEMENT_FAMILY(X, Class)                                                                \
    Class* CreateElement##X();                                                                               \
    bool RemoveElement##X(Class* pElement);                                                                  \
    Class* GetElement##X(int pIndex = 0);                                                                    \
    const Class* GetElement##X(int pIndex = 0) const;                                                        \
    int GetElement##X##Count() const;

// The base of every geometry: control points, render flags, the bounding box and the
// accessors of the layer elements across the layers.
class EkzGeometryBase : public EkzLayerContainer
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);
    static EkzGeometryBase* Create(EkzManager* pManager, const char* pName);
    static EkzGeometryBase* Create(EkzObject* pContainer, const char* pName);

    EkzPropertyT<bool> PrimaryVisibility;
    EkzPropertyT<bool> CastShadow;
    EkzPropertyT<bool> ReceiveShadow;
    // The box is stored state. A write through the pointer from GetControlPoints is a plain memory
    // store and cannot refresh these two values.
    EkzPropertyT<EkzDouble3> BBoxMin;
    EkzPropertyT<EkzDouble3> BBoxMax;

    EkzObject& Copy(const EkzObject& pObject) override;
    bool ContentWriteTo(EkzStream& pStream) const override;
    bool ContentReadFrom(const EkzStream& pStream) override;
    void Compact() override;
    void ContentClear() override;

    virtual void InitControlPoints(int pCount);
    // Stored only when there is a layer 0; the normal too when it has normals.
    virtual void SetControlPointAt(const EkzVector4& pCtrlPoint, const EkzVector4& pNormal, int pIndex,
                                   bool pI2DSearch = false);
    virtual void SetControlPointAt(const EkzVector4& pCtrlPoint, int pIndex);
    virtual EkzVector4 GetControlPointAt(int pIndex) const;
    virtual bool SetControlPointNormalAt(const EkzVector4& pNormal, int pIndex, bool pI2DSearch = false);
    virtual int GetControlPointsCount() const;
    // Const, yet it hands out a writable pointer, so points can be edited in place through a const
    // geometry. Bound loops by GetControlPointsCount and test for null first, as
    // EkzGeometry::ApplyPivot does.
    virtual EkzVector4* GetControlPoints(EkzStatus* pStatus = nullptr) const;
    virtual void SetControlPointCount(int pCount);
    virtual int MemoryUsage() const;

    // A literal 0 or no argument selects this count overload; only a pointer selects the one that
    // takes a source geometry.
    void InitNormals(int pCount = 0, EEkzMemoryClearMode pClearMode = eZeroFill);
    void InitNormals(EkzGeometryBase* pSrc);
    // Tangents and binormals take a layer index, 0 by default, whereas the normal methods have no
    // such parameter.
    void InitTangents(int pCount = 0, int pLayerIndex = 0, const char* pName = "");
    void InitTangents(EkzGeometryBase* pSrc, int pLayerIndex = 0);
    void InitBinormals(int pCount = 0, int pLayerIndex = 0, const char* pName = "");
    void InitBinormals(EkzGeometryBase* pSrc, int pLayerIndex = 0);
    // The result comes back through a pointer to a pointer: the caller receives the address of an
    // array object, not a copy of the values.
    bool GetNormals(EkzLayerElementArrayTemplate<EkzVector4>** pLockableArray) const;
    bool GetNormalsIndices(EkzLayerElementArrayTemplate<int>** pLockableArray) const;
    bool GetTangents(EkzLayerElementArrayTemplate<EkzVector4>** pLockableArray, int pLayerIndex = 0) const;
    bool GetTangentsIndices(EkzLayerElementArrayTemplate<int>** pLockableArray, int pLayerIndex = 0) const;
    bool GetBinormals(EkzLayerElementArrayTemplate<EkzVector4>** pLockableArray, int pLayerIndex = 0) const;
    bool GetBinormalsIndices(EkzLayerElementArrayTemplate<int>** pLockableArray, int pLayerIndex = 0) const;

    // VertexCrease and EdgeCrease share one class, so the compiler accepts either kind of pointer
    // in both Remove methods; the class alone does not tell the two apart.
    EKZ_GEOMETRY_ELEMENT_FAMILY(Normal, EkzLayerElementNormal)
    EKZ_GEOMETRY_ELEMENT_FAMILY(Binormal, EkzLayerElementBinormal)
    EKZ_GEOMETRY_ELEMENT_FAMILY(Tangent, EkzLayerElementTangent)
    EKZ_GEOMETRY_ELEMENT_FAMILY(Material, EkzLayerElementMaterial)
    EKZ_GEOMETRY_ELEMENT_FAMILY(PolygonGroup, EkzLayerElementPolygonGroup)
    EKZ_GEOMETRY_ELEMENT_FAMILY(VertexColor, EkzLayerElementVertexColor)
    EKZ_GEOMETRY_ELEMENT_FAMILY(Smoothing, EkzLayerElementSmoothing)
    EKZ_GEOMETRY_ELEMENT_FAMILY(VertexCrease, EkzLayerElementCrease)
    EKZ_GEOMETRY_ELEMENT_FAMILY(EdgeCrease, EkzLayerElementCrease)
    EKZ_GEOMETRY_ELEMENT_FAMILY(Hole, EkzLayerElementHole)
    EKZ_GEOMETRY_ELEMENT_FAMILY(UserData, EkzLayerElementUserData)
    EKZ_GEOMETRY_ELEMENT_FAMILY(Visibility, EkzLayerElementVisibility)

    EkzLayerElementUV*
    CreateElementUV(const char* pUVSetName,
                    EkzLayerElement::EType pTypeIdentifier = EkzLayerElement::eTextureDiffuse);
    bool RemoveElementUV(EkzLayerElementUV* pElementUV);
    // The literal 0 selects this index overload, while nullptr selects the one that takes a set
    // name.
    EkzLayerElementUV* GetElementUV(int pIndex = 0,
                                    EkzLayerElement::EType pTypeIdentifier = EkzLayerElement::eUnknown);
    const EkzLayerElementUV*
    GetElementUV(int pIndex = 0, EkzLayerElement::EType pTypeIdentifier = EkzLayerElement::eUnknown) const;
    int GetElementUVCount(EkzLayerElement::EType pTypeIdentifier = EkzLayerElement::eUnknown) const;
    EkzLayerElementUV* GetElementUV(const char* pUVSetName);
    const EkzLayerElementUV* GetElementUV(const char* pUVSetName) const;
    void GetUVSetNames(EkzStringList& pUVSetNameList) const;

    void ComputeBBox();

protected:
    // Construction and destruction are protected, so outside code obtains instances through Create
    // and cannot apply delete to a pointer of this type.
    EkzGeometryBase(EkzManager& pManager, const char* pName);
    ~EkzGeometryBase() override;
    void ConstructProperties(bool pForceSet) override;

private:
    // The allocator constructs through the root class.
    friend class EkzObject;

    EkzLayerElement* CreateElementOfType(EkzLayerElement::EType pType);
    bool RemoveElementOfType(const EkzLayerElement* pElement, EkzLayerElement::EType pType);
    EkzLayerElement* GetElementOfType(int pIndex, EkzLayerElement::EType pType) const;
    int GetElementOfTypeCount(EkzLayerElement::EType pType) const;

    // Private, so derived classes too reach the points through the virtual methods above.
    EkzArray<EkzVector4> mControlPoints;
};

#undef EKZ_GEOMETRY_ELEMENT_FAMILY

#endif
