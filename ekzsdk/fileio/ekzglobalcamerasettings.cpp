/*
 * Gives a scene seven fixed producer cameras and a place for one camera switcher, and keeps the
 * name of the default camera and the viewing mode. Rows of gsProducers, ProducerSlot and mWatch
 * share the indexes 0 to 6, and the switcher has a slot of its own. CreateProducerCameras makes
 * and places the cameras, RestoreDefaultSettings puts them back to the table's values, and both
 * copy operations write into the existing cameras. Because other code can destroy a camera or the
 * switcher, a Watch is attached to the object in a slot and empties the slot when the object goes.
 */
#include "ekzsdk/fileio/ekzglobalcamerasettings.h"

#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzquery.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekzcamera.h"
#include "ekzsdk/scene/geometry/ekzcameraswitcher.h"
#include "ekzsdk/scene/geometry/ekznode.h"

namespace
{
// These serve as node names and as the keys that SetDefaultCamera and CopyProducerCamera compare,
// so changing one changes both what is created and what is accepted. The switcher's name is only
// accepted as a default camera; no node is created under it here.
const char* const gsPerspectiveName = "Producer Perspective";
const char* const gsFrontName = "Producer Front";
const char* const gsBackName = "Producer Back";
const char* const gsLeftName = "Producer Left";
const char* const gsRightName = "Producer Right";
const char* const gsTopName = "Producer Top";
const char* const gsBottomName = "Producer Bottom";
const char* const gsSwitcherName = "Camera Switcher";

// One fixed viewpoint: its node name and where it stands.
struct Producer
{
    const char* mName;
    EkzCamera::EProjectionType mProjection;
    double mPosition[3];
    double mUp[3];
};

// Row order has to match ProducerSlot: row 3 is the left view, and case 3 gives mCameraLeft. Top
// and bottom stand on the y axis, where an up vector along y would be parallel to the line to the
// origin, so theirs is -z.
const Producer gsProducers[] = {
    {gsPerspectiveName, EkzCamera::ePerspective, {0.0, 75.0, 300.0}, {0.0, 1.0, 0.0}},
    {gsFrontName, EkzCamera::eOrthogonal, {0.0, 0.0, 10000.0}, {0.0, 1.0, 0.0}},
    {gsBackName, EkzCamera::eOrthogonal, {0.0, 0.0, -10000.0}, {0.0, 1.0, 0.0}},
    {gsLeftName, EkzCamera::eOrthogonal, {-10000.0, 0.0, 0.0}, {0.0, 1.0, 0.0}},
    {gsRightName, EkzCamera::eOrthogonal, {10000.0, 0.0, 0.0}, {0.0, 1.0, 0.0}},
    {gsTopName, EkzCamera::eOrthogonal, {0.0, 10000.0, 0.0}, {0.0, 0.0, -1.0}},
    {gsBottomName, EkzCamera::eOrthogonal, {0.0, -10000.0, 0.0}, {0.0, 0.0, -1.0}},
};
// Comes to 7 from the table, but the cases of ProducerSlot and the entries of gsWalkOrder are
// written by hand; with an eighth row, index 7 would fall to the default case and give the bottom
// camera.
const int gsProducerCount = sizeof(gsProducers) / sizeof(gsProducers[0]);
// Rows of the table in the order copies and destruction walk them: perspective, top, bottom,
// front, back, right, left.
const int gsWalkOrder[] = {0, 5, 6, 1, 2, 4, 3};

bool IsProducerName(const char* pName)
{
    for (const Producer& lProducer : gsProducers)
    {
        if (EkzString(lProducer.mName) == pName)
            return true;
    }
    return false;
}

// The viewpoint's own settings over a camera whose properties are the class defaults.
void ApplyProducer(EkzCamera* pCamera, const Producer& pProducer)
{
    if (!pCamera)
        return;
    const EkzDouble3 lPosition(pProducer.mPosition[0], pProducer.mPosition[1], pProducer.mPosition[2]);
    pCamera->FieldOfView.Set(40.0);
    pCamera->FocalLength.Set(pCamera->ComputeFocalLength(40.0));
    pCamera->NearPlane.Set(0.1);
    pCamera->FarPlane.Set(10000.0);
    pCamera->ProjectionType.Set(pProducer.mProjection);
    pCamera->UpVector.Set(EkzDouble3(pProducer.mUp[0], pProducer.mUp[1], pProducer.mUp[2]));
    pCamera->Position.Set(lPosition);

    EkzNode* lNode = pCamera->GetNode(0);
    if (!lNode)
        return;
    lNode->SetVisibility(false);
    lNode->Show.Set(false);
    lNode->LclTranslation.Set(lPosition);
}

void ResetProducerCamera(EkzCamera* pCamera, const Producer& pProducer)
{
    if (!pCamera)
        return;
    // ApplyProducer sets only some properties; without the reset, a change made to another one
    // would survive.
    pCamera->Reset();
    ApplyProducer(pCamera, pProducer);
}
} // namespace

