// COLLADA animation channels, effect parameter scopes and the element-writing helpers, on
// documents parsed in memory.
#include "ekzsdk/fileio/collada/ekzcolladaanimation.h"
#include "ekzsdk/fileio/collada/ekzcolladanamespace.h"
#include "ekzsdk/fileio/collada/ekzcolladawriteutils.h"

#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzpropertytypes.h"
#include "ekzsdk/core/math/ekzvector4.h"
#include "ekzsdk/scene/animation/ekzanimcurve.h"
#include "ekzsdk/scene/animation/ekzanimlayer.h"
#include "ekzsdk/scene/animation/ekzanimstack.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekznode.h"

#include <gtest/gtest.h>
#include <libxml/parser.h>

#include <cmath>
#include <string>

namespace
{
// Builds the text of one source element. The counts and the stride are written as given and not
// compared with pValues, which lets a test make them disagree. Source("in", "0 1", 2, 2, 1) gives
// an array "in-a" of two values and an accessor that reads two items of one value each.
std::string Source(const std::string& pID, const std::string& pValues, int pValueCount, int pCount, int pStride,
                    const char* pArray = "float_array")
{
    return "<source id=\"" + pID + "\"><" + pArray + " id=\"" + pID + "-a\" count=\"" + std::to_string(pValueCount) +
           "\">" + pValues + "</" + pArray + "><technique_common><accessor source=\"#" + pID + "-a\" count=\"" +
           std::to_string(pCount) + "\" stride=\"" + std::to_string(pStride) + "\"/></technique_common></source>";
}

// Gives each test a new manager and keeps the parsed documents until the test ends, because the
// nodes in mSources and the returned roots point into them.
class ColladaAnimationTest : public ::testing::Test
{
protected:
    void SetUp() override { mManager = EkzManager::Create(); }
    void TearDown() override
    {
        for (xmlDoc* lDocument : mDocuments)
            xmlFreeDoc(lDocument);
        mManager->Destroy();
    }

    // An "animation" element with the given sources and sampler inputs, its sources indexed.
    xmlNode* Animation(const std::string& pSources, const std::string& pInputs)
    {
        // The channel target is the same for every document; where the keys go is decided by the
        // arguments of ToEKZ. The text is pasted in unescaped and must be well formed, since the
        // root is used at once.
        const std::string lText = "<animation id=\"a\">" + pSources + "<sampler id=\"s\">" + pInputs +
                                  "</sampler><channel source=\"#s\" target=\"n/translate.X\"/></animation>";
        xmlDoc* lDocument = xmlReadMemory(lText.data(), static_cast<int>(lText.size()), "a.dae", nullptr, 0);
        mDocuments.push_back(lDocument);
        xmlNode* lRoot = xmlDocGetRootElement(lDocument);
        // Sources are entered under their bare id, "in", although the inputs refer to "#in".
        // Entries from an earlier call stay in the map, so a test that parses several documents
        // has to clear it.
        for (xmlNode* lChild = lRoot->children; lChild; lChild = lChild->next)
            if (lChild->type == XML_ELEMENT_NODE && std::string(reinterpret_cast<const char*>(lChild->name)) == "source")
                mSources[DAE_GetElementAttributeValue(lChild, "id")] = lChild;
        return lRoot;
    }

    // The three references are written whether or not the test supplies such sources. A test
    // without an "int" source thus also covers an INTERPOLATION input that leads nowhere.
    static std::string Inputs(const char* pExtra = "")
    {
        return std::string("<input semantic=\"INPUT\" source=\"#in\"/><input semantic=\"OUTPUT\" source=\"#out\"/>"
                           "<input semantic=\"INTERPOLATION\" source=\"#int\"/>") +
               pExtra;
    }

    EkzManager* mManager = nullptr;
    std::vector<xmlDoc*> mDocuments;
    EkzMap<EkzString, xmlNode*> mSources;
};

// Dumps one element without indentation or added line breaks, so tests can compare the result
// character by character. The text is copied before the buffer that holds it is freed.
std::string Text(xmlNode* pElement)
{
    xmlBuffer* lBuffer = xmlBufferCreate();
    xmlNodeDump(lBuffer, pElement->doc, pElement, 0, 0);
    const std::string lText(reinterpret_cast<const char*>(xmlBufferContent(lBuffer)));
    xmlBufferFree(lBuffer);
    return lText;
}
} // namespace

