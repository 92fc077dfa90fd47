// Objects bound from their class get their fixed members written in stretches copied from one
// image: those stretches must hold only the members, so that the fields between them keep what
// each object's own constructor put there, and every member of every object must still be its
// own object's property, whatever order and form the members come in.
#include "ekzsdk/core/ekzdatatypes.h"
#include "ekzsdk/core/ekzfixedproperty.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzproperty.h"
#include "ekzsdk/core/internal/ekzpropertyrecorder.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{
// Members of both forms and a plain property member, with fields of each object's own between
// and beside them, some members adjacent, assigned in another order than they are laid out.
class Interleaved : public EkzFixedPropertyOwner
{
public:
    static inline EkzClassId ClassId;
    static inline EkzUInt16 sNext = 1;
    EkzClassId GetClassId() const override { return ClassId; }
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
    {
        return AllocateObject<Interleaved>(pManager, pName, pFrom, ePropertiesOnce);
    }

    EkzUInt16 mTagBefore;
    EkzClassFixedPropertyT<double> Weight{this};
    EkzUInt16 mTagBetween;
    EkzFixedPropertyT<int> Count{this};
    EkzClassFixedPropertyT<bool> Flag{this};
    EkzClassFixedPropertyT<double> Extra{this};
    char mTagOdd;
    char mTagOdd2;
    EkzFixedPropertyT<double> Level{this};
    EkzPropertyT<double> Plain;
    EkzUInt16 mTagAfter;

protected:
    friend class EkzObject;
    Interleaved(EkzManager& pManager, const char* pName)
        : EkzFixedPropertyOwner(pManager, pName), mTagBefore(sNext),
          mTagBetween(static_cast<EkzUInt16>(sNext + 1)), mTagOdd(static_cast<char>(sNext)),
          mTagOdd2(static_cast<char>(sNext + 2)), mTagAfter(static_cast<EkzUInt16>(sNext + 3))
    {
        sNext = static_cast<EkzUInt16>(sNext + 4);
    }
    void ConstructProperties(bool pForceSet) override
    {
        EkzFixedPropertyOwner::ConstructProperties(pForceSet);
        Level.StaticInit(this, "Level", EkzDoubleDT, 0.25, pForceSet);
        Extra.StaticInit(this, "Extra", EkzDoubleDT, 2.5, pForceSet);
        Plain.StaticInit(this, "Plain", EkzDoubleDT, 8.0, pForceSet);
        Weight.StaticInit(this, "Weight", EkzDoubleDT, 1.5, pForceSet);
        Flag.StaticInit(this, "Flag", EkzBoolDT, true, pForceSet);
        Count.StaticInit(this, "Count", EkzIntDT, 3, pForceSet);
    }
};

struct Tags
{
    EkzUInt16 mBefore, mBetween, mAfter;
    char mOdd, mOdd2;
};

Tags TagsOf(const Interleaved& pObject)
{
    return {pObject.mTagBefore, pObject.mTagBetween, pObject.mTagAfter, pObject.mTagOdd, pObject.mTagOdd2};
}

const EkzFixedProperty* Member(const EkzFixedProperty& pMember)
{
    return &pMember;
}

void ExpectOwn(Interleaved* pObject, const Tags& pTags)
{
    SCOPED_TRACE(pObject->GetName());
    EXPECT_EQ(pObject->mTagBefore, pTags.mBefore);
    EXPECT_EQ(pObject->mTagBetween, pTags.mBetween);
    EXPECT_EQ(pObject->mTagAfter, pTags.mAfter);
    EXPECT_EQ(pObject->mTagOdd, pTags.mOdd);
    EXPECT_EQ(pObject->mTagOdd2, pTags.mOdd2);
    const std::vector<std::pair<const char*, const EkzFixedProperty*>> lMembers = {
        {"Weight", Member(pObject->Weight)},
        {"Count", Member(pObject->Count)},
        {"Flag", Member(pObject->Flag)},
        {"Extra", Member(pObject->Extra)},
        {"Level", Member(pObject->Level)}};
    for (const auto& lMember : lMembers)
    {
        SCOPED_TRACE(lMember.first);
        const EkzProperty lNamed = pObject->RootProperty.Find(lMember.first);
        ASSERT_TRUE(lNamed.IsValid());
        EXPECT_EQ(lMember.second->GetHandle(), lNamed.GetPropertyHandle());
        EXPECT_EQ(lMember.second->GetEkzObject(), pObject);
    }
    EXPECT_EQ(pObject->Plain.GetPropertyHandle(), pObject->RootProperty.Find("Plain").GetPropertyHandle());
    EXPECT_EQ(pObject->Plain.GetEkzObject(), pObject);
    EXPECT_DOUBLE_EQ(pObject->Weight.Get(), 1.5);
    EXPECT_EQ(pObject->Count.Get(), 3);
    EXPECT_TRUE(pObject->Flag.Get());
    EXPECT_DOUBLE_EQ(pObject->Extra.Get(), 2.5);
    EXPECT_DOUBLE_EQ(pObject->Level.Get(), 0.25);
    EXPECT_DOUBLE_EQ(pObject->Plain.Get(), 8.0);
}
} // namespace

TEST(EkzBindingImage, BoundObjectsKeepTheirOwnFieldsBetweenTheMembers)
{
    EkzManager* lManager = EkzManager::Create();
    Interleaved::ClassId =
        lManager->Internal_RegisterEkzClass("Interleaved", EkzObject::ClassId, &Interleaved::Allocate);
    // The first makes the class's properties, the second records the bindings, the next are
    // bound from them; a checked one runs its construction and compares.
    std::vector<std::pair<Interleaved*, Tags>> lMade;
    const auto lMake = [&](const char* pName)
    {
        Interleaved* lObject =
            static_cast<Interleaved*>(lManager->CreateNewObjectFromClassId(Interleaved::ClassId, pName));
        ASSERT_NE(lObject, nullptr);
        lMade.emplace_back(lObject, TagsOf(*lObject));
    };
    for (const char* lName : {"First", "Recorder", "Bound", "Bound2", "Bound3"})
        lMake(lName);
    EkzPropertyRecorder::sCheckEveryObject = true;
    EkzPropertyRecorder::sMismatches = 0;
    lMake("Checked");
    EkzPropertyRecorder::sCheckEveryObject = false;
    EXPECT_EQ(EkzPropertyRecorder::sMismatches, 0);
    lMake("After");
    // A change of one bound object's members is its own.
    lMade[2].first->Weight.Set(9.0);
    lMade[2].first->Count = static_cast<const EkzProperty&>(lMade[3].first->Count);
    EXPECT_EQ(lMade[2].first->Count.GetEkzObject(), lMade[3].first);
    lMade[2].first->Count = lMade[2].first->RootProperty.Find("Count");
    lMade[2].first->Weight.Set(1.5);
    for (const auto& lObject : lMade)
        ExpectOwn(lObject.first, lObject.second);
    lManager->Destroy();
}
