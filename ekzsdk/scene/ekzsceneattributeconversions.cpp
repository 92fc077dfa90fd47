// The scene-wide conversions of node attributes of one kind, and the class of each kind.
#include "ekzsdk/scene/ekzscene.h"

#include "ekzsdk/scene/geometry/ekzboundary.h"
#include "ekzsdk/scene/geometry/ekzcachedeffect.h"
#include "ekzsdk/scene/geometry/ekzcamera.h"
#include "ekzsdk/scene/geometry/ekzcamerastereo.h"
#include "ekzsdk/scene/geometry/ekzcameraswitcher.h"
#include "ekzsdk/scene/geometry/ekzlayer.h"
#include "ekzsdk/scene/geometry/ekzlight.h"
#include "ekzsdk/scene/geometry/ekzline.h"
#include "ekzsdk/scene/geometry/ekzlodgroup.h"
#include "ekzsdk/scene/geometry/ekzmarker.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekznull.h"
#include "ekzsdk/scene/geometry/ekznurbs.h"
#include "ekzsdk/scene/geometry/ekznurbscurve.h"
#include "ekzsdk/scene/geometry/ekznurbssurface.h"
#include "ekzsdk/scene/geometry/ekzopticalreference.h"
#include "ekzsdk/scene/geometry/ekzpatch.h"
#include "ekzsdk/scene/geometry/ekzshape.h"
#include "ekzsdk/scene/geometry/ekzskeleton.h"
#include "ekzsdk/scene/geometry/ekzsubdiv.h"
#include "ekzsdk/scene/geometry/ekztrimnurbssurface.h"

// Looks only at the attribute that GetNodeAttribute returns, and calls GenerateNormals only on
// meshes whose layer 0 stores normals by polygon vertex. Meshes with another mapping mode, or
// without normals, stay as they are. The walk goes over nodes, not meshes, so a mesh shared by two
// nodes is reached twice and is tested afresh the second time.
void EkzScene::ConvertMeshNormals()
{
    // The iterator filters by the node class id, which is what the unchecked cast in the loop
    // relies on.
    EkzIteratorSrcBase lNodes(this, EkzNode::ClassId);
    while (EkzObject* lObject = lNodes.GetNext())
    {
        EkzNode* lNode = static_cast<EkzNode*>(lObject);
        const EkzNodeAttribute* lAttribute = lNode->GetNodeAttribute();
        if (!lAttribute || lAttribute->GetAttributeType() != EkzNodeAttribute::eMesh)
            continue;
        EkzMesh* lMesh = lNode->GetMesh();
        // Each lookup passes a null on to the next, so a mesh with no layer 0 ends up with null
        // normals and is skipped.
        EkzLayer* lLayer = lMesh ? lMesh->GetLayer(0) : nullptr;
        const EkzLayerElementNormal* lNormals = lLayer ? lLayer->GetNormals() : nullptr;
        if (lNormals && lNormals->GetMappingMode() == EkzLayerElement::eByPolygonVertex)
            lMesh->GenerateNormals(true, true, false);
    }
}

// The nodes stay in the scene and only lose their attribute: no EkzNull is put in its place, and
// the curve object is not destroyed here. Other NURBS kinds, such as eNurbs or eNurbsSurface, do
// not match and are kept.
void EkzScene::ConvertNurbsCurvesToNulls()
{
    EkzIteratorSrcBase lNodes(this, EkzNode::ClassId);
    while (EkzObject* lObject = lNodes.GetNext())
    {
        EkzNode* lNode = static_cast<EkzNode*>(lObject);
        const EkzNodeAttribute* lAttribute = lNode->GetNodeAttribute();
        if (lAttribute && lAttribute->GetAttributeType() == EkzNodeAttribute::eNurbsCurve)
            lNode->SetNodeAttribute(nullptr);
    }
}

// The mapping cannot be reversed, since some kinds share a class id. The result is usable as a
// class filter for any input, including a value outside the enumeration.
EkzClassId EkzScene::ConvertAttributeTypeToClassID(EkzNodeAttribute::EType pAttributeType)
{
    switch (pAttributeType)
    {
    case EkzNodeAttribute::eNull:
        return EkzNull::ClassId;
    // An optical marker has no class of its own: both kinds give EkzMarker, so telling them apart
    // takes the attribute type.
    case EkzNodeAttribute::eMarker:
    case EkzNodeAttribute::eOpticalMarker:
        return EkzMarker::ClassId;
    case EkzNodeAttribute::eSkeleton:
        return EkzSkeleton::ClassId;
    case EkzNodeAttribute::eMesh:
        return EkzMesh::ClassId;
    case EkzNodeAttribute::eNurbs:
        return EkzNurbs::ClassId;
    case EkzNodeAttribute::ePatch:
        return EkzPatch::ClassId;
    case EkzNodeAttribute::eCamera:
        return EkzCamera::ClassId;
    case EkzNodeAttribute::eCameraStereo:
        return EkzCameraStereo::ClassId;
    case EkzNodeAttribute::eCameraSwitcher:
        return EkzCameraSwitcher::ClassId;
    case EkzNodeAttribute::eLight:
        return EkzLight::ClassId;
    case EkzNodeAttribute::eOpticalReference:
        return EkzOpticalReference::ClassId;
    case EkzNodeAttribute::eNurbsCurve:
        return EkzNurbsCurve::ClassId;
    case EkzNodeAttribute::eTrimNurbsSurface:
        return EkzTrimNurbsSurface::ClassId;
    case EkzNodeAttribute::eBoundary:
        return EkzBoundary::ClassId;
    case EkzNodeAttribute::eNurbsSurface:
        return EkzNurbsSurface::ClassId;
    case EkzNodeAttribute::eShape:
        return EkzShape::ClassId;
    case EkzNodeAttribute::eLODGroup:
        return EkzLODGroup::ClassId;
    case EkzNodeAttribute::eSubDiv:
        return EkzSubDiv::ClassId;
    case EkzNodeAttribute::eCachedEffect:
        return EkzCachedEffect::ClassId;
    case EkzNodeAttribute::eLine:
        return EkzLine::ClassId;
    // A kind without a case gets the id of the base attribute class. Because of this branch a
    // compiler will usually not warn about a newly added kind, which has to be given its case by
    // hand.
    default:
        return EkzNodeAttribute::ClassId;
    }
}
