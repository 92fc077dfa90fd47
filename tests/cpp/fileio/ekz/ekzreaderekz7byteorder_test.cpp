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

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

using namespace handfile;

namespace
{
// Whole files are held in memory in this form. The byte swap works in place by offset and adds or
// removes nothing, so an offset computed on the source is valid in the copy too.
typedef std::vector<unsigned char> Bytes;

// Reverses the pWidth bytes at pOffset of pOut, checking that they are in the file.
bool Reverse(Bytes& pOut, size_t pOffset, size_t pWidth)
{
    // The check comes before the first swap, so a range that runs past the end leaves pOut
    // unchanged.
    if (pOffset + pWidth > pOut.size())
        return false;
    // Bytes are exchanged in pairs from the ends inwards: a width of 4 swaps 0 with 3 and 1 with
    // 2. A width of 1 swaps nothing, so the call is then just a bounds check.
    for (size_t i = 0; i < pWidth / 2; ++i)
        std::swap(pOut[pOffset + i], pOut[pOffset + pWidth - 1 - i]);
    return true;
}

// Reads a number stored least significant byte first: the bytes 05 04 03 00 give 0x030405. Bytes
// past the end of pIn count as zero instead of being read. The walk over the file must load from
// the unswapped source, because the copy's numbers may already be reversed.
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
    // Each value is one type byte followed by its data, so the type has to be known to find where
    // the next value starts. A count of 0 returns pOffset unchanged.
    for (unsigned long long v = 0; v < pCount; ++v)
    {
        if (pOffset >= pIn.size())
            return 0;
        // The type is a single byte and has no byte order; the offset moves past it here, so that
        // pOffset stands at the data in the switch.
        const char lType = static_cast<char>(pIn[pOffset++]);
        size_t lWidth = 0;
        switch (lType)
        {
        // One byte has nothing to reverse, but the width still makes Reverse check that the byte
        // is there and moves the offset on.
        case 'C': lWidth = 1; break;
        case 'Y': lWidth = 2; break;
        case 'I': case 'F': lWidth = 4; break;
        case 'D': case 'L': lWidth = 8; break;
        case 'S': case 'R':
        {
            // For text and raw data just the 4-byte length in front is a number. It is taken from
            // pIn, which stays in the usual order, and reversed in pOut; the bytes it counts keep
            // their order. A text of 2 bytes moves the offset by 4 + 2 = 6.
            const size_t lLength = static_cast<size_t>(Load(pIn, pOffset, 4));
            if (!Reverse(pOut, pOffset, 4))
                return 0;
            pOffset += 4 + lLength;
            // Goes straight to the next value, since the shared reversal after the switch is for
            // values of a fixed width.
            continue;
        }
        // Without a known width the next value cannot be found, so the whole conversion stops. 0
        // is free to mean failure because values lie behind a record's head and no real offset can
        // be 0.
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
    // Each record starts with three numbers of pWidth bytes: the offset of the record after it,
    // the count of its values and their size in bytes. A length byte, the name, the values and
    // then any nested records follow.
    while (pOffset < pEnd)
    {
        const unsigned long long lNext = Load(pIn, pOffset, pWidth);
        const unsigned long long lCount = Load(pIn, pOffset + pWidth, pWidth);
        const unsigned long long lSize = Load(pIn, pOffset + 2 * pWidth, pWidth);
        // The three numbers are reversed before the end test, which is why lNext, lCount and lSize
        // were loaded from pIn first.
        for (size_t i = 0; i < 3; ++i)
            if (!Reverse(pOut, pOffset + i * pWidth, pWidth))
                return false;
        // A record with a next offset of 0 ends the level. Whatever follows it up to pEnd, such as
        // the tail of the file at the top level, stays as it was copied.
        if (lNext == 0)
            return true;
        // The name length is a single byte right after the three numbers. With 4-byte numbers, a
        // record at 27 with a 7-letter name has its length byte at 27 + 12 = 39 and its first
        // value at 39 + 1 + 7 = 47.
        const size_t lValues = pOffset + 3 * pWidth + 1 + pIn[pOffset + 3 * pWidth];
        const size_t lAfter = SwapValues(pIn, pOut, lValues, lCount);
        // Walking the values by type must end exactly where the stored size says, which also turns
        // the 0 of a failed SwapValues into a failure here. The next offset must lie further on,
        // or the loop would not end, and within the file.
        if (lAfter != lValues + lSize || lNext <= pOffset || lNext > pIn.size())
            return false;
        // Bytes between the last value and the next record are nested records, converted by the
        // same walk with the next record as their end. When lAfter equals lNext there are none.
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
    // A file that cannot be opened gives an empty vector, which the size check below turns into
    // false.
    const Bytes lFile((std::istreambuf_iterator<char>(lIn)), std::istreambuf_iterator<char>());
    const size_t kHeader = 27;
    if (lFile.size() < kHeader)
        return false;
    Bytes lOut = lFile;
    // This byte is set outright rather than reversed. The 4-byte number after it starts at 23 and
    // is the last of the header, which is why the records start at 23 + 4 = 27.
    lOut[22] = 1;
    // The result can be ignored: the size check above already proved that bytes 23 to 26 exist.
    Reverse(lOut, 23, 4);
    // lFile is read for every offset and size while lOut takes the changes. pLarge has to match
    // the version the file was written with, because it sets the width of the three numbers at the
    // start of each record.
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
    // Reversed over 8 bytes, 0x0102 becomes 0x0201000000000000, and over 4 bytes 0x030405 becomes
    // 0x05040300. Neither is an id in the file, so a link read in the wrong order finds no object
    // and the parent checks fail.
    const long long kB = 0x030405;
    // mLink writes the one record that puts B under A. The rest of the file is the same for each
    // case, so a failure points to the shape of that record.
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
             // Both ids fit in an int, so the casts keep their values. The objects themselves are
             // still written with the same ids, and the link has to match them although its own
             // numbers are narrower.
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
             // The extra text gives the record four values instead of three. The ids in front of
             // it must still be taken.
             pOut.FieldWriteS("more");
             pOut.FieldWriteEnd();
         }},
    };
    TempFolder lFolder;
    // The two versions lie on either side of 7500, from which on the numbers at the start of a
    // record are 8 bytes wide instead of 4. Every link shape is thus read with both widths.
    for (const int lVersion : {7400, 7700})
        for (const Case& lCase : lCases)
        {
            SCOPED_TRACE(std::string(lCase.mName) + " " + std::to_string(lVersion));
            // The position in lCases gives each case its own files: the third case at version 7400
            // writes 7400-2.ekz and 7400-2-swapped.ekz.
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
                              // Id 0 stands for the root of the scene, so this link makes A a
                              // child of the root node, as checked below.
                              OO(pOut, kA, 0);
                              lCase.mLink(pOut);
                          });
                },
                lVersion);
            // An ASSERT, because a failed conversion would leave no valid swapped file for the
            // loop below to read.
            ASSERT_TRUE(WriteByteSwapped(lPath, lSwapped, lVersion >= 7500));
            // The unswapped file goes through the same checks, so a failure in the swapped one
            // alone points to the byte order rather than to the record.
            for (const std::string& lFile : {lPath, lSwapped})
            {
                SCOPED_TRACE(lFile == lPath ? "usual order" : "swapped");
                // The destructor destroys the manager even when an ASSERT below leaves the test
                // early. The importer and the scene are created from this manager and are not
                // destroyed one by one.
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
                    // The inner scope ends the reader before the scene is examined and, on each
                    // way out, before lSession destroys the manager the reader refers to.
                    EkzReaderEkz7 lReader(*lManager, *lImporter, 0, lStatus);
                    ASSERT_TRUE(lReader.FileOpen(lFile.c_str())) << lStatus.GetErrorString();
                    // The options are read between opening the file and reading the scene; each
                    // read in these tests keeps this order.
                    EXPECT_TRUE(lReader.GetReadOptions(true));
                    EXPECT_TRUE(lReader.Read(lScene)) << lStatus.GetErrorString();
                    lReader.FileClose();
                }
                // The objects were written as "Model::A" and "Model::B". The scene holds the names
                // without the prefix, so the search uses the bare letter.
                EkzObject* lA = lScene->RootProperty.FindSrcObject("A");
                EkzObject* lB = lScene->RootProperty.FindSrcObject("B");
                // The type checks are what makes the static casts below valid, so this has to be
                // an ASSERT.
                ASSERT_TRUE(lA && lA->Is<EkzNode>() && lB && lB->Is<EkzNode>());
                EXPECT_EQ(static_cast<EkzNode*>(lA)->GetParent(), lScene->GetRootNode());
                // This is the link under test: B gets A as its parent only if both ids were read
                // correctly.
                EXPECT_EQ(static_cast<EkzNode*>(lB)->GetParent(), lA);
            }
        }
}

