/*
 * Writes objects' properties as "P" records of a "Properties70" block into memory, reads them back
 * and compares, mostly in two binary forms and one ASCII form. WriteBlock puts an object's block
 * inside an "Obj" record, Opened places an EkzIO in that record, and an EkzPropertyRecordReader
 * turns the records into properties of another object. Other tests write records by hand, to bring
 * in unknown types, wrong value counts and broken data. The later reading tests read one block
 * twice, alone and through an EkzRecordTypeTable kept over many objects, and demand the same
 * result both times. The bytes must outlive the Opened that reads them, and the Opened must
 * outlive the reader built on its mIO.
 */
#include "ekzsdk/fileio/ekz/ekzpropertyrecords.h"

#include "ekzsdk/core/ekzdatatypes.h"
#include "ekzsdk/core/ekzpropertypage.h"
#include "ekzsdk/fileio/ekz/ekzbinarydata.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekz/ekzreaderekz7.h"
#include "ekzsdk/fileio/ekzexporter.h"
#include "ekzsdk/fileio/ekzimporter.h"
#include "ekzsdk/scene/ekzdisplaylayer.h"
#include "ekzsdk/scene/geometry/ekzmarker.h"
#include "ekzsdk/scene/geometry/ekznull.h"

#include "fileio/ekz/memoryproject.h"
#include "scene/scenetesthelpers.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

namespace
{
typedef std::vector<unsigned char> Bytes;
typedef EkzPropertyFlags F;

// One way to store a block. WriteBlock and Opened must be given the same version, since Opened
// chooses the binary layout from it and not from the bytes.
struct Form
{
    int mVersion;
    bool mBinary;
};
// 7400 and 7700 lie on either side of 7500, where Opened changes from the normal to the large
// binary layout, so both layouts are read. The last form repeats 7700 as ASCII.
const Form kForms[] = {{7400, true}, {7700, true}, {7700, false}};

// The object's property block as the only content of an "Obj" record.
Bytes WriteBlock(EkzObject& pObject, Form pForm, bool pOmitDefaults = false)
{
    // The nesting is Obj, its block, then whatever EkzWritePropertyBlock adds. Opened walks down
    // the same two levels, so the record name and the nesting have to change in both places
    // together.
    return WriteMemoryProject(
        [&](EkzIO& pIO)
        {
            pIO.FieldWriteBegin("Obj");
            pIO.FieldWriteBlockBegin();
            EkzWritePropertyBlock(pIO, pObject, pOmitDefaults);
            pIO.FieldWriteBlockEnd();
            pIO.FieldWriteEnd();
        },
        pForm.mVersion, pForm.mBinary);
}

// A file object reading bytes, standing in the "Obj" record's block; the bytes must outlive it.
class Opened
{
public:
    // 7400 gives the normal layout and 7700 the large one. ASCII bytes of 7700 pass through here
    // as well, with the large mode set.
    Opened(Bytes& pBytes, int pVersion)
        : mIO(pVersion >= 7500 ? EkzIO::BinaryLarge : EkzIO::BinaryNormal, mStatus)
    {
        mIO.Ekz7Support(true);
        // The steps are chained so that a failed one stops those after it. mOpened is then false,
        // and callers must check it before they read.
        mOpened = mIO.ProjectOpen(pBytes.data(), pBytes.size(), nullptr, false, true, nullptr) &&
                  mIO.FieldReadBegin("Obj") && mIO.FieldReadBlockBegin();
    }
    // The values of the "P" record of the name, as texts; empty when there is none.
    std::vector<std::string> Record(const char* pName)
    {
        std::vector<std::string> lValues;
        // Takes the first "Properties70" record of the block. The caller has to stand directly in
        // the "Obj" block, where the constructor left mIO.
        if (!mIO.FieldReadBegin("Properties70", 0) || !mIO.FieldReadBlockBegin())
            return lValues;
        // The loop ends as soon as values are found, so with two records of one name the first is
        // returned.
        for (int i = 0; i < mIO.FieldGetInstanceCount("P") && lValues.empty(); ++i)
        {
            mIO.FieldReadBegin("P", i);
            // Reading the name moves past it, so the loop below starts at the type name. For
            // "Count" that leaves "int", "Integer", "U" and "7".
            if (std::string(mIO.FieldReadS()) == pName)
            {
                lValues.push_back(pName);
                while (mIO.FieldReadGetRemain() > 0)
                {
                    // ASCII values are all texts.
                    const char lType = mIO.FieldReadGetType();
                    // Holds 31 characters and the terminator; snprintf cuts longer texts. The
                    // names and numbers looked up here are shorter.
                    char lText[32];
                    // Numbers are turned into the shortest usual text, so 5.0 becomes "5". That
                    // lets one expected list serve for binary forms, which hold typed numbers, and
                    // for ASCII.
                    if (lType == 'S')
                        std::snprintf(lText, sizeof(lText), "%s", mIO.FieldReadS());
                    else if (lType == 'D' || lType == 'F')
                        std::snprintf(lText, sizeof(lText), "%g", mIO.FieldReadD());
                    else
                        std::snprintf(lText, sizeof(lText), "%lld", mIO.FieldReadLL());
                    lValues.push_back(lText);
                }
            }
            // Closes the record whether or not its name matched; otherwise the next instance would
            // be searched for from inside this one.
            mIO.FieldReadEnd();
        }
        // Leaving both levels again brings mIO back to the "Obj" block, so that Record can be
        // called several times on one Opened.
        mIO.FieldReadBlockEnd();
        mIO.FieldReadEnd();
        return lValues;
    }
    // Declared before mIO because mIO is constructed with it: members are built in order of
    // declaration and destroyed in reverse.
    EkzStatus mStatus;
    EkzIO mIO;
    bool mOpened = false;
};

class EkzPropertyRecordsTest : public SceneTest
{
protected:
    // Adds a property flagged as user-defined, which shows as "U" in the record's flags, or as
    // "AU" when it is animatable too. The flag also decides whether limits go with the value: a
    // user double is followed by its minimum and maximum.
    EkzProperty User(EkzObject* pObject, const char* pName, const EkzDataType& pType, bool pAnimatable = true)
    {
        EkzProperty lProperty = EkzProperty::Create(pObject, pType, pName);
        lProperty.ModifyFlag(F::eUserDefined, true);
        lProperty.ModifyFlag(F::eAnimatable, pAnimatable);
        return lProperty;
    }
    // Writes the object's block and reads it onto a new node; the status of the read is kept.
    EkzNode* RoundTrip(EkzObject& pObject, Form pForm, bool pOmitDefaults = false)
    {
        // The bytes are a local declared before lRead, which only refers to them; they are
        // therefore released after it.
        Bytes lBytes = WriteBlock(pObject, pForm, pOmitDefaults);
        Opened lRead(lBytes, pForm.mVersion);
        // EXPECT and not ASSERT, since a failing ASSERT returns without a value and this function
        // has to return a node.
        EXPECT_TRUE(lRead.mOpened) << lRead.mStatus.GetErrorString();
        // The node lives in mScene and not in this function, so it stays usable after the bytes
        // and the file object are gone. Callers that repeat the round trip destroy it themselves.
        EkzNode* lNode = EkzNode::Create(mScene, "copy");
        EkzPropertyRecordReader(lRead.mIO, *mManager, mReadStatus).ReadProperties(*lNode);
        return lNode;
    }
    // Shared by all reads of one test, so a failure in an earlier form would still be seen when a
    // later form is checked. GoogleTest builds a new fixture for the next test.
    EkzStatus mReadStatus;
};
} // namespace

// Runs a table in both directions: flags to letters and letters to flags. The character after L or
// M is the sum of the locked or muted members, with member 0 as 1, member 1 as 2, member 2 as 4
// and member 3 as 8. So members 0 and 3 give "L9", and muted members 1 and 3 give 10, written
// "Ma". All four need no digit.
TEST(EkzPropertyFlagLettersTest, LettersCodeFlagsAndReadBackToTheSameFlags)
{
    const int kAll = F::eLockedAll;
    const struct
    {
        // An int, since joining enumerators with | gives an int; it is cast back to the flag type
        // for the call below.
        int mFlags;
        const char* mLetters;
    } kCases[] = {
        {0, ""},
        {F::eAnimatable, "A"},
        {F::eAnimatable | F::eAnimated, "A+"},
        {F::eAnimatable | F::eAnimated | F::eUserDefined, "A+U"},
        {F::eUserDefined | F::eHidden, "UH"},
        {kAll, "L"},
        {F::eLockedMember0 | F::eLockedMember3, "L9"},
        {F::eAnimatable | F::eLockedMember0 | F::eLockedMember1 | F::eLockedMember2, "AL7"},
        {kAll | F::eMutedAll, "LM"},
        {F::eMutedMember1 | F::eMutedMember3, "Ma"},
        {F::eLockedMember1 | F::eLockedMember2 | F::eLockedMember3 | F::eMutedMember0, "LeM1"},
    };
    for (const auto& lCase : kCases)
    {
        const auto lFlags = static_cast<F::EFlags>(lCase.mFlags);
        // The returned text object lives only to the end of this statement, so its buffer is
        // copied into a std::string for the comparison.
        EXPECT_EQ(std::string(EkzPropertyFlagLetters(lFlags).Buffer()), lCase.mLetters);
        EXPECT_EQ(EkzParsePropertyFlagLetters(lCase.mLetters), lCase.mFlags) << lCase.mLetters;
    }
    // Animated is only written beside animatable; flags without a letter are not written.
    EXPECT_STREQ(EkzPropertyFlagLetters(static_cast<F::EFlags>(F::eAnimated | F::eStatic)).Buffer(), "");
    // Any other character after L or M means all four members and is a letter of its own.
    EXPECT_EQ(EkzParsePropertyFlagLetters("LA"), kAll | F::eAnimatable);
    // Here z is no member digit, so all four members are muted, and as a letter of its own it adds
    // no flag.
    EXPECT_EQ(EkzParsePropertyFlagLetters("Mz"), F::eMutedAll);
    // A null text is accepted and means no flags, as the empty text does.
    EXPECT_EQ(EkzParsePropertyFlagLetters(nullptr), 0);
}

