/*
 * Checks operators that compute a value from named inputs, where an input is bound to a property
 * of an object, a constant of the implementation or another operator. The fixture makes the object
 * and the implementation, its helpers add properties and bind inputs, and the tests evaluate
 * operators forwards or in reverse. An operator takes its function by name from a registry shared
 * by the process, and finds other operators by target name through the implementation it is linked
 * to. A successful evaluation hands back a value that is read first and then freed through the
 * operator with the returned type.
 */
#include "ekzsdk/scene/shading/ekzbindingoperator.h"

#include "ekzsdk/core/ekzdatatypes.h"
#include "ekzsdk/core/ekzpropertytypes.h"
#include "ekzsdk/core/ekzsystemunit.h"
#include "ekzsdk/fileio/ekzglobalsettings.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/shading/ekzconstantentryview.h"
#include "ekzsdk/scene/shading/ekzimplementation.h"
#include "ekzsdk/scene/shading/ekzoperatorentryview.h"
#include "ekzsdk/scene/shading/ekzpropertyentryview.h"

#include "scene/shading/shadingtesthelpers.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Multiplies, under the name of the addition.
class MultiplyAsAdd : public EkzMultiplyBOF
{
public:
    // The name a creator made for this class reports and is registered under.
    static const char* FunctionName;
};
// The same text as the built-in addition has, so the two compete for one place in the registry
// test below.
const char* MultiplyAsAdd::FunctionName = "AddOp";

// An object with float properties and an implementation whose operators evaluate against it.
class EkzBindingOperatorTest : public ShadingTest
{
protected:
    void SetUp() override
    {
        // The base goes first, because the objects below are created on mManager.
        ShadingTest::SetUp();
        mObject = EkzObject::Create(mManager, "object");
        mImplementation = EkzImplementation::Create(mManager, "implementation");
    }

    // pValue must point to a value of the type that pValueType names, since the pointer carries no
    // type itself. The property is made on mObject, where property entries look it up by pName.
    EkzProperty AddProperty(const char* pName, const EkzDataType& pType, const void* pValue, EEkzType pValueType)
    {
        EkzProperty lProperty = EkzProperty::Create(mObject, pType, pName);
        lProperty.Set(pValue, pValueType);
        return lProperty;
    }
    EkzProperty AddFloat(const char* pName, float pValue)
    {
        return AddProperty(pName, EkzFloatDT, &pValue, eEkzFloat);
    }

    // Links the new operator behind those already in mImplementation. Tests that read one operator
    // through another pass a target name; the others can share the default, because evaluating
    // through the pointer needs no lookup.
    EkzBindingOperator* Operator(const char* pFunction, const char* pTarget = "op")
    {
        return mImplementation->AddNewBindingOperator(pTarget, pFunction);
    }
    static void BindProperty(EkzBindingOperator* pOperator, const char* pInput, const char* pProperty)
    {
        EkzBindingTableEntry& lEntry = pOperator->AddNewEntry();
        lEntry.SetDestination(pInput);
        // The view makes the source of the entry a property entry and then names it. The name is
        // resolved on the evaluated object, so binding to a property that does not exist works and
        // fails only when evaluated.
        EkzPropertyEntryView(&lEntry, true, true).SetProperty(pProperty);
    }
    static void BindOperator(EkzBindingOperator* pOperator, const char* pInput, const char* pTarget)
    {
        EkzBindingTableEntry& lEntry = pOperator->AddNewEntry();
        lEntry.SetDestination(pInput);
        // The source is a target name and not a pointer. Which operator it means is settled when
        // the input is read, so it can change after a rename or a new link.
        EkzOperatorEntryView(&lEntry, true, true).SetOperatorName(pTarget);
    }

