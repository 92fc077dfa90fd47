/*
 * Stores curve nodes into project files held in memory, reads them back and compares the result
 * with the source. A test either lets a node write itself through Store or writes its records by
 * hand inside WriteMemoryProject, when the input has to differ from what a node would write. A
 * Reader then opens the bytes, and either a new node is built from the first record or EkzRetrieve
 * fills a tree that already exists. BlockFields looks at the stored field names instead, to show
 * what was written or left out. Time warps are found by id in a set shared through
 * KFCurve_SetTWSet, so the tests with a warp keep that set installed during both storing and
 * reading.
 */
#include "ekzsdk/scene/animation/kfcurvenode.h"

#include "ekzsdk/core/base/ekzmultimap.h"
#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/scene/animation/kfcurveglobal.h"

#include "scene/animation/kfcurvenodefixture.h"

#include "fileio/ekz/memoryproject.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
typedef std::vector<unsigned char> Bytes;

// The warp set maps ids to handles, so a node goes into it as its pointer value, and two handles
// match only for the same node object.
EkzHandle HandleOf(KFCurveNode* pNode)
{
    return static_cast<EkzHandle>(reinterpret_cast<uintptr_t>(pNode));
}

// A file object over bytes, at the top level of the main section.
class Reader
{
public:
    explicit Reader(Bytes& pBytes) : mIO(EkzIO::BinaryLarge, mStatus)
    {
        mIO.Ekz7Support(true);
        mOpened = mIO.ProjectOpen(pBytes.data(), pBytes.size(), nullptr, false, true, nullptr);
    }
    ~Reader() { mIO.ProjectClose(); }
    // Must stay declared before mIO: members are constructed in declaration order, and the
    // constructor of mIO is given this status.
    EkzStatus mStatus;
    EkzIO mIO;
    bool mOpened = false;
};

// Keeps a time warp set installed for one scope. The destructor installs null rather than the
// previous set, so scopes must not be nested. Declare it after the set it points to: locals are
// destroyed in reverse order, so the pointer is cleared before the set goes away.
struct InstalledSet
{
    explicit InstalledSet(EkzMultiMap* pSet) { KFCurve_SetTWSet(pSet); }
    ~InstalledSet() { KFCurve_SetTWSet(nullptr); }
};

class KFCurveNodeStreamTest : public KFCurveNodeFixture
{
protected:
    // Builds a rotation node with pChannels children, at most four because sNames has four
    // entries. Child i gets a key of value i at time 0 and one of value 10 + i at time 1, so Z (i
    // = 2) holds 2 and 12 and a mix-up of channels shows in the values. Only the parent is handed
    // to Own; the children belong to the tree.
    KFCurveNode* Rotation(const char* pName, int pChannels)
    {
        KFCurveNode* lNode = Own(KFCurveNodeCreate(pName, KDataTypeLclRotation::DataType, 0, 0));
        static const char* const sNames[] = {"X", "Y", "Z", "W"};
        for (int i = 0; i < pChannels; ++i)
        {
            KFCurveNode* lChannel = KFCurveNodeCreate(sNames[i], nullptr, 0, 0);
            lChannel->FCurveSet(Curve({{0, static_cast<float>(i)}, {1, static_cast<float>(10 + i)}}), true);
            lNode->Add(lChannel);
        }
        return lNode;
    }

    Bytes Store(KFCurveNode* pNode, bool pBinary = true, bool pOnlyDefaults = false, bool pShortNames = false)
    {
        return WriteMemoryProject([&](EkzIO& pIO) { pNode->EkzStore(&pIO, pOnlyDefaults, pShortNames); },
                                  7700, pBinary);
    }

    // Reads the first record back as a new node, owned by the fixture; pStatus receives the text.
    KFCurveNode* Read(Bytes& pBytes, std::string* pStatus = nullptr)
    {
        Reader lReader(pBytes);
        EXPECT_TRUE(lReader.mOpened);
        KFCurveNode* lNode = KFCurveNodeCreate(&lReader.mIO, false, true);
        // The text is copied out here because the status object is destroyed with lReader when the
        // function returns.
        if (pStatus)
            *pStatus = lReader.mStatus.Error() ? lReader.mStatus.GetErrorString() : "";
        return lNode ? Own(lNode) : nullptr;
    }

