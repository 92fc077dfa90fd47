/*
 * Checks the version-6 writer from the outside: the tests build small scenes in memory, write them
 * to a folder or a limited stream, and look at what came out. EkzWriterEkz6Test::Export takes the
 * usual path through the exporter (Initialize, then the target version, then Export) and returns
 * the path of the file. That path goes either to File6, which walks the raw records, or to
 * scenefile::Import, which builds a second scene to compare with the first. Two derived fixtures
 * fill the scene with property values and settings, or with a node hierarchy and geometry. Several
 * tests also take a Snapshot before and after the export, since writing must not change the scene.
 * Tests that expect a failure call the exporter or a writer directly.
 */
#include "ekzsdk/fileio/ekz/ekzwriterekz6.h"

#include "ekzsdk/core/ekzdatatypes.h"
#include "ekzsdk/fileio/ekz/ekzchainedfile.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekz/ekziorecordreader.h"
#include "ekzsdk/fileio/ekzexporter.h"
#include "ekzsdk/fileio/ekzglobalcamerasettings.h"
#include "ekzsdk/fileio/ekzgloballightsettings.h"
#include "ekzsdk/fileio/ekzglobalsettings.h"
#include "ekzsdk/fileio/ekziopluginregistry.h"
#include "ekzsdk/fileio/ekziosettings.h"
#include "ekzsdk/scene/constraint/ekzcharacter.h"
#include "ekzsdk/scene/ekzcollection.h"
#include "ekzsdk/scene/ekzdocumentinfo.h"
#include "ekzsdk/scene/ekzlibrary.h"
#include "ekzsdk/scene/ekzthumbnail.h"
#include "ekzsdk/scene/geometry/ekzblendshape.h"
#include "ekzsdk/scene/geometry/ekzblendshapechannel.h"
#include "ekzsdk/scene/geometry/ekzcamera.h"
#include "ekzsdk/scene/geometry/ekzlayer.h"
#include "ekzsdk/scene/geometry/ekzlight.h"
#include "ekzsdk/scene/geometry/ekzmarker.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/ekznull.h"
#include "ekzsdk/scene/geometry/ekznurbssurface.h"
#include "ekzsdk/scene/geometry/ekzshape.h"
#include "ekzsdk/scene/geometry/ekzskeleton.h"
#include "ekzsdk/utils/ekzembeddedfilecallback.h"

#include "core/memorystream.h"
#include "fileio/ekz/scenefile.h"
#include "fileio/ekz/scenesnapshot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{
typedef EkzPropertyFlags F;
typedef std::vector<std::string> Names;

// The registry's entries of the version-6 writer.
const int kBinary6 = 3;
const int kASCII6 = 4;
const int kEncrypted6 = 5;

// Each of these gives a file of version 6100. The last one differs in form: its definitions carry
// property templates and its objects use "Properties70" blocks, while the others have no templates
// and no "Properties70".
const char* const kTargets[] = {"EKZ201000", "EKZ200900", "EKZ200611", "EKZ200900v7"};

// A written version-6 file opened for reading.
class File6
{
public:
    // Opens the file straight away but asserts nothing. The outcome stays in mOpened and the
    // reason in mStatus, for the test to check before it starts to navigate.
    explicit File6(const std::string& pPath) : mPath(pPath), mIO(new EkzIO(EkzIO::BinaryNormal, mStatus))
    {
        mOpened = mIO->ProjectOpen(pPath.c_str(), nullptr, false, true, &mHeader);
    }
    // The names of the top-level records in file order.
    Names TopLevel() const
    {
        // The file is read afresh from disk, so the list does not depend on where mIO stands and
        // does not move it. mIO is asked for the form of the file and nothing else.
        std::ifstream lStream(mPath, std::ios::binary);
        const std::string lBytes((std::istreambuf_iterator<char>(lStream)), std::istreambuf_iterator<char>());
        Names lNames;
        if (!mIO->IsBinary())
        {
            std::istringstream lLines(lBytes);
            std::string lLine;
            while (std::getline(lLines, lLine))
            {
                const size_t lColon = lLine.find(':');
                // A top-level record starts in the first column with a letter, so a line such as
                // "Objects:  {" gives "Objects", while indented lines, braces and lines starting
                // with other signs are passed over. The empty check has to come before lLine[0] is
                // looked at, and the cast keeps bytes above 127 from reaching isalpha as negative
                // numbers.
                if (!lLine.empty() && std::isalpha(static_cast<unsigned char>(lLine[0])) &&
                    lColon != std::string::npos)
                    lNames.push_back(lLine.substr(0, lColon));
            }
            return lNames;
        }
        // The chained file reads from this block in memory, so the block must live until Close and
        // is freed here after it.
        void* lBlock = EkzMalloc(lBytes.size());
        std::memcpy(lBlock, lBytes.data(), lBytes.size());
        EkzChainedFile lFile(0, nullptr, 0, false);
        lFile.Open(lBlock, lBytes.size());
        EkzIORecordReader lTop(&lFile, 0, false);
        // Names are built from their stored length and not as terminated strings. If the level
        // cannot be parsed, the list stays empty.
        if (lTop.ParseLevel(27, lFile.GetSize()))
            for (int i = 0; i < lTop.GetRecordCount(); ++i)
                lNames.push_back(std::string(lTop.GetRecord(i)->mName,
                                             static_cast<size_t>(lTop.GetRecord(i)->mNameLength)));
        lFile.Close();
        EkzFree(lBlock);
        return lNames;
    }
    // Opens a field and its block as a pair. After true the caller owes one Leave. After false
    // nothing is left open: a field that exists but has no block is closed again here, so the
    // reader stands where it was before.
    bool Enter(const char* pName, int pInstance = 0)
    {
        if (!mIO->FieldReadBegin(pName, pInstance))
            return false;
        if (mIO->FieldReadBlockBegin())
            return true;
        mIO->FieldReadEnd();
        return false;
    }
    // Undoes one successful Enter, the block first and then its field, in the reverse order of
    // opening. Calls must match one to one, or later lookups search the wrong level.
    void Leave()
    {
        mIO->FieldReadBlockEnd();
        mIO->FieldReadEnd();
    }
    // The first values of every field of the name at the current level.
    Names FirstValues(const char* pName)
    {
        Names lValues;
        // Reading a value needs the field alone, not its block, so the level stays the same for
        // the caller. Three "Reference" fields give, for example, {"Reference_1", "Reference_2",
        // "Reference_3"}; a name with no fields gives an empty list.
        for (int i = 0; i < mIO->FieldGetInstanceCount(pName); ++i)
        {
            mIO->FieldReadBegin(pName, i);
            lValues.push_back(mIO->FieldReadS());
            mIO->FieldReadEnd();
        }
        return lValues;
    }
    // The values of the object's "Property" record of that name as text, "" when absent.
    std::string Record(const char* pTag, const char* pObject, const char* pProperty)
    {
        // The result starts with the property's name and adds each further value after a "|", as
        // in "uLimited|Number|AU|0.5|-1|1". The reader must stand at the top level, and it is
        // brought back there at the end, so several properties can be looked up in a row.
        std::string lText;
        if (!Enter("Objects"))
            return lText;
        // The search ends with the first object that yields a text. An object of the right name
        // without the property leaves lText empty, and the loop goes on.
        for (int i = 0; i < mIO->FieldGetInstanceCount(pTag) && lText.empty(); ++i)
        {
            mIO->FieldReadBegin(pTag, i);
            const bool lMatch = std::string(mIO->FieldReadS()) == pObject;
            if (lMatch && mIO->FieldReadBlockBegin())
            {
                // The block's name depends on the target, so both are tried. A "Properties70" that
                // is found stays open from this very call, and the older name is opened only when
                // it was not; one FieldReadEnd further down then closes whichever it was.
                const char* lBlock = mIO->FieldReadBegin("Properties70") ? "Properties70" : "Properties60";
                if (std::strcmp(lBlock, "Properties60") == 0)
                    mIO->FieldReadBegin(lBlock);
                if (mIO->FieldReadBlockBegin())
                {
                    for (int j = 0; j < mIO->FieldGetInstanceCount("Property"); ++j)
                    {
                        mIO->FieldReadBegin("Property", j);
                        // This read uses up the name, so the loop below begins with the second
                        // value of the record.
                        if (std::string(mIO->FieldReadS()) == pProperty)
                        {
                            lText = pProperty;
                            // The remaining values are fetched as text whatever their kind. The
                            // tests that call Record give it ASCII files.
                            while (mIO->FieldReadGetRemain() > 0)
                                lText += std::string("|") + mIO->FieldReadC();
                        }
                        mIO->FieldReadEnd();
                    }
                    mIO->FieldReadBlockEnd();
                }
                mIO->FieldReadEnd();
                mIO->FieldReadBlockEnd();
            }
            mIO->FieldReadEnd();
        }
        Leave();
        return lText;
    }

