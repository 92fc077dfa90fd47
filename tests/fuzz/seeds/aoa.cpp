// AOA marker files, hand-written: a title before the header, header words in other cases, an
// exact zero, words past the reals, a blank line, and a file a point line short.
#include "../seedwriters.h"

#include <string>
#include <utility>

namespace
{
bool WriteAoaSeeds(const std::string& pFolder, int& pWritten)
{
    const std::pair<const char*, const char*> lSeeds[] = {
        {"titled", "Session 4\nframes = 2 markers = 3 Hz = 60\n1 2 3\n4 5 6\n7 8 9\n1.5 2.5 3.5\n0 0 0\n0 0 0.0001\n"},
        {"cases", "FRAMES\t=\t1 Markers = 2 hz = 25\n1 2 3 extra\n\n-4.5 5.25 6e1\n"},
        {"short", "frames = 3 markers = 1 Hz = 30\n1 2 3\n1 2 3\n"},
        {"nomarkers", "frames = 2 markers = 0 Hz = 30\n\n\n"},
    };
    for (const auto& lSeed : lSeeds)
    {
        if (!WriteTextSeed(pFolder + "/markers-" + lSeed.first + ".aoa", lSeed.second, pWritten))
            return false;
    }
    return true;
}
} // namespace

EKZ_SEED_WRITER(aoa, WriteAoaSeeds);
