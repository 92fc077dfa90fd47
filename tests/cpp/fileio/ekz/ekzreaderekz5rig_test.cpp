// The version-5 reader's characters of the old layout and its poses: names of unnamed
// characters, inputs, control-set plugs, solver parameters, bind and rest poses and the nested
// scenes of character poses.
#include "ekzsdk/fileio/ekz/ekzreaderekz5.h"

#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/fileio/ekzimporter.h"
#include "ekzsdk/fileio/ekziosettings.h"
#include "ekzsdk/scene/constraint/ekzcharacter.h"
#include "ekzsdk/scene/constraint/ekzcharacterpose.h"
#include "ekzsdk/scene/constraint/ekzconstraintparent.h"
#include "ekzsdk/scene/constraint/ekzcontrolset.h"
#include "ekzsdk/scene/constraint/ekzcontrolsetplug.h"
#include "ekzsdk/scene/ekzpose.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekzcluster.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekzskin.h"

#include "fileio/ekz/handlegacy.h"
#include "fileio/ekz/reader5fixture.h"

#include <gtest/gtest.h>

#include <string>

using namespace handlegacy;

namespace
{
// The text ends in a bar so that an option's own name can be put straight after it, as the nested
// pose test does with "Animation".
const char* const kPrefix = "Import|AdvOptGrp|FileFormat|Ekz|";

// The solver name of the first parameter whose character property is of the type given.
std::string SolverNameOfType(EkzCharacter& pCharacter, EEkzType pType)
{
    // Walks the property table in index order and stops at the first match, so the result depends
    // on the order of that table. The type is not among the values the table hands out, so it is
    // looked up on the character's own property, which is why a live character is needed.
    for (int i = 0; i < EkzCharacter::GetPropertyInfoCount(); ++i)
    {
        // The outputs are declared inside the loop, so an entry that sets no name or solver name
        // leaves a null here and not the pointer of the entry before it.
        const char* lName = nullptr;
        const char* lMode = nullptr;
        const char* lSolver = nullptr;
        const char* lSolverMode = nullptr;
        EkzCharacter::EPropertyUnit lUnit{};
        int lIndex = 0;
        pCharacter.GetPropertyInfo(lName, lMode, lUnit, lIndex, lSolver, lSolverMode, i);
        // An entry without a name gives a default property, which the validity test below drops
        // before its data type is asked for.
        const EkzProperty lProperty = lName ? pCharacter.RootProperty.Find(lName) : EkzProperty();
        if (lSolver && lProperty.IsValid() && lProperty.GetPropertyDataType().GetType() == pType)
            return lSolver;
    }
    // An empty string means that no parameter of that type exists. Callers have to test for it
    // before they write the name into a file.
    return std::string();
}

// The character property that holds the solver parameter.
EkzProperty PropertyOf(EkzCharacter& pCharacter, const std::string& pSolverName)
{
    // The lookup runs the other way from SolverNameOfType: the solver's name goes in, the
    // character property's name comes out.
    const char* lName = nullptr;
    const char* lMode = nullptr;
    EkzCharacter::EPropertyUnit lUnit{};
    int lIndex = 0;
    pCharacter.GetEkzCharacterPropertyFromVQSProperty(lName, lMode, lUnit, lIndex, pSolverName.c_str());
    // A solver name without a character property gives a default property, so the caller learns of
    // it when reading the value fails.
    return lName ? pCharacter.RootProperty.Find(lName) : EkzProperty();
}

// Writes one parameter whose value varies but whose limits are fixed at -1 and 5. The solver
// parameter test expects those same two numbers, so change them in both places.
void Param(EkzIO& pIO, const std::string& pName, double pValue)
{
    Block(pIO, "PARAM",
          [&](EkzIO& pIn)
          {
              pIn.FieldWriteS("NAME", pName.c_str());
              pIn.FieldWriteD("VALUE", pValue);
              pIn.FieldWriteD("MIN", -1.0);
              pIn.FieldWriteD("MAX", 5.0);
          });
}

// Adds nothing to the base fixture, which supplies the scene, the settings and the read call; it
// only gives these tests a suite name of their own.
class EkzReaderEkz5RigTest : public EkzReader5Fixture
{
};
} // namespace

