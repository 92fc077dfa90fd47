// What the version-6 writer changes in a scene beside the steps it shares with the version-7
// preparation, and how it gives it back: properties the target cannot hold, roll nodes and cached
// effects kept out, the characters' and plugs' newer properties, smoothing by edge for the older
// targets, and the encoded names.
#include "ekzsdk/core/base/ekzstring.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzquery.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordlayerelement.h"
#include "ekzsdk/fileio/ekz/internal/ekzwriterekz6impl.h"
#include "ekzsdk/scene/constraint/ekzcontrolsetplug.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/ekzvideo.h"
#include "ekzsdk/scene/geometry/ekzcache.h"
#include "ekzsdk/scene/geometry/ekzcachedeffect.h"
#include "ekzsdk/scene/geometry/ekzlayer.h"
#include "ekzsdk/scene/geometry/ekzlight.h"
#include "ekzsdk/scene/geometry/ekzmarker.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/utils/ekzgeometryconverter.h"
#include "ekzsdk/utils/ekzrenamingstrategyekz.h"

#include <cstring>
#include <iterator>

namespace
{
typedef EkzPropertyFlags F;

const char* const kRollLimbs[] = {"LeftUpLeg", "LeftLeg",     "RightUpLeg", "RightLeg",
                                  "LeftArm",   "LeftForeArm", "RightArm",   "RightForeArm"};
const int kRollCount = 5;

// What the version-6 targets do not hold of nodes, videos, lights and characters.
const char* const kNodeNewerNames[] = {"Visibility Inheritance"};
const char* const kVideoNewerNames[] = {"ImageSequence", "ImageSequenceOffset"};
const char* const kLightNewerNames[] = {"InnerAngle",    "OuterAngle",  "AreaLightShape", "LeftBarnDoor",
                                        "RightBarnDoor", "TopBarnDoor", "BottomBarnDoor", "EnableBarnDoor"};
const char* const kCharacterRollExNames[] = {"LeftUpLegRollEx", "LeftLegRollEx",     "RightUpLegRollEx",
                                             "RightLegRollEx",  "LeftArmRollEx",     "LeftForeArmRollEx",
                                             "RightArmRollEx",  "RightForeArmRollEx"};
const char* const kCharacterFullRollNames[] = {"LeftLegFullRollExtraction", "RightLegFullRollExtraction",
                                               "LeftArmFullRollExtraction", "RightArmFullRollExtraction"};

// The first target that holds the compound, double2, blob, distance and date-time types, and the
// first that holds the small and wide integer types and half floats.
const int kWideTypesTarget = 200900;
const int kSmallTypesTarget = 201000;

EkzString LeafRollName(int pLimb, int pNumber)
{
    return EkzString("Leaf") + kRollLimbs[pLimb] + "Roll" + EkzString(pNumber);
}

template <class T> std::vector<T*> SourcesOf(EkzScene& pScene)
{
    std::vector<T*> lObjects;
    const EkzCriteria lCriteria = EkzCriteria::ObjectType(T::ClassId);
    const int lCount = pScene.RootProperty.GetSrcObjectCount(lCriteria);
    for (int i = 0; i < lCount; ++i)
        if (EkzObject* lObject = pScene.RootProperty.GetSrcObject(lCriteria, i))
            lObjects.push_back(static_cast<T*>(lObject));
    return lObjects;
}

// Whether a property of the type has no place in a file for the target.
bool IsTypeUnsupported(const EkzDataType& pType, int pTarget)
{
    if (pTarget < kWideTypesTarget &&
        (pType.Is(EkzCompoundDT) || pType.GetType() == eEkzDouble2 || pType.GetType() == eEkzBlob ||
         pType.GetType() == eEkzDistance || pType.GetType() == eEkzDateTime))
        return true;
    if (pTarget >= kSmallTypesTarget || pType.Is(EkzCompoundDT))
        return false;
    const EEkzType lType = pType.GetType();
    return lType >= eEkzChar && lType <= eEkzHalfFloat;
}
} // namespace

bool EkzWriterEkz6_Impl::IsLeafRoll(const char* pName)
{
    if (!pName)
        return false;
    for (int n = 1; n <= kRollCount; ++n)
        for (int l = 0; l < static_cast<int>(sizeof(kRollLimbs) / sizeof(kRollLimbs[0])); ++l)
            if (std::strstr(pName, (EkzString(":") + LeafRollName(l, n)).Buffer()))
                return true;
    return false;
}

