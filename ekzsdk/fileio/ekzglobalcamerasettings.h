#ifndef EKZSDK_FILEIO_EKZGLOBALCAMERASETTINGS_H
#define EKZSDK_FILEIO_EKZGLOBALCAMERASETTINGS_H

#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/core/base/ekzstring.h"
#include "ekzsdk/core/ekzevent.h"

class EkzCamera;
class EkzCameraSwitcher;
class EkzManager;
class EkzNodeAttribute;
class EkzScene;

// A scene's camera-wide state: the default camera's name, the default viewing mode, the scene's
// camera switcher and the seven producer cameras, the fixed viewpoints every scene carries
// outside its node tree. A plain value owned by its scene, not an object of the scene model.
// Each producer camera is the attribute of a node of the scene's manager that carries the
// producer name; neither is connected to the scene, and the node takes the camera with it. A
// producer camera or switcher destroyed by anybody else is forgotten: its getter answers null.
class EkzGlobalCameraSettings
{
public:
    enum EViewingMode : int
    {
        eStandard,
        eXRay,
        eModelsOnly
    };

    // The producer cameras are made in pManager; pScene is the owner and is not owned.
    EkzGlobalCameraSettings(EkzManager* pManager, EkzScene* pScene);
    ~EkzGlobalCameraSettings();
    // The name, the mode and the producer cameras' values; the switcher stays this one's.
    EkzGlobalCameraSettings& operator=(const EkzGlobalCameraSettings& pOther);

    // The seven cameras with their nodes, in the scene's manager, then the defaults. Only the
    // missing ones are made, so that no camera is left behind unowned.
    void CreateProducerCameras();
    // Destroys the producer cameras' nodes and the switcher's node; every getter then answers
    // null.
    void DestroyProducerCameras();
    // "Producer Perspective", eStandard, and every producer camera back to its placement.
    void RestoreDefaultSettings();

    // Accepts a producer name, "Camera Switcher" or the name of a node of the scene; whether it
    // carries a camera is not checked. Anything else is refused and the name stays.
    bool SetDefaultCamera(const char* pCameraName, EkzStatus* pStatus = nullptr);
    const char* GetDefaultCamera() const;
    void SetDefaultViewingMode(EViewingMode pViewingMode);
    EViewingMode GetDefaultViewingMode() const;

    // True for one of the seven cameras only, whatever another camera is named.
    bool IsProducerCamera(EkzCamera* pCamera) const;
    EkzCamera* GetCameraProducerPerspective() const;
    EkzCamera* GetCameraProducerFront() const;
    EkzCamera* GetCameraProducerBack() const;
    EkzCamera* GetCameraProducerLeft() const;
    EkzCamera* GetCameraProducerRight() const;
    EkzCamera* GetCameraProducerTop() const;
    EkzCamera* GetCameraProducerBottom() const;

    EkzCameraSwitcher* GetCameraSwitcher() const;
    // The switcher installed before goes with its node; installing the same one again keeps it.
    void SetCameraSwitcher(EkzCameraSwitcher* pCameraSwitcher);

    // Copies pCamera into the producer camera of that name. With pKeepSources the other sources
    // of pCamera's node are connected to the producer camera's node too. False, and nothing done,
    // for an unknown name, a missing producer camera or a null argument.
    bool CopyProducerCamera(const char* pCameraName, const EkzCamera* pCamera, bool pKeepSources = false);

private:
    EkzGlobalCameraSettings(const EkzGlobalCameraSettings&) = delete;

    // Tells the settings when the attribute of a slot is destroyed.
    class Watch;
    // Slots 0 to 6 are the rows of the placement table (perspective, front, back, left, right,
    // top, bottom), slot 7 the switcher.
    enum
    {
        eSwitcherSlot = 7,
        eSlotCount = 8
    };

    void CreateProducerCameras(EkzManager* pManager);
    EkzCamera*& ProducerSlot(int pIndex);
    EkzCamera* ProducerSlot(int pIndex) const;
    EkzNodeAttribute* GetSlot(int pSlot) const;
    // Puts the attribute (null allowed) into the slot and watches it; the slot's former attribute
    // is no longer watched.
    void Install(int pSlot, EkzNodeAttribute* pAttribute);
    void SetSlot(int pSlot, EkzNodeAttribute* pAttribute);
    // A slot's attribute that is not watched yet gets its watch.
    void WatchSlot(int pSlot);
    void Unwatch(int pSlot);
    // Called by a slot's watch when its attribute is destroyed.
    void Forget(int pSlot);

    EkzScene* mScene;
    EkzString mDefaultCamera;
    EViewingMode mDefaultViewingMode;
    EkzCamera* mCameraPerspective;
    EkzCamera* mCameraFront;
    EkzCamera* mCameraBack;
    EkzCamera* mCameraLeft;
    EkzCamera* mCameraRight;
    EkzCamera* mCameraTop;
    EkzCamera* mCameraBottom;
    EkzCameraSwitcher* mCameraSwitcher;
    // Owns the watches; each is also a handler of its attribute, which destroys it with itself.
    EkzListener mWatches;
    Watch* mWatch[eSlotCount];
};

#endif
