// The COLLADA writer's animation: per node one "animation" holding the node's channels, each
// targeting an element the document holds by its written id and sid.
#include "ekzsdk/fileio/collada/ekzcollada.h"

#include "ekzsdk/core/math/ekzaffinematrix.h"
#include "ekzsdk/fileio/collada/ekzcolladaanimation.h"
#include "ekzsdk/fileio/collada/ekzcolladasource.h"
#include "ekzsdk/fileio/collada/ekzcolladautils.h"
#include "ekzsdk/fileio/collada/ekzcolladawriteutils.h"
#include "ekzsdk/scene/animation/ekzanimcurve.h"
#include "ekzsdk/scene/animation/ekzanimcurvenode.h"
#include "ekzsdk/scene/geometry/ekzblendshape.h"
#include "ekzsdk/scene/geometry/ekzblendshapechannel.h"
#include "ekzsdk/scene/geometry/ekzcamera.h"
#include "ekzsdk/scene/geometry/ekzlight.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/ekznode.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// More samples than this are no animation a document can sensibly hold.
const long long kMaxSamples = 10000000;

// The curve of one channel of the property on the export layer, when it has two keys or more.
EkzAnimCurve* ExportedCurve(EkzProperty& pProperty, unsigned int pChannel = 0)
{
    // An invalid property counts as one without a curve, and so does a channel index past the end.
    // Callers can thus look up a property by name and pass the result straight in.
    EkzAnimCurveNode* lCurveNode = pProperty.IsValid() ? pProperty.GetCurveNode(false) : nullptr;
    if (!lCurveNode || pChannel >= lCurveNode->GetChannelsCount())
        return nullptr;
    EkzAnimCurve* lCurve = lCurveNode->GetCurve(pChannel);
    // A single key describes no motion, so such a curve is reported as null just like an absent
    // one. Callers test the result for null alone.
    return lCurve && lCurve->KeyGetCount() >= 2 ? lCurve : nullptr;
}

// The "id" of an element written for the object, empty when none was.
EkzString WrittenId(const std::map<const EkzObject*, xmlNode*>& pWritten, const EkzObject* pObject)
{
    // An object recorded with a null element gives the same empty id as an object that was not
    // recorded, so callers need one test before building a target.
    const auto lFound = pWritten.find(pObject);
    return lFound == pWritten.end() || !lFound->second ? EkzString()
                                                       : DAE_GetElementAttributeValue(lFound->second, "id");
}
} // namespace

// Creates the node's "animation" element on first use and hands back the same one afterwards. The
// pointer is passed by reference so that the transform, visibility and attribute steps share one
// parent, and a node without a curve to write leaves no empty element.
xmlNode* EkzWriterCollada::NodeAnimation(xmlNode*& pNodeAnimation, EkzNode* pNode)
{
    if (pNodeAnimation)
        return pNodeAnimation;
    pNodeAnimation = xmlNewNode(nullptr, reinterpret_cast<const xmlChar*>("animation"));
    xmlAddChild(Library(mLibraryAnimations, "library_animations"), pNodeAnimation);
    // Both attributes matter later: ExportMatrixSamples builds its ids from "id", and ExportCurve
    // builds its ids from "name", falling back to "id" when the name was left out.
    DAE_AddAttribute(pNodeAnimation, "id", UniqueId(NodeId(pNode) + "-anim"));
    if (!EncodedName(pNode).IsEmpty())
        DAE_AddAttribute(pNodeAnimation, "name", EncodedName(pNode));
    return pNodeAnimation;
}

