#ifndef EKZSDK_SCENE_GEOMETRY_EKZMESH_H
#define EKZSDK_SCENE_GEOMETRY_EKZMESH_H

#include "ekzsdk/core/base/ekzarray.h"
#include "ekzsdk/scene/geometry/ekzgeometry.h"
#include "ekzsdk/scene/geometry/ekzmeshkeyset.h"

class EkzLayer;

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
    // Nothing when the index is negative or not below the count.
    void SetPolygonGroup(int pPolygonIndex, int pGroup);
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

    // Back to the default state: no polygon, point, edge or layer; default subdivision settings;
    // no pre-triangulation record.
    void Reset();

    // Empties the polygon records and polygon vertices, for a rebuild of the topology over the
    // same control points; layers and edges are left as they are.
    void ClearPolygonArrays();

    // The topology a triangulated mesh was made from: the source's polygon records, polygon
    // vertices and control-point count. Owned by the mesh, freed by Reset.
    struct PreTriangulation
    {
        EkzArray<PolygonDef> mPolygons;
        EkzArray<int> mPolygonVertices;
        int mControlPointCount = 0;
    };
    // Null when the mesh was not made by a triangulation.
    const PreTriangulation* GetPreTriangulation() const { return mPreTriangulation; }
    // Records pSource's topology, replacing any earlier record.
    void SetPreTriangulation(const EkzMesh& pSource);

    // UV, material and texture indices of layer 0 (ekzmeshuv.cpp).

    // Opens a polygon with one texture index per texture channel: pTextureIndices is indexed by
    // the channel's type, entries 14 to 30 are read.
    void BeginPolygonExt(int pMaterial, const int* pTextureIndices);
    // The channel's UV element of layer 0, made when missing, with pCount zero UVs.
    void InitTextureUV(int pCount, EkzLayerElement::EType pTypeIdentifier = EkzLayerElement::eTextureDiffuse);
    void AddTextureUV(EkzVector2 pUV,
                      EkzLayerElement::EType pTypeIdentifier = EkzLayerElement::eTextureDiffuse);
    bool GetTextureUV(EkzLayerElementArrayTemplate<EkzVector2>** pLockableArray,
                      EkzLayerElement::EType pTypeIdentifier = EkzLayerElement::eTextureDiffuse) const;
    int GetTextureUVCount(EkzLayerElement::EType pTypeIdentifier = EkzLayerElement::eTextureDiffuse);
    EkzArray<EkzLayerElement::EType> GetAllChannelUV(int pLayer);
    // The layers holding a UV element in some texture channel.
    int GetUVLayerCount() const;
    void InitTextureUVIndices(EkzLayerElement::EMappingMode pMappingMode,
                              EkzLayerElement::EType pTypeIdentifier = EkzLayerElement::eTextureDiffuse);
    // -1 unless the channel's UV element is by polygon vertex and index-to-direct.
    int GetTextureUVIndex(int pPolygonIndex, int pPositionInPolygon,
                          EkzLayerElement::EType pTypeIdentifier = EkzLayerElement::eTextureDiffuse);
    void SetTextureUVIndex(int pPolygonIndex, int pPositionInPolygon, int pIndex,
                           EkzLayerElement::EType pTypeIdentifier);
    void InitMaterialIndices(EkzLayerElement::EMappingMode pMappingMode);
    bool GetMaterialIndices(EkzLayerElementArrayTemplate<int>** pIndexArray) const;
    void InitTextureIndices(EkzLayerElement::EMappingMode pMappingMode, EkzLayerElement::EType pTextureType);
    void InitTextureIndices(EkzLayerElementTexture* pLayerElementTexture,
                            EkzLayerElement::EMappingMode pMappingMode);
    bool GetTextureIndices(EkzLayerElementArrayTemplate<int>** pTextureIndexArray,
                           EkzLayerElement::EType pTextureType) const;
    // Records the texture of the polygon just opened.
    void PolySetTexture(EkzLayer* pLayer, int pTextureIndex, EkzLayerElement::EType pTextureType);
    // Drop a polygon's entries, pFirstVertex being its first polygon vertex.
    void RemoveUVIndex(EkzLayerElementUV* pLayerElementUV, int pPolygonIndex, int pFirstVertex);
    void RemoveTextureIndex(EkzLayerElementTexture* pLayerElementTexture, int pPolygonIndex,
                            int pFirstVertex);
    // The entry of the element that a polygon vertex reads: the slot of its mapping, through the
    // index array unless direct. False (pIndex -1) when the polygon vertex or the slot is not there.
    template <class T>
    bool GetPolygonVertexLayerElementIndex(const EkzLayerElementTemplate<T>* pElement, int pPolygonIndex,
                                           int pPositionInPolygon, int& pIndex) const
    {
        pIndex = -1;
        return pElement && ElementSlot(*pElement, pPolygonIndex, pPositionInPolygon, pIndex) &&
               ResolveSlot(*pElement, pIndex);
    }
    // The UV of a polygon vertex in the named UV set; true with pUnmapped set and pUV unchanged
    // when its index is -1.
    bool GetPolygonVertexUV(int pPolygonIndex, int pPositionInPolygon, const char* pUVSetName,
                            EkzVector2& pUV, bool& pUnmapped) const;
    // Every polygon vertex's UV, (0, 0) for the unmapped ones, which are listed when asked.
    bool GetPolygonVertexUVs(const char* pUVSetName, EkzArray<EkzVector2>& pUVs,
                             EkzArray<int>* pUnmappedUVId = nullptr) const;

    // Edges (ekzmeshedges.cpp). The edge array holds, per edge, the polygon vertex where one of
    // its sides starts; elements mapped by edge follow its numbering.

    // Called once per edge found by the table walk; pContext is what the walk was given.
    typedef void (*EdgeTableCallback)(EkzArray<int>& pTable, int pPolygonVertex, int* pCounter,
                                      const void* pContext);

    // Rebuilds the edge array from the polygons: one edge per pair of control points that a
    // side joins, numbered in the order of their first side.
    void BuildMeshEdgeArray();
    int GetMeshEdgeCount() const;
    // Per edge, the polygon vertex where its stored side starts: what files keep next to the
    // by-edge elements.
    const EkzArray<int>& GetMeshEdgeArray() const { return mEdgeArray; }
    // New entries 0; 0 frees the array; a negative count changes nothing.
    void SetMeshEdgeCount(int pEdgeCount);
    // Stores the polygon vertex where edge pEdgeIndex starts, as files hold it; false, storing
    // nothing, when either is out of range.
    bool SetMeshEdgeAt(int pEdgeIndex, int pPolygonVertex);
    void FillMeshEdgeTable(EkzArray<int>& pTable, int* pCounter, EdgeTableCallback pCallback,
                           const void* pContext = nullptr);
    // Appends the polygon vertex; the counter becomes the table's count.
    static void FillEdgeArray(EkzArray<int>& pTable, int pPolygonVertex, int* pCounter, const void* pContext);
    // pContext is the edge array: the table's entry at the polygon vertex becomes the first edge
    // starting there (-1 for none), within the table's capacity.
    static void FillV2Edge(EkzArray<int>& pTable, int pPolygonVertex, int* pCounter, const void* pContext);

    // The edge's start and end control points; both -1 when the edge or its side is not there.
    void GetMeshEdgeVertices(int pEdgeIndex, int& pStartVertexIndex, int& pEndVertexIndex) const;
    // The first of the first pExistedEdgeCount edges (-1: all) joining the two control points.
    int GetMeshEdgeIndex(int pStartVertexIndex, int pEndVertexIndex, bool& pReversed,
                         int pExistedEdgeCount = -1) const;
    // The polygon holding the edge's polygon vertex; -1 for none.
    int FindPolygonIndex(int pEdgeIndex) const;
    // Orders {start, size} records so that a range {vertex, 1} equals the polygon holding it.
    static int PolygonIndexCompare(const void* pP1, const void* pP2);
    int GetMeshEdgeIndexForPolygon(int pPolygon, int pPositionInPolygon) const;
    void BeginGetMeshEdgeVertices();
    void EndGetMeshEdgeVertices();
    void BeginGetMeshEdgeIndexForPolygon();
    void EndGetMeshEdgeIndexForPolygon();
    // Points the edge at a side of the polygon; false when out of range or when an edge already
    // joins the side's control points.
    bool SetMeshEdgeIndex(int pEdgeIndex, int pPolygonIndex, int pPositionInPolygon);
    // Points the edge at a side joining the two points: the edge index, -1 when no side joins
    // them, -2 when the check finds the edge present.
    int SetMeshEdgeIndex(int pEdgeIndex, int pStartVertexIndex, int pEndVertexIndex, bool pCheckForDuplicates,
                         int pExistedEdgeCount = -1);
    int AddMeshEdgeIndex(int pStartVertexIndex, int pEndVertexIndex, bool pCheckForDuplicates);
    int AddMeshEdgeIndexForPolygon(int pPolygonIndex, int pPositionInPolygon);
    void BeginAddMeshEdgeIndex();
    void EndAddMeshEdgeIndex();
    // Removes the listed edges (strictly ascending, each an edge) and their entries in layer 0's
    // by-edge elements; the number removed, or -1 with nothing changed.
    int RemoveDuplicatedEdges(EkzArray<int>& pEdgeIndexList);

    // Adjacency and component maps (ekzmeshmaps.cpp).

    // Per control point, a list of polygon vertices or of neighbouring control points.
    class ControlPointToVerticesMap
    {
    public:
        ControlPointToVerticesMap() = default;
        ~ControlPointToVerticesMap() { Clear(); }
        ControlPointToVerticesMap(const ControlPointToVerticesMap&) = delete;
        ControlPointToVerticesMap& operator=(const ControlPointToVerticesMap&) = delete;

        bool Valid() const { return GetCount() > 0; }
        // The polygon vertices using each control point; an out-of-range point counts as the last.
        void FillWithControlPointInfo(EkzMesh* pMesh);
        // The neighbours of each of pCount control points along the edges; false, the map
        // cleared, when an edge cannot be read or an end point is not below pCount.
        bool FillWithAdjacencyInfo(EkzMesh* pMesh, int pCount);
        int GetCount() const { return mOffsets.GetCount(); }
        int GetCount(int pControlPoint) const;
        int GetVertex(int pControlPoint, int pVertexIndex) const;
        void Clear();

    private:
        int ListEnd(int pControlPoint) const;

        EkzArray<int> mOffsets;
        EkzArray<int> mVertices;
    };

    // Keys to lists of values: those of key k are mData[mOffsets[k]] to mData[mOffsets[k + 1] - 1].
    class ComponentMap
    {
    public:
        ComponentMap() = default;
        ComponentMap(const ComponentMap&) = delete;
        ComponentMap& operator=(const ComponentMap&) = delete;

        // The keys, 0 when the map is empty.
        int GetKeyCount() const { return mOffsets.GetCount() > 0 ? mOffsets.GetCount() - 1 : 0; }
        // 0 for a key out of range.
        int GetValueCount(int pKey) const;
        // -1 out of range.
        int GetValue(int pKey, int pIndex) const;

        EkzArray<int> mData;
        EkzArray<int> mOffsets;
    };

    void ComputeControlPointToVerticesMap(ControlPointToVerticesMap& pMap);
    // Edge to the polygons having a side on it, polygon to the edges touching it.
    void ComputeComponentMaps(ComponentMap& pEdgeToPolyMap, ComponentMap& pPolyToEdgeMap);

    // Normals of layer 0 (ekzmeshnormals.cpp).

    struct VertexNormalInfo
    {
        EkzVector4 mTotalNormal;
        int mNumNormal;
    };

    // Fills layer 0's normal element from the polygons: hard per polygon vertex, smoothed where
    // the smoothing elements say so, or per control point. False without layer 0 or when a
    // polygon vertex names a missing control point; true and nothing changed when normals exist
    // and pOverwrite is false.
    bool GenerateNormals(bool pOverwrite = false, bool pByCtrlPoint = false, bool pCW = false);
    // Nothing when a polygon vertex names a missing control point.
    void GenerateNormalsByCtrlPoint(bool pCW);
    // Normalised corner normals per polygon vertex; emptied when a polygon vertex names a
    // missing control point.
    void ComputeNormalsPerPolygonVertex(EkzArray<VertexNormalInfo>& pNormalInfo, bool pCW = false);
    // Sums of corner normals per control point; emptied likewise.
    void ComputeNormalsPerCtrlPoint(EkzArray<VertexNormalInfo>& pNormalInfo, bool pCW = false);
    bool CheckIfVertexNormalsCCW();
    // Shares this mesh's normals wherever the other mesh, of the same topology, shares its own.
    bool ConformNormalsTo(const EkzMesh* pMesh);
    bool GetPolygonVertexNormal(int pPolygonIndex, int pPositionInPolygon, EkzVector4& pNormal) const;
    bool GetPolygonVertexNormals(EkzArray<EkzVector4>& pNormals) const;

    // Polygon removal (ekzmeshremove.cpp).

    // Removes the polygon with its entries in every element and the edges only it had.
    int RemovePolygon(int pPolygonIndex);
    // Polygons of fewer than 3 vertices or using a control point twice.
    bool GetBadPolyIndices(EkzArray<int>& pBadPolyIndices, bool pCheckOne) const;
    bool CheckSamePointTwice() const;
    int RemoveBadPolygons();

    // Tangents and binormals per UV set (ekzmeshtangents.cpp).

    bool GenerateTangentsData(EkzLayerElementUV* pUVSet, int pLayerIndex, bool pOverwrite,
                              bool pIgnoreTangentFlip);
    bool GenerateTangentsData(const char* pUVSetName = "", bool pOverwrite = false,
                              bool pIgnoreTangentFlip = false);
    bool GenerateTangentsData(int pUVSetLayerIndex, bool pOverwrite = false, bool pIgnoreTangentFlip = false);
    bool GenerateTangentsDataForAllUVSets(bool pOverwrite = false, bool pIgnoreTangentFlip = false);

    // Point splitting and merging (ekzmeshsplit.cpp).
    // One polygon vertex seen by the split: the control point it is given, its normal, its UV
    // in the split channel and its edge (-1 for none).
    struct DuplicateVertex
    {
        int mVertexPolygonIndex;
        int mNewVertexIndex;
        EkzVector4 mNormal;
        EkzVector2 mUV;
        int mEdgeIndex;
    };
    // Gives every polygon vertex a control point of its own, the first use of each point
    // keeping it; layer 0's normals and the channel's UVs become by control point, and skins,
    // edges and blend-shape targets follow. False, the mesh unchanged, without layer 0, when a
    // polygon vertex names a missing point or when the points would not fit an int; otherwise
    // true when the mesh has points.
    bool SplitPoints(EkzLayerElement::EType pTypeIdentifier = EkzLayerElement::eTextureDiffuse);
    // Per control point, the lowest earlier point closer than 1e-4 (itself when none); true
    // when any pair is that close. Quadratic in the points.
    bool BuildMergeList(EkzArray<int>& pMergeList);
    // Merges the listed points of a mesh whose polygon vertices and points correspond one to
    // one, keeping layer 0's normals per polygon vertex. Nothing changes unless the list has
    // one entry per point, each from 0 to its own index, each point is used by at most one
    // polygon vertex and layer 0 has a normal per point.
    void MergePointsForPolygonVerteNormals(EkzArray<int>& pMergeList);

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
    // Appends a polygon record and records its material in layer 0 (made when missing); the
    // material index array is cut to the polygons when asked, else only grown. Layer 0 or null.
    EkzLayer* OpenPolygon(int pMaterial, int pGroup, bool pExactMaterialCount);
    // The side of a polygon: its start and end control points; false out of range.
    bool GetSide(int pPolygon, int pPosition, int& pStart, int& pEnd) const;
    // The control point at a polygon vertex, -1 outside the polygon vertices.
    int PointAt(int pPolygonVertex) const
    {
        return pPolygonVertex >= 0 && pPolygonVertex < mPolygonVertices.GetCount()
                   ? mPolygonVertices.GetArray()[pPolygonVertex]
                   : -1;
    }
    // True when every polygon lies inside the polygon vertices and names existing points.
    bool PolygonsNameValidPoints() const;
    // The edge-adding cache's uses of a control point: [first, end) in mPointUses.
    bool PointUses(int pPoint, int& pFirst, int& pEnd) const;
    // The next use of pStart after use pUse (-1: from the first) that has a side joining pEnd:
    // that use, with the polygon vertex where the side starts; -1 when none is left.
    int NextSideThroughUses(int pStart, int pEnd, int& pUse, int& pSideVertex) const;
    // The side neighbours of a use: the polygon vertices before and after it.
    void UseNeighbours(int pUse, int& pVertex, int& pPrevious, int& pNext) const;
    // Calls pVisit(polygon vertex, start point, end point) for every side in polygon order.
    template <class Visitor> void ForEachSide(Visitor&& pVisit) const;
    // Fills a closing table: -1, except the last vertex of each polygon holding its first point.
    void FillClosingTable(EkzArray<int>& pTable) const;
    // The polygon holding a polygon vertex (binary search over the starts); -1 for none.
    int PolygonOfVertex(int pPolygonVertex) const;
    // The control point after a polygon vertex in its polygon; -1 when there is none.
    int NextPointInPolygon(int pPolygon, int pPolygonVertex) const;
    // Removes the listed edges' entries (ascending list) from the layer's by-edge elements.
    static void RemoveEdgeEntries(EkzLayer& pLayer, const EkzArray<int>& pEdges);

    template <class T>
    bool ElementSlot(const EkzLayerElementTemplate<T>& pElement, int pPolygonIndex, int pPositionInPolygon,
                     int& pSlot) const
    {
        return SlotOf(pElement.GetMappingMode(), pPolygonIndex, pPositionInPolygon, pSlot);
    }
    template <class T> static bool ResolveSlot(const EkzLayerElementTemplate<T>& pElement, int& pIndex)
    {
        if (pElement.GetReferenceMode() == EkzLayerElement::eDirect)
            return true;
        const EkzLayerElementArrayTemplate<int>& lIndices = pElement.GetIndexArray();
        if (pIndex < 0 || pIndex >= lIndices.GetCount())
        {
            pIndex = -1;
            return false;
        }
        pIndex = lIndices.GetAt(pIndex);
        return true;
    }
    // The slot a polygon vertex reads under a mapping; false when the polygon vertex, or for by
    // control point its point, is not there.
    bool SlotOf(EkzLayerElement::EMappingMode pMode, int pPolygonIndex, int pPositionInPolygon,
                int& pSlot) const;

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
    PreTriangulation* mPreTriangulation = nullptr;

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

    // The edge-adding cache: per control point its uses {polygon, position}, grouped by point
    // (counts and offsets), the keys of the known edges and the polygon vertex to edge map.
    struct PointUse
    {
        int mPolygon;
        int mPosition;
    };
    bool mAddEdgeCacheOpen = false;
    EkzArray<int> mPointUseCounts;
    EkzArray<int> mPointUseOffsets;
    EkzArray<PointUse> mPointUses;
    EkzMeshKeySet mEdgeKeys;
    EkzArray<int> mPolygonVertexToEdge;
    // The edge-vertex cache: the closing vertex of each polygon.
    EkzArray<int> mClosingVertices;
    bool mEdgeVertexCacheOpen = false;
};

// Tangents and binormals of the three corners of a triangle from its positions, normals and UVs;
// tangent w holds the handedness (+1 or -1), binormal w is 1.
void ComputeTangentsForTriangle(EkzVector4* pTangents, EkzVector4* pBinormals, const EkzVector4* pPositions,
                                const EkzVector4* pNormals, const EkzVector2* pUVs);

#endif
