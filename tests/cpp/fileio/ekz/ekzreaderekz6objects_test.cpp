// The version-6 reader's objects: the property records of their blocks in both block forms, the
// templates merged into them, the classes made for unknown kinds, and references to objects of
// other documents.
#include "ekzsdk/fileio/ekz/ekzreaderekz6.h"

#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzpropertytypes.h"
#include "ekzsdk/fileio/ekz/ekzpropertyrecords.h"
#include "ekzsdk/fileio/ekzimporter.h"
#include "ekzsdk/fileio/ekziosettings.h"
#include "ekzsdk/scene/ekzdocumentinfo.h"
#include "ekzsdk/scene/ekzobjectmetadata.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekzcamera.h"
#include "ekzsdk/scene/geometry/ekzgeometry.h"
#include "ekzsdk/scene/geometry/ekzlight.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/shading/ekzfiletexture.h"

#include "fileio/ekz/handfile.h"
#include "fileio/ekz/handrecords6.h"
#include "fileio/ekz/tempfolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace handfile;

namespace
{
typedef EkzPropertyFlags Flags;

// The type tag handed to Get comes from T, so the template argument of a call picks the type the
// value is read as. The result of Get is not checked and lValue starts as T(), so an expected
// value should differ from T(): an expected 0 would also pass if nothing had been written.
template <typename T> T Value(const EkzProperty& pProperty)
{
    T lValue = T();
    pProperty.Get(&lValue, EkzPropertyValueType<T>::sType);
    return lValue;
}

// Each test gets its own manager, scene and importer, but the reads inside one test share them. A
// test that calls ReadFile several times therefore reads into the same mScene and reports through
// the same mStatus.
class EkzReaderEkz6ObjectsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The manager comes first because the settings, the scene and the importer are all created
        // through it.
        mManager = EkzManager::Create();
        mSettings = EkzIOSettings::Create(mManager, IOSROOT);
        mScene = EkzScene::Create(mManager, "scene");
        mImporter = EkzImporter::Create(mManager, "");
        mImporter->SetIOSettings(mSettings);
    }
    // Only the manager is destroyed, so the other pointers of the fixture must not be used after
    // this call.
    void TearDown() override { mManager->Destroy(); }

    // Writes the file and reads it into the scene through a version-6 reader.
    bool ReadFile(const Body& pBody, bool pBinary = true, EkzDocument* pDocument = nullptr)
    {
        // Each form has its own file name. A second call with the same form writes to the same
        // path again.
        const std::string lPath = mFolder.File(pBinary ? "objects.ekz" : "objects-ascii.ekz");
        Write(lPath, pBody, 6100, pBinary);
        // A new reader for every call keeps reader state from passing between reads; only the
        // status, the settings and the target document carry over.
        EkzReaderEkz6 lReader(*mManager, *mImporter, 0, mStatus);
        lReader.SetIOSettings(mSettings);
        // A failed open and a failed read both come back as false, so callers print mStatus to
        // tell them apart.
        if (!lReader.FileOpen(lPath.c_str()))
            return false;
        return lReader.Read(pDocument ? pDocument : mScene);
    }

    // Looks through the objects connected to the document's root property and returns the first
    // with exactly this name, or null. Names are given without their class part: an object written
    // as "Model::Stored" is looked up as "Stored". Without a document argument the fixture's scene
    // is searched.
    EkzObject* Source(const char* pName, EkzDocument* pDocument = nullptr) const
    {
        EkzDocument* lDocument = pDocument ? pDocument : mScene;
        for (int i = 0; i < lDocument->RootProperty.GetSrcObjectCount(); ++i)
        {
            EkzObject* lObject = lDocument->RootProperty.GetSrcObject(i);
            if (lObject && std::strcmp(lObject->GetName(), pName) == 0)
                return lObject;
        }
        return nullptr;
    }

    TempFolder mFolder;
    EkzStatus mStatus;
    EkzManager* mManager = nullptr;
    EkzIOSettings* mSettings = nullptr;
    EkzScene* mScene = nullptr;
    EkzImporter* mImporter = nullptr;
};

