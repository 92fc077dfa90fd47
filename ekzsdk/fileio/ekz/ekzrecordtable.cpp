// The records of the Objects section of version-7 files: one row per kind, in the order both
// directions look them up.
#include "ekzsdk/fileio/ekz/internal/ekzrecordtable.h"

#include "ekzsdk/core/ekzobject.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordanimstack.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordbindingtable.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordcluster.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordconstraint.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordcontainer.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordpose.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordselection.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordcurve.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecorddeformer.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordfields.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordgenericnode.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordmaterial.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordmedia.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordmesh.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordnode.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordnodeattribute.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordnurbs.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordpatchline.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordshape.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordtexture.h"
#include "ekzsdk/fileio/ekzglobalsettings.h"
#include "ekzsdk/scene/animation/ekzanimcurve.h"
#include "ekzsdk/scene/animation/ekzanimcurvenode.h"
#include "ekzsdk/scene/animation/ekzanimlayer.h"
#include "ekzsdk/scene/animation/ekzanimstack.h"
#include "ekzsdk/scene/constraint/ekzcharacterpose.h"
#include "ekzsdk/scene/constraint/ekzconstraint.h"
#include "ekzsdk/scene/constraint/ekzcontrolsetplug.h"
#include "ekzsdk/scene/ekzaudio.h"
#include "ekzsdk/scene/ekzaudiolayer.h"
#include "ekzsdk/scene/ekzcollection.h"
#include "ekzsdk/scene/ekzcontainer.h"
#include "ekzsdk/scene/ekzdocument.h"
#include "ekzsdk/scene/ekzobjectmetadata.h"
#include "ekzsdk/scene/ekzpose.h"
#include "ekzsdk/scene/ekzscenereference.h"
#include "ekzsdk/scene/ekzselectionnode.h"
#include "ekzsdk/scene/ekzselectionset.h"
#include "ekzsdk/scene/ekzthumbnail.h"
#include "ekzsdk/scene/ekzvideo.h"
#include "ekzsdk/scene/geometry/ekzblendshape.h"
#include "ekzsdk/scene/geometry/ekzblendshapechannel.h"
#include "ekzsdk/scene/geometry/ekzboundary.h"
#include "ekzsdk/scene/geometry/ekzcache.h"
#include "ekzsdk/scene/geometry/ekzcluster.h"
#include "ekzsdk/scene/geometry/ekzgenericnode.h"
#include "ekzsdk/scene/geometry/ekzgeometryweightedmap.h"
#include "ekzsdk/scene/geometry/ekzline.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekznodeattribute.h"
#include "ekzsdk/scene/geometry/ekznurbs.h"
#include "ekzsdk/scene/geometry/ekznurbscurve.h"
#include "ekzsdk/scene/geometry/ekznurbssurface.h"
#include "ekzsdk/scene/geometry/ekzpatch.h"
#include "ekzsdk/scene/geometry/ekzshape.h"
#include "ekzsdk/scene/geometry/ekzskin.h"
#include "ekzsdk/scene/geometry/ekztrimnurbssurface.h"
#include "ekzsdk/scene/geometry/ekzvertexcachedeformer.h"
#include "ekzsdk/scene/shading/ekzbindingoperator.h"
#include "ekzsdk/scene/shading/ekzbindingtable.h"
#include "ekzsdk/scene/shading/ekzfiletexture.h"
#include "ekzsdk/scene/shading/ekzimplementation.h"
#include "ekzsdk/scene/shading/ekzlayeredtexture.h"
#include "ekzsdk/scene/shading/ekzproceduraltexture.h"
#include "ekzsdk/scene/shading/ekzsurfacematerial.h"

