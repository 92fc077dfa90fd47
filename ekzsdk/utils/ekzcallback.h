#ifndef EKZSDK_UTILS_EKZCALLBACK_H
#define EKZSDK_UTILS_EKZCALLBACK_H

#include "ekzsdk/core/ekzobject.h"

// Registered callback functions, each with its user data, and the class id handed to them as a
// hint about the data they receive. The class makes no objects of its own.
class EkzCallback : public EkzObject
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    // Abstract: never assigned, so the class makes no objects.
    static EkzObjectCreateProc Allocate;

    // What every callback function answers.
    enum State
    {
        eCallbackError = 0,
        eCallbackDefault = 1,
        eCallbackBlock = 2
    };

    // Null: the class has no allocator.
    static EkzCallback* Create(EkzManager* pManager, const char* pName);

    // The new index; -1 for a function already registered, and when memory runs out (both
    // lists then keep the same length).
    int AddCallback(EkzUInt64 pFunction, EkzUInt64 pUserData);
    // False for an index outside both lists.
    bool GetCallback(int pIndex, EkzUInt64& pFunction, EkzUInt64& pUserData) const;
    void SetDataHint(const EkzClassId& pDataHint);

protected:
    EkzCallback(EkzManager& pManager, const char* pName);
    void Construct(const EkzObject* pFrom) override;
    void Destruct(bool pRecursive) override;

    // Replaces the function and user data of an entry that exists.
    void ReplaceCallback(int pIndex, EkzUInt64 pFunction, EkzUInt64 pUserData);

    EkzArray<EkzUInt64> mFunctions;
    EkzArray<EkzUInt64> mUserData;
    EkzClassId mDataHint;
};

#endif
