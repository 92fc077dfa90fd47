#include "ekzsdk/utils/ekzrenamingstrategybase.h"

#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/ekznamehandler.h"
#include "ekzsdk/utils/ekzrenamingstrategyutils.h"

#include <cstdio>
#include <cstring>

EkzRenamingStrategyBase::EkzRenamingStrategyBase() : EkzRenamingStrategyBase(':') {}

EkzRenamingStrategyBase::EkzRenamingStrategyBase(char pNameSpaceSeparator)
    : mNameSeparator(pNameSpaceSeparator)
{
}

EkzRenamingStrategyBase::~EkzRenamingStrategyBase()
{
    // The derived CleanUp is gone by now: free the base's records directly.
    EkzRenamingStrategyBase::CleanUp();
}

namespace
{
// Names are packed in blocks of at least this many bytes.
const size_t kTextBlock = 64 * 1024;

// What a numbered duplicate gets before its number.
const char kDuplicateMark[] = "_ncl1_";

size_t HashText(const char* pName, size_t pLength)
{
    // FNV-1a over the bytes.
    size_t lHash = static_cast<size_t>(14695981039346656037ull);
    for (size_t i = 0; i < pLength; ++i)
        lHash = (lHash ^ static_cast<unsigned char>(pName[i])) * static_cast<size_t>(1099511628211ull);
    return lHash;
}
} // namespace

void EkzRenamingStrategyBase::CleanUp()
{
    mNameCells.clear();
    std::vector<NameCell*>().swap(mTable);
    mTableCount = 0;
    mTextBlocks.clear();
    mTextUsed = 0;
    mTextRoom = 0;
}

const char* EkzRenamingStrategyBase::KeepText(const char* pName, size_t pLength)
{
    if (mTextRoom - mTextUsed < pLength + 1)
    {
        const size_t lSize = pLength + 1 > kTextBlock ? pLength + 1 : kTextBlock;
        mTextBlocks.emplace_back(new char[lSize]);
        mTextUsed = 0;
        mTextRoom = lSize;
    }
    char* lText = mTextBlocks.back().get() + mTextUsed;
    std::memcpy(lText, pName, pLength);
    lText[pLength] = '\0';
    mTextUsed += pLength + 1;
    return lText;
}

size_t EkzRenamingStrategyBase::FindSlot(const char* pName, size_t pLength, size_t pHash) const
{
    const size_t lMask = mTable.size() - 1;
    for (size_t lSlot = pHash & lMask;; lSlot = (lSlot + 1) & lMask)
    {
        const NameCell* lCell = mTable[lSlot];
        if (!lCell || (lCell->mHash == pHash && lCell->mLength == pLength &&
                       std::memcmp(lCell->mName, pName, pLength) == 0))
            return lSlot;
    }
}

void EkzRenamingStrategyBase::GrowTable(size_t pCount)
{
    size_t lSize = mTable.empty() ? 64 : mTable.size();
    while (lSize < 2 * pCount)
        lSize *= 2;
    if (lSize == mTable.size())
        return;
    std::vector<NameCell*> lOld;
    lOld.swap(mTable);
    mTable.assign(lSize, nullptr);
    for (NameCell* lCell : lOld)
        if (lCell)
            mTable[FindSlot(lCell->mName, lCell->mLength, lCell->mHash)] = lCell;
}

EkzRenamingStrategyBase::NameCell* EkzRenamingStrategyBase::FindName(const char* pName)
{
    if (mTableCount == 0)
        return nullptr;
    const char* lName = pName ? pName : "";
    const size_t lLength = std::strlen(lName);
    return mTable[FindSlot(lName, lLength, HashText(lName, lLength))];
}

void EkzRenamingStrategyBase::RecordName(const char* pName)
{
    const char* lName = pName ? pName : "";
    const size_t lLength = std::strlen(lName);
    const size_t lHash = HashText(lName, lLength);
    GrowTable(mTableCount + 1);
    const size_t lSlot = FindSlot(lName, lLength, lHash);
    mNameCells.push_back(NameCell{KeepText(lName, lLength), lLength, lHash, 0});
    // A name recorded twice is found by its first record.
    if (!mTable[lSlot])
    {
        mTable[lSlot] = &mNameCells.back();
        ++mTableCount;
    }
}