    // The float result, or NaN with a failure.
    float EvaluateFloat(const EkzBindingOperator* pOperator)
    {
        EEkzType lType = eEkzUndefined;
        void* lValue = nullptr;
        if (!pOperator->Evaluate(mObject, &lType, &lValue))
        {
            // A failure must leave the pointer null, so that there is nothing to free on this
            // path.
            EXPECT_EQ(lValue, nullptr);
            return NAN;
        }
        EXPECT_EQ(lType, eEkzFloat);
        // EXPECT_EQ above does not stop the test, so the type is checked again before the cast: an
        // int result gives NaN and is not read as a float.
        const float lResult = lType == eEkzFloat ? *static_cast<float*>(lValue) : NAN;
        // The number is copied out before this call, which releases the block behind lValue.
        pOperator->FreeEvaluationResult(lType, lValue);
        return lResult;
    }

    // The object whose properties the entries name.
    EkzObject* mObject = nullptr;
    // Holds the operators in link order, and the constants they can read.
    EkzImplementation* mImplementation = nullptr;
};
} // namespace

// Two kinds of source meet in one operator: X comes from the object (2) and Y from the constants
// (3), so the sum is 5.
TEST_F(EkzBindingOperatorTest, AddsAPropertyAndAConstant)
{
    AddFloat("x", 2.0f);
    // Created below the constants of the implementation and not on mObject, so Y needs a constant
    // entry to reach it.
    EkzProperty lConstant = EkzProperty::Create(mImplementation->GetConstants(), EkzFloatDT, "three");
    const float lThree = 3.0f;
    lConstant.Set(&lThree, eEkzFloat);
    EkzBindingOperator* lAdd = Operator("AddOp");
    BindProperty(lAdd, "X", "x");
    EkzBindingTableEntry& lY = lAdd->AddNewEntry();
    lY.SetDestination("Y");
    EkzConstantEntryView(&lY, true, true).SetConstantName("three");
    EXPECT_EQ(EvaluateFloat(lAdd), 5.0f);

    // GetEntryProperty hands out the very property behind an entry, here the constant itself, and
    // not just its value.
    EkzProperty lBehind;
    EXPECT_TRUE(lAdd->GetEntryProperty(mObject, "Y", lBehind));
    EXPECT_EQ(lBehind, lConstant);
}

// The inner operator gives 2 + 0.5 = 2.5 and the outer one 2.5 * 2 = 5. The same chain is
// evaluated again after the cycles, to show that they leave nothing behind.
TEST_F(EkzBindingOperatorTest, ChainsOperatorsAndStopsACycle)
{
    AddFloat("x", 2.0f);
    AddFloat("y", 0.5f);
    EkzBindingOperator* lInner = Operator("AddOp", "inner");
    BindProperty(lInner, "X", "x");
    BindProperty(lInner, "Y", "y");
    EkzBindingOperator* lOuter = Operator("MultiplyOp", "outer");
    BindOperator(lOuter, "X", "inner");
    BindProperty(lOuter, "Y", "x");
    EXPECT_EQ(EvaluateFloat(lOuter), 5.0f);

    // An input naming its own operator, directly or round a loop, fails at once.
    EkzBindingOperator* lSelf = Operator("AddOp", "self");
    // Y below is bound to an existing property, so the failure can come from X alone.
    BindOperator(lSelf, "X", "self");
    BindProperty(lSelf, "Y", "x");
    EXPECT_TRUE(std::isnan(EvaluateFloat(lSelf)));
    EkzBindingOperator* lA = Operator("AssignOp", "a");
    EkzBindingOperator* lB = Operator("AssignOp", "b");
    // Evaluating "a" goes to "b" and from there to "a" again, which is still being evaluated. The
    // guard must therefore work across operators, not just for one that names itself.
    BindOperator(lA, "X", "b");
    BindOperator(lB, "X", "a");
    EEkzType lType = eEkzUndefined;
    void* lValue = nullptr;
    EXPECT_FALSE(lA->Evaluate(mObject, &lType, &lValue));
    EXPECT_EQ(lValue, nullptr);
    // The guard is released: the chain still evaluates afterwards.
    EXPECT_EQ(EvaluateFloat(lOuter), 5.0f);
}

