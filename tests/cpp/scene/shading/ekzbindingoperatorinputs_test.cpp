// Operators keep what they found by name between evaluations; every change of what they found
// must show in the next evaluation, as it would for an operator made afresh.
#include "ekzsdk/scene/shading/ekzbindingoperator.h"

#include "ekzsdk/core/ekzdatatypes.h"
#include "ekzsdk/core/ekzpropertytypes.h"
#include "ekzsdk/scene/shading/ekzconstantentryview.h"
#include "ekzsdk/scene/shading/ekzimplementation.h"
#include "ekzsdk/scene/shading/ekzoperatorentryview.h"
#include "ekzsdk/scene/shading/ekzpropertyentryview.h"

#include "scene/shading/shadingtesthelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>

namespace
{
// An addition that halves its sum: a function derived from a built-in keeps its own Evaluate.
class HalfAdd : public EkzAddBOF
{
public:
    // The name the creator registers the class under, and the one operators ask for.
    static const char* FunctionName;
    // Lets the built-in addition make the result and then halves it in place. No second block is
    // made, so the caller frees the result as usual. A failure of the addition is passed on before
    // the result is touched.
    bool Evaluate(const EkzBindingOperator* pOperator, const EkzObject* pObject, EEkzType* pResultType,
                  void** pResult) const override
    {
        if (!EkzAddBOF::Evaluate(pOperator, pObject, pResultType, pResult))
            return false;
        *static_cast<float*>(*pResult) *= 0.5f;
        return true;
    }
};
// Differs from the built-in names, so it can be registered beside them.
const char* HalfAdd::FunctionName = "HalfAddForTest";

// Builds small scenes whose results differ for almost each source an input could wrongly be read
// from, so that a stale lookup shows as a wrong number. Fresh gives the reference: an operator
// that has kept nothing yet.
class EkzBindingOperatorInputsTest : public ShadingTest
{
protected:
    // One scene: object a = 2, b = 0.5, c = 7; constant k = 3; operators, in link order,
    // spare = c + c, inner = a + b, outer = inner * k (7.5).
    struct Scene
    {
        // The object the operators are evaluated against. A case may replace it, which is why the
        // changes take the scene by reference.
        EkzObject* mObject;
        // Links the three operators and holds the constant k.
        EkzImplementation* mImplementation;
        // Linked first and read by nothing at the start. It wins any lookup by name once it takes
        // the name of another operator.
        EkzBindingOperator* mSpare;
        EkzBindingOperator* mInner;
        EkzBindingOperator* mOuter;
    };

