#include "ekzsdk/fileio/ekz/ekziofieldlist.h"

#include "ekzsdk/core/arch/ekzalloc.h"
#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/fileio/ekz/ekzchainedfile.h"
#include "ekzsdk/fileio/ekz/ekziorecordreader.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace
{
// The name set grows this many items at a time.
const int kFieldGrowth = 20;

int CompareNameThenOrder(const void* pLeft, const void* pRight)
{
    const int lOrder = CompareSCharPtrSet(pLeft, pRight);
    if (lOrder != 0)
        return lOrder;
    const EkzHandle lLeft = static_cast<const EkzCharPtrSet::Pair*>(pLeft)->mReference;
    const EkzHandle lRight = static_cast<const EkzCharPtrSet::Pair*>(pRight)->mReference;
    return lLeft < lRight ? -1 : (lLeft > lRight ? 1 : 0);
}
} // namespace

// ---------------------------------------------------------------------------------------
// EkzIOField

EkzIOField::EkzIOField() : mCurrent(-1), mReadCurrent(0) {}

EkzIOField::~EkzIOField()
{
    for (int i = 0; i < mInstances.GetCount(); ++i)
        EkzDelete(mInstances[i]);
    mInstances.Clear();
}

int EkzIOField::AddInstance()
{
    EkzIOFieldInstance* lInstance = EkzNew<EkzIOFieldInstance>();
    const int lIndex = mInstances.Add(lInstance);
    if (lIndex < 0)
    {
        EkzDelete(lInstance);
        return -1;
    }
    mCurrent = lIndex;
    return lIndex;
}

EkzIOFieldInstance* EkzIOField::GetInstance(int pIndex) const
{
    if (pIndex < 0 || pIndex >= mInstances.GetCount())
        return nullptr;
    return mInstances[pIndex];
}

void EkzIOField::ResetPosition()
{
    mCurrent = 0;
    mReadCurrent = 0;
}

// ---------------------------------------------------------------------------------------
// EkzIOFieldList

EkzIOFieldList::EkzIOFieldList(EkzChainedFile* pFile, EkzInt64 pStartPosition, bool pBinary, bool pByteSwap,
                               EkzIO::BinaryType pBinaryType)
    : mCurrentField(0), mFields(kFieldGrowth), mFile(pFile), mStartPosition(pStartPosition), mBinary(pBinary),
      mByteSwap(pByteSwap), mBinaryType(pBinaryType), mReader(nullptr), mEndLimit(0),
      mLevelBufferLimit(EkzIORecordReader::kLevelBufferLimit), mChild(nullptr), mParent(nullptr),
      mText(nullptr), mTextCapacity(0), mTextLength(0), mTextCursor(0), mLevelEnded(false),
      mBlockLevel(false), mCutShort(false), mPeekLimit(0), mPeekColon(-1)
{
}

EkzIOFieldList::~EkzIOFieldList()
{
    DeleteChildFieldList();
    ClearFields();
    EkzDelete(mReader);
    AsciiReleaseText();
}

void EkzIOFieldList::ClearFields()
{
    for (int i = 0; i < mFields.GetCount(); ++i)
        EkzDelete(reinterpret_cast<EkzIOField*>(mFields.GetFromIndex(i)));
    mFields.Clear();
    mCurrentField = 0;
}

bool EkzIOFieldList::Fail(const char* pMessage)
{
    mError = pMessage;
    return false;
}

bool EkzIOFieldList::Parse()
{
    mError.Clear();
    if (!mBinary)
        return AsciiParse();
    if (mBinaryType != EkzIO::BinaryNormal && mBinaryType != EkzIO::BinaryLarge)
        return Fail("Unknown record form");
    return BinaryParse();
}

