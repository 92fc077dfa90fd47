#ifndef EKZSDK_FILEIO_EKZ_INTERNAL_EKZRECORDCURVE_H
#define EKZSDK_FILEIO_EKZ_INTERNAL_EKZRECORDCURVE_H

class EkzAnimCurve;
class EkzAnimCurveNode;
class EkzReadContext;
class EkzWriteContext;

// The "AnimationCurve" record: the property block, then the keys in the curve's own encoding.
namespace EkzAnimCurveRecord
{
// The keys after the property block; a key block the curve cannot read leaves it as it is, and
// the object stays.
bool Read(EkzReadContext& pContext, EkzAnimCurve& pCurve);
// The whole record, in the key form of version 7100 for that export target; a curve without
// keys writes nothing. False, with the field closed, when the header is refused.
bool Write(EkzWriteContext& pContext, EkzAnimCurve& pCurve);
} // namespace EkzAnimCurveRecord

// The "AnimationCurveNode" record: the property block is all, so the reader has no body to read.
namespace EkzAnimCurveNodeRecord
{
// The whole record; a refused header still gets its block, which the reader skips.
bool Write(EkzWriteContext& pContext, EkzAnimCurveNode& pCurveNode);
} // namespace EkzAnimCurveNodeRecord

#endif
