/*
 * Checks the properties that a scene node carries and the node methods built on them. One table
 * gives each property's name, accessor, data type, default and animatable flag in order of
 * creation, and the first tests walk it against freshly made nodes. Later tests take a group of
 * properties at a time and show which setters write a property, which also write other node state,
 * and which of the two a getter reads. The last two tests use a fixture with a manager and a scene
 * of its own, because they look at the evaluator's cached states before and after a property
 * write.
 */
#include "ekzsdk/scene/geometry/ekznode.h"

#include "ekzsdk/core/ekzdatatypes.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzpropertyhandle.h"
#include "ekzsdk/scene/animation/ekzanimevaluator.h"
#include "ekzsdk/scene/ekzscene.h"

#include "core/liveblocks.h"

#include "scene/geometry/nodetesthelpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Adds nothing to the base, which supplies Node(). The separate class gives these tests a suite
// name of their own.
class EkzNodePropertiesTest : public NodeTestBase
{
};

// Selects how ExpectDefault reads a property: the C++ type it reads into, the type tag it passes
// to Get, and how many of the row's three numbers count.
enum EValueKind
{
    kBool,
    kInt,
    kDouble,
    kDouble3,
    kEnum,
    kReference
};

struct PropertyRow
{
    const char* mName;
    // A function that returns the common base reference lets members of different typed property
    // classes share one column. A plain pointer to member could not, since its type names the
    // exact member type.
    EkzProperty& (*mMember)(EkzNode&);
    // Points at the library's own type object, so a row can be compared both by type name and by
    // equality.
    const EkzDataType* mType;
    EValueKind mKind;
    // The expected default. kDouble3 uses all three numbers, kReference none, and the other kinds
    // mX alone: zero or nonzero for kBool, cast to int for kInt and kEnum.
    double mX, mY, mZ;
    bool mAnimatable;
};

// The lambda captures nothing, so it converts to the plain function pointer that PropertyRow
// stores.
#define EKZ_MEMBER(pMember)                                                                                  \
    [](EkzNode& pNode) -> EkzProperty& { return pNode.pMember; }
// The initialisers follow the field order of PropertyRow, so a change to that struct has to be
// repeated here. Values must be constants: an int or bool variable would be a narrowing conversion
// to double inside the braces and would not compile.
#define EKZ_ROW(pName, pMember, pType, pKind, pX, pY, pZ, pAnimatable)                                       \
    {                                                                                                        \
        pName, EKZ_MEMBER(pMember), &pType, pKind, pX, pY, pZ, pAnimatable                                   \
    }
// A bool value lands in mX as 0.0 or 1.0. This shorthand and the two below fix the animatable flag
// to false, so an animatable property needs EKZ_ROW.
#define EKZ_BOOL(pName, pMember, pValue) EKZ_ROW(pName, pMember, EkzBoolDT, kBool, pValue, 0, 0, false)
#define EKZ_DOUBLE(pName, pMember, pValue) EKZ_ROW(pName, pMember, EkzDoubleDT, kDouble, pValue, 0, 0, false)
#define EKZ_DOUBLE3(pName, pMember, pX, pY, pZ)                                                              \
    EKZ_ROW(pName, pMember, EkzDouble3DT, kDouble3, pX, pY, pZ, false)