namespace
{
// Pairs each kind of record with the class it stands for, the condition it falls under and the
// functions that read and write it. The whole table can be handed out, and two searches go through
// it from the top and return the first row that has the writer they want and matches the object's
// class, so row order is part of the behaviour. An object that passes the class test of both Pose
// rows, for instance, gets the CharacterPose row because it stands first. A null function pointer
// means that the row offers no function for that step.
const EkzRecordRow kRecordRows[] = {
    // Made by the reader's own checks.
    {EkzFields::kModel, nullptr, &EkzNode::ClassId, eRecordOwnCreation, nullptr,
     &EkzReadAs<EkzNode, EkzNodeRecord::Read>, &EkzWriteAs<EkzNode, EkzNodeRecord::Write>},
    {EkzFields::kNodeAttribute, nullptr, &EkzNodeAttribute::ClassId, eRecordOwnCreation, nullptr, nullptr,
     &EkzWriteAs<EkzNodeAttribute, EkzNodeAttributeRecord::Write>},
    {EkzFields::kGenericNode, nullptr, &EkzGenericNode::ClassId, eRecordOwnCreation, nullptr,
     &EkzReadAs<EkzGenericNode, EkzGenericNodeRecord::Read>,
     &EkzWriteAs<EkzGenericNode, EkzGenericNodeRecord::Write>},
    {"Material", nullptr, &EkzSurfaceMaterial::ClassId, eRecordOwnCreation, nullptr, nullptr,
     &EkzWriteAs<EkzSurfaceMaterial, EkzSurfaceMaterialRecord::Write>},
    {"Pose", "CharacterPose", &EkzCharacterPose::ClassId, eRecordOwnCreation, nullptr, nullptr,
     &EkzWriteAs<EkzCharacterPose, EkzCharacterPoseRecord::Write>},
    {"Pose", nullptr, &EkzPose::ClassId, eRecordOwnCreation, nullptr, nullptr,
     &EkzWriteAs<EkzPose, EkzPoseRecord::Write>},
    {"Constraint", nullptr, &EkzConstraint::ClassId, eRecordOwnCreation, nullptr, nullptr,
     &EkzWriteAs<EkzConstraint, EkzConstraintRecord::Write>},
    {"ControlSetPlug", "ControlSetPlug", &EkzControlSetPlug::ClassId, eRecordOwnCreation, nullptr, nullptr,
     &EkzWriteAs<EkzControlSetPlug, EkzControlSetPlugRecord::Write>},
    {"GlobalSettings", nullptr, &EkzGlobalSettings::ClassId, eRecordOwnCreation, nullptr, nullptr, nullptr},
    {"SceneReference", nullptr, &EkzSceneReference::ClassId, eRecordOwnCreation, nullptr, nullptr, nullptr},

    // Made by their class (or cloned from the referenced object), given their class's template
    // and their property block, then their body.
    {EkzFields::kGeometry, EkzFields::kMesh, &EkzMesh::ClassId, eRecordAlways, nullptr,
     &EkzReadAs<EkzMesh, EkzMeshRecord::Read>, nullptr, &EkzWriteAs<EkzMesh, EkzMeshRecord::Write>},
    {EkzFields::kGeometry, EkzFields::kNurb, &EkzNurbs::ClassId, eRecordAlways, nullptr,
     &EkzReadAs<EkzNurbs, EkzNurbsRecord::Read>, nullptr, &EkzWriteAs<EkzNurbs, EkzNurbsRecord::Write>},
    {EkzFields::kGeometry, EkzFields::kNurbsSurface, &EkzNurbsSurface::ClassId, eRecordAlways, nullptr,
     &EkzReadAs<EkzNurbsSurface, EkzNurbsSurfaceRecord::Read>, nullptr,
     &EkzWriteAs<EkzNurbsSurface, EkzNurbsSurfaceRecord::Write>},
    {EkzFields::kGeometry, EkzFields::kPatch, &EkzPatch::ClassId, eRecordAlways, nullptr,
     &EkzReadAs<EkzPatch, EkzPatchRecord::Read>, nullptr, &EkzWriteAs<EkzPatch, EkzPatchRecord::Write>},
    {EkzFields::kGeometry, EkzFields::kNurbsCurve, &EkzNurbsCurve::ClassId, eRecordAlways, nullptr,
     &EkzReadAs<EkzNurbsCurve, EkzNurbsCurveRecord::Read>, nullptr,
     &EkzWriteAs<EkzNurbsCurve, EkzNurbsCurveRecord::Write>},
    {EkzFields::kGeometry, EkzFields::kTrimNurbsSurface, &EkzTrimNurbsSurface::ClassId, eRecordAlways,
     nullptr, &EkzReadAs<EkzTrimNurbsSurface, EkzTrimNurbsSurfaceRecord::Read>, nullptr,
     &EkzWriteAs<EkzTrimNurbsSurface, EkzTrimNurbsSurfaceRecord::Write>},
    {EkzFields::kGeometry, EkzFields::kBoundary, &EkzBoundary::ClassId, eRecordAlways, nullptr,
     &EkzReadAs<EkzBoundary, EkzBoundaryRecord::Read>, nullptr,
     &EkzWriteAs<EkzBoundary, EkzBoundaryRecord::Write>},
    {EkzFields::kGeometry, EkzFields::kLine, &EkzLine::ClassId, eRecordAlways, nullptr,
     &EkzReadAs<EkzLine, EkzLineRecord::Read>, nullptr, &EkzWriteAs<EkzLine, EkzLineRecord::Write>},
    {EkzFields::kGeometry, "Shape", &EkzShape::ClassId, eRecordWithShape, nullptr,
     &EkzReadAs<EkzShape, EkzShapeRecord::Read>, nullptr, &EkzWriteAs<EkzShape, EkzShapeRecord::Write>},
    {"Texture", nullptr, &EkzFileTexture::ClassId, eRecordAlways, "HLVRTextureDefinition",
     &EkzReadAs<EkzFileTexture, EkzFileTextureRecord::Read>, &EkzWriteAs<EkzFileTexture, EkzFileTextureRecord::Write>},
    {"Thumbnail", nullptr, &EkzThumbnail::ClassId, eRecordAlways, nullptr,
     &EkzReadAs<EkzThumbnail, EkzThumbnailRecord::Read>, &EkzWriteAs<EkzThumbnail, EkzThumbnailRecord::Write>},
    {"Video", nullptr, &EkzVideo::ClassId, eRecordAlways, nullptr, &EkzReadAs<EkzVideo, EkzVideoRecord::Read>,
     &EkzWriteAs<EkzVideo, EkzVideoRecord::Write>},
    {"Container", nullptr, &EkzContainer::ClassId, eRecordInScene, nullptr,
     &EkzReadAs<EkzObject, EkzContainerRecord::Read>, nullptr},
    {EkzFields::kDeformer, EkzFields::kSkin, &EkzSkin::ClassId, eRecordInScene, nullptr,
     &EkzReadAs<EkzSkin, EkzSkinRecord::Read>, &EkzWriteAs<EkzSkin, EkzSkinRecord::Write>},
    {EkzFields::kDeformer, EkzFields::kCluster, &EkzCluster::ClassId, eRecordInScene, nullptr,
     &EkzReadAs<EkzCluster, EkzClusterRecord::Read>, &EkzWriteAs<EkzCluster, EkzClusterRecord::Write>},
    {EkzFields::kDeformer, EkzFields::kVertexCacheDeformer, &EkzVertexCacheDeformer::ClassId, eRecordInScene,
     nullptr, nullptr, &EkzWriteAs<EkzVertexCacheDeformer, EkzVertexCacheDeformerRecord::Write>},
    {EkzFields::kDeformer, EkzFields::kBlendShape, &EkzBlendShape::ClassId, eRecordInSceneWithShape, nullptr,
     nullptr, &EkzWriteAs<EkzBlendShape, EkzBlendShapeRecord::Write>},
    {EkzFields::kDeformer, EkzFields::kBlendShapeChannel, &EkzBlendShapeChannel::ClassId, eRecordInSceneWithShape,
     nullptr, &EkzReadAs<EkzBlendShapeChannel, EkzBlendShapeChannelRecord::Read>,
     &EkzWriteAs<EkzBlendShapeChannel, EkzBlendShapeChannelRecord::Write>},
    {EkzFields::kGeometryWeightedMap, nullptr, &EkzGeometryWeightedMap::ClassId, eRecordAlways, nullptr,
     &EkzReadAs<EkzGeometryWeightedMap, EkzGeometryWeightedMapRecord::Read>,
     &EkzWriteAs<EkzGeometryWeightedMap, EkzGeometryWeightedMapRecord::Write>},
    {"Cache", nullptr, &EkzCache::ClassId, eRecordInScene, nullptr, &EkzReadAs<EkzCache, EkzCacheRecord::Read>,
     nullptr},
    {"Implementation", nullptr, &EkzImplementation::ClassId, eRecordAlways, nullptr, nullptr, nullptr},
    {"BindingTable", nullptr, &EkzBindingTable::ClassId, eRecordAlways, nullptr,
     &EkzReadAs<EkzBindingTableBase, EkzBindingTableRecord::Read>,
     &EkzWriteAs<EkzBindingTable, EkzBindingTableRecord::Write>},
    {"BindingOperator", nullptr, &EkzBindingOperator::ClassId, eRecordAlways, nullptr,
     &EkzReadAs<EkzBindingOperator, EkzBindingOperatorRecord::Read>,
     &EkzWriteAs<EkzBindingOperator, EkzBindingOperatorRecord::Write>},
    {"SelectionNode", nullptr, &EkzSelectionNode::ClassId, eRecordAlways, nullptr,
     &EkzReadAs<EkzSelectionNode, EkzSelectionNodeRecord::Read>,
     &EkzWriteAs<EkzSelectionNode, EkzSelectionNodeRecord::Write>},
    {"Collection", "SelectionSet", &EkzSelectionSet::ClassId, eRecordAlways, nullptr, nullptr,
     &EkzWriteAs<EkzSelectionSet, EkzSelectionSetRecord::Write>},
    {"Collection", nullptr, &EkzCollection::ClassId, eRecordAlways, nullptr, nullptr, nullptr},
    {"Document", nullptr, &EkzDocument::ClassId, eRecordAlways, nullptr, nullptr, nullptr},
    {"LayeredTexture", nullptr, &EkzLayeredTexture::ClassId, eRecordAlways, nullptr,
     &EkzReadAs<EkzLayeredTexture, EkzLayeredTextureRecord::Read>,
     &EkzWriteAs<EkzLayeredTexture, EkzLayeredTextureRecord::Write>},
    {"ProceduralTexture", nullptr, &EkzProceduralTexture::ClassId, eRecordAlways, nullptr, nullptr,
     &EkzWriteAs<EkzProceduralTexture, EkzProceduralTextureRecord::Write>},
    {"ObjectMetaData", nullptr, &EkzObjectMetaData::ClassId, eRecordAlways, nullptr, nullptr, nullptr},
    {"AnimationStack", nullptr, &EkzAnimStack::ClassId, eRecordWithAnimationOrAudio, nullptr, nullptr,
     &EkzWriteAs<EkzAnimStack, EkzAnimStackRecord::Write>},
    {"AnimationLayer", nullptr, &EkzAnimLayer::ClassId, eRecordWithAnimation, nullptr, nullptr,
     &EkzWriteAs<EkzAnimLayer, EkzAnimLayerRecord::Write>},
    {"AnimationCurveNode", nullptr, &EkzAnimCurveNode::ClassId, eRecordWithAnimation, nullptr, nullptr,
     &EkzWriteAs<EkzAnimCurveNode, EkzAnimCurveNodeRecord::Write>},
    {"AnimationCurve", nullptr, &EkzAnimCurve::ClassId, eRecordWithAnimation, nullptr, &EkzReadAs<EkzAnimCurve, EkzAnimCurveRecord::Read>,
     &EkzWriteAs<EkzAnimCurve, EkzAnimCurveRecord::Write>},
    {"AudioLayer", nullptr, &EkzAudioLayer::ClassId, eRecordWithAudio, nullptr, nullptr, nullptr},
    {"Audio", nullptr, &EkzAudio::ClassId, eRecordWithAudio, nullptr, &EkzReadAs<EkzAudio, EkzAudioRecord::Read>,
     &EkzWriteAs<EkzAudio, EkzAudioRecord::Write>},
};
} // namespace

