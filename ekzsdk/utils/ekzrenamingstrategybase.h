#ifndef EKZSDK_UTILS_EKZRENAMINGSTRATEGYBASE_H
#define EKZSDK_UTILS_EKZRENAMINGSTRATEGYBASE_H

#include "ekzsdk/core/base/ekzstring.h"

#include <string>
#include <unordered_map>
#include <vector>

class EkzNameHandler;
class EkzScene;

// Base of the per-format scene name encoders: they make names fit a file before a write and
// restore them after a read. The name set records every name given out during one walk, keyed
// by the name (compared byte by byte), each with a record of the name and the number of
// duplicates met so far. It is hashed: a walk over a large scene records every name it meets.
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
    // Records a name with a new record of its own; a name recorded twice is found by its first
    // record.
    void RecordName(const char* pName);
    int GetNameCount() const { return static_cast<int>(mNameCells.size()); }
    // Room for pCount more names, so that a walk recording them never rehashes.
    void ReserveNames(int pCount);
    // The native encoders' rule: a name given out already gets "_ncl1_" and the next number of
    // its record that gives a name not given out yet; the name is then recorded, and a name
    // holding the separator takes the part before the last one as its namespace. True when
    // the name was numbered.
    bool NumberAndRecord(EkzNameHandler& pName);

    char mNameSeparator;
    // The records, in the order they were made, and the first record of each name.
    std::vector<NameCell*> mNameCells;
    std::unordered_map<std::string, NameCell*> mNameSet;
};

#endif
