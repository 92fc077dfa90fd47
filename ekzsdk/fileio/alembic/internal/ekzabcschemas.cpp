/*
 * Matches the objects of an open archive against a fixed table of schemas and reads transforms,
 * geometry parameters, polygon meshes and material networks out of their property compounds.
 * EkzAbcFindObjectFacts walks the objects once, parents first, and records schema, sample count,
 * time sampling and decoded transform operations for each. Matching answers from those facts, and
 * from the metadata texts as long as there are none. EkzAbcXform cannot start without the facts,
 * while the other readers look their properties up by name. The transform, mesh and parameter
 * readers keep a pointer to the archive, so it has to outlive them. Mesh and parameter arrays each
 * turn a time into a sample index through their own time sampling.
 */
#include "ekzsdk/fileio/alembic/internal/ekzabcschemas.h"

#include <ImathMatrixAlgo.h>

#include <cmath>
#include <cstring>

namespace
{
struct SchemaEntry
{
    EkzAbcSchema mSchema;
    const char* mName;
    const char* mCompound;
};

// An object's title is the name, a colon and the compound, as in "AbcGeom_Xform_v3:.xform". Four
// schemas share ".geom", so the compound alone does not tell which schema an object follows.
const SchemaEntry kSchemas[] = {
    {eAbcXform, "AbcGeom_Xform_v3", ".xform"},       {eAbcPolyMesh, "AbcGeom_PolyMesh_v1", ".geom"},
    {eAbcCurves, "AbcGeom_Curve_v2", ".geom"},       {eAbcSubD, "AbcGeom_SubD_v1", ".geom"},
    {eAbcNuPatch, "AbcGeom_NuPatch_v2", ".geom"},    {eAbcMaterial, "AbcMaterial_Material_v1", ".material"},
};

// Channels of each transform operation: scale, translate, rotate (axis and angle), matrix,
// rotate about X, Y and Z.
const unsigned int kOpChannels[] = {3, 3, 4, 16, 1, 1, 1};

// The position in the list is the scope value returned, so the order of the texts matters. An
// empty text counts as constant, and a text outside the list as unknown.
int ParseScope(const std::string& pText)
{
    static const char* const kScopes[] = {"con", "uni", "var", "vtx", "fvr"};
    if (pText.empty())
        return eAbcConstantScope;
    for (int i = 0; i < 5; ++i)
        if (pText == kScopes[i])
            return i;
    return eAbcUnknownScope;
}

bool IsTyped(const EkzAbcProperty& pProperty, int pType, int pPod, unsigned int pExtent)
{
    return pProperty.mType == pType && pProperty.mPod == pPod && pProperty.mExtent == pExtent;
}

// A property that is missing and one of another type, pod or extent both give -1, so callers can
// treat a mistyped property as absent.
int FindTyped(const EkzAbcArchive& pArchive, int pCompound, const char* pName, int pType, int pPod,
              unsigned int pExtent)
{
    const int lIndex = pArchive.FindProperty(pCompound, pName);
    return lIndex >= 0 && IsTyped(pArchive.GetProperty(lIndex), pType, pPod, pExtent) ? lIndex : -1;
}

// The index counts the property's logical samples and uses its own time sampling. Two properties
// of one object can therefore answer the same time with different indices.
uint64_t NearIndex(const EkzAbcArchive& pArchive, int pProperty, double pSeconds)
{
    const EkzAbcProperty& lProperty = pArchive.GetProperty(pProperty);
    return pArchive.GetTimeSampling(lProperty.mTimeSampling).GetNearIndex(pSeconds, lProperty.mNumSamples);
}

// The property must already be known as an eAbcInt32 array of extent 1: the buffer gets one
// int32_t per element, and ReadArraySample writes elements times extent times pod bytes into it.
// When that last read fails, pValues keeps its new size.
bool ReadInt32Array(const EkzAbcArchive& pArchive, int pProperty, double pSeconds, std::vector<int32_t>& pValues)
{
    pValues.clear();
    uint64_t lCount = 0;
    const uint64_t lIndex = NearIndex(pArchive, pProperty, pSeconds);
    if (!pArchive.GetArraySampleSize(pProperty, lIndex, lCount))
        return false;
    pValues.resize(static_cast<size_t>(lCount));
    return pArchive.ReadArraySample(pProperty, lIndex, pValues.data(), lCount);
}
} // namespace

// A schema without a table entry gives an empty text, not null, so the result can go straight into
// a string or a comparison.
const char* EkzAbcSchemaName(EkzAbcSchema pSchema)
{
    for (const SchemaEntry& lEntry : kSchemas)
        if (lEntry.mSchema == pSchema)
            return lEntry.mName;
    return "";
}

const char* EkzAbcSchemaCompoundName(EkzAbcSchema pSchema)
{
    for (const SchemaEntry& lEntry : kSchemas)
        if (lEntry.mSchema == pSchema)
            return lEntry.mCompound;
    return "";
}

