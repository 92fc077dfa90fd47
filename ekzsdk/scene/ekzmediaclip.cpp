/*
 * Holds the state of a media clip in two kinds of storage: properties, created by name in
 * ConstructProperties, and two plain members that Init sets and Copy carries over by hand. The
 * accessors pass straight to one or the other, with small helpers for what the file names share
 * and for times, which are read and written as eEkzTime values. Construct and Reset both end in
 * Init, so a reset clip has the bookkeeping of a new one while its properties stay untouched.
 */
#include "ekzsdk/scene/ekzmediaclip.h"

#include "ekzsdk/core/ekzdatatypes.h"
#include "ekzsdk/core/ekzmanager.h"

EkzClassId EkzMediaClip::ClassId;
EkzObjectCreateProc EkzMediaClip::Allocate = nullptr;

namespace
{
// Listed in the order of EAccessMode, since labels are added by position: "DiskAsync" comes third
// and so stands for eDiskAsync, 2. A new mode needs its label at the same place.
const char* const gsAccessModeLabels[] = {"Disk", "Memory", "DiskAsync"};

// Sets the property when the name differs from its value, byte for byte.
bool SetNameProperty(EkzPropertyT<EkzString>& pProperty, const char* pName)
{
    // Null is tested first, as the second test reads the first character.
    if (!pName || !*pName)
        return false;
    // An equal name skips the Set, so setting the same path twice writes the property once.
    if (pProperty.Get() != pName)
        pProperty.Set(EkzString(pName));
    return true;
}

// Creates the time property or takes up the one already there. Zero is written only to a new
// property or when forced: a ClipIn of two seconds survives a second call with pForceSet false.
void InitTime(EkzProperty& pProperty, EkzObject* pObject, const char* pName, bool pForceSet)
{
    bool lWasFound = false;
    pProperty = EkzProperty::Create(pObject, EkzTimeDT, pName, "", true, &lWasFound);
    if (pForceSet || !lWasFound)
    {
        const EkzTime lZero(0);
        pProperty.Set(&lZero, eEkzTime, false);
    }
    pProperty.ModifyFlag(EkzPropertyFlags::eStatic, true);
}

EkzTime GetTime(const EkzProperty& pProperty)
{
    // The result of Get is not checked, so a read that writes nothing answers zero.
    EkzTime lTime(0);
    pProperty.Get(&lTime, eEkzTime);
    return lTime;
}

void SetTime(EkzProperty& pProperty, const EkzTime& pTime)
{
    pProperty.Set(&pTime, eEkzTime);
}
} // namespace

EkzMediaClip::EkzMediaClip(EkzManager& pManager, const char* pName)
    : EkzObject(pManager, pName), mOriginalFormat(true)
{
}

EkzMediaClip::~EkzMediaClip() {}

EkzClassId EkzMediaClip::GetClassId() const
{
    return ClassId;
}

EkzMediaClip* EkzMediaClip::Create(EkzManager* pManager, const char* pName)
{
    return pManager ? static_cast<EkzMediaClip*>(pManager->CreateNewObjectFromClassId(ClassId, pName))
                    : nullptr;
}

void EkzMediaClip::Construct(const EkzObject* pFrom)
{
    EkzObject::Construct(pFrom);
    // Runs whatever pFrom is: the bookkeeping of another clip arrives through Copy, not here.
    Init();
}

void EkzMediaClip::Init()
{
    mOriginalFormat = true;
    mOriginalFilename = "";
}

void EkzMediaClip::ConstructProperties(bool pForceSet)
{
    EkzObject::ConstructProperties(pForceSet);
    mFileName.StaticInit(this, "Path", EkzXRefUrlDT, EkzString(""), pForceSet);
    mRelativeFileName.StaticInit(this, "RelPath", EkzXRefUrlDT, EkzString(""), pForceSet);
    Color.StaticInit(this, "Color", EkzColor3DT, EkzDouble3(0.8, 0.8, 0.8), pForceSet);
    InitTime(ClipIn, this, "ClipIn", pForceSet);
    InitTime(ClipOut, this, "ClipOut", pForceSet);
    InitTime(Offset, this, "Offset", pForceSet);
    // A new clip reads 0.0 until a speed is set.
    PlaySpeed.StaticInit(this, "PlaySpeed", EkzDoubleDT, 0.0, pForceSet);
    FreeRunning.StaticInit(this, "FreeRunning", EkzBoolDT, false, pForceSet);
    Loop.StaticInit(this, "Loop", EkzBoolDT, false, pForceSet);
    Mute.StaticInit(this, "Mute", EkzBoolDT, false, pForceSet);
    AccessMode.StaticInit(this, "AccessMode", EkzEnumDT, eDisk, pForceSet);
    // Offered at every construction; a label already listed is refused.
    for (const char* lLabel : gsAccessModeLabels)
        AccessMode.AddEnumValue(lLabel);
}

