// The scene's conversion of NURBS surfaces, which needs the geometry converter of this layer.
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/utils/ekzgeometryconverter.h"

void EkzScene::ConvertNurbsSurfaceToNurbs()
{
    EkzGeometryConverter lConverter(GetEkzManager());
    EkzIteratorSrcBase lNodes(this, EkzNode::ClassId);
    while (EkzObject* lObject = lNodes.GetNext())
    {
        EkzNode* lNode = static_cast<EkzNode*>(lObject);
        const EkzNodeAttribute* lAttribute = lNode->GetNodeAttribute();
        if (lAttribute && lAttribute->GetAttributeType() == EkzNodeAttribute::eNurbsSurface)
            lConverter.ConvertNurbsSurfaceToNurbsInPlace(lNode);
    }
}
