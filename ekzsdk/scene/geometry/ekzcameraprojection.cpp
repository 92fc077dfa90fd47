// The camera's placement in the scene at a time, its projection, the screen mappings and the
// view-volume tests.

#include "ekzsdk/scene/geometry/ekzcamera.h"

#include "ekzsdk/core/ekzproperty.h"
#include "ekzsdk/scene/geometry/ekznode.h"

#include <cmath>

namespace
{
// Film sizes and offsets are held in inches, so this factor brings them to the centimetres that
// the focal length is turned into.
const double kCentimetresPerInch = 2.54;
const double kZeroTolerance = 1e-6;

// All four components count, w included, so a difference of two points passes only if their w
// values agree as well. The tolerance is absolute and applies to each component, not to the
// length.
bool IsZero(const EkzVector4& pVector)
{
    for (int i = 0; i < 4; ++i)
        if (std::fabs(pVector[i]) > kZeroTolerance)
            return false;
    return true;
}

bool IsNear(const EkzVector4& pA, const EkzVector4& pB)
{
    return IsZero(pA - pB);
}

EkzVector4 Normalized(EkzVector4 pVector)
{
    pVector.Normalize();
    return pVector;
}

EkzVector4 Point(const EkzDouble3& pValue)
{
    return EkzVector4(pValue[0], pValue[1], pValue[2], 1.0);
}

EkzVector4 GlobalTranslation(EkzNode* pNode, const EkzTime& pTime)
{
    return pNode->EvaluateGlobalTransform(pTime).GetT();
}

EkzAMatrix RotationOf(const EkzDouble3& pAngles)
{
    EkzAMatrix lMatrix;
    lMatrix.SetR(Point(pAngles));
    return lMatrix;
}
} // namespace

// The node's global transform wins; the Position property counts only for a camera without a node,
// and pTime plays no part then.
EkzVector4 EkzCamera::EvaluatePosition(const EkzTime& pTime)
{
    if (EkzNode* lNode = GetNode())
        return GlobalTranslation(lNode, pTime);
    return Point(Position.Get());
}

// Tries three sources in order: the target node, the camera's own rotation if it has a curve node,
// then the InterestPosition property. A node with neither target nor rotation curves therefore
// still looks at the stored interest.
EkzVector4 EkzCamera::EvaluateLookAtPosition(const EkzTime& pTime)
{
    EkzNode* lNode = GetNode();
    if (lNode && lNode->GetTarget())
        return GlobalTranslation(lNode->GetTarget(), pTime);
    // The camera looks along its local X axis, so the point one unit out on X lies in its line of
    // sight: an unrotated, unscaled camera at (5, 0, 0) gives (6, 0, 0).
    if (lNode && lNode->LclRotation.GetCurveNode(false))
        return lNode->EvaluateGlobalTransform(pTime).MultT(EkzVector4(1.0, 0.0, 0.0, 1.0));
    return Point(InterestPosition.Get());
}

