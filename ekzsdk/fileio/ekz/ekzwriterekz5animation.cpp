// Version-5 animation: the animated channels of textures and materials, a node's animated and
// user property lists, and the "Takes" block with a take node per object of each take.
#include "ekzsdk/fileio/ekz/ekzwriterekz5.h"

#include "ekzsdk/core/ekzquery.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekz/internal/ekzpropertycreationscope.h"
#include "ekzsdk/fileio/ekz/internal/ekzwriterekz5takes.h"
#include "ekzsdk/fileio/ekz/internal/ekzwriterekz5walk.h"
#include "ekzsdk/fileio/ekzglobalcamerasettings.h"
#include "ekzsdk/scene/animation/ekzanimcurvenode.h"
#include "ekzsdk/scene/animation/ekzanimlayer.h"
#include "ekzsdk/scene/animation/ekzanimstack.h"
#include "ekzsdk/scene/animation/ekzanimutilities.h"
#include "ekzsdk/scene/animation/kdatatypes.h"
#include "ekzsdk/scene/animation/kfcurve.h"
#include "ekzsdk/scene/animation/kfcurvenode.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/ekztakeinfo.h"
#include "ekzsdk/scene/geometry/ekzcameraswitcher.h"
#include "ekzsdk/scene/geometry/ekzmarker.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/shading/ekzsurfacematerial.h"
#include "ekzsdk/scene/shading/ekztexture.h"

#include <cfloat>
#include <string>
#include <vector>

using EkzWriterEkz5Walk::IsChannelAnimated;

namespace
{
// Finds out which channels of a scene are animated and writes the takes that hold their curves.
// FindAnimatedChannels fills two maps keyed by texture and by material, so it has to run before
// GetTextureChannels and GetMaterialChannels can answer. WriteAnimation for the scene goes take by
// take: each take's layer is handed to WriteTakeNode for the switcher node, the nodes, the
// textures and the materials. WriteTakeNode gathers an object's engine nodes under a scratch
// parent, and its overload stores that parent's children as channels. The output goes to
// mFileObject in call order, so every field or block that is begun must be ended in reverse order.
const char* const kDashes = "----------------------------------------------------";

// The engine nodes of a take node, lent by the object's curve nodes under a scratch "temp":
// given back and the scratch node freed when the holder goes, also when the write ran out of
// memory.
struct BorrowedEngineNodes
{
    // Owned by the holder, which destroys it; the engine nodes hanging under it are not.
    KFCurveNode* mTemp;
    // One entry per Add call, so that each engine node taken with GetKFCurveNode is given back
    // exactly once.
    std::vector<EkzAnimCurveNode*> mLenders;

    explicit BorrowedEngineNodes(KFCurveNode* pTemp) : mTemp(pTemp) {}
    BorrowedEngineNodes(const BorrowedEngineNodes&) = delete;
    BorrowedEngineNodes& operator=(const BorrowedEngineNodes&) = delete;

    // The lender is kept first, so that an engine node under "temp" always has its lender kept.
    void Add(EkzAnimCurveNode* pLender, KFCurveNode* pEngineNode)
    {
        try
        {
            mLenders.push_back(pLender);
        }
        catch (...)
        {
            // The destructor releases only the lenders in mLenders. One that could not be stored
            // there has to be released here, before the exception goes on.
            pLender->ReleaseKFCurveNode();
            throw;
        }
        mTemp->Add(pEngineNode);
    }

    // The order matters: the engine nodes are detached first, then returned to their lenders, and
    // only then is the emptied scratch node destroyed.
    ~BorrowedEngineNodes()
    {
        // Runs from the last child to the first because each removal shortens the list. With three
        // children it removes 2, 1 and 0, and no index shifts before it is used.
        for (int i = mTemp->GetCount() - 1; i >= 0; --i)
            mTemp->Remove(i);
        for (EkzAnimCurveNode* lLender : mLenders)
            lLender->ReleaseKFCurveNode();
        mTemp->Destroy();
    }
};

// A scaled copy that stands in for a node's curve while it is stored: the node gets its own
// curve back and the copy goes when the holder does.
struct ScaledStandIn
{
    // Null until the scaled curve has been set on the node; the destructor takes it as the sign
    // that there is something to put back.
    KFCurveNode* mNode = nullptr;
    KFCurve* mOriginal = nullptr;
    // Owned by the holder, unlike mOriginal, which belongs with the node's own data.
    KFCurve* mScaled = nullptr;

    ScaledStandIn() = default;
    ScaledStandIn(const ScaledStandIn&) = delete;
    ScaledStandIn& operator=(const ScaledStandIn&) = delete;

