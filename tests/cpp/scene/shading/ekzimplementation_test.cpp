/*
 * Exercises the implementation objects that tie a shaded object to a render API, a shading
 * language and its binding tables. The first tests build implementations in memory and check how
 * filters match them and how tables and operators are found by target name. The later tests start
 * from a string property on an object: it holds a file path, GetImplementation reads that XML
 * description, builds tables, constants and operators from it and connects the result to the
 * object, so that a second call only follows the connection. Refused files must leave the object
 * and the scene unchanged, which is checked by comparing Live() counts.
 */
#include "ekzsdk/scene/shading/ekzimplementation.h"

#include "ekzsdk/core/ekzdatatypes.h"
#include "ekzsdk/core/ekzpropertytypes.h"
#include "ekzsdk/scene/ekzdocumentinfo.h"
#include "ekzsdk/scene/ekzenvironment.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/shading/ekzbindingoperator.h"
#include "ekzsdk/scene/shading/ekzbindingtable.h"
#include "ekzsdk/scene/shading/ekzimplementationfilter.h"
#include "ekzsdk/scene/shading/ekzimplementationutils.h"
#include "ekzsdk/scene/shading/ekzsurfacelambert.h"

#include "core/base/scratchfolder.h"
#include "scene/shading/shadingtesthelpers.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
class EkzImplementationTest : public ShadingTest
{
protected:
    // Runs one lookup on a throwaway manager before the base class sets up, so that what the first
    // lookup creates for the whole process cannot show up later as a difference between two Live()
    // counts.
    void SetUp() override
    {
        // The process-wide family filters are made on first use, outside the counted blocks.
        EkzManager* lManager = EkzManager::Create();
        GetImplementation(EkzObject::Create(lManager, "warm"), "ImplementationPreview");
        lManager->Destroy();
        ShadingTest::SetUp();
    }
};

// The operator adds the object's property "x" to the constant "three", so an object with x = 2
// evaluates to 5. MAP_OPERATOR is written in capitals and must still be read as an entry. The desc
// element lists two files separated by a bar, each given relative to the document folder.
const char* const kDescription =
    "<?xml version=\"1.0\"?>\n"
    "<implementation render=\"preview\">"
    "<language name=\"CGFX\" version=\"1.5\"/><api name=\"PreviewColorAPI\" version=\"2\"/>"
    "<root_bindings name=\"main\"/>"
    "<constants><float name=\"three\" val=\"3\"/><color name=\"tint\" valR=\"1\" valG=\"0.5\" valB=\"0\"/>"
    "</constants>"
    "<bindings name=\"main\"><map_interface destination=\"TEXCOORD1\" source=\"Diffuse\"/>"
    "<map_constant destination=\"k\" source=\"three\"/><MAP_OPERATOR destination=\"x\" source=\"sum\"/>"
    "<desc val=\"a.xml|b.xml\" tag=\"d\"/></bindings>"
    "<operator name=\"sum\" function=\"AddOp\"><map_interface destination=\"X\" source=\"x\"/>"
    "<map_constant destination=\"Y\" source=\"three\"/></operator>"
    "</implementation>\n";
} // namespace

TEST_F(EkzImplementationTest, FiltersMatchLanguageAndApiExactly)
{
    // A new implementation already has a language, a render API and a valid constants property
    // before anything is set on it.
    EkzImplementation* lImplementation = EkzImplementation::Create(mManager, "implementation");
    EXPECT_EQ(lImplementation->Language.Get(), "MentalRaySL");
    EXPECT_EQ(lImplementation->RenderAPI.Get(), "MentalRay");
    EXPECT_TRUE(lImplementation->GetConstants().IsValid());
    // The first argument is compared with RenderAPI and the third with Language; "*" accepts any
    // value.
    EXPECT_TRUE(EkzImplementationFilter("MentalRay", "*", "MentalRaySL", "*").Match(lImplementation));
    EXPECT_FALSE(EkzImplementationFilter("PreviewColorAPI", "*", "*", "*").Match(lImplementation));
    lImplementation->Language.Set(EkzString("HLSL"));
    EXPECT_TRUE(EkzImplementationFilter("*", "*", "HLSL", "*").Match(lImplementation));
    // The comparison is case-sensitive: "hlsl" does not match "HLSL".
    EXPECT_FALSE(EkzImplementationFilter("*", "*", "hlsl", "*").Match(lImplementation));
    // Even a filter made without arguments accepts implementations only, so a plain object and a
    // null pointer are both refused.
    EXPECT_FALSE(EkzImplementationFilter().Match(EkzObject::Create(mManager, "plain")));
    EXPECT_FALSE(EkzImplementationFilter().Match(nullptr));

    // IsShadingObject refuses the environment, yet once it is connected to the scene the filter's
    // criteria count one source there. The two checks are not interchangeable.
    EkzEnvironment* lEnvironment = Make<EkzEnvironment>("environment");
    EXPECT_FALSE(EkzImplementationFilter::IsShadingObject(lEnvironment));
    EXPECT_TRUE(EkzImplementationFilter::IsShadingObject(Make<EkzSurfaceLambert>("lambert")));
    EkzScene* lScene = EkzScene::Create(mManager, "scene");
    lEnvironment->RootProperty.ConnectDstObject(lScene);
    EXPECT_EQ(lScene->RootProperty.GetSrcObjectCount(EkzImplementationFilter::Criteria()), 1);
}