// The node's properties in their order of creation.
const PropertyRow kProperties[] = {
    EKZ_ROW("QuaternionInterpolate", QuaternionInterpolate, EkzEnumDT, kEnum, 0, 0, 0, false),
    EKZ_DOUBLE3("RotationOffset", RotationOffset, 0, 0, 0),
    EKZ_DOUBLE3("RotationPivot", RotationPivot, 0, 0, 0),
    EKZ_DOUBLE3("ScalingOffset", ScalingOffset, 0, 0, 0),
    EKZ_DOUBLE3("ScalingPivot", ScalingPivot, 0, 0, 0),
    EKZ_BOOL("TranslationActive", TranslationActive, false),
    EKZ_DOUBLE3("TranslationMin", TranslationMin, 0, 0, 0),
    EKZ_DOUBLE3("TranslationMax", TranslationMax, 0, 0, 0),
    EKZ_BOOL("TranslationMinX", TranslationMinX, false),
    EKZ_BOOL("TranslationMinY", TranslationMinY, false),
    EKZ_BOOL("TranslationMinZ", TranslationMinZ, false),
    EKZ_BOOL("TranslationMaxX", TranslationMaxX, false),
    EKZ_BOOL("TranslationMaxY", TranslationMaxY, false),
    EKZ_BOOL("TranslationMaxZ", TranslationMaxZ, false),
    EKZ_ROW("RotationOrder", RotationOrder, EkzEnumDT, kEnum, 0, 0, 0, false),
    EKZ_BOOL("RotationSpaceForLimitOnly", RotationSpaceForLimitOnly, false),
    EKZ_DOUBLE("RotationStiffnessX", RotationStiffnessX, 0.0),
    EKZ_DOUBLE("RotationStiffnessY", RotationStiffnessY, 0.0),
    EKZ_DOUBLE("RotationStiffnessZ", RotationStiffnessZ, 0.0),
    EKZ_DOUBLE("AxisLen", AxisLen, 10.0),
    EKZ_DOUBLE3("PreRotation", PreRotation, 0, 0, 0),
    EKZ_DOUBLE3("PostRotation", PostRotation, 0, 0, 0),
    EKZ_BOOL("RotationActive", RotationActive, false),
    EKZ_DOUBLE3("RotationMin", RotationMin, 0, 0, 0),
    EKZ_DOUBLE3("RotationMax", RotationMax, 0, 0, 0),
    EKZ_BOOL("RotationMinX", RotationMinX, false),
    EKZ_BOOL("RotationMinY", RotationMinY, false),
    EKZ_BOOL("RotationMinZ", RotationMinZ, false),
    EKZ_BOOL("RotationMaxX", RotationMaxX, false),
    EKZ_BOOL("RotationMaxY", RotationMaxY, false),
    EKZ_BOOL("RotationMaxZ", RotationMaxZ, false),
    EKZ_ROW("InheritType", InheritType, EkzEnumDT, kEnum, 0, 0, 0, false),
    EKZ_BOOL("ScalingActive", ScalingActive, false),
    EKZ_DOUBLE3("ScalingMin", ScalingMin, 0, 0, 0),
    EKZ_DOUBLE3("ScalingMax", ScalingMax, 1, 1, 1),
    EKZ_BOOL("ScalingMinX", ScalingMinX, false),
    EKZ_BOOL("ScalingMinY", ScalingMinY, false),
    EKZ_BOOL("ScalingMinZ", ScalingMinZ, false),
    EKZ_BOOL("ScalingMaxX", ScalingMaxX, false),
    EKZ_BOOL("ScalingMaxY", ScalingMaxY, false),
    EKZ_BOOL("ScalingMaxZ", ScalingMaxZ, false),
    EKZ_DOUBLE3("GeometricTranslation", GeometricTranslation, 0, 0, 0),
    EKZ_DOUBLE3("GeometricRotation", GeometricRotation, 0, 0, 0),
    EKZ_DOUBLE3("GeometricScaling", GeometricScaling, 1, 1, 1),
    EKZ_DOUBLE("MinDampRangeX", MinDampRangeX, 0.0),
    EKZ_DOUBLE("MinDampRangeY", MinDampRangeY, 0.0),
    EKZ_DOUBLE("MinDampRangeZ", MinDampRangeZ, 0.0),
    EKZ_DOUBLE("MaxDampRangeX", MaxDampRangeX, 0.0),
    EKZ_DOUBLE("MaxDampRangeY", MaxDampRangeY, 0.0),
    EKZ_DOUBLE("MaxDampRangeZ", MaxDampRangeZ, 0.0),
    EKZ_DOUBLE("MinDampStrengthX", MinDampStrengthX, 0.0),
    EKZ_DOUBLE("MinDampStrengthY", MinDampStrengthY, 0.0),
    EKZ_DOUBLE("MinDampStrengthZ", MinDampStrengthZ, 0.0),
    EKZ_DOUBLE("MaxDampStrengthX", MaxDampStrengthX, 0.0),
    EKZ_DOUBLE("MaxDampStrengthY", MaxDampStrengthY, 0.0),
    EKZ_DOUBLE("MaxDampStrengthZ", MaxDampStrengthZ, 0.0),
    EKZ_DOUBLE("PreferedAngleX", PreferedAngleX, 0.0),
    EKZ_DOUBLE("PreferedAngleY", PreferedAngleY, 0.0),
    EKZ_DOUBLE("PreferedAngleZ", PreferedAngleZ, 0.0),
    EKZ_ROW("LookAtProperty", LookAtProperty, EkzReferenceObjectDT, kReference, 0, 0, 0, false),
    EKZ_ROW("UpVectorProperty", UpVectorProperty, EkzReferenceObjectDT, kReference, 0, 0, 0, false),
    EKZ_BOOL("Show", Show, true),
    EKZ_BOOL("NegativePercentShapeSupport", NegativePercentShapeSupport, true),
    EKZ_ROW("DefaultAttributeIndex", DefaultAttributeIndex, EkzIntDT, kInt, -1, 0, 0, false),
    EKZ_BOOL("Freeze", Freeze, false),
    EKZ_BOOL("LODBox", LODBox, false),
    EKZ_ROW("Lcl Translation", LclTranslation, EkzLocalTranslationDT, kDouble3, 0, 0, 0, true),
    EKZ_ROW("Lcl Rotation", LclRotation, EkzLocalRotationDT, kDouble3, 0, 0, 0, true),
    EKZ_ROW("Lcl Scaling", LclScaling, EkzLocalScalingDT, kDouble3, 1, 1, 1, true),
    EKZ_ROW("Visibility", Visibility, EkzVisibilityDT, kDouble, 1.0, 0, 0, true),
    EKZ_ROW("Visibility Inheritance", VisibilityInheritance, EkzVisibilityInheritanceDT, kBool, 1, 0, 0,
            false),
};

