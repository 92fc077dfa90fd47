/*
 * Packs named values into messages and hands the messages to listeners. Each value is written as
 * bytes or text, encoded as Base64 and appended to one growing buffer, and a table of offsets
 * sorted by name finds it again for the getters. Serialize and Unserialize use the same encoding
 * on text passed in and never touch the message's fields. An emitter calls its listeners in turn
 * and then destroys the message, so a logged message must come from Create and must not be used
 * after the call.
 */
#include "ekzsdk/utils/ekzmessage.h"

#include "ekzsdk/core/arch/ekzalloc.h"
#include "ekzsdk/core/base/ekzbase64.h"
#include "ekzsdk/core/ekzpropertydef.h"

#include <charconv>
#include <climits>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <new>

const char EkzMessage::sClassName[] = "EkzMessageClass";

namespace
{
// Working bytes: on the stack when few, else a block from the hooks, freed on leaving.
class Scratch
{
public:
    // The bytes start out uninitialised; a caller that needs zeros clears them itself.
    explicit Scratch(size_t pSize)
        : mBytes(pSize <= sizeof(mLocal) ? mLocal : static_cast<unsigned char*>(EkzMalloc(pSize)))
    {
    }
    ~Scratch()
    {
        if (mBytes != mLocal)
            EkzFree(mBytes);
    }
    unsigned char* Bytes() const { return mBytes; }

private:
    // A copy would point into the other object's local array or free the same block twice.
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    unsigned char mLocal[512];
    unsigned char* mBytes;
};

// Decodes Base64 text of the given length into pOutput (room for length + 1 bytes); the count of
// bytes decoded, 0 for text that is not Base64 (which leaves pOutput zeroed).
int DecodeInto(const char* pText, size_t pLength, unsigned char* pOutput, size_t pRoom)
{
    // Past INT_MAX no decoder count fits: such a text gives no bytes.
    if (!pText || pLength == 0 || pLength >= static_cast<size_t>(INT_MAX) ||
        pRoom > static_cast<size_t>(INT_MAX))
        return 0;
    // Texts refused above return without touching pOutput, which is why DecodeToBlock and
    // DecodeValue clear their bytes beforehand.
    const int lDecoded =
        EkzBase64Decoder::Decode(pText, static_cast<int>(pLength), pOutput, static_cast<int>(pRoom));
    if (lDecoded > 0)
        return lDecoded;
    std::memset(pOutput, 0, pRoom);
    return 0;
}

size_t RoomFor(size_t pLength, size_t pMinimum)
{
    // A text of 8 characters gets 9 bytes. One too long for an int gets the minimum, since
    // DecodeInto will refuse it anyway.
    const size_t lRoom = pLength < static_cast<size_t>(INT_MAX) ? pLength + 1 : 1;
    return lRoom < pMinimum ? pMinimum : lRoom;
}

// A zeroed block from the hooks of at least pMinimum bytes with the decoded bytes; the caller's.
unsigned char* DecodeToBlock(const char* pText, int pMinimum, int& pCount)
{
    // A null or undecodable text still yields a block of at least pMinimum bytes, with pCount at
    // 0.
    const size_t lLength = pText ? std::strlen(pText) : 0;
    const size_t lRoom = RoomFor(lLength, static_cast<size_t>(pMinimum));
    unsigned char* lBlock = static_cast<unsigned char*>(EkzMalloc(lRoom));
    std::memset(lBlock, 0, lRoom);
    pCount = DecodeInto(pText, lLength, lBlock, lRoom);
    return lBlock;
}

// The decoded bytes up to the first zero byte, or all of them.
EkzString DecodeText(const char* pText, size_t pLength)
{
    const size_t lRoom = RoomFor(pLength, 1);
    Scratch lBytes(lRoom);
    const int lCount = DecodeInto(pText, pLength, lBytes.Bytes(), lRoom);
    // EncodeText and Add store the terminating zero with the text, and this search takes it off
    // again.
    const void* lZero = std::memchr(lBytes.Bytes(), 0, static_cast<size_t>(lCount));
    const size_t lText = lZero
                             ? static_cast<size_t>(static_cast<const unsigned char*>(lZero) - lBytes.Bytes())
                             : static_cast<size_t>(lCount);
    return EkzString(reinterpret_cast<const char*>(lBytes.Bytes()), lText);
}

EkzString DecodeText(const char* pText)
{
    return DecodeText(pText, pText ? std::strlen(pText) : 0);
}

// Reads the value back from its raw bytes. A text that decodes to too few bytes leaves the rest
// zero, a null text gives zero, and bytes beyond sizeof(T) are ignored.
template <class T> void DecodeValue(const char* pText, T& pValue)
{
    const size_t lLength = pText ? std::strlen(pText) : 0;
    const size_t lRoom = RoomFor(lLength, sizeof(T));
    Scratch lBytes(lRoom);
    std::memset(lBytes.Bytes(), 0, lRoom);
    DecodeInto(pText, lLength, lBytes.Bytes(), lRoom);
    std::memcpy(&pValue, lBytes.Bytes(), sizeof(T));
}

EkzString Encode(const void* pData, int pSize)
{
    if (!pData || pSize < 1)
        return EkzString();
    // The encoder asks for a little more room than the text takes.
    const size_t lRoom = 4 * (static_cast<size_t>(pSize) / 3 + 2);
    if (lRoom > static_cast<size_t>(INT_MAX))
        return EkzString();
    Scratch lText(lRoom);
    const int lLength = EkzBase64Encoder::Encode(pData, pSize, reinterpret_cast<char*>(lText.Bytes()),
                                                 static_cast<int>(lRoom));
    return lLength > 0 ? EkzString(reinterpret_cast<const char*>(lText.Bytes()), static_cast<size_t>(lLength))
                       : EkzString();
}

// The text must be terminated at its length: the zero byte goes with it, so that even the empty
// text has a stored value.
EkzString EncodeText(const char* pText, size_t pLength)
{
    // Empty text becomes a single zero byte, which encodes to "AA==".
    return Encode(pText ? pText : "", static_cast<int>(pLength + 1));
}
} // namespace

