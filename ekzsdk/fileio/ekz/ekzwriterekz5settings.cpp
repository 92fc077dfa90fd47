// The version-5 blocks about the scene as a whole that follow the node blocks: renderer, producer
// cameras and time settings, the generic persistence block with the scene information and its
// thumbnail, and the "Summary" extension section of binary files.
#include "ekzsdk/fileio/ekz/ekzwriterekz5.h"

#include "ekzsdk/core/base/ekztime.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekz/internal/ekzwriterekz5blocks.h"
#include "ekzsdk/fileio/ekz/internal/ekzwriterekz5takes.h"
#include "ekzsdk/fileio/ekz/internal/ekzwriterekz5walk.h"
#include "ekzsdk/fileio/ekzglobalcamerasettings.h"
#include "ekzsdk/fileio/ekzglobalsettings.h"
#include "ekzsdk/fileio/ekziosettings.h"
#include "ekzsdk/scene/ekzdocumentinfo.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/ekztakeinfo.h"
#include "ekzsdk/scene/ekzthumbnail.h"
#include "ekzsdk/scene/geometry/ekzcamera.h"
#include "ekzsdk/scene/geometry/ekznode.h"

#include <cstring>

using EkzWriterEkz5Blocks::BeginBlock;
using EkzWriterEkz5Blocks::EndBlock;

namespace
{
const char* const kTemplateMarker = "~ekzexport~";

// Whether a node's name, after its last ':', marks the scene as a template.
bool IsTemplate(EkzScene& pScene)
{
    for (int i = 0; i < pScene.GetNodeCount(); ++i)
    {
        const EkzNode* lNode = pScene.GetNode(i);
        if (!lNode)
            continue;
        const EkzString lName = lNode->GetNameWithNameSpacePrefix();
        const char* lLast = std::strrchr(lName.Buffer(), ':');
        if (std::strcmp(lLast ? lLast + 1 : lName.Buffer(), kTemplateMarker) == 0)
            return true;
    }
    return false;
}
} // namespace

void EkzWriterEkz5::WriteGlobalCameraAndTimeSettings(EkzScene& pScene)
{
    EkzIO& lFile = *mFileObject;
    EkzGlobalSettings& lSettings = pScene.GetGlobalSettings();
    EkzGlobalCameraSettings& lCameras = pScene.GetGlobalCameraSettings();
    BeginBlock(lFile, "RendererSetting");
    lFile.FieldWriteS("DefaultCamera", lSettings.GetDefaultCamera());
    lFile.FieldWriteI("DefaultViewingMode", static_cast<int>(lCameras.GetDefaultViewingMode()));
    EndBlock(lFile);

    BeginBlock(lFile, "Settings");
    const struct
    {
        EkzCamera* mCamera;
        const char* mName;
    } lProducers[] = {{lCameras.GetCameraProducerPerspective(), "Producer Perspective"},
                      {lCameras.GetCameraProducerTop(), "Producer Top"},
                      {lCameras.GetCameraProducerFront(), "Producer Front"},
                      {lCameras.GetCameraProducerRight(), "Producer Right"},
                      {lCameras.GetCameraProducerLeft(), "Producer Left"},
                      {lCameras.GetCameraProducerBack(), "Producer Back"},
                      {lCameras.GetCameraProducerBottom(), "Producer Bottom"}};
    for (const auto& lProducer : lProducers)
        if (lProducer.mCamera)
            WriteProducerCamera(*lProducer.mCamera, lProducer.mName);
    const EkzTime::EMode lMode = lSettings.GetTimeMode();
    lFile.FieldWriteI("TimeMode", static_cast<int>(EkzGetOldTimeModeCorrespondance(lMode)));
    lFile.FieldWriteS("FrameRate", EkzGetGlobalFrameRateString(lMode));
    lFile.FieldWriteI("TimeFormat", static_cast<int>(lSettings.GetTimeProtocol()));
    lFile.FieldWriteI("SnapOnFrames", static_cast<int>(lSettings.GetSnapOnFrameMode()));
    lFile.FieldWriteI("ReferenceTimeIndex", lSettings.GetCurrentTimeMarker());
    for (int i = 0; i < lSettings.GetTimeMarkerCount(); ++i)
    {
        const EkzGlobalSettings::TimeMarker lMarker = lSettings.GetTimeMarker(i);
        lFile.FieldWriteBegin("TimeMarker");
        lFile.FieldWriteS(lMarker.mName);
        lFile.FieldWriteBlockBegin();
        lFile.FieldWriteT("Time", lMarker.mTime);
        lFile.FieldWriteI("Loop", lMarker.mLoop ? 1 : 0);
        EndBlock(lFile);
    }
    EndBlock(lFile);
}

void EkzWriterEkz5::WriteProducerCamera(EkzCamera& pCamera, const char* pName)
{
    EkzIO& lFile = *mFileObject;
    lFile.FieldWriteBegin("Camera");
    lFile.FieldWriteS(pName);
    lFile.FieldWriteBlockBegin();
    lFile.FieldWriteI("Version", 194);
    // The file shows producer cameras hidden and in wireframe; their nodes stay as they are.
    if (EkzNode* lNode = pCamera.GetNode(0))
    {
        lFile.FieldWriteI("MultiLayer", 0);
        lFile.FieldWriteI("MultiTake", 0);
        WriteNodeDisplay(*lNode, false, static_cast<int>(EkzNode::eWireFrame));
        WriteNodeLimits(*lNode);
        WriteNodeAnimatedProperties(*lNode);
    }
    WriteCamera(pCamera, true);
    EndBlock(lFile);
}

