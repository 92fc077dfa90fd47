/*
 * Exercises node attributes through the public SDK calls: class records, creation, default
 * properties and their flags, the nodes that use an attribute, and how nulls and skeletons reset,
 * copy and clone. Each test works on a fresh manager and scene, and TearDown destroys the manager
 * rather than the single objects. Node builds a node, gives it an attribute and then puts it under
 * a parent, while Strings and PropertyNames turn SDK lists into vectors that one expectation can
 * compare. The skeleton tests follow three things that have to stay in step: the type, the record
 * of what was set explicitly, and the not-savable flag on Color.
 */
#include "ekzsdk/scene/geometry/ekznodeattribute.h"

#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekznull.h"
#include "ekzsdk/scene/geometry/ekzopticalreference.h"
#include "ekzsdk/scene/geometry/ekzskeleton.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// gtest constructs a new fixture for each test, so the manager and the scene are not shared
// between tests. Static members such as EkzNull::sSize live outside it and keep a changed value
// for later tests, so a test that assigns them has to put them back.
class EkzNodeAttributeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mManager = EkzManager::Create();
        mScene = static_cast<EkzScene*>(mManager->CreateNewObjectFromClassId(EkzScene::ClassId, "Scene"));
        // A fatal failure in SetUp makes gtest skip the test body, so the tests use mScene without
        // checking it again. The check works after the cast because static_cast leaves a null
        // pointer null.
        ASSERT_NE(mScene, nullptr);
    }
    void TearDown() override { mManager->Destroy(); }

    // Both optional steps come after creation: the attribute first, then the parent, so the node
    // is complete when it joins the hierarchy. The function returns a pointer, and gtest's ASSERT
    // macros need a void function, hence EXPECT throughout. The order of calls to this helper
    // fixes the connection order that the GetNode tests rely on.
    EkzNode* Node(const char* pName, EkzNodeAttribute* pAttribute = nullptr, EkzNode* pParent = nullptr)
    {
        EkzNode* lNode = EkzNode::Create(mScene, pName);
        EXPECT_NE(lNode, nullptr);
        if (pAttribute)
        {
            EXPECT_TRUE(lNode->AddNodeAttribute(pAttribute));
        }
        if (pParent)
        {
            EXPECT_TRUE(pParent->AddChild(lNode));
        }
        return lNode;
    }

    EkzManager* mManager = nullptr;
    // Owner of every node made by Node. An attribute created with it gets it as a destination,
    // which the node counting must ignore.
    EkzScene* mScene = nullptr;
};

// Besides collecting the strings, checks that each entry carries the reference 0, so every test
// that compares type flags covers the references too. An empty list gives an empty vector.
std::vector<std::string> Strings(const EkzStringList& pList)
{
    std::vector<std::string> lStrings;
    for (int i = 0; i < pList.GetCount(); ++i)
    {
        EXPECT_EQ(pList.GetReferenceAt(i), EkzHandle(0));
        lStrings.push_back(pList.GetStringAt(i));
    }
    return lStrings;
}

// Every property of the object, in id order.
std::vector<std::string> PropertyNames(const EkzObject& pObject)
{
    std::vector<std::string> lNames;
    const EkzPropertyHandle& lRoot = pObject.RootProperty.GetPropertyHandle();
    // The root is asked for each next descendent, with the property just visited as the starting
    // point, so the walk needs no stack. It ends at the first invalid handle, and an object
    // without properties gives an empty vector.
    for (EkzPropertyHandle lWalk = lRoot.GetFirstDescendent(); lWalk.Valid();
         lWalk = lRoot.GetNextDescendent(lWalk))
        lNames.push_back(lWalk.GetName());
    return lNames;
}

// Inside a macro such as EXPECT_EQ, a list of two or more names needs its own parentheses, because
// the preprocessor splits arguments at commas that stand only in braces. Names{"Color"} does
// without, (Names{"Color", "Size"}) does not.
typedef std::vector<std::string> Names;

// The flag is a negative one: true means that the property is left out when saving, so a colour
// that gets saved gives false.
bool NotSavable(const EkzProperty& pProperty)
{
    return pProperty.GetFlag(EkzPropertyFlags::eNotSavable);
}
} // namespace

// ---------------------------------------------------------------------------------------------
// The family's class records and kinds.

