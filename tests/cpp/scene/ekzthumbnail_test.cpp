#include "ekzsdk/scene/ekzthumbnail.h"

#include "ekzsdk/core/ekzevent.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzquery.h"

#include "core/liveblocks.h"

#include <gtest/gtest.h>

#include <climits>
#include <new>
#include <vector>

namespace
{
class EkzThumbnailTest : public AllLiveBlocks
{
protected:
    void SetUp() override
    {
        EkzObjectPropertyChanged::GetStaticTypeId();
        AllLiveBlocks::SetUp();
        mManager = EkzManager::Create();
        mThumbnail = EkzThumbnail::Create(mManager, "thumbnail");
        ASSERT_NE(mThumbnail, nullptr);
    }
    void TearDown() override
    {
        mManager->Destroy();
        EkzCriteria::FreeGlobalCache();
        EXPECT_EQ(Live(), 0);
        AllLiveBlocks::TearDown();
    }

    void SetCustom(EkzThumbnail* pThumbnail, int pHeight, int pWidth)
    {
        pThumbnail->CustomHeight.Set(pHeight);
        pThumbnail->CustomWidth.Set(pWidth);
        pThumbnail->SetSize(EkzThumbnail::eCustomSize);
    }

    // A recognisable image of pCount bytes.
    static std::vector<EkzUChar> Pattern(size_t pCount, int pSeed = 0)
    {
        std::vector<EkzUChar> lBytes(pCount);
        for (size_t i = 0; i < pCount; ++i)
            lBytes[i] = static_cast<EkzUChar>((i * 7 + pSeed) & 0xff);
        return lBytes;
    }

    static std::vector<EkzUChar> Image(const EkzThumbnail* pThumbnail)
    {
        const EkzUChar* lImage = pThumbnail->GetThumbnailImage();
        return lImage ? std::vector<EkzUChar>(lImage, lImage + pThumbnail->GetSizeInBytes())
                      : std::vector<EkzUChar>();
    }

    static size_t& RequestedBytes()
    {
        static size_t sRequested = 0;
        return sRequested;
    }
    // Refuses the one large block a test asks for, so that its size can be seen without taking it.
    static void* RefusingLargeMalloc(size_t pSize)
    {
        if (pSize < (size_t(1) << 24))
            return CountingMalloc(pSize);
        RequestedBytes() = pSize;
        return nullptr;
    }

    EkzManager* mManager = nullptr;
    EkzThumbnail* mThumbnail = nullptr;
};
} // namespace

TEST_F(EkzThumbnailTest, AFreshThumbnailHasNoImage)
{
    EXPECT_EQ(mThumbnail->GetDataFormat(), EkzThumbnail::eRGB_24);
    EXPECT_EQ(mThumbnail->GetSize(), EkzThumbnail::eNotSet);
    EXPECT_EQ(mThumbnail->GetThumbnailImage(), nullptr);
    EXPECT_EQ(mThumbnail->GetSizeInBytes(), 0);
    const std::vector<EkzUChar> lBytes = Pattern(16384);
    EXPECT_FALSE(mThumbnail->SetThumbnailImage(lBytes.data()));
    EXPECT_EQ(mThumbnail->CustomHeight.Get(), 100);
    EXPECT_EQ(mThumbnail->CustomWidth.Get(), 100);
    EXPECT_TRUE(mThumbnail->CustomHeight.GetFlag(EkzPropertyFlags::eStatic));
    EXPECT_TRUE(mThumbnail->CustomWidth.GetFlag(EkzPropertyFlags::eStatic));
    EXPECT_EQ(EkzThumbnail::Create(static_cast<EkzObject*>(nullptr), "x"), nullptr);
}

