/*
 * Turns pointer movement into camera movement in two stages. Begin, Notify and the framing methods
 * work on a target placement (position, look-at, up position, rotation and orthographic zoom), and
 * Update then carries the camera there, at once or eased over several calls. Setting the Camera
 * property records the placement that Restore brings back, aims the camera at its look-at and
 * calls Reset, which copies the camera's placement into the target. Without a camera, pointer
 * actions, Update and framing leave the target alone.
 */
#include "ekzsdk/utils/ekzcameramanipulator.h"

#include "ekzsdk/core/ekzdatatypes.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/scene/animation/ekzanimcurvenode.h"
#include "ekzsdk/scene/animation/ekzanimutilities.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekzcamera.h"
#include "ekzsdk/scene/geometry/ekznode.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <unordered_set>
#include <vector>

EkzClassId EkzCameraManipulator::ClassId;

namespace
{
const double gsEpsilon = 1e-6;

// The fourth component is 1 for a position that was read from a property; the getters below answer
// with 0 there when the node is missing.
EkzVector4 Point(const EkzDouble3& pValue)
{
    return EkzVector4(pValue[0], pValue[1], pValue[2], 1.0);
}

// Every compared component within pTolerance.
bool Near(const EkzVector4& pA, const EkzVector4& pB, double pTolerance, int pComponents = 4)
{
    for (int i = 0; i < pComponents; ++i)
        if (std::fabs(pA[i] - pB[i]) > pTolerance)
            return false;
    return true;
}

// The rotation of the matrix applied to a vector; w stays.
EkzVector4 Rotate(const EkzAMatrix& pMatrix, const EkzVector4& pVector)
{
    EkzAMatrix lRotation(pMatrix);
    // With the translation cleared, the matrix turns a direction or an offset without also
    // shifting it.
    lRotation.SetTOnly(EkzVector4(0.0, 0.0, 0.0, 0.0));
    return lRotation.MultT(pVector);
}

EkzAMatrix RotationOf(const EkzVector4& pEuler)
{
    EkzAMatrix lMatrix;
    lMatrix.SetROnly(pEuler);
    return lMatrix;
}

EkzVector4 Normalized(EkzVector4 pVector)
{
    pVector.Normalize();
    return pVector;
}

bool IsFiniteVector(const EkzVector4& pVector)
{
    return std::isfinite(pVector[0]) && std::isfinite(pVector[1]) && std::isfinite(pVector[2]);
}

// Sets x, y, z of a three-double property and, when it is animated, of its curve channels.
void SetWithChannels(EkzPropertyT<EkzDouble3>& pProperty, const EkzVector4& pValue, bool pChannels)
{
    pProperty.Set(EkzDouble3(pValue[0], pValue[1], pValue[2]));
    if (!pChannels)
        return;
    EkzAnimCurveNode* lCurveNode = pProperty.GetCurveNode(false);
    if (!lCurveNode)
        return;
    for (int c = 0; c < 3; ++c)
    {
        // A node may lack one of the three channels, so each is tested before it is written.
        EkzProperty lChannel = lCurveNode->GetChannel(c);
        if (lChannel.IsValid())
        {
            double lValue = pValue[c];
            lChannel.Set(&lValue, eEkzDouble, true);
        }
    }
}

EkzNode* FirstNodeSource(const EkzProperty& pProperty)
{
    EkzObject* lObject = pProperty.GetSrcObject(0);
    return lObject && lObject->Is<EkzNode>() ? static_cast<EkzNode*>(lObject) : nullptr;
}
} // namespace

bool NodeIsAnimated(EkzNode* pNode)
{
    // Remembers the nodes already visited, so that a loop in the parent chain ends the walk
    // instead of repeating it. An animated parent counts as well, since it moves the node too; a
    // null node is not animated.
    std::unordered_set<EkzNode*> lMet;
    for (EkzNode* lNode = pNode; lNode && lMet.insert(lNode).second; lNode = lNode->GetParent())
        if (lNode->LclTranslation.IsAnimated() || lNode->LclRotation.IsAnimated() || lNode->LclScaling.IsAnimated())
            return true;
    return false;
}

EkzCameraManipulator::EkzCameraManipulator(EkzManager& pManager, const char* pName)
    : EkzObject(pManager, pName), mCurrentAction(eNone), mBeginPosition{0.0f, 0.0f, 0.0f},
      mLastPosition{0.0f, 0.0f, 0.0f}, mUpsideDown(false), mOrthoZoom(0.0),
      mTargetPosition(0.0, 0.0, 0.0, 1.0), mTargetLookAt(0.0, 0.0, 0.0, 1.0), mTargetUp(0.0, 0.0, 0.0, 1.0)
{
    for (EkzVector4& lAxis : mSavedAxes)
        lAxis = EkzVector4(0.0, 0.0, 0.0, 0.0);
}

EkzCameraManipulator::~EkzCameraManipulator() {}

EkzClassId EkzCameraManipulator::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzCameraManipulator::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzCameraManipulator>(pManager, pName, pFrom);
}

EkzCameraManipulator* EkzCameraManipulator::Create(EkzManager* pManager, const char* pName)
{
    return pManager ? static_cast<EkzCameraManipulator*>(pManager->CreateNewObjectFromClassId(ClassId, pName))
                    : nullptr;
}

