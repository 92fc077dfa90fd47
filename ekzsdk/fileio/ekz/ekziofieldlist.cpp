#include "ekzsdk/fileio/ekz/ekziofieldlist.h"

#include "ekzsdk/core/arch/ekzalloc.h"
#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/fileio/ekz/ekzchainedfile.h"
#include "ekzsdk/fileio/ekz/ekziorecordreader.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <memory>
#include <new>
#include <strings.h>

namespace
{
// What an emptied list keeps for its next parse: the fields and instances of a block of
// ordinary size (a larger level frees the rest), and a level buffer of up to this many bytes.
const size_t kKeptFields = 64;
const size_t kKeptInstances = 256;

// Levels of more names than this sort them once instead of inserting them one by one.
const int kSortedNamesFrom = 16;

int CompareFieldNames(const char* pLeft, const char* pRight)
{
    return strcasecmp(pLeft, pRight);
}

// Levels of up to this many fields are scanned for the exact spelling before a search that
// folds case.
const size_t kExactScanFields = 8;

// The bit of a name's first byte in a list's letter mask: the two cases of an ASCII letter
// share it; a byte outside ASCII, which a locale may fold onto any other, stands for every bit.
EkzUInt64 FirstLetterBit(const char* pName)
{
    unsigned char lFirst = static_cast<unsigned char>(pName[0]);
    if (lFirst >= 0x80)
        return ~EkzUInt64(0);
    if (lFirst >= 'A' && lFirst <= 'Z')
        lFirst = static_cast<unsigned char>(lFirst - 'A' + 'a');
    return EkzUInt64(1) << (lFirst & 63);
}
} // namespace

// ---------------------------------------------------------------------------------------
// EkzIOField

EkzIOField::EkzIOField() : mCurrent(-1), mReadCurrent(0) {}

// The instances are the list's.
EkzIOField::~EkzIOField()
{
    mInstances.Clear();
}

void EkzIOField::ResetPosition()
{
    mCurrent = 0;
    mReadCurrent = 0;
}

void EkzIOField::ReleaseInstances(std::vector<EkzIOFieldInstance*>* pSpares)
{
    for (int i = 0; i < mInstances.GetCount() && pSpares; ++i)
    {
        EkzIOFieldInstance* lInstance = mInstances[i];
        if (!lInstance)
            continue;
        lInstance->Reset();
        pSpares->push_back(lInstance);
    }
    mInstances.RemoveRange(0, mInstances.GetCount());
    mCurrent = -1;
    mReadCurrent = 0;
}

// ---------------------------------------------------------------------------------------
// EkzIOFieldList

EkzIOFieldList::EkzIOFieldList(EkzChainedFile* pFile, EkzInt64 pStartPosition, bool pBinary, bool pByteSwap,
                               EkzIO::BinaryType pBinaryType)
    : mCurrentField(0), mFindHint(-1), mFirstLetters(0), mNewerShape(0), mMapped(false), mInstanceCount(0), mSpareChild(nullptr), mFile(pFile),
      mStartPosition(pStartPosition), mBinary(pBinary), mByteSwap(pByteSwap), mBinaryType(pBinaryType),
      mReader(nullptr), mEndLimit(0), mFileSize(0),
      mLevelBufferLimit(EkzIORecordReader::kLevelBufferLimit), mChild(nullptr), mParent(nullptr),
      mText(nullptr), mTextCapacity(0), mTextLength(0), mTextCursor(0), mLevelEnded(false),
      mBlockLevel(false), mCutShort(false), mPeekLimit(0), mPeekColon(-1)
{
}

EkzIOFieldList::~EkzIOFieldList()
{
    if (mChild)
        EkzDelete(mChild);
    mChild = nullptr;
    if (mSpareChild)
        EkzDelete(mSpareChild);
    mSpareChild = nullptr;
    ClearFields();
    for (Shape& lShape : mShapes)
        ReleaseShape(lShape);
    for (EkzIOField* lField : mSpareFields)
        EkzDelete(lField);
    FreeInstances();
    EkzDelete(mReader);
    AsciiReleaseText();
}