EkzMessage* EkzMessage::Create()
{
    void* lBlock = EkzMalloc(sizeof(EkzMessage));
    return new (lBlock) EkzMessage();
}

EkzMessage* EkzMessage::Create(const char* pClassName)
{
    void* lBlock = EkzMalloc(sizeof(EkzMessage));
    // Storing the class name can throw, and the block would then have no owner.
    try
    {
        return new (lBlock) EkzMessage(pClassName);
    }
    catch (...)
    {
        EkzFree(lBlock);
        throw;
    }
}

EkzMessage::EkzMessage() {}

EkzMessage::EkzMessage(const char* pClassName)
{
    // The class is an ordinary field. As Store keeps the first value of a name, a later Add under
    // this name cannot change it.
    Add(sClassName, pClassName);
}

EkzMessage::~EkzMessage() {}

void EkzMessage::Destroy()
{
    // The cast yields the start of the complete object, which is the address to free even for a
    // derived type. It needs a living object, so it comes before the destructor call.
    void* lBlock = dynamic_cast<void*>(this);
    this->~EkzMessage();
    EkzFree(lBlock);
}

EkzString EkzMessage::GetClassName() const
{
    return EkzString("EkzMessage");
}

// Binary search by name. When the name is absent, the result is the place to insert it: with "a"
// and "c" stored, "b" gives 1. A null name is treated as the empty one.
int EkzMessage::LowerBound(const char* pFieldName, bool& pFound) const
{
    const char* lName = pFieldName ? pFieldName : "";
    const char* lText = mText.GetArray();
    int lLow = 0;
    int lHigh = mFields.GetCount();
    while (lLow < lHigh)
    {
        const int lMiddle = lLow + (lHigh - lLow) / 2;
        if (std::strcmp(lText + mFields[lMiddle].mName, lName) < 0)
            lLow = lMiddle + 1;
        else
            lHigh = lMiddle;
    }
    pFound = lLow < mFields.GetCount() && std::strcmp(lText + mFields[lLow].mName, lName) == 0;
    return lLow;
}

// The pointer leads into mText and holds only until the next field is stored, as the buffer may
// move. pLength is set only when the field exists.
const char* EkzMessage::FindValue(const char* pFieldName, int& pLength) const
{
    bool lFound = false;
    const int lIndex = LowerBound(pFieldName, lFound);
    if (!lFound)
        return nullptr;
    pLength = mFields[lIndex].mValueLength;
    return mText.GetArray() + mFields[lIndex].mValue;
}