TEST_F(EkzNodeAttributeTest, EachClassHasItsRecordKindAndTypeName)
{
    // What one class is expected to answer. The names and file types belong to the class record,
    // while the kind and the type name are asked of a new instance.
    struct Row
    {
        EkzClassId mClassId;
        const char* mName;
        const char* mFileType;
        const char* mFileSubType;
        EkzNodeAttribute::EType mKind;
        // For a skeleton this depends on the instance's type, so the table holds the name of a
        // newly made one.
        const char* mTypeName;
    };
    // The skeleton stands out: its record has empty file type names, yet a new instance calls
    // itself "Root" because it starts with the root type. In the other rows the instance's type
    // name equals the file subtype name.
    const Row lRows[] = {
        {EkzNodeAttribute::ClassId, "EkzNodeAttribute", "NodeAttribute", "NodeAttribute",
         EkzNodeAttribute::eUnknown, "NodeAttribute"},
        {EkzNull::ClassId, "EkzNull", "NodeAttribute", "Null", EkzNodeAttribute::eNull, "Null"},
        {EkzSkeleton::ClassId, "EkzSkeleton", "", "", EkzNodeAttribute::eSkeleton, "Root"},
        {EkzOpticalReference::ClassId, "EkzOpticalReference", "NodeAttribute", "Optical",
         EkzNodeAttribute::eOpticalReference, "Optical"},
    };
    for (const Row& lRow : lRows)
    {
        // The expectations stand on the same lines for all rows, so the class name is added to the
        // failure message to tell the rows apart.
        SCOPED_TRACE(lRow.mName);
        EXPECT_STREQ(lRow.mClassId.GetName(), lRow.mName);
        EXPECT_STREQ(lRow.mClassId.GetEkzFileTypeName(), lRow.mFileType);
        EXPECT_STREQ(lRow.mClassId.GetEkzFileSubTypeName(), lRow.mFileSubType);
        EXPECT_STREQ(lRow.mClassId.GetObjectTypePrefix(), "NodeAttribute::");
        // Is counts the class itself as well as its ancestors, so the first row passes too.
        EXPECT_TRUE(lRow.mClassId.Is(EkzNodeAttribute::ClassId));
        // The first row is the base of the family and so has EkzObject as its parent. The other
        // three derive directly from EkzNodeAttribute.
        const EkzClassId lParent =
            lRow.mClassId == EkzNodeAttribute::ClassId ? EkzObject::ClassId : EkzNodeAttribute::ClassId;
        EXPECT_TRUE(lRow.mClassId.GetParent() == lParent);

        // Goes through the manager and the class id rather than a typed Create, so this also
        // checks that the id leads to the right constructor.
        EkzObject* lObject = mManager->CreateNewObjectFromClassId(lRow.mClassId, "attribute");
        ASSERT_NE(lObject, nullptr);
        EXPECT_TRUE(lObject->GetClassId() == lRow.mClassId);
        EXPECT_TRUE(lObject->GetObjectFlags(EkzObject::eInitialized));
        EkzNodeAttribute* lAttribute = static_cast<EkzNodeAttribute*>(lObject);
        EXPECT_EQ(lAttribute->GetAttributeType(), lRow.mKind);
        EXPECT_STREQ(lAttribute->GetTypeName(), lRow.mTypeName);
        // The prefix from the class record and the object name are joined: "NodeAttribute::" and
        // "attribute".
        EXPECT_EQ(lAttribute->GetNameWithNameSpacePrefix(), "NodeAttribute::attribute");
        lObject->Destroy();
    }
}

TEST_F(EkzNodeAttributeTest, CreateFormsMakeTheirOwnClassAndRefuseAMissingOwner)
{
    // The casts choose between the manager and the object overload. A bare nullptr would fit both
    // and not compile.
    EXPECT_EQ(EkzNodeAttribute::Create(static_cast<EkzManager*>(nullptr), "a"), nullptr);
    EXPECT_EQ(EkzNodeAttribute::Create(static_cast<EkzObject*>(nullptr), "a"), nullptr);
    EXPECT_EQ(EkzNull::Create(static_cast<EkzManager*>(nullptr), "a"), nullptr);
    EXPECT_EQ(EkzNull::Create(static_cast<EkzObject*>(nullptr), "a"), nullptr);
    EXPECT_EQ(EkzSkeleton::Create(static_cast<EkzManager*>(nullptr), "a"), nullptr);
    EXPECT_EQ(EkzSkeleton::Create(static_cast<EkzObject*>(nullptr), "a"), nullptr);
    EXPECT_EQ(EkzOpticalReference::Create(static_cast<EkzManager*>(nullptr), "a"), nullptr);
    EXPECT_EQ(EkzOpticalReference::Create(static_cast<EkzObject*>(nullptr), "a"), nullptr);

    EkzNodeAttribute* lFree = EkzNodeAttribute::Create(mManager, "free");
    ASSERT_NE(lFree, nullptr);
    EXPECT_TRUE(lFree->GetClassId() == EkzNodeAttribute::ClassId);
    // Made from the manager, an attribute is connected to nothing. Made from the scene, as below,
    // it becomes a source object of the scene.
    EXPECT_EQ(lFree->RootProperty.GetDstObjectCount(), 0);

    // Runs parallel to lMade: entry i is the class that lMade[i] must have. A new class has to go
    // into both arrays at the same position, and the loop bound of 4 has to grow with them.
    const EkzClassId lClasses[] = {EkzNodeAttribute::ClassId, EkzNull::ClassId, EkzSkeleton::ClassId,
                                   EkzOpticalReference::ClassId};
    EkzObject* lMade[] = {EkzNodeAttribute::Create(mScene, "base"), EkzNull::Create(mScene, "null"),
                          EkzSkeleton::Create(mScene, "skeleton"),
                          EkzOpticalReference::Create(mScene, "optical")};
    for (int i = 0; i < 4; ++i)
    {
        ASSERT_NE(lMade[i], nullptr);
        // Static functions are inherited, so a class lacking its own Create would quietly make an
        // EkzNodeAttribute here. Comparing the exact class id shows that.
        EXPECT_TRUE(lMade[i]->GetClassId() == lClasses[i]);
        EXPECT_TRUE(mScene->RootProperty.IsConnectedSrcObject(lMade[i]));
    }
}

