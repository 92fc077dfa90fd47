#include "ekzsdk/utils/ekzrenamingstrategybase.h"

#include "ekzsdk/core/arch/ekznew.h"

EkzRenamingStrategyBase::EkzRenamingStrategyBase() : EkzRenamingStrategyBase(':') {}

EkzRenamingStrategyBase::EkzRenamingStrategyBase(char pNameSpaceSeparator)
    : mNameSeparator(pNameSpaceSeparator), mNameSet(20)
{
}

EkzRenamingStrategyBase::~EkzRenamingStrategyBase()
{
    // The derived CleanUp is gone by now: free the base's records directly.
    EkzRenamingStrategyBase::CleanUp();
}

void EkzRenamingStrategyBase::CleanUp()
{
    for (int i = 0; i < mNameSet.GetCount(); ++i)
        EkzDelete(reinterpret_cast<NameCell*>(mNameSet.GetFromIndex(i)));
    mNameSet.Clear();
}

EkzRenamingStrategyBase::NameCell* EkzRenamingStrategyBase::FindName(const char* pName)
{
    return reinterpret_cast<NameCell*>(mNameSet.Get(pName ? pName : ""));
}

void EkzRenamingStrategyBase::RecordName(const char* pName)
{
    NameCell* lCell = EkzNew<NameCell>(pName ? pName : "");
    mNameSet.Add(lCell->mName.Buffer(), reinterpret_cast<EkzHandle>(lCell));
}
