#ifndef EKZSDK_SCENE_EKZDEEPGEOMETRYCONVERSION_H
#define EKZSDK_SCENE_EKZDEEPGEOMETRYCONVERSION_H

#include "ekzsdk/scene/geometry/ekzlayerelementarray.h"

class EkzConversionMatrix;
class EkzGeometry;
class EkzGeometryBase;
class EkzMesh;
class EkzShape;

// In-place rewriting of geometry into another axis system, for the deep scene conversion.

// Control points (unless skipped), the bounding box and the normal, tangent and binormal
// elements; index arrays are not touched.
void DeepConvertGeometryBase(EkzGeometryBase& pGeometry, const EkzConversionMatrix& pConversion,
                             bool pSkipControlPoints);
// The same, then the geometry pivot matrix.
void DeepConvertGeometry(EkzGeometry& pGeometry, const EkzConversionMatrix& pConversion,
                         bool pSkipControlPoints);

// Reverses every polygon of three or more vertices (the first vertex stays) together with the
// same range of every per-polygon-vertex layer element. A polygon whose range passes the end of
// an array leaves that array's range as it is.
void DeepConvertChangeMeshWinding(EkzMesh& pMesh);
// The range of one polygon in every per-polygon-vertex layer element of the mesh.
void DeepConvertLayerElements(EkzMesh& pMesh, int pPolygonSize, int pFirstIndex);
// Entry pFirstIndex stays, the next pPolygonSize - 1 entries are reversed. Nothing for a size of
// zero or less, or a range outside the array.
void DeepConvertChangeWindingOrder(int pPolygonSize, int pFirstIndex,
                                   EkzLayerElementArrayTemplate<int>& pArray);
// The per-polygon-vertex normals of a shape, along the polygons of its base mesh.
void DeepConvertChangeShapeNormalsWinding(EkzShape& pShape);

#endif