// Empties one slot when the object in it goes. The work is done in the destructor, and a null
// mSettings is the sign that the settings have let go and nothing may be called back.
class EkzGlobalCameraSettings::Watch : public EkzEventHandler
{
public:
    Watch(EkzGlobalCameraSettings* pSettings, int pSlot) : mSettings(pSettings), mSlot(pSlot) {}
    // Run when the watched object's emitter goes with the object, unless the settings let go
    // first.
    ~Watch() override
    {
        if (mSettings)
            mSettings->Forget(mSlot);
    }
    // Event type ids start at 2: no event is ever delivered to a watch.
    int GetHandledEventType() const override { return 0; }
    void HandleEvent(const EkzEventBase&) override {}

    EkzGlobalCameraSettings* mSettings;
    int mSlot;
};

EkzGlobalCameraSettings::EkzGlobalCameraSettings(EkzManager* pManager, EkzScene* pScene)
    : mScene(pScene), mDefaultViewingMode(eStandard), mCameraPerspective(nullptr), mCameraFront(nullptr),
      mCameraBack(nullptr), mCameraLeft(nullptr), mCameraRight(nullptr), mCameraTop(nullptr),
      mCameraBottom(nullptr), mCameraSwitcher(nullptr)
{
    for (Watch*& lWatch : mWatch)
        lWatch = nullptr;
    try
    {
        CreateProducerCameras(pManager);
    }
    catch (...)
    {
        // Out of memory half-way: no destructor runs, so what was made goes now.
        DestroyProducerCameras();
        throw;
    }
}

EkzGlobalCameraSettings::~EkzGlobalCameraSettings()
{
    DestroyProducerCameras();
}

// Gives a reference so that callers can also write the pointer. Valid for 0 to 6; the default case
// stands for 6, so eSwitcherSlot has to be sorted out by the caller, as GetSlot, SetSlot and
// Forget do.
EkzCamera*& EkzGlobalCameraSettings::ProducerSlot(int pIndex)
{
    switch (pIndex)
    {
    case 0:
        return mCameraPerspective;
    case 1:
        return mCameraFront;
    case 2:
        return mCameraBack;
    case 3:
        return mCameraLeft;
    case 4:
        return mCameraRight;
    case 5:
        return mCameraTop;
    default:
        return mCameraBottom;
    }
}

EkzCamera* EkzGlobalCameraSettings::ProducerSlot(int pIndex) const
{
    return const_cast<EkzGlobalCameraSettings*>(this)->ProducerSlot(pIndex);
}

EkzNodeAttribute* EkzGlobalCameraSettings::GetSlot(int pSlot) const
{
    if (pSlot == eSwitcherSlot)
        return mCameraSwitcher;
    return ProducerSlot(pSlot);
}

// The old watch goes first: WatchSlot does nothing while the slot has one, and the old object's
// end would later empty the slot of its successor. A null attribute just clears the slot.
void EkzGlobalCameraSettings::Install(int pSlot, EkzNodeAttribute* pAttribute)
{
    Unwatch(pSlot);
    SetSlot(pSlot, pAttribute);
    WatchSlot(pSlot);
}