// Every value type of the records, written the way a version-6 writer writes it.
void ValueRecords(EkzIO& pIO, bool p70)
{
    // The order of the numbers is value, minimum, maximum. The "A" and "U" of the flag text are
    // what the test later expects as animatable and user-defined.
    Property(pIO, p70, "MyDouble", "double", "Number", "AU",
             [](EkzIO& pOut)
             {
                 pOut.FieldWriteD(2.5);
                 pOut.FieldWriteD(1.0);
                 pOut.FieldWriteD(3.0);
             });
    // Marked as a user property like MyDouble, but written with the value alone, so the reader has
    // to notice that no limit pair follows.
    Property(pIO, p70, "MyInt", "int", "Integer", "U", [](EkzIO& pOut) { pOut.FieldWriteI(7); });
    Property(pIO, p70, "MyBool", "bool", "Bool", "", [](EkzIO& pOut) { pOut.FieldWriteB(true); });
    // The "+" after the "A" is expected back as the animated flag and the "H" as hidden. With no
    // "U" the property must not turn out user-defined.
    Property(pIO, p70, "MyVector", "Vector3D", "Vector", "A+H",
             [](EkzIO& pOut) { pOut.FieldWrite3D(std::vector<double>{1, 2, 3}.data()); });
    Property(pIO, p70, "MyString", "KString", "", "", [](EkzIO& pOut) { pOut.FieldWriteS("text"); });
    // An enum record holds the chosen index and then its items in one text, split at "~". "a~~c"
    // gives "a", "" and "c": the empty item keeps its place, and index 1 points at it.
    Property(pIO, p70, "MyEnum", "enum", "Enum", "U",
             [](EkzIO& pOut)
             {
                 pOut.FieldWriteI(1);
                 pOut.FieldWriteS("a~~c");
             });
    Property(pIO, p70, "MyTime", "KTime", "Time", "",
             [](EkzIO& pOut) { pOut.FieldWriteT(EkzTime(EkzLongLong(46186158000))); });
    Property(pIO, p70, "MyFloat", "float", "Float", "", [](EkzIO& pOut) { pOut.FieldWriteF(1.5f); });
    // 1 << 40 does not fit in 32 bits, and its low 32 bits are all zero, so a shortened read would
    // give 0.
    Property(pIO, p70, "MyULongLong", "ULongLong", "", "",
             [](EkzIO& pOut) { pOut.FieldWriteULL(1ULL << 40); });
    // Each element holds its own running number, row by row, so element [3][2] must read back as 3
    // * 4 + 2 = 14. Swapped rows and columns would give 11 there.
    Property(pIO, p70, "MyMatrix", "matrix4x4", "Matrix", "",
             [](EkzIO& pOut)
             {
                 for (int i = 0; i < 16; ++i)
                     pOut.FieldWriteD(i);
             });
    // A distance is stored as a number followed by the text of its unit.
    Property(pIO, p70, "MyDistance", "Distance", "", "",
             [](EkzIO& pOut)
             {
                 pOut.FieldWriteF(2.0f);
                 pOut.FieldWriteS("cm");
             });
    // The byte count stands in front, and the raw bytes follow in a BinaryData field inside a
    // nested block. Count and stored bytes agree here; the blobs in the attribute test below show
    // what happens when they do not.
    Property(pIO, p70, "MyBlob", "Blob", "", "",
             [](EkzIO& pOut)
             {
                 pOut.FieldWriteI(3);
                 pOut.FieldWriteBlockBegin();
                 pOut.FieldWriteBegin("BinaryData");
                 pOut.FieldWriteR("xyz", 3);
                 pOut.FieldWriteEnd();
                 pOut.FieldWriteBlockEnd();
             });
    Property(pIO, p70, "MyAction", "Action", "", "", [](EkzIO& pOut) { pOut.FieldWriteB(true); });
    // The compound is written without a value, ahead of the child whose name refers to it by the
    // part before the "|".
    Property(pIO, p70, "MyCompound", "Compound", "", "");
    Property(pIO, p70, "MyCompound|Child", "double", "Number", "", [](EkzIO& pOut) { pOut.FieldWriteD(4.0); });
    // No record creates a compound called "Nowhere", so this name cannot be split into parent and
    // child.
    Property(pIO, p70, "Nowhere|Child", "double", "Number", "", [](EkzIO& pOut) { pOut.FieldWriteD(5.0); });
    // The unknown type stands in the middle of the list on purpose of coverage: the records after
    // it read back correctly only if the reader passes over its value and stays in step.
    Property(pIO, p70, "MyUnknown", "NoSuchType", "", "", [](EkzIO& pOut) { pOut.FieldWriteD(6.0); });
    // The integer kinds with their limit pairs, in the value's own kind.
    Property(pIO, p70, "MyByte", "Byte", "", "U",
             [](EkzIO& pOut)
             {
                 // Value, minimum and maximum again, but all three as signed bytes. Reading the
                 // limits as doubles would take the wrong number of bytes in the binary form.
                 pOut.FieldWriteByte(-5);
                 pOut.FieldWriteByte(-10);
                 pOut.FieldWriteByte(10);
             });
    // 200 lies above the signed byte range and would come back as -56 if the sign were mixed up.
    // The same idea picks 60000 for UShort and 4000000000 for UInteger.
    Property(pIO, p70, "MyUByte", "UByte", "", "", [](EkzIO& pOut) { pOut.FieldWriteUByte(200); });
    Property(pIO, p70, "MyShort", "Short", "", "", [](EkzIO& pOut) { pOut.FieldWriteShort(-3000); });
    Property(pIO, p70, "MyUShort", "UShort", "", "", [](EkzIO& pOut) { pOut.FieldWriteUShort(60000); });
    Property(pIO, p70, "MyUInteger", "UInteger", "", "", [](EkzIO& pOut) { pOut.FieldWriteUI(4000000000u); });
    // Both negative and too large for 32 bits, so it checks the sign and the full width together.
    Property(pIO, p70, "MyLongLong", "LongLong", "", "", [](EkzIO& pOut) { pOut.FieldWriteLL(-(1LL << 40)); });
    // The half float travels as an ordinary float. 0.5 has an exact half form, so the test can
    // compare for equality.
    Property(pIO, p70, "MyHalf", "HalfFloat", "", "", [](EkzIO& pOut) { pOut.FieldWriteF(0.5f); });
    Property(pIO, p70, "MyVector2", "Vector2D", "", "",
             [](EkzIO& pOut)
             {
                 pOut.FieldWriteD(8.0);
                 pOut.FieldWriteD(9.0);
             });
    Property(pIO, p70, "MyColour", "ColorRGBA", "", "",
             [](EkzIO& pOut)
             {
                 for (double lValue : {0.1, 0.2, 0.3, 0.4})
                     pOut.FieldWriteD(lValue);
             });
    // The date is stored as the text that EkzDateTime makes of itself, and the reader has to parse
    // it back into an equal date.
    Property(pIO, p70, "MyDate", "DateTime", "", "",
             [](EkzIO& pOut) { pOut.FieldWriteS(EkzDateTime(2, 3, 2004, 5, 6, 7).toString().Buffer()); });
}
} // namespace

