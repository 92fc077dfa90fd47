/*
 * Checks which file formats a new manager registers and how reading and writing through them
 * succeeds or fails. The tables kReaders and kWriters hold the expected rows, and a row's position
 * is the format id that the loops pass to the registry, importer or exporter. Some tests go
 * through the registry, others call the creator and info functions directly, and the readers and
 * writers made either way are released with EkzDelete. Many checks read the status kept by the
 * importer or exporter, so the order of calls inside a test matters.
 */
#include "ekzsdk/fileio/ekzbuiltinformats.h"

#include "core/memorystream.h"
#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/fileio/3ds/ekz3ds.h"
#include "ekzsdk/fileio/alembic/ekzalembicreader.h"
#include "ekzsdk/fileio/ekz/ekzreaderekz7.h"
#include "ekzsdk/fileio/ekz/ekzwriterekz6.h"
#include "ekzsdk/fileio/ekz/ekzwriterekz7.h"
#include "ekzsdk/fileio/ekzexporter.h"
#include "ekzsdk/fileio/ekzimporter.h"
#include "ekzsdk/fileio/ekziopluginregistry.h"
#include "ekzsdk/fileio/motion/ekzmotionformats.h"
#include "ekzsdk/fileio/zip/ekzreaderzip.h"
#include "ekzsdk/scene/ekzscene.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace
{
// One expected reader entry. The row holds no id, because its index in kReaders is the id.
struct ReaderRow
{
    const char* mExtension;
    const char* mDescription;
    // What an import through the entry reports; null for the native reader's probe.
    const char* mFailure;
    // The reader opens any file: the import, not the initialisation, fails.
    bool mOpensAnyFile = false;
};

// The order is part of what is tested. Tests below also use ids as plain numbers: 5 for Alembic,
// 11 for C3D, 13 for MCD and 14 for ZIP, so a row inserted or moved here means changing those too.
const ReaderRow kReaders[] = {
    {"ekz", "EKZ (*.ekz)", nullptr},
    {"dxf", "Draftel DXF (*.dxf)", "The DXF reader is not available in this build"},
    {"obj", "Tavel OBJ (*.obj)", "The OBJ reader is not available in this build"},
    {"3ds", "Quarrow 3DS (*.3ds)", "The 3DS reader is not available in this build"},
    {"dae", "Collada DAE (*.dae)", "Unable to parse xml/dae file"},
    {"abc", "Alembic ABC (*.abc)", "Invalid or unsupported Alembic archive (Unknown)"},
    {"bvh", "Biovision BVH (*.bvh)", "File is corrupted (or invalid)", true},
    {"htr", "Motion Analysis HTR (*.htr)", "File is corrupted (or invalid)", true},
    {"trc", "Motion Analysis TRC (*.trc)", "File is corrupted (or invalid)", true},
    {"asf", "Acclaim ASF (*.asf)", "File is corrupted (or invalid)", true},
    // Without the skeleton of an ASF import the motion has nothing to go to.
    {"amc", "Acclaim AMC (*.amc)", "No ASF skeleton to apply the motion to: import its ASF file first", true},
    {"c3d", "Vicon C3D (*.c3d)", "File is corrupted (or invalid)", true},
    {"aoa", "Adaptive Optics AOA (*.aoa)", "File is corrupted (or invalid)", true},
    {"mcd", "Superfluo MCD (*.mcd)", "File is corrupted (or invalid)", true},
    {"zip", "(*.zip)", "The ZIP reader is not available in this build"},
};

// One expected writer entry, again identified by its index. Several rows may share an extension,
// as the six native ones do, so the extension alone does not name an entry.
struct WriterRow
{
    const char* mExtension;
    const char* mDescription;
    // The first writable version; null for none.
    const char* mNewest;
    // The text the writer itself reports when it refuses to create a file. Null makes the export
    // test pass over the row; it does not make that test expect a successful export.
    const char* mFailure;
};

// The version-7 and version-6 writers write binary, ASCII and encrypted files.
const char* const kNative7 = nullptr;
// Null as well, so all six native rows are passed over by the export test.
const char* const kNative6 = nullptr;

// The native rows must stay first, at 0 to 5: the order test takes i <= 5 as native, and the mode
// test lists those ids one by one.
const WriterRow kWriters[] = {
    {"ekz", "EKZ binary (*.ekz)", "EKZ202000", kNative7},
    {"ekz", "EKZ ascii (*.ekz)", "EKZ202000", kNative7},
    {"ekz", "EKZ encrypted (*.ekz)", "EKZ202000", kNative7},
    {"ekz", "EKZ 6.0 binary (*.ekz)", "EKZ201000", kNative6},
    {"ekz", "EKZ 6.0 ascii (*.ekz)", "EKZ201000", kNative6},
    {"ekz", "EKZ 6.0 encrypted (*.ekz)", "EKZ201000", kNative6},
    {"dxf", "Draftel DXF (*.dxf)", nullptr, "The DXF writer is not available in this build"},
    {"obj", "Tavel OBJ (*.obj)", nullptr, "The OBJ writer is not available in this build"},
    {"dae", "Collada DAE (*.dae)", nullptr, nullptr},
    // Writes any scene it finds a skeleton in.
    {"bvh", "Biovision BVH (*.bvh)", nullptr, nullptr},
    {"htr", "Motion Analysis HTR (*.htr)", nullptr, nullptr},
    {"trc", "Motion Analysis TRC (*.trc)", nullptr, nullptr},
    {"asf", "Acclaim ASF (*.asf)", nullptr, nullptr},
    {"amc", "Acclaim AMC (*.amc)", nullptr, nullptr},
    {"c3d", "Vicon C3D (*.c3d)", nullptr, nullptr},
    {"aoa", "Adaptive Optics AOA (*.aoa)", nullptr, nullptr},
    {"mcd", "Superfluo MCD (*.mcd)", nullptr, nullptr},
};

// Both counts follow from the tables, 15 readers and 17 writers at present, so a new row is picked
// up by every loop without another edit.
const int kReaderCount = static_cast<int>(sizeof(kReaders) / sizeof(kReaders[0]));
const int kWriterCount = static_cast<int>(sizeof(kWriters) / sizeof(kWriters[0]));

class EkzBuiltinFormatsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mManager = EkzManager::Create();
        mRegistry = mManager->GetIOPluginRegistry();
        mImporter = EkzImporter::Create(mManager, "importer");
        mExporter = EkzExporter::Create(mManager, "exporter");
    }
    void TearDown() override { mManager->Destroy(); }

    // Writes pContent unchanged, in binary mode, and returns the path. The stream is a temporary
    // that is destroyed at the end of its statement, so the file is flushed and closed before a
    // reader opens it. The caller removes the file.
    static std::string TemporaryFile(const char* pName, const std::string& pContent)
    {
        const std::string lPath = std::string(::testing::TempDir()) + pName;
        std::ofstream(lPath, std::ios::binary) << pContent;
        return lPath;
    }

    EkzManager* mManager = nullptr;
    EkzIOPluginRegistry* mRegistry = nullptr;
    EkzImporter* mImporter = nullptr;
    EkzExporter* mExporter = nullptr;
};
} // namespace