// Repeated evaluations read the operators from a kept list: links, unlinks, renames and destroyed
// operators after it was made are all seen by the next evaluation.
TEST_F(EkzBindingOperatorTest, ChainsFollowOperatorsLinkedAndUnlinkedBetweenEvaluations)
{
    AddFloat("x", 2.0f);
    AddFloat("y", 0.5f);
    EkzBindingOperator* lInner = Operator("AddOp", "inner");
    BindProperty(lInner, "X", "x");
    BindProperty(lInner, "Y", "y");
    EkzBindingOperator* lOuter = Operator("MultiplyOp", "outer");
    BindOperator(lOuter, "X", "inner");
    BindProperty(lOuter, "Y", "x");
    // Three rounds, so that the later ones run on what the first one kept.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(EvaluateFloat(lOuter), 5.0f) << i;

    // A second "inner" linked later comes after the first in link order.
    EkzBindingOperator* lLater = Operator("MultiplyOp", "inner");
    // This operator gives 2 * 2 = 4, which tells the two apart: the outer result is 2.5 * 2 = 5
    // through the first "inner" and 4 * 2 = 8 through this one.
    BindProperty(lLater, "X", "x");
    BindProperty(lLater, "Y", "x");
    EXPECT_EQ(EvaluateFloat(lOuter), 5.0f);
    EXPECT_EQ(EvaluateFloat(lOuter), 5.0f);
    // A rename does not touch the link order. The later operator becomes the first match while the
    // name is away, and loses that place once it is set back.
    lInner->TargetName.Set(EkzString("renamed"));
    EXPECT_EQ(EvaluateFloat(lOuter), 8.0f);
    lInner->TargetName.Set(EkzString("inner"));
    EXPECT_EQ(EvaluateFloat(lOuter), 5.0f);
    // Unlinking leaves the operator alive with its name, but the implementation no longer reaches
    // it, so the later one answers.
    mImplementation->RootProperty.DisconnectSrcObject(lInner);
    EXPECT_EQ(EvaluateFloat(lOuter), 8.0f);
    EXPECT_EQ(EvaluateFloat(lOuter), 8.0f);
    // Now no linked operator is called "inner". The evaluation must fail and not read the
    // destroyed operator, the second time as well as the first.
    lLater->Destroy();
    EXPECT_TRUE(std::isnan(EvaluateFloat(lOuter)));
    EXPECT_TRUE(std::isnan(EvaluateFloat(lOuter)));
    // Linked again, at the end of the sources.
    mImplementation->RootProperty.ConnectSrcObject(lInner);
    EXPECT_EQ(EvaluateFloat(lOuter), 5.0f);
    // The lookup by name must agree with the evaluation, both for the operator linked again and
    // for the one that never moved.
    EXPECT_EQ(mImplementation->GetOperatorByTargetName("inner"), lInner);
    EXPECT_EQ(mImplementation->GetOperatorByTargetName("outer"), lOuter);
}

// Each broken part must make the call return false; a failure is not turned into a zero.
TEST_F(EkzBindingOperatorTest, FailsWithoutFunctionInputOrImplementation)
{
    AddFloat("x", 2.0f);
    for (const char* lName : {"", "NoSuchFunction"})
    {
        EkzBindingOperator* lOperator = Operator(lName);
        // X is bound to an existing property, so the failure comes from the function name. The
        // reverse evaluation below must refuse it too.
        BindProperty(lOperator, "X", "x");
        EXPECT_TRUE(std::isnan(EvaluateFloat(lOperator)));
        const float lIn = 1.0f;
        void* lOut = nullptr;
        EEkzType lType = eEkzUndefined;
        EXPECT_FALSE(lOperator->ReverseEvaluate(mObject, &lIn, &lOut, &lType, false, 0));
    }
    EkzBindingOperator* lAdd = Operator("AddOp");
    BindProperty(lAdd, "X", "x");
    // A property that cannot be found fails the whole evaluation. One that is found but does not
    // convert is read as 0 instead, see InputsThatDoNotConvertCountAsZero.
    BindProperty(lAdd, "Y", "missing");
    EXPECT_TRUE(std::isnan(EvaluateFloat(lAdd)));
    float lFloat = 9.0f;
    // The operator has entries for X and Y but none for this destination.
    EXPECT_FALSE(lAdd->EvaluateEntry(mObject, "Z", &lFloat));

    // An operator outside any implementation has no operators or constants to read.
    EkzBindingOperator* lLoose = EkzBindingOperator::Create(mManager, "loose");
    lLoose->FunctionName.Set(EkzString("AssignOp"));
    // Operators with the target name "op" do exist in mImplementation, but this one is not linked
    // to it and so has nowhere to look the name up.
    BindOperator(lLoose, "X", "op");
    EXPECT_TRUE(std::isnan(EvaluateFloat(lLoose)));
    // Freeing a null result must be accepted, as callers may do it after a failure.
    lLoose->FreeEvaluationResult(eEkzFloat, nullptr);
}

