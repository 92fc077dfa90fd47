#include "ekzsdk/scene/geometry/ekzlayerelementuserdata.h"

#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/scene/geometry/ekzlayercontainer.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"

#include "scene/geometry/layerelementtesthelpers.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
typedef EkzLayerElementArrayTemplate<bool> BoolColumn;
typedef EkzLayerElementArrayTemplate<int> IntColumn;
typedef EkzLayerElementArrayTemplate<float> FloatColumn;
typedef EkzLayerElementArrayTemplate<double> DoubleColumn;

class EkzLayerElementUserDataTest : public LayerElementMeshTest
{
protected:
    // Columns bool "visible", int "id", string "label" and double "weight".
    EkzLayerElementUserData* MakeElement(const char* pName = "user", int pId = 42)
    {
        EkzArray<EkzDataType> lTypes;
        lTypes.Add(EkzBoolDT);
        lTypes.Add(EkzIntDT);
        lTypes.Add(EkzStringDT);
        lTypes.Add(EkzDoubleDT);
        EkzArray<const char*> lNames;
        lNames.Add("visible");
        lNames.Add("id");
        lNames.Add("label");
        lNames.Add("weight");
        return EkzLayerElementUserData::Create(mMesh, pName, pId, lTypes, lNames);
    }

    static std::vector<int> Counts(const EkzLayerElementUserData& pElement)
    {
        std::vector<int> lCounts;
        for (int i = 0; i < 4; ++i)
            lCounts.push_back(pElement.GetArrayCount(i));
        return lCounts;
    }
};
} // namespace

TEST_F(EkzLayerElementUserDataTest, ColumnsOfTheFourNumericTypesGetArraysOthersNone)
{
    EkzLayerElementUserData* lElement = MakeElement();
    EXPECT_EQ(lElement->GetId(), 42);
    EXPECT_STREQ(lElement->GetName(), "user");
    EXPECT_STREQ(lElement->GetDataType().GetName(), "LayerElementUserData");
    EXPECT_EQ(lElement->GetMappingMode(), EkzLayerElement::eNone);
    EXPECT_EQ(lElement->GetReferenceMode(), EkzLayerElement::eDirect);
    EXPECT_EQ(lElement->GetOwner(), mMesh);
    EXPECT_EQ(lElement->GetDirectArrayCount(), 4);
    EXPECT_EQ(lElement->GetDirectArray().GetValueType(), eEkzReference);
    EXPECT_STREQ(lElement->GetDataName(2), "label");
    EXPECT_TRUE(lElement->GetDataType(3) == EkzDoubleDT);
    EXPECT_STREQ(lElement->GetDataName(4), "");

    bool lOk = false;
    BoolColumn* lVisible = static_cast<BoolColumn*>(lElement->GetDirectArrayVoid(0, &lOk));
    ASSERT_TRUE(lOk);
    ASSERT_NE(lVisible, nullptr);
    EXPECT_EQ(lVisible->GetValueType(), eEkzBool);
    EXPECT_EQ(static_cast<IntColumn*>(lElement->GetDirectArrayVoid(1))->GetValueType(), eEkzInt);
    EXPECT_EQ(static_cast<DoubleColumn*>(lElement->GetDirectArrayVoid(3))->GetValueType(), eEkzDouble);

    // The string column has a name and a type but no values.
    lOk = false;
    EXPECT_EQ(lElement->GetDirectArrayVoid(2, &lOk), nullptr);
    EXPECT_TRUE(lOk);
    EXPECT_EQ(lElement->GetArrayCount(2), -1);
    for (int lOutside : {4, -1})
    {
        lOk = true;
        EXPECT_EQ(lElement->GetDirectArrayVoid(lOutside, &lOk), nullptr);
        EXPECT_FALSE(lOk);
        EXPECT_EQ(lElement->GetArrayCount(lOutside), -1);
    }
    EXPECT_EQ(Counts(*lElement), (std::vector<int>{0, 0, -1, 0}));
}

TEST_F(EkzLayerElementUserDataTest, AllColumnOperationsKeepTheColumnsTheSameLength)
{
    EkzLayerElementUserData* lElement = MakeElement();
    lElement->ResizeAllDirectArrays(5);
    EXPECT_EQ(Counts(*lElement), (std::vector<int>{5, 5, -1, 5}));
    IntColumn* lIds = static_cast<IntColumn*>(lElement->GetDirectArrayVoid(1));
    DoubleColumn* lWeights = static_cast<DoubleColumn*>(lElement->GetDirectArrayVoid(3));
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(lIds->GetAt(i), 0);
        lIds->SetAt(i, 10 + i);
        lWeights->SetAt(i, 0.5 * i);
    }
    lElement->RemoveFromAllDirectArrays(0);
    EXPECT_EQ(Counts(*lElement), (std::vector<int>{4, 4, -1, 4}));
    EXPECT_EQ(lIds->GetAt(0), 11);
    EXPECT_EQ(lWeights->GetAt(3), 2.0);
    // An index outside the columns' items removes nothing.
    lElement->RemoveFromAllDirectArrays(9);
    EXPECT_EQ(Counts(*lElement), (std::vector<int>{4, 4, -1, 4}));
}

