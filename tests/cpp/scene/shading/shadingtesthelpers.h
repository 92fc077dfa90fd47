#ifndef EKZ_TESTS_SCENE_SHADING_SHADINGTESTHELPERS_H
#define EKZ_TESTS_SCENE_SHADING_SHADINGTESTHELPERS_H

#include "ekzsdk/core/ekzevent.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzobject.h"
#include "ekzsdk/core/ekzproperty.h"
#include "ekzsdk/core/ekzquery.h"
#include "ekzsdk/core/math/ekzvectortypes.h"

#include "core/liveblocks.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

// A manager for each test; every block taken from the allocation hooks must be back at the end.
class ShadingTest : public AllLiveBlocks
{
protected:
    void SetUp() override
    {
        // Made once per process, outside the counted blocks.
        EkzObjectPropertyChanged::GetStaticTypeId();
        AllLiveBlocks::SetUp();
        mManager = EkzManager::Create();
    }
    void TearDown() override
    {
        mManager->Destroy();
        EkzCriteria::FreeGlobalCache();
        EXPECT_EQ(Live(), 0);
        AllLiveBlocks::TearDown();
    }

    template <class T> T* Make(const char* pName, EkzObject* pContainer = nullptr)
    {
        return static_cast<T*>(mManager->CreateNewObjectFromClassId(T::ClassId, pName, pContainer));
    }

    EkzManager* mManager = nullptr;
};

inline std::array<double, 3> V3(const EkzDouble3& pVector)
{
    return {pVector[0], pVector[1], pVector[2]};
}

// The names of the object's properties below its root, in the order the object lists them.
inline std::vector<std::string> PropertyNames(const EkzObject& pObject)
{
    std::vector<std::string> lNames;
    for (EkzProperty lChild = pObject.RootProperty.GetPropertyHandle().GetChild(); lChild.IsValid();
         lChild = lChild.GetPropertyHandle().GetSibling())
        lNames.push_back(lChild.GetName().Buffer());
    return lNames;
}

inline std::vector<std::string> Labels(const EkzProperty& pProperty)
{
    std::vector<std::string> lLabels;
    for (int i = 0; i < pProperty.GetEnumCount(); ++i)
        lLabels.push_back(pProperty.GetEnumValue(i));
    return lLabels;
}

#endif
