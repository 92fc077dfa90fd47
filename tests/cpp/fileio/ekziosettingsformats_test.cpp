// The option groups that the built-in formats add to every new IO-settings tree.
#include "ekzsdk/fileio/ekziosettingsformats.h"

#include "ekzsdk/core/base/ekztime.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/fileio/ekziopluginregistry.h"
#include "ekzsdk/fileio/ekziosettings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Checks the groups that readers and writers add to a settings tree, and what happens when they
// are filled again. Each test starts from a new tree that the registered formats have already
// filled, and FillAgain repeats that filling through the plugin registry. Two behaviours are told
// apart by changing a value first: the native and motion base groups keep the change, while the
// other groups tested here return to their defaults. Children, Items and Flag read the tree by
// path and change nothing.
class EkzFormatOptionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mManager = EkzManager::Create();
        mIOS = EkzIOSettings::Create(mManager, IOSROOT);
        ASSERT_NE(mIOS, nullptr);
    }
    void TearDown() override { mManager->Destroy(); }

    std::vector<std::string> Children(const char* pPath) const
    {
        std::vector<std::string> lNames;
        const EkzProperty lGroup = mIOS->GetProperty(pPath);
        for (EkzPropertyHandle lChild = lGroup.GetPropertyHandle().GetChild(); lChild.Valid();
             lChild = lChild.GetSibling())
            lNames.push_back(lChild.GetName());
        return lNames;
    }

    // Returns the items in index order with duplicates kept, so an item added twice makes the list
    // longer and fails a comparison.
    std::vector<std::string> Items(const char* pPath) const
    {
        std::vector<std::string> lItems;
        const EkzProperty lOption = mIOS->GetProperty(pPath);
        for (int i = 0; i < lOption.GetEnumCount(); ++i)
            lItems.push_back(lOption.GetEnumValue(i));
        return lItems;
    }

    bool Flag(const char* pPath, EkzPropertyFlags::EFlags pFlag) const
    {
        const EkzProperty lProperty = mIOS->GetProperty(pPath);
        // Without this check, a mistyped path could pass where a clear flag is expected. It is not
        // fatal because ASSERT macros work only in functions returning void.
        EXPECT_TRUE(lProperty.IsValid()) << pPath;
        return lProperty.GetFlag(pFlag);
    }

    // Reaches registered formats only, which is why the 3DS writer group does not appear through
    // it.
    void FillAgain()
    {
        mManager->GetIOPluginRegistry()->FillIOSettingsForReadersRegistered(*mIOS);
        mManager->GetIOPluginRegistry()->FillIOSettingsForWritersRegistered(*mIOS);
    }

    EkzManager* mManager = nullptr;
    EkzIOSettings* mIOS = nullptr;
};

// Newest first. The order matters because the alias list runs parallel to it: index 3 is EKZ201600
// here and "EKZ 2016/2017" there.
const std::vector<std::string> kVersions = {"EKZ202000", "EKZ201900", "EKZ201800", "EKZ201600",
                                            "EKZ201400", "EKZ201300", "EKZ201200", "EKZ201100",
                                            "EKZ201000", "EKZ200900", "EKZ200611"};
} // namespace

TEST_F(EkzFormatOptionsTest, TheNativeWriterGroupListsEveryWritableVersionOnceEvenAfterSixFillers)
{
    // The first pass sees the tree as it was created, the second sees it after another filling.
    // Both must show the same 11 versions and 24 children.
    for (int lRun = 0; lRun < 2; ++lRun)
    {
        EXPECT_EQ(Items("Export|AdvOptGrp|Ekz|ExportFileVersion"), kVersions);
        EXPECT_EQ(Items("Export|AdvOptGrp|Ekz|VersionsUIAlias").size(), 11u);
        EXPECT_EQ(Items("Export|AdvOptGrp|Ekz|VersionsUIAlias")[3], "EKZ 2016/2017");
        EXPECT_EQ(Items("Export|AdvOptGrp|Ekz|VersionsCompDescriptions").size(), 11u);
        EXPECT_EQ(Items("Export|AdvOptGrp|Ekz|AsciiEkz"), (std::vector<std::string>{"Binary", "ASCII"}));
        EXPECT_EQ(Children("Export|AdvOptGrp|Ekz").size(), 24u);
        FillAgain();
    }
    // The native groups are built once: a second filling leaves a changed value alone.
    mIOS->SetIntProp("Export|AdvOptGrp|Ekz|Compress_Minsize", 5);
    FillAgain();
    EXPECT_EQ(mIOS->GetIntProp("Export|AdvOptGrp|Ekz|Compress_Minsize", 0), 5);
}

