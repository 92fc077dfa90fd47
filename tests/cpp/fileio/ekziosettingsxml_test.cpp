// XML option files of the IO-settings tree: round trips of whole trees and branches, what is left
// out, how each attribute reads back, and the files that read as nothing.
#include "ekzsdk/fileio/ekziosettings.h"
#include "ekzsdk/fileio/ekziosettingsxml.h"

#include "core/base/scratchfolder.h"
#include "ekzsdk/core/base/ekzfile.h"
#include "ekzsdk/core/ekzdatatypes.h"
#include "ekzsdk/core/ekzmanager.h"

#include <gtest/gtest.h>

#include <libxml/tree.h>
#include <sys/stat.h>

#include <cstdlib>

#include <filesystem>
#include <string>

namespace
{
// Sends option trees through XML files and checks what arrives. A test usually changes mIOS,
// writes it into the scratch folder and reads the file into mOther, a second tree of the same
// name, so that a changed value found there came through the file. Other tests write XML by hand
// to reach input the writer would not produce, such as broken files or odd attribute values. The
// later ones cover presets in the per-user folder, where environment variables are replaced for a
// limited scope, and the libxml2 node functions.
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
        // Both trees use the root name IOSROOT. A file whose root element has another name is read
        // without effect, so different names would break the round trips.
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
        // The only option here with limits, 1 to 9 around the starting value 3. Value and limits
        // are passed by address.
        pIOS->AddPropertyMinMax(lGroup, "Count", EkzIntDT, "Count label", &lInt, &lMin, &lMax);
        pIOS->AddProperty(lGroup, "Flag", EkzBoolDT, "Flag label");
        pIOS->AddProperty(lGroup, "Scale", EkzDoubleDT, "Scale label");
        pIOS->AddProperty(lGroup, "Start", EkzTimeDT, "Start label");
        pIOS->AddProperty(lGroup, "Text", EkzStringDT, "Text label");
        // Starts without items; tests that need some add them.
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
    // The reading tree gets the same options but none of the values set below, so what it answers
    // later was read from the file.
    AddOwnOptions(mOther);
    EkzProperty lChoice = mIOS->GetProperty("Import|Mine|Choice");
    // The items are added to mIOS only, so the three found in mOther must come from the file. The
    // last one holds characters that XML has to escape, as does the quote in the text option
    // below.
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
    // Fatal, because item 2 is read next.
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
    // Searching backwards from position 0 can match only at the very start, so this is a test for
    // a prefix.
    EXPECT_EQ(lText.rfind("<?xml version=\"1.0\" encoding=\"utf-8\"?>", 0), 0u) << lText.substr(0, 60);
    EXPECT_NE(lText.find("<IOSRoot "), std::string::npos);
    EXPECT_NE(lText.find("<Animation "), std::string::npos);
    // The export branch has a savable group of the same name.
    lText = lText.substr(0, lText.find("<Export "));
    // The space in "<Cache " keeps it from matching "<CacheSize", which is looked for separately.
    for (const char* lLeftOut : {"<FirstTimeRunNotice", "<Cache ", "<CacheSize", "<AxisConvGrp"})
        EXPECT_EQ(lText.find(lLeftOut), std::string::npos) << lLeftOut;

    // Reading skips what writing leaves out, sub-trees included.
    mOther->SetIntProp(kCacheSize, 5);
    const std::string lCache =
        mFolder.Write("cache.xml", "<IOSRoot><Import><AdvOptGrp><Cache><CacheSize dt=\"Integer\" v=\"77\"/>"
                                   "</Cache></AdvOptGrp></Import></IOSRoot>");
    // The read counts as successful although nothing in the file is applied.
    ASSERT_TRUE(mOther->ReadXMLFile(lCache.c_str()));
    EXPECT_EQ(mOther->GetIntProp(kCacheSize, 0), 5);
}

