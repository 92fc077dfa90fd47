// Callbacks and the embedded-file callback: registration, triggering, copies, and a callback
// list that runs out of memory.
#include "ekzsdk/utils/ekzembeddedfilecallback.h"

#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/fileio/ekziosettings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace
{
// Record of what a callback was handed. Its address is registered as user data and written through
// on each trigger, so it has to live as long as the callback may still be triggered.
struct Seen
{
    std::vector<std::string> mFiles;
    EkzClassId mHint;
    EkzUInt64 mSize = 0;
};

// sizeof(kBlock) is 12, the 11 characters and the terminator. The read tests pass smaller sizes on
// purpose, so a recorded size is known to come from the caller.
const char kBlock[] = "block bytes";

EkzCallback::State ReadTakes(void* pUserData, EkzClassId pHint, const char* pFileName, const void*,
                             EkzUInt64 pSize)
{
    Seen* lSeen = static_cast<Seen*>(pUserData);
    lSeen->mFiles.push_back(pFileName);
    lSeen->mHint = pHint;
    lSeen->mSize = pSize;
    return EkzCallback::eCallbackBlock;
}

// Returns another state than ReadTakes and leaves the user data alone, so the result of a trigger
// tells which of the two ran.
EkzCallback::State ReadDefault(void*, EkzClassId, const char*, const void*, EkzUInt64)
{
    return EkzCallback::eCallbackDefault;
}

// Hands out the address of a static array, not a copy. The pointer stays valid after the call, and
// a test can compare it with kBlock directly.
EkzCallback::State WriteSupplies(void* pUserData, EkzClassId, const char* pFileName, const void** pData,
                                 EkzUInt64* pSize)
{
    static_cast<Seen*>(pUserData)->mFiles.push_back(pFileName);
    *pData = kBlock;
    *pSize = sizeof(kBlock);
    return EkzCallback::eCallbackBlock;
}

class EkzEmbeddedFileCallbackTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mManager = EkzManager::Create();
        mCallback = EkzEmbeddedFileCallback::Create(mManager, "media");
        // A fatal failure here keeps the test body from running with a null mCallback.
        ASSERT_NE(mCallback, nullptr);
    }
    void TearDown() override { mManager->Destroy(); }

    EkzManager* mManager = nullptr;
    EkzEmbeddedFileCallback* mCallback = nullptr;
};

TEST_F(EkzEmbeddedFileCallbackTest, WithoutFunctionsBothDirectionsFail)
{
    // Which overload of Trigger is chosen depends on the arguments: data and size by value go to
    // the read function, pointers to both go to the write function.
    const void* lData = nullptr;
    EkzUInt64 lSize = 0;
    EXPECT_EQ(mCallback->Trigger("a.png", kBlock, 3), EkzCallback::eCallbackError);
    EXPECT_EQ(mCallback->Trigger("a.png", &lData, &lSize), EkzCallback::eCallbackError);
    EXPECT_EQ(EkzCallback::Create(mManager, "abstract"), nullptr);
    // The cast is needed to pick the overload taking a container; a bare nullptr would fit the one
    // taking a manager as well.
    EXPECT_EQ(EkzEmbeddedFileCallback::Create(static_cast<EkzObject*>(nullptr), "x"), nullptr);
    EkzUInt64 lFunction = 1;
    EkzUInt64 lUserData = 2;
    EXPECT_FALSE(mCallback->GetCallback(0, lFunction, lUserData));
    // A failed lookup leaves the output as it was, so the starting value 1 is still there.
    EXPECT_EQ(lFunction, 1u);
}

