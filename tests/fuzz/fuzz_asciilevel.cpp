// Fuzz target: the ASCII level parser and the getters of its values. The input is the text of an
// ASCII native file, header lines included. The top level is parsed by a field list and through
// the file object's reading interface; every value goes through every getter, every array value
// through every array getter, and nested blocks are entered, within fixed budgets (a block
// position can name any place of the file, an ancestor's too).
#include "ekzsdk/core/arch/ekzalloc.h"
#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/fileio/ekz/ekzchainedfile.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekz/ekziofieldinstance.h"
#include "ekzsdk/fileio/ekz/ekziofieldlist.h"

#include <cstdint>
#include <cstring>

namespace
{
// Walk refuses a depth above this and Read stops descending on reaching it, so both handle depths
// 0 to 8.
const int kMaxDepth = 8;
// Levels entered and array blocks read per input: each costs a pass over the file.
const int kMaxBlocks = 64;
// Counts array values, not getter calls: in Values one unit pays for eleven typed reads of the
// same value.
const int kMaxArrays = 64;

// Results are added to a volatile so that the compiler can't drop the reads that produced them.
volatile EkzUInt64 gsSink;

// Reads the last element, the one that lies outside the buffer if the count is larger than the
// storage: a count of 3 touches mValues[2]. Empty or null arrays are skipped. T may be at most
// eight bytes wide, the size of lBits.
template <typename T> void Touch(const EkzIOFieldArray<T>& pArray)
{
    if (pArray.mCount <= 0 || !pArray.mValues)
        return;
    EkzUInt64 lBits = 0;
    std::memcpy(&lBits, &pArray.mValues[pArray.mCount - 1], sizeof(T));
    gsSink = gsSink + lBits + static_cast<EkzUInt64>(pArray.mCount);
}

// Passed by reference through the whole recursion, so the limits hold for a walk in total and not
// per level. This bounds input whose blocks point back at an ancestor.
struct Budget
{
    int mBlocks = kMaxBlocks;
    int mArrays = kMaxArrays;
};

void Values(EkzIOFieldInstance& pInstance, EkzIOFieldList* pList, Budget& pBudget)
{
    const int lCount = pInstance.GetValueCount();
    // The bound is inclusive on purpose: with 3 values the getters are also asked for index 3, so
    // they must cope with an index one past the end.
    for (int i = 0; i <= lCount; ++i)
    {
        gsSink = gsSink + static_cast<EkzUInt64>(pInstance.GetValueType(i));
        gsSink = gsSink + static_cast<EkzUInt64>(pInstance.GetValueCH(i, false));
        // strlen runs to the terminator, so the getter has to return a terminated, non-null text
        // for every index, the one past the end included.
        gsSink = gsSink + std::strlen(pInstance.GetValueC(i, false));
        // Compared with zero rather than cast, since converting a NaN or an out-of-range floating
        // value to an integer is undefined.
        gsSink = gsSink + static_cast<EkzUInt64>(pInstance.GetValueF(i, false) != 0.0f);
        gsSink = gsSink + static_cast<EkzUInt64>(pInstance.GetValueD(i, false) != 0.0);
        gsSink = gsSink + static_cast<EkzUInt64>(pInstance.GetValueI(i, false));
        gsSink = gsSink + pInstance.GetValueUI(i, false);
        gsSink = gsSink + static_cast<EkzUInt64>(pInstance.GetValueShort(i, false));
        gsSink = gsSink + pInstance.GetValueUShort(i, false);
        gsSink = gsSink + static_cast<EkzUInt64>(pInstance.GetValueLL(i, false));
        gsSink = gsSink + pInstance.GetValueULL(i, false);
        gsSink = gsSink + static_cast<EkzUInt64>(pInstance.GetValueByte(i, false));
        gsSink = gsSink + pInstance.GetValueUByte(i, false);
        int lSize = 0;
        bool lFits = false;
        const EkzUInt8* lRaw = static_cast<const EkzUInt8*>(pInstance.GetValueR(i, false, lSize, lFits));
        // The first and last bytes check that the reported size matches the memory behind the
        // pointer.
        if (lRaw && lSize > 0)
            gsSink = gsSink + lRaw[0] + lRaw[lSize - 1];
        if (pInstance.GetValueType(i) != 'a' || pBudget.mArrays <= 0)
            continue;
        --pBudget.mArrays;
        Touch(pInstance.GetValueArraySBytes(i, false, pList));
        Touch(pInstance.GetValueArrayBytes(i, false, pList));
        Touch(pInstance.GetValueArrayB(i, false, pList));
        Touch(pInstance.GetValueArrayShort(i, false, pList));
        Touch(pInstance.GetValueArrayUShort(i, false, pList));
        Touch(pInstance.GetValueArrayI(i, false, pList));
        Touch(pInstance.GetValueArrayUI(i, false, pList));
        Touch(pInstance.GetValueArrayLL(i, false, pList));
        Touch(pInstance.GetValueArrayULL(i, false, pList));
        Touch(pInstance.GetValueArrayF(i, false, pList));
        Touch(pInstance.GetValueArrayD(i, false, pList));
    }
}

void Walk(EkzIOFieldList& pList, int pDepth, Budget& pBudget)
{
    // The order of the tests matters: a level that is too deep costs nothing, while one that fails
    // to parse still uses up a block, so damaged blocks can't be retried without limit.
    if (pDepth > kMaxDepth || pBudget.mBlocks-- <= 0 || !pList.Parse())
        return;
    for (int f = 0; f < pList.GetFieldCount(); ++f)
    {
        EkzIOField* lField = pList.GetField(f);
        for (int i = 0; i < lField->GetInstanceCount(); ++i)
        {
            EkzIOFieldInstance* lInstance = lField->GetInstance(i);
            Values(*lInstance, &pList, pBudget);
            // Position 0 means there is no nested block to enter. The budget is tested here
            // without being spent; the Walk below takes the unit.
            if (lInstance->GetExtensionPosition() != 0 && pBudget.mBlocks > 0)
            {
                EkzIOFieldList* lChild = pList.CreateChildFieldList(lInstance->GetExtensionPosition());
                Walk(*lChild, pDepth + 1, pBudget);
                // The child belongs to pList and is deleted through it, so lChild must not be used
                // after this. It goes before the next instance creates its own.
                pList.DeleteChildFieldList();
            }
        }
    }
    pList.ResetPosition();
}

// The same file through the file object: every field, its values as texts and arrays, and its
// block.
void Read(EkzIO& pIO, int pDepth, Budget& pBudget)
{
    // Only instance 0 of each field is read here, unlike Walk, which visits them all.
    for (int f = 0; f < pIO.FieldGetCount(); ++f)
    {
        if (!pIO.FieldReadBegin(f, 0))
            continue;
        for (int v = 0; v < pIO.FieldReadGetCount() && v < 64; ++v)
        {
            // The budget drops only for array values. Once it is spent, further arrays take the
            // text branch instead.
            if (pIO.FieldReadGetType() == 'a' && pBudget.mArrays-- > 0)
            {
                int lCount = 0;
                const double* lValues = pIO.FieldReadArrayD(lCount);
                // Element 0 is read even when the count is 0, so the returned pointer must be
                // readable for an empty array too.
                gsSink = gsSink + static_cast<EkzUInt64>(lValues[lCount > 0 ? lCount - 1 : 0] != 0.0);
            }
            else
                gsSink = gsSink + std::strlen(pIO.FieldReadS());
        }
        // The unit is taken before the block test, so a field without a block costs one as well:
        // after 64 fields no more blocks are entered.
        if (pDepth < kMaxDepth && pBudget.mBlocks-- > 0 && pIO.FieldReadIsBlock())
        {
            if (pIO.FieldReadBlockBegin())
            {
                Read(pIO, pDepth + 1, pBudget);
                // Closed only if the block was opened, and before FieldReadEnd, so that the begin
                // and end calls nest.
                pIO.FieldReadBlockEnd();
            }
        }
        pIO.FieldReadEnd();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t pSize)
{
    // The copy is exactly as long as the input, so a read past its end leaves the allocation. An
    // empty input still gets one byte.
    void* lBlock = EkzMalloc(pSize ? pSize : 1);
    std::memcpy(lBlock, pData, pSize);
    {
        // The file reads from lBlock, so this scope ends its life before the block is freed.
        EkzChainedFile lFile(0, nullptr, 0, false);
        if (lFile.Open(lBlock, pSize))
        {
            Budget lBudget;
            EkzIOFieldList lList(&lFile, 0, false, false, EkzIO::BinaryLarge);
            Walk(lList, 0, lBudget);
            // A separate list supplies the name of the first field, which a third, unparsed list
            // then uses to find its block by name.
            EkzIOFieldList lFirst(&lFile, 0, false, false, EkzIO::BinaryLarge);
            if (lFirst.Parse() && lFirst.GetFieldCount() > 0)
            {
                EkzInt64 lPosition = 0;
                EkzIOFieldList lEntered(&lFile, 0, false, false, EkzIO::BinaryLarge);
                // Starts at depth 1 and shares the budget of the first walk, so it returns at once
                // if that walk used all 64 blocks.
                if (lEntered.SetPositionToFirstBlock(lFirst.GetFieldName(0), lPosition))
                    Walk(lEntered, 1, lBudget);
            }
            lFile.Close();
        }
    }
    for (const EkzIO::BinaryType lForm : {EkzIO::BinaryNormal, EkzIO::BinaryLarge})
    {
        EkzStatus lStatus;
        EkzIO lIO(lForm, lStatus);
        lIO.Ekz7Support(true);
        // Input recognised as binary is left alone, as this target covers the ASCII reader.
        if (lIO.ProjectOpen(lBlock, pSize, nullptr, false, true, nullptr) && !lIO.IsBinary())
        {
            Budget lBudget;
            Read(lIO, 0, lBudget);
        }
        // Runs whether or not the open succeeded, and before lBlock is released.
        lIO.ProjectClose();
    }
    EkzFree(lBlock);
    return 0;
}
