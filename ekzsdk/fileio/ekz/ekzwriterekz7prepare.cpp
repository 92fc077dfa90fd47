// The version-7 writer's preparation of a scene for an older target version, and its exact
// undoing after the write: only what the preparation changed is given back.
#include "ekzsdk/core/ekzobject.h"
#include "ekzsdk/core/ekzquery.h"
#include "ekzsdk/fileio/ekz/internal/ekzsceneobjects.h"
#include "ekzsdk/fileio/ekz/internal/ekzwritecontext.h"
#include "ekzsdk/fileio/ekz/internal/ekzwriterekz7prepare.h"
#include "ekzsdk/scene/animation/ekzanimcurve.h"
#include "ekzsdk/scene/animation/ekzanimcurvenode.h"
#include "ekzsdk/scene/animation/ekzanimlayer.h"
#include "ekzsdk/scene/animation/ekzanimstack.h"
#include "ekzsdk/scene/animation/ekzanimutilities.h"
#include "ekzsdk/scene/constraint/ekzcharacter.h"
#include "ekzsdk/scene/constraint/ekzconstraint.h"
#include "ekzsdk/scene/ekzaudio.h"
#include "ekzsdk/scene/ekzaudiolayer.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/ekzvideo.h"
#include "ekzsdk/scene/geometry/ekzblendshape.h"
#include "ekzsdk/scene/geometry/ekzblendshapechannel.h"
#include "ekzsdk/scene/geometry/ekzgeometry.h"
#include "ekzsdk/scene/geometry/ekzlight.h"
#include "ekzsdk/scene/geometry/ekzline.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekzshape.h"
#include "ekzsdk/scene/shading/ekzbindingtable.h"
#include "ekzsdk/scene/shading/ekzfiletexture.h"
#include "ekzsdk/scene/shading/ekzproceduraltexture.h"

#include <algorithm>
#include <iterator>
#include <set>

// Character properties that are kept out of the file for targets up to 201200. The bound has to
// equal the number of names: a larger one would fill the rest with null pointers, which
// PreprocessScene would then turn into strings.
const char* const kEkzCharacterNewerNames[23] = {"RealisticShoulder",
                                                 "CollarStiffnessX",
                                                 "CollarStiffnessY",
                                                 "CollarStiffnessZ",
                                                 "ExtraCollarRatio",
                                                 "LeftLegMaxExtensionAngle",
                                                 "RightLegMaxExtensionAngle",
                                                 "LeftArmMaxExtensionAngle",
                                                 "RightArmMaxExtensionAngle",
                                                 "StretchStartArmsAndLegs",
                                                 "StretchStopArmsAndLegs",
                                                 "SnSScaleArmsAndLegs",
                                                 "SnSReachLeftWrist",
                                                 "SnSReachRightWrist",
                                                 "SnSReachLeftAnkle",
                                                 "SnSReachRightAnkle",
                                                 "SnSScaleSpine",
                                                 "SnSScaleSpineChildren",
                                                 "SnSSpineFreedom",
                                                 "SnSReachChestEnd",
                                                 "SnSScaleNeck",
                                                 "SnSNeckFreedom",
                                                 "SnSReachHead"};