// Builds a basis of direction, up and side, taking up from the up target, the node's rotation or
// the UpVector property, then applies the roll. The answer also depends on mPreviousUp, so the
// order of calls matters: the same time asked for after a different history can give the opposite
// sign.
EkzVector4 EkzCamera::EvaluateUpDirection(const EkzVector4& pCameraPosition,
                                          const EkzVector4& pLookAtPosition, const EkzTime& pTime)
{
    const double lRoll = Roll.EvaluateValue(pTime);
    const bool lRolled = std::fabs(lRoll) > kZeroTolerance;
    EkzAMatrix lRollMatrix;
    // The roll turns about X because the direction is row 0 of the basis it is multiplied into.
    if (lRolled)
        lRollMatrix.SetR(EkzVector4(lRoll, 0.0, 0.0, 1.0));

    EkzVector4 lDirection = pCameraPosition - pLookAtPosition;
    // A camera sitting on its look-at point has no direction to normalize, so X stands in.
    if (IsZero(lDirection))
        lDirection[0] = 1.0;
    else
        lDirection.Normalize();

    EkzVector4 lUp;
    EkzVector4 lSide;
    bool lFound = false;
    if (EkzNode* lNode = GetNode())
    {
        if (EkzNode* lUpTarget = lNode->GetTargetUp())
        {
            const EkzVector4 lToTarget = GlobalTranslation(lUpTarget, pTime) - pCameraPosition;
            // Takes away the part of the vector that runs along the direction, leaving up at a
            // right angle to it. With direction (1, 0, 0) and a target at (3, 4, 0) from the
            // camera, the dot product is 3, (0, 4, 0) remains and normalizes to (0, 1, 0).
            lUp = lToTarget -
                  lDirection * (lToTarget.DotProduct(lDirection) / lDirection.DotProduct(lDirection));
            if (IsZero(lUp))
                lUp[1] = 1.0;
            else
                lUp.Normalize();
            if (lRolled)
                lSide = Normalized(lDirection.CrossProduct(lUp));
            lFound = true;
        }
        else
        {
            const EkzAMatrix lRotation =
                RotationOf(lNode->LclRotation.Get()) * RotationOf(lNode->PostRotation.Get());
            // IsNear compares w too, and a rotation row has 0 there, so any leftover w must go
            // before the test.
            lDirection[3] = 0.0;
            // The node's own axes serve only if row 0 agrees with the direction; otherwise lFound
            // stays false and UpVector decides below.
            if (IsNear(lDirection, lRotation.GetRow(0)))
            {
                lDirection = lRotation.GetRow(0);
                lUp = lRotation.GetRow(1);
                lSide = lRotation.GetRow(2);
                lFound = true;
            }
        }
    }
    if (!lFound)
    {
        const EkzVector4 lUpVector = Point(UpVector.Get());
        // With direction (1, 0, 0) and UpVector (1, 1, 0) the side is (0, 0, 1), and side cross
        // direction gives up (0, 1, 0): the part of UpVector along the direction drops out.
        lSide = Normalized(lDirection.CrossProduct(lUpVector));
        // UpVector parallel to the direction leaves no side, so the last answer takes its place.
        if (lSide.Length() < kZeroTolerance)
            lSide = lDirection.CrossProduct(mPreviousUp);
        lUp = Normalized(lSide.CrossProduct(lDirection));
    }

    // Turned over rather than flipped against the last answer; the half turn replaces the roll.
    const bool lFlip = lUp.DotProduct(mPreviousUp) < 0.0;
    if (lFlip)
    {
        lRollMatrix.SetIdentity();
        lRollMatrix.SetR(EkzVector4(180.0, 0.0, 0.0, 1.0));
    }
    if (lFlip || lRolled)
    {
        EkzAMatrix lBasis;
        lBasis.SetRow(0, lDirection);
        lBasis.SetRow(1, lUp);
        lBasis.SetRow(2, lSide);
        lBasis = lBasis * lRollMatrix;
        lUp = lBasis.GetRow(1);
    }
    mPreviousUp = lUp;
    return lUp;
}

