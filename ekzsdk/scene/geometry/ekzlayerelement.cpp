#include "ekzsdk/scene/geometry/ekzlayerelement.h"

#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/base/ekzarray.h"
#include "ekzsdk/core/base/ekzlasting.h"
#include "ekzsdk/core/base/ekzmap.h"
#include "ekzsdk/core/ekzquery.h"
#include "ekzsdk/core/ekzstream.h"
#include "ekzsdk/core/sync/ekzsync.h"
#include "ekzsdk/scene/geometry/ekzlayercontainer.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/shading/ekzsurfacematerial.h"
#include "ekzsdk/scene/shading/ekztexture.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <unistd.h>

// ---------------------------------------------------------------------------------------------
// Tables

const char* const EkzLayerElement::sNonTextureNames[sTypeNonTextureCount] = {
    "LayerElementNormal",       "LayerElementBinormal",   "LayerElementTangent", "LayerElementMaterial",
    "LayerElementPolygonGroup", "LayerElementUV",         "LayerElementColor",   "LayerElementSmoothing",
    "LayerElementVertexCrease", "LayerElementEdgeCrease", "LayerElementHole",    "LayerElementUserData",
    "LayerElementVisibility"};

const char* const EkzLayerElement::sTextureNames[sTypeTextureCount] = {
    "LayerElementTexture",
    "LayerElementDiffuseFactorTextures",
    "LayerElementEmissive_Textures",
    "LayerElementEmissiveFactorTextures",
    "LayerElementAmbientTextures",
    "LayerElementAmbientFactorTextures",
    "LayerElementSpecularTextures",
    "LayerElementSpecularFactorTextures",
    "LayerElementShininessTextures",
    "LayerElementNormalMapTextures",
    "LayerElementBumpTextures",
    "LayerElementTransparentTextures",
    "LayerElementTransparencyFactorTextures",
    "LayerElementReflectionTextures",
    "LayerElementReflectionFactorTextures",
    "LayerElementDisplacementTextures",
    "LayerElementVectorDisplacementTextures"};

const char* const EkzLayerElement::sTextureUVNames[sTypeTextureCount] = {"LayerElementUV",
                                                                         "LayerElementDiffuseFactorUV",
                                                                         "LayerElementEmissiveUV",
                                                                         "LayerElementEmissiveFactorUV",
                                                                         "LayerElementAmbientUV",
                                                                         "LayerElementAmbientFactorUV",
                                                                         "LayerElementSpecularUV",
                                                                         "LayerElementSpecularFactorUV",
                                                                         "LayerElementShininessUV",
                                                                         "LayerElementNormalMapUV",
                                                                         "LayerElementBumpUV",
                                                                         "LayerElementTransparentUV",
                                                                         "LayerElementTransparencyFactorUV",
                                                                         "LayerElementReflectionUV",
                                                                         "LayerElementReflectionFactorUV",
                                                                         "LayerElementDisplacementUV",
                                                                         "LayerElementVectorDisplacementUV"};

const char* const EkzLayerElement::sTextureChannelNames[sTypeTextureCount] = {"DiffuseColor",
                                                                              "DiffuseFactor",
                                                                              "EmissiveColor",
                                                                              "EmissiveFactor",
                                                                              "AmbientColor",
                                                                              "AmbientFactor",
                                                                              "SpecularColor",
                                                                              "SpecularFactor",
                                                                              "ShininessExponent",
                                                                              "NormalMap",
                                                                              "Bump",
                                                                              "TransparentColor",
                                                                              "TransparencyFactor",
                                                                              "ReflectionColor",
                                                                              "ReflectionFactor",
                                                                              "DisplacementColor",
                                                                              "VectorDisplacementColor"};

// Addresses of the constants, so the entries see the pages the first manager gives them.
const EkzDataType* const EkzLayerElement::sTextureDataTypes[sTypeTextureCount] = {
    &EkzMaterialDiffuseDT,
    &EkzMaterialDiffuseFactorDT,
    &EkzMaterialEmissiveDT,
    &EkzMaterialEmissiveFactorDT,
    &EkzMaterialAmbientDT,
    &EkzMaterialAmbientFactorDT,
    &EkzMaterialSpecularDT,
    &EkzMaterialSpecularFactorDT,
    &EkzMaterialShininessDT,
    &EkzMaterialNormalMapDT,
    &EkzMaterialBumpDT,
    &EkzMaterialTransparentColorDT,
    &EkzMaterialTransparencyFactorDT,
    &EkzMaterialReflectionDT,
    &EkzMaterialReflectionFactorDT,
    &EkzMaterialDisplacementDT,
    &EkzMaterialVectorDisplacementDT};

namespace
{
// ---------------------------------------------------------------------------------------------
// Reading a record: every count is checked against the bytes the stream still holds.

// Items read at once from a stream that cannot tell its size, so that a false count costs no
// more memory than the bytes that really arrive.
const EkzUInt64 kChunkBytes = 1 << 20;

class ContentReader
{
public:
    explicit ContentReader(const EkzStream& pStream) : mStream(pStream), mLeft(-1), mBroken(false)
    {
        Probe();
    }

    // The stream could not be put back where the record starts.
    bool IsBroken() const { return mBroken; }
    // False only when the stream is known to hold fewer than pSize more bytes.
    bool Holds(EkzUInt64 pSize) const { return mLeft < 0 || pSize <= static_cast<EkzUInt64>(mLeft); }
    bool KnowsSize() const { return mLeft >= 0; }

