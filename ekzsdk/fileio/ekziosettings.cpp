/*
 * Keeps import and export options as a tree of properties under one root, addressed by paths split
 * with '|', and gives typed access to them. Construct builds the tree by having the manager fill
 * in the common options and then those of the registered readers and writers; the Add functions
 * create properties and attach an information record that this object owns. Reads and writes by
 * path go through GetProperty and FindPath, which remembers lookups in a small table, so a missing
 * path gives the default or changes nothing. Two EkzIOInfo members, for import and export, keep
 * their frame rate and scene ownership flag in the same tree, which is why Destruct releases their
 * scenes first.
 */
#include "ekzsdk/fileio/ekziosettings.h"

#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzpropertypage.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <strings.h>

EkzClassId EkzIOSettings::ClassId;

const char* sLAGUAGE_SYMBOLS[7] = {"ENU", "DEU", "FRA", "JPN", "KOR", "CHS", "PTB"};

// GetFileMergeDescription indexes this table and repeats the length 3 in its range check, so a
// change of size must be made in both places.
const char* sFileMergeDescriptions[3] = {
    "Adds content to the scene.",
    "Adds new content and updates only animation on matching objects in the scene.",
    "Updates only animation on matching objects in the scene."};

namespace
{
// The number of empty labels a new EkzIOPropInfo starts with; mUILanguage is used as an index into
// them.
const int kLanguageCount = 7;
const char kRootPrefix[] = IOSROOT "|";
// sizeof counts the terminating null, so one is taken off. The '|' is still counted, which is why
// GetProperty compares one character less to match the bare root name.
const size_t kRootPrefixLength = sizeof(kRootPrefix) - 1;

// Readers look their options up at the point of use, often once per object: the paths they
// ask for again are answered from a small table instead of a walk down the tree.
const int kPathSlotCount = 256;

// Eight bytes a step: the paths are long, and a byte-wise hash would cost more than the walk it
// saves on short trees.
EkzUInt64 HashPath(const char* pPath, size_t& pLength)
{
    // The length is handed back through pLength because FindPath needs it as well, which saves a
    // second pass over the text.
    const size_t lLength = std::strlen(pPath);
    EkzUInt64 lHash = 14695981039346656037ULL ^ lLength;
    size_t i = 0;
    for (; i + 8 <= lLength; i += 8)
    {
        // Copied with memcpy because pPath + i need not be aligned for an eight-byte read.
        EkzUInt64 lWord;
        std::memcpy(&lWord, pPath + i, 8);
        lHash = (lHash ^ lWord) * 0x9E3779B97F4A7C15ULL;
        // Multiplication carries bits only upwards; the shift folds high bits back down before the
        // next word is mixed in.
        lHash ^= lHash >> 29;
    }
    // Takes the 0 to 7 bytes left over, with the unused ones zero so that equal paths hash
    // equally. A path of 20 characters gives two full words and a tail of 4 bytes.
    EkzUInt64 lTail = 0;
    std::memcpy(&lTail, pPath + i, lLength - i);
    lHash = (lHash ^ lTail) * 0x9E3779B97F4A7C15ULL;
    // FindPath picks the slot from the low bits of the hash, so the upper half is folded into them
    // here.
    lHash ^= lHash >> 32;
    pLength = lLength;
    return lHash;
}

// Ids are never reused and properties never change parent: an id whose whole chain of parents
// is still there is the property it was.
bool ChainExists(const EkzPropertyPage* pPage, int pId)
{
    // Climbs from the property to its parents. Id 0 ends the walk as the root and is not looked up
    // itself; a missing entry on the way, or a negative id, gives false.
    int lId = pId;
    while (lId > 0)
    {
        const EkzPropertyEntry* lEntry = pPage->GetPropertyEntry(lId);
        if (!lEntry)
            return false;
        lId = lEntry->GetParentId();
    }
    return lId == 0;
}

// pType must describe T, since the property writes through the address of a T. An invalid property
// gives the default.
template <typename T> T ReadOption(const EkzProperty& pProperty, const T& pDefault, EEkzType pType)
{
    if (!pProperty.IsValid())
        return pDefault;
    // Starts as the default, so a Get that writes nothing still returns it.
    T lValue = pDefault;
    pProperty.Get(&lValue, pType);
    return lValue;
}

// The property is taken by value so that the temporary returned by GetProperty can be passed
// straight in and still be set. As in ReadOption, pType must describe T.
template <typename T> void WriteOption(EkzProperty pProperty, const T& pValue, EEkzType pType)
{
    if (pProperty.IsValid())
        pProperty.Set(&pValue, pType, true);
}

// The index an enum option stores, or -1 for an invalid property; the callers read -1 as "nothing
// selected".
int SelectedIndex(const EkzProperty& pProperty)
{
    return ReadOption<int>(pProperty, -1, eEkzInt);
}
} // namespace