// One list of records is written in four ways, binary or ASCII file with the 60 or 70 block form,
// and each must give the same properties. A new value type needs a record in ValueRecords and an
// expectation here.
TEST_F(EkzReaderEkz6ObjectsTest, EveryValueTypeReadsBackWithFlagsLimitsAndItemsInBothFormsAndBlocks)
{
    for (bool lBinary : {true, false})
    {
        // The block form changes while the version given to Write stays 6100, so the reader cannot
        // choose the form from the file version alone.
        for (bool l70 : {false, true})
        {
            SCOPED_TRACE(std::string(lBinary ? "binary" : "ascii") + (l70 ? " 70" : " 60"));
            ASSERT_TRUE(ReadFile(
                [&](EkzIO& pIO)
                {
                    Definitions(pIO, {{"ObjectMetaData", 1, Body()}});
                    Block(pIO, "Objects",
                          [&](EkzIO& pOut)
                          {
                              Object6(pOut, "ObjectMetaData", "ObjectMetaData::Meta", "",
                                      [&](EkzIO& pIn) { Properties6(pIn, l70, [&](EkzIO& p) { ValueRecords(p, l70); }); });
                          });
                },
                lBinary))
                << mStatus.GetErrorString();
            EkzObject* lMeta = Source("Meta");
            ASSERT_NE(lMeta, nullptr);
            ASSERT_TRUE(lMeta->Is<EkzObjectMetaData>());
            const EkzProperty& lRoot = lMeta->RootProperty;

            EkzProperty lDouble = lRoot.Find("MyDouble");
            ASSERT_TRUE(lDouble.IsValid());
            EXPECT_EQ(Value<double>(lDouble), 2.5);
            EXPECT_TRUE(lDouble.GetFlag(Flags::eAnimatable));
            EXPECT_TRUE(lDouble.GetFlag(Flags::eUserDefined));
            // No letter in the written flag text "AU" is tied to this by the record itself; every
            // property checked here comes from a file, and the reader is expected to mark it as
            // imported.
            EXPECT_TRUE(lDouble.GetFlag(Flags::eImported));
            EXPECT_FALSE(lDouble.GetFlag(Flags::eHidden));
            EXPECT_EQ(lDouble.GetMinLimit(), 1.0);
            EXPECT_EQ(lDouble.GetMaxLimit(), 3.0);

            // A user property stored without a limit pair gets no limits.
            EkzProperty lInt = lRoot.Find("MyInt");
            EXPECT_EQ(Value<int>(lInt), 7);
            EXPECT_FALSE(lInt.HasMinLimit());
            EXPECT_FALSE(lInt.HasMaxLimit());

            EXPECT_TRUE(Value<bool>(lRoot.Find("MyBool")));
            EkzProperty lVector = lRoot.Find("MyVector");
            EXPECT_EQ(Value<EkzDouble3>(lVector)[2], 3.0);
            EXPECT_TRUE(lVector.GetFlag(Flags::eAnimated));
            EXPECT_TRUE(lVector.GetFlag(Flags::eHidden));
            EXPECT_FALSE(lVector.GetFlag(Flags::eUserDefined));
            EXPECT_STREQ(Value<EkzString>(lRoot.Find("MyString")).Buffer(), "text");

            EkzProperty lEnum = lRoot.Find("MyEnum");
            // This has to stop the test on failure, because the lines below index the three items.
            ASSERT_EQ(lEnum.GetEnumCount(), 3);
            EXPECT_STREQ(lEnum.GetEnumValue(0), "a");
            EXPECT_STREQ(lEnum.GetEnumValue(1), "");
            EXPECT_STREQ(lEnum.GetEnumValue(2), "c");
            EXPECT_EQ(Value<int>(lEnum), 1);

            EXPECT_EQ(Value<EkzTime>(lRoot.Find("MyTime")).Get(), 46186158000LL);
            EXPECT_EQ(Value<float>(lRoot.Find("MyFloat")), 1.5f);
            EXPECT_EQ(Value<unsigned long long>(lRoot.Find("MyULongLong")), 1ULL << 40);
            EXPECT_EQ(Value<EkzDouble4x4>(lRoot.Find("MyMatrix"))[3][2], 14.0);
            EXPECT_EQ(Value<EkzDistance>(lRoot.Find("MyDistance")).value(), 2.0f);
            const EkzBlob lBlob = Value<EkzBlob>(lRoot.Find("MyBlob"));
            // The size must be right before memcmp reads three bytes from the blob.
            ASSERT_EQ(lBlob.Size(), 3);
            EXPECT_EQ(std::memcmp(lBlob.Access(), "xyz", 3), 0);
            // Action and compound records carry no value; the property is still made.
            EXPECT_TRUE(lRoot.Find("MyAction").IsValid());
            // FindHierarchical follows the "|" from the compound to its child, whereas Find takes
            // a name as it stands. The next lookup relies on that difference.
            EXPECT_EQ(Value<double>(lRoot.FindHierarchical("MyCompound|Child")), 4.0);
            // Without its compound the whole name is one property below the root.
            EXPECT_EQ(Value<double>(lRoot.Find("Nowhere|Child")), 5.0);
            EXPECT_FALSE(lRoot.Find("MyUnknown").IsValid());
            EkzProperty lByte = lRoot.Find("MyByte");
            EXPECT_EQ(Value<signed char>(lByte), -5);
            EXPECT_EQ(lByte.GetMinLimit(), -10.0);
            EXPECT_EQ(lByte.GetMaxLimit(), 10.0);
            EXPECT_EQ(Value<unsigned char>(lRoot.Find("MyUByte")), 200);
            EXPECT_EQ(Value<short>(lRoot.Find("MyShort")), -3000);
            EXPECT_EQ(Value<unsigned short>(lRoot.Find("MyUShort")), 60000);
            EXPECT_EQ(Value<unsigned int>(lRoot.Find("MyUInteger")), 4000000000u);
            EXPECT_EQ(Value<long long>(lRoot.Find("MyLongLong")), -(1LL << 40));
            EXPECT_EQ(Value<EkzHalfFloat>(lRoot.Find("MyHalf")).value(), 0.5f);
            EXPECT_EQ(Value<EkzDouble2>(lRoot.Find("MyVector2"))[1], 9.0);
            // 0.4 has no exact binary form, so equality in the ASCII passes also demands that the
            // text carries enough digits to give back the very same double.
            EXPECT_EQ(Value<EkzDouble4>(lRoot.Find("MyColour"))[3], 0.4);
            EXPECT_TRUE(Value<EkzDateTime>(lRoot.Find("MyDate")) == EkzDateTime(2, 3, 2004, 5, 6, 7));
        }
    }
}