    bool Read(void* pBuffer, EkzUInt64 pSize)
    {
        if (pSize == 0)
            return true;
        if (!Holds(pSize))
            return false;
        const EkzUInt64 lRead = mStream.Read(pBuffer, pSize);
        if (mLeft >= 0)
            mLeft -= static_cast<EkzInt64>(lRead < pSize ? lRead : pSize);
        return lRead == pSize;
    }

    bool ReadInt(int& pValue)
    {
        EkzInt32 lValue = 0;
        if (!Read(&lValue, sizeof(lValue)))
            return false;
        pValue = lValue;
        return true;
    }

    // Reads and drops pSize bytes.
    bool Skip(EkzUInt64 pSize)
    {
        if (!Holds(pSize))
            return false;
        char lScratch[4096];
        while (pSize > 0)
        {
            const EkzUInt64 lStep = pSize < sizeof(lScratch) ? pSize : sizeof(lScratch);
            if (!Read(lScratch, lStep))
                return false;
            pSize -= lStep;
        }
        return true;
    }

private:
    // The bytes from the position to the end, when the stream can seek there and back.
    void Probe()
    {
        const EkzInt64 lStart = mStream.GetPosition();
        if (lStart < 0)
            return;
        // Reading moves the position too: seeking there and back leaves the stream as it was.
        EkzStream& lStream = const_cast<EkzStream&>(mStream);
        lStream.Seek(EkzInt64(0), EkzFile::eEnd);
        const EkzInt64 lEnd = lStream.GetPosition();
        lStream.Seek(lStart, EkzFile::eBegin);
        if (lStream.GetPosition() != lStart)
        {
            mBroken = true;
            return;
        }
        // A stream that does not move when asked to seek tells nothing.
        if (lEnd > lStart)
            mLeft = lEnd - lStart;
    }

    const EkzStream& mStream;
    EkzInt64 mLeft;
    bool mBroken;
};

// ---------------------------------------------------------------------------------------------
// Pointer items. A record stores, in place of an address, a token naming an entry of the
// process's index of written pointers; the high half is a key drawn once per process, so
// that a stream written elsewhere, or bytes that were never written, name nothing.

class ContentPointers
{
public:
    EkzUInt64 TokenOf(const void* pPointer)
    {
        if (!pPointer)
            return 0;
        EkzUInt32 lSlot = 0;
        const auto* lRecord = mSlots.Find(pPointer);
        if (lRecord)
            lSlot = lRecord->GetValue();
        else
        {
            if (mPointers.GetCount() >= INT_MAX - 1)
                return 0;
            lSlot = static_cast<EkzUInt32>(mPointers.Add(pPointer) + 1);
            mSlots.Insert(pPointer, lSlot);
        }
        return (static_cast<EkzUInt64>(Key()) << 32) | lSlot;
    }

    // False for a token that this process never handed out.
    bool PointerOf(EkzUInt64 pToken, const void*& pPointer) const
    {
        pPointer = nullptr;
        if (pToken == 0)
            return true;
        if ((pToken >> 32) != Key())
            return false;
        const EkzUInt64 lSlot = pToken & 0xFFFFFFFFu;
        if (lSlot == 0 || lSlot > static_cast<EkzUInt64>(mPointers.GetCount()))
            return false;
        pPointer = mPointers[static_cast<int>(lSlot - 1)];
        return true;
    }

    void Release()
    {
        mSlots.Clear();
        mPointers.Clear();
    }

    EkzSpinLock mLock;

private:
    static EkzUInt32 Key()
    {
        static const EkzUInt32 sKey = MakeKey();
        return sKey;
    }

    static EkzUInt32 MakeKey()
    {
        static int sAnchor = 0;
        EkzUInt64 lMix = static_cast<EkzUInt64>(EkzGetHighResCounter());
        lMix ^= static_cast<EkzUInt64>(reinterpret_cast<uintptr_t>(&sAnchor)) * 0x9E3779B97F4A7C15ull;
        lMix ^= static_cast<EkzUInt64>(getpid()) << 17;
        lMix ^= lMix >> 29;
        lMix *= 0xBF58476D1CE4E5B9ull;
        lMix ^= lMix >> 32;
        const EkzUInt32 lKey = static_cast<EkzUInt32>(lMix);
        return lKey ? lKey : 0x5EED1234u;
    }

