#ifndef EKZSDK_UTILS_EKZGEOMETRYCONVERTER_H
#define EKZSDK_UTILS_EKZGEOMETRYCONVERTER_H

#include "ekzsdk/core/base/ekzarray.h"
#include "ekzsdk/core/base/ekzstatus.h"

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
class EkzCluster;
class EkzNurbsCurve;
class EkzPatch;
class EkzSurfaceEvaluator;
class EkzWeightedMapping;
class EkzVector4;

// Conversions between geometry forms, bound to the manager that owns what they make. The
// converter owns nothing; results are false or null on failure. Input that no conversion can use
// (a polygon vertex naming a missing point, a NURBS control point of weight 0) is refused with
// an error in the converter's status, which the triangulations and NURBS conversions clear first.
class EkzGeometryConverter
{
public:
    explicit EkzGeometryConverter(EkzManager* pManager) : mManager(pManager) {}
    ~EkzGeometryConverter() {}

    const EkzStatus& GetStatus() const { return mStatus; }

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

    // True, with the error set, when a control point of the NURBS has weight 0: its rational
    // points would be divisions by zero.
    bool RefuseZeroWeights(const EkzGeometryBase* pGeometry);
    // True, with the error set, when a polygon vertex names no control point of the mesh.
    bool RefuseMissingPoints(const EkzMesh* pMesh);

    EkzManager* mManager;
    EkzStatus mStatus;

public:
    // Surface conversions: new objects in the converter's manager, unattached; null when the
    // source cannot be converted (quadric Bezier and cardinal patch directions, invalid surfaces).
    EkzNurbs* ConvertPatchToNurbs(EkzPatch* pPatch);
    EkzNurbsSurface* ConvertPatchToNurbsSurface(EkzPatch* pPatch);
    EkzNurbsSurface* ConvertNurbsToNurbsSurface(EkzNurbs* pNurbs);
    EkzNurbs* ConvertNurbsSurfaceToNurbs(EkzNurbsSurface* pNurbs);
    // The node's attribute of the source kind replaced by its conversion, with the blend-shape
    // animation carried over; false, nothing changed, for another kind or a failed conversion.
    bool ConvertPatchToNurbsInPlace(EkzNode* pNode);
    bool ConvertPatchToNurbsSurfaceInPlace(EkzNode* pNode);
    bool ConvertNurbsToNurbsSurfaceInPlace(EkzNode* pNode);
    // Exchanges x and y of a curve in surface parameter space; always null.
    EkzNurbsCurve* FlipNurbsCurve(EkzNurbsCurve* pCurve) const;
    // Transposes the first pA * pB control points (rows of pB points become rows of pA); a
    // geometry with fewer points is left alone.
    void FlipControlPoints(EkzGeometryBase* pGeometry, int pA, int pB) const;
    EkzNurbs* CreateNurbsFromPatch(EkzPatch* pPatch);
    EkzNurbsSurface* CreateNurbsSurfaceFromPatch(EkzPatch* pPatch);
    // Every blend-shape target point or normal whose w is 0 or less gets w 1.
    void CheckForZeroWeightInShape(EkzGeometry* pGeometry);