// Writes four characters that differ in name, input type and index, then checks names, plug and
// inputs by position. The characters must stay in this order, as both the index fields and the
// expected names count on it.
TEST_F(EkzReaderEkz5RigTest, OldLayoutCharactersAreNamedGivenInputsAndPlugs)
{
    ASSERT_TRUE(Read("characters.ekz",
                     [](EkzIO& pIO)
                     {
                         OldModel(pIO, "Model::A");
                         // Unnamed, with a control set: its plug is its input.
                         Block(pIO, "CHARACTER",
                               [](EkzIO& pIn)
                               {
                                   pIn.FieldWriteI("INPUTOUTPUTTYPE", 2);
                                   // Type 1 of the control set is expected to come back as eFkIk,
                                   // and the set is what makes the reader create a plug.
                                   Block(pIn, "CONTROLSET", [](EkzIO& pSet) { pSet.FieldWriteI("TYPE", 1); });
                               });
                         // Named: the counter of unnamed ones does not move.
                         Block(pIO, "CHARACTER",
                               [](EkzIO& pIn)
                               {
                                   // The part before the double colon is not kept: the character
                                   // is expected to be called plain "Hero".
                                   pIn.FieldWriteS("CONSTRAINT", "Constraint::Hero");
                                   pIn.FieldWriteI("INPUTOUTPUTTYPE", 1);
                                   // Index 0 is the unnamed character above, so Hero's input
                                   // should be that character itself and not its plug.
                                   pIn.FieldWriteI("CHARACTERINDEX", 0);
                               });
                         // An index one past the last character gives no input.
                         Block(pIO, "CHARACTER",
                               [](EkzIO& pIn)
                               {
                                   pIn.FieldWriteI("INPUTOUTPUTTYPE", 1);
                                   // The file holds four characters, numbered 0 to 3, so 4 is the
                                   // smallest index out of range and catches a bound that is off
                                   // by one. Adding a fifth character would make the index valid
                                   // and empty the case of its meaning.
                                   pIn.FieldWriteI("CHARACTERINDEX", 4);
                               });
                         // Input type 0 comes without an index and stands for no input. This block
                         // is also the fourth character that the index above is measured against.
                         Block(pIO, "CHARACTER", [](EkzIO& pIn) { pIn.FieldWriteI("INPUTOUTPUTTYPE", 0); });
                     }));
    // The count is asserted first because the lines below use the characters by index without a
    // null test.
    ASSERT_EQ(mScene->GetCharacterCount(), 4);
    // The first unnamed character takes the bare word, Hero uses up no number, and the next two
    // get 1 and 2. If named characters were counted as well, the third would be Character2.
    const char* const kNames[] = {"Character", "Hero", "Character1", "Character2"};
    for (int i = 0; i < 4; ++i)
        EXPECT_STREQ(mScene->GetCharacter(i)->GetName(), kNames[i]);
    ASSERT_EQ(mScene->GetControlSetPlugCount(), 1);
    EkzControlSetPlug* lPlug = mScene->GetControlSetPlug(0);
    // The plug takes its name from the character it belongs to, with "_Ctrl" added.
    EXPECT_STREQ(lPlug->GetName(), "Character_Ctrl");
    EXPECT_EQ(mScene->GetCharacter(0)->GetControlSet().GetType(), EkzControlSet::eFkIk);
    EXPECT_EQ(mScene->GetCharacter(0)->GetInputObject(), lPlug);
    EXPECT_EQ(mScene->GetCharacter(1)->GetInputObject(), mScene->GetCharacter(0));
    EXPECT_EQ(mScene->GetCharacter(2)->GetInputObject(), nullptr);
    EXPECT_EQ(mScene->GetCharacter(3)->GetInputObject(), nullptr);
}

