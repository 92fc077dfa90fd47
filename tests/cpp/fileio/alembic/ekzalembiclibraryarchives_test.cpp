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

#include "../../../support/ekzalembictestwriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#ifndef EKZ_TEST_DATA_DIR
#error "EKZ_TEST_DATA_DIR names the folder of the test data"
#endif

namespace
{
// Replays text dumps line by line against two readings of the same archive: the archive layer's
// own and the scene the reader builds from it. A dump line splits into a tag, a path and words;
// the tag picks the check and fixes what the word positions mean. Some scene tests keep what
// earlier lines said (times, matrices, faces, texture names) to judge later ones, so they depend
// on the order of lines in the dump. The fixture gives its tests a manager of their own and an
// import helper, and small comparison helpers share one tolerance. The last test goes the other
// way: it writes an archive with the test writer and compares its property tree with the
// library's.
const char* const kArchives[] = {"rig_xforms", "skin_anim", "looks", "proto_instance", "decompose"};

// The name carries its own ending: callers pass ".abc" for an archive, and ReadDump adds
// ".lib.txt" for the dump beside it.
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
    // A line with too few words makes at() throw, and a word that does not start with a number
    // makes stod throw, so a malformed dump stops the test instead of comparing a made-up value.
    double Number(size_t pIndex) const { return std::stod(mWords.at(pIndex)); }
    // Positions count from the first word after the path. On an XL line, word 0 is the time and
    // Numbers(1, 16) takes the matrix behind it.
    std::vector<double> Numbers(size_t pFrom, size_t pCount) const
    {
        std::vector<double> lValues;
        for (size_t i = 0; i < pCount; ++i)
            lValues.push_back(Number(pFrom + i));
        return lValues;
    }
};

// Lines keep the order of the file, which the scene tests rely on. A file that cannot be opened
// yields an empty list.
std::vector<Line> ReadDump(const std::string& pName)
{
    std::vector<Line> lLines;
    std::ifstream lFile(DataPath(pName + ".lib.txt"));
    std::string lText;
    while (std::getline(lFile, lText))
    {
        std::istringstream lWords(lText);
        Line lLine;
        // On a blank line both extractions fail and leave empty strings; the line is still added,
        // and readers of the list pass over its empty tag.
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
    // The tolerance grows with the expected value, and the added 1 keeps it above zero near zero:
    // expecting 0 allows 1e-7, expecting 1000 allows about 1e-4, well above the rounding of nine
    // printed digits.
    EXPECT_NEAR(pActual, pExpected, 1e-7 * (1.0 + std::fabs(pExpected))) << pWhat;
}

// Compares full paths one by one and returns the index that GetObject takes, or -1 when no object
// has the path.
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
    // Each part is looked up inside the compound found for the part before it, so "a/b" takes two
    // lookups. The loop stops at the first negative index, which is then the result; an empty path
    // gives the object's top compound.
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
    // For any other schema name in the dump, the OBJ check requires that the import matches no
    // schema either.
    return eAbcNoSchema;
}

// Element [r][c] lands at r * 4 + c, the order in which the dump prints a matrix. With Imath's row
// vectors the translation sits at 12 to 14, and Upper3x3 relies on this layout.
std::vector<double> Row(const Imath::M44d& pMatrix)
{
    std::vector<double> lValues;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            lValues.push_back(pMatrix[r][c]);
    return lValues;
}

