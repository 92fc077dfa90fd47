// The built-in formats and their registration. The registry belongs to this layer, but the readers
// and writers it creates live in the format folders below: this file is the one place that knows
// them all.
#include "ekzsdk/fileio/ekzbuiltinformats.h"

#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/base/ekzfile.h"
#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/core/ekzstream.h"
#include "ekzsdk/fileio/3ds/ekz3ds.h"
#include "ekzsdk/fileio/alembic/ekzalembicreader.h"
#include "ekzsdk/fileio/collada/ekzcollada.h"
#include "ekzsdk/fileio/dxf/ekzdxf.h"
#include "ekzsdk/fileio/ekz/ekzreaderekz5.h"
#include "ekzsdk/fileio/ekz/ekzreaderekz6.h"
#include "ekzsdk/fileio/ekz/ekzreaderekz7.h"
#include "ekzsdk/fileio/ekz/ekzwriterekz5.h"
#include "ekzsdk/fileio/ekz/ekzwriterekz6.h"
#include "ekzsdk/fileio/ekz/ekzwriterekz7.h"
#include "ekzsdk/fileio/ekzexporter.h"
#include "ekzsdk/fileio/ekzimporter.h"
#include "ekzsdk/fileio/ekziopluginregistry.h"
#include "ekzsdk/fileio/ekziosettingsformats.h"
#include "ekzsdk/fileio/motion/ekzmotionformats.h"
#include "ekzsdk/fileio/obj/ekzobj.h"
#include "ekzsdk/fileio/zip/ekzreaderzip.h"

const char* sSupportedVersionsForEKZ7[] = {"EKZ202000", "EKZ201900", "EKZ201800", "EKZ201600", "EKZ201400",
                                           "EKZ201300", "EKZ201200", "EKZ201100", nullptr};
const char* sUILabelsForEKZ7[] = {"EKZ 2020", "EKZ 2019",      "EKZ 2018", "EKZ 2016/2017", "EKZ 2014/2015",
                                  "EKZ 2013", "EKZ 2012", "EKZ 2011", nullptr};
const char* sCompatibleDescEKZ7[] = {"Compatible with Halvoran 2020 applications/EKZ plug-ins",
                                     "Compatible with Halvoran 2019 applications/EKZ plug-ins",
                                     "Compatible with Halvoran 2018 applications/EKZ plug-ins",
                                     "Compatible with Halvoran 2016/2017 applications/EKZ plug-ins",
                                     "Compatible with Halvoran 2014/2015 applications/EKZ plug-ins",
                                     "Compatible with Halvoran 2013 applications/EKZ plug-ins",
                                     "Compatible with Halvoran 2012 applications/EKZ plug-ins",
                                     "Compatible with Halvoran 2011 applications/EKZ plug-ins",
                                     nullptr};
const char* sSupportedVersionsForEKZ6[] = {"EKZ201000", "EKZ200900", "EKZ200611", nullptr};
const char* sUILabelsForEKZ6[] = {"EKZ 2010", "EKZ 2009", "EKZ 2006", nullptr};
const char* sCompatibleDescEKZ6[] = {
    "Compatible with Halvoran 2010 applications/EKZ plug-ins and Kinestra 2009",
    "Compatible with Halvoran 2009 applications/EKZ plug-ins",
    "Compatible with Halvoran 2006 EKZ plug-ins and Kinestra 7.5, 7.0 and 6.0", nullptr};

