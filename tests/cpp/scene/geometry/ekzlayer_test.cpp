/*
 * Tests EkzLayer's typed slots: filling, reading, clearing, cloning, and writing them to and
 * reading them from a content stream. The fixture creates a manager and a container for each test,
 * and tests compare live block counts before and after to see what a layer gave back. LayerStream
 * stands in for a content file: tests set its bytes, position and write limit directly to cut,
 * damage or replay a record. Entry and EmptyRecord build expected records by hand, so the byte
 * layout is checked independently of the writer. Fixture set-up must come first, as the block
 * counts rely on the allocations it makes up front.
 */
#include "ekzsdk/scene/geometry/ekzlayer.h"

#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzstream.h"
#include "ekzsdk/scene/geometry/ekzlayercontainer.h"
#include "ekzsdk/scene/geometry/ekzlayerelementuserdata.h"

#include "core/liveblocks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
using EType = EkzLayerElement::EType;

// A content stream over a string. It can be told to accept only so many bytes,
// or to refuse to seek like a pipe, so that the readers see both streams that
// tell their size and those that do not.
class LayerStream : public EkzStream
{
public:
    explicit LayerStream(bool pSeekable = true) : mSeekable(pSeekable) {}

    int GetState() override { return 1; }
    bool Open(void*) override { return true; }
    bool Close() override { return true; }
    bool Flush() override { return true; }
    EkzUInt64 Write(const void* pData, EkzUInt64 pSize) override
    {
        // The limit is a budget for the stream's whole life, not for one call. With a limit of 5,
        // a write of 4 is taken whole, the next write of 4 gets 1 byte in, and later writes return
        // 0.
        const EkzUInt64 lAccepted = pSize < mWriteLimit ? pSize : mWriteLimit;
        mWriteLimit -= lAccepted;
        mBytes.append(static_cast<const char*>(pData), static_cast<size_t>(lAccepted));
        return lAccepted;
    }
    EkzUInt64 Read(void* pBuffer, EkzUInt64 pSize) const override
    {
        // Seek may leave the position past the end. The sizes are unsigned, so subtracting without
        // this test would wrap to a huge remainder and copy from outside the string.
        const size_t lLeft = mBytes.size() > mPosition ? mBytes.size() - mPosition : 0;
        const size_t lTaken = pSize < lLeft ? static_cast<size_t>(pSize) : lLeft;
        // A read at the end returns 0 and leaves the buffer untouched.
        if (lTaken > 0)
            std::memcpy(pBuffer, mBytes.data() + mPosition, lTaken);
        // The position is mutable because the stream interface declares Read const.
        mPosition += lTaken;
        return lTaken;
    }
    int GetReaderID() const override { return -1; }
    int GetWriterID() const override { return -1; }
    void Seek(const EkzInt64& pOffset, const EkzFile::ESeekPos& pSeekPos) override
    {
        // A refused seek leaves the position alone and reports nothing, since GetError is 0
        // throughout. A reader can only notice through GetPosition.
        if (!mSeekable)
            return;
        EkzInt64 lBase = 0;
        if (pSeekPos == EkzFile::eCurrent)
            lBase = static_cast<EkzInt64>(mPosition);
        else if (pSeekPos == EkzFile::eEnd)
            lBase = static_cast<EkzInt64>(mBytes.size());
        // A target before the start is ignored, but one past the end is kept. That lets a test see
        // a reader that skipped further than the bytes go.
        if (lBase + pOffset >= 0)
            mPosition = static_cast<size_t>(lBase + pOffset);
    }
    // The -1 marks a stream without a position. Tests read mPosition instead, which counts
    // consumed bytes in both modes.
    EkzInt64 GetPosition() const override { return mSeekable ? static_cast<EkzInt64>(mPosition) : -1; }
    void SetPosition(EkzInt64 pPosition) override { Seek(pPosition, EkzFile::eBegin); }
    int GetError() const override { return 0; }
    void ClearError() override {}

    bool mSeekable;
    std::string mBytes;
    mutable size_t mPosition = 0;
    // All bits set, the largest unsigned value, so writes are effectively unlimited until a test
    // lowers it.
    EkzUInt64 mWriteLimit = ~EkzUInt64(0);
};

// Turns a plain number into a slot type, so that loops can walk the slots and also ask for numbers
// next to them, such as 0 and 31.
EType T(int pType)
{
    return static_cast<EType>(pType);
}

// A manager and one container for the test's lifetime, with the blocks taken
// through the allocation hooks counted.
class EkzLayerTest : public AllLiveBlocks
{
protected:
    void SetUp() override
    {
        // The base is set up before the manager exists and torn down after it is gone, so the
        // manager's whole life falls inside the count.
        AllLiveBlocks::SetUp();
        mManager = EkzManager::Create();
        mContainer = Container("Geometry");
        // The container's element list keeps its block once it has one, and the
        // first material view to look for its node leaves a lookup behind: take
        // both now, so that the block counts of the tests see only the elements.
        EkzLayerElementMaterial* lMaterials = EkzLayerElementMaterial::Create(mContainer, "");
        lMaterials->Clear();
        lMaterials->Destroy();
    }
    void TearDown() override
    {
        // Destroying the manager takes its containers and their elements along, which is why some
        // tests end without clearing their layers. The zero check below holds only after this and
        // the release of the content pointers.
        mManager->Destroy();
        EkzLayerElement::ReleaseContentPointers();
        // Every element a layer made went back with its container.
        EXPECT_EQ(Live(), 0);
        AllLiveBlocks::TearDown();
    }

    // The largest block asked of the hooks since WatchLargest.
    static size_t& Largest()
    {
        // The allocation hooks are plain functions without a fixture object, so the peak they
        // share has to be static.
        static size_t sLargest = 0;
        return sLargest;
    }
    static void* LargestMalloc(size_t pSize)
    {
        // The request is noted before it is passed on to the counting hook, so Live() stays right
        // while the peak is watched.
        Largest() = pSize > Largest() ? pSize : Largest();
        return CountingMalloc(pSize);
    }
    static void* LargestRealloc(void* pBlock, size_t pSize)
    {
        // A reallocation counts with its full new size, not with the growth.
        Largest() = pSize > Largest() ? pSize : Largest();
        return CountingRealloc(pBlock, pSize);
    }
    // Starts the peak again from zero, so each read is judged alone. The hooks stay installed
    // after the call, and calling again is harmless apart from the reset.
    void WatchLargest()
    {
        Largest() = 0;
        EkzSetMallocHandler(LargestMalloc);
        EkzSetReallocHandler(LargestRealloc);
    }

    EkzLayerContainer* Container(const char* pName)
    {
        EkzLayerContainer* lContainer = static_cast<EkzLayerContainer*>(
            mManager->CreateNewObjectFromClassId(EkzLayerContainer::ClassId, pName));
        // A function that returns a value can't use the ASSERT macros, so a failed creation is
        // recorded here and the null is still returned.
        EXPECT_NE(lContainer, nullptr);
        return lContainer;
    }