#undef EKZ_DOUBLE3
#undef EKZ_DOUBLE
#undef EKZ_BOOL
#undef EKZ_ROW
#undef EKZ_MEMBER

// Taken from the table itself, so adding or dropping a row changes it; the first test compares it
// with a literal.
const int kPropertyCount = static_cast<int>(sizeof(kProperties) / sizeof(kProperties[0]));

// The names of every property of the node, in id order.
std::vector<std::string> PropertyNames(const EkzNode* pNode)
{
    std::vector<std::string> lNames;
    // The root is both the start of the walk and the object asked for each next step. An invalid
    // handle ends the loop, so a root without descendents gives an empty list.
    const EkzPropertyHandle& lRoot = pNode->RootProperty.GetPropertyHandle();
    for (EkzPropertyHandle lHandle = lRoot.GetFirstDescendent(); lHandle.Valid();
         lHandle = lRoot.GetNextDescendent(lHandle))
        lNames.push_back(EkzProperty(lHandle).GetNameAsCStr());
    return lNames;
}

// Reads the property through the untyped Get and compares it with the row. Each local starts at a
// value the row does not expect, so a Get that reports success without writing still fails. The
// ASSERT macros need a void function and leave only this one, so the caller goes on with its next
// row.
void ExpectDefault(EkzProperty& pProperty, const PropertyRow& pRow)
{
    switch (pRow.mKind)
    {
    case kBool:
    {
        // Starts as the opposite of the expected value. For "Show" mX is 1.0, so lValue starts
        // false and must come back true.
        bool lValue = pRow.mX == 0.0;
        ASSERT_TRUE(pProperty.Get(&lValue, eEkzBool));
        EXPECT_EQ(lValue, pRow.mX != 0.0);
        break;
    }
    case kInt:
    {
        // The start value must match no default in the table; the only kInt row expects -1.
        int lValue = 12345;
        ASSERT_TRUE(pProperty.Get(&lValue, eEkzInt));
        EXPECT_EQ(lValue, static_cast<int>(pRow.mX));
        break;
    }
    case kEnum:
    {
        // Enumerations are read into an int as well, but with the enum type tag. All the enum rows
        // expect index 0.
        int lValue = 12345;
        ASSERT_TRUE(pProperty.Get(&lValue, eEkzEnum));
        EXPECT_EQ(lValue, static_cast<int>(pRow.mX));
        break;
    }
    case kDouble:
    {
        // Exact comparison is sound here, since the defaults 0.0, 1.0 and 10.0 have exact double
        // representations.
        double lValue = -12345.0;
        ASSERT_TRUE(pProperty.Get(&lValue, eEkzDouble));
        EXPECT_EQ(lValue, pRow.mX);
        break;
    }
    case kDouble3:
    {
        // Vector defaults in the table are all 0 or all 1, so -1 in each component shows up any
        // component that was not written.
        EkzDouble3 lValue(-1, -1, -1);
        ASSERT_TRUE(pProperty.Get(&lValue, eEkzDouble3));
        EXPECT_EQ(V3(lValue), V3(EkzDouble3(pRow.mX, pRow.mY, pRow.mZ)));
        break;
    }
    // A reference holds connections instead of a value, so its default state is having no source
    // object.
    case kReference:
        EXPECT_EQ(pProperty.GetSrcObjectCount(), 0);
        break;
    }
}
} // namespace