bool EkzIOFieldList::BinaryParse()
{
    DeleteChildFieldList();
    // The instances point into the reader's value bytes: they go first.
    ClearFields();
    // A level without its stream is not an empty level: nothing could be read.
    if (!mFile || !mFile->IsOpen())
        return BinaryFail("No file");
    if (!mReader)
        mReader = EkzNew<EkzIORecordReader>(mFile, static_cast<int>(mBinaryType), mByteSwap);
    mReader->SetLevelBufferLimit(mLevelBufferLimit);
    EkzInt64 lFileSize = mFile->GetSize();
    if (lFileSize < 0)
        lFileSize = 0;
    if (!mReader->ParseLevel(mStartPosition, lFileSize))
        return BinaryFail(mReader->GetErrorMessage());
    // A child level must end with the record that owns its block.
    if (mEndLimit > 0 && mReader->GetNullRecordPosition() + mReader->GetHeaderSize() > mEndLimit)
        return BinaryFail("Block runs past the record that owns it");
    const int lCount = mReader->GetRecordCount();
    AddDistinctNames();
    for (int i = 0; i < lCount; ++i)
    {
        const EkzIORecordHeader* lRecord = mReader->GetRecord(i);
        EkzIOField* lField = AddField(lRecord->mName);
        EkzIOFieldInstance* lInstance = lField ? lField->GetCurrent() : nullptr;
        if (!lInstance)
            return BinaryFail("Out of memory");
        if (lRecord->mValueCount != 0)
        {
            // Instances count values and bytes in ints.
            if (lRecord->mValueCount > INT_MAX || lRecord->mValueSize > INT_MAX)
                return BinaryFail("Value area too large");
            if (!lInstance->SetBufferValues(static_cast<int>(lRecord->mValueCount), lRecord->mValueSize,
                                            const_cast<EkzUInt8*>(mReader->GetValues(i)), mByteSwap, false))
                return BinaryFail("Malformed value area");
        }
        if (lRecord->HasBlock())
            lInstance->SetExtensionPosition(lRecord->mBlockPosition);
    }
    return true;
}

bool EkzIOFieldList::BinaryFail(const char* pMessage)
{
    // Nothing of a failed level stays: its instances would point into released bytes.
    mError = pMessage;
    ClearFields();
    if (mReader)
        mReader->Clear();
    return false;
}

void EkzIOFieldList::AddDistinctNames()
{
    // Inserting names in file order into the sorted set would move the set on every new name;
    // in name order every insertion lands at its end. Equal names keep file order, so the
    // stored spelling is the first one met.
    const int lCount = mReader->GetRecordCount();
    if (lCount <= 1)
        return;
    // Freed on every exit, also when a field below cannot be added.
    std::unique_ptr<EkzCharPtrSet::Pair, void (*)(void*)> lBlock(
        static_cast<EkzCharPtrSet::Pair*>(
            EkzMalloc(EkzAllocSize(static_cast<size_t>(lCount), sizeof(EkzCharPtrSet::Pair)))),
        &EkzFree);
    EkzCharPtrSet::Pair* lNames = lBlock.get();
    for (int i = 0; i < lCount; ++i)
    {
        lNames[i].mName = const_cast<char*>(mReader->GetRecord(i)->mName);
        lNames[i].mReference = static_cast<EkzHandle>(i);
    }
    std::qsort(lNames, static_cast<size_t>(lCount), sizeof(EkzCharPtrSet::Pair), CompareNameThenOrder);
    for (int i = 0; i < lCount; ++i)
    {
        if (i > 0 && CompareSCharPtrSet(&lNames[i - 1], &lNames[i]) == 0)
            continue;
        if (!FindField(lNames[i].mName))
            NewField(lNames[i].mName);
    }
}

bool EkzIOFieldList::SetPositionToFirstBlock(const char* pName, EkzInt64& pPosition)
{
    mError.Clear();
    if (!mBinary)
        return AsciiSetPositionToFirstBlock(pName);
    if (mBinaryType != EkzIO::BinaryNormal && mBinaryType != EkzIO::BinaryLarge)
        return Fail("Unknown record form");
    return BinarySetPositionToFirstBlock(pName, pPosition);
}

