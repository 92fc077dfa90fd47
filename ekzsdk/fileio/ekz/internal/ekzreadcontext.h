#ifndef EKZSDK_FILEIO_EKZ_INTERNAL_EKZREADCONTEXT_H
#define EKZSDK_FILEIO_EKZ_INTERNAL_EKZREADCONTEXT_H

#include "ekzsdk/core/arch/ekzalloc.h"
#include "ekzsdk/core/arch/ekztypes.h"
#include "ekzsdk/core/base/ekzstring.h"
#include "ekzsdk/core/ekzclassid.h"
#include "ekzsdk/fileio/ekz/ekzpropertyrecords.h"
#include "ekzsdk/fileio/ekz/internal/ekzclasstemplatemap.h"
#include "ekzsdk/scene/geometry/ekzlayerelement.h"

#include <strings.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class EkzDocument;
class EkzIO;
class EkzIOSettings;
class EkzManager;
class EkzObject;
class EkzProgress;
class EkzReader;
class EkzScene;
class EkzSceneCheckUtility;
class EkzSkin;
class EkzStatus;

// Standard containers of the reader allocate through the library's allocation hooks.
template <typename T> struct ReaderAllocator
{
    using value_type = T;
    ReaderAllocator() = default;
    template <typename U> ReaderAllocator(const ReaderAllocator<U>&) {}
    T* allocate(size_t pCount) { return static_cast<T*>(EkzMalloc(EkzAllocSize(pCount, sizeof(T)))); }
    void deallocate(T* pMemory, size_t) { EkzFree(pMemory); }
    template <typename U> bool operator==(const ReaderAllocator<U>&) const { return true; }
    template <typename U> bool operator!=(const ReaderAllocator<U>&) const { return false; }
};

// Whether a token read from the file is the word given, in any case; a missing token is none.
inline bool SameTokenNoCase(const char* pToken, const char* pWord)
{
    return pToken && strcasecmp(pToken, pWord) == 0;
}

// The reason an options pass that had to parse the file found no main section: the file object
// holds no file, or the file is damaged.
void ReportNoMainSection(EkzStatus& pStatus, const EkzIO& pFile);

// The import switches, read once at the start of every read.
struct EkzReadSwitches
{
    bool mAnimation = true;
    bool mAudio = true;
    bool mShape = true;
    // By layer-element kind; kinds without a switch of their own stay on.
    bool mLayerElement[EkzLayerElement::eVisibility + 1];
    EkzReadSwitches() { std::fill(std::begin(mLayerElement), std::end(mLayerElement), true); }
    bool mCalculateLegacyShapeNormal = true;
    bool mLink = true;
    bool mExtractEmbeddedData = true;
    bool mConstraint = true;
};

// The progress handler of a read, whether its updates are paused, and whether the read stops.
struct EkzReadProgress
{
    EkzProgress* mHandler = nullptr;
    bool mPaused = true;
    bool mAbort = false;
};

// The objects of a read by the ids their records give, and back. An id or object keeps its
// first entry. Files number their objects from a small start one after the other, so ids up to
// a few times the count of entries index a table; other ids are hashed. The way back, wanted
// only when an object is taken out, is hashed from the entries on first use.
class EkzReadIds
{
public:
    void AddObjectId(EkzInt64 pId, EkzObject* pObject);
    void RemoveObjectId(EkzObject* pObject);
    // Null for an id no record gave. Every link record looks up two: an id of the table is found
    // in line.
    EkzObject* GetObjectFromId(EkzInt64 pId) const
    {
        if (const Slot* lSlot = DenseSlot(pId))
            return lSlot->mObject;
        return GetHashedObject(pId);
    }
    bool HasId(EkzInt64 pId) const;
    void Clear();

private:
    struct Slot
    {
        EkzObject* mObject = nullptr;
        bool mUsed = false;
    };
    // The slot of an id, or null when the id is no index of the table.
    const Slot* DenseSlot(EkzInt64 pId) const
    {
        if (pId < 0 || static_cast<EkzUInt64>(pId) >= mDense.size())
            return nullptr;
        return &mDense[static_cast<size_t>(pId)];
    }
    // The object of an id the table does not index.
    EkzObject* GetHashedObject(EkzInt64 pId) const;
    // The slot of an id the table can index, growing the table; null when it cannot.
    Slot* GrowDenseSlot(EkzInt64 pId);
    void BuildObjectMap();

