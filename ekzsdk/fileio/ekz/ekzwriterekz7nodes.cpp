// The version-7 writer's records of the scene graph: nodes, their attributes and generic nodes.
#include "ekzsdk/core/base/ekzstringlist.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekz/internal/ekzwriterekz7impl.h"
#include "ekzsdk/scene/geometry/ekzcamera.h"
#include "ekzsdk/scene/geometry/ekzcamerastereo.h"
#include "ekzsdk/scene/geometry/ekzcameraswitcher.h"
#include "ekzsdk/scene/geometry/ekzgenericnode.h"
#include "ekzsdk/scene/geometry/ekzgeometrybase.h"
#include "ekzsdk/scene/geometry/ekzlight.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekznodeattribute.h"
#include "ekzsdk/scene/geometry/ekznull.h"
#include "ekzsdk/scene/geometry/ekzskeleton.h"

namespace
{
const int kNodeVersion = 232;
const int kGeometryVersion = 124;

void WriteDouble3(EkzIO& pFile, const char* pName, const EkzDouble3& pValue)
{
    pFile.FieldWrite3D(pName, pValue.Buffer());
}
} // namespace

void EkzWriterEkz7_Impl::WriteTypeFlags(const EkzStringList& pFlags)
{
    mFile->FieldWriteBegin("TypeFlags");
    for (int i = 0; i < pFlags.GetCount(); ++i)
        mFile->FieldWriteC(pFlags.GetStringAt(i));
    mFile->FieldWriteEnd();
}

// ---------------------------------------------------------------------------------------------
// Nodes

void EkzWriterEkz7_Impl::WriteNodeShading(EkzNode& pNode)
{
    char lShading = 0;
    switch (pNode.GetShadingMode())
    {
    case EkzNode::eWireFrame:
        lShading = 'W';
        break;
    case EkzNode::eFlatShading:
        lShading = 'F';
        break;
    case EkzNode::eLightShading:
        lShading = 'Y';
        break;
    case EkzNode::eTextureShading:
        lShading = 'T';
        break;
    case EkzNode::eFullShading:
        lShading = 'U';
        break;
    default:
        return;
    }
    mFile->FieldWriteCH("Shading", lShading);
}

void EkzWriterEkz7_Impl::WriteNodeCullingType(EkzNode& pNode)
{
    const char* lCulling = "CullingOff";
    if (pNode.mCullingType == EkzNode::eCullingOnCCW)
        lCulling = "CullingOnCCW";
    else if (pNode.mCullingType == EkzNode::eCullingOnCW)
        lCulling = "CullingOnCW";
    mFile->FieldWriteC("Culling", lCulling);
}

void EkzWriterEkz7_Impl::WriteNodeParameters(EkzNode& pNode)
{
    mFile->FieldWriteI("Version", kNodeVersion);
    pNode.UpdatePropertiesFromPivotsAndLimits();
    WriteObjectPropertiesAndFlags(pNode);
    WriteNodeShading(pNode);
    WriteNodeCullingType(pNode);
}

bool EkzWriterEkz7_Impl::WriteEkzObject(EkzNode& pNode)
{
    // A refused header still gets its block: the reader skips what it cannot place.
    WriteObjectHeaderAndReferenceIfAny(pNode, "Model", pNode.GetTypeName());
    mFile->FieldWriteBlockBegin();
    WriteNodeParameters(pNode);
    mFile->FieldWriteBlockEnd();
    mFile->FieldWriteEnd();
    return true;
}

