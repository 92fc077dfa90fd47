/*
 * Checks the concrete constraint kinds: type code, names and order of their properties, default
 * values, and how objects are connected to them. One table-driven test creates each kind from its
 * class id and walks its properties, while the others use the typed classes directly. Objects are
 * connected in two ways, either as a single reference that a new call replaces or as a source list
 * whose weights and offsets live in properties named after the source. The manager made for each
 * test is the only thing torn down, and constraints and nodes are all created in it.
 */
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/scene/constraint/ekzconstraintaim.h"
#include "ekzsdk/scene/constraint/ekzconstraintcustom.h"
#include "ekzsdk/scene/constraint/ekzconstraintparent.h"
#include "ekzsdk/scene/constraint/ekzconstraintposition.h"
#include "ekzsdk/scene/constraint/ekzconstraintrotation.h"
#include "ekzsdk/scene/constraint/ekzconstraintscale.h"
#include "ekzsdk/scene/constraint/ekzconstraintsinglechainik.h"
#include "ekzsdk/scene/geometry/ekznode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class ConstraintKindsTest : public ::testing::Test
{
protected:
    void SetUp() override { mManager = EkzManager::Create(); }
    void TearDown() override { mManager->Destroy(); }

    // Creates a constraint from its class id alone, so one loop can handle the different kinds.
    // The static_cast is unchecked: pass only ids of classes derived from EkzConstraint. A null
    // result passes through, so the caller has to test for it.
    EkzConstraint* Make(const EkzClassId& pClassId)
    {
        return static_cast<EkzConstraint*>(mManager->CreateNewObjectFromClassId(pClassId, "c"));
    }
    EkzNode* Node(const char* pName) { return EkzNode::Create(mManager, pName); }

    EkzManager* mManager = nullptr;
};

// Starts from -1 in each component so that an expected zero vector, such as the default Scaling,
// must really have been read.
EkzDouble3 Double3Of(const EkzObject& pObject, const char* pName)
{
    EkzDouble3 lValue(-1.0, -1.0, -1.0);
    pObject.RootProperty.Find(pName).Get(&lValue, eEkzDouble3);
    return lValue;
}

// Starts from false, so a true result can only come from the property. A false result does not
// show that the property exists; the test of property names covers that.
bool BoolOf(const EkzObject& pObject, const char* pName)
{
    bool lValue = false;
    pObject.RootProperty.Find(pName).Get(&lValue, eEkzBool);
    return lValue;
}

// Describes one kind as the table test expects it. The id is held by address and dereferenced
// without a check, so it must not be null.
struct KindRow
{
    const EkzClassId* mClassId;
    EkzConstraint::EType mType;
    // Properties in creation order after the base's, with the default of each switch.
    std::vector<std::string> mProperties;
};

