#ifndef EKZSDK_FILEIO_MOTION_EKZFILEBIOVISION_H
#define EKZSDK_FILEIO_MOTION_EKZFILEBIOVISION_H

#include "ekzsdk/core/base/ekzarray.h"
#include "ekzsdk/core/base/ekzstring.h"
#include "ekzsdk/core/base/ekztime.h"
#include "ekzsdk/core/math/ekzvector4.h"
#include "ekzsdk/fileio/motion/ekztextfile.h"

class EkzAnimCurveNode;
class EkzAnimLayer;
class EkzManager;
class EkzNode;
class EkzScene;
class KFCurve;

// One joint or end site of a BVH hierarchy while the file is read.
struct EkzBVHJoint
{
    EkzBVHJoint();

    // One frame's channel values, from the joint's first value in the frame buffer.
    void SetFrame(const double* pValues);
    // Keys that frame at index pFrame.
    void AddFrame(int pFrame, const EkzTime& pTime);

    EkzBVHJoint* mParent;
    EkzArray<EkzBVHJoint*> mChildren;
    // As long as the file's, up to the reader's limit: a record lives through the whole read.
    EkzString mName;
    int mChannelCount;
    // Indices into the channel keywords, in declaration order.
    int mChannels[6];
    bool mIsEndSite;
    EkzVector4 mOffset;
    EkzVector4 mTranslation;
    // XYZ Euler degrees.
    EkzVector4 mRotation;
    EkzVector4 mPreviousRotation;
    EkzNode* mNode;
    // Translation X, Y, Z, then rotation X, Y, Z.
    KFCurve* mCurves[6];
    // The translation and rotation curve nodes made for the curves.
    EkzAnimCurveNode* mCurveNodes[2];
};

// Writes key i of a curve in place as the motion readers key their frames: cubic, automatic
// tangents, default weights.
void EkzSetMotionKey(KFCurve* pCurve, int pIndex, const EkzTime& pTime, double pValue);

// The frames a motion read keys: the import option's count, lowered to the file's (and the option
// with it), with the start and period of the import settings; without settings the file's count
// and the given start and period.
int EkzMotionFramesToRead(EkzIOSettings* pSettings, int pFileFrames, EkzTime& pStart, EkzTime& pPeriod);

// Reduces three curves together; a curve left without keys gives its default value to its
// channel of the curve node, when one is given.
void ApplyConstantKeyReducer(KFCurve** pCurves, EkzAnimCurveNode* pCurveNode);

// The BVH text file: a "HIERARCHY" of joints with offsets and channels, then "MOTION" with one
// line of channel values per frame. Reading builds skeleton nodes with keyed curves; writing
// prints both sections for the writer, line by line. A read runs Open, ReadMain, CreateNodes,
// ReadFrames, Close; each step is false at the first line that does not fit.
class EkzFileBiovision : public EkzTextFile
{
public:
    // Deeper joints are damaged data.
    static const int sMaxDepth = 1024;
    // The most keys a read writes: this many per byte of frame text, or the floor when that is
    // more. A file claiming more frames than that is damaged.
    static const int sKeysPerByte = 8;
    static const int sKeyFloor = 1024 * 1024;

    explicit EkzFileBiovision(bool pVerbose);
    ~EkzFileBiovision() override;

    bool ReadMain();
    // The motion header alone, for the reader's options.
    bool ReadOptions();
    bool ReadHierarchy();
    bool ReadRoot();
    bool ReadJoint(EkzBVHJoint* pParent);
    bool ReadEndSite(EkzBVHJoint* pParent);
    bool ReadOffset(EkzBVHJoint* pJoint);
    bool ReadChannels(EkzBVHJoint* pJoint);
    bool ReadMotionHeader();
    bool CreateNodes(EkzManager* pManager, EkzScene* pScene, EkzNode* pParentNode, const char* pTakeName);
    bool ReadFrames();
    bool ReadOneFrame(double* pValues, int pCount);

    void PrintJointBegin(const char* pName, bool pIsRoot, EkzVector4 pOffset, int pIndent, bool pRotationOnly,
                         bool pZXY);
    void PrintJointEnd(int pIndent);
    void PrintJointEndSite(EkzVector4 pOffset, int pIndent);
    void PrintMotionHeader(int pFrameCount, double pFrameTime);
    void PrintMotionFrameBegin();
    void PrintMotionFrameEnd();
    void PrintMotion(bool pIsRoot, EkzVector4 pTranslation, EkzVector4 pRotation, bool pRotationOnly, bool pZXY);

    const EkzArray<EkzBVHJoint*>& GetJoints() const { return mJoints; }
    int GetTotalChannelCount() const { return mTotalChannelCount; }
    int GetFrameCount() const { return mFrameCount; }
    double GetFrameTime() const { return mFrameTime; }

    static const char* smType;
    static const char* smDel;
    static const char* smCom;
    static KToken smMain[];
    static KToken smHierarchy[];
    static KToken smJoint[];
    static KToken smChannels[];
    static KToken smMotion[];

private:
    void ClearJoints();
    EkzBVHJoint* NewJoint(EkzBVHJoint* pParent);
    // The name, "{", "OFFSET" and "CHANNELS" of a root or joint, and the advance after them.
    bool ReadJointHead(EkzBVHJoint* pJoint);
    // The blocks below a root or joint up to its closing brace, walked without recursion.
    bool ReadBody(EkzBVHJoint* pJoint);
    void PrintOffset(const EkzVector4& pOffset, int pIndent);

    // The curve node of the joint's translation (0) or rotation (1), as the property finds it
    // on the scene's current layer.
    EkzAnimCurveNode* KeyedCurveNode(EkzBVHJoint* pJoint, int pIndex, bool pOnKeyLayer) const;
    // Whether that layer is the one the curve nodes were made on.
    bool CurrentLayerIsKeyLayer() const;

    EkzArray<EkzBVHJoint*> mJoints;
    // The layer of the curve nodes CreateNodes made.
    EkzAnimLayer* mKeyLayer;
    int mTotalChannelCount;
    int mFrameCount;
    double mFrameTime;
};

#endif