bool EkzWriterEkz7_Impl::WriteEkzObject(EkzGenericNode& pNode)
{
    WriteObjectHeaderAndReferenceIfAny(pNode, "GenericNode", pNode.GetTypeName());
    mFile->FieldWriteBlockBegin();
    mFile->FieldWriteI("Version", 100);
    WriteObjectPropertiesAndFlags(pNode);
    mFile->FieldWriteBlockEnd();
    mFile->FieldWriteEnd();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Node attributes

bool EkzWriterEkz7_Impl::WriteEkzObject(EkzNodeAttribute& pAttribute)
{
    const bool lKnown = pAttribute.GetAttributeType() != EkzNodeAttribute::eUnknown;
    const char* lTag = pAttribute.Is<EkzGeometryBase>() ? "Geometry" : "NodeAttribute";
    const char* lSubType = pAttribute.GetTypeName();
    if (!lKnown)
    {
        // An attribute of no known kind is named by its class.
        const EkzClassId lClass = pAttribute.GetRuntimeClassId();
        const char* lClassTag = lClass.GetEkzFileTypeName(false);
        lTag = lClassTag && *lClassTag ? lClassTag : "NodeAttribute";
        lSubType = lClass.GetName();
    }
    // Effectors share the root's type name, which would read back as a root.
    else if (pAttribute.Is<EkzSkeleton>() &&
             static_cast<EkzSkeleton&>(pAttribute).GetSkeletonType() == EkzSkeleton::eEffector)
        lSubType = "Effector";
    if (!BeginRecord(pAttribute, lTag, lSubType))
        return false;
    WriteObjectPropertiesAndFlags(pAttribute);
    if (lKnown)
        WriteNodeAttribute(&pAttribute);
    mFile->FieldWriteBlockEnd();
    mFile->FieldWriteEnd();
    return true;
}

void EkzWriterEkz7_Impl::WriteNodeAttribute(EkzNodeAttribute* pAttribute)
{
    if (!pAttribute)
    {
        WriteNull(nullptr);
        return;
    }
    if (!pAttribute->GetObjectFlags(EkzObject::eSavable))
        return;
    if (!pAttribute->ContentIsLoaded())
        pAttribute->ContentLoad();
    const bool lModel = WritesModels();
    const EkzNodeAttribute::EType lType = pAttribute->GetAttributeType();
    switch (lType)
    {
    case EkzNodeAttribute::eUnknown:
    case EkzNodeAttribute::eLODGroup:
    case EkzNodeAttribute::eCachedEffect:
        break;
    case EkzNodeAttribute::eNull:
        WriteNull(static_cast<EkzNull*>(pAttribute));
        break;
    case EkzNodeAttribute::eMarker:
        if (EkzNode* lNode = pAttribute->GetNode(0))
            WriteNodeType(*lNode);
        break;
    case EkzNodeAttribute::eSkeleton:
        WriteSkeleton(*static_cast<EkzSkeleton*>(pAttribute));
        break;
    case EkzNodeAttribute::eCamera:
        WriteCamera(*static_cast<EkzCamera*>(pAttribute));
        break;
    case EkzNodeAttribute::eLight:
        WriteLight(*static_cast<EkzLight*>(pAttribute));
        break;
    case EkzNodeAttribute::eCameraStereo:
        if (lModel)
            WriteCameraStereo(*static_cast<EkzCameraStereo*>(pAttribute));
        else
            WriteNull(nullptr);
        break;
    case EkzNodeAttribute::eCameraSwitcher:
        if (lModel)
            WriteCameraSwitcher(*static_cast<EkzCameraSwitcher*>(pAttribute));
        else
            WriteNull(nullptr);
        break;
    case EkzNodeAttribute::eOpticalReference:
    case EkzNodeAttribute::eOpticalMarker:
    case EkzNodeAttribute::eSubDiv:
        if (!lModel)
            WriteNull(nullptr);
        break;
    default:
        // Without the model option every geometry or shape is written as a plain null.
        if (!lModel)
            WriteNull(nullptr);
        else if (pAttribute->Is<EkzGeometryBase>())
            WriteGeometryBody(*pAttribute);
        break;
    }
    if (lType != EkzNodeAttribute::eShape)
        pAttribute->ContentUnload();
}

bool EkzWriterEkz7_Impl::WriteNull(EkzNull* pNull)
{
    if (!pNull)
    {
        EkzStringList lFlags;
        lFlags.Add("Null", 0);
        WriteTypeFlags(lFlags);
        return true;
    }
    WriteTypeFlags(pNull->GetTypeFlags());
    return true;
}

bool EkzWriterEkz7_Impl::WriteNodeType(EkzNode& pNode)
{
    WriteTypeFlags(pNode.GetTypeFlags());
    return true;
}

bool EkzWriterEkz7_Impl::WriteSkeletonRoot(EkzSkeleton& pSkeleton)
{
    EkzNode* lNode = pSkeleton.GetNode(0);
    if (!lNode)
        return false;
    return WriteNodeType(*lNode);
}

bool EkzWriterEkz7_Impl::WriteSkeleton(EkzSkeleton& pSkeleton)
{
    switch (pSkeleton.GetSkeletonType())
    {
    case EkzSkeleton::eRoot:
    case EkzSkeleton::eLimb:
    case EkzSkeleton::eLimbNode:
    case EkzSkeleton::eEffector:
        return WriteSkeletonRoot(pSkeleton);
    default:
        return true;
    }
}

bool EkzWriterEkz7_Impl::WriteCamera(EkzCamera& pCamera)
{
    EkzNode* lNode = pCamera.GetNode(0);
    if (!lNode)
        return false;
    WriteNodeType(*lNode);
    mFile->FieldWriteI("GeometryVersion", kGeometryVersion);
    WriteDouble3(*mFile, "Position", pCamera.Position.Get());
    WriteDouble3(*mFile, "Up", pCamera.UpVector.Get());
    WriteDouble3(*mFile, "LookAt", pCamera.InterestPosition.Get());
    mFile->FieldWriteB("ShowInfoOnMoving", pCamera.ShowInfoOnMoving.Get());
    mFile->FieldWriteB("ShowAudio", pCamera.ShowAudio.Get());
    WriteDouble3(*mFile, "AudioColor", pCamera.AudioColor.Get());
    mFile->FieldWriteD("CameraOrthoZoom", pCamera.OrthoZoom.Get());
    return true;
}

bool EkzWriterEkz7_Impl::WriteCameraStereo(EkzCameraStereo& pStereo)
{
    EkzNode* lNode = pStereo.GetNode(0);
    if (!lNode)
        return false;
    WriteNodeType(*lNode);
    mFile->FieldWriteI("Version", 100);
    if (GetOption("EMBEDDED", false))
    {
        const EkzString lFile = pStereo.PrecompFileName.Get();
        const EkzString lRelative = pStereo.RelativePrecompFileName.Get();
        if (EkzIsEmbeddableFile(lFile.Buffer()))
        {
            mFile->FieldWriteBegin("PrecompFileContent");
            mFile->FieldWriteEmbeddedFile(lFile.Buffer(), lRelative.Buffer(), EkzCameraStereo::ClassId);
            mFile->FieldWriteEnd();
        }
    }
    if (EkzCamera* lLeft = pStereo.GetLeftCamera())
        WriteCamera(*lLeft);
    if (EkzCamera* lRight = pStereo.GetRightCamera())
        WriteCamera(*lRight);
    return true;
}

bool EkzWriterEkz7_Impl::WriteCameraSwitcher(EkzCameraSwitcher& pSwitcher)
{
    mFile->FieldWriteI("Version", 101);
    mFile->FieldWriteC("Name", "Model::Camera Switcher");
    mFile->FieldWriteI("CameraId", pSwitcher.GetDefaultCameraIndex());
    mFile->FieldWriteI("CameraName", 100);
    mFile->FieldWriteBegin("CameraIndexName");
    for (unsigned int i = 0; i < pSwitcher.GetCameraNameCount(); ++i)
        mFile->FieldWriteC(pSwitcher.GetCameraName(i));
    mFile->FieldWriteEnd();
    return true;
}

bool EkzWriterEkz7_Impl::WriteLight(EkzLight&)
{
    EkzStringList lFlags;
    lFlags.Add("Light", 0);
    WriteTypeFlags(lFlags);
    mFile->FieldWriteI("GeometryVersion", kGeometryVersion);
    return true;
}
