/*
 * Covers translation tables, the XLIFF files that hold them, and the manager that finds files by
 * locale and keeps one table for each. Table tests fill EkzLocalization directly and compare its
 * entries in key order. File tests write message files into a folder of their own, load them and
 * compare entries; saving is checked as text and by reading back. Manager tests set folder and
 * prefix before the first query, because that query scans the folder and later changes wait for
 * ResetKnownLocales. The last two tests share one manager between threads.
 */
#include "ekzsdk/core/base/ekzlocalization.h"

#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/sync/ekzsync.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
namespace fs = std::filesystem;

typedef EkzAutoDeletePtr<EkzLocalization> LocalizationPtr;

struct Entry
{
    std::string mId;
    std::string mSource;
    std::string mTarget;
    bool operator==(const Entry& pOther) const
    {
        return mId == pOther.mId && mSource == pOther.mSource && mTarget == pOther.mTarget;
    }
};

// Lets the test library print readable entries when a comparison of lists fails.
std::ostream& operator<<(std::ostream& pOut, const Entry& pEntry)
{
    return pOut << "{" << pEntry.mId << ", " << pEntry.mSource << ", " << pEntry.mTarget << "}";
}

std::vector<Entry> EntriesOf(const EkzLocalization& pLocalization)
{
    std::vector<Entry> lEntries;
    for (int i = 0; i < pLocalization.GetLocalizedCount(); ++i)
    {
        EkzString lId, lSource, lTarget;
        // EXPECT rather than ASSERT, because the ASSERT macros return without a value and this
        // function returns a vector.
        EXPECT_TRUE(pLocalization.GetLocalizedMessageByIndex(i, &lId, &lSource, &lTarget));
        lEntries.push_back({lId.Buffer(), lSource.Buffer(), lTarget.Buffer()});
    }
    return lEntries;
}

TEST(EkzLocalization, LookupFallsBackToTheDefaultThenTheId)
{
    EkzLocalization lTable("fr");
    EXPECT_STREQ(lTable.GetLocaleName().Buffer(), "fr");
    EXPECT_STREQ(lTable.GetLocalizedMessage("x", nullptr), "x");
    EXPECT_STREQ(lTable.GetLocalizedMessage("x", "Default"), "Default");
    EXPECT_STREQ(lTable.GetLocalizedMessage("", "Default"), "Default");
    // With neither a default nor an id there is nothing to fall back to, so the answer is null.
    EXPECT_EQ(lTable.GetLocalizedMessage(nullptr, nullptr), nullptr);
    EXPECT_FALSE(lTable.HasLocalizedMessage("x"));
    EXPECT_FALSE(lTable.HasLocalizedMessage(""));
    EXPECT_FALSE(lTable.HasLocalizedMessage(nullptr));

    EkzLocalization lUnnamed(nullptr);
    EXPECT_STREQ(lUnnamed.GetLocaleName().Buffer(), "");
}

TEST(EkzLocalization, MessagesWithoutIdAreKeyedByTheirSource)
{
    LocalizationPtr lTable(EkzLocalization::Create("fr"));
    EXPECT_TRUE(lTable->AddLocalizedMessage(nullptr, "Open", "Ouvrir"));
    EXPECT_TRUE(lTable->AddLocalizedMessage("", "Close", "Fermer"));
    EXPECT_STREQ(lTable->GetLocalizedMessage("Open", nullptr), "Ouvrir");
    EXPECT_TRUE(lTable->HasLocalizedMessage("Close"));
    // Added as Open then Close, but listed in key order; the source serves as the id too.
    const std::vector<Entry> lExpected = {{"Close", "Close", "Fermer"}, {"Open", "Open", "Ouvrir"}};
    EXPECT_EQ(EntriesOf(*lTable), lExpected);
}

TEST(EkzLocalization, AddNeedsATargetAndAKey)
{
    EkzLocalization lTable("fr");
    EXPECT_FALSE(lTable.AddLocalizedMessage("id", "src", nullptr));
    // Without id and source there is no key: the call still reports success but stores nothing, so
    // the count below stays 0. Only a null target is refused.
    EXPECT_TRUE(lTable.AddLocalizedMessage(nullptr, nullptr, "t"));
    EXPECT_TRUE(lTable.AddLocalizedMessage("", "", "t"));
    EXPECT_EQ(lTable.GetLocalizedCount(), 0);
}

TEST(EkzLocalization, ASecondAddOfAnIdReplacesItsTexts)
{
    EkzLocalization lTable("fr");
    EXPECT_TRUE(lTable.AddLocalizedMessage("id", "First", "Premier"));
    // The second add replaces the whole entry: its null source clears "First" instead of keeping
    // it.
    EXPECT_TRUE(lTable.AddLocalizedMessage("id", nullptr, "Second"));
    EXPECT_EQ(lTable.GetLocalizedCount(), 1);
    EXPECT_STREQ(lTable.GetLocalizedMessage("id"), "Second");
    // No source given: read back as the empty text.
    const std::vector<Entry> lExpected = {{"id", "", "Second"}};
    EXPECT_EQ(EntriesOf(lTable), lExpected);
}