namespace
{
typedef EkzPropertyFlags F;

// Eight groups of three names, hidden together with the list above. The quotation marks in the
// middle name of a group belong to the name that is looked up.
const char* const kCharacterRollNames[] = {
    "LeftUpLegRollEx",    "\"LeftUpLegRollEx\"Link",    "LeftUpLegRollExMode",
    "LeftLegRollEx",      "\"LeftLegRollEx\"Link",      "LeftLegRollExMode",
    "RightUpLegRollEx",   "\"RightUpLegRollEx\"Link",   "RightUpLegRollExMode",
    "RightLegRollEx",     "\"RightLegRollEx\"Link",     "RightLegRollExMode",
    "LeftArmRollEx",      "\"LeftArmRollEx\"Link",      "LeftArmRollExMode",
    "LeftForeArmRollEx",  "\"LeftForeArmRollEx\"Link",  "LeftForeArmRollExMode",
    "RightArmRollEx",     "\"RightArmRollEx\"Link",     "RightArmRollExMode",
    "RightForeArmRollEx", "\"RightForeArmRollEx\"Link", "RightForeArmRollExMode"};
// Looked up on lights for targets up to 201100, where area lights are also turned into point
// lights.
const char* const kAreaLightNames[] = {"AreaLightShape", "LeftBarnDoor",   "RightBarnDoor",
                                       "TopBarnDoor",    "BottomBarnDoor", "EnableBarnDoor"};

// The bound is inclusive, and a target of 0 or less lies in no range. InRange(201100, 201100) is
// true, while InRange(201101, 201100) and InRange(0, 201100) are false, so a target of 0 skips
// every version-dependent step.
bool InRange(int pTarget, int pBound)
{
    return pTarget > 0 && pTarget <= pBound;
}

// The scene's sources, in connection order.
std::vector<EkzObject*> SceneObjects(EkzScene& pScene)
{
    // The result is a copy of the connections at this moment; objects connected later appear only
    // in a new call.
    std::vector<EkzObject*> lObjects;
    const int lCount = pScene.RootProperty.GetSrcObjectCount();
    lObjects.reserve(static_cast<size_t>(lCount));
    for (int i = 0; i < lCount; ++i)
        lObjects.push_back(pScene.RootProperty.GetSrcObject(i));
    return lObjects;
}

// The clips connected where the video repair puts them: on file textures and nodes, on the
// description of binding tables, and among the scene's sources.
std::set<EkzObject*> MediaVideos(EkzScene& pScene)
{
    // A set, because one clip may hang on several textures and the scene at once, and
    // MakeLegacyVideos compares two of these results by membership.
    std::set<EkzObject*> lVideos;
    auto lAdd = [&lVideos](const EkzProperty& pProperty) {
        // The binding table lookup below may find no such property, which simply contributes no
        // clips.
        if (!pProperty.IsValid())
            return;
        const int lCount = pProperty.GetSrcObjectCount();
        for (int i = 0; i < lCount; ++i)
        {
            EkzObject* lSource = pProperty.GetSrcObject(i);
            if (lSource && lSource->Is<EkzVideo>())
                lVideos.insert(lSource);
        }
    };
    lAdd(pScene.RootProperty);
    for (EkzObject* lObject : SceneObjects(pScene))
    {
        if (lObject->Is<EkzFileTexture>() || lObject->Is<EkzNode>())
            lAdd(lObject->RootProperty);
        else if (lObject->Is<EkzBindingTable>())
            lAdd(lObject->RootProperty.Find("DescAbsoluteURL"));
    }
    return lVideos;
}

// Clears eSavable and adds the object to the list, unless it is null or already not savable.
void ClearSavable(EkzObject* pObject, std::vector<EkzObject*>& pChanged)
{
    // This test makes the undo exact. An object that was not savable beforehand is never listed,
    // so it is not switched on afterwards, and an object hidden twice stands in just the first
    // list that took it.
    if (!pObject || !pObject->GetObjectFlags(EkzObject::eSavable))
        return;
    pObject->SetObjectFlags(EkzObject::eSavable, false);
    pChanged.push_back(pObject);
}
} // namespace

// Remembers the object and the property's name, then marks the property as not savable. One that
// already carried the mark is not recorded, so PostprocessScene leaves it marked.
void EkzWriterEkz7Preparation::StoreUnsupportedProperty(EkzObject& pObject, EkzProperty& pProperty)
{
    if (!pProperty.IsValid() || pProperty.GetFlag(F::eNotSavable))
        return;
    mUnsupportedProperties.push_back({&pObject, pProperty.GetName()});
    pProperty.ModifyFlag(F::eNotSavable, true);
}

// A name the object does not have is ignored, so callers can run one list of names over objects
// that have only some of them.
void EkzWriterEkz7Preparation::StoreUnsupportedProperty(EkzObject& pObject, const char* pName)
{
    EkzProperty lProperty = pObject.RootProperty.Find(pName);
    if (lProperty.IsValid())
        StoreUnsupportedProperty(pObject, lProperty);
}

