// The version-7 reader's records of the scene graph: nodes, node attributes with their older
// forms, generic nodes, and the camera switcher's block and animated indices.
#include "ekzsdk/fileio/ekz/internal/ekzreaderekz7impl.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordmarker.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordnull.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordskeleton.h"

#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzobject.h"
#include "ekzsdk/core/ekzquery.h"
#include "ekzsdk/fileio/ekzglobalcamerasettings.h"
#include "ekzsdk/fileio/ekziosettings.h"
#include "ekzsdk/scene/animation/ekzanimcurve.h"
#include "ekzsdk/scene/animation/ekzanimcurvenode.h"
#include "ekzsdk/scene/animation/ekzanimlayer.h"
#include "ekzsdk/scene/animation/ekzanimstack.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekzcachedeffect.h"
#include "ekzsdk/scene/geometry/ekzcamera.h"
#include "ekzsdk/scene/geometry/ekzcamerastereo.h"
#include "ekzsdk/scene/geometry/ekzcameraswitcher.h"
#include "ekzsdk/scene/geometry/ekzgenericnode.h"
#include "ekzsdk/scene/geometry/ekzlight.h"
#include "ekzsdk/scene/geometry/ekzlodgroup.h"
#include "ekzsdk/scene/geometry/ekzmarker.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekznodeattribute.h"
#include "ekzsdk/scene/geometry/ekznull.h"
#include "ekzsdk/scene/geometry/ekzopticalreference.h"
#include "ekzsdk/scene/geometry/ekzskeleton.h"

#include <string>
#include <vector>

