// Container records through the version-7 writer and reader: the template file they embed.
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/scene/ekzcontainer.h"
#include "ekzsdk/scene/ekzcontainertemplate.h"

#include "fileio/ekz/scenefile.h"
#include "fileio/ekz/textedit.h"

#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
using namespace scenefile;

// True for a folder as well as a file. stat follows links, so a link whose target is gone counts
// as absent.
bool Exists(const std::string& pPath)
{
    struct stat lStat;
    return stat(pPath.c_str(), &lStat) == 0;
}

class EkzRecordContainerTest : public SceneTest
{
protected:
    // A container built from the template file, under the template name given.
    EkzContainer* AddContainer(const char* pTemplateName)
    {
        // Created in the manager by class id rather than in the scene, so it has to be connected
        // to the scene by hand below to be exported with it.
        EkzObject* lContainer = mManager->CreateNewObjectFromClassId(EkzContainer::ClassId, "Box");
        EXPECT_TRUE(lContainer);
        if (!lContainer)
            return nullptr;
        mScene->RootProperty.ConnectSrcObject(lContainer);
        for (const auto& lValue : {std::make_pair("templateName", std::string(pTemplateName)),
                                   std::make_pair("templatePath", mFolder.File("box.xml"))})
        {
            // A property the container already has is reused, and one is created only where the
            // lookup fails. The path may name box.xml before that file exists, as WriteEmbedded
            // writes it just ahead of the export.
            EkzProperty lProperty = lContainer->RootProperty.Find(lValue.first);
            if (!lProperty.IsValid())
                lProperty = EkzProperty::Create(lContainer, EkzStringDT, lValue.first);
            lProperty.ModifyFlag(EkzPropertyFlags::eUserDefined, true);
            const EkzString lText(lValue.second.c_str());
            lProperty.Set(&lText, eEkzString);
        }
        return static_cast<EkzContainer*>(lContainer);
    }

    // The container's template file extends these templates, each kept in a file of its own
    // that the container's template lists; the files are told apart by their names.
    void Extend(EkzContainer& pContainer, const std::vector<std::string>& pExtended)
    {
        // With "rig.base" and "kit.wheel" the text lists two extends elements, in that order. It
        // is only kept in mTemplateText here, so Extend has to be called before WriteEmbedded,
        // which puts it on disk.
        std::string lText = "<templates><template>";
        for (size_t i = 0; i < pExtended.size(); ++i)
        {
            lText += "<extends template=\"" + pExtended[i] + "\"/>";
            // Files are numbered by position, not named after the template, since names such as
            // "../up" or "/abs" would lead out of the test folder.
            const std::string lFile = mFolder.File(("extended" + std::to_string(i) + ".xml").c_str());
            // The temporary stream is closed at the end of this statement, so the file is complete
            // before its path is handed to the template.
            std::ofstream(lFile) << "<templates><template name=\"" << pExtended[i] << "\"/></templates>";
            pContainer.GetContainerTemplate()->AddExtendTemplatePath(lFile.c_str());
        }
        mTemplateText = lText + "</template></templates>";
    }

    // Writes the current template text to box.xml, then exports the scene with embedding on. The
    // path is returned even if the export failed; the failure is recorded by the expectation.
    std::string WriteEmbedded(int pFormat = kBinary)
    {
        std::ofstream(mFolder.File("box.xml")) << mTemplateText;
        const std::string lPath = mFolder.File("box.ekz");
        EkzIOSettings* lSettings = EkzIOSettings::Create(mManager, "out");
        lSettings->SetBoolProp("Export|AdvOptGrp|Ekz|EMBEDDED", true);
        EkzExporter* lExporter = EkzExporter::Create(mManager, "exporter");
        EXPECT_TRUE(lExporter->Initialize(lPath.c_str(), pFormat, lSettings) && lExporter->Export(mScene));
        lExporter->Destroy();
        lSettings->Destroy();
        return lPath;
    }

    // The template path the read container's template was given.
    static std::string ReadTemplatePath(EkzScene* pRead)
    {
        EkzContainer* lContainer = Find<EkzContainer>(pRead, "Box");
        EXPECT_TRUE(lContainer && lContainer->GetContainerTemplate());
        // The expectation above does not stop the function, so null is handled here. The empty
        // string may equal what a caller expects, but the test has failed by then.
        if (!lContainer || !lContainer->GetContainerTemplate())
            return std::string();
        return lContainer->GetContainerTemplate()->ContainerTemplatePath.Get().Buffer();
    }

    // Stands for a template that extends nothing, unless Extend replaces it.
    std::string mTemplateText = "<templates><template/></templates>";
};

TEST_F(EkzRecordContainerTest, TheTemplateIsExtractedUnderTheLastPartOfItsName)
{
    AddContainer("rig.box");
    const std::string lPath = WriteEmbedded();
    {
        // The read with extraction off has to come first: the one after it creates the very file
        // whose absence is checked here.
        EkzScene* lRead = Import(mManager, lPath, Switch("ExtractEmbeddedData", false));
        ASSERT_TRUE(lRead);
        EXPECT_FALSE(Exists(mFolder.File("box.ekm/templates/rig/box.template")));
        lRead->Destroy();
    }
    EkzScene* lRead = Import(mManager, lPath, {});
    ASSERT_TRUE(lRead);
    EXPECT_EQ(textedit::ReadText(mFolder.File("box.ekm/templates/rig/box.template")),
              textedit::ReadText(mFolder.File("box.xml")));
    lRead->Destroy();
}