    EkzProperty AddFloat(EkzObject* pObject, const char* pName, float pValue)
    {
        EkzProperty lProperty = EkzProperty::Create(pObject, EkzFloatDT, pName);
        lProperty.Set(&pValue, eEkzFloat);
        return lProperty;
    }
    // pKind is "property" or "operator"; any other text makes a constant entry. Entries are added
    // at the end, and the first one of a destination is the one read.
    static void Bind(EkzBindingOperator* pOperator, const char* pInput, const char* pSource, const char* pKind)
    {
        EkzBindingTableEntry& lEntry = pOperator->AddNewEntry();
        lEntry.SetDestination(pInput);
        if (std::strcmp(pKind, "property") == 0)
            EkzPropertyEntryView(&lEntry, true, true).SetProperty(pSource);
        else if (std::strcmp(pKind, "operator") == 0)
            EkzOperatorEntryView(&lEntry, true, true).SetOperatorName(pSource);
        else
            EkzConstantEntryView(&lEntry, true, true).SetConstantName(pSource);
    }
    // An operator of pFunction with X and Y bound as given, linked into pImplementation under
    // the name pTarget, or with no implementation made alone with that target name.
    EkzBindingOperator* AddOperator(EkzImplementation* pImplementation, const char* pTarget,
                                    const char* pFunction, const char* pX, const char* pXKind, const char* pY,
                                    const char* pYKind)
    {
        EkzBindingOperator* lOperator = nullptr;
        if (pImplementation)
            lOperator = pImplementation->AddNewBindingOperator(pTarget, pFunction);
        else
        {
            // Linked nowhere, so it serves as a source for Copy without taking part in any lookup.
            // Function and target name are set by hand, because a copy takes over the target name
            // as well.
            lOperator = EkzBindingOperator::Create(mManager, "from");
            lOperator->FunctionName.Set(EkzString(pFunction));
            lOperator->TargetName.Set(EkzString(pTarget));
        }
        Bind(lOperator, "X", pX, pXKind);
        Bind(lOperator, "Y", pY, pYKind);
        return lOperator;
    }
    // A property entry written field by field, with nothing told.
    static EkzBindingTableEntry& AddWrittenEntry(EkzBindingOperator* pOperator, const char* pDestination,
                                                 const char* pSource)
    {
        EkzBindingTableEntry& lEntry = pOperator->AddNewEntry();
        // Writes the fields and calls no setter, so a kept lookup is right only if the operator
        // compares the fields themselves when it reads them.
        lEntry.mDestination = pDestination;
        lEntry.mSource = pSource;
        lEntry.mSourceType = "EkzPropertyEntry";
        return lEntry;
    }
    // The property g|h = 5 on pObject.
    static void AddGroup(EkzObject* pObject)
    {
        // A compound holding a float, reached by a source that joins both names with the
        // hierarchical separator.
        EkzProperty lGroup = EkzProperty::Create(pObject, EkzCompoundDT, "g");
        const float lFive = 5.0f;
        EkzProperty::Create(lGroup, EkzFloatDT, "h").Set(&lFive, eEkzFloat);
    }

    Scene MakeScene()
    {
        // Starts at (2 + 0.5) * 3 = 7.5. The expected numbers of the cases follow from these
        // values, so a change here changes nearly all of them.
        Scene lScene;
        lScene.mObject = EkzObject::Create(mManager, "object");
        AddFloat(lScene.mObject, "a", 2.0f);
        AddFloat(lScene.mObject, "b", 0.5f);
        AddFloat(lScene.mObject, "c", 7.0f);
        lScene.mImplementation = EkzImplementation::Create(mManager, "implementation");
        const float lThree = 3.0f;
        EkzProperty::Create(lScene.mImplementation->GetConstants(), EkzFloatDT, "k").Set(&lThree, eEkzFloat);
        EkzImplementation* lImplementation = lScene.mImplementation;
        // Linked before inner on purpose: the cases that give it the name "inner" rely on the
        // earlier link winning.
        lScene.mSpare = AddOperator(lImplementation, "spare", "AddOp", "c", "property", "c", "property");
        lScene.mInner = AddOperator(lImplementation, "inner", "AddOp", "a", "property", "b", "property");
        lScene.mOuter =
            AddOperator(lImplementation, "outer", "MultiplyOp", "inner", "operator", "k", "constant");
        return lScene;
    }

    // The float result, or NaN with a failure.
    static float Evaluate(const EkzBindingOperator* pOperator, const EkzObject* pObject)
    {
        EEkzType lType = eEkzUndefined;
        void* lValue = nullptr;
        // A failure becomes NaN, which the table of cases uses as the expected value for it.
        if (!pOperator->Evaluate(pObject, &lType, &lValue))
            return NAN;
        const float lResult = lType == eEkzFloat ? *static_cast<float*>(lValue) : NAN;
        pOperator->FreeEvaluationResult(lType, lValue);
        return lResult;
    }

