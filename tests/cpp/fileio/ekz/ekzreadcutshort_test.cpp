// Native files cut short: a text file that ends inside a block or a quoted value fails its import
// with the error the binary form of the same version reports, in every version the text form has.
#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/fileio/ekz/ekzwriterekz5.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/ekznull.h"
#include "ekzsdk/scene/shading/ekzsurfacephong.h"

#include "fileio/ekz/scenefile.h"
#include "fileio/ekz/textedit.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace
{
enum EVersion
{
    eVersion5,
    eVersion6,
    eVersion7
};

struct Outcome
{
    bool mRead = false;
    EkzStatus::EStatusCode mCode = EkzStatus::eSuccess;
    std::string mMessage;
};

class EkzReadCutShortTest : public scenefile::SceneTest
{
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        EkzMesh* lMesh = EkzMesh::Create(mScene, "quad");
        lMesh->InitControlPoints(4);
        const double lPoints[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (int i = 0; i < 4; ++i)
            lMesh->SetControlPointAt(EkzVector4(lPoints[i][0], lPoints[i][1], 0.0), i);
        lMesh->BeginPolygon();
        for (int i = 0; i < 4; ++i)
            lMesh->AddPolygon(i);
        lMesh->EndPolygon();
        EkzNode* lNode = AddNode("quad \"node\"", lMesh);
        lNode->AddMaterial(EkzSurfacePhong::Create(mScene, "paint"));
        AddNode("empty", EkzNull::Create(mScene, "null"));
    }

    // The scene written in the version's form; the bytes.
    std::string Write(EVersion pVersion, bool pBinary)
    {
        const std::string lPath = mFolder.File(pBinary ? "whole.ekz" : "whole-text.ekz");
        if (pVersion == eVersion5)
        {
            EkzExporter* lExporter = EkzExporter::Create(mManager, "exporter");
            EkzStatus lStatus;
            {
                EkzWriterEkz5 lWriter(*mManager, *lExporter, 0, lStatus);
                lWriter.SetFileExportVersion("EKZ53_KS55");
                lWriter.SetExportMode(pBinary ? EkzWriterEkz5::eBINARY : EkzWriterEkz5::eASCII);
                EXPECT_TRUE(lWriter.FileCreate(lPath.c_str())) << lStatus.GetErrorString();
                EXPECT_TRUE(lWriter.Write(mScene)) << lStatus.GetErrorString();
                EXPECT_TRUE(lWriter.FileClose());
            }
            lExporter->Destroy();
        }
        else
        {
            const int lFormat = pVersion == eVersion6 ? (pBinary ? 3 : 4) : (pBinary ? 0 : 1);
            scenefile::Export(mManager, mScene, lPath, lFormat,
                              pVersion == eVersion6 ? "EKZ201000" : nullptr);
        }
        return textedit::ReadText(lPath);
    }

    // The first pLength bytes of pBytes imported from one path, whatever the form.
    Outcome ImportCut(const std::string& pBytes, size_t pLength)
    {
        const std::string lPath = mFolder.File("cut.ekz");
        {
            std::ofstream lOut(lPath, std::ios::binary | std::ios::trunc);
            lOut.write(pBytes.data(), static_cast<std::streamsize>(pLength));
        }
        Outcome lOutcome;
        EkzScene* lRead = EkzScene::Create(mManager, "read");
        EkzImporter* lImporter = EkzImporter::Create(mManager, "importer");
        lOutcome.mRead = lImporter->Initialize(lPath.c_str(), -1, nullptr) && lImporter->Import(lRead);
        lOutcome.mCode = lImporter->GetStatus().GetCode();
        lOutcome.mMessage = lImporter->GetStatus().GetErrorString();
        lImporter->Destroy();
        lRead->Destroy();
        return lOutcome;
    }
};

// The lengths at which a text file ends inside a block or inside a quoted value; comment lines
// and quoted text hold no braces.
std::vector<size_t> CutsInside(const std::string& pText)
{
    std::vector<size_t> lCuts;
    int lDepth = 0;
    bool lQuoted = false;
    bool lComment = false;
    bool lLineStart = true;
    for (size_t i = 0; i < pText.size(); ++i)
    {
        if (lDepth > 0 || lQuoted)
            lCuts.push_back(i);
        const char lChar = pText[i];
        if (lChar == '\n')
        {
            lComment = false;
            lLineStart = true;
            lQuoted = false;
            continue;
        }
        if (lComment)
            continue;
        if (lLineStart && lChar == ';')
        {
            lComment = true;
            continue;
        }
        if (lChar != ' ' && lChar != '\t')
            lLineStart = false;
        if (lChar == '"')
            lQuoted = !lQuoted;
        else if (!lQuoted && lChar == '{')
            ++lDepth;
        else if (!lQuoted && lChar == '}')
            --lDepth;
    }
    return lCuts;
}
} // namespace

TEST_F(EkzReadCutShortTest, ATextFileEndingInsideABlockOrValueFailsAsItsBinaryFormDoes)
{
    const struct
    {
        EVersion mVersion;
        const char* mName;
    } kCases[] = {{eVersion5, "version 5"}, {eVersion6, "version 6"}, {eVersion7, "version 7"}};
    for (const auto& lCase : kCases)
    {
        SCOPED_TRACE(lCase.mName);
        const std::string lBinary = Write(lCase.mVersion, true);
        const std::string lText = Write(lCase.mVersion, false);
        ASSERT_TRUE(ImportCut(lBinary, lBinary.size()).mRead);
        ASSERT_TRUE(ImportCut(lText, lText.size()).mRead);
        // The binary form cut in its middle gives the version's error.
        const Outcome lExpected = ImportCut(lBinary, lBinary.size() / 2);
        ASSERT_FALSE(lExpected.mRead);
        ASSERT_NE(lExpected.mCode, EkzStatus::eSuccess);
        const std::vector<size_t> lCuts = CutsInside(lText);
        ASSERT_GT(lCuts.size(), lText.size() / 2);
        // Some sixty cuts spread over the file, the last byte of each block among them.
        std::vector<size_t> lChosen;
        for (size_t k = 0; k < 60; ++k)
            lChosen.push_back(lCuts[k * (lCuts.size() - 1) / 59]);
        for (size_t lCut : lChosen)
        {
            const Outcome lOutcome = ImportCut(lText, lCut);
            EXPECT_FALSE(lOutcome.mRead) << "cut at " << lCut << " of " << lText.size();
            EXPECT_EQ(lOutcome.mCode, lExpected.mCode) << "cut at " << lCut;
            EXPECT_EQ(lOutcome.mMessage, lExpected.mMessage) << "cut at " << lCut;
        }
    }
}