// The function is settled by the first evaluation. The sum 2 + 3 = 5 stays after the name is
// changed, where a multiplication would give 6.
TEST_F(EkzBindingOperatorTest, KeepsItsFirstFunction)
{
    AddFloat("x", 2.0f);
    AddFloat("y", 3.0f);
    EkzBindingOperator* lOperator = Operator("AddOp");
    BindProperty(lOperator, "X", "x");
    BindProperty(lOperator, "Y", "y");
    EXPECT_EQ(EvaluateFloat(lOperator), 5.0f);
    lOperator->FunctionName.Set(EkzString("MultiplyOp"));
    EXPECT_EQ(EvaluateFloat(lOperator), 5.0f);
}

// Reads single inputs as floats by their destination. None of them is called X, so these reads do
// not depend on the function of the operator.
TEST_F(EkzBindingOperatorTest, FloatInputsConvertByType)
{
    const int lSeven = 7;
    AddProperty("int", EkzIntDT, &lSeven, eEkzInt);
    const EkzDouble3 lVector(1.0, 2.0, 3.0);
    AddProperty("vector", EkzDouble3DT, &lVector, eEkzDouble3);
    const EkzDistance lInch(2.54f, EkzSystemUnit(1.0, 1.0));
    AddProperty("distance", EkzDistanceDT, &lInch, eEkzDistance);
    EkzBindingOperator* lOperator = Operator("AssignOp");
    BindProperty(lOperator, "i", "int");
    BindProperty(lOperator, "v", "vector");
    BindProperty(lOperator, "d", "distance");
    float lValue = -1.0f;
    EXPECT_TRUE(lOperator->EvaluateEntry(mObject, "i", &lValue));
    EXPECT_EQ(lValue, 7.0f);
    // The call succeeds but leaves the float alone: the 7 is still the int read before, not a
    // component of the vector.
    EXPECT_TRUE(lOperator->EvaluateEntry(mObject, "v", &lValue));
    EXPECT_EQ(lValue, 7.0f);
    // The distance gives 1 and not its stored 2.54, so it is converted by its unit. The conversion
    // may round, hence the tolerant comparison.
    EXPECT_TRUE(lOperator->EvaluateEntry(mObject, "d", &lValue));
    EXPECT_FLOAT_EQ(lValue, 1.0f);
}