// Once the facts exist the recorded schema is the answer. Before that the title in the metadata
// picks a candidate, which EkzAbcSchemaCompound then checks in full. Object 0 never has a schema.
EkzAbcSchema EkzAbcMatchSchema(const EkzAbcArchive& pArchive, int pObject)
{
    if (const EkzAbcObjectFacts* lFacts = pArchive.GetFacts(pObject))
        return pObject > 0 ? static_cast<EkzAbcSchema>(lFacts->mSchema) : eAbcNoSchema;
    if (!pArchive.IsValid() || pObject <= 0 || pObject >= static_cast<int>(pArchive.GetObjects().size()))
        return eAbcNoSchema;
    // The title names at most one schema; its compound then has to agree. Objects without a
    // title (groups, instances) are answered at once.
    const std::string& lMetaData = pArchive.GetObject(pObject).mMetaData;
    if (lMetaData.find("schemaObjTitle=") == std::string::npos)
        return eAbcNoSchema;
    const std::string lTitle = EkzAbcMetaDataGet(lMetaData, "schemaObjTitle");
    // Length and leading name are enough to pick the candidate: "AbcGeom_Xform_v3:.xform" has 16 +
    // 1 + 6 = 23 characters. The colon and the compound are compared afterwards in
    // EkzAbcSchemaCompound.
    for (const SchemaEntry& lEntry : kSchemas)
        if (lTitle.size() == std::strlen(lEntry.mName) + 1 + std::strlen(lEntry.mCompound) &&
            lTitle.compare(0, std::strlen(lEntry.mName), lEntry.mName) == 0)
            return EkzAbcSchemaCompound(pArchive, pObject, lEntry.mSchema) >= 0 ? lEntry.mSchema : eAbcNoSchema;
    return eAbcNoSchema;
}

// Gives the property index of the schema's compound, or -1 when the object does not follow
// pSchema. Without facts three things have to agree: the object's title, a compound of the
// expected name, and the "schema" text in that compound's own metadata.
int EkzAbcSchemaCompound(const EkzAbcArchive& pArchive, int pObject, EkzAbcSchema pSchema)
{
    if (!pArchive.IsValid() || pObject <= 0 || pObject >= static_cast<int>(pArchive.GetObjects().size()) ||
        pSchema == eAbcNoSchema)
        return -1;
    // Matched once at open: another schema is answered without reading the metadata again.
    const EkzAbcObjectFacts* lFacts = pArchive.GetFacts(pObject);
    if (lFacts && lFacts->mSchema != pSchema)
        return -1;
    const EkzAbcObject& lObject = pArchive.GetObject(pObject);
    if (!lFacts)
    {
        const std::string lTitle = std::string(EkzAbcSchemaName(pSchema)) + ":" + EkzAbcSchemaCompoundName(pSchema);
        if (EkzAbcMetaDataGet(lObject.mMetaData, "schemaObjTitle") != lTitle)
            return -1;
    }
    // This lookup runs with facts too, because they record the schema but not the index of its
    // compound.
    const int lCompound = pArchive.FindProperty(lObject.mProperties, EkzAbcSchemaCompoundName(pSchema));
    if (lCompound < 0 || pArchive.GetProperty(lCompound).mType != EkzAbcProperty::eCompound ||
        (!lFacts && EkzAbcMetaDataGet(pArchive.GetProperty(lCompound).mMetaData, "schema") != EkzAbcSchemaName(pSchema)))
        return -1;
    return lCompound;
}