namespace
{
// A node record with what pInner writes in its block, no field of its own added.
void Model(EkzIO& pOut, long long pId, const char* pName, const Body& pInner)
{
    // The id, name and kind are values of the record itself, while what pInner writes lands
    // between block begin and block end and so becomes nested fields. The id is written as a
    // 64-bit value; a case that needs another width builds its record by hand.
    pOut.FieldWriteBegin("Model");
    pOut.FieldWriteLL(pId);
    pOut.FieldWriteS(pName);
    pOut.FieldWriteS("Null");
    pOut.FieldWriteBlockBegin();
    pInner(pOut);
    pOut.FieldWriteBlockEnd();
    pOut.FieldWriteEnd();
}

void Translation(EkzIO& pOut, const Body& pValues)
{
    // The name and the type are the same text, and the letters are "A". pValues decides the number
    // and the form of the values, so a test can write too few, too many or mixed ones.
    P(pOut, "Lcl Translation", "Lcl Translation", "", "A", pValues);
}

// What a node read back holds of its record.
struct NodeRead
{
    std::string mName;
    int mShading;
    int mCulling;
    // Taken from the node's mReadFromFile. The cases below expect it true for a record with
    // version 100 or no version at all, and false for version 232.
    bool mOldRecord;
    double mTranslation[3];
};

// Reads pFile into a new scene: its node records, in the order of the scene's root.
bool ReadNodes(const std::string& pFile, std::vector<NodeRead>& pNodes)
{
    // Destroys the manager on each return, including the early ones for a file that cannot be
    // opened or read.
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
        if (!lReader.FileOpen(pFile.c_str()))
            return false;
        lReader.GetReadOptions(true);
        const bool lRead = lReader.Read(lScene);
        // The file is closed before the result is looked at, so that a failed read closes it as
        // well.
        lReader.FileClose();
        if (!lRead)
            return false;
    }
    // Just the direct children of the root are collected. A test must therefore link its nodes to
    // id 0, or they will be missing from pNodes.
    EkzNode* lRoot = lScene->GetRootNode();
    for (int i = 0; i < lRoot->GetChildCount(); ++i)
    {
        EkzNode* lNode = lRoot->GetChild(i);
        const EkzDouble3 lTranslation = lNode->LclTranslation.Get();
        // Nodes are appended, so a caller that wants the nodes of one file passes an empty vector.
        pNodes.push_back({lNode->GetName(), static_cast<int>(lNode->GetShadingMode()),
                          static_cast<int>(lNode->mCullingType), lNode->mReadFromFile,
                          {lTranslation[0], lTranslation[1], lTranslation[2]}});
    }
    return true;
}
} // namespace

