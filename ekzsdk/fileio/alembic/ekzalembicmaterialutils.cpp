/*
 * Builds scene materials from the archive's material networks and remembers them by the object's
 * full path. CreateMaterial walks the network nodes once: a surface node creates the Lambert or
 * Phong and has its parameters copied by FillMaterialAttributes, then connections from file nodes
 * become textures attached by Connect. Both of those methods go through MaterialProperty, so the
 * supported names are decided in one place. Values are read at the sample nearest the requested
 * time, without interpolation.
 */
#include "ekzsdk/fileio/alembic/internal/ekzalembicmaterialutils.h"

#include "ekzsdk/fileio/alembic/internal/ekzalembicxformutils.h"
#include "ekzsdk/fileio/alembic/internal/ekzabcschemas.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/shading/ekzfiletexture.h"
#include "ekzsdk/scene/shading/ekzsurfacelambert.h"
#include "ekzsdk/scene/shading/ekzsurfacephong.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
// The property a parameter or a network input names, or null (Phong-only ones on a Lambert).
EkzProperty* MaterialProperty(EkzSurfaceMaterial* pMaterial, const std::string& pName)
{
    // Both casts are guarded by Is. A material that fails the Lambert test gets null for every
    // name, so the callers skip it without testing the material type themselves.
    EkzSurfaceLambert* lLambert = pMaterial->Is<EkzSurfaceLambert>() ? static_cast<EkzSurfaceLambert*>(pMaterial)
                                                                       : nullptr;
    EkzSurfacePhong* lPhong = pMaterial->Is<EkzSurfacePhong>() ? static_cast<EkzSurfacePhong*>(pMaterial) : nullptr;
    if (!lLambert)
        return nullptr;
    if (pName == "ambientColor")
        return &lLambert->Ambient;
    if (pName == "color")
        return &lLambert->Diffuse;
    if (pName == "transparency")
        return &lLambert->TransparentColor;
    if (pName == "incandescence")
        return &lLambert->Emissive;
    // The two names are easily confused: "diffuse" is the scalar factor, while the diffuse colour
    // is called "color" above.
    if (pName == "diffuse")
        return &lLambert->DiffuseFactor;
    if (!lPhong)
        return nullptr;
    if (pName == "specularColor")
        return &lPhong->Specular;
    // Two names share one property. FillMaterialAttributes converts an eccentricity to an exponent
    // before storing it here; if a node carries both, the one visited later wins.
    if (pName == "cosinePower" || pName == "eccentricity")
        return &lPhong->Shininess;
    return nullptr;
}

// Maps an eccentricity to a Phong exponent, where a wider highlight means a smaller exponent.
// Input is limited to 0.5, so the result never falls below about 2.15; 0.3 gives about 6.3. Under
// 0.05 the result is fixed at 300, because the power grows without bound towards zero.
double EccentricityToExponent(float pEccentricity)
{
    if (pEccentricity < 0.05f)
        return 300.0;
    const float lE = pEccentricity > 0.5f ? 0.5f : pEccentricity;
    return static_cast<double>(0.5f * std::pow(lE, -2.106f));
}

// Reads one text value in UTF-8, whether the archive stores it as narrow or wide characters.
// Arrays, multi-value scalars and other element types return false and leave pText untouched.
bool ReadParameterText(const EkzAbcArchive& pArchive, int pProperty, double pSeconds, std::string& pText)
{
    const EkzAbcProperty& lProperty = pArchive.GetProperty(pProperty);
    if (lProperty.mType != EkzAbcProperty::eScalar || lProperty.mExtent != 1)
        return false;
    const uint64_t lIndex =
        pArchive.GetTimeSampling(lProperty.mTimeSampling).GetNearIndex(pSeconds, lProperty.mNumSamples);
    if (lProperty.mPod == eAbcString)
    {
        std::vector<std::string> lTexts;
        if (!pArchive.ReadStrings(pProperty, lIndex, lTexts))
            return false;
        pText = lTexts[0];
        return true;
    }
    std::vector<std::wstring> lTexts;
    if (lProperty.mPod != eAbcWstring || !pArchive.ReadWideStrings(pProperty, lIndex, lTexts))
        return false;
    pText = wstring_to_utf8(lTexts[0]);
    return true;
}
} // namespace

EkzSurfaceMaterial* EkzAlembicMaterialUtils::Find(const EkzString& pName) const
{
    const auto lFound = mMaterials.find(pName.Buffer());
    return lFound == mMaterials.end() ? nullptr : lFound->second;
}

