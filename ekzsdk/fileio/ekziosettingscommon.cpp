// The common import and export options of every IO-settings tree, and the manager's steps that
// build them. The manager belongs to the object model below this layer; its tree-filling members
// are defined here, next to the tables they run, so that the object model knows nothing of them.
#include "ekzsdk/fileio/ekziosettingscommon.h"

#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzsystemunit.h"
#include "ekzsdk/fileio/ekziopluginregistry.h"
#include "ekzsdk/fileio/internal/ekziooptionrows.h"
#include "ekzsdk/fileio/ekziosettings.h"

namespace
{
using namespace EkzIORows;

// An enum option stores the index, so the order here is the meaning of a stored MergeMode value.
// The MergeMode row starts at 1, which selects "Add and update animation". The header's
// sFileMergeDescriptions runs in the same order; inserting or moving an item here needs the same
// change there.
const char* const kMergeModes[] = {"Add", "Add and update animation", "Update animation"};
// SamplingRateSelector starts at 0, "Scene". A new text belongs at the end, since one put in front
// would shift what the stored indexes select.
const char* const kSamplingRates[] = {"Scene", "File", "Custom"};
// The number of leading entries of EkzSystemUnit::sPredefinedUnits offered as items, so indexes 0
// to 8 are read. That table must hold at least this many entries, because the range check on an
// item index relies on this number alone.
const int kUnitCount = 9;

// clang-format off
const Row kImportOptions[] = {
    // Create_Common_Import_IOSettings_Groups
    Group(G, nullptr, "Import", "Import", "yyy", kUINoCaption),
    Group(G, "Import", "FirstTimeRunNotice", "Welcome!", "yyy", kNotSavable | kUIExpanded),
    Option(G, "Import|FirstTimeRunNotice", "FirstTimeRunNotice", EkzWarningDT, "FirstTimeRunNotice", "*** Welcome! ***", "yyy"),
    Group(G, "Import", "PlugInGrp", "Plugin Information", "nyy"),
    Group(G, "Import", "PresetsGrp", "Presets", "yyy", kUIPanel),
    Option(G, "Import|PresetsGrp", "Presets", EkzPresetsDT, "Current Preset", None, "yyy"),
    Group(G, "Import", "StatisticsGrp", "Statistics", "yyy", kUIExpanded),
    Option(G, "Import|StatisticsGrp", "Statistics", EkzStatisticsDT, "Statistics", None, "yyy"),
    Group(G, "Import", "IncludeGrp", "Include", "yyy", kUIExpanded),
    Option(G, "Import|IncludeGrp", "MergeMode", EkzEnumDT, "File content", 1, "yyy", 0, Row::eMergeModeItems),
    Option(G, "Import|IncludeGrp", "MergeModeDescription", EkzTextLineDT, "MergeModeDescription", "---", "yny"),
    Option(G, "Import|IncludeGrp", "OneClickMerge", EkzBoolDT, "One Click Merge", false, "nny"),
    Option(G, "Import|IncludeGrp", "OneClickMergeTexture", EkzBoolDT, "One Click Merge for Texture only", false, "nny"),
    Group(G, "Import|IncludeGrp", "Geometry", "Geometry", "yyy"),
    Option(G, "Import|IncludeGrp", "Animation", EkzBoolDT, "Animation", true, "yyy", kUIBoolGroup),
    Group(G, "Import|IncludeGrp|Animation", "ExtraGrp", "Extra Options", "yyy"),
    Group(G, "Import|IncludeGrp", "CameraGrp", "Cameras", "yyy"),
    Group(G, "Import|IncludeGrp", "LightGrp", "Lights", "yyy"),
    Option(G, "Import|IncludeGrp", "Audio", EkzBoolDT, "Audio", true, "yyy", kUIBoolGroup),
    Group(G, "Import|IncludeGrp", "EmbedTexture", "Embed Media", "nny"),
    Option(G, "Import|IncludeGrp|EmbedTexture", "ExtractFolder", EkzStringDT, "Extract Folder", "", "yyy"),
    Option(G, "Import|IncludeGrp|Animation", "Deformation", EkzBoolDT, "Deformations", true, "yyy", kUIBoolGroup),
    Group(G, "Import", "AdvOptGrp", "Advanced Options", "yyy"),
    Group(G, "Import", "EKZExtentionsSDK", "EKZ Extensions SDK", "nyy"),
    Option(G, "Import|EKZExtentionsSDK", "EKZExtentionsSDKWarning", EkzWarningDT, "EKZ Extensions SDK Warning", "Add your custom properties here.", "yyy"),
    Group(G, "Import|AdvOptGrp", "UnitsGrp", "Units", "yyy"),
    Group(G, "Import|AdvOptGrp", "AxisConvGrp", "Axis Conversion", "nny"),
    Group(G, "Import|AdvOptGrp", "UI", "UI", "yyy"),
    Group(G, "Import|AdvOptGrp", "Cache", "Cache", "nny"),

    // Add_Common_Import_IOSettings
    Option(O, "Import|PlugInGrp", "PlugInUIWidth", EkzIntDT, "Plugin UI Width", 500, "nyy"),
    Option(O, "Import|PlugInGrp", "PlugInUIHeight", EkzIntDT, "Plugin UI Height", 500, "nyy"),
    Option(O, "Import|PlugInGrp", "PlugInUIXpos", EkzIntDT, "Plugin UI X Position", 100, "nyy"),
    Option(O, "Import|PlugInGrp", "PlugInUIYpos", EkzIntDT, "Plugin UI Y Position", 100, "nyy"),
    Option(O, "Import|PlugInGrp", "PresetSelected", EkzStringDT, "Preset Selected", "", "nyy"),
    Option(O, "Import|PlugInGrp", "UILIndex", EkzEnumDT, "UI language", 0, "nyy", 0, Row::eLanguageItems),
    Option(O, "Import|PlugInGrp", "PluginProductFamily", EkzStringDT, "Plugin product family", "", "yyy"),

    Option(O, "Import|AdvOptGrp|UnitsGrp", "ScaleConversion", EkzBoolDT, "Use Scale Conversion", true, "nny"),
    Option(O, "Import|AdvOptGrp|UnitsGrp", "TotalUnitsScale", EkzTextLineDT, "Total Units Scale", None, "yyy"),
    Option(O, "Import|AdvOptGrp|UnitsGrp", "DynamicScaleConversion", EkzBoolDT, "Automatic", true, "yyy", kUILeftLabel),
    Option(O, "Import|AdvOptGrp|UnitsGrp", "UnitsSelector", EkzEnumDT, "File units converted to", 0, "yyy", kUIDisabled, Row::eUnitItems),
    Option(O, "Import|AdvOptGrp|UnitsGrp", "MasterScale", EkzDoubleDT, "Additional Scale Factor", 1.0, "nny"),
    Option(O, "Import|AdvOptGrp|UnitsGrp", "UnitsScale", EkzDoubleDT, "Units Conversion Factor", 1.0, "nny"),

    Group(O, "Import|IncludeGrp|Animation", "SamplingPanel", "Sampling Rate", "nny"),
    Option(O, "Import|IncludeGrp|Animation|SamplingPanel", "SamplingRateSelector", EkzEnumDT, "Use sampling rate from", 0, "yyy", 0, Row::eSamplingRateItems),
    Option(O, "Import|IncludeGrp|Animation|SamplingPanel", "CurveFilterSamplingRate", EkzDoubleDT, "Convert Animation Curves At: (fps)", 30.0, "yyy"),
    Option(O, "Import|IncludeGrp|Animation", "CurveFilter", EkzBoolDT, "Curve Filters", false, "nyy", kUIBoolGroup),

    Option(O, "Import|IncludeGrp|Animation|ExtraGrp", "Take", EkzEnumDT, "Animation Take", -1, "yyy"),
    Option(O, "Import|IncludeGrp|Animation|ExtraGrp", "KeepFrameRate", EkzBoolDT, "Keep file frame", false, "nny"),
    Option(O, "Import|IncludeGrp|Animation|ExtraGrp", "TimeLine", EkzBoolDT, "Fill Timeline", false, "yyy"),
    Option(O, "Import|IncludeGrp|Animation|ExtraGrp", "TimeLineSpan", EkzBoolDT, "Fill Timeline Span", false, "nny"),
    Option(O, "Import|IncludeGrp|Animation|ExtraGrp", "BakeAnimationLayers", EkzBoolDT, "Bake Animation Layers", true, "yyy"),
    Option(O, "Import|IncludeGrp|Animation|ExtraGrp", "Markers", EkzBoolDT, "Optical Markers", false, "yyy"),

    Option(O, "Import|IncludeGrp|CameraGrp", "Camera", EkzBoolDT, "Cameras", true, "yyy"),
    Option(O, "Import|IncludeGrp|LightGrp", "Light", EkzBoolDT, "Lights", true, "yyy"),

    Option(O, "Import|AdvOptGrp|UI", "ShowWarningsManager", EkzBoolDT, "Show Warning Manager", true, "yyy"),
    Option(O, "Import|AdvOptGrp|UI", "GenerateLogData", EkzBoolDT, "Generate Log Data", true, "yyy"),
    Option(O, "Import|AdvOptGrp|UI", "PluginVersionsURL", EkzStringDT, "Plugin Versions URL", EKZ_PLUGIN_VERSIONS_URL, "nyy"),
    Option(O, "Import|AdvOptGrp|UI", "ShowUIMode", EkzBoolDT, "Show UI", true, "nny"),

    Option(O, "Import|IncludeGrp|Animation|Deformation", "Skins", EkzBoolDT, "Skins", true, "yyy"),
    Option(O, "Import|IncludeGrp|Animation|Deformation", "UseMatrixFromPose", EkzBoolDT, "Use Matrix From Pose", false, "nny"),

    Option(O, "Import|AdvOptGrp|AxisConvGrp", "AxisConversion", EkzBoolDT, "Axis Conversion", true, "yyy"),
    Option(O, "Import|AdvOptGrp|AxisConvGrp", "AutoAxis", EkzBoolDT, "Auto Axis Conversion", true, "nny"),

    Option(O, "Import|AdvOptGrp|Cache", "CacheSize", EkzIntDT, "Cache size", 8, "nny"),

    // Add_Common_RW_Import_IOSettings
    Group(R, "Import|AdvOptGrp", "FileFormat", "File Format", "nny"),
};

// Rows run from top to bottom within one tag (G, O or R), and a parent has to exist before its
// children: CurveFilter stands above CurveFilterApplyCstKeyRed, which stands above the precision
// rows. The three letters are visible, savable and enabled, so "nyy" is a hidden option that is
// still written to option files. Names double as path parts and compare exactly; renaming a group
// without changing the paths below it makes those rows vanish without an error.
const Row kExportOptions[] = {
    // Create_Common_Export_IOSettings_Groups
    Group(G, nullptr, "Export", "Export", "yyy", kUINoCaption),
    Group(G, "Export", "FirstTimeRunNotice", "Welcome!", "yyy", kNotSavable | kUIExpanded),
    Option(G, "Export|FirstTimeRunNotice", "FirstTimeRunNotice", EkzWarningDT, "FirstTimeRunNotice", "*** Welcome! ***", "yyy"),
    Group(G, "Export", "PlugInGrp", "Plugin Information", "nyy"),
    Group(G, "Export", "PresetsGrp", "Presets", "yyy", kUIPanel),
    Option(G, "Export|PresetsGrp", "Presets", EkzPresetsDT, "Current Preset", None, "yyy"),
    Group(G, "Export", "StatisticsGrp", "Statistics", "yyy", kUIExpanded | kUIHidden),
    Option(G, "Export|StatisticsGrp", "Statistics", EkzStatisticsDT, "Statistics", None, "yyy"),
    Group(G, "Export", "IncludeGrp", "Include", "yyy", kUIExpanded),
    Group(G, "Export|IncludeGrp", "Geometry", "Geometry", "yyy"),
    Option(G, "Export|IncludeGrp", "Animation", EkzBoolDT, "Animation", true, "yyy", kUIBoolGroup),
    Group(G, "Export|IncludeGrp|Animation", "ExtraGrp", "Extra Options", "yyy"),
    Group(G, "Export|IncludeGrp", "CameraGrp", "Cameras", "yyy"),
    Group(G, "Export|IncludeGrp", "LightGrp", "Lights", "yyy"),
    Option(G, "Export|IncludeGrp", "Audio", EkzBoolDT, "Audio", true, "yyy", kUIBoolGroup),
    Group(G, "Export|IncludeGrp", "EmbedTextureGrp", "Embed Media", "yyy"),
    Option(G, "Export|IncludeGrp|Animation", "BakeComplexAnimation", EkzBoolDT, "Bake Animation", false, "yyy", kUIBoolGroup),
    Group(G, "Export", "AdvOptGrp", "Advanced Options", "yyy"),
    Group(G, "Export", "EKZExtentionsSDK", "EKZ Extensions SDK", "nyy"),
    Option(G, "Export|EKZExtentionsSDK", "EKZExtentionsSDKWarning", EkzWarningDT, "EKZ Extensions SDK Warning", "Add your custom properties here.", "yyy"),
    Group(G, "Export|AdvOptGrp", "UnitsGrp", "Units", "yyy"),
    Group(G, "Export|AdvOptGrp", "AxisConvGrp", "Axis Conversion", "yyy"),
    Group(G, "Export|AdvOptGrp", "UI", "UI", "yyy"),
    Option(G, "Export|IncludeGrp|Animation", "Deformation", EkzBoolDT, "Deformations", true, "yyy", kUIBoolGroup),
    Group(G, "Export|AdvOptGrp", "Cache", "Cache", "nny"),

    // Add_Common_Export_IOSettings
    Option(O, "Export|PlugInGrp", "PlugInUIWidth", EkzIntDT, "Plugin UI Width", 500, "nyy"),
    Option(O, "Export|PlugInGrp", "PlugInUIHeight", EkzIntDT, "Plugin UI Height", 500, "nyy"),
    Option(O, "Export|PlugInGrp", "PlugInUIXpos", EkzIntDT, "Plugin UI X Position", 100, "nyy"),
    Option(O, "Export|PlugInGrp", "PlugInUIYpos", EkzIntDT, "Plugin UI Y Position", 100, "nyy"),
    Option(O, "Export|PlugInGrp", "UILIndex", EkzEnumDT, "UI language", 0, "nyy", 0, Row::eLanguageItems),
    Option(O, "Export|PlugInGrp", "PluginProductFamily", EkzStringDT, "Plugin product family", "", "yyy"),
    Option(O, "Export|PlugInGrp", "PresetSelected", EkzStringDT, "Preset Selected", "", "nyy"),
    Option(O, "Export|PlugInGrp", "UseTmpFilePeripheral", EkzBoolDT, "Use Offload Peripheral", false, "nny"),

    Option(O, "Export|AdvOptGrp|UnitsGrp", "TotalUnitsScale", EkzTextLineDT, "Total Units Scale", None, "yyy"),
    Option(O, "Export|AdvOptGrp|UnitsGrp", "DynamicScaleConversion", EkzBoolDT, "Automatic", true, "yyy", kUILeftLabel),
    Option(O, "Export|AdvOptGrp|UnitsGrp", "UnitsSelector", EkzEnumDT, "Scene units converted to", 0, "yyy", kUIDisabled),
    Option(O, "Export|AdvOptGrp|UnitsGrp", "UnitsScale", EkzDoubleDT, "Unit Scale Factor", 1.0, "nny"),
    Option(O, "Export|AdvOptGrp|UnitsGrp", "MasterScale", EkzDoubleDT, "Additional Scale Factor", 1.0, "nny"),

    Option(O, "Export|IncludeGrp|Animation|BakeComplexAnimation", "BakeFrameStart", EkzIntDT, "Start", 1, "yyy"),
    Option(O, "Export|IncludeGrp|Animation|BakeComplexAnimation", "BakeFrameEnd", EkzIntDT, "End", 200, "yyy"),
    Option(O, "Export|IncludeGrp|Animation|BakeComplexAnimation", "BakeFrameStep", EkzIntDT, "Step", 1, "yyy"),
    Option(O, "Export|IncludeGrp|Animation|BakeComplexAnimation", "ResampleAnimationCurves", EkzBoolDT, "Resample All", false, "yyy"),
    Option(O, "Export|IncludeGrp|Animation|BakeComplexAnimation", "BakeFrameStartNoReset", EkzBoolDT, "Bake Frame Start No Reset", false, "nny"),
    Option(O, "Export|IncludeGrp|Animation|BakeComplexAnimation", "BakeFrameEndNoReset", EkzBoolDT, "Bake Frame End No Reset", false, "nny"),
    Option(O, "Export|IncludeGrp|Animation|BakeComplexAnimation", "BakeFrameStepNoReset", EkzBoolDT, "Bake Frame Step No Reset", false, "nny"),
    Option(O, "Export|IncludeGrp|Animation", "CurveFilter", EkzBoolDT, "Curve Filters", false, "yyy", kUIBoolGroup),
    Option(O, "Export|IncludeGrp|Animation|CurveFilter", "CurveFilterApplyCstKeyRed", EkzBoolDT, "Constant Key Reducer", false, "yyy", kUIBoolGroup),
    Option(O, "Export|IncludeGrp|Animation|CurveFilter|CurveFilterApplyCstKeyRed", "CurveFilterSamplingRate", EkzDoubleDT, "Resampling Rate (fps)", 30.0, "nny"),
    Limited(O, "Export|IncludeGrp|Animation|CurveFilter|CurveFilterApplyCstKeyRed", "CurveFilterCstKeyRedTPrec", EkzDoubleDT, "Translation Precision", 0.00009, 0.0, 1.0, "yyy"),
    Limited(O, "Export|IncludeGrp|Animation|CurveFilter|CurveFilterApplyCstKeyRed", "CurveFilterCstKeyRedRPrec", EkzDoubleDT, "Rotation Precision", 0.009, 0.0, 1.0, "yyy"),
    Limited(O, "Export|IncludeGrp|Animation|CurveFilter|CurveFilterApplyCstKeyRed", "CurveFilterCstKeyRedSPrec", EkzDoubleDT, "Scaling Precision", 0.004, 0.0, 1.0, "yyy"),
    Limited(O, "Export|IncludeGrp|Animation|CurveFilter|CurveFilterApplyCstKeyRed", "CurveFilterCstKeyRedOPrec", EkzDoubleDT, "Other Precision", 0.009, 0.0, 1.0, "yyy"),
    Option(O, "Export|IncludeGrp|Animation|CurveFilter|CurveFilterApplyCstKeyRed", "AutoTangentsOnly", EkzBoolDT, "Auto tangents only", true, "yyy"),

    Option(O, "Export|IncludeGrp|Animation|ExtraGrp", "UseSceneName", EkzBoolDT, "Use scene name", false, "yyy"),
    Option(O, "Export|IncludeGrp|Animation|ExtraGrp", "RemoveSingleKey", EkzBoolDT, "Remove single key", false, "yyy"),

    Option(O, "Export|IncludeGrp", "BindPose", EkzBoolDT, "Bind Pose", true, "nyy"),
    Option(O, "Export|IncludeGrp", "PivotToNulls", EkzBoolDT, "Pivot To Null", false, "nyy"),
    Option(O, "Export|IncludeGrp|EmbedTextureGrp", "EmbedTexture", EkzBoolDT, "Embed Media", false, "yyy"),
    Option(O, "Export|IncludeGrp|CameraGrp", "Camera", EkzBoolDT, "Cameras", true, "yyy"),
    Option(O, "Export|IncludeGrp|LightGrp", "Light", EkzBoolDT, "Lights", true, "yyy"),
    Option(O, "Export|IncludeGrp|Animation|Deformation", "Skins", EkzBoolDT, "Skins", true, "yyy"),

    Option(O, "Export|AdvOptGrp|UI", "ShowWarningsManager", EkzBoolDT, "Show Warning Manager", true, "yyy"),
    Option(O, "Export|AdvOptGrp|UI", "GenerateLogData", EkzBoolDT, "Generate Log Data", true, "yyy"),
    Option(O, "Export|AdvOptGrp|UI", "PluginVersionsURL", EkzStringDT, "Plugin Versions URL", EKZ_PLUGIN_VERSIONS_URL, "nyy"),
    Option(O, "Export|AdvOptGrp|UI", "ShowUIMode", EkzBoolDT, "Show UI", true, "nny"),

    Option(O, "Export|AdvOptGrp|Cache", "CacheSize", EkzIntDT, "Cache size", 8, "nny"),

    // Add_Common_RW_Export_IOSettings
    Group(R, "Export|AdvOptGrp", "FileFormat", "File Format", "nny"),
};
// clang-format on

bool Switch(const char* pSwitches, int pIndex)
{
    // Only a lower-case 'y' switches on; any other character means off. The index is not checked
    // against the length, so each row must carry all three letters. With "nyy", index 0 gives
    // false and indexes 1 and 2 give true.
    return pSwitches[pIndex] == 'y';
}

// The flags one at a time: each is its own bit.
void SetExtraFlags(EkzProperty& pProperty, EkzUInt32 pFlags)
{
    // With pFlags 6 the loop passes over bit 1, sets 2 and 4, and stops at 8. With 0 it does not
    // run. The test for a nonzero lBit matters when the top bit is set: the next shift yields 0,
    // which would satisfy lBit <= pFlags forever.
    for (EkzUInt32 lBit = 1; lBit && lBit <= pFlags; lBit <<= 1)
    {
        // Bits are only turned on here. A flag missing from pFlags keeps the state it got when the
        // property was built, so a row cannot clear a flag this way.
        if (pFlags & lBit)
            pProperty.ModifyFlag(static_cast<EkzPropertyFlags::EFlags>(lBit), true);
    }
}

// Makes one option from a row that is not a group. The start value travels as an untyped pointer,
// so the row's value kind has to agree with the storage type of its data type: an int for EkzIntDT
// and EkzEnumDT, an EkzString for EkzStringDT. Nothing in this function compares the two, and a
// mismatched row would have its memory read as the wrong type.
EkzProperty AddOption(EkzIOSettings& pIOS, const EkzProperty& pParent, const Row& pRow)
{
    // These positions match the order of the last three parameters of AddProperty and
    // AddPropertyMinMax; swapping two would compile silently, as all are bool.
    const bool lVisible = Switch(pRow.mSwitches, 0);
    const bool lSavable = Switch(pRow.mSwitches, 1);
    const bool lEnabled = Switch(pRow.mSwitches, 2);
    // Declared outside the switch because lValue may point at it: the string has to outlive the
    // switch and last until the add call has read it.
    EkzString lText(pRow.mText);
    // The start value of each time row is zero. Like the string, it must stay in scope up to the
    // add call.
    const EkzTime lTime(0);
    const void* lValue = nullptr;
    switch (pRow.mValueKind)
    {
    // The pointer stays null, the same as leaving out the value argument of AddProperty.
    case Row::eNoValue:
        break;
    case Row::eBoolValue:
        lValue = &pRow.mBool;
        break;
    case Row::eIntValue:
        // Enum rows come this way too, their number being the index to select. MergeMode passes 1
        // although its item list is still empty at this point; the items follow in
        // EkzAddIOOptionRow.
        lValue = &pRow.mInt;
        break;
    case Row::eDoubleValue:
        lValue = &pRow.mDouble;
        break;
    case Row::eTextValue:
        lValue = &lText;
        break;
    case Row::eTimeValue:
        lValue = &lTime;
        break;
    }
    // The limits are handed over as pointers to double whatever the data type. For
    // CurveFilterCstKeyRedTPrec that means a start value of 0.00009 between 0.0 and 1.0.
    if (!pRow.mHasLimits)
        return pIOS.AddProperty(pParent, pRow.mName, *pRow.mDataType, pRow.mLabel, lValue, lVisible, lSavable,
                                lEnabled);
    return pIOS.AddPropertyMinMax(pParent, pRow.mName, *pRow.mDataType, pRow.mLabel, lValue, &pRow.mMin,
                                  &pRow.mMax, lVisible, lSavable, lEnabled);
}

// Runs the rows of one tag in table order. The whole table is scanned on each call, so rows of
// different tags may be mixed in the table without changing the result.
void RunRows(EkzIOSettings& pIOS, bool pImport, Row::EBuilder pBuilder)
{
    int lCount = 0;
    const Row* lRows = EkzGetCommonIOOptions(pImport, lCount);
    // The returned property is dropped, so a row that could not be made does not stop the ones
    // after it.
    for (int i = 0; i < lCount; ++i)
    {
        if (lRows[i].mBuilder == pBuilder)
            EkzAddIOOptionRow(pIOS, lRows[i]);
    }
}
} // namespace

