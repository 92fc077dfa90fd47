/*
 * Checks the registry of data types and the operations each type offers on raw values: text
 * conversion, clearing and comparison. Table holds the expected properties of the built-in types
 * and serves both the property test and the growth test. The registry is shared by the whole
 * process, so the tests that count on exactly 47 entries must not run after types have been added
 * in the same process. For that reason the growth test adds its types in a child process and
 * reports back through the exit code.
 */
#include "ekzsdk/scene/animation/kdatatypes.h"

#include "ekzsdk/core/base/ekztime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// Expected properties of one built-in type; mType is the singleton that a lookup by mName must
// return.
struct TypeRow
{
    const char* mName;
    KDataType* mType;
    // Name of the root type. Number, Time, Vector, Vector4 and Matrix are their own base and so
    // repeat their own name here.
    const char* mBase;
    // Size in bytes, at 8 per double: a Vector is 3 * 8 = 24 and a Matrix 16 * 8 = 128.
    int mSize;
    // Independent of the size: Time occupies 8 bytes yet reports 0 members.
    int mMembers;
    std::vector<const char*> mMemberNames; // empty: no names (null)
    bool mOrdinal;
};

// Reads the singleton pointers at the time of the call, so a caller gets the types as they are
// registered then. A new built-in type needs a row here as well as new counts in the tests.
std::vector<TypeRow> Table()
{
    const std::vector<const char*> lXyz = {"x", "y", "z"};
    const std::vector<const char*> lXyzw = {"x", "y", "z", "w"};
    // The number of names may be smaller than the number of members. The two UV types have 3
    // members but name only U and V, so their index 2 is expected to read "?". Time lists "?"
    // itself, which keeps it out of the branch for types whose names are null.
    return {
        {"Number", KDataTypeNumber::DataType, "Number", 8, 1, {}, false},
        {"Time", KDataTypeTime::DataType, "Time", 8, 0, {"?"}, false},
        {"Vector", KDataTypeVector::DataType, "Vector", 24, 3, lXyz, false},
        {"Vector4", KDataTypeVector4::DataType, "Vector4", 32, 4, lXyzw, false},
        {"Matrix", KDataTypeMatrix::DataType, "Matrix", 128, 16, {}, false},
        {"Real", KDataTypeReal::DataType, "Number", 8, 1, {}, false},
        {"Integer", KDataTypeInteger::DataType, "Number", 8, 1, {}, true},
        {"Float", KDataTypeFloat::DataType, "Number", 8, 1, {}, false},
        {"Action", KDataTypeAction::DataType, "Number", 8, 1, {}, true},
        {"Intensity", KDataTypeIntensity::DataType, "Number", 8, 1, {}, false},
        {"Cone angle", KDataTypeConeAngle::DataType, "Number", 8, 1, {}, false},
        {"Fog", KDataTypeFog::DataType, "Number", 8, 1, {}, false},
        {"Shape", KDataTypeShape::DataType, "Number", 8, 1, {}, false},
        {"FieldOfView", KDataTypeFieldOfView::DataType, "Number", 8, 1, {}, false},
        {"FieldOfViewX", KDataTypeFieldOfViewX::DataType, "Number", 8, 1, {}, false},
        {"FieldOfViewY", KDataTypeFieldOfViewY::DataType, "Number", 8, 1, {}, false},
        {"OpticalCenterX", KDataTypeOpticalCenterX::DataType, "Number", 8, 1, {}, false},
        {"OpticalCenterY", KDataTypeOpticalCenterY::DataType, "Number", 8, 1, {}, false},
        {"Roll", KDataTypeRoll::DataType, "Number", 8, 1, {}, false},
        {"Camera Index", KDataTypeCameraIndex::DataType, "Number", 8, 1, {}, true},
        {"TimeWarp", KDataTypeTimeWarp::DataType, "Number", 8, 1, {}, false},
        {"Visibility", KDataTypeVisibility::DataType, "Number", 8, 1, {}, true},
        {"Bool", KDataTypeBool::DataType, "Number", 8, 1, {}, true},
        {"Enum", KDataTypeEnum::DataType, "Number", 8, 1, {}, true},
        {"Color", KDataTypeColor::DataType, "Vector", 24, 3, {"r", "g", "b"}, false},
        {"ColorAndAlpha", KDataTypeColorAndAlpha::DataType, "Vector4", 32, 4, {"r", "g", "b", "a"}, false},
        {"Translation UV", KDataTypeTranslationUV::DataType, "Vector", 24, 3, {"U", "V"}, false},
        {"Scaling UV", KDataTypeScalingUV::DataType, "Vector", 24, 3, {"U", "V"}, false},
        {"HSB", KDataTypeColorHSB::DataType, "Vector", 24, 3, {"H", "S", "B"}, false},
        {"Translation", KDataTypeTranslation::DataType, "Vector", 24, 3, lXyz, false},
        {"Scaling", KDataTypeScaling::DataType, "Vector", 24, 3, lXyz, false},
        {"Rotation", KDataTypeRotation::DataType, "Vector", 24, 3, lXyz, false},
        {"Lcl Translation", KDataTypeLclTranslation::DataType, "Vector", 24, 3, lXyz, false},
        {"Lcl Scaling", KDataTypeLclScaling::DataType, "Vector", 24, 3, lXyz, false},
        {"Lcl Rotation", KDataTypeLclRotation::DataType, "Vector", 24, 3, lXyz, false},
        {"Matrix Translation", KDataTypeMatrixTranslation::DataType, "Matrix", 128, 16, {}, false},
        {"Matrix Scaling", KDataTypeMatrixScaling::DataType, "Matrix", 128, 16, {}, false},
        {"Matrix Rotation", KDataTypeMatrixRotation::DataType, "Matrix", 128, 16, {}, false},
        {"Matrix Transformation", KDataTypeMatrixTransformation::DataType, "Matrix", 128, 16, {}, false},
        {"Orientation", KDataTypeOrientation::DataType, "Vector", 24, 3, lXyz, false},
        {"Look at", KDataTypeLookAt::DataType, "Vector", 24, 3, lXyz, false},
        {"Quaternion", KDataTypeQuaternion::DataType, "Vector4", 32, 4, lXyzw, false},
        {"Lcl Quaternion", KDataTypeLclQuaternion::DataType, "Vector4", 32, 4, lXyzw, false},
        {"Occlusion", KDataTypeOcclusion::DataType, "Number", 8, 1, {}, false},
        {"Weight", KDataTypeWeight::DataType, "Number", 8, 1, {}, false},
        {"IK Reach Translation", KDataTypeIKReachTranslation::DataType, "Number", 8, 1, {}, false},
        {"IK Reach Rotation", KDataTypeIKReachRotation::DataType, "Number", 8, 1, {}, false},
    };
}

