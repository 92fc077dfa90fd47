// The built-in functions of binding operators and their registration.
#include "ekzsdk/scene/shading/ekzbindingoperator.h"

#include "ekzsdk/core/base/ekzlasting.h"
#include "ekzsdk/core/ekzdatatypes.h"
#include "ekzsdk/core/ekzpropertydef.h"
#include "ekzsdk/core/ekzpropertytypes.h"
#include "ekzsdk/core/ekzquery.h"
#include "ekzsdk/core/ekzsymbol.h"
#include "ekzsdk/core/ekzsystemunit.h"
#include "ekzsdk/core/math/ekzaffinematrix.h"
#include "ekzsdk/core/math/ekzvector4.h"
#include "ekzsdk/fileio/ekzglobalsettings.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekznode.h"

#include <cmath>
#include <cstdio>
#include <cstring>

// Computes the built-in binding functions and puts their creators in the registry. An operator
// calls Evaluate, which checks its arguments, reads inputs back through that operator by fixed
// destination names such as X and Y, and returns a newly allocated value through Result.
// ReverseEvaluate works from a wanted result back to an input and, where it supports pSetObj,
// writes through the property that GetEntryProperty finds. Names and creators are the shared
// state: RegisterFunctions has to run before an operator first looks for one of these names, since
// the lookup goes through the registry alone.
const char* EkzAssignBOF::FunctionName = "AssignOp";
const char* EkzConditionalBOF::FunctionName = "ConditionalOperator";
const char* EkzSwitchBOF::FunctionName = "SwitchOperator";
const char* EkzTRSToMatrixBOF::FunctionName = "TRSToMatrix";
const char* EkzAddBOF::FunctionName = "AddOp";
const char* EkzSubstractBOF::FunctionName = "SubstractOp";
const char* EkzMultiplyBOF::FunctionName = "MultiplyOp";
const char* EkzMultiplyDistBOF::FunctionName = "MultiplyDistOp";
const char* EkzOneOverXBOF::FunctionName = "OneOverXOp";
const char* EkzPowerBOF::FunctionName = "PowerOp";
const char* EkzDegreeToRadianBOF::FunctionName = "DegreeToRadian";
const char* EkzVectorDegreeToVectorRadianBOF::FunctionName = "VectorDegreeToVectorRadian";
const char* EkzSphericalToCartesianBOF::FunctionName = "SphericalToCartesian";
const char* EkzIsYupBOF::FunctionName = "IsSceneYUp";
const char* EkzSymbolIDBOF::FunctionName = "SymbolIDOp";
const char* EkzSpotDistributionChooserBOF::FunctionName = "SpotDistributionChooser";
const char* EkzNodePositionBOF::FunctionName = "NodePosition";
const char* EkzNodeDirectionBOF::FunctionName = "NodeDirection";

namespace
{
typedef EkzBindingOperator Op;

// One raw input, released when the reader goes.
class RawInput
{
public:
    // The value is read during construction, so a reader's place in a function decides when its
    // input is evaluated. Ok tells whether that succeeded.
    RawInput(const Op* pOperator, const EkzObject* pObject, const char* pName)
        : mOperator(pOperator), mOk(pOperator->EvaluateEntry(pObject, pName, &mType, &mValue))
    {
    }
    // Runs after a failed read too: mValue is then still null unless the evaluation set it, and
    // FreeEvaluationResult skips null.
    ~RawInput() { mOperator->FreeEvaluationResult(mType, mValue); }
    // A copy would hold the same mValue, and both destructors would free it.
    RawInput(const RawInput&) = delete;
    RawInput& operator=(const RawInput&) = delete;

