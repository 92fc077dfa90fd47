#include "ekzsdk/scene/ekzscene.h"

#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzquery.h"
#include "ekzsdk/fileio/ekzglobalcamerasettings.h"
#include "ekzsdk/fileio/ekzgloballightsettings.h"
#include "ekzsdk/fileio/ekzglobalsettings.h"
#include "ekzsdk/scene/animation/ekzanimevalclassic.h"
#include "ekzsdk/scene/animation/ekzanimstack.h"
#include "ekzsdk/scene/ekzdocumentinfo.h"
#include "ekzsdk/scene/ekztakeinfo.h"
#include "ekzsdk/scene/ekzthumbnail.h"
#include "ekzsdk/scene/geometry/ekznode.h"

#include <cstdint>

EkzClassId EkzScene::ClassId;

namespace
{
const char* const gsRootNodeName = "RootNode";
const char* const gsGlobalSettingsName = "GlobalSettings";
const char* const gsEvaluatorName = "EkzSdkSceneEvaluator";
const int gsTimeWarpGrowth = 20;

// A time-warp set as the scenes share it: the map comes first, so that the map's address is the
// record's.
struct TimeWarpSet
{
    TimeWarpSet() : mMap(gsTimeWarpGrowth), mRefCount(1) {}

    EkzMultiMap mMap;
    EkzInt32 mRefCount;
};

TimeWarpSet* RecordOf(EkzHandle pHandle)
{
    return reinterpret_cast<TimeWarpSet*>(static_cast<uintptr_t>(pHandle));
}

EkzHandle HandleOf(TimeWarpSet* pRecord)
{
    return static_cast<EkzHandle>(reinterpret_cast<uintptr_t>(pRecord));
}

// Read straight from a short list without a view yet, as the class lookups do: a filtered view
// made for it would be kept in step with every link the scene gets afterwards, and a read asks
// for it before any.
EkzGlobalSettings* FirstGlobalSettings(const EkzProperty& pRoot)
{
    const EkzCriteria lSettings = EkzCriteria::ObjectType(EkzGlobalSettings::ClassId);
    if (pRoot.HasSrcObjectView(lSettings))
        return static_cast<EkzGlobalSettings*>(pRoot.GetSrcObject(lSettings, 0));
    return static_cast<EkzGlobalSettings*>(pRoot.GetSrcObjectOfClass(EkzGlobalSettings::ClassId, 0));
}

// Lists up to this long are read straight from their links.
const int kDirectLimit = 16;

// Every link of the thumbnail's root property, of any kind.
int ConnectionTotal(const EkzObject* pObject)
{
    const EkzProperty& lRoot = pObject->RootProperty;
    return lRoot.GetSrcObjectCount() + lRoot.GetDstObjectCount() + lRoot.GetSrcPropertyCount() +
           lRoot.GetDstPropertyCount();
}
} // namespace

void DecreaseTimeWarpSetReferencesAndUpdate(EkzCharPtrSet& pTimeWarpSets)
{
    const int lCount = pTimeWarpSets.GetCount();
    for (int i = 0; i < lCount; ++i)
    {
        TimeWarpSet* lRecord = RecordOf(pTimeWarpSets.GetFromIndex(i));
        if (lRecord && --lRecord->mRefCount <= 0)
            EkzDelete(lRecord);
    }
    // The table never lists a set it holds no reference to.
    pTimeWarpSets.Clear();
}

EkzScene::EkzScene(EkzManager& pManager, const char* pName)
    : EkzDocument(pManager, pName), mRootNode(nullptr), mGlobalLightSettings(nullptr),
      mGlobalCameraSettings(nullptr), mAnimationEvaluator(nullptr), mCurrentAnimationStack(nullptr),
      mTakeTimeWarpSet(gsTimeWarpGrowth), mKeepingLinks(false)
{
}

EkzScene::~EkzScene()
{
    // Destruct released the sets and the settings; the table's own storage goes with it.
    EkzArrayDelete(mTakeInfos);
}

EkzClassId EkzScene::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzScene::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzScene>(pManager, pName, pFrom);
}

