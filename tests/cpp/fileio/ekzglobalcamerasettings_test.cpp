/*
 * Checks a scene's global camera settings: seven producer cameras, an optional switcher, the
 * default camera's name and the viewing mode. The table gsPlacements pairs each producer getter
 * with the values expected of its camera, and ExpectAtPlacement compares a camera and its node
 * with one row. Tests change cameras, then restore, copy, assign or destroy them, and look at the
 * result through the same getters. Lifetimes are watched with probes whose flags live in the
 * fixture and turn true on destruction. At the end the manager is destroyed and no block may be
 * left alive.
 */
#include "ekzsdk/fileio/ekzglobalcamerasettings.h"

#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/ekzevent.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekzcamera.h"
#include "ekzsdk/scene/geometry/ekzcameraswitcher.h"
#include "ekzsdk/scene/geometry/ekznode.h"

#include "core/destructionprobe.h"
#include "core/liveblocks.h"

#include <gtest/gtest.h>

#include <deque>
#include <sstream>
#include <string>

namespace
{
typedef EkzGlobalCameraSettings Settings;

// Gives each test a manager with one scene, whose settings are under test. The helpers put objects
// in the scene or just in the manager, and that difference decides whether the scene can find them
// by name.
class EkzGlobalCameraSettingsTest : public AllLiveBlocks
{
protected:
    void SetUp() override
    {
        // A watched object announces its writes: the process-wide table of event names is
        // filled before the blocks are counted.
        EkzObjectPropertyChanged::GetStaticTypeId();
        AllLiveBlocks::SetUp();
        mManager = EkzManager::Create();
        mScene = EkzScene::Create(mManager, "scene");
        ASSERT_NE(mScene, nullptr);
    }
    void TearDown() override
    {
        // Takes with it the scenes and objects that tests leave behind, so tests need not destroy
        // them one by one.
        mManager->Destroy();
        EXPECT_EQ(Live(), 0);
        AllLiveBlocks::TearDown();
    }
    // Returns a reference into mScene, so an assignment to it changes the scene's own settings. It
    // cannot be used once a test has destroyed the scene.
    Settings& Cameras() { return mScene->GetGlobalCameraSettings(); }
    // Becomes true when the object is destroyed; kept by the fixture, which outlives every object.
    const bool& Probe(EkzObject* pObject)
    {
        // A deque keeps references to its elements valid when more are added at the end. A
        // vector<bool> would not do: it holds no bool whose address the probe could keep.
        mGone.push_back(false);
        // The test keeps no pointer to the probe and does not delete it; the zero block count in
        // TearDown requires that it goes with the watched object.
        pObject->AddListener(*EkzNew<DestructionProbe>(&mGone.back()));
        return mGone.back();
    }

    // A camera as the attribute of a new node of the scene.
    EkzCamera* SceneCamera(const char* pNodeName, EkzNode** pNode = nullptr)
    {
        // The node belongs to the scene, while its camera is created in the manager.
        EkzNode* lNode = EkzNode::Create(mScene, pNodeName);
        EkzCamera* lCamera = EkzCamera::Create(mManager, pNodeName);
        lNode->SetNodeAttribute(lCamera);
        if (pNode)
            *pNode = lNode;
        return lCamera;
    }
    // Creates the node in the manager, outside the scene. The caller must pass a place for the
    // node, as it is written without a check, unlike in SceneCamera.
    EkzCameraSwitcher* Switcher(const char* pNodeName, EkzNode** pNode)
    {
        *pNode = EkzNode::Create(mManager, pNodeName);
        EkzCameraSwitcher* lSwitcher = EkzCameraSwitcher::Create(mManager, "");
        (*pNode)->SetNodeAttribute(lSwitcher);
        return lSwitcher;
    }

