#ifndef EKZSDK_FILEIO_MOTION_EKZFILEMOTIONANALYSISHTR_H
#define EKZSDK_FILEIO_MOTION_EKZFILEMOTIONANALYSISHTR_H

#include "ekzsdk/core/base/ekzarray.h"
#include "ekzsdk/core/base/ekztime.h"
#include "ekzsdk/core/math/ekzaffinematrix.h"
#include "ekzsdk/core/math/ekzmath.h"
#include "ekzsdk/core/math/ekzvector4.h"
#include "ekzsdk/fileio/motion/ekztextfile.h"

#include <string>
#include <unordered_map>

class EkzAnimCurve;
class EkzAnimCurveNode;
class EkzAnimStack;
class EkzManager;
class EkzNode;
class EkzPose;
class EkzScene;
class KFCurve;

// One segment of an HTR hierarchy while the file is read.
struct EkzHtrSegment
{
    EkzHtrSegment();

    // Both names are kept only when each fits the fields; else both stay empty.
    void Init(const char* pName, const char* pParentName);
    void SetBasePosition(const EkzVector4& pTranslation, const EkzVector4& pRotation, int pOrder);
    void StartSampling(int pFrameCount);
    void AddFrame(int pFrame, const EkzTime& pTime, const EkzVector4& pTranslation, const EkzVector4& pRotation,
                  const EkzVector4& pScaling);
    void StopSampling(int pFrameCount);

    char mName[256];
    char mParentName[256];
    EkzVector4 mBaseTranslation;
    EkzAMatrix mBaseRotation;
    EkzNode* mNode;
    // Translation X, Y, Z, rotation X, Y, Z, scaling X, Y, Z.
    KFCurve* mCurves[9];
    EkzAnimCurve* mAnimCurves[9];
    EkzAnimCurveNode* mCurveNodes[3];
    // The node's "_End" child made by the read, if any.
    EkzNode* mEndNode;
};

// The HTR text file: a header, the segment hierarchy, the base positions, then one block of frame
// lines per segment. Reading builds one skeleton node per segment with keyed curves and a rest
// pose of the base positions; writing prints the same sections for the writer. Each step is
// false at the first line that does not fit.
class EkzFileMotionAnalysisHtr : public EkzTextFile
{
public:
    explicit EkzFileMotionAnalysisHtr(bool pVerbose);
    ~EkzFileMotionAnalysisHtr() override;

    bool ReadMain();
    bool ReadOptions();
    bool ReadHeader();
    bool ReadSegments();
    bool ReadBasePosition();
    // Parents are made before their children; a segment that is its own ancestor, or a second
    // root, refuses the hierarchy.
    bool CreateNodes(EkzManager* pManager, EkzScene* pScene, EkzNode* pParentNode, const char* pTakeName);
    bool ReadFrames(EkzNode* pParentNode);
    EkzHtrSegment* ReadSegmentName();
    bool ReadFrame(EkzHtrSegment* pSegment, int pFrame, EkzTime pTime);
    bool MinimizeRotationOffset(EkzNode* pNode, int pFrame);
    void SetLimitsEnd(EkzHtrSegment* pSegment);
    EkzHtrSegment* GetSegmentByName(const char* pName) const;
    EkzHtrSegment* GetSegmentByNode(const EkzNode* pNode) const;
    bool StoreRestPose(EkzManager* pManager, EkzScene& pScene, const char* pName);
    static EkzPose* RetrieveRestPose(EkzScene& pScene, const char* pName);
    // What this read made in the scene (nodes, attributes, curves, the stack), destroyed.
    void DestroyCreated();

    void PrintHeader(int pSegmentCount, int pFrameCount, int pFrameRate);
    void PrintHierarchyHeader();
    void PrintHierarchy(const char* pChild, const char* pParent);
    void PrintBasePositionHeader();
    void PrintBasePosition(const char* pName, EkzVector4 pTranslation, EkzVector4 pRotation, double pLength);
    void PrintAnimationHeader(const char* pName);
    void PrintAnimation(int pFrame, EkzVector4 pTranslation, EkzVector4 pRotation);
    void PrintFooter();

    const EkzArray<EkzHtrSegment*>& GetSegments() const { return mSegments; }

    static const char* const smType;
    static const char* const smDel;
    static const char* const smCom;
    static KToken smMainT[];
    static KToken smHeaderT[];
    static KToken smFileTypeT[];
    static KToken smDataTypeT[];
    static KToken smEulerRotationOrderT[];
    static KToken smCalibrationUnitsT[];
    static KToken smRotationUnitsT[];
    static KToken smAxisT[];

    int mSegmentCount;
    int mFrameCount;
    int mBoneLengthAxis;
    double mScaleFactor;
    EkzEuler::EOrder mRotationOrder;
    double mCalibrationScale;
    double mRotationScale;
    int mSection;
    int mSegmentIndex;

private:
    void ClearSegments();
    void PlaceEndNode(EkzNode* pEndNode, const EkzVector4& pTranslation);
    bool BaseOption(const char* pName) const;

    EkzArray<EkzHtrSegment*> mSegments;
    // The first segment of each name, and the segment of each node made, so that a hierarchy
    // of many segments costs no walk over them per lookup.
    std::unordered_map<std::string, int> mSegmentByName;
    std::unordered_map<const EkzNode*, EkzHtrSegment*> mSegmentByNode;
    EkzNode* mRootNode;
    EkzAnimStack* mCreatedStack;
};

#endif