TEST_F(EkzNodePropertiesTest, TheNodeHasExactlyItsPropertiesInCreationOrder)
{
    // Pins the table's size to a literal, so a row lost or added by accident stops the test before
    // any node is compared.
    ASSERT_EQ(kPropertyCount, 71);
    std::vector<std::string> lExpected;
    for (const PropertyRow& lRow : kProperties)
        lExpected.push_back(lRow.mName);
    // The first node builds the class's properties, later ones take them over: both see the same.
    for (const char* lName : {"first", "second"})
    {
        // Adds the node's name to a failure message, since both passes run the same checks.
        SCOPED_TRACE(lName);
        EkzNode* lNode = Node(lName);
        // The count and the walk are two separate queries of the node. Comparing whole vectors
        // then checks names, number and order in one step.
        EXPECT_EQ(lNode->GetFlatPropertyCount(), 71);
        EXPECT_EQ(PropertyNames(lNode), lExpected);
    }
}

TEST_F(EkzNodePropertiesTest, EachPropertyHasItsTypeDefaultAndFlags)
{
    // The second node checks what later constructions (not forced) leave.
    EkzNode* lFirst = Node("first");
    // Both nodes exist before the first check, so the first is also examined after a later
    // construction has run.
    EkzNode* lSecond = Node("second");
    for (EkzNode* lNode : {lFirst, lSecond})
    {
        for (const PropertyRow& lRow : kProperties)
        {
            // Names the node and the row, for example "second: AxisLen", in failures here and
            // inside ExpectDefault.
            SCOPED_TRACE(std::string(lNode->GetName()) + ": " + lRow.mName);
            EkzProperty& lMember = lRow.mMember(*lNode);
            // Stops the whole test on an invalid handle, because the following checks all go
            // through it.
            ASSERT_TRUE(lMember.IsValid());
            // The member handle is the property of that name below the root property.
            EXPECT_TRUE(lMember == lNode->RootProperty.Find(lRow.mName));
            // The property has to belong to this very node, not to another object of the class.
            EXPECT_EQ(lMember.GetEkzObject(), lNode);
            EXPECT_STREQ(lMember.GetNameAsCStr(), lRow.mName);
            EXPECT_STREQ(lMember.GetLabel(false).Buffer(), "");
            // Comparing the names prints two readable strings on failure; the next check uses the
            // type's own equality.
            EXPECT_STREQ(lMember.GetPropertyDataType().GetName(), lRow.mType->GetName());
            EXPECT_TRUE(lMember.GetPropertyDataType() == *lRow.mType);
            EXPECT_TRUE(lMember.GetFlag(EkzPropertyFlags::eStatic));
            // True for four rows only: the three "Lcl" properties and "Visibility". "Visibility
            // Inheritance" is expected to be false.
            EXPECT_EQ(lMember.GetFlag(EkzPropertyFlags::eAnimatable), lRow.mAnimatable);
            ExpectDefault(lMember, lRow);
        }
    }
}

TEST_F(EkzNodePropertiesTest, EnumerationsCarryTheirLabelsOnceEach)
{
    struct EnumRow
    {
        // The same accessor form as in PropertyRow, needed because each enumeration property has
        // its own typed member.
        EkzProperty& (*mMember)(EkzNode&);
        std::vector<std::string> mLabels;
    };
    const EnumRow lRows[] = {
        {[](EkzNode& pNode) -> EkzProperty& { return pNode.QuaternionInterpolate; },
         {"OFF", "Classic", "Auto", "Slerp", "Squad"}},
        {[](EkzNode& pNode) -> EkzProperty& { return pNode.RotationOrder; },
         {"Euler XYZ", "Euler XZY", "Euler YZX", "Euler YXZ", "Euler ZXY", "Euler ZYX", "Spheric XYZ"}},
        {[](EkzNode& pNode) -> EkzProperty& { return pNode.InheritType; }, {"RrSs", "RSrs", "Rrs"}},
    };
    // Every construction offers the labels again; none may be doubled.
    EkzNode* lNodes[] = {Node("first"), Node("second"), Node("third")};
    // All three nodes are built before the first is examined, so a later construction that added
    // labels to an earlier node's list would be seen too.
    for (EkzNode* lNode : lNodes)
    {
        for (const EnumRow& lRow : lRows)
        {
            EkzProperty& lProperty = lRow.mMember(*lNode);
            SCOPED_TRACE(std::string(lNode->GetName()) + ": " + lProperty.GetNameAsCStr());
            // Collects the labels in index order. Comparing the full list catches a missing,
            // reordered or doubled label: doubling the five quaternion labels would give ten
            // entries.
            std::vector<std::string> lLabels;
            for (int i = 0; i < lProperty.GetEnumCount(); ++i)
                lLabels.push_back(lProperty.GetEnumValue(i));
            EXPECT_EQ(lLabels, lRow.mLabels);
        }
    }
}