EkzMessage& EkzMessage::Store(const char* pFieldName, const void* pBytes, int pCount)
{
    bool lFound = false;
    const int lIndex = LowerBound(pFieldName, lFound);
    // The first value stored under a name stays; later ones are silently ignored.
    if (lFound)
        return *this;
    const char* lName = pFieldName ? pFieldName : "";
    const int64_t lNameLength = static_cast<int64_t>(std::strlen(lName));
    const int lCount = pBytes && pCount > 0 ? pCount : 0;
    // Base64 takes 4 characters for each started group of 3 bytes, so 10 bytes take 16. In an
    // empty message, name "id" with those bytes has its value at 3, its end at 20 and a room of
    // 23.
    const int64_t lValueLength = 4 * ((static_cast<int64_t>(lCount) + 2) / 3);
    const int64_t lNameAt = mText.GetCount();
    const int64_t lValueAt = lNameAt + lNameLength + 1;
    const int64_t lEnd = lValueAt + lValueLength + 1;
    // The encoder wants a few bytes more room than the text takes.
    const int64_t lRoom = lEnd + 3;
    // The sums are made in 64 bits so that this check sees the true size before anything is cast
    // to int.
    if (lRoom > INT_MAX)
        throw std::bad_alloc();
    if (mText.GetCapacity() < lRoom)
    {
        const int64_t lDoubled = 2 * static_cast<int64_t>(mText.GetCapacity());
        // Doubles when that is enough, else takes the exact need: from 128, a need of 150 gives
        // 256 and a need of 300 gives 300. The smallest buffer is 128.
        const int64_t lCapacity = lDoubled > lRoom && lDoubled <= INT_MAX ? lDoubled : lRoom;
        mText.Reserve(static_cast<int>(lCapacity < 128 ? 128 : lCapacity));
    }
    mText.ResizeUninitialized(static_cast<int>(lEnd), true);
    char* lText = mText.GetArray();
    std::memcpy(lText + lNameAt, lName, static_cast<size_t>(lNameLength) + 1);
    if (lCount > 0)
        EkzBase64Encoder::Encode(pBytes, lCount, lText + lValueAt,
                                 static_cast<int>(mText.GetCapacity() - lValueAt));
    lText[lEnd - 1] = '\0';
    const Field lField = {static_cast<int>(lNameAt), static_cast<int>(lValueAt),
                          static_cast<int>(lValueLength)};
    if (mFields.GetCount() == 0)
        mFields.Reserve(8);
    // Only the small offset records are kept sorted; names and values stay in the order they were
    // added.
    mFields.InsertAt(lIndex, lField);
    return *this;
}

EkzMessage& EkzMessage::Add(const char* pFieldName, const char* pValue)
{
    const char* lText = pValue ? pValue : "";
    const size_t lLength = std::strlen(lText);
    // A text that long has no int byte count; with its zero byte it is stored like data.
    return Store(pFieldName, lLength < static_cast<size_t>(INT_MAX) ? lText : nullptr,
                 lLength < static_cast<size_t>(INT_MAX) ? static_cast<int>(lLength + 1) : 0);
}

EkzMessage& EkzMessage::Add(const char* pFieldName, const void* pData, int pSize)
{
    // Null data or a size below 1 still creates the field, with an empty value.
    return Store(pFieldName, pData, pData ? pSize : 0);
}

EkzMessage& EkzMessage::Add(const char* pFieldName, int pValue)
{
    // The longest int, -2147483648, takes 11 characters and the terminator.
    char lText[16];
    std::snprintf(lText, sizeof(lText), "%d", pValue);
    return Add(pFieldName, lText);
}

EkzMessage& EkzMessage::Add(const char* pFieldName, double pValue)
{
    char lText[32];
    // Writes the shortest text that reads back as the same double, whatever the locale; 0.1
    // becomes "0.1".
    const std::to_chars_result lEnd = std::to_chars(lText, lText + sizeof(lText) - 1, pValue);
    *lEnd.ptr = '\0';
    return Add(pFieldName, lText);
}

EkzMessage& EkzMessage::Add(const char* pFieldName, bool pValue)
{
    return Add(pFieldName, pValue ? "true" : "false");
}

bool EkzMessage::Get(const char* pFieldName, EkzString& pValue) const
{
    int lLength = 0;
    const char* lStored = FindValue(pFieldName, lLength);
    if (!lStored)
        return false;
    EkzString lText = DecodeText(lStored, static_cast<size_t>(lLength));
    // Reached only when the field exists, so pValue is unchanged on false.
    pValue.Swap(lText);
    return true;
}

