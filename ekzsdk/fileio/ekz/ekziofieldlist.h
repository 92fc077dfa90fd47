#ifndef EKZSDK_FILEIO_EKZ_EKZIOFIELDLIST_H
#define EKZSDK_FILEIO_EKZ_EKZIOFIELDLIST_H

#include "ekzsdk/core/arch/ekztypes.h"
#include "ekzsdk/core/base/ekzarray.h"
#include "ekzsdk/core/base/ekzmultimap.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekz/ekziofieldinstance.h"

#include <cstring>
#include <new>
#include <string>
#include <utility>
#include <vector>

class EkzChainedFile;
class EkzIORecordReader;

// One name of a parsed level: every occurrence of the name as an instance, in file order.
class EkzIOField
{
public:
    EkzIOField();
    ~EkzIOField();
    EkzIOField(const EkzIOField&) = delete;
    EkzIOField& operator=(const EkzIOField&) = delete;

    // Appends pInstance, an empty one of the list's, makes it current and returns its index; -1
    // without one.
    int AddInstance(EkzIOFieldInstance* pInstance)
    {
        // In line: a level's parse adds one for each record the field has.
        if (!pInstance)
            return -1;
        const int lIndex = mInstances.Add(pInstance);
        if (lIndex < 0)
            return -1;
        mCurrent = lIndex;
        return lIndex;
    }
    int GetInstanceCount() const { return mInstances.GetCount(); }
    EkzIOFieldInstance* GetInstance(int pIndex) const
    {
        return pIndex < 0 || pIndex >= mInstances.GetCount() ? nullptr : mInstances[pIndex];
    }

    // The instance the parser fills.
    void SetCurrent(int pIndex) { mCurrent = pIndex; }
    EkzIOFieldInstance* GetCurrent() const { return GetInstance(mCurrent); }
    int GetCurrentIndex() const { return mCurrent; }

    // The instance a reader is at.
    void SetReadCurrent(int pIndex) { mReadCurrent = pIndex; }
    void IncReadCurrent() { ++mReadCurrent; }
    EkzIOFieldInstance* GetReadCurrent() const { return GetInstance(mReadCurrent); }
    int GetReadCurrentIndex() const { return mReadCurrent; }

    void ResetPosition();

    // The name the field was added under.
    const char* GetName() const { return mName.c_str(); }
    void SetName(const char* pName) { mName = pName ? pName : ""; }
    // Empties the field: its instances, reset, go into pSpares, or only leave the field when
    // pSpares is null (the list then frees them all).
    void ReleaseInstances(std::vector<EkzIOFieldInstance*>* pSpares);
    // Resets the instances where they are, for a level of the same records to fill them again one
    // by one (FillNext): none counts as filled. In line: it runs for every field of every block.
    void ResetInstances()
    {
        // Every instance of a field is one of the list's, never null.
        EkzIOFieldInstance* const* lInstances = mInstances.GetArray();
        const int lCount = mInstances.GetCount();
        for (int i = 0; i < lCount; ++i)
            lInstances[i]->Reset();
        mCurrent = -1;
        mReadCurrent = 0;
    }
    // The next instance ResetInstances kept, made current; null once every one is filled.
    EkzIOFieldInstance* FillNext()
    {
        if (mCurrent + 1 >= mInstances.GetCount())
            return nullptr;
        ++mCurrent;
        return mInstances[mCurrent];
    }

private:
    EkzArray<EkzIOFieldInstance*> mInstances;
    int mCurrent;
    int mReadCurrent;
    std::string mName;
};

// The parsed content of one block level of a native file: its fields by name (without regard to
// letter case), and for each occurrence the values and the position of its nested block. Nested
// blocks are parsed only when a reader enters them, as a child list.
class EkzIOFieldList
{
public:
    // pBinaryType is the file's record form; a binary level is read at pStartPosition, its first
    // record.
    EkzIOFieldList(EkzChainedFile* pFile, EkzInt64 pStartPosition, bool pBinary, bool pByteSwap,
                   EkzIO::BinaryType pBinaryType);
    ~EkzIOFieldList();
    EkzIOFieldList(const EkzIOFieldList&) = delete;
    EkzIOFieldList& operator=(const EkzIOFieldList&) = delete;

    // Reads the level. A list whose file is not open parses as an empty level. False when the
    // level is malformed (see GetErrorMessage); the list must then not be used.
    bool Parse();
    // Moves the start position into the block of the level's first field when that field is
    // named pName (exact comparison) and owns a block, so that a following Parse reads the
    // block. pPosition receives the position after the named field (after the level's null
    // record when the field is the last one).
    bool SetPositionToFirstBlock(const char* pName, EkzInt64& pPosition);