// Objects hidden through here can be brought back early by AddBaseLayers, which searches this
// list.
void EkzWriterEkz7Preparation::MakeNonSavableAndRemember(EkzObject* pObject)
{
    ClearSavable(pObject, mRemembered);
}

// Kept apart from the other list so that AddBaseLayers does not bring back an object the target
// version cannot take.
void EkzWriterEkz7Preparation::HideForVersion(EkzObject* pObject)
{
    ClearSavable(pObject, mHiddenForVersion);
}

// Gives each geometry a property named after the first target shape of a blend shape channel and
// copies the channel's percentage into it. Animation is carried over from the first layer of the
// first stack only. What was done is recorded for RevertShapePropertyConversion.
void EkzWriterEkz7Preparation::ConvertShapePropertyToOldStyle(EkzScene& pScene)
{
    // Without a stack the value alone goes into the old-style property: the channel itself is
    // not written.
    EkzAnimStack* lStack = pScene.GetMember<EkzAnimStack>(0);
    EkzAnimLayer* lLayer = lStack ? lStack->GetMember<EkzAnimLayer>(0) : nullptr;
    const std::vector<EkzAnimLayer*> lLayers = SourcesOfClass<EkzAnimLayer>(pScene);
    for (EkzGeometry* lGeometry : SourcesOfClass<EkzGeometry>(pScene))
    {
        const int lShapes = lGeometry->GetDeformerCount(EkzDeformer::eBlendShape);
        for (int b = 0; b < lShapes; ++b)
        {
            EkzBlendShape* lBlend =
                static_cast<EkzBlendShape*>(lGeometry->GetDeformer(b, EkzDeformer::eBlendShape));
            if (!lBlend)
                continue;
            for (int c = 0; c < lBlend->GetBlendShapeChannelCount(); ++c)
            {
                EkzBlendShapeChannel* lChannel = lBlend->GetBlendShapeChannel(c);
                if (!lChannel || !lChannel->DeformPercent.IsValid())
                    continue;
                EkzProperty& lPercent = lChannel->DeformPercent;
                EkzAnimCurveNode* lCurveNode = lLayer ? lPercent.GetCurveNode(lLayer, false) : nullptr;
                EkzAnimCurve* lCurve =
                    lLayer ? lPercent.GetCurve(lLayer, lPercent.GetName().Buffer(), nullptr, false) : nullptr;
                EkzShape* lShape = lChannel->GetTargetShape(0);
                if (lShape)
                {
                    EkzString lName = lShape->GetName();
                    ShapeConversion lRecord;
                    lRecord.mGeometry = lGeometry;
                    lRecord.mName = lName;
                    // Has to be asked before the next call, after which the property would be
                    // found in either case and the revert could no longer tell a new one from an
                    // old one.
                    lRecord.mCreated = !lGeometry->RootProperty.Find(lName.Buffer(), true).IsValid();
                    lGeometry->CreateShapeChannelProperties(lName);
                    EkzProperty lTarget = lGeometry->RootProperty.Find(lName.Buffer(), true);
                    if (lTarget.IsValid())
                    {
                        // The old value must be read before the copy overwrites it. It matters
                        // just for a property that existed already; a created one is destroyed on
                        // revert.
                        lTarget.Get(&lRecord.mOldValue, eEkzDouble);
                        lTarget.CopyValue(lPercent);
                        // A property that was there before keeps its own animation and takes over
                        // only the value.
                        if (lCurve && lRecord.mCreated)
                        {
                            if (EkzAnimCurve* lCopy =
                                    lTarget.GetCurve(lLayer, lTarget.GetName().Buffer(), nullptr, true))
                                lCopy->CopyFrom(*lCurve, true);
                            // Tells the revert that a curve was to be copied on this layer, so
                            // there may be a curve node to destroy.
                            lRecord.mLayer = lLayer;
                        }
                        mShapeConversions.push_back(lRecord);
                    }
                }
                // The channel's own value and animation stay in the scene, out of the file: on
                // the other layers too, where they would be written animating nothing.
                StoreUnsupportedProperty(*lChannel, lPercent);
                // Either of these may be null, when the percentage is not animated or there is no
                // layer; the call then does nothing.
                MakeNonSavableAndRemember(lCurve);
                MakeNonSavableAndRemember(lCurveNode);
                for (EkzAnimLayer* lOther : lLayers)
                {
                    EkzAnimCurveNode* lNode = lPercent.GetCurveNode(lOther, false);
                    if (!lNode)
                        continue;
                    // One curve node can have several channels with several curves each, and each
                    // curve carries its own savable flag. The layer handled above comes up again
                    // here, but marking an object twice has no effect.
                    for (unsigned int k = 0; k < lNode->GetChannelsCount(); ++k)
                        for (int i = 0; i < lNode->GetCurveCount(k); ++i)
                            MakeNonSavableAndRemember(lNode->GetCurve(k, static_cast<unsigned int>(i)));
                    MakeNonSavableAndRemember(lNode);
                }
            }
        }
    }
}

