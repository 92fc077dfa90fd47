/*
 * Checks how properties are read, written, inherited, converted, compared, animated and destroyed,
 * mostly on two instances of one test class, mA and mB. Both draw their fixed properties from a
 * common class page: a written value stays with the instance that got it, while a label or a
 * destruction reaches both. The owners record their notifications in mNotices and can refuse a
 * step through the mRefuse flags, so tests clear the list and reset the flags around the calls
 * they examine. Properties that need no owner are made on a Loose page.
 */
#include "ekzsdk/core/ekzproperty.h"

#include "ekzsdk/core/ekzdatatypes.h"
#include "ekzsdk/core/ekzobject.h"
#include "ekzsdk/core/ekzpropertypage.h"
#include "ekzsdk/scene/animation/ekzanimcurve.h"
#include "ekzsdk/scene/animation/ekzanimcurvenode.h"
#include "ekzsdk/scene/animation/ekzanimevalclassic.h"
#include "ekzsdk/scene/animation/ekzanimlayer.h"
#include "ekzsdk/scene/animation/ekzanimstack.h"
#include "ekzsdk/scene/ekzscene.h"

#include "core/ekztestobject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{
typedef EkzTestObject T;
typedef EkzPropertyFlags F;
// Pairs the kind of notification with the property's hierarchical name. Comparing whole vectors of
// these checks the order too, and that nothing else was sent.
typedef EkzTestObject::Notice Notice;

// The request comes before a write and can stop it, the set comes after the write, and the get
// accompanies a read.
const EkzObject::EPropertyNotifyType kRequest = EkzObject::ePropertySetRequest;
const EkzObject::EPropertyNotifyType kSet = EkzObject::ePropertySet;
const EkzObject::EPropertyNotifyType kGet = EkzObject::ePropertyGet;

class EkzPropertyTest : public EkzTestObjectFixture
{
protected:
    // The base fixture has to be set up first, since it supplies the manager both objects are
    // created in. TearDown undoes the steps in reverse order.
    void SetUp() override
    {
        EkzTestObjectFixture::SetUp();
        mA = T::Create(*mManager, "A");
        mB = T::Create(*mManager, "B");
    }
    void TearDown() override
    {
        // A test that destroys one of the objects itself must set the pointer to null, or the
        // object would be destroyed a second time here.
        if (mB)
            mB->Destroy();
        if (mA)
            mA->Destroy();
        EkzTestObjectFixture::TearDown();
    }

    // A stand-alone page: properties without owner.
    struct Loose
    {
        // Each instance makes a fresh root and with it a page of its own, so names used on one
        // Loose page never meet those on another.
        Loose() : mRoot(EkzPropertyHandle::Create()) {}
        // Destroy is called on a copy of the root's handle and takes the whole page along.
        // Properties created on the page must not be used after the Loose has gone out of scope.
        ~Loose() { EkzPropertyHandle(mRoot.GetPropertyHandle()).Destroy(); }
        EkzProperty mRoot;
    };

    // Tells a value stored on the property's own page from an inherited one. The lookup also finds
    // a value on a page further up and reports where it was found, so finding one is not enough:
    // the page must be the property's own. The property must be valid, because its page is
    // dereferenced without a test.
    static bool HasLocalValue(const EkzProperty& pProperty)
    {
        const EkzPropertyHandle& lHandle = pProperty.GetPropertyHandle();
        EkzPropertyPage* lFoundIn = nullptr;
        return lHandle.GetPage()->GetPropertyItem<EkzPropertyValue>(lHandle.GetId(), &lFoundIn) &&
               lFoundIn == lHandle.GetPage();
    }

    T* mA = nullptr;
    T* mB = nullptr;
};

// V is the type in which the value is handed over, pType the type in which it is stored; the two
// may differ. A string list, for example, is made with the int 1. Set goes through the normal
// write path, conversion included.
template <class V>
EkzProperty Make(const EkzProperty& pParent, const char* pName, const EkzDataType& pType, V pValue)
{
    EkzProperty lProperty = EkzProperty::Create(pParent, pType, pName);
    EXPECT_TRUE(lProperty.IsValid()) << pName;
    EkzPropertyT<V>(lProperty).Set(pValue);
    return lProperty;
}
} // namespace

TEST_F(EkzPropertyTest, AnInitialisedOwnerIsAskedBeforeASetAndToldAfter)
{
    // The class's value is 1.5, so 2.0 is a real change and brings both notices.
    double lValue = 2.0;
    EXPECT_TRUE(mA->Weight.Set(&lValue, eEkzDouble));
    EXPECT_EQ(mA->mNotices, (std::vector<Notice>{{kRequest, "Weight"}, {kSet, "Weight"}}));
    mA->mNotices.clear();

    // A refused request leaves the value and sends nothing more.
    mA->mRefuseSetRequest = true;
    lValue = 3.0;
    EXPECT_FALSE(mA->Weight.Set(&lValue, eEkzDouble));
    EXPECT_EQ(mA->mNotices, (std::vector<Notice>{{kRequest, "Weight"}}));
    mA->mRefuseSetRequest = false;
    mA->mNotices.clear();
    // Still the 2.0 from before the refused write. The read itself sends a get notice, which has
    // to be cleared before the next step.
    EXPECT_EQ(mA->Weight.Get(), 2.0);
    EXPECT_EQ(mA->mNotices, (std::vector<Notice>{{kGet, "Weight"}}));
    mA->mNotices.clear();

    // The set notification's answer is Set's answer; the value is written all the same.
    mA->mRefuseSet = true;
    lValue = 4.0;
    EXPECT_FALSE(mA->Weight.Set(&lValue, eEkzDouble));
    mA->mRefuseSet = false;
    EXPECT_EQ(mA->Weight.Get(), 4.0);

    // A refused read leaves the caller's buffer alone.
    mA->mRefuseGet = true;
    // A marker that differs from the stored 4.0, so that a write to the buffer would show.
    double lRead = -1.0;
    EXPECT_FALSE(mA->Weight.Get(&lRead, eEkzDouble));
    EXPECT_EQ(lRead, -1.0);
    mA->mRefuseGet = false;

    // Nothing reaches an owner that is not initialised yet.
    mA->mNotices.clear();
    mA->SetObjectFlags(EkzObject::eInitialized, false);
    mA->mRefuseSetRequest = true;
    // The request is set to be refused as well. That Set succeeds therefore proves the owner was
    // never asked, not merely that nothing was recorded.
    lValue = 5.0;
    EXPECT_TRUE(mA->Weight.Set(&lValue, eEkzDouble));
    EXPECT_EQ(mA->Weight.Get(), 5.0);
    EXPECT_TRUE(mA->mNotices.empty());
    // Set back so that the notices expected below arrive again.
    mA->SetObjectFlags(EkzObject::eInitialized, true);
    mA->mRefuseSetRequest = false;

    // The notifications name the property: a child by its hierarchical name.
    mA->mNotices.clear();
    mA->Grandchild.Set(0.25);
    EXPECT_EQ(mA->mNotices, (std::vector<Notice>{{kRequest, "Compound|Child|Grandchild"},
                                                 {kSet, "Compound|Child|Grandchild"}}));
}