TEST_F(EkzFormatOptionsTest, NativeOptionsHaveTheirDefaultsAndFlags)
{
    EXPECT_EQ(mIOS->GetIntProp("Export|AdvOptGrp|Ekz|Compress_Minsize", 0), 1024);
    EXPECT_EQ(mIOS->GetIntProp("Export|AdvOptGrp|Ekz|Compress_Level", 0), 1);
    // The fallback "x" shows that the empty text comes from the option and not from a failed read.
    EXPECT_STREQ(mIOS->GetStringProp("Import|AdvOptGrp|FileFormat|Ekz|Password", "x").Buffer(), "");
    EXPECT_TRUE(mIOS->GetBoolProp("Import|AdvOptGrp|FileFormat|Ekz|ExtractEmbeddedData", false));
    EXPECT_FALSE(mIOS->GetBoolProp("Import|AdvOptGrp|FileFormat|Ekz|RelaxedEkzCheck", true));
    // The count together with the first and last names guards both ends of the list without
    // spelling out all 38 options.
    EXPECT_EQ(Children("Import|AdvOptGrp|FileFormat|Ekz").size(), 38u);
    EXPECT_EQ(Children("Import|AdvOptGrp|FileFormat|Ekz").front(), "Current_Take_Name");
    EXPECT_EQ(Children("Import|AdvOptGrp|FileFormat|Ekz").back(), "KeepProducerCamSrcObj");

    // These are hidden and not savable, yet still enabled: the three flags are independent of each
    // other.
    for (const char* lHidden : {"Import|AdvOptGrp|FileFormat|Ekz|Model", "Import|AdvOptGrp|FileFormat|Ekz|Password",
                                "Export|AdvOptGrp|Ekz|VersionsUIAlias", "Export|AdvOptGrp|Ekz|Password"})
    {
        EXPECT_TRUE(Flag(lHidden, EkzPropertyFlags::eUIHidden)) << lHidden;
        EXPECT_TRUE(Flag(lHidden, EkzPropertyFlags::eNotSavable)) << lHidden;
        EXPECT_FALSE(Flag(lHidden, EkzPropertyFlags::eUIDisabled)) << lHidden;
    }
    for (const char* lShown : {"Import|AdvOptGrp|FileFormat|Ekz", "Export|AdvOptGrp|Ekz",
                               "Export|AdvOptGrp|Ekz|AsciiEkz", "Export|AdvOptGrp|Ekz|ExportFileVersion"})
    {
        EXPECT_FALSE(Flag(lShown, EkzPropertyFlags::eUIHidden)) << lShown;
        EXPECT_FALSE(Flag(lShown, EkzPropertyFlags::eNotSavable)) << lShown;
    }
    EXPECT_TRUE(Flag("Export|AdvOptGrp|Ekz", EkzPropertyFlags::eUIGroup));
}

TEST_F(EkzFormatOptionsTest, MotionCaptureFormatsShareOneBaseGroupPerDirection)
{
    // Kept for the end of the test, where the size of this list shows that filling again added no
    // group.
    const std::vector<std::string> lImport = Children("Import|AdvOptGrp|FileFormat");
    const std::vector<std::string> lExport = Children("Export|AdvOptGrp|FileFormat");
    EXPECT_EQ(lImport, (std::vector<std::string>{"Ekz", "Obj", "Trx_3ds", "Motion_Base", "Biovision_BVH",
                                                 "MotionAnalysis_HTR", "MotionAnalysis_TRC", "Acclaim_ASF",
                                                 "Acclaim_AMC"}));
    // No registered writer adds the 3DS group.
    EXPECT_EQ(lExport, (std::vector<std::string>{"Obj", "Motion_Base", "Biovision_BVH", "MotionAnalysis_HTR",
                                                 "MotionAnalysis_TRC", "Acclaim_ASF", "Acclaim_AMC"}));
    EXPECT_EQ(Children("Import|AdvOptGrp|FileFormat|Motion_Base").size(), 10u);
    EXPECT_EQ(Children("Export|AdvOptGrp|FileFormat|Motion_Base").size(), 7u);
    EXPECT_EQ(Children("Import|AdvOptGrp|FileFormat|Acclaim_AMC").size(), 5u);
    EXPECT_EQ(Children("Export|AdvOptGrp|FileFormat|Acclaim_ASF").size(), 4u);
    // The export list above already contains this group, so an empty result means a group without
    // options, not a missing one.
    EXPECT_TRUE(Children("Export|AdvOptGrp|FileFormat|MotionAnalysis_HTR").empty());

    // The two directions differ: the import rate starts at 0, while the export rate is worked out
    // from the global time mode. The fallback -1 matches neither.
    EXPECT_EQ(mIOS->GetDoubleProp("Import|AdvOptGrp|FileFormat|Motion_Base|MotionFrameRate", -1.0), 0.0);
    EXPECT_EQ(mIOS->GetDoubleProp("Export|AdvOptGrp|FileFormat|Motion_Base|MotionFrameRate", -1.0),
              EkzTime::GetFrameRate(EkzTime::GetGlobalTimeMode()));
    EXPECT_EQ(mIOS->GetIntProp("Import|AdvOptGrp|FileFormat|Motion_Base|MotionUpAxisUsedInFile", 0), 3);
    EXPECT_EQ(mIOS->GetTimeProp("Export|AdvOptGrp|FileFormat|Motion_Base|MotionStart", EkzTime(5)).Get(), 0);
    EXPECT_FALSE(mIOS->GetBoolProp("Export|AdvOptGrp|FileFormat|Acclaim_AMC|MotionWriteDefaultAsBaseTR", true));

    // The per-format groups are not saved; their options and the base groups are.
    EXPECT_TRUE(Flag("Import|AdvOptGrp|FileFormat|Biovision_BVH", EkzPropertyFlags::eNotSavable));
    EXPECT_FALSE(Flag("Import|AdvOptGrp|FileFormat|Biovision_BVH", EkzPropertyFlags::eUIHidden));
    EXPECT_FALSE(Flag("Import|AdvOptGrp|FileFormat|Biovision_BVH|MotionCreateReferenceNode",
                      EkzPropertyFlags::eNotSavable));
    EXPECT_FALSE(Flag("Export|AdvOptGrp|FileFormat|Motion_Base", EkzPropertyFlags::eNotSavable));

    // The base groups are built once; the per-format ones take their defaults again.
    mIOS->SetIntProp("Import|AdvOptGrp|FileFormat|Motion_Base|MotionFrameCount", 12);
    mIOS->SetBoolProp("Import|AdvOptGrp|FileFormat|Acclaim_ASF|MotionLimits", false);
    FillAgain();
    EXPECT_EQ(mIOS->GetIntProp("Import|AdvOptGrp|FileFormat|Motion_Base|MotionFrameCount", 0), 12);
    EXPECT_TRUE(mIOS->GetBoolProp("Import|AdvOptGrp|FileFormat|Acclaim_ASF|MotionLimits", false));
    EXPECT_EQ(Children("Import|AdvOptGrp|FileFormat").size(), lImport.size());
}

