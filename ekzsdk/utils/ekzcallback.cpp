/*
 * Keeps two parallel lists, functions and their user data, in which one index names one registered
 * pair. AddCallback grows both lists or neither, GetCallback reads a pair back by its index, and
 * ReplaceCallback overwrites a pair in place. Destruct empties the lists and the data hint before
 * the base class takes its turn.
 */
#include "ekzsdk/utils/ekzcallback.h"

#include "ekzsdk/core/ekzmanager.h"

#include <new>

EkzClassId EkzCallback::ClassId;
EkzObjectCreateProc EkzCallback::Allocate = nullptr;

EkzCallback::EkzCallback(EkzManager& pManager, const char* pName) : EkzObject(pManager, pName) {}

EkzClassId EkzCallback::GetClassId() const
{
    return ClassId;
}

EkzCallback* EkzCallback::Create(EkzManager* pManager, const char* pName)
{
    return pManager ? static_cast<EkzCallback*>(pManager->CreateNewObjectFromClassId(ClassId, pName))
                    : nullptr;
}

void EkzCallback::Construct(const EkzObject* pFrom)
{
    EkzObject::Construct(pFrom);
}

void EkzCallback::Destruct(bool pRecursive)
{
    mFunctions.Clear();
    mUserData.Clear();
    mDataHint = EkzClassId();
    EkzObject::Destruct(pRecursive);
}

int EkzCallback::AddCallback(EkzUInt64 pFunction, EkzUInt64 pUserData)
{
    // The function alone decides what counts as a duplicate: registering it again with other user
    // data also gives -1 and leaves the first user data in place.
    if (mFunctions.Find(pFunction) >= 0)
        return -1;
    int lIndex = -1;
    int lUserIndex = -1;
    try
    {
        lIndex = mFunctions.Add(pFunction);
        try
        {
            lUserIndex = mUserData.Add(pUserData);
        }
        catch (const std::bad_alloc&)
        {
            // The function alone would pair with the next entry's user data.
            mFunctions.RemoveLast();
            return -1;
        }
    }
    catch (const std::bad_alloc&)
    {
        return -1;
    }
    // The two indexes match as long as both lists were equally long before the call.
    return lIndex == lUserIndex ? lIndex : -1;
}

bool EkzCallback::GetCallback(int pIndex, EkzUInt64& pFunction, EkzUInt64& pUserData) const
{
    if (pIndex < 0 || pIndex >= mFunctions.GetCount() || pIndex >= mUserData.GetCount())
        return false;
    pFunction = mFunctions[pIndex];
    pUserData = mUserData[pIndex];
    return true;
}

void EkzCallback::SetDataHint(const EkzClassId& pDataHint)
{
    mDataHint = pDataHint;
}

void EkzCallback::ReplaceCallback(int pIndex, EkzUInt64 pFunction, EkzUInt64 pUserData)
{
    mFunctions.SetAt(pIndex, pFunction);
    mUserData.SetAt(pIndex, pUserData);
}
