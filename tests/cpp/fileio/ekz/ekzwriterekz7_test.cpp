/*
 * Exercises the version-7 scene writer by exporting small scenes to a temporary folder and reading
 * the files back with the library's own low-level reader. The fixture makes an exporter per test
 * and offers one path through a full export and another that drives a bare writer by hand. The
 * reading helper opens a written file, lists its top-level records and walks its nested blocks.
 * Blocks must be left in the reverse order of entering, and values of a record are read strictly
 * in the order they were written. Most tests therefore follow the same course: build a scene,
 * write it, enter a section, compare its records, leave it.
 */
#include "ekzsdk/fileio/ekz/ekzwriterekz7.h"

#include "ekzsdk/core/ekzevent.h"
#include "ekzsdk/fileio/ekz/ekzchainedfile.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekz/ekziorecordreader.h"
#include "ekzsdk/fileio/ekz/ekzpropertyrecords.h"
#include "ekzsdk/fileio/ekz/ekzscopedlocale.h"
#include "ekzsdk/fileio/ekzexporter.h"
#include "ekzsdk/fileio/ekzglobalsettings.h"
#include "ekzsdk/fileio/ekziopluginregistry.h"
#include "ekzsdk/fileio/ekziosettings.h"
#include "ekzsdk/fileio/ekzprogress.h"
#include "ekzsdk/scene/animation/ekzanimcurve.h"
#include "ekzsdk/scene/animation/ekzanimlayer.h"
#include "ekzsdk/scene/animation/ekzanimstack.h"
#include "ekzsdk/scene/ekzcontainer.h"
#include "ekzsdk/scene/ekzdocumentinfo.h"
#include "ekzsdk/utils/ekzembeddedfilecallback.h"

