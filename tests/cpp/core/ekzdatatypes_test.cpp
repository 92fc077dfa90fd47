/*
 * Checks the built-in data types, the registry a manager keeps of them and the type names used for
 * files. Four row tables are expanded from one include, and the tests walk them against the live
 * global constants, with hand-written cases beside them. The constants become valid when a manager
 * is created, so most tests run in a fixture that creates one and destroys it afterwards. Types
 * that a test creates and the registry does not list are destroyed by the test itself.
 */
#include "ekzsdk/core/ekzdatatypes.h"

#include "ekzsdk/core/ekzmanager.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <set>
#include <string>

namespace
{
// The tables as the library itself reads them, so every row is checked against the code;
// the hand-pinned cases below catch a slip in the one table.
struct BuiltinRow
{
    // Points at the global constant instead of copying it, so a row shows the constant's state at
    // the time of reading: invalid before a manager exists, valid after.
    EkzDataType* mConstant;
    const char* mConstantName;
    const char* mName;
    EEkzType mType;
};

// The include is expanded four times in this file, with one row macro defined each time, so it
// must stay free of an include guard. The row order matters here: position i is later compared
// with registry index i.
const BuiltinRow kBuiltinRows[] = {
#define EKZ_BUILTIN_DATA_TYPE(pConstant, pName, pType) {&pConstant, #pConstant, pName, pType},
#include "ekzsdk/core/ekzdatatypes.inc"
};

struct EnumRow
{
    // The lookup key. The constant beside it is compared by address, so the row names the exact
    // global that the lookup has to return.
    EEkzType mType;
    const EkzDataType* mConstant;
    const char* mConstantName;
};

const EnumRow kEnumRows[] = {
#define EKZ_DATA_TYPE_OF_ENUM(pType, pConstant) {pType, &pConstant, #pConstant},
#include "ekzsdk/core/ekzdatatypes.inc"
};

// Serves two tables that are read in opposite directions: the file-name rows go from constant to
// name, the fallback rows from name to constant. The two macros take their arguments in different
// order for the same reason.
struct NameRow
{
    const EkzDataType* mConstant;
    const char* mConstantName;
    const char* mName;
};

const NameRow kIORows[] = {
#define EKZ_DATA_TYPE_IO_NAME(pConstant, pName) {&pConstant, #pConstant, pName},
#include "ekzsdk/core/ekzdatatypes.inc"
};

const NameRow kFallbackRows[] = {
#define EKZ_DATA_TYPE_FALLBACK_NAME(pName, pConstant) {&pConstant, #pConstant, pName},
#include "ekzsdk/core/ekzdatatypes.inc"
};

// Doubles as the first index past the built-in types: with 112 rows they occupy 0 to 111, and a
// newly registered type lands on 112.
const int kBuiltinCount = static_cast<int>(sizeof(kBuiltinRows) / sizeof(kBuiltinRows[0]));

std::string Upper(const char* pText)
{
    std::string lText(pText);
    // The cast to unsigned char is needed because toupper is undefined for negative values other
    // than EOF, which a signed char can hold.
    for (char& lChar : lText)
        lChar = static_cast<char>(std::toupper(static_cast<unsigned char>(lChar)));
    return lText;
}

// Each test gets a fresh fixture object and therefore its own manager, although the data type
// constants the manager fills are globals.
class EkzDataTypeTest : public ::testing::Test
{
protected:
    void SetUp() override { mManager = EkzManager::Create(); }
    void TearDown() override { mManager->Destroy(); }

    EkzManager* mManager = nullptr;
};
} // namespace

// Pins the row counts by hand, so a row added to or dropped from the include fails here until the
// number is changed too.
TEST(EkzDataTypeTables, HaveTheirFixedSizesAndDistinctNames)
{
    EXPECT_EQ(kBuiltinCount, 112);
    EXPECT_EQ(sizeof(kEnumRows) / sizeof(kEnumRows[0]), 24u);
    EXPECT_EQ(sizeof(kIORows) / sizeof(kIORows[0]), 40u);
    EXPECT_EQ(sizeof(kFallbackRows) / sizeof(kFallbackRows[0]), 13u);

    // Every built-in name registers: distinct without case, and none a fallback name.
    std::set<std::string> lNames;
    for (const BuiltinRow& lRow : kBuiltinRows)
    {
        // Names are upper-cased before the insert because registry lookup ignores case: two names
        // differing only in case would answer the same request. Fallback names are matched
        // exactly, so they are compared exactly.
        EXPECT_TRUE(lNames.insert(Upper(lRow.mName)).second) << lRow.mName;
        for (const NameRow& lFallback : kFallbackRows)
            EXPECT_STRNE(lRow.mName, lFallback.mName);
    }
    // A constant with two file rows could answer only one of two different names, so each constant
    // may appear once.
    std::set<const EkzDataType*> lIOTypes;
    for (const NameRow& lRow : kIORows)
        EXPECT_TRUE(lIOTypes.insert(lRow.mConstant).second) << lRow.mConstantName;
}

