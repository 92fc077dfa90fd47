#ifndef EKZSDK_FILEIO_EKZIOSETTINGSFORMATS_H
#define EKZSDK_FILEIO_EKZIOSETTINGSFORMATS_H

class EkzIOSettings;

// The option groups of the built-in formats. Each filler adds its group below the parent that
// the common options built, and adds nothing when that parent is missing. The native groups and
// the common motion-capture groups are built once per tree; the other fillers run again when
// called again and give their options the default values once more.
void FillEkzReaderIOSettings(EkzIOSettings& pIOS);
void FillEkzWriterIOSettings(EkzIOSettings& pIOS);

void Fill3DSReaderIOSettings(EkzIOSettings& pIOS);
// No registered writer uses it: only a direct call adds the group.
void Fill3DSWriterIOSettings(EkzIOSettings& pIOS);
void FillObjReaderIOSettings(EkzIOSettings& pIOS);
void FillObjWriterIOSettings(EkzIOSettings& pIOS);
void FillDxfReaderIOSettings(EkzIOSettings& pIOS);
void FillDxfWriterIOSettings(EkzIOSettings& pIOS);
// Adds nothing.
void FillColladaReaderIOSettings(EkzIOSettings& pIOS);
void FillColladaWriterIOSettings(EkzIOSettings& pIOS);
// Add nothing.
void FillAlembicReaderIOSettings(EkzIOSettings& pIOS);
void FillAlembicWriterIOSettings(EkzIOSettings& pIOS);
void FillZIPReaderIOSettings(EkzIOSettings& pIOS);
void FillZIPWriterIOSettings(EkzIOSettings& pIOS);

// The group that every motion-capture format shares, one per direction. The writer's frame rate
// default is that of the process-wide time mode when the group is built.
void EkzFillMotionBaseReaderIOSettings(EkzIOSettings& pIOS);
void EkzFillMotionBaseWriterIOSettings(EkzIOSettings& pIOS);

void Fill_Biovision_BVH_ReaderIOSettings(EkzIOSettings& pIOS);
void Fill_MotionAnalysis_HTR_ReaderIOSettings(EkzIOSettings& pIOS);
void Fill_MotionAnalysis_TRC_ReaderIOSettings(EkzIOSettings& pIOS);
void Fill_Acclaim_ASF_ReaderIOSettings(EkzIOSettings& pIOS);
void Fill_Acclaim_AMC_ReaderIOSettings(EkzIOSettings& pIOS);
void Fill_Vicon_C3D_ReaderIOSettings(EkzIOSettings& pIOS);
void Fill_AdaptiveOptics_AOA_ReaderIOSettings(EkzIOSettings& pIOS);
void Fill_Superfluo_MCD_ReaderIOSettings(EkzIOSettings& pIOS);
void Fill_Biovision_BVH_WriterIOSettings(EkzIOSettings& pIOS);
void Fill_MotionAnalysis_HTR_WriterIOSettings(EkzIOSettings& pIOS);
void Fill_MotionAnalysis_TRC_WriterIOSettings(EkzIOSettings& pIOS);
void Fill_Acclaim_ASF_WriterIOSettings(EkzIOSettings& pIOS);
void Fill_Acclaim_AMC_WriterIOSettings(EkzIOSettings& pIOS);
void Fill_Vicon_C3D_WriterIOSettings(EkzIOSettings& pIOS);
void Fill_AdaptiveOptics_AOA_WriterIOSettings(EkzIOSettings& pIOS);
void Fill_Superfluo_MCD_WriterIOSettings(EkzIOSettings& pIOS);

#endif
