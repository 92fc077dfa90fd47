#ifndef EKZSDK_SCENE_SHADING_EKZBINDINGOPERATOR_H
#define EKZSDK_SCENE_SHADING_EKZBINDINGOPERATOR_H

#include "ekzsdk/core/ekzproperty.h"
#include "ekzsdk/core/ekztypeids.h"
#include "ekzsdk/scene/shading/ekzbindingtablebase.h"

class EkzBindingOperatorInputs;

// Computes a binding value from an object with a named function; its entries are the
// function's inputs: the destination names the parameter, the source where its value comes
// from (a property of the object, another operator or a constant of the implementation).
// Results are values allocated with EkzTypeAllocate that the caller frees with
// FreeEvaluationResult.
class EkzBindingOperator : public EkzBindingTableBase
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);

    static EkzBindingOperator* Create(EkzManager* pManager, const char* pName);
    // Connected to the container; null without a container or its manager.
    static EkzBindingOperator* Create(EkzObject* pContainer, const char* pName);

    // Property names and defaults read whenever an object's properties are made; a caller
    // may point them at other zero-terminated texts that outlive the objects made after.
    static const char* sFunctionName;
    static const char* sTargetName;
    static const char* sDefaultFunctionName;
    static const char* sDefaultTargetName;

    // The registry name of the function.
    EkzPropertyT<EkzString> FunctionName;
    // The name by which the implementation and operator entries find this operator.
    EkzPropertyT<EkzString> TargetName;

    // Built-in functions are stateless; ReverseEvaluate runs one backwards where it can and,
    // with pSetObj, writes the inputs back into the object's properties.
    class Function
    {
    public:
        virtual ~Function() {}
        virtual bool Evaluate(const EkzBindingOperator* pOperator, const EkzObject* pObject, EEkzType* pResultType,
                              void** pResult) const = 0;
        virtual bool ReverseEvaluate(const EkzBindingOperator* pOperator, const EkzObject* pTarget,
                                     const void* pIn, void** pOut, EEkzType* pOutType, bool pSetObj,
                                     int pIndex) const = 0;
    };

    class FunctionCreatorBase
    {
    public:
        virtual ~FunctionCreatorBase() {}
        virtual const char* GetFunctionName() const = 0;
        // The caller owns the function.
        virtual Function* CreateFunction() const = 0;
    };

    template <class FUNCTION> class FunctionCreator : public FunctionCreatorBase
    {
    public:
        const char* GetFunctionName() const override { return FUNCTION::FunctionName; }
        Function* CreateFunction() const override { return EkzNew<FUNCTION>(); }
    };

    // Maps function names to creators it does not own; the first creator under a name keeps it.
    class FunctionRegistry
    {
    public:
        static void RegisterFunctionCreator(const FunctionCreatorBase& pCreator);
        static void UnregisterFunctionCreator(const char* pName);
        // Null when no creator has that name.
        static const FunctionCreatorBase* FindCreator(const char* pName);
        static int GetCount();
    };

    // False, with nothing allocated, when the function is unknown, an input cannot be read, or
    // the operator is entered again through its own inputs.
    bool Evaluate(const EkzObject* pObject, EEkzType* pResultType, void** pResult) const;
    bool ReverseEvaluate(const EkzObject* pTarget, const void* pIn, void** pOut, EEkzType* pOutType, bool pSetObj,
                         int pIndex) const;

    // One input, found by its destination.
    bool EvaluateEntry(const EkzObject* pObject, const char* pEntryDestinationName, EEkzType* pResultType,
                       void** pResult) const;
    // Converted to a float; an input of a type that does not convert leaves pResult as it was.
    bool EvaluateEntry(const EkzObject* pObject, const char* pEntryDestinationName, float* pResult) const;
    // The property or constant an input is bound to.
    bool GetEntryProperty(const EkzObject* pObject, const char* pEntryDestinationName,
                          EkzProperty& pProperty) const;
    void FreeEvaluationResult(EEkzType pResultType, void* pResult) const;

    // Creates the function from FunctionName, once for the operator's life.
    void InstantiateFunction() const;

    // The eighteen built-in functions.
    static void RegisterFunctions();
    static void UnregisterFunctions();

    // The entries come along; what was resolved from the old ones is dropped.
    EkzObject& Copy(const EkzObject& pObject) override;
    // A set value may change what the operator entries of the implementation find.
    bool PropertyNotify(EPropertyNotifyType pType, EkzProperty& pProperty) override;