TEST_F(EkzNodeAttributeTest, ColorIsTheBaseColourStaticAndNotAnimatable)
{
    EkzNodeAttribute* lFirst = EkzNodeAttribute::Create(mManager, "first");
    EkzOpticalReference* lOptical = EkzOpticalReference::Create(mManager, "optical");
    // Later instances find the property that the first one made.
    EkzNodeAttribute* lSecond = EkzNodeAttribute::Create(mManager, "second");
    // The cast gives all entries one type, without which the braced list cannot be deduced.
    for (EkzNodeAttribute* lAttribute : {lFirst, static_cast<EkzNodeAttribute*>(lOptical), lSecond})
    {
        // Compares the whole list, so it also proves that an optical reference adds no property of
        // its own to the inherited Color.
        EXPECT_EQ(PropertyNames(*lAttribute), Names{"Color"});
        EXPECT_EQ(lAttribute->Color.GetName(), "Color");
        // The label stays empty here; it is not filled in from the name.
        EXPECT_EQ(lAttribute->Color.GetLabel(false), "");
        EXPECT_EQ(lAttribute->Color.GetPropertyDataType().GetName(), EkzColor3DT.GetName());
        EXPECT_EQ(lAttribute->Color.Get(), EkzDouble3(0.8, 0.8, 0.8));
        EXPECT_TRUE(lAttribute->Color.GetFlag(EkzPropertyFlags::eStatic));
        EXPECT_FALSE(lAttribute->Color.GetFlag(EkzPropertyFlags::eAnimatable));
        // Holds for these classes. A new skeleton is different, since it marks the same property
        // as not savable while it is a root.
        EXPECT_FALSE(NotSavable(lAttribute->Color));
    }
    EXPECT_STREQ(EkzNodeAttribute::sColor, "Color");
    EXPECT_EQ(EkzNodeAttribute::sDefaultColor, EkzDouble3(0.8, 0.8, 0.8));
}

// The flags need not match the type name: an optical reference is of type "Optical" but has the
// flag "Marker". Skeletons are tested apart because their flags change with their type.
TEST_F(EkzNodeAttributeTest, TypeFlagsPerClass)
{
    EXPECT_EQ(Strings(EkzNodeAttribute::Create(mManager, "base")->GetTypeFlags()), Names{});
    EXPECT_EQ(Strings(EkzNull::Create(mManager, "null")->GetTypeFlags()), Names{"Null"});
    EXPECT_EQ(Strings(EkzOpticalReference::Create(mManager, "optical")->GetTypeFlags()), Names{"Marker"});
}

// ---------------------------------------------------------------------------------------------
// The nodes that use an attribute.

TEST_F(EkzNodeAttributeTest, NodesAreTheNodeDestinationsInConnectionOrder)
{
    EkzNodeAttribute* lAttribute = EkzNodeAttribute::Create(mScene, "shared");
    // The scene is a destination too, but no node.
    EXPECT_EQ(lAttribute->GetNodeCount(), 0);
    // Without a node each index gives null, 0 included, so a caller may ask for the first node
    // without looking at the count.
    for (int lIndex : {-1, 0, 1})
        EXPECT_EQ(lAttribute->GetNode(lIndex), nullptr);

    // Attached before the node named "first", so it gets index 0. The names run against the order
    // on purpose of the check: position follows connection, not name.
    EkzNode* lSecond = Node("second", lAttribute);
    EkzNode* lFirst = Node("first", lAttribute);
    EXPECT_EQ(lAttribute->GetNodeCount(), 2);
    // Without an argument GetNode means index 0.
    EXPECT_EQ(lAttribute->GetNode(), lSecond);
    EXPECT_EQ(lAttribute->GetNode(0), lSecond);
    EXPECT_EQ(lAttribute->GetNode(1), lFirst);
    EXPECT_EQ(lAttribute->GetNode(2), nullptr);
    EXPECT_EQ(lAttribute->GetNode(-1), nullptr);

    // Destroying a node also ends its use of the attribute, and the later nodes move down: lFirst
    // goes from index 1 to index 0.
    lSecond->Destroy();
    EXPECT_EQ(lAttribute->GetNodeCount(), 1);
    EXPECT_EQ(lAttribute->GetNode(0), lFirst);
}

// ---------------------------------------------------------------------------------------------
// Null.