// Adds the texts an option does not list yet, behind those it has, so existing indexes keep their
// meaning.
void EkzAppendIOOptionItems(EkzIOSettings& pIOS, EkzProperty& pOption, const char* const* pItems)
{
    // The list carries no count: it ends at a null pointer or at an empty text, and whatever
    // follows an empty text is not read. A null list adds nothing. The three tests must stay in
    // this order, as each one guards the dereference in the next.
    for (const char* const* lItem = pItems; lItem && *lItem && **lItem; ++lItem)
    {
        // The search ignores case, so "scene" is not added beside "Scene" and the spelling listed
        // first stays. This is looser than IsEnumExist's plain question suggests, so pass the flag
        // explicitly when copying this test.
        if (pIOS.GetEnumIndex(pOption, *lItem, true) == -1)
            pOption.AddEnumValue(*lItem);
    }
}

// Turns one row into a property and returns it, or an invalid property when the parent is missing
// or the creation failed. The steps build on each other: find the parent, make the property with
// its switches and value, then add the extra flags, the shared items and last the row's own items.
EkzProperty EkzAddIOOptionRow(EkzIOSettings& pIOS, const EkzCommonIOOption& pRow)
{
    const Row& lRow = pRow;
    EkzProperty lProperty;
    if (!lRow.mParent)
    {
        // A row without a parent is made directly below the root, and as a group whatever its
        // mGroup says. This overload takes no switches, so the "yyy" of the "Import" and "Export"
        // rows is not read.
        lProperty = pIOS.AddPropertyGroup(lRow.mName, *lRow.mDataType, lRow.mLabel);
    }
    else
    {
        // A group that is not there takes its options with it.
        const EkzProperty lParent = pIOS.GetProperty(lRow.mParent);
        // The parent is looked up anew for each row, so a gap spreads downwards: without
        // "Export|IncludeGrp|Animation", CurveFilter is not made, then CurveFilterApplyCstKeyRed
        // finds no parent, and then neither do its precision rows.
        if (!lParent.IsValid())
            return EkzProperty();
        // A group passes on its type, label and switches only; a value or limits given in a group
        // row would be ignored.
        if (lRow.mGroup)
            lProperty = pIOS.AddPropertyGroup(lParent, lRow.mName, *lRow.mDataType, lRow.mLabel,
                                              Switch(lRow.mSwitches, 0), Switch(lRow.mSwitches, 1),
                                              Switch(lRow.mSwitches, 2));
        else
            lProperty = AddOption(pIOS, lParent, lRow);
    }
    // Covers a failed creation in either branch, so the flags and items below are applied only to
    // a property that exists.
    if (!lProperty.IsValid())
        return lProperty;
    // Has to follow the creation, which sets the property's flags from the switches; the extra
    // bits then come on top of them.
    SetExtraFlags(lProperty, lRow.mExtraFlags);
    // An item already listed is refused, so a second run adds none.
    const int lItemCount = EkzGetCommonIOOptionItemCount(lRow.mItems);
    // Each item arrives as a temporary string. Its buffer lives until the end of the statement,
    // long enough for the AddEnumValue call, but it must not be kept in a pointer for later use.
    for (int j = 0; j < lItemCount; ++j)
        lProperty.AddEnumValue(EkzGetCommonIOOptionItem(lRow.mItems, j).Buffer());
    // The row's own texts go behind the shared ones, so the shared items keep the indexes from 0
    // that the start values refer to.
    EkzAppendIOOptionItems(pIOS, lProperty, lRow.mItemTexts);
    return lProperty;
}

