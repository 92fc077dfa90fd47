#ifndef EKZSDK_FILEIO_MOTION_EKZFILEVICON_H
#define EKZSDK_FILEIO_MOTION_EKZFILEVICON_H

#include "ekzsdk/fileio/motion/ekzmotionbase.h"
#include "ekzsdk/fileio/motion/ekzviconloaderbase.h"

#include <vector>

class EkzIOSettings;

// A C3D marker file: the "POINT" group's labels, units and screen axes, the time code, and one
// record per marker and frame. Files are written in DEC format with labels and descriptions.
class EkzFileVicon : public EkzViconLoaderBase, public IEkzFileMotionBase
{
public:
    EkzFileVicon();
    ~EkzFileVicon() override;

    bool Open(const char* pPath, const char* pMode) override;
    bool Close() override;
    bool ReadHeader(int& pMarkerCount, EkzTime& pStart, int& pFrameCount, double& pFrameRate,
                    double& pScale) override;
    bool ReadAnimationHeader(EkzArray<EkzString*>& pNames, bool pKeepPrefix) override;
    bool ReadAnimationFrame(EkzArray<EkzVector4>& pPoints, int pMarkerCount, EkzTime& pTime, int& pFrame,
                            EkzTime pPeriod, bool pExactZeroAsOccluded) override;
    bool ReadFooter() override;
    bool PrintHeader(int pMarkerCount, EkzTime pStart, int pFrameCount, double pFrameRate, double pScale) override;
    bool PrintAnimationHeader(EkzArray<EkzString*>& pNames) override;
    bool PrintAnimationFrame(const EkzVector4* pPoints, int pCount, EkzTime pTime, int pFrame) override;
    bool PrintFooter() override;

    bool PrintLabelsAndDescriptions(EkzArray<EkzString*>& pNames);
    // Adds the file's time code to the import start; the read position is kept.
    void GetTimeOffset();
    // The scene position a file point goes to through the axis map.
    void MapPoint(const double pFile[3], double pScene[3]) const;

    // Labels take their length plus one in a dimension byte.
    static const int kLongestLabel = 254;

    EkzIOSettings* mIOSettings;

private:
    void ApplyScreenAxis(const char* pText, int pLength, int pEntry);

    // One frame's records as written.
    std::vector<char> mFrameBytes;
};

#endif