// Sizes are compared first because the loop indexes both lists by the length of the actual one. A
// size mismatch returns from this helper only; the calling test carries on with its next check.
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
        // An archive that does not open ends the whole test, so the archives listed after it are
        // not compared in that run.
        ASSERT_TRUE(lArchive.Open(DataPath(std::string(lName) + ".abc").c_str()));
        std::vector<EkzAbcNetworkNode> lNetwork;
        for (const Line& lLine : ReadDump(lName))
        {
            const std::string lWhat = lLine.mTag + " " + lLine.mPath;
            // Answered before the object lookup, because the second word of this line is not used
            // as an object path.
            if (lLine.mTag == "INFO")
            {
                EXPECT_EQ(lArchive.GetLibraryVersion(), 10812) << lWhat;
                continue;
            }
            // A blank line has no path, and the lookup below would end the test on it.
            if (lLine.mTag.empty())
                continue;
            const int lObject = FindObject(lArchive, lLine.mPath);
            ASSERT_GE(lObject, 0) << lWhat;
            // Stays null when the object is neither a transform nor a mesh. Both schema readers
            // are made anew for each line, and the mesh is tried only after the transform has
            // declined, so the branches below use the one that fits the line's object and nothing
            // carries over from the line before.
            const EkzAbcTimeSampling* lSampling = nullptr;
            EkzAbcXform lXform;
            EkzAbcPolyMesh lMesh;
            if (lXform.Init(lArchive, lObject))
                lSampling = &lXform.GetTimeSampling();
            else if (lMesh.Init(lArchive, lObject))
                lSampling = &lMesh.GetTimeSampling();
            // Tags without a branch here, such as XD and MATASSIGN, are passed over, though the
            // object they name must exist. The scene tests read those two.
            if (lLine.mTag == "OBJ")
            {
                EXPECT_EQ(EkzAbcMatchSchema(lArchive, lObject), DumpSchema(lLine.mWords[0])) << lWhat;
            }
            else if (lLine.mTag == "INST")
            {
                // An index into the same archive's objects; the dump names the source by path, so
                // the index is turned back into a full name before comparing.
                const int lSource = lArchive.GetObject(lObject).mInstanceSource;
                ASSERT_GE(lSource, 0) << lWhat;
                EXPECT_EQ(lArchive.GetObject(lSource).mFullName, lLine.mWords[0]) << lWhat;
            }
            else if (lLine.mTag == "PROP")
            {
                const int lProperty = FindPropertyPath(lArchive, lObject, lLine.mWords[0]);
                ASSERT_GE(lProperty, 0) << lWhat << " " << lLine.mWords[0];
                const EkzAbcProperty& lInfo = lArchive.GetProperty(lProperty);
                // The words are the property's path, its kind, its sample count and 1 or 0 for
                // constancy. Any kind other than "scalar" is expected to be an array.
                EXPECT_EQ(lInfo.mType, lLine.mWords[1] == "scalar" ? EkzAbcProperty::eScalar : EkzAbcProperty::eArray)
                    << lWhat << " " << lLine.mWords[0];
                EXPECT_EQ(lInfo.mNumSamples, std::stoul(lLine.mWords[2])) << lWhat << " " << lLine.mWords[0];
                EXPECT_EQ(lInfo.IsConstant(), lLine.mWords[3] == "1") << lWhat << " " << lLine.mWords[0];
            }
            else if (lLine.mTag == "TIMES")
            {
                ASSERT_NE(lSampling, nullptr) << lWhat;
                // The first word is the number of times and the times follow it, so time i is word
                // 1 + i. The tolerance here is absolute, unlike that of ExpectClose.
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
                // The dump holds the variance as a plain number, so the values of the import's
                // enumeration must keep the library's numbering.
                EXPECT_EQ(lMesh.GetTopologyVariance(), std::stoi(lLine.mWords[0])) << lWhat;
            }
            else if (lLine.mTag == "MESH" || lLine.mTag == "FACE")
            {
                // MESH and FACE lines both describe the faces at time 0. The MESH line carries
                // only the three totals and leaves through the continue; a FACE line goes on to
                // one face's indices.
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
                // Face indices lie end to end, so a face starts at the sum of the counts before
                // it: with counts 4, 3 and 4, face 2 starts at index 7.
                size_t lAt = 0;
                for (size_t f = 0; f < lFace; ++f)
                    lAt += static_cast<size_t>(lCounts[f]);
                // Word 0 is the face's number, so a face of n corners has n + 1 words and corner v
                // - 1 is word v.
                ASSERT_EQ(static_cast<size_t>(lCounts[lFace]), lLine.mWords.size() - 1) << lWhat;
                for (size_t v = 1; v < lLine.mWords.size(); ++v)
                    EXPECT_EQ(lIndices[lAt + v - 1], std::stoi(lLine.mWords[v])) << lWhat << " face " << lFace;
            }
            else if (lLine.mTag == "PS")
            {
                // The point count is read first because the caller supplies the buffer, three
                // floats a point, and passes the count along with it.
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
                // Words are the time, the scope, the number of normals and then three numbers a
                // normal. Any scope other than "vertex" is expected to be face-varying.
                EXPECT_EQ(lMesh.GetNormals().mScope, lLine.mWords[1] == "vertex" ? eAbcVertexScope : eAbcFacevaryingScope)
                    << lWhat;
                const size_t lCount = std::stoul(lLine.mWords[2]);
                ExpectValues(std::vector<double>(lValues.begin(), lValues.end()), lLine.Numbers(3, lCount * 3), lWhat);
            }
            else if (lLine.mTag == "UVS")
            {
                std::vector<float> lValues;
                std::vector<uint32_t> lIndices;
                // The value count is in word 3, the index count in word 4, and the values start at
                // word 5, two a UV. One separating word follows them, then the indices: with 4 UVs
                // and 6 indices the values fill words 5 to 12, word 13 is skipped and the indices
                // are words 14 to 19.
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
                // Read again for each material line, since the next line may belong to another
                // material. The node pointer taken below points into this list and is not used
                // beyond the current line.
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
                    // The list is flat, so three entries stand for one connection. The first two
                    // are the connected input and the node it comes from, the same order as words
                    // 1 and 2.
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
                    // Whether the strings can be read decides the parameter's kind; numbers are
                    // tried only when that fails. A text is compared with a single word, because
                    // the dump is split at blanks.
                    if (lArchive.ReadStrings(lParameter, 0, lTexts))
                    {
                        EXPECT_EQ(lTexts, std::vector<std::string>{lLine.mWords[2]}) << lWhat;
                    }
                    else
                    {
                        ASSERT_TRUE(lArchive.ReadNumbers(lParameter, 0, lNumbers)) << lWhat;
                        // The words after the node and parameter names are all values, so a colour
                        // brings three numbers and a plain factor one; the size check in
                        // ExpectValues holds the parameter to that extent.
                        ExpectValues(lNumbers, lLine.Numbers(2, lLine.mWords.size() - 2), lWhat);
                    }
                }
            }
        }
    }
}

namespace
{
// Gives the scene tests a fresh manager for each test. Import makes the scenes with it, and the
// tests never destroy a scene themselves; the manager is destroyed after the test body.
class EkzAlembicLibraryImportTest : public ::testing::Test
{
protected:
    void SetUp() override { mManager = EkzManager::Create(); }
    void TearDown() override { mManager->Destroy(); }

    // Uses EXPECT because the ASSERT macros return without a value and do not compile in a
    // function that returns one. A failed read is therefore reported and the scene is handed back
    // all the same. The reader is gone by then, so the tests look at the scene after its reader
    // has been destroyed.
    EkzScene* Import(const std::string& pName)
    {
        EkzScene* lScene = EkzScene::Create(mManager, pName.c_str());
        EkzAlembicReader lReader(*mManager, 5);
        EXPECT_TRUE(lReader.FileOpen(DataPath(pName + ".abc").c_str()));
        EXPECT_TRUE(lReader.Read(lScene));
        return lScene;
    }

