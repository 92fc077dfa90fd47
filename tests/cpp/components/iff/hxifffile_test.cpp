/*
 * Writes small IFF files through hxIffFile4 and hxIffFile8, then checks them as raw bytes, by
 * reading them back, by walking them with a callback and by copying them. The two classes share
 * one interface and differ in header width and padding, so the helpers are templates run once per
 * class. Writers are closed, by close or by the end of a scope, before the file is read again. The
 * buffering mode and its buffers belong to the class and not to one file, so the buffered test
 * sets the mode for each pass and frees the buffers at the end.
 */
#include "iff/hxIffFile.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/base/scratchfolder.h"

#include <gtest/gtest.h>

namespace
{
// Builds the string byte by byte so that zeros survive; a literal converted through a char pointer
// would end at the first one.
std::string Bytes(std::initializer_list<int> pBytes)
{
    std::string lText;
    for (int b : pBytes)
        lText += static_cast<char>(b);
    return lText;
}

// Writes one FOR group of type DATA holding NAME "0.1" through either form.
template <class File>
void WriteNameGroup(const std::string& pPath, const hxIffTag& pGroup)
{
    // A failed ASSERT_ leaves only this helper, so the caller goes on and its byte comparison then
    // fails as well.
    File lFile;
    ASSERT_TRUE(lFile.open(pPath.c_str(), "w"));
    ASSERT_EQ(lFile.beginWriteGroup(pGroup, hxIffTag::kDATA), 0);
    ASSERT_EQ(lFile.putChunk(hxIffTag::kNAME, 3, "0.1"), 0);
    ASSERT_EQ(lFile.endWriteGroup(), 0);
    ASSERT_EQ(lFile.close(), 0);
}

// Records the tags parseKernel reports, groups and leaves apart. These overrides are reached after
// setMethodsToUse(2), which the tests call before parsing.
class CountingCallback : public hxIffParserCallback
{
public:
    int iffVFormMethod2(hxIffFile*, const hxIffTag& pId, const hxIffTag&) override
    {
        mGroups.push_back(pId.value());
        return 0;
    }
    int iffVLeafMethod2(hxIffFile*, const hxIffTag& pTag, uint64_t) override
    {
        mLeaves.push_back(pTag.value());
        // A non-zero answer ends the walk and comes back as the result of parseKernel; 47 is
        // distinct from the 1 of a walk that runs to the end.
        return pTag == mStopAt ? 47 : 0;
    }
    std::vector<uint32_t> mGroups;
    std::vector<uint32_t> mLeaves;
    // When left at its default no leaf in the test file matches it, and the walk runs through.
    hxIffTag mStopAt;
};
} // namespace

TEST(hxIffFileTest, BothFormsWriteTheDocumentedBytes)
{
    ScratchFolder lFolder;
    WriteNameGroup<hxIffFile4>(lFolder / "four.iff", hxIffTag::kFOR4);
    // The size of 16 is the 4-byte type, an 8-byte entry header, 3 data bytes and 1 of padding.
    EXPECT_EQ(ScratchFolder::ReadAll(lFolder / "four.iff"),
              std::string("FOR4") + Bytes({0, 0, 0, 16}) + "DATA" + "NAME" + Bytes({0, 0, 0, 3}) + "0.1" + Bytes({0}));
    WriteNameGroup<hxIffFile8>(lFolder / "eight.iff", hxIffTag::kFOR8);
    // The wide form has a 16-byte header: tag, four zero bytes and an 8-byte size. Data is padded
    // to a multiple of 8, so the group holds 4 + 16 + 3 + 5 = 28 bytes.
    EXPECT_EQ(ScratchFolder::ReadAll(lFolder / "eight.iff"),
              std::string("FOR8") + Bytes({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 28}) + "DATA" + "NAME" +
                  Bytes({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3}) + "0.1" + Bytes({0, 0, 0, 0, 0}));
}