    EkzManager* mManager = nullptr;
    EkzLayerContainer* mContainer = nullptr;
};

// Copies the items out so that a whole index array can be compared in one expectation, order and
// length included.
std::vector<int> Ints(EkzLayerElementArrayTemplate<int>& pArray)
{
    std::vector<int> lValues;
    for (int i = 0; i < pArray.GetCount(); ++i)
        lValues.push_back(pArray.GetAt(i));
    return lValues;
}
} // namespace

// ---------------------------------------------------------------------------
// Slots

TEST_F(EkzLayerTest, CreatedElementsLandInTheirSlotsWithTheirClass)
{
    EkzLayer lLayer(*mContainer);
    // Indexed by type number. Entry 0 and the two skipped types stay null: the plain UV slot has
    // its own test, and user data can't be made from a type alone.
    EkzLayerElement* lMade[EkzLayerElement::eVisibility + 1] = {};
    for (int lType = EkzLayerElement::eNormal; lType <= EkzLayerElement::eVisibility; ++lType)
        if (lType != EkzLayerElement::eUV && lType != EkzLayerElement::eUserData)
            lMade[lType] = lLayer.CreateLayerElementOfType(T(lType));
    // Each typed getter hands back what the creation stored.
    EXPECT_EQ(lLayer.GetNormals(), lMade[EkzLayerElement::eNormal]);
    EXPECT_EQ(lLayer.GetBinormals(), lMade[EkzLayerElement::eBiNormal]);
    EXPECT_EQ(lLayer.GetTangents(), lMade[EkzLayerElement::eTangent]);
    EXPECT_EQ(lLayer.GetMaterials(), lMade[EkzLayerElement::eMaterial]);
    EXPECT_EQ(lLayer.GetPolygonGroups(), lMade[EkzLayerElement::ePolygonGroup]);
    EXPECT_EQ(lLayer.GetVertexColors(), lMade[EkzLayerElement::eVertexColor]);
    EXPECT_EQ(lLayer.GetSmoothing(), lMade[EkzLayerElement::eSmoothing]);
    EXPECT_EQ(lLayer.GetVertexCrease(), lMade[EkzLayerElement::eVertexCrease]);
    EXPECT_EQ(lLayer.GetEdgeCrease(), lMade[EkzLayerElement::eEdgeCrease]);
    EXPECT_EQ(lLayer.GetHole(), lMade[EkzLayerElement::eHole]);
    EXPECT_EQ(lLayer.GetVisibility(), lMade[EkzLayerElement::eVisibility]);
    // Both crease slots use the same class and data type, so only the pointers show that two
    // elements were made.
    EXPECT_NE(lLayer.GetVertexCrease(), lLayer.GetEdgeCrease());
    // The kind's data type, so each was made by its own class.
    const char* const lDataTypes[] = {nullptr,
                                      "LayerElementNormal",
                                      "LayerElementBinormal",
                                      "LayerElementTangent",
                                      "LayerElementMaterial",
                                      "LayerElementPolygonGroup",
                                      nullptr,
                                      "LayerElementVertexColor",
                                      "LayerElementSmoothing",
                                      "LayerElementCrease",
                                      "LayerElementCrease",
                                      "LayerElementHole",
                                      nullptr,
                                      "LayerElementVisibility"};
    for (int lType = EkzLayerElement::eNormal; lType <= EkzLayerElement::eVisibility; ++lType)
    {
        if (lType == EkzLayerElement::eUV || lType == EkzLayerElement::eUserData)
            continue;
        const EkzLayerElement* lElement = lLayer.GetLayerElementOfType(T(lType));
        // Stops the test here, because the lines below go through the pointer.
        ASSERT_NE(lElement, nullptr) << lType;
        EXPECT_STREQ(lElement->GetDataType().GetName(), lDataTypes[lType]);
        // Non-texture slots ignore the UV flag.
        EXPECT_EQ(lLayer.GetLayerElementOfType(T(lType), true), lElement) << lType;
        EXPECT_STREQ(lElement->GetName(), "") << lType;
        EXPECT_EQ(lElement->GetMappingMode(), EkzLayerElement::eNone) << lType;
    }
    // The loop above made no UV element, and the other kinds must not count as UV sets.
    EXPECT_EQ(lLayer.GetUVSetCount(), 0);
    lLayer.Clear();
}

TEST_F(EkzLayerTest, PlainUVSlotFollowsTheDiffuseChannel)
{
    EkzLayer lLayer(*mContainer);
    // Creating by the plain UV type fills two slots with one element: the plain slot and the UV
    // side of the diffuse channel. GetUVs without an argument reads the diffuse side.
    EkzLayerElement* lPlain = lLayer.CreateLayerElementOfType(EkzLayerElement::eUV);
    ASSERT_NE(lPlain, nullptr);
    EXPECT_EQ(lLayer.GetUVs(), lPlain);
    EXPECT_EQ(lLayer.GetLayerElementOfType(EkzLayerElement::eUV), lPlain);
    EXPECT_EQ(lLayer.GetLayerElementOfType(EkzLayerElement::eTextureDiffuse, true), lPlain);
    // Only channels are counted, so an element that also sits in the plain slot still makes one
    // set.
    EXPECT_EQ(lLayer.GetUVSetCount(), 1);

    // The diffuse channel's UV element fills the plain slot as well; other
    // channels do not.
    EkzLayerElement* lDiffuse = lLayer.CreateLayerElementOfType(EkzLayerElement::eTextureDiffuse, true);
    EXPECT_EQ(lLayer.GetLayerElementOfType(EkzLayerElement::eUV), lDiffuse);
    EkzLayerElement* lBump = lLayer.CreateLayerElementOfType(EkzLayerElement::eTextureBump, true);
    EXPECT_EQ(lLayer.GetLayerElementOfType(EkzLayerElement::eUV), lDiffuse);
    EXPECT_EQ(lLayer.GetUVs(EkzLayerElement::eTextureBump), lBump);

    EkzLayerElementUV* lSet = EkzLayerElementUV::Create(mContainer, "set");
    // Without a channel argument this sets the diffuse channel, and the plain slot follows just as
    // it does on creation.
    lLayer.SetUVs(lSet);
    EXPECT_EQ(lLayer.GetLayerElementOfType(EkzLayerElement::eUV), lSet);
    lLayer.SetUVs(lSet, EkzLayerElement::eTextureAmbient);
    EXPECT_EQ(lLayer.GetLayerElementOfType(EkzLayerElement::eUV), lSet);
    // Diffuse, bump and ambient make three. The element shared by diffuse and ambient counts once
    // for each channel, not once for itself.
    EXPECT_EQ(lLayer.GetUVSetCount(), 3);
    lLayer.Clear();
}