    // The names of the fields in the first record's block.
    static std::vector<std::string> BlockFields(Bytes& pBytes)
    {
        // Opens a reader of its own, so looking at the names does not move the position of another
        // read over the same bytes. Only the names directly in the block are listed, not those
        // inside nested records; the list stays empty when the first record is not a "Channel"
        // with a block.
        Reader lReader(pBytes);
        std::vector<std::string> lNames;
        if (lReader.mIO.FieldReadBegin("Channel") && lReader.mIO.FieldReadBlockBegin())
        {
            for (int f = 0; f < lReader.mIO.FieldGetCount(); ++f)
                lNames.push_back(lReader.mIO.FieldGetName(f));
            lReader.mIO.FieldReadBlockEnd();
        }
        return lNames;
    }

    // Takes the warp off a node without destroying it: the fixture owns it.
    static void Detach(KFCurveNode* pNode)
    {
        KFCurveNode* lWarp = pNode->TimeWarpGet();
        // The extra reference keeps the count above zero while the node lets go of the warp.
        // Dropping it afterwards only lowers the count, so the warp lives on even at 0. The node
        // must have a warp, since the pointer is used without a check.
        lWarp->IncReferenceCount();
        pNode->TimeWarpSet(nullptr);
        lWarp->DecReferenceCount();
    }

    static bool HasField(const std::vector<std::string>& pNames, const char* pName)
    {
        for (const std::string& lName : pNames)
            if (lName == pName)
                return true;
        return false;
    }
};

TEST_F(KFCurveNodeStreamTest, RotationWithLayersAndTimeWarpReadsBack)
{
    KFCurveNode* lWarp = Own(KFCurveNodeCreate("Warp", KDataTypeTimeWarp::DataType, 0, 0));
    lWarp->FCurveSet(Curve({{0, 0}, {1, 2}}), true);
    EkzMultiMap lSet(4);
    // The id 3 is what ties the stored record to the warp: it is looked up again at the end of
    // each pass.
    lSet.Add(3, HandleOf(lWarp));
    InstalledSet lInstalled(&lSet);

    KFCurveNode* lNode = Rotation("R", 3);
    lNode->SetLayerType(KFCL_EULER_XYZ);
    KFCurveNode* lLayer = lNode->LayerCreate(2, true);
    // Only the middle channel of the layer gets a key, so the single key found there after reading
    // must come from the layer and not from the base curves, which have two.
    Key(lLayer->Get(1)->FCurveGet(), 0.5, 45.0f);
    lNode->TimeWarpSet(lWarp);
    // Both forms, binary and not, are stored while the node still holds the warp; after Detach
    // there would be no warp to write an id for.
    std::vector<Bytes> lFiles = {Store(lNode, true), Store(lNode, false)};
    // Detached, not destroyed: from here only the set lists the warp, and nothing counts it.
    Detach(lNode);
    ASSERT_EQ(lWarp->GetReferenceCount(), 0);

    for (Bytes& lBytes : lFiles)
    {
        const std::vector<std::string> lFields = BlockFields(lBytes);
        EXPECT_FALSE(HasField(lFields, "UserName"));
        EXPECT_TRUE(HasField(lFields, "TimeWarpID"));
        EXPECT_TRUE(HasField(lFields, "LayerType"));
        // The base node stores no layer id. The id 2 of its layer sits in the nested record, which
        // BlockFields does not enter.
        EXPECT_FALSE(HasField(lFields, "LayerID"));

        Reader lReader(lBytes);
        ASSERT_TRUE(lReader.mOpened);
        // Created directly and not through Read, which would hand the node to the fixture, because
        // this test destroys it itself further down.
        KFCurveNode* lRead = KFCurveNodeCreate(&lReader.mIO, false, true);
        ASSERT_NE(lRead, nullptr);
        EXPECT_FALSE(lReader.mStatus.Error()) << lReader.mStatus.GetErrorString();
        EXPECT_STREQ(lRead->GetName(), "R");
        // With no "UserName" stored, the time warp name comes back as the node's own name.
        EXPECT_STREQ(lRead->GetTimeWarpName(), "R");
        EXPECT_EQ(lRead->GetLayerType(), KFCL_EULER_XYZ);
        EXPECT_EQ(lRead->TimeWarpGet(), lWarp);
        ASSERT_EQ(lRead->GetCount(), 3);
        for (int i = 0; i < 3; ++i)
        {
            KFCurve* lCurve = lRead->Get(i)->FCurveGet();
            ASSERT_NE(lCurve, nullptr);
            ASSERT_EQ(lCurve->KeyGetCount(), 2);
            EXPECT_EQ(lCurve->KeyGetTime(1), Seconds(1));
            EXPECT_EQ(lCurve->KeyGetValue(1), static_cast<float>(10 + i));
        }
        KFCurveNode* lReadLayer = lRead->LayerGet();
        ASSERT_NE(lReadLayer, nullptr);
        EXPECT_EQ(lReadLayer->GetLayerID(), 2);
        EXPECT_EQ(lReadLayer->LayerGet(), nullptr);
        EXPECT_EQ(lReadLayer->GetLayerType(), KFCL_EULER_XYZ);
        EXPECT_EQ(lReadLayer->Get(1)->FCurveGet()->KeyGetCount(), 1);
        // The layer must also link back to the node it was read into.
        EXPECT_EQ(lReadLayer->ObjectLayerGet(), lRead);
        // Destroying the node read leaves the warp the set lists alive.
        lRead->Destroy();
        // The lookup has to work after the destruction, as the second file read in this loop
        // refers to the same warp.
        EXPECT_EQ(KFCurve_FindTWFromNickNumber(3), lWarp);
        EXPECT_GE(lWarp->GetReferenceCount(), 0);
        EXPECT_STREQ(lWarp->GetName(), "Warp");
    }
}

