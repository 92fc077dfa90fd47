// Node, transform, shading, camera, light and animation import of the COLLADA reader, end to end
// through the importer.
#include "colladadocument.h"

#include "ekzsdk/core/math/ekzvector4.h"
#include "ekzsdk/fileio/ekzglobalsettings.h"
#include "ekzsdk/scene/geometry/ekzlayer.h"
#include "ekzsdk/scene/animation/ekzanimcurve.h"
#include "ekzsdk/scene/animation/ekzanimlayer.h"
#include "ekzsdk/scene/animation/ekzanimstack.h"
#include "ekzsdk/scene/geometry/ekzcamera.h"
#include "ekzsdk/scene/geometry/ekzlight.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/shading/ekzfiletexture.h"
#include "ekzsdk/scene/shading/ekzsurfacelambert.h"
#include "ekzsdk/scene/shading/ekzsurfacephong.h"

#include <cmath>
#include <cstring>

namespace
{
// Four points (12 floats, stride 3) and two triangles, one per group. The group with symbol
// "second" comes before the one with "first", the reverse of the order in which the material test
// binds them, so an index taken from group order instead of binding order would show up there.
const char kTriangle[] = "<geometry id=\"tri\" name=\"Tri\"><mesh><source id=\"tri-pos\"><float_array "
                         "id=\"tri-pos-a\" count=\"12\">0 0 0 1 0 0 0 1 0 1 1 0</float_array><technique_common>"
                         "<accessor source=\"#tri-pos-a\" count=\"4\" stride=\"3\"/></technique_common></source>"
                         "<vertices id=\"tri-vtx\"><input semantic=\"POSITION\" source=\"#tri-pos\"/></vertices>"
                         "<triangles count=\"1\" material=\"second\"><input semantic=\"VERTEX\" source=\"#tri-vtx\" "
                         "offset=\"0\"/><p>0 1 2</p></triangles><triangles count=\"1\" material=\"first\"><input "
                         "semantic=\"VERTEX\" source=\"#tri-vtx\" offset=\"0\"/><p>1 3 2</p></triangles>"
                         "</mesh></geometry>";

// A channel of LINEAR keys (or the names given) with one value per key.
std::string Channel(const std::string& pID, const std::string& pTarget, const std::string& pTimes,
                    const std::string& pValues, int pCount, const std::string& pNames, const std::string& pExtra = "",
                    const std::string& pInputs = "")
{
    // The ids of the parts derive from pID ("-in", "-out", "-int", "-s"), so pID must be unique in
    // the document. pCount is written as the count of the times, values and names alike and is not
    // checked against the strings. Tangents need both optional arguments: pExtra places their
    // sources before the sampler, pInputs places the inputs that refer to them inside it.
    return "<animation id=\"" + pID + "\">" + FloatSource(pID + "-in", pTimes, pCount, pCount, 1) +
           FloatSource(pID + "-out", pValues, pCount, pCount, 1) + "<source id=\"" + pID + "-int\"><Name_array id=\"" +
           pID + "-int-a\" count=\"" + std::to_string(pCount) + "\">" + pNames +
           "</Name_array><technique_common><accessor source=\"#" + pID + "-int-a\" count=\"" +
           std::to_string(pCount) + "\" stride=\"1\"/></technique_common></source>" + pExtra + "<sampler id=\"" +
           pID + "-s\"><input semantic=\"INPUT\" source=\"#" + pID + "-in\"/><input semantic=\"OUTPUT\" source=\"#" +
           pID + "-out\"/><input semantic=\"INTERPOLATION\" source=\"#" + pID + "-int\"/>" + pInputs +
           "</sampler><channel source=\"#" + pID + "-s\" target=\"" + pTarget + "\"/></animation>";
}

class ColladaNodeTest : public ColladaImportTest
{
protected:
    // Counts the nodes that were imported, in document order. A node the reader drops takes no
    // index, so the ones after it move up by one.
    EkzNode* Top(int pIndex) const { return mScene->GetRootNode()->GetChild(pIndex); }
    // Valid after an import that made an animation stack. With no stack at pStack the result is
    // null, which callers have to check before they use the layer.
    EkzAnimLayer* Layer(int pStack = 0) const
    {
        // Stacks hang on the scene as source objects of its root property, and layers hang on a
        // stack the same way, so both lookups filter by class id and take an index among the
        // matches.
        EkzObject* lStack =
            mScene->RootProperty.GetSrcObject(EkzCriteria::ObjectType(EkzAnimStack::ClassId), pStack);
        // The static_cast relies on the class filter in the same expression, which lets nothing
        // but animation layers through. Index 0 is the first layer of the stack.
        return lStack ? static_cast<EkzAnimLayer*>(
                            lStack->RootProperty.GetSrcObject(EkzCriteria::ObjectType(EkzAnimLayer::ClassId), 0))
                      : nullptr;
    }
    // The pivot getters return four components. The fourth is dropped so that the result fits
    // ExpectNear3.
    static EkzDouble3 D3(const EkzVector4& pVector) { return EkzDouble3(pVector[0], pVector[1], pVector[2]); }
};

void ExpectNear3(const EkzDouble3& pActual, const EkzDouble3& pExpected, const char* pWhat)
{
    // EXPECT rather than ASSERT lets a failure report the components that follow too, and pWhat
    // tells which of a test's many vectors was wrong. The tolerance is absolute, so it suits
    // values of ordinary size such as the degrees and units used here.
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(pActual[i], pExpected[i], 1e-6) << pWhat << " component " << i;
}
} // namespace