TEST_F(EkzLayerTest, SettingThePlainUVSlotLeavesTheChannelsEmpty)
{
    EkzLayer lLayer(*mContainer);
    EkzLayerElementUV* lUVs = EkzLayerElementUV::Create(mContainer, "plain");
    // The link runs one way. Setting the plain slot directly writes that slot alone, whereas
    // creating by the same type also fills the diffuse channel.
    lLayer.SetLayerElementOfType(lUVs, EkzLayerElement::eUV);
    EXPECT_EQ(lLayer.GetLayerElementOfType(EkzLayerElement::eUV), lUVs);
    EXPECT_EQ(lLayer.GetUVs(), nullptr);
    EXPECT_EQ(lLayer.GetUVSetCount(), 0);
    EXPECT_EQ(lLayer.GetUVSetChannels().GetCount(), 0);
}

TEST_F(EkzLayerTest, UserDataIsNeverCreatedByType)
{
    EkzLayer lLayer(*mContainer);
    const int lBlocks = Live();
    EXPECT_EQ(lLayer.CreateLayerElementOfType(EkzLayerElement::eUserData), nullptr);
    // An unchanged count shows that the refusal left no half-made element behind.
    EXPECT_EQ(Live(), lBlocks);
    EXPECT_EQ(lLayer.GetUserData(), nullptr);

    // The two arrays run in parallel, one data type and one name for each column.
    EkzArray<EkzDataType> lTypes;
    lTypes.Add(EkzFloatDT);
    EkzArray<const char*> lNames;
    lNames.Add("weight");
    EkzLayerElementUserData* lUserData =
        EkzLayerElementUserData::Create(mContainer, "data", 7, lTypes, lNames);
    lLayer.SetUserData(lUserData);
    // With the slot filled, the same call hands back the element already there instead of null or
    // a new one.
    EXPECT_EQ(lLayer.CreateLayerElementOfType(EkzLayerElement::eUserData), lUserData);
    EXPECT_EQ(lLayer.GetLayerElementOfType(EkzLayerElement::eUserData), lUserData);
}

TEST_F(EkzLayerTest, TextureChannelsHoldTextureAndUVElementsApart)
{
    EkzLayer lLayer(*mContainer);
    // Without the flag a channel type means its texture element; passing true below asks for the
    // UV element of the same channel.
    EkzLayerElement* lTexture = lLayer.CreateLayerElementOfType(EkzLayerElement::eTextureBump);
    ASSERT_NE(lTexture, nullptr);
    EXPECT_EQ(lTexture, lLayer.GetTextures(EkzLayerElement::eTextureBump));
    EXPECT_EQ(lTexture->GetReferenceMode(), EkzLayerElement::eIndexToDirect);
    // Straight into the slot: no holder counted, the data type of creation kept.
    EXPECT_EQ(lTexture->GetRefCount(), 0);
    EXPECT_STREQ(lTexture->GetDataType().GetName(), "LayerElementTexture");
    EXPECT_EQ(lLayer.GetUVs(EkzLayerElement::eTextureBump), nullptr);

    EkzLayerElement* lUVs = lLayer.CreateLayerElementOfType(EkzLayerElement::eTextureBump, true);
    ASSERT_NE(lUVs, nullptr);
    EXPECT_NE(lUVs, lTexture);
    EXPECT_EQ(lLayer.GetUVs(EkzLayerElement::eTextureBump), lUVs);
    EXPECT_EQ(lLayer.GetLayerElementOfType(EkzLayerElement::eTextureBump, true), lUVs);
    // Creating the UV element must not have displaced the texture element of the same channel.
    EXPECT_EQ(lLayer.GetLayerElementOfType(EkzLayerElement::eTextureBump, false), lTexture);
    lLayer.Clear();
}

TEST_F(EkzLayerTest, TypesOutsideTheSlotsGiveNullAndAreIgnored)
{
    EkzLayer lLayer(*mContainer);
    EkzLayerElementUV* lUVs = EkzLayerElementUV::Create(mContainer, "uv");
    EkzLayerElementTexture* lTexture = EkzLayerElementTexture::Create(mContainer, "tex");
    // Taken after the two elements exist, so any block the refused calls below left behind would
    // show.
    const int lBlocks = Live();
    // The slots run from 1 to 30, so 0 and 31 test the nearest numbers outside and -1 and 1000 the
    // distant ones.
    for (int lType : {-1, 0, 31, 1000})
    {
        EXPECT_EQ(lLayer.GetLayerElementOfType(T(lType)), nullptr) << lType;
        EXPECT_EQ(lLayer.GetLayerElementOfType(T(lType), true), nullptr) << lType;
        EXPECT_EQ(lLayer.CreateLayerElementOfType(T(lType)), nullptr) << lType;
        EXPECT_EQ(lLayer.CreateLayerElementOfType(T(lType), true), nullptr) << lType;
        lLayer.SetLayerElementOfType(lUVs, T(lType), true);
        lLayer.SetTextures(T(lType), lTexture);
    }
    // The UV and texture accessors take texture channels only.
    for (int lType : {0, int(EkzLayerElement::eUV), int(EkzLayerElement::eVisibility), 31})
    {
        lLayer.SetUVs(lUVs, T(lType));
        lLayer.SetTextures(T(lType), lTexture);
        EXPECT_EQ(lLayer.GetUVs(T(lType)), nullptr) << lType;
        EXPECT_EQ(lLayer.GetTextures(T(lType)), nullptr) << lType;
    }
    EXPECT_EQ(Live(), lBlocks);
    // A refused SetTextures must not count a holder, or the element would wait for a release that
    // no slot owes.
    EXPECT_EQ(lTexture->GetRefCount(), 0);
    EXPECT_EQ(lLayer.GetUVSetCount(), 0);
    // SetUVs was called with the plain UV type above. It takes channels only, so even the plain
    // slot stays empty.
    EXPECT_EQ(lLayer.GetLayerElementOfType(EkzLayerElement::eUV), nullptr);
}

