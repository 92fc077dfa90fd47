// HTR files written by hand: every rotation order, length and angle unit, a hierarchy listed
// children first, and the damaged forms the reader refuses (cycles, a scale factor of 0).
#include "../seedwriters.h"

#include <string>

namespace
{
// Assembles complete HTR texts from a fixed frame and a few exchangeable parts, and saves one file
// per variant. WriteHtrSeeds chooses the parts and HtrSeed joins them. The frame fixes two
// segments, Hips and Spine, with two frames each, so the hierarchy and base texts passed in must
// name these two. They must also end in a newline, because the next section header follows them
// directly. Writing stops at the first file that fails.
std::string HtrSeed(const char* pOrder, const char* pUnits, const char* pAngles, const char* pScale,
                    const std::string& pHierarchy, const std::string& pBase)
{
    std::string lText = std::string("[Header]\nFileType htr\nDataType HTRS\nFileVersion 1\nNumSegments 2\n"
                                    "NumFrames 2\nDataFrameRate 30\nEulerRotationOrder ") +
                        pOrder + "\nCalibrationUnits " + pUnits + "\nRotationUnits " + pAngles +
                        "\nGlobalAxisofGravity Y\nBoneLengthAxis Y\nScaleFactor " + pScale +
                        "\n[SegmentNames&Hierarchy]\n" + pHierarchy + "[BasePosition]\n" + pBase;
    lText += "[Hips]\n1 100 0 0 10 20 30 1.0\n2 110 0 0 15 25 35 1.0\n"
             "[Spine]\n1 0 0 0 0 0 0 1.0\n2 0 1 0 5 0 0 1.0\n[EndOfFile]\n";
    return lText;
}

bool WriteHtrSeeds(const std::string& pFolder, int& pWritten)
{
    const std::string kHierarchy = "Hips GLOBAL\nSpine Hips\n";
    const std::string kBase = "Hips 100 200 300 0 0 90 10\nSpine 0 50 0 10 0 0 5\n";
    const char* const kOrders[6] = {"ZYX", "YXZ", "XZY", "ZXY", "YZX", "XYZ"};
    const char* const kUnits[3] = {"mm", "cm", "in"};
    // Periods of 3 for units and 2 for angles pair each length unit with both angle units over six
    // files: i = 1 gives YXZ, cm, Radians and i = 4 gives YZX, cm, Degrees. The scale 2.5 appears
    // at i = 3, with ZXY.
    for (int i = 0; i < 6; ++i)
        if (!WriteTextSeed(pFolder + "/htr-order-" + kOrders[i] + ".htr",
                           HtrSeed(kOrders[i], kUnits[i % 3], i % 2 ? "Radians" : "Degrees", i == 3 ? "2.5" : "1.0",
                                   kHierarchy, kBase),
                           pWritten))
            return false;
    // The base positions are reversed along with the hierarchy, so both sections list Spine before
    // its parent Hips.
    const std::string kReversed = "Spine Hips\nHips GLOBAL\n";
    const std::string kReversedBase = "Spine 0 50 0 10 0 0 5\nHips 100 200 300 0 0 90 10\n";
    return WriteTextSeed(pFolder + "/htr-children-first.htr",
                         HtrSeed("ZYX", "mm", "Degrees", "1.0", kReversed, kReversedBase), pWritten) &&
           WriteTextSeed(pFolder + "/htr-cycle.htr",
                         HtrSeed("ZYX", "mm", "Degrees", "1.0", "Hips Spine\nSpine Hips\n", kBase), pWritten) &&
           WriteTextSeed(pFolder + "/htr-zero-scale.htr", HtrSeed("ZYX", "mm", "Degrees", "0", kHierarchy, kBase),
                         pWritten);
}
} // namespace

EKZ_SEED_WRITER(htr, WriteHtrSeeds);
