// The version-7 reader's node and node-attribute records, their older forms, and the repairs a
// read ends with.
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzquery.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekzexporter.h"
#include "ekzsdk/fileio/ekzglobalcamerasettings.h"
#include "ekzsdk/fileio/ekzimporter.h"
#include "ekzsdk/fileio/ekziosettings.h"
#include "ekzsdk/scene/animation/ekzanimcurve.h"
#include "ekzsdk/scene/animation/ekzanimcurvenode.h"
#include "ekzsdk/scene/animation/ekzanimlayer.h"
#include "ekzsdk/scene/animation/ekzanimstack.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekzcamera.h"
#include "ekzsdk/scene/geometry/ekzcameraswitcher.h"
#include "ekzsdk/scene/geometry/ekzlight.h"
#include "ekzsdk/scene/geometry/ekzmarker.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekznull.h"
#include "ekzsdk/scene/geometry/ekzskeleton.h"

#include "fileio/ekz/handfile.h"
#include "fileio/ekz/tempfolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace handfile;

namespace
{
// The three doubles go out as a single field. The tests use it for positions and rotations as well
// as for colours, so the reader sees one field with three values, not three fields. The local
// array exists because FieldWrite3D is handed an array.
void D3(EkzIO& pIO, const char* pName, double pX, double pY, double pZ)
{
    const double lValues[3] = {pX, pY, pZ};
    pIO.FieldWrite3D(pName, lValues);
}

// Each test writes a small file into mFolder, imports it through the public importer and then
// inspects the scene, so a failure may lie in any stage of the read. Scenes and settings are
// created on mManager and are not destroyed one by one; the Destroy call in TearDown is the only
// release for them here.
class EkzReaderEkz7NodesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The manager has to come first, since both the settings and the scene are created on it.
        mManager = EkzManager::Create();
        mSettings = EkzIOSettings::Create(mManager, IOSROOT);
        mScene = EkzScene::Create(mManager, "scene");
    }
    void TearDown() override { mManager->Destroy(); }

    // Reads pPath into pScene, or into mScene when none is given. Tests that read several files
    // pass a scene of their own each time, so that objects of an earlier read cannot satisfy a
    // later lookup. The result is returned as well as checked, so a caller can wrap the call in
    // ASSERT_TRUE and stop before it touches a half-filled scene.
    bool Import(const std::string& pPath, EkzScene* pScene = nullptr)
    {
        EkzImporter* lImporter = EkzImporter::Create(mManager, "");
        // The && matters: Import runs only if Initialize has succeeded. Both report through the
        // same status, which is why the error text is fetched before the importer is destroyed.
        const bool lOk = lImporter->Initialize(pPath.c_str(), -1, mSettings) &&
                         lImporter->Import(pScene ? pScene : mScene);
        EXPECT_TRUE(lOk) << lImporter->GetStatus().GetErrorString();
        lImporter->Destroy();
        return lOk;
    }

    // A file of attribute records of the given subtypes (ids 10, 11, ...), each on a node of its
    // own under the root (ids 1, 2, ...), the records written by pBodies.
    void AttributeFile(const std::string& pPath, const std::vector<std::pair<const char*, Body>>& pRecords,
                       int pVersion = 7700, const Body& pTemplates = Body())
    {
        Write(
            pPath,
            [&](EkzIO& pIO)
            {
                Documents(pIO);
                const int lCount = static_cast<int>(pRecords.size());
                // The declared count covers the nodes and the attributes separately, one of each
                // per record. pTemplates is attached to the NodeAttribute definition only; an
                // empty Body leaves that definition without a template.
                Definitions(pIO, {{"Model", lCount, Body()}, {"NodeAttribute", lCount, pTemplates}});
                Block(pIO, "Objects",
                      [&](EkzIO& pOut)
                      {
                          for (int i = 0; i < lCount; ++i)
                          {
                              // The class prefix is part of the written name but not of the name
                              // looked up later: a record written as NodeAttribute::A0 is found
                              // again as A0.
                              const std::string lName = std::string("Model::N") + std::to_string(i);
                              Object(pOut, "Model", 1 + i, lName.c_str(), "Null");
                              const std::string lAttribute =
                                  std::string("NodeAttribute::A") + std::to_string(i);
                              // Node ids start at 1 and attribute ids at 10, so a list may hold at
                              // most nine records. With a tenth, the node with i = 9 would get id
                              // 10, which is already the id of the first attribute. The longest
                              // list in these tests has eight.
                              Object(pOut, "NodeAttribute", 10 + i, lAttribute.c_str(), pRecords[i].first,
                                     pRecords[i].second);
                          }
                      });
                Block(pIO, "Connections",
                      [&](EkzIO& pOut)
                      {
                          for (int i = 0; i < lCount; ++i)
                          {
                              // Two links per record: the node to id 0, which stands for the root,
                              // and then the attribute to its node. For i = 2 these are 3 to 0 and
                              // 12 to 3.
                              OO(pOut, 1 + i, 0);
                              OO(pOut, 10 + i, 1 + i);
                          }
                      });
            },
            pVersion);
    }

    // Returns the attribute read from record pIndex of AttributeFile, or null if it is absent or
    // not a T. The EXPECT names the record that went wrong but does not stop the test, so callers
    // still have to assert the pointer before using it.
    template <typename T> T* Attribute(int pIndex)
    {
        EkzObject* lObject = mScene->RootProperty.FindSrcObject(("A" + std::to_string(pIndex)).c_str());
        EXPECT_TRUE(lObject && lObject->Is<T>()) << "A" << pIndex;
        return lObject && lObject->Is<T>() ? static_cast<T*>(lObject) : nullptr;
    }

    // Unlike Attribute, this lookup reports nothing itself: a missing object and one that is not a
    // node both give null, and the caller has to assert the result.
    EkzNode* Node(const char* pName)
    {
        EkzObject* lObject = mScene->RootProperty.FindSrcObject(pName);
        return lObject && lObject->Is<EkzNode>() ? static_cast<EkzNode*>(lObject) : nullptr;
    }

    TempFolder mFolder;
    EkzManager* mManager = nullptr;
    EkzIOSettings* mSettings = nullptr;
    EkzScene* mScene = nullptr;
};

