/*
 * Checks which typed getters of a node answer for which kind of attribute, and how the default
 * attribute steers them. Getters() wraps the getters in one table; Answering() runs that table
 * against a node and returns the names of those that gave a non-null pointer. The first two tests
 * compare these names with expected lists, the later ones call getters directly on nodes with
 * several attributes. The first attribute added to a node acts as its default until another index
 * is set.
 */
#include "ekzsdk/scene/geometry/ekznode.h"

#include "ekzsdk/scene/geometry/ekzboundary.h"
#include "ekzsdk/scene/geometry/ekzcachedeffect.h"
#include "ekzsdk/scene/geometry/ekzcamera.h"
#include "ekzsdk/scene/geometry/ekzcamerastereo.h"
#include "ekzsdk/scene/geometry/ekzcameraswitcher.h"
#include "ekzsdk/scene/geometry/ekzgeometry.h"
#include "ekzsdk/scene/geometry/ekzlight.h"
#include "ekzsdk/scene/geometry/ekzline.h"
#include "ekzsdk/scene/geometry/ekzlodgroup.h"
#include "ekzsdk/scene/geometry/ekzmarker.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/ekznull.h"
#include "ekzsdk/scene/geometry/ekznurbs.h"
#include "ekzsdk/scene/geometry/ekznurbscurve.h"
#include "ekzsdk/scene/geometry/ekznurbssurface.h"
#include "ekzsdk/scene/geometry/ekzopticalreference.h"
#include "ekzsdk/scene/geometry/ekzpatch.h"
#include "ekzsdk/scene/geometry/ekzproceduralgeometry.h"
#include "ekzsdk/scene/geometry/ekzshape.h"
#include "ekzsdk/scene/geometry/ekzskeleton.h"
#include "ekzsdk/scene/geometry/ekzsubdiv.h"
#include "ekzsdk/scene/geometry/ekztrimnurbssurface.h"

#include "scene/geometry/nodetesthelpers.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
struct Getter
{
    const char* mName;
    // Returns the base pointer, so that getters with different return types fit in one table; null
    // means that the getter does not answer. The conversion to the base needs the complete
    // attribute class, hence the long list of headers.
    std::function<EkzNodeAttribute*(const EkzNode&)> mGet;
};

// Every typed getter, by name, as an attribute pointer.
const std::vector<Getter>& Getters()
{
    // Built once, on the first call. The order matters: Answering() reports names in this order,
    // so "Geometry" comes before "Mesh" in an expected list. A new typed getter is covered only
    // once it has a row here.
    static const std::vector<Getter> sGetters = {
        {"Null", [](const EkzNode& n) -> EkzNodeAttribute* { return n.GetNull(); }},
        {"Marker", [](const EkzNode& n) -> EkzNodeAttribute* { return n.GetMarker(); }},
        {"Skeleton", [](const EkzNode& n) -> EkzNodeAttribute* { return n.GetSkeleton(); }},
        {"Camera", [](const EkzNode& n) -> EkzNodeAttribute* { return n.GetCamera(); }},
        {"CameraStereo", [](const EkzNode& n) -> EkzNodeAttribute* { return n.GetCameraStereo(); }},
        {"CameraSwitcher", [](const EkzNode& n) -> EkzNodeAttribute* { return n.GetCameraSwitcher(); }},
        {"Light", [](const EkzNode& n) -> EkzNodeAttribute* { return n.GetLight(); }},
        {"OpticalReference", [](const EkzNode& n) -> EkzNodeAttribute* { return n.GetOpticalReference(); }},
        {"LodGroup", [](const EkzNode& n) -> EkzNodeAttribute* { return n.GetLodGroup(); }},
        {"CachedEffect", [](const EkzNode& n) -> EkzNodeAttribute* { return n.GetCachedEffect(); }},
        {"Geometry", [](const EkzNode& n) -> EkzNodeAttribute* { return n.GetGeometry(); }},
        {"Mesh", [](const EkzNode& n) -> EkzNodeAttribute* { return n.GetMesh(); }},
        {"Nurbs", [](const EkzNode& n) -> EkzNodeAttribute* { return n.GetNurbs(); }},
        {"Patch", [](const EkzNode& n) -> EkzNodeAttribute* { return n.GetPatch(); }},
        {"NurbsCurve", [](const EkzNode& n) -> EkzNodeAttribute* { return n.GetNurbsCurve(); }},
        {"TrimNurbsSurface", [](const EkzNode& n) -> EkzNodeAttribute* { return n.GetTrimNurbsSurface(); }},
        {"NurbsSurface", [](const EkzNode& n) -> EkzNodeAttribute* { return n.GetNurbsSurface(); }},
        {"Subdiv", [](const EkzNode& n) -> EkzNodeAttribute* { return n.GetSubdiv(); }},
        {"Line", [](const EkzNode& n) -> EkzNodeAttribute* { return n.GetLine(); }},
    };
    return sGetters;
}

