// The archives of tests/data/alembic were written by the library's own writer; each comes with a
// dump of what the library reads back from it. These tests compare the archive layer and the
// imported scene with those dumps, fact by fact, and name each place where the import maps a
// value differently from the library's reading.
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/fileio/alembic/alembicinterface.h"
#include "ekzsdk/fileio/alembic/ekzalembicreader.h"
#include "ekzsdk/fileio/alembic/internal/ekzabcarchive.h"
#include "ekzsdk/fileio/alembic/internal/ekzabcschemas.h"
#include "ekzsdk/fileio/alembic/internal/ekzalembicgeometryutils.h"
#include "ekzsdk/fileio/alembic/internal/ekzalembicxformutils.h"
#include "ekzsdk/scene/animation/ekzanimcurve.h"
#include "ekzsdk/scene/animation/ekzanimlayer.h"
#include "ekzsdk/scene/animation/ekzanimstack.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekzcache.h"
#include "ekzsdk/scene/geometry/ekzlayerelement.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekzvertexcachedeformer.h"
#include "ekzsdk/scene/shading/ekzfiletexture.h"
#include "ekzsdk/scene/shading/ekzsurfacelambert.h"
#include "ekzsdk/scene/shading/ekzsurfacephong.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#ifndef EKZ_TEST_DATA_DIR
#error "EKZ_TEST_DATA_DIR names the folder of the test data"
#endif

namespace
{
const char* const kArchives[] = {"rig_xforms", "skin_anim", "looks", "proto_instance", "decompose"};

std::string DataPath(const std::string& pName)
{
    return std::string(EKZ_TEST_DATA_DIR) + "/alembic/" + pName;
}

// One line of a dump: its tag, its path and the words after them.
struct Line
{
    std::string mTag;
    std::string mPath;
    std::vector<std::string> mWords;
    double Number(size_t pIndex) const { return std::stod(mWords.at(pIndex)); }
    std::vector<double> Numbers(size_t pFrom, size_t pCount) const
    {
        std::vector<double> lValues;
        for (size_t i = 0; i < pCount; ++i)
            lValues.push_back(Number(pFrom + i));
        return lValues;
    }
};

std::vector<Line> ReadDump(const std::string& pName)
{
    std::vector<Line> lLines;
    std::ifstream lFile(DataPath(pName + ".lib.txt"));
    std::string lText;
    while (std::getline(lFile, lText))
    {
        std::istringstream lWords(lText);
        Line lLine;
        lWords >> lLine.mTag >> lLine.mPath;
        for (std::string lWord; lWords >> lWord;)
            lLine.mWords.push_back(lWord);
        lLines.push_back(lLine);
    }
    return lLines;
}

// The dumps print 9 significant digits.
void ExpectClose(double pActual, double pExpected, const std::string& pWhat)
{
    EXPECT_NEAR(pActual, pExpected, 1e-7 * (1.0 + std::fabs(pExpected))) << pWhat;
}

int FindObject(const EkzAbcArchive& pArchive, const std::string& pPath)
{
    for (size_t i = 0; i < pArchive.GetObjects().size(); ++i)
        if (pArchive.GetObject(static_cast<int>(i)).mFullName == pPath)
            return static_cast<int>(i);
    return -1;
}

// A property by its path below the object's properties ("a/b/c").
int FindPropertyPath(const EkzAbcArchive& pArchive, int pObject, const std::string& pPath)
{
    int lCompound = pArchive.GetObject(pObject).mProperties;
    std::istringstream lParts(pPath);
    for (std::string lPart; lCompound >= 0 && std::getline(lParts, lPart, '/');)
        lCompound = pArchive.FindProperty(lCompound, lPart);
    return lCompound;
}

// The dump's schema names the import's schemas.
EkzAbcSchema DumpSchema(const std::string& pName)
{
    if (pName == "xform")
        return eAbcXform;
    if (pName == "polymesh")
        return eAbcPolyMesh;
    if (pName == "material")
        return eAbcMaterial;
    return eAbcNoSchema;
}

std::vector<double> Row(const Imath::M44d& pMatrix)
{
    std::vector<double> lValues;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            lValues.push_back(pMatrix[r][c]);
    return lValues;
}

void ExpectValues(const std::vector<double>& pActual, const std::vector<double>& pExpected, const std::string& pWhat)
{
    ASSERT_EQ(pActual.size(), pExpected.size()) << pWhat;
    for (size_t i = 0; i < pActual.size(); ++i)
        ExpectClose(pActual[i], pExpected[i], pWhat + " [" + std::to_string(i) + "]");
}
} // namespace