    std::string mPath;
    EkzIOFileHeaderInfo mHeader;
    // Must stay declared before mIO: members are built in this order, and the EkzIO constructor is
    // handed the status. Destruction runs the other way round, so the status also outlives the
    // reader.
    EkzStatus mStatus;
    std::unique_ptr<EkzIO> mIO;
    bool mOpened = false;
};

using scenesnapshot::Snapshot;

// Adds an exporter and its settings to the manager, scene and folder that the tests get from
// SceneTest, with helpers to write a file, to add user properties and to create the writer alone.
class EkzWriterEkz6Test : public scenefile::SceneTest
{
protected:
    void SetUp() override
    {
        // Has to run first, because the base class provides the manager in which the next two
        // objects are created.
        SceneTest::SetUp();
        mExporter = EkzExporter::Create(mManager, "exporter");
        mSettings = EkzIOSettings::Create(mManager, "io");
    }
    // Returns the path, or an empty string after a failed export. The name defaults to the same
    // file, so a second export in one test writes to the same path unless it is given another
    // name.
    std::string Export(const char* pVersion, int pFormat = kBinary6, EkzDocument* pDocument = nullptr,
                       const char* pName = "scene.ekz")
    {
        const std::string lPath = mFolder.File(pName);
        // gtest's ASSERT macros need a function returning void, so failures here are recorded as
        // non-fatal and the test goes on. A caller that cannot continue must check the path or
        // File6::mOpened itself.
        EXPECT_TRUE(mExporter->Initialize(lPath.c_str(), pFormat, mSettings));
        mExporter->SetFileExportVersion(pVersion);
        // Without a document the fixture's scene is written. A document that is not a scene can be
        // passed to test that case.
        if (!mExporter->Export(pDocument ? pDocument : mScene))
        {
            ADD_FAILURE() << mExporter->GetStatus().GetErrorString();
            return std::string();
        }
        return lPath;
    }
    // The flags show up as letters in the written record, "A" for animatable and "U" for
    // user-defined. pAnimatable also decides the type name: an animatable double is written as
    // "Number", a plain one as "double".
    EkzProperty User(EkzObject* pObject, const char* pName, const EkzDataType& pType, bool pAnimatable = true)
    {
        EkzProperty lProperty = EkzProperty::Create(pObject, pType, pName);
        lProperty.ModifyFlag(F::eUserDefined, true);
        lProperty.ModifyFlag(F::eAnimatable, pAnimatable);
        return lProperty;
    }
    // The value is passed by its address together with a type code, so T must be exactly the C++
    // type that pType stands for. That is why callers cast: a bare -7 would be deduced as int and
    // not as the signed char that EkzCharDT needs.
    template <class T> void SetUser(EkzObject* pObject, const char* pName, const EkzDataType& pType, const T& pValue)
    {
        EkzProperty lProperty = User(pObject, pName, pType);
        lProperty.Set(&pValue, pType.GetType());
    }
    // Creates the writer without going through Export, for tests that drive its calls one at a
    // time. The cast gives null if the registry entry makes another kind of writer, so callers
    // assert the pointer. The caller owns the result and keeps it in a WriterPtr.
    EkzWriterEkz6* Writer(int pEntry = kBinary6)
    {
        return dynamic_cast<EkzWriterEkz6*>(mManager->GetIOPluginRegistry()->CreateWriter(*mManager, *mExporter, pEntry));
    }

    EkzExporter* mExporter = nullptr;
    EkzIOSettings* mSettings = nullptr;
};

// Writers come from the plug-in registry's allocator and go back through it.
struct WriterDelete
{
    void operator()(EkzWriterEkz6* pWriter) const { EkzDelete(pWriter); }
};
using WriterPtr = std::unique_ptr<EkzWriterEkz6, WriterDelete>;

const Names kBinaryTopLevel = {"EKZHeaderExtension", "CreationTime", "Creator",   "Document",
                               "References",         "Definitions",  "Objects",   "Connections",
                               "Takes",              "Version5"};
} // namespace

// Runs every target in both forms, eight files in all, and checks the outline: file version, order
// of sections, extension section and which property form is used.
TEST_F(EkzWriterEkz6Test, EveryTargetGivesA6100FileInTheSectionOrder)
{
    AddNode("a", nullptr);
    for (int lFormat : {kBinary6, kASCII6})
        for (const char* lTarget : kTargets)
        {
            SCOPED_TRACE(std::string(lTarget) + (lFormat == kBinary6 ? " binary" : " ascii"));
            const std::string lPath = Export(lTarget, lFormat);
            File6 lFile(lPath);
            ASSERT_TRUE(lFile.mOpened) << lFile.mStatus.GetErrorString();
            EXPECT_EQ(lFile.mHeader.mFileVersion, 6100);
            EXPECT_EQ(lFile.mIO->IsBinary(), lFormat == kBinary6);
            Names lTop = lFile.TopLevel();
            // The field layer's identity records come first; the sections follow in order.
            const Names kSections = {"Document", "References", "Definitions", "Objects",
                                     "Connections", "Takes", "Version5"};
            // Names outside kSections are dropped and the rest keep their file order. Comparing
            // whole lists then catches a section that is absent, written twice or out of place.
            Names lSections;
            for (const std::string& lName : lTop)
                if (std::find(kSections.begin(), kSections.end(), lName) != kSections.end())
                    lSections.push_back(lName);
            EXPECT_EQ(lSections, kSections);
            // A binary scene file carries one extension section, the one that holds the summary.
            // An ASCII file has none.
            EXPECT_EQ(lFile.mIO->ProjectGetExtensionSectionCount(), lFormat == kBinary6 ? 1 : 0);
            const bool lV7 = std::string(lTarget) == "EKZ200900v7";
            ASSERT_TRUE(lFile.Enter("Definitions"));
            ASSERT_TRUE(lFile.Enter("ObjectType", 0));
            // Compares two booleans, so it checks both directions: templates must be present for
            // the "v7" target and absent for the other three.
            EXPECT_EQ(lFile.mIO->FieldGetInstanceCount("PropertyTemplate") > 0, lV7);
            lFile.Leave();
            lFile.Leave();
            ASSERT_TRUE(lFile.Enter("Objects"));
            ASSERT_TRUE(lFile.Enter("Model"));
            EXPECT_EQ(lFile.mIO->FieldReadBegin("Properties70"), lV7);
            lFile.mIO->FieldReadEnd();
            lFile.Leave();
            lFile.Leave();
        }
}