TEST_F(EkzBuiltinFormatsTest, AFreshManagerListsTheBuiltInFormatsInTheirFixedOrder)
{
    // The counts are asserted first because the loops index the tables and the registry with the
    // same i; with different counts the comparisons after them would mean nothing.
    ASSERT_EQ(mRegistry->GetReaderFormatCount(), kReaderCount);
    ASSERT_EQ(mRegistry->GetWriterFormatCount(), kWriterCount);
    EXPECT_EQ(mRegistry->GetNativeReaderFormat(), 0);
    EXPECT_EQ(mRegistry->GetNativeWriterFormat(), 0);
    for (int i = 0; i < kReaderCount; ++i)
    {
        EXPECT_STREQ(mRegistry->GetReaderFormatExtension(i), kReaders[i].mExtension) << i;
        EXPECT_STREQ(mRegistry->GetReaderFormatDescription(i), kReaders[i].mDescription) << i;
        // Only entry 0 may claim to be native on the reader side, whereas six entries do so on the
        // writer side.
        EXPECT_EQ(mRegistry->ReaderIsEKZ(i), i == 0) << i;
        EXPECT_TRUE(mRegistry->ReaderIsGenuine(i)) << i;
    }
    for (int i = 0; i < kWriterCount; ++i)
    {
        EXPECT_STREQ(mRegistry->GetWriterFormatExtension(i), kWriters[i].mExtension) << i;
        EXPECT_STREQ(mRegistry->GetWriterFormatDescription(i), kWriters[i].mDescription) << i;
        EXPECT_EQ(mRegistry->WriterIsEKZ(i), i <= 5) << i;
        EXPECT_TRUE(mRegistry->WriterIsGenuine(i)) << i;
        // A format without versions must answer with a null list, not with an empty one. The
        // continue below then keeps the null pointer from being indexed.
        const char** lVersions = mRegistry->GetWritableVersions(i);
        if (!kWriters[i].mNewest)
        {
            EXPECT_EQ(lVersions, nullptr) << i;
            continue;
        }
        ASSERT_NE(lVersions, nullptr) << i;
        // Only the head of the list is compared: the newest version has to come first.
        EXPECT_STREQ(lVersions[0], kWriters[i].mNewest) << i;
    }
    // No 3DS, Alembic or ZIP writer is offered; extensions find the first native writer.
    EXPECT_EQ(mRegistry->FindWriterIDByExtension("3ds"), -1);
    EXPECT_EQ(mRegistry->FindWriterIDByExtension("abc"), -1);
    EXPECT_EQ(mRegistry->FindWriterIDByExtension("zip"), -1);
    // The upper-case key meets entries registered as "ekz", so case must not matter. Six writers
    // match, and the lowest id, 0, has to win.
    EXPECT_EQ(mRegistry->FindWriterIDByExtension("EKZ"), 0);
    EXPECT_EQ(mRegistry->FindReaderIDByExtension("Zip"), 14);
}

