// Seeds of the version-6 reader target's selection sets and containers: a scene with a set of two
// selection nodes and a node, a generic node, and a container whose template, extending another,
// is embedded; written by the version-6 writer as binary and ASCII.
#include "../seedwriters.h"

#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/fileio/ekzexporter.h"
#include "ekzsdk/fileio/ekziosettings.h"
#include "ekzsdk/scene/ekzcontainer.h"
#include "ekzsdk/scene/ekzcontainertemplate.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/ekzselectionnode.h"
#include "ekzsdk/scene/ekzselectionset.h"
#include "ekzsdk/scene/geometry/ekzgenericnode.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/ekznode.h"

#include <cstdio>
#include <fstream>

namespace
{
// The version-6 writer's binary and ASCII entries.
const int kFormats[] = {3, 4};

// Builds a scene in memory and exports it twice, as binary and as ASCII, through the library's own
// exporter. WriteSeeds first puts two small template files on disk, then BuildScene links the
// container to them by path, and the exporter runs with embedding switched on. The template files
// must therefore exist from before BuildScene until the last export. The scene, the settings and
// the exporters all hang on one manager.
void BuildScene(EkzManager& pManager, EkzScene& pScene, const std::string& pTemplate, const std::string& pExtended)
{
    EkzMesh* lMesh = EkzMesh::Create(&pScene, "Body");
    EkzNode* lBody = EkzNode::Create(&pScene, "BodyNode");
    lBody->SetNodeAttribute(lMesh);
    pScene.GetRootNode()->AddChild(lBody);
    EkzNode* lMember = EkzNode::Create(&pScene, "Member");
    pScene.GetRootNode()->AddChild(lMember);
    // The two selection nodes show different kinds of membership: this one points to the mesh and
    // lists vertex and polygon indices, while "Whole" just sets the flag that the node itself is
    // in the set.
    EkzSelectionNode* lPicked = EkzSelectionNode::Create(&pScene, "Picked");
    lPicked->SetSelectionObject(lMesh);
    for (int lIndex : {0, 5, 7})
        lPicked->mVertexIndexArray.Add(lIndex);
    lPicked->mPolygonIndexArray.Add(0);
    EkzSelectionNode* lWhole = EkzSelectionNode::Create(&pScene, "Whole");
    lWhole->mIsTheNodeInSet = true;
    // The object is created from its class id and comes back under a general type, hence the cast
    // and the null check before use.
    if (auto* lSet = static_cast<EkzSelectionSet*>(pManager.CreateNewObjectFromClassId(EkzSelectionSet::ClassId, "Set")))
    {
        // The manager creates the set without being given the scene, so this connection is what
        // ties it to the scene. The container below is tied in the same way.
        pScene.RootProperty.ConnectSrcObject(lSet);
        lSet->AddMember(lPicked);
        lSet->AddMember(lWhole);
        lSet->AddMember(lMember);
    }
    pScene.AddGenericNode(EkzGenericNode::Create(&pManager, "Generic"));
    if (auto* lContainer = static_cast<EkzContainer*>(pManager.CreateNewObjectFromClassId(EkzContainer::ClassId, "Box")))
    {
        pScene.RootProperty.ConnectSrcObject(lContainer);
        lContainer->TemplateName.Set(EkzString("rig.kit.box"));
        lContainer->TemplatePath.Set(EkzString(pTemplate.c_str()));
        // The path is set before the template is asked for, and the path of the extended template
        // is then added to that template object.
        if (EkzContainerTemplate* lTemplate = lContainer->GetContainerTemplate())
            lTemplate->AddExtendTemplatePath(pExtended.c_str());
    }
}

bool WriteSeeds(const std::string& pFolder, int& pWritten)
{
    // The template files live only while the seeds are written.
    const std::string lTemplate = pFolder + "/ekz6-box.xml";
    const std::string lExtended = pFolder + "/ekz6-wheel.xml";
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before BuildScene refers to it.
    std::ofstream(lTemplate) << "<templates><template><extends template=\"kit.wheel\"/></template></templates>";
    std::ofstream(lExtended) << "<templates><template name=\"kit.wheel\"/></templates>";
    EkzManager* lManager = EkzManager::Create();
    EkzScene* lScene = EkzScene::Create(lManager, "scene");
    BuildScene(*lManager, *lScene, lTemplate, lExtended);
    EkzIOSettings* lSettings = EkzIOSettings::Create(lManager, "out");
    lSettings->SetBoolProp("Export|AdvOptGrp|Ekz|EMBEDDED", true);
    bool lOk = true;
    for (int lFormat : kFormats)
    {
        // Format 3 gets the binary name and any other entry of kFormats the ASCII one, so a third
        // format would need a name of its own.
        const std::string lPath = pFolder + (lFormat == 3 ? "/ekz6-selections.ekz" : "/ekz6-selections-ascii.ekz");
        EkzExporter* lExporter = EkzExporter::Create(lManager, "exporter");
        // The comma operator places SetFileExportVersion between Initialize and Export; the
        // outcome of the expression rests on those two calls.
        const bool lWritten = lExporter->Initialize(lPath.c_str(), lFormat, lSettings) &&
                              (lExporter->SetFileExportVersion("EKZ201000"), lExporter->Export(lScene));
        // The message is read from the exporter's status, so this has to come before Destroy.
        if (!lWritten)
            std::fprintf(stderr, "cannot export %s: %s\n", lPath.c_str(), lExporter->GetStatus().GetErrorString());
        lOk = lWritten && lOk;
        lExporter->Destroy();
        ++pWritten;
    }
    // The manager goes first and the template files after it, when nothing built from them is
    // left.
    lManager->Destroy();
    std::remove(lTemplate.c_str());
    std::remove(lExtended.c_str());
    return lOk;
}
} // namespace

EKZ_SEED_WRITER(ekz6selections, WriteSeeds);