    // An operator made now with the function and the entries pOperator has, beside it in its
    // implementation under a name nothing looks for.
    EkzBindingOperator* Fresh(const EkzBindingOperator* pOperator, const char* pFunction)
    {
        // Null when the operator has been taken out of its implementation. The new operator is
        // then left unlinked too, so that both fail for the same reason.
        EkzImplementation* lImplementation = static_cast<EkzImplementation*>(
            pOperator->RootProperty.GetDstObjectOfClass(EkzImplementation::ClassId, 0));
        EkzBindingOperator* lFresh = nullptr;
        if (lImplementation)
            lFresh = lImplementation->AddNewBindingOperator("fresh", pFunction);
        else
        {
            lFresh = EkzBindingOperator::Create(mManager, "fresh");
            lFresh->FunctionName.Set(EkzString(pFunction));
        }
        // Copies the entries in their order, which matters when two of them have the same
        // destination.
        for (size_t i = 0; i < pOperator->GetEntryCount(); ++i)
            lFresh->AddNewEntry() = pOperator->GetEntry(i);
        return lFresh;
    }
};

// NaN is not equal to itself, so an expected failure needs a check of its own.
void ExpectSame(float pExpected, float pActual, const char* pWhat, const char* pCase)
{
    if (std::isnan(pExpected))
        EXPECT_TRUE(std::isnan(pActual)) << pWhat << ": " << pCase << " gives " << pActual;
    else
        EXPECT_EQ(pActual, pExpected) << pWhat << ": " << pCase;
}
} // namespace