TEST_F(EkzNodeAttributeTest, NewNullHasItsDefaultsAndOneLookListThroughManyInstances)
{
    std::vector<EkzNull*> lNulls;
    // Several instances are needed to see whether the enum list grows. If each null added "None"
    // and "Cross" again, five of them would leave 10 entries instead of 2.
    for (int i = 0; i < 5; ++i)
        lNulls.push_back(EkzNull::Create(mManager, "null"));
    // The class page goes with the last instance; the next one builds it again.
    for (EkzNull* lNull : lNulls)
        lNull->Destroy();
    // The pointers refer to destroyed objects by now and must not reach the checks below.
    lNulls.clear();
    for (int i = 0; i < 3; ++i)
        lNulls.push_back(EkzNull::Create(mManager, "null"));

    for (EkzNull* lNull : lNulls)
    {
        EXPECT_EQ(PropertyNames(*lNull), (Names{"Color", "Size", "Look"}));
        EXPECT_EQ(lNull->Size.Get(), 100.0);
        EXPECT_EQ(lNull->Look.Get(), EkzNull::eCross);
        EXPECT_EQ(lNull->Color.Get(), EkzDouble3(0.8, 0.8, 0.8));
        EXPECT_EQ(lNull->GetSizeDefaultValue(), 100.0);
        EXPECT_EQ(lNull->Size.GetPropertyDataType().GetName(), EkzDoubleDT.GetName());
        EXPECT_EQ(lNull->Look.GetPropertyDataType().GetName(), EkzEnumDT.GetName());
        // Fatal, because the next two lines read the entries 0 and 1 and make sense only when both
        // exist.
        ASSERT_EQ(lNull->Look.GetEnumCount(), 2);
        EXPECT_STREQ(lNull->Look.GetEnumValue(0), "None");
        EXPECT_STREQ(lNull->Look.GetEnumValue(1), "Cross");
        // Size and Look have different property types. Wrapping both in EkzProperty lets one loop
        // check their flags.
        for (const EkzProperty& lProperty : {EkzProperty(lNull->Size), EkzProperty(lNull->Look)})
        {
            EXPECT_TRUE(lProperty.GetFlag(EkzPropertyFlags::eStatic));
            EXPECT_FALSE(lProperty.GetFlag(EkzPropertyFlags::eAnimatable));
            EXPECT_FALSE(lProperty.GetFlag(EkzPropertyFlags::eHidden));
        }
    }
    EXPECT_STREQ(EkzNull::sSize, "Size");
    EXPECT_STREQ(EkzNull::sLook, "Look");
    EXPECT_EQ(EkzNull::sDefaultSize, 100.0);
    EXPECT_EQ(EkzNull::sDefaultLook, EkzNull::eCross);
}

TEST_F(EkzNodeAttributeTest, NullResetGivesBackTheInheritedDefaults)
{
    EkzNull* lNull = EkzNull::Create(mManager, "null");
    lNull->Size.Set(5.0);
    lNull->Look.Set(EkzNull::eNone);
    // Without this the Modified checks after the reset would pass even if Set had never marked the
    // property.
    ASSERT_TRUE(lNull->Size.Modified());

    lNull->Reset();
    EXPECT_EQ(lNull->Size.Get(), 100.0);
    EXPECT_EQ(lNull->Look.Get(), EkzNull::eCross);
    // The value 100 alone could also have been written by the reset. An unmodified property shows
    // that it comes from the class default again.
    EXPECT_FALSE(lNull->Size.Modified());
    EXPECT_FALSE(lNull->Look.Modified());
}

TEST_F(EkzNodeAttributeTest, NullCopyTakesNameAndValuesOfAnotherNullOnly)
{
    EkzNull* lSource = EkzNull::Create(mManager, "source");
    lSource->Size.Set(42.0);
    lSource->Look.Set(EkzNull::eNone);
    lSource->Color.Set(EkzDouble3(0.1, 0.2, 0.3));

    EkzNull* lTarget = EkzNull::Create(mManager, "target");
    // Copy returns the target itself, also in the cases below where it refuses to copy.
    EXPECT_EQ(&lTarget->Copy(*lSource), lTarget);
    EXPECT_STREQ(lTarget->GetName(), "source");
    EXPECT_EQ(lTarget->Size.Get(), 42.0);
    EXPECT_EQ(lTarget->Look.Get(), EkzNull::eNone);
    // Color belongs to the base class, so this shows that the copy covers inherited properties as
    // well as Size and Look.
    EXPECT_EQ(lTarget->Color.Get(), EkzDouble3(0.1, 0.2, 0.3));

    // A source at its defaults leaves the target at its defaults, not at its own former values.
    EkzNull* lPlain = EkzNull::Create(mManager, "plain");
    lTarget->Copy(*lPlain);
    EXPECT_EQ(lTarget->Size.Get(), 100.0);
    EXPECT_EQ(lTarget->Look.Get(), EkzNull::eCross);

    // Another class, or the null itself: nothing changes.
    lTarget->Size.Set(7.0);
    EkzSkeleton* lSkeleton = EkzSkeleton::Create(mManager, "skeleton");
    // The name and the size of 7 would both show a partial copy: the skeleton has another name,
    // and its own Size defaults to 100.
    EXPECT_EQ(&lTarget->Copy(*lSkeleton), lTarget);
    EXPECT_EQ(&lTarget->Copy(*lTarget), lTarget);
    EXPECT_STREQ(lTarget->GetName(), "plain");
    EXPECT_EQ(lTarget->Size.Get(), 7.0);
}

TEST_F(EkzNodeAttributeTest, NullClonesKeepTheSourceValues)
{
    EkzNull* lSource = EkzNull::Create(mManager, "source");
    lSource->Size.Set(12.5);
    lSource->Look.Set(EkzNull::eNone);
    // Both kinds of clone have to read the same values, whether they hold them or get them from
    // the source.
    for (EkzObject::ECloneType lType : {EkzObject::eDeepClone, EkzObject::eReferenceClone})
    {
        EkzObject* lClone = lSource->Clone(lType);
        ASSERT_NE(lClone, nullptr);
        // Fatal, since the static_cast below is valid only for a real EkzNull.
        ASSERT_TRUE(lClone->GetClassId() == EkzNull::ClassId);
        EkzNull* lNull = static_cast<EkzNull*>(lClone);
        EXPECT_EQ(lNull->Size.Get(), 12.5);
        EXPECT_EQ(lNull->Look.Get(), EkzNull::eNone);
        lClone->Destroy();
    }
}

