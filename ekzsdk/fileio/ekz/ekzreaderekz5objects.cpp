// The version-5 reader's objects: definitions, the dispatch of each object to the reader of its
// kind, the old layout's "Model" list, the generic persistence section, and the version-5
// property blocks and user properties.
#include "ekzsdk/fileio/ekz/ekzreaderekz5.h"

#include "ekzsdk/fileio/ekz/internal/ekzreadcontext.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordconstraint.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecorddocument.h"

#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzpropertytypes.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekziosettings.h"
#include "ekzsdk/scene/constraint/ekzcharacter.h"
#include "ekzsdk/scene/constraint/ekzcharacterpose.h"
#include "ekzsdk/scene/constraint/ekzconstraintaim.h"
#include "ekzsdk/scene/constraint/ekzconstraintparent.h"
#include "ekzsdk/scene/constraint/ekzconstraintposition.h"
#include "ekzsdk/scene/constraint/ekzconstraintrotation.h"
#include "ekzsdk/scene/constraint/ekzconstraintscale.h"
#include "ekzsdk/scene/constraint/ekzconstraintsinglechainik.h"
#include "ekzsdk/scene/constraint/ekzcontrolsetplug.h"
#include "ekzsdk/scene/ekzdocumentinfo.h"
#include "ekzsdk/scene/ekzpose.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/ekzvideo.h"
#include "ekzsdk/scene/geometry/ekzcluster.h"
#include "ekzsdk/scene/geometry/ekzgenericnode.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekznodeattribute.h"
#include "ekzsdk/scene/geometry/ekzskin.h"
#include "ekzsdk/scene/shading/ekzfiletexture.h"
#include "ekzsdk/scene/shading/ekzsurfacephong.h"

#include <cstring>
#include <limits>
#include <strings.h>
#include <vector>