// Formats a value through the type's Get and returns the text up to the terminator. The buffer has
// one byte more than Get is told about and is filled with '#', so characters left unwritten would
// show up in the result.
std::string GetText(KDataType* pType, void* pValue, int pLength = 256)
{
    std::vector<char> lBuffer(static_cast<size_t>(pLength) + 1, '#');
    EXPECT_TRUE(pType->Get(lBuffer.data(), pLength, pValue));
    return lBuffer.data();
}
} // namespace

TEST(KDataTypeTest, EverySingletonHasItsNameSizeMembersBaseAndOrdinality)
{
    const std::vector<TypeRow> lTable = Table();
    // The count is checked on both sides. Together with the lookup of each distinctly named row
    // below, this means the table covers the whole registry, and a type added without a row fails
    // here.
    ASSERT_EQ(KDataTypeGetCount(), 47);
    ASSERT_EQ(lTable.size(), 47u);
    for (const TypeRow& lRow : lTable)
    {
        SCOPED_TRACE(lRow.mName);
        ASSERT_NE(lRow.mType, nullptr);
        EXPECT_STREQ(lRow.mType->GetName(), lRow.mName);
        EXPECT_EQ(KDataTypeGet(lRow.mName), lRow.mType);
        EXPECT_STREQ(lRow.mType->GetBaseDataType()->GetName(), lRow.mBase);
        EXPECT_EQ(lRow.mType->SizeOf(), lRow.mSize);
        EXPECT_EQ(lRow.mType->GetMemberCount(), lRow.mMembers);
        EXPECT_EQ(lRow.mType->IsOrdinal(), lRow.mOrdinal);
        // Time is its own member type; the other rows are built from Number.
        EXPECT_EQ(lRow.mType->GetMemberDataType(), lRow.mType == KDataTypeTime::DataType
                                                       ? KDataTypeTime::DataType
                                                       : KDataTypeNumber::DataType);
        // Types without names answer null instead of "?", so the probes beyond the list do not
        // apply to them.
        if (lRow.mMemberNames.empty())
        {
            EXPECT_EQ(lRow.mType->GetMemberName(0), nullptr);
            continue;
        }
        for (size_t i = 0; i < lRow.mMemberNames.size(); ++i)
            EXPECT_STREQ(lRow.mType->GetMemberName(static_cast<int>(i)), lRow.mMemberNames[i]);
        // Beyond the listed names, and for every index of the time type: "?".
        EXPECT_STREQ(lRow.mType->GetMemberName(static_cast<int>(lRow.mMemberNames.size())), "?");
        // A negative index is treated like one past the end and gives "?", not null.
        EXPECT_STREQ(lRow.mType->GetMemberName(-1), "?");
    }
}

