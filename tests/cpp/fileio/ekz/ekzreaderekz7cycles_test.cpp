// Node hierarchies that a damaged file closes into a loop: the read must end either way.
#include "fileio/ekz/scenefile.h"
#include "fileio/ekz/textedit.h"

#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekzskeleton.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>

namespace
{
class EkzReaderEkz7CyclesTest : public scenefile::SceneTest
{
protected:
    // The id the ASCII file gives the node named pName.
    static std::string IdOf(const std::string& pText, const std::string& pName)
    {
        std::smatch lMatch;
        const std::regex lModel("Model: (-?[0-9]+), \"Model::" + pName + "\"");
        EXPECT_TRUE(std::regex_search(pText, lMatch, lModel)) << pName;
        return lMatch.size() > 1 ? lMatch[1].str() : "0";
    }
};

TEST_F(EkzReaderEkz7CyclesTest, ANodeThatAFileAlsoPutsUnderItsOwnChildFailsTheStrictReadAndEndsTheRelaxedOne)
{
    // Limb skeletons under a null: the inherit-type repair walks them after the read.
    EkzNode* lA = AddNode("A", EkzSkeleton::Create(mScene, "boneA"));
    EkzNode* lB = EkzNode::Create(mScene, "B");
    lB->SetNodeAttribute(EkzSkeleton::Create(mScene, "boneB"));
    lA->AddChild(lB);
    const std::string lPath = mFolder.File("cycle.ekz");
    ASSERT_TRUE(scenefile::Export(mManager, mScene, lPath, scenefile::kASCII));

    // A stays under the root and becomes a child of B as well: only its second parent closes
    // the loop.
    const std::string lText = textedit::ReadText(lPath);
    const std::string lLoop = "\tC: \"OO\"," + IdOf(lText, "A") + "," + IdOf(lText, "B") + "\n";
    {
        std::ofstream lOut(lPath, std::ios::binary);
        lOut << textedit::Edit(lText, {{"Connections:  {\n", "Connections:  {\n" + lLoop}});
    }

    EkzStatus lStatus;
    EkzImporter* lImporter = EkzImporter::Create(mManager, "strict");
    EkzScene* lStrict = EkzScene::Create(mManager, "strict");
    ASSERT_TRUE(lImporter->Initialize(lPath.c_str()));
    EXPECT_FALSE(lImporter->Import(lStrict));
    EXPECT_EQ(lImporter->GetStatus().GetCode(), EkzStatus::eSceneCheckFail);
    EXPECT_STREQ(lImporter->GetStatus().GetErrorString(), "Cycle(s) detected in the scene graph");
    lImporter->Destroy();

    EkzScene* lRelaxed = scenefile::Import(mManager, lPath, scenefile::Switch("RelaxedEkzCheck", true), &lStatus);
    ASSERT_NE(lRelaxed, nullptr);
    EkzNode* lReadA = scenefile::Find<EkzNode>(lRelaxed, "A");
    EkzNode* lReadB = scenefile::Find<EkzNode>(lRelaxed, "B");
    ASSERT_NE(lReadA, nullptr);
    ASSERT_NE(lReadB, nullptr);
    EXPECT_EQ(lReadB->GetParent(), lReadA);
    EXPECT_TRUE(lReadB->RootProperty.IsConnectedSrcObject(lReadA));
}
} // namespace