TEST_F(EkzBindingOperatorInputsTest, ChangesBetweenEvaluationsShowInTheNext)
{
    struct Case
    {
        const char* mName;
        // Makes one change to a scene that has already been evaluated.
        std::function<void(Scene&)> mChange;
        // The result of mOuter after the change, NaN when it must fail.
        float mExpected;
    };
    const Case kCases[] = {
        {"nothing changed", [](Scene&) {}, 7.5f},
        {"a bound value set",
         [](Scene& pScene) {
             // The value is read anew each time and is not kept: (4 + 0.5) * 3 = 13.5.
             const float lFour = 4.0f;
             pScene.mObject->RootProperty.Find("a").Set(&lFour, eEkzFloat);
         },
         13.5f},
        {"the bound property destroyed", [](Scene& pScene) { pScene.mObject->RootProperty.Find("b").Destroy(); },
         NAN},
        {"the bound property made again as a double",
         [](Scene& pScene) {
             // A new property under the old name, and of another type: (2 + 1.5) * 3 = 10.5. What
             // was kept for the destroyed one must be dropped.
             pScene.mObject->RootProperty.Find("b").Destroy();
             const double lValue = 1.5;
             EkzProperty::Create(pScene.mObject, EkzDoubleDT, "b").Set(&lValue, eEkzDouble);
         },
         10.5f},
        {"a property entry's source", [](Scene& pScene) { pScene.mInner->GetEntry(0).SetSource("c"); }, 22.5f},
        {"a hierarchical source",
         [](Scene& pScene) {
             AddGroup(pScene.mObject);
             // The path leads to the 5 inside the group: (5 + 0.5) * 3 = 16.5.
             pScene.mInner->GetEntry(0).SetSource("g|h");
         },
         16.5f},
        {"a source split by another separator",
         [](Scene& pScene) {
             AddGroup(pScene.mObject);
             pScene.mInner->GetEntry(0).SetSource("g/h");
             // With the usual separator "g/h" is one plain name that no property has. This
             // evaluation makes the operator keep that failure, which the new separator must then
             // undo.
             EXPECT_TRUE(std::isnan(Evaluate(pScene.mOuter, pScene.mObject)));
             EkzProperty::sHierarchicalSeparator = "/";
         },
         16.5f},
        {"an entry assigned from another",
         [](Scene& pScene) { pScene.mOuter->GetEntry(0) = pScene.mSpare->GetEntry(0); }, 21.0f},
        {"an entry's destination", [](Scene& pScene) { pScene.mInner->GetEntry(1).SetDestination("Z"); }, NAN},
        {"an entry's destination taken by a later entry",
         [](Scene& pScene) {
             // The entry keeps its place but no longer feeds Y, and the one added next takes over:
             // (2 + 7) * 3 = 27.
             pScene.mInner->GetEntry(1).SetDestination("Z");
             Bind(pScene.mInner, "Y", "c", "property");
         },
         27.0f},
        {"a later entry of a destination already bound",
         [](Scene& pScene) { Bind(pScene.mInner, "Y", "c", "property"); }, 7.5f},
        {"an operator entry made a property entry",
         [](Scene& pScene) {
             // X is now the property a itself: 2 * 3 = 6.
             EkzPropertyEntryView(&pScene.mOuter->GetEntry(0), true, true).SetProperty("a");
         },
         6.0f},
        {"an operator entry's kind written by hand",
         [](Scene& pScene) { pScene.mOuter->GetEntry(0).SetEntryType("EkzSemanticEntry", true); }, NAN},
        {"an operator entry naming another operator",
         [](Scene& pScene) { pScene.mOuter->GetEntry(0).SetSource("spare"); }, 42.0f},
        {"a constant entry made an operator entry",
         [](Scene& pScene) {
             // Both inputs now read the same operator, which is no cycle: 2.5 * 2.5 = 6.25.
             EkzOperatorEntryView(&pScene.mOuter->GetEntry(1), true, true).SetOperatorName("inner");
         },
         6.25f},
        {"the named operator renamed",
         [](Scene& pScene) { pScene.mInner->TargetName.Set(EkzString("renamed")); }, NAN},
        {"an operator linked earlier taking the name",
         [](Scene& pScene) { pScene.mSpare->TargetName.Set(EkzString("inner")); }, 42.0f},
        {"an operator of the name linked later",
         [this](Scene& pScene) {
             // The new operator would give 14 * 3 = 42; the result stays 7.5 because the first in
             // link order is used.
             AddOperator(pScene.mImplementation, "inner", "AddOp", "c", "property", "c", "property");
         },
         7.5f},
        {"the named operator unlinked and an operator of the name linked",
         [this](Scene& pScene) {
             // The unlinked operator still exists and still has the name, so the name alone does
             // not prove a kept pointer right. The new one gives (7 + 2) * 3 = 27.
             pScene.mImplementation->RootProperty.DisconnectSrcObject(pScene.mInner);
             AddOperator(pScene.mImplementation, "inner", "AddOp", "c", "property", "a", "property");
         },
         27.0f},
        {"the operator taken out of its implementation",
         [](Scene& pScene) { pScene.mImplementation->RootProperty.DisconnectSrcObject(pScene.mOuter); }, NAN},
        {"the operator moved to another implementation",
         [this](Scene& pScene) {
             // Both names exist in the new implementation with other values, so each input must be
             // looked up again: (7 - 2) * 2 = 10. Anything still read from the old one would
             // change the number.
             pScene.mImplementation->RootProperty.DisconnectSrcObject(pScene.mOuter);
             EkzImplementation* lOther = EkzImplementation::Create(mManager, "other");
             const float lTwo = 2.0f;
             EkzProperty::Create(lOther->GetConstants(), EkzFloatDT, "k").Set(&lTwo, eEkzFloat);
             AddOperator(lOther, "inner", "SubstractOp", "c", "property", "a", "property");
             lOther->RootProperty.ConnectSrcObject(pScene.mOuter);
         },
         10.0f},
        {"the constant destroyed",
         [](Scene& pScene) { pScene.mImplementation->GetConstants().Find("k").Destroy(); }, NAN},
        {"the constant set",
         [](Scene& pScene) {
             const float lTwo = 2.0f;
             pScene.mImplementation->GetConstants().Find("k").Set(&lTwo, eEkzFloat);
         },
         5.0f},
        {"the table copied from another operator",
         [this](Scene& pScene) {
             // The copy takes over the entries while the operator stays linked where it was, so
             // "spare" is found: 7 * 14 = 98.
             pScene.mOuter->Copy(
                 *AddOperator(nullptr, "outer", "MultiplyOp", "c", "property", "spare", "operator"));
         },
         98.0f},
        {"the inner operator's table copied from another operator",
         [this](Scene& pScene) {
             // Changes an operator that is only reached through another: (7 + 3) * 3 = 30. The
             // copied constant entry is resolved in the implementation of mInner.
             pScene.mInner->Copy(*AddOperator(nullptr, "inner", "AddOp", "c", "property", "k", "constant"));
         },
         30.0f},
        {"an operator linked earlier copied from one of the name",
         [this](Scene& pScene) {
             // The copy brings the target name along, so the operator linked first is now called
             // "inner" and wins: (7 + 2) * 3 = 27.
             pScene.mSpare->Copy(*AddOperator(nullptr, "inner", "AddOp", "c", "property", "a", "property"));
         },
         27.0f},
        {"another object",
         [this](Scene& pScene) {
             // The same operators are evaluated against a second object with the same property
             // names: (1 + 1) * 3 = 6. Properties found on the first object must not be reused.
             pScene.mObject = EkzObject::Create(mManager, "another");
             AddFloat(pScene.mObject, "a", 1.0f);
             AddFloat(pScene.mObject, "b", 1.0f);
         },
         6.0f},
        {"the named operator destroyed", [](Scene& pScene) { pScene.mInner->Destroy(); }, NAN},
        // The fields written directly, with nothing told.
        {"a property entry's source written directly",
         [](Scene& pScene) { pScene.mInner->GetEntry(0).mSource = "c"; }, 22.5f},
        {"a property entry's source written in its own buffer",
         [](Scene& pScene) { pScene.mInner->GetEntry(0).mSource.Buffer()[0] = 'c'; }, 22.5f},
        {"an operator entry's source written directly",
         [](Scene& pScene) { pScene.mOuter->GetEntry(0).mSource = "spare"; }, 42.0f},
        {"an operator entry's source written to a name no operator has",
         [](Scene& pScene) { pScene.mOuter->GetEntry(0).mSource = "innerX"; }, NAN},
        {"an entry's destination written directly",
         [](Scene& pScene) { pScene.mInner->GetEntry(1).mDestination = "Z"; }, NAN},
        {"an entry's destination written in its own buffer",
         [](Scene& pScene) { pScene.mInner->GetEntry(1).mDestination.Buffer()[0] = 'Z'; }, NAN},
        {"an entry's destination written away to a later entry of the name",
         [](Scene& pScene) {
             // The later entry is hidden behind the first one for X until that is renamed; then X
             // reads c: (7 + 0.5) * 3 = 22.5.
             AddWrittenEntry(pScene.mInner, "X", "c");
             pScene.mInner->GetEntry(0).mDestination = "Q";
         },
         22.5f},
        {"an earlier entry's destination written to a bound one",
         [](Scene& pScene) {
             // Entry 0 (source a) now comes before the old entry for Y and hides it, while the
             // last entry supplies X: (7 + 2) * 3 = 27.
             EkzBindingTableEntry& lLater = AddWrittenEntry(pScene.mInner, "W", "c");
             pScene.mInner->GetEntry(0).mDestination = "Y";
             lLater.mDestination = "X";
         },
         27.0f},
        {"an operator entry's source type written directly",
         [](Scene& pScene) { pScene.mOuter->GetEntry(0).mSourceType = "EkzSemanticEntry"; }, NAN},
        {"a property entry's source type written in its own buffer",
         [](Scene& pScene) {
             // Overwrites the eight letters of "Property" behind "Ekz", which makes
             // "EkzConstantEntry" of the same length in the same buffer. There is no constant
             // called "a", so the evaluation fails.
             std::memcpy(pScene.mInner->GetEntry(0).mSourceType.Buffer() + 3, "Constant", 8);
         },
         NAN},
        {"an operator entry made a property entry directly",
         [](Scene& pScene) {
             // Kind and name change together, so that X reads the property a: 2 * 3 = 6.
             pScene.mOuter->GetEntry(0).mSourceType = "EkzPropertyEntry";
             pScene.mOuter->GetEntry(0).mSource = "a";
         },
         6.0f},
        {"a constant entry made an operator entry directly",
         [](Scene& pScene) {
             pScene.mOuter->GetEntry(1).mSourceType = "EkzOperatorEntry";
             pScene.mOuter->GetEntry(1).mSource = "inner";
         },
         6.25f},
        {"an entry made of no known kind and back directly",
         [](Scene& pScene) {
             pScene.mInner->GetEntry(0).mSourceType = "EkzUnknownEntry";
             // This evaluation lets the operator keep the failure, so the way back has to be
             // noticed as well: (7 + 0.5) * 3 = 22.5.
             EXPECT_TRUE(std::isnan(Evaluate(pScene.mOuter, pScene.mObject)));
             pScene.mInner->GetEntry(0).mSourceType = "EkzPropertyEntry";
             pScene.mInner->GetEntry(0).mSource = "c";
         },
         22.5f},
        {"the destination types written directly",
         [](Scene& pScene) {
             // The kind of an input comes from the source type alone, so the destination types do
             // not alter the result.
             pScene.mInner->GetEntry(0).mDestinationType = "EkzSemanticEntry";
             pScene.mOuter->GetEntry(0).mDestinationType = "EkzPropertyEntry";
         },
         7.5f},
    };
    for (const Case& lCase : kCases)
    {
        // A new scene for each case, so that no change carries over into the next.
        Scene lScene = MakeScene();
        // Twice, so that the second reads what the first kept.
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(Evaluate(lScene.mOuter, lScene.mObject), 7.5f) << lCase.mName << " before";
        // The separator is static and one case replaces it, so it is put back at the end of the
        // round. The checks before that still run with the new one.
        const char* lSeparator = EkzProperty::sHierarchicalSeparator;
        lCase.mChange(lScene);
        const float lKept = Evaluate(lScene.mOuter, lScene.mObject);
        ExpectSame(lCase.mExpected, lKept, "kept", lCase.mName);
        // The first evaluation after the change may look everything up again; this one reads what
        // that lookup kept.
        ExpectSame(lCase.mExpected, Evaluate(lScene.mOuter, lScene.mObject), "kept again", lCase.mName);
        // The expected number must also hold for an operator with no history. It is made only now,
        // after the kept results were read, because making it links another operator into the
        // implementation.
        ExpectSame(lCase.mExpected, Evaluate(Fresh(lScene.mOuter, "MultiplyOp"), lScene.mObject), "fresh",
                   lCase.mName);
        // The single inputs read what the evaluation reads.
        float lX = -1.0f;
        const bool lRead = lScene.mOuter->EvaluateEntry(lScene.mObject, "X", &lX);
        EEkzType lType = eEkzUndefined;
        void* lValue = nullptr;
        // Both forms of EvaluateEntry must agree on success or failure, and below on the value.
        // After a failure there is no value to compare, and the null pointer is still passed on to
        // be freed.
        EXPECT_EQ(lScene.mOuter->EvaluateEntry(lScene.mObject, "X", &lType, &lValue), lRead) << lCase.mName;
        if (lValue)
        {
            EXPECT_EQ(lType, eEkzFloat) << lCase.mName;
            EXPECT_EQ(*static_cast<float*>(lValue), lX) << lCase.mName;
        }
        lScene.mOuter->FreeEvaluationResult(lType, lValue);
        EkzProperty::sHierarchicalSeparator = lSeparator;
    }
}

