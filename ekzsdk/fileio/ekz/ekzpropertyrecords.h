#ifndef EKZSDK_FILEIO_EKZ_EKZPROPERTYRECORDS_H
#define EKZSDK_FILEIO_EKZ_EKZPROPERTYRECORDS_H

#include "ekzsdk/core/base/ekzstring.h"
#include "ekzsdk/core/ekzdatatypes.h"
#include "ekzsdk/core/ekzpropertydef.h"

#include <unordered_map>
#include <vector>

class EkzIO;
class EkzManager;
class EkzObject;
class EkzProgress;
class EkzProperty;
class EkzPropertyEntry;
class EkzPropertyPage;
class EkzStatus;

// The properties of a version-7 record: a "Properties70" block holding one "P" record per
// property, with its hierarchical name, its type names, its flag letters and its values.

// The member digit that follows "L" and "M": 1 to 9 and a to e; 15 (all four members) has no
// digit and answers 0, as does 0.
char EkzGetCharFromFlags(int pMembers);
// The members a digit codes; 15 for any other character, which is then a letter of its own.
int EkzGetFlagsFromChar(char pChar);

// The letters of a property's flags: A, + (only right after A), U, H, L and M with their digits.
EkzString EkzPropertyFlagLetters(EkzPropertyFlags::EFlags pFlags);
// The flags the letters stand for, of eAnimatable, eAnimated, eUserDefined, eHidden and the
// locked and muted members only.
EkzPropertyFlags::EFlags EkzParsePropertyFlagLetters(const char* pLetters);
// The flags that the letters carry.
const int kEkzPropertyLetterFlags = EkzPropertyFlags::eAnimatable | EkzPropertyFlags::eAnimated |
                                    EkzPropertyFlags::eUserDefined | EkzPropertyFlags::eHidden |
                                    EkzPropertyFlags::eLockedAll | EkzPropertyFlags::eMutedAll;

// One "P" record; nothing for an invalid property or one that is not savable. Writing changes
// nothing on the property: a user property without finite limits is written with its value as
// both limits, and keeps having none.
void EkzWritePropertyRecord(EkzIO& pIO, const EkzProperty& pProperty);

// The object's "Properties70" block, none when every property is left out. A property is left
// out when the object references another whose property of that name holds the same value, or,
// with pOmitDefaults (a template was written for the type), when it still holds its default
// value and none of its members is locked or muted. Answers the number of records written.
// With pConnected, the ids of the properties that hold connections of their own are appended,
// so that a later walk over the connections need not visit every property again.
int EkzWritePropertyBlock(EkzIO& pIO, EkzObject& pObject, bool pOmitDefaults,
                          std::vector<int>* pConnected = nullptr);

// Writes the blocks of many objects, as EkzWritePropertyBlock does, keeping from one object to
// the next what it learnt of the flags that objects inherit from their class. The objects and
// their classes must not change while it lives.
class EkzPropertyBlockWriter
{
public:
    explicit EkzPropertyBlockWriter(EkzIO& pIO) : mIO(pIO) {}
    int Write(EkzObject& pObject, bool pOmitDefaults, std::vector<int>* pConnected = nullptr);
    EkzIO& GetFile() const { return mIO; }

    // The ids of a class page and the pages above it, in order, each with its entry farthest up.
    struct ClassIds
    {
        std::vector<int> mIds;
        std::vector<EkzPropertyEntry*> mEntries;
    };

private:
    EkzIO& mIO;
    // Of each class page: the flags by property id, -1 while not looked up.
    std::unordered_map<const void*, std::vector<int>> mInheritedFlags;
    std::unordered_map<const void*, ClassIds> mClassIds;
};

// A batch of find-or-create operations on a property, closed on every exit of its scope, also
// when a read unwinds.
class EkzPropertyBatch
{
public:
    explicit EkzPropertyBatch(EkzProperty& pProperty);
    ~EkzPropertyBatch();
    EkzPropertyBatch(const EkzPropertyBatch&) = delete;
    EkzPropertyBatch& operator=(const EkzPropertyBatch&) = delete;

private:
    EkzProperty& mProperty;
};

// The data types that property records' type names resolve to, kept for a read: the records
// of a file name a few types again and again. Only types found are kept; a registered type
// keeps its name, so a kept one stays right.
class EkzRecordTypeTable
{
public:
    // As the record's data-type name resolves, or else its type name.
    EkzDataType Find(EkzManager& pManager, const char* pTypeName, const char* pDataTypeName);

    // What the first values of a record (its name, type name, data-type name and flag letters)
    // read as. The records of one kind of object repeat them object after object, at the same
    // place of their blocks: pIndex is the record's place, pBytes its values as stored (for
    // FindHead, all its values left from the head on; pHeadSize gets the head's share of them).
    struct Head
    {
        const char* mName;
        EkzDataType mDataType;
        int mFlags;
        // Whether values follow: the event, action and compound types have none.
        bool mValued;
    };
    bool FindHead(EkzManager& pManager, bool pByteSwap, int pIndex, const EkzUInt8* pBytes, size_t pSize,
                  Head& pHead, size_t& pHeadSize) const;
    void KeepHead(EkzManager& pManager, bool pByteSwap, int pIndex, const EkzUInt8* pBytes, size_t pSize,
                  const Head& pHead);
    // The property of the class page pClass that the head at pIndex, found, named last: its id
    // and value type. Keeping a new head forgets it.
    bool FindMember(int pIndex, const EkzPropertyPage* pClass, int& pId, EEkzType& pType) const;
    void KeepMember(int pIndex, const EkzPropertyPage* pClass, int pId, EEkzType pType);

private:
    static const int kSlots = 32;
    // Longer names are looked up every time.
    static const size_t kNameRoom = 40;
    struct Slot
    {
        char mTypeName[kNameRoom];
        char mDataTypeName[kNameRoom];
        EkzDataType mDataType;
    };
    Slot mSlots[kSlots];
    bool mUsed[kSlots] = {};
    EkzManager* mManager = nullptr;