TEST_F(EkzPropertyTest, SettingTheInheritedValueRevertsToInheriting)
{
    EXPECT_FALSE(mB->Weight.Modified());
    EXPECT_TRUE(EkzProperty::HasDefaultValue(mB->Weight));

    mB->Weight.Set(3.0);
    EXPECT_TRUE(mB->Weight.Modified());
    // The write put a copy on mB's own page; until then the value came from the class.
    EXPECT_TRUE(HasLocalValue(mB->Weight));
    EXPECT_EQ(mB->Weight.GetValueInheritType(), F::eOverride);
    EXPECT_FALSE(EkzProperty::HasDefaultValue(mB->Weight));

    // Back to the class's value: the local copy goes and Set answers the owner's answer.
    mB->mNotices.clear();
    // 1.5 is what the class page holds. Set finds it equal to the inherited value and removes the
    // local 3.0 instead of storing a second 1.5.
    double lDefault = 1.5;
    EXPECT_TRUE(mB->Weight.Set(&lDefault, eEkzDouble));
    EXPECT_EQ(mB->mNotices, (std::vector<Notice>{{kRequest, "Weight"}, {kSet, "Weight"}}));
    EXPECT_FALSE(mB->Weight.Modified());
    EXPECT_FALSE(HasLocalValue(mB->Weight));
    EXPECT_EQ(mB->Weight.GetValueInheritType(), F::eInherit);
    EXPECT_TRUE(EkzProperty::HasDefaultValue(mB->Weight));

    // Setting it again changes nothing: no set notification.
    mB->mNotices.clear();
    // Nobody refused anything here, yet the answer is false: there is no local copy left to
    // remove, so nothing is written and only the request goes out.
    EXPECT_FALSE(mB->Weight.Set(&lDefault, eEkzDouble));
    EXPECT_EQ(mB->mNotices, (std::vector<Notice>{{kRequest, "Weight"}}));
    // Equality is decided in the caller's type: the integer 2 equals the inherited 2.0.
    mB->Weight.Set(7.0);
    int lTwo = 2;
    double lTwoDouble = 2.0;
    // Changes the class's own value from 1.5 to 2.0. mB keeps its local 7.0 until the next Set
    // offers the int 2: read as an int, the inherited 2.0 is also 2, so the local copy is removed
    // and mB reads 2.0 from the class.
    EkzProperty lClassWeight = mA->GetClassRootProperty().Find("Weight");
    ASSERT_TRUE(lClassWeight.Set(&lTwoDouble, eEkzDouble));
    EXPECT_TRUE(mB->Weight.Set(&lTwo, eEkzInt));
    EXPECT_FALSE(HasLocalValue(mB->Weight));
    EXPECT_EQ(mB->Weight.Get(), 2.0);
}

TEST_F(EkzPropertyTest, NamesLabelsAndTypes)
{
    EXPECT_EQ(mA->RootProperty.GetName(), "A");
    // The root answers its own name, but the names below it leave the root out: the path starts
    // with "Compound", not with "A".
    EXPECT_EQ(mA->RootProperty.GetHierarchicalName(), "A");
    EXPECT_EQ(mA->Weight.GetName(), "Weight");
    EXPECT_EQ(mA->Weight.GetHierarchicalName(), "Weight");
    EXPECT_EQ(mA->Compound.GetHierarchicalName(), "Compound");
    EXPECT_EQ(mA->Child.GetHierarchicalName(), "Compound|Child");
    EXPECT_EQ(mA->Grandchild.GetHierarchicalName(), "Compound|Child|Grandchild");
    EXPECT_STREQ(EkzProperty::sHierarchicalSeparator, "|");
    EXPECT_TRUE(mA->RootProperty.FindHierarchical("Compound|Child|Grandchild") == mA->Grandchild);
    // Each level has to be named. Grandchild sits below Child, so a path that skips Child finds
    // nothing.
    EXPECT_FALSE(mA->RootProperty.FindHierarchical("Compound|Grandchild").IsValid());
    // The false switches off the distinction between upper and lower case. The overload with a
    // data type, used next, needs both name and type to match.
    EXPECT_TRUE(mA->RootProperty.Find("weight", false) == mA->Weight);
    EXPECT_TRUE(mA->RootProperty.Find("Weight", EkzDoubleDT) == mA->Weight);
    EXPECT_FALSE(mA->RootProperty.Find("Weight", EkzIntDT).IsValid());
    // Find looks among the children only.
    EXPECT_FALSE(mA->RootProperty.Find("Child").IsValid());
    EXPECT_TRUE(mA->RootProperty.GetFirstDescendent() == mA->Weight);

    // With true an empty label is replaced by the property's name; with false the label is
    // answered as it is stored.
    EXPECT_EQ(mA->Weight.GetLabel(true), "Weight");
    EXPECT_EQ(mA->Weight.GetLabel(false), "");
    mA->Weight.SetLabel("Mass");
    EXPECT_EQ(mA->Weight.GetLabel(false), "Mass");
    // The label lives in the class's description: every instance sees it.
    EXPECT_EQ(mB->Weight.GetLabel(false), "Mass");

    EXPECT_TRUE(mA->Weight.GetPropertyDataType() == EkzDoubleDT);
    EXPECT_TRUE(mA->Compound.GetPropertyDataType() == EkzCompoundDT);
    EXPECT_TRUE(mA->Weight.GetEkzObject() == mA);
    EXPECT_TRUE(mB->Child.GetEkzObject() == mB);
    // A property of the class page belongs to no object, although an instance's view of the same
    // property does.
    EXPECT_EQ(mA->GetClassRootProperty().Find("Weight").GetEkzObject(), nullptr);

    // An invalid property answers neutrally.
    const EkzProperty lNone;
    EXPECT_FALSE(lNone.IsValid());
    EXPECT_EQ(lNone.GetName(), "");
    EXPECT_EQ(lNone.GetHierarchicalName(), "");
    EXPECT_EQ(lNone.GetLabel(true), "");
    EXPECT_EQ(lNone.GetEkzObject(), nullptr);
    EXPECT_FALSE(lNone.Modified());
    EXPECT_FALSE(lNone.GetFlag(F::eStatic));
    EXPECT_EQ(lNone.GetEnumCount(), 0);
    EXPECT_FALSE(lNone.Find("Weight").IsValid());
    EXPECT_FALSE(lNone.CompareValue(mA->Weight));
}

TEST_F(EkzPropertyTest, FlagsAreInheritedUntilAnInstanceChangesThem)
{
    EXPECT_TRUE(mA->Weight.GetFlag(F::eAnimatable));
    EXPECT_TRUE(mA->Weight.GetFlag(F::eStatic));
    // Asked for several flags at once, GetFlag answers true as soon as one of them is set: here
    // eStatic is set and eHidden is not.
    EXPECT_TRUE(mA->Weight.GetFlag(static_cast<F::EFlags>(F::eHidden | F::eStatic)));
    EXPECT_FALSE(mA->Title.GetFlag(F::eAnimatable));
    EXPECT_FALSE(mA->Weight.ModifiedFlag(F::eAnimatable));
    EXPECT_EQ(mA->Weight.GetFlagInheritType(F::eAnimatable), F::eInherit);

    EXPECT_TRUE(mA->Weight.ModifyFlag(F::eHidden, true));
    EXPECT_TRUE(mA->Weight.GetFlag(F::eHidden));
    EXPECT_TRUE(mA->Weight.ModifiedFlag(F::eHidden));
    EXPECT_EQ(mA->Weight.GetFlagInheritType(F::eHidden), F::eOverride);
    // The change was recorded on mA's page alone, so the other instance still sees the class's
    // flag.
    EXPECT_FALSE(mB->Weight.GetFlag(F::eHidden));

    // Going back to eInherit drops the override of this one flag, and the class's setting applies
    // again.
    EXPECT_TRUE(mA->Weight.SetFlagInheritType(F::eHidden, F::eInherit));
    EXPECT_FALSE(mA->Weight.ModifiedFlag(F::eHidden));
}