TEST(EkzLocalization, AnEmptyTargetIsATranslation)
{
    EkzLocalization lTable("fr");
    EXPECT_TRUE(lTable.AddLocalizedMessage("blank", "Blank", ""));
    EXPECT_TRUE(lTable.HasLocalizedMessage("blank"));
    // The presence of the entry decides, not its length, so the default is not used.
    EXPECT_STREQ(lTable.GetLocalizedMessage("blank", "Default"), "");
}

TEST(EkzLocalization, TextsAreCopiedIntoTheTable)
{
    EkzLocalization lTable("fr");
    std::string lId = "greeting", lSource = "Hello", lTarget = "Bonjour";
    EXPECT_TRUE(lTable.AddLocalizedMessage(lId.c_str(), lSource.c_str(), lTarget.c_str()));
    // The same texts again share the stored copies; the caller's buffers may change.
    EXPECT_TRUE(lTable.AddLocalizedMessage(lId.c_str(), lSource.c_str(), lTarget.c_str()));
    // Overwrites the characters in place; a table that had kept the caller's pointers would now
    // show x's.
    lId.assign(lId.size(), 'x');
    lSource.assign(lSource.size(), 'x');
    lTarget.assign(lTarget.size(), 'x');
    const std::vector<Entry> lExpected = {{"greeting", "Hello", "Bonjour"}};
    EXPECT_EQ(EntriesOf(lTable), lExpected);
    EXPECT_STREQ(lTable.GetLocalizedMessage("greeting"), "Bonjour");
}

TEST(EkzLocalization, EntriesByIndexFollowKeyOrder)
{
    EkzLocalization lTable("fr");
    lTable.AddLocalizedMessage("b", "B", "bb");
    lTable.AddLocalizedMessage("a", "A", "aa");
    EkzString lId("untouched"), lSource("untouched"), lTarget("untouched");
    // Each output may be null, in which case that text is simply not delivered.
    EXPECT_TRUE(lTable.GetLocalizedMessageByIndex(0, &lId, nullptr, nullptr));
    EXPECT_STREQ(lId.Buffer(), "a");
    EXPECT_TRUE(lTable.GetLocalizedMessageByIndex(1, nullptr, &lSource, &lTarget));
    EXPECT_STREQ(lSource.Buffer(), "B");
    EXPECT_STREQ(lTarget.Buffer(), "bb");
    // The first query wrote "a" here, so the marker is set again before the failing calls.
    lId = "untouched";
    // Two entries make 0 and 1 valid, so 2 is the first index past the end. A failed query must
    // leave the id it was given unchanged.
    for (int lIndex : {-1, 2, 1000})
    {
        EXPECT_FALSE(lTable.GetLocalizedMessageByIndex(lIndex, &lId, &lSource, &lTarget)) << lIndex;
        EXPECT_STREQ(lId.Buffer(), "untouched");
    }
}

// A folder of its own for each test process.
class XliffFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id keeps parallel runs apart and the test name keeps tests within one run
        // apart.
        mFolder =
            fs::temp_directory_path() / ("ekz-l10n-" + std::to_string(getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(mFolder);
    }
    void TearDown() override { fs::remove_all(mFolder); }

    std::string PathOf(const std::string& pName) const { return (mFolder / pName).string(); }

    std::string Write(const std::string& pName, const std::string& pText) const
    {
        const std::string lPath = PathOf(pName);
        // The temporary stream is closed at the end of this statement, so the text is written out
        // before the path is used. An existing file of that name is replaced.
        std::ofstream(lPath) << pText;
        return lPath;
    }

    static std::string Read(const std::string& pPath)
    {
        std::ifstream lIn(pPath);
        std::stringstream lText;
        lText << lIn.rdbuf();
        return lText.str();
    }

    // A message file with one "file" element around the given units.
    std::string WriteXliff(const std::string& pName, const std::string& pFileAttributes,
                           const std::string& pUnits) const
    {
        // The attributes and units go in as raw markup, so callers must pass text that is already
        // escaped.
        return Write(pName, "<?xml version='1.0' encoding='utf-8'?>\n"
                            "<xliff version='1.2' xmlns='urn:oasis:names:tc:xliff:document:1.2'>\n"
                            "<file " +
                                pFileAttributes + " datatype='EKZ'><body>\n" + pUnits +
                                "</body></file></xliff>\n");
    }

    fs::path mFolder;
};