TEST_F(EkzBuiltinFormatsTest, NativeWriterInfoGivesVersionListsOnlyForItsThreeModes)
{
    // This pointer is the reference for the next loop, which compares addresses, not contents: the
    // three modes have to share one and the same array.
    const char** lList = static_cast<const char**>(GetInfoWriter_EKZ_7(EkzWriter::eInfoWritableVersions, 0));
    ASSERT_NE(lList, nullptr);
    for (int lId : {1, 2})
        EXPECT_EQ(GetInfoWriter_EKZ_7(EkzWriter::eInfoWritableVersions, lId), lList) << lId;
    // The ids just past either end of the valid range 0 to 2 must give null, for both writer
    // versions and for two different kinds of list.
    for (int lId : {3, -1})
    {
        EXPECT_EQ(GetInfoWriter_EKZ_7(EkzWriter::eInfoWritableVersions, lId), nullptr) << lId;
        EXPECT_EQ(GetInfoWriter_EKZ_6(EkzWriter::eInfoVersionLabels, lId), nullptr) << lId;
    }
    // The list carries no length, so it is walked to its closing null; that entry is not counted
    // in the 8.
    int lCount = 0;
    while (lList[lCount])
        ++lCount;
    EXPECT_EQ(lCount, 8);
    const char** lLabels = static_cast<const char**>(GetInfoWriter_EKZ_7(EkzWriter::eInfoVersionLabels, 0));
    ASSERT_NE(lLabels, nullptr);
    EXPECT_STREQ(lLabels[3], "EKZ 2016/2017");
    const char** lTexts =
        static_cast<const char**>(GetInfoWriter_EKZ_6(EkzWriter::eInfoCompatibilityTexts, 2));
    ASSERT_NE(lTexts, nullptr);
    // Index 2 is the last text and index 3 the closing null, so the version-6 writer has exactly
    // three texts here.
    EXPECT_STREQ(lTexts[2], "Compatible with Halvoran 2006 EKZ plug-ins and Kinestra 7.5, 7.0 and 6.0");
    EXPECT_EQ(lTexts[3], nullptr);

    // The native flag for any id; the other formats answer only their two lists.
    for (int lId : {-1, 0, 7})
    {
        ASSERT_NE(GetInfoWriter_EKZ_6(EkzWriter::eReserved1, lId), nullptr);
        EXPECT_TRUE(*static_cast<bool*>(GetInfoWriter_EKZ_6(EkzWriter::eReserved1, lId)));
        EXPECT_TRUE(*static_cast<bool*>(GetInfoReader_EKZ(EkzReader::eReserved1, lId)));
    }
    // Unlike the native writers, this one must answer null both for the flag and for the version
    // list.
    EXPECT_EQ(GetInfoDraftelDXFWriter(EkzWriter::eReserved1, 0), nullptr);
    EXPECT_EQ(GetInfoDraftelDXFWriter(EkzWriter::eInfoWritableVersions, 0), nullptr);
    // Two pointers are compared, so the DXF reader and writer must hand out the same extension
    // list. The differing ids, 3 and 0, show that the id plays no part in it.
    EXPECT_EQ(GetInfoDraftelDXFReader(EkzReader::eInfoExtension, 3),
              GetInfoDraftelDXFWriter(EkzWriter::eInfoExtension, 0));
}

