#ifndef EKZSDK_SCENE_SHADING_EKZCONSTANTENTRYVIEW_H
#define EKZSDK_SCENE_SHADING_EKZCONSTANTENTRYVIEW_H

#include "ekzsdk/scene/shading/ekzbindingtableentry.h"

// A constant of the implementation named by its text.
class EkzConstantEntryView : public EkzEntryView
{
public:
    static constexpr const char* sEntryType = "EkzConstantEntry";

    EkzConstantEntryView(EkzBindingTableEntry* pEntry, bool pAsSource, bool pCreate);
    ~EkzConstantEntryView() override {}

    const char* EntryType() const override;

    // Empty, and ignored, unless the side is of this kind.
    const char* GetConstantName() const;
    void SetConstantName(const char* pName);
};

#endif