namespace
{
// Creates scene objects from the file's object blocks and fills them through the reader of their
// kind. ReadDefinitionSection must run first, because ReadObjectSection looks up objects by the
// type names it gathered. ReadObject then creates the object, reads its open block and records
// most kinds under their full name in mContext->mNames; nodes also go to mNodes for the hierarchy.
// ReadModelList takes the same path for nodes that are listed without such sections. The property
// readers at the end work on the old layout's blocks and do nothing for a later one.
const char* const kConstraintOption = "Import|AdvOptGrp|FileFormat|Ekz|Constraint";

const char* const kProperties = "Properties";
const char* const kUserProperty = "UserProperty";
const char* const kModel = "Model";

// The name after the first "::" of a full name.
EkzString NameOf(const char* pFullName)
{
    // "Model::Arm" gives "Arm" and "Model::A::B" gives "A::B"; a name without a separator is kept
    // whole.
    const char* lSeparator = std::strstr(pFullName, "::");
    return EkzString(lSeparator ? lSeparator + 2 : pFullName);
}

// A constraint kind by its exact subtype.
EkzConstraint* CreateConstraint(EkzScene& pScene, const EkzString& pSubType, const char* pName)
{
    if (pSubType == "Position From Positions")
        return EkzConstraintPosition::Create(&pScene, pName);
    if (pSubType == "Rotation From Rotations")
        return EkzConstraintRotation::Create(&pScene, pName);
    if (pSubType == "Scale From Scales")
        return EkzConstraintScale::Create(&pScene, pName);
    if (pSubType == "Parent-Child")
        return EkzConstraintParent::Create(&pScene, pName);
    if (pSubType == "Single Chain IK")
        return EkzConstraintSingleChainIK::Create(&pScene, pName);
    if (pSubType == "Aim")
        return EkzConstraintAim::Create(&pScene, pName);
    // Letter case counts in the comparisons above. For an unlisted subtype the caller gets null
    // and leaves the constraint out.
    return nullptr;
}

template <typename T> void SetAs(EkzProperty& pProperty, EEkzType pKind, const T& pValue)
{
    // The property gets a bare address, so T has to be the type that pKind stands for; the
    // compiler does not check the pair.
    pProperty.Set(&pValue, pKind);
}

// The value of the begun field in the layout of the property's value type; other types are
// not stored in this form.
void ReadPropertyValue(EkzIO& pFile, EkzProperty& pProperty)
{
    const EEkzType lType = pProperty.GetPropertyDataType().GetType();
    switch (lType)
    {
    case eEkzBool:
        SetAs(pProperty, lType, pFile.FieldReadB());
        break;
    case eEkzInt:
    case eEkzEnum:
        // An enum is stored as its number, so it is set as an integer and not under its own kind.
        SetAs(pProperty, eEkzInt, pFile.FieldReadI());
        break;
    case eEkzFloat:
        SetAs(pProperty, lType, pFile.FieldReadF());
        break;
    case eEkzDouble:
        SetAs(pProperty, lType, pFile.FieldReadD());
        break;
    case eEkzDouble3:
    {
        // Starts at zero so that components the field does not supply are defined; the other
        // arrays here do the same.
        double lValues[3] = {};
        pFile.FieldReadDn(lValues, 3);
        SetAs(pProperty, lType, EkzDouble3(lValues[0], lValues[1], lValues[2]));
        break;
    }
    case eEkzDouble4:
    {
        double lValues[4] = {};
        pFile.FieldReadDn(lValues, 4);
        SetAs(pProperty, lType, EkzDouble4(lValues[0], lValues[1], lValues[2], lValues[3]));
        break;
    }
    case eEkzDouble4x4:
    {
        double lValues[16] = {};
        pFile.FieldReadDn(lValues, 16);
        EkzDouble4x4 lMatrix;
        for (int i = 0; i < 16; ++i)
            lMatrix[i / 4][i % 4] = lValues[i];
        SetAs(pProperty, lType, lMatrix);
        break;
    }
    case eEkzString:
        SetAs(pProperty, lType, EkzString(pFile.FieldReadS()));
        break;
    case eEkzTime:
        SetAs(pProperty, lType, pFile.FieldReadT());
        break;
    case eEkzDistance:
    {
        // The number comes before its unit in the field, so the two reads cannot be swapped or
        // joined in one call's arguments, whose order of evaluation is not fixed.
        const float lValue = pFile.FieldReadF();
        const EkzString lUnit(pFile.FieldReadS());
        SetAs(pProperty, lType, EkzDistance(lValue, lUnit.Buffer()));
        break;
    }
    default:
        // The property keeps its value; the caller still ends the field.
        break;
    }
}

// The properties of the object, depth first, then those of its attribute.
void ReadPropertyFields(EkzIO& pFile, EkzObject& pObject)
{
    const EkzProperty lRoot = pObject.RootProperty;
    for (EkzProperty lProperty = lRoot.GetFirstDescendent(); lProperty.IsValid();
         lProperty = lRoot.GetNextDescendent(lProperty))
    {
        // Animatable properties are not read from this block, even if a field has their name.
        if (lProperty.GetFlag(EkzPropertyFlags::eAnimatable))
            continue;
        // A property without a field of its name keeps the value it has.
        if (!pFile.FieldReadBegin(lProperty.GetNameAsCStr()))
            continue;
        ReadPropertyValue(pFile, lProperty);
        pFile.FieldReadEnd();
    }
}
} // namespace

// Letter case counts. The search is linear, which suits the short list of type names.
int EkzReaderEkz5::FindString(const EkzString& pString, const std::vector<EkzString>& pStrings)
{
    for (size_t i = 0; i < pStrings.size(); ++i)
        if (pStrings[i] == pString)
            return static_cast<int>(i);
    return -1;
}

// ---------------------------------------------------------------------------------------------
// Definitions and objects

void EkzReaderEkz5::ReadDefinitionSection(std::vector<EkzString>& pTypes)
{
    EkzIO& lFile = mContext->File();
    // The old layout has no such section to read, so pTypes stays as it was passed in.
    if (lFile.IsBeforeVersion6() || !lFile.FieldReadBegin("Definitions"))
        return;
    if (lFile.FieldReadBlockBegin())
    {
        const int lCount = lFile.FieldGetInstanceCount("ObjectType");
        for (int i = 0; i < lCount; ++i)
        {
            if (!lFile.FieldReadBegin("ObjectType", i))
                continue;
            const EkzString lName = lFile.FieldReadC();
            lFile.FieldReadEnd();
            // Each type is listed once. A repeated entry would make ReadObjectSection read all
            // objects of that type a second time.
            if (FindString(lName, pTypes) < 0)
                pTypes.push_back(lName);
        }
        lFile.FieldReadBlockEnd();
    }
    lFile.FieldReadEnd();
}