// The class of the created writer proves its version, and the getter proves its mode. Id 4, for
// example, must give an EkzWriterEkz6 in mode 0, which is ASCII.
TEST_F(EkzBuiltinFormatsTest, NativeWriterEntriesMakeTheirVersionAndMode)
{
    struct Case
    {
        int mId;
        int mVersion;
        int mMode;
    };
    // Modes: 0 ASCII, 1 binary, 2 encrypted.
    const Case kCases[] = {{0, 7, 1}, {1, 7, 0}, {2, 7, 2}, {3, 6, 1}, {4, 6, 0}, {5, 6, 2}};
    for (const Case& lCase : kCases)
    {
        EkzWriter* lWriter = mRegistry->CreateWriter(*mManager, *mExporter, lCase.mId);
        ASSERT_NE(lWriter, nullptr) << lCase.mId;
        if (lCase.mVersion == 7)
        {
            EkzWriterEkz7* lWriter7 = dynamic_cast<EkzWriterEkz7*>(lWriter);
            ASSERT_NE(lWriter7, nullptr) << lCase.mId;
            EXPECT_EQ(lWriter7->GetExportMode(), lCase.mMode) << lCase.mId;
        }
        else
        {
            EkzWriterEkz6* lWriter6 = dynamic_cast<EkzWriterEkz6*>(lWriter);
            ASSERT_NE(lWriter6, nullptr) << lCase.mId;
            EXPECT_EQ(lWriter6->GetExportMode(), lCase.mMode) << lCase.mId;
        }
        EXPECT_TRUE(lWriter->IsGenuine());
        EkzDelete(lWriter);
    }
    // Called directly, the creators must refuse a third argument just outside 0 to 2 with null,
    // not fall back to some default mode.
    EXPECT_EQ(CreateWriter_EKZ_7(*mManager, *mExporter, 3, 0), nullptr);
    EXPECT_EQ(CreateWriter_EKZ_6(*mManager, *mExporter, -1, 3), nullptr);
}

// These formats have no writer entry in the registry, so their functions are called by name. The
// 3DS creator still makes a writer, which then refuses to create a file, while the Alembic and ZIP
// creators make none at all. The ZIP info function answers even so.
TEST_F(EkzBuiltinFormatsTest, FormatsLeftOutOfTheRegistryStillHaveTheirTrios)
{
    EkzWriter* lWriter = CreateQuarrowWriter(*mManager, *mExporter, 0, 99);
    ASSERT_NE(dynamic_cast<EkzWriter3ds*>(lWriter), nullptr);
    EXPECT_FALSE(lWriter->FileCreate("out.3ds"));
    // The writer was made without the registry, yet its reason must arrive in the status of the
    // exporter it was given.
    EXPECT_STREQ(mExporter->GetStatus().GetErrorString(), "The 3DS writer is not available in this build");
    EkzDelete(lWriter);
    EXPECT_STREQ(static_cast<const char**>(GetInfoQuarrowWriter(EkzWriter::eInfoExtension, 0))[0], "3ds");
    EXPECT_EQ(CreateAlembicWriter(*mManager, *mExporter, 0, 0), nullptr);
    EXPECT_EQ(CreateZIPWriter(*mManager, *mExporter, 0, 0), nullptr);
    EXPECT_STREQ(static_cast<const char**>(GetInfoZIPWriter(EkzWriter::eInfoDescriptions, 0))[0], "(*.zip)");
}