    EkzManager* mManager = nullptr;
    EkzScene* mScene = nullptr;
    std::deque<bool> mGone;
};

// The values expected of one producer camera and of the node that carries it.
struct Placement
{
    // A pointer to a member function, so that one table serves the settings of any scene:
    // (settings.*mGetter)().
    EkzCamera* (Settings::*mGetter)() const;
    const char* mName;
    // Expected twice: as the camera's Position and as the node's translation.
    EkzDouble3 mPosition;
    EkzDouble3 mUp;
    EkzCamera::EProjectionType mProjection;
};

// Tests pick rows by index, 1 for the front camera and 5 for the top one, so a new order would
// break them. The top and bottom cameras sit on the Y axis and have -Z as up, since Y cannot serve
// as up for a view along Y.
const Placement gsPlacements[] = {
    {&Settings::GetCameraProducerPerspective, "Producer Perspective", EkzDouble3(0, 75, 300),
     EkzDouble3(0, 1, 0), EkzCamera::ePerspective},
    {&Settings::GetCameraProducerFront, "Producer Front", EkzDouble3(0, 0, 10000), EkzDouble3(0, 1, 0),
     EkzCamera::eOrthogonal},
    {&Settings::GetCameraProducerBack, "Producer Back", EkzDouble3(0, 0, -10000), EkzDouble3(0, 1, 0),
     EkzCamera::eOrthogonal},
    {&Settings::GetCameraProducerLeft, "Producer Left", EkzDouble3(-10000, 0, 0), EkzDouble3(0, 1, 0),
     EkzCamera::eOrthogonal},
    {&Settings::GetCameraProducerRight, "Producer Right", EkzDouble3(10000, 0, 0), EkzDouble3(0, 1, 0),
     EkzCamera::eOrthogonal},
    {&Settings::GetCameraProducerTop, "Producer Top", EkzDouble3(0, 10000, 0), EkzDouble3(0, 0, -1),
     EkzCamera::eOrthogonal},
    {&Settings::GetCameraProducerBottom, "Producer Bottom", EkzDouble3(0, -10000, 0), EkzDouble3(0, 0, -1),
     EkzCamera::eOrthogonal},
};

// Compares all the values a default producer camera must have. A failing ASSERT ends this helper
// but not the test that called it.
void ExpectAtPlacement(EkzCamera* pCamera, const Placement& pPlacement)
{
    SCOPED_TRACE(pPlacement.mName);
    ASSERT_NE(pCamera, nullptr);
    // The camera itself is nameless; the producer name is on its node.
    EXPECT_STREQ(pCamera->GetName(), "");
    EXPECT_TRUE(pCamera->Position.Get() == pPlacement.mPosition);
    EXPECT_TRUE(pCamera->UpVector.Get() == pPlacement.mUp);
    EXPECT_EQ(pCamera->ProjectionType.Get(), pPlacement.mProjection);
    EXPECT_EQ(pCamera->FieldOfView.Get(), 40.0);
    // The focal length must agree with the field of view, so the expected value is computed by the
    // camera instead of being written out.
    EXPECT_EQ(pCamera->FocalLength.Get(), pCamera->ComputeFocalLength(40.0));
    EXPECT_EQ(pCamera->NearPlane.Get(), 0.1);
    EXPECT_EQ(pCamera->FarPlane.Get(), 10000.0);

    EkzNode* lNode = pCamera->GetNode(0);
    ASSERT_NE(lNode, nullptr);
    EXPECT_STREQ(lNode->GetName(), pPlacement.mName);
    EXPECT_EQ(lNode->GetNodeAttribute(), pCamera);
    // The node is hidden in two ways, by the Show flag and by a visibility of 0, and a restore has
    // to bring back both.
    EXPECT_FALSE(lNode->Show.Get());
    EXPECT_EQ(lNode->Visibility.Get(), 0.0);
    EXPECT_TRUE(lNode->LclTranslation.Get() == pPlacement.mPosition);
}
} // namespace