// Uses no fixture, since creating a manager would make the constants valid and fill the registry.
TEST(EkzDataTypeBeforeManager, ConstantsAreInvalidAndTheFirstFileRowMatches)
{
    for (const BuiltinRow& lRow : kBuiltinRows)
        EXPECT_FALSE(lRow.mConstant->Valid()) << lRow.mConstantName;
    EXPECT_FALSE(EkzUndefinedDT.Valid());
    // Every invalid data type equals the first row's (still invalid) constant.
    EXPECT_STREQ(EkzGetDataTypeNameForIO(EkzDataType()), "Byte");
    // Counted after the name lookup above, so asking for the file name of an invalid type must not
    // have registered anything either.
    EXPECT_EQ(EkzManager_internal::smDataTypes.GetCount(), 0);
}

TEST_F(EkzDataTypeTest, BuiltinTypesAreRegisteredInTableOrderWithTheirNamesAndTypes)
{
    // Stops the test on a mismatch, because the loop below uses the table position as registry
    // index.
    ASSERT_EQ(mManager->GetDataTypeCount(), kBuiltinCount);
    std::set<EkzPropertyPage*> lPages;
    for (int i = 0; i < kBuiltinCount; ++i)
    {
        const BuiltinRow& lRow = kBuiltinRows[i];
        SCOPED_TRACE(lRow.mConstantName);
        const EkzDataType& lConstant = *lRow.mConstant;
        ASSERT_TRUE(lConstant.Valid());
        EXPECT_TRUE(mManager->GetDataType(i) == lConstant);
        EXPECT_STREQ(lConstant.GetName(), lRow.mName);
        EXPECT_EQ(lConstant.GetType(), lRow.mType);
        // Each constant stands on the root of its own page; the set of pages at the end of the
        // loop body fails if two built-in types share one.
        EXPECT_TRUE(lConstant.GetTypeInfoHandle().IsRoot());
        EXPECT_TRUE(mManager->GetDataTypeFromName(lRow.mName) == lConstant);
        EXPECT_TRUE(mManager->GetDataTypeFromName(Upper(lRow.mName).c_str()) == lConstant);
        EXPECT_TRUE(lPages.insert(lConstant.GetTypeInfoHandle().GetPage()).second);
    }
    EXPECT_FALSE(EkzUndefinedDT.Valid());
}

// The table test compares the library with the same include it is built from, so a wrong row would
// agree with itself. These literals are independent of it: indexes 0 and 111 fix both ends, 13 and
// 78 reveal a shift in between.
TEST_F(EkzDataTypeTest, HandPinnedBuiltinRows)
{
    EXPECT_TRUE(mManager->GetDataType(0) == EkzCharDT);
    EXPECT_STREQ(mManager->GetDataType(0).GetName(), "Byte");
    EXPECT_TRUE(mManager->GetDataType(111) == EkzAliasDT);
    EXPECT_STREQ(mManager->GetDataType(111).GetName(), "Alias");
    EXPECT_EQ(EkzAliasDT.GetType(), eEkzEnum);
    EXPECT_STREQ(EkzDouble3DT.GetName(), "Vector");
    EXPECT_STREQ(EkzDoubleDT.GetName(), "Number");
    EXPECT_STREQ(EkzIntDT.GetName(), "Integer");
    EXPECT_EQ(EkzTimeCodeDT.GetType(), eEkzDouble3);
    // Storage types are shared, so they do not identify a data type: both the action and the bool
    // constant store eEkzBool.
    EXPECT_EQ(EkzActionDT.GetType(), eEkzBool);
    EXPECT_EQ(EkzStringListDT.GetType(), eEkzEnumM);
    EXPECT_EQ(EkzEventDT.GetType(), eEkzUndefined);
    EXPECT_STREQ(EkzLocalTranslationDT.GetName(), "Lcl Translation");
    EXPECT_STREQ(EkzMaterialCommonTextureDT.GetName(), "Unknown texture");
    EXPECT_TRUE(mManager->GetDataType(13) == EkzDouble3DT);
    EXPECT_TRUE(mManager->GetDataType(78) == EkzLayerElementHoleDT);
}