// Hands out the static table itself: the caller must not free it, and the pointer stays valid for
// the whole run. pCount is always written.
const EkzCommonIOOption* EkzGetCommonIOOptions(bool pImport, int& pCount)
{
    if (pImport)
    {
        // The count comes from the array's own size, so a new row needs no other change. This
        // works only where the array is visible; on the returned pointer the same expression would
        // give a wrong number.
        pCount = static_cast<int>(sizeof(kImportOptions) / sizeof(kImportOptions[0]));
        return kImportOptions;
    }
    pCount = static_cast<int>(sizeof(kExportOptions) / sizeof(kExportOptions[0]));
    return kExportOptions;
}

// The number of items in a shared list. EkzGetCommonIOOptionItem uses it as its range check, so a
// count larger than the list behind it would lead to a read past the end.
int EkzGetCommonIOOptionItemCount(EkzCommonIOOption::EItems pItems)
{
    switch (pItems)
    {
    case Row::eNoItems:
        return 0;
    case Row::eLanguageItems:
        // The header declares this array with its bound of 7, which is why sizeof works although
        // the array is only declared there.
        return static_cast<int>(sizeof(sLAGUAGE_SYMBOLS) / sizeof(sLAGUAGE_SYMBOLS[0]));
    case Row::eMergeModeItems:
        return static_cast<int>(sizeof(kMergeModes) / sizeof(kMergeModes[0]));
    case Row::eSamplingRateItems:
        return static_cast<int>(sizeof(kSamplingRates) / sizeof(kSamplingRates[0]));
    case Row::eUnitItems:
        return kUnitCount;
    }
    // Reached when pItems matches none of the cases. Zero then also makes EkzGetCommonIOOptionItem
    // answer an empty string for any index.
    return 0;
}