// Ties the C++ enumerators to the label order: the stored value, cast to int, must be the index of
// the matching label. "Spheric XYZ" is the seventh rotation order, so its enumerator has to be 6;
// "RSrs" needs 1 and "Squad" needs 4.
TEST_F(EkzNodePropertiesTest, EnumerationValuesAreTheLabelIndices)
{
    EkzNode* lNode = Node("node");
    lNode->RotationOrder.Set(EkzEuler::eOrderSphericXYZ);
    EXPECT_EQ(lNode->RotationOrder.Get(), EkzEuler::eOrderSphericXYZ);
    EXPECT_STREQ(lNode->RotationOrder.GetEnumValue(static_cast<int>(lNode->RotationOrder.Get())),
                 "Spheric XYZ");
    lNode->InheritType.Set(EkzTransform::eInheritRSrs);
    EXPECT_STREQ(lNode->InheritType.GetEnumValue(static_cast<int>(lNode->InheritType.Get())), "RSrs");
    lNode->QuaternionInterpolate.Set(eQuatInterpTangentDependent);
    EXPECT_STREQ(
        lNode->QuaternionInterpolate.GetEnumValue(static_cast<int>(lNode->QuaternionInterpolate.Get())),
        "Squad");
}

// The first node is written before the second is built. If a new node took over the first one's
// current values instead of the defaults, its scaling would read 2, 3, 4 instead of 1, 1, 1.
TEST_F(EkzNodePropertiesTest, WritingOneNodeLeavesTheOthersAtTheirDefaults)
{
    EkzNode* lFirst = Node("first");
    lFirst->LclScaling.Set(EkzDouble3(2, 3, 4));
    lFirst->AxisLen.Set(3.5);
    lFirst->Show.Set(false);
    EkzNode* lSecond = Node("second");
    EXPECT_EQ(V3(lSecond->LclScaling.Get()), V3(EkzDouble3(1, 1, 1)));
    EXPECT_EQ(lSecond->AxisLen.Get(), 10.0);
    EXPECT_TRUE(lSecond->Show.Get());
    // Building the second node must not reset the first one's values either.
    EXPECT_EQ(V3(lFirst->LclScaling.Get()), V3(EkzDouble3(2, 3, 4)));
}

// ---------------------------------------------------------------------------------------------
// Operations over the properties.

TEST_F(EkzNodePropertiesTest, InheritTypeSetterKeepsPropertyAndTransformInStep)
{
    EkzNode* lNode = Node("node");
    // Starts at a value other than the default, so the check fails if the getter leaves its output
    // argument untouched.
    EkzTransform::EInheritType lType = EkzTransform::eInheritRSrs;
    lNode->GetTransformationInheritType(lType);
    EXPECT_EQ(lType, EkzTransform::eInheritRrSs);

    // One call has to reach both the property and the node's transform; the three checks after it
    // read the value by three routes.
    lNode->SetTransformationInheritType(EkzTransform::eInheritRrs);
    lNode->GetTransformationInheritType(lType);
    EXPECT_EQ(lType, EkzTransform::eInheritRrs);
    EXPECT_EQ(lNode->InheritType.Get(), EkzTransform::eInheritRrs);
    EXPECT_EQ(lNode->GetTransform().GetInheritType(), EkzTransform::eInheritRrs);

    // The getter reads the property, not the transform.
    lNode->InheritType.Set(EkzTransform::eInheritRSrs);
    lNode->GetTransformationInheritType(lType);
    EXPECT_EQ(lType, EkzTransform::eInheritRSrs);
    // A direct property write does not reach the transform, which still holds what the setter gave
    // it. Code that needs the two to agree has to go through SetTransformationInheritType.
    EXPECT_EQ(lNode->GetTransform().GetInheritType(), EkzTransform::eInheritRrs);
}

