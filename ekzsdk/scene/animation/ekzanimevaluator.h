#ifndef EKZSDK_SCENE_ANIMATION_EKZANIMEVALUATOR_H
#define EKZSDK_SCENE_ANIMATION_EKZANIMEVALUATOR_H

#include "ekzsdk/core/base/ekzmap.h"
#include "ekzsdk/core/base/ekztime.h"
#include "ekzsdk/core/ekzobject.h"
#include "ekzsdk/core/ekzpropertydef.h"
#include "ekzsdk/core/ekzpropertyhandle.h"

class EkzAnimCurveNode;
class EkzAnimLayer;
class EkzNode;

// The evaluated state of one property: its value cell, in the property's own type.
class EkzPropertyEvalState
{
public:
    EkzPropertyEvalState();
    ~EkzPropertyEvalState();

    EkzPropertyValue* mValue;

private:
    EkzPropertyEvalState(const EkzPropertyEvalState&) = delete;
    EkzPropertyEvalState& operator=(const EkzPropertyEvalState&) = delete;
};

// Completed with the animation subsystem; for now it evaluates a property to its own value,
// as no curve animates anything yet.
class EkzAnimEvaluator : public EkzObject
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    // Abstract: never assigned, so the class makes no objects.
    static EkzObjectCreateProc Allocate;

    // The property's value at the time. The cell stays the evaluator's: it is valid until the
    // property is evaluated again or the evaluator goes.
    EkzPropertyValue& GetPropertyValue(EkzProperty& pProperty, const EkzTime& pTime, bool pForceEval = false);
    EkzPropertyEvalState* GetPropertyEvalState(EkzProperty& pProperty, const EkzTime& pTime,
                                               bool pForceEval = false);
    // Drops every evaluated state: the cells handed out so far are gone.
    void Reset();
    // Drops the evaluated states of the node's properties, so that the next evaluation recomputes
    // them.
    void Flush(EkzNode* pNode);
    // The curve node that animates the property in the layer; none while curves cannot exist.
    EkzAnimCurveNode* GetPropertyCurveNode(EkzProperty& pProperty, EkzAnimLayer* pAnimLayer);

protected:
    EkzAnimEvaluator(EkzManager& pManager, const char* pName);
    ~EkzAnimEvaluator() override;

private:
    typedef EkzMap<EkzPropertyHandle, EkzPropertyEvalState*> StateMap;

    StateMap mStates;
};

#endif