namespace
{
// A node holding a user property of every value type, a scene information with a thumbnail, and
// global, light, time and camera settings away from their defaults.
class EkzWriterEkz6SceneTest : public EkzWriterEkz6Test
{
protected:
    // The base SetUp must come first, since it provides the scene and manager used from here on.
    void SetUp() override
    {
        EkzWriterEkz6Test::SetUp();
        mHolder = AddNode("holder", EkzNull::Create(mScene, "holderNull"));
        // Most integer values are chosen so that a wrong width or sign shows: 200 does not fit a
        // signed char, 60000 exceeds 32767, 4000000000 exceeds 2147483647, and the two long values
        // need more than 32 bits.
        SetUser(mHolder, "uChar", EkzCharDT, static_cast<signed char>(-7));
        SetUser(mHolder, "uUChar", EkzUCharDT, static_cast<unsigned char>(200));
        SetUser(mHolder, "uShort", EkzShortDT, static_cast<short>(-300));
        SetUser(mHolder, "uUShort", EkzUShortDT, static_cast<unsigned short>(60000));
        SetUser(mHolder, "uUInt", EkzUIntDT, 4000000000u);
        SetUser(mHolder, "uLongLong", EkzLongLongDT, -5000000000LL);
        SetUser(mHolder, "uULongLong", EkzULongLongDT, 9000000000ULL);
        SetUser(mHolder, "uHalf", EkzHalfFloatDT, EkzHalfFloat(1.5f));
        SetUser(mHolder, "uBool", EkzBoolDT, true);
        SetUser(mHolder, "uInt", EkzIntDT, 42);
        SetUser(mHolder, "uFloat", EkzFloatDT, 2.25f);
        SetUser(mHolder, "uDouble", EkzDoubleDT, 3.125);
        SetUser(mHolder, "uDouble2", EkzDouble2DT, EkzDouble2(1.0, 2.0));
        SetUser(mHolder, "uColor", EkzColor3DT, EkzDouble3(0.25, 0.5, 0.75));
        SetUser(mHolder, "uDouble4", EkzDouble4DT, EkzDouble4(1.0, 2.0, 3.0, 4.0));
        // Sixteen different values, so swapped rows and columns would be noticed. For i = 6 the
        // element is [1][2] with the value 3.0, while [2][1] comes from i = 9 and holds 4.5.
        EkzDouble4x4 lMatrix;
        for (int i = 0; i < 16; ++i)
            lMatrix[i / 4][i % 4] = i * 0.5;
        SetUser(mHolder, "uMatrix", EkzDouble4x4DT, lMatrix);
        SetUser(mHolder, "uString", EkzStringDT, EkzString("text with blanks"));
        SetUser(mHolder, "uTime", EkzTimeDT, EkzTime(46186158000LL));
        SetUser(mHolder, "uDistance", EkzDistanceDT, EkzDistance(2.5f, "cm"));
        EkzDateTime lDate;
        lDate.fromString("2021-03-04 05:06:07");
        SetUser(mHolder, "uDateTime", EkzDateTimeDT, lDate);
        // The zero in the middle checks that the blob is handled by length. sizeof gives 11 bytes:
        // "blob", the zero, "bytes" and the closing zero. Code that took it for a string would
        // stop after 4.
        const char lBytes[] = "blob\0bytes";
        SetUser(mHolder, "uBlob", EkzBlobDT, EkzBlob(lBytes, static_cast<int>(sizeof(lBytes))));
        EkzProperty lEnum = User(mHolder, "uEnum", EkzEnumDT);
        lEnum.AddEnumValue("one");
        lEnum.AddEnumValue("two");
        lEnum.AddEnumValue("three");
        // Enum values are indexes that count from 0, so 2 selects "three". The record test expects
        // the same number, followed by the item list.
        const int lSecond = 2;
        lEnum.Set(&lSecond, eEkzInt);
        // The one property here with limits of its own, -1 and 1. It shows that real limits are
        // written and not replaced by the value.
        EkzProperty lLimited = User(mHolder, "uLimited", EkzDoubleDT);
        const double lValue = 0.5;
        lLimited.Set(&lValue, eEkzDouble);
        lLimited.SetLimits(-1.0, 1.0);

        EkzDocumentInfo* lInfo = EkzDocumentInfo::Create(mManager, "info");
        lInfo->mTitle = "title";
        lInfo->mAuthor = "author";
        lInfo->mComment = "comment";
        EkzThumbnail* lThumbnail = EkzThumbnail::Create(mManager, "thumbnail");
        lThumbnail->SetDataFormat(EkzThumbnail::eRGB_24);
        lThumbnail->SetSize(EkzThumbnail::e64x64);
        // 64 by 64 pixels with 3 bytes each for 24-bit RGB make 12288 bytes. The comparison after
        // the import uses the same count.
        std::vector<EkzUChar> lImage(12288);
        // The product is cut to one byte, so the pattern runs 0, 7, 14 and so on, wraps at i = 37
        // (259 becomes 3) and repeats after 256 bytes. Neighbouring bytes always differ, so an
        // image shifted by a byte or a colour channel would not match.
        for (size_t i = 0; i < lImage.size(); ++i)
            lImage[i] = static_cast<EkzUChar>(i * 7);
        lThumbnail->SetThumbnailImage(lImage.data());
        lInfo->SetSceneThumbnail(lThumbnail);
        mScene->SetDocumentInfo(lInfo);

        EkzGlobalSettings& lSettings = mScene->GetGlobalSettings();
        lSettings.SetAmbientColor(EkzColor(0.1, 0.2, 0.3, 1.0));
        lSettings.SetTimeMode(EkzTime::eFrames24);
        lSettings.SetTimelineDefaultTimeSpan(EkzTimeSpan(EkzTime(0), EkzTime(141120000LL)));
        for (const char* lName : {"m0", "m1", "m2"})
        {
            EkzGlobalSettings::TimeMarker lMarker;
            lMarker.mName = lName;
            // The digit in the name sets the factor: "m0" lies at one step of 46186158, "m1" at
            // two and "m2" at three. Only "m1" loops, so the markers can be told apart if their
            // order changes.
            lMarker.mTime = EkzTime(46186158LL * (lName[1] - '0' + 1));
            lMarker.mLoop = lName[1] == '1';
            lSettings.AddTimeMarker(lMarker);
        }
        lSettings.SetCurrentTimeMarker(2);
        lSettings.SetDefaultCamera("Producer Top");
        EkzGlobalLightSettings& lLight = mScene->GetGlobalLightSettings();
        lLight.SetFogEnable(true);
        lLight.SetFogMode(EkzGlobalLightSettings::eExponential);
        lLight.SetFogDensity(0.5);
        lLight.SetFogStart(2.0);
        lLight.SetFogEnd(20.0);
        // The alpha of 0.25 is there on purpose, as the file does not keep it; the read-back test
        // expects 1.0.
        lLight.SetFogColor(EkzColor(1.0, 0.0, 0.0, 0.25));
        EkzGlobalLightSettings::ShadowPlane lPlane;
        lPlane.mOrigin = EkzVector4(1.0, 2.0, 3.0, 0.0);
        lPlane.mNormal = EkzVector4(0.0, 1.0, 0.0, 0.0);
        lPlane.mEnable = true;
        lLight.AddShadowPlane(lPlane);
        lLight.SetShadowEnable(true);
        lLight.SetShadowIntensity(0.75);
        mScene->GetGlobalCameraSettings().SetDefaultViewingMode(EkzGlobalCameraSettings::eXRay);
    }

    EkzNode* mHolder = nullptr;
};
} // namespace

