/*
 * Checks a texture whose content is a block of bytes held in a property, so that the block is
 * compared, copied and reset together with the texture's other values.
 */
#include "ekzsdk/scene/shading/ekzproceduraltexture.h"

#include "ekzsdk/core/ekzdatatypes.h"

#include "scene/shading/shadingtesthelpers.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
class EkzProceduralTextureTest : public ShadingTest
{
protected:
    EkzProceduralTexture* Procedural(const char* pName)
    {
        return EkzProceduralTexture::Create(mManager, pName);
    }
};

// Takes the characters without the terminating zero, so "octaves=4;seed=7" gives 16 bytes.
EkzBlob Bytes(const char* pText)
{
    return EkzBlob(pText, static_cast<int>(std::strlen(pText)));
}
} // namespace

TEST_F(EkzProceduralTextureTest, ANewProceduralTextureHoldsAnEmptyBlock)
{
    EkzProceduralTexture* lTexture = Procedural("noise");
    ASSERT_NE(lTexture, nullptr);
    // The block's property comes last, after those inherited from the texture.
    EXPECT_EQ(PropertyNames(*lTexture).back(), "BlobProp");
    EXPECT_TRUE(lTexture->BlobProp == lTexture->RootProperty.Find("BlobProp"));
    EXPECT_TRUE(lTexture->BlobProp.GetPropertyDataType() == EkzBlobDT);
    EXPECT_TRUE(lTexture->BlobProp.GetFlag(EkzPropertyFlags::eStatic));
    EXPECT_FALSE(lTexture->BlobProp.GetFlag(EkzPropertyFlags::eAnimatable));
    EXPECT_EQ(lTexture->GetBlob().Size(), 0);
    EXPECT_STREQ(EkzProceduralTexture::ClassId.GetEkzFileTypeName(), "ProceduralTexture");
    EXPECT_STREQ(lTexture->GetNameWithNameSpacePrefix().Buffer(), "ProceduralTexture::noise");
}

TEST_F(EkzProceduralTextureTest, TheBlockIsKeptComparedCopiedAndEmptiedByReset)
{
    EkzProceduralTexture* lTexture = Procedural("noise 1");
    EkzBlob lBlock = Bytes("octaves=4;seed=7");
    lTexture->SetBlob(lBlock);
    EXPECT_TRUE(lTexture->GetBlob() == lBlock);

    EkzProceduralTexture* lOther = Procedural("noise 2");
    EXPECT_FALSE(*lTexture == *lOther);
    // A separate blob with equal content: the textures must be compared by bytes, and their
    // different names do not matter.
    EkzBlob lSame = Bytes("octaves=4;seed=7");
    lOther->SetBlob(lSame);
    EXPECT_TRUE(*lTexture == *lOther);
    // Same length as before and only the last byte differs, so comparing sizes would not be
    // enough.
    EkzBlob lDifferent = Bytes("octaves=4;seed=8");
    lOther->SetBlob(lDifferent);
    EXPECT_FALSE(*lTexture == *lOther);

    // The block travels with the property values.
    EkzProceduralTexture* lCopy = Procedural("copy");
    lTexture->SetUVScaling(EkzVector2(2, 2));
    EXPECT_EQ(&lCopy->Copy(*lTexture), lCopy);
    EXPECT_TRUE(lCopy->GetBlob() == lBlock);
    EXPECT_EQ(lCopy->GetUVScaling(), EkzVector2(2, 2));

    lTexture->SetTranslation(1, 1);
    lTexture->Reset();
    EXPECT_EQ(lTexture->GetBlob().Size(), 0);
    EXPECT_EQ(lTexture->GetUVScaling(), EkzVector2(1, 1));
    // Reset restores the scaling and empties the block but leaves the translation at 1.
    EXPECT_EQ(lTexture->GetTranslationU(), 1);
    // The copy keeps its own block.
    EXPECT_TRUE(lCopy->GetBlob() == lBlock);
}