void EkzWriterEkz7Preparation::RevertShapePropertyConversion()
{
    // Newest first, because two channels may share a shape name. If the property held 10 and
    // received 30 and then 70, the records hold 10 and 30; going backwards restores 30 and then
    // 10, while going forwards would end on 30.
    for (auto lAt = mShapeConversions.rbegin(); lAt != mShapeConversions.rend(); ++lAt)
    {
        EkzProperty lTarget = lAt->mGeometry->RootProperty.Find(lAt->mName.Buffer(), true);
        if (!lTarget.IsValid())
            continue;
        if (!lAt->mCreated)
        {
            lTarget.Set(&lAt->mOldValue, eEkzDouble);
            continue;
        }
        // The curves under this node were copied for the property, so unlike the shared light
        // curves they are destroyed along with it. This comes before the property goes, since the
        // node is reached through it.
        if (lAt->mLayer)
        {
            if (EkzAnimCurveNode* lCurveNode = lTarget.GetCurveNode(lAt->mLayer, false))
                lCurveNode->Destroy(true);
        }
        lTarget.Destroy();
    }
    mShapeConversions.clear();
}

// Offers the angle pCurrent under an older property name, with the same value and the same
// animation curves, reusing a property of that name if the light has one. RemoveLegacyLightAngles
// undoes it from the record made here.
void EkzWriterEkz7Preparation::AddLegacyLightAngle(EkzScene& pScene, EkzLight& pLight,
                                                   const char* pLegacyName, EkzProperty& pCurrent,
                                                   bool pHideCurrent)
{
    LegacyAngle lRecord;
    lRecord.mLight = &pLight;
    lRecord.mName = pLegacyName;
    EkzProperty lLegacy = pLight.RootProperty.Find(pLegacyName);
    lRecord.mCreated = !lLegacy.IsValid();
    if (!lRecord.mCreated)
        lLegacy.Get(&lRecord.mOldValue, eEkzDouble);
    else
        lLegacy = EkzProperty::Create(&pLight, EkzDoubleDT, pLegacyName, "");
    // If the property could not be created, nothing is recorded and the current angle stays
    // savable, so the angle is not lost from the file.
    if (!lLegacy.IsValid())
        return;
    lLegacy.ModifyFlag(F::eAnimatable, true);
    lLegacy.CopyValue(pCurrent);
    // The curve nodes made for the shared curves go again with the property.
    for (EkzAnimLayer* lLayer : SourcesOfClass<EkzAnimLayer>(pScene))
    {
        // The layers have to be listed before the curves are shared. Afterwards the older property
        // would have nodes of its own there, and new ones could not be told from those that
        // existed.
        if (!lLegacy.GetCurveNode(lLayer, false) && pCurrent.GetCurveNode(lLayer, false))
            lRecord.mLayers.push_back(lLayer);
    }
    EkzAnimUtilities::ShareAnimCurves(lLegacy, pCurrent, &pScene);
    // Hiding comes after the value and curves have been taken over, and changes only whether
    // pCurrent is saved.
    if (pHideCurrent)
        StoreUnsupportedProperty(pLight, pCurrent);
    mLegacyAngles.push_back(lRecord);
}

