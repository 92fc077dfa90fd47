#ifndef EKZSDK_SCENE_GEOMETRY_EKZMESH_H
#define EKZSDK_SCENE_GEOMETRY_EKZMESH_H

#include "ekzsdk/core/base/ekzarray.h"
#include "ekzsdk/scene/geometry/ekzgeometry.h"

// The polygon mesh: control points joined into polygons, each a run of polygon vertices that
// index control points. Per-vertex, per-polygon and per-edge data live in the layers.
class EkzMesh : public EkzGeometry
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);
    static EkzMesh* Create(EkzManager* pManager, const char* pName);
    static EkzMesh* Create(EkzObject* pContainer, const char* pName);

    EkzObject& Copy(const EkzObject& pObject) override;
    void Compact() override;
    EType GetAttributeType() const override;

    struct PolygonDef
    {
        int mStart; // first polygon vertex
        int mSize;
        int mGroup; // -1 for none
    };

    enum ESmoothness
    {
        eHull = 0,
        eRough = 1,
        eMedium = 2,
        eFine = 3
    };

    enum EBoundaryRule
    {
        eLegacy = 0,
        eCreaseAll = 1,
        eCreaseEdge = 2
    };

    // Opens a polygon. The material and texture indices are recorded only into layer-0 elements
    // mapped by polygon and indexed; the first polygon creates those elements when missing.
    void BeginPolygon(int pMaterial = -1, int pTexture = -1, int pGroup = -1, bool pLegacy = true);
    // Appends a polygon vertex to the last polygon; the index is not checked against the points.
    void AddPolygon(int pIndex, int pTextureUVIndex = -1);
    void EndPolygon();

    int GetPolygonCount() const;
    // -1 when the index is negative or not below the count.
    int GetPolygonSize(int pPolygonIndex) const;
    int GetPolygonGroup(int pPolygonIndex) const;
    int GetPolygonVertexCount() const;
    int* GetPolygonVertices() const;
    // The polygon's first polygon vertex; -1 out of range.
    int GetPolygonVertexIndex(int pPolygonIndex) const;
    // The control point of the polygon's vertex at that position; -1 out of range.
    int GetPolygonVertex(int pPolygonIndex, int pPositionInPolygon) const;
    // The control point at a polygon vertex when it lies in [0, count), else count - 1.
    int GetIndex(int pPolygonVertex, int pCount) const;
    bool IsTriangleMesh() const;

    // Subdivision display and render settings: plain values, copied and reset with the mesh.
    ESmoothness GetMeshSmoothness() const { return mSubdivision.mSmoothness; }
    void SetMeshSmoothness(ESmoothness pSmoothness) { mSubdivision.mSmoothness = pSmoothness; }
    int GetMeshPreviewDivisionLevels() const { return mSubdivision.mPreviewDivisionLevels; }
    // A negative level is stored as 0.
    void SetMeshPreviewDivisionLevels(int pPreviewDivisionLevels)
    {
        mSubdivision.mPreviewDivisionLevels = pPreviewDivisionLevels < 0 ? 0 : pPreviewDivisionLevels;
    }
    int GetMeshRenderDivisionLevels() const { return mSubdivision.mRenderDivisionLevels; }
    void SetMeshRenderDivisionLevels(int pRenderDivisionLevels)
    {
        mSubdivision.mRenderDivisionLevels = pRenderDivisionLevels < 0 ? 0 : pRenderDivisionLevels;
    }
    bool GetDisplaySubdivisions() const { return mSubdivision.mDisplaySubdivisions; }
    void SetDisplaySubdivisions(bool pDisplySubdivisions)
    {
        mSubdivision.mDisplaySubdivisions = pDisplySubdivisions;
    }
    EBoundaryRule GetBoundaryRule() const { return mSubdivision.mBoundaryRule; }
    void SetBoundaryRule(EBoundaryRule pBoundaryRule) { mSubdivision.mBoundaryRule = pBoundaryRule; }
    bool GetPreserveBorders() const { return mSubdivision.mPreserveBorders; }
    void SetPreserveBorders(bool pPreserveBorders) { mSubdivision.mPreserveBorders = pPreserveBorders; }
    bool GetPreserveHardEdges() const { return mSubdivision.mPreserveHardEdges; }
    void SetPreserveHardEdges(bool pPreserveHardEdges)
    {
        mSubdivision.mPreserveHardEdges = pPreserveHardEdges;
    }
    bool GetPropagateEdgeHardness() const { return mSubdivision.mPropagateEdgeHardness; }
    void SetPropagateEdgeHardness(bool pPropagateEdgeHardness)
    {
        mSubdivision.mPropagateEdgeHardness = pPropagateEdgeHardness;
    }

    // The crease and hole values of the first layer holding such an element, when it is mapped
    // by edge, control point or polygon respectively and referenced directly.
    double GetEdgeCreaseInfo(int pEdgeIndex);
    bool GetEdgeCreaseInfoArray(EkzLayerElementArrayTemplate<double>** pCreaseArray);
    bool SetEdgeCreaseInfo(int pEdgeIndex, double pWeight);
    bool SetEdgeCreaseInfoArray(EkzArray<double>* pWeightArray);
    double GetVertexCreaseInfo(int pVertexIndex);
    bool GetVertexCreaseInfoArray(EkzLayerElementArrayTemplate<double>** pCreaseArray);
    bool SetVertexCreaseInfo(int pVertexIndex, double pWeight);
    bool SetVertexCreaseInfoArray(EkzArray<double>* pWeightArray);
    bool GetPolyHoleInfo(int pFaceIndex);
    bool GetPolyHoleInfoArray(EkzLayerElementArrayTemplate<bool>** pHoleArray);
    bool SetPolyHoleInfo(int pFaceIndex, bool pIsHole);
    bool SetPolyHoleInfoArray(EkzArray<bool>* pHoleArray);

    // Back to the default state: no polygon, point, edge or layer; default subdivision settings.
    void Reset();