// Returned by value because the unit texts are built by a call, while the other lists are fixed
// literals.
EkzString EkzGetCommonIOOptionItem(EkzCommonIOOption::EItems pItems, int pIndex)
{
    // This one check guards all the array reads below. Index 3 of the merge modes, whose count is
    // 3, gives an empty string, as does a negative index; eNoItems has count 0, so no index gets
    // past it.
    if (pIndex < 0 || pIndex >= EkzGetCommonIOOptionItemCount(pItems))
        return EkzString();
    switch (pItems)
    {
    case Row::eNoItems:
        break;
    case Row::eLanguageItems:
        return EkzString(sLAGUAGE_SYMBOLS[pIndex]);
    case Row::eMergeModeItems:
        return EkzString(kMergeModes[pIndex]);
    case Row::eSamplingRateItems:
        return EkzString(kSamplingRates[pIndex]);
    case Row::eUnitItems:
        return EkzSystemUnit::sPredefinedUnits[pIndex].GetScaleFactorAsString_Plurial();
    }
    return EkzString();
}

// ---------------------------------------------------------------------------
// The manager's steps.

void EkzManager::FillCommonIOSettings(EkzIOSettings& pIOS, bool pImport)
{
    // The groups come first because the options look up their parents by path.
    // "Import|IncludeGrp|CameraGrp" must be there before its Camera option is added; with the
    // calls swapped, such options would be skipped with no sign of it.
    if (pImport)
    {
        Create_Common_Import_IOSettings_Groups(pIOS);
        Add_Common_Import_IOSettings(pIOS);
        Add_Common_RW_Import_IOSettings(pIOS);
    }
    else
    {
        // The same order as for import, for the same reason. The two branches share no parent
        // below the root, so either can be filled without the other.
        Create_Common_Export_IOSettings_Groups(pIOS);
        Add_Common_Export_IOSettings(pIOS);
        Add_Common_RW_Export_IOSettings(pIOS);
    }
}