TEST_F(EkzBindingOperatorTest, ScalarFunctionsAndTheirReverses)
{
    struct Case
    {
        const char* mFunction;
        float mX;
        float mY;
        float mExpected;
    };
    // Functions of one input are given a Y as well, which must not matter: OneOverXOp of 4 is 0.25
    // even with Y at 0. PowerOp comes twice to cover a fractional exponent, 9 to the power 0.5
    // being 3.
    const Case kCases[] = {{"AddOp", 2.5f, 0.5f, 3.0f},           {"SubstractOp", 2.5f, 0.5f, 2.0f},
                           {"MultiplyOp", 2.5f, 2.0f, 5.0f},      {"PowerOp", 2.0f, 3.0f, 8.0f},
                           {"PowerOp", 9.0f, 0.5f, 3.0f},         {"OneOverXOp", 4.0f, 0.0f, 0.25f},
                           {"DegreeToRadian", 180.0f, 0.0f, 3.14159274f}};
    // The cases share these two properties and only set them anew. Each case still needs an
    // operator of its own, because an operator keeps its first function.
    EkzProperty lX = AddFloat("x", 0.0f);
    EkzProperty lY = AddFloat("y", 0.0f);
    for (const Case& lCase : kCases)
    {
        lX.Set(&lCase.mX, eEkzFloat);
        lY.Set(&lCase.mY, eEkzFloat);
        EkzBindingOperator* lOperator = Operator(lCase.mFunction);
        BindProperty(lOperator, "X", "x");
        BindProperty(lOperator, "Y", "y");
        EXPECT_FLOAT_EQ(EvaluateFloat(lOperator), lCase.mExpected) << lCase.mFunction;
    }

    EkzBindingOperator* lOneOver = Operator("OneOverXOp");
    BindProperty(lOneOver, "X", "x");
    const float lFour = 4.0f;
    void* lOut = nullptr;
    EEkzType lType = eEkzUndefined;
    // With true as the fifth argument the result is also written to the bound property. The last
    // case left x at 180, so the 0.25 read back below must come from this call.
    ASSERT_TRUE(lOneOver->ReverseEvaluate(mObject, &lFour, &lOut, &lType, true, 0));
    EXPECT_EQ(lType, eEkzFloat);
    EXPECT_EQ(*static_cast<float*>(lOut), 0.25f);
    lOneOver->FreeEvaluationResult(lType, lOut);
    float lWritten = 0.0f;
    lX.Get(&lWritten, eEkzFloat);
    EXPECT_EQ(lWritten, 0.25f);

    EkzBindingOperator* lDegrees = Operator("DegreeToRadian");
    const float lPi = 3.14159274f;
    // With false the result is only handed back. This operator has no entries at all, and the
    // reverse still works, since it needs just the given value.
    ASSERT_TRUE(lDegrees->ReverseEvaluate(mObject, &lPi, &lOut, &lType, false, 0));
    EXPECT_FLOAT_EQ(*static_cast<float*>(lOut), 180.0f);
    lDegrees->FreeEvaluationResult(lType, lOut);

    // A spot distribution: 1 gives 4, other values pass.
    for (const std::pair<float, int>& lCase : {std::pair<float, int>(1.0f, 4), {2.0f, 2}, {0.0f, 0}, {1.9f, 4}})
    {
        // 1.9 gives 4 just as 1 does, so the input is cut to a whole number before it is compared.
        // 2 and 0 come back unchanged.
        lX.Set(&lCase.first, eEkzFloat);
        EkzBindingOperator* lSpot = Operator("SpotDistributionChooser");
        BindProperty(lSpot, "X", "x");
        // The result is an int, so EvaluateFloat cannot be used here.
        ASSERT_TRUE(lSpot->Evaluate(mObject, &lType, &lOut));
        EXPECT_EQ(lType, eEkzInt);
        EXPECT_EQ(*static_cast<int*>(lOut), lCase.second) << lCase.first;
        lSpot->FreeEvaluationResult(lType, lOut);
    }
}

// The text property is found but has no reading as a float. It counts as 0, the evaluation
// succeeds, and the sum is 0 + 2 = 2.
TEST_F(EkzBindingOperatorTest, InputsThatDoNotConvertCountAsZero)
{
    const EkzString lText("text");
    AddProperty("text", EkzStringDT, &lText, eEkzString);
    AddFloat("y", 2.0f);
    EkzBindingOperator* lAdd = Operator("AddOp");
    BindProperty(lAdd, "X", "text");
    BindProperty(lAdd, "Y", "y");
    EXPECT_EQ(EvaluateFloat(lAdd), 2.0f);
}

TEST_F(EkzBindingOperatorTest, SwitchAndConditionalChooseAnInput)
{
    AddFloat("zero", 0.0f);
    AddFloat("one", 1.0f);
    AddFloat("two", 2.0f);
    // Cut to 2, which picks the entry whose destination is "case_2".
    const double lSwitch = 2.7;
    EkzProperty lSelector = AddProperty("selector", EkzDoubleDT, &lSwitch, eEkzDouble);
    EkzBindingOperator* lOperator = Operator("SwitchOperator");
    BindProperty(lOperator, "switch", "selector");
    BindProperty(lOperator, "case_2", "two");
    BindProperty(lOperator, "default", "zero");
    EXPECT_EQ(EvaluateFloat(lOperator), 2.0f);
    // No entry is called "case_5", so the one called "default" supplies the 0.
    const double lOther = 5.0;
    lSelector.Set(&lOther, eEkzDouble);
    EXPECT_EQ(EvaluateFloat(lOperator), 0.0f);

    // The text "True" takes the ifFalse input, so the result is 2 and not 1.
    const EkzString lTrue("True");
    AddProperty("predicate", EkzStringDT, &lTrue, eEkzString);
    EkzBindingOperator* lConditional = Operator("ConditionalOperator");
    BindProperty(lConditional, "predicate", "predicate");
    BindProperty(lConditional, "ifTrue", "one");
    BindProperty(lConditional, "ifFalse", "two");
    EXPECT_EQ(EvaluateFloat(lConditional), 2.0f);
}

