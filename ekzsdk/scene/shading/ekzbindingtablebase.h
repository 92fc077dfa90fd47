#ifndef EKZSDK_SCENE_SHADING_EKZBINDINGTABLEBASE_H
#define EKZSDK_SCENE_SHADING_EKZBINDINGTABLEBASE_H

#include "ekzsdk/core/ekzobject.h"
#include "ekzsdk/scene/shading/ekzbindingtableentry.h"

#include <deque>

// An ordered list of binding entries, owned by value; entries are only ever appended.
class EkzBindingTableBase : public EkzObject
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    // Abstract: never assigned, so the class makes no objects.
    static EkzObjectCreateProc Allocate;

    // Entries never move, so the reference stays valid while the table lives.
    EkzBindingTableEntry& AddNewEntry();
    size_t GetEntryCount() const;
    // The index must be below the entry count.
    EkzBindingTableEntry& GetEntry(size_t pIndex);
    const EkzBindingTableEntry& GetEntry(size_t pIndex) const;
    // The first entry whose text is exactly the given one, or null.
    const EkzBindingTableEntry* GetEntryForSource(const char* pSource) const;
    const EkzBindingTableEntry* GetEntryForDestination(const char* pDestination) const;

    // The entries come along without their user data.
    EkzObject& Copy(const EkzObject& pObject) override;

protected:
    EkzBindingTableBase(EkzManager& pManager, const char* pName);

private:
    // A deque keeps entries in place as the table grows.
    std::deque<EkzBindingTableEntry> mEntryArray;
};

#endif
