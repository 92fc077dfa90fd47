// Scenes exported by the version-7 writer and read back by the version-7 reader.
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzquery.h"
#include "ekzsdk/fileio/ekzexporter.h"
#include "ekzsdk/fileio/ekzimporter.h"
#include "ekzsdk/fileio/ekziosettings.h"
#include "ekzsdk/scene/animation/ekzanimcurvenode.h"
#include "ekzsdk/scene/animation/ekzanimlayer.h"
#include "ekzsdk/scene/animation/ekzanimstack.h"
#include "ekzsdk/scene/ekzdocumentinfo.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekznull.h"

#include "fileio/ekz/scenefile.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Builds one small scene, writes it in several versions and formats, reads each file into a fresh
// scene and compares the two. SetUp builds the source scene before each test, and RoundTrip does
// the writing and reading. Nodes are looked up by name on both sides, so names are the key that
// ties an original to its copy. The source scene is exported again for each form, while a scene
// read back is destroyed at the end of its round.
typedef EkzPropertyFlags F;

// The flags a property record carries in its flag letters.
const int kLetterFlags = F::eAnimatable | F::eUserDefined | F::eHidden | F::eLockedAll | F::eMutedAll;

using scenefile::ExpectSameProperties;
using scenefile::Find;
using scenefile::kASCII;
using scenefile::kBinary;

class EkzReaderEkz7RoundTripTest : public scenefile::SceneTest
{
protected:
    // The base SetUp has to run first, because BuildScene creates its objects from mScene and
    // mManager.
    void SetUp() override
    {
        SceneTest::SetUp();
        BuildScene();
    }

    // Sets the animatable flag either way instead of only turning it on, so the result doesn't
    // depend on what the type starts with. The value is left to the caller, who can chain Set on
    // the returned property.
    EkzProperty User(EkzObject* pObject, const char* pName, const EkzDataType& pType, bool pAnimatable)
    {
        EkzProperty lProperty = EkzProperty::Create(pObject, pType, pName);
        lProperty.ModifyFlag(F::eUserDefined, true);
        lProperty.ModifyFlag(F::eAnimatable, pAnimatable);
        return lProperty;
    }

    // The node and its null attribute share a name, so lookups must also go by type. pParent is
    // dereferenced and must not be null.
    EkzNode* MakeNode(const char* pName, EkzNode* pParent)
    {
        EkzNode* lNode = EkzNode::Create(mScene, pName);
        lNode->SetNodeAttribute(EkzNull::Create(mScene, pName));
        pParent->AddChild(lNode);
        return lNode;
    }

    void BuildScene()
    {
        EkzNode* lParent = MakeNode("Parent", mScene->GetRootNode());
        EkzNode* lChild = MakeNode("Child", lParent);
        MakeNode("Sibling", lParent);
        lParent->LclTranslation.Set(EkzDouble3(1.0, 2.0, 3.0));
        lChild->LclRotation.Set(EkzDouble3(0.0, 45.0, 0.0));
        // A property is written with its flags only once it differs from its class's default.
        lChild->Visibility.Set(0.5);
        lChild->Visibility.ModifyFlag(F::eHidden, true);

        // Set takes an address plus a type tag, so the local's C++ type has to agree with the tag:
        // double with eEkzDouble here, int with eEkzInt below.
        double lWeight = 5.0;
        User(lChild, "Weight", EkzDoubleDT, true).Set(&lWeight, eEkzDouble);
        int lCount = 3;
        EkzProperty lCountProperty = User(lChild, "Count", EkzIntDT, false);
        lCountProperty.Set(&lCount, eEkzInt);
        lCountProperty.SetLimits(0.0, 10.0);
        EkzString lNote("a note");
        User(lParent, "Note", EkzStringDT, false).Set(&lNote, eEkzString);
        EkzProperty lSwitch = User(lParent, "Switch", EkzEnumDT, false);
        // The order of these calls fixes the numbers: "Off" becomes 0 and "On" becomes 1, so the
        // value 1 set below selects "On".
        lSwitch.AddEnumValue("Off");
        lSwitch.AddEnumValue("On");
        int lOn = 1;
        lSwitch.Set(&lOn, eEkzInt);

        EkzDocumentInfo* lInfo = EkzDocumentInfo::Create(mManager, "info");
        lInfo->mTitle = "Round trip";
        lInfo->mAuthor = "Tests";
        mScene->SetDocumentInfo(lInfo);

        EkzAnimStack* lStack = EkzAnimStack::Create(mScene, "Walk");
        EkzAnimLayer* lLayer = EkzAnimLayer::Create(mScene, "Layer");
        lStack->AddMember(lLayer);
        // Passing true creates the curve node, which the test later counts as the one source of
        // this property. The layer must exist by now.
        lChild->LclTranslation.GetCurveNode(lLayer, true);
    }