TEST_F(EkzBindingOperatorTest, SwitchReverseFindsTheCaseHoldingAValue)
{
    const EkzDouble3 lZero(0.0, 0.0, 0.0), lFirst(1.0, 2.0, 3.0), lSecond(4.0, 5.0, 6.0);
    AddProperty("c0", EkzDouble3DT, &lZero, eEkzDouble3);
    AddProperty("c1", EkzDouble3DT, &lFirst, eEkzDouble3);
    AddProperty("c2", EkzDouble3DT, &lSecond, eEkzDouble3);
    EkzBindingOperator* lOperator = Operator("SwitchOperator");
    BindProperty(lOperator, "case_0", "c0");
    BindProperty(lOperator, "case_1", "c1");
    BindProperty(lOperator, "case_2", "c2");
    for (const std::pair<EkzDouble3, int>& lCase :
         {std::pair<EkzDouble3, int>(EkzDouble3(4.0, 5.0, 6.0), 2), {EkzDouble3(7.0, 8.0, 9.0), 0}})
    {
        void* lOut = nullptr;
        EEkzType lType = eEkzUndefined;
        // (4, 5, 6) is held by c2 and gives 2. (7, 8, 9) is held by no case, yet the call succeeds
        // with 0, so a result of 0 means either case_0 or no match. No "switch" input is bound,
        // and false asks for the result only.
        ASSERT_TRUE(lOperator->ReverseEvaluate(mObject, &lCase.first, &lOut, &lType, false, 0));
        EXPECT_EQ(lType, eEkzInt);
        EXPECT_EQ(*static_cast<int*>(lOut), lCase.second);
        lOperator->FreeEvaluationResult(lType, lOut);
    }
}