// The template gives both a translation and an enum. "Stored" writes its own values for them and
// "Bare" writes an empty property block, so the two nodes show the override and the fallback side
// by side.
TEST_F(EkzReaderEkz6ObjectsTest, TemplatesGiveWhatTheBlocksDoNotAndItemsAreNotListedTwice)
{
    ASSERT_TRUE(ReadFile(
        [](EkzIO& pIO)
        {
            Definitions(
                pIO, {{"Model", 2,
                       [](EkzIO& pOut)
                       {
                           // A template is a field naming the class, with a nested block that
                           // holds an ordinary property block. Each begin needs its matching end
                           // in reverse order, or the fields after it would land at the wrong
                           // level.
                           pOut.FieldWriteBegin("PropertyTemplate");
                           pOut.FieldWriteS("EkzNode");
                           pOut.FieldWriteBlockBegin();
                           Properties6(pOut, false,
                                       [](EkzIO& pRecords)
                                       {
                                           Property(pRecords, false, "Lcl Translation", "Lcl Translation", "",
                                                    "A",
                                                    [](EkzIO& pValues)
                                                    { pValues.FieldWrite3D(std::vector<double>{7, 8, 9}.data()); });
                                           // The template and the object both list "x~y". If the
                                           // object's items were added to those already merged
                                           // from the template, the enum would end up with four
                                           // items instead of two.
                                           Property(pRecords, false, "Choice", "enum", "", "U",
                                                    [](EkzIO& pValues)
                                                    {
                                                        pValues.FieldWriteI(0);
                                                        pValues.FieldWriteS("x~y");
                                                    });
                                       });
                           pOut.FieldWriteBlockEnd();
                           pOut.FieldWriteEnd();
                           // A second template of the class is not used.
                           pOut.FieldWriteBegin("PropertyTemplate");
                           pOut.FieldWriteS("EkzNode");
                           pOut.FieldWriteBlockBegin();
                           Properties6(pOut, false,
                                       [](EkzIO& pRecords)
                                       {
                                           Property(pRecords, false, "Lcl Translation", "Lcl Translation", "",
                                                    "A",
                                                    [](EkzIO& pValues)
                                                    { pValues.FieldWrite3D(std::vector<double>{4, 5, 6}.data()); });
                                       });
                           pOut.FieldWriteBlockEnd();
                           pOut.FieldWriteEnd();
                       }}});
            Block(pIO, "Objects",
                  [](EkzIO& pOut)
                  {
                      Object6(pOut, "Model", "Model::Stored", "Null",
                              [](EkzIO& pIn)
                              {
                                  Properties6(pIn, false,
                                              [](EkzIO& pRecords)
                                              {
                                                  Property(pRecords, false, "Lcl Translation", "Lcl Translation",
                                                           "", "A",
                                                           [](EkzIO& pValues) {
                                                               pValues.FieldWrite3D(
                                                                   std::vector<double>{1, 2, 3}.data());
                                                           });
                                                  Property(pRecords, false, "Choice", "enum", "", "U",
                                                           [](EkzIO& pValues)
                                                           {
                                                               pValues.FieldWriteI(1);
                                                               pValues.FieldWriteS("x~y");
                                                           });
                                              });
                              });
                      // The property block is present but has no records, so whatever this node
                      // shows beyond the class defaults comes from the template.
                      Object6(pOut, "Model", "Model::Bare", "Null", [](EkzIO& pIn) { Properties6(pIn, false, Body([](EkzIO&) {})); });
                  });
        }))
        << mStatus.GetErrorString();
    // A null from Source passes through the cast unchanged and is caught by the assertions below,
    // before either node is used.
    EkzNode* lStored = static_cast<EkzNode*>(Source("Stored"));
    EkzNode* lBare = static_cast<EkzNode*>(Source("Bare"));
    ASSERT_NE(lStored, nullptr);
    ASSERT_NE(lBare, nullptr);
    EXPECT_EQ(lStored->LclTranslation.Get()[0], 1.0);
    // 7 is the first template's value. A 4 here would mean that the second template had replaced
    // it, and a 0 that neither had been applied.
    EXPECT_EQ(lBare->LclTranslation.Get()[0], 7.0);
    EXPECT_EQ(lBare->LclTranslation.Get()[2], 9.0);
    const EkzProperty lChoice = lStored->RootProperty.Find("Choice");
    EXPECT_EQ(lChoice.GetEnumCount(), 2);
    // The object's index 1 must win over the template's index 0.
    EXPECT_EQ(Value<int>(lChoice), 1);
    EXPECT_EQ(lBare->RootProperty.Find("Choice").GetEnumCount(), 2);
}

