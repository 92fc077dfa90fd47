#include "ekzsdk/scene/ekzthumbnail.h"

#include "ekzsdk/core/arch/ekzalloc.h"
#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/ekzdatatypes.h"
#include "ekzsdk/core/ekzmanager.h"

#include <climits>
#include <cstring>

namespace
{
int BytesPerPixel(EkzThumbnail::EDataFormat pDataFormat)
{
    return pDataFormat == EkzThumbnail::eRGBA_32 ? 4 : 3;
}

// The image bytes of a size and format; -1 for custom dimensions that are negative or whose
// count does not fit a 32-bit signed int.
EkzLongLong ImageBytes(EkzThumbnail::EDataFormat pDataFormat, EkzThumbnail::EImageSize pImageSize,
                       int pCustomHeight, int pCustomWidth)
{
    const EkzLongLong lPixelBytes = BytesPerPixel(pDataFormat);
    switch (pImageSize)
    {
    case EkzThumbnail::e64x64:
        return lPixelBytes * 64 * 64;
    case EkzThumbnail::e128x128:
        return lPixelBytes * 128 * 128;
    case EkzThumbnail::eCustomSize:
    {
        if (pCustomHeight < 0 || pCustomWidth < 0)
            return -1;
        // Both factors are below 2^31, so the first product cannot overflow 64 bits; the second
        // is checked before it is formed.
        const EkzLongLong lRow = lPixelBytes * pCustomWidth;
        if (lRow != 0 && pCustomHeight > INT_MAX / lRow)
            return -1;
        return lRow * pCustomHeight;
    }
    default:
        return 0;
    }
}
} // namespace

// The image of a thumbnail. mBufferSize is what mImage really holds: the format may change
// after the buffer was made, and no copy may reach beyond it.
class EkzThumbnailMembers
{
public:
    EkzThumbnail::EDataFormat mDataFormat = EkzThumbnail::eRGB_24;
    EkzThumbnail::EImageSize mImageSize = EkzThumbnail::eNotSet;
    EkzUChar* mImage = nullptr;
    int mCustomHeight = 0;
    int mCustomWidth = 0;
    EkzLongLong mBufferSize = 0;

    // The bytes of an image of the current format and size; 0 for sizes it cannot hold.
    EkzLongLong GetSizeInByte() const
    {
        const EkzLongLong lBytes = ImageBytes(mDataFormat, mImageSize, mCustomHeight, mCustomWidth);
        return lBytes > 0 ? lBytes : 0;
    }

    void FreeImage()
    {
        EkzFree(mImage);
        mImage = nullptr;
        mBufferSize = 0;
        mImageSize = EkzThumbnail::eNotSet;
    }
};

EkzClassId EkzThumbnail::ClassId;

EkzThumbnail::EkzThumbnail(EkzManager& pManager, const char* pName)
    : EkzObject(pManager, pName), mMembers(nullptr)
{
}

EkzThumbnail::~EkzThumbnail()
{
    // Destruct normally gave the record back already; this covers a failed construction.
    if (mMembers)
    {
        mMembers->FreeImage();
        EkzDelete(mMembers);
        mMembers = nullptr;
    }
}

EkzClassId EkzThumbnail::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzThumbnail::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzThumbnail>(pManager, pName, pFrom);
}

EkzThumbnail* EkzThumbnail::Create(EkzManager* pManager, const char* pName)
{
    if (!pManager)
        return nullptr;
    return static_cast<EkzThumbnail*>(pManager->CreateNewObjectFromClassId(ClassId, pName));
}

EkzThumbnail* EkzThumbnail::Create(EkzObject* pContainer, const char* pName)
{
    EkzManager* lManager = pContainer ? pContainer->GetEkzManager() : nullptr;
    if (!lManager)
        return nullptr;
    return static_cast<EkzThumbnail*>(lManager->CreateNewObjectFromClassId(ClassId, pName, pContainer));
}

void EkzThumbnail::Construct(const EkzObject* pFrom)
{
    EkzObject::Construct(pFrom);
    mMembers = EkzNew<EkzThumbnailMembers>();
}

void EkzThumbnail::ConstructProperties(bool pForceSet)
{
    EkzObject::ConstructProperties(pForceSet);
    CustomHeight.StaticInit(this, "CustomHeight", EkzIntDT, 100, pForceSet);
    CustomWidth.StaticInit(this, "CustomWidth", EkzIntDT, 100, pForceSet);
}