    EkzMap<const void*, EkzUInt32> mSlots;
    EkzArray<const void*> mPointers;
};

ContentPointers& Pointers()
{
    static EkzLasting<ContentPointers> sPointers;
    return sPointers.Get();
}

class PointersHolder
{
public:
    PointersHolder() { Pointers().mLock.Acquire(); }
    ~PointersHolder() { Pointers().mLock.Release(); }
    PointersHolder(const PointersHolder&) = delete;
    PointersHolder& operator=(const PointersHolder&) = delete;
};

// ---------------------------------------------------------------------------------------------
// Record pieces

bool WriteInt(EkzStream& pStream, int pValue)
{
    const EkzInt32 lValue = pValue;
    return pStream.Write(&lValue, sizeof(lValue)) == sizeof(lValue);
}

// The items of one array: the count, then the items through a view of the stored type.
template <class T> bool WriteItems(EkzStream& pStream, EkzLayerElementArrayTemplate<T>* pArray)
{
    const int lCount = pArray ? pArray->GetCount() : 0;
    // A refused read scope (the array is locked elsewhere) writes nothing rather than a lie.
    if (lCount < 0)
        return false;
    if (!WriteInt(pStream, lCount))
        return false;
    if (lCount == 0)
        return true;
    void* lView = pArray->GetLocked(EkzLayerElementArray::eReadWriteLock);
    if (!lView)
        return false;
    bool lWritten = true;
    const size_t lBytes = static_cast<size_t>(lCount) * sizeof(T);
    if constexpr (std::is_pointer<T>::value)
    {
        EkzUInt64 lTokens[512];
        const T* lItems = static_cast<const T*>(lView);
        PointersHolder lHold;
        for (int lDone = 0; lWritten && lDone < lCount;)
        {
            const int lStep = lCount - lDone < 512 ? lCount - lDone : 512;
            for (int i = 0; i < lStep; ++i)
                lTokens[i] = Pointers().TokenOf(lItems[lDone + i]);
            const EkzUInt64 lStepBytes = static_cast<EkzUInt64>(lStep) * sizeof(EkzUInt64);
            lWritten = pStream.Write(lTokens, lStepBytes) == lStepBytes;
            lDone += lStep;
        }
    }
    else
        lWritten = pStream.Write(lView, lBytes) == lBytes;
    pArray->Release(&lView);
    return lWritten;
}

// Reads pCount items of the stored type into the array; the array holds pCount items after,
// whatever a short read left unfilled being zero.
template <class T>
bool ReadPlainItems(ContentReader& pReader, EkzLayerElementArrayTemplate<T>& pArray, int pCount)
{
    if (pCount <= 0)
    {
        // An empty array stays without storage, as a new one is.
        return pArray.GetCount() == 0 || pArray.Resize(0, eZeroFill);
    }
    const EkzUInt64 lBytes = static_cast<EkzUInt64>(pCount) * sizeof(T);
    if (!pReader.Holds(lBytes))
        return false;
    if (pReader.KnowsSize())
    {
        if (!pArray.Resize(pCount, eZeroFill))
            return false;
        void* lView = pArray.GetLocked(EkzLayerElementArray::eReadWriteLock);
        if (!lView)
            return false;
        const bool lRead = pReader.Read(lView, lBytes);
        pArray.Release(&lView);
        return lRead;
    }
    // Unknown size: the array grows with what arrives, at most doubling each step.
    const int lChunkItems = static_cast<int>(kChunkBytes / sizeof(T));
    int lDone = 0;
    while (lDone < pCount)
    {
        int lStep = lDone > lChunkItems ? lDone : lChunkItems;
        if (lStep > pCount - lDone)
            lStep = pCount - lDone;
        if (!pArray.Resize(lDone + lStep, eZeroFill))
            return false;
        void* lView = pArray.GetLocked(EkzLayerElementArray::eReadWriteLock);
        if (!lView)
            return false;
        const bool lRead = pReader.Read(static_cast<char*>(lView) + static_cast<size_t>(lDone) * sizeof(T),
                                        static_cast<EkzUInt64>(lStep) * sizeof(T));
        pArray.Release(&lView);
        if (!lRead)
            return false;
        lDone += lStep;
    }
    return true;
}

// Reads pCount tokens and turns them into the pointers they name; false, with nothing
// allocated for the caller, when the stream is short or a token names nothing.
bool ReadPointers(ContentReader& pReader, int pCount, const void**& pPointers)
{
    pPointers = nullptr;
    const EkzUInt64 lBytes = static_cast<EkzUInt64>(pCount) * sizeof(EkzUInt64);
    if (!pReader.Holds(lBytes))
        return false;
    EkzUInt64* lTokens = nullptr;
    int lDone = 0;
    try
    {
        if (pReader.KnowsSize())
        {
            lTokens = static_cast<EkzUInt64*>(EkzMalloc(static_cast<size_t>(lBytes)));
            if (!pReader.Read(lTokens, lBytes))
            {
                EkzFree(lTokens);
                return false;
            }
        }
        else
        {
            const int lChunk = static_cast<int>(kChunkBytes / sizeof(EkzUInt64));
            while (lDone < pCount)
            {
                int lStep = lDone > lChunk ? lDone : lChunk;
                if (lStep > pCount - lDone)
                    lStep = pCount - lDone;
                lTokens = static_cast<EkzUInt64*>(
                    EkzRealloc(lTokens, static_cast<size_t>(lDone + lStep) * sizeof(EkzUInt64)));
                if (!pReader.Read(lTokens + lDone, static_cast<EkzUInt64>(lStep) * sizeof(EkzUInt64)))
                {
                    EkzFree(lTokens);
                    return false;
                }
                lDone += lStep;
            }
        }
    }
    catch (...)
    {
        EkzFree(lTokens);
        throw;
    }
    // Tokens and pointers have the same size: the buffer is turned over in place.
    static_assert(sizeof(EkzUInt64) == sizeof(void*), "pointer items are 8 bytes");
    const void** lPointers = reinterpret_cast<const void**>(lTokens);
    {
        PointersHolder lHold;
        for (int i = 0; i < pCount; ++i)
        {
            EkzUInt64 lToken;
            std::memcpy(&lToken, lTokens + i, sizeof(lToken));
            const void* lPointer = nullptr;
            if (!Pointers().PointerOf(lToken, lPointer))
            {
                EkzFree(lTokens);
                return false;
            }
            std::memcpy(lPointers + i, &lPointer, sizeof(lPointer));
        }
    }
    pPointers = lPointers;
    return true;
}

template <class T>
bool ReadDirectItems(ContentReader& pReader, EkzLayerElementArrayTemplate<T>& pArray, int pCount)
{
    if constexpr (!std::is_pointer<T>::value)
        return ReadPlainItems(pReader, pArray, pCount);
    else
    {
        if (pCount <= 0)
        {
            // A column table is only ever matched, never replaced.
            if (std::is_same<T, void*>::value)
                return pArray.GetCount() == 0;
            return pArray.GetCount() == 0 || pArray.Resize(0, eZeroFill);
        }
        const void** lPointers = nullptr;
        if (!ReadPointers(pReader, pCount, lPointers))
            return false;
        bool lTaken = false;
        try
        {
            if constexpr (std::is_same<T, void*>::value)
            {
                // The column table of a user-data element: its arrays are the element's own,
                // so a record is taken only when it names exactly the columns it holds.
                lTaken = pArray.GetCount() == pCount;
                void* lView = lTaken ? pArray.GetLocked(EkzLayerElementArray::eReadLock) : nullptr;
                lTaken = lView && std::memcmp(lView, lPointers, static_cast<size_t>(pCount) * sizeof(T)) == 0;
                if (lView)
                    pArray.Release(&lView);
            }
            else if (pArray.Resize(pCount, eZeroFill))
            {
                void* lView = pArray.GetLocked(EkzLayerElementArray::eReadWriteLock);
                if (lView)
                {
                    std::memcpy(lView, lPointers, static_cast<size_t>(pCount) * sizeof(T));
                    pArray.Release(&lView);
                    lTaken = true;
                }
            }
        }
        catch (...)
        {
            EkzFree(lPointers);
            throw;
        }
        EkzFree(lPointers);
        return lTaken;
    }
}

// Reads the name of pLength bytes, chunk by chunk when the stream cannot tell its size.
bool ReadName(ContentReader& pReader, int pLength, EkzString& pName)
{
    if (!pReader.Holds(static_cast<EkzUInt64>(pLength)))
        return false;
    char* lBuffer = nullptr;
    int lDone = 0;
    try
    {
        while (lDone < pLength)
        {
            int lStep = lDone > 4096 ? lDone : 4096;
            if (lStep > pLength - lDone)
                lStep = pLength - lDone;
            lBuffer = static_cast<char*>(EkzRealloc(lBuffer, static_cast<size_t>(lDone + lStep)));
            if (!pReader.Read(lBuffer + lDone, static_cast<EkzUInt64>(lStep)))
            {
                EkzFree(lBuffer);
                return false;
            }
            lDone += lStep;
        }
        EkzString lName(lBuffer, static_cast<size_t>(pLength));
        pName.Swap(lName);
    }
    catch (...)
    {
        EkzFree(lBuffer);
        throw;
    }
    EkzFree(lBuffer);
    return true;
}

bool IsMappingMode(int pMode)
{
    return pMode >= EkzLayerElement::eNone && pMode <= EkzLayerElement::eAllSame;
}

bool IsReferenceMode(int pMode)
{
    return pMode >= EkzLayerElement::eDirect && pMode <= EkzLayerElement::eIndexToDirect;
}

// Whether the reference mode gives the direct array, or the index array, data of the element.
bool UsesDirect(EkzLayerElement::EReferenceMode pMode)
{
    return pMode == EkzLayerElement::eDirect || pMode == EkzLayerElement::eIndexToDirect;
}

bool UsesIndex(EkzLayerElement::EReferenceMode pMode)
{
    return pMode == EkzLayerElement::eIndex || pMode == EkzLayerElement::eIndexToDirect;
}

int CountOf(const EkzLayerElementArray* pArray)
{
    const int lCount = pArray ? pArray->GetCount() : 0;
    return lCount > 0 ? lCount : 0;
}

// Equal counts and bytes, compared under a read lock on each array.
bool ArraysEqual(const EkzLayerElementArray* pA, const EkzLayerElementArray* pB)
{
    // An array never made is an empty one.
    if (!pA || !pB)
        return CountOf(pA ? pA : pB) == 0;
    const bool lLockedA = pA->ReadLock() > 0;
    const bool lLockedB = lLockedA && pB->ReadLock() > 0;
    bool lEqual = false;
    if (lLockedA && lLockedB)
        lEqual = pA->IsEqual(*pB);
    if (lLockedB)
        pB->ReadUnlock();
    if (lLockedA)
        pA->ReadUnlock();
    return lEqual;
}

// Builds an element as every Create does; nothing is left behind when memory runs out.
template <class E>
E* CreateElement(EkzLayerContainer* pOwner, const char* pName, const EkzDataType& pDataType)
{
    E* lElement = EkzNew<E>();
    try
    {
        lElement->SetName(pName);
        lElement->SetDataType(&pDataType);
        lElement->AllocateArrays();
        lElement->SetOwner(pOwner, 0);
    }
    catch (...)
    {
        if (lElement->GetOwner())
            lElement->SetOwner(nullptr, 0);
        EkzDelete(lElement);
        throw;
    }
    return lElement;
}
} // namespace