#include "fileio/ekz/tempfolder.h"
#include "scene/scenetesthelpers.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace
{
typedef EkzPropertyFlags F;
typedef std::vector<std::string> Names;

// The binary entry and the ASCII entry of the version-7 writer.
const int kBinary = 0;
const int kASCII = 1;

// Takes the title of the scene information the header extension holds.
class SceneInfoHeader : public EkzIOFileHeaderInfo
{
public:
    // A file without scene information still counts as well read, so the result is true with the
    // flag left false. Tests can then tell a missing record (flag false) from an empty title (flag
    // true, empty string).
    bool ReadExtendedHeaderInformation(EkzIO* pIO) override
    {
        if (!pIO->FieldReadBegin("SceneInfo"))
            return true;
        mHasSceneInfo = true;
        if (pIO->FieldReadBlockBegin())
        {
            if (pIO->FieldReadBegin("MetaData") && pIO->FieldReadBlockBegin())
            {
                mTitle = pIO->FieldReadS("Title", "");
                pIO->FieldReadBlockEnd();
                pIO->FieldReadEnd();
            }
            pIO->FieldReadBlockEnd();
        }
        pIO->FieldReadEnd();
        return true;
    }
    bool mHasSceneInfo = false;
    std::string mTitle;
};

// A written file opened for reading, with 64-bit records first and 32-bit ones when those fail.
class NativeFile
{
public:
    // Tries the 64-bit form first, so mType tells which form really opened the file. Each try gets
    // a new EkzIO, and the status is cleared after a failure so that the error of the first try
    // does not linger when the second succeeds. If both fail, mOpened stays false with the status
    // cleared; tests must check mOpened before they read.
    explicit NativeFile(const std::string& pPath) : mPath(pPath)
    {
        for (EkzIO::BinaryType lType : {EkzIO::BinaryLarge, EkzIO::BinaryNormal})
        {
            mIO.reset(new EkzIO(lType, mStatus));
            mIO->Ekz7Support(true);
            if (mIO->ProjectOpen(pPath.c_str(), nullptr, false, true, &mHeader))
            {
                mOpened = true;
                mType = lType;
                mVersion = mHeader.mFileVersion;
                return;
            }
            mStatus.Clear();
        }
    }
    // The names of the top-level records in file order.
    Names TopLevel() const
    {
        // The list is built from the raw bytes of the file, apart from mIO, so calling this does
        // not move the position of the record reader.
        std::ifstream lStream(mPath, std::ios::binary);
        const std::string lBytes((std::istreambuf_iterator<char>(lStream)), std::istreambuf_iterator<char>());
        Names lNames;
        if (!mIO->IsBinary())
        {
            // Records of the top level start their line with their name.
            std::istringstream lLines(lBytes);
            std::string lLine;
            while (std::getline(lLines, lLine))
            {
                // Nested records are expected to be indented, so a letter in the first column
                // marks a top-level one. A line "Objects:  {" has its colon at index 7 and yields
                // "Objects"; closing braces and comment lines fail the letter test. The cast to
                // unsigned char is needed because isalpha is undefined for negative values.
                const size_t lColon = lLine.find(':');
                if (!lLine.empty() && std::isalpha(static_cast<unsigned char>(lLine[0])) &&
                    lColon != std::string::npos)
                    lNames.push_back(lLine.substr(0, lColon));
            }
            return lNames;
        }
        // The bytes are copied into a block that the chained file then reads as its content. The
        // block has to live until that file is closed, hence Close before EkzFree below.
        void* lBlock = EkzMalloc(lBytes.size());
        std::memcpy(lBlock, lBytes.data(), lBytes.size());
        EkzChainedFile lFile(0, nullptr, 0, false);
        lFile.Open(lBlock, lBytes.size());
        // The width of the record headers follows the form the constructor settled on; with the
        // wrong one the offsets would be misread. When the level can't be parsed the list stays
        // empty, which fails the comparison in the test.
        EkzIORecordReader lTop(&lFile, mType == EkzIO::BinaryLarge ? 1 : 0, false);
        if (lTop.ParseLevel(27, lFile.GetSize()))
            for (int i = 0; i < lTop.GetRecordCount(); ++i)
                lNames.push_back(std::string(lTop.GetRecord(i)->mName,
                                             static_cast<size_t>(lTop.GetRecord(i)->mNameLength)));
        lFile.Close();
        EkzFree(lBlock);
        return lNames;
    }
    // Enters the block of the first record of the name; false when there is none.
    bool Enter(const char* pName, int pInstance = 0)
    {
        // After a false result nothing is left open: a record that exists but has no block is
        // ended again here. Leave belongs only after a true result.
        if (!mIO->FieldReadBegin(pName, pInstance))
            return false;
        if (mIO->FieldReadBlockBegin())
            return true;
        mIO->FieldReadEnd();
        return false;
    }
    void Leave()
    {
        // The block is closed before the record that holds it. This also serves records which a
        // test opened itself with FieldReadBegin and FieldReadBlockBegin, because the pair to undo
        // is the same.
        mIO->FieldReadBlockEnd();
        mIO->FieldReadEnd();
    }
    // The index of the record of the name whose second value (a prefixed name) ends with pName.
    int FindObject(const char* pTag, const char* pName)
    {
        // Works on the block that is currently entered, so "Objects" must be entered first. The id
        // is read only to get to the name behind it. For "Model::carrier" and "carrier" the last 7
        // of 14 characters are compared and match. The first hit wins, so a scene should not hold
        // two names with the same ending. The index can be passed to Enter as the instance.
        for (int i = 0; i < mIO->FieldGetInstanceCount(pTag); ++i)
        {
            mIO->FieldReadBegin(pTag, i);
            mIO->FieldReadLL();
            const std::string lName = mIO->FieldReadS();
            mIO->FieldReadEnd();
            const std::string lPlain = lName.substr(0, lName.find('\0'));
            if (lPlain == pName ||
                (lPlain.size() > std::strlen(pName) &&
                 lPlain.compare(lPlain.size() - std::strlen(pName), std::string::npos, pName) == 0))
                return i;
        }
        return -1;
    }
    // The "C" records as texts "OO 3 0".
    Names Connections()
    {
        Names lLines;
        // Must be called from the top level, with no other section entered. A file without the
        // section gives an empty list.
        if (!Enter("Connections"))
            return lLines;
        for (int i = 0; i < mIO->FieldGetInstanceCount("C"); ++i)
        {
            mIO->FieldReadBegin("C", i);
            std::string lLine = mIO->FieldReadS();
            const std::string lKind = lLine;
            // Values after the kind: ids and property names by kind.
            const char* lShapes[] = {"OO", "LL", "OP", "LLS", "EP", "LS", "PO", "LSL", "PP", "LSLS"};
            for (int k = 0; k < 10; k += 2)
                if (lKind == lShapes[k])
                    for (const char* lAt = lShapes[k + 1]; *lAt; ++lAt)
                        lLine += " " + (*lAt == 'L' ? std::to_string(mIO->FieldReadLL())
                                                    : std::string(mIO->FieldReadS()));
            mIO->FieldReadEnd();
            lLines.push_back(lLine);
        }
        Leave();
        return lLines;
    }
    std::string mPath;
    SceneInfoHeader mHeader;
    // Declared before mIO, which is constructed with it. Members are destroyed in reverse order,
    // so the status outlives the reader.
    EkzStatus mStatus;
    std::unique_ptr<EkzIO> mIO;
    bool mOpened = false;
    EkzIO::BinaryType mType = EkzIO::BinaryLarge;
    int mVersion = 0;
};

class EkzWriterEkz7Test : public SceneTest
{
protected:
    void SetUp() override
    {
        // The base goes first, since the exporter is created from the manager that the base class
        // holds.
        SceneTest::SetUp();
        mExporter = EkzExporter::Create(mManager, "exporter");
    }
    // Exports the scene (or the document) through the exporter; the written path, empty on failure.
    std::string Export(const char* pVersion, int pFormat = kBinary, EkzDocument* pDocument = nullptr,
                       const char* pName = "scene.ekz")
    {
        const std::string lPath = mFolder.File(pName);
        EXPECT_TRUE(mExporter->Initialize(lPath.c_str(), pFormat));
        mExporter->SetFileExportVersion(pVersion);
        if (!mExporter->Export(pDocument ? pDocument : mScene))
        {
            ADD_FAILURE() << mExporter->GetStatus().GetErrorString();
            return std::string();
        }
        return lPath;
    }
    EkzProperty User(EkzObject* pObject, const char* pName, const EkzDataType& pType, bool pAnimatable = true)
    {
        EkzProperty lProperty = EkzProperty::Create(pObject, pType, pName);
        lProperty.ModifyFlag(F::eUserDefined, true);
        // The flag is set or cleared explicitly, so the result does not depend on what the
        // property type starts with.
        lProperty.ModifyFlag(F::eAnimatable, pAnimatable);
        return lProperty;
    }
    // A writer of the registry's entry, outside any exporter run.
    EkzWriterEkz7* Writer(int pEntry = kBinary)
    {
        // The writer is created with the exporter, and its errors show up in the exporter's
        // status. The cast gives null if the registry entry makes another class, so callers check
        // the pointer. The caller owns the writer and releases it with EkzDelete.
        EkzWriter* lWriter = mManager->GetIOPluginRegistry()->CreateWriter(*mManager, *mExporter, pEntry);
        return dynamic_cast<EkzWriterEkz7*>(lWriter);
    }

    TempFolder mFolder;
    EkzExporter* mExporter = nullptr;
};

// Compared as a whole vector, so the order of the sections is checked as well as their presence.
const Names kBinaryTopLevel = {
    "EKZHeaderExtension", "FileId",      "CreationTime", "Creator",     "GlobalSettings", "Documents",
    "References",         "Definitions", "Objects",      "Connections", "Takes"};
} // namespace

