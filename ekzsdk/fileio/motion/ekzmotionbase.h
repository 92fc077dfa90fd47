#ifndef EKZSDK_FILEIO_MOTION_EKZMOTIONBASE_H
#define EKZSDK_FILEIO_MOTION_EKZMOTIONBASE_H

#include "ekzsdk/core/base/ekzarray.h"
#include "ekzsdk/core/base/ekzstring.h"
#include "ekzsdk/core/base/ekztime.h"
#include "ekzsdk/core/math/ekzvector4.h"
#include "ekzsdk/fileio/ekzreader.h"
#include "ekzsdk/fileio/ekzwriter.h"

#include <vector>

class EkzAnimStack;
class EkzNode;
class EkzScene;

// What every optical-marker file class offers, for reading and for writing. Points are x, y, z
// in file units and w the occlusion flag (0 visible, 1 occluded or missing).
class IEkzFileMotionBase
{
public:
    virtual ~IEkzFileMotionBase() {}
    virtual bool Open(const char* pPath, const char* pMode) = 0;
    virtual bool Close() = 0;
    // The scale turns the delivered coordinates into scene units. Counts the file cannot hold
    // refuse the header, so that nothing is sized after them.
    virtual bool ReadHeader(int& pMarkerCount, EkzTime& pStart, int& pFrameCount, double& pFrameRate,
                            double& pScale) = 0;
    virtual bool ReadAnimationHeader(EkzArray<EkzString*>& pNames, bool pKeepPrefix) = 0;
    virtual bool ReadAnimationFrame(EkzArray<EkzVector4>& pPoints, int pMarkerCount, EkzTime& pTime, int& pFrame,
                                    EkzTime pPeriod, bool pExactZeroAsOccluded) = 0;
    virtual bool ReadFooter() = 0;
    // A negative scale asks for floating-point coordinates where the format has the choice. The
    // print steps answer false once the stream has failed.
    virtual bool PrintHeader(int pMarkerCount, EkzTime pStart, int pFrameCount, double pFrameRate,
                             double pScale) = 0;
    virtual bool PrintAnimationHeader(EkzArray<EkzString*>& pNames) = 0;
    virtual bool PrintAnimationFrame(const EkzVector4* pPoints, int pCount, EkzTime pTime, int pFrame) = 0;
    virtual bool PrintFooter() = 0;
};

// The reader plug-in base of the marker formats: one node per marker under a group node, with
// translation and occlusion keys, a stack and take named after the file.
class EkzReaderMotionBase : public EkzReader
{
public:
    EkzReaderMotionBase(EkzManager& pManager, int pID, EkzStatus& pStatus);
    ~EkzReaderMotionBase() override;

    using EkzReader::FileOpen;
    bool FileOpen(const char* pFileName) override;
    bool FileClose() override;
    bool IsFileOpen() override;
    bool GetReadOptions(bool pParseFileAsNeeded = true) override;
    bool Read(EkzDocument* pDocument) override;

    virtual IEkzFileMotionBase* CreateFileObject(const char* pFileName) = 0;
    virtual void SetReadOptions() = 0;

    typedef std::vector<EkzArray<EkzVector4>*> Samples;

    static void CreateNameArray(EkzArray<EkzString*>& pNames, int pCount);
    static void DestroyNameArray(EkzArray<EkzString*>& pNames);
    void CreateNodeArray(EkzArray<EkzNode*>& pNodes, EkzArray<EkzString*>& pNames, int pExtraCount);
    bool InsertNodeArrayInScene(EkzScene* pScene, EkzArray<EkzNode*>& pNodes);
    static void UpdateOccludedAnimationData(EkzArray<EkzVector4>& pCurrent, const EkzArray<EkzVector4>& pPrevious);
    void CreateAnimation(EkzScene* pScene, EkzArray<EkzNode*>& pNodes, const char* pTakeName, Samples& pSamples,
                         double pScale, EkzTime pStart, EkzTime pPeriod, int pFrameCount);
    static void DestroySamples(Samples& pSamples);

protected:
    IEkzFileMotionBase* mFileObject;
    EkzString mFileName;
    EkzString mDescription;
    EkzString mFormatName;

private:
    // Nodes, their attributes and the group node made by a read that then failed.
    void DestroyNodes(EkzArray<EkzNode*>& pNodes);
    EkzNode* mGroupNode;
};

// The writer plug-in base of the marker formats: the selected nodes' global positions and
// occlusion, frame by frame over the export range. The scene is not changed.
class EkzWriterMotionBase : public EkzWriter
{
public:
    EkzWriterMotionBase(EkzManager& pManager, int pID, EkzStatus& pStatus);
    ~EkzWriterMotionBase() override;

    bool FileCreate(const char* pFileName) override;
    using EkzWriter::FileCreate;
    bool FileClose() override;
    bool IsFileOpen() override;
    void GetWriteOptions() override;
    bool Write(EkzDocument* pDocument) override;
    bool PreprocessScene(EkzScene& pScene) override;
    bool PostprocessScene(EkzScene& pScene) override;

    virtual IEkzFileMotionBase* CreateFileObject(const char* pFileName) = 0;
    virtual void SetWriteOptions() = 0;
    // The scale the file is written with, decided before its header; by default the option's.
    virtual double ChoosePointScale(double pScale, EkzArray<EkzNode*>& pNodes, EkzTime pStart, EkzTime pPeriod,
                                    int pFrames, EkzAnimStack* pStack);

    // Depth-first from the node, without recursion: selected nodes that are no optical reference.
    static void FillNodeArray(EkzArray<EkzNode*>& pNodes, EkzNode* pNode);
    static void FillNameArray(EkzArray<EkzString*>& pNames, EkzArray<EkzNode*>& pNodes);
    static void FillTranslationArray(EkzArray<EkzVector4>& pPoints, EkzArray<EkzNode*>& pNodes);
    static void UpdateTranslationArray(EkzArray<EkzVector4>& pPoints, EkzArray<EkzNode*>& pNodes, EkzTime pTime,
                                       bool pGapsAsValid, EkzAnimStack* pStack);

protected:
    // Positions a subclass sampled before the header, frame after frame, x, y, z per node; the
    // write takes them instead of sampling again when they cover every frame.
    void KeepPositions(std::vector<double>&& pPositions, int pFrames);

    IEkzFileMotionBase* mFileObject;
    EkzString mDescription;
    EkzString mFileName;

private:
    std::vector<double> mKeptPositions;
    int mKeptFrames;
};

#endif