void EkzWriterEkz6_Impl::HideProperty(EkzProperty pProperty)
{
    if (!pProperty.IsValid() || pProperty.GetFlag(F::eNotSavable))
        return;
    pProperty.ModifyFlag(F::eNotSavable, true);
    mHiddenProperties.push_back(pProperty);
}

void EkzWriterEkz6_Impl::HideUnsupportedProperties(EkzScene& pScene, int pTarget)
{
    // Only the numbered targets: the template target holds what the latest version-6 reader reads.
    if (pTarget <= 0)
        return;
    const int lCount = pScene.RootProperty.GetSrcObjectCount();
    for (int i = 0; i < lCount; ++i)
    {
        EkzObject* lObject = pScene.RootProperty.GetSrcObject(i);
        if (!lObject)
            continue;
        // The latest targets hold every type: no walk over every property of the scene.
        if (pTarget < kSmallTypesTarget)
            for (EkzProperty lProperty = lObject->RootProperty.GetFirstDescendent(); lProperty.IsValid();
                 lProperty = lObject->RootProperty.GetNextDescendent(lProperty))
                if (IsTypeUnsupported(lProperty.GetPropertyDataType(), pTarget))
                    HideProperty(lProperty);
        const char* const* lNames = nullptr;
        size_t lNameCount = 0;
        if (lObject->Is<EkzNode>())
        {
            lNames = kNodeNewerNames;
            lNameCount = sizeof(kNodeNewerNames) / sizeof(kNodeNewerNames[0]);
        }
        else if (lObject->Is<EkzVideo>())
        {
            lNames = kVideoNewerNames;
            lNameCount = sizeof(kVideoNewerNames) / sizeof(kVideoNewerNames[0]);
        }
        else if (lObject->Is<EkzLight>())
        {
            lNames = kLightNewerNames;
            lNameCount = sizeof(kLightNewerNames) / sizeof(kLightNewerNames[0]);
        }
        for (size_t n = 0; n < lNameCount; ++n)
            HideProperty(lObject->RootProperty.Find(lNames[n]));
    }
    // The timeline markers stay: the version-6 reader takes them back, and leaving them out
    // would lose them for no reader's sake.
}

void EkzWriterEkz6_Impl::PrepareVersion6Characters(EkzScene& pScene)
{
    std::vector<EkzString> lHidden;
    for (const char* lName : kCharacterRollExNames)
        for (const char* lSuffix : {"", "Link", "Mode"})
            lHidden.push_back(EkzString(lName) + lSuffix);
    lHidden.insert(lHidden.end(), std::begin(kEkzCharacterNewerNames), std::end(kEkzCharacterNewerNames));
    for (int n = 1; n <= kRollCount; ++n)
        for (int l = 0; l < static_cast<int>(sizeof(kRollLimbs) / sizeof(kRollLimbs[0])); ++l)
            for (const char* lSuffix : {"", "Link", "Mode"})
                lHidden.push_back(LeafRollName(l, n) + lSuffix);
    lHidden.insert(lHidden.end(), std::begin(kCharacterFullRollNames), std::end(kCharacterFullRollNames));
    mPreparation.PrepareLegacyCharacters(pScene, lHidden);
    for (EkzControlSetPlug* lPlug : SourcesOf<EkzControlSetPlug>(pScene))
        for (int n = 1; n <= kRollCount; ++n)
            for (int l = 0; l < static_cast<int>(sizeof(kRollLimbs) / sizeof(kRollLimbs[0])); ++l)
                mPreparation.StoreUnsupportedProperty(*lPlug, LeafRollName(l, n).Buffer());
}