// ---------------------------------------------------------------------------------------------
// EkzLayerElement

EkzLayerElement::EkzLayerElement()
    : mMappingMode(eNone), mReferenceMode(eDirect), mDataType(nullptr), mOwner(nullptr), mRefCount(0)
{
}

EkzLayerElement::~EkzLayerElement() {}

void EkzLayerElement::SetName(const char* pName)
{
    mName = pName ? pName : "";
}

const EkzDataType& EkzLayerElement::GetDataType() const
{
    return mDataType ? *mDataType : EkzLayerElementUndefinedDT;
}

bool EkzLayerElement::operator==(const EkzLayerElement& pOther) const
{
    return mName == pOther.mName.Buffer() && mMappingMode == pOther.mMappingMode &&
           mReferenceMode == pOther.mReferenceMode;
}

void EkzLayerElement::Destroy()
{
    if (mOwner)
        mOwner->RemoveFromLayerElementsList(this);
    if (--mRefCount <= 0)
    {
        mRefCount = 0;
        EkzDelete(this);
        return;
    }
    // No owner lists it any longer: it must not point at one that may go before it.
    if (mOwner)
        SetOwner(nullptr, 0);
}

bool EkzLayerElement::Clear()
{
    return true;
}

void EkzLayerElement::SetOwner(EkzLayerContainer* pOwner, int)
{
    if (mOwner)
        mOwner->RemoveFromLayerElementsList(this);
    mOwner = pOwner;
    if (mOwner)
        mOwner->AddToLayerElementsList(this);
}

