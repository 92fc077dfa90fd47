#ifndef EKZSDK_UTILS_EKZCAMERAMANIPULATOR_H
#define EKZSDK_UTILS_EKZCAMERAMANIPULATOR_H

#include "ekzsdk/core/base/ekztime.h"
#include "ekzsdk/core/ekzobject.h"
#include "ekzsdk/core/ekzproperty.h"
#include "ekzsdk/core/math/ekzaffinematrix.h"
#include "ekzsdk/core/math/ekzvector4.h"

class EkzCamera;
class EkzNode;

// Drives the camera connected to "Camera" interactively: pointer actions (orbit, dolly, pan) and
// framing move a target state, and Update brings the camera there, at once or smoothed over the
// time elapsed. Never saved with a scene.
class EkzCameraManipulator : public EkzObject
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);

    static EkzCameraManipulator* Create(EkzManager* pManager, const char* pName);
    // Null without a container or its manager.
    static EkzCameraManipulator* Create(EkzObject* pContainer, const char* pName);

    enum EAction
    {
        eNone = 0,
        eOrbit = 1,
        eDolly = 2,
        ePan = 3,
        // Pan with a dolly along the view by the third pointer coordinate.
        ePanDolly = 4
    };

    void Begin(EAction pAction, float pX, float pY);
    void Notify(float pX, float pY, float pZ = 0.0f);
    void End();
    // Begin at (0, 0), one Notify with the movement, then no action.
    void Action(EAction pAction, float pX, float pY, float pZ = 0.0f);
    EAction GetCurrentAction() const { return mCurrentAction; }

    // Moves the camera towards the target state; pTime is the time elapsed since the last update.
    void Update(const EkzTime& pTime);
    // Takes the target state from the camera; the action ends.
    void Reset();

    // Framing: the target state is moved so that the shown nodes (or the selected ones) fill the
    // view. False, nothing changed, without a scene, a camera, a box, a viewport or a field of view.
    bool FrameObjects(bool pSelected, const EkzTime& pTime = EKZSDK_TIME_INFINITE);
    bool FrameAll(const EkzTime& pTime = EKZSDK_TIME_INFINITE) { return FrameObjects(false, pTime); }
    bool FrameSelected(const EkzTime& pTime = EKZSDK_TIME_INFINITE) { return FrameObjects(true, pTime); }
    // The nearest surface point under the pointer becomes the look-at point.
    void FrameScreenPosition(float pX, float pY, bool pCullBackface, const EkzTime& pTime = EKZSDK_TIME_INFINITE);
    // The position from which the box fills the view along the eye's direction; for an
    // orthographic camera it also sets the zoom. Zero without a camera; pEye itself when the
    // camera gives no field of view.
    EkzVector4 ComputePositionToFitBBoxInFrustum(const EkzVector4& pMin, const EkzVector4& pMax,
                                                 const EkzVector4& pCenter, const EkzVector4& pEye,
                                                 const EkzAMatrix& pRotation, const EkzTime& pTime);

    // The related objects, found anew at every use, or null.
    EkzCamera* GetCamera() const;
    EkzNode* GetCameraNode() const;
    EkzNode* GetCameraLookAtNode() const;
    EkzNode* GetCameraTargetUpNode() const;

    // Each the zero vector, or nothing done, when the object it needs is missing.
    EkzVector4 GetCameraPosition() const;
    void SetCameraPosition(const EkzVector4& pPosition);
    EkzVector4 GetCameraRotation() const;
    void SetCameraRotation(const EkzVector4& pRotation);
    EkzVector4 GetCameraLookAtPosition() const;
    void SetCameraLookAtPosition(const EkzVector4& pPosition);
    EkzVector4 GetCameraTargetUpPosition() const;
    void SetCameraTargetUpPosition(const EkzVector4& pPosition);
    EkzAMatrix GetCameraRotationMatrix() const;
    void SetCameraRotationMatrix(const EkzAMatrix& pMatrix);

    // Axes of a camera at pA looking at pB; the distance between them, 0 without a camera.
    double ComputeRotationAxis(EkzVector4& pX, EkzVector4& pY, EkzVector4& pZ, const EkzVector4& pA,
                               const EkzVector4& pB, const EkzVector4& pUp) const;
    void ComputeRotationMatrix(EkzAMatrix& pMatrix, const EkzVector4& pA, const EkzVector4& pB,
                               const EkzVector4& pUp) const;
    // Aims the camera node at the look-at position.
    void UpdateCameraRotation();

    EkzPropertyT<EkzObject*> Camera;
    EkzPropertyT<float> ViewportWidth;
    EkzPropertyT<float> ViewportHeight;
    EkzPropertyT<bool> Smooth;
    EkzPropertyT<double> SmoothSpeed;
    EkzPropertyT<bool> InvertX;
    EkzPropertyT<bool> InvertY;
    EkzPropertyT<bool> Restore;

    bool ConnectNotify(const EkzConnectEvent& pEvent) override;
    bool PropertyNotify(EPropertyNotifyType pType, EkzProperty& pProperty) override;

protected:
    EkzCameraManipulator(EkzManager& pManager, const char* pName);
    ~EkzCameraManipulator() override;
    void Construct(const EkzObject* pFrom) override;
    void ConstructProperties(bool pForceSet) override;
    void Destruct(bool pRecursive) override;

private:
    // The allocator constructs through the root class.
    friend class EkzObject;

    // The camera's field of view, halved, in radians, and its film aspect ratio;
    // false when either gives no usable view.
    bool ViewAngles(EkzCamera& pCamera, const EkzTime& pTime, double& pHalfAngle, double& pAspect) const;
    void RestoreInitialPlacement();
    // Both viewport sizes positive and finite.
    bool HasViewport() const;

    EAction mCurrentAction;
    float mBeginPosition[3];
    float mLastPosition[3];
    EkzVector4 mBeginCameraPosition;
    EkzVector4 mSavedAxes[3];
    bool mUpsideDown;
    double mOrthoZoom;
    EkzVector4 mTargetPosition;
    EkzVector4 mTargetLookAt;
    EkzVector4 mTargetUp;
    EkzAMatrix mTargetRotation;
    EkzVector4 mInitialPosition;
    EkzVector4 mInitialRotation;
    EkzVector4 mInitialLookAt;
};

// Whether the node or an ancestor has an animated local translation, rotation or scaling; an
// ancestor met twice (circular parents) ends the climb.
bool NodeIsAnimated(EkzNode* pNode);

#endif