TEST_F(EkzPropertyTest, LimitsAreStoredInThePropertysType)
{
    // Which types take a limit given as a double.
    struct Case
    {
        const EkzDataType* mType;
        bool mSupported;
    };
    // Support depends on the exact data type and cannot be told from the number of components
    // alone: vectors of two and three doubles take a limit, one of four does not.
    const Case lCases[] = {
        {&EkzBoolDT, true},       {&EkzCharDT, true},       {&EkzIntDT, true},        {&EkzULongLongDT, true},
        {&EkzFloatDT, true},      {&EkzDoubleDT, true},     {&EkzHalfFloatDT, true},  {&EkzDouble2DT, true},
        {&EkzDouble3DT, true},    {&EkzEnumDT, true},       {&EkzStringListDT, true}, {&EkzCompoundDT, true},
        {&EkzDouble4DT, false},   {&EkzDouble4x4DT, false}, {&EkzStringDT, false},    {&EkzTimeDT, false},
        {&EkzReferenceDT, false}, {&EkzBlobDT, false},      {&EkzDistanceDT, false},  {&EkzDateTimeDT, false},
    };
    Loose lPage;
    int lIndex = 0;
    for (const Case& lCase : lCases)
    {
        SCOPED_TRACE(lCase.mType->GetName());
        // The running number makes the names P0, P1 and so on. With a repeated name, Create would
        // return the property made earlier, with its earlier type.
        EkzProperty lProperty =
            EkzProperty::Create(lPage.mRoot, *lCase.mType, ("P" + std::to_string(lIndex++)).c_str());
        ASSERT_TRUE(lProperty.IsValid());
        EXPECT_EQ(lProperty.SupportSetLimitAsDouble(), lCase.mSupported);
        if (!lCase.mSupported)
        {
            // A refused SetLimits must not leave one of the two limits behind, so both are
            // checked.
            EXPECT_FALSE(lProperty.SetLimits(0.0, 1.0));
            EXPECT_FALSE(lProperty.HasMinLimit());
            EXPECT_FALSE(lProperty.HasMaxLimit());
        }
    }

    // A vector gets the value in every component; the double read back is the first one.
    EkzProperty lVector = EkzProperty::Create(lPage.mRoot, EkzDouble3DT, "Vector");
    EXPECT_FALSE(lVector.HasMinLimit());
    // Without a limit the answer is 0.0, which could also be a real limit; only HasMinLimit tells
    // the two apart.
    EXPECT_EQ(lVector.GetMinLimit(), 0.0);
    EXPECT_TRUE(lVector.SetMinLimit(2.5));
    EXPECT_TRUE(lVector.HasMinLimit());
    EXPECT_EQ(lVector.GetMinLimit(), 2.5);
    EkzDouble3 lMin;
    // GetMinLimit shows just one component, so the whole vector is read through the handle in its
    // own type.
    EXPECT_TRUE(lVector.GetPropertyHandle().GetMin(&lMin, eEkzDouble3));
    EXPECT_TRUE(lMin == EkzDouble3(2.5, 2.5, 2.5));
    EXPECT_FALSE(lVector.HasMaxLimit());

    EkzProperty lInt = EkzProperty::Create(lPage.mRoot, EkzIntDT, "Int");
    // The doubles are stored as ints and converted back on reading; whole numbers such as -2 and 7
    // survive this unchanged.
    EXPECT_TRUE(lInt.SetLimits(-2.0, 7.0));
    EXPECT_EQ(lInt.GetMinLimit(), -2.0);
    EXPECT_EQ(lInt.GetMaxLimit(), 7.0);

    EkzProperty lNone;
    EXPECT_FALSE(lNone.SetMinLimit(1.0));
    EXPECT_EQ(lNone.GetMaxLimit(), 0.0);
}

TEST_F(EkzPropertyTest, EnumerationNamesAreThePropertysList)
{
    EXPECT_EQ(mA->Shade.GetEnumCount(), 3);
    EXPECT_STREQ(mB->Shade.GetEnumValue(2), "Dark");
    EXPECT_EQ(mA->Shade.Get(), T::eMedium);
    mA->Shade.Set(T::eDark);
    EXPECT_EQ(mA->Shade.Get(), T::eDark);
    // The enumeration is stored as a position in the list of names: read as an int, eDark is 2,
    // the index of "Dark".
    int lRaw = 0;
    EXPECT_TRUE(mA->Shade.Get(&lRaw, eEkzInt));
    EXPECT_EQ(lRaw, 2);

    // A name already in the list is refused with -1; a new one answers its index, here 3 behind
    // the first three.
    EXPECT_EQ(mA->Shade.AddEnumValue("Dark"), -1);
    EXPECT_EQ(mA->Shade.AddEnumValue("Black"), 3);
    // Followed step by step: "White" goes in at 0 and moves the other four up, "Night" then
    // replaces "Black" at index 4, and removing index 1 drops what used to be the first name. Four
    // names remain, with "White" at 0 and "Night" at 3.
    mA->Shade.InsertEnumValue(0, "White");
    mA->Shade.SetEnumValue(4, "Night");
    mA->Shade.RemoveEnumValue(1);
    EXPECT_EQ(mA->Shade.GetEnumCount(), 4);
    EXPECT_STREQ(mA->Shade.GetEnumValue(0), "White");
    EXPECT_STREQ(mA->Shade.GetEnumValue(3), "Night");
    EXPECT_EQ(mA->Shade.GetEnumValue(4), nullptr);
    // Other types keep no names.
    EXPECT_EQ(mA->Weight.AddEnumValue("X"), -1);
    EXPECT_EQ(mA->Weight.GetEnumValue(0), nullptr);
}

TEST_F(EkzPropertyTest, SetEnumValuesPlacesEachValueAsSetOrAddWouldOneByOne)
{
    struct Case
    {
        std::vector<const char*> mBefore;
        std::vector<const char*> mValues;
    };
    // The cases cover repeated and empty items on an empty list, values that clash with old items
    // further back, an unchanged list, two names changing places, and no values at all.
    const Case kCases[] = {
        {{}, {"a", "b", "a", "", "c", ""}},
        {{"x", "y", "z"}, {"y", "q", "z", "w", "q", "w", "v"}},
        {{"x", "y"}, {"x", "y"}},
        {{"x", "y"}, {"y", "x"}},
        {{"x"}, {}},
    };
    // A string list keeps duplicates, an enumeration refuses them.
    for (const EkzDataType* lType : {&EkzEnumDT, &EkzStringListDT})
        for (const Case& lCase : kCases)
        {
            // A new page for each round, so that the names "Bulk" and "OneByOne" can be used again
            // without finding the old properties.
            Loose lPage;
            EkzProperty lBulk = EkzProperty::Create(lPage.mRoot, *lType, "Bulk");
            EkzProperty lOneByOne = EkzProperty::Create(lPage.mRoot, *lType, "OneByOne");
            // Both properties start from the same list and differ only in the way the new values
            // are set.
            for (const char* lItem : lCase.mBefore)
            {
                lBulk.AddEnumValue(lItem);
                lOneByOne.AddEnumValue(lItem);
            }
            lBulk.SetEnumValues(lCase.mValues.data(), static_cast<int>(lCase.mValues.size()));
            for (size_t i = 0; i < lCase.mValues.size(); ++i)
            {
                const int lIndex = static_cast<int>(i);
                // This is the rule the bulk call has to match: replace while the index lies within
                // the list, otherwise append. The count must be read again in each round, because
                // a refused name leaves the list shorter than the number of values already
                // handled.
                if (lIndex < lOneByOne.GetEnumCount())
                    lOneByOne.SetEnumValue(lIndex, lCase.mValues[i]);
                else
                    lOneByOne.AddEnumValue(lCase.mValues[i]);
            }
            // An ASSERT, since the loop below uses the count of one list to index both.
            ASSERT_EQ(lBulk.GetEnumCount(), lOneByOne.GetEnumCount())
                << lType->GetName() << lCase.mValues.size();
            for (int i = 0; i < lBulk.GetEnumCount(); ++i)
                EXPECT_STREQ(lBulk.GetEnumValue(i), lOneByOne.GetEnumValue(i)) << i;
        }
    // The outcome of the first case, spelled out: duplicates are refused, one empty item kept.
    Loose lPage;
    EkzProperty lEnum = EkzProperty::Create(lPage.mRoot, EkzEnumDT, "Enum");
    const char* const kValues[] = {"a", "b", "a", "", "c", ""};
    lEnum.SetEnumValues(kValues, 6);
    // "a" and "b" are added, the second "a" is refused, the first empty item lands at index 2 and
    // "c" at index 3, and the last empty item is refused as a duplicate. Six values give four
    // names.
    ASSERT_EQ(lEnum.GetEnumCount(), 4);
    EXPECT_STREQ(lEnum.GetEnumValue(2), "");
    EXPECT_STREQ(lEnum.GetEnumValue(3), "c");
    // Other types keep no names.
    EXPECT_NO_FATAL_FAILURE(mA->Weight.SetEnumValues(kValues, 6));
    EXPECT_EQ(mA->Weight.GetEnumValue(0), nullptr);
}

