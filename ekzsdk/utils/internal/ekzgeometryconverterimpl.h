#ifndef EKZSDK_UTILS_INTERNAL_EKZGEOMETRYCONVERTERIMPL_H
#define EKZSDK_UTILS_INTERNAL_EKZGEOMETRYCONVERTERIMPL_H

#include <vector>

class EkzGeometry;
class EkzLayerElementSmoothing;
class EkzMesh;
class EkzScene;

namespace EkzGeometryConverterImpl
{
// The first position i in [pStart, pCount) with pArray[i] == pValue; -1 when none or pStart < 0.
int FindIndex(int pValue, int pStart, const int* pArray, int pCount);

// Sizes every by-polygon-vertex element of the mesh to pVertexCount and every by-polygon one to
// pPolygonCount (the array its reference mode uses), emptied first with pClear.
void ResizePolygon(EkzMesh* pMesh, int pVertexCount, int pPolygonCount, bool pClear);

// Stand-ins for source smoothing elements, by layer index: the groups the working copy computed,
// read instead of the source's own element. Null entries read the source.
typedef std::vector<const EkzLayerElementSmoothing*> SmoothingSources;

// Copies the layer-element values of source polygon pPolygon to its triangles in the new mesh:
// pCorners holds the triangles' control points (3 * pTriangleCount), each corner taking the value
// of the source polygon vertex that uses its point. The bases are read only.
void UpdatePolygon(EkzMesh* pNew, const EkzMesh* pSource, int pPolygon, const int* pCorners, int pCornerBase,
                   int pTriangleBase, int pTriangleCount, const SmoothingSources* pSmoothing = nullptr);
// The same for the fan-and-strip pattern of the polygon (positions within it); the bases advance
// by its corners and triangles.
void UpdatePolygon(EkzMesh* pNew, const EkzMesh* pSource, int pPolygon, const int* pPattern, int& pCornerBase,
                   int& pTriangleBase, const SmoothingSources* pSmoothing = nullptr);

// Copies the blend-shape channel animation of every stack and layer of the scene from the old
// geometry to its replacement; a blend shape or channel the replacement lacks is made and
// attached to it.
void CopyShapeCurves(EkzScene* pScene, EkzGeometry* pSource, EkzGeometry* pDestination);
// Destroys the geometry's blend shapes and channels with their curve nodes; with pDestroyCurves
// also the curves left unused. Target shapes stay in the manager.
void DestroyShapes(EkzGeometry* pGeometry, bool pDestroyCurves);
// Destroys a working geometry with the skins, clusters, blend shapes, channels and targets
// nothing else uses.
void DestroyWithDeformers(EkzGeometry* pGeometry);
} // namespace EkzGeometryConverterImpl

#endif
