// What the version-7 writer produces for three scenes, byte for byte, against files kept with the
// tests (tests/data/golden): a change to the writer that is not meant to change its output must
// leave every one of them as it is.
//
// On a mismatch the test names the first differing offset and leaves the new bytes in
// golden-actual/ under the build folder for inspection; the golden file is never touched. To
// write the golden files again on purpose, after a change meant to alter the output, run
//     EKZ_UPDATE_GOLDEN=1 build/ekz_tests --gtest_filter='*GoldenFile*'
// and review the difference before committing it.
//
// The header holds the time of writing, and the file id and the footer derive from it: the
// program is linked with the clock function wrapped (see CMakeLists.txt) and these tests pin it.
#include "ekzsdk/core/base/ekztime.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/scene/ekzscene.h"

#include "fileio/ekz/goldenscenes.h"
#include "fileio/ekz/scenefile.h"
#include "fileio/ekz/tempfolder.h"

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <clocale>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <thread>

#ifndef EKZ_TEST_DATA_DIR
#error "EKZ_TEST_DATA_DIR names the folder of the test data"
#endif
#ifndef EKZ_TEST_OUTPUT_DIR
#error "EKZ_TEST_OUTPUT_DIR names the folder the tests leave their output in"
#endif

namespace
{
// The time reported while a pin is held; null lets the real clock through.
const EkzLocalTime* gPinnedTime = nullptr;
} // namespace

// The linker sends every call of EkzGetCurrentLocalTime(EkzLocalTime&) made from another object
// file here (-Wl,--wrap on its mangled name), and the real function is reached as __real_.
extern "C" void __real__Z22EkzGetCurrentLocalTimeR12EkzLocalTime(EkzLocalTime& pLocalTime);
extern "C" void __wrap__Z22EkzGetCurrentLocalTimeR12EkzLocalTime(EkzLocalTime& pLocalTime)
{
    if (gPinnedTime)
        pLocalTime = *gPinnedTime;
    else
        __real__Z22EkzGetCurrentLocalTimeR12EkzLocalTime(pLocalTime);
}