EkzScene* EkzScene::Create(EkzManager* pManager, const char* pName)
{
    if (!pManager)
        return nullptr;
    return static_cast<EkzScene*>(pManager->CreateNewObjectFromClassId(ClassId, pName));
}

EkzScene* EkzScene::Create(EkzObject* pContainer, const char* pName)
{
    EkzManager* lManager = pContainer ? pContainer->GetEkzManager() : nullptr;
    if (!lManager)
        return nullptr;
    return static_cast<EkzScene*>(lManager->CreateNewObjectFromClassId(ClassId, pName, pContainer));
}

// ---------------------------------------------------------------------------------------------
// Life cycle.

void EkzScene::Construct(const EkzObject* pFrom)
{
    EkzDocument::Construct(pFrom);
    mRootNode = EkzNode::Create(this, gsRootNodeName);
    mGlobalLightSettings = EkzNew<EkzGlobalLightSettings>();
    mGlobalCameraSettings = EkzNew<EkzGlobalCameraSettings>(GetEkzManager(), this);
    EkzGlobalSettings::Create(this, gsGlobalSettingsName);
    mCurrentAnimationStack = nullptr;
    mAnimationEvaluator = EkzAnimEvalClassic::Create(this, gsEvaluatorName);

    if (pFrom && pFrom->GetClassId().Is(ClassId))
    {
        const EkzScene* lFrom = static_cast<const EkzScene*>(pFrom);
        if (lFrom->mGlobalLightSettings)
            *mGlobalLightSettings = *lFrom->mGlobalLightSettings;
        if (lFrom->mGlobalCameraSettings)
            *mGlobalCameraSettings = *lFrom->mGlobalCameraSettings;
        EkzGlobalSettings* lMine = FirstGlobalSettings(RootProperty);
        const EkzGlobalSettings* lTheirs = FirstGlobalSettings(lFrom->RootProperty);
        if (lMine && lTheirs)
            lMine->Copy(*lTheirs);
    }
}

void EkzScene::Destruct(bool pRecursive)
{
    // Nodes still write their properties while they go: from here on they find no evaluator,
    // whose object goes with the sources.
    mAnimationEvaluator = nullptr;
    mCurrentAnimationStack = nullptr;

    EkzDelete(mGlobalLightSettings);
    mGlobalLightSettings = nullptr;
    EkzDelete(mGlobalCameraSettings);
    mGlobalCameraSettings = nullptr;

    DecreaseTimeWarpSetReferencesAndUpdate(mTakeTimeWarpSet);
    EkzArrayDelete(mTakeInfos);

    // In wipe mode the links are left as they are and may name objects that are gone.
    if (!GetWipeMode())
    {
        // A thumbnail that no other document's info shows goes with the scene.
        EkzDocumentInfo* lInfo = GetDocumentInfo();
        EkzThumbnail* lThumbnail = lInfo ? lInfo->GetSceneThumbnail() : nullptr;
        if (lThumbnail && ConnectionTotal(lThumbnail) < 2)
            lThumbnail->Destroy(false);

        if (pRecursive)
        {
            // A source already on its way out stays listed: it is stepped over, not waited for.
            for (int i = 0; i < RootProperty.GetSrcObjectCount();)
            {
                EkzObject* lSource = RootProperty.GetSrcObject(i);
                if (lSource)
                    lSource->Destroy(false);
                if (!lSource || RootProperty.GetSrcObject(i) == lSource)
                    ++i;
            }
        }
    }

    EkzDocument::Destruct(pRecursive);
    mRootNode = nullptr;
}

