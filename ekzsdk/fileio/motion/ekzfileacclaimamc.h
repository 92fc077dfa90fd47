#ifndef EKZSDK_FILEIO_MOTION_EKZFILEACCLAIMAMC_H
#define EKZSDK_FILEIO_MOTION_EKZFILEACCLAIMAMC_H

#include "ekzsdk/core/base/ekztime.h"
#include "ekzsdk/core/math/ekzaffinematrix.h"
#include "ekzsdk/core/math/ekzmath.h"
#include "ekzsdk/fileio/motion/ekztextfile.h"

#include <string>
#include <unordered_map>

class EkzAsfNode;
class EkzAsfScene;
class EkzScene;

// The AMC motion file: a few header lines, then per frame its number and one line per bone with
// the values of the bone's DOFs. The skeleton comes from an ASF file. ReadOptions scans the file
// for the import options; Read samples every frame into the skeleton's curves.
class EkzFileAcclaimAmc : public EkzTextFile
{
public:
    explicit EkzFileAcclaimAmc(bool pVerbose);
    ~EkzFileAcclaimAmc() override;

    bool ReadOptions();
    bool Read(EkzScene* pScene, EkzAsfScene* pSkeleton, bool pTInOffset, bool pRInPreRotation);
    bool ReadFrame(EkzAsfScene* pSkeleton, EkzTime pTime, bool pTInOffset, bool pRInPreRotation);
    // Lines skipped up to the next line that starts with a number, or the end of the file.
    int SkipFrame();
    void WriteHeader(EkzAsfScene* pSkeleton, bool pWriteRate, double pRate, bool pWriteRange, int pFirst, int pLast);
    // The frame number and a line per bone with DOFs, from the nodes the skeleton is bound to;
    // pMatrix, when given, places the root.
    void WriteFrame(EkzAsfScene* pSkeleton, EkzTime pTime, int pFrame, const EkzAMatrix* pMatrix);
    // The bone's line and those of its descendants, without recursion.
    void WriteBone(EkzAsfScene* pSkeleton, EkzAsfNode* pBone, EkzTime pTime, const EkzAMatrix* pMatrix);

    // X, Y, Z angles (degrees) to the matrix of their rotation in pOrder; pAngles is rearranged
    // into the order's sequence. RM2V goes back.
    static void V2RM(EkzAMatrix& pMatrix, EkzVector4& pAngles, EkzEuler::EOrder pOrder);
    static void RM2V(EkzVector4& pAngles, const EkzAMatrix& pMatrix, EkzEuler::EOrder pOrder);

    // The times of the first and last frames the last Read keyed; false when it keyed none.
    bool GetKeyedSpan(EkzTime& pFirst, EkzTime& pLast) const;

    static const char* smType;
    static const char* smDel;
    static const char* smCom;
    static KToken smMain[];

private:
    // False, with the error, for the format the reader cannot take.
    bool ReadFormat();
    bool AtNumber() const;
    // Back to the first line, also after a pass that reached the end.
    bool Rewind();
    EkzTime FramePeriod() const;
    // The bone a frame line names: the first of that name in depth-first order, as Find gives.
    EkzAsfNode* FindBone(EkzAsfNode* pRoot, const char* pName);
    // Indexes the skeleton's bones for the read under way; null ends it.
    void IndexBones(EkzAsfNode* pRoot);

    // What a bone's line takes of its pivots and axes: made from the inputs it keeps, again when
    // they change, so that frames after the first cost no trigonometry for them.
    struct BoneFrame
    {
        EkzVector4 mPreRotation;
        EkzVector4 mPostRotation;
        EkzVector4 mAxis;
        EkzVector4 mParentOffset;
        EkzAMatrix mParentAxisInverse;
        EkzAMatrix mAxisMatrix;
        EkzAMatrix mPre;
        EkzAMatrix mPostInverse;
        EkzAMatrix mAxisRotation;
        EkzAMatrix mFromParentAxis;
        EkzVector4 mParentShift;
    };
    const BoneFrame& BoneFrameOf(const EkzAsfNode* pBone);
    std::unordered_map<const EkzAsfNode*, BoneFrame> mBoneFrames;

    // Bones by name during a read of the skeleton under mBonesRoot, so that a line costs no
    // walk over the tree.
    std::unordered_map<std::string, EkzAsfNode*> mBones;
    EkzAsfNode* mBonesRoot = nullptr;

    // The start the option scan published (the first frame's time), so that a start the caller
    // changed moves the keys by the change alone.
    bool mScanned = false;
    EkzTime mScannedStart;
    EkzInt64 mKeyedFrames = 0;
    EkzTime mFirstKey;
    EkzTime mLastKey;
};

#endif