    ~ScaledStandIn()
    {
        // The original curve returns before the copy is destroyed, so the node never points at a
        // curve that is gone.
        if (mNode)
            mNode->FCurveSet(mOriginal, false);
        if (mScaled)
            mScaled->Destroy();
    }
};

// Animated on its X, Y or Z channel.
bool IsVectorAnimated(EkzObject* pObject, const char* pProperty)
{
    // Colours such as "Diffuse" or "BackgroundColor" are tested through this function too, so
    // their components are looked up as X, Y and Z.
    const char* const lChannels[] = {"X", "Y", "Z"};
    for (const char* lChannel : lChannels)
        if (EkzAnimUtilities::IsChannelAnimated(pObject, pProperty, lChannel))
            return true;
    return false;
}

void Comment(EkzIO& pFile, const char* pText, bool pBlankLine)
{
    pFile.WriteComments(pText);
    pFile.WriteComments(kDashes);
    if (pBlankLine)
        pFile.WriteComments("");
}

// Blanks, tabs and folder separators cannot stand in a take's file name.
EkzString TakeFileName(const EkzString& pTake)
{
    // The take "Run 1/Left" gives "Run_1_Left.tak". The suffix can go on first, since it has none
    // of the replaced characters.
    std::string lName = std::string(pTake.Buffer()) + ".tak";
    for (char& lChar : lName)
        if (lChar == ' ' || lChar == '\t' || lChar == '/' || lChar == '\\')
            lChar = '_';
    return EkzString(lName.c_str());
}

} // namespace

// A property of the key data type whose first curve node has a curve on some channel.
bool EkzWriterEkz5Walk::IsChannelAnimated(EkzObject* pObject, KDataType* pType)
{
    // A null object or type counts as not animated, so callers need not test for it.
    if (!pObject || !pType)
        return false;
    // Data types are matched by name, not by the address of the KDataType.
    const EkzString lTypeName = pType->GetName();
    // Needs the matching End call below. The loop therefore stops through lAnimated instead of
    // returning from inside, so that a hit also reaches End.
    pObject->RootProperty.BeginCreateOrFindProperty();
    bool lAnimated = false;
    const EkzProperty lRoot = pObject->RootProperty;
    for (EkzProperty lProperty = lRoot.GetFirstDescendent(); lProperty.IsValid() && !lAnimated;
         lProperty = lRoot.GetNextDescendent(lProperty))
    {
        if (lTypeName != lProperty.GetPropertyDataType().GetName())
            continue;
        // No layer is given here, so the answer is not tied to one take.
        EkzObject* lSource = lProperty.GetSrcObject(EkzCriteria::ObjectType(EkzAnimCurveNode::ClassId), 0);
        EkzAnimCurveNode* lCurveNode = static_cast<EkzAnimCurveNode*>(lSource);
        if (!lCurveNode)
            continue;
        // One channel with a curve is enough. A curve node whose channels have no curve leaves
        // lAnimated false, and the search goes on with the next property.
        for (unsigned int c = 0; c < lCurveNode->GetChannelsCount() && !lAnimated; ++c)
            lAnimated = lCurveNode->GetCurve(c, 0) != nullptr;
    }
    pObject->RootProperty.EndCreateOrFindProperty();
    return lAnimated;
}

// ---------------------------------------------------------------------------------------------
// Animated channels

void EkzWriterEkz5::FindAnimatedChannels(EkzScene& pScene)
{
    // Records of an earlier scan would otherwise stay in the maps under objects that may no longer
    // belong to this scene.
    ClearAnimatedChannels();
    const int lTextureCount = pScene.GetTextureCount();
    for (int i = 0; i < lTextureCount; ++i)
    {
        EkzTexture* lTexture = pScene.GetTexture(i);
        if (!lTexture)
            continue;
        TextureChannels lRecord;
        lRecord.mTranslation = IsVectorAnimated(lTexture, "Translation");
        lRecord.mRotation = IsVectorAnimated(lTexture, "Rotation");
        lRecord.mScaling = IsVectorAnimated(lTexture, "Scaling");
        // Single-valued channels are asked for by channel name alone, with a null property name.
        lRecord.mAlpha = EkzAnimUtilities::IsChannelAnimated(lTexture, nullptr, "Alpha");
        // A texture without any animation gets a record as well, with its flags false. A null
        // result from GetTextureChannels thus means that the texture was not scanned, not that it
        // is still.
        mTextureChannels[lTexture] = lRecord;
    }
    const int lMaterialCount = pScene.GetMaterialCount();
    for (int i = 0; i < lMaterialCount; ++i)
    {
        EkzSurfaceMaterial* lMaterial = pScene.GetMaterial(i);
        if (!lMaterial)
            continue;
        MaterialChannels lRecord;
        // The four colours count as animated when any one component is; which component it was is
        // not kept.
        lRecord.mAmbient = IsVectorAnimated(lMaterial, "Ambient");
        lRecord.mDiffuse = IsVectorAnimated(lMaterial, "Diffuse");
        lRecord.mSpecular = IsVectorAnimated(lMaterial, "Specular");
        lRecord.mEmissive = IsVectorAnimated(lMaterial, "Emissive");
        lRecord.mOpacity = EkzAnimUtilities::IsChannelAnimated(lMaterial, nullptr, "Opacity");
        lRecord.mReflectivity = EkzAnimUtilities::IsChannelAnimated(lMaterial, nullptr, "Reflectivity");
        lRecord.mShininess = EkzAnimUtilities::IsChannelAnimated(lMaterial, nullptr, "Shininess");
        mMaterialChannels[lMaterial] = lRecord;
    }
}

