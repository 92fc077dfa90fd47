#ifndef EKZSDK_UTILS_EKZGEOMETRYCONVERTER_H
#define EKZSDK_UTILS_EKZGEOMETRYCONVERTER_H

class EkzGeometry;
class EkzGeometryBase;
class EkzLayerContainer;
class EkzLayerElementMaterial;
class EkzManager;
class EkzMesh;
class EkzNode;
class EkzNodeAttribute;
class EkzNurbs;
class EkzNurbsSurface;
class EkzScene;

// Conversions between geometry forms, bound to the manager that owns what they make. The
// converter owns nothing; results are false or null on failure, with nothing reported.
class EkzGeometryConverter
{
public:
    explicit EkzGeometryConverter(EkzManager* pManager) : mManager(pManager) {}
    ~EkzGeometryConverter() {}

    // A triangle mesh made from the attribute: the attribute itself when it needs no work (a
    // triangle mesh, a kind that is not triangulated), null on failure with nothing changed.
    // With pReplace the new mesh takes the old one's place in every node and the old one is
    // destroyed; otherwise it is added beside it. Either way it becomes the nodes' default.
    EkzNodeAttribute* Triangulate(EkzNodeAttribute* pAttribute, bool pReplace, bool pLegacy = false);
    // Every node attribute of the scene; true when each one triangulated or needed no work.
    bool Triangulate(EkzScene* pScene, bool pReplace, bool pLegacy = false);

    // A new surface, a copy of the given one; with pSwapUV the U and V directions trade
    // places (orders, counts, steps, forms, knots, multiplicities) and the control-point grid
    // is transposed. The caller destroys the copy. Null without a surface or manager.
    EkzNurbs* FlipNurbs(EkzNurbs* pNurbs, bool pSwapUV, bool pSwapClusters);
    EkzNurbsSurface* FlipNurbsSurface(EkzNurbsSurface* pNurbs, bool pSwapUV, bool pSwapClusters);

    // The node's NURBS-surface attribute replaced by a NURBS of the same orders, steps, forms,
    // control points and knots, in the same documents. The surface is destroyed when no other node
    // uses it. False, nothing changed, when the node's attribute is no NURBS surface.
    bool ConvertNurbsSurfaceToNurbsInPlace(EkzNode* pNode);

    // Smoothing conversions, in place on a smoothing element of the mesh; pLayerIndex counts the
    // layers holding one. False, the element unchanged, when it is missing, has the wrong modes or
    // values that do not fit the mesh; building the mesh's edges is kept either way.
    // By-edge soft/hard values from a new element fed by the first normals.
    bool ComputeEdgeSmoothingFromNormals(EkzMesh* pMesh) const;
    // By-edge soft/hard values to by-polygon smoothing-group masks.
    bool ComputePolygonSmoothingFromEdgeSmoothing(EkzMesh* pMesh, int pLayerIndex = 0) const;
    // By-polygon group masks to by-edge values: soft where the polygons share a group.
    bool ComputeEdgeSmoothingFromPolygonSmoothing(EkzMesh* pMesh, int pLayerIndex = 0) const;

    // Writes the fan-and-strip pattern of a polygon of pCount >= 3 vertices: 3 * (pCount - 2)
    // positions within the polygon, three per triangle.
    static void EkzTriangulation(int* pIndices, int pCount);

    // Selects how the default triangulation accepts the triangulator's output: by its corners
    // (true) or by its own verdict.
    static bool mValidateTriangulation;

private:
    EkzMesh* TriangulateMeshInternal(const EkzMesh* pMesh);
    EkzMesh* TriangulateMeshInternalLegacy(const EkzMesh* pMesh);

    // The first direct material element made index-to-direct (indices 0, 1, ...) for the length
    // of a triangulation; it is handed back so that exactly that one is reverted.
    static bool ConvertMaterialReferenceMode(EkzMesh* pMesh, EkzLayerElementMaterial*& pChanged);
    static void RevertMaterialReferenceModeConversion(EkzLayerElementMaterial* pChanged);

    static void InitializeWeightInControlPoints(EkzGeometryBase* pGeometry);
    static void InitializeWeightInNormals(EkzLayerContainer* pContainer);

    EkzManager* mManager;
};

#endif
