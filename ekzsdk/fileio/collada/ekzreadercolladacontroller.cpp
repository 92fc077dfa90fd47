// Controller import of the COLLADA reader: a skin becomes a skin deformer with a cluster per joint
// and a bind pose per instancing node, a morph a blend shape with a channel per target. A
// controller stands for the geometry it finally deforms, shared by all its instances.
#include "ekzsdk/fileio/collada/ekzreadercollada.h"

#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/core/math/ekzaffinematrix.h"
#include "ekzsdk/core/math/ekzmatrix.h"
#include "ekzsdk/core/math/ekzvector4.h"
#include "ekzsdk/fileio/collada/ekzcolladautils.h"
#include "ekzsdk/scene/ekzpose.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekzblendshape.h"
#include "ekzsdk/scene/geometry/ekzblendshapechannel.h"
#include "ekzsdk/scene/geometry/ekzcluster.h"
#include "ekzsdk/scene/geometry/ekzgeometry.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekzshape.h"
#include "ekzsdk/scene/geometry/ekzskin.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
const char kQuote[] = "\"";

// The id a "source" attribute names after its '#'; empty when it names none.
EkzString SourceID(const xmlNode* pElement)
{
    // "#mesh" gives "mesh". A reference without a leading '#', such as one to another document,
    // gives an empty id. The emptiness test must come first, as it guards the access to the first
    // character.
    const EkzString lSource = DAE_GetElementAttributeValue(pElement, "source");
    return !lSource.IsEmpty() && lSource[0] == '#' ? lSource.Mid(1) : EkzString();
}

// The numbers of a source's float array, no more than its count says.
bool ReadSourceNumbers(const xmlNode* pSource, DAE_Values<double>& pValues)
{
    // A source without a float array is no error: the function returns true and adds no values, so
    // callers must check the number of values before they index them.
    const xmlNode* lArray = DAE_FindChildElementByTag(pSource, "float_array");
    if (!lArray)
        return true;
    const EkzString lCountText = DAE_GetElementAttributeValue(lArray, "count");
    // The -1 is handed on when there is no count attribute. A count that is present must be a
    // whole number of 0 or more, or the source is refused before its text is read.
    int lCount = -1;
    if (!lCountText.IsEmpty() && (!FromString<int>(&lCount, lCountText.Buffer()) || lCount < 0))
        return false;
    ElementContentAccessor lText(lArray);
    return DAE_ReadDoubles(lText.GetText(), pValues, lCount);
}

// The words of a text, split at white space.
void SplitWords(const char* pText, EkzDynamicArray<EkzString>& pWords)
{
    // A null text gives no words, as does one of white space alone. Words are added behind those
    // already in pWords.
    for (const char* lAt = pText; lAt && *lAt;)
    {
        // The test for the end of the text is needed because strchr also finds the terminating
        // zero; without it this loop would run past the end.
        while (*lAt && std::strchr(" \t\r\n", *lAt))
            ++lAt;
        const char* lStart = lAt;
        while (*lAt && !std::strchr(" \t\r\n", *lAt))
            ++lAt;
        // Trailing white space leaves an empty stretch at the end of the text, which must not
        // become a word.
        if (lAt > lStart)
            pWords.PushBack(EkzString(lStart, static_cast<size_t>(lAt - lStart)));
    }
}

// A single NaN or infinity among the 16 values makes the matrix unusable.
bool IsFinite(const EkzAMatrix& pMatrix)
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (!std::isfinite(pMatrix.mData[i].mData[j]))
                return false;
    return true;
}

// A level of a controller chain: the controller and what deforms its source.
struct ChainLevel
{
    // The controller's id, under which the result is stored again on the way back up.
    EkzString mID;
    // Points at the morph or skin element in the document tree, which keeps owning it. Its parent
    // is the controller element, and the code relies on that to get the controller's id.
    xmlNode* mDeformer = nullptr;
    bool mMorph = false;
};
} // namespace

