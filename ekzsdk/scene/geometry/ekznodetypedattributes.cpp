/*
 * Gives typed access to what is attached to a node, returning null when nothing suitable is found.
 * Non-geometry getters look only at the default attribute, while the getters for one kind of
 * geometry start from GetGeometry and then search the node's attributes by index. A kind test and
 * a class test both precede the downcast, so callers need only check for null. Nothing is cached,
 * so a result reflects the attributes at the time of the call.
 */
#include "ekzsdk/scene/geometry/ekznode.h"

#include "ekzsdk/scene/geometry/ekzcachedeffect.h"
#include "ekzsdk/scene/geometry/ekzcamera.h"
#include "ekzsdk/scene/geometry/ekzcamerastereo.h"
#include "ekzsdk/scene/geometry/ekzcameraswitcher.h"
#include "ekzsdk/scene/geometry/ekzgeometry.h"
#include "ekzsdk/scene/geometry/ekzlight.h"
#include "ekzsdk/scene/geometry/ekzline.h"
#include "ekzsdk/scene/geometry/ekzlodgroup.h"
#include "ekzsdk/scene/geometry/ekzmarker.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/ekznodeattribute.h"
#include "ekzsdk/scene/geometry/ekznull.h"
#include "ekzsdk/scene/geometry/ekznurbs.h"
#include "ekzsdk/scene/geometry/ekznurbscurve.h"
#include "ekzsdk/scene/geometry/ekznurbssurface.h"
#include "ekzsdk/scene/geometry/ekzopticalreference.h"
#include "ekzsdk/scene/geometry/ekzpatch.h"
#include "ekzsdk/scene/geometry/ekzskeleton.h"
#include "ekzsdk/scene/geometry/ekzsubdiv.h"
#include "ekzsdk/scene/geometry/ekztrimnurbssurface.h"

namespace
{
// The kind a file or plug-in reports and the class of the object must both agree before the
// cast: a plug-in class may report any kind.
template <class T>
T* DefaultAttributeOf(const EkzNode& pNode, EkzNodeAttribute::EType pType)
{
    EkzNodeAttribute* lAttribute = const_cast<EkzNode&>(pNode).GetNodeAttribute();
    // The null test must come first, since the other two dereference the attribute.
    if (!lAttribute || lAttribute->GetAttributeType() != pType || !lAttribute->Is<T>())
        return nullptr;
    return static_cast<T*>(lAttribute);
}

// A node whose default attribute is something else still yields its geometry of that kind.
template <class T>
T* GeometryOf(const EkzNode& pNode, EkzNodeAttribute::EType pType)
{
    EkzNodeAttribute* lFound = pNode.GetGeometry();
    // A default geometry of the wanted kind wins at once, whatever its index.
    if (!lFound || lFound->GetAttributeType() != pType)
    {
        // A geometry of another kind has to be dropped, or the loop condition would stop the
        // search before it starts. With a NURBS default at index 0 and a mesh at index 1, GetMesh
        // clears the NURBS, passes index 0 and takes index 1.
        lFound = nullptr;
        EkzNode& lNode = const_cast<EkzNode&>(pNode);
        const int lCount = lNode.GetNodeAttributeCount();
        for (int i = 0; i < lCount && !lFound; ++i)
        {
            EkzNodeAttribute* lAttribute = lNode.GetNodeAttributeByIndex(i);
            if (lAttribute && lAttribute->GetAttributeType() == pType)
                lFound = lAttribute;
        }
    }
    // The search matched on kind alone, so the class is still unproven here.
    return (lFound && lFound->Is<T>()) ? static_cast<T*>(lFound) : nullptr;
}
} // namespace

EkzNull* EkzNode::GetNull() const
{
    return DefaultAttributeOf<EkzNull>(*this, EkzNodeAttribute::eNull);
}

EkzMarker* EkzNode::GetMarker() const
{
    return DefaultAttributeOf<EkzMarker>(*this, EkzNodeAttribute::eMarker);
}

// MoveBindingBy uses this to decide whether the clusters linking a node need moving; a skeleton
// that is not the default attribute does not count.
EkzSkeleton* EkzNode::GetSkeleton() const
{
    return DefaultAttributeOf<EkzSkeleton>(*this, EkzNodeAttribute::eSkeleton);
}