// One import covers the whole material path: image to sampler to texture, effect to material, and
// symbol to polygon. The effects are chosen so that the colours, factors and indices expected
// differ from one another where a mix-up would matter.
TEST_F(ColladaNodeTest, APhongBoundUnderTwoSymbolsAndATexturedLambertGiveMaterialIndicesAndWrap)
{
    // The image path is a file URL with "C|" for the drive and "%20" for a space, both of which
    // must be decoded. The "shiny" effect gets its diffuse colour through a parameter, and "matte"
    // reaches its image in two steps, "samp" to "surf" to "img".
    const std::string lLibraries =
        "<library_images><image id=\"img\"><init_from>file:///C|/maps/a%20b.png</init_from></image></library_images>"
        "<library_effects><effect id=\"shiny\" name=\"Shiny\"><profile_COMMON><newparam sid=\"col\"><float4>0.1 0.2 "
        "0.3 1</float4></newparam><technique sid=\"t\"><phong><diffuse><param ref=\"col\"/></diffuse><specular><color>"
        "1 1 1 1</color></specular><shininess><float>20</float></shininess><reflective><color>0.5 0.5 0.5 1</color>"
        "</reflective><reflectivity><float>0.25</float></reflectivity><transparent opaque=\"RGB_ZERO\"><color>1 0.5 0 "
        "1</color></transparent><transparency><float>0.25</float></transparency></phong></technique></profile_COMMON>"
        "</effect><effect id=\"matte\"><profile_COMMON><newparam sid=\"surf\"><surface type=\"2D\"><init_from>img"
        "</init_from></surface></newparam><newparam sid=\"samp\"><sampler2D><source>surf</source></sampler2D>"
        "</newparam><technique sid=\"t\"><lambert><diffuse><texture texture=\"samp\" texcoord=\"uv\"><extra>"
        "<technique profile=\"TUVO\"><wrapU>false</wrapU><wrapV>TRUE</wrapV><blend_mode>ADD</blend_mode></technique>"
        "</extra></texture></diffuse><specular><color>1 1 1 1</color></specular></lambert></technique>"
        "</profile_COMMON></effect></library_effects>"
        "<library_materials><material id=\"m-shiny\" name=\"ShinyMat\"><instance_effect url=\"#shiny\"><setparam "
        "ref=\"col\"><float4>0.7 0.8 0.9 1</float4></setparam></instance_effect></material><material id=\"m-matte\" "
        "name=\"MatteMat\"><instance_effect url=\"#matte\"/></material></library_materials>";
    // The "third" symbol points at a material that does not exist. That has to be reported without
    // failing the import and without adding a slot to the node.
    const std::string lNodes =
        "<node id=\"n\"><instance_geometry url=\"#tri\"><bind_material><technique_common>"
        "<instance_material symbol=\"first\" target=\"#m-shiny\"/><instance_material symbol=\"second\" "
        "target=\"#m-matte\"/><instance_material symbol=\"third\" target=\"#nothere\"/></technique_common>"
        "</bind_material></instance_geometry></node>";
    ASSERT_TRUE(Import(ColladaDocument(lNodes, kTriangle, "", lLibraries))) << Error();
    EkzNode* lNode = Top(0);
    // Two of the three bindings resolve. The ASSERT also guards the GetMaterial calls that follow.
    ASSERT_EQ(lNode->GetMaterialCount(), 2);
    auto* lPhong = dynamic_cast<EkzSurfacePhong*>(lNode->GetMaterial(0));
    auto* lLambert = dynamic_cast<EkzSurfaceLambert*>(lNode->GetMaterial(1));
    ASSERT_NE(lPhong, nullptr);
    ASSERT_NE(lLambert, nullptr);
    // A dynamic_cast also accepts classes derived from the one asked for, so the class id is
    // compared to make sure the material is a plain Lambert.
    EXPECT_EQ(lLambert->GetClassId(), EkzSurfaceLambert::ClassId);
    EXPECT_STREQ(lPhong->GetName(), "ShinyMat");
    // The setparam of the instancing material overrides the effect's newparam.
    ExpectNear3(lPhong->Diffuse.Get(), EkzDouble3(0.7, 0.8, 0.9), "diffuse");
    EXPECT_EQ(lPhong->Shininess.Get(), 20.0);
    EXPECT_EQ(lPhong->SpecularFactor.Get(), 1.0);
    // "reflectivity" after "reflective" replaces the factor 1.
    EXPECT_EQ(lPhong->ReflectionFactor.Get(), 0.25);
    // The transparent colour is multiplied by the transparency: (1, 0.5, 0) x 0.25 = (0.25, 0.125,
    // 0).
    ExpectNear3(lPhong->TransparentColor.Get(), EkzDouble3(0.25, 0.125, 0.0), "transparent");
    // The polygon groups name the symbols: "second" is the matte material (index 1).
    EkzMesh* lMesh = lNode->GetMesh();
    ASSERT_NE(lMesh, nullptr);
    EkzLayerElementMaterial* lMaterials = lMesh->GetLayer(0)->GetMaterials();
    ASSERT_NE(lMaterials, nullptr);
    // One index per polygon: the two groups hold one triangle each.
    ASSERT_EQ(lMaterials->GetIndexArray().GetCount(), 2);
    EXPECT_EQ(lMaterials->GetIndexArray().GetAt(0), 1);
    // The second polygon carries the symbol "first", which is bound first and so has index 0.
    EXPECT_EQ(lMaterials->GetIndexArray().GetAt(1), 0);
    // The texture reached through sampler and surface, with its wrap and blend options.
    auto* lTexture = dynamic_cast<EkzFileTexture*>(lLambert->Diffuse.GetSrcObject(0));
    ASSERT_NE(lTexture, nullptr);
    // "false" for wrapU gives clamping, and the upper-case "TRUE" for wrapV must still be read as
    // true and give repetition.
    EXPECT_EQ(lTexture->GetWrapModeU(), EkzTexture::eClamp);
    EXPECT_EQ(lTexture->GetWrapModeV(), EkzTexture::eRepeat);
    EXPECT_EQ(lTexture->GetBlendMode(), EkzTexture::eAdditive);
    // The decoded path is searched for inside the name rather than compared whole, so a prefix in
    // front of the drive letter does not fail the check.
    EXPECT_NE(std::string(lTexture->GetRelativeFileName()).find("C:/maps/a b.png"), std::string::npos)
        << lTexture->GetRelativeFileName();
    // The "matte" effect gives its Lambert a specular colour. The parameter is dropped with a
    // warning and the rest of the material is kept.
    EXPECT_TRUE(HasMessage("Warning: Material parameter not supported: specular"));
    EXPECT_TRUE(HasMessage("ERROR: No <material> element with ID \"nothere\" exists."));
}

