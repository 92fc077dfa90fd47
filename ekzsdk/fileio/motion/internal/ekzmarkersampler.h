#ifndef EKZSDK_FILEIO_MOTION_INTERNAL_EKZMARKERSAMPLER_H
#define EKZSDK_FILEIO_MOTION_INTERNAL_EKZMARKERSAMPLER_H

#include "ekzsdk/core/base/ekzarray.h"
#include "ekzsdk/core/base/ekztime.h"
#include "ekzsdk/core/math/ekzaffinematrix.h"
#include "ekzsdk/core/math/ekzvector4.h"

#include <vector>

class EkzAnimCurve;
class EkzAnimCurveNode;
class EkzAnimStack;
class EkzNode;

// The global positions and occlusion flags of a list of nodes, frame after frame, as the writers
// of the marker formats take them: the same values, to the last bit, as each node's global
// transform from its evaluator. A node whose only animation is its translation in the first
// layer, without limits, is computed from its curves and its parent's cached transform; the
// parent is evaluated once a frame, however many markers share it. Any other node is evaluated
// as it stands. The scene must not change while the sampler is used.
class EkzMarkerSampler
{
public:
    // The occlusion curves are those of the stack's first layer; with gaps as valid data there
    // are none.
    EkzMarkerSampler(const EkzArray<EkzNode*>& pNodes, EkzAnimStack* pStack, bool pGapsAsValid);

    // x, y, z of each node's global translation at pTime, w 1 where its marker is occluded; up to
    // the shorter of the two lists.
    void Sample(EkzArray<EkzVector4>& pPoints, const EkzTime& pTime);
    // The occlusion flags alone, into w.
    void SampleOcclusion(EkzArray<EkzVector4>& pPoints, const EkzTime& pTime);

    // The frames pStart + pPeriod * n, n from 0 to pCount - 1. Asked for in increasing order,
    // each curve is evaluated over a run of frames at once instead of all curves frame by frame:
    // a curve's keys stay in cache while it is walked, and its search goes on from the last key.
    void SetFrames(const EkzTime& pStart, const EkzTime& pPeriod, int pCount);
    // Sample and SampleOcclusion at frame pFrame of those; the same values as at its time.
    void SampleFrame(EkzArray<EkzVector4>& pPoints, int pFrame);
    void SampleFrameOcclusion(EkzArray<EkzVector4>& pPoints, int pFrame);

private:
    struct Parent
    {
        EkzNode* mNode;
        bool mKnown;
        // Bumped whenever the parent's transform differs from the frame before.
        unsigned mVersion;
        EkzAMatrix mGlobal;
        EkzVector4 mLocalScaling;
        EkzAMatrix mRotation;
        // The parent's global transform without its rotation.
        EkzAMatrix mScaling;
    };
    struct Marker
    {
        EkzNode* mNode;
        bool mDirect;
        // Translation channels, or null for the static translation.
        EkzAnimCurveNode* mTranslation;
        // The channels as the curve node evaluates them: each one's first curve, or its value
        // where it has none; mChannelCount is 0 where the node evaluates another way.
        int mChannelCount;
        EkzAnimCurve* mChannelCurves[4];
        double mChannelValues[4];
        int mChannelHints[4];
        // Rows of the frame table: the translation channels', then the occlusion curve's; -1
        // without.
        int mRow;
        int mOcclusionRow;
        EkzVector4 mStaticTranslation;
        EkzAMatrix mLocalRotation;
        EkzAMatrix mLocalScaling;
        EkzVector4 mPivotSum;
        int mParent;
        unsigned mParentVersion;
        EkzAMatrix mGlobalRotation;
        EkzAMatrix mGlobalScaling;
        EkzAnimCurve* mOcclusion;
        int mOcclusionHint;
    };
    // The frames of the table: a run starting at mFirst, or none with mFirst -1.
    struct Window
    {
        int mFirst;
        int mCount;
    };

    void Prepare(Marker& pMarker);
    void RefreshParents(const EkzTime& pTime);
    void RefreshParent(Parent& pParent, const EkzTime& pTime);
    EkzVector4 LocalTranslation(Marker& pMarker, const EkzTime& pTime);
    EkzVector4 Translation(Marker& pMarker, const EkzVector4& pLocal);
    double Occlusion(Marker& pMarker, const EkzTime& pTime);
    EkzTime FrameTime(int pFrame) const;
    bool InFrames(int pFrame) const { return pFrame >= 0 && pFrame < mFrameCount; }
    static bool Holds(const Window& pWindow, int pFrame)
    {
        return pWindow.mFirst >= 0 && pFrame >= pWindow.mFirst && pFrame - pWindow.mFirst < pWindow.mCount;
    }
    // Evaluates the rows of one kind over the run of frames holding pFrame.
    void Fill(Window& pWindow, int pFrame, bool pOcclusion);
    const float* Row(int pRow, const Window& pWindow, int pFrame) const;

    const EkzArray<EkzNode*>& mNodes;
    std::vector<Marker> mMarkers;
    std::vector<Parent> mParents;

    EkzTime mStart;
    EkzTime mPeriod;
    int mFrameCount;
    int mRowCount;
    // Frames a row holds.
    int mRun;
    // Row after row, mRun values each.
    std::vector<float> mTable;
    Window mPositions;
    Window mOcclusions;
};

#endif