// ---------------------------------------------------------------------------------------------
// Skeleton.

TEST_F(EkzNodeAttributeTest, NewSkeletonIsARootAtItsDefaultsWithNothingSet)
{
    // The second instance goes through the properties that the first one made.
    for (EkzSkeleton* lSkeleton : {EkzSkeleton::Create(mManager, "a"), EkzSkeleton::Create(mManager, "b")})
    {
        // The inherited property comes first, followed by those of the skeleton in the order they
        // were made.
        EXPECT_EQ(PropertyNames(*lSkeleton), (Names{"Color", "Size", "LimbLength"}));
        EXPECT_EQ(lSkeleton->GetSkeletonType(), EkzSkeleton::eRoot);
        EXPECT_EQ(lSkeleton->Size.Get(), 100.0);
        EXPECT_EQ(lSkeleton->LimbLength.Get(), 1.0);
        EXPECT_EQ(lSkeleton->Color.Get(), EkzDouble3(0.8, 0.8, 0.8));
        // Follows from the type: a new skeleton is a root, and a root does not save its colour.
        EXPECT_TRUE(NotSavable(lSkeleton->Color));
        EXPECT_TRUE(lSkeleton->LimbLength.GetFlag(EkzPropertyFlags::eHidden));
        EXPECT_TRUE(lSkeleton->LimbLength.GetFlag(EkzPropertyFlags::eStatic));
        EXPECT_FALSE(lSkeleton->Size.GetFlag(EkzPropertyFlags::eHidden));
        // The type reads as eRoot, but no one has called SetSkeletonType yet. The record keeps a
        // default apart from an explicit choice of the same value.
        EXPECT_FALSE(lSkeleton->GetSkeletonTypeIsSet());
        EXPECT_FALSE(lSkeleton->GetLimbNodeColorIsSet());
    }
    EkzSkeleton* lSkeleton = EkzSkeleton::Create(mManager, "c");
    EXPECT_EQ(lSkeleton->GetSkeletonTypeDefaultValue(), EkzSkeleton::eRoot);
    EXPECT_EQ(lSkeleton->GetLimbLengthDefaultValue(), 1.0);
    EXPECT_EQ(lSkeleton->GetLimbNodeSizeDefaultValue(), 100.0);
    // Color holds three components. The fourth one, the alpha of 1, is added when the value is
    // given as an EkzColor.
    EXPECT_EQ(lSkeleton->GetLimbNodeColorDefaultValue(), EkzColor(0.8, 0.8, 0.8, 1.0));
    EXPECT_STREQ(EkzSkeleton::sSize, "Size");
    EXPECT_STREQ(EkzSkeleton::sLimbLength, "LimbLength");
    EXPECT_EQ(EkzSkeleton::sDefaultSize, 100.0);
    EXPECT_EQ(EkzSkeleton::sDefaultLimbLength, 1.0);
}

TEST_F(EkzNodeAttributeTest, SkeletonTypeDecidesNameFlagsAndWhetherTheColourIsSaved)
{
    // Everything that follows from the type alone, for one value of it.
    struct Row
    {
        // An int, so that the table can also hold 4 and -1. Both are stored and read back as
        // given, with an empty name, no flags and an unsaved colour.
        int mType;
        const char* mName;
        Names mFlags;
        bool mColorNotSavable;
    };
    // One skeleton goes through the rows in this order, starting as a root. The not-savable flag
    // therefore has to be cleared and set again, not just set once: it runs false, true, false,
    // true and then stays true.
    const Row lRows[] = {
        {EkzSkeleton::eLimb, "Limb", {"Skeleton"}, false},
        {EkzSkeleton::eRoot, "Root", {"Null", "Skeleton", "Root"}, true},
        {EkzSkeleton::eLimbNode, "LimbNode", {"Skeleton"}, false},
        {EkzSkeleton::eEffector, "Root", {"Null", "Skeleton", "Root"}, true},
        {4, "", {}, true},
        {-1, "", {}, true},
    };
    EkzSkeleton* lSkeleton = EkzSkeleton::Create(mManager, "joint");
    // Written to the property directly, which works on a root too, whereas SetLimbNodeColor would
    // refuse it. A colour other than the default shows whether a change of type touches the value.
    lSkeleton->Color.Set(EkzDouble3(0.5, 0.25, 0.125));
    for (const Row& lRow : lRows)
    {
        SCOPED_TRACE(lRow.mType);
        lSkeleton->SetSkeletonType(static_cast<EkzSkeleton::EType>(lRow.mType));
        EXPECT_EQ(lSkeleton->GetSkeletonType(), static_cast<EkzSkeleton::EType>(lRow.mType));
        // Setting a type counts as explicit even when it is eRoot, the type the skeleton would
        // have anyway.
        EXPECT_TRUE(lSkeleton->GetSkeletonTypeIsSet());
        EXPECT_STREQ(lSkeleton->GetTypeName(), lRow.mName);
        EXPECT_EQ(Strings(lSkeleton->GetTypeFlags()), lRow.mFlags);
        EXPECT_EQ(NotSavable(lSkeleton->Color), lRow.mColorNotSavable);
        // The kind of attribute never changes, nor does the colour.
        EXPECT_EQ(lSkeleton->GetAttributeType(), EkzNodeAttribute::eSkeleton);
        EXPECT_EQ(lSkeleton->Color.Get(), EkzDouble3(0.5, 0.25, 0.125));
    }
}

