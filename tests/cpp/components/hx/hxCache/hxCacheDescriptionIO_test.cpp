/*
 * Tests the XML description of a cache by writing one, examining its text and reading it back, and
 * by feeding hand-made documents straight to the parser. The setters and addChannel() collect
 * values in the object, writeFile() puts them on disk, and readFile() or readMemory() fill an
 * object that is then queried by channel index. Failures are tested as closely as successes: a
 * refused write must leave an existing file as it was, and a document with a bad element is
 * rejected as a whole.
 */
#include "hx/hxCache/hxCacheDescriptionIO.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "core/base/scratchfolder.h"

#include <gtest/gtest.h>

namespace
{
hxString::IString Wide(const std::string& pText)
{
    return hxString::IString(pText.c_str(), hxString::kUTF8);
}

// True when xmllint accepts the file, or when it is missing from the machine.
bool XmllintAccepts(const std::string& pPath)
{
    // A machine without the tool counts as accepting, so the well-formedness check drops out there
    // and the other checks still run.
    if (std::system("command -v xmllint >/dev/null 2>&1") != 0)
        return true;
    // An exit status of 0 means the file parsed. The single quotes keep a path with spaces in one
    // argument.
    return std::system(("xmllint --noout '" + pPath + "' 2>/dev/null").c_str()) == 0;
}

std::string Document(const std::string& pRoot, const std::string& pChildren)
{
    // The children are pasted in as raw text, so a case can pass malformed or unexpected elements.
    return "<?xml version=\"1.0\"?>\n<" + pRoot + ">" + pChildren + "</" + pRoot + ">\n";
}

const char* const kChannel = "<Channels><c ChannelName=\"n\" ChannelType=\"FloatVectorArray\" "
                             "ChannelInterpretation=\"Points\" SamplingType=\"Regular\" SamplingRate=\"250\" "
                             "StartTime=\"0\" EndTime=\"500\"/></Channels>";
} // namespace

TEST(hxCacheDescriptionIOTest, WrittenDescriptionsReadBackInOrder)
{
    ScratchFolder lFolder;
    const std::string lPath = lFolder / "cache.xml";
    {
        // The writer lives in its own scope and is destroyed before reading starts, so the values
        // checked later come from the file.
        hxCacheDescriptionIO lOut(Wide(lPath));
        lOut.setCacheType(hxCacheDescriptionIO::eOneFile);
        lOut.setStartEnd(250, 2500);
        lOut.setCacheFileVersion(hxString::IString(L"2.0"));
        // The two escaped bytes are the UTF-8 form of U+00E9, which must survive the trip through
        // the file as one character.
        lOut.addHeaderInfo(Wide("made \xC3\xA9 here"));
        // A default-constructed line counts as well: two lines are expected after reading.
        lOut.addHeaderInfo(hxString::IString());
        lOut.addChannel(Wide("shape"), 6, Wide("Points"), 0, 250, 250, 2500);
        // Type code 0 is written as UnknownData and must read back as 0 rather than make the
        // channel unreadable.
        lOut.addChannel(Wide("odd"), 0, Wide(""), 1, 1, 3, 9);
        ASSERT_TRUE(lOut.writeFile());
    }
    const std::string lText = ScratchFolder::ReadAll(lPath);
    const std::vector<std::string> lInOrder = {"<cacheType Type=\"OneFile\" Format=\"tcc\"/>",
                                               "<time Range=\"250-2500\"/>", "<cacheTimePerFrame TimePerFrame=\"250\"/>",
                                               "<cacheVersion Version=\"2.0\"/>", "<Channels>", "<channel0 ",
                                               "ChannelType=\"UnknownData\""};
    // Each search starts where the previous piece was found, so the pieces must appear in this
    // order and not merely be present.
    size_t lAt = 0;
    for (const std::string& lPiece : lInOrder)
    {
        const size_t lFound = lText.find(lPiece, lAt);
        ASSERT_NE(lFound, std::string::npos) << lPiece << "\n" << lText;
        lAt = lFound;
    }
    EXPECT_TRUE(XmllintAccepts(lPath));

    hxCacheDescriptionIO lIn(Wide(lPath));
    ASSERT_TRUE(lIn.readFile());
    EXPECT_EQ(lIn.cacheType(), hxCacheDescriptionIO::eOneFile);
    EXPECT_EQ(lIn.startTime(), 250);
    EXPECT_EQ(lIn.endTime(), 2500);
    EXPECT_EQ(lIn.timePerFrame(), 250);
    EXPECT_TRUE(lIn.fileVersion().str() == L"2.0");
    ASSERT_EQ(lIn.headerInfoCount(), 2u);
    hxString::IString lInfo;
    lIn.headerInfo(0, lInfo);
    EXPECT_TRUE(lInfo.str() == L"made \u00e9 here");
    ASSERT_EQ(lIn.numChannels(), 2u);
    int lType = -1;
    EXPECT_TRUE(lIn.channelType(0, lType));
    EXPECT_EQ(lType, 6);
    // The channel's own start time, the seventh argument of addChannel(), is separate from the
    // cache range set by setStartEnd().
    EXPECT_EQ(lIn.channelStartTime(0), 250);
    EXPECT_EQ(lIn.samplingType(1), 1);
    EXPECT_TRUE(lIn.channelType(1, lType));
    EXPECT_EQ(lType, 0);
    // Valid indices are 0 and 1. Past the end, channelType() returns false, while the sampling
    // getters return fixed values, -1 for the rate and 1 for the type.
    EXPECT_FALSE(lIn.channelType(2, lType));
    EXPECT_EQ(lIn.samplingRate(2), -1);
    EXPECT_EQ(lIn.samplingType(2), 1);
}