TEST_F(EkzReaderEkz7NodesTest, NodeRecordsSetShadingCullingAndTheInheritMark)
{
    const std::string lPath = mFolder.File("nodes.ekz");
    Write(lPath,
          [](EkzIO& pIO)
          {
              Documents(pIO);
              Definitions(pIO, {{"Model", 4, Body()}});
              Block(pIO, "Objects",
                    [](EkzIO& pOut)
                    {
                        // Object() writes record version 100: an older node.
                        Object(pOut, "Model", 1, "Model::Old", "Null");
                        // This record is written field by field because it needs Version 232,
                        // which Object() does not write. The id, the name and the subtype must
                        // come before the block, in that order, and every Begin needs its End or
                        // the fields that follow would land on the wrong level.
                        pOut.FieldWriteBegin("Model");
                        pOut.FieldWriteLL(2);
                        pOut.FieldWriteS("Model::Current");
                        pOut.FieldWriteS("Null");
                        pOut.FieldWriteBlockBegin();
                        pOut.FieldWriteI("Version", 232);
                        pOut.FieldWriteCH("Shading", 'T');
                        pOut.FieldWriteC("Culling", "CullingOnCW");
                        pOut.FieldWriteBlockEnd();
                        pOut.FieldWriteEnd();
                        // Both values here are ones the reader does not know. They must neither
                        // fail the import nor leave something arbitrary behind: shading ends as
                        // eHardShading and culling as eCullingOff.
                        Object(pOut, "Model", 3, "Model::Odd", "Null",
                               [](EkzIO& pBody)
                               {
                                   pBody.FieldWriteCH("Shading", 'Q');
                                   pBody.FieldWriteC("Culling", "Sideways");
                                   pBody.FieldWriteB("Hidden", true);
                               });
                    });
              Block(pIO, "Connections",
                    [](EkzIO& pOut)
                    {
                        OO(pOut, 1, 0);
                        OO(pOut, 2, 0);
                        OO(pOut, 3, 0);
                    });
          });
    ASSERT_TRUE(Import(lPath));
    EkzNode* lOld = Node("Old");
    EkzNode* lCurrent = Node("Current");
    EkzNode* lOdd = Node("Odd");
    ASSERT_TRUE(lOld && lCurrent && lOdd);
    // The mark depends on the record's own Version, not on the file's: all three nodes are in one
    // file, yet the record of version 100 gets it and the one of version 232 does not.
    EXPECT_TRUE(lOld->mReadFromFile);
    EXPECT_FALSE(lCurrent->mReadFromFile);
    // The old node has no Shading field at all and still ends as eHardShading, the same result as
    // the unknown letter Q gives. Only the node with T shows that a shading letter is really read.
    EXPECT_EQ(lOld->GetShadingMode(), EkzNode::eHardShading);
    EXPECT_EQ(lCurrent->GetShadingMode(), EkzNode::eTextureShading);
    EXPECT_EQ(lOdd->GetShadingMode(), EkzNode::eHardShading);
    EXPECT_EQ(lCurrent->mCullingType, EkzNode::eCullingOnCW);
    EXPECT_EQ(lOdd->mCullingType, EkzNode::eCullingOff);
}