TEST_F(EkzGlobalCameraSettingsTest, ANewSceneHasTheSevenProducerCamerasHiddenAtTheirPlacesOutsideTheScene)
{
    EXPECT_STREQ(Cameras().GetDefaultCamera(), "Producer Perspective");
    EXPECT_EQ(Cameras().GetDefaultViewingMode(), Settings::eStandard);
    EXPECT_EQ(Cameras().GetCameraSwitcher(), nullptr);
    for (const Placement& lPlacement : gsPlacements)
    {
        EkzCamera* lCamera = (Cameras().*lPlacement.mGetter)();
        ExpectAtPlacement(lCamera, lPlacement);
        // Repeats the helper's check because its ASSERT does not stop this test, and the lines
        // below use the pointer.
        ASSERT_NE(lCamera, nullptr);
        EXPECT_TRUE(Cameras().IsProducerCamera(lCamera));
        // Neither the camera nor its node belongs to the scene.
        EkzNode* lNode = lCamera->GetNode(0);
        EXPECT_EQ(lCamera->GetScene(), nullptr);
        EXPECT_EQ(lNode->GetScene(), nullptr);
        EXPECT_EQ(lNode->GetParent(), nullptr);
        EXPECT_FALSE(mScene->RootProperty.IsConnectedSrcObject(lNode));
    }
    EXPECT_EQ(mScene->GetRootNode()->GetChildCount(), 0);
    // A producer camera or node connected to the scene would raise this count.
    EXPECT_EQ(mScene->RootProperty.GetSrcObjectCount(), 3);
}

TEST_F(EkzGlobalCameraSettingsTest, RestoreDefaultSettingsPutsTheSameCamerasBackInPlace)
{
    // The pointer is kept to show later that the restore resets the existing camera and does not
    // make a new one. The changes cover the camera and its node, as both hold default values.
    EkzCamera* lFront = Cameras().GetCameraProducerFront();
    lFront->FieldOfView.Set(12.0);
    lFront->NearPlane.Set(3.0);
    lFront->ProjectionType.Set(EkzCamera::ePerspective);
    lFront->Position.Set(EkzDouble3(1, 2, 3));
    lFront->GetNode(0)->Show.Set(true);
    lFront->GetNode(0)->SetVisibility(true);
    lFront->GetNode(0)->LclTranslation.Set(EkzDouble3(4, 5, 6));
    ASSERT_TRUE(Cameras().SetDefaultCamera("Producer Top"));
    Cameras().SetDefaultViewingMode(Settings::eModelsOnly);

    Cameras().RestoreDefaultSettings();
    EXPECT_STREQ(Cameras().GetDefaultCamera(), "Producer Perspective");
    EXPECT_EQ(Cameras().GetDefaultViewingMode(), Settings::eStandard);
    // Identity comes first, then the values: row 1 of the table is the front camera.
    EXPECT_EQ(Cameras().GetCameraProducerFront(), lFront);
    ExpectAtPlacement(lFront, gsPlacements[1]);
}

namespace
{
// Every property of the camera and of its node with its flags, its value and whether the page
// holds the value itself; then the up directions the camera gives towards a few points, which
// read the direction it last gave.
std::string CameraState(EkzCamera* pCamera)
{
    // Everything goes into one text, so two states are compared as strings, and a mismatch prints
    // the property at fault.
    std::ostringstream lText;
    EkzObject* const lObjects[2] = {pCamera, pCamera->GetNode(0)};
    for (EkzObject* lObject : lObjects)
    {
        // The walk visits the descendants of the root property and ends with the first invalid
        // handle.
        const EkzPropertyHandle& lRoot = lObject->RootProperty.GetPropertyHandle();
        for (EkzPropertyHandle lHandle = lRoot.GetFirstDescendent(); lHandle.Valid();
             lHandle = lRoot.GetNextDescendent(lHandle))
        {
            const EkzProperty lProperty(lHandle);
            EkzString lValue;
            // Reading each value as a string lets one loop handle properties of all types.
            lProperty.Get(&lValue, eEkzString);
            lText << lProperty.GetHierarchicalName().Buffer() << " " << lProperty.GetFlags() << " "
                  << lValue.Buffer() << " " << lProperty.GetValueInheritType() << "\n";
        }
    }
    const EkzVector4 lOrigin(0.0, 0.0, 0.0, 1.0);
    // Towards the first, the up direction of the top and bottom cameras turns over against the
    // one a reset leaves.
    const EkzVector4 lTargets[] = {EkzVector4(0.0, -5.0, 5.0, 1.0), EkzVector4(0.0, 5.0, 0.0, 1.0),
                                   EkzVector4(0.0, 0.0, -5.0, 1.0), EkzVector4(3.0, 0.0, 0.0, 1.0)};
    // The order of the targets counts, because each answer depends on the one before. The call
    // therefore changes the camera: a second CameraState gives the same text only if the
    // remembered direction was put back in between.
    for (const EkzVector4& lTarget : lTargets)
    {
        const EkzVector4 lUp = pCamera->EvaluateUpDirection(lOrigin, lTarget);
        lText << lUp[0] << " " << lUp[1] << " " << lUp[2] << " " << lUp[3] << "\n";
    }
    return lText.str();
}
} // namespace