TEST_F(EkzReaderEkz5RigTest, SolverParametersTakeThePropertyTypeAndTheirLimits)
{
    // This character serves only to look up real solver names before the file is written. After
    // the read the scene holds just the file's one character, so the reference to the probe must
    // not be used past that point.
    const int lProbe = mScene->CreateCharacter("probe");
    EkzCharacter& lProbeCharacter = *mScene->GetCharacter(lProbe);
    const std::string lInt = SolverNameOfType(lProbeCharacter, eEkzInt);
    const std::string lBool = SolverNameOfType(lProbeCharacter, eEkzBool);
    // With an empty name the file would hold a parameter that matches nothing, and the failure
    // would show up later and less clearly.
    ASSERT_FALSE(lInt.empty());
    ASSERT_FALSE(lBool.empty());
    ASSERT_TRUE(Read("filterset.ekz",
                     [&](EkzIO& pIO)
                     {
                         Block(pIO, "CHARACTER",
                               [&](EkzIO& pIn)
                               {
                                   Block(pIn, "FILTERSET",
                                         [&](EkzIO& pSet)
                                         {
                                             // The file stores a double, but the property is an
                                             // integer: 2.7 must arrive as 2. The fraction was
                                             // picked so that rounding, which gives 3, would fail
                                             // the test.
                                             Param(pSet, lInt, 2.7);
                                             Param(pSet, lBool, 0.0);
                                             // No property belongs to this name. The read must
                                             // still succeed and leave the other two parameters as
                                             // they are.
                                             Param(pSet, "NoSuchParameter", 9.0);
                                         });
                               });
                     }));
    ASSERT_EQ(mScene->GetCharacterCount(), 1);
    EkzCharacter& lCharacter = *mScene->GetCharacter(0);
    const EkzProperty lIntProperty = PropertyOf(lCharacter, lInt);
    // Starts at a value that differs from the expected 2, just as the flag below starts at true,
    // so a getter that writes nothing cannot pass.
    int lIntValue = -1;
    ASSERT_TRUE(lIntProperty.Get(&lIntValue, eEkzInt));
    EXPECT_EQ(lIntValue, 2);
    EXPECT_DOUBLE_EQ(lIntProperty.GetMinLimit(), -1.0);
    EXPECT_DOUBLE_EQ(lIntProperty.GetMaxLimit(), 5.0);
    bool lBoolValue = true;
    ASSERT_TRUE(PropertyOf(lCharacter, lBool).Get(&lBoolValue, eEkzBool));
    EXPECT_FALSE(lBoolValue);
}

// Three poses are written and two are expected, as the type field decides whether a pose is made
// and of which kind.
TEST_F(EkzReaderEkz5RigTest, PosesOfTheGenericSectionNameTheirNodesEitherWay)
{
    ASSERT_TRUE(Read("poses.ekz",
                     [](EkzIO& pIO)
                     {
                         OldModel(pIO, "Model::A");
                         OldModel(pIO, "Model::B");
                         Block(pIO, "SceneGenericPersistence",
                               [](EkzIO& pOut)
                               {
                                   // The first lambda writes the value on the field's own line,
                                   // here the pose's name, and the second writes the body beneath
                                   // it.
                                   Field(
                                       pOut, "Pose", [](EkzIO& pName) { pName.FieldWriteS("Pose::Bind"); },
                                       [](EkzIO& pIn)
                                       {
                                           pIn.FieldWriteS("Type", "BindPose");
                                           // This counts the entries written, including the one
                                           // whose node does not exist, so it is one higher than
                                           // the number of nodes the pose ends up with.
                                           pIn.FieldWriteI("NbPoseNodes", 3);
                                           // The three spellings are a name with its class prefix,
                                           // a bare name, and a prefixed name that no model in the
                                           // file has. The first two must find their nodes.
                                           for (const char* lNode : {"Model::A", "B", "Model::Missing"})
                                               Block(pIn, "PoseNode",
                                                     [&](EkzIO& pEntry) { pEntry.FieldWriteS("Node", lNode); });
                                       });
                                   // A pose without node entries is still kept, here as a rest
                                   // pose.
                                   Field(
                                       pOut, "Pose", [](EkzIO& pName) { pName.FieldWriteS("Pose::Rest"); },
                                       [](EkzIO& pIn) { pIn.FieldWriteS("Type", "RestPose"); });
                                   // A type that is neither bind nor rest is expected to give no
                                   // pose at all, without failing the read.
                                   Field(
                                       pOut, "Pose", [](EkzIO& pName) { pName.FieldWriteS("Pose::Odd"); },
                                       [](EkzIO& pIn) { pIn.FieldWriteS("Type", "Other"); });
                               });
                     }));
    ASSERT_EQ(mScene->GetPoseCount(), 2);
    EkzPose* lBind = mScene->GetPose(0);
    EXPECT_STREQ(lBind->GetName(), "Bind");
    EXPECT_TRUE(lBind->IsBindPose());
    // Three entries go in and two nodes come out: the missing one is left out, not kept as an
    // empty slot, and the others keep their order.
    ASSERT_EQ(lBind->GetCount(), 2);
    EXPECT_STREQ(lBind->GetNode(0)->GetName(), "A");
    EXPECT_STREQ(lBind->GetNode(1)->GetName(), "B");
    EXPECT_FALSE(mScene->GetPose(1)->IsBindPose());
}