EkzCameraManipulator* EkzCameraManipulator::Create(EkzObject* pContainer, const char* pName)
{
    if (!pContainer || !pContainer->GetEkzManager())
        return nullptr;
    return static_cast<EkzCameraManipulator*>(
        pContainer->GetEkzManager()->CreateNewObjectFromClassId(ClassId, pName, pContainer));
}

void EkzCameraManipulator::ConstructProperties(bool pForceSet)
{
    EkzObject::ConstructProperties(pForceSet);
    Camera.StaticInit(this, "Camera", EkzReferenceObjectDT, nullptr, pForceSet);
    // Both sides start at 0, which HasViewport rejects: perspective pan and dolly and both framing
    // methods do nothing until the viewer has set a real size.
    ViewportWidth.StaticInit(this, "ViewportWidth", EkzFloatDT, 0.0f, pForceSet);
    ViewportHeight.StaticInit(this, "ViewportHeight", EkzFloatDT, 0.0f, pForceSet);
    Smooth.StaticInit(this, "Smooth", EkzBoolDT, true, pForceSet);
    SmoothSpeed.StaticInit(this, "SmoothSpeed", EkzDoubleDT, 10.0, pForceSet);
    InvertX.StaticInit(this, "InvertX", EkzBoolDT, false, pForceSet);
    InvertY.StaticInit(this, "InvertY", EkzBoolDT, false, pForceSet);
    Restore.StaticInit(this, "Restore", EkzBoolDT, false, pForceSet);
}

void EkzCameraManipulator::Construct(const EkzObject* pFrom)
{
    EkzObject::Construct(pFrom);
    // The manipulator is a viewer's tool and is kept out of what gets saved.
    SetObjectFlags(eSavable, false);
    Reset();
}

void EkzCameraManipulator::Destruct(bool pRecursive)
{
    // Runs before the base class is torn down, because the restore reaches the camera through the
    // Camera property.
    if (Restore.Get())
        RestoreInitialPlacement();
    EkzObject::Destruct(pRecursive);
}

// Writes back what PropertyNotify stored when the camera was set. The look-at goes to the look-at
// node if there is one, otherwise to the camera's interest position.
void EkzCameraManipulator::RestoreInitialPlacement()
{
    SetCameraPosition(mInitialPosition);
    SetCameraRotation(mInitialRotation);
    SetCameraLookAtPosition(mInitialLookAt);
}

// Ends any action and makes the target equal to the camera's present placement, so the next Update
// finds nothing to move. Call it after changing the camera directly; otherwise Update would pull
// the camera back to the old target. Without a camera the positions and the zoom become 0.
void EkzCameraManipulator::Reset()
{
    mCurrentAction = eNone;
    for (int i = 0; i < 3; ++i)
    {
        mBeginPosition[i] = 0.0f;
        mLastPosition[i] = 0.0f;
        mSavedAxes[i] = EkzVector4(0.0, 0.0, 0.0, 0.0);
    }
    mBeginCameraPosition = EkzVector4(0.0, 0.0, 0.0, 0.0);
    mUpsideDown = false;
    EkzCamera* lCamera = GetCamera();
    mOrthoZoom = lCamera ? lCamera->OrthoZoom.Get() : 0.0;
    mTargetPosition = GetCameraPosition();
    mTargetLookAt = GetCameraLookAtPosition();
    mTargetUp = GetCameraTargetUpPosition();
    mTargetRotation = GetCameraRotationMatrix();
}

// Related objects.

EkzCamera* EkzCameraManipulator::GetCamera() const
{
    EkzObject* lObject = Camera.GetSrcObject(0);
    return lObject && lObject->Is<EkzCamera>() ? static_cast<EkzCamera*>(lObject) : nullptr;
}

EkzNode* EkzCameraManipulator::GetCameraNode() const
{
    EkzCamera* lCamera = GetCamera();
    return lCamera ? lCamera->GetNode(0) : nullptr;
}

EkzNode* EkzCameraManipulator::GetCameraLookAtNode() const
{
    EkzNode* lNode = GetCameraNode();
    return lNode ? FirstNodeSource(lNode->LookAtProperty) : nullptr;
}

EkzNode* EkzCameraManipulator::GetCameraTargetUpNode() const
{
    EkzNode* lNode = GetCameraNode();
    return lNode ? FirstNodeSource(lNode->UpVectorProperty) : nullptr;
}

// The node's own translation, relative to its parent; no parent transform is applied. The look-at
// and up positions are read the same way from their nodes.
EkzVector4 EkzCameraManipulator::GetCameraPosition() const
{
    EkzNode* lNode = GetCameraNode();
    return lNode ? Point(lNode->LclTranslation.Get()) : EkzVector4(0.0, 0.0, 0.0, 0.0);
}

void EkzCameraManipulator::SetCameraPosition(const EkzVector4& pPosition)
{
    if (EkzNode* lNode = GetCameraNode())
        SetWithChannels(lNode->LclTranslation, pPosition, true);
}

EkzVector4 EkzCameraManipulator::GetCameraRotation() const
{
    EkzNode* lNode = GetCameraNode();
    return lNode ? Point(lNode->LclRotation.Get()) : EkzVector4(0.0, 0.0, 0.0, 0.0);
}

