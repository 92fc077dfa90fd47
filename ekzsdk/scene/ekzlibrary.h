#ifndef EKZSDK_SCENE_EKZLIBRARY_H
#define EKZSDK_SCENE_EKZLIBRARY_H

#include "ekzsdk/scene/ekzdocument.h"

// Completed with the documents and scenes subsystem; for now its class handle, allocator and
// creation.
class EkzLibrary : public EkzDocument
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);

    // Through the manager's factory; null without a manager, or a container without one. The
    // container form makes the library a source of the container.
    static EkzLibrary* Create(EkzManager* pManager, const char* pName);
    static EkzLibrary* Create(EkzObject* pContainer, const char* pName);

    // Whether the library is one the system provides, whose assets need no copy of their own.
    bool IsSystemLibrary() const { return mSystemLibrary; }
    void SetSystemLibrary(bool pSystemLibrary) { mSystemLibrary = pSystemLibrary; }

protected:
    EkzLibrary(EkzManager& pManager, const char* pName);

private:
    // The allocator constructs through the root class.
    friend class EkzObject;

    bool mSystemLibrary = false;
};

#endif