TEST_F(EkzIOSettingsXmlTest, BranchIsWrittenUnderItsOwnNameAndReadOntoThatBranch)
{
    mIOS->SetBoolProp(kAnimation, false);
    const std::string lPath = mFolder / "import.xml";
    // The root element of such a file is the branch itself. The reader goes by that name, so the
    // same ReadXMLFile call serves whole trees and single branches.
    ASSERT_TRUE(mIOS->WriteXmlPropToFile(lPath.c_str(), "Import"));
    const std::string lText = ScratchFolder::ReadAll(lPath);
    EXPECT_NE(lText.find("<Import "), std::string::npos);
    EXPECT_EQ(lText.find("<IOSRoot"), std::string::npos);
    EXPECT_EQ(lText.find("<Export"), std::string::npos);
    ASSERT_TRUE(mOther->ReadXMLFile(lPath.c_str()));
    EXPECT_FALSE(mOther->GetBoolProp(kAnimation, true));

    const std::string lMissing = mFolder / "missing.xml";
    // An unknown branch is refused before a file is made.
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
    // A well-formed file with a foreign root is not an error: the read succeeds and the default
    // true stays.
    EXPECT_TRUE(mOther->ReadXMLFile(lPath.c_str()));
    EXPECT_TRUE(mOther->GetBoolProp(kAnimation, false));
}

TEST_F(EkzIOSettingsXmlTest, FilesThatAreNoOptionFileChangeNothing)
{
    // 2 differs from the default 1 and from the 0 in the broken file. That file breaks off after a
    // complete MergeMode tag, so a reader that applied values while still parsing would be caught.
    mOther->SetIntProp(kMergeMode, 2);
    // In order: no file, a truncated one, an empty one, one without a root element, and a folder
    // in place of a file.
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
    // The group is hidden and the flag set to true beforehand, so that the false results below can
    // be seen to come from the file.
    mOther->GetProperty("Import|Mine").ModifyFlag(EkzPropertyFlags::eUIHidden, true);
    mOther->SetBoolProp("Import|Mine|Flag", true);
    mOther->SetIntProp(kMergeMode, 2);
    // Shows how loosely values are read. The words "yes" and "true" do not count as set and give
    // false. "12abc" gives 12 from its leading digits, a minimum of "2.7" is cut to 2, and a
    // maximum of "x" becomes 0.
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
    // "add" and "UPDATE ANIMATION" are recognised as existing items, so the count stays at 3. The
    // selected text "add" does not match exactly, so "v" decides and the selection goes from 2 to
    // 1.
    EXPECT_EQ(lMerge.GetEnumCount(), 3);
    EXPECT_EQ(mOther->GetIntProp(kMergeMode, -1), 1);
}

TEST_F(EkzIOSettingsXmlTest, NumbersAreWrittenAsPrintfWritesThem)
{
    AddOwnOptions(mIOS);
    const std::string lPath = mFolder / "numbers.xml";
    mIOS->SetDoubleProp("Import|Mine|Scale", 0.00009);
    ASSERT_TRUE(mIOS->WriteXMLFile(lPath.c_str()));
    // The short form is expected: 0.00009 becomes 9e-05, and 30.0 below becomes 30 without a
    // decimal point.
    EXPECT_NE(ScratchFolder::ReadAll(lPath).find("v=\"9e-05\""), std::string::npos);
    mIOS->SetDoubleProp("Import|Mine|Scale", 30.0);
    ASSERT_TRUE(mIOS->WriteXMLFile(lPath.c_str()));
    // Compares the complete element, so the order of the attributes is fixed too: the three flags,
    // the label, the type and then the value.
    EXPECT_NE(ScratchFolder::ReadAll(lPath).find(
                  "<Scale UIH=\"0\" UID=\"0\" UIG=\"0\" lbENU=\"Scale label\" dt=\"Number\" v=\"30\"/>"),
              std::string::npos);

    // An enum without a selection keeps its items but no selection.
    EkzProperty lChoice = mIOS->GetProperty("Import|Mine|Choice");
    lChoice.AddEnumValue("Low");
    // With -1 the element must go straight from the type to its items and end there. The text
    // searched for below leaves no room for a value or a selected item.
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
    // A space is not allowed in an XML element name, so this group cannot be written. It lies in
    // the export branch, which follows the import one, so the failure comes with a valid part of
    // the tree ahead of it.
    mIOS->AddPropertyGroup(mIOS->GetProperty("Export"), "Bad name", EkzStringDT);
    EXPECT_FALSE(mIOS->WriteXMLFile(lPath.c_str()));
    EXPECT_EQ(ScratchFolder::ReadAll(lPath), lBefore);
    // The first file must still be usable, not just unchanged in size: it gives back the false
    // that was written before the failure.
    ASSERT_TRUE(mOther->ReadXMLFile(lPath.c_str()));
    EXPECT_FALSE(mOther->GetBoolProp(kAnimation, true));
    // Nothing is left beside it.
    int lFiles = 0;
    // Counts regular files directly in the folder. A temporary file left by the failed write would
    // make it two.
    for (const auto& lEntry : std::filesystem::directory_iterator(mFolder.Path()))
        lFiles += lEntry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(lFiles, 1);
}

