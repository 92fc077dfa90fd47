/*
 * Checks how named "Connect" records become connections in a scene, under the rules of version 5
 * and of version 6. The fixture makes objects in memory and enters them in a read context's name
 * table; Read then writes hand-made records to a temporary file and runs the section reader of the
 * chosen version over it, and the tests look at the resulting scene. A record carries only names,
 * so an object must be in the table before Read is called. One test goes the other way round and
 * sends a whole hand-written file through the version-6 reader, which has to find the names by
 * itself.
 */
#include "ekzsdk/fileio/ekz/internal/ekzrecordnamedconnections.h"

#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/fileio/ekz/ekzreaderekz6.h"
#include "ekzsdk/fileio/ekz/internal/ekzreadcontext.h"
#include "ekzsdk/fileio/ekzimporter.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekzcamera.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekzskin.h"
#include "ekzsdk/scene/shading/ekzfiletexture.h"

#include "fileio/ekz/handfile.h"
#include "fileio/ekz/handlegacy.h"
#include "fileio/ekz/handrecords6.h"
#include "fileio/ekz/tempfolder.h"

#include <gtest/gtest.h>

#include <string>

using namespace handlegacy;

namespace
{
// Objects made in memory under the names a file's records give them, and a file of "Connect"
// records read over them.
class NamedConnectionsTest : public ::testing::Test
{
protected:
    // The order follows the constructors: the reader takes the manager and the importer, and the
    // context takes the manager and the reader.
    void SetUp() override
    {
        mManager = EkzManager::Create();
        mScene = EkzScene::Create(mManager, "scene");
        mImporter = EkzImporter::Create(mManager, "");
        mReader = new EkzReaderEkz6(*mManager, *mImporter, 0, mStatus);
        mContext = new EkzReadContext(*mManager, *mReader, mStatus);
        mContext->mScene = mScene;
        // The root node comes with the scene and is not made through Make, so it gets its record
        // name here. A record that ends in "Model::Scene" puts a node at the top level.
        mContext->mNames.Set("Model::Scene", mScene->GetRootNode());
    }
    // The context and the reader are plain heap objects built on the manager, so they are deleted
    // before it. The scene and the importer were created through the manager and are left to it.
    void TearDown() override
    {
        delete mContext;
        delete mReader;
        mManager->Destroy();
    }

    // Enters the object under prefix, two colons and name: Make<EkzSkin>("Deformer", "Skin") is
    // found by records as "Deformer::Skin", while the object itself is called "Skin". The prefix
    // is plain text and is not derived from T, so it has to match what the test's records say.
    template <class T> T* Make(const char* pType, const char* pName)
    {
        T* lObject = T::Create(mScene, pName);
        mContext->mNames.Add((std::string(pType) + "::" + pName).c_str(), lObject);
        return lObject;
    }

    // Only the node gets a record name. The attribute, which may be null, is not entered in the
    // table, so a record can reach a mesh or camera only by way of its node.
    EkzNode* NodeWith(const char* pName, EkzNodeAttribute* pAttribute)
    {
        EkzNode* lNode = Make<EkzNode>("Model", pName);
        if (pAttribute)
            lNode->SetNodeAttribute(pAttribute);
        return lNode;
    }

    // Writes the records as a 6100 file and reads them with the rules of pVersion.
    void Read(const handfile::Body& pRecords, int pVersion)
    {
        // Both versions read the same kind of file under the same file name; pVersion decides only
        // which section function runs over it.
        const std::string lPath = mFolder.File("connections.ekz");
        handfile::Write(lPath, [&](EkzIO& pIO) { Block(pIO, "Connections", pRecords); }, 6100, false);
        EkzIO lIO(EkzIO::BinaryNormal, mStatus);
        // A failed ASSERT leaves this helper only, and the calling test carries on after it.
        ASSERT_TRUE(lIO.ProjectOpen(lPath.c_str(), nullptr, false, true)) << mStatus.GetErrorString();
        mContext->mFile = &lIO;
        if (pVersion == 6)
        {
            EXPECT_TRUE(EkzNamedConnectionRecord::ReadSection6(*mContext, mScene));
        }
        else
            EXPECT_TRUE(EkzNamedConnectionRecord::ReadSection5(*mContext));
        // lIO is local to this function, so the context must not keep its address.
        mContext->mFile = nullptr;
        lIO.ProjectClose();
        // The reader, the context and lIO were all given mStatus, so this one check covers them
        // together. Records that are skipped, such as those with an unknown name, must not leave
        // an error behind either.
        EXPECT_TRUE(mStatus) << mStatus.GetErrorString();
    }