void EkzWriterEkz7Preparation::RemoveLegacyLightAngles()
{
    for (auto lAt = mLegacyAngles.rbegin(); lAt != mLegacyAngles.rend(); ++lAt)
    {
        EkzProperty lLegacy = lAt->mLight->RootProperty.Find(lAt->mName.Buffer());
        if (!lLegacy.IsValid())
            continue;
        // Only layers noted at creation time are visited, so nodes the property had before the
        // write stay in place.
        for (EkzAnimLayer* lLayer : lAt->mLayers)
        {
            // Only the node goes: its curves are those of the current angle.
            if (EkzAnimCurveNode* lCurveNode = lLegacy.GetCurveNode(lLayer, false))
                lCurveNode->Destroy(false);
        }
        // A property made for the write goes entirely; one that existed gets its former value
        // back.
        if (lAt->mCreated)
            lLegacy.Destroy();
        else
            lLegacy.Set(&lAt->mOldValue, eEkzDouble);
    }
    mLegacyAngles.clear();
}

// Lets the scene connect its clips and finds the new ones by comparing the clips before and after.
// Runs for every target, whatever the version.
void EkzWriterEkz7Preparation::MakeLegacyVideos(EkzScene& pScene)
{
    const std::set<EkzObject*> lBefore = MediaVideos(pScene);
    for (EkzObject* lObject : SceneObjects(pScene))
    {
        if (!lObject->Is<EkzFileTexture>())
            continue;
        EkzFileTexture* lTexture = static_cast<EkzFileTexture*>(lObject);
        // The names are saved before ConnectVideos runs, so PostprocessScene can put them back
        // whatever that call does to the textures.
        TextureNames lNames;
        lNames.mTexture = lTexture;
        lNames.mFileName = lTexture->GetFileName();
        lNames.mRelativeFileName = lTexture->GetRelativeFileName();
        lNames.mMediaName = lTexture->GetMediaName();
        mTextureNames.push_back(lNames);
    }
    pScene.ConnectVideos();
    for (EkzObject* lVideo : MediaVideos(pScene))
    {
        // Clips that were connected before must not be recorded, since PostprocessScene destroys
        // everything in mMadeVideos.
        if (lBefore.count(lVideo))
            continue;
        // Written only as members of the scene.
        if (!pScene.RootProperty.IsConnectedSrcObject(lVideo))
            pScene.RootProperty.ConnectSrcObject(lVideo);
        mMadeVideos.push_back(lVideo);
    }
}

// Only flags change here: the objects and their connections stay as they are, and PostprocessScene
// sets the flags again.
void EkzWriterEkz7Preparation::HideLegacyUnwritableObjects(EkzScene& pScene)
{
    for (EkzObject* lObject : SceneObjects(pScene))
        if (lObject->Is<EkzBlendShape>() || lObject->Is<EkzBlendShapeChannel>() || lObject->Is<EkzShape>() ||
            lObject->Is<EkzLine>() || lObject->Is<EkzProceduralTexture>())
            HideForVersion(lObject);
}

// Only lights that were really area lights are listed, so lights that were points from the start
// do not become area lights afterwards.
void EkzWriterEkz7Preparation::MakeAreaLightsPoints(EkzScene& pScene)
{
    for (EkzLight* lLight : SourcesOfClass<EkzLight>(pScene))
        if (lLight->LightType.Get() == EkzLight::eArea)
        {
            lLight->LightType.Set(EkzLight::ePoint);
            mAreaLights.push_back(lLight);
        }
}

