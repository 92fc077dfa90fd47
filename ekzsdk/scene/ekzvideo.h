#ifndef EKZSDK_SCENE_EKZVIDEO_H
#define EKZSDK_SCENE_EKZVIDEO_H

#include "ekzsdk/scene/ekzmediaclip.h"

// The media clip behind file textures and light gobos: moving pictures, still images and
// numbered image sequences, with the media's rate, size, frame range and interlacing. It passes
// its file names to what it feeds when connected, and to its first file texture whenever they
// change.
class EkzVideo : public EkzMediaClip
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);

    static EkzVideo* Create(EkzManager* pManager, const char* pName);
    // Connected to the container; null without a container or its manager.
    static EkzVideo* Create(EkzObject* pContainer, const char* pName);

    // How the frames are interlaced; "InterlaceMode". Value 7 is kept but has no label.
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

    void ImageTextureSetMipMap(bool pUseMipMap);
    bool ImageTextureGetMipMap() const;
    void SetImageSequence(bool pImageSequence);
    bool GetImageSequence() const;
    void SetImageSequenceOffset(int pOffset);
    int GetImageSequenceOffset() const;
    // Read-only here: readers write the properties themselves.
    double GetFrameRate() const;
    int GetLastFrame() const;
    int GetWidth() const;
    int GetHeight() const;
    void SetStartFrame(int pStartFrame);
    int GetStartFrame() const;
    void SetStopFrame(int pStopFrame);
    int GetStopFrame() const;
    void SetInterlaceMode(EInterlaceMode pInterlaceMode);
    EInterlaceMode GetInterlaceMode() const;

    // The clip's, then the first file texture among the destinations is given the name when
    // its own differs. True in every case, also for a refused null or empty name.
    bool SetFileName(const char* pName) override;
    bool SetRelativeFileName(const char* pName) override;

    // The clip's bookkeeping and the mip-map flag; the properties keep their values.
    void Reset() override;
    EkzObject& Copy(const EkzObject& pObject) override;
    // Once connected as a source of a file texture, a light or a binding table's
    // "DescAbsoluteURL", the video hands them its names. It never refuses a connection.
    bool ConnectNotify(const EkzConnectEvent& pEvent) override;

    EkzPropertyT<bool> ImageSequence;
    EkzPropertyT<int> ImageSequenceOffset;
    EkzPropertyT<double> FrameRate;
    EkzPropertyT<int> LastFrame;
    EkzPropertyT<int> Width;
    EkzPropertyT<int> Height;
    EkzPropertyT<int> StartFrame;
    EkzPropertyT<int> StopFrame;
    EkzPropertyT<EInterlaceMode> InterlaceMode;

protected:
    EkzVideo(EkzManager& pManager, const char* pName);
    ~EkzVideo() override;
    void Construct(const EkzObject* pFrom) override;
    void ConstructProperties(bool pForceSet) override;

private:
    // The allocator constructs through the root class.
    friend class EkzObject;

    bool mImageTextureMipMap;
};

#endif
