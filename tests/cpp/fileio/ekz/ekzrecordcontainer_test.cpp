// Container records through the version-7 writer and reader: the template file they embed.
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/scene/ekzcontainer.h"

#include "fileio/ekz/scenefile.h"
#include "fileio/ekz/textedit.h"

#include <fstream>
#include <sys/stat.h>

namespace
{
using namespace scenefile;

bool Exists(const std::string& pPath)
{
    struct stat lStat;
    return stat(pPath.c_str(), &lStat) == 0;
}

class EkzRecordContainerTest : public SceneTest
{
protected:
    // A container built from the template file, under the template name given.
    void AddContainer(const char* pTemplateName)
    {
        EkzObject* lContainer = mManager->CreateNewObjectFromClassId(EkzContainer::ClassId, "Box");
        ASSERT_TRUE(lContainer);
        mScene->RootProperty.ConnectSrcObject(lContainer);
        for (const auto& lValue : {std::make_pair("templateName", std::string(pTemplateName)),
                                   std::make_pair("templatePath", mFolder.File("box.xml"))})
        {
            EkzProperty lProperty = lContainer->RootProperty.Find(lValue.first);
            if (!lProperty.IsValid())
                lProperty = EkzProperty::Create(lContainer, EkzStringDT, lValue.first);
            lProperty.ModifyFlag(EkzPropertyFlags::eUserDefined, true);
            const EkzString lText(lValue.second.c_str());
            lProperty.Set(&lText, eEkzString);
        }
    }

    std::string WriteEmbedded()
    {
        std::ofstream(mFolder.File("box.xml")) << "<templates><template/></templates>";
        const std::string lPath = mFolder.File("box.ekz");
        EkzIOSettings* lSettings = EkzIOSettings::Create(mManager, "out");
        lSettings->SetBoolProp("Export|AdvOptGrp|Ekz|EMBEDDED", true);
        EkzExporter* lExporter = EkzExporter::Create(mManager, "exporter");
        EXPECT_TRUE(lExporter->Initialize(lPath.c_str(), kBinary, lSettings) && lExporter->Export(mScene));
        lExporter->Destroy();
        lSettings->Destroy();
        return lPath;
    }
};

TEST_F(EkzRecordContainerTest, TheTemplateIsExtractedUnderTheLastPartOfItsName)
{
    AddContainer("rig.box");
    const std::string lPath = WriteEmbedded();
    {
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
    AddContainer("a./x");
    const std::string lPath = WriteEmbedded();
    EkzScene* lRead = Import(mManager, lPath, {});
    ASSERT_TRUE(lRead);
    EXPECT_FALSE(Exists(mFolder.File("box.ekm/templates/a")));
    EXPECT_FALSE(Exists(mFolder.File("x.template")));
    lRead->Destroy();
}
} // namespace