// The heads of object records, the fields of a node's head and a property record's numbers may
// be taken from their stored bytes: in either byte order they read as an ASCII file of the same
// records reads, and as each case expects.
TEST(EkzReaderEkz7ByteOrderTest, RecordHeadsAndValuesReadAlikeInEveryForm)
{
    // With its 7-character prefix the stored name has 307 characters, and all 300 letters must
    // come back.
    const std::string kLongName(300, 'n');
    // A local of the test because the case's lambda captures it by reference and takes c_str()
    // later, when the file is written.
    const std::string kLongFullName = "Model::" + kLongName;
    struct Case
    {
        const char* mName;
        Body mRecord;
        NodeRead mExpected;
    };
    // Builds a writer for the three head fields with their names as parameters, so that a case can
    // vary the spelling of the names as well as the values.
    const auto Head = [](const char* pVersionField, int pVersion, const char* pShadingField, char pShading,
                         const char* pCullingField, const char* pCulling)
    {
        // The captured pointers are copied, not the texts, so the arguments have to outlive the
        // lambda. The string literals passed here do.
        return [=](EkzIO& pOut)
        {
            pOut.FieldWriteI(pVersionField, pVersion);
            pOut.FieldWriteCH(pShadingField, pShading);
            pOut.FieldWriteC(pCullingField, pCulling);
        };
    };
    const Body kUsual = Head("Version", 232, "Shading", 'Y', "Culling", "CullingOff");
    const int kY = EkzNode::eLightShading;
    const int kOff = EkzNode::eCullingOff;
    // mExpected describes the first node of the file; later nodes have a common check at the end
    // of the test. The cases show that field names count in any letter case ("CULLING" is
    // accepted) while culling tokens must match exactly ("cullingoncw" gives CullingOff).
    const Case lCases[] = {
        {"the usual record", [&](EkzIO& pOut) { Model(pOut, 11, "Model::A", kUsual); },
         {"A", kY, kOff, false, {0, 0, 0}}},
        {"a name without prefix", [&](EkzIO& pOut) { Model(pOut, 11, "Plain", kUsual); },
         {"Plain", kY, kOff, false, {0, 0, 0}}},
        {"a name holding the separator", [&](EkzIO& pOut) { Model(pOut, 11, "Model::a::b", kUsual); },
         {"a::b", kY, kOff, false, {0, 0, 0}}},
        {"a name longer than a head keeps",
         [&](EkzIO& pOut) { Model(pOut, 11, kLongFullName.c_str(), kUsual); },
         {kLongName, kY, kOff, false, {0, 0, 0}}},
        {"a 32-bit id",
         [&](EkzIO& pOut)
         {
             // Written out by hand because Model stores the id as 64 bits. The value is still 11,
             // so the 64-bit id in the link to the root has to find this 32-bit one.
             pOut.FieldWriteBegin("Model");
             pOut.FieldWriteI(11);
             pOut.FieldWriteS("Model::A");
             pOut.FieldWriteS("Null");
             pOut.FieldWriteBlockBegin();
             kUsual(pOut);
             pOut.FieldWriteBlockEnd();
             pOut.FieldWriteEnd();
         },
         {"A", kY, kOff, false, {0, 0, 0}}},
        {"culling clockwise, wire frame",
         [&](EkzIO& pOut) { Model(pOut, 11, "Model::A", Head("Version", 232, "Shading", 'W', "Culling", "CullingOnCW")); },
         {"A", EkzNode::eWireFrame, EkzNode::eCullingOnCW, false, {0, 0, 0}}},
        {"culling counter-clockwise",
         [&](EkzIO& pOut) { Model(pOut, 11, "Model::A", Head("Version", 232, "Shading", 'Y', "Culling", "CullingOnCCW")); },
         {"A", kY, EkzNode::eCullingOnCCW, false, {0, 0, 0}}},
        {"a culling token in other letter case or longer",
         [&](EkzIO& pOut)
         {
             Model(pOut, 11, "Model::A", Head("Version", 232, "Shading", 'Y', "Culling", "cullingoncw"));
             // The token begins with the valid "CullingOnCW" but has one letter more, so a reader
             // comparing just the first letters would set clockwise culling. As the second node,
             // it is covered by the loop over later nodes.
             Model(pOut, 12, "Model::B", Head("Version", 232, "Shading", 'Y', "Culling", "CullingOnCWX"));
         },
         {"A", kY, kOff, false, {0, 0, 0}}},
        {"head fields spelled in other letter case",
         [&](EkzIO& pOut) { Model(pOut, 11, "Model::A", Head("VERSION", 100, "shading", 'F', "CULLING", "CullingOnCW")); },
         {"A", EkzNode::eFlatShading, EkzNode::eCullingOnCW, true, {0, 0, 0}}},
        {"a record without head fields", [&](EkzIO& pOut) { Model(pOut, 11, "Model::A", Body([](EkzIO&) {})); },
         {"A", EkzNode::eHardShading, kOff, true, {0, 0, 0}}},
        {"three doubles",
         [&](EkzIO& pOut)
         {
             Model(pOut, 11, "Model::A",
                   [&](EkzIO& pIn)
                   {
                       kUsual(pIn);
                       Properties(pIn, [](EkzIO& pP) {
                           // These values, like the others expected unchanged, have an exact
                           // binary form, so the results can be compared with EXPECT_EQ without a
                           // tolerance.
                           Translation(pP, [](EkzIO& pV) { pV.FieldWriteD(1.5); pV.FieldWriteD(-2.25); pV.FieldWriteD(4096.0); });
                       });
                   });
         },
         {"A", kY, kOff, false, {1.5, -2.25, 4096.0}}},
        {"floats among doubles",
         [&](EkzIO& pOut)
         {
             Model(pOut, 11, "Model::A",
                   [&](EkzIO& pIn)
                   {
                       kUsual(pIn);
                       Properties(pIn, [](EkzIO& pP) {
                           // The types change from value to value, so the data is not three
                           // doubles in a row and each width has to be taken from its type byte.
                           // 1.5 and -0.5 are exact as floats and do not change when widened.
                           Translation(pP, [](EkzIO& pV) { pV.FieldWriteF(1.5f); pV.FieldWriteD(2.0); pV.FieldWriteF(-0.5f); });
                       });
                   });
         },
         {"A", kY, kOff, false, {1.5, 2.0, -0.5}}},
        {"too few values",
         [&](EkzIO& pOut)
         {
             Model(pOut, 11, "Model::A",
                   [&](EkzIO& pIn)
                   {
                       kUsual(pIn);
                       Properties(pIn, [](EkzIO& pP) {
                           // The missing third value is expected as 0.0, and the two that are
                           // there must still be used.
                           Translation(pP, [](EkzIO& pV) { pV.FieldWriteD(1.5); pV.FieldWriteD(-2.25); });
                       });
                   });
         },
         {"A", kY, kOff, false, {1.5, -2.25, 0.0}}},
        {"more values than the type holds, a value too small to keep",
         [&](EkzIO& pOut)
         {
             Model(pOut, 11, "Model::A",
                   [&](EkzIO& pIn)
                   {
                       kUsual(pIn);
                       Properties(pIn, [](EkzIO& pP) {
                           // 1e-310 is below the smallest normal double, about 2.2e-308, and is
                           // expected to read as 0. The fourth value, 9.0, has no component to go
                           // to and must be ignored.
                           Translation(pP, [](EkzIO& pV)
                                       { pV.FieldWriteD(1e-310); pV.FieldWriteD(8.0); pV.FieldWriteD(-8.0); pV.FieldWriteD(9.0); });
                       });
                   });
         },
         {"A", kY, kOff, false, {0.0, 8.0, -8.0}}},
        {"the same property twice, an unknown type between",
         [&](EkzIO& pOut)
         {
             Model(pOut, 11, "Model::A",
                   [&](EkzIO& pIn)
                   {
                       kUsual(pIn);
                       Properties(pIn, [](EkzIO& pP) {
                           Translation(pP, [](EkzIO& pV) { pV.FieldWriteD(1.0); pV.FieldWriteD(2.0); pV.FieldWriteD(3.0); });
                           // The record in the middle names the property but carries a type that
                           // is not known, so its 7.0 must leave no trace. Of the two valid
                           // records the later one wins, which gives 4, 5, 6.
                           P(pP, "Lcl Translation", "NoSuchType", "", "A", [](EkzIO& pV) { pV.FieldWriteD(7.0); });
                           Translation(pP, [](EkzIO& pV) { pV.FieldWriteD(4.0); pV.FieldWriteD(5.0); pV.FieldWriteD(6.0); });
                       });
                   });
         },
         {"A", kY, kOff, false, {4.0, 5.0, 6.0}}},
    };
    TempFolder lFolder;
    for (const int lVersion : {7400, 7700})
        for (const Case& lCase : lCases)
        {
            SCOPED_TRACE(std::string(lCase.mName) + " " + std::to_string(lVersion));
            const std::string lName = "heads-" + std::to_string(lVersion) + "-" + std::to_string(&lCase - lCases);
            const std::string lPath = lFolder.File((lName + ".ekz").c_str());
            const std::string lSwapped = lFolder.File((lName + "-swapped.ekz").c_str());
            const std::string lText = lFolder.File((lName + "-text.ekz").c_str());
            // One writer makes both the binary and the text file, so the forms hold the same
            // records and any difference in the results comes from reading. It refers to lCase and
            // must be used within this iteration.
            const Body lBody = [&](EkzIO& pIO)
            {
                Documents(pIO);
                Definitions(pIO, {{"Model", 2, Body()}});
                Block(pIO, "Objects", lCase.mRecord);
                // Node 12 exists in just one case. In the others the second link names an id that
                // is not in the file, and the read must still succeed.
                Block(pIO, "Connections", [](EkzIO& pOut) { OO(pOut, 11, 0); OO(pOut, 12, 0); });
            };
            Write(lPath, lBody, lVersion);
            Write(lText, lBody, lVersion, false);
            // The swapped file is made from the binary one; the conversion follows binary records
            // and cannot be used on the text file.
            ASSERT_TRUE(WriteByteSwapped(lPath, lSwapped, lVersion >= 7500));
            for (const std::string& lFile : {lPath, lSwapped, lText})
            {
                SCOPED_TRACE(lFile == lPath ? "usual order" : lFile == lSwapped ? "swapped" : "text");
                std::vector<NodeRead> lNodes;
                ASSERT_TRUE(ReadNodes(lFile, lNodes));
                // Guards the access to lNodes[0] below.
                ASSERT_FALSE(lNodes.empty());
                const NodeRead& lNode = lNodes[0];
                const NodeRead& lExpected = lCase.mExpected;
                EXPECT_EQ(lNode.mName, lExpected.mName);
                EXPECT_EQ(lNode.mShading, lExpected.mShading);
                EXPECT_EQ(lNode.mCulling, lExpected.mCulling);
                EXPECT_EQ(lNode.mOldRecord, lExpected.mOldRecord);
                for (int i = 0; i < 3; ++i)
                    EXPECT_EQ(lNode.mTranslation[i], lExpected.mTranslation[i]) << i;
                // Every node after the first has the culling a token not listed gives.
                for (size_t n = 1; n < lNodes.size(); ++n)
                    EXPECT_EQ(lNodes[n].mCulling, kOff) << n;
            }
        }
}

