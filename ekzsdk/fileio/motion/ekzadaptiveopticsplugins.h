#ifndef EKZSDK_FILEIO_MOTION_EKZADAPTIVEOPTICSPLUGINS_H
#define EKZSDK_FILEIO_MOTION_EKZADAPTIVEOPTICSPLUGINS_H

#include "ekzsdk/fileio/motion/ekzmotionbase.h"

// Reads an AOA file's markers, Marker1 to MarkerN, under "AOA:optical"; the same class reads
// MCD files, which hold the same text, when the flag is set.
class EkzReaderAdaptiveOptics : public EkzReaderMotionBase
{
public:
    EkzReaderAdaptiveOptics(EkzManager& pManager, int pID, bool pMCD, EkzStatus& pStatus);
    ~EkzReaderAdaptiveOptics() override;

    IEkzFileMotionBase* CreateFileObject(const char* pFileName) override;
    void SetReadOptions() override;

    bool IsMCD() const { return mMCD; }

private:
    bool mMCD;
};

// Writes the selected nodes' positions as AOA, or as MCD when the flag is set.
class EkzWriterAdaptiveOptics : public EkzWriterMotionBase
{
public:
    EkzWriterAdaptiveOptics(EkzManager& pManager, int pID, bool pMCD, EkzStatus& pStatus);
    ~EkzWriterAdaptiveOptics() override;

    IEkzFileMotionBase* CreateFileObject(const char* pFileName) override;
    void SetWriteOptions() override;

    bool IsMCD() const { return mMCD; }

private:
    bool mMCD;
};

#endif
