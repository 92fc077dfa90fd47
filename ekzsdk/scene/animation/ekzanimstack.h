#ifndef EKZSDK_SCENE_ANIMATION_EKZANIMSTACK_H
#define EKZSDK_SCENE_ANIMATION_EKZANIMSTACK_H

#include "ekzsdk/core/base/ekzstring.h"
#include "ekzsdk/core/base/ekztime.h"
#include "ekzsdk/scene/ekzcollection.h"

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