TEST_F(ConstraintKindsTest, KindsHaveTheirCodesAndPropertiesInOrder)
{
    // Order and spelling both count, including spaces and case: the parent kind says "Constrained
    // object (Child)" where others say "Constrained Object". The custom kind adds nothing, so its
    // list is empty and only the base's three names are compared.
    const KindRow lRows[] = {
        {&EkzConstraintPosition::ClassId, EkzConstraint::ePosition,
         {"Constrained Object", "Source", "AffectX", "AffectY", "AffectZ", "Translation"}},
        {&EkzConstraintRotation::ClassId, EkzConstraint::eRotation,
         {"Constrained Object", "Source", "AffectX", "AffectY", "AffectZ", "Rotation"}},
        {&EkzConstraintScale::ClassId, EkzConstraint::eScale,
         {"Constrained Object", "Source", "AffectX", "AffectY", "AffectZ", "Scaling"}},
        {&EkzConstraintAim::ClassId, EkzConstraint::eAim,
         {"Constrained Object", "Aim At Object", "World Up Object", "WorldUpType", "RotationOffset",
          "WorldUpVector", "UpVector", "AimVector", "AffectX", "AffectY", "AffectZ"}},
        {&EkzConstraintParent::ClassId, EkzConstraint::eParent,
         {"Constrained object (Child)", "Source (Parent)", "AffectTranslationX", "AffectTranslationY",
          "AffectTranslationZ", "AffectRotationX", "AffectRotationY", "AffectRotationZ", "AffectScalingX",
          "AffectScalingY", "AffectScalingZ"}},
        {&EkzConstraintSingleChainIK::ClassId, EkzConstraint::eSingleChainIK,
         {"First Joint", "End Joint", "Effector", "Pole Vector Object", "SolverType", "PoleVectorType",
          "EvaluateTSAnim", "PoleVector", "Twist"}},
        {&EkzConstraintCustom::ClassId, EkzConstraint::eCustom, {}},
    };
    for (const KindRow& lRow : lRows)
    {
        // The object is used through the base pointer from here on, so the type and the empty
        // answers below come from the kind's own overrides or from the base.
        EkzConstraint* lConstraint = Make(*lRow.mClassId);
        ASSERT_NE(lConstraint, nullptr);
        EXPECT_EQ(lConstraint->GetConstraintType(), lRow.mType);
        EXPECT_EQ(lConstraint->GetConstrainedObject(), nullptr);
        EXPECT_EQ(lConstraint->GetConstraintSourceCount(), 0);
        EXPECT_EQ(lConstraint->GetConstraintSource(0), nullptr);
        std::vector<std::string> lNames;
        for (EkzProperty lProperty = lConstraint->RootProperty.GetFirstDescendent(); lProperty.IsValid();
             lProperty = lConstraint->RootProperty.GetNextDescendent(lProperty))
            lNames.push_back(lProperty.GetName().Buffer());
        // The base's three properties are created before those of the kind, so they lead the
        // expected list. For the position constraint that makes 3 + 6 = 9 names.
        std::vector<std::string> lExpected = {"Active", "Lock", "Weight"};
        lExpected.insert(lExpected.end(), lRow.mProperties.begin(), lRow.mProperties.end());
        // Guards the subtraction below: with fewer names than expected, the start of the tail
        // would lie before the beginning of the vector.
        ASSERT_GE(lNames.size(), lExpected.size()) << lRow.mType;
        // The object's own properties come first.
        const std::vector<std::string> lTail(lNames.end() - lExpected.size(), lNames.end());
        // Only the tail is compared, so for a position constraint the last nine names must match
        // and whatever comes before them is ignored.
        EXPECT_EQ(lTail, lExpected) << lRow.mType;
        // Covers the kind's own properties; the base's three are not in this list.
        for (const std::string& lName : lRow.mProperties)
            EXPECT_TRUE(lConstraint->RootProperty.Find(lName.c_str()).GetFlag(EkzPropertyFlags::eStatic)) << lName;
    }
}

TEST_F(ConstraintKindsTest, DefaultValues)
{
    EkzConstraintScale* lScale = EkzConstraintScale::Create(mManager, "s");
    // The default is zero in each component, not the one that a neutral scale would have.
    EXPECT_EQ(Double3Of(*lScale, "Scaling"), EkzDouble3(0.0, 0.0, 0.0));
    EkzConstraintPosition* lPosition = EkzConstraintPosition::Create(mManager, "p");
    EXPECT_TRUE(lPosition->Translation.GetFlag(EkzPropertyFlags::eAnimatable));
    EXPECT_TRUE(BoolOf(*lPosition, "AffectX") && BoolOf(*lPosition, "AffectY") && BoolOf(*lPosition, "AffectZ"));

    EkzConstraintAim* lAim = EkzConstraintAim::Create(mManager, "a");
    // With no world up type chosen, the vectors below still have defaults: aim along X, up along
    // Y.
    EXPECT_EQ(lAim->WorldUpType.Get(), EkzConstraintAim::eAimAtNone);
    EXPECT_EQ(Double3Of(*lAim, "AimVector"), EkzDouble3(1.0, 0.0, 0.0));
    EXPECT_EQ(Double3Of(*lAim, "UpVector"), EkzDouble3(0.0, 1.0, 0.0));
    EXPECT_EQ(Double3Of(*lAim, "WorldUpVector"), EkzDouble3(0.0, 1.0, 0.0));
    EXPECT_EQ(Double3Of(*lAim, "RotationOffset"), EkzDouble3(0.0, 0.0, 0.0));

    EkzConstraintParent* lParent = EkzConstraintParent::Create(mManager, "pc");
    // Translation and rotation are on by default and scaling is off, so a new parent constraint
    // leaves scale alone until a switch is set.
    for (const char* lName : {"AffectTranslationX", "AffectTranslationY", "AffectTranslationZ",
                              "AffectRotationX", "AffectRotationY", "AffectRotationZ"})
        EXPECT_TRUE(BoolOf(*lParent, lName)) << lName;
    for (const char* lName : {"AffectScalingX", "AffectScalingY", "AffectScalingZ"})
        EXPECT_FALSE(BoolOf(*lParent, lName)) << lName;

    EkzConstraintSingleChainIK* lIK = EkzConstraintSingleChainIK::Create(mManager, "ik");
    EXPECT_EQ(Double3Of(*lIK, "PoleVector"), EkzDouble3(0.0, 1.0, 0.0));
    EXPECT_EQ(lIK->Twist.Get(), 0.0);
    // The enum properties are read through their typed members, so they compare directly with the
    // enumerators.
    EXPECT_EQ(lIK->SolverType.Get(), EkzConstraintSingleChainIK::eRotatePlane);
    EXPECT_EQ(lIK->PoleVectorType.Get(), EkzConstraintSingleChainIK::eVector);
    EXPECT_EQ(lIK->EvaluateTSAnim.Get(), EkzConstraintSingleChainIK::eNeverTS);
}