TEST_F(EkzPropertyTest, CopyValueNeedsTheSameStorageType)
{
    Loose lPage;
    const EkzProperty& lRoot = lPage.mRoot;
    EkzProperty lInt = Make(lRoot, "Int", EkzIntDT, 5);
    EkzProperty lDouble = Make(lRoot, "Double", EkzDoubleDT, 2.5);
    EkzProperty lReal = Make(lRoot, "Real", EkzRealDT, 0.0);
    EkzProperty lText = Make(lRoot, "Text", EkzStringDT, EkzString("hello"));
    EkzProperty lText2 = Make(lRoot, "Text2", EkzCharPtrDT, EkzString(""));
    // No names are added to this list: the value is a plain number and can be 2 while the list is
    // empty.
    EkzProperty lEnum = Make(lRoot, "Enum", EkzEnumDT, 2);
    EkzProperty lEnum2 = Make(lRoot, "Enum2", EkzEnumDT, 0);
    EkzProperty lList = Make(lRoot, "List", EkzStringListDT, 1);
    EkzProperty lRefA = EkzProperty::Create(lRoot, EkzReferenceDT, "RefA");
    EkzProperty lRefB = EkzProperty::Create(lRoot, EkzReferenceObjectDT, "RefB");
    EkzProperty lCompound = EkzProperty::Create(lRoot, EkzCompoundDT, "Compound");
    EkzProperty lCompound2 = EkzProperty::Create(lRoot, EkzCompoundDT, "Compound2");

    struct Case
    {
        EkzProperty* mDst;
        EkzProperty* mSrc;
        bool mCopied;
    };
    // Different data types can share a storage type, as EkzRealDT and EkzDoubleDT do, or
    // EkzCharPtrDT and EkzStringDT. Taking values of the same C++ type is not enough: an
    // enumeration and a string list are both written as ints here, yet do not copy. Compounds have
    // no value to copy, even between two of the same type.
    const Case lCases[] = {
        {&lInt, &lDouble, false}, {&lDouble, &lInt, false},         {&lReal, &lDouble, true},
        {&lText2, &lText, true},  {&lEnum2, &lEnum, true},          {&lList, &lEnum, false},
        {&lRefA, &lRefB, false},  {&lCompound, &lCompound2, false}, {&lText, &lInt, false},
    };
    for (const Case& lCase : lCases)
    {
        SCOPED_TRACE(lCase.mDst->GetName().Buffer());
        EXPECT_EQ(lCase.mDst->CopyValue(*lCase.mSrc), lCase.mCopied);
    }
    EXPECT_EQ(EkzPropertyT<double>(lReal).Get(), 2.5);
    EXPECT_EQ(EkzPropertyT<EkzString>(lText2).Get(), "hello");
    EXPECT_EQ(EkzPropertyT<int>(lEnum2).Get(), 2);
    // The refused copy from the double left the int as it was.
    EXPECT_EQ(EkzPropertyT<int>(lInt).Get(), 5);
    EXPECT_FALSE(lInt.CopyValue(EkzProperty()));
}

TEST_F(EkzPropertyTest, CopyValueGoesThroughBothOwners)
{
    mA->Title.Set(EkzString("from A"));
    // The write above has left its own notices on mA. They are cleared so that what follows comes
    // from the copy alone.
    mA->mNotices.clear();
    EXPECT_TRUE(mB->Title.CopyValue(mA->Title));
    // The source is told of a read and the destination is asked and told as for any other write,
    // so either owner can have a say.
    EXPECT_EQ(mA->mNotices, (std::vector<Notice>{{kGet, "Title"}}));
    EXPECT_EQ(mB->mNotices, (std::vector<Notice>{{kRequest, "Title"}, {kSet, "Title"}}));
    EXPECT_EQ(mB->Title.Get(), "from A");

    // A source that refuses to be read leaves the destination as it was.
    mA->Weight.Set(8.0);
    mA->mRefuseGet = true;
    // Differs from the 8.0 in the source, so a copy that went through in spite of the refusal
    // would be seen.
    mB->Weight.Set(3.0);
    EXPECT_FALSE(mB->Weight.CopyValue(mA->Weight));
    mA->mRefuseGet = false;
    EXPECT_EQ(mB->Weight.Get(), 3.0);
}

// The comparison answers as reading the value as text with Get and comparing would, owner's
// notice included, for local, inherited and non-text values.
TEST_F(EkzPropertyTest, GetTextEqualsAnswersAsGetAndCompare)
{
    mA->Title.Set(EkzString("from A"));
    mA->Weight.Set(8.5);
    const struct
    {
        // The owner whose notices are checked; it has to be the object the property in the same
        // row belongs to.
        T* mObject;
        EkzProperty mProperty;
        const char* mText;
    } lCases[] = {{mA, mA->Title, "from A"}, {mA, mA->Title, "from"},     {mA, mA->Title, "from A "},
                  {mA, mA->Title, ""},       {mB, mB->Title, "untitled"}, {mB, mB->Title, "from A"},
                  {mA, mA->Weight, "8.5"},   {mA, mA->Weight, "8.50"},    {mA, mA->Weight, ""}};
    for (const auto& lCase : lCases)
    {
        EkzString lRead;
        // The expected answer is taken from what Get reads, not written into the table. The notice
        // this read causes is cleared before the comparison under test.
        ASSERT_TRUE(lCase.mProperty.Get(&lRead, eEkzString));
        lCase.mObject->mNotices.clear();
        // Starts as the opposite of the expected answer, so a call that reports success without
        // writing the result is caught.
        bool lEqual = !(lRead == lCase.mText);
        EXPECT_TRUE(lCase.mProperty.GetTextEquals(lCase.mText, lEqual));
        EXPECT_EQ(lEqual, lRead == lCase.mText) << lCase.mText << " against " << lRead.Buffer();
        const Notice lNotice = {kGet, lCase.mProperty.GetHierarchicalName().Buffer()};
        EXPECT_EQ(lCase.mObject->mNotices, std::vector<Notice>{lNotice});
    }

    // A refused or impossible read answers false and leaves the answer as it was.
    bool lEqual = true;
    mA->mRefuseGet = true;
    // Title holds "from A", so a comparison that did take place would have written false. The true
    // that is still there shows that the refused read left it alone.
    EXPECT_FALSE(mA->Title.GetTextEquals("x", lEqual));
    mA->mRefuseGet = false;
    EXPECT_TRUE(lEqual);
    EXPECT_FALSE(EkzProperty().GetTextEquals("", lEqual));
    EXPECT_TRUE(lEqual);
}

TEST_F(EkzPropertyTest, CompareValueReadsTheOtherInThisPropertysType)
{
    Loose lPage;
    const EkzProperty& lRoot = lPage.mRoot;
    // NaN is not equal to itself, so a NaN property does not even compare equal to itself below.
    const double lNaN = std::numeric_limits<double>::quiet_NaN();
    EkzProperty lOne = Make(lRoot, "One", EkzDoubleDT, 1.0);
    EkzProperty lOneText = Make(lRoot, "OneText", EkzStringDT, EkzString("1"));
    EkzProperty lOneInt = Make(lRoot, "OneInt", EkzIntDT, 1);
    EkzProperty lNaN1 = Make(lRoot, "NaN1", EkzDoubleDT, lNaN);
    EkzProperty lNaN2 = Make(lRoot, "NaN2", EkzDoubleDT, lNaN);
    EkzProperty lVec = Make(lRoot, "Vec", EkzDouble3DT, EkzDouble3(1.0, 2.0, 3.0));
    // Another data type, but the same three doubles underneath, so the two compare equal.
    EkzProperty lVecSame = Make(lRoot, "VecSame", EkzTranslationDT, EkzDouble3(1.0, 2.0, 3.0));
    EkzProperty lVecOther = Make(lRoot, "VecOther", EkzDouble3DT, EkzDouble3(1.0, 2.0, 4.0));
    EkzDouble4x4 lMatrix;
    lMatrix[3][3] = 1.0;
    EkzProperty lMat = Make(lRoot, "Mat", EkzDouble4x4DT, lMatrix);
    // Make has already stored the matrix as it was. This change reaches only the second property,
    // and the two matrices now differ in a single cell.
    lMatrix[3][2] = 1.0;
    EkzProperty lMatOther = Make(lRoot, "MatOther", EkzDouble4x4DT, lMatrix);
    EkzProperty lTrue = Make(lRoot, "True", EkzBoolDT, true);
    EkzProperty lRef = EkzProperty::Create(lRoot, EkzReferenceDT, "Ref");
    EkzProperty lCompound = EkzProperty::Create(lRoot, EkzCompoundDT, "Compound");

    struct Case
    {
        EkzProperty* mThis;
        EkzProperty* mOther;
        bool mEqual;
    };
    // The order within a row matters, because the first property's type decides how the second is
    // read. The int 1, for instance, is read as the bool true. References and compounds have no
    // comparable value and do not even equal themselves.
    const Case lCases[] = {
        {&lOne, &lOneText, true},  // the text is read as a double
        {&lOneText, &lOne, false}, // 1.0 is read as the text "1.000000"
        {&lOne, &lOneInt, true},   {&lOneInt, &lOne, true},         {&lNaN1, &lNaN2, false},
        {&lNaN1, &lNaN1, false},   {&lVec, &lVecSame, true},        {&lVec, &lVecOther, false},
        {&lMat, &lMat, true},      {&lMat, &lMatOther, false},      {&lTrue, &lOneInt, true},
        {&lRef, &lRef, false},     {&lCompound, &lCompound, false},
    };
    for (const Case& lCase : lCases)
    {
        SCOPED_TRACE(std::string(lCase.mThis->GetNameAsCStr()) + " with " + lCase.mOther->GetNameAsCStr());
        EXPECT_EQ(lCase.mThis->CompareValue(*lCase.mOther), lCase.mEqual);
    }
}