TEST_F(EkzBindingOperatorTest, VectorsAndMatrices)
{
    const EkzDouble3 lT(1.0, 2.0, 3.0), lR(0.0, 0.0, 0.0);
    // One float scales the axes; there is no scale vector.
    const float lScale = 2.0f;
    AddProperty("t", EkzDouble3DT, &lT, eEkzDouble3);
    AddProperty("r", EkzDouble3DT, &lR, eEkzDouble3);
    AddFloat("s", lScale);
    EkzBindingOperator* lOperator = Operator("TRSToMatrix");
    BindProperty(lOperator, "T", "t");
    BindProperty(lOperator, "R", "r");
    BindProperty(lOperator, "S", "s");
    void* lOut = nullptr;
    EEkzType lType = eEkzUndefined;
    ASSERT_TRUE(lOperator->Evaluate(mObject, &lType, &lOut));
    ASSERT_EQ(lType, eEkzDouble4x4);
    // A reference into the result and not a copy, so it must not be used after the result is
    // freed.
    const EkzDouble4x4& lMatrix = *static_cast<EkzDouble4x4*>(lOut);
    EXPECT_EQ(lMatrix[0][0], 2.0);
    EXPECT_EQ(lMatrix[1][1], 2.0);
    // The translation sits in row 3 and is not scaled: it stays 1 and 3 although the diagonal is
    // 2.
    EXPECT_EQ(lMatrix[3][0], 1.0);
    EXPECT_EQ(lMatrix[3][2], 3.0);
    lOperator->FreeEvaluationResult(lType, lOut);

    AddFloat("rho", 2.0f);
    AddFloat("theta", 0.0f);
    AddFloat("phi", 0.0f);
    const bool lFalse = false;
    EkzProperty lYUp = AddProperty("yup", EkzBoolDT, &lFalse, eEkzBool);
    EkzBindingOperator* lSpherical = Operator("SphericalToCartesian");
    // The properties carry the same names as the inputs they feed.
    for (const char* lInput : {"rho", "theta", "phi"})
        BindProperty(lSpherical, lInput, lInput);
    BindProperty(lSpherical, "YUp", "yup");
    for (bool lUp : {false, true})
    {
        // With both angles at 0 the point lies on the up axis at the distance rho = 2, giving (0,
        // 0, 2), or (0, 2, 0) once YUp is true.
        lYUp.Set(&lUp, eEkzBool);
        ASSERT_TRUE(lSpherical->Evaluate(mObject, &lType, &lOut));
        ASSERT_EQ(lType, eEkzDouble3);
        const std::array<double, 3> lExpected = lUp ? std::array<double, 3>{0.0, 2.0, 0.0}
                                                    : std::array<double, 3>{0.0, 0.0, 2.0};
        EXPECT_EQ(V3(*static_cast<EkzDouble3*>(lOut)), lExpected);
        lSpherical->FreeEvaluationResult(lType, lOut);
    }
    // The loop has left yup true. Seen from the Y axis this point is a quarter turn away, which is
    // the pi/2 in the last component; the first is the distance.
    const EkzDouble3 lCartesian(0.0, 0.0, 2.0);
    ASSERT_TRUE(lSpherical->ReverseEvaluate(mObject, &lCartesian, &lOut, &lType, false, 0));
    const EkzDouble3 lBack = *static_cast<EkzDouble3*>(lOut);
    EXPECT_EQ(lBack[0], 2.0);
    EXPECT_DOUBLE_EQ(lBack[2], M_PI / 2);
    lSpherical->FreeEvaluationResult(lType, lOut);
}

TEST_F(EkzBindingOperatorTest, SceneAndNodeQueries)
{
    EkzScene* lScene = EkzScene::Create(mManager, "scene");
    EkzBindingOperator* lYUp = Operator("IsSceneYUp");
    void* lOut = nullptr;
    EEkzType lType = eEkzUndefined;
    // The object belongs to no scene yet, so there is no axis system to ask about.
    EXPECT_FALSE(lYUp->Evaluate(mObject, &lType, &lOut));
    // This connection is what leads the operator from the object to the scene.
    mObject->RootProperty.ConnectDstObject(lScene);
    for (const std::pair<EkzAxisSystem::EUpVector, bool>& lCase :
         {std::pair<EkzAxisSystem::EUpVector, bool>(EkzAxisSystem::eYAxis, true),
          {EkzAxisSystem::eXAxis, true},
          {EkzAxisSystem::eZAxis, false}})
    {
        // Of the three up axes tried, Z is the one that gives false; X counts as Y does.
        lScene->GetGlobalSettings().SetAxisSystem(
            EkzAxisSystem(lCase.first, EkzAxisSystem::eParityOdd, EkzAxisSystem::eRightHanded));
        ASSERT_TRUE(lYUp->Evaluate(mObject, &lType, &lOut));
        EXPECT_EQ(*static_cast<bool*>(lOut), lCase.second);
        lYUp->FreeEvaluationResult(lType, lOut);
    }

    // The node has no parent, so its local translation is also its position.
    EkzNode* lNode = EkzNode::Create(mManager, "node");
    lNode->LclTranslation.Set(EkzDouble3(1.0, 2.0, 3.0));
    // The value of this property is never set. The operator takes the node connected to it as a
    // source, and gives four components for the three of the translation.
    EkzProperty lLink = EkzProperty::Create(mObject, EkzDouble3DT, "link");
    lLink.ConnectSrcObject(lNode);
    EkzBindingOperator* lPosition = Operator("NodePosition");
    BindProperty(lPosition, "NodePosition", "link");
    ASSERT_TRUE(lPosition->Evaluate(mObject, &lType, &lOut));
    ASSERT_EQ(lType, eEkzDouble4);
    const EkzDouble4 lAt = *static_cast<EkzDouble4*>(lOut);
    EXPECT_EQ(lAt[0], 1.0);
    EXPECT_EQ(lAt[2], 3.0);
    lPosition->FreeEvaluationResult(lType, lOut);
    // The source still names "link", but an entry of another kind is no longer followed to the
    // property.
    lPosition->GetEntry(0).SetEntryType("EkzSemanticEntry", true);
    EXPECT_FALSE(lPosition->Evaluate(mObject, &lType, &lOut));
}

