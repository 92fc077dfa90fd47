/*
 * Makes and identifies a plain named object whose one distinguishing answer is its type flag.
 * Creation goes through the manager with ClassId, either free-standing or inside a container.
 */
#include "ekzsdk/scene/geometry/ekzgenericnode.h"

#include "ekzsdk/core/ekzmanager.h"

EkzClassId EkzGenericNode::ClassId;

EkzGenericNode::EkzGenericNode(EkzManager& pManager, const char* pName) : EkzObject(pManager, pName) {}

EkzGenericNode::~EkzGenericNode() {}

EkzClassId EkzGenericNode::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzGenericNode::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzGenericNode>(pManager, pName, pFrom);
}

EkzGenericNode* EkzGenericNode::Create(EkzManager* pManager, const char* pName)
{
    return pManager ? static_cast<EkzGenericNode*>(pManager->CreateNewObjectFromClassId(ClassId, pName))
                    : nullptr;
}

EkzGenericNode* EkzGenericNode::Create(EkzObject* pContainer, const char* pName)
{
    // The manager is taken from the container, so a container without one cannot have an object
    // made in it and the call ends with null.
    if (!pContainer || !pContainer->GetEkzManager())
        return nullptr;
    return static_cast<EkzGenericNode*>(
        pContainer->GetEkzManager()->CreateNewObjectFromClassId(ClassId, pName, pContainer));
}

void EkzGenericNode::Construct(const EkzObject* pFrom)
{
    EkzObject::Construct(pFrom);
}

EkzStringList EkzGenericNode::GetTypeFlags() const
{
    // Built afresh on each call, so a caller may change its list without affecting the node.
    EkzStringList lFlags;
    lFlags.Add("GenericNode", 0);
    return lFlags;
}