// Records of nodes of one class repeat their heads node after node, and a reader may find the
// property a head named on the last node by its place: each node still gets its own values and
// letters, also where a record comes twice or a head differs only in its letters.
TEST(EkzReaderEkz7ByteOrderTest, RepeatedPropertyHeadsGiveEachNodeItsOwnValuesAndLetters)
{
    struct NodeCase
    {
        const char* mName;
        // The letters of each "Lcl Translation" record, with its first value; the others are 0.
        std::vector<std::pair<const char*, double>> mRecords;
        // The first component the last record gives, or 0 for a node without a record.
        double mExpectedX;
        // Follows the letters of the last record alone: true if they hold a "+".
        bool mExpectedAnimated;
    };
    // The order of the nodes matters. D follows C, so a "+" kept from the node before would show.
    // E and F hold two records whose letters differ, in both orders, so the second must be able to
    // clear the flag as well as set it. G has no record between nodes that do, and must not take
    // over 8.0 from F.
    const NodeCase kNodes[] = {
        {"Model::A", {{"A", 1.0}}, 1.0, false},
        {"Model::B", {{"A", 2.0}}, 2.0, false},
        {"Model::C", {{"A+", 3.0}}, 3.0, true},
        {"Model::D", {{"A", 4.0}}, 4.0, false},
        {"Model::E", {{"A+", 5.0}, {"A", 6.0}}, 6.0, false},
        {"Model::F", {{"A", 7.0}, {"A+", 8.0}}, 8.0, true},
        {"Model::G", {}, 0.0, false},
        {"Model::H", {{"A", 9.0}, {"A", 10.0}}, 10.0, false},
    };
    const int kCount = static_cast<int>(sizeof(kNodes) / sizeof(kNodes[0]));
    const Body lBody = [&](EkzIO& pIO)
    {
        Documents(pIO);
        Definitions(pIO, {{"Model", kCount, Body()}});
        Block(pIO, "Objects",
              [&](EkzIO& pOut)
              {
                  for (int n = 0; n < kCount; ++n)
                      Model(pOut, 11 + n, kNodes[n].mName,
                            [&](EkzIO& pIn)
                            {
                                pIn.FieldWriteI("Version", 232);
                                Properties(pIn,
                                           [&](EkzIO& pP)
                                           {
                                               // Each node has this record with the same head but
                                               // its own number, so a value left over from another
                                               // node is found when the index is compared with n.
                                               PInt(pP, "DefaultAttributeIndex", n);
                                               // Records are written in table order, so the last
                                               // pair is the one whose value and letters must
                                               // remain. For G the loop writes nothing.
                                               for (const auto& lRecord : kNodes[n].mRecords)
                                                   P(pP, "Lcl Translation", "Lcl Translation", "", lRecord.first,
                                                     [&](EkzIO& pV)
                                                     {
                                                         pV.FieldWriteD(lRecord.second);
                                                         pV.FieldWriteD(0.0);
                                                         pV.FieldWriteD(0.0);
                                                     });
                                           });
                            });
              });
        Block(pIO, "Connections",
              [&](EkzIO& pOut)
              {
                  for (int n = 0; n < kCount; ++n)
                      OO(pOut, 11 + n, 0);
              });
    };
    TempFolder lFolder;
    const std::string lPath = lFolder.File("repeated.ekz");
    const std::string lText = lFolder.File("repeated-text.ekz");
    Write(lPath, lBody);
    Write(lText, lBody, 7700, false);
    // Whether each node's letters are its own or its class's, as the text file gives them.
    std::vector<std::vector<int>> lInheritTypes;
    for (const std::string& lFile : {lPath, lText})
    {
        SCOPED_TRACE(lFile == lPath ? "binary" : "text");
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
            lReader.GetReadOptions(true);
            ASSERT_TRUE(lReader.Read(lScene)) << lStatus.GetErrorString();
            lReader.FileClose();
        }
        for (int n = 0; n < kCount; ++n)
        {
            const NodeCase& lCase = kNodes[n];
            SCOPED_TRACE(lCase.mName);
            // Adding 7 skips "Model::", which leaves the name as the scene holds it.
            EkzObject* lObject = lScene->RootProperty.FindSrcObject(lCase.mName + 7);
            ASSERT_TRUE(lObject && lObject->Is<EkzNode>());
            EkzNode* lNode = static_cast<EkzNode*>(lObject);
            EXPECT_EQ(lNode->LclTranslation.Get()[0], lCase.mExpectedX);
            EXPECT_EQ(lNode->LclTranslation.GetFlag(EkzPropertyFlags::eAnimated), lCase.mExpectedAnimated);
            // Expected for each node, also for G, which has no record whose letters could set it.
            EXPECT_TRUE(lNode->LclTranslation.GetFlag(EkzPropertyFlags::eAnimatable));
            // Starts at -1, which is no node's index, so a Get that succeeds without writing a
            // value does not pass for node 0.
            int lIndex = -1;
            ASSERT_TRUE(lNode->RootProperty.Find("DefaultAttributeIndex").Get(&lIndex, eEkzInt));
            EXPECT_EQ(lIndex, n);
        }
        // One list per file, with two entries per node in the order animatable, animated. In a
        // mismatch entry i therefore belongs to node i / 2: entry 5 is the animated flag of node
        // 2, "Model::C".
        lInheritTypes.emplace_back();
        for (int n = 0; n < kCount; ++n)
        {
            // The result is cast without a check because the loop above has already asserted, for
            // the same name, that the object exists and is a node.
            EkzNode* lNode = static_cast<EkzNode*>(lScene->RootProperty.FindSrcObject(kNodes[n].mName + 7));
            for (const EkzPropertyFlags::EFlags lFlag : {EkzPropertyFlags::eAnimatable, EkzPropertyFlags::eAnimated})
                lInheritTypes.back().push_back(static_cast<int>(lNode->LclTranslation.GetFlagInheritType(lFlag)));
        }
    }
    ASSERT_EQ(lInheritTypes.size(), 2u);
    // The text file serves as the reference: the values may agree while a flag is set on the node
    // in one form and inherited in the other, and this comparison shows that.
    EXPECT_EQ(lInheritTypes[0], lInheritTypes[1]);
}