// One remembered lookup: the path and the id it named, or -1 with the page's entry count at the
// time (a path missing then is still missing while no property was added since).
struct EkzIOSettings::PathSlot
{
    EkzUInt64 mHash;
    // Owned by the slot and kept when another path takes the slot over; Destruct frees it.
    char* mPath;
    size_t mLength;
    // Bytes allocated for mPath, including the terminating null, while mLength leaves the null
    // out.
    size_t mCapacity;
    int mId;
    int mEntryCount;
};

// ---------------------------------------------------------------------------
// EkzIOPropInfo

EkzIOPropInfo::EkzIOPropInfo() : mHostSlot0(nullptr), mHostSlot1(nullptr), mHostSlot2(nullptr)
{
    // Every language slot exists from the start, so a label can be set by index without growing
    // the list.
    for (int i = 0; i < kLanguageCount; ++i)
        mLabels.Add("");
}

EkzIOPropInfo::~EkzIOPropInfo()
{
    // The pointers are cleared, and nothing here frees what they point to.
    mHostSlot0 = nullptr;
    mHostSlot1 = nullptr;
    mHostSlot2 = nullptr;
}

// ---------------------------------------------------------------------------
// EkzIOInfo

EkzIOInfo::EkzIOInfo()
    : mTimeMode(EkzTime::eDefaultMode), mASFScene(nullptr), mImpExp(eImport), mIOSettings(nullptr)
{
}

// Null until other code installs a function; ReleaseASFScene checks it before calling.
void (*EkzIOInfo::sReleaseASFScene)(EkzAsfScene* pASFScene) = nullptr;

// Returns true only when an owned scene was given up. A scene marked as not owned stays attached
// and gives false, as does having no scene at all.
bool EkzIOInfo::ReleaseASFScene()
{
    if (!mASFScene)
        return false;
    // Ownership lives in the option tree rather than in a member. Without settings, or when the
    // option is missing, the scene counts as owned.
    const bool lOwned = mIOSettings ? mIOSettings->GetBoolProp(SceneOwnedPath(), true) : true;
    if (!lOwned)
        return false;
    if (sReleaseASFScene)
        sReleaseASFScene(mASFScene);
    // Cleared so that a later call, such as the one in Destruct, finds nothing to release a second
    // time.
    mASFScene = nullptr;
    return true;
}

// Import and export have separate branches, so the two EkzIOInfo members of one settings object do
// not overwrite each other's rate. SceneOwnedPath follows the same scheme.
const char* EkzIOInfo::FrameRatePath() const
{
    return mImpExp == eExport ? "Export|AdvOptGrp|FileFormat|Motion_Base|MotionFrameRate"
                              : "Import|AdvOptGrp|FileFormat|Motion_Base|MotionFrameRate";
}

const char* EkzIOInfo::SceneOwnedPath() const
{
    return mImpExp == eExport ? "Export|AdvOptGrp|FileFormat|Motion_Base|MotionASFSceneOwned"
                              : "Import|AdvOptGrp|FileFormat|Motion_Base|MotionASFSceneOwned";
}

void EkzIOInfo::Reset(EImpExp pImpExp)
{
    // Set before the frame rate is written, since FrameRatePath chooses its branch by the
    // direction.
    mImpExp = pImpExp;
    mTimeMode = EkzTime::GetGlobalTimeMode();
    if (mIOSettings)
        mIOSettings->SetDoubleProp(FrameRatePath(), EkzTime::GetFrameRate(mTimeMode));
    ReleaseASFScene();
}

void EkzIOInfo::SetTimeMode(EkzTime::EMode pTimeMode, double pFrameRate)
{
    double lFrameRate = pFrameRate;
    if (pTimeMode != EkzTime::eDefaultMode)
    {
        mTimeMode = pTimeMode;
        if (pTimeMode != EkzTime::eCustom)
            lFrameRate = EkzTime::GetFrameRate(pTimeMode);
    }
    else if (pFrameRate != 0.0)
    {
        // Only the mode is converted; the option receives the rate exactly as the caller gave it.
        mTimeMode = EkzTime::ConvertFrameRateToTimeMode(pFrameRate, 0.001);
    }
    else
    {
        mTimeMode = EkzTime::GetGlobalTimeMode();
        lFrameRate = EkzTime::GetFrameRate(mTimeMode);
    }
    if (mIOSettings)
        mIOSettings->SetDoubleProp(FrameRatePath(), lFrameRate);
}

