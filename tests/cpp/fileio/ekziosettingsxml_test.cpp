// XML option files of the IO-settings tree: round trips of whole trees and branches, what is left
// out, how each attribute reads back, and the files that read as nothing.
#include "ekzsdk/fileio/ekziosettings.h"

#include "core/base/scratchfolder.h"
#include "ekzsdk/core/base/ekzfile.h"
#include "ekzsdk/core/ekzdatatypes.h"
#include "ekzsdk/core/ekzmanager.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

namespace
{
const char* kAnimation = "Import|IncludeGrp|Animation";
const char* kMergeMode = "Import|IncludeGrp|MergeMode";
const char* kCacheSize = "Import|AdvOptGrp|Cache|CacheSize";

class EkzIOSettingsXmlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mManager = EkzManager::Create();
        mIOS = EkzIOSettings::Create(mManager, IOSROOT);
        mOther = EkzIOSettings::Create(mManager, IOSROOT);
        ASSERT_NE(mIOS, nullptr);
        ASSERT_NE(mOther, nullptr);
    }
    void TearDown() override { mManager->Destroy(); }

    // A group "Mine" below the import branch with one option of each written type.
    static void AddOwnOptions(EkzIOSettings* pIOS)
    {
        const EkzProperty lGroup =
            pIOS->AddPropertyGroup(pIOS->GetProperty("Import"), "Mine", EkzStringDT, "My group");
        const int lInt = 3;
        const double lMin = 1.0, lMax = 9.0;
        pIOS->AddPropertyMinMax(lGroup, "Count", EkzIntDT, "Count label", &lInt, &lMin, &lMax);
        pIOS->AddProperty(lGroup, "Flag", EkzBoolDT, "Flag label");
        pIOS->AddProperty(lGroup, "Scale", EkzDoubleDT, "Scale label");
        pIOS->AddProperty(lGroup, "Start", EkzTimeDT, "Start label");
        pIOS->AddProperty(lGroup, "Text", EkzStringDT, "Text label");
        pIOS->AddProperty(lGroup, "Choice", EkzEnumDT, "Choice label");
    }

    EkzManager* mManager = nullptr;
    EkzIOSettings* mIOS = nullptr;
    EkzIOSettings* mOther = nullptr;
    ScratchFolder mFolder;
};

TEST_F(EkzIOSettingsXmlTest, WholeTreeReadsBackIntoAnotherTree)
{
    AddOwnOptions(mIOS);
    AddOwnOptions(mOther);
    EkzProperty lChoice = mIOS->GetProperty("Import|Mine|Choice");
    lChoice.AddEnumValue("Low");
    lChoice.AddEnumValue("Mid");
    lChoice.AddEnumValue("High & <top>");
    mIOS->SetEnumProp("Import|Mine|Choice", 2);
    mIOS->SetIntProp("Import|Mine|Count", 7);
    mIOS->SetBoolProp("Import|Mine|Flag", true);
    mIOS->SetDoubleProp("Import|Mine|Scale", 2.5);
    mIOS->SetTimeProp("Import|Mine|Start", EkzTime(141120000LL * 3));
    mIOS->SetStringProp("Import|Mine|Text", "quote \" and ünïcode");
    mIOS->SetBoolProp(kAnimation, false);
    mIOS->SetIntProp(kMergeMode, 1);

    const std::string lPath = mFolder / "all.xml";
    ASSERT_TRUE(mIOS->WriteXMLFile(lPath.c_str()));
    ASSERT_TRUE(mOther->ReadXMLFile(lPath.c_str()));

    EXPECT_FALSE(mOther->GetBoolProp(kAnimation, true));
    EXPECT_EQ(mOther->GetIntProp(kMergeMode, -1), 1);
    EXPECT_EQ(mOther->GetIntProp("Import|Mine|Count", 0), 7);
    EXPECT_TRUE(mOther->GetBoolProp("Import|Mine|Flag", false));
    EXPECT_DOUBLE_EQ(mOther->GetDoubleProp("Import|Mine|Scale", 0.0), 2.5);
    EXPECT_EQ(mOther->GetTimeProp("Import|Mine|Start", EkzTime()).Get(), 141120000LL * 3);
    EXPECT_STREQ(mOther->GetStringProp("Import|Mine|Text", "").Buffer(), "quote \" and ünïcode");
    EkzProperty lRead = mOther->GetProperty("Import|Mine|Choice");
    ASSERT_EQ(lRead.GetEnumCount(), 3);
    EXPECT_STREQ(lRead.GetEnumValue(2), "High & <top>");
    EXPECT_EQ(mOther->GetEnumProp("Import|Mine|Choice", -1), 2);
    EkzProperty lCount = mOther->GetProperty("Import|Mine|Count");
    EXPECT_TRUE(lCount.HasMinLimit() && lCount.HasMaxLimit());
    EXPECT_EQ(lCount.GetMaxLimit(), 9.0);
    // The English label goes to the option's record; the option's own label stays.
    EXPECT_STREQ(mOther->GetLanguageLabel(lCount).Buffer(), "Count label");
    EXPECT_STREQ(lCount.GetLabel().Buffer(), "Count label");
}

