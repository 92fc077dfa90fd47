#include "ekzsdk/fileio/ekz/ekzencryptedfile.h"

#include "ekzsdk/core/arch/ekzalloc.h"
#include "ekzsdk/core/arch/ekznew.h"

#include <gtest/gtest.h>

#include <nettle/twofish.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
const EkzUInt8 kKey[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
// A clear prefix that is no multiple of the block size, as a real header is not.
const EkzInt64 kStart = 21;

// A memory file holding a clear prefix, with the encrypting layer on top from kStart on.
struct EncryptedMemory
{
    EncryptedMemory()
    {
        mBase = EkzNew<EkzChainedFile>(0, nullptr, 0, true);
        EXPECT_TRUE(mBase->Open(EkzMalloc(1), 0));
        const std::string lPrefix(static_cast<size_t>(kStart), 'h');
        mBase->Write(lPrefix.data(), lPrefix.size());
        mLayer = EkzNew<EkzEncryptedFile>(kKey, kStart, mBase, EkzFile::eCreateWriteOnly, true);
    }
    ~EncryptedMemory()
    {
        if (mLayer)
        {
            mLayer->Close();
            EkzDelete(mLayer);
        }
        EkzFree(mBlock);
    }
    // Closes the layer and keeps the bytes of the file.
    std::vector<EkzUInt8> Finish()
    {
        size_t lSize = 0;
        mLayer->GetMemoryFileInfo(&mBlock, lSize);
        std::vector<EkzUInt8> lBytes(static_cast<EkzUInt8*>(mBlock), static_cast<EkzUInt8*>(mBlock) + lSize);
        return lBytes;
    }
    // A reading layer over a copy of the bytes.
    static EkzEncryptedFile* ReaderOf(const std::vector<EkzUInt8>& pBytes, void*& pBlock)
    {
        pBlock = EkzMalloc(pBytes.empty() ? 1 : pBytes.size());
        std::memcpy(pBlock, pBytes.data(), pBytes.size());
        EkzChainedFile* lBase = EkzNew<EkzChainedFile>(0, nullptr, 0, true);
        EXPECT_TRUE(lBase->Open(pBlock, pBytes.size()));
        lBase->Seek(kStart);
        return EkzNew<EkzEncryptedFile>(kKey, kStart, lBase, EkzFile::eReadOnly, true);
    }

    EkzChainedFile* mBase = nullptr;
    EkzEncryptedFile* mLayer = nullptr;
    void* mBlock = nullptr;
};

std::string Hex(const EkzUInt8* pBytes, size_t pSize)
{
    static const char kDigits[] = "0123456789ABCDEF";
    std::string lText;
    for (size_t i = 0; i < pSize; ++i)
    {
        lText += kDigits[pBytes[i] >> 4];
        lText += kDigits[pBytes[i] & 15];
    }
    return lText;
}
} // namespace

TEST(EkzEncryptedFileTest, TheCipherIsTwofish128AsPublished)
{
    const EkzUInt8 lZeroKey[16] = {0};
    EkzEncryptedFile lLayer(lZeroKey, 0, nullptr, EkzFile::eNone, false);
    const EkzUInt8 lZero[16] = {0};
    EkzUInt8 lOut[16];
    lLayer.Encrypt(lZero, lOut);
    EXPECT_EQ(Hex(lOut, 16), "9F589F5CF6122C32B6BFEC2F2AE8C35A");
    EkzUInt8 lBack[16];
    lLayer.Decrypt(lOut, lBack);
    EXPECT_EQ(std::memcmp(lBack, lZero, 16), 0);
}

