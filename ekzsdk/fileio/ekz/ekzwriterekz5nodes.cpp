// The version-5 "Model" block of a node: identity, display, limits, targets, animated lists,
// attribute, properties, the default values of its channels and its children.
#include "ekzsdk/fileio/ekz/ekzwriterekz5.h"

#include "ekzsdk/core/ekzpropertytypes.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekz/internal/ekzpropertycreationscope.h"
#include "ekzsdk/fileio/ekz/internal/ekzwriterekz5walk.h"
#include "ekzsdk/fileio/ekziosettings.h"
#include "ekzsdk/scene/animation/ekzanimcurvenode.h"
#include "ekzsdk/scene/animation/kfcurvenode.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekzlimitsutilities.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekznodeattribute.h"
#include "ekzsdk/scene/geometry/ekznull.h"
#include "ekzsdk/scene/geometry/ekzcamera.h"
#include "ekzsdk/scene/geometry/ekzcameraswitcher.h"
#include "ekzsdk/scene/geometry/ekzlight.h"
#include "ekzsdk/scene/geometry/ekzmarker.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/ekznurbs.h"
#include "ekzsdk/scene/geometry/ekznurbssurface.h"
#include "ekzsdk/scene/geometry/ekzpatch.h"
#include "ekzsdk/scene/geometry/ekzopticalreference.h"
#include "ekzsdk/scene/geometry/ekzskeleton.h"

#include <cmath>
#include <vector>

namespace
{
const char* const kAxes = "XYZ";

// The scene of a write's scratch curve nodes, made for the scope (when a manager is given) and
// destroyed with it on every way out.
class ScratchSceneScope
{
public:
    ScratchSceneScope(EkzScene*& pScene, EkzManager* pManager) : mScene(pScene)
    {
        mScene = pManager ? EkzScene::Create(pManager, "") : nullptr;
    }
    ~ScratchSceneScope()
    {
        if (mScene)
            mScene->Destroy();
        mScene = nullptr;
    }
    ScratchSceneScope(const ScratchSceneScope&) = delete;
    ScratchSceneScope& operator=(const ScratchSceneScope&) = delete;

private:
    EkzScene*& mScene;
};

// The engine nodes a node's default values are stored through and the scene's curve nodes that
// lend them; all go when the holder does, also when the write ran out of memory.
struct ScratchChannels
{
    KFCurveNode* mTemp = nullptr;
    KFCurveNode* mTransform = nullptr;
    std::vector<EkzAnimCurveNode*> mMade;

    ScratchChannels() = default;
    ScratchChannels(const ScratchChannels&) = delete;
    ScratchChannels& operator=(const ScratchChannels&) = delete;

    // A curve node that cannot be kept goes at once.
    void Keep(EkzAnimCurveNode* pCurveNode)
    {
        try
        {
            mMade.push_back(pCurveNode);
        }
        catch (...)
        {
            pCurveNode->Destroy();
            throw;
        }
    }