TEST_F(EkzLayerTest, SlotsRefuseElementsOfAnotherClass)
{
    EkzLayer lLayer(*mContainer);
    EkzLayerElementUV* lUVs = EkzLayerElementUV::Create(mContainer, "uv");
    EkzLayerElementNormal* lNormals = EkzLayerElementNormal::Create(mContainer, "n");
    EkzLayerElementCrease* lCrease = EkzLayerElementCrease::Create(mContainer, "c");
    EkzLayerElementTexture* lTexture = EkzLayerElementTexture::Create(mContainer, "t");

    // A typed getter would otherwise hand out a UV element as normals.
    lLayer.SetLayerElementOfType(lUVs, EkzLayerElement::eNormal);
    lLayer.SetLayerElementOfType(lNormals, EkzLayerElement::eBiNormal);
    lLayer.SetLayerElementOfType(lNormals, EkzLayerElement::eUV);
    lLayer.SetLayerElementOfType(lTexture, EkzLayerElement::eTextureDiffuse, true);
    lLayer.SetLayerElementOfType(lUVs, EkzLayerElement::eTextureDiffuse, false);
    EXPECT_EQ(lLayer.GetNormals(), nullptr);
    EXPECT_EQ(lLayer.GetBinormals(), nullptr);
    EXPECT_EQ(lLayer.GetLayerElementOfType(EkzLayerElement::eUV), nullptr);
    EXPECT_EQ(lLayer.GetUVs(), nullptr);
    EXPECT_EQ(lLayer.GetTextures(EkzLayerElement::eTextureDiffuse), nullptr);

    // The right classes go in, one crease element serves both crease slots, and
    // null empties.
    lLayer.SetLayerElementOfType(lNormals, EkzLayerElement::eNormal);
    lLayer.SetLayerElementOfType(lCrease, EkzLayerElement::eVertexCrease);
    lLayer.SetLayerElementOfType(lCrease, EkzLayerElement::eEdgeCrease);
    lLayer.SetLayerElementOfType(lUVs, EkzLayerElement::eTextureSpecular, true);
    lLayer.SetLayerElementOfType(lTexture, EkzLayerElement::eTextureSpecular);
    EXPECT_EQ(lLayer.GetNormals(), lNormals);
    EXPECT_EQ(lLayer.GetVertexCrease(), lCrease);
    EXPECT_EQ(lLayer.GetEdgeCrease(), lCrease);
    EXPECT_EQ(lLayer.GetUVs(EkzLayerElement::eTextureSpecular), lUVs);
    EXPECT_EQ(lLayer.GetTextures(EkzLayerElement::eTextureSpecular), lTexture);
    // The generic setter stores a texture element without counting a holder; only SetTextures does
    // that.
    EXPECT_EQ(lTexture->GetRefCount(), 0);
    // Emptying the slot doesn't destroy the element, which stays with the container until that
    // goes.
    lLayer.SetLayerElementOfType(nullptr, EkzLayerElement::eNormal);
    EXPECT_EQ(lLayer.GetNormals(), nullptr);
}

TEST_F(EkzLayerTest, UVSetQueriesListTheChannelsInOrder)
{
    EkzLayer lLayer(*mContainer);
    // Bump is created before diffuse on purpose, so a list in creation order would fail the checks
    // below.
    EkzLayerElement* lBump = lLayer.CreateLayerElementOfType(EkzLayerElement::eTextureBump, true);
    EkzLayerElement* lDiffuse = lLayer.CreateLayerElementOfType(EkzLayerElement::eTextureDiffuse, true);
    // This channel gets only a texture element, so it must not appear among the UV sets.
    lLayer.CreateLayerElementOfType(EkzLayerElement::eTextureSpecular);

    const EkzArray<EkzLayerElement::EType> lChannels = lLayer.GetUVSetChannels();
    ASSERT_EQ(lChannels.GetCount(), 2);
    EXPECT_EQ(lChannels[0], EkzLayerElement::eTextureDiffuse);
    EXPECT_EQ(lChannels[1], EkzLayerElement::eTextureBump);
    // The sets come in the same order as the channels, so an index into one list fits the other.
    const EkzArray<const EkzLayerElementUV*> lSets = lLayer.GetUVSets();
    ASSERT_EQ(lSets.GetCount(), 2);
    EXPECT_EQ(lSets[0], lDiffuse);
    EXPECT_EQ(lSets[1], lBump);
    EXPECT_EQ(lLayer.GetUVSetCount(), 2);
    lLayer.Clear();
}

TEST_F(EkzLayerTest, SetTexturesCountsEachSlotOnceAndGivesTheChannelDataType)
{
    EkzLayer lLayer(*mContainer);
    EkzLayerElementTexture* lTexture = EkzLayerElementTexture::Create(mContainer, "t");
    lLayer.SetTextures(EkzLayerElement::eTextureBump, lTexture);
    EXPECT_EQ(lLayer.GetTextures(EkzLayerElement::eTextureBump), lTexture);
    EXPECT_EQ(lTexture->GetRefCount(), 1);
    // Compares addresses: the element must refer to the shared data type object itself, not to an
    // equal one.
    EXPECT_EQ(&lTexture->GetDataType(), &EkzMaterialBumpDT);
    // Storing it again in the same slot is no new holder.
    lLayer.SetTextures(EkzLayerElement::eTextureBump, lTexture);
    EXPECT_EQ(lTexture->GetRefCount(), 1);
    lLayer.SetTextures(EkzLayerElement::eTextureDiffuse, lTexture);
    EXPECT_EQ(lTexture->GetRefCount(), 2);
    // An element has one data type, so the channel set last decides it, although the bump slot
    // still holds the same element.
    EXPECT_EQ(&lTexture->GetDataType(), &EkzMaterialDiffuseDT);
    // Null empties the slot and releases nothing.
    lLayer.SetTextures(EkzLayerElement::eTextureDiffuse, nullptr);
    EXPECT_EQ(lLayer.GetTextures(EkzLayerElement::eTextureDiffuse), nullptr);
    EXPECT_EQ(lTexture->GetRefCount(), 2);
    // The emptied slot's hold is the caller's to give back.
    lTexture->Destroy();
    lLayer.Clear();
}

// ---------------------------------------------------------------------------
// Clear and memory estimate

TEST_F(EkzLayerTest, ClearEmptiesEverySlotAndFreesTheElements)
{
    // Taken before the layer exists and compared after its scope has closed, so the layer's own
    // blocks are covered too.
    const int lBlocks = Live();
    {
        EkzLayer lLayer(*mContainer);
        for (int lType = EkzLayerElement::eNormal; lType <= EkzLayerElement::eTextureDisplacementVector;
             ++lType)
        {
            // Both kinds of a channel; the diffuse UV element fills the plain UV
            // slot.
            if (lType == EkzLayerElement::eUV)
                continue;
            // For user data this call returns null, so that slot simply stays empty.
            lLayer.CreateLayerElementOfType(T(lType), false);
            if (lType >= EkzLayerElement::eTextureDiffuse)
                lLayer.CreateLayerElementOfType(T(lType), true);
        }
        // Gives one element an item array of its own, so that Clear has to free more than the bare
        // element.
        lLayer.GetNormals()->GetDirectArray().Add(EkzVector4(0, 0, 1, 1));
        lLayer.Clear();
        // Runs one number past each end of the slots, so a lookup after Clear is checked at the
        // borders as well.
        for (int lType = -1; lType <= 31; ++lType)
        {
            EXPECT_EQ(lLayer.GetLayerElementOfType(T(lType), false), nullptr) << lType;
            EXPECT_EQ(lLayer.GetLayerElementOfType(T(lType), true), nullptr) << lType;
        }
        EXPECT_EQ(lLayer.GetNormals(), nullptr);
        EXPECT_EQ(lLayer.GetUVs(), nullptr);
        EXPECT_EQ(lLayer.GetUVSetCount(), 0);
    }
    // The diffuse UV element sat in two slots and went back once.
    EXPECT_EQ(Live(), lBlocks);
}