TEST(EkzEncryptedFileTest, OneByteBecomesOneWholeBlockThatReadsBackWithZeros)
{
    EncryptedMemory lFile;
    EXPECT_EQ(lFile.mLayer->Write("x", 1), 1u);
    // Nothing reaches the file before the block is needed elsewhere or the layer closes.
    EXPECT_EQ(lFile.mBase->Tell(), kStart);
    const std::vector<EkzUInt8> lBytes = lFile.Finish();
    ASSERT_EQ(lBytes.size(), static_cast<size_t>(kStart + 16));
    EXPECT_EQ(std::string(lBytes.begin(), lBytes.begin() + kStart), std::string(kStart, 'h'));

    // The block is Twofish of the byte and 15 zeros under the key, in file order.
    twofish_ctx lContext;
    twofish128_set_key(&lContext, kKey);
    EkzUInt8 lPlain[16] = {'x'};
    EkzUInt8 lExpected[16];
    twofish_encrypt(&lContext, 16, lExpected, lPlain);
    EXPECT_EQ(std::memcmp(lBytes.data() + kStart, lExpected, 16), 0);

    void* lBlock = nullptr;
    EkzEncryptedFile* lReader = EncryptedMemory::ReaderOf(lBytes, lBlock);
    char lRead[20];
    EXPECT_EQ(lReader->Read(lRead, sizeof(lRead)), 16u);
    EXPECT_EQ(lRead[0], 'x');
    EXPECT_EQ(std::string(lRead + 1, 15), std::string(15, '\0'));
    lReader->Close();
    EkzDelete(lReader);
    EkzFree(lBlock);
}

TEST(EkzEncryptedFileTest, PositionsStayAbsoluteAcrossBlocksAndTheEndIsWholeBlocks)
{
    EncryptedMemory lFile;
    std::string lText;
    for (int i = 0; i < 40; ++i)
        lText += static_cast<char>('a' + i % 26);
    EXPECT_EQ(lFile.mLayer->Write(lText.data(), lText.size()), lText.size());
    EXPECT_EQ(lFile.mLayer->Tell(), kStart + 40);
    // Patching the middle of an earlier block keeps its other bytes, as record headers need.
    lFile.mLayer->Seek(kStart + 18);
    EXPECT_EQ(lFile.mLayer->Write("XY", 2), 2u);
    lText[18] = 'X';
    lText[19] = 'Y';
    lFile.mLayer->Seek(0, EkzFile::eEnd);
    EXPECT_EQ(lFile.mLayer->Tell(), kStart + 48);
    const std::vector<EkzUInt8> lBytes = lFile.Finish();
    EXPECT_EQ(lBytes.size(), static_cast<size_t>(kStart + 48));

    void* lBlock = nullptr;
    EkzEncryptedFile* lReader = EncryptedMemory::ReaderOf(lBytes, lBlock);
    EXPECT_EQ(lReader->GetLastBlockIndex(), 2);
    EXPECT_EQ(lReader->GetSize(), kStart + 48);
    // A read across the block boundary, from the middle of a block.
    lReader->Seek(kStart + 10);
    char lRead[64];
    ASSERT_EQ(lReader->Read(lRead, 30), 30u);
    EXPECT_EQ(std::string(lRead, 30), lText.substr(10, 30));
    // Past the last block: only what the blocks hold.
    EXPECT_EQ(lReader->Read(lRead, 64), 8u);
    EXPECT_EQ(lReader->Read(lRead, 1), 0u);
    // The clear prefix reads as it stands through the layer.
    lReader->Seek(0);
    ASSERT_EQ(lReader->Read(lRead, static_cast<size_t>(kStart) + 3), static_cast<size_t>(kStart) + 3);
    EXPECT_EQ(std::string(lRead, static_cast<size_t>(kStart)), std::string(kStart, 'h'));
    EXPECT_EQ(std::string(lRead + kStart, 3), "abc");
    // A line comes back up to its end.
    lReader->Seek(kStart);
    EXPECT_EQ(lReader->ReadString(lRead, 5), lRead);
    EXPECT_STREQ(lRead, "abcd");
    EXPECT_FALSE(lReader->Truncate(0));
    lReader->Close();
    EkzDelete(lReader);
    EkzFree(lBlock);
}

TEST(EkzEncryptedFileTest, FormattedTextLongerThanTheFormatBufferIsWrittenWhole)
{
    EncryptedMemory lFile;
    const std::string lLong(20000, 'w');
    EXPECT_TRUE(lFile.mLayer->WriteFormat("%s!", lLong.c_str()));
    const std::vector<EkzUInt8> lBytes = lFile.Finish();
    void* lBlock = nullptr;
    EkzEncryptedFile* lReader = EncryptedMemory::ReaderOf(lBytes, lBlock);
    std::string lRead(20016, '\0');
    EXPECT_EQ(lReader->Read(&lRead[0], lRead.size()), 20016u);
    EXPECT_EQ(lRead.substr(0, 20001), lLong + "!");
    lReader->Close();
    EkzDelete(lReader);
    EkzFree(lBlock);
}
