#ifndef EKZSDK_FILEIO_EKZ_INTERNAL_EKZRECORDSELECTION_H
#define EKZSDK_FILEIO_EKZ_INTERNAL_EKZRECORDSELECTION_H

class EkzReadContext;
class EkzSelectionNode;
class EkzSelectionSet;
class EkzWriteContext;

// The "SelectionNode" record: its version, the property block, the selected object's name, whether
// the object itself is selected, and one int value per selected vertex, edge and polygon. The
// selected object and the sets holding the node come from the connections.
namespace EkzSelectionNodeRecord
{
// The index fields are appended to what the node holds.
bool Read(EkzReadContext& pContext, EkzSelectionNode& pNode);
bool Write(EkzWriteContext& pContext, EkzSelectionNode& pNode);
} // namespace EkzSelectionNodeRecord

// The selection-set record ("Collection", subtype "SelectionSet"): "Version", the property block
// and, for information only, its members' names; the members come from the connections.
namespace EkzSelectionSetRecord
{
bool Write(EkzWriteContext& pContext, EkzSelectionSet& pSet);
} // namespace EkzSelectionSetRecord

#endif
