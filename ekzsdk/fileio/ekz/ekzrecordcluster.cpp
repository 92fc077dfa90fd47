// The cluster record of version-7 files, both directions, and the clusters of the older form
// that geometry records hold as "Link" fields.
#include "ekzsdk/fileio/ekz/internal/ekzrecordcluster.h"

#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/core/math/ekzaffinematrix.h"
#include "ekzsdk/core/math/ekzmatrix.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekz/internal/ekzreadcontext.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecorddeformer.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordfields.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordvalues.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordgeometry.h"
#include "ekzsdk/fileio/ekz/internal/ekzsceneobjects.h"
#include "ekzsdk/fileio/ekz/internal/ekzwritecontext.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekzcluster.h"
#include "ekzsdk/scene/geometry/ekzgeometry.h"
#include "ekzsdk/scene/geometry/ekzskin.h"

#include <algorithm>
#include <vector>

namespace
{
// Reads and writes skin clusters, and reads the older form that sits inside geometry records.
// Files keep the transform and the associate model's matrix relative to the link matrix, while the
// cluster holds them multiplied by it; readers multiply and the writer applies the inverse.
// ReadGeometryLinks turns older links into clusters and notes the skins it creates for them.
// MergeLegacyLinkSkins later uses that list, once the scene's own skins are connected, to move
// those clusters over and drop the extra skins.
const int kClusterVersion = 100;

// The token of each link mode; normalize has none and writes no field.
const struct
{
    // The table serves reading and writing alike, so a mode missing here would be written without
    // a field and read back as normalize.
    EkzCluster::ELinkMode mMode;
    const char* mToken;
} kModeTokens[] = {{EkzCluster::eAdditive, EkzFields::kModeAdditive},
                   {EkzCluster::eTotalOne, EkzFields::kModeTotalOne}};

// Sixteen doubles, row by row; missing values are 0, extra ones ignored. False when absent.
bool ReadMatrix(EkzIO& pFile, const char* pName, EkzMatrix& pMatrix)
{
    if (!pFile.FieldReadBegin(pName))
        return false;
    int lCount = 0;
    std::vector<double> lStore;
    // lStore is handed over as storage for the values, so it has to live as long as lValues is
    // used.
    const double* lValues = EkzGeometryRecord::ReadArray(pFile, lCount, lStore);
    // Value 13, for example, goes to row 3, column 1. If no array comes back, the whole matrix is
    // set to 0.
    for (int i = 0; i < 16; ++i)
        pMatrix[i / 4][i % 4] = lValues && i < lCount ? lValues[i] : 0.0;
    pFile.FieldReadEnd();
    return true;
}

void WriteMatrix(EkzIO& pFile, const char* pName, const EkzAMatrix& pMatrix)
{
    double lValues[16];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            lValues[4 * r + c] = pMatrix[r][c];
    pFile.FieldWriteBegin(pName);
    // Values one by one where the file has no arrays.
    EkzRecordValues::WriteD(pFile, 16, lValues);
    pFile.FieldWriteEnd();
}

EkzAMatrix ToAffine(const EkzMatrix& pMatrix)
{
    EkzAMatrix lAffine;
    // Copies the elements as they are; nothing checks that the matrix really is affine.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            lAffine[r][c] = pMatrix[r][c];
    return lAffine;
}

// "Mode" (normalize unless named otherwise) and "UserData", alike in both forms of a cluster.
void ReadClusterModeAndUserData(EkzIO& pFile, EkzCluster& pCluster)
{
    EkzCluster::ELinkMode lMode = EkzCluster::eNormalize;
    // An absent field or an unknown token matches no entry and leaves the mode at normalize.
    const char* lText = pFile.FieldReadC(EkzFields::kMode, "");
    for (const auto& lEntry : kModeTokens)
    {
        if (SameTokenNoCase(lText, lEntry.mToken))
        {
            lMode = lEntry.mMode;
            break;
        }
    }
    pCluster.SetLinkMode(lMode);
    if (pFile.FieldReadBegin(EkzFields::kUserData))
    {
        // The two strings are read in separate statements to fix their order, ID first. A field
        // with one value gives empty data.
        const EkzString lId = pFile.FieldReadGetRemain() > 0 ? EkzString(pFile.FieldReadC()) : EkzString();
        const EkzString lData = pFile.FieldReadGetRemain() > 0 ? EkzString(pFile.FieldReadC()) : EkzString();
        pCluster.SetUserData(lId.Buffer(), lData.Buffer());
        pFile.FieldReadEnd();
    }
}

// The cluster fields after "Version".
void ReadClusterFields(EkzReadContext& pContext, EkzCluster& pCluster)
{
    EkzIO& lFile = pContext.File();
    ReadClusterModeAndUserData(lFile, pCluster);
    // Both pointers are null until the callback has sized the cluster's arrays. They are captured
    // by reference, so the values land directly in the cluster.
    int* lIndices = nullptr;
    double* lWeights = nullptr;
    EkzDeformerRecord::ReadWeightedIndices(
        pContext, EkzFields::kWeights, lIndices, lWeights,
        [&](int pCount)
        {
            // The count is set before the pointers are fetched, so that they refer to arrays of
            // the new length.
            pCluster.SetControlPointIWCount(pCount);
            lIndices = pCluster.GetControlPointIndices();
            lWeights = pCluster.GetControlPointWeights();
        },
        "Cluster");
    EkzMatrix lTransform, lLink;
    ReadMatrix(lFile, EkzFields::kTransform, lTransform);
    ReadMatrix(lFile, EkzFields::kTransformLink, lLink);
    // The link matrix stands on the left. For pure translations, a link of 5 in x and a stored 2
    // give a transform of 7; the writer takes 5 off again and stores 2.
    pCluster.SetTransformMatrix(ToAffine(lLink * lTransform));
    pCluster.SetTransformLinkMatrix(ToAffine(lLink));
    if (lFile.FieldReadBegin(EkzFields::kAssociateModel))
    {
        // The field is closed below even if it holds no block, in which case the associate matrix
        // is not set.
        if (lFile.FieldReadIsBlock() && lFile.FieldReadBlockBegin())
        {
            EkzMatrix lAssociate;
            if (ReadMatrix(lFile, EkzFields::kTransform, lAssociate))
                pCluster.SetTransformAssociateModelMatrix(ToAffine(lLink * lAssociate));
            lFile.FieldReadBlockEnd();
        }
        lFile.FieldReadEnd();
    }
    EkzMatrix lParent;
    // Unlike the other two, the parent matrix is not relative to the link and is taken as stored.
    // It is set only when present, which the writer mirrors with IsTransformParentSet.
    if (ReadMatrix(lFile, EkzFields::kTransformParent, lParent))
        pCluster.SetTransformParentMatrix(ToAffine(lParent));
}

void WriteClusterFields(EkzWriteContext& pContext, EkzCluster& pCluster)
{
    EkzIO& lFile = pContext.File();
    const EkzCluster::ELinkMode lMode = pCluster.GetLinkMode();
    for (const auto& lEntry : kModeTokens)
    {
        if (lEntry.mMode == lMode)
        {
            lFile.FieldWriteC(EkzFields::kMode, lEntry.mToken);
            break;
        }
    }
    lFile.FieldWriteBegin(EkzFields::kUserData);
    // Null strings are written as empty ones so that the field has two values and the reader's
    // order holds.
    lFile.FieldWriteC(pCluster.GetUserDataID() ? pCluster.GetUserDataID() : "");
    lFile.FieldWriteC(pCluster.GetUserData() ? pCluster.GetUserData() : "");
    lFile.FieldWriteEnd();
    const int lCount = pCluster.GetControlPointIndicesCount();
    if (pContext.mVersion6.mOn && lCount <= 0)
    {
        // A version-6 cluster always has both lists, empty ones too.
        lFile.FieldWriteBegin(EkzFields::kIndexes);
        lFile.FieldWriteEnd();
        lFile.FieldWriteBegin(EkzFields::kWeights);
        lFile.FieldWriteEnd();
    }
    else
    {
        EkzDeformerRecord::WriteInts(pContext, EkzFields::kIndexes, lCount,
                                     pCluster.GetControlPointIndices());
        EkzDeformerRecord::WriteDoubles(pContext, EkzFields::kWeights, lCount,
                                        pCluster.GetControlPointWeights());
    }
    EkzAMatrix lTransform, lLink;
    pCluster.GetTransformMatrix(lTransform);
    pCluster.GetTransformLinkMatrix(lLink);
    // Undoes the reader's multiplication by the link matrix, for the transform and for the
    // associate model alike.
    const EkzAMatrix lInverse = lLink.Inverse();
    WriteMatrix(lFile, EkzFields::kTransform, lInverse * lTransform);
    WriteMatrix(lFile, EkzFields::kTransformLink, lLink);
    if (pCluster.GetAssociateModel())
    {
        // This matrix is written only for a cluster with an associate model, in a block of its
        // own, because it reuses the field name of the main transform.
        EkzAMatrix lAssociate;
        pCluster.GetTransformAssociateModelMatrix(lAssociate);
        lFile.FieldWriteBegin(EkzFields::kAssociateModel);
        lFile.FieldWriteBlockBegin();
        WriteMatrix(lFile, EkzFields::kTransform, lInverse * lAssociate);
        lFile.FieldWriteBlockEnd();
        lFile.FieldWriteEnd();
    }
    if (pCluster.IsTransformParentSet())
    {
        EkzAMatrix lParent;
        pCluster.GetTransformParentMatrix(lParent);
        WriteMatrix(lFile, EkzFields::kTransformParent, lParent);
    }
}
} // namespace