TEST(hxIffFileTest, OpenSizesAreReplacedAndTypedChunksRoundTrip)
{
    ScratchFolder lFolder;
    const std::string lPath = lFolder / "open.iff";
    const uint32_t kType = 0x01020304u;
    const char kTwelve[] = "abcdefghijkl";
    {
        // The inner scope closes the file through the destructor, so the bytes are complete on
        // disk when ReadAll runs.
        hxIffFile4 lFile(lPath.c_str(), "w");
        ASSERT_TRUE(lFile.isActive());
        ASSERT_EQ(lFile.beginWriteGroup(lFile.getTag(hxIffFile::kForm), hxIffTag::kDATA), 0);
        // No size is given here. It becomes known as 10 after the put, and endPut has to store it
        // in the header already written.
        ASSERT_EQ(lFile.beginPut(hxIffTag::kBODY), 0);
        ASSERT_EQ(lFile.put("0123456789", 10), 10u);
        ASSERT_EQ(lFile.endPut(), 0);
        ASSERT_EQ(lFile.putTypedChunk(hxIffTag::kUSER, 12, kTwelve, hxIffTag(kType)), 0);
        ASSERT_EQ(lFile.endWriteGroup(), 0);
    }
    const std::string lBytes = ScratchFolder::ReadAll(lPath);
    // Offset 12 skips the group's tag, size and type. The 20 bytes are the 8-byte header, 10 of
    // data and 2 of padding.
    EXPECT_EQ(lBytes.substr(12, 20), std::string("BODY") + Bytes({0, 0, 0, 10}) + "0123456789" + Bytes({0, 0}));

    hxIffFile4 lFile(lPath.c_str(), "r");
    ASSERT_TRUE(lFile.isActive());
    hxIffTag lId;
    hxIffTag lType;
    ASSERT_EQ(lFile.beginReadGroup(lId, lType), 0);
    EXPECT_EQ(lId, hxIffTag::kFOR4);
    hxIffTag lTag;
    uint32_t lSize = 0;
    ASSERT_NE(lFile.getChunk(lTag, lSize), nullptr);
    // The reported size leaves out the two padding bytes, and the next read still starts at the
    // following entry.
    EXPECT_EQ(lSize, 10u);
    hxIffTag lChunkType;
    const char* lData = static_cast<const char*>(lFile.getTypedChunk(lTag, lSize, lChunkType));
    ASSERT_NE(lData, nullptr);
    EXPECT_EQ(lTag, hxIffTag::kUSER);
    EXPECT_EQ(lChunkType.value(), kType);
    // The size read back matches the 12 passed to putTypedChunk: the 4 bytes of the type are
    // handed over separately and not counted.
    EXPECT_EQ(lSize, 12u);
    EXPECT_EQ(std::string(lData, 12), kTwelve);

    hxIffFile8 lWide;
    // The class picks the variant: the same kind gives the CAT8 tag here, and a value outside the
    // enumeration falls back to the FOR tag.
    EXPECT_EQ(lWide.getTag(hxIffFile::kCat), hxIffTag::kCAT8);
    EXPECT_EQ(lWide.getTag(static_cast<hxIffFile::TuvoIffTag>(7)), hxIffTag::kFOR8);
    // Closing a file that was never opened answers -1.
    EXPECT_EQ(lWide.close(), -1);
}

namespace
{
// Writes the same group with and without buffering and compares the files.
template <class File>
void ExpectBufferedEqualsPlain(const ScratchFolder& pFolder, const hxIffTag& pGroup)
{
    // One length well below 64 KiB, one exactly at it and one a byte past it, so that data
    // crossing that boundary is covered too.
    for (const size_t lLength : {size_t(10), size_t(65536), size_t(65537)})
    {
        const std::string lData(lLength, 'x');
        const std::string lPlain = pFolder / "plain.iff";
        const std::string lBuffered = pFolder / "buffered.iff";
        for (const bool lBuffering : {false, true})
        {
            File lFile((lBuffering ? lBuffered : lPlain).c_str(), "w");
            // Set anew in each pass, because the mode is shared by the class and is expected to be
            // off again after the outermost group ends.
            hxIffFile::setBufferingMode(lBuffering);
            ASSERT_EQ(lFile.beginWriteGroup(pGroup, hxIffTag::kDATA), 0);
            ASSERT_EQ(lFile.beginPut(hxIffTag::kNAME), 0);
            // The result depends on the mode: 4 when buffered, the three characters plus the
            // terminator, and 0 when written straight through. The bytes in the file must be the
            // same either way.
            ASSERT_EQ(lFile.putString("abc"), lBuffering ? 4 : 0);
            ASSERT_EQ(lFile.endPut(), 0);
            ASSERT_EQ(lFile.beginPut(hxIffTag::kBODY), 0);
            ASSERT_EQ(lFile.put(lData.data(), lData.size()), lData.size());
            ASSERT_EQ(lFile.endPut(), 0);
            ASSERT_EQ(lFile.endWriteGroup(), 0);
            // Ending the group must clear the flag even when this pass turned it on; otherwise
            // later files would be buffered unasked.
            EXPECT_FALSE(hxIffFile::fsNeedToBufferData);
            ASSERT_EQ(lFile.close(), 0);
        }
        EXPECT_EQ(ScratchFolder::ReadAll(lPlain), ScratchFolder::ReadAll(lBuffered)) << lLength;
    }
    // The buffers outlive the individual files, so they are released once all lengths are done.
    hxIffFile::freeBuffers();
}
} // namespace

TEST(hxIffFileTest, BufferedGroupsGiveTheUnbufferedBytes)
{
    ScratchFolder lFolder;
    ExpectBufferedEqualsPlain<hxIffFile4>(lFolder, hxIffTag::kFOR4);
    ExpectBufferedEqualsPlain<hxIffFile8>(lFolder, hxIffTag::kFOR8);
}