TEST_F(KFCurveNodeStreamTest, WritesOnlyWhatDiffersFromTheDefaults)
{
    KFCurveNode* lNode = Own(KFCurveNodeCreate("Lcl Translation", KDataTypeLclTranslation::DataType, 0, 0));
    // A time warp name unlike the node's name is the one difference here, and it is what makes
    // "UserName" appear.
    lNode->SetTimeWarpName("Other");
    // This layer holds nothing but defaults, so with pOnlyDefaults set no "LayerChannel" is
    // expected for it.
    lNode->LayerCreate(1, true);
    Bytes lBytes = Store(lNode, true, true, true);
    const std::vector<std::string> lFields = BlockFields(lBytes);
    EXPECT_TRUE(HasField(lFields, "UserName"));
    EXPECT_FALSE(HasField(lFields, "LayerChannel"));
    EXPECT_FALSE(HasField(lFields, "LayerType"));
    Reader lReader(lBytes);
    ASSERT_TRUE(lReader.mIO.FieldReadBegin("Channel"));
    // With short names asked for, "Lcl Translation" is stored as "T".
    EXPECT_STREQ(lReader.mIO.FieldReadC(), "T");
}

TEST_F(KFCurveNodeStreamTest, ChannelsFindExistingChildren)
{
    // By data type for a short name, and by the name before a parenthesised suffix.
    KFCurveNode* lSource = Own(KFCurveNodeCreate("Top", nullptr, 0, 0));
    KFCurveNode* lT = KFCurveNodeCreate("Lcl Translation", KDataTypeLclTranslation::DataType, 0, 0);
    lT->FCurveSet(Curve({{0, 4}}), true);
    lSource->Add(lT);
    // The two spaces before the parenthesis are part of the case: the name has to match plain
    // "Roll", so they must be dropped together with the suffix.
    KFCurveNode* lSuffix = KFCurveNodeCreate("Roll  (degrees)", nullptr, 0, 0);
    lSuffix->FCurveSet(Curve({{0, 9}}), true);
    lSource->Add(lSuffix);
    Bytes lBytes = WriteMemoryProject(
        [&](EkzIO& pIO)
        {
            pIO.FieldWriteBegin("Channel");
            pIO.FieldWriteC("Top");
            pIO.FieldWriteBlockBegin();
            // A curve of a node that has children is not kept.
            pIO.FieldWriteD("Default", 1.0);
            lT->EkzStore(&pIO, false, true);
            lSuffix->EkzStore(&pIO);
            pIO.FieldWriteBlockEnd();
            pIO.FieldWriteEnd();
        });

    KFCurveNode* lTarget = Own(KFCurveNodeCreate("Top", nullptr, 0, 0));
    // Named neither "T" nor "Lcl Translation", so only the data type can lead the stored channel
    // to this child.
    KFCurveNode* lTargetT = KFCurveNodeCreate("Translation", KDataTypeLclTranslation::DataType, 0, 0);
    lTarget->Add(lTargetT);
    KFCurveNode* lRoll = KFCurveNodeCreate("Roll", nullptr, 0, 0);
    lTarget->Add(lRoll);
    Reader lReader(lBytes);
    ASSERT_TRUE(lTarget->EkzRetrieve(&lReader.mIO));
    // Still two children: both records went into existing nodes and none was added.
    ASSERT_EQ(lTarget->GetCount(), 2);
    EXPECT_EQ(lTarget->FCurveGet(), nullptr);
    ASSERT_NE(lTargetT->FCurveGet(), nullptr);
    EXPECT_EQ(lTargetT->FCurveGet()->KeyGetValue(0), 4.0f);
    EXPECT_EQ(lTargetT->GetLayerType(), KFCL_ADD);
    ASSERT_NE(lRoll->FCurveGet(), nullptr);
    EXPECT_EQ(lRoll->FCurveGet()->KeyGetValue(0), 9.0f);
}

