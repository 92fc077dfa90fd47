/*
 * Presents one side of a binding table entry as a property name, stored as the side's text through
 * the base view's text accessors.
 */
#include "ekzsdk/scene/shading/ekzpropertyentryview.h"

EkzPropertyEntryView::EkzPropertyEntryView(EkzBindingTableEntry* pEntry, bool pAsSource, bool pCreate)
    : EkzEntryView(pEntry, pAsSource, false)
{
    CreateIfNeeded(pCreate);
}

const char* EkzPropertyEntryView::EntryType() const
{
    return sEntryType;
}

const char* EkzPropertyEntryView::GetProperty() const
{
    return GetText();
}

void EkzPropertyEntryView::SetProperty(const char* pProperty)
{
    SetText(pProperty);
}