// The same file is read first into a scene and then into a plain document, both under one manager.
// The kinds and class names must come out alike, except for the deformer, which a plain document
// does not take.
TEST_F(EkzReaderEkz6ObjectsTest, UnknownKindsBecomeOneRuntimeClassAndKnownKindsTheirClass)
{
    EkzDocument* lDocument = EkzDocument::Create(mManager, "plain");
    for (EkzDocument* lTarget : {static_cast<EkzDocument*>(mScene), lDocument})
    {
        SCOPED_TRACE(lTarget->GetName());
        ASSERT_TRUE(ReadFile(
            [](EkzIO& pIO)
            {
                // The definitions do not match the objects one to one: "Foo" appears twice, the
                // second time with count 0, and "Character" is announced without any object. The
                // read must still succeed.
                Definitions(pIO, {{"Foo", 2, Body()},
                                  {"Foo", 0, Body()},
                                  {"Geometry", 2, Body()},
                                  {"Deformer", 1, Body()},
                                  {"Character", 1, Body()},
                                  {"SceneInfo", 1, Body()}});
                Block(pIO, "Objects",
                      [](EkzIO& pOut)
                      {
                          // Two objects of one unknown type and subtype are needed to show that
                          // they share a class instead of each getting its own.
                          for (const char* lName : {"Foo::One", "Foo::Two"})
                              Object6(pOut, "Foo", lName, "Bar",
                                      [](EkzIO& pIn)
                                      {
                                          Properties6(pIn, false,
                                                      [](EkzIO& pRecords)
                                                      {
                                                          Property(pRecords, false, "Weight", "double", "", "U",
                                                                   [](EkzIO& pValues) { pValues.FieldWriteD(3.0); });
                                                      });
                                      });
                          Object6(pOut, "Geometry", "Geometry::Mesh", "Mesh", Body());
                          Object6(pOut, "Geometry", "Geometry::Odd", "NoSuchGeometry", Body());
                          Object6(pOut, "Deformer", "Deformer::Skin", "Skin", Body());
                          // This object is expected in the document info, not looked up among the
                          // sources: the Author field of its MetaData block ends up in mAuthor.
                          Object6(pOut, "SceneInfo", "SceneInfo::GlobalInfo", "UserData",
                                  [](EkzIO& pIn)
                                  {
                                      Block(pIn, "MetaData",
                                            [](EkzIO& pMeta) { pMeta.FieldWriteS("Author", "someone"); });
                                  });
                      });
            },
            true, lTarget))
            << mStatus.GetErrorString();
        EkzObject* lOne = Source("One", lTarget);
        EkzObject* lTwo = Source("Two", lTarget);
        ASSERT_NE(lOne, nullptr);
        ASSERT_NE(lTwo, nullptr);
        // The name of the made class joins type and subtype with an underscore: "Foo" and "Bar"
        // give "Foo_Bar".
        EXPECT_STREQ(lOne->GetRuntimeClassId().GetName(), "Foo_Bar");
        EXPECT_TRUE(lOne->GetRuntimeClassId() == lTwo->GetRuntimeClassId());
        EXPECT_EQ(Value<double>(lOne->RootProperty.Find("Weight")), 3.0);

        // Meshes are counted by class rather than by name. The result of 1 shows both that the
        // known subtype became a real mesh and that "Odd" did not.
        int lMeshes = 0;
        for (int i = 0; i < lTarget->RootProperty.GetSrcObjectCount(); ++i)
            lMeshes += lTarget->RootProperty.GetSrcObject(i)->Is<EkzMesh>() ? 1 : 0;
        EXPECT_EQ(lMeshes, 1);
        EkzObject* lOdd = Source("Odd", lTarget);
        ASSERT_NE(lOdd, nullptr);
        // An unknown subtype of a known type still gets a class derived from that type's base, so
        // code that handles EkzGeometry can handle this object too.
        EXPECT_TRUE(lOdd->Is<EkzGeometry>());
        EXPECT_STREQ(lOdd->GetRuntimeClassId().GetName(), "Geometry_NoSuchGeometry");
        // Deformers belong to scenes only.
        EXPECT_EQ(Source("Skin", lTarget) != nullptr, lTarget == mScene);
        ASSERT_NE(lTarget->GetDocumentInfo(), nullptr);
        EXPECT_STREQ(lTarget->GetDocumentInfo()->mAuthor.Buffer(), "someone");
    }
}

