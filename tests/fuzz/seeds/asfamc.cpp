// ASF skeletons, each followed by a NUL and an AMC motion for it: a small full skeleton and
// hand-written edge cases (radians, limits on their own lines, a loop in the hierarchy, seven DOFs,
// a long name, a huge frame number).
#include "../seedwriters.h"

#include <string>
#include <utility>

namespace
{
const char* const kSkeleton = ":version 1.10\n:name seed\n:units\n  mass 1.0\n  length 1.0\n  angle deg\n"
                              ":documentation\n  seed\n:root\n  order TX TY TZ RX RY RZ\n  axis XYZ\n"
                              "  position 0 0 0\n  orientation 0 0 0\n:bonedata\n"
                              "  begin\n    id 1\n    name a\n    direction 0 1 0\n    length 3\n"
                              "    axis 0 0 90 XYZ\n    dof rx ry rz\n    limits (-inf inf)\n (-10, 10)\n (-20 20)\n  end\n"
                              "  begin\n    id 2\n    name b\n    direction 1 0 0\n    length 2\n"
                              "    axis 0 0 0 XYZ\n    dof rx\n    limits (-180 180)\n  end\n"
                              ":hierarchy\n  begin\n    root a\n    a b\n  end\n";
const char* const kMotion = ":FULLY-SPECIFIED\n:DEGREES\n1\nroot 0 0 0 0 0 0\na 1 2 3\nb 4\n"
                            "2\nroot 1 0 0 0 0 0\na 2 3 4\nb 5\n3\nroot 2 0 0 0 0 0\na 3 4 5\nb 6\n";

std::string Pair(const std::string& pSkeleton, const std::string& pMotion)
{
    return pSkeleton + std::string(1, '\0') + pMotion;
}

std::string Replace(std::string pText, const std::string& pFrom, const std::string& pTo)
{
    const size_t lAt = pText.find(pFrom);
    if (lAt != std::string::npos)
        pText.replace(lAt, pFrom.size(), pTo);
    return pText;
}

bool WriteAsfAmcSeeds(const std::string& pFolder, int& pWritten)
{
    const std::string lSkeleton = kSkeleton;
    const std::pair<const char*, std::string> lSeeds[] = {
        {"small", Pair(lSkeleton, kMotion)},
        {"radians", Pair(Replace(lSkeleton, "angle deg", "angle rad"), kMotion)},
        {"loop", Pair(Replace(lSkeleton, "    a b\n", "    a b\n    b a\n"), kMotion)},
        {"seven-dofs", Pair(Replace(lSkeleton, "dof rx\n    limits (-180 180)",
                                    "dof tx ty tz rx ry rz rx\n    limits (-1 1) (-1 1) (-1 1) (-1 1) (-1 1) (-1 1) (-1 1)"),
                            ":FULLY-SPECIFIED\n1\nroot 0 0 0 0 0 0\na 1 2 3\nb 1 2 3 4 5 6 7\n")},
        {"long-name", Pair(Replace(Replace(lSkeleton, "name b", "name " + std::string(300, 'b')), "a b\n",
                                   "a " + std::string(300, 'b') + "\n"),
                           kMotion)},
        {"huge-frame", Pair(lSkeleton, ":FULLY-SPECIFIED\n1e300\nroot 0 0 0 0 0 0\n4294967297\na 1 2 3\n")},
        {"no-hierarchy", Pair(Replace(lSkeleton, ":hierarchy", ":skin x.skin"), kMotion)},
    };
    for (const auto& lSeed : lSeeds)
    {
        if (!WriteTextSeed(pFolder + "/asfamc-" + lSeed.first + ".asfamc", lSeed.second, pWritten))
            return false;
    }
    return true;
}
} // namespace

EKZ_SEED_WRITER(asfamc, WriteAsfAmcSeeds);