namespace
{
// What was last matched or decoded while the facts are found: an archive of many alike objects
// repeats the same metadata and shares the same stored operations, which are then read once.
struct FactsMemo
{
    // Tells "nothing remembered yet" from a remembered empty text, which would otherwise compare
    // equal to the metadata of an object that has none.
    bool mHasTitle = false;
    std::string mObjectMetaData;
    EkzAbcSchema mTitleSchema = eAbcNoSchema;
    bool mHasCompound = false;
    std::string mCompoundMetaData;
    // Part of the key beside the metadata text, since the same text can agree with one schema and
    // not with another.
    EkzAbcSchema mCompoundSchema = eAbcNoSchema;
    bool mCompoundMatches = false;
    bool mHasOps = false;
    // The operations are keyed by the reference of their stored sample together with the extent,
    // so transforms that point at one stored block share one decoding.
    uint64_t mOpsSample = 0;
    unsigned int mOpsExtent = 0;
    // A failed decoding is remembered as well, so a bad block shared by many transforms is not
    // read again for each.
    bool mOpsGood = false;
    std::vector<uint8_t> mOps;
    unsigned int mOpsChannels = 0;
};

// The schema the object's title names exactly, or none.
EkzAbcSchema TitleSchema(const std::string& pMetaData)
{
    if (pMetaData.find("schemaObjTitle=") == std::string::npos)
        return eAbcNoSchema;
    // Length and name select the entry, then the whole title is compared. A title with a known
    // name and the right length but another compound gives no schema.
    const std::string lTitle = EkzAbcMetaDataGet(pMetaData, "schemaObjTitle");
    for (const SchemaEntry& lEntry : kSchemas)
        if (lTitle.size() == std::strlen(lEntry.mName) + 1 + std::strlen(lEntry.mCompound) &&
            lTitle.compare(0, std::strlen(lEntry.mName), lEntry.mName) == 0)
            return lTitle == std::string(lEntry.mName) + ":" + lEntry.mCompound ? lEntry.mSchema : eAbcNoSchema;
    return eAbcNoSchema;
}

// As EkzAbcMatchSchema before the facts exist, and the schema compound found on the way.
EkzAbcSchema MatchSchema(const EkzAbcArchive& pArchive, int pObject, FactsMemo& pMemo, int& pCompound)
{
    pCompound = -1;
    const EkzAbcObject& lObject = pArchive.GetObject(pObject);
    // Comparing the whole text is cheaper than parsing it, and runs of objects with equal metadata
    // skip the parsing. Just the last text is kept, so alternating texts are parsed each time.
    if (!pMemo.mHasTitle || pMemo.mObjectMetaData != lObject.mMetaData)
    {
        pMemo.mHasTitle = true;
        pMemo.mObjectMetaData = lObject.mMetaData;
        pMemo.mTitleSchema = TitleSchema(lObject.mMetaData);
    }
    const EkzAbcSchema lSchema = pMemo.mTitleSchema;
    if (lSchema == eAbcNoSchema)
        return eAbcNoSchema;
    // The compound is looked up for each object even when the title came from the memo, because
    // equal metadata says nothing about the object's own properties.
    const int lCompound = pArchive.FindProperty(lObject.mProperties, EkzAbcSchemaCompoundName(lSchema));
    if (lCompound < 0 || pArchive.GetProperty(lCompound).mType != EkzAbcProperty::eCompound)
        return eAbcNoSchema;
    const std::string& lMetaData = pArchive.GetProperty(lCompound).mMetaData;
    if (!pMemo.mHasCompound || pMemo.mCompoundSchema != lSchema || pMemo.mCompoundMetaData != lMetaData)
    {
        pMemo.mHasCompound = true;
        pMemo.mCompoundSchema = lSchema;
        pMemo.mCompoundMetaData = lMetaData;
        pMemo.mCompoundMatches = EkzAbcMetaDataGet(lMetaData, "schema") == EkzAbcSchemaName(lSchema);
    }
    if (!pMemo.mCompoundMatches)
        return eAbcNoSchema;
    pCompound = lCompound;
    return lSchema;
}

// The operation codes of a transform's ".ops" and the channels they take; false for an unknown
// operation or a sample that cannot be read.
bool DecodeOps(const EkzAbcArchive& pArchive, int pProperty, std::vector<uint8_t>& pOps, unsigned int& pChannels)
{
    pOps.clear();
    pChannels = 0;
    std::vector<double> lCodes;
    if (!pArchive.ReadNumbers(pProperty, 0, lCodes))
        return false;
    pOps.reserve(lCodes.size());
    for (double lCode : lCodes)
    {
        // The operation type sits above the low four bits, which are dropped here: 48 (0x30) and
        // 53 (0x35) both give 3, the matrix with 16 channels.
        const unsigned int lType = static_cast<unsigned int>(lCode) >> 4;
        // Keeps the type inside the seven entries of kOpChannels, here and later in GetMatrix. A
        // code of 112 gives 7 and fails the whole transform.
        if (lType > 6)
            return false;
        pOps.push_back(static_cast<uint8_t>(lType));
        // The sum is the number of values one sample must hold: translate, rotate about X and
        // scale, codes 16, 64 and 0, take 3 + 1 + 3 = 7.
        pChannels += kOpChannels[lType];
    }
    return true;
}

// The operations of a transform and its values and inherits properties, under its schema
// compound; false when they cannot be read (operations of an unknown type, values that do not
// fit them).
bool DecodeXform(const EkzAbcArchive& pArchive, int pCompound, FactsMemo& pMemo, std::vector<uint8_t>& pOps,
                 int& pVals, int& pInherits)
{
    pOps.clear();
    pVals = -1;
    pInherits = -1;
    if (pCompound < 0)
        return false;
    // A mistyped ".inherits" is treated as absent and does not fail the transform, unlike mistyped
    // ".ops" or ".vals" below.
    pInherits = FindTyped(pArchive, pCompound, ".inherits", EkzAbcProperty::eScalar, eAbcBool, 1);
    const int lOps = pArchive.FindProperty(pCompound, ".ops");
    pVals = pArchive.FindProperty(pCompound, ".vals");
    unsigned int lChannels = 0;
    if (lOps >= 0)
    {
        const EkzAbcProperty& lOpsProperty = pArchive.GetProperty(lOps);
        if (lOpsProperty.mType != EkzAbcProperty::eScalar || lOpsProperty.mPod != eAbcUint8)
            return false;
        // The first sample decides; one stored block shared by many transforms is decoded once.
        const bool lKeyed = lOpsProperty.mNumSamples > 0 && lOpsProperty.mSamples.mCount > 0;
        // GetSampleReference indexes the archive's list without a range check, so it is asked only
        // when the property has a stored sample. Without one the memo is neither consulted nor
        // changed.
        const uint64_t lSample = lKeyed ? pArchive.GetSampleReference(lOpsProperty, 0) : 0;
        if (lKeyed && pMemo.mHasOps && pMemo.mOpsSample == lSample && pMemo.mOpsExtent == lOpsProperty.mExtent)
        {
            if (!pMemo.mOpsGood)
                return false;
            pOps = pMemo.mOps;
            lChannels = pMemo.mOpsChannels;
        }
        else
        {
            const bool lGood = DecodeOps(pArchive, lOps, pOps, lChannels);
            if (lKeyed)
            {
                pMemo.mHasOps = true;
                pMemo.mOpsSample = lSample;
                pMemo.mOpsExtent = lOpsProperty.mExtent;
                pMemo.mOpsGood = lGood;
                // After a failure this can be a partial list. It is never handed out, since
                // mOpsGood is tested before the list is copied.
                pMemo.mOps = pOps;
                pMemo.mOpsChannels = lChannels;
            }
            if (!lGood)
                return false;
        }
    }
    if (pVals >= 0)
    {
        const EkzAbcProperty& lVals = pArchive.GetProperty(pVals);
        // GetMatrix steps through the values by the channels of each operation without checking
        // the end, so the extent has to equal their sum exactly. Without ".ops" the sum is 0, and
        // any other extent is refused.
        if (lVals.mType != EkzAbcProperty::eScalar || lVals.mPod != eAbcFloat64 || lVals.mExtent != lChannels)
            return false;
    }
    // Without values (an identity written without samples) the transform stays the identity.
    return true;
}
} // namespace