TEST_F(EkzGlobalCameraSettingsTest, ANewSceneLeavesEachProducerCameraAsARestoreOfTheDefaultsDoes)
{
    for (const Placement& lPlacement : gsPlacements)
    {
        SCOPED_TRACE(lPlacement.mName);
        // A scene of its own for each row, so the camera has not been touched or restored before
        // its first state is taken.
        EkzScene* lScene = EkzScene::Create(mManager, "");
        EkzCamera* lCamera = (lScene->GetGlobalCameraSettings().*lPlacement.mGetter)();
        ASSERT_NE(lCamera, nullptr);
        const std::string lMade = CameraState(lCamera);
        // Besides the properties, the restore has to undo the up direction that the CameraState
        // call above left in the camera; otherwise the last lines of the two texts could differ.
        lScene->GetGlobalCameraSettings().RestoreDefaultSettings();
        EXPECT_EQ(CameraState(lCamera), lMade);
        lScene->Destroy();
    }
}

TEST_F(EkzGlobalCameraSettingsTest, TheDefaultCameraMustNameAProducerTheSwitcherOrANodeOfTheScene)
{
    // Three candidates for the search: a node of the scene, a node known only to the manager, and
    // an object of the scene that is no node. Only the first may be accepted.
    EkzNode::Create(mScene, "Plain");
    EkzNode::Create(mManager, "Loose");
    EkzObject::Create(mScene, "NotANode");

    struct Case
    {
        const char* mName;
        bool mAccepted;
        EkzStatus::EStatusCode mCode;
        const char* mMessage;
    };
    // "Camera Switcher" is accepted although no switcher is installed. "producer top" is refused
    // because case counts. An empty or null name gets a code and message different from those for
    // a name that was not found.
    const Case lCases[] = {
        {"Camera Switcher", true, EkzStatus::eSuccess, ""},
        {"Producer Bottom", true, EkzStatus::eSuccess, ""},
        // A node that holds no camera is accepted all the same.
        {"Plain", true, EkzStatus::eSuccess, ""},
        {"producer top", false, EkzStatus::eFailure, "Unable to find specified camera"},
        {"Loose", false, EkzStatus::eFailure, "Unable to find specified camera"},
        {"NotANode", false, EkzStatus::eFailure, "Unable to find specified camera"},
        {"", false, EkzStatus::eInvalidParameter, "Invalid parameter"},
        {nullptr, false, EkzStatus::eInvalidParameter, "Invalid parameter"},
    };
    for (const Case& lCase : lCases)
    {
        SCOPED_TRACE(lCase.mName ? lCase.mName : "(null)");
        // A known starting value shows that a refused name leaves the default as it was.
        ASSERT_TRUE(Cameras().SetDefaultCamera("Producer Left"));
        EkzStatus lStatus;
        // The old failure must be overwritten: an accepted name has to end with success and an
        // empty text.
        lStatus.SetCode(EkzStatus::eFailure, "stale");
        EXPECT_EQ(Cameras().SetDefaultCamera(lCase.mName, &lStatus), lCase.mAccepted);
        EXPECT_EQ(lStatus.GetCode(), lCase.mCode);
        EXPECT_STREQ(lStatus.GetErrorString(), lCase.mMessage);
        EXPECT_STREQ(Cameras().GetDefaultCamera(), lCase.mAccepted ? lCase.mName : "Producer Left");
        // Without a status the answer is the same.
        ASSERT_TRUE(Cameras().SetDefaultCamera("Producer Left"));
        EXPECT_EQ(Cameras().SetDefaultCamera(lCase.mName), lCase.mAccepted);
    }
}

