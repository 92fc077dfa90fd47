// The deformer and weighted-map records of version-7 files, both directions: the rows of their
// kinds, the skin, the weighted map, and what the deformer records share.
#include "ekzsdk/fileio/ekz/internal/ekzrecorddeformer.h"

#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/fileio/ekz/ekzchainedfile.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekz/internal/ekzreadcontext.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordcluster.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordfields.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordgeometry.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordshape.h"
#include "ekzsdk/fileio/ekz/internal/ekzwritecontext.h"
#include "ekzsdk/scene/geometry/ekzblendshape.h"
#include "ekzsdk/scene/geometry/ekzblendshapechannel.h"
#include "ekzsdk/scene/geometry/ekzcluster.h"
#include "ekzsdk/scene/geometry/ekzgeometryweightedmap.h"
#include "ekzsdk/scene/geometry/ekzskin.h"
#include "ekzsdk/scene/geometry/ekzvertexcachedeformer.h"

#include <algorithm>
#include <vector>

namespace
{
// Written by the vertex cache deformer. The skin passes its own kSkinVersion to Begin instead.
const int kDeformerVersion = 100;
// Files before this record version hold only the skin's accuracy.
const int kSkinVersion = 101;
// Only Write uses this; the weighted map's Read accepts a file whatever version it holds.
const int kWeightedMapVersion = 100;
// A point of three doubles deflates to no less than 24 / 1032 bytes: at most about 43 points a
// byte, rounded up.
const EkzInt64 kWeightedMapElementsPerByte = 64;

// The token of each skinning type; rigid skins have none and write no field.
const struct
{
    // Read and WriteSkinFields both search this table, so a new skinning type needs a row here to
    // survive in either direction.
    EkzSkin::EType mType;
    const char* mToken;
} kSkinningTokens[] = {{EkzSkin::eLinear, EkzFields::kSkinningLinear},
                       {EkzSkin::eDualQuaternion, EkzFields::kSkinningDualQuaternion},
                       {EkzSkin::eBlend, EkzFields::kSkinningBlend}};

} // namespace

// ---------------------------------------------------------------------------------------------
// What the deformer records share

bool EkzVertexCacheDeformerRecord::Write(EkzWriteContext& pContext, EkzVertexCacheDeformer& pDeformer)
{
    // The record has no fields of its own: Begin writes the version, properties and flags, and End
    // closes it at once.
    if (!EkzDeformerRecord::Begin(pContext, pDeformer, EkzFields::kVertexCacheDeformer, kDeformerVersion))
        return false;
    EkzDeformerRecord::End(pContext);
    return true;
}

// Opens a deformer record and writes what all its sub types share. On true the record is left
// open, so the caller adds its own fields and then must call End. On false nothing more was
// written and End must not be called.
bool EkzDeformerRecord::Begin(EkzWriteContext& pContext, EkzObject& pObject, const char* pSubType,
                              int pVersion)
{
    if (!pContext.BeginRecord(pObject, EkzFields::kDeformer, pSubType))
        return false;
    pContext.File().FieldWriteI(EkzFields::kVersion, pVersion);
    pContext.WriteObjectPropertiesAndFlags(pObject);
    return true;
}

// Closes the inner block first and then the field around it, the reverse of how the record was
// opened.
void EkzDeformerRecord::End(EkzWriteContext& pContext)
{
    pContext.File().FieldWriteBlockEnd();
    pContext.File().FieldWriteEnd();
}

