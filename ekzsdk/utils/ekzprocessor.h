#ifndef EKZSDK_UTILS_EKZPROCESSOR_H
#define EKZSDK_UTILS_EKZPROCESSOR_H

#include "ekzsdk/core/ekzobject.h"

class EkzCollection;

// The base of the document processors: they visit the members of a collection, or one object
// at a time, and do their work on each. Subclasses override the hooks they need.
class EkzProcessor : public EkzObject
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);

    static EkzProcessor* Create(EkzManager* pManager, const char* pName);
    // Null when the container is null or has no manager.
    static EkzProcessor* Create(EkzObject* pContainer, const char* pName);

    // The begin hook, the walk and the end hook; the walk's result, false when the begin hook
    // refuses or there is no collection.
    bool ProcessCollection(EkzCollection* pCollection);
    bool ProcessObject(EkzObject* pObject);

protected:
    EkzProcessor(EkzManager& pManager, const char* pName);

    virtual bool internal_ProcessCollectionBegin(EkzCollection* pCollection);
    virtual bool internal_ProcessCollectionEnd(EkzCollection* pCollection);
    // The base does nothing and answers false.
    virtual bool internal_ProcessObject(EkzObject* pObject);
    // Hands every direct member, as counted before the walk, to internal_ProcessObject; true
    // whatever the members' results.
    virtual bool internal_ProcessCollection(EkzCollection* pCollection);

private:
    // The allocator constructs through the root class.
    friend class EkzObject;
};

#endif
