#include "ekzsdk/core/ekznamehandler.h"

#include "ekzsdk/core/arch/ekznew.h"

#include <cstring>

EkzNameHandler::EkzNameHandler(const char* pInitialName)
    : mInitialName(EkzOrEmpty(pInitialName)), mRenamed(false), mInitialHash(HashName(pInitialName)),
      mCurrentHash(mInitialHash)
{
}

EkzNameHandler::EkzNameHandler(const EkzNameHandler& pName)
    : mParentName(pName.mParentName), mInitialName(pName.mInitialName), mCurrentName(pName.mCurrentName),
      mNameSpace(pName.mNameSpace), mRenamed(pName.mRenamed), mInitialHash(pName.mInitialHash),
      mCurrentHash(pName.mCurrentHash)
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

EkzNameHandler::~EkzNameHandler() {}

EkzNameHandler& EkzNameHandler::operator=(const EkzNameHandler& pName)
{
    if (this != &pName)
    {
        mInitialName = pName.mInitialName;
        mCurrentName = pName.mCurrentName;
        mParentName = pName.mParentName;
        mNameSpace = pName.mNameSpace;
        mInitialHash = pName.mInitialHash;
        mCurrentHash = pName.mCurrentHash;
        mRenamed = pName.mRenamed;
    }
    return *this;
}

const char* EkzNameHandler::GetInitialName() const
{
    return mInitialName.Buffer();
}

const char* EkzNameHandler::GetCurrentName() const
{
    return mRenamed ? mCurrentName.Buffer() : mInitialName.Buffer();
}

const char* EkzNameHandler::GetParentName() const
{
    return mParentName.Buffer();
}

const char* EkzNameHandler::GetNameSpace() const
{
    return mNameSpace.Buffer();
}

void EkzNameHandler::SetInitialName(const char* pName)
{
    // Assigned through a copy: pName may be one of this record's own texts.
    const EkzString lName(EkzOrEmpty(pName));
    mInitialName = lName;
    mInitialHash = HashName(lName.Buffer());
    mCurrentName = EkzString();
    mCurrentHash = mInitialHash;
    mRenamed = false;
}

void EkzNameHandler::SetCurrentName(const char* pName)
{
    // Compared before anything is freed: pName may be one of this record's own texts.
    const char* lName = EkzOrEmpty(pName);
    if (std::strcmp(lName, mInitialName.Buffer()) == 0)
    {
        mCurrentName = EkzString();
        mCurrentHash = mInitialHash;
        mRenamed = false;
        return;
    }
    mCurrentName = EkzString(lName);
    mCurrentHash = HashName(mCurrentName.Buffer());
    mRenamed = true;
}

void EkzNameHandler::SetParentName(const char* pName)
{
    mParentName = EkzString(EkzOrEmpty(pName));
}

void EkzNameHandler::SetNameSpace(const char* pNameSpace)
{
    mNameSpace = EkzString(EkzOrEmpty(pNameSpace));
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
    EkzString lWork(mNameSpace);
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