    ~ScratchChannels()
    {
        // The borrowed engine nodes belong to their curve nodes: taken out before "temp" goes,
        // which takes "Transform" with it once that hangs below it.
        if (mTransform)
            for (int i = mTransform->GetCount() - 1; i >= 0; --i)
                mTransform->Remove(i);
        if (mTemp)
        {
            const int lKept = mTemp->GetCount() > 0 && mTemp->Get(0) == mTransform ? 1 : 0;
            for (int i = mTemp->GetCount() - 1; i >= lKept; --i)
                mTemp->Remove(i);
            // One that never got below "temp" may still name it as its parent: it goes first.
            if (!lKept && mTransform)
                mTransform->Destroy();
            mTemp->Destroy();
        }
        else if (mTransform)
            mTransform->Destroy();
        for (auto lCurveNode = mMade.rbegin(); lCurveNode != mMade.rend(); ++lCurveNode)
        {
            (*lCurveNode)->ReleaseKFCurveNode();
            (*lCurveNode)->Destroy();
        }
    }
};

const double kTargetTolerance = 1e-6;

// A component differs from its neutral value; a value that is not a number always does.
bool Differs(double pValue, double pNeutral)
{
    return !(pValue == pNeutral);
}

bool AnyAbove(const EkzVector4& pVector, double pTolerance)
{
    for (int i = 0; i < 3; ++i)
        if (!(std::fabs(pVector[i]) <= pTolerance))
            return true;
    return false;
}

void Write3D(EkzIO& pFile, const char* pName, const EkzVector4& pVector)
{
    const double lValues[3] = {pVector[0], pVector[1], pVector[2]};
    pFile.FieldWrite3D(pName, lValues);
}

// The value of a property in the field layout of its type; types without a layout get none.
void WritePropertyValue(EkzIO& pFile, const EkzProperty& pProperty)
{
    switch (pProperty.GetPropertyDataType().GetType())
    {
    case eEkzBool:
    {
        bool lValue = false;
        pProperty.Get(&lValue, eEkzBool);
        pFile.FieldWriteB(lValue);
        break;
    }
    case eEkzInt:
    case eEkzEnum:
    {
        int lValue = 0;
        pProperty.Get(&lValue, eEkzInt);
        pFile.FieldWriteI(lValue);
        break;
    }
    case eEkzFloat:
    {
        float lValue = 0.0f;
        pProperty.Get(&lValue, eEkzFloat);
        pFile.FieldWriteF(lValue);
        break;
    }
    case eEkzDouble:
    {
        double lValue = 0.0;
        pProperty.Get(&lValue, eEkzDouble);
        pFile.FieldWriteD(lValue);
        break;
    }
    case eEkzDouble3:
    {
        EkzDouble3 lValue;
        pProperty.Get(&lValue, eEkzDouble3);
        pFile.FieldWrite3D(lValue.Buffer());
        break;
    }
    case eEkzDouble4:
    {
        EkzDouble4 lValue;
        pProperty.Get(&lValue, eEkzDouble4);
        pFile.FieldWrite4D(lValue.Buffer());
        break;
    }
    case eEkzDouble4x4:
    {
        EkzDouble4x4 lValue;
        pProperty.Get(&lValue, eEkzDouble4x4);
        for (int i = 0; i < 16; ++i)
            pFile.FieldWriteD(lValue[i / 4][i % 4]);
        break;
    }
    case eEkzString:
    {
        EkzString lValue;
        pProperty.Get(&lValue, eEkzString);
        pFile.FieldWriteS(lValue);
        break;
    }
    case eEkzTime:
    {
        EkzTime lValue;
        pProperty.Get(&lValue, eEkzTime);
        pFile.FieldWriteT(lValue);
        break;
    }
    case eEkzDistance:
    {
        EkzDistance lValue;
        pProperty.Get(&lValue, eEkzDistance);
        pFile.FieldWriteF(lValue.value());
        pFile.FieldWriteS(lValue.unitName());
        break;
    }
    default:
        break;
    }
}

void WritePropertyFields(EkzIO& pFile, EkzObject& pObject)
{
    const EkzProperty lRoot = pObject.RootProperty;
    for (EkzProperty lProperty = lRoot.GetFirstDescendent(); lProperty.IsValid();
         lProperty = lRoot.GetNextDescendent(lProperty))
    {
        if (lProperty.GetFlag(EkzPropertyFlags::eAnimatable))
            continue;
        pFile.FieldWriteBegin(lProperty.GetNameAsCStr());
        WritePropertyValue(pFile, lProperty);
        pFile.FieldWriteEnd();
    }
}
} // namespace

int EkzWriterEkz5::CurveStoreVersion() const
{
    return mFileObject->IsBeforeVersion6() ? KFCurve::V4004 : KFCurve::V4005;
}

int EkzWriterEkz5::WriteNode(EkzNode* pNode)
{
    // The given node itself has no block: the scene's root stands for the file.
    const std::vector<EkzNode*> lNodes = EkzWriterEkz5Walk::NodesFrom(pNode);
    // The default channels' curve nodes are made in a scene of their own, destroyed with it:
    // the written scene's lists of objects never see them.
    const ScratchSceneScope lScratch(mScratchScene, lNodes.size() > 1 ? &mManager : nullptr);
    for (size_t i = 1; i < lNodes.size(); ++i)
        WriteNode(*lNodes[i]);
    return 1;
}

