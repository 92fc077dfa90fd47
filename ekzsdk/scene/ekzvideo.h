#ifndef EKZSDK_SCENE_EKZVIDEO_H
#define EKZSDK_SCENE_EKZVIDEO_H

#include "ekzsdk/scene/ekzmediaclip.h"

// The media clip behind file textures: moving pictures, still images and image sequences. For
// now its file names, which it passes on to the first file texture it feeds; the rest comes
// with the documents and scenes subsystem.
class EkzVideo : public EkzMediaClip
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);

    static EkzVideo* Create(EkzManager* pManager, const char* pName);
    // Connected to the container; null without a container or its manager.
    static EkzVideo* Create(EkzObject* pContainer, const char* pName);

    // The clip's, then the first file texture among the destinations is given the name when
    // its own differs. True in every case, also for a refused null or empty name.
    bool SetFileName(const char* pName) override;
    bool SetRelativeFileName(const char* pName) override;

    // How the frames are interlaced; "InterlaceMode".
    enum EInterlaceMode : int
    {
        eNone = 0,
        eFields = 1,
        eHalfEven = 2,
        eHalfOdd = 3,
        eFullEven = 4,
        eFullOdd = 5,
        eFullEvenOdd = 6,
        eFullOddEven = 7
    };

protected:
    EkzVideo(EkzManager& pManager, const char* pName);
    ~EkzVideo() override;

private:
    // The allocator constructs through the root class.
    friend class EkzObject;
};

#endif