void EkzAbcFindObjectFacts(const EkzAbcArchive& pArchive, std::vector<EkzAbcObjectFacts>& pFacts)
{
    const std::vector<EkzAbcObject>& lObjects = pArchive.GetObjects();
    // The list gets its full size here and does not grow afterwards, which keeps the references
    // and the pointers to parent entries below valid. Entry 0 keeps the default facts.
    pFacts.assign(lObjects.size(), EkzAbcObjectFacts());
    FactsMemo lMemo;
    // Parents come before their children (instance copies are appended below parents already
    // there), so each chain is one step from the parent's.
    for (size_t i = 1; i < lObjects.size(); ++i)
    {
        const int lObject = static_cast<int>(i);
        EkzAbcObjectFacts& lFacts = pFacts[i];
        int lCompound = -1;
        lFacts.mSchema = pArchive.IsValid() ? MatchSchema(pArchive, lObject, lMemo, lCompound) : eAbcNoSchema;
        const int lParent = lObjects[i].mParent;
        // The chain goes on only through a direct parent that is itself a transform; any other
        // parent starts a new one. A transform whose operations cannot be read still links the
        // chain, with no samples of its own.
        const EkzAbcObjectFacts* lAbove =
            lParent > 0 && static_cast<size_t>(lParent) < i && pFacts[static_cast<size_t>(lParent)].mSchema == eAbcXform
                ? &pFacts[static_cast<size_t>(lParent)]
                : nullptr;
        if (lFacts.mSchema == eAbcXform)
        {
            lFacts.mXformReadable =
                DecodeXform(pArchive, lCompound, lMemo, lFacts.mOps, lFacts.mVals, lFacts.mInherits);
            if (lFacts.mXformReadable)
            {
                const EkzAbcProperty* lVals = lFacts.mVals >= 0 ? &pArchive.GetProperty(lFacts.mVals) : nullptr;
                const EkzAbcProperty* lInherits =
                    lFacts.mInherits >= 0 ? &pArchive.GetProperty(lFacts.mInherits) : nullptr;
                // Count, sampling and change follow the same rules as GetNumSamples,
                // GetTimeSampling and IsConstant of EkzAbcXform, and have to be kept in step with
                // them. With 1 sample in ".vals" and 24 in ".inherits" the count is 24.
                lFacts.mSamples = lVals ? lVals->mNumSamples : 0;
                if (lInherits && lInherits->mNumSamples > lFacts.mSamples)
                    lFacts.mSamples = lInherits->mNumSamples;
                lFacts.mSampling = lVals ? lVals->mTimeSampling : (lInherits ? lInherits->mTimeSampling : 0);
                lFacts.mAnimated = (lVals && !lVals->IsConstant()) || (lInherits && !lInherits->IsConstant());
            }
            else
                lFacts.mOps.clear();
            // Fewer than two samples hand the question to the parent. Sample counts of 1, 10 and 1
            // from the top down give chain counts of 1, 10 and 10, while a last transform with 5
            // samples would give 5.
            lFacts.mChainSamples = lFacts.mSamples < 2 && lAbove ? lAbove->mChainSamples : lFacts.mSamples;
            lFacts.mChainTop = lAbove ? lAbove->mChainTop : lObject;
            lFacts.mChainAnimated = lFacts.mAnimated || (lAbove && lAbove->mChainAnimated);
        }
        else if (lFacts.mSchema != eAbcNoSchema && lFacts.mSchema != eAbcMaterial)
        {
            int lPositions = -1;
            EkzAbcGeometryPositions(pArchive, lObject, static_cast<EkzAbcSchema>(lFacts.mSchema), lPositions);
            // Geometry without a "P" array keeps zero samples, sampling 0 and no animation.
            if (lPositions >= 0)
            {
                const EkzAbcProperty& lP = pArchive.GetProperty(lPositions);
                lFacts.mSamples = lP.mNumSamples;
                lFacts.mSampling = lP.mTimeSampling;
                lFacts.mAnimated = !lP.IsConstant();
            }
            // For a mesh this replaces the answer taken from "P" alone, so changing faces over
            // constant points count as animated too. A mesh that Init refuses, for instance
            // because "P" is not three floats, counts as not animated.
            EkzAbcPolyMesh lMesh;
            if (lFacts.mSchema == eAbcPolyMesh)
                lFacts.mAnimated = lMesh.Init(pArchive, lObject) && lMesh.GetTopologyVariance() != eAbcConstantTopology;
        }
    }
}