// Seven nodes share one document so that dropped, objectless and ordinary nodes meet in one
// import. The indices given to Top depend on which of them survive.
TEST_F(ColladaNodeTest, LightsAndCamerasTakeTheirParametersAndTheirNodesThePostRotations)
{
    // The spot light mixes common parameters with an intensity from an extension profile and one
    // attribute that is not supported. "cam" gives the vertical angle alone, while "cam2" gives
    // both angles, which decides the aperture mode. The channel addresses the angle by camera id
    // and sid, "cam/YFov".
    const std::string lLibraries =
        "<library_lights><light id=\"spot\" name=\"Spot\"><technique_common><spot><color sid=\"c\">1 0.5 0</color>"
        "<falloff_angle>30</falloff_angle><falloff_exponent>1</falloff_exponent></spot></technique_common>"
        "<technique profile=\"TUVO\"><intensity>1.5</intensity></technique></light><light id=\"pt\"><technique_common>"
        "<point><color>1 1 1</color></point></technique_common></light><light id=\"amb\"><technique_common><ambient>"
        "<color>0.2 0.2 0.2</color></ambient></technique_common></light></library_lights>"
        "<library_cameras><camera id=\"cam\" name=\"Cam\"><optics><technique_common><perspective><yfov sid=\"YFov\">"
        "45</yfov><znear>0.5</znear><zfar>500</zfar></perspective></technique_common></optics></camera>"
        "<camera id=\"cam2\"><optics><technique_common><perspective><xfov>60</xfov><yfov>45</yfov></perspective>"
        "</technique_common></optics></camera></library_cameras>"
        "<library_animations>" +
        Channel("fov", "cam/YFov", "0 1", "30 60", 2, "LINEAR LINEAR") + "</library_animations>";
    // "c2" and "persp" instance the same camera, so the node's name is what makes the difference
    // between them. "left" comes last to show that a view name alone does not drop a node that has
    // geometry.
    const std::string lNodes = "<node id=\"s\"><instance_light url=\"#spot\"/></node>"
                               "<node id=\"p\"><instance_light url=\"#pt\"/></node>"
                               "<node id=\"a\"><instance_light url=\"#amb\"/></node>"
                               "<node id=\"c\"><instance_camera url=\"#cam\"/></node>"
                               "<node id=\"c2\"><instance_camera url=\"#cam2\"/></node>"
                               "<node id=\"persp\"><instance_camera url=\"#cam2\"/></node>"
                               "<node id=\"left\"><instance_geometry url=\"#tri\"/></node>";
    // Taken before the import because the ambient light is added to whatever the scene already
    // has; the later check compares with this value plus 0.2.
    const EkzColor lAmbientBefore = mScene->GetGlobalSettings().GetAmbientColor();
    ASSERT_TRUE(Import(ColladaDocument(lNodes, kTriangle, "", lLibraries))) << Error();
    // Seven nodes are in the document and "persp" is left out.
    ASSERT_EQ(mScene->GetRootNode()->GetChildCount(), 6);
    EkzLight* lSpot = Top(0)->GetLight();
    ASSERT_NE(lSpot, nullptr);
    EXPECT_EQ(lSpot->LightType.Get(), EkzLight::eSpot);
    EXPECT_EQ(lSpot->OuterAngle.Get(), 30.0);
    // The document's intensity is scaled by 100: 1.5 becomes 150.
    EXPECT_EQ(lSpot->Intensity.Get(), 150.0);
    ExpectNear3(lSpot->Color.Get(), EkzDouble3(1, 0.5, 0), "colour");
    // The light's node is turned by -90 degrees about X through its post-rotation, which leaves
    // the local rotation property free for the document's own transforms.
    ExpectNear3(D3(Top(0)->GetPostRotation(EkzNode::eSourcePivot)), EkzDouble3(-90, 0, 0), "spot post-rotation");
    // A point light shines alike in all directions, so its node gets no correcting turn.
    ExpectNear3(D3(Top(1)->GetPostRotation(EkzNode::eSourcePivot)), EkzDouble3(0, 0, 0), "point post-rotation");
    // An ambient light is no object: it adds to the scene's ambient colour.
    EXPECT_EQ(Top(2)->GetLight(), nullptr);
    EXPECT_NEAR(mScene->GetGlobalSettings().GetAmbientColor().mGreen, lAmbientBefore.mGreen + 0.2, 1e-9);
    EkzCamera* lCamera = Top(3)->GetCamera();
    ASSERT_NE(lCamera, nullptr);
    // The static value stays at the document's 45 even though the channel runs from 30 to 60.
    EXPECT_EQ(lCamera->FieldOfView.Get(), 45.0);
    EXPECT_EQ(lCamera->GetApertureMode(), EkzCamera::eVertical);
    EXPECT_EQ(lCamera->GetNearPlane(), 0.5);
    // COLLADA cameras look along their negative Z axis. The node has no transform, so the interest
    // lies one unit ahead of the origin at (0, 0, -1).
    ExpectNear3(lCamera->InterestPosition.Get(), EkzDouble3(0, 0, -1), "interest");
    EXPECT_EQ(lCamera->FocusDistance.Get(), 5.0);
    // The turn for a camera is about Y, unlike the one about X for the spot light.
    ExpectNear3(D3(Top(3)->GetPostRotation(EkzNode::eSourcePivot)), EkzDouble3(0, -90, 0), "camera post-rotation");
    // Both xfov and yfov are given for "cam2", so neither angle has to be derived from the other.
    EXPECT_EQ(Top(4)->GetCamera()->GetApertureMode(), EkzCamera::eHorizAndVert);
    // The field of view is animated through the parameter's sid.
    EkzAnimCurve* lFov = lCamera->FieldOfView.GetCurve(Layer(), "FieldOfView", nullptr);
    ASSERT_NE(lFov, nullptr);
    ASSERT_EQ(lFov->KeyGetCount(), 2);
    // The angle comes through in degrees without a unit factor: the second key is the 60 of the
    // channel.
    EXPECT_EQ(lFov->KeyGetValue(1), 60.0f);
    // "persp" showing only a camera is a default view; "left" with geometry is content.
    EXPECT_TRUE(HasMessage("Warning: Camera persp will not be imported."));
    // "left" is the seventh node of the document but has index 5, since "persp" takes no place
    // among the children.
    EXPECT_STREQ(Top(5)->GetName(), "left");
    EXPECT_NE(Top(5)->GetMesh(), nullptr);
    EXPECT_TRUE(HasMessage("Warning: Unsupported light attribute <falloff_exponent> on light \"spot\""));
}