void EkzIOFieldList::ClearFields()
{
    // A list that made more instances than it keeps lets them all go.
    const bool lKeep = mInstanceCount <= kKeptInstances;
    const bool lShape = mMapped && mFields.size() <= kKeptFields;
    mMapped = false;
    if (lShape)
    {
        // The older shape goes; this level's takes its slot and becomes the newer one.
        mNewerShape = 1 - mNewerShape;
        // Mostly the slot of a shape taken back, emptied then.
        if (!mShapes[mNewerShape].mFields.empty())
            ReleaseShape(mShapes[mNewerShape]);
    }
    for (EkzIOField* lField : mFields)
    {
        // A kept shape keeps its instances for the level that takes it back.
        if (lShape && lKeep)
        {
            lField->ResetInstances();
            continue;
        }
        lField->ReleaseInstances(lKeep ? &mSpareInstances : nullptr);
        if (lShape)
            continue;
        if (mSpareFields.size() < kKeptFields)
            mSpareFields.push_back(lField);
        else
            EkzDelete(lField);
    }
    if (lShape)
    {
        Shape& lNewer = mShapes[mNewerShape];
        lNewer.mFields.swap(mFields);
        lNewer.mRecordFields.swap(mRecordFields);
        lNewer.mLetters = mFirstLetters;
    }
    mFields.clear();
    mFindHint = -1;
    mFirstLetters = 0;
    mCurrentField = 0;
    if (!lKeep)
        FreeInstances();
}

void EkzIOFieldList::ReleaseShape(Shape& pShape)
{
    for (EkzIOField* lField : pShape.mFields)
    {
        lField->ReleaseInstances(&mSpareInstances);
        if (mSpareFields.size() < kKeptFields)
            mSpareFields.push_back(lField);
        else
            EkzDelete(lField);
    }
    pShape.mFields.clear();
    pShape.mRecordFields.clear();
    pShape.mLetters = 0;
}

bool EkzIOFieldList::TakeShape(Shape& pShape)
{
    const int lCount = mReader->GetRecordCount();
    if (pShape.mFields.empty() || pShape.mRecordFields.size() != static_cast<size_t>(lCount))
        return false;
    for (int r = 0; r < lCount; ++r)
    {
        const EkzIOField* lField = pShape.mRecordFields[static_cast<size_t>(r)];
        if (!lField || std::strcmp(lField->GetName(), mReader->GetRecord(r)->mName) != 0)
            return false;
    }
    mFields.swap(pShape.mFields);
    mRecordFields.swap(pShape.mRecordFields);
    mFirstLetters = pShape.mLetters;
    pShape.mFields.clear();
    pShape.mRecordFields.clear();
    pShape.mLetters = 0;
    mFindHint = -1;
    mMapped = true;
    return true;
}

void EkzIOFieldList::FreeInstances()
{
    // No field keeps an instance that goes.
    for (Shape& lShape : mShapes)
        for (EkzIOField* lField : lShape.mFields)
            lField->ReleaseInstances(nullptr);
    mSpareInstances.clear();
    for (InstanceBlock& lBlock : mInstanceBlocks)
    {
        for (size_t i = 0; i < lBlock.mUsed; ++i)
            lBlock.mItems[i].~EkzIOFieldInstance();
        EkzFree(lBlock.mItems);
    }
    mInstanceBlocks.clear();
    mInstanceCount = 0;
}

EkzIOFieldInstance* EkzIOFieldList::NewAnyInstance()
{
    if (!mSpareInstances.empty())
    {
        EkzIOFieldInstance* lInstance = mSpareInstances.back();
        mSpareInstances.pop_back();
        return lInstance;
    }
    if (mInstanceBlocks.empty() || mInstanceBlocks.back().mUsed == mInstanceBlocks.back().mCapacity)
    {
        // Each block as large as all before it, between 16 and 4096 instances.
        const size_t lCapacity = std::min<size_t>(4096, std::max<size_t>(16, mInstanceCount));
        InstanceBlock lBlock = {
            static_cast<EkzIOFieldInstance*>(EkzMalloc(EkzAllocSize(lCapacity, sizeof(EkzIOFieldInstance)))),
            0, lCapacity};
        if (!lBlock.mItems)
            return nullptr;
        try
        {
            mInstanceBlocks.push_back(lBlock);
        }
        catch (...)
        {
            EkzFree(lBlock.mItems);
            throw;
        }
    }
    InstanceBlock& lBlock = mInstanceBlocks.back();
    EkzIOFieldInstance* lInstance = new (lBlock.mItems + lBlock.mUsed) EkzIOFieldInstance();
    ++lBlock.mUsed;
    ++mInstanceCount;
    return lInstance;
}

