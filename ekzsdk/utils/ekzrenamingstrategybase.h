#ifndef EKZSDK_UTILS_EKZRENAMINGSTRATEGYBASE_H
#define EKZSDK_UTILS_EKZRENAMINGSTRATEGYBASE_H

#include "ekzsdk/core/base/ekzmultimap.h"
#include "ekzsdk/core/base/ekzstring.h"

class EkzNameHandler;
class EkzScene;

// Base of the per-format scene name encoders: they make names fit a file before a write and
// restore them after a read. The name set records every name given out during one walk, keyed
// by the name, each with a record of the name and the number of duplicates met so far.
class EkzRenamingStrategyBase
{
public:
    struct NameCell
    {
        explicit NameCell(const char* pName) : mName(pName) {}
        EkzString mName;
        int mInstanceCount = 0;
    };

    EkzRenamingStrategyBase();
    explicit EkzRenamingStrategyBase(char pNameSpaceSeparator);
    virtual ~EkzRenamingStrategyBase();

    virtual bool DecodeScene(EkzScene* pScene) = 0;
    virtual bool EncodeScene(EkzScene* pScene) = 0;
    virtual bool DecodeString(EkzNameHandler& pName) = 0;
    virtual bool EncodeString(EkzNameHandler& pName, bool pIsPropertyName = false) = 0;
    // Frees the records of the name set and empties it.
    virtual void CleanUp();

    char GetNameSpaceSeparator() const { return mNameSeparator; }

    EkzRenamingStrategyBase(const EkzRenamingStrategyBase&) = delete;
    EkzRenamingStrategyBase& operator=(const EkzRenamingStrategyBase&) = delete;

protected:
    // The record of a recorded name, or null.
    NameCell* FindName(const char* pName);
    // Records a name with a new record of its own.
    void RecordName(const char* pName);

    char mNameSeparator;
    EkzCharPtrSet mNameSet;
};

#endif