EkzString EkzMediaClip::GetFileName() const
{
    return mFileName.Get();
}

EkzString EkzMediaClip::GetRelativeFileName() const
{
    return mRelativeFileName.Get();
}

bool EkzMediaClip::SetFileName(const char* pName)
{
    return SetNameProperty(mFileName, pName);
}

// Independent of SetFileName: changing one path leaves the other as it was.
bool EkzMediaClip::SetRelativeFileName(const char* pName)
{
    return SetNameProperty(mRelativeFileName, pName);
}

EkzColor EkzMediaClip::GetColor() const
{
    const EkzDouble3 lColor = Color.Get();
    return EkzColor(lColor[0], lColor[1], lColor[2], 1.0);
}

void EkzMediaClip::SetColor(const EkzColor& pColor)
{
    Color.Set(EkzDouble3(pColor.mRed, pColor.mGreen, pColor.mBlue));
}

EkzTime EkzMediaClip::GetClipIn() const
{
    return GetTime(ClipIn);
}

// Stored without a look at ClipOut, so the order of the two is up to the caller.
void EkzMediaClip::SetClipIn(const EkzTime& pTime)
{
    SetTime(ClipIn, pTime);
}

EkzTime EkzMediaClip::GetClipOut() const
{
    return GetTime(ClipOut);
}

void EkzMediaClip::SetClipOut(const EkzTime& pTime)
{
    SetTime(ClipOut, pTime);
}

EkzTime EkzMediaClip::GetOffset() const
{
    return GetTime(Offset);
}

void EkzMediaClip::SetOffset(const EkzTime& pTime)
{
    SetTime(Offset, pTime);
}

double EkzMediaClip::GetPlaySpeed() const
{
    return PlaySpeed.Get();
}

void EkzMediaClip::SetPlaySpeed(double pPlaySpeed)
{
    PlaySpeed.Set(pPlaySpeed);
}

bool EkzMediaClip::GetFreeRunning() const
{
    return FreeRunning.Get();
}

void EkzMediaClip::SetFreeRunning(bool pFreeRunning)
{
    FreeRunning.Set(pFreeRunning);
}

bool EkzMediaClip::GetLoop() const
{
    return Loop.Get();
}

void EkzMediaClip::SetLoop(bool pLoop)
{
    Loop.Set(pLoop);
}

bool EkzMediaClip::GetMute() const
{
    return Mute.Get();
}

void EkzMediaClip::SetMute(bool pMute)
{
    Mute.Set(pMute);
}

EkzMediaClip::EAccessMode EkzMediaClip::GetAccessMode() const
{
    return AccessMode.Get();
}

void EkzMediaClip::SetAccessMode(EAccessMode pAccessMode)
{
    AccessMode.Set(pAccessMode);
}

void EkzMediaClip::SetOriginalFormat(bool pOriginalFormat)
{
    mOriginalFormat = pOriginalFormat;
}

bool EkzMediaClip::GetOriginalFormat() const
{
    return mOriginalFormat;
}

void EkzMediaClip::SetOriginalFilename(const char* pOriginalFilename)
{
    mOriginalFilename = pOriginalFilename;
}

const char* EkzMediaClip::GetOriginalFilename() const
{
    // Points into the clip's own string: a later SetOriginalFilename, Reset or Copy may leave it
    // stale.
    return mOriginalFilename.Buffer();
}

void EkzMediaClip::Reset()
{
    Init();
}

EkzStringList EkzMediaClip::GetTypeFlags() const
{
    EkzStringList lFlags;
    lFlags.Add("Clip", 0);
    return lFlags;
}

EkzObject& EkzMediaClip::Copy(const EkzObject& pObject)
{
    // Must come before the cast below, which checks nothing itself.
    if (!Copyable(pObject))
        return *this;
    EkzObject::Copy(pObject);
    const EkzMediaClip& lOther = static_cast<const EkzMediaClip&>(pObject);
    // These are not properties, so the base copy does not know them; a further plain member needs
    // a line here and one in Init.
    mOriginalFormat = lOther.mOriginalFormat;
    mOriginalFilename = lOther.mOriginalFilename;
    return *this;
}