// The caller gets the table itself, not a copy. The array is constant and has static storage, so
// it must be neither changed nor freed, and pointers to its rows stay valid while the program
// runs. The rows include some with neither reader nor writer, such as Document, so a caller must
// test a row's function pointers before calling through them.
const EkzRecordRow* EkzRecordTable::GetRows(int& pCount)
{
    // The count comes from the array's own size, so a row can be added or removed with no second
    // number to keep in step. With the 46 rows from Model to Audio, pCount becomes 46 and the
    // valid indexes are 0 to 45. The division works because kRecordRows is a real array here; on a
    // pointer it would give a wrong count.
    pCount = static_cast<int>(sizeof(kRecordRows) / sizeof(kRecordRows[0]));
    // The array turns into a pointer to its first row and loses its length, which is why pCount
    // has to travel with it. No empty row marks the end.
    return kRecordRows;
}

// Looks for a row that can write the object through mWrite. The nine geometry rows, from Mesh to
// Shape, leave their seventh place null and put their writer in the eighth, so this search passes
// over them. It can still stop at a more general row: a geometry object that also passes the
// NodeAttribute class test is answered with that row, while FindBodyWriter gives the row for its
// body.
const EkzRecordRow* EkzRecordTable::FindWriter(const EkzObject& pObject)
{
    // The loop variable is a reference because its address is returned. With a copy, the caller
    // would receive a pointer to a local that no longer exists.
    for (const EkzRecordRow& lRow : kRecordRows)
    {
        // The writer is tested first, so a row without one cannot end the search even when its
        // class fits. An object that matches only the Collection row therefore runs on to the end,
        // while one that also matches the SelectionSet row gets that row. mClass is dereferenced
        // without a null test, so a new row must name a class. The rows keep the address of the
        // class id, which means the id is looked at when the search runs, not when the table is
        // built.
        if (lRow.mWrite && pObject.GetClassId().Is(*lRow.mClass))
            return &lRow;
    }
    // Null is an ordinary answer for kinds listed without a writer, such as GlobalSettings,
    // SceneReference, Container or Cache, unless the object also matches another row that has one.
    // The caller has to test for it.
    return nullptr;
}

// The same search over the other writer member, with an answer that does not depend on FindWriter:
// an object may get a row from both, from one or from neither. Only the geometry rows fill the
// eighth place, and the shorter rows end before it. A new geometry row must keep the null in
// seventh place, or its writer would land in the member that FindWriter tests.
const EkzRecordRow* EkzRecordTable::FindBodyWriter(const EkzObject& pObject)
{
    for (const EkzRecordRow& lRow : kRecordRows)
    {
        // NodeAttribute stands above the geometry rows but has no body writer, so it cannot take
        // the match from them here. Among the geometry rows the first match wins, so a class that
        // also passes another row's test needs its own row above that one.
        if (lRow.mWriteBody && pObject.GetClassId().Is(*lRow.mClass))
            return &lRow;
    }
    // For a Video or a Texture, null says only that no separate body writer is listed; their rows
    // have a writer that FindWriter returns.
    return nullptr;
}