// For a skin over a morph over a mesh, the walk down collects skin and morph and stops at the
// mesh. On the way up the morph level imports the mesh and adds its targets, and the skin level
// only records its element. Both controllers then store the same geometry. Null comes back when no
// geometry is reached.
EkzGeometry* EkzReaderCollada::ImportController(const EkzString& pID,
                                                const EkzDynamicArray<EkzString>& pMaterialSymbols)
{
    // The chain is walked without recursion: first down to the geometry, then the deformers are
    // built on the way back up.
    EkzDynamicArray<ChainLevel> lChain;
    // Holds the ids met in this walk, which stops a chain that leads back to itself.
    // mImportsUnderWay covers the other case: a nested call that meets a controller whose geometry
    // import is still running.
    EkzSet<EkzString> lSeen;
    EkzGeometry* lResult = nullptr;
    bool lFallBack = false;
    EkzString lID = pID;
    for (;;)
    {
        // The walk ends at the first id that is unknown or no controller. When that is pID itself,
        // the chain is empty and the result is null.
        auto* lRecord = mLibraryMap.Find(lID);
        xmlNode* lElement = lRecord ? lRecord->GetValue().mElement : nullptr;
        if (!lElement || !DAE_IsElement(lElement, "controller"))
        {
            // The lowest controller deforms a geometry, when its source is one.
            lFallBack = lChain.Size() > 0;
            break;
        }
        // A controller imported before hands out its stored geometry, and the levels above it
        // build on that. The material symbols of this call then have no effect, as they matter
        // only when the geometry is first imported. A stored object that is no geometry gives
        // null.
        if (EkzObject* lCached = lRecord->GetValue().mObject)
        {
            lResult = lCached->Is<EkzGeometry>() ? static_cast<EkzGeometry*>(lCached) : nullptr;
            break;
        }
        if (lSeen.Find(lID) || mImportsUnderWay.Find(lID))
        {
            AddNotificationError(EkzString("The controller ") + kQuote + lID + kQuote +
                                 " is met again inside its own import; it is skipped.");
            break;
        }
        lSeen.Insert(lID);
        ChainLevel lLevel;
        lLevel.mID = lID;
        // The morph is looked for first, so it wins if a controller holds both a morph and a skin.
        lLevel.mDeformer = DAE_FindChildElementByTag(lElement, "morph");
        lLevel.mMorph = lLevel.mDeformer != nullptr;
        if (!lLevel.mDeformer)
            lLevel.mDeformer = DAE_FindChildElementByTag(lElement, "skin");
        // A controller that deforms nothing ends the walk with no result, so the levels above it
        // get null as well.
        if (!lLevel.mDeformer)
        {
            lRecord->GetValue().mObject = nullptr;
            break;
        }
        lChain.PushBack(lLevel);
        lID = SourceID(lLevel.mDeformer);
    }
    // The last entry is the controller nearest to the geometry. Going backwards lets each level
    // find in lResult what the level below it produced.
    for (int i = static_cast<int>(lChain.Size()) - 1; i >= 0; --i)
    {
        const ChainLevel& lLevel = lChain[static_cast<size_t>(i)];
        const EkzString lSource = SourceID(lLevel.mDeformer);
        // A deformer on a controller adds to that controller's geometry only for skins; a morph of
        // a controller adds no blend shape.
        if (!lResult && lFallBack && i == static_cast<int>(lChain.Size()) - 1 && !lSource.IsEmpty())
        {
            // The mark must be gone again on every way out, including the exception path below. If
            // it stayed, a later import of this controller would be refused as being inside
            // itself.
            mImportsUnderWay.Insert(lLevel.mID);
            EkzGeometry* lGeometry = nullptr;
            try
            {
                lGeometry = ImportGeometry(lSource, pMaterialSymbols);
                if (lGeometry && lLevel.mMorph)
                    AddMorphTargets(lLevel.mDeformer, lGeometry);
            }
            catch (...)
            {
                mImportsUnderWay.Remove(lLevel.mID);
                throw;
            }
            mImportsUnderWay.Remove(lLevel.mID);
            lResult = lGeometry;
        }
        // The skin is not built here, because ImportSkin needs the joint nodes in its maps and the
        // nodes the geometry is attached to. Only the skin element is kept, under the id of its
        // controller.
        if (lResult && !lLevel.mMorph)
            mSkinElements[DAE_GetElementAttributeValue(lLevel.mDeformer->parent, "id")] = lLevel.mDeformer;
        // Every level stores the same geometry, so a later request for any controller of the chain
        // gets it at once. A stored null doesn't count as a result: the next request walks the
        // chain again.
        if (auto* lRecord = mLibraryMap.Find(lLevel.mID))
            lRecord->GetValue().mObject = lResult;
    }
    return lResult;
}