TEST_F(EkzImplementationTest, TablesAndOperatorsAreNumberedAndFoundByTarget)
{
    EkzImplementation* lImplementation = EkzImplementation::Create(mManager, "implementation");
    EkzBindingTable* lFirst = lImplementation->AddNewTable("main", "shader");
    EkzBindingTable* lSecond = lImplementation->AddNewTable("main", "vertex");
    const std::string lFirstName = lFirst->GetName();
    // Skips the five characters of "main " to read the number behind them. The start of the
    // numbering is not assumed, only that the next table gets the next number: after "main 7"
    // comes "main 8".
    const int lNumber = std::stoi(lFirstName.substr(5));
    EXPECT_EQ(lFirstName.substr(0, 5), "main ");
    EXPECT_EQ(std::string(lSecond->GetName()), "main " + std::to_string(lNumber + 1));
    EXPECT_EQ(lImplementation->GetTableCount(), 2);
    EXPECT_EQ(lImplementation->GetTable(1), lSecond);
    // Valid indices are 0 and 1 here; the index equal to the count gives null.
    EXPECT_EQ(lImplementation->GetTable(2), nullptr);
    EXPECT_EQ(lImplementation->GetTableByTargetType("vertex"), lSecond);
    EXPECT_EQ(lFirst->TargetType.Get(), "shader");
    // No root table exists until RootBindingName names one, even though two tables are already
    // connected.
    EXPECT_EQ(lImplementation->GetRootTable(), nullptr);
    lImplementation->RootBindingName.Set(EkzString("main"));
    // Both tables have the target name "main", so the name alone is ambiguous and the table linked
    // first wins.
    EXPECT_EQ(lImplementation->GetRootTable(), lFirst);

    EkzBindingOperator* lOperator = lImplementation->AddNewBindingOperator("sum", "AddOp");
    EXPECT_EQ(std::string(lOperator->GetName()).substr(0, 4), "sum ");
    EXPECT_EQ(lOperator->FunctionName.Get(), "AddOp");
    EXPECT_EQ(lImplementation->GetBindingOperatorCount(), 1);
    // The lookup goes by target name. The object's own name carries a number after "sum " and
    // would not match.
    EXPECT_EQ(lImplementation->GetOperatorByTargetName("sum"), lOperator);
    EXPECT_EQ(lImplementation->GetOperatorByTargetName("none"), nullptr);
}