TEST_F(EkzThumbnailTest, TheBufferHoldsTheByteCountOfFormatAndSize)
{
    struct Row
    {
        EkzThumbnail::EDataFormat mFormat;
        EkzThumbnail::EImageSize mSize;
        int mHeight;
        int mWidth;
        EkzLongLong mBytes;
    };
    const Row lRows[] = {
        {EkzThumbnail::eRGB_24, EkzThumbnail::e64x64, 100, 100, 12288},
        {EkzThumbnail::eRGBA_32, EkzThumbnail::e64x64, 100, 100, 16384},
        {EkzThumbnail::eRGB_24, EkzThumbnail::e128x128, 100, 100, 49152},
        {EkzThumbnail::eRGBA_32, EkzThumbnail::e128x128, 100, 100, 65536},
        {EkzThumbnail::eRGB_24, EkzThumbnail::eCustomSize, 100, 100, 30000},
        {EkzThumbnail::eRGBA_32, EkzThumbnail::eCustomSize, 100, 100, 40000},
        {EkzThumbnail::eRGB_24, EkzThumbnail::eCustomSize, 20, 30, 1800},
        {EkzThumbnail::eRGBA_32, EkzThumbnail::eCustomSize, 20, 30, 2400},
        {EkzThumbnail::eRGBA_32, EkzThumbnail::eCustomSize, 1, 1, 4},
    };
    for (const Row& lRow : lRows)
    {
        SCOPED_TRACE(testing::Message()
                     << lRow.mFormat << " " << lRow.mSize << " " << lRow.mHeight << "x" << lRow.mWidth);
        mThumbnail->CustomHeight.Set(lRow.mHeight);
        mThumbnail->CustomWidth.Set(lRow.mWidth);
        mThumbnail->SetDataFormat(lRow.mFormat);
        mThumbnail->SetSize(lRow.mSize);
        EXPECT_EQ(mThumbnail->GetSize(), lRow.mSize);
        EXPECT_EQ(mThumbnail->GetSizeInBytes(), lRow.mBytes);
        ASSERT_NE(mThumbnail->GetThumbnailImage(), nullptr);

        const std::vector<EkzUChar> lBytes = Pattern(static_cast<size_t>(lRow.mBytes), lRow.mSize);
        EXPECT_TRUE(mThumbnail->SetThumbnailImage(lBytes.data()));
        EXPECT_EQ(Image(mThumbnail), lBytes);
    }

    // Later changes of the custom dimensions do not resize the buffer.
    SetCustom(mThumbnail, 2, 3);
    mThumbnail->CustomHeight.Set(50);
    EXPECT_EQ(mThumbnail->GetSizeInBytes(), 24);
}

TEST_F(EkzThumbnailTest, SettingASizeDiscardsTheImage)
{
    mThumbnail->SetSize(EkzThumbnail::e64x64);
    const std::vector<EkzUChar> lBytes = Pattern(12288, 1);
    ASSERT_TRUE(mThumbnail->SetThumbnailImage(lBytes.data()));

    // The same size again gives a new, empty buffer.
    mThumbnail->SetSize(EkzThumbnail::e64x64);
    EXPECT_EQ(Image(mThumbnail), std::vector<EkzUChar>(12288, 0));

    // A size outside the enumeration leaves none at all.
    for (int lSize : {32, 1, -2})
    {
        SCOPED_TRACE(lSize);
        mThumbnail->SetSize(EkzThumbnail::e128x128);
        mThumbnail->SetSize(static_cast<EkzThumbnail::EImageSize>(lSize));
        EXPECT_EQ(mThumbnail->GetSize(), EkzThumbnail::eNotSet);
        EXPECT_EQ(mThumbnail->GetThumbnailImage(), nullptr);
        EXPECT_EQ(mThumbnail->GetSizeInBytes(), 0);
        EXPECT_FALSE(mThumbnail->SetThumbnailImage(lBytes.data()));
    }
    mThumbnail->SetSize(EkzThumbnail::e64x64);
    mThumbnail->SetSize(EkzThumbnail::eNotSet);
    EXPECT_EQ(mThumbnail->GetThumbnailImage(), nullptr);
}

TEST_F(EkzThumbnailTest, AZeroCustomDimensionGivesASizeWithoutBuffer)
{
    SetCustom(mThumbnail, 0, 30);
    EXPECT_EQ(mThumbnail->GetSize(), EkzThumbnail::eCustomSize);
    EXPECT_EQ(mThumbnail->GetThumbnailImage(), nullptr);
    EXPECT_EQ(mThumbnail->GetSizeInBytes(), 0);
    const EkzUChar lByte = 7;
    EXPECT_TRUE(mThumbnail->SetThumbnailImage(&lByte));
    EXPECT_FALSE(mThumbnail->SetThumbnailImage(nullptr));
}

