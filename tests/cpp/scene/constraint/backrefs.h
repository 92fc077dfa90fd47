/*
 * Flattens a node's character back references into tuples, so a test can compare the whole list,
 * order included, in one expectation.
 */
#ifndef EKZ_TESTS_SCENE_CONSTRAINT_BACKREFS_H
#define EKZ_TESTS_SCENE_CONSTRAINT_BACKREFS_H

#include "ekzsdk/scene/constraint/ekzcharacter.h"
#include "ekzsdk/scene/geometry/ekznode.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

// A node's character back references as (character, kind, index, sub-index), in order.
using BackRef = std::tuple<EkzCharacter*, int, int, int>;

inline std::vector<BackRef> BackRefs(EkzNode* pNode)
{
    std::vector<BackRef> lRefs;
    for (int i = 0; i < pNode->GetCharacterLinkCount(); ++i)
    {
        EkzCharacter* lCharacter = nullptr;
        int lKind = -1, lIndex = -1, lSubIndex = -1;
        // ASSERT macros need a void function, so a failed read is recorded and the -1 defaults
        // show up in the list.
        EXPECT_TRUE(pNode->GetCharacterLink(i, &lCharacter, &lKind, &lIndex, &lSubIndex));
        lRefs.emplace_back(lCharacter, lKind, lIndex, lSubIndex);
    }
    return lRefs;
}

#endif
