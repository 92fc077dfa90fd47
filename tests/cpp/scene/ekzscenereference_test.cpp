/*
 * Checks what the Create calls of scene references and generic nodes hand back: the properties an
 * object carries, the defaults a later object inherits, its class names and type flags, and the
 * null result for a null container. The tests take their manager and scene from the shared
 * SceneTest fixture, and each one creates its own objects, so they can run in any order.
 */
#include "ekzsdk/scene/ekzscenereference.h"

#include "ekzsdk/core/ekzdatatypes.h"
#include "ekzsdk/scene/geometry/ekzgenericnode.h"

#include "scene/scenetesthelpers.h"

namespace
{
typedef SceneTest EkzSceneReferenceTest;

// Returns a copy because Buffer points into the local string, which is gone once the function
// returns; it also makes EXPECT_EQ compare characters and not addresses.
std::string Text(const EkzProperty& pProperty)
{
    EkzString lValue;
    pProperty.Get(&lValue, eEkzString);
    return lValue.Buffer();
}
} // namespace

TEST_F(EkzSceneReferenceTest, ANewReferenceHasItsTenPropertiesInOrderWithTheirDefaults)
{
    EkzSceneReference* lReference = EkzSceneReference::Create(mManager, "ref");
    ASSERT_NE(lReference, nullptr);
    struct Row
    {
        const char* mName;
        const EkzDataType* mType;
    };
    // The order of the rows is part of the check. The child walk below moves in step with this
    // table, so a property added to the class or moved in it needs the same change here.
    const Row lTable[] = {{"ReferenceFilePath", &EkzStringDT},
                          {"ReferenceNameSpace", &EkzStringDT},
                          {"ReferenceNodeName", &EkzStringDT},
                          {"ReferenceDepth", &EkzIntDT},
                          {"IsLoaded", &EkzBoolDT},
                          {"IsLocked", &EkzBoolDT},
                          {"IsOriginalProxy", &EkzBoolDT},
                          {"IsActiveProxy", &EkzBoolDT},
                          {"ProxyManagerName", &EkzStringDT},
                          {"ProxyTag", &EkzStringDT}};
    EkzProperty lChild = lReference->RootProperty.GetPropertyHandle().GetChild();
    for (const Row& lRow : lTable)
    {
        ASSERT_TRUE(lChild.IsValid()) << lRow.mName;
        EXPECT_EQ(std::string(lChild.GetName().Buffer()), lRow.mName);
        EXPECT_TRUE(lChild.GetPropertyDataType() == *lRow.mType) << lRow.mName;
        EXPECT_TRUE(lChild.GetFlag(EkzPropertyFlags::eStatic)) << lRow.mName;
        lChild = lChild.GetPropertyHandle().GetSibling();
    }
    // After ten steps the sibling chain must be used up, so an eleventh property would fail here.
    EXPECT_FALSE(lChild.IsValid());
    EXPECT_EQ(Text(lReference->ReferenceFilePath), "");
    EXPECT_EQ(lReference->ReferenceDepth.Get(), 0);
    EXPECT_FALSE(lReference->IsLoaded.Get());
    EXPECT_FALSE(lReference->IsActiveProxy.Get());

    // A second reference finds the class's properties and inherits their defaults.
    lReference->ReferenceDepth.Set(3);
    // Both values differ from the defaults, so a second object that shared the first one's values
    // would show 3 and "tag" below.
    lReference->ProxyTag.Set(EkzString("tag"));
    EkzSceneReference* lSecond = EkzSceneReference::Create(mScene, "second");
    ASSERT_NE(lSecond, nullptr);
    EXPECT_TRUE(mScene->RootProperty.IsConnectedSrcObject(lSecond));
    EXPECT_EQ(lSecond->ReferenceDepth.Get(), 0);
    EXPECT_EQ(Text(lSecond->ProxyTag), "");
    // The 0 read above comes from the class default and not from a value written on this object.
    EXPECT_FALSE(lSecond->ReferenceDepth.Modified());
    EXPECT_STREQ(lSecond->GetClassId().GetName(), "EkzSceneReference");
    EXPECT_STREQ(lSecond->GetClassId().GetObjectTypePrefix(), "SceneReference::");
}

TEST_F(EkzSceneReferenceTest, AGenericNodeIsAPlainObjectFlaggedGenericNode)
{
    EkzGenericNode* lNode = EkzGenericNode::Create(mScene, "generic");
    ASSERT_NE(lNode, nullptr);
    EXPECT_TRUE(mScene->RootProperty.IsConnectedSrcObject(lNode));
    EkzStringList lFlags = lNode->GetTypeFlags();
    ASSERT_EQ(lFlags.GetCount(), 1);
    EXPECT_STREQ(lFlags.GetStringAt(0), "GenericNode");
    EXPECT_EQ(lFlags.GetReferenceAt(0), 0u);
    // An invalid first child means the root property has no children, so this class adds no
    // property of its own.
    EXPECT_FALSE(EkzProperty(lNode->RootProperty.GetPropertyHandle().GetChild()).IsValid());
    EXPECT_STREQ(lNode->GetClassId().GetObjectTypePrefix(), "");
    EXPECT_NE(EkzGenericNode::Create(mManager, "loose"), nullptr);
}

TEST_F(EkzSceneReferenceTest, ContainerFormsNeedAContainer)
{
    // The casts choose between the object and the manager form of Create; a bare nullptr would fit
    // both and not compile.
    EXPECT_EQ(EkzSceneReference::Create(static_cast<EkzObject*>(nullptr), "ref"), nullptr);
    EXPECT_EQ(EkzGenericNode::Create(static_cast<EkzObject*>(nullptr), "generic"), nullptr);
    EXPECT_EQ(EkzSceneReference::Create(static_cast<EkzManager*>(nullptr), "ref"), nullptr);
    EXPECT_EQ(EkzGenericNode::Create(static_cast<EkzManager*>(nullptr), "generic"), nullptr);
}