    EkzManager* mManager = nullptr;
};

// The node at an object path: one node per transform and mesh, named after its object.
EkzNode* FindNode(EkzScene* pScene, const std::string& pPath)
{
    // Walks down from the root one name at a time and gives null as soon as a name is not found.
    // The leading slash is cut off, since it would otherwise yield an empty first name.
    EkzNode* lNode = pScene->GetRootNode();
    std::istringstream lParts(pPath.substr(1));
    for (std::string lPart; lNode && std::getline(lParts, lPart, '/');)
    {
        EkzNode* lChild = nullptr;
        // The search does not stop at a match, so among children of equal name the last one is
        // taken.
        for (int i = 0; i < lNode->GetChildCount(); ++i)
            if (lPart == lNode->GetChild(i)->GetName())
                lChild = lNode->GetChild(i);
        lNode = lChild;
    }
    return lNode;
}

std::vector<double> Triple(const EkzDouble3& pValue)
{
    return {pValue[0], pValue[1], pValue[2]};
}

// The rotation and scale rebuild the matrix (row vectors, rotation X, then Y, then Z).
std::vector<double> Rebuilt(const std::vector<double>& pRotation, const std::vector<double>& pScale)
{
    Imath::M44d lRotation;
    // Imath takes radians, the dump and the node properties hold degrees.
    lRotation.setEulerAngles(Imath::V3d(pRotation[0], pRotation[1], pRotation[2]) * (M_PI / 180.0));
    std::vector<double> lValues;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            lValues.push_back(pScale[static_cast<size_t>(r)] * lRotation[r][c]);
    // Scaling row r by component r applies the scale before the rotation, as row vectors need.
    // Without a rotation, scale (2, 1, 1) gives the rows 2 0 0, 0 1 0 and 0 0 1.
    return lValues;
}

// Leaves out the last column and the translation row, so the nine values line up with those from
// Rebuilt.
std::vector<double> Upper3x3(const std::vector<double>& pMatrix)
{
    return {pMatrix[0], pMatrix[1], pMatrix[2], pMatrix[4], pMatrix[5], pMatrix[6], pMatrix[8], pMatrix[9], pMatrix[10]};
}
} // namespace

// Every transform and mesh object becomes a node at its path, other objects none; each node's
// local values are the sample's translation, rotation and scale at time 0 and, where the
// transform is animated, its curves give the sample's values at every key time.
TEST_F(EkzAlembicLibraryImportTest, NodesAndLocalTransformsFollowTheDump)
{
    for (const char* lName : kArchives)
    {
        SCOPED_TRACE(lName);
        EkzScene* lScene = Import(lName);
        // Exactly one animation stack is expected for every archive in the list, including those
        // without moving transforms; the curves are looked up on its first layer.
        ASSERT_EQ(lScene->GetMemberCount<EkzAnimStack>(), 1);
        EkzAnimLayer* lLayer = lScene->GetMember<EkzAnimStack>(0)->GetMember<EkzAnimLayer>(0);
        ASSERT_NE(lLayer, nullptr);
        int lNodes = 0;
        // Filled from the TIMES and XL lines. An XD line reads both, so the dump must give an
        // object's times and matrices before its decomposed values.
        std::map<std::string, std::vector<double>> lTimes;
        std::map<std::string, std::vector<double>> lLocal;
        for (const Line& lLine : ReadDump(lName))
        {
            const std::string lWhat = lLine.mTag + " " + lLine.mPath;
            if (lLine.mTag == "OBJ")
            {
                const bool lHasNode = lLine.mWords[0] == "xform" || lLine.mWords[0] == "polymesh";
                lNodes += lHasNode ? 1 : 0;
                // Holds in both directions: a transform or mesh must have a node at its path, and
                // an object of another schema, such as a material, must not.
                EXPECT_EQ(FindNode(lScene, lLine.mPath) != nullptr, lHasNode) << lWhat;
            }
            else if (lLine.mTag == "TIMES")
                lTimes[lLine.mPath] = lLine.Numbers(1, std::stoul(lLine.mWords[0]));
            else if (lLine.mTag == "XL")
                lLocal[lLine.mPath + " " + lLine.mWords[0]] = lLine.Numbers(1, 16);
            else if (lLine.mTag == "XD")
            {
                // The words are the time, then three numbers each for translation, rotation in
                // degrees and scale.
                EkzNode* lNode = FindNode(lScene, lLine.mPath);
                ASSERT_NE(lNode, nullptr) << lWhat;
                const double lSeconds = lLine.Number(0);
                const std::vector<double> lT = lLine.Numbers(1, 3);
                const std::vector<double> lR = lLine.Numbers(4, 3);
                const std::vector<double> lS = lLine.Numbers(7, 3);
                // The key is the time as printed, not as a number, so XD and XL must write the
                // same time with the same digits to meet here.
                const std::vector<double>& lMatrix = lLocal[lLine.mPath + " " + lLine.mWords[0]];
                // Mended: a mirror whose reported rotation and scale rebuild another matrix (the
                // scale (-1, 1, 1) reported as no rotation and scale (-1, -1, -1)) keeps a
                // rotation that, with the same scale, rebuilds the sample's own matrix.
                const std::vector<double> lLibraryRebuilt = Rebuilt(lR, lS);
                // Tells whether the dump's rotation can be compared directly. In the mirror above,
                // the reported pair rebuilds the diagonal (-1, -1, -1) where the sample has (-1,
                // 1, 1); entries 4 and 8 differ by 2, so the flag falls.
                bool lRebuilds = true;
                for (size_t i = 0; i < 9; ++i)
                    lRebuilds = lRebuilds && std::fabs(lLibraryRebuilt[i] - Upper3x3(lMatrix)[i]) < 1e-6;
                // Limits the exception for shears to the decompose archive and to paths that
                // contain "shear"; any other sample that does not rebuild is held to its matrix
                // below.
                const bool lSheared = std::string(lName) == "decompose" && lLine.mPath.find("shear") != std::string::npos;
                // The node takes the values at time 0: the sample nearest to it.
                if (lSeconds == lTimes[lLine.mPath].front())
                {
                    ExpectValues(Triple(lNode->LclTranslation.Get()), lT, lWhat + " translation");
                    ExpectValues(Triple(lNode->LclScaling.Get()), lS, lWhat + " scaling");
                    // A shear cannot be rebuilt by rotation and scale: the node takes the
                    // sample's own values all the same.
                    if (lRebuilds || lSheared)
                    {
                        ExpectValues(Triple(lNode->LclRotation.Get()), lR, lWhat + " rotation");
                    }
                    else
                        ExpectValues(Rebuilt(Triple(lNode->LclRotation.Get()), Triple(lNode->LclScaling.Get())),
                                     Upper3x3(lMatrix), lWhat + " mended rotation");
                }
                // Keys fall at the sampling's time per cycle from the start of the archive's
                // range (here 0): a cyclic sampling's inner samples (0.5 s, 1.5 s of each 2 s
                // cycle) get no key of their own, and between keys the curve interpolates.
                const double lStep = lTimes[lLine.mPath].size() > 1 && lLine.mPath == "/rig/upper/lower" ? 2.0 : 1.0 / 30.0;
                // The sample's time in key steps; a whole number means that a key falls on it.
                // With a step of 2 s, the sample at 0.5 s gives 0.25 and is skipped, while the one
                // at 2 s gives 1 and is compared. The small margin absorbs the rounding of times
                // such as 1/30 s in the dump.
                const double lKeys = lSeconds / lStep;
                if (std::fabs(lKeys - std::round(lKeys)) > 1e-6)
                    continue;
                EkzTime lTime;
                lTime.SetSecondDouble(lSeconds);
                EkzPropertyT<EkzDouble3>* const lProperties[3] = {&lNode->LclTranslation, &lNode->LclRotation,
                                                                   &lNode->LclScaling};
                // Same order as the properties above, so index p picks a property and its expected
                // triple together.
                const std::vector<double>* const lExpected[3] = {&lT, &lR, &lS};
                static const char* const kChannels[3] = {"X", "Y", "Z"};
                for (int p = 0; p < 3; ++p)
                    for (int c = 0; c < 3; ++c)
                    {
                        // A component without a curve is passed over here; which properties of the
                        // rig must be keyed is settled in OnlyAnimatedTransformsAreKeyed.
                        EkzAnimCurve* lCurve = lProperties[p]->GetCurve(lLayer, kChannels[c]);
                        if (!lCurve)
                            continue;
                        EXPECT_NEAR(lCurve->Evaluate(lTime), (*lExpected[p])[static_cast<size_t>(c)], 1e-4)
                            << lWhat << " curve " << p << kChannels[c];
                    }
            }
        }
        // Counts the nodes at all depths, so a node that no transform or mesh line stands for is
        // caught as well.
        EXPECT_EQ(lScene->GetRootNode()->GetChildCount(true), lNodes);
    }
}

