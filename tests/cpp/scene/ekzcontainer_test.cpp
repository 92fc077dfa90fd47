/*
 * Exercises a container, the template it creates under its own name, and the reader that collects
 * the names a template file extends. The container and its template are separate objects: either
 * may be destroyed first, and the container drops its pointer when the template goes. The reader
 * appends newly allocated strings to a list the caller passes in, and the template's own path list
 * is a different store that it leaves alone. XML texts are written to a scratch folder, parsed,
 * and compared with the expected names; malformed texts, entity declarations and paths that are no
 * regular file must give nothing.
 */
#include "ekzsdk/scene/ekzcontainer.h"

#include "ekzsdk/core/ekzdatatypes.h"
#include "ekzsdk/scene/ekzcontainertemplate.h"

#include "core/base/scratchfolder.h"
#include "scene/shading/shadingtesthelpers.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class EkzContainerTest : public ShadingTest
{
protected:
    // The names parsed from the text, and the strings freed.
    std::vector<std::string> Parse(EkzContainerTemplate* pTemplate, const std::string& pText, int pTimes = 1)
    {
        // The list is shared by all pTimes passes over the file, so the result shows whether a
        // parse appends or replaces.
        const std::string lPath = mFolder.Write("template.xml", pText);
        EkzArray<EkzString*> lList;
        for (int i = 0; i < pTimes; ++i)
            pTemplate->ParseTemplateFile(lPath.c_str(), lList);
        return Drain(lList);
    }
    // The caller owns the strings the parser allocated. Each name is copied before its string is
    // deleted, and the list is cleared afterwards so that it holds no dangling pointers.
    static std::vector<std::string> Drain(EkzArray<EkzString*>& pList)
    {
        std::vector<std::string> lNames;
        for (int i = 0; i < pList.GetCount(); ++i)
        {
            lNames.push_back(pList.GetAt(i)->Buffer());
            EkzDelete(pList.GetAt(i));
        }
        pList.Clear();
        return lNames;
    }

    ScratchFolder mFolder;
};

// The text between two elements, the line breaks and the comment are there to be skipped: what
// counts is base1 to base4, in that order.
const char kTwoTemplates[] = "<?xml version=\"1.0\"?>\n"
                             "<templates>\n"
                             "  <template name=\"a\"><extends template=\"base1\"/>text<extends template=\"base2\"/>"
                             "</template>\n"
                             "  <!-- a comment -->\n"
                             "  <template name=\"b\"><extends template=\"base3\"/><extends template=\"base4\"/>"
                             "</template>\n"
                             "</templates>\n";

TEST_F(EkzContainerTest, ANewContainerHasEmptyPropertiesAndATemplateOfItsName)
{
    EkzContainer* lContainer = EkzContainer::Create(mManager, "box");
    for (const EkzPropertyT<EkzString>* lProperty :
         {&lContainer->TemplateName, &lContainer->TemplatePath, &lContainer->TemplateVersion, &lContainer->ViewName})
    {
        EXPECT_EQ(lProperty->Get(), EkzString(""));
        EXPECT_TRUE(lProperty->GetFlag(EkzPropertyFlags::eStatic));
    }
    // The names come in the order in which the properties were created.
    EXPECT_EQ(PropertyNames(*lContainer),
              (std::vector<std::string>{"templateName", "templatePath", "templateVersion", "viewName"}));
    EkzContainerTemplate* lTemplate = lContainer->GetContainerTemplate();
    ASSERT_NE(lTemplate, nullptr);
    EXPECT_STREQ(lTemplate->GetName(), "box");
    EXPECT_EQ(lTemplate->GetEkzManager(), mManager);
    EXPECT_EQ(PropertyNames(*lTemplate),
              (std::vector<std::string>{"containerTemplateName", "containerTemplatePath",
                                        "containerTemplatePackageName", "containerTemplateVersion"}));
    // The template is connected to no other object, not even to its container, which fits with its
    // surviving the container below.
    EXPECT_EQ(lTemplate->RootProperty.GetDstObjectCount(), 0);

    // An existing property is returned unchanged.
    EkzProperty lExtra = lContainer->CreateProperty("extra", EkzIntDT, "Extra");
    ASSERT_TRUE(lExtra.IsValid());
    // The second call asks for a double and gets the existing property back, still an int: the
    // name decides and the requested type is ignored.
    EXPECT_EQ(lContainer->CreateProperty("extra", EkzDoubleDT), lExtra);
    EXPECT_EQ(lExtra.GetPropertyDataType().GetType(), eEkzInt);
}

TEST_F(EkzContainerTest, TheTemplateOutlivesItsContainerAndTheContainerForgetsADestroyedTemplate)
{
    EkzContainer* lFirst = EkzContainer::Create(mManager, "first");
    EkzContainerTemplate* lTemplate = lFirst->GetContainerTemplate();
    // lTemplate has to stay valid after this, and the test then destroys it itself.
    lFirst->Destroy();
    EXPECT_STREQ(lTemplate->GetName(), "first");
    lTemplate->Destroy();

    EkzContainer* lSecond = EkzContainer::Create(mManager, "second");
    lSecond->GetContainerTemplate()->Destroy();
    // The container must report null here rather than a pointer to the destroyed template.
    EXPECT_EQ(lSecond->GetContainerTemplate(), nullptr);
}

