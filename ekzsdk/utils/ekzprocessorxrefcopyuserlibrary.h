#ifndef EKZSDK_UTILS_EKZPROCESSORXREFCOPYUSERLIBRARY_H
#define EKZSDK_UTILS_EKZPROCESSORXREFCOPYUSERLIBRARY_H

#include "ekzsdk/utils/ekzprocessorxrefcopy.h"

// The copy used when assets move into a user library: per property it decides whether the
// referenced files are copied at all, leaving alone what a system library provides.
class EkzProcessorXRefCopyUserLibrary : public EkzProcessorXRefCopy
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);

    static EkzProcessorXRefCopyUserLibrary* Create(EkzManager* pManager, const char* pName);
    // Null when the container is null or has no manager.
    static EkzProcessorXRefCopyUserLibrary* Create(EkzObject* pContainer, const char* pName);

    EkzPropertyT<bool> CopyAllAssets;
    EkzPropertyT<bool> CopyExternalAssets;
    EkzPropertyT<bool> CopyAbsoluteUrlAssets;

protected:
    EkzProcessorXRefCopyUserLibrary(EkzManager& pManager, const char* pName);

    void ConstructProperties(bool pForceSet) override;
    bool ValidPropertyForXRefCopy(EkzObject* pObject, EkzProperty& pProperty) const override;

private:
    // The allocator constructs through the root class.
    friend class EkzObject;
};

#endif