bool EkzIOFieldList::Fail(const char* pMessage)
{
    mError = pMessage;
    return false;
}

bool EkzIOFieldList::Parse()
{
    EkzIOClearError(mError);
    if (!mBinary)
        return AsciiParse();
    if (mBinaryType != EkzIO::BinaryNormal && mBinaryType != EkzIO::BinaryLarge)
        return Fail("Unknown record form");
    return BinaryParse();
}

bool EkzIOFieldList::BinaryParse()
{
    DeleteChildFieldList();
    // The instances point into the reader's value bytes: they go first. A block taken back
    // from the spare was emptied when it ended.
    if (!mFields.empty() || mMapped || mInstanceCount > kKeptInstances)
        ClearFields();
    else
    {
        mFindHint = -1;
        mFirstLetters = 0;
        mCurrentField = 0;
    }
    // A level without its stream is not an empty level: nothing could be read.
    if (!mFile || !mFile->IsOpen())
        return BinaryFail("No file");
    if (!mReader)
        mReader = EkzNew<EkzIORecordReader>(mFile, static_cast<int>(mBinaryType), mByteSwap);
    mReader->SetLevelBufferLimit(mLevelBufferLimit);
    // A short block is parsed from its parent's bytes, which hold it, instead of being read again;
    // the parent checked them against the file's size it measured. Otherwise the size is measured
    // again.
    const bool lBorrows = mParent && mParent->mBinary && mParent->mReader && mEndLimit > mStartPosition;
    bool lParsed = false;
    EkzInt64 lFileSize = 0;
    if (lBorrows && mParent->mFileSize > 0)
    {
        lFileSize = mParent->mFileSize;
        lParsed = mReader->ParseSpanOf(*mParent->mReader, mStartPosition, mEndLimit, lFileSize);
    }
    if (!lParsed)
    {
        lFileSize = mFile->GetSize();
        if (lFileSize < 0)
            lFileSize = 0;
        const EkzUInt8* lSource =
            lBorrows ? mParent->mReader->GetSpanBytes(mStartPosition, mEndLimit, lFileSize) : nullptr;
        if (!mReader->ParseLevel(mStartPosition, lFileSize, mEndLimit, lSource))
        {
            mFileSize = 0;
            return BinaryFail(mReader->GetErrorMessage());
        }
    }
    mFileSize = lFileSize;
    // A child level must end with the record that owns its block.
    if (mEndLimit > 0 && mReader->GetNullRecordPosition() + mReader->GetHeaderSize() > mEndLimit)
        return BinaryFail("Block runs past the record that owns it");
    const int lCount = mReader->GetRecordCount();
    // The reader's tables walked in step with the records, each record looked up once.
    const EkzIORecordHeader* lRecords = nullptr;
    const EkzUInt8* const* lValues = nullptr;
    const EkzUInt64* lStarts = nullptr;
    if (lCount > 0 && !mReader->GetTables(lRecords, lValues, lStarts))
        return BinaryFail("Malformed value area");
    // The reader validated each area with its count in its byte order.
    const bool lValidated = mReader->GetByteSwap() == mByteSwap;
    AddDistinctNames();
    for (int i = 0; i < lCount; ++i)
    {
        const EkzIORecordHeader* lRecord = lRecords + i;
        EkzIOField* lField = mRecordFields[static_cast<size_t>(i)];
        // A field taken back with its shape has the instance already.
        EkzIOFieldInstance* lInstance = lField ? lField->FillNext() : nullptr;
        if (!lInstance && lField && lField->AddInstance(NewInstance()) >= 0)
            lInstance = lField->GetCurrent();
        if (!lInstance)
            return BinaryFail("Out of memory");
        if (lRecord->mValueCount != 0)
        {
            // Instances count values and bytes in ints.
            if (lRecord->mValueCount > INT_MAX || lRecord->mValueSize > INT_MAX)
                return BinaryFail("Value area too large");
            const EkzUInt8* lArea = lValues[i];
            if (!lInstance->SetBufferValues(static_cast<int>(lRecord->mValueCount), lRecord->mValueSize,
                                            const_cast<EkzUInt8*>(lArea), mByteSwap, false, lValidated,
                                            lArea ? reinterpret_cast<const EkzUInt8*>(lStarts + i) : nullptr))
                return BinaryFail("Malformed value area");
        }
        if (lRecord->HasBlock())
            lInstance->SetExtension(lRecord->mBlockPosition, lRecord->mNextField);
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
    // Every record gets its field here. Equal names share the field of the first one met, whose
    // spelling is the one stored.
    const int lCount = mReader->GetRecordCount();
    // Sibling blocks mostly repeat the names of an earlier one, one for one: each name spelled as
    // its field of that level makes the same fields in the same order.
    mMapped = false;
    if (mFields.empty() && (TakeShape(mShapes[mNewerShape]) || TakeShape(mShapes[1 - mNewerShape])))
        return;
    mRecordFields.assign(static_cast<size_t>(lCount), nullptr);
    // Most levels hold a few names, often one record after another under the same name: each
    // name is looked up, or taken from the record before. A level of many names is sorted.
    EkzIOField* lLastField = nullptr;
    const char* lLastName = nullptr;
    auto lTakeField = [&](int pRecord) {
        const char* lName = mReader->GetRecord(pRecord)->mName;
        // Mostly the same spelling as the record before, which settles it without folding case.
        if (!lLastName || (lLastName != lName && std::strcmp(lLastName, lName) != 0 &&
                           CompareFieldNames(lLastName, lName) != 0))
        {
            lLastField = FindField(lName);
            if (!lLastField)
                lLastField = NewField(lName);
            lLastName = lName;
        }
        mRecordFields[static_cast<size_t>(pRecord)] = lLastField;
    };
    int i = 0;
    for (; i < lCount && GetFieldCount() < kSortedNamesFrom; ++i)
        lTakeField(i);
    if (i == lCount)
    {
        mMapped = true;
        return;
    }
    ClearFields();
    lLastField = nullptr;
    lLastName = nullptr;
    // Inserting names in file order into the sorted fields would move them on every new name;
    // in name order every insertion lands at the end. Equal names keep file order.
    mNameOrder.resize(static_cast<size_t>(lCount));
    for (int i = 0; i < lCount; ++i)
        mNameOrder[static_cast<size_t>(i)] = i;
    std::stable_sort(mNameOrder.begin(), mNameOrder.end(), [this](int pLeft, int pRight) {
        return CompareFieldNames(mReader->GetRecord(pLeft)->mName, mReader->GetRecord(pRight)->mName) < 0;
    });
    for (int lIndex : mNameOrder)
        lTakeField(lIndex);
    mMapped = true;
}

bool EkzIOFieldList::SetPositionToFirstBlock(const char* pName, EkzInt64& pPosition)
{
    EkzIOClearError(mError);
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

inline void EkzIOFieldList::Restart(EkzIOFieldList& pParent, EkzInt64 pPosition)
{
    mCurrentField = 0;
    mFile = pParent.mFile;
    mStartPosition = pPosition;
    mBinary = pParent.mBinary;
    mByteSwap = pParent.mByteSwap;
    mBinaryType = pParent.mBinaryType;
    mEndLimit = 0;
    mFileSize = 0;
    EkzIOClearError(mError);
    mTextCursor = 0;
    mLevelEnded = false;
    mCutShort = false;
    mPeekLimit = 0;
    mPeekColon = -1;
    // A reader made for another record form or byte order cannot serve.
    if (mReader && (mReader->GetRecordWidth() != (mBinaryType == 0 ? 4 : 8) || mReader->GetByteSwap() != mByteSwap))
    {
        EkzDelete(mReader);
        mReader = nullptr;
    }
}

EkzIOFieldList* EkzIOFieldList::CreateChildFieldList(EkzInt64 pPosition, EkzInt64 pRecordEnd)
{
    DeleteChildFieldList();
    if (mSpareChild && mBinary)
    {
        mChild = mSpareChild;
        mSpareChild = nullptr;
        mChild->Restart(*this, pPosition);
    }
    else
        mChild = EkzNew<EkzIOFieldList>(mFile, pPosition, mBinary, mByteSwap, mBinaryType);
    mChild->mParent = this;
    mChild->mBlockLevel = true;
    mChild->mLevelBufferLimit = mLevelBufferLimit;
    if (mBinary && mReader && pRecordEnd > 0)
        mChild->mEndLimit = pRecordEnd;
    else if (mBinary && mReader)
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

void EkzIOFieldList::ReleaseChild()
{
    if (mBinary && mChild->mBinary && !mSpareChild)
    {
        // Emptied now, as a deleted list would be: nothing of the block's values stays held.
        EkzIOFieldList* lChild = mChild;
        mChild = nullptr;
        lChild->DeleteChildFieldList();
        lChild->ClearFields();
        if (lChild->mReader)
            lChild->mReader->Clear();
        lChild->mParent = nullptr;
        mSpareChild = lChild;
        return;
    }
    EkzDelete(mChild);
    mChild = nullptr;
}

void EkzIOFieldList::ResetPosition()
{
    DeleteChildFieldList();
    mCurrentField = 0;
    for (EkzIOField* lField : mFields)
        lField->ResetPosition();
}

const char* EkzIOFieldList::GetFieldName(int pIndex)
{
    if (pIndex < 0 || pIndex >= GetFieldCount())
        return nullptr;
    return mFields[static_cast<size_t>(pIndex)]->GetName();
}

EkzIOField* EkzIOFieldList::NewField(const char* pName)
{
    if (!pName)
        pName = "";
    // The list owns the field once it is listed; a list that cannot grow lets it go.
    std::unique_ptr<EkzIOField, void (*)(EkzIOField*)> lField(nullptr, &EkzDelete<EkzIOField>);
    if (!mSpareFields.empty())
    {
        lField.reset(mSpareFields.back());
        mSpareFields.pop_back();
    }
    else
        lField.reset(EkzNew<EkzIOField>());
    lField->SetName(pName);
    // After the last field not greater than the name: names are unique, and in name order the
    // place is the end.
    auto lPlace = mFields.end();
    if (!mFields.empty() && CompareFieldNames(mFields.back()->GetName(), pName) > 0)
        lPlace = std::upper_bound(mFields.begin(), mFields.end(), pName, [](const char* pKey, const EkzIOField* pField) {
            return CompareFieldNames(pKey, pField->GetName()) < 0;
        });
    mFields.insert(lPlace, lField.get());
    mFindHint = -1;
    mFirstLetters |= FirstLetterBit(pName);
    return lField.release();
}

EkzIOField* EkzIOFieldList::FindFieldPastHint(const char* pName, int* pIndex)
{
    int lIndex = -1;
    // Names are asked for as they are spelled in the file, or missing: neither needs case folded.
    if (pName && !(mFirstLetters & FirstLetterBit(pName)))
        pName = nullptr;
    if (pName && mFields.size() <= kExactScanFields)
    {
        for (size_t i = 0; i < mFields.size(); ++i)
        {
            if (SameSpelling(mFields[i]->GetName(), pName))
            {
                mFindHint = static_cast<int>(i);
                if (pIndex)
                    *pIndex = mFindHint;
                return mFields[i];
            }
        }
    }
    if (pName)
        lIndex = FindFolded(pName);
    if (pIndex)
        *pIndex = lIndex;
    return lIndex >= 0 ? mFields[static_cast<size_t>(lIndex)] : nullptr;
}

int EkzIOFieldList::FindFolded(const char* pName)
{
    size_t lLow = 0;
    size_t lHigh = mFields.size();
    while (lLow < lHigh)
    {
        const size_t lMiddle = lLow + (lHigh - lLow) / 2;
        const int lOrder = CompareFieldNames(mFields[lMiddle]->GetName(), pName);
        if (lOrder < 0)
            lLow = lMiddle + 1;
        else if (lOrder > 0)
            lHigh = lMiddle;
        else
        {
            mFindHint = static_cast<int>(lMiddle);
            return mFindHint;
        }
    }
    return -1;
}

EkzIOField* EkzIOFieldList::AddField(const char* pName)
{
    if (!pName)
        pName = "";
    EkzIOField* lField = FindField(pName);
    if (!lField)
        lField = NewField(pName);
    lField->AddInstance(NewInstance());
    return lField;
}