// Animated transforms get curves, static ones (however many equal samples) none; the stack
// spans the archive: from 0 to the end of /rig/upper/lower/tip's chain, 6 samples of /rig's
// identity sampling.
TEST_F(EkzAlembicLibraryImportTest, OnlyAnimatedTransformsAreKeyed)
{
    EkzScene* lScene = Import("rig_xforms");
    EkzAnimStack* lStack = lScene->GetMember<EkzAnimStack>(0);
    EXPECT_EQ(lStack->GetLocalTimeSpan().GetStart().Get(), 0);
    EXPECT_EQ(lStack->GetLocalTimeSpan().GetStop().Get(), 6 * 141120000LL);
    EkzAnimLayer* lLayer = lStack->GetMember<EkzAnimLayer>(0);
    const struct
    {
        // One flag a property and not an axis: a curve node on the layer counts as keyed,
        // whichever of X, Y and Z it moves.
        const char* mPath;
        bool mTranslation, mRotation, mScaling;
    } kCases[] = {{"/rig", false, false, false},       {"/rig/upper", true, true, false},
                  {"/rig/upper/lower", false, false, true}, {"/rig/upper/lower/tip", false, false, false},
                  {"/rig/still", false, false, false}, {"/slide", true, false, false}};
    for (const auto& lCase : kCases)
    {
        EkzNode* lNode = FindNode(lScene, lCase.mPath);
        ASSERT_NE(lNode, nullptr) << lCase.mPath;
        EXPECT_EQ(lNode->LclTranslation.GetCurveNode(lLayer) != nullptr, lCase.mTranslation) << lCase.mPath;
        EXPECT_EQ(lNode->LclRotation.GetCurveNode(lLayer) != nullptr, lCase.mRotation) << lCase.mPath;
        EXPECT_EQ(lNode->LclScaling.GetCurveNode(lLayer) != nullptr, lCase.mScaling) << lCase.mPath;
    }
    // Moving transforms are carried by curves alone and must not create a cache;
    // AnimatedMeshFollowsTheDumpThroughTheVertexCache covers the case that does.
    EXPECT_EQ(lScene->GetMemberCount<EkzCache>(), 0);
}

