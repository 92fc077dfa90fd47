#ifndef EKZSDK_FILEIO_EKZGLOBALSETTINGS_H
#define EKZSDK_FILEIO_EKZGLOBALSETTINGS_H

#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/core/base/ekzstring.h"
#include "ekzsdk/core/base/ekztime.h"
#include "ekzsdk/core/ekzobject.h"
#include "ekzsdk/core/ekzproperty.h"
#include "ekzsdk/core/ekzpropertytypes.h"
#include "ekzsdk/core/ekzsystemunit.h"
#include "ekzsdk/scene/ekzaxissystem.h"

// The scene-wide settings: axis system, units, ambient colour, default camera, time mode and
// timeline, and the time markers. Every value lives in a property, so that readers and writers
// can also reach it by name; the accessors below are the typed face of the same properties.
class EkzGlobalSettings : public EkzObject
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);

    static EkzGlobalSettings* Create(EkzManager* pManager, const char* pName);
    // Null for a null container or one without a manager.
    static EkzGlobalSettings* Create(EkzObject* pContainer, const char* pName);

    // Copies the other's values; the time mode is copied resolved, the custom frame rate only
    // when that mode is eCustom, and the markers are rebuilt from the other's.
    EkzObject& Copy(const EkzObject& pObject) override;

    enum ESnapOnFrameMode : int
    {
        eNoSnap,
        eSnapOnFrame,
        ePlayOnFrame,
        eSnapAndPlayOnFrame
    };

    // One time marker; stored as the text "name|ticks|loop" in a child of "TimeMarker".
    class TimeMarker
    {
    public:
        TimeMarker() : mTime(0), mLoop(false) {}
        TimeMarker(const TimeMarker& pTimeMarker) = default;
        TimeMarker& operator=(const TimeMarker& pTimeMarker) = default;

        EkzString mName;
        EkzTime mTime;
        bool mLoop;
    };

    // Axis system. Out-of-range indices in the properties read as X, any negative sign as -1.
    void SetAxisSystem(const EkzAxisSystem& pAxisSystem);
    EkzAxisSystem GetAxisSystem() const;
    // The up axis of the application that produced the scene; -1 when unknown.
    void SetOriginalUpAxis(const EkzAxisSystem& pAxisSystem);
    int GetOriginalUpAxis() const;

    // Units: only the scale factor is stored, the unit read back has the multiplier 1.
    void SetSystemUnit(const EkzSystemUnit& pOther);
    EkzSystemUnit GetSystemUnit() const;
    void SetOriginalSystemUnit(const EkzSystemUnit& pOther);
    EkzSystemUnit GetOriginalSystemUnit() const;

    // The alpha is not kept: the colour reads back with alpha 1.
    void SetAmbientColor(EkzColor pAmbientColor);
    EkzColor GetAmbientColor() const;

    // False for a null name.
    bool SetDefaultCamera(const char* pCameraName);
    EkzString GetDefaultCamera() const;

    // A stored eDefaultMode reads as the process-wide mode, or eFrames30 when that is the
    // default too; a stored eDefaultProtocol likewise, falling back to eFrameCount.
    void SetTimeMode(EkzTime::EMode pTimeMode);
    EkzTime::EMode GetTimeMode() const;
    void SetTimeProtocol(EkzTime::EProtocol pTimeProtocol);
    EkzTime::EProtocol GetTimeProtocol() const;
    void SetSnapOnFrameMode(ESnapOnFrameMode pSnapOnFrameMode);
    ESnapOnFrameMode GetSnapOnFrameMode() const;
    void SetTimelineDefaultTimeSpan(const EkzTimeSpan& pTimeSpan);
    void GetTimelineDefaultTimeSpan(EkzTimeSpan& pTimeSpan) const;
    void SetCustomFrameRate(double pCustomFrameRate);
    // -1 unless the resolved time mode is eCustom.
    double GetCustomFrameRate() const;

    // Time markers. The count is cached: it is taken from the children of "TimeMarker" only
    // while the cache is 0, so markers that a reader creates by name are seen once counted.
    int GetTimeMarkerCount() const;
    TimeMarker GetTimeMarker(int pIndex, EkzStatus* pStatus = nullptr) const;
    void AddTimeMarker(const TimeMarker& pTimeMarker, EkzStatus* pStatus = nullptr);
    void ReplaceTimeMarker(int pIndex, const TimeMarker& pTimeMarker, EkzStatus* pStatus = nullptr);
    // Markers seen through the page of a referenced object belong to that object: they stay, with
    // that object's texts.
    void RemoveAllTimeMarkers();
    // -1 selects none and is always accepted.
    bool SetCurrentTimeMarker(int pIndex, EkzStatus* pStatus = nullptr);
    int GetCurrentTimeMarker() const;

    EkzPropertyT<int> UpAxis;
    EkzPropertyT<int> UpAxisSign;
    EkzPropertyT<int> FrontAxis;
    EkzPropertyT<int> FrontAxisSign;
    EkzPropertyT<int> CoordAxis;
    EkzPropertyT<int> CoordAxisSign;
    EkzPropertyT<int> OriginalUpAxis;
    EkzPropertyT<int> OriginalUpAxisSign;
    // Centimetres per unit of the scene ("UnitScaleFactor") and of the producing application
    // ("OriginalUnitScaleFactor").
    EkzPropertyT<double> UnitScaleFactor;
    EkzPropertyT<double> OriginalUnitScaleFactor;
    EkzPropertyT<EkzDouble3> AmbientColor;
    EkzPropertyT<EkzString> DefaultCamera;
    EkzPropertyT<EkzTime::EMode> TimeMode;
    EkzPropertyT<EkzTime::EProtocol> TimeProtocol;
    EkzPropertyT<ESnapOnFrameMode> SnapOnFrameMode;
    // Times in ticks.
    EkzProperty TimeSpanStart;
    EkzProperty TimeSpanStop;
    EkzPropertyT<double> CustomFrameRate;

    // Public for hosts that construct settings without the manager and delete them themselves;
    // objects the manager made go through Destroy.
    ~EkzGlobalSettings() override;

protected:
    EkzGlobalSettings(EkzManager& pManager, const char* pName);
    void Construct(const EkzObject* pFrom) override;
    void ConstructProperties(bool pForceSet) override;

private:
    // The allocator constructs through the root class.
    friend class EkzObject;

    // Back to the class defaults, with no marker.
    void Init();
    void AxisSystemToProperties();
    void PropertiesToAxisSystem() const;
    // Appends, or rewrites the marker at pIndex.
    void SetTimeMarker(int pIndex, const TimeMarker& pTimeMarker, EkzStatus* pStatus, bool pAppend);
    // The markers and the current marker of pSource, in place of this object's.
    void TakeTimeMarkersOf(const EkzGlobalSettings& pSource);
    // The marker's text in the child named by pIndex, made when absent; the count is not touched.
    void StoreTimeMarker(int pIndex, const TimeMarker& pTimeMarker);
    // False for a child seen through the page of another object that this one references.
    static bool IsOwnTimeMarkerChild(const EkzPropertyHandle& pChild);

    // The axis system last written to or read from the six axis properties.
    mutable EkzAxisSystem mAxisSystem;
    // 0 means not counted yet.
    mutable int mNbTimeMarkers;
    EkzProperty TimeMarkers;
    EkzPropertyT<int> CurrentTimeMarker;
};

#endif