TEST_F(EkzLayerElementUserDataTest, CopyKeepsIdColumnsAndValuesButNotModesNameOrIndices)
{
    EkzArray<EkzDataType> lTypes;
    lTypes.Add(EkzBoolDT);
    lTypes.Add(EkzIntDT);
    lTypes.Add(EkzFloatDT);
    lTypes.Add(EkzDoubleDT);
    lTypes.Add(EkzStringDT);
    EkzArray<const char*> lNames;
    for (const char* lName : {"b", "i", "f", "d", "s"})
        lNames.Add(lName);
    EkzLayerElementUserData* lOriginal =
        EkzLayerElementUserData::Create(mMesh, "original", 7, lTypes, lNames);
    lOriginal->ResizeAllDirectArrays(2);
    static_cast<BoolColumn*>(lOriginal->GetDirectArrayVoid(0))->SetAt(1, true);
    static_cast<IntColumn*>(lOriginal->GetDirectArrayVoid(1))->SetAt(0, -3);
    static_cast<FloatColumn*>(lOriginal->GetDirectArrayVoid(2))->SetAt(1, 1.5f);
    static_cast<DoubleColumn*>(lOriginal->GetDirectArrayVoid(3))->SetAt(0, 2.25);
    lOriginal->SetMappingMode(EkzLayerElement::eByPolygon);
    lOriginal->SetReferenceMode(EkzLayerElement::eIndexToDirect);
    lOriginal->GetIndexArray().Add(1);

    EkzLayerElementUserData* lCopy = EkzLayerElementUserData::Create(mMesh, *lOriginal);
    EXPECT_EQ(lCopy->GetId(), 7);
    EXPECT_STREQ(lCopy->GetName(), "");
    EXPECT_EQ(lCopy->GetMappingMode(), EkzLayerElement::eNone);
    EXPECT_EQ(lCopy->GetReferenceMode(), EkzLayerElement::eDirect);
    EXPECT_EQ(lCopy->GetIndexArray().GetCount(), 0);
    EXPECT_EQ(lCopy->GetOwner(), mMesh);
    ASSERT_EQ(lCopy->GetDirectArrayCount(), 5);
    EXPECT_STREQ(lCopy->GetDataName(2), "f");
    EXPECT_TRUE(lCopy->GetDataType(2) == EkzFloatDT);
    EXPECT_EQ(lCopy->GetArrayCount(4), -1);

    BoolColumn* lBools = static_cast<BoolColumn*>(lCopy->GetDirectArrayVoid(0));
    IntColumn* lInts = static_cast<IntColumn*>(lCopy->GetDirectArrayVoid(1));
    FloatColumn* lFloats = static_cast<FloatColumn*>(lCopy->GetDirectArrayVoid(2));
    DoubleColumn* lDoubles = static_cast<DoubleColumn*>(lCopy->GetDirectArrayVoid(3));
    EXPECT_EQ(lBools->GetCount(), 2);
    EXPECT_TRUE(lBools->GetAt(1));
    EXPECT_EQ(lInts->GetAt(0), -3);
    EXPECT_EQ(lFloats->GetAt(1), 1.5f);
    EXPECT_EQ(lFloats->GetCount(), 2);
    EXPECT_EQ(lDoubles->GetAt(0), 2.25);

    // The copy's columns are its own.
    EXPECT_NE(static_cast<void*>(lInts), lOriginal->GetDirectArrayVoid(1));
    static_cast<IntColumn*>(lOriginal->GetDirectArrayVoid(1))->SetAt(0, 99);
    EXPECT_EQ(lInts->GetAt(0), -3);
    lOriginal->Destroy();
    EXPECT_EQ(lInts->GetAt(0), -3);
    lCopy->Destroy();
}