protected:
    EkzBindingOperator(EkzManager& pManager, const char* pName);
    ~EkzBindingOperator() override;
    void Construct(const EkzObject* pFrom) override;
    void ConstructProperties(bool pForceSet) override;
    void Destruct(bool pRecursive) override;

private:
    // The allocator constructs through the root class.
    friend class EkzObject;
    friend class EkzBindingOperatorReentry;
    friend class EkzBindingOperatorInputs;

    // The built-in functions whose float result can be read with nothing allocated; only the
    // built-in creators make them, so that a function derived from one keeps its own Evaluate.
    enum EFloatFunction
    {
        eNoFloatFunction,
        eFloatAdd,
        eFloatSubstract,
        eFloatMultiply,
        eFloatPower
    };
    static EFloatFunction FloatFunctionOf(const FunctionCreatorBase* pCreator);
    // The result of a float function of the kind, false as its Evaluate would fail.
    bool EvaluateFloatFunction(EFloatFunction pFunction, const EkzObject* pObject, float* pResult) const;
    // Evaluate, read as a float (see EvaluateEntry).
    bool EvaluateAsFloat(const EkzObject* pObject, float* pResult) const;
    // The implementation and what each input's entry led to, as last found; made at the first use.
    EkzBindingOperatorInputs& Inputs() const;

    // A cache the const evaluations fill.
    mutable Function* mFunctionInstance;
    mutable EkzBindingOperatorInputs* mInputs;
    // Made with the function.
    mutable EFloatFunction mFloatFunction;
    // Set while the operator evaluates, so that a cycle of operator entries stops.
    mutable bool mEvaluating;
};

// The built-in functions, each registered under its FunctionName.
#define EKZ_BINDING_FUNCTION(CLASS)                                                                            \
    class CLASS : public EkzBindingOperator::Function                                                          \
    {                                                                                                          \
    public:                                                                                                    \
        static const char* FunctionName;                                                                       \
        bool Evaluate(const EkzBindingOperator* pOperator, const EkzObject* pObject, EEkzType* pResultType,    \
                      void** pResult) const override;                                                          \
        bool ReverseEvaluate(const EkzBindingOperator* pOperator, const EkzObject* pTarget, const void* pIn,   \
                             void** pOut, EEkzType* pOutType, bool pSetObj, int pIndex) const override;        \
    };
EKZ_BINDING_FUNCTION(EkzAssignBOF)
EKZ_BINDING_FUNCTION(EkzConditionalBOF)
EKZ_BINDING_FUNCTION(EkzSwitchBOF)
EKZ_BINDING_FUNCTION(EkzTRSToMatrixBOF)
EKZ_BINDING_FUNCTION(EkzAddBOF)
EKZ_BINDING_FUNCTION(EkzSubstractBOF)
EKZ_BINDING_FUNCTION(EkzMultiplyBOF)
EKZ_BINDING_FUNCTION(EkzMultiplyDistBOF)
EKZ_BINDING_FUNCTION(EkzOneOverXBOF)
EKZ_BINDING_FUNCTION(EkzPowerBOF)
EKZ_BINDING_FUNCTION(EkzDegreeToRadianBOF)
EKZ_BINDING_FUNCTION(EkzVectorDegreeToVectorRadianBOF)
EKZ_BINDING_FUNCTION(EkzSphericalToCartesianBOF)
EKZ_BINDING_FUNCTION(EkzIsYupBOF)
EKZ_BINDING_FUNCTION(EkzSymbolIDBOF)
EKZ_BINDING_FUNCTION(EkzSpotDistributionChooserBOF)
EKZ_BINDING_FUNCTION(EkzNodePositionBOF)
EKZ_BINDING_FUNCTION(EkzNodeDirectionBOF)
#undef EKZ_BINDING_FUNCTION

#endif