TEST_F(ColladaAnimationTest, DamagedSourcesAreRefusedAndNoKeyIsReadPastThem)
{
    const struct
    {
        const char* mWhat;
        std::string mSources;
        // What FromCOLLADA must return. A missing output is accepted and a damaged one refused,
        // but both must leave the element with no keys.
        bool mResult;
    } kCases[] = {
        {"array longer than its accessor",
         Source("in", "0 1 2 3", 4, 3, 1) + Source("out", "0 1 2", 3, 3, 1), false},
        {"fewer outputs than inputs", Source("in", "0 1 2", 3, 3, 1) + Source("out", "0 1", 2, 2, 1), false},
        {"fewer names than inputs",
         Source("in", "0 1", 2, 2, 1) + Source("out", "0 1", 2, 2, 1) + Source("int", "LINEAR", 1, 1, 1, "Name_array"),
         false},
        {"a time that is no number", Source("in", "0 nan", 2, 2, 1) + Source("out", "0 1", 2, 2, 1), false},
        {"a time beyond the scene's", Source("in", "0 1e300", 2, 2, 1) + Source("out", "0 1", 2, 2, 1), false},
        {"fewer out-tangents than keys",
         Source("in", "0 1", 2, 2, 1) + Source("out", "0 1", 2, 2, 1) + Source("ot", "0.5 0", 2, 1, 2), false},
        {"no output at all", Source("in", "0 1", 2, 2, 1), true},
    };
    for (const auto& lCase : kCases)
    {
        AnimationElement lElement;
        // Every case names an OUT_TANGENT source, though just one supplies it: a single tangent of
        // two values for two keys. In the others the reference finds nothing.
        xmlNode* lAnimation =
            Animation(lCase.mSources, Inputs("<input semantic=\"OUT_TANGENT\" source=\"#ot\"/>"));
        EXPECT_EQ(lElement.FromCOLLADA(lAnimation, mSources), lCase.mResult) << lCase.mWhat;
        EXPECT_EQ(lElement.GetKeyCount(), 0) << lCase.mWhat;
        // With no keys the curve is not touched.
        EkzAnimCurve* lCurve = EkzAnimCurve::Create(mManager, "c");
        EXPECT_FALSE(lElement.ToEKZ(lCurve, 0, 1.0)) << lCase.mWhat;
        EXPECT_EQ(lCurve->KeyGetCount(), 0) << lCase.mWhat;
        // Without this, sources of earlier cases would stand in for missing ones: the last case
        // would find the "out" of the case before it and no longer test a missing output.
        mSources.Clear();
    }
}

TEST_F(ColladaAnimationTest, KeysOfEachInterpolationBecomeCurveKeys)
{
    // STEP, LINEAR, an unknown name and two BEZIER keys at one time: every slope stays finite.
    xmlNode* lAnimation =
        Animation(Source("in", "0 1 2 3 3", 5, 5, 1) + Source("out", "0 10 20 30 40", 5, 5, 1) +
                      Source("int", "STEP LINEAR CARDINAL BEZIER BEZIER", 5, 5, 1, "Name_array") +
                      Source("it", "1 1 1 1 1", 5, 5, 1) + Source("ot", "1 1 1 1 1", 5, 5, 1),
                  Inputs("<input semantic=\"IN_TANGENT\" source=\"#it\"/><input semantic=\"OUT_TANGENT\" "
                         "source=\"#ot\"/>"));
    AnimationElement lElement;
    // Reading accepts the unknown interpolation name; it is ToEKZ below that returns false for it,
    // after setting all five keys.
    ASSERT_TRUE(lElement.FromCOLLADA(lAnimation, mSources));
    EkzAnimCurve* lCurve = EkzAnimCurve::Create(mManager, "c");
    // The unknown name is set as a cubic key and reported by the result.
    EXPECT_FALSE(lElement.ToEKZ(lCurve, 0, 2.0));
    ASSERT_EQ(lCurve->KeyGetCount(), 5);
    EXPECT_EQ(lCurve->KeyGetInterpolation(0), EkzAnimCurveDef::eInterpolationConstant);
    EXPECT_EQ(lCurve->KeyGetInterpolation(1), EkzAnimCurveDef::eInterpolationLinear);
    EXPECT_EQ(lCurve->KeyGetInterpolation(2), EkzAnimCurveDef::eInterpolationCubic);
    // Input times are seconds, and key 1 lies at 1 s, which is 141120000 units of EkzTime.
    EXPECT_EQ(lCurve->KeyGetTime(1).Get(), 141120000LL);
    // The output 10 times the factor 2.0 passed to ToEKZ.
    EXPECT_EQ(lCurve->KeyGetValue(1), 20.0f);
    // One-dimensional tangents: f x tangent / (dt x 1/3).
    EXPECT_NEAR(lCurve->KeyGetRightDerivative(2), 6.0, 1e-4);
    // Keys 3 and 4 both lie at time 3, so dt is 0 and the formula would divide by zero; a slope of
    // 0 is expected instead. Key 2 has dt = 3 - 2 = 1, hence 2 x 1 / (1 x 1/3) = 6 above.
    EXPECT_EQ(lCurve->KeyGetRightDerivative(3), 0.0f);
    // This includes the outer sides of the first and last keys, where there is no neighbour to
    // take a dt from.
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(std::isfinite(lCurve->KeyGetLeftDerivative(i)) && std::isfinite(lCurve->KeyGetRightDerivative(i)));
}