// Poses are nested two deep, and only the outer one may be read. The test also checks that reading
// the inner scene disturbs neither the import options nor the outer scene.
TEST_F(EkzReaderEkz5RigTest, ACharacterPoseReadsItsNestedSceneButNotTheScenesNestedInIt)
{
    const std::string lOption = std::string(kPrefix) + "Animation";
    // Switched on before the read so that a lost setting can be noticed. The check at the end
    // passes false as the default, so an option that had vanished would fail too.
    mSettings->SetBoolProp(lOption.c_str(), true);
    ASSERT_TRUE(Read("nested.ekz",
                     [](EkzIO& pIO)
                     {
                         OldModel(pIO, "Model::A");
                         Block(pIO, "SceneGenericPersistence",
                               [](EkzIO& pOut)
                               {
                                   Field(
                                       pOut, "Pose", [](EkzIO& pName) { pName.FieldWriteS("Pose::Stance"); },
                                       [](EkzIO& pIn)
                                       {
                                           pIn.FieldWriteS("Type", "CharacterPose");
                                           Block(pIn, "PoseScene",
                                                 [](EkzIO& pScene)
                                                 {
                                                     // This node belongs to the pose's own scene and must
                                                     // be found under that scene's root.
                                                     OldModel(pScene, "Model::Inner");
                                                     // A pose inside the pose's own scene.
                                                     Block(pScene, "SceneGenericPersistence",
                                                           [](EkzIO& pInner)
                                                           {
                                                               Field(
                                                                   pInner, "Pose",
                                                                   [](EkzIO& pName) { pName.FieldWriteS("Deeper"); },
                                                                   [](EkzIO& pDeep)
                                                                   {
                                                                       pDeep.FieldWriteS("Type", "CharacterPose");
                                                                       Block(pDeep, "PoseScene",
                                                                             [](EkzIO& pLast)
                                                                             { OldModel(pLast, "Model::Deepest"); });
                                                                   });
                                                           });
                                                 });
                                       });
                               });
                     }));
    ASSERT_EQ(mScene->GetCharacterPoseCount(), 1);
    EkzCharacterPose* lPose = mScene->GetCharacterPose(0);
    EXPECT_STREQ(lPose->GetName(), "Stance");
    ASSERT_NE(lPose->GetPoseScene(), nullptr);
    EXPECT_NE(lPose->GetPoseScene()->GetRootNode()->FindChild("Inner"), nullptr);
    // The deeper pose sits in the file but must not be made, which ends the nesting after one
    // level.
    EXPECT_EQ(lPose->GetPoseScene()->GetCharacterPoseCount(), 0);
    // The options the nested read switched off are back.
    EXPECT_TRUE(mSettings->GetBoolProp(lOption.c_str(), false));
    // The outer scene must still hold its own model after the nested read.
    EXPECT_NE(mScene->GetRootNode()->FindChild("A"), nullptr);
}

