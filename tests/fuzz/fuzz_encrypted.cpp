// Fuzz target: the input is the clear body of an encrypted native file. It is encrypted under the
// key of a fixed header and key block, and the whole file is read by the version-7 reader from
// memory, so that every byte the reader sees passes through the decrypting layer.
#include "ekzsdk/core/arch/ekzalloc.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/fileio/ekz/ekzchainedfile.h"
#include "ekzsdk/fileio/ekz/ekzencryptedfile.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekz/ekzreaderekz7.h"
#include "ekzsdk/fileio/ekzimporter.h"
#include "ekzsdk/scene/ekzscene.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
// The header, the header extension and a key block of fixed bytes, once per process.
const std::vector<unsigned char>& FixedPrefix()
{
    static std::vector<unsigned char> lPrefix;
    if (!lPrefix.empty())
        return lPrefix;
    EkzStatus lStatus;
    void* lBlock = nullptr;
    size_t lSize = 0;
    {
        EkzIO lIO(EkzIO::BinaryLarge, lStatus);
        lIO.Ekz7Support(true);
        EkzIOFileHeaderInfo lInfo;
        lInfo.mFileVersion = 7700;
        if (!lIO.ProjectCreate(EkzMalloc(1), 0, nullptr, true, true, &lInfo))
            return lPrefix;
        const EkzInt64 lStart = lIO.GetTopStream()->GetStartOffset();
        lIO.ProjectClose(&lBlock, &lSize);
        if (lBlock && lStart > EkzIO::kKeyBlockSize && static_cast<size_t>(lStart) <= lSize)
        {
            lPrefix.assign(static_cast<unsigned char*>(lBlock), static_cast<unsigned char*>(lBlock) + lStart);
            for (int i = 0; i < EkzIO::kKeyBlockSize; ++i)
                lPrefix[static_cast<size_t>(lStart) - EkzIO::kKeyBlockSize + i] = static_cast<unsigned char>(i * 37 + 11);
        }
    }
    EkzFree(lBlock);
    return lPrefix;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t pSize)
{
    const std::vector<unsigned char>& lPrefix = FixedPrefix();
    if (lPrefix.empty())
        return 0;
    const size_t lStart = lPrefix.size();
    const size_t lBody = (pSize + 15) / 16 * 16;
    void* lFile = EkzMalloc(lStart + lBody + 1);
    std::memcpy(lFile, lPrefix.data(), lStart);
    unsigned char* lBytes = static_cast<unsigned char*>(lFile);
    std::memset(lBytes + lStart, 0, lBody);
    if (pSize > 0)
        std::memcpy(lBytes + lStart, pData, pSize);
    {
        const EkzUInt8* lKey = lBytes + lStart - EkzIO::kKeyBlockSize + EkzIO::GetProtectionSettings().mKeyOffset;
        EkzEncryptedFile lCipher(lKey, 0, nullptr, EkzFile::eNone, false);
        for (size_t i = 0; i < lBody; i += 16)
            lCipher.Encrypt(lBytes + lStart + i, lBytes + lStart + i);
    }

    EkzManager* lManager = EkzManager::Create();
    EkzImporter* lImporter = EkzImporter::Create(lManager, "");
    EkzScene* lScene = EkzScene::Create(lManager, "scene");
    {
        EkzStatus lStatus;
        EkzReadOnlyMemoryFile lMemory(lFile, lStart + lBody);
        EkzReaderEkz7 lReader(*lManager, *lImporter, 0, lStatus);
        if (lReader.FileOpen(&lMemory))
        {
            lReader.GetReadOptions(true);
            lReader.Read(lScene);
            lReader.FileClose();
        }
    }
    lManager->Destroy();
    EkzFree(lFile);
    return 0;
}