// The names of the getters that hand out this attribute.
std::vector<std::string> Answering(const EkzNode& pNode, const EkzNodeAttribute* pAttribute)
{
    std::vector<std::string> lNames;
    for (const Getter& lGetter : Getters())
    {
        EkzNodeAttribute* lGot = lGetter.mGet(pNode);
        if (lGot)
        {
            // A getter that answers with some other attribute is recorded as a failure but still
            // listed, and the loop goes on to the remaining getters.
            EXPECT_EQ(lGot, pAttribute) << lGetter.mName;
            lNames.push_back(lGetter.mName);
        }
    }
    return lNames;
}

struct KindCase
{
    const EkzClassId* mClassId;
    // Compared as a whole vector, so the names must stand in the order of Getters(); an empty list
    // means that no getter may answer.
    std::vector<std::string> mGetters;
};

class EkzNodeTypedAttributesTest : public NodeTestBase
{
protected:
    EkzNodeAttribute* Make(const EkzClassId& pClassId, const char* pName)
    {
        EkzNodeAttribute* lAttribute = MakeAttribute(mManager, pClassId, pName);
        // An ASSERT macro returns without a value, so it cannot be used in a function that returns
        // a pointer. A null attribute is reported here and still handed to the caller.
        EXPECT_NE(lAttribute, nullptr) << pName;
        return lAttribute;
    }
};
} // namespace

TEST_F(EkzNodeTypedAttributesTest, EachKindAsDefaultAnswersItsOwnGettersOnly)
{
    // A stereo camera derives from the camera but reports a kind of its own; a shape and a
    // boundary are geometry base classes without a typed getter; procedural geometry has kind 0.
    const std::vector<KindCase> lCases = {
        {&EkzNull::ClassId, {"Null"}},
        {&EkzMarker::ClassId, {"Marker"}},
        {&EkzSkeleton::ClassId, {"Skeleton"}},
        {&EkzCamera::ClassId, {"Camera"}},
        {&EkzCameraStereo::ClassId, {"CameraStereo"}},
        {&EkzCameraSwitcher::ClassId, {"CameraSwitcher"}},
        {&EkzLight::ClassId, {"Light"}},
        {&EkzOpticalReference::ClassId, {"OpticalReference"}},
        {&EkzLODGroup::ClassId, {"LodGroup"}},
        {&EkzCachedEffect::ClassId, {"CachedEffect"}},
        {&EkzMesh::ClassId, {"Geometry", "Mesh"}},
        {&EkzNurbs::ClassId, {"Geometry", "Nurbs"}},
        {&EkzPatch::ClassId, {"Geometry", "Patch"}},
        {&EkzNurbsCurve::ClassId, {"Geometry", "NurbsCurve"}},
        {&EkzTrimNurbsSurface::ClassId, {"Geometry", "TrimNurbsSurface"}},
        {&EkzBoundary::ClassId, {"Geometry"}},
        {&EkzNurbsSurface::ClassId, {"Geometry", "NurbsSurface"}},
        {&EkzSubDiv::ClassId, {"Geometry", "Subdiv"}},
        {&EkzLine::ClassId, {"Geometry", "Line"}},
        {&EkzShape::ClassId, {}},
        {&EkzProceduralGeometry::ClassId, {}},
    };
    for (const KindCase& lCase : lCases)
    {
        // A fresh node for each case, so that the attribute under test is the only one and
        // therefore the default.
        EkzNode* lNode = Node("node");
        EkzNodeAttribute* lAttribute = Make(*lCase.mClassId, "attribute");
        ASSERT_TRUE(lNode->AddNodeAttribute(lAttribute));
        // A mesh must give "Geometry" and "Mesh"; a boundary gives only "Geometry", since it
        // counts as geometry without a getter of its own.
        EXPECT_EQ(Answering(*lNode, lAttribute), lCase.mGetters) << lCase.mClassId->GetName();
    }
}