    TempFolder mFolder;
    // Built before SetUp and destroyed after TearDown, so it outlives the reader and the context
    // that were given it.
    EkzStatus mStatus;
    EkzManager* mManager = nullptr;
    EkzScene* mScene = nullptr;
    EkzImporter* mImporter = nullptr;
    EkzReaderEkz6* mReader = nullptr;
    EkzReadContext* mContext = nullptr;
};
} // namespace

// A record that ends at a node may be moved to the node's attribute: the skin sent to MeshNode has
// to arrive at the mesh, and the texture sent to CameraNode at the camera. The other records cover
// property ends, unknown names and kinds that are not recognised.
TEST_F(NamedConnectionsTest, Version6RecordsBuildTheHierarchyAndMoveDestinationsToAttributes)
{
    EkzNode* lA = NodeWith("A", nullptr);
    EkzNode* lB = NodeWith("B", nullptr);
    EkzMesh* lMesh = EkzMesh::Create(mScene, "mesh");
    EkzNode* lMeshNode = NodeWith("MeshNode", lMesh);
    EkzNode* lEmpty = NodeWith("Empty", nullptr);
    EkzCamera* lCamera = EkzCamera::Create(mScene, "camera");
    EkzNode* lCameraNode = NodeWith("CameraNode", lCamera);
    EkzSkin* lSkin = Make<EkzSkin>("Deformer", "Skin");
    EkzSkin* lLoose = Make<EkzSkin>("Deformer", "Loose");
    EkzFileTexture* lTexture = Make<EkzFileTexture>("Texture", "T");
    EkzFileTexture* lBackground = Make<EkzFileTexture>("Texture", "Back");
    Read(
        [](EkzIO& pIO)
        {
            Connect(pIO, {"OO", "Model::A", "Model::Scene"});
            // Names the same child and parent as the "OO" record after it. The child count of one
            // below shows that the pair does not put B under A twice.
            Connect(pIO, {"OD", "Model::B", "Model::A"});
            Connect(pIO, {"OO", "Model::B", "Model::A"});
            Connect(pIO, {"OO", "Deformer::Skin", "Model::MeshNode"});
            // Empty has no attribute that could take the deformer, and the record is then expected
            // to leave nothing on the node itself.
            Connect(pIO, {"OO", "Deformer::Loose", "Model::Empty"});
            Connect(pIO, {"OO", "Texture::T", "Model::CameraNode"});
            // The same texture is sent to two nodes with different results: at CameraNode it moves
            // on to the camera, at MeshNode it stays on the node.
            Connect(pIO, {"OO", "Texture::T", "Model::MeshNode"});
            Connect(pIO, {"OP", "Texture::Back", "Model::CameraNode", "Background Texture"});
            // The property does not exist, and the texture must not fall back to being connected
            // to the node as a whole.
            Connect(pIO, {"OP", "Texture::T", "Model::A", "NoSuchProperty"});
            // The source object and its property come first, then the destination's: A's
            // translation becomes the source of B's, not the reverse.
            Connect(pIO, {"PP", "Model::A", "Lcl Translation", "Model::B", "Lcl Translation"});
            Connect(pIO, {"PO", "Model::A", "Show", "Model::Empty"});
            Connect(pIO, {"PO", "Model::Unknown", "Show", "Model::Empty"});
            // The first name belongs to no object, yet the record counts: the scene itself becomes
            // the source of B's Show.
            Connect(pIO, {"EP", "anything", "Model::B", "Show"});
            // Neither a three-letter kind nor another letter case is a kind.
            Connect(pIO, {"OOO", "Model::Empty", "Model::B"});
            Connect(pIO, {"oo", "Model::Empty", "Model::B"});
        },
        6);
    EkzNode* lRoot = mScene->GetRootNode();
    ASSERT_EQ(lA->GetParent(), lRoot);
    ASSERT_EQ(lB->GetParent(), lA);
    EXPECT_EQ(lA->GetChildCount(), 1);
    EXPECT_TRUE(lMesh->RootProperty.IsConnectedSrcObject(lSkin));
    EXPECT_FALSE(lMeshNode->RootProperty.IsConnectedSrcObject(lSkin));
    EXPECT_FALSE(lEmpty->RootProperty.IsConnectedSrcObject(lLoose));
    EXPECT_TRUE(lCamera->RootProperty.IsConnectedSrcObject(lTexture));
    EXPECT_TRUE(lMeshNode->RootProperty.IsConnectedSrcObject(lTexture));
    EXPECT_TRUE(lCamera->BackgroundTexture.IsConnectedSrcObject(lBackground));
    EXPECT_FALSE(lA->RootProperty.IsConnectedSrcObject(lTexture));
    EXPECT_TRUE(lB->LclTranslation.IsConnectedSrcProperty(lA->LclTranslation));
    EXPECT_TRUE(lEmpty->RootProperty.IsConnectedSrcProperty(lA->Show));
    EXPECT_TRUE(lB->Show.IsConnectedSrcObject(mScene));
    // Empty is the source of no record but the "OOO" and "oo" ones, so a parent here would mean
    // that one of those was taken for "OO".
    EXPECT_EQ(lEmpty->GetParent(), nullptr);
    EXPECT_EQ(lCameraNode->GetParent(), nullptr);
}

