// Conversions of a scene, or of the children of one node, into an axis system.

#include "ekzsdk/scene/ekzaxissystem.h"

#include "ekzsdk/core/ekzproperty.h"
#include "ekzsdk/core/math/ekzaffinematrix.h"
#include "ekzsdk/core/math/ekzmatrix.h"
#include "ekzsdk/core/math/ekzvector4.h"
#include "ekzsdk/fileio/ekzglobalsettings.h"
#include "ekzsdk/scene/ekzpose.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/utils/ekzrootnodeutility.h"

namespace
{
// The change that carries world-space transforms from pFrom into pTo: applied after them.
EkzAMatrix ConversionOf(const EkzAxisSystem& pTo, const EkzAxisSystem& pFrom)
{
    EkzAMatrix lTo;
    EkzAMatrix lFrom;
    pTo.GetMatrix(lTo);
    pFrom.GetMatrix(lFrom);
    return lTo * lFrom.Inverse();
}

void ConvertChildrenBy(EkzNode* pRoot, const EkzAMatrix& pConversion)
{
    const int lCount = pRoot->GetChildCount();
    for (int i = 0; i < lCount; ++i)
    {
        EkzNode* lChild = pRoot->GetChild(i);
        if (!lChild)
            continue;
        const EkzDouble3 lT = lChild->LclTranslation.Get();
        const EkzDouble3 lR = lChild->LclRotation.Get();
        const EkzDouble3 lS = lChild->LclScaling.Get();
        const EkzAMatrix lLocal(EkzVector4(lT[0], lT[1], lT[2]), EkzVector4(lR[0], lR[1], lR[2]),
                                EkzVector4(lS[0], lS[1], lS[2]));
        const EkzAMatrix lConverted = pConversion * lLocal;
        const EkzVector4 lNewT = lConverted.GetT();
        const EkzVector4 lNewR = lConverted.GetR();
        const EkzVector4 lNewS = lConverted.GetS();
        lChild->LclTranslation.Set(EkzDouble3(lNewT[0], lNewT[1], lNewT[2]));
        lChild->LclRotation.Set(EkzDouble3(lNewR[0], lNewR[1], lNewR[2]));
        lChild->LclScaling.Set(EkzDouble3(lNewS[0], lNewS[1], lNewS[2]));
    }
}

// Global matrices, and the local ones of the root's children, take the change.
void ConvertPoses(EkzScene* pScene, const EkzAMatrix& pConversion)
{
    const EkzMatrix lConversion(pConversion);
    EkzNode* lRoot = pScene->GetRootNode();
    for (int i = 0; i < pScene->GetPoseCount(); ++i)
    {
        EkzPose* lPose = pScene->GetPose(i);
        const int lCount = lPose ? lPose->GetCount() : 0;
        for (int j = 0; j < lCount; ++j)
        {
            EkzNode* lNode = lPose->GetNode(j);
            if (!lNode || (lPose->IsLocalMatrix(j) && lNode->GetParent() != lRoot))
                continue;
            lPose->SetMatrix(j, lConversion * lPose->GetMatrix(j));
        }
    }
}
} // namespace

void EkzAxisSystem::ConvertScene(EkzScene* pScene) const
{
    if (!pScene)
        return;
    EkzGlobalSettings& lSettings = pScene->GetGlobalSettings();
    const EkzAxisSystem lFrom = lSettings.GetAxisSystem();
    if (lFrom == *this)
        return;
    const EkzAMatrix lConversion = ConversionOf(*this, lFrom);
    if (EkzNode* lRoot = pScene->GetRootNode())
        ConvertChildrenBy(lRoot, lConversion);
    ConvertPoses(pScene, lConversion);
    lSettings.SetAxisSystem(*this);
}

void EkzAxisSystem::ConvertScene(EkzScene* pScene, EkzNode* pEkzRoot) const
{
    if (!pScene || !pEkzRoot || !EkzRootNodeUtility::IsEkzRootNode(pEkzRoot))
        return;
    EkzGlobalSettings& lSettings = pScene->GetGlobalSettings();
    const EkzAxisSystem lFrom = lSettings.GetAxisSystem();
    if (lFrom == *this)
        return;
    ConvertChildrenBy(pEkzRoot, ConversionOf(*this, lFrom));
    lSettings.SetAxisSystem(*this);
}

void EkzAxisSystem::ConvertChildren(EkzNode* pRoot, const EkzAxisSystem& pFrom) const
{
    if (!pRoot || pFrom == *this)
        return;
    ConvertChildrenBy(pRoot, ConversionOf(*this, pFrom));
}