// Writes the full scene in both forms and imports it again. Equality is checked on the user
// properties, the document information with its image, and the global, light, time and camera
// settings.
TEST_F(EkzWriterEkz6SceneTest, ASceneReadsBackEqualAndIsNotChangedByTheWrite)
{
    for (int lFormat : {kBinary6, kASCII6})
    {
        SCOPED_TRACE(lFormat == kBinary6 ? "binary" : "ascii");
        // Taken anew in each round, just before the export, so that a change made by the writer is
        // caught in the round where it happens.
        const std::string lBefore = Snapshot(*mScene);
        const std::string lPath = Export("EKZ201000", lFormat);
        EXPECT_EQ(Snapshot(*mScene), lBefore);
        EkzScene* lRead = scenefile::Import(mManager, lPath, nullptr);
        ASSERT_NE(lRead, nullptr);
        EkzNode* lHolder = scenefile::Find<EkzNode>(lRead, "holder");
        ASSERT_NE(lHolder, nullptr);
        scenefile::ExpectSameProperties(*mHolder, *lHolder, F::eAnimatable | F::eUserDefined | F::eHidden);
        // Limits written are read back; a user property without limits gets its value as both.
        EkzProperty lLimited = lHolder->RootProperty.Find("uLimited");
        EXPECT_DOUBLE_EQ(lLimited.GetMinLimit(), -1.0);
        EXPECT_DOUBLE_EQ(lLimited.GetMaxLimit(), 1.0);
        EkzProperty lEnum = lHolder->RootProperty.Find("uEnum");
        ASSERT_EQ(lEnum.GetEnumCount(), 3);
        EXPECT_STREQ(lEnum.GetEnumValue(2), "three");

        EkzDocumentInfo* lInfo = lRead->GetDocumentInfo();
        ASSERT_NE(lInfo, nullptr);
        EXPECT_STREQ(lInfo->mTitle.Buffer(), "title");
        EXPECT_STREQ(lInfo->mAuthor.Buffer(), "author");
        EXPECT_STREQ(lInfo->mComment.Buffer(), "comment");
        ASSERT_NE(lInfo->GetSceneThumbnail(), nullptr);
        EXPECT_EQ(lInfo->GetSceneThumbnail()->GetSize(), EkzThumbnail::e64x64);
        EXPECT_EQ(std::memcmp(lInfo->GetSceneThumbnail()->GetThumbnailImage(),
                              mScene->GetDocumentInfo()->GetSceneThumbnail()->GetThumbnailImage(), 12288),
                  0);

        EkzGlobalSettings& lSettings = lRead->GetGlobalSettings();
        EXPECT_EQ(lSettings.GetTimeMode(), EkzTime::eFrames24);
        // Compared exactly, in the ASCII round too, so the text must carry enough digits for 0.3
        // to come back as the same double.
        EXPECT_EQ(lSettings.GetAmbientColor().mBlue, 0.3);
        ASSERT_EQ(lSettings.GetTimeMarkerCount(), 3);
        EXPECT_EQ(lSettings.GetCurrentTimeMarker(), 2);
        EXPECT_TRUE(lSettings.GetTimeMarker(1).mLoop);
        EXPECT_EQ(lSettings.GetTimeMarker(2).mTime.Get(), 46186158LL * 3);
        EkzTimeSpan lSpan;
        lSettings.GetTimelineDefaultTimeSpan(lSpan);
        EXPECT_EQ(lSpan.GetStop().Get(), 141120000LL);
        EXPECT_STREQ(lSettings.GetDefaultCamera().Buffer(), "Producer Top");
        EkzGlobalLightSettings& lLight = lRead->GetGlobalLightSettings();
        EXPECT_TRUE(lLight.GetFogEnable());
        EXPECT_EQ(lLight.GetFogMode(), EkzGlobalLightSettings::eExponential);
        EXPECT_EQ(lLight.GetFogEnd(), 20.0);
        // Set as 0.25 before the write. The alpha of the fog colour does not survive the file and
        // comes back as full.
        EXPECT_EQ(lLight.GetFogColor().mAlpha, 1.0);
        ASSERT_EQ(lLight.GetShadowPlaneCount(), 1);
        EXPECT_EQ(lLight.GetShadowPlane(0)->mOrigin[2], 3.0);
        EXPECT_TRUE(lLight.GetShadowEnable());
        EXPECT_EQ(lLight.GetShadowIntensity(), 0.75);
        EXPECT_EQ(lRead->GetGlobalCameraSettings().GetDefaultViewingMode(), EkzGlobalCameraSettings::eXRay);
        // The scene read back lives in the same manager as the one written, so it is removed
        // before the next round imports another.
        lRead->Destroy();
    }
}

// Checks the exact form of single property records: name, type name, flag letters, value, and then
// limits or enum items where the type has them.
TEST_F(EkzWriterEkz6SceneTest, RecordsCarryTypeNamesLettersLimitsAndItems)
{
    EkzProperty lPlain = User(mHolder, "plainDouble", EkzDoubleDT, false);
    const double lValue = 1.5;
    lPlain.Set(&lValue, eEkzDouble);
    // Its value is never set, so the record shows 0 and repeats it for both limits. The flags
    // added below give the letters "A+UH": animatable, animated, user-defined and hidden.
    EkzProperty lAnimated = User(mHolder, "animated", EkzDoubleDT);
    lAnimated.ModifyFlag(F::eAnimated, true);
    lAnimated.ModifyFlag(F::eHidden, true);
    // A boolean of a type the file names do not know is written as "bool", whose value is read.
    const EkzDataType lOwnBool = mManager->CreateDataType("MyBoolean", eEkzBool);
    EkzProperty lOwn = User(mHolder, "ownBool", lOwnBool, false);
    const bool lTrue = true;
    lOwn.Set(&lTrue, eEkzBool);
    const std::string lPath = Export("EKZ201000", kASCII6);
    struct Case
    {
        const char* mName;
        const char* mRecord;
    };
    // Animatable "Number" and "Integer" records end with minimum and maximum, and the value fills
    // in when there are none: uDouble gives 3.125 three times, uLimited gives 0.5, -1 and 1. The
    // uFloat record and the non-animatable ones stop after the value. Enum items follow the index
    // in one text joined with "~".
    const Case kCases[] = {
        {"uDouble", "uDouble|Number|AU|3.125|3.125|3.125"},
        {"uLimited", "uLimited|Number|AU|0.5|-1|1"},
        {"uFloat", "uFloat|Float|AU|2.25"},
        {"uEnum", "uEnum|Enum|AU|2|one~two~three"},
        {"uInt", "uInt|Integer|AU|42|42|42"},
        {"plainDouble", "plainDouble|double|U|1.5"},
        {"animated", "animated|Number|A+UH|0|0|0"},
        {"ownBool", "ownBool|bool|U|1"},
    };
    for (const Case& lCase : kCases)
    {
        // Every case opens the file again, so a lookup that goes wrong cannot leave the reader in
        // a place that upsets the next one.
        File6 lFile(lPath);
        ASSERT_TRUE(lFile.mOpened);
        EXPECT_EQ(lFile.Record("Model", "Model::holder", lCase.mName), lCase.mRecord);
    }
    // Writing leaves the property without limits as it was.
    EXPECT_FALSE(mHolder->RootProperty.Find("uDouble").HasMinLimit());
    EkzScene* lRead = scenefile::Import(mManager, lPath, nullptr);
    ASSERT_NE(lRead, nullptr);
    EkzNode* lHolder = scenefile::Find<EkzNode>(lRead, "holder");
    ASSERT_NE(lHolder, nullptr);
    // Starts as false, so the check below passes only if Get really delivers the stored true.
    bool lRead1 = false;
    lHolder->RootProperty.Find("ownBool").Get(&lRead1, eEkzBool);
    EXPECT_TRUE(lRead1);
    lRead->Destroy();
}