namespace
{
enum EKindStep
{
    eNoStep,
    eNullStep,
    eMarkerStep,
    eCameraStep,
    eStereoStep,
    eSwitcherStep,
    eSkeletonStep
};

// The node-attribute class of each subtype, with what is set right after creation and the step
// that reads the body; any other subtype takes a class registered for it.
struct AttributeRow
{
    const char* mSubType;
    const EkzClassId* mClass;
    EKindStep mStep;
    int mKind;
};

const AttributeRow kAttributeRows[] = {
    {"CachedEffect", &EkzCachedEffect::ClassId, eNoStep, 0},
    {"LodGroup", &EkzLODGroup::ClassId, eNoStep, 0},
    {"Null", &EkzNull::ClassId, eNullStep, 0},
    {"Light", &EkzLight::ClassId, eNoStep, 0},
    {"Camera", &EkzCamera::ClassId, eCameraStep, 0},
    {"CameraStereo", &EkzCameraStereo::ClassId, eStereoStep, 0},
    {"CameraSwitcher", &EkzCameraSwitcher::ClassId, eSwitcherStep, 0},
    {"Optical", &EkzOpticalReference::ClassId, eNoStep, 0},
    {"Marker", &EkzMarker::ClassId, eMarkerStep, EkzMarker::eStandard},
    {"OpticalMarker", &EkzMarker::ClassId, eMarkerStep, EkzMarker::eOptical},
    {"IKEffector", &EkzMarker::ClassId, eMarkerStep, EkzMarker::eEffectorIK},
    {"FKEffector", &EkzMarker::ClassId, eMarkerStep, EkzMarker::eEffectorFK},
    {"Root", &EkzSkeleton::ClassId, eSkeletonStep, EkzSkeleton::eRoot},
    {"Effector", &EkzSkeleton::ClassId, eSkeletonStep, EkzSkeleton::eEffector},
    {"Limb", &EkzSkeleton::ClassId, eSkeletonStep, EkzSkeleton::eLimb},
    {"LimbNode", &EkzSkeleton::ClassId, eSkeletonStep, EkzSkeleton::eLimbNode},
};

// Three doubles of a field that is present; false, leaving pValues alone, when it is absent.
bool Read3D(EkzIO& pIO, const char* pName, double* pValues)
{
    if (pIO.FieldGetInstanceCount(pName) <= 0)
        return false;
    pIO.FieldRead3D(pName, pValues, pValues);
    return true;
}

// The camera's name for the switcher: its own, or that of the first node that holds it.
EkzString CameraName(EkzCamera& pCamera)
{
    EkzString lName = pCamera.GetName();
    if (lName.IsEmpty())
    {
        const EkzCriteria lNodes = EkzCriteria::ObjectType(EkzNode::ClassId);
        if (EkzObject* lNode = pCamera.RootProperty.GetDstObject(lNodes, 0))
            lName = lNode->GetName();
    }
    return lName;
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Node attributes

EkzObject* EkzReaderEkz7_Impl::ReadNodeAttribute(const EkzString& pSubType, const EkzString& pName,
                                                 EkzInt64 pId, EkzObject* pReferenced)
{
    if (pId == 0)
        return nullptr;
    const AttributeRow* lRow = nullptr;
    for (const AttributeRow& lEntry : kAttributeRows)
    {
        if (pSubType == lEntry.mSubType)
        {
            lRow = &lEntry;
            break;
        }
    }
    EkzObject* lObject = nullptr;
    if (lRow)
    {
        EkzClassId lClass = *lRow->mClass;
        if (lClass == EkzLight::ClassId)
        {
            const EkzClassId lDefinition = mContext.mManager.FindClass("HLVRLightDefinition");
            if (lDefinition.IsValid() && lDefinition.Is(EkzLight::ClassId))
                lClass = lDefinition;
        }
        lObject = mContext.CreateOrClone(lClass, pName, pReferenced, nullptr);
        if (lObject && !lObject->GetClassId().Is(*lRow->mClass))
        {
            lObject->Destroy();
            return nullptr;
        }
        if (lObject && lRow->mStep == eSkeletonStep)
            static_cast<EkzSkeleton*>(lObject)->SetSkeletonType(static_cast<EkzSkeleton::EType>(lRow->mKind));
    }
    else
    {
        lObject = mContext.CreateRuntimeObject(EkzNodeAttribute::ClassId, EkzString("NodeAttribute"),
                                               pSubType, pName, pReferenced);
    }
    if (!lObject)
        return nullptr;

    // The template first, so that what the kind's fields set wins over it; one property index
    // serves the template, the fields and the record.
    lObject->RootProperty.BeginCreateOrFindProperty();
    mContext.mTemplates.MergeWithTemplate(lObject);
    bool lKept = true;
    switch (lRow ? lRow->mStep : eNoStep)
    {
    case eNullStep:
        lKept = EkzNullRecord::Read(mContext, *static_cast<EkzNull*>(lObject));
        break;
    case eMarkerStep:
        static_cast<EkzMarker*>(lObject)->SetType(static_cast<EkzMarker::EType>(lRow->mKind));
        lKept = EkzMarkerRecord::Read(mContext, *static_cast<EkzMarker*>(lObject));
        break;
    case eCameraStep:
        lKept = ReadCamera(*static_cast<EkzCamera*>(lObject));
        break;
    case eStereoStep:
        mContext.mFile->FieldReadI("Version", 100);
        break;
    case eSwitcherStep:
        lKept = ReadCameraSwitcher(*static_cast<EkzCameraSwitcher*>(lObject));
        break;
    case eSkeletonStep:
        EkzSkeletonRecord::Read(mContext, *static_cast<EkzSkeleton*>(lObject));
        break;
    case eNoStep:
        break;
    }
    if (!lKept)
    {
        lObject->RootProperty.EndCreateOrFindProperty();
        lObject->Destroy();
        return nullptr;
    }
    mContext.ReadPropertiesAndFlags(*lObject);
    lObject->RootProperty.EndCreateOrFindProperty();
    if (lRow && lRow->mStep == eStereoStep)
        ReadCameraStereoPrecomp(*static_cast<EkzCameraStereo*>(lObject));
    return lObject;
}

bool EkzReaderEkz7_Impl::ReadCamera(EkzCamera& pCamera)
{
    mContext.mFile->FieldReadI("Version", 0);
    double lValue[3] = {0.0, 0.0, 0.0};
    if (Read3D(*mContext.mFile, "Position", lValue))
        pCamera.Position.Set(EkzDouble3(lValue[0], lValue[1], lValue[2]));
    if (Read3D(*mContext.mFile, "Up", lValue))
        pCamera.UpVector.Set(EkzDouble3(lValue[0], lValue[1], lValue[2]));
    if (Read3D(*mContext.mFile, "LookAt", lValue))
        pCamera.InterestPosition.Set(EkzDouble3(lValue[0], lValue[1], lValue[2]));
    pCamera.ShowInfoOnMoving.Set(mContext.mFile->FieldReadB("ShowInfoOnMoving", true));
    pCamera.ShowAudio.Set(mContext.mFile->FieldReadB("ShowAudio", false));
    double lAudio[3] = {0.0, 1.0, 0.0};
    Read3D(*mContext.mFile, "AudioColor", lAudio);
    pCamera.AudioColor.Set(EkzDouble3(lAudio[0], lAudio[1], lAudio[2]));
    pCamera.OrthoZoom.Set(mContext.mFile->FieldReadD("CameraOrthoZoom", 1.0));
    return true;
}

bool EkzReaderEkz7_Impl::ReadCameraSwitcher(EkzCameraSwitcher& pSwitcher)
{
    pSwitcher.SetDefaultCameraIndex(mContext.mFile->FieldReadI("CameraId", 0));
    pSwitcher.ClearCameraNames();
    if (mContext.mFile->FieldReadBegin("CameraIndexName"))
    {
        while (mContext.mFile->FieldReadGetRemain() > 0)
            pSwitcher.AddCameraName(EkzObject::StripPrefix(mContext.mFile->FieldReadS()).Buffer());
        mContext.mFile->FieldReadEnd();
    }
    return true;
}

void EkzReaderEkz7_Impl::ReadCameraSwitcher(EkzScene& pScene)
{
    if (!mContext.mFile || !mContext.mFile->FieldReadBegin("Switcher"))
        return;
    EkzCameraSwitcher* lSwitcher = pScene.GetGlobalCameraSettings().GetCameraSwitcher();
    if (lSwitcher && mContext.mFile->FieldReadBlockBegin())
    {
        ReadCameraSwitcher(*lSwitcher);
        mContext.mFile->FieldReadBlockEnd();
    }
    mContext.mFile->FieldReadEnd();
}

bool EkzReaderEkz7_Impl::ReadCameraStereoPrecomp(EkzCameraStereo& pStereo)
{
    if (!mContext.mSwitches.mExtractEmbeddedData)
        return true;
    EkzString lFile = pStereo.PrecompFileName.Get();
    EkzString lRelative = pStereo.RelativePrecompFileName.Get();
    if (lFile.IsEmpty() || lRelative.IsEmpty() || !mContext.mFile->FieldReadBegin("PrecompFileContent"))
        return true;
    const EkzString lMedia = mContext.MediaDirectory(true);
    // The extraction works on copies: the stereo camera keeps the names it was read with.
    mContext.mFile->FieldReadEmbeddedFile(lFile, lRelative, lMedia.Buffer(), nullptr,
                                          EkzCameraStereo::ClassId);
    mContext.mFile->FieldReadEnd();
    return true;
}

void EkzReaderEkz7_Impl::ReorderCameraSwitcherIndices(EkzScene& pScene)
{
    EkzCameraSwitcher* lGlobal = pScene.GetGlobalCameraSettings().GetCameraSwitcher();
    EkzNode* lNode = lGlobal ? lGlobal->GetNode(0) : nullptr;
    EkzNodeAttribute* lAttribute = lNode ? lNode->GetNodeAttribute() : nullptr;
    if (!lAttribute || !lAttribute->Is<EkzCameraSwitcher>())
        return;
    EkzCameraSwitcher& lSwitcher = *static_cast<EkzCameraSwitcher*>(lAttribute);
    const int lCount = static_cast<int>(lSwitcher.GetCameraNameCount());
    if (lCount == 0)
        return;

    // Each stored position in the switcher's name list becomes the camera's position in the scene.
    std::vector<EkzString> lCameraNames;
    const EkzCriteria lCameras = EkzCriteria::ObjectType(EkzCamera::ClassId);
    const int lCameraCount = pScene.RootProperty.GetSrcObjectCount(lCameras);
    lCameraNames.reserve(static_cast<size_t>(lCameraCount));
    for (int p = 0; p < lCameraCount; ++p)
        lCameraNames.push_back(
            CameraName(*static_cast<EkzCamera*>(pScene.RootProperty.GetSrcObject(lCameras, p))));
    std::vector<int> lMap(static_cast<size_t>(lCount), -1);
    for (int k = 0; k < lCount; ++k)
    {
        const EkzString lName = lSwitcher.GetCameraName(static_cast<unsigned int>(k));
        for (int p = 0; p < lCameraCount; ++p)
        {
            if (lCameraNames[static_cast<size_t>(p)] == lName)
            {
                lMap[static_cast<size_t>(k)] = p + 1;
                break;
            }
        }
    }
    auto lRemap = [&](int pValue, int& pOut)
    {
        if (pValue < 1 || pValue > lCount || lMap[static_cast<size_t>(pValue - 1)] == -1)
            return false;
        pOut = lMap[static_cast<size_t>(pValue - 1)];
        return true;
    };

    const EkzCriteria lStacks = EkzCriteria::ObjectType(EkzAnimStack::ClassId);
    const EkzCriteria lLayers = EkzCriteria::ObjectType(EkzAnimLayer::ClassId);
    for (int s = 0; s < pScene.RootProperty.GetSrcObjectCount(lStacks); ++s)
    {
        EkzObject* lStack = pScene.RootProperty.GetSrcObject(lStacks, s);
        for (int l = 0; l < lStack->RootProperty.GetSrcObjectCount(lLayers); ++l)
        {
            EkzAnimLayer* lLayer = static_cast<EkzAnimLayer*>(lStack->RootProperty.GetSrcObject(lLayers, l));
            EkzAnimCurveNode* lCurveNode = lSwitcher.CameraIndex.GetCurveNode(lLayer, false);
            if (!lCurveNode)
                continue;
            int lValue = 0;
            if (lRemap(static_cast<int>(lCurveNode->GetChannelValue<double>(0U, 0.0)), lValue))
                lCurveNode->SetChannelValue<double>(0U, static_cast<double>(lValue));
            EkzAnimCurve* lCurve = lCurveNode->GetCurve(0U);
            if (!lCurve)
                continue;
            lCurve->KeyModifyBegin();
            for (int i = 0; i < lCurve->KeyGetCount(); ++i)
            {
                if (lRemap(static_cast<int>(lCurve->KeyGetValue(i)), lValue))
                    lCurve->KeySetValue(i, static_cast<float>(lValue));
            }
            lCurve->KeyModifyEnd();
        }
    }
}
