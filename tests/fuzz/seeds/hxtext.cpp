// Seeds of the hxtext target: plain names, paths with doubled separators and parent steps,
// UTF-8 with and without a byte-order mark, and broken sequences.
#include "../seedwriters.h"

#include <string>
#include <utility>
#include <vector>

namespace
{
bool WriteHxTextSeeds(const std::string& pFolder, int& pWritten)
{
    const std::vector<std::pair<std::string, std::string>> lSeeds = {
        {"plain", "cache_frame12.mcx"},
        {"parents", "a//b/../../../c/./d/..//e/"},
        {"root", "/../x/../../y"},
        {"backslash", "c:\\\\dir\\..\\file.dat"},
        {"utf8", "caf\xc3\xa9/\xe2\x84\x83.txt"},
        {"bom", "\xEF\xBB\xBF" "name"},
        {"broken", "a\xff\xc3(\xe2\x82/\xf0\x9f"},
        {"overlong", "\xc0\xaf\xe0\x80\xaf"},
    };
    for (const auto& lSeed : lSeeds)
        if (!WriteTextSeed(pFolder + "/hxtext-" + lSeed.first + ".txt", lSeed.second, pWritten))
            return false;
    return true;
}
} // namespace

EKZ_SEED_WRITER(hxtext, WriteHxTextSeeds);
