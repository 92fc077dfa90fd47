/*
 * Checks the values that nulls and nodes hold after creation, reset or cloning, and whether each
 * value is the object's own or inherited from its class. The class defaults are changed through
 * the class root property of a living object, so one write shows in the objects that inherit the
 * property. The tests compare objects made before and after such a change, and expect a new object
 * to hold its built-in default whatever the class says at that moment.
 */
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/math/ekzvector4.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekznull.h"

#include "scene/geometry/nodetesthelpers.h"

#include <gtest/gtest.h>

// Objects made one after another with their class defaults, while those defaults, or the
// objects' own values, change in between.
namespace
{
class EkzNodeConstructionDefaultsTest : public NodeTestBase
{
protected:
    // Tells where the value comes from, not what it is: an object holding its own copy of a value
    // equal to the default would still give false.
    static bool Inherited(const EkzProperty& pProperty)
    {
        return pProperty.GetValueInheritType() == EkzPropertyFlags::eInherit;
    }
    // The object serves just to reach its class, and its own value is not written. The value goes
    // in as a double even for Visibility, where 0.0 reads back as hidden and 1.0 as visible. A
    // failed assert ends this helper, not the test that called it.
    static void SetClassDefault(EkzObject* pObject, const char* pName, double pValue)
    {
        EkzProperty lClass = pObject->GetClassRootProperty().Find(pName);
        ASSERT_TRUE(lClass.IsValid()) << pName;
        ASSERT_TRUE(lClass.Set(&pValue, eEkzDouble)) << pName;
    }
};

TEST_F(EkzNodeConstructionDefaultsTest, NewObjectsInheritTheirDefaults)
{
    for (int i = 0; i < 3; ++i)
    {
        EkzNull* lNull = MakeNull(mManager, "null");
        EXPECT_EQ(lNull->Size.Get(), EkzNull::sDefaultSize);
        EXPECT_EQ(lNull->Look.Get(), EkzNull::sDefaultLook);
        EXPECT_TRUE(Inherited(lNull->Size));
        EXPECT_TRUE(Inherited(lNull->Look));
        EkzNode* lNode = Node("node");
        EXPECT_TRUE(lNode->GetVisibility());
        EXPECT_TRUE(Inherited(lNode->Visibility));
    }
}

TEST_F(EkzNodeConstructionDefaultsTest, ObjectsMadeAfterTheClassDefaultChangedStillGetTheirOwnDefaults)
{
    // The earlier objects keep their class pages alive across the changes.
    EkzNull* lFirstNull = MakeNull(mManager, "first");
    EkzNode* lFirstNode = Node("first");
    SetClassDefault(lFirstNull, EkzNull::sSize, 50.0);
    SetClassDefault(lFirstNode, "Visibility", 0.0);
    // The first objects have no value of their own, so they show the new class defaults. This
    // proves the class writes took effect before the second pair is made.
    ASSERT_EQ(lFirstNull->Size.Get(), 50.0);
    ASSERT_FALSE(lFirstNode->GetVisibility());

    EkzNull* lNull = MakeNull(mManager, "second");
    EXPECT_EQ(lNull->Size.Get(), EkzNull::sDefaultSize);
    // The class now says 50, so the built-in default has to be stored on the new object, which
    // ends the inheritance. Look was not changed on the class and is still inherited.
    EXPECT_FALSE(Inherited(lNull->Size));
    EXPECT_TRUE(Inherited(lNull->Look));
    EkzNode* lNode = Node("second");
    EXPECT_TRUE(lNode->GetVisibility());
    EXPECT_FALSE(Inherited(lNode->Visibility));

    // The class defaults back as they were: new objects inherit them again.
    SetClassDefault(lFirstNull, EkzNull::sSize, EkzNull::sDefaultSize);
    SetClassDefault(lFirstNode, "Visibility", 1.0);
    for (int i = 0; i < 2; ++i)
    {
        lNull = MakeNull(mManager, "third");
        EXPECT_EQ(lNull->Size.Get(), EkzNull::sDefaultSize);
        EXPECT_TRUE(Inherited(lNull->Size));
        lNode = Node("third");
        EXPECT_TRUE(lNode->GetVisibility());
        EXPECT_TRUE(Inherited(lNode->Visibility));
    }
}

TEST_F(EkzNodeConstructionDefaultsTest, ResetOnAUsedObjectRestoresEverything)
{
    EkzNull* lNull = MakeNull(mManager, "null");
    lNull->Size.Set(7.0);
    lNull->Look.Set(EkzNull::eNone);
    lNull->Reset();
    EXPECT_EQ(lNull->Size.Get(), EkzNull::sDefaultSize);
    EXPECT_EQ(lNull->Look.Get(), EkzNull::sDefaultLook);
    EXPECT_TRUE(Inherited(lNull->Size));
    EXPECT_TRUE(Inherited(lNull->Look));

    EkzNode* lNode = Node("node");
    lNode->SetRotationOffset(EkzNode::eSourcePivot, EkzVector4(1, 2, 3, 1));
    lNode->SetGeometricScaling(EkzNode::eDestinationPivot, EkzVector4(2, 2, 2, 1));
    lNode->SetPivotState(EkzNode::eSourcePivot, EkzNode::ePivotActive);
    lNode->Reset();
    EkzNode::EPivotState lState;
    lNode->GetPivotState(EkzNode::eSourcePivot, lState);
    // The source pivot set was made active above, so the reference state shows that Reset undid
    // it.
    EXPECT_EQ(lState, EkzNode::ePivotReference);
    EXPECT_EQ(V4(lNode->GetRotationOffset(EkzNode::eSourcePivot)), V4(EkzVector4(0, 0, 0, 1)));
    EXPECT_EQ(V4(lNode->GetGeometricScaling(EkzNode::eDestinationPivot)), V4(EkzVector4(1, 1, 1, 1)));
    // Both sets were altered, the source one by the offset and the state, the destination one by
    // the scaling, so both flags have to come back.
    EXPECT_TRUE(lNode->GetPivots().mIsDefault[0]);
    EXPECT_TRUE(lNode->GetPivots().mIsDefault[1]);
}

TEST_F(EkzNodeConstructionDefaultsTest, ClonesTakeTheValuesOfTheirSources)
{
    EkzNull* lNull = MakeNull(mManager, "null");
    lNull->Size.Set(7.0);
    lNull->Look.Set(EkzNull::eNone);
    EkzNode* lNode = Node("node");
    lNode->SetVisibility(false);
    lNode->SetRotationOffset(EkzNode::eSourcePivot, EkzVector4(1, 2, 3, 1));
    // Default objects made between the changes and the clones.
    MakeNull(mManager, "default");
    Node("default");

    // The sources differ from the defaults in every value checked below, so a clone that kept its
    // construction defaults would fail.
    EkzNull* lNullClone = static_cast<EkzNull*>(lNull->Clone(EkzObject::eDeepClone));
    ASSERT_NE(lNullClone, nullptr);
    EXPECT_EQ(lNullClone->Size.Get(), 7.0);
    EXPECT_EQ(lNullClone->Look.Get(), EkzNull::eNone);
    EkzNode* lNodeClone = static_cast<EkzNode*>(lNode->Clone(EkzObject::eDeepClone));
    ASSERT_NE(lNodeClone, nullptr);
    EXPECT_FALSE(lNodeClone->GetVisibility());
    EXPECT_EQ(V4(lNodeClone->GetRotationOffset(EkzNode::eSourcePivot)), V4(EkzVector4(1, 2, 3, 1)));
}
} // namespace
