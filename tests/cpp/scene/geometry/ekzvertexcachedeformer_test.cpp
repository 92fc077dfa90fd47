/*
 * Tests two holders of an EkzCache, the vertex cache deformer and the cached effect. The cache
 * hangs on RootProperty as a connected source object, so setting, copying and clearing it change
 * connections, and one cache can serve several holders at once. SetCache leaves a holder with a
 * single cache, which the tests confirm by counting the connected ones.
 */
#include "ekzsdk/scene/geometry/ekzvertexcachedeformer.h"

#include "ekzsdk/core/ekzquery.h"
#include "ekzsdk/scene/geometry/ekzcache.h"
#include "ekzsdk/scene/geometry/ekzcachedeffect.h"

#include "scene/geometry/nodetesthelpers.h"

using EkzVertexCacheDeformerTest = NodeTestBase;

TEST_F(EkzVertexCacheDeformerTest, ANewDeformerIsActiveOnPositionsWithoutCache)
{
    EkzVertexCacheDeformer* lDeformer = EkzVertexCacheDeformer::Create(mManager, "vc");
    ASSERT_NE(lDeformer, nullptr);
    EXPECT_TRUE(lDeformer->Active.Get());
    EXPECT_STREQ(lDeformer->Channel.Get().Buffer(), "");
    EXPECT_STREQ(lDeformer->CacheSet.Get().Buffer(), "EkzCacheExport");
    EXPECT_EQ(lDeformer->Type.Get(), EkzVertexCacheDeformer::ePositions);
    const EkzProperty lType = lDeformer->Type;
    ASSERT_EQ(lType.GetEnumCount(), 4);
    const char* const lItems[] = {"Positions", "Normals", "UVs", "UserDefined"};
    for (int i = 0; i < 4; ++i)
        EXPECT_STREQ(lType.GetEnumValue(i), lItems[i]);
    EXPECT_EQ(lDeformer->GetCache(), nullptr);
    EXPECT_EQ(lDeformer->GetDeformerType(), EkzDeformer::eVertexCache);
    const EkzStringList lFlags = lDeformer->GetTypeFlags();
    ASSERT_EQ(lFlags.GetCount(), 1);
    EXPECT_STREQ(lFlags.GetStringAt(0), "Deformer");
    // A second deformer finds the items listed once.
    EXPECT_EQ(EkzProperty(EkzVertexCacheDeformer::Create(mManager, "vc2")->Type).GetEnumCount(), 4);
}

TEST_F(EkzVertexCacheDeformerTest, SetCacheKeepsOneCacheAndCopiesShareIt)
{
    EkzVertexCacheDeformer* lDeformer = EkzVertexCacheDeformer::Create(mManager, "vc");
    EkzCache* lA = EkzCache::Create(mManager, "a");
    EkzCache* lB = EkzCache::Create(mManager, "b");
    EkzCache* lC = EkzCache::Create(mManager, "c");
    lDeformer->SetCache(lA);
    // Null is ignored here, so it does not take the cache away.
    lDeformer->SetCache(nullptr);
    EXPECT_EQ(lDeformer->GetCache(), lA);
    // This direct connection gives the deformer two caches, lA and lC. SetCache must drop both:
    // the count of 1 below would not hold if it only added lB or replaced the first one found.
    lDeformer->RootProperty.ConnectSrcObject(lC);
    lDeformer->SetCache(lB);
    EXPECT_EQ(lDeformer->GetCache(), lB);
    EXPECT_EQ(lDeformer->RootProperty.GetSrcObjectCount(EkzCriteria::ObjectType(EkzCache::ClassId)), 1);

    lDeformer->Channel.Set(EkzString("pts"));
    EkzVertexCacheDeformer* lCopy = EkzVertexCacheDeformer::Create(mManager, "copy");
    lCopy->SetCache(lC);
    // The copy's own lC gives way to lB, the very object the source uses; the cache is shared and
    // not cloned.
    lCopy->Copy(*lDeformer);
    EXPECT_EQ(lCopy->GetCache(), lB);
    EXPECT_STREQ(lCopy->Channel.Get().Buffer(), "pts");
    // A source without cache leaves the copy's own.
    EkzVertexCacheDeformer* lBare = EkzVertexCacheDeformer::Create(mManager, "bare");
    lCopy->Copy(*lBare);
    EXPECT_EQ(lCopy->GetCache(), lB);
    // Destroying a deformer leaves a shared cache to the others.
    lDeformer->Destroy();
    EXPECT_EQ(lCopy->GetCache(), lB);
}

TEST_F(EkzVertexCacheDeformerTest, ACachedEffectCarriesACacheAndACategory)
{
    EkzCachedEffect* lEffect = EkzCachedEffect::Create(mManager, "fx");
    ASSERT_NE(lEffect, nullptr);
    EXPECT_EQ(lEffect->GetAttributeType(), EkzNodeAttribute::eCachedEffect);
    EXPECT_EQ(lEffect->GetCategory(), EkzCachedEffect::eGeneric);
    // The category carries no list of items, unlike the deformer's Type with its four.
    EXPECT_EQ(EkzProperty(lEffect->Category).GetEnumCount(), 0);
    // The category is taken over even when the cache is null, so an effect can have a category and
    // no cache.
    lEffect->SetCache(nullptr, EkzCachedEffect::eFluids);
    EXPECT_EQ(lEffect->GetCategory(), EkzCachedEffect::eFluids);
    EXPECT_EQ(lEffect->GetCache(), nullptr);
    EkzCache* lA = EkzCache::Create(mManager, "a");
    EkzCache* lB = EkzCache::Create(mManager, "b");
    lEffect->SetCache(lA, EkzCachedEffect::eHair);
    lEffect->SetCache(lB, EkzCachedEffect::eHair);
    EXPECT_EQ(lEffect->GetCache(), lB);
    EXPECT_EQ(lEffect->RootProperty.GetSrcObjectCount(EkzCriteria::ObjectType(EkzCache::ClassId)), 1);

    EkzCachedEffect* lCopy = EkzCachedEffect::Create(mManager, "copy");
    lCopy->Copy(*lEffect);
    EXPECT_EQ(lCopy->GetCache(), lB);
    EXPECT_EQ(lCopy->GetCategory(), EkzCachedEffect::eHair);
    // Disconnects the cache from this copy only; the cache lives on and lEffect still holds it.
    lCopy->ClearCacheConnections();
    EXPECT_EQ(lCopy->GetCache(), nullptr);
    EXPECT_EQ(lEffect->GetCache(), lB);

    struct Case
    {
        bool mSavable;
        const char* mName;
        const char* mFlag;
    };
    // The effect gives its own type name and flag only while eSavable is set; with it cleared,
    // both read Null. The spellings differ: the flag has an underscore and the name has none.
    for (const Case& lCase : {Case{true, "CachedEffect", "Cached_Effect"}, Case{false, "Null", "Null"}})
    {
        lEffect->SetObjectFlags(EkzObject::eSavable, lCase.mSavable);
        EXPECT_STREQ(lEffect->GetTypeName(), lCase.mName);
        const EkzStringList lFlags = lEffect->GetTypeFlags();
        ASSERT_EQ(lFlags.GetCount(), 1);
        EXPECT_STREQ(lFlags.GetStringAt(0), lCase.mFlag);
    }
}