TEST_F(EkzPropertyTest, AReferenceCloneAsksTheObjectItReferences)
{
    // The third argument makes this a reference clone of mA: what the clone does not override
    // comes from mA before it comes from the class.
    T* lClone = T::Create(*mManager, "Clone", mA);
    EXPECT_TRUE(EkzProperty::HasDefaultValue(lClone->Weight));
    EXPECT_TRUE(EkzProperty::HasDefaultValue(lClone->Grandchild));

    // Overridden in the referenced object: the clone's value is no default either.
    mA->Weight.Set(6.0);
    mA->Grandchild.Set(0.75);
    // The clone has no 6.0 of its own and still inherits, yet its value is not the default,
    // because mA has replaced the class's 1.5. Looking at the clone's own page alone would give
    // the wrong answer.
    EXPECT_EQ(lClone->Weight.GetValueInheritType(), F::eInherit);
    EXPECT_FALSE(EkzProperty::HasDefaultValue(lClone->Weight));
    EXPECT_FALSE(EkzProperty::HasDefaultValue(lClone->Grandchild));
    // Overridden neither in mA nor in the clone, so this one still counts as a default.
    EXPECT_TRUE(EkzProperty::HasDefaultValue(lClone->Title));

    // Overridden in the clone itself.
    lClone->Title.Set(EkzString("own"));
    EXPECT_FALSE(EkzProperty::HasDefaultValue(lClone->Title));
    lClone->Destroy();

    EkzProperty lNone;
    EXPECT_TRUE(EkzProperty::HasDefaultValue(lNone));
    // Without owner, a local value is never a default.
    Loose lPage;
    // Even 0.0, the type's zero, is no default here: there is no class for the value to come from.
    EkzProperty lLoose = Make(lPage.mRoot, "Loose", EkzDoubleDT, 0.0);
    EXPECT_FALSE(EkzProperty::HasDefaultValue(lLoose));
}

TEST_F(EkzPropertyTest, CreateFindsAnExistingNameWhateverItsType)
{
    bool lWasFound = true;
    // The flag starts as the opposite of the expected answer, so the check also proves that Create
    // writes it when nothing was found.
    EkzProperty lNew = EkzProperty::Create(mA, EkzIntDT, "Extra", "Extra label", true, &lWasFound);
    EXPECT_FALSE(lWasFound);
    ASSERT_TRUE(lNew.IsValid());
    EXPECT_EQ(lNew.GetLabel(false), "Extra label");
    EXPECT_TRUE(lNew.GetPropertyDataType() == EkzIntDT);
    // Only the object that made it has it.
    EXPECT_FALSE(mB->RootProperty.Find("Extra").IsValid());

    // A string is asked for and the existing double comes back. A caller that relies on the type
    // has to check it after a find.
    EkzProperty lFound = EkzProperty::Create(mA->RootProperty, EkzStringDT, "Weight", "", true, &lWasFound);
    EXPECT_TRUE(lWasFound);
    EXPECT_TRUE(lFound == mA->Weight);
    EXPECT_TRUE(lFound.GetPropertyDataType() == EkzDoubleDT);

    // Without the check a second property of that name is added.
    EkzProperty lSecond = EkzProperty::Create(mA, EkzStringDT, "Weight", "", false, &lWasFound);
    EXPECT_FALSE(lWasFound);
    ASSERT_TRUE(lSecond.IsValid());
    // Both properties now carry the name "Weight" on the same object; only comparing the
    // properties themselves tells them apart.
    EXPECT_FALSE(lSecond == mA->Weight);

    lWasFound = true;
    // The cast selects the overload for objects. A failed creation answers an invalid property and
    // still sets the flag to false.
    EXPECT_FALSE(
        EkzProperty::Create(static_cast<EkzObject*>(nullptr), EkzIntDT, "X", "", true, &lWasFound).IsValid());
    EXPECT_FALSE(lWasFound);
    lWasFound = true;
    EXPECT_FALSE(EkzProperty::Create(EkzProperty(), EkzIntDT, "X", "", true, &lWasFound).IsValid());
    EXPECT_FALSE(lWasFound);
    // Neither a missing name nor the undefined type creates anything; both answer an invalid
    // property.
    EXPECT_FALSE(EkzProperty::Create(mA, EkzIntDT, nullptr).IsValid());
    EXPECT_FALSE(EkzProperty::Create(mA, EkzUndefinedDT, "NoType").IsValid());

    // The constructor adds a child without looking for a duplicate.
    EkzProperty lChild(mA->Compound, "Child", EkzDoubleDT);
    EXPECT_TRUE(lChild.IsValid());
    EXPECT_FALSE(lChild == mA->Child);
    EXPECT_EQ(lChild.GetLabel(false), "");
}

TEST_F(EkzPropertyTest, CreateFromCopiesTheDescriptionButNotTheValue)
{
    Loose lPage;
    // The value is 2 so that it differs from the 0 a new enumeration starts with; the copy is
    // expected to read 0.
    EkzProperty lSource = Make(lPage.mRoot, "Source", EkzEnumDT, 2);
    lSource.SetLabel("Source label");
    lSource.SetLimits(1.0, 4.0);
    lSource.AddEnumValue("Zero");
    lSource.AddEnumValue("One");
    lSource.AddEnumValue("Two");
    lSource.ModifyFlag(static_cast<F::EFlags>(F::eAnimatable | F::eHidden | F::eUserDefined | F::eUIGroup),
                       true);

    EkzProperty lCopy = EkzProperty::CreateFrom(mA, lSource);
    ASSERT_TRUE(lCopy.IsValid());
    EXPECT_EQ(lCopy.GetName(), "Source");
    EXPECT_TRUE(lCopy.GetPropertyDataType() == EkzEnumDT);
    EXPECT_EQ(lCopy.GetLabel(false), "Source label");
    EXPECT_EQ(lCopy.GetMinLimit(), 1.0);
    EXPECT_EQ(lCopy.GetMaxLimit(), 4.0);
    EXPECT_EQ(lCopy.GetEnumCount(), 3);
    EXPECT_STREQ(lCopy.GetEnumValue(2), "Two");
    // Three of the four flags set on the source arrive; eUIGroup is not carried over.
    EXPECT_EQ(lCopy.GetFlags(), static_cast<F::EFlags>(F::eAnimatable | F::eHidden | F::eUserDefined));
    EXPECT_EQ(EkzPropertyT<int>(lCopy).Get(), 0);

    // With the check an existing name is returned as it is.
    EXPECT_TRUE(EkzProperty::CreateFrom(mA->RootProperty, lSource) == lCopy);
    // This source is a string, but mA already has a double of that name. The existing property is
    // returned and nothing is copied into it.
    EkzProperty lNamesake = Make(lPage.mRoot, "Weight", EkzStringDT, EkzString("x"));
    EXPECT_TRUE(EkzProperty::CreateFrom(mA, lNamesake) == mA->Weight);

    // Flags the source clears are cleared in the copy, whatever the destination inherits.
    EkzProperty lPlain = EkzProperty::Create(lPage.mRoot, EkzDoubleDT, "Plain");
    EkzProperty lPlainCopy = EkzProperty::CreateFrom(mA->Compound, lPlain);
    // The copy sits below a compound of a real object, and still ends up with exactly the flags of
    // its source: none.
    EXPECT_EQ(lPlainCopy.GetFlags(), F::eNone);
    EXPECT_FALSE(lPlainCopy.HasMinLimit());
    EXPECT_EQ(lPlainCopy.GetLabel(false), "");

    EXPECT_FALSE(EkzProperty::CreateFrom(static_cast<EkzObject*>(nullptr), lSource).IsValid());
    EXPECT_FALSE(EkzProperty::CreateFrom(EkzProperty(), lSource).IsValid());
}