TEST_F(ColladaAnimationTest, AMatrixChannelKeysTheNineTransformCurvesWithTheFactorOnTranslationOnly)
{
    // One key whose value is a whole matrix, hence 16 values with a stride of 16. They are written
    // row by row: a scale of 2 on the diagonal and the translation (1, 2, 3) in the last column.
    xmlNode* lAnimation = Animation(Source("in", "0", 1, 1, 1) +
                                        Source("out", "2 0 0 1  0 2 0 2  0 0 2 3  0 0 0 1", 16, 1, 16),
                                    Inputs());
    AnimationElement lElement;
    ASSERT_TRUE(lElement.FromCOLLADA(lAnimation, mSources));
    EkzScene* lScene = EkzScene::Create(mManager, "s");
    EkzAnimLayer* lLayer = EkzAnimLayer::Create(EkzAnimStack::Create(lScene, "st"), "l");
    EkzNode* lNode = EkzNode::Create(lScene, "n");
    // A matrix cannot go onto a single curve, so this overload must refuse it; the one taking a
    // node and a layer spreads it over the node's properties.
    EXPECT_FALSE(lElement.ToEKZ(EkzAnimCurve::Create(mManager, "c"), 0, 1.0));
    ASSERT_TRUE(lElement.ToEKZ(lNode, lLayer, 10.0));
    // Translation Y is 2 x 10 = 20. The scale stays 2 although the factor is 10, and a matrix
    // without rotation gives an angle of 0.
    EXPECT_EQ(lNode->LclTranslation.GetCurve(lLayer, "Y")->KeyGetValue(0), 20.0f);
    EXPECT_EQ(lNode->LclScaling.GetCurve(lLayer, "Z")->KeyGetValue(0), 2.0f);
    EXPECT_EQ(lNode->LclRotation.GetCurve(lLayer, "X")->KeyGetValue(0), 0.0f);
}