// Asks for the property behind an input, which exists for property and constant entries but not
// for an operator entry such as X of mOuter.
TEST_F(EkzBindingOperatorInputsTest, BoundPropertiesFollowTheirEntries)
{
    Scene lScene = MakeScene();
    EkzProperty lFound;
    ASSERT_TRUE(lScene.mOuter->GetEntryProperty(lScene.mObject, "Y", lFound));
    EXPECT_EQ(lFound, lScene.mImplementation->GetConstants().Find("k"));
    EXPECT_FALSE(lScene.mOuter->GetEntryProperty(lScene.mObject, "X", lFound));
    // The constant still exists, but without the link the operator has no implementation to look
    // in. Linking it again brings the constant back, as the last check on mOuter shows.
    lScene.mImplementation->RootProperty.DisconnectSrcObject(lScene.mOuter);
    EXPECT_FALSE(lScene.mOuter->GetEntryProperty(lScene.mObject, "Y", lFound));
    lScene.mImplementation->RootProperty.ConnectSrcObject(lScene.mOuter);
    ASSERT_TRUE(lScene.mInner->GetEntryProperty(lScene.mObject, "Y", lFound));
    EXPECT_EQ(lFound, lScene.mObject->RootProperty.Find("b"));
    lScene.mObject->RootProperty.Find("b").Destroy();
    // Only the entry bound to b is lost. Y of mOuter names a constant and must still be found.
    EXPECT_FALSE(lScene.mInner->GetEntryProperty(lScene.mObject, "Y", lFound));
    EXPECT_TRUE(lScene.mOuter->GetEntryProperty(lScene.mObject, "Y", lFound));

    // Long destinations, and many asked for that no entry has, read as well as short ones.
    const char* const kLong = "a destination much longer than the usual single letter";
    // Becomes entry 2, behind X and Y, and is changed by that index at the end.
    Bind(lScene.mInner, kLong, "c", "property");
    for (int i = 0; i < 100; ++i)
    {
        const std::string lMissing = "missing" + std::to_string(i);
        float lValue = -1.0f;
        EXPECT_FALSE(lScene.mInner->EvaluateEntry(lScene.mObject, lMissing.c_str(), &lValue)) << i;
        // A read that fails leaves the float of the caller alone.
        EXPECT_EQ(lValue, -1.0f) << i;
        lValue = 0.0f;
        EXPECT_TRUE(lScene.mInner->EvaluateEntry(lScene.mObject, kLong, &lValue)) << i;
        EXPECT_EQ(lValue, 7.0f) << i;
        EXPECT_TRUE(lScene.mInner->EvaluateEntry(lScene.mObject, "X", &lValue)) << i;
        EXPECT_EQ(lValue, 2.0f) << i;
    }
    // The long destination has been read many times by now, and the new source must still count at
    // once: 2 where it was 7.
    lScene.mInner->GetEntry(2).SetSource("a");
    float lValue = 0.0f;
    EXPECT_TRUE(lScene.mInner->EvaluateEntry(lScene.mObject, kLong, &lValue));
    EXPECT_EQ(lValue, 2.0f);
}