// Each node shows one way a list of transforms can end up: split into properties and pivots with a
// rotation order, or multiplied into one matrix and split again into translation, rotation and
// scaling.
TEST_F(ColladaNodeTest, TransformsBecomePropertiesPivotsAndRotationOrderOrAreBaked)
{
    // In "zyx" and "xyz" the rotations have the same angles and differ in their order, so only the
    // rotation order can tell the two apart. The matrices are written row by row, with the
    // translation in the fourth column.
    const std::string lNodes =
        "<node id=\"zyx\"><translate sid=\"translate\">1 2 3</translate><translate sid=\"origin\">10 0 0</translate>"
        "<translate sid=\"rotatePivot\">0 1 0</translate><rotate sid=\"rotateX\">1 0 0 10</rotate><rotate "
        "sid=\"rotateY\">0 1 0 20</rotate><rotate sid=\"rotateZ\">0 0 1 30</rotate><scale sid=\"scale\">2 2 2</scale>"
        "<asset/></node>"
        "<node id=\"xyz\"><rotate sid=\"rotateZ\">0 0 1 30</rotate><rotate sid=\"rotateY\">0 1 0 20</rotate><rotate "
        "sid=\"rotateX\">1 0 0 10</rotate><rotate sid=\"jointOrientX\">1 0 0 5</rotate></node>"
        "<node id=\"baked\"><matrix>1 0 0 4 0 0 -1 5 0 1 0 6 0 0 0 1</matrix></node>"
        "<node id=\"axis\"><rotate>0 0 2 90</rotate><rotate>0 0 0 45</rotate></node>";
    ASSERT_TRUE(Import(ColladaDocument(lNodes))) << Error();
    EkzNode* lZyx = Top(0);
    // The "translate" and "origin" elements are added: (1, 2, 3) + (10, 0, 0) = (11, 2, 3). The
    // "rotatePivot" element is kept out of the sum and becomes the pivot.
    ExpectNear3(lZyx->LclTranslation.Get(), EkzDouble3(11, 2, 3), "translation");
    ExpectNear3(lZyx->LclRotation.Get(), EkzDouble3(10, 20, 30), "rotation");
    ExpectNear3(lZyx->LclScaling.Get(), EkzDouble3(2, 2, 2), "scaling");
    ExpectNear3(D3(lZyx->GetRotationPivot(EkzNode::eSourcePivot)), EkzDouble3(0, 1, 0), "pivot");
    EkzEuler::EOrder lOrder;
    lZyx->GetRotationOrder(EkzNode::eSourcePivot, lOrder);
    // COLLADA transforms apply from the last element to the first. Elements listed X, Y, Z
    // therefore turn about Z first, then Y, then X, which is the order ZYX.
    EXPECT_EQ(lOrder, EkzEuler::eOrderZYX);
    Top(1)->GetRotationOrder(EkzNode::eSourcePivot, lOrder);
    // The same rule on the list Z, Y, X gives the order XYZ.
    EXPECT_EQ(lOrder, EkzEuler::eOrderXYZ);
    // The joint orientation goes to the pre-rotation instead of being added to the 10 degrees of
    // "rotateX".
    ExpectNear3(D3(Top(1)->GetPreRotation(EkzNode::eSourcePivot)), EkzDouble3(5, 0, 0), "joint orient");
    // A matrix bakes the node into translation, rotation and scaling.
    ExpectNear3(Top(2)->LclTranslation.Get(), EkzDouble3(4, 5, 6), "baked translation");
    // The rotation part has the rows (1 0 0), (0 0 -1), (0 1 0), which is a turn of 90 degrees
    // about X.
    ExpectNear3(Top(2)->LclRotation.Get(), EkzDouble3(90, 0, 0), "baked rotation");
    EXPECT_TRUE(HasMessage("Warning: The transform of node \"baked\" is not compatible with EKZ, so it is baked "
                           "into TRS."));
    // An unnormalised axis turns by the angle about its direction; a zero axis is skipped.
    ExpectNear3(Top(3)->LclRotation.Get(), EkzDouble3(0, 0, 90), "axis rotation");
    EXPECT_TRUE(HasMessage("Warning: A <rotate> element without an axis is skipped."));
    // The schema's "asset" child is no error.
    for (const std::string& lText : Messages())
        EXPECT_EQ(lText.find("ERROR"), std::string::npos) << lText;
}