TEST_F(EkzGlobalCameraSettingsTest, OnlyTheSevenProducerCamerasAreProducerCameras)
{
    // A camera of the scene whose node bears a producer's name: the test goes by the object, not
    // by the name.
    EkzCamera* lNamedLikeOne = SceneCamera("Producer Front");
    EXPECT_FALSE(Cameras().IsProducerCamera(lNamedLikeOne));
    EXPECT_FALSE(Cameras().IsProducerCamera(nullptr));
    EkzScene* lOther = EkzScene::Create(mManager, "other");
    // A producer camera counts only for the settings that made it, not for those of another scene.
    EXPECT_FALSE(Cameras().IsProducerCamera(lOther->GetGlobalCameraSettings().GetCameraProducerFront()));
}

TEST_F(EkzGlobalCameraSettingsTest, CopyProducerCameraCopiesTheValuesAndOnRequestTheOtherSourcesOfTheNode)
{
    EkzNode* lNode = nullptr;
    EkzCamera* lCamera = SceneCamera("Front From File", &lNode);
    lCamera->FieldOfView.Set(55.0);
    // The child and the extra object are sources of the node besides its camera; they show what
    // the third argument of CopyProducerCamera adds.
    EkzNode* lChild = EkzNode::Create(mScene, "child");
    lNode->AddChild(lChild);
    EkzObject* lExtra = EkzObject::Create(mManager, "extra");
    lNode->RootProperty.ConnectSrcObject(lExtra);

    EkzCamera* lFront = Cameras().GetCameraProducerFront();
    EkzNode* lFrontNode = lFront->GetNode(0);
    ASSERT_TRUE(Cameras().CopyProducerCamera("Producer Front", lCamera));
    EXPECT_EQ(lFront->FieldOfView.Get(), 55.0);
    // The one source is the front camera itself: without the third argument only values are
    // copied.
    EXPECT_EQ(lFrontNode->RootProperty.GetSrcObjectCount(), 1);

    // A new value tells the second copy from the first.
    lCamera->FieldOfView.Set(65.0);
    ASSERT_TRUE(Cameras().CopyProducerCamera("Producer Front", lCamera, true));
    EXPECT_EQ(lFront->FieldOfView.Get(), 65.0);
    EXPECT_TRUE(lFrontNode->RootProperty.IsConnectedSrcObject(lChild));
    EXPECT_TRUE(lFrontNode->RootProperty.IsConnectedSrcObject(lExtra));
    // The source camera is left out of the connections. Otherwise the front node would carry two
    // cameras, and the source camera would no longer have just its own node.
    EXPECT_FALSE(lFrontNode->RootProperty.IsConnectedSrcObject(lCamera));
    EXPECT_EQ(lFrontNode->GetNodeAttribute(), lFront);
    EXPECT_EQ(lCamera->GetNode(0), lNode);
    EXPECT_EQ(Cameras().GetCameraProducerFront(), lFront);

    // Unusable arguments change nothing.
    const char* const lRefused[] = {"Producer Side", "producer front", "", nullptr};
    // If a refused call copied anything, the front camera would show 75 instead of the 65 from the
    // last accepted copy.
    lCamera->FieldOfView.Set(75.0);
    for (const char* lName : lRefused)
        EXPECT_FALSE(Cameras().CopyProducerCamera(lName, lCamera, true)) << (lName ? lName : "(null)");
    EXPECT_FALSE(Cameras().CopyProducerCamera("Producer Front", nullptr, true));
    EXPECT_EQ(lFront->FieldOfView.Get(), 65.0);
}