void EkzRenamingStrategyBase::ReserveNames(int pCount)
{
    if (pCount <= 0)
        return;
    GrowTable(mTableCount + static_cast<size_t>(pCount));
}

bool EkzRenamingStrategyBase::FreeSlot(const char* pName, size_t& pSlot, size_t& pLength, size_t& pHash)
{
    // The table grows first, so that the slot a lookup finds empty is where the name goes: each
    // name is hashed and looked up once.
    GrowTable(mTableCount + 1);
    pLength = std::strlen(pName);
    pHash = HashText(pName, pLength);
    pSlot = FindSlot(pName, pLength, pHash);
    NameCell* lCell = mTable[pSlot];
    if (!lCell)
        return false;
    // Passing over the numbers already taken keeps a name that looks numbered, such as
    // "Cube_ncl1_1" met before a second "Cube", from being given out twice. Each candidate is
    // the name, the duplicate mark and the number, made in one buffer.
    std::string& lName = mCandidate;
    do
    {
        ++lCell->mInstanceCount;
        char lNumber[16];
        std::snprintf(lNumber, sizeof(lNumber), "%d", lCell->mInstanceCount);
        lName.assign(lCell->mName, lCell->mLength);
        lName += kDuplicateMark;
        lName += lNumber;
        pLength = lName.size();
        pHash = HashText(lName.data(), pLength);
        pSlot = FindSlot(lName.data(), pLength, pHash);
    } while (mTable[pSlot]);
    return true;
}

void EkzRenamingStrategyBase::RecordAt(size_t pSlot, const char* pName, size_t pLength, size_t pHash)
{
    mNameCells.push_back(NameCell{KeepText(pName, pLength), pLength, pHash, 0});
    mTable[pSlot] = &mNameCells.back();
    ++mTableCount;
}

bool EkzRenamingStrategyBase::NumberAndRecord(EkzNameHandler& pName)
{
    const char* lCurrent = pName.GetCurrentName();
    if (!lCurrent)
        lCurrent = "";
    size_t lSlot = 0;
    size_t lLength = 0;
    size_t lHash = 0;
    const bool lNumbered = FreeSlot(lCurrent, lSlot, lLength, lHash);
    if (lNumbered)
    {
        pName.SetCurrentName(mCandidate.c_str());
        lCurrent = pName.GetCurrentName();
    }
    // Setting the namespace leaves the current name where it is.
    const char* lLast = mNameSeparator ? std::strrchr(lCurrent, mNameSeparator) : nullptr;
    if (lLast)
        pName.SetNameSpace(EkzString(lCurrent, static_cast<size_t>(lLast - lCurrent)).Buffer());
    RecordAt(lSlot, lCurrent, lLength, lHash);
    return lNumbered;
}

bool EkzRenamingStrategyBase::NumberAndRecordPlain(const char* pName, const char*& pNumbered,
                                                   std::ptrdiff_t& pNameSpace)
{
    pNumbered = nullptr;
    pNameSpace = -1;
    if (!pName)
        return false;
    // A separator that a numbered name could hold would move the namespace the name gives; the
    // number goes after the last separator otherwise, and the namespace is the name's own.
    if (mNameSeparator && (std::strchr(kDuplicateMark, mNameSeparator) || std::strchr("0123456789", mNameSeparator)))
        return false;
    if (const char* lLast = mNameSeparator ? std::strrchr(pName, mNameSeparator) : nullptr)
        pNameSpace = lLast - pName;
    size_t lSlot = 0;
    size_t lLength = 0;
    size_t lHash = 0;
    if (FreeSlot(pName, lSlot, lLength, lHash))
        pNumbered = mCandidate.c_str();
    RecordAt(lSlot, pNumbered ? pNumbered : pName, lLength, lHash);
    return true;
}