void EkzReaderEkz5::ReadObjectSection(EkzScene& pScene, const std::vector<EkzString>& pTypes)
{
    EkzIO& lFile = mContext->File();
    if (!lFile.FieldReadBegin("Objects"))
        return;
    if (lFile.FieldReadBlockBegin())
    {
        // Objects are read type by type in the order of pTypes, not in file order, and a type
        // missing from the list is passed over.
        for (const EkzString& lType : pTypes)
        {
            const int lCount = lFile.FieldGetInstanceCount(lType.Buffer());
            for (int i = 0; i < lCount; ++i)
            {
                if (!lFile.FieldReadBegin(lType.Buffer(), i))
                    continue;
                // The full name and the subtype are two values of the field in this order, read
                // before its block opens.
                const EkzString lFullName = lFile.FieldReadC();
                const EkzString lSubType = lFile.FieldReadC();
                // An entry without a block creates no object.
                if (lFile.FieldReadBlockBegin())
                {
                    ReadObject(pScene, lType, lSubType, NameOf(lFullName.Buffer()), lFullName);
                    lFile.FieldReadBlockEnd();
                }
                lFile.FieldReadEnd();
            }
        }
        lFile.FieldReadBlockEnd();
    }
    lFile.FieldReadEnd();
}

void EkzReaderEkz5::ReadObject(EkzScene& pScene, const EkzString& pType, const EkzString& pSubType,
                               const EkzString& pName, const EkzString& pFullName)
{
    // An object that reads well does not hide an earlier one's error.
    const EkzStatus lBefore = GetStatus();
    const char* lName = pName.Buffer();
    EkzReadNames& lNames = mContext->mNames;
    EkzIO& lFile = mContext->File();
    if (pType == "SceneInfo")
    {
        // The block holds the scene information's fields directly, its type as the subtype.
        pScene.SetDocumentInfo(EkzDocumentInfoRecord::ReadBlock(*mContext, pSubType));
    }
    else if (pType == kModel)
    {
        EkzNode* lNode = EkzNode::Create(&pScene, lName);
        // The object is recorded whatever its reader returns, so links that name it can still be
        // resolved. Materials, textures and videos below are treated alike.
        ReadNode(*lNode);
        mNodes.Add(lNode);
        lNames.Add(pFullName.Buffer(), lNode);
    }
    else if (pType == "Material")
    {
        EkzSurfacePhong* lMaterial = EkzSurfacePhong::Create(&pScene, lName);
        ReadSurfaceMaterial(*lMaterial);
        lNames.Add(pFullName.Buffer(), lMaterial);
    }
    else if (pType == "Texture")
    {
        EkzFileTexture* lTexture = EkzFileTexture::Create(&pScene, lName);
        ReadTexture(*lTexture);
        lNames.Add(pFullName.Buffer(), lTexture);
    }
    else if (pType == "Video")
    {
        EkzVideo* lVideo = EkzVideo::Create(&pScene, lName);
        ReadVideo(*lVideo);
        lNames.Add(pFullName.Buffer(), lVideo);
    }
    else if (pType == "Deformer")
    {
        // Stays null for a subtype other than the two below; then nothing is created or recorded.
        EkzObject* lDeformer = nullptr;
        if (pSubType == "Skin")
        {
            EkzSkin* lSkin = EkzSkin::Create(&pScene, lName);
            ReadSkin(*lSkin);
            lDeformer = lSkin;
        }
        else if (pSubType == "Cluster")
        {
            EkzCluster* lCluster = EkzCluster::Create(&pScene, lName);
            ReadCluster(*lCluster);
            lDeformer = lCluster;
        }
        if (lDeformer)
            lNames.Add(pFullName.Buffer(), lDeformer);
    }
    else if (pType == "Pose")
    {
        // Poses are not recorded by name here, and a subtype other than these three is passed
        // over.
        if (pSubType == "CharacterPose")
            ReadCharacterPoseBlock(pScene, pName);
        else if (pSubType == "BindPose" || pSubType == "RestPose")
            ReadPoseBlock(pScene, pName, pSubType == "BindPose");
    }
    else if (pType == "GenericNode")
    {
        EkzGenericNode* lGeneric = EkzGenericNode::Create(&pScene, lName);
        // The version is the one field read for this kind, and its value is not used.
        lFile.FieldReadI("Version", 100);
        lNames.Add(pFullName.Buffer(), lGeneric);
    }
    else if (pType == "Constraint")
    {
        if (pSubType == "Character")
        {
            const int lIndex = pScene.CreateCharacter(lName);
            // A negative index means that no character was created; the block is then left unread.
            if (EkzCharacter* lCharacter = lIndex >= 0 ? pScene.GetCharacter(lIndex) : nullptr)
            {
                ReadObjectBlock(*lCharacter);
                // The links and groups follow the properties; the later layout has no input fields.
                int lInputType = -1;
                int lInputIndex = -1;
                ReadCharacter(*lCharacter, lInputType, lInputIndex);
                lNames.Add(pFullName.Buffer(), lCharacter);
            }
        }
        // Switched off, other constraints are left out; characters stay.
        else if (mContext->GetBoolOption(kConstraintOption, true))
        {
            // Null for an unknown subtype, in which case nothing is recorded.
            if (EkzConstraint* lConstraint = CreateConstraint(pScene, pSubType, lName))
            {
                ReadObjectBlock(*lConstraint);
                // Version-5 offset properties hold ".Offset R" anywhere in their names.
                EkzConstraintRecord::ReadLegacyParentOffsets(*mContext, *lConstraint, true);
                lNames.Add(pFullName.Buffer(), lConstraint);
            }
        }
    }
    else if (pType == "ControlSetPlug" && pSubType == "ControlSetPlug")
    {
        const int lIndex = pScene.CreateControlSetPlug(lName);
        // As with characters, a negative index skips the block.
        if (EkzControlSetPlug* lPlug = lIndex >= 0 ? pScene.GetControlSetPlug(lIndex) : nullptr)
        {
            lFile.FieldReadI("Version", 100);
            ReadProperties(*lPlug);
            lNames.Add(pFullName.Buffer(), lPlug);
        }
    }
    // The earlier error comes back only if this object ended without one. If it failed as well,
    // its own newer error stands.
    if (lBefore.Error() && !GetStatus().Error())
        GetStatus() = lBefore;
}

