/*
 * Gives one side of a binding entry the constant kind and reads or writes its text as a constant's
 * name, through the base view's checks.
 */
#include "ekzsdk/scene/shading/ekzconstantentryview.h"

EkzConstantEntryView::EkzConstantEntryView(EkzBindingTableEntry* pEntry, bool pAsSource, bool pCreate)
    : EkzEntryView(pEntry, pAsSource, false)
{
    CreateIfNeeded(pCreate);
}

const char* EkzConstantEntryView::EntryType() const
{
    return sEntryType;
}

const char* EkzConstantEntryView::GetConstantName() const
{
    return GetText();
}

void EkzConstantEntryView::SetConstantName(const char* pName)
{
    SetText(pName);
}
