// Encrypted native files against plain ones plus the cipher alone, and embedded files extracted
// against copying them with the C library, in the same run.
#include "ekzsdk/fileio/ekz/ekzbinarydata.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekzexporter.h"
#include "ekzsdk/fileio/ekzimporter.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/ekznode.h"

#include "benchsupport.h"
#include "countinghooks.h"

#include <benchmark/benchmark.h>
#include <nettle/twofish.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
using EkzBench::CountAgainstBase;
using EkzBench::SystemTempFile;

// Points along one side, one more than the cells: 1001 points give 1000 quads a side and 1,002,001
// control points in total.
const int kSide = 1001;
const int kEncryptedEntry = 2;

// 1,000,000 quads over a grid of 1001 x 1001 points.
void AddGrid(EkzScene* pScene)
{
    EkzMesh* lMesh = EkzMesh::Create(pScene, "grid");
    lMesh->InitControlPoints(kSide * kSide);
    EkzVector4* lPoints = lMesh->GetControlPoints();
    // Points are stored row by row, so (x, y) is at y * 1001 + x. The third coordinate varies from
    // 0 to 0.10 in steps of 0.01: at x = 2, y = 1 it is 17 % 11 = 6, hence 0.06.
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            lPoints[y * kSide + x] = EkzVector4(x, y, 0.01 * ((x * 7 + y * 3) % 11), 1.0);
    for (int y = 0; y + 1 < kSide; ++y)
        for (int x = 0; x + 1 < kSide; ++x)
        {
            // The corners are taken around the quad, not row by row, or its edges would cross. The
            // first cell gives 0, 1, 1002, 1001.
            const int lCorner = y * kSide + x;
            lMesh->BeginPolygon();
            for (int lIndex : {lCorner, lCorner + 1, lCorner + kSide + 1, lCorner + kSide})
                lMesh->AddPolygon(lIndex);
            lMesh->EndPolygon();
        }
    EkzNode* lNode = EkzNode::Create(pScene, "grid");
    lNode->SetNodeAttribute(lMesh);
    pScene->GetRootNode()->AddChild(lNode);
}

bool Export(EkzManager* pManager, EkzScene* pScene, const std::string& pPath, int pEntry)
{
    EkzExporter* lExporter = EkzExporter::Create(pManager, "exporter");
    // Export runs only if Initialize succeeded, and the exporter is destroyed in either case.
    const bool lDone = lExporter->Initialize(pPath.c_str(), pEntry) && lExporter->Export(pScene);
    lExporter->Destroy();
    return lDone;
}

bool Import(EkzManager* pManager, const std::string& pPath)
{
    // Each read gets a scene of its own, destroyed before returning, so imported scenes don't pile
    // up in the manager over the iterations. The caller's timing therefore includes building and
    // destroying it.
    EkzScene* lScene = EkzScene::Create(pManager, "read");
    EkzImporter* lImporter = EkzImporter::Create(pManager, "importer");
    const bool lDone = lImporter->Initialize(pPath.c_str(), -1) && lImporter->Import(lScene);
    lImporter->Destroy();
    lScene->Destroy();
    return lDone;
}