TEST_F(EkzGlobalCameraSettingsTest, AfterDestroyProducerCamerasEveryGetterIsNullAndTheDefaultsTouchNoCamera)
{
    // Arrays of pointers, because an array cannot hold the references that Probe returns.
    const bool* lCameraGone[7];
    const bool* lNodeGone[7];
    for (int i = 0; i < 7; ++i)
    {
        // The probes go on before the destruction, while the getters can still reach the cameras
        // and nodes.
        EkzCamera* lCamera = (Cameras().*gsPlacements[i].mGetter)();
        lCameraGone[i] = &Probe(lCamera);
        lNodeGone[i] = &Probe(lCamera->GetNode(0));
    }
    EkzNode* lSwitcherNode = nullptr;
    Cameras().SetCameraSwitcher(Switcher("switcher", &lSwitcherNode));
    // The node is watched separately, since the null getter alone would not show that it was
    // destroyed.
    const bool& lSwitcherNodeGone = Probe(lSwitcherNode);

    Cameras().DestroyProducerCameras();
    for (int i = 0; i < 7; ++i)
    {
        SCOPED_TRACE(gsPlacements[i].mName);
        EXPECT_EQ((Cameras().*gsPlacements[i].mGetter)(), nullptr);
        EXPECT_TRUE(*lCameraGone[i]);
        EXPECT_TRUE(*lNodeGone[i]);
    }
    EXPECT_EQ(Cameras().GetCameraSwitcher(), nullptr);
    EXPECT_TRUE(lSwitcherNodeGone);

    // Moves the mode away from its default, so that the restore has something to change even when
    // there are no cameras.
    Cameras().SetDefaultViewingMode(Settings::eXRay);
    Cameras().RestoreDefaultSettings();
    EXPECT_EQ(Cameras().GetDefaultViewingMode(), Settings::eStandard);
    // With the producer gone there is nothing to copy into, so a valid name and camera are refused
    // too.
    EXPECT_FALSE(Cameras().CopyProducerCamera("Producer Front", SceneCamera("camera")));

    // They can be made again.
    Cameras().CreateProducerCameras();
    // The new cameras must match the same table as those of a new scene.
    for (const Placement& lPlacement : gsPlacements)
        ExpectAtPlacement((Cameras().*lPlacement.mGetter)(), lPlacement);
}

TEST_F(EkzGlobalCameraSettingsTest, CreateProducerCamerasOnlyMakesTheMissingOnes)
{
    EkzCamera* lFront = Cameras().GetCameraProducerFront();
    // Equal pointers alone would not prove that the camera was kept, because a new one could get
    // the same address. The probe rules that out.
    const bool& lFrontGone = Probe(lFront->GetNode(0));
    // Destroying the node takes the camera along, and the getter then gives null, not a stale
    // pointer.
    Cameras().GetCameraProducerTop()->GetNode(0)->Destroy();
    ASSERT_EQ(Cameras().GetCameraProducerTop(), nullptr);

    Cameras().CreateProducerCameras();
    EXPECT_EQ(Cameras().GetCameraProducerFront(), lFront);
    EXPECT_FALSE(lFrontGone);
    // Row 5 is the top camera, the one that was missing.
    ExpectAtPlacement(Cameras().GetCameraProducerTop(), gsPlacements[5]);
}

TEST_F(EkzGlobalCameraSettingsTest, MadeCamerasEqualRestoredOnesAndMakingTheMissingOnesRestoresTheOthers)
{
    // Cameras a new scene made, and cameras changed and then restored, hold the same values.
    EkzScene* lRestored = EkzScene::Create(mManager, "restored");
    // A second scene holds the restored cameras, while those of the fixture's scene stay as they
    // were made.
    Settings& lOthers = lRestored->GetGlobalCameraSettings();
    for (const Placement& lPlacement : gsPlacements)
    {
        EkzCamera* lCamera = (lOthers.*lPlacement.mGetter)();
        lCamera->FieldOfView.Set(12.0);
        lCamera->FarPlane.Set(5.0);
        // The table has no background colour, so this change is caught only by the comparison of
        // whole cameras below.
        lCamera->BackgroundColor.Set(EkzDouble3(1, 0, 0));
    }
    lOthers.RestoreDefaultSettings();
    for (const Placement& lPlacement : gsPlacements)
    {
        SCOPED_TRACE(lPlacement.mName);
        EkzCamera* lMade = (Cameras().*lPlacement.mGetter)();
        EkzCamera* lReset = (lOthers.*lPlacement.mGetter)();
        ASSERT_NE(lMade, nullptr);
        ASSERT_NE(lReset, nullptr);
        // Compares the camera objects, not the pointers, which differ anyway.
        EXPECT_TRUE(*lMade == *lReset);
    }

    // Making the missing cameras puts those still there back at their defaults as well.
    EkzCamera* lFront = Cameras().GetCameraProducerFront();
    lFront->FieldOfView.Set(12.0);
    lFront->BackgroundColor.Set(EkzDouble3(1, 0, 0));
    // Creates the gap that CreateProducerCameras has to fill, while the changed front camera is
    // still there.
    Cameras().GetCameraProducerTop()->GetNode(0)->Destroy();
    Cameras().CreateProducerCameras();
    ExpectAtPlacement(lFront, gsPlacements[1]);
    // Covers the background colour too, which ExpectAtPlacement does not look at.
    EXPECT_TRUE(*lFront == *lOthers.GetCameraProducerFront());
    EXPECT_TRUE(*Cameras().GetCameraProducerTop() == *lOthers.GetCameraProducerTop());
}