// The referenced document is one in memory under the same manager, found by its name "Lib". The
// first read names an object that exists in it and the second one that does not.
TEST_F(EkzReaderEkz6ObjectsTest, AResolvedExternalReferenceIsClonedAndAnUnresolvedOneIsReported)
{
    EkzScene* lLibrary = EkzScene::Create(mManager, "Lib");
    EkzObjectMetaData* lThing = EkzObjectMetaData::Create(lLibrary, "Thing");
    // The file stores no "Shade" at all, so a value of 0.25 on the copy can only come from the
    // referenced object.
    EkzProperty lColour = EkzProperty::Create(lThing, EkzDoubleDT, "Shade");
    const double lShade = 0.25;
    lColour.Set(&lShade, eEkzDouble);
    // A reference to an object of the document "Lib", and an object built from it.
    auto lFile = [](const char* pObject)
    {
        // The returned lambda runs after lFile has returned, so it captures the pointer by value.
        // The callers pass string literals, which stay valid that long.
        return [pObject](EkzIO& pIO)
        {
            Block(pIO, "References",
                  [pObject](EkzIO& pOut)
                  {
                      pOut.FieldWriteBegin("Reference");
                      // "R1" is the key that ties things together: the object below passes the
                      // same text to Object6 to say which reference it is built from.
                      pOut.FieldWriteS("R1");
                      pOut.FieldWriteS("External");
                      pOut.FieldWriteBlockBegin();
                      // The object is named with its class part, and the nested Document field
                      // says which document to search for it.
                      pOut.FieldWriteS("Object", pObject);
                      pOut.FieldWriteBegin("Document");
                      pOut.FieldWriteS("Lib");
                      pOut.FieldWriteBlockBegin();
                      pOut.FieldWriteBlockEnd();
                      pOut.FieldWriteEnd();
                      pOut.FieldWriteBlockEnd();
                      pOut.FieldWriteEnd();
                  });
            Definitions(pIO, {{"ObjectMetaData", 1, Body()}});
            Block(pIO, "Objects",
                  [](EkzIO& pOut)
                  {
                      Object6(pOut, "ObjectMetaData", "ObjectMetaData::Copy", "",
                              [](EkzIO& pIn) { Properties6(pIn, false, Body([](EkzIO&) {})); }, "R1");
                  });
        };
    };
    ASSERT_TRUE(ReadFile(lFile("ObjectMetaData::Thing"))) << mStatus.GetErrorString();
    EkzObject* lCopy = Source("Copy");
    ASSERT_NE(lCopy, nullptr);
    EXPECT_EQ(lCopy->GetReferenceTo(), lThing);
    EXPECT_EQ(Value<double>(lCopy->RootProperty.Find("Shade")), 0.25);
    EXPECT_TRUE(mStatus) << mStatus.GetErrorString();

    // An unresolved reference does not make the read fail. It returns true and leaves the failure
    // in the status, so a caller who looks only at the result would miss it.
    ASSERT_TRUE(ReadFile(lFile("ObjectMetaData::Missing")));
    EXPECT_EQ(mStatus.GetCode(), EkzStatus::eFailure);
    EXPECT_STREQ(mStatus.GetErrorString(), "Unresolved external references");
    ASSERT_NE(Source("Copy"), nullptr);
    // Source returns the first match, so this also needs the "Copy" of the first read, which did
    // have a reference, to be out of the way in the scene.
    EXPECT_EQ(Source("Copy")->GetReferenceTo(), nullptr);
}

