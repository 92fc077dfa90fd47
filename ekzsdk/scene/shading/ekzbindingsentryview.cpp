#include "ekzsdk/scene/shading/ekzbindingsentryview.h"

EkzBindingsEntryView::EkzBindingsEntryView(EkzBindingTableEntry* pEntry, bool pAsSource, bool pCreate)
    : EkzEntryView(pEntry, pAsSource, false)
{
    CreateIfNeeded(pCreate);
}

const char* EkzBindingsEntryView::EntryType() const
{
    return sEntryType;
}

const char* EkzBindingsEntryView::GetBindingTableName() const
{
    return GetText();
}

void EkzBindingsEntryView::SetBindingTableName(const char* pName)
{
    SetText(pName);
}