// Kinds are compared exactly: an attribute reporting eCameraStereo yields null here, whatever its
// class derives from.
EkzCamera* EkzNode::GetCamera() const
{
    return DefaultAttributeOf<EkzCamera>(*this, EkzNodeAttribute::eCamera);
}

EkzCameraStereo* EkzNode::GetCameraStereo() const
{
    return DefaultAttributeOf<EkzCameraStereo>(*this, EkzNodeAttribute::eCameraStereo);
}

EkzCameraSwitcher* EkzNode::GetCameraSwitcher() const
{
    return DefaultAttributeOf<EkzCameraSwitcher>(*this, EkzNodeAttribute::eCameraSwitcher);
}

EkzLight* EkzNode::GetLight() const
{
    return DefaultAttributeOf<EkzLight>(*this, EkzNodeAttribute::eLight);
}

EkzOpticalReference* EkzNode::GetOpticalReference() const
{
    return DefaultAttributeOf<EkzOpticalReference>(*this, EkzNodeAttribute::eOpticalReference);
}

EkzLODGroup* EkzNode::GetLodGroup() const
{
    return DefaultAttributeOf<EkzLODGroup>(*this, EkzNodeAttribute::eLODGroup);
}

EkzCachedEffect* EkzNode::GetCachedEffect() const
{
    return DefaultAttributeOf<EkzCachedEffect>(*this, EkzNodeAttribute::eCachedEffect);
}

// The pivot conversion bakes into the geometry returned here, so one that is not the default
// attribute is left alone by it.
EkzGeometry* EkzNode::GetGeometry() const
{
    EkzNodeAttribute* lAttribute = const_cast<EkzNode*>(this)->GetNodeAttribute();
    if (!lAttribute || !lAttribute->Is<EkzGeometry>())
        return nullptr;
    switch (lAttribute->GetAttributeType())
    {
    case EkzNodeAttribute::eMesh:
    case EkzNodeAttribute::eNurbs:
    case EkzNodeAttribute::ePatch:
    case EkzNodeAttribute::eNurbsCurve:
    case EkzNodeAttribute::eTrimNurbsSurface:
    // No getter below asks for this kind, so here a boundary is handed out only as the base class.
    case EkzNodeAttribute::eBoundary:
    case EkzNodeAttribute::eNurbsSurface:
    case EkzNodeAttribute::eSubDiv:
    case EkzNodeAttribute::eLine:
        return static_cast<EkzGeometry*>(lAttribute);
    // Being an EkzGeometry is not enough: a kind outside the list gives null.
    default:
        return nullptr;
    }
}

// This can succeed where GetGeometry returns null, for example with a null object as default
// attribute and a mesh behind it.
EkzMesh* EkzNode::GetMesh() const
{
    return GeometryOf<EkzMesh>(*this, EkzNodeAttribute::eMesh);
}

EkzNurbs* EkzNode::GetNurbs() const
{
    return GeometryOf<EkzNurbs>(*this, EkzNodeAttribute::eNurbs);
}

EkzPatch* EkzNode::GetPatch() const
{
    return GeometryOf<EkzPatch>(*this, EkzNodeAttribute::ePatch);
}

EkzNurbsCurve* EkzNode::GetNurbsCurve() const
{
    return GeometryOf<EkzNurbsCurve>(*this, EkzNodeAttribute::eNurbsCurve);
}

EkzTrimNurbsSurface* EkzNode::GetTrimNurbsSurface() const
{
    return GeometryOf<EkzTrimNurbsSurface>(*this, EkzNodeAttribute::eTrimNurbsSurface);
}

EkzNurbsSurface* EkzNode::GetNurbsSurface() const
{
    return GeometryOf<EkzNurbsSurface>(*this, EkzNodeAttribute::eNurbsSurface);
}

EkzSubDiv* EkzNode::GetSubdiv() const
{
    return GeometryOf<EkzSubDiv>(*this, EkzNodeAttribute::eSubDiv);
}

EkzLine* EkzNode::GetLine() const
{
    return GeometryOf<EkzLine>(*this, EkzNodeAttribute::eLine);
}