EkzTime EkzIOInfo::GetFramePeriod() const
{
    EkzTime lPeriod;
    // A named mode expresses the period as one frame of that mode and never reads the stored rate.
    // The default mode, eCustom and values outside the enum go on to the stored rate below.
    if (mTimeMode > EkzTime::eDefaultMode && mTimeMode < EkzTime::eModesCount &&
        mTimeMode != EkzTime::eCustom)
    {
        lPeriod.SetTime(0, 0, 0, 1, 0, mTimeMode);
        return lPeriod;
    }
    // Without settings or without the option the rate is 0.0, which leads to the one-second
    // fallback. A stored rate of 25.0 gives 1.0 / 25.0 = 0.04 seconds.
    const double lFrameRate = mIOSettings ? mIOSettings->GetDoubleProp(FrameRatePath(), 0.0) : 0.0;
    // A rate that is not a positive number has no period: one second stands for it.
    lPeriod.SetSecondDouble(std::isfinite(lFrameRate) && lFrameRate > 0.0 ? 1.0 / lFrameRate : 1.0);
    return lPeriod;
}

void EkzIOInfo::SetASFScene(EkzAsfScene* pASFScene, bool pASFSceneOwned)
{
    // The old scene goes before the new flag is written below, because the tree still holds the
    // old scene's ownership at this point. Passing the current scene again releases nothing and
    // just updates the flag.
    if (pASFScene != mASFScene)
        ReleaseASFScene();
    mASFScene = pASFScene;
    if (mIOSettings)
        mIOSettings->SetBoolProp(SceneOwnedPath(), pASFSceneOwned);
}

// ---------------------------------------------------------------------------
// EkzIOSettings: life cycle

EkzIOSettings::EkzIOSettings(EkzManager& pManager, const char* pName)
    : EkzObject(pManager, pName), mUILanguage(0), mOwnPage(false), mPathSlots(nullptr)
{
}

EkzIOSettings::~EkzIOSettings()
{
    // Destruct gives everything back; this covers an object taken down without it.
    FreeAllInfo();
}

EkzClassId EkzIOSettings::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzIOSettings::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzIOSettings>(pManager, pName, pFrom);
}

EkzIOSettings* EkzIOSettings::Create(EkzManager* pManager, const char* pName)
{
    return pManager ? static_cast<EkzIOSettings*>(pManager->CreateNewObjectFromClassId(ClassId, pName))
                    : nullptr;
}

// Gives null for a null container or one that has no manager.
EkzIOSettings* EkzIOSettings::Create(EkzObject* pContainer, const char* pName)
{
    if (!pContainer || !pContainer->GetEkzManager())
        return nullptr;
    return static_cast<EkzIOSettings*>(
        pContainer->GetEkzManager()->CreateNewObjectFromClassId(ClassId, pName, pContainer));
}

void EkzIOSettings::Construct(const EkzObject* pFrom)
{
    EkzObject::Construct(pFrom);
    SetObjectFlags(eSystem, true);
    mUILanguage = 0;
    // Both records are constructed as import, so the export one gets its direction here. The back
    // pointers let them reach their options in this tree; without them they fall back to fixed
    // defaults.
    mImportInfo.mIOSettings = this;
    mImportInfo.mImpExp = EkzIOInfo::eImport;
    mExportInfo.mIOSettings = this;
    mExportInfo.mImpExp = EkzIOInfo::eExport;

    // A reference clone's page is an instance of its source's: the source's options show through.
    if (pFrom && GetClassId().Is(pFrom->GetClassId()))
        return;

    // Built in the object's own page: had the base construction built the options, the first
    // tree's would have moved to the class's page, and every later tree would share its enum
    // items, limits, labels and information records.
    mOwnPage = true;
    const EkzPropertyHandle& lRoot = RootProperty.GetPropertyHandle();
    lRoot.BeginCreateOrFindProperty();
    try
    {
        ConstructProperties(true);
    }
    catch (...)
    {
        // The begin above needs its matching end on the failure path too; the exception then
        // carries on to the caller.
        lRoot.EndCreateOrFindProperty();
        throw;
    }
    lRoot.EndCreateOrFindProperty();
}

