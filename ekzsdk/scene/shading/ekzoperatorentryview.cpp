/*
 * Presents one side of a binding table entry as an operator name.
 */
#include "ekzsdk/scene/shading/ekzoperatorentryview.h"

EkzOperatorEntryView::EkzOperatorEntryView(EkzBindingTableEntry* pEntry, bool pAsSource, bool pCreate)
    : EkzEntryView(pEntry, pAsSource, false)
{
    // Done here because a virtual EntryType call during the base constructor would not reach this
    // class.
    CreateIfNeeded(pCreate);
}

const char* EkzOperatorEntryView::EntryType() const
{
    return sEntryType;
}

const char* EkzOperatorEntryView::GetOperatorName() const
{
    return GetText();
}

void EkzOperatorEntryView::SetOperatorName(const char* pName)
{
    SetText(pName);
}