TEST_F(EkzNodeTypedAttributesTest, EveryGetterOnANodeWithoutAttributesIsNull)
{
    EkzNode* lNode = Node("bare");
    // With nullptr as the expected attribute, a getter that did answer would fail twice: inside
    // Answering() and through its name in the list.
    EXPECT_TRUE(Answering(*lNode, nullptr).empty());
}

TEST_F(EkzNodeTypedAttributesTest, GeometryGettersFallBackToOtherAttributesTheOthersDoNot)
{
    EkzNode* lNode = Node("node");
    EkzNodeAttribute* lCamera = Make(EkzCamera::ClassId, "camera");
    EkzNodeAttribute* lMesh = Make(EkzMesh::ClassId, "mesh");
    EkzNodeAttribute* lLine = Make(EkzLine::ClassId, "line");
    ASSERT_TRUE(lNode->AddNodeAttribute(lCamera));
    ASSERT_TRUE(lNode->AddNodeAttribute(lMesh));
    ASSERT_TRUE(lNode->AddNodeAttribute(lLine));
    EXPECT_EQ(lNode->GetCamera(), lCamera);
    EXPECT_EQ(lNode->GetMesh(), lMesh);
    EXPECT_EQ(lNode->GetLine(), lLine);
    // The camera, added first, is the default. GetGeometry() looks at the default alone, so it
    // misses the mesh at index 1 and the line at index 2, which their own getters find by
    // searching on.
    EXPECT_EQ(lNode->GetGeometry(), nullptr);

    // With the mesh as default the camera is not handed out, the line still is.
    ASSERT_TRUE(lNode->SetDefaultNodeAttributeIndex(1));
    // The camera is still on the node at index 0, but its getter does not search beyond the
    // default.
    EXPECT_EQ(lNode->GetCamera(), nullptr);
    EXPECT_EQ(lNode->GetMesh(), lMesh);
    EXPECT_EQ(lNode->GetLine(), lLine);
    EXPECT_EQ(lNode->GetGeometry(), lMesh);
}

TEST_F(EkzNodeTypedAttributesTest, TheDefaultGeometryWinsOverAnEarlierOneOfItsKind)
{
    EkzNode* lNode = Node("node");
    EkzNodeAttribute* lFirst = Make(EkzMesh::ClassId, "first");
    EkzNodeAttribute* lSecond = Make(EkzMesh::ClassId, "second");
    ASSERT_TRUE(lNode->AddNodeAttribute(lFirst));
    ASSERT_TRUE(lNode->AddNodeAttribute(lSecond));
    ASSERT_TRUE(lNode->SetDefaultNodeAttributeIndex(1));
    // A plain search by index would stop at lFirst, so this result shows that the default is tried
    // first.
    EXPECT_EQ(lNode->GetMesh(), lSecond);
    // A shape as default is no geometry: the first mesh by index answers.
    EkzNodeAttribute* lShape = Make(EkzShape::ClassId, "shape");
    ASSERT_TRUE(lNode->AddNodeAttribute(lShape));
    ASSERT_TRUE(lNode->SetDefaultNodeAttributeIndex(2));
    EXPECT_EQ(lNode->GetGeometry(), nullptr);
    // The default at index 2 is no mesh, so the search starts over at index 0; that index 1 was
    // the default before has no effect.
    EXPECT_EQ(lNode->GetMesh(), lFirst);
}