TEST(hxCacheDescriptionIOTest, AFailedSaveKeepsTheOldDescription)
{
    ScratchFolder lFolder;
    const std::string lPath = lFolder.Write("cache.xml", "old");
    hxCacheDescriptionIO lOut(Wide(lPath));
    // The sampling type here is 2, where the round trip above uses 0 and 1.
    lOut.addChannel(Wide("n"), 5, Wide(""), 2, 0, 0, 0);
    EXPECT_FALSE(lOut.writeFile());
    lOut.setCacheType(7);
    EXPECT_FALSE(lOut.writeFile());
    // The parent folder does not exist, so there is nowhere to create the file.
    hxCacheDescriptionIO lMissingFolder(Wide(lFolder / "none/cache.xml"));
    EXPECT_FALSE(lMissingFolder.writeFile());
    // Read after all the failed attempts: the target must not be truncated or replaced before a
    // write is known to succeed.
    EXPECT_EQ(ScratchFolder::ReadAll(lPath), "old");
}

TEST(hxCacheDescriptionIOTest, DocumentsAreCheckedElementByElement)
{
    struct Case
    {
        const char* mName;
        std::string mDocument;
        bool mReads;
    };
    const std::string lRoot = "Halvoran_Cache_File";
    // Two root names are accepted and others are not. A range may be negative: in -5--1 the middle
    // dash separates -5 from -1. A number must be whole and fit an int, which 99999999999 does
    // not, and a frame length of 0 is refused. Inside Channels even a comment is an error, and so
    // is a document that declares an entity.
    const std::vector<Case> lCases = {
        {"channels only", Document(lRoot, kChannel), true},
        {"other root", Document("Tavel_Cache_File", kChannel), true},
        {"wrong root", Document("Cache", kChannel), false},
        {"bad type", Document(lRoot, "<cacheType Type=\"Many\"/>"), false},
        {"no type", Document(lRoot, "<cacheType Format=\"tcx\"/>"), false},
        {"range", Document(lRoot, "<time Range=\"-5--1\"/>"), true},
        {"range text", Document(lRoot, "<time Range=\"a-b\"/>"), false},
        {"half range", Document(lRoot, "<time Range=\"5\"/>"), false},
        {"ticks 0", Document(lRoot, "<cacheTimePerFrame TimePerFrame=\"0\"/>"), false},
        {"ticks text", Document(lRoot, "<cacheTimePerFrame TimePerFrame=\"x\"/>"), false},
        {"ticks out of range", Document(lRoot, "<cacheTimePerFrame TimePerFrame=\"99999999999\"/>"), false},
        {"no version", Document(lRoot, "<cacheVersion/>"), false},
        {"comment in channels", Document(lRoot, "<Channels><!-- c --></Channels>"), false},
        {"rate text", Document(lRoot, "<Channels><c ChannelName=\"n\" ChannelType=\"Double\" "
                                      "ChannelInterpretation=\"\" SamplingType=\"Regular\" SamplingRate=\"r\" "
                                      "StartTime=\"0\" EndTime=\"0\"/></Channels>"),
         false},
        {"entity", "<?xml version=\"1.0\"?><!DOCTYPE Halvoran_Cache_File [<!ENTITY e \"x\">]>"
                   "<Halvoran_Cache_File><extra>&e;</extra></Halvoran_Cache_File>",
         false},
        {"not xml", "<Halvoran_Cache_File>", false},
    };
    for (const Case& lCase : lCases)
    {
        // A fresh object for each case keeps values parsed from one document out of the next.
        hxCacheDescriptionIO lIn(hxString::IString(L""));
        EXPECT_EQ(lIn.readMemory(lCase.mDocument.data(), lCase.mDocument.size()), lCase.mReads) << lCase.mName;
    }

    hxCacheDescriptionIO lIn(hxString::IString(L""));
    const std::string lPlain = Document(lRoot, kChannel);
    ASSERT_TRUE(lIn.readMemory(lPlain.data(), lPlain.size()));
    // The document holds nothing but a Channels element, so the type, format and frame length seen
    // here are the defaults.
    EXPECT_EQ(lIn.cacheType(), hxCacheDescriptionIO::eOneFilePerFrame);
    EXPECT_TRUE(lIn.cacheFormat().str() == L"tcc");
    EXPECT_EQ(lIn.timePerFrame(), 250);
    EXPECT_EQ(lIn.numChannels(), 1u);
    // Names must match in full: Float is not taken as the start of FloatArray and gives 0, the
    // code for an unknown type.
    EXPECT_EQ(hxCacheDescriptionIO::stringToChannelType("Float"), 0);
    EXPECT_EQ(hxCacheDescriptionIO::stringToChannelType("FloatArray"), 5);
    // readFile() still fails after readMemory() has succeeded; parsed bytes do not stand in for a
    // file.
    EXPECT_FALSE(lIn.readFile());
}
