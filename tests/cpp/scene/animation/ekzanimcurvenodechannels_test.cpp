// The component channels of typed curve nodes: every node shows its own channels, whatever the
// nodes share of their descriptions, and a change made through one node shows on that node only.
#include "ekzsdk/core/ekzdatatypes.h"
#include "ekzsdk/core/ekzobject.h"

#include "scene/animation/animtestscene.h"

#include <string>
#include <vector>

namespace
{
class EkzAnimCurveNodeChannelsTest : public AnimTestScene
{
protected:
    // What a caller reads of a channel.
    static std::string Describe(const EkzProperty& pChannel)
    {
        double lValue = 0.0;
        pChannel.Get(&lValue, eEkzDouble);
        double lMin = 0.0;
        const bool lHasMin = pChannel.HasMinLimit();
        if (lHasMin)
            lMin = pChannel.GetMinLimit();
        return std::string(pChannel.GetName().Buffer()) + "|" + pChannel.GetLabel(false).Buffer() + "|" +
               pChannel.GetPropertyDataType().GetName() + "|" +
               std::to_string(pChannel.GetFlag(EkzPropertyFlags::eAnimatable)) + "|" +
               std::to_string(pChannel.GetUserTag()) + "|" + (lHasMin ? std::to_string(lMin) : "-") + "|" +
               std::to_string(lValue);
    }
    static std::vector<std::string> Channels(const EkzAnimCurveNode* pNode)
    {
        std::vector<std::string> lChannels;
        for (unsigned int i = 0; i < pNode->GetChannelsCount(); ++i)
            lChannels.push_back(Describe(pNode->GetChannel(i)));
        return lChannels;
    }
};
} // namespace

TEST_F(EkzAnimCurveNodeChannelsTest, EachNodeShowsAndChangesItsOwnChannels)
{
    std::vector<EkzNode*> lNodes;
    std::vector<EkzAnimCurveNode*> lCurveNodes;
    for (int i = 0; i < 3; ++i)
    {
        EkzNode* lNode = EkzNode::Create(mScene, ("joint" + std::to_string(i)).c_str());
        mScene->GetRootNode()->AddChild(lNode);
        lNode->LclRotation.Set(EkzDouble3(i, 10.0 + i, 20.0 + i));
        lNodes.push_back(lNode);
        lCurveNodes.push_back(EkzAnimCurveNode::CreateTypedCurveNode(lNode->LclRotation, mScene));
        ASSERT_NE(lCurveNodes.back(), nullptr);
    }
    for (int i = 0; i < 3; ++i)
    {
        const std::vector<std::string> lExpected = {
            "X||Number|1|0|-|" + std::to_string(double(i)),
            "Y||Number|1|0|-|" + std::to_string(10.0 + i),
            "Z||Number|1|0|-|" + std::to_string(20.0 + i),
        };
        EXPECT_EQ(Channels(lCurveNodes[static_cast<size_t>(i)]), lExpected) << i;
    }
    // Ids stay those of distinct properties, and a name finds each node's own channel.
    EXPECT_NE(lCurveNodes[0]->GetChannel(0u), lCurveNodes[1]->GetChannel(0u));
    EXPECT_EQ(lCurveNodes[1]->GetChannel("Y"), lCurveNodes[1]->GetChannel(1u));
    EXPECT_EQ(lCurveNodes[2]->GetChannelIndex("Z"), 2);

    // Label, tag, limit and flags changed on the middle node's X channel.
    EkzProperty lX = lCurveNodes[1]->GetChannel(0u);
    const std::vector<std::string> lFirst = Channels(lCurveNodes[0]);
    const std::vector<std::string> lLast = Channels(lCurveNodes[2]);
    lX.SetLabel("Pitch");
    lX.SetUserTag(4);
    lX.SetMinLimit(-90.0);
    lX.ModifyFlag(EkzPropertyFlags::eAnimatable, false);
    EXPECT_EQ(Describe(lX), "X|Pitch|Number|0|4|" + std::to_string(-90.0) + "|" + std::to_string(1.0));
    EXPECT_EQ(Channels(lCurveNodes[0]), lFirst);
    EXPECT_EQ(Channels(lCurveNodes[2]), lLast);

    // A node made after the change reads as the first ones did, and one destroyed takes
    // nothing from the others.
    EkzAnimCurveNode* lLater = EkzAnimCurveNode::CreateTypedCurveNode(lNodes[0]->LclRotation, mScene);
    EXPECT_EQ(Channels(lLater), lFirst);
    lCurveNodes[0]->Destroy();
    EXPECT_EQ(Channels(lLater), lFirst);
    EXPECT_EQ(Channels(lCurveNodes[2]), lLast);
    EXPECT_EQ(Describe(lX), "X|Pitch|Number|0|4|" + std::to_string(-90.0) + "|" + std::to_string(1.0));
}

TEST_F(EkzAnimCurveNodeChannelsTest, ACloneKeepsTheChannelsItWasMadeWith)
{
    mNode->LclTranslation.Set(EkzDouble3(1.0, 2.0, 3.0));
    EkzAnimCurveNode* lSource = EkzAnimCurveNode::CreateTypedCurveNode(mNode->LclTranslation, mScene);
    EkzAnimCurveNode* lOther = EkzAnimCurveNode::CreateTypedCurveNode(mNode->LclTranslation, mScene);
    ASSERT_NE(lSource, nullptr);
    EkzAnimCurveNode* lClone = static_cast<EkzAnimCurveNode*>(lSource->Clone(EkzObject::eDeepClone));
    ASSERT_NE(lClone, nullptr);
    const std::vector<std::string> lMade = Channels(lSource);
    EXPECT_EQ(Channels(lClone), lMade);
    lSource->GetChannel(2u).SetLabel("Up");
    EXPECT_STREQ(lSource->GetChannel(2u).GetLabel(false).Buffer(), "Up");
    EXPECT_EQ(Channels(lClone), lMade);
    EXPECT_EQ(Channels(lOther), lMade);
    lClone->GetChannel(0u).SetUserTag(3);
    EXPECT_EQ(lClone->GetChannel(0u).GetUserTag(), 3);
    EXPECT_EQ(Channels(lOther), lMade);
}