TEST_F(EkzReaderEkz5RigTest, SkinsAndClustersTakeTheirLayerSwitchAndFields)
{
    ASSERT_TRUE(Read("deformers.ekz",
                     [](EkzIO& pIO)
                     {
                         // The skin and the cluster are both objects of class Deformer, so two
                         // class names cover all three objects.
                         Definitions(pIO, {"Model", "Deformer"});
                         Block(pIO, "Objects",
                               [](EkzIO& pOut)
                               {
                                   Object(pOut, "Model", "Model::A", "Mesh");
                                   Object(pOut, "Deformer", "Deformer::Skin", "Skin",
                                          [](EkzIO& pIn) { pIn.FieldWriteI("MultiLayer", 1); });
                                   Object(pOut, "Deformer", "SubDeformer::Cluster", "Cluster",
                                          [](EkzIO& pIn)
                                          {
                                              pIn.FieldWriteI("MultiLayer", 1);
                                              // Begin and end put several values into one field.
                                              // Indexes and weights are two parallel lists:
                                              // control point 1 has weight 0.25 and control point
                                              // 4 has 0.75, so both must keep the same length and
                                              // order.
                                              pIn.FieldWriteBegin("Indexes");
                                              for (int lIndex : {1, 4})
                                                  pIn.FieldWriteI(lIndex);
                                              pIn.FieldWriteEnd();
                                              pIn.FieldWriteBegin("Weights");
                                              for (double lWeight : {0.25, 0.75})
                                                  pIn.FieldWriteD(lWeight);
                                              pIn.FieldWriteEnd();
                                          });
                               });
                         Block(pIO, "Connections",
                               [](EkzIO& pOut)
                               {
                                   Connect(pOut, {"OO", "Model::A", "Model::Scene"});
                                   // The cluster is tied to the skin, but the skin is tied to no
                                   // mesh. The checks therefore find both through the scene's root
                                   // property and not by way of the model.
                                   Connect(pOut, {"OO", "SubDeformer::Cluster", "Deformer::Skin"});
                               });
                     }));
    // The criteria let through only objects of the skin class, which is what the cast relies on.
    // If none is found the cast keeps the null, and the next line catches it.
    EkzSkin* lSkin = static_cast<EkzSkin*>(mScene->RootProperty.GetSrcObject(EkzCriteria::ObjectType(EkzSkin::ClassId)));
    ASSERT_NE(lSkin, nullptr);
    EXPECT_TRUE(lSkin->GetMultiLayer());
    EkzCluster* lCluster =
        static_cast<EkzCluster*>(mScene->RootProperty.GetSrcObject(EkzCriteria::ObjectType(EkzCluster::ClassId)));
    ASSERT_NE(lCluster, nullptr);
    EXPECT_TRUE(lCluster->GetMultiLayer());
    // Both lists are read at position 1 below, so the count has to be known first.
    ASSERT_EQ(lCluster->GetControlPointIndicesCount(), 2);
    EXPECT_EQ(lCluster->GetControlPointIndices()[1], 4);
    EXPECT_DOUBLE_EQ(lCluster->GetControlPointWeights()[1], 0.75);
}

namespace
{
// A later-layout file with a character and a parent constraint.
void CharacterAndConstraint(EkzIO& pIO)
{
    // One class name is enough, as the character and the parent constraint are both Constraint
    // objects and differ only in their subtype.
    Definitions(pIO, {"Constraint"});
    handfile::Block(pIO, "Objects",
                    [](EkzIO& pOut)
                    {
                        Object(pOut, "Constraint", "Constraint::Rig", "Character");
                        Object(pOut, "Constraint", "Constraint::Follow", "Parent-Child");
                    });
}
} // namespace

// The constraint switch leaves constraints out, never characters.
TEST_F(EkzReaderEkz5RigTest, TheConstraintSwitchLeavesOutConstraintsButNotCharacters)
{
    const EkzCriteria lConstraints = EkzCriteria::ObjectType(EkzConstraintParent::ClassId);
    // The pass with the switch on proves that the file's constraint can be read, so the zero of
    // the second pass can be put down to the switch.
    for (bool lOn : {true, false})
    {
        // The settings object is shared by both passes, so the option is set anew before each
        // read.
        mSettings->SetBoolProp("Import|AdvOptGrp|FileFormat|Ekz|Constraint", lOn);
        ASSERT_TRUE(Read(lOn ? "on.ekz" : "off.ekz", CharacterAndConstraint));
        // The count stays at 1 after the second read as well, so characters of the first file must
        // not pile up in the scene. The streamed flag tells which pass failed.
        EXPECT_EQ(mScene->GetCharacterCount(), 1) << lOn;
        EXPECT_EQ(mScene->RootProperty.GetSrcObjectCount(lConstraints), lOn ? 1 : 0) << lOn;
    }
}
