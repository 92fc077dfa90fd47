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

    void Prepare(Marker& pMarker);
    void RefreshParent(Parent& pParent, const EkzTime& pTime);
    EkzVector4 Translation(Marker& pMarker, const EkzTime& pTime);
    double Occlusion(Marker& pMarker, const EkzTime& pTime);

    const EkzArray<EkzNode*>& mNodes;
    std::vector<Marker> mMarkers;
    std::vector<Parent> mParents;
};

#endif
