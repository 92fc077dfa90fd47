#include "ekzsdk/scene/shading/ekzbindingoperator.h"

#include "ekzsdk/core/ekzdatatypes.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzpropertytypes.h"
#include "ekzsdk/core/ekzquery.h"
#include "ekzsdk/scene/shading/ekzimplementation.h"

#include <cstring>
#include <map>
#include <string>

EkzClassId EkzBindingOperator::ClassId;

const char* EkzBindingOperator::sFunctionName = "FunctionName";
const char* EkzBindingOperator::sTargetName = "TargetName";
const char* EkzBindingOperator::sDefaultFunctionName = "";
const char* EkzBindingOperator::sDefaultTargetName = "";

namespace
{
const char* const kPropertyEntry = "EkzPropertyEntry";
const char* const kOperatorEntry = "EkzOperatorEntry";
const char* const kConstantEntry = "EkzConstantEntry";

// Names are copied, so a creator may hand out a name that does not outlive it.
std::map<std::string, const EkzBindingOperator::FunctionCreatorBase*>& Registry()
{
    static std::map<std::string, const EkzBindingOperator::FunctionCreatorBase*> sRegistry;
    return sRegistry;
}

EkzImplementation* ImplementationOf(const EkzBindingOperator& pOperator)
{
    // Read straight from the links: an operator has few destinations.
    return static_cast<EkzImplementation*>(
        pOperator.RootProperty.GetDstObjectOfClass(EkzImplementation::ClassId, 0));
}

// The property or constant behind a property or constant entry, with its value type in pType
// (its type is read once); invalid for any other.
EkzProperty BoundProperty(const EkzBindingOperator& pOperator, const EkzObject* pObject,
                          const EkzBindingTableEntry& pEntry, EEkzType& pType)
{
    const char* lType = pEntry.GetEntryType(true);
    EkzProperty lProperty;
    if (std::strcmp(lType, kPropertyEntry) == 0)
    {
        if (pObject)
            lProperty = pObject->RootProperty.FindHierarchical(pEntry.GetSource());
    }
    else if (std::strcmp(lType, kConstantEntry) == 0)
    {
        if (EkzImplementation* lImplementation = ImplementationOf(pOperator))
        {
            const EkzProperty lConstants = lImplementation->GetConstants();
            if (lConstants.IsValid())
                lProperty = lConstants.FindHierarchical(pEntry.GetSource());
        }
    }
    pType = lProperty.IsValid() ? lProperty.GetPropertyDataType().GetType() : eEkzUndefined;
    return lProperty.IsValid() && pType != eEkzReference ? lProperty : EkzProperty();
}

// The result of the operator an operator entry names, evaluated on pObject.
bool OperatorValue(const EkzBindingOperator& pOperator, const EkzObject* pObject,
                   const EkzBindingTableEntry& pEntry, EEkzType* pResultType, void** pResult)
{
    EkzImplementation* lImplementation = ImplementationOf(pOperator);
    if (!lImplementation || !pObject)
        return false;
    const EkzBindingOperator* lOperator = lImplementation->GetOperatorByTargetName(pEntry.GetSource());
    return lOperator && lOperator->Evaluate(pObject, pResultType, pResult);
}

// A new copy of a bound property's value of type pType.
bool PropertyValue(const EkzProperty& pProperty, EEkzType pType, EEkzType* pResultType, void** pResult)
{
    void* lValue = EkzTypeAllocate(pType);
    if (!lValue)
        return false;
    pProperty.Get(lValue, pType);
    *pResultType = pType;
    *pResult = lValue;
    return true;
}

// Types whose value fits in eight bytes and needs no construction.
bool IsPlainNumber(EEkzType pType)
{
    switch (pType)
    {
    case eEkzChar:
    case eEkzUChar:
    case eEkzShort:
    case eEkzUShort:
    case eEkzUInt:
    case eEkzBool:
    case eEkzInt:
    case eEkzEnum:
    case eEkzEnumM:
    case eEkzFloat:
    case eEkzDouble: return true;
    default: return false;
    }
}

// Leaves pResult as it was for a type that does not convert.
void ToFloat(EEkzType pType, const void* pValue, float& pResult)
{
    switch (pType)
    {
    case eEkzChar: pResult = static_cast<float>(*static_cast<const signed char*>(pValue)); break;
    case eEkzUChar:
    case eEkzBool: pResult = static_cast<float>(*static_cast<const unsigned char*>(pValue)); break;
    case eEkzShort: pResult = static_cast<float>(*static_cast<const short*>(pValue)); break;
    case eEkzUShort: pResult = static_cast<float>(*static_cast<const unsigned short*>(pValue)); break;
    case eEkzUInt: pResult = static_cast<float>(*static_cast<const unsigned int*>(pValue)); break;
    case eEkzHalfFloat: pResult = static_cast<const EkzHalfFloat*>(pValue)->value(); break;
    case eEkzInt:
    case eEkzEnum:
    case eEkzEnumM: pResult = static_cast<float>(*static_cast<const int*>(pValue)); break;
    case eEkzFloat: pResult = *static_cast<const float*>(pValue); break;
    case eEkzDouble: pResult = static_cast<float>(*static_cast<const double*>(pValue)); break;
    case eEkzDistance: pResult = static_cast<const EkzDistance*>(pValue)->internalValue(); break;
    default: break;
    }
}
} // namespace