void EkzCameraManipulator::SetCameraRotation(const EkzVector4& pRotation)
{
    if (EkzNode* lNode = GetCameraNode())
        SetWithChannels(lNode->LclRotation, pRotation, true);
}

EkzVector4 EkzCameraManipulator::GetCameraLookAtPosition() const
{
    // A connected look-at node takes precedence over the camera's interest position, and
    // SetCameraLookAtPosition makes the same choice, so a value is read from where it was written.
    if (EkzNode* lLookAt = GetCameraLookAtNode())
        return Point(lLookAt->LclTranslation.Get());
    EkzCamera* lCamera = GetCamera();
    return lCamera ? Point(lCamera->InterestPosition.Get()) : EkzVector4(0.0, 0.0, 0.0, 0.0);
}

void EkzCameraManipulator::SetCameraLookAtPosition(const EkzVector4& pPosition)
{
    if (EkzNode* lLookAt = GetCameraLookAtNode())
        SetWithChannels(lLookAt->LclTranslation, pPosition, true);
    else if (EkzCamera* lCamera = GetCamera())
        SetWithChannels(lCamera->InterestPosition, pPosition, false);
}

EkzVector4 EkzCameraManipulator::GetCameraTargetUpPosition() const
{
    EkzNode* lUp = GetCameraTargetUpNode();
    return lUp ? Point(lUp->LclTranslation.Get()) : EkzVector4(0.0, 0.0, 0.0, 0.0);
}

void EkzCameraManipulator::SetCameraTargetUpPosition(const EkzVector4& pPosition)
{
    if (EkzNode* lUp = GetCameraTargetUpNode())
        SetWithChannels(lUp->LclTranslation, pPosition, true);
}

// The local rotation followed by the node's post-rotation. SetCameraRotationMatrix undoes the
// second factor, so the two methods form a pair.
EkzAMatrix EkzCameraManipulator::GetCameraRotationMatrix() const
{
    EkzAMatrix lMatrix = RotationOf(GetCameraRotation());
    if (EkzNode* lNode = GetCameraNode())
        lMatrix = lMatrix * RotationOf(Point(lNode->PostRotation.Get()));
    return lMatrix;
}

void EkzCameraManipulator::SetCameraRotationMatrix(const EkzAMatrix& pMatrix)
{
    EkzNode* lNode = GetCameraNode();
    if (!lNode)
        return;
    // Only the local rotation is written, so the post-rotation P is divided out first: the stored
    // rotation is M * inverse(P), and reading it back gives M * inverse(P) * P = M.
    const EkzAMatrix lMatrix = pMatrix * RotationOf(Point(lNode->PostRotation.Get())).Inverse();
    SetCameraRotation(lMatrix.GetROnly());
}

// Builds three perpendicular axes and returns the distance between the points. pX points from pB
// to pA, so with the eye as pA it leads away from the look-at. For pA (0,0,5), pB (0,0,0) and up
// (0,1,0) the result is pX (0,0,1), pZ (-1,0,0), pY (0,1,0) and 5. Without a camera it returns 0
// and leaves the axes untouched.
double EkzCameraManipulator::ComputeRotationAxis(EkzVector4& pX, EkzVector4& pY, EkzVector4& pZ,
                                                 const EkzVector4& pA, const EkzVector4& pB,
                                                 const EkzVector4& pUp) const
{
    if (!GetCamera())
        return 0.0;
    const EkzVector4 lZero(0.0, 0.0, 0.0, 0.0);
    pX = pA - pB;
    const double lDistance = pX.Length();
    // Coinciding points give no direction, so the x axis stands in for it.
    if (Near(pX, lZero, gsEpsilon))
        pX[0] = 1.0;
    else
        pX.Normalize();
    pY = pUp;
    if (Near(pUp, lZero, gsEpsilon))
        pY[1] = 1.0;
    // The given up vector need not be perpendicular to pX. The first product finds the side axis,
    // and the second derives an up axis that is square to both.
    pZ = Normalized(pX.CrossProduct(pY));
    pY = Normalized(pZ.CrossProduct(pX));
    return lDistance;
}

void EkzCameraManipulator::ComputeRotationMatrix(EkzAMatrix& pMatrix, const EkzVector4& pA, const EkzVector4& pB,
                                                 const EkzVector4& pUp) const
{
    EkzVector4 lX;
    EkzVector4 lY;
    EkzVector4 lZ;
    ComputeRotationAxis(lX, lY, lZ, pA, pB, pUp);
    pMatrix.SetRow(0, lX);
    pMatrix.SetRow(1, lY);
    pMatrix.SetRow(2, lZ);
}

// Aims the camera from its position at its look-at, with the camera's up vector deciding the roll.
// It writes the camera itself and not the target, so PropertyNotify calls Reset afterwards.
void EkzCameraManipulator::UpdateCameraRotation()
{
    EkzCamera* lCamera = GetCamera();
    if (!lCamera)
        return;
    EkzAMatrix lMatrix;
    ComputeRotationMatrix(lMatrix, GetCameraPosition(), GetCameraLookAtPosition(), Point(lCamera->UpVector.Get()));
    SetCameraRotationMatrix(lMatrix);
}