TEST_F(KFCurveNodeStreamTest, SkipsUnknownChannelsOfANodeWithItsOwnCurve)
{
    Bytes lBytes = WriteMemoryProject(
        [&](EkzIO& pIO)
        {
            pIO.FieldWriteBegin("Channel");
            pIO.FieldWriteC("Top");
            pIO.FieldWriteBlockBegin();
            pIO.FieldWriteD("Default", 2.0);
            // The unknown name comes first on purpose, so that "Known" shows whether reading goes
            // on correctly after a skipped record.
            for (const char* lName : {"Nobody", "Known"})
            {
                pIO.FieldWriteBegin("Channel");
                pIO.FieldWriteC(lName);
                pIO.FieldWriteBlockBegin();
                pIO.FieldWriteD("Default", 3.0);
                pIO.FieldWriteI("KeyVer", 4009);
                const double lColor[] = {0.5, 0.5, 0.5};
                pIO.FieldWrite3D("Color", lColor);
                pIO.FieldWriteBlockEnd();
                pIO.FieldWriteEnd();
            }
            pIO.FieldWriteBlockEnd();
            pIO.FieldWriteEnd();
        });
    KFCurveNode* lTop = Own(KFCurveNodeCreate("Top", nullptr, 0, 0));
    // The curve makes the difference from the previous test: the top node now has both a curve and
    // a child, so its "Default" of 2 is kept and "Nobody" is not added as a new child.
    lTop->FCurveSet(KFCurveCreate(), true);
    KFCurveNode* lKnown = Channel("Known", 0.0f);
    lTop->Add(lKnown);
    // White differs from the stored 0.5, so a colour that was read would show in the last check.
    const float lWhite[] = {1.0f, 1.0f, 1.0f};
    lKnown->FCurveGet()->SetColor(lWhite);
    Reader lReader(lBytes);
    ASSERT_TRUE(lTop->EkzRetrieve(&lReader.mIO, false, true, true));
    EXPECT_EQ(lTop->GetCount(), 1);
    EXPECT_EQ(lTop->FCurveGet()->GetValue(), 2.0f);
    EXPECT_EQ(lKnown->FCurveGet()->GetValue(), 3.0f);
    // The channel after a skipped one reads no colour.
    EXPECT_EQ(lKnown->FCurveGet()->GetColor()[0], 1.0f);
}

TEST_F(KFCurveNodeStreamTest, LayerTypeFollowsTheChannelsRead)
{
    struct Case
    {
        int mChannels;
        int mStoredType;
        int mReadType;
    };
    // Three channels turn a stored 0 into Euler XYZ, four keep the stored quaternion type, and two
    // lose the stored Euler type and end at 0.
    const Case lCases[] = {{3, 0, KFCL_EULER_XYZ}, {4, KFCL_QUAT, KFCL_QUAT}, {2, KFCL_EULER_XYZ, 0}};
    for (const Case& lCase : lCases)
    {
        KFCurveNode* lNode = Rotation("R", lCase.mChannels);
        Bytes lBytes = WriteMemoryProject(
            [&](EkzIO& pIO)
            {
                // Written by hand so that the stored layer type can disagree with the number of
                // channels, which the node's own writer is not asked to do.
                pIO.FieldWriteBegin("Channel");
                pIO.FieldWriteC("R");
                pIO.FieldWriteBlockBegin();
                for (int i = 0; i < lNode->GetCount(); ++i)
                    lNode->Get(i)->EkzStore(&pIO);
                pIO.FieldWriteI("LayerType", lCase.mStoredType);
                pIO.FieldWriteBlockEnd();
                pIO.FieldWriteEnd();
            });
        KFCurveNode* lRead = Read(lBytes);
        ASSERT_NE(lRead, nullptr);
        EXPECT_EQ(lRead->GetLayerType(), lCase.mReadType) << lCase.mChannels;
        EXPECT_EQ(lRead->GetCount(), lCase.mChannels);
    }
}