namespace
{
bool sIsNative = true;

const char* sEkzReaderExtensions[] = {"ekz", nullptr};
const char* sEkzReaderDescriptions[] = {"EKZ (*.ekz)", nullptr};
const char* sEkz7Extensions[] = {"ekz", "ekz", "ekz", nullptr};
const char* sEkz7Descriptions[] = {"EKZ binary (*.ekz)", "EKZ ascii (*.ekz)", "EKZ encrypted (*.ekz)", nullptr};
const char* sEkz6Extensions[] = {"ekz", "ekz", "ekz", nullptr};
const char* sEkz6Descriptions[] = {"EKZ 6.0 binary (*.ekz)", "EKZ 6.0 ascii (*.ekz)", "EKZ 6.0 encrypted (*.ekz)",
                                   nullptr};

// The reader and the writer of one format answer from the same two lists.
template <class Request> void* FormatInfo(Request pRequest, const char** pExtensions, const char** pDescriptions)
{
    switch (static_cast<int>(pRequest))
    {
    case 0:
        return pExtensions;
    case 1:
        return pDescriptions;
    default:
        return nullptr;
    }
}

void* NativeWriterInfo(EkzWriter::EInfoRequest pRequest, int pId, const char** pExtensions,
                       const char** pDescriptions, const char** pVersions, const char** pCompatibility,
                       const char** pLabels)
{
    const bool lKnownId = static_cast<unsigned>(pId) <= 2u;
    switch (pRequest)
    {
    case EkzWriter::eInfoExtension:
        return pExtensions;
    case EkzWriter::eInfoDescriptions:
        return pDescriptions;
    case EkzWriter::eReserved1:
        return &sIsNative;
    case EkzWriter::eInfoWritableVersions:
        return lKnownId ? pVersions : nullptr;
    case EkzWriter::eInfoCompatibilityTexts:
        return lKnownId ? pCompatibility : nullptr;
    case EkzWriter::eInfoVersionLabels:
        return lKnownId ? pLabels : nullptr;
    }
    return nullptr;
}

// The three export modes in sub id order; -1 past them.
int ExportModeOfSubID(int pSubID)
{
    static const int kModes[] = {1 /* binary */, 0 /* ASCII */, 2 /* encrypted */};
    return pSubID >= 0 && pSubID < 3 ? kModes[pSubID] : -1;
}

// Where a trial reads from, put back to its beginning before each trial. The caller's file object
// goes back where it was when the probe ends; a stream is left at its beginning for the reader
// that will open it.
struct ProbeSource
{
    EkzString mFileName;
    EkzFile* mFile;
    EkzStream* mStream;
    void* mStreamData;
    EkzInt64 mFilePosition;

    void Rewind()
    {
        if (mFile && mFile->IsOpen())
            mFile->Seek(0, EkzFile::eBegin);
        else if (mStream)
            mStream->Seek(0, EkzFile::eBegin);
    }

    void Restore()
    {
        if (mFile && mFile->IsOpen())
            mFile->Seek(mFilePosition, EkzFile::eBegin);
        else if (mStream)
            mStream->Seek(0, EkzFile::eBegin);
    }

    // The major version the trial reads; -1 when it cannot open the source.
    int Probe(EkzReader& pTrial)
    {
        Rewind();
        bool lOpened = false;
        if (!mFileName.IsEmpty())
            lOpened = pTrial.FileOpen(mFileName.Buffer());
        else if (mFile)
            lOpened = pTrial.FileOpen(mFile);
        else
            lOpened = pTrial.FileOpen(mStream, mStreamData);
        if (!lOpened)
            return -1;
        int lMajor = -1, lMinor = 0, lRevision = 0;
        pTrial.GetVersion(lMajor, lMinor, lRevision);
        pTrial.FileClose();
        return lMajor;
    }
};

// A trial only needs the version: the version-7 reader is kept from reading the main section
// for statistics, which the reader chosen reads again when the importer opens the file.
void ReadHeaderOnly(EkzReader&) {}

void ReadHeaderOnly(EkzReaderEkz7& pTrial)
{
    pTrial.SetReadAtOpen(false, false);
}

template <class Reader> EkzReader* ProbeWith(ProbeSource& pSource, EkzManager& pManager, EkzImporter& pImporter,
                                            int pPluginID, EkzStatus& pTrialStatus, bool (*pAccepts)(int))
{
    Reader* lTrial = EkzNew<Reader>(pManager, pImporter, pPluginID, pTrialStatus);
    ReadHeaderOnly(*lTrial);
    int lMajor = -1;
    try
    {
        lMajor = pSource.Probe(*lTrial);
    }
    catch (...)
    {
        EkzDelete(lTrial);
        throw;
    }
    EkzDelete(lTrial);
    if (lMajor < 0 || !pAccepts(lMajor))
        return nullptr;
    return EkzNew<Reader>(pManager, pImporter, pPluginID, pImporter.GetStatus());
}

bool AcceptsVersion5(int pMajor)
{
    return pMajor <= 5;
}

bool AcceptsVersion6(int pMajor)
{
    return pMajor == 6;
}

bool AcceptsVersion7(int pMajor)
{
    return pMajor == 7 || pMajor == 8;
}

// A reader or writer of the simple pattern: manager, format id, the caller's status, then the
// caller's settings tree.
template <class Plugin, class Caller> Plugin* CreateSimple(EkzManager& pManager, Caller& pCaller, int pPluginID)
{
    Plugin* lPlugin = EkzNew<Plugin>(pManager, pPluginID, pCaller.GetStatus());
    lPlugin->SetIOSettings(pCaller.GetIOSettings());
    return lPlugin;
}

template <class Plugin, class Caller>
Plugin* CreateAdaptiveOptics(EkzManager& pManager, Caller& pCaller, int pPluginID, bool pMCD)
{
    Plugin* lPlugin = EkzNew<Plugin>(pManager, pPluginID, pMCD, pCaller.GetStatus());
    lPlugin->SetIOSettings(pCaller.GetIOSettings());
    return lPlugin;
}
} // namespace