// The active state lives in two places, the property and the rotation limits object.
// SetRotationActive writes both, SetRotationActiveProperty only the property, and
// GetRotationActive agrees with the property when they differ.
TEST_F(EkzNodePropertiesTest, RotationActiveSetsLimitsAndPropertyTogetherOrThePropertyAlone)
{
    EkzNode* lNode = Node("node");
    EXPECT_FALSE(lNode->GetRotationActive());

    lNode->SetRotationActive(true);
    EXPECT_TRUE(lNode->GetRotationActive());
    EXPECT_TRUE(lNode->RotationActive.Get());
    EXPECT_TRUE(lNode->GetRotationLimits().GetActive());

    // Leaves the two places different on purpose: the property is now off while the limits stay
    // on.
    lNode->SetRotationActiveProperty(false);
    EXPECT_FALSE(lNode->GetRotationActive());
    EXPECT_FALSE(lNode->RotationActive.Get());
    EXPECT_TRUE(lNode->GetRotationLimits().GetActive());

    // The property is already false here, so this shows that the limits are switched off even when
    // the property's value does not change.
    lNode->SetRotationActive(false);
    EXPECT_FALSE(lNode->GetRotationLimits().GetActive());
    // Only the rotation limits.
    EXPECT_FALSE(lNode->GetTranslationLimits().GetActive());
    EXPECT_FALSE(lNode->GetScalingLimits().GetActive());
}

TEST_F(EkzNodePropertiesTest, QuaternionInterpolationWritesThePropertyForTheSourceSetOnly)
{
    EkzNode* lNode = Node("node");
    // The destination set keeps its own value and the property stays off. In the pivot arrays
    // index 0 is the source set and index 1 the destination set, and a stored value clears that
    // set's default mark.
    lNode->SetQuaternionInterpolation(EkzNode::eDestinationPivot, eQuatInterpCubic);
    EXPECT_EQ(lNode->QuaternionInterpolate.Get(), eQuatInterpOff);
    EXPECT_EQ(lNode->GetQuaternionInterpolation(EkzNode::eDestinationPivot), eQuatInterpCubic);
    EXPECT_EQ(lNode->GetQuaternionInterpolation(EkzNode::eSourcePivot), eQuatInterpOff);
    EXPECT_FALSE(lNode->GetPivots().mIsDefault[1]);
    EXPECT_TRUE(lNode->GetPivots().mIsDefault[0]);

    // For the source set the same call writes the property as well as the set.
    lNode->SetQuaternionInterpolation(EkzNode::eSourcePivot, eQuatInterpSlerp);
    EXPECT_EQ(lNode->QuaternionInterpolate.Get(), eQuatInterpSlerp);
    EXPECT_EQ(lNode->GetQuaternionInterpolation(EkzNode::eSourcePivot), eQuatInterpSlerp);
    EXPECT_FALSE(lNode->GetPivots().mIsDefault[0]);

    // The getter reads the set, never the property.
    lNode->QuaternionInterpolate.Set(eQuatInterpClassic);
    EXPECT_EQ(lNode->GetQuaternionInterpolation(EkzNode::eSourcePivot), eQuatInterpSlerp);
}

TEST_F(EkzNodePropertiesTest, QuaternionInterpolationOffOnADefaultSetStoresNothing)
{
    EkzNode* lNode = Node("node");
    // Moves the property away from off first. It starts at off, so without this step the write
    // below could not be told from no write at all.
    lNode->QuaternionInterpolate.Set(eQuatInterpSlerp);
    lNode->SetQuaternionInterpolation(EkzNode::eSourcePivot, eQuatInterpOff);
    // The property is written; the set stays default.
    EXPECT_EQ(lNode->QuaternionInterpolate.Get(), eQuatInterpOff);
    EXPECT_TRUE(lNode->GetPivots().mIsDefault[0]);
    // The null pointer shows that no pivot data was created for a value the default set already
    // stands for.
    EXPECT_EQ(lNode->GetPivots().mPivot[0], nullptr);
    lNode->SetQuaternionInterpolation(EkzNode::eDestinationPivot, eQuatInterpOff);
    EXPECT_TRUE(lNode->GetPivots().mIsDefault[1]);
    EXPECT_EQ(lNode->GetPivots().mPivot[1], nullptr);
}