// Drives one writer by hand through calls in the wrong order, then through a proper create, write
// and close. The writer reports through the status of the exporter it was created with.
TEST_F(EkzWriterEkz6Test, FailuresStopTheWriteAndSayWhy)
{
    AddNode("a", nullptr);
    WriterPtr lWriter(Writer(kBinary6));
    ASSERT_TRUE(lWriter);
    EXPECT_FALSE(lWriter->Write(nullptr));
    EXPECT_STREQ(mExporter->GetStatus().GetErrorString(), "Invalid document handle");
    // The status is emptied between the steps, since a message left from an earlier failure could
    // otherwise satisfy a later check.
    mExporter->GetStatus().Clear();
    // The scene is valid here, but no file has been created yet, so the write must be refused
    // before it starts.
    EXPECT_FALSE(lWriter->Write(mScene));
    EXPECT_STREQ(mExporter->GetStatus().GetErrorString(), "File not created");
    mExporter->GetStatus().Clear();
    EXPECT_FALSE(lWriter->FileClose());
    EXPECT_STREQ(mExporter->GetStatus().GetErrorString(), "File not opened");
    mExporter->GetStatus().Clear();
    // A callback given before the create is the file's.
    lWriter->SetEmbeddedFileCallback(EkzEmbeddedFileCallback::Create(mManager, "callback"));
    ASSERT_TRUE(lWriter->FileCreate(mFolder.File("a.ekz").c_str()));
    EXPECT_TRUE(lWriter->GetFile()->GetHaveEmbeddedFileCallback());
    ASSERT_TRUE(lWriter->Write(mScene));
    EXPECT_TRUE(lWriter->FileClose());
    // The first close ended the file, so a second one gives the same failure as closing before the
    // create.
    EXPECT_FALSE(lWriter->FileClose());
    EXPECT_STREQ(mExporter->GetStatus().GetErrorString(), "File not opened");
}

// Covers three cases: a binary file with a password, an ASCII file that must refuse it, and a
// binary file with the option switched off while the password text is still set.
TEST_F(EkzWriterEkz6Test, APasswordIsWrittenOnlyWhereTheFileCanHoldIt)
{
    AddNode("a", nullptr);
    EkzIOSettings* lSettings = mSettings;
    lSettings->SetBoolProp("Export|AdvOptGrp|Ekz|Password_Enable", true);
    lSettings->SetStringProp("Export|AdvOptGrp|Ekz|Password", "secret");
    {
        File6 lFile(Export("EKZ201000", kBinary6));
        ASSERT_TRUE(lFile.mOpened);
        EXPECT_TRUE(lFile.mIO->IsPasswordProtected());
        // The summary lies in the extension section, not in the main one. The main section is
        // closed first, and then section 0 is opened.
        lFile.mIO->ProjectCloseSection();
        ASSERT_TRUE(lFile.mIO->ProjectOpenExtensionSection(0));
        EXPECT_TRUE(lFile.mIO->FieldReadBegin("Summary"));
        ASSERT_TRUE(lFile.mIO->FieldReadBlockBegin());
        // The default is false, so true can only come from the field in the file. The summary
        // tells readers of the protection as well.
        EXPECT_TRUE(lFile.mIO->FieldReadB("PasswordProtection", false));
    }
    // An ASCII file has no password record: its write fails rather than pass for protected.
    const std::string lPath = mFolder.File("ascii.ekz");
    // Calls the exporter directly, because the Export helper would record the expected failure as
    // a failure of the test.
    ASSERT_TRUE(mExporter->Initialize(lPath.c_str(), kASCII6, mSettings));
    EXPECT_FALSE(mExporter->Export(mScene));
    EXPECT_STREQ(mExporter->GetStatus().GetErrorString(), "Password protection is not available");
    // Switched off, no record is asked for.
    lSettings->SetBoolProp("Export|AdvOptGrp|Ekz|Password_Enable", false);
    // Uses a name of its own, so this result cannot be mistaken for the earlier password-protected
    // file.
    File6 lFile(Export("EKZ201000", kBinary6, nullptr, "off.ekz"));
    EXPECT_FALSE(lFile.mIO->IsPasswordProtected());
}

// The objects of nested documents are listed together under "Objects", with the documents they
// belong to in front of their names: "deep" in T in S becomes "NodeAttribute::S::T::deep". After
// the write the objects must again have their own document, name and place.
TEST_F(EkzWriterEkz6Test, SubDocumentObjectsAreWrittenFlattenedAndComeBackInPlace)
{
    EkzDocument* lSub = EkzDocument::Create(mScene, "S");
    EkzDocument* lInner = EkzDocument::Create(lSub, "T");
    EkzObject* lFirst = EkzNull::Create(lSub, "ns:first");
    EkzObject* lSecond = EkzNull::Create(lSub, "second");
    EkzNull::Create(lInner, "deep");
    const std::string lBefore = Snapshot(*mScene);
    File6 lFile(Export("EKZ201000", kASCII6));
    ASSERT_TRUE(lFile.mOpened);
    EXPECT_EQ(Snapshot(*mScene), lBefore);
    EXPECT_EQ(lFirst->GetDocument(), lSub);
    EXPECT_STREQ(lFirst->GetName(), "ns:first");
    // T was created in S before these two objects, which leaves them the places 1 and 2. An object
    // put back at the end of the list would fail here.
    EXPECT_EQ(lSub->GetMember(1), lFirst);
    EXPECT_EQ(lSub->GetMember(2), lSecond);
    ASSERT_TRUE(lFile.Enter("Objects"));
    const Names lAttributes = lFile.FirstValues("NodeAttribute");
    // The object's full name is "ns:first". The expected text puts the document's name in front of
    // what GetNameOnly returns, not in front of the full name.
    const std::string lFirstName = std::string("NodeAttribute::S::") + lFirst->GetNameOnly().Buffer();
    for (const std::string& lName :
         {lFirstName, std::string("NodeAttribute::S::second"), std::string("NodeAttribute::S::T::deep")})
        EXPECT_NE(std::find(lAttributes.begin(), lAttributes.end(), lName), lAttributes.end())
            << lName << " among " << ::testing::PrintToString(lAttributes);
    const Names lDocuments = lFile.FirstValues("Document");
    EXPECT_NE(std::find(lDocuments.begin(), lDocuments.end(), "Document::S"), lDocuments.end());
}

