// Seeds of the native reader with every rig, selection and media record: an aim constraint, a
// character with a linked and offset slot, a plug, bind and rest poses, a character pose, a
// selection set with a selection node, a container, a video, a cache and a thumbnail, as 7400 and
// 7700 binary files and a 7700 ASCII file; and ASCII variants with a pose count of 2^31 - 1, a
// 9-value matrix and a container template name that climbs out of its folder.
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/fileio/ekzexporter.h"
#include "ekzsdk/scene/constraint/ekzcharacter.h"
#include "ekzsdk/scene/constraint/ekzcharacterpose.h"
#include "ekzsdk/scene/constraint/ekzconstraintaim.h"
#include "ekzsdk/scene/ekzcontainer.h"
#include "ekzsdk/scene/ekzpose.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/ekzselectionnode.h"
#include "ekzsdk/scene/ekzselectionset.h"
#include "ekzsdk/scene/ekzvideo.h"
#include "ekzsdk/scene/geometry/ekzcache.h"
#include "ekzsdk/scene/geometry/ekznode.h"

#include "../seedwriters.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace
{
// Fills the one scene that the three exports share. The ASCII variants later search the exported
// text for what is set here: two nodes in the bind pose, identity matrices and the template name
// "rig.box". Replace leaves the text as it was when it finds no match, so changing one of these
// values without its search string turns that variant into a plain copy.
void BuildRigScene(EkzManager& pManager, EkzScene& pScene)
{
    EkzNode* lHips = EkzNode::Create(&pScene, "Hips");
    pScene.GetRootNode()->AddChild(lHips);
    EkzNode* lTarget = EkzNode::Create(&pScene, "Target");
    pScene.GetRootNode()->AddChild(lTarget);
    EkzConstraintAim* lAim = EkzConstraintAim::Create(&pScene, "Aim");
    lAim->SetConstrainedObject(lHips);
    lAim->AddConstraintSource(lTarget, 50.0);

    EkzCharacter* lCharacter = EkzCharacter::Create(&pScene, "Hero");
    EkzCharacterLink lLink;
    lLink.mNode = lHips;
    lLink.mOffsetT = EkzVector4(1, 2, 3);
    lLink.mHasRotSpace = true;
    lLink.mRLimits.SetMinActive(true, false, true);
    lCharacter->SetCharacterLink(EkzCharacter::eHips, lLink);
    // This slot has a template name but no node, unlike the hips slot, which has a node, an offset
    // and rotation limits.
    EkzCharacterLink lTemplate;
    lTemplate.mTemplateName = "Waist";
    lCharacter->SetCharacterLink(EkzCharacter::eWaist, lTemplate);
    pScene.CreateControlSetPlug("Plug");

    EkzPose* lBind = EkzPose::Create(&pScene, "Bind");
    lBind->SetIsBindPose(true);
    // A default matrix is the identity, which the 9-value variant looks for as "1,0,0,0,0,1,...".
    // The two Add calls give the count that the pose-count variant finds as "NbPoseNodes: 2".
    lBind->Add(lHips, EkzMatrix());
    lBind->Add(lTarget, EkzMatrix());
    EkzPose* lRest = EkzPose::Create(&pScene, "Rest");
    lRest->Add(lTarget, EkzMatrix(), true);
    // CreateCharacterPose gives back a value to look the pose up with, not the pose itself. The
    // pose has a scene of its own, so its node is created there and hung under the pose's root,
    // not pScene's.
    EkzCharacterPose* lStance = pScene.GetCharacterPose(pScene.CreateCharacterPose("Stance"));
    EkzNode* lPoseHips = EkzNode::Create(lStance->GetPoseScene(), "PHips");
    lStance->GetRootNode()->AddChild(lPoseHips);
    lStance->GetCharacter()->SetCharacterLink(EkzCharacter::eHips, lLink);

    EkzSelectionNode* lPicked = EkzSelectionNode::Create(&pScene, "Picked");
    lPicked->SetSelectionObject(lHips);
    lPicked->mVertexIndexArray.Add(3);
    lPicked->mVertexIndexArray.Add(7);
    // Created through the manager by class id, not in the scene, so the set has to be connected to
    // the scene's root property by hand to be part of it. The container below is handled the same
    // way, and a null result skips the record.
    if (EkzSelectionSet* lSet = static_cast<EkzSelectionSet*>(
            pManager.CreateNewObjectFromClassId(EkzSelectionSet::ClassId, "Set")))
    {
        pScene.RootProperty.ConnectSrcObject(lSet);
        lSet->AddMember(lPicked);
        lSet->AddMember(lTarget);
    }
    if (EkzObject* lContainer = pManager.CreateNewObjectFromClassId(EkzContainer::ClassId, "Box"))
    {
        pScene.RootProperty.ConnectSrcObject(lContainer);
        // The property is looked up first and created only when the container does not already
        // have it, so that Set has a valid property to work on.
        EkzProperty lName = lContainer->RootProperty.Find("templateName");
        if (!lName.IsValid())
            lName = EkzProperty::Create(lContainer, EkzStringDT, "templateName");
        const EkzString lValue("rig.box");
        lName.Set(&lValue, eEkzString);
    }
    EkzVideo* lVideo = EkzVideo::Create(&pScene, "Clip");
    // Only the names matter here: nothing in this writer creates the video or the cache file.
    lVideo->SetFileName("clip.mov");
    EkzCache* lCache = EkzCache::Create(&pScene, "Cache");
    lCache->SetCacheFileName("points.pc2", "/nowhere/points.pc2");
}

// Binary mode keeps line endings as they are on disk, so a variant differs from its source only in
// the replaced text. A file that cannot be opened gives an empty string.
std::string ReadAll(const std::string& pPath)
{
    std::ifstream lIn(pPath, std::ios::binary);
    std::stringstream lBuffer;
    lBuffer << lIn.rdbuf();
    return lBuffer.str();
}

// The text with the first occurrence, at or after pFrom, of pOld replaced.
std::string Replace(std::string pText, const std::string& pFrom, const std::string& pOld,
                    const std::string& pNew)
{
    // When pFrom is missing the search for pOld starts at the beginning of the text; when pOld is
    // missing the text comes back unchanged, with no error.
    const size_t lStart = pText.find(pFrom);
    const size_t lAt = pText.find(pOld, lStart == std::string::npos ? 0 : lStart);
    if (lAt != std::string::npos)
        pText.replace(lAt, pOld.size(), pNew);
    return pText;
}

// Works in two stages: the scene is exported in three forms, then the ASCII file is read back and
// edited as text into three variants. The variants therefore depend on the name "/rig-ascii.ekz"
// in the table.
bool WriteRigMediaSeeds(const std::string& pFolder, int& pWritten)
{
    EkzManager* lManager = EkzManager::Create();
    EkzScene* lScene = EkzScene::Create(lManager, "scene");
    BuildRigScene(*lManager, *lScene);
    const struct
    {
        const char* mVersion;
        int mFormat;
        const char* mName;
    } kForms[] = {{"EKZ201400", 0, "/rig-7400.ekz"},
                  {"EKZ202000", 0, "/rig-7700.ekz"},
                  {"EKZ202000", 1, "/rig-ascii.ekz"}};
    bool lOk = true;
    for (const auto& lForm : kForms)
    {
        EkzExporter* lExporter = EkzExporter::Create(lManager, "exporter");
        const std::string lPath = pFolder + lForm.mName;
        // The comma expression sets the version between Initialize and Export, and only when
        // Initialize succeeded. Its left result is dropped, so Export decides the outcome.
        const bool lWritten = lExporter->Initialize(lPath.c_str(), lForm.mFormat) &&
                              (lExporter->SetFileExportVersion(lForm.mVersion), lExporter->Export(lScene));
        if (!lWritten)
            std::fprintf(stderr, "cannot export %s: %s\n", lPath.c_str(),
                         lExporter->GetStatus().GetErrorString());
        lOk = lWritten && lOk;
        lExporter->Destroy();
        ++pWritten;
    }
    lManager->Destroy();
    // Without a complete set of exports there may be no ASCII text to edit, so no variants are
    // written.
    if (!lOk)
        return false;

    const std::string lText = ReadAll(pFolder + "/rig-ascii.ekz");
    // The anchor "BindPose" steers each search past earlier matches to the first one in that pose.
    // The matrix variant takes two edits, the array size from 16 to 9 and the values cut to the
    // first 9, so that size and data still agree; only the first matrix after the anchor changes.
    const std::vector<std::pair<std::string, std::string>> kVariants = {
        {"rig-posecount.ekz", Replace(lText, "\"BindPose\"", "NbPoseNodes: 2", "NbPoseNodes: 2147483647")},
        {"rig-matrix9.ekz", Replace(Replace(lText, "\"BindPose\"", "*16 {", "*9 {"), "\"BindPose\"",
                                    "a: 1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1", "a: 1,0,0,0,0,1,0,0,0")},
        {"rig-templatename.ekz", Replace(lText, "Container:", "\"rig.box\"", "\"a./x\"")}};
    for (const auto& lVariant : kVariants)
        lOk = WriteTextSeed(pFolder + "/" + lVariant.first, lVariant.second, pWritten) && lOk;
    return lOk;
}
} // namespace

EKZ_SEED_WRITER(rigmediarecords, WriteRigMediaSeeds);