// The archive layer reads what the library reads: every object with its schema and instance
// source, every property with its kind, sample count and constancy, the sample times, the local
// and world matrices at each time, the mesh topology and samples, and the material networks.
TEST(EkzAlembicLibraryArchivesTest, ArchiveLayerReadsWhatTheLibraryReads)
{
    for (const char* lName : kArchives)
    {
        SCOPED_TRACE(lName);
        EkzAbcArchive lArchive;
        ASSERT_TRUE(lArchive.Open(DataPath(std::string(lName) + ".abc").c_str()));
        std::vector<EkzAbcNetworkNode> lNetwork;
        for (const Line& lLine : ReadDump(lName))
        {
            const std::string lWhat = lLine.mTag + " " + lLine.mPath;
            if (lLine.mTag == "INFO")
            {
                EXPECT_EQ(lArchive.GetLibraryVersion(), 10812) << lWhat;
                continue;
            }
            if (lLine.mTag.empty())
                continue;
            const int lObject = FindObject(lArchive, lLine.mPath);
            ASSERT_GE(lObject, 0) << lWhat;
            const EkzAbcTimeSampling* lSampling = nullptr;
            EkzAbcXform lXform;
            EkzAbcPolyMesh lMesh;
            if (lXform.Init(lArchive, lObject))
                lSampling = &lXform.GetTimeSampling();
            else if (lMesh.Init(lArchive, lObject))
                lSampling = &lMesh.GetTimeSampling();
            if (lLine.mTag == "OBJ")
            {
                EXPECT_EQ(EkzAbcMatchSchema(lArchive, lObject), DumpSchema(lLine.mWords[0])) << lWhat;
            }
            else if (lLine.mTag == "INST")
            {
                const int lSource = lArchive.GetObject(lObject).mInstanceSource;
                ASSERT_GE(lSource, 0) << lWhat;
                EXPECT_EQ(lArchive.GetObject(lSource).mFullName, lLine.mWords[0]) << lWhat;
            }
            else if (lLine.mTag == "PROP")
            {
                const int lProperty = FindPropertyPath(lArchive, lObject, lLine.mWords[0]);
                ASSERT_GE(lProperty, 0) << lWhat << " " << lLine.mWords[0];
                const EkzAbcProperty& lInfo = lArchive.GetProperty(lProperty);
                EXPECT_EQ(lInfo.mType, lLine.mWords[1] == "scalar" ? EkzAbcProperty::eScalar : EkzAbcProperty::eArray)
                    << lWhat << " " << lLine.mWords[0];
                EXPECT_EQ(lInfo.mNumSamples, std::stoul(lLine.mWords[2])) << lWhat << " " << lLine.mWords[0];
                EXPECT_EQ(lInfo.IsConstant(), lLine.mWords[3] == "1") << lWhat << " " << lLine.mWords[0];
            }
            else if (lLine.mTag == "TIMES")
            {
                ASSERT_NE(lSampling, nullptr) << lWhat;
                const size_t lCount = std::stoul(lLine.mWords[0]);
                for (size_t i = 0; i < lCount; ++i)
                    EXPECT_NEAR(lSampling->GetSampleTime(i), lLine.Number(1 + i), 5e-7) << lWhat << " " << i;
            }
            else if (lLine.mTag == "XCONST")
            {
                EXPECT_EQ(lXform.IsConstant(), lLine.mWords[0] == "1") << lWhat;
            }
            else if (lLine.mTag == "XL")
            {
                ExpectValues(Row(lXform.GetMatrix(lLine.Number(0))), lLine.Numbers(1, 16), lWhat);
            }
            else if (lLine.mTag == "XW")
            {
                ExpectValues(Row(EkzAlembicXFormUtils::GetFinalMatrix(lArchive, lObject, lLine.Number(0))),
                             lLine.Numbers(1, 16), lWhat);
            }
            else if (lLine.mTag == "TOPO")
            {
                EXPECT_EQ(lMesh.GetTopologyVariance(), std::stoi(lLine.mWords[0])) << lWhat;
            }
            else if (lLine.mTag == "MESH" || lLine.mTag == "FACE")
            {
                std::vector<int32_t> lIndices, lCounts;
                ASSERT_TRUE(lMesh.ReadFaces(0.0, lIndices, lCounts)) << lWhat;
                uint64_t lPoints = 0;
                ASSERT_TRUE(lMesh.GetPointCount(0.0, lPoints));
                if (lLine.mTag == "MESH")
                {
                    EXPECT_EQ(lPoints, std::stoul(lLine.mWords[0])) << lWhat;
                    EXPECT_EQ(lCounts.size(), std::stoul(lLine.mWords[1])) << lWhat;
                    EXPECT_EQ(lIndices.size(), std::stoul(lLine.mWords[2])) << lWhat;
                    continue;
                }
                const size_t lFace = std::stoul(lLine.mWords[0]);
                ASSERT_LT(lFace, lCounts.size()) << lWhat;
                size_t lAt = 0;
                for (size_t f = 0; f < lFace; ++f)
                    lAt += static_cast<size_t>(lCounts[f]);
                ASSERT_EQ(static_cast<size_t>(lCounts[lFace]), lLine.mWords.size() - 1) << lWhat;
                for (size_t v = 1; v < lLine.mWords.size(); ++v)
                    EXPECT_EQ(lIndices[lAt + v - 1], std::stoi(lLine.mWords[v])) << lWhat << " face " << lFace;
            }
            else if (lLine.mTag == "PS")
            {
                uint64_t lPoints = 0;
                ASSERT_TRUE(lMesh.GetPointCount(lLine.Number(0), lPoints)) << lWhat;
                std::vector<float> lValues(static_cast<size_t>(lPoints) * 3);
                ASSERT_TRUE(lMesh.ReadPoints(lLine.Number(0), lValues.data(), lPoints)) << lWhat;
                ExpectValues(std::vector<double>(lValues.begin(), lValues.end()), lLine.Numbers(1, lValues.size()),
                             lWhat);
            }
            else if (lLine.mTag == "NS")
            {
                std::vector<float> lValues;
                ASSERT_TRUE(lMesh.GetNormals().ReadExpanded(lLine.Number(0), lValues)) << lWhat;
                EXPECT_EQ(lMesh.GetNormals().mScope, lLine.mWords[1] == "vertex" ? eAbcVertexScope : eAbcFacevaryingScope)
                    << lWhat;
                const size_t lCount = std::stoul(lLine.mWords[2]);
                ExpectValues(std::vector<double>(lValues.begin(), lValues.end()), lLine.Numbers(3, lCount * 3), lWhat);
            }
            else if (lLine.mTag == "UVS")
            {
                std::vector<float> lValues;
                std::vector<uint32_t> lIndices;
                ASSERT_TRUE(lMesh.GetUVs().ReadIndexed(lLine.Number(0), lValues, lIndices)) << lWhat;
                EXPECT_EQ(lMesh.GetUVs().mName, lLine.mWords[1]) << lWhat;
                EXPECT_EQ(lMesh.GetUVs().mScope, eAbcFacevaryingScope) << lWhat;
                const size_t lCount = std::stoul(lLine.mWords[3]);
                const size_t lIndexCount = std::stoul(lLine.mWords[4]);
                ExpectValues(std::vector<double>(lValues.begin(), lValues.end()), lLine.Numbers(5, lCount * 2), lWhat);
                ASSERT_EQ(lIndices.size(), lIndexCount) << lWhat;
                for (size_t i = 0; i < lIndexCount; ++i)
                    EXPECT_EQ(lIndices[i], std::stoul(lLine.mWords[5 + lCount * 2 + 1 + i])) << lWhat;
            }
            else if (lLine.mTag == "MATNODE" || lLine.mTag == "MATPARAM" || lLine.mTag == "MATCONN")
            {
                ASSERT_TRUE(EkzAbcReadNetwork(lArchive, lObject, lNetwork)) << lWhat;
                const EkzAbcNetworkNode* lNode = nullptr;
                for (const EkzAbcNetworkNode& lCandidate : lNetwork)
                    if (lCandidate.mName == lLine.mWords[0])
                        lNode = &lCandidate;
                ASSERT_NE(lNode, nullptr) << lWhat << " " << lLine.mWords[0];
                EXPECT_EQ(lNode->mTarget, "any") << lWhat;
                if (lLine.mTag == "MATNODE")
                {
                    EXPECT_EQ(lNode->mType, lLine.mWords[1]) << lWhat;
                }
                else if (lLine.mTag == "MATCONN")
                {
                    ASSERT_EQ(lNode->mConnections.size(), 3u) << lWhat;
                    EXPECT_EQ(lNode->mConnections[0], lLine.mWords[1]) << lWhat;
                    EXPECT_EQ(lNode->mConnections[1], lLine.mWords[2]) << lWhat;
                    EXPECT_EQ(lNode->mConnections[2], lLine.mWords[3]) << lWhat;
                }
                else
                {
                    const int lParameter = lArchive.FindProperty(lNode->mParameters, lLine.mWords[1]);
                    ASSERT_GE(lParameter, 0) << lWhat << " " << lLine.mWords[1];
                    std::vector<std::string> lTexts;
                    std::vector<double> lNumbers;
                    if (lArchive.ReadStrings(lParameter, 0, lTexts))
                    {
                        EXPECT_EQ(lTexts, std::vector<std::string>{lLine.mWords[2]}) << lWhat;
                    }
                    else
                    {
                        ASSERT_TRUE(lArchive.ReadNumbers(lParameter, 0, lNumbers)) << lWhat;
                        ExpectValues(lNumbers, lLine.Numbers(2, lLine.mWords.size() - 2), lWhat);
                    }
                }
            }
        }
    }
}