// The target rotations a node record seldom holds are read wherever they stand among its
// fields, spelled in any case, among few fields or many; a record without them leaves them 0.
TEST_F(EkzReaderEkz7NodesTest, TargetRotationsAreReadWhereverAndHoweverTheyAreSpelled)
{
    // One node record of the table below. A null mPost or mUp means that the field is not written
    // at all, and the checks then expect zeros for it.
    struct Case
    {
        const char* mName;
        const char* mPost;
        const char* mUp;
        // Fields written before the rotations, and after them.
        int mBefore;
        int mAfter;
        bool mHidden;
    };
    // The rows vary the spelling, the place of the rotations and the size of the record. Through
    // the body below, Plain writes 3 fields and Many writes 22: nine before, Hidden, two
    // rotations, nine after and Shading. A reader that picks its way of searching by the number of
    // fields is thus tried with short and long records.
    const Case kCases[] = {
        {"Plain", "PostTargetRotation", "UpTargetRotation", 0, 0, false},
        {"Lower", "posttargetrotation", "uptargetrotation", 2, 1, true},
        {"Upper", "POSTTARGETROTATION", "UPTARGETROTATION", 0, 3, false},
        {"Many", "PostTargetRotation", "uPtArGeTrOtAtIoN", 9, 9, true},
        {"UpOnly", nullptr, "UpTargetRotation", 12, 0, false},
        {"PostOnly", "PostTargetRotation", nullptr, 0, 12, true},
        {"Neither", nullptr, nullptr, 12, 12, true},
    };
    // Both encodings go through the same table, since field names and values are parsed
    // differently in each. They get separate files and, further down, separate scenes.
    for (const bool lBinary : {true, false})
    {
        SCOPED_TRACE(lBinary ? "binary" : "ASCII");
        const std::string lPath = mFolder.File(lBinary ? "targets.ekz" : "targets-ascii.ekz");
        Write(
            lPath,
            [&](EkzIO& pIO)
            {
                Documents(pIO);
                Definitions(pIO, {{"Model", static_cast<int>(std::size(kCases)), Body()}});
                Block(pIO, "Objects",
                      [&](EkzIO& pOut)
                      {
                          for (size_t c = 0; c < std::size(kCases); ++c)
                          {
                              const Case& lCase = kCases[c];
                              const std::string lName = std::string("Model::") + lCase.mName;
                              Object(pOut, "Model", 1 + static_cast<long long>(c), lName.c_str(), "Null",
                                     [&](EkzIO& pBody)
                                     {
                                         // Writes pCount numbered integer fields, such as Pad0 and
                                         // Pad1. Pad begins with the same letter as
                                         // PostTargetRotation, so matching on the first letter
                                         // alone would not be enough to find the rotation.
                                         const auto lPad = [&](int pCount, const char* pPrefix)
                                         {
                                             for (int i = 0; i < pCount; ++i)
                                                 pBody.FieldWriteI((pPrefix + std::to_string(i)).c_str(), i);
                                         };
                                         lPad(lCase.mBefore, "Pad");
                                         if (lCase.mHidden)
                                             pBody.FieldWriteB("Hidden", true);
                                         if (lCase.mPost)
                                             D3(pBody, lCase.mPost, 1.0, 2.0, 3.0);
                                         if (lCase.mUp)
                                             D3(pBody, lCase.mUp, 4.0, 5.0, 6.0);
                                         lPad(lCase.mAfter, "Tail");
                                         // Shading comes last on purpose for the check below: the
                                         // value T differs from the eHardShading that a record
                                         // without the field gets, so it shows that the fields
                                         // after the rotations are still read.
                                         pBody.FieldWriteCH("Shading", 'T');
                                     });
                          }
                      });
                Block(pIO, "Connections",
                      [&](EkzIO& pOut)
                      {
                          for (size_t c = 0; c < std::size(kCases); ++c)
                              OO(pOut, 1 + static_cast<long long>(c), 0);
                      });
            },
            7700, lBinary);
        // The node names are the same in both passes. With a shared scene, the lookup in the
        // second pass could return a node left from the binary file and hide a failure of the
        // ASCII read.
        EkzScene* lScene = EkzScene::Create(mManager, lBinary ? "binary" : "ascii");
        ASSERT_TRUE(Import(lPath, lScene));
        for (const Case& lCase : kCases)
        {
            SCOPED_TRACE(lCase.mName);
            EkzObject* lObject = lScene->RootProperty.FindSrcObject(lCase.mName);
            ASSERT_TRUE(lObject && lObject->Is<EkzNode>());
            const EkzNode* lNode = static_cast<EkzNode*>(lObject);
            // The two rotations are checked independently, so that finding one cannot be mistaken
            // for finding both: UpOnly must give zeros here and 4, 5, 6 for the up vector, and
            // PostOnly the reverse.
            EXPECT_EQ(lNode->GetPostTargetRotation(),
                      lCase.mPost ? EkzVector4(1.0, 2.0, 3.0) : EkzVector4(0.0, 0.0, 0.0));
            EXPECT_EQ(lNode->GetTargetUpVector(), lCase.mUp ? EkzVector4(4.0, 5.0, 6.0) : EkzVector4(0.0, 0.0, 0.0));
            EXPECT_EQ(lNode->GetShadingMode(), EkzNode::eTextureShading);
        }
    }
}