TEST(KDataTypeTest, RegistryIsSortedByNameBytesAndLookupIsExact)
{
    // Strictly ascending neighbours also rule out two entries with the same name. The comparison
    // is by bytes, so capitals sort before small letters.
    for (int i = 1; i < KDataTypeGetCount(); ++i)
        EXPECT_LT(std::strcmp(KDataTypeGet(i - 1)->GetName(), KDataTypeGet(i)->GetName()), 0) << i;
    EXPECT_STREQ(KDataTypeGet(0)->GetName(), "Action");
    EXPECT_STREQ(KDataTypeGet(46)->GetName(), "Weight");
    // With 47 entries the last index is 46, so 47 is the first one out of range.
    EXPECT_EQ(KDataTypeGet(47), nullptr);
    EXPECT_EQ(KDataTypeGet(-1), nullptr);

    // "Trigger" is a second name for the Action type. It has no entry of its own, as the type's
    // GetName gives "Action", and it is matched with case just like the real names.
    EXPECT_EQ(KDataTypeGet("Trigger"), KDataTypeAction::DataType);
    EXPECT_EQ(KDataTypeGet("trigger"), nullptr);
    EXPECT_EQ(KDataTypeGet("Lcl Rotation"), KDataTypeLclRotation::DataType);
    EXPECT_EQ(KDataTypeGet("Lcl rotation"), nullptr);
    EXPECT_EQ(KDataTypeGet(""), nullptr);
    EXPECT_EQ(KDataTypeGet(static_cast<const char*>(nullptr)), nullptr);
}

