#ifndef EKZSDK_SCENE_GEOMETRY_EKZLAYERELEMENTUSERDATA_H
#define EKZSDK_SCENE_GEOMETRY_EKZLAYERELEMENTUSERDATA_H

#include "ekzsdk/core/base/ekzarray.h"
#include "ekzsdk/core/base/ekzstring.h"
#include "ekzsdk/core/ekzdatatypes.h"
#include "ekzsdk/scene/geometry/ekzlayerelement.h"

// Caller-defined per-component data: named, typed columns and an id. The direct array is the
// column table, one item per column, each pointing to that column's own typed array, which
// the element owns: bool, int, float and double columns have one, other types none.
class EkzLayerElementUserData : public EkzLayerElementTemplate<void*>
{
public:
    // The columns are given by pDataTypes, named by pDataNames in order.
    static EkzLayerElementUserData* Create(EkzLayerContainer* pOwner, const char* pName, int pId,
                                           EkzArray<EkzDataType>& pDataTypes,
                                           EkzArray<const char*>& pDataNames);
    // A copy of other's id, columns and column values; modes, name and index array are new.
    static EkzLayerElementUserData* Create(EkzLayerContainer* pOwner, const EkzLayerElementUserData& pOther);

    EkzLayerElementUserData();
    ~EkzLayerElementUserData() override;

    // The column table and the index array, then the columns (Init).
    void AllocateArrays() override;
    // One typed array per bool, int, float or double column; none for the others.
    void Init();

    // Column pIndex's typed array, or null for a column without one; *pOk tells whether the
    // column exists. The caller casts to the array of the column's type.
    void* GetDirectArrayVoid(int pIndex, bool* pOk = nullptr);
    const void* GetDirectArrayVoid(int pIndex, bool* pOk = nullptr) const;

    // -1 outside the columns or for a column without an array.
    int GetArrayCount(int pIndex) const;

    int GetId() const { return mId; }
    int GetDirectArrayCount() const;
    // Column pIndex's type and name; EkzUndefinedDT and an empty name outside the columns.
    using EkzLayerElement::GetDataType;
    const EkzDataType& GetDataType(int pIndex) const;
    const char* GetDataName(int pIndex) const;

    // Keep every column the same length.
    void ResizeAllDirectArrays(int pSize);
    void RemoveFromAllDirectArrays(int pIndex);

    // Removes all columns, names and types.
    bool Clear() override;
    int MemorySize() const override;

private:
    EkzLayerElementUserData(const EkzLayerElementUserData&) = delete;
    // The column arrays are owned: copies are made by Create.
    EkzLayerElementUserData& operator=(const EkzLayerElementUserData&) = delete;

    // Destroys the column arrays the column table points to, leaving the table's items null.
    void DestroyColumns();

    int mId;
    EkzArray<EkzDataType> mDataTypes;
    EkzArray<EkzString*> mDataNames;
};

#endif