int EkzLayerElement::MemorySize() const
{
    return 0;
}

bool EkzLayerElement::ContentWriteTo(EkzStream&) const
{
    return false;
}

bool EkzLayerElement::ContentReadFrom(const EkzStream&)
{
    return false;
}

bool EkzLayerElement::ContentHolds(const EkzStream& pStream, EkzUInt64 pSize)
{
    ContentReader lReader(pStream);
    return !lReader.IsBroken() && lReader.Holds(pSize);
}

bool EkzLayerElement::ContentSkip(const EkzStream& pStream, size_t pDirectItemSize)
{
    ContentReader lReader(pStream);
    if (lReader.IsBroken())
        return false;
    int lCount = 0;
    if (!lReader.ReadInt(lCount))
        return false;
    if (lCount > 0 && !lReader.Skip(static_cast<EkzUInt64>(lCount) * pDirectItemSize))
        return false;
    if (!lReader.ReadInt(lCount))
        return false;
    if (lCount > 0 && !lReader.Skip(static_cast<EkzUInt64>(lCount) * sizeof(EkzInt32)))
        return false;
    int lMode = 0;
    if (!lReader.ReadInt(lMode) || !lReader.ReadInt(lMode) || !lReader.ReadInt(lCount))
        return false;
    return lCount <= 0 || lReader.Skip(static_cast<EkzUInt64>(lCount));
}

void EkzLayerElement::ReleaseContentPointers()
{
    PointersHolder lHold;
    Pointers().Release();
}

// ---------------------------------------------------------------------------------------------
// EkzLayerElementTemplate

template <class T>
EkzLayerElementTemplate<T>::EkzLayerElementTemplate() : mDirectArray(nullptr), mIndexArray(nullptr)
{
}

template <class T> EkzLayerElementTemplate<T>::~EkzLayerElementTemplate()
{
    FreeArrays();
}

template <class T> void EkzLayerElementTemplate<T>::FreeArrays()
{
    EkzDelete(mDirectArray);
    mDirectArray = nullptr;
    EkzDelete(mIndexArray);
    mIndexArray = nullptr;
}

template <class T> void EkzLayerElementTemplate<T>::AllocateArrays()
{
    FreeArrays();
    // The tag of T is the value type of every element kind's data type; a texture element
    // whose data type became a material channel's still stores texture pointers.
    mDirectArray = EkzNew<EkzLayerElementArrayTemplate<T>>(EkzLayerElementArrayTemplate<T>::kTypeTag);
    mIndexArray = EkzNew<EkzLayerElementArrayTemplate<int>>(eEkzInt);
}

template <class T> EkzLayerElementArrayTemplate<T>& EkzLayerElementTemplate<T>::GetDirectArray() const
{
    if (!mDirectArray || !mIndexArray)
        const_cast<EkzLayerElementTemplate<T>*>(this)->AllocateArrays();
    return *mDirectArray;
}

template <class T> EkzLayerElementArrayTemplate<int>& EkzLayerElementTemplate<T>::GetIndexArray() const
{
    if (!mDirectArray || !mIndexArray)
        const_cast<EkzLayerElementTemplate<T>*>(this)->AllocateArrays();
    return *mIndexArray;
}

template <class T> bool EkzLayerElementTemplate<T>::Clear()
{
    if (!mDirectArray && !mIndexArray)
        return true;
    bool lCleared = false;
    if (mDirectArray)
    {
        mDirectArray->Clear();
        lCleared = mDirectArray->GetStatus() == LockAccessStatus::eSuccess;
    }
    if (mIndexArray)
    {
        mIndexArray->Clear();
        lCleared = mIndexArray->GetStatus() == LockAccessStatus::eSuccess || lCleared;
    }
    return lCleared;
}

