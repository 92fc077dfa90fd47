// The surface-material record of version-7 files, both directions.
#include "ekzsdk/fileio/ekz/internal/ekzrecordmaterial.h"

#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekz/internal/ekzreadcontext.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordfields.h"
#include "ekzsdk/fileio/ekz/internal/ekzwritecontext.h"
#include "ekzsdk/scene/shading/ekzsurfacelambert.h"
#include "ekzsdk/scene/shading/ekzsurfacematerial.h"
#include "ekzsdk/scene/shading/ekzsurfacephong.h"

#include <vector>

namespace
{
// Files before this record version hold the colours in the single-value form only.
const int kMaterialVersion = 102;

// The colours in the older single-value form, kept beside the current ones for older readers.
// The writer walks the rows in order; the reader takes Lambert's rows first, then Phong's own.
struct LegacyRow
{
    const char* mName;
    bool mColor;
    bool mPhongOnly;
    // The current colour and its factor; a value without a factor has its input alone.
    const char* mInputs[2];
    // The legacy value is one minus the current one.
    bool mInverted;
};

const LegacyRow kLegacyRows[] = {
    {"Emissive", true, false, {"EmissiveColor", "EmissiveFactor"}, false},
    {"Ambient", true, false, {"AmbientColor", "AmbientFactor"}, false},
    {"Diffuse", true, false, {"DiffuseColor", "DiffuseFactor"}, false},
    {"Specular", true, true, {"SpecularColor", "SpecularFactor"}, false},
    {"Shininess", false, true, {"ShininessExponent", nullptr}, false},
    {"Opacity", false, false, {"TransparentColor", "TransparencyFactor"}, true},
    {"Reflectivity", false, true, {"ReflectionColor", "ReflectionFactor"}, false},
};

bool IsOf(const EkzObject* pObject, const EkzClassId& pClassId)
{
    return pObject && pObject->GetClassId().Is(pClassId);
}

// The legacy rows that apply to the material on read: Lambert's rows, then Phong's for a Phong.
template <class F> void ForEachLegacyRow(const EkzObject& pMaterial, F pVisit)
{
    const bool lPhong = pMaterial.Is<EkzSurfacePhong>();
    for (const bool lPhongRows : {false, true})
    {
        if (lPhongRows && !lPhong)
            return;
        for (const LegacyRow& lRow : kLegacyRows)
            if (lRow.mPhongOnly == lPhongRows)
                pVisit(lRow);
    }
}

// ---------------------------------------------------------------------------------------------
// Read

// Colours of materials older than the record version, in their single-value form, become the
// colour and factor pairs.
void ConvertLegacyColours(EkzObject& pMaterial)
{
    const auto lSet = [&](const char* pName, const void* pValue, EEkzType pType)
    {
        EkzProperty lProperty = pMaterial.RootProperty.Find(pName);
        if (lProperty.IsValid())
            lProperty.Set(pValue, pType);
    };
    const double lOne = 1.0;
    ForEachLegacyRow(pMaterial,
                     [&](const LegacyRow& pRow)
                     {
                         const EkzProperty lOld = pMaterial.RootProperty.Find(pRow.mName);
                         if (pRow.mColor)
                         {
                             EkzDouble3 lValue;
                             if (!lOld.IsValid() || !lOld.Get(&lValue, eEkzDouble3))
                                 return;
                             lSet(pRow.mInputs[0], &lValue, eEkzDouble3);
                             lSet(pRow.mInputs[1], &lOne, eEkzDouble);
                             return;
                         }
                         double lValue = 0.0;
                         if (!lOld.IsValid() || !lOld.Get(&lValue, eEkzDouble))
                             return;
                         if (pRow.mInverted)
                             lValue = 1.0 - lValue;
                         lSet(pRow.mInputs[1] ? pRow.mInputs[1] : pRow.mInputs[0], &lValue, eEkzDouble);
                     });
}

// The single-value colours of a Lambert or Phong material, once read, leave the material.
void DropLegacyColours(EkzObject& pMaterial)
{
    // The writer derives these for older readers from the current colours; kept, they would go
    // stale beside them. A property of the user's own under such a name stays.
    ForEachLegacyRow(pMaterial,
                     [&](const LegacyRow& pRow)
                     {
                         EkzProperty lProperty = pMaterial.RootProperty.Find(pRow.mName);
                         if (lProperty.IsValid() && !lProperty.GetFlag(EkzPropertyFlags::eUserDefined))
                             lProperty.Destroy();
                     });
}

// ---------------------------------------------------------------------------------------------
// Write

EkzDouble3 Color(const EkzObject& pObject, const char* pName)
{
    EkzDouble3 lValue(0.0, 0.0, 0.0);
    const EkzProperty lProperty = pObject.RootProperty.Find(pName);
    if (lProperty.IsValid())
        lProperty.Get(&lValue, eEkzDouble3);
    return lValue;
}

double Number(const EkzObject& pObject, const char* pName)
{
    double lValue = 0.0;
    const EkzProperty lProperty = pObject.RootProperty.Find(pName);
    if (lProperty.IsValid())
        lProperty.Get(&lValue, eEkzDouble);
    return lValue;
}

// Whether the referenced material holds exactly the inputs of the row (a NaN never matches).
bool SameInputs(const EkzObject& pMaterial, const EkzObject& pOther, const LegacyRow& pRow)
{
    for (const char* lInput : pRow.mInputs)
    {
        if (!lInput)
            continue;
        const EkzProperty lMine = pMaterial.RootProperty.Find(lInput);
        const EkzProperty lTheirs = pOther.RootProperty.Find(lInput);
        if (!lMine.IsValid() || !lTheirs.IsValid())
            return false;
        if (lMine.GetPropertyDataType().GetType() == eEkzDouble3)
        {
            const EkzDouble3 lA = Color(pMaterial, lInput), lB = Color(pOther, lInput);
            if (!(lA[0] == lB[0] && lA[1] == lB[1] && lA[2] == lB[2]))
                return false;
        }
        else if (!(Number(pMaterial, lInput) == Number(pOther, lInput)))
            return false;
    }
    return true;
}

// A legacy property set for the write: made by it, or one the material had with its value.
struct LegacyProperty
{
    EkzProperty mProperty;
    bool mMade;
    EkzDouble3 mColor;
    double mValue;
};

// Sets the legacy properties of the material for the write.
std::vector<LegacyProperty> AddLegacyProperties(EkzSurfaceMaterial& pMaterial, const EkzObject* pReference)
{
    std::vector<LegacyProperty> lSet;
    const bool lPhong = pMaterial.Is<EkzSurfacePhong>();
    if (!lPhong && !pMaterial.Is<EkzSurfaceLambert>())
        return lSet;
    for (const LegacyRow& lRow : kLegacyRows)
    {
        if (lRow.mPhongOnly && !lPhong)
            continue;
        const bool lSameKind = pReference && (lRow.mPhongOnly ? pReference->Is<EkzSurfacePhong>()
                                                              : pReference->Is<EkzSurfaceLambert>());
        EkzProperty lOld = pMaterial.RootProperty.Find(lRow.mName);
        // What the referenced material holds already is not repeated; a property of the
        // material's own stays as it is.
        if (lSameKind && SameInputs(pMaterial, *pReference, lRow))
            continue;
        LegacyProperty lEntry{EkzProperty(), !lOld.IsValid(), EkzDouble3(0.0, 0.0, 0.0), 0.0};
        if (lOld.IsValid())
        {
            lEntry.mProperty = lOld;
            if (lRow.mColor)
                lOld.Get(&lEntry.mColor, eEkzDouble3);
            else
                lOld.Get(&lEntry.mValue, eEkzDouble);
        }
        else
            // The lookup above is the one a duplicate check would repeat: for a thousand
            // materials it is a good part of the record's time.
            lEntry.mProperty = EkzProperty::Create(&pMaterial, lRow.mColor ? EkzDouble3DT : EkzDoubleDT,
                                                   lRow.mName, "", false);
        EkzProperty& lProperty = lEntry.mProperty;
        if (!lProperty.IsValid())
            continue;
        if (lRow.mColor)
        {
            const EkzDouble3 lColor = Color(pMaterial, lRow.mInputs[0]);
            const double lFactor = Number(pMaterial, lRow.mInputs[1]);
            const EkzDouble3 lValue(lColor[0] * lFactor, lColor[1] * lFactor, lColor[2] * lFactor);
            lProperty.Set(&lValue, eEkzDouble3);
        }
        else
        {
            double lValue = 0.0;
            if (lRow.mInputs[1])
            {
                const EkzDouble3 lColor = Color(pMaterial, lRow.mInputs[0]);
                const double lMean = (lColor[0] + lColor[1] + lColor[2]) / 3.0;
                const double lFactor = Number(pMaterial, lRow.mInputs[1]);
                lValue = lRow.mInverted ? 1.0 - lMean * lFactor : lMean * lFactor;
            }
            else
                lValue = Number(pMaterial, lRow.mInputs[0]);
            lProperty.Set(&lValue, eEkzDouble);
        }
        lSet.push_back(lEntry);
    }
    return lSet;
}

// Destroys what the write made and gives the material's own properties their values back.
void RestoreLegacyProperties(std::vector<LegacyProperty>& pSet)
{
    for (LegacyProperty& lEntry : pSet)
    {
        if (lEntry.mMade)
            lEntry.mProperty.Destroy();
        else if (lEntry.mProperty.GetPropertyDataType().GetType() == eEkzDouble3)
            lEntry.mProperty.Set(&lEntry.mColor, eEkzDouble3);
        else
            lEntry.mProperty.Set(&lEntry.mValue, eEkzDouble);
    }
}
} // namespace