// Returns null without a scene, a material schema or a readable network, and also when no node is
// a lambert, phong or blinn. An object already converted returns the stored material, so its
// values stay those of the first call even if pSeconds differs.
EkzSurfaceMaterial* EkzAlembicMaterialUtils::CreateMaterial(const EkzAbcArchive& pArchive, int pObject,
                                                            EkzScene* pScene, double pSeconds)
{
    std::vector<EkzAbcNetworkNode> lNodes;
    if (!pScene || EkzAbcSchemaCompound(pArchive, pObject, eAbcMaterial) < 0 ||
        !EkzAbcReadNetwork(pArchive, pObject, lNodes))
        return nullptr;
    const EkzAbcObject& lObject = pArchive.GetObject(pObject);
    const std::string& lKey = lObject.mFullName;
    if (EkzSurfaceMaterial* lKnown = Find(lKey.c_str()))
        return lKnown;
    EkzSurfaceMaterial* lResult = nullptr;
    // Indices of the file nodes passed so far. A connection is matched against this list only, so
    // a file node must come no later than the node that refers to it.
    std::vector<size_t> lFileNodes;
    for (size_t i = 0; i < lNodes.size(); ++i)
    {
        const EkzAbcNetworkNode& lNode = lNodes[i];
        if (lNode.mType == "file")
            lFileNodes.push_back(i);
        EkzSurfaceMaterial* lCreated = nullptr;
        // The material takes the name of the archive object, not that of the network node. A blinn
        // also becomes a Phong, which is why eccentricity needs its conversion.
        if (lNode.mType == "lambert")
            lCreated = EkzSurfaceLambert::Create(pScene, lObject.mName.c_str());
        else if (lNode.mType == "phong" || lNode.mType == "blinn")
            lCreated = EkzSurfacePhong::Create(pScene, lObject.mName.c_str());
        if (lCreated)
        {
            // Parameters are copied before the connections are handled: Connect sets a textured
            // colour to white, and filling afterwards would put the file's colour back.
            lResult = lCreated;
            if (lNode.mParameters >= 0)
                FillMaterialAttributes(pArchive, lResult, lNode.mParameters, pSeconds);
        }
        if (!lResult)
            continue;
        // Later nodes run this line again, but emplace keeps an entry that exists under the key.
        mMaterials.emplace(lKey, lResult);
        if (lFileNodes.empty())
            continue;
        // Connections are a flat list in groups of three: the material input, the source node's
        // name, and a third text not used here. An incomplete last group is ignored; with seven
        // entries only the groups at 0 and 3 are read.
        for (size_t j = 0; j + 2 < lNode.mConnections.size(); j += 3)
            for (size_t lFile : lFileNodes)
            {
                if (lNodes[lFile].mName != lNode.mConnections[j + 1])
                    continue;
                // Each matched connection gets a texture of its own, even when two inputs name the
                // same file node. It is connected without a file name if none can be read.
                EkzFileTexture* lTexture = EkzFileTexture::Create(pScene, "");
                std::string lFileName;
                const int lParameter = lNodes[lFile].mParameters >= 0
                                           ? pArchive.FindProperty(lNodes[lFile].mParameters, "fileTextureName")
                                           : -1;
                if (lTexture && lParameter >= 0 && ReadParameterText(pArchive, lParameter, pSeconds, lFileName))
                    lTexture->SetFileName(lFileName.c_str());
                if (lTexture)
                    Connect(lTexture, lResult, lNode.mConnections[j].c_str());
                // The first file node with the matching name ends the search.
                break;
            }
    }
    return lResult;
}

// Inputs that MaterialProperty doesn't know are ignored. For "color" the stored value is replaced
// by white; other inputs keep the value they had.
void EkzAlembicMaterialUtils::Connect(EkzTexture* pTexture, EkzSurfaceMaterial* pMaterial, const char* pInput)
{
    if (!pTexture || !pMaterial || !pInput)
        return;
    EkzProperty* lProperty = MaterialProperty(pMaterial, pInput);
    if (!lProperty)
        return;
    if (std::strcmp(pInput, "color") == 0)
    {
        const EkzDouble3 lWhite(1.0, 1.0, 1.0);
        lProperty->Set(&lWhite, eEkzDouble3, true);
    }
    lProperty->ConnectSrcObject(pTexture, EkzConnection::eNone);
}

// Copies what it can and skips the rest, so an unsupported or unreadable parameter leaves the
// material's own value in place and doesn't stop the others.
void EkzAlembicMaterialUtils::FillMaterialAttributes(const EkzAbcArchive& pArchive, EkzSurfaceMaterial* pMaterial,
                                                     int pParameters, double pSeconds)
{
    for (int lIndex : pArchive.GetProperty(pParameters).mChildren)
    {
        const EkzAbcProperty& lParameter = pArchive.GetProperty(lIndex);
        // Only scalar 32-bit floats of one or three values: colours need their rgb reading.
        if (lParameter.mType != EkzAbcProperty::eScalar || lParameter.mPod != eAbcFloat32 ||
            (lParameter.mExtent != 1 && lParameter.mExtent != 3))
            continue;
        if (lParameter.mExtent == 3 && EkzAbcMetaDataGet(lParameter.mMetaData, "interpretation") != "rgb")
            continue;
        if (lParameter.mExtent == 1 && !EkzAbcMetaDataGet(lParameter.mMetaData, "interpretation").empty())
            continue;
        std::vector<double> lValues;
        const uint64_t lSample =
            pArchive.GetTimeSampling(lParameter.mTimeSampling).GetNearIndex(pSeconds, lParameter.mNumSamples);
        // The size test protects the indexing below, which reads one or three values according to
        // the extent.
        if (!pArchive.ReadNumbers(lIndex, lSample, lValues) || lValues.size() != lParameter.mExtent)
            continue;
        EkzProperty* lProperty = MaterialProperty(pMaterial, lParameter.mName);
        if (!lProperty)
            continue;
        if (lParameter.mExtent == 3)
        {
            // Set receives a bare pointer plus a type, so name and extent must agree. These three
            // names stand for single doubles: a three-value "diffuse" is skipped here, and a
            // one-value "color" in the other branch.
            if (lParameter.mName == "diffuse" || lParameter.mName == "cosinePower" || lParameter.mName == "eccentricity")
                continue;
            const EkzDouble3 lColour(static_cast<float>(lValues[0]), static_cast<float>(lValues[1]),
                                     static_cast<float>(lValues[2]));
            lProperty->Set(&lColour, eEkzDouble3, true);
        }
        else
        {
            if (lParameter.mName != "diffuse" && lParameter.mName != "cosinePower" &&
                lParameter.mName != "eccentricity")
                continue;
            const double lValue = lParameter.mName == "eccentricity"
                                      ? EccentricityToExponent(static_cast<float>(lValues[0]))
                                      : static_cast<double>(static_cast<float>(lValues[0]));
            lProperty->Set(&lValue, eEkzDouble, true);
        }
    }
}
