// Files whose numbers are stored most significant byte first: the link records, whose ids a
// reader may take straight from the stored bytes, must name the same objects as in a file of the
// usual byte order.
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/fileio/ekz/ekzreaderekz7.h"
#include "ekzsdk/fileio/ekzimporter.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekznode.h"

#include "fileio/ekz/handfile.h"
#include "fileio/ekz/tempfolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

using namespace handfile;

namespace
{
typedef std::vector<unsigned char> Bytes;

// Reverses the pWidth bytes at pOffset of pOut, checking that they are in the file.
bool Reverse(Bytes& pOut, size_t pOffset, size_t pWidth)
{
    if (pOffset + pWidth > pOut.size())
        return false;
    for (size_t i = 0; i < pWidth / 2; ++i)
        std::swap(pOut[pOffset + i], pOut[pOffset + pWidth - 1 - i]);
    return true;
}

unsigned long long Load(const Bytes& pIn, size_t pOffset, size_t pWidth)
{
    unsigned long long lValue = 0;
    for (size_t i = 0; i < pWidth && pOffset + i < pIn.size(); ++i)
        lValue |= static_cast<unsigned long long>(pIn[pOffset + i]) << (8 * i);
    return lValue;
}

// The pCount values at pOffset in the other byte order; the offset after them, 0 for a type
// this conversion does not know.
size_t SwapValues(const Bytes& pIn, Bytes& pOut, size_t pOffset, unsigned long long pCount)
{
    for (unsigned long long v = 0; v < pCount; ++v)
    {
        if (pOffset >= pIn.size())
            return 0;
        const char lType = static_cast<char>(pIn[pOffset++]);
        size_t lWidth = 0;
        switch (lType)
        {
        case 'C': lWidth = 1; break;
        case 'Y': lWidth = 2; break;
        case 'I': case 'F': lWidth = 4; break;
        case 'D': case 'L': lWidth = 8; break;
        case 'S': case 'R':
        {
            const size_t lLength = static_cast<size_t>(Load(pIn, pOffset, 4));
            if (!Reverse(pOut, pOffset, 4))
                return 0;
            pOffset += 4 + lLength;
            continue;
        }
        default: return 0;
        }
        if (!Reverse(pOut, pOffset, lWidth))
            return 0;
        pOffset += lWidth;
    }
    return pOffset;
}

// The records from pOffset to pEnd in the other byte order; false on a record it cannot follow.
bool SwapLevel(const Bytes& pIn, Bytes& pOut, size_t pOffset, size_t pEnd, size_t pWidth)
{
    while (pOffset < pEnd)
    {
        const unsigned long long lNext = Load(pIn, pOffset, pWidth);
        const unsigned long long lCount = Load(pIn, pOffset + pWidth, pWidth);
        const unsigned long long lSize = Load(pIn, pOffset + 2 * pWidth, pWidth);
        for (size_t i = 0; i < 3; ++i)
            if (!Reverse(pOut, pOffset + i * pWidth, pWidth))
                return false;
        if (lNext == 0)
            return true;
        const size_t lValues = pOffset + 3 * pWidth + 1 + pIn[pOffset + 3 * pWidth];
        const size_t lAfter = SwapValues(pIn, pOut, lValues, lCount);
        if (lAfter != lValues + lSize || lNext <= pOffset || lNext > pIn.size())
            return false;
        if (lAfter < lNext && !SwapLevel(pIn, pOut, lAfter, static_cast<size_t>(lNext), pWidth))
            return false;
        pOffset = static_cast<size_t>(lNext);
    }
    return true;
}

// The binary file at pPath rewritten with its numbers most significant byte first.
bool WriteByteSwapped(const std::string& pPath, const std::string& pSwapped, bool pLarge)
{
    std::ifstream lIn(pPath, std::ios::binary);
    const Bytes lFile((std::istreambuf_iterator<char>(lIn)), std::istreambuf_iterator<char>());
    const size_t kHeader = 27;
    if (lFile.size() < kHeader)
        return false;
    Bytes lOut = lFile;
    lOut[22] = 1;
    Reverse(lOut, 23, 4);
    if (!SwapLevel(lFile, lOut, kHeader, lFile.size(), pLarge ? 8 : 4))
        return false;
    std::ofstream lOutFile(pSwapped, std::ios::binary);
    lOutFile.write(reinterpret_cast<const char*>(lOut.data()), static_cast<std::streamsize>(lOut.size()));
    return static_cast<bool>(lOutFile);
}
} // namespace

