#ifndef EKZSDK_SCENE_EKZDOCUMENT_H
#define EKZSDK_SCENE_EKZDOCUMENT_H

#include "ekzsdk/scene/ekzcollection.h"

// Completed with the documents and scenes subsystem; for now its class handle and allocator only.
class EkzDocument : public EkzCollection
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);

protected:
    EkzDocument(EkzManager& pManager, const char* pName);

private:
    // The allocator constructs through the root class.
    friend class EkzObject;
};

#endif