TEST(KDataTypeTest, TextConversionsOfTheRootKinds)
{
    double lNumber = 1.5;
    EXPECT_EQ(GetText(KDataTypeNumber::DataType, &lNumber), "1.50");
    // Parsing a single number stops at the first character that does not belong to it and still
    // succeeds, so "2.25xyz" stores 2.25.
    EXPECT_TRUE(KDataTypeReal::DataType->Set("2.25xyz", &lNumber));
    EXPECT_EQ(lNumber, 2.25);
    // Text without a number also reports success and stores 0, overwriting the 2.25 from before.
    // The brace lists of the vector types are stricter and return false.
    EXPECT_TRUE(KDataTypeReal::DataType->Set("junk", &lNumber));
    EXPECT_EQ(lNumber, 0.0);

    double lVector[3] = {1.0, 2.0, 3.0};
    EXPECT_EQ(GetText(KDataTypeTranslation::DataType, lVector), "{1.00,2.00,3.00}");
    // Cut to the buffer, always terminated.
    EXPECT_EQ(GetText(KDataTypeTranslation::DataType, lVector, 5), "{1.0");

    double lVector4[4] = {0.5, -1.0, 0.0, 1.0};
    EXPECT_EQ(GetText(KDataTypeQuaternion::DataType, lVector4), "{0.50,-1.00,0.00,1.00}");

    double lMatrix[16] = {};
    // Positions 0, 5, 10 and 15 are the diagonal of a 4 by 4 matrix stored as a flat array, which
    // gives the identity.
    lMatrix[0] = lMatrix[5] = lMatrix[10] = lMatrix[15] = 1.0;
    EXPECT_EQ(GetText(KDataTypeMatrix::DataType, lMatrix),
              "{1.00,0.00,0.00,0.00,0.00,1.00,0.00,0.00,0.00,0.00,1.00,0.00,0.00,0.00,0.00,1.00}");

    // A missing buffer and a length of zero are both refused, as neither has room even for the
    // terminator.
    EXPECT_FALSE(KDataTypeNumber::DataType->Get(nullptr, 10, &lNumber));
    char lOne[1] = {'#'};
    EXPECT_FALSE(KDataTypeNumber::DataType->Get(lOne, 0, &lNumber));
}

// Members are stored one at a time while the text is read, so a false result does not mean the
// value is unchanged: whatever came before the fault stays written.
TEST(KDataTypeTest, BraceListsParseUpToTheFirstFault)
{
    struct Case
    {
        const char* mText;
        bool mResult;
        double mExpected[3];
    };
    // In "{1;2,3}" the 1 is stored before the separator is looked at; the semicolon then ends the
    // parse and leaves {1, 9, 9}. Space before a number is accepted, as " 2e1" gives 20, but space
    // before a comma is not.
    const Case lCases[] = {
        {"{1,2,3}", true, {1, 2, 3}},
        {"{1.5, 2e1 ,-3}", false, {1.5, 20, 9}}, // the space after 2e1 is not a comma
        {"{1,2,3", false, {1, 2, 3}},            // no closing brace: stored, false
        {"1,2,3}", false, {9, 9, 9}},            // no opening brace: nothing stored
        {"{1;2,3}", false, {1, 9, 9}},
        {"{1,,3}", false, {1, 9, 9}},
        {"{}", false, {9, 9, 9}},
        {"", false, {9, 9, 9}},
    };
    for (const Case& lCase : lCases)
    {
        SCOPED_TRACE(lCase.mText);
        // Each case starts from 9, a value that appears in none of the texts, so a 9 left
        // afterwards marks a member that was never stored.
        double lValue[3] = {9, 9, 9};
        EXPECT_EQ(KDataTypeVector::DataType->Set(lCase.mText, lValue), lCase.mResult);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(lValue[i], lCase.mExpected[i]) << i;
    }
    double lValue[3] = {9, 9, 9};
    EXPECT_FALSE(KDataTypeVector::DataType->Set(nullptr, lValue));

    double lFour[4] = {};
    EXPECT_TRUE(KDataTypeColorAndAlpha::DataType->Set("{0.1,0.2,0.3,0.4}", lFour));
    EXPECT_EQ(lFour[3], 0.4);
    // Three numbers are too few for a type of four members: the closing brace stands where another
    // comma is due.
    EXPECT_FALSE(KDataTypeColorAndAlpha::DataType->Set("{0.1,0.2,0.3}", lFour));
}