// The digit is one character for the sums 1 to 14: 1 to 9, then a to e. 15, all four members, has
// no character, and reading anything else gives 15.
TEST(EkzPropertyFlagLettersTest, MemberDigits)
{
    for (int i = 1; i <= 14; ++i)
        EXPECT_EQ(EkzGetFlagsFromChar(EkzGetCharFromFlags(i)), i);
    EXPECT_EQ(EkzGetCharFromFlags(9), '9');
    EXPECT_EQ(EkzGetCharFromFlags(10), 'a');
    EXPECT_EQ(EkzGetCharFromFlags(14), 'e');
    // Zero stands for no character at all. The letter then stands alone, as in "L" for an object
    // with all members locked.
    EXPECT_EQ(EkzGetCharFromFlags(15), 0);
    EXPECT_EQ(EkzGetFlagsFromChar('f'), 15);
    // There is no digit for zero members, so '0' counts as a foreign character and means all four,
    // like 'f'.
    EXPECT_EQ(EkzGetFlagsFromChar('0'), 15);
    // The terminator gives 15 too, which fits a text that ends right after its L or M.
    EXPECT_EQ(EkzGetFlagsFromChar(0), 15);
}

// Looks at the stored fields themselves, not at what a reader makes of them. The order is name,
// type name, data type name, flags and then the values; a change of that order would go unnoticed
// in a round trip where writer and reader changed alike.
TEST_F(EkzPropertyRecordsTest, RecordsCarryNameTypeNamesFlagsAndValues)
{
    EkzNode* lNode = Node("n");
    lNode->LclTranslation.Set(EkzDouble3(1, 2, 3));
    User(lNode, "Count", EkzIntDT, false);
    int lSeven = 7;
    lNode->RootProperty.Find("Count").Set(&lSeven, eEkzInt);
    // Made without the User helper, so it has neither the animatable nor the user flag and its
    // flags text is expected to be empty.
    EkzProperty lFlag = EkzProperty::Create(lNode, EkzBoolDT, "Flag");
    bool lTrue = true;
    lFlag.Set(&lTrue, eEkzBool);
    EkzProperty lFive = User(lNode, "Five", EkzDoubleDT);
    double lValue = 5;
    lFive.Set(&lValue, eEkzDouble);

    for (const Form& lForm : kForms)
    {
        Bytes lBytes = WriteBlock(*lNode, lForm);
        Opened lRead(lBytes, lForm.mVersion);
        ASSERT_TRUE(lRead.mOpened);
        // A property with a type of its own writes that type's name, and the data type name stays
        // empty. The three members follow as separate values.
        EXPECT_EQ(lRead.Record("Lcl Translation"),
                  (std::vector<std::string>{"Lcl Translation", "Lcl Translation", "", "A", "1", "2", "3"}));
        // Not animatable, so the flags are "U" alone. A user integer without limits holds just its
        // value, unlike the user double below.
        EXPECT_EQ(lRead.Record("Count"), (std::vector<std::string>{"Count", "int", "Integer", "U", "7"}));
        EXPECT_EQ(lRead.Record("Flag"), (std::vector<std::string>{"Flag", "bool", "", "", "1"}));
        // Without limits the value stands for both.
        EXPECT_EQ(lRead.Record("Five"),
                  (std::vector<std::string>{"Five", "Number", "", "AU", "5", "5", "5"}));
    }
    // Writing leaves the property as it was.
    EXPECT_FALSE(lFive.HasMinLimit());
    EXPECT_FALSE(lFive.HasMaxLimit());
}

// Each user property differs in some way beyond its type: limits, animated or hidden flag, enum
// texts, locked and muted members, or a 64-bit range. The copy starts as a plain node, so the
// properties, their types and their limits have to come from the records.
TEST_F(EkzPropertyRecordsTest, UserPropertiesReadBackWithTypeFlagsLimitsAndValue)
{
    EkzNode* lNode = Node("n");
    EkzProperty lDouble = User(lNode, "Weight", EkzDoubleDT);
    double lWeight = 2.5;
    lDouble.Set(&lWeight, eEkzDouble);
    lDouble.SetLimits(-1.0, 10.0);
    // Animated is stored only beside animatable, which User has set by default, so the flag
    // survives the round trip.
    lDouble.ModifyFlag(F::eAnimated, true);
    EkzProperty lInt = User(lNode, "Steps", EkzIntDT);
    int lSteps = -12;
    lInt.Set(&lSteps, eEkzInt);
    lInt.SetLimits(-20, 20);
    EkzProperty lBool = User(lNode, "On", EkzBoolDT, false);
    bool lOn = true;
    lBool.Set(&lOn, eEkzBool);
    lBool.ModifyFlag(F::eHidden, true);
    EkzProperty lString = User(lNode, "Label", EkzStringDT, false);
    // The bar also joins parent and child in hierarchical property names; inside a value it has to
    // come back as ordinary text.
    EkzString lText("left | right ~ done");
    lString.Set(&lText, eEkzString);
    EkzProperty lEnum = User(lNode, "Mode", EkzEnumDT, false);
    lEnum.AddEnumValue("Off");
    lEnum.AddEnumValue("On");
    lEnum.AddEnumValue("Auto");
    // An index into the three texts added above, so 2 is "Auto".
    int lMode = 2;
    lEnum.Set(&lMode, eEkzEnum);
    EkzProperty lVector = User(lNode, "Offset", EkzDouble3DT);
    EkzDouble3 lOffset(1, -2, 3.25);
    lVector.Set(&lOffset, eEkzDouble3);
    // Locked members 0 and 2 add up to 1 + 4 = 5, and the muted member 1 below gives 2. Both
    // digits have to be kept apart in one flags text.
    lVector.ModifyFlag(static_cast<F::EFlags>(F::eLockedMember0 | F::eLockedMember2), true);
    lVector.ModifyFlag(F::eMutedMember1, true);
    EkzProperty lBig = User(lNode, "Big", EkzLongLongDT);
    // Greater than a 32-bit integer can hold, as are the two limits in size, so a detour through
    // int would change them.
    long long lBigValue = 5000000000LL;
    lBig.Set(&lBigValue, eEkzLongLong);
    long long lBigMin = -6000000000LL, lBigMax = 7000000000LL;
    // Set through the property handle with the 64-bit type named, and read back in the same way
    // further down, so that the limits are compared as integers and not as doubles.
    lBig.GetPropertyHandle().SetMin(&lBigMin, eEkzLongLong);
    lBig.GetPropertyHandle().SetMax(&lBigMax, eEkzLongLong);

    for (const Form& lForm : kForms)
    {
        // The trace number is the version, plus one for ASCII: 7400, 7700 and 7701 tell the three
        // forms apart in a failure message.
        SCOPED_TRACE(lForm.mVersion + (lForm.mBinary ? 0 : 1));
        EkzNode* lCopy = RoundTrip(*lNode, lForm);
        EXPECT_TRUE(mReadStatus) << mReadStatus.GetErrorString();
        for (const EkzProperty& lOriginal : {lDouble, lInt, lBool, lString, lEnum, lVector, lBig})
        {
            SCOPED_TRACE(lOriginal.GetNameAsCStr());
            EkzProperty lRead = lCopy->RootProperty.Find(lOriginal.GetNameAsCStr());
            ASSERT_TRUE(lRead.IsValid());
            EXPECT_TRUE(lRead.GetPropertyDataType() == lOriginal.GetPropertyDataType());
            // Only flags that have a letter are compared, as the others are not stored. The read
            // property also carries eImported, which is checked separately.
            EXPECT_EQ(lRead.GetFlags() & kEkzPropertyLetterFlags,
                      lOriginal.GetFlags() & kEkzPropertyLetterFlags);
            EXPECT_TRUE(lRead.GetFlag(F::eImported));
            EXPECT_TRUE(lRead.CompareValue(lOriginal));
            EXPECT_EQ(lRead.HasMinLimit(), lOriginal.HasMinLimit());
            EXPECT_EQ(lRead.HasMaxLimit(), lOriginal.HasMaxLimit());
        }
        EkzProperty lReadDouble = lCopy->RootProperty.Find("Weight");
        EXPECT_EQ(lReadDouble.GetMinLimit(), -1.0);
        EXPECT_EQ(lReadDouble.GetMaxLimit(), 10.0);
        // The limits were given as integers, while GetMinLimit answers as a double.
        EXPECT_EQ(lCopy->RootProperty.Find("Steps").GetMinLimit(), -20.0);
        EkzProperty lReadEnum = lCopy->RootProperty.Find("Mode");
        // ASSERT, because the lines below use indexes up to 2 and make no sense with fewer texts.
        ASSERT_EQ(lReadEnum.GetEnumCount(), 3);
        EXPECT_STREQ(lReadEnum.GetEnumValue(0), "Off");
        EXPECT_STREQ(lReadEnum.GetEnumValue(2), "Auto");
        // The limits of a 64-bit integer come back whole.
        long long lMin = 0, lMax = 0;
        EkzProperty lReadBig = lCopy->RootProperty.Find("Big");
        lReadBig.GetPropertyHandle().GetMin(&lMin, eEkzLongLong);
        lReadBig.GetPropertyHandle().GetMax(&lMax, eEkzLongLong);
        EXPECT_EQ(lMin, lBigMin);
        EXPECT_EQ(lMax, lBigMax);
        // Removes the copy from mScene before the next form makes another node of the same name.
        lCopy->Destroy();
    }
}