void EkzWriterEkz5::WriteSceneGenericPersistenceSection(EkzScene& pScene)
{
    const bool lCharacters = GetOption("Character", true);
    EkzDocumentInfo* lInfo = pScene.GetDocumentInfo();
    if (pScene.GetPoseCount() == 0 && !lInfo && !(lCharacters && pScene.GetCharacterPoseCount() > 0))
        return;
    EkzIO& lFile = *mFileObject;
    BeginBlock(lFile, "SceneGenericPersistence");
    if (lCharacters)
        WriteCharacterPose(pScene);
    WritePose(pScene);
    if (lInfo)
        WriteSceneInfo(lInfo);
    EndBlock(lFile);
}

void EkzWriterEkz5::WriteSceneInfo(EkzDocumentInfo* pInfo)
{
    if (!pInfo)
        return;
    EkzIO& lFile = *mFileObject;
    lFile.FieldWriteBegin("SceneInfo");
    lFile.FieldWriteS("SceneInfo::GlobalInfo");
    lFile.FieldWriteBlockBegin();
    lFile.FieldWriteS("Type", "UserData");
    lFile.FieldWriteI("Version", 100);
    WriteThumbnail(pInfo->GetSceneThumbnail());
    BeginBlock(lFile, "MetaData");
    lFile.FieldWriteI("Version", 100);
    lFile.FieldWriteS("Title", pInfo->mTitle);
    lFile.FieldWriteS("Subject", pInfo->mSubject);
    lFile.FieldWriteS("Author", pInfo->mAuthor);
    lFile.FieldWriteS("Keywords", pInfo->mKeywords);
    lFile.FieldWriteS("Revision", pInfo->mRevision);
    lFile.FieldWriteS("Comment", pInfo->mComment);
    EndBlock(lFile);
    EndBlock(lFile);
}

bool EkzWriterEkz5::WriteThumbnail(EkzThumbnail* pThumbnail)
{
    if (!pThumbnail || pThumbnail->GetSize() == EkzThumbnail::eNotSet)
        return true;
    EkzIO& lFile = *mFileObject;
    BeginBlock(lFile, "Thumbnail");
    lFile.FieldWriteI("Version", 100);
    lFile.FieldWriteI("Format", static_cast<int>(pThumbnail->GetDataFormat()));
    lFile.FieldWriteI("Size", static_cast<int>(pThumbnail->GetSize()));
    lFile.FieldWriteI("ImageEncoding", 0);
    // The bytes only when the image holds them all: one int value per byte.
    const EkzLongLong lBytes = pThumbnail->GetSizeInBytes();
    const EkzUChar* lImage = pThumbnail->GetThumbnailImage();
    if (lImage && lBytes > 0)
    {
        lFile.FieldWriteBegin("ImageData");
        for (EkzLongLong i = 0; i < lBytes; ++i)
            lFile.FieldWriteI(static_cast<int>(lImage[i]));
        lFile.FieldWriteEnd();
    }
    EndBlock(lFile);
    return true;
}

bool EkzWriterEkz5::WriteExtensionSection(EkzScene& pScene, int pMediaCount)
{
    EkzIO& lFile = *mFileObject;
    if (!lFile.ProjectCreateExtensionSection(false))
        return false;
    BeginBlock(lFile, "Summary");
    lFile.FieldWriteI("Version", 101);
    // Computed for the file only: the caller's settings keep their own value.
    lFile.FieldWriteB("Template", IsTemplate(pScene));
    // Only a password record really written protects the file.
    lFile.FieldWriteB("PasswordProtection", mPasswordWritten);

    BeginBlock(lFile, "ContentCount");
    lFile.FieldWriteS("Version", "100");
    const EkzNode* lRoot = pScene.GetRootNode();
    lFile.FieldWriteI("Model", lRoot ? lRoot->GetChildCount(true) : 0);
    lFile.FieldWriteI("Device", 0);
    lFile.FieldWriteI("Character", pScene.GetCharacterCount());
    lFile.FieldWriteI("Actor", 0);
    // Each character is written as one constraint.
    lFile.FieldWriteI("Constraint", pScene.GetCharacterCount());
    lFile.FieldWriteI("Media", pMediaCount);
    EndBlock(lFile);

    EkzDocumentInfo* lInfo = pScene.GetDocumentInfo();
    if (lInfo)
        WriteSceneInfo(lInfo);
    EkzThumbnail* lThumbnail = lInfo ? lInfo->GetSceneThumbnail() : nullptr;
    BeginBlock(lFile, "Takes");
    lFile.FieldWriteI("Version", 101);
    lFile.FieldWriteS("Current", pScene.ActiveAnimStackName.Get());
    // The takes of the "Takes" section, stored information or not: the reader lists these.
    for (const EkzWriterEkz5Takes::Take& lTold : EkzWriterEkz5Takes::Told(pScene))
    {
        const EkzTakeInfo& lTake = lTold.mInfo;
        lFile.FieldWriteBegin("Take");
        lFile.FieldWriteS(lTake.mName);
        lFile.FieldWriteBlockBegin();
        if (!lTake.mDescription.IsEmpty())
            lFile.FieldWriteS("Comments", lTake.mDescription);
        lFile.FieldWriteTS("LocalTime", lTake.mLocalTimeSpan);
        lFile.FieldWriteTS("ReferenceTime", lTake.mReferenceTimeSpan);
        WriteThumbnail(lThumbnail);
        EndBlock(lFile);
    }
    EndBlock(lFile);
    EndBlock(lFile);
    lFile.ProjectCloseSection();
    return true;
}