void EkzWriterEkz6_Impl::ConvertSmoothingForOldTargets(EkzScene& pScene)
{
    if (!EkzLayerElementRecord::WritesOldSmoothing(mContext))
        return;
    EkzGeometryConverter lConverter(&mContext.mManager);
    for (EkzMesh* lMesh : SourcesOf<EkzMesh>(pScene))
    {
        const bool lHadEdges = lMesh->GetMeshEdgeCount() > 0;
        for (int i = 0; i < lMesh->GetLayerCount(EkzLayerElement::eSmoothing); ++i)
        {
            EkzLayer* lLayer = lMesh->GetLayer(i, EkzLayerElement::eSmoothing);
            EkzLayerElementSmoothing* lElement = lLayer ? lLayer->GetSmoothing() : nullptr;
            if (!lElement || lElement->GetMappingMode() != EkzLayerElement::eByPolygon ||
                lElement->GetReferenceMode() != EkzLayerElement::eDirect)
                continue;
            SmoothingRecord lRecord{lMesh, lElement, {}, false};
            EkzLayerElementArrayTemplate<int>& lValues = lElement->GetDirectArray();
            lRecord.mValues.reserve(static_cast<size_t>(lValues.GetCount()));
            for (int v = 0; v < lValues.GetCount(); ++v)
                lRecord.mValues.push_back(lValues.GetAt(v));
            if (!lConverter.ComputeEdgeSmoothingFromPolygonSmoothing(lMesh, i))
                continue;
            // The edges built for the conversion go with it.
            lRecord.mEdgesMade = !lHadEdges;
            mSmoothings.push_back(std::move(lRecord));
        }
    }
}

void EkzWriterEkz6_Impl::PrepareVersion6(EkzScene& pScene)
{
    RestoreVersion6();
    // Roll nodes of effector markers are rebuilt by their rig: only the nodes, and a marker all of
    // whose nodes are such, stay out of the file.
    for (EkzMarker* lMarker : SourcesOf<EkzMarker>(pScene))
    {
        if (lMarker->GetType() != EkzMarker::eEffectorFK)
            continue;
        int lRolls = 0;
        const int lNodes = lMarker->GetNodeCount();
        for (int i = 0; i < lNodes; ++i)
            if (EkzNode* lNode = lMarker->GetNode(i))
                if (IsLeafRoll(lNode->GetName()))
                {
                    mPreparation.MakeNonSavableAndRemember(lNode);
                    ++lRolls;
                }
        if (lNodes > 0 && lRolls == lNodes)
            mPreparation.MakeNonSavableAndRemember(lMarker);
    }
    // Cached effects, and the caches only they use, are not version-6 objects.
    for (EkzCachedEffect* lEffect : SourcesOf<EkzCachedEffect>(pScene))
        mPreparation.MakeNonSavableAndRemember(lEffect);
    const EkzCriteria lEffects = EkzCriteria::ObjectType(EkzCachedEffect::ClassId);
    for (EkzCache* lCache : SourcesOf<EkzCache>(pScene))
        if (lCache->RootProperty.GetDstObjectCount() == lCache->RootProperty.GetDstObjectCount(lEffects) + 1)
            mPreparation.MakeNonSavableAndRemember(lCache);

    // Material textures stay on their materials: moving them into texture elements needs a way
    // back that gives every material its own connections again.
    ConvertSmoothingForOldTargets(pScene);
}

void EkzWriterEkz6_Impl::EncodeNames(EkzScene& pScene)
{
    const int lCount = pScene.RootProperty.GetSrcObjectCount();
    mEncodedNames.reserve(static_cast<size_t>(lCount));
    for (int i = 0; i < lCount; ++i)
        if (EkzObject* lObject = pScene.RootProperty.GetSrcObject(i))
            mEncodedNames.push_back({lObject, lObject->GetName(), lObject->GetNameSpaceOnly()});
    EkzRenamingStrategyEkz6().EncodeScene(&pScene);
}

void EkzWriterEkz6_Impl::RestoreVersion6()
{
    for (auto lAt = mEncodedNames.rbegin(); lAt != mEncodedNames.rend(); ++lAt)
    {
        if (std::strcmp(lAt->mObject->GetName(), lAt->mName.Buffer()) != 0)
            lAt->mObject->SetName(lAt->mName.Buffer());
        if (lAt->mObject->GetNameSpaceOnly() != lAt->mNameSpace)
            lAt->mObject->SetNameSpace(lAt->mNameSpace);
    }
    mEncodedNames.clear();
    for (const SmoothingRecord& lRecord : mSmoothings)
    {
        EkzLayerElementArrayTemplate<int>& lValues = lRecord.mElement->GetDirectArray();
        lValues.Clear();
        for (int lValue : lRecord.mValues)
            lValues.Add(lValue);
        lRecord.mElement->SetMappingMode(EkzLayerElement::eByPolygon);
        if (lRecord.mEdgesMade)
            lRecord.mMesh->SetMeshEdgeCount(0);
    }
    mSmoothings.clear();
    for (EkzProperty& lProperty : mHiddenProperties)
        if (lProperty.IsValid())
            lProperty.ModifyFlag(F::eNotSavable, false);
    mHiddenProperties.clear();
}