TEST_F(EkzWriterEkz7Test, TargetVersionsChooseFileVersionAndRecordForm)
{
    Node("a");
    // The record form changes between 7400 and 7500: files up to 7400 use 32-bit records, later
    // ones 64-bit records. Several targets share one file version, for example EKZ201600 and
    // EKZ201800 both give 7500.
    const struct
    {
        const char* mTarget;
        int mVersion;
        EkzIO::BinaryType mType;
    } kCases[] = {{"EKZ201100", 7100, EkzIO::BinaryNormal}, {"EKZ201400", 7400, EkzIO::BinaryNormal},
                  {"EKZ201600", 7500, EkzIO::BinaryLarge},  {"EKZ201800", 7500, EkzIO::BinaryLarge},
                  {"EKZ201900", 7700, EkzIO::BinaryLarge},  {"EKZ202000", 7700, EkzIO::BinaryLarge},
                  {"", 7700, EkzIO::BinaryLarge},           {"EKZ999999", 7700, EkzIO::BinaryLarge}};
    for (const auto& lCase : kCases)
    {
        SCOPED_TRACE(lCase.mTarget);
        const std::string lPath = Export(lCase.mTarget);
        NativeFile lFile(lPath);
        ASSERT_TRUE(lFile.mOpened) << lFile.mStatus.GetErrorString();
        EXPECT_EQ(lFile.mVersion, lCase.mVersion);
        // NativeFile tries the large form first, so BinaryNormal here also proves that the file
        // could not be opened with 64-bit records.
        EXPECT_EQ(lFile.mType, lCase.mType);
        EXPECT_EQ(lFile.TopLevel(), kBinaryTopLevel);
    }
    // The ASCII form has no identity records.
    NativeFile lText(Export("", kASCII));
    ASSERT_TRUE(lText.mOpened);
    EXPECT_EQ(lText.TopLevel(), (Names{"EKZHeaderExtension", "GlobalSettings", "Documents", "References",
                                       "Definitions", "Objects", "Connections", "Takes"}));

    // An empty or unknown target is replaced by the newest, which later version tests see.
    for (const char* lTarget : {"", "EKZ999999"})
    {
        EkzWriterEkz7* lWriter = Writer();
        ASSERT_NE(lWriter, nullptr);
        lWriter->SetFileExportVersion(lTarget);
        ASSERT_TRUE(lWriter->FileCreate(mFolder.File("t.ekz").c_str()));
        EXPECT_STREQ(lWriter->GetFileExportVersion().Buffer(), "EKZ202000");
        EkzDelete(lWriter);
    }
}

TEST_F(EkzWriterEkz7Test, AFileObjectOfTheOtherRecordFormIsNotReused)
{
    EkzWriterEkz7* lWriter = Writer();
    ASSERT_NE(lWriter, nullptr);
    const std::string lPath = mFolder.File("again.ekz");
    ASSERT_TRUE(lWriter->FileCreate(lPath.c_str()));
    EXPECT_EQ(lWriter->GetFile()->GetBinaryType(), EkzIO::BinaryLarge);
    // The target changes while the first file is still open. The record form is handed to the
    // EkzIO constructor, so the second FileCreate has to end up with an object of the other form;
    // keeping the first would put a 7400 file into 64-bit records.
    lWriter->SetFileExportVersion("EKZ201400");
    ASSERT_TRUE(lWriter->FileCreate(lPath.c_str()));
    EXPECT_EQ(lWriter->GetFile()->GetBinaryType(), EkzIO::BinaryNormal);
    EXPECT_TRUE(lWriter->Write(mScene));
    EXPECT_TRUE(lWriter->FileClose());
    EkzDelete(lWriter);
    NativeFile lFile(lPath);
    ASSERT_TRUE(lFile.mOpened);
    EXPECT_EQ(lFile.mVersion, 7400);
    EXPECT_EQ(lFile.mType, EkzIO::BinaryNormal);
}