// Refused input gives the identity matrix, which ComputeWorldToScreen reads as failure.
// Translation terms sit in row 3.
EkzMatrix EkzCamera::ComputeProjectionMatrix(int pWidth, int pHeight, bool pVertical) const
{
    EkzMatrix lMatrix;
    const double lFilmWidth = FilmWidth.Get();
    const double lFilmHeight = FilmHeight.Get();
    const double lNear = NearPlane.Get();
    const double lFar = FarPlane.Get();
    // Near equal to far would divide by zero; a NaN fails every test here.
    if (!(pWidth > 0 && pHeight > 0 && lFilmWidth > 0.0 && lFilmHeight > 0.0 && lNear > 0.0 && lFar > lNear))
        return lMatrix;

    const double lWidth = pWidth;
    const double lHeight = pHeight;
    const EProjectionType lType = ProjectionType.Get();
    const double lZoom = OrthoZoom.Get();
    if (lType == ePerspective)
    {
        const double lFocal = FocalLength.Get();
        if (!(lFocal > 0.0))
            return lMatrix;
        // The focal length in pixels: 25.4 mm on film 1 inch wide, drawn 640 pixels wide, is 2.54
        // * (640 / 2.54) = 640. With pVertical and a height of 480 the tangent is 240 / 640 =
        // 0.375.
        const double lPixels = lFocal * 0.1 * (lWidth / (lFilmWidth * kCentimetresPerInch));
        const double lAngle = std::atan((pVertical ? lHeight : lWidth) / (2.0 * lPixels));
        const double lTangent = std::tan(2.0 * lAngle * 0.5);
        lMatrix.Set(2, 3, -1.0);
        lMatrix.Set(1, 1, 1.0 / lTangent);
        lMatrix.Set(0, 0, (1.0 / lTangent) / (lWidth / lHeight));
        lMatrix.Set(2, 2, (lFar + lNear) / (lNear - lFar));
        lMatrix.Set(3, 2, (2.0 * lFar) * lNear / (lNear - lFar));
    }
    else if (lType == eOrthogonal)
    {
        if (lZoom == 0.0)
            return lMatrix;
        // Orthogonal depth runs from 0 to 1: with near 1 and far 101, k is -0.01, so z = -1 gives
        // 0.01 - 0.01 = 0 and z = -101 gives 1.01 - 0.01 = 1.
        const double k = 1.0 / (lNear - lFar);
        lMatrix.Set(0, 0, 2.0 / (lWidth * lZoom));
        lMatrix.Set(1, 1, 2.0 / (lHeight * lZoom));
        lMatrix.Set(2, 2, k);
        lMatrix.Set(3, 2, k * lNear);
    }

    const double lOffsetX = FilmOffsetX.Get();
    const double lOffsetY = FilmOffsetY.Get();
    if (lOffsetX != 0.0 || lOffsetY != 0.0)
    {
        double lX = lOffsetX * kCentimetresPerInch;
        double lY = lOffsetY * kCentimetresPerInch;
        if (lType == eOrthogonal)
        {
            lX *= lZoom;
            lY *= lZoom;
        }
        // The screen spans 2 units across the film, so an offset of 0.1 inch on film 1 inch wide
        // shifts the picture by 0.2.
        const double lDx = 2.0 * lX / (lFilmWidth * kCentimetresPerInch);
        const double lDy = 2.0 * lY / (kCentimetresPerInch * lFilmHeight);
        EkzAMatrix lShift;
        lShift.SetT(EkzVector4(-lDx, -lDy, 0.0, 1.0));
        // The shift stands on the left so that it acts after the projection and moves the finished
        // picture.
        lMatrix = EkzMatrix(lShift) * lMatrix;
    }
    return lMatrix;
}

EkzMatrix EkzCamera::ComputeWorldToScreen(int pWidth, int pHeight, const EkzAMatrix& pWorldToCamera) const
{
    const EkzMatrix lProjection = ComputeProjectionMatrix(pWidth, pHeight, true);
    if (lProjection == EkzMatrix())
        return EkzMatrix();
    // The projection looks down negative Z but the camera looks along X; a 90 degree turn about Y
    // carries X onto -Z. The product below reads right to left: world to camera, turn, projection.
    EkzAMatrix lToViewAxis;
    lToViewAxis.SetR(EkzVector4(0.0, 90.0, 0.0, 1.0));
    return (lProjection * EkzMatrix(lToViewAxis)) * EkzMatrix(pWorldToCamera);
}

