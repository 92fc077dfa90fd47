#ifndef EKZSDK_SCENE_EKZMEDIACLIP_H
#define EKZSDK_SCENE_EKZMEDIACLIP_H

#include "ekzsdk/core/base/ekzstring.h"
#include "ekzsdk/core/ekzobject.h"
#include "ekzsdk/core/ekzproperty.h"

// The common base of video and audio clips: where the media lives. For now its file names only;
// the time line, access mode and colour come with the documents and scenes subsystem.
class EkzMediaClip : public EkzObject
{
public:
    static EkzClassId ClassId;

    // Where the clip's content is read from; "AccessMode".
    enum EAccessMode : int
    {
        eDisk = 0,
        eMemory = 1,
        eDiskAsync = 2
    };
    EkzClassId GetClassId() const override;
    // Abstract: never assigned, so the class makes no objects.
    static EkzObjectCreateProc Allocate;

    // "Path" and "RelPath".
    EkzString GetFileName() const;
    EkzString GetRelativeFileName() const;
    // A null or empty name is refused (false); the name is stored as given, and true answered
    // also when it was already the clip's.
    virtual bool SetFileName(const char* pName);
    virtual bool SetRelativeFileName(const char* pName);

protected:
    EkzMediaClip(EkzManager& pManager, const char* pName);
    ~EkzMediaClip() override;
    void ConstructProperties(bool pForceSet) override;

    EkzPropertyT<EkzString> mFileName;
    EkzPropertyT<EkzString> mRelativeFileName;
};

#endif