// The inner angle goes into "HotSpot" and the outer one into "Cone angle". Each gets its own
// record, two per light when both succeed.
void EkzWriterEkz7Preparation::AddLegacyLightAngles(EkzScene& pScene, bool pHideCurrent)
{
    for (EkzLight* lLight : SourcesOfClass<EkzLight>(pScene))
    {
        AddLegacyLightAngle(pScene, *lLight, "HotSpot", lLight->InnerAngle, pHideCurrent);
        AddLegacyLightAngle(pScene, *lLight, "Cone angle", lLight->OuterAngle, pHideCurrent);
    }
}

// Hides the given properties and then switches each character to its values for an older save. The
// list of characters lets PostprocessScene call the matching restore once for each of them.
void EkzWriterEkz7Preparation::PrepareLegacyCharacters(EkzScene& pScene,
                                                       const std::vector<EkzString>& pHidden)
{
    for (EkzCharacter* lCharacter : SourcesOfClass<EkzCharacter>(pScene))
    {
        for (const EkzString& lName : pHidden)
            StoreUnsupportedProperty(*lCharacter, lName.Buffer());
        lCharacter->SetValuesForLegacySave(0);
        mLegacyCharacters.push_back(lCharacter);
    }
}

// Turns the connection between a constraint's property and its object around: the object, until
// now a source of the property, becomes its destination. Only the first source is handled, and a
// property without one is left alone.
void EkzWriterEkz7Preparation::ReverseConstrainedObjects(EkzScene& pScene)
{
    for (EkzConstraint* lConstraint : SourcesOfClass<EkzConstraint>(pScene))
    {
        for (EkzProperty& lProperty : ConstrainedObjectProperties(*lConstraint))
        {
            EkzObject* lObject = lProperty.GetSrcObject(0);
            if (!lObject)
                continue;
            ReversedConnection lRecord;
            lRecord.mProperty = lProperty;
            lRecord.mObject = lObject;
            // The destinations are copied first because disconnecting them changes the very list
            // that is being indexed.
            for (int i = 0; i < lProperty.GetDstObjectCount(); ++i)
                lRecord.mDestinations.push_back(lProperty.GetDstObject(i));
            lProperty.DisconnectSrcObject(lObject);
            for (EkzObject* lDestination : lRecord.mDestinations)
                lProperty.DisconnectDstObject(lDestination);
            // By now the former destinations are gone, so the object does not end up among them.
            lProperty.ConnectDstObject(lObject);
            mReversedConnections.push_back(lRecord);
        }
    }
}