TEST_F(EkzIOSettingsXmlTest, WriteThatCouldNotReadBackFails)
{
    const std::string lPath = mFolder / "bad.xml";
    const EkzProperty lGroup = mIOS->AddPropertyGroup(mIOS->GetProperty("Import"), "Bad name", EkzStringDT);
    // The tree itself accepts such a name; only writing refuses it.
    ASSERT_TRUE(lGroup.IsValid());
    EXPECT_FALSE(mIOS->WriteXMLFile(lPath.c_str()));
    EXPECT_FALSE(EkzFileUtils::Exist(lPath.c_str()));

    // A new tree, because mIOS now holds the unwritable group and would fail whatever else it
    // contained.
    EkzIOSettings* lText = EkzIOSettings::Create(mManager, IOSROOT);
    lText->AddProperty(lText->GetProperty("Import"), "Control", EkzStringDT);
    // XML 1.0 has no way to carry the character 0x07, not even as an escape, so the write has to
    // fail.
    lText->SetStringProp("Import|Control", "bell \x07");
    EXPECT_FALSE(lText->WriteXMLFile(lPath.c_str()));
    EXPECT_FALSE(mIOS->WriteXMLFile(""));
    // Only the branch being written matters: the control character sits in the import branch, so
    // the export branch still goes out.
    EXPECT_TRUE(lText->WriteXmlPropToFile(lPath.c_str(), "Export"));
    // A plain file write does not create missing folders, unlike the preset write tested further
    // down.
    EXPECT_FALSE(lText->WriteXMLFile((mFolder / "no/such/folder.xml").c_str()));
}

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv
{
public:
    // A null pValue removes the variable for the scope instead of setting it.
    ScopedEnv(const char* pName, const char* pValue) : mName(pName)
    {
        // The old value is copied before the variable changes, because the pointer from getenv may
        // no longer be valid after setenv or unsetenv.
        const char* lOld = std::getenv(pName);
        mHad = lOld != nullptr;
        if (lOld)
            mOld = lOld;
        if (pValue)
            setenv(pName, pValue, 1);
        else
            unsetenv(pName);
    }
    // Objects in nested scopes end in reverse order, so each puts back the value the one around it
    // had set.
    ~ScopedEnv()
    {
        if (mHad)
            setenv(mName.c_str(), mOld.c_str(), 1);
        else
            unsetenv(mName.c_str());
    }

private:
    std::string mName;
    std::string mOld;
    // Tells a variable that was unset from one that was set to an empty text; mOld is empty in
    // both cases.
    bool mHad = false;
};

// What xmllint says of a file; true when it is missing from the machine.
bool PassesXmllint(const std::string& pPath)
{
    // The exit status of the lookup is zero only when the shell finds the tool. Without it the
    // check is passed over and does not fail the test.
    if (std::system("command -v xmllint >/dev/null 2>&1") != 0)
        return true;
    // The path goes between single quotes for the shell, so it must not contain one. Exit status
    // zero means the file parsed as XML.
    return std::system(("xmllint --noout '" + pPath + "' 2>/dev/null").c_str()) == 0;
}

