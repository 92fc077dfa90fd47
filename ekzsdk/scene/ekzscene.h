#ifndef EKZSDK_SCENE_EKZSCENE_H
#define EKZSDK_SCENE_EKZSCENE_H

#include "ekzsdk/scene/ekzdocument.h"

class EkzAnimEvaluator;
class EkzAnimStack;

// Completed with the documents and scenes subsystem; for now its class handle, allocator and
// the animation accessors that properties ask for.
class EkzScene : public EkzDocument
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);

    // The scene's own evaluator: none until the scene makes one.
    EkzAnimEvaluator* GetAnimationEvaluator();
    // None is current until the scene keeps track of one.
    EkzAnimStack* GetCurrentAnimationStack();

protected:
    EkzScene(EkzManager& pManager, const char* pName);

private:
    // The allocator constructs through the root class.
    friend class EkzObject;
};

#endif
