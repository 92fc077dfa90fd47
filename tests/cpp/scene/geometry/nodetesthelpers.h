#ifndef EKZ_TESTS_SCENE_GEOMETRY_NODETESTHELPERS_H
#define EKZ_TESTS_SCENE_GEOMETRY_NODETESTHELPERS_H

#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/math/ekzvectortypes.h"
#include "ekzsdk/core/math/ekzvector4.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekznodeattribute.h"
#include "ekzsdk/scene/geometry/ekznull.h"

#include "core/liveblocks.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

// Vectors as arrays, so that a failed comparison prints the components.
inline std::array<double, 4> V4(const EkzVector4& pVector)
{
    return {pVector[0], pVector[1], pVector[2], pVector[3]};
}

inline std::array<double, 3> V3(const EkzDouble3& pVector)
{
    return {pVector[0], pVector[1], pVector[2]};
}

// Attributes come from the factory, whatever Create forms their classes have.
inline EkzNull* MakeNull(EkzManager* pManager, const char* pName)
{
    return static_cast<EkzNull*>(pManager->CreateNewObjectFromClassId(EkzNull::ClassId, pName));
}

inline EkzNodeAttribute* MakeAttribute(EkzManager* pManager, const EkzClassId& pClassId, const char* pName)
{
    return static_cast<EkzNodeAttribute*>(pManager->CreateNewObjectFromClassId(pClassId, pName));
}

// The names of the node's children, in order.
inline std::vector<std::string> ChildNames(const EkzNode* pNode)
{
    std::vector<std::string> lNames;
    for (int i = 0; i < pNode->GetChildCount(); ++i)
        lNames.push_back(pNode->GetChild(i)->GetName());
    return lNames;
}

// A manager for the test's lifetime.
class NodeTestBase : public ::testing::Test
{
protected:
    void SetUp() override { mManager = EkzManager::Create(); }
    void TearDown() override
    {
        if (mManager)
            mManager->Destroy();
        mManager = nullptr;
    }

    EkzNode* Node(const char* pName) { return EkzNode::Create(mManager, pName); }

    EkzManager* mManager = nullptr;
};

// A manager for the test's lifetime, with the blocks taken through the allocation hooks counted.
class NodeBlocksTestBase : public LiveBlocks
{
protected:
    void SetUp() override
    {
        LiveBlocks::SetUp();
        mManager = EkzManager::Create();
    }
    void TearDown() override
    {
        mManager->Destroy();
        LiveBlocks::TearDown();
    }
    EkzNode* Node(const char* pName) { return EkzNode::Create(mManager, pName); }

    EkzManager* mManager = nullptr;
};

#endif
