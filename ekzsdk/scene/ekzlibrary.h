#ifndef EKZSDK_SCENE_EKZLIBRARY_H
#define EKZSDK_SCENE_EKZLIBRARY_H

#include "ekzsdk/scene/ekzdocument.h"

// Completed with the documents and scenes subsystem; for now its class handle and allocator only.
class EkzLibrary : public EkzDocument
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);

protected:
    EkzLibrary(EkzManager& pManager, const char* pName);

private:
    // The allocator constructs through the root class.
    friend class EkzObject;
};

#endif