// Changes the scene for the target version and the export options, recording each step in a list
// that PostprocessScene works off. The version steps add up, because an older target lies in every
// later range too: 201300 skips the first two blocks and runs those for 201400, 201600 and 201800,
// while 201100 runs them all.
void EkzWriterEkz7Preparation::PreprocessScene(EkzScene& pScene, int pTarget)
{
    // Comes first so that the clips made here are already among the scene's objects when the loop
    // below hides the image sequence properties.
    MakeLegacyVideos(pScene);
    if (InRange(pTarget, 201100))
    {
        ConvertShapePropertyToOldStyle(pScene);
        HideLegacyUnwritableObjects(pScene);
        MakeAreaLightsPoints(pScene);
        for (EkzObject* lObject : SceneObjects(pScene))
        {
            if (lObject->Is<EkzNode>())
            {
                StoreUnsupportedProperty(*lObject, "Visibility Inheritance");
            }
            else if (lObject->Is<EkzVideo>())
            {
                StoreUnsupportedProperty(*lObject, "ImageSequence");
                StoreUnsupportedProperty(*lObject, "ImageSequenceOffset");
            }
            else if (lObject->Is<EkzLight>())
            {
                for (const char* lName : kAreaLightNames)
                    StoreUnsupportedProperty(*lObject, lName);
            }
        }
    }
    if (InRange(pTarget, 201200))
    {
        AddLegacyLightAngles(pScene, true);
        // Joins both lists, 24 and 23 names, into the 47 that are hidden on each character.
        std::vector<EkzString> lHidden(std::begin(kCharacterRollNames), std::end(kCharacterRollNames));
        lHidden.insert(lHidden.end(), std::begin(kEkzCharacterNewerNames), std::end(kEkzCharacterNewerNames));
        PrepareLegacyCharacters(pScene, lHidden);
    }
    if (InRange(pTarget, 201400))
        ReverseConstrainedObjects(pScene);
    if (InRange(pTarget, 201600))
    {
        for (EkzObject* lObject : SceneObjects(pScene))
        {
            if (lObject->Is<EkzAudio>() || lObject->Is<EkzAudioLayer>())
                HideForVersion(lObject);
        }
    }
    if (InRange(pTarget, 201800))
    {
        for (EkzShape* lShape : SourcesOfClass<EkzShape>(pScene))
        {
            StoreUnsupportedProperty(*lShape, "AbsoluteMode");
            StoreUnsupportedProperty(*lShape, "LegacyStyle");
        }
    }

    // From here on the options decide, not the version, so this part also runs for a target of 0.
    // An object already hidden above is not listed a second time.
    const bool lAudio = mContext.GetOption("Audio", true);
    if (!lAudio)
    {
        for (EkzAudioLayer* lLayer : SourcesOfClass<EkzAudioLayer>(pScene))
            MakeNonSavableAndRemember(lLayer);
        for (EkzAudio* lClip : SourcesOfClass<EkzAudio>(pScene))
            MakeNonSavableAndRemember(lClip);
    }
    if (!mContext.GetOption("Animation", true))
    {
        for (EkzAnimStack* lObject : SourcesOfClass<EkzAnimStack>(pScene))
            MakeNonSavableAndRemember(lObject);
        for (EkzAnimLayer* lObject : SourcesOfClass<EkzAnimLayer>(pScene))
            MakeNonSavableAndRemember(lObject);
        for (EkzAnimCurveNode* lObject : SourcesOfClass<EkzAnimCurveNode>(pScene))
            MakeNonSavableAndRemember(lObject);
        for (EkzAnimCurve* lObject : SourcesOfClass<EkzAnimCurve>(pScene))
            MakeNonSavableAndRemember(lObject);
    }
    // Has to be last, because it judges stacks and layers by the savable flags that the steps
    // above have set.
    AddBaseLayers(pScene, lAudio);
}

// Sees to it that a stack going into the file starts with a layer that goes in too. It first tries
// to bring back the stack's own first layer and only then creates a new one.
void EkzWriterEkz7Preparation::AddBaseLayers(EkzScene& pScene, bool pAudio)
{
    // Takes back a hiding done through MakeNonSavableAndRemember and says whether there was one.
    // The entry leaves the list because the object has its old flag again. An object hidden for
    // the version or by the scene itself is not found here and stays hidden.
    auto lForget = [&](EkzObject* pObject)
    {
        auto lAt = std::find(mRemembered.begin(), mRemembered.end(), pObject);
        if (lAt == mRemembered.end())
            return false;
        mRemembered.erase(lAt);
        pObject->SetObjectFlags(EkzObject::eSavable, true);
        return true;
    };
    const EkzCriteria lStacks = EkzCriteria::ObjectType(EkzAnimStack::ClassId);
    for (int i = 0; i < pScene.RootProperty.GetSrcObjectCount(lStacks); ++i)
    {
        EkzAnimStack* lStack = static_cast<EkzAnimStack*>(pScene.RootProperty.GetSrcObject(lStacks, i));
        // With Animation off and Audio on, the stacks were hidden above, but one with audio layers
        // is still needed to hold them. Its first layer comes back just below, while its other
        // animation layers and the curves stay hidden.
        if (pAudio && lStack->GetMemberCount<EkzAudioLayer>() > 0)
            lForget(lStack);
        if (!lStack->GetObjectFlags(EkzObject::eSavable))
            continue;
        EkzAnimLayer* lFirst = lStack->GetMember<EkzAnimLayer>(0);
        // The recovery is tried before the flag is read. A first layer that was not savable for
        // another reason fails both tests, and the stack then gets a new layer.
        if (lFirst && (lForget(lFirst) || lFirst->GetObjectFlags(EkzObject::eSavable)))
            continue;
        EkzAnimLayer* lBase = EkzAnimLayer::Create(&pScene, "Base Layer");
        if (!lBase)
            continue;
        mCreatedLayers.push_back(lBase);
        // Copied first, since removing members while indexing them would skip some. Taking the
        // layers out and adding them again behind the new one turns A, B into Base Layer, A, B.
        std::vector<EkzAnimLayer*> lLayers;
        for (int l = 0; l < lStack->GetMemberCount<EkzAnimLayer>(); ++l)
            lLayers.push_back(lStack->GetMember<EkzAnimLayer>(l));
        for (EkzAnimLayer* lLayer : lLayers)
            lStack->RemoveMember(lLayer);
        lStack->AddMember(lBase);
        for (EkzAnimLayer* lLayer : lLayers)
            lStack->AddMember(lLayer);
    }
}