TEST_F(EkzNodeAttributeTest, LimbNodeColourIsTakenByLimbsOnlyAndReadOpaque)
{
    EkzSkeleton* lSkeleton = EkzSkeleton::Create(mManager, "joint");
    for (EkzSkeleton::EType lType : {EkzSkeleton::eRoot, EkzSkeleton::eEffector})
    {
        lSkeleton->SetSkeletonType(lType);
        // A refusal has to leave no trace: false is returned, the default colour stays and the
        // record stays clear.
        EXPECT_FALSE(lSkeleton->SetLimbNodeColor(EkzColor(1.0, 0.0, 0.0)));
        EXPECT_EQ(lSkeleton->Color.Get(), EkzDouble3(0.8, 0.8, 0.8));
        EXPECT_FALSE(lSkeleton->GetLimbNodeColorIsSet());
    }

    lSkeleton->SetSkeletonType(EkzSkeleton::eLimbNode);
    // The alpha of 0.5 is accepted but lost, as the property has no place for it; reading the
    // colour back gives 1.0.
    EXPECT_TRUE(lSkeleton->SetLimbNodeColor(EkzColor(0.1, 0.2, 0.3, 0.5)));
    EXPECT_TRUE(lSkeleton->GetLimbNodeColorIsSet());
    EXPECT_EQ(lSkeleton->Color.Get(), EkzDouble3(0.1, 0.2, 0.3));
    const EkzColor lColor = lSkeleton->GetLimbNodeColor();
    EXPECT_EQ(lColor.mRed, 0.1);
    EXPECT_EQ(lColor.mGreen, 0.2);
    EXPECT_EQ(lColor.mBlue, 0.3);
    EXPECT_EQ(lColor.mAlpha, 1.0);

    lSkeleton->SetSkeletonType(EkzSkeleton::eLimb);
    EXPECT_TRUE(lSkeleton->SetLimbNodeColor(EkzColor(0.4, 0.5, 0.6)));
    EXPECT_EQ(lSkeleton->Color.Get(), EkzDouble3(0.4, 0.5, 0.6));

    // Read whatever the type.
    lSkeleton->SetSkeletonType(EkzSkeleton::eRoot);
    // The type restricts setting, not reading, so the colour stored while it was a limb is still
    // there.
    EXPECT_EQ(lSkeleton->GetLimbNodeColor(), EkzColor(0.4, 0.5, 0.6, 1.0));
}

TEST_F(EkzNodeAttributeTest, SkeletonResetWithoutPropertiesKeepsValuesAndClearsTheRecords)
{
    EkzSkeleton* lSkeleton = EkzSkeleton::Create(mManager, "joint");
    lSkeleton->SetSkeletonType(EkzSkeleton::eLimb);
    ASSERT_TRUE(lSkeleton->SetLimbNodeColor(EkzColor(0.1, 0.2, 0.3)));
    lSkeleton->Size.Set(3.0);
    lSkeleton->LimbLength.Set(2.5);
    // Makes sure that the flag is off before the reset, so that finding it on afterwards proves
    // that the reset changed it.
    ASSERT_FALSE(NotSavable(lSkeleton->Color));

    // With false, the property values stay while the type and both records go back to their
    // initial state. The colour of 0.1, 0.2, 0.3 is thus still there although it no longer counts
    // as set.
    lSkeleton->Reset(false);
    EXPECT_EQ(lSkeleton->GetSkeletonType(), EkzSkeleton::eRoot);
    EXPECT_FALSE(lSkeleton->GetSkeletonTypeIsSet());
    EXPECT_FALSE(lSkeleton->GetLimbNodeColorIsSet());
    EXPECT_EQ(lSkeleton->Size.Get(), 3.0);
    EXPECT_EQ(lSkeleton->LimbLength.Get(), 2.5);
    EXPECT_EQ(lSkeleton->Color.Get(), EkzDouble3(0.1, 0.2, 0.3));
    // Back to a root, so the colour is not saved any more.
    EXPECT_TRUE(NotSavable(lSkeleton->Color));

    lSkeleton->SetSkeletonType(EkzSkeleton::eLimbNode);
    // Without the argument the properties are reset as well, back to inherited defaults rather
    // than written values. The not-savable flag has to survive that, since the type is a root
    // again.
    lSkeleton->Reset();
    EXPECT_EQ(lSkeleton->GetSkeletonType(), EkzSkeleton::eRoot);
    EXPECT_EQ(lSkeleton->Size.Get(), 100.0);
    EXPECT_EQ(lSkeleton->LimbLength.Get(), 1.0);
    EXPECT_EQ(lSkeleton->Color.Get(), EkzDouble3(0.8, 0.8, 0.8));
    EXPECT_FALSE(lSkeleton->Size.Modified());
    EXPECT_FALSE(lSkeleton->LimbLength.Modified());
    EXPECT_FALSE(lSkeleton->Color.Modified());
    EXPECT_TRUE(NotSavable(lSkeleton->Color));
}