void EkzIOSettings::ConstructProperties(bool pForceSet)
{
    EkzObject::ConstructProperties(pForceSet);
    // mOwnPage is still false while the base class constructs, and stays false on a reference
    // clone, so neither fills in options here.
    if (!mOwnPage)
        return;
    RootProperty.ModifyFlag(EkzPropertyFlags::eUIGroup, true);
    RootProperty.ModifyFlag(EkzPropertyFlags::eUIHidden, true);
    EkzManager* lManager = GetEkzManager();
    if (!lManager)
        return;
    // The common options are filled in twice, once for each value of the flag, before the readers
    // and writers add theirs.
    lManager->FillCommonIOSettings(*this, true);
    lManager->FillCommonIOSettings(*this, false);
    lManager->FillIOSettingsForReadersRegistered(*this);
    lManager->FillIOSettingsForWritersRegistered(*this);
}

void EkzIOSettings::Destruct(bool pRecursive)
{
    // Owned skeletons go with the tree, while their options still say who owns them.
    mImportInfo.ReleaseASFScene();
    mExportInfo.ReleaseASFScene();
    // Going through the tree resets the user data of each property along with deleting its record.
    // FreeAllInfo then takes the records that no property led to.
    DeleteAllPropInfo(RootProperty);
    FreeAllInfo();
    if (mPathSlots)
    {
        // The path texts are separate allocations and must go before the table that points to
        // them.
        for (int i = 0; i < kPathSlotCount; ++i)
            EkzFree(mPathSlots[i].mPath);
        EkzFree(mPathSlots);
        mPathSlots = nullptr;
    }
    EkzObject::Destruct(pRecursive);
}

// ---------------------------------------------------------------------------
// Lookup

EkzProperty EkzIOSettings::GetProperty(const char* pPath) const
{
    // A null path gives an invalid property, which the typed accessors turn into the default or a
    // write that does nothing.
    if (!pPath)
        return EkzProperty();
    // Matches the root name without its '|'. The name alone returns the root, and the name
    // followed by '|' and more text is cut to the rest. Anything else, such as a longer first name
    // that merely begins with the root's, is searched unchanged.
    if (std::strncmp(pPath, kRootPrefix, kRootPrefixLength - 1) == 0)
    {
        if (pPath[kRootPrefixLength - 1] == '\0')
            return RootProperty;
        if (pPath[kRootPrefixLength - 1] == '|' && pPath[kRootPrefixLength] != '\0')
            pPath += kRootPrefixLength;
    }
    return FindPath(pPath);
}

EkzProperty EkzIOSettings::GetProperty(const EkzProperty& pParent, const char* pPath) const
{
    if (!pParent.IsValid() || !pPath)
        return EkzProperty();
    // Searches directly and skips the lookup table, whose entries are paths relative to the root.
    return EkzProperty(pParent.GetPropertyHandle().Find(pPath, "|", true));
}