TEST_F(EkzEmbeddedFileCallbackTest, RegisteredFunctionsGetTheFilesWithTheirUserDataAndHint)
{
    Seen lRead;
    Seen lWrite;
    // A null function is refused with -1 and takes no index, which is why the next registration
    // gets 0.
    EXPECT_EQ(mCallback->RegisterReadFunction(nullptr, &lRead), -1);
    EXPECT_EQ(mCallback->RegisterReadFunction(ReadTakes, &lRead), 0);
    EXPECT_EQ(mCallback->RegisterWriteFunction(WriteSupplies, &lWrite), 1);
    mCallback->SetDataHint(EkzIOSettings::ClassId);

    EXPECT_EQ(mCallback->Trigger("tex/a.png", kBlock, 11), EkzCallback::eCallbackBlock);
    ASSERT_EQ(lRead.mFiles.size(), 1u);
    EXPECT_EQ(lRead.mFiles[0], "tex/a.png");
    EXPECT_EQ(lRead.mSize, 11u);
    EXPECT_TRUE(lRead.mHint == EkzIOSettings::ClassId);

    const void* lData = nullptr;
    EkzUInt64 lSize = 0;
    EXPECT_EQ(mCallback->Trigger("b.png", &lData, &lSize), EkzCallback::eCallbackBlock);
    // Compares addresses, not contents: the block reaches the caller without being copied.
    EXPECT_EQ(lData, kBlock);
    EXPECT_EQ(lSize, sizeof(kBlock));
    EXPECT_EQ(lWrite.mFiles, std::vector<std::string>{"b.png"});

    // Registering again replaces the function in place; one function cannot serve both ways.
    EXPECT_EQ(mCallback->RegisterReadFunction(ReadTakes, &lWrite), 0);
    // ReadDefault takes over index 0, so the next read trigger returns the default state. Index 2
    // is still unused below, which shows that the list did not grow.
    EXPECT_EQ(mCallback->RegisterReadFunction(ReadDefault, &lRead), 0);
    EXPECT_EQ(mCallback->Trigger("c.png", kBlock, 1), EkzCallback::eCallbackDefault);
    EkzUInt64 lFunction = 0;
    EkzUInt64 lUserData = 0;
    EXPECT_TRUE(mCallback->GetCallback(1, lFunction, lUserData));
    EXPECT_FALSE(mCallback->GetCallback(2, lFunction, lUserData));
    EXPECT_FALSE(mCallback->GetCallback(-1, lFunction, lUserData));

    EkzEmbeddedFileCallback* lFresh = EkzEmbeddedFileCallback::Create(mManager, "fresh");
    // Indices follow the order of registration, not the direction: the write function gets 0 here
    // because it came first.
    EXPECT_EQ(lFresh->RegisterWriteFunction(WriteSupplies, &lWrite), 0);
    // The same function under the other signature, through the generic function type.
    EXPECT_EQ(lFresh->RegisterReadFunction(reinterpret_cast<EkzEmbeddedFileCallback::ReadFunction>(
                                               reinterpret_cast<void (*)()>(WriteSupplies)),
                                           &lRead),
              -1);
    // The refused registration left no read function behind, so reading fails although a write
    // function is present.
    EXPECT_EQ(lFresh->Trigger("d.png", kBlock, 1), EkzCallback::eCallbackError);
    lFresh->Destroy();
}

