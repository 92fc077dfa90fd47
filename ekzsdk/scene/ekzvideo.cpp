/*
 * Keeps a video's settings in named properties and hands its file names to the objects it feeds.
 * Names travel by two paths. ConnectNotify pushes the current ones when the video becomes the
 * source of a file texture, a light or a binding table's URL property. After that, SetFileName and
 * SetRelativeFileName store a new name in the base clip and forward it to the first connected file
 * texture. Textures pass names back, so the setters store first and compare before they forward.
 */
#include "ekzsdk/scene/ekzvideo.h"

#include "ekzsdk/core/ekzdatatypes.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzquery.h"
#include "ekzsdk/scene/geometry/ekzlight.h"
#include "ekzsdk/scene/shading/ekzbindingtable.h"
#include "ekzsdk/scene/shading/ekzfiletexture.h"

#include <cstring>

EkzClassId EkzVideo::ClassId;

namespace
{
// The position is the enumerator's value: "HalfOdd" at index 3 stands for eHalfOdd.
// ConstructProperties adds the labels in this order, so a new one goes at the end.
const char* const gsInterlaceLabels[] = {"None",     "Fields",  "HalfEven",   "HalfOdd",
                                         "FullEven", "FullOdd", "FullEvenOdd"};
// These names serve twice: ConnectNotify recognises the destination property by the first, then
// looks both up to set them.
const char* const gsAbsoluteUrl = "DescAbsoluteURL";
const char* const gsRelativeUrl = "DescRelativeURL";

EkzFileTexture* FirstFileTexture(const EkzProperty& pRoot)
{
    // The class filter is what makes the downcast valid. With several textures connected, only the
    // one at index 0 is seen, so the name setters reach no other.
    return static_cast<EkzFileTexture*>(
        pRoot.GetDstObject(EkzCriteria::ObjectType(EkzFileTexture::ClassId), 0));
}

// A string property of the object, set when it exists and differs.
void SetStringByName(EkzObject* pObject, const char* pName, const EkzString& pValue)
{
    EkzProperty lProperty = pObject->RootProperty.Find(pName);
    if (lProperty.IsValid())
        lProperty.Set(&pValue, eEkzString);
}
} // namespace

EkzVideo::EkzVideo(EkzManager& pManager, const char* pName)
    : EkzMediaClip(pManager, pName), mImageTextureMipMap(false)
{
}

EkzVideo::~EkzVideo() {}

EkzClassId EkzVideo::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzVideo::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzVideo>(pManager, pName, pFrom);
}

EkzVideo* EkzVideo::Create(EkzManager* pManager, const char* pName)
{
    return pManager ? static_cast<EkzVideo*>(pManager->CreateNewObjectFromClassId(ClassId, pName)) : nullptr;
}

EkzVideo* EkzVideo::Create(EkzObject* pContainer, const char* pName)
{
    if (!pContainer || !pContainer->GetEkzManager())
        return nullptr;
    return static_cast<EkzVideo*>(
        pContainer->GetEkzManager()->CreateNewObjectFromClassId(ClassId, pName, pContainer));
}

void EkzVideo::Construct(const EkzObject* pFrom)
{
    EkzMediaClip::Construct(pFrom);
    // The flag starts false even when the video is built from pFrom; Copy is what carries it over.
    mImageTextureMipMap = false;
    Init();
}

void EkzVideo::ConstructProperties(bool pForceSet)
{
    EkzMediaClip::ConstructProperties(pForceSet);
    // StaticInit ties each member to its named property, so the members can't be read or set
    // before this has run.
    ImageSequence.StaticInit(this, "ImageSequence", EkzBoolDT, false, pForceSet);
    ImageSequenceOffset.StaticInit(this, "ImageSequenceOffset", EkzIntDT, 0, pForceSet);
    FrameRate.StaticInit(this, "FrameRate", EkzDoubleDT, 0.0, pForceSet);
    LastFrame.StaticInit(this, "LastFrame", EkzIntDT, 0, pForceSet);
    Width.StaticInit(this, "Width", EkzIntDT, 0, pForceSet);
    Height.StaticInit(this, "Height", EkzIntDT, 0, pForceSet);
    StartFrame.StaticInit(this, "StartFrame", EkzIntDT, 0, pForceSet);
    StopFrame.StaticInit(this, "StopFrame", EkzIntDT, 0, pForceSet);
    InterlaceMode.StaticInit(this, "InterlaceMode", EkzEnumDT, eNone, pForceSet);
    for (const char* lLabel : gsInterlaceLabels)
        InterlaceMode.AddEnumValue(lLabel);
}

void EkzVideo::Reset()
{
    // Repeats what Construct does after its base call, so a new plain member needs its starting
    // value in both places.
    Init();
    mImageTextureMipMap = false;
}

EkzObject& EkzVideo::Copy(const EkzObject& pObject)
{
    if (!Copyable(pObject))
        return *this;
    EkzMediaClip::Copy(pObject);
    // The flag is a plain member that the base class knows nothing of, so it is copied by hand.
    // The cast relies on the Copyable test above.
    mImageTextureMipMap = static_cast<const EkzVideo&>(pObject).mImageTextureMipMap;
    return *this;
}

void EkzVideo::ImageTextureSetMipMap(bool pUseMipMap)
{
    mImageTextureMipMap = pUseMipMap;
}

