/*
 * Checks how passwords and encryption guard a file, first in EkzIO alone and then through the
 * exporter and importer. The EkzIO tests build a project in memory with WriteMemoryProject and
 * reopen its bytes with Opened; the others write real files with ExportWith and read them back
 * with scenefile::Import or an importer of their own. The protection constants are static state
 * shared by writers and readers, so the test that changes them has to put the built-in ones back
 * before later tests run. One test decrypts an exported body with Nettle's Twofish, so the file
 * format is checked independently of the library's own decryption.
 */
#include "ekzsdk/fileio/ekz/ekzio.h"

#include "ekzsdk/core/arch/ekzalloc.h"
#include "ekzsdk/fileio/ekz/ekzchainedfile.h"
#include "ekzsdk/fileio/ekz/ekzencryptedfile.h"
#include "ekzsdk/fileio/ekz/ekziofieldlist.h"
#include "ekzsdk/fileio/ekzexporter.h"
#include "ekzsdk/fileio/ekzimporter.h"
#include "ekzsdk/fileio/ekziosettings.h"
#include "ekzsdk/scene/geometry/ekznull.h"

#include "fileio/ekz/memoryproject.h"
#include "fileio/ekz/scenefile.h"

#include <gtest/gtest.h>

#include <nettle/twofish.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
using Bytes = std::vector<unsigned char>;

// File format entry that ExportWith passes to the exporter's Initialize, used where the other
// tests pass scenefile::kBinary or scenefile::kASCII.
const int kEncryptedEntry = 2;

// Opens a memory file and reports whether it is protected and whether pPassword opens it.
struct Opened
{
    // Copies the bytes into a block of its own, so each Opened starts from an untouched file and
    // the caller's vector can go away. A failed open does not stop the test here; it shows in
    // mOpen and mStatus.
    explicit Opened(const Bytes& pBytes) : mIO(EkzIO::BinaryLarge, mStatus)
    {
        mIO.Ekz7Support(true);
        // Asks for at least one byte, so an empty vector still gets a real block.
        mBlock = EkzMalloc(pBytes.empty() ? 1 : pBytes.size());
        std::memcpy(mBlock, pBytes.data(), pBytes.size());
        mOpen = mIO.ProjectOpen(mBlock, pBytes.size(), nullptr);
    }
    ~Opened()
    {
        // The project reads from mBlock, so it is closed before the block is freed.
        mIO.ProjectClose();
        EkzFree(mBlock);
    }
    // Has to stay declared ahead of mIO: members are constructed in declaration order, and mIO
    // receives this status in its constructor.
    EkzStatus mStatus;
    EkzIO mIO;
    void* mBlock = nullptr;
    bool mOpen = false;
};

// A missing file gives an empty vector, just as an empty file does, so tests that search for
// absent text need some other proof that the file was written.
Bytes ReadAll(const std::string& pPath)
{
    std::ifstream lIn(pPath, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(lIn), std::istreambuf_iterator<char>());
}

// A null node under the scene's root, so that the file has objects.
void AddNull(EkzScene* pScene, const char* pName)
{
    EkzNode* lNode = EkzNode::Create(pScene, pName);
    lNode->SetNodeAttribute(EkzNull::Create(pScene, pName));
    pScene->GetRootNode()->AddChild(lNode);
}

// A null pPassword leaves the password option untouched, while an empty string switches it on with
// an empty text. The result is false if either Initialize or Export fails; Export is not tried
// after a failed Initialize.
bool ExportWith(EkzManager* pManager, EkzScene* pScene, const std::string& pPath, int pEntry,
                const char* pPassword, EkzStatus* pStatus = nullptr)
{
    EkzIOSettings* lSettings = EkzIOSettings::Create(pManager, "io");
    if (pPassword)
    {
        lSettings->SetBoolProp("Export|AdvOptGrp|Ekz|Password_Enable", true);
        lSettings->SetStringProp("Export|AdvOptGrp|Ekz|Password", pPassword);
    }
    EkzExporter* lExporter = EkzExporter::Create(pManager, "exporter");
    const bool lOk = lExporter->Initialize(pPath.c_str(), pEntry, lSettings) && lExporter->Export(pScene);
    // Copied out before the exporter that owns the status is destroyed.
    if (pStatus)
        *pStatus = lExporter->GetStatus();
    lExporter->Destroy();
    lSettings->Destroy();
    return lOk;
}

