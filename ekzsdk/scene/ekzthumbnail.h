#ifndef EKZSDK_SCENE_EKZTHUMBNAIL_H
#define EKZSDK_SCENE_EKZTHUMBNAIL_H

#include "ekzsdk/core/arch/ekztypes.h"
#include "ekzsdk/core/ekzobject.h"
#include "ekzsdk/core/ekzproperty.h"

class EkzThumbnailMembers;

// A small RGB or RGBA image of a scene. The pixels are an opaque block that readers and writers
// move as it is; its byte count follows from the data format and the size.
class EkzThumbnail : public EkzObject
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);

    static EkzThumbnail* Create(EkzManager* pManager, const char* pName);
    // Null for a null container or one without a manager.
    static EkzThumbnail* Create(EkzObject* pContainer, const char* pName);

    // Fixed underlying types: files and callers may hand in any number.
    enum EDataFormat : EkzInt32
    {
        eRGB_24 = 0,
        eRGBA_32 = 1
    };

    enum EImageSize : EkzInt32
    {
        eNotSet = 0,
        e64x64 = 64,
        e128x128 = 128,
        eCustomSize = -1
    };

    // Any value but eRGB_24 and eRGBA_32 is ignored. The buffer is not resized: set the format
    // before the size.
    void SetDataFormat(EDataFormat pDataFormat);
    EDataFormat GetDataFormat() const;

    // Discards the image and makes a buffer (its content zeroed) for the size and the current
    // format; an unknown size leaves none. eCustomSize reads "CustomHeight" and "CustomWidth" now:
    // negative dimensions, or a byte count beyond the 32-bit signed range, are refused and the
    // thumbnail keeps its previous size and image.
    void SetSize(EImageSize pImageSize);
    EImageSize GetSize() const;

    // The bytes of an image of the current format and size, never more than the buffer holds.
    EkzLongLong GetSizeInBytes() const;

    // The buffer, null when there is none; callers may write GetSizeInBytes bytes into it.
    EkzUChar* GetThumbnailImage() const;
    // Copies GetSizeInBytes bytes from pImage into the buffer; false when no size is set or
    // pImage is null.
    bool SetThumbnailImage(const EkzUChar* pImage);

    // The properties, data format, size and image of another thumbnail.
    EkzObject& Copy(const EkzObject& pObject) override;

    // The dimensions eCustomSize uses, in pixels.
    EkzPropertyT<int> CustomHeight;
    EkzPropertyT<int> CustomWidth;

protected:
    EkzThumbnail(EkzManager& pManager, const char* pName);
    ~EkzThumbnail() override;
    void Construct(const EkzObject* pFrom) override;
    void ConstructProperties(bool pForceSet) override;
    void Destruct(bool pRecursive) override;

private:
    // The allocator constructs through the root class.
    friend class EkzObject;

    // SetSize; false when a custom size was refused and nothing changed.
    bool ApplySize(EImageSize pImageSize);
    // Copies at most pCount bytes of pImage, zeroing what of the buffer is left.
    void CopyImage(const EkzUChar* pImage, EkzLongLong pCount);

    EkzThumbnailMembers* mMembers;
};

#endif
