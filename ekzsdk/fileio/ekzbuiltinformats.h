#ifndef EKZSDK_FILEIO_EKZBUILTINFORMATS_H
#define EKZSDK_FILEIO_EKZBUILTINFORMATS_H

#include "ekzsdk/fileio/ekzreader.h"
#include "ekzsdk/fileio/ekzwriter.h"

// The built-in formats as the registry takes them: per format an info function, a creator and an
// option filler (ekziosettingsformats.h). The registry enters them in a fixed order that gives
// every built-in format its id.

// The writable versions of the native writers, newest first, each list null-terminated; the same
// index in the three lists of one writer names the same version.
extern const char* sSupportedVersionsForEKZ7[];
extern const char* sUILabelsForEKZ7[];
extern const char* sCompatibleDescEKZ7[];
extern const char* sSupportedVersionsForEKZ6[];
extern const char* sUILabelsForEKZ6[];
extern const char* sCompatibleDescEKZ6[];

void* GetInfoReader_EKZ(EkzReader::EInfoRequest pRequest, int pId);
void* GetInfoDraftelDXFReader(EkzReader::EInfoRequest pRequest, int pId);
void* GetInfoTavelOBJReader(EkzReader::EInfoRequest pRequest, int pId);
void* GetInfoQuarrowReader(EkzReader::EInfoRequest pRequest, int pId);
void* GetDAEColladaInfoReader(EkzReader::EInfoRequest pRequest, int pId);
void* GetAlembicInfoReader(EkzReader::EInfoRequest pRequest, int pId);
void* GetInfoBiovisionBVHReader(EkzReader::EInfoRequest pRequest, int pId);
void* GetInfoMotionAnalysisHTRReader(EkzReader::EInfoRequest pRequest, int pId);
void* GetInfoMotionAnalysisTRCReader(EkzReader::EInfoRequest pRequest, int pId);
void* GetInfoAcclaimASFReader(EkzReader::EInfoRequest pRequest, int pId);
void* GetInfoAcclaimAMCReader(EkzReader::EInfoRequest pRequest, int pId);
void* GetInfoViconC3DReader(EkzReader::EInfoRequest pRequest, int pId);
void* GetInfoAdaptiveOpticsAOAReader(EkzReader::EInfoRequest pRequest, int pId);
void* GetInfoSuperfluoMCDReader(EkzReader::EInfoRequest pRequest, int pId);
void* GetInfoZIPReader(EkzReader::EInfoRequest pRequest, int pId);

// The version lists only for ids 0 to 2 (the three export modes).
void* GetInfoWriter_EKZ_7(EkzWriter::EInfoRequest pRequest, int pId);
void* GetInfoWriter_EKZ_6(EkzWriter::EInfoRequest pRequest, int pId);
void* GetInfoDraftelDXFWriter(EkzWriter::EInfoRequest pRequest, int pId);
void* GetInfoTavelOBJWriter(EkzWriter::EInfoRequest pRequest, int pId);
void* GetInfoQuarrowWriter(EkzWriter::EInfoRequest pRequest, int pId);
void* GetDAEColladaInfoWriter(EkzWriter::EInfoRequest pRequest, int pId);
void* GetAlembicInfoWriter(EkzWriter::EInfoRequest pRequest, int pId);
void* GetInfoBiovisionBVHWriter(EkzWriter::EInfoRequest pRequest, int pId);
void* GetInfoMotionAnalysisHTRWriter(EkzWriter::EInfoRequest pRequest, int pId);
void* GetInfoMotionAnalysisTRCWriter(EkzWriter::EInfoRequest pRequest, int pId);
void* GetInfoAcclaimASFWriter(EkzWriter::EInfoRequest pRequest, int pId);
void* GetInfoAcclaimAMCWriter(EkzWriter::EInfoRequest pRequest, int pId);
void* GetInfoViconC3DWriter(EkzWriter::EInfoRequest pRequest, int pId);
void* GetInfoAdaptiveOpticsAOAWriter(EkzWriter::EInfoRequest pRequest, int pId);
void* GetInfoSuperfluoMCDWriter(EkzWriter::EInfoRequest pRequest, int pId);
void* GetInfoZIPWriter(EkzWriter::EInfoRequest pRequest, int pId);

