/*
 * Manages a table of typed data columns in which the inherited direct array stores one void* per
 * column and mDataTypes[i] says which typed array that pointer really is. Each access pairs the
 * two by index and casts accordingly, so the types have to be filled in before the columns are
 * made and kept until they are destroyed. Create sets the id, types and names, then AllocateArrays
 * builds the table and Init fills it, and the owner is attached last. Clear deletes the columns
 * first, while the types can still be read. A column type without an array keeps a null item,
 * which the methods here skip or report.
 */
#include "ekzsdk/scene/geometry/ekzlayerelementuserdata.h"

#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/scene/geometry/ekzlayercontainer.h"

namespace
{
// A new, empty column array of the type; null for a type without one.
void* NewColumn(EEkzType pType)
{
    // The tag passed to each constructor equals the tag of its template argument, so later typed
    // calls on the column match its value type. A type added here also needs a case in ColumnBase,
    // DeleteColumn, the copying Create and RemoveFromAllDirectArrays, which switch on the same
    // types.
    switch (pType)
    {
    case eEkzBool:
        return EkzNew<EkzLayerElementArrayTemplate<bool>>(eEkzBool);
    case eEkzInt:
        return EkzNew<EkzLayerElementArrayTemplate<int>>(eEkzInt);
    case eEkzFloat:
        return EkzNew<EkzLayerElementArrayTemplate<float>>(eEkzFloat);
    case eEkzDouble:
        return EkzNew<EkzLayerElementArrayTemplate<double>>(eEkzDouble);
    default:
        return nullptr;
    }
}

// The column item seen as its typed array's base; the item holds the typed pointer.
EkzLayerElementArray* ColumnBase(void* pColumn, EEkzType pType)
{
    // The pointer became void* from the typed class, so it must be cast back to that same class
    // first; the conversion to the base then happens in the return.
    if (!pColumn)
        return nullptr;
    switch (pType)
    {
    case eEkzBool:
        return static_cast<EkzLayerElementArrayTemplate<bool>*>(pColumn);
    case eEkzInt:
        return static_cast<EkzLayerElementArrayTemplate<int>*>(pColumn);
    case eEkzFloat:
        return static_cast<EkzLayerElementArrayTemplate<float>*>(pColumn);
    case eEkzDouble:
        return static_cast<EkzLayerElementArrayTemplate<double>*>(pColumn);
    default:
        return nullptr;
    }
}

// Has to name the same class that NewColumn built for the type, because a void* carries no
// destructor to call.
void DeleteColumn(void* pColumn, EEkzType pType)
{
    switch (pType)
    {
    case eEkzBool:
        EkzDelete(static_cast<EkzLayerElementArrayTemplate<bool>*>(pColumn));
        break;
    case eEkzInt:
        EkzDelete(static_cast<EkzLayerElementArrayTemplate<int>*>(pColumn));
        break;
    case eEkzFloat:
        EkzDelete(static_cast<EkzLayerElementArrayTemplate<float>*>(pColumn));
        break;
    case eEkzDouble:
        EkzDelete(static_cast<EkzLayerElementArrayTemplate<double>*>(pColumn));
        break;
    default:
        break;
    }
}

// Both columns must really hold T. The typed assignment replaces the count and items of pTo, and
// each column keeps its own storage.
template <class T> void CopyColumn(void* pTo, const void* pFrom)
{
    *static_cast<EkzLayerElementArrayTemplate<T>*>(pTo) =
        *static_cast<const EkzLayerElementArrayTemplate<T>*>(pFrom);
}
} // namespace

EkzLayerElementUserData::EkzLayerElementUserData() : mId(0) {}

EkzLayerElementUserData::~EkzLayerElementUserData()
{
    // The columns can be reached only through the void* items, so they are deleted here, while the
    // table and mDataTypes still exist. Inside a destructor the call resolves to this class's
    // Clear.
    Clear();
}

EkzLayerElementUserData* EkzLayerElementUserData::Create(EkzLayerContainer* pOwner, const char* pName,
                                                         int pId, EkzArray<EkzDataType>& pDataTypes,
                                                         EkzArray<const char*>& pDataNames)
{
    EkzLayerElementUserData* lElement = EkzNew<EkzLayerElementUserData>();
    try
    {
        lElement->mId = pId;
        // AllocateArrays below reads the number and kinds of columns from this list, so it must be
        // set first.
        lElement->mDataTypes = pDataTypes;
        for (int i = 0; i < pDataNames.GetCount(); ++i)
        {
            // The number of names is not matched against the number of types; GetDataName answers
            // an empty string for a column beyond the last name.
            EkzString* lName = EkzNew<EkzString>(pDataNames[i]);
            try
            {
                lElement->mDataNames.Add(lName);
            }
            catch (...)
            {
                // Until Add has succeeded nothing else holds the string; afterwards the element's
                // Clear deletes it.
                EkzDelete(lName);
                throw;
            }
        }
        lElement->SetName(pName);
        lElement->SetDataType(&EkzLayerElementUserDataDT);
        lElement->AllocateArrays();
        // Attached last, so the container receives an element whose columns and names are already
        // in place.
        lElement->SetOwner(pOwner, 0);
    }
    catch (...)
    {
        // The exception may have come after the owner was set, so the element is detached before
        // it is deleted.
        if (lElement->GetOwner())
            lElement->SetOwner(nullptr, 0);
        EkzDelete(lElement);
        throw;
    }
    return lElement;
}