TEST_F(EkzDataTypeTest, IndexOutsideTheRegistryGivesAnInvalidType)
{
    EXPECT_FALSE(mManager->GetDataType(-1).Valid());
    // The count itself is already outside: the last valid index is 111 for 112 types.
    EXPECT_FALSE(mManager->GetDataType(kBuiltinCount).Valid());
    // The answer is a scratch item: writing to it touches no registered type.
    mManager->GetDataType(-1) = EkzDoubleDT;
    // The double type written into the previous answer must not show in the next one, so an
    // out-of-range request has to answer invalid again each time.
    EXPECT_FALSE(mManager->GetDataType(-1).Valid());
    EXPECT_EQ(mManager->GetDataTypeCount(), kBuiltinCount);
}

// A name can be found in two ways: as a registered name, ignoring case, or as a fallback name,
// matched exactly. So "int" finds the integer type through its fallback row, while "INT" matches
// neither and gives the undefined type. A trailing space is not trimmed, and null counts as an
// unknown name.
TEST_F(EkzDataTypeTest, FallbackNamesAnswerTheirConstantsCaseSensitively)
{
    for (const NameRow& lRow : kFallbackRows)
    {
        SCOPED_TRACE(lRow.mName);
        EXPECT_TRUE(mManager->GetDataTypeFromName(lRow.mName) == *lRow.mConstant);
    }

    const struct
    {
        const char* mName;
        const EkzDataType* mExpected;
    } lCases[] = {
        {"KTimeCode", &EkzTimeCodeDT},
        {"Vector3D", &EkzDouble3DT},
        {"VECTOR", &EkzDouble3DT},
        {"vector", &EkzDouble3DT},
        {"int", &EkzIntDT},
        {"Integer", &EkzIntDT},
        {"number", &EkzDoubleDT},
        // Fallbacks are exact: these come from the registry's caseless names or not at all.
        {"BOOL", &EkzBoolDT},
        {"FLOAT", &EkzFloatDT},
        {"vector3d", &EkzUndefinedDT},
        {"INT", &EkzUndefinedDT},
        {"ktime", &EkzUndefinedDT},
        {"Vector3D ", &EkzUndefinedDT},
        {"", &EkzUndefinedDT},
        {"NoSuchType", &EkzUndefinedDT},
        {nullptr, &EkzUndefinedDT},
    };
    for (const auto& lCase : lCases)
    {
        SCOPED_TRACE(lCase.mName ? lCase.mName : "(null)");
        EXPECT_TRUE(mManager->GetDataTypeFromName(lCase.mName) == *lCase.mExpected);
    }
}