TEST_F(EkzIOSettingsXmlTest, OptionsThatAreNotSavableAreLeftOutWithTheirBranch)
{
    const std::string lPath = mFolder / "all.xml";
    ASSERT_TRUE(mIOS->WriteXMLFile(lPath.c_str()));
    std::string lText = ScratchFolder::ReadAll(lPath);
    EXPECT_EQ(lText.rfind("<?xml version=\"1.0\" encoding=\"utf-8\"?>", 0), 0u) << lText.substr(0, 60);
    EXPECT_NE(lText.find("<IOSRoot "), std::string::npos);
    EXPECT_NE(lText.find("<Animation "), std::string::npos);
    // The export branch has a savable group of the same name.
    lText = lText.substr(0, lText.find("<Export "));
    for (const char* lLeftOut : {"<FirstTimeRunNotice", "<Cache ", "<CacheSize", "<AxisConvGrp"})
        EXPECT_EQ(lText.find(lLeftOut), std::string::npos) << lLeftOut;

    // Reading does not ask about savability.
    mOther->SetIntProp(kCacheSize, 5);
    const std::string lCache =
        mFolder.Write("cache.xml", "<IOSRoot><Import><AdvOptGrp><Cache><CacheSize dt=\"Integer\" v=\"77\"/>"
                                   "</Cache></AdvOptGrp></Import></IOSRoot>");
    ASSERT_TRUE(mOther->ReadXMLFile(lCache.c_str()));
    EXPECT_EQ(mOther->GetIntProp(kCacheSize, 0), 77);
}

TEST_F(EkzIOSettingsXmlTest, BranchIsWrittenUnderItsOwnNameAndReadOntoThatBranch)
{
    mIOS->SetBoolProp(kAnimation, false);
    const std::string lPath = mFolder / "import.xml";
    ASSERT_TRUE(mIOS->WriteXmlPropToFile(lPath.c_str(), "Import"));
    const std::string lText = ScratchFolder::ReadAll(lPath);
    EXPECT_NE(lText.find("<Import "), std::string::npos);
    EXPECT_EQ(lText.find("<IOSRoot"), std::string::npos);
    EXPECT_EQ(lText.find("<Export"), std::string::npos);
    ASSERT_TRUE(mOther->ReadXMLFile(lPath.c_str()));
    EXPECT_FALSE(mOther->GetBoolProp(kAnimation, true));

    const std::string lMissing = mFolder / "missing.xml";
    EXPECT_FALSE(mIOS->WriteXmlPropToFile(lMissing.c_str(), "Import|NoSuchGroup"));
    EXPECT_FALSE(EkzFileUtils::Exist(lMissing.c_str()));
}