// Covers value types the user-property test leaves out. Most numbers lie outside the range of the
// next smaller type or of the same size with other signedness, so a wrong conversion changes them.
TEST_F(EkzPropertyRecordsTest, ValuesOfEveryKindReadBack)
{
    EkzObject* lObject = EkzObject::Create(mManager, "values");
    const struct
    {
        const char* mName;
        // A reference to the global type object, not a copy; the table only has to live as long as
        // this test.
        const EkzDataType& mType;
    } kTypes[] = {{"c", EkzCharDT},  {"uc", EkzUCharDT},      {"s", EkzShortDT},       {"us", EkzUShortDT},
                  {"ui", EkzUIntDT}, {"ll", EkzLongLongDT},   {"ull", EkzULongLongDT}, {"h", EkzHalfFloatDT},
                  {"f", EkzFloatDT}, {"d2", EkzDouble2DT},    {"d4", EkzDouble4DT},    {"m", EkzDouble4x4DT},
                  {"t", EkzTimeDT},  {"dist", EkzDistanceDT}, {"date", EkzDateTimeDT}, {"blob", EkzBlobDT}};
    // Spelled signed because plain char may be unsigned on some platforms, and -100 would then be
    // lost.
    signed char lChar = -100;
    unsigned char lUChar = 200;
    short lShort = -30000;
    // Above 32767, so it would turn negative if it were read as a signed short. The unsigned int
    // below passes 2147483647 in the same way.
    unsigned short lUShort = 60000;
    unsigned int lUInt = 4000000000u;
    long long lLL = -9000000000000LL;
    // Above the greatest signed 64-bit value, about 9.22e18, so it comes back right only if all 64
    // bits are kept as unsigned.
    unsigned long long lULL = 18000000000000000000ull;
    // 1.5 can be held exactly in half precision, and 0.25 in a float, so the comparison needs no
    // tolerance.
    EkzHalfFloat lHalf(1.5f);
    float lFloat = 0.25f;
    EkzDouble2 lD2(1, 2);
    EkzDouble4 lD4(1, 2, 3, 4);
    EkzDouble4x4 lMatrix;
    for (int i = 0; i < 16; ++i)
        lMatrix[i / 4][i % 4] = i * 0.5;
    EkzTime lTime;
    lTime.SetSecondDouble(2.5);
    EkzDistance lDistance(3.5f, "centimeters");
    EkzDateTime lDate(24, 12, 2026, 23, 59, 58, 7);
    // Long enough to be split in ASCII, where a chunk holds 2688 bytes. The factor 7 is odd, so
    // the low byte runs through all 256 values, zero included, before it repeats.
    std::vector<unsigned char> lBytes(3000);
    for (size_t i = 0; i < lBytes.size(); ++i)
        lBytes[i] = static_cast<unsigned char>(i * 7);
    EkzBlob lBlob(lBytes.data(), static_cast<int>(lBytes.size()));
    // Runs parallel to kTypes: entry i must point to a variable of the type in entry i. The
    // pointers are untyped, so the compiler would not notice a swapped or forgotten entry.
    const void* kValues[] = {&lChar,  &lUChar, &lShort, &lUShort, &lUInt, &lLL,       &lULL,  &lHalf,
                             &lFloat, &lD2,    &lD4,    &lMatrix, &lTime, &lDistance, &lDate, &lBlob};
    for (size_t i = 0; i < sizeof(kTypes) / sizeof(kTypes[0]); ++i)
    {
        EkzProperty lProperty = EkzProperty::Create(lObject, kTypes[i].mType, kTypes[i].mName);
        // The type passed tells Set how to read the untyped pointer. Set must succeed here, or the
        // comparison below would only compare defaults.
        ASSERT_TRUE(lProperty.Set(kValues[i], kTypes[i].mType.GetType())) << kTypes[i].mName;
    }
    for (const Form& lForm : kForms)
    {
        SCOPED_TRACE(lForm.mVersion + (lForm.mBinary ? 0 : 1));
        EkzNode* lCopy = RoundTrip(*lObject, lForm);
        EXPECT_TRUE(mReadStatus) << mReadStatus.GetErrorString();
        // The copy is an EkzNode and the source a plain EkzObject, so these properties are not
        // members of the target's class and are made from their records.
        for (const auto& lType : kTypes)
        {
            EkzProperty lRead = lCopy->RootProperty.Find(lType.mName);
            ASSERT_TRUE(lRead.IsValid()) << lType.mName;
            EXPECT_TRUE(lRead.CompareValue(lObject->RootProperty.Find(lType.mName))) << lType.mName;
        }
        lCopy->Destroy();
    }
    // Created on the manager and not in mScene, so the test ends its life itself.
    lObject->Destroy();
}

// Reads the stored form by hand: after the flags a blob has its size as an integer and then a
// block of its own, with a "BinaryData" record inside when there are bytes. The block is there for
// an empty blob too, but has nothing in it.
TEST_F(EkzPropertyRecordsTest, BlobsUseTheBinaryDataForm)
{
    EkzObject* lObject = EkzObject::Create(mManager, "blobs");
    EkzProperty lEmpty = EkzProperty::Create(lObject, EkzBlobDT, "empty");
    EkzProperty lFull = EkzProperty::Create(lObject, EkzBlobDT, "full");
    std::vector<char> lData(3000, 'x');
    EkzBlob lBlob(lData.data(), 3000);
    lFull.Set(&lBlob, eEkzBlob);
    EkzBlob lNone;
    lEmpty.Set(&lNone, eEkzBlob);
    for (const Form& lForm : kForms)
    {
        Bytes lBytes = WriteBlock(*lObject, lForm);
        Opened lRead(lBytes, lForm.mVersion);
        ASSERT_TRUE(lRead.mOpened);
        ASSERT_TRUE(lRead.mIO.FieldReadBegin("Properties70") && lRead.mIO.FieldReadBlockBegin());
        // Made anew for each form. Only the "full" record adds to it, so it lists the chunks of
        // that one blob in order.
        std::vector<int> lChunks;
        for (int i = 0; i < 2; ++i)
        {
            ASSERT_TRUE(lRead.mIO.FieldReadBegin("P", i));
            // The name decides which checks apply, so the test does not depend on which of the two
            // records comes first.
            const std::string lName = lRead.mIO.FieldReadS();
            // Steps over the type name, the data type name and the flags to reach the size.
            for (int k = 0; k < 3; ++k)
                lRead.mIO.FieldReadS();
            const int lCount = lRead.mIO.FieldReadI();
            ASSERT_TRUE(lRead.mIO.FieldReadBlockBegin()) << lName;
            if (lName == "empty")
            {
                EXPECT_EQ(lCount, 0);
                EXPECT_EQ(lRead.mIO.FieldGetCount(), 0);
            }
            else
            {
                EXPECT_EQ(lCount, 3000);
                ASSERT_TRUE(lRead.mIO.FieldReadBegin("BinaryData"));
                while (lRead.mIO.FieldReadGetRemain() > 0)
                {
                    // FieldReadR reports the length of one raw chunk through its argument and
                    // moves on to the next; the bytes themselves are not compared here.
                    int lSize = 0;
                    lRead.mIO.FieldReadR(lSize);
                    lChunks.push_back(lSize);
                }
                lRead.mIO.FieldReadEnd();
            }
            lRead.mIO.FieldReadBlockEnd();
            lRead.mIO.FieldReadEnd();
        }
        // Binary keeps the 3000 bytes in one piece. ASCII cuts them after 2688, which leaves 3000
        // - 2688 = 312 for the second chunk.
        EXPECT_EQ(lChunks, lForm.mBinary ? std::vector<int>{3000} : (std::vector<int>{2688, 312}));
    }
    lObject->Destroy();
}