// When the base is itself a controller, ImportController does the whole work and the targets of
// this morph are not added. Otherwise the base geometry is imported and gets the targets here. An
// element that is null or no morph gives null.
EkzGeometry* EkzReaderCollada::ImportMorph(xmlNode* pMorphElement, const EkzDynamicArray<EkzString>& pMaterialSymbols)
{
    if (!pMorphElement || !DAE_IsElement(pMorphElement, "morph"))
        return nullptr;
    const EkzString lBaseID = SourceID(pMorphElement);
    const auto* lRecord = mLibraryMap.Find(lBaseID);
    if (lRecord && DAE_IsElement(lRecord->GetValue().mElement, "controller"))
        return ImportController(lBaseID, pMaterialSymbols);
    EkzGeometry* lGeometry = ImportGeometry(lBaseID, pMaterialSymbols);
    if (lGeometry)
        AddMorphTargets(pMorphElement, lGeometry);
    return lGeometry;
}

// Adds one blend shape to pGeometry, with a channel for each target that can be used. Targets and
// weights are two parallel lists, matched by position.
void EkzReaderCollada::AddMorphTargets(xmlNode* pMorphElement, EkzGeometry* pGeometry)
{
    const EkzString lControllerID = DAE_GetElementAttributeValue(pMorphElement->parent, "id");
    EkzBlendShape* lBlendShape = EkzBlendShape::Create(mScene, "");
    pGeometry->AddDeformer(lBlendShape);
    xmlNode* lTargets = DAE_FindChildElementByTag(pMorphElement, "targets");
    xmlNode* lTargetSource = DAE_GetSourceWithSemantic(lTargets, "MORPH_TARGET", mSourceElements);
    xmlNode* lWeightSource = DAE_GetSourceWithSemantic(lTargets, "MORPH_WEIGHT", mSourceElements);
    EkzDynamicArray<EkzString> lTargetIDs;
    // Target ids come from the IDREF array if there is one, and from the Name array otherwise; the
    // two are never mixed.
    if (xmlNode* lArray = DAE_FindChildElementByTag(lTargetSource, "IDREF_array"))
    {
        ElementContentAccessor lText(lArray);
        SplitWords(lText.GetText(), lTargetIDs);
    }
    else if (xmlNode* lNames = DAE_FindChildElementByTag(lTargetSource, "Name_array"))
    {
        ElementContentAccessor lText(lNames);
        SplitWords(lText.GetText(), lTargetIDs);
    }
    DAE_Values<double> lWeights;
    if (!ReadSourceNumbers(lWeightSource, lWeights))
    {
        Corrupted(lControllerID, "the morph weights are no list of numbers", "controller");
        return;
    }
    // A target needs an id and a weight: three ids and two weights give two channels at most, and
    // the surplus is left out without a message.
    const int lCount = std::min(static_cast<int>(lTargetIDs.Size()), lWeights.GetCount());
    const int lBaseCount = pGeometry->GetControlPointsCount();
    // Targets are imported without material symbols, as only their points and name are used.
    const EkzDynamicArray<EkzString> lNoSymbols;
    for (int i = 0; i < lCount; ++i)
    {
        const EkzString& lTargetID = lTargetIDs[static_cast<size_t>(i)];
        EkzGeometry* lTarget = ImportGeometry(lTargetID, lNoSymbols);
        if (!lTarget)
            continue;
        const int lPoints = lTarget->GetControlPointsCount();
        // Points are matched by index alone, so a target with more or fewer points than the base
        // can't be mapped onto it.
        if (lPoints != lBaseCount)
        {
            AddNotificationWarning(EkzString("The morph target ") + kQuote + lTargetID + kQuote + " of controller " +
                                   kQuote + lControllerID + kQuote +
                                   " has another number of points than its base; it is dropped.");
            continue;
        }
        EkzShape* lShape = EkzShape::Create(mScene, lTarget->GetName());
        lShape->InitControlPoints(lPoints);
        // The shape takes the target's points as full positions, not as offsets from the base.
        EkzVector4* lTo = lShape->GetControlPoints();
        const EkzVector4* lFrom = lTarget->GetControlPoints();
        for (int k = 0; lTo && lFrom && k < lPoints; ++k)
            lTo[k] = lFrom[k];
        EkzBlendShapeChannel* lChannel = EkzBlendShapeChannel::Create(mScene, "");
        lBlendShape->AddBlendShapeChannel(lChannel);
        // The shape is fully reached at 100, so the weight below must be in percent too: 0.25
        // becomes 25.
        lChannel->AddTargetShape(lShape, 100.0);
        // The index is that of the target in the document, not that of the channel. If target 0 is
        // dropped, target 1 still gets weight 1, although it has the first channel.
        lChannel->DeformPercent.Set(lWeights[i] * 100.0);
    }
}