void EkzGlobalCameraSettings::SetSlot(int pSlot, EkzNodeAttribute* pAttribute)
{
    if (pSlot == eSwitcherSlot)
        mCameraSwitcher = static_cast<EkzCameraSwitcher*>(pAttribute);
    else
        ProducerSlot(pSlot) = static_cast<EkzCamera*>(pAttribute);
}

void EkzGlobalCameraSettings::WatchSlot(int pSlot)
{
    EkzNodeAttribute* lAttribute = GetSlot(pSlot);
    if (!lAttribute || mWatch[pSlot])
        return;
    Watch* lWatch = EkzNew<Watch>(this, pSlot);
    mWatches.Bind(*lWatch);
    mWatch[pSlot] = lWatch;
    // Without its watch the slot could outlive the attribute: it is emptied instead.
    try
    {
        lAttribute->AddListener(*lWatch);
    }
    catch (...)
    {
        Unwatch(pSlot);
        SetSlot(pSlot, nullptr);
        throw;
    }
}

void EkzGlobalCameraSettings::Unwatch(int pSlot)
{
    Watch* lWatch = mWatch[pSlot];
    if (!lWatch)
        return;
    // Cut before Unbind: a watch destroyed with mSettings still set would call Forget and clear
    // the slot.
    lWatch->mSettings = nullptr;
    mWatch[pSlot] = nullptr;
    mWatches.Unbind(lWatch);
}

