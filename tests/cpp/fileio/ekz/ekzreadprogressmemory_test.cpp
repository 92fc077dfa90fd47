// A native read that runs out of memory while it tells its progress fails as any read out of
// memory does: the process goes on, and a read with room enough afterwards succeeds.
#include "ekzsdk/core/arch/ekzalloc.h"
#include "ekzsdk/scene/geometry/ekznull.h"

#include "fileio/ekz/scenefile.h"

#include "fileio/ekz/memoryrefusal.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

namespace
{
using ekzmemorytest::gBlocksLeft;
using ekzmemorytest::RefuseWhenSpent;

// Whether the file was read with pBlocks blocks to spend; a read out of memory fails.
bool ReadWithBlocks(EkzManager* pManager, const std::string& pPath, long long pBlocks)
{
    EkzScene* lScene = EkzScene::Create(pManager, "read");
    EkzImporter* lImporter = EkzImporter::Create(pManager, "importer");
    gBlocksLeft = pBlocks;
    EkzSetMallocHandler(RefuseWhenSpent);
    bool lRead = false;
    try
    {
        lRead = lImporter->Initialize(pPath.c_str()) && lImporter->Import(lScene);
    }
    catch (const std::bad_alloc&)
    {
        lRead = false;
    }
    EkzSetMallocHandler(EkzGetDefaultMallocHandler());
    gBlocksLeft = -1;
    lImporter->Destroy();
    lScene->Destroy();
    return lRead;
}

class EkzReadProgressMemoryTest : public scenefile::SceneTest
{
};

// The objects' names are longer than any text the progress was told before them, so that
// telling one of them needs a larger block: memory may run out right there, or just before.
TEST_F(EkzReadProgressMemoryTest, AReadOutOfMemoryAmongLongNamedObjectsFailsAndTheProcessGoesOn)
{
    for (int i = 0; i < 6; ++i)
    {
        const std::string lName = std::string(90, static_cast<char>('a' + i)) + std::to_string(i);
        AddNode(lName.c_str(), EkzNull::Create(mScene, (lName + "_null").c_str()));
    }
    const std::string lPath = mFolder.File("long-names.ekz");
    ASSERT_TRUE(scenefile::Export(mManager, mScene, lPath, scenefile::kBinary, nullptr));
    EXPECT_EXIT(
        {
            long long lBlocks = 0;
            for (; lBlocks < 200000 && !ReadWithBlocks(mManager, lPath, lBlocks); ++lBlocks)
            {
            }
            std::fprintf(stderr, "read with %lld blocks\n", lBlocks);
            // What the failed reads left behind is all that stands at the exit, for the leak
            // checker to find.
            mManager->Destroy();
            std::exit(lBlocks < 200000 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "read with");
}
} // namespace