// Call this after ImportController has stored the geometry, after the joints are in the id and sid
// maps, and after the geometry is attached to its nodes. It returns false when the element is null
// or its source has no imported object, and the result of Corrupted when the data can't be used.
bool EkzReaderCollada::ImportSkin(xmlNode* pSkinElement)
{
    if (!pSkinElement)
        return false;
    const EkzString lControllerID = DAE_GetElementAttributeValue(pSkinElement->parent, "id");
    EkzSkin* lSkin = EkzSkin::Create(mScene, "");
    DAE_SetName(lSkin, DAE_GetElementAttributeValue(pSkinElement->parent, "name"), lControllerID);
    // The source may be a geometry or another controller. For a skin over a morph, this finds the
    // morph controller's record, in which ImportController stored the shared geometry.
    const auto* lRecord = mLibraryMap.Find(SourceID(pSkinElement));
    if (!lRecord || !lRecord->GetValue().mObject)
        return false;
    EkzObject* lSourceObject = lRecord->GetValue().mObject;
    // With a source object of another type the pointer stays null: the joints and weights are
    // still read, but the skin is attached to nothing.
    EkzGeometry* lGeometry = lSourceObject->Is<EkzGeometry>() ? static_cast<EkzGeometry*>(lSourceObject) : nullptr;

    // Joints, one cluster each, found by id, by sid or both as the source's arrays say.
    xmlNode* lJoints = DAE_FindChildElementByTag(pSkinElement, "joints");
    xmlNode* lJointSource = DAE_GetSourceWithSemantic(lJoints, "JOINT", mSourceElements);
    xmlNode* lIDArray = DAE_FindChildElementByTag(lJointSource, "IDREF_array");
    xmlNode* lNameArray = DAE_FindChildElementByTag(lJointSource, "Name_array");
    EkzDynamicArray<EkzString> lJointNames;
    {
        // When the source has both arrays, the words come from the Name array and are then looked
        // up as ids as well as sids.
        ElementContentAccessor lText(lNameArray ? lNameArray : lIDArray);
        if (lNameArray || lIDArray)
            SplitWords(lText.GetText(), lJointNames);
    }
    EkzArray<EkzCluster*> lClusters;
    // Every name gets a cluster, even if its node isn't found, because the joint numbers in the
    // weights are positions in this list. Leaving one out would shift all later joints by one.
    for (size_t i = 0; i < lJointNames.Size(); ++i)
    {
        const EkzString& lName = lJointNames[i];
        EkzNode* lNode = nullptr;
        bool lFound = true;
        if (lIDArray)
        {
            const auto* lByID = mIDToNodeMap.Find(lName);
            lNode = lByID ? lByID->GetValue() : nullptr;
            lFound = lNode != nullptr;
            if (!lFound)
                AddNotificationError(EkzString("There is no joint element with ID ") + kQuote + lName + kQuote);
        }
        // With both arrays, a name must be known as an id before its sid is used, and the node
        // found by sid then replaces the one found by id. If the id is unknown the cluster stays
        // without a link, and the sid is only checked for the message.
        if (lNameArray && lFound)
        {
            const auto* lBySID = mSIDToNodeMap.Find(lName);
            lNode = lBySID ? lBySID->GetValue() : nullptr;
            if (!lNode)
                AddNotificationError(EkzString("There is no joint element with SID ") + kQuote + lName + kQuote);
        }
        else if (lNameArray && !mSIDToNodeMap.Find(lName))
            AddNotificationError(EkzString("There is no joint element with SID ") + kQuote + lName + kQuote);
        EkzCluster* lCluster = EkzCluster::Create(mScene, lName.Buffer());
        lCluster->SetLinkMode(EkzCluster::eNormalize);
        if (lNode)
            lCluster->SetLink(lNode);
        lClusters.Add(lCluster);
        lSkin->AddCluster(lCluster);
    }

    // Weights: "count" vertices, each with "vcount" pairs laid out by the inputs' offsets.
    xmlNode* lVertexWeights = DAE_FindChildElementByTag(pSkinElement, "vertex_weights");
    if (lVertexWeights)
    {
        // A missing count attribute leaves 0, so the weights are then valid only if no vertex
        // counts are given.
        int lVertexCount = 0;
        const EkzString lCountText = DAE_GetElementAttributeValue(lVertexWeights, "count");
        if (!lCountText.IsEmpty() && (!FromString<int>(&lVertexCount, lCountText.Buffer()) || lVertexCount < 0))
            return Corrupted(lControllerID, "the weights' count is no integer of 0 or more", "controller");
        // An offset of -1 means that the input hasn't been met. The stride is the highest offset
        // of any input plus one: JOINT at 0 and WEIGHT at 1 give 2, and a further input at 2 makes
        // it 3, even though its values are not used.
        int lJointOffset = -1, lWeightOffset = -1, lStride = 1;
        xmlNode* lWeightSource = nullptr;
        for (xmlNode* lInput = DAE_FindChildElementByTag(lVertexWeights, "input"); lInput;
             lInput = DAE_FindChildElementByTag(lVertexWeights, "input", lInput))
        {
            int lOffset = -1;
            // The limit holds the stride to at most 256. A missing or unreadable offset is refused
            // too, since it can't be told where its numbers lie.
            if (!FromString<int>(&lOffset, DAE_GetElementAttributeValue(lInput, "offset").Buffer()) || lOffset < 0 ||
                lOffset > 255)
                return Corrupted(lControllerID, "an input offset lies outside 0 to 255", "controller");
            lStride = std::max(lStride, lOffset + 1);
            const EkzString lSemantic = DAE_GetElementAttributeValue(lInput, "semantic");
            if (lSemantic == "JOINT")
                lJointOffset = lOffset;
            else if (lSemantic == "WEIGHT")
            {
                lWeightOffset = lOffset;
                const auto* lSource = mSourceElements.Find(DAE_GetIDFromSourceAttribute(lInput));
                lWeightSource = lSource ? lSource->GetValue() : nullptr;
            }
        }
        DAE_Values<double> lWeights;
        if (!ReadSourceNumbers(lWeightSource, lWeights))
            return Corrupted(lControllerID, "the weights are no list of numbers", "controller");
        DAE_Values<int> lCounts, lPairs;
        ElementContentAccessor lCountsText(DAE_FindChildElementByTag(lVertexWeights, "vcount"));
        ElementContentAccessor lPairsText(DAE_FindChildElementByTag(lVertexWeights, "v"));
        // Exactly as many numbers as vertices are needed, because the loops below index lCounts up
        // to lVertexCount. A missing element passes only when that count is 0.
        if ((lCountsText.GetText() && !DAE_ReadInts(lCountsText.GetText(), lCounts, lVertexCount)) ||
            lCounts.GetCount() != lVertexCount)
            return Corrupted(lControllerID, "the <vcount> element does not hold \"count\" numbers", "controller");
        // The sum is kept in 64 bits, since counts that each fit an int can add up to more than
        // one holds.
        EkzInt64 lPairCount = 0;
        for (int v = 0; v < lVertexCount; ++v)
        {
            if (lCounts[v] < 0)
                return Corrupted(lControllerID, "a <vcount> number is negative", "controller");
            lPairCount += lCounts[v];
        }
        // This keeps the -1 offsets from being used as an index in the loop below. Without any
        // pair the inputs may be missing.
        if (lPairCount > 0 && (lJointOffset < 0 || lWeightOffset < 0))
            return Corrupted(lControllerID, "the weights have no JOINT or no WEIGHT input", "controller");
        // The vertex counts 2, 1 and 3 make 6 pairs, which at a stride of 2 need 12 numbers.
        const EkzInt64 lWanted = lPairCount * lStride;
        // A total beyond the range of an int is refused before the text is read. After this test
        // lPairs holds exactly the numbers that the loop below steps through.
        if (lWanted > 0x7FFFFFFF || (lPairsText.GetText() && !DAE_ReadInts(lPairsText.GetText(), lPairs, lWanted)) ||
            lPairs.GetCount() != lWanted)
            return Corrupted(lControllerID, "the <v> element does not hold the pairs <vcount> asks for",
                             "controller");
        // Without a geometry there is no number of points to check against, so the limit is set to
        // the largest int and no vertex is dropped for it.
        const int lPoints = lGeometry ? lGeometry->GetControlPointsCount() : 0x7FFFFFFF;
        int lBadVertices = 0, lBadJoints = 0;
        const int* lAt = lPairs.GetArray();
        for (int v = 0; v < lVertexCount; ++v)
        {
            // lAt runs on through all vertices and is never set back. It moves in the loop header
            // so that a pair skipped with continue is stepped over as well; otherwise all later
            // pairs would be read from the wrong place.
            for (int k = 0; k < lCounts[v]; ++k, lAt += lStride)
            {
                const int j = lAt[lJointOffset];
                const int w = lAt[lWeightOffset];
                double lWeight = 0.0;
                // A weight index outside the list sets the reader's status to failure but doesn't
                // stop the loop: the pair goes on with a weight of 0.
                if (w < 0 || w >= lWeights.GetCount())
                    mStatus.SetCode(EkzStatus::eFailure, "Bad weight index detected");
                else
                    lWeight = lWeights[w];
                // In COLLADA a joint of -1 stands for the bind shape itself, so the pair belongs
                // to no cluster and isn't counted as a bad joint.
                if (j == -1)
                    continue;
                if (j < 0 || j >= lClusters.GetCount())
                    ++lBadJoints;
                else if (v >= lPoints)
                    ++lBadVertices;
                else
                    lClusters[j]->AddControlPointIndex(v, lWeight);
            }
        }
        if (lBadVertices > 0)
            AddNotificationWarning(EkzString("Controller ") + kQuote + lControllerID + kQuote + " weights " +
                                   EkzString(lBadVertices) + " pairs of vertices past the control points; dropped.");
        if (lBadJoints > 0)
            AddNotificationWarning(EkzString("Controller ") + kQuote + lControllerID + kQuote + " names " +
                                   EkzString(lBadJoints) + " joints outside its joint list; dropped.");
    }

    if (!lGeometry)
        return true;
    lGeometry->AddDeformer(lSkin);

    // A bind pose per node the geometry is attached to.
    xmlNode* lInverseSource = DAE_GetSourceWithSemantic(lJoints, "INV_BIND_MATRIX", mSourceElements);
    // Without joints or inverse bind matrices the skin stays attached with its weights, but gets
    // no bind matrices and no bind pose. That counts as success.
    if (lClusters.GetCount() == 0 || !lInverseSource)
        return true;
    EkzAMatrix lBindShape;
    if (xmlNode* lBindShapeElement = DAE_FindChildElementByTag(pSkinElement, "bind_shape_matrix"))
    {
        ElementContentAccessor lText(lBindShapeElement);
        // The text is read into a separate matrix, so that a partly read or infinite one never
        // reaches lBindShape.
        EkzAMatrix lRead;
        if (FromString<EkzAMatrix>(&lRead, lText.GetText()) && IsFinite(lRead))
            lBindShape = lRead;
        else
            AddNotificationWarning(EkzString("The bind shape matrix of controller ") + kQuote + lControllerID +
                                   kQuote + " is not 16 numbers; the identity is used.");
    }
    DAE_Values<double> lInverse;
    if (!ReadSourceNumbers(lInverseSource, lInverse))
        return Corrupted(lControllerID, "the inverse bind matrices are no list of numbers", "controller");
    // Each matrix in COLLADA row order.
    const int lMatrices = std::min(lInverse.GetCount() / 16, lClusters.GetCount());
    EkzDynamicArray<EkzAMatrix> lLinks(static_cast<size_t>(lMatrices));
    EkzArray<bool> lUsable;
    // Each joint with a matrix has its slot from the start, so index k stays valid even where the
    // inverse isn't set.
    lLinks.PushBack(EkzAMatrix(), static_cast<size_t>(lMatrices));
    for (int k = 0; k < lMatrices; ++k)
    {
        EkzAMatrix lMatrix;
        // The document runs row by row, while here the first index is the column: number 7 is row
        // 1, column 3 and goes to mData[3].mData[1]. The translation, numbers 3, 7 and 11, thus
        // ends up in mData[3].
        for (int n = 0; n < 16; ++n)
            lMatrix.mData[n % 4].mData[n / 4] = lInverse[k * 16 + n];
        const double lDeterminant = lMatrix.Determinant();
        // The bound keeps out a determinant of zero or next to it, by which the inverse can't be
        // formed. Small scales still pass: 0.001 on all three axes gives about 1e-9.
        const bool lGood = IsFinite(lMatrix) && std::isfinite(lDeterminant) && std::fabs(lDeterminant) > 1e-300;
        if (lGood)
            lLinks[static_cast<size_t>(k)] = lMatrix.Inverse();
        else
            AddNotificationWarning(EkzString("The inverse bind matrix of joint ") + kQuote +
                                   lClusters[k]->GetName() + kQuote + " of controller " + kQuote + lControllerID +
                                   kQuote + " cannot be inverted; its link matrix is not set.");
        // The inverse is tested as well, because a very small determinant can still make its
        // values overflow. One entry is added for each matrix, good or not, so lUsable and lLinks
        // keep the same index.
        lUsable.Add(lGood && IsFinite(lLinks[static_cast<size_t>(k)]));
    }
    for (int k = 0; k < lMatrices; ++k)
    {
        // The bind shape is the same for all clusters and is set even where the link matrix can't
        // be used.
        lClusters[k]->SetTransformMatrix(lBindShape);
        if (lUsable[k])
            lClusters[k]->SetTransformLinkMatrix(lLinks[static_cast<size_t>(k)]);
    }
    // A geometry may be attached to several nodes, and each of them gets its own pose. With no
    // node attached, no pose is made.
    for (int n = 0; n < lGeometry->GetNodeCount(); ++n)
    {
        EkzNode* lNode = lGeometry->GetNode(n);
        if (!lNode)
            continue;
        EkzPose* lPose = EkzPose::Create(mScene, "");
        lPose->SetIsBindPose(true);
        lPose->SetName(lNode->GetName());
        // The node's entry combines the bind shape with the global transform the node has at this
        // moment, so its transform must be set before the skin is imported.
        lPose->Add(lNode, EkzMatrix(lBindShape * lNode->EvaluateGlobalTransform()), false, true);
        // Joints enter the pose with the same link matrix as their cluster. Those without a node
        // or a usable matrix are left out.
        for (int k = 0; k < lMatrices; ++k)
            if (lUsable[k] && lClusters[k]->GetLink())
                lPose->Add(lClusters[k]->GetLink(), EkzMatrix(lLinks[static_cast<size_t>(k)]), false, true);
        mScene->AddPose(lPose);
    }
    return true;
}