// The cases are imported together and then checked one by one against their expected properties
// and against whether the baking warning was given.
TEST_F(ColladaNodeTest, TransformsAmongAndAfterOtherElementsStillApply)
{
    // Transforms need not lead a node's elements: those after instances, child nodes and
    // extensions count as much, for the properties and for the choice to bake.
    const struct
    {
        // The node's markup doubles as the label of a failed check. "late" adds its translate to
        // that of its matrix, (1, 0, 0) + (4, 5, 6) = (5, 5, 6), and is baked. "odd" is baked
        // because of a sid the reader does not know, although its translation comes out unchanged.
        // "none" has no transform and must keep the default values.
        const char* mNode;
        EkzDouble3 mTranslation, mRotation, mScaling;
        bool mBaked;
    } kCases[] = {
        {"<node id=\"mixed\"><node id=\"k1\"/><translate>1 2 3</translate><instance_geometry url=\"#tri\"/>"
         "<rotate sid=\"rotateZ\">0 0 1 30</rotate><node id=\"k2\"/><extra/><scale>2 2 2</scale></node>",
         EkzDouble3(1, 2, 3), EkzDouble3(0, 0, 30), EkzDouble3(2, 2, 2), false},
        {"<node id=\"late\"><node id=\"k3\"/><translate>1 0 0</translate><node id=\"k4\"/>"
         "<matrix>1 0 0 4 0 1 0 5 0 0 1 6 0 0 0 1</matrix></node>",
         EkzDouble3(5, 5, 6), EkzDouble3(0, 0, 0), EkzDouble3(1, 1, 1), true},
        {"<node id=\"odd\"><node id=\"k5\"/><translate sid=\"weird\">1 0 0</translate><node "
         "id=\"k6\"/></node>",
         EkzDouble3(1, 0, 0), EkzDouble3(0, 0, 0), EkzDouble3(1, 1, 1), true},
        {"<node id=\"none\"><node id=\"k7\"/><instance_geometry url=\"#tri\"/></node>", EkzDouble3(0, 0, 0),
         EkzDouble3(0, 0, 0), EkzDouble3(1, 1, 1), false}};
    // Each case adds exactly one top-level node, so the index of a case is also the index of its
    // node. A new case must keep to that and use ids not found in the others, since they share one
    // document.
    std::string lNodes;
    for (const auto& lCase : kCases)
        lNodes += lCase.mNode;
    ASSERT_TRUE(Import(ColladaDocument(lNodes, kTriangle))) << Error();
    for (int i = 0; i < static_cast<int>(sizeof(kCases) / sizeof(kCases[0])); ++i)
    {
        const auto& lCase = kCases[i];
        EkzNode* lNode = Top(i);
        // A missing node ends the test here, before its properties are read, and the index tells
        // which case it was.
        ASSERT_TRUE(lNode) << i;
        ExpectNear3(lNode->LclTranslation.Get(), lCase.mTranslation, lCase.mNode);
        ExpectNear3(lNode->LclRotation.Get(), lCase.mRotation, lCase.mNode);
        ExpectNear3(lNode->LclScaling.Get(), lCase.mScaling, lCase.mNode);
        // The warning names the node, so the text is built from the imported name. The wording
        // must match the reader's message exactly.
        const std::string lBaked = std::string("Warning: The transform of node \"") + lNode->GetName() +
                                   "\" is not compatible with EKZ, so it "
                                   "is baked into TRS.";
        // Compared both ways: a missing warning fails a baked case, and an unexpected one fails a
        // case that should keep its properties.
        EXPECT_EQ(HasMessage(lBaked), lCase.mBaked) << lCase.mNode;
    }
}

// The reader refreshes the pivot and limit properties only of nodes where it set a pivot or a
// rotation order: on every other node a refresh must change nothing.
TEST_F(ColladaNodeTest, PivotPropertiesMatchThePivotsWithOrWithoutARefresh)
{
    // "pivot" and "zyx" set a pivot or a rotation order; "plain", "leaf", "baked" and "joint" do
    // not. Both groups are needed, as the reader treats them differently but a refresh must find
    // both up to date.
    const std::string lNodes =
        "<node id=\"plain\"><translate sid=\"translate\">1 2 3</translate><rotate sid=\"rotateX\">1 0 0 10</rotate>"
        "<scale sid=\"scale\">2 2 2</scale><instance_geometry url=\"#tri\"/><node id=\"leaf\"/></node>"
        "<node id=\"baked\"><matrix>1 0 0 4 0 0 -1 5 0 1 0 6 0 0 0 1</matrix></node>"
        "<node id=\"joint\" type=\"JOINT\"><rotate>0 0 1 30</rotate></node>"
        "<node id=\"pivot\"><translate sid=\"rotatePivot\">0 1 0</translate>"
        "<translate sid=\"scalePivotTranslation\">1 0 0</translate><rotate sid=\"post-rotationY\">0 1 0 15</rotate>"
        "</node><node id=\"zyx\"><rotate sid=\"rotateX\">1 0 0 10</rotate><rotate sid=\"rotateY\">0 1 0 20</rotate>"
        "<rotate sid=\"rotateZ\">0 0 1 30</rotate></node>";
    ASSERT_TRUE(Import(ColladaDocument(lNodes, kTriangle))) << Error();
    ASSERT_EQ(mScene->GetRootNode()->GetChildCount(), 5);
    // Runs over the nodes of the scene rather than the children of the root, so that the nested
    // "leaf" is covered as well.
    for (int n = 0; n < mScene->GetNodeCount(); ++n)
    {
        EkzNode* lNode = mScene->GetNode(n);
        // The root is not made from a node of the document, so it is left out.
        if (lNode == mScene->GetRootNode())
            continue;
        // These entries are read again after the refresh, so they have to refer to the node's live
        // properties. The values from before are held apart in lCopies. A property that the
        // refresh can write must be listed here to be covered.
        std::vector<EkzProperty> lProperties = {
            lNode->RotationOffset, lNode->RotationPivot, lNode->PreRotation, lNode->PostRotation,
            lNode->ScalingOffset, lNode->ScalingPivot, lNode->GeometricTranslation, lNode->GeometricRotation,
            lNode->GeometricScaling, lNode->RotationOrder, lNode->RotationSpaceForLimitOnly,
            lNode->QuaternionInterpolate, lNode->TranslationActive, lNode->TranslationMin, lNode->TranslationMax,
            lNode->TranslationMinX, lNode->TranslationMinY, lNode->TranslationMinZ, lNode->TranslationMaxX,
            lNode->TranslationMaxY, lNode->TranslationMaxZ, lNode->RotationActive, lNode->RotationMin,
            lNode->RotationMax, lNode->RotationMinX, lNode->RotationMinY, lNode->RotationMinZ, lNode->RotationMaxX,
            lNode->RotationMaxY, lNode->RotationMaxZ, lNode->ScalingActive, lNode->ScalingMin, lNode->ScalingMax,
            lNode->ScalingMinX, lNode->ScalingMinY, lNode->ScalingMinZ, lNode->ScalingMaxX, lNode->ScalingMaxY,
            lNode->ScalingMaxZ};
        // A second node holds the values as read.
        EkzNode* lCopy = EkzNode::Create(mManager, "copy");
        std::vector<EkzProperty> lCopies;
        std::vector<EkzProperty::EInheritType> lInherits;
        for (EkzProperty& lProperty : lProperties)
        {
            // The held property is made on lCopy, after the pattern of the original, so that the
            // refresh of lNode does not reach it. Its value is then copied over explicitly.
            EkzProperty lHeld = EkzProperty::CreateFrom(lCopy, lProperty, false);
            lHeld.CopyValue(lProperty);
            lCopies.push_back(lHeld);
            // A refresh could write a value equal to the inherited one and still turn the property
            // into an override. Comparing values would miss that, so the inherit type is kept too.
            lInherits.push_back(lProperty.GetValueInheritType());
        }
        // The step under test: it writes the pivots and limits of the node back into its
        // properties. Everything recorded above must be taken before this call.
        lNode->UpdatePropertiesFromPivotsAndLimits();
        for (size_t i = 0; i < lProperties.size(); ++i)
        {
            EXPECT_TRUE(lProperties[i].CompareValue(lCopies[i]))
                << lNode->GetName() << " " << lProperties[i].GetName().Buffer();
            EXPECT_EQ(lProperties[i].GetValueInheritType(), lInherits[i])
                << lNode->GetName() << " " << lProperties[i].GetName().Buffer();
        }
        // The held properties belong to this node, so it is destroyed after the comparison, once
        // for each node visited.
        lCopy->Destroy();
    }
    // The loop shows that a refresh changes nothing, which would also hold if the pivots had been
    // lost. The checks from here on make sure that the expected values are really there.
    EkzNode* lPivot = mScene->FindNodeByName("pivot");
    ASSERT_NE(lPivot, nullptr);
    ExpectNear3(lPivot->RotationPivot.Get(), EkzDouble3(0, 1, 0), "rotation pivot property");
    // "scalePivotTranslation" ends up as the scaling offset, not as part of the node's
    // translation.
    ExpectNear3(lPivot->ScalingOffset.Get(), EkzDouble3(1, 0, 0), "scaling offset property");
    // The post-rotation is stored with the opposite sign: 15 degrees about Y in the document
    // become -15.
    ExpectNear3(lPivot->PostRotation.Get(), EkzDouble3(0, -15, 0), "post-rotation property");
    EkzNode* lZyx = mScene->FindNodeByName("zyx");
    ASSERT_NE(lZyx, nullptr);
    EXPECT_EQ(lZyx->RotationOrder.Get(), EkzEuler::eOrderZYX);
}

