#ifndef EKZSDK_FILEIO_COLLADA_EKZCOLLADAANIMATION_H
#define EKZSDK_FILEIO_COLLADA_EKZCOLLADAANIMATION_H

#include "ekzsdk/core/base/ekzarray.h"
#include "ekzsdk/core/base/ekzdynamicarray.h"
#include "ekzsdk/core/base/ekzmap.h"
#include "ekzsdk/core/base/ekzstring.h"
#include "ekzsdk/fileio/collada/ekzcolladautils.h"

#include <libxml/tree.h>

#include <vector>

class EkzAnimCurve;
class EkzAnimLayer;
class EkzNode;

// One COLLADA animation channel in its sampler's terms (key times in seconds, output values,
// interpolation names, tangents), converted to and from scene curves.
class AnimationElement : public ElementBase
{
public:
    AnimationElement();
    ~AnimationElement() override;

    // Reads the element's first channel and its sampler's sources. False when a source holds
    // fewer or more values than its accessor names, holds fewer keys than INPUT, or a time is no
    // finite number the scene's time can hold; the element then keeps no keys.
    bool FromCOLLADA(xmlNode* pAnimationElement, const EkzMap<EkzString, xmlNode*>& pSources);
    // Output component pChannel, times pFactor, into the curve. False for a matrix channel or a
    // null curve, or when a name or a tangent stride is not understood (the keys are set anyway).
    bool ToEKZ(EkzAnimCurve* pCurve, int pChannel, double pFactor) const;
    // A matrix channel into the node's nine translation, rotation and scaling curves on the layer;
    // the factor scales the translations only.
    bool ToEKZ(EkzNode* pNode, EkzAnimLayer* pLayer, double pFactor) const;
    bool FromEKZ(const EkzAnimCurve* pCurve, double pFactor);
    // Writes an "animation" with its sources, sampler pNode-pChannel and the channel pNode/pChannel.
    bool ToCOLLADA(xmlNode* pParent, const char* pNodeName, const char* pChannelName) const;
    // The same with ids made from pIdBase and the channel's target as given.
    bool ToCOLLADA(xmlNode* pParent, const EkzString& pIdBase, const EkzString& pTarget) const;
    int GetChannelCount() const { return mOutputStride; }
    int GetKeyCount() const { return mInputCount; }

    int mInputCount;
    EkzArray<double> mInputs;
    EkzArray<double> mOutputs;
    int mOutputStride;
    EkzDynamicArray<EkzString> mInterpolations;
    // Made from a curve: the key's interpolation as "STEP", "LINEAR" or "BEZIER" (0, 1, 2), in
    // place of a name per key.
    std::vector<unsigned char> mInterpolationKinds;
    int mInterpolationStride;
    EkzArray<double> mInTangents;
    int mInTangentStride;
    EkzArray<double> mOutTangents;
    int mOutTangentStride;

private:
    void Clear();
    // The interpolation name of a key, from the names read or the kinds made.
    const char* InterpolationName(int pKey) const;
};

// A "source" with its array and accessor: count items of stride values. Null when the parent or
// the values are null.
template <class T>
xmlNode* AddSourceElement(xmlNode* pParent, const char* pID, const T* pValues, int pCount, int pStride);

#endif