    // Puts the new attribute in place of the node's default one in every node using it, then
    // destroys the old one; nothing without a default attribute.
    void ReplaceNodeAttribute(EkzNode* pNode, EkzNodeAttribute* pNewAttribute);
    // Blend-shape animation carried to the new geometry, which then replaces the node's.
    bool CopyAnimationCurves(EkzNode* pNode, EkzGeometry* pNewGeometry);
    // The first skin of the source moved onto the destination through a control-point mapping
    // (source points to destination points); the destination's own skins are destroyed.
    void ConvertClusters(EkzGeometry* pSource, EkzGeometry* pDestination, EkzWeightedMapping* pMapping);
    void ConvertClusters(const EkzArray<EkzCluster*>& pClusters, int pSourceCount, EkzArray<EkzCluster*>& pNewClusters,
                         int pDestinationCount, EkzWeightedMapping* pMapping);
    void ConvertCluster(int pIndex, EkzWeightedMapping* pClusterToSource, EkzWeightedMapping* pMapping,
                        EkzCluster* pNewCluster);
    void BuildClusterToSourceMapping(const EkzArray<EkzCluster*>& pClusters, EkzWeightedMapping* pMapping);
    // The blend shapes of the source moved onto the destination through a mapping, or each
    // target evaluated by the surface evaluator of the destination's grid.
    void ConvertShapes(EkzGeometry* pSource, EkzGeometry* pDestination, EkzWeightedMapping* pMapping);
    void ConvertShapes(EkzGeometry* pSource, EkzGeometry* pDestination, EkzSurfaceEvaluator* pEvaluator, int pCountU,
                       int pCountV);

    // Surface triangulation: grids of points with normals, UVs, skins and blend shapes.
    EkzMesh* TriangulatePatchInternal(const EkzPatch* pPatch);
    EkzMesh* TriangulateNurbsInternal(const EkzNurbs* pNurbs);
    EkzMesh* CreateMeshFromParametricSurface(const EkzGeometry* pGeometry);
    void TriangulateContinuousSurface(EkzMesh* pMesh, EkzSurfaceEvaluator* pEvaluator, unsigned int pCountX,
                                      unsigned int pCountY, bool pWinding);

private:
    // Evaluates the surface into the mesh's points and normals and carries its deformers over;
    // false when the evaluator has no grid.
    bool FillMeshFromSurface(EkzGeometry* pSurface, EkzMesh* pMesh, EkzSurfaceEvaluator* pEvaluator, int pCountU,
                             int pCountV);

public:
    // How the destination mesh's control points derive from the source's (a mesh, NURBS, NURBS
    // surface or patch), added to a mapping made with the two control-point counts; the source's
    // first skin and its blend shapes then move onto the destination through it. pRescale reads
    // the mesh UVs over the unit square rather than the surface's parameter range. False, the
    // mapping unchanged, when the kinds or counts do not fit.
    bool ComputeGeometryControlPointsWeightedMapping(EkzGeometry* pSource, EkzGeometry* pDestination,
                                                     EkzWeightedMapping* pMapping, bool pRescale = false);

private:
    // Each mesh point takes the B-spline basis weights at the parameter its first diffuse UV gives.
    bool ComputeNurbsToMeshControlPointsWeightedMapping(EkzNurbsSurface* pNurbs, EkzMesh* pMesh,
                                                        EkzWeightedMapping* pMapping, bool pRescale, bool pSwap);
    bool ComputePatchToMeshControlPointsWeightedMapping(EkzPatch* pPatch, EkzMesh* pMesh, EkzWeightedMapping* pMapping,
                                                        bool pRescale);

public:
    // One new mesh per material the polygons use (named after the first node, "_Material" and the
    // slot), attached to the mesh's nodes, with its polygons, compacted control points, layer
    // values, skins and blend shapes; polygons whose material is outside the node's share one
    // extra slot. With pReplace the mesh is removed from its nodes and destroyed. False only when
    // the mesh has no node or geometry, or more than one layer holds materials.
    bool SplitMeshPerMaterial(EkzMesh* pMesh, bool pReplace);
    // Every mesh of the scene, listed first; true when every split was.
    bool SplitMeshesPerMaterial(EkzScene* pScene, bool pReplace);

private:
    // Empty elements like the source's normals, vertex colours and UVs in every layer, and a
    // single-material element.
    bool CreateAndCopyLayerElement(EkzMesh* pDestination, EkzMesh* pSource);
    // Appends the values of one source polygon vertex (or, with pEnd, of the polygon).
    bool SetLayerElements(EkzMesh* pDestination, EkzMesh* pSource, int pPolygon, int pVertex, int pLoop, bool pReused,
                          bool pEnd);

public:
    // A new node of the scene (under no parent) with one mesh holding the listed nodes' meshes in
    // world space: points, polygons and edges renumbered, skin clusters joined by bone, materials
    // gathered, and the layer elements all meshes agree on. Null, nothing made, for an empty list,
    // a node without a mesh or a polygon vertex outside its mesh.
    EkzNode* MergeMeshes(const EkzArray<EkzNode*>& pNodes, const char* pName, EkzScene* pScene);