TEST_F(EkzPropertyTest, StaticInitSetsANewPropertyAndOnlyMarksAnExistingOne)
{
    Loose lPage;
    EkzPropertyT<double> lNew;
    // The false means that the start value is not forced; it is written here because the property
    // is new. StaticInit adds eStatic to the flags it is given.
    lNew.StaticInit(lPage.mRoot, "Speed", EkzDoubleDT, 4.0, false, F::eAnimatable);
    ASSERT_TRUE(lNew.IsValid());
    EXPECT_EQ(lNew.Get(), 4.0);
    EXPECT_EQ(lNew.GetFlags(), static_cast<F::EFlags>(F::eAnimatable | F::eStatic));

    lNew.Set(5.0);
    // Removes the mark so that the next StaticInit can be seen to put it back. That call changes
    // nothing else: the value stays 5.0 rather than 9.0, and eHidden is not added.
    lNew.ModifyFlag(F::eStatic, false);
    EkzPropertyT<double> lAgain;
    lAgain.StaticInit(lPage.mRoot, "Speed", EkzDoubleDT, 9.0, false, F::eHidden);
    EXPECT_TRUE(lAgain == lNew);
    EXPECT_EQ(lAgain.Get(), 5.0);
    EXPECT_EQ(lAgain.GetFlags(), static_cast<F::EFlags>(F::eAnimatable | F::eStatic));

    // Forced: flags added and the value written even when equal comparisons would skip it.
    lAgain.StaticInit(lPage.mRoot, "Speed", EkzDoubleDT, 9.0, true, F::eHidden);
    EXPECT_EQ(lAgain.Get(), 9.0);
    EXPECT_EQ(lAgain.GetFlags(), static_cast<F::EFlags>(F::eAnimatable | F::eStatic | F::eHidden));

    // The object forms find the class's property on a later instance and leave its value.
    mB->Weight.Set(2.0);
    EkzPropertyT<double> lFound;
    // This form takes no data type: it follows from the value's C++ type, as the "Note" property
    // below shows, where an EkzString gives EkzStringDT.
    lFound.StaticInit(mB, "Weight", 8.0, false);
    EXPECT_TRUE(lFound == mB->Weight);
    EXPECT_EQ(lFound.Get(), 2.0);
    EkzPropertyT<EkzString> lMade;
    lMade.StaticInit(mB, "Note", EkzString("n"), false, F::eUserDefined);
    EXPECT_TRUE(lMade.GetPropertyDataType() == EkzStringDT);
    EXPECT_EQ(lMade.Get(), "n");
    EXPECT_TRUE(lMade.GetFlag(F::eUserDefined));

    // A forced initial value is written without the equality test: even the value the
    // class page already holds becomes a local copy.
    EXPECT_FALSE(HasLocalValue(mB->Title));
    EkzPropertyT<EkzString> lForced;
    lForced.StaticInit(mB, "Title", EkzString("untitled"), true);
    EXPECT_TRUE(lForced == mB->Title);
    // A plain Set of the inherited value would have left no local copy, so the two ways of writing
    // cannot be exchanged for one another.
    EXPECT_TRUE(HasLocalValue(mB->Title));
}

TEST_F(EkzPropertyTest, TypedPropertiesConvertOnTheWay)
{
    Loose lPage;
    EkzPropertyT<float> lFloat;
    lFloat.StaticInit(lPage.mRoot, "Float", EkzFloatDT, 0.25f, true);
    // A second typed view of the same stored float, not a copy. Reads convert to int, so 0.25
    // reads as 0, and a write through this view changes what lFloat reads.
    EkzPropertyT<int> lAsInt(lFloat);
    EXPECT_EQ(lAsInt.Get(), 0);
    lAsInt = 3;
    EXPECT_EQ(lFloat.Get(), 3.0f);
    // Reads through the conversion to the value type, without an explicit Get.
    const float lValue = lFloat;
    EXPECT_EQ(lValue, 3.0f);
    EkzPropertyT<EkzString> lAsText(lFloat);
    EXPECT_EQ(lAsText.Get(), "3.000000");

    EkzPropertyT<EkzDouble4x4> lMatrix;
    EkzDouble4x4 lIdentity;
    for (int i = 0; i < 4; ++i)
        lIdentity[i][i] = 1.0;
    lMatrix.StaticInit(lPage.mRoot, "Matrix", EkzDouble4x4DT, lIdentity, true);
    EXPECT_TRUE(lMatrix.Get() == lIdentity);
    EkzPropertyT<EkzHalfFloat> lHalf;
    lHalf.StaticInit(lPage.mRoot, "Half", EkzHalfFloatDT, EkzHalfFloat(2.0f), true);
    EXPECT_EQ(lHalf.Get().value(), 2.0f);
    EkzPropertyT<unsigned long long> lBig;
    // 1 shifted by 40 does not fit into 32 bits, so a conversion through a narrower integer on the
    // way would show.
    lBig.StaticInit(lPage.mRoot, "Big", EkzULongLongDT, 1ULL << 40, true);
    EXPECT_EQ(lBig.Get(), 1ULL << 40);

    // An invalid typed property reads the type's zero.
    EXPECT_EQ(EkzPropertyT<double>().Get(), 0.0);
    EXPECT_EQ(EkzPropertyT<EkzString>().Get(), "");
}

TEST_F(EkzPropertyTest, DestroyingRemovesThePropertyForItsWholeFamily)
{
    Loose lPage;
    // The tree is A with the children B and D, C below B, and E beside A.
    EkzProperty lA = EkzProperty::Create(lPage.mRoot, EkzCompoundDT, "A");
    EkzProperty lB = EkzProperty::Create(lA, EkzCompoundDT, "B");
    EkzProperty lC = EkzProperty::Create(lB, EkzIntDT, "C");
    EkzProperty lD = EkzProperty::Create(lA, EkzIntDT, "D");
    EkzProperty lE = EkzProperty::Create(lPage.mRoot, EkzIntDT, "E");

    // Destroy makes the property it is called on invalid, but cannot reach other copies. This copy
    // still refers to what was removed, and a second Destroy through it answers false.
    EkzProperty lCopyOfE = lE;
    EXPECT_TRUE(lE.Destroy());
    EXPECT_FALSE(lE.IsValid());
    EXPECT_FALSE(lPage.mRoot.Find("E").IsValid());
    EXPECT_FALSE(lCopyOfE.Destroy());

    // The children are destroyed through a copy, so the checks below can show that A itself is
    // still there and that lA still refers to it. B goes together with its own child C.
    EkzProperty lKeep = lA;
    EXPECT_TRUE(lKeep.DestroyChildren());
    EXPECT_TRUE(lPage.mRoot.Find("A") == lA);
    EXPECT_FALSE(lA.Find("B").IsValid());
    EXPECT_FALSE(lA.Find("D").IsValid());
    EXPECT_FALSE(lA.GetFirstDescendent().IsValid());

    // A gets a new subtree, F with G below it. Unlike DestroyChildren, the recursive call takes A
    // along, which leaves the page's root without descendants.
    EkzProperty lF = EkzProperty::Create(lA, EkzCompoundDT, "F");
    EkzProperty::Create(lF, EkzIntDT, "G");
    EXPECT_TRUE(lA.DestroyRecursively());
    EXPECT_FALSE(lA.IsValid());
    EXPECT_FALSE(lPage.mRoot.GetFirstDescendent().IsValid());

    EkzProperty lNone;
    EXPECT_FALSE(lNone.Destroy());
    EXPECT_FALSE(lNone.DestroyRecursively());
    EXPECT_FALSE(lNone.DestroyChildren());

    // A fixed property lives in the class page: destroying it takes it from every instance.
    EkzProperty lTitle = mA->Title;
    // Called on a copy, so the member mA->Title is not the one that is made invalid; the property
    // is gone for both instances all the same.
    EXPECT_TRUE(lTitle.Destroy());
    EXPECT_FALSE(mA->RootProperty.Find("Title").IsValid());
    EXPECT_FALSE(mB->RootProperty.Find("Title").IsValid());
    EXPECT_TRUE(mA->Compound.DestroyChildren());
    EXPECT_FALSE(mB->RootProperty.FindHierarchical("Compound|Child").IsValid());
}

TEST_F(EkzPropertyTest, AnObjectsRootPropertyGoesOnlyWithTheObject)
{
    EkzProperty lRoot = mA->RootProperty;
    // Refused, and through a copy as well: neither call may harm the object's other properties or
    // the copy itself.
    EXPECT_FALSE(lRoot.Destroy());
    EXPECT_FALSE(lRoot.DestroyRecursively());
    EXPECT_TRUE(lRoot.IsValid());
    EXPECT_TRUE(mA->RootProperty.Find("Weight").IsValid());
    EXPECT_EQ(mA->Weight.Get(), 1.5);
}