    // Exports into a file and reads it into a new scene; null on failure.
    EkzScene* RoundTrip(const char* pVersion, int pFormat, const char* pName)
    {
        const std::string lPath = mFolder.File(pName);
        if (!scenefile::Export(mManager, mScene, lPath, pFormat, pVersion))
            return nullptr;

        EkzScene* lRead = EkzScene::Create(mManager, "read");
        EkzImporter* lImporter = EkzImporter::Create(mManager, "importer");
        // Import runs only if Initialize succeeded. The format argument is -1 for binary and ASCII
        // files alike, so the caller's format is used for writing only.
        const bool lOk = lImporter->Initialize(lPath.c_str(), -1) && lImporter->Import(lRead);
        // The error text is taken from the importer, so this has to come before Destroy.
        EXPECT_TRUE(lOk) << lImporter->GetStatus().GetErrorString();
        lImporter->Destroy();
        return lOk ? lRead : nullptr;
    }
};
} // namespace

TEST_F(EkzReaderEkz7RoundTripTest, AnExportedSceneReadsBackWithItsObjectsValuesFlagsAndParents)
{
    struct Form
    {
        const char* mVersion;
        int mFormat;
        const char* mFile;
    };
    // The same scene goes through two versions in binary and the newer one again in ASCII. A
    // failed ASSERT ends the whole test, so later forms are then not tried.
    for (const Form& lForm :
         {Form{"EKZ201400", kBinary, "v7400.ekz"}, Form{"EKZ202000", kBinary, "v7700.ekz"},
          Form{"EKZ202000", kASCII, "ascii.ekz"}})
    {
        SCOPED_TRACE(lForm.mFile);
        EkzScene* lRead = RoundTrip(lForm.mVersion, lForm.mFormat, lForm.mFile);
        ASSERT_NE(lRead, nullptr);

        for (const char* lName : {"Parent", "Child", "Sibling"})
        {
            SCOPED_TRACE(lName);
            EkzNode* lOriginal = Find<EkzNode>(mScene, lName);
            EkzNode* lCopy = Find<EkzNode>(lRead, lName);
            ASSERT_NE(lCopy, nullptr);
            EXPECT_EQ(lCopy->GetRuntimeClassId(), lOriginal->GetRuntimeClassId());
            ASSERT_NE(lCopy->GetParent(), nullptr);
            // Parents live in different scenes, so they are compared by name; pointers could not
            // match.
            EXPECT_STREQ(lCopy->GetParent()->GetName(), lOriginal->GetParent()->GetName());
            ASSERT_NE(lCopy->GetNodeAttributeByIndex(0), nullptr);
            EXPECT_EQ(lCopy->GetNodeAttributeByIndex(0)->GetRuntimeClassId(), EkzNull::ClassId);
            ExpectSameProperties(*lOriginal, *lCopy, kLetterFlags);
        }
        EkzNode* lParent = Find<EkzNode>(lRead, "Parent");
        // A pointer check here, since the parent must be the root of the scene that was read and
        // not merely a node of the same name.
        EXPECT_EQ(lParent->GetParent(), lRead->GetRootNode());
        EXPECT_EQ(lParent->GetChildCount(), 2);
        EkzProperty lSwitch = lParent->RootProperty.Find("Switch");
        // Asserted before the value at index 1 is fetched, which needs two entries.
        ASSERT_EQ(lSwitch.GetEnumCount(), 2);
        EXPECT_STREQ(lSwitch.GetEnumValue(1), "On");

        EkzAnimStack* lStack = Find<EkzAnimStack>(lRead, "Walk");
        ASSERT_NE(lStack, nullptr);
        ASSERT_EQ(lStack->GetMemberCount<EkzAnimLayer>(), 1);
        EXPECT_STREQ(lStack->GetMember<EkzAnimLayer>()->GetName(), "Layer");
        EkzNode* lChild = Find<EkzNode>(lRead, "Child");
        // The filter counts only curve nodes among the property's sources, and the single one
        // comes from the GetCurveNode call in BuildScene.
        EXPECT_EQ(
            lChild->LclTranslation.GetSrcObjectCount(EkzCriteria::ObjectType(EkzAnimCurveNode::ClassId)), 1);
        EXPECT_NE(lRead->GetTakeInfo("Walk"), nullptr);
        // The header's scene information becomes the document's.
        ASSERT_NE(lRead->GetDocumentInfo(), nullptr);
        EXPECT_STREQ(lRead->GetDocumentInfo()->mTitle.Buffer(), "Round trip");
        EXPECT_STREQ(lRead->GetDocumentInfo()->mAuthor.Buffer(), "Tests");
        lRead->Destroy();
    }
}