    bool Ok() const { return mOk; }
    EEkzType Type() const { return mType; }
    // Copies raw bytes with no conversion, so T has to be the plain type that Type() stands for,
    // and Ok() has to be true first. Strings, distances and half floats are read through Value()
    // instead.
    template <class T> T As() const
    {
        T lValue;
        std::memcpy(&lValue, mValue, sizeof(T));
        return lValue;
    }
    const void* Value() const { return mValue; }

private:
    const Op* mOperator;
    // Members are initialised in the order declared here, and the evaluation that sets mOk also
    // writes mType and mValue. Were mOk declared before them, their initialisers would run
    // afterwards, wipe the result and lose the allocated value.
    EEkzType mType = eEkzUndefined;
    void* mValue = nullptr;
    bool mOk;
};

// Leaves pValue as it was for a type that does not convert.
void ToBool(const RawInput& pIn, bool& pValue)
{
    switch (pIn.Type())
    {
    // Signed and unsigned kinds share a case because only zero against non-zero matters, and that
    // is the same for both readings of the bits.
    case eEkzChar:
    case eEkzUChar: pValue = pIn.As<unsigned char>() != 0; break;
    case eEkzShort:
    case eEkzUShort: pValue = pIn.As<unsigned short>() != 0; break;
    case eEkzUInt:
    case eEkzInt:
    case eEkzEnum:
    case eEkzEnumM: pValue = pIn.As<unsigned int>() != 0; break;
    case eEkzLongLong:
    case eEkzULongLong: pValue = pIn.As<unsigned long long>() != 0; break;
    case eEkzBool: pValue = pIn.As<bool>(); break;
    // Compared as a float, not by way of an integer, so 0.5 is true although it would truncate to
    // 0.
    case eEkzFloat: pValue = pIn.As<float>() != 0.0f; break;
    case eEkzDouble: pValue = pIn.As<double>() != 0.0; break;
    case eEkzString: EkzTypeCopyStr(pValue, *static_cast<const EkzString*>(pIn.Value())); break;
    default: break;
    }
}

// As with ToBool, a type not listed, such as a distance or a vector, leaves pValue alone, so the
// caller's starting value acts as the default.
void ToInt(const RawInput& pIn, int& pValue)
{
    switch (pIn.Type())
    {
    // Read as signed char by name because the signedness of plain char differs between platforms:
    // the byte 0xFF gives -1 here and 255 as eEkzUChar.
    case eEkzChar: pValue = pIn.As<signed char>(); break;
    case eEkzShort: pValue = pIn.As<short>(); break;
    case eEkzUChar:
    case eEkzBool: pValue = pIn.As<unsigned char>(); break;
    case eEkzUShort: pValue = pIn.As<unsigned short>(); break;
    // The 32 bits are taken as they are, so an unsigned 4294967295 becomes -1.
    case eEkzUInt:
    case eEkzInt:
    case eEkzEnum:
    case eEkzEnumM: pValue = pIn.As<int>(); break;
    case eEkzLongLong:
    // Keeps the low 32 bits only: 4294967298, which is 2 to the 32 plus 2, gives 2.
    case eEkzULongLong: pValue = static_cast<int>(static_cast<unsigned int>(pIn.As<unsigned long long>())); break;
    // Truncates towards zero: 2.9 gives 2 and -2.9 gives -2.
    case eEkzFloat: pValue = static_cast<int>(pIn.As<float>()); break;
    case eEkzDouble: pValue = static_cast<int>(pIn.As<double>()); break;
    case eEkzString: EkzTypeCopyStr(pValue, *static_cast<const EkzString*>(pIn.Value())); break;
    default: break;
    }
}

// A scalar is spread over all three components, so a scale input of 2 becomes (2, 2, 2). Vectors
// are copied component by component.
void ToVector3(const RawInput& pIn, double pValue[3])
{
    double lScalar = 0.0;
    switch (pIn.Type())
    {
    case eEkzChar: lScalar = pIn.As<signed char>(); break;
    case eEkzUChar:
    case eEkzBool: lScalar = pIn.As<unsigned char>(); break;
    case eEkzShort: lScalar = pIn.As<short>(); break;
    case eEkzUShort: lScalar = pIn.As<unsigned short>(); break;
    case eEkzUInt: lScalar = pIn.As<unsigned int>(); break;
    case eEkzLongLong: lScalar = static_cast<double>(pIn.As<long long>()); break;
    case eEkzULongLong: lScalar = static_cast<double>(pIn.As<unsigned long long>()); break;
    case eEkzHalfFloat: lScalar = static_cast<const EkzHalfFloat*>(pIn.Value())->value(); break;
    case eEkzInt:
    case eEkzEnum:
    case eEkzEnumM: lScalar = pIn.As<int>(); break;
    case eEkzFloat: lScalar = pIn.As<float>(); break;
    case eEkzDouble: lScalar = pIn.As<double>(); break;
    case eEkzDouble3:
    // A four-component value gives its first three; the fourth is dropped.
    case eEkzDouble4: std::memcpy(pValue, pIn.Value(), 3 * sizeof(double)); return;
    // Returns rather than breaks: falling through to the assignment below would replace the
    // caller's starting values with zeros.
    default: return;
    }
    pValue[0] = pValue[1] = pValue[2] = lScalar;
}

// A new result of type T.
template <class T> bool Result(EEkzType pType, const T& pValue, EEkzType* pResultType, void** pResult)
{
    // The cast below is unchecked, so T has to be exactly what pType's storage holds, such as
    // float for eEkzFloat or int for eEkzInt. pResultType and pResult are written only once the
    // allocation has succeeded, and the caller then owns the value.
    void* lValue = EkzTypeAllocate(pType);
    if (!lValue)
        return false;
    *static_cast<T*>(lValue) = pValue;
    *pResultType = pType;
    *pResult = lValue;
    return true;
}

// Has to come before any read of an input, since the helpers below use pOperator without checking
// it.
bool ForwardArgs(const Op* pOperator, const EkzObject* pObject, EEkzType* pResultType, void** pResult)
{
    return pOperator && pObject && pResultType && pResult;
}

// The operator's own ReverseEvaluate checks only pTarget and pIn, so a null pOut or pOutType is
// stopped here.
bool ReverseArgs(const Op* pOperator, const EkzObject* pTarget, const void* pIn, void** pOut, EEkzType* pOutType)
{
    return pOperator && pTarget && pIn && pOut && pOutType;
}

// Sets the property behind the input; false when the input has none.
template <class T>
bool SetInput(const Op* pOperator, const EkzObject* pTarget, const char* pName, EEkzType pType, const T& pValue)
{
    EkzProperty lProperty;
    // An input fed by another operator has no property to write, so it ends here. For a constant
    // entry the property found belongs to the implementation, and the write below changes it there
    // and not in pTarget.
    if (!pOperator->GetEntryProperty(pTarget, pName, lProperty))
        return false;
    lProperty.Set(&pValue, pType, true);
    return true;
}

// Inputs that evaluate but do not convert count as 0.
bool ReadTwoFloats(const Op* pOperator, const EkzObject* pObject, float& pX, float& pY)
{
    // The zeros are needed because EvaluateEntry can return true without touching the float, when
    // the input's type does not convert.
    pX = 0.0f;
    pY = 0.0f;
    // Both inputs are evaluated before the results are combined, so Y is read even when X fails;
    // either failure fails the pair.
    const bool lX = pOperator->EvaluateEntry(pObject, "X", &pX);
    const bool lY = pOperator->EvaluateEntry(pObject, "Y", &pY);
    return lX && lY;
}

// The combinations of the binary functions, shared by their allocating and float evaluations.
float Add(float pX, float pY)
{
    return pX + pY;
}
float Substract(float pX, float pY)
{
    return pX - pY;
}
float Multiply(float pX, float pY)
{
    return pX * pY;
}
float Power(float pX, float pY)
{
    // Works through the logarithm, in double so that rounding to float comes last: 2 to the power
    // 3 is exp(0.6931 * 3), or 8. The base is expected to be positive; a negative one has no real
    // logarithm and gives NaN even for a whole exponent, where std::pow would give a number.
    return static_cast<float>(std::exp(std::log(static_cast<double>(pX)) * static_cast<double>(pY)));
}

template <class COMBINE>
bool Binary(const Op* pOperator, const EkzObject* pObject, EEkzType* pResultType, void** pResult, COMBINE pCombine)
{
    float lX, lY;
    // The order matters: the argument check guards the pointers that ReadTwoFloats uses, and lX
    // and lY are set only once it has run.
    if (!ForwardArgs(pOperator, pObject, pResultType, pResult) || !ReadTwoFloats(pOperator, pObject, lX, lY))
        return false;
    // The result is a float whatever the inputs were: integers 3 and 4 under Multiply give 12.0f.
    return Result(eEkzFloat, pCombine(lX, lY), pResultType, pResult);
}

// The single-input form of ReadTwoFloats, with the same rule that an input that evaluates without
// converting counts as 0. The caller checks pOperator first.
bool Unary(const Op* pOperator, const EkzObject* pObject, const char* pName, float& pValue)
{
    pValue = 0.0f;
    return pOperator->EvaluateEntry(pObject, pName, &pValue);
}

// Looks up the entry itself instead of calling EvaluateEntry, because it needs the property's
// connections and not its value: the node is whatever is connected to that property as a source. A
// constant or operator entry is therefore refused.
bool NodeTransform(const Op* pOperator, const EkzObject* pObject, const char* pName, bool pRotation,
                   EEkzType* pResultType, void** pResult)
{
    if (!ForwardArgs(pOperator, pObject, pResultType, pResult))
        return false;
    const EkzBindingTableEntry* lEntry = pOperator->GetEntryForDestination(pName);
    if (!lEntry || std::strcmp(lEntry->GetEntryType(true), "EkzPropertyEntry") != 0)
        return false;
    const EkzProperty lProperty = pObject->RootProperty.FindHierarchical(lEntry->GetSource());
    if (!lProperty.IsValid() || lProperty.GetPropertyDataType().GetType() == eEkzReference)
        return false;
    // Takes the first connected node when there are several. The type criterion is what makes the
    // static cast valid.
    EkzNode* lNode = static_cast<EkzNode*>(lProperty.GetSrcObject(EkzCriteria::ObjectType(EkzNode::ClassId), 0));
    if (!lNode)
        return false;
    // Evaluated at time 0, so an animated node gives its transform at that one moment.
    const EkzAMatrix& lGlobal = lNode->EvaluateGlobalTransform(EkzTime(0), EkzNode::eSourcePivot, true, false);
    const EkzVector4 lValue = pRotation ? lGlobal.GetR() : lGlobal.GetT();
    // The cast makes Result's T an EkzDouble4, the type that eEkzDouble4 storage holds; passed as
    // it is, the value would make T an EkzVector4.
    return Result(eEkzDouble4, static_cast<const EkzDouble4&>(lValue), pResultType, pResult);
}

bool NoReverse()
{
    return false;
}
} // namespace