TEST_F(NamedConnectionsTest, ADocumentIsNeverPutInsideItself)
{
    EkzNode* lA = NodeWith("A", nullptr);
    // Gives the scene a name that records can use, so that one can try to connect the scene to a
    // node it contains. Read also checks the result and the status, so the record has to be passed
    // over without counting as a failure.
    mContext->mNames.Set("Scene::Self", mScene);
    Read([](EkzIO& pIO) { Connect(pIO, {"OO", "Scene::Self", "Model::A"}); }, 6);
    EXPECT_FALSE(lA->RootProperty.IsConnectedSrcObject(mScene));
    // ReadSection5 is not handed the scene as ReadSection6 is, so the refusal is checked for it
    // separately.
    Read([](EkzIO& pIO) { Connect(pIO, {"OO", "Scene::Self", "Model::A"}); }, 5);
    EXPECT_FALSE(lA->RootProperty.IsConnectedSrcObject(mScene));
}

// The reader's own objects, made from a 6100 file's object section, are the ones its
// "Connect" records find by their full names.
TEST_F(NamedConnectionsTest, AVersion6FileConnectsTheObjectsItsObjectSectionMade)
{
    const std::string lPath = mFolder.File("six.ekz");
    handfile::Write(
        lPath,
        [](EkzIO& pIO)
        {
            // The counts agree with the objects section below: three models, one geometry and one
            // deformer.
            handfile::Definitions(pIO, {{"Model", 3, handfile::Body()},
                                        {"Geometry", 1, handfile::Body()},
                                        {"Deformer", 1, handfile::Body()}});
            Block(pIO, "Objects",
                  [](EkzIO& pOut)
                  {
                      handfile::Object6(pOut, "Model", "Model::A", "Null", handfile::Body());
                      handfile::Object6(pOut, "Model", "Model::B", "Null", handfile::Body());
                      handfile::Object6(pOut, "Model", "Model::MeshNode", "Mesh", handfile::Body());
                      handfile::Object6(pOut, "Geometry", "Geometry::mesh", "Mesh", handfile::Body());
                      handfile::Object6(pOut, "Deformer", "Deformer::Skin", "Skin", handfile::Body());
                  });
            Block(pIO, "Connections",
                  [](EkzIO& pOut)
                  {
                      Connect(pOut, {"OO", "Model::A", "Model::Scene"});
                      Connect(pOut, {"OO", "Model::B", "Model::A"});
                      Connect(pOut, {"OO", "Model::MeshNode", "Model::Scene"});
                      // Comes before the skin's record, so the node already has its mesh when the
                      // skin arrives and is to be moved there.
                      Connect(pOut, {"OO", "Geometry::mesh", "Model::MeshNode"});
                      Connect(pOut, {"OO", "Deformer::Skin", "Model::MeshNode"});
                      Connect(pOut, {"PP", "Model::A", "Lcl Translation", "Model::B", "Lcl Translation"});
                      Connect(pOut, {"EP", "x", "Model::B", "Show"});
                  });
        },
        6100);
    // A reader of its own: the fixture's context and name table take no part, so the names must
    // come from the objects this reader makes.
    EkzReaderEkz6 lReader(*mManager, *mImporter, 0, mStatus);
    ASSERT_TRUE(lReader.FileOpen(lPath.c_str())) << mStatus.GetErrorString();
    ASSERT_TRUE(lReader.Read(mScene)) << mStatus.GetErrorString();

    EkzNode* lRoot = mScene->GetRootNode();
    // Children stand in the order of their records, so A is child 0 and MeshNode child 1. B hangs
    // below A and is not counted here.
    ASSERT_EQ(lRoot->GetChildCount(), 2);
    EkzNode* lA = lRoot->GetChild(0);
    EkzNode* lMeshNode = lRoot->GetChild(1);
    EXPECT_STREQ(lA->GetName(), "A");
    ASSERT_EQ(lA->GetChildCount(), 1);
    EkzNode* lB = lA->GetChild(0);
    EXPECT_STREQ(lB->GetName(), "B");
    EkzMesh* lMesh = lMeshNode->GetMesh();
    ASSERT_NE(lMesh, nullptr);
    ASSERT_EQ(lMesh->GetDeformerCount(), 1);
    EXPECT_STREQ(lMesh->GetDeformer(0)->GetName(), "Skin");
    EXPECT_FALSE(lMeshNode->RootProperty.IsConnectedSrcObject(lMesh->GetDeformer(0)));
    EXPECT_TRUE(lB->LclTranslation.IsConnectedSrcProperty(lA->LclTranslation));
    EXPECT_TRUE(lB->Show.IsConnectedSrcObject(mScene));
}