// Clones by reference point at objects outside the scene, here in a library and in another
// document. The file names these sources under "References", and the clones refer to them by those
// names.
TEST_F(EkzWriterEkz6Test, ReferencedObjectsAreNamedInOrderAndTheirClonesSayWhich)
{
    EkzLibrary* lLibrary = EkzLibrary::Create(mManager, "Lib");
    EkzDocument* lOther = EkzDocument::Create(mManager, "Other");
    EkzObject* lM1 = EkzNull::Create(lLibrary, "M1");
    EkzObject* lM2 = EkzNull::Create(lLibrary, "M2");
    EkzObject* lM3 = EkzNull::Create(lOther, "M3");
    // Each clone is renamed with a "C" in front, so CM2 is the clone of M2. This lets the loop at
    // the end match a clone to its numbered reference.
    for (EkzObject* lObject : {lM1, lM2, lM3})
        lObject->Clone(EkzObject::eReferenceClone, mScene)->SetName((std::string("C") + lObject->GetName()).c_str());
    File6 lFile(Export("EKZ201000", kASCII6));
    ASSERT_TRUE(lFile.mOpened);
    ASSERT_TRUE(lFile.Enter("References"));
    EXPECT_EQ(lFile.FirstValues("Reference"), (Names{"Reference_1", "Reference_2", "Reference_3"}));
    EXPECT_EQ(lFile.FirstValues("FilePathUrl"), Names{});
    // Instances count from 0, so 2 is "Reference_3", the source M3 in the document "Other".
    ASSERT_TRUE(lFile.Enter("Reference", 2));
    EXPECT_STREQ(lFile.mIO->FieldReadS("Object", ""), "NodeAttribute::M3");
    ASSERT_TRUE(lFile.Enter("Document"));
    // "Other" stands directly in the manager and not inside another document, so its record has no
    // further document nested in it.
    EXPECT_EQ(lFile.mIO->FieldGetInstanceCount("Document"), 0);
    // Three calls for the three levels entered above: the document, the single reference and the
    // list. The next Enter needs the reader back at the top.
    lFile.Leave();
    lFile.Leave();
    lFile.Leave();
    ASSERT_TRUE(lFile.Enter("Objects"));
    for (int i = 0; i < lFile.mIO->FieldGetInstanceCount("NodeAttribute"); ++i)
    {
        // The scene holds no attributes other than the three clones, so every record must carry
        // the reference. Each read moves on by one value: the name, one value that is passed over,
        // the word "ReferenceTo", and the name of the reference.
        lFile.mIO->FieldReadBegin("NodeAttribute", i);
        const std::string lName = lFile.mIO->FieldReadS();
        lFile.mIO->FieldReadS();
        EXPECT_STREQ(lFile.mIO->FieldReadS(), "ReferenceTo") << lName;
        const std::string lReference = lFile.mIO->FieldReadS();
        if (lName == "NodeAttribute::CM2")
        {
            EXPECT_EQ(lReference, "Reference_2");
        }
        lFile.mIO->FieldReadEnd();
    }
}

// The definitions list each kind of object once with its count, and models come first. The same
// scene is written with and without templates.
TEST_F(EkzWriterEkz6Test, DefinitionsCountKindsInTheirOrderWithTemplatesForTheTemplateTarget)
{
    // Free attributes have objects of their own; the camera goes with its node.
    EkzNull::Create(mScene, "free");
    AddNode("a", EkzCamera::Create(mScene, "cam"));
    AddNode("b", nullptr);
    for (const char* lTarget : {"EKZ201000", "EKZ200900v7"})
    {
        SCOPED_TRACE(lTarget);
        File6 lFile(Export(lTarget, kASCII6));
        ASSERT_TRUE(lFile.Enter("Definitions"));
        const Names lTypes = lFile.FirstValues("ObjectType");
        ASSERT_GE(lTypes.size(), 2u);
        EXPECT_EQ(lTypes[0], "Model");
        EXPECT_EQ(std::count(lTypes.begin(), lTypes.end(), "NodeAttribute"), 1);
        ASSERT_TRUE(lFile.Enter("ObjectType", 0));
        // Two for the nodes "a" and "b"; the scene's root node is not counted.
        EXPECT_EQ(lFile.mIO->FieldReadI("Count", 0), 2);
        const Names lTemplates = lFile.FirstValues("PropertyTemplate");
        if (std::string(lTarget) == "EKZ200900v7")
        {
            // The camera is written as part of its node's record, so the model kind needs
            // templates for both classes, the node's before the camera's.
            EXPECT_EQ(lTemplates, (Names{"EkzNode", "EkzCamera"}));
        }
        else
            EXPECT_TRUE(lTemplates.empty());
        lFile.Leave();
    }
}

// Reads the summary, which is kept in the extension section, so the file has to be binary.
TEST_F(EkzWriterEkz6Test, TheSummaryCountsModelsMarksTemplatesAndListsSelectedTakes)
{
    EkzNode* lA = AddNode("a", nullptr);
    AddNode("b", nullptr);
    for (const char* lName : {"c", "d", "~ekzexport~"})
    {
        EkzNode* lChild = EkzNode::Create(mScene, lName);
        lA->AddChild(lChild);
    }
    File6 lFile(Export("EKZ201000", kBinary6));
    ASSERT_EQ(lFile.mIO->ProjectGetExtensionSectionCount(), 1);
    lFile.mIO->ProjectCloseSection();
    ASSERT_TRUE(lFile.mIO->ProjectOpenExtensionSection(0));
    ASSERT_TRUE(lFile.Enter("Summary"));
    // Each default is the opposite of the expected value, or at least different from it, in the
    // reads down to the model count. A field that is not in the file therefore fails the check and
    // cannot pass by its default.
    EXPECT_EQ(lFile.mIO->FieldReadI("Version", 0), 101);
    EXPECT_TRUE(lFile.mIO->FieldReadB("Template", false));
    EXPECT_FALSE(lFile.mIO->FieldReadB("PasswordProtection", true));
    ASSERT_TRUE(lFile.Enter("ContentCount"));
    // The nodes "a" and "b" plus the three children of "a" make five; the root node is not among
    // them.
    EXPECT_EQ(lFile.mIO->FieldReadI("Model", 0), 5);
    lFile.Leave();
    // The test does not set this option itself. The check shows that the settings hold the
    // template mark after the export, in line with the summary.
    EXPECT_TRUE(mSettings->GetBoolProp("Export|AdvOptGrp|Ekz|Template", false));
    ASSERT_TRUE(lFile.Enter("Takes"));
    // The scene has no takes, yet the "Takes" block itself is still written, only empty.
    EXPECT_EQ(lFile.mIO->FieldGetInstanceCount("Take"), 0);
}

// With templates a property is left out when both its value and its flags match the default. Three
// properties show the cases: a changed value, a changed flag and no change.
TEST_F(EkzWriterEkz6Test, TheTemplateTargetLeavesOutDefaultsUnlessTheirLettersChanged)
{
    EkzNode* lNode = AddNode("n", EkzCamera::Create(mScene, "cam"));
    // At its default value but hidden: the record keeps the letter.
    lNode->RootProperty.Find("Visibility").ModifyFlag(F::eHidden, true);
    // The inner braces end the first reader before the second export writes to the same path.
    lNode->LclTranslation.Set(EkzDouble3(1, 2, 3));
    {
        File6 lFile(Export("EKZ200900v7", kASCII6));
        // In this form the record has one more value after the type name, empty here, so two bars
        // stand before the letters. The form without templates lacks it, as the scaling record
        // below shows.
        EXPECT_EQ(lFile.Record("Model", "Model::n", "Lcl Translation"),
                  "Lcl Translation|Lcl Translation||A|1|2|3");
        EXPECT_NE(lFile.Record("Model", "Model::n", "Visibility"), "");
        EXPECT_EQ(lFile.Record("Model", "Model::n", "Lcl Scaling"), "");
    }
    // Without templates every property is there, the camera's marked "N" after the node's.
    File6 lFile(Export("EKZ201000", kASCII6));
    EXPECT_EQ(lFile.Record("Model", "Model::n", "Lcl Scaling"), "Lcl Scaling|Lcl Scaling|A|1|1|1");
    const std::string lCamera = lFile.Record("Model", "Model::n", "FieldOfView");
    EXPECT_NE(lCamera.find("|AN|"), std::string::npos) << lCamera;
}

// Holds no fixed message: the version-6 entry is compared with what the version-7 entry gives for
// the same scene, so the two must stay alike.
TEST_F(EkzWriterEkz6Test, TheEncryptedEntryFailsAsTheVersion7OneDoes)
{
    AddNode("a", nullptr);
    std::string lMessages[2];
    for (int i = 0; i < 2; ++i)
    {
        const std::string lPath = mFolder.File(i == 0 ? "e6.ekz" : "e7.ekz");
        // Goes past the Export helper, which would report a failed export as a failure of the
        // test. The outcome is kept as text for the comparison after the loop.
        ASSERT_TRUE(mExporter->Initialize(lPath.c_str(), i == 0 ? kEncrypted6 : 2, mSettings));
        mExporter->SetFileExportVersion(i == 0 ? "EKZ201000" : "EKZ202000");
        const bool lWritten = mExporter->Export(mScene);
        lMessages[i] = lWritten ? "written" : mExporter->GetStatus().GetErrorString();
    }
    EXPECT_EQ(lMessages[0], lMessages[1]);
}