// Marks an operator busy for one evaluation; a second entry while busy is a cycle.
class EkzBindingOperatorReentry
{
public:
    explicit EkzBindingOperatorReentry(const EkzBindingOperator& pOperator)
        : mOperator(pOperator), mEntered(!pOperator.mEvaluating)
    {
        if (mEntered)
            mOperator.mEvaluating = true;
    }
    ~EkzBindingOperatorReentry()
    {
        if (mEntered)
            mOperator.mEvaluating = false;
    }
    bool Entered() const { return mEntered; }

private:
    const EkzBindingOperator& mOperator;
    const bool mEntered;
};

EkzBindingOperator::EkzBindingOperator(EkzManager& pManager, const char* pName)
    : EkzBindingTableBase(pManager, pName), mFunctionInstance(nullptr), mEvaluating(false)
{
}

EkzBindingOperator::~EkzBindingOperator()
{
    EkzDelete(mFunctionInstance);
}

EkzClassId EkzBindingOperator::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzBindingOperator::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzBindingOperator>(pManager, pName, pFrom);
}

EkzBindingOperator* EkzBindingOperator::Create(EkzManager* pManager, const char* pName)
{
    return pManager ? static_cast<EkzBindingOperator*>(pManager->CreateNewObjectFromClassId(ClassId, pName))
                    : nullptr;
}

EkzBindingOperator* EkzBindingOperator::Create(EkzObject* pContainer, const char* pName)
{
    if (!pContainer || !pContainer->GetEkzManager())
        return nullptr;
    return static_cast<EkzBindingOperator*>(
        pContainer->GetEkzManager()->CreateNewObjectFromClassId(ClassId, pName, pContainer));
}

void EkzBindingOperator::Construct(const EkzObject* pFrom)
{
    EkzBindingTableBase::Construct(pFrom);
    // A clone makes its own function at its first evaluation.
    mFunctionInstance = nullptr;
}

void EkzBindingOperator::ConstructProperties(bool pForceSet)
{
    EkzBindingTableBase::ConstructProperties(pForceSet);
    FunctionName.StaticInit(this, sFunctionName, EkzStringDT, EkzString(sDefaultFunctionName), pForceSet);
    TargetName.StaticInit(this, sTargetName, EkzStringDT, EkzString(sDefaultTargetName), pForceSet);
}

void EkzBindingOperator::Destruct(bool pRecursive)
{
    EkzDelete(mFunctionInstance);
    mFunctionInstance = nullptr;
    EkzBindingTableBase::Destruct(pRecursive);
}

void EkzBindingOperator::InstantiateFunction() const
{
    if (mFunctionInstance)
        return;
    const EkzString lName = FunctionName.Get();
    if (const FunctionCreatorBase* lCreator = FunctionRegistry::FindCreator(lName.Buffer()))
        mFunctionInstance = lCreator->CreateFunction();
}

bool EkzBindingOperator::Evaluate(const EkzObject* pObject, EEkzType* pResultType, void** pResult) const
{
    if (!pObject || !pResultType || !pResult)
        return false;
    InstantiateFunction();
    if (!mFunctionInstance)
        return false;
    const EkzBindingOperatorReentry lReentry(*this);
    return lReentry.Entered() && mFunctionInstance->Evaluate(this, pObject, pResultType, pResult);
}