// The reverse of a function that has none: false, with pOut, pOutType and the target untouched, so
// a caller has to go by the return value before it reads them.
#define EKZ_NO_REVERSE(CLASS)                                                                                  \
    bool CLASS::ReverseEvaluate(const EkzBindingOperator*, const EkzObject*, const void*, void**, EEkzType*,   \
                                bool, int) const                                                               \
    {                                                                                                          \
        return NoReverse();                                                                                    \
    }
// A built-in class either stands in this list or defines its own ReverseEvaluate below. In both
// places it would be defined twice, in neither it would fail to link.
EKZ_NO_REVERSE(EkzAssignBOF)
EKZ_NO_REVERSE(EkzTRSToMatrixBOF)
EKZ_NO_REVERSE(EkzAddBOF)
EKZ_NO_REVERSE(EkzSubstractBOF)
EKZ_NO_REVERSE(EkzMultiplyBOF)
EKZ_NO_REVERSE(EkzPowerBOF)
EKZ_NO_REVERSE(EkzIsYupBOF)
EKZ_NO_REVERSE(EkzSpotDistributionChooserBOF)
EKZ_NO_REVERSE(EkzNodePositionBOF)
EKZ_NO_REVERSE(EkzNodeDirectionBOF)
#undef EKZ_NO_REVERSE

