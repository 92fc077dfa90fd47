// Seeds of the version-6 reader written by the version-6 writer: a scene with user properties of
// several value types, a sub-document, a scene information and settings, binary and ASCII, in
// the "Properties60" and the template form.
#include "../seedwriters.h"

#include "ekzsdk/core/ekzdatatypes.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/fileio/ekzexporter.h"
#include "ekzsdk/fileio/ekzglobalsettings.h"
#include "ekzsdk/scene/ekzdocumentinfo.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekznull.h"

#include <string>

namespace
{
// Fills one scene with user properties and other content, then lets the library's exporter write
// it in four variants. FillScene adds the properties through AddUser, and WriteWriterSeeds pairs
// the formats with the export versions. The scene is built once and shared by all four exports,
// while each export gets its own exporter. In AddUser the value is passed by address along with
// the type taken from pType, so T must be the C++ type that belongs to pType.
template <class T> void AddUser(EkzObject* pObject, const char* pName, const EkzDataType& pType, const T& pValue)
{
    EkzProperty lProperty = EkzProperty::Create(pObject, pType, pName);
    lProperty.ModifyFlag(EkzPropertyFlags::eUserDefined, true);
    lProperty.ModifyFlag(EkzPropertyFlags::eAnimatable, true);
    lProperty.Set(&pValue, pType.GetType());
}

void FillScene(EkzManager* pManager, EkzScene* pScene)
{
    EkzNode* lNode = EkzNode::Create(pScene, "holder");
    lNode->SetNodeAttribute(EkzNull::Create(pScene, "holderNull"));
    pScene->GetRootNode()->AddChild(lNode);
    // The literals are chosen to fit the data types: 0.5 is a double and 3 an int.
    AddUser(lNode, "Weight", EkzDoubleDT, 0.5);
    AddUser(lNode, "Count", EkzIntDT, 3);
    AddUser(lNode, "Label", EkzStringDT, EkzString("text"));
    AddUser(lNode, "Flag", EkzBoolDT, true);
    AddUser(lNode, "When", EkzTimeDT, EkzTime(1000));
    AddUser(lNode, "Color", EkzColor3DT, EkzDouble3(0.1, 0.2, 0.3));
    EkzDocument* lSub = EkzDocument::Create(pScene, "Sub");
    // The null is created inside lSub, not the scene, so the sub-document has content of its own.
    EkzNull::Create(lSub, "inner");
    EkzDocumentInfo* lInfo = EkzDocumentInfo::Create(pManager, "info");
    lInfo->mTitle = "seed";
    pScene->SetDocumentInfo(lInfo);
    pScene->GetGlobalSettings().SetTimeMode(EkzTime::eFrames30);
}

bool WriteWriterSeeds(const std::string& pFolder, int& pWritten)
{
    EkzManager* lManager = EkzManager::Create();
    EkzScene* lScene = EkzScene::Create(lManager, "scene");
    FillScene(lManager, lScene);
    bool lOk = true;
    // Formats 3 and 4 are binary and ASCII; the version string selects the property form, so the
    // table covers all four pairings.
    const struct
    {
        int mFormat;
        const char* mVersion;
        const char* mName;
    } kFiles[] = {{3, "EKZ201000", "writer6-binary.ekz"},
                  {4, "EKZ201000", "writer6-ascii.ekz"},
                  {3, "EKZ200900v7", "writer6-binary-templates.ekz"},
                  {4, "EKZ200900v7", "writer6-ascii-templates.ekz"}};
    for (const auto& lFile : kFiles)
    {
        EkzExporter* lExporter = EkzExporter::Create(lManager, "exporter");
        const std::string lPath = pFolder + "/" + lFile.mName;
        // The order is fixed: the exporter is initialized, then given its version, then run. A
        // failing step skips those after it.
        const bool lWritten = lExporter->Initialize(lPath.c_str(), lFile.mFormat) &&
                              lExporter->SetFileExportVersion(lFile.mVersion) && lExporter->Export(lScene);
        lExporter->Destroy();
        // The export has already run at this point, so an earlier failure does not keep later
        // files from being tried.
        lOk = lOk && lWritten;
        ++pWritten;
    }
    lManager->Destroy();
    return lOk;
}
} // namespace

EKZ_SEED_WRITER(ekz6writer, WriteWriterSeeds);
