/*
 * Implements an animation stack as a collection with a description and two time spans, each span
 * held as a separate start and stop property. InitTime creates these untyped properties, and
 * SetTime and GetTime move their values through a pointer and a type tag. A span is put together
 * when read and taken apart when written, with no check that the start comes before the stop. On
 * destruction the stack first gives up its place as the scene's current one.
 */
#include "ekzsdk/scene/animation/ekzanimstack.h"

#include "ekzsdk/core/ekzdatatypes.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/ekztakeinfo.h"

EkzClassId EkzAnimStack::ClassId;

namespace
{
// Finds or creates a time property; a new one, or any on a forced construction, starts at 0.
void InitTime(EkzProperty& pProperty, EkzObject* pObject, const char* pName, bool pForceSet)
{
    bool lWasFound = false;
    pProperty = EkzProperty::Create(pObject, EkzTimeDT, pName, "", true, &lWasFound);
    if (pForceSet || !lWasFound)
    {
        // The value goes in by address with its type beside it, so the variable must be an EkzTime
        // to match eEkzTime.
        const EkzTime lZero(0);
        pProperty.Set(&lZero, eEkzTime, false);
    }
    // Set on found properties as well as on new ones.
    pProperty.ModifyFlag(EkzPropertyFlags::eStatic, true);
}

void SetTime(EkzProperty& pProperty, const EkzTime& pTime)
{
    pProperty.Set(&pTime, eEkzTime);
}

EkzTime GetTime(const EkzProperty& pProperty)
{
    // Starts at 0, so the result is defined even if Get leaves it unwritten.
    EkzTime lTime(0);
    pProperty.Get(&lTime, eEkzTime);
    return lTime;
}
} // namespace

EkzAnimStack::EkzAnimStack(EkzManager& pManager, const char* pName) : EkzCollection(pManager, pName) {}

EkzClassId EkzAnimStack::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzAnimStack::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzAnimStack>(pManager, pName, pFrom, ePropertiesOnce);
}

EkzAnimStack* EkzAnimStack::Create(EkzManager* pManager, const char* pName)
{
    if (!pManager)
        return nullptr;
    return static_cast<EkzAnimStack*>(pManager->CreateNewObjectFromClassId(ClassId, pName));
}

EkzAnimStack* EkzAnimStack::Create(EkzObject* pContainer, const char* pName)
{
    EkzManager* lManager = pContainer ? pContainer->GetEkzManager() : nullptr;
    if (!lManager)
        return nullptr;
    return static_cast<EkzAnimStack*>(lManager->CreateNewObjectFromClassId(ClassId, pName, pContainer));
}

void EkzAnimStack::ConstructProperties(bool pForceSet)
{
    EkzCollection::ConstructProperties(pForceSet);
    Description.StaticInit(this, "Description", EkzStringDT, EkzString(""), pForceSet);
    InitTime(LocalStart, this, "LocalStart", pForceSet);
    InitTime(LocalStop, this, "LocalStop", pForceSet);
    InitTime(ReferenceStart, this, "ReferenceStart", pForceSet);
    InitTime(ReferenceStop, this, "ReferenceStop", pForceSet);
}

void EkzAnimStack::Reset(const EkzTakeInfo* pTakeInfo)
{
    Description.Set(pTakeInfo ? pTakeInfo->mDescription : EkzString(""));
    const EkzTime lZero(0);
    SetTime(LocalStart, lZero);
    SetTime(LocalStop, lZero);
    SetTime(ReferenceStart, lZero);
    SetTime(ReferenceStop, lZero);
    // Without a take the zeros written above stand. With one, all four times are written a second
    // time below.
    if (!pTakeInfo)
        return;
    SetTime(LocalStart, pTakeInfo->mLocalTimeSpan.GetStart());
    SetTime(LocalStop, pTakeInfo->mLocalTimeSpan.GetStop());
    SetTime(ReferenceStart, pTakeInfo->mReferenceTimeSpan.GetStart());
    SetTime(ReferenceStop, pTakeInfo->mReferenceTimeSpan.GetStop());
}

EkzTimeSpan EkzAnimStack::GetLocalTimeSpan() const
{
    return EkzTimeSpan(GetTime(LocalStart), GetTime(LocalStop));
}

void EkzAnimStack::SetLocalTimeSpan(const EkzTimeSpan& pTimeSpan)
{
    // Start and stop are two separate writes, so between them the stack holds the new start with
    // the old stop.
    SetTime(LocalStart, pTimeSpan.GetStart());
    SetTime(LocalStop, pTimeSpan.GetStop());
}

EkzTimeSpan EkzAnimStack::GetReferenceTimeSpan() const
{
    return EkzTimeSpan(GetTime(ReferenceStart), GetTime(ReferenceStop));
}

void EkzAnimStack::SetReferenceTimeSpan(const EkzTimeSpan& pTimeSpan)
{
    SetTime(ReferenceStart, pTimeSpan.GetStart());
    SetTime(ReferenceStop, pTimeSpan.GetStop());
}

void EkzAnimStack::Destruct(bool pRecursive)
{
    // The scene is looked up before the base class destructs the stack, while the stack can still
    // be asked for it.
    EkzScene* lScene = GetScene();
    // A scene that has another stack as its current one keeps it.
    if (lScene && lScene->GetCurrentAnimationStack() == this)
        lScene->SetCurrentAnimationStack(nullptr);
    EkzCollection::Destruct(pRecursive);
}