// Visits the nodes below the root, parents before children, and writes for each its transform,
// then its visibility, then its attribute's curves. The root itself gets no animation. A failed
// matrix sampling ends the walk and returns false.
bool EkzWriterCollada::ExportAnimation(EkzNode* pRoot)
{
    // One transform curve: the property holding it, the channel letter that is turned into a
    // channel index, and the target path below the node's id.
    struct Row
    {
        const char* mProperty;
        const char* mChannel;
        const char* mTarget;
    };
    // Translation and scaling address one member of a shared element per axis, while each rotation
    // axis is an element of its own whose angle is driven.
    static const Row kRows[] = {{"Lcl Translation", "X", "translate.X"}, {"Lcl Translation", "Y", "translate.Y"},
                                {"Lcl Translation", "Z", "translate.Z"}, {"Lcl Rotation", "X", "rotateX.ANGLE"},
                                {"Lcl Rotation", "Y", "rotateY.ANGLE"},  {"Lcl Rotation", "Z", "rotateZ.ANGLE"},
                                {"Lcl Scaling", "X", "scale.X"},         {"Lcl Scaling", "Y", "scale.Y"},
                                {"Lcl Scaling", "Z", "scale.Z"}};
    // A walk of its own: the node tree may be deep.
    std::vector<EkzNode*> lPending;
    // Children are pushed last to first because the stack pops from its end: A, B, C go in as C,
    // B, A and come out as A, B, C. A null root starts the index at -1, so nothing is pushed.
    for (int i = pRoot ? pRoot->GetChildCount() - 1 : -1; i >= 0; --i)
        lPending.push_back(pRoot->GetChild(i));
    while (!lPending.empty())
    {
        EkzNode* lNode = lPending.back();
        lPending.pop_back();
        if (!lNode)
            continue;
        // Pushing the children here makes a whole subtree come out before the next sibling. This
        // order also decides which node counts as the first user of a shared attribute in
        // ExportAttributeCurves.
        for (int i = lNode->GetChildCount() - 1; i >= 0; --i)
            lPending.push_back(lNode->GetChild(i));
        // A skinned mesh writes no transform, so its transform curves have nothing to drive.
        const bool lPlaced = SkinClusterCount(lNode->GetMesh()) == 0;
        // Starts null for each node and is filled by the first NodeAnimation call that has
        // something to hold.
        xmlNode* lNodeAnimation = nullptr;
        // A node written as a matrix has no element sids for its curves: its matrix is sampled.
        const bool lInherited = lPlaced && !mSingleMatrix && InheritsUnlikeMatrices(lNode);
        // A node is driven either through sampled matrices or through its separate curves, not
        // both. A skinned mesh gets neither, though its visibility and attribute curves are still
        // handled below.
        const bool lMatrix = lPlaced && (mSingleMatrix || lInherited);
        // The animated checks stand before the sampling call in the && chain, so an unmoving node
        // creates no element. The parent's scaling counts only for a node that inherits unlike
        // matrices, since there it changes the local matrix even when the node's own curves are
        // still.
        if (lMatrix &&
            (IsAnimated(lNode->LclTranslation) || IsAnimated(lNode->LclRotation) || IsAnimated(lNode->LclScaling) ||
             (lInherited && IsAnimated(lNode->GetParent()->LclScaling))) &&
            !ExportMatrixSamples(NodeAnimation(lNodeAnimation, lNode), lNode))
            return false;
        for (const Row& lRow : kRows)
        {
            // Neither condition depends on the row, so the whole table is left at once.
            if (!lPlaced || lMatrix)
                break;
            EkzProperty lProperty = lNode->RootProperty.Find(lRow.mProperty, true);
            // The letter gives the channel index: 'X' - 'X' is 0, 'Y' is 1 and 'Z' is 2.
            EkzAnimCurve* lCurve = ExportedCurve(lProperty, static_cast<unsigned int>(lRow.mChannel[0] - 'X'));
            AnimationElement lElement;
            // A missing or refused curve skips its row before NodeAnimation is called, so it
            // cannot cause an empty element.
            if (!lCurve || !lElement.FromEKZ(lCurve, 1.0))
                continue;
            // The target names the node's written id.
            lElement.ToCOLLADA(NodeAnimation(lNodeAnimation, lNode), NodeId(lNode).Buffer(), lRow.mTarget);
        }
        // With all three flags false the values are written undivided and the ids get no "-lib"
        // part. The target becomes the node's id followed by "/visibility".
        if (EkzAnimCurve* lVisibility = ExportedCurve(lNode->Visibility))
            ExportCurve(NodeAnimation(lNodeAnimation, lNode), lVisibility, "visibility", "", false, false, false,
                        NodeId(lNode));
        ExportAttributeCurves(lNodeAnimation, lNode);
    }
    return true;
}

