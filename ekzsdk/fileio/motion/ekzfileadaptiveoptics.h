#ifndef EKZSDK_FILEIO_MOTION_EKZFILEADAPTIVEOPTICS_H
#define EKZSDK_FILEIO_MOTION_EKZFILEADAPTIVEOPTICS_H

#include "ekzsdk/fileio/motion/ekzmotionbase.h"
#include "ekzsdk/fileio/motion/ekztextfile.h"

// An AOA (or MCD, the same text) marker file: a header line "frames = F markers = M Hz = R",
// then one "x y z" line per marker, frame after frame. No names, frame numbers or gaps.
class EkzFileAdaptiveOptics : public EkzTextFile, public IEkzFileMotionBase
{
public:
    EkzFileAdaptiveOptics();
    ~EkzFileAdaptiveOptics() override;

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
    // The next word is pWord, in any case; pWord is one word, without delimiters. The cursor
    // moves past it only when it is there.
    bool Word(const char* pWord);
    bool StreamGood() const;
};

#endif