TEST_F(EkzThumbnailTest, CustomSizesNoBufferCanMatchAreRefusedAndTheImageKept)
{
    mThumbnail->SetDataFormat(EkzThumbnail::eRGBA_32);
    mThumbnail->SetSize(EkzThumbnail::e64x64);
    const std::vector<EkzUChar> lBytes = Pattern(16384, 3);
    ASSERT_TRUE(mThumbnail->SetThumbnailImage(lBytes.data()));
    const EkzUChar* lBuffer = mThumbnail->GetThumbnailImage();

    struct Row
    {
        int mHeight;
        int mWidth;
    };
    // Negative dimensions, and byte counts past 2^31 - 1 that 32-bit arithmetic would wrap.
    const Row lRows[] = {{-1, 10},           {10, -1},       {-5, 0},        {0, -5},
                         {-100, -100},       {32768, 16384}, {23171, 23171}, {1, INT_MAX},
                         {INT_MAX, INT_MAX}, {65536, 65536}};
    for (const Row& lRow : lRows)
    {
        SCOPED_TRACE(testing::Message() << lRow.mHeight << "x" << lRow.mWidth);
        SetCustom(mThumbnail, lRow.mHeight, lRow.mWidth);
        EXPECT_EQ(mThumbnail->GetSize(), EkzThumbnail::e64x64);
        EXPECT_EQ(mThumbnail->GetThumbnailImage(), lBuffer);
        EXPECT_EQ(mThumbnail->GetSizeInBytes(), 16384);
        EXPECT_EQ(Image(mThumbnail), lBytes);
    }
}

TEST_F(EkzThumbnailTest, TheLargestCustomCountIsStillAccepted)
{
    // 4 x 1 x (2^31 - 1) / 4 bytes is the largest count below 2^31 for RGBA: it is asked of the
    // hooks, which refuse it here.
    mThumbnail->SetDataFormat(EkzThumbnail::eRGBA_32);
    mThumbnail->CustomHeight.Set(1);
    mThumbnail->CustomWidth.Set(INT_MAX / 4);
    RequestedBytes() = 0;
    EkzSetMallocHandler(RefusingLargeMalloc);
    EXPECT_THROW(mThumbnail->SetSize(EkzThumbnail::eCustomSize), std::bad_alloc);
    EkzSetMallocHandler(CountingMalloc);
    EXPECT_EQ(RequestedBytes(), static_cast<size_t>(INT_MAX / 4) * 4);
    // The failed allocation leaves no size behind that promises a buffer.
    EXPECT_EQ(mThumbnail->GetSize(), EkzThumbnail::eNotSet);
    EXPECT_EQ(mThumbnail->GetThumbnailImage(), nullptr);
    EXPECT_EQ(mThumbnail->GetSizeInBytes(), 0);
}

TEST_F(EkzThumbnailTest, AFormatChangeNeverLetsACopyPassTheBuffer)
{
    EXPECT_EQ(mThumbnail->GetDataFormat(), EkzThumbnail::eRGB_24);
    mThumbnail->SetDataFormat(static_cast<EkzThumbnail::EDataFormat>(2));
    EXPECT_EQ(mThumbnail->GetDataFormat(), EkzThumbnail::eRGB_24);
    mThumbnail->SetDataFormat(static_cast<EkzThumbnail::EDataFormat>(-1));
    EXPECT_EQ(mThumbnail->GetDataFormat(), EkzThumbnail::eRGB_24);

    // Sized for RGB, then switched to RGBA: the buffer still holds 12288 bytes.
    mThumbnail->SetSize(EkzThumbnail::e64x64);
    mThumbnail->SetDataFormat(EkzThumbnail::eRGBA_32);
    EXPECT_EQ(mThumbnail->GetDataFormat(), EkzThumbnail::eRGBA_32);
    EXPECT_EQ(mThumbnail->GetSizeInBytes(), 12288);
    const std::vector<EkzUChar> lBytes = Pattern(16384, 5);
    EXPECT_TRUE(mThumbnail->SetThumbnailImage(lBytes.data()));
    EXPECT_EQ(Image(mThumbnail), std::vector<EkzUChar>(lBytes.begin(), lBytes.begin() + 12288));

    // The other way round the smaller format's count is what an image takes.
    mThumbnail->SetSize(EkzThumbnail::e64x64);
    mThumbnail->SetDataFormat(EkzThumbnail::eRGB_24);
    EXPECT_EQ(mThumbnail->GetSizeInBytes(), 12288);

    // Setting the size again sizes the buffer for the format now in force.
    mThumbnail->SetDataFormat(EkzThumbnail::eRGBA_32);
    mThumbnail->SetSize(EkzThumbnail::e64x64);
    EXPECT_EQ(mThumbnail->GetSizeInBytes(), 16384);
}