    std::vector<Slot, ReaderAllocator<Slot>> mDense;
    size_t mDenseCount = 0;
    std::unordered_map<EkzInt64, EkzObject*, std::hash<EkzInt64>, std::equal_to<EkzInt64>,
                       ReaderAllocator<std::pair<const EkzInt64, EkzObject*>>>
        mIdMap;
    // The entries in order until the way back is made.
    std::vector<std::pair<EkzObject*, EkzInt64>, ReaderAllocator<std::pair<EkzObject*, EkzInt64>>> mEntries;
    bool mObjectMapMade = false;
    std::unordered_map<EkzObject*, EkzInt64, std::hash<EkzObject*>, std::equal_to<EkzObject*>,
                       ReaderAllocator<std::pair<EkzObject* const, EkzInt64>>>
        mObjectMap;
};

// The objects of a version-5 or version-6 read by the full names their records give (type,
// "::", name): connection and take records name objects this way. Hashed, as every connection
// record looks up two names. A name keeps its first object unless it is set again.
class EkzReadNames
{
public:
    void Add(const char* pFullName, EkzObject* pObject);
    // Replaces what the name gave; a null object removes the name.
    void Set(const char* pFullName, EkzObject* pObject);
    // Null for a name no record gave.
    EkzObject* Find(const char* pFullName) const;
    int GetCount() const { return static_cast<int>(mMap.size()); }
    void Clear() { mMap.clear(); }

private:
    using Name = std::basic_string<char, std::char_traits<char>, ReaderAllocator<char>>;
    struct Hash
    {
        size_t operator()(const Name& pName) const;
    };
    std::unordered_map<Name, EkzObject*, Hash, std::equal_to<Name>,
                       ReaderAllocator<std::pair<const Name, EkzObject*>>>
        mMap;
    // The name looked up, kept so that a lookup allocates nothing once it is long enough.
    mutable Name mKey;
};

// What a record needs while it is read: the file, where objects go, the switches of this read,
// the ids, the class templates, and the helpers records share. The reader owns one and hands it
// to every record.
class EkzReadContext
{
public:
    EkzReadContext(EkzManager& pManager, EkzReader& pReader, EkzStatus& pStatus);
    ~EkzReadContext();
    EkzReadContext(const EkzReadContext&) = delete;
    EkzReadContext& operator=(const EkzReadContext&) = delete;

    // The file being read; records are only read while there is one.
    EkzIO& File() const { return *mFile; }

    // A read of the document by pRead between the scene plug-ins' begin and end; a null
    // document fails with the status set, memory running out is reported.
    bool ReadWithPlugins(EkzDocument* pDocument, const std::function<bool()>& pRead);

    // Property records at the current level, in the form of the file being read; a version-6
    // block is read with the records that belong to a node's attribute.
    bool ReadProperties(EkzObject& pObject);
    // The ids of the properties the records name go into pValuesRead, when given, except from a
    // version-6 block. pBlockField, when not kBlockFieldUnknown, is where the level holds the
    // version-7 block's field, as the caller found it (-1 for none).
    static const int kBlockFieldUnknown = EkzPropertyRecordReader::kBlockFieldUnknown;
    bool ReadPropertiesAndFlags(EkzObject& pObject, std::vector<int>* pValuesRead = nullptr,
                                int pBlockField = kBlockFieldUnknown);
    // What ReadPropertiesAndFlags does at a level that holds no property block of either form:
    // the progress step alone.
    void StepProgressWithoutProperties(EkzObject& pObject);
    // The class's template, then the record's own properties. Asked for, the ids of the
    // properties either gives a value go into pValuesSet (cleared first); false when they could
    // not all be kept.
    bool MergeAndReadProperties(EkzObject& pObject, std::vector<int>* pValuesSet = nullptr,
                                int pBlockField = kBlockFieldUnknown);

    // The object of the class (or the referenced object, or its reference clone), not yet merged
    // with its template.
    EkzObject* CreateOrClone(const EkzClassId& pClassId, const EkzString& pName, EkzObject* pReferenced,
                             bool* pCloned);
    // The object of the definition class that the manager has for the record's kind, or null.
    EkzObject* CreateRuntimeObject(const EkzClassId& pBase, const EkzString& pType, const EkzString& pSubType,
                                   const EkzString& pName, EkzObject* pReferenced);
    // In the scene being read, or in the manager when the read has none.
    template <class T> T* CreateInTarget(const char* pName)
    {
        return mScene ? T::Create(mScene, pName) : T::Create(&mManager, pName);
    }
    // The object under its id, and into the document unless it is the document.
    void Register(EkzDocument* pDocument, EkzInt64 pId, EkzObject* pObject);