// Three cameras share one template. The first leaves out nearly every field, the second writes
// them with values other than the defaults, and the third is a stereo camera whose Position must
// not be taken over.
TEST_F(EkzReaderEkz7NodesTest, CameraFieldsAndTheirDefaultsWinOverTheTemplate)
{
    const std::string lPath = mFolder.File("camera.ekz");
    AttributeFile(lPath,
                  {{"Camera", [](EkzIO& pIO) { D3(pIO, "Position", 1.0, 2.0, 3.0); }},
                   {"Camera",
                    [](EkzIO& pIO)
                    {
                        // Several of these record fields have other names than the properties they
                        // fill: CameraOrthoZoom ends in OrthoZoom, Up in UpVector and LookAt in
                        // InterestPosition. The two flags are each written as the opposite of what
                        // the plain camera ends with, so a skipped field would show.
                        pIO.FieldWriteB("ShowInfoOnMoving", false);
                        pIO.FieldWriteB("ShowAudio", true);
                        D3(pIO, "AudioColor", 0.5, 0.25, 0.125);
                        pIO.FieldWriteD("CameraOrthoZoom", 3.0);
                        D3(pIO, "Up", 0.0, 0.0, 1.0);
                        D3(pIO, "LookAt", 4.0, 5.0, 6.0);
                    }},
                   // A stereo camera's record is not read by the camera step.
                   {"CameraStereo", [](EkzIO& pIO) { D3(pIO, "Position", 7.0, 7.0, 7.0); }}},
                  7700,
                  [](EkzIO& pIO)
                  {
                      // The template offers a white AudioColor and an OrthoZoom of 9, values found
                      // in neither camera's record. Neither may survive: the plain camera must end
                      // with 0, 1, 0 and 1.0, which are the reader's defaults for missing fields,
                      // and the full one with its own 0.5, 0.25, 0.125 and 3.0.
                      Template(pIO, "EkzCamera",
                               [](EkzIO& pP)
                               {
                                   P(pP, "AudioColor", "ColorRGB", "Color", "",
                                     [](EkzIO& pV)
                                     {
                                         pV.FieldWriteD(1.0);
                                         pV.FieldWriteD(1.0);
                                         pV.FieldWriteD(1.0);
                                     });
                                   PDouble(pP, "OrthoZoom", 9.0);
                               });
                  });
    ASSERT_TRUE(Import(lPath));
    EkzCamera* lPlain = Attribute<EkzCamera>(0);
    EkzCamera* lFull = Attribute<EkzCamera>(1);
    // The lookup as EkzCamera works for the stereo record too, so its Position can be compared
    // directly below.
    EkzCamera* lStereo = Attribute<EkzCamera>(2);
    ASSERT_TRUE(lPlain && lFull && lStereo);
    EXPECT_EQ(lPlain->Position.Get(), EkzDouble3(1.0, 2.0, 3.0));
    EXPECT_EQ(lPlain->AudioColor.Get(), EkzDouble3(0.0, 1.0, 0.0));
    EXPECT_EQ(lPlain->OrthoZoom.Get(), 1.0);
    EXPECT_TRUE(lPlain->ShowInfoOnMoving.Get());
    EXPECT_FALSE(lPlain->ShowAudio.Get());
    EXPECT_EQ(lFull->AudioColor.Get(), EkzDouble3(0.5, 0.25, 0.125));
    EXPECT_EQ(lFull->OrthoZoom.Get(), 3.0);
    EXPECT_FALSE(lFull->ShowInfoOnMoving.Get());
    EXPECT_TRUE(lFull->ShowAudio.Get());
    EXPECT_EQ(lFull->UpVector.Get(), EkzDouble3(0.0, 0.0, 1.0));
    EXPECT_EQ(lFull->InterestPosition.Get(), EkzDouble3(4.0, 5.0, 6.0));
    EXPECT_NE(lStereo->Position.Get(), EkzDouble3(7.0, 7.0, 7.0));
}