namespace
{
// pOut with the stored text whose bytes are pPlaceholder (a text value: its type, length and
// bytes) holding pBytes instead, of the same length; false when the text is not stored once.
bool ReplaceStoredText(Bytes& pOut, const std::string& pPlaceholder, const std::string& pBytes)
{
    // Equal sizes keep the stored length right and every offset in the file valid, so nothing but
    // the text bytes has to change.
    if (pPlaceholder.size() != pBytes.size())
        return false;
    // Builds the value as it stands in the file: "#3#" is searched for as S, 03 00 00 00, then the
    // three characters. Because the length is least significant byte first, the replacement has to
    // be made before the file is byte swapped.
    Bytes lStored(1, 'S');
    for (int i = 0; i < 4; ++i)
        lStored.push_back(static_cast<unsigned char>(pPlaceholder.size() >> (8 * i)));
    lStored.insert(lStored.end(), pPlaceholder.begin(), pPlaceholder.end());
    // Searching with the type and length in front keeps a placeholder from matching inside a
    // longer text. The second search starts one byte further on and must find nothing, or it would
    // be unclear which text to replace.
    const auto lAt = std::search(pOut.begin(), pOut.end(), lStored.begin(), lStored.end());
    if (lAt == pOut.end() || std::search(lAt + 1, pOut.end(), lStored.begin(), lStored.end()) != pOut.end())
        return false;
    // The 5 skips the type byte and the 4-byte length, which both stay as they are.
    std::copy(pBytes.begin(), pBytes.end(), lAt + 5);
    return true;
}

// The names of the file's Model records as the field layer reads them, prefix taken off as the
// reader takes it.
std::vector<std::string> FieldLayerNames(const std::string& pPath, EkzIO::BinaryType pForm)
{
    // A file that cannot be opened yields an empty list, and a record that cannot be entered is
    // left out. Either way the list is too short, which the caller finds by comparing its size
    // with the number of names.
    std::vector<std::string> lNames;
    EkzStatus lStatus;
    EkzIO lIO(pForm, lStatus);
    // Set before the file is opened, together with the form given to the constructor, which has to
    // fit the version of the file.
    lIO.Ekz7Support(true);
    if (!lIO.ProjectOpen(pPath.c_str(), nullptr, false, true))
        return lNames;
    if (lIO.FieldReadBegin("Objects") && lIO.FieldReadBlockBegin())
    {
        for (int i = 0; i < lIO.FieldGetInstanceCount("Model"); ++i)
        {
            if (!lIO.FieldReadBegin("Model", i))
                continue;
            // Fields are read in sequence, so the id has to be taken first to reach the name; its
            // value is not needed.
            lIO.FieldReadLL();
            const char* lFull = lIO.FieldReadS();
            // The first marker counts, so "Model::a::b" gives "a::b", and a name without a marker
            // is kept whole.
            const char* lPrefixEnd = std::strstr(lFull, "::");
            // The characters are copied into a std::string here, up to the first zero, before
            // further calls are made on lIO.
            lNames.push_back(lPrefixEnd ? lPrefixEnd + 2 : lFull);
            lIO.FieldReadEnd();
        }
        lIO.FieldReadBlockEnd();
        lIO.FieldReadEnd();
    }
    lIO.ProjectClose();
    return lNames;
}
} // namespace

