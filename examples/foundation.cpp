// A tour of the foundation layer: time modes and timecode, units, paths and status.
#include "ekzsdk/ekzsdk.h"

#include <cstdio>

int main()
{
    std::printf("Time modes:\n");
    // Starts at 1, so the mode with value 0 is not listed; eModesCount is the exclusive end.
    for (int i = 1; i < EkzTime::eModesCount; ++i)
    {
        const EkzTime::EMode lMode = static_cast<EkzTime::EMode>(i);
        // A value without a name is skipped, which also keeps a null pointer from reaching the %s
        // below.
        if (!EkzGetTimeModeName(lMode))
            continue;
        std::printf("  %2d %-22s %10.4f fps\n", i, EkzGetTimeModeName(lMode), EkzTime::GetFrameRate(lMode));
    }

    EkzTime lTime;
    // That is 1 h 1 min 1.5 s; at 24 fps the half second comes to 12 frames.
    lTime.SetSecondDouble(3661.5);
    std::printf("\n3661.5 s is %s in NTSC drop frame and %s at 24 fps\n",
                lTime.GetTimeString(EkzTime::eHours, EkzTime::eFrames, EkzTime::eNTSCDropFrame, EkzTime::eSMPTE)
                    .Buffer(),
                lTime.GetTimeString(EkzTime::eHours, EkzTime::eFrames, EkzTime::eFrames24, EkzTime::eSMPTE).Buffer());

    // A metre is 100 / 2.54 inches, about 39.370079.
    std::printf("1 %s = %.6f %s\n", EkzSystemUnit::m.GetScaleFactorAsString(false).Buffer(),
                EkzSystemUnit::m.GetConversionFactorTo(EkzSystemUnit::Inch),
                EkzSystemUnit::Inch.GetScaleFactorAsString_Plurial().Buffer());

    std::printf("Clean(\"a/./b/../c//d\") = %s\n", EkzPathUtils::Clean("a/./b/../c//d").Buffer());

    EkzStatus lStatus;
    // The trailing argument fills the %s, giving: File "notes.txt" is not a scene.
    lStatus.SetCode(EkzStatus::eInvalidFile, "File \"%s\" is not a scene", "notes.txt");
    std::printf("status %d: %s\n", static_cast<int>(lStatus.GetCode()), lStatus.GetErrorString());
    return 0;
}