// The record reader is run directly on a file that holds nothing but a property block, so no
// object reading stands between the records and the node.
TEST_F(EkzReaderEkz6ObjectsTest, AttributeRecordsReachTheNodesAttributeAndBadBlobsKeepTheOldValue)
{
    const std::string lPath = mFolder.File("records.ekz");
    auto lBlob = [](EkzIO& pIO, const char* pName, int pCount, int pStored)
    {
        // pCount is the size the record claims and pStored the number of bytes really written, so
        // a blob can be made to disagree with itself.
        Property(pIO, false, pName, "Blob", "", "",
                 [=](EkzIO& pOut)
                 {
                     pOut.FieldWriteI(pCount);
                     pOut.FieldWriteBlockBegin();
                     pOut.FieldWriteBegin("BinaryData");
                     pOut.FieldWriteR("abcdef", pStored);
                     pOut.FieldWriteEnd();
                     pOut.FieldWriteBlockEnd();
                 });
    };
    Write(
        lPath,
        [&](EkzIO& pIO)
        {
            Properties6(pIO, false,
                        [&](EkzIO& pOut)
                        {
                            // "N" goes to the attribute; a name only the attribute has goes there too.
                            Property(pOut, false, "Tag", "double", "", "N", [](EkzIO& p) { p.FieldWriteD(1.0); });
                            Property(pOut, false, "Only", "double", "", "", [](EkzIO& p) { p.FieldWriteD(2.0); });
                            // Claims 6 bytes but holds only "abc", while "Empty" claims and holds
                            // none. Neither may replace the value the property already has.
                            lBlob(pOut, "Short", 6, 3);
                            lBlob(pOut, "Empty", 0, 0);
                        });
        },
        6100);
    // With attribute records on, "Tag" is made on the mesh; with them off, it is made on neither
    // object. "Only" reaches the mesh in both passes, because it carries no "N" and is matched by
    // name.
    for (bool lAttributeRecords : {true, false})
    {
        SCOPED_TRACE(lAttributeRecords);
        // The node and mesh are new in each pass, so a "Tag" made in the first cannot show up in
        // the second.
        EkzNode* lNode = EkzNode::Create(mManager, "node");
        EkzMesh* lMesh = EkzMesh::Create(mManager, "mesh");
        lNode->SetNodeAttribute(lMesh);
        // Starts at 0.0 so that the 2.0 expected later must have come from the file.
        const double lOnly = 0.0;
        EkzProperty::Create(lMesh, EkzDoubleDT, "Only").Set(&lOnly, eEkzDouble);
        // The old value has as many bytes as "Short" really stores, so the size alone could not
        // tell them apart and the bytes are compared too.
        const EkzBlob lOld("old", 3);
        for (const char* lName : {"Short", "Empty"})
            EkzProperty::Create(lNode, EkzBlobDT, lName).Set(&lOld, eEkzBlob);

        EkzStatus lStatus;
        EkzIO lIO(EkzIO::BinaryNormal, lStatus);
        ASSERT_TRUE(lIO.ProjectOpen(lPath.c_str(), nullptr, false, true, nullptr)) << lStatus.GetErrorString();
        // Bad blobs do not turn the result to false. The remaining records are still applied and
        // the error is found in lStatus.
        EXPECT_TRUE(Ekz6PropertyRecordReader(lIO, *mManager, lStatus).ReadProperties(*lNode, lAttributeRecords));
        EXPECT_EQ(lMesh->RootProperty.Find("Tag").IsValid(), lAttributeRecords);
        EXPECT_FALSE(lNode->RootProperty.Find("Tag").IsValid());
        EXPECT_EQ(Value<double>(lMesh->RootProperty.Find("Only")), 2.0);
        EXPECT_FALSE(lNode->RootProperty.Find("Only").IsValid());
        for (const char* lName : {"Short", "Empty"})
        {
            const EkzBlob lBlobRead = Value<EkzBlob>(lNode->RootProperty.Find(lName));
            ASSERT_EQ(lBlobRead.Size(), 3) << lName;
            EXPECT_EQ(std::memcmp(lBlobRead.Access(), "old", 3), 0) << lName;
        }
        EXPECT_EQ(lStatus.GetCode(), EkzStatus::eFailure);
        EXPECT_STREQ(lStatus.GetErrorString(), "Error decoding binary data chunk. The file may be corrupted.");
        // No property block at the reading position: nothing is read.
        EXPECT_FALSE(Ekz6PropertyRecordReader(lIO, *mManager, lStatus).ReadProperties(*lNode, true));
        lIO.ProjectClose();
    }
}