// Names stored with zero bytes, with or without the prefix marker after the first zero, at
// either end, and of every length around what a head keeps in place: the scene's node names are
// the names the field layer hands out for the same bytes, in either byte order.
TEST(EkzReaderEkz7ByteOrderTest, StoredNamesOfEveryShapeReadAsTheFieldLayerReadsThem)
{
    using namespace std::string_literals;
    const std::string kLong254(254, 'n');
    const std::string kLong255(255, 'n');
    const std::string kLong256(256, 'n');
    // The s suffix builds each string with its full length; as plain literals they would end at
    // their first zero byte. The long ones put the end of the text, or the marker, on both sides
    // of 255 bytes: kLong254 with its two extra bytes is 256 long.
    const std::string lStored[] = {
        "A\0\x01Model"s,
        "\0\x01Model"s,
        "A\0\x01"s,
        "A\0B"s,
        "\0"s,
        "A\0\x01M\0x"s,
        "A\0\x02Model"s,
        "A\x01\0"s,
        "\0\x01"s,
        "Model::A"s,
        "A\0\x01Model::B"s,
        kLong254 + "\0\x01"s,
        kLong255,
        kLong256,
        "n\0\x01"s + kLong254,
        "n\0\x01"s + kLong256,
    };
    const int lCount = static_cast<int>(std::size(lStored));
    // A text of the same length that can be found again in the file, as the index between the #
    // signs makes it unique. Index 0, with 8 stored bytes, gives "#0#ZZZZZ". Index 4 has one byte,
    // fewer than its mark needs, so the placeholder stays "#4#" with 3.
    const auto Placeholder = [&](int pIndex)
    {
        std::string lText = "#" + std::to_string(pIndex) + "#";
        lText.resize(lStored[pIndex].size() < lText.size() ? lText.size() : lStored[pIndex].size(), 'Z');
        return lText;
    };
    TempFolder lFolder;
    for (const int lVersion : {7400, 7700})
    {
        SCOPED_TRACE(lVersion);
        const std::string lPath = lFolder.File(("names-" + std::to_string(lVersion) + ".ekz").c_str());
        const std::string lPatched = lFolder.File(("names-" + std::to_string(lVersion) + "-p.ekz").c_str());
        const std::string lSwapped = lFolder.File(("names-" + std::to_string(lVersion) + "-s.ekz").c_str());
        Write(
            lPath,
            [&](EkzIO& pIO)
            {
                Documents(pIO);
                Definitions(pIO, {{"Model", lCount, Body()}});
                Block(pIO, "Objects",
                      [&](EkzIO& pOut)
                      {
                          // The names pass through Object as C strings, which cannot carry a zero
                          // byte. Placeholders are written instead, and the real bytes are put
                          // into the finished file below.
                          for (int i = 0; i < lCount; ++i)
                              Object(pOut, "Model", 100 + i, Placeholder(i).c_str(), "Null");
                      });
                Block(pIO, "Connections",
                      [&](EkzIO& pOut)
                      {
                          for (int i = 0; i < lCount; ++i)
                              OO(pOut, 100 + i, 0);
                      });
            },
            lVersion);
        Bytes lFile;
        {
            std::ifstream lIn(lPath, std::ios::binary);
            lFile.assign(std::istreambuf_iterator<char>(lIn), std::istreambuf_iterator<char>());
        }
        for (int i = 0; i < lCount; ++i)
        {
            // Texts shorter than their placeholder are padded with zeros, which both reads cut.
            std::string lBytes = lStored[i];
            lBytes.resize(Placeholder(i).size(), '\0');
            ASSERT_TRUE(ReplaceStoredText(lFile, Placeholder(i), lBytes)) << i;
        }
        {
            // The scope closes the stream, so all bytes are in the file before WriteByteSwapped
            // reads it.
            std::ofstream lOut(lPatched, std::ios::binary);
            lOut.write(reinterpret_cast<const char*>(lFile.data()), static_cast<std::streamsize>(lFile.size()));
        }
        ASSERT_TRUE(WriteByteSwapped(lPatched, lSwapped, lVersion >= 7500));
        // The same limit of 7500 that chooses 8-byte record numbers in the conversion also chooses
        // the form the field layer must be opened with.
        const EkzIO::BinaryType lForm = lVersion >= 7500 ? EkzIO::BinaryLarge : EkzIO::BinaryNormal;
        for (const std::string& lRead : {lPatched, lSwapped})
        {
            SCOPED_TRACE(lRead == lPatched ? "usual order" : "swapped");
            // The expected names are read from the same file instead of being written out in the
            // test, so what is checked is that the two ways of reading agree.
            const std::vector<std::string> lExpected = FieldLayerNames(lRead, lForm);
            ASSERT_EQ(static_cast<int>(lExpected.size()), lCount);
            std::vector<NodeRead> lNodes;
            ASSERT_TRUE(ReadNodes(lRead, lNodes));
            ASSERT_EQ(static_cast<int>(lNodes.size()), lCount);
            // Compares the i-th Model record with the i-th child of the root. That works because
            // the links to the root are written in the same order as the objects.
            for (int i = 0; i < lCount; ++i)
                EXPECT_EQ(lNodes[static_cast<size_t>(i)].mName, lExpected[static_cast<size_t>(i)]) << i;
        }
    }
}

