#ifndef EKZSDK_FILEIO_MOTION_EKZMOTIONFORMATS_H
#define EKZSDK_FILEIO_MOTION_EKZMOTIONFORMATS_H

#include "ekzsdk/core/math/ekzaffinematrix.h"
#include "ekzsdk/core/math/ekzvector4.h"
#include "ekzsdk/fileio/ekzunavailableformat.h"
#include "ekzsdk/fileio/motion/ekzadaptiveopticsplugins.h"
#include "ekzsdk/fileio/motion/ekzmotionbase.h"
#include "ekzsdk/fileio/motion/ekzmotionfileplugin.h"

// The readers and writers of the motion-capture formats. Those not available yet are registered, created and given
// their options, and every open, create, read and write fails and says so.

class EkzFileAcclaimAmc;
class EkzFileAcclaimAsf;
class EkzFileBiovision;
class EkzFileMotionAnalysisHtr;
class EkzNode;

// Made once, in the formats' source, where the file classes are complete.
extern template class EkzMotionFileReader<EkzFileBiovision>;
extern template class EkzMotionFileWriter<EkzFileBiovision>;
extern template class EkzMotionFileReader<EkzFileMotionAnalysisHtr>;
extern template class EkzMotionFileWriter<EkzFileMotionAnalysisHtr>;
extern template class EkzMotionFileReader<EkzFileAcclaimAsf>;
extern template class EkzMotionFileWriter<EkzFileAcclaimAsf>;
extern template class EkzMotionFileReader<EkzFileAcclaimAmc>;
extern template class EkzMotionFileWriter<EkzFileAcclaimAmc>;

// Reads a BVH file into a scene: the joints as limb skeletons under "BVH:reference" (unless the
// option says otherwise), one stack and take named after the file, keys per frame.
class EkzReaderBiovision : public EkzMotionFileReader<EkzFileBiovision>
{
public:
    EkzReaderBiovision(EkzManager& pManager, int pID, EkzStatus& pStatus);
    ~EkzReaderBiovision() override;

    bool GetReadOptions(bool pParseFileAsNeeded = true) override;
    bool Read(EkzDocument* pDocument) override;
};

// Writes the selected skeleton chain of a scene: its hierarchy at rest and its motion sampled
// at the export frame period. The scene is left as it was: pivots are converted on a copy.
class EkzWriterBiovision : public EkzMotionFileWriter<EkzFileBiovision>
{
public:
    EkzWriterBiovision(EkzManager& pManager, int pID, EkzStatus& pStatus);
    ~EkzWriterBiovision() override;

    void GetWriteOptions() override;
    bool Write(EkzDocument* pDocument) override;
    bool PreprocessScene(EkzScene& pScene) override;
    bool PostprocessScene(EkzScene& pScene) override;

    bool IsEndSite(EkzNode* pNode);
    // Both walk the hierarchy below the node without recursion.
    void WriteNode(EkzNode* pNode, int pLevel, bool pRotationOnly, bool pZXY, EkzVector4& pScale);
    void WriteNodeMotion(EkzNode* pNode, EkzTime pTime, bool pRotationOnly, bool pZXY, EkzVector4& pScale);

private:
    // The node's transform: global for the root of a global-position write, else local.
    EkzAMatrix EvaluateTransform(EkzNode* pNode, const EkzTime& pTime);

    EkzNode* mRootNode;
    bool mFromGlobalPosition;
};

// Reads an HTR file into a scene: one skeleton node per segment under "HTR:reference" (unless the
// option says otherwise), one stack and take named after the file, keys per frame and a rest
// pose of the base positions. A failed read leaves the scene as it was.
class EkzReaderMotionAnalysisHtr : public EkzMotionFileReader<EkzFileMotionAnalysisHtr>
{
public:
    EkzReaderMotionAnalysisHtr(EkzManager& pManager, int pID, EkzStatus& pStatus);
    ~EkzReaderMotionAnalysisHtr() override;

    bool GetReadOptions(bool pParseFileAsNeeded = true) override;
    bool Read(EkzDocument* pDocument) override;
};

class EkzAnimLayer;

// Writes the selected skeleton chain of a scene as HTR: each segment's rotation offset and
// pre-rotation as its base position and its motion sampled per frame, in millimetres and degrees.
// The scene is left as it was: pivots are prepared on a copy of the hierarchy and its curves.
class EkzWriterMotionAnalysisHtr : public EkzMotionFileWriter<EkzFileMotionAnalysisHtr>
{
public:
    EkzWriterMotionAnalysisHtr(EkzManager& pManager, int pID, EkzStatus& pStatus);
    ~EkzWriterMotionAnalysisHtr() override;

    void GetWriteOptions() override;
    bool Write(EkzDocument* pDocument) override;
    bool PreprocessScene(EkzScene& pScene) override;
    bool PostprocessScene(EkzScene& pScene) override;

    static bool IsEndSite(EkzNode* pNode);
    static int GetSegmentCount(EkzNode* pNode);

private:
    EkzNode* mRootNode;
    double mCalibrationScale;
};

