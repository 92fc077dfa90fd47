// The version-5 read driver: the order of the sections, the global settings and connections of
// the later layout, and the checks and repairs at the end.
#include "ekzsdk/fileio/ekz/ekzreaderekz5.h"

#include "ekzsdk/fileio/ekz/internal/ekzreadcontext.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordcamera.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordnamedconnections.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordshape.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordversion5settings.h"
#include "ekzsdk/fileio/ekz/internal/ekzsceneobjects.h"

#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekz/ekzscopedlocale.h"
#include "ekzsdk/fileio/ekzglobalcamerasettings.h"
#include "ekzsdk/scene/constraint/ekzcharacter.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekzlight.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/utils/ekzmaterialconverter.h"
#include "ekzsdk/utils/ekzrenamingstrategyekz.h"
#include "ekzsdk/utils/ekzscenecheckutility.h"

#include <new>

namespace
{
// Runs a whole version-5 read: the outer Read calls check the document and guard against running
// out of memory, and ReadDriver takes the sections in a fixed order. Objects come first and are
// registered by name in the shared context, then the hierarchy, media, settings, connections and
// takes that refer to them. Checks and repairs come last, when the scene is complete. The same
// driver serves a nested scene, which passes in the enclosing file's IO.
const char* const kOptionPrefix = "Import|AdvOptGrp|FileFormat|Ekz|";
const char* const kNotOpened = "File not opened";
const char* const kRelaxedOption = "Import|AdvOptGrp|FileFormat|Ekz|RelaxedEkzCheck";
const char* const kPasswordOption = "Import|AdvOptGrp|FileFormat|Ekz|Password";
const char* const kAnimationOption = "Import|IncludeGrp|Animation";

EkzString Option(const char* pName)
{
    // Option("Gobo") gives "Import|AdvOptGrp|FileFormat|Ekz|Gobo".
    return EkzString(kOptionPrefix) + pName;
}
} // namespace

bool EkzReaderEkz5::Read(EkzDocument* pDocument)
{
    if (!pDocument)
    {
        GetStatus().SetCode(EkzStatus::eFailure, "Invalid document handle");
        return false;
    }
    // The static_cast below relies on this class check.
    if (!pDocument->GetClassId().Is(EkzScene::ClassId))
    {
        GetStatus().SetCode(EkzStatus::eFailure, "Document not supported");
        return false;
    }
    return Read(*static_cast<EkzScene*>(pDocument), nullptr);
}

bool EkzReaderEkz5::Read(EkzScene& pScene, EkzIO* pEkzObject)
{
    // ReadDriver puts a nested read's IO in mFile, so the reader's own file is kept here and put
    // back after the read.
    EkzIO* lOwn = mContext->mFile;
    bool lResult = false;
    try
    {
        // Numbers in files are written with '.'; a nested read keeps the outer read's switch.
        EkzScopedNumericLocale lLocale;
        lResult = ReadDriver(pScene, pEkzObject);
    }
    catch (const std::bad_alloc&)
    {
        // mFile is not yet put back here, so the message names the file that was being read, or
        // nothing when none was set. The result stays false.
        ReportOutOfMemory(mContext->mFile ? mContext->mFile->GetFilename() : "");
    }
    mContext->mFile = lOwn;
    // The cleanup from here on runs after a normal end and after running out of memory alike, so
    // no pointer to this read's scene stays in the context.
    mContext->mScene = nullptr;
    ClearNodeLists();
    SetObjectBeingRead(nullptr);
    return lResult;
}

void EkzReaderEkz5::ClearScene(EkzScene& pScene)
{
    pScene.Clear();
    ClearNodeLists();
}