TEST_F(EkzGlobalCameraSettingsTest, InstallingASwitcherDestroysTheNodeOfThePreviousOne)
{
    EkzNode* lFirstNode = nullptr;
    EkzCameraSwitcher* lFirst = Switcher("first", &lFirstNode);
    // Both the switcher and its node are watched, as the two are expected to go together.
    const bool& lFirstGone = Probe(lFirst);
    const bool& lFirstNodeGone = Probe(lFirstNode);

    Cameras().SetCameraSwitcher(lFirst);
    // Installing the same switcher again must not count as a replacement, or its own node would be
    // destroyed.
    Cameras().SetCameraSwitcher(lFirst);
    EXPECT_EQ(Cameras().GetCameraSwitcher(), lFirst);
    EXPECT_FALSE(lFirstNodeGone);

    EkzNode* lSecondNode = nullptr;
    EkzCameraSwitcher* lSecond = Switcher("second", &lSecondNode);
    const bool& lSecondNodeGone = Probe(lSecondNode);
    // Replacing the first switcher destroys its node, and the switcher goes with it.
    Cameras().SetCameraSwitcher(lSecond);
    EXPECT_EQ(Cameras().GetCameraSwitcher(), lSecond);
    EXPECT_TRUE(lFirstNodeGone);
    EXPECT_TRUE(lFirstGone);
    EXPECT_FALSE(lSecondNodeGone);

    // The scene takes the installed switcher's node with it.
    mScene->Destroy();
    // The scene is already destroyed, so the pointer must not be left for later use.
    mScene = nullptr;
    EXPECT_TRUE(lSecondNodeGone);
}

TEST_F(EkzGlobalCameraSettingsTest, ANodeThatAlsoCarriesTheNewSwitcherIsKept)
{
    EkzNode* lNode = nullptr;
    EkzCameraSwitcher* lFirst = Switcher("both", &lNode);
    EkzCameraSwitcher* lSecond = EkzCameraSwitcher::Create(mManager, "");
    // The node now carries two switchers, the first as its default attribute.
    ASSERT_TRUE(lNode->AddNodeAttribute(lSecond));
    const bool& lNodeGone = Probe(lNode);
    const bool& lSecondGone = Probe(lSecond);

    Cameras().SetCameraSwitcher(lFirst);
    // A replacement normally destroys the old switcher's node. Here that would take the new
    // switcher along, so the node has to stay, and the first switcher stays on it.
    Cameras().SetCameraSwitcher(lSecond);
    EXPECT_FALSE(lNodeGone);
    EXPECT_FALSE(lSecondGone);
    ASSERT_EQ(Cameras().GetCameraSwitcher(), lSecond);
    EXPECT_EQ(lNode->GetNodeAttributeCount(), 2);
    EXPECT_EQ(lFirst->GetNode(0), lNode);
}