    // The list of the block at pPosition, owned by this list; it replaces any earlier child. A
    // binary child must end inside the record that owns its block. A binary child's list, once
    // deleted, is kept emptied and serves the next child, so that reading sibling blocks one
    // after the other allocates nothing once the first was read. pRecordEnd, when known, is the
    // end of the record of this list that owns the block (the parse gives it to each instance),
    // which spares looking the record up.
    EkzIOFieldList* CreateChildFieldList(EkzInt64 pPosition, EkzInt64 pRecordEnd = 0);
    EkzIOFieldList* DeleteChildFieldList()
    {
        // In line: a level mostly has no child when it is parsed or given one.
        if (mChild)
            ReleaseChild();
        return this;
    }
    EkzIOFieldList* GetChildFieldList() const { return mChild; }
    EkzIOFieldList* GetParentFieldList() const { return mParent; }
    void SetParentFieldList(EkzIOFieldList* pParent) { mParent = pParent; }

    // Deletes the child and puts every field back at its first instance.
    void ResetPosition();

    int GetFieldCount() const { return static_cast<int>(mFields.size()); }
    // By index in name order (not file order).
    EkzIOField* GetField(int pIndex)
    {
        return pIndex < 0 || pIndex >= GetFieldCount() ? nullptr : mFields[static_cast<size_t>(pIndex)];
    }
    const char* GetFieldName(int pIndex);
    // Without regard to letter case; pIndex receives the index or -1.
    EkzIOField* FindField(const char* pName, int* pIndex = nullptr)
    {
        // Readers ask for one name many times in a row: a name spelled as the last one found is
        // that field, since no two fields' names differ only in case. Settled in line.
        if (pName && mFindHint >= 0 && mFindHint < GetFieldCount())
        {
            EkzIOField* lField = mFields[static_cast<size_t>(mFindHint)];
            if (SameSpelling(lField->GetName(), pName))
            {
                if (pIndex)
                    *pIndex = mFindHint;
                return lField;
            }
        }
        return FindFieldPastHint(pName, pIndex);
    }
    // Finds or creates the field and adds one instance to it.
    EkzIOField* AddField(const char* pName);
    void SetCurrentField(int pIndex) { mCurrentField = pIndex; }
    EkzIOField* GetCurrentField() { return GetField(mCurrentField); }
    int GetCurrentFieldIndex() const { return mCurrentField; }

    EkzChainedFile* GetFile() const { return mFile; }
    EkzInt64 GetStartPosition() const { return mStartPosition; }
    bool IsBinary() const { return mBinary; }
    bool GetByteSwap() const { return mByteSwap; }
    EkzIO::BinaryType GetBinaryType() const { return mBinaryType; }
    // Binary: the position after the level's null record once parsed; 0 before, after a failed
    // parse, for a level without a file, and for ASCII.
    EkzInt64 GetEndPosition() const;
    // Why the last parse failed; empty after a success.
    const char* GetErrorMessage() const { return mError.Buffer(); }
    // ASCII: whether the last parse stopped at the end of the text inside a block or a value.
    bool IsCutShort() const { return mCutShort; }
    // Binary levels of more bytes than this keep their values in blocks of their own (children
    // inherit it).
    void SetLevelBufferLimit(EkzInt64 pLimit) { mLevelBufferLimit = pLimit; }
    EkzInt64 GetLevelBufferLimit() const { return mLevelBufferLimit; }

    // ASCII (ekziofieldlistascii.cpp). Parses the level like Parse, but keeps the values packed in
    // the list's text, each NUL-terminated, instead of making instances: true when the level
    // holds exactly one field with exactly one occurrence. The texts, from pValues to pValuesEnd,
    // stay valid until the next parse of this list. An array block is read this way.
    bool AsciiParseValues(const char*& pValues, const char*& pValuesEnd, EkzInt64& pValueCount);
    // Gathers the text of the level from the start position (nested blocks replaced by their
    // position markers); nothing once the level has ended or while unread text remains.
    void FillBuffer();
    // Finds the next token of pText (pLength characters, a NUL after them): its start and end
    // offsets, the separator that ended it and whether it was an empty quoted text. Returns the
    // characters consumed up to the separator.
    size_t ParseLine(char* pText, size_t pLength, size_t& pTokenStart, size_t& pTokenEnd, char& pSeparator,
                     bool& pEmptyQuoted);
    // The offset of a ':' after pIndex met before a NUL, line end, '"', ',' or '@'; -1 without one.
    static EkzInt64 PeakFieldName(const char* pText, size_t pLength, size_t pIndex);

private:
    // The exact comparison, most names differing in their first byte; a name of one letter, as
    // the property records' "P", is settled without a call.
    static bool SameSpelling(const char* pLeft, const char* pRight)
    {
        if (pLeft[0] != pRight[0])
            return false;
        if (pLeft[0] == '\0')
            return true;
        if (pLeft[1] != pRight[1])
            return false;
        return pLeft[1] == '\0' || std::strcmp(pLeft + 2, pRight + 2) == 0;
    }
    // FindField for a name other than the last one found.
    EkzIOField* FindFieldPastHint(const char* pName, int* pIndex);
    // The index of the field named pName without regard to letter case, by a binary search; -1
    // for none. Apart from FindFieldPastHint, whose scan of a few fields then needs no room for
    // it. The field found becomes the hint.
    __attribute__((noinline)) int FindFolded(const char* pName);
    // A new field under the name, owned by the list.
    EkzIOField* NewField(const char* pName);
    bool BinaryParse();
    bool BinarySetPositionToFirstBlock(const char* pName, EkzInt64& pPosition);
    bool AsciiParse();
    bool AsciiSetPositionToFirstBlock(const char* pName);
    // Runs the tokens of the level through pSink (names, values, block positions).
    template <typename Sink> bool AsciiScan(Sink& pSink);
    bool AsciiStart();
    void AsciiAppend(const char* pText, size_t pLength);
    void AsciiReleaseText();
    void ClearFields();
    // DeleteChildFieldList for a list that has a child.
    void ReleaseChild();
    void AddDistinctNames();
    bool Fail(const char* pMessage);
    bool BinaryFail(const char* pMessage);
    // The emptied list made ready to read the binary block at pPosition under pParent.
    void Restart(EkzIOFieldList& pParent, EkzInt64 pPosition);
    EkzIOFieldInstance* NewInstance()
    {
        // Mostly a long level's next record, with room left in the newest block: in line.
        if (mSpareInstances.empty() && !mInstanceBlocks.empty())
        {
            InstanceBlock& lBlock = mInstanceBlocks.back();
            if (lBlock.mUsed < lBlock.mCapacity)
            {
                EkzIOFieldInstance* lInstance = new (lBlock.mItems + lBlock.mUsed) EkzIOFieldInstance();
                ++lBlock.mUsed;
                ++mInstanceCount;
                return lInstance;
            }
        }
        return NewAnyInstance();
    }
    // NewInstance from a spare, or from a new block.
    EkzIOFieldInstance* NewAnyInstance();