bool EkzReaderEkz5::ReadDriver(EkzScene& pScene, EkzIO* pIO)
{
    // Names left from an earlier read would lead to that read's objects.
    mContext->mNames.Clear();
    mContext->ReadSwitches();
    mNested = pIO != nullptr;
    if (pIO)
        mContext->mFile = pIO;
    if (!mContext->mFile)
    {
        GetStatus().SetCode(EkzStatus::eFailure, kNotOpened);
        ClearScene(pScene);
        return false;
    }
    EkzIO& lFile = *mContext->mFile;
    const EkzReadSectionRestore lSection(&lFile);
    // Section -1 means that none is open yet, so the main section is opened. With a section
    // already open, a reader's own file is rewound to its start, while a nested read keeps its
    // position, because its scene begins inside the block where the enclosing read stands.
    if (lFile.ProjectGetCurrentSection() == -1)
    {
        if (!lFile.ProjectOpenMainSection())
        {
            GetStatus().SetCode(EkzStatus::eInvalidFile, "File is corrupted %s", lFile.GetFilename());
            SetIsBeforeVersion6WithMainSection(false);
            ClearScene(pScene);
            return false;
        }
        SetIsBeforeVersion6WithMainSection(false);
    }
    else if (!pIO)
    {
        lFile.FieldReadResetPosition();
    }
    // A nested scene stands inside a block of the enclosing file, which checked the password.
    if (!pIO && !ReadPassword(mContext->GetStringOption(kPasswordOption, "").Buffer()))
    {
        GetStatus().SetCode(EkzStatus::ePasswordError, "Wrong password");
        ClearScene(pScene);
        return false;
    }

    mContext->mScene = &pScene;
    ClearScene(pScene);
    // A check object can be left over when an earlier read ran out of memory between its creation
    // and its deletion below.
    EkzDelete(mContext->mCheck);
    mContext->mCheck = nullptr;
    const bool lBefore6 = lFile.IsBeforeVersion6();

    std::vector<EkzString> lTypes;
    bool lResult = true;
    {
        ReadDefinitionSection(lTypes);
        EkzCameraSwitcherRecord::ReadSceneSwitcher(*mContext, pScene);
        // The switcher was read out of turn, so the fields are searched from the start again for
        // the models or objects.
        lFile.FieldReadResetPosition();
        // The old layout lists its models directly and has no use for lTypes; the later one needs
        // the types gathered from the definitions.
        if (lBefore6)
            ReadModelList(pScene);
        else
            ReadObjectSection(pScene, lTypes);
        EkzNode* lRoot = pScene.GetRootNode();
        if (lRoot)
        {
            // The root is registered before the hierarchy is read, so that entries naming
            // "Model::Scene" as their parent can find it. Without a root the hierarchy is passed
            // over and the result stays true.
            mContext->mNames.Set("Model::Scene", lRoot);
            lResult = ReadHierarchy(*lRoot);
        }
        if (lResult)
            ResolveCameraBackgrounds(pScene);
    }
    if (lResult)
    {
        RemoveDuplicateTextures(pScene);
        RemoveDuplicateMaterials(pScene);
        if (mContext->GetBoolOption(Option("Texture").Buffer(), true))
            ReadMedia(pScene);
        if (mContext->GetBoolOption(Option("Gobo").Buffer(), true))
            ReadGobo(pScene);
        if (mContext->GetBoolOption(Option("Character").Buffer(), true))
            ReadCharacter(pScene);
        ReadSceneGenericPersistenceSection(pScene);
        if (mContext->GetBoolOption(Option("Global_Settings").Buffer(), true))
            ReadGlobalSettings(pScene);
        if (!lBefore6)
            ReadConnectionSection();
        // A file without takes, or a switched-off animation option, does not count as a failure;
        // ReadAnimation is then not called at all.
        if (mContext->GetBoolOption(kAnimationOption, true) && mTakeInfos.GetCount() > 0 && !ReadAnimation(pScene))
            lResult = false;

        if (!mContext->GetBoolOption(kRelaxedOption, false))
        {
            // The cycle check decides the result by itself. The second check's return value is not
            // used, but both share the reader's status, which is tested once more at the end.
            mContext->mCheck = EkzNew<EkzSceneCheckUtility>(&pScene, &GetStatus());
            if (!mContext->mCheck->Validate(EkzSceneCheckUtility::eCheckCycles, false))
                lResult = false;
            else
                mContext->mCheck->Validate(EkzSceneCheckUtility::eCheckOtherData, true);
            EkzDelete(mContext->mCheck);
            mContext->mCheck = nullptr;
        }
        if (lResult)
        {
            // Indices are remapped by the names as the file gives them, before they are decoded.
            EkzCameraSwitcherRecord::ReorderIndices(pScene);
            // Targets are read sparse, as the points they move.
            if (mContext->mSwitches.mShape)
                EkzShapeRecord::RebuildTargetShapes(*mContext, pScene);
            RepairScene(pScene);
        }
    }
    // A step may have set eInvalidFile in the status without returning false. The strict mode
    // turns that into a failed read; with the relaxed option on, the same status leaves the result
    // true.
    if (lResult && !mContext->GetBoolOption(kRelaxedOption, false) && GetStatus().GetCode() == EkzStatus::eInvalidFile)
        lResult = false;
    return lResult;
}

void EkzReaderEkz5::ReadGlobalSettings(EkzScene& pScene)
{
    using namespace EkzVersion5SettingsRecord;
    if (mContext->File().IsBeforeVersion6())
    {
        // The old layout keeps the settings at the top level, without the settings object's
        // default camera or timeline span.
        ReadLightSettings(*mContext, pScene);
        // The defaults have to go in before the camera settings are read, or they would overwrite
        // what the file gave.
        pScene.GetGlobalCameraSettings().RestoreDefaultSettings();
        ReadCameraSettings(*mContext, pScene, eVersion5, true);
        ReadTimeSettings(*mContext, pScene, eVersion5);
        ReadProducerCameras(pScene);
    }
    else
    {
        ReadVersion5Block(*mContext, pScene, eVersion5);
    }
}

void EkzReaderEkz5::ReadConnectionSection()
{
    EkzNamedConnectionRecord::ReadSection5(*mContext);
}

void EkzReaderEkz5::RepairScene(EkzScene& pScene)
{
    // The direct arrays of the layers and the inherit types are put right for the later layout
    // alone.
    if (!mContext->File().IsBeforeVersion6())
    {
        pScene.BuildMaterialLayersDirectArray();
        pScene.BuildTextureLayersDirectArray();
        pScene.FixInheritType(pScene.GetRootNode());
    }
    EkzMaterialConverter lConverter(mManager);
    lConverter.ConnectTexturesToMaterials(pScene);
    EkzRenamingStrategyEkz5 lRenaming;
    lRenaming.DecodeScene(&pScene);
    for (EkzLight* lLight : SourcesOfClass<EkzLight>(pScene))
    {
        // Light angles can come in under the property names "HotSpot" and "Cone angle". Their
        // values are copied into InnerAngle and OuterAngle; a light without such a property keeps
        // the angle it has.
        const EkzProperty lHotSpot = lLight->RootProperty.Find("HotSpot");
        if (lHotSpot.IsValid())
            lLight->InnerAngle.CopyValue(lHotSpot);
        const EkzProperty lCone = lLight->RootProperty.Find("Cone angle");
        if (lCone.IsValid())
            lLight->OuterAngle.CopyValue(lCone);
    }
    for (EkzCharacter* lCharacter : SourcesOfClass<EkzCharacter>(pScene))
        lCharacter->SetValuesFromLegacyLoad();
}