// The mesh: its points, faces (each reversed: the scene winds polygons the other way), per-point
// normals by control point and face-varying indexed UVs by polygon vertex, their indices
// following the reversed faces; then points and normals at every sample time through the
// vertex cache.
TEST_F(EkzAlembicLibraryImportTest, AnimatedMeshFollowsTheDumpThroughTheVertexCache)
{
    EkzScene* lScene = Import("skin_anim");
    EkzNode* lNode = FindNode(lScene, "/body/skin");
    ASSERT_NE(lNode, nullptr);
    EkzMesh* lMesh = lNode->GetMesh();
    ASSERT_NE(lMesh, nullptr);
    // Keeps the faces with their corners in the dump's order. The UV check needs their sizes, so
    // the FACE lines must come before the first UVS line.
    std::vector<std::vector<int>> lFaces;
    // Marks the lines of the first sample time, the only ones the mesh itself is compared with. It
    // is cleared at the end of the first UVS line, so the dump must give the first points and
    // normals before that line and before those of later times.
    bool lFirstSample = true;
    EkzCache* lCache = nullptr;
    // The last deformer's cache is kept and serves all reads below, so the deformers' channels are
    // expected in one cache, which must be open before Read is called.
    for (int i = 0; i < lMesh->GetDeformerCount(); ++i)
        lCache = static_cast<EkzVertexCacheDeformer*>(lMesh->GetDeformer(i))->GetCache();
    ASSERT_NE(lCache, nullptr);
    ASSERT_TRUE(lCache->OpenFileForRead());
    std::map<std::string, int> lTypes;
    for (int i = 0; i < lMesh->GetDeformerCount(); ++i)
    {
        EkzVertexCacheDeformer* lDeformer = static_cast<EkzVertexCacheDeformer*>(lMesh->GetDeformer(i));
        // Collected by channel name and compared as a whole map, so an absent channel, an extra
        // one or one of another type fails alike.
        lTypes[lDeformer->Channel.Get().Buffer()] = lDeformer->Type.Get();
    }
    // One deformer per changing property but the bounds: the library names the UV values
    // "uv/.vals", which the channel rule makes a user-defined channel (only a property named "U"
    // serves UVs), so the UVs at later times are read below through the geometry converter's UV
    // reader instead.
    const std::map<std::string, int> kTypes = {{"/body/skin[P]", EkzVertexCacheDeformer::ePositions},
                                               {"/body/skin[.vals]", EkzVertexCacheDeformer::eUserDefined},
                                               {"/body/skin[N]", EkzVertexCacheDeformer::eNormals}};
    EXPECT_EQ(lTypes, kTypes);
    // A second reading of the same file beside the scene, used to fetch the UVs at later times.
    EkzAbcArchive lArchive;
    ASSERT_TRUE(lArchive.Open(DataPath("skin_anim.abc").c_str()));
    const int lObject = FindObject(lArchive, "/body/skin");
    EkzAlembicGeometryUtils lGeometry;
    for (const Line& lLine : ReadDump("skin_anim"))
    {
        const std::string lWhat = lLine.mTag + " " + lLine.mPath;
        if (lLine.mPath != "/body/skin")
            continue;
        if (lLine.mTag == "MESH")
        {
            EXPECT_EQ(lMesh->GetControlPointsCount(), std::stoi(lLine.mWords[0]));
            EXPECT_EQ(lMesh->GetPolygonCount(), std::stoi(lLine.mWords[1]));
            EXPECT_EQ(lMesh->GetPolygonVertexCount(), std::stoi(lLine.mWords[2]));
        }
        else if (lLine.mTag == "FACE")
        {
            const int lFace = std::stoi(lLine.mWords[0]);
            ASSERT_EQ(lMesh->GetPolygonSize(lFace), static_cast<int>(lLine.mWords.size() - 1)) << lWhat;
            std::vector<int> lStored;
            for (size_t v = 1; v < lLine.mWords.size(); ++v)
                lStored.push_back(std::stoi(lLine.mWords[v]));
            // Stored unreversed, although the comparison below reverses; the UV check does its own
            // reversing.
            lFaces.push_back(lStored);
            // A face stored as 0 1 2 3 must come out as 3 2 1 0: corner 0 takes the last stored
            // index.
            for (int v = 0; v < lMesh->GetPolygonSize(lFace); ++v)
                EXPECT_EQ(lMesh->GetPolygonVertex(lFace, v), lStored[lStored.size() - 1 - static_cast<size_t>(v)])
                    << lWhat << " corner " << v;
        }
        else if (lLine.mTag == "PS" || lLine.mTag == "NS")
        {
            const bool lPoints = lLine.mTag == "PS";
            // Point values follow the time directly and run to the end of the line. Normals have
            // the scope and the count in between, so they start at word 3 and are measured by the
            // count.
            const std::vector<double> lExpected =
                lLine.Numbers(lPoints ? 1 : 3, lPoints ? lLine.mWords.size() - 1 : std::stoul(lLine.mWords[2]) * 3);
            if (lFirstSample && lPoints)
                for (int i = 0; i < lMesh->GetControlPointsCount(); ++i)
                    for (int c = 0; c < 3; ++c)
                        ExpectClose(lMesh->GetControlPointAt(i)[c], lExpected[static_cast<size_t>(i * 3 + c)], lWhat);
            if (lFirstSample && !lPoints)
            {
                EkzLayerElementNormal* lNormals = lMesh->GetElementNormal(0);
                ASSERT_NE(lNormals, nullptr);
                EXPECT_EQ(lNormals->GetMappingMode(), EkzLayerElement::eByControlPoint);
                EXPECT_EQ(lNormals->GetReferenceMode(), EkzLayerElement::eDirect);
                ASSERT_EQ(lNormals->GetDirectArray().GetCount() * 3, static_cast<int>(lExpected.size()));
                for (int i = 0; i < lNormals->GetDirectArray().GetCount(); ++i)
                    for (int c = 0; c < 3; ++c)
                        ExpectClose(lNormals->GetDirectArray().GetAt(i)[c], lExpected[static_cast<size_t>(i * 3 + c)],
                                    lWhat);
            }
            const int lChannel = lCache->GetChannelIndex(lPoints ? "/body/skin[P]" : "/body/skin[N]");
            ASSERT_GE(lChannel, 0) << lWhat;
            EkzTime lTime;
            lTime.SetSecondDouble(lLine.Number(0));
            float* lValues = nullptr;
            unsigned int lLength = 0;
            // The cache hands back a pointer and a length in floats, three a point. The values are
            // copied into a vector at once, before another Read can take place.
            ASSERT_TRUE(lCache->Read(&lValues, lLength, lTime, static_cast<unsigned int>(lChannel))) << lWhat;
            ExpectValues(std::vector<double>(lValues, lValues + lLength), lExpected, lWhat + " through the cache");
        }
        else if (lLine.mTag == "UVS")
        {
            const size_t lCount = std::stoul(lLine.mWords[3]);
            const size_t lIndexCount = std::stoul(lLine.mWords[4]);
            const std::vector<double> lValues = lLine.Numbers(5, lCount * 2);
            if (lFirstSample)
            {
                EkzLayerElementUV* lUVs = lMesh->GetElementUV(0);
                ASSERT_NE(lUVs, nullptr);
                EXPECT_STREQ(lUVs->GetName(), lLine.mWords[1].c_str());
                EXPECT_EQ(lUVs->GetMappingMode(), EkzLayerElement::eByPolygonVertex);
                EXPECT_EQ(lUVs->GetReferenceMode(), EkzLayerElement::eIndexToDirect);
                ASSERT_EQ(lUVs->GetDirectArray().GetCount(), static_cast<int>(lCount));
                for (int i = 0; i < static_cast<int>(lCount); ++i)
                    for (int c = 0; c < 2; ++c)
                        ExpectClose(lUVs->GetDirectArray().GetAt(i)[c], lValues[static_cast<size_t>(i * 2 + c)], lWhat);
                // Each corner takes the index stored at its face-varying place: reversed per face.
                ASSERT_EQ(lUVs->GetIndexArray().GetCount(), static_cast<int>(lIndexCount));
                // Runs on over all faces while lAt marks where the current face starts in the
                // dump. After a face of 4 corners, a triangle starts at 4 and its corners 4, 5 and
                // 6 take the dump's indices 6, 5 and 4.
                int lCorner = 0;
                size_t lAt = 0;
                for (const std::vector<int>& lFace : lFaces)
                {
                    for (size_t v = 0; v < lFace.size(); ++v)
                        EXPECT_EQ(lUVs->GetIndexArray().GetAt(lCorner++),
                                  std::stoi(lLine.mWords[5 + lCount * 2 + 1 + lAt + lFace.size() - 1 - v]))
                            << lWhat;
                    lAt += lFace.size();
                }
            }
            std::vector<float> lRead(lCount * 2);
            unsigned int lElements = static_cast<unsigned int>(lCount);
            // Done at every sample time, the first included. The values are compared in stored
            // order, because reversing the faces rearranges only the indices.
            ASSERT_TRUE(lGeometry.GetUVsArray(lArchive, lObject, lRead.data(), lElements, false, lLine.Number(0)))
                << lWhat;
            ExpectValues(std::vector<double>(lRead.begin(), lRead.end()), lValues, lWhat);
            lFirstSample = false;
        }
    }
    // Without a UVS line the flag would still be set and the UV checks would not have run, so an
    // empty or shortened dump fails here.
    EXPECT_FALSE(lFirstSample);
}