// Notifications.

bool EkzCameraManipulator::ConnectNotify(const EkzConnectEvent& pEvent)
{
    const EkzProperty* lSrc = pEvent.GetSrc();
    const EkzProperty* lDst = pEvent.GetDst();
    if (pEvent.GetType() == 0 && pEvent.GetDirection() == 0 && lSrc && lDst && *lDst == Camera)
    {
        EkzObject* lObject = lSrc->GetEkzObject();
        // Only a connection from the camera object itself, through its root property, is examined.
        // Returning false here refuses it; other connections go on to the base class.
        if (lObject && lObject->Is<EkzCamera>() && *lSrc == lObject->RootProperty)
        {
            EkzCamera* lCamera = static_cast<EkzCamera*>(lObject);
            // An animated camera would fight the manipulator at every evaluation.
            if (lCamera->Roll.IsAnimated() || NodeIsAnimated(lCamera->GetNode(0)))
                return false;
        }
    }
    return EkzObject::ConnectNotify(pEvent);
}

bool EkzCameraManipulator::PropertyNotify(EPropertyNotifyType pType, EkzProperty& pProperty)
{
    if (pProperty == Camera)
    {
        // The first set runs while the properties are made, before "Restore" exists.
        if (pType == ePropertySetRequest && Restore.IsValid() && Restore.Get())
            RestoreInitialPlacement();
        else if (pType == ePropertySet)
        {
            // The order matters. The placement is recorded before UpdateCameraRotation rewrites
            // the rotation, or Restore would bring back the re-aimed camera; Reset comes last, so
            // that the target starts from the new rotation.
            mInitialPosition = GetCameraPosition();
            mInitialRotation = GetCameraRotation();
            mInitialLookAt = GetCameraLookAtPosition();
            UpdateCameraRotation();
            Reset();
        }
    }
    return EkzObject::PropertyNotify(pType, pProperty);
}

// Pointer actions.

void EkzCameraManipulator::Begin(EAction pAction, float pX, float pY)
{
    mCurrentAction = eNone;
    EkzCamera* lCamera = GetCamera();
    if (!lCamera)
        return;
    mCurrentAction = pAction;
    // Notify measures movement from the last position, so both start at the pointer and the first
    // Notify yields only what was moved since.
    mBeginPosition[0] = mLastPosition[0] = pX;
    mBeginPosition[1] = mLastPosition[1] = pY;
    mBeginPosition[2] = mLastPosition[2] = 0.0f;
    // Taken from the target and not from the camera, which may still be easing. LimitDolly uses it
    // to tell from which side the look-at is being approached.
    mBeginCameraPosition = mTargetPosition;
    // The axes are frozen for the whole action in the order side, up, and the line between look-at
    // and eye, which is the order Notify reads them in.
    mSavedAxes[0] = mTargetRotation.GetRow(2);
    mSavedAxes[1] = mTargetRotation.GetRow(1);
    mSavedAxes[2] = mTargetRotation.GetRow(0);
    if (pAction != eOrbit)
        return;
    // Orbiting is not offered for an orthographic camera; the same drag pans it instead, and a z
    // movement zooms.
    if (lCamera->ProjectionType.Get() == EkzCamera::eOrthogonal)
        mCurrentAction = ePanDolly;
    else
    {
        // Decided once per action, from the camera's real up axis and before that axis is
        // replaced. If it were tested in Notify, the horizontal direction could flip in the middle
        // of a drag that passes over the top.
        mUpsideDown = mSavedAxes[1][1] < 0.0;
        mSavedAxes[1] = Point(lCamera->UpVector.Get());
    }
}

void EkzCameraManipulator::End()
{
    mCurrentAction = eNone;
}

// One complete step without a drag: as Begin starts at 0, the arguments are themselves the
// distances moved.
void EkzCameraManipulator::Action(EAction pAction, float pX, float pY, float pZ)
{
    Begin(pAction, 0.0f, 0.0f);
    Notify(pX, pY, pZ);
    mCurrentAction = eNone;
}

namespace
{
// The dolly's new position, kept at least 1 unit before the look-at on the line of approach.
EkzVector4 LimitDolly(const EkzVector4& pPosition, const EkzVector4& pLookAt, const EkzVector4& pBegin)
{
    // With the look-at at 0 and a start at (0,0,10), a position of (0,0,4) is kept. (0,0,0.5) is
    // too close and (0,0,-3) has passed the look-at, which shows as a negative dot product; both
    // become (0,0,1).
    const EkzVector4 lApproach = pLookAt - pBegin;
    const EkzVector4 lLeft = pLookAt - pPosition;
    if (lLeft.Length() < 1.0 || lApproach.DotProduct(lLeft) < 0.0)
        return pLookAt - Normalized(lApproach);
    return pPosition;
}
} // namespace

