#ifndef EKZSDK_SCENE_ANIMATION_EKZANIMEVALCLASSIC_H
#define EKZSDK_SCENE_ANIMATION_EKZANIMEVALCLASSIC_H

#include "ekzsdk/scene/animation/ekzanimevaluator.h"

// Completed with the animation subsystem; for now its class handle and allocator only.
class EkzAnimEvalClassic : public EkzAnimEvaluator
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);
    // A new evaluator of the manager; null without a manager or a registered class.
    static EkzAnimEvalClassic* Create(EkzManager* pManager, const char* pName);
    // The same, connected as a source of the container; null for a null container or one
    // without a manager.
    static EkzAnimEvalClassic* Create(EkzObject* pContainer, const char* pName);

protected:
    EkzAnimEvalClassic(EkzManager& pManager, const char* pName);

private:
    // The allocator constructs through the root class.
    friend class EkzObject;
};

#endif
