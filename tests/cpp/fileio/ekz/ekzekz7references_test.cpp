// Objects that refer to objects of other documents: the references section, the collapse of
// external objects into the written file, and their resolution on read.
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzquery.h"
#include "ekzsdk/fileio/ekzexporter.h"
#include "ekzsdk/fileio/ekzimporter.h"
#include "ekzsdk/fileio/ekziosettings.h"
#include "ekzsdk/scene/ekzdocument.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/shading/ekzsurfacephong.h"

#include "ekzsdk/utils/ekzusernotification.h"

#include "fileio/ekz/handfile.h"
#include "fileio/ekz/tempfolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace
{
// Reads in binary mode, so the bytes come through without line-end conversion. A file that cannot
// be opened gives an empty string, and the searches in it then fail.
std::string ReadText(const std::string& pPath)
{
    std::ifstream lIn(pPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(lIn), std::istreambuf_iterator<char>());
}

// Looks at the objects connected directly to the document's root property and returns the first
// with exactly this name, or null. Objects held by a nested document are not searched, so finding
// "Externals" means that the document itself hangs below the scene.
EkzObject* FindIn(EkzDocument* pDocument, const char* pName)
{
    for (int i = 0; i < pDocument->RootProperty.GetSrcObjectCount(); ++i)
    {
        EkzObject* lObject = pDocument->RootProperty.GetSrcObject(i);
        if (std::string(lObject->GetName()) == pName)
            return lObject;
    }
    return nullptr;
}

// A scene whose three materials are reference clones: two of materials of document "Ext", one of
// a material of "Ext2".
class EkzEkz7ReferencesTest : public ::testing::Test
{
protected:
    // The originals live in two documents beside the scene, under the same manager, so an import
    // in the same test can find them still loaded.
    void SetUp() override
    {
        mManager = EkzManager::Create();
        mScene = EkzScene::Create(mManager, "scene");
        mExt = EkzDocument::Create(mManager, "Ext");
        mExt2 = EkzDocument::Create(mManager, "Ext2");
        mM1 = EkzSurfacePhong::Create(mExt, "M1");
        mM2 = EkzSurfacePhong::Create(mExt, "M2");
        mM3 = EkzSurfacePhong::Create(mExt2, "M3");
        // Set before cloning and on the original alone, so a clone showing 7.0 after the round
        // trip has it from M1.
        static_cast<EkzSurfacePhong*>(mM1)->Shininess.Set(7.0);
        mC1 = mM1->Clone(EkzObject::eReferenceClone, mScene);
        mC2 = mM2->Clone(EkzObject::eReferenceClone, mScene);
        mC3 = mM3->Clone(EkzObject::eReferenceClone, mScene);
        // Different names from the originals, so a lookup in the read scene cannot mistake an
        // original for its clone.
        mC1->SetName("C1");
        mC2->SetName("C2");
        mC3->SetName("C3");
        mPath = mFolder.File("scene.ekz");
    }
    // The read scenes and documents that tests leave behind are left to this call.
    void TearDown() override { mManager->Destroy(); }

    // Writes the scene to mPath, overwriting an earlier export. Format 0 is the default, and 1 is
    // used for the ASCII form. A failure is recorded here with the exporter's message, and the
    // result lets the caller stop as well.
    bool Export(bool pCollapse, int pFormat = 0)
    {
        EkzIOSettings* lSettings = EkzIOSettings::Create(mManager, "io");
        lSettings->SetBoolProp("Export|AdvOptGrp|Ekz|COLLAPSE EXTERNALS", pCollapse);
        EkzExporter* lExporter = EkzExporter::Create(mManager, "exporter");
        const bool lOk = lExporter->Initialize(mPath.c_str(), pFormat, lSettings) && lExporter->Export(mScene);
        EXPECT_TRUE(lOk) << lExporter->GetStatus().GetErrorString();
        lExporter->Destroy();
        lSettings->Destroy();
        return lOk;
    }

    // Returns the scene even when the import fails, because a file with unresolved references is
    // still expected to yield its objects. The caller judges by pOk and pStatus.
    EkzScene* Import(EkzStatus& pStatus, bool& pOk)
    {
        EkzScene* lRead = EkzScene::Create(mManager, "read");
        EkzImporter* lImporter = EkzImporter::Create(mManager, "importer");
        pOk = lImporter->Initialize(mPath.c_str(), -1) && lImporter->Import(lRead);
        // Copied out while the importer still exists; the next line destroys it.
        pStatus = lImporter->GetStatus();
        lImporter->Destroy();
        return lRead;
    }

    // Collapsing rearranges documents for the written file, and this checks that the scene in
    // memory shows none of it afterwards: the materials are in their own documents, no "Externals"
    // is left behind, and the clones still point to the originals.
    void ExpectWrittenSceneUnchanged()
    {
        EXPECT_EQ(mM1->GetDocument(), mExt);
        EXPECT_EQ(mM2->GetDocument(), mExt);
        EXPECT_EQ(mM3->GetDocument(), mExt2);
        EXPECT_EQ(FindIn(mScene, "Externals"), nullptr);
        EXPECT_EQ(mC1->GetReferenceTo(), mM1);
        EXPECT_EQ(mC3->GetReferenceTo(), mM3);
    }

    TempFolder mFolder;
    EkzManager* mManager = nullptr;
    EkzScene* mScene = nullptr;
    EkzDocument* mExt = nullptr;
    EkzDocument* mExt2 = nullptr;
    EkzObject *mM1 = nullptr, *mM2 = nullptr, *mM3 = nullptr;
    EkzObject *mC1 = nullptr, *mC2 = nullptr, *mC3 = nullptr;
    std::string mPath;
};
} // namespace