TEST_F(EkzGlobalCameraSettingsTest, AssignmentCopiesTheNameTheModeAndTheProducerValuesButNotTheSwitcher)
{
    EkzScene* lOther = EkzScene::Create(mManager, "other");
    Settings& lFrom = lOther->GetGlobalCameraSettings();
    ASSERT_TRUE(lFrom.SetDefaultCamera("Producer Top"));
    lFrom.SetDefaultViewingMode(Settings::eXRay);
    // One value on each of two cameras is changed, so the copy is seen to reach more than the
    // default camera.
    lFrom.GetCameraProducerFront()->FieldOfView.Set(60.0);
    lFrom.GetCameraProducerBottom()->Position.Set(EkzDouble3(1, 2, 3));
    EkzNode* lSwitcherNode = nullptr;
    lFrom.SetCameraSwitcher(Switcher("switcher", &lSwitcherNode));

    // Kept to show that the assignment writes values into the existing camera and does not swap
    // the object.
    EkzCamera* lFront = Cameras().GetCameraProducerFront();
    Cameras() = lFrom;
    EXPECT_STREQ(Cameras().GetDefaultCamera(), "Producer Top");
    EXPECT_EQ(Cameras().GetDefaultViewingMode(), Settings::eXRay);
    EXPECT_EQ(Cameras().GetCameraProducerFront(), lFront);
    EXPECT_EQ(lFront->FieldOfView.Get(), 60.0);
    EXPECT_TRUE(Cameras().GetCameraProducerBottom()->Position.Get() == EkzDouble3(1, 2, 3));
    // The switcher stays with the source. Settings destroy the node of their switcher, so if both
    // sides held it, two owners would destroy the same node.
    EXPECT_EQ(Cameras().GetCameraSwitcher(), nullptr);
    EXPECT_NE(lFrom.GetCameraSwitcher(), nullptr);
}

TEST_F(EkzGlobalCameraSettingsTest, CamerasAndSwitchersDestroyedElsewhereAreForgotten)
{
    EkzNode* lSwitcherNode = nullptr;
    Cameras().SetCameraSwitcher(Switcher("switcher", &lSwitcherNode));
    // Destroyed behind the settings' back: the getter has to notice and give null.
    lSwitcherNode->Destroy();
    EXPECT_EQ(Cameras().GetCameraSwitcher(), nullptr);

    Cameras().GetCameraProducerPerspective()->GetNode(0)->Destroy();
    EXPECT_EQ(Cameras().GetCameraProducerPerspective(), nullptr);
    // Losing one camera must not affect the others.
    EXPECT_NE(Cameras().GetCameraProducerFront(), nullptr);

    // Removes the manager's cameras in one go, without any call to the settings.
    mManager->RemoveObjectsOfType(EkzCamera::ClassId);
    for (const Placement& lPlacement : gsPlacements)
        EXPECT_EQ((Cameras().*lPlacement.mGetter)(), nullptr) << lPlacement.mName;

    // Nothing left to reset, copy into or destroy.
    Cameras().RestoreDefaultSettings();
    // SceneCamera makes a new camera here, so the refusal comes from the missing producer and not
    // from the argument.
    EXPECT_FALSE(Cameras().CopyProducerCamera("Producer Front", SceneCamera("camera")));
    // Destroying the scene must also work when its settings have no camera or switcher left to
    // destroy.
    mScene->Destroy();
    mScene = nullptr;
}

TEST_F(EkzGlobalCameraSettingsTest, SettingsWithoutASceneMakeTheirCamerasInTheGivenManager)
{
    // Made directly, not by a scene, so the test has to delete it. That deletion must take the
    // producer nodes along.
    Settings* lSettings = EkzNew<Settings>(mManager, nullptr);
    ASSERT_NE(lSettings->GetCameraProducerTop(), nullptr);
    EXPECT_EQ(lSettings->GetCameraProducerTop()->GetEkzManager(), mManager);
    // Without a scene only the fixed names are accepted.
    EXPECT_TRUE(lSettings->SetDefaultCamera("Producer Back"));
    // With no scene there are no nodes to search, so a name outside the fixed ones is refused.
    EXPECT_FALSE(lSettings->SetDefaultCamera("RootNode"));
    const bool& lTopGone = Probe(lSettings->GetCameraProducerTop()->GetNode(0));
    EkzDelete(lSettings);
    EXPECT_TRUE(lTopGone);

    // Without a manager no camera can be made: the getter gives null, but the default name is set
    // all the same.
    Settings* lNothing = EkzNew<Settings>(nullptr, nullptr);
    EXPECT_EQ(lNothing->GetCameraProducerPerspective(), nullptr);
    EXPECT_STREQ(lNothing->GetDefaultCamera(), "Producer Perspective");
    EkzDelete(lNothing);
}