// With the option on, a character is defined under "Character" and written as a constraint. With
// it off, the definitions use the name of its own class and no constraint record appears.
TEST_F(EkzWriterEkz6Test, CharactersAreCountedAsCharactersWhileTheOptionIsOn)
{
    ASSERT_GE(mScene->CreateCharacter("hero"), 0);
    const char* lOwnName = mScene->GetCharacter(0)->GetRuntimeClassId().GetEkzFileTypeName(true);
    for (bool lOn : {true, false})
    {
        SCOPED_TRACE(lOn);
        mSettings->SetBoolProp("Export|AdvOptGrp|Ekz|Character", lOn);
        File6 lFile(Export("EKZ201000", kASCII6));
        ASSERT_TRUE(lFile.Enter("Definitions"));
        const Names lTypes = lFile.FirstValues("ObjectType");
        const std::string lExpected = lOn ? "Character" : lOwnName;
        EXPECT_NE(std::find(lTypes.begin(), lTypes.end(), lExpected), lTypes.end())
            << ::testing::PrintToString(lTypes);
        lFile.Leave();
        // Readers look for characters among the constraints; without the option none is written.
        ASSERT_TRUE(lFile.Enter("Objects"));
        EXPECT_EQ(lFile.FirstValues("Constraint").size(), lOn ? 1u : 0u);
    }
}

// A plain document has neither takes nor the "Version5" settings, and even its binary form gets no
// extension section, unlike that of a scene. Its collection and member object are still listed
// under "Objects".
TEST_F(EkzWriterEkz6Test, ADocumentThatIsNotASceneListsCollectionsAndHasNoSceneSections)
{
    EkzDocument* lDocument = EkzDocument::Create(mManager, "doc");
    EkzCollection* lSet = EkzCollection::Create(lDocument, "set");
    EkzObject* lMember = EkzNull::Create(lDocument, "member");
    lSet->AddMember(lMember);
    for (int lFormat : {kBinary6, kASCII6})
    {
        File6 lFile(Export("EKZ201000", lFormat, lDocument));
        ASSERT_TRUE(lFile.mOpened);
        const Names lTop = lFile.TopLevel();
        EXPECT_EQ(std::find(lTop.begin(), lTop.end(), "Version5"), lTop.end());
        EXPECT_EQ(std::find(lTop.begin(), lTop.end(), "Takes"), lTop.end());
        EXPECT_EQ(lFile.mIO->ProjectGetExtensionSectionCount(), 0);
        ASSERT_TRUE(lFile.Enter("Objects"));
        EXPECT_EQ(lFile.FirstValues("Collection"), Names{"Collection::set"});
        EXPECT_EQ(lFile.FirstValues("NodeAttribute"), Names{"NodeAttribute::member"});
    }
}

// Lets the stream run full in the middle of the file. The write must report the failure and must
// not go on to the later sections.
TEST_F(EkzWriterEkz6Test, AFileThatStopsTakingBytesFailsTheWriteAtThatSection)
{
    // Fifty nodes make the file longer than the 4096 bytes that the stream below is limited to, so
    // the limit is reached during the write.
    for (int i = 0; i < 50; ++i)
        AddNode(("n" + std::to_string(i)).c_str(), nullptr);
    mSettings->SetIntProp("Export|AdvOptGrp|Cache|CacheSize", 0);
    WriterPtr lWriter(Writer(kBinary6));
    ASSERT_TRUE(lWriter);
    // No exporter Initialize runs in this test, so the writer has to be given the settings
    // directly.
    lWriter->SetIOSettings(mSettings);
    MemoryStream lStream;
    lStream.mWriteLimit = 4096;
    ASSERT_TRUE(lWriter->FileCreate(&lStream, nullptr));
    EXPECT_FALSE(lWriter->Write(mScene));
    EXPECT_EQ(mExporter->GetStatus().GetCode(), EkzStatus::eFailure);
    // The field layer gives no reason of its own.
    EXPECT_STREQ(mExporter->GetStatus().GetErrorString(), "Out of disk space");
    // Nothing past the failed section was asked for.
    EXPECT_EQ(lStream.mBytes.find("Version5"), std::string::npos);
    // The stream is declared after the writer and is therefore destroyed before it, so the file is
    // closed here while the stream still exists. The result is not checked, since the write has
    // already failed.
    lWriter->FileClose();
}

namespace
{
// A hierarchy with every attribute kind, a mesh with elements on two layers and a shape, and a
// NURBS surface.
class EkzWriterEkz6RoundTripTest : public EkzWriterEkz6Test
{
protected:
    void SetUp() override
    {
        EkzWriterEkz6Test::SetUp();
        EkzNode* lParent = AddNode("parent", EkzNull::Create(mScene, "parentNull"));
        lParent->LclTranslation.Set(EkzDouble3(1.0, 2.0, 3.0));
        SetUser(lParent, "uWeight", EkzDoubleDT, 0.25);
        // Hangs a new node with the given attribute below "parent" and returns it, so that a
        // caller can still set its transform, as for the camera. Everything added this way also
        // tests that the hierarchy is kept.
        const auto lChild = [&](const char* pName, EkzNodeAttribute* pAttribute)
        {
            EkzNode* lNode = EkzNode::Create(mScene, pName);
            lNode->SetNodeAttribute(pAttribute);
            lParent->AddChild(lNode);
            return lNode;
        };
        EkzCamera* lCamera = EkzCamera::Create(mScene, "camera");
        lCamera->FieldOfView.Set(33.0);
        lChild("cameraNode", lCamera)->LclRotation.Set(EkzDouble3(0.0, 90.0, 0.0));
        EkzLight* lLight = EkzLight::Create(mScene, "light");
        lLight->Intensity.Set(75.0);
        lChild("lightNode", lLight);
        EkzSkeleton* lLimb = EkzSkeleton::Create(mScene, "limb");
        lLimb->SetSkeletonType(EkzSkeleton::eLimbNode);
        lChild("limbNode", lLimb);
        lChild("markerNode", EkzMarker::Create(mScene, "marker"));

        mMesh = EkzMesh::Create(mScene, "quad");
        mMesh->InitControlPoints(4);
        // The points form a unit square counted row by row: 0 is (0,0), 1 is (1,0), 2 is (0,1) and
        // 3 is (1,1).
        for (int i = 0; i < 4; ++i)
            mMesh->SetControlPointAt(EkzVector4(i % 2, i / 2, 0.0, 1.0), i);
        mMesh->BeginPolygon();
        // Goes round the edge of the square. Taking the points as 0, 1, 2, 3 would give a polygon
        // that crosses itself.
        for (int i : {0, 1, 3, 2})
            mMesh->AddPolygon(i);
        mMesh->EndPolygon();
        // Two layers are needed, because the normals go on layer 0 and the texture coordinates on
        // layer 1. The test can then see that elements return to their own layer.
        mMesh->CreateLayer();
        mMesh->CreateLayer();
        EkzLayerElementNormal* lNormals = EkzLayerElementNormal::Create(mMesh, "normals");
        lNormals->SetMappingMode(EkzLayerElement::eByControlPoint);
        lNormals->SetReferenceMode(EkzLayerElement::eDirect);
        for (int i = 0; i < 4; ++i)
            lNormals->GetDirectArray().Add(EkzVector4(0.0, 0.0, 1.0, 0.0));
        mMesh->GetLayer(0)->SetNormals(lNormals);
        EkzLayerElementUV* lUVs = EkzLayerElementUV::Create(mMesh, "second");
        lUVs->SetMappingMode(EkzLayerElement::eByPolygonVertex);
        lUVs->SetReferenceMode(EkzLayerElement::eIndexToDirect);
        lUVs->GetDirectArray().Add(EkzVector2(0.0, 0.0));
        lUVs->GetDirectArray().Add(EkzVector2(1.0, 0.5));
        // One index for each of the four polygon corners, pointing into just two stored
        // coordinates. The third corner, for example, has index 1 and so uses (1.0, 0.5).
        for (int i : {0, 1, 1, 0})
            lUVs->GetIndexArray().Add(i);
        mMesh->GetLayer(1)->SetUVs(lUVs, EkzLayerElement::eTextureDiffuse);
        lChild("meshNode", mMesh);
        EkzBlendShape* lBlend = EkzBlendShape::Create(mScene, "blend");
        EkzBlendShapeChannel* lChannel = EkzBlendShapeChannel::Create(mScene, "channel");
        EkzShape* lShape = EkzShape::Create(mScene, "raised");
        lShape->InitControlPoints(4);
        // The shape copies the mesh's points and lifts point 3 by 2 in z, so after reading that
        // point must be at 2.0.
        for (int i = 0; i < 4; ++i)
            lShape->SetControlPointAt(
                mMesh->GetControlPointAt(i) + EkzVector4(0.0, 0.0, i == 3 ? 2.0 : 0.0, 0.0), i);
        // The shape reaches the mesh through a chain: the mesh holds the blend shape as a
        // deformer, that holds the channel, and the channel holds the shape.
        mMesh->AddDeformer(lBlend);
        lBlend->AddBlendShapeChannel(lChannel);
        lChannel->AddTargetShape(lShape);

        mSurface = EkzNurbsSurface::Create(mScene, "surface");
        mSurface->SetOrder(2, 2);
        mSurface->InitControlPoints(2, EkzNurbsSurface::eOpen, 2, EkzNurbsSurface::eOpen);
        for (int i = 0; i < 4; ++i)
            mSurface->SetControlPointAt(EkzVector4(i % 2, i / 2, 0.5, 1.0), i);
        // With 2 points of order 2 in a direction, the knot vector has 2 + 2 = 4 entries. The
        // values 0, 0, 1, 1 make the surface begin and end at its outer points.
        for (double* lKnots : {mSurface->GetUKnotVector(), mSurface->GetVKnotVector()})
            for (int k = 0; k < 4; ++k)
                lKnots[k] = k < 2 ? 0.0 : 1.0;
        lChild("surfaceNode", mSurface);
    }