    void AddObjectId(EkzInt64 pId, EkzObject* pObject) { mIds.AddObjectId(pId, pObject); }
    void RemoveObjectId(EkzObject* pObject) { mIds.RemoveObjectId(pObject); }
    // Id 0 names the root node of the scene being read. In line for the other ids: every link
    // record looks up two.
    EkzObject* GetObjectFromId(EkzInt64 pId) const
    {
        return pId == 0 && mScene ? GetSceneRoot() : mIds.GetObjectFromId(pId);
    }

    // Three doubles of a field that is present; false, leaving pValues alone, when it is absent.
    bool Read3D(const char* pName, double* pValues) const;

    void SetCorrupted();
    // A layer-element array whose count does not fit.
    void ReportCount(const char* pArray);

    // The reader's settings tree, which the importer may replace between calls.
    EkzIOSettings* Settings() const;
    bool GetBoolOption(const char* pPath, bool pDefault) const;
    int GetIntOption(const char* pPath, int pDefault) const;
    EkzString GetStringOption(const char* pPath, const char* pDefault) const;
    // The open file's media folder, in the extraction folder set when there is one; empty
    // without a file.
    EkzString MediaDirectory(bool pCreate) const;
    void ReadSwitches();

    // Null between reads, or the file object the driver reads from.
    EkzIO* mFile = nullptr;
    EkzManager& mManager;
    // The version-6 and version-7 readers share the records.
    EkzReader& mReader;
    EkzStatus& mStatus;
    // The scene being read, null when the read's document is not a scene.
    EkzScene* mScene = nullptr;
    EkzReadSwitches mSwitches;
    EkzReadIds mIds;
    // Version-5 and version-6 files name objects instead.
    EkzReadNames mNames;
    ClassTemplateMap mTemplates;
    EkzSceneCheckUtility* mCheck = nullptr;
    EkzReadProgress mProgress;
    bool mStrict = true;
    // Version-6 files: property blocks of "Property" records, thumbnails of one int per byte.
    bool mVersion6 = false;
    // Version-5 layer elements: "ByEdge" maps nothing, normals have no index array and no
    // count is compared with the geometry (indices are still kept inside their arrays).
    bool mVersion5Layers = false;
    // The skins made for legacy links of this read.
    std::vector<EkzSkin*> mLegacyLinkSkins;
    // Node records: the ids of the properties a record set, kept between records; and the
    // class whose new nodes this read found in step with their untouched properties (invalid
    // until one was).
    std::vector<int> mNodeValuesSet;
    EkzClassId mSettledNodeClass;
    // The ids the last record found in step set, of a node of that class.
    std::vector<int> mSettledNodeValues;
    // The property records' type names met in this read.
    EkzRecordTypeTable mRecordTypes;

private:
    EkzObject* GetSceneRoot() const;
};

// Lends the context a file for a scope: the context's own file is back however the scope ends,
// so that a read the lent file breaks off never leaves the lender's object in the context.
class EkzReadFileLoan
{
public:
    EkzReadFileLoan(EkzReadContext& pContext, EkzIO* pLent) : mContext(pContext), mOwn(pContext.mFile)
    {
        if (pLent)
            mContext.mFile = pLent;
    }
    ~EkzReadFileLoan() { mContext.mFile = mOwn; }
    EkzReadFileLoan(const EkzReadFileLoan&) = delete;
    EkzReadFileLoan& operator=(const EkzReadFileLoan&) = delete;

private:
    EkzReadContext& mContext;
    EkzIO* mOwn;
};

// Closes a section opened within a scope that an exception leaves: a section left open would be
// taken by the next read for one its caller opened, and read in place of the main one.
class EkzReadSectionRestore
{
public:
    explicit EkzReadSectionRestore(EkzIO* pFile);
    ~EkzReadSectionRestore();
    EkzReadSectionRestore(const EkzReadSectionRestore&) = delete;
    EkzReadSectionRestore& operator=(const EkzReadSectionRestore&) = delete;

private:
    EkzIO* mFile;
    bool mWasOpen;
    int mExceptions;
};

#endif
