#ifndef EKZSDK_SCENE_EKZMEDIACLIP_H
#define EKZSDK_SCENE_EKZMEDIACLIP_H

#include "ekzsdk/core/base/ekzstring.h"
#include "ekzsdk/core/base/ekzstringlist.h"
#include "ekzsdk/core/base/ekztime.h"
#include "ekzsdk/core/ekzobject.h"
#include "ekzsdk/core/ekzproperty.h"
#include "ekzsdk/core/ekzpropertytypes.h"

// The common base of video and audio clips: where the media lives, how the clip sits on the time
// line, how the media is reached, and what a reader found in the file. Everything but the
// reader's bookkeeping is a property, so the native formats move it by name.
class EkzMediaClip : public EkzObject
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    // Abstract: never assigned, so the class makes no objects.
    static EkzObjectCreateProc Allocate;
    // Always null: the class has no allocator.
    static EkzMediaClip* Create(EkzManager* pManager, const char* pName);

    // Where the clip's content is read from; "AccessMode".
    enum EAccessMode : int
    {
        eDisk = 0,
        eMemory = 1,
        eDiskAsync = 2
    };

    // "Path" and "RelPath".
    EkzString GetFileName() const;
    EkzString GetRelativeFileName() const;
    // A null or empty name is refused (false); the name is stored as given, and true answered
    // also when it was already the clip's.
    virtual bool SetFileName(const char* pName);
    virtual bool SetRelativeFileName(const char* pName);

    // Alpha reads as 1 and is not stored.
    EkzColor GetColor() const;
    void SetColor(const EkzColor& pColor);
    EkzTime GetClipIn() const;
    void SetClipIn(const EkzTime& pTime);
    EkzTime GetClipOut() const;
    void SetClipOut(const EkzTime& pTime);
    EkzTime GetOffset() const;
    void SetOffset(const EkzTime& pTime);
    double GetPlaySpeed() const;
    void SetPlaySpeed(double pPlaySpeed);
    bool GetFreeRunning() const;
    void SetFreeRunning(bool pFreeRunning);
    bool GetLoop() const;
    void SetLoop(bool pLoop);
    bool GetMute() const;
    void SetMute(bool pMute);
    EAccessMode GetAccessMode() const;
    void SetAccessMode(EAccessMode pAccessMode);

    // What a reader found: whether the clip kept its file's format, and the file name it stored.
    void SetOriginalFormat(bool pOriginalFormat);
    bool GetOriginalFormat() const;
    void SetOriginalFilename(const char* pOriginalFilename);
    const char* GetOriginalFilename() const;

    // The reader's bookkeeping back to a new clip's; the properties keep their values.
    virtual void Reset();
    // "Clip".
    EkzStringList GetTypeFlags() const override;
    // The properties and the bookkeeping of a clip of exactly this class; nothing otherwise.
    EkzObject& Copy(const EkzObject& pObject) override;

    EkzPropertyT<EkzDouble3> Color;
    EkzPropertyT<EkzTime> ClipIn;
    EkzPropertyT<EkzTime> ClipOut;
    EkzPropertyT<EkzTime> Offset;
    EkzPropertyT<double> PlaySpeed;
    EkzPropertyT<bool> FreeRunning;
    EkzPropertyT<bool> Loop;
    EkzPropertyT<bool> Mute;
    EkzPropertyT<EAccessMode> AccessMode;

protected:
    EkzMediaClip(EkzManager& pManager, const char* pName);
    ~EkzMediaClip() override;
    void Construct(const EkzObject* pFrom) override;
    void ConstructProperties(bool pForceSet) override;
    // The bookkeeping of a new clip.
    void Init();

    EkzPropertyT<EkzString> mFileName;
    EkzPropertyT<EkzString> mRelativeFileName;
    bool mOriginalFormat;
    EkzString mOriginalFilename;
};

#endif
