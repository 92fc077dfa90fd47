// What the native readers do to a scene once it is read and checked: producer cameras become
// the global camera settings' cameras again, and values of older files get their current form.
#include "ekzsdk/fileio/ekz/internal/ekzreaderekz7impl.h"
#include "ekzsdk/fileio/ekz/internal/ekzreadrepairs.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordcamera.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordcluster.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordshape.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordanimstack.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordtexture.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecorddocument.h"
#include "ekzsdk/fileio/ekz/internal/ekzsceneobjects.h"

#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzobject.h"
#include "ekzsdk/core/base/ekzutils.h"
#include "ekzsdk/core/ekzquery.h"
#include "ekzsdk/fileio/ekzglobalcamerasettings.h"
#include "ekzsdk/scene/constraint/ekzcharacter.h"
#include "ekzsdk/scene/constraint/ekzconstraint.h"
#include "ekzsdk/scene/ekzdocument.h"
#include "ekzsdk/scene/ekzdocumentinfo.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekzcache.h"
#include "ekzsdk/scene/geometry/ekzcamera.h"
#include "ekzsdk/scene/geometry/ekzcameraswitcher.h"
#include "ekzsdk/scene/geometry/ekzlight.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekztrimnurbssurface.h"
#include "ekzsdk/scene/geometry/ekzvertexcachedeformer.h"

namespace
{
// Brings a scene that has just been read into its current form, through a chain of repairs run in
// order by PostprocessScene. Several steps walk the scene's objects of one class and change them
// in place, and version checks gate the steps for older files. Producer cameras found at the root
// are handed to the global camera settings and their nodes destroyed, while a callback lets the
// reader drop what it stored about them. A later step works on the cameras held by those settings,
// so it has to follow that move.
const char* const kKeepProducerOption = "Import|AdvOptGrp|FileFormat|Ekz|KeepProducerCamSrcObj";

} // namespace

// Collects the properties through which a constraint refers to the object it acts on. Their names
// differ by type, down to the lower-case "object" of the parent constraint. A property that is not
// found is left out, and a type not listed gives an empty list, so the caller has nothing to
// reverse for it.
std::vector<EkzProperty> ConstrainedObjectProperties(EkzConstraint& pConstraint)
{
    std::vector<EkzProperty> lProperties;
    auto lAdd = [&](const char* pName)
    {
        EkzProperty lProperty = pConstraint.RootProperty.Find(pName);
        if (lProperty.IsValid())
            lProperties.push_back(lProperty);
    };
    switch (pConstraint.GetConstraintType())
    {
    case EkzConstraint::ePosition:
    case EkzConstraint::eRotation:
    case EkzConstraint::eScale:
    case EkzConstraint::eAim:
        lAdd("Constrained Object");
        break;
    case EkzConstraint::eParent:
        lAdd("Constrained object (Child)");
        break;
    case EkzConstraint::eSingleChainIK:
        // An IK chain is constrained at both ends, so up to two properties come back and the
        // caller reverses each by itself.
        lAdd("First Joint");
        lAdd("End Joint");
        break;
    default:
        break;
    }
    return lProperties;
}

// Works in two passes: the first hands cameras and switchers to the settings, the second destroys
// the nodes whose camera was copied. Destroying them late keeps the entries of pNodes valid during
// the walk. pForget gets false for the node of a replaced switcher, which is not destroyed here,
// and true for a node about to be destroyed.
void EkzReadRepairs::MoveProducerCameras(EkzReadContext& pContext, EkzScene& pScene,
                                         const std::vector<std::pair<const char*, EkzNode*>>& pNodes,
                                         const ForgetNode& pForget)
{
    // The option only reaches CopyProducerCamera. It does not spare the node, which is destroyed
    // below whenever the copy succeeds.
    const bool lKeep = pContext.GetBoolOption(kKeepProducerOption, false);
    EkzGlobalCameraSettings& lSettings = pScene.GetGlobalCameraSettings();
    std::vector<EkzNode*> lMarked;
    for (const auto& lEntry : pNodes)
    {
        EkzNode* lNode = lEntry.second;
        if (!lNode || lNode->GetParent())
            continue;
        EkzNodeAttribute* lAttribute = lNode->GetNodeAttribute();
        if (!lAttribute)
            continue;
        // The second test keeps a switcher out of this branch even if its class id also counts as
        // a camera, so it is never copied as a producer camera.
        if (lAttribute->GetClassId().Is(EkzCamera::ClassId) && !lAttribute->Is<EkzCameraSwitcher>())
        {
            if (lSettings.CopyProducerCamera(lEntry.first, static_cast<EkzCamera*>(lAttribute), lKeep))
                lMarked.push_back(lNode);
        }
        else if (lAttribute->Is<EkzCameraSwitcher>())
        {
            // With several switchers at the root the last one met wins. The comparison with
            // lAttribute keeps a switcher that is already set from having its own node forgotten.
            EkzCameraSwitcher* lPrevious = lSettings.GetCameraSwitcher();
            if (lPrevious && lPrevious != lAttribute && lPrevious->GetNode(0))
                pForget(*lPrevious->GetNode(0), false);
            lSettings.SetCameraSwitcher(static_cast<EkzCameraSwitcher*>(lAttribute));
        }
    }
    for (auto lAt = lMarked.rbegin(); lAt != lMarked.rend(); ++lAt)
    {
        // The callback receives the node by reference and needs it alive, so it runs before
        // Destroy.
        pForget(**lAt, true);
        (*lAt)->Destroy(false);
    }
}

