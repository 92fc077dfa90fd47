#include "ekzsdk/utils/ekzscenecheckutility.h"

#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/core/ekzquery.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekzgeometrybase.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/ekznode.h"

#include <unordered_map>
#include <vector>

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
    // Every parent link counts, not only each node's first: raw connections can give a node
    // two parents, and walks over children then go round through the second.
    // 1 while a node's children are being walked, 2 once every path below it is known to end.
    std::unordered_map<const EkzObject*, int> lState;
    struct Frame
    {
        const EkzObject* mNode;
        EkzArray<EkzObject*> mChildren;
        int mNext;
    };
    std::vector<Frame> lStack;
    EkzArray<EkzObject*> lNodes;
    mScene->RootProperty.AppendSrcObjects(EkzCriteria::ObjectType(EkzNode::ClassId), lNodes);
    auto lEnter = [&](const EkzObject* pNode) {
        lState[pNode] = 1;
        lStack.push_back(Frame{pNode, EkzArray<EkzObject*>(), 0});
        pNode->RootProperty.AppendSrcObjectsOfClass(EkzNode::ClassId, lStack.back().mChildren);
    };
    for (int i = 0; i < lNodes.GetCount(); ++i)
    {
        if (lState.count(lNodes[i]))
            continue;
        lEnter(lNodes[i]);
        while (!lStack.empty())
        {
            Frame& lTop = lStack.back();
            if (lTop.mNext >= lTop.mChildren.GetCount())
            {
                lState[lTop.mNode] = 2;
                lStack.pop_back();
                continue;
            }
            const EkzObject* lChild = lTop.mChildren[lTop.mNext++];
            const auto lFound = lState.find(lChild);
            if (lFound == lState.end())
                lEnter(lChild);
            else if (lFound->second == 1)
                return true;
        }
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