// Writes the node's local matrix at evenly spaced times instead of its curves. The time, matrix
// and interpolation sources hold lCount entries each and are paired by index, so a change to the
// sample count must reach all three.
bool EkzWriterCollada::ExportMatrixSamples(xmlNode* pNodeAnimation, EkzNode* pNode)
{
    // The times: the node's animated span at the frame rate, its end included; counted before
    // anything is sampled.
    EkzTimeSpan lSpan;
    bool lAnimated = pNode->GetAnimationInterval(lSpan);
    // A parent's changing scale changes the matrix of a node inheriting it unlike matrices.
    if (!mSingleMatrix && pNode->GetParent() && IsAnimated(pNode->GetParent()->LclScaling))
        lAnimated = pNode->GetParent()->GetAnimationInterval(lSpan) || lAnimated;
    // Without an interval the span collapses to time zero, which still yields one sample.
    if (!lAnimated)
        lSpan.Set(EkzTime(), EkzTime());
    const long long lStart = lSpan.GetStart().Get();
    // A span that ends before it starts is treated as having no length, which keeps the step count
    // from going negative.
    const long long lStop = std::max(lStart, static_cast<long long>(lSpan.GetStop().Get()));
    // The period is at least one time unit, so the division below cannot be by zero.
    const long long lPeriod = std::max(1LL, static_cast<long long>(mSamplingPeriod.Get()));
    // Counts whole periods: a span from 0 to 90 with a period of 30 gives 3 steps, hence 4 samples
    // at 0, 30, 60 and 90.
    const long long lSteps = (lStop - lStart) / lPeriod;
    // The sample count is one more than the steps, so 9999999 steps are the most that pass. The
    // limit also bounds the buffer sizes reserved below, and testing it here means no source has
    // been written yet.
    if (lSteps >= kMaxSamples)
    {
        const EkzString lMessage = EkzString("The animation of node ") + pNode->GetName() +
                                   " would take more than 10000000 matrix samples at the frame rate.";
        AddNotificationError(lMessage);
        return Fail(lMessage.Buffer());
    }
    const long long lCount = lSteps + 1;
    // This id already went through UniqueId, and ExportAnimation samples a node at most once, so
    // fixed suffixes are enough for the ids below.
    const EkzString lBase = DAE_GetElementAttributeValue(pNodeAnimation, "id");
    xmlNode* lAnimation = DAE_AddChildElement(pNodeAnimation, "animation");
    const EkzString lInputId = lBase + "-Matrix-animation-input",
                    lOutputId = lBase + "-Matrix-animation-output-transform",
                    lInterpolationId = lBase + "-Interpolations", lSamplerId = lBase + "-Matrix-animation-transform";
    const char* const kTime[1] = {"TIME"};
    // Each time is computed from the start in whole time units and only then turned into seconds,
    // so rounding does not build up over a long animation.
    DAE_ExportFloatSource(lAnimation, lInputId, lCount, 1, kTime,
                          [&](long long i, double* pOut)
                          {
                              EkzTime lTime(lStart + i * lPeriod);
                              pOut[0] = lTime.GetSecondDouble();
                          });

    DAE_TextBuffer lMatrices;
    // Room for about ten characters per number, sixteen numbers per matrix: two samples reserve 2
    // * 160 + 2 = 322 characters.
    lMatrices.Reserve(static_cast<size_t>(lCount) * 16 * 10 + 2);
    lMatrices.Append('\n');
    // A failed buffer ends the sampling early. The failure is reported after the loop.
    for (long long i = 0; i < lCount && !lMatrices.mFailed; ++i)
    {
        // The matrix is taken at the same time as entry i of the time source, which keeps the two
        // lists in step.
        const EkzAMatrix lMatrix = LocalMatrix(pNode, EkzTime(lStart + i * lPeriod));
        for (int k = 0; k < 16; ++k)
        {
            if (k > 0)
                lMatrices.Append(' ');
            // The first index runs fastest: k = 1 reads Get(1, 0), k = 3 reads Get(3, 0) and k = 4
            // reads Get(0, 1). The text therefore holds the transpose of the Get(row, column)
            // order, and swapping the two indices would write every matrix transposed.
            lMatrices.AppendDouble(lMatrix.Get(k % 4, k / 4));
        }
        lMatrices.Append('\n');
    }
    DAE_TextBuffer lNames;
    // Seven characters cover a space and "LINEAR". Three samples need 6 + 7 + 7 = 20 characters
    // and reserve 22.
    lNames.Reserve(static_cast<size_t>(lCount) * 7 + 1);
    for (long long i = 0; i < lCount; ++i)
        for (const char* p = i > 0 ? " LINEAR" : "LINEAR"; *p; ++p)
            lNames.Append(*p);
    // Both texts are checked before either goes into the document, so a cut-off list is not
    // written.
    if (lMatrices.mFailed || lNames.mFailed)
        return Fail((EkzString("Out of memory sampling the animation of node ") + pNode->GetName()).Buffer());
    // Wraps a finished text as a source. The array counts single values and the accessor counts
    // samples: 4 matrices are 64 floats read as 4 entries with a stride of 16.
    const auto lListSource = [&](const EkzString& pId, const char* pType, DAE_TextBuffer& pText, int pStride,
                                 const char* pParam, const char* pParamType)
    {
        xmlNode* lSource = DAE_AddChildElement(lAnimation, "source");
        DAE_AddAttribute(lSource, "id", pId);
        createChildArray(lSource, pType, pText, pId + "-array", lCount * pStride);
        const char* const lParams[1] = {pParam};
        DAE_ExportAccessor14(DAE_AddChildElement(lSource, "technique_common"), EkzString("#") + pId + "-array",
                             lCount, pStride, lParams, 1, pParamType);
    };
    lListSource(lOutputId, "float", lMatrices, 16, "TRANSFORM", "float4x4");
    lListSource(lInterpolationId, "name", lNames, 1, "INTERPOLATION", "name");

    xmlNode* lSampler = DAE_AddChildElement(lAnimation, "sampler");
    DAE_AddAttribute(lSampler, "id", lSamplerId);
    DAE_AddInput14(lSampler, "INPUT", lInputId.Buffer());
    DAE_AddInput14(lSampler, "OUTPUT", lOutputId.Buffer());
    DAE_AddInput14(lSampler, "INTERPOLATION", lInterpolationId.Buffer());
    xmlNode* lChannel = DAE_AddChildElement(lAnimation, "channel");
    DAE_AddAttribute(lChannel, "source", EkzString("#") + lSamplerId);
    // The whole matrix element is driven at once, so the target is the node's id with "/matrix"
    // and no member.
    DAE_AddAttribute(lChannel, "target", NodeId(pNode) + "/matrix");
    return true;
}