bool EkzAssignBOF::Evaluate(const Op* pOperator, const EkzObject* pObject, EEkzType* pResultType,
                            void** pResult) const
{
    // The value passes through with its own type and no conversion; the storage that EvaluateEntry
    // allocated goes straight to the caller, who frees it.
    return ForwardArgs(pOperator, pObject, pResultType, pResult) &&
           pOperator->EvaluateEntry(pObject, "X", pResultType, pResult);
}

bool EkzAddBOF::Evaluate(const Op* pOperator, const EkzObject* pObject, EEkzType* pResultType, void** pResult) const
{
    return Binary(pOperator, pObject, pResultType, pResult, Add);
}

bool EkzSubstractBOF::Evaluate(const Op* pOperator, const EkzObject* pObject, EEkzType* pResultType,
                               void** pResult) const
{
    return Binary(pOperator, pObject, pResultType, pResult, Substract);
}

bool EkzMultiplyBOF::Evaluate(const Op* pOperator, const EkzObject* pObject, EEkzType* pResultType,
                              void** pResult) const
{
    return Binary(pOperator, pObject, pResultType, pResult, Multiply);
}

bool EkzPowerBOF::Evaluate(const Op* pOperator, const EkzObject* pObject, EEkzType* pResultType, void** pResult) const
{
    return Binary(pOperator, pObject, pResultType, pResult, Power);
}

bool EkzOneOverXBOF::Evaluate(const Op* pOperator, const EkzObject* pObject, EEkzType* pResultType,
                              void** pResult) const
{
    float lX;
    if (!ForwardArgs(pOperator, pObject, pResultType, pResult) || !Unary(pOperator, pObject, "X", lX))
        return false;
    // An X of 4 gives 0.25. An X of 0, or one that does not convert and so counts as 0, gives
    // infinity in IEEE arithmetic and not a failure.
    return Result(eEkzFloat, 1.0f / lX, pResultType, pResult);
}

bool EkzOneOverXBOF::ReverseEvaluate(const Op* pOperator, const EkzObject* pTarget, const void* pIn, void** pOut,
                                     EEkzType* pOutType, bool pSetObj, int) const
{
    if (!ReverseArgs(pOperator, pTarget, pIn, pOut, pOutType))
        return false;
    // The reciprocal undoes itself, so a wanted 0.25 asks for an X of 4. pIn has to point to a
    // float; nothing here can check that.
    const float lX = 1.0f / *static_cast<const float*>(pIn);
    if (!Result(eEkzFloat, lX, pOutType, pOut))
        return false;
    // With pSetObj the call succeeds only if X is bound to a property or constant; without it,
    // computing the value is enough.
    return !pSetObj || SetInput(pOperator, pTarget, "X", eEkzFloat, lX);
}

bool EkzDegreeToRadianBOF::Evaluate(const Op* pOperator, const EkzObject* pObject, EEkzType* pResultType,
                                    void** pResult) const
{
    float lX;
    if (!ForwardArgs(pOperator, pObject, pResultType, pResult) || !Unary(pOperator, pObject, "X", lX))
        return false;
    // The factor is pi / 180, so 180 gives about 3.1415927. The result is a float even when X is a
    // double.
    return Result(eEkzFloat, lX * 0.017453292f, pResultType, pResult);
}

bool EkzDegreeToRadianBOF::ReverseEvaluate(const Op* pOperator, const EkzObject* pTarget, const void* pIn,
                                           void** pOut, EEkzType* pOutType, bool pSetObj, int) const
{
    if (!ReverseArgs(pOperator, pTarget, pIn, pOut, pOutType))
        return false;
    // The factor is 180 / pi, so 1.5707964 gives about 90. A round trip is close, not exact,
    // because both factors are rounded to float.
    const float lX = *static_cast<const float*>(pIn) * 57.29578f;
    if (!Result(eEkzFloat, lX, pOutType, pOut))
        return false;
    return !pSetObj || SetInput(pOperator, pTarget, "X", eEkzFloat, lX);
}

bool EkzVectorDegreeToVectorRadianBOF::Evaluate(const Op* pOperator, const EkzObject* pObject,
                                                EEkzType* pResultType, void** pResult) const
{
    if (!ForwardArgs(pOperator, pObject, pResultType, pResult))
        return false;
    // Works in double throughout, unlike the scalar function. ToVector3 lets a scalar X through as
    // three equal angles, so 180 gives (pi, pi, pi).
    double lValue[3] = {0.0, 0.0, 0.0};
    {
        const RawInput lX(pOperator, pObject, "X");
        if (!lX.Ok())
            return false;
        ToVector3(lX, lValue);
    }
    const EkzDouble3 lResult(lValue[0] * 0.017453292519943295, lValue[1] * 0.017453292519943295,
                             lValue[2] * 0.017453292519943295);
    return Result(eEkzDouble3, lResult, pResultType, pResult);
}

bool EkzVectorDegreeToVectorRadianBOF::ReverseEvaluate(const Op* pOperator, const EkzObject* pTarget,
                                                       const void* pIn, void** pOut, EEkzType* pOutType,
                                                       bool pSetObj, int) const
{
    if (!ReverseArgs(pOperator, pTarget, pIn, pOut, pOutType))
        return false;
    double lIn[3];
    // pIn has to point to three doubles in a row.
    std::memcpy(lIn, pIn, sizeof(lIn));
    const EkzDouble3 lX(lIn[0] * 57.29577951308232, lIn[1] * 57.29577951308232, lIn[2] * 57.29577951308232);
    if (!Result(eEkzDouble3, lX, pOutType, pOut))
        return false;
    // X is set as a three-component value, even where the forward direction would have accepted a
    // scalar there.
    return !pSetObj || SetInput(pOperator, pTarget, "X", eEkzDouble3, lX);
}

