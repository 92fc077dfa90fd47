#ifndef EKZSDK_FILEIO_EKZ_INTERNAL_EKZRECORDSHAPE_H
#define EKZSDK_FILEIO_EKZ_INTERNAL_EKZRECORDSHAPE_H

class EkzBlendShape;
class EkzBlendShapeChannel;
class EkzReadContext;
class EkzWriteContext;

// The "BlendShape" deformer record: its properties only; the reader needs no body.
namespace EkzBlendShapeRecord
{
bool Write(EkzWriteContext& pContext, EkzBlendShape& pBlend);
} // namespace EkzBlendShapeRecord

// The "BlendShapeChannel" deformer record: its weight and the full weight of each target.
namespace EkzBlendShapeChannelRecord
{
bool Read(EkzReadContext& pContext, EkzBlendShapeChannel& pChannel);
bool Write(EkzWriteContext& pContext, EkzBlendShapeChannel& pChannel);
} // namespace EkzBlendShapeChannelRecord

#endif