void EkzScene::Clear()
{
    mCurrentAnimationStack = nullptr;
    if (mGlobalCameraSettings)
        mGlobalCameraSettings->RestoreDefaultSettings();

    // The root node and the evaluator stay sources while everything else goes, so that the scene
    // hears of it should one of them go too; only the document's own clearing needs them out.
    // A short list without a view yet is read straight from its links: a read clears the scene
    // first, and a filtered view made here would be kept in step with every link the read makes.
    const bool lDirect = RootProperty.GetSrcCountDirect() <= kDirectLimit && !RootProperty.HasSrcObjectView();
    const auto lSourceCount = [&]() {
        return lDirect ? RootProperty.GetSrcObjectCountOfClass(EkzObject::ClassId) : RootProperty.GetSrcObjectCount();
    };
    const auto lSourceAt = [&](int pIndex) {
        return lDirect ? RootProperty.GetSrcObjectOfClass(EkzObject::ClassId, pIndex) : RootProperty.GetSrcObject(pIndex);
    };
    for (int i = 0; i < lSourceCount();)
    {
        EkzObject* lSource = lSourceAt(i);
        if (!lSource || lSource == mRootNode || lSource == mAnimationEvaluator)
        {
            ++i;
            continue;
        }
        lSource->Destroy(true);
        // Still listed: it was on its way out already.
        if (lSourceAt(i) == lSource)
            ++i;
    }

    if (mGlobalLightSettings)
        mGlobalLightSettings->RestoreDefaultSettings();
    ActiveAnimStackName.Set(EkzString(""));
    EkzArrayDelete(mTakeInfos);

    LinkKeptObjects(false);
    EkzDocument::Clear();
    LinkKeptObjects(true);

    // A root node destroyed since the construction is replaced.
    if (!mRootNode)
        mRootNode = EkzNode::Create(this, gsRootNodeName);
    if (mAnimationEvaluator)
        mAnimationEvaluator->Reset();
    else
        mAnimationEvaluator = EkzAnimEvalClassic::Create(this, gsEvaluatorName);

    EkzManager* lManager = GetEkzManager();
    EkzGlobalSettings* lSettings = EkzGlobalSettings::Create(lManager, gsGlobalSettingsName);
    if (lSettings)
        RootProperty.ConnectSrcObject(lSettings);

    if (lManager && lManager->HasDefaultAnimationEvaluator())
        lManager->GetDefaultAnimationEvaluator()->Reset();
}

void EkzScene::LinkKeptObjects(bool pConnect)
{
    mKeepingLinks = true;
    EkzObject* lKept[] = {mRootNode, mAnimationEvaluator};
    try
    {
        for (EkzObject* lObject : lKept)
        {
            if (!lObject)
                continue;
            if (pConnect)
                RootProperty.ConnectSrcObject(lObject);
            else
                RootProperty.DisconnectSrcObject(lObject);
        }
    }
    catch (...)
    {
        mKeepingLinks = false;
        throw;
    }
    mKeepingLinks = false;
}

bool EkzScene::ConnectNotify(const EkzConnectEvent& pEvent)
{
    enum
    {
        eAfterDisconnect = 5
    };
    const EkzProperty* lSrc = pEvent.GetSrc();
    const EkzProperty* lDst = pEvent.GetDst();
    if (pEvent.GetType() == eAfterDisconnect && lSrc && lDst && *lDst == RootProperty &&
        lSrc->GetPropertyHandle().IsRoot())
    {
        // The object is still alive here; once out of the scene nothing says for how long.
        EkzObject* lObject = lSrc->GetEkzObject();
        if (lObject && !RootProperty.IsConnectedSrcObject(lObject))
        {
            if (lObject == mCurrentAnimationStack)
                mCurrentAnimationStack = nullptr;
            if (!mKeepingLinks)
            {
                if (lObject == mAnimationEvaluator)
                    mAnimationEvaluator = nullptr;
                if (lObject == mRootNode)
                    mRootNode = nullptr;
            }
        }
    }
    return EkzDocument::ConnectNotify(pEvent);
}

// ---------------------------------------------------------------------------------------------
// Copies.