TEST_F(EkzBuiltinFormatsTest, CreatorsHandTheReaderTheImportersStatusSettingsAndFolder)
{
    // The folder is set before each creation, and a second reader is made for the second value,
    // because the test is about what the creator passes on.
    mImporter->SetEmbeddingExtractionFolder("");
    EkzReader* lZip = mRegistry->CreateReader(*mManager, *mImporter, 14);
    ASSERT_NE(dynamic_cast<EkzReaderZip*>(lZip), nullptr);
    EXPECT_STREQ(static_cast<EkzReaderZip*>(lZip)->GetExtractionFolder(), "");
    EXPECT_EQ(lZip->GetIOSettings(), mImporter->GetIOSettings());
    EkzDelete(lZip);
    mImporter->SetEmbeddingExtractionFolder("media");
    lZip = mRegistry->CreateReader(*mManager, *mImporter, 14);
    EXPECT_STREQ(static_cast<EkzReaderZip*>(lZip)->GetExtractionFolder(), "media");
    EkzDelete(lZip);

    EkzReader* lMcd = mRegistry->CreateReader(*mManager, *mImporter, 13);
    ASSERT_NE(dynamic_cast<EkzReaderAdaptiveOptics*>(lMcd), nullptr);
    // The class alone does not show which format the reader was made for, so the flag is checked
    // too: entry 13 is the MCD one.
    EXPECT_TRUE(static_cast<EkzReaderAdaptiveOptics*>(lMcd)->IsMCD());
    // Cleared so that the text checked below can only come from this FileOpen.
    mImporter->GetStatus().Clear();
    EXPECT_FALSE(lMcd->FileOpen("x.mcd"));
    EXPECT_STREQ(mImporter->GetStatus().GetErrorString(), "File not opened");
    EkzDelete(lMcd);

    // The Alembic reader keeps its own status: the importer's is untouched.
    mImporter->GetStatus().Clear();
    EkzReader* lAbc = mRegistry->CreateReader(*mManager, *mImporter, 5);
    ASSERT_NE(dynamic_cast<EkzAlembicReader*>(lAbc), nullptr);
    EXPECT_FALSE(lAbc->FileOpen("x.abc"));
    // A status counts as true while it holds no error. The failed open above must therefore show
    // up only in the reader's own status, checked next.
    EXPECT_TRUE(mImporter->GetStatus());
    EXPECT_STREQ(static_cast<EkzAlembicReader*>(lAbc)->GetOwnStatus().GetErrorString(),
                 "Invalid or unsupported Alembic archive (Unknown)");
    EkzDelete(lAbc);
}