EkzLayerElementUserData* EkzLayerElementUserData::Create(EkzLayerContainer* pOwner,
                                                         const EkzLayerElementUserData& pOther)
{
    EkzLayerElementUserData* lElement = EkzNew<EkzLayerElementUserData>();
    try
    {
        lElement->mId = pOther.mId;
        lElement->mDataTypes = pOther.mDataTypes;
        for (int i = 0; i < pOther.mDataNames.GetCount(); ++i)
        {
            EkzString* lName = EkzNew<EkzString>(*pOther.mDataNames[i]);
            try
            {
                lElement->mDataNames.Add(lName);
            }
            catch (...)
            {
                EkzDelete(lName);
                throw;
            }
        }
        lElement->SetDataType(&EkzLayerElementUserDataDT);
        // Makes empty columns of the copied types, leaving only the values to be transferred
        // below.
        lElement->AllocateArrays();
        const int lColumns = pOther.GetDirectArrayCount();
        for (int i = 0; i < lColumns && i < lElement->GetDirectArrayCount(); ++i)
        {
            void* lTo = lElement->GetDirectArrayVoid(i);
            const void* lFrom = pOther.GetDirectArrayVoid(i);
            if (!lTo || !lFrom)
                continue;
            // The types were copied from pOther, so this one tag is right for casting both the
            // source and the target column.
            switch (lElement->mDataTypes[i].GetType())
            {
            case eEkzBool:
                CopyColumn<bool>(lTo, lFrom);
                break;
            case eEkzInt:
                CopyColumn<int>(lTo, lFrom);
                break;
            case eEkzFloat:
                CopyColumn<float>(lTo, lFrom);
                break;
            case eEkzDouble:
                CopyColumn<double>(lTo, lFrom);
                break;
            default:
                break;
            }
        }
        lElement->SetOwner(pOwner, 0);
    }
    catch (...)
    {
        if (lElement->GetOwner())
            lElement->SetOwner(nullptr, 0);
        EkzDelete(lElement);
        throw;
    }
    return lElement;
}

void EkzLayerElementUserData::AllocateArrays()
{
    // Arrays made before hold columns of their own.
    DestroyColumns();
    // Init needs the table, so the base makes its arrays before the columns are created.
    EkzLayerElementTemplate<void*>::AllocateArrays();
    Init();
}

void EkzLayerElementUserData::Init()
{
    EkzLayerElementArrayTemplate<void*>& lTable = GetDirectArray();
    // Lets Init be called again on its own without losing the columns already in the table. It
    // relies on mDataTypes still describing those columns.
    DestroyColumns();
    const int lColumns = mDataTypes.GetCount();
    // Zero fill leaves each item null until its column is made. If the second of three columns
    // throws, item 0 points to a column and items 1 and 2 are null, so a later DestroyColumns
    // finds no stray pointers.
    if (!lTable.Resize(lColumns, eZeroFill) || lColumns == 0)
        return;
    // The table's own value type is requested, so the view is the storage itself and the pointers
    // written below land directly in the table.
    void* lView = lTable.GetLocked(EkzLayerElementArray::eReadWriteLock, eEkzReference);
    if (!lView)
        return;
    void** lItems = static_cast<void**>(lView);
    try
    {
        for (int i = 0; i < lColumns; ++i)
            lItems[i] = NewColumn(mDataTypes[i].GetType());
    }
    catch (...)
    {
        // Without this the table would remain write-locked after the exception, getting in the way
        // of later calls such as DestroyColumns.
        lTable.Release(&lView, eEkzReference);
        throw;
    }
    lTable.Release(&lView, eEkzReference);
}

void EkzLayerElementUserData::DestroyColumns()
{
    if (!mDirectArray)
        return;
    const int lColumns = mDirectArray->GetCount();
    if (lColumns <= 0)
        return;
    void* lView = mDirectArray->GetLocked(EkzLayerElementArray::eReadWriteLock, eEkzReference);
    if (!lView)
        return;
    void** lItems = static_cast<void**>(lView);
    for (int i = 0; i < lColumns; ++i)
    {
        // The type chooses the class to delete, so an item is deleted only when mDataTypes has an
        // entry for it.
        if (i < mDataTypes.GetCount())
            DeleteColumn(lItems[i], mDataTypes[i].GetType());
        // Nulling the item keeps a repeated call, such as the one in Init after AllocateArrays or
        // the destructor after Clear, from deleting a column twice.
        lItems[i] = nullptr;
    }
    mDirectArray->Release(&lView, eEkzReference);
}

int EkzLayerElementUserData::GetDirectArrayCount() const
{
    if (!mDirectArray)
        return 0;
    const int lCount = mDirectArray->GetCount();
    return lCount > 0 ? lCount : 0;
}