// Reads an index list with its parallel weights and returns how many entries were kept. pIndices
// and pWeights are references because the arrays exist only once pSetCount has sized them: the
// callback is expected to set both pointers. It is called exactly once on each path, with 0 when
// there are no indices.
int EkzDeformerRecord::ReadWeightedIndices(EkzReadContext& pContext, const char* pWeightsName, int*& pIndices,
                                           double*& pWeights, const std::function<void(int)>& pSetCount,
                                           const char* pKind)
{
    EkzIO& lFile = pContext.File();
    if (!lFile.FieldReadBegin(EkzFields::kIndexes))
    {
        pSetCount(0);
        return 0;
    }
    int lCount = 0;
    std::vector<int> lStore;
    const int* lValues = EkzGeometryRecord::ReadArray(lFile, lCount, lStore);
    if (!lValues)
        lCount = 0;
    // Negative indices name no control point: each goes with its weight. Only a list that holds
    // some needs the slots kept, so the usual one is copied as it stands.
    const int lKeptCount =
        static_cast<int>(std::count_if(lValues, lValues + lCount, [](int pIndex) { return pIndex >= 0; }));
    // Holds the file positions of the kept entries. Indexes 4, -1, 7 with weights 0.2, 0.5, 0.9
    // give slots 0 and 2, so the result is 4, 7 with 0.2, 0.9. Without the slots, 7 would be
    // paired with 0.5.
    std::vector<int> lSlots;
    if (lKeptCount < lCount)
    {
        lSlots.reserve(lKeptCount);
        for (int i = 0; i < lCount; ++i)
            if (lValues[i] >= 0)
                lSlots.push_back(i);
    }
    // Must come before the copy below, since pIndices and pWeights may still be null until the
    // callback has run.
    pSetCount(lKeptCount);
    if (pIndices)
        for (int i = 0; i < lKeptCount; ++i)
            pIndices[i] = lValues[lSlots.empty() ? i : lSlots[i]];
    lFile.FieldReadEnd();
    // Dropping entries is reported through the status only; the ones that were kept are still
    // delivered.
    if (lKeptCount < lCount)
        pContext.mStatus.SetCode(EkzStatus::eIndexOutOfRange,
                                 "[%s] Bad value in array (Indexes) would cause an out of bounds access",
                                 pKind);
    // Also covers a list of nothing but negatives, where lSlots is empty although entries were
    // dropped, so an empty lSlots below can only mean that positions match.
    if (!pIndices || lKeptCount == 0)
        return lKeptCount;
    // If the weights field is absent, the array keeps whatever pSetCount left in it.
    if (pWeights && lFile.FieldReadBegin(pWeightsName))
    {
        int lWeightCount = 0;
        std::vector<double> lWeightStore;
        const double* lWeights = EkzGeometryRecord::ReadArray(lFile, lWeightCount, lWeightStore);
        for (int i = 0; i < lKeptCount; ++i)
        {
            const int lSlot = lSlots.empty() ? i : lSlots[i];
            // A weights array shorter than the index list gives 0.0 for the missing tail. The
            // check is on the file slot and not on i, because lWeights still includes the weights
            // of dropped indices.
            pWeights[i] = lWeights && lSlot < lWeightCount ? lWeights[lSlot] : 0.0;
        }
        lFile.FieldReadEnd();
    }
    return lKeptCount;
}

void EkzDeformerRecord::WriteInts(EkzWriteContext& pContext, const char* pFieldName, int pCount,
                                  const int* pValues)
{
    EkzGeometryRecord::WriteInts(pContext.File(), pFieldName, pCount, pValues);
}

void EkzDeformerRecord::WriteDoubles(EkzWriteContext& pContext, const char* pFieldName, int pCount,
                                     const double* pValues)
{
    EkzGeometryRecord::WriteDoubles(pContext.File(), pFieldName, pCount, pValues);
}

// ---------------------------------------------------------------------------------------------
// Skin

bool EkzSkinRecord::Read(EkzReadContext& pContext, EkzSkin& pSkin)
{
    EkzIO& lFile = pContext.File();
    // A record without a version counts as 100, so only its accuracy is read.
    const int lVersion = lFile.FieldReadI(EkzFields::kVersion, 100);
    // The current accuracy is the default, so an absent field leaves it unchanged.
    pSkin.SetDeformAccuracy(lFile.FieldReadD(EkzFields::kLinkDeformAccuracy, pSkin.GetDeformAccuracy()));
    if (lVersion < kSkinVersion)
        return true;
    EkzSkin::EType lType = EkzSkin::eRigid;
    const char* lText = lFile.FieldReadC(EkzFields::kSkinningType, "");
    for (const auto& lEntry : kSkinningTokens)
    {
        if (SameTokenNoCase(lText, lEntry.mToken))
        {
            lType = lEntry.mType;
            break;
        }
    }
    // Set even when no token matched, which makes an unknown type rigid.
    pSkin.SetSkinningType(lType);
    if (lType != EkzSkin::eBlend)
        return true;
    // Both stay null until the callback below fills them in. The lambda captures them by
    // reference, and they are passed by reference, so ReadWeightedIndices sees the new values.
    int* lIndices = nullptr;
    double* lWeights = nullptr;
    EkzDeformerRecord::ReadWeightedIndices(
        pContext, EkzFields::kBlendWeights, lIndices, lWeights,
        [&](int pCount)
        {
            // The count has to be set before the pointers are fetched, as they must refer to
            // arrays of the new size.
            pSkin.SetControlPointIWCount(pCount);
            lIndices = pSkin.GetControlPointIndices();
            lWeights = pSkin.GetControlPointBlendWeights();
        },
        "Skin");
    return true;
}

