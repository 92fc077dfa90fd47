#include "ekzsdk/utils/ekzrenamingstrategybase.h"

#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/ekznamehandler.h"
#include "ekzsdk/utils/ekzrenamingstrategyutils.h"

EkzRenamingStrategyBase::EkzRenamingStrategyBase() : EkzRenamingStrategyBase(':') {}

EkzRenamingStrategyBase::EkzRenamingStrategyBase(char pNameSpaceSeparator)
    : mNameSeparator(pNameSpaceSeparator)
{
}

EkzRenamingStrategyBase::~EkzRenamingStrategyBase()
{
    // The derived CleanUp is gone by now: free the base's records directly.
    EkzRenamingStrategyBase::CleanUp();
}

void EkzRenamingStrategyBase::CleanUp()
{
    mNameSet.clear();
    for (NameCell* lCell : mNameCells)
        EkzDelete(lCell);
    mNameCells.clear();
}

EkzRenamingStrategyBase::NameCell* EkzRenamingStrategyBase::FindName(const char* pName)
{
    auto lFound = mNameSet.find(pName ? pName : "");
    return lFound == mNameSet.end() ? nullptr : lFound->second;
}

void EkzRenamingStrategyBase::RecordName(const char* pName)
{
    // Listed before it is made, so that a record is freed with the others whatever fails.
    mNameCells.push_back(nullptr);
    mNameCells.back() = EkzNew<NameCell>(pName ? pName : "");
    NameCell* lCell = mNameCells.back();
    mNameSet.emplace(lCell->mName.Buffer(), lCell);
}

void EkzRenamingStrategyBase::ReserveNames(int pCount)
{
    if (pCount <= 0)
        return;
    mNameCells.reserve(mNameCells.size() + static_cast<size_t>(pCount));
    mNameSet.reserve(mNameSet.size() + static_cast<size_t>(pCount));
}

bool EkzRenamingStrategyBase::NumberAndRecord(EkzNameHandler& pName)
{
    bool lNumbered = false;
    if (NameCell* lCell = FindName(pName.GetCurrentName()))
    {
        // Passing over the numbers already taken keeps a name that looks numbered, such as
        // "Cube_ncl1_1" met before a second "Cube", from being given out twice.
        EkzString lName;
        do
        {
            ++lCell->mInstanceCount;
            lName = lCell->mName;
            EkzRenamingStrategyUtils::EncodeDuplicate(lName, lCell->mInstanceCount);
        } while (FindName(lName.Buffer()));
        pName.SetCurrentName(lName.Buffer());
        lNumbered = true;
    }
    const EkzString lCurrent = pName.GetCurrentName();
    const int lLast = mNameSeparator ? lCurrent.ReverseFind(mNameSeparator) : -1;
    if (lLast >= 0)
        pName.SetNameSpace(lCurrent.Left(static_cast<size_t>(lLast)).Buffer());
    RecordName(lCurrent.Buffer());
    return lNumbered;
}
