// Uses the SDK as another project's program would: the umbrella header, a manager, a scene with
// a node and a property, and the manager destroying what is left. Exits with 0 only when every
// step gave what it should.
#include "ekzsdk/ekzsdk.h"

#include <cstdio>
#include <cstring>

int main()
{
    EkzManager* lManager = EkzManager::Create();
    if (!lManager)
    {
        std::printf("no manager\n");
        return 1;
    }
    EkzObject* lScene = lManager->CreateNewObjectFromClassId(EkzScene::ClassId, "Consumer scene");
    EkzObject* lNode = lManager->CreateNewObjectFromClassId(EkzNode::ClassId, "Consumer node", lScene);
    bool lOk = lScene && lNode && lNode->Is<EkzNode>() &&
               std::strcmp(lNode->GetName(), "Consumer node") == 0 &&
               lScene->RootProperty.FindSrcObject("Consumer node") == lNode;
    if (lNode)
    {
        EkzProperty lCount = EkzProperty::Create(lNode, EkzIntDT, "Count");
        const int lIn = 42;
        int lOut = 0;
        lOk =
            lOk && lCount.IsValid() && lCount.Set(&lIn, eEkzInt) && lCount.Get(&lOut, eEkzInt) && lOut == lIn;
        std::printf("%s (%s) in %s, Count = %d\n", lNode->GetName(), lNode->GetClassId().GetName(),
                    lScene ? lScene->GetName() : "nothing", lOut);
    }
    lManager->Destroy();
    std::printf("%s\n", lOk ? "ok" : "FAILED");
    return lOk ? 0 : 1;
}
