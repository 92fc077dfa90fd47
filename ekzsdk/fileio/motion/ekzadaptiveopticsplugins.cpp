/*
 * Connects the motion reader and writer classes to EkzFileAdaptiveOptics, for AOA and MCD alike.
 * CreateFileObject on either side goes through one helper that opens the file for reading or
 * writing and gives back null on failure. The object held in mFileObject is destroyed by the
 * derived destructors. The MCD flag changes the descriptions and the reader's format name, while
 * the file is opened the same way for both.
 */
#include "ekzsdk/fileio/motion/ekzadaptiveopticsplugins.h"

#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/fileio/ekziosettings.h"
#include "ekzsdk/fileio/motion/ekzfileadaptiveoptics.h"

namespace
{
// An AOA file object opened in the mode, or null with nothing left behind.
IEkzFileMotionBase* OpenAdaptiveOpticsFile(const char* pFileName, const char* pMode, EkzIOSettings* pSettings)
{
    EkzFileAdaptiveOptics* lFile = EkzNew<EkzFileAdaptiveOptics>();
    // Set before Open, so that the settings are in place while the file is being opened.
    lFile->mIOSettings = pSettings;
    if (lFile->Open(pFileName, pMode))
        return lFile;
    EkzDelete(lFile);
    return nullptr;
}

// Destroyed through the interface: the whole object goes.
void DestroyAdaptiveOpticsFile(IEkzFileMotionBase*& pFile)
{
    // The caller's pointer is cleared afterwards, so a second call on it does nothing.
    if (pFile)
        EkzDelete(pFile);
    pFile = nullptr;
}
} // namespace

EkzReaderAdaptiveOptics::EkzReaderAdaptiveOptics(EkzManager& pManager, int pID, bool pMCD, EkzStatus& pStatus)
    : EkzReaderMotionBase(pManager, pID, pStatus), mMCD(pMCD)
{
    mDescription = pMCD ? "Superfluo MCD File Importer" : "Adaptive Optics AOA File Importer";
    mFormatName = pMCD ? "MCD" : "AOA";
}

EkzReaderAdaptiveOptics::~EkzReaderAdaptiveOptics()
{
    DestroyAdaptiveOpticsFile(mFileObject);
}

IEkzFileMotionBase* EkzReaderAdaptiveOptics::CreateFileObject(const char* pFileName)
{
    return OpenAdaptiveOpticsFile(pFileName, "r", GetIOSettings());
}

void EkzReaderAdaptiveOptics::SetReadOptions()
{
    // Without settings nothing happens; otherwise the three options become true, whatever they
    // held before.
    if (EkzIOSettings* lSettings = GetIOSettings())
    {
        lSettings->SetBoolProp("Import|AdvOptGrp|FileFormat|Motion_Base|MotionAsOpticalSegments", true);
        lSettings->SetBoolProp("Import|AdvOptGrp|FileFormat|Motion_Base|MotionExactZeroAsOccluded", true);
        lSettings->SetBoolProp("Import|AdvOptGrp|FileFormat|Motion_Base|MotionSetOccludedToLastValidPos", true);
    }
}

EkzWriterAdaptiveOptics::EkzWriterAdaptiveOptics(EkzManager& pManager, int pID, bool pMCD, EkzStatus& pStatus)
    : EkzWriterMotionBase(pManager, pID, pStatus), mMCD(pMCD)
{
    mDescription = pMCD ? "Superfluo MCD File Exporter" : "Adaptive Optics AOA File Exporter";
}

EkzWriterAdaptiveOptics::~EkzWriterAdaptiveOptics()
{
    DestroyAdaptiveOpticsFile(mFileObject);
}

IEkzFileMotionBase* EkzWriterAdaptiveOptics::CreateFileObject(const char* pFileName)
{
    return OpenAdaptiveOpticsFile(pFileName, "w", GetIOSettings());
}

void EkzWriterAdaptiveOptics::SetWriteOptions() {}