TEST_F(ColladaAnimationTest, ACurveKeepsItsKeysThroughTheElementBothWays)
{
    EkzAnimCurve* lCurve = EkzAnimCurve::Create(mManager, "c");
    lCurve->KeyModifyBegin();
    // The three keys must exist before KeySet can fill them by index.
    lCurve->ResizeKeyBuffer(3);
    const EkzAnimCurveDef::EInterpolationType kTypes[3] = {EkzAnimCurveDef::eInterpolationLinear,
                                                            EkzAnimCurveDef::eInterpolationCubic,
                                                            EkzAnimCurveDef::eInterpolationConstant};
    for (int i = 0; i < 3; ++i)
    {
        EkzTime lTime;
        // The keys lie at 0, 0.5 and 1 s with the values 0, 1.5 and 3. These have short exact
        // decimal forms, so the comparisons after the trip through text can ask for equality.
        lTime.SetSecondDouble(i * 0.5);
        lCurve->KeySet(i, lTime, 1.5f * i, kTypes[i], EkzAnimCurveDef::eTangentUser, 2.0f, 4.0f);
    }
    lCurve->KeyModifyEnd();

    AnimationElement lOut;
    ASSERT_TRUE(lOut.FromEKZ(lCurve, 1.0));
    xmlDoc* lDocument = xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0"));
    // Registered as soon as it exists, so that TearDown frees it even when an ASSERT below leaves
    // the test early.
    mDocuments.push_back(lDocument);
    xmlNode* lLibrary = xmlNewNode(nullptr, reinterpret_cast<const xmlChar*>("library_animations"));
    // As the root, the library belongs to the document, and whatever ToCOLLADA adds under it is
    // freed along with it.
    xmlDocSetRootElement(lDocument, lLibrary);
    ASSERT_TRUE(lOut.ToCOLLADA(lLibrary, "Cube", "translate.X"));
    xmlNode* lAnimation = lLibrary->children;
    // This document was built and not parsed by Animation(), so its sources are indexed here.
    // Their ids join the node id, the channel and a suffix, as in "Cube-translate.X-input".
    for (xmlNode* lChild = lAnimation->children; lChild; lChild = lChild->next)
        if (std::string(reinterpret_cast<const char*>(lChild->name)) == "source")
            mSources[DAE_GetElementAttributeValue(lChild, "id")] = lChild;
    EXPECT_TRUE(mSources.Find("Cube-translate.X-input") && mSources.Find("Cube-translate.X-intan"));
    EXPECT_NE(Text(lAnimation).find("target=\"Cube/translate.X\""), std::string::npos);

    AnimationElement lIn;
    ASSERT_TRUE(lIn.FromCOLLADA(lAnimation, mSources));
    EkzAnimCurve* lBack = EkzAnimCurve::Create(mManager, "back");
    EXPECT_TRUE(lIn.ToEKZ(lBack, 0, 1.0));
    ASSERT_EQ(lBack->KeyGetCount(), 3);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(lBack->KeyGetTime(i), lCurve->KeyGetTime(i)) << i;
        EXPECT_EQ(lBack->KeyGetValue(i), lCurve->KeyGetValue(i)) << i;
        EXPECT_EQ(lBack->KeyGetInterpolation(i), lCurve->KeyGetInterpolation(i)) << i;
    }
    // Key 1 is the cubic one, so its slope is what the written tangents have to carry. It is
    // compared with a tolerance, unlike the time, value and interpolation.
    EXPECT_NEAR(lBack->KeyGetRightDerivative(1), lCurve->KeyGetRightDerivative(1), 1e-3);
}

TEST(ColladaNamespaceTest, InnerScopesHideOuterOnesUntilPopped)
{
    // There is no white space between the elements, so children and next lead straight to elements
    // and not to text nodes. Both scopes define "s1", while "s2" exists in the outer one alone.
    const std::string lText = "<r><profile_COMMON><newparam sid=\"s1\"/><newparam sid=\"s2\"/><setparam ref=\"x\"/>"
                              "</profile_COMMON><instance_effect><newparam sid=\"s1\"/><setparam ref=\"s1\"/>"
                              "</instance_effect><empty/></r>";
    xmlDoc* lDocument = xmlReadMemory(lText.data(), static_cast<int>(lText.size()), "n.xml", nullptr, 0);
    xmlNode* lProfile = xmlDocGetRootElement(lDocument)->children;
    xmlNode* lInstance = lProfile->next;
    EkzColladaNamespace lScopes;
    lScopes.Push(lProfile);
    xmlNode* lOuter = lScopes.FindParamDefinition("s1");
    lScopes.Push(lInstance);
    EXPECT_NE(lScopes.FindParamDefinition("s1"), lOuter);
    EXPECT_EQ(lScopes.FindParamDefinition("s1")->parent, lInstance);
    EXPECT_NE(lScopes.FindParamModification("s1"), nullptr);
    // Modifications are counted over all open scopes: "x" from the profile and "s1" from the
    // instance. Index 2 is one past the end and gives null.
    EXPECT_EQ(lScopes.GetParamModificationCount(), 2);
    EXPECT_EQ(lScopes.GetParamModification(2), nullptr);
    // An element without parameters still opens a scope. The Pop that follows must remove that one
    // and leave the instance's, so the count stays 2.
    lScopes.Push(lInstance->next);
    lScopes.Pop();
    EXPECT_EQ(lScopes.GetParamModificationCount(), 2);
    // Closes the instance: the outer "s1" is visible again, and the modification of "s1" is gone
    // with its scope.
    lScopes.Pop();
    EXPECT_EQ(lScopes.FindParamDefinition("s1"), lOuter);
    EXPECT_EQ(lScopes.FindParamModification("s1"), nullptr);
    // The first of these closes the profile. The second is a fourth Pop after three pushes, so it
    // runs with no scope open and must be tolerated.
    lScopes.Pop();
    lScopes.Pop();
    EXPECT_EQ(lScopes.FindParamDefinition("s2"), nullptr);
    // Freed last, because the lookups return nodes of this document.
    xmlFreeDoc(lDocument);
}