bool EkzMultiplyDistBOF::Evaluate(const Op* pOperator, const EkzObject* pObject, EEkzType* pResultType,
                                  void** pResult) const
{
    if (!ForwardArgs(pOperator, pObject, pResultType, pResult))
        return false;
    EkzDistance lDistance;
    bool lHasX = false;
    {
        const RawInput lX(pOperator, pObject, "X");
        lHasX = lX.Ok();
        // An X of another type still counts as read, but the distance then keeps its
        // default-constructed value.
        if (lHasX && lX.Type() == eEkzDistance)
            lDistance = *static_cast<const EkzDistance*>(lX.Value());
    }
    float lY = 0.0f;
    if (!pOperator->EvaluateEntry(pObject, "Y", &lY) || !lHasX)
        return false;
    // The distance is taken in metres whatever its own unit, so 250 centimetres with a Y of 2
    // gives 5.
    return Result(eEkzFloat, lDistance.valueAs(EkzSystemUnit::m) * lY, pResultType, pResult);
}

bool EkzMultiplyDistBOF::ReverseEvaluate(const Op* pOperator, const EkzObject* pTarget, const void* pIn,
                                         void** pOut, EEkzType* pOutType, bool pSetObj, int pIndex) const
{
    if (!ReverseArgs(pOperator, pTarget, pIn, pOut, pOutType))
        return false;
    EkzDistance lDistance;
    // pIndex tells what pIn points to: 0 for a distance, which is handed back unchanged, and 1 for
    // a float in metres, which is converted to the unit of X. Any other index fails before
    // anything is allocated or set.
    if (pIndex == 0)
    {
        lDistance = *static_cast<const EkzDistance*>(pIn);
        if (!Result(eEkzDistance, lDistance, pOutType, pOut))
            return false;
    }
    else if (pIndex == 1)
    {
        const float lMetres = *static_cast<const float*>(pIn);
        // The unit used when X is readable but is not a distance.
        EkzSystemUnit lUnit(1.0, 1.0);
        {
            const RawInput lX(pOperator, pTarget, "X");
            if (!lX.Ok())
                return false;
            // The unit is copied out because the distance is freed when the reader goes at the end
            // of this block.
            if (lX.Type() == eEkzDistance)
                lUnit = static_cast<const EkzDistance*>(lX.Value())->unit();
        }
        // Scale 100 stands for the metre here. With X in units of scale 1 the factor is 100, so an
        // input of 2 becomes 200 of those units.
        const float lFactor = static_cast<float>(EkzSystemUnit(100.0, 1.0).GetConversionFactorTo(lUnit));
        const float lValue = lFactor * lMetres;
        if (!Result(eEkzFloat, lValue, pOutType, pOut))
            return false;
        lDistance = EkzDistance(lValue, lUnit);
    }
    else
        return false;
    if (!pSetObj)
        return true;
    EkzProperty lX, lY;
    // Both properties are found before either is set, so a missing one leaves the target
    // unchanged.
    if (!pOperator->GetEntryProperty(pTarget, "X", lX) || !pOperator->GetEntryProperty(pTarget, "Y", lY))
        return false;
    // Y becomes 1 so that the forward product is the new distance alone, with no old multiplier
    // left in it.
    const float lOne = 1.0f;
    lX.Set(&lDistance, eEkzDistance, true);
    lY.Set(&lOne, eEkzFloat, true);
    return true;
}

bool EkzConditionalBOF::Evaluate(const Op* pOperator, const EkzObject* pObject, EEkzType* pResultType,
                                 void** pResult) const
{
    if (!ForwardArgs(pOperator, pObject, pResultType, pResult))
        return false;
    // A predicate that evaluates but does not convert counts as false and selects ifFalse.
    bool lPredicate = false;
    bool lHasPredicate = false;
    {
        const RawInput lIn(pOperator, pObject, "predicate");
        lHasPredicate = lIn.Ok();
        if (lHasPredicate)
            ToBool(lIn, lPredicate);
    }
    // With a true predicate ifFalse is not evaluated, so it may be absent or unreadable. The
    // chosen value keeps its own type, and the two branches need not agree on one.
    if (lHasPredicate && lPredicate)
        return pOperator->EvaluateEntry(pObject, "ifTrue", pResultType, pResult);
    const bool lFalse = pOperator->EvaluateEntry(pObject, "ifFalse", pResultType, pResult);
    return lHasPredicate && lFalse;
}

bool EkzConditionalBOF::ReverseEvaluate(const Op* pOperator, const EkzObject* pTarget, const void* pIn,
                                        void** pOut, EEkzType* pOutType, bool pSetObj, int) const
{
    if (!ReverseArgs(pOperator, pTarget, pIn, pOut, pOutType))
        return false;
    // pIn is the wanted predicate as an int, not a value to look for in the branches.
    const int lValue = *static_cast<const int*>(pIn);
    // The outcome of the write is not looked at: a predicate fed by another operator stays as it
    // is and the call still succeeds.
    if (pSetObj)
        SetInput(pOperator, pTarget, "predicate", eEkzInt, lValue);
    return Result(eEkzInt, lValue, pOutType, pOut);
}