TEST_F(EkzWriterEkz7Test, UserPropertiesOfANodeReadBackWithTypeFlagsLimitsAndValue)
{
    EkzNode* lNode = Node("carrier");
    EkzProperty lDouble = User(lNode, "Weight", EkzDoubleDT);
    double lWeight = 0.75;
    lDouble.Set(&lWeight, eEkzDouble);
    lDouble.SetLimits(0.0, 1.0);
    // Gets neither a value nor limits, to show what the file holds for limits that are not there.
    EkzProperty lFree = User(lNode, "Free", EkzDoubleDT);
    EkzProperty lInt = User(lNode, "Count", EkzIntDT);
    int lCount = 42;
    lInt.Set(&lCount, eEkzInt);
    lInt.SetLimits(0, 100);
    EkzProperty lBool = User(lNode, "Enabled", EkzBoolDT, false);
    bool lTrue = true;
    lBool.Set(&lTrue, eEkzBool);
    EkzProperty lString = User(lNode, "Note", EkzStringDT, false);
    const EkzString lText("first line, \"quoted\"");
    lString.Set(&lText, eEkzString);
    EkzProperty lEnum = User(lNode, "Quality", EkzEnumDT, false);
    for (const char* lName : {"Low", "Medium", "High"})
        lEnum.AddEnumValue(lName);
    int lHigh = 2;
    lEnum.Set(&lHigh, eEkzEnum);
    EkzProperty lVector = User(lNode, "Aim", EkzDouble3DT);
    const EkzDouble3 lAim(0.5, -1.5, 2.0);
    lVector.Set(&lAim, eEkzDouble3);
    // Combining the enumerators gives an integer, so the cast back to the flag type is needed.
    // Locking the members one by one covers all three lock bits of a vector.
    lVector.ModifyFlag(static_cast<F::EFlags>(F::eLockedMember0 | F::eLockedMember1 | F::eLockedMember2),
                       true);
    // A built-in property of the node, in contrast to the user-defined ones above; its lock bits
    // have to come back too.
    lNode->LclTranslation.ModifyFlag(F::eLockedAll, true);
    const std::vector<EkzProperty> lProperties = {lDouble, lFree, lInt, lBool, lString, lEnum, lVector};

    // Three passes over the same scene: 32-bit binary, 64-bit binary and text. Every check below
    // must hold for each form.
    for (const auto& lForm : {std::make_pair("EKZ201400", kBinary), std::make_pair("EKZ202000", kBinary),
                              std::make_pair("EKZ202000", kASCII)})
    {
        SCOPED_TRACE(std::string(lForm.first) + (lForm.second == kASCII ? " ascii" : ""));
        NativeFile lFile(Export(lForm.first, lForm.second));
        ASSERT_TRUE(lFile.mOpened);
        ASSERT_TRUE(lFile.Enter("Objects"));
        const int lIndex = lFile.FindObject("Model", "carrier");
        ASSERT_GE(lIndex, 0);
        ASSERT_TRUE(lFile.Enter("Model", lIndex));
        EXPECT_EQ(lFile.mIO->FieldReadI("Version"), 232);
        // A fresh node has none of the user properties, so whatever is found on it later was
        // created by the record reader from the file. The node lives in the exported scene and is
        // destroyed at the end of the pass; otherwise the next export would write it as a further
        // model.
        EkzNode* lCopy = EkzNode::Create(mScene, "copy");
        EkzStatus lStatus;
        // Runs while the block of the model is entered, because the property reader takes its
        // records from the current position of mIO.
        EkzPropertyRecordReader(*lFile.mIO, *mManager, lStatus).ReadProperties(*lCopy);
        EXPECT_TRUE(lStatus);
        for (const EkzProperty& lOriginal : lProperties)
        {
            SCOPED_TRACE(lOriginal.GetNameAsCStr());
            const EkzProperty lRead = lCopy->RootProperty.Find(lOriginal.GetNameAsCStr());
            ASSERT_TRUE(lRead.IsValid());
            EXPECT_TRUE(lRead.GetPropertyDataType() == lOriginal.GetPropertyDataType());
            // Only the flags in the mask are compared; other flags may differ between the original
            // and the copy.
            EXPECT_EQ(lRead.GetFlags() & kEkzPropertyLetterFlags,
                      lOriginal.GetFlags() & kEkzPropertyLetterFlags);
            EXPECT_TRUE(lRead.CompareValue(lOriginal));
            // Holds for "Weight" (0 to 1) and "Count" (0 to 100). The others have no limits on the
            // original, so there is nothing to compare.
            if (lOriginal.HasMinLimit())
            {
                EXPECT_EQ(lRead.GetMinLimit(), lOriginal.GetMinLimit());
                EXPECT_EQ(lRead.GetMaxLimit(), lOriginal.GetMaxLimit());
            }
        }
        EXPECT_EQ(lCopy->RootProperty.Find("Quality").GetEnumCount(), 3);
        EXPECT_STREQ(lCopy->RootProperty.Find("Quality").GetEnumValue(1), "Medium");
        EXPECT_EQ(lCopy->LclTranslation.GetFlags() & F::eLockedAll, F::eLockedAll);
        // The value stands for the missing limits in the file only.
        EXPECT_EQ(lCopy->RootProperty.Find("Free").GetMinLimit(), 0.0);
        lCopy->Destroy();
    }
    // Writing changed nothing on the scene.
    EXPECT_FALSE(lFree.HasMinLimit());
    EXPECT_FALSE(lFree.HasMaxLimit());
}

TEST_F(EkzWriterEkz7Test, ObjectIdsAreSmallUniqueAndTheRootNodeIsZero)
{
    EkzNode* lParent = Node("parent");
    EkzNode* lChild = Node("child", lParent);
    MeshOn(lChild, {EkzVector4(0, 0, 0), EkzVector4(1, 0, 0), EkzVector4(0, 1, 0)});
    NativeFile lFile(Export("EKZ202000"));
    ASSERT_TRUE(lFile.mOpened);

    ASSERT_TRUE(lFile.Enter("Documents"));
    EXPECT_EQ(lFile.mIO->FieldReadI("Count"), 1);
    ASSERT_TRUE(lFile.Enter("Document"));
    // The fallback of -1 keeps a missing record from passing as the expected 0.
    EXPECT_EQ(lFile.mIO->FieldReadLL("RootNode", -1), 0);
    lFile.Leave();
    lFile.Leave();

    ASSERT_TRUE(lFile.Enter("Objects"));
    // One set serves both tags, so an id used by a model and again by a geometry fails the
    // insertion check.
    std::set<long long> lIds;
    long long lParentId = -1, lChildId = -1, lMeshId = -1;
    for (const char* lTag : {"Model", "Geometry"})
        for (int i = 0; i < lFile.mIO->FieldGetInstanceCount(lTag); ++i)
        {
            lFile.mIO->FieldReadBegin(lTag, i);
            const long long lId = lFile.mIO->FieldReadLL();
            const std::string lName = lFile.mIO->FieldReadS();
            lFile.mIO->FieldReadEnd();
            EXPECT_GT(lId, 0);
            EXPECT_LT(lId, 1000);
            EXPECT_TRUE(lIds.insert(lId).second);
            if (lName.find("parent") != std::string::npos)
                lParentId = lId;
            else if (lName.find("child") != std::string::npos && std::strcmp(lTag, "Model") == 0)
                lChildId = lId;
            else if (std::strcmp(lTag, "Geometry") == 0)
                lMeshId = lId;
        }
    lFile.Leave();
    ASSERT_GT(lParentId, 0);
    ASSERT_GT(lChildId, 0);
    ASSERT_GT(lMeshId, 0);
    const Names lConnections = lFile.Connections();
    auto lHas = [&](const std::string& pLine)
    { return std::find(lConnections.begin(), lConnections.end(), pLine) != lConnections.end(); };
    // The first id is the source and the second its destination, so a child comes before its
    // parent. The root node has no model record with an id of its own here and appears as 0.
    EXPECT_TRUE(lHas("OO " + std::to_string(lParentId) + " 0"));
    EXPECT_TRUE(lHas("OO " + std::to_string(lChildId) + " " + std::to_string(lParentId)));
    EXPECT_TRUE(lHas("OO " + std::to_string(lMeshId) + " " + std::to_string(lChildId)));
}

