#ifndef EKZSDK_UTILS_EKZRENAMINGSTRATEGYBASE_H
#define EKZSDK_UTILS_EKZRENAMINGSTRATEGYBASE_H

#include "ekzsdk/core/base/ekzstring.h"

#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <vector>

class EkzNameHandler;
class EkzScene;

// Base of the per-format scene name encoders: they make names fit a file before a write and
// restore them after a read. The name set records every name given out during one walk, keyed
// by the name (compared byte by byte), each with a record of the name and the number of
// duplicates met so far. A walk over a large scene records every name it meets, so the set is
// one open hash table over records kept in a few large blocks, their names packed in others:
// recording a name allocates nothing but a block now and then.
class EkzRenamingStrategyBase
{
public:
    struct NameCell
    {
        // The name, terminated, in the set's text blocks; valid until the set is cleaned up.
        const char* mName;
        size_t mLength;
        size_t mHash;
        int mInstanceCount;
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
    // NumberAndRecord straight on a name, without a name record: pNumbered is then the numbered
    // name (valid until the next call) or null when the name stays, and pNameSpace the length of
    // the namespace the name takes, before its last separator, or -1 for a name without one.
    // False, recording nothing, when the separator is one a number or its mark could hold.
    bool NumberAndRecordPlain(const char* pName, const char*& pNumbered, std::ptrdiff_t& pNameSpace);

    char mNameSeparator;

private:
    // A copy of pLength bytes and a terminator in the text blocks.
    const char* KeepText(const char* pName, size_t pLength);
    // The empty slot where pName goes, with the length and hash of what goes there: pName, or
    // when it is given out already, the first numbered name that is not, made in mCandidate.
    // True when numbered.
    bool FreeSlot(const char* pName, size_t& pSlot, size_t& pLength, size_t& pHash);
    // A new record in the empty slot pSlot.
    void RecordAt(size_t pSlot, const char* pName, size_t pLength, size_t pHash);
    // The slot of the table where the name is, or the empty one where it would go.
    size_t FindSlot(const char* pName, size_t pLength, size_t pHash) const;
    // Room in the table for pCount names at most half full.
    void GrowTable(size_t pCount);

    // The records, in the order they were made (stable addresses), and the first record of each
    // name by its hash, linearly probed; null for an empty slot.
    std::deque<NameCell> mNameCells;
    std::vector<NameCell*> mTable;
    size_t mTableCount = 0;
    std::vector<std::unique_ptr<char[]>> mTextBlocks;
    size_t mTextUsed = 0;
    size_t mTextRoom = 0;
    // The names a duplicate may be given are made here.
    std::string mCandidate;
};

#endif