void EkzThumbnail::Destruct(bool pRecursive)
{
    if (mMembers)
    {
        mMembers->FreeImage();
        EkzDelete(mMembers);
        mMembers = nullptr;
    }
    EkzObject::Destruct(pRecursive);
}

void EkzThumbnail::SetDataFormat(EDataFormat pDataFormat)
{
    if (mMembers && (pDataFormat == eRGB_24 || pDataFormat == eRGBA_32))
        mMembers->mDataFormat = pDataFormat;
}

EkzThumbnail::EDataFormat EkzThumbnail::GetDataFormat() const
{
    return mMembers ? mMembers->mDataFormat : eRGB_24;
}

void EkzThumbnail::SetSize(EImageSize pImageSize)
{
    ApplySize(pImageSize);
}

bool EkzThumbnail::ApplySize(EImageSize pImageSize)
{
    if (!mMembers)
        return false;
    int lHeight = mMembers->mCustomHeight;
    int lWidth = mMembers->mCustomWidth;
    if (pImageSize == eCustomSize)
    {
        lHeight = CustomHeight.Get();
        lWidth = CustomWidth.Get();
        // A size no buffer can match is refused before anything is given up.
        if (ImageBytes(mMembers->mDataFormat, eCustomSize, lHeight, lWidth) < 0)
            return false;
    }

    mMembers->FreeImage();
    if (pImageSize != e64x64 && pImageSize != e128x128 && pImageSize != eCustomSize)
        return true;

    const EkzLongLong lBytes = ImageBytes(mMembers->mDataFormat, pImageSize, lHeight, lWidth);
    EkzUChar* lImage = nullptr;
    if (lBytes > 0)
    {
        lImage = static_cast<EkzUChar*>(EkzMalloc(EkzAllocSize(static_cast<size_t>(lBytes), 1)));
        // Writers may save a thumbnail nobody filled: let it be the same bytes every time.
        std::memset(lImage, 0, static_cast<size_t>(lBytes));
    }
    mMembers->mImage = lImage;
    mMembers->mBufferSize = lBytes;
    mMembers->mImageSize = pImageSize;
    if (pImageSize == eCustomSize)
    {
        mMembers->mCustomHeight = lHeight;
        mMembers->mCustomWidth = lWidth;
    }
    return true;
}

EkzThumbnail::EImageSize EkzThumbnail::GetSize() const
{
    return mMembers ? mMembers->mImageSize : eNotSet;
}

EkzLongLong EkzThumbnail::GetSizeInBytes() const
{
    if (!mMembers)
        return 0;
    const EkzLongLong lBytes = mMembers->GetSizeInByte();
    // After a change of format the buffer still has the earlier format's count.
    return lBytes < mMembers->mBufferSize ? lBytes : mMembers->mBufferSize;
}

EkzUChar* EkzThumbnail::GetThumbnailImage() const
{
    return mMembers ? mMembers->mImage : nullptr;
}

bool EkzThumbnail::SetThumbnailImage(const EkzUChar* pImage)
{
    if (!mMembers || mMembers->mImageSize == eNotSet || !pImage)
        return false;
    CopyImage(pImage, GetSizeInBytes());
    return true;
}

void EkzThumbnail::CopyImage(const EkzUChar* pImage, EkzLongLong pCount)
{
    const EkzLongLong lBufferSize = mMembers->mBufferSize;
    if (!mMembers->mImage || lBufferSize <= 0)
        return;
    const EkzLongLong lCount = pCount < 0 ? 0 : (pCount < lBufferSize ? pCount : lBufferSize);
    if (lCount > 0 && pImage)
        std::memmove(mMembers->mImage, pImage, static_cast<size_t>(lCount));
    if (lCount < lBufferSize)
        std::memset(mMembers->mImage + lCount, 0, static_cast<size_t>(lBufferSize - lCount));
}

EkzObject& EkzThumbnail::Copy(const EkzObject& pObject)
{
    if (Copyable(pObject))
    {
        EkzObject::Copy(pObject);
        const EkzThumbnail& lOther = static_cast<const EkzThumbnail&>(pObject);
        SetDataFormat(lOther.GetDataFormat());
        // A refused size keeps this image; and the other's custom properties may have changed
        // since its buffer was made: never read more of it than it holds.
        if (ApplySize(lOther.GetSize()) && mMembers->mImageSize != eNotSet && lOther.GetThumbnailImage())
            CopyImage(lOther.GetThumbnailImage(), lOther.GetSizeInBytes());
    }
    return *this;
}
