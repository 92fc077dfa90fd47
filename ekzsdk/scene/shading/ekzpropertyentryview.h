#ifndef EKZSDK_SCENE_SHADING_EKZPROPERTYENTRYVIEW_H
#define EKZSDK_SCENE_SHADING_EKZPROPERTYENTRYVIEW_H

#include "ekzsdk/scene/shading/ekzbindingtableentry.h"

// An object property named by its text.
class EkzPropertyEntryView : public EkzEntryView
{
public:
    static constexpr const char* sEntryType = "EkzPropertyEntry";

    EkzPropertyEntryView(EkzBindingTableEntry* pEntry, bool pAsSource, bool pCreate);
    ~EkzPropertyEntryView() override {}

    const char* EntryType() const override;

    // Empty, and ignored, unless the side is of this kind.
    const char* GetProperty() const;
    void SetProperty(const char* pProperty);
};

#endif