// The skin record that version 6 moves to the mesh stays on the node here. Of the four records
// only the "OO" one has an effect.
TEST_F(NamedConnectionsTest, Version5RecordsKeepTheirDestinationsAndSkipOtherKinds)
{
    EkzMesh* lMesh = EkzMesh::Create(mScene, "mesh");
    EkzNode* lNode = NodeWith("MeshNode", lMesh);
    EkzNode* lB = NodeWith("B", nullptr);
    EkzSkin* lSkin = Make<EkzSkin>("Deformer", "Skin");
    Read(
        [](EkzIO& pIO)
        {
            Connect(pIO, {"OO", "Deformer::Skin", "Model::MeshNode"});
            Connect(pIO, {"PP", "Model::MeshNode", "Show", "Model::B", "Show"});
            Connect(pIO, {"OD", "Model::B", "Model::MeshNode"});
            Connect(pIO, {"EP", "x", "Model::B", "Show"});
        },
        5);
    EXPECT_TRUE(lNode->RootProperty.IsConnectedSrcObject(lSkin));
    EXPECT_FALSE(lMesh->RootProperty.IsConnectedSrcObject(lSkin));
    // One check for each skipped kind: "PP" would have given B's Show a source property, "EP" a
    // source object, and "OD" would have given B a parent.
    EXPECT_EQ(lB->Show.GetSrcPropertyCount(), 0);
    EXPECT_EQ(lB->Show.GetSrcObjectCount(), 0);
    EXPECT_EQ(lB->GetParent(), nullptr);
}