TEST_F(EkzLayerTest, ClearFreesAnElementHeldByTwoSlotsOnce)
{
    const int lBlocks = Live();
    {
        EkzLayer lLayer(*mContainer);
        EkzLayerElementCrease* lCrease = EkzLayerElementCrease::Create(mContainer, "c");
        lLayer.SetVertexCrease(lCrease);
        lLayer.SetEdgeCrease(lCrease);
        EkzLayerElementUV* lUVs = EkzLayerElementUV::Create(mContainer, "uv");
        // The diffuse channel fills the plain slot too, so with the emissive channel below this
        // element sits in three slots. Clear has to recognise it each time and free it once.
        lLayer.SetUVs(lUVs, EkzLayerElement::eTextureDiffuse);
        lLayer.SetUVs(lUVs, EkzLayerElement::eTextureEmissive);
        lLayer.Clear();
        EXPECT_EQ(lLayer.GetEdgeCrease(), nullptr);
        EXPECT_EQ(lLayer.GetUVs(EkzLayerElement::eTextureEmissive), nullptr);
    }
    EXPECT_EQ(Live(), lBlocks);
}

TEST_F(EkzLayerTest, SharedTextureElementOutlivesTheFirstLayerWithItsTextures)
{
    const int lBlocks = Live();
    EkzLayer lFirst(*mContainer);
    EkzLayer lSecond(*mContainer);
    EkzLayerElementTexture* lTexture = EkzLayerElementTexture::Create(mContainer, "shared");
    // One item serves as a mark, to show below that the shared element was not emptied when the
    // first layer let go.
    lTexture->GetIndexArray().Add(0);
    lFirst.SetTextures(EkzLayerElement::eTextureDiffuse, lTexture);
    lSecond.SetTextures(EkzLayerElement::eTextureDiffuse, lTexture);
    ASSERT_EQ(lTexture->GetRefCount(), 2);

    // The count is 2 here, so Clear gives back this layer's hold and leaves the element to the
    // other layer. The second Clear drops the last hold and frees it.
    lFirst.Clear();
    EXPECT_EQ(lFirst.GetTextures(EkzLayerElement::eTextureDiffuse), nullptr);
    ASSERT_EQ(lSecond.GetTextures(EkzLayerElement::eTextureDiffuse), lTexture);
    EXPECT_EQ(lTexture->GetRefCount(), 1);
    // The second holder still sees what it stored.
    EXPECT_EQ(lTexture->GetIndexArray().GetCount(), 1);

    lSecond.Clear();
    EXPECT_EQ(Live(), lBlocks);
}

TEST_F(EkzLayerTest, MemoryUsageCountsNonTextureElementsTwiceAndDiffuseUVsThrice)
{
    EkzLayer lLayer(*mContainer);
    // An empty layer reports just its own size, the base for the sums below.
    const int lEmpty = static_cast<int>(sizeof(EkzLayer));
    EXPECT_EQ(lLayer.MemoryUsage(), lEmpty);

    EkzLayerElementNormal* lNormals = EkzLayerElementNormal::Create(mContainer, "n");
    for (int i = 0; i < 4; ++i)
        lNormals->GetDirectArray().Add(EkzVector4(0, 0, 1, 0));
    lLayer.SetNormals(lNormals);
    // Four vectors of four doubles are 4 * 32 = 128 bytes of items. The estimate adds an element
    // in a non-texture slot twice, so it grows by 256.
    EXPECT_EQ(lLayer.MemoryUsage(), lEmpty + 2 * 128);

    // Created by the plain type, so the element sits in the plain slot and in the diffuse channel,
    // and the estimate meets it in both.
    EkzLayerElementUV* lUVs =
        static_cast<EkzLayerElementUV*>(lLayer.CreateLayerElementOfType(EkzLayerElement::eUV));
    lUVs->GetDirectArray().Add(EkzVector2(0.5, 0.5));
    lUVs->GetIndexArray().Add(0);
    lUVs->GetIndexArray().Add(0);
    // One pair of doubles and two indices are 16 + 8 = 24 bytes. The plain slot adds them twice
    // and the diffuse channel once more, 72 in all.
    EXPECT_EQ(lLayer.MemoryUsage(), lEmpty + 2 * 128 + 3 * (16 + 2 * 4));
    lLayer.Clear();
}

// ---------------------------------------------------------------------------
// Clone

TEST_F(EkzLayerTest, CloneCopiesElementsItemsAndModesIntoNewElements)
{
    EkzLayer lSource(*mContainer);
    EkzLayerElementNormal* lNormals = EkzLayerElementNormal::Create(mContainer, "normals");
    lNormals->SetMappingMode(EkzLayerElement::eByPolygonVertex);
    lNormals->SetReferenceMode(EkzLayerElement::eIndexToDirect);
    lNormals->GetDirectArray().Add(EkzVector4(0, 0, 1, 0));
    lNormals->GetDirectArray().Add(EkzVector4(0, 1, 0, 0));
    for (int lIndex : {1, 0, 0, 1})
        lNormals->GetIndexArray().Add(lIndex);
    lSource.SetNormals(lNormals);

    EkzLayerElementPolygonGroup* lGroups = EkzLayerElementPolygonGroup::Create(mContainer, "groups");
    // In this mode the indices are the data themselves, so the clone is expected to leave the
    // direct item behind.
    lGroups->SetReferenceMode(EkzLayerElement::eIndex);
    lGroups->GetDirectArray().Add(42); // not part of an eIndex element's data
    lGroups->GetIndexArray().Add(3);
    lSource.SetPolygonGroups(lGroups);

    EkzLayerElementTexture* lTexture = EkzLayerElementTexture::Create(mContainer, "tex");
    lTexture->SetBlendMode(EkzLayerElementTexture::eModulate);
    lTexture->SetAlpha(0.25);
    lTexture->GetIndexArray().Add(0);
    lSource.SetTextures(EkzLayerElement::eTextureAmbient, lTexture);
    lSource.CreateLayerElementOfType(EkzLayerElement::eTextureDiffuse, true)->SetName("diffuse uv");
    // Left without name or items, to show that an empty element is cloned as well and not skipped.
    lSource.CreateLayerElementOfType(EkzLayerElement::eTextureBump, true);

    // A second container makes ownership visible: with one container, a copy made in the source's
    // container would look right.
    EkzLayerContainer* lOther = Container("Other");
    EkzLayer lCopy(*lOther);
    // Old content that the source has no counterpart for, so it can only vanish if the clone
    // empties the target.
    lCopy.CreateLayerElementOfType(EkzLayerElement::eVisibility);
    lCopy.Clone(lSource);

    // What the copy held before is gone.
    EXPECT_EQ(lCopy.GetVisibility(), nullptr);

    EkzLayerElementNormal* lNormalsCopy = lCopy.GetNormals();
    ASSERT_NE(lNormalsCopy, nullptr);
    EXPECT_NE(lNormalsCopy, lNormals);
    EXPECT_STREQ(lNormalsCopy->GetName(), "normals");
    EXPECT_EQ(lNormalsCopy->GetMappingMode(), EkzLayerElement::eByPolygonVertex);
    EXPECT_EQ(lNormalsCopy->GetReferenceMode(), EkzLayerElement::eIndexToDirect);
    // Compares the contents of the two elements; that they are separate objects was checked above.
    EXPECT_TRUE(*lNormalsCopy == *lNormals);
    EXPECT_EQ(Ints(lNormalsCopy->GetIndexArray()), (std::vector<int>{1, 0, 0, 1}));
    // New elements belong to the cloning layer's container.
    EXPECT_EQ(lNormalsCopy->GetOwner(), lOther);

    ASSERT_NE(lCopy.GetPolygonGroups(), nullptr);
    EXPECT_EQ(lCopy.GetPolygonGroups()->GetDirectArray().GetCount(), 0);
    EXPECT_EQ(Ints(lCopy.GetPolygonGroups()->GetIndexArray()), std::vector<int>{3});

    EkzLayerElementTexture* lTextureCopy = lCopy.GetTextures(EkzLayerElement::eTextureAmbient);
    ASSERT_NE(lTextureCopy, nullptr);
    EXPECT_NE(lTextureCopy, lTexture);
    EXPECT_EQ(lTextureCopy->GetBlendMode(), EkzLayerElementTexture::eModulate);
    EXPECT_DOUBLE_EQ(lTextureCopy->GetAlpha(), 0.25);
    // The source element has a holder counted by SetTextures. The copy goes straight into its
    // slot, so its count starts at 0.
    EXPECT_EQ(lTextureCopy->GetRefCount(), 0);
    EXPECT_EQ(Ints(lTextureCopy->GetIndexArray()), std::vector<int>{0});

    ASSERT_NE(lCopy.GetUVs(), nullptr);
    EXPECT_STREQ(lCopy.GetUVs()->GetName(), "diffuse uv");
    // The plain slot must point to the same copy as the diffuse channel. Two copies would look
    // alike but drift apart at the first edit.
    EXPECT_EQ(lCopy.GetLayerElementOfType(EkzLayerElement::eUV), lCopy.GetUVs());
    EXPECT_NE(lCopy.GetUVs(EkzLayerElement::eTextureBump), nullptr);
    EXPECT_EQ(lCopy.GetUVSetCount(), 2);
    lCopy.Clear();
    lSource.Clear();
}