// Target names of several lengths, repeated names, the empty name and renames, on a short list
// of sources and on one long enough to hold many tables between the operators.
TEST_F(EkzImplementationTest, TheFirstLinkedOperatorOfATargetNameIsFound)
{
    // With 0 tables the implementation has just the five operators as sources; with 40 it has 45,
    // half of the tables before the "sum" operators and half after them. The results must be the
    // same for both lengths.
    for (const int lTables : {0, 40})
    {
        EkzImplementation* lImplementation = EkzImplementation::Create(mManager, "implementation");
        EkzBindingOperator* lLong = lImplementation->AddNewBindingOperator("a longer name", "AddOp");
        for (int i = 0; i < lTables / 2; ++i)
            lImplementation->AddNewTable("table", "shader");
        // Two operators share the target name "sum" and differ in their function. The one linked
        // first has to be returned until it is renamed.
        EkzBindingOperator* lFirst = lImplementation->AddNewBindingOperator("sum", "AddOp");
        EkzBindingOperator* lSame = lImplementation->AddNewBindingOperator("sum", "MultiplyOp");
        EkzBindingOperator* lOther = lImplementation->AddNewBindingOperator("abc", "AddOp");
        // These tables share the target name "sum" with operators, so a lookup that ignores the
        // class of a source could return the wrong object.
        for (int i = 0; i < lTables / 2; ++i)
            lImplementation->AddNewTable("sum", "shader");
        // A null target name is stored as the empty name, which is why both "" and null find this
        // operator below.
        EkzBindingOperator* lEmpty = lImplementation->AddNewBindingOperator(nullptr, "AddOp");
        ASSERT_EQ(lImplementation->GetBindingOperatorCount(), 5);

        // Near misses stand beside the exact names: a prefix ("su", "a longer nam"), an extension
        // ("sums"), another case ("Sum") and a name that only tables carry ("table").
        const struct
        {
            const char* mName;
            const EkzBindingOperator* mFound;
        } lCases[] = {
            {"sum", lFirst},   {"abc", lOther},          {"a longer name", lLong}, {"", lEmpty},
            {nullptr, lEmpty}, {"su", nullptr},          {"sums", nullptr},        {"table", nullptr},
            {"Sum", nullptr},  {"a longer nam", nullptr}};
        for (const auto& lCase : lCases)
            EXPECT_EQ(lImplementation->GetOperatorByTargetName(lCase.mName), lCase.mFound)
                << (lCase.mName ? lCase.mName : "(null)") << " among " << lTables << " tables";

        // Renames are seen at once; a repeated name goes to the next one in link order.
        lFirst->TargetName.Set(EkzString("renamed"));
        // lFirst no longer matches, so the search moves on to lSame, the second "sum" in link
        // order.
        EXPECT_EQ(lImplementation->GetOperatorByTargetName("sum"), lSame);
        EXPECT_EQ(lImplementation->GetOperatorByTargetName("renamed"), lFirst);
        // Now lSame and lEmpty are both called "sum". Once lSame gives the name up, lEmpty, the
        // last one linked, is found.
        lEmpty->TargetName.Set(EkzString("sum"));
        EXPECT_EQ(lImplementation->GetOperatorByTargetName(""), nullptr);
        lSame->TargetName.Set(EkzString(""));
        EXPECT_EQ(lImplementation->GetOperatorByTargetName("sum"), lEmpty);
        EXPECT_EQ(lImplementation->GetOperatorByTargetName(""), lSame);
        // Tables 0 to 19 are called "table" and 20 to 39 "sum", so the first match is index 40 / 2
        // = 20. Without tables the result is null, although an operator has the name.
        EXPECT_EQ(lImplementation->GetTableByTargetName("sum"),
                  lTables ? lImplementation->GetTable(lTables / 2) : nullptr);
        // Disconnecting does not destroy lSame. It still has the empty target name but is no
        // longer a source, and only sources are searched.
        lImplementation->RootProperty.DisconnectSrcObject(lSame);
        EXPECT_EQ(lImplementation->GetOperatorByTargetName(""), nullptr);
    }
}

TEST_F(EkzImplementationTest, AnObjectGetsTheImplementationItsSelectorNames)
{
    ScratchFolder lFolder;
    lFolder.Write("a.xml", "");
    lFolder.Write("b.xml", "");
    lFolder.Write("preview.xml", kDescription);
    EkzScene* lScene = EkzScene::Create(mManager, "scene");
    // The scene's document URL sets the folder that descriptions are read from, so it has to be
    // set before the first lookup.
    lScene->GetDocumentInfo()->Url.Set(EkzString((lFolder / "scene.ekz").c_str()));
    EkzObject* lObject = EkzObject::Create(lScene, "shaded");
    const float lTwo = 2.0f;
    // This is the operand that the operator's X entry reads; the evaluation at the end depends on
    // it.
    EkzProperty::Create(lObject, EkzFloatDT, "x").Set(&lTwo, eEkzFloat);
    EkzProperty lSelector = EkzProperty::Create(lObject, EkzStringDT, "ImplementationPreview");
    const EkzString lPath((lFolder / "preview.xml").c_str());
    lSelector.Set(&lPath, eEkzString);

    EkzImplementation* lImplementation = GetImplementation(lObject, "ImplementationPreview");
    ASSERT_NE(lImplementation, nullptr);
    // The second call finds the connected implementation and reads nothing.
    const int lLive = Live();
    EXPECT_EQ(GetImplementation(lObject, "ImplementationPreview"), lImplementation);
    EXPECT_EQ(Live(), lLive);
    EXPECT_EQ(lObject->GetImplementationCount(), 1);
    EXPECT_EQ(lImplementation->RenderName, "preview");
    EXPECT_EQ(lImplementation->Language.Get(), "CGFX");
    EXPECT_EQ(lImplementation->LanguageVersion.Get(), "1.5");
    EXPECT_EQ(lImplementation->RenderAPIVersion.Get(), "2");
    // The object has no property of either name, so no path is known and nothing is created.
    EXPECT_EQ(GetImplementation(lObject, "ImplementationHLSL"), nullptr);
    EXPECT_EQ(GetImplementation(lObject, "ImplementationOther"), nullptr);

    EkzBindingTable* lTable = lImplementation->GetRootTable();
    ASSERT_NE(lTable, nullptr);
    EXPECT_EQ(std::string(lTable->GetName()).substr(0, 5), "main ");
    EXPECT_EQ(lTable->TargetType.Get(), "default");
    // Each part of "a.xml|b.xml" is expanded to a full path on its own and the bar is kept between
    // them. The relative URL field receives the same full paths.
    const EkzString lUrls((lFolder / "a.xml" + "|" + lFolder / "b.xml").c_str());
    EXPECT_EQ(lTable->DescAbsoluteURL.Get(), lUrls);
    EXPECT_EQ(lTable->DescRelativeURL.Get(), lUrls);
    EXPECT_EQ(lTable->DescTAG.Get(), "d");
    // A constant map inside bindings adds nothing.
    ASSERT_EQ(lTable->GetEntryCount(), 2u);
    // With true the source side of the entry is described, with false the destination: the
    // property "Diffuse" feeds the semantic "TEXCOORD1".
    EXPECT_STREQ(lTable->GetEntry(0).GetEntryType(true), "EkzPropertyEntry");
    EXPECT_STREQ(lTable->GetEntry(0).GetEntryType(false), "EkzSemanticEntry");
    EXPECT_STREQ(lTable->GetEntry(1).GetEntryType(true), "EkzOperatorEntry");

    EkzProperty lTint = lImplementation->GetConstants().Find("tint");
    ASSERT_TRUE(lTint.IsValid());
    // valR, valG and valB become the three components in that order.
    EkzDouble3 lColor;
    lTint.Get(&lColor, eEkzDouble3);
    EXPECT_EQ(V3(lColor), (std::array<double, 3>{1.0, 0.5, 0.0}));

    const EkzBindingOperator* lSum = lImplementation->GetOperatorByTargetName("sum");
    ASSERT_NE(lSum, nullptr);
    EEkzType lType = eEkzUndefined;
    void* lValue = nullptr;
    // AddOp takes X from the object's property x (2) and Y from the constant "three" (3), giving
    // 5. The result belongs to the caller until it is handed back with its type through
    // FreeEvaluationResult, so it must be read before that call.
    ASSERT_TRUE(lSum->Evaluate(lObject, &lType, &lValue));
    EXPECT_EQ(*static_cast<float*>(lValue), 5.0f);
    lSum->FreeEvaluationResult(lType, lValue);
    // Loading must leave no project entry called "Implementation Path" behind in the manager.
    EXPECT_EQ(mManager->GetXRefManager().GetXRefProjectUrl("Implementation Path"), nullptr);
}