// Writes the curves of the node's light, camera or morph weights. The attribute is marked as
// handled before its curves are looked at. The node's animation element may still be null here and
// is created with the first curve found.
void EkzWriterCollada::ExportAttributeCurves(xmlNode*& pNodeAnimation, EkzNode* pNode)
{
    EkzNodeAttribute* lAttribute = pNode->GetNodeAttribute();
    // A shared attribute's channels are written once, with the first node that uses it.
    if (!lAttribute || !mAnimatedAttributes.insert(lAttribute).second)
        return;
    // A channel of the attribute's element, in the node's animation.
    const auto lCurve = [&](EkzAnimCurve* pCurve, const char* pName, const char* pMember, bool pWeight,
                            bool pPercentage, const EkzString& pTargetId)
    {
        // A null curve is skipped here, so the result of ExportedCurve can be passed in unchecked.
        // A curve that is not a weight is passed on as a library target.
        if (pCurve)
            ExportCurve(NodeAnimation(pNodeAnimation, pNode), pCurve, pName, pMember, pWeight, pPercentage, !pWeight,
                        pTargetId);
    };
    switch (lAttribute->GetAttributeType())
    {
    case EkzNodeAttribute::eLight:
    {
        EkzLight* lLight = static_cast<EkzLight*>(lAttribute);
        const EkzString lId = WrittenId(mWritten, lLight);
        // Without a written element there is no id to aim a channel at.
        if (lId.IsEmpty())
            return;
        static const char* const kMembers[3] = {"R", "G", "B"};
        // Each colour component has a channel of its own; index 0 ends in "color.R", 1 in
        // "color.G" and 2 in "color.B".
        for (unsigned int c = 0; c < 3; ++c)
            lCurve(ExportedCurve(lLight->Color, c), "color", kMembers[c], false, false, lId);
        // Intensity is marked as a percentage, so a key of 50 is written as 0.5 and its tangents
        // shrink by the same factor.
        lCurve(ExportedCurve(lLight->Intensity), "intensity", "", false, true, lId);
        // Only a spot's element holds the cone angle.
        if (lLight->LightType.Get() == EkzLight::eSpot)
            lCurve(ExportedCurve(lLight->OuterAngle), "angle", "", false, false, lId);
        return;
    }
    case EkzNodeAttribute::eCamera:
    {
        EkzCamera* lCamera = static_cast<EkzCamera*>(lAttribute);
        const EkzString lId = WrittenId(mWritten, lCamera);
        if (lId.IsEmpty() || lCamera->ProjectionType.Get() != EkzCamera::ePerspective)
            return;
        // The aperture mode decides which property holds the angle and which element it drives.
        // Vertical and horizontal mode read the same FieldOfView property but target "yfov" and
        // "xfov".
        switch (lCamera->GetApertureMode())
        {
        case EkzCamera::eVertical:
            lCurve(ExportedCurve(lCamera->FieldOfView), "yfov", "", false, false, lId);
            return;
        case EkzCamera::eHorizontal:
            lCurve(ExportedCurve(lCamera->FieldOfView), "xfov", "", false, false, lId);
            return;
        case EkzCamera::eHorizAndVert:
            lCurve(ExportedCurve(lCamera->FieldOfViewX), "xfov", "", false, false, lId);
            lCurve(ExportedCurve(lCamera->FieldOfViewY), "yfov", "", false, false, lId);
            return;
        case EkzCamera::eFocalLength:
        {
            // Tested before the conversion, so a still focal length causes neither a temporary
            // curve nor a warning.
            EkzAnimCurve* lFocal = ExportedCurve(lCamera->FocalLength);
            if (!lFocal)
                return;
            // A scratch curve that belongs to this case alone. It has to live until ExportCurve
            // has read its keys, and is destroyed right after.
            EkzAnimCurve* lFieldOfView = EkzAnimCurve::Create(&mManager, "tmpFOV");
            if (!lFieldOfView)
                return;
            ConvertFocalLengthCurveToFOV(lFieldOfView, lFocal, lCamera);
            AddNotificationWarning("Camera Focal Length converted to Field Of View");
            // The camera element gives this mode's field of view as "xfov".
            lCurve(lFieldOfView, "xfov", "", false, false, lId);
            lFieldOfView->Destroy();
            return;
        }
        default:
            return;
        }
    }
    case EkzNodeAttribute::eMesh:
    case EkzNodeAttribute::eNurbs:
    case EkzNodeAttribute::eNurbsSurface:
    case EkzNodeAttribute::ePatch:
    {
        // The weights of the morph controller written for the node, one per channel with a target.
        const auto lMorph = mObjectIds.find(std::make_pair(static_cast<const EkzObject*>(pNode), std::string("-lib-morph")));
        EkzGeometry* lGeometry = static_cast<EkzGeometry*>(lAttribute);
        // A node for which no morph controller was recorded has no weights to drive.
        if (lMorph == mObjectIds.end())
            return;
        const EkzString lWeights = lMorph->second + "-weights";
        for (int b = 0; b < lGeometry->GetDeformerCount(EkzDeformer::eBlendShape); ++b)
        {
            EkzBlendShape* lBlend = static_cast<EkzBlendShape*>(lGeometry->GetDeformer(b, EkzDeformer::eBlendShape));
            for (int c = 0; lBlend && c < lBlend->GetBlendShapeChannelCount(); ++c)
            {
                // Skipped channels still advance c, so the numbering keeps its gaps: if channel 1
                // has no target shape, the next one is still "Weight_0_2".
                EkzBlendShapeChannel* lChannel = lBlend->GetBlendShapeChannel(c);
                if (!lChannel || lChannel->GetTargetShapeCount() == 0 || !lChannel->GetTargetShape(0))
                    continue;
                const EkzString lMember = EkzString("Weight_") + b + "_" + c;
                // As a weight the percentage is divided by 100, and the member goes in brackets
                // after the weights id, as in "...-weights(Weight_0_2)".
                lCurve(ExportedCurve(lChannel->DeformPercent), "morph-weights", lMember.Buffer(), true, false,
                       lWeights);
            }
        }
        return;
    }
    default:
        return;
    }
}

