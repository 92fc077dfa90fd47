#ifndef EKZSDK_SCENE_EKZVIDEO_H
#define EKZSDK_SCENE_EKZVIDEO_H

#include "ekzsdk/scene/ekzmediaclip.h"

// Completed with the documents and scenes subsystem; for now its class handle and allocator only.
class EkzVideo : public EkzMediaClip
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);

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

private:
    // The allocator constructs through the root class.
    friend class EkzObject;
};

#endif