namespace
{
void WriteSkinFields(EkzWriteContext& pContext, EkzSkin& pSkin)
{
    EkzIO& lFile = pContext.File();
    lFile.FieldWriteD(EkzFields::kLinkDeformAccuracy, pSkin.GetDeformAccuracy());
    // Targets up to this one get the accuracy alone, with neither skinning type nor index list.
    if (pContext.ExportTarget() <= 201100)
        return;
    const EkzSkin::EType lType = pSkin.GetSkinningType();
    for (const auto& lEntry : kSkinningTokens)
    {
        if (lEntry.mType == lType)
        {
            lFile.FieldWriteC(EkzFields::kSkinningType, lEntry.mToken);
            break;
        }
    }
    // One count serves both arrays, so weight i belongs to index i, the pairing that
    // ReadWeightedIndices relies on.
    const int lCount = pSkin.GetControlPointIndicesCount();
    EkzDeformerRecord::WriteInts(pContext, EkzFields::kIndexes, lCount, pSkin.GetControlPointIndices());
    if (lType == EkzSkin::eBlend)
        EkzDeformerRecord::WriteDoubles(pContext, EkzFields::kBlendWeights, lCount,
                                        pSkin.GetControlPointBlendWeights());
}
} // namespace

bool EkzSkinRecord::Write(EkzWriteContext& pContext, EkzSkin& pSkin)
{
    if (!EkzDeformerRecord::Begin(pContext, pSkin, EkzFields::kSkin, kSkinVersion))
        return false;
    WriteSkinFields(pContext, pSkin);
    EkzDeformerRecord::End(pContext);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Weighted map

bool EkzGeometryWeightedMapRecord::Read(EkzReadContext& pContext, EkzGeometryWeightedMap& pMap)
{
    EkzIO& lFile = pContext.File();
    lFile.FieldReadI(EkzFields::kVersion, 100);
    const int lSources = lFile.FieldReadI(EkzFields::kSourceCount, 0);
    const int lDestinations = lFile.FieldReadI(EkzFields::kDestinationCount, 0);
    const int lFields = lFile.FieldGetInstanceCount(EkzFields::kIndexMapping);
    // The tables get a slot for every element counted, before any relation is read. The elements
    // are the points of geometries in the same file, which take a share of its bytes even when
    // compressed as far as zlib goes: no count may claim more points than the file can hold.
    EkzInt64 lLimit = 1 << 28;
    if (EkzChainedFile* lStream = lFile.GetTopStream())
    {
        // A file of 1000 bytes may claim up to 64000 elements. From 4 MiB upwards the fixed limit
        // of 1 << 28 is the smaller one. A negative size is ignored and leaves that limit in
        // force.
        const EkzInt64 lBytes = lStream->GetSize();
        if (lBytes >= 0)
            lLimit = std::min(lLimit, kWeightedMapElementsPerByte * lBytes);
    }
    // Checked before the mapping is built, because its size comes straight from these counts. The
    // error goes to the status, the map is left untouched and the result is still true.
    if (lSources < 0 || lDestinations < 0 || lSources > lLimit || lDestinations > lLimit)
    {
        pContext.mStatus.SetCode(EkzStatus::eInvalidParameter,
                                 "[GeometryWeightedMap] Bad number of elements in array (SourceCount)");
        return true;
    }
    // An empty record leaves the map without new values. Zero counts with IndexMapping rows do go
    // on, and each row that opens is then reported as bad, since no source index can be below 0
    // sources.
    if (lSources == 0 && lDestinations == 0 && lFields == 0)
        return true;
    EkzWeightedMapping lMapping(lSources, lDestinations);
    bool lBad = false;
    for (int f = 0; f < lFields; ++f)
    {
        if (!lFile.FieldReadBegin(EkzFields::kIndexMapping, f))
            continue;
        // A missing value becomes -1, which fails the range test below.
        const int lSource = lFile.FieldReadGetRemain() > 0 ? lFile.FieldReadI() : -1;
        const int lPairs = lFile.FieldReadGetRemain() > 0 ? lFile.FieldReadI() : -1;
        // Each pair takes two values, so 7 remaining values hold 3 pairs and a claim of 4 is
        // refused. Halving the remainder, not doubling lPairs, keeps a huge count from
        // overflowing.
        const bool lFits =
            lSource >= 0 && lSource < lSources && lPairs >= 0 && lPairs <= lFile.FieldReadGetRemain() / 2;
        // A row that does not fit is skipped whole, without reading any of its pairs.
        for (int p = 0; lFits && p < lPairs; ++p)
        {
            // Both values are read before the range test, so a bad destination loses only its own
            // pair and the next one still starts at the right place.
            const int lDestination = lFile.FieldReadI();
            const double lWeight = lFile.FieldReadD();
            if (lDestination >= 0 && lDestination < lDestinations)
                lMapping.Add(lSource, lDestination, lWeight);
            else
                lBad = true;
        }
        lBad = lBad || !lFits;
        lFile.FieldReadEnd();
    }
    if (lBad)
        pContext.mStatus.SetCode(
            EkzStatus::eIndexOutOfRange,
            "[GeometryWeightedMap] Bad value in array (IndexMapping) would cause an out of bounds access");
    // Relations that passed the checks are handed over even when others were bad.
    pMap.SetValues(&lMapping);
    return true;
}

bool EkzGeometryWeightedMapRecord::Write(EkzWriteContext& pContext, EkzGeometryWeightedMap& pMap)
{
    // Opened directly because EkzDeformerRecord::Begin would name the record a deformer and write
    // properties and flags.
    if (!pContext.BeginRecord(pMap, EkzFields::kGeometryWeightedMap, pMap.GetTypeName()))
        return false;
    EkzIO& lFile = pContext.File();
    lFile.FieldWriteI(EkzFields::kVersion, kWeightedMapVersion);
    // Without a mapping both counts are written as 0 and the loop writes no rows, which Read takes
    // as an empty record.
    const EkzWeightedMapping* lMapping = pMap.GetValues();
    const int lSources = lMapping ? lMapping->GetElementCount(EkzWeightedMapping::eSource) : 0;
    lFile.FieldWriteI(EkzFields::kSourceCount, lSources);
    lFile.FieldWriteI(EkzFields::kDestinationCount,
                      lMapping ? lMapping->GetElementCount(EkzWeightedMapping::eDestination) : 0);
    EkzWeightedMapping* lWritable = pMap.GetValues();
    // Cancelling stops between sources, never inside a row, and the record is still closed below.
    for (int s = 0; s < lSources && !pContext.mProgress.mCancelled; ++s)
    {
        const int lRelations = lMapping->GetRelationCount(EkzWeightedMapping::eSource, s);
        if (lRelations <= 0)
            continue;
        // A row is the source, its pair count, then the pairs. Source 5 tied to 2 by 0.25 and to 9
        // by 0.75 becomes 5, 2, 2, 0.25, 9, 0.75. Sources without relations get no row, so Read
        // takes the source from the row and not from its position.
        lFile.FieldWriteBegin(EkzFields::kIndexMapping);
        lFile.FieldWriteI(s);
        lFile.FieldWriteI(lRelations);
        for (int r = 0; r < lRelations; ++r)
        {
            const EkzWeightedMapping::Element& lElement =
                lWritable->GetRelation(EkzWeightedMapping::eSource, s, r);
            lFile.FieldWriteI(lElement.mIndex);
            lFile.FieldWriteD(lElement.mWeight);
        }
        lFile.FieldWriteEnd();
    }
    EkzDeformerRecord::End(pContext);
    return true;
}
