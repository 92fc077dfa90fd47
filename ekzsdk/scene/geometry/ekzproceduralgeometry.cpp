/*
 * Gives procedural geometry its own class id and factories over EkzGeometry, without adding data
 * or behaviour. Both Create overloads pass ClassId to the manager, and Allocate constructs the
 * object through AllocateObject. The attribute kind is not overridden, so code that must tell this
 * class from its base has to go by class id.
 */
#include "ekzsdk/scene/geometry/ekzproceduralgeometry.h"

#include "ekzsdk/core/ekzmanager.h"

EkzClassId EkzProceduralGeometry::ClassId;

EkzProceduralGeometry::EkzProceduralGeometry(EkzManager& pManager, const char* pName)
    : EkzGeometry(pManager, pName)
{
}

EkzProceduralGeometry::~EkzProceduralGeometry() {}

EkzClassId EkzProceduralGeometry::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzProceduralGeometry::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzProceduralGeometry>(pManager, pName, pFrom);
}

EkzProceduralGeometry* EkzProceduralGeometry::Create(EkzManager* pManager, const char* pName)
{
    return pManager ? static_cast<EkzProceduralGeometry*>(pManager->CreateNewObjectFromClassId(ClassId, pName))
                    : nullptr;
}

EkzProceduralGeometry* EkzProceduralGeometry::Create(EkzObject* pContainer, const char* pName)
{
    if (!pContainer || !pContainer->GetEkzManager())
        return nullptr;
    return static_cast<EkzProceduralGeometry*>(
        pContainer->GetEkzManager()->CreateNewObjectFromClassId(ClassId, pName, pContainer));
}