int EkzWriterEkz5::WriteNode(EkzNode& pNode)
{
    EkzIO& lFile = *mFileObject;
    lFile.FieldWriteBegin("Model");
    lFile.FieldWriteS(pNode.GetNameWithNameSpacePrefix());
    lFile.FieldWriteBlockBegin();
    WriteNodeParameters(pNode);
    WriteNodeDefaultAttributes(pNode);
    const int lChildCount = pNode.GetChildCount();
    if (lChildCount > 0)
    {
        lFile.FieldWriteBegin("Children");
        for (int i = 0; i < lChildCount; ++i)
            if (EkzNode* lChild = pNode.GetChild(i))
                lFile.FieldWriteS(lChild->GetNameWithNameSpacePrefix());
        lFile.FieldWriteEnd();
    }
    lFile.FieldWriteBlockEnd();
    lFile.FieldWriteEnd();
    return 1;
}

int EkzWriterEkz5::WriteNodeParameters(EkzNode& pNode)
{
    EkzIO& lFile = *mFileObject;
    lFile.FieldWriteI("Version", 194);
    lFile.FieldWriteI("MultiLayer", 0);
    lFile.FieldWriteI("MultiTake", 0);
    WriteNodeDisplay(pNode, pNode.GetVisibility(), static_cast<int>(pNode.GetShadingMode()));
    WriteNodeLimits(pNode);
    WriteNodeTarget(pNode);
    WriteNodeAnimatedProperties(pNode);
    WriteNodeAttribute(pNode);
    if (!lFile.IsBeforeVersion6())
    {
        pNode.UpdatePropertiesFromPivotsAndLimits();
        WriteProperties(&pNode);
    }
    return 1;
}

void EkzWriterEkz5::WriteNodeLimits(EkzNode& pNode)
{
    EkzIO& lFile = *mFileObject;
    const EkzLimitsUtilities lLimits(&pNode);
    const EkzLimitsUtilities::EType lTypes[3] = {EkzLimitsUtilities::eTranslation, EkzLimitsUtilities::eRotation,
                                                 EkzLimitsUtilities::eScaling};
    const char lLetters[3] = {'T', 'R', 'S'};
    const double lNeutral[3] = {0.0, 0.0, 1.0};
    bool lAuto[3];
    lFile.FieldWriteBegin("Limits");
    lFile.FieldWriteBlockBegin();
    for (int k = 0; k < 3; ++k)
    {
        lAuto[k] = lLimits.GetAuto(lTypes[k]);
        lFile.FieldWriteB((EkzString(lLetters[k], 1) + "Auto").Buffer(), lAuto[k]);
    }
    for (int k = 0; k < 3; ++k)
        if (!lAuto[k])
            lFile.FieldWriteB((EkzString(lLetters[k], 1) + "Enable").Buffer(), lLimits.GetEnable(lTypes[k]));
    // Defaults, minimums, maximums: each component away from its neutral value.
    const char* const lKinds[3] = {"Default", "Min", "Max"};
    for (int lKind = 0; lKind < 3; ++lKind)
        for (int k = 0; k < 3; ++k)
        {
            if (lAuto[k])
                continue;
            const EkzVector4 lValue = lKind == 0   ? lLimits.GetDefault(lTypes[k])
                                      : lKind == 1 ? lLimits.GetMin(lTypes[k])
                                                   : lLimits.GetMax(lTypes[k]);
            for (int a = 0; a < 3; ++a)
                if (Differs(lValue[a], lNeutral[k]))
                {
                    const char lName[3] = {lLetters[k], kAxes[a], 0};
                    lFile.FieldWriteD((EkzString(lName) + lKinds[lKind]).Buffer(), lValue[a]);
                }
        }
    if (!lAuto[1])
    {
        const int lType = static_cast<int>(lLimits.GetRotationType());
        if (lType != 1)
            lFile.FieldWriteI("RType", lType);
        const int lClamp = lLimits.GetRotationClampType();
        if (lClamp != 0)
            lFile.FieldWriteI("RClampType", lClamp);
        const EkzVector4 lAxis = lLimits.GetRotationAxis();
        const char* const lAxisNames[3] = {"RXAxis", "RYAxis", "RZAxis"};
        for (int a = 0; a < 3; ++a)
            if (Differs(lAxis[a], 0.0))
                lFile.FieldWriteD(lAxisNames[a], lAxis[a]);
        if (Differs(lLimits.GetAxisLength(), 1.0))
            lFile.FieldWriteD("AxisLen", lLimits.GetAxisLength());
    }
    lFile.FieldWriteBlockEnd();
    lFile.FieldWriteEnd();
}