void EkzReaderEkz7_Impl::MoveProducerCameras(EkzScene& pScene)
{
    // The repair looks only at nodes left at the root with a camera or a camera switcher.
    const std::vector<std::pair<const char*, EkzNode*>> lNodes = mNodeNames.Kept(
        [](const EkzNode* pNode)
        {
            if (!pNode || pNode->GetParent())
                return false;
            const EkzNodeAttribute* lAttribute = pNode->GetNodeAttribute();
            return lAttribute &&
                   (lAttribute->GetClassId().Is(EkzCamera::ClassId) || lAttribute->Is<EkzCameraSwitcher>());
        });
    // The names are not changed while they are in use: the nodes destroyed leave them afterwards.
    std::vector<EkzNode*> lGone;
    // Object ids are removed for replaced and destroyed nodes alike. Only destroyed nodes are
    // noted in lGone, so the node of a replaced switcher keeps its entry among the names.
    EkzReadRepairs::MoveProducerCameras(mContext, pScene, lNodes,
                                        [&](EkzNode& pNode, bool pDestroyed)
                                        {
                                            mContext.RemoveObjectId(&pNode);
                                            if (pDestroyed)
                                                lGone.push_back(&pNode);
                                        });
    // The nodes are already destroyed here: their addresses may be passed on, but nothing may be
    // read through them.
    for (EkzNode* lNode : lGone)
        mNodeNames.Forget(lNode);
}

void EkzReadRepairs::RebuildTrimRegions(EkzScene& pScene)
{
    for (EkzTrimNurbsSurface* lSurface : SourcesOfClass<EkzTrimNurbsSurface>(pScene))
        lSurface->RebuildRegions();
}

// Moves the constrained object from the destination side of its property, where older files
// connect it, to the source side. Only the first destination object is taken, and a property
// without one is left alone.
void EkzReadRepairs::ReverseConstraintConnections(EkzScene& pScene)
{
    for (EkzConstraint* lConstraint : SourcesOfClass<EkzConstraint>(pScene))
    {
        for (EkzProperty& lProperty : ConstrainedObjectProperties(*lConstraint))
        {
            EkzObject* lObject = lProperty.GetDstObject(0);
            if (!lObject)
                continue;
            lProperty.DisconnectDstObject(lObject);
            if (!lProperty.NotifySetRequest())
                continue;
            // Sources already present are dropped first, so that the object becomes the property's
            // only one.
            lProperty.DisconnectAllSrcObject();
            if (lProperty.ConnectSrcObject(lObject))
            {
                lProperty.SetValueInheritType(EkzPropertyFlags::eOverride);
                lProperty.NotifySet();
            }
        }
    }
}

// Sets the channel type of each deformer from the interpretation its cache file gives for the
// channel. Where there is no cache, or it cannot be opened, the type stays as read.
void EkzReaderEkz7_Impl::SetVertexCacheChannelTypes(EkzScene& pScene)
{
    struct Kind
    {
        const char* mContains;
        const char* mExcludes;
        EkzVertexCacheDeformer::ECacheChannelType mType;
    };
    // Rows match by substring of the lower-case text, and "binormal" contains "normal", hence the
    // exclusion. "BinormalMap" is thus passed over by the normal row and matches the last one,
    // giving eBinormals.
    static const Kind kKinds[] = {{"position", nullptr, EkzVertexCacheDeformer::ePositions},
                                  {"normal", "binormal", EkzVertexCacheDeformer::eNormals},
                                  {"uv", nullptr, EkzVertexCacheDeformer::eUVs},
                                  {"tangent", nullptr, EkzVertexCacheDeformer::eTangents},
                                  {"binormal", nullptr, EkzVertexCacheDeformer::eBinormals}};
    // Relative cache names are the file's: they resolve against the folder it was read from.
    const EkzString lFolder =
        mContext.mFile ? EkzPathUtils::GetFolderName(mContext.mFile->GetFilename()) : EkzString("");
    for (EkzVertexCacheDeformer* lDeformer : SourcesOfClass<EkzVertexCacheDeformer>(pScene))
    {
        EkzCache* lCache = lDeformer->GetCache();
        // A cache the caller already has open is left as it is: the repair only reads.
        if (!lCache || lCache->IsOpen() || !lCache->OpenFileForReadFrom(lFolder.Buffer()))
            continue;
        const int lChannel = lCache->GetChannelIndex(lDeformer->Channel.Get().Buffer());
        EkzString lInterpretation;
        if (lCache->GetChannelInterpretation(lChannel, lInterpretation))
        {
            const EkzString lLower = lInterpretation.Lower();
            for (const Kind& lKind : kKinds)
            {
                const bool lMatch =
                    lLower.Find(lKind.mContains) >= 0 && (!lKind.mExcludes || lLower.Find(lKind.mExcludes) < 0);
                if (!lMatch || lDeformer->Type.Get() == lKind.mType)
                    continue;
                lDeformer->Type.Set(lKind.mType);
                break;
            }
        }
        // Reached with or without an interpretation, so a cache opened by this loop is closed
        // again before the next deformer.
        lCache->CloseFile();
    }
}