bool EkzVideo::ImageTextureGetMipMap() const
{
    return mImageTextureMipMap;
}

void EkzVideo::SetImageSequence(bool pImageSequence)
{
    ImageSequence.Set(pImageSequence);
}

bool EkzVideo::GetImageSequence() const
{
    return ImageSequence.Get();
}

void EkzVideo::SetImageSequenceOffset(int pOffset)
{
    ImageSequenceOffset.Set(pOffset);
}

int EkzVideo::GetImageSequenceOffset() const
{
    return ImageSequenceOffset.Get();
}

double EkzVideo::GetFrameRate() const
{
    return FrameRate.Get();
}

int EkzVideo::GetLastFrame() const
{
    return LastFrame.Get();
}

int EkzVideo::GetWidth() const
{
    return Width.Get();
}

int EkzVideo::GetHeight() const
{
    return Height.Get();
}

void EkzVideo::SetStartFrame(int pStartFrame)
{
    // Stored as given, without a comparison with StopFrame or LastFrame; keeping the range in
    // order is up to the caller.
    StartFrame.Set(pStartFrame);
}

int EkzVideo::GetStartFrame() const
{
    return StartFrame.Get();
}

void EkzVideo::SetStopFrame(int pStopFrame)
{
    StopFrame.Set(pStopFrame);
}

int EkzVideo::GetStopFrame() const
{
    return StopFrame.Get();
}

void EkzVideo::SetInterlaceMode(EInterlaceMode pInterlaceMode)
{
    InterlaceMode.Set(pInterlaceMode);
}

EkzVideo::EInterlaceMode EkzVideo::GetInterlaceMode() const
{
    return InterlaceMode.Get();
}

// The texture passes a name back to its first video only when that one's differs, and so does
// this side: an exchange ends once both hold the name, however the videos and textures connect.
bool EkzVideo::SetFileName(const char* pName)
{
    // The clip has to take the name before the texture does. Say both hold "a.png" and "b.png"
    // comes in: the clip stores it, the texture differs and is given it, looks back, finds "b.png"
    // here and stops. A refused name returns before the texture is touched.
    if (!EkzMediaClip::SetFileName(pName))
        return true;
    // A copy: the exchange may reach objects that own the text pName points to.
    const EkzString lName(pName);
    EkzFileTexture* lTexture = FirstFileTexture(RootProperty);
    if (lTexture && std::strcmp(lTexture->GetFileName(), lName.Buffer()) != 0)
        lTexture->SetFileName(lName.Buffer());
    return true;
}

bool EkzVideo::SetRelativeFileName(const char* pName)
{
    if (!EkzMediaClip::SetRelativeFileName(pName))
        return true;
    // What the clip holds now, which is what the texture is to hold.
    const EkzString lName = GetRelativeFileName();
    EkzFileTexture* lTexture = FirstFileTexture(RootProperty);
    if (lTexture && std::strcmp(lTexture->GetRelativeFileName(), lName.Buffer()) != 0)
        lTexture->SetRelativeFileName(lName.Buffer());
    return true;
}

bool EkzVideo::ConnectNotify(const EkzConnectEvent& pEvent)
{
    enum
    {
        eAfterConnect = 2
    };
    const EkzProperty* lSrc = pEvent.GetSrc();
    const EkzProperty* lDst = pEvent.GetDst();
    // Only a link asked for by the destination's end, once it exists.
    if (pEvent.GetType() == eAfterConnect && pEvent.GetDirection() == 0 && lSrc && lDst &&
        *lSrc == RootProperty && lDst->IsValid())
    {
        EkzObject* lObject = lDst->GetEkzObject();
        // Tells a link to the object as a whole from a link to one of its properties. Textures and
        // lights need the former, the binding table the latter.
        const bool lToObject = lObject && *lDst == lObject->RootProperty;
        if (lToObject && lObject->Is<EkzFileTexture>())
        {
            EkzFileTexture* lTexture = static_cast<EkzFileTexture*>(lObject);
            // Copies: the texture passes names back to this video while it takes them.
            const EkzString lFileName = GetFileName();
            const EkzString lRelativeName = GetRelativeFileName();
            const EkzString lMediaName = GetName();
            lTexture->SetFileName(lFileName.Buffer());
            lTexture->SetRelativeFileName(lRelativeName.Buffer());
            // The media name is this video's object name, not a file name.
            lTexture->SetMediaName(lMediaName.Buffer());
        }
        else if (lToObject && lObject->Is<EkzLight>())
        {
            // A light gets the absolute name at this moment only; the name setters forward later
            // changes to a file texture, not to lights.
            static_cast<EkzLight*>(lObject)->FileName.Set(GetFileName());
        }
        else if (lObject && lObject->Is<EkzBindingTable>() && lDst->GetName() == gsAbsoluteUrl)
        {
            // The table's two URL properties are set by name, where the table has them.
            SetStringByName(lObject, gsAbsoluteUrl, GetFileName());
            // The link to the absolute property triggers both, so the relative one needs no
            // connection of its own.
            SetStringByName(lObject, gsRelativeUrl, GetRelativeFileName());
        }
    }
    // The base class sees every event, also those ignored above, and its answer is the one
    // returned.
    return EkzMediaClip::ConnectNotify(pEvent);
}