    // Heads longer than these are read every time.
    static const int kHeads = 16;
    static const size_t kHeadBytes = 128;
    static const size_t kHeadNameRoom = 64;
    struct HeadSlot
    {
        EkzManager* mManager = nullptr;
        bool mByteSwap = false;
        size_t mSize = 0;
        EkzUInt8 mBytes[kHeadBytes];
        char mName[kHeadNameRoom];
        EkzDataType mDataType;
        int mFlags = 0;
        bool mValued = false;
        const EkzPropertyPage* mClass = nullptr;
        int mId = -1;
        EEkzType mType = eEkzUndefined;
    };
    HeadSlot mHeads[kHeads];
};

// Reads "Properties70" blocks back onto objects, creating the properties they lack.
class EkzPropertyRecordReader
{
public:
    // Blob values that cannot be decoded are reported into pStatus.
    EkzPropertyRecordReader(EkzIO& pIO, EkzManager& pManager, EkzStatus& pStatus);

    // Each ReadPropertiesAndFlags advances the progress by one step, unless paused.
    void SetProgress(EkzProgress* pProgress) { mProgress = pProgress; }
    void SetProgressPaused(bool pPaused) { mProgressPaused = pPaused; }
    // The ids of the object's properties a record names go into pIds (null: not kept).
    void SetValuesRead(std::vector<int>* pIds) { mValuesRead = pIds; }
    // Type names are resolved through pTypes (null: each one looked up).
    void SetTypeTable(EkzRecordTypeTable* pTypes) { mTypes = pTypes; }
    // The next block is the field at pIndex of the current level (see EkzIO::FieldGetName), as
    // the caller found it, -1 for none: its name is not looked up again. kBlockFieldUnknown has
    // it looked up.
    static const int kBlockFieldUnknown = -2;
    void SetBlockField(int pIndex) { mBlockField = pIndex; }

    // The block at the current level, when there is one; true.
    bool ReadProperties(EkzObject& pObject);
    bool ReadPropertiesAndFlags(EkzObject& pObject);

private:
    void ReadRecord(EkzObject& pObject, int pIndex);

    EkzIO& mIO;
    EkzManager& mManager;
    EkzStatus& mStatus;
    EkzProgress* mProgress;
    bool mProgressPaused;
    std::vector<int>* mValuesRead;
    EkzRecordTypeTable* mTypes = nullptr;
    // Whether the block being read opened the object's name index.
    bool mIndexOpen = false;
    // The block's field as SetBlockField gave it, for the next block only.
    int mBlockField = kBlockFieldUnknown;
};

// Reads the property blocks of version-6 files: a "Properties60" (or "Properties70") block of
// "Property" records, each with its name, type name (and, in "Properties70" blocks, data-type
// name), flag letters, value, and for user properties the limits or enumeration items. A record
// marked "N" belongs to the attribute that a node's own record carries.
class Ekz6PropertyRecordReader
{
public:
    Ekz6PropertyRecordReader(EkzIO& pIO, EkzManager& pManager, EkzStatus& pStatus);

    void SetProgress(EkzProgress* pProgress) { mProgress = pProgress; }
    void SetProgressPaused(bool pPaused) { mProgressPaused = pPaused; }

    // False, reading nothing, when the field at the reading position is no property block.
    // Without pAttributeRecords, records marked "N" are passed over.
    bool ReadProperties(EkzObject& pObject, bool pAttributeRecords);
    // The same, after one progress step named after the object unless paused.
    bool ReadPropertiesAndFlags(EkzObject& pObject, bool pAttributeRecords);

private:
    void ReadRecord(EkzObject& pObject, EkzObject* pNodeAttribute, bool pWithDataTypeName, bool pAttributeRecords);

    EkzIO& mIO;
    EkzManager& mManager;
    EkzStatus& mStatus;
    EkzProgress* mProgress;
    bool mProgressPaused;
};

// Version-6 writing. One "Property" record: its hierarchical name, its type name (the data
// type's registered name when animatable), in "Properties70" blocks the data type's name unless
// it equals the type name, the letters A, +, U, H and, with pAttribute, N, and the values as the
// version-7 record has them. Nothing for an invalid property or one that is not savable.
void Ekz6WritePropertyRecord(EkzIO& pIO, const EkzProperty& pProperty, bool pProperties70, bool pAttribute);
// The object's block, always written, then the records of pAttribute marked "N" (a node's
// attribute that has no object of its own). Left out: what the version-7 block leaves out, with
// pOmitDefaults a default value only when its letters were not changed. The records written.
int Ekz6WritePropertyBlock(EkzIO& pIO, EkzObject& pObject, EkzObject* pAttribute, bool pProperties70,
                           bool pOmitDefaults);

#endif