// Creation succeeds whether or not the name is free; the name only decides whether the registry
// lists the result. An unlisted type belongs to the caller, which is why all of them are destroyed
// here while the listed one is left to the manager.
TEST_F(EkzDataTypeTest, CreateDataTypeRegistersOnlyNewNames)
{
    // A registered name: a working type that the registry does not list.
    EkzDataType lShadow = mManager->CreateDataType("Float", eEkzDouble);
    EXPECT_TRUE(lShadow.Valid());
    EXPECT_EQ(lShadow.GetType(), eEkzDouble);
    // Equal names do not make equal types: the shadow is a type of its own, and lookup by "Float"
    // keeps answering the built-in one.
    EXPECT_FALSE(lShadow == EkzFloatDT);
    EXPECT_TRUE(mManager->GetDataTypeFromName("Float") == EkzFloatDT);
    EXPECT_EQ(mManager->GetDataTypeCount(), kBuiltinCount);
    lShadow.Destroy();
    EXPECT_FALSE(lShadow.Valid());

    // A fallback name stays with its constant too, and so does an empty one.
    EkzDataType lInt = mManager->CreateDataType("int", eEkzInt);
    EkzDataType lEmpty = mManager->CreateDataType("", eEkzInt);
    EkzDataType lNull = mManager->CreateDataType(nullptr, eEkzInt);
    EXPECT_TRUE(lInt.Valid());
    EXPECT_TRUE(lEmpty.Valid());
    EXPECT_TRUE(lNull.Valid());
    EXPECT_STREQ(lNull.GetName(), "");
    EXPECT_TRUE(mManager->GetDataTypeFromName("int") == EkzIntDT);
    // Had the empty name been registered, this lookup would now find lEmpty or lNull instead of
    // the undefined type.
    EXPECT_TRUE(mManager->GetDataTypeFromName("") == EkzUndefinedDT);
    EXPECT_EQ(mManager->GetDataTypeCount(), kBuiltinCount);
    lInt.Destroy();
    lEmpty.Destroy();
    lNull.Destroy();

    // A new name is registered after the built-ins and released with them.
    const EkzDataType lNew = mManager->CreateDataType("Pressure", eEkzFloat);
    // The new type takes index 112 and the count becomes 113. ASSERT guards the index access that
    // follows.
    ASSERT_EQ(mManager->GetDataTypeCount(), kBuiltinCount + 1);
    EXPECT_TRUE(mManager->GetDataType(kBuiltinCount) == lNew);
    EXPECT_TRUE(mManager->GetDataTypeFromName("PRESSURE") == lNew);
    // The file name follows from the storage type here: a type created at run time has no file row
    // of its own, so "Pressure" is written as the first float row.
    EXPECT_STREQ(EkzGetDataTypeNameForIO(lNew), "float");
    // Asking again gives another, unregistered type.
    EkzDataType lAgain = mManager->CreateDataType("pressure", eEkzFloat);
    // "pressure" differs from the registered "Pressure" only in case, which is enough to count as
    // taken.
    EXPECT_FALSE(lAgain == lNew);
    EXPECT_EQ(mManager->GetDataTypeCount(), kBuiltinCount + 1);
    lAgain.Destroy();
}

TEST_F(EkzDataTypeTest, DerivedTypeHasItsOwnNameAndTheParentsStorageType)
{
    EkzDataType lDerived = EkzDataType::Create("Position", EkzDouble3DT);
    ASSERT_TRUE(lDerived.Valid());
    EXPECT_STREQ(lDerived.GetName(), "Position");
    EXPECT_EQ(lDerived.GetType(), eEkzDouble3);
    // Is does not look at ancestry: a type derived from the vector type is not reported as being
    // one.
    EXPECT_FALSE(lDerived.Is(EkzDouble3DT));
    EXPECT_FALSE(lDerived == EkzDouble3DT);
    EXPECT_TRUE(lDerived != EkzDouble3DT);
    // The parent's file name is not inherited. The derived type has no row, so it takes the first
    // row storing eEkzDouble3, "ColorRGB", and not the parent's "Vector3D".
    EXPECT_STREQ(EkzGetDataTypeNameForIO(lDerived), "ColorRGB");
    // Registered nowhere.
    EXPECT_TRUE(mManager->GetDataTypeFromName("Position") == EkzUndefinedDT);
    EXPECT_EQ(mManager->GetDataTypeCount(), kBuiltinCount);

    // The type resolves through a chain of derivations.
    EkzDataType lDerivedTwice = EkzDataType::Create("Offset", lDerived);
    // The parent is itself a derived type, so the answer has to pass through Offset and Position
    // before it reaches eEkzDouble3.
    EXPECT_EQ(lDerivedTwice.GetType(), eEkzDouble3);
    EXPECT_STREQ(lDerivedTwice.GetName(), "Offset");

    lDerivedTwice.Destroy();
    lDerived.Destroy();
    // Destroying a derived type invalidates that type alone; the built-in parent keeps its page
    // and its name.
    EXPECT_FALSE(lDerived.Valid());
    EXPECT_TRUE(EkzDouble3DT.Valid());
    EXPECT_STREQ(EkzDouble3DT.GetName(), "Vector");
}

TEST_F(EkzDataTypeTest, DerivedTypeReceivesTheParentsChildren)
{
    EkzDataType lParent = EkzDataType::Create("Rgb", eEkzDouble3);
    const EkzPropertyHandle& lParentRoot = lParent.GetTypeInfoHandle();
    // The children are added before the derivation below, so that they are there to be received.
    lParentRoot.Add("Red", EkzDoubleDT.GetTypeInfoHandle());
    lParentRoot.Add("Green", EkzDoubleDT.GetTypeInfoHandle());

    EkzDataType lDerived = EkzDataType::Create("Tint", lParent);
    const EkzPropertyHandle lRed = lDerived.GetTypeInfoHandle().Find("Red");
    const EkzPropertyHandle lGreen = lDerived.GetTypeInfoHandle().Find("Green");
    EXPECT_TRUE(lRed.Valid());
    EXPECT_TRUE(lGreen.Valid());
    // The child lies on the derived type's page, so it is an entry of its own and not a link back
    // to the parent's.
    EXPECT_EQ(lRed.GetPage(), lDerived.GetTypeInfoHandle().GetPage());
    EXPECT_EQ(lRed.GetType(), eEkzDouble);

    lDerived.Destroy();
    lParent.Destroy();
}