// A record that cannot be used must not stop the reading of those after it. Of the seven records,
// three leave a new property, "Extra", "Broken" and "Toggle", and that is the count checked at the
// end.
TEST_F(EkzPropertyRecordsTest, DamagedOrForeignRecordsCostOnlyThemselves)
{
    // Hand-made records: an unknown type, a child of a missing parent, a child of an existing
    // compound, a blob whose data is broken, and a user bool without limits.
    Bytes lBytes = WriteMemoryProject(
        [](EkzIO& pIO)
        {
            pIO.FieldWriteBegin("Obj");
            pIO.FieldWriteBlockBegin();
            pIO.FieldWriteBegin("Properties70");
            pIO.FieldWriteBlockBegin();
            // Opens a record and writes its four texts but leaves it open: the caller adds the
            // values and then ends the record.
            auto lHeader = [&](const char* pName, const char* pType, const char* pFlags)
            {
                pIO.FieldWriteBegin("P");
                pIO.FieldWriteS(pName);
                pIO.FieldWriteS(pType);
                pIO.FieldWriteS("");
                pIO.FieldWriteS(pFlags);
            };
            auto lDouble = [&](const char* pName, double pValue)
            {
                lHeader(pName, "double", "");
                pIO.FieldWriteD(pValue);
                pIO.FieldWriteEnd();
            };
            lHeader("Strange", "NoSuchType", "");
            pIO.FieldWriteI(1);
            pIO.FieldWriteEnd();
            lDouble("Missing|Child", 1);
            // The bar is followed by an empty child name. The record is expected to add no
            // property, and only the count at the end would show one.
            lDouble("Lcl Translation|", 1);
            lDouble("Lcl Translation|Extra", 4.5);
            lHeader("Broken", "blob", "");
            // Announces 10 bytes, while the data record below holds an integer in place of a raw
            // chunk, so it cannot be decoded.
            pIO.FieldWriteI(10);
            pIO.FieldWriteBlockBegin();
            pIO.FieldWriteBegin("BinaryData");
            pIO.FieldWriteI(5);
            pIO.FieldWriteEnd();
            pIO.FieldWriteBlockEnd();
            pIO.FieldWriteEnd();
            // Comes after the broken blob on purpose of the check: it is found only if the reader
            // has left the blob's nested block correctly.
            lHeader("Toggle", "bool", "U");
            pIO.FieldWriteI(1);
            pIO.FieldWriteEnd();
            pIO.FieldWriteBlockEnd();
            pIO.FieldWriteEnd();
            pIO.FieldWriteBlockEnd();
            pIO.FieldWriteEnd();
        });
    Opened lRead(lBytes, 7700);
    ASSERT_TRUE(lRead.mOpened);
    EkzNode* lNode = Node("target");
    // Taken before the read, since a new node already has the properties of its class.
    const int lBefore = lNode->GetFlatPropertyCount();
    EkzStatus lStatus;
    // The return value and the status say different things: reading the block as a whole succeeds,
    // while the broken blob is reported in lStatus.
    EXPECT_TRUE(EkzPropertyRecordReader(lRead.mIO, *mManager, lStatus).ReadProperties(*lNode));
    EXPECT_EQ(lStatus.GetCode(), EkzStatus::eFailure);
    EXPECT_STREQ(lStatus.GetErrorString(), "Error decoding binary data chunk. The file may be corrupted.");
    EXPECT_FALSE(lNode->RootProperty.Find("Strange").IsValid());
    EXPECT_FALSE(lNode->RootProperty.FindHierarchical("Missing|Child").IsValid());
    EkzProperty lExtra = lNode->RootProperty.FindHierarchical("Lcl Translation|Extra");
    ASSERT_TRUE(lExtra.IsValid());
    EXPECT_EQ(lExtra.EvaluateValue<double>(), 4.5);
    EXPECT_TRUE(lExtra.GetFlag(F::eImported));
    EkzProperty lBroken = lNode->RootProperty.Find("Broken");
    // The property is kept although its data was not: it exists with its type and an empty value.
    ASSERT_TRUE(lBroken.IsValid());
    EkzBlob lBlob;
    lBroken.Get(&lBlob, eEkzBlob);
    EXPECT_EQ(lBlob.Size(), 0);
    // Read after the broken one, and without limits since its record holds none.
    EkzProperty lToggle = lNode->RootProperty.Find("Toggle");
    ASSERT_TRUE(lToggle.IsValid());
    EXPECT_TRUE(lToggle.GetFlag(F::eUserDefined));
    EXPECT_FALSE(lToggle.HasMinLimit());
    EXPECT_FALSE(lToggle.HasMaxLimit());
    EXPECT_EQ(lNode->GetFlatPropertyCount(), lBefore + 3);
}

// EkzWritePropertyBlock returns the number of records it wrote, and the counts here follow step by
// step from the changes before them. The third argument leaves out values equal to the defaults. A
// clone leaves out what equals the object it refers to, even when that argument is false.
TEST_F(EkzPropertyRecordsTest, BlocksLeaveOutWhatTheReaderGetsElsewhere)
{
    EkzNode* lNode = Node("n");
    EkzNode* lClone = static_cast<EkzNode*>(lNode->Clone(EkzObject::eReferenceClone, mScene));
    ASSERT_NE(lClone, nullptr);
    ASSERT_EQ(lClone->GetReferenceTo(), lNode);
    EkzStatus lStatus;
    EkzIO lIO(EkzIO::BinaryLarge, lStatus);
    lIO.Ekz7Support(true);
    EkzIOFileHeaderInfo lInfo;
    lInfo.mFileVersion = 7700;
    // Writes to memory, starting from a buffer of its own. No "Obj" record is needed, because only
    // the returned counts are checked and the result is never read.
    ASSERT_TRUE(lIO.ProjectCreate(EkzMalloc(1), 0, nullptr, true, false, &lInfo));
    // All equal to the referenced object's: no block at all.
    EXPECT_EQ(EkzWritePropertyBlock(lIO, *lClone, false), 0);
    // Defaults are left out where a template holds them, unless members are locked.
    EXPECT_EQ(EkzWritePropertyBlock(lIO, *lNode, true), 0);
    // The value stays at its default; the lock alone brings the record back, for a count of 1.
    lNode->LclRotation.ModifyFlag(F::eLockedMember1, true);
    EXPECT_EQ(EkzWritePropertyBlock(lIO, *lNode, true), 1);
    lNode->LclScaling.Set(EkzDouble3(2, 2, 2));
    // The locked rotation and the changed scaling make 2.
    EXPECT_EQ(EkzWritePropertyBlock(lIO, *lNode, true), 2);
    // The clone sees the changed values through its reference; only its own differ.
    EXPECT_EQ(EkzWritePropertyBlock(lIO, *lClone, false), 0);
    lClone->LclTranslation.Set(EkzDouble3(0, 1, 0));
    // Only the translation differs from the referenced node. The node's own lock and scaling are
    // not repeated in the clone's block.
    EXPECT_EQ(EkzWritePropertyBlock(lIO, *lClone, false), 1);
    // Without leaving out defaults the untouched class members are written too, so the count
    // passes the 2 of before.
    EXPECT_GT(EkzWritePropertyBlock(lIO, *lNode, false), 2);
    // Not savable properties are never written.
    lNode->LclScaling.ModifyFlag(F::eNotSavable, true);
    // The scaling still differs from its default but drops out, which leaves the rotation: 2 - 1 =
    // 1.
    EXPECT_EQ(EkzWritePropertyBlock(lIO, *lNode, true), 1);
    // A property of the object's own is in no template: always written.
    User(lNode, "Fresh", EkzDoubleDT);
    // The rotation and "Fresh" make 2, although "Fresh" was never given a value.
    EXPECT_EQ(EkzWritePropertyBlock(lIO, *lNode, true), 2);
    void* lResult = nullptr;
    size_t lSize = 0;
    // Hands the finished buffer over to the caller, which releases it with EkzFree since it came
    // from the library's allocator.
    lIO.ProjectClose(&lResult, &lSize);
    EkzFree(lResult);
    EXPECT_TRUE(lStatus) << lStatus.GetErrorString();
}

// Goes through EkzReaderEkz7 instead of using the record reader directly. The target is a plain
// object without a property named "Extra", so the value can only have come from the block.
TEST_F(EkzPropertyRecordsTest, TheReaderObjectReadsBlocksForItsPlugIns)
{
    EkzNode* lNode = Node("n");
    EkzProperty lUser = User(lNode, "Extra", EkzDoubleDT);
    double lValue = 3;
    lUser.Set(&lValue, eEkzDouble);
    // kForms[1] is binary 7700, which must agree with the version given to Opened below.
    Bytes lBytes = WriteBlock(*lNode, kForms[1]);
    Opened lRead(lBytes, 7700);
    ASSERT_TRUE(lRead.mOpened);
    EkzImporter* lImporter = EkzImporter::Create(mManager, "importer");
    EkzStatus lStatus;
    {
        // The inner scope ends the reader's life before the importer it was built with is
        // destroyed.
        EkzReaderEkz7 lReader(*mManager, *lImporter, 0, lStatus);
        EkzObject* lParams = EkzObject::Create(mManager, "params");
        EXPECT_TRUE(lReader.ReadPropertiesAndFlags(lRead.mIO, *lParams));
        EXPECT_EQ(lParams->RootProperty.Find("Extra").EvaluateValue<double>(), 3.0);
        lParams->Destroy();
    }
    lImporter->Destroy();
}

