#ifndef EKZSDK_FILEIO_EKZ_INTERNAL_EKZRECORDNAMEDCONNECTIONS_H
#define EKZSDK_FILEIO_EKZ_INTERNAL_EKZRECORDNAMEDCONNECTIONS_H

class EkzDocument;
class EkzObject;
class EkzReadContext;

// The "Connections" section of version-5 and version-6 files: "Connect" records of a kind ("OO",
// "PO", "OP", ...) and the full names of the objects, and the names of the properties, that
// they link, source before destination. Objects are found among the read's names.
namespace EkzNamedConnectionRecord
{
// The version-6 rules: six kinds, hierarchical property names, and destinations moved from a
// node to its attribute where the source belongs there. A record naming something unknown, or
// one that would put a document inside itself, is passed by; always true.
bool ReadSection6(EkzReadContext& pContext, EkzDocument* pDocument);
// The version-5 rules: "OO", "PO" and "OP" only, property names among the object's own
// properties, no destination moved. Always true.
bool ReadSection5(EkzReadContext& pContext);
// A deformer, weighted map, or texture of a light or camera, connected to a node belongs to the
// node's attribute: pDestination becomes it (null when the node has none).
void ConvertConnectionSrcDst(EkzObject*& pSource, EkzObject*& pDestination);
} // namespace EkzNamedConnectionRecord

#endif