namespace
{
using scenefile::kASCII;
using scenefile::kBinary;

// The clock reads pTime for as long as the pin lives.
class PinnedTime
{
public:
    explicit PinnedTime(const EkzLocalTime& pTime) : mTime(pTime) { gPinnedTime = &mTime; }
    ~PinnedTime() { gPinnedTime = nullptr; }
    PinnedTime(const PinnedTime&) = delete;
    PinnedTime& operator=(const PinnedTime&) = delete;

private:
    EkzLocalTime mTime;
};

EkzLocalTime GoldenTime()
{
    EkzLocalTime lTime;
    lTime.mYear = 2020;
    lTime.mMonth = 3;
    lTime.mDay = 7;
    lTime.mHour = 10;
    lTime.mMinute = 20;
    lTime.mSecond = 30;
    lTime.mMillisecond = 400;
    return lTime;
}

struct GoldenScene
{
    const char* mName;
    void (*mBuild)(EkzScene*);
};

const GoldenScene kTour = {"Shot 030", goldenscenes::BuildTourScene};
const GoldenScene kDeformed = {"scene", goldenscenes::BuildDeformedScene};
const GoldenScene kAnimated = {"scene", goldenscenes::BuildAnimatedScene};

struct GoldenCase
{
    const GoldenScene* mScene;
    const char* mVersion;
    int mFormat;
    const char* mFile;
};

// A failed case is named by its file.
void PrintTo(const GoldenCase& pCase, std::ostream* pOut)
{
    *pOut << pCase.mFile;
}

// "EKZ202000" writes version 7700, "EKZ201400" version 7400.
const GoldenCase kCases[] = {
    {&kTour, "EKZ202000", kBinary, "tour-7700.ekz"},
    {&kTour, "EKZ202000", kASCII, "tour-7700-ascii.ekz"},
    {&kTour, "EKZ201400", kBinary, "tour-7400.ekz"},
    {&kDeformed, "EKZ202000", kBinary, "deformed-7700.ekz"},
    {&kDeformed, "EKZ202000", kASCII, "deformed-7700-ascii.ekz"},
    {&kDeformed, "EKZ201400", kBinary, "deformed-7400.ekz"},
    {&kAnimated, "EKZ202000", kBinary, "animated-7700.ekz"},
    {&kAnimated, "EKZ202000", kASCII, "animated-7700-ascii.ekz"},
    {&kAnimated, "EKZ201400", kBinary, "animated-7400.ekz"},
};

std::string GoldenPath(const char* pFile)
{
    return std::string(EKZ_TEST_DATA_DIR) + "/golden/" + pFile;
}

bool ReadBytes(const std::string& pPath, std::string& pBytes)
{
    std::ifstream lIn(pPath, std::ios::binary);
    if (!lIn)
        return false;
    pBytes.assign(std::istreambuf_iterator<char>(lIn), std::istreambuf_iterator<char>());
    return true;
}

bool WriteBytes(const std::string& pPath, const std::string& pBytes)
{
    std::ofstream lOut(pPath, std::ios::binary | std::ios::trunc);
    lOut.write(pBytes.data(), static_cast<std::streamsize>(pBytes.size()));
    return static_cast<bool>(lOut);
}

// The process works in pFolder for as long as this lives.
class WorkingFolder
{
public:
    explicit WorkingFolder(const std::string& pFolder)
    {
        mBefore = std::filesystem::current_path(mError);
        if (!mError)
            std::filesystem::current_path(pFolder, mError);
    }
    ~WorkingFolder()
    {
        std::error_code lError;
        std::filesystem::current_path(mBefore, lError);
    }
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;
    bool IsIn() const { return !mError; }

private:
    std::filesystem::path mBefore;
    std::error_code mError;
};

// The case's scene, built in a manager of its own and written at the pinned time unless pPinned
// is false; the bytes of the file, empty if the write failed. The exporter stores the name it is
// given as the scene's document URL: the file goes by its bare name into pFolder, made the
// working folder for the write, so that the URL is the same wherever the folder is.
std::string WriteCase(const GoldenCase& pCase, const TempFolder& pFolder, bool pPinned = true)
{
    EkzManager* lManager = EkzManager::Create();
    EkzScene* lScene = EkzScene::Create(lManager, pCase.mScene->mName);
    pCase.mScene->mBuild(lScene);
    bool lWritten = false;
    {
        WorkingFolder lIn(pFolder.mPath);
        EXPECT_TRUE(lIn.IsIn()) << pFolder.mPath;
        std::unique_ptr<PinnedTime> lPin(pPinned ? new PinnedTime(GoldenTime()) : nullptr);
        lWritten =
            lIn.IsIn() && scenefile::Export(lManager, lScene, pCase.mFile, pCase.mFormat, pCase.mVersion);
    }
    lManager->Destroy();
    std::string lBytes;
    if (!lWritten || !ReadBytes(pFolder.File(pCase.mFile), lBytes))
        return std::string();
    return lBytes;
}

// The bytes are those of the case's golden file; otherwise a failure names the first offset
// that differs and the new bytes go to golden-actual/ in the build folder, named after the
// golden file with pSuffix.
void ExpectGoldenBytes(const GoldenCase& pCase, const std::string& pBytes, const char* pSuffix = "")
{
    const std::string lGoldenPath = GoldenPath(pCase.mFile);
    std::string lGolden;
    ASSERT_TRUE(ReadBytes(lGoldenPath, lGolden)) << "no golden file " << lGoldenPath;
    if (pBytes == lGolden)
        return;
    size_t lAt = 0;
    while (lAt < pBytes.size() && lAt < lGolden.size() && pBytes[lAt] == lGolden[lAt])
        ++lAt;
    const std::filesystem::path lActual = std::filesystem::path(EKZ_TEST_OUTPUT_DIR) / "golden-actual";
    std::error_code lError;
    std::filesystem::create_directories(lActual, lError);
    const std::string lActualPath = (lActual / (std::string(pCase.mFile) + pSuffix)).string();
    const bool lKept = WriteBytes(lActualPath, pBytes);
    ADD_FAILURE() << pCase.mFile << " differs from its golden file first at offset " << lAt << " (0x"
                  << std::hex << lAt << std::dec << "); written " << pBytes.size() << " bytes, golden "
                  << lGolden.size() << " bytes; "
                  << (lKept ? "the new bytes are in " + lActualPath : "the new bytes could not be kept");
}

class EkzGoldenFileTest : public ::testing::TestWithParam<GoldenCase>
{
};

TEST_P(EkzGoldenFileTest, TheWriterWritesTheGoldenBytes)
{
    const GoldenCase& lCase = GetParam();
    TempFolder lFolder;
    ASSERT_FALSE(lFolder.mPath.empty());
    const std::string lBytes = WriteCase(lCase, lFolder);
    ASSERT_FALSE(lBytes.empty()) << lCase.mFile;
    // The folder's name changes from run to run and must not reach the file; the URLs hold the
    // file's bare name.
    EXPECT_EQ(lBytes.find(lFolder.mPath), std::string::npos)
        << lCase.mFile << " holds the folder it was written to";
    if (lCase.mFormat == kASCII)
    {
        for (const char* lUrl : {"DocumentUrl", "SrcDocumentUrl"})
        {
            const std::string lField =
                std::string("P: \"") + lUrl + "\", \"KString\", \"Url\", \"\", \"" + lCase.mFile + "\"";
            EXPECT_NE(lBytes.find(lField), std::string::npos) << lCase.mFile << ": " << lField;
        }
    }

    const char* lUpdate = std::getenv("EKZ_UPDATE_GOLDEN");
    if (lUpdate && std::string(lUpdate) == "1")
    {
        const std::string lGoldenPath = GoldenPath(lCase.mFile);
        std::error_code lError;
        std::filesystem::create_directories(std::filesystem::path(lGoldenPath).parent_path(), lError);
        ASSERT_TRUE(WriteBytes(lGoldenPath, lBytes)) << lGoldenPath;
        return;
    }
    ExpectGoldenBytes(lCase, lBytes);
}

// Numbers are written the same under a process locale with a decimal comma.
TEST_P(EkzGoldenFileTest, TheBytesDoNotDependOnTheProcessLocale)
{
    const GoldenCase& lCase = GetParam();
    TempFolder lFolder;
    const std::string lBefore = std::setlocale(LC_ALL, nullptr);
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "no comma-decimal locale on this machine";
    const std::string lBytes = WriteCase(lCase, lFolder);
    std::setlocale(LC_ALL, lBefore.c_str());
    ASSERT_FALSE(lBytes.empty()) << lCase.mFile;
    ExpectGoldenBytes(lCase, lBytes, ".locale");
}

// The golden file itself reads back through the importer without error.
TEST_P(EkzGoldenFileTest, TheGoldenFileImports)
{
    const GoldenCase& lCase = GetParam();
    EkzManager* lManager = EkzManager::Create();
    EkzStatus lStatus;
    EkzScene* lRead = scenefile::Import(lManager, GoldenPath(lCase.mFile), nullptr, &lStatus);
    EXPECT_NE(lRead, nullptr) << lCase.mFile;
    EXPECT_EQ(lStatus.GetCode(), EkzStatus::eSuccess) << lCase.mFile << ": " << lStatus.GetErrorString();
    if (lRead)
    {
        EXPECT_GT(lRead->GetRootNode()->GetChildCount(), 0) << lCase.mFile;
    }
    lManager->Destroy();
}

std::string CaseName(const ::testing::TestParamInfo<GoldenCase>& pInfo)
{
    std::string lName;
    for (const char* c = pInfo.param.mFile; *c && *c != '.'; ++c)
        lName += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return lName;
}

INSTANTIATE_TEST_SUITE_P(Ekz7, EkzGoldenFileTest, ::testing::ValuesIn(kCases), CaseName);

// The wrap reaches the writer's clock: two writes on either side of a second boundary give the
// same bytes and carry the pinned time, and a write without a pin gets the real time.
TEST(EkzGoldenFileClockTest, APinnedClockMakesWritesOfDifferentSecondsEqual)
{
    TempFolder lFolder;
    const GoldenCase lCase = {&kTour, "EKZ202000", kBinary, "clock.ekz"};
    const std::string lFirst = WriteCase(lCase, lFolder);
    const std::time_t lStart = std::time(nullptr);
    while (std::time(nullptr) == lStart)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const std::string lSecond = WriteCase(lCase, lFolder);
    ASSERT_FALSE(lFirst.empty());
    EXPECT_TRUE(lFirst == lSecond);
    // Binary files carry the time as text too.
    EXPECT_NE(lFirst.find("2020-03-07 10:20:30:400"), std::string::npos);

    const std::string lUnpinned = WriteCase(lCase, lFolder, false);
    ASSERT_FALSE(lUnpinned.empty());
    EXPECT_FALSE(lUnpinned == lFirst);
    EXPECT_EQ(lUnpinned.find("2020-03-07 10:20:30:400"), std::string::npos);
    EXPECT_EQ(lUnpinned.size(), lFirst.size());
}
} // namespace