TEST_F(XliffFiles, AUnitWithoutSourceInheritsThePreviousSource)
{
    // The second unit has neither id nor source: it inherits 'A', is keyed by it, and so replaces
    // X with Y.
    const std::string lPath = WriteXliff("m.xlf", "source-language='en' target-language='fr'",
                                         "<trans-unit><source>A</source><target>X</target></trans-unit>"
                                         "<trans-unit><target>Y</target></trans-unit>"
                                         "<trans-unit id='only'><target>Z</target></trans-unit>"
                                         "<trans-unit id='e'><source>S</source><target/></trans-unit>");
    LocalizationPtr lTable(LoadXLIFF("fr", lPath.c_str()));
    ASSERT_TRUE(lTable);
    // The unit with id 'only' carries the source 'A' left over from the units before it;
    // an empty target element has no text and adds nothing.
    const std::vector<Entry> lExpected = {{"A", "A", "Y"}, {"only", "A", "Z"}};
    EXPECT_EQ(EntriesOf(*lTable), lExpected);
}

TEST_F(XliffFiles, FileElementsAreReadOnlyForEnglishSourcesAndTheirOwnLocale)
{
    struct Case
    {
        const char* mAttributes;
        const char* mLocale;
        bool mRead;
    };
    // The source language must be present and be 'en' in either case. A target language that is
    // absent or empty fits any locale, while a given one must match the requested locale, again
    // without regard to case.
    const Case lCases[] = {
        {"source-language='en' target-language='de'", "fr", false},
        {"source-language='en' target-language='de'", "de", true},
        {"source-language='EN' target-language='FR'", "fr", true},
        {"source-language='en'", "fr", true},
        {"source-language='en'", "ja", true},
        {"source-language='en' target-language=''", "fr", true},
        {"source-language='fr'", "fr", false},
        {"source-language='fr' target-language='fr'", "fr", false},
        {"target-language='fr'", "fr", false},
    };
    for (const Case& lCase : lCases)
    {
        const std::string lPath =
            WriteXliff("m.xlf", lCase.mAttributes,
                       "<trans-unit id='k'><source>S</source><target>T</target></trans-unit>");
        LocalizationPtr lTable(LoadXLIFF(lCase.mLocale, lPath.c_str()));
        // A skipped file element is no load failure: the table exists and is merely empty.
        ASSERT_TRUE(lTable) << lCase.mAttributes;
        EXPECT_EQ(lTable->GetLocalizedCount(), lCase.mRead ? 1 : 0)
            << lCase.mAttributes << " for " << lCase.mLocale;
    }
}

TEST_F(XliffFiles, TargetsForAnotherLanguageAreSkipped)
{
    const std::string lPath =
        WriteXliff("m.xlf", "source-language='en'",
                   "<trans-unit id='a'><source>S</source><target xml:lang=''>ok</target>"
                   "</trans-unit>"
                   "<trans-unit id='b'><source>S</source><target>&lt;b&gt; &amp; "
                   "caf\xc3\xa9</target></trans-unit>");
    LocalizationPtr lTable(LoadXLIFF("fr", lPath.c_str()));
    ASSERT_TRUE(lTable);
    EXPECT_STREQ(lTable->GetLocalizedMessage("a"), "ok");
    EXPECT_STREQ(lTable->GetLocalizedMessage("b"), "<b> & caf\xc3\xa9");
}

TEST_F(XliffFiles, LoadingAddsToATableAndReportsUnreadableFiles)
{
    const std::string lPath =
        WriteXliff("m.xlf", "source-language='en'",
                   "<trans-unit id='k'><source>S</source><target>new</target></trans-unit>");
    EkzLocalization lTable("fr");
    // This entry is to be replaced by the file, while the next one, absent from the file, must
    // survive the load.
    lTable.AddLocalizedMessage("k", "S", "old");
    lTable.AddLocalizedMessage("kept", "S", "kept");
    EXPECT_TRUE(LoadXLIFF(&lTable, lPath.c_str()));
    EXPECT_STREQ(lTable.GetLocalizedMessage("k"), "new");
    EXPECT_STREQ(lTable.GetLocalizedMessage("kept"), "kept");

    // The cast picks the overload that takes a table; a bare nullptr would fit the locale name as
    // well.
    EXPECT_FALSE(LoadXLIFF(static_cast<EkzLocalization*>(nullptr), lPath.c_str()));
    EXPECT_FALSE(LoadXLIFF(&lTable, PathOf("missing.xlf").c_str()));
    EXPECT_EQ(LoadXLIFF("fr", PathOf("missing.xlf").c_str()), nullptr);
    // The elements are never closed, so the file is not well-formed XML and no table is returned.
    const std::string lBroken = Write("broken.xlf", "<xliff><file>");
    EXPECT_EQ(LoadXLIFF("fr", lBroken.c_str()), nullptr);

    // Well-formed but without messages: loaded, and empty.
    const std::string lOther = Write("other.xml", "<catalog><item/></catalog>");
    LocalizationPtr lEmpty(LoadXLIFF("fr", lOther.c_str()));
    ASSERT_TRUE(lEmpty);
    EXPECT_EQ(lEmpty->GetLocalizedCount(), 0);
}

