// Selection nodes, selection sets, containers and generic nodes through the version-6 writer
// and reader.
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/fileio/ekzexporter.h"
#include "ekzsdk/fileio/ekziosettings.h"
#include "ekzsdk/scene/ekzcontainer.h"
#include "ekzsdk/scene/ekzcontainertemplate.h"
#include "ekzsdk/scene/ekzselectionnode.h"
#include "ekzsdk/scene/ekzselectionset.h"
#include "ekzsdk/scene/geometry/ekzgenericnode.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"

#include "fileio/ekz/scenefile.h"
#include "fileio/ekz/textedit.h"

#include <fstream>
#include <sys/stat.h>

namespace
{
using namespace scenefile;

// The registry's entries of the version-6 writer.
const int kBinary6 = 3;
// Both values go to Initialize as they are, so they have to follow the order in which the writers
// are registered.
const int kASCII6 = 4;

// The stat call succeeds for a folder as well as for a file, so the tests can ask for a whole
// templates folder or for one extracted file. A failed call of whatever kind counts as not there.
bool Exists(const std::string& pPath)
{
    struct stat lStat;
    return stat(pPath.c_str(), &lStat) == 0;
}

// Each test fills mScene, writes it with Export6 and then looks at either the ASCII text or the
// scene read back.
class EkzWriterEkz6SelectionsTest : public SceneTest
{
protected:
    // Writes mScene under pName in the test's folder and returns the full path. The checks are not
    // fatal, so a path comes back even after a failed export; the caller's own check of what it
    // reads has to stop the test then.
    std::string Export6(const char* pName, int pFormat, bool pEmbed = false)
    {
        const std::string lPath = mFolder.File(pName);
        EkzIOSettings* lSettings = EkzIOSettings::Create(mManager, "out");
        // Set on every call, also to false, so that no test leans on the option's default.
        lSettings->SetBoolProp("Export|AdvOptGrp|Ekz|EMBEDDED", pEmbed);
        EkzExporter* lExporter = EkzExporter::Create(mManager, "exporter");
        EXPECT_TRUE(lExporter->Initialize(lPath.c_str(), pFormat, lSettings));
        // The version has to be named before Export, which writes in the layout it asks for.
        lExporter->SetFileExportVersion("EKZ201000");
        EXPECT_TRUE(lExporter->Export(mScene)) << lExporter->GetStatus().GetErrorString();
        lExporter->Destroy();
        lSettings->Destroy();
        return lPath;
    }

    // A set of two selection nodes, one on a mesh with three vertices picked and one on
    // nothing, and a node.
    void AddSelections()
    {
        EkzMesh* lMesh = EkzMesh::Create(mScene, "Body");
        AddNode("BodyNode", lMesh);
        EkzSelectionNode* lPicked = EkzSelectionNode::Create(mScene, "Picked");
        lPicked->SetSelectionObject(lMesh);
        // The mesh gets no control points here, so the indices only have to survive the trip as
        // numbers. The gaps between them tell a stored list from a simple count.
        for (int lIndex : {0, 5, 7})
            lPicked->mVertexIndexArray.Add(lIndex);
        EkzSelectionNode* lOrphan = EkzSelectionNode::Create(mScene, "Orphan");
        // Only this node carries the flag, so a reader that set it on both nodes or on none would
        // be noticed.
        lOrphan->mIsTheNodeInSet = true;
        EkzSelectionSet* lSet =
            static_cast<EkzSelectionSet*>(mManager->CreateNewObjectFromClassId(EkzSelectionSet::ClassId, "Set"));
        // A failure leaves only this helper; the calling test goes on and fails at its own checks.
        ASSERT_TRUE(lSet);
        // The manager made the set outside the scene, and this connection makes it part of what is
        // exported.
        mScene->RootProperty.ConnectSrcObject(lSet);
        // The plain node joins before the two selection nodes, so the order expected in the file,
        // selection nodes first, cannot come from the order of joining.
        lSet->AddMember(AddNode("Member", nullptr));
        lSet->AddMember(lPicked);
        lSet->AddMember(lOrphan);
    }

    // Returns null, with the failure already recorded, when the class cannot be created. The check
    // is an EXPECT because a fatal one can only stand in a function that returns void.
    EkzContainer* AddContainer(const char* pTemplateName, const std::string& pTemplatePath)
    {
        EkzContainer* lContainer =
            static_cast<EkzContainer*>(mManager->CreateNewObjectFromClassId(EkzContainer::ClassId, "Box"));
        EXPECT_TRUE(lContainer);
        if (!lContainer)
            return nullptr;
        mScene->RootProperty.ConnectSrcObject(lContainer);
        lContainer->TemplateName.Set(EkzString(pTemplateName));
        lContainer->TemplatePath.Set(EkzString(pTemplatePath.c_str()));
        return lContainer;
    }
};
} // namespace

