// Seeds of the version-5 targets written by the version-5 writer itself, binary and ASCII: a
// small hierarchy with user properties, limits, a target, a keyed take, a texture and a light,
// and a scene holding every kind the writer has a block for.
#include "../seedwriters.h"
#include "ekz5writescene.h"

#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/core/ekzdatatypes.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/fileio/ekz/ekzwriterekz5.h"
#include "ekzsdk/fileio/ekzexporter.h"
#include "ekzsdk/scene/animation/ekzanimcurve.h"
#include "ekzsdk/scene/animation/ekzanimlayer.h"
#include "ekzsdk/scene/animation/ekzanimstack.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekzlight.h"
#include "ekzsdk/scene/geometry/ekzlimitsutilities.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/shading/ekzfiletexture.h"

namespace
{
// Fills a scene that the caller owns. The objects are created in pScene, or in the stack for the
// animation layer, so nothing here has to be freed.
void BuildScene(EkzScene& pScene)
{
    EkzNode* lParent = EkzNode::Create(&pScene, "parent");
    pScene.GetRootNode()->AddChild(lParent);
    EkzNode* lChild = EkzNode::Create(&pScene, "child");
    lParent->AddChild(lChild);
    // A second node named "child", but under the root instead of "parent", so the name alone does
    // not identify either.
    EkzNode* lTwin = EkzNode::Create(&pScene, "child");
    pScene.GetRootNode()->AddChild(lTwin);
    lParent->SetVisibility(false);
    lParent->SetShadingMode(EkzNode::eFlatShading);
    // The node and its target have the same name, which a file that refers to nodes by name has to
    // tell apart.
    lChild->SetTarget(lTwin);
    EkzLimitsUtilities lLimits(lChild);
    lLimits.SetAuto(EkzLimitsUtilities::eRotation, false);
    lLimits.SetMax(EkzLimitsUtilities::eRotation, EkzVector4(10.0, 20.0, 30.0));
    EkzProperty lWeight = EkzProperty::Create(lChild, EkzDoubleDT, "Weight (Number)", "Weight");
    lWeight.ModifyFlag(EkzPropertyFlags::eUserDefined, true);
    // Only the lower limit is set, so the property has a minimum without a maximum.
    lWeight.SetMinLimit(0.0);
    // The texture is connected to no material or node; it belongs to the scene only.
    EkzFileTexture::Create(&pScene, "wood")->SetFileName("maps/wood.png");
    EkzLight* lLight = EkzLight::Create(&pScene, "lamp");
    lTwin->SetNodeAttribute(lLight);
    EkzAnimStack* lStack = EkzAnimStack::Create(&pScene, "Walk Cycle");
    EkzAnimLayer* lLayer = EkzAnimLayer::Create(lStack, "Base");
    // The last argument asks for the curve to be created, as a new node has none on this layer.
    EkzAnimCurve* lCurve = lChild->LclTranslation.GetCurve(lLayer, "X", true);
    lCurve->KeyModifyBegin();
    for (int i = 0; i < 3; ++i)
    {
        EkzTime lTime;
        lTime.SetSecondDouble(i);
        // KeyAdd returns the index that KeySet then fills. The keys lie at 0, 1 and 2 seconds with
        // the values 0, 1 and 4.
        lCurve->KeySet(lCurve->KeyAdd(lTime), lTime, static_cast<float>(i * i));
    }
    lCurve->KeyModifyEnd();
}

// The scene pBuild makes written as "<pPrefix>-ascii.ekz" and "<pPrefix>-binary.ekz".
bool WriteScene(const std::string& pFolder, int& pWritten, void (*pBuild)(EkzScene&),
                const std::string& pPrefix)
{
    EkzManager* lManager = EkzManager::Create();
    EkzScene* lScene = EkzScene::Create(lManager, "scene");
    // Built once and written twice, so both files come from the same objects.
    pBuild(*lScene);
    EkzExporter* lExporter = EkzExporter::Create(lManager, "");
    bool lResult = true;
    const char* const lSuffixes[] = {"-ascii.ekz", "-binary.ekz"};
    // The test of lResult skips the binary file when the ASCII one fails.
    for (int lMode = 0; lMode < 2 && lResult; ++lMode)
    {
        EkzStatus lStatus;
        // The writer refers to the manager and the exporter, so it lives inside the loop and is
        // gone before the manager is destroyed below.
        EkzWriterEkz5 lWriter(*lManager, *lExporter, 0, lStatus);
        lWriter.SetFileExportVersion("EKZ53_KS55");
        lWriter.SetExportMode(lMode == 0 ? EkzWriterEkz5::eASCII : EkzWriterEkz5::eBINARY);
        // Create, write and close run in this order, each only if the one before succeeded; a file
        // counts only after it has closed.
        lResult = lWriter.FileCreate((pFolder + "/" + pPrefix + lSuffixes[lMode]).c_str()) &&
                  lWriter.Write(lScene) && lWriter.FileClose();
        if (lResult)
            ++pWritten;
    }
    // Destroying the manager also frees the scene and the exporter, on success and on failure.
    lManager->Destroy();
    return lResult;
}

// Two builders times two encodings give four files when all goes well, from ekz5write-ascii.ekz to
// ekz5writescene-binary.ekz.
bool WriteSeeds(const std::string& pFolder, int& pWritten)
{
    return WriteScene(pFolder, pWritten, BuildScene, "ekz5write") &&
           WriteScene(pFolder, pWritten, EkzSeedScenes::BuildFullScene, "ekz5writescene");
}
} // namespace

EKZ_SEED_WRITER(ekz5write, WriteSeeds);