const char* EkzMessage::GetText(const char* pFieldName, char* pBuffer, size_t pSize,
                                EkzString& pOverflow) const
{
    int lLength = 0;
    const char* lStored = FindValue(pFieldName, lLength);
    if (!lStored)
        return nullptr;
    // The test uses the encoded length, so it asks for more than the text needs. "hello" is stored
    // as 6 bytes in 8 characters and wants a buffer of 9; a smaller one sends the text to
    // pOverflow, which must then outlive the returned pointer.
    if (!pBuffer || pSize < static_cast<size_t>(lLength) + 1)
    {
        pOverflow = DecodeText(lStored, static_cast<size_t>(lLength));
        return pOverflow.Buffer();
    }
    unsigned char* lBytes = reinterpret_cast<unsigned char*>(pBuffer);
    const int lCount = DecodeInto(lStored, static_cast<size_t>(lLength), lBytes, pSize);
    // Decoded bytes take at most three quarters of the text: the terminator fits.
    pBuffer[lCount] = '\0';
    return pBuffer;
}

bool EkzMessage::Get(const char* pFieldName, int& pValue) const
{
    EkzString lText;
    // Numbers are stored as text, so they are parsed here; a missing field and a failed parse both
    // give false.
    return Get(pFieldName, lText) && EkzTypeCopyStr(pValue, lText);
}

bool EkzMessage::Get(const char* pFieldName, double& pValue) const
{
    EkzString lText;
    return Get(pFieldName, lText) && EkzTypeCopyStr(pValue, lText);
}

bool EkzMessage::Get(const char* pFieldName, bool& pValue) const
{
    EkzString lText;
    return Get(pFieldName, lText) && EkzTypeCopyStr(pValue, lText);
}

bool EkzMessage::Get(const char* pFieldName, void*& pData, int& pSize) const
{
    int lLength = 0;
    const char* lStored = FindValue(pFieldName, lLength);
    if (!lStored)
        return false;
    // Each call makes a new block that the caller must free. A text field comes back with its zero
    // byte, so "hello" has size 6.
    Unserialize(lStored, pData, pSize);
    return true;
}

bool EkzMessage::IsClass(const char* pClassName) const
{
    EkzString lClass;
    // Without a class field lClass stays empty, and only an empty or null name matches.
    Get(sClassName, lClass);
    return IsClassText(lClass.Buffer(), pClassName);
}

bool EkzMessage::IsClassText(const char* pClassText, const char* pClassName)
{
    const char* lName = pClassName ? pClassName : "";
    const char* lClass = pClassText ? pClassText : "";
    // The whole text matches as well, which also covers a name containing ':' and the empty name.
    if (std::strcmp(lClass, lName) == 0)
        return true;
    const size_t lNameLen = std::strlen(lName);
    const char* lToken = lClass;
    // Compares each part between colons in full: "Base:Derived" matches "Base" and "Derived" but
    // not "Bas".
    while (*lToken)
    {
        const char* lEnd = std::strchr(lToken, ':');
        const size_t lLen = lEnd ? static_cast<size_t>(lEnd - lToken) : std::strlen(lToken);
        // Runs of ':' give empty tokens, which never match.
        if (lLen > 0 && lLen == lNameLen && std::memcmp(lToken, lName, lLen) == 0)
            return true;
        if (!lEnd)
            break;
        lToken = lEnd + 1;
    }
    return false;
}

EkzString EkzMessage::Serialize(const void* pData, int pSize) const
{
    return Encode(pData, pSize);
}

EkzString EkzMessage::Serialize(const EkzString& pText) const
{
    if (pText.GetLen() >= static_cast<size_t>(INT_MAX))
        return EkzString();
    return EncodeText(pText.Buffer(), pText.GetLen());
}

EkzString EkzMessage::Serialize(const char* pText) const
{
    const char* lText = pText ? pText : "";
    const size_t lLength = std::strlen(lText);
    return lLength < static_cast<size_t>(INT_MAX) ? EncodeText(lText, lLength) : EkzString();
}

EkzString EkzMessage::Serialize(int pValue) const
{
    // Encodes the raw bytes of the int, unlike Add, which stores its digits; only the matching
    // Unserialize reads it back.
    return Encode(&pValue, sizeof(pValue));
}

EkzString EkzMessage::Serialize(double pValue) const
{
    return Encode(&pValue, sizeof(pValue));
}

EkzString EkzMessage::Serialize(bool pValue) const
{
    const unsigned char lByte = pValue ? 1 : 0;
    return Encode(&lByte, 1);
}

void EkzMessage::Unserialize(const char* pText, void*& pData, int& pSize) const
{
    int lCount = 0;
    pData = DecodeToBlock(pText, 1, lCount);
    pSize = lCount;
}

