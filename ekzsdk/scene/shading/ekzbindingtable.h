#ifndef EKZSDK_SCENE_SHADING_EKZBINDINGTABLE_H
#define EKZSDK_SCENE_SHADING_EKZBINDINGTABLE_H

#include "ekzsdk/scene/shading/ekzbindingtablebase.h"

// How the parameters of one render target are fed from the scene.
class EkzBindingTable : public EkzBindingTableBase
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);

    static EkzBindingTable* Create(EkzManager* pManager, const char* pName);
    // Connected to the container; null without a container or its manager.
    static EkzBindingTable* Create(EkzObject* pContainer, const char* pName);

protected:
    EkzBindingTable(EkzManager& pManager, const char* pName);

private:
    // The allocator constructs through the root class.
    friend class EkzObject;
};

#endif