TEST_F(EkzWriterEkz7Test, ConnectionsNameTheirPropertiesAndHonourTheModelOption)
{
    EkzNode* lNode = Node("animated");
    EkzAnimStack* lStack = EkzAnimStack::Create(mScene, "Take 1");
    EkzAnimLayer* lLayer = EkzAnimLayer::Create(lStack, "Base");
    // The last argument asks for the curve to be made, as the property has none on this layer yet.
    // This is what brings a curve node and its connection to the property into the file.
    EkzAnimCurve* lCurve = lNode->LclTranslation.GetCurve(lLayer, "X", true);
    ASSERT_NE(lCurve, nullptr);
    MeshOn(lNode, {EkzVector4(0, 0, 0)});
    NativeFile lFile(Export("EKZ202000", kASCII));
    ASSERT_TRUE(lFile.mOpened);
    const Names lConnections = lFile.Connections();
    bool lCurveNodeToProperty = false;
    for (const std::string& lLine : lConnections)
        if (lLine.compare(0, 3, "OP ") == 0 && lLine.size() > 15 &&
            lLine.compare(lLine.size() - 15, 15, "Lcl Translation") == 0)
            lCurveNodeToProperty = true;
    EXPECT_TRUE(lCurveNodeToProperty);

    // Without models no attribute goes to its node, and no attribute record is written.
    const size_t lWith = lConnections.size();
    // Set before Export initialises the exporter again, so the test also relies on the option
    // surviving Initialize.
    mExporter->GetIOSettings()->SetBoolProp("Export|AdvOptGrp|Ekz|Model", false);
    NativeFile lWithout(Export("EKZ202000", kBinary, nullptr, "nomodel.ekz"));
    ASSERT_TRUE(lWithout.mOpened);
    // Exactly one connection disappears, the one from the mesh to its node. The first export was
    // text and this one is binary, which does not matter because only the number of connections is
    // compared. The nodes themselves are still written.
    EXPECT_EQ(lWithout.Connections().size(), lWith - 1);
    ASSERT_TRUE(lWithout.Enter("Objects"));
    EXPECT_EQ(lWithout.mIO->FieldGetInstanceCount("Geometry"), 0);
    EXPECT_GE(lWithout.mIO->FieldGetInstanceCount("Model"), 1);
}

TEST_F(EkzWriterEkz7Test, DefinitionsCountTypesAndCarryTemplates)
{
    Node("a");
    Node("b");
    NativeFile lFile(Export("EKZ202000"));
    ASSERT_TRUE(lFile.mOpened);
    ASSERT_TRUE(lFile.Enter("Definitions"));
    EXPECT_EQ(lFile.mIO->FieldReadI("Version"), 100);
    const int lTotal = lFile.mIO->FieldReadI("Count");
    int lSum = 0;
    bool lModel = false, lSettings = false;
    for (int i = 0; i < lFile.mIO->FieldGetInstanceCount("ObjectType"); ++i)
    {
        lFile.mIO->FieldReadBegin("ObjectType", i);
        // The type name is a value of the record and is read before its block is entered; the
        // count and the template lie inside the block.
        const std::string lName = lFile.mIO->FieldReadS();
        lFile.mIO->FieldReadBlockBegin();
        const int lCount = lFile.mIO->FieldReadI("Count");
        const bool lTemplate = lFile.mIO->FieldGetInstanceCount("PropertyTemplate") == 1;
        if (lTemplate)
        {
            lFile.mIO->FieldReadBegin("PropertyTemplate", 0);
            if (lName == "Model")
            {
                EXPECT_STREQ(lFile.mIO->FieldReadS(), "EkzNode");
            }
            lFile.mIO->FieldReadEnd();
        }
        lFile.mIO->FieldReadBlockEnd();
        lFile.mIO->FieldReadEnd();
        // The counts are added up over all types, so that the total at the head of the section can
        // be checked against them.
        lSum += lCount;
        if (lName == "Model")
        {
            lModel = true;
            // The root node is not counted.
            EXPECT_EQ(lCount, 2);
            EXPECT_TRUE(lTemplate);
        }
        if (lName == "GlobalSettings")
        {
            lSettings = true;
            EXPECT_FALSE(lTemplate);
        }
    }
    EXPECT_TRUE(lModel);
    EXPECT_TRUE(lSettings);
    EXPECT_EQ(lTotal, lSum);
}