TEST_F(EkzBindingOperatorTest, RegistryKeepsTheFirstCreatorUnderAName)
{
    EXPECT_EQ(EkzBindingOperator::FunctionRegistry::GetCount(), 18);
    // All the names are taken by now, so registering again adds nothing. Emptying the registry
    // afterwards is needed for the next part, or the built-in addition would still hold "AddOp".
    EkzBindingOperator::RegisterFunctions();
    EXPECT_EQ(EkzBindingOperator::FunctionRegistry::GetCount(), 18);
    EkzBindingOperator::UnregisterFunctions();
    EXPECT_EQ(EkzBindingOperator::FunctionRegistry::GetCount(), 0);

    // A creator of its own, under a built-in name, stays against the built-ins.
    static const EkzBindingOperator::FunctionCreator<MultiplyAsAdd> sMine;
    ASSERT_STREQ(sMine.GetFunctionName(), "AddOp");
    // The registry keeps the address it is given, as the comparison below shows. The creator has
    // to outlive its registration, hence the static.
    EkzBindingOperator::FunctionRegistry::RegisterFunctionCreator(sMine);
    EkzBindingOperator::RegisterFunctions();
    EXPECT_EQ(EkzBindingOperator::FunctionRegistry::FindCreator("AddOp"), &sMine);
    // Removal goes by name, so the creator registered here under a built-in name leaves with the
    // built-ins.
    EkzBindingOperator::UnregisterFunctions();
    EXPECT_EQ(EkzBindingOperator::FunctionRegistry::FindCreator("AddOp"), nullptr);
    // Also fills the registry again for the tests that run later in the same process.
    EkzBindingOperator::RegisterFunctions();
    EXPECT_NE(EkzBindingOperator::FunctionRegistry::FindCreator("AddOp"), &sMine);
}

// The symbol table is process-wide and only grows, so this test counts no blocks.
TEST(EkzBindingOperatorSymbols, SymbolIdsGoBothWays)
{
    // Without the fixture the test makes its own manager, and destroys it at the end.
    EkzManager* lManager = EkzManager::Create();
    EkzObject* lObject = EkzObject::Create(lManager, "object");
    EkzImplementation* lImplementation = EkzImplementation::Create(lManager, "implementation");
    EkzProperty lName = EkzProperty::Create(lObject, EkzStringDT, "uv");
    EkzBindingOperator* lOperator = lImplementation->AddNewBindingOperator("symbol", "SymbolIDOp");
    EkzBindingTableEntry& lEntry = lOperator->AddNewEntry();
    lEntry.SetDestination("StringEntry");
    EkzPropertyEntryView(&lEntry, true, true).SetProperty("uv");
    const int lChannel = 3;
    void* lOut = nullptr;
    EEkzType lType = eEkzUndefined;
    // The reverse takes a channel number: 3 becomes the text "UVChannel_3", and the result is the
    // id of that text. The write to uv, asked for with true, is what lets the forward evaluation
    // below start from the same text.
    ASSERT_TRUE(lOperator->ReverseEvaluate(lObject, &lChannel, &lOut, &lType, true, 0));
    // Kept for comparison with the forward evaluation; no particular number is expected.
    const int lId = *static_cast<int*>(lOut);
    lOperator->FreeEvaluationResult(lType, lOut);
    EkzString lText;
    lName.Get(&lText, eEkzString);
    EXPECT_EQ(lText, "UVChannel_3");
    ASSERT_TRUE(lOperator->Evaluate(lObject, &lType, &lOut));
    EXPECT_EQ(*static_cast<int*>(lOut), lId);
    lOperator->FreeEvaluationResult(lType, lOut);
    lManager->Destroy();
}