// Takes the decoded operations by pointer from the archive's facts, so the transform is usable
// just as long as those facts stay in place. A null mArchive marks an empty transform; it is
// cleared first, so a failed second Init does not leave the previous object readable.
bool EkzAbcXform::Init(const EkzAbcArchive& pArchive, int pObject)
{
    mArchive = nullptr;
    mOps = nullptr;
    const EkzAbcObjectFacts* lFacts = pArchive.GetFacts(pObject);
    if (!pArchive.IsValid() || pObject <= 0 || !lFacts || lFacts->mSchema != eAbcXform || !lFacts->mXformReadable)
        return false;
    mOps = &lFacts->mOps;
    mVals = lFacts->mVals;
    mInherits = lFacts->mInherits;
    mArchive = &pArchive;
    return true;
}

// The larger of the two counts, since either property can change while the other is constant. An
// identity without either property has 0 samples.
uint64_t EkzAbcXform::GetNumSamples() const
{
    if (!mArchive)
        return 0;
    uint64_t lCount = 0;
    if (mVals >= 0)
        lCount = mArchive->GetProperty(mVals).mNumSamples;
    if (mInherits >= 0 && mArchive->GetProperty(mInherits).mNumSamples > lCount)
        lCount = mArchive->GetProperty(mInherits).mNumSamples;
    return lCount;
}

const EkzAbcTimeSampling& EkzAbcXform::GetTimeSampling() const
{
    // A function-local static, so the returned reference stays valid when there is no archive or
    // property to take a sampling from.
    static const EkzAbcTimeSampling kIdentity;
    if (!mArchive)
        return kIdentity;
    if (mVals >= 0)
        return mArchive->GetTimeSampling(mArchive->GetProperty(mVals).mTimeSampling);
    if (mInherits >= 0)
        return mArchive->GetTimeSampling(mArchive->GetProperty(mInherits).mTimeSampling);
    return kIdentity;
}

// A missing property cannot change and counts as constant, as does an empty transform.
bool EkzAbcXform::IsConstant() const
{
    if (!mArchive)
        return true;
    return (mVals < 0 || mArchive->GetProperty(mVals).IsConstant()) &&
           (mInherits < 0 || mArchive->GetProperty(mInherits).IsConstant());
}

Imath::M44d EkzAbcXform::GetMatrix(double pSeconds) const
{
    // Imath's default matrix is the identity, so each early return below, including a failed read,
    // gives a transform that moves nothing.
    Imath::M44d lMatrix;
    if (!mArchive || mVals < 0)
        return lMatrix;
    const uint64_t lIndex = GetTimeSampling().GetNearIndex(pSeconds, GetNumSamples());
    // The values of a few operations are read without allocating; more go through a list.
    double lShort[32];
    std::vector<double> lLong;
    const double* lValues = lShort;
    if (mArchive->IsShortScalar(mVals, 32))
    {
        if (!mArchive->ReadShortScalar(mVals, lIndex, lShort, 32))
            return lMatrix;
    }
    else
    {
        if (!mArchive->ReadNumbers(mVals, lIndex, lLong))
            return lMatrix;
        lValues = lLong.data();
    }
    size_t lAt = 0;
    // Each operation is applied before the ones listed ahead of it (row vectors).
    for (uint8_t lOp : *mOps)
    {
        Imath::M44d lOpMatrix;
        // The values lie back to back in the order of the operations. For translate, rotate about
        // X and scale they start at 0, 3 and 4.
        const double* lV = lValues + lAt;
        switch (lOp)
        {
        case 0:
            lOpMatrix.setScale(Imath::V3d(lV[0], lV[1], lV[2]));
            break;
        case 1:
            lOpMatrix.setTranslation(Imath::V3d(lV[0], lV[1], lV[2]));
            break;
        case 2:
        {
            Imath::V3d lAxis(lV[0], lV[1], lV[2]);
            // A zero axis has no direction to turn about, so the operation stays the identity. Its
            // four channels are still skipped below.
            if (lAxis.length() > 0.0)
                lOpMatrix.setAxisAngle(lAxis.normalized(), lV[3] * M_PI / 180.0);
            break;
        }
        case 3:
            // The sixteen values are stored row by row, which puts the translation in the last
            // row, where GetComponents reads it.
            for (int r = 0; r < 4; ++r)
                for (int c = 0; c < 4; ++c)
                    lOpMatrix[r][c] = lV[r * 4 + c];
            break;
        default:
            // Reached by types 4, 5 and 6, as DecodeOps lets no higher one through. The type picks
            // the axis and the single channel is an angle in degrees.
            lOpMatrix.setAxisAngle(Imath::V3d(lOp == 4 ? 1 : 0, lOp == 5 ? 1 : 0, lOp == 6 ? 1 : 0),
                                   lV[0] * M_PI / 180.0);
            break;
        }
        lAt += kOpChannels[lOp];
        // With translate (5, 0, 0) listed before a scale of 2 the result is scale times translate,
        // so the point (1, 0, 0) is first scaled to 2 and then moved to 7.
        lMatrix = lOpMatrix * lMatrix;
    }
    return lMatrix;
}