void EkzReaderEkz5::ReadModelList(EkzScene& pScene)
{
    EkzIO& lFile = mContext->File();
    // Counts at the level the file is on, so the caller must have it where the models are listed.
    const int lCount = lFile.FieldGetInstanceCount(kModel);
    for (int i = 0; i < lCount; ++i)
    {
        if (!lFile.FieldReadBegin(kModel, i))
            continue;
        const EkzString lFullName = lFile.FieldReadC();
        if (lFile.FieldReadBlockBegin())
        {
            // The temporary string from NameOf lasts until Create returns, so its buffer can be
            // passed directly.
            EkzNode* lNode = EkzNode::Create(&pScene, NameOf(lFullName.Buffer()).Buffer());
            ReadNode(*lNode);
            // ReadHierarchy later works from this list, and its order decides between nodes that
            // share a name.
            mNodes.Add(lNode);
            mContext->mNames.Add(lFullName.Buffer(), lNode);
            lFile.FieldReadBlockEnd();
        }
        // Runs whether or not the field had a block, since the field itself was begun.
        lFile.FieldReadEnd();
    }
}

void EkzReaderEkz5::ReadSceneGenericPersistenceSection(EkzScene& pScene)
{
    EkzIO& lFile = mContext->File();
    if (!lFile.FieldReadBegin("SceneGenericPersistence"))
        return;
    // Both reads below look inside this block, so it stays open until the poses are done.
    if (lFile.FieldReadBlockBegin())
    {
        pScene.SetDocumentInfo(EkzDocumentInfoRecord::Read(*mContext));
        ReadPoses(pScene);
        lFile.FieldReadBlockEnd();
    }
    lFile.FieldReadEnd();
}

// ---------------------------------------------------------------------------------------------
// Kind readers

void EkzReaderEkz5::ReadObjectBlock(EkzObject& pObject)
{
    ReadProperties(pObject);
}

// ---------------------------------------------------------------------------------------------
// Properties

bool EkzReaderEkz5::ReadProperties(EkzObject& pObject)
{
    // Callers can use this for either layout: without a file, or with a later one, the object is
    // left as it is and the result is still true.
    if (!mContext->mFile || !mContext->mFile->IsBeforeVersion6())
        return true;
    EkzIO& lFile = *mContext->mFile;
    if (!lFile.FieldReadBegin(kProperties))
        return true;
    if (lFile.FieldReadBlockBegin())
    {
        // A block without a version counts as 0 and is skipped whole.
        if (lFile.FieldReadI("Version", 0) >= 100)
        {
            EkzObject* lAttribute = pObject.RootProperty.GetSrcObject(EkzCriteria::ObjectType(EkzNodeAttribute::ClassId), 0);
            ReadPropertyFields(lFile, pObject);
            // An attribute passed in as the object itself was already read by the call above and
            // must not be read twice.
            if (lAttribute && lAttribute != &pObject)
                ReadPropertyFields(lFile, *lAttribute);
        }
        lFile.FieldReadBlockEnd();
    }
    lFile.FieldReadEnd();
    return true;
}

