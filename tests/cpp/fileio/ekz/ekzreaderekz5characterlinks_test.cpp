// The version-5 reader's character links of the old layout: nodes named by "MODEL" in the body
// slots, the game-mode parent group, and the control set's links and effectors.
#include "ekzsdk/fileio/ekz/ekzreaderekz5.h"

#include "ekzsdk/scene/constraint/ekzcharacter.h"
#include "ekzsdk/scene/constraint/ekzcontrolset.h"

#include "fileio/ekz/handlegacy.h"
#include "fileio/ekz/reader5fixture.h"

#include <gtest/gtest.h>

using namespace handlegacy;

namespace
{
// Adds a slot lookup to the shared fixture for checking which node a body slot was linked to.
class EkzReaderEkz5CharacterLinksTest : public EkzReader5Fixture
{
protected:
    // Looks at the first character, so the test asserts the character count before calling it. A
    // slot without a link and a link without a node both give null.
    EkzNode* SlotNode(EkzCharacter::ENodeId pSlot)
    {
        EkzCharacterLink lLink;
        return mScene->GetCharacter(0)->GetCharacterLink(pSlot, &lLink) ? lLink.mNode : nullptr;
    }
};

// A "LINK" entry of a group in the positional form, naming its node.
void PositionalLink(EkzIO& pIO, const char* pModel, const char* pName = nullptr)
{
    // The entry carries a value ahead of its block and says nothing about its slot, which follows
    // from its place in the group. "NAME" is left out when pName is null.
    Field(
        pIO, "LINK", [](EkzIO& pOut) { pOut.FieldWriteS(""); },
        [&](EkzIO& pOut)
        {
            pOut.FieldWriteS("MODEL", pModel);
            if (pName)
                pOut.FieldWriteS("NAME", pName);
        });
}

// Unlike a positional link, this one says which effector it belongs to through "NAME", so its
// place in the block does not matter.
void EffectorLink(EkzIO& pIO, const char* pName, const char* pModel)
{
    Block(pIO, "LINK",
          [&](EkzIO& pOut)
          {
              pOut.FieldWriteS("NAME", pName);
              pOut.FieldWriteS("MODEL", pModel);
              pOut.FieldWriteI("TACTIVE", 1);
          });
}
} // namespace

