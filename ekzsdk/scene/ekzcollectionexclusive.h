#ifndef EKZSDK_SCENE_EKZCOLLECTIONEXCLUSIVE_H
#define EKZSDK_SCENE_EKZCOLLECTIONEXCLUSIVE_H

#include "ekzsdk/scene/ekzcollection.h"

// A collection whose members belong to one collection of its class at a time; a collection of a
// class derived from it (such as the display layer) counts as one of its class.
class EkzCollectionExclusive : public EkzCollection
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);

    // Through the manager's factory; null without a manager, or a container without one. The
    // container form makes the collection a source of the container.
    static EkzCollectionExclusive* Create(EkzManager* pManager, const char* pName);
    static EkzCollectionExclusive* Create(EkzObject* pContainer, const char* pName);

    // False, and nothing changed, for a member already in a collection of this collection's
    // runtime class or of a class derived from it (this one included): a member is never moved
    // from one to another, it must be removed first.
    bool AddMember(EkzObject* pMember) override;

protected:
    EkzCollectionExclusive(EkzManager& pManager, const char* pName);

private:
    // The allocator constructs through the root class.
    friend class EkzObject;
};

#endif