TEST_F(EkzImplementationTest, FilesOutsideTheDocumentFolderOrWithEntitiesAreNotRead)
{
    ScratchFolder lScenes;
    ScratchFolder lElsewhere;
    // The content is the same description that loads in the test above, so here only its location
    // can be the reason for refusal.
    const std::string lOutside = lElsewhere.Write("preview.xml", kDescription);
    lScenes.Write("entity.xml", "<?xml version=\"1.0\"?><!DOCTYPE i [<!ENTITY e \"PreviewColorAPI\">]>"
                                "<i><api name=\"&e;\"/></i>");
    // Names neither language nor API, but does contain a table and an operator: objects that would
    // remain if a refusal did not clean up what had been read.
    lScenes.Write("mental.xml", "<?xml version=\"1.0\"?><i><bindings name=\"t\"/><operator name=\"o\"/></i>");
    EkzScene* lScene = EkzScene::Create(mManager, "scene");
    lScene->GetDocumentInfo()->Url.Set(EkzString((lScenes / "scene.ekz").c_str()));
    EkzObject* lObject = EkzObject::Create(lScene, "shaded");
    EkzProperty lSelector = EkzProperty::Create(lObject, EkzStringDT, "ImplementationPreview");
    // The second path climbs out of the document folder with "..", which relies on both scratch
    // folders having the same parent. The last one is a folder rather than a file.
    const std::string kPaths[] = {lOutside, "../" + std::filesystem::path(lElsewhere.Path()).filename().string() + "/preview.xml",
                                  lScenes / "entity.xml", lScenes / "mental.xml", lScenes / "missing.xml",
                                  lScenes.Path()};
    for (const std::string& lPath : kPaths)
    {
        const EkzString lText(lPath.c_str());
        lSelector.Set(&lText, eEkzString);
        EXPECT_EQ(GetImplementation(lObject, "ImplementationPreview"), nullptr) << lPath;
        // Read again, a refused file leaves nothing behind: no implementation, table or operator.
        const int lLive = Live();
        EXPECT_EQ(GetImplementation(lObject, "ImplementationPreview"), nullptr) << lPath;
        EXPECT_EQ(Live(), lLive) << lPath;
    }
    EXPECT_EQ(lObject->GetImplementationCount(), 0);
    // Tables are also looked for at the scene itself, since the shaded object was created inside
    // it.
    EXPECT_EQ(lScene->RootProperty.GetSrcObjectCount(EkzCriteria::ObjectType(EkzBindingTable::ClassId)), 0);
}