TEST_F(EkzIOSettingsXmlTest, TreeOfAnotherNameWritesThatNameAndReadsAsNothing)
{
    EkzIOSettings* lNamed = EkzIOSettings::Create(mManager, "Presets1");
    ASSERT_NE(lNamed, nullptr);
    lNamed->SetBoolProp(kAnimation, false);
    const std::string lPath = mFolder / "named.xml";
    ASSERT_TRUE(lNamed->WriteXMLFile(lPath.c_str()));
    EXPECT_NE(ScratchFolder::ReadAll(lPath).find("<Presets1 "), std::string::npos);
    EXPECT_TRUE(mOther->ReadXMLFile(lPath.c_str()));
    EXPECT_TRUE(mOther->GetBoolProp(kAnimation, false));
}

TEST_F(EkzIOSettingsXmlTest, FilesThatAreNoOptionFileChangeNothing)
{
    mOther->SetIntProp(kMergeMode, 2);
    const std::string lCases[] = {
        mFolder / "absent.xml",
        mFolder.Write("broken.xml", "<IOSRoot><Import><IncludeGrp><MergeMode dt=\"Enum\" v=\"0\">"),
        mFolder.Write("empty.xml", ""),
        mFolder.Write("comment.xml", "<?xml version=\"1.0\"?><!-- nothing -->"),
        mFolder.Path(),
    };
    for (const std::string& lPath : lCases)
    {
        EXPECT_FALSE(mOther->ReadXMLFile(lPath.c_str())) << lPath;
        EXPECT_EQ(mOther->GetIntProp(kMergeMode, -1), 2) << lPath;
    }
    EXPECT_FALSE(mOther->ReadXMLFile(""));
    // Nothing ever writes to this pipe: reading it would wait for good.
    const std::string lPipe = mFolder / "pipe.xml";
    ASSERT_EQ(mkfifo(lPipe.c_str(), 0600), 0);
    EXPECT_FALSE(mOther->ReadXMLFile(lPipe.c_str()));
}

TEST_F(EkzIOSettingsXmlTest, AttributesReadAsTheirTypeDeclares)
{
    AddOwnOptions(mOther);
    mOther->GetProperty("Import|Mine").ModifyFlag(EkzPropertyFlags::eUIHidden, true);
    mOther->SetBoolProp("Import|Mine|Flag", true);
    mOther->SetIntProp(kMergeMode, 2);
    const std::string lPath =
        mFolder.Write("cases.xml", "<IOSRoot><Import>"
                                   "<Mine UIH=\"yes\">"
                                   "<Flag dt=\"Bool\" v=\"true\"/>"
                                   "<Count dt=\"Integer\" v=\"12abc\" min=\"2.7\" max=\"x\"/>"
                                   "<Scale dt=\"Number\" v=\"9e-05\"/>"
                                   "<Unknown dt=\"Integer\" v=\"4\"><Deeper v=\"1\"/></Unknown>"
                                   "</Mine>"
                                   "<IncludeGrp><MergeMode dt=\"Enum\" v=\"1\" enumSelected=\"add\" "
                                   "enumItem_0=\"add\" enumItem_1=\"UPDATE ANIMATION\"/>"
                                   "</IncludeGrp></Import></IOSRoot>");
    ASSERT_TRUE(mOther->ReadXMLFile(lPath.c_str()));
    EXPECT_FALSE(mOther->GetProperty("Import|Mine").GetFlag(EkzPropertyFlags::eUIHidden));
    EXPECT_FALSE(mOther->GetBoolProp("Import|Mine|Flag", true));
    EXPECT_EQ(mOther->GetIntProp("Import|Mine|Count", 0), 12);
    EkzProperty lCount = mOther->GetProperty("Import|Mine|Count");
    EXPECT_EQ(lCount.GetMinLimit(), 2.0);
    EXPECT_EQ(lCount.GetMaxLimit(), 0.0);
    EXPECT_DOUBLE_EQ(mOther->GetDoubleProp("Import|Mine|Scale", 0.0), 9e-05);
    // Items are matched ignoring case, the selected text exactly: the index of "v" stays.
    EkzProperty lMerge = mOther->GetProperty(kMergeMode);
    EXPECT_EQ(lMerge.GetEnumCount(), 3);
    EXPECT_EQ(mOther->GetIntProp(kMergeMode, -1), 1);
}