TEST_F(EkzWriterEkz6SelectionsTest, SelectionNodesAndSetsReadBackFromBinaryAndASCII)
{
    AddSelections();
    for (int lFormat : {kBinary6, kASCII6})
    {
        SCOPED_TRACE(lFormat);
        // Each form has a file name of its own, so the second round does not overwrite the first.
        // The empty list asks for no expected messages beyond a plain import.
        EkzScene* lRead = Import(mManager, Export6(lFormat == kBinary6 ? "set.ekz" : "set-ascii.ekz", lFormat), {});
        ASSERT_TRUE(lRead);
        EkzSelectionNode* lPicked = Find<EkzSelectionNode>(lRead, "Picked");
        ASSERT_TRUE(lPicked);
        // Fatal, since the next lines index into the array.
        ASSERT_EQ(lPicked->mVertexIndexArray.GetCount(), 3);
        EXPECT_EQ(lPicked->mVertexIndexArray[1], 5);
        EXPECT_EQ(lPicked->mVertexIndexArray[2], 7);
        EXPECT_EQ(lPicked->mEdgeIndexArray.GetCount(), 0);
        EXPECT_EQ(lPicked->mPolygonIndexArray.GetCount(), 0);
        EXPECT_FALSE(lPicked->mIsTheNodeInSet);
        EkzSelectionNode* lOrphan = Find<EkzSelectionNode>(lRead, "Orphan");
        ASSERT_TRUE(lOrphan);
        EXPECT_TRUE(lOrphan->mIsTheNodeInSet);
        EkzSelectionSet* lSet = Find<EkzSelectionSet>(lRead, "Set");
        ASSERT_TRUE(lSet);
        EkzArray<EkzSelectionNode*> lNodes;
        EkzArray<EkzObject*> lObjects;
        // Splits the three members by kind: the two selection nodes go to the first array, and the
        // node that was added directly goes to the second.
        lSet->GetSelectionNodesAndDirectObjects(lNodes, lObjects);
        EXPECT_EQ(lNodes.GetCount(), 2);
        ASSERT_EQ(lObjects.GetCount(), 1);
        EXPECT_STREQ(lObjects[0]->GetName(), "Member");
        lRead->Destroy();
    }
}

// Looks at the ASCII text because the order of the member lines is a matter of the file and is not
// what the read-back test compares.
TEST_F(EkzWriterEkz6SelectionsTest, TheSetCountsEveryMemberAndNamesSelectionNodesFirst)
{
    AddSelections();
    const std::string lText = textedit::ReadText(Export6("set-ascii.ekz", kASCII6));
    // Picked is tied to the mesh, so its line uses the mesh's name Body and not that of BodyNode.
    // Orphan has no object and gives its own name. The count is 3: two selection nodes and one
    // node.
    for (const char* lLine : {"Node: \"Model::Body\"", "Node: \"Model::Orphan\"", "IsTheNodeInSet: 1",
                              "VertexIndexArray: 0,5,7", "NbMembers: 3"})
        EXPECT_NE(lText.find(lLine), std::string::npos) << lLine;
    // The searches below start here, so that a match in an earlier part of the file cannot stand
    // in for a member line.
    const size_t lMembers = lText.find("NbMembers");
    ASSERT_NE(lMembers, std::string::npos);
    const size_t lPicked = lText.find("Member: \"SelectionNode::Picked\"", lMembers);
    const size_t lOrphan = lText.find("Member: \"SelectionNode::Orphan\"", lMembers);
    const size_t lNode = lText.find("Member: \"Model::Member\"", lMembers);
    // Only the last position needs this check. A missing selection node gives npos, the largest
    // size_t, and so fails the comparisons below by itself.
    ASSERT_NE(lNode, std::string::npos);
    EXPECT_LT(lPicked, lNode);
    EXPECT_LT(lOrphan, lNode);
}

