#include "ekzsdk/utils/ekzscenecheckutility.h"

#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/base/ekzmap.h"
#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/core/ekzquery.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekzgeometrybase.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/ekznode.h"

namespace
{
const char* const kCycleMessage = "Cycle(s) detected in the scene graph";
}

EkzSceneCheckUtility::EkzSceneCheckUtility(EkzScene* pScene, EkzStatus* pStatus,
                                           EkzArray<EkzString*>* pDetails)
    : mScene(pScene), mStatus(pStatus), mDetails(pDetails)
{
}

bool EkzSceneCheckUtility::HasCycles() const
{
    if (!mScene)
        return false;
    // 1 while a parent chain from the node is being walked, 2 once it is known to end.
    EkzMap<const EkzNode*, int> lState;
    EkzArray<const EkzNode*> lChain;
    EkzArray<EkzObject*> lNodes;
    mScene->RootProperty.AppendSrcObjects(EkzCriteria::ObjectType(EkzNode::ClassId), lNodes);
    for (int i = 0; i < lNodes.GetCount(); ++i)
    {
        const EkzNode* lNode = static_cast<const EkzNode*>(lNodes[i]);
        lChain.Clear();
        bool lCycle = false;
        while (lNode)
        {
            auto* lRecord = lState.Find(lNode);
            if (lRecord)
            {
                lCycle = lRecord->GetValue() == 1;
                break;
            }
            lState.Insert(lNode, 1);
            lChain.Add(lNode);
            lNode = lNode->GetParent();
        }
        if (lCycle)
            return true;
        for (int j = 0; j < lChain.GetCount(); ++j)
            lState[lChain[j]] = 2;
    }
    return false;
}

bool EkzSceneCheckUtility::Validate(ECheckMode pMode, bool)
{
    if ((pMode & eCheckCycles) && HasCycles())
    {
        if (mStatus)
            mStatus->SetCode(EkzStatus::eSceneCheckFail, kCycleMessage);
        if (mDetails)
            mDetails->Add(EkzNew<EkzString>(kCycleMessage));
        return false;
    }
    return true;
}

int EkzSceneCheckUtility::ExpectedNbItems(const EkzGeometryBase* pGeometry,
                                          EkzLayerElement::EMappingMode pMode)
{
    if (!pGeometry || pMode < EkzLayerElement::eNone || pMode > EkzLayerElement::eAllSame)
        return 0;
    if (pGeometry->GetClassId().Is(EkzMesh::ClassId))
    {
        const EkzMesh* lMesh = static_cast<const EkzMesh*>(pGeometry);
        switch (pMode)
        {
        case EkzLayerElement::eByControlPoint:
            return lMesh->GetControlPointsCount();
        case EkzLayerElement::eByPolygonVertex:
            return lMesh->GetPolygonVertexCount();
        case EkzLayerElement::eByPolygon:
            return lMesh->GetPolygonCount();
        case EkzLayerElement::eByEdge:
            return lMesh->GetMeshEdgeCount();
        default:
            return 1;
        }
    }
    return pMode == EkzLayerElement::eByControlPoint ? pGeometry->GetControlPointsCount() : 1;
}