TEST_F(EkzIOSettingsXmlTest, PresetsGoBelowThePerUserFolderAndReadBack)
{
    // Both folders are given, which shows that the configuration variable takes precedence over
    // the home folder.
    const std::string lHome = mFolder / "home";
    const std::string lConfig = mFolder / "config";
    ScopedEnv lHomeEnv("HOME", lHome.c_str());
    ScopedEnv lConfigEnv("XDG_CONFIG_HOME", lConfig.c_str());
    EXPECT_STREQ(mIOS->GetUserMyDocumentDir().Buffer(), (lConfig + "/ekz").c_str());

    mIOS->SetBoolProp(kAnimation, false);
    // No step here creates config/ekz/presets, so the write has to make the missing folders
    // itself.
    ASSERT_TRUE(mIOS->WriteXmlPropToMyDocument("presets", "a.xml", "Import"));
    const std::string lFile = lConfig + "/ekz/presets/a.xml";
    ASSERT_TRUE(EkzFileUtils::Exist(lFile.c_str()));
    EXPECT_TRUE(PassesXmllint(lFile));
    ASSERT_TRUE(mOther->ReadXmlPropFromMyDocument("presets", "a.xml"));
    EXPECT_FALSE(mOther->GetBoolProp(kAnimation, true));

    // A not savable option in the preset changes nothing.
    mOther->SetIntProp(kCacheSize, 5);
    // Replaces the preset just written, at the same place, with one naming an option that is not
    // savable.
    mFolder.Write(
        "config/ekz/presets/a.xml",
        "<Import><AdvOptGrp><Cache><CacheSize dt=\"Integer\" v=\"77\"/></Cache></AdvOptGrp></Import>");
    ASSERT_TRUE(mOther->ReadXmlPropFromMyDocument("presets", "a.xml"));
    EXPECT_EQ(mOther->GetIntProp(kCacheSize, 0), 5);

    // Without the configuration variable the home folder holds them; a trailing separator is
    // not doubled.
    {
        ScopedEnv lNoConfig("XDG_CONFIG_HOME", nullptr);
        ScopedEnv lSlashed("HOME", (lHome + "/").c_str());
        EXPECT_STREQ(mIOS->GetUserMyDocumentDir().Buffer(), (lHome + "/.config/ekz").c_str());
        // An empty sub-folder is allowed and puts the file directly into the ekz folder.
        ASSERT_TRUE(mIOS->WriteXmlPropToMyDocument("", "b.xml", "Import"));
        EXPECT_TRUE(EkzFileUtils::Exist((lHome + "/.config/ekz/b.xml").c_str()));
    }
    {
        // A relative configuration path is not used, and without a home folder there is nothing to
        // fall back on. The folder comes back empty, and both reading and writing then fail.
        ScopedEnv lRelative("XDG_CONFIG_HOME", "relative");
        ScopedEnv lNoHome("HOME", nullptr);
        EXPECT_TRUE(mIOS->GetUserMyDocumentDir().IsEmpty());
        EXPECT_FALSE(mIOS->WriteXmlPropToMyDocument("presets", "a.xml", "Import"));
        EXPECT_FALSE(mIOS->ReadXmlPropFromMyDocument("presets", "a.xml"));
    }
}

TEST_F(EkzIOSettingsXmlTest, PerUserNamesThatLeaveTheFolderAreRefused)
{
    ScopedEnv lConfigEnv("XDG_CONFIG_HOME", (mFolder / "config").c_str());
    struct Case
    {
        const char* mSubDir;
        const char* mName;
    };
    // Refused are absolute sub-folders and names, any ".." component, and an empty file name.
    // "x/.." fails although it would not climb above the presets folder, so the rule looks at the
    // components and not at where the path ends up.
    const Case lCases[] = {{"/abs", "a.xml"},    {"presets", "/abs.xml"}, {"..", "a.xml"},
                           {"p/../..", "a.xml"}, {"presets", "../a.xml"}, {"presets", ""},
                           {"presets", "x/.."}};
    for (const Case& lCase : lCases)
    {
        EXPECT_FALSE(mIOS->WriteXmlPropToMyDocument(lCase.mSubDir, lCase.mName, "Import"))
            << lCase.mSubDir << " " << lCase.mName;
        EXPECT_FALSE(mIOS->ReadXmlPropFromMyDocument(lCase.mSubDir, lCase.mName));
    }
    EXPECT_FALSE(std::filesystem::exists(mFolder / "abs.xml"));
    EXPECT_FALSE(std::filesystem::exists(mFolder / "a.xml"));
    // Names merely containing dots are names.
    EXPECT_TRUE(mIOS->WriteXmlPropToMyDocument("p..q", "..a.xml", "Import"));
    // The names are fine here; the unknown branch makes the write fail.
    EXPECT_FALSE(mIOS->WriteXmlPropToMyDocument("presets", "a.xml", "Import|NoSuchGroup"));
}