// The Lambert's colour is white with the file texture connected to it, its other parameters
// are copied; the Phong likewise; the plane's node uses the Lambert it names.
TEST_F(EkzAlembicLibraryImportTest, MaterialNetworksBecomeTexturedMaterials)
{
    EkzScene* lScene = Import("looks");
    // Keyed first by material and node, then also by material and connected input. A texture file
    // noted as "stone tex_a" is copied to "stone color" once the connection line names tex_a, so
    // parameter lines must precede connection lines.
    std::map<std::string, std::string> lTextures;
    std::map<std::string, std::vector<double>> lParameters;
    std::map<std::string, std::string> lAssigned;
    for (const Line& lLine : ReadDump("looks"))
    {
        // Keeps the part after the last slash. Without a slash rfind gives npos, adding 1 wraps to
        // 0 and the whole word is kept.
        const std::string lMaterial = lLine.mPath.substr(lLine.mPath.rfind('/') + 1);
        if (lLine.mTag == "MATPARAM" && lLine.mWords[1] == "fileTextureName")
            lTextures[lMaterial + " " + lLine.mWords[0]] = lLine.mWords[2];
        else if (lLine.mTag == "MATPARAM")
            lParameters[lMaterial + " " + lLine.mWords[1]] = lLine.Numbers(2, lLine.mWords.size() - 2);
        else if (lLine.mTag == "MATCONN")
            lTextures[lMaterial + " " + lLine.mWords[1]] = lTextures[lMaterial + " " + lLine.mWords[2]];
        else if (lLine.mTag == "MATASSIGN")
            lAssigned[lLine.mPath] = lLine.mWords[0].substr(lLine.mWords[0].rfind('/') + 1);
    }
    // The Phong counts here too, as it derives from the Lambert; the loop tells the two apart with
    // Is.
    ASSERT_EQ(lScene->GetMemberCount<EkzSurfaceLambert>(), 2);
    ASSERT_EQ(lScene->GetMemberCount<EkzFileTexture>(), 2);
    for (int i = 0; i < lScene->GetMemberCount<EkzSurfaceLambert>(); ++i)
    {
        EkzSurfaceLambert* lMaterial = lScene->GetMember<EkzSurfaceLambert>(i);
        const std::string lName = lMaterial->GetName();
        SCOPED_TRACE(lName);
        EXPECT_EQ(lMaterial->Is<EkzSurfacePhong>(), lName == "metal");
        ExpectValues(Triple(lMaterial->Diffuse.Get()), {1, 1, 1}, "colour under a texture");
        // Exactly one connected texture is required before source object 0 is cast to a texture
        // below.
        ASSERT_EQ(lMaterial->Diffuse.GetSrcObjectCountOfClass(EkzFileTexture::ClassId), 1);
        EXPECT_EQ(static_cast<EkzFileTexture*>(lMaterial->Diffuse.GetSrcObject(0))->GetFileName(),
                  lTextures[lName + " color"]);
        if (lName == "stone")
        {
            ExpectValues(Triple(lMaterial->Ambient.Get()), lParameters["stone ambientColor"], "ambient");
            ExpectClose(lMaterial->DiffuseFactor.Get(), lParameters["stone diffuse"][0], "diffuse factor");
        }
        else
        {
            EkzSurfacePhong* lPhong = static_cast<EkzSurfacePhong*>(lMaterial);
            ExpectValues(Triple(lPhong->Specular.Get()), lParameters["metal specularColor"], "specular");
            ExpectClose(lPhong->Shininess.Get(), lParameters["metal cosinePower"][0], "shininess");
        }
    }
    for (const auto& lAssignment : lAssigned)
    {
        EkzNode* lNode = FindNode(lScene, lAssignment.first);
        ASSERT_NE(lNode, nullptr);
        ASSERT_EQ(lNode->GetMaterialCount(), 1);
        EXPECT_EQ(lNode->GetMaterial(0)->GetName(), lAssignment.second);
        ASSERT_NE(lNode->GetMesh(), nullptr);
        ASSERT_NE(lNode->GetMesh()->GetElementMaterial(0), nullptr);
        // One material covers the whole mesh, with no assignment by polygon.
        EXPECT_EQ(lNode->GetMesh()->GetElementMaterial(0)->GetMappingMode(), EkzLayerElement::eAllSame);
    }
}