// With the option on, the file carries copies of the referenced materials. The expected nesting is
// Externals, then Ext, then M1, with C1 referring to that M1.
TEST_F(EkzEkz7ReferencesTest, CollapsedExternalsTravelWithTheFileAndReadBackInternal)
{
    ASSERT_TRUE(Export(true));
    ExpectWrittenSceneUnchanged();
    EkzStatus lStatus;
    bool lOk = false;
    EkzScene* lRead = Import(lStatus, lOk);
    ASSERT_TRUE(lOk) << lStatus.GetErrorString();
    EkzObject* lC1 = FindIn(lRead, "C1");
    EkzObject* lC3 = FindIn(lRead, "C3");
    ASSERT_NE(lC1, nullptr);
    ASSERT_NE(lC3, nullptr);
    // The originals were copied into mirrors of their documents below "Externals".
    ASSERT_NE(lC1->GetReferenceTo(), nullptr);
    // The original is still loaded under the same manager, so this shows that the reference leads
    // to the copy from the file and was not matched to the loaded object by name.
    EXPECT_NE(lC1->GetReferenceTo(), mM1);
    EXPECT_STREQ(lC1->GetReferenceTo()->GetName(), "M1");
    EkzDocument* lMirror = lC1->GetReferenceTo()->GetDocument();
    ASSERT_NE(lMirror, nullptr);
    EXPECT_STREQ(lMirror->GetName(), "Ext");
    ASSERT_NE(lMirror->GetDocument(), nullptr);
    EXPECT_STREQ(lMirror->GetDocument()->GetName(), "Externals");
    ASSERT_NE(lC3->GetReferenceTo(), nullptr);
    // The second document gets a mirror of its own and is not merged into "Ext".
    EXPECT_STREQ(lC3->GetReferenceTo()->GetDocument()->GetName(), "Ext2");
    EXPECT_DOUBLE_EQ(static_cast<EkzSurfacePhong*>(lC1)->Shininess.Get(), 7.0);
}