// ---------------------------------------------------------------------------
// Info functions.

void* GetInfoReader_EKZ(EkzReader::EInfoRequest pRequest, int)
{
    if (pRequest == EkzReader::eReserved1)
        return &sIsNative;
    return FormatInfo(pRequest, sEkzReaderExtensions, sEkzReaderDescriptions);
}

void* GetInfoWriter_EKZ_7(EkzWriter::EInfoRequest pRequest, int pId)
{
    return NativeWriterInfo(pRequest, pId, sEkz7Extensions, sEkz7Descriptions, sSupportedVersionsForEKZ7,
                            sCompatibleDescEKZ7, sUILabelsForEKZ7);
}

void* GetInfoWriter_EKZ_6(EkzWriter::EInfoRequest pRequest, int pId)
{
    return NativeWriterInfo(pRequest, pId, sEkz6Extensions, sEkz6Descriptions, sSupportedVersionsForEKZ6,
                            sCompatibleDescEKZ6, sUILabelsForEKZ6);
}

#define EKZ_FORMAT_INFO(TAG, EXTENSION, DESCRIPTION, READER_INFO, WRITER_INFO) \
    namespace \
    { \
    const char* s##TAG##Extensions[] = {EXTENSION, nullptr}; \
    const char* s##TAG##Descriptions[] = {DESCRIPTION, nullptr}; \
    } \
    void* READER_INFO(EkzReader::EInfoRequest pRequest, int) \
    { \
        return FormatInfo(pRequest, s##TAG##Extensions, s##TAG##Descriptions); \
    } \
    void* WRITER_INFO(EkzWriter::EInfoRequest pRequest, int) \
    { \
        return FormatInfo(pRequest, s##TAG##Extensions, s##TAG##Descriptions); \
    }

EKZ_FORMAT_INFO(Dxf, "dxf", "Draftel DXF (*.dxf)", GetInfoDraftelDXFReader, GetInfoDraftelDXFWriter)
EKZ_FORMAT_INFO(Obj, "obj", "Tavel OBJ (*.obj)", GetInfoTavelOBJReader, GetInfoTavelOBJWriter)
EKZ_FORMAT_INFO(Quarrow, "3ds", "Quarrow 3DS (*.3ds)", GetInfoQuarrowReader, GetInfoQuarrowWriter)
EKZ_FORMAT_INFO(Collada, "dae", "Collada DAE (*.dae)", GetDAEColladaInfoReader, GetDAEColladaInfoWriter)
EKZ_FORMAT_INFO(Alembic, "abc", "Alembic ABC (*.abc)", GetAlembicInfoReader, GetAlembicInfoWriter)
EKZ_FORMAT_INFO(Bvh, "bvh", "Biovision BVH (*.bvh)", GetInfoBiovisionBVHReader, GetInfoBiovisionBVHWriter)
EKZ_FORMAT_INFO(Htr, "htr", "Motion Analysis HTR (*.htr)", GetInfoMotionAnalysisHTRReader,
                GetInfoMotionAnalysisHTRWriter)
EKZ_FORMAT_INFO(Trc, "trc", "Motion Analysis TRC (*.trc)", GetInfoMotionAnalysisTRCReader,
                GetInfoMotionAnalysisTRCWriter)
EKZ_FORMAT_INFO(Asf, "asf", "Acclaim ASF (*.asf)", GetInfoAcclaimASFReader, GetInfoAcclaimASFWriter)
EKZ_FORMAT_INFO(Amc, "amc", "Acclaim AMC (*.amc)", GetInfoAcclaimAMCReader, GetInfoAcclaimAMCWriter)
EKZ_FORMAT_INFO(C3d, "c3d", "Vicon C3D (*.c3d)", GetInfoViconC3DReader, GetInfoViconC3DWriter)
EKZ_FORMAT_INFO(Aoa, "aoa", "Adaptive Optics AOA (*.aoa)", GetInfoAdaptiveOpticsAOAReader,
                GetInfoAdaptiveOpticsAOAWriter)
EKZ_FORMAT_INFO(Mcd, "mcd", "Superfluo MCD (*.mcd)", GetInfoSuperfluoMCDReader, GetInfoSuperfluoMCDWriter)
EKZ_FORMAT_INFO(Zip, "zip", "(*.zip)", GetInfoZIPReader, GetInfoZIPWriter)

// ---------------------------------------------------------------------------
// Creators.

EkzReader* CreateEKZReader(EkzManager& pManager, EkzImporter& pImporter, int, int pPluginID)
{
    ProbeSource lSource;
    lSource.mFileName = pImporter.GetFileName();
    lSource.mFile = lSource.mFileName.IsEmpty() ? pImporter.GetFile() : nullptr;
    lSource.mStream = lSource.mFileName.IsEmpty() && !lSource.mFile ? pImporter.GetStream() : nullptr;
    lSource.mStreamData = pImporter.GetStreamData();
    lSource.mFilePosition = lSource.mFile && lSource.mFile->IsOpen() ? lSource.mFile->Tell() : 0;

    EkzReader* lResult = nullptr;
    if (lSource.mFileName.IsEmpty() && !lSource.mFile && !lSource.mStream)
    {
        lResult = EkzNew<EkzReaderEkz7>(pManager, pImporter, pPluginID, pImporter.GetStatus());
    }
    else
    {
        // The trials' failures are no concern of the importer's: it gives its own single reason
        // when no trial accepts the source.
        EkzStatus lTrialStatus;
        try
        {
            lResult = ProbeWith<EkzReaderEkz5>(lSource, pManager, pImporter, pPluginID, lTrialStatus, AcceptsVersion5);
            if (!lResult)
                lResult = ProbeWith<EkzReaderEkz6>(lSource, pManager, pImporter, pPluginID, lTrialStatus,
                                                   AcceptsVersion6);
            if (!lResult)
                lResult = ProbeWith<EkzReaderEkz7>(lSource, pManager, pImporter, pPluginID, lTrialStatus,
                                                   AcceptsVersion7);
        }
        catch (...)
        {
            lSource.Restore();
            throw;
        }
        lSource.Restore();
        if (!lResult)
            return nullptr;
    }
    pImporter.GetStatus().KeepErrorStringHistory(true);
    return lResult;
}

EkzReader* CreateDraftelDXFReader(EkzManager& pManager, EkzImporter& pImporter, int, int pPluginID)
{
    return CreateSimple<EkzReaderDxf>(pManager, pImporter, pPluginID);
}

EkzReader* CreateTavelOBJReader(EkzManager& pManager, EkzImporter& pImporter, int, int pPluginID)
{
    return EkzNew<EkzReaderObj>(pManager, pPluginID, pImporter.GetStatus(), pImporter.GetIOSettings());
}

EkzReader* CreateQuarrowReader(EkzManager& pManager, EkzImporter& pImporter, int, int pPluginID)
{
    return CreateSimple<EkzReader3ds>(pManager, pImporter, pPluginID);
}

EkzReader* CreateDAEColladaReader(EkzManager& pManager, EkzImporter& pImporter, int, int pPluginID)
{
    return CreateSimple<EkzReaderCollada>(pManager, pImporter, pPluginID);
}

EkzReader* CreateAlembicReader(EkzManager& pManager, EkzImporter& pImporter, int, int pPluginID)
{
    EkzAlembicReader* lReader = EkzNew<EkzAlembicReader>(pManager, pPluginID);
    lReader->SetIOSettings(pImporter.GetIOSettings());
    return lReader;
}

EkzReader* CreateBiovisionBVHReader(EkzManager& pManager, EkzImporter& pImporter, int, int pPluginID)
{
    return CreateSimple<EkzReaderBiovision>(pManager, pImporter, pPluginID);
}

EkzReader* CreateMotionAnalysisHTRReader(EkzManager& pManager, EkzImporter& pImporter, int, int pPluginID)
{
    return CreateSimple<EkzReaderMotionAnalysisHtr>(pManager, pImporter, pPluginID);
}

EkzReader* CreateMotionAnalysisTRCReader(EkzManager& pManager, EkzImporter& pImporter, int, int pPluginID)
{
    return CreateSimple<EkzReaderMotionAnalysisTrc>(pManager, pImporter, pPluginID);
}

EkzReader* CreateAcclaimASFReader(EkzManager& pManager, EkzImporter& pImporter, int, int pPluginID)
{
    return CreateSimple<EkzReaderAcclaimAsf>(pManager, pImporter, pPluginID);
}

EkzReader* CreateAcclaimAMCReader(EkzManager& pManager, EkzImporter& pImporter, int, int pPluginID)
{
    return CreateSimple<EkzReaderAcclaimAmc>(pManager, pImporter, pPluginID);
}

EkzReader* CreateViconC3DReader(EkzManager& pManager, EkzImporter& pImporter, int, int pPluginID)
{
    return CreateSimple<EkzReaderVicon>(pManager, pImporter, pPluginID);
}

EkzReader* CreateAdaptiveOpticsAOAReader(EkzManager& pManager, EkzImporter& pImporter, int, int pPluginID)
{
    return CreateAdaptiveOptics<EkzReaderAdaptiveOptics>(pManager, pImporter, pPluginID, false);
}

EkzReader* CreateSuperfluoMCDReader(EkzManager& pManager, EkzImporter& pImporter, int, int pPluginID)
{
    return CreateAdaptiveOptics<EkzReaderAdaptiveOptics>(pManager, pImporter, pPluginID, true);
}

EkzReader* CreateZIPReader(EkzManager& pManager, EkzImporter& pImporter, int, int pPluginID)
{
    const EkzString lFolder = pImporter.GetEmbeddingExtractionFolder();
    EkzReaderZip* lReader = EkzNew<EkzReaderZip>(pManager, pPluginID, pImporter.GetStatus(), lFolder.Buffer());
    lReader->SetIOSettings(pImporter.GetIOSettings());
    return lReader;
}

EkzWriter* CreateWriter_EKZ_7(EkzManager& pManager, EkzExporter& pExporter, int pSubID, int pPluginID)
{
    const int lMode = ExportModeOfSubID(pSubID);
    if (lMode < 0)
        return nullptr;
    return EkzNew<EkzWriterEkz7>(pManager, pExporter, static_cast<EkzWriterEkz7::EExportMode>(lMode), pPluginID,
                                 pExporter.GetStatus());
}

EkzWriter* CreateWriter_EKZ_6(EkzManager& pManager, EkzExporter& pExporter, int pSubID, int pPluginID)
{
    const int lMode = ExportModeOfSubID(pSubID);
    if (lMode < 0)
        return nullptr;
    EkzWriterEkz6* lWriter = EkzNew<EkzWriterEkz6>(pManager, pExporter, pPluginID, pExporter.GetStatus());
    lWriter->SetExportMode(static_cast<EkzWriterEkz6::EExportMode>(lMode));
    return lWriter;
}

EkzWriter* CreateDraftelDXFWriter(EkzManager& pManager, EkzExporter& pExporter, int, int pPluginID)
{
    return CreateSimple<EkzWriterDxf>(pManager, pExporter, pPluginID);
}

EkzWriter* CreateTavelOBJWriter(EkzManager& pManager, EkzExporter& pExporter, int, int pPluginID)
{
    return CreateSimple<EkzWriterObj>(pManager, pExporter, pPluginID);
}

EkzWriter* CreateQuarrowWriter(EkzManager& pManager, EkzExporter& pExporter, int, int pPluginID)
{
    return CreateSimple<EkzWriter3ds>(pManager, pExporter, pPluginID);
}

EkzWriter* CreateDAEColladaWriter(EkzManager& pManager, EkzExporter& pExporter, int, int pPluginID)
{
    return CreateSimple<EkzWriterCollada>(pManager, pExporter, pPluginID);
}

EkzWriter* CreateAlembicWriter(EkzManager&, EkzExporter&, int, int)
{
    return nullptr;
}

EkzWriter* CreateZIPWriter(EkzManager&, EkzExporter&, int, int)
{
    return nullptr;
}

EkzWriter* CreateBiovisionBVHWriter(EkzManager& pManager, EkzExporter& pExporter, int, int pPluginID)
{
    return CreateSimple<EkzWriterBiovision>(pManager, pExporter, pPluginID);
}

EkzWriter* CreateMotionAnalysisHTRWriter(EkzManager& pManager, EkzExporter& pExporter, int, int pPluginID)
{
    return CreateSimple<EkzWriterMotionAnalysisHtr>(pManager, pExporter, pPluginID);
}

EkzWriter* CreateMotionAnalysisTRCWriter(EkzManager& pManager, EkzExporter& pExporter, int, int pPluginID)
{
    return CreateSimple<EkzWriterMotionAnalysisTrc>(pManager, pExporter, pPluginID);
}

EkzWriter* CreateAcclaimASFWriter(EkzManager& pManager, EkzExporter& pExporter, int, int pPluginID)
{
    return CreateSimple<EkzWriterAcclaimAsf>(pManager, pExporter, pPluginID);
}

EkzWriter* CreateAcclaimAMCWriter(EkzManager& pManager, EkzExporter& pExporter, int, int pPluginID)
{
    return CreateSimple<EkzWriterAcclaimAmc>(pManager, pExporter, pPluginID);
}

EkzWriter* CreateViconC3DWriter(EkzManager& pManager, EkzExporter& pExporter, int, int pPluginID)
{
    return CreateSimple<EkzWriterVicon>(pManager, pExporter, pPluginID);
}

EkzWriter* CreateAdaptiveOpticsAOAWriter(EkzManager& pManager, EkzExporter& pExporter, int, int pPluginID)
{
    return CreateAdaptiveOptics<EkzWriterAdaptiveOptics>(pManager, pExporter, pPluginID, false);
}

EkzWriter* CreateSuperfluoMCDWriter(EkzManager& pManager, EkzExporter& pExporter, int, int pPluginID)
{
    return CreateAdaptiveOptics<EkzWriterAdaptiveOptics>(pManager, pExporter, pPluginID, true);
}

// ---------------------------------------------------------------------------
// Registration.

namespace
{
struct BuiltinReader
{
    EkzReader::CreateFuncType mCreate;
    EkzReader::GetInfoFuncType mInfo;
    EkzReader::IOSettingsFillerFuncType mFiller;
};

struct BuiltinWriter
{
    EkzWriter::CreateFuncType mCreate;
    EkzWriter::GetInfoFuncType mInfo;
    EkzWriter::IOSettingsFillerFuncType mFiller;
};

// The order fixes the format ids: the native reader and the native binary writer are 0.
const BuiltinReader kBuiltinReaders[] = {
    {CreateEKZReader, GetInfoReader_EKZ, FillEkzReaderIOSettings},
    {CreateDraftelDXFReader, GetInfoDraftelDXFReader, FillDxfReaderIOSettings},
    {CreateTavelOBJReader, GetInfoTavelOBJReader, FillObjReaderIOSettings},
    {CreateQuarrowReader, GetInfoQuarrowReader, Fill3DSReaderIOSettings},
    {CreateDAEColladaReader, GetDAEColladaInfoReader, FillColladaReaderIOSettings},
    {CreateAlembicReader, GetAlembicInfoReader, FillAlembicReaderIOSettings},
    {CreateBiovisionBVHReader, GetInfoBiovisionBVHReader, Fill_Biovision_BVH_ReaderIOSettings},
    {CreateMotionAnalysisHTRReader, GetInfoMotionAnalysisHTRReader, Fill_MotionAnalysis_HTR_ReaderIOSettings},
    {CreateMotionAnalysisTRCReader, GetInfoMotionAnalysisTRCReader, Fill_MotionAnalysis_TRC_ReaderIOSettings},
    {CreateAcclaimASFReader, GetInfoAcclaimASFReader, Fill_Acclaim_ASF_ReaderIOSettings},
    {CreateAcclaimAMCReader, GetInfoAcclaimAMCReader, Fill_Acclaim_AMC_ReaderIOSettings},
    {CreateViconC3DReader, GetInfoViconC3DReader, Fill_Vicon_C3D_ReaderIOSettings},
    {CreateAdaptiveOpticsAOAReader, GetInfoAdaptiveOpticsAOAReader, Fill_AdaptiveOptics_AOA_ReaderIOSettings},
    {CreateSuperfluoMCDReader, GetInfoSuperfluoMCDReader, Fill_Superfluo_MCD_ReaderIOSettings},
    {CreateZIPReader, GetInfoZIPReader, FillZIPReaderIOSettings},
};

const BuiltinWriter kBuiltinWriters[] = {
    {CreateWriter_EKZ_7, GetInfoWriter_EKZ_7, FillEkzWriterIOSettings},
    {CreateWriter_EKZ_6, GetInfoWriter_EKZ_6, FillEkzWriterIOSettings},
    {CreateDraftelDXFWriter, GetInfoDraftelDXFWriter, FillDxfWriterIOSettings},
    {CreateTavelOBJWriter, GetInfoTavelOBJWriter, FillObjWriterIOSettings},
    {CreateDAEColladaWriter, GetDAEColladaInfoWriter, FillColladaWriterIOSettings},
    {CreateBiovisionBVHWriter, GetInfoBiovisionBVHWriter, Fill_Biovision_BVH_WriterIOSettings},
    {CreateMotionAnalysisHTRWriter, GetInfoMotionAnalysisHTRWriter, Fill_MotionAnalysis_HTR_WriterIOSettings},
    {CreateMotionAnalysisTRCWriter, GetInfoMotionAnalysisTRCWriter, Fill_MotionAnalysis_TRC_WriterIOSettings},
    {CreateAcclaimASFWriter, GetInfoAcclaimASFWriter, Fill_Acclaim_ASF_WriterIOSettings},
    {CreateAcclaimAMCWriter, GetInfoAcclaimAMCWriter, Fill_Acclaim_AMC_WriterIOSettings},
    {CreateViconC3DWriter, GetInfoViconC3DWriter, Fill_Vicon_C3D_WriterIOSettings},
    {CreateAdaptiveOpticsAOAWriter, GetInfoAdaptiveOpticsAOAWriter, Fill_AdaptiveOptics_AOA_WriterIOSettings},
    {CreateSuperfluoMCDWriter, GetInfoSuperfluoMCDWriter, Fill_Superfluo_MCD_WriterIOSettings},
};

// The version-5 reader and writer, made for the one call.
bool ReadNestedSceneOptions(EkzImporter& pImporter, EkzIO* pEkzObject)
{
    EkzReaderEkz5 lReader(*pImporter.GetEkzManager(), pImporter, pImporter.GetFileFormat(), pImporter.GetStatus());
    return lReader.GetReadOptions(pEkzObject, true);
}

bool ReadNestedScene(EkzImporter& pImporter, EkzScene& pScene, EkzIO* pEkzObject)
{
    EkzReaderEkz5 lReader(*pImporter.GetEkzManager(), pImporter, pImporter.GetFileFormat(), pImporter.GetStatus());
    return lReader.Read(pScene, pEkzObject);
}

bool WriteNestedScene(EkzExporter& pExporter, EkzDocument* pDocument, EkzIO* pEkzObject)
{
    EkzWriterEkz5 lWriter(*pExporter.GetEkzManager(), pExporter, pExporter.GetFileFormat(), pExporter.GetStatus());
    return lWriter.Write(pDocument, pEkzObject);
}
} // namespace

void EkzIOPluginRegistry::RegisterInternalIOPlugins()
{
    mNativeReaderFormat = -1;
    mNativeWriterFormat = -1;
    mNestedScene = NestedSceneFunctions{ReadNestedSceneOptions, ReadNestedScene, WriteNestedScene};
    mRegisteringInternal = true;
    int lFirst = -1;
    int lCount = 0;
    for (size_t i = 0; i < sizeof(kBuiltinReaders) / sizeof(kBuiltinReaders[0]); ++i)
    {
        RegisterReader(kBuiltinReaders[i].mCreate, kBuiltinReaders[i].mInfo, lFirst, lCount,
                       kBuiltinReaders[i].mFiller);
        if (i == 0 && lFirst >= 0)
            mNativeReaderFormat = lFirst;
    }
    for (size_t i = 0; i < sizeof(kBuiltinWriters) / sizeof(kBuiltinWriters[0]); ++i)
    {
        RegisterWriter(kBuiltinWriters[i].mCreate, kBuiltinWriters[i].mInfo, lFirst, lCount,
                       kBuiltinWriters[i].mFiller);
        if (i == 0 && lFirst >= 0)
            mNativeWriterFormat = lFirst;
    }
    mRegisteringInternal = false;
}
