#include "ekzsdk/scene/shading/ekzbindingoperator.h"

#include "ekzsdk/core/base/ekzlasting.h"
#include "ekzsdk/core/ekzconnectionpoint.h"
#include "ekzsdk/core/ekzdatatypes.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzpropertytypes.h"
#include "ekzsdk/core/ekzquery.h"
#include "ekzsdk/scene/shading/ekzimplementation.h"

#include <atomic>
#include <cstring>
#include <map>
#include <string>
#include <vector>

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
    static EkzLasting<std::map<std::string, const EkzBindingOperator::FunctionCreatorBase*>> sRegistry;
    return sRegistry.Get();
}

// Taken anew whenever any operator's properties may have changed: what an operator entry finds
// depends on the target names of all the operators of its implementation.
std::atomic<EkzUInt64> gsOperatorChanges(0);

void NoteOperatorChange()
{
    gsOperatorChanges.fetch_add(1, std::memory_order_relaxed);
}

EkzImplementation* ImplementationOf(const EkzBindingOperator& pOperator)
{
    // Read straight from the links: an operator has few destinations.
    return static_cast<EkzImplementation*>(
        pOperator.RootProperty.GetDstObjectOfClass(EkzImplementation::ClassId, 0));
}

enum EEntryKind
{
    eOtherEntry,
    ePropertyEntry,
    eOperatorEntry,
    eConstantEntry
};

// Equal texts, compared in line: sources, destinations and the separator are mostly a letter or a
// few, shorter than the call to the library's comparison (kept for the longer kind names).
inline bool SameText(const char* pA, const char* pB)
{
    while (*pA && *pA == *pB)
    {
        ++pA;
        ++pB;
    }
    return *pA == *pB;
}

EEntryKind KindOf(const EkzBindingTableEntry& pEntry)
{
    const char* lType = pEntry.GetEntryType(true);
    if (std::strcmp(lType, kPropertyEntry) == 0)
        return ePropertyEntry;
    if (std::strcmp(lType, kOperatorEntry) == 0)
        return eOperatorEntry;
    if (std::strcmp(lType, kConstantEntry) == 0)
        return eConstantEntry;
    return eOtherEntry;
}
} // namespace

// An input as found: its entry (null when no entry has the destination), the entry's kind, for
// an operator entry the operator its source names in the implementation, and whether the source
// is a single name, with no hierarchical separator, that needs no splitting.
struct EkzBindingOperatorInput
{
    const EkzBindingTableEntry* mEntry;
    EEntryKind mKind;
    const EkzBindingOperator* mOperator;
    bool mSingleName;
};

// What evaluations of one operator found by name, kept while nothing it rests on changes: the
// implementation (read from the links) and, by entry, what the entry's texts lead to. Any change
// of any link or of any operator's properties, or another hierarchical separator, drops it all.
// Entries may be written directly, with nothing told: each input's entry is found anew by its
// destination, and what was kept for it holds only while its source and source type read as
// they did when it was kept.
class EkzBindingOperatorInputs
{
public:
    explicit EkzBindingOperatorInputs(const EkzBindingOperator& pOperator) : mOperator(pOperator) {}

    EkzImplementation* Implementation()
    {
        Check();
        return FoundImplementation();
    }

    EkzBindingOperatorInput Find(const char* pDestination)
    {
        Check();
        const EkzBindingTableEntry* lEntry =
            mOperator.GetEntryForDestination(pDestination ? pDestination : "");
        if (!lEntry)
            return EkzBindingOperatorInput{nullptr, eOtherEntry, nullptr, false};
        Kept* lKept = nullptr;
        for (Kept& lEach : mKept)
            if (lEach.mInput.mEntry == lEntry)
            {
                if (lEach.Holds(*lEntry))
                    return lEach.mInput;
                lKept = &lEach;
                break;
            }
        EkzBindingOperatorInput lInput{lEntry, KindOf(*lEntry), nullptr, false};
        const char* lSource = lEntry->GetSource();
        lInput.mSingleName = mSeparatorHeld && lSource[std::strcspn(lSource, mSeparator)] == '\0';
        if (lInput.mKind == eOperatorEntry)
            if (EkzImplementation* lImplementation = FoundImplementation())
                lInput.mOperator = lImplementation->GetOperatorByTargetName(lSource);
        // An entry of no known kind or with a long source is found out anew each time; with many
        // entries asked for, the list starts again rather than grow.
        const size_t lLength = std::strlen(lSource);
        if (lInput.mKind == eOtherEntry || lLength >= sizeof(Kept::mSource))
        {
            if (lKept)
                lKept->mInput.mEntry = nullptr;
            return lInput;
        }
        if (!lKept)
        {
            if (mKept.size() >= kMostKept)
                mKept.clear();
            mKept.emplace_back();
            lKept = &mKept.back();
        }
        std::memcpy(lKept->mSource, lSource, lLength + 1);
        lKept->mInput = lInput;
        return lInput;
    }

private:
    static const size_t kMostKept = 64;