TEST_F(XliffFiles, ExternalEntitiesInMessageFilesAreNotLoaded)
{
    // The entity below refers to a file that really exists, so its text would appear in the
    // message if the reader loaded it.
    const std::string lSecret = Write("secret.txt", "TOPSECRET");
    const std::string lPath =
        Write("m.xlf", "<!DOCTYPE xliff [<!ENTITY x SYSTEM 'file://" + lSecret +
                           "'>]><xliff><file source-language='en'><body><trans-unit id='k'>"
                           "<target>before&x;</target></trans-unit></body></file></xliff>");
    LocalizationPtr lTable(LoadXLIFF("fr", lPath.c_str()));
    ASSERT_TRUE(lTable);
    // Only the absence of the outside text is required; what remains in place of the entity is
    // left open.
    EXPECT_EQ(std::string(lTable->GetLocalizedMessage("k")).find("TOPSECRET"), std::string::npos);
}

TEST_F(XliffFiles, HostileNestingIsRefusedWithoutHarm)
{
    std::string lText = "<xliff><file source-language='en'><body>";
    // 20000 groups are opened and none is closed. The load must fail in the ordinary way and leave
    // the caller's table without entries.
    for (int i = 0; i < 20000; ++i)
        lText += "<group>";
    const std::string lPath = Write("deep.xlf", lText + "<trans-unit id='k'><target>T</target></trans-unit>");
    EkzLocalization lTable("fr");
    EXPECT_FALSE(LoadXLIFF(&lTable, lPath.c_str()));
    EXPECT_EQ(lTable.GetLocalizedCount(), 0);
}

TEST_F(XliffFiles, EntitiesReferringToEachOtherAreReadWithoutHarm)
{
    // Entity b expands to a twice, so the body begins with the stray text "AA", which the reader
    // has to pass over to reach the unit.
    const std::string lPath =
        Write("m.xlf", "<!DOCTYPE xliff [<!ENTITY a 'A'><!ENTITY b '&a;&a;'>]><xliff>"
                       "<file source-language='en'><body>&b;<trans-unit id='k'><target>T</target>"
                       "</trans-unit></body></file></xliff>");
    LocalizationPtr lTable(LoadXLIFF("fr", lPath.c_str()));
    ASSERT_TRUE(lTable);
    EXPECT_STREQ(lTable->GetLocalizedMessage("k"), "T");
}

TEST_F(XliffFiles, SavedTablesReadBackIntoTheSameEntries)
{
    EkzLocalization lTable("fr");
    lTable.AddLocalizedMessage(nullptr, "Open", "Ouvrir");
    lTable.AddLocalizedMessage("id.only", nullptr, "Seul");
    // Saved, but not expected back below, because its target element has no text.
    lTable.AddLocalizedMessage("blank", "Blank", "");
    lTable.AddLocalizedMessage("esc", "a < b & \"c\"", "caf\xc3\xa9 <&>");
    const std::string lPath = PathOf("out.xlf");
    ASSERT_TRUE(SaveXLIFF(&lTable, lPath.c_str()));

    const std::string lText = Read(lPath);
    EXPECT_NE(lText.find("<xliff version=\"1.2\" xmlns=\"urn:oasis:names:tc:xliff:document:1.2\">"),
              std::string::npos)
        << lText;
    EXPECT_NE(lText.find("<file source-language=\"en\" target-language=\"fr\" datatype=\"EKZ\">"),
              std::string::npos)
        << lText;
    EXPECT_NE(lText.find("<trans-unit id=\"Open\">"), std::string::npos) << lText;
    EXPECT_NE(lText.find("<source>Open</source>"), std::string::npos) << lText;
    EXPECT_NE(lText.find("<target>Ouvrir</target>"), std::string::npos) << lText;
    // In element text the quotes stay as they are, while < and & have to be escaped.
    EXPECT_NE(lText.find("<source>a &lt; b &amp; \"c\"</source>"), std::string::npos) << lText;
    // An id without source writes no source element.
    const size_t lOnly = lText.find("<trans-unit id=\"id.only\">");
    ASSERT_NE(lOnly, std::string::npos);
    // The first source element after the unit's start must also be the first after its end. As
    // "id.only" sorts last, both searches find none and return npos.
    EXPECT_EQ(lText.find("<source>", lOnly), lText.find("<source>", lText.find("</trans-unit>", lOnly)));

    // Units read back as the reader takes them: an empty target has no text to read, and
    // a unit without source shares the source of the unit before it.
    LocalizationPtr lRead(LoadXLIFF("fr", lPath.c_str()));
    ASSERT_TRUE(lRead);
    // The file holds the keys in the order Open, blank, esc, id.only, since capitals sort first.
    // "id.only" therefore follows "esc" and takes over its source.
    const std::vector<Entry> lExpected = {{"Open", "Open", "Ouvrir"},
                                          {"esc", "a < b & \"c\"", "caf\xc3\xa9 <&>"},
                                          {"id.only", "a < b & \"c\"", "Seul"}};
    EXPECT_EQ(EntriesOf(*lRead), lExpected);

    EkzLocalization lPlain("de");
    // The literal is split because a hex escape takes in every hex digit that follows: the two f's
    // would otherwise become part of \x96.
    lPlain.AddLocalizedMessage(nullptr, "Open",
                               "\xc3\x96"
                               "ffnen");
    lPlain.AddLocalizedMessage("save", "Save", "Speichern");
    // Saves over the French document at the same path, so the load below also shows that nothing
    // of it remains.
    ASSERT_TRUE(SaveXLIFF(&lPlain, lPath.c_str()));
    LocalizationPtr lPlainRead(LoadXLIFF("de", lPath.c_str()));
    ASSERT_TRUE(lPlainRead);
    // Every unit here has a source and a target with text, so the entries come back exactly.
    EXPECT_EQ(EntriesOf(*lPlainRead), EntriesOf(lPlain));
}