TEST_F(EkzReaderEkz7NodesTest, OlderSkeletonNullAndMarkerFormsAreUnderstood)
{
    // The records are in the order of the Attribute indices used below, 0 to 7. Inserting one in
    // the middle shifts every lookup after it.
    const std::string lPath = mFolder.File("legacy.ekz");
    AttributeFile(
        lPath, {{"LimbNode", [](EkzIO& pIO) { pIO.FieldWriteD("Size", 0.5); }},
                {"Limb",
                 [](EkzIO& pIO)
                 {
                     // LimbLength stands directly in the record, while Size and Color are plain
                     // fields inside a Properties block. The reader has to look on both levels for
                     // one and the same skeleton.
                     pIO.FieldWriteD("LimbLength", 4.0);
                     Block(pIO, "Properties",
                           [](EkzIO& pP)
                           {
                               pP.FieldWriteD("Size", 2.0);
                               D3(pP, "Color", 0.1, 0.2, 0.3);
                           });
                 }},
                {"Effector", Body()},
                {"Null", [](EkzIO& pIO)
                 { Block(pIO, "Properties", [](EkzIO& pP) { pP.FieldWriteD("Size", 42.0); }); }},
                {"Marker",
                 [](EkzIO& pIO)
                 {
                     Block(pIO, "Properties",
                           [](EkzIO& pP)
                           {
                               pP.FieldWriteD("Size", 6.0);
                               D3(pP, "Color", 0.0, 0.5, 1.0);
                               pP.FieldWriteI("ShowLabel", 1);
                           });
                 }},
                {"OpticalMarker",
                 [](EkzIO& pIO)
                 {
                     // The older channel form: the colour is the defaults of the Color channel's parts.
                     pIO.FieldWriteBegin("Channel");
                     // A channel without a block comes before the one that matters, so the reader
                     // has to tell channels by their name and cannot take the first one or assume
                     // that each has content.
                     pIO.FieldWriteS("Transform::Size");
                     pIO.FieldWriteEnd();
                     pIO.FieldWriteBegin("Channel");
                     pIO.FieldWriteS("Marker::Color");
                     pIO.FieldWriteBlockBegin();
                     [](EkzIO& pC)
                     {
                         // Each colour part is a nested channel of its own with a Default field,
                         // giving X = 0.25, Y = 0.5 and Z = 0.75. The three differ so that swapped
                         // parts would be noticed in the check of 0.25, 0.5, 0.75 below.
                         for (const char* lPart : {"X", "Y", "Z"})
                         {
                             pC.FieldWriteBegin("Channel");
                             pC.FieldWriteS(lPart);
                             pC.FieldWriteBlockBegin();
                             pC.FieldWriteD("Default", lPart[0] == 'X' ? 0.25 : lPart[0] == 'Y' ? 0.5 : 0.75);
                             pC.FieldWriteBlockEnd();
                             pC.FieldWriteEnd();
                         }
                     }(pIO);
                     pIO.FieldWriteBlockEnd();
                     pIO.FieldWriteEnd();
                 }},
                {"IKEffector", [](EkzIO& pIO) { pIO.FieldWriteD("IKPull", 0.5); }},
                {"FKEffector", Body()}});
    ASSERT_TRUE(Import(lPath));
    EkzSkeleton* lLimbNode = Attribute<EkzSkeleton>(0);
    EkzSkeleton* lLimb = Attribute<EkzSkeleton>(1);
    EkzSkeleton* lEffector = Attribute<EkzSkeleton>(2);
    EkzNull* lNull = Attribute<EkzNull>(3);
    EkzMarker* lMarker = Attribute<EkzMarker>(4);
    EkzMarker* lOptical = Attribute<EkzMarker>(5);
    EkzMarker* lIK = Attribute<EkzMarker>(6);
    EkzMarker* lFK = Attribute<EkzMarker>(7);
    ASSERT_TRUE(lLimbNode && lLimb && lEffector && lNull && lMarker && lOptical && lIK && lFK);
    EXPECT_EQ(lLimbNode->GetSkeletonType(), EkzSkeleton::eLimbNode);
    // A Size written directly in a LimbNode record is scaled by 100, so 0.5 becomes 50. The limb's
    // Size comes from its Properties block and is taken as it stands: 2.0 stays 2.0.
    EXPECT_EQ(lLimbNode->Size.Get(), 50.0);
    EXPECT_EQ(lLimb->GetSkeletonType(), EkzSkeleton::eLimb);
    EXPECT_EQ(lLimb->LimbLength.Get(), 4.0);
    EXPECT_EQ(lLimb->Size.Get(), 2.0);
    EXPECT_EQ(lEffector->GetSkeletonType(), EkzSkeleton::eEffector);
    EXPECT_EQ(lNull->Size.Get(), 42.0);
    // The marker's type follows from the subtype string of the record alone. Marker,
    // OpticalMarker, IKEffector and FKEffector all become EkzMarker objects, and the FK one gets
    // its type even from an empty body.
    EXPECT_EQ(lMarker->GetType(), EkzMarker::eStandard);
    EXPECT_EQ(lMarker->Size.Get(), 6.0);
    EXPECT_EQ(lMarker->Color.Get(), EkzDouble3(0.0, 0.5, 1.0));
    EXPECT_TRUE(lMarker->ShowLabel.Get());
    EXPECT_EQ(lOptical->GetType(), EkzMarker::eOptical);
    EXPECT_EQ(lOptical->Color.Get(), EkzDouble3(0.25, 0.5, 0.75));
    EXPECT_EQ(lIK->GetType(), EkzMarker::eEffectorIK);
    EXPECT_EQ(lIK->GetDefaultIKPull(), 0.5);
    // None of these four properties is in the file; they have to be present simply because the
    // marker was read as an IK effector.
    for (const char* lName : {"IK Reach Translation", "IK Reach Rotation", "IK Pull", "IK Pull Hips"})
        EXPECT_TRUE(lIK->RootProperty.Find(lName).IsValid()) << lName;
    EXPECT_EQ(lFK->GetType(), EkzMarker::eEffectorFK);
}

TEST_F(EkzReaderEkz7NodesTest, AMarkerWithoutColourKeepsItsColourAndARecordWithIdZeroIsDropped)
{
    const std::string lPath = mFolder.File("marker.ekz");
    Write(lPath,
          [](EkzIO& pIO)
          {
              Documents(pIO);
              Definitions(pIO, {{"NodeAttribute", 3, Body()}});
              Block(pIO, "Objects",
                    [](EkzIO& pOut)
                    {
                        // Id 0 is also the id that stands for the root in connections, so a record
                        // cannot own it. The record is left out of the scene, and the import as a
                        // whole still succeeds.
                        Object(pOut, "NodeAttribute", 0, "NodeAttribute::Dropped", "Null");
                        Object(pOut, "NodeAttribute", 5, "NodeAttribute::Plain", "Marker");
                        // A subtype the reader does not know must not make the import fail either.
                        // Nothing more is checked about this record.
                        Object(pOut, "NodeAttribute", 6, "NodeAttribute::Unknown", "NoSuchKind");
                    });
          });
    ASSERT_TRUE(Import(lPath));
    EXPECT_EQ(mScene->RootProperty.FindSrcObject("Dropped"), nullptr);
    // No Connections block was written, yet the marker is found through the scene's root property:
    // an object reaches the scene without a link in the file.
    EkzObject* lPlain = mScene->RootProperty.FindSrcObject("Plain");
    ASSERT_TRUE(lPlain && lPlain->Is<EkzMarker>());
    // The expected colour is taken from a newly made marker instead of being spelled out, so the
    // test keeps holding if the default colour changes.
    EkzMarker* lFresh = EkzMarker::Create(mManager, "fresh");
    EXPECT_EQ(static_cast<EkzMarker*>(lPlain)->Color.Get(), lFresh->Color.Get());
}

