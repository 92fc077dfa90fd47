#include "ekzsdk/scene/shading/ekzbindingtableentry.h"

#include <atomic>
#include <cstring>

namespace
{
std::atomic<EkzUInt64> gsEntryChanges(0);
} // namespace

EkzBindingTableEntry::EkzBindingTableEntry()
    : mSourceType(EkzEntryView::sEntryType), mDestinationType(EkzEntryView::sEntryType), mData(nullptr)
{
    NoteChange();
}

EkzBindingTableEntry::EkzBindingTableEntry(const EkzBindingTableEntry& pEntry)
    : mSource(pEntry.mSource), mDestination(pEntry.mDestination), mSourceType(pEntry.mSourceType),
      mDestinationType(pEntry.mDestinationType), mData(pEntry.mData)
{
    NoteChange();
}

EkzBindingTableEntry& EkzBindingTableEntry::operator=(const EkzBindingTableEntry& pEntry)
{
    mSource = pEntry.mSource;
    mDestination = pEntry.mDestination;
    mSourceType = pEntry.mSourceType;
    mDestinationType = pEntry.mDestinationType;
    mData = pEntry.mData;
    NoteChange();
    return *this;
}

EkzUInt64 EkzBindingTableEntry::GetChangeCount()
{
    return gsEntryChanges.load(std::memory_order_relaxed);
}

void EkzBindingTableEntry::NoteChange()
{
    gsEntryChanges.fetch_add(1, std::memory_order_relaxed);
}

void EkzBindingTableEntry::SetSource(const char* pSource)
{
    mSource = pSource ? pSource : "";
    NoteChange();
}

void EkzBindingTableEntry::SetDestination(const char* pDestination)
{
    mDestination = pDestination ? pDestination : "";
    NoteChange();
}

void EkzBindingTableEntry::SetEntryType(const char* pType, bool pSourceSide)
{
    (pSourceSide ? mSourceType : mDestinationType) = pType ? pType : "";
    NoteChange();
}

EkzEntryView::EkzEntryView(EkzBindingTableEntry* pEntry, bool pAsSource, bool pCreate)
    : mOnSourceSide(pAsSource), mViewedEntry(pEntry)
{
    if (pCreate)
        Create();
}

bool EkzEntryView::IsValid() const
{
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