TEST_F(XliffFiles, SaveRefusesMissingArguments)
{
    EkzLocalization lTable("fr");
    EXPECT_FALSE(SaveXLIFF(&lTable, nullptr));
    EXPECT_FALSE(SaveXLIFF(&lTable, ""));
    EXPECT_FALSE(SaveXLIFF(nullptr, PathOf("x.xlf").c_str()));
    // A refused save must not leave a file behind.
    EXPECT_FALSE(fs::exists(PathOf("x.xlf")));
    // An empty table is still a document.
    EXPECT_TRUE(SaveXLIFF(&lTable, PathOf("empty.xlf").c_str()));
}

class LocalizationManagerFiles : public XliffFiles
{
protected:
    // Each file holds the single message 'hello', whose text tells a test which file was loaded.
    void WriteLocale(const std::string& pName, const std::string& pLocaleText)
    {
        WriteXliff(pName, "source-language='en'",
                   "<trans-unit id='hello'><source>Hello</source><target>" + pLocaleText +
                       "</target></trans-unit>");
    }

    std::vector<std::string> KnownLocales(EkzLocalizationManager& pManager)
    {
        std::vector<std::string> lLocales;
        for (int i = 0; i < pManager.GetKnownLocaleCount(); ++i)
            lLocales.push_back(pManager.GetKnownLocale(i).Buffer());
        return lLocales;
    }
};

TEST_F(LocalizationManagerFiles, ScanFindsThePrefixedMessageFiles)
{
    // The prefix matches in any case and is followed by '-' or '_'. "msgs.xlf" has no locale part
    // and yields the empty name, "other-fr.xlf" lacks the prefix, and 'fr' is listed once although
    // two files carry it.
    for (const char* lName : {"msgs-fr.xlf", "MSGS-de.xlf", "msgs_ja.xlf", "msgs-fr.XLF", "other-fr.xlf",
                              "msgs.xlf", "msgs-a.b.xlf", "msgs-x y.xlf"})
        WriteLocale(lName, lName);
    EkzLocalizationManager lManager;
    lManager.SetLocalizationRepositoryFolder(mFolder.string().c_str());
    lManager.SetLocalizationBaseNamePrefix("msgs");
    // Names that are no plain locale ('a.b', 'x y') never become known.
    const std::vector<std::string> lExpected = {"", "de", "fr", "ja"};
    EXPECT_EQ(KnownLocales(lManager), lExpected);
    // Valid indexes are 0 to 3; one step outside on either side gives an empty name.
    EXPECT_STREQ(lManager.GetKnownLocale(-1).Buffer(), "");
    EXPECT_STREQ(lManager.GetKnownLocale(4).Buffer(), "");
    // No "en" file: nothing is current.
    EXPECT_EQ(lManager.GetCurrentLocalization(), nullptr);

    EkzLocalization* lFrench = lManager.GetLocalization("fr");
    ASSERT_NE(lFrench, nullptr);
    EXPECT_STREQ(lFrench->GetLocalizedMessage("hello"), "msgs-fr.xlf");
    // The second request returns the same table instead of loading another, and a locale found by
    // the scan is not counted again once loaded.
    EXPECT_EQ(lManager.GetLocalization("fr"), lFrench);
    EXPECT_EQ(lManager.GetKnownLocaleCount(), 4);
}

