#ifndef EKZSDK_FILEIO_EKZIOSETTINGS_H
#define EKZSDK_FILEIO_EKZIOSETTINGS_H

#include "ekzsdk/core/base/ekzset.h"
#include "ekzsdk/core/base/ekzstring.h"
#include "ekzsdk/core/base/ekzstringlist.h"
#include "ekzsdk/core/base/ekztime.h"
#include "ekzsdk/core/ekzobject.h"

class EkzIOSettings;

// The name importers and exporters give the trees they make for themselves; a path may start
// with it.
#define IOSROOT "IOSRoot"

// The interface languages of the option labels, in label-slot order.
extern const char* sLAGUAGE_SYMBOLS[7];
// What each item of "Import|IncludeGrp|MergeMode" does.
extern const char* sFileMergeDescriptions[3];

// Host-interface information of one option: three slots the host may use (the tree never reads
// them) and one label per interface language.
class EkzIOPropInfo
{
public:
    EkzIOPropInfo();
    ~EkzIOPropInfo();

    void* mHostSlot0;
    void* mHostSlot1;
    void* mHostSlot2;
    // Exactly seven items, in the order of sLAGUAGE_SYMBOLS.
    EkzStringList mLabels;

private:
    EkzIOPropInfo(const EkzIOPropInfo&) = delete;
    EkzIOPropInfo& operator=(const EkzIOPropInfo&) = delete;
};

class EkzAsfScene;

// The time mode and the skeleton that the motion-capture formats keep between files, for the
// import or the export branch of a tree.
class EkzIOInfo
{
public:
    enum EImpExp
    {
        eImport = 0,
        eExport = 1
    };

    EkzIOInfo();

    // The global time mode, its rate written to the branch; an owned skeleton is destroyed.
    void Reset(EImpExp pImpExp);
    // A mode other than eDefaultMode wins (with its own rate, unless custom); eDefaultMode with a
    // rate takes the mode of that rate. The rate goes to the branch's "MotionFrameRate".
    void SetTimeMode(EkzTime::EMode pTimeMode, double pFrameRate = 0.0);
    EkzTime::EMode GetTimeMode() const { return mTimeMode; }
    // One frame; one second when the rate is not a positive finite number.
    EkzTime GetFramePeriod() const;
    // Storing another skeleton releases an owned earlier one.
    void SetASFScene(EkzAsfScene* pASFScene, bool pASFSceneOwned = false);
    EkzAsfScene* GetASFScene() const { return mASFScene; }
    // Destroys an owned skeleton; one not owned stays. True when it went.
    bool ReleaseASFScene();

    // How an owned skeleton is destroyed; the skeleton's format sets it before storing one.
    static void (*sReleaseASFScene)(EkzAsfScene* pASFScene);

    EkzTime::EMode mTimeMode;
    EkzAsfScene* mASFScene;
    EImpExp mImpExp;
    EkzIOSettings* mIOSettings;

private:
    const char* FrameRatePath() const;
    const char* SceneOwnedPath() const;
};

