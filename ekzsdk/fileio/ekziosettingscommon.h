#ifndef EKZSDK_FILEIO_EKZIOSETTINGSCOMMON_H
#define EKZSDK_FILEIO_EKZIOSETTINGSCOMMON_H

#include "ekzsdk/core/arch/ekztypes.h"
#include "ekzsdk/core/base/ekzstring.h"
#include "ekzsdk/core/ekzdatatypes.h"
#include "ekzsdk/core/ekzproperty.h"

class EkzIOSettings;

// The server of the address that "PluginVersionsURL" holds by default; nothing fetches it.
#ifndef EKZ_PLUGIN_VERSIONS_SERVER
#define EKZ_PLUGIN_VERSIONS_SERVER "http://download.example.com"
#endif
#define EKZ_PLUGIN_VERSIONS_URL EKZ_PLUGIN_VERSIONS_SERVER "/us/ekz/versions/ekzversion.xml"

// One row of the common import or export options, in creation order (which is the child order
// of each group).
struct EkzCommonIOOption
{
    // The manager's step that makes the row: the groups, the options, the file-format group.
    enum EBuilder
    {
        eGroups,
        eOptions,
        eReadWrite
    };
    enum EValueKind
    {
        eNoValue,
        eBoolValue,
        eIntValue,
        eDoubleValue,
        eTextValue,
        // Time zero.
        eTimeValue
    };
    enum EItems
    {
        eNoItems,
        eLanguageItems,
        eMergeModeItems,
        eSamplingRateItems,
        eUnitItems
    };

    EBuilder mBuilder;
    // The path of the parent; null for a top group below the root.
    const char* mParent;
    const char* mName;
    // A group is a property of the string type with the group flag.
    bool mGroup;
    const EkzDataType* mDataType;
    const char* mLabel;
    EValueKind mValueKind;
    bool mBool;
    int mInt;
    double mDouble;
    const char* mText;
    // Visible, savable, enabled: "y" or "n" each.
    const char* mSwitches;
    // Set after the builder's own flags.
    EkzUInt32 mExtraFlags;
    EItems mItems;
    // Null-terminated item texts, added after those of mItems; null for none.
    const char* const* mItemTexts;
    bool mHasLimits;
    double mMin;
    double mMax;
};

// The rows of the import (true) or the export (false) branch.
const EkzCommonIOOption* EkzGetCommonIOOptions(bool pImport, int& pCount);

// The items of a row's enum list, in order; an index outside the list gives the empty text.
int EkzGetCommonIOOptionItemCount(EkzCommonIOOption::EItems pItems);
EkzString EkzGetCommonIOOptionItem(EkzCommonIOOption::EItems pItems, int pIndex);

// Adds one row below its parent path (a top group when there is none), sets its extra flags and
// its items; an invalid property when the parent does not exist or the addition fails. An option
// that exists already is found and takes the row's default again.
EkzProperty EkzAddIOOptionRow(EkzIOSettings& pIOS, const EkzCommonIOOption& pRow);

// Appends the texts up to the first null or empty one, each only when the option has no item of
// that text yet, ignoring case.
void EkzAppendIOOptionItems(EkzIOSettings& pIOS, EkzProperty& pOption, const char* const* pItems);

#endif
