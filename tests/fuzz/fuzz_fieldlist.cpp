// Fuzz target: the field lists of binary native files and the typed getters of their values. The
// input is the file; its first byte (inside the file header) picks the record form and byte order,
// and with bit 2 set the bytes after the header are taken as one value area instead. Every level
// is parsed, every getter called on every value, every nested block entered, down to a fixed depth.
#include "ekzsdk/core/arch/ekzalloc.h"
#include "ekzsdk/fileio/ekz/ekzchainedfile.h"
#include "ekzsdk/fileio/ekz/ekziofieldinstance.h"
#include "ekzsdk/fileio/ekz/ekziofieldlist.h"

#include <cstdint>
#include <cstring>

namespace
{
const int kMaxDepth = 64;
const EkzInt64 kHeaderSize = 27;

volatile EkzUInt64 gsSink;

// Loads the first and the last element as T (so the sanitizer checks them) and keeps their bytes.
template <typename T> void Touch(const EkzIOFieldArray<T>& pArray)
{
    if (pArray.mCount <= 0 || !pArray.mValues)
        return;
    const T lFirst = pArray.mValues[0];
    const T lLast = pArray.mValues[pArray.mCount - 1];
    EkzUInt64 lBits = 0;
    std::memcpy(&lBits, &lFirst, sizeof(T));
    gsSink = gsSink + lBits;
    std::memcpy(&lBits, &lLast, sizeof(T));
    gsSink = gsSink + lBits;
}

void Values(EkzIOFieldInstance& pInstance, bool pSwap, EkzIOFieldList* pList)
{
    const int lCount = pInstance.GetValueCount();
    // One index past the end as well, which must give neutral results.
    for (int i = 0; i <= lCount; ++i)
    {
        gsSink = gsSink + static_cast<EkzUInt64>(pInstance.GetValueType(i));
        gsSink = gsSink + static_cast<EkzUInt64>(pInstance.GetValueCH(i, pSwap));
        const char* lText = pInstance.GetValueC(i, pSwap);
        gsSink = gsSink + std::strlen(lText);
        gsSink = gsSink + static_cast<EkzUInt64>(pInstance.GetValueF(i, pSwap) != 0.0f);
        gsSink = gsSink + static_cast<EkzUInt64>(pInstance.GetValueD(i, pSwap) != 0.0);
        gsSink = gsSink + static_cast<EkzUInt64>(pInstance.GetValueI(i, pSwap));
        gsSink = gsSink + pInstance.GetValueUI(i, pSwap);
        gsSink = gsSink + static_cast<EkzUInt64>(pInstance.GetValueShort(i, pSwap));
        gsSink = gsSink + pInstance.GetValueUShort(i, pSwap);
        gsSink = gsSink + static_cast<EkzUInt64>(pInstance.GetValueLL(i, pSwap));
        gsSink = gsSink + pInstance.GetValueULL(i, pSwap);
        gsSink = gsSink + static_cast<EkzUInt64>(pInstance.GetValueByte(i, pSwap));
        gsSink = gsSink + pInstance.GetValueUByte(i, pSwap);
        int lSize = 0;
        bool lFits = false;
        const EkzUInt8* lRaw = static_cast<const EkzUInt8*>(pInstance.GetValueR(i, pSwap, lSize, lFits));
        if (lRaw && lSize > 0)
            gsSink = gsSink + lRaw[0] + lRaw[lSize - 1];
        Touch(pInstance.GetValueArraySBytes(i, pSwap, pList));
        Touch(pInstance.GetValueArrayBytes(i, pSwap, pList));
        Touch(pInstance.GetValueArrayB(i, pSwap, pList));
        Touch(pInstance.GetValueArrayShort(i, pSwap, pList));
        Touch(pInstance.GetValueArrayUShort(i, pSwap, pList));
        Touch(pInstance.GetValueArrayI(i, pSwap, pList));
        Touch(pInstance.GetValueArrayUI(i, pSwap, pList));
        Touch(pInstance.GetValueArrayLL(i, pSwap, pList));
        Touch(pInstance.GetValueArrayULL(i, pSwap, pList));
        Touch(pInstance.GetValueArrayF(i, pSwap, pList));
        Touch(pInstance.GetValueArrayD(i, pSwap, pList));
    }
}

void Walk(EkzIOFieldList& pList, int pDepth)
{
    if (pDepth > kMaxDepth || !pList.Parse())
        return;
    for (int f = 0; f < pList.GetFieldCount(); ++f)
    {
        EkzIOField* lField = pList.GetField(f);
        for (int i = 0; i < lField->GetInstanceCount(); ++i)
        {
            EkzIOFieldInstance* lInstance = lField->GetInstance(i);
            Values(*lInstance, pList.GetByteSwap(), &pList);
            if (lInstance->GetExtensionPosition() != 0)
            {
                EkzIOFieldList* lChild = pList.CreateChildFieldList(lInstance->GetExtensionPosition());
                Walk(*lChild, pDepth + 1);
                pList.DeleteChildFieldList();
            }
        }
    }
    pList.ResetPosition();
}

void Area(const uint8_t* pData, size_t pSize, bool pSwap)
{
    if (pSize < 2)
        return;
    // Byte 1 of the header is the value count.
    const int lCount = pData[1];
    const size_t lAreaSize =
        pSize - static_cast<size_t>(kHeaderSize < static_cast<EkzInt64>(pSize) ? kHeaderSize : pSize);
    void* lArea = EkzMalloc(lAreaSize ? lAreaSize : 1);
    std::memcpy(lArea, pData + (pSize - lAreaSize), lAreaSize);
    EkzIOFieldInstance lInstance;
    lInstance.SetBufferValues(lCount, static_cast<EkzInt64>(lAreaSize), lArea, pSwap, true);
    Values(lInstance, pSwap, nullptr);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t pSize)
{
    if (pSize < 1)
        return 0;
    const EkzIO::BinaryType lForm = (pData[0] & 1) ? EkzIO::BinaryLarge : EkzIO::BinaryNormal;
    const bool lSwap = (pData[0] & 2) != 0;
    if (pData[0] & 4)
    {
        Area(pData, pSize, lSwap);
        return 0;
    }
    void* lBlock = EkzMalloc(pSize);
    std::memcpy(lBlock, pData, pSize);
    {
        EkzChainedFile lFile(0, nullptr, 0, false);
        if (lFile.Open(lBlock, pSize))
        {
            EkzIOFieldList lList(&lFile, kHeaderSize, true, lSwap, lForm);
            Walk(lList, 0);
            EkzIOFieldList lFirst(&lFile, kHeaderSize, true, lSwap, lForm);
            if (lFirst.Parse() && lFirst.GetFieldCount() > 0)
            {
                EkzInt64 lPosition = 0;
                const char* lName = lFirst.GetFieldName(0);
                EkzIOFieldList lEntered(&lFile, kHeaderSize, true, lSwap, lForm);
                if (lEntered.SetPositionToFirstBlock(lName, lPosition))
                    Walk(lEntered, 1);
            }
            lFile.Close();
        }
    }
    EkzFree(lBlock);
    return 0;
}
