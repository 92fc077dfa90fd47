#ifndef EKZSDK_FILEIO_EKZ_INTERNAL_EKZRECORDPATCHLINE_H
#define EKZSDK_FILEIO_EKZ_INTERNAL_EKZRECORDPATCHLINE_H

class EkzLine;
class EkzPatch;
class EkzReadContext;
class EkzWriteContext;

// The body of a patch's geometry record: its types, grid, display, closing and capping, and
// points, then the geometry tail.
namespace EkzPatchRecord
{
// False (status set) for dimensions no grid can have.
bool Read(EkzReadContext& pContext, EkzPatch& pPatch);
// The same without the layer elements.
bool ReadBody(EkzReadContext& pContext, EkzPatch& pPatch);
// Nothing for a patch without points.
bool Write(EkzWriteContext& pContext, EkzPatch& pPatch);
} // namespace EkzPatchRecord

// The body of a line's geometry record: its points and its indices, each end of a run of points
// marked. Written after the geometry tail, with the property block again at its end.
namespace EkzLineRecord
{
// False (status set) for points that are not whole, or, in a strict read, indices past them.
bool Read(EkzReadContext& pContext, EkzLine& pLine);
// Nothing for a line without points.
bool Write(EkzWriteContext& pContext, EkzLine& pLine);
} // namespace EkzLineRecord

#endif
