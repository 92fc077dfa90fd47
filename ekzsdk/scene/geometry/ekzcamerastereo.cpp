/*
 * Works out where the two eyes of a stereo rig stand and how far their film is shifted, afresh
 * from the rig's properties on each request. The public left and right methods pass -1 or +1 to
 * one shared routine, so both eyes use the same formulas mirrored. The stereo type chooses the
 * formula, and the global matrices build on the local ones. The eyes are reached through reference
 * properties and must both be set before ConnectProperties can tie their lens settings to the rig.
 */
#include "ekzsdk/scene/geometry/ekzcamerastereo.h"

#include "ekzsdk/core/ekzdatatypes.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/scene/geometry/ekznode.h"

#include <cmath>

EkzClassId EkzCameraStereo::ClassId;

namespace
{
// std::atan answers in radians, while the rotation vectors here hold degrees.
const double kDegreesPerRadian = 57.29577951308232;
// The order must follow EStereoType, since a label's position is the enum value it stands for:
// "Off-axis" is entry 2, eOffAxis.
const char* const kStereoLabels[] = {"None", "Converged", "Off-axis", "Parallel"};

// The property can refer to any object, so the type is checked before the cast. Only the first
// connected source is considered.
EkzCamera* CameraSource(const EkzPropertyT<EkzObject*>& pProperty)
{
    pProperty.NotifyGet();
    EkzObject* lSource = pProperty.GetSrcObject(0);
    return lSource && lSource->Is<EkzCamera>() ? static_cast<EkzCamera*>(lSource) : nullptr;
}
} // namespace

EkzCameraStereo::EkzCameraStereo(EkzManager& pManager, const char* pName) : EkzCamera(pManager, pName) {}

EkzCameraStereo::~EkzCameraStereo() {}

EkzClassId EkzCameraStereo::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzCameraStereo::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzCameraStereo>(pManager, pName, pFrom);
}

EkzCameraStereo* EkzCameraStereo::Create(EkzManager* pManager, const char* pName)
{
    return pManager ? static_cast<EkzCameraStereo*>(pManager->CreateNewObjectFromClassId(ClassId, pName))
                    : nullptr;
}

EkzCameraStereo* EkzCameraStereo::Create(EkzObject* pContainer, const char* pName)
{
    if (!pContainer || !pContainer->GetEkzManager())
        return nullptr;
    return static_cast<EkzCameraStereo*>(
        pContainer->GetEkzManager()->CreateNewObjectFromClassId(ClassId, pName, pContainer));
}

EkzNodeAttribute::EType EkzCameraStereo::GetAttributeType() const
{
    return eCameraStereo;
}

EkzStringList EkzCameraStereo::GetTypeFlags() const
{
    EkzStringList lFlags;
    lFlags.Add("CameraStereo", 0);
    return lFlags;
}

// The base class sets up the camera's own properties first. Of those added here, only the five
// numeric ones are animatable; the stereo type, the eyes and the file names are not.
void EkzCameraStereo::ConstructProperties(bool pForceSet)
{
    EkzCamera::ConstructProperties(pForceSet);
    const EkzPropertyFlags::EFlags A = EkzPropertyFlags::eAnimatable;
    const bool F = pForceSet;
    Stereo.StaticInit(this, "Stereo", EkzEnumDT, eNone, F);
    for (const char* lLabel : kStereoLabels)
        Stereo.AddEnumValue(lLabel);
    InteraxialSeparation.StaticInit(this, "InteraxialSeparation", EkzDoubleDT, 0.0, F, A);
    ZeroParallax.StaticInit(this, "ZeroParallax", EkzDoubleDT, 0.0, F, A);
    ToeInAdjust.StaticInit(this, "ToeInAdjust", EkzDoubleDT, 0.0, F, A);
    FilmOffsetRightCam.StaticInit(this, "FilmOffsetRightCam", EkzDoubleDT, 0.0, F, A);
    FilmOffsetLeftCam.StaticInit(this, "FilmOffsetLeftCam", EkzDoubleDT, 0.0, F, A);
    RightCamera.StaticInit(this, "RightCamera", EkzReferenceObjectDT, nullptr, F);
    LeftCamera.StaticInit(this, "LeftCamera", EkzReferenceObjectDT, nullptr, F);
    PrecompFileName.StaticInit(this, "PrecompFileName", EkzStringDT, EkzString(""), F);
    RelativePrecompFileName.StaticInit(this, "RelativePrecompFileName", EkzStringDT, EkzString(""), F);
}

void EkzCameraStereo::Reset()
{
    ResetProperties();
}

bool EkzCameraStereo::SetLeftCamera(EkzCamera* pCamera)
{
    LeftCamera.Set(pCamera);
    return true;
}

bool EkzCameraStereo::SetRightCamera(EkzCamera* pCamera)
{
    RightCamera.Set(pCamera);
    return true;
}

EkzCamera* EkzCameraStereo::GetLeftCamera() const
{
    return CameraSource(LeftCamera);
}

EkzCamera* EkzCameraStereo::GetRightCamera() const
{
    return CameraSource(RightCamera);
}

