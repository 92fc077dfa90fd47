#ifndef EKZSDK_SCENE_GEOMETRY_EKZCAMERASTEREO_H
#define EKZSDK_SCENE_GEOMETRY_EKZCAMERASTEREO_H

#include "ekzsdk/scene/geometry/ekzcamera.h"

// A stereo rig: a camera with the rig's settings and two ordinary cameras as its eyes. The eyes
// are connected objects, never owned; the rig can tie their lens and film to its own and compute
// each eye's film offset and matrices.
class EkzCameraStereo : public EkzCamera
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);

    static EkzCameraStereo* Create(EkzManager* pManager, const char* pName);
    // Connected to the container as its source; null without a container or its manager.
    static EkzCameraStereo* Create(EkzObject* pContainer, const char* pName);

    // The rig type; "Stereo".
    enum EStereoType : int
    {
        eNone = 0,
        eConverged = 1,
        eOffAxis = 2,
        eParallel = 3
    };

    // "CameraStereo".
    EkzStringList GetTypeFlags() const override;
    EType GetAttributeType() const override;
    // Every property back to the class default; the remembered up direction stays.
    void Reset();

    // Replace what "LeftCamera" / "RightCamera" refer to (null empties them); true, also when the
    // rig refuses the change.
    bool SetLeftCamera(EkzCamera* pCamera);
    bool SetRightCamera(EkzCamera* pCamera);
    // Null when what the property refers to is no camera.
    EkzCamera* GetLeftCamera() const;
    EkzCamera* GetRightCamera() const;
    // The eyes' focal length, clipping planes, film size and squeeze follow the rig's through
    // property connections. False, nothing connected, without both eyes.
    bool ConnectProperties();

    // The horizontal film offset each eye needs for the rig type; 0 without that eye. Nothing is
    // stored.
    double ReevaluateLeftCameraFilmOffsetX() const;
    double ReevaluateRightCameraFilmOffsetX() const;
    // Each eye relative to the rig: half the interaxial separation to its side, turned in for
    // converged and off-axis rigs.
    EkzAMatrix GetLeftCameraLocalMatrix() const;
    EkzAMatrix GetRightCameraLocalMatrix() const;
    // The rig node's global transform at time 0 times the eye's local matrix; the identity
    // without a node.
    EkzAMatrix GetLeftCameraGlobalMatrix() const;
    EkzAMatrix GetRightCameraGlobalMatrix() const;

    EkzPropertyT<EStereoType> Stereo;
    EkzPropertyT<double> InteraxialSeparation;
    EkzPropertyT<double> ZeroParallax;
    EkzPropertyT<double> ToeInAdjust;
    EkzPropertyT<double> FilmOffsetRightCam;
    EkzPropertyT<double> FilmOffsetLeftCam;
    EkzPropertyT<EkzObject*> RightCamera;
    EkzPropertyT<EkzObject*> LeftCamera;
    EkzPropertyT<EkzString> PrecompFileName;
    EkzPropertyT<EkzString> RelativePrecompFileName;

protected:
    EkzCameraStereo(EkzManager& pManager, const char* pName);
    ~EkzCameraStereo() override;
    void ConstructProperties(bool pForceSet) override;

private:
    // The allocator constructs through the root class.
    friend class EkzObject;

    // -1 for the left eye, +1 for the right one.
    double FilmOffsetFor(double pSide) const;
    EkzAMatrix LocalMatrixFor(double pSide) const;
    EkzAMatrix GlobalMatrixFor(double pSide) const;
};

#endif
