// Fuzz target: the header extension as an open reads it, with and without header information,
// and a reader's hook that takes more of the block. The input's first 27 bytes stand for the
// file header; its first byte picks the record form (bit 0: 64-bit), the byte order (bit 1:
// swapped), whether header information is given (bit 2: none) and whether the main section is
// opened too (bit 3: no). The real header is written in their place, with the version the
// record form asks for.
#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "fuzzheader.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
const int kHeaderSize = 27;

// Takes a text and a block of the header extension, as the version-7 reader's hook does.
class HookedHeaderInfo : public EkzIOFileHeaderInfo
{
public:
    bool ReadExtendedHeaderInformation(EkzIO* pIO) override
    {
        volatile size_t lLength = std::strlen(pIO->FieldReadS("SceneInfo", ""));
        (void)lLength;
        if (pIO->FieldReadBegin("SceneInfo") && pIO->FieldReadIsBlock() && pIO->FieldReadBlockBegin())
        {
            for (int i = 0; i < pIO->FieldGetCount(); ++i)
            {
                const char* lName = pIO->FieldGetName(i);
                if (lName)
                    pIO->FieldReadD(lName, 0.0);
            }
            pIO->FieldReadBlockEnd();
        }
        pIO->FieldReadEnd();
        return true;
    }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t pSize)
{
    if (pSize < static_cast<size_t>(kHeaderSize))
        return 0;
    const bool lLarge = (pData[0] & 1) != 0;
    const bool lSwapped = (pData[0] & 2) != 0;
    const bool lWithInfo = (pData[0] & 4) == 0;
    const bool lOpenMain = (pData[0] & 8) == 0;
    std::vector<unsigned char> lFile = WithNativeHeader(pData, pSize, lLarge, lSwapped);

    EkzStatus lStatus;
    EkzIO lIO(lLarge ? EkzIO::BinaryLarge : EkzIO::BinaryNormal, lStatus);
    lIO.Ekz7Support(true);
    HookedHeaderInfo lInfo;
    if (lIO.ProjectOpen(lFile.data(), lFile.size(), nullptr, false, lOpenMain, lWithInfo ? &lInfo : nullptr))
    {
        volatile size_t lCreator = std::strlen(lInfo.mCreator.Buffer()) +
                                   std::strlen(lInfo.mDefaultRenderResolution.mCameraName.Buffer());
        (void)lCreator;
        for (int i = 0; i <= lIO.ProjectGetExtensionSectionCount(); ++i)
            lIO.ProjectGetSectionVersion(i);
        if (lOpenMain)
            lIO.FieldReadI("Main", 0);
    }
    lIO.ProjectClose();
    return 0;
}
