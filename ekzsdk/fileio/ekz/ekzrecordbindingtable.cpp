// The binding-table and binding-operator records of version-7 files, both directions.
#include "ekzsdk/fileio/ekz/internal/ekzrecordbindingtable.h"

#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekz/internal/ekzreadcontext.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordfields.h"
#include "ekzsdk/fileio/ekz/internal/ekzwritecontext.h"
#include "ekzsdk/scene/shading/ekzbindingoperator.h"
#include "ekzsdk/scene/shading/ekzbindingtable.h"
#include "ekzsdk/scene/shading/ekzbindingtablebase.h"

namespace
{
// Reads and writes the entries of binding tables and binding operators, which share a base class
// and so one entry form. An entry is four unlabelled strings: source, source type, destination,
// destination type. The reader and WriteEntries have to keep the same order, since position alone
// tells the strings apart.
const int kBindingVersion = 100;

bool WriteBindingRecord(EkzWriteContext& pContext, EkzBindingTableBase& pTable, const char* pType)
{
    // When the record cannot begin, nothing more is written; once begun, its block and field must
    // both be closed here.
    if (!pContext.BeginRecord(pTable, pType, pTable.GetTypeName()))
        return false;
    EkzIO& lFile = pContext.File();
    lFile.FieldWriteI(EkzFields::kVersion, kBindingVersion);
    pContext.WriteObjectPropertiesAndFlags(pTable);
    EkzBindingTableRecord::WriteEntries(lFile, pTable);
    lFile.FieldWriteBlockEnd();
    lFile.FieldWriteEnd();
    return true;
}
} // namespace

bool EkzBindingTableRecord::Read(EkzReadContext& pContext, EkzBindingTableBase& pTable)
{
    EkzIO& lFile = pContext.File();
    const int lCount = lFile.FieldGetInstanceCount(EkzFields::kEntry);
    for (int i = 0; i < lCount; ++i)
    {
        // An entry that does not open ends the loop, but the entries added before it stay and the
        // read still succeeds.
        if (!lFile.FieldReadBegin(EkzFields::kEntry, i))
            break;
        EkzString lTexts[4];
        // A short entry leaves the rest empty: two values set the source and its type only. Values
        // after the fourth are ignored.
        for (int k = 0; k < 4 && lFile.FieldReadGetRemain() > 0; ++k)
        {
            const char* lText = lFile.FieldReadC();
            lTexts[k] = lText ? lText : "";
        }
        // Entries are added to those the table already holds; nothing is cleared first.
        EkzBindingTableEntry& lEntry = pTable.AddNewEntry();
        lEntry.SetSource(lTexts[0].Buffer());
        // The flag picks the side: true for the source, false for the destination.
        lEntry.SetEntryType(lTexts[1].Buffer(), true);
        lEntry.SetDestination(lTexts[2].Buffer());
        lEntry.SetEntryType(lTexts[3].Buffer(), false);
        lFile.FieldReadEnd();
    }
    return true;
}

bool EkzBindingTableRecord::Write(EkzWriteContext& pContext, EkzBindingTable& pTable)
{
    return WriteBindingRecord(pContext, pTable, EkzFields::kBindingTable);
}

bool EkzBindingOperatorRecord::Read(EkzReadContext& pContext, EkzBindingOperator& pOperator)
{
    return EkzBindingTableRecord::Read(pContext, pOperator);
}

bool EkzBindingOperatorRecord::Write(EkzWriteContext& pContext, EkzBindingOperator& pOperator)
{
    return WriteBindingRecord(pContext, pOperator, EkzFields::kBindingOperator);
}

void EkzBindingTableRecord::WriteEntries(EkzIO& pFile, const EkzBindingTableBase& pTable)
{
    for (size_t i = 0; i < pTable.GetEntryCount(); ++i)
    {
        const EkzBindingTableEntry& lEntry = pTable.GetEntry(i);
        pFile.FieldWriteBegin(EkzFields::kEntry);
        pFile.FieldWriteC(lEntry.GetSource());
        pFile.FieldWriteC(lEntry.GetEntryType(true));
        pFile.FieldWriteC(lEntry.GetDestination());
        pFile.FieldWriteC(lEntry.GetEntryType(false));
        pFile.FieldWriteEnd();
    }
}