EkzProperty EkzIOSettings::FindPath(const char* pPath) const
{
    const EkzPropertyHandle& lRoot = RootProperty.GetPropertyHandle();
    const EkzPropertyPage* lPage = lRoot.GetPage();
    if (!lPage)
        return EkzProperty();

    size_t lLength = 0;
    const EkzUInt64 lHash = HashPath(pPath, lLength);
    // Made on the first lookup, even though the method is const, so a settings object that is
    // never queried by path needs no table.
    if (!mPathSlots)
    {
        try
        {
            mPathSlots = static_cast<PathSlot*>(EkzCalloc(kPathSlotCount, sizeof(PathSlot)));
        }
        catch (const std::bad_alloc&)
        {
            // The lookups only go slower.
        }
    }
    // Each path has exactly one possible slot, and two paths sharing it replace each other. That
    // costs a repeated search but never gives a wrong answer, since the text is compared below.
    PathSlot* lSlot = mPathSlots ? &mPathSlots[lHash % kPathSlotCount] : nullptr;
    if (lSlot && lSlot->mPath && lSlot->mHash == lHash && lSlot->mLength == lLength &&
        std::memcmp(lSlot->mPath, pPath, lLength) == 0)
    {
        if (lSlot->mId >= 0)
        {
            // A remembered id is trusted only while it and its parents still exist; otherwise
            // control falls through to a fresh search, which refills the slot.
            if (ChainExists(lPage, lSlot->mId))
                return EkzProperty(EkzPropertyHandle(lRoot.GetPage(), lSlot->mId));
        }
        else if (lPage->GetPropertyEntryCount() <= lSlot->mEntryCount)
        {
            // A miss recorded at 400 entries is answered from the slot while the page has 400 or
            // fewer; at 401 the search below runs again.
            return EkzProperty();
        }
    }

    const EkzPropertyHandle lFound = lRoot.Find(pPath, "|", true);
    if (lSlot)
    {
        try
        {
            if (lSlot->mCapacity < lLength + 1)
            {
                // The capacity is updated after the reallocation, so if that throws, mPath and
                // mCapacity still describe the old buffer.
                lSlot->mPath = static_cast<char*>(EkzRealloc(lSlot->mPath, lLength + 1));
                lSlot->mCapacity = lLength + 1;
            }
            // The extra byte copies the terminating null.
            std::memcpy(lSlot->mPath, pPath, lLength + 1);
            lSlot->mHash = lHash;
            lSlot->mLength = lLength;
            // An unsuccessful search is remembered as well, as -1, so asking again for an option
            // that no format registered stays cheap.
            lSlot->mId = lFound.Valid() ? lFound.GetId() : -1;
            lSlot->mEntryCount = lPage->GetPropertyEntryCount();
        }
        catch (const std::bad_alloc&)
        {
            // The old text stays in a slot that matches nothing.
            lSlot->mLength = static_cast<size_t>(-1);
        }
    }
    return EkzProperty(lFound);
}

// ---------------------------------------------------------------------------
// Typed access

bool EkzIOSettings::GetBoolProp(const char* pName, bool pDefValue) const
{
    // The typed getters here share one rule: a path that is not found returns the caller's
    // default.
    return ReadOption(GetProperty(pName), pDefValue, eEkzBool);
}

void EkzIOSettings::SetBoolProp(const char* pName, bool pValue)
{
    // The typed setters never create an option; a path that is not found is ignored.
    WriteOption(GetProperty(pName), pValue, eEkzBool);
}

int EkzIOSettings::GetIntProp(const char* pName, int pDefValue) const
{
    return ReadOption(GetProperty(pName), pDefValue, eEkzInt);
}

void EkzIOSettings::SetIntProp(const char* pName, int pValue)
{
    WriteOption(GetProperty(pName), pValue, eEkzInt);
}

double EkzIOSettings::GetDoubleProp(const char* pName, double pDefValue) const
{
    return ReadOption(GetProperty(pName), pDefValue, eEkzDouble);
}

void EkzIOSettings::SetDoubleProp(const char* pName, double pValue)
{
    WriteOption(GetProperty(pName), pValue, eEkzDouble);
}

EkzTime EkzIOSettings::GetTimeProp(const char* pName, EkzTime pDefValue) const
{
    return ReadOption(GetProperty(pName), pDefValue, eEkzTime);
}

void EkzIOSettings::SetTimeProp(const char* pName, EkzTime pValue)
{
    WriteOption(GetProperty(pName), pValue, eEkzTime);
}

EkzString EkzIOSettings::GetStringProp(const char* pName, EkzString pDefValue) const
{
    return ReadOption(GetProperty(pName), pDefValue, eEkzString);
}

void EkzIOSettings::SetStringProp(const char* pName, EkzString pValue)
{
    WriteOption(GetProperty(pName), pValue, eEkzString);
}

// ---------------------------------------------------------------------------
// Enum options

int EkzIOSettings::GetEnumProp(const char* pName, int pDefValue) const
{
    // An enum option stores the index of its selected item as an integer, so the integer accessors
    // serve it.
    return GetIntProp(pName, pDefValue);
}

void EkzIOSettings::SetEnumProp(const char* pName, int pValue)
{
    SetIntProp(pName, pValue);
}

EkzString EkzIOSettings::GetEnumProp(const char* pName, EkzString pDefValue) const
{
    const EkzProperty lProperty = GetProperty(pName);
    if (!lProperty.IsValid())
        return pDefValue;
    // The text comes from the item at the stored index; an index of -1 gives the default, just as
    // a missing option does.
    const int lIndex = SelectedIndex(lProperty);
    if (lIndex == -1)
        return pDefValue;
    return EkzString(lProperty.GetEnumValue(lIndex));
}