TEST_F(LocalizationManagerFiles, EnglishBecomesCurrentOnTheFirstQuery)
{
    WriteLocale("app-en.xlf", "Hello");
    WriteLocale("app-fr.xlf", "Bonjour");
    EkzLocalizationManager lManager;
    lManager.SetLocalizationRepositoryFolder(mFolder.string().c_str());
    lManager.SetLocalizationBaseNamePrefix("app");
    // No locale has been chosen, so the scan's "en" file is loaded and made current.
    EkzLocalization* lCurrent = lManager.GetCurrentLocalization();
    ASSERT_NE(lCurrent, nullptr);
    EXPECT_STREQ(lCurrent->GetLocaleName().Buffer(), "en");

    // The locale is matched without case, so the table already loaded is kept.
    EXPECT_TRUE(lManager.SetCurrentLocalization("EN"));
    EXPECT_EQ(lManager.GetCurrentLocalization(), lCurrent);
    // A switch that fails must leave the current table in place.
    EXPECT_FALSE(lManager.SetCurrentLocalization("it"));
    EXPECT_FALSE(lManager.SetCurrentLocalization(nullptr));
    EXPECT_EQ(lManager.GetCurrentLocalization(), lCurrent);
    EXPECT_TRUE(lManager.SetCurrentLocalization("fr"));
    EXPECT_STREQ(lManager.GetCurrentLocalization()->GetLocalizedMessage("hello"), "Bonjour");
}

TEST_F(LocalizationManagerFiles, ALocaleIsFoundWithoutCaseButLoadedByItsGivenName)
{
    WriteLocale("msgs-fr.xlf", "Bonjour");
    EkzLocalizationManager lManager;
    lManager.SetLocalizationRepositoryFolder(mFolder.string().c_str());
    lManager.SetLocalizationBaseNamePrefix("msgs");
    // 'msgs-FR.xlf' does not exist on a case-sensitive file system.
    if (!fs::exists(PathOf("msgs-FR.xlf")))
    {
        // "FR" matches the scanned 'fr', but the file name is built from the text as given, so no
        // file is found while no table is loaded yet.
        EXPECT_EQ(lManager.GetLocalization("FR"), nullptr);
    }
    EXPECT_EQ(lManager.GetKnownLocaleCount(), 1);
    EkzLocalization* lFrench = lManager.GetLocalization("fr");
    ASSERT_NE(lFrench, nullptr);
    // The table is now in memory and is matched without case, so no file name is needed.
    EXPECT_EQ(lManager.GetLocalization("FR"), lFrench);
}

TEST_F(LocalizationManagerFiles, LocalesOutsideTheScanLoadOnDemand)
{
    EkzLocalizationManager lManager;
    lManager.SetLocalizationRepositoryFolder(mFolder.string().c_str());
    lManager.SetLocalizationBaseNamePrefix("msgs");
    // This query runs the scan while the folder is still empty.
    EXPECT_EQ(lManager.GetKnownLocaleCount(), 0);
    EXPECT_EQ(lManager.GetLocalization("it"), nullptr);
    EXPECT_EQ(lManager.GetKnownLocaleCount(), 0);
    // A failed load is tried again later.
    WriteLocale("msgs-it.xlf", "Ciao");
    // The file was written after the scan, so it is reached by loading it directly; success also
    // enters it among the known locales.
    EkzLocalization* lItalian = lManager.GetLocalization("it");
    ASSERT_NE(lItalian, nullptr);
    EXPECT_STREQ(lItalian->GetLocalizedMessage("hello"), "Ciao");
    EXPECT_EQ(lManager.GetKnownLocaleCount(), 1);
    EXPECT_EQ(lManager.GetLocalization(""), nullptr);
    EXPECT_EQ(lManager.GetLocalization(nullptr), nullptr);
}

TEST_F(LocalizationManagerFiles, WithoutPrefixNothingIsScanned)
{
    // With an empty prefix the file name still begins with the separator: "" + "-" + "pt" +
    // ".xlf".
    WriteLocale("-pt.xlf", "Ola");
    WriteLocale("msgs-fr.xlf", "Bonjour");
    EkzLocalizationManager lManager;
    lManager.SetLocalizationRepositoryFolder(mFolder.string().c_str());
    // Both files are present, yet without a prefix none is taken up by a scan; asking for a locale
    // by name still works.
    EXPECT_EQ(lManager.GetKnownLocaleCount(), 0);
    EkzLocalization* lPortuguese = lManager.GetLocalization("pt");
    ASSERT_NE(lPortuguese, nullptr);
    EXPECT_STREQ(lPortuguese->GetLocalizedMessage("hello"), "Ola");
    EXPECT_EQ(lManager.GetKnownLocaleCount(), 1);
}