bool EkzBindingOperator::ReverseEvaluate(const EkzObject* pTarget, const void* pIn, void** pOut,
                                         EEkzType* pOutType, bool pSetObj, int pIndex) const
{
    if (!pTarget || !pIn)
        return false;
    InstantiateFunction();
    if (!mFunctionInstance)
        return false;
    const EkzBindingOperatorReentry lReentry(*this);
    return lReentry.Entered() &&
           mFunctionInstance->ReverseEvaluate(this, pTarget, pIn, pOut, pOutType, pSetObj, pIndex);
}

bool EkzBindingOperator::EvaluateEntry(const EkzObject* pObject, const char* pEntryDestinationName,
                                       EEkzType* pResultType, void** pResult) const
{
    const EkzBindingTableEntry* lEntry = GetEntryForDestination(pEntryDestinationName);
    if (!lEntry || !pResultType || !pResult)
        return false;
    if (std::strcmp(lEntry->GetEntryType(true), kOperatorEntry) == 0)
        return OperatorValue(*this, pObject, *lEntry, pResultType, pResult);
    EEkzType lType = eEkzUndefined;
    const EkzProperty lProperty = BoundProperty(*this, pObject, *lEntry, lType);
    return lProperty.IsValid() && PropertyValue(lProperty, lType, pResultType, pResult);
}

bool EkzBindingOperator::EvaluateEntry(const EkzObject* pObject, const char* pEntryDestinationName,
                                       float* pResult) const
{
    const EkzBindingTableEntry* lEntry = GetEntryForDestination(pEntryDestinationName);
    if (!lEntry || !pResult)
        return false;
    // The entry is found once; plain numbers are read in place, with no value to allocate for the
    // commonest inputs.
    EEkzType lType = eEkzUndefined;
    void* lValue = nullptr;
    if (std::strcmp(lEntry->GetEntryType(true), kOperatorEntry) != 0)
    {
        EEkzType lPropertyType = eEkzUndefined;
        const EkzProperty lProperty = BoundProperty(*this, pObject, *lEntry, lPropertyType);
        if (!lProperty.IsValid())
            return false;
        if (IsPlainNumber(lPropertyType))
        {
            alignas(8) unsigned char lPlain[8] = {};
            lProperty.Get(lPlain, lPropertyType);
            ToFloat(lPropertyType, lPlain, *pResult);
            return true;
        }
        if (!PropertyValue(lProperty, lPropertyType, &lType, &lValue))
            return false;
    }
    else if (!OperatorValue(*this, pObject, *lEntry, &lType, &lValue))
        return false;
    ToFloat(lType, lValue, *pResult);
    FreeEvaluationResult(lType, lValue);
    return true;
}

bool EkzBindingOperator::GetEntryProperty(const EkzObject* pObject, const char* pEntryDestinationName,
                                          EkzProperty& pProperty) const
{
    const EkzBindingTableEntry* lEntry = GetEntryForDestination(pEntryDestinationName);
    if (!lEntry)
        return false;
    EEkzType lType = eEkzUndefined;
    const EkzProperty lProperty = BoundProperty(*this, pObject, *lEntry, lType);
    if (!lProperty.IsValid())
        return false;
    pProperty = lProperty;
    return true;
}

void EkzBindingOperator::FreeEvaluationResult(EEkzType pResultType, void* pResult) const
{
    if (pResult)
        EkzTypeDeallocate(pResultType, pResult);
}

void EkzBindingOperator::FunctionRegistry::RegisterFunctionCreator(const FunctionCreatorBase& pCreator)
{
    const char* lName = pCreator.GetFunctionName();
    if (lName)
        Registry().emplace(lName, &pCreator);
}

void EkzBindingOperator::FunctionRegistry::UnregisterFunctionCreator(const char* pName)
{
    if (pName)
        Registry().erase(pName);
}

const EkzBindingOperator::FunctionCreatorBase* EkzBindingOperator::FunctionRegistry::FindCreator(const char* pName)
{
    if (!pName)
        return nullptr;
    const auto lIt = Registry().find(pName);
    return lIt == Registry().end() ? nullptr : lIt->second;
}

int EkzBindingOperator::FunctionRegistry::GetCount()
{
    return static_cast<int>(Registry().size());
}
