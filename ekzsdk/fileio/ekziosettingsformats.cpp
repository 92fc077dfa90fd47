// The option groups of the built-in formats, as tables run in order.
#include "ekzsdk/fileio/ekziosettingsformats.h"

#include "ekzsdk/core/base/ekztime.h"
#include "ekzsdk/fileio/ekzbuiltinformats.h"
#include "ekzsdk/fileio/internal/ekziooptionrows.h"
#include "ekzsdk/fileio/ekziosettings.h"

namespace
{
using namespace EkzIORows;

// The builder step plays no part in these tables.
const Row::EBuilder F = Row::eOptions;

// The paths are string-literal macros rather than constants so that the compiler can join them
// with a neighbouring literal: IMPORT_FF "|Obj" becomes "Import|AdvOptGrp|FileFormat|Obj". A const
// char* could not be joined this way. The common options have to build this parent before a filler
// runs, because a row whose parent is missing adds nothing.
#define IMPORT_FF "Import|AdvOptGrp|FileFormat"
#define EXPORT_FF "Export|AdvOptGrp|FileFormat"

// Shown: visible, savable, enabled. Hidden: neither visible nor savable, but enabled. The
// per-format motion-capture groups are visible and enabled but not saved.
const char* const kShown = "yyy";
const char* const kHidden = "nny";
// The XML option files skip an option that is not savable together with everything below it.
// Options marked kShown under a group with these switches are therefore left out of the files too,
// although their own savable switch is on.
const char* const kUnsaved = "yny";

// The position in the list is the option's value: 0 is "Binary" and 1 is "ASCII", so the default 0
// in the writer table selects "Binary". Reordering the texts changes what a stored number means.
// The closing null ends the list and has to stay last.
const char* const kAsciiEkzItems[] = {"Binary", "ASCII", nullptr};
// Item 0, "By layer", is what the default 0 of "ObjectDerivation" selects.
const char* const kDxfDerivationItems[] = {"By layer", "By entity", "By block", nullptr};

// Adds fixed item texts to a row while the table is being built. The row comes in by value, so the
// caller's copy is changed and handed back. Only the pointer is stored, which means the text array
// must live as long as the table; the file-level arrays above do.
Row WithItems(Row pRow, const char* const* pItems)
{
    pRow.mItemTexts = pItems;
    return pRow;
}

// The two native groups sit at different depths. The reader's is below "FileFormat", while the
// writer's hangs directly below "Export|AdvOptGrp". The tables, the Exists tests and the version
// lists share these macros, so a path changed here changes for all of them at once. The group row
// spells its parent and name separately and has to be kept in step by hand.
#define EKZ_R IMPORT_FF "|Ekz"
#define EKZ_W "Export|AdvOptGrp|Ekz"

// clang-format off
const Row kEkzReader[] = {
    Group(F, IMPORT_FF, "Ekz", "Ekz", kShown),
    Option(F, EKZ_R, "Current_Take_Name", EkzStringDT, "Current Take Name", "", kHidden),
    Option(F, EKZ_R, "Model", EkzBoolDT, "Model", true, kHidden),
    Option(F, EKZ_R, "LayerElementNormal", EkzBoolDT, "LayerElement Normal", true, kHidden),
    Option(F, EKZ_R, "LayerElementBinormal", EkzBoolDT, "LayerElement Binormal", true, kHidden),
    Option(F, EKZ_R, "LayerElementTangent", EkzBoolDT, "LayerElement Tangent", true, kHidden),
    Option(F, EKZ_R, "LayerElementVertexColor", EkzBoolDT, "LayerElement Vertex Color", true, kHidden),
    Option(F, EKZ_R, "LayerElementPolygroup", EkzBoolDT, "LayerElement Polygon Groups", true, kHidden),
    Option(F, EKZ_R, "LayerElementSmoothing", EkzBoolDT, "LayerElement Smoothing Groups", true, kHidden),
    Option(F, EKZ_R, "LayerElementUserData", EkzBoolDT, "LayerElement User Data", true, kHidden),
    Option(F, EKZ_R, "LayerElementVisibility", EkzBoolDT, "LayerElement Visibility", true, kHidden),
    Option(F, EKZ_R, "LayerElementEdgeCrease", EkzBoolDT, "LayerElement Edges Crease", true, kHidden),
    Option(F, EKZ_R, "LayerElementVertexCrease", EkzBoolDT, "LayerElement Vertices Crease", true, kHidden),
    Option(F, EKZ_R, "LayerElementHole", EkzBoolDT, "LayerElement Holes", true, kHidden),
    Option(F, EKZ_R, "Texture", EkzBoolDT, "Texture", true, kHidden),
    Option(F, EKZ_R, "Material", EkzBoolDT, "Material", true, kHidden),
    Option(F, EKZ_R, "Link", EkzBoolDT, "Link", true, kHidden),
    Option(F, EKZ_R, "Shape", EkzBoolDT, "Shape", true, kHidden),
    Option(F, EKZ_R, "Gobo", EkzBoolDT, "Gobo", true, kHidden),
    Option(F, EKZ_R, "Audio", EkzBoolDT, "Audio", true, kHidden),
    Option(F, EKZ_R, "Animation", EkzBoolDT, "Animation", true, kHidden),
    Option(F, EKZ_R, "Character", EkzBoolDT, "Character", true, kHidden),
    Option(F, EKZ_R, "Global_Settings", EkzBoolDT, "Global Settings", true, kHidden),
    Option(F, EKZ_R, "Pivot", EkzBoolDT, "Pivot", true, kHidden),
    Option(F, EKZ_R, "Merge_Layer_and_Timewarp", EkzBoolDT, "Merge Layer and Timewarp", false, kHidden),
    Option(F, EKZ_R, "Template", EkzBoolDT, "Template", false, kHidden),
    Option(F, EKZ_R, "Constraint", EkzBoolDT, "Constraint", true, kHidden),
    Option(F, EKZ_R, "ExtractEmbeddedData", EkzBoolDT, "ExtractEmbeddedData", true, kHidden),
    Option(F, EKZ_R, "CalculateLegacyShapeNormal", EkzBoolDT, "CalculateLegacyShapeNormal", true, kHidden),
    Option(F, EKZ_R, "Password_Enable", EkzBoolDT, "Password Enable", false, kHidden),
    // A password is never written to an option file.
    Option(F, EKZ_R, "Password", EkzStringDT, "Password", "", kHidden, kNotSavable),
    Option(F, EKZ_R, "Model_Count", EkzIntDT, "Model Count", 0, kHidden),
    Option(F, EKZ_R, "Device_Count", EkzIntDT, "Device Count", 0, kHidden),
    Option(F, EKZ_R, "Character_Count", EkzIntDT, "Character Count", 0, kHidden),
    Option(F, EKZ_R, "Actor_Count", EkzIntDT, "Actor Count", 0, kHidden),
    Option(F, EKZ_R, "Constraint_Count", EkzIntDT, "Constraint Count", 0, kHidden),
    Option(F, EKZ_R, "Media_Count", EkzIntDT, "Media Count", 0, kHidden),
    Option(F, EKZ_R, "RelaxedEkzCheck", EkzBoolDT, "RelaxedEkzCheck", false, kHidden),
    Option(F, EKZ_R, "KeepProducerCamSrcObj", EkzBoolDT, "KeepProducerCamSrcObj", false, kHidden),
};

// The three version lists get their items from the writers' version tables.
const Row kEkzWriter[] = {
    Group(F, "Export|AdvOptGrp", "Ekz", "EKZ File Format", kShown),
    WithItems(Option(F, EKZ_W, "AsciiEkz", EkzEnumDT, "Type", 0, kShown), kAsciiEkzItems),
    Option(F, EKZ_W, "ExportFileVersion", EkzAliasDT, "Version", 0, kShown),
    Option(F, EKZ_W, "VersionsUIAlias", EkzEnumDT, "Labels", 0, kHidden),
    Option(F, EKZ_W, "VersionsCompDescriptions", EkzEnumDT, "Desc", 0, kHidden),
    Option(F, EKZ_W, "Model", EkzBoolDT, "Model", true, kHidden),
    Option(F, EKZ_W, "Texture", EkzBoolDT, "Texture", true, kHidden),
    Option(F, EKZ_W, "Material", EkzBoolDT, "Material", true, kHidden),
    Option(F, EKZ_W, "Shape", EkzBoolDT, "Shape", true, kHidden),
    Option(F, EKZ_W, "Gobo", EkzBoolDT, "Gobo", true, kHidden),
    Option(F, EKZ_W, "Audio", EkzBoolDT, "Audio", true, kHidden),
    Option(F, EKZ_W, "Animation", EkzBoolDT, "Animation", true, kHidden),
    Option(F, EKZ_W, "Character", EkzBoolDT, "Character", true, kHidden),
    Option(F, EKZ_W, "Global_Settings", EkzBoolDT, "Global settings", true, kHidden),
    Option(F, EKZ_W, "Pivot", EkzBoolDT, "Pivot", true, kHidden),
    Option(F, EKZ_W, "Template", EkzBoolDT, "Template", false, kHidden),
    Option(F, EKZ_W, "Constraint", EkzBoolDT, "Constraint", true, kHidden),
    Option(F, EKZ_W, "EMBEDDED", EkzBoolDT, "Embedded", false, kHidden),
    Option(F, EKZ_W, "Password_Enable", EkzBoolDT, "Password Enable", false, kHidden),
    // A password is never written to an option file.
    Option(F, EKZ_W, "Password", EkzStringDT, "Password", "", kHidden, kNotSavable),
    Option(F, EKZ_W, "COLLAPSE EXTERNALS", EkzBoolDT, "Collapse Externals", true, kHidden),
    Option(F, EKZ_W, "Compress_Arrays", EkzBoolDT, "Compress Arrays", true, kHidden),
    Option(F, EKZ_W, "Compress_Level", EkzIntDT, "Compress Level", 1, kHidden),
    Option(F, EKZ_W, "Compress_Minsize", EkzIntDT, "Compress MinSize", 1024, kHidden),
    Option(F, EKZ_W, "Embedded_Skipped_Properties", EkzStringDT, "Skipped Properties", "", kHidden),
};

// The group row has to come first, because the options after it name that group as their parent.
// An option placed ahead of it would find no parent on the first run and would not be added.
const Row k3dsReader[] = {
    Group(F, IMPORT_FF, "Trx_3ds", "Gantrix", kShown),
    Option(F, IMPORT_FF "|Trx_3ds", "ReferenceNode", EkzBoolDT, "Reference node", true, kShown),
    Option(F, IMPORT_FF "|Trx_3ds", "Texture", EkzBoolDT, "Texture", true, kShown),
    Option(F, IMPORT_FF "|Trx_3ds", "Material", EkzBoolDT, "Material", true, kShown),
    Option(F, IMPORT_FF "|Trx_3ds", "Animation", EkzBoolDT, "Animation", true, kShown),
    Option(F, IMPORT_FF "|Trx_3ds", "Mesh", EkzBoolDT, "Mesh", true, kShown),
    Option(F, IMPORT_FF "|Trx_3ds", "Light", EkzBoolDT, "Light", true, kShown),
    Option(F, IMPORT_FF "|Trx_3ds", "Camera", EkzBoolDT, "Camera", true, kShown),
    Option(F, IMPORT_FF "|Trx_3ds", "AmbientLight", EkzBoolDT, "Ambien light", true, kShown),
    Option(F, IMPORT_FF "|Trx_3ds", "Rescaling", EkzBoolDT, "Rescaling light", true, kShown),
    Option(F, IMPORT_FF "|Trx_3ds", "Filter", EkzBoolDT, "Filter", true, kShown),
    Option(F, IMPORT_FF "|Trx_3ds", "Smoothgroup", EkzBoolDT, "Smoothgroup", true, kShown),
};

// Not a mirror of the reader's table: "AmbientLight" comes second here, and "TexuvbyPoly" exists
// only for export. Row order is the child order in the tree, so moving a row also moves the option
// in the group.
const Row k3dsWriter[] = {
    Group(F, EXPORT_FF, "Trx_3ds", "Gantrix", kShown),
    Option(F, EXPORT_FF "|Trx_3ds", "ReferenceNode", EkzBoolDT, "Reference node", true, kShown),
    Option(F, EXPORT_FF "|Trx_3ds", "AmbientLight", EkzBoolDT, "Ambiant light", true, kShown),
    Option(F, EXPORT_FF "|Trx_3ds", "Texture", EkzBoolDT, "Texture", true, kShown),
    Option(F, EXPORT_FF "|Trx_3ds", "Material", EkzBoolDT, "Material", true, kShown),
    Option(F, EXPORT_FF "|Trx_3ds", "Animation", EkzBoolDT, "Animation", true, kShown),
    Option(F, EXPORT_FF "|Trx_3ds", "Mesh", EkzBoolDT, "Mesh", true, kShown),
    Option(F, EXPORT_FF "|Trx_3ds", "Light", EkzBoolDT, "Light", true, kShown),
    Option(F, EXPORT_FF "|Trx_3ds", "Camera", EkzBoolDT, "Camera", true, kShown),
    Option(F, EXPORT_FF "|Trx_3ds", "Rescaling", EkzBoolDT, "Rescaling light", true, kShown),
    Option(F, EXPORT_FF "|Trx_3ds", "Filter", EkzBoolDT, "Filter", true, kShown),
    Option(F, EXPORT_FF "|Trx_3ds", "Smoothgroup", EkzBoolDT, "Smoothgroup", true, kShown),
    Option(F, EXPORT_FF "|Trx_3ds", "TexuvbyPoly", EkzBoolDT, "Texture UV by Polygon", true, kShown),
};

const Row kObjReader[] = {
    Group(F, IMPORT_FF, "Obj", "Obj", kShown),
    Option(F, IMPORT_FF "|Obj", "ReferenceNode", EkzBoolDT, "Reference Node", true, kShown),
};

const Row kObjWriter[] = {
    Group(F, EXPORT_FF, "Obj", "Obj", kShown),
    Option(F, EXPORT_FF "|Obj", "Triangulate", EkzBoolDT, "Triangulate", true, kShown),
    Option(F, EXPORT_FF "|Obj", "Deformation", EkzBoolDT, "Deformation", true, kShown),
    Option(F, EXPORT_FF "|Obj", "UseDissolveFactor", EkzBoolDT, "UseDissolveFactor", false, kShown),
};

// This group is a direct child of "AdvOptGrp", not of "FileFormat". Its row passes kUIHidden as an
// extra flag on top of kShown, and extra flags are set after the switches, so they have the last
// word. The options below carry no such flag of their own.
const Row kDxfReader[] = {
    Group(F, "Import|AdvOptGrp", "Dxf", "Dxf", kShown, kUIHidden),
    Option(F, "Import|AdvOptGrp|Dxf", "WeldVertices", EkzBoolDT, "Weld Vertices", true, kShown),
    WithItems(Option(F, "Import|AdvOptGrp|Dxf", "ObjectDerivation", EkzEnumDT, "Object Derivation", 0, kShown), kDxfDerivationItems),
    Option(F, "Import|AdvOptGrp|Dxf", "ReferenceNode", EkzBoolDT, "Reference Node", true, kShown),
};

const Row kDxfWriter[] = {
    Group(F, "Export|AdvOptGrp", "Dxf", "Dxf", kShown, kUIHidden),
    Option(F, "Export|AdvOptGrp|Dxf", "Deformation", EkzBoolDT, "Deformed Models", true, kShown),
    Option(F, "Export|AdvOptGrp|Dxf", "Triangulate", EkzBoolDT, "Triangulate", true, kShown),
};

const Row kColladaReader[] = {
    Group(F, "Import|AdvOptGrp", "Collada", "Collada", kShown, kUIHidden),
    Option(F, "Import|AdvOptGrp|Collada", "MaxInstancedNodes", EkzIntDT, "Max Instanced Nodes", 1000000, kShown),
};

// The frame rate default is the fixed 30.0 from the table. It does not follow the process-wide
// time mode as the one of the motion-capture writer group does.
const Row kColladaWriter[] = {
    Group(F, "Export|AdvOptGrp", "Collada", "Collada", kShown, kUIHidden),
    Option(F, "Export|AdvOptGrp|Collada", "Triangulate", EkzBoolDT, "Triangulate", true, kShown),
    Option(F, "Export|AdvOptGrp|Collada", "SingleMatrix", EkzBoolDT, "Single Matrix", true, kShown),
    Option(F, "Export|AdvOptGrp|Collada", "FrameRate", EkzDoubleDT, "Frame Rate", 30.0, kShown),
};

// Both directions keep the shared motion-capture group below "FileFormat", next to the groups of
// the single formats.
#define MB_R IMPORT_FF "|Motion_Base"
#define MB_W EXPORT_FF "|Motion_Base"

// TimeZero() is called when this table is initialised at program start, not when a filler runs. A
// filler called from the static initialiser of another source file could therefore meet a table
// that is not filled yet. The import frame rate stays at the 0.0 given here; only the writer's is
// replaced afterwards.
const Row kMotionBaseReader[] = {
    Group(F, IMPORT_FF, "Motion_Base", "Motion_Base", kShown),
    Option(F, MB_R, "MotionStart", EkzTimeDT, "Frame Start", TimeZero(), kShown),
    Option(F, MB_R, "MotionFrameCount", EkzIntDT, "Frame Count", 0, kShown),
    Option(F, MB_R, "MotionFrameRate", EkzDoubleDT, "Frame Rate", 0.0, kShown),
    Option(F, MB_R, "MotionActorPrefix", EkzBoolDT, "Actor Prefix", true, kShown),
    Option(F, MB_R, "MotionRenameDuplicateNames", EkzBoolDT, "Rename Duplicate Names", true, kShown),
    Option(F, MB_R, "MotionExactZeroAsOccluded", EkzBoolDT, "Exact Zero As Occluded", true, kShown),
    Option(F, MB_R, "MotionSetOccludedToLastValidPos", EkzBoolDT, "Set Occluded To Last Valid Pos", true, kShown),
    Option(F, MB_R, "MotionAsOpticalSegments", EkzBoolDT, "As Optical Segments", true, kShown),
    Option(F, MB_R, "MotionASFSceneOwned", EkzBoolDT, "ASF Scene Owned", true, kShown),
    Option(F, MB_R, "MotionUpAxisUsedInFile", EkzIntDT, "Up Axis Used in File", 3, kShown),
};

// "MotionFrameRate" takes the process-wide frame rate once the rows have run.
const Row kMotionBaseWriter[] = {
    Group(F, EXPORT_FF, "Motion_Base", "Motion_Base", kShown),
    Option(F, MB_W, "MotionStart", EkzTimeDT, "Frame Start", TimeZero(), kShown),
    Option(F, MB_W, "MotionFrameCount", EkzIntDT, "Frame Count", 0, kShown),
    Option(F, MB_W, "MotionFromGlobalPosition", EkzBoolDT, "From Global Position", true, kShown),
    Option(F, MB_W, "MotionFrameRate", EkzDoubleDT, "Frame Rate", 0.0, kShown),
    Option(F, MB_W, "MotionGapsAsValidData", EkzBoolDT, "Gaps As Valid Data", false, kShown),
    Option(F, MB_W, "MotionC3DRealFormat", EkzBoolDT, "C3d Real Format", false, kShown),
    Option(F, MB_W, "MotionASFSceneOwned", EkzBoolDT, "ASF Scene Owned", true, kShown),
};

// The group itself is not saved, so the option below it starts from the table's default in each
// new tree and is not carried over by an option file.
const Row kBvhReader[] = {
    Group(F, IMPORT_FF, "Biovision_BVH", "Biovision .bvh", kUnsaved),
    Option(F, IMPORT_FF "|Biovision_BVH", "MotionCreateReferenceNode", EkzBoolDT, "Create Reference Node", true, kShown),
};

const Row kBvhWriter[] = {
    Group(F, EXPORT_FF, "Biovision_BVH", "Biovision .bvh", kUnsaved),
    Option(F, EXPORT_FF "|Biovision_BVH", "MotionTranslation", EkzBoolDT, "Translation", true, kShown),
};

const Row kHtrReader[] = {
    Group(F, IMPORT_FF, "MotionAnalysis_HTR", "Motionanalysis .htr", kUnsaved),
    Option(F, IMPORT_FF "|MotionAnalysis_HTR", "MotionCreateReferenceNode", EkzBoolDT, "Create reference node", true, kShown),
    Option(F, IMPORT_FF "|MotionAnalysis_HTR", "MotionBaseTInOffset", EkzBoolDT, "Rename Base T in Offset", true, kShown),
    Option(F, IMPORT_FF "|MotionAnalysis_HTR", "MotionBaseRInPrerotation", EkzBoolDT, "Rename Base R in Prerotation", true, kShown),
};

// Only the group row, with no options of its own. The format still gets its own node in the tree,
// and its settings are those of the shared "Motion_Base" group. The two TRC tables below work the
// same way.
const Row kHtrWriter[] = {
    Group(F, EXPORT_FF, "MotionAnalysis_HTR", "Motionanalysis .htr", kUnsaved),
};

const Row kTrcReader[] = {
    Group(F, IMPORT_FF, "MotionAnalysis_TRC", "Motionanalysis .trc", kUnsaved),
};

const Row kTrcWriter[] = {
    Group(F, EXPORT_FF, "MotionAnalysis_TRC", "Motionanalysis .trc", kUnsaved),
};

// Expands to six comma-separated rows, one group and five options, for use inside an array
// initialiser. GROUP has to be a string literal because it is joined into the parent path:
// "Acclaim_ASF" gives "Import|AdvOptGrp|FileFormat|Acclaim_ASF". The last row carries no comma, so
// the macro can stand alone between the braces.
#define ACCLAIM_READER(GROUP, LABEL) \
    Group(F, IMPORT_FF, GROUP, LABEL, kUnsaved), \
    Option(F, IMPORT_FF "|" GROUP, "MotionCreateReferenceNode", EkzBoolDT, "Create reference node", true, kShown), \
    Option(F, IMPORT_FF "|" GROUP, "MotionDummyNodes", EkzBoolDT, "Dummy nodes", true, kShown), \
    Option(F, IMPORT_FF "|" GROUP, "MotionLimits", EkzBoolDT, "Limits", true, kShown), \
    Option(F, IMPORT_FF "|" GROUP, "MotionBaseTInOffset", EkzBoolDT, "Rename Base T in Offset", true, kShown), \
    Option(F, IMPORT_FF "|" GROUP, "MotionBaseRInPrerotation", EkzBoolDT, "Rename Base R in Prerotation", true, kShown)

// The export counterpart, with five rows: one group and four options. The same rule holds for
// GROUP.
#define ACCLAIM_WRITER(GROUP, LABEL) \
    Group(F, EXPORT_FF, GROUP, LABEL, kUnsaved), \
    Option(F, EXPORT_FF "|" GROUP, "MotionTranslation", EkzBoolDT, "Translation", true, kShown), \
    Option(F, EXPORT_FF "|" GROUP, "MotionFrameRateUsed", EkzBoolDT, "Frame rate used", true, kShown), \
    Option(F, EXPORT_FF "|" GROUP, "MotionFrameRange", EkzBoolDT, "Frame range", true, kShown), \
    Option(F, EXPORT_FF "|" GROUP, "MotionWriteDefaultAsBaseTR", EkzBoolDT, "Write default as base TR", false, kShown)

// ASF and AMC have the same rows under different group names, so each format keeps its own values:
// changing "MotionLimits" for one leaves the other as it was.
const Row kAsfReader[] = {ACCLAIM_READER("Acclaim_ASF", "Acclaim .asf")};
const Row kAmcReader[] = {ACCLAIM_READER("Acclaim_AMC", "Acclaim .amc")};
const Row kAsfWriter[] = {ACCLAIM_WRITER("Acclaim_ASF", "Acclaim .asf")};
const Row kAmcWriter[] = {ACCLAIM_WRITER("Acclaim_AMC", "Acclaim .amc")};
// clang-format on

template <size_t N> void RunTable(EkzIOSettings& pIOS, const Row (&pRows)[N])
{
    // N comes from the array type, so a table can grow without a count to maintain; k3dsReader,
    // for example, gives 12. Rows run strictly in order because a group must exist before its
    // options. The results are not checked: when the group's parent is missing the group is not
    // added, the options then find no parent either, and the tree stays as it was.
    for (size_t i = 0; i < N; ++i)
        EkzAddIOOptionRow(pIOS, pRows[i]);
}

// Looks only at the one path given. When that is a group, its presence counts as built, whatever
// options are below it.
bool Exists(EkzIOSettings& pIOS, const char* pPath)
{
    return pIOS.GetProperty(pPath).IsValid();
}

// Fills one version list from two null-terminated text tables, newer format first. With three
// newer and two older texts, all different, the older ones start at index 3. A text found in both
// tables is added once and keeps its place among the newer ones, since the append step skips texts
// that the option already has, ignoring case.
void AppendVersionItems(EkzIOSettings& pIOS, const char* pOption, const char* const* pNewer,
                        const char* const* pOlder)
{
    EkzProperty lOption = pIOS.GetProperty(pOption);
    // The option is absent when the table could not be added because "Export|AdvOptGrp" does not
    // exist. There is no list to fill then.
    if (!lOption.IsValid())
        return;
    EkzAppendIOOptionItems(pIOS, lOption, pNewer);
    EkzAppendIOOptionItems(pIOS, lOption, pOlder);
}
} // namespace