protected:
    EkzMesh(EkzManager& pManager, const char* pName);
    ~EkzMesh() override;
    void Construct(const EkzObject* pFrom) override;
    void Destruct(bool pRecursive) override;
    void ContentClear() override;

private:
    // The allocator constructs through the root class.
    friend class EkzObject;

    void FreeEdgeCaches();
    template <class Element>
    Element* DirectElement(EkzLayerElement::EType pType, EkzLayerElement::EMappingMode pMode) const;
    template <class T, class Element>
    bool GetInfo(EkzLayerElement::EType pType, EkzLayerElement::EMappingMode pMode, int pIndex, int pBound,
                 T& pValue) const;
    template <class T, class Element>
    bool SetInfo(EkzLayerElement::EType pType, EkzLayerElement::EMappingMode pMode, int pIndex, int pBound,
                 T pValue);
    template <class T, class Element>
    bool GetInfoArray(EkzLayerElement::EType pType, EkzLayerElement::EMappingMode pMode,
                      EkzLayerElementArrayTemplate<T>** pArray) const;
    template <class T, class Element>
    bool SetInfoArray(EkzLayerElement::EType pType, EkzLayerElement::EMappingMode pMode, EkzArray<T>* pArray);

    EkzArray<PolygonDef> mPolygons;
    EkzArray<int> mPolygonVertices;
    EkzArray<int> mEdgeArray;

    struct Subdivision
    {
        ESmoothness mSmoothness = eHull;
        int mPreviewDivisionLevels = 0;
        int mRenderDivisionLevels = 0;
        bool mDisplaySubdivisions = false;
        EBoundaryRule mBoundaryRule = eLegacy;
        bool mPreserveBorders = false;
        bool mPreserveHardEdges = false;
        bool mPropagateEdgeHardness = false;
    };
    Subdivision mSubdivision;

    // The edge caches: polygon vertex to edge while adding edges, and the closing vertex of
    // each polygon while reading edge vertices.
    EkzArray<int> mPolygonVertexToEdge;
    bool mAddEdgeCacheOpen = false;
    EkzArray<int> mClosingVertices;
    bool mEdgeVertexCacheOpen = false;
};

#endif