// Pointers returned earlier by GetTextureChannels and GetMaterialChannels point into these maps
// and must not be used after this call.
void EkzWriterEkz5::ClearAnimatedChannels()
{
    mTextureChannels.clear();
    mMaterialChannels.clear();
}

// Returns null for a texture the last scan did not meet. The record stays owned by the map.
const EkzWriterEkz5::TextureChannels* EkzWriterEkz5::GetTextureChannels(const EkzTexture* pTexture) const
{
    const auto lFound = mTextureChannels.find(pTexture);
    return lFound == mTextureChannels.end() ? nullptr : &lFound->second;
}

// Works as GetTextureChannels does, with the same limit on how long the returned pointer is good.
const EkzWriterEkz5::MaterialChannels* EkzWriterEkz5::GetMaterialChannels(const EkzSurfaceMaterial* pMaterial) const
{
    const auto lFound = mMaterialChannels.find(pMaterial);
    return lFound == mMaterialChannels.end() ? nullptr : &lFound->second;
}

// ---------------------------------------------------------------------------------------------
// A node's property lists

int EkzWriterEkz5::WriteNodeAnimatedProperties(EkzNode& pNode)
{
    // In each pair the first text goes to "AnimatedProperty" and the second to "Animated". The
    // three transforms are listed whether they have curves or not.
    std::vector<std::pair<EkzString, EkzString>> lRows = {{"mTranslationProperty", "Lcl Translation"},
                                                          {"mRotationProperty", "Lcl Rotation"},
                                                          {"mScalingProperty", "Lcl Scaling"}};
    if (IsChannelAnimated(&pNode, KDataTypeVisibility::DataType))
        lRows.emplace_back("mVisibilityProperty", "Visibility");
    // The kinds exclude each other: a light is tested for its colour only, a camera switcher adds
    // no row, and then come camera and marker.
    if (pNode.GetLight())
    {
        if (IsVectorAnimated(&pNode, "Color"))
            lRows.emplace_back("mLightColor", "Color");
    }
    else if (!pNode.GetCameraSwitcher())
    {
        if (pNode.GetCamera())
        {
            if (IsVectorAnimated(&pNode, "BackgroundColor"))
                lRows.emplace_back("mBackColorProperty", "BackgroundColor");
        }
        else if (EkzMarker* lMarker = pNode.GetMarker())
        {
            if (lMarker->GetType() == EkzMarker::eOptical && IsChannelAnimated(&pNode, KDataTypeOcclusion::DataType))
                lRows.emplace_back("Occlusion", "Occlusion");
            if (lMarker->GetType() == EkzMarker::eEffectorIK)
            {
                if (IsChannelAnimated(&pNode, KDataTypeIKReachTranslation::DataType))
                    lRows.emplace_back("IK Reach Translation", "IK Reach Translation");
                if (IsChannelAnimated(&pNode, KDataTypeIKReachRotation::DataType))
                    lRows.emplace_back("IK Reach Rotation", "IK Reach Rotation");
            }
        }
    }
    // User properties are added after all other rows, in the same order as in lUserProperties; the
    // name lookup further down relies on that. They are listed without a test for curves.
    std::vector<EkzProperty> lUserProperties;
    const EkzProperty lRoot = pNode.RootProperty;
    for (EkzProperty lProperty = lRoot.GetFirstDescendent(); lProperty.IsValid();
         lProperty = lRoot.GetNextDescendent(lProperty))
        if (lProperty.GetFlag(EkzPropertyFlags::eUserDefined))
        {
            EkzString lName = lProperty.GetNameAsCStr();
            RemoveTypeIdentifierFromName(lName);
            lRows.emplace_back(lName, lName);
            lUserProperties.push_back(lProperty);
        }

    EkzIO& lFile = *mFileObject;
    // The two fields are parallel lists: the value at a given position in one belongs to the value
    // at the same position in the other. Both loops must run over the same rows.
    lFile.FieldWriteBegin("AnimatedProperty");
    for (const auto& lRow : lRows)
        lFile.FieldWriteS(lRow.first);
    lFile.FieldWriteEnd();
    lFile.FieldWriteBegin("Animated");
    for (const auto& lRow : lRows)
        lFile.FieldWriteS(lRow.second);
    lFile.FieldWriteEnd();

    // With three transforms, visibility and two user properties there are 6 rows, so lFirstUser is
    // 6 - 2 = 4 and the user properties find their cleaned names in rows 4 and 5.
    const size_t lFirstUser = lRows.size() - lUserProperties.size();
    for (size_t i = 0; i < lUserProperties.size(); ++i)
    {
        const EkzProperty& lProperty = lUserProperties[i];
        lFile.FieldWriteBegin("UserProperty");
        lFile.FieldWriteBlockBegin();
        lFile.FieldWriteS("Name", lRows[lFirstUser + i].first);
        lFile.FieldWriteC("Type", lProperty.GetPropertyDataType().GetName());
        lFile.FieldWriteS("Label", lProperty.GetLabel(true));
        // A minimum of minus infinity fails this test and is left out, while -DBL_MAX itself is
        // still written. The maximum is treated the same way at the other end.
        if (lProperty.HasMinLimit() && lProperty.GetMinLimit() >= -DBL_MAX)
            lFile.FieldWriteD("Min", lProperty.GetMinLimit());
        if (lProperty.HasMaxLimit() && lProperty.GetMaxLimit() <= DBL_MAX)
            lFile.FieldWriteD("Max", lProperty.GetMaxLimit());
        lFile.FieldWriteBlockEnd();
        lFile.FieldWriteEnd();
    }
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Take nodes

int EkzWriterEkz5::WriteTakeNode(EkzObject& pObject, EkzAnimLayer* pLayer, const char* pFieldName, bool pMaterial)
{
    EkzIO& lFile = *mFileObject;
    lFile.FieldWriteBegin(pFieldName);
    lFile.FieldWriteS(pObject.GetNameWithNameSpacePrefix());
    // Declared outside the inner block so that the loans last until the tree has been stored,
    // while the property creation scope ends before storing begins.
    BorrowedEngineNodes lBorrowed(KFCurveNodeCreate("temp", static_cast<KDataType*>(nullptr)));
    {
        const EkzPropertyCreationScope lCreation(pObject.RootProperty);
        const EkzProperty lRoot = pObject.RootProperty;
        for (EkzProperty lProperty = lRoot.GetFirstDescendent(); lProperty.IsValid();
             lProperty = lRoot.GetNextDescendent(lProperty))
        {
            // Only an animated property has a curve node among its sources; asking the evaluator
            // about each of the others would only fill its cache.
            if (lProperty.GetSrcObjectCount(EkzCriteria::ObjectType(EkzAnimCurveNode::ClassId)) == 0)
                continue;
            // The count above is not tied to a layer, so a property can pass it and still have no
            // curve node for pLayer.
            EkzAnimCurveNode* lCurveNode = lProperty.GetCurveNode(pLayer, false);
            if (!lCurveNode)
                continue;
            // The engine node is on loan from here on, so it goes straight to the holder that will
            // return it.
            if (KFCurveNode* lEngineNode = lCurveNode->GetKFCurveNode(false))
                lBorrowed.Add(lCurveNode, lEngineNode);
        }
    }
    // Called even when nothing was gathered: an object without curves on this layer still gets its
    // name and a block holding just "Version".
    WriteTakeNode(lBorrowed.mTemp, pMaterial);
    lFile.FieldWriteEnd();
    return 1;
}

void EkzWriterEkz5::WriteTakeNode(KFCurveNode* pTree, bool pMaterial)
{
    EkzIO& lFile = *mFileObject;
    lFile.FieldWriteBlockBegin();
    lFile.FieldWriteD("Version", 1.1);
    // Shininess is stored scaled by 100. A scaled copy stands in for the curve while it is
    // stored, so the scene's curve keeps its exact values.
    KFCurveNode* lShininess = pMaterial ? pTree->FindRecursive("Shininess") : nullptr;
    ScaledStandIn lStandIn;
    // Entered only for a material whose "Shininess" node has a curve; otherwise the holder stays
    // empty and its destructor does nothing.
    if (KFCurve* lOriginal = lShininess ? lShininess->FCurveGet() : nullptr)
    {
        // Given to the holder at once, so that the copy is freed even if filling it throws.
        lStandIn.mScaled = KFCurveCreate();
        lStandIn.mScaled->CopyFrom(*lOriginal, true);
        // A key of 0.25 is stored as 25. The tangents are scaled along with the values, which
        // keeps the shape of the curve.
        lStandIn.mScaled->KeyScaleValueAndTangeant(false, 100.0f);
        lShininess->FCurveSet(lStandIn.mScaled, false);
        // Set after the swap, and only then does the holder have a curve to put back.
        lStandIn.mNode = lShininess;
        lStandIn.mOriginal = lOriginal;
    }
    const auto lVersion = static_cast<KFCurve::EkzStoreVersionID>(CurveStoreVersion());
    // Only the children are stored, each as a "Channel"; the scratch parent gets no entry of its
    // own. lStandIn must outlive this loop.
    for (int i = 0; i < pTree->GetCount(); ++i)
        pTree->Get(i)->EkzStore(mFileObject, false, true, true, "Channel", true, lVersion);
    lFile.FieldWriteBlockEnd();
}

int EkzWriterEkz5::WriteAnimation(EkzNode& pNode, EkzAnimLayer* pLayer)
{
    const std::vector<EkzNode*> lNodes = EkzWriterEkz5Walk::NodesFrom(&pNode);
    // Starts at 1, so the first entry of the walk gets no take node. An empty walk or one with a
    // single entry writes nothing.
    for (size_t i = 1; i < lNodes.size(); ++i)
        WriteTakeNode(*lNodes[i], pLayer, "Model", false);
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Takes

int EkzWriterEkz5::WriteAnimation(EkzScene& pScene)
{
    EkzIO& lFile = *mFileObject;
    Comment(lFile, "Takes and animation section", true);
    lFile.FieldWriteBegin("Takes");
    lFile.FieldWriteBlockBegin();
    lFile.FieldWriteS("Current", pScene.ActiveAnimStackName.Get());

    // A switcher no node uses has no take node and no span of its own.
    EkzNode* lSwitcherNode = EkzWriterEkz5Takes::SwitcherNode(pScene);
    // May be null, in which case the takes are written without the walk over the nodes.
    EkzNode* lRoot = pScene.GetRootNode();
    for (const EkzWriterEkz5Takes::Take& lTold : EkzWriterEkz5Takes::Told(pScene))
    {
        // These references point into lTold and hold for this round of the loop only.
        const EkzString& lName = lTold.mInfo.mName;
        const EkzTakeInfo& lTake = lTold.mInfo;
        EkzAnimLayer* lLayer = lTold.mLayer;
        lFile.FieldWriteBegin("Take");
        lFile.FieldWriteS(lName);
        lFile.FieldWriteBlockBegin();
        lFile.FieldWriteS("FileName", TakeFileName(lName));
        lFile.FieldWriteTS("LocalTime", lTake.mLocalTimeSpan);
        lFile.FieldWriteTS("ReferenceTime", lTake.mReferenceTimeSpan);
        if (!lTake.mDescription.IsEmpty())
            lFile.FieldWriteS("Comments", lTake.mDescription);
        // The take's thumbnail comes with the scene-wide blocks.

        Comment(lFile, "Models animation", true);
        // Written ahead of the other nodes, under the same "Model" field name as theirs.
        if (lSwitcherNode)
            WriteTakeNode(*lSwitcherNode, lLayer, "Model", false);
        if (lRoot)
            WriteAnimation(*lRoot, lLayer);
        Comment(lFile, "Textures animation", true);
        const int lTextureCount = pScene.GetTextureCount();
        for (int i = 0; i < lTextureCount; ++i)
            if (EkzTexture* lTexture = pScene.GetTexture(i))
                WriteTakeNode(*lTexture, lLayer, "Texture", false);
        Comment(lFile, "Materials animation", true);
        const int lMaterialCount = pScene.GetMaterialCount();
        // The final true marks these as materials, which turns on the scaling of shininess.
        // Textures and nodes pass false.
        for (int i = 0; i < lMaterialCount; ++i)
            if (EkzSurfaceMaterial* lMaterial = pScene.GetMaterial(i))
                WriteTakeNode(*lMaterial, lLayer, "Material", true);
        lFile.FieldWriteBlockEnd();
        lFile.FieldWriteEnd();
    }
    lFile.FieldWriteBlockEnd();
    lFile.FieldWriteEnd();
    return 1;
}
