// The pose and character-pose records of version-7 files, both directions.
#include "ekzsdk/fileio/ekz/internal/ekzrecordpose.h"

#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzperipheral.h"
#include "ekzsdk/core/math/ekzmatrix.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekz/ekzpropertyrecords.h"
#include "ekzsdk/fileio/ekz/internal/ekzreadcontext.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordconstraint.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordfields.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordvalues.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordgeometry.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordnotify.h"
#include "ekzsdk/fileio/ekz/internal/ekzwritecontext.h"
#include "ekzsdk/fileio/ekzexporter.h"
#include "ekzsdk/fileio/ekzimporter.h"
#include "ekzsdk/fileio/ekziofileheaderinfo.h"
#include "ekzsdk/fileio/ekziopluginregistry.h"
#include "ekzsdk/fileio/ekziosettings.h"
#include "ekzsdk/scene/constraint/ekzcharacter.h"
#include "ekzsdk/scene/constraint/ekzcharacterpose.h"
#include "ekzsdk/scene/ekzpose.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekznode.h"

#include <cstring>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace
{
const int kPoseVersion = 100;
// The last file version whose character poses are nested version-5 scenes.
const int kLastNestedPoseVersion = 7299;
// How version-6 files name the scene's root node.
const char* const kSceneRootName = "Model::Scene";
const char* const kModelPrefix = "Model::";
const int kMatrixValues = 16;
// The first file version whose objects are named by id.
const int kFirstIdVersion = 7000;

const char* const kPoseNodeProperties[3] = {"Lcl Translation", "Lcl Rotation", "Lcl Scaling"};

// The options a nested pose scene switches off for its own write or read, and their saved values;
// the values come back whatever the nested scene did.
class NestedSceneOptions
{
public:
    NestedSceneOptions(EkzIOSettings* pSettings, const char* pPrefix, const char* const* pNames, int pCount)
        : mSettings(pSettings)
    {
        for (int i = 0; i < pCount && mSettings; ++i)
        {
            const std::string lPath = std::string(pPrefix) + pNames[i];
            mSaved.emplace_back(lPath, mSettings->GetBoolProp(lPath.c_str(), false));
            mSettings->SetBoolProp(lPath.c_str(), false);
        }
    }
    ~NestedSceneOptions()
    {
        for (const auto& lSaved : mSaved)
            mSettings->SetBoolProp(lSaved.first.c_str(), lSaved.second);
    }
    NestedSceneOptions(const NestedSceneOptions&) = delete;
    NestedSceneOptions& operator=(const NestedSceneOptions&) = delete;

private:
    EkzIOSettings* mSettings;
    std::vector<std::pair<std::string, bool>> mSaved;
};

// The file's before-version-6 flag set for the nested scene, and given back after it.
class BeforeVersion6Scope
{
public:
    BeforeVersion6Scope(EkzIO& pFile) : mFile(pFile), mSaved(pFile.IsBeforeVersion6())
    {
        mFile.SetIsBeforeVersion6(true);
    }
    ~BeforeVersion6Scope() { mFile.SetIsBeforeVersion6(mSaved); }
    BeforeVersion6Scope(const BeforeVersion6Scope&) = delete;
    BeforeVersion6Scope& operator=(const BeforeVersion6Scope&) = delete;

private:
    EkzIO& mFile;
    bool mSaved;
};

const char* const kNestedExportOptions[] = {"Model", "Material",  "Texture",         "Shape",   "Gobo",
                                            "Pivot", "Animation", "Global_Settings", "EMBEDDED"};
const char* const kNestedImportOptions[] = {"Model", "Material", "Texture",   "Shape",
                                            "Gobo",  "Pivot",    "Animation", "Global_Settings"};

// A nested scene that cannot be stored costs the pose its scene only; the user is told why.
void WarnNestedScene(EkzManager& pManager, const char* pWhat, const EkzString& pPose,
                     const EkzStatus& pStatus)
{
    EkzRecordNotify::Warning(pManager, EkzString("Character pose '") + pPose +
                                           "': its nested pose scene could not be " + pWhat + ": " +
                                           pStatus.GetErrorString());
}

// ---------------------------------------------------------------------------------------------
// Reading

bool ReadPoseNodes(EkzReadContext& pContext, EkzPose& pPose)
{
    EkzIO& lFile = pContext.File();
    const int lCount = lFile.FieldReadI(EkzFields::kNbPoseNodes, 0);
    // The count is the file's word; only the nodes that are there are read.
    const int lPresent = lFile.FieldGetInstanceCount(EkzFields::kPoseNode);
    const int lRead = lCount < lPresent ? lCount : lPresent;
    const bool lRest = !pPose.IsBindPose();
    const bool lByName = lFile.GetFileVersionNumber() < kFirstIdVersion;
    for (int i = 0; i < lRead; ++i)
    {
        if (!lFile.FieldReadBegin(EkzFields::kPoseNode, i))
            continue;
        if (lFile.FieldReadBlockBegin())
        {
            // Version-6 entries name their node by full name, later ones by id.
            EkzObject* lObject = nullptr;
            if (lByName)
            {
                // Old files name a node by its full name or by its name alone.
                const EkzString lName(lFile.FieldReadC(EkzFields::kNode, ""));
                lObject = pContext.mNames.Find(lName.Buffer());
                if (!lObject && !lName.IsEmpty() && !std::strstr(lName.Buffer(), "::"))
                    lObject = pContext.mNames.Find((EkzString("Model::") + lName).Buffer());
                // The root goes by the scene's name, which is learnt only once the objects are read.
                if (!lObject && pContext.mScene && std::strcmp(lName.Buffer(), kSceneRootName) == 0)
                    lObject = pContext.mScene->GetRootNode();
            }
            else if (const EkzInt64 lId = lFile.FieldReadLL(EkzFields::kNode, 0); lId != -1)
                lObject = pContext.GetObjectFromId(lId);
            EkzMatrix lMatrix;
            if (lFile.FieldReadBegin(EkzFields::kMatrix))
            {
                int lValues = 0;
                std::vector<double> lStore;
                const double* lData = EkzGeometryRecord::ReadArray(lFile, lValues, lStore);
                if (lData && lValues == kMatrixValues)
                {
                    for (int r = 0; r < 4; ++r)
                        for (int c = 0; c < 4; ++c)
                            lMatrix[r][c] = lData[r * 4 + c];
                }
                else
                {
                    EkzRecordNotify::Warning(pContext.mManager,
                                             EkzString("Pose '") + pPose.GetName() +
                                                 "': a pose node's matrix does not hold 16 "
                                                 "values; the identity is used.");
                }
                lFile.FieldReadEnd();
            }
            const bool lLocal = lRest && lFile.FieldReadI(EkzFields::kLocal, 0) != 0;
            if (lObject && lObject->Is<EkzNode>())
                pPose.Add(static_cast<EkzNode*>(lObject), lMatrix, lLocal, true);
            lFile.FieldReadBlockEnd();
        }
        lFile.FieldReadEnd();
    }
    return true;
}

// The index-th "P" record of the level onto a pose node's property: the four flags of its
// letters as they stand, and three doubles for a three-double property.
void ReadPoseNodeProperty(EkzIO& pFile, EkzProperty pProperty, int pIndex)
{
    if (!pProperty.IsValid() || !pFile.FieldReadBegin("P", pIndex))
        return;
    pFile.FieldReadC();
    pFile.FieldReadC();
    pFile.FieldReadC();
    const int lFlags = EkzParsePropertyFlagLetters(pFile.FieldReadC());
    for (const EkzPropertyFlags::EFlags lFlag : {EkzPropertyFlags::eAnimatable, EkzPropertyFlags::eAnimated,
                                                 EkzPropertyFlags::eUserDefined, EkzPropertyFlags::eHidden})
    {
        const bool lSet = (lFlags & lFlag) != 0;
        if (pProperty.GetFlag(lFlag) != lSet)
            pProperty.ModifyFlag(lFlag, lSet);
    }
    if (pProperty.GetPropertyDataType().GetType() == eEkzDouble3 && pFile.FieldReadGetRemain() >= 3)
    {
        EkzDouble3 lValue;
        for (int c = 0; c < 3; ++c)
            lValue[c] = pFile.FieldReadD();
        pProperty.Set(&lValue, eEkzDouble3);
    }
    pFile.FieldReadEnd();
}

// The inline pose scene: the nodes, each under its parent found by name, then the character.
void ReadInlinePoseScene(EkzReadContext& pContext, EkzCharacterPose& pPose)
{
    EkzIO& lFile = pContext.File();
    EkzScene* lScene = pPose.GetPoseScene();
    EkzNode* lRoot = pPose.GetRootNode();
    if (!lScene || !lRoot)
        return;
    const int lCount = lFile.FieldReadI(EkzFields::kNbPoseNodes, 0);
    const int lPresent = lFile.FieldGetInstanceCount(EkzFields::kPoseNode);
    const int lRead = lCount < lPresent ? lCount : lPresent;
    // The most recent node of each name: a parent is always written before its children.
    std::unordered_map<std::string, EkzNode*> lByName;
    for (int i = 0; i < lRead; ++i)
    {
        if (!lFile.FieldReadBegin(EkzFields::kPoseNode, i))
            continue;
        if (lFile.FieldReadBlockBegin())
        {
            const std::string lName = lFile.FieldReadC(EkzFields::kNode, "");
            const std::string lParentName = lFile.FieldReadC(EkzFields::kParent, "");
            if (EkzNode* lNode = EkzNode::Create(lScene, lName.c_str()))
            {
                for (int p = 0; p < 3; ++p)
                    ReadPoseNodeProperty(lFile, lNode->RootProperty.Find(kPoseNodeProperties[p]), p);
                EkzNode* lParent = lRoot;
                if (lParentName != EkzFields::kRootNode)
                {
                    const auto lFound = lByName.find(lParentName);
                    // A parent the file never named leaves the node under the root.
                    if (lFound != lByName.end())
                        lParent = lFound->second;
                }
                lParent->AddChild(lNode);
                lByName[lName] = lNode;
            }
            lFile.FieldReadBlockEnd();
        }
        lFile.FieldReadEnd();
    }
    if (EkzCharacter* lCharacter = pPose.GetCharacter())
        EkzConstraintRecord::ReadCharacterBody(pContext, *lCharacter);
}

bool ReadNestedPoseScene(EkzReadContext& pContext, EkzCharacterPose& pPose)
{
    EkzImporter* lImporter = EkzImporter::Create(&pContext.mManager, "");
    if (!lImporter)
        return false;
    lImporter->SetIOSettings(pContext.Settings());
    bool lRead = false;
    {
        NestedSceneOptions lOptions(
            pContext.Settings(), "Import|AdvOptGrp|FileFormat|Ekz|", kNestedImportOptions,
            static_cast<int>(sizeof(kNestedImportOptions) / sizeof(kNestedImportOptions[0])));
        BeforeVersion6Scope lFlag(pContext.File());
        lRead = lImporter->Import(pPose.GetPoseScene(), &pContext.File());
    }
    if (!lRead)
        WarnNestedScene(pContext.mManager, "read", pPose.GetName(), lImporter->GetStatus());
    lImporter->Destroy();
    return lRead;
}

bool ReadCharacterPose(EkzReadContext& pContext, EkzCharacterPose& pPose)
{
    EkzIO& lFile = pContext.File();
    pContext.ReadPropertiesAndFlags(pPose);
    if (!lFile.FieldReadBegin(EkzFields::kPoseScene))
        return false;
    bool lRead = lFile.FieldReadBlockBegin();
    if (lRead)
    {
        if (lFile.GetFileVersionNumber() <= kLastNestedPoseVersion)
        {
            // Until nested scenes can be read the pose keeps an empty scene of its own.
            if (!ReadNestedPoseScene(pContext, pPose))
                pPose.Reset();
        }
        else
        {
            ReadInlinePoseScene(pContext, pPose);
        }
        lFile.FieldReadBlockEnd();
    }
    lFile.FieldReadEnd();
    return lRead;
}

// ---------------------------------------------------------------------------------------------
// Writing

// Every descendant of the root, each before its children and in child order, without recursion.
void WritePoseNodeTree(EkzIO& pFile, EkzNode& pRoot)
{
    std::vector<std::pair<EkzNode*, int>> lStack;
    lStack.emplace_back(&pRoot, 0);
    while (!lStack.empty())
    {
        EkzNode* lParent = lStack.back().first;
        const int lChild = lStack.back().second++;
        if (lChild >= lParent->GetChildCount())
        {
            lStack.pop_back();
            continue;
        }
        EkzNode* lNode = lParent->GetChild(lChild);
        if (!lNode)
            continue;
        pFile.FieldWriteBegin(EkzFields::kPoseNode);
        pFile.FieldWriteBlockBegin();
        pFile.FieldWriteC(EkzFields::kNode, lNode->GetName());
        pFile.FieldWriteC(EkzFields::kParent, lParent->GetName());
        for (const char* lProperty : kPoseNodeProperties)
            EkzWritePropertyRecord(pFile, lNode->RootProperty.Find(lProperty));
        pFile.FieldWriteBlockEnd();
        pFile.FieldWriteEnd();
        lStack.emplace_back(lNode, 0);
    }
}

void WriteInlinePoseScene(EkzWriteContext& pContext, EkzCharacterPose& pPose)
{
    EkzCharacter* lCharacter = pPose.GetCharacter();
    EkzNode* lRoot = pPose.GetRootNode();
    EkzScene* lScene = pPose.GetPoseScene();
    if (!lCharacter || !lRoot || !lScene)
        return;
    EkzIO& lFile = pContext.File();
    const int lNodes = lScene->RootProperty.GetSrcObjectCount(EkzCriteria::ObjectType(EkzNode::ClassId));
    if (lNodes > 1)
    {
        lFile.FieldWriteI(EkzFields::kNbPoseNodes, lNodes - 1);
        WritePoseNodeTree(lFile, *lRoot);
    }
    EkzConstraintRecord::WriteCharacterBody(pContext, *lCharacter, lScene);
}

// Why the nested export of the pose would fail before writing anything, or empty when it can
// start: checked before the record is opened, so that a pose that cannot be written leaves
// nothing in the file.
EkzString NestedPoseSceneRefusal(EkzWriteContext& pContext, const EkzCharacterPose& pPose)
{
    if (!pPose.GetPoseScene())
        return "the pose has no scene";
    const EkzIOPluginRegistry* lRegistry = pContext.mManager.GetIOPluginRegistry();
    if (!lRegistry || !lRegistry->GetNestedSceneFunctions().mWrite)
        return "no nested scene writer is registered";
    return EkzString();
}

// The pose's scene exported into pFile as a nested version-5 scene; false with the exporter's
// reason in pWhy.
bool ExportNestedPoseScene(EkzWriteContext& pContext, EkzCharacterPose& pPose, EkzIO& pFile, EkzStatus& pWhy)
{
    EkzExporter* lExporter = EkzExporter::Create(&pContext.mManager, "");
    if (!lExporter)
    {
        pWhy.SetCode(EkzStatus::eFailure, "no exporter could be made");
        return false;
    }
    lExporter->SetIOSettings(pContext.mOptions.mSettings);
    bool lWritten = false;
    {
        BeforeVersion6Scope lFlag(pFile);
        NestedSceneOptions lOptions(
            pContext.mOptions.mSettings, "Export|AdvOptGrp|Ekz|", kNestedExportOptions,
            static_cast<int>(sizeof(kNestedExportOptions) / sizeof(kNestedExportOptions[0])));
        lWritten = lExporter->Export(pPose.GetPoseScene(), &pFile);
    }
    if (!lWritten)
        pWhy = lExporter->GetStatus();
    lExporter->Destroy();
    return lWritten;
}

bool WriteNestedPoseScene(EkzWriteContext& pContext, EkzCharacterPose& pPose)
{
    EkzStatus lWhy;
    const bool lWritten = ExportNestedPoseScene(pContext, pPose, pContext.File(), lWhy);
    // What fails once the export has started is the file's own writing; the record is still closed.
    if (!lWritten)
        WarnNestedScene(pContext.mManager, "written", pPose.GetName(), lWhy);
    return lWritten;
}

// The nested scene written into a temporary file of the form and version of the file being
// written, thrown away after. The scratch file has a status of its own: a scene the form cannot
// hold (blocks nested too deep) fails there, not in the real file. True when no temporary file
// can be had: the real write then decides.
bool TryNestedPoseScene(EkzWriteContext& pContext, EkzCharacterPose& pPose, EkzStatus& pWhy)
{
    EkzIO& lFile = pContext.File();
    EkzTempFileStream lStream;
    EkzStatus lScratchStatus;
    EkzIO lScratch(lFile.GetBinaryType(), lScratchStatus);
    EkzIOFileHeaderInfo lInfo;
    lInfo.mFileVersion = lFile.GetFileVersionNumber();
    if (!lScratch.ProjectCreate(&lStream, nullptr, nullptr, lFile.IsBinary(), false, &lInfo))
    {
        lStream.Flush();
        return true;
    }
    bool lWritten = ExportNestedPoseScene(pContext, pPose, lScratch, pWhy);
    if (lWritten && lScratchStatus.Error())
    {
        pWhy = lScratchStatus;
        lWritten = false;
    }
    lScratch.ProjectClose();
    lStream.Flush();
    return lWritten;
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Pose

bool EkzPoseRecord::Read(EkzReadContext& pContext, EkzScene& pScene, const EkzString& pSubType,
                         const EkzString& pName, EkzInt64 pId)
{
    if (pSubType == EkzFields::kCharacterPose)
    {
        const int lIndex = pScene.CreateCharacterPose(pName.Buffer());
        EkzCharacterPose* lPose = lIndex >= 0 ? pScene.GetCharacterPose(lIndex) : nullptr;
        if (!lPose)
            return true;
        if (!ReadCharacterPose(pContext, *lPose))
            pScene.DestroyCharacterPose(lIndex);
        else
            pContext.AddObjectId(pId, lPose);
    }
    else if (pSubType == EkzFields::kBindPose || pSubType == EkzFields::kRestPose)
    {
        if (EkzPose* lPose = EkzPose::Create(&pContext.mManager, pName.Buffer()))
        {
            lPose->SetIsBindPose(pSubType == EkzFields::kBindPose);
            pContext.ReadPropertiesAndFlags(*lPose);
            ReadPoseNodes(pContext, *lPose);
            pContext.Register(&pScene, pId, lPose);
        }
    }
    return true;
}

bool EkzPoseRecord::Write(EkzWriteContext& pContext, EkzPose& pPose)
{
    const bool lBind = pPose.GetPoseType() == 'b';
    const char* lType = lBind ? EkzFields::kBindPose : EkzFields::kRestPose;
    if (!pContext.BeginRecord(pPose, EkzFields::kPose, lType))
        return false;
    EkzIO& lFile = pContext.File();
    lFile.FieldWriteC(EkzFields::kType, lType);
    lFile.FieldWriteI(EkzFields::kVersion, kPoseVersion);
    pContext.WriteObjectPropertiesAndFlags(pPose);
    const int lCount = pPose.GetCount();
    lFile.FieldWriteI(EkzFields::kNbPoseNodes, lCount);
    for (int i = 0; i < lCount; ++i)
    {
        lFile.FieldWriteBegin(EkzFields::kPoseNode);
        lFile.FieldWriteBlockBegin();
        const EkzNode* lNode = pPose.GetNode(i);
        if (lFile.GetFileVersionNumber() < kFirstIdVersion)
        {
            // Version 6 names the node, the root as the connections do.
            const bool lRoot = lNode && pContext.mScene && lNode == pContext.mScene->GetRootNode();
            lFile.FieldWriteS(EkzFields::kNode, lRoot   ? EkzString(kSceneRootName)
                                                : lNode ? lNode->GetNameWithNameSpacePrefix()
                                                        : EkzString(kModelPrefix));
        }
        else
            lFile.FieldWriteLL(EkzFields::kNode, pContext.GetObjectId(lNode));
        lFile.FieldWriteBegin(EkzFields::kMatrix);
        EkzRecordValues::WriteD(lFile, kMatrixValues, static_cast<const double*>(pPose.GetMatrix(i)));
        lFile.FieldWriteEnd();
        if (!lBind)
            lFile.FieldWriteB(EkzFields::kLocal, pPose.IsLocalMatrix(i));
        lFile.FieldWriteBlockEnd();
        lFile.FieldWriteEnd();
    }
    lFile.FieldWriteBlockEnd();
    lFile.FieldWriteEnd();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Character pose

bool EkzCharacterPoseRecord::Write(EkzWriteContext& pContext, EkzCharacterPose& pPose)
{
    const bool lNested = pContext.File().GetFileVersionNumber() <= kLastNestedPoseVersion;
    if (lNested)
    {
        const EkzString lRefusal = NestedPoseSceneRefusal(pContext, pPose);
        if (!lRefusal.IsEmpty())
        {
            // An empty "PoseScene" would read back as a pose of no nodes: the pose is left out.
            EkzStatus lStatus;
            lStatus.SetCode(EkzStatus::eFailure, "%s", lRefusal.Buffer());
            WarnNestedScene(pContext.mManager, "written", pPose.GetName(), lStatus);
            return false;
        }
    }
    if (!pContext.BeginRecord(pPose, EkzFields::kPose, EkzFields::kCharacterPose))
        return false;
    EkzIO& lFile = pContext.File();
    lFile.FieldWriteBegin(EkzFields::kPoseScene);
    lFile.FieldWriteBlockBegin();
    if (lNested)
        WriteNestedPoseScene(pContext, pPose);
    else
        WriteInlinePoseScene(pContext, pPose);
    lFile.FieldWriteBlockEnd();
    lFile.FieldWriteEnd();
    lFile.FieldWriteBlockEnd();
    lFile.FieldWriteEnd();
    return true;
}

bool EkzCharacterPoseRecord::CanWrite(EkzWriteContext& pContext, EkzCharacterPose& pPose)
{
    if (!pContext.mFile || pContext.File().GetFileVersionNumber() > kLastNestedPoseVersion)
        return true;
    EkzStatus lWhy;
    const EkzString lRefusal = NestedPoseSceneRefusal(pContext, pPose);
    if (lRefusal.IsEmpty() && TryNestedPoseScene(pContext, pPose, lWhy))
        return true;
    if (!lRefusal.IsEmpty())
        lWhy.SetCode(EkzStatus::eFailure, "%s", lRefusal.Buffer());
    WarnNestedScene(pContext.mManager, "written", pPose.GetName(), lWhy);
    return false;
}

bool EkzPoseRecord::ReadEntries(EkzReadContext& pContext, EkzPose& pPose)
{
    return ReadPoseNodes(pContext, pPose);
}

bool EkzCharacterPoseRecord::ReadNestedScene(EkzReadContext& pContext, EkzCharacterPose& pPose)
{
    return ReadNestedPoseScene(pContext, pPose);
}