TEST_F(ConstraintKindsTest, ParentSourcesGetWeightAndOffsetsByName)
{
    EkzConstraintParent* lParent = EkzConstraintParent::Create(mManager, "pc");
    EkzNode* lA = Node("A");
    // Connects the node and also creates its weight and offset properties, named from the node:
    // "A.Weight", "A.Offset T" and "A.Offset R".
    lParent->AddConstraintSource(lA, 50.0);
    ASSERT_EQ(lParent->GetConstraintSourceCount(), 1);
    EXPECT_EQ(lParent->GetConstraintSource(0), lA);
    EXPECT_EQ(lParent->GetSourceWeight(lA), 50.0);
    EXPECT_EQ(lParent->RootProperty.Find("A.Offset T").GetPropertyDataType(), EkzTranslationDT);
    // The rotation offset has the translation data type as well, so the type cannot be used to
    // tell the two offsets apart.
    EXPECT_EQ(lParent->RootProperty.Find("A.Offset R").GetPropertyDataType(), EkzTranslationDT);
    EXPECT_TRUE(lParent->RootProperty.Find("A.Offset R").GetFlag(EkzPropertyFlags::eAnimatable));
    EXPECT_EQ(lParent->GetTranslationOffset(lA), EkzVector4(0.0, 0.0, 0.0, 1.0));

    // The property stores three components. The fourth, 7 here, is dropped, and the getters always
    // put 1 in its place.
    lParent->SetTranslationOffset(lA, EkzVector4(1.0, 2.0, 3.0, 7.0));
    lParent->SetRotationOffset(lA, EkzVector4(4.0, 5.0, 6.0, 7.0));
    EXPECT_EQ(lParent->GetTranslationOffset(lA), EkzVector4(1.0, 2.0, 3.0, 1.0));
    EXPECT_EQ(lParent->GetRotationOffset(lA), EkzVector4(4.0, 5.0, 6.0, 1.0));
    // Adding again makes both offsets zero.
    lParent->AddConstraintSource(lA, 60.0);
    // The repeated call replaces the weight of 50 with 60, but it also discards offsets set
    // earlier, so set offsets after adding the source.
    EXPECT_EQ(lParent->GetSourceWeight(lA), 60.0);
    EXPECT_EQ(lParent->GetRotationOffset(lA), EkzVector4(0.0, 0.0, 0.0, 1.0));

    EkzNode* lNever = Node("Never");
    // Setting an offset does not create the property. For a node that was never added the value is
    // lost, and the getter answers with the zero offset, as it does for null.
    lParent->SetTranslationOffset(lNever, EkzVector4(1.0, 1.0, 1.0, 1.0));
    EXPECT_FALSE(lParent->GetTranslationOffsetProperty(lNever).IsValid());
    EXPECT_EQ(lParent->GetTranslationOffset(lNever), EkzVector4(0.0, 0.0, 0.0, 1.0));
    EXPECT_EQ(lParent->GetTranslationOffset(nullptr), EkzVector4(0.0, 0.0, 0.0, 1.0));
    lParent->AddConstraintSource(nullptr, 1.0);
    // Still one after the second add of A and the null add, so neither made another connection.
    EXPECT_EQ(lParent->GetConstraintSourceCount(), 1);
}