    // The source held in place, so that keeping costs no allocation; the source type is one of
    // the known kinds' names, compared with that name.
    struct Kept
    {
        EkzBindingOperatorInput mInput;
        char mSource[32];

        bool Holds(const EkzBindingTableEntry& pEntry) const
        {
            return SameText(pEntry.GetSource(), mSource) &&
                   std::strcmp(pEntry.GetEntryType(true), KindName(mInput.mKind)) == 0;
        }
    };

    static const char* KindName(EEntryKind pKind)
    {
        switch (pKind)
        {
        case ePropertyEntry: return kPropertyEntry;
        case eOperatorEntry: return kOperatorEntry;
        case eConstantEntry: return kConstantEntry;
        default: return "";
        }
    }

    // Looked for once between changes, by the first input that needs it.
    EkzImplementation* FoundImplementation()
    {
        if (!mImplementationFound)
        {
            mImplementation = ImplementationOf(mOperator);
            mImplementationFound = true;
        }
        return mImplementation;
    }

    // A separator too long to hold makes no input a single name: only those depend on it.
    bool SameSeparator(const char* pSeparator) const
    {
        return !mSeparatorHeld || SameText(pSeparator, mSeparator);
    }

    void Check()
    {
        const EkzUInt64 lLinks = EkzConnectionPoint::LinkList::GetLatestStamp();
        const EkzUInt64 lOperators = gsOperatorChanges.load(std::memory_order_relaxed);
        const char* lSeparator = EkzOrEmpty(EkzProperty::sHierarchicalSeparator);
        if (mMade && lLinks == mLinks && lOperators == mOperators && SameSeparator(lSeparator))
            return;
        mKept.clear();
        if (!mSeparatorHeld || !SameText(lSeparator, mSeparator))
        {
            const size_t lLength = std::strlen(lSeparator);
            mSeparatorHeld = lLength < sizeof(mSeparator);
            if (mSeparatorHeld)
                std::memcpy(mSeparator, lSeparator, lLength + 1);
        }
        mImplementation = nullptr;
        mImplementationFound = false;
        mLinks = lLinks;
        mOperators = lOperators;
        mMade = true;
    }

    const EkzBindingOperator& mOperator;
    EkzImplementation* mImplementation = nullptr;
    std::vector<Kept> mKept;
    char mSeparator[8] = {};
    bool mSeparatorHeld = false;
    bool mImplementationFound = false;
    EkzUInt64 mLinks = 0;
    EkzUInt64 mOperators = 0;
    bool mMade = false;
};