// Runs inside the watch's destructor, so it clears the pointers directly and does not go through
// Unwatch, which would work on the dying watch.
void EkzGlobalCameraSettings::Forget(int pSlot)
{
    // The watch is being destroyed by the attribute's emitter.
    mWatch[pSlot] = nullptr;
    if (pSlot == eSwitcherSlot)
        mCameraSwitcher = nullptr;
    else
        ProducerSlot(pSlot) = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Producer cameras.

void EkzGlobalCameraSettings::CreateProducerCameras()
{
    CreateProducerCameras(mScene ? mScene->GetEkzManager() : nullptr);
}

// Works in three passes: make a camera and node for each empty slot, give every camera its
// viewpoint's values, then watch the slots. Cameras already present are kept and reset.
void EkzGlobalCameraSettings::CreateProducerCameras(EkzManager* pManager)
{
    // A camera made here is reset before its node takes it: holding nothing of its own yet, it
    // skips the walk over every property that a reset of an attached camera makes.
    bool lMade[gsProducerCount] = {};
    if (pManager)
    {
        for (int i = 0; i < gsProducerCount; ++i)
        {
            if (ProducerSlot(i))
                continue;
            EkzCamera* lCamera = EkzCamera::Create(pManager, "");
            if (!lCamera)
                continue;
            EkzNode* lNode = nullptr;
            try
            {
                lCamera->Reset();
                lNode = EkzNode::Create(pManager, gsProducers[i].mName);
                if (lNode)
                    lNode->SetNodeAttribute(lCamera);
            }
            catch (...)
            {
                // Once attached, the camera goes with its node.
                const bool lAttached = lNode && lCamera->GetNode(0) == lNode;
                if (lNode)
                    lNode->Destroy(false);
                if (!lAttached)
                    lCamera->Destroy(false);
                throw;
            }
            if (!lNode || lCamera->GetNode(0) != lNode)
            {
                if (lNode)
                    lNode->Destroy(false);
                lCamera->Destroy(false);
                continue;
            }
            SetSlot(i, lCamera);
            lMade[i] = true;
        }
    }
    mDefaultCamera = gsPerspectiveName;
    mDefaultViewingMode = eStandard;
    for (int i = 0; i < gsProducerCount; ++i)
    {
        if (lMade[i])
            ApplyProducer(ProducerSlot(i), gsProducers[i]);
        else
            ResetProducerCamera(ProducerSlot(i), gsProducers[i]);
    }
    // Watched only from here on: a watched camera's writes are announced to its handlers.
    for (int i = 0; i < gsProducerCount; ++i)
        WatchSlot(i);
}

void EkzGlobalCameraSettings::DestroyProducerCameras()
{
    // Every node is looked up before any is destroyed: a node that is gone cannot be asked.
    EkzNode* lNodes[eSlotCount];
    int lNodeCount = 0;
    const auto lTake = [this, &lNodes, &lNodeCount](int pSlot)
    {
        const EkzNodeAttribute* lAttribute = GetSlot(pSlot);
        EkzNode* lNode = lAttribute ? lAttribute->GetNode(0) : nullptr;
        // Two slots may share a node, for example the top camera and the switcher; it is listed
        // once, as a second Destroy would hit an object already gone.
        for (int i = 0; i < lNodeCount && lNode; ++i)
        {
            if (lNodes[i] == lNode)
                lNode = nullptr;
        }
        if (lNode)
            lNodes[lNodeCount++] = lNode;
        // Lets go of the watch before any node is destroyed, so no destruction below calls back
        // into Forget.
        Install(pSlot, nullptr);
    };
    for (int lIndex : gsWalkOrder)
        lTake(lIndex);
    lTake(eSwitcherSlot);

    for (int i = 0; i < lNodeCount; ++i)
        lNodes[i]->Destroy(false);
}

// Missing cameras are not made again, since a null slot is skipped, and the switcher is left
// alone.
void EkzGlobalCameraSettings::RestoreDefaultSettings()
{
    mDefaultCamera = gsPerspectiveName;
    mDefaultViewingMode = eStandard;
    for (int i = 0; i < gsProducerCount; ++i)
        ResetProducerCamera(ProducerSlot(i), gsProducers[i]);
}

bool EkzGlobalCameraSettings::IsProducerCamera(EkzCamera* pCamera) const
{
    // Needed because an empty slot is null too and would match a null argument.
    if (!pCamera)
        return false;
    return pCamera == mCameraPerspective || pCamera == mCameraFront || pCamera == mCameraBack ||
           pCamera == mCameraLeft || pCamera == mCameraRight || pCamera == mCameraTop ||
           pCamera == mCameraBottom;
}

// Null if the camera could not be made or has been destroyed since; the six getters below behave
// the same.
EkzCamera* EkzGlobalCameraSettings::GetCameraProducerPerspective() const
{
    return mCameraPerspective;
}

EkzCamera* EkzGlobalCameraSettings::GetCameraProducerFront() const
{
    return mCameraFront;
}

EkzCamera* EkzGlobalCameraSettings::GetCameraProducerBack() const
{
    return mCameraBack;
}

EkzCamera* EkzGlobalCameraSettings::GetCameraProducerLeft() const
{
    return mCameraLeft;
}

EkzCamera* EkzGlobalCameraSettings::GetCameraProducerRight() const
{
    return mCameraRight;
}

EkzCamera* EkzGlobalCameraSettings::GetCameraProducerTop() const
{
    return mCameraTop;
}

EkzCamera* EkzGlobalCameraSettings::GetCameraProducerBottom() const
{
    return mCameraBottom;
}

// ---------------------------------------------------------------------------------------------
// Default camera and viewing mode.

bool EkzGlobalCameraSettings::SetDefaultCamera(const char* pCameraName, EkzStatus* pStatus)
{
    if (pStatus)
        pStatus->Clear();
    if (!pCameraName || !*pCameraName)
    {
        if (pStatus)
            pStatus->SetCode(EkzStatus::eInvalidParameter);
        return false;
    }

    // The eight built-in names pass without a look at the slots, so one is accepted even while its
    // camera is missing. Other names need a scene with a node of that name.
    bool lAccepted = IsProducerName(pCameraName) || EkzString(gsSwitcherName) == pCameraName;
    if (!lAccepted && mScene)
        lAccepted = mScene->RootProperty.FindSrcObject(EkzCriteria::ObjectType(EkzNode::ClassId), pCameraName,
                                                       0) != nullptr;
    if (!lAccepted)
    {
        if (pStatus)
            pStatus->SetCode(EkzStatus::eFailure, "Unable to find specified camera");
        return false;
    }
    mDefaultCamera = pCameraName;
    return true;
}

const char* EkzGlobalCameraSettings::GetDefaultCamera() const
{
    return mDefaultCamera.Buffer();
}

void EkzGlobalCameraSettings::SetDefaultViewingMode(EViewingMode pViewingMode)
{
    mDefaultViewingMode = pViewingMode;
}

EkzGlobalCameraSettings::EViewingMode EkzGlobalCameraSettings::GetDefaultViewingMode() const
{
    return mDefaultViewingMode;
}

// ---------------------------------------------------------------------------------------------
// Camera switcher.

EkzCameraSwitcher* EkzGlobalCameraSettings::GetCameraSwitcher() const
{
    return mCameraSwitcher;
}

// Replacing the switcher, also by null, destroys the old one's first node unless the new one uses
// it.
void EkzGlobalCameraSettings::SetCameraSwitcher(EkzCameraSwitcher* pCameraSwitcher)
{
    if (mCameraSwitcher == pCameraSwitcher)
        return;
    if (mCameraSwitcher)
    {
        EkzNode* lNode = mCameraSwitcher->GetNode(0);
        // A node that also carries the new switcher would take it along.
        bool lCarriesNew = false;
        for (int i = 0; pCameraSwitcher && lNode && !lCarriesNew; ++i)
        {
            EkzNode* lUser = pCameraSwitcher->GetNode(i);
            if (!lUser)
                break;
            lCarriesNew = lUser == lNode;
        }
        if (lNode && !lCarriesNew)
            lNode->Destroy(false);
    }
    // Holds also if the node took the old switcher along: its watch has then emptied the slot, and
    // Unwatch finds nothing to do.
    Install(eSwitcherSlot, pCameraSwitcher);
}

// ---------------------------------------------------------------------------------------------
// Copies.

EkzGlobalCameraSettings& EkzGlobalCameraSettings::operator=(const EkzGlobalCameraSettings& pOther)
{
    if (this == &pOther)
        return *this;
    mDefaultCamera = pOther.mDefaultCamera;
    mDefaultViewingMode = pOther.mDefaultViewingMode;
    // Values are copied camera by camera into this object's own cameras, so pointers, watches,
    // scene and switcher stay. A view missing on either side is skipped.
    for (int lIndex : gsWalkOrder)
    {
        EkzCamera* lMine = ProducerSlot(lIndex);
        const EkzCamera* lTheirs = pOther.ProducerSlot(lIndex);
        if (lMine && lTheirs)
            lMine->Copy(*lTheirs);
    }
    return *this;
}

// Copies into the existing producer camera, so its slot and watch stay. False for an empty or
// unknown name, a null camera, or a view whose camera is missing.
bool EkzGlobalCameraSettings::CopyProducerCamera(const char* pCameraName, const EkzCamera* pCamera,
                                                 bool pKeepSources)
{
    if (!pCameraName || !*pCameraName || !pCamera)
        return false;
    EkzCamera* lProducer = nullptr;
    for (int i = 0; i < gsProducerCount && !lProducer; ++i)
    {
        if (EkzString(gsProducers[i].mName) == pCameraName)
        {
            lProducer = ProducerSlot(i);
            if (!lProducer)
                return false;
        }
    }
    if (!lProducer)
        return false;

    lProducer->Copy(*pCamera);

    if (pKeepSources)
    {
        EkzNode* lFrom = pCamera->GetNode(0);
        EkzNode* lTo = lProducer->GetNode(0);
        // The nodes have to differ, or the loop would connect sources to the very list it walks.
        if (lFrom && lTo && lFrom != lTo)
        {
            const int lCount = lFrom->RootProperty.GetSrcObjectCount();
            for (int i = 0; i < lCount; ++i)
            {
                EkzObject* lSource = lFrom->RootProperty.GetSrcObject(i);
                // The source camera itself is left out, as connecting it would bring a second
                // camera to the producer's node.
                if (lSource && lSource != pCamera)
                    lTo->RootProperty.ConnectSrcObject(lSource);
            }
        }
    }
    return true;
}