// Probes the importer's file name, file object or stream with trial readers that read only its
// header and report into a status of their own, and returns an unopened reader of the version
// found: 5 or less, 6, or 7 and 8; null when no trial accepts the source. Without any source, a
// version-7 reader.
EkzReader* CreateEKZReader(EkzManager& pManager, EkzImporter& pImporter, int pSubID, int pPluginID);
EkzReader* CreateDraftelDXFReader(EkzManager& pManager, EkzImporter& pImporter, int pSubID, int pPluginID);
EkzReader* CreateTavelOBJReader(EkzManager& pManager, EkzImporter& pImporter, int pSubID, int pPluginID);
EkzReader* CreateQuarrowReader(EkzManager& pManager, EkzImporter& pImporter, int pSubID, int pPluginID);
EkzReader* CreateDAEColladaReader(EkzManager& pManager, EkzImporter& pImporter, int pSubID, int pPluginID);
// The reader keeps a status of its own.
EkzReader* CreateAlembicReader(EkzManager& pManager, EkzImporter& pImporter, int pSubID, int pPluginID);
EkzReader* CreateBiovisionBVHReader(EkzManager& pManager, EkzImporter& pImporter, int pSubID, int pPluginID);
EkzReader* CreateMotionAnalysisHTRReader(EkzManager& pManager, EkzImporter& pImporter, int pSubID,
                                         int pPluginID);
EkzReader* CreateMotionAnalysisTRCReader(EkzManager& pManager, EkzImporter& pImporter, int pSubID,
                                         int pPluginID);
EkzReader* CreateAcclaimASFReader(EkzManager& pManager, EkzImporter& pImporter, int pSubID, int pPluginID);
EkzReader* CreateAcclaimAMCReader(EkzManager& pManager, EkzImporter& pImporter, int pSubID, int pPluginID);
EkzReader* CreateViconC3DReader(EkzManager& pManager, EkzImporter& pImporter, int pSubID, int pPluginID);
EkzReader* CreateAdaptiveOpticsAOAReader(EkzManager& pManager, EkzImporter& pImporter, int pSubID,
                                         int pPluginID);
EkzReader* CreateSuperfluoMCDReader(EkzManager& pManager, EkzImporter& pImporter, int pSubID, int pPluginID);
// Given the importer's embedding extraction folder, even an empty one.
EkzReader* CreateZIPReader(EkzManager& pManager, EkzImporter& pImporter, int pSubID, int pPluginID);

// Sub id 0 binary, 1 ASCII, 2 encrypted; null for any other.
EkzWriter* CreateWriter_EKZ_7(EkzManager& pManager, EkzExporter& pExporter, int pSubID, int pPluginID);
EkzWriter* CreateWriter_EKZ_6(EkzManager& pManager, EkzExporter& pExporter, int pSubID, int pPluginID);
EkzWriter* CreateDraftelDXFWriter(EkzManager& pManager, EkzExporter& pExporter, int pSubID, int pPluginID);
EkzWriter* CreateTavelOBJWriter(EkzManager& pManager, EkzExporter& pExporter, int pSubID, int pPluginID);
// Not registered: the registry offers no 3DS writer.
EkzWriter* CreateQuarrowWriter(EkzManager& pManager, EkzExporter& pExporter, int pSubID, int pPluginID);
EkzWriter* CreateDAEColladaWriter(EkzManager& pManager, EkzExporter& pExporter, int pSubID, int pPluginID);
// There is no Alembic or ZIP writer: both give null and neither is registered.
EkzWriter* CreateAlembicWriter(EkzManager& pManager, EkzExporter& pExporter, int pSubID, int pPluginID);
EkzWriter* CreateZIPWriter(EkzManager& pManager, EkzExporter& pExporter, int pSubID, int pPluginID);
EkzWriter* CreateBiovisionBVHWriter(EkzManager& pManager, EkzExporter& pExporter, int pSubID, int pPluginID);
EkzWriter* CreateMotionAnalysisHTRWriter(EkzManager& pManager, EkzExporter& pExporter, int pSubID,
                                         int pPluginID);
EkzWriter* CreateMotionAnalysisTRCWriter(EkzManager& pManager, EkzExporter& pExporter, int pSubID,
                                         int pPluginID);
EkzWriter* CreateAcclaimASFWriter(EkzManager& pManager, EkzExporter& pExporter, int pSubID, int pPluginID);
EkzWriter* CreateAcclaimAMCWriter(EkzManager& pManager, EkzExporter& pExporter, int pSubID, int pPluginID);
EkzWriter* CreateViconC3DWriter(EkzManager& pManager, EkzExporter& pExporter, int pSubID, int pPluginID);
EkzWriter* CreateAdaptiveOpticsAOAWriter(EkzManager& pManager, EkzExporter& pExporter, int pSubID,
                                         int pPluginID);
EkzWriter* CreateSuperfluoMCDWriter(EkzManager& pManager, EkzExporter& pExporter, int pSubID, int pPluginID);

#endif