bool EkzClusterRecord::Read(EkzReadContext& pContext, EkzCluster& pCluster)
{
    // The version is read but does not change how the fields are read.
    pContext.File().FieldReadI(EkzFields::kVersion, 100);
    ReadClusterFields(pContext, pCluster);
    return true;
}

bool EkzClusterRecord::Write(EkzWriteContext& pContext, EkzCluster& pCluster)
{
    // If the record does not begin, End must not be called either, as there is nothing to close.
    if (!EkzDeformerRecord::Begin(pContext, pCluster, EkzFields::kCluster, kClusterVersion))
        return false;
    WriteClusterFields(pContext, pCluster);
    EkzDeformerRecord::End(pContext);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Links of geometry records

namespace
{
// The values of the open field one by one, at most pMax; for fields of the older form.
template <class T, class Read> std::vector<T> ReadValuesOneByOne(EkzIO& pFile, int pMax, Read pRead)
{
    std::vector<T> lValues;
    // The count is taken once, before the loop: each read lowers what remains, so testing the live
    // number against i would stop about halfway.
    const int lCount = pFile.FieldReadGetRemain();
    for (int i = 0; i < lCount && i < pMax; ++i)
        lValues.push_back(pRead(pFile));
    return lValues;
}

bool ReadLegacyMatrix(EkzIO& pFile, const char* pName, EkzAMatrix& pMatrix)
{
    // When the field is absent the matrix stays as the caller passed it; when present, all sixteen
    // elements are overwritten, missing ones with 0.
    if (!pFile.FieldReadBegin(pName))
        return false;
    const std::vector<double> lValues =
        ReadValuesOneByOne<double>(pFile, 16, [](EkzIO& pIn) { return pIn.FieldReadD(); });
    for (int i = 0; i < 16; ++i)
        pMatrix[i / 4][i % 4] = i < static_cast<int>(lValues.size()) ? lValues[i] : 0.0;
    pFile.FieldReadEnd();
    return true;
}

// One "Link" field, begun: the name of the linked model, then the cluster's block.
void ReadLink(EkzReadContext& pContext, EkzCluster& pCluster, bool pStripPrefixes)
{
    EkzIO& lFile = pContext.File();
    // Reads the next string as a model name, for the link and for the associate model; a field
    // with no values left gives an empty name.
    const auto lName = [&](EkzIO& pFile)
    {
        const char* lRead = pFile.FieldReadGetRemain() > 0 ? pFile.FieldReadC() : "";
        return pStripPrefixes ? EkzObject::StripPrefix(lRead) : EkzString(lRead);
    };
    pCluster.SetLinkName(lName(lFile).Buffer());
    // A link without a block keeps its name and is otherwise left as created.
    if (!lFile.FieldReadIsBlock() || !lFile.FieldReadBlockBegin())
        return;
    ReadClusterModeAndUserData(lFile, pCluster);
    std::vector<int> lIndices;
    if (lFile.FieldReadBegin(EkzFields::kIndexes))
    {
        // The large limit means that in practice the field's own length decides.
        lIndices = ReadValuesOneByOne<int>(lFile, 1 << 30, [](EkzIO& pIn) { return pIn.FieldReadI(); });
        lFile.FieldReadEnd();
    }
    std::vector<double> lWeights;
    // Without indices the weights are not even opened. Otherwise at most one weight per index is
    // read, and any surplus is dropped.
    if (!lIndices.empty() && lFile.FieldReadBegin(EkzFields::kWeights))
    {
        lWeights = ReadValuesOneByOne<double>(lFile, static_cast<int>(lIndices.size()),
                                              [](EkzIO& pIn) { return pIn.FieldReadD(); });
        lFile.FieldReadEnd();
    }
    bool lBad = false;
    for (size_t i = 0; i < lIndices.size(); ++i)
    {
        // A negative index is left out, but i still advances, so the others keep their own
        // weights. Indices 4, -1, 7 with weights 0.5, 0.3, 0.2 give 4 with 0.5 and 7 with 0.2. An
        // index without a weight gets 0.
        if (lIndices[i] < 0)
            lBad = true;
        else
            pCluster.AddControlPointIndex(lIndices[i], i < lWeights.size() ? lWeights[i] : 0.0);
    }
    // Reported once for the link, however many values were bad; reading goes on.
    if (lBad)
        pContext.mStatus.SetCode(
            EkzStatus::eIndexOutOfRange,
            "[Cluster] Bad value in array (Indexes) would cause an out of bounds access");
    EkzAMatrix lTransform, lLink;
    ReadLegacyMatrix(lFile, EkzFields::kTransform, lTransform);
    if (ReadLegacyMatrix(lFile, EkzFields::kTransformLink, lLink))
        pCluster.SetTransformLinkMatrix(lLink);
    // Read back from the cluster, so that without a link field the products below use the
    // cluster's own link matrix.
    pCluster.GetTransformLinkMatrix(lLink);
    pCluster.SetTransformMatrix(lLink * lTransform);
    if (lFile.FieldReadBegin(EkzFields::kAssociateModel))
    {
        pCluster.SetAssociateModelName(lName(lFile).Buffer());
        if (lFile.FieldReadIsBlock() && lFile.FieldReadBlockBegin())
        {
            EkzAMatrix lAssociate;
            if (ReadLegacyMatrix(lFile, EkzFields::kTransform, lAssociate))
                pCluster.SetTransformAssociateModelMatrix(lLink * lAssociate);
            lFile.FieldReadBlockEnd();
        }
        lFile.FieldReadEnd();
    }
    EkzAMatrix lParent;
    if (ReadLegacyMatrix(lFile, EkzFields::kTransformParent, lParent))
        pCluster.SetTransformParentMatrix(lParent);
    lFile.FieldReadBlockEnd();
}
} // namespace

void EkzClusterRecord::ReadGeometryLinks(EkzReadContext& pContext, EkzGeometry& pGeometry, bool pStripPrefixes)
{
    EkzIO& lFile = pContext.File();
    const int lCount = lFile.FieldGetInstanceCount(EkzFields::kLink);
    EkzSkin* lSkin = nullptr;
    for (int i = 0; i < lCount; ++i)
    {
        // A link that does not open is passed over and the following ones are still tried.
        if (!lFile.FieldReadBegin(EkzFields::kLink, i))
            continue;
        EkzCluster* lCluster = pContext.CreateInTarget<EkzCluster>("");
        if (lCluster)
            ReadLink(pContext, *lCluster, pStripPrefixes);
        // Closed even when no cluster could be created, or the next link would be looked for
        // inside this one.
        lFile.FieldReadEnd();
        if (!lCluster)
            continue;
        // The skin is looked up or created only once a cluster exists, so a geometry without
        // usable links gets no empty skin. Later links reuse it.
        if (!lSkin)
        {
            // A geometry that has a skin already gives the clusters to its first one.
            lSkin = pGeometry.GetDeformerCount(EkzDeformer::eSkin) > 0
                        ? static_cast<EkzSkin*>(pGeometry.GetDeformer(0, EkzDeformer::eSkin))
                        : nullptr;
            if (!lSkin)
            {
                lSkin = pContext.CreateInTarget<EkzSkin>("");
                if (lSkin)
                {
                    pGeometry.AddDeformer(lSkin);
                    // Only skins created here are noted; one that the geometry already had must
                    // not be merged away later.
                    pContext.mLegacyLinkSkins.push_back(lSkin);
                }
            }
        }
        if (lSkin)
            lSkin->AddCluster(lCluster);
    }
}

void EkzClusterRecord::MergeLegacyLinkSkins(EkzReadContext& pContext, EkzScene& pScene)
{
    std::vector<EkzSkin*>& lMadeSkins = pContext.mLegacyLinkSkins;
    if (lMadeSkins.empty())
        return;
    // Goes through the skins in the scene and only compares addresses with the list, so an entry
    // no longer in the scene is not touched.
    for (EkzSkin* lMade : SourcesOfClass<EkzSkin>(pScene))
    {
        if (std::find(lMadeSkins.begin(), lMadeSkins.end(), lMade) == lMadeSkins.end())
            continue;
        EkzGeometry* lGeometry = lMade->GetGeometry();
        if (!lGeometry)
            continue;
        EkzSkin* lOwn = nullptr;
        int lMadeIndex = -1;
        // One pass finds both the place of the created skin and the first other skin, which will
        // receive the clusters.
        for (int d = 0; d < lGeometry->GetDeformerCount(); ++d)
        {
            EkzDeformer* lDeformer = lGeometry->GetDeformer(d);
            if (lDeformer == lMade)
                lMadeIndex = d;
            else if (!lOwn && lDeformer && lDeformer->Is<EkzSkin>())
                lOwn = static_cast<EkzSkin*>(lDeformer);
        }
        // With no other skin the created one simply remains the geometry's skin.
        if (!lOwn || lMadeIndex < 0)
            continue;
        while (lMade->GetClusterCount() > 0)
        {
            // Takes the first cluster each time, since each removal shortens the list; counting an
            // index upwards would skip clusters.
            EkzCluster* lCluster = lMade->GetCluster(0);
            lMade->RemoveCluster(lCluster);
            lOwn->AddCluster(lCluster);
        }
        // Moving clusters leaves the deformer list alone, so the index found above still fits. The
        // skin is emptied and detached before it is destroyed, and its clusters live on in the
        // other skin.
        lGeometry->RemoveDeformer(lMadeIndex);
        lMade->Destroy();
    }
    // The list may now hold addresses of destroyed skins. Clearing it drops them and makes a
    // second call return at once.
    lMadeSkins.clear();
}