TEST_F(EkzIOSettingsXmlTest, DoublesReadBackExactly)
{
    AddOwnOptions(mIOS);
    AddOwnOptions(mOther);
    const std::string lPath = mFolder / "doubles.xml";
    // Values that six significant digits cannot hold, plus extremes: 123456789 would come back as
    // 123457000 and a third as 0.333333. -2.5e-310 lies below the normal range of a double, where
    // conversion functions may report a range error.
    const double lCases[] = {1.0 / 3.0, 0.1, 1e300, -2.5e-310, 123456789.0};
    for (const double lValue : lCases)
    {
        mIOS->SetDoubleProp("Import|Mine|Scale", lValue);
        ASSERT_TRUE(mIOS->WriteXmlPropToFile(lPath.c_str(), "Import"));
        ASSERT_TRUE(mOther->ReadXMLFile(lPath.c_str()));
        // Compared exactly and not within a tolerance, since losing the last bit is the error
        // looked for.
        EXPECT_EQ(mOther->GetDoubleProp("Import|Mine|Scale", 0.0), lValue);
    }
    EXPECT_TRUE(PassesXmllint(lPath));
    const std::string lAll = mFolder / "all.xml";
    ASSERT_TRUE(mIOS->WriteXMLFile(lAll.c_str()));
    EXPECT_TRUE(PassesXmllint(lAll));
}

TEST_F(EkzIOSettingsXmlTest, NodeHelpersRefuseWhatNoElementCanCarry)
{
    xmlDoc* lDocument = xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0"));
    xmlNode* lRoot = xmlNewNode(nullptr, reinterpret_cast<const xmlChar*>("Root"));
    // From here the document owns the root and all nodes added below it, so the single xmlFreeDoc
    // releases them together.
    xmlDocSetRootElement(lDocument, lRoot);

    EXPECT_NE(AddAttributeToXmlNode(lRoot, "a", "1"), nullptr);
    // A null value is accepted and still makes an attribute, whereas a null node, a null name or a
    // name with a space gives no attribute.
    EXPECT_NE(AddAttributeToXmlNode(lRoot, "empty", nullptr), nullptr);
    EXPECT_EQ(AddAttributeToXmlNode(lRoot, "a b", "1"), nullptr);
    EXPECT_EQ(AddAttributeToXmlNode(nullptr, "a", "1"), nullptr);
    EXPECT_EQ(AddAttributeToXmlNode(lRoot, nullptr, "1"), nullptr);
    // The text comes back as a new string that the caller must delete; a missing attribute gives
    // null.
    EkzString* lValue = GetAttributeFromXmlNode(lRoot, "a");
    ASSERT_NE(lValue, nullptr);
    EXPECT_STREQ(lValue->Buffer(), "1");
    EkzDelete(lValue);
    EXPECT_EQ(GetAttributeFromXmlNode(lRoot, "missing"), nullptr);

    xmlNode* lChild = AddChildXmlNode(lRoot, "Child", "text & more");
    ASSERT_NE(lChild, nullptr);
    EXPECT_EQ(AddChildXmlNode(lRoot, "Bad child"), nullptr);
    EXPECT_EQ(GetChildXmlNode(lRoot, "Child"), lChild);
    EXPECT_EQ(GetChildXmlNode(lRoot, "Other"), nullptr);
    EkzString* lText = GetInnerTextXmlNode(lChild);
    ASSERT_NE(lText, nullptr);
    EXPECT_STREQ(lText->Buffer(), "text & more");
    EkzDelete(lText);
    // The root has a child element but no text of its own, and the child's text is not reported
    // for it.
    EXPECT_EQ(GetInnerTextXmlNode(lRoot), nullptr);
    xmlFreeDoc(lDocument);

    // The tree written through the node operations reads back like the file written whole.
    mIOS->SetBoolProp(kAnimation, false);
    xmlDoc* lOptions = xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0"));
    // With no parent node given, the new element becomes the root of the document, which is how it
    // is fetched on the next line.
    AddXMLProp(mManager, mIOS->GetProperty("Import"), nullptr, lOptions);
    xmlNode* lImport = xmlDocGetRootElement(lOptions);
    ASSERT_NE(lImport, nullptr);
    // Cache is not savable, so the node functions leave it out just as the file writer does.
    EXPECT_EQ(GetChildXmlNode(GetChildXmlNode(lImport, "AdvOptGrp"), "Cache"), nullptr);
    // Starts with the children of the Import element because the matching property of mOther is
    // passed as their parent. The document must stay alive until this loop is done.
    for (xmlNode* lNode = lImport->children; lNode; lNode = lNode->next)
        CreatePropRecursive(mManager, mOther, lNode, mOther->GetProperty("Import"));
    EXPECT_FALSE(mOther->GetBoolProp(kAnimation, true));
    xmlFreeDoc(lOptions);
}
} // namespace