namespace
{
// Whether the scale and the X-then-Y-then-Z rotation rebuild the matrix up to a shear: a shear
// tilts an axis of the rebuilt matrix but never turns it round, a mirror read on the wrong axes
// does. Each rebuilt axis must point the way the matrix's own does.
bool RebuildsUpToShear(const Imath::M44d& pMatrix, const Imath::V3d& pScale, const Imath::V3d& pRotation)
{
    Imath::M44d lRotation;
    lRotation.setEulerAngles(pRotation);
    for (int r = 0; r < 3; ++r)
    {
        // The dot product of the rebuilt axis with the matrix's own is positive while they are
        // less than a quarter turn apart, which leaves room for shear. For a mirror in X with
        // scale (-1, -1, -1) and no rotation, the Y axis gives -1 * 1 * 1 = -1 and the check
        // fails.
        double lDot = 0.0;
        for (int c = 0; c < 3; ++c)
            lDot += pScale[r] * lRotation[r][c] * pMatrix[r][c];
        // Written as a negation so that a NaN, which compares false with everything, is refused as
        // well.
        if (!(lDot > 0.0))
            return false;
    }
    return true;
}
} // namespace

void EkzAbcXform::GetComponents(double pSeconds, Imath::V3d& pTranslation, Imath::V3d& pRotation,
                                Imath::V3d& pScale) const
{
    const Imath::M44d lMatrix = GetMatrix(pSeconds);
    Imath::V3d lShear;
    pScale = Imath::V3d(1.0, 1.0, 1.0);
    pRotation = Imath::V3d(0.0, 0.0, 0.0);
    pTranslation = Imath::V3d(lMatrix[3][0], lMatrix[3][1], lMatrix[3][2]);
    // The split into scale, shear and rotation; its rotation is only wanted for a mirror, below.
    // A singular matrix keeps unit scale and no rotation.
    Imath::M44d lSplit = lMatrix;
    // With false as the last argument Imath reports an axis of zero length through the return
    // value and does not throw.
    if (!Imath::extractAndRemoveScalingAndShear(lSplit, pScale, lShear, false))
    {
        // The failed split may already have written part of pScale, so the ones are set again. The
        // translation stays as read.
        pScale = Imath::V3d(1.0, 1.0, 1.0);
        return;
    }
    // The sample's own rotation: the angles of the matrix's axes (each axis normalised, the shear
    // left in), and its scale: the lengths left after the shear is taken out, all negated for a
    // mirror. Where the two do not rebuild the matrix (a mirror), the rotation of the split into
    // scale, shear and rotation does.
    Imath::extractEulerXYZ(lMatrix, pRotation);
    // For a mirror in X the split negates all three axes and all three scales. Its rotation is
    // then a half turn about X, which together with the scale (-1, -1, -1) rebuilds the mirror.
    if (!RebuildsUpToShear(lMatrix, pScale, pRotation))
        Imath::extractEulerXYZ(lSplit, pRotation);
    pRotation *= 180.0 / M_PI;
}

// Accepts two layouts: a plain array of values, or a compound holding ".vals" and ".indices". In
// both the type and extent must match, otherwise mVals stays -1 and the parameter has no values.
// The scope is read from the metadata even when the values are refused.
void EkzAbcGeomParam::Init(const EkzAbcArchive& pArchive, int pCompound, const char* pName, int pPod,
                           unsigned int pExtent)
{
    mArchive = &pArchive;
    mVals = -1;
    mIndices = -1;
    mScope = eAbcUnknownScope;
    mName = pName;
    const int lIndex = pArchive.FindProperty(pCompound, pName);
    if (lIndex < 0)
        return;
    const EkzAbcProperty& lProperty = pArchive.GetProperty(lIndex);
    mScope = ParseScope(EkzAbcMetaDataGet(lProperty.mMetaData, "geoScope"));
    if (lProperty.mType == EkzAbcProperty::eArray)
    {
        if (IsTyped(lProperty, EkzAbcProperty::eArray, pPod, pExtent))
            mVals = lIndex;
        return;
    }
    if (lProperty.mType != EkzAbcProperty::eCompound)
        return;
    const int lVals = FindTyped(pArchive, lIndex, ".vals", EkzAbcProperty::eArray, pPod, pExtent);
    const int lIndices = FindTyped(pArchive, lIndex, ".indices", EkzAbcProperty::eArray, eAbcUint32, 1);
    // Both or neither: values without their indices would pass for a plain array and be taken in
    // the wrong order.
    if (lVals >= 0 && lIndices >= 0)
    {
        mVals = lVals;
        mIndices = lIndices;
    }
}

unsigned int EkzAbcGeomParam::GetExtent() const
{
    return mVals >= 0 ? mArchive->GetProperty(mVals).mExtent : 0;
}

uint64_t EkzAbcGeomParam::GetValueIndex(double pSeconds) const
{
    return mVals >= 0 ? NearIndex(*mArchive, mVals, pSeconds) : 0;
}

// For a plain array the index count equals the value count, matching the running indices that
// ReadIndexed makes up. Both counts are elements, not floats.
bool EkzAbcGeomParam::GetIndexedSize(double pSeconds, uint64_t& pValues, uint64_t& pIndices) const
{
    pValues = 0;
    pIndices = 0;
    if (mVals < 0 || !mArchive->GetArraySampleSize(mVals, NearIndex(*mArchive, mVals, pSeconds), pValues))
        return false;
    if (mIndices < 0)
    {
        pIndices = pValues;
        return true;
    }
    return mArchive->GetArraySampleSize(mIndices, NearIndex(*mArchive, mIndices, pSeconds), pIndices);
}

