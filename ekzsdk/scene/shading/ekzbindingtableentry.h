#ifndef EKZSDK_SCENE_SHADING_EKZBINDINGTABLEENTRY_H
#define EKZSDK_SCENE_SHADING_EKZBINDINGTABLEENTRY_H

#include "ekzsdk/core/base/ekzstring.h"

// One binding of a table: a source text fed to a destination text, each side with the name of
// the kind of text it holds ("EkzPropertyEntry", "EkzSemanticEntry" and so on).
class EkzBindingTableEntry
{
public:
    // Empty texts, both sides "EkzUnknownEntry", no user data.
    EkzBindingTableEntry();

    void SetSource(const char* pSource);
    const char* GetSource() const { return mSource.Buffer(); }
    void SetDestination(const char* pDestination);
    const char* GetDestination() const { return mDestination.Buffer(); }
    // pSourceSide picks the side whose entry-type name is set or read.
    void SetEntryType(const char* pType, bool pSourceSide);
    const char* GetEntryType(bool pSourceSide) const
    {
        return (pSourceSide ? mSourceType : mDestinationType).Buffer();
    }

    // Never owned nor freed by the entry.
    void* GetUserDataPtr() { return mData; }
    const void* GetUserDataPtr() const { return mData; }
    void SetUserDataPtr(void* pData) { mData = pData; }

    // Open to be written directly: whoever keeps what it found in an entry checks the texts.
    EkzString mSource;
    EkzString mDestination;
    EkzString mSourceType;
    EkzString mDestinationType;
    void* mData;
};

// A typed lens over one side of one entry: it writes and tests the side's entry-type name.
// The view never owns the entry and must not outlive it.
class EkzEntryView
{
public:
    static constexpr const char* sEntryType = "EkzUnknownEntry";

    // With pCreate the viewed side takes this kind's name.
    EkzEntryView(EkzBindingTableEntry* pEntry, bool pAsSource, bool pCreate);
    virtual ~EkzEntryView() {}

    // An entry whose viewed side already bears this kind's name.
    virtual bool IsValid() const;
    virtual bool Create();
    virtual const char* EntryType() const;

protected:
    // The viewed side's text, empty when the view is not valid.
    const char* GetText() const;
    // Writes only through a valid view.
    void SetText(const char* pText);
    // The derived views type the side once their own EntryType is reachable.
    void CreateIfNeeded(bool pCreate);

    bool mOnSourceSide;
    EkzBindingTableEntry* mViewedEntry;
};

#endif