// Builds the native import group once per tree. When the parent was missing, the group is still
// absent afterwards, so a later call tries again.
void FillEkzReaderIOSettings(EkzIOSettings& pIOS)
{
    // Running the rows again would give each existing option its default back and lose values set
    // by the program or read from an option file.
    if (Exists(pIOS, EKZ_R))
        return;
    RunTable(pIOS, kEkzReader);
}

// Builds the native export group and then its three version lists. A call that finds the group
// returns before both steps, so the lists are filled only together with the table.
void FillEkzWriterIOSettings(EkzIOSettings& pIOS)
{
    if (Exists(pIOS, EKZ_W))
        return;
    // The table has to run first: the calls below look up by path the options that it creates, and
    // return without effect when they are not there.
    RunTable(pIOS, kEkzWriter);
    // All three lists take the EKZ7 texts before the EKZ6 ones. The rows' default 0 thus stands
    // for the first EKZ7 entry in each list, and swapping the two tables in one call would put
    // that list out of order with the others.
    AppendVersionItems(pIOS, EKZ_W "|ExportFileVersion", sSupportedVersionsForEKZ7, sSupportedVersionsForEKZ6);
    AppendVersionItems(pIOS, EKZ_W "|VersionsUIAlias", sUILabelsForEKZ7, sUILabelsForEKZ6);
    AppendVersionItems(pIOS, EKZ_W "|VersionsCompDescriptions", sCompatibleDescEKZ7, sCompatibleDescEKZ6);
}