void EkzCameraManipulator::Notify(float pX, float pY, float pZ)
{
    EkzCamera* lCamera = GetCamera();
    // Actions outside the known ones were accepted by Begin and move nothing.
    if (!lCamera || mCurrentAction < eOrbit || mCurrentAction > ePanDolly)
        return;
    float lDx = pX - mLastPosition[0];
    float lDy = pY - mLastPosition[1];
    const float lDz = pZ - mLastPosition[2];
    // A movement this small is not recorded as the last position either, so slow movements add up
    // until they count.
    if (std::fabs(lDx) <= gsEpsilon && std::fabs(lDy) <= gsEpsilon && std::fabs(lDz) <= gsEpsilon)
        return;
    if (InvertX.Get())
        lDx = -lDx;
    if (InvertY.Get())
        lDy = -lDy;
    EkzVector4 lSide = mSavedAxes[0];
    EkzVector4 lUp = mSavedAxes[1];
    EkzVector4 lForward = mSavedAxes[2];
    const bool lOrtho = lCamera->ProjectionType.Get() == EkzCamera::eOrthogonal;
    const bool lTargetUp = GetCameraTargetUpNode() != nullptr;

    if (mCurrentAction == eOrbit)
    {
        // The vertical turn uses the side axis as it is now, since earlier steps of the same drag
        // have already turned it; the horizontal one keeps to the camera's up vector saved by
        // Begin. A movement of 30 gives an angle of 10.
        const EkzQuaternion lVertical(mTargetRotation.GetRow(2), lDy / 3.0);
        const EkzQuaternion lHorizontal(lUp, mUpsideDown ? lDx / 3.0 : -lDx / 3.0);
        EkzAMatrix lTurn;
        lTurn.SetQOnly(lHorizontal * lVertical);
        // Eye and up position swing around the look-at, which stays where it is. The rotation
        // takes the same turn, so the camera keeps facing the look-at.
        mTargetPosition = mTargetLookAt + Rotate(lTurn, mTargetPosition - mTargetLookAt);
        if (lTargetUp)
            mTargetUp = mTargetLookAt + Rotate(lTurn, mTargetUp - mTargetLookAt);
        mTargetRotation = lTurn * mTargetRotation;
    }
    else
    {
        const double lDistance = (mTargetLookAt - mTargetPosition).Length();
        // The step per pointer unit grows with the distance: 0.5 at a distance of 500. The lower
        // limit of 0.01 keeps the dolly moving close to the look-at, and the upper one of 1000
        // bounds it far away.
        lForward *= std::min(std::max(lDistance / 1000.0, 0.01), 1000.0);
        if (!lOrtho)
        {
            // Without a viewport a pointer unit has no length in the scene.
            if (!HasViewport())
                return;
            // Makes the pan follow the pointer at the depth of the look-at: at a distance of 100
            // and a width of 800, one unit moves 0.125. The width serves both axes, so that a
            // diagonal drag is not distorted.
            lSide *= lDistance / ViewportWidth.Get();
            lUp *= lDistance / ViewportWidth.Get();
        }
        if (mCurrentAction == eDolly)
        {
            // An orthographic view does not change with the eye's distance, so the zoom changes
            // instead: 2 becomes 2.2 for a movement of 100. The step is a share of the zoom, so at
            // 0 it could never grow again; the floor of 0.001 prevents that.
            if (lOrtho)
                mOrthoZoom = std::max(mOrthoZoom + (mOrthoZoom / 1000.0) * (lDy - lDx), 0.001);
            else
            {
                const EkzVector4 lNew =
                    LimitDolly(mTargetPosition + lForward * (lDy - lDx), mTargetLookAt, mBeginCameraPosition);
                if (!Near(lNew, mTargetPosition, gsEpsilon))
                {
                    if (lTargetUp)
                        mTargetUp += lNew - mTargetPosition;
                    mTargetPosition = lNew;
                }
            }
        }
        else if (mCurrentAction == ePan)
        {
            EkzVector4 lMove = lUp * lDy + lSide * lDx;
            if (lOrtho)
                lMove *= mOrthoZoom;
            // Eye, look-at and up position move together, so neither the rotation nor the distance
            // changes.
            mTargetPosition += lMove;
            mTargetLookAt += lMove;
            if (lTargetUp)
                mTargetUp += lMove;
        }
        else
        {
            EkzVector4 lMove = lUp * lDy + lSide * lDx;
            EkzVector4 lAlong = lForward * (-lDz);
            if (lOrtho)
            {
                mOrthoZoom = std::max(mOrthoZoom + (-lDz) * (mOrthoZoom / 1000.0), 0.001);
                lMove *= mOrthoZoom;
                lAlong = EkzVector4(0.0, 0.0, 0.0, 0.0);
            }
            else
            {
                // The limit is applied to the move along the view line alone, before the sideways
                // move is added; that one shifts the look-at as well and cannot bring the eye
                // closer.
                const EkzVector4 lNew = LimitDolly(mTargetPosition + lAlong, mTargetLookAt, mBeginCameraPosition);
                lAlong = Near(lNew, mTargetPosition, gsEpsilon) ? EkzVector4(0.0, 0.0, 0.0, 0.0) : lNew - mTargetPosition;
            }
            // These are offsets, and a fourth component other than 0 would alter that of the
            // positions they are added to.
            lMove[3] = 0.0;
            lAlong[3] = 0.0;
            mTargetPosition += lMove + lAlong;
            // The look-at takes only the sideways part. If it also took the part along the view
            // line, the distance would stay the same and nothing would be dollied.
            mTargetLookAt += lMove;
            if (lTargetUp)
                mTargetUp += lMove + lAlong;
        }
    }
    mLastPosition[0] = pX;
    mLastPosition[1] = pY;
    mLastPosition[2] = pZ;
}