// With the option off, the file holds only descriptions of the originals, and the reader matches
// them against the documents loaded in the manager.
TEST_F(EkzEkz7ReferencesTest, WithoutCollapseExternalsResolveToTheLoadedOriginals)
{
    ASSERT_TRUE(Export(false));
    ExpectWrittenSceneUnchanged();
    const std::string lText = ReadText(mPath);
    // One reference per clone makes three. The name can be searched for in the binary form too,
    // since its text is stored as plain bytes.
    EXPECT_NE(lText.find("Reference_3"), std::string::npos);
    EkzStatus lStatus;
    bool lOk = false;
    EkzScene* lRead = Import(lStatus, lOk);
    ASSERT_TRUE(lOk) << lStatus.GetErrorString();
    // Compares pointers: the very objects made in SetUp, not equal copies.
    EXPECT_EQ(FindIn(lRead, "C1")->GetReferenceTo(), mM1);
    EXPECT_EQ(FindIn(lRead, "C2")->GetReferenceTo(), mM2);
    EXPECT_EQ(FindIn(lRead, "C3")->GetReferenceTo(), mM3);
}

// An external reference that cannot be matched is reported through the status but must not cost
// the scene its other objects.
TEST_F(EkzEkz7ReferencesTest, AnUnloadedDocumentLeavesItsReferencesUnresolvedAndTheRestRead)
{
    ASSERT_TRUE(Export(false));
    // The clone goes before the document that holds its original. Both go after the export, so the
    // file still names Ext2 and M3.
    mC3->Destroy();
    mExt2->Destroy(true);
    EkzStatus lStatus;
    bool lOk = false;
    EkzScene* lRead = Import(lStatus, lOk);
    // The status text is checked instead of lOk, since the point is what was reported and what was
    // still read.
    EXPECT_STREQ(lStatus.GetErrorString(), "Unresolved external references");
    ASSERT_NE(FindIn(lRead, "C1"), nullptr);
    EXPECT_EQ(FindIn(lRead, "C1")->GetReferenceTo(), mM1);
    ASSERT_NE(FindIn(lRead, "C3"), nullptr);
    // C3 itself was read and merely lacks its original, while C1, whose document is still loaded,
    // was resolved as usual.
    EXPECT_EQ(FindIn(lRead, "C3")->GetReferenceTo(), nullptr);
}

// M1 and M2 of "Ext" and M3 of "Ext2" share one count, so the second document goes on with
// Reference_3 rather than starting again at 1. A restart would give two records the same name, and
// a ReferenceTo could not tell them apart.
TEST_F(EkzEkz7ReferencesTest, ReferenceNamesRunAcrossDocumentsInTheASCIIForm)
{
    ASSERT_TRUE(Export(false, 1));
    const std::string lText = ReadText(mPath);
    // Each pattern joins the name and the kind as they stand on the record's line, so a name used
    // elsewhere in the file does not count.
    for (const char* lName : {"\"Reference_1\", \"External\"", "\"Reference_2\", \"External\"",
                              "\"Reference_3\", \"External\"", " Document References"})
        EXPECT_NE(lText.find(lName), std::string::npos) << lName;
    ExpectWrittenSceneUnchanged();
}

// A mesh clone whose original is still loaded must not end up with the geometry twice, once from
// the original and once from the file.
TEST_F(EkzEkz7ReferencesTest, AClonedGeometryKeepsOnlyWhatItsRecordHolds)
{
    EkzMesh* lOriginal = EkzMesh::Create(mExt, "G");
    // A single quad: four control points used by one polygon in the order 0, 1, 2, 3.
    lOriginal->InitControlPoints(4);
    lOriginal->BeginPolygon();
    for (int i = 0; i < 4; ++i)
        lOriginal->AddPolygon(i);
    lOriginal->EndPolygon();
    EkzObject* lClone = lOriginal->Clone(EkzObject::eReferenceClone, mScene);
    EkzNode* lNode = EkzNode::Create(mScene, "holder");
    // Hangs the cloned mesh on a node below the root, so it is part of the exported scene.
    lNode->SetNodeAttribute(static_cast<EkzNodeAttribute*>(lClone));
    mScene->GetRootNode()->AddChild(lNode);
    ASSERT_TRUE(Export(false));
    EkzStatus lStatus;
    bool lOk = false;
    EkzScene* lRead = Import(lStatus, lOk);
    ASSERT_TRUE(lOk) << lStatus.GetErrorString();
    // Searched by type instead of by name; the exported scene holds a single mesh, so it does not
    // matter that the loop keeps the last one it meets.
    EkzObject* lMesh = nullptr;
    for (int i = 0; i < lRead->RootProperty.GetSrcObjectCount(); ++i)
        if (lRead->RootProperty.GetSrcObject(i)->Is<EkzMesh>())
            lMesh = lRead->RootProperty.GetSrcObject(i);
    ASSERT_NE(lMesh, nullptr);
    EXPECT_EQ(lMesh->GetReferenceTo(), lOriginal);
    // One polygon and four points, the counts of the original, and not two and eight.
    EXPECT_EQ(static_cast<EkzMesh*>(lMesh)->GetPolygonCount(), 1);
    EXPECT_EQ(static_cast<EkzMesh*>(lMesh)->GetControlPointsCount(), 4);
}