TEST_F(EkzLayerTest, CloneGivesUserDataItsColumnsButFreshModes)
{
    EkzLayer lSource(*mContainer);
    EkzArray<EkzDataType> lTypes;
    lTypes.Add(EkzIntDT);
    EkzArray<const char*> lNames;
    lNames.Add("id");
    EkzLayerElementUserData* lUserData =
        EkzLayerElementUserData::Create(mContainer, "data", 9, lTypes, lNames);
    lUserData->SetMappingMode(EkzLayerElement::eByPolygon);
    // Modes and index array are set away from their defaults here, so the checks at the end can
    // tell a fresh value from a copied one.
    lUserData->SetReferenceMode(EkzLayerElement::eIndexToDirect);
    lUserData->GetIndexArray().Add(0);
    // Gives the single column two items, which the clone must bring along together with the id and
    // the name.
    lUserData->ResizeAllDirectArrays(2);
    lSource.SetUserData(lUserData);

    EkzLayer lCopy(*mContainer);
    lCopy.Clone(lSource);
    const EkzLayerElementUserData* lUserDataCopy = lCopy.GetUserData();
    ASSERT_NE(lUserDataCopy, nullptr);
    EXPECT_NE(lUserDataCopy, lUserData);
    EXPECT_STREQ(lUserDataCopy->GetName(), "data");
    EXPECT_EQ(lUserDataCopy->GetId(), 9);
    EXPECT_EQ(lUserDataCopy->GetArrayCount(0), 2);
    EXPECT_EQ(lUserDataCopy->GetMappingMode(), EkzLayerElement::eNone);
    EXPECT_EQ(lUserDataCopy->GetReferenceMode(), EkzLayerElement::eDirect);
    // The cast is only there to reach the index array; nothing is written through it.
    EXPECT_EQ(const_cast<EkzLayerElementUserData*>(lUserDataCopy)->GetIndexArray().GetCount(), 0);
}

TEST_F(EkzLayerTest, CloneLeavesOutAnElementOnlyThePlainUVSlotHeld)
{
    EkzLayer lSource(*mContainer);
    lSource.SetLayerElementOfType(EkzLayerElementUV::Create(mContainer, "plain"), EkzLayerElement::eUV);
    EkzLayer lCopy(*mContainer);
    // UV elements are cloned from the channels, and the plain slot is then filled from diffuse. An
    // element that no channel holds is therefore not found.
    lCopy.Clone(lSource);
    EXPECT_EQ(lCopy.GetLayerElementOfType(EkzLayerElement::eUV), nullptr);
    EXPECT_EQ(lCopy.GetUVs(), nullptr);
}

TEST_F(EkzLayerTest, CloneFromItselfKeepsItsContent)
{
    const int lBlocks = Live();
    {
        EkzLayer lLayer(*mContainer);
        EkzLayerElementNormal* lNormals =
            static_cast<EkzLayerElementNormal*>(lLayer.CreateLayerElementOfType(EkzLayerElement::eNormal));
        lNormals->SetName("n");
        lNormals->GetDirectArray().Add(EkzVector4(1, 0, 0, 0));
        lLayer.CreateLayerElementOfType(EkzLayerElement::eUV);

        // Cloning drops the layer's old elements, which here are also the source. Their values
        // must be read before that happens, or the layer would end up empty.
        lLayer.Clone(lLayer);
        ASSERT_NE(lLayer.GetNormals(), nullptr);
        EXPECT_STREQ(lLayer.GetNormals()->GetName(), "n");
        ASSERT_EQ(lLayer.GetNormals()->GetDirectArray().GetCount(), 1);
        EXPECT_EQ(lLayer.GetNormals()->GetDirectArray().GetAt(0)[0], 1.0);
        EXPECT_NE(lLayer.GetUVs(), nullptr);
        EXPECT_EQ(lLayer.GetLayerElementOfType(EkzLayerElement::eUV), lLayer.GetUVs());
        lLayer.Clear();
    }
    EXPECT_EQ(Live(), lBlocks);
}

TEST_F(EkzLayerTest, CloneFromALayerSharingItsElementsReadsThemBeforeReleasingThem)
{
    EkzLayer lFirst(*mContainer);
    EkzLayer lSecond(*mContainer);
    EkzLayerElementHole* lHole = EkzLayerElementHole::Create(mContainer, "hole");
    lHole->GetDirectArray().Add(true);
    // Unlike SetTextures, both layers simply point to the element. No count tells the second layer
    // that the first still uses it.
    lFirst.SetHole(lHole);
    lSecond.SetHole(lHole);

    lSecond.Clone(lFirst);
    // The shared element is released by the clone; the copy carries its values.
    ASSERT_NE(lSecond.GetHole(), nullptr);
    EXPECT_EQ(lSecond.GetHole()->GetDirectArray().GetCount(), 1);
    EXPECT_TRUE(lSecond.GetHole()->GetDirectArray().GetAt(0));
    // This slot still points to the element that the clone released. It is emptied without
    // touching the element, and neither lHole nor the first layer's hole may be read after the
    // clone.
    lFirst.SetHole(nullptr);
}