// Undoes PreprocessScene from the recorded lists and empties each of them, so that a second call
// finds nothing to do. The records hold plain pointers, so the objects in them must live from the
// preparation until this call.
void EkzWriterEkz7Preparation::PostprocessScene(EkzScene&)
{
    // Setting the flag without a test is right, because ClearSavable listed only objects that had
    // it.
    for (EkzObject* lObject : mHiddenForVersion)
        lObject->SetObjectFlags(EkzObject::eSavable, true);
    mHiddenForVersion.clear();
    for (EkzLight* lLight : mAreaLights)
        lLight->LightType.Set(EkzLight::eArea);
    mAreaLights.clear();
    RemoveLegacyLightAngles();
    for (EkzCharacter* lCharacter : mLegacyCharacters)
        lCharacter->RestoreValuesFromLegacySave();
    mLegacyCharacters.clear();
    for (auto lAt = mReversedConnections.rbegin(); lAt != mReversedConnections.rend(); ++lAt)
    {
        // The mirror image of the reversal: the object stops being a destination before the old
        // destinations return, and then becomes the source again.
        lAt->mProperty.DisconnectDstObject(lAt->mObject);
        for (EkzObject* lDestination : lAt->mDestinations)
            lAt->mProperty.ConnectDstObject(lDestination);
        lAt->mProperty.ConnectSrcObject(lAt->mObject);
    }
    mReversedConnections.clear();
    RevertShapePropertyConversion();

    // Objects that AddBaseLayers brought back are no longer in this list; they already have their
    // flag.
    for (EkzObject* lObject : mRemembered)
        lObject->SetObjectFlags(EkzObject::eSavable, true);
    mRemembered.clear();
    // Only the added layer itself is destroyed. The stack's own layers, which were put in behind
    // it, remain.
    for (EkzAnimLayer* lLayer : mCreatedLayers)
        lLayer->Destroy(false);
    mCreatedLayers.clear();
    // Runs before the made clips are destroyed, since for targets up to 201100 some of these
    // records may point at them.
    for (const UnsupportedProperty& lRecord : mUnsupportedProperties)
    {
        // The property is looked up again by name, and one that no longer exists is passed over.
        EkzProperty lProperty = lRecord.mObject->RootProperty.Find(lRecord.mName.Buffer());
        if (lProperty.IsValid())
            lProperty.ModifyFlag(F::eNotSavable, false);
    }
    mUnsupportedProperties.clear();

    // Writing leaves the scene as it found it.
    for (EkzObject* lVideo : mMadeVideos)
        lVideo->Destroy(false);
    mMadeVideos.clear();
    // Each texture gets the three names it had before ConnectVideos, including textures for which
    // no clip was made.
    for (const TextureNames& lNames : mTextureNames)
    {
        EkzFileTexture* lTexture = static_cast<EkzFileTexture*>(lNames.mTexture);
        lTexture->SetFileName(lNames.mFileName.Buffer());
        lTexture->SetRelativeFileName(lNames.mRelativeFileName.Buffer());
        lTexture->SetMediaName(lNames.mMediaName.Buffer());
    }
    mTextureNames.clear();
}
