#ifndef EKZSDK_SCENE_ANIMATION_EKZANIMSTACK_H
#define EKZSDK_SCENE_ANIMATION_EKZANIMSTACK_H

#include "ekzsdk/core/base/ekzstring.h"
#include "ekzsdk/core/base/ekztime.h"
#include "ekzsdk/scene/ekzcollection.h"

class EkzAnimEvaluator;
class EkzTakeInfo;

// One take of a scene's animation: its layers are members, in blending order, the first being
// the base layer.
class EkzAnimStack : public EkzCollection
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);

    // Through the manager's factory; null without a manager, or a container without one. The
    // container form makes the stack a source of the container.
    static EkzAnimStack* Create(EkzManager* pManager, const char* pName);
    static EkzAnimStack* Create(EkzObject* pContainer, const char* pName);

    // The description from the take and its local and reference spans; without a take, an empty
    // description and four zero times. The name and the layers are left as they are.
    void Reset(const EkzTakeInfo* pTakeInfo = nullptr);

    EkzTimeSpan GetLocalTimeSpan() const;
    void SetLocalTimeSpan(const EkzTimeSpan& pTimeSpan);
    EkzTimeSpan GetReferenceTimeSpan() const;
    void SetReferenceTimeSpan(const EkzTimeSpan& pTimeSpan);

    // Merges every layer into the base layer: each property the other layers animate, or the
    // base layer animates more than once, is sampled through the evaluator from the start, every
    // period, up to the first sample at or after the stop, and gets one new curve node in the
    // base layer; then its former curve nodes and every other layer are destroyed. False, with
    // nothing changed, for a null evaluator or one of another scene, a single layer, a stack
    // outside a scene, a period of 0 or less, more samples than a curve holds, sample times past
    // the end of time, nothing animated, or a new curve node or curve that cannot be made. The
    // scene's current stack is the same afterwards.
    bool BakeLayers(EkzAnimEvaluator* pEvaluator, EkzTime pStart, EkzTime pStop, EkzTime pPeriod);

    EkzPropertyT<EkzString> Description;
    // Times: the local span is the play range, the reference span the one files carry.
    EkzProperty LocalStart;
    EkzProperty LocalStop;
    EkzProperty ReferenceStart;
    EkzProperty ReferenceStop;

protected:
    EkzAnimStack(EkzManager& pManager, const char* pName);
    void ConstructProperties(bool pForceSet) override;
    // A scene whose current stack this is is left without one.
    void Destruct(bool pRecursive) override;

private:
    // The allocator constructs through the root class.
    friend class EkzObject;
};

#endif