TEST_F(EkzDataTypeTest, InvalidDataTypeAnswersNeutrally)
{
    const EkzDataType lInvalid;
    EXPECT_FALSE(lInvalid.Valid());
    EXPECT_EQ(lInvalid.GetType(), eEkzUndefined);
    EXPECT_STREQ(lInvalid.GetName(), "");
    EXPECT_TRUE(lInvalid == EkzUndefinedDT);
    EXPECT_TRUE(lInvalid.GetTypeInfoHandle() == EkzPropertyHandle());
    // Not the first row any more (that constant has a page now): the first row of its type.
    EXPECT_STREQ(EkzGetDataTypeNameForIO(lInvalid), "event");
    // Destroying a type that has no page must be harmless and leave it invalid.
    EkzDataType lCopy(lInvalid);
    lCopy.Destroy();
    EXPECT_FALSE(lCopy.Valid());
}

// Copy, assignment and construction from a handle give the same type and create no new one.
// Compare the shadow type above, which shares a name with a built-in type but not its page.
TEST_F(EkzDataTypeTest, CopiesShareThePage)
{
    const EkzDataType lCopy(EkzDoubleDT);
    EkzDataType lAssigned;
    lAssigned = EkzDoubleDT;
    const EkzDataType lFromHandle(EkzDoubleDT.GetTypeInfoHandle());
    EXPECT_TRUE(lCopy == EkzDoubleDT);
    EXPECT_TRUE(lAssigned.Is(EkzDoubleDT));
    EXPECT_TRUE(lFromHandle == EkzDoubleDT);
    EXPECT_TRUE(lCopy != EkzFloatDT);
}

TEST_F(EkzDataTypeTest, EveryStorageTypeMapsToItsBuiltinType)
{
    std::set<int> lMapped;
    for (const EnumRow& lRow : kEnumRows)
    {
        SCOPED_TRACE(lRow.mConstantName);
        // Addresses are compared, not values, because the lookup returns a reference to the global
        // constant and an equal copy would not do.
        EXPECT_EQ(&EkzGetDataTypeFromEnum(lRow.mType), lRow.mConstant);
        // The two tables agree: the type of each storage type stores that type.
        const EEkzType lStored = lRow.mType == eEkzEnumM ? eEkzEnum : lRow.mType;
        // eEkzEnumM is the one exception: it maps to EkzEnumDT, whose own storage type is
        // eEkzEnum.
        EXPECT_EQ(lRow.mConstant->GetType(), lStored);
        lMapped.insert(lRow.mType);
    }
    // Sweeps values on both sides of zero and skips the ones that have a row; each remaining
    // value, negative ones included, must give the undefined constant itself.
    for (int lType = -40; lType <= 40; ++lType)
    {
        if (lMapped.count(lType) == 0)
        {
            EXPECT_EQ(&EkzGetDataTypeFromEnum(static_cast<EEkzType>(lType)), &EkzUndefinedDT) << lType;
        }
    }

    EXPECT_EQ(&EkzGetDataTypeFromEnum(eEkzEnumM), &EkzEnumDT);
    EXPECT_EQ(&EkzGetDataTypeFromEnum(eEkzDouble3), &EkzDouble3DT);
    EXPECT_EQ(&EkzGetDataTypeFromEnum(eEkzBool), &EkzBoolDT);
    EXPECT_EQ(&EkzGetDataTypeFromEnum(eEkzString), &EkzStringDT);
    EXPECT_EQ(&EkzGetDataTypeFromEnum(eEkzUndefined), &EkzUndefinedDT);
    EXPECT_EQ(&EkzGetDataTypeFromEnum(eEkzTypeCount), &EkzUndefinedDT);
}