// A model record claims to be a reference clone of a node attribute. The reader has to drop the
// reference, keep the model and leave a warning, without failing the import.
TEST(EkzEkz7ReferenceReadTest, AReferenceToAnObjectOfAnotherClassIsReadWithoutItAndWarned)
{
    using namespace handfile;
    TempFolder lFolder;
    const std::string lPath = lFolder.File("odd.ekz");
    Write(lPath,
          [](EkzIO& pIO)
          {
              Documents(pIO);
              // The reference is internal, so it names its target by id: 2 is the NodeAttribute
              // written in the Objects block below, a valid object of the wrong class.
              Block(pIO, "References",
                    [](EkzIO& pBlock)
                    { Reference(pBlock, "Reference_1", "Internal", 2, "NodeAttribute::Attr", Body()); });
              Definitions(pIO, {{"NodeAttribute", 1, Body()}, {"Model", 1, Body()}});
              Block(pIO, "Objects",
                    [](EkzIO& pOut)
                    {
                        Object(pOut, "NodeAttribute", 2, "NodeAttribute::Attr", "Null");
                        // The order of the values matters: id, name and subtype first, then
                        // "ReferenceTo" with the name of the reference, and then the block. The
                        // name has to match the one in the References block.
                        pOut.FieldWriteBegin("Model");
                        pOut.FieldWriteLL(1);
                        pOut.FieldWriteS("Model::Odd");
                        pOut.FieldWriteS("Null");
                        pOut.FieldWriteS("ReferenceTo");
                        pOut.FieldWriteS("Reference_1");
                        pOut.FieldWriteBlockBegin();
                        pOut.FieldWriteI("Version", 232);
                        pOut.FieldWriteBlockEnd();
                        pOut.FieldWriteEnd();
                    });
              // Connects object 1, the model, to id 0.
              Block(pIO, "Connections", [](EkzIO& pOut) { OO(pOut, 1, 0); });
          });
    EkzManager* lManager = EkzManager::Create();
    // Made, initialised and handed to the manager.
    EkzUserNotification* lNotification = EkzUserNotification::Create(lManager, "", "");
    EkzScene* lScene = EkzScene::Create(lManager, "scene");
    EkzImporter* lImporter = EkzImporter::Create(lManager, "importer");
    // Success is expected here: the wrong class is a matter for a warning, not an error.
    EXPECT_TRUE(lImporter->Initialize(lPath.c_str(), -1) && lImporter->Import(lScene))
        << lImporter->GetStatus().GetErrorString();
    lImporter->Destroy();
    EkzObject* lOdd = FindIn(lScene, "Odd");
    ASSERT_NE(lOdd, nullptr);
    EXPECT_EQ(lOdd->GetReferenceTo(), nullptr);
    bool lWarned = false;
    for (int i = 0; i < lNotification->GetNbDetails(); ++i)
    {
        // Starts as null because GetDetail fills it by reference; an entry that was not filled in
        // is skipped.
        EkzAccumulatorEntry* lEntry = nullptr;
        lNotification->GetDetail(i, lEntry);
        if (lEntry)
            for (int d = 0; d < lEntry->GetDetailsCount(); ++d)
                lWarned = lWarned || std::string(lEntry->GetDetail(d)->Buffer()).find("another class") != std::string::npos;
    }
    EXPECT_TRUE(lWarned);
    lManager->Destroy();
}