// Hiding is set on the group alone. The options inside do not carry the flag themselves, so code
// that shows options must look at the parent as well.
TEST_F(EkzFormatOptionsTest, DxfAndColladaGroupsAreHiddenButTheirOptionsAreNot)
{
    const std::vector<std::string> lDerivation = {"By layer", "By entity", "By block"};
    EXPECT_EQ(Items("Import|AdvOptGrp|Dxf|ObjectDerivation"), lDerivation);
    EXPECT_EQ(mIOS->GetEnumProp("Import|AdvOptGrp|Dxf|ObjectDerivation", -1), 0);
    EXPECT_EQ(mIOS->GetDoubleProp("Export|AdvOptGrp|Collada|FrameRate", 0.0), 30.0);
    EXPECT_EQ(mIOS->GetIntProp("Import|AdvOptGrp|Collada|MaxInstancedNodes", 0), 1000000);
    for (const char* lGroup : {"Import|AdvOptGrp|Dxf", "Export|AdvOptGrp|Dxf", "Import|AdvOptGrp|Collada",
                               "Export|AdvOptGrp|Collada"})
        EXPECT_TRUE(Flag(lGroup, EkzPropertyFlags::eUIHidden)) << lGroup;
    for (const char* lOption :
         {"Import|AdvOptGrp|Dxf|WeldVertices", "Export|AdvOptGrp|Dxf|Deformation",
          "Import|AdvOptGrp|Collada|MaxInstancedNodes", "Export|AdvOptGrp|Collada|SingleMatrix"})
        EXPECT_FALSE(Flag(lOption, EkzPropertyFlags::eUIHidden)) << lOption;

    // A second filling gives the defaults again and keeps one copy of each item.
    mIOS->SetEnumProp("Import|AdvOptGrp|Dxf|ObjectDerivation", 2);
    mIOS->SetBoolProp("Export|AdvOptGrp|FileFormat|Obj|UseDissolveFactor", true);
    FillAgain();
    EXPECT_EQ(Items("Import|AdvOptGrp|Dxf|ObjectDerivation"), lDerivation);
    EXPECT_EQ(mIOS->GetEnumProp("Import|AdvOptGrp|Dxf|ObjectDerivation", -1), 0);
    EXPECT_FALSE(mIOS->GetBoolProp("Export|AdvOptGrp|FileFormat|Obj|UseDissolveFactor", true));
}

TEST_F(EkzFormatOptionsTest, OnlyADirectCallAddsThe3dsWriterGroup)
{
    EXPECT_FALSE(mIOS->GetProperty("Export|AdvOptGrp|FileFormat|Trx_3ds").IsValid());
    // Called directly because the registry does not do it. Until this call the group is missing
    // from a fresh tree, as the check above shows.
    Fill3DSWriterIOSettings(*mIOS);
    const std::vector<std::string> lOptions = Children("Export|AdvOptGrp|FileFormat|Trx_3ds");
    // Fatal, because the lines below index the list and take its last element, which is undefined
    // on an empty vector.
    ASSERT_EQ(lOptions.size(), 12u);
    EXPECT_EQ(lOptions[1], "AmbientLight");
    EXPECT_EQ(lOptions.back(), "TexuvbyPoly");
    // The import group of the same name comes from the reader and has one option less, so the two
    // lists are separate.
    EXPECT_EQ(Children("Import|AdvOptGrp|FileFormat|Trx_3ds").size(), 11u);
}
