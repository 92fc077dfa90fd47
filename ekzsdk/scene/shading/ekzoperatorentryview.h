#ifndef EKZSDK_SCENE_SHADING_EKZOPERATORENTRYVIEW_H
#define EKZSDK_SCENE_SHADING_EKZOPERATORENTRYVIEW_H

#include "ekzsdk/scene/shading/ekzbindingtableentry.h"

// A binding operator of the implementation named by its target name.
class EkzOperatorEntryView : public EkzEntryView
{
public:
    static constexpr const char* sEntryType = "EkzOperatorEntry";

    EkzOperatorEntryView(EkzBindingTableEntry* pEntry, bool pAsSource, bool pCreate);
    ~EkzOperatorEntryView() override {}

    const char* EntryType() const override;

    // Empty, and ignored, unless the side is of this kind.
    const char* GetOperatorName() const;
    void SetOperatorName(const char* pName);
};

#endif