// Covers an instance of a library node and an instance of a scene node that itself holds
// instances, so copying has to go through more than one level.
TEST_F(ColladaNodeTest, LibraryAndSceneNodesInstancedTwiceMakeTwoCopies)
{
    const std::string lLibraries = "<library_nodes><node id=\"lib\" name=\"Lib\"><translate>1 0 0</translate>"
                                   "<node id=\"leaf\"/></node></library_nodes>";
    const std::string lNodes = "<node id=\"a\"><instance_node url=\"#lib\"/><instance_node url=\"#lib\"/></node>"
                               "<node id=\"b\"><instance_node url=\"#a\"/></node>";
    ASSERT_TRUE(Import(ColladaDocument(lNodes, "", "", lLibraries))) << Error();
    EkzNode* lA = Top(0);
    ASSERT_EQ(lA->GetChildCount(), 2);
    // Distinct pointers show that the second instance is a node of its own and not the first one
    // attached again.
    EXPECT_NE(lA->GetChild(0), lA->GetChild(1));
    EXPECT_STREQ(lA->GetChild(1)->GetName(), "Lib");
    ExpectNear3(lA->GetChild(1)->LclTranslation.Get(), EkzDouble3(1, 0, 0), "instance translation");
    // The copy includes the subtree: "leaf" comes along with its parent.
    EXPECT_EQ(lA->GetChild(1)->GetChildCount(), 1);
    // A node of the visual scene can be instanced too.
    ASSERT_EQ(Top(1)->GetChildCount(), 1);
    // The child of "b" is a copy of "a", and that copy must hold both copies of "Lib".
    EXPECT_EQ(Top(1)->GetChild(0)->GetChildCount(), 2);
}

TEST_F(ColladaNodeTest, TranslateChannelsOfLinearAndBezierKeysGiveTicksSlopesAndWeights)
{
    // Keys at 0, 1 and 2.5 s: LINEAR, then BEZIER with a 2-D out-tangent at (1.75 s, 25), then
    // BEZIER. The translation's animation is in centimetres under a document in metres; the
    // rotation's too, but angles take no unit.
    const std::string lTangents = FloatSource("tx-outtan", "0.5 0  1.75 25  0 0", 6, 3, 2) +
                                  FloatSource("tx-intan", "0 0  0.5 10  2 20", 6, 3, 2);
    // The source names must match the ids given to FloatSource for the tangents, which have a time
    // and a value per key: 6 floats, count 3, stride 2.
    const std::string lInputs =
        "<input semantic=\"IN_TANGENT\" source=\"#tx-intan\"/><input semantic=\"OUT_TANGENT\" source=\"#tx-outtan\"/>";
    const std::string lUnit = "<asset><unit meter=\"0.01\"/></asset>";
    std::string lTranslate =
        Channel("tx", "n/translate.X", "0 1 2.5", "0 10 20", 3, "LINEAR BEZIER BEZIER", lTangents, lInputs);
    std::string lRotate = Channel("rz", "n/rotateZ.ANGLE", "0 1", "0 90", 2, "STEP LINEAR");
    // The first '>' closes the opening animation tag, so the unit becomes the animation's first
    // child. This depends on Channel starting with that tag and on an id without a '>'.
    lTranslate.insert(lTranslate.find('>') + 1, lUnit);
    lRotate.insert(lRotate.find('>') + 1, lUnit);
    // The "same" animation has no unit of its own and puts both keys at 1 s. Its tangents have one
    // number per key (stride 1), unlike the pairs used for "tx".
    const std::string lAnimations =
        "<library_animations>" + lTranslate + lRotate +
        Channel("same", "m/translate.X", "1 1", "0 10", 2, "BEZIER BEZIER",
                FloatSource("same-out", "1 1", 2, 2, 1) + FloatSource("same-in", "1 1", 2, 2, 1),
                "<input semantic=\"IN_TANGENT\" source=\"#same-in\"/><input semantic=\"OUT_TANGENT\" "
                "source=\"#same-out\"/>") +
        "</library_animations>";
    // The channels address transforms by node id and sid, so the sids "translate" and "rotateZ"
    // must be present here for the targets to be found.
    const std::string lNodes = "<node id=\"n\"><translate sid=\"translate\">0 0 0</translate><rotate sid=\"rotateZ\">"
                               "0 0 1 0</rotate></node><node id=\"m\"><translate sid=\"translate\">0 0 0</translate>"
                               "</node>";
    ASSERT_TRUE(Import(ColladaDocument(lNodes, "", "", lAnimations))) << Error();
    EkzAnimLayer* lLayer = Layer();
    ASSERT_NE(lLayer, nullptr);
    EkzAnimCurve* lX = Top(0)->LclTranslation.GetCurve(lLayer, "X");
    ASSERT_NE(lX, nullptr);
    ASSERT_EQ(lX->KeyGetCount(), 3);
    // The key at 1 s: one second is 141,120,000 ticks. The comparison is exact because times are
    // held as integers.
    EXPECT_EQ(lX->KeyGetTime(1).Get(), 141120000LL);
    EXPECT_EQ(lX->KeyGetInterpolation(0), EkzAnimCurveDef::eInterpolationLinear);
    EXPECT_EQ(lX->KeyGetInterpolation(1), EkzAnimCurveDef::eInterpolationCubic);
    // The document's 10 is in units of 0.01 m while the scene follows the document's metres: 10 x
    // 0.01 = 0.1.
    EXPECT_FLOAT_EQ(lX->KeyGetValue(1), 0.1f);
    // Out-tangent (1.75, 25) after the key (1, 10): slope (25 - 10) x 0.01 / 0.75, weight 0.75 / 1.5.
    EXPECT_NEAR(lX->KeyGetRightDerivative(1), 0.2, 1e-5);
    // Weights are stored in steps of 1/10,000.
    EXPECT_NEAR(lX->KeyGetRightTangentWeight(1), 0.5, 1e-4);
    // The rotation keeps its degrees; STEP is constant.
    EkzAnimCurve* lZ = Top(0)->LclRotation.GetCurve(lLayer, "Z");
    ASSERT_NE(lZ, nullptr);
    ASSERT_EQ(lZ->KeyGetCount(), 2);
    // With the length unit wrongly applied this would be 0.9.
    EXPECT_EQ(lZ->KeyGetValue(1), 90.0f);
    EXPECT_EQ(lZ->KeyGetInterpolation(0), EkzAnimCurveDef::eInterpolationConstant);
    // Keys at one time get flat, finite tangents.
    EkzAnimCurve* lSame = Top(1)->LclTranslation.GetCurve(lLayer, "X");
    ASSERT_NE(lSame, nullptr);
    ASSERT_EQ(lSame->KeyGetCount(), 2);
    // The two keys are 0 s apart, so a slope computed as value over time would divide 10 by zero.
    EXPECT_TRUE(std::isfinite(lSame->KeyGetRightDerivative(0)));
    EXPECT_EQ(lSame->KeyGetRightDerivative(0), 0.0f);
}