bool EkzIOFieldList::BinarySetPositionToFirstBlock(const char* pName, EkzInt64& pPosition)
{
    if (!mFile || !mFile->IsOpen())
        return Fail("No file");
    EkzIORecordReader lReader(mFile, static_cast<int>(mBinaryType), mByteSwap);
    EkzInt64 lBlock = 0;
    EkzInt64 lAfter = 0;
    if (!lReader.SetPositionToFirstBlock(mStartPosition, pName, lBlock, lAfter))
        return Fail(lReader.GetErrorMessage());
    mStartPosition = lBlock;
    pPosition = lAfter;
    return true;
}

EkzInt64 EkzIOFieldList::GetEndPosition() const
{
    if (!mBinary || !mReader || mReader->GetNullRecordPosition() <= 0)
        return 0;
    return mReader->GetNullRecordPosition() + mReader->GetHeaderSize();
}

EkzIOFieldList* EkzIOFieldList::CreateChildFieldList(EkzInt64 pPosition)
{
    DeleteChildFieldList();
    mChild = EkzNew<EkzIOFieldList>(mFile, pPosition, mBinary, mByteSwap, mBinaryType);
    mChild->mParent = this;
    mChild->mBlockLevel = true;
    mChild->mLevelBufferLimit = mLevelBufferLimit;
    if (mBinary && mReader)
    {
        // The records are in file order, so their blocks are too.
        int lLow = 0;
        int lHigh = mReader->GetRecordCount() - 1;
        while (lLow <= lHigh)
        {
            const int lMiddle = lLow + (lHigh - lLow) / 2;
            const EkzIORecordHeader* lRecord = mReader->GetRecord(lMiddle);
            if (lRecord->mPosition >= pPosition)
                lHigh = lMiddle - 1;
            else if (lRecord->mNextField <= pPosition)
                lLow = lMiddle + 1;
            else
            {
                if (lRecord->mBlockPosition == pPosition)
                    mChild->mEndLimit = lRecord->mNextField;
                break;
            }
        }
    }
    return mChild;
}

EkzIOFieldList* EkzIOFieldList::DeleteChildFieldList()
{
    if (mChild)
    {
        EkzDelete(mChild);
        mChild = nullptr;
    }
    return this;
}

void EkzIOFieldList::ResetPosition()
{
    DeleteChildFieldList();
    mCurrentField = 0;
    for (int i = 0; i < mFields.GetCount(); ++i)
    {
        EkzIOField* lField = reinterpret_cast<EkzIOField*>(mFields.GetFromIndex(i));
        if (lField)
            lField->ResetPosition();
    }
}

EkzIOField* EkzIOFieldList::GetField(int pIndex)
{
    if (pIndex < 0 || pIndex >= mFields.GetCount())
        return nullptr;
    return reinterpret_cast<EkzIOField*>(mFields.GetFromIndex(pIndex));
}

const char* EkzIOFieldList::GetFieldName(int pIndex)
{
    if (pIndex < 0 || pIndex >= mFields.GetCount())
        return nullptr;
    const char* lName = nullptr;
    mFields.GetFromIndex(pIndex, &lName);
    return lName;
}

EkzIOField* EkzIOFieldList::NewField(const char* pName)
{
    // The list owns the field once it is listed; a list that cannot grow lets it go.
    std::unique_ptr<EkzIOField, void (*)(EkzIOField*)> lField(EkzNew<EkzIOField>(), &EkzDelete<EkzIOField>);
    mFields.Add(pName, reinterpret_cast<EkzHandle>(lField.get()));
    return lField.release();
}

EkzIOField* EkzIOFieldList::FindField(const char* pName, int* pIndex)
{
    int lIndex = -1;
    const EkzHandle lField = pName ? mFields.Get(pName, &lIndex) : 0;
    if (!lField)
        lIndex = -1;
    if (pIndex)
        *pIndex = lIndex;
    return reinterpret_cast<EkzIOField*>(lField);
}

EkzIOField* EkzIOFieldList::AddField(const char* pName)
{
    if (!pName)
        pName = "";
    EkzIOField* lField = FindField(pName);
    if (!lField)
        lField = NewField(pName);
    lField->AddInstance();
    return lField;
}