// Twofish-128 over every whole block of the file's bytes, in and out of memory.
bool CipherAlone(const std::string& pPath)
{
    std::ifstream lIn(pPath, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::vector<unsigned char> lBytes((std::istreambuf_iterator<char>(lIn)), std::istreambuf_iterator<char>());
    const unsigned char lKey[16] = {7, 1, 4, 2, 8, 5, 7, 1, 4, 2, 8, 5, 7, 1, 4, 2};
    twofish_ctx lContext;
    twofish128_set_key(&lContext, lKey);
    // Nettle's block functions need a length that is a multiple of the 16-byte block, so a tail of
    // up to 15 bytes is left out: 100 bytes become 96.
    const size_t lWhole = lBytes.size() / 16 * 16;
    twofish_encrypt(&lContext, lWhole, lBytes.data(), lBytes.data());
    benchmark::DoNotOptimize(lBytes.data());
    // False if the file couldn't be read or holds less than one block, so a missing input is not
    // counted as a very fast cipher.
    return lWhole > 0;
}

void BM_EncryptedMeshAgainstPlainPlusCipher(benchmark::State& pState)
{
    EkzManager* lManager = EkzManager::Create();
    EkzScene* lScene = EkzScene::Create(lManager, "scene");
    AddGrid(lScene);
    const std::string lPlain = SystemTempFile("ekzbench-plain.ekz");
    const std::string lEncrypted = SystemTempFile("ekzbench-encrypted.ekz");
    double lWrite = 0, lPlainWrite = 0, lRead = 0, lPlainRead = 0, lCipher = 0;
    for (auto _ : pState)
    {
        // Kept for the whole iteration, while lAt is restarted before each later step. The manual
        // time set at the end thus spans all five steps, and the counters hold the separate
        // figures.
        const auto lStart = std::chrono::steady_clock::now();
        bool lOk = Export(lManager, lScene, lEncrypted, kEncryptedEntry);
        lWrite += EkzBench::Seconds(lStart);
        auto lAt = std::chrono::steady_clock::now();
        // The call stands to the left of lOk here and below, so that short-circuiting never skips
        // a step after an earlier failure.
        lOk = Export(lManager, lScene, lPlain, 0) && lOk;
        lPlainWrite += EkzBench::Seconds(lAt);
        lAt = std::chrono::steady_clock::now();
        // Reads the file that the plain export has just written, so it must come after it. The
        // measured time includes loading that file into memory.
        lOk = CipherAlone(lPlain) && lOk;
        lCipher += EkzBench::Seconds(lAt);
        lAt = std::chrono::steady_clock::now();
        lOk = Import(lManager, lEncrypted) && lOk;
        lRead += EkzBench::Seconds(lAt);
        lAt = std::chrono::steady_clock::now();
        lOk = Import(lManager, lPlain) && lOk;
        lPlainRead += EkzBench::Seconds(lAt);
        if (!lOk)
            pState.SkipWithError("export or import failed");
        pState.SetIterationTime(EkzBench::Seconds(lStart));
    }
    // The single cipher measurement is added to both baselines, once to the plain write and once
    // to the plain read. The two zeros stand where the embedded-file benchmark passes its memory
    // peaks, which are not measured here.
    CountAgainstBase(pState, "write", "plain_plus_cipher", lWrite, lPlainWrite + lCipher, 0, 0);
    CountAgainstBase(pState, "read", "plain_plus_cipher", lRead, lPlainRead + lCipher, 0, 0);
    std::remove(lPlain.c_str());
    std::remove(lEncrypted.c_str());
    lManager->Destroy();
}

// A native file whose only record "Content" holds the bytes of pSource as binary data.
bool WriteContentFile(const std::string& pPath, const std::string& pSource)
{
    EkzStatus lStatus;
    EkzIO lIO(EkzIO::BinaryLarge, lStatus);
    if (!EkzBench::CreateEkz7File(lIO, pPath))
        return false;
    EkzBinaryFileReader lReader(pSource.c_str());
    lIO.FieldWriteBegin("Content");
    EkzOutputBinaryBuffer(lIO, lReader);
    lIO.FieldWriteEnd();
    // Success needs both sides: the status given to the writer and the reader's own record of
    // failures on the source file.
    const bool lOk = static_cast<bool>(lStatus) && !lReader.Failed();
    lIO.ProjectClose();
    return lOk;
}

bool Extract(const std::string& pFile, const std::string& pTarget)
{
    EkzStatus lStatus;
    EkzIO lIO(EkzIO::BinaryLarge, lStatus);
    lIO.Ekz7Support(true);
    if (!lIO.ProjectOpen(pFile.c_str(), nullptr) || !lIO.FieldReadBegin("Content"))
        return false;
    // Extraction starts without a target file. From the second iteration on, one is there, left by
    // CopyWithStdio, which writes to the same path.
    std::remove(pTarget.c_str());
    EkzBinaryFileTarget lTarget(pTarget.c_str());
    // Finish is called only after a complete read, and its result counts towards success too.
    const bool lOk = EkzReadBinaryData(lIO, lTarget, lStatus) && lTarget.Finish();
    lIO.FieldReadEnd();
    lIO.ProjectClose();
    return lOk;
}

bool CopyWithStdio(const std::string& pFrom, const std::string& pTo)
{
    std::FILE* lIn = std::fopen(pFrom.c_str(), "rb");
    std::FILE* lOut = std::fopen(pTo.c_str(), "wb");
    // If either file fails to open, the loop is skipped, and the one that did open is still closed
    // below.
    bool lOk = lIn && lOut;
    std::vector<char> lBuffer(EkzBinaryFileReader::kBufferSize);
    while (lOk)
    {
        const size_t lGot = std::fread(lBuffer.data(), 1, lBuffer.size(), lIn);
        if (lGot == 0)
            break;
        // A short write, as on a full disk, clears lOk and so ends the loop.
        lOk = std::fwrite(lBuffer.data(), 1, lGot, lOut) == lGot;
    }
    if (lIn)
        std::fclose(lIn);
    if (lOut)
        lOk = std::fclose(lOut) == 0 && lOk;
    return lOk;
}

void BM_EmbeddedFileAgainstStdioCopy(benchmark::State& pState)
{
    InstallCountingHooks();
    const std::string lSource = SystemTempFile("ekzbench-embedded.bin");
    const std::string lFile = SystemTempFile("ekzbench-embedded.ekz");
    const std::string lCopy = SystemTempFile("ekzbench-embedded-copy.bin");
    {
        // One piece of 1 MiB is written 256 times, giving a 256 MiB source. The block frees the
        // piece before anything is measured.
        std::vector<char> lPiece(1 << 20);
        for (size_t i = 0; i < lPiece.size(); ++i)
            lPiece[i] = static_cast<char>(i * 131 + (i >> 9));
        std::FILE* lOut = std::fopen(lSource.c_str(), "wb");
        for (int i = 0; lOut && i < 256; ++i)
            std::fwrite(lPiece.data(), 1, lPiece.size(), lOut);
        if (lOut)
            std::fclose(lOut);
    }
    double lWrite = 0, lRead = 0, lBase = 0;
    long long lWritePeak = 0, lReadPeak = 0, lBasePeak = 0;
    for (auto _ : pState)
    {
        // The order matters, as Extract reads the file that WriteContentFile has just made.
        bool lOk = Measure([&] { return WriteContentFile(lFile, lSource); }, lWrite, lWritePeak);
        lOk = Measure([&] { return Extract(lFile, lCopy); }, lRead, lReadPeak) && lOk;
        lOk = Measure([&] { return CopyWithStdio(lSource, lCopy); }, lBase, lBasePeak) && lOk;
        if (!lOk)
            pState.SkipWithError("embedding failed");
        pState.SetIterationTime(lRead);
    }
    CountAgainstBase(pState, "write", "stdio", lWrite, lBase, lWritePeak, lBasePeak);
    CountAgainstBase(pState, "read", "stdio", lRead, lBase, lReadPeak, lBasePeak);
    std::remove(lSource.c_str());
    std::remove(lFile.c_str());
    std::remove(lCopy.c_str());
}
} // namespace

BENCHMARK(BM_EncryptedMeshAgainstPlainPlusCipher)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EmbeddedFileAgainstStdioCopy)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);