void EkzIOSettings::SetEnumProp(const char* pName, EkzString pValue)
{
    EkzProperty lProperty = GetProperty(pName);
    if (!lProperty.IsValid())
        return;
    // Case is ignored, and a text that matches no item leaves the selection as it was.
    const int lIndex = GetEnumIndex(lProperty, pValue, true);
    if (lIndex != -1)
        WriteOption(lProperty, lIndex, eEkzInt);
}

int EkzIOSettings::GetEnumIndex(const char* pName, EkzString pValue) const
{
    EkzProperty lProperty = GetProperty(pName);
    // Unlike the text setter, this lookup respects case: "ascii" does not find an item "ASCII".
    return lProperty.IsValid() ? GetEnumIndex(lProperty, pValue, false) : -1;
}

int EkzIOSettings::GetEnumIndex(EkzProperty& pProp, EkzString pValue, bool pNoCase) const
{
    if (!pProp.IsValid())
        return -1;
    // Items are tried in order, so of several equal ones the lowest index is returned. Null items
    // are passed over and still count in the numbering.
    const int lCount = pProp.GetEnumCount();
    for (int i = 0; i < lCount; ++i)
    {
        const char* lItem = pProp.GetEnumValue(i);
        if (!lItem)
            continue;
        if (pNoCase ? strcasecmp(lItem, pValue.Buffer()) == 0 : std::strcmp(lItem, pValue.Buffer()) == 0)
            return i;
    }
    return -1;
}

bool EkzIOSettings::IsEnumExist(EkzProperty& pProp, EkzString pValue) const
{
    return GetEnumIndex(pProp, pValue, true) != -1;
}

void EkzIOSettings::EmptyEnumProp(const char* pName)
{
    EkzProperty lProperty = GetProperty(pName);
    if (!lProperty.IsValid())
        return;
    // Removes from the end, so the indices of the items still to go do not shift.
    for (int lCount = lProperty.GetEnumCount(); lCount > 0; --lCount)
        lProperty.RemoveEnumValue(lCount - 1);
    // Index 0 makes the first item added afterwards the selected one.
    WriteOption(lProperty, 0, eEkzInt);
}

void EkzIOSettings::RemoveEnumPropValue(const char* pName, EkzString pValue)
{
    EkzProperty lProperty = GetProperty(pName);
    if (!lProperty.IsValid())
        return;
    // Both indices are taken before the removal, so they refer to the same list when compared
    // below.
    const int lCurrent = SelectedIndex(lProperty);
    const int lFound = GetEnumIndex(lProperty, pValue, true);
    if (lFound == -1)
        return;
    lProperty.RemoveEnumValue(lFound);
    // With item 1 selected, removing item 1 moves the selection to item 0.
    if (lFound == lCurrent)
        WriteOption(lProperty, 0, eEkzInt);
}

// ---------------------------------------------------------------------------
// Flags and visibility

bool EkzIOSettings::SetFlag(const char* pName, EkzPropertyFlags::EFlags pFlag, bool pValue)
{
    // The result tells whether the path was found, not whether the flag changed.
    EkzProperty lProperty = GetProperty(pName);
    if (!lProperty.IsValid())
        return false;
    lProperty.ModifyFlag(pFlag, pValue);
    return true;
}

void EkzIOSettings::SetPropVisible(EkzProperty& pProp, bool pWithChildren, bool pVisible)
{
    if (!pProp.IsValid())
        return;
    // The stored flag means hidden, so it takes the opposite of pVisible.
    pProp.ModifyFlag(EkzPropertyFlags::eUIHidden, !pVisible);
    if (!pWithChildren)
        return;
    const EkzPropertyHandle& lHandle = pProp.GetPropertyHandle();
    // Reaches the whole subtree, not just direct children, so every level below gets the same
    // visibility.
    for (EkzPropertyHandle lChild = lHandle.GetFirstDescendent(); lChild.Valid();
         lChild = lHandle.GetNextDescendent(lChild))
        EkzProperty(lChild).ModifyFlag(EkzPropertyFlags::eUIHidden, !pVisible);
}

// ---------------------------------------------------------------------------
// Building

namespace
{
// The three property flags are negative while the parameters are positive, so each is inverted:
// visible, savable and enabled all true clears all three.
void SetBuilderFlags(EkzProperty& pProperty, bool pVisible, bool pSavable, bool pEnabled)
{
    pProperty.ModifyFlag(EkzPropertyFlags::eUIHidden, !pVisible);
    pProperty.ModifyFlag(EkzPropertyFlags::eNotSavable, !pSavable);
    pProperty.ModifyFlag(EkzPropertyFlags::eUIDisabled, !pEnabled);
}
} // namespace