TEST_F(EkzContainerTest, TheOwnListGrowsAndClears)
{
    EkzContainerTemplate* lTemplate = EkzContainerTemplate::Create(mManager, "t");
    EXPECT_EQ(lTemplate->GetExtendTemplateCount(), 0);
    EXPECT_EQ(lTemplate->GetExtendTemplatePathAt(0), nullptr);
    lTemplate->AddExtendTemplatePath("one");
    lTemplate->AddExtendTemplatePath("two");
    // A repeated path is kept as an entry of its own, so the count becomes 3 and index 2 is "one"
    // again.
    lTemplate->AddExtendTemplatePath("one");
    EXPECT_EQ(lTemplate->GetExtendTemplateCount(), 3);
    EXPECT_STREQ(lTemplate->GetExtendTemplatePathAt(2), "one");
    // Indexes past the end and negative ones give null, as index 0 does on the empty list.
    EXPECT_EQ(lTemplate->GetExtendTemplatePathAt(3), nullptr);
    EXPECT_EQ(lTemplate->GetExtendTemplatePathAt(-1), nullptr);
    lTemplate->ClearExtendTemplatePath();
    EXPECT_EQ(lTemplate->GetExtendTemplateCount(), 0);
    // The strings left at destruction are freed with the template.
    lTemplate->AddExtendTemplatePath("kept");
}

TEST_F(EkzContainerTest, ParsingAppendsTheExtendedTemplatesInDocumentOrder)
{
    EkzContainerTemplate* lTemplate = EkzContainerTemplate::Create(mManager, "t");
    const std::vector<std::string> lFour = {"base1", "base2", "base3", "base4"};
    EXPECT_EQ(Parse(lTemplate, kTwoTemplates), lFour);

    // Two passes into one list give the four names twice, eight entries in all, with no duplicates
    // dropped.
    std::vector<std::string> lTwice = lFour;
    lTwice.insert(lTwice.end(), lFour.begin(), lFour.end());
    EXPECT_EQ(Parse(lTemplate, kTwoTemplates, 2), lTwice);
    // The parse fills the caller's list only.
    EXPECT_EQ(lTemplate->GetExtendTemplateCount(), 0);
}

TEST_F(EkzContainerTest, OnlyTheGrammarsElementsAreRead)
{
    // mWhat labels a failing case, mText is the whole file, and mNames are the names expected in
    // order.
    struct Case
    {
        const char* mWhat;
        const char* mText;
        std::vector<std::string> mNames;
    };
    // A name is read only from an extends directly inside a template directly inside a root called
    // templates, with exact case. A missing attribute still gives an entry, the empty string. A
    // text with a missing end tag gives nothing, even for the complete extends before it, and a
    // document that declares entities is dropped whole, including the plain entry beside it.
    const Case lCases[] = {
        {"nested template", "<templates><group><template><extends template=\"deep\"/></template></group></templates>",
         {}},
        {"extends under the root", "<templates><extends template=\"root\"/><template/></templates>", {}},
        {"other root", "<other><template><extends template=\"x\"/></template></other>", {}},
        {"names are case-sensitive", "<Templates><template><extends template=\"x\"/></template></Templates>", {}},
        {"missing attribute", "<templates><template><extends/><extends template=\"y\"/></template></templates>",
         {"", "y"}},
        {"broken", "<templates><template><extends template=\"x\"/></template>", {}},
        {"empty", "", {}},
        {"entity", "<?xml version=\"1.0\"?><!DOCTYPE templates [<!ENTITY e \"expanded\">]>"
                   "<templates><template><extends template=\"&e;\"/><extends template=\"plain\"/></template>"
                   "</templates>",
         {}},
        {"parameter entity", "<?xml version=\"1.0\"?><!DOCTYPE templates [<!ENTITY % p \"x\">]>"
                             "<templates><template><extends template=\"plain\"/></template></templates>",
         {}},
        {"external entity", "<?xml version=\"1.0\"?><!DOCTYPE templates [<!ENTITY e SYSTEM \"file:///etc/hostname\">]>"
                            "<templates><template><extends template=\"&e;\"/></template></templates>",
         {}},
    };
    EkzContainerTemplate* lTemplate = EkzContainerTemplate::Create(mManager, "t");
    // Parse starts a new list on each call, so the names of one case cannot leak into the next
    // although the template is shared.
    for (const Case& lCase : lCases)
        EXPECT_EQ(Parse(lTemplate, lCase.mText), lCase.mNames) << lCase.mWhat;
}

TEST_F(EkzContainerTest, OnlyARegularFileIsRead)
{
    EkzContainerTemplate* lTemplate = EkzContainerTemplate::Create(mManager, "t");
    EkzArray<EkzString*> lList;
    lTemplate->ParseTemplateFile(nullptr, lList);
    lTemplate->ParseTemplateFile((mFolder / "missing.xml").c_str(), lList);
    lTemplate->ParseTemplateFile(mFolder.Path().c_str(), lList);
    const std::string lFifo = mFolder / "pipe.xml";
    // Asserted, because without the FIFO the call below would merely repeat the missing-file case.
    ASSERT_EQ(mkfifo(lFifo.c_str(), 0600), 0);
    // Would block for ever on a FIFO that nobody writes to.
    lTemplate->ParseTemplateFile(lFifo.c_str(), lList);
    // One check covers the null path, the missing file, the folder and the FIFO, since all four
    // calls were given the same list.
    EXPECT_EQ(lList.GetCount(), 0);
}
} // namespace