TEST_F(EkzThumbnailTest, CopyTakesFormatSizeAndImage)
{
    EkzThumbnail* lSource = EkzThumbnail::Create(mManager, "source");
    lSource->SetDataFormat(EkzThumbnail::eRGBA_32);
    SetCustom(lSource, 20, 30);
    const std::vector<EkzUChar> lBytes = Pattern(2400, 9);
    ASSERT_TRUE(lSource->SetThumbnailImage(lBytes.data()));

    mThumbnail->SetSize(EkzThumbnail::e128x128);
    EXPECT_EQ(&mThumbnail->Copy(*lSource), mThumbnail);
    EXPECT_EQ(mThumbnail->CustomHeight.Get(), 20);
    EXPECT_EQ(mThumbnail->CustomWidth.Get(), 30);
    EXPECT_EQ(mThumbnail->GetDataFormat(), EkzThumbnail::eRGBA_32);
    EXPECT_EQ(mThumbnail->GetSize(), EkzThumbnail::eCustomSize);
    EXPECT_EQ(Image(mThumbnail), lBytes);
    EXPECT_NE(mThumbnail->GetThumbnailImage(), lSource->GetThumbnailImage());

    // A source without a size leaves the copy without one.
    EkzThumbnail* lEmpty = EkzThumbnail::Create(mManager, "empty");
    mThumbnail->Copy(*lEmpty);
    EXPECT_EQ(mThumbnail->GetSize(), EkzThumbnail::eNotSet);
    EXPECT_EQ(mThumbnail->GetThumbnailImage(), nullptr);
    EXPECT_EQ(mThumbnail->GetDataFormat(), EkzThumbnail::eRGB_24);

    // Nothing happens with an object of another class.
    mThumbnail->SetSize(EkzThumbnail::e64x64);
    mThumbnail->Copy(*EkzObject::Create(mManager, "plain"));
    EXPECT_EQ(mThumbnail->GetSize(), EkzThumbnail::e64x64);
}

TEST_F(EkzThumbnailTest, CopyReadsNoMoreThanTheSourceBufferHolds)
{
    // The source's custom properties grow after its buffer was made: the copy sizes its own
    // buffer from them, but may read only the source's 24 bytes.
    EkzThumbnail* lSource = EkzThumbnail::Create(mManager, "source");
    SetCustom(lSource, 2, 4);
    const std::vector<EkzUChar> lBytes = Pattern(24, 11);
    ASSERT_TRUE(lSource->SetThumbnailImage(lBytes.data()));
    lSource->CustomHeight.Set(40);

    mThumbnail->Copy(*lSource);
    EXPECT_EQ(mThumbnail->GetSize(), EkzThumbnail::eCustomSize);
    ASSERT_EQ(mThumbnail->GetSizeInBytes(), 3 * 40 * 4);
    std::vector<EkzUChar> lExpected = lBytes;
    lExpected.resize(3 * 40 * 4, 0);
    EXPECT_EQ(Image(mThumbnail), lExpected);

    // A source whose dimensions became unusable leaves the copy with its previous size and image.
    lSource->CustomWidth.Set(-3);
    mThumbnail->SetSize(EkzThumbnail::e64x64);
    const std::vector<EkzUChar> lOwn = Pattern(12288, 13);
    ASSERT_TRUE(mThumbnail->SetThumbnailImage(lOwn.data()));
    mThumbnail->Copy(*lSource);
    EXPECT_EQ(mThumbnail->GetSize(), EkzThumbnail::e64x64);
    EXPECT_EQ(mThumbnail->GetSizeInBytes(), 12288);
    EXPECT_EQ(Image(mThumbnail), lOwn);

    // Also when this thumbnail already has a custom size of its own.
    SetCustom(mThumbnail, 2, 2);
    const std::vector<EkzUChar> lSmall = Pattern(12, 17);
    ASSERT_TRUE(mThumbnail->SetThumbnailImage(lSmall.data()));
    mThumbnail->Copy(*lSource);
    EXPECT_EQ(mThumbnail->GetSize(), EkzThumbnail::eCustomSize);
    EXPECT_EQ(Image(mThumbnail), lSmall);
}
