#ifndef EKZSDK_SCENE_SHADING_EKZBINDINGSENTRYVIEW_H
#define EKZSDK_SCENE_SHADING_EKZBINDINGSENTRYVIEW_H

#include "ekzsdk/scene/shading/ekzbindingtableentry.h"

// Another binding table named by its text.
class EkzBindingsEntryView : public EkzEntryView
{
public:
    static constexpr const char* sEntryType = "EkzBindingsEntry";

    EkzBindingsEntryView(EkzBindingTableEntry* pEntry, bool pAsSource, bool pCreate);
    ~EkzBindingsEntryView() override {}

    const char* EntryType() const override;

    // Empty, and ignored, unless the side is of this kind.
    const char* GetBindingTableName() const;
    void SetBindingTableName(const char* pName);
};

#endif