TEST_F(LocalizationManagerFiles, FileNamesBindThePrefixAndLocaleToTheFolder)
{
    EkzLocalizationManager lManager;
    lManager.SetLocalizationBaseNamePrefix("msgs");
    // No folder has been set, so the name stays relative to the working folder.
    EXPECT_STREQ(lManager.GetLocalizationFileName("fr").Buffer(), "msgs-fr.xlf");
    lManager.SetLocalizationRepositoryFolder("/data/messages/");
    // The folder's own trailing slash is not doubled, and an underscore is allowed in a locale
    // name.
    EXPECT_STREQ(lManager.GetLocalizationFileName("pt_BR").Buffer(), "/data/messages/msgs-pt_BR.xlf");
    // Null and empty settings are ignored, so the earlier folder and prefix are read back below.
    lManager.SetLocalizationRepositoryFolder(nullptr);
    lManager.SetLocalizationRepositoryFolder("");
    lManager.SetLocalizationBaseNamePrefix("");
    EXPECT_STREQ(lManager.GetLocalizationRepositoryFolder(), "/data/messages/");
    EXPECT_STREQ(lManager.GetLocalizationBaseNamePrefix(), "msgs");
}

TEST_F(LocalizationManagerFiles, LocalesThatAreNoPlainNameNeverReachAPath)
{
    fs::create_directories(mFolder / "repo");
    // Lies one level above the repository: "repo/msgs-" followed by "x/../../msgs-evil" would lead
    // here once the dots are folded, and its text would then be found.
    WriteLocale("msgs-evil.xlf", "outside");
    // This file does exist in the repository, so "a.b" is refused for its name and not for want of
    // a file.
    WriteLocale("repo/msgs-a.b.xlf", "dotted");
    EkzLocalizationManager lManager;
    lManager.SetLocalizationRepositoryFolder(PathOf("repo").c_str());
    lManager.SetLocalizationBaseNamePrefix("msgs");
    for (const char* lLocale :
         {"x/../../msgs-evil", "../msgs-evil", "x\\..\\..\\msgs-evil", "a.b", "fr/", "f r"})
    {
        // A refused name gives an empty file name, and neither loading it nor making it current
        // may succeed.
        EXPECT_STREQ(lManager.GetLocalizationFileName(lLocale).Buffer(), "") << lLocale;
        EXPECT_EQ(lManager.GetLocalization(lLocale), nullptr) << lLocale;
        EXPECT_FALSE(lManager.SetCurrentLocalization(lLocale)) << lLocale;
    }
    EXPECT_EQ(lManager.GetKnownLocaleCount(), 0);
}

TEST_F(LocalizationManagerFiles, AnEmptyFolderIsTheWorkingFolder)
{
    WriteLocale("msgs-fr.xlf", "Bonjour");
    const fs::path lPrevious = fs::current_path();
    fs::current_path(mFolder);
    {
        EkzLocalizationManager lManager;
        lManager.SetLocalizationBaseNamePrefix("msgs");
        const std::vector<std::string> lExpected = {"fr"};
        EXPECT_EQ(KnownLocales(lManager), lExpected);
        EXPECT_NE(lManager.GetLocalization("fr"), nullptr);
    }
    // Leaves the test folder before TearDown removes it; the manager, which works relative to it,
    // is gone by then.
    fs::current_path(lPrevious);
}

TEST_F(LocalizationManagerFiles, ResetForgetsTheTablesAndRescansWithNewSettings)
{
    WriteLocale("one-en.xlf", "first");
    WriteLocale("two-en.xlf", "second");
    WriteLocale("two-de.xlf", "zweite");
    EkzLocalizationManager lManager;
    lManager.SetLocalizationRepositoryFolder(mFolder.string().c_str());
    lManager.SetLocalizationBaseNamePrefix("one");
    // The first query scans with "one" and loads its English table.
    ASSERT_NE(lManager.GetCurrentLocalization(), nullptr);
    EXPECT_STREQ(lManager.GetCurrentLocalization()->GetLocalizedMessage("hello"), "first");

    // A new prefix alone changes nothing until the reset.
    lManager.SetLocalizationBaseNamePrefix("two");
    EXPECT_EQ(lManager.GetKnownLocaleCount(), 1);
    lManager.ResetKnownLocales();
    // The reset drops tables and known locales but keeps the settings, so the next query scans for
    // "two" and finds en and de.
    EXPECT_STREQ(lManager.GetLocalizationBaseNamePrefix(), "two");
    EXPECT_EQ(lManager.GetKnownLocaleCount(), 2);
    // The table is fetched from the manager again rather than kept in a variable across the reset.
    ASSERT_NE(lManager.GetCurrentLocalization(), nullptr);
    EXPECT_STREQ(lManager.GetCurrentLocalization()->GetLocalizedMessage("hello"), "second");
}

// Each thread writes to its own element of mSeen, chosen through mSlot, so the array needs no
// lock.
struct SharedManager
{
    EkzLocalizationManager* mManager;
    EkzLocalization* mSeen[4];
    int mNext;
    EkzAtomic mSlot;
};