TEST_F(EkzReaderEkz5CharacterLinksTest, ModelFieldsGiveTheSlotsAndTheControlSetTheirNodes)
{
    // The names are asked of EkzControlSet instead of being spelled out, so the file holds the
    // same names the SDK uses.
    const char* const lHips = EkzControlSet::GetEffectorNodeName(EkzEffector::eHips);
    const char* const lHead = EkzControlSet::GetEffectorNodeName(EkzEffector::eHead);
    ASSERT_NE(lHips, nullptr);
    ASSERT_TRUE(Read(
        "links.ekz",
        [&](EkzIO& pIO)
        {
            // The two nodes the links can find. "Model::ghost" further down matches neither of
            // them.
            OldModel(pIO, "Model::A");
            OldModel(pIO, "Model::B");
            Block(pIO, "CHARACTER",
                  [&](EkzIO& pIn)
                  {
                      Block(pIn, "REFERENCE", [](EkzIO& pLink) { pLink.FieldWriteS("MODEL", "Model::A"); });
                      // The node does not exist, so the slot must stay without one, and the rest
                      // of the character is still read.
                      Block(pIn, "LEFT_FLOOR",
                            [](EkzIO& pLink) { pLink.FieldWriteS("MODEL", "Model::ghost"); });
                      // The name is given without the "Model::" prefix and must find node B all
                      // the same.
                      Block(pIn, "GAMEMODEPARENT", [](EkzIO& pGroup) { PositionalLink(pGroup, "B"); });
                      Block(pIn, "CONTROLSET",
                            [&](EkzIO& pSet)
                            {
                                pSet.FieldWriteI("TYPE", 1);
                                Block(pSet, "REFERENCE",
                                      [](EkzIO& pLink) { pLink.FieldWriteS("MODEL", "Model::B"); });
                                Block(pSet, "BASE",
                                      [](EkzIO& pGroup)
                                      {
                                          PositionalLink(pGroup, "Model::A");
                                          // Neither a known node nor a template name.
                                          PositionalLink(pGroup, "Model::ghost");
                                          // With a "NAME" present the link is kept although its
                                          // node is missing: the node is null and the name becomes
                                          // the template name.
                                          PositionalLink(pGroup, "Model::ghost", "kept");
                                      });
                                Block(pSet, "EFFECTOR",
                                      [&](EkzIO& pEffectors)
                                      {
                                          // An effector name that is not known is passed over, and
                                          // the entries after it are still read.
                                          EffectorLink(pEffectors, "Unknown", "Model::A");
                                          EffectorLink(pEffectors, lHips, "Model::B");
                                          // A known effector whose node is missing is not set at
                                          // all.
                                          EffectorLink(pEffectors, lHead, "Model::ghost");
                                      });
                                // Uses the same effector name as the main block but fills the
                                // first auxiliary set, so hips keeps B as its main node and gets A
                                // as the auxiliary one.
                                Block(pSet, "EFFECTOR_AUX1",
                                      [&](EkzIO& pEffectors) { EffectorLink(pEffectors, lHips, "A"); });
                            });
                  });
        }));
    ASSERT_EQ(mScene->GetCharacterCount(), 1);
    EXPECT_EQ(SlotNode(EkzCharacter::eReference), Node("A"));
    EXPECT_EQ(SlotNode(EkzCharacter::eLeftFloor), nullptr);
    EXPECT_EQ(SlotNode(EkzCharacter::GetCharacterGroupElementByIndex(EkzCharacter::eGroupGameModeParent, 0)),
              Node("B"));

    const EkzControlSet& lSet = mScene->GetCharacter(0)->GetControlSet();
    EkzControlSetLink lLink;
    ASSERT_TRUE(lSet.GetControlSetLink(EkzCharacter::eReference, &lLink));
    EXPECT_EQ(lLink.mNode, Node("B"));
    // A dropped entry still uses up its place. The three links map to indices 0, 1 and 2: the
    // first gives A, the second gives no link, and "kept" stays at index 2 instead of moving up to
    // 1.
    const EkzCharacter::ENodeId lBase[3] = {
        EkzCharacter::GetCharacterGroupElementByIndex(EkzCharacter::eGroupBase, 0),
        EkzCharacter::GetCharacterGroupElementByIndex(EkzCharacter::eGroupBase, 1),
        EkzCharacter::GetCharacterGroupElementByIndex(EkzCharacter::eGroupBase, 2)};
    ASSERT_TRUE(lSet.GetControlSetLink(lBase[0], &lLink));
    EXPECT_EQ(lLink.mNode, Node("A"));
    EXPECT_FALSE(lSet.GetControlSetLink(lBase[1]));
    ASSERT_TRUE(lSet.GetControlSetLink(lBase[2], &lLink));
    EXPECT_EQ(lLink.mNode, nullptr);
    EXPECT_STREQ(lLink.mTemplateName.Buffer(), "kept");

    EkzEffector lEffector;
    ASSERT_TRUE(lSet.GetEffector(EkzEffector::eHips, &lEffector));
    EXPECT_EQ(lEffector.mNode, Node("B"));
    EXPECT_TRUE(lEffector.mTActive);
    EXPECT_FALSE(lSet.GetEffector(EkzEffector::eHead));
    EkzNode* lAux = nullptr;
    ASSERT_TRUE(lSet.GetEffectorAux(EkzEffector::eHips, &lAux, EkzEffector::eAux1Set));
    EXPECT_EQ(lAux, Node("A"));
}