bool EkzSwitchBOF::Evaluate(const Op* pOperator, const EkzObject* pObject, EEkzType* pResultType,
                            void** pResult) const
{
    if (!ForwardArgs(pOperator, pObject, pResultType, pResult))
        return false;
    // A switch value that does not convert selects case_0.
    int lCase = 0;
    {
        const RawInput lIn(pOperator, pObject, "switch");
        if (!lIn.Ok())
            return false;
        ToInt(lIn, lCase);
    }
    char lName[32];
    // A switch of 2 asks for case_2, and -1 for case_-1. The longest name, with -2147483648, takes
    // 16 characters, well within the buffer.
    std::snprintf(lName, sizeof(lName), "case_%d", lCase);
    if (pOperator->EvaluateEntry(pObject, lName, pResultType, pResult))
        return true;
    // Reached when the case has no entry and also when its entry cannot be evaluated.
    return pOperator->EvaluateEntry(pObject, "default", pResultType, pResult);
}

bool EkzSwitchBOF::ReverseEvaluate(const Op* pOperator, const EkzObject* pTarget, const void* pIn, void** pOut,
                                   EEkzType* pOutType, bool pSetObj, int) const
{
    if (!ReverseArgs(pOperator, pTarget, pIn, pOut, pOutType))
        return false;
    // Searches for the case whose value equals pIn and returns its number. The type of case_0
    // decides how pIn is read, so that case has to be bound to a property or constant.
    EkzProperty lFirst;
    if (!pOperator->GetEntryProperty(pTarget, "case_0", lFirst))
        return false;
    // Zero means case_0 and also no match: case_0 itself is never compared, and types other than
    // the two below go straight to 0.
    int lFound = 0;
    const EkzDataType lType = lFirst.GetPropertyDataType();
    const bool lVector = lType == EkzDouble3DT;
    if (lVector || lType == EkzFloatDT)
    {
        const EEkzType lWanted = lVector ? eEkzDouble3 : eEkzFloat;
        double lIn[3] = {0.0, 0.0, 0.0};
        float lFloat = 0.0f;
        if (lVector)
            std::memcpy(lIn, pIn, sizeof(lIn));
        else
            std::memcpy(&lFloat, pIn, sizeof(lFloat));
        // The entry count bounds the numbers tried. With switch, case_0, case_1 and case_2 there
        // are 4 entries, so 1 to 3 are tried; a case numbered at or above the count is not looked
        // at.
        const size_t lCount = pOperator->GetEntryCount();
        for (size_t i = 1; i < lCount && lFound == 0; ++i)
        {
            char lName[32];
            std::snprintf(lName, sizeof(lName), "case_%d", static_cast<int>(i));
            const RawInput lCase(pOperator, pTarget, lName);
            // Gaps in the numbering and cases of another type are passed over, not treated as the
            // end of the list.
            if (!lCase.Ok() || lCase.Type() != lWanted)
                continue;
            if (lVector)
            {
                const EkzDouble3 lValue = lCase.As<EkzDouble3>();
                // Equality is exact, with no tolerance, and the lowest matching number wins
                // because the loop stops once lFound is set.
                if (lValue[0] == lIn[0] && lValue[1] == lIn[1] && lValue[2] == lIn[2])
                    lFound = static_cast<int>(i);
            }
            else if (lCase.As<float>() == lFloat)
                lFound = static_cast<int>(i);
        }
    }
    if (!Result(eEkzInt, lFound, pOutType, pOut))
        return false;
    if (pSetObj)
        SetInput(pOperator, pTarget, "switch", eEkzInt, lFound);
    return true;
}

bool EkzTRSToMatrixBOF::Evaluate(const Op* pOperator, const EkzObject* pObject, EEkzType* pResultType,
                                 void** pResult) const
{
    if (!ForwardArgs(pOperator, pObject, pResultType, pResult))
        return false;
    // An input that evaluates but does not convert keeps these zeros, and for S that means a scale
    // of zero, not one.
    double lValues[3][3] = {{0.0, 0.0, 0.0}, {0.0, 0.0, 0.0}, {0.0, 0.0, 0.0}};
    // The order fixes which row each input fills, and the matrix constructor below takes the rows
    // in the same order.
    const char* const lNames[3] = {"T", "R", "S"};
    bool lAll = true;
    for (int i = 0; i < 3; ++i)
    {
        const RawInput lIn(pOperator, pObject, lNames[i]);
        // A failure does not stop the loop: all three inputs are evaluated, then any failure fails
        // the whole.
        lAll = lIn.Ok() && lAll;
        if (lIn.Ok())
            ToVector3(lIn, lValues[i]);
    }
    if (!lAll)
        return false;
    const EkzAMatrix lMatrix(EkzVector4(lValues[0][0], lValues[0][1], lValues[0][2]),
                             EkzVector4(lValues[1][0], lValues[1][1], lValues[1][2]),
                             EkzVector4(lValues[2][0], lValues[2][1], lValues[2][2]));
    // The cast makes T an EkzDouble4x4, to match the storage allocated for eEkzDouble4x4.
    return Result(eEkzDouble4x4, static_cast<const EkzDouble4x4&>(lMatrix), pResultType, pResult);
}