// A controller is replaced by the geometry its source leads to. "morph" takes two steps, to "skin"
// and then to "tri", while "loop" names itself and would never reach a geometry.
TEST_F(ColladaNodeTest, ControllersStandForTheirSourceGeometryThroughChains)
{
    const std::string lLibraries =
        "<library_controllers><controller id=\"skin\"><skin source=\"#tri\"/></controller><controller id=\"morph\">"
        "<morph source=\"#skin\"/></controller><controller id=\"loop\"><skin source=\"#loop\"/></controller>"
        "</library_controllers>";
    const std::string lNodes = "<node id=\"k\"><instance_controller url=\"#morph\"/></node>"
                               "<node id=\"x\"><instance_controller url=\"#loop\"/></node>";
    // The import succeeds although "loop" reports an error: a bad controller costs its node the
    // mesh and nothing more.
    ASSERT_TRUE(Import(ColladaDocument(lNodes, kTriangle, "", lLibraries))) << Error();
    EXPECT_NE(Top(0)->GetMesh(), nullptr);
    // A controller that leads back to itself attaches nothing, and the read goes on.
    EXPECT_EQ(Top(1)->GetMesh(), nullptr);
    EXPECT_TRUE(HasMessage("ERROR: The controller \"loop\" is met again inside its own import; it is skipped."));
}

TEST_F(ColladaNodeTest, AMatrixChannelThatDoesNotConvertFailsTheRead)
{
    // The input has two key times, while the output holds a single matrix of 16 floats (count 1,
    // stride 16).
    const std::string lAnimations =
        "<library_animations><animation id=\"mx\">" + FloatSource("mi", "0 1", 2, 2, 1) +
        FloatSource("mo", "1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1", 16, 1, 16) +
        "<sampler id=\"ms\"><input semantic=\"INPUT\" source=\"#mi\"/><input semantic=\"OUTPUT\" source=\"#mo\"/>"
        "</sampler><channel source=\"#ms\" target=\"m/matrix\"/></animation></library_animations>";
    // Unlike the missing material or the looping controller, which are reported while the read
    // goes on, unreadable matrix keys make the whole import return false.
    EXPECT_FALSE(Import(ColladaDocument("<node id=\"m\"><matrix>1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1</matrix></node>", "",
                                        "", lAnimations)));
    EXPECT_EQ(Error(), "Corrupted data structure");
    EXPECT_TRUE(HasMessage("ERROR: The animation \"mx\" of \"m/matrix\" holds unreadable keys."));
}

