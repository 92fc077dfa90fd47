#include "ekzsdk/fileio/motion/ekzmotionformats.h"

EkzReaderBiovision::EkzReaderBiovision(EkzManager& pManager, int pID, EkzStatus& pStatus)
    : EkzReaderUnavailable(pManager, pID, pStatus, "BVH")
{
}

EkzReaderBiovision::~EkzReaderBiovision() {}

EkzWriterBiovision::EkzWriterBiovision(EkzManager& pManager, int pID, EkzStatus& pStatus)
    : EkzWriterUnavailable(pManager, pID, pStatus, "BVH")
{
}

EkzWriterBiovision::~EkzWriterBiovision() {}

EkzReaderMotionAnalysisHtr::EkzReaderMotionAnalysisHtr(EkzManager& pManager, int pID, EkzStatus& pStatus)
    : EkzReaderUnavailable(pManager, pID, pStatus, "HTR")
{
}

EkzReaderMotionAnalysisHtr::~EkzReaderMotionAnalysisHtr() {}

EkzWriterMotionAnalysisHtr::EkzWriterMotionAnalysisHtr(EkzManager& pManager, int pID, EkzStatus& pStatus)
    : EkzWriterUnavailable(pManager, pID, pStatus, "HTR")
{
}

EkzWriterMotionAnalysisHtr::~EkzWriterMotionAnalysisHtr() {}

EkzReaderMotionAnalysisTrc::EkzReaderMotionAnalysisTrc(EkzManager& pManager, int pID, EkzStatus& pStatus)
    : EkzReaderUnavailable(pManager, pID, pStatus, "TRC")
{
}

EkzReaderMotionAnalysisTrc::~EkzReaderMotionAnalysisTrc() {}

EkzWriterMotionAnalysisTrc::EkzWriterMotionAnalysisTrc(EkzManager& pManager, int pID, EkzStatus& pStatus)
    : EkzWriterUnavailable(pManager, pID, pStatus, "TRC")
{
}

EkzWriterMotionAnalysisTrc::~EkzWriterMotionAnalysisTrc() {}

EkzReaderAcclaimAsf::EkzReaderAcclaimAsf(EkzManager& pManager, int pID, EkzStatus& pStatus)
    : EkzReaderUnavailable(pManager, pID, pStatus, "ASF")
{
}

EkzReaderAcclaimAsf::~EkzReaderAcclaimAsf() {}

EkzWriterAcclaimAsf::EkzWriterAcclaimAsf(EkzManager& pManager, int pID, EkzStatus& pStatus)
    : EkzWriterUnavailable(pManager, pID, pStatus, "ASF")
{
}

EkzWriterAcclaimAsf::~EkzWriterAcclaimAsf() {}

EkzReaderAcclaimAmc::EkzReaderAcclaimAmc(EkzManager& pManager, int pID, EkzStatus& pStatus)
    : EkzReaderUnavailable(pManager, pID, pStatus, "AMC")
{
}

EkzReaderAcclaimAmc::~EkzReaderAcclaimAmc() {}

EkzWriterAcclaimAmc::EkzWriterAcclaimAmc(EkzManager& pManager, int pID, EkzStatus& pStatus)
    : EkzWriterUnavailable(pManager, pID, pStatus, "AMC")
{
}

EkzWriterAcclaimAmc::~EkzWriterAcclaimAmc() {}

EkzReaderVicon::EkzReaderVicon(EkzManager& pManager, int pID, EkzStatus& pStatus)
    : EkzReaderUnavailable(pManager, pID, pStatus, "C3D")
{
}

EkzReaderVicon::~EkzReaderVicon() {}

EkzWriterVicon::EkzWriterVicon(EkzManager& pManager, int pID, EkzStatus& pStatus)
    : EkzWriterUnavailable(pManager, pID, pStatus, "C3D")
{
}

EkzWriterVicon::~EkzWriterVicon() {}

EkzReaderAdaptiveOptics::EkzReaderAdaptiveOptics(EkzManager& pManager, int pID, bool pMCD, EkzStatus& pStatus)
    : EkzReaderUnavailable(pManager, pID, pStatus, pMCD ? "MCD" : "AOA"), mMCD(pMCD)
{
}

EkzReaderAdaptiveOptics::~EkzReaderAdaptiveOptics() {}

EkzWriterAdaptiveOptics::EkzWriterAdaptiveOptics(EkzManager& pManager, int pID, bool pMCD, EkzStatus& pStatus)
    : EkzWriterUnavailable(pManager, pID, pStatus, pMCD ? "MCD" : "AOA"), mMCD(pMCD)
{
}

EkzWriterAdaptiveOptics::~EkzWriterAdaptiveOptics() {}