// A head met on an earlier node lets a reader take the values after it from their stored bytes:
// node after node, in either byte order and as text, each node gets the values its records
// hold, whatever their form and number, and the integer a record holds.
TEST(EkzReaderEkz7ByteOrderTest, ValuesAfterARepeatedHeadReadAlikeInEveryForm)
{
    // mTranslation and mIndex write just the values of a record; the heads in front of them are
    // the same for each node, which is the situation under test.
    struct NodeCase
    {
        Body mTranslation;
        Body mIndex;
        double mExpected[3];
        int mExpectedIndex;
    };
    // The vector is copied into the returned lambda, so the writer stays usable after the
    // temporary list in the table is gone.
    const auto Doubles = [](std::vector<double> pValues)
    {
        return [=](EkzIO& pV)
        {
            for (double lValue : pValues)
                pV.FieldWriteD(lValue);
        };
    };
    const auto Int = [](int pValue) { return [=](EkzIO& pV) { pV.FieldWriteI(pValue); }; };
    // Irregular records stand among regular ones, so a value kept from the node before would show.
    // N3 has two doubles and an empty index record and expects 4, 5, 0 and 0, although N2 held
    // -0.5 and 6. In 0x01020304 each byte differs, so any wrong order changes the number. The last
    // node is regular again, to show that the odd ones before it did no lasting harm.
    const NodeCase kNodes[] = {
        {Doubles({1.0, 2.0, 3.0}), Int(5), {1.0, 2.0, 3.0}, 5},
        {Doubles({-1.5, 0.25, 1e6}), Int(-7), {-1.5, 0.25, 1e6}, -7},
        {[](EkzIO& pV) { pV.FieldWriteF(1.5f); pV.FieldWriteD(2.0); pV.FieldWriteF(-0.5f); },
         [](EkzIO& pV) { pV.FieldWriteI(6); pV.FieldWriteS("more"); }, {1.5, 2.0, -0.5}, 6},
        {Doubles({4.0, 5.0}), [](EkzIO&) {}, {4.0, 5.0, 0.0}, 0},
        {Doubles({7.0, 8.0, 9.0, 10.0}), Int(0x01020304), {7.0, 8.0, 9.0}, 0x01020304},
        {Doubles({1e-310, 1.0, 2.0}), Int(9), {0.0, 1.0, 2.0}, 9},
        {Doubles({}), Int(3), {0.0, 0.0, 0.0}, 3},
        {Doubles({6.0, 5.0, 4.0}), Int(2), {6.0, 5.0, 4.0}, 2},
    };
    const int kCount = static_cast<int>(sizeof(kNodes) / sizeof(kNodes[0]));
    const Body lBody = [&](EkzIO& pIO)
    {
        Documents(pIO);
        Definitions(pIO, {{"Model", kCount, Body()}});
        Block(pIO, "Objects",
              [&](EkzIO& pOut)
              {
                  // The ids run from 11 to 18. The temporary string with the name lives until
                  // Model has returned, so passing its c_str() is valid.
                  for (int n = 0; n < kCount; ++n)
                      Model(pOut, 11 + n, ("Model::N" + std::to_string(n)).c_str(),
                            [&](EkzIO& pIn)
                            {
                                pIn.FieldWriteI("Version", 232);
                                Properties(pIn,
                                           [&](EkzIO& pP)
                                           {
                                               // Written with P directly, so that the record can
                                               // also hold no value at all, or a text after the
                                               // integer.
                                               P(pP, "DefaultAttributeIndex", "int", "Integer", "", kNodes[n].mIndex);
                                               Translation(pP, kNodes[n].mTranslation);
                                           });
                            });
              });
        Block(pIO, "Connections",
              [&](EkzIO& pOut)
              {
                  for (int n = 0; n < kCount; ++n)
                      OO(pOut, 11 + n, 0);
              });
    };
    TempFolder lFolder;
    for (const int lVersion : {7400, 7700})
    {
        SCOPED_TRACE(lVersion);
        const std::string lName = "stored-values-" + std::to_string(lVersion);
        const std::string lPath = lFolder.File((lName + ".ekz").c_str());
        const std::string lSwapped = lFolder.File((lName + "-swapped.ekz").c_str());
        const std::string lText = lFolder.File((lName + "-text.ekz").c_str());
        Write(lPath, lBody, lVersion);
        Write(lText, lBody, lVersion, false);
        ASSERT_TRUE(WriteByteSwapped(lPath, lSwapped, lVersion >= 7500));
        for (const std::string& lFile : {lPath, lSwapped, lText})
        {
            SCOPED_TRACE(lFile == lPath ? "usual order" : lFile == lSwapped ? "swapped" : "text");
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
                lReader.GetReadOptions(true);
                ASSERT_TRUE(lReader.Read(lScene)) << lStatus.GetErrorString();
                lReader.FileClose();
            }
            for (int n = 0; n < kCount; ++n)
            {
                SCOPED_TRACE(n);
                EkzObject* lObject = lScene->RootProperty.FindSrcObject(("N" + std::to_string(n)).c_str());
                ASSERT_TRUE(lObject && lObject->Is<EkzNode>());
                EkzNode* lNode = static_cast<EkzNode*>(lObject);
                const EkzDouble3 lTranslation = lNode->LclTranslation.Get();
                for (int i = 0; i < 3; ++i)
                    EXPECT_EQ(lTranslation[i], kNodes[n].mExpected[i]) << i;
                // No node expects -1, not even N3, whose empty record must read as 0. An index
                // that was not filled in is therefore noticed.
                int lIndex = -1;
                ASSERT_TRUE(lNode->RootProperty.Find("DefaultAttributeIndex").Get(&lIndex, eEkzInt));
                EXPECT_EQ(lIndex, kNodes[n].mExpectedIndex);
            }
        }
    }
}