    EkzMesh* mMesh = nullptr;
    EkzNurbsSurface* mSurface = nullptr;
};
} // namespace

// Six rounds, three targets in both forms. Each one compares every node with its counterpart in
// the written scene and then checks the camera, light, mesh, shape and surface against the numbers
// given in SetUp.
TEST_F(EkzWriterEkz6RoundTripTest, EveryTargetAndFormReadsBackValueByValueAndLeavesTheSceneAsItWas)
{
    const char* const kNodes[] = {"parent",     "cameraNode", "lightNode",  "limbNode",
                                  "markerNode", "meshNode",   "surfaceNode"};
    for (const char* lTarget : {"EKZ201000", "EKZ200611", "EKZ200900v7"})
        for (int lFormat : {kBinary6, kASCII6})
        {
            SCOPED_TRACE(std::string(lTarget) + (lFormat == kBinary6 ? " binary" : " ascii"));
            const std::string lBefore = Snapshot(*mScene);
            const std::string lPath = Export(lTarget, lFormat);
            // Export reports its own failure but does not stop the test, so the round ends here
            // when there is no file to import.
            ASSERT_FALSE(lPath.empty());
            EXPECT_EQ(Snapshot(*mScene), lBefore);
            EkzScene* lRead = scenefile::Import(mManager, lPath, nullptr);
            ASSERT_NE(lRead, nullptr);
            for (const char* lName : kNodes)
            {
                SCOPED_TRACE(lName);
                EkzNode* lOriginal = scenefile::Find<EkzNode>(mScene, lName);
                EkzNode* lNode = scenefile::Find<EkzNode>(lRead, lName);
                ASSERT_NE(lNode, nullptr);
                scenefile::ExpectSameProperties(*lOriginal, *lNode, F::eUserDefined);
                ASSERT_NE(lNode->GetParent(), nullptr);
                // The parents belong to two different scenes, so they are compared by name and not
                // by pointer.
                EXPECT_STREQ(lNode->GetParent()->GetName(), lOriginal->GetParent()->GetName());
                ASSERT_NE(lNode->GetNodeAttribute(), nullptr);
                EXPECT_EQ(lNode->GetNodeAttribute()->GetAttributeType(),
                          lOriginal->GetNodeAttribute()->GetAttributeType());
                EXPECT_STREQ(lNode->GetNodeAttribute()->GetName(), lOriginal->GetNodeAttribute()->GetName());
            }
            EXPECT_EQ(scenefile::Find<EkzNode>(lRead, "cameraNode")->GetCamera()->FieldOfView.Get(), 33.0);
            EXPECT_EQ(scenefile::Find<EkzNode>(lRead, "lightNode")->GetLight()->Intensity.Get(), 75.0);

            EkzMesh* lMesh = scenefile::Find<EkzNode>(lRead, "meshNode")->GetMesh();
            ASSERT_NE(lMesh, nullptr);
            ASSERT_EQ(lMesh->GetControlPointsCount(), 4);
            EXPECT_EQ(lMesh->GetControlPointAt(3)[0], 1.0);
            ASSERT_EQ(lMesh->GetLayerCount(), 2);
            const EkzLayerElementNormal* lNormals = lMesh->GetLayer(0)->GetNormals();
            ASSERT_NE(lNormals, nullptr);
            EXPECT_EQ(lNormals->GetMappingMode(), EkzLayerElement::eByControlPoint);
            EXPECT_EQ(lNormals->GetDirectArray().GetAt(2)[2], 1.0);
            const EkzLayerElementUV* lUVs = lMesh->GetLayer(1)->GetUVs(EkzLayerElement::eTextureDiffuse);
            ASSERT_NE(lUVs, nullptr);
            EXPECT_STREQ(lUVs->GetName(), "second");
            // The index form must come back as it was, with 4 indexes into the stored coordinates
            // and not one coordinate for each corner.
            EXPECT_EQ(lUVs->GetReferenceMode(), EkzLayerElement::eIndexToDirect);
            ASSERT_EQ(lUVs->GetIndexArray().GetCount(), 4);
            EXPECT_EQ(lUVs->GetIndexArray().GetAt(2), 1);
            EXPECT_EQ(lUVs->GetDirectArray().GetAt(1)[1], 0.5);
            EkzShape* lShape = scenefile::Find<EkzShape>(lRead, "raised");
            ASSERT_NE(lShape, nullptr);
            ASSERT_EQ(lShape->GetControlPointsCount(), 4);
            EXPECT_EQ(lShape->GetControlPointAt(3)[2], 2.0);

            EkzNurbsSurface* lSurface = scenefile::Find<EkzNode>(lRead, "surfaceNode")->GetNurbsSurface();
            ASSERT_NE(lSurface, nullptr);
            ASSERT_EQ(lSurface->GetControlPointsCount(), 4);
            EXPECT_EQ(lSurface->GetControlPointAt(2)[2], 0.5);
            EXPECT_EQ(lSurface->GetUOrder(), 2);
            // Removes the imported scene from the shared manager before the next target is read.
            lRead->Destroy();
        }
}
