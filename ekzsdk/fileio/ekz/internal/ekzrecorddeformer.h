#ifndef EKZSDK_FILEIO_EKZ_INTERNAL_EKZRECORDDEFORMER_H
#define EKZSDK_FILEIO_EKZ_INTERNAL_EKZRECORDDEFORMER_H

#include <functional>

class EkzGeometryWeightedMap;
class EkzObject;
class EkzReadContext;
class EkzSkin;
class EkzVertexCacheDeformer;
class EkzWriteContext;

// The "Deformer" records (skins, clusters, blend shapes and their channels, vertex-cache
// deformers) and the "GeometryWeightedMap" records beside them, each kind a row of the record
// table; these are the parts they share.
namespace EkzDeformerRecord
{
// What every deformer record starts with: the header, "Version" and the property block. False,
// the field closed, when the header is refused.
bool Begin(EkzWriteContext& pContext, EkzObject& pObject, const char* pSubType, int pVersion);
// Closes the record's block and its field.
void End(EkzWriteContext& pContext);

// "Indexes" and the weights beside them; negative indices are dropped with their weights and
// reported. pSetCount sizes the object's arrays, pointing pIndices and pWeights at them. The
// count kept.
int ReadWeightedIndices(EkzReadContext& pContext, const char* pWeightsName, int*& pIndices, double*& pWeights,
                        const std::function<void(int)>& pSetCount, const char* pKind);
// An array field, left out when there is nothing to write.
void WriteInts(EkzWriteContext& pContext, const char* pFieldName, int pCount, const int* pValues);
void WriteDoubles(EkzWriteContext& pContext, const char* pFieldName, int pCount, const double* pValues);
} // namespace EkzDeformerRecord

// The skin's accuracy and, from version 101, its skinning type with the blend weights.
namespace EkzSkinRecord
{
bool Read(EkzReadContext& pContext, EkzSkin& pSkin);
bool Write(EkzWriteContext& pContext, EkzSkin& pSkin);
} // namespace EkzSkinRecord

// Written only: the reader takes the deformer's properties alone.
namespace EkzVertexCacheDeformerRecord
{
bool Write(EkzWriteContext& pContext, EkzVertexCacheDeformer& pDeformer);
} // namespace EkzVertexCacheDeformerRecord

// The counts of a weighted map and one "IndexMapping" field a source with relations; no
// property block.
namespace EkzGeometryWeightedMapRecord
{
bool Read(EkzReadContext& pContext, EkzGeometryWeightedMap& pMap);
bool Write(EkzWriteContext& pContext, EkzGeometryWeightedMap& pMap);
} // namespace EkzGeometryWeightedMapRecord

#endif