// Moves the camera one step towards the target. pTime is the time elapsed since the last step, not
// a point in the animation; 0 jumps straight to the target.
void EkzCameraManipulator::Update(const EkzTime& pTime)
{
    EkzCamera* lCamera = GetCamera();
    if (!lCamera)
        return;
    EkzVector4 lPosition = GetCameraPosition();
    EkzVector4 lLookAt = GetCameraLookAtPosition();
    double lZoom = lCamera->OrthoZoom.Get();
    // Equal fourth components make the later differences pure offsets, and the four-component
    // comparison of the look-ats depends on them too.
    lPosition[3] = lLookAt[3] = mTargetPosition[3] = mTargetLookAt[3] = 1.0;
    if (Near(lPosition, mTargetPosition, gsEpsilon, 3) && Near(lLookAt, mTargetLookAt, gsEpsilon, 3) &&
        std::fabs(lZoom - mOrthoZoom) <= gsEpsilon)
        return;
    const bool lOrtho = lCamera->ProjectionType.Get() == EkzCamera::eOrthogonal;
    const bool lHasTargetUp = GetCameraTargetUpNode() != nullptr;
    EkzAMatrix lRotation = GetCameraRotationMatrix();
    EkzVector4 lUp = lHasTargetUp ? GetCameraTargetUpPosition() : EkzVector4(0.0, 0.0, 0.0, 0.0);

    // Each eased step covers only a share of what is left, so the steps keep shrinking; within
    // this distance the camera is put exactly on the target, which ends the movement.
    const bool lClose = Near(lPosition, mTargetPosition, 0.01, 3) && Near(lLookAt, mTargetLookAt, 0.01, 3) &&
                        std::fabs(lZoom - mOrthoZoom) <= 1e-5;
    if (!Smooth.Get() || pTime.Get() == 0 || lClose)
    {
        lRotation = mTargetRotation;
        lPosition = mTargetPosition;
        lLookAt = mTargetLookAt;
        if (lHasTargetUp)
            lUp = mTargetUp;
        if (lOrtho)
            lZoom = mOrthoZoom;
    }
    else
    {
        // The share of the remaining way covered by this step. At the default speed of 10, 0.02
        // seconds give 0.2, and 0.1 seconds or more give 1; the cap keeps a long step from
        // overshooting.
        const double lF = std::min(std::fabs(pTime.GetSecondDouble() * SmoothSpeed.Get()), 1.0);
        const EkzVector4 lD0 = lPosition - lLookAt;
        const EkzVector4 lD1 = mTargetPosition - mTargetLookAt;
        const EkzVector4 lNormal = lD0.CrossProduct(lD1);
        // The eye's offsets from the look-at are parallel, as after a pan or a dolly. No turn is
        // needed, so the rotation stays and the eye moves in a straight line.
        if (Near(lNormal, EkzVector4(0.0, 0.0, 0.0, 0.0), gsEpsilon, 3))
        {
            lPosition += (mTargetPosition - lPosition) * lF;
            lUp += (mTargetUp - lUp) * lF;
        }
        else
        {
            const EkzAMatrix lNext = lRotation.Slerp(mTargetRotation, lF);
            // The part of the turn that belongs to this step. Swinging the eye around the look-at
            // by it keeps the eye on an arc; a straight line would cut across and bring it too
            // close on the way.
            const EkzAMatrix lTurn = lNext * lRotation.Inverse();
            lRotation = lNext;
            lPosition = lLookAt + Rotate(lTurn, lD0);
            lUp = lLookAt + Rotate(lTurn, lUp - lLookAt);
            const double lLength0 = lD0.Length();
            const double lLength1 = lD1.Length();
            if (std::fabs(lLength1 - lLength0) > gsEpsilon)
            {
                // The turn kept the old distance, so the difference is eased separately: from 10
                // towards 6 with a share of 0.5, the eye moves 2 closer and stands at 8.
                const EkzVector4 lStep = Normalized(lLookAt - lPosition) * (lF * (lLength0 - lLength1));
                lPosition += lStep;
                lUp += lStep;
            }
            if (!Near(lLookAt, mTargetLookAt, gsEpsilon))
            {
                // Carries the eye along with the step that the look-at is about to take.
                const EkzVector4 lStep = (mTargetLookAt - lLookAt) * lF;
                lPosition += lStep;
                lUp += lStep;
            }
        }
        // Must follow both branches, since they work from the look-at as it was before this step.
        lLookAt += (mTargetLookAt - lLookAt) * lF;
        if (lOrtho)
            lZoom += (mOrthoZoom - lZoom) * lF;
    }
    SetCameraRotationMatrix(lRotation);
    SetCameraPosition(lPosition);
    SetCameraLookAtPosition(lLookAt);
    if (lHasTargetUp)
        SetCameraTargetUpPosition(lUp);
    if (lOrtho)
        lCamera->OrthoZoom.Set(lZoom);
}

// Framing.

bool EkzCameraManipulator::HasViewport() const
{
    const float lWidth = ViewportWidth.Get();
    const float lHeight = ViewportHeight.Get();
    return lWidth > 0.0f && lHeight > 0.0f && std::isfinite(lWidth) && std::isfinite(lHeight);
}