TEST(hxIffFileTest, ParseKernelVisitsEveryGroupAndStopsOnRequest)
{
    ScratchFolder lFolder;
    const std::string lPath = lFolder / "two.iff";
    {
        // Writes two sibling groups at the top level, so the walks below have to go on past the
        // end of the first group.
        hxIffFile4 lFile(lPath.c_str(), "w");
        for (const char* lName : {"ab", "cd"})
        {
            ASSERT_EQ(lFile.beginWriteGroup(hxIffTag::kFOR4, hxIffTag::kDATA), 0);
            ASSERT_EQ(lFile.putChunk(hxIffTag::kNAME, 2, lName), 0);
            ASSERT_EQ(lFile.putChunk(hxIffTag::kBODY, 1, "z"), 0);
            ASSERT_EQ(lFile.endWriteGroup(), 0);
        }
    }
    {
        hxIffFile4 lFile(lPath.c_str(), "r");
        CountingCallback lCallback;
        lCallback.setMethodsToUse(2);
        lFile.fCallback = &lCallback;
        // A walk that reaches the end of the file answers 1, not 0.
        EXPECT_EQ(lFile.parseKernel(), 1);
        EXPECT_EQ(lCallback.mGroups.size(), 2u);
        // Two entries and the group end marker per group, then the file's.
        EXPECT_EQ(std::count(lCallback.mLeaves.begin(), lCallback.mLeaves.end(), hxIffTag::kNAME.value()), 2);
        EXPECT_EQ(lCallback.mLeaves.back(), hxIffTag::kGEND.value());
    }
    {
        hxIffFile4 lFile(lPath.c_str(), "r");
        CountingCallback lCallback;
        lCallback.setMethodsToUse(2);
        lCallback.mStopAt = hxIffTag::kBODY;
        lFile.fCallback = &lCallback;
        // Clears whatever an earlier call left behind, so the zero checked below shows that a stop
        // asked for by the callback is not recorded as an error.
        FLseterror(0);
        EXPECT_EQ(lFile.parseKernel(), 47);
        EXPECT_EQ(FLerror(), 0);
        // The first group already holds a BODY entry, so the second group is never reported.
        EXPECT_EQ(lCallback.mGroups.size(), 1u);
    }
    // A copy of every top-level entry gives the same bytes.
    {
        hxIffFile4 lSource(lPath.c_str(), "r");
        hxIffFile4 lCopy((lFolder / "copy.iff").c_str(), "w");
        // Each call moves one whole top-level entry, here a group with its contents, and a
        // non-zero answer at the end of the source stops the loop.
        while (hxIffFile4::copy(&lSource, &lCopy) == 0)
        {
        }
    }
    EXPECT_EQ(ScratchFolder::ReadAll(lFolder / "copy.iff"), ScratchFolder::ReadAll(lPath));
}

TEST(hxIffFileTest, TagsAndChunkDecoding)
{
    hxIffTag lTag("FOR4");
    EXPECT_EQ(lTag, hxIffTag::kFOR4);
    EXPECT_EQ(lTag.value(), 0x464F5234u);
    EXPECT_EQ(lTag.swapBytes(), 0x34524F46u);
    // Short names are filled up with spaces on the right, which is also why kCAT ends in 0x20.
    EXPECT_EQ(hxIffTag("CA").value(), hxIffTag("CA  ").value());
    EXPECT_EQ(hxIffTag::kCAT.value(), 0x43415420u);
    // The mask removes the variant digit, so FOR4 and FOR8 style tags can be compared as one kind.
    EXPECT_EQ((hxIffTag::kFOR8.value() & hxIffTag::kGMSK.value()), hxIffTag::kFORx.value());

    const unsigned char lData[] = {0, 0, 1, 2, 1, 7};
    uint32_t lRemaining = sizeof(lData);
    uint32_t lWord = 0;
    // Each pop decodes big-endian from the pointer, lowers the remaining count and returns the
    // place after the value. Here the count goes 6, 2, 1, 0 while the pointer is passed from call
    // to call.
    const void* p = hxIffFile::popTuInt32(lWord, lRemaining, lData);
    EXPECT_EQ(lWord, 0x102u);
    bool lFlag = false;
    p = hxIffFile::popbool(lFlag, lRemaining, p);
    EXPECT_TRUE(lFlag);
    unsigned char lByte = 0;
    p = hxIffFile::popTbyte(lByte, lRemaining, p);
    EXPECT_EQ(lByte, 7);
    EXPECT_EQ(lRemaining, 0u);
    // Fewer bytes than a value needs give none.
    EXPECT_EQ(hxIffFile::popTbyte(lByte, lRemaining, p), nullptr);
    // Three bytes are too few for a 4-byte value: the answer is null and the count stays at 3.
    lRemaining = 3;
    EXPECT_EQ(hxIffFile::popTuInt32(lWord, lRemaining, lData), nullptr);
    EXPECT_EQ(lRemaining, 3u);
}