// The returned function keeps the pointer and not a copy of the text, so the text must live until
// the import has run; a string literal does.
std::function<void(EkzIOSettings&)> WithPassword(const char* pPassword)
{
    return [pPassword](EkzIOSettings& pSettings)
    { pSettings.SetStringProp("Import|AdvOptGrp|FileFormat|Ekz|Password", pPassword); };
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Password records in the file layer

TEST(EkzIOProtectionTest, ScramblingFollowsTheChainAndTheEmptyTextIsTheMaskAlone)
{
    const EkzIO::ProtectionSettings lSettings = EkzIO::GetProtectionSettings();
    char lOut[8];
    // An empty text still yields one byte, the mask, so a record for the empty password is not
    // itself empty. Decrypting that single byte gives length 0 again.
    ASSERT_EQ(EkzIO::EncryptPasswordV1("", 0, lOut), 1u);
    EXPECT_EQ(static_cast<EkzUInt8>(lOut[0]), lSettings.mPasswordMask);
    char lBack[8];
    EXPECT_EQ(EkzIO::DecryptPasswordV1(lOut, 1, lBack), 0u);

    ASSERT_EQ(EkzIO::EncryptPasswordV1("Secret", 6, lOut), 6u);
    EXPECT_EQ(static_cast<EkzUInt8>(lOut[0]), static_cast<EkzUInt8>('S' ^ lSettings.mPasswordMask));
    // After the first byte, each one mixes a key byte, the letter and the scrambled byte before
    // it. The key index wraps at 5, so letter 1 uses key[1] and letter 5 uses key[0], which the
    // first byte does not use. Decrypting needs the previous scrambled byte, which is already in
    // the input.
    for (int i = 1; i < 6; ++i)
        EXPECT_EQ(static_cast<EkzUInt8>(lOut[i]),
                  static_cast<EkzUInt8>(lSettings.mPasswordKey[i % 5] ^ "Secret"[i] ^ lOut[i - 1]));
    ASSERT_EQ(EkzIO::DecryptPasswordV1(lOut, 6, lBack), 6u);
    EXPECT_EQ(std::string(lBack, 6), "Secret");
}

// The wrong texts cover a different case, a prefix, a longer text, an empty one and none at all,
// so a comparison that ignored case or stopped at the shorter length would be caught.
TEST(EkzIOProtectionTest, APasswordRecordOpensWithItsTextExactly)
{
    const Bytes lFile = WriteMemoryProject([](EkzIO& pIO) { EXPECT_TRUE(pIO.WritePassword("Secret")); });
    struct Case
    {
        const char* mGiven;
        bool mOpens;
    };
    const Case kCases[] = {{"Secret", true}, {"secret", false}, {"Secre", false}, {"Secrets", false},
                           {"", false},      {nullptr, false}};
    for (const Case& lCase : kCases)
    {
        SCOPED_TRACE(lCase.mGiven ? lCase.mGiven : "(none)");
        // Opened anew for each case, because a match lifts the protection and would spoil the
        // cases after it.
        Opened lOpened(lFile);
        ASSERT_TRUE(lOpened.mOpen) << lOpened.mStatus.GetErrorString();
        EXPECT_TRUE(lOpened.mIO.IsPasswordProtected());
        EXPECT_EQ(lOpened.mIO.CheckPassword(lCase.mGiven), lCase.mOpens);
        // A match lifts the protection for the section; a wrong text leaves the status alone.
        EXPECT_EQ(lOpened.mIO.IsPasswordProtected(), !lCase.mOpens);
        EXPECT_TRUE(lOpened.mStatus);
    }
}

TEST(EkzIOProtectionTest, WritingAPasswordIsRefusedWhereNoRecordCanHoldIt)
{
    // No text, a second record, an ASCII file: nothing is written.
    WriteMemoryProject(
        [](EkzIO& pIO)
        {
            EXPECT_FALSE(pIO.WritePassword(nullptr));
            // The first record has to be written successfully here, or the refusal of the second
            // would prove nothing.
            EXPECT_TRUE(pIO.WritePassword("one"));
            EXPECT_FALSE(pIO.WritePassword("two"));
        });
    const Bytes lAscii = WriteMemoryProject([](EkzIO& pIO) { EXPECT_FALSE(pIO.WritePassword("one")); }, 7700,
                                            false);
    // NodeId is the field that holds the password record, so its absence shows that the refused
    // call left nothing behind in the text.
    EXPECT_EQ(std::string(lAscii.begin(), lAscii.end()).find("NodeId"), std::string::npos);

    // The empty password is a record of one byte that the empty text opens.
    const Bytes lEmpty = WriteMemoryProject([](EkzIO& pIO) { EXPECT_TRUE(pIO.WritePassword("")); });
    Opened lOpened(lEmpty);
    ASSERT_TRUE(lOpened.mOpen);
    EXPECT_TRUE(lOpened.mIO.IsPasswordProtected());
    ASSERT_TRUE(lOpened.mIO.FieldReadBegin("NodeId"));
    // The single byte is the mask that EncryptPasswordV1 gives for an empty text.
    EXPECT_EQ(std::strlen(lOpened.mIO.FieldReadS()), 1u);
    lOpened.mIO.FieldReadEnd();
    EXPECT_TRUE(lOpened.mIO.CheckPassword(""));
}

TEST(EkzIOProtectionTest, TheLegacyRecordProtectsAndAFileWithoutRecordIsOpen)
{
    // Filled with zeros because FieldWriteS takes the text up to its terminator: the three
    // scrambled bytes are followed by a zero.
    char lScrambled[8] = {0};
    EkzIO::EncryptPasswordV1("old", 3, lScrambled);
    const Bytes lLegacy = WriteMemoryProject([&](EkzIO& pIO) { pIO.FieldWriteS("Param2a", lScrambled); });
    Opened lOpened(lLegacy);
    ASSERT_TRUE(lOpened.mOpen);
    EXPECT_TRUE(lOpened.mIO.IsPasswordProtected());
    // The wrong text is tried first, which also shows that a failed check does not spoil a later
    // correct one.
    EXPECT_FALSE(lOpened.mIO.CheckPassword("new"));
    EXPECT_TRUE(lOpened.mIO.CheckPassword("old"));

    Opened lPlain(WriteMemoryProject([](EkzIO& pIO) { pIO.FieldWriteI("Count", 1); }));
    ASSERT_TRUE(lPlain.mOpen);
    EXPECT_FALSE(lPlain.mIO.IsPasswordProtected());
    // With no record there is nothing to compare, so whatever text is given passes.
    EXPECT_TRUE(lPlain.mIO.CheckPassword("anything"));
}

TEST(EkzIOProtectionTest, APasswordWhoseScrambledFormHoldsAZeroByteStillOpensTheFile)
{
    // The second scrambled byte is 0 when the second letter equals key[1] ^ first scrambled byte.
    const EkzIO::ProtectionSettings lSettings = EkzIO::GetProtectionSettings();
    char lPassword[4] = {'a', 0, 'c', 0};
    // With an example mask of 0x10 and key[1] of 0x20, 'a' (0x61) scrambles to 0x71, and the
    // second letter becomes 0x20 ^ 0x71 = 0x51. Scrambling that gives 0x20 ^ 0x51 ^ 0x71 = 0.
    lPassword[1] = static_cast<char>(lSettings.mPasswordKey[1] ^ ('a' ^ lSettings.mPasswordMask));
    // A zero here would end the C string after 'a', and the test would use a one-letter password.
    ASSERT_NE(lPassword[1], 0);
    char lScrambled[4];
    EkzIO::EncryptPasswordV1(lPassword, 3, lScrambled);
    ASSERT_EQ(lScrambled[1], 0);

    const Bytes lFile = WriteMemoryProject([&](EkzIO& pIO) { EXPECT_TRUE(pIO.WritePassword(lPassword)); });
    Opened lOpened(lFile);
    ASSERT_TRUE(lOpened.mOpen);
    // "a" scrambles to the same first byte as the real password. A comparison that ended at the
    // zero byte would accept it.
    EXPECT_FALSE(lOpened.mIO.CheckPassword("a"));
    EXPECT_TRUE(lOpened.mIO.CheckPassword(lPassword));
}

TEST(EkzIOProtectionTest, TheConstantsAreOneSettingThatWritersAndReadersShare)
{
    const EkzIO::ProtectionSettings lBuiltIn = EkzIO::GetDefaultProtectionSettings();
    EkzIO::ProtectionSettings lOther = lBuiltIn;
    // XOR with a value other than 0 guarantees a mask that differs from the built-in one, whatever
    // that is.
    lOther.mPasswordMask = static_cast<EkzUInt8>(lBuiltIn.mPasswordMask ^ 0x5A);
    // One step past the last valid offset: the key would end one byte beyond the key block, so the
    // setting is refused. Offset 0 puts the key at the start of the block and is accepted.
    lOther.mKeyOffset = EkzIO::kKeyBlockSize - EkzIO::kKeySize + 1;
    EXPECT_FALSE(EkzIO::SetProtectionSettings(lOther));
    lOther.mKeyOffset = 0;
    ASSERT_TRUE(EkzIO::SetProtectionSettings(lOther));
    const Bytes lFile = WriteMemoryProject([](EkzIO& pIO) { EXPECT_TRUE(pIO.WritePassword("Secret")); });
    {
        Opened lOpened(lFile);
        EXPECT_TRUE(lOpened.mIO.CheckPassword("Secret"));
    }
    // The settings outlive this test, so they are restored here; every later scramble and check
    // depends on them.
    ASSERT_TRUE(EkzIO::SetProtectionSettings(lBuiltIn));
    Opened lOpened(lFile);
    // The file still carries the other mask. Decoding with the built-in one turns 'S' (0x53) into
    // 0x53 ^ 0x5A = 0x09, so the text no longer matches, although the later letters do not depend
    // on the mask.
    EXPECT_FALSE(lOpened.mIO.CheckPassword("Secret"));
}

// ---------------------------------------------------------------------------------------------
// Whole files through the exporter and the importer

class EkzProtectedExportTest : public scenefile::SceneTest
{
};

TEST_F(EkzProtectedExportTest, APasswordExportOpensWithItsPasswordOnly)
{
    AddNull(mScene, "Guarded");
    const std::string lPath = mFolder.File("guarded.ekz");
    ASSERT_TRUE(ExportWith(mManager, mScene, lPath, scenefile::kBinary, "Secret"));
    const Bytes lBytes = ReadAll(lPath);
    // The file is searched for the plain text because the password is stored in it in scrambled
    // form.
    EXPECT_EQ(std::string(lBytes.begin(), lBytes.end()).find("Secret"), std::string::npos);

    EkzStatus lStatus;
    EkzScene* lRead = scenefile::Import(mManager, lPath, WithPassword("Secret"), &lStatus);
    ASSERT_NE(lRead, nullptr);
    EXPECT_NE(scenefile::Find<EkzNode>(lRead, "Guarded"), nullptr);

    for (const char* lWrong : {"secret", ""})
    {
        EkzScene* lTarget = EkzScene::Create(mManager, "target");
        EkzIOSettings* lSettings = EkzIOSettings::Create(mManager, "io");
        lSettings->SetStringProp("Import|AdvOptGrp|FileFormat|Ekz|Password", lWrong);
        EkzImporter* lImporter = EkzImporter::Create(mManager, "importer");
        // A wrong password does not show yet: Initialize succeeds, and the error comes from
        // Import.
        EXPECT_TRUE(lImporter->Initialize(lPath.c_str(), -1, lSettings));
        EXPECT_FALSE(lImporter->Import(lTarget));
        EXPECT_EQ(lImporter->GetStatus().GetCode(), EkzStatus::ePasswordError);
        EXPECT_STREQ(lImporter->GetStatus().GetErrorString(), "Wrong password");
        lImporter->Destroy();
        lSettings->Destroy();
    }
}

TEST_F(EkzProtectedExportTest, AnASCIIExportWithAPasswordFailsRatherThanWritingItOpen)
{
    EkzStatus lStatus;
    // The export is stopped with an error, since WritePassword writes no record into an ASCII file
    // and the scene would otherwise be readable without the password.
    EXPECT_FALSE(ExportWith(mManager, mScene, mFolder.File("open.ekz"), scenefile::kASCII, "Secret", &lStatus));
    EXPECT_EQ(lStatus.GetCode(), EkzStatus::eFailure);
    EXPECT_STREQ(lStatus.GetErrorString(), "An ASCII file cannot be password protected");
}

TEST_F(EkzProtectedExportTest, ThePasswordNeverReachesAnOptionFile)
{
    EkzIOSettings* lSettings = EkzIOSettings::Create(mManager, "io");
    lSettings->SetStringProp("Export|AdvOptGrp|Ekz|Password", "Secret");
    // Export and import each have a password option of their own, so both are set before the
    // options are written.
    lSettings->SetStringProp("Import|AdvOptGrp|FileFormat|Ekz|Password", "Secret");
    const std::string lPath = mFolder.File("options.xml");
    EXPECT_TRUE(lSettings->WriteXMLFile(lPath.c_str()));
    const Bytes lText = ReadAll(lPath);
    // Without this check a missing or empty file would pass the search below.
    EXPECT_FALSE(lText.empty());
    EXPECT_EQ(std::string(lText.begin(), lText.end()).find("Secret"), std::string::npos);
    lSettings->Destroy();
}

TEST_F(EkzProtectedExportTest, AnEncryptedExportDecryptedOutsideTheLibraryParsesAsThePlainFile)
{
    AddNull(mScene, "Hidden");
    const std::string lPath = mFolder.File("hidden.ekz");
    ASSERT_TRUE(ExportWith(mManager, mScene, lPath, kEncryptedEntry, nullptr));
    Bytes lBytes = ReadAll(lPath);
    EXPECT_EQ(std::string(lBytes.begin(), lBytes.end()).find("Hidden"), std::string::npos);

    // Where the body starts, as the library finds it.
    EkzInt64 lStart = 0;
    {
        Opened lOpened(lBytes);
        ASSERT_TRUE(lOpened.mOpen) << lOpened.mStatus.GetErrorString();
        EXPECT_TRUE(lOpened.mIO.IsEncrypted());
        lStart = lOpened.mIO.GetTopStream()->GetStartOffset();
    }
    // Keeps lKey inside the vector: the key block ends where the body starts, so the body has to
    // start beyond the block's size.
    ASSERT_GT(lStart, EkzIO::kKeyBlockSize);
    // Twofish works on blocks of 16 bytes, so the encrypted body has to be a whole number of them
    // for the loop below.
    ASSERT_EQ((static_cast<EkzInt64>(lBytes.size()) - lStart) % 16, 0);
    // Steps back from the body by one key block, then forward by the key's offset in it. With a
    // body at 200, a block of 128 bytes and an offset of 16, the key would start at 200 - 128 + 16
    // = 88.
    const unsigned char* lKey =
        lBytes.data() + lStart - EkzIO::kKeyBlockSize + EkzIO::GetProtectionSettings().mKeyOffset;
    twofish_ctx lContext;
    twofish128_set_key(&lContext, lKey);
    // Each block is decrypted on its own and in place, with no chaining between blocks. Everything
    // before lStart, the key block included, stays as it was in the file.
    for (size_t i = static_cast<size_t>(lStart); i < lBytes.size(); i += 16)
        twofish_decrypt(&lContext, 16, lBytes.data() + i, lBytes.data() + i);
    EXPECT_NE(std::string(lBytes.begin(), lBytes.end()).find("Hidden"), std::string::npos);

    void* lBlock = EkzMalloc(lBytes.size());
    std::memcpy(lBlock, lBytes.data(), lBytes.size());
    EkzChainedFile lPlain(0, nullptr, 0, false);
    ASSERT_TRUE(lPlain.Open(lBlock, lBytes.size()));
    {
        // Parses the decrypted bytes from lStart as an ordinary binary body. The inner scope ends
        // the field list before the file it reads from is closed and its block freed.
        EkzIOFieldList lTop(&lPlain, lStart, true, false, EkzIO::BinaryLarge);
        ASSERT_TRUE(lTop.Parse());
        std::string lNames;
        for (int i = 0; i < lTop.GetFieldCount(); ++i)
            lNames += std::string(lTop.GetFieldName(i)) + " ";
        // The level lists its names in order.
        EXPECT_EQ(lNames, "Connections CreationTime Creator Definitions Documents FileId GlobalSettings Objects "
                          "References Takes ");
    }
    lPlain.Close();
    EkzFree(lBlock);

    // The importer reads the encrypted file as it is on disk, without a password or other
    // settings, because the key travels in the file.
    EkzScene* lRead = scenefile::Import(mManager, lPath, nullptr);
    ASSERT_NE(lRead, nullptr);
    EXPECT_NE(scenefile::Find<EkzNode>(lRead, "Hidden"), nullptr);
}

TEST_F(EkzProtectedExportTest, AnEncryptedBodyThatIsNoWholeNumberOfBlocksIsCorrupted)
{
    const std::string lPath = mFolder.File("cut.ekz");
    ASSERT_TRUE(ExportWith(mManager, mScene, lPath, kEncryptedEntry, nullptr));
    Bytes lBytes = ReadAll(lPath);
    // Either change breaks the 16-byte block rule: a body of 160 bytes becomes 159 or 161. Each
    // round starts from a fresh copy, so the two changes do not cancel out.
    for (int lChange : {-1, 1})
    {
        Bytes lDamaged = lBytes;
        if (lChange < 0)
            lDamaged.pop_back();
        else
            lDamaged.push_back(0);
        Opened lOpened(lDamaged);
        // The damage is found while opening, before any field is read.
        EXPECT_FALSE(lOpened.mOpen);
        EXPECT_EQ(lOpened.mStatus.GetCode(), EkzStatus::eInvalidFile);
        EXPECT_STREQ(lOpened.mStatus.GetErrorString(), "File is corrupted: ''");
    }
}
