/*
 * Applies an operation to one object or to each member of a collection, with the work itself left
 * to overridable hooks. ProcessCollection runs the begin, process and end hooks in that order, and
 * the default process hook passes the members one by one to the same object hook that
 * ProcessObject uses.
 */
#include "ekzsdk/utils/ekzprocessor.h"

#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzquery.h"
#include "ekzsdk/scene/ekzcollection.h"

EkzClassId EkzProcessor::ClassId;

EkzProcessor::EkzProcessor(EkzManager& pManager, const char* pName) : EkzObject(pManager, pName) {}

EkzClassId EkzProcessor::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzProcessor::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzProcessor>(pManager, pName, pFrom);
}

EkzProcessor* EkzProcessor::Create(EkzManager* pManager, const char* pName)
{
    return pManager ? static_cast<EkzProcessor*>(pManager->CreateNewObjectFromClassId(ClassId, pName))
                    : nullptr;
}

EkzProcessor* EkzProcessor::Create(EkzObject* pContainer, const char* pName)
{
    if (!pContainer || !pContainer->GetEkzManager())
        return nullptr;
    return static_cast<EkzProcessor*>(
        pContainer->GetEkzManager()->CreateNewObjectFromClassId(ClassId, pName, pContainer));
}

bool EkzProcessor::ProcessCollection(EkzCollection* pCollection)
{
    // A begin hook that returns false cancels the run, and the end hook is then not called.
    if (!pCollection || !internal_ProcessCollectionBegin(pCollection))
        return false;
    // The result is held so that the end hook runs even after a failure; what the end hook returns
    // is ignored.
    const bool lResult = internal_ProcessCollection(pCollection);
    internal_ProcessCollectionEnd(pCollection);
    return lResult;
}

bool EkzProcessor::ProcessObject(EkzObject* pObject)
{
    return internal_ProcessObject(pObject);
}

bool EkzProcessor::internal_ProcessCollectionBegin(EkzCollection*)
{
    return true;
}

bool EkzProcessor::internal_ProcessCollectionEnd(EkzCollection*)
{
    return true;
}

// The base handles nothing and reports false; a derived class supplies the work.
bool EkzProcessor::internal_ProcessObject(EkzObject*)
{
    return false;
}

bool EkzProcessor::internal_ProcessCollection(EkzCollection* pCollection)
{
    const EkzCriteria lEveryObject = EkzCriteria::ObjectType(EkzObject::ClassId);
    const int lCount = pCollection->RootProperty.GetSrcObjectCount(lEveryObject);
    for (int i = 0; i < lCount; ++i)
    {
        EkzObject* lMember = pCollection->RootProperty.GetSrcObject(lEveryObject, i);
        if (!lMember)
            break;
        // The member's result is dropped, so the collection reports true even if members fail or
        // there are none.
        internal_ProcessObject(lMember);
    }
    return true;
}