bool EkzSphericalToCartesianBOF::Evaluate(const Op* pOperator, const EkzObject* pObject, EEkzType* pResultType,
                                          void** pResult) const
{
    if (!ForwardArgs(pOperator, pObject, pResultType, pResult))
        return false;
    float lRho = 0.0f, lTheta = 0.0f, lPhi = 0.0f;
    bool lYUp = false;
    const bool lHasRho = pOperator->EvaluateEntry(pObject, "rho", &lRho);
    const bool lHasTheta = pOperator->EvaluateEntry(pObject, "theta", &lTheta);
    const bool lHasPhi = pOperator->EvaluateEntry(pObject, "phi", &lPhi);
    bool lHasYUp;
    {
        const RawInput lIn(pOperator, pObject, "YUp");
        lHasYUp = lIn.Ok();
        if (lHasYUp)
            ToBool(lIn, lYUp);
    }
    if (!(lHasRho && lHasTheta && lHasPhi && lHasYUp))
        return false;
    // Angles are in radians. phi is measured from the up axis and theta turns around it, so a phi
    // of 0 puts the whole of rho on the up axis.
    const float lSinTheta = std::sin(lTheta);
    const float lCosTheta = std::cos(lTheta);
    float lX, lY, lZ;
    // This is the Z-up point (x, y, z) turned to (x, z, -y). With rho 2 and phi 0 it gives (0, 2,
    // 0), where the other branch gives (0, 0, 2).
    if (lYUp)
    {
        lX = lCosTheta * (lRho * std::sin(lPhi));
        lY = std::cos(lPhi) * lRho;
        lZ = -lRho * std::sin(lPhi) * lSinTheta;
    }
    else
    {
        lX = lCosTheta * (std::sin(lPhi) * lRho);
        lY = std::sin(lPhi) * lRho * lSinTheta;
        lZ = lRho * std::cos(lPhi);
    }
    // The components were worked out as floats, so the doubles carry float precision only.
    return Result(eEkzDouble3, EkzDouble3(lX, lY, lZ), pResultType, pResult);
}

bool EkzSphericalToCartesianBOF::ReverseEvaluate(const Op* pOperator, const EkzObject* pTarget, const void* pIn,
                                                 void** pOut, EEkzType* pOutType, bool, int) const
{
    if (!ReverseArgs(pOperator, pTarget, pIn, pOut, pOutType))
        return false;
    double lIn[3];
    std::memcpy(lIn, pIn, sizeof(lIn));
    const float lX = static_cast<float>(lIn[0]);
    const float lY = static_cast<float>(lIn[1]);
    const float lZ = static_cast<float>(lIn[2]);
    const float lE = lY * lY + lX * lX;
    // The length of the vector: (3, 4, 0) gives 5.
    const float lRho = std::sqrt(lZ * lZ + lE);
    const double lTheta = std::atan2(lIn[0], lIn[1]);
    const double lPhi = std::atan2(lIn[2], static_cast<double>(std::sqrt(lE)));
    // One vector carries the three values in the order rho, theta, phi. An input of three zeros
    // gives three zeros, since atan2 accepts them where a division would not.
    return Result(eEkzDouble3, EkzDouble3(lRho, lTheta, lPhi), pOutType, pOut);
}

bool EkzIsYupBOF::Evaluate(const Op* pOperator, const EkzObject* pObject, EEkzType* pResultType, void** pResult) const
{
    if (!ForwardArgs(pOperator, pObject, pResultType, pResult))
        return false;
    // Reads none of the operator's inputs; the answer comes from the scene the object is connected
    // to, and an object with no such connection fails.
    const EkzScene* lScene =
        static_cast<const EkzScene*>(pObject->RootProperty.GetDstObject(EkzCriteria::ObjectType(EkzScene::ClassId), 0));
    if (!lScene)
        return false;
    int lSign = 0;
    // Anything but Z counts as Y-up, an X-up scene included. The sign is required by the call but
    // not used, so the direction along the axis makes no difference.
    const bool lYUp = lScene->GetGlobalSettings().GetAxisSystem().GetUpVector(lSign) != EkzAxisSystem::eZAxis;
    return Result(eEkzBool, lYUp, pResultType, pResult);
}

bool EkzSymbolIDBOF::Evaluate(const Op* pOperator, const EkzObject* pObject, EEkzType* pResultType,
                              void** pResult) const
{
    if (!ForwardArgs(pOperator, pObject, pResultType, pResult))
        return false;
    EkzString lText;
    {
        const RawInput lIn(pOperator, pObject, "StringEntry");
        if (!lIn.Ok())
            return false;
        // Copied with conversion from the entry's own type, so the entry need not hold text. The
        // copy also lets the text outlive the reader.
        EkzTypeCopy(&lText, eEkzString, lIn.Value(), lIn.Type());
    }
    // The second argument has to be the same in both directions, because a symbol is identified by
    // its name and its scope together.
    return Result(eEkzInt, EkzSymbol(lText.Buffer(), "UVMapName").GetID(), pResultType, pResult);
}

bool EkzSymbolIDBOF::ReverseEvaluate(const Op* pOperator, const EkzObject* pTarget, const void* pIn, void** pOut,
                                     EEkzType* pOutType, bool pSetObj, int) const
{
    if (!ReverseArgs(pOperator, pTarget, pIn, pOut, pOutType))
        return false;
    // The text names the channel itself, so that a forward evaluation gives this id back.
    const EkzString lText = EkzString("UVChannel_") + *static_cast<const int*>(pIn);
    // pOut receives the symbol's id, not the channel number in pIn: 3 makes the text UVChannel_3,
    // and the id of that symbol is returned.
    if (!Result(eEkzInt, EkzSymbol(lText.Buffer(), "UVMapName").GetID(), pOutType, pOut))
        return false;
    return !pSetObj || SetInput(pOperator, pTarget, "StringEntry", eEkzString, lText);
}