    // The tessellated mesh of the node's NURBS or patch, at the factor times its steps, attached
    // beside it as an alternate geometry with its skin and shapes carried over. False for another
    // kind, a factor of 0 or less, or a grid of more points than an int counts.
    bool AddTriangulatedMeshGeometry(EkzNode* pNode, int pStepFactor);

private:
    // Skin, shapes and shape animation moved from the source onto the destination through the
    // weighted map pairing them; false, nothing changed, when no such map pairs the two.
    bool ConvertGeometryAnimation(EkzNode* pNode, EkzGeometry* pSource, EkzGeometry* pDestination);
    // Attaches the alternate to the node beside the source and, with a mapping, pairs the two by a
    // weighted map holding a copy of it; a pairing that cannot be connected detaches the alternate.
    bool AddAlternateGeometry(EkzNode* pNode, EkzGeometry* pSource, EkzGeometry* pAlternate,
                              EkzWeightedMapping* pMapping, bool pConvertAnimation);

public:
    // Every polygon vertex gets a control point of its own, so that normals per polygon vertex
    // become normals per control point; blend-shape targets, skin clusters and the other per-point
    // elements follow. False, nothing changed, without normals of one value per polygon vertex, a
    // target of another size, or a polygon vertex outside the points.
    bool EmulateNormalsByPolygonVertex(EkzMesh* pMesh);
    // Puts the root's children under a new node "Re-center Root Node" translating the scene's
    // bounding-box centre to the origin, when the centre is at least pThreshold away.
    bool RecenterSceneToWorldCenter(EkzScene* pScene, double pThreshold);
    // Degenerate polygons removed from every mesh of the scene; a mesh left without a usable
    // polygon is destroyed. pNodes, when given, lists the nodes whose mesh changed.
    void RemoveBadPolygonsFromMeshes(EkzScene* pScene, EkzArray<EkzNode*>* pNodes = nullptr);

private:
    // Point i becomes the old point polygon vertex i used (zero for one outside the points).
    static void DuplicateControlPoints(EkzArray<EkzVector4>& pPoints, const EkzArray<int>& pVertices);
};

// Each destination point projected along its normal onto the nearest source triangle, with
// barycentric weights; points that hit nothing borrow their neighbours' relations. False, the
// mapping unchanged, for a source that is not all triangles, missing or short normals, or a
// mapping of other sizes.
bool ComputeMeshToMeshControlPointsWeightedMapping(EkzMesh* pSource, EkzMesh* pDestination,
                                                   EkzWeightedMapping* pMapping);
// Line (origin, direction) against triangle (P, Q, R), both ways along the line: 1 on a hit with
// its parameter t and barycentric u (towards Q) and v (towards R), 0 otherwise.
int intersect_triangle(double* pOrigin, double* pDirection, double* pP, double* pQ, double* pR, double* pT,
                       double* pU, double* pV);
// The weights of P, Q and R where the line crosses the triangle; false, outputs untouched, on a miss.
bool ComputeBarycentricWeight(EkzVector4* pPoint, EkzVector4* pDirection, EkzVector4* pP, EkzVector4* pQ,
                              EkzVector4* pR, double* pWeightP, double* pWeightQ, double* pWeightR);
// The pOrder B-spline basis values at pX on span pSpan: pValues[k] belongs to point pSpan - k.
void BasisFunctions(double pX, int pSpan, double* pKnots, int pOrder, double* pValues);

#endif