TEST_F(EkzNodeAttributeTest, SkeletonRootDependsOnTheFirstNodesParentAttribute)
{
    EkzSkeleton* lSkeleton = EkzSkeleton::Create(mManager, "joint");
    // A skeleton that no node uses is not a root, whatever its type says. The question is about
    // the hierarchy, not about GetSkeletonType.
    EXPECT_FALSE(lSkeleton->IsSkeletonRoot());

    EkzNode* lNode = Node("node", lSkeleton);
    EXPECT_TRUE(lSkeleton->IsSkeletonRoot());

    // Under a parent without attribute, or with one that is no skeleton.
    EkzNode* lBare = Node("bare");
    // Adding the node to another parent moves it. The same lNode goes from one parent to the next
    // through this test, and the answer is asked anew each time.
    ASSERT_TRUE(lBare->AddChild(lNode));
    EXPECT_TRUE(lSkeleton->IsSkeletonRoot());
    EkzNode* lUnderNull = Node("underNull", EkzNull::Create(mManager, "null"));
    ASSERT_TRUE(lUnderNull->AddChild(lNode));
    EXPECT_TRUE(lSkeleton->IsSkeletonRoot());
    EkzNode* lUnderBase = Node("underBase", EkzNodeAttribute::Create(mManager, "base"));
    ASSERT_TRUE(lUnderBase->AddChild(lNode));
    EXPECT_TRUE(lSkeleton->IsSkeletonRoot());

    // Under a skeleton of any type, whatever its own type.
    EkzSkeleton* lParentSkeleton = EkzSkeleton::Create(mManager, "parentJoint");
    EkzNode* lUnderSkeleton = Node("underSkeleton", lParentSkeleton);
    ASSERT_TRUE(lUnderSkeleton->AddChild(lNode));
    for (EkzSkeleton::EType lType : {EkzSkeleton::eRoot, EkzSkeleton::eLimb, EkzSkeleton::eEffector})
    {
        // Both types are changed together, so even a skeleton of type eRoot answers false while
        // its node sits below another skeleton.
        lParentSkeleton->SetSkeletonType(lType);
        lSkeleton->SetSkeletonType(lType);
        EXPECT_FALSE(lSkeleton->IsSkeletonRoot());
    }

    // Only the first node that uses the skeleton is looked at.
    EkzSkeleton* lShared = EkzSkeleton::Create(mManager, "shared");
    // Attached first and without a parent, so this node decides the answer. The next one sits
    // under a skeleton and by itself would give false.
    EkzNode* lTop = Node("top", lShared);
    Node("inside", lShared, lUnderSkeleton);
    EXPECT_TRUE(lShared->IsSkeletonRoot());
    // Now the first node is below a skeleton too, and the answer turns to false.
    ASSERT_TRUE(lUnderSkeleton->AddChild(lTop));
    EXPECT_FALSE(lShared->IsSkeletonRoot());
}

TEST_F(EkzNodeAttributeTest, SkeletonCopyTakesTypeValuesAndRecords)
{
    EkzSkeleton* lSource = EkzSkeleton::Create(mManager, "source");
    lSource->SetSkeletonType(EkzSkeleton::eLimb);
    ASSERT_TRUE(lSource->SetLimbNodeColor(EkzColor(0.1, 0.2, 0.3)));
    lSource->LimbLength.Set(4.0);
    lSource->Size.Set(20.0);

    EkzSkeleton* lTarget = EkzSkeleton::Create(mManager, "target");
    EXPECT_EQ(&lTarget->Copy(*lSource), lTarget);
    EXPECT_STREQ(lTarget->GetName(), "source");
    EXPECT_EQ(lTarget->GetSkeletonType(), EkzSkeleton::eLimb);
    EXPECT_TRUE(lTarget->GetSkeletonTypeIsSet());
    EXPECT_TRUE(lTarget->GetLimbNodeColorIsSet());
    EXPECT_EQ(lTarget->Color.Get(), EkzDouble3(0.1, 0.2, 0.3));
    EXPECT_FALSE(NotSavable(lTarget->Color));
    EXPECT_EQ(lTarget->LimbLength.Get(), 4.0);
    EXPECT_EQ(lTarget->Size.Get(), 20.0);

    // From a root whose type was never set: the type counts as set, the colour record follows.
    EkzSkeleton* lRoot = EkzSkeleton::Create(mManager, "root");
    // The target still holds the values of the limb copied above, so each default checked below
    // must really have been brought over.
    lTarget->Copy(*lRoot);
    EXPECT_EQ(lTarget->GetSkeletonType(), EkzSkeleton::eRoot);
    EXPECT_TRUE(lTarget->GetSkeletonTypeIsSet());
    EXPECT_FALSE(lTarget->GetLimbNodeColorIsSet());
    EXPECT_TRUE(NotSavable(lTarget->Color));
    EXPECT_EQ(lTarget->Color.Get(), EkzDouble3(0.8, 0.8, 0.8));
    EXPECT_EQ(lTarget->LimbLength.Get(), 1.0);
    EXPECT_EQ(lTarget->Size.Get(), 100.0);

    // Another class, or the skeleton itself: nothing changes.
    lTarget->SetSkeletonType(EkzSkeleton::eLimbNode);
    EkzNull* lNull = EkzNull::Create(mManager, "null");
    EXPECT_EQ(&lTarget->Copy(*lNull), lTarget);
    EXPECT_EQ(&lTarget->Copy(*lTarget), lTarget);
    EXPECT_STREQ(lTarget->GetName(), "root");
    EXPECT_EQ(lTarget->GetSkeletonType(), EkzSkeleton::eLimbNode);
}