TEST_F(KFCurveNodeStreamTest, AxisChannelCarriesItsParentsTimeWarp)
{
    KFCurveNode* lWarp = Own(KFCurveNodeCreate("Warp", KDataTypeTimeWarp::DataType, 0, 0));
    EkzMultiMap lSet(4);
    lSet.Add(8, HandleOf(lWarp));
    InstalledSet lInstalled(&lSet);
    KFCurveNode* lNode = Rotation("T", 3);
    // The warp is put on the Y channel only; after reading, the parent has it and the channel does
    // not.
    lNode->Get(1)->TimeWarpSet(lWarp);
    Bytes lBytes = Store(lNode);
    Detach(lNode->Get(1));
    KFCurveNode* lRead = Read(lBytes);
    ASSERT_NE(lRead, nullptr);
    EXPECT_EQ(lRead->TimeWarpGet(), lWarp);
    EXPECT_EQ(lRead->Get(1)->TimeWarpGet(), nullptr);
    // The source has the rotation data type but is stored under the name "T", and it reads back as
    // additive, unlike the three-channel "R" node of the previous test.
    EXPECT_EQ(lRead->GetLayerType(), KFCL_ADD);
    // The node read now holds the warp and the fixture owns both. The set is uninstalled when this
    // function ends, before the fixture cleans up, so the warp is taken off first.
    Detach(lRead);
}

// Records nested one in the other's block, each named pName and with its own fields.
Bytes Nested(const std::vector<std::pair<const char*, std::function<void(EkzIO&)>>>& pLevels,
             const char* pName)
{
    return WriteMemoryProject(
        [&](EkzIO& pIO)
        {
            for (const auto& lLevel : pLevels)
            {
                pIO.FieldWriteBegin(lLevel.first);
                pIO.FieldWriteC(pName);
                pIO.FieldWriteBlockBegin();
                lLevel.second(pIO);
            }
            // Closes as many records as were opened, innermost first. Each level's own fields
            // therefore stand before the record nested in it.
            for (size_t i = 0; i < pLevels.size(); ++i)
            {
                pIO.FieldWriteBlockEnd();
                pIO.FieldWriteEnd();
            }
        });
}

TEST_F(KFCurveNodeStreamTest, HostileRecordsCostAnErrorNotTheStack)
{
    // 120 nested channels or layers: the read stops at 64 levels with an error.
    for (const char* lField : {"Channel", "LayerChannel"})
    {
        std::vector<std::pair<const char*, std::function<void(EkzIO&)>>> lLevels = {
            {"Channel", [](EkzIO&) {}}};
        // The ids grow from 1 to 120, so no layer is dropped for its id and the depth limit alone
        // ends the read.
        for (int i = 0; i < 120; ++i)
            lLevels.push_back({lField, [i](EkzIO& pIO) { pIO.FieldWriteI("LayerID", i + 1); }});
        Bytes lBytes = Nested(lLevels, "X");
        std::string lStatus;
        KFCurveNode* lRead = Read(lBytes, &lStatus);
        // Reaching the limit still gives a node, with what was read up to there; the error is
        // reported through the status.
        ASSERT_NE(lRead, nullptr) << lField;
        EXPECT_EQ(lStatus, "Animation data nested too deeply.") << lField;
    }

    // A layer type outside the engine's stays 0; a layer id that does not grow is dropped.
    Bytes lBytes = Nested({{"Channel", [](EkzIO& pIO) { pIO.FieldWriteI("LayerType", 9); }},
                           {"LayerChannel", [](EkzIO& pIO) { pIO.FieldWriteI("LayerID", 0); }},
                           {"LayerChannel", [](EkzIO& pIO) { pIO.FieldWriteI("LayerID", 4); }}},
                          "");
    std::string lStatus;
    KFCurveNode* lRead = Read(lBytes, &lStatus);
    ASSERT_NE(lRead, nullptr);
    EXPECT_EQ(lStatus, "Incomplete Animation data.");
    EXPECT_EQ(lRead->GetLayerType(), 0);
    ASSERT_NE(lRead->LayerGet(), nullptr);
    // Layer 0 does not grow and is dropped, but layer 4, nested inside it, is kept and becomes the
    // first layer of the base node.
    EXPECT_EQ(lRead->LayerGet()->GetLayerID(), 4);
    EXPECT_EQ(lRead->LayerGet()->LayerGet(), nullptr);
}
} // namespace