// Unlike the native fillers, this one and those for Obj, Dxf and Collada do not test whether the
// group exists. A second call adds no duplicates, since existing options are found again, but it
// sets them back to the table's defaults. Call them before values are set or an option file is
// read.
void Fill3DSReaderIOSettings(EkzIOSettings& pIOS)
{
    RunTable(pIOS, k3dsReader);
}

void Fill3DSWriterIOSettings(EkzIOSettings& pIOS)
{
    RunTable(pIOS, k3dsWriter);
}

void FillObjReaderIOSettings(EkzIOSettings& pIOS)
{
    RunTable(pIOS, kObjReader);
}

void FillObjWriterIOSettings(EkzIOSettings& pIOS)
{
    RunTable(pIOS, kObjWriter);
}

void FillDxfReaderIOSettings(EkzIOSettings& pIOS)
{
    RunTable(pIOS, kDxfReader);
}

void FillDxfWriterIOSettings(EkzIOSettings& pIOS)
{
    RunTable(pIOS, kDxfWriter);
}

void FillColladaReaderIOSettings(EkzIOSettings& pIOS)
{
    RunTable(pIOS, kColladaReader);
}

void FillColladaWriterIOSettings(EkzIOSettings& pIOS)
{
    RunTable(pIOS, kColladaWriter);
}

