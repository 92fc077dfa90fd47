#include "ekzsdk/fileio/alembic/internal/ekzalembicobject.h"

#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/fileio/alembic/internal/ekzabcschemas.h"

#include <cstring>

// The schema-specific answers; one class serves the six schemas by its schema value.
class AlembicObjectImp
{
public:
    AlembicObjectImp(const EkzAbcArchive& pArchive, int pObject, EkzAbcSchema pSchema)
        : mArchive(pArchive), mObject(pObject), mSchema(pSchema)
    {
        FindProps(pArchive.GetObject(pObject).mProperties);
    }

    // Collects the leaves of the compound, depth first, with a stack of its own.
    void FindProps(int pCompound)
    {
        std::vector<int> lStack;
        // A schema holds a handful of values: one allocation instead of several growths.
        mScalarProperties.reserve(8);
        if (pCompound >= 0)
            lStack.push_back(pCompound);
        while (!lStack.empty())
        {
            const int lIndex = lStack.back();
            lStack.pop_back();
            const EkzAbcProperty& lProperty = mArchive.GetProperty(lIndex);
            if (lProperty.mType == EkzAbcProperty::eScalar)
                mScalarProperties.push_back(lIndex);
            else if (lProperty.mType == EkzAbcProperty::eArray)
                mArrayProperties.push_back(lIndex);
            else
                lStack.insert(lStack.end(), lProperty.mChildren.rbegin(), lProperty.mChildren.rend());
        }
    }

    // The object's own facts and those of its parent when the parent is a transform: the chain
    // rules below take one step each, the archive having followed every chain once at open.
    const EkzAbcObjectFacts& Own() const { return *mArchive.GetFacts(mObject); }
    const EkzAbcObjectFacts* ParentTransform() const
    {
        const EkzAbcObjectFacts* lParent = mArchive.GetFacts(mArchive.GetObject(mObject).mParent);
        return mArchive.GetObject(mObject).mParent > 0 && lParent && lParent->mSchema == eAbcXform ? lParent : nullptr;
    }

    int GetNumSamples() const
    {
        if (mSchema == eAbcMaterial)
            return 1;
        // Few samples of its own: the nearest transform ancestor with samples decides.
        uint64_t lCount = Own().mSamples;
        const EkzAbcObjectFacts* lParent = ParentTransform();
        if (lCount < 2 && lParent)
            lCount = lParent->mChainSamples;
        return lCount > 0x7fffffff ? 0x7fffffff : static_cast<int>(lCount);
    }

    EkzTime TimeAt(bool pEnd) const
    {
        EkzTime lTime;
        if (mSchema == eAbcMaterial)
            return lTime;
        const uint64_t lIndex = pEnd ? static_cast<uint64_t>(GetNumSamples()) : 0;
        uint32_t lSampling = Own().mSampling;
        // The topmost transform of the unbroken chain decides.
        const EkzAbcObjectFacts* lParent = ParentTransform();
        if (Own().mSamples < 2 && lParent)
            lSampling = mArchive.GetFacts(lParent->mChainTop)->mSampling;
        lTime.SetSecondDouble(mArchive.GetTimeSampling(lSampling).GetSampleTime(lIndex));
        return lTime;
    }

    bool IsAnimated() const
    {
        if (mSchema == eAbcMaterial)
            return false;
        const EkzAbcObjectFacts* lParent = ParentTransform();
        return Own().mAnimated || (lParent && lParent->mChainAnimated);
    }

    const EkzAbcArchive& mArchive;
    int mObject;
    EkzAbcSchema mSchema;
    std::vector<int> mArrayProperties;
    std::vector<int> mScalarProperties;
};

EkzAlembicObject::EkzAlembicObject(const EkzAbcArchive& pArchive, int pObject) : mSceneObject(nullptr), mImp(nullptr)
{
    const EkzAbcSchema lSchema = EkzAbcMatchSchema(pArchive, pObject);
    if (lSchema != eAbcNoSchema)
        mImp = EkzNew<AlembicObjectImp>(pArchive, pObject, lSchema);
}

EkzAlembicObject::~EkzAlembicObject()
{
    EkzDelete(mImp);
}

int EkzAlembicObject::GetPtr() const
{
    return mImp ? mImp->mObject : -1;
}

bool EkzAlembicObject::IsAnimated() const
{
    return mImp && mImp->IsAnimated();
}

EkzTime EkzAlembicObject::GetStartTime() const
{
    return mImp ? mImp->TimeAt(false) : EkzTime();
}

EkzTime EkzAlembicObject::GetEndTime() const
{
    return mImp ? mImp->TimeAt(true) : EkzTime();
}

int EkzAlembicObject::GetNumSamples() const
{
    return mImp ? mImp->GetNumSamples() : 0;
}

int EkzAlembicObject::GetPropertyCount(EKind pKind) const
{
    if (!mImp)
        return 0;
    return static_cast<int>(pKind == eScalar ? mImp->mScalarProperties.size() : mImp->mArrayProperties.size());
}

int EkzAlembicObject::GetProperty(EKind pKind, int pIndex) const
{
    if (pIndex < 0 || pIndex >= GetPropertyCount(pKind))
        return -1;
    return pKind == eScalar ? mImp->mScalarProperties[static_cast<size_t>(pIndex)]
                            : mImp->mArrayProperties[static_cast<size_t>(pIndex)];
}

int EkzAlembicObject::FindProperty(EKind pKind, const EkzString& pName) const
{
    for (int i = 0; i < GetPropertyCount(pKind); ++i)
    {
        const int lIndex = GetProperty(pKind, i);
        if (mImp->mArchive.GetProperty(lIndex).mName == pName.Buffer())
            return lIndex;
    }
    return -1;
}