    int mCurrentField;
    // The index of the field FindField found last; -1 once the fields change.
    int mFindHint;
    // A bit for the first letter of each field's name, case folded (see FirstLetterBit): a name
    // whose bit is not set names no field. All bits once a name starts with a byte outside ASCII.
    EkzUInt64 mFirstLetters;
    // The fields in name order, without regard to letter case.
    std::vector<EkzIOField*> mFields;
    // Emptied fields and instances of earlier parses, and the emptied list of the last binary
    // child, kept for the next ones.
    std::vector<EkzIOField*> mSpareFields;
    // The emptied fields of the last two binary levels, each in name order with the field of each
    // of its records: a next level whose records bear the same names one for one takes them back
    // as they are (sibling blocks of two kinds alternate), with their instances reset in place
    // when the list keeps its instances. mMapped: mRecordFields maps the parsed level onto mFields.
    struct Shape
    {
        std::vector<EkzIOField*> mFields;
        std::vector<EkzIOField*> mRecordFields;
        EkzUInt64 mLetters = 0;
    };
    Shape mShapes[2];
    // The slot of the newer shape: the two trade places by this index, not by moving them.
    int mNewerShape;
    bool mMapped;
    void ReleaseShape(Shape& pShape);
    bool TakeShape(Shape& pShape);
    std::vector<EkzIOFieldInstance*> mSpareInstances;
    // Every instance of the list lives in one of these blocks, which never move: a level of many
    // records costs a few blocks instead of one per record. A list that made more instances than
    // it keeps frees them all when it is emptied.
    struct InstanceBlock
    {
        EkzIOFieldInstance* mItems;
        size_t mUsed;
        size_t mCapacity;
    };
    std::vector<InstanceBlock> mInstanceBlocks;
    size_t mInstanceCount;
    void FreeInstances();
    EkzIOFieldList* mSpareChild;
    // Binary parse: the record indexes in name order, and the field of each record.
    std::vector<int> mNameOrder;
    std::vector<EkzIOField*> mRecordFields;
    EkzChainedFile* mFile;
    EkzInt64 mStartPosition;
    bool mBinary;
    bool mByteSwap;
    EkzIO::BinaryType mBinaryType;
    // Binary: the records and value bytes of the level, which the instances point into.
    EkzIORecordReader* mReader;
    // Binary child: the end of the record that owns the block; 0 when unknown.
    EkzInt64 mEndLimit;
    // Binary: the file's size the last parse checked the level against; 0 when unknown.
    EkzInt64 mFileSize;
    EkzInt64 mLevelBufferLimit;
    EkzIOFieldList* mChild;
    EkzIOFieldList* mParent;
    EkzString mError;
    // ASCII: the gathered text of the level (a NUL after its length), the read position, whether
    // the level's closing brace was met, whether the level is a block (which must close), whether
    // the text ended inside a block or a quoted value of the level, and how far the last look for
    // a ':' holds.
    char* mText;
    size_t mTextCapacity;
    size_t mTextLength;
    size_t mTextCursor;
    bool mLevelEnded;
    bool mBlockLevel;
    bool mCutShort;
    size_t mPeekLimit;
    EkzInt64 mPeekColon;
};

#endif