TEST_F(EkzPropertyRecordsTest, TheBlockWriterWritesWhatTheSingleBlockDoesForEveryObjectOfAClass)
{
    // Objects of one class with own entries below, among and above the class's ids: the block
    // writer learns the class's ids from the first and merges each object's own into them.
    std::vector<EkzNode*> lNodes;
    for (int i = 0; i < 4; ++i)
        lNodes.push_back(Node(("n" + std::to_string(i)).c_str()));
    // n0 stays untouched, n1 differs only in class members, and n2 and n3 have properties of their
    // own as well. The writer therefore meets its class first on an object without extras.
    lNodes[1]->LclTranslation.Set(EkzDouble3(1, 2, 3));
    lNodes[1]->Visibility.ModifyFlag(F::eLockedAll, true);
    lNodes[2]->LclRotation.ModifyFlag(F::eMutedMember2, true);
    const double lExtra = 2.5;
    User(lNodes[2], "Extra", EkzDoubleDT).Set(&lExtra, eEkzDouble);
    User(lNodes[3], "First", EkzIntDT);
    lNodes[3]->LclScaling.Set(EkzDouble3(2, 2, 2));
    // A connection on a changed member, so the two ways of writing are also compared for a
    // property with a source.
    lNodes[3]->LclScaling.ConnectSrcObject(lNodes[0]);
    User(lNodes[3], "Last", EkzStringDT);
    for (const Form& lForm : kForms)
    {
        for (bool lOmit : {true, false})
        {
            SCOPED_TRACE(std::to_string(lForm.mVersion) + (lForm.mBinary ? " binary" : " ascii") +
                         (lOmit ? " omitting defaults" : ""));
            // One list of property ids for each object and each way of writing. They are compared
            // next to the bytes, so the reported ids have to agree as well.
            std::vector<std::vector<int>> lSingle(lNodes.size()), lShared(lNodes.size());
            auto lWrite = [&](bool pShared)
            {
                // The same lists are used again by each call of lWrite, so they are emptied first.
                // The conditional yields a reference, and the clearing reaches the outer vectors.
                for (std::vector<int>& lIds : pShared ? lShared : lSingle)
                    lIds.clear();
                return WriteMemoryProject(
                    [&](EkzIO& pIO)
                    {
                        // Lives for one whole file, so what it learns from n0 is used for n1 to
                        // n3, and the next file starts anew. It exists in the plain write too but
                        // is not used there.
                        EkzPropertyBlockWriter lWriter(pIO);
                        for (size_t n = 0; n < lNodes.size(); ++n)
                        {
                            pIO.FieldWriteBegin("Obj");
                            pIO.FieldWriteBlockBegin();
                            if (pShared)
                                lWriter.Write(*lNodes[n], lOmit, &lShared[n]);
                            else
                                EkzWritePropertyBlock(pIO, *lNodes[n], lOmit, &lSingle[n]);
                            pIO.FieldWriteBlockEnd();
                            pIO.FieldWriteEnd();
                        }
                    },
                    lForm.mVersion, lForm.mBinary);
            };
            // The header holds the creation time to the second: the shared write is taken
            // between two plain ones that fall in the same second.
            Bytes lBefore, lBlock, lAfter;
            // The first pass always runs. Another follows only while the two plain writes differ,
            // up to three in all; equal ones show that the time in the header did not change in
            // between.
            for (int lTry = 0; lTry < 3 && (lTry == 0 || lBefore != lAfter); ++lTry)
            {
                lBefore = lWrite(false);
                lBlock = lWrite(true);
                lAfter = lWrite(false);
            }
            // Compares the whole files, so order, flags and layout have to agree, not just the
            // values.
            EXPECT_EQ(lBlock, lBefore);
            EXPECT_EQ(lShared, lSingle);
            // Two empty lists would be equal as well; n3 has changes and extra properties, so its
            // list must hold something.
            EXPECT_FALSE(lSingle[3].empty());
        }
    }
}

// The table of type names gives what the manager's lookup gives, whatever the names kept in
// it before: every registered name, alone and paired with another, in any case, unknown and
// too long to keep, asked for over and over so that slots are shared and replaced.
TEST_F(EkzPropertyRecordsTest, TheTypeTableResolvesAsTheManagerLookupDoes)
{
    // The empty name must stay first, as the loop below picks index 0 as the empty data type name.
    std::vector<std::string> lNames = {"", "NoSuchType", std::string(60, 'x'), "double", "DOUBLE", "bool",
                                       "Lcl Translation"};
    for (int i = 0; i < mManager->GetDataTypeCount(); ++i)
    {
        std::string lName = mManager->GetDataType(i).GetName();
        lNames.push_back(lName);
        // std::toupper is undefined for negative values other than EOF, hence the detour through
        // unsigned char.
        for (char& c : lName)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        lNames.push_back(lName);
    }
    // Guards against a run with hardly any registered types, in which names would seldom compete
    // for a slot.
    ASSERT_GT(lNames.size(), 40u);
    // The expected rule: a non-empty data type name is asked for first, and the type name counts
    // only when that gives no valid type. So "double" with "NoSuchType" still resolves through
    // "double".
    const auto lExpected = [this](const std::string& pType, const std::string& pDataType) {
        EkzDataType lDataType;
        if (!pDataType.empty())
            lDataType = mManager->GetDataTypeFromName(pDataType.c_str());
        if (!lDataType.Valid())
            lDataType = mManager->GetDataTypeFromName(pType.c_str());
        return lDataType;
    };
    // Kept over all rounds, so later lookups meet whatever earlier ones left in it.
    EkzRecordTypeTable lTable;
    int lFound = 0;
    for (int lRound = 0; lRound < 3; ++lRound)
    {
        // For t = 3 in round 1 the data type names are those at 0, at 22 and at 4: none, a distant
        // one, and "DOUBLE" beside "double". The last index moves with the round, so the pairs
        // change between rounds.
        for (size_t t = 0; t < lNames.size(); ++t)
        {
            // Each type name with a few data-type names, the empty one included.
            for (const size_t d : {size_t{0}, (t * 7 + 1) % lNames.size(), (t + lRound) % lNames.size()})
            {
                const EkzDataType lWanted = lExpected(lNames[t], lNames[d]);
                const EkzDataType lGot = lTable.Find(*mManager, lNames[t].c_str(), lNames[d].c_str());
                // Validity is compared on its own as well, so that a failure shows whether a type
                // was found at all.
                EXPECT_EQ(lGot.Valid(), lWanted.Valid()) << "'" << lNames[t] << "' '" << lNames[d] << "'";
                EXPECT_TRUE(lGot == lWanted) << "'" << lNames[t] << "' '" << lNames[d] << "'";
                lFound += lGot.Valid();
            }
        }
    }
    // Without this the test would pass if both lookups failed for all names.
    EXPECT_GT(lFound, 0);
}

