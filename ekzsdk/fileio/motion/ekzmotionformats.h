#ifndef EKZSDK_FILEIO_MOTION_EKZMOTIONFORMATS_H
#define EKZSDK_FILEIO_MOTION_EKZMOTIONFORMATS_H

#include "ekzsdk/core/math/ekzaffinematrix.h"
#include "ekzsdk/core/math/ekzvector4.h"
#include "ekzsdk/fileio/ekzunavailableformat.h"
#include "ekzsdk/fileio/motion/ekzadaptiveopticsplugins.h"
#include "ekzsdk/fileio/motion/ekzmotionbase.h"

// The readers and writers of the motion-capture formats. Those not available yet are registered, created and given
// their options, and every open, create, read and write fails and says so.

class EkzFileBiovision;
class EkzNode;

// Reads a BVH file into a scene: the joints as limb skeletons under "BVH:reference" (unless the
// option says otherwise), one stack and take named after the file, keys per frame.
class EkzReaderBiovision : public EkzReader
{
public:
    EkzReaderBiovision(EkzManager& pManager, int pID, EkzStatus& pStatus);
    ~EkzReaderBiovision() override;

    using EkzReader::FileOpen;
    bool FileOpen(const char* pFileName) override;
    bool FileClose() override;
    bool IsFileOpen() override;
    bool GetReadOptions(bool pParseFileAsNeeded = true) override;
    bool Read(EkzDocument* pDocument) override;

private:
    EkzFileBiovision* mFileObject;
    EkzString mFileName;
};

// Writes the selected skeleton chain of a scene: its hierarchy at rest and its motion sampled
// at the export frame period. The scene is left as it was: pivots are converted on a copy.
class EkzWriterBiovision : public EkzWriter
{
public:
    EkzWriterBiovision(EkzManager& pManager, int pID, EkzStatus& pStatus);
    ~EkzWriterBiovision() override;

    bool FileCreate(const char* pFileName) override;
    using EkzWriter::FileCreate;
    bool FileClose() override;
    bool IsFileOpen() override;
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

    EkzFileBiovision* mFileObject;
    EkzNode* mRootNode;
    bool mFromGlobalPosition;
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

#endif