// Each instance stands where it is written with a node tree of its own, a copy of its source's:
// the same names, transforms and meshes, in other nodes and other mesh objects.
TEST_F(EkzAlembicLibraryImportTest, InstancesImportTheirSourcesSubtree)
{
    EkzScene* lScene = Import("proto_instance");
    const struct
    {
        const char* mInstance;
        const char* mSource;
        // Nodes at all depths below the top one, which is not counted itself. The same number must
        // hold for instance and source.
        int mDescendants;
    } kCases[] = {{"/garden/copy", "/proto", 3}, {"/garden/row/copy2", "/proto/stem", 1}};
    for (const auto& lCase : kCases)
    {
        EkzNode* lInstance = FindNode(lScene, lCase.mInstance);
        EkzNode* lSource = FindNode(lScene, lCase.mSource);
        ASSERT_NE(lInstance, nullptr) << lCase.mInstance;
        ASSERT_NE(lSource, nullptr) << lCase.mSource;
        EXPECT_EQ(lInstance->GetChildCount(true), lCase.mDescendants) << lCase.mInstance;
        EXPECT_EQ(lSource->GetChildCount(true), lCase.mDescendants) << lCase.mSource;
        ExpectValues(Triple(lInstance->LclTranslation.Get()), Triple(lSource->LclTranslation.Get()), lCase.mInstance);
        // Pairs of matching nodes still to be compared, used as a stack in place of recursion.
        // Children are paired by position, so the copy must keep their order as well.
        std::vector<std::pair<EkzNode*, EkzNode*>> lPairs = {{lInstance, lSource}};
        while (!lPairs.empty())
        {
            const std::pair<EkzNode*, EkzNode*> lPair = lPairs.back();
            lPairs.pop_back();
            EXPECT_NE(lPair.first, lPair.second);
            // The top pair is exempt from the name check: the instance bears its own name, such as
            // "copy" for "/proto".
            if (lPair.first != lInstance)
            {
                EXPECT_STREQ(lPair.first->GetName(), lPair.second->GetName());
            }
            // Must hold before the children are paired, since the loop below indexes both nodes by
            // the first one's count.
            ASSERT_EQ(lPair.first->GetChildCount(), lPair.second->GetChildCount()) << lPair.first->GetName();
            EXPECT_EQ(lPair.first->GetMesh() != nullptr, lPair.second->GetMesh() != nullptr) << lPair.first->GetName();
            if (lPair.first->GetMesh())
            {
                EXPECT_NE(lPair.first->GetMesh(), lPair.second->GetMesh());
                EXPECT_EQ(lPair.first->GetMesh()->GetControlPointsCount(), lPair.second->GetMesh()->GetControlPointsCount());
            }
            for (int i = 0; i < lPair.first->GetChildCount(); ++i)
                lPairs.emplace_back(lPair.first->GetChild(i), lPair.second->GetChild(i));
        }
    }
}

