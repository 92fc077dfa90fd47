#ifndef EKZSDK_FILEIO_EKZ_INTERNAL_EKZRECORDNURBS_H
#define EKZSDK_FILEIO_EKZ_INTERNAL_EKZRECORDNURBS_H

class EkzBoundary;
class EkzNurbs;
class EkzNurbsCurve;
class EkzNurbsSurface;
class EkzReadContext;
class EkzTrimNurbsSurface;
class EkzWriteContext;

// The bodies of the NURBS kinds' geometry records. Each Read returns false (status set) when the
// record's counts, forms or weights do not make a valid object; each Write writes nothing for an
// object without control points, and returns false for a trimmed surface or boundary with
// nothing to write.

// The older NURBS: orders, forms, the grid of weighted points, multiplicities and knots.
namespace EkzNurbsRecord
{
bool Read(EkzReadContext& pContext, EkzNurbs& pNurbs);
// The same without the layer elements; pVersion6 reads the version-6 form, where closed always
// means closed and knot vectors may be longer than the surface needs.
// pVersion5: the version-5 reader's messages, an unknown form an invalid parameter.
bool ReadBody(EkzReadContext& pContext, EkzNurbs& pNurbs, bool pVersion6, bool pVersion5 = false);
// A NURBS to flip is written from a flipped copy.
bool Write(EkzWriteContext& pContext, EkzNurbs& pNurbs);
} // namespace EkzNurbsRecord

namespace EkzNurbsSurfaceRecord
{
bool Read(EkzReadContext& pContext, EkzNurbsSurface& pSurface);
// The same without the layer elements.
bool ReadBody(EkzReadContext& pContext, EkzNurbsSurface& pSurface);
// A surface to flip is written from a flipped copy.
bool Write(EkzWriteContext& pContext, EkzNurbsSurface& pSurface);
} // namespace EkzNurbsSurfaceRecord

namespace EkzNurbsCurveRecord
{
bool Read(EkzReadContext& pContext, EkzNurbsCurve& pCurve);
bool Write(EkzWriteContext& pContext, EkzNurbsCurve& pCurve);
} // namespace EkzNurbsCurveRecord

// The trimmed surface's own fields; its surface and boundaries are objects of their own.
namespace EkzTrimNurbsSurfaceRecord
{
// False without "FlipNormals".
bool Read(EkzReadContext& pContext, EkzTrimNurbsSurface& pSurface);
// The same without the layer elements.
bool ReadBody(EkzReadContext& pContext, EkzTrimNurbsSurface& pSurface);
bool Write(EkzWriteContext& pContext, EkzTrimNurbsSurface& pSurface);
} // namespace EkzTrimNurbsSurfaceRecord

// A boundary's version; its curves are objects of their own.
namespace EkzBoundaryRecord
{
bool Read(EkzReadContext& pContext, EkzBoundary& pBoundary);
bool Write(EkzWriteContext& pContext, EkzBoundary& pBoundary);
} // namespace EkzBoundaryRecord

#endif
