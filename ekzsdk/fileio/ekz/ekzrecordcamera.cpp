// The camera attribute bodies of version-7 files, both directions: the camera, the stereo
// camera that holds two of them, and the camera switcher with its older scene-level block.
#include "ekzsdk/fileio/ekz/internal/ekzrecordcamera.h"

#include "ekzsdk/core/ekzquery.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekz/internal/ekzreadcontext.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordfields.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordnodeattribute.h"
#include "ekzsdk/fileio/ekz/internal/ekzwritecontext.h"
#include "ekzsdk/fileio/ekzglobalcamerasettings.h"
#include "ekzsdk/scene/animation/ekzanimcurve.h"
#include "ekzsdk/scene/animation/ekzanimcurvenode.h"
#include "ekzsdk/scene/animation/ekzanimlayer.h"
#include "ekzsdk/scene/animation/ekzanimstack.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekzcamera.h"
#include "ekzsdk/scene/geometry/ekzcamerastereo.h"
#include "ekzsdk/scene/geometry/ekzcameraswitcher.h"
#include "ekzsdk/scene/geometry/ekznode.h"

#include <vector>

namespace
{
// Reads and writes the bodies of camera, stereo camera and camera switcher attributes, inside
// records that the caller has opened. A stereo body carries the bodies of its left and right
// cameras, written by the plain camera writer. The switcher body keeps a default index and a list
// of camera names; the older scene-level block goes through the same reader. Once the scene is
// complete, ReorderIndices turns positions in that name list into positions among the scene's
// cameras, in static values and in animation keys.
const int kStereoVersion = 100;
const int kSwitcherVersion = 101;
const int kSwitcherNameVersion = 100;
// The switcher's name in its own block, which older readers take for its node's.
const char* const kSwitcherName = "Model::Camera Switcher";

void WriteDouble3(EkzIO& pFile, const char* pName, const EkzDouble3& pValue)
{
    pFile.FieldWrite3D(pName, pValue.Buffer());
}

// The camera's name for the switcher: its own, or that of the first node that holds it.
EkzString CameraName(EkzCamera& pCamera)
{
    EkzString lName = pCamera.GetName();
    if (lName.IsEmpty())
    {
        const EkzCriteria lNodes = EkzCriteria::ObjectType(EkzNode::ClassId);
        // Only the first holding node is asked; a camera with neither a name nor a node gives an
        // empty string.
        if (EkzObject* lNode = pCamera.RootProperty.GetDstObject(lNodes, 0))
            lName = lNode->GetName();
    }
    return lName;
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Cameras

bool EkzCameraRecord::Read(EkzReadContext& pContext, EkzCamera& pCamera)
{
    EkzIO& lFile = pContext.File();
    // The version is read but not used, so the fields below are treated alike for all versions.
    lFile.FieldReadI(EkzFields::kVersion, 0);
    double lValue[3] = {0.0, 0.0, 0.0};
    // The position, up vector and look-at point are set only when their field was read, so an
    // absent one leaves the camera's present value alone.
    if (pContext.Read3D(EkzFields::kPosition, lValue))
        pCamera.Position.Set(EkzDouble3(lValue[0], lValue[1], lValue[2]));
    if (pContext.Read3D(EkzFields::kUp, lValue))
        pCamera.UpVector.Set(EkzDouble3(lValue[0], lValue[1], lValue[2]));
    if (pContext.Read3D(EkzFields::kLookAt, lValue))
        pCamera.InterestPosition.Set(EkzDouble3(lValue[0], lValue[1], lValue[2]));
    // From here on absent fields do change the camera: it gets the default named in each call.
    pCamera.ShowInfoOnMoving.Set(lFile.FieldReadB(EkzFields::kShowInfoOnMoving, true));
    pCamera.ShowAudio.Set(lFile.FieldReadB(EkzFields::kShowAudio, false));
    // The result of Read3D is not looked at; these are the starting values that an absent field
    // leaves in place.
    double lAudio[3] = {0.0, 1.0, 0.0};
    pContext.Read3D(EkzFields::kAudioColor, lAudio);
    pCamera.AudioColor.Set(EkzDouble3(lAudio[0], lAudio[1], lAudio[2]));
    pCamera.OrthoZoom.Set(lFile.FieldReadD(EkzFields::kCameraOrthoZoom, 1.0));
    return true;
}

bool EkzCameraRecord::Write(EkzWriteContext& pContext, EkzCamera& pCamera)
{
    EkzIO& lFile = pContext.File();
    // The type flags come from the camera's first node. Without one the body cannot be written,
    // and false is returned before any field is begun.
    EkzNode* lNode = pCamera.GetNode(0);
    if (!lNode)
        return false;
    EkzNodeAttributeRecord::WriteNodeTypeFlags(pContext, *lNode);
    lFile.FieldWriteI(EkzFields::kGeometryVersion, EkzNodeAttributeRecord::kGeometryVersion);
    WriteDouble3(lFile, EkzFields::kPosition, pCamera.Position.Get());
    WriteDouble3(lFile, EkzFields::kUp, pCamera.UpVector.Get());
    WriteDouble3(lFile, EkzFields::kLookAt, pCamera.InterestPosition.Get());
    lFile.FieldWriteB(EkzFields::kShowInfoOnMoving, pCamera.ShowInfoOnMoving.Get());
    lFile.FieldWriteB(EkzFields::kShowAudio, pCamera.ShowAudio.Get());
    WriteDouble3(lFile, EkzFields::kAudioColor, pCamera.AudioColor.Get());
    lFile.FieldWriteD(EkzFields::kCameraOrthoZoom, pCamera.OrthoZoom.Get());
    return true;
}

// ---------------------------------------------------------------------------------------------
// Stereo cameras

bool EkzCameraStereoRecord::Read(EkzReadContext& pContext, EkzCameraStereo&)
{
    pContext.File().FieldReadI(EkzFields::kVersion, 100);
    return true;
}

bool EkzCameraStereoRecord::ReadContent(EkzReadContext& pContext, EkzCameraStereo& pStereo)
{
    EkzIO& lFile = pContext.File();
    // Not wanting embedded data, like not finding any, counts as success.
    if (!pContext.mSwitches.mExtractEmbeddedData)
        return true;
    EkzString lName = pStereo.PrecompFileName.Get();
    EkzString lRelative = pStereo.RelativePrecompFileName.Get();
    // The order of the tests matters: the field is begun last, so no early return leaves it open.
    if (lName.IsEmpty() || lRelative.IsEmpty() || !lFile.FieldReadBegin(EkzFields::kPrecompFileContent))
        return true;
    const EkzString lMedia = pContext.MediaDirectory(true);
    // The extraction works on copies: the stereo camera keeps the names it was read with.
    lFile.FieldReadEmbeddedFile(lName, lRelative, lMedia.Buffer(), nullptr, EkzCameraStereo::ClassId);
    lFile.FieldReadEnd();
    return true;
}

bool EkzCameraStereoRecord::Write(EkzWriteContext& pContext, EkzCameraStereo& pStereo)
{
    EkzIO& lFile = pContext.File();
    EkzNode* lNode = pStereo.GetNode(0);
    if (!lNode)
        return false;
    EkzNodeAttributeRecord::WriteNodeTypeFlags(pContext, *lNode);
    lFile.FieldWriteI(EkzFields::kVersion, kStereoVersion);
    // Version-6 files embed only in binary form.
    if (pContext.GetOption("EMBEDDED", false) && (!pContext.mVersion6.mOn || lFile.IsBinary()))
    {
        const EkzString lName = pStereo.PrecompFileName.Get();
        const EkzString lRelative = pStereo.RelativePrecompFileName.Get();
        // The field is begun only for an embeddable file, so other names leave no empty content
        // field behind.
        if (EkzIsEmbeddableFile(lName.Buffer()))
        {
            lFile.FieldWriteBegin(EkzFields::kPrecompFileContent);
            lFile.FieldWriteEmbeddedFile(lName.Buffer(), lRelative.Buffer(), EkzCameraStereo::ClassId);
            lFile.FieldWriteEnd();
        }
    }
    // Both camera bodies go into the stereo camera's own block, left before right. A side that is
    // not set is left out.
    if (EkzCamera* lLeft = pStereo.GetLeftCamera())
        EkzCameraRecord::Write(pContext, *lLeft);
    if (EkzCamera* lRight = pStereo.GetRightCamera())
        EkzCameraRecord::Write(pContext, *lRight);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Camera switchers

bool EkzCameraSwitcherRecord::Read(EkzReadContext& pContext, EkzCameraSwitcher& pSwitcher)
{
    EkzIO& lFile = pContext.File();
    pSwitcher.SetDefaultCameraIndex(lFile.FieldReadI(EkzFields::kCameraId, 0));
    // Cleared before the field is looked for, so a file without a name list leaves an empty one
    // and a second read does not append to the first.
    pSwitcher.ClearCameraNames();
    if (lFile.FieldReadBegin(EkzFields::kCameraIndexName))
    {
        // The list has no count of its own; names are taken until the field holds no more values.
        while (lFile.FieldReadGetRemain() > 0)
            pSwitcher.AddCameraName(EkzObject::StripPrefix(lFile.FieldReadS()).Buffer());
        lFile.FieldReadEnd();
    }
    return true;
}

bool EkzCameraSwitcherRecord::Write(EkzWriteContext& pContext, EkzCameraSwitcher& pSwitcher)
{
    EkzIO& lFile = pContext.File();
    lFile.FieldWriteI(EkzFields::kVersion, kSwitcherVersion);
    lFile.FieldWriteC(EkzFields::kName, kSwitcherName);
    lFile.FieldWriteI(EkzFields::kCameraId, pSwitcher.GetDefaultCameraIndex());
    // This field holds a number, not a name; the names themselves follow in the next field.
    lFile.FieldWriteI(EkzFields::kCameraName, kSwitcherNameVersion);
    lFile.FieldWriteBegin(EkzFields::kCameraIndexName);
    // All names go into one field in index order, since a stored camera index refers to the place
    // in this list.
    for (unsigned int i = 0; i < pSwitcher.GetCameraNameCount(); ++i)
        lFile.FieldWriteC(pSwitcher.GetCameraName(i));
    lFile.FieldWriteEnd();
    return true;
}

bool EkzCameraSwitcherRecord::ReadSceneSwitcher(EkzReadContext& pContext, EkzScene& pScene)
{
    // The pointer is taken directly, not through File(), so that a missing file can be tested for.
    EkzIO* lFile = pContext.mFile;
    if (!lFile || !lFile->FieldReadBegin(EkzFields::kSwitcher))
        return true;
    EkzCameraSwitcher* lSwitcher = pScene.GetGlobalCameraSettings().GetCameraSwitcher();
    // The block is opened only if there is a switcher to fill. The field is open in either case
    // and is closed below whatever happens here.
    if (lSwitcher && lFile->FieldReadBlockBegin())
    {
        Read(pContext, *lSwitcher);
        lFile->FieldReadBlockEnd();
    }
    lFile->FieldReadEnd();
    return true;
}

// Rewrites indices in place, so it should run once per scene, after cameras and animation are
// connected. With a map that swaps 1 and 2, a second run would turn the converted values back.
void EkzCameraSwitcherRecord::ReorderIndices(EkzScene& pScene)
{
    EkzCameraSwitcher* lGlobal = pScene.GetGlobalCameraSettings().GetCameraSwitcher();
    EkzNode* lNode = lGlobal ? lGlobal->GetNode(0) : nullptr;
    // The switcher to change is found through the node of the global one, because the node's
    // current attribute may be another object. Its type is checked before the cast.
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
    // Names are fetched once per camera, which spares the nested search below a node query for
    // each pair.
    for (int p = 0; p < lCameraCount; ++p)
        lCameraNames.push_back(
            CameraName(*static_cast<EkzCamera*>(pScene.RootProperty.GetSrcObject(lCameras, p))));
    // -1 marks a listed name for which the scene has no camera.
    std::vector<int> lMap(static_cast<size_t>(lCount), -1);
    for (int k = 0; k < lCount; ++k)
    {
        const EkzString lName = lSwitcher.GetCameraName(static_cast<unsigned int>(k));
        for (int p = 0; p < lCameraCount; ++p)
        {
            if (lCameraNames[static_cast<size_t>(p)] == lName)
            {
                // Stored indices count from 1, hence p + 1. With the list B, A and the scene
                // cameras A, B the map is 2, 1, so a stored 1 becomes 2. Of several cameras with
                // the same name the first one in the scene is taken.
                lMap[static_cast<size_t>(k)] = p + 1;
                break;
            }
        }
    }
    auto lRemap = [&](int pValue, int& pOut)
    {
        // Values below 1, past the list or without a matching camera are refused, and both callers
        // then leave the old value as it was. This test also keeps the array access in range.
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
            // The channel holds a double, and the cast cuts off any fraction before the lookup:
            // 2.0 and 2.7 both look up entry 2.
            if (lRemap(static_cast<int>(lCurveNode->GetChannelValue<double>(0U, 0.0)), lValue))
                lCurveNode->SetChannelValue<double>(0U, static_cast<double>(lValue));
            EkzAnimCurve* lCurve = lCurveNode->GetCurve(0U);
            // A curve node may have a static value but no curve; its value has been remapped by
            // now, so the layer is done.
            if (!lCurve)
                continue;
            // All key changes are made between the begin and end calls, and no path leaves the
            // loop without reaching the end call.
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