bool EkzReaderEkz5::ReadUserProperties(EkzNode& pNode)
{
    if (!mContext->mFile || !mContext->mFile->IsBeforeVersion6())
        return true;
    EkzIO& lFile = *mContext->mFile;
    // Counts the fields directly in the node's open block, so this has to run while that block is
    // open.
    const int lCount = lFile.FieldGetInstanceCount(kUserProperty);
    for (int i = 0; i < lCount; ++i)
    {
        if (!lFile.FieldReadBegin(kUserProperty, i))
            continue;
        if (!lFile.FieldReadBlockBegin())
        {
            // The field was begun, so it has to be ended before moving on, or the next lookup
            // would start from inside it.
            lFile.FieldReadEnd();
            continue;
        }
        EkzString lName = lFile.FieldReadC("Name", "UserProp");
        const EkzString lType = lFile.FieldReadC("Type", "");
        const EkzString lLabel = lFile.FieldReadC("Label", "");
        // The type becomes part of the name: "Speed" of type "Integer" becomes "Speed (Integer)".
        // "Vector", in any letter case, adds nothing.
        if (strcasecmp(lType.Buffer(), "Vector") != 0)
            lName += EkzString(" (") + lType + ")";
        const EkzDataType& lDataType = mManager.GetDataTypeFromName(lType.Buffer());
        EkzProperty lProperty = EkzProperty::Create(&pNode, lDataType, lName.Buffer(), lLabel.Buffer());
        // If no property could be created, its value and limits are skipped, but the block and
        // field are still closed below.
        if (lProperty.IsValid())
        {
            lProperty.ModifyFlag(EkzPropertyFlags::eUserDefined, true);
            lProperty.ModifyFlag(EkzPropertyFlags::eAnimatable, true);
            lProperty.ModifyFlag(EkzPropertyFlags::eImported, true);
            // Colours and vectors without a stored value keep what the new property starts with.
            // Booleans and numbers are set in any case, to false or 0 when the field is missing.
            const bool lHasValue = lFile.FieldGetInstanceCount("Value") > 0;
            const EEkzType lKind = lDataType.GetType();
            // Tested before the kind, because a colour must not be taken for a plain vector by the
            // later branch.
            if (lDataType == EkzColor3DT || lDataType == EkzColor4DT)
            {
                if (lHasValue)
                {
                    double lColor[3] = {0.0, 0.0, 0.0};
                    lFile.FieldRead3D("Value", lColor, lColor);
                    // The file gives three components and the fourth is set to 1: (0.2, 0.4, 0.6)
                    // becomes (0.2, 0.4, 0.6, 1).
                    SetAs(lProperty, eEkzDouble4, EkzDouble4(lColor[0], lColor[1], lColor[2], 1.0));
                }
            }
            else if (lKind == eEkzBool)
            {
                SetAs(lProperty, eEkzBool, lFile.FieldReadB("Value", false));
            }
            else if (lKind == eEkzInt)
            {
                SetAs(lProperty, eEkzInt, lFile.FieldReadI("Value", 0));
            }
            else if (lKind == eEkzFloat || lKind == eEkzDouble)
            {
                // Both kinds of real number are read and set as double, leaving any narrowing to
                // the property.
                SetAs(lProperty, eEkzDouble, lFile.FieldReadD("Value", 0.0));
            }
            else if ((lKind == eEkzDouble3 || lKind == eEkzDouble4) && lHasValue)
            {
                double lValues[3] = {0.0, 0.0, 0.0};
                lFile.FieldRead3D("Value", lValues, lValues);
                // Three numbers are read for both vector kinds, so the value is set as a triple
                // even on a property of four.
                SetAs(lProperty, eEkzDouble3, EkzDouble3(lValues[0], lValues[1], lValues[2]));
            }
            // A missing bound becomes infinite, so that side does not limit the value.
            lProperty.SetMinLimit(lFile.FieldReadD("Min", -std::numeric_limits<double>::infinity()));
            lProperty.SetMaxLimit(lFile.FieldReadD("Max", std::numeric_limits<double>::infinity()));
        }
        lFile.FieldReadBlockEnd();
        lFile.FieldReadEnd();
    }
    return true;
}
