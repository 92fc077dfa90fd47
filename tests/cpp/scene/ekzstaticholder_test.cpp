#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/ekzdatatypes.h"
#include "ekzsdk/core/ekzevent.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzproperty.h"
#include "ekzsdk/scene/animation/ekzanimevaluator.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekznull.h"
#include "ekzsdk/scene/shading/ekzbindingoperator.h"
#include "ekzsdk/scene/shading/ekzbindingtable.h"
#include "ekzsdk/scene/shading/ekzimplementation.h"
#include "ekzsdk/scene/shading/ekzpropertyentryview.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
class CountingHandler : public EkzEventHandler
{
public:
    explicit CountingHandler(int pType) : mType(pType) {}
    int GetHandledEventType() const override { return mType; }
    void HandleEvent(const EkzEventBase&) override { ++mCalls; }

    int mType;
    int mCalls = 0;
};

// A program's own holder of a manager, made before anything of the SDK is used: the SDK's
// statics come to life after it, and it is destroyed at exit after they would be.
struct ManagerHolder
{
    ~ManagerHolder()
    {
        if (mManager)
            mManager->Destroy();
    }
    EkzManager* mManager = nullptr;
};

EkzManager* gsExitManager = nullptr;

// At namespace scope the holder is made before the library's own namespace-scope tables.
ManagerHolder gsNamespaceHolder;
ManagerHolder* gsChosenHolder = nullptr;

void DestroyExitManager()
{
    if (gsExitManager)
        gsExitManager->Destroy();
}

// The manager goes at exit, either with a static holder of the program's or from an exit
// handler, both set up before the SDK is first used.
void FillAndExit(bool pFromExitHandler)
{
    static ManagerHolder sHolder;
    if (pFromExitHandler && std::atexit(&DestroyExitManager) != 0)
        std::exit(4);
    EkzManager* lManager = EkzManager::Create();
    (pFromExitHandler ? gsExitManager : sHolder.mManager) = lManager;
    if (gsChosenHolder)
    {
        sHolder.mManager = nullptr;
        gsChosenHolder->mManager = lManager;
    }

    EkzScene* lScene = EkzScene::Create(lManager, "scene");
    EkzNode* lNode = EkzNode::Create(lScene, "node");
    lNode->SetNodeAttribute(EkzNull::Create(lScene, "null"));
    lScene->GetRootNode()->AddChild(lNode);
    lNode->LclTranslation.Set(EkzDouble3(1.0, 2.0, 3.0));
    if (lNode->EvaluateGlobalTransform(EkzTime(0)).Get(3, 0) != 1.0)
        std::exit(2);
    lScene->GetAnimationEvaluator()->GetPropertyValue(lNode->LclRotation, EkzTime(0));

    EkzObject* lObject = EkzObject::Create(lManager, "object");
    EkzProperty lX = EkzProperty::Create(lObject, EkzFloatDT, "x");
    const float lTwo = 2.0f;
    lX.Set(&lTwo, eEkzFloat);
    EkzImplementation* lImplementation = EkzImplementation::Create(lManager, "implementation");
    EkzBindingOperator* lOperator = lImplementation->AddNewBindingOperator("op", "AddOp");
    EkzBindingTableEntry& lEntry = lOperator->AddNewEntry();
    lEntry.SetDestination("X");
    EkzPropertyEntryView(&lEntry, true, true).SetProperty("x");
    EEkzType lType = eEkzUndefined;
    void* lValue = nullptr;
    if (lOperator->Evaluate(lObject, &lType, &lValue))
        lOperator->FreeEvaluationResult(lType, lValue);

    CountingHandler* lHandler = EkzNew<CountingHandler>(EkzEventPostImport::GetStaticTypeId());
    lNode->AddListener(*lHandler);
    lNode->Emit(EkzEventPostImport(nullptr));
    if (lHandler->mCalls != 1)
        std::exit(3);

    std::exit(0);
}
} // namespace

// The child re-runs the program from its start, so the SDK's statics there are made after the
// holder is.
TEST(EkzStaticHolderDeathTest, AManagerDestroyedAtExitExitsCleanly)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(FillAndExit(false), testing::ExitedWithCode(0), "") << "static holder";
    EXPECT_EXIT(FillAndExit(true), testing::ExitedWithCode(0), "") << "exit handler";
}

TEST(EkzStaticHolderDeathTest, AManagerHeldAtNamespaceScopeIsDestroyedCleanlyAtExit)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT((gsChosenHolder = &gsNamespaceHolder, FillAndExit(false)), testing::ExitedWithCode(0), "");
}
