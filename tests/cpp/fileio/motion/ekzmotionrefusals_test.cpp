// Files the motion readers refuse report the reader's own status whether the application asks
// for the import options first or imports at once.
#include "c3dtestfiles.h"
#include "markertestfixture.h"

#include <string>
#include <vector>

namespace
{
const char* const kCorrupted = "File is corrupted (or invalid)";

class EkzMotionRefusalsTest : public MarkerFixture
{
protected:
    struct Outcome
    {
        bool mDone = false;
        EkzStatus::EStatusCode mCode = EkzStatus::eSuccess;
        std::string mMessage;
    };

    // Initialize, then the options (when asked) and the import; the first step that fails
    // gives the outcome.
    Outcome Run(const std::string& pPath, const char* pExtension, bool pOptionsFirst)
    {
        Outcome lOutcome;
        EkzScene* lScene = EkzScene::Create(mManager, "scene");
        EkzImporter* lImporter = EkzImporter::Create(mManager, "importer");
        const int lFormat = mManager->GetIOPluginRegistry()->FindReaderIDByExtension(pExtension);
        lOutcome.mDone = lImporter->Initialize(pPath.c_str(), lFormat, mSettings) &&
                         (!pOptionsFirst || lImporter->GetImportOptions()) && lImporter->Import(lScene);
        lOutcome.mCode = lImporter->GetStatus().GetCode();
        lOutcome.mMessage = lImporter->GetStatus().GetErrorString();
        lImporter->Destroy();
        lScene->Destroy();
        return lOutcome;
    }
};
} // namespace

TEST_F(EkzMotionRefusalsTest, ARefusedFileReportsTheReadersStatusOnBothPaths)
{
    c3dtest::File lGood;
    lGood.mLabels = {"A", "B"};
    lGood.mFrames = {std::vector<c3dtest::Point>(2, c3dtest::Point{1.0f, 2.0f, 3.0f, 0.0f})};
    c3dtest::File lNoPoints = lGood;
    lNoPoints.mLabels.clear();
    lNoPoints.mFrames = {{}};
    std::string lMoreFrames = lGood.Bytes();
    // The header claims frames 1 to 400 of a file that holds one.
    lMoreFrames.replace(8, 2, c3dtest::WordBytes(c3dtest::kIntel, 400));
    const std::string lCut = lGood.Bytes().substr(0, 700);

    struct Row
    {
        const char* mWhat;
        const char* mExtension;
        std::string mContent;
        // What asking for the options reports, and what the import at once reports.
        const char* mOptionsMessage;
        EkzStatus::EStatusCode mOptionsCode;
        const char* mImportMessage;
        EkzStatus::EStatusCode mImportCode;
    };
    const Row kRows[] = {
        {"C3D without points", "c3d", lNoPoints.Bytes(), kCorrupted, EkzStatus::eFailure, kCorrupted,
         EkzStatus::eFailure},
        {"C3D claiming more frames than it holds", "c3d", lMoreFrames, kCorrupted, EkzStatus::eFailure, kCorrupted,
         EkzStatus::eFailure},
        {"C3D cut short", "c3d", lCut, kCorrupted, EkzStatus::eFailure, kCorrupted, EkzStatus::eFailure},
        {"TRC without its header", "trc", "Frame#\tTime\n1\t0.0\t1\t2\t3\n", kCorrupted, EkzStatus::eFailure,
         kCorrupted, EkzStatus::eFailure},
        {"BVH without a hierarchy", "bvh", "MOTION\nFrames: 1\n", kCorrupted, EkzStatus::eFailure, kCorrupted,
         EkzStatus::eFailure},
        {"HTR without a header", "htr", "[SegmentNames&Hierarchy]\nA GLOBAL\n", kCorrupted, EkzStatus::eFailure,
         kCorrupted, EkzStatus::eFailure},
        // The option scan refuses the frame line; the import, without a skeleton, says so.
        {"AMC of words", "amc", ":DEGREES\nwalk\n", "File is corrupted", EkzStatus::eInvalidFile,
         "No ASF skeleton to apply the motion to: import its ASF file first", EkzStatus::eFailure},
    };
    for (const Row& lRow : kRows)
    {
        const std::string lPath = File(std::string("refused.") + lRow.mExtension, lRow.mContent);
        const Outcome lOptions = Run(lPath, lRow.mExtension, true);
        const Outcome lImport = Run(lPath, lRow.mExtension, false);
        EXPECT_FALSE(lOptions.mDone) << lRow.mWhat;
        EXPECT_EQ(lOptions.mMessage, lRow.mOptionsMessage) << lRow.mWhat;
        EXPECT_EQ(lOptions.mCode, lRow.mOptionsCode) << lRow.mWhat;
        EXPECT_FALSE(lImport.mDone) << lRow.mWhat;
        EXPECT_EQ(lImport.mMessage, lRow.mImportMessage) << lRow.mWhat;
        EXPECT_EQ(lImport.mCode, lRow.mImportCode) << lRow.mWhat;
    }
}
