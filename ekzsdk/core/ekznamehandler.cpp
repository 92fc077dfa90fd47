#include "ekzsdk/core/ekznamehandler.h"

#include "ekzsdk/core/arch/ekznew.h"

#include <cstring>

EkzNameHandler::EkzNameHandler(const char* pInitialName)
    : mInitialName(EkzOrEmpty(pInitialName)), mExtra(nullptr), mInitialHash(HashName(pInitialName)),
      mRenamed(false), mCurrentInPlace(false)
{
}

EkzNameHandler::EkzNameHandler(const EkzNameHandler& pName)
    : mInitialName(pName.mInitialName), mExtra(pName.mExtra ? EkzNew<Extra>(*pName.mExtra) : nullptr),
      mInitialHash(pName.mInitialHash), mRenamed(pName.mRenamed), mCurrentInPlace(pName.mCurrentInPlace)
{
}

EkzUInt32 EkzNameHandler::HashName(const char* pName)
{
    // FNV-1a over the bytes; null hashes as the empty name.
    EkzUInt32 lHash = 2166136261u;
    for (const unsigned char* lByte = reinterpret_cast<const unsigned char*>(EkzOrEmpty(pName)); *lByte;
         ++lByte)
        lHash = (lHash ^ *lByte) * 16777619u;
    return lHash;
}

EkzNameHandler::~EkzNameHandler()
{
    EkzDelete(mExtra);
}

EkzNameHandler::Extra& EkzNameHandler::MakeExtra()
{
    if (!mExtra)
        mExtra = EkzNew<Extra>();
    return *mExtra;
}

EkzNameHandler& EkzNameHandler::operator=(const EkzNameHandler& pName)
{
    if (this != &pName)
    {
        // Everything that can fail first: a failure leaves the record as it was.
        EkzString lInitial(pName.mInitialName);
        Extra* lExtra = pName.mExtra ? EkzNew<Extra>(*pName.mExtra) : nullptr;
        mInitialName.Swap(lInitial);
        EkzDelete(mExtra);
        mExtra = lExtra;
        mInitialHash = pName.mInitialHash;
        mRenamed = pName.mRenamed;
        mCurrentInPlace = pName.mCurrentInPlace;
    }
    return *this;
}

const char* EkzNameHandler::GetInitialName() const
{
    return mCurrentInPlace ? gNullString : mInitialName.Buffer();
}

const char* EkzNameHandler::GetCurrentName() const
{
    return mRenamed && !mCurrentInPlace ? mExtra->mCurrentName.Buffer() : mInitialName.Buffer();
}

const char* EkzNameHandler::GetParentName() const
{
    return mExtra ? mExtra->mParentName.Buffer() : gNullString;
}

const char* EkzNameHandler::GetNameSpace() const
{
    return mExtra ? mExtra->mNameSpace.Buffer() : gNullString;
}

void EkzNameHandler::SetInitialName(const char* pName)
{
    // Assigned through a copy: pName may be one of this record's own texts.
    const EkzString lName(EkzOrEmpty(pName));
    mInitialName = lName;
    mInitialHash = HashName(mInitialName.Buffer());
    if (mExtra)
        mExtra->mCurrentName = EkzString();
    mRenamed = false;
    mCurrentInPlace = false;
}

void EkzNameHandler::SetCurrentName(const char* pName)
{
    // Compared before anything is freed: pName may be one of this record's own texts.
    const char* lName = EkzOrEmpty(pName);
    if (mCurrentInPlace)
    {
        if (std::strcmp(lName, mInitialName.Buffer()) == 0)
            return;
        if (!*lName)
        {
            // Back to the empty initial name.
            mInitialName = EkzString();
            mInitialHash = kEmptyNameHash;
            mRenamed = false;
            mCurrentInPlace = false;
            return;
        }
        EkzString lCopy(lName);
        mInitialName.Swap(lCopy);
        mInitialHash = HashName(mInitialName.Buffer());
        return;
    }
    if (mInitialName.IsEmpty() && *lName)
    {
        // The empty initial name needs no room of its own: the current name takes its place.
        EkzString lCopy(lName);
        mInitialName.Swap(lCopy);
        mInitialHash = HashName(mInitialName.Buffer());
        if (mExtra)
            mExtra->mCurrentName = EkzString();
        mRenamed = true;
        mCurrentInPlace = true;
        return;
    }
    if (std::strcmp(lName, mInitialName.Buffer()) == 0)
    {
        if (mExtra)
            mExtra->mCurrentName = EkzString();
        mRenamed = false;
        return;
    }
    // The text is copied once, and swapped in only when the copy is whole.
    EkzString lCopy(lName);
    Extra& lExtra = MakeExtra();
    lExtra.mCurrentName.Swap(lCopy);
    lExtra.mCurrentHash = HashName(lExtra.mCurrentName.Buffer());
    mRenamed = true;
}

void EkzNameHandler::SetParentName(const char* pName)
{
    const char* lName = EkzOrEmpty(pName);
    if (!mExtra && !*lName)
        return;
    MakeExtra().mParentName = EkzString(lName);
}

void EkzNameHandler::SetNameSpace(const char* pNameSpace)
{
    const char* lNameSpace = EkzOrEmpty(pNameSpace);
    if (!mExtra && !*lNameSpace)
        return;
    MakeExtra().mNameSpace = EkzString(lNameSpace);
}

bool EkzNameHandler::IsRenamed() const
{
    return mRenamed;
}

namespace
{
// Appends a new string, which is freed again when the array cannot take it.
void AddComponent(EkzArray<EkzString*>& pArray, const EkzString& pText)
{
    EkzString* lComponent = EkzNew<EkzString>(pText);
    try
    {
        pArray.Add(lComponent);
    }
    catch (...)
    {
        EkzDelete(lComponent);
        throw;
    }
}
} // namespace

EkzArray<EkzString*> EkzNameHandler::GetNameSpaceArray(char pSeparator) const
{
    EkzArray<EkzString*> lResult;
    EkzString lWork(GetNameSpace());
    if (lWork.IsEmpty())
        return lResult;
    try
    {
        // A nul separator never occurs inside a text: the whole namespace is one component.
        int lLast = pSeparator ? lWork.ReverseFind(pSeparator) : -1;
        while (lLast >= 0)
        {
            AddComponent(lResult, lWork.Mid(static_cast<size_t>(lLast) + 1));
            lWork = lWork.Left(static_cast<size_t>(lLast));
            lLast = lWork.ReverseFind(pSeparator);
        }
        AddComponent(lResult, lWork);
    }
    catch (...)
    {
        for (int i = 0; i < lResult.GetCount(); ++i)
            EkzDelete(lResult[i]);
        throw;
    }
    return lResult;
}