// Writes one curve as five sources, a sampler joining them and a channel naming the target. A
// missing parent or an empty curve counts as success with nothing written; running out of memory
// for the interpolation names goes through Fail.
bool EkzWriterCollada::ExportCurve(xmlNode* pParent, EkzAnimCurve* pCurve, const char* pName, const char* pMember,
                                   bool pWeightTarget, bool pPercentage, bool pLibraryTarget,
                                   const EkzString& pTargetId)
{
    const int lCount = pCurve ? pCurve->KeyGetCount() : 0;
    if (!pParent || lCount <= 0)
        return true;
    xmlNode* lAnimation = DAE_AddChildElement(pParent, "animation");
    // The base is the node's name as the node animation gives it; its id when it has none.
    EkzString lBase = DAE_GetElementAttributeValue(pParent, "name");
    if (lBase.IsEmpty())
        lBase = DAE_GetElementAttributeValue(pParent, "id");
    // Weight and attribute curves get this extra part, which sets their ids apart from those of
    // the node's own curves.
    if (pWeightTarget || pLibraryTarget)
        lBase += "-lib";
    const EkzString lStem = lBase + "-" + pName;
    const EkzString lMember = pMember ? pMember : "";
    // For the red channel of a light on a node named "Lamp" the input id starts out as
    // "Lamp-lib-color-animation-inputR". The base is a name rather than an id and may repeat
    // between nodes, hence UniqueId.
    const auto lId = [&](const char* pSuffix) { return UniqueId(lStem + pSuffix + lMember); };
    // Each id is made once and kept, because the sampler and the channel must repeat exactly the
    // string given to the element they refer to.
    const EkzString lInputId = lId("-animation-input"), lOutputId = lId("-animation-output"),
                    lInTangentId = lId("-animation-intan"), lOutTangentId = lId("-animation-outtan"),
                    lInterpolationId = lId("-animation-interpolation"), lSamplerId = lId("-animation");
    // Values and both tangents must share this divisor, or the curve would change shape.
    const double lDivisor = pWeightTarget || pPercentage ? 100.0 : 1.0;
    const auto lSeconds = [&](int i) { return pCurve->KeyGetTime(i).GetSecondDouble(); };

    const char* const kTime[1] = {"TIME"};
    // Points into lMember, which has to stay alive and unchanged while the sources are written.
    const char* const kValue[1] = {lMember.Buffer()};
    DAE_ExportFloatSource(lAnimation, lInputId, lCount, 1, kTime,
                          [&](long long i, double* pOut) { pOut[0] = lSeconds(static_cast<int>(i)); });
    DAE_ExportFloatSource(lAnimation, lOutputId, lCount, 1, kValue,
                          [&](long long i, double* pOut)
                          { pOut[0] = pCurve->KeyGetValue(static_cast<int>(i)) / lDivisor; });
    // The tangent is written as a value offset from its key: slope times weight times the length
    // of the segment in seconds. A slope of 6 per second, a weight of 1/3 and keys 0.5 seconds
    // apart give 6 * 1/3 * 0.5 = 1, or 0.01 with the divisor of 100. The first key has no segment
    // before it and gets 0.
    DAE_ExportFloatSource(lAnimation, lInTangentId, lCount, 1, kValue,
                          [&](long long pIndex, double* pOut)
                          {
                              const int i = static_cast<int>(pIndex);
                              pOut[0] = i == 0 ? 0.0
                                               : pCurve->KeyGetLeftDerivative(i) * pCurve->KeyGetLeftTangentWeight(i) *
                                                     (lSeconds(i) - lSeconds(i - 1)) / lDivisor;
                          });
    // The same product over the segment that follows the key. The last key has none and gets 0,
    // which also avoids asking for the time of a key past the end.
    DAE_ExportFloatSource(lAnimation, lOutTangentId, lCount, 1, kValue,
                          [&](long long pIndex, double* pOut)
                          {
                              const int i = static_cast<int>(pIndex);
                              pOut[0] = i + 1 >= lCount ? 0.0
                                                        : pCurve->KeyGetRightDerivative(i) *
                                                              pCurve->KeyGetRightTangentWeight(i) *
                                                              (lSeconds(i + 1) - lSeconds(i)) / lDivisor;
                          });
    DAE_TextBuffer lNames;
    lNames.Reserve(static_cast<size_t>(lCount) * 8 + 1);
    for (int i = 0; i < lCount; ++i)
    {
        // Constant and linear keys have names of their own; whatever else a key holds is written
        // as "BEZIER" and relies on the tangent sources.
        const EkzAnimCurveDef::EInterpolationType lKind = pCurve->KeyGetInterpolation(i);
        const char* lName = lKind == EkzAnimCurveDef::eInterpolationConstant ? "STEP"
                            : lKind == EkzAnimCurveDef::eInterpolationLinear ? "LINEAR"
                                                                              : "BEZIER";
        if (i > 0)
            lNames.Append(' ');
        for (const char* p = lName; *p; ++p)
            lNames.Append(*p);
    }
    if (lNames.mFailed)
        return Fail("Out of memory writing an animation curve");
    xmlNode* lSource = DAE_AddChildElement(lAnimation, "source");
    DAE_AddAttribute(lSource, "id", lInterpolationId);
    createChildArray(lSource, "name", lNames, lInterpolationId + "-array", lCount);
    const char* const kInterpolation[1] = {"INTERPOLATION"};
    DAE_ExportAccessor14(DAE_AddChildElement(lSource, "technique_common"), EkzString("#") + lInterpolationId + "-array",
                         lCount, 1, kInterpolation, 1, "name");

    xmlNode* lSampler = DAE_AddChildElement(lAnimation, "sampler");
    DAE_AddAttribute(lSampler, "id", lSamplerId);
    DAE_AddInput14(lSampler, "INPUT", lInputId.Buffer());
    DAE_AddInput14(lSampler, "OUTPUT", lOutputId.Buffer());
    DAE_AddInput14(lSampler, "IN_TANGENT", lInTangentId.Buffer());
    DAE_AddInput14(lSampler, "OUT_TANGENT", lOutTangentId.Buffer());
    DAE_AddInput14(lSampler, "INTERPOLATION", lInterpolationId.Buffer());
    xmlNode* lChannel = DAE_AddChildElement(lAnimation, "channel");
    DAE_AddAttribute(lChannel, "source", EkzString("#") + lSamplerId);
    EkzString lTarget = pTargetId;
    // Weights are addressed as entries of an array, "id(Weight_0_2)". Other targets are a path
    // such as "id/color.R", or "id/visibility" when the member is empty.
    if (pWeightTarget)
        lTarget += EkzString("(") + lMember + ")";
    else
    {
        lTarget += EkzString("/") + pName;
        if (!lMember.IsEmpty())
            lTarget += EkzString(".") + lMember;
    }
    DAE_AddAttribute(lChannel, "target", lTarget);
    return true;
}

