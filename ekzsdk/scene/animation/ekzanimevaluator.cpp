#include "ekzsdk/scene/animation/ekzanimevaluator.h"

#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/ekzpropertytypes.h"
#include "ekzsdk/scene/geometry/ekznode.h"

EkzPropertyEvalState::EkzPropertyEvalState() : mValue(nullptr) {}

EkzPropertyEvalState::~EkzPropertyEvalState()
{
    if (mValue)
        mValue->Destroy();
}

EkzClassId EkzAnimEvaluator::ClassId;
EkzObjectCreateProc EkzAnimEvaluator::Allocate = nullptr;

EkzAnimEvaluator::EkzAnimEvaluator(EkzManager& pManager, const char* pName) : EkzObject(pManager, pName) {}

EkzAnimEvaluator::~EkzAnimEvaluator()
{
    EkzMapDelete(mStates);
}

EkzPropertyValue& EkzAnimEvaluator::GetPropertyValue(EkzProperty& pProperty, const EkzTime& pTime,
                                                     bool pForceEval)
{
    return *GetPropertyEvalState(pProperty, pTime, pForceEval)->mValue;
}

EkzPropertyEvalState* EkzAnimEvaluator::GetPropertyEvalState(EkzProperty& pProperty, const EkzTime&, bool)
{
    const EkzPropertyHandle& lHandle = pProperty.GetPropertyHandle();
    StateMap::RecordType* lRecord = mStates.Find(lHandle);
    if (!lRecord)
    {
        EkzPropertyEvalState* lState = EkzNew<EkzPropertyEvalState>();
        try
        {
            lRecord = mStates.Insert(lHandle, lState).mFirst;
        }
        catch (...)
        {
            EkzDelete(lState);
            throw;
        }
    }
    EkzPropertyEvalState* lState = lRecord->GetValue();

    // Without curves every evaluation is the property's current value; a fresh cell also
    // follows a property whose type is not the one last seen under this handle.
    const EEkzType lType = lHandle.GetType();
    EkzTypedValue lValue(lType);
    if (lValue.IsHeld())
        pProperty.Get(lValue.Data(), lType);
    EkzPropertyValue* lCell = EkzPropertyValue::Create(lValue.IsHeld() ? lValue.Data() : nullptr, lType);
    if (lState->mValue)
        lState->mValue->Destroy();
    lState->mValue = lCell;
    return lState;
}

void EkzAnimEvaluator::Reset()
{
    EkzMapDelete(mStates);
}

void EkzAnimEvaluator::Flush(EkzNode* pNode)
{
    if (!pNode || mStates.GetSize() == 0)
        return;
    const EkzPropertyHandle& lRoot = pNode->RootProperty.GetPropertyHandle();
    for (EkzPropertyHandle lHandle = lRoot.GetFirstDescendent(); lHandle.Valid();
         lHandle = lRoot.GetNextDescendent(lHandle))
    {
        StateMap::RecordType* lRecord = mStates.Find(lHandle);
        if (!lRecord)
            continue;
        EkzDelete(lRecord->GetValue());
        mStates.Remove(lHandle);
    }
}

EkzAnimCurveNode* EkzAnimEvaluator::GetPropertyCurveNode(EkzProperty&, EkzAnimLayer*)
{
    return nullptr;
}

EkzClassId EkzAnimEvaluator::GetClassId() const
{
    return ClassId;
}