EkzObject* EkzSurfaceMaterialRecord::Read(EkzReadContext& pContext, const EkzString& pName,
                                          const EkzString& pShadingModel, EkzObject* pReferenced)
{
    EkzIO& lFile = pContext.File();
    EkzManager& lManager = pContext.mManager;
    const int lVersion = lFile.FieldReadI(EkzFields::kVersion, 100);
    EkzString lModel = pShadingModel;
    if (lModel.IsEmpty())
        lModel = lFile.FieldReadS(EkzFields::kShadingModel, "Phong");
    EkzObject* lObject = nullptr;
    const EkzClassId lDefinition = lManager.FindClass("HLVRSurfaceMaterialDefinition");
    if (IsOf(pReferenced, EkzSurfaceMaterial::ClassId))
    {
        lObject = pReferenced->Clone(EkzObject::eReferenceClone);
        if (lObject && !IsOf(lObject, EkzSurfaceMaterial::ClassId))
        {
            lObject->Destroy();
            return nullptr;
        }
        if (lObject)
        {
            lObject->SetInitialName(pName.Buffer());
            lObject->SetName(pName.Buffer());
        }
    }
    else if (lDefinition.IsValid() && lDefinition.Is(EkzSurfaceMaterial::ClassId))
    {
        // A host's class that is no surface material has nothing to fill: the model decides.
        lObject = lManager.CreateNewObjectFromClassId(lDefinition, pName.Buffer());
        if (lObject && !IsOf(lObject, EkzSurfaceMaterial::ClassId))
        {
            lObject->Destroy();
            return nullptr;
        }
    }
    else if (lModel.CompareNoCase("Phong") == 0 || lModel.CompareNoCase("Blinn") == 0)
    {
        lObject = lManager.CreateNewObjectFromClassId(EkzSurfacePhong::ClassId, pName.Buffer());
    }
    else if (lModel.CompareNoCase("Lambert") == 0)
    {
        lObject = lManager.CreateNewObjectFromClassId(EkzSurfaceLambert::ClassId, pName.Buffer());
    }
    else
    {
        // A model named after a material class of its own makes that class.
        const EkzClassId lNamed = lManager.FindClass(lModel.Buffer());
        if (lNamed.IsValid() && lNamed.Is(EkzSurfaceMaterial::ClassId))
            lObject = lManager.CreateNewObjectFromClassId(lNamed, pName.Buffer());
        else if ((lObject = lManager.CreateNewObjectFromClassId(EkzSurfaceMaterial::ClassId,
                                                                pName.Buffer())) != nullptr)
            static_cast<EkzSurfaceMaterial*>(lObject)->ShadingModel.Set(lModel);
    }
    if (!lObject)
        return nullptr;
    if (lFile.FieldReadBegin(EkzFields::kMultiLayer))
    {
        if (lFile.FieldReadGetRemain() > 0)
            static_cast<EkzSurfaceMaterial*>(lObject)->MultiLayer.Set(lFile.FieldReadI() != 0);
        lFile.FieldReadEnd();
    }
    pContext.ReadPropertiesAndFlags(*lObject);
    if (IsOf(lObject, EkzSurfaceLambert::ClassId))
    {
        if (lVersion < kMaterialVersion)
            ConvertLegacyColours(*lObject);
        DropLegacyColours(*lObject);
    }
    return lObject;
}