TEST_F(EkzWriterEkz6SelectionsTest, AContainerCarriesItsTemplatesOnlyEmbeddedInABinaryFile)
{
    const std::string lTemplate = mFolder.File("box.xml");
    std::ofstream(lTemplate) << "<templates><template><extends template=\"kit.wheel\"/></template></templates>";
    const std::string lExtended = mFolder.File("wheel.xml");
    std::ofstream(lExtended) << "<templates><template name=\"kit.wheel\"/></templates>";
    EkzContainer* lContainer = AddContainer("a.b.c", lTemplate);
    ASSERT_TRUE(lContainer && lContainer->GetContainerTemplate());
    // The template's text gives only the name kit.wheel, so the file behind it has to be told to
    // the container.
    lContainer->GetContainerTemplate()->AddExtendTemplatePath(lExtended.c_str());
    EkzGenericNode* lGeneric = EkzGenericNode::Create(mManager, "Generic");
    mScene->AddGenericNode(lGeneric);

    {
        EkzScene* lRead = Import(mManager, Export6("box.ekz", kBinary6, true), {});
        ASSERT_TRUE(lRead);
        // The dots of a template name become folders: a.b.c is extracted as a/b/c.template below
        // the templates folder of box.ekm, which stands beside box.ekz.
        const std::string lExtracted = mFolder.File("box.ekm/templates/a/b/c.template");
        EXPECT_EQ(textedit::ReadText(lExtracted), textedit::ReadText(lTemplate));
        EXPECT_EQ(textedit::ReadText(mFolder.File("box.ekm/templates/kit/wheel.template")),
                  textedit::ReadText(lExtended));
        EkzContainer* lReadContainer = Find<EkzContainer>(lRead, "Box");
        ASSERT_TRUE(lReadContainer);
        // The reader points the container at the extracted copy, no longer at the path that was
        // written.
        EXPECT_EQ(std::string(lReadContainer->TemplatePath.Get().Buffer()), lExtracted);
        EXPECT_NE(lRead->GetGenericNode("Generic"), nullptr);
        lRead->Destroy();
    }
    // Not embedded: the path stays the one written.
    for (const auto& lCase : {std::make_pair(kASCII6, true), std::make_pair(kBinary6, false)})
    {
        SCOPED_TRACE(lCase.first);
        // Asking for embedding changes nothing in the ASCII form, and the binary form carries
        // nothing without it. The names differ from box.ekz, so the folder extracted above cannot
        // disturb the check for a missing one.
        const std::string lPath = Export6(lCase.first == kASCII6 ? "plain-ascii.ekz" : "plain.ekz", lCase.first,
                                          lCase.second);
        EkzScene* lRead = Import(mManager, lPath, {});
        ASSERT_TRUE(lRead);
        EkzContainer* lReadContainer = Find<EkzContainer>(lRead, "Box");
        ASSERT_TRUE(lReadContainer);
        EXPECT_EQ(std::string(lReadContainer->TemplatePath.Get().Buffer()), lTemplate);
        EXPECT_FALSE(Exists(mFolder.File(lCase.first == kASCII6 ? "plain-ascii.ekm/templates" : "plain.ekm/templates")));
        lRead->Destroy();
    }
}

TEST_F(EkzWriterEkz6SelectionsTest, ATemplateThatIsNotThereLeavesTheContainerWithoutContent)
{
    // No file is made at this path, so the export has to succeed with nothing to embed.
    AddContainer("rig.box", mFolder.File("missing.xml"));
    EkzScene* lRead = Import(mManager, Export6("missing.ekz", kBinary6, true), {});
    ASSERT_TRUE(lRead);
    // The container itself still comes back; only its template is absent.
    EXPECT_TRUE(Find<EkzContainer>(lRead, "Box"));
    EXPECT_FALSE(Exists(mFolder.File("missing.ekm/templates/rig/box.template")));
    lRead->Destroy();
}

TEST_F(EkzWriterEkz6SelectionsTest, ATemplateThatCannotGoWhereItsNameSaysIsNamedWhereItWent)
{
    const std::string lTemplate = mFolder.File("box.xml");
    std::ofstream(lTemplate) << "<templates><template><extends template=\"kit.wheel\"/></template></templates>";
    AddContainer("rig.box", lTemplate);
    // The export comes before the folders are made, so that only the reader meets the obstacle.
    const std::string lPath = Export6("planted.ekz", kBinary6, true);
    // A folder stands where the template would be extracted.
    const std::string lPlanted = mFolder.File("planted.ekm/templates/rig/box.template");
    // Parents come first because mkdir makes one level at a time. It also fails on a folder that
    // exists, so these checks show that the export left no planted.ekm behind.
    for (const char* lFolder :
         {"planted.ekm", "planted.ekm/templates", "planted.ekm/templates/rig", "planted.ekm/templates/rig/box.template"})
        ASSERT_EQ(mkdir(mFolder.File(lFolder).c_str(), 0700), 0);

    EkzScene* lRead = Import(mManager, lPath, {});
    ASSERT_TRUE(lRead);
    EkzContainer* lContainer = Find<EkzContainer>(lRead, "Box");
    ASSERT_TRUE(lContainer);
    const std::string lNamed = lContainer->TemplatePath.Get().Buffer();
    // The container names the file this read wrote, which holds the embedded template.
    EXPECT_NE(lNamed, lPlanted);
    // The content is compared through the path the container names, so the test does not fix which
    // other place the reader chooses.
    EXPECT_EQ(textedit::ReadText(lNamed), textedit::ReadText(lTemplate));
    lRead->Destroy();
}