TEST(KDataTypeTest, InitClearsTheValueAndTheBaseTypeDoesNothing)
{
    // One element more than Color's three members: the 4 at the end must survive, which shows that
    // Init clears no more than the type's own size.
    double lVector[4] = {1, 2, 3, 4};
    EXPECT_TRUE(KDataTypeColor::DataType->Init(lVector));
    EXPECT_EQ(lVector[0] + lVector[1] + lVector[2], 0.0);
    EXPECT_EQ(lVector[3], 4.0);
    EkzTime lTime(77);
    EXPECT_TRUE(KDataTypeTime::DataType->Init(&lTime));
    EXPECT_EQ(lTime.Get(), 0);

    // A plain KDataType has no conversions, so Init, Set and Get all return false, and it is its
    // own base.
    KDataType lBare("Bare", false);
    EXPECT_FALSE(lBare.Init(lVector));
    EXPECT_FALSE(lBare.Set("1", lVector));
    EXPECT_FALSE(lBare.Get(nullptr, 0, lVector));
    EXPECT_EQ(lBare.GetMemberName(0), nullptr);
    EXPECT_EQ(lBare.GetBaseDataType(), &lBare);
    // Constructing the plain base class does not register it, unlike KDataTypeNumber in the growth
    // test. This matters because lBare lives on the stack and is gone when the test ends.
    EXPECT_EQ(KDataTypeGet("Bare"), nullptr);
}

TEST(KDataTypeTest, IsEqualComparesMembersWithinTheToleranceAndTimesByBytes)
{
    const double lA[3] = {0.0, 0.0, 0.0};
    const double lB[3] = {0.0, 0.0, 0.001};
    // The last members differ by 0.001, which lies within 0.01 but not within 0.0001.
    EXPECT_TRUE(KDataTypeVector::DataType->IsEqual(lA, lB, 0.01));
    EXPECT_FALSE(KDataTypeVector::DataType->IsEqual(lA, lB, 0.0001));
    const double lNan[3] = {0.0, std::nan(""), 0.0};
    // Comparisons with NaN are false, so its difference is never found to exceed the tolerance,
    // and the member counts as equal.
    EXPECT_TRUE(KDataTypeVector::DataType->IsEqual(lA, lNan, 0.01));

    const EkzTime lT1(5);
    const EkzTime lT2(6);
    EXPECT_TRUE(KDataTypeTime::DataType->IsEqual(&lT1, &lT1, 0.0));
    // The times differ by 1 and the tolerance is 100, yet they are unequal: the tolerance plays no
    // part for times.
    EXPECT_FALSE(KDataTypeTime::DataType->IsEqual(&lT1, &lT2, 100.0));
}

// The registry is process-wide: the growth test runs in a child process of its own.
TEST(KDataTypeDeathTest, RegistryGrowsPastItsFirstFiftySlots)
{
    // In this style googletest runs the test binary again for the child, so the child begins with
    // a fresh registry instead of a copy of this process's state.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Adding 20 types to the 47 built-in ones gives 67, which crosses the fifty slots, and both
    // old and new names must still be found. The names are all collected before the first type is
    // made, because a growing vector could move its strings and invalidate pointers already handed
    // out. The twin's constructor brings the count to 68, and adding it again explicitly returns
    // the first "Extra 100" without raising the count. All results are folded into lOk, since the
    // parent sees only the exit code.
    EXPECT_EXIT(
        {
            static std::vector<std::string> sNames;
            for (int i = 0; i < 20; ++i)
                sNames.push_back("Extra " + std::to_string(100 + i));
            for (const std::string& lName : sNames)
                new KDataTypeNumber(lName.c_str(), true);
            bool lOk = KDataTypeGetCount() == 67;
            for (const TypeRow& lRow : Table())
                lOk = lOk && KDataTypeGet(lRow.mName) == lRow.mType;
            for (const std::string& lName : sNames)
                lOk = lOk && KDataTypeGet(lName.c_str()) &&
                      std::strcmp(KDataTypeGet(lName.c_str())->GetName(), lName.c_str()) == 0;
            // A second type of a name already present is added and reports the first.
            KDataType* lFirst = KDataTypeGet("Extra 100");
            KDataTypeNumber* lTwin = new KDataTypeNumber("Extra 100", false);
            lOk = lOk && KDataType::DataTypesAdd(lTwin) == lFirst && KDataTypeGetCount() == 68;
            std::exit(lOk ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