// Blocks read one after the other through one type table read as each alone does: records at
// the same place whose heads differ in a name of the same length, in flags, in type or in byte
// order are not taken for the record read there before.
TEST_F(EkzPropertyRecordsTest, RecordsReadThroughTheTableReadAsAlone)
{
    struct Shape
    {
        const char* mName;
        EkzDataType mType;
        bool mAnimatable;
    };
    // The second object repeats the heads of the first, so a kept head may be used. The third
    // changes one letter and a flag, the fourth swaps the types, and the fifth changes a flag, a
    // name and a type. The names all have five letters, so length alone tells none apart.
    const std::vector<std::vector<Shape>> kObjects = {
        {{"Count", EkzIntDT, false}, {"Speed", EkzDoubleDT, true}},
        {{"Count", EkzIntDT, false}, {"Speed", EkzDoubleDT, true}},
        {{"Court", EkzIntDT, false}, {"Speed", EkzDoubleDT, false}},
        {{"Count", EkzDoubleDT, false}, {"Speed", EkzIntDT, true}},
        {{"Count", EkzIntDT, true}, {"Other", EkzBoolDT, true}},
    };
    // Puts name, type, flags and value of all properties into texts, in the object's order. Two
    // objects compare equal only if all four agree and nothing was added or left out.
    const auto lNames = [](EkzObject& pObject)
    {
        std::vector<std::string> lProperties;
        for (EkzProperty lProperty = pObject.RootProperty.GetFirstDescendent(); lProperty.IsValid();
             lProperty = pObject.RootProperty.GetNextDescendent(lProperty))
        {
            EkzString lText;
            lProperty.Get(&lText, eEkzString);
            lProperties.push_back(
                std::string(lProperty.GetName().Buffer()) + "/" + lProperty.GetPropertyDataType().GetName() +
                "/" + std::to_string(static_cast<int>(lProperty.GetFlags())) + "/" + lText.Buffer());
        }
        return lProperties;
    };
    for (const Form& lForm : kForms)
    {
        SCOPED_TRACE(testing::Message() << "version " << lForm.mVersion << " binary " << lForm.mBinary);
        EkzRecordTypeTable lTable;
        for (size_t o = 0; o < kObjects.size(); ++o)
        {
            EkzNode* lSource = Node(("source" + std::to_string(o)).c_str());
            // Starts at another value for each object: 0.5 for the first and 1.5 for the second,
            // which has the same heads. A value kept from the object before would therefore show.
            double lValue = static_cast<double>(o) + 0.5;
            for (const Shape& lShape : kObjects[o])
            {
                EkzProperty lProperty = User(lSource, lShape.mName, lShape.mType, lShape.mAnimatable);
                // Given as a double for all shapes, the integer and bool ones included, and
                // converted by Set.
                lProperty.Set(&lValue, eEkzDouble);
                lValue += 1.0;
            }
            Bytes lBytes = WriteBlock(*lSource, lForm, true);
            EkzNode* lNodes[2] = {};
            // Pass 0 reads without a table and gives the expected result; pass 1 reads the same
            // bytes through the shared table. Each pass opens the bytes anew and fills a new node.
            for (int lShared = 0; lShared < 2; ++lShared)
            {
                Opened lRead(lBytes, lForm.mVersion);
                ASSERT_TRUE(lRead.mOpened);
                lNodes[lShared] = EkzNode::Create(mScene, "copy");
                EkzPropertyRecordReader lReader(lRead.mIO, *mManager, mReadStatus);
                if (lShared)
                    lReader.SetTypeTable(&lTable);
                lReader.ReadProperties(*lNodes[lShared]);
            }
            EXPECT_EQ(lNames(*lNodes[1]), lNames(*lNodes[0])) << "object " << o;
            // Both nodes would also be equal if neither had read anything, so the first property
            // has to be there.
            EXPECT_TRUE(lNodes[1]->RootProperty.Find(kObjects[o][0].mName).IsValid()) << "object " << o;
        }
    }
}

// A record's flags leave a property as setting each of them would: bits equal to what the
// property inherits stay inherited, others are overridden, and an override the object held
// that the record makes equal to the inherited bits is given up.
TEST_F(EkzPropertyRecordsTest, RecordFlagsOverrideOnlyWhatDiffersFromTheInheritedFlags)
{
    // The flags that have both their value and their inheritance checked after the read.
    const F::EFlags kRecordFlags[] = {F::eAnimatable, F::eUserDefined, F::eAnimated, F::eHidden};
    EkzNode* lSource = Node("source");
    // Setting a flag on one member and clearing one on another makes both differ from what their
    // class gives. The other members keep the inherited flags.
    lSource->LclRotation.ModifyFlag(F::eHidden, true);
    lSource->LclScaling.ModifyFlag(F::eAnimatable, false);
    struct Case
    {
        const char* mName;
        // Flags the read one holds as its own before the read.
        F::EFlags mHeld;
        // Flags overridden after the read.
        int mOverridden;
    };
    // The last two cases start with an override of eAnimatable that equals the inherited flag and
    // has to be gone after the read. "Lcl Scaling" shows that a cleared flag counts as an override
    // just as a set one does.
    const Case kCases[] = {
        {"Lcl Translation", F::eNone, 0},
        {"Lcl Rotation", F::eNone, F::eHidden},
        {"Lcl Scaling", F::eNone, F::eAnimatable},
        {"Visibility", F::eAnimatable, 0},
        {"Lcl Rotation", F::eAnimatable, F::eHidden},
    };
    for (const Form& lForm : kForms)
    {
        SCOPED_TRACE(testing::Message() << "version " << lForm.mVersion << " binary " << lForm.mBinary);
        // Defaults are not left out, because the unchanged members need records too; without a
        // record their flags would not be touched.
        Bytes lBytes = WriteBlock(*lSource, lForm);
        for (const Case& lCase : kCases)
        {
            SCOPED_TRACE(lCase.mName);
            EkzNode* lNode = EkzNode::Create(mScene, "copy");
            // Taken before the read and used after it, so the checks look at the member that was
            // there already and not at a new property.
            EkzProperty lRead = lNode->RootProperty.Find(lCase.mName);
            ASSERT_TRUE(lRead.IsValid());
            if (lCase.mHeld != F::eNone)
            {
                lRead.SetFlagInheritType(lCase.mHeld, F::eOverride);
                // Makes sure the override is really in place; otherwise its absence after the read
                // would prove nothing.
                ASSERT_EQ(lRead.GetFlagInheritType(lCase.mHeld), F::eOverride);
            }
            Opened lOpened(lBytes, lForm.mVersion);
            ASSERT_TRUE(lOpened.mOpened);
            EkzPropertyRecordReader(lOpened.mIO, *mManager, mReadStatus).ReadProperties(*lNode);
            const EkzProperty lWritten = lSource->RootProperty.Find(lCase.mName);
            for (F::EFlags lFlag : kRecordFlags)
            {
                EXPECT_EQ(lRead.GetFlag(lFlag), lWritten.GetFlag(lFlag)) << lFlag;
                // Inheritance is checked apart from the value: a flag can read correctly and still
                // be an override that needlessly cuts the property off from its class.
                EXPECT_EQ(lRead.GetFlagInheritType(lFlag),
                          (lCase.mOverridden & lFlag) ? F::eOverride : F::eInherit)
                    << lFlag;
            }
            lNode->Destroy();
        }
    }
}

// Blocks of class members read through one table onto objects of several classes in turn read
// as each alone does: a record whose head was met before names, on each object, the member of
// that object's class, with that member's type, also where the class before had a member of
// the same name of its own, or none. With or without a user property among them, no block
// leaves the object's name index open.
TEST_F(EkzPropertyRecordsTest, MembersReadThroughTheTableAreThoseOfEachObjectsClass)
{
    // Like the listing of the test above but with the property's id, which shows whether a value
    // landed in the class member or in a property made from the record.
    const auto lTexts = [](EkzObject& pObject)
    {
        std::vector<std::string> lProperties;
        for (EkzProperty lProperty = pObject.RootProperty.GetFirstDescendent(); lProperty.IsValid();
             lProperty = pObject.RootProperty.GetNextDescendent(lProperty))
        {
            EkzString lText;
            lProperty.Get(&lText, eEkzString);
            // Properties a record made number after those made before, on any object.
            const std::string lId =
                lProperty.GetFlag(F::eImported) ? "made" : std::to_string(lProperty.GetPropertyHandle().GetId());
            lProperties.push_back(std::string(lProperty.GetName().Buffer()) + "/" + lId + "/" +
                                  lProperty.GetPropertyDataType().GetName() + "/" +
                                  std::to_string(static_cast<int>(lProperty.GetFlags())) + "/" + lText.Buffer());
        }
        return lProperties;
    };
    // The return type is spelled out because the branches return pointers to three different
    // classes, from which none could be deduced.
    const auto lMake = [this](int pKind) -> EkzObject*
    {
        switch (pKind)
        {
        case 0:
            return EkzNull::Create(mScene, "null");
        case 1:
            return EkzMarker::Create(mScene, "marker");
        default:
            return EkzDisplayLayer::Create(mScene, "layer");
        }
    };
    EkzNull* lSource = EkzNull::Create(mScene, "source");
    lSource->Size.Set(12.5);
    lSource->Color.Set(EkzDouble3(0.25, 0.5, 0.75));
    EkzNull* lWithUser = EkzNull::Create(mScene, "with user");
    lWithUser->Size.Set(12.5);
    lWithUser->Color.Set(EkzDouble3(0.25, 0.5, 0.75));
    const double lWeight = 3.0;
    User(lWithUser, "Weight", EkzDoubleDT).Set(&lWeight, eEkzDouble);
    // Contains the same class twice in a row as well as changes between classes, so a kept head is
    // met both where it still fits and where it must be resolved anew.
    const int kKinds[] = {0, 0, 1, 1, 0, 2, 2, 0, 1, 2, 0};
    for (const Form& lForm : kForms)
    for (EkzNull* lWritten : {lSource, lWithUser})
    {
        SCOPED_TRACE(testing::Message() << "version " << lForm.mVersion << " binary " << lForm.mBinary << " "
                                        << lWritten->GetName());
        // Defaults are left out, so the block is about the changed size and color, and the user
        // property where there is one.
        Bytes lBytes = WriteBlock(*lWritten, lForm, true);
        EkzRecordTypeTable lTable;
        for (size_t k = 0; k < std::size(kKinds); ++k)
        {
            // Both objects have the same class, and neither has been read into before; reading
            // into one object twice would hide what the first read did.
            EkzObject* lObjects[2] = {lMake(kKinds[k]), lMake(kKinds[k])};
            for (int lShared = 0; lShared < 2; ++lShared)
            {
                Opened lRead(lBytes, lForm.mVersion);
                ASSERT_TRUE(lRead.mOpened);
                EkzPropertyRecordReader lReader(lRead.mIO, *mManager, mReadStatus);
                if (lShared)
                    lReader.SetTypeTable(&lTable);
                lReader.ReadProperties(*lObjects[lShared]);
                // Checked after the plain read and after the shared one, since both must close the
                // index they may have opened.
                EXPECT_FALSE(lObjects[lShared]->RootProperty.GetPropertyHandle().GetPage()->IsNameIndexActive())
                    << "object " << k;
            }
            EXPECT_EQ(lTexts(*lObjects[1]), lTexts(*lObjects[0])) << "object " << k;
            // The user property must appear exactly when the block holds it; the table has its own
            // life per block, so it cannot come from the other source.
            EXPECT_EQ(lObjects[1]->RootProperty.Find("Weight").IsValid(), lWritten == lWithUser) << "object " << k;
            EkzDouble3 lColor;
            // Has to succeed for all three classes, whether the record set a member or made the
            // property. These checks against fixed values catch an error that both reads share.
            ASSERT_TRUE(lObjects[1]->RootProperty.Find("Color").Get(&lColor, eEkzDouble3)) << "object " << k;
            EXPECT_EQ(lColor, EkzDouble3(0.25, 0.5, 0.75)) << "object " << k;
            double lSize = 0.0;
            ASSERT_TRUE(lObjects[1]->RootProperty.Find("Size").Get(&lSize, eEkzDouble)) << "object " << k;
            EXPECT_EQ(lSize, 12.5) << "object " << k;
            lObjects[0]->Destroy();
            lObjects[1]->Destroy();
        }
    }
}

