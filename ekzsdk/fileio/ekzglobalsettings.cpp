#include "ekzsdk/fileio/ekzglobalsettings.h"

#include "ekzsdk/core/ekzdatatypes.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzpropertypage.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>

EkzClassId EkzGlobalSettings::ClassId;

namespace
{
const EkzLongLong kOneSecond = 141120000;

EkzString IndexName(int pIndex)
{
    char lName[16];
    EKZSDK_sprintf(lName, sizeof(lName), "%d", pIndex);
    return EkzString(lName);
}

EkzString MarkerText(const EkzGlobalSettings::TimeMarker& pTimeMarker)
{
    char lTail[64];
    EKZSDK_sprintf(lTail, sizeof(lTail), "|%lld|%d", static_cast<long long>(pTimeMarker.mTime.Get()),
                   pTimeMarker.mLoop ? 1 : 0);
    EkzString lText(pTimeMarker.mName);
    lText += lTail;
    return lText;
}

// A double brought to the tick range; a value the range cannot hold would make the conversion
// undefined.
EkzLongLong TicksOfDouble(double pValue)
{
    if (std::isnan(pValue))
        return 0;
    if (pValue >= 9223372036854775808.0)
        return INT64_MAX;
    if (pValue <= -9223372036854775808.0)
        return INT64_MIN;
    return static_cast<EkzLongLong>(pValue);
}

// The ticks field is read as a floating-point number, as older files may write it; a field that
// is a plain integer is taken exactly, so that every stored tick count reads back unchanged.
EkzLongLong ParseTicks(const char* pText)
{
    char* lDoubleEnd = nullptr;
    const double lValue = std::strtod(pText, &lDoubleEnd);
    char* lIntegerEnd = nullptr;
    errno = 0;
    const long long lInteger = std::strtoll(pText, &lIntegerEnd, 10);
    if (errno == 0 && lIntegerEnd == lDoubleEnd && lIntegerEnd != pText)
        return static_cast<EkzLongLong>(lInteger);
    return TicksOfDouble(lValue);
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Life cycle.

EkzGlobalSettings::EkzGlobalSettings(EkzManager& pManager, const char* pName)
    : EkzObject(pManager, pName), mAxisSystem(EkzAxisSystem::Kinestra), mNbTimeMarkers(0)
{
}

EkzGlobalSettings::~EkzGlobalSettings() {}

EkzClassId EkzGlobalSettings::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzGlobalSettings::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzGlobalSettings>(pManager, pName, pFrom);
}

EkzGlobalSettings* EkzGlobalSettings::Create(EkzManager* pManager, const char* pName)
{
    return pManager ? static_cast<EkzGlobalSettings*>(pManager->CreateNewObjectFromClassId(ClassId, pName))
                    : nullptr;
}

EkzGlobalSettings* EkzGlobalSettings::Create(EkzObject* pContainer, const char* pName)
{
    if (!pContainer || !pContainer->GetEkzManager())
        return nullptr;
    return static_cast<EkzGlobalSettings*>(
        pContainer->GetEkzManager()->CreateNewObjectFromClassId(ClassId, pName, pContainer));
}

void EkzGlobalSettings::Construct(const EkzObject* pFrom)
{
    EkzObject::Construct(pFrom);
    mAxisSystem = EkzAxisSystem::Kinestra;
    mNbTimeMarkers = 0;
    if (!pFrom)
    {
        Init();
        return;
    }
    if (!pFrom->GetClassId().Is(ClassId))
        return;
    const EkzGlobalSettings& lSource = static_cast<const EkzGlobalSettings&>(*pFrom);
    mAxisSystem = lSource.mAxisSystem;
    TakeTimeMarkersOf(lSource);
}

void EkzGlobalSettings::ConstructProperties(bool pForceSet)
{
    EkzObject::ConstructProperties(pForceSet);
    UpAxis.StaticInit(this, "UpAxis", EkzIntDT, 1, pForceSet);
    UpAxisSign.StaticInit(this, "UpAxisSign", EkzIntDT, 1, pForceSet);
    FrontAxis.StaticInit(this, "FrontAxis", EkzIntDT, 2, pForceSet);
    FrontAxisSign.StaticInit(this, "FrontAxisSign", EkzIntDT, 1, pForceSet);
    CoordAxis.StaticInit(this, "CoordAxis", EkzIntDT, 0, pForceSet);
    CoordAxisSign.StaticInit(this, "CoordAxisSign", EkzIntDT, 1, pForceSet);
    OriginalUpAxis.StaticInit(this, "OriginalUpAxis", EkzIntDT, -1, pForceSet);
    OriginalUpAxisSign.StaticInit(this, "OriginalUpAxisSign", EkzIntDT, 1, pForceSet);
    UnitScaleFactor.StaticInit(this, "UnitScaleFactor", EkzDoubleDT, 1.0, pForceSet);
    OriginalUnitScaleFactor.StaticInit(this, "OriginalUnitScaleFactor", EkzDoubleDT, 1.0, pForceSet);
    AmbientColor.StaticInit(this, "AmbientColor", EkzColor3DT, EkzDouble3(0.0, 0.0, 0.0), pForceSet);
    DefaultCamera.StaticInit(this, "DefaultCamera", EkzStringDT, EkzString("Producer Perspective"),
                             pForceSet);
    TimeMode.StaticInit(this, "TimeMode", EkzEnumDT, EkzTime::eDefaultMode, pForceSet);
    TimeProtocol.StaticInit(this, "TimeProtocol", EkzEnumDT, EkzTime::eDefaultProtocol, pForceSet);
    SnapOnFrameMode.StaticInit(this, "SnapOnFrameMode", EkzEnumDT, eNoSnap, pForceSet);

    // The time properties have no typed form: found or created, then set like the others.
    const EkzLongLong lTimeDefaults[2] = {0, kOneSecond};
    EkzProperty* lTimes[2] = {&TimeSpanStart, &TimeSpanStop};
    const char* const lTimeNames[2] = {"TimeSpanStart", "TimeSpanStop"};
    for (int i = 0; i < 2; ++i)
    {
        bool lWasFound = false;
        *lTimes[i] = EkzProperty::Create(this, EkzTimeDT, lTimeNames[i], "", true, &lWasFound);
        if (pForceSet || !lWasFound)
            lTimes[i]->Set(&lTimeDefaults[i], eEkzTime, false);
        lTimes[i]->ModifyFlag(EkzPropertyFlags::eStatic, true);
    }

    CustomFrameRate.StaticInit(this, "CustomFrameRate", EkzDoubleDT, -1.0, pForceSet);
    // The markers' parent carries no value and no flag.
    TimeMarkers = EkzProperty::Create(this, EkzCompoundDT, "TimeMarker", "", true, nullptr);
    CurrentTimeMarker.StaticInit(this, "CurrentTimeMarker", EkzIntDT, -1, pForceSet);

    // Every construction offers the labels; the enumeration refuses one it holds already.
    static const char* const sTimeModeLabels[] = {
        "Default",  "Frames120", "Frames100",     "Frames60",       "Frames50",
        "Frames48", "Frames30",  "Frames30_DROP", "NTSC_DropFrame", "NTSC_FullFrame",
        "PAL",      "Frames24",  "Frames1000",    "Film_FullFrame", "Custom",
        "Frames96", "Frames72",  "Frames5994",    "TimeModeCount"};
    static const char* const sTimeProtocolLabels[] = {"SMPTE", "FrameCount", "DefaultProtocol"};
    static const char* const sSnapLabels[] = {"NoSnap", "SnapOnFrame", "PlayOnFrame", "SnapAndPlayOnFrame"};
    for (const char* lLabel : sTimeModeLabels)
        TimeMode.AddEnumValue(lLabel);
    for (const char* lLabel : sTimeProtocolLabels)
        TimeProtocol.AddEnumValue(lLabel);
    for (const char* lLabel : sSnapLabels)
        SnapOnFrameMode.AddEnumValue(lLabel);
}

void EkzGlobalSettings::Init()
{
    ResetProperties();
    AxisSystemToProperties();
    SetCurrentTimeMarker(-1);
    RemoveAllTimeMarkers();
}

EkzObject& EkzGlobalSettings::Copy(const EkzObject& pObject)
{
    if (!Copyable(pObject))
        return *this;
    const EkzGlobalSettings& lSource = static_cast<const EkzGlobalSettings&>(pObject);
    EkzObject::Copy(pObject);
    mAxisSystem = lSource.mAxisSystem;
    SetAmbientColor(lSource.GetAmbientColor());
    DefaultCamera.Set(lSource.DefaultCamera.Get());
    SetTimeMode(lSource.GetTimeMode());
    EkzTimeSpan lSpan;
    lSource.GetTimelineDefaultTimeSpan(lSpan);
    SetTimelineDefaultTimeSpan(lSpan);
    SetCustomFrameRate(lSource.GetCustomFrameRate());
    TakeTimeMarkersOf(lSource);
    return *this;
}

// ---------------------------------------------------------------------------------------------
// Axis system and units.

void EkzGlobalSettings::AxisSystemToProperties()
{
    UpAxis.Set(mAxisSystem.mUpAxis.mAxisIndex);
    UpAxisSign.Set(mAxisSystem.mUpAxis.mSign);
    FrontAxis.Set(mAxisSystem.mFrontAxis.mAxisIndex);
    FrontAxisSign.Set(mAxisSystem.mFrontAxis.mSign);
    CoordAxis.Set(mAxisSystem.mCoordAxis.mAxisIndex);
    CoordAxisSign.Set(mAxisSystem.mCoordAxis.mSign);
}

void EkzGlobalSettings::PropertiesToAxisSystem() const
{
    const EkzPropertyT<int>* const lAxes[3][2] = {
        {&UpAxis, &UpAxisSign}, {&FrontAxis, &FrontAxisSign}, {&CoordAxis, &CoordAxisSign}};
    EkzAxisSystem::AxisEntry* const lEntries[3] = {&mAxisSystem.mUpAxis, &mAxisSystem.mFrontAxis,
                                                   &mAxisSystem.mCoordAxis};
    for (int i = 0; i < 3; ++i)
    {
        const int lIndex = lAxes[i][0]->Get();
        lEntries[i]->mAxisIndex = (lIndex >= 0 && lIndex <= 2) ? lIndex : 0;
        lEntries[i]->mSign = lAxes[i][1]->Get() < 0 ? -1 : 1;
    }
}

void EkzGlobalSettings::SetAxisSystem(const EkzAxisSystem& pAxisSystem)
{
    mAxisSystem = pAxisSystem;
    AxisSystemToProperties();
}

EkzAxisSystem EkzGlobalSettings::GetAxisSystem() const
{
    PropertiesToAxisSystem();
    return mAxisSystem;
}

void EkzGlobalSettings::SetOriginalUpAxis(const EkzAxisSystem& pAxisSystem)
{
    OriginalUpAxis.Set(pAxisSystem.mUpAxis.mAxisIndex);
    OriginalUpAxisSign.Set(pAxisSystem.mUpAxis.mSign);
}

int EkzGlobalSettings::GetOriginalUpAxis() const
{
    const int lAxis = OriginalUpAxis.Get();
    return (lAxis >= 0 && lAxis <= 2) ? lAxis : -1;
}

void EkzGlobalSettings::SetSystemUnit(const EkzSystemUnit& pOther)
{
    UnitScaleFactor.Set(pOther.GetScaleFactor());
}

EkzSystemUnit EkzGlobalSettings::GetSystemUnit() const
{
    return EkzSystemUnit(UnitScaleFactor.Get(), 1.0);
}

void EkzGlobalSettings::SetOriginalSystemUnit(const EkzSystemUnit& pOther)
{
    OriginalUnitScaleFactor.Set(pOther.GetScaleFactor());
}

EkzSystemUnit EkzGlobalSettings::GetOriginalSystemUnit() const
{
    return EkzSystemUnit(OriginalUnitScaleFactor.Get(), 1.0);
}

// ---------------------------------------------------------------------------------------------
// Colour, camera and time.

void EkzGlobalSettings::SetAmbientColor(EkzColor pAmbientColor)
{
    AmbientColor.Set(EkzDouble3(pAmbientColor.mRed, pAmbientColor.mGreen, pAmbientColor.mBlue));
}

EkzColor EkzGlobalSettings::GetAmbientColor() const
{
    const EkzDouble3 lColor = AmbientColor.Get();
    return EkzColor(lColor[0], lColor[1], lColor[2], 1.0);
}

bool EkzGlobalSettings::SetDefaultCamera(const char* pCameraName)
{
    if (!pCameraName)
        return false;
    DefaultCamera.Set(EkzString(pCameraName));
    return true;
}

EkzString EkzGlobalSettings::GetDefaultCamera() const
{
    return DefaultCamera.Get();
}

void EkzGlobalSettings::SetTimeMode(EkzTime::EMode pTimeMode)
{
    TimeMode.Set(pTimeMode);
}

EkzTime::EMode EkzGlobalSettings::GetTimeMode() const
{
    const EkzTime::EMode lMode = TimeMode.Get();
    if (lMode != EkzTime::eDefaultMode)
        return lMode;
    const EkzTime::EMode lGlobal = EkzTime::GetGlobalTimeMode();
    return lGlobal != EkzTime::eDefaultMode ? lGlobal : EkzTime::eFrames30;
}

void EkzGlobalSettings::SetTimeProtocol(EkzTime::EProtocol pTimeProtocol)
{
    TimeProtocol.Set(pTimeProtocol);
}

EkzTime::EProtocol EkzGlobalSettings::GetTimeProtocol() const
{
    const EkzTime::EProtocol lProtocol = TimeProtocol.Get();
    if (lProtocol != EkzTime::eDefaultProtocol)
        return lProtocol;
    const EkzTime::EProtocol lGlobal = EkzTime::GetGlobalTimeProtocol();
    return lGlobal != EkzTime::eDefaultProtocol ? lGlobal : EkzTime::eFrameCount;
}

void EkzGlobalSettings::SetSnapOnFrameMode(ESnapOnFrameMode pSnapOnFrameMode)
{
    SnapOnFrameMode.Set(pSnapOnFrameMode);
}

EkzGlobalSettings::ESnapOnFrameMode EkzGlobalSettings::GetSnapOnFrameMode() const
{
    return SnapOnFrameMode.Get();
}

void EkzGlobalSettings::SetTimelineDefaultTimeSpan(const EkzTimeSpan& pTimeSpan)
{
    const EkzLongLong lStart = pTimeSpan.GetStart().Get();
    const EkzLongLong lStop = pTimeSpan.GetStop().Get();
    TimeSpanStart.Set(&lStart, eEkzTime);
    TimeSpanStop.Set(&lStop, eEkzTime);
}

void EkzGlobalSettings::GetTimelineDefaultTimeSpan(EkzTimeSpan& pTimeSpan) const
{
    EkzLongLong lStart = 0;
    EkzLongLong lStop = 0;
    TimeSpanStart.Get(&lStart, eEkzTime);
    TimeSpanStop.Get(&lStop, eEkzTime);
    pTimeSpan.Set(EkzTime(lStart), EkzTime(lStop));
}

void EkzGlobalSettings::SetCustomFrameRate(double pCustomFrameRate)
{
    CustomFrameRate.Set(pCustomFrameRate);
}

double EkzGlobalSettings::GetCustomFrameRate() const
{
    return GetTimeMode() == EkzTime::eCustom ? CustomFrameRate.Get() : -1.0;
}

// ---------------------------------------------------------------------------------------------
// Time markers.

int EkzGlobalSettings::GetTimeMarkerCount() const
{
    if (mNbTimeMarkers != 0)
        return mNbTimeMarkers;
    int lCount = 0;
    for (EkzPropertyHandle lChild = TimeMarkers.GetPropertyHandle().GetChild(); lChild.Valid();
         lChild = lChild.GetSibling())
        ++lCount;
    mNbTimeMarkers = lCount;
    return lCount;
}

EkzGlobalSettings::TimeMarker EkzGlobalSettings::GetTimeMarker(int pIndex, EkzStatus* pStatus) const
{
    TimeMarker lMarker;
    if (pStatus)
        pStatus->Clear();
    if (!TimeMarkers.IsValid())
    {
        if (pStatus)
            pStatus->SetCode(EkzStatus::eFailure);
        return lMarker;
    }
    if (pIndex < 0 || pIndex >= mNbTimeMarkers)
    {
        if (pStatus)
            pStatus->SetCode(EkzStatus::eIndexOutOfRange);
        return lMarker;
    }
    const EkzProperty lChild = TimeMarkers.Find(IndexName(pIndex).Buffer());
    if (!lChild.IsValid())
    {
        // Counted but missing: the children were not numbered from 0 without gaps.
        if (pStatus)
            pStatus->SetCode(EkzStatus::eFailure);
        return lMarker;
    }
    EkzString lText;
    lChild.Get(&lText, eEkzString);
    const int lLoopBar = lText.ReverseFind('|');
    const int lTimeBar = lLoopBar > 0 ? lText.Left(static_cast<size_t>(lLoopBar)).ReverseFind('|') : -1;
    if (lText.GetLen() <= 3 || lTimeBar < 0)
    {
        if (pStatus)
            pStatus->SetCode(EkzStatus::eFailure);
        return lMarker;
    }
    const char* lBuffer = lText.Buffer();
    // The loop flag is set exactly by the integer 1.
    lMarker.mLoop = std::strtol(lBuffer + lLoopBar + 1, nullptr, 10) == 1;
    // The time field ends at the last bar; the name, which may itself hold bars, before it.
    const EkzString lTicks =
        lText.Mid(static_cast<size_t>(lTimeBar + 1), static_cast<size_t>(lLoopBar - lTimeBar - 1));
    lMarker.mTime = EkzTime(ParseTicks(lTicks.Buffer()));
    lMarker.mName = lText.Left(static_cast<size_t>(lTimeBar));
    return lMarker;
}

void EkzGlobalSettings::SetTimeMarker(int pIndex, const TimeMarker& pTimeMarker, EkzStatus* pStatus,
                                      bool pAppend)
{
    if (!TimeMarkers.IsValid())
    {
        if (pStatus)
            pStatus->SetCode(EkzStatus::eFailure);
        return;
    }
    if (pIndex < 0 || (!pAppend && pIndex >= mNbTimeMarkers))
    {
        if (pStatus)
            pStatus->SetCode(EkzStatus::eIndexOutOfRange);
        return;
    }
    const EkzString lText = MarkerText(pTimeMarker);
    const int lIndex = pAppend ? GetTimeMarkerCount() : pIndex;
    const EkzString lName = IndexName(lIndex);
    EkzProperty lChild = TimeMarkers.Find(lName.Buffer());
    if (pAppend)
    {
        if (lChild.IsValid())
        {
            // The name is taken by a child the count does not reach: overwriting it would lose
            // that child and leave the new marker out of reach.
            if (pStatus)
                pStatus->SetCode(EkzStatus::eFailure);
            return;
        }
        lChild = EkzProperty::Create(TimeMarkers, EkzStringDT, lName.Buffer(), "", false, nullptr);
        if (!lChild.IsValid())
        {
            if (pStatus)
                pStatus->SetCode(EkzStatus::eFailure);
            return;
        }
        ++mNbTimeMarkers;
    }
    if (!lChild.IsValid() || !lChild.Set(&lText, eEkzString))
    {
        if (pStatus)
            pStatus->SetCode(EkzStatus::eFailure);
    }
}

void EkzGlobalSettings::StoreTimeMarker(int pIndex, const TimeMarker& pTimeMarker)
{
    const EkzString lName = IndexName(pIndex);
    EkzProperty lChild = TimeMarkers.Find(lName.Buffer());
    if (!lChild.IsValid())
        lChild = EkzProperty::Create(TimeMarkers, EkzStringDT, lName.Buffer(), "", false, nullptr);
    const EkzString lText = MarkerText(pTimeMarker);
    lChild.Set(&lText, eEkzString);
}

void EkzGlobalSettings::AddTimeMarker(const TimeMarker& pTimeMarker, EkzStatus* pStatus)
{
    SetTimeMarker(0, pTimeMarker, pStatus, true);
}

void EkzGlobalSettings::ReplaceTimeMarker(int pIndex, const TimeMarker& pTimeMarker, EkzStatus* pStatus)
{
    SetTimeMarker(pIndex, pTimeMarker, pStatus, false);
}

bool EkzGlobalSettings::IsOwnTimeMarkerChild(const EkzPropertyHandle& pChild)
{
    EkzPropertyPage* lPage = pChild.GetPage();
    return lPage && lPage->GetFirstPropertyItem<EkzPropertyInfo>(pChild.GetId()) == lPage;
}

void EkzGlobalSettings::RemoveAllTimeMarkers()
{
    // Only the children made on this object go: destroying one seen through the page of a
    // referenced object would take it from that object, so such a child shows that object's
    // text again instead.
    EkzPropertyHandle lChild = TimeMarkers.GetPropertyHandle().GetChild();
    while (lChild.Valid())
    {
        const EkzPropertyHandle lNext = lChild.GetSibling();
        if (IsOwnTimeMarkerChild(lChild))
            EkzProperty(lChild).DestroyRecursively();
        else
            EkzProperty(lChild).SetValueInheritType(EkzPropertyFlags::eInherit);
        lChild = lNext;
    }
    mNbTimeMarkers = 0;
    SetCurrentTimeMarker(-1);
}

bool EkzGlobalSettings::SetCurrentTimeMarker(int pIndex, EkzStatus* pStatus)
{
    if (pStatus)
        pStatus->Clear();
    if (pIndex < -1 || pIndex >= GetTimeMarkerCount())
    {
        if (pStatus)
            pStatus->SetCode(EkzStatus::eIndexOutOfRange);
        return false;
    }
    CurrentTimeMarker.Set(pIndex);
    return true;
}

int EkzGlobalSettings::GetCurrentTimeMarker() const
{
    return CurrentTimeMarker.Get();
}

void EkzGlobalSettings::TakeTimeMarkersOf(const EkzGlobalSettings& pSource)
{
    RemoveAllTimeMarkers();
    // Each marker is written at its own index rather than appended: a page that is an instance
    // of the source's already shows the source's children, and appending after them would give
    // every marker twice.
    const int lCount = pSource.GetTimeMarkerCount();
    for (int i = 0; i < lCount; ++i)
        StoreTimeMarker(i, pSource.GetTimeMarker(i));
    mNbTimeMarkers = lCount;
    SetCurrentTimeMarker(pSource.CurrentTimeMarker.Get());
}
