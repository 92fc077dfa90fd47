#include "ekzsdk/utils/ekzrootnodeutility.h"

#include "ekzsdk/core/math/ekzaffinematrix.h"
#include "ekzsdk/fileio/ekzglobalsettings.h"
#include "ekzsdk/scene/ekzaxissystem.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/internal/ekzconversionroot.h"

#include <cmath>
#include <cstring>
#include <vector>

const char* EkzRootNodeUtility::sEkzRootNodePrefix = "Ekz_Root";

bool EkzRootNodeUtility::IsEkzRootNode(EkzNode* pNode)
{
    if (!pNode)
        return false;
    const char* lName = pNode->GetName();
    return lName && strstr(lName, sEkzRootNodePrefix) != nullptr;
}

// The conversions of the scene ask through this, so that a prefix set here applies to them too.
bool EkzIsConversionRoot(EkzNode* pNode)
{
    return EkzRootNodeUtility::IsEkzRootNode(pNode);
}

namespace
{
const double gsTolerance = 1e-6;

bool IsFinite(const EkzVector4& pVector)
{
    return std::isfinite(pVector[0]) && std::isfinite(pVector[1]) && std::isfinite(pVector[2]);
}

// A conversion root carries nothing but its transform; a named node with content is the user's.
bool IsRemovableRoot(EkzNode* pNode)
{
    return EkzRootNodeUtility::IsEkzRootNode(pNode) && pNode->GetNodeAttributeCount() == 0 &&
           pNode->GetMaterialCount() == 0;
}

// Gives each child the global transform it has below the conversion root, as its own local one
// under the scene's root node, for a root whose turn is none of the axis conversions.
void BakeIntoChildren(EkzNode& pConversionRoot, EkzNode& pSceneRoot)
{
    const EkzAMatrix lParentInverse = EkzAMatrix(pSceneRoot.EvaluateGlobalTransform()).Inverse();
    for (int i = 0; i < pConversionRoot.GetChildCount(false); ++i)
    {
        EkzNode* lChild = pConversionRoot.GetChild(i);
        if (!lChild)
            continue;
        const EkzAMatrix lLocal = lParentInverse * EkzAMatrix(lChild->EvaluateGlobalTransform());
        const EkzVector4 lT = lLocal.GetT();
        const EkzVector4 lR = lLocal.GetR();
        const EkzVector4 lS = lLocal.GetS();
        // A flat transform cannot be taken apart; the child keeps its own.
        if (!IsFinite(lT) || !IsFinite(lR) || !IsFinite(lS))
            continue;
        lChild->LclTranslation.Set(EkzDouble3(lT[0], lT[1], lT[2]));
        lChild->LclRotation.Set(EkzDouble3(lR[0], lR[1], lR[2]));
        lChild->LclScaling.Set(EkzDouble3(lS[0], lS[1], lS[2]));
    }
}
} // namespace

bool EkzRootNodeUtility::RemoveAllEkzRoots(EkzScene* pScene)
{
    EkzNode* lSceneRoot = pScene ? pScene->GetRootNode() : nullptr;
    if (!lSceneRoot)
        return false;
    std::vector<EkzNode*> lRoots;
    for (int i = 0; i < lSceneRoot->GetChildCount(false); ++i)
        if (IsRemovableRoot(lSceneRoot->GetChild(i)))
            lRoots.push_back(lSceneRoot->GetChild(i));
    if (lRoots.empty())
        return true;
    const EkzSystemUnit lSceneUnit = pScene->GetGlobalSettings().GetSystemUnit();
    const EkzAxisSystem lSceneAxes = pScene->GetGlobalSettings().GetAxisSystem();
    for (EkzNode* lRoot : lRoots)
    {
        const EkzAMatrix lGlobal = lRoot->EvaluateGlobalTransform(EKZSDK_TIME_INFINITE, EkzNode::eSourcePivot,
                                                                  false, false);
        EkzVector4 lRotation = lGlobal.GetR();
        // A flat root (a scale of 0) has no rotation to read back; its own setting stands.
        if (!IsFinite(lRotation))
        {
            const EkzDouble3 lOwn = lRoot->LclRotation.Get();
            lRotation = EkzVector4(lOwn[0], lOwn[1], lOwn[2], 0.0);
        }
        const EkzVector4 lScale = lGlobal.GetS();
        double lFactor = lScale[0];
        if (std::fabs(lFactor) <= gsTolerance)
            lFactor = 1.0;
        // The turn of each axis conversion about X; any other turn is pushed down as it stands.
        const EkzAxisSystem* lFrom = nullptr;
        if (std::fabs(lRotation[0] + 90.0) <= gsTolerance)
            lFrom = &EkzAxisSystem::TuvoZUp;
        else if (std::fabs(lRotation[0] - 90.0) <= gsTolerance)
            lFrom = &EkzAxisSystem::TuvoYUp;
        else if (std::fabs(lRotation[0]) <= gsTolerance)
            lFrom = &lSceneAxes;
        // A quarter turn is a conversion only towards another axis system: the same turn in a
        // scene already of that system would be lost, so it is pushed down too.
        const bool lPlainTurn = lFrom && std::fabs(lRotation[1]) <= gsTolerance &&
                                std::fabs(lRotation[2]) <= gsTolerance &&
                                (lFrom == &lSceneAxes || !(*lFrom == lSceneAxes));
        if (lPlainTurn)
        {
            lSceneAxes.ConvertChildren(lRoot, *lFrom);
            lSceneUnit.ConvertChildren(lRoot, EkzSystemUnit(lSceneUnit.GetScaleFactor() * lFactor, 1.0));
        }
        else
            BakeIntoChildren(*lRoot, *lSceneRoot);
        // Last child first, each appended to the root node.
        for (int i = lRoot->GetChildCount(false) - 1; i >= 0; --i)
            if (EkzNode* lChild = lRoot->GetChild(i))
                lSceneRoot->AddChild(lChild);
        lSceneRoot->RemoveChild(lRoot);
        lRoot->Destroy();
    }
    return true;
}

bool EkzRootNodeUtility::InsertEkzRoot(EkzScene* pScene, const EkzAxisSystem& pAxisSystem,
                                       const EkzSystemUnit& pUnit, const EkzSystemUnit::ConversionOptions& pOptions)
{
    if (!pScene || !RemoveAllEkzRoots(pScene))
        return false;
    const EkzGlobalSettings& lSettings = pScene->GetGlobalSettings();
    if (lSettings.GetAxisSystem() == pAxisSystem && lSettings.GetSystemUnit() == pUnit)
        return true;
    EkzNode* lSceneRoot = pScene->GetRootNode();
    EkzNode* lConversionRoot = EkzNode::Create(pScene->GetEkzManager(), sEkzRootNodePrefix);
    if (!lConversionRoot)
        return false;
    for (int lCount = lSceneRoot->GetChildCount(false); lCount > 0; --lCount)
        lConversionRoot->AddChild(lSceneRoot->GetChild(0));
    lSceneRoot->AddChild(lConversionRoot);
    pAxisSystem.ConvertScene(pScene, lConversionRoot);
    pUnit.ConvertScene(pScene, lConversionRoot, pOptions);
    return true;
}