namespace
{
// The property tree below a compound as the reader sees it, one line a property.
void DescribeProperties(const EkzAbcArchive& pArchive, int pCompound, const std::string& pPrefix,
                        std::vector<std::string>& pLines)
{
    // Children are visited in stored order and a compound's line comes before those of its
    // members, whose names get its path as a prefix. Two trees thus give equal lists only if the
    // order of properties agrees too.
    for (int lIndex : pArchive.GetProperty(pCompound).mChildren)
    {
        const EkzAbcProperty& lProperty = pArchive.GetProperty(lIndex);
        std::ostringstream lLine;
        lLine << pPrefix << lProperty.mName << " kind " << lProperty.mType << " meta '" << lProperty.mMetaData << "'";
        // The fields left out for a compound describe samples, which it does not have.
        if (lProperty.mType != EkzAbcProperty::eCompound)
        {
            // A sampling is described by its cycle and first time, not by its index, because two
            // archives may number the same sampling differently. The stream prints six significant
            // digits, so 1/30 reads 0.0333333 on both sides.
            const EkzAbcTimeSampling& lSampling = pArchive.GetTimeSampling(lProperty.mTimeSampling);
            lLine << " pod " << lProperty.mPod << " extent " << lProperty.mExtent << " samples "
                  << lProperty.mNumSamples << " changed " << lProperty.mFirstChanged << "-" << lProperty.mLastChanged
                  << " stored " << lProperty.mSamples.size() << " sampling " << lSampling.mTimePerCycle << " from "
                  << lSampling.mTimes.front();
        }
        pLines.push_back(lLine.str());
        if (lProperty.mType == EkzAbcProperty::eCompound)
            DescribeProperties(pArchive, lIndex, pPrefix + lProperty.mName + "/", pLines);
    }
}

std::vector<std::string> Describe(const EkzAbcArchive& pArchive, const std::string& pPath)
{
    const int lObject = FindObject(pArchive, pPath);
    // The first entry is the object's metadata, or the word "missing" when no object has the path,
    // so the list is never empty.
    std::vector<std::string> lLines = {lObject < 0 ? std::string("missing") : pArchive.GetObject(lObject).mMetaData};
    if (lObject >= 0 && pArchive.GetObject(lObject).mProperties >= 0)
        DescribeProperties(pArchive, pArchive.GetObject(lObject).mProperties, "", lLines);
    return lLines;
}
} // namespace

// The test writer lays out what the library does: objects written through it are read exactly
// like the library's own (properties, their order, kinds, types, sample counts, changed ranges,
// stored samples, samplings and metadata).
TEST(EkzAlembicLibraryArchivesTest, TestWriterLaysOutWhatTheLibraryDoes)
{
    using namespace ekzabctest;
    Archive lWriter;
    // The returned index is what the two transforms below pass on to use this sampling, whose
    // first sample lies at 0.5 s.
    const uint32_t lRate = lWriter.AddTimeSampling(1.0 / 30.0, {0.5});
    lWriter.mTop.Add(Xform("slide", {{0.25, 0, 0}, {0.5, 0, 0}, {1, 0, -1}}, lRate));
    // Four equal samples on the moving transform's sampling, which shows how a transform that
    // never changes is laid out next to one that does.
    lWriter.mTop.Add(Xform("still", std::vector<std::vector<double>>(4, {2, 2, 2}), lRate));
    Object& lLooks = lWriter.mTop.Add(Named("looks"));
    lLooks.Add(Material("stone", {{"tex_a", "file", {}, {{"fileTextureName", "maps/stone_albedo.png"}}, {}},
                                  {"shader_a",
                                   "lambert",
                                   {{"ambientColor", {0.05f, 0.05f, 0.1f}}, {"diffuse", {0.55f}}},
                                   {},
                                   {"color", "tex_a.outColor"}}}));
    MeshSpec lMesh;
    // The outer list holds one sample and the inner one nine floats, which make the three points
    // of a single triangle.
    lMesh.mPoints = {{0, 0, 0, 0.5f, 0, 0, 0, 0.5f, 0}};
    lMesh.mFaceIndices = {0, 1, 2};
    lMesh.mFaceCounts = {3};
    Object& lProto = lWriter.mTop.Add(Xform("proto", {{0, 2, 0}}));
    lProto.Add(PolyMesh("leaf", lMesh));
    // The instance names its source by path, so "/proto" has to match the object added above.
    lWriter.mTop.Add(Xform("garden", {{3, 0, 0}})).Add(Instance("copy", "/proto"));
    // The process id keeps test runs that share the temporary folder from writing to one file.
    const std::string lPath = ::testing::TempDir() + "/" + std::to_string(getpid()) + "-layout.abc";
    ASSERT_TRUE(lWriter.WriteFile(lPath));
    EkzAbcArchive lWritten;
    ASSERT_TRUE(lWritten.Open(lPath.c_str()));
    // Removed before the comparisons, so that a failing one leaves no file behind. On POSIX
    // systems a file that is still open stays readable after its name is gone.
    std::remove(lPath.c_str());

    // The two paths may differ, as for "/rig/still" and "/still", because a description holds the
    // object's metadata and properties but neither its path nor its parent.
    const struct
    {
        const char* mArchive;
        const char* mLibraryPath;
        const char* mWrittenPath;
    } kCases[] = {{"rig_xforms", "/slide", "/slide"},
                  {"rig_xforms", "/rig/still", "/still"},
                  {"looks", "/looks/stone", "/looks/stone"},
                  {"proto_instance", "/proto/leaf", "/proto/leaf"},
                  {"proto_instance", "/garden/copy", "/garden/copy"}};
    for (const auto& lCase : kCases)
    {
        EkzAbcArchive lLibrary;
        ASSERT_TRUE(lLibrary.Open(DataPath(std::string(lCase.mArchive) + ".abc").c_str()));
        const std::vector<std::string> lExpected = Describe(lLibrary, lCase.mLibraryPath);
        // An object that is not found is described by a single line, and two such descriptions
        // would be equal. Asking for five lines makes sure that real property trees are compared.
        EXPECT_GE(lExpected.size(), 5u) << lCase.mLibraryPath;
        EXPECT_EQ(Describe(lWritten, lCase.mWrittenPath), lExpected) << lCase.mLibraryPath;
    }
}