// ---------------------------------------------------------------------------
// Content record

namespace
{
// A layer with by-control-point normals and diffuse UVs, the record of which
// the tests read.
void FillNormalsAndUVs(EkzLayer& pLayer)
{
    EkzLayerElementNormal* lNormals =
        static_cast<EkzLayerElementNormal*>(pLayer.CreateLayerElementOfType(EkzLayerElement::eNormal));
    lNormals->SetName("normals");
    lNormals->SetMappingMode(EkzLayerElement::eByControlPoint);
    lNormals->GetDirectArray().Add(EkzVector4(0, 0, 1, 0));
    lNormals->GetDirectArray().Add(EkzVector4(0, 1, 0, 0));
    lNormals->GetDirectArray().Add(EkzVector4(1, 0, 0, 0));

    // Created by the plain type, so the element also fills the diffuse channel and the record
    // carries it twice.
    EkzLayerElementUV* lUVs =
        static_cast<EkzLayerElementUV*>(pLayer.CreateLayerElementOfType(EkzLayerElement::eUV));
    lUVs->SetName("map1");
    lUVs->SetMappingMode(EkzLayerElement::eByPolygonVertex);
    lUVs->SetReferenceMode(EkzLayerElement::eIndexToDirect);
    lUVs->GetDirectArray().Add(EkzVector2(0.25, 0.75));
    // Two indices share the one direct item, so index and item counts differ and a reader that
    // mixed them up would be noticed.
    lUVs->GetIndexArray().Add(0);
    lUVs->GetIndexArray().Add(0);
}

// One entry as the record lays it out: type, presence byte.
std::string Entry(EkzInt32 pType, unsigned char pPresent)
{
    // The four bytes of the number go in as they lie in memory, in the machine's own byte order.
    // With the presence byte an entry takes 5 bytes.
    std::string lBytes(reinterpret_cast<const char*>(&pType), 4);
    lBytes += static_cast<char>(pPresent);
    return lBytes;
}

// The record of a layer with nothing in any slot.
std::string EmptyRecord()
{
    std::string lBytes;
    for (int lType = 1; lType <= 13; ++lType)
        lBytes += Entry(lType, 0);
    for (int lType = 14; lType <= 30; ++lType)
        lBytes += Entry(lType, 0) + Entry(lType, 0);
    return lBytes;
}
} // namespace

TEST_F(EkzLayerTest, RecordRestoresNormalsAndOneSharedDiffuseUVElement)
{
    EkzLayer lWritten(*mContainer);
    FillNormalsAndUVs(lWritten);
    LayerStream lRecord;
    ASSERT_TRUE(lWritten.ContentWriteTo(lRecord));

    for (bool lSeekable : {true, false})
    {
        EkzLayerContainer* lContainer = Container("Read");
        EkzLayer lRead(*lContainer);
        LayerStream lStream(lSeekable);
        lStream.mBytes = lRecord.mBytes;
        ASSERT_TRUE(lRead.ContentReadFrom(lStream)) << lSeekable;
        // The reader must stop exactly at the end, whether or not the stream can tell its size.
        // Bytes left over would mean that it lost step with the entries.
        EXPECT_EQ(lStream.mPosition, lStream.mBytes.size());

        ASSERT_NE(lRead.GetNormals(), nullptr);
        EXPECT_TRUE(*lRead.GetNormals() == *lWritten.GetNormals());
        EXPECT_STREQ(lRead.GetNormals()->GetName(), "normals");
        EXPECT_EQ(lRead.GetNormals()->GetOwner(), lContainer);
        ASSERT_NE(lRead.GetUVs(), nullptr);
        EXPECT_EQ(lRead.GetLayerElementOfType(EkzLayerElement::eUV), lRead.GetUVs());
        EXPECT_TRUE(*lRead.GetUVs() == *lWritten.GetUVs());
        EXPECT_EQ(lRead.GetUVSetCount(), 1);
        EXPECT_EQ(lRead.GetBinormals(), nullptr);

        // Read again into the same layer: its elements are reused, not replaced.
        EkzLayerElementNormal* lNormals = lRead.GetNormals();
        // Set directly, because the stream that refuses to seek would ignore a Seek back to the
        // start.
        lStream.mPosition = 0;
        ASSERT_TRUE(lRead.ContentReadFrom(lStream));
        EXPECT_EQ(lRead.GetNormals(), lNormals);
        // The elements go with their container, so the layer read here must not be used
        // afterwards.
        lContainer->Destroy();
    }
    lWritten.Clear();
}

TEST_F(EkzLayerTest, RecordWritesFortySevenEntriesInSlotOrder)
{
    EkzLayer lEmpty(*mContainer);
    LayerStream lStream;
    ASSERT_TRUE(lEmpty.ContentWriteTo(lStream));
    EXPECT_EQ(lStream.mBytes, EmptyRecord());

    // The diffuse UV element is written under type 6 and again as the UV entry of
    // type 14.
    EkzLayer lLayer(*mContainer);
    lLayer.CreateLayerElementOfType(EkzLayerElement::eUV);
    LayerStream lUVStream;
    ASSERT_TRUE(lLayer.ContentWriteTo(lUVStream));
    // The element's own record, written separately. The expected layer record holds it twice, byte
    // for byte.
    LayerStream lElementStream;
    ASSERT_TRUE(lLayer.GetUVs()->ContentWriteTo(lElementStream));
    const std::string& lElement = lElementStream.mBytes;
    std::string lExpected;
    for (int lType = 1; lType <= 13; ++lType)
        lExpected += lType == 6 ? Entry(6, 1) + lElement : Entry(lType, 0);
    // The texture entry of the channel comes first and is empty; the UV entry follows with the
    // element behind it.
    lExpected += Entry(14, 0) + Entry(14, 1) + lElement;
    for (int lType = 15; lType <= 30; ++lType)
        lExpected += Entry(lType, 0) + Entry(lType, 0);
    EXPECT_EQ(lUVStream.mBytes, lExpected);
    lLayer.Clear();
}

TEST_F(EkzLayerTest, ShortStreamsFailWithoutLeakingOrOverreading)
{
    EkzLayer lWritten(*mContainer);
    FillNormalsAndUVs(lWritten);
    LayerStream lFull;
    ASSERT_TRUE(lWritten.ContentWriteTo(lFull));
    const std::string lRecord = lFull.mBytes;

    // Every write that falls short is reported.
    for (EkzUInt64 lLimit : {EkzUInt64(0), EkzUInt64(3), EkzUInt64(5), EkzUInt64(40), lRecord.size() - 1})
    {
        LayerStream lStream;
        lStream.mWriteLimit = lLimit;
        EXPECT_FALSE(lWritten.ContentWriteTo(lStream)) << lLimit;
    }

    // Every cut of the record is refused, and nothing is read past it.
    for (bool lSeekable : {true, false})
    {
        // Stops one short of the full length, since the complete record is valid and would be
        // accepted.
        for (size_t lCut = 0; lCut < lRecord.size(); ++lCut)
        {
            EkzLayerContainer* lContainer = Container("Cut");
            EkzLayer lRead(*lContainer);
            LayerStream lStream(lSeekable);
            lStream.mBytes = lRecord.substr(0, lCut);
            EXPECT_FALSE(lRead.ContentReadFrom(lStream)) << lCut << " " << lSeekable;
            // Read can't move past the end, so a position beyond the cut could only come from
            // seeking over data that isn't there.
            EXPECT_LE(lStream.mPosition, lCut);
            // Frees whatever a failed read had already created, so that elements don't pile up
            // over the cuts.
            lContainer->Destroy();
        }
    }
    lWritten.Clear();
}