TEST_F(EkzWriterEkz7Test, TakesDescribeTheStacks)
{
    // The space and the tab in the name are there for the file name of the take, where each
    // becomes an underscore: "Walk_Cycle_2.tak". The take name itself keeps them.
    EkzAnimStack* lWalk = EkzAnimStack::Create(mScene, "Walk Cycle\t2");
    EkzAnimLayer::Create(lWalk, "Base");
    const EkzString lDescription("a walk");
    lWalk->Description.Set(lDescription);
    // Three stacks are created, but only two takes are expected: the stack named "Default" is left
    // out.
    EkzAnimStack::Create(mScene, "Default");
    EkzNode* lNode = Node("n");
    EkzAnimStack* lRun = EkzAnimStack::Create(mScene, "Run");
    EkzAnimLayer* lLayer = EkzAnimLayer::Create(lRun, "Base");
    EkzAnimCurve* lCurve = lNode->LclTranslation.GetCurve(lLayer, "X", true);
    EkzTime lTwo, lFive;
    lTwo.SetSecondDouble(2.0);
    lFive.SetSecondDouble(5.0);
    // Keys are added between KeyModifyBegin and KeyModifyEnd. KeyAdd returns the index that
    // KeySetValue needs. The keys at 2 s and 5 s give the span of the "Run" take.
    lCurve->KeyModifyBegin();
    lCurve->KeySetValue(lCurve->KeyAdd(lTwo), 1.0f);
    lCurve->KeySetValue(lCurve->KeyAdd(lFive), 2.0f);
    lCurve->KeyModifyEnd();
    mScene->ActiveAnimStackName.Set(EkzString("Run"));

    NativeFile lFile(Export("EKZ202000"));
    ASSERT_TRUE(lFile.mOpened);
    ASSERT_TRUE(lFile.Enter("Takes"));
    EXPECT_STREQ(lFile.mIO->FieldReadS("Current"), "Run");
    ASSERT_EQ(lFile.mIO->FieldGetInstanceCount("Take"), 2);
    lFile.mIO->FieldReadBegin("Take", 0);
    EXPECT_STREQ(lFile.mIO->FieldReadS(), "Walk Cycle\t2");
    ASSERT_TRUE(lFile.mIO->FieldReadBlockBegin());
    EXPECT_STREQ(lFile.mIO->FieldReadS("FileName"), "Walk_Cycle_2.tak");
    EXPECT_STREQ(lFile.mIO->FieldReadS("Comments"), "a walk");
    EkzTimeSpan lDefault;
    mScene->GetGlobalSettings().GetTimelineDefaultTimeSpan(lDefault);
    // "Walk Cycle" has a layer but no keys, so its span is just the default span of the timeline.
    EXPECT_TRUE(lFile.mIO->FieldReadTS("LocalTime") == lDefault);
    lFile.Leave();
    lFile.mIO->FieldReadBegin("Take", 1);
    EXPECT_STREQ(lFile.mIO->FieldReadS(), "Run");
    ASSERT_TRUE(lFile.mIO->FieldReadBlockBegin());
    EXPECT_EQ(lFile.mIO->FieldGetInstanceCount("Comments"), 0);
    // The running span went on from the earlier take's (the default timeline) over the keys.
    EkzTimeSpan lExpected = lDefault;
    // The union only ever widens the span. If the default ran from 0 to 1 s, the keys at 2 s and 5
    // s would give 0 to 5 s, not 2 to 5 s.
    lExpected.UnionAssignment(EkzTimeSpan(lTwo, lFive));
    EXPECT_TRUE(lFile.mIO->FieldReadTS("LocalTime") == lExpected);
    EXPECT_TRUE(lFile.mIO->FieldReadTS("ReferenceTime") == lExpected);
    lFile.Leave();
    lFile.Leave();

    // Without animation there is no takes section.
    mExporter->GetIOSettings()->SetBoolProp("Export|AdvOptGrp|Ekz|Animation", false);
    NativeFile lWithout(Export("EKZ202000", kBinary, nullptr, "noanim.ekz"));
    ASSERT_TRUE(lWithout.mOpened);
    EXPECT_EQ(lWithout.mIO->FieldGetInstanceCount("Takes"), 0);
}

TEST_F(EkzWriterEkz7Test, DocumentsListSubDocumentsWithTheirSceneInfo)
{
    EkzDocument* lSub = EkzDocument::Create(mScene, "library");
    lSub->GetDocumentInfo()->mTitle = "inner title";
    mScene->GetDocumentInfo()->mTitle = "outer title";
    // The node belongs to the sub-document but hangs below the root of the scene. That makes it
    // part of the scene's export while its document differs, which is the case checked at the end.
    EkzNode* lInSub = EkzNode::Create(lSub, "borrowed");
    mScene->GetRootNode()->AddChild(lInSub);
    NativeFile lFile(Export("EKZ202000"));
    ASSERT_TRUE(lFile.mOpened);
    EXPECT_TRUE(lFile.mHeader.mHasSceneInfo);
    EXPECT_EQ(lFile.mHeader.mTitle, "outer title");

    ASSERT_TRUE(lFile.Enter("Documents"));
    EXPECT_EQ(lFile.mIO->FieldReadI("Count"), 2);
    ASSERT_TRUE(lFile.Enter("Document", 0));
    // The information of the main scene is in the header extension, where mHeader picked it up,
    // and is not repeated in its document record.
    EXPECT_EQ(lFile.mIO->FieldGetInstanceCount("SceneInfo"), 0);
    lFile.Leave();
    lFile.mIO->FieldReadBegin("Document", 1);
    // The id, the name and the type are consumed in this order before the block is entered. The id
    // is kept to compare it with the reference in the node's record.
    const long long lSubId = lFile.mIO->FieldReadLL();
    EXPECT_STREQ(lFile.mIO->FieldReadS(), "library");
    EXPECT_STREQ(lFile.mIO->FieldReadS(), "Document");
    ASSERT_TRUE(lFile.mIO->FieldReadBlockBegin());
    EXPECT_EQ(lFile.mIO->FieldGetInstanceCount("RootNode"), 0);
    ASSERT_TRUE(lFile.Enter("SceneInfo"));
    ASSERT_TRUE(lFile.Enter("MetaData"));
    EXPECT_STREQ(lFile.mIO->FieldReadS("Title"), "inner title");
    // Four blocks are open at this point and are left from the inside out: MetaData, SceneInfo,
    // Document and Documents.
    lFile.Leave();
    lFile.Leave();
    lFile.Leave();
    lFile.Leave();

    // The sub-document's node names its document.
    ASSERT_TRUE(lFile.Enter("Objects"));
    const int lIndex = lFile.FindObject("Model", "borrowed");
    ASSERT_GE(lIndex, 0);
    lFile.mIO->FieldReadBegin("Model", lIndex);
    // Three values are skipped, the id, the name and one more string, to reach the "Doc" mark and
    // the document id behind it.
    lFile.mIO->FieldReadLL();
    lFile.mIO->FieldReadS();
    lFile.mIO->FieldReadS();
    EXPECT_STREQ(lFile.mIO->FieldReadS(), "Doc");
    EXPECT_EQ(lFile.mIO->FieldReadLL(), lSubId);
    lFile.mIO->FieldReadEnd();
}