// These formats have no options. The empty bodies keep the same signature as the other fillers, so
// they can stand wherever a filler is expected, and they leave the tree untouched.
void FillAlembicReaderIOSettings(EkzIOSettings&) {}
void FillAlembicWriterIOSettings(EkzIOSettings&) {}
void FillZIPReaderIOSettings(EkzIOSettings&) {}
void FillZIPWriterIOSettings(EkzIOSettings&) {}

// Each of the eight motion-capture reader fillers below calls this first, so the shared group is
// built by whichever of them runs first.
void EkzFillMotionBaseReaderIOSettings(EkzIOSettings& pIOS)
{
    // Without this test, each further format's filler would reset the shared values to their
    // defaults.
    if (Exists(pIOS, MB_R))
        return;
    RunTable(pIOS, kMotionBaseReader);
}

// The export side of the shared group, built once in the same way by the first of the eight writer
// fillers. The frame rate is taken only at that moment: a later change of the global time mode
// does not reach a group that already exists.
void EkzFillMotionBaseWriterIOSettings(EkzIOSettings& pIOS)
{
    if (Exists(pIOS, MB_W))
        return;
    RunTable(pIOS, kMotionBaseWriter);
    // The rate depends on the time mode in force now, so a table filled at program start cannot
    // hold it and carries 0.0 instead. With a global mode of 24 frames per second, the option ends
    // up at 24. The test covers the case where the rows added nothing because the parent is
    // missing.
    if (Exists(pIOS, MB_W "|MotionFrameRate"))
        pIOS.SetDoubleProp(MB_W "|MotionFrameRate", EkzTime::GetFrameRate(EkzTime::GetGlobalTimeMode()));
}