template <class T> int EkzLayerElementTemplate<T>::MemorySize() const
{
    return CountOf(mDirectArray) * static_cast<int>(sizeof(T)) +
           CountOf(mIndexArray) * static_cast<int>(sizeof(int));
}

template <class T>
EkzLayerElementTemplate<T>& EkzLayerElementTemplate<T>::operator=(const EkzLayerElementTemplate<T>& pOther)
{
    if (this == &pOther)
        return *this;
    if (UsesDirect(pOther.mReferenceMode) && &GetDirectArray() != &pOther.GetDirectArray())
        GetDirectArray() = pOther.GetDirectArray();
    if (UsesIndex(pOther.mReferenceMode) && &GetIndexArray() != &pOther.GetIndexArray())
        GetIndexArray() = pOther.GetIndexArray();
    mMappingMode = pOther.mMappingMode;
    mReferenceMode = pOther.mReferenceMode;
    return *this;
}

template <class T> bool EkzLayerElementTemplate<T>::operator==(const EkzLayerElementTemplate<T>& pOther) const
{
    if (UsesDirect(pOther.mReferenceMode) && !ArraysEqual(mDirectArray, pOther.mDirectArray))
        return false;
    if (UsesIndex(pOther.mReferenceMode) && !ArraysEqual(mIndexArray, pOther.mIndexArray))
        return false;
    return EkzLayerElement::operator==(pOther);
}

template <class T> int EkzLayerElementTemplate<T>::RemapIndexTo(EMappingMode pNewMapping)
{
    return RemapIndexArrayTo(this, pNewMapping, &GetIndexArray());
}

template <class T> bool EkzLayerElementTemplate<T>::ContentWriteTo(EkzStream& pStream) const
{
    if (!WriteItems(pStream, mDirectArray) || !WriteItems(pStream, mIndexArray))
        return false;
    if (!WriteInt(pStream, mMappingMode) || !WriteInt(pStream, mReferenceMode))
        return false;
    const size_t lLength = mName.GetLen();
    if (lLength > static_cast<size_t>(INT_MAX) || !WriteInt(pStream, static_cast<int>(lLength)))
        return false;
    return lLength == 0 || pStream.Write(mName.Buffer(), lLength) == lLength;
}

template <class T> bool EkzLayerElementTemplate<T>::ContentReadFrom(const EkzStream& pStream)
{
    ContentReader lReader(pStream);
    if (lReader.IsBroken())
        return false;
    int lCount = 0;
    if (!lReader.ReadInt(lCount) || !ReadDirectItems(lReader, GetDirectArray(), lCount))
        return false;
    if (!lReader.ReadInt(lCount) || !ReadPlainItems(lReader, GetIndexArray(), lCount))
        return false;
    int lMapping = 0;
    int lReference = 0;
    if (!lReader.ReadInt(lMapping) || !lReader.ReadInt(lReference))
        return false;
    // Modes outside their enumerations are refused rather than stored.
    if (!IsMappingMode(lMapping) || !IsReferenceMode(lReference))
        return false;
    mMappingMode = static_cast<EMappingMode>(lMapping);
    mReferenceMode = static_cast<EReferenceMode>(lReference);
    int lLength = 0;
    if (!lReader.ReadInt(lLength))
        return false;
    if (lLength <= 0)
        return true;
    return ReadName(lReader, lLength, mName);
}

template class EkzLayerElementTemplate<EkzVector4>;
template class EkzLayerElementTemplate<EkzVector2>;
template class EkzLayerElementTemplate<EkzColor>;
template class EkzLayerElementTemplate<int>;
template class EkzLayerElementTemplate<bool>;
template class EkzLayerElementTemplate<double>;
template class EkzLayerElementTemplate<void*>;
template class EkzLayerElementTemplate<EkzSurfaceMaterial*>;
template class EkzLayerElementTemplate<EkzTexture*>;

// ---------------------------------------------------------------------------------------------
// RemapIndexArrayTo