EkzObject& EkzScene::Copy(const EkzObject& pObject)
{
    if (!Copyable(pObject))
        return *this;
    const EkzScene& lOther = static_cast<const EkzScene&>(pObject);
    EkzDocument::Copy(pObject);

    if (mGlobalLightSettings && lOther.mGlobalLightSettings)
        *mGlobalLightSettings = *lOther.mGlobalLightSettings;
    if (mGlobalCameraSettings && lOther.mGlobalCameraSettings)
        *mGlobalCameraSettings = *lOther.mGlobalCameraSettings;
    EkzGlobalSettings* lMine = FirstGlobalSettings(RootProperty);
    const EkzGlobalSettings* lTheirs = FirstGlobalSettings(lOther.RootProperty);
    if (lMine && lTheirs)
        lMine->Copy(*lTheirs);

    DecreaseTimeWarpSetReferencesAndUpdate(mTakeTimeWarpSet);
    // Reading by index sorts the table first, which changes nothing it holds.
    EkzCharPtrSet& lOtherSets = const_cast<EkzCharPtrSet&>(lOther.mTakeTimeWarpSet);
    const int lCount = lOtherSets.GetCount();
    for (int i = 0; i < lCount; ++i)
    {
        const char* lName = nullptr;
        TimeWarpSet* lRecord = RecordOf(lOtherSets.GetFromIndex(i, &lName));
        if (!lRecord)
            continue;
        mTakeTimeWarpSet.Add(lName, HandleOf(lRecord));
        ++lRecord->mRefCount;
    }
    return *this;
}

// ---------------------------------------------------------------------------------------------
// Fixed content.

EkzNode* EkzScene::GetRootNode()
{
    return mRootNode;
}

EkzGlobalSettings& EkzScene::GetGlobalSettings()
{
    EkzGlobalSettings* lFound = FirstGlobalSettings(RootProperty);
    if (!lFound)
        lFound = EkzGlobalSettings::Create(this, gsGlobalSettingsName);
    return *lFound;
}

const EkzGlobalSettings& EkzScene::GetGlobalSettings() const
{
    return const_cast<EkzScene*>(this)->GetGlobalSettings();
}

EkzGlobalLightSettings& EkzScene::GetGlobalLightSettings()
{
    return *mGlobalLightSettings;
}

EkzGlobalCameraSettings& EkzScene::GetGlobalCameraSettings()
{
    return *mGlobalCameraSettings;
}

// ---------------------------------------------------------------------------------------------
// Animation.

EkzAnimStack* EkzScene::GetCurrentAnimationStack()
{
    if (mCurrentAnimationStack)
        return mCurrentAnimationStack;

    const EkzCriteria lStacks = EkzCriteria::ObjectType(EkzAnimStack::ClassId);
    const int lCount = RootProperty.GetSrcObjectCount(lStacks);
    if (lCount >= 2)
    {
        const EkzString lActive = ActiveAnimStackName.Get();
        for (int i = 0; i < lCount && !mCurrentAnimationStack; ++i)
        {
            EkzObject* lStack = RootProperty.GetSrcObject(lStacks, i);
            if (lStack && lActive == lStack->GetName())
                mCurrentAnimationStack = static_cast<EkzAnimStack*>(lStack);
        }
    }
    if (!mCurrentAnimationStack)
        mCurrentAnimationStack = static_cast<EkzAnimStack*>(RootProperty.GetSrcObject(lStacks, 0));
    return mCurrentAnimationStack;
}

void EkzScene::SetCurrentAnimationStack(EkzAnimStack* pAnimStack)
{
    if (pAnimStack == mCurrentAnimationStack)
        return;
    mCurrentAnimationStack = pAnimStack;
    if (mAnimationEvaluator)
        mAnimationEvaluator->Reset();
}

void EkzScene::SetAnimationEvaluator(EkzAnimEvaluator* pEvaluator)
{
    mAnimationEvaluator = pEvaluator;
}

EkzAnimEvaluator* EkzScene::GetAnimationEvaluator()
{
    return mAnimationEvaluator;
}

// ---------------------------------------------------------------------------------------------
// Time-warp sets.

EkzMultiMap* EkzScene::AddTakeTimeWarpSet(const char* pTakeName)
{
    TimeWarpSet* lRecord = EkzNew<TimeWarpSet>();
    try
    {
        mTakeTimeWarpSet.Add(EkzOrEmpty(pTakeName), HandleOf(lRecord));
    }
    catch (...)
    {
        EkzDelete(lRecord);
        throw;
    }
    return &lRecord->mMap;
}

EkzMultiMap* EkzScene::GetTakeTimeWarpSet(const char* pTakeName)
{
    TimeWarpSet* lRecord = RecordOf(mTakeTimeWarpSet.Get(EkzOrEmpty(pTakeName)));
    return lRecord ? &lRecord->mMap : nullptr;
}