// The same record is read from a file of version 7200 and from one of version 7300. Only the older
// one turns HotSpot and Cone angle into the inner and outer angle, 30 and 45; in the newer one
// both names are ignored and the light keeps the angles of a new one.
TEST_F(EkzReaderEkz7NodesTest, OlderFilesGetTheirLightAnglesFromTheLegacyProperties)
{
    for (int lVersion : {7200, 7300})
    {
        SCOPED_TRACE(lVersion);
        // Both passes write to the same path, the second replacing the first, so each import has
        // to follow its own write directly. The scene is new in each pass because the light is
        // called A0 both times.
        const std::string lPath = mFolder.File("light.ekz");
        AttributeFile(lPath,
                      {{"Light",
                        [](EkzIO& pIO)
                        {
                            Properties(pIO,
                                       [](EkzIO& pP)
                                       {
                                           PDouble(pP, "HotSpot", 30.0, "U");
                                           PDouble(pP, "Cone angle", 45.0, "U");
                                       });
                        }}},
                      lVersion);
        EkzScene* lScene = EkzScene::Create(mManager, "light");
        ASSERT_TRUE(Import(lPath, lScene));
        EkzObject* lObject = lScene->RootProperty.FindSrcObject("A0");
        ASSERT_TRUE(lObject && lObject->Is<EkzLight>());
        EkzLight* lLight = static_cast<EkzLight*>(lObject);
        EkzLight* lFresh = EkzLight::Create(mManager, "fresh");
        EXPECT_EQ(lLight->InnerAngle.Get(), lVersion == 7200 ? 30.0 : lFresh->InnerAngle.Get());
        EXPECT_EQ(lLight->OuterAngle.Get(), lVersion == 7200 ? 45.0 : lFresh->OuterAngle.Get());
    }
}

// ---------------------------------------------------------------------------------------------
// Scenes written by the writer

class EkzReaderEkz7RepairsTest : public EkzReaderEkz7NodesTest
{
protected:
    // Returns the path so that the call can be nested inside Import. The checks are EXPECTs
    // because googletest's ASSERT macros need a function returning void. The exporter is destroyed
    // before the path is handed on, so it is gone by the time the file is read.
    std::string Export(EkzScene& pScene, const char* pName)
    {
        const std::string lPath = mFolder.File(pName);
        EkzExporter* lExporter = EkzExporter::Create(mManager, "exporter");
        EXPECT_TRUE(lExporter->Initialize(lPath.c_str(), 0));
        EXPECT_TRUE(lExporter->Export(&pScene)) << lExporter->GetStatus().GetErrorString();
        lExporter->Destroy();
        return lPath;
    }
};