TEST_F(EkzPropertyTest, AnObjectReferenceIsHeldAsTheSourceObject)
{
    EkzPropertyT<EkzObject*> lTarget;
    // The initial null connects nothing. As the type form is not used, the data type follows from
    // EkzObject* and becomes EkzReferenceDT.
    lTarget.StaticInit(mA, "Target", nullptr, false);
    ASSERT_TRUE(lTarget.IsValid());
    EXPECT_TRUE(lTarget.GetPropertyDataType() == EkzReferenceDT);
    EXPECT_TRUE(lTarget.GetFlag(F::eStatic));
    EXPECT_EQ(lTarget.Get(), nullptr);

    mA->mNotices.clear();
    lTarget = mB;
    EXPECT_EQ(lTarget.Get(), mB);
    // The reference is kept as a connection, so the assigned object is counted as a source of the
    // property. The owner is asked and told as for a plain value.
    EXPECT_EQ(lTarget.GetSrcObjectCount(), 1);
    EXPECT_EQ(lTarget.GetValueInheritType(), F::eOverride);
    EXPECT_EQ(mA->mNotices, (std::vector<Notice>{{kRequest, "Target"}, {kSet, "Target"}}));

    // A new value replaces the old one.
    T* lThird = T::Create(*mManager, "Third");
    lTarget.Set(lThird);
    EXPECT_EQ(static_cast<EkzObject*>(lTarget), lThird);
    // Still one source: the connection to mB was replaced, not joined by a second.
    EXPECT_EQ(lTarget.GetSrcObjectCount(), 1);

    // A refused request keeps it.
    mA->mRefuseSetRequest = true;
    // The assignment gives no answer that tells of the refusal, so the test reads the value to see
    // that the old object is still connected.
    lTarget.Set(mB);
    mA->mRefuseSetRequest = false;
    EXPECT_EQ(lTarget.Get(), lThird);

    // The link goes with the object it refers to.
    lThird->Destroy();
    // The property needs no cleaning up by its owner: it reads null, not a dangling pointer.
    EXPECT_EQ(lTarget.Get(), nullptr);

    // A forced initialisation sets the given object.
    EkzPropertyT<EkzObject*> lAgain;
    lAgain.StaticInit(mA->RootProperty, "Target", EkzReferenceDT, mB, true);
    EXPECT_TRUE(lAgain == lTarget);
    EXPECT_EQ(lTarget.Get(), mB);
}

TEST_F(EkzPropertyTest, WithoutCurvesAPropertyEvaluatesToItsOwnValue)
{
    EkzAnimEvaluator* lEvaluator = mManager->GetDefaultAnimationEvaluator();
    ASSERT_NE(lEvaluator, nullptr);
    // The second call answers the same object, so the default evaluator is made once per manager.
    EXPECT_EQ(mManager->GetDefaultAnimationEvaluator(), lEvaluator);
    EXPECT_TRUE(lEvaluator->GetClassId() == EkzAnimEvalClassic::ClassId);
    EXPECT_STREQ(lEvaluator->GetName(), "EkzSdkDefaultEvaluator");
    EXPECT_TRUE(lEvaluator->GetObjectFlags(EkzObject::eSystem));
    // Outside a scene the manager's evaluator serves.
    EXPECT_EQ(mA->Weight.GetAnimationEvaluator(), lEvaluator);

    // This evaluation fills the cache for time 5 with 1.5, which is why the later write does not
    // show at that time.
    EXPECT_EQ(mA->Weight.EvaluateValue(EkzTime(5)), 1.5);
    mA->Weight.Set(2.25);
    // The cache holds one time and nothing flushes this object: the write shows at another
    // time, or when forced.
    EXPECT_EQ(mA->Weight.EvaluateValue(EkzTime(5)), 1.5);
    EXPECT_EQ(mA->Weight.EvaluateValue(EkzTime(6)), 2.25);
    // The same time again, now read as an int: 2.25 becomes 2.
    EXPECT_EQ(EkzProperty(mA->Weight).EvaluateValue<int>(EkzTime(6)), 2);
    mA->Weight.Set(3.5);
    double lValue = 0.0;
    // Without the true, the 2.25 kept for time 6 would be answered instead of the new 3.5.
    EXPECT_TRUE(EkzProperty(mA->Weight).EvaluateValue(EkzTime(6), true).Get(&lValue, eEkzDouble));
    EXPECT_EQ(lValue, 3.5);
    EXPECT_TRUE(mA->Offset.EvaluateValue() == EkzDouble3(1.0, 2.0, 3.0));
    // Values without numeric components are not evaluated: the record's default.
    EXPECT_EQ(mA->Title.EvaluateValue(), "");
    mA->Shade.Set(T::eDark);
    EXPECT_EQ(mA->Shade.EvaluateValue(), T::eDark);

    // A value that does not convert evaluates to the type's zero.
    mA->Title.Set(EkzString("not a number"));
    EXPECT_EQ(EkzProperty(mA->Title).EvaluateValue<int>(), 0);
    EXPECT_EQ(EkzProperty(mA->Title).EvaluateValue<double>(), 0.0);
    EXPECT_TRUE(EkzProperty(mA->Title).EvaluateValue<EkzDouble4x4>() == EkzDouble4x4());

    // A property without owner has no evaluator: its own value, or an empty cell.
    Loose lPage;
    EkzProperty lLoose = Make(lPage.mRoot, "Loose", EkzIntDT, 7);
    EXPECT_EQ(lLoose.GetAnimationEvaluator(), nullptr);
    // The typed form falls back on the stored 7, while the untyped form answers a cell of size 0.
    // Such a cell has to be checked before it is read.
    EXPECT_EQ(lLoose.EvaluateValue<int>(), 7);
    EXPECT_EQ(lLoose.EvaluateValue().GetSizeOf(), 0u);
    EXPECT_EQ(EkzProperty().EvaluateValue<double>(), 0.0);
}