TEST_F(EkzWriterEkz7Test, FailuresAndCancellationTellWhy)
{
    EkzWriterEkz7* lWriter = Writer();
    ASSERT_NE(lWriter, nullptr);
    // A reference to the exporter's status, into which the writer reports. It is cleared after
    // each check, because an error left in it would stop the next write by itself.
    EkzStatus& lStatus = mExporter->GetStatus();
    EXPECT_FALSE(lWriter->Write(nullptr));
    EXPECT_STREQ(lStatus.GetErrorString(), "Invalid document handle");
    lStatus.Clear();
    EXPECT_FALSE(lWriter->Write(mScene));
    EXPECT_STREQ(lStatus.GetErrorString(), "File not created");
    lStatus.Clear();
    EXPECT_FALSE(lWriter->FileClose());
    EXPECT_STREQ(lStatus.GetErrorString(), "File not opened");
    lStatus.Clear();
    // An error already in the status stops the write before anything is done.
    ASSERT_TRUE(lWriter->FileCreate(mFolder.File("early.ekz").c_str()));
    lStatus.SetCode(EkzStatus::eFailure, "earlier");
    EXPECT_FALSE(lWriter->Write(mScene));
    EXPECT_STREQ(lStatus.GetErrorString(), "earlier");
    lStatus.Clear();
    EkzDelete(lWriter);

    // Cancelled through the progress object: the file ends after the objects.
    for (int i = 0; i < 5; ++i)
        Node(("n" + std::to_string(i)).c_str());
    lWriter = Writer();
    const std::string lPath = mFolder.File("cancelled.ekz");
    ASSERT_TRUE(lWriter->FileCreate(lPath.c_str()));
    EkzProgress lProgress;
    // Cancelled before the write starts, yet one model is still expected in the file: the request
    // takes effect once an object has been written.
    lProgress.Cancel();
    lWriter->SetProgressHandler(&lProgress);
    EXPECT_FALSE(lWriter->Write(mScene));
    // Cancelling makes Write return false without an error in the status, so a caller needs both
    // to tell a cancelled write from a failed one. The file can still be closed and read
    // afterwards.
    EXPECT_TRUE(lStatus);
    EXPECT_TRUE(lWriter->FileClose());
    EkzDelete(lWriter);
    NativeFile lFile(lPath);
    ASSERT_TRUE(lFile.mOpened);
    const Names lTop = lFile.TopLevel();
    ASSERT_FALSE(lTop.empty());
    EXPECT_EQ(lTop.back(), "Objects");
    ASSERT_TRUE(lFile.Enter("Objects"));
    EXPECT_EQ(lFile.mIO->FieldGetInstanceCount("Model"), 1);
}

TEST_F(EkzWriterEkz7Test, ADocumentGoesIntoACallersFileWhoseSectionStaysOpen)
{
    Node("inside");
    EkzWriterEkz7* lWriter = Writer();
    ASSERT_NE(lWriter, nullptr);
    EkzStatus lStatus;
    EkzIO lIO(EkzIO::BinaryLarge, lStatus);
    const std::string lPath = mFolder.File("caller.ekz");
    // The file is created by the test with the same version and record form that the writer uses
    // by default, and its section is open when Write gets it.
    ASSERT_TRUE(lIO.ProjectCreateEmpty(lPath.c_str(), lWriter, 7700, true, false));
    lIO.Ekz7Support(true);
    EXPECT_TRUE(lWriter->Write(mScene, &lIO));
    EXPECT_FALSE(lWriter->IsFileOpen());
    // Lands behind the last section of the scene, which is possible only because Write left the
    // section open. The caller then closes the section first and the project after it.
    lIO.FieldWriteI("Extra", 7);
    lIO.ProjectCloseSection();
    EXPECT_TRUE(lIO.ProjectClose());
    EkzDelete(lWriter);
    NativeFile lFile(lPath);
    ASSERT_TRUE(lFile.mOpened);
    EXPECT_EQ(lFile.TopLevel().back(), "Extra");
}

TEST_F(EkzWriterEkz7Test, WriteOptionsAndTheEmbeddedFileCallback)
{
    ASSERT_TRUE(mExporter->Initialize(mFolder.File("options.ekz").c_str(), kBinary));
    EkzIOSettings* lSettings = mExporter->GetIOSettings();
    ASSERT_NE(lSettings, nullptr);
    lSettings->SetBoolProp("Export|AdvOptGrp|Ekz|EMBEDDED", false);
    lSettings->SetBoolProp("Export|AdvOptGrp|Ekz|Compress_Arrays", false);
    EkzWriterEkz7* lWriter = Writer();
    ASSERT_NE(lWriter, nullptr);
    // Called twice to show that a repeated call does not append the skipped properties again; the
    // list below must still have three entries.
    lWriter->GetWriteOptions();
    lWriter->GetWriteOptions();
    // Embedding stays the caller's choice.
    EXPECT_FALSE(lSettings->GetBoolProp("Export|AdvOptGrp|Ekz|EMBEDDED", true));
    EXPECT_TRUE(lSettings->GetBoolProp("Export|AdvOptGrp|Ekz|Compress_Arrays", false));
    EXPECT_TRUE(lSettings->GetBoolProp("Export|AdvOptGrp|Ekz|COLLAPSE EXTERNALS", false));
    const EkzProperty lSkipped = lSettings->GetProperty("Export|AdvOptGrp|Ekz|Embedded_Skipped_Properties");
    ASSERT_TRUE(lSkipped.IsValid());
    Names lValues;
    for (EkzProperty lChild = lSkipped.GetChild(); lChild.IsValid(); lChild = lChild.GetSibling())
    {
        EkzString lValue;
        lChild.Get(&lValue, eEkzString);
        lValues.push_back(std::string(lChild.GetNameAsCStr()) + "=" + lValue.Buffer());
    }
    EXPECT_EQ(lValues, (Names{"#0=thumbnail", "#1=DescAbsoluteURL", "#2=DescRelativeURL"}));

    // A callback given before the file exists is handed to it.
    EkzEmbeddedFileCallback* lCallback = EkzEmbeddedFileCallback::Create(mManager, "callback");
    lWriter->SetEmbeddedFileCallback(lCallback);
    ASSERT_TRUE(lWriter->FileCreate(mFolder.File("cb.ekz").c_str()));
    EXPECT_TRUE(lWriter->GetFile()->GetHaveEmbeddedFileCallback());
    // The writer goes before the callback, so its file never refers to a destroyed object.
    EkzDelete(lWriter);
    lCallback->Destroy();
}