TEST(EkzReaderEkz7ByteOrderTest, LinkRecordsOfAByteSwappedFileNameTheirObjects)
{
    // B (id 2) under A (id 1), in records of every shape that names two objects; ids of several
    // bytes, so that a reversed id names no object.
    const long long kA = 0x0102;
    const long long kB = 0x030405;
    struct Case
    {
        const char* mName;
        Body mLink;
    };
    const Case lCases[] = {
        {"64-bit ids", [=](EkzIO& pOut) { OO(pOut, kB, kA); }},
        {"the document kind", [=](EkzIO& pOut) { OO(pOut, kB, kA, "OD"); }},
        {"32-bit ids",
         [=](EkzIO& pOut)
         {
             pOut.FieldWriteBegin("C");
             pOut.FieldWriteS("OO");
             pOut.FieldWriteI(static_cast<int>(kB));
             pOut.FieldWriteI(static_cast<int>(kA));
             pOut.FieldWriteEnd();
         }},
        {"a value past the ids",
         [=](EkzIO& pOut)
         {
             pOut.FieldWriteBegin("C");
             pOut.FieldWriteS("OO");
             pOut.FieldWriteLL(kB);
             pOut.FieldWriteLL(kA);
             pOut.FieldWriteS("more");
             pOut.FieldWriteEnd();
         }},
    };
    TempFolder lFolder;
    for (const int lVersion : {7400, 7700})
        for (const Case& lCase : lCases)
        {
            SCOPED_TRACE(std::string(lCase.mName) + " " + std::to_string(lVersion));
            const std::string lName = std::to_string(lVersion) + "-" + std::to_string(&lCase - lCases);
            const std::string lPath = lFolder.File((lName + ".ekz").c_str());
            const std::string lSwapped = lFolder.File((lName + "-swapped.ekz").c_str());
            Write(
                lPath,
                [&](EkzIO& pIO)
                {
                    Documents(pIO);
                    Definitions(pIO, {{"Model", 2, Body()}});
                    Block(pIO, "Objects",
                          [&](EkzIO& pOut)
                          {
                              Object(pOut, "Model", kA, "Model::A", "Null");
                              Object(pOut, "Model", kB, "Model::B", "Null");
                          });
                    Block(pIO, "Connections",
                          [&](EkzIO& pOut)
                          {
                              OO(pOut, kA, 0);
                              lCase.mLink(pOut);
                          });
                },
                lVersion);
            ASSERT_TRUE(WriteByteSwapped(lPath, lSwapped, lVersion >= 7500));
            for (const std::string& lFile : {lPath, lSwapped})
            {
                SCOPED_TRACE(lFile == lPath ? "usual order" : "swapped");
                struct Session
                {
                    EkzManager* mManager = EkzManager::Create();
                    ~Session() { mManager->Destroy(); }
                } lSession;
                EkzManager* lManager = lSession.mManager;
                EkzImporter* lImporter = EkzImporter::Create(lManager, "");
                EkzScene* lScene = EkzScene::Create(lManager, "scene");
                EkzStatus lStatus;
                {
                    EkzReaderEkz7 lReader(*lManager, *lImporter, 0, lStatus);
                    ASSERT_TRUE(lReader.FileOpen(lFile.c_str())) << lStatus.GetErrorString();
                    EXPECT_TRUE(lReader.GetReadOptions(true));
                    EXPECT_TRUE(lReader.Read(lScene)) << lStatus.GetErrorString();
                    lReader.FileClose();
                }
                EkzObject* lA = lScene->RootProperty.FindSrcObject("A");
                EkzObject* lB = lScene->RootProperty.FindSrcObject("B");
                ASSERT_TRUE(lA && lA->Is<EkzNode>() && lB && lB->Is<EkzNode>());
                EXPECT_EQ(static_cast<EkzNode*>(lA)->GetParent(), lScene->GetRootNode());
                EXPECT_EQ(static_cast<EkzNode*>(lB)->GetParent(), lA);
            }
        }
}