int RemapIndexArrayTo(EkzLayerElement* pElement, EkzLayerElement::EMappingMode pNewMapping,
                      EkzLayerElementArrayTemplate<int>* pIndexArray)
{
    if (!pElement)
        return 0;
    if (pElement->GetReferenceMode() == EkzLayerElement::eDirect)
        return -1;
    if (pElement->GetMappingMode() == pNewMapping)
        return 1;
    if (!pIndexArray)
        return 0;
    const int lMapping = pElement->GetMappingMode();
    if (lMapping != EkzLayerElement::eByPolygon)
        return IsMappingMode(lMapping) ? -1 : 1;
    EkzLayerContainer* lOwner = pElement->GetOwner();
    if (!lOwner || !lOwner->GetClassId().Is(EkzMesh::ClassId))
        return 0;
    if (pNewMapping != EkzLayerElement::eByPolygonVertex)
        return IsMappingMode(pNewMapping) ? -1 : 1;
    const EkzMesh* lMesh = static_cast<const EkzMesh*>(lOwner);

    const int lCount = CountOf(pIndexArray);
    const int lPolygons = lMesh->GetPolygonCount() < lCount ? lMesh->GetPolygonCount() : lCount;
    EkzInt64 lTotal = 0;
    for (int p = 0; p < lPolygons; ++p)
    {
        const int lSize = lMesh->GetPolygonSize(p);
        if (lSize > 0)
            lTotal += lSize;
    }
    if (lTotal > INT_MAX)
        return 0;

    EkzArray<int> lItems;
    if (lCount > 0)
    {
        void* lView = pIndexArray->GetLocked(EkzLayerElementArray::eReadLock);
        if (!lView)
            return 0;
        lItems.ResizeUninitialized(lCount);
        std::memcpy(lItems.GetArray(), lView, static_cast<size_t>(lCount) * sizeof(int));
        pIndexArray->Release(&lView);
    }
    pIndexArray->Clear();
    if (pIndexArray->GetStatus() != LockAccessStatus::eSuccess)
        return 0;
    if (lTotal > 0)
    {
        if (!pIndexArray->AddMultiple(static_cast<int>(lTotal), eNoFill))
            return 0;
        void* lView = pIndexArray->GetLocked(EkzLayerElementArray::eReadWriteLock);
        if (!lView)
            return 0;
        int* lOut = static_cast<int*>(lView);
        for (int p = 0; p < lPolygons; ++p)
        {
            const int lSize = lMesh->GetPolygonSize(p);
            for (int v = 0; v < lSize; ++v)
                *lOut++ = lItems[p];
        }
        pIndexArray->Release(&lView);
    }
    pElement->SetMappingMode(pNewMapping);
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Element classes

EkzLayerElementNormal::EkzLayerElementNormal() {}

EkzLayerElementNormal* EkzLayerElementNormal::Create(EkzLayerContainer* pOwner, const char* pName)
{
    return CreateElement<EkzLayerElementNormal>(pOwner, pName, EkzLayerElementNormalDT);
}

EkzLayerElementBinormal::EkzLayerElementBinormal() {}

EkzLayerElementBinormal* EkzLayerElementBinormal::Create(EkzLayerContainer* pOwner, const char* pName)
{
    return CreateElement<EkzLayerElementBinormal>(pOwner, pName, EkzLayerElementBinormalDT);
}

EkzLayerElementTangent::EkzLayerElementTangent() {}

EkzLayerElementTangent* EkzLayerElementTangent::Create(EkzLayerContainer* pOwner, const char* pName)
{
    return CreateElement<EkzLayerElementTangent>(pOwner, pName, EkzLayerElementTangentDT);
}

// ---------------------------------------------------------------------------------------------
// Material view

namespace
{
// The storage of the material element's direct array: kept in step with the materials of the
// node that instances the container.
class LayerElementArrayProxyImp : public LayerElementArrayImp
{
public:
    explicit LayerElementArrayProxyImp(size_t pItemSize)
        : LayerElementArrayImp(pItemSize), mContainer(nullptr), mInstance(0)
    {
    }

    void LockPostProcess() override
    {
        if (EkzObject::GetWipeMode() || mData.GetCount() > 0 || !mContainer)
            return;
        EkzNode* lNode = GetNode();
        if (!lNode)
            return;
        const EkzCriteria lMaterials = EkzCriteria::ObjectType(EkzSurfaceMaterial::ClassId);
        const int lCount = lNode->RootProperty.GetSrcObjectCount(lMaterials);
        if (lCount <= 0 || !mData.Resize(lCount, eZeroFill))
            return;
        for (int i = 0; i < lCount; ++i)
        {
            EkzSurfaceMaterial* lMaterial =
                static_cast<EkzSurfaceMaterial*>(lNode->RootProperty.GetSrcObject(lMaterials, i));
            std::memcpy(mData.GetItem(i), &lMaterial, sizeof(lMaterial));
        }
    }

    void UnlockPostProcess() override
    {
        if (EkzObject::GetWipeMode() || !mContainer)
            return;
        EkzNode* lNode = GetNode();
        if (!lNode)
            return;
        EkzProperty& lRoot = lNode->RootProperty;
        const EkzCriteria lMaterials = EkzCriteria::ObjectType(EkzSurfaceMaterial::ClassId);
        EkzArray<EkzObject*> lOld;
        const int lOldCount = lRoot.GetSrcObjectCount(lMaterials);
        for (int i = 0; i < lOldCount; ++i)
            lOld.Add(lRoot.GetSrcObject(lMaterials, i));
        lRoot.DisconnectAllSrcObject(lMaterials);
        const int lCount = mData.GetCount();
        for (int i = 0; i < lCount; ++i)
        {
            EkzSurfaceMaterial* lMaterial = nullptr;
            std::memcpy(&lMaterial, mData.GetItem(i), sizeof(lMaterial));
            if (lMaterial && !lRoot.IsConnectedSrcObject(lMaterial))
                lRoot.ConnectSrcObject(lMaterial);
        }
        // Materials left out of the array stay, after the others.
        for (int i = 0; i < lOld.GetCount(); ++i)
            if (!lRoot.IsConnectedSrcObject(lOld[i]))
                lRoot.ConnectSrcObject(lOld[i]);
    }

    EkzLayerContainer* mContainer;
    int mInstance;

private:
    EkzNode* GetNode() const
    {
        return static_cast<EkzNode*>(
            mContainer->RootProperty.GetDstObject(EkzCriteria::ObjectType(EkzNode::ClassId), mInstance));
    }
};
} // namespace

EkzLayerElementMaterial::LayerElementArrayProxy::LayerElementArrayProxy(EEkzType pType)
    : EkzLayerElementArrayTemplate<EkzSurfaceMaterial*>(pType)
{
    SetImplementation(EkzNew<LayerElementArrayProxyImp>(EkzTypeSizeOf(pType)));
}

void EkzLayerElementMaterial::LayerElementArrayProxy::SetContainer(EkzLayerContainer* pContainer,
                                                                   int pInstance)
{
    LayerElementArrayProxyImp* lStorage = dynamic_cast<LayerElementArrayProxyImp*>(GetImplementation());
    if (!lStorage)
        return;
    lStorage->mContainer = pContainer;
    lStorage->mInstance = pInstance;
}

EkzLayerElementMaterial::EkzLayerElementMaterial() : mInstance(0) {}

EkzLayerElementMaterial* EkzLayerElementMaterial::Create(EkzLayerContainer* pOwner, const char* pName)
{
    return CreateElement<EkzLayerElementMaterial>(pOwner, pName, EkzLayerElementMaterialDT);
}

void EkzLayerElementMaterial::AllocateArrays()
{
    FreeArrays();
    LayerElementArrayProxy* lProxy =
        EkzNew<LayerElementArrayProxy>(EkzLayerElementArrayTemplate<EkzSurfaceMaterial*>::kTypeTag);
    mDirectArray = lProxy;
    mIndexArray = EkzNew<EkzLayerElementArrayTemplate<int>>(eEkzInt);
    lProxy->SetContainer(mOwner, mInstance);
}

void EkzLayerElementMaterial::SetOwner(EkzLayerContainer* pOwner, int pInstance)
{
    EkzLayerElement::SetOwner(pOwner, pInstance);
    mInstance = pInstance;
    LayerElementArrayProxy* lProxy = dynamic_cast<LayerElementArrayProxy*>(mDirectArray);
    if (lProxy)
        lProxy->SetContainer(pOwner, pInstance);
}

void EkzLayerElementMaterial::SetInstance(int pInstance)
{
    SetOwner(mOwner, pInstance);
}

EkzLayerElementPolygonGroup::EkzLayerElementPolygonGroup() {}

EkzLayerElementPolygonGroup* EkzLayerElementPolygonGroup::Create(EkzLayerContainer* pOwner, const char* pName)
{
    return CreateElement<EkzLayerElementPolygonGroup>(pOwner, pName, EkzLayerElementPolygonGroupDT);
}

EkzLayerElementUV::EkzLayerElementUV() {}

EkzLayerElementUV* EkzLayerElementUV::Create(EkzLayerContainer* pOwner, const char* pName)
{
    return CreateElement<EkzLayerElementUV>(pOwner, pName, EkzLayerElementUVDT);
}

EkzLayerElementVertexColor::EkzLayerElementVertexColor() {}

EkzLayerElementVertexColor* EkzLayerElementVertexColor::Create(EkzLayerContainer* pOwner, const char* pName)
{
    return CreateElement<EkzLayerElementVertexColor>(pOwner, pName, EkzLayerElementVertexColorDT);
}

EkzLayerElementSmoothing::EkzLayerElementSmoothing() {}

EkzLayerElementSmoothing* EkzLayerElementSmoothing::Create(EkzLayerContainer* pOwner, const char* pName)
{
    return CreateElement<EkzLayerElementSmoothing>(pOwner, pName, EkzLayerElementSmoothingDT);
}

EkzLayerElementCrease::EkzLayerElementCrease() {}

EkzLayerElementCrease* EkzLayerElementCrease::Create(EkzLayerContainer* pOwner, const char* pName)
{
    return CreateElement<EkzLayerElementCrease>(pOwner, pName, EkzLayerElementCreaseDT);
}

EkzLayerElementHole::EkzLayerElementHole() {}

EkzLayerElementHole* EkzLayerElementHole::Create(EkzLayerContainer* pOwner, const char* pName)
{
    return CreateElement<EkzLayerElementHole>(pOwner, pName, EkzLayerElementHoleDT);
}

EkzLayerElementVisibility::EkzLayerElementVisibility() {}

EkzLayerElementVisibility* EkzLayerElementVisibility::Create(EkzLayerContainer* pOwner, const char* pName)
{
    return CreateElement<EkzLayerElementVisibility>(pOwner, pName, EkzLayerElementVisibilityDT);
}

EkzLayerElementTexture::EkzLayerElementTexture() : mBlendMode(eTranslucent), mAlpha(1.0)
{
    mReferenceMode = eIndexToDirect;
}

EkzLayerElementTexture* EkzLayerElementTexture::Create(EkzLayerContainer* pOwner, const char* pName)
{
    return CreateElement<EkzLayerElementTexture>(pOwner, pName, EkzLayerElementTextureDT);
}

void EkzLayerElementTexture::SetAlpha(double pAlpha)
{
    if (pAlpha > 1.0)
        mAlpha = 1.0;
    else if (pAlpha < 0.0)
        mAlpha = 0.0;
    else
        mAlpha = pAlpha;
}

int EkzLayerElementTexture::MemorySize() const
{
    return EkzLayerElementTemplate<EkzTexture*>::MemorySize() + 12;
}