// Reads a TRC file's markers under "TRC:optical", keyed per frame.
class EkzReaderMotionAnalysisTrc : public EkzReaderMotionBase
{
public:
    EkzReaderMotionAnalysisTrc(EkzManager& pManager, int pID, EkzStatus& pStatus);
    ~EkzReaderMotionAnalysisTrc() override;

    IEkzFileMotionBase* CreateFileObject(const char* pFileName) override;
    void SetReadOptions() override;
};

// Writes the selected nodes' global positions and occlusion as TRC, in millimetres.
class EkzWriterMotionAnalysisTrc : public EkzWriterMotionBase
{
public:
    EkzWriterMotionAnalysisTrc(EkzManager& pManager, int pID, EkzStatus& pStatus);
    ~EkzWriterMotionAnalysisTrc() override;

    IEkzFileMotionBase* CreateFileObject(const char* pFileName) override;
    void SetWriteOptions() override;
};

// Reads an ASF skeleton into a scene, under "NAME:reference" unless the option says otherwise,
// and leaves the skeleton in the import settings for an AMC read. A failed read leaves the
// scene as it was.
class EkzReaderAcclaimAsf : public EkzMotionFileReader<EkzFileAcclaimAsf>
{
public:
    EkzReaderAcclaimAsf(EkzManager& pManager, int pID, EkzStatus& pStatus);
    ~EkzReaderAcclaimAsf() override;

    bool GetReadOptions(bool pParseFileAsNeeded = true) override;
    bool Read(EkzDocument* pDocument) override;
};

class EkzAsfNode;

// Writes the selected skeleton chain of a scene as an ASF skeleton, with a dummy bone per child
// where children start apart, and leaves the skeleton in the export settings for an AMC write.
class EkzWriterAcclaimAsf : public EkzMotionFileWriter<EkzFileAcclaimAsf>
{
public:
    EkzWriterAcclaimAsf(EkzManager& pManager, int pID, EkzStatus& pStatus);
    ~EkzWriterAcclaimAsf() override;

    void GetWriteOptions() override;
    bool Write(EkzDocument* pDocument) override;
    bool PreprocessScene(EkzScene& pScene) override;
    bool PostprocessScene(EkzScene& pScene) override;

    // Bones whose node has a post-rotation get unbounded limits; bones and nodes pair by child index.
    static void InvalidateLimits(EkzAsfNode* pBone, EkzNode* pNode);
};

// Reads an AMC file's motion for the skeleton an ASF read left in the import settings: one
// stack and take named after the file, the skeleton's nodes keyed per frame.
class EkzReaderAcclaimAmc : public EkzMotionFileReader<EkzFileAcclaimAmc>
{
public:
    EkzReaderAcclaimAmc(EkzManager& pManager, int pID, EkzStatus& pStatus);
    ~EkzReaderAcclaimAmc() override;

    bool GetReadOptions(bool pParseFileAsNeeded = true) override;
    bool Read(EkzDocument* pDocument) override;

    // The file's name without folder and extension, with " " and a number when a stack of the
    // scene already has that name.
    static EkzString GenerateTakeName(EkzScene* pScene, const EkzString& pFileName);
};

// Writes the motion of the nodes an ASF write left its skeleton for, frame by frame. The scene is
// left as it was: pivots are converted on a copy of the hierarchy.
class EkzWriterAcclaimAmc : public EkzMotionFileWriter<EkzFileAcclaimAmc>
{
public:
    EkzWriterAcclaimAmc(EkzManager& pManager, int pID, EkzStatus& pStatus);
    ~EkzWriterAcclaimAmc() override;

    void GetWriteOptions() override;
    bool Write(EkzDocument* pDocument) override;
    bool PreprocessScene(EkzScene& pScene) override;
    bool PostprocessScene(EkzScene& pScene) override;

    // Copy the rotation order, offset and pre-rotation of the node and its descendants from the
    // source pivot set to the destination set, and back.
    static void SetPivotForExport(EkzNode* pNode);
    static void ResetPivotForExport(EkzNode* pNode);
};

// Reads a C3D file's points under "C3D:optical", keyed per frame, in any processor format.
class EkzReaderVicon : public EkzReaderMotionBase
{
public:
    EkzReaderVicon(EkzManager& pManager, int pID, EkzStatus& pStatus);
    ~EkzReaderVicon() override;

    IEkzFileMotionBase* CreateFileObject(const char* pFileName) override;
    void SetReadOptions() override;
};

// Writes the selected nodes' global positions and occlusion as a DEC C3D file.
class EkzWriterVicon : public EkzWriterMotionBase
{
public:
    EkzWriterVicon(EkzManager& pManager, int pID, EkzStatus& pStatus);
    ~EkzWriterVicon() override;

    IEkzFileMotionBase* CreateFileObject(const char* pFileName) override;
    void SetWriteOptions() override;
    // Frame numbers are 16-bit words: the range must lie in 0 to 65535.
    bool PreprocessScene(EkzScene& pScene) override;
    // Integer data only when every sampled position fits a 16-bit word.
    double ChoosePointScale(double pScale, EkzArray<EkzNode*>& pNodes, EkzTime pStart, EkzTime pPeriod, int pFrames,
                            EkzAnimStack* pStack) override;
};

#endif