TEST_F(EkzPropertyTest, CurveAccessMakesOneCurveNodePerLayer)
{
    EkzScene* lScene = static_cast<EkzScene*>(EkzScene::ClassId.Create(*mManager, "Scene", nullptr));
    EkzAnimStack* lStack =
        static_cast<EkzAnimStack*>(EkzAnimStack::ClassId.Create(*mManager, "Stack", nullptr));
    EkzAnimLayer* lLayer =
        static_cast<EkzAnimLayer*>(EkzAnimLayer::ClassId.Create(*mManager, "Layer", nullptr));
    ASSERT_TRUE(lScene && lStack && lLayer);

    // Outside a scene there is no layer to look in.
    EXPECT_EQ(mA->Weight.GetCurveNode(true), nullptr);
    // The cast tells the compiler that a stack is meant, since there is also a form that takes a
    // layer.
    EXPECT_EQ(mA->Weight.GetCurveNode(static_cast<EkzAnimStack*>(nullptr), true), nullptr);

    // These three connections form the way from the property to its layer: the object and the
    // stack belong to the scene, and the layer belongs to the stack. The calls that name only a
    // stack, or nothing at all, depend on it.
    ASSERT_TRUE(lScene->RootProperty.ConnectSrcObject(mA));
    ASSERT_TRUE(lScene->RootProperty.ConnectSrcObject(lStack));
    ASSERT_TRUE(lStack->RootProperty.ConnectSrcObject(lLayer));
    ASSERT_EQ(mA->GetScene(), lScene);
    // A scene evaluates through its own evaluator; one without evaluates through the manager's.
    EXPECT_EQ(mA->Weight.GetAnimationEvaluator(), lScene->GetAnimationEvaluator());
    // Kept so that the scene gets its own evaluator back after the test has run without one.
    EkzAnimEvaluator* lOwn = lScene->GetAnimationEvaluator();
    lScene->SetAnimationEvaluator(nullptr);
    EXPECT_EQ(mA->Weight.GetAnimationEvaluator(), mManager->GetDefaultAnimationEvaluator());
    lScene->SetAnimationEvaluator(lOwn);

    EXPECT_EQ(mA->Weight.CreateCurveNode(nullptr), nullptr);
    // With false the call only looks. The null also shows that no earlier call has left a curve
    // node in this layer.
    EXPECT_EQ(mA->Weight.GetCurveNode(lLayer, false), nullptr);
    EkzAnimCurveNode* lCurveNode = mA->Weight.GetCurveNode(lLayer, true);
    ASSERT_NE(lCurveNode, nullptr);
    // Making the curve node sets this flag, before there is a curve or a key. IsAnimated asks for
    // more and is still false further down.
    EXPECT_TRUE(mA->Weight.GetFlag(EkzPropertyFlags::eAnimated));
    EXPECT_EQ(lCurveNode->GetChannelsCount(), 1u);
    EXPECT_EQ(lCurveNode->GetChannelName(0), "Weight");
    // Found again, never made twice, through the layer, the stack or the scene's first stack.
    EXPECT_EQ(mA->Weight.GetCurveNode(lLayer, true), lCurveNode);
    EXPECT_EQ(mA->Weight.GetCurveNode(true), lCurveNode);
    EXPECT_EQ(mA->Weight.GetCurveNode(lStack, true), lCurveNode);
    EXPECT_EQ(lCurveNode->GetScene(), lScene);
    EXPECT_TRUE(lLayer->IsMember(lCurveNode));
    // A property that is not animatable gets no curve node.
    EXPECT_EQ(mA->Title.GetCurveNode(lLayer, true), nullptr);

    EkzAnimCurve* lCurve = mA->Weight.GetCurve(lLayer, true);
    ASSERT_NE(lCurve, nullptr);
    EXPECT_EQ(mA->Weight.GetCurve(lLayer, false), lCurve);
    EXPECT_EQ(lCurveNode->GetCurve(0), lCurve);
    // The only channel is named "Weight", so a request for "X" answers null even though the last
    // argument asks for creation.
    EXPECT_EQ(mA->Weight.GetCurve(lLayer, "X", true), nullptr);
    EXPECT_EQ(mA->Weight.GetCurve(lLayer, "Weight", "X", true), nullptr);
    EXPECT_EQ(mA->Weight.GetCurve(lLayer, "", "X", true), nullptr);
    EXPECT_EQ(mA->Weight.GetCurve(nullptr, true), nullptr);
    // A curve without keys animates nothing.
    EXPECT_FALSE(mA->Weight.IsAnimated());
    EXPECT_FALSE(mA->Weight.IsAnimated(lLayer));
    // One key is enough for the property to count as animated in this layer.
    lCurve->KeyAdd(EkzTime(0));
    EXPECT_TRUE(mA->Weight.IsAnimated(lLayer));
    EXPECT_EQ(EkzProperty().GetCurveNode(lLayer, true), nullptr);

    lLayer->Destroy();
    lStack->Destroy();
    // A scene destroys its sources: the fixture's object stays the fixture's.
    lScene->RootProperty.DisconnectSrcObject(mA);
    lScene->Destroy();
}

TEST_F(EkzPropertyTest, TreeStepsStayOnThePropertysPage)
{
    EXPECT_TRUE(mA->Child.GetParent() == mA->Compound);
    EXPECT_TRUE(mA->Compound.GetChild() == mA->Child);
    EXPECT_TRUE(mA->Grandchild.GetParent().GetParent() == mA->Compound);
    EXPECT_FALSE(mA->Grandchild.GetChild().IsValid());
    EXPECT_TRUE(mA->Child.IsChildOf(mA->Compound));
    // IsChildOf accepts the direct parent only, IsDescendentOf an ancestor at a greater distance
    // too: Grandchild is two levels below Compound.
    EXPECT_FALSE(mA->Grandchild.IsChildOf(mA->Compound));
    EXPECT_TRUE(mA->Grandchild.IsDescendentOf(mA->Compound));
    EXPECT_TRUE(mA->Grandchild.IsDescendentOf(mA->RootProperty));
    // The same property of another object is on another page.
    EXPECT_FALSE(mA->Child.IsChildOf(mB->Compound));
    EXPECT_FALSE(mA->Grandchild.IsDescendentOf(mB->RootProperty));

    // The siblings below the root are the descendants' first level, in id order.
    std::vector<std::string> lNames;
    for (EkzProperty lProperty = mA->RootProperty.GetChild(); lProperty.IsValid(); lProperty = lProperty.GetSibling())
        lNames.push_back(lProperty.GetName().Buffer());
    ASSERT_FALSE(lNames.empty());
    EXPECT_EQ(lNames.front(), "Weight");
    // Child lies below Compound and must not turn up among the siblings of the first level.
    EXPECT_EQ(std::count(lNames.begin(), lNames.end(), "Child"), 0);

    // The walk of the descendants ends, and never crosses into another page.
    int lCount = 0;
    // The limit of 1000 ends the test if the walk should run in circles; the count compared below
    // would then give it away.
    for (EkzProperty lProperty = mA->RootProperty.GetFirstDescendent(); lProperty.IsValid() && lCount < 1000;
         lProperty = mA->RootProperty.GetNextDescendent(lProperty))
        ++lCount;
    EXPECT_EQ(lCount, mA->GetFlatPropertyCount());
    EXPECT_FALSE(mA->RootProperty.GetNextDescendent(mB->Weight).IsValid());
    EXPECT_FALSE(mA->RootProperty.GetNextDescendent(EkzProperty()).IsValid());
    // The walk goes down before it goes on: after Child comes its own child.
    EXPECT_TRUE(mA->Compound.GetNextDescendent(mA->Child) == mA->Grandchild);

    const EkzProperty lNone;
    EXPECT_FALSE(lNone.GetParent().IsValid());
    EXPECT_FALSE(lNone.GetChild().IsValid());
    EXPECT_FALSE(lNone.GetSibling().IsValid());
    EXPECT_FALSE(lNone.IsChildOf(mA->RootProperty));
    EXPECT_FALSE(lNone.IsDescendentOf(mA->RootProperty));
}

TEST_F(EkzPropertyTest, NestedFindBracketsKeepFindsAndCreationsRight)
{
    EkzProperty lRoot = mA->RootProperty;
    // Opened twice on purpose: each begin needs its own end, and the first end below closes only
    // the inner pair.
    lRoot.BeginCreateOrFindProperty();
    lRoot.BeginCreateOrFindProperty();
    const EkzProperty lNew = EkzProperty::Create(mA, EkzIntDT, "Indexed");
    // The property was created after the brackets were opened. A find inside them has to see it,
    // or the next Create would add a second "Indexed".
    EXPECT_TRUE(lRoot.Find("Indexed") == lNew);
    EXPECT_TRUE(EkzProperty::Create(mA, EkzIntDT, "Indexed") == lNew);
    lRoot.EndCreateOrFindProperty();
    // One bracket is still open here; finds must work the same in this state and after the last
    // end.
    EXPECT_TRUE(lRoot.Find("Weight") == mA->Weight);
    lRoot.EndCreateOrFindProperty();
    EXPECT_TRUE(lRoot.Find("Indexed") == lNew);
    // An unmatched end and an invalid handle change nothing.
    lRoot.EndCreateOrFindProperty();
    EkzProperty().BeginCreateOrFindProperty();
    EkzProperty().EndCreateOrFindProperty();
    EXPECT_TRUE(lRoot.Find("Indexed") == lNew);
}

namespace
{
// Kept outside the fixture because the hook is a plain function pointer and is handed only the
// page, so it has no way to reach a test object.
std::vector<EkzPropertyPage*> gsDestroyedPages;
void RecordDestroyedPage(EkzPropertyPage* pPage)
{
    gsDestroyedPages.push_back(pPage);
}
} // namespace

TEST_F(EkzPropertyTest, ThePageHookHearsOfEveryDestroyedPage)
{
    // The list is global and would still hold the entries of an earlier run of this test in the
    // same process.
    gsDestroyedPages.clear();
    EkzPropertyPage::SetDestroyedHook(&RecordDestroyedPage);
    // Taken while mB still exists. After the destruction the pointer is only compared, never
    // dereferenced.
    EkzPropertyPage* lPage = mB->RootProperty.GetPropertyHandle().GetPage();
    mB->Destroy();
    // Tells TearDown that this object is already gone.
    mB = nullptr;
    {
        Loose lLoose;
    }
    // The hook is removed before the ASSERT that follows, which can leave the test early; the hook
    // would then go on recording the pages of later tests.
    EkzPropertyPage::SetDestroyedHook(nullptr);
    ASSERT_EQ(gsDestroyedPages.size(), 2u);
    // Pages are recorded in the order of their destruction: first the one of mB, then the one of
    // the Loose in the inner scope.
    EXPECT_EQ(gsDestroyedPages[0], lPage);
    Loose lAfter;
    EXPECT_EQ(gsDestroyedPages.size(), 2u);
}