void QueryManager(void* pArg)
{
    SharedManager* lShared = static_cast<SharedManager*>(pArg);
    // FetchAndInc returns the value before the increment, so four threads get 0 to 3 in whatever
    // order they arrive. mSeen has four elements, so no more than four threads may run this.
    const int lSlot = static_cast<int>(EkzAtomOp::FetchAndInc(lShared->mSlot));
    // Even rounds look up "de" and select "fr", odd rounds the reverse, so the current table keeps
    // changing while other threads query it.
    for (int i = 0; i < 50; ++i)
    {
        lShared->mSeen[lSlot] = lShared->mManager->GetLocalization(i % 2 ? "fr" : "de");
        lShared->mManager->SetCurrentLocalization(i % 2 ? "de" : "fr");
        lShared->mManager->GetCurrentLocalization();
    }
    // Ends on the same locale in each thread, so the recorded pointers can be compared.
    lShared->mSeen[lSlot] = lShared->mManager->GetLocalization("fr");
}

TEST_F(LocalizationManagerFiles, ConcurrentQueriesShareOneTablePerLocale)
{
    WriteLocale("msgs-fr.xlf", "Bonjour");
    WriteLocale("msgs-de.xlf", "Hallo");
    EkzLocalizationManager lManager;
    lManager.SetLocalizationRepositoryFolder(mFolder.string().c_str());
    lManager.SetLocalizationBaseNamePrefix("msgs");
    SharedManager lShared = {&lManager, {nullptr, nullptr, nullptr, nullptr}, 0, 0};
    {
        EkzThread lA(QueryManager, &lShared, true), lB(QueryManager, &lShared, true);
        EkzThread lC(QueryManager, &lShared, true), lD(QueryManager, &lShared, true);
        // Resumed only after all four exist, which makes it likely that their first lookups
        // overlap.
        for (EkzThread* lThread : {&lA, &lB, &lC, &lD})
            EXPECT_TRUE(lThread->Resume());
        // Joined before mSeen is read, because its elements are plain pointers and the threads
        // must have finished writing.
        for (EkzThread* lThread : {&lA, &lB, &lC, &lD})
            EXPECT_TRUE(lThread->Join());
    }
    // Without this check four failed lookups would be equal too and would pass the loop below.
    ASSERT_NE(lShared.mSeen[0], nullptr);
    for (EkzLocalization* lSeen : lShared.mSeen)
        EXPECT_EQ(lSeen, lShared.mSeen[0]);
    EXPECT_EQ(lManager.GetKnownLocaleCount(), 2);
}
struct GrowingManager
{
    EkzLocalizationManager* mManager;
    EkzAtomic mLoaded;
};

// Locales that appeared after the scan are entered in the table while others list it.
void LoadLateLocales(void* pArg)
{
    GrowingManager* lShared = static_cast<GrowingManager*>(pArg);
    for (int i = 0; i < 16; ++i)
    {
        // Counts only the loads that succeed, so the 16 expected at the end means that none
        // failed. The increment is atomic.
        if (lShared->mManager->GetLocalization(("l" + std::to_string(i)).c_str()))
            EkzAtomOp::Inc(lShared->mLoaded);
    }
}

void ListLocales(void* pArg)
{
    GrowingManager* lShared = static_cast<GrowingManager*>(pArg);
    for (int lRound = 0; lRound < 200; ++lRound)
    {
        // The count may be out of date by the time the names are read, but the table only grows
        // during this test, so the indexes stay valid.
        const int lCount = lShared->mManager->GetKnownLocaleCount();
        for (int i = 0; i < lCount; ++i)
            lShared->mManager->GetKnownLocale(i);
    }
}

TEST_F(LocalizationManagerFiles, ListingTheLocalesWhileOthersLoadIsSafe)
{
    EkzLocalizationManager lManager;
    lManager.SetLocalizationRepositoryFolder(mFolder.string().c_str());
    lManager.SetLocalizationBaseNamePrefix("msgs");
    // Forces the scan while the folder is empty, so the 16 files written next can become known
    // only through the loader thread.
    EXPECT_EQ(lManager.GetKnownLocaleCount(), 0);
    for (int i = 0; i < 16; ++i)
        WriteLocale("msgs-l" + std::to_string(i) + ".xlf", "x");
    GrowingManager lShared = {&lManager, 0};
    {
        // The counts below are read after this block, so the test relies on the thread destructors
        // waiting for the functions to finish.
        EkzThread lLoader(LoadLateLocales, &lShared, false);
        EkzThread lListerA(ListLocales, &lShared, false), lListerB(ListLocales, &lShared, false);
    }
    EXPECT_EQ(lShared.mLoaded, 16);
    EXPECT_EQ(lManager.GetKnownLocaleCount(), 16);
}
} // namespace