// One file that fits no format goes through each reader entry. Rows marked mOpensAnyFile, ids 6 to
// 13, must initialise and fail in Import; the others must already fail in Initialize with the text
// of their row.
TEST_F(EkzBuiltinFormatsTest, ImportingThroughEveryEntryFailsWithItsReason)
{
    const std::string lPath = TemporaryFile("ekz-builtin-input.bin", "not a file of any format");
    EkzScene* lScene = EkzScene::Create(mManager, "scene");
    for (int i = 0; i < kReaderCount; ++i)
    {
        if (kReaders[i].mOpensAnyFile)
        {
            // An assertion, because the Import result below says something about the reader only
            // if the importer really was initialised.
            ASSERT_TRUE(mImporter->Initialize(lPath.c_str(), i)) << i;
            EXPECT_FALSE(mImporter->Import(lScene)) << i;
            EXPECT_STREQ(mImporter->GetStatus().GetErrorString(), kReaders[i].mFailure) << i;
            continue;
        }
        EXPECT_FALSE(mImporter->Initialize(lPath.c_str(), i)) << i;
        // The native probe fails cleanly: one reason, none of the trials' texts.
        const char* lExpected = kReaders[i].mFailure ? kReaders[i].mFailure
                                                     : "None of the registered readers can process the file";
        EXPECT_EQ(mImporter->GetStatus().GetCode(), EkzStatus::eFailure) << i;
        EXPECT_STREQ(mImporter->GetStatus().GetErrorString(), lExpected) << i;
        // After a failed Initialize, Import must fail as well, without a source to read.
        EXPECT_FALSE(mImporter->Import(lScene)) << i;
    }
    // The same through a stream, which the probe leaves at its beginning.
    MemoryStream lStream;
    lStream.mBytes = "these are no native bytes";
    // Starts away from the beginning on purpose: with 0 here, the later check for position 0 would
    // pass even if the probe never moved the stream back.
    lStream.mPosition = 7;
    EXPECT_FALSE(mImporter->Initialize(&lStream, nullptr, 0));
    EXPECT_STREQ(mImporter->GetStatus().GetErrorString(),
                 "None of the registered readers can process the file");
    EXPECT_EQ(lStream.mPosition, 0u);
    // Entry 11, C3D, opens any file by path but must turn down a stream, and with a text of its
    // own.
    EXPECT_FALSE(mImporter->Initialize(&lStream, nullptr, 11));
    EXPECT_STREQ(mImporter->GetStatus().GetErrorString(), "Reader doesn't support streams");
    std::remove(lPath.c_str());
}

TEST_F(EkzBuiltinFormatsTest, AnImporterWithoutASourceGetsAVersion7Reader)
{
    // The importer was never initialised, so there is no file to tell a version from. The creator
    // must still return a reader, with the importer's settings and without leaving an error.
    EkzReader* lReader = CreateEKZReader(*mManager, *mImporter, 0, 0);
    ASSERT_NE(dynamic_cast<EkzReaderEkz7*>(lReader), nullptr);
    EXPECT_EQ(lReader->GetIOSettings(), mImporter->GetIOSettings());
    EXPECT_TRUE(mImporter->GetStatus());
    EkzDelete(lReader);
}

TEST_F(EkzBuiltinFormatsTest, ExportingThroughEveryEntryFailsWithAStatus)
{
    EkzScene* lScene = EkzScene::Create(mManager, "scene");
    const std::string lPath = std::string(::testing::TempDir()) + "ekz-builtin-output";
    for (int i = 0; i < kWriterCount; ++i)
    {
        // Only the rows with a reason get past this, at present DXF and OBJ with ids 6 and 7.
        if (!kWriters[i].mFailure)
            continue;
        // Initialize must succeed for these writers; the refusal comes only with Export.
        ASSERT_TRUE(mExporter->Initialize(lPath.c_str(), i)) << i;
        EXPECT_FALSE(mExporter->Export(lScene)) << i;
        EXPECT_EQ(mExporter->GetStatus().GetCode(), EkzStatus::eFailure) << i;
        // The exporter ends up with a general text in place of the writer's reason, which is why a
        // writer is made by hand below to see that reason.
        EXPECT_STREQ(mExporter->GetStatus().GetErrorString(), "File not created") << i;

        // The writer itself says why, into the exporter's status.
        EkzWriter* lWriter = mRegistry->CreateWriter(*mManager, *mExporter, i);
        ASSERT_NE(lWriter, nullptr) << i;
        EXPECT_FALSE(lWriter->FileCreate(lPath.c_str())) << i;
        EXPECT_STREQ(mExporter->GetStatus().GetErrorString(), kWriters[i].mFailure) << i;
        // Write must also fail on a writer whose file was not created.
        EXPECT_FALSE(lWriter->Write(lScene)) << i;
        EkzDelete(lWriter);
    }
    // Opening for reading creates nothing, so a null result shows that the refused exports left no
    // file at this path.
    EXPECT_EQ(std::fopen(lPath.c_str(), "rb"), nullptr);
}