// ModelSubType is called without a reader or a file, so the test needs no fixture.
TEST(EkzReaderEkz6ModelTest, AnEmptyModelSubtypeMeansACameraSwitcherByNameElseAMesh)
{
    struct Case
    {
        const char* mName;
        const char* mSubType;
        const char* mExpected;
    };
    // The name counts only when the subtype is empty, and then it must match in full and in case:
    // other case or a trailing " 1" gives "Mesh". A subtype that is given always stands, even for
    // "Camera Switcher".
    const Case kCases[] = {
        {"Camera Switcher", "", "CameraSwitcher"},
        {"camera switcher", "", "Mesh"},
        {"Camera Switcher 1", "", "Mesh"},
        {"box", "", "Mesh"},
        {"Camera Switcher", "Null", "Null"},
        {"box", "Camera", "Camera"},
    };
    for (const Case& lCase : kCases)
        EXPECT_STREQ(EkzReaderEkz6::ModelSubType(lCase.mName, lCase.mSubType).Buffer(), lCase.mExpected)
            << lCase.mName << " / " << lCase.mSubType;
}

TEST_F(EkzReaderEkz6ObjectsTest, TheMediaPassCleansTextureNamesAndGivesCamerasAndLightsTheFirstTexturesFile)
{
    const std::string lPath = mFolder.File("media.ekz");
    // The file has no content of its own. The reader only needs an open file, whose folder is the
    // base for the relative names expected below.
    Write(lPath, [](EkzIO&) {}, 6100, true);
    EkzReaderEkz6 lReader(*mManager, *mImporter, 0, mStatus);
    ASSERT_TRUE(lReader.FileOpen(lPath.c_str()));

    struct Texture
    {
        const char* mName;
        std::string mFile;
        const char* mRelative;
        const char* mMedia;
    };
    // For "first", "./" drops out and "a/.." cancels, leaving maps/wood.png. "second" has the same
    // media name, to show which texture wins, and a relative name that differs from its real
    // place, to show that a stored one is kept. "nameless" has no file to work from.
    const Texture kTextures[] = {
        {"first", mFolder.File("maps/./a/../wood.png"), "", "wood"},
        {"second", mFolder.File("other.png"), "kept/other.png", "wood"},
        {"nameless", "", "", "none"},
    };
    std::vector<EkzFileTexture*> lTextures;
    for (const Texture& lCase : kTextures)
    {
        EkzFileTexture* lTexture = EkzFileTexture::Create(mScene, lCase.mName);
        lTexture->SetFileName(lCase.mFile.c_str());
        lTexture->SetRelativeFileName(lCase.mRelative);
        lTexture->SetMediaName(lCase.mMedia);
        lTextures.push_back(lTexture);
    }
    EkzCamera* lCamera = EkzCamera::Create(mScene, "camera");
    lCamera->SetBackgroundMediaName("wood");
    lCamera->SetForegroundMediaName("unknown");
    lCamera->SetForegroundFileName("front.png");
    EkzLight* lLight = EkzLight::Create(mScene, "light");
    // Before the pass the light's FileName holds a media name; the pass replaces it with the file
    // of the matching texture.
    lLight->FileName.Set(EkzString("wood"));
    EkzLight* lOther = EkzLight::Create(mScene, "other light");
    lOther->FileName.Set(EkzString("unknown"));

    EXPECT_TRUE(lReader.ReadMedia(*mScene));
    const std::string lWood = mFolder.File("maps/wood.png");
    EXPECT_EQ(lTextures[0]->GetFileName(), lWood);
    EXPECT_STREQ(lTextures[0]->GetRelativeFileName(), "maps/wood.png");
    // A newly worked out name would be "other.png", so "kept/" proves that the stored one was left
    // alone.
    EXPECT_STREQ(lTextures[1]->GetRelativeFileName(), "kept/other.png");
    EXPECT_STREQ(lTextures[2]->GetFileName(), "");
    EXPECT_STREQ(lTextures[2]->GetRelativeFileName(), "");
    // The cleaned path is expected here, not the one first set on the texture, so file names must
    // be cleaned before they are handed to cameras and lights.
    EXPECT_EQ(lCamera->GetBackgroundFileName(), lWood);
    // No texture has the media name "unknown", so the file name set before the pass must survive.
    // The second light keeps its text for the same reason.
    EXPECT_STREQ(lCamera->GetForegroundFileName(), "front.png");
    EXPECT_EQ(lLight->FileName.Get(), EkzString(lWood.c_str()));
    EXPECT_EQ(lOther->FileName.Get(), EkzString("unknown"));
}
