// The two protections of a binary native file: the password record and the encrypted body
// behind its key block.
#include "ekzsdk/fileio/ekz/ekzio.h"

#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/fileio/ekz/ekzchainedfile.h"
#include "ekzsdk/fileio/ekz/ekzencryptedfile.h"
#include "ekzsdk/fileio/ekz/ekziofieldlist.h"
#include "ekzsdk/fileio/ekz/internal/ekzioimpl.h"

#include <nettle/memops.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <sys/random.h>

namespace
{
const char* const kPasswordField = "NodeId";
const char* const kLegacyPasswordField = "Param2a";

EkzIO::ProtectionSettings BuiltInSettings()
{
    EkzIO::ProtectionSettings lSettings;
    const EkzUInt8 lKey[5] = {0x5B, 0xC3, 0x1E, 0x94, 0x6D};
    std::memcpy(lSettings.mPasswordKey, lKey, sizeof(lKey));
    lSettings.mPasswordMask = 0xA6;
    lSettings.mKeyOffset = 53;
    return lSettings;
}

EkzIO::ProtectionSettings gsProtection = BuiltInSettings();

// Clears memory that held a secret; the volatile access keeps the stores.
void Wipe(void* pData, size_t pSize)
{
    volatile char* lBytes = static_cast<volatile char*>(pData);
    for (size_t i = 0; i < pSize; ++i)
        lBytes[i] = 0;
}

// A heap block for a secret that is wiped before it is freed.
class SecretBuffer
{
public:
    explicit SecretBuffer(size_t pSize)
        : mSize(pSize), mData(static_cast<char*>(EkzMalloc(pSize ? pSize : 1)))
    {
        std::memset(mData, 0, pSize ? pSize : 1);
    }
    ~SecretBuffer()
    {
        Wipe(mData, mSize ? mSize : 1);
        EkzFree(mData);
    }
    SecretBuffer(const SecretBuffer&) = delete;
    SecretBuffer& operator=(const SecretBuffer&) = delete;
    char* Data() { return mData; }

private:
    size_t mSize;
    char* mData;
};

// Fills the block from the system's random source; false when it gives too little.
bool FillRandom(EkzUInt8* pData, size_t pSize)
{
    size_t lDone = 0;
    while (lDone < pSize)
    {
        const ssize_t lGot = getrandom(pData + lDone, pSize - lDone, 0);
        if (lGot < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        lDone += static_cast<size_t>(lGot);
    }
    return true;
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Settings

EkzIO::ProtectionSettings EkzIO::GetDefaultProtectionSettings()
{
    return BuiltInSettings();
}

EkzIO::ProtectionSettings EkzIO::GetProtectionSettings()
{
    return gsProtection;
}

bool EkzIO::SetProtectionSettings(const ProtectionSettings& pSettings)
{
    if (pSettings.mKeyOffset < 0 || pSettings.mKeyOffset > kKeyBlockSize - kKeySize)
        return false;
    gsProtection = pSettings;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Password records

size_t EkzIO::EncryptPasswordV1(const char* pText, size_t pLength, char* pOut)
{
    const ProtectionSettings& lSettings = gsProtection;
    if (!pOut)
        return 0;
    const EkzUInt8* lIn = reinterpret_cast<const EkzUInt8*>(pText);
    EkzUInt8* lOut = reinterpret_cast<EkzUInt8*>(pOut);
    if (!pText || pLength == 0)
    {
        lOut[0] = lSettings.mPasswordMask;
        return 1;
    }
    lOut[0] = static_cast<EkzUInt8>(lIn[0] ^ lSettings.mPasswordMask);
    for (size_t i = 1; i < pLength; ++i)
        lOut[i] = static_cast<EkzUInt8>(lSettings.mPasswordKey[i % 5] ^ lIn[i] ^ lOut[i - 1]);
    return pLength;
}

size_t EkzIO::DecryptPasswordV1(const char* pScrambled, size_t pLength, char* pOut)
{
    const ProtectionSettings& lSettings = gsProtection;
    if (!pScrambled || !pOut || pLength == 0)
        return 0;
    const EkzUInt8* lIn = reinterpret_cast<const EkzUInt8*>(pScrambled);
    EkzUInt8* lOut = reinterpret_cast<EkzUInt8*>(pOut);
    lOut[0] = static_cast<EkzUInt8>(lIn[0] ^ lSettings.mPasswordMask);
    for (size_t i = 1; i < pLength; ++i)
        lOut[i] = static_cast<EkzUInt8>(lSettings.mPasswordKey[i % 5] ^ lIn[i] ^ lIn[i - 1]);
    // The lone mask byte is the empty text.
    if (pLength == 1 && lOut[0] == 0)
        return 0;
    return pLength;
}

void EkzIO::ClearStoredPassword()
{
    if (mStoredPassword.GetArray())
        Wipe(mStoredPassword.GetArray(), static_cast<size_t>(mStoredPassword.GetCapacity()));
    mStoredPassword.Clear();
    mStoredPassword.Compact();
}

void EkzIO::StorePassword(const char* pScrambled, size_t pLength)
{
    ClearStoredPassword();
    if (!pScrambled || pLength == 0 || pLength > static_cast<size_t>(INT_MAX))
        return;
    // One allocation of the exact size: no grown copy is left behind unwiped.
    mStoredPassword.Reserve(static_cast<int>(pLength));
    mStoredPassword.ResizeUninitialized(static_cast<int>(pLength));
    std::memcpy(mStoredPassword.GetArray(), pScrambled, pLength);
}

bool EkzIO::WritePassword(const char* pPassword)
{
    if (mPasswordProtected || !pPassword || !IsBinary() || !GetTopStream() || !GetTopStream()->IsOpen())
        return false;
    if (mCurrentReadLevel && mCurrentReadLevel != mSectionFieldList)
        return false;
    const size_t lLength = std::strlen(pPassword);
    // One byte more than scrambled, so that the text is terminated.
    SecretBuffer lScrambled(lLength + 2);
    const size_t lSize = EncryptPasswordV1(pPassword, lLength, lScrambled.Data());
    FieldWriteBegin(kPasswordField);
    // A scrambled byte of 0 would cut a string value: such a record keeps its length as raw bytes.
    if (std::memchr(lScrambled.Data(), 0, lSize))
        FieldWriteR(lScrambled.Data(), static_cast<int>(lSize));
    else
        FieldWriteS(lScrambled.Data());
    FieldWriteEnd();
    if (mStatus.Error())
        return false;
    StorePassword(lScrambled.Data(), lSize);
    mPasswordProtected = true;
    return true;
}

bool EkzIO::CheckPassword(const char* pPassword)
{
    if (!mPasswordProtected)
        return true;
    const size_t lStored = static_cast<size_t>(mStoredPassword.GetCount());
    SecretBuffer lClear(lStored);
    const size_t lClearSize = DecryptPasswordV1(mStoredPassword.GetArray(), lStored, lClear.Data());
    const size_t lGiven = pPassword ? std::strlen(pPassword) : 0;
    // The given text padded or cut to the stored length, so that the compare takes the same time
    // whatever the bytes.
    SecretBuffer lCandidate(lStored);
    if (pPassword)
        std::memcpy(lCandidate.Data(), pPassword, lGiven < lClearSize ? lGiven : lClearSize);
    const bool lSame = memeql_sec(lClear.Data(), lCandidate.Data(), lClearSize) != 0;
    if (!lSame || lGiven != lClearSize)
        return false;
    mPasswordProtected = false;
    return true;
}

void EkzIO::BinaryReadSectionPassword()
{
    mPasswordProtected = false;
    ClearStoredPassword();
    if (!mSectionFieldList)
        return;
    EkzIOFieldList* lLevel = mCurrentReadLevel;
    mCurrentReadLevel = mSectionFieldList;
    const char* lName = nullptr;
    if (FieldGetInstanceCount(kPasswordField) > 0)
        lName = kPasswordField;
    else if (FieldGetInstanceCount(kLegacyPasswordField) > 0)
        lName = kLegacyPasswordField;
    if (lName && FieldReadBegin(lName))
    {
        if (FieldReadGetType() == 'R')
        {
            int lSize = 0;
            const void* lData = FieldReadR(lSize);
            StorePassword(static_cast<const char*>(lData), lData && lSize > 0 ? static_cast<size_t>(lSize) : 0);
        }
        else
        {
            const char* lText = FieldReadS();
            StorePassword(lText, lText ? std::strlen(lText) : 0);
        }
        FieldReadEnd();
        mPasswordProtected = true;
        // Readers of the section find the record where they would without this look.
        mSectionFieldList->ResetPosition();
    }
    mCurrentReadLevel = lLevel;
}

// ---------------------------------------------------------------------------------------------
// Key block and the encrypting layer

bool EkzIO::WriteEncryptionKey(EkzUInt8* pKey)
{
    if (!pKey)
        return false;
    std::memset(pKey, 0, kKeySize);
    if (!GetTopStream() || !GetTopStream()->IsOpen())
        return false;
    EkzUInt8 lBlock[kKeyBlockSize];
    if (!FillRandom(lBlock, sizeof(lBlock)))
    {
        mStatus.SetCode(EkzStatus::eFailure, "No random source for the encryption key");
        return false;
    }
    const bool lWritten = GetTopStream()->Write(lBlock, sizeof(lBlock)) == sizeof(lBlock);
    if (lWritten)
        std::memcpy(pKey, lBlock + gsProtection.mKeyOffset, kKeySize);
    Wipe(lBlock, sizeof(lBlock));
    return lWritten;
}

bool EkzIO::ReadEncryptionKey(EkzUInt8* pKey)
{
    if (!pKey)
        return false;
    std::memset(pKey, 0, kKeySize);
    if (!GetTopStream() || !GetTopStream()->IsOpen())
        return false;
    EkzUInt8 lBlock[kKeyBlockSize];
    const bool lRead = GetTopStream()->Read(lBlock, sizeof(lBlock)) == sizeof(lBlock);
    if (lRead)
        std::memcpy(pKey, lBlock + gsProtection.mKeyOffset, kKeySize);
    Wipe(lBlock, sizeof(lBlock));
    return lRead;
}

void EkzIO::ChainEncryptedStream(const EkzUInt8* pKey, bool pWriting)
{
    EkzChainedFile* lBelow = GetTopStream();
    EkzEncryptedFile* lLayer =
        EkzNew<EkzEncryptedFile>(pKey, lBelow->Tell(), lBelow,
                                 pWriting ? EkzFile::eCreateWriteOnly : EkzFile::eReadOnly, true);
    mImpl->SetStream(lLayer);
}