// Needs a parameter set up with eAbcFloat32, because the buffer is sized in floats while
// ReadArraySample writes the property's own pod size. On failure the output lists may be partly
// filled.
bool EkzAbcGeomParam::ReadIndexed(double pSeconds, std::vector<float>& pValues, std::vector<uint32_t>& pIndices) const
{
    pValues.clear();
    pIndices.clear();
    uint64_t lValues = 0;
    uint64_t lIndices = 0;
    if (!GetIndexedSize(pSeconds, lValues, lIndices))
        return false;
    pValues.resize(static_cast<size_t>(lValues * GetExtent()));
    if (!mArchive->ReadArraySample(mVals, NearIndex(*mArchive, mVals, pSeconds), pValues.data(), lValues))
        return false;
    pIndices.resize(static_cast<size_t>(lIndices));
    if (mIndices < 0)
    {
        for (uint64_t i = 0; i < lIndices; ++i)
            pIndices[static_cast<size_t>(i)] = static_cast<uint32_t>(i);
        return true;
    }
    if (!mArchive->ReadArraySample(mIndices, NearIndex(*mArchive, mIndices, pSeconds), pIndices.data(), lIndices))
        return false;
    // Values and indices are separate arrays and may disagree. Refusing an index at or past the
    // value count lets ReadExpanded and other users index the values without testing again.
    for (uint32_t lIndex : pIndices)
        if (lIndex >= lValues)
            return false;
    return true;
}

bool EkzAbcGeomParam::GetExpandedSize(double pSeconds, uint64_t& pCount) const
{
    uint64_t lValues = 0;
    return GetIndexedSize(pSeconds, lValues, pCount);
}

// Writes one value per index. With extent 2 and indices 2, 0, 2, 1 the result has 8 floats, the
// first two copied from floats 4 and 5 of the values. On failure pValues is left as it was.
bool EkzAbcGeomParam::ReadExpanded(double pSeconds, std::vector<float>& pValues) const
{
    std::vector<float> lValues;
    std::vector<uint32_t> lIndices;
    if (!ReadIndexed(pSeconds, lValues, lIndices))
        return false;
    if (mIndices < 0)
    {
        pValues.swap(lValues);
        return true;
    }
    const unsigned int lExtent = GetExtent();
    pValues.resize(lIndices.size() * lExtent);
    for (size_t i = 0; i < lIndices.size(); ++i)
        std::memcpy(pValues.data() + i * lExtent, lValues.data() + static_cast<size_t>(lIndices[i]) * lExtent,
                    lExtent * sizeof(float));
    return true;
}

// Only "P" is required; face arrays, normals and UVs may be missing. mArchive is set last, so a
// mesh that was refused answers the other methods as empty.
bool EkzAbcPolyMesh::Init(const EkzAbcArchive& pArchive, int pObject)
{
    mArchive = nullptr;
    const int lCompound = EkzAbcSchemaCompound(pArchive, pObject, eAbcPolyMesh);
    if (lCompound < 0)
        return false;
    mP = FindTyped(pArchive, lCompound, "P", EkzAbcProperty::eArray, eAbcFloat32, 3);
    mFaceIndices = FindTyped(pArchive, lCompound, ".faceIndices", EkzAbcProperty::eArray, eAbcInt32, 1);
    mFaceCounts = FindTyped(pArchive, lCompound, ".faceCounts", EkzAbcProperty::eArray, eAbcInt32, 1);
    mNormals.Init(pArchive, lCompound, "N", eAbcFloat32, 3);
    int lArbitrary = pArchive.FindProperty(lCompound, ".arbGeomParams");
    mUVs.Init(pArchive, lCompound, "uv", eAbcFloat32, 2);
    // UVs may also lie among the arbitrary parameters; those are tried when the schema's own "uv"
    // gives no usable values.
    if (!mUVs.IsValid() && lArbitrary >= 0)
        mUVs.Init(pArchive, lArbitrary, "uv", eAbcFloat32, 2);
    if (mP < 0)
        return false;
    mArchive = &pArchive;
    return true;
}

uint64_t EkzAbcPolyMesh::GetNumSamples() const
{
    return mArchive ? mArchive->GetProperty(mP).mNumSamples : 0;
}

const EkzAbcTimeSampling& EkzAbcPolyMesh::GetTimeSampling() const
{
    static const EkzAbcTimeSampling kIdentity;
    return mArchive ? mArchive->GetTimeSampling(mArchive->GetProperty(mP).mTimeSampling) : kIdentity;
}

// Changing faces make the topology heterogenous whatever the points do. With constant faces,
// moving points give homogenous and still points constant. A missing face array counts as
// constant.
int EkzAbcPolyMesh::GetTopologyVariance() const
{
    if (!mArchive)
        return eAbcConstantTopology;
    const bool lFacesConstant = (mFaceIndices < 0 || mArchive->GetProperty(mFaceIndices).IsConstant()) &&
                                (mFaceCounts < 0 || mArchive->GetProperty(mFaceCounts).IsConstant());
    if (!lFacesConstant)
        return eAbcHeterogenousTopology;
    return mArchive->GetProperty(mP).IsConstant() ? eAbcConstantTopology : eAbcHomogenousTopology;
}

