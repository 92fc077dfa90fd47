#include "ekzsdk/scene/shading/ekzbindingtableentry.h"

namespace
{
const char* const kUnknownEntry = "EkzUnknownEntry";
}

EkzBindingTableEntry::EkzBindingTableEntry()
    : mSourceType(kUnknownEntry), mDestinationType(kUnknownEntry), mData(nullptr)
{
}

void EkzBindingTableEntry::SetSource(const char* pSource)
{
    mSource = pSource ? pSource : "";
}

const char* EkzBindingTableEntry::GetSource() const
{
    return mSource.Buffer();
}

void EkzBindingTableEntry::SetDestination(const char* pDestination)
{
    mDestination = pDestination ? pDestination : "";
}

const char* EkzBindingTableEntry::GetDestination() const
{
    return mDestination.Buffer();
}

void EkzBindingTableEntry::SetEntryType(const char* pType, bool pSourceSide)
{
    (pSourceSide ? mSourceType : mDestinationType) = pType ? pType : "";
}

const char* EkzBindingTableEntry::GetEntryType(bool pSourceSide) const
{
    return (pSourceSide ? mSourceType : mDestinationType).Buffer();
}