EkzProperty EkzIOSettings::AddPropertyGroup(const char* pName, const EkzDataType& pDataType,
                                            const char* pLabel)
{
    EkzProperty lGroup = EkzProperty::Create(RootProperty, pDataType, pName, pLabel, true);
    if (lGroup.IsValid())
    {
        lGroup.ModifyFlag(EkzPropertyFlags::eUIGroup, true);
        AddNewPropInfo(lGroup);
    }
    return lGroup;
}

EkzProperty EkzIOSettings::AddPropertyGroup(const EkzProperty& pParentProperty, const char* pName,
                                            const EkzDataType& pDataType, const char* pLabel, bool pVisible,
                                            bool pSavable, bool pEnabled)
{
    // Without a valid parent nothing is created and the caller gets an invalid property, which can
    // be passed on as a parent with the same result.
    if (!pParentProperty.IsValid())
        return EkzProperty();
    EkzProperty lGroup = EkzProperty::Create(pParentProperty, pDataType, pName, pLabel, true);
    if (lGroup.IsValid())
    {
        lGroup.ModifyFlag(EkzPropertyFlags::eUIGroup, true);
        SetBuilderFlags(lGroup, pVisible, pSavable, pEnabled);
        AddNewPropInfo(lGroup);
    }
    return lGroup;
}

EkzProperty EkzIOSettings::AddProperty(const EkzProperty& pParentProperty, const char* pName,
                                       const EkzDataType& pDataType, const char* pLabel, const void* pValue,
                                       bool pVisible, bool pSavable, bool pEnabled)
{
    if (!pParentProperty.IsValid())
        return EkzProperty();
    EkzProperty lProperty = EkzProperty::Create(pParentProperty, pDataType, pName, pLabel, true);
    if (!lProperty.IsValid())
        return lProperty;
    // A null pointer leaves the value as Create made it. Otherwise pValue must point to a value of
    // the type pDataType names.
    if (pValue)
        lProperty.Set(pValue, pDataType.GetType(), false);
    SetBuilderFlags(lProperty, pVisible, pSavable, pEnabled);
    AddNewPropInfo(lProperty);
    return lProperty;
}

EkzProperty EkzIOSettings::AddPropertyMinMax(const EkzProperty& pParentProperty, const char* pName,
                                             const EkzDataType& pDataType, const char* pLabel,
                                             const void* pValue, const double* pMinValue,
                                             const double* pMaxValue, bool pVisible, bool pSavable,
                                             bool pEnabled)
{
    // The initial value is set before the limits. Either limit may be null, and that side is then
    // left as it is.
    EkzProperty lProperty =
        AddProperty(pParentProperty, pName, pDataType, pLabel, pValue, pVisible, pSavable, pEnabled);
    if (lProperty.IsValid())
    {
        if (pMinValue)
            lProperty.SetMinLimit(*pMinValue);
        if (pMaxValue)
            lProperty.SetMaxLimit(*pMaxValue);
    }
    return lProperty;
}

// ---------------------------------------------------------------------------
// Information records

bool EkzIOSettings::OwnsInfo(const void* pInfo) const
{
    // The pointer is only looked up as a key and never followed, so arbitrary user data can be
    // tested. The cast removes const to match the set's key type.
    return pInfo && mOwnedInfo.Find(static_cast<EkzIOPropInfo*>(const_cast<void*>(pInfo)));
}

void EkzIOSettings::FreeAllInfo()
{
    while (const EkzSet<EkzIOPropInfo*>::RecordType* lRecord = mOwnedInfo.Minimum())
    {
        // The key is read before Remove, since the record holding it leaves the set there. Asking
        // for the minimum afresh each round avoids stepping on from a removed record.
        EkzIOPropInfo* lInfo = lRecord->GetKey();
        mOwnedInfo.Remove(lInfo);
        EkzDelete(lInfo);
    }
}

EkzIOPropInfo* EkzIOSettings::GetPropInfo(EkzProperty& pProp) const
{
    if (!pProp.IsValid())
        return nullptr;
    // User data this object did not create counts as no record, so it is neither read as one nor
    // deleted by DeletePropInfo.
    void* lInfo = pProp.GetUserDataPtr();
    return OwnsInfo(lInfo) ? static_cast<EkzIOPropInfo*>(lInfo) : nullptr;
}