TEST_F(EkzEmbeddedFileCallbackTest, ACopyTriggersTheSameFunctions)
{
    Seen lRead;
    Seen lWrite;
    mCallback->RegisterReadFunction(ReadTakes, &lRead);
    mCallback->RegisterWriteFunction(WriteSupplies, &lWrite);
    mCallback->SetDataHint(EkzIOSettings::ClassId);

    EkzEmbeddedFileCallback* lCopy = EkzEmbeddedFileCallback::Create(mManager, "copy");
    lCopy->Copy(*mCallback);
    EXPECT_EQ(lCopy->Trigger("e.png", kBlock, 4), EkzCallback::eCallbackBlock);
    // The copy carries the user data pointer as well, so the file lands in the same lRead that the
    // original was registered with.
    EXPECT_EQ(lRead.mFiles, std::vector<std::string>{"e.png"});
    EXPECT_TRUE(lRead.mHint == EkzIOSettings::ClassId);
    const void* lData = nullptr;
    EkzUInt64 lSize = 0;
    EXPECT_EQ(lCopy->Trigger("f.png", &lData, &lSize), EkzCallback::eCallbackBlock);
    EXPECT_EQ(lWrite.mFiles, std::vector<std::string>{"f.png"});

    // An object of another class is not copied.
    EkzIOSettings* lOther = EkzIOSettings::Create(mManager, "other");
    lCopy->Copy(*lOther);
    // Still taken by ReadTakes, so the refused copy did not clear the functions copied earlier.
    EXPECT_EQ(lCopy->Trigger("g.png", kBlock, 4), EkzCallback::eCallbackBlock);
    lOther->Destroy();

    // Made inside a container, through the container's manager.
    EkzEmbeddedFileCallback* lInside = EkzEmbeddedFileCallback::Create(lCopy, "inside");
    ASSERT_NE(lInside, nullptr);
    // Being created in a container also connects the new object to it as a source.
    EXPECT_TRUE(lCopy->RootProperty.IsConnectedSrcObject(lInside));
    lInside->Destroy();
    lCopy->Destroy();
}

// Lets that many more blocks grow, then refuses; negative lets every one through.
int& ReallocsAllowed()
{
    static int sAllowed = -1;
    return sAllowed;
}

// The allowance is a static, not a parameter, because the realloc handler has a fixed signature
// without user data.
void* RefusingRealloc(void* pBlock, size_t pSize)
{
    // Zero is tested before the countdown. Otherwise a spent allowance would go from 0 to -1,
    // which lets every request through.
    if (ReallocsAllowed() == 0)
        return nullptr;
    if (ReallocsAllowed() > 0)
        --ReallocsAllowed();
    return std::realloc(pBlock, pSize);
}

TEST_F(EkzEmbeddedFileCallbackTest, RunningOutOfMemoryKeepsBothListsTheSameLength)
{
    Seen lRead;
    ASSERT_EQ(mCallback->RegisterReadFunction(ReadTakes, &lRead), 0);
    // The handler is shared by the whole program, so the previous one is kept and put back before
    // the checks.
    const EkzReallocProc lPrevious = EkzGetReallocHandler();
    EkzSetReallocHandler(RefusingRealloc);
    // The lists hold one entry each, full: the next one needs a larger block in each list. The
    // first list may fail, or the second after the first one grew.
    int lIndices[2] = {0, 0};
    // With 0 the first list cannot grow. With 1 the first list grows and the second is refused, so
    // the half-made entry has to be taken back. The allowance doubles as the index of its result.
    for (int lAllowed : {0, 1})
    {
        ReallocsAllowed() = lAllowed;
        lIndices[lAllowed] = mCallback->RegisterWriteFunction(WriteSupplies, &lRead);
    }
    ReallocsAllowed() = -1;
    EkzSetReallocHandler(lPrevious);
    EXPECT_EQ(lIndices[0], -1);
    EXPECT_EQ(lIndices[1], -1);
    EkzUInt64 lFunction = 0;
    EkzUInt64 lUserData = 0;
    // Index 1 must not be visible after either failure, while the entry registered before them
    // stays at 0.
    EXPECT_FALSE(mCallback->GetCallback(1, lFunction, lUserData));
    EXPECT_TRUE(mCallback->GetCallback(0, lFunction, lUserData));
    const void* lData = nullptr;
    EkzUInt64 lSize = 0;
    EXPECT_EQ(mCallback->Trigger("h.png", &lData, &lSize), EkzCallback::eCallbackError);
    // Memory back, the registration goes through at the index the failed one did not take.
    EXPECT_EQ(mCallback->RegisterWriteFunction(WriteSupplies, &lRead), 1);
    EXPECT_TRUE(mCallback->GetCallback(1, lFunction, lUserData));
    EXPECT_EQ(mCallback->Trigger("h.png", &lData, &lSize), EkzCallback::eCallbackBlock);
}
} // namespace