TEST(ColladaWriteUtilsTest, ElementsAttributesInputsAndParametersAreWrittenAsTheyRead)
{
    xmlDoc* lDocument = xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0"));
    xmlNode* lRoot = xmlNewNode(nullptr, reinterpret_cast<const xmlChar*>("r"));
    xmlDocSetRootElement(lDocument, lRoot);
    // Each helper appends to the root and returns the new element. Text dumps that element alone,
    // so the siblings piling up do not affect the comparisons.
    EXPECT_EQ(Text(DAE_AddChildElement(lRoot, "e")), "<e/>");
    // The caller passes raw text; the markup characters must come out escaped exactly once.
    EXPECT_EQ(Text(DAE_AddChildElement(lRoot, "t", EkzString("a & b < c"))), "<t>a &amp; b &lt; c</t>");
    EXPECT_EQ(Text(DAE_AddChildElement(lRoot, "d", 0.5)), "<d>0.500000</d>");
    // Negative zero keeps its sign in the text.
    EXPECT_EQ(Text(DAE_AddChildElement(lRoot, "d", -0.0)), "<d>-0.000000</d>");
    // A value "%f" would lose is written so that it reads back.
    const double kValues[] = {1e-9, 123456789.123456789, 1.0 / 3.0, 1e300};
    // Equality is exact here, without a tolerance. With "%f", 1e-9 would become 0.000000 and 1/3
    // would become 0.333333, and neither reads back as the same double.
    for (double lValue : kValues)
        EXPECT_EQ(std::strtod(DAE_DoubleToText(lValue).Buffer(), nullptr), lValue) << lValue;
    xmlNode* lFlow = DAE_AddChildElement(lRoot, "f");
    DAE_AddFlow(lFlow, 3);
    // A second call on the same element must leave a single flow attribute, still reading INOUT.
    DAE_AddFlow(lFlow, 2);
    EXPECT_EQ(Text(lFlow), "<f flow=\"INOUT\"/>");
    xmlNode* lInputs = DAE_AddChildElement(lRoot, "i");
    // The "#" before the source id comes from the helper. A value of -1 leaves its attribute out,
    // and so does a null source, whereas the idx of 0 below is a real index and is written.
    DAE_AddInput14(lInputs, "VERTEX", "a", 2, -1);
    DAE_AddInput14(lInputs, "NORMAL", nullptr, -1, -1);
    DAE_AddInput(lInputs, "UV", "b", 0);
    EXPECT_EQ(Text(lInputs), "<i><input semantic=\"VERTEX\" offset=\"2\" source=\"#a\"/><input semantic=\"NORMAL\"/>"
                             "<input semantic=\"UV\" idx=\"0\" source=\"#b\"/></i>");
    // A three-component value becomes a color child with a fourth component of 1 added, and the
    // sid goes on that child. The string in the next check has no such child, so the sid sits on
    // the element itself.
    EXPECT_EQ(Text(DAE_AddParameter(lRoot, "emission", EkzDouble3(0.1, 0.2, 0.3))),
              "<emission><color sid=\"emission\">0.100000 0.200000 0.300000 1.000000</color></emission>");
    EXPECT_EQ(Text(DAE_AddParameter(lRoot, "n", nullptr, EkzString("v"))), "<n sid=\"n\">v</n>");
    // With a flow argument the name turns into an attribute of a param element, and the type is
    // derived from the C++ value: a double is written as "float".
    EXPECT_EQ(Text(DAE_AddParameter(lRoot, "p", 2.0, kOUT)), "<param name=\"p\" type=\"float\" flow=\"OUT\">2.000000</param>");
    EXPECT_EQ(Text(DAE_AddTechnique(lRoot, "FCOLLADA")), "<technique profile=\"FCOLLADA\"/>");
    xmlFreeDoc(lDocument);
}