// The only import step that can start on an empty tree: its first row has no parent and makes the
// "Import" group that every other import path starts with.
void EkzManager::Create_Common_Import_IOSettings_Groups(EkzIOSettings& pIOS)
{
    RunRows(pIOS, true, G);
}

// This step also makes a group, SamplingPanel, and then puts options below it, so row order counts
// within the step as well as between steps.
void EkzManager::Add_Common_Import_IOSettings(EkzIOSettings& pIOS)
{
    RunRows(pIOS, true, O);
}

// Needs "Import|AdvOptGrp" from the groups step. The FileFormat group it adds is hidden and not
// savable, by its "nny".
void EkzManager::Add_Common_RW_Import_IOSettings(EkzIOSettings& pIOS)
{
    RunRows(pIOS, true, R);
}

// Also makes options that serve as parents later, such as Animation and BakeComplexAnimation, so
// this step is not limited to plain groups.
void EkzManager::Create_Common_Export_IOSettings_Groups(EkzIOSettings& pIOS)
{
    RunRows(pIOS, false, G);
}

// Builds the deepest chain of the export table: CurveFilter, then CurveFilterApplyCstKeyRed, then
// the precision options, each found by the path of the one made before.
void EkzManager::Add_Common_Export_IOSettings(EkzIOSettings& pIOS)
{
    RunRows(pIOS, false, O);
}

// The export counterpart, relying on "Export|AdvOptGrp" in the same way.
void EkzManager::Add_Common_RW_Export_IOSettings(EkzIOSettings& pIOS)
{
    RunRows(pIOS, false, R);
}

void EkzManager::FillIOSettingsForReadersRegistered(EkzIOSettings& pIOS)
{
    // Without a registry the tree simply keeps what it has, and the caller is not told that no
    // reader options were added.
    if (EkzIOPluginRegistry* lRegistry = GetIOPluginRegistry())
        lRegistry->FillIOSettingsForReadersRegistered(pIOS);
}

void EkzManager::FillIOSettingsForWritersRegistered(EkzIOSettings& pIOS)
{
    // The registry is asked for again here, separately from the readers' step, so neither call
    // depends on the other having run.
    if (EkzIOPluginRegistry* lRegistry = GetIOPluginRegistry())
        lRegistry->FillIOSettingsForWritersRegistered(pIOS);
}