bool EkzCameraManipulator::ViewAngles(EkzCamera& pCamera, const EkzTime& pTime, double& pHalfAngle,
                                      double& pAspect) const
{
    // Forced: a value the viewer has just set must not come back from the evaluator's cache.
    const double lFocal = pCamera.FocalLength.EvaluateValue(pTime, true);
    // The field of view is halved and turned into radians for the tangent: 90 becomes about
    // 0.7854, whose tangent is 1.
    pHalfAngle = pCamera.ComputeFieldOfView(lFocal) * 0.008726646259971648;
    pAspect = pCamera.FilmAspectRatio.Get();
    const double lTangent = std::tan(pHalfAngle);
    return std::isfinite(lTangent) && lTangent > 0.0 && std::isfinite(pAspect) && pAspect > 0.0;
}

// Finds the eye position from which the box fits the view, on the line from pCenter towards pEye.
// For an orthographic camera it also sets mOrthoZoom, which the caller has to put back if it
// rejects the result. With no usable view angle it returns pEye, so a caller that must know the
// difference checks ViewAngles first.
EkzVector4 EkzCameraManipulator::ComputePositionToFitBBoxInFrustum(const EkzVector4& pMin, const EkzVector4& pMax,
                                                                   const EkzVector4& pCenter,
                                                                   const EkzVector4& pEye,
                                                                   const EkzAMatrix& pRotation, const EkzTime& pTime)
{
    EkzVector4 lDirection = pEye - pCenter;
    if (Near(lDirection, EkzVector4(0.0, 0.0, 0.0, 0.0), gsEpsilon))
        lDirection[0] = 1.0;
    else
        lDirection.Normalize();
    const EkzVector4 lCorners[8] = {
        EkzVector4(pMin[0], pMin[1], pMin[2], 1.0), EkzVector4(pMax[0], pMin[1], pMin[2], 1.0),
        EkzVector4(pMax[0], pMax[1], pMin[2], 1.0), EkzVector4(pMin[0], pMax[1], pMin[2], 1.0),
        EkzVector4(pMin[0], pMin[1], pMax[2], 1.0), EkzVector4(pMax[0], pMin[1], pMax[2], 1.0),
        EkzVector4(pMax[0], pMax[1], pMax[2], 1.0), EkzVector4(pMin[0], pMax[1], pMax[2], 1.0),
    };
    EkzCamera* lCamera = GetCamera();
    if (!lCamera)
        return EkzVector4(0.0, 0.0, 0.0, 0.0);
    const bool lOrtho = lCamera->ProjectionType.Get() == EkzCamera::eOrthogonal;
    // An orthographic camera keeps the viewing direction it had when it was connected, whatever
    // pEye says.
    if (lOrtho)
        lDirection = Normalized(mInitialPosition - mInitialLookAt);
    double lHalfAngle = 0.0;
    double lAspect = 0.0;
    // Dividing by a view that has no angle would put the camera at an infinite distance.
    if (!ViewAngles(*lCamera, pTime, lHalfAngle, lAspect))
        return pEye;
    const double lNear = lCamera->NearPlane.EvaluateValue(pTime, true);
    const double lFar = lCamera->FarPlane.EvaluateValue(pTime, true);

    // The inverse rotation brings the corners into the camera's own axes, so the extents below are
    // measured as the camera sees them and not along the axes of the scene.
    const EkzAMatrix lInverse = pRotation.Inverse();
    const EkzVector4 lDc = Rotate(lInverse, lDirection);
    double lDmin = DBL_MAX;
    double lDmax = -DBL_MAX;
    // The limits start inverted, so the first corner replaces both.
    EkzVector4 lLo(DBL_MAX, DBL_MAX, DBL_MAX, 0.0);
    EkzVector4 lHi(-DBL_MAX, -DBL_MAX, -DBL_MAX, 0.0);
    const double lDcSquare = lDc.DotProduct(lDc);
    for (const EkzVector4& lCorner : lCorners)
    {
        const EkzVector4 lV = Rotate(lInverse, lCorner - pCenter);
        // How far the corner lies towards the eye, counted from the centre. The largest value
        // belongs to the corner nearest the eye and the smallest to the farthest.
        const double lP = lDc.DotProduct(lV);
        lDmax = std::max(lDmax, lP);
        lDmin = std::min(lDmin, lP);
        // Takes the depth part out of the corner's offset, leaving what spreads across the view.
        // Dividing by the squared length keeps this right even if the direction is not exactly of
        // length 1.
        const EkzVector4 lAcross = lV - lDc * (lDcSquare > 0.0 ? lV.DotProduct(lDc) / lDcSquare : 0.0);
        for (int c = 0; c < 3; ++c)
        {
            lLo[c] = std::min(lLo[c], lAcross[c]);
            lHi[c] = std::max(lHi[c], lAcross[c]);
        }
    }
    const double lS = lOrtho ? lAspect : 1.0 / lAspect;
    const EkzVector4 lExtent((lHi[0] - lLo[0]) * lS, (lHi[1] - lLo[1]) * lS, (lHi[2] - lLo[2]) * lS, 0.0);
    const double lSize = lExtent.Length();
    // A cube of side 2 seen face on spreads 2 by 2, so its diagonal is 2.83; with an aspect of 1
    // and a half angle of 45 degrees the eye is placed 2.83 from the centre.
    double lDist = lSize / std::tan(lHalfAngle);
    // Keeps the front of the box from being cut by the near plane. With a distance of 5, a front
    // corner at 4.5 and a near plane of 1, only 0.5 is left; the distance becomes 7 and the gap
    // 2.5.
    if (lNear > lDist - lDmax || lNear > lDist - lDmin)
        lDist += 2.0 * lNear;
    if (lDist - lDmax > lFar && lDist - lDmin > lFar)
        lDist -= 2.0 * lNear;
    if (lOrtho)
        mOrthoZoom = lSize * 0.001;
    EkzVector4 lResult = pCenter + lDirection * (lDist < 0.0 ? lNear : lDist);
    lResult[3] = 1.0;
    return lResult;
}