bool EkzCameraStereo::ConnectProperties()
{
    EkzCamera* lEyes[2] = {GetLeftCamera(), GetRightCamera()};
    // Both eyes are checked before the first connection, so a rig with one eye missing is not left
    // half connected.
    if (!lEyes[0] || !lEyes[1])
        return false;
    for (EkzCamera* lEye : lEyes)
    {
        // The rig's property is the source and the eye's the destination, so values flow from rig
        // to eye. The film offset is left out because it differs between the eyes.
        lEye->FocalLength.ConnectSrcProperty(FocalLength);
        lEye->FarPlane.ConnectSrcProperty(FarPlane);
        lEye->NearPlane.ConnectSrcProperty(NearPlane);
        lEye->FilmWidth.ConnectSrcProperty(FilmWidth);
        lEye->FilmHeight.ConnectSrcProperty(FilmHeight);
        lEye->FilmSqueezeRatio.ConnectSrcProperty(FilmSqueezeRatio);
    }
    return true;
}

// Only the sign of pSide counts here. Without the eye camera the result is 0 whatever the rig
// type, and the rig types without convergence or shift ignore the eye's own offset setting too.
double EkzCameraStereo::FilmOffsetFor(double pSide) const
{
    EkzCamera* lEye = pSide < 0.0 ? GetLeftCamera() : GetRightCamera();
    if (!lEye)
        return 0.0;
    const double lOwn = pSide < 0.0 ? FilmOffsetLeftCam.Get() : FilmOffsetRightCam.Get();
    const double lParallax = ZeroParallax.Get();
    switch (Stereo.Get())
    {
    case eNone:
    case eParallel:
        return 0.0;
    case eConverged:
        return lOwn;
    case eOffAxis:
    {
        // A rig at its default zero-parallax distance of 0 has no shift to give.
        const double k =
            lParallax != 0.0 ? InteraxialSeparation.Get() * FocalLength.Get() / (50.8 * lParallax) : 0.0;
        // The shift is equal and opposite for the two eyes: separation 6.35, focal length 40 and
        // zero parallax 100 give 254 / 5080 = 0.05, added on the left and taken off on the right.
        return pSide < 0.0 ? lOwn + k : lOwn - k;
    }
    default:
        // A stereo value outside the four known types leaves the eye with the offset it already
        // has.
        return lEye->FilmOffsetX.Get();
    }
}

double EkzCameraStereo::ReevaluateLeftCameraFilmOffsetX() const
{
    return FilmOffsetFor(-1.0);
}

double EkzCameraStereo::ReevaluateRightCameraFilmOffsetX() const
{
    return FilmOffsetFor(1.0);
}

// Needs only the rig's properties, not the eye cameras themselves. An eNone rig keeps both eyes at
// its centre, and a parallel one moves them apart without turning them.
EkzAMatrix EkzCameraStereo::LocalMatrixFor(double pSide) const
{
    EkzVector4 lTranslation(0.0, 0.0, 0.0, 1.0);
    EkzVector4 lRotation(0.0, 0.0, 0.0, 1.0);
    const EStereoType lType = Stereo.Get();
    const double lSeparation = InteraxialSeparation.Get();
    if (lType != eNone)
        lTranslation[0] = pSide * 0.5 * lSeparation;
    if (lType == eOffAxis)
        lRotation[1] = pSide * ToeInAdjust.Get();
    if (lType == eConverged)
    {
        const double lParallax = ZeroParallax.Get();
        // Half the separation over the zero-parallax distance is the tangent of the turn:
        // separation 6 and distance 3 give atan(1) = 45 degrees, so the left eye sits at -3 turned
        // by -45 and the right at +3 turned by +45, before any toe-in. Distance 0 gives no turn
        // instead of a division by zero.
        const double c =
            lParallax != 0.0 ? std::atan(lSeparation / (2.0 * lParallax)) * kDegreesPerRadian : 0.0;
        lRotation[1] = pSide * (c + ToeInAdjust.Get());
    }
    return EkzAMatrix(lTranslation, lRotation, EkzVector4(1.0, 1.0, 1.0, 1.0));
}

EkzAMatrix EkzCameraStereo::GetLeftCameraLocalMatrix() const
{
    return LocalMatrixFor(-1.0);
}

EkzAMatrix EkzCameraStereo::GetRightCameraLocalMatrix() const
{
    return LocalMatrixFor(1.0);
}

EkzAMatrix EkzCameraStereo::GlobalMatrixFor(double pSide) const
{
    EkzNode* lNode = GetNode();
    if (!lNode)
        return EkzAMatrix();
    const EkzAMatrix lRig = lNode->EvaluateGlobalTransform(EkzTime(0));
    // The eye's matrix stands on the right so that it is applied first, inside the rig's space;
    // the rig's transform then carries the eye into the scene.
    return lRig * LocalMatrixFor(pSide);
}

EkzAMatrix EkzCameraStereo::GetLeftCameraGlobalMatrix() const
{
    return GlobalMatrixFor(-1.0);
}

EkzAMatrix EkzCameraStereo::GetRightCameraGlobalMatrix() const
{
    return GlobalMatrixFor(1.0);
}
