#ifndef EKZSDK_FILEIO_EKZ_INTERNAL_EKZRECORDBINDINGTABLE_H
#define EKZSDK_FILEIO_EKZ_INTERNAL_EKZRECORDBINDINGTABLE_H

class EkzBindingOperator;
class EkzBindingTable;
class EkzBindingTableBase;
class EkzIO;
class EkzReadContext;
class EkzWriteContext;

// The "BindingTable" record: its entries, one field each, beside the property block.
namespace EkzBindingTableRecord
{
// The entry fields after the property block; a short field leaves the sides it lacks empty.
// Binding operators share the layout.
bool Read(EkzReadContext& pContext, EkzBindingTableBase& pTable);
// The whole record; false, with the field closed, when the header is refused.
bool Write(EkzWriteContext& pContext, EkzBindingTable& pTable);
// One "Entry" field per entry, in entry order: source, its type, destination, its type.
void WriteEntries(EkzIO& pFile, const EkzBindingTableBase& pTable);
} // namespace EkzBindingTableRecord

// The "BindingOperator" record, laid out as a binding table's.
namespace EkzBindingOperatorRecord
{
bool Read(EkzReadContext& pContext, EkzBindingOperator& pOperator);
bool Write(EkzWriteContext& pContext, EkzBindingOperator& pOperator);
} // namespace EkzBindingOperatorRecord

#endif