TEST_F(EkzLayerTest, EntryOutOfStepRefusesTheRead)
{
    struct Case
    {
        const char* mWhat;
        size_t mEntry; // which of the 47 entries is altered
        EkzInt32 mType;
        unsigned char mPresent;
        bool mAccepted;
    };
    // An entry must carry the type its place in the order calls for. Entry 0 belongs to type 1 and
    // entry 3 to type 4, so 2 and 5 are refused although both are valid types. Entry 20 is the UV
    // entry of type 17. In the accepted rows the type is right and only the presence byte is odd.
    const Case lCases[] = {
        {"type of another slot", 0, 2, 0, false},
        {"type of another slot, marked present", 3, 5, 1, false},
        {"unknown type", 20, 99, 0, false},
        {"presence byte other than 1", 0, 1, 2, true},
        {"presence byte 255 on a channel", 13, 14, 255, true},
    };
    for (const Case& lCase : lCases)
    {
        std::string lBytes = EmptyRecord();
        const std::string lEntry = Entry(lCase.mType, lCase.mPresent);
        // In an empty record every entry takes 5 bytes, so entry 20 starts at byte 100. The
        // replacement is just as long and leaves the later entries in place.
        lBytes.replace(lCase.mEntry * 5, 5, lEntry);
        LayerStream lStream;
        lStream.mBytes = lBytes;
        EkzLayer lRead(*mContainer);
        EXPECT_EQ(lRead.ContentReadFrom(lStream), lCase.mAccepted) << lCase.mWhat;
        // An entry not marked 1 brings no element along.
        EXPECT_EQ(lRead.GetLayerElementOfType(EkzLayerElement::eNormal), nullptr) << lCase.mWhat;
        EXPECT_EQ(lRead.GetLayerElementOfType(EkzLayerElement::eTextureDiffuse), nullptr) << lCase.mWhat;
        // Only an accepted record has to be read to its end; where a refused read stops is left
        // open.
        if (lCase.mAccepted)
        {
            EXPECT_EQ(lStream.mPosition, lBytes.size()) << lCase.mWhat;
        }
    }
}

TEST_F(EkzLayerTest, UserDataEntryWithoutAnElementIsSteppedOver)
{
    // The writer's user data is gone when the record comes back (its columns were
    // its own); the entries after it must still be read in step.
    EkzLayer lWritten(*mContainer);
    EkzArray<EkzDataType> lTypes;
    lTypes.Add(EkzFloatDT);
    lTypes.Add(EkzIntDT);
    EkzArray<const char*> lNames;
    lNames.Add("weight");
    lNames.Add("id");
    EkzLayerElementUserData* lUserData =
        EkzLayerElementUserData::Create(mContainer, "data", 3, lTypes, lNames);
    // Four items in each of two columns, plus an index, give the entry a body that a reader
    // without the element has to find its way across.
    lUserData->ResizeAllDirectArrays(4);
    lUserData->GetIndexArray().Add(1);
    lWritten.SetUserData(lUserData);
    // Visibility is the entry right after user data, so its name would be the first thing read
    // wrongly if the skip were off by a byte.
    lWritten.CreateLayerElementOfType(EkzLayerElement::eVisibility)->SetName("visible");
    FillNormalsAndUVs(lWritten);
    LayerStream lRecord;
    ASSERT_TRUE(lWritten.ContentWriteTo(lRecord));

    for (bool lSeekable : {true, false})
    {
        EkzLayerContainer* lContainer = Container("Read");
        EkzLayer lRead(*lContainer);
        LayerStream lStream(lSeekable);
        lStream.mBytes = lRecord.mBytes;
        EXPECT_TRUE(lRead.ContentReadFrom(lStream)) << lSeekable;
        EXPECT_EQ(lStream.mPosition, lStream.mBytes.size());
        // An element can't be built from the entry alone, so the slot stays empty and the read
        // still succeeds.
        EXPECT_EQ(lRead.GetUserData(), nullptr);
        ASSERT_NE(lRead.GetVisibility(), nullptr);
        EXPECT_STREQ(lRead.GetVisibility()->GetName(), "visible");
        ASSERT_NE(lRead.GetUVs(), nullptr);
        EXPECT_TRUE(*lRead.GetUVs() == *lWritten.GetUVs());
        lContainer->Destroy();
    }

    // The layer that still holds the element reads its own record back into it.
    LayerStream lStream;
    lStream.mBytes = lRecord.mBytes;
    // Here the user data slot is filled, so the entry is read into that element. The pointer stays
    // the same and the column keeps its four items.
    EXPECT_TRUE(lWritten.ContentReadFrom(lStream));
    EXPECT_EQ(lWritten.GetUserData(), lUserData);
    EXPECT_EQ(lUserData->GetArrayCount(0), 4);
    lWritten.Clear();
}

TEST_F(EkzLayerTest, CountsLargerThanTheStreamAllocateNothing)
{
    // A present user-data entry, then a record claiming two billion column items.
    std::string lBytes = EmptyRecord().substr(0, 11 * 5) + Entry(12, 1);
    const EkzInt32 lHuge = 0x7fffffff;
    lBytes.append(reinterpret_cast<const char*>(&lHuge), 4);
    // Some bytes follow the claim, so the read can't fail merely because the stream ends right at
    // the count.
    lBytes.append(64, '\0');
    // The same claim on a normal element.
    std::string lNormalBytes = Entry(1, 1);
    lNormalBytes.append(reinterpret_cast<const char*>(&lHuge), 4);
    lNormalBytes.append(64, '\0');

    // A stream that can't seek doesn't tell its size, so there the claim can't simply be checked
    // against the bytes left. The limit on allocation has to hold in that case too.
    for (bool lSeekable : {true, false})
    {
        for (const std::string* lRecord : {&lBytes, &lNormalBytes})
        {
            EkzLayer lRead(*mContainer);
            LayerStream lStream(lSeekable);
            lStream.mBytes = *lRecord;
            // Called just before the read, so the peak covers this record only and not the one
            // before it.
            WatchLargest();
            EXPECT_FALSE(lRead.ContentReadFrom(lStream));
            EXPECT_EQ(lRead.GetUserData(), nullptr);
            // Never a block sized by the claimed count.
            EXPECT_LT(Largest(), size_t(1) << 24);
            EXPECT_LE(lStream.mPosition, lRecord->size());
            lRead.Clear();
        }
    }
}