TEST_F(EkzRecordContainerTest, ATemplateNameThatLeavesItsFolderExtractsNothing)
{
    // Split at its dot, the name gives "a" and "/x", and the second part holds a path separator.
    AddContainer("a./x");
    const std::string lPath = WriteEmbedded();
    EkzScene* lRead = Import(mManager, lPath, {});
    ASSERT_TRUE(lRead);
    EXPECT_FALSE(Exists(mFolder.File("box.ekm/templates/a")));
    EXPECT_FALSE(Exists(mFolder.File("x.template")));
    lRead->Destroy();
}
TEST_F(EkzRecordContainerTest, TheTemplatesItExtendsReadBackFromBinaryAndASCII)
{
    for (const int lFormat : {kBinary, kASCII})
    {
        SCOPED_TRACE(lFormat);
        TempFolder lFolder;
        // Each format works in a fresh folder, so files extracted in the binary pass cannot
        // satisfy the checks of the ASCII one. The helpers all go through mFolder, which is why
        // its path is swapped rather than lFolder passed around.
        std::swap(mFolder.mPath, lFolder.mPath);
        EkzContainer* lContainer = AddContainer("rig.box");
        ASSERT_TRUE(lContainer);
        Extend(*lContainer, {"rig.base", "kit.wheel"});
        const std::string lPath = WriteEmbedded(lFormat);
        {
            EkzScene* lRead = Import(mManager, lPath, Switch("ExtractEmbeddedData", false));
            ASSERT_TRUE(lRead);
            // With nothing extracted there is no file to point to, so the path stays empty.
            EXPECT_EQ(ReadTemplatePath(lRead), "");
            lRead->Destroy();
        }
        EkzScene* lRead = Import(mManager, lPath, {});
        ASSERT_TRUE(lRead);
        const std::string lTemplate = mFolder.File("box.ekm/templates/rig/box.template");
        EXPECT_EQ(ReadTemplatePath(lRead), lTemplate);
        EXPECT_EQ(textedit::ReadText(lTemplate), textedit::ReadText(mFolder.File("box.xml")));
        // Each dotted name becomes a folder and a file: "rig.base" goes to rig/base.template with
        // the text of extended0.xml, and "kit.wheel" to kit/wheel.template with that of
        // extended1.xml.
        EXPECT_EQ(textedit::ReadText(mFolder.File("box.ekm/templates/rig/base.template")),
                  textedit::ReadText(mFolder.File("extended0.xml")));
        EXPECT_EQ(textedit::ReadText(mFolder.File("box.ekm/templates/kit/wheel.template")),
                  textedit::ReadText(mFolder.File("extended1.xml")));
        lRead->Destroy();
        // Removed so that the next pass exports a single "Box".
        lContainer->Destroy();
        // Swapped back before lFolder goes out of scope, so that each object ends with its own
        // path.
        std::swap(mFolder.mPath, lFolder.mPath);
    }
}

TEST_F(EkzRecordContainerTest, ExtendedNamesThatLeaveTheFolderTakeTheirFieldAndExtractNothing)
{
    EkzContainer* lContainer = AddContainer("rig.box");
    ASSERT_TRUE(lContainer);
    // The good name comes last on purpose: if a refused name did not use up its field, "rig.base"
    // would receive the text of an earlier file instead of extended3.xml.
    Extend(*lContainer, {"a./x", "../up", "/abs", "rig.base"});
    const std::string lPath = WriteEmbedded();
    EkzScene* lRead = Import(mManager, lPath, {});
    ASSERT_TRUE(lRead);
    for (const char* lOutside : {"box.ekm/templates/a", "x.template", "up.template", "box.ekm/up.template",
                                 "box.ekm/templates/abs.template"})
        EXPECT_FALSE(Exists(mFolder.File(lOutside))) << lOutside;
    // The name after them still gets its own field.
    EXPECT_EQ(textedit::ReadText(mFolder.File("box.ekm/templates/rig/base.template")),
              textedit::ReadText(mFolder.File("extended3.xml")));
    lRead->Destroy();
}

TEST_F(EkzRecordContainerTest, ATemplateFileBehindALinkIsNotParsed)
{
    EkzContainer* lContainer = AddContainer("rig.box");
    ASSERT_TRUE(lContainer);
    Extend(*lContainer, {"rig.base"});
    const std::string lPath = WriteEmbedded();
    // A link planted where the template goes, to a file naming another template.
    const std::string lPlanted = mFolder.File("planted.xml");
    // "rig.stolen" appears only in this file, so an extracted stolen.template would show that the
    // link was followed and its target parsed.
    std::ofstream(lPlanted) << "<templates><template><extends template=\"rig.stolen\"/></template></templates>";
    // mkdir makes one level at a time, so parents come before children.
    for (const char* lFolder : {"box.ekm", "box.ekm/templates", "box.ekm/templates/rig"})
        ASSERT_EQ(mkdir(mFolder.File(lFolder).c_str(), 0700), 0);
    ASSERT_EQ(symlink(lPlanted.c_str(), mFolder.File("box.ekm/templates/rig/box.template").c_str()), 0);
    // Kept from before the import, to show that nothing is written through the link either.
    const std::string lPlantedText = textedit::ReadText(lPlanted);

    EkzScene* lRead = Import(mManager, lPath, {});
    ASSERT_TRUE(lRead);
    EXPECT_EQ(textedit::ReadText(lPlanted), lPlantedText);
    EXPECT_FALSE(Exists(mFolder.File("box.ekm/templates/rig/stolen.template")));
    // The base template is not extracted either, although the file embeds it: its name would have
    // to come from the template file that was not parsed.
    EXPECT_FALSE(Exists(mFolder.File("box.ekm/templates/rig/base.template")));
    lRead->Destroy();
}
} // namespace