// Producer cameras that are absent or have no node are skipped. A node whose translation already
// has a curve node is skipped too, so its animation is not overridden by the camera's position.
void EkzReadRepairs::LinkProducerCameraPositions(EkzScene& pScene)
{
    EkzGlobalCameraSettings& lSettings = pScene.GetGlobalCameraSettings();
    EkzCamera* const lCameras[] = {
        lSettings.GetCameraProducerPerspective(), lSettings.GetCameraProducerBack(),
        lSettings.GetCameraProducerBottom(),      lSettings.GetCameraProducerFront(),
        lSettings.GetCameraProducerLeft(),        lSettings.GetCameraProducerRight(),
        lSettings.GetCameraProducerTop()};
    for (EkzCamera* lCamera : lCameras)
    {
        EkzNode* lNode = lCamera ? lCamera->GetNode(0) : nullptr;
        if (lNode && !lNode->LclTranslation.GetCurveNode(false))
            lNode->LclTranslation = static_cast<const EkzProperty&>(lCamera->Position);
    }
}

void EkzReaderEkz7_Impl::PostprocessScene(EkzScene& pScene)
{
    EkzClusterRecord::MergeLegacyLinkSkins(mContext, pScene);
    EkzAnimStackRecord::AddMissingBaseLayers(pScene);
    MoveProducerCameras(pScene);
    // Comes after the producer camera nodes are destroyed, so they are no longer in the tree
    // handed over here.
    pScene.FixInheritType(pScene.GetRootNode());
    EkzCameraSwitcherRecord::ReorderIndices(pScene);
    EkzReadRepairs::RebuildTrimRegions(pScene);
    if (mContext.mSwitches.mShape)
        EkzShapeRecord::RebuildTargetShapes(mContext, pScene);
    EkzLayeredTextureRecord::RebuildAlphas(mContext, pScene);
    EkzFileTextureRecord::RepairFileNames(mContext, pScene);

    // Without a file the version counts as 0 and both repairs below run. Version 7200 also gets
    // both, 7300 only the constraint reversal, and 7500 neither.
    const int lVersion = mContext.mFile ? mContext.mFile->GetFileVersionNumber() : 0;
    if (lVersion <= 7200)
    {
        EkzReadRepairs::ConvertLegacyLightsAndCharacters(pScene);
    }
    if (lVersion <= 7400)
        EkzReadRepairs::ReverseConstraintConnections(pScene);
    SetVertexCacheChannelTypes(pScene);
    EkzReadRepairs::LinkProducerCameraPositions(pScene);
}

// Takes light angles from the properties "HotSpot" and "Cone angle" where the current ones are
// unmodified. The two are judged separately: a light with only its InnerAngle modified keeps that
// and still takes its OuterAngle from "Cone angle".
void EkzReadRepairs::ConvertLegacyLightsAndCharacters(EkzScene& pScene)
{
    for (EkzLight* lLight : SourcesOfClass<EkzLight>(pScene))
    {
        const EkzProperty lHotSpot = lLight->RootProperty.Find("HotSpot");
        if (lHotSpot.IsValid() && !lLight->InnerAngle.Modified())
            lLight->InnerAngle.CopyValue(lHotSpot);
        const EkzProperty lCone = lLight->RootProperty.Find("Cone angle");
        if (lCone.IsValid() && !lLight->OuterAngle.Modified())
            lLight->OuterAngle.CopyValue(lCone);
    }
    for (EkzCharacter* lCharacter : SourcesOfClass<EkzCharacter>(pScene))
        lCharacter->SetValuesFromLegacyLoad();
}

void EkzReaderEkz7_Impl::PostprocessDocument(EkzDocument& pDocument)
{
    EkzDocumentRecord::StoreMediaDirectory(mContext, pDocument);
    EkzDocumentRecord::FixNames(&pDocument);
}