uint64_t EkzAbcPolyMesh::GetIndex(double pSeconds) const
{
    return mArchive ? NearIndex(*mArchive, mP, pSeconds) : 0;
}

bool EkzAbcPolyMesh::GetPointCount(double pSeconds, uint64_t& pCount) const
{
    pCount = 0;
    return mArchive && mArchive->GetArraySampleSize(mP, GetIndex(pSeconds), pCount);
}

// pOut needs room for three floats per point. pCount has to be the count of the sample at this
// same time, as given by GetPointCount, since the count may differ between samples.
bool EkzAbcPolyMesh::ReadPoints(double pSeconds, float* pOut, uint64_t pCount) const
{
    return mArchive && mArchive->ReadArraySample(mP, GetIndex(pSeconds), pOut, pCount);
}

// Indices and counts are two properties, each read at its own nearest sample. If the counts fail
// after the indices were read, pIndices stays filled, so the result has to be tested before either
// list is used.
bool EkzAbcPolyMesh::ReadFaces(double pSeconds, std::vector<int32_t>& pIndices, std::vector<int32_t>& pCounts) const
{
    pIndices.clear();
    pCounts.clear();
    return mArchive && mFaceIndices >= 0 && mFaceCounts >= 0 &&
           ReadInt32Array(*mArchive, mFaceIndices, pSeconds, pIndices) &&
           ReadInt32Array(*mArchive, mFaceCounts, pSeconds, pCounts);
}

// True means the object follows the schema; pPositions is still -1 when it has no "P" array. The
// element type of "P" is not looked at, so a caller that reads the values has to check it.
bool EkzAbcGeometryPositions(const EkzAbcArchive& pArchive, int pObject, EkzAbcSchema pSchema, int& pPositions)
{
    pPositions = -1;
    const int lCompound = EkzAbcSchemaCompound(pArchive, pObject, pSchema);
    if (lCompound < 0)
        return false;
    const int lP = pArchive.FindProperty(lCompound, "P");
    if (lP >= 0 && pArchive.GetProperty(lP).mType == EkzAbcProperty::eArray)
        pPositions = lP;
    return true;
}

// False means the object is not a material. A material without ".nodes" is a success with an empty
// list. Parts of a node that are missing or of another type keep their defaults and the node is
// still listed.
bool EkzAbcReadNetwork(const EkzAbcArchive& pArchive, int pObject, std::vector<EkzAbcNetworkNode>& pNodes)
{
    pNodes.clear();
    const int lCompound = EkzAbcSchemaCompound(pArchive, pObject, eAbcMaterial);
    if (lCompound < 0)
        return false;
    const int lNodes = pArchive.FindProperty(lCompound, ".nodes");
    if (lNodes < 0 || pArchive.GetProperty(lNodes).mType != EkzAbcProperty::eCompound)
        return true;
    for (int lNodeIndex : pArchive.GetProperty(lNodes).mChildren)
    {
        const EkzAbcProperty& lNodeProperty = pArchive.GetProperty(lNodeIndex);
        if (lNodeProperty.mType != EkzAbcProperty::eCompound)
            continue;
        EkzAbcNetworkNode lNode;
        lNode.mName = lNodeProperty.mName;
        std::vector<std::string> lTexts;
        const int lTarget = pArchive.FindProperty(lNodeIndex, "target");
        if (lTarget >= 0 && pArchive.GetProperty(lTarget).mType == EkzAbcProperty::eScalar &&
            pArchive.ReadStrings(lTarget, 0, lTexts) && lTexts.size() == 1)
            lNode.mTarget = lTexts[0];
        const int lType = pArchive.FindProperty(lNodeIndex, "type");
        if (lType >= 0 && pArchive.GetProperty(lType).mType == EkzAbcProperty::eScalar &&
            pArchive.ReadStrings(lType, 0, lTexts) && lTexts.size() == 1)
            lNode.mType = lTexts[0];
        const int lParameters = pArchive.FindProperty(lNodeIndex, "params");
        // Kept as a property index, so it has meaning only together with the same archive.
        if (lParameters >= 0 && pArchive.GetProperty(lParameters).mType == EkzAbcProperty::eCompound)
            lNode.mParameters = lParameters;
        // One array of texts, in pairs of an input name and "node.output".
        const int lConnections = pArchive.FindProperty(lNodeIndex, ".connections");
        // An odd number of texts cannot be paired, so the node then gets no connections at all.
        if (lConnections >= 0 && pArchive.GetProperty(lConnections).mType == EkzAbcProperty::eArray &&
            pArchive.ReadStrings(lConnections, 0, lTexts) && lTexts.size() % 2 == 0)
            for (size_t i = 0; i < lTexts.size(); i += 2)
            {
                // Each pair becomes three entries: input, node and output. The split is at the
                // last dot, so "noise.out.r" gives "noise.out" and "r"; a text without a dot is
                // the node alone, with an empty output.
                const size_t lDot = lTexts[i + 1].rfind('.');
                lNode.mConnections.push_back(lTexts[i]);
                lNode.mConnections.push_back(lDot == std::string::npos ? lTexts[i + 1] : lTexts[i + 1].substr(0, lDot));
                lNode.mConnections.push_back(lDot == std::string::npos ? std::string() : lTexts[i + 1].substr(lDot + 1));
            }
        pNodes.push_back(lNode);
    }
    return true;
}