// The option tree of every importer, exporter, reader, writer and curve filter. Options are
// properties below the root, in groups, addressed by their names joined with '|' (the root's
// own name is not part of a path). A fresh tree holds the common import and export options and
// those of every registered reader and writer. Each tree owns its options and their information
// records: what one tree does to its options leaves every other tree alone.
class EkzIOSettings : public EkzObject
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);

    static EkzIOSettings* Create(EkzManager* pManager, const char* pName);
    // Null when the container is null or has no manager.
    static EkzIOSettings* Create(EkzObject* pContainer, const char* pName);

    // Option files: reading applies a file to the options that exist (false when the file is
    // missing or no XML document with a root element); writing saves the savable options.
    virtual bool ReadXMLFile(const EkzString& pFile);
    virtual bool WriteXMLFile(const EkzString& pFile);
    // The branch at the path; false when the path names no option.
    bool WriteXmlPropToFile(const EkzString& pFile, const EkzString& pPropPath);
    // Per-user option files: the sub-folder and the name below GetUserMyDocumentDir. An absolute
    // sub-folder or name, or one climbing with "..", is refused, and so is a missing base.
    bool WriteXmlPropToMyDocument(const EkzString& pSubDir, const EkzString& pFileName,
                                  const EkzString& pPropPath);
    bool ReadXmlPropFromMyDocument(const EkzString& pSubDir, const EkzString& pFileName);

    // Lookup: invalid when any name on the path is missing (names compare exactly).
    EkzProperty GetProperty(const char* pPath) const;
    EkzProperty GetProperty(const EkzProperty& pParent, const char* pPath) const;

    // Typed access: a getter answers its default for a missing option; a setter does nothing then.
    bool GetBoolProp(const char* pName, bool pDefValue) const;
    void SetBoolProp(const char* pName, bool pValue);
    int GetIntProp(const char* pName, int pDefValue) const;
    void SetIntProp(const char* pName, int pValue);
    double GetDoubleProp(const char* pName, double pDefValue) const;
    void SetDoubleProp(const char* pName, double pValue);
    EkzTime GetTimeProp(const char* pName, EkzTime pDefValue) const;
    void SetTimeProp(const char* pName, EkzTime pValue);
    EkzString GetStringProp(const char* pName, EkzString pDefValue) const;
    void SetStringProp(const char* pName, EkzString pValue);

    // Enum options: the value is the selected index (-1 for none) over the option's items.
    int GetEnumProp(const char* pName, int pDefValue) const;
    void SetEnumProp(const char* pName, int pValue);
    // The selected item's text; the default when absent or nothing is selected, empty for an
    // index without an item.
    EkzString GetEnumProp(const char* pName, EkzString pDefValue) const;
    // Selects the first item equal to the text ignoring case; another text changes nothing.
    void SetEnumProp(const char* pName, EkzString pValue);
    // Case-sensitive; -1 when absent.
    int GetEnumIndex(const char* pName, EkzString pValue) const;
    int GetEnumIndex(EkzProperty& pProp, EkzString pValue, bool pNoCase = false) const;
    bool IsEnumExist(EkzProperty& pProp, EkzString pValue) const;
    // No items left, index 0.
    void EmptyEnumProp(const char* pName);
    // Removing the selected item selects index 0; removing another keeps the index.
    void RemoveEnumPropValue(const char* pName, EkzString pValue);

    // Flags and visibility.
    bool SetFlag(const char* pName, EkzPropertyFlags::EFlags pFlag, bool pValue);
    void SetPropVisible(EkzProperty& pProp, bool pWithChildren, bool pVisible);

    // Building: each creates or finds the named child, then sets its flags and attaches a
    // fresh information record. Below a missing parent nothing is made.
    EkzProperty AddPropertyGroup(const char* pName, const EkzDataType& pDataType = EkzUndefinedDT,
                                 const char* pLabel = "");
    EkzProperty AddPropertyGroup(const EkzProperty& pParentProperty, const char* pName,
                                 const EkzDataType& pDataType = EkzUndefinedDT, const char* pLabel = "",
                                 bool pVisible = true, bool pSavable = true, bool pEnabled = true);
    // pValue points at a value of the data type's own storage type (an int index for enums).
    EkzProperty AddProperty(const EkzProperty& pParentProperty, const char* pName,
                            const EkzDataType& pDataType = EkzUndefinedDT, const char* pLabel = "",
                            const void* pValue = nullptr, bool pVisible = true, bool pSavable = true,
                            bool pEnabled = true);
    EkzProperty AddPropertyMinMax(const EkzProperty& pParentProperty, const char* pName,
                                  const EkzDataType& pDataType = EkzUndefinedDT, const char* pLabel = "",
                                  const void* pValue = nullptr, const double* pMinValue = nullptr,
                                  const double* pMaxValue = nullptr, bool pVisible = true,
                                  bool pSavable = true, bool pEnabled = true);

    // Information records: only those this tree attached count; any other user data of an option
    // is the host's and is left alone.
    EkzIOPropInfo* GetPropInfo(EkzProperty& pProp) const;
    void AddNewPropInfo(EkzProperty& pProp);
    void DeletePropInfo(EkzProperty& pProp);
    void DeleteAllPropInfo(EkzProperty& pProp);
    // The label of the interface language, else label 0; empty without a record.
    EkzString GetLanguageLabel(EkzProperty& pProp) const;
    // Label 0 and the option's own label; false without a record.
    bool SetLanguageLabel(EkzProperty& pProp, const EkzString& pLabel);

    // The base folder of the per-user option files, without a trailing separator:
    // $XDG_CONFIG_HOME/ekz, else $HOME/.config/ekz; empty when neither names an absolute folder.
    EkzString GetUserMyDocumentDir() const;
    // Null outside 0 to 2.
    static const char* GetFileMergeDescription(int pIndex);

    int mUILanguage;
    EkzIOInfo mImportInfo;
    EkzIOInfo mExportInfo;

protected:
    EkzIOSettings(EkzManager& pManager, const char* pName);
    ~EkzIOSettings() override;

    void Construct(const EkzObject* pFrom) override;
    void ConstructProperties(bool pForceSet) override;
    void Destruct(bool pRecursive) override;

private:
    // The allocator constructs through the root class.
    friend class EkzObject;

    struct PathSlot;

    // A property at that path below the root, found again without walking the tree each time.
    EkzProperty FindPath(const char* pPath) const;
    bool OwnsInfo(const void* pInfo) const;
    void FreeAllInfo();

    // Set once the object's own page is ready for the options: the base construction, which
    // would hand what ConstructProperties made to the page every object of the class shares,
    // is over.
    bool mOwnPage;
    // The records this tree attached, whatever option holds them now.
    EkzSet<EkzIOPropInfo*> mOwnedInfo;
    // A small direct-mapped cache of path lookups, made on first use.
    mutable PathSlot* mPathSlots;
};

#endif
