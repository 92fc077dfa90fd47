/*
 * Gives the base node attribute its identity, its creation paths and its one property, and answers
 * which nodes use it. Both creation paths go through the manager by class id. Node lookups read
 * the destination side of the root property, because the attribute is a source of its nodes.
 */
#include "ekzsdk/scene/geometry/ekznodeattribute.h"

#include "ekzsdk/core/ekzdatatypes.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzquery.h"
#include "ekzsdk/scene/geometry/ekznode.h"

EkzClassId EkzNodeAttribute::ClassId;

const char* EkzNodeAttribute::sColor = "Color";
const EkzDouble3 EkzNodeAttribute::sDefaultColor(0.8, 0.8, 0.8);

EkzNodeAttribute::EkzNodeAttribute(EkzManager& pManager, const char* pName) : EkzObject(pManager, pName) {}

EkzNodeAttribute::~EkzNodeAttribute() {}

EkzClassId EkzNodeAttribute::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzNodeAttribute::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzNodeAttribute>(pManager, pName, pFrom, ePropertiesOnce);
}

EkzNodeAttribute* EkzNodeAttribute::Create(EkzManager* pManager, const char* pName)
{
    return pManager ? static_cast<EkzNodeAttribute*>(pManager->CreateNewObjectFromClassId(ClassId, pName))
                    : nullptr;
}

EkzNodeAttribute* EkzNodeAttribute::Create(EkzObject* pContainer, const char* pName)
{
    if (!pContainer || !pContainer->GetEkzManager())
        return nullptr;
    return static_cast<EkzNodeAttribute*>(
        pContainer->GetEkzManager()->CreateNewObjectFromClassId(ClassId, pName, pContainer));
}

void EkzNodeAttribute::ConstructProperties(bool pForceSet)
{
    // The base object's properties are set up before the colour, and both steps get the same
    // pForceSet.
    EkzObject::ConstructProperties(pForceSet);
    Color.StaticInit(this, "Color", EkzColor3DT, sDefaultColor, pForceSet);
}

int EkzNodeAttribute::GetNodeCount() const
{
    return RootProperty.GetDstObjectCountOfClass(EkzNode::ClassId);
}

EkzNode* EkzNodeAttribute::GetNode(int pIndex) const
{
    return static_cast<EkzNode*>(RootProperty.GetDstObjectOfClass(EkzNode::ClassId, pIndex));
}

EkzNodeAttribute::EType EkzNodeAttribute::GetAttributeType() const
{
    // Code that picks attributes by kind, such as MeshWithPoints in the bounds code, passes over
    // an attribute that keeps this answer.
    return eUnknown;
}
