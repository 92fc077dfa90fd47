/*
 * Stores the two texts of a binding with a type name for each side, and lets a view read or write
 * a side only while that name equals the view's own. Null texts are stored as empty.
 */
#include "ekzsdk/scene/shading/ekzbindingtableentry.h"

#include <cstring>

EkzBindingTableEntry::EkzBindingTableEntry()
    : mSourceType(EkzEntryView::sEntryType), mDestinationType(EkzEntryView::sEntryType), mData(nullptr)
{
}

void EkzBindingTableEntry::SetSource(const char* pSource)
{
    mSource = pSource ? pSource : "";
}

void EkzBindingTableEntry::SetDestination(const char* pDestination)
{
    mDestination = pDestination ? pDestination : "";
}

void EkzBindingTableEntry::SetEntryType(const char* pType, bool pSourceSide)
{
    (pSourceSide ? mSourceType : mDestinationType) = pType ? pType : "";
}

// A virtual call made here reaches this class's Create and EntryType, even for a derived object,
// so derived constructors pass false and call CreateIfNeeded from their own body.
EkzEntryView::EkzEntryView(EkzBindingTableEntry* pEntry, bool pAsSource, bool pCreate)
    : mOnSourceSide(pAsSource), mViewedEntry(pEntry)
{
    if (pCreate)
        Create();
}

bool EkzEntryView::IsValid() const
{
    // Type names are compared by content; without an entry the view is not valid.
    return mViewedEntry && std::strcmp(mViewedEntry->GetEntryType(mOnSourceSide), EntryType()) == 0;
}

bool EkzEntryView::Create()
{
    if (!mViewedEntry)
        return false;
    mViewedEntry->SetEntryType(EntryType(), mOnSourceSide);
    return true;
}

const char* EkzEntryView::EntryType() const
{
    return sEntryType;
}

const char* EkzEntryView::GetText() const
{
    if (!IsValid())
        return "";
    return mOnSourceSide ? mViewedEntry->GetSource() : mViewedEntry->GetDestination();
}

void EkzEntryView::SetText(const char* pText)
{
    if (!IsValid())
        return;
    if (mOnSourceSide)
        mViewedEntry->SetSource(pText);
    else
        mViewedEntry->SetDestination(pText);
}

void EkzEntryView::CreateIfNeeded(bool pCreate)
{
    if (pCreate && !IsValid())
        Create();
}