// Runs the same steps over six setter and getter pairs, each spreading the x, y and z of one
// vector over three separate double properties.
TEST_F(EkzNodePropertiesTest, ThreeAxisFamiliesWriteAndReadTheirThreeProperties)
{
    struct FamilyRow
    {
        const char* mName;
        // Member function pointers let one loop drive all the families, which works only while
        // their setters and getters share these exact signatures.
        void (EkzNode::*mSet)(EkzVector4);
        EkzVector4 (EkzNode::*mGet)() const;
        const char* mAxes[3];
    };
    const FamilyRow lRows[] = {
        {"RotationStiffness",
         &EkzNode::SetRotationStiffness,
         &EkzNode::GetRotationStiffness,
         {"RotationStiffnessX", "RotationStiffnessY", "RotationStiffnessZ"}},
        {"MinDampRange",
         &EkzNode::SetMinDampRange,
         &EkzNode::GetMinDampRange,
         {"MinDampRangeX", "MinDampRangeY", "MinDampRangeZ"}},
        {"MaxDampRange",
         &EkzNode::SetMaxDampRange,
         &EkzNode::GetMaxDampRange,
         {"MaxDampRangeX", "MaxDampRangeY", "MaxDampRangeZ"}},
        {"MinDampStrength",
         &EkzNode::SetMinDampStrength,
         &EkzNode::GetMinDampStrength,
         {"MinDampStrengthX", "MinDampStrengthY", "MinDampStrengthZ"}},
        {"MaxDampStrength",
         &EkzNode::SetMaxDampStrength,
         &EkzNode::GetMaxDampStrength,
         {"MaxDampStrengthX", "MaxDampStrengthY", "MaxDampStrengthZ"}},
        {"PreferedAngle",
         &EkzNode::SetPreferedAngle,
         &EkzNode::GetPreferedAngle,
         {"PreferedAngleX", "PreferedAngleY", "PreferedAngleZ"}},
    };
    EkzNode* lNode = Node("node");
    for (const FamilyRow& lRow : lRows)
    {
        SCOPED_TRACE(lRow.mName);
        // Zero is the default of every family. As the loop uses one node, this also shows that no
        // earlier family wrote into this one.
        EXPECT_EQ(V4((lNode->*lRow.mGet)()), V4(EkzVector4(0, 0, 0, 0)));
        (lNode->*lRow.mSet)(EkzVector4(1.5, -2.0, 3.25, 9.0));
        // The three numbers differ, so swapped axes would fail, and they are exact in binary, so
        // they can be compared without a tolerance. Looking up by name checks the stored property
        // itself, independent of the family's getter.
        for (int lAxis = 0; lAxis < 3; ++lAxis)
        {
            double lValue = 0.0;
            ASSERT_TRUE(lNode->RootProperty.Find(lRow.mAxes[lAxis]).Get(&lValue, eEkzDouble));
            EXPECT_EQ(lValue, (EkzVector4(1.5, -2.0, 3.25, 9.0))[lAxis]) << lRow.mAxes[lAxis];
        }
        // w is not stored: the getter gives 0.
        EXPECT_EQ(V4((lNode->*lRow.mGet)()), V4(EkzVector4(1.5, -2.0, 3.25, 0)));
        // The getter reads the properties.
        const double lSeven = 7.0;
        // Changes Y alone, from -2.0 to 7.0, behind the setter's back. A getter that returned a
        // remembered vector would still give -2.0.
        lNode->RootProperty.Find(lRow.mAxes[1]).Set(&lSeven, eEkzDouble);
        EXPECT_EQ(V4((lNode->*lRow.mGet)()), V4(EkzVector4(1.5, 7.0, 3.25, 0)));
    }
    // Each family wrote its own properties only.
    EXPECT_EQ(V4(lNode->GetRotationStiffness()), V4(EkzVector4(1.5, 7.0, 3.25, 0)));
    // AxisLen belongs to none of the families and so must still have its default.
    EXPECT_EQ(lNode->AxisLen.Get(), 10.0);
}

// ---------------------------------------------------------------------------------------------
// The scene evaluator's cache.

