#ifndef EKZSDK_FILEIO_MOTION_EKZFILEMOTIONANALYSISTRC_H
#define EKZSDK_FILEIO_MOTION_EKZFILEMOTIONANALYSISTRC_H

#include "ekzsdk/fileio/motion/ekzmotionbase.h"
#include "ekzsdk/fileio/motion/ekztextfile.h"

// A TRC marker file: three header lines, marker names, coordinate labels, then one
// tab-separated line per frame; an occluded marker has three empty fields.
class EkzFileMotionAnalysisTrc : public EkzTextFile, public IEkzFileMotionBase
{
public:
    EkzFileMotionAnalysisTrc();
    ~EkzFileMotionAnalysisTrc() override;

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

    static const char* const smType;
    static const char* const smDel;
    static const char* const smCom;

private:
    bool Keywords(const char* const* pWords, int pCount);
    // The next field, going on to the next line when this one is used up.
    bool NextField(EkzString& pField);
    bool StreamGood() const;
    // Spaces padding a field; whether there were any.
    bool SkipPadding();
    // The padding after a field and the white-space character that ends it; false when there is
    // neither.
    bool SkipSeparator();
};

#endif