TEST_F(EkzDataTypeTest, FileTypeNamesTakeTheOwnRowThenTheFirstRowOfTheType)
{
    // A constant's own row wins over its storage type. EkzBoolDT answers "bool" although the first
    // bool row is "Action".
    for (const NameRow& lRow : kIORows)
    {
        SCOPED_TRACE(lRow.mConstantName);
        EXPECT_STREQ(EkzGetDataTypeNameForIO(*lRow.mConstant), lRow.mName);
    }

    // The name of the first file row of each storage type, written out by hand.
    const struct
    {
        EEkzType mType;
        const char* mName;
    } lFirstOfType[] = {
        {eEkzUndefined, "event"},
        {eEkzChar, "Byte"},
        {eEkzUChar, "UByte"},
        {eEkzShort, "Short"},
        {eEkzUShort, "UShort"},
        {eEkzUInt, "UInteger"},
        {eEkzLongLong, "LongLong"},
        {eEkzULongLong, "ULongLong"},
        {eEkzHalfFloat, "HalfFloat"},
        {eEkzBool, "Action"},
        {eEkzInt, "int"},
        {eEkzFloat, "float"},
        {eEkzDouble, "double"},
        {eEkzDouble2, "Vector2D"},
        {eEkzDouble3, "ColorRGB"},
        {eEkzDouble4, "ColorRGBA"},
        {eEkzDouble4x4, "matrix4x4"},
        {eEkzEnum, "enum"},
        {eEkzEnumM, "stringlist"},
        {eEkzString, "KString"},
        {eEkzTime, "KTime"},
        {eEkzReference, "ReferenceProperty"},
        {eEkzBlob, "Blob"},
        {eEkzDistance, "Distance"},
        {eEkzDateTime, "DateTime"},
    };
    // Only built-in types without a row of their own are left to check here; the expected name is
    // then taken from the hand-written list by storage type.
    for (const BuiltinRow& lRow : kBuiltinRows)
    {
        bool lHasRow = false;
        for (const NameRow& lIO : kIORows)
            lHasRow = lHasRow || lIO.mConstant == lRow.mConstant;
        if (lHasRow)
            continue;
        SCOPED_TRACE(lRow.mConstantName);
        // Stays "unknown" if the list has no entry for the storage type, matching what the library
        // answers when neither lookup finds a row.
        const char* lExpected = "unknown";
        for (const auto& lFirst : lFirstOfType)
        {
            if (lFirst.mType == lRow.mType)
                lExpected = lFirst.mName;
        }
        EXPECT_STREQ(EkzGetDataTypeNameForIO(*lRow.mConstant), lExpected);
    }

    EXPECT_STREQ(EkzGetDataTypeNameForIO(EkzBoolDT), "bool");
    EXPECT_STREQ(EkzGetDataTypeNameForIO(EkzActionDT), "Action");
    EXPECT_STREQ(EkzGetDataTypeNameForIO(EkzLayerElementHoleDT), "Action");
    EXPECT_STREQ(EkzGetDataTypeNameForIO(EkzLocalTranslationDT), "ColorRGB");
    EXPECT_STREQ(EkzGetDataTypeNameForIO(EkzTimeCodeDT), "KTimeCode");
    EXPECT_STREQ(EkzGetDataTypeNameForIO(EkzDouble3DT), "Vector3D");
    EXPECT_STREQ(EkzGetDataTypeNameForIO(EkzUrlDT), "KString");
    EXPECT_STREQ(EkzGetDataTypeNameForIO(EkzVisibilityInheritanceDT), "Visibility Inheritance");
    EXPECT_STREQ(EkzGetDataTypeNameForIO(EkzVisibilityDT), "double");
}

TEST_F(EkzDataTypeTest, FileTypeNameOfAStorageTypeOutsideTheEnumerationIsUnknown)
{
    // eEkzTypeCount is accepted at creation but no file row stores it, so the search by constant
    // and the search by type both miss.
    EkzDataType lOdd = EkzDataType::Create("Odd", eEkzTypeCount);
    EXPECT_STREQ(EkzGetDataTypeNameForIO(lOdd), "unknown");
    lOdd.Destroy();
}

// The built-in types last until the manager is destroyed: this call, with a manager or with null,
// must leave the count and the names alone.
TEST_F(EkzDataTypeTest, UninitializeDoesNothing)
{
    EkzDataTypeUninitialize(mManager);
    EkzDataTypeUninitialize(nullptr);
    EXPECT_EQ(mManager->GetDataTypeCount(), kBuiltinCount);
    EXPECT_STREQ(EkzDoubleDT.GetName(), "Number");
}
