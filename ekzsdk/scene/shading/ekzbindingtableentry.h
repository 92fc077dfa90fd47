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
    const char* GetSource() const;
    void SetDestination(const char* pDestination);
    const char* GetDestination() const;
    // pSourceSide picks the side whose entry-type name is set or read.
    void SetEntryType(const char* pType, bool pSourceSide);
    const char* GetEntryType(bool pSourceSide) const;

    // Never owned nor freed by the entry.
    void* GetUserDataPtr() { return mData; }
    const void* GetUserDataPtr() const { return mData; }
    void SetUserDataPtr(void* pData) { mData = pData; }

    EkzString mSource;
    EkzString mDestination;
    EkzString mSourceType;
    EkzString mDestinationType;
    void* mData;
};

#endif