namespace
{
// Gives each test its own manager and scene, on top of a base that supplies the Live() figure.
class EkzNodeFlushTest : public AllLiveBlocks
{
protected:
    void SetUp() override
    {
        // The base is set up before the manager exists and torn down after it is destroyed, so the
        // manager's whole life falls within it. Keep this nesting when adding to either method.
        AllLiveBlocks::SetUp();
        mManager = EkzManager::Create();
        // The creation call returns a more general pointer. The cast is valid because the class id
        // asks for an EkzScene.
        mScene = static_cast<EkzScene*>(mManager->CreateNewObjectFromClassId(EkzScene::ClassId, "scene"));
    }
    void TearDown() override
    {
        mManager->Destroy();
        AllLiveBlocks::TearDown();
    }
    EkzNode* SceneNode(const char* pName)
    {
        // The node is created on the manager, which alone does not place it in a scene; adding it
        // below the root node does. Tests that want a node with no scene skip this helper.
        EkzNode* lNode = EkzNode::Create(mManager, pName);
        mScene->GetRootNode()->AddChild(lNode);
        return lNode;
    }

    EkzManager* mManager = nullptr;
    EkzScene* mScene = nullptr;
};
} // namespace

TEST_F(EkzNodeFlushTest, AWriteMakesTheStatesOfThatNodeStaleOnly)
{
    EkzNode* lNode = SceneNode("node");
    EkzNode* lOther = SceneNode("other");
    ASSERT_EQ(lNode->GetScene(), mScene);
    EkzAnimEvaluator* lEvaluator = mScene->GetAnimationEvaluator();
    ASSERT_NE(lEvaluator, nullptr);
    // Both values are written before anything is evaluated, because a later write would already
    // make the records stale.
    lNode->AxisLen.Set(1.0);
    lOther->AxisLen.Set(1.0);

    // One time is used throughout, so the records of both nodes are found in the same evaluation
    // state.
    const EkzTime lTime(7);
    EXPECT_EQ(lNode->AxisLen.EvaluateValue(lTime), 1.0);
    EXPECT_EQ(lOther->AxisLen.EvaluateValue(lTime), 1.0);
    // Called for its effect on the cache, not its result: evaluating the transform fills the
    // node's record, as EvaluateValue above does for the property's.
    lEvaluator->GetNodeGlobalTransform(lNode, lTime);
    lEvaluator->GetNodeGlobalTransform(lOther, lTime);
    EkzAnimEvalState* lState = lEvaluator->GetEvalState(lTime);
    // Both kinds of record are counted before the write, so a flush that deleted records instead
    // of marking them would show as a lower total.
    const int lRecords = lState->GetPropertyStateCount() + lState->GetNodeStateCount();
    ASSERT_TRUE(lState->GetNodeEvalState(lNode)->mEvaluated);

    // Reads leave the cache alone.
    EXPECT_EQ(lNode->AxisLen.Get(), 1.0);
    EXPECT_TRUE(lState->GetPropertyEvalState(lNode->AxisLen)->mEvaluated);

    // A write makes the node's record and the written property's stale; nothing is removed.
    lNode->AxisLen.Set(2.0);
    EXPECT_FALSE(lState->GetNodeEvalState(lNode)->mEvaluated);
    EXPECT_FALSE(lState->GetPropertyEvalState(lNode->AxisLen)->mEvaluated);
    // The other node shares this state, so its records would change too if the write flushed the
    // whole state and not just one node's part.
    EXPECT_TRUE(lState->GetNodeEvalState(lOther)->mEvaluated);
    EXPECT_TRUE(lState->GetPropertyEvalState(lOther->AxisLen)->mEvaluated);
    EXPECT_EQ(lState->GetPropertyStateCount() + lState->GetNodeStateCount(), lRecords);
    // The stale record leads to a fresh evaluation, giving 2.0 and not the cached 1.0, while the
    // other node keeps its value.
    EXPECT_EQ(lNode->AxisLen.EvaluateValue(lTime), 2.0);
    EXPECT_EQ(lOther->AxisLen.EvaluateValue(lTime), 1.0);
}

// Without a scene the node has no scene evaluator to flush, and a write must still work and must
// not create anything.
TEST_F(EkzNodeFlushTest, ANodeOutsideAnySceneFlushesNothing)
{
    EkzNode* lNode = EkzNode::Create(mManager, "loose");
    ASSERT_EQ(lNode->GetScene(), nullptr);
    lNode->AxisLen.Set(1.0);
    // Evaluated once before the count below, so anything the first evaluation allocates is already
    // part of the figure.
    lNode->AxisLen.EvaluateValue();
    const int lEvaluated = Live();
    lNode->AxisLen.Set(2.0);
    EXPECT_EQ(Live(), lEvaluated);
    // The new value has to come through although no scene cache was there to be marked stale.
    EXPECT_EQ(lNode->AxisLen.EvaluateValue(), 2.0);
}