void EkzWriterEkz5::WriteNodeTarget(EkzNode& pNode)
{
    EkzIO& lFile = *mFileObject;
    if (EkzNode* lTarget = pNode.GetTarget())
    {
        lFile.FieldWriteS("LookAtModel", lTarget->GetNameWithNameSpacePrefix());
        const EkzVector4 lRotation = pNode.GetPostTargetRotation();
        if (AnyAbove(lRotation, kTargetTolerance))
            Write3D(lFile, "PostTargetRotation", lRotation);
        const EkzVector4 lUp = pNode.GetTargetUpVector();
        if (AnyAbove(lUp, kTargetTolerance))
            Write3D(lFile, "UpTargetRotation", lUp);
    }
    if (EkzNode* lUpNode = pNode.GetTargetUp())
        lFile.FieldWriteS("UpVectorModel", lUpNode->GetNameWithNameSpacePrefix());
}

void EkzWriterEkz5::WriteNodeAttribute(EkzNode& pNode)
{
    EkzNodeAttribute* lAttribute = pNode.GetNodeAttribute();
    if (!lAttribute)
    {
        WriteNull(nullptr);
        return;
    }
    const bool lModels = GetOption("Model", true);
    switch (lAttribute->GetAttributeType())
    {
    case EkzNodeAttribute::eNull:
        WriteNull(lAttribute->Is<EkzNull>() ? lAttribute : nullptr);
        break;
    case EkzNodeAttribute::eMarker:
        if (lAttribute->Is<EkzMarker>())
            WriteMarker(pNode);
        else
            WriteNull(nullptr);
        break;
    case EkzNodeAttribute::eSkeleton:
        if (lAttribute->Is<EkzSkeleton>())
            WriteSkeleton(*static_cast<EkzSkeleton*>(lAttribute));
        else
            WriteNull(nullptr);
        break;
    case EkzNodeAttribute::eCamera:
        if (lAttribute->Is<EkzCamera>())
            WriteCamera(*static_cast<EkzCamera*>(lAttribute), false);
        else
            WriteNull(nullptr);
        break;
    case EkzNodeAttribute::eCameraSwitcher:
        if (lAttribute->Is<EkzCameraSwitcher>())
            WriteCameraSwitcher(*static_cast<EkzCameraSwitcher*>(lAttribute));
        else
            WriteNull(nullptr);
        break;
    case EkzNodeAttribute::eLight:
        if (lAttribute->Is<EkzLight>())
            WriteLight(*static_cast<EkzLight*>(lAttribute));
        else
            WriteNull(nullptr);
        break;
    case EkzNodeAttribute::eOpticalReference:
        if (lAttribute->Is<EkzOpticalReference>())
            WriteOpticalReference(*static_cast<EkzOpticalReference*>(lAttribute));
        else
            WriteNull(nullptr);
        break;
    case EkzNodeAttribute::eMesh:
        if (lModels && lAttribute->Is<EkzMesh>())
            WriteMesh(*static_cast<EkzMesh*>(lAttribute));
        else
            WriteNull(nullptr);
        break;
    case EkzNodeAttribute::eNurbs:
        if (lModels && lAttribute->Is<EkzNurbs>())
            WriteNurb(*static_cast<EkzNurbs*>(lAttribute));
        else
            WriteNull(nullptr);
        break;
    case EkzNodeAttribute::eNurbsSurface:
        if (lModels && lAttribute->Is<EkzNurbsSurface>())
            WriteNurbsSurface(pNode, *static_cast<EkzNurbsSurface*>(lAttribute));
        else
            WriteNull(nullptr);
        break;
    case EkzNodeAttribute::ePatch:
        if (lModels && lAttribute->Is<EkzPatch>())
            WritePatch(*static_cast<EkzPatch*>(lAttribute));
        else
            WriteNull(nullptr);
        break;
    default:
        if (!lModels)
            WriteNull(nullptr);
        break;
    }
}