TEST_F(EkzWriterEkz7Test, NumbersAreWrittenInTheCLocaleOnTheWritingThreadOnly)
{
    if (!std::setlocale(LC_NUMERIC, "de_DE.utf8"))
        GTEST_SKIP() << "no comma-decimal locale on this machine";
    std::string lInside, lOther;
    {
        EkzScopedNumericLocale lLocale;
        lInside = std::localeconv()->decimal_point;
        // Started while the scoped locale is active. The new thread must still see the comma of
        // the process-wide locale, which shows that the switch holds for one thread only. The join
        // makes lOther ready to read.
        std::thread([&] { lOther = std::localeconv()->decimal_point; }).join();
    }
    const std::string lAfter = std::localeconv()->decimal_point;

    // The export runs with the comma locale still set for the process, so a number formatted
    // without the switch would come out as "1,25".
    EkzNode* lNode = Node("n");
    lNode->LclTranslation.Set(EkzDouble3(1.25, 0, 0));
    const std::string lPath = Export("EKZ202000", kASCII);
    // Restored before the checks, since setlocale affects the whole process and would reach the
    // tests that follow.
    std::setlocale(LC_NUMERIC, "C");
    EXPECT_EQ(lInside, ".");
    EXPECT_EQ(lOther, ",");
    EXPECT_EQ(lAfter, ",");
    std::ifstream lStream(lPath);
    std::stringstream lText;
    lText << lStream.rdbuf();
    EXPECT_NE(lText.str().find("1.25"), std::string::npos);
    EXPECT_EQ(lText.str().find("1,25"), std::string::npos);
}

TEST_F(EkzWriterEkz7Test, ContainersEmbedOnlyRegularFiles)
{
    const std::string lRegular = mFolder.File("template.xml");
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before the export reads it.
    std::ofstream(lRegular) << "<template/>";
    const std::string lPipe = mFolder.File("template.fifo");
    ASSERT_EQ(mkfifo(lPipe.c_str(), 0600), 0);
    for (const std::string& lPath : {lRegular, lPipe})
    {
        EkzObject* lContainer = mManager->CreateNewObjectFromClassId(EkzContainer::ClassId, "box", mScene);
        ASSERT_NE(lContainer, nullptr);
        const EkzString lValue(lPath.c_str());
        EkzProperty::Create(lContainer, EkzStringDT, "templatePath").Set(&lValue, eEkzString);
        ASSERT_TRUE(mExporter->Initialize(mFolder.File("boxed.ekz").c_str(), kBinary));
        // Set after Initialize and before Export, for each pass. Without embedding, the regular
        // file would give no content record either and the two cases would look alike.
        mExporter->GetIOSettings()->SetBoolProp("Export|AdvOptGrp|Ekz|EMBEDDED", true);
        mExporter->SetFileExportVersion("EKZ202000");
        // A pipe would block the export for good: it is left out.
        ASSERT_TRUE(mExporter->Export(mScene)) << mExporter->GetStatus().GetErrorString();
        NativeFile lFile(mFolder.File("boxed.ekz"));
        ASSERT_TRUE(lFile.mOpened);
        ASSERT_TRUE(lFile.Enter("Objects"));
        ASSERT_TRUE(lFile.Enter("Container"));
        EXPECT_EQ(lFile.mIO->FieldGetInstanceCount("Content"), lPath == lRegular ? 1 : 0) << lPath;
        // Removes the container before the next pass, so that Enter("Container") can't find the
        // one from this pass first.
        lContainer->Destroy();
    }
}

TEST_F(EkzWriterEkz7Test, ProgressCountsTheObjectsOfTheDefinitions)
{
    for (int i = 0; i < 4; ++i)
        Node(("n" + std::to_string(i)).c_str());
    EkzWriterEkz7* lWriter = Writer();
    ASSERT_NE(lWriter, nullptr);
    ASSERT_TRUE(lWriter->FileCreate(mFolder.File("progress.ekz").c_str()));
    EkzProgress lProgress;
    lWriter->SetProgressHandler(&lProgress);
    EXPECT_TRUE(lWriter->Write(mScene));
    EkzDelete(lWriter);
    // Four nodes and the global settings; the header and the documents advance nothing.
    EXPECT_EQ(lProgress.GetTotal(), 5.0f);
    EkzString lLast;
    // The last step reported is the fourth of five: 4 / 5 * 100 = 80. The text that comes with it
    // is the name of the last node.
    EXPECT_EQ(lProgress.GetProgress(&lLast), 80.0f);
    EXPECT_STREQ(lLast.Buffer(), "n3");
}