namespace
{
// The property or constant behind a property or constant entry, with its value type in pType
// (its type is read once); invalid for any other.
EkzProperty BoundProperty(EkzBindingOperatorInputs& pInputs, const EkzObject* pObject,
                          const EkzBindingOperatorInput& pInput, EEkzType& pType)
{
    const EkzBindingTableEntry& pEntry = *pInput.mEntry;
    EkzProperty lProperty;
    if (pInput.mKind == ePropertyEntry)
    {
        // A single name is found as the hierarchical search would find it, with no splitting.
        if (pObject)
            lProperty = pInput.mSingleName ? pObject->RootProperty.Find(pEntry.GetSource())
                                           : pObject->RootProperty.FindHierarchical(pEntry.GetSource());
    }
    else if (pInput.mKind == eConstantEntry)
    {
        if (EkzImplementation* lImplementation = pInputs.Implementation())
        {
            const EkzProperty lConstants = lImplementation->GetConstants();
            if (lConstants.IsValid())
                lProperty = lConstants.FindHierarchical(pEntry.GetSource());
        }
    }
    const bool lValid = lProperty.IsValid();
    pType = lValid ? lProperty.GetPropertyDataType().GetType() : eEkzUndefined;
    return lValid && pType != eEkzReference ? lProperty : EkzProperty();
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
    : EkzBindingTableBase(pManager, pName), mFunctionInstance(nullptr), mInputs(nullptr),
      mFloatFunction(eNoFloatFunction), mEvaluating(false)
{
}

EkzBindingOperator::~EkzBindingOperator()
{
    EkzDelete(mFunctionInstance);
    EkzDelete(mInputs);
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
    // A clone makes its own function and finds its own inputs at its first evaluation.
    mFunctionInstance = nullptr;
    mFloatFunction = eNoFloatFunction;
    NoteOperatorChange();
}

void EkzBindingOperator::ConstructProperties(bool pForceSet)
{
    EkzBindingTableBase::ConstructProperties(pForceSet);
    FunctionName.StaticInit(this, sFunctionName, EkzStringDT, EkzString(sDefaultFunctionName), pForceSet);
    TargetName.StaticInit(this, sTargetName, EkzStringDT, EkzString(sDefaultTargetName), pForceSet);
    NoteOperatorChange();
}

void EkzBindingOperator::Destruct(bool pRecursive)
{
    EkzDelete(mFunctionInstance);
    mFunctionInstance = nullptr;
    mFloatFunction = eNoFloatFunction;
    EkzDelete(mInputs);
    mInputs = nullptr;
    NoteOperatorChange();
    EkzBindingTableBase::Destruct(pRecursive);
}

bool EkzBindingOperator::PropertyNotify(EPropertyNotifyType pType, EkzProperty& pProperty)
{
    // A set target name (or any other value) may change what other operators' entries find.
    if (pType == ePropertySet)
        NoteOperatorChange();
    return EkzBindingTableBase::PropertyNotify(pType, pProperty);
}

EkzObject& EkzBindingOperator::Copy(const EkzObject& pObject)
{
    // The values come over without a set notification.
    EkzBindingTableBase::Copy(pObject);
    NoteOperatorChange();
    return *this;
}

EkzBindingOperatorInputs& EkzBindingOperator::Inputs() const
{
    if (!mInputs)
        mInputs = EkzNew<EkzBindingOperatorInputs>(*this);
    return *mInputs;
}

void EkzBindingOperator::InstantiateFunction() const
{
    if (mFunctionInstance)
        return;
    const EkzString lName = FunctionName.Get();
    if (const FunctionCreatorBase* lCreator = FunctionRegistry::FindCreator(lName.Buffer()))
    {
        mFunctionInstance = lCreator->CreateFunction();
        mFloatFunction = mFunctionInstance ? FloatFunctionOf(lCreator) : eNoFloatFunction;
    }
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

bool EkzBindingOperator::EvaluateAsFloat(const EkzObject* pObject, float* pResult) const
{
    if (!pObject)
        return false;
    InstantiateFunction();
    if (!mFunctionInstance)
        return false;
    const EkzBindingOperatorReentry lReentry(*this);
    if (!lReentry.Entered())
        return false;
    // A built-in float function hands its float over; any other result is converted and freed.
    if (mFloatFunction != eNoFloatFunction)
        return EvaluateFloatFunction(mFloatFunction, pObject, pResult);
    EEkzType lType = eEkzUndefined;
    void* lValue = nullptr;
    if (!mFunctionInstance->Evaluate(this, pObject, &lType, &lValue))
        return false;
    ToFloat(lType, lValue, *pResult);
    FreeEvaluationResult(lType, lValue);
    return true;
}

bool EkzBindingOperator::EvaluateEntry(const EkzObject* pObject, const char* pEntryDestinationName,
                                       EEkzType* pResultType, void** pResult) const
{
    if (!pResultType || !pResult)
        return false;
    const EkzBindingOperatorInput lInput = Inputs().Find(pEntryDestinationName);
    if (!lInput.mEntry)
        return false;
    if (lInput.mKind == eOperatorEntry)
        return pObject && lInput.mOperator && lInput.mOperator->Evaluate(pObject, pResultType, pResult);
    EEkzType lType = eEkzUndefined;
    const EkzProperty lProperty = BoundProperty(Inputs(), pObject, lInput, lType);
    return lProperty.IsValid() && PropertyValue(lProperty, lType, pResultType, pResult);
}

bool EkzBindingOperator::EvaluateEntry(const EkzObject* pObject, const char* pEntryDestinationName,
                                       float* pResult) const
{
    if (!pResult)
        return false;
    // The entry is found once; plain numbers are read in place, with no value to allocate for the
    // commonest inputs.
    const EkzBindingOperatorInput lInput = Inputs().Find(pEntryDestinationName);
    if (!lInput.mEntry)
        return false;
    if (lInput.mKind == eOperatorEntry)
        return pObject && lInput.mOperator && lInput.mOperator->EvaluateAsFloat(pObject, pResult);
    EEkzType lPropertyType = eEkzUndefined;
    const EkzProperty lProperty = BoundProperty(Inputs(), pObject, lInput, lPropertyType);
    if (!lProperty.IsValid())
        return false;
    if (IsPlainNumber(lPropertyType))
    {
        alignas(8) unsigned char lPlain[8] = {};
        lProperty.Get(lPlain, lPropertyType);
        ToFloat(lPropertyType, lPlain, *pResult);
        return true;
    }
    EEkzType lType = eEkzUndefined;
    void* lValue = nullptr;
    if (!PropertyValue(lProperty, lPropertyType, &lType, &lValue))
        return false;
    ToFloat(lType, lValue, *pResult);
    FreeEvaluationResult(lType, lValue);
    return true;
}

bool EkzBindingOperator::GetEntryProperty(const EkzObject* pObject, const char* pEntryDestinationName,
                                          EkzProperty& pProperty) const
{
    const EkzBindingOperatorInput lInput = Inputs().Find(pEntryDestinationName);
    if (!lInput.mEntry)
        return false;
    EEkzType lType = eEkzUndefined;
    const EkzProperty lProperty = BoundProperty(Inputs(), pObject, lInput, lType);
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
