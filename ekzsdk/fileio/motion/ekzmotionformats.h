#ifndef EKZSDK_FILEIO_MOTION_EKZMOTIONFORMATS_H
#define EKZSDK_FILEIO_MOTION_EKZMOTIONFORMATS_H

#include "ekzsdk/fileio/ekzunavailableformat.h"

// The readers and writers of the motion-capture formats. Not available yet: they are registered, created and given
// their options, and every open, create, read and write fails and says so.

class EkzReaderBiovision : public EkzReaderUnavailable
{
public:
    EkzReaderBiovision(EkzManager& pManager, int pID, EkzStatus& pStatus);
    ~EkzReaderBiovision() override;
};

class EkzWriterBiovision : public EkzWriterUnavailable
{
public:
    EkzWriterBiovision(EkzManager& pManager, int pID, EkzStatus& pStatus);
    ~EkzWriterBiovision() override;
};

class EkzReaderMotionAnalysisHtr : public EkzReaderUnavailable
{
public:
    EkzReaderMotionAnalysisHtr(EkzManager& pManager, int pID, EkzStatus& pStatus);
    ~EkzReaderMotionAnalysisHtr() override;
};

class EkzWriterMotionAnalysisHtr : public EkzWriterUnavailable
{
public:
    EkzWriterMotionAnalysisHtr(EkzManager& pManager, int pID, EkzStatus& pStatus);
    ~EkzWriterMotionAnalysisHtr() override;
};

class EkzReaderMotionAnalysisTrc : public EkzReaderUnavailable
{
public:
    EkzReaderMotionAnalysisTrc(EkzManager& pManager, int pID, EkzStatus& pStatus);
    ~EkzReaderMotionAnalysisTrc() override;
};

class EkzWriterMotionAnalysisTrc : public EkzWriterUnavailable
{
public:
    EkzWriterMotionAnalysisTrc(EkzManager& pManager, int pID, EkzStatus& pStatus);
    ~EkzWriterMotionAnalysisTrc() override;
};

class EkzReaderAcclaimAsf : public EkzReaderUnavailable
{
public:
    EkzReaderAcclaimAsf(EkzManager& pManager, int pID, EkzStatus& pStatus);
    ~EkzReaderAcclaimAsf() override;
};

class EkzWriterAcclaimAsf : public EkzWriterUnavailable
{
public:
    EkzWriterAcclaimAsf(EkzManager& pManager, int pID, EkzStatus& pStatus);
    ~EkzWriterAcclaimAsf() override;
};

class EkzReaderAcclaimAmc : public EkzReaderUnavailable
{
public:
    EkzReaderAcclaimAmc(EkzManager& pManager, int pID, EkzStatus& pStatus);
    ~EkzReaderAcclaimAmc() override;
};

class EkzWriterAcclaimAmc : public EkzWriterUnavailable
{
public:
    EkzWriterAcclaimAmc(EkzManager& pManager, int pID, EkzStatus& pStatus);
    ~EkzWriterAcclaimAmc() override;
};

class EkzReaderVicon : public EkzReaderUnavailable
{
public:
    EkzReaderVicon(EkzManager& pManager, int pID, EkzStatus& pStatus);
    ~EkzReaderVicon() override;
};

class EkzWriterVicon : public EkzWriterUnavailable
{
public:
    EkzWriterVicon(EkzManager& pManager, int pID, EkzStatus& pStatus);
    ~EkzWriterVicon() override;
};

// One class for two formats: AOA, or MCD when the flag is set.
class EkzReaderAdaptiveOptics : public EkzReaderUnavailable
{
public:
    EkzReaderAdaptiveOptics(EkzManager& pManager, int pID, bool pMCD, EkzStatus& pStatus);
    ~EkzReaderAdaptiveOptics() override;

    bool IsMCD() const { return mMCD; }

private:
    bool mMCD;
};

// One class for two formats: AOA, or MCD when the flag is set.
class EkzWriterAdaptiveOptics : public EkzWriterUnavailable
{
public:
    EkzWriterAdaptiveOptics(EkzManager& pManager, int pID, bool pMCD, EkzStatus& pStatus);
    ~EkzWriterAdaptiveOptics() override;

    bool IsMCD() const { return mMCD; }

private:
    bool mMCD;
};

#endif