// Here the document path is written as nested "Document" records, the outer one with a block and
// the inner one without. The reader has to follow the nesting and take the record without a block
// as the end of the path.
TEST(EkzEkz7ReferenceReadTest, TheOlderDocumentPathResolvesAndEndsAtADocumentWithoutBlock)
{
    using namespace handfile;
    TempFolder lFolder;
    const std::string lPath = lFolder.File("older.ekz");
    // "Ext" holds "Sub", whose "Document" record has no block: the path is Ext::Sub.
    Write(lPath,
          [](EkzIO& pIO)
          {
              Documents(pIO);
              Block(pIO, "References",
                    [](EkzIO& pBlock)
                    {
                        // Inside this lambda lPath is the body of the record, which hides the file
                        // path of the same name outside. Both references use it.
                        const Body lPath = [](EkzIO& pRecord)
                        {
                            pRecord.FieldWriteBegin("Document");
                            pRecord.FieldWriteS("Ext");
                            pRecord.FieldWriteBlockBegin();
                            // Written as a plain field with a value and no block, which is what
                            // ends the path at "Sub".
                            pRecord.FieldWriteS("Document", "Sub");
                            pRecord.FieldWriteBlockEnd();
                            pRecord.FieldWriteEnd();
                        };
                        // An external reference has no object of this file behind it, so it
                        // carries -1 and is found by document path and name.
                        Reference(pBlock, "Reference_1", "External", -1, "Material::M1", lPath);
                        Reference(pBlock, "Reference_2", "external", 7, "Material::M1", lPath);
                    });
              Definitions(pIO, {{"Material", 1, Body()}});
              Block(pIO, "Objects",
                    [](EkzIO& pOut)
                    {
                        pOut.FieldWriteBegin("Material");
                        pOut.FieldWriteLL(3);
                        pOut.FieldWriteS("Material::C");
                        pOut.FieldWriteS("");
                        pOut.FieldWriteS("ReferenceTo");
                        // Ties material C to the first reference; the second one is used by no
                        // object.
                        pOut.FieldWriteS("Reference_1");
                        pOut.FieldWriteBlockBegin();
                        pOut.FieldWriteI("Version", 102);
                        // M1 is an EkzSurfacePhong, so the record describes a material of the same
                        // kind; a reference to an object of another class would be dropped.
                        pOut.FieldWriteS("ShadingModel", "phong");
                        pOut.FieldWriteBlockEnd();
                        pOut.FieldWriteEnd();
                    });
              Block(pIO, "Connections", [](EkzIO& pOut) { OO(pOut, 3, 0); });
          });
    EkzManager* lManager = EkzManager::Create();
    EkzDocument* lExt = EkzDocument::Create(lManager, "Ext");
    // Created inside lExt to form the path Ext::Sub. M1 exists in "Sub" alone, so a lookup that
    // stopped at "Ext" would not find it.
    EkzDocument* lSub = EkzDocument::Create(lExt, "Sub");
    EkzObject* lM1 = EkzSurfacePhong::Create(lSub, "M1");
    EkzScene* lScene = EkzScene::Create(lManager, "scene");
    EkzImporter* lImporter = EkzImporter::Create(lManager, "importer");
    EXPECT_TRUE(lImporter->Initialize(lPath.c_str(), -1) && lImporter->Import(lScene));
    // The second reference reads as internal (its kind is no "External" in letter case) and its
    // id names nothing: only externals count as unresolved.
    EXPECT_TRUE(lImporter->GetStatus()) << lImporter->GetStatus().GetErrorString();
    lImporter->Destroy();
    EkzObject* lC = FindIn(lScene, "C");
    ASSERT_NE(lC, nullptr);
    // The same object that was made above, reached through both levels of the path.
    EXPECT_EQ(lC->GetReferenceTo(), lM1);
    lManager->Destroy();
}