// Hand-made records read through one table onto object after object read as each alone does:
// a compound, an event and an action (no values), a type no manager knows, a record with too few
// values, and a name given twice; records of a block that opens no name index, too.
TEST_F(EkzPropertyRecordsTest, OddRecordsReadThroughTheTableReadAsAlone)
{
    // Writes the block with or without the odd records between the same first and last one.
    // "Visibility" is therefore the second record of a plain block and the ninth of an odd one.
    const auto lWrite = [](EkzIO& pIO, bool pOdd)
    {
        const auto lHead = [&pIO](const char* pName, const char* pType, const char* pDataType, const char* pFlags)
        {
            pIO.FieldWriteBegin("P");
            pIO.FieldWriteS(pName);
            pIO.FieldWriteS(pType);
            pIO.FieldWriteS(pDataType);
            pIO.FieldWriteS(pFlags);
        };
        pIO.FieldWriteBegin("Obj");
        pIO.FieldWriteBlockBegin();
        pIO.FieldWriteBegin("Properties70");
        pIO.FieldWriteBlockBegin();
        lHead("Lcl Translation", "Lcl Translation", "", "A");
        // The temporary vector lives until the end of the statement, so its data is valid for the
        // call.
        pIO.FieldWriteValuesD(3, std::vector<double>{1.5, -2.0, 3.25}.data());
        pIO.FieldWriteEnd();
        if (pOdd)
        {
            lHead("Group", "Compound", "", "");
            pIO.FieldWriteEnd();
            // A value is stored although the type has none; the reader has to step over it and
            // find the next record.
            lHead("Pulse", "event", "", "AU");
            pIO.FieldWriteD(7.0);
            pIO.FieldWriteEnd();
            lHead("Switch", "Action", "", "AU");
            pIO.FieldWriteI(1);
            pIO.FieldWriteEnd();
            lHead("Strange", "NoSuchType", "", "U");
            pIO.FieldWriteD(4.0);
            pIO.FieldWriteEnd();
            // One value where the type has three. The rotation is expected to be the same in both
            // reads; no particular result is demanded.
            lHead("Lcl Rotation", "Lcl Rotation", "", "A");
            pIO.FieldWriteD(9.0);
            pIO.FieldWriteEnd();
            lHead("Weight", "Number", "", "AU");
            pIO.FieldWriteD(2.5);
            pIO.FieldWriteEnd();
            // The second record of the name changes the value from 2.5 to 5.5 and adds the hidden
            // flag. The checks below expect the later record to win in both.
            lHead("Weight", "Number", "", "AUH");
            pIO.FieldWriteD(5.5);
            pIO.FieldWriteEnd();
        }
        lHead("Visibility", "Visibility", "", "AH");
        pIO.FieldWriteD(0.0);
        pIO.FieldWriteEnd();
        pIO.FieldWriteBlockEnd();
        pIO.FieldWriteEnd();
        pIO.FieldWriteBlockEnd();
        pIO.FieldWriteEnd();
    };
    // Uses the hierarchical name, so a property at the top level and one of the same name below a
    // parent give different texts.
    const auto lTexts = [](EkzObject& pObject)
    {
        std::vector<std::string> lProperties;
        for (EkzProperty lProperty = pObject.RootProperty.GetFirstDescendent(); lProperty.IsValid();
             lProperty = pObject.RootProperty.GetNextDescendent(lProperty))
        {
            EkzString lText;
            lProperty.Get(&lText, eEkzString);
            lProperties.push_back(std::string(lProperty.GetHierarchicalName().Buffer()) + "/" +
                                  lProperty.GetPropertyDataType().GetName() + "/" +
                                  std::to_string(static_cast<int>(lProperty.GetFlags())) + "/" + lText.Buffer());
        }
        return lProperties;
    };
    // Odd blocks and plain ones in turn: a head met before may come back at another place.
    const bool kOdd[] = {true, true, false, true, false, false, true};
    for (const Form& lForm : kForms)
    {
        SCOPED_TRACE(testing::Message() << "version " << lForm.mVersion << " binary " << lForm.mBinary);
        // Index 0 is the plain block and index 1 the odd one, as the choice by kOdd expects.
        Bytes lBlocks[2] = {WriteMemoryProject([&](EkzIO& pIO) { lWrite(pIO, false); }, lForm.mVersion,
                                               lForm.mBinary),
                            WriteMemoryProject([&](EkzIO& pIO) { lWrite(pIO, true); }, lForm.mVersion,
                                               lForm.mBinary)};
        EkzRecordTypeTable lTable;
        for (size_t k = 0; k < std::size(kOdd); ++k)
        {
            EkzObject* lObjects[2] = {};
            for (int lShared = 0; lShared < 2; ++lShared)
            {
                Opened lRead(lBlocks[kOdd[k] ? 1 : 0], lForm.mVersion);
                ASSERT_TRUE(lRead.mOpened);
                // The class changes with k while kOdd follows another rhythm, so a kept head meets
                // both classes. The casts give the two branches of the conditional one common
                // type.
                lObjects[lShared] = k % 2 ? static_cast<EkzObject*>(EkzNull::Create(mScene, "null"))
                                          : static_cast<EkzObject*>(EkzNode::Create(mScene, "node"));
                EkzPropertyRecordReader lReader(lRead.mIO, *mManager, mReadStatus);
                if (lShared)
                    lReader.SetTypeTable(&lTable);
                lReader.ReadProperties(*lObjects[lShared]);
            }
            EXPECT_EQ(lTexts(*lObjects[1]), lTexts(*lObjects[0])) << "object " << k;
            // Only odd blocks hold these records. The comparison above shows the reads agree;
            // these lines show that they agree on the right result.
            if (kOdd[k])
            {
                double lWeight = 0.0;
                ASSERT_TRUE(lObjects[1]->RootProperty.Find("Weight").Get(&lWeight, eEkzDouble)) << "object " << k;
                EXPECT_EQ(lWeight, 5.5) << "object " << k;
                EXPECT_TRUE(lObjects[1]->RootProperty.Find("Weight").GetFlag(F::eHidden)) << "object " << k;
                EXPECT_FALSE(lObjects[1]->RootProperty.Find("Strange").IsValid()) << "object " << k;
            }
            lObjects[0]->Destroy();
            lObjects[1]->Destroy();
        }
    }
}