// Cycles still stop, and a function derived from a built-in one is evaluated as itself also when
// another operator reads it as a float.
TEST_F(EkzBindingOperatorInputsTest, KeptOperatorsStillStopCyclesAndKeepTheirFunctions)
{
    // Static, because the registry goes on holding the creator until it is unregistered at the
    // end.
    static const EkzBindingOperator::FunctionCreator<HalfAdd> sHalfAdd;
    EkzBindingOperator::FunctionRegistry::RegisterFunctionCreator(sHalfAdd);
    Scene lScene = MakeScene();
    AddOperator(lScene.mImplementation, "half", HalfAdd::FunctionName, "a", "property", "c", "property");
    // (2 + 7) / 2 = 4.5, times 3 is 13.5. Treated as a plain addition, the operator would give 9 *
    // 3 = 27.
    lScene.mOuter->GetEntry(0).SetSource("half");
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(Evaluate(lScene.mOuter, lScene.mObject), 13.5f) << i;

    // The inner operator made to read the outer one: a cycle at the second evaluation.
    lScene.mOuter->GetEntry(0).SetSource("inner");
    // Evaluated once without a cycle, so that both operators have kept their inputs before the
    // cycle is made.
    EXPECT_EQ(Evaluate(lScene.mOuter, lScene.mObject), 7.5f);
    EkzOperatorEntryView(&lScene.mInner->GetEntry(1), true, true).SetOperatorName("outer");
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(std::isnan(Evaluate(lScene.mOuter, lScene.mObject))) << i;
    // Removing the cycle must be enough to get the result back, which shows that the guards were
    // released after the failures.
    EkzPropertyEntryView(&lScene.mInner->GetEntry(1), true, true).SetProperty("b");
    EXPECT_EQ(Evaluate(lScene.mOuter, lScene.mObject), 7.5f);
    // Puts the registry back as it was, for tests that count its creators.
    EkzBindingOperator::FunctionRegistry::UnregisterFunctionCreator(HalfAdd::FunctionName);
}