TEST_F(ConstraintKindsTest, SingleReferencesAreReplacedAndCleared)
{
    EkzNode* lFirst = Node("First");
    EkzNode* lSecond = Node("Second");
    EkzConstraintPosition* lPosition = EkzConstraintPosition::Create(mManager, "p");
    lPosition->SetConstrainedObject(lFirst);
    // Replaces the first object instead of joining it, which the count of one confirms.
    lPosition->SetConstrainedObject(lSecond);
    EXPECT_EQ(lPosition->GetConstrainedObject(), lSecond);
    EXPECT_EQ(lPosition->ConstrainedObject.GetSrcObjectCount(), 1);
    // Null disconnects the current object and puts nothing in its place.
    lPosition->SetConstrainedObject(nullptr);
    EXPECT_EQ(lPosition->GetConstrainedObject(), nullptr);

    // Removing an object that was never a source still returns true, so the result does not tell
    // whether anything was disconnected. Only null gives false.
    EXPECT_TRUE(lPosition->RemoveConstraintSource(lFirst));
    EXPECT_FALSE(lPosition->RemoveConstraintSource(nullptr));
    lPosition->AddConstraintSource(lFirst);
    // Without a weight argument the source gets 100.
    EXPECT_EQ(lPosition->GetSourceWeight(lFirst), 100.0);
    EXPECT_TRUE(lPosition->RemoveConstraintSource(lFirst));
    EXPECT_EQ(lPosition->GetConstraintSourceCount(), 0);
    // Removal breaks the connection but leaves the weight property behind.
    EXPECT_TRUE(lPosition->RootProperty.Find("First.Weight").IsValid());

    EkzConstraintAim* lAim = EkzConstraintAim::Create(mManager, "a");
    lAim->SetWorldUpObject(lFirst);
    lAim->SetWorldUpObject(lSecond);
    // The world up object is a single reference, so the second call replaces the first.
    EXPECT_EQ(lAim->GetWorldUpObject(), lSecond);
    lAim->AddConstraintSource(lFirst, 20.0);
    EXPECT_EQ(lAim->GetConstraintSource(0), lFirst);
    // The up object is kept apart from the sources: lSecond is connected as up object, yet only
    // lFirst is counted here.
    EXPECT_EQ(lAim->AimAtObjects.GetSrcObjectCount(), 1);

    EkzConstraintSingleChainIK* lIK = EkzConstraintSingleChainIK::Create(mManager, "ik");
    lIK->SetEndJointObject(lFirst);
    lIK->SetEndJointObject(lSecond);
    EXPECT_EQ(lIK->GetEndJointObject(), lSecond);
    // End joint, first joint and effector are separate references, and clearing this one comes
    // before the other two are set.
    lIK->SetEndJointObject(nullptr);
    EXPECT_EQ(lIK->GetEndJointObject(), nullptr);
    lIK->SetFirstJointObject(lFirst);
    lIK->SetEffectorObject(lSecond);
    EXPECT_EQ(lIK->GetFirstJointObject(), lFirst);
    EXPECT_EQ(lIK->GetEffectorObject(), lSecond);
    // Null is ignored, so the count stays at zero and no empty entry appears.
    lIK->AddPoleVectorObject(nullptr);
    EXPECT_EQ(lIK->GetConstraintPoleVectorCount(), 0);
    lIK->AddPoleVectorObject(lFirst);
    EXPECT_EQ(lIK->GetConstraintPoleVectorCount(), 1);
    EXPECT_EQ(lIK->GetPoleVectorObject(0), lFirst);
    // One past the last index gives null, so callers can probe an index without checking the count
    // first.
    EXPECT_EQ(lIK->GetPoleVectorObject(1), nullptr);
    // No weight was passed when the pole object was added, so 100 is reported, as for ordinary
    // sources.
    EXPECT_EQ(lIK->GetPoleVectorObjectWeight(lFirst), 100.0);
    // Joints and pole objects are no constrained object or sources.
    EXPECT_EQ(lIK->GetConstrainedObject(), nullptr);
    EXPECT_EQ(lIK->GetConstraintSourceCount(), 0);

    // The cast picks the overload taking a container object, which refuses null just as the base
    // class does.
    EXPECT_EQ(EkzConstraintPosition::Create(static_cast<EkzObject*>(nullptr), "x"), nullptr);
}
} // namespace