EkzVector4 EkzCamera::ComputeScreenToWorld(float pX, float pY, float pWidth, float pHeight,
                                           const EkzTime& pTime)
{
    if (!(pWidth > 0.0f) || !(pHeight > 0.0f))
        return EkzVector4(0.0, 0.0, 0.0, 0.0);
    // Pixels become screen units from -1 to 1, with y turned over since pixel rows run downwards:
    // (320, 120) in 640 by 480 gives (0, 0.5).
    const float lX = (pX + pX) / pWidth - 1.0f;
    const float lY = (pY * -2.0f) / pHeight + 1.0f;
    const EkzMatrix lProjection =
        ComputeProjectionMatrix(static_cast<int>(pWidth), static_cast<int>(pHeight), pWidth > pHeight);
    const EkzVector4 lPosition = EvaluatePosition(pTime);
    const EkzVector4 lLookAt = EvaluateLookAtPosition(pTime);
    // This call updates mPreviousUp, so asking for a screen point also affects later up
    // directions.
    const EkzVector4 lUp = EvaluateUpDirection(lPosition, lLookAt, pTime);
    EkzMatrix lView;
    lView.SetLookAtRH(lPosition, lLookAt, lUp);
    const EkzMatrix lInverse = (lProjection * lView).Inverse();
    const EkzVector4 lNearPoint = lInverse.MultNormalize(EkzVector4(lX, lY, NearPlane.Get(), 1.0));
    const EkzVector4 lFarPoint = lInverse.MultNormalize(EkzVector4(lX, lY, FarPlane.Get(), 1.0));
    return Normalized(lNearPoint - lFarPoint);
}

bool EkzCamera::IsPointInView(const EkzMatrix& pWorldToScreen, const EkzMatrix& pWorldToCamera,
                              const EkzVector4& pPoint) const
{
    const EkzVector4 lPoint(pPoint[0], pPoint[1], pPoint[2], 1.0);
    // Depth is the camera-space X, its view axis. It is tested apart from the screen position
    // because the divide by w can also bring a point behind the camera inside the screen range.
    const double lDepth = pWorldToCamera.MultNormalize(lPoint)[0];
    if (lDepth < NearPlane.Get() || lDepth > FarPlane.Get())
        return false;
    const EkzVector4 lScreen = pWorldToScreen.MultNormalize(lPoint);
    return lScreen[0] >= -1.0 && lScreen[0] <= 1.0 && lScreen[1] >= -1.0 && lScreen[1] <= 1.0;
}

// A box is rejected only if all eight corners lie beyond the same side. A box around the whole
// volume thus counts as in view, and so may one that passes just outside an edge where two sides
// meet.
bool EkzCamera::IsBoundingBoxInView(const EkzMatrix& pWorldToScreen, const EkzMatrix& pWorldToCamera,
                                    const EkzVector4 pPoints[8]) const
{
    const double lNear = NearPlane.Get();
    const double lFar = FarPlane.Get();
    // One flag per side of the view volume: every corner so far lies beyond it.
    bool lBeyond[6] = {true, true, true, true, true, true};
    for (int i = 0; i < 8; ++i)
    {
        const EkzVector4 lPoint(pPoints[i][0], pPoints[i][1], pPoints[i][2], 1.0);
        const double lDepth = pWorldToCamera.MultNormalize(lPoint)[0];
        const EkzVector4 lScreen = pWorldToScreen.MultNormalize(lPoint);
        // Once a corner clears a flag it stays cleared: seven corners at x = -2 and one at -0.5 do
        // not put the box off the left side.
        lBeyond[0] = lBeyond[0] && lDepth < lNear;
        lBeyond[1] = lBeyond[1] && lDepth > lFar;
        lBeyond[2] = lBeyond[2] && lScreen[0] <= -1.0;
        lBeyond[3] = lBeyond[3] && lScreen[0] >= 1.0;
        lBeyond[4] = lBeyond[4] && lScreen[1] >= 1.0;
        lBeyond[5] = lBeyond[5] && lScreen[1] <= -1.0;
    }
    for (bool lSide : lBeyond)
        if (lSide)
            return false;
    return true;
}
