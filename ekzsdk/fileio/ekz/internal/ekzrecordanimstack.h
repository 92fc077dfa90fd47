#ifndef EKZSDK_FILEIO_EKZ_INTERNAL_EKZRECORDANIMSTACK_H
#define EKZSDK_FILEIO_EKZ_INTERNAL_EKZRECORDANIMSTACK_H

class EkzAnimLayer;
class EkzAnimStack;
class EkzScene;
class EkzWriteContext;

// The "AnimationStack" record: the property block is all, so the reader has no body to read.
namespace EkzAnimStackRecord
{
// The whole record; a refused header still gets its block, which the reader skips.
bool Write(EkzWriteContext& pContext, EkzAnimStack& pStack);
// Once the scene is read: a stack without layers gets a base layer.
void AddMissingBaseLayers(EkzScene& pScene);
} // namespace EkzAnimStackRecord

// The "AnimationLayer" record: the property block is all, as for stacks.
namespace EkzAnimLayerRecord
{
bool Write(EkzWriteContext& pContext, EkzAnimLayer& pLayer);
// Once the connections are read: each curve node animating one property takes its layer type
// from that property.
void SetCurveNodeLayerTypes(EkzScene& pScene);
} // namespace EkzAnimLayerRecord

#endif