void EkzIOSettings::AddNewPropInfo(EkzProperty& pProp)
{
    if (!pProp.IsValid())
        return;
    // A property that already has a record gets a fresh one, and the old one is freed instead of
    // lingering in the set.
    DeletePropInfo(pProp);
    EkzIOPropInfo* lInfo = EkzNew<EkzIOPropInfo>();
    try
    {
        // The set must know the record, because GetPropInfo accepts only pointers found there. If
        // the insertion throws, nothing else owns the record yet, so it is deleted before
        // rethrowing.
        mOwnedInfo.Insert(lInfo);
    }
    catch (...)
    {
        EkzDelete(lInfo);
        throw;
    }
    // Slot 0 takes the property's own label; the other languages stay empty and fall back to it in
    // GetLanguageLabel.
    lInfo->mLabels.SetStringAt(0, pProp.GetLabel(true).Buffer());
    pProp.SetUserDataPtr(lInfo);
}

void EkzIOSettings::DeletePropInfo(EkzProperty& pProp)
{
    EkzIOPropInfo* lInfo = GetPropInfo(pProp);
    if (!lInfo)
        return;
    mOwnedInfo.Remove(lInfo);
    EkzDelete(lInfo);
    pProp.SetUserDataPtr(nullptr);
}

void EkzIOSettings::DeleteAllPropInfo(EkzProperty& pProp)
{
    if (!pProp.IsValid())
        return;
    // The property itself is handled first, as the loop below covers only what lies beneath it.
    DeletePropInfo(pProp);
    const EkzPropertyHandle& lHandle = pProp.GetPropertyHandle();
    for (EkzPropertyHandle lChild = lHandle.GetFirstDescendent(); lChild.Valid();
         lChild = lHandle.GetNextDescendent(lChild))
    {
        EkzProperty lProperty(lChild);
        DeletePropInfo(lProperty);
    }
}

EkzString EkzIOSettings::GetLanguageLabel(EkzProperty& pProp) const
{
    const EkzIOPropInfo* lInfo = GetPropInfo(pProp);
    if (!lInfo)
        return EkzString();
    // An index outside the list or an empty label falls back to slot 0: with mUILanguage at 2 and
    // no text in slot 2, the caller gets label 0.
    if (mUILanguage >= 0 && mUILanguage < lInfo->mLabels.GetCount())
    {
        const char* lLabel = lInfo->mLabels.GetStringAt(mUILanguage);
        if (lLabel && *lLabel)
            return EkzString(lLabel);
    }
    return EkzString(lInfo->mLabels.GetStringAt(0));
}

bool EkzIOSettings::SetLanguageLabel(EkzProperty& pProp, const EkzString& pLabel)
{
    EkzIOPropInfo* lInfo = GetPropInfo(pProp);
    if (!lInfo)
        return false;
    // Writes slot 0 whatever mUILanguage is, and then the property's own label, so the two stay
    // equal.
    lInfo->mLabels.SetStringAt(0, pLabel.Buffer());
    return pProp.GetPropertyHandle().SetLabel(pLabel.Buffer());
}

// ---------------------------------------------------------------------------
// Other operations

EkzString EkzIOSettings::GetUserMyDocumentDir() const
{
    // Relative values are ignored: a preset must not land wherever the process happens to run.
    struct Base
    {
        const char* mVariable;
        const char* mBelow;
    };
    // Tried in order: HOME is used only when XDG_CONFIG_HOME is unset or not absolute. The path is
    // only put together here; no folder is created or checked.
    const Base lBases[] = {{"XDG_CONFIG_HOME", "/ekz"}, {"HOME", "/.config/ekz"}};
    for (const Base& lBase : lBases)
    {
        const char* lValue = std::getenv(lBase.mVariable);
        if (!lValue || lValue[0] != '/')
            continue;
        std::string lFolder(lValue);
        // Trailing slashes go so that none is doubled: "/home/u/" gives "/home/u/.config/ekz". A
        // bare "/" becomes empty and still yields an absolute path, since mBelow starts with a
        // slash.
        while (!lFolder.empty() && lFolder.back() == '/')
            lFolder.pop_back();
        return EkzString((lFolder + lBase.mBelow).c_str());
    }
    // Neither variable held an absolute path; callers must expect an empty string.
    return EkzString();
}

const char* EkzIOSettings::GetFileMergeDescription(int pIndex)
{
    // An index outside 0 to 2 gives null, so callers must check before using the text.
    return pIndex >= 0 && pIndex < 3 ? sFileMergeDescriptions[pIndex] : nullptr;
}