TEST_F(EkzReaderEkz7RepairsTest, SwitcherIndicesBecomePositionsAmongTheScenesCameras)
{
    EkzScene* lSource = EkzScene::Create(mManager, "source");
    // The order of creation matters here: A becomes the first camera of the scene and B the
    // second, and these positions, counted from 1, are what the switcher's indices are turned
    // into.
    for (const char* lName : {"A", "B"})
    {
        EkzNode* lNode = EkzNode::Create(lSource, lName);
        lNode->SetNodeAttribute(EkzCamera::Create(lSource, lName));
        lSource->GetRootNode()->AddChild(lNode);
    }
    // A switcher at the top of the file, outside the root node, becomes the scene's switcher.
    EkzNode* lSwitcherNode = EkzNode::Create(lSource, "Switcher");
    EkzCameraSwitcher* lSwitcher = EkzCameraSwitcher::Create(lSource, "Switcher");
    lSwitcherNode->SetNodeAttribute(lSwitcher);
    // The names are deliberately in another order than the cameras, and C has no camera. Index 1
    // means B and becomes 2, index 2 means A and becomes 1, and index 3 means C, finds no camera
    // and stays 3.
    for (const char* lName : {"B", "A", "C"})
        lSwitcher->AddCameraName(lName);
    // CameraIndex can carry a curve node only within an animation layer, so a stack and a layer
    // are set up first. They are also what the check uses after the import to find the curve node
    // again.
    EkzAnimStack* lStack = EkzAnimStack::Create(lSource, "Take");
    EkzAnimLayer* lLayer = EkzAnimLayer::Create(lSource, "Layer");
    lStack->AddMember(lLayer);
    EkzAnimCurveNode* lCurveNode = lSwitcher->CameraIndex.GetCurveNode(lLayer, true);
    ASSERT_NE(lCurveNode, nullptr);
    EkzAnimCurve* lCurve = EkzAnimCurve::Create(lSource, "index");
    lCurve->KeyModifyBegin();
    // Three keys at evenly spaced times with the values 1, 2 and 3, one for each name of the
    // switcher. Adding and setting keys stays between KeyModifyBegin and KeyModifyEnd.
    for (int i = 0; i < 3; ++i)
        lCurve->KeySet(lCurve->KeyAdd(EkzTime(i * 141120000LL)), EkzTime(i * 141120000LL), float(i + 1));
    lCurve->KeyModifyEnd();
    lCurveNode->ConnectToChannel(lCurve, 0U);
    // The channel has a value of its own beside the curve. It is set to 1, the index of B, so the
    // repair can be checked on it even when no keys come back.
    lCurveNode->SetChannelValue<double>(0U, 1.0);

    ASSERT_TRUE(Import(Export(*lSource, "switcher.ekz")));
    EkzCameraSwitcher* lRead = mScene->GetGlobalCameraSettings().GetCameraSwitcher();
    ASSERT_NE(lRead, nullptr);
    ASSERT_EQ(lRead->GetCameraNameCount(), 3u);
    EkzAnimStack* lReadStack = mScene->GetMember<EkzAnimStack>(0);
    ASSERT_NE(lReadStack, nullptr);
    EkzAnimLayer* lReadLayer = lReadStack->GetMember<EkzAnimLayer>(0);
    EkzAnimCurveNode* lReadNode = lRead->CameraIndex.GetCurveNode(lReadLayer, false);
    ASSERT_NE(lReadNode, nullptr);
    // Name 1 is "B", the second camera of the scene.
    EXPECT_EQ(lReadNode->GetChannelValue<double>(0U, 0.0), 2.0);
    // Keys travel once curves are written with their keys; where they do, 1, 2, 3 become 2, 1, 3.
    EkzAnimCurve* lReadCurve = lReadNode->GetCurve(0U);
    if (lReadCurve && lReadCurve->KeyGetCount() == 3)
    {
        EXPECT_EQ(lReadCurve->KeyGetValue(0), 2.0f);
        EXPECT_EQ(lReadCurve->KeyGetValue(1), 1.0f);
        // The third key shows the case without a match: an index whose name belongs to no camera
        // is left alone.
        EXPECT_EQ(lReadCurve->KeyGetValue(2), 3.0f);
    }
}

TEST_F(EkzReaderEkz7RepairsTest, TopLevelProducerCamerasMoveIntoTheCameraSettings)
{
    EkzScene* lSource = EkzScene::Create(mManager, "source");
    // This node is never added to the root node, which is what makes it a top-level one in the
    // exported file. The second producer node differs from it in just this respect.
    EkzNode* lProducer = EkzNode::Create(lSource, "Producer Perspective");
    EkzCamera* lCamera = EkzCamera::Create(lSource, "Producer Perspective");
    lCamera->Position.Set(EkzDouble3(11.0, 12.0, 13.0));
    lProducer->SetNodeAttribute(lCamera);
    // Under the root, a camera of that name is an ordinary camera.
    EkzNode* lChild = EkzNode::Create(lSource, "Producer Front");
    lChild->SetNodeAttribute(EkzCamera::Create(lSource, "Producer Front"));
    lSource->GetRootNode()->AddChild(lChild);

    ASSERT_TRUE(Import(Export(*lSource, "producer.ekz")));
    EXPECT_EQ(mScene->GetRootNode()->FindChild("Producer Perspective"), nullptr);
    EXPECT_NE(mScene->GetRootNode()->FindChild("Producer Front"), nullptr);
    // Looking below the root is not enough, since a top-level node was never there. The scan goes
    // over every node connected to the scene to show that the node itself is gone and only its
    // camera has been taken over.
    const EkzCriteria lNodes = EkzCriteria::ObjectType(EkzNode::ClassId);
    for (int i = 0; i < mScene->RootProperty.GetSrcObjectCount(lNodes); ++i)
        EXPECT_STRNE(mScene->RootProperty.GetSrcObject(lNodes, i)->GetName(), "Producer Perspective");
    // The position 11, 12, 13 proves that the camera in the settings holds the data from the file
    // and is not merely a producer camera with default values.
    EkzCamera* lPerspective = mScene->GetGlobalCameraSettings().GetCameraProducerPerspective();
    ASSERT_NE(lPerspective, nullptr);
    EXPECT_EQ(lPerspective->Position.Get(), EkzDouble3(11.0, 12.0, 13.0));
}
// Top-level producer cameras in a crowd of other nodes: each producer takes the camera of its
// name, and of two cameras of one name the same one wins, whatever the other nodes are called.
TEST_F(EkzReaderEkz7RepairsTest, ProducerCamerasAmongManyNodesAndRepeatedNames)
{
    EkzScene* lSource = EkzScene::Create(mManager, "source");
    // The X position serves as a label that tells the cameras apart after the import, in
    // particular the two with the same name, which carry 2 and 3.
    const struct
    {
        const char* mName;
        double mX;
    } kCameras[] = {{"Producer Top", 1.0}, {"Producer Perspective", 2.0}, {"Producer Perspective", 3.0},
                    {"Producer Back", 4.0}};
    for (int i = 0; i < 40; ++i)
    {
        // Names on both sides of the cameras' in name order, some of them repeated.
        const std::string lName = (i % 2 ? "A" : "Z") + std::to_string(i % 7);
        EkzNode* lNode = EkzNode::Create(lSource, lName.c_str());
        lNode->SetNodeAttribute(EkzNull::Create(lSource, lName.c_str()));
        lSource->GetRootNode()->AddChild(lNode);
        // The cameras go in after 21 of the 40 other nodes, so they stand neither at the start nor
        // at the end of the file and have ordinary nodes on both sides.
        if (i == 20)
        {
            for (const auto& lEntry : kCameras)
            {
                EkzNode* lProducer = EkzNode::Create(lSource, lEntry.mName);
                EkzCamera* lCamera = EkzCamera::Create(lSource, lEntry.mName);
                lCamera->Position.Set(EkzDouble3(lEntry.mX, 0.0, 0.0));
                lProducer->SetNodeAttribute(lCamera);
            }
        }
    }
    ASSERT_TRUE(Import(Export(*lSource, "producers.ekz")));
    const EkzGlobalCameraSettings& lSettings = mScene->GetGlobalCameraSettings();
    ASSERT_NE(lSettings.GetCameraProducerTop(), nullptr);
    EXPECT_EQ(lSettings.GetCameraProducerTop()->Position.Get(), EkzDouble3(1.0, 0.0, 0.0));
    ASSERT_NE(lSettings.GetCameraProducerBack(), nullptr);
    EXPECT_EQ(lSettings.GetCameraProducerBack()->Position.Get(), EkzDouble3(4.0, 0.0, 0.0));
    ASSERT_NE(lSettings.GetCameraProducerPerspective(), nullptr);
    // Of the two perspective cameras, the one created first wins: X must be 2 and not 3. A search
    // that reorders nodes of equal names could change this without any other check failing.
    EXPECT_EQ(lSettings.GetCameraProducerPerspective()->Position.Get(), EkzDouble3(2.0, 0.0, 0.0));
    EXPECT_EQ(mScene->GetRootNode()->FindChild("Producer Top"), nullptr);
    // Ordinary nodes must stay where they were while the producers around them are taken out.
    EXPECT_NE(mScene->GetRootNode()->FindChild("Z0"), nullptr);
}
} // namespace