// Defines a filler that makes sure of the shared group and then runs the format's own table.
// DIRECTION is pasted into the function name, so it must be exactly Reader or Writer: Reader gives
// EkzFillMotionBaseReaderIOSettings. Calling such a filler twice keeps the values in
// "Motion_Base", which is guarded, but resets those in the format's own group, which is not.
#define MOTION_FILLER(NAME, DIRECTION, TABLE) \
    void NAME(EkzIOSettings& pIOS) \
    { \
        EkzFillMotionBase##DIRECTION##IOSettings(pIOS); \
        RunTable(pIOS, TABLE); \
    }
// For formats without a group of their own: the shared "Motion_Base" options are all they add.
#define MOTION_FILLER_BASE_ONLY(NAME, DIRECTION) \
    void NAME(EkzIOSettings& pIOS) \
    { \
        EkzFillMotionBase##DIRECTION##IOSettings(pIOS); \
    }

// Sixteen functions, eight per direction, whose names must match the declarations in the header.
// The first line, for example, defines Fill_Biovision_BVH_ReaderIOSettings, which calls
// EkzFillMotionBaseReaderIOSettings and then runs kBvhReader. DIRECTION and the table have to
// agree, since nothing stops a Writer line from naming a reader's table. No semicolon follows
// because each macro expands to a complete function definition.
MOTION_FILLER(Fill_Biovision_BVH_ReaderIOSettings, Reader, kBvhReader)
MOTION_FILLER(Fill_MotionAnalysis_HTR_ReaderIOSettings, Reader, kHtrReader)
MOTION_FILLER(Fill_MotionAnalysis_TRC_ReaderIOSettings, Reader, kTrcReader)
MOTION_FILLER(Fill_Acclaim_ASF_ReaderIOSettings, Reader, kAsfReader)
MOTION_FILLER(Fill_Acclaim_AMC_ReaderIOSettings, Reader, kAmcReader)
MOTION_FILLER_BASE_ONLY(Fill_Vicon_C3D_ReaderIOSettings, Reader)
MOTION_FILLER_BASE_ONLY(Fill_AdaptiveOptics_AOA_ReaderIOSettings, Reader)
MOTION_FILLER_BASE_ONLY(Fill_Superfluo_MCD_ReaderIOSettings, Reader)
MOTION_FILLER(Fill_Biovision_BVH_WriterIOSettings, Writer, kBvhWriter)
MOTION_FILLER(Fill_MotionAnalysis_HTR_WriterIOSettings, Writer, kHtrWriter)
MOTION_FILLER(Fill_MotionAnalysis_TRC_WriterIOSettings, Writer, kTrcWriter)
MOTION_FILLER(Fill_Acclaim_ASF_WriterIOSettings, Writer, kAsfWriter)
MOTION_FILLER(Fill_Acclaim_AMC_WriterIOSettings, Writer, kAmcWriter)
MOTION_FILLER_BASE_ONLY(Fill_Vicon_C3D_WriterIOSettings, Writer)
MOTION_FILLER_BASE_ONLY(Fill_AdaptiveOptics_AOA_WriterIOSettings, Writer)
MOTION_FILLER_BASE_ONLY(Fill_Superfluo_MCD_WriterIOSettings, Writer)