bool EkzSurfaceMaterialRecord::Write(EkzWriteContext& pContext, EkzSurfaceMaterial& pMaterial)
{
    if (!pContext.BeginRecord(pMaterial, EkzFields::kMaterial, ""))
        return false;
    EkzIO& lFile = pContext.File();
    const EkzObject* lReference = pMaterial.GetReferenceTo();
    const EkzSurfaceMaterial* lOther = lReference && lReference->Is<EkzSurfaceMaterial>()
                                           ? static_cast<const EkzSurfaceMaterial*>(lReference)
                                           : nullptr;
    lFile.FieldWriteI(EkzFields::kVersion, kMaterialVersion);
    const EkzString lModel = pMaterial.ShadingModel.Get();
    if (!lOther || !(lOther->ShadingModel.Get() == lModel))
        lFile.FieldWriteC(EkzFields::kShadingModel, lModel.Lower().Buffer());
    if (!lOther || lOther->MultiLayer.Get() != pMaterial.MultiLayer.Get())
        lFile.FieldWriteB(EkzFields::kMultiLayer, pMaterial.MultiLayer.Get());
    std::vector<LegacyProperty> lLegacy = AddLegacyProperties(pMaterial, lOther);
    pContext.WriteObjectPropertiesAndFlags(pMaterial);
    RestoreLegacyProperties(lLegacy);
    lFile.FieldWriteBlockEnd();
    lFile.FieldWriteEnd();
    return true;
}