// A null's level is looked at for its blocks by the first letters of its fields' names: blocks
// named in any letter case, beside fields of other names, are read as one name lookup finds
// them; a level of other fields only leaves the null as made.
TEST_F(EkzReaderEkz7NodesTest, NullBlocksOfEveryLetterCaseAreRead)
{
    const std::string lPath = mFolder.File("null-blocks.ekz");
    // A field that is no property block, added before or after the blocks. On its own, in the
    // first record, it must leave the size at its default.
    const auto lTypeFlags = [](EkzIO& pIO) { pIO.FieldWriteC("TypeFlags", "Null"); };
    AttributeFile(
        lPath, {{"Null", lTypeFlags},
                {"Null",
                 [&](EkzIO& pIO)
                 {
                     lTypeFlags(pIO);
                     // A block with this name holds Size as a plain field, while the properties70
                     // block below holds it as a property record. The reader has to match names
                     // regardless of case and still keep the two layouts apart.
                     Block(pIO, "PROPERTIES", [](EkzIO& pP) { pP.FieldWriteD("Size", 7.0); });
                 }},
                {"Null", [](EkzIO& pIO) { Properties(pIO, [](EkzIO& pP) { PDouble(pP, "Size", 3.0); }); }},
                {"Null",
                 [&](EkzIO& pIO)
                 {
                     Block(pIO, "properties70", [](EkzIO& pP) { PDouble(pP, "Size", 5.0); });
                     lTypeFlags(pIO);
                 }},
                {"Null",
                 [&](EkzIO& pIO)
                 {
                     // With both kinds of block in one record, the property record wins over the
                     // plain field although it comes second: the size must be 4 and not 9.
                     Block(pIO, "Properties", [](EkzIO& pP) { pP.FieldWriteD("Size", 9.0); });
                     Properties(pIO, [](EkzIO& pP) { PDouble(pP, "Size", 4.0); });
                 }},
                {"Null", [](EkzIO& pIO) { pIO.FieldWriteD("Look", 1.0); }}});
    ASSERT_TRUE(Import(lPath));
    // The default is read from a new null, so no number is fixed here. Its name differs from A0 to
    // A5, so the lookups below cannot hit it.
    const double lDefault = EkzNull::Create(mScene, "default")->Size.Get();
    // One entry per record above, in the same order. The first and the last have no property block
    // and keep the default.
    const double kExpected[] = {lDefault, 7.0, 3.0, 5.0, 4.0, lDefault};
    for (int i = 0; i < static_cast<int>(std::size(kExpected)); ++i)
    {
        EkzNull* lNull = Attribute<EkzNull>(i);
        ASSERT_TRUE(lNull) << i;
        EXPECT_EQ(lNull->Size.Get(), kExpected[i]) << i;
    }
}