void* EkzLayerElementUserData::GetDirectArrayVoid(int pIndex, bool* pOk)
{
    const bool lValid = pIndex >= 0 && pIndex < GetDirectArrayCount();
    // Separates the two meanings of a null result. With an int and a string column, index 1 gives
    // null and true because strings have no array, while index 2 gives null and false.
    if (pOk)
        *pOk = lValid;
    return lValid ? mDirectArray->GetAt(pIndex) : nullptr;
}

const void* EkzLayerElementUserData::GetDirectArrayVoid(int pIndex, bool* pOk) const
{
    return const_cast<EkzLayerElementUserData*>(this)->GetDirectArrayVoid(pIndex, pOk);
}

int EkzLayerElementUserData::GetArrayCount(int pIndex) const
{
    bool lOk = false;
    const void* lColumn = GetDirectArrayVoid(pIndex, &lOk);
    // The index is checked against the table and the type list separately, since both are read. An
    // existing but empty column yields 0, not -1.
    if (!lOk || pIndex >= mDataTypes.GetCount())
        return -1;
    const EkzLayerElementArray* lArray = ColumnBase(const_cast<void*>(lColumn), mDataTypes[pIndex].GetType());
    return lArray ? lArray->GetCount() : -1;
}

const EkzDataType& EkzLayerElementUserData::GetDataType(int pIndex) const
{
    if (pIndex < 0 || pIndex >= mDataTypes.GetCount())
        return EkzUndefinedDT;
    // The reference points into mDataTypes, so it must not be kept across a change to that list,
    // such as Clear.
    return mDataTypes.GetArray()[pIndex];
}

const char* EkzLayerElementUserData::GetDataName(int pIndex) const
{
    if (pIndex < 0 || pIndex >= mDataNames.GetCount() || !mDataNames[pIndex])
        return "";
    // The characters belong to the stored string and last until Clear deletes it.
    return mDataNames[pIndex]->Buffer();
}

void EkzLayerElementUserData::ResizeAllDirectArrays(int pSize)
{
    const int lColumns = GetDirectArrayCount();
    for (int i = 0; i < lColumns && i < mDataTypes.GetCount(); ++i)
    {
        EkzLayerElementArray* lArray = ColumnBase(GetDirectArrayVoid(i), mDataTypes[i].GetType());
        // Added rows are zero and a smaller size drops the rows at the end. Storage is fitted to
        // groups of four items, so a size of 10 takes three groups.
        if (lArray)
            lArray->Resize(pSize, eZeroFill);
    }
}

void EkzLayerElementUserData::RemoveFromAllDirectArrays(int pIndex)
{
    const int lColumns = GetDirectArrayCount();
    for (int i = 0; i < lColumns && i < mDataTypes.GetCount(); ++i)
    {
        void* lColumn = GetDirectArrayVoid(i);
        if (!lColumn)
            continue;
        switch (mDataTypes[i].GetType())
        {
        case eEkzBool:
            // The removed value is returned by copy and dropped. Taking the same row out of each
            // column keeps the remaining rows aligned.
            static_cast<EkzLayerElementArrayTemplate<bool>*>(lColumn)->RemoveAt(pIndex);
            break;
        case eEkzInt:
            static_cast<EkzLayerElementArrayTemplate<int>*>(lColumn)->RemoveAt(pIndex);
            break;
        case eEkzFloat:
            static_cast<EkzLayerElementArrayTemplate<float>*>(lColumn)->RemoveAt(pIndex);
            break;
        case eEkzDouble:
            static_cast<EkzLayerElementArrayTemplate<double>*>(lColumn)->RemoveAt(pIndex);
            break;
        default:
            break;
        }
    }
}

bool EkzLayerElementUserData::Clear()
{
    // Must come before mDataTypes is emptied, since the types decide how each column is deleted.
    DestroyColumns();
    // The list holds plain pointers, so the strings are deleted before it is emptied.
    for (int i = 0; i < mDataNames.GetCount(); ++i)
        EkzDelete(mDataNames[i]);
    mDataNames.Clear();
    mDataTypes.Clear();
    if (mDirectArray)
        mDirectArray->Clear();
    if (mIndexArray)
        mIndexArray->Clear();
    return true;
}

int EkzLayerElementUserData::MemorySize() const
{
    const int lDirect = GetDirectArrayCount();
    int lIndex = mIndexArray ? mIndexArray->GetCount() : 0;
    if (lIndex < 0)
        lIndex = 0;
    // Counts the table's pointers, not the values in the columns or the characters of the names.
    // With 8-byte pointers, two named columns and no indices give 16 + 0 + 4 + 16 = 36 bytes plus
    // two EkzDataType objects.
    return lDirect * static_cast<int>(sizeof(void*)) + lIndex * static_cast<int>(sizeof(int)) +
           static_cast<int>(sizeof(int)) + mDataTypes.GetCount() * static_cast<int>(sizeof(EkzDataType)) +
           mDataNames.GetCount() * static_cast<int>(sizeof(EkzString*));
}
