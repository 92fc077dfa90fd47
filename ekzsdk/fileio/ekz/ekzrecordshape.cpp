// The blend-shape and channel records of version-7 files, both directions.
#include "ekzsdk/fileio/ekz/internal/ekzrecordshape.h"

#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekz/internal/ekzreadcontext.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecorddeformer.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordfields.h"
#include "ekzsdk/fileio/ekz/internal/ekzwritecontext.h"
#include "ekzsdk/scene/geometry/ekzblendshape.h"
#include "ekzsdk/scene/geometry/ekzblendshapechannel.h"

#include <vector>

namespace
{
const int kBlendShapeVersion = 100;
const int kChannelVersion = 100;
} // namespace

// ---------------------------------------------------------------------------------------------
// Blend shape and channel

bool EkzBlendShapeRecord::Write(EkzWriteContext& pContext, EkzBlendShape& pBlend)
{
    if (!EkzDeformerRecord::Begin(pContext, pBlend, EkzFields::kBlendShape, kBlendShapeVersion))
        return false;
    EkzDeformerRecord::End(pContext);
    return true;
}

bool EkzBlendShapeChannelRecord::Read(EkzReadContext& pContext, EkzBlendShapeChannel& pChannel)
{
    EkzIO& lFile = pContext.File();
    lFile.FieldReadI(EkzFields::kVersion, 100);
    if (!lFile.FieldReadBegin(EkzFields::kFullWeights))
        return true;
    int lCount = 0;
    const double* lValues = lFile.FieldReadArrayD(lCount);
    if (lValues && lCount > 0)
    {
        // Targets connected later past these weights get 100.
        pChannel.SetFullWeightsCount(lCount);
        if (double* lTo = pChannel.GetTargetShapeFullWeights())
            for (int i = 0; i < lCount && i < pChannel.GetFullWeightsCount(); ++i)
                lTo[i] = lValues[i];
    }
    lFile.FieldReadEnd();
    return true;
}

bool EkzBlendShapeChannelRecord::Write(EkzWriteContext& pContext, EkzBlendShapeChannel& pChannel)
{
    if (!EkzDeformerRecord::Begin(pContext, pChannel, EkzFields::kBlendShapeChannel, kChannelVersion))
        return false;
    pContext.File().FieldWriteD(EkzFields::kDeformPercent, pChannel.DeformPercent.Get());
    // One weight per target: the channel keeps at least that many.
    const int lTargets = pChannel.GetTargetShapeCount();
    const int lHeld = pChannel.GetFullWeightsCount();
    std::vector<double> lWeights(lTargets > 0 ? lTargets : 0, 100.0);
    const double* lFull = pChannel.GetTargetShapeFullWeights();
    for (int i = 0; lFull && i < lTargets && i < lHeld; ++i)
        lWeights[i] = lFull[i];
    EkzDeformerRecord::WriteDoubles(pContext, EkzFields::kFullWeights, lTargets, lWeights.data());
    EkzDeformerRecord::End(pContext);
    return true;
}