namespace
{
// A node that counts the reads and writes of its default attribute index, heard through its
// class's hook, and that can refuse every geometry as a source.
class EkzWatchedNode : public EkzNode
{
public:
    // Has the form that EkzNode::ClassId.Override takes, so code that asks for an EkzNode by its
    // class gets a watched one without knowing of this type.
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
    {
        return AllocateObject<EkzWatchedNode>(pManager, pName, pFrom, ePropertiesOnce);
    }
    // The counters are static because the reader creates the nodes and the test holds none of them
    // beforehand. They add up over all watched nodes, so a test has to reset them before the
    // import it measures.
    static inline int sGets = 0;
    static inline int sSets = 0;
    // Requests to set are counted apart from completed sets, which lets a test tell a write that
    // was asked for from one that took place.
    static inline int sRequests = 0;
    static inline bool sRefuseGeometries = false;

protected:
    EkzWatchedNode(EkzManager& pManager, const char* pName) : EkzNode(pManager, pName) {}
    bool PropertyNotify(EPropertyNotifyType pType, EkzProperty& pProperty) override
    {
        // The hook hears the other properties of the node too, so the name picks out the one that
        // is counted.
        if (std::strcmp(pProperty.GetNameAsCStr(), "DefaultAttributeIndex") == 0)
        {
            if (pType == ePropertyGet)
                ++sGets;
            else if (pType == ePropertySet)
                ++sSets;
            else if (pType == ePropertySetRequest)
                ++sRequests;
        }
        // Counting does not replace the node's behaviour: the base class still handles the
        // notification, and its answer decides.
        return EkzNode::PropertyNotify(pType, pProperty);
    }
    // Returning false refuses the connection. The condition is narrow on purpose: sources that are
    // not geometries, such as a null attribute, still reach the base class and can be attached.
    bool ConnectNotify(const EkzConnectEvent& pEvent) override
    {
        // An event may come without a source, so the pointer is checked before it is used, and
        // lSrc is tested again before its class is asked for.
        const EkzObject* lSrc = pEvent.GetSrc() ? pEvent.GetSrc()->GetEkzObject() : nullptr;
        if (sRefuseGeometries && pEvent.GetType() == 0 && lSrc && lSrc->Is<EkzGeometry>())
            return false;
        return EkzNode::ConnectNotify(pEvent);
    }
    // Gives EkzObject access to the protected constructor, which creation through AllocateObject
    // needs.
    friend class EkzObject;
};

// The reader's nodes made of a class whose hooks hear their properties.
class ColladaWatchedNodeTest : public ColladaNodeTest
{
protected:
    void SetUp() override
    {
        ColladaNodeTest::SetUp();
        // Must come before an import, since the override affects nodes created from then on. The
        // registration is shared by the whole program, hence the reset in TearDown.
        ASSERT_TRUE(EkzNode::ClassId.Override(&EkzWatchedNode::Allocate));
        EkzWatchedNode::sGets = EkzWatchedNode::sSets = EkzWatchedNode::sRequests = 0;
        EkzWatchedNode::sRefuseGeometries = false;
    }
    void TearDown() override
    {
        // Puts the ordinary allocator back before the base fixture is taken down. Without it,
        // later tests in the same run would get watched nodes.
        EkzNode::ClassId.Override(&EkzNode::Allocate);
        ColladaNodeTest::TearDown();
    }
};
} // namespace

// A node's class hears each read and write of its default attribute index: attaching an
// instanced geometry reads it once and writes it once; a node refusing its geometry is asked for
// no write of it (its child leaf is, once, for its null attribute).
TEST_F(ColladaWatchedNodeTest, TheDefaultAttributeIndexIsReadAndWrittenAsAnInstancedGeometryIsAttached)
{
    // Both rows expect 1, 1, 1 but for different reasons. In the first, the counts come from
    // attaching the mesh to "a". In the second, "a" refuses the mesh and adds nothing, and the
    // counts come from its child "b" with its null attribute.
    const struct
    {
        bool mRefuse;
        const char* mNodes;
        int mGets, mRequests, mSets;
    } kCases[] = {
        {false, "<node id=\"a\"><instance_geometry url=\"#tri\"/></node>", 1, 1, 1},
        {true, "<node id=\"a\"><instance_geometry url=\"#tri\"/><node id=\"b\"/></node>", 1, 1, 1},
    };
    for (const auto& lCase : kCases)
    {
        EkzWatchedNode::sGets = EkzWatchedNode::sSets = EkzWatchedNode::sRequests = 0;
        EkzWatchedNode::sRefuseGeometries = lCase.mRefuse;
        // Empties the scene so that Top(0) is the node of this case and not the one left by the
        // case before.
        mScene->Clear();
        ASSERT_TRUE(Import(ColladaDocument(lCase.mNodes, kTriangle))) << lCase.mNodes;
        // The counts are copied right after the import, so that reads made by the checks below
        // cannot change them.
        const int lGets = EkzWatchedNode::sGets, lRequests = EkzWatchedNode::sRequests;
        const int lSets = EkzWatchedNode::sSets;
        EXPECT_EQ(lGets, lCase.mGets) << lCase.mNodes;
        EXPECT_EQ(lRequests, lCase.mRequests) << lCase.mNodes;
        EXPECT_EQ(lSets, lCase.mSets) << lCase.mNodes;
        ASSERT_NE(Top(0), nullptr) << lCase.mNodes;
        // A refused geometry leaves the node without an attribute, while the import as a whole
        // still succeeds.
        EXPECT_EQ(Top(0)->GetNodeAttributeCount(), lCase.mRefuse ? 0 : 1) << lCase.mNodes;
    }
}

// An instanced geometry is added to its node: a default attribute index the node's class gives
// it already stays as the class gives it, and is not written over.
TEST_F(ColladaNodeTest, AnInstancedGeometryKeepsTheDefaultAttributeIndexTheNodeClassGives)
{
    // This is the property of the node class, reached through the root node. A value set on it is
    // inherited by nodes that have none of their own, so it reaches the node the import creates.
    EkzProperty lClassIndex = mScene->GetRootNode()->GetClassRootProperty().Find("DefaultAttributeIndex");
    ASSERT_TRUE(lClassIndex.IsValid());
    const int kIndex = 1, kNone = -1;
    ASSERT_TRUE(lClassIndex.Set(&kIndex, eEkzInt));
    // The result is kept and not asserted at once. A failing ASSERT returns from the function and
    // would leave the changed class value in place for later tests.
    const bool lImported = Import(ColladaDocument("<node id=\"a\"><instance_geometry url=\"#tri\"/></node>", kTriangle));
    EkzNode* lNode = Top(0);
    // -2 stands for a missing node. It differs from the index set above and from -1, so a failure
    // tells the cases apart.
    const int lIndex = lNode ? lNode->GetDefaultNodeAttributeIndex() : -2;
    const int lCount = lNode ? lNode->GetNodeAttributeCount() : -2;
    // Sets the class value to -1 before the first assertion that could end the test.
    lClassIndex.Set(&kNone, eEkzInt);
    ASSERT_TRUE(lImported);
    EXPECT_EQ(lCount, 1);
    // The node has a single attribute, at index 0, yet the index stays 1 as the class gives it:
    // attaching does not adjust it to the geometry.
    EXPECT_EQ(lIndex, kIndex);
}