void EkzWriterEkz5::WriteNull(EkzObject* pNull)
{
    EkzIO& lFile = *mFileObject;
    lFile.FieldWriteC("Type", "Null");
    lFile.FieldWriteC("TypeFlags", "Null");
    lFile.FieldWriteBegin("Properties");
    lFile.FieldWriteBlockBegin();
    lFile.FieldWriteI("Version", 100);
    lFile.FieldWriteD("Size", pNull ? static_cast<EkzNull*>(pNull)->Size.Get() : 100.0);
    lFile.FieldWriteBlockEnd();
    lFile.FieldWriteEnd();
}

void EkzWriterEkz5::WriteProperties(EkzObject* pObject)
{
    if (!pObject)
        return;
    EkzIO& lFile = *mFileObject;
    lFile.FieldWriteBegin("Properties");
    lFile.FieldWriteBlockBegin();
    lFile.FieldWriteI("Version", 100);
    WritePropertyFields(lFile, *pObject);
    EkzObject* lAttribute =
        pObject->RootProperty.GetSrcObject(EkzCriteria::ObjectType(EkzNodeAttribute::ClassId), 0);
    if (lAttribute && lAttribute != pObject)
        WritePropertyFields(lFile, *lAttribute);
    lFile.FieldWriteBlockEnd();
    lFile.FieldWriteEnd();
}

int EkzWriterEkz5::WriteNodeDefaultAttributes(EkzNode& pNode)
{
    if (!pNode.GetScene())
        return 0;
    EkzScene* lScene = mScratchScene ? mScratchScene : pNode.GetScene();
    // Curve nodes made only to carry the current values; they go again on every way out, so a
    // write leaves the scene as it was.
    ScratchChannels lScratch;
    lScratch.mTemp = KFCurveNodeCreate("temp", static_cast<KDataType*>(nullptr));
    lScratch.mTransform = KFCurveNodeCreate("Transform", static_cast<KDataType*>(nullptr));
    lScratch.mTemp->Add(lScratch.mTransform);
    KFCurveNode* lTemp = lScratch.mTemp;
    KFCurveNode* lTransform = lScratch.mTransform;
    auto lAdd = [&](EkzProperty& pProperty, KFCurveNode* pParent) {
        EkzAnimCurveNode* lCurveNode = EkzAnimCurveNode::CreateTypedCurveNode(pProperty, lScene);
        if (!lCurveNode)
            return;
        lScratch.Keep(lCurveNode);
        if (KFCurveNode* lEngineNode = lCurveNode->GetKFCurveNode())
            pParent->Add(lEngineNode);
    };
    lAdd(pNode.LclTranslation, lTransform);
    lAdd(pNode.LclRotation, lTransform);
    lAdd(pNode.LclScaling, lTransform);
    lAdd(pNode.Visibility, lTemp);
    if (EkzNodeAttribute* lAttribute = pNode.GetNodeAttribute())
    {
        const EkzPropertyCreationScope lCreation(lAttribute->RootProperty);
        const EkzProperty lRoot = lAttribute->RootProperty;
        for (EkzProperty lProperty = lRoot.GetFirstDescendent(); lProperty.IsValid();
             lProperty = lRoot.GetNextDescendent(lProperty))
            lAdd(lProperty, lTemp);
    }
    const auto lVersion = static_cast<KFCurve::EkzStoreVersionID>(CurveStoreVersion());
    for (int i = 0; i < lTemp->GetCount(); ++i)
        lTemp->Get(i)->EkzStore(mFileObject, true, true, true, "Channel", true, lVersion);
    return 1;
}

void EkzWriterEkz5::WriteNodeDisplay(EkzNode& pNode, bool pVisible, int pShading)
{
    EkzIO& lFile = *mFileObject;
    if (!pVisible)
        lFile.FieldWriteC("Hidden", "True");
    static const char kShading[] = {0, 'W', 'F', 'Y', 'T', 'U'};
    if (pShading > 0 && pShading < static_cast<int>(sizeof(kShading)))
        lFile.FieldWriteCH("Shading", kShading[pShading]);
    const char* lCulling = pNode.mCullingType == EkzNode::eCullingOnCCW  ? "CullingOnCCW"
                           : pNode.mCullingType == EkzNode::eCullingOnCW ? "CullingOnCW"
                                                                          : "CullingOff";
    lFile.FieldWriteC("Culling", lCulling);
}