TEST_F(EkzNodeAttributeTest, SkeletonClonesAreFullCopies)
{
    EkzSkeleton* lSource = EkzSkeleton::Create(mManager, "source");
    lSource->SetSkeletonType(EkzSkeleton::eLimbNode);
    ASSERT_TRUE(lSource->SetLimbNodeColor(EkzColor(0.9, 0.1, 0.1)));
    lSource->Size.Set(33.0);
    for (EkzObject::ECloneType lType : {EkzObject::eDeepClone, EkzObject::eReferenceClone})
    {
        EkzObject* lClone = lSource->Clone(lType);
        ASSERT_NE(lClone, nullptr);
        ASSERT_TRUE(lClone->GetClassId() == EkzSkeleton::ClassId);
        EkzSkeleton* lSkeleton = static_cast<EkzSkeleton*>(lClone);
        // The type and the records are state beside the properties, so a clone that carried over
        // property values alone would come out as an unset root here.
        EXPECT_EQ(lSkeleton->GetSkeletonType(), EkzSkeleton::eLimbNode);
        EXPECT_TRUE(lSkeleton->GetLimbNodeColorIsSet());
        EXPECT_EQ(lSkeleton->Color.Get(), EkzDouble3(0.9, 0.1, 0.1));
        EXPECT_FALSE(NotSavable(lSkeleton->Color));
        EXPECT_EQ(lSkeleton->Size.Get(), 33.0);
        lClone->Destroy();
    }
    // The source is untouched by its clones.
    EXPECT_EQ(lSource->GetSkeletonType(), EkzSkeleton::eLimbNode);
    EXPECT_FALSE(NotSavable(lSource->Color));
}

TEST_F(EkzNodeAttributeTest, ConstructionFromACloneSourceResetsTypeAndRecordsOnly)
{
    EkzSkeleton* lSource = EkzSkeleton::Create(mManager, "source");
    lSource->SetSkeletonType(EkzSkeleton::eLimb);
    ASSERT_TRUE(lSource->SetLimbNodeColor(EkzColor(0.2, 0.4, 0.6)));
    lSource->LimbLength.Set(9.0);

    // The last argument is the source. Unlike Clone above, this path hands over the property
    // values, such as the length of 9, but leaves the type and both records as on any new
    // skeleton.
    EkzObject* lObject = mManager->CreateNewObjectFromClassId(EkzSkeleton::ClassId, "made", nullptr, lSource);
    ASSERT_NE(lObject, nullptr);
    EkzSkeleton* lMade = static_cast<EkzSkeleton*>(lObject);
    EXPECT_EQ(lMade->GetSkeletonType(), EkzSkeleton::eRoot);
    EXPECT_FALSE(lMade->GetSkeletonTypeIsSet());
    EXPECT_FALSE(lMade->GetLimbNodeColorIsSet());
    EXPECT_EQ(lMade->LimbLength.Get(), 9.0);
    EXPECT_EQ(lMade->Color.Get(), EkzDouble3(0.2, 0.4, 0.6));
    // A root does not save its colour, whatever the source did.
    EXPECT_TRUE(NotSavable(lMade->Color));
    lObject->Destroy();

    EkzNull* lNullSource = EkzNull::Create(mManager, "nullSource");
    lNullSource->Size.Set(55.0);
    EkzObject* lNull =
        mManager->CreateNewObjectFromClassId(EkzNull::ClassId, "nullMade", nullptr, lNullSource);
    ASSERT_NE(lNull, nullptr);
    EXPECT_EQ(static_cast<EkzNull*>(lNull)->Size.Get(), 55.0);
    lNull->Destroy();
}

// The name is read from the static member when a null is made, so a change reaches nulls made
// afterwards and leaves existing ones alone.
TEST_F(EkzNodeAttributeTest, RenamedNullPropertyNamesApplyToLaterNullsOnly)
{
    EkzNull* lBefore = EkzNull::Create(mManager, "before");
    const char* const lSize = EkzNull::sSize;
    EkzNull::sSize = "Extent";
    EkzNull* lAfter = EkzNull::Create(mManager, "after");
    // Put back right after the one Create that should see the other name, because the member is
    // shared by all tests in the process.
    EkzNull::sSize = lSize;
    EXPECT_STREQ(lBefore->Size.GetName(), "Size");
    EXPECT_STREQ(lAfter->Size.GetName(), "Extent");
    EXPECT_TRUE(lAfter->RootProperty.Find("Extent").IsValid());
    EXPECT_DOUBLE_EQ(lAfter->Size.Get(), 100.0);
    lAfter->Size.Set(3.0);
    // Setting the renamed property must not reach the null that was made earlier under the usual
    // name.
    EXPECT_DOUBLE_EQ(lBefore->Size.Get(), 100.0);

    // The colour property keeps its name whatever sColor says.
    const char* const lColor = EkzNodeAttribute::sColor;
    EkzNodeAttribute::sColor = "Tint";
    EkzNull* lTinted = EkzNull::Create(mManager, "tinted");
    EkzNodeAttribute::sColor = lColor;
    EXPECT_STREQ(lTinted->Color.GetName(), "Color");
}