// A node's property block is found among its head's fields in any letter case, and in none.
TEST(EkzReaderEkz7ByteOrderTest, ANodesPropertyBlockIsFoundInEveryLetterCase)
{
    // Returns a writer that holds copies of the id and the two pointers; passing null for pBlock
    // makes a node without a property block.
    const auto lNode = [](long long pId, const char* pName, const char* pBlock)
    {
        return [=](EkzIO& pOut)
        {
            Model(pOut, pId, pName,
                  [=](EkzIO& pIn)
                  {
                      // One field goes before the block and one after it, so the block is neither
                      // the first nor the last field and has to be found by its name.
                      pIn.FieldWriteI("Version", 232);
                      if (pBlock)
                          Block(pIn, pBlock,
                                [&](EkzIO& pP)
                                {
                                    Translation(pP, [&](EkzIO& pV)
                                                {
                                                    // The id doubles as the first component, so a block
                                                    // attached to the wrong node gives a wrong number:
                                                    // node 12 must read 12.0.
                                                    pV.FieldWriteD(static_cast<double>(pId));
                                                    pV.FieldWriteD(1.0);
                                                    pV.FieldWriteD(2.0);
                                                });
                                });
                      pIn.FieldWriteC("Culling", "CullingOff");
                  });
        };
    };
    const Body lBody = [&](EkzIO& pIO)
    {
        Documents(pIO);
        Definitions(pIO, {{"Model", 4, Body()}});
        Block(pIO, "Objects",
              [&](EkzIO& pOut)
              {
                  lNode(11, "Model::A", "Properties70")(pOut);
                  lNode(12, "Model::B", "PROPERTIES70")(pOut);
                  // The node without a block stands between nodes that have one, so a block taken
                  // over from a neighbour would give it 12 or 14 instead of 0.
                  lNode(13, "Model::C", nullptr)(pOut);
                  lNode(14, "Model::D", "properties70")(pOut);
              });
        Block(pIO, "Connections", [](EkzIO& pOut) { for (int n = 11; n <= 14; ++n) OO(pOut, n, 0); });
    };
    TempFolder lFolder;
    const std::string lPath = lFolder.File("block-case.ekz");
    const std::string lText = lFolder.File("block-case-text.ekz");
    Write(lPath, lBody);
    Write(lText, lBody, 7700, false);
    for (const std::string& lFile : {lPath, lText})
    {
        SCOPED_TRACE(lFile == lPath ? "binary" : "text");
        std::vector<NodeRead> lNodes;
        ASSERT_TRUE(ReadNodes(lFile, lNodes));
        // Also keeps the index into kExpectedX below within its four entries.
        ASSERT_EQ(lNodes.size(), 4u);
        const double kExpectedX[] = {11.0, 12.0, 0.0, 14.0};
        for (size_t n = 0; n < lNodes.size(); ++n)
        {
            EXPECT_EQ(lNodes[n].mTranslation[0], kExpectedX[n]) << lNodes[n].mName;
            // Node 2 is "Model::C", the one without a block, whose translation stays at zero. The
            // others hold 1.0 here.
            EXPECT_EQ(lNodes[n].mTranslation[1], n == 2 ? 0.0 : 1.0) << lNodes[n].mName;
        }
    }
}