TEST_F(EkzIOSettingsXmlTest, NumbersAreWrittenAsPrintfWritesThem)
{
    AddOwnOptions(mIOS);
    const std::string lPath = mFolder / "numbers.xml";
    mIOS->SetDoubleProp("Import|Mine|Scale", 0.00009);
    ASSERT_TRUE(mIOS->WriteXMLFile(lPath.c_str()));
    EXPECT_NE(ScratchFolder::ReadAll(lPath).find("v=\"9e-05\""), std::string::npos);
    mIOS->SetDoubleProp("Import|Mine|Scale", 30.0);
    ASSERT_TRUE(mIOS->WriteXMLFile(lPath.c_str()));
    EXPECT_NE(ScratchFolder::ReadAll(lPath).find(
                  "<Scale UIH=\"0\" UID=\"0\" UIG=\"0\" lbENU=\"Scale label\" dt=\"Number\" v=\"30\"/>"),
              std::string::npos);

    // An enum without a selection keeps its items but no selection.
    EkzProperty lChoice = mIOS->GetProperty("Import|Mine|Choice");
    lChoice.AddEnumValue("Low");
    mIOS->SetEnumProp("Import|Mine|Choice", -1);
    ASSERT_TRUE(mIOS->WriteXMLFile(lPath.c_str()));
    const std::string lText = ScratchFolder::ReadAll(lPath);
    EXPECT_NE(lText.find("dt=\"Enum\" enumItem_0=\"Low\"/>"), std::string::npos);
}

TEST_F(EkzIOSettingsXmlTest, AFailedWriteLeavesTheFileThatWasThere)
{
    const std::string lPath = mFolder / "kept.xml";
    mIOS->SetBoolProp(kAnimation, false);
    ASSERT_TRUE(mIOS->WriteXMLFile(lPath.c_str()));
    const std::string lBefore = ScratchFolder::ReadAll(lPath);
    mIOS->SetBoolProp(kAnimation, true);
    mIOS->AddPropertyGroup(mIOS->GetProperty("Export"), "Bad name", EkzStringDT);
    EXPECT_FALSE(mIOS->WriteXMLFile(lPath.c_str()));
    EXPECT_EQ(ScratchFolder::ReadAll(lPath), lBefore);
    ASSERT_TRUE(mOther->ReadXMLFile(lPath.c_str()));
    EXPECT_FALSE(mOther->GetBoolProp(kAnimation, true));
    // Nothing is left beside it.
    int lFiles = 0;
    for (const auto& lEntry : std::filesystem::directory_iterator(mFolder.Path()))
        lFiles += lEntry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(lFiles, 1);
}

TEST_F(EkzIOSettingsXmlTest, WriteThatCouldNotReadBackFails)
{
    const std::string lPath = mFolder / "bad.xml";
    const EkzProperty lGroup = mIOS->AddPropertyGroup(mIOS->GetProperty("Import"), "Bad name", EkzStringDT);
    ASSERT_TRUE(lGroup.IsValid());
    EXPECT_FALSE(mIOS->WriteXMLFile(lPath.c_str()));
    EXPECT_FALSE(EkzFileUtils::Exist(lPath.c_str()));

    EkzIOSettings* lText = EkzIOSettings::Create(mManager, IOSROOT);
    lText->AddProperty(lText->GetProperty("Import"), "Control", EkzStringDT);
    lText->SetStringProp("Import|Control", "bell \x07");
    EXPECT_FALSE(lText->WriteXMLFile(lPath.c_str()));
    EXPECT_FALSE(mIOS->WriteXMLFile(""));
    EXPECT_TRUE(lText->WriteXmlPropToFile(lPath.c_str(), "Export"));
    EXPECT_FALSE(lText->WriteXMLFile((mFolder / "no/such/folder.xml").c_str()));
}
} // namespace
