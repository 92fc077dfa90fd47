#ifndef EKZSDK_SCENE_SHADING_EKZSEMANTICENTRYVIEW_H
#define EKZSDK_SCENE_SHADING_EKZSEMANTICENTRYVIEW_H

#include "ekzsdk/scene/shading/ekzbindingtableentry.h"

// A semantic with an optional trailing index, as TEXCOORD12. Unlike the other views it reads
// and writes the side whatever kind the side is.
class EkzSemanticEntryView : public EkzEntryView
{
public:
    static constexpr const char* sEntryType = "EkzSemanticEntry";

    EkzSemanticEntryView(EkzBindingTableEntry* pEntry, bool pAsSource, bool pCreate);
    ~EkzSemanticEntryView() override {}

    const char* EntryType() const override;

    // Without the index, a trailing run of digits is split off, unless nothing precedes it
    // but a single character.
    EkzString GetSemantic(bool pWithIndex) const;
    // 0 when there is no index.
    int GetIndex() const;
    void SetSemantic(const char* pSemantic);
};

#endif