TEST_F(EkzLayerElementUserDataTest, ClearRemovesEveryColumn)
{
    EkzLayerElementUserData* lElement = MakeElement();
    lElement->ResizeAllDirectArrays(3);
    lElement->GetIndexArray().Add(0);
    // 4 column pointers, 1 index, the id, 4 types and 4 name pointers.
    EXPECT_EQ(lElement->MemorySize(),
              4 * int(sizeof(void*)) + 4 + 4 + 4 * int(sizeof(EkzDataType)) + 4 * int(sizeof(EkzString*)));
    EXPECT_TRUE(lElement->Clear());
    EXPECT_EQ(lElement->GetDirectArrayCount(), 0);
    EXPECT_EQ(lElement->GetArrayCount(0), -1);
    EXPECT_EQ(lElement->GetIndexArray().GetCount(), 0);
    EXPECT_STREQ(lElement->GetDataName(0), "");
    EXPECT_EQ(lElement->MemorySize(), 4);
    EXPECT_EQ(lElement->GetId(), 42);
}

TEST_F(EkzLayerElementUserDataTest, NamesAndTypesOfDifferentLengthsStayInBounds)
{
    EkzArray<EkzDataType> lTypes;
    lTypes.Add(EkzIntDT);
    lTypes.Add(EkzIntDT);
    EkzArray<const char*> lNames;
    lNames.Add("only");
    lNames.Add(nullptr);
    lNames.Add("extra");
    EkzLayerElementUserData* lElement = EkzLayerElementUserData::Create(mMesh, nullptr, 0, lTypes, lNames);
    EXPECT_EQ(lElement->GetDirectArrayCount(), 2);
    EXPECT_STREQ(lElement->GetDataName(0), "only");
    EXPECT_STREQ(lElement->GetDataName(1), "");
    EXPECT_EQ(lElement->GetArrayCount(1), 0);

    EkzArray<EkzDataType> lNoTypes;
    EkzArray<const char*> lNoNames;
    EkzLayerElementUserData* lEmpty =
        EkzLayerElementUserData::Create(nullptr, "empty", 1, lNoTypes, lNoNames);
    EXPECT_EQ(lEmpty->GetDirectArrayCount(), 0);
    EXPECT_EQ(lEmpty->GetArrayCount(0), -1);
    lEmpty->Destroy();
}

TEST_F(EkzLayerElementUserDataTest, RecordIsTakenBackOnlyByTheElementWhoseColumnsItNames)
{
    EkzLayerElementUserData* lElement = MakeElement("user");
    lElement->ResizeAllDirectArrays(2);
    static_cast<IntColumn*>(lElement->GetDirectArrayVoid(1))->SetAt(1, 5);
    lElement->SetMappingMode(EkzLayerElement::eByPolygon);
    ElementTestStream lStream;
    ASSERT_TRUE(lElement->ContentWriteTo(lStream));

    // The same element, its columns still alive: the record is taken and changes nothing.
    lElement->SetMappingMode(EkzLayerElement::eNone);
    lStream.Rewind();
    ASSERT_TRUE(lElement->ContentReadFrom(lStream));
    EXPECT_EQ(lElement->GetMappingMode(), EkzLayerElement::eByPolygon);
    EXPECT_EQ(Counts(*lElement), (std::vector<int>{2, 2, -1, 2}));
    EXPECT_EQ(static_cast<IntColumn*>(lElement->GetDirectArrayVoid(1))->GetAt(1), 5);

    // Another element would adopt columns it does not own: refused, its own columns kept.
    for (bool lSameShape : {true, false})
    {
        EkzLayerElementUserData* lOther = nullptr;
        if (lSameShape)
            lOther = MakeElement("other");
        else
        {
            EkzArray<EkzDataType> lNoTypes;
            EkzArray<const char*> lNoNames;
            lOther = EkzLayerElementUserData::Create(mMesh, "other", 1, lNoTypes, lNoNames);
        }
        void* lOwnColumn = lOther->GetDirectArrayVoid(1);
        lStream.Rewind();
        EXPECT_FALSE(lOther->ContentReadFrom(lStream));
        EXPECT_EQ(lOther->GetDirectArrayVoid(1), lOwnColumn);
        EXPECT_STREQ(lOther->GetName(), "other");
        lOther->Destroy();
    }

    // A record with no column cannot empty an element's column table.
    EkzLayerElementUserData* lColumnless = EkzLayerElementUserData::Create(mMesh, *lElement);
    lColumnless->Clear();
    ElementTestStream lEmpty;
    ASSERT_TRUE(lColumnless->ContentWriteTo(lEmpty));
    lEmpty.Rewind();
    EXPECT_FALSE(lElement->ContentReadFrom(lEmpty));
    EXPECT_EQ(lElement->GetDirectArrayCount(), 4);
    lEmpty.Rewind();
    EXPECT_TRUE(lColumnless->ContentReadFrom(lEmpty));

    // Without an element to take it, the record can be consumed whole.
    lStream.Rewind();
    EXPECT_TRUE(EkzLayerElement::ContentSkip(lStream, sizeof(void*)));
    EXPECT_EQ(lStream.Position(), lStream.Size());
}