// Records whose stored bytes start as a head met before, at the same place of the block, without
// being that head (a longer or shorter text, a value of another type, more or fewer values, a
// limit after a user integer), read through one table object after object as each alone does.
TEST_F(EkzPropertyRecordsTest, RecordsStartingLikeAKeptHeadReadAsAlone)
{
    // A plain function pointer, to which only lambdas without captures convert. It starts one "P"
    // record, which lWrite ends.
    typedef void (*Record)(EkzIO&);
    const auto lHead = [](EkzIO& pIO, const char* pName, const char* pType, const char* pFlags)
    {
        pIO.FieldWriteBegin("P");
        pIO.FieldWriteS(pName);
        pIO.FieldWriteS(pType);
        pIO.FieldWriteS("");
        pIO.FieldWriteS(pFlags);
    };
    // A static variable can be used in a lambda without capturing it, so the records below can
    // call sHead and still convert to Record.
    static decltype(lHead) sHead = lHead;
    // Variants of one record at the first place of the block. The first is the regular one; the
    // rest each differ in the head, in the number of values or in the type of a value.
    const Record kFirst[] = {
        [](EkzIO& p)
        {
            sHead(p, "Lcl Translation", "Lcl Translation", "A");
            p.FieldWriteD(1);
            p.FieldWriteD(2);
            p.FieldWriteD(3);
        },
        [](EkzIO& p)
        {
            sHead(p, "Lcl Translation", "Lcl Translation", "A");
            // Writes 4, 5, 6 and 7, one value more than the type has.
            for (int i = 4; i < 8; ++i)
                p.FieldWriteD(i);
        },
        [](EkzIO& p)
        {
            sHead(p, "Lcl Translation", "Lcl Translation", "AU");
            p.FieldWriteD(7);
            p.FieldWriteD(8);
            p.FieldWriteD(9);
        },
        [](EkzIO& p)
        {
            sHead(p, "Lcl Translation", "Lcl Translation", "");
            p.FieldWriteD(1);
            p.FieldWriteD(1);
            p.FieldWriteD(1);
        },
        [](EkzIO& p)
        {
            sHead(p, "Lcl Translation", "Lcl Translation", "A");
            // The first value is a float, which takes fewer bytes than the double expected there,
            // so the values after it are shifted in binary.
            p.FieldWriteF(1.5f);
            p.FieldWriteD(2);
            p.FieldWriteD(3);
        },
        [](EkzIO& p)
        {
            sHead(p, "Lcl Translation", "Lcl Translation", "A");
            p.FieldWriteI(7);
            p.FieldWriteD(2);
            p.FieldWriteD(3);
        },
        [](EkzIO& p)
        {
            sHead(p, "Lcl Translation", "Lcl Translation", "A");
            p.FieldWriteD(1);
            p.FieldWriteD(2);
        },
        [](EkzIO& p)
        {
            // The type name is one letter longer, so the shorter one is a prefix of it.
            sHead(p, "Lcl Translation", "Lcl TranslationX", "A");
            p.FieldWriteD(5);
            p.FieldWriteD(5);
            p.FieldWriteD(5);
        },
        [](EkzIO& p)
        {
            // The name is one letter shorter, and so belongs to no member of the node.
            sHead(p, "Lcl Translatio", "Lcl Translation", "A");
            p.FieldWriteD(6);
            p.FieldWriteD(6);
            p.FieldWriteD(6);
        },
        [](EkzIO& p)
        {
            // Written without sHead, because that always writes the flags as a text and here an
            // integer stands in their place.
            p.FieldWriteBegin("P");
            p.FieldWriteS("Lcl Translation");
            p.FieldWriteS("Lcl Translation");
            p.FieldWriteS("");
            p.FieldWriteI(0);
            p.FieldWriteD(4);
            p.FieldWriteD(4);
            p.FieldWriteD(4);
        },
        [](EkzIO& p)
        {
            sHead(p, "Lcl Translation", "Lcl Translation", "A");
            // A text in the place of the first number. It consists of the letter that marks a
            // double as a field type, so reading by that letter alone would mislead.
            p.FieldWriteS("D");
            p.FieldWriteD(2);
            p.FieldWriteD(3);
        },
    };
    // The second place of the block, with one integer member in changing shapes: surplus, absent
    // or mistyped values, user flags with and without limits, and another name for the type.
    const Record kSecond[] = {
        [](EkzIO& p)
        {
            sHead(p, "DefaultAttributeIndex", "int", "");
            p.FieldWriteI(5);
        },
        [](EkzIO& p)
        {
            sHead(p, "DefaultAttributeIndex", "int", "");
            p.FieldWriteI(6);
            p.FieldWriteS("more");
        },
        [](EkzIO& p)
        {
            sHead(p, "DefaultAttributeIndex", "int", "");
            // 2 to the power of 40 does not fit into 32 bits, so the value is stored wider than
            // the type in the head suggests.
            p.FieldWriteLL(1LL << 40);
        },
        [](EkzIO& p)
        {
            sHead(p, "DefaultAttributeIndex", "int", "U");
            // For a user integer the value is followed by its minimum and maximum: 8 in the range
            // 1 to 9. The next record has the same head but no limits, so they must not be taken
            // over from here.
            p.FieldWriteI(8);
            p.FieldWriteI(1);
            p.FieldWriteI(9);
        },
        [](EkzIO& p)
        {
            sHead(p, "DefaultAttributeIndex", "int", "U");
            p.FieldWriteI(3);
        },
        [](EkzIO& p)
        {
            sHead(p, "DefaultAttributeIndex", "int", "");
            p.FieldWriteD(2.5);
        },
        [](EkzIO& p) { sHead(p, "DefaultAttributeIndex", "int", ""); },
        [](EkzIO& p)
        {
            sHead(p, "DefaultAttributeIndex", "int", "");
            p.FieldWriteS("x");
        },
        [](EkzIO& p)
        {
            sHead(p, "DefaultAttributeIndex", "Integer", "");
            p.FieldWriteI(4);
        },
    };
    const size_t kFirstCount = std::size(kFirst);
    const size_t kSecondCount = std::size(kSecond);
    // Ends the records that kFirst and kSecond leave open. Both are always written, so a first
    // record that is misread would also upset the second.
    const auto lWrite = [&](EkzIO& pIO, size_t pFirst, size_t pSecond)
    {
        pIO.FieldWriteBegin("Obj");
        pIO.FieldWriteBlockBegin();
        pIO.FieldWriteBegin("Properties70");
        pIO.FieldWriteBlockBegin();
        kFirst[pFirst](pIO);
        pIO.FieldWriteEnd();
        kSecond[pSecond](pIO);
        pIO.FieldWriteEnd();
        pIO.FieldWriteBlockEnd();
        pIO.FieldWriteEnd();
        pIO.FieldWriteBlockEnd();
        pIO.FieldWriteEnd();
    };
    // Adds the limits to the listing, since records here may differ in nothing but those.
    const auto lTexts = [](EkzObject& pObject)
    {
        std::vector<std::string> lProperties;
        for (EkzProperty lProperty = pObject.RootProperty.GetFirstDescendent(); lProperty.IsValid();
             lProperty = pObject.RootProperty.GetNextDescendent(lProperty))
        {
            EkzString lText;
            lProperty.Get(&lText, eEkzString);
            // Stay zero when there is no limit; the getters are asked only if one exists, and the
            // presence itself is part of the text.
            double lMin = 0, lMax = 0;
            const bool lHasMin = lProperty.HasMinLimit(), lHasMax = lProperty.HasMaxLimit();
            if (lHasMin)
                lMin = lProperty.GetMinLimit();
            if (lHasMax)
                lMax = lProperty.GetMaxLimit();
            lProperties.push_back(std::string(lProperty.GetHierarchicalName().Buffer()) + "/" +
                                  lProperty.GetPropertyDataType().GetName() + "/" +
                                  std::to_string(static_cast<int>(lProperty.GetFlags())) + "/" +
                                  lText.Buffer() + "/" + std::to_string(lHasMin) + std::to_string(lMin) +
                                  std::to_string(lHasMax) + std::to_string(lMax));
        }
        return lProperties;
    };
    for (const Form& lForm : kForms)
    {
        SCOPED_TRACE(testing::Message() << "version " << lForm.mVersion << " binary " << lForm.mBinary);
        // All combinations are written once per form: 11 first and 9 second records make 99
        // blocks, with the second index running fastest.
        std::vector<Bytes> lBlocks;
        for (size_t a = 0; a < kFirstCount; ++a)
            for (size_t b = 0; b < kSecondCount; ++b)
                lBlocks.push_back(WriteMemoryProject([&](EkzIO& pIO) { lWrite(pIO, a, b); }, lForm.mVersion,
                                                     lForm.mBinary));
        // One table for all pairs of a form, so it holds heads from many earlier blocks and not
        // just from the one before.
        EkzRecordTypeTable lTable;
        // Every pair of first records one after the other, the second records shifted along.
        for (size_t a = 0; a < kFirstCount; ++a)
            for (size_t b = 0; b < kFirstCount; ++b)
                for (size_t s = 0; s < 2; ++s)
                {
                    // Reads a and then b, so that b meets the table right after a, also when both
                    // are the same.
                    const size_t lFirst = s ? b : a;
                    // For a = 2, b = 3 and s = 1 this is (22 + 3 + 1) % 9 = 8, and the block below
                    // is 3 * 9 + 8 = 35. The step by s gives the two blocks of a pair different
                    // second records.
                    const size_t lSecond = (a * kFirstCount + b + s) % kSecondCount;
                    Bytes& lBlock = lBlocks[lFirst * kSecondCount + lSecond];
                    EkzObject* lObjects[2] = {};
                    for (int lShared = 0; lShared < 2; ++lShared)
                    {
                        Opened lRead(lBlock, lForm.mVersion);
                        ASSERT_TRUE(lRead.mOpened);
                        lObjects[lShared] = EkzNode::Create(mScene, "node");
                        EkzPropertyRecordReader lReader(lRead.mIO, *mManager, mReadStatus);
                        if (lShared)
                            lReader.SetTypeTable(&lTable);
                        lReader.ReadProperties(*lObjects[lShared]);
                    }
                    // No fixed values are demanded for these records; what counts is that the
                    // table changes nothing. The two indexes in the message name the block to look
                    // at.
                    EXPECT_EQ(lTexts(*lObjects[1]), lTexts(*lObjects[0]))
                        << "records " << lFirst << " " << lSecond;
                    lObjects[0]->Destroy();
                    lObjects[1]->Destroy();
                }
    }
}
