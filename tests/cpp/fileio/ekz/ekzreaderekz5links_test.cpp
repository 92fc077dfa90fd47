// The version-5 reader's legacy "Link" fields of the old layout: clusters keep the linked and
// associate models' names without type and find those nodes once the hierarchy is read.
#include "ekzsdk/fileio/ekz/ekzreaderekz5.h"

#include "ekzsdk/scene/geometry/ekzcluster.h"
#include "ekzsdk/scene/geometry/ekzgeometry.h"
#include "ekzsdk/scene/geometry/ekzskin.h"

#include "fileio/ekz/handgeometry6.h"
#include "fileio/ekz/handlegacy.h"
#include "fileio/ekz/reader5fixture.h"

#include <gtest/gtest.h>

using handfile::Doubles;
using handfile::Ints;
using handlegacy::OldModel;

namespace
{
class EkzReaderEkz5LinksTest : public EkzReader5Fixture
{
protected:
    // Null stands for an unknown node, a node without geometry and a geometry without skin alike.
    // The cast holds because the deformer is asked for by the skin type.
    EkzSkin* FirstSkin(const char* pNode)
    {
        EkzNode* lNode = Node(pNode);
        EkzGeometry* lGeometry = lNode ? lNode->GetGeometry() : nullptr;
        if (!lGeometry || lGeometry->GetDeformerCount(EkzDeformer::eSkin) == 0)
            return nullptr;
        return static_cast<EkzSkin*>(lGeometry->GetDeformer(0, EkzDeformer::eSkin));
    }
};

// The linked model's name is the field's value and everything else sits in its block. A null
// pAssociate leaves out both the mode and the associate.
void Link(EkzIO& pIO, const char* pLinked, const char* pAssociate)
{
    handlegacy::Field(
        pIO, "Link", [&](EkzIO& pOut) { pOut.FieldWriteS(pLinked); },
        [&](EkzIO& pOut)
        {
            Ints(pOut, "Indexes", {0, 1});
            Doubles(pOut, "Weights", {1.0, 0.5});
            // Only an additive link may have an associate model.
            if (!pAssociate)
                return;
            pOut.FieldWriteC("Mode", "Additive");
            handlegacy::Field(pOut, "AssociateModel", [&](EkzIO& pName) { pName.FieldWriteS(pAssociate); });
        });
}

// Has the signature of a file body, so both tests pass it straight to Read and differ only in the
// import setting.
void SkinnedQuad(EkzIO& pIO)
{
    OldModel(pIO, "Model::skinned",
             [](EkzIO& pIn)
             {
                 Doubles(pIn, "Vertices", {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0});
                 // A polygon's last index is stored as -(i + 1): -4 is point 3 and closes the
                 // quad.
                 Ints(pIn, "PolygonVertexIndex", {0, 1, 2, -4});
                 Link(pIn, "Model::bone", "Model::helper");
                 // Written without a type, this name must still find the node stored as
                 // "Model::elbow".
                 Link(pIn, "elbow", nullptr);
                 Link(pIn, "Model::nowhere", "Model::nobody");
             });
    // The linked models follow the skinned one, so their nodes do not exist yet when the links are
    // read; only names can be kept until then.
    for (const char* lName : {"Model::bone", "Model::helper", "Model::elbow"})
        OldModel(pIO, lName, [](EkzIO& pIn) { pIn.FieldWriteC("Type", "Null"); });
}

TEST_F(EkzReaderEkz5LinksTest, LinkNamesLoseTheirTypeAndFindTheirNodes)
{
    ASSERT_TRUE(Read("links.ekz", SkinnedQuad));
    EkzSkin* lSkin = FirstSkin("skinned");
    ASSERT_NE(lSkin, nullptr);
    // The link to "nowhere" counts too: a name without a node still makes its cluster.
    ASSERT_EQ(lSkin->GetClusterCount(), 3);
    const struct
    {
        const char* mLinkName;
        const char* mLink;
        // Null for two reasons: "elbow" is written without an associate, while the associate of
        // "nowhere" has no node.
        const char* mAssociate;
    } kExpected[] = {{"bone", "bone", "helper"}, {"elbow", "elbow", nullptr}, {"nowhere", nullptr, nullptr}};
    for (int c = 0; c < 3; ++c)
    {
        // Clusters stand in the order of the "Link" fields, which lets the table be indexed by
        // cluster.
        const EkzCluster* lCluster = lSkin->GetCluster(c);
        EXPECT_STREQ(lCluster->GetLinkName(), kExpected[c].mLinkName);
        EXPECT_EQ(lCluster->GetLink(), kExpected[c].mLink ? Node(kExpected[c].mLink) : nullptr) << c;
        EXPECT_EQ(lCluster->GetAssociateModel(),
                  kExpected[c].mAssociate ? Node(kExpected[c].mAssociate) : nullptr)
            << c;
    }
    EXPECT_STREQ(lSkin->GetCluster(2)->GetAssociateModelName(), "nobody");
}

TEST_F(EkzReaderEkz5LinksTest, WithLinksOffNoClusterIsMade)
{
    // Has to be set before Read, since the links are turned into clusters during the read.
    mSettings->SetBoolProp("Import|AdvOptGrp|FileFormat|Ekz|Link", false);
    ASSERT_TRUE(Read("nolinks.ekz", SkinnedQuad));
    EXPECT_EQ(FirstSkin("skinned"), nullptr);
}
} // namespace