// Fills the target curve with a field of view for each focal length key, at the same time. The
// mapping is not linear, so tangents cannot be copied and are worked out anew for cubic keys with
// user tangents.
void EkzWriterCollada::ConvertFocalLengthCurveToFOV(EkzAnimCurve* pFieldOfView, EkzAnimCurve* pFocalLength,
                                                    const EkzCamera* pCamera)
{
    const int lCount = pFocalLength->KeyGetCount();
    const auto lSeconds = [&](int i) { return pFocalLength->KeyGetTime(i).GetSecondDouble(); };
    const auto lFov = [&](double pFocal) { return pCamera->ComputeFieldOfView(pFocal); };
    // Opens the edit that KeyModifyEnd closes. The loop leaves a key early only by continue, so
    // the closing call is reached.
    pFieldOfView->KeyModifyBegin();
    for (int i = 0; i < lCount; ++i)
    {
        // The index KeyAdd returns is used for the new curve and i for the old one. A negative
        // index means no key was added, and that key is dropped.
        const int lKey = pFieldOfView->KeyAdd(pFocalLength->KeyGetTime(i));
        if (lKey < 0)
            continue;
        const double lValue = pFocalLength->KeyGetValue(i);
        pFieldOfView->KeySetValue(lKey, static_cast<float>(lFov(lValue)));
        if (pFocalLength->KeyGetInterpolation(i) != EkzAnimCurveDef::eInterpolationCubic ||
            !(pFocalLength->KeyGetTangentMode(i) & EkzAnimCurveDef::eTangentUser))
            continue;
        // The slopes through the mapping, as finite differences over each tangent's reach.
        if (i + 1 < lCount)
        {
            // The tangent's reach in seconds. It is zero for a zero weight or two keys at the same
            // time, and the test below then prevents a division by zero.
            const double lH = pFocalLength->KeyGetRightTangentWeight(i) * (lSeconds(i + 1) - lSeconds(i));
            if (lH != 0.0)
            {
                // From a focal length of 50 with a slope of 30 per second, a weight of 1/3 and
                // keys one second apart, the reach is 1/3 second and the tangent ends at 60. The
                // new slope is (lFov(60) - lFov(50)) / (1/3).
                const double lReached = lValue + pFocalLength->KeyGetRightDerivative(i) * lH;
                pFieldOfView->KeySetRightDerivative(lKey, static_cast<float>((lFov(lReached) - lFov(lValue)) / lH));
            }
        }
        if (i > 0)
        {
            const double lH = pFocalLength->KeyGetLeftTangentWeight(i) * (lSeconds(i) - lSeconds(i - 1));
            if (lH != 0.0)
            {
                // The left tangent runs back in time, so the change is subtracted: with the same
                // numbers it ends at 40. The difference below is taken from the earlier point to
                // the key, so the slope keeps its forward direction.
                const double lReached = lValue - pFocalLength->KeyGetLeftDerivative(i) * lH;
                pFieldOfView->KeySetLeftDerivative(lKey, static_cast<float>((lFov(lValue) - lFov(lReached)) / lH));
            }
        }
    }
    pFieldOfView->KeyModifyEnd();
}
