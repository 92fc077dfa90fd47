#ifndef EKZSDK_FILEIO_EKZ_INTERNAL_EKZLAYERARRAYVIEW_H
#define EKZSDK_FILEIO_EKZ_INTERNAL_EKZLAYERARRAYVIEW_H

#include "ekzsdk/scene/geometry/ekzlayerelementarray.h"

// The items of a layer array as the type they are stored as, locked for as long as the view
// lives; null and 0 when the array holds none or cannot be locked.
template <class T> class EkzLayerArrayView
{
public:
    EkzLayerArrayView(EkzLayerElementArrayTemplate<T>& pArray, EkzLayerElementArray::ELockMode pMode)
        : mArray(pArray)
    {
        Lock(pMode);
    }
    // Sized to pCount items first, zero-filled, for one copy into it.
    EkzLayerArrayView(EkzLayerElementArrayTemplate<T>& pArray, int pCount) : mArray(pArray)
    {
        if (pCount > 0 && pArray.Resize(pCount))
            Lock(EkzLayerElementArray::eReadWriteLock);
    }
    ~EkzLayerArrayView()
    {
        if (mItems)
        {
            void* lItems = mItems;
            mArray.Release(&lItems);
        }
    }
    EkzLayerArrayView(const EkzLayerArrayView&) = delete;
    EkzLayerArrayView& operator=(const EkzLayerArrayView&) = delete;

    T* Items() const { return mItems; }
    int Count() const { return mCount; }

private:
    void Lock(EkzLayerElementArray::ELockMode pMode)
    {
        mCount = mArray.GetCount();
        mItems = mCount > 0 ? static_cast<T*>(mArray.GetLocked(pMode)) : nullptr;
        if (!mItems)
            mCount = 0;
    }

    EkzLayerElementArrayTemplate<T>& mArray;
    T* mItems = nullptr;
    int mCount = 0;
};

#endif