// Frames the whole scene or the selection by moving the target; the camera follows in Update. It
// returns false, with the target unchanged, if there is no scene, camera, viewport, view angle or
// finite bounding box.
bool EkzCameraManipulator::FrameObjects(bool pSelected, const EkzTime& pTime)
{
    EkzScene* lScene = GetScene();
    EkzCamera* lCamera = GetCamera();
    if (!lScene || !lCamera)
        return false;
    double lHalfAngle = 0.0;
    double lAspect = 0.0;
    if (!HasViewport() || !ViewAngles(*lCamera, pTime, lHalfAngle, lAspect))
        return false;
    EkzVector4 lMin;
    EkzVector4 lMax;
    EkzVector4 lCenter;
    if (!lScene->ComputeBoundingBoxMinMaxCenter(lMin, lMax, lCenter, pSelected, pTime))
        return false;
    if (!IsFiniteVector(lMin) || !IsFiniteVector(lMax) || !IsFiniteVector(lCenter))
        return false;
    lCenter[3] = 1.0;
    const double lZoom = mOrthoZoom;
    // The eye is shifted just as far as the look-at will be, which keeps the present viewing
    // direction.
    EkzVector4 lEye = mTargetPosition + (lCenter - mTargetLookAt);
    const EkzVector4 lPosition = ComputePositionToFitBBoxInFrustum(lMin, lMax, lCenter, lEye, mTargetRotation, pTime);
    if (!IsFiniteVector(lPosition))
    {
        // The fit has already changed the zoom of an orthographic camera, so a rejected result has
        // to undo it.
        mOrthoZoom = lZoom;
        return false;
    }
    EkzVector4 lDelta = lPosition - mTargetPosition;
    lDelta[3] = 0.0;
    mTargetLookAt = lCenter;
    mTargetPosition = lPosition;
    if (GetCameraTargetUpNode())
        mTargetUp += lDelta;
    return true;
}

// Centres the view on the surface under a screen position. It shifts eye, look-at and up position
// by the same amount, so direction and distance stay the same; if nothing is hit, nothing moves.
void EkzCameraManipulator::FrameScreenPosition(float pX, float pY, bool pCullBackface, const EkzTime& pTime)
{
    EkzScene* lScene = GetScene();
    EkzCamera* lCamera = GetCamera();
    if (!lScene || !lCamera)
        return;
    if (!HasViewport())
        return;
    const float lWidth = ViewportWidth.Get();
    const float lHeight = ViewportHeight.Get();
    std::vector<EkzNode*> lCandidates;
    EkzNode* lRoot = lScene->GetRootNode();
    for (int i = 0; i < lScene->GetNodeCount(); ++i)
    {
        EkzNode* lNode = lScene->GetNode(i);
        // The root and hidden nodes cannot be picked.
        if (lNode && lNode != lRoot && lNode->Show.Get())
            lCandidates.push_back(lNode);
    }
    if (lCandidates.empty())
        return;
    const EkzVector4 lDirection = lCamera->ComputeScreenToWorld(pX, pY, lWidth, lHeight, pTime);
    if (!IsFiniteVector(lDirection))
        return;
    bool lHit = false;
    EkzVector4 lNearest;
    double lNearestDistance = DBL_MAX;
    for (EkzNode* lNode : lCandidates)
    {
        EkzVector4 lPoint;
        // The ray starts at the target position, where the eye will come to rest, even if the
        // camera is still easing towards it.
        if (!lNode->EvaluateRayIntersectionPoint(lPoint, mTargetPosition, lDirection, pCullBackface, pTime))
            continue;
        const double lDistance = (lPoint - mTargetPosition).Length();
        // The nodes come in scene order and not by depth, so all of them are tested and the hit
        // closest to the eye wins.
        if (!lHit || lDistance < lNearestDistance)
        {
            lHit = true;
            lNearest = lPoint;
            lNearestDistance = lDistance;
        }
    }
    if (!lHit || Near(lNearest, mTargetLookAt, gsEpsilon))
        return;
    EkzVector4 lDelta = lNearest - mTargetLookAt;
    lDelta[3] = 0.0;
    mTargetLookAt += lDelta;
    mTargetPosition += lDelta;
    if (GetCameraTargetUpNode())
        mTargetUp += lDelta;
}
