#include "ekzsdk/scene/shading/ekzbindingtablebase.h"

#include <cstring>

EkzClassId EkzBindingTableBase::ClassId;
EkzObjectCreateProc EkzBindingTableBase::Allocate = nullptr;

EkzBindingTableBase::EkzBindingTableBase(EkzManager& pManager, const char* pName) : EkzObject(pManager, pName)
{
}

EkzClassId EkzBindingTableBase::GetClassId() const
{
    return ClassId;
}

EkzBindingTableEntry& EkzBindingTableBase::AddNewEntry()
{
    mEntryArray.emplace_back();
    return mEntryArray.back();
}

size_t EkzBindingTableBase::GetEntryCount() const
{
    return mEntryArray.size();
}

EkzBindingTableEntry& EkzBindingTableBase::GetEntry(size_t pIndex)
{
    return mEntryArray[pIndex];
}

const EkzBindingTableEntry& EkzBindingTableBase::GetEntry(size_t pIndex) const
{
    return mEntryArray[pIndex];
}

namespace
{
const EkzBindingTableEntry* FindEntry(const std::deque<EkzBindingTableEntry>& pEntries, const char* pText,
                                      bool pSource)
{
    const char* lText = pText ? pText : "";
    // Operators look their inputs up at every evaluation: most texts differ at the first letter.
    for (const EkzBindingTableEntry& lEntry : pEntries)
    {
        const char* lHeld = pSource ? lEntry.GetSource() : lEntry.GetDestination();
        // Compared in line: input names are a letter or a few.
        const char* lA = lHeld;
        const char* lB = lText;
        while (*lA && *lA == *lB)
        {
            ++lA;
            ++lB;
        }
        if (*lA == *lB)
            return &lEntry;
    }
    return nullptr;
}
} // namespace

const EkzBindingTableEntry* EkzBindingTableBase::GetEntryForSource(const char* pSource) const
{
    return FindEntry(mEntryArray, pSource, true);
}

const EkzBindingTableEntry* EkzBindingTableBase::GetEntryForDestination(const char* pDestination) const
{
    return FindEntry(mEntryArray, pDestination, false);
}

EkzObject& EkzBindingTableBase::Copy(const EkzObject& pObject)
{
    if (!Copyable(pObject))
        return *this;
    EkzObject::Copy(pObject);
    mEntryArray = static_cast<const EkzBindingTableBase&>(pObject).mEntryArray;
    for (EkzBindingTableEntry& lEntry : mEntryArray)
        lEntry.SetUserDataPtr(nullptr);
    return *this;
}
