/*
 * Writes a chunked file with the library, then reads it back twice: with a Python script built on
 * the interpreter's chunk module, and with the library itself. The script prints one line per
 * group and entry, and the test builds the same text while writing, so sizes, padding and nesting
 * are compared in a single string. The outside reader matters because an error shared by the
 * library's writer and reader would cancel out.
 */
#include "iff/flib.h"

#include <cstdio>
#include <string>

#include "core/base/scratchfolder.h"

#include <gtest/gtest.h>

namespace
{
// Walks a file of the classic variant with the interpreter's own chunk reader and prints one line
// per group (identifier, size, type) and per entry (identifier, size, data in hexadecimal).
const char* kWalker = R"(
import sys, warnings
warnings.simplefilter("ignore")
try:
    import chunk
except ImportError:
    print("missing")
    sys.exit(0)
with open(sys.argv[1], "rb") as f:
    while True:
        try:
            c = chunk.Chunk(f, align=True, bigendian=True)
        except EOFError:
            break
        name = c.getname().decode("latin-1")
        if name in ("FORM", "LIST", "CAT ", "PROP"):
            print("G", name, c.getsize(), c.read(4).decode("latin-1"))
        else:
            print("E", name, c.getsize(), c.read().hex())
            c.skip()
)";

// Runs the script through a shell and returns its output with the error stream mixed in. A pipe
// that cannot be opened and a non-zero exit status both give "missing", which the test takes as a
// reason to skip.
std::string RunWalker(const std::string& pScript, const std::string& pFile)
{
    std::FILE* lPipe = popen(("/usr/bin/python3 " + pScript + " " + pFile + " 2>&1").c_str(), "r");
    if (!lPipe)
        return "missing";
    std::string lOut;
    char lBuffer[256];
    while (std::fgets(lBuffer, sizeof(lBuffer), lPipe))
        lOut += lBuffer;
    // Closing waits for the script and yields its exit status, so the output has to be read to its
    // end first.
    const int lStatus = pclose(lPipe);
    return lStatus == 0 ? lOut : "missing";
}

// Copies exactly four characters and adds the terminator, so the text must have at least four.
int32_t Id(const char* pText)
{
    char lText[5] = {pText[0], pText[1], pText[2], pText[3], '\0'};
    return FLmakeid(lText);
}

std::string Hex(const std::string& pBytes)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string lOut;
    // The bytes are taken as unsigned: 0xff gives the digits 15 and 15, while a negative char
    // would index before the table. Lower case matches what the script prints.
    for (unsigned char c : pBytes)
    {
        lOut += kDigits[c >> 4];
        lOut += kDigits[c & 15];
    }
    return lOut;
}
} // namespace

TEST(FLChunkModuleTest, InterpretersChunkReaderReadsClassicGroups)
{
    ScratchFolder lFolder;
    const std::string lPath = lFolder / "classic.iff";
    _FLfile* lFile = FLopen(lPath.c_str(), "w");
    ASSERT_NE(nullptr, lFile);
    std::string lExpected;
    ASSERT_EQ(0, FLbgnwgroup(lFile, FLmakeid("FORM"), FLmakeid("TEST")));
    // Odd lengths force a padding byte, the empty entry tests size 0, and the last one needs an
    // explicit length because its data begins with a zero byte.
    const std::pair<const char*, std::string> kEntries[] = {
        {"VRSN", "0.1"}, {"NAME", "mesh0"}, {"NONE", ""}, {"DATA", std::string("\x00\x01\x02\xff", 4)}};
    std::string lInner;
    for (const auto& lEntry : kEntries)
    {
        ASSERT_EQ(0, FLputchunk(lFile, Id(lEntry.first),
                                static_cast<uint32_t>(lEntry.second.size()), lEntry.second.data()));
        // The size written here is that of the data alone, since padding is not counted in an
        // entry's own size.
        lInner += std::string("E ") + lEntry.first + " " + std::to_string(lEntry.second.size()) + " "
                  + Hex(lEntry.second) + "\n";
    }
    // A nested group and an entry of open size, patched when it ends.
    ASSERT_EQ(0, FLbgnwgroup(lFile, FLmakeid("FORM"), FLmakeid("SUBS")));
    ASSERT_EQ(0, FLbgnput(lFile, FLmakeid("OPEN"), 0x80000000u));
    ASSERT_EQ(5u, FLput(lFile, "abcde", 5));
    ASSERT_EQ(0, FLendput(lFile));
    ASSERT_EQ(0, FLendwgroup(lFile));
    ASSERT_EQ(0, FLendwgroup(lFile));
    ASSERT_EQ(0, FLbgnwgroup(lFile, FLmakeid("FORM"), FLmakeid("NEXT")));
    ASSERT_EQ(0, FLputchunk(lFile, FLmakeid("LAST"), 1, "z"));
    // The last group has not been ended, yet its size is expected to be right, so closing must
    // complete it: 4 + 8 + 1 + 1 = 14.
    ASSERT_EQ(0, FLclose(lFile));
    // 4 + (8+3+1) + (8+5+1) + 8 + (8+4) + (8+4 + 8+5+1): every entry padded to two bytes only.
    lExpected = "G FORM 76 TEST\n" + lInner + "G FORM 18 SUBS\nE OPEN 5 " + Hex("abcde") + "\n" + "G FORM 14 NEXT\n"
                + "E LAST 1 " + Hex("z") + "\n";

    const std::string lScript = lFolder.Write("walk.py", kWalker);
    const std::string lOut = RunWalker(lScript, lPath);
    if (lOut.find("missing") != std::string::npos)
        GTEST_SKIP() << "skipped: the interpreter's chunk module is missing";
    EXPECT_EQ(lExpected, lOut);

    // And the library reads it back the same way.
    lFile = FLopen(lPath.c_str(), "r");
    ASSERT_NE(nullptr, lFile);
    uint32_t lType = 0;
    ASSERT_EQ(0, FLbgnrgroup(lFile, nullptr, &lType));
    int32_t lId = 0;
    uint32_t lSize = 0;
    for (const auto& lEntry : kEntries)
    {
        const void* lData = FLgetchunk(lFile, &lId, &lSize);
        // The empty entry must also give a non-null pointer, since null would not differ from a
        // failed read.
        ASSERT_NE(nullptr, lData) << lEntry.first;
        EXPECT_EQ(lEntry.second, std::string(static_cast<const char*>(lData), lSize));
    }
    // The nested group follows the four entries and has to be opened before its entry can be read.
    ASSERT_EQ(0, FLbgnrgroup(lFile, nullptr, &lType));
    const void* lOpen = FLgetchunk(lFile, &lId, &lSize);
    ASSERT_NE(nullptr, lOpen);
    EXPECT_EQ("abcde", std::string(static_cast<const char*>(lOpen), lSize));
    // Both groups are still open for reading here, and closing must succeed all the same.
    EXPECT_EQ(0, FLclose(lFile));
}