bool EkzSpotDistributionChooserBOF::Evaluate(const Op* pOperator, const EkzObject* pObject, EEkzType* pResultType,
                                             void** pResult) const
{
    float lX;
    if (!ForwardArgs(pOperator, pObject, pResultType, pResult) || !Unary(pOperator, pObject, "X", lX))
        return false;
    // Truncated before the comparison, so 1.7 counts as 1 and gives 4. Other values pass through:
    // 2 stays 2, and 4 stays 4.
    const int lValue = static_cast<int>(lX);
    return Result(eEkzInt, lValue == 1 ? 4 : lValue, pResultType, pResult);
}

bool EkzNodePositionBOF::Evaluate(const Op* pOperator, const EkzObject* pObject, EEkzType* pResultType,
                                  void** pResult) const
{
    // The function's registry name is also the destination its entry must have, so an operator
    // using it needs an entry with the destination NodePosition.
    return NodeTransform(pOperator, pObject, FunctionName, false, pResultType, pResult);
}

bool EkzNodeDirectionBOF::Evaluate(const Op* pOperator, const EkzObject* pObject, EEkzType* pResultType,
                                   void** pResult) const
{
    return NodeTransform(pOperator, pObject, FunctionName, true, pResultType, pResult);
}

namespace
{
template <class FUNCTION> const Op::FunctionCreatorBase& CreatorOf()
{
    // A static gives each function type one creator with a fixed address. The registry keeps that
    // pointer, and FloatFunctionOf recognises built-ins by comparing it.
    static EkzLasting<const Op::FunctionCreator<FUNCTION>> sCreator;
    return sCreator.Get();
}

typedef const Op::FunctionCreatorBase& (*CreatorGetter)();
// Holds getters and not creators, so that each creator is made when first asked for and not during
// static initialisation. A built-in left out of this table cannot be found by name.
const CreatorGetter kBuiltIns[] = {
    &CreatorOf<EkzAssignBOF>,         &CreatorOf<EkzConditionalBOF>,
    &CreatorOf<EkzSwitchBOF>,         &CreatorOf<EkzTRSToMatrixBOF>,
    &CreatorOf<EkzAddBOF>,            &CreatorOf<EkzSubstractBOF>,
    &CreatorOf<EkzMultiplyBOF>,       &CreatorOf<EkzMultiplyDistBOF>,
    &CreatorOf<EkzOneOverXBOF>,       &CreatorOf<EkzPowerBOF>,
    &CreatorOf<EkzDegreeToRadianBOF>, &CreatorOf<EkzVectorDegreeToVectorRadianBOF>,
    &CreatorOf<EkzSphericalToCartesianBOF>, &CreatorOf<EkzIsYupBOF>,
    &CreatorOf<EkzSymbolIDBOF>,       &CreatorOf<EkzSpotDistributionChooserBOF>,
    &CreatorOf<EkzNodePositionBOF>,   &CreatorOf<EkzNodeDirectionBOF>,
};
} // namespace

EkzBindingOperator::EFloatFunction EkzBindingOperator::FloatFunctionOf(const FunctionCreatorBase* pCreator)
{
    // Compared by address, not by name: a different creator registered first under AddOp is not
    // taken for the built-in one, and its own Evaluate is used.
    if (pCreator == &CreatorOf<EkzAddBOF>())
        return eFloatAdd;
    if (pCreator == &CreatorOf<EkzSubstractBOF>())
        return eFloatSubstract;
    if (pCreator == &CreatorOf<EkzMultiplyBOF>())
        return eFloatMultiply;
    if (pCreator == &CreatorOf<EkzPowerBOF>())
        return eFloatPower;
    return eNoFloatFunction;
}

bool EkzBindingOperator::EvaluateFloatFunction(EFloatFunction pFunction, const EkzObject* pObject,
                                               float* pResult) const
{
    float lX, lY;
    // Reads the inputs just as Binary does, so both paths give the same number. An input fed by
    // another float function comes back through EvaluateAsFloat, so an addition of multiplications
    // needs no allocated result at any level.
    if (!ReadTwoFloats(this, pObject, lX, lY))
        return false;
    switch (pFunction)
    {
    case eFloatAdd: *pResult = Add(lX, lY); return true;
    case eFloatSubstract: *pResult = Substract(lX, lY); return true;
    case eFloatMultiply: *pResult = Multiply(lX, lY); return true;
    case eFloatPower: *pResult = Power(lX, lY); return true;
    // pResult is left alone for a kind that has no float form.
    default: return false;
    }
}

void EkzBindingOperator::RegisterFunctions()
{
    // A name already taken keeps its creator, so calling this again changes nothing and a custom
    // creator registered earlier stays in place.
    for (CreatorGetter lGet : kBuiltIns)
        FunctionRegistry::RegisterFunctionCreator(lGet());
}

void EkzBindingOperator::UnregisterFunctions()
{
    // Removal goes by name, so it also removes another creator registered under a built-in name.
    // Operators that already made their function keep it; those that have not will no longer find
    // one.
    for (CreatorGetter lGet : kBuiltIns)
        FunctionRegistry::UnregisterFunctionCreator(lGet().GetFunctionName());
}