void EkzMessage::Unserialize(const char* pText, EkzString& pValue) const
{
    pValue = DecodeText(pText);
}

void EkzMessage::Unserialize(const char* pText, int& pValue) const
{
    DecodeValue(pText, pValue);
}

void EkzMessage::Unserialize(const char* pText, double& pValue) const
{
    DecodeValue(pText, pValue);
}

void EkzMessage::Unserialize(const char* pText, bool& pValue) const
{
    unsigned char lByte = 0;
    DecodeValue(pText, lByte);
    // Any byte other than zero reads as true, and undecodable text reads as false.
    pValue = lByte != 0;
}

EkzMessageListener::~EkzMessageListener() {}

const char* EkzMessageListener::GetTimeStamp(char* pBuffer, int pSize)
{
    if (!pBuffer || pSize <= 0)
        return pBuffer;
    pBuffer[0] = '\0';
    const std::time_t lNow = std::time(nullptr);
    // Lines come in bursts: each thread converts a second once.
    thread_local std::time_t tLast = static_cast<std::time_t>(-1);
    // Exactly 19 characters for a four-digit year, and the terminator.
    thread_local char tText[20] = "";
    // An empty text means the last conversion failed, so it is tried again even within the same
    // second.
    if (lNow != tLast || !tText[0])
    {
        std::tm lLocal;
        tText[0] = '\0';
#if defined(_WIN32)
        const bool lConverted = localtime_s(&lLocal, &lNow) == 0;
#else
        const bool lConverted = localtime_r(&lNow, &lLocal) != nullptr;
#endif
        if (!lConverted || std::strftime(tText, sizeof(tText), "%Y-%m-%d %H:%M:%S", &lLocal) == 0)
            tText[0] = '\0';
        tLast = lNow;
    }
    // A buffer too small for the whole stamp gets none, as strftime would leave it.
    if (std::strlen(tText) < static_cast<size_t>(pSize))
        std::memcpy(pBuffer, tText, std::strlen(tText) + 1);
    return pBuffer;
}

EkzMessageEmitter::EkzMessageEmitter() {}

EkzMessageEmitter::~EkzMessageEmitter() {}

void EkzMessageEmitter::AddListener(EkzMessageListener& pListener)
{
    // Only the address is kept, so a listener must be removed before it is destroyed.
    mListeners.Add(&pListener);
}

void EkzMessageEmitter::RemoveListener(EkzMessageListener& pListener)
{
    const int lIndex = mListeners.Find(&pListener);
    if (lIndex < 0)
        return;
    mListeners.RemoveAt(lIndex);
    // Corrects every dispatch now running, from the innermost outwards. With a dispatch at index
    // 2, removing listener 1 or 2 sets it to 1, and the loop's increment then lands on the
    // listener that followed.
    for (Dispatch* lDispatch = mDispatch; lDispatch; lDispatch = lDispatch->mOuter)
    {
        if (lIndex <= lDispatch->mIndex)
            --lDispatch->mIndex;
    }
}

int EkzMessageEmitter::GetListenerCount() const
{
    return mListeners.GetCount();
}

EkzMessageListener* EkzMessageEmitter::GetListener(int pIndex) const
{
    if (pIndex < 0 || pIndex >= mListeners.GetCount())
        return nullptr;
    return mListeners[pIndex];
}

void EkzMessageEmitter::LogMessage(EkzMessage* pMessage)
{
    try
    {
        DispatchLogMessage(pMessage);
    }
    catch (...)
    {
        // The message is the emitter's from the call on, also when a listener runs out of memory.
        if (pMessage)
            pMessage->Destroy();
        throw;
    }
    if (pMessage)
        pMessage->Destroy();
}

void EkzMessageEmitter::DispatchLogMessage(EkzMessage* pMessage)
{
    // The count is read again at every step: listeners may come and go during the dispatch.
    Dispatch lDispatch{0, mDispatch};
    mDispatch = &lDispatch;
    try
    {
        // A listener appended during the dispatch receives this message too.
        for (; lDispatch.mIndex < mListeners.GetCount(); ++lDispatch.mIndex)
            mListeners[lDispatch.mIndex]->ReceiveLogMessage(pMessage);
    }
    catch (...)
    {
        // The record is about to leave the stack, so mDispatch must stop pointing to it before the
        // exception goes on.
        mDispatch = lDispatch.mOuter;
        throw;
    }
    mDispatch = lDispatch.mOuter;
}
